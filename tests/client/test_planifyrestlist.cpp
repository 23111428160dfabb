// The restriction sets an employee editor's grid edits: its columns and editors, the menu's
// add, duplicate and delete, what a read-only list or property refuses, the dates the date
// editor opens on, the pickers, and the employee's property reading back to the sets shown.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Clientstartupsupport.h"
#include "Planifyrest.h"
#include "Planifyrestlist.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_planifyrestlist {

using namespace clienttest;
using workertest::Day;
using workertest::Entry;

namespace {

class PlanifyRestListTest : public ClientStartUpTest {
protected:
    // Made after the start-up, which registers the properties again.
    void SetUp() override {
        ClientStartUpTest::SetUp();
        m_Own = std::make_unique<TPlanifyRestList>();
    }
    TPlanifyRestList& List() const { return *m_Own; }
    void TearDown() override {
        m_Own.reset();
        ClientStartUpTest::TearDown();
    }

    AutomaticPropertyBase* Restrictions() { return TAutomaticObject::GetProperty(bcEmpleado, "RESTRICTIONS"); }
    AutomaticPropertyBase* Column(const std::string& name) {
        for (AutomaticPropertyBase* property : List().Columns())
            if (property->m_Name == name) return property;
        ADD_FAILURE() << name;
        return nullptr;
    }
    // An employee without sets, or with the given ones, bound to the list.
    TWorker* Bound(std::initializer_list<TPlanifyRest> sets, bool editable = true) {
        TWorker* worker = NewWorker("E" + std::to_string(++m_Workers));
        worker->ResetCycles();
        for (TPlanifyRest set : sets) worker->AddCycle(&set, nullptr, false);
        List().Bind(worker, Restrictions());
        List().Editable = editable;
        return worker;
    }
    // The starts and ends shown, "dd/mm-dd/mm".
    std::vector<std::string> Periods() const {
        std::vector<std::string> periods;
        for (int i = 0; i < List().Count(); ++i)
            periods.push_back(List().Set(i)->GetInitWorkRest().ToString("dd/mm") + "-" +
                              List().Set(i)->GetEndWork().ToString("dd/mm"));
        return periods;
    }
    // The sets the employee's property holds now, read again.
    std::vector<std::string> Stored(TWorker* worker) {
        TPlanifyRestList again;
        again.Bind(worker, Restrictions());
        std::vector<std::string> texts;
        for (int i = 0; i < again.Count(); ++i) texts.push_back(again.Set(i)->WriteToStr());
        return texts;
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (int i = 0; i < List().Count(); ++i) texts.push_back(List().Set(i)->WriteToStr());
        return texts;
    }

    std::unique_ptr<TPlanifyRestList> m_Own;
    int m_Workers = 0;
};

TEST_F(PlanifyRestListTest, ColumnsFollowTheBrowsablePropertiesWithTheirEditors) {
    struct Case {
        const char* name;
        const char* header;
        TRestEditor editor;
    };
    const Case cases[] = {{"RESTTYPE", " Tipo", TRestEditor::Combo},
                          {"DESCRIPTION", " Descripción", TRestEditor::Text},
                          {"INITWORKREST", " Inicio", TRestEditor::Date},
                          {"ENDWORK", " Fin", TRestEditor::Date},
                          {"ACTIVITYGROUP", " Plazas", TRestEditor::Button},
                          {"ACTIVITY", " Plaza", TRestEditor::Link},
                          {"SCHEDULE", " Horario preferente", TRestEditor::Link},
                          {"DAYSWORK", " Nº días", TRestEditor::None},
                          {"FIXEDSCHEDULE", " Horario fijo", TRestEditor::Combo}};
    ASSERT_EQ(List().Columns().size(), std::size(cases));
    for (size_t c = 0; c < std::size(cases); ++c) {
        AutomaticPropertyBase* property = List().Columns()[c];
        EXPECT_EQ(property->m_Name, cases[c].name);
        EXPECT_EQ(TPlanifyRestList::Header(property), cases[c].header);
        EXPECT_EQ(TPlanifyRestList::EditorOf(property), cases[c].editor) << cases[c].name;
        List().Editable = false;
        EXPECT_EQ(List().EditorAt(property), TRestEditor::None);
    }
    EXPECT_EQ(TPlanifyRestList::NumberHeader(), "Nº");
    EXPECT_EQ(TPlanifyRestList::ComboItems(Column("RESTTYPE")),
              (std::vector<std::string>{"Contrato", "Pacto", "Reducción", "Baja", "Vacaciones", "Cambio plaza",
                                        "Cobertura"}));
    EXPECT_EQ(TPlanifyRestList::ComboItems(Column("FIXEDSCHEDULE")), (std::vector<std::string>{"No", "Sí"}));
}

TEST_F(PlanifyRestListTest, TheMenuAddsDuplicatesAndDeletesAndTheEmployeeKeepsWhatIsShown) {
    TWorker* worker = Bound({});
    EXPECT_EQ(List().Count(), 0);
    EXPECT_FALSE(List().Duplicate(0));
    EXPECT_FALSE(List().Delete(0));
    EXPECT_EQ(List().Text(0, Column("RESTTYPE")), "");

    // The first set runs from this week's Monday to 31 December; the next starts the day after.
    ASSERT_TRUE(List().Add());
    EXPECT_EQ(Periods(), (std::vector<std::string>{"13/03-31/12"}));
    List().Set(0)->SetEndWork(Day(2006, 6, 30));
    ASSERT_TRUE(List().Add());
    EXPECT_EQ(Periods(), (std::vector<std::string>{"13/03-30/06", "01/07-30/06"}));
    EXPECT_EQ(Stored(worker), Shown());

    // A week-long set from a Monday to its Sunday is copied to the next week, its days following
    // its dates.
    worker = Bound({Entry(rtContrato, Day(2006, 3, 6), Day(2006, 3, 12))});
    ASSERT_EQ(List().Set(0)->GetDaysWork(), 7);
    ASSERT_TRUE(List().Duplicate(0));
    EXPECT_EQ(Periods(), (std::vector<std::string>{"06/03-12/03", "13/03-19/03"}));
    EXPECT_EQ(List().Set(1)->GetDaysWork(), 7);
    EXPECT_EQ(Stored(worker), Shown());
    ASSERT_TRUE(List().Delete(0));
    EXPECT_EQ(Periods(), (std::vector<std::string>{"13/03-19/03"}));
    EXPECT_FALSE(List().Delete(5));
}

// "Duplicar" adds the period that follows the set's, of the same length (whole months as whole
// months), its end kept within the employment; a copy that would start after the employment or
// share a day with another set of its side is refused at once, naming the set and why, and
// nothing is added.
TEST_F(PlanifyRestListTest, DuplicarAddsTheNextPeriodWithinTheEmploymentOrSaysWhy) {
    const std::string refused = "No se puede duplicar la restricción ";
    const struct {
        const char* Name;
        std::vector<TPlanifyRest> Sets;
        int Index;
        int EndYear; // of the employment, from 01/01/2027
        std::vector<std::string> Periods;
        std::string Told;
    } cases[] = {
        {"a full year, the employment's last",
         {Entry(rtContrato, Day(2027, 1, 1), Day(2027, 12, 31))},
         0,
         2027,
         {"01/01/2027-31/12/2027"},
         refused + "1: su copia empezaría el 01/01/2028, después del 31/12/2027 («Fin empleo»)."},
        {"a full year of a longer employment",
         {Entry(rtContrato, Day(2027, 1, 1), Day(2027, 12, 31))},
         0,
         2028,
         {"01/01/2027-31/12/2027", "01/01/2028-31/12/2028"},
         ""},
        {"whole months",
         {Entry(rtContrato, Day(2027, 1, 1), Day(2027, 2, 28))},
         0,
         2027,
         {"01/01/2027-28/02/2027", "01/03/2027-30/04/2027"},
         ""},
        {"days, cut at the employment's end",
         {Entry(rtContrato, Day(2027, 1, 10), Day(2027, 9, 15))},
         0,
         2027,
         {"10/01/2027-15/09/2027", "16/09/2027-31/12/2027"},
         ""},
        {"into the next contract",
         {Entry(rtContrato, Day(2027, 1, 1), Day(2027, 6, 30)),
          Entry(rtContrato, Day(2027, 7, 1), Day(2027, 12, 31))},
         0,
         2027,
         {"01/01/2027-30/06/2027", "01/07/2027-31/12/2027"},
         refused + "1: su copia, del 01/07/2027 al 31/12/2027, se solaparía con la restricción 2."},
        {"a leave over a contract",
         {Entry(rtContrato, Day(2027, 1, 1), Day(2027, 12, 31)),
          Entry(rtBaja, Day(2027, 3, 1), Day(2027, 3, 5))},
         1,
         2027,
         {"01/01/2027-31/12/2027", "01/03/2027-05/03/2027", "06/03/2027-10/03/2027"},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TWorker* worker = NewWorker("E" + std::to_string(++m_Workers));
        worker->SetInitWork(EncodeDate(2027, 1, 1));
        worker->SetEndWork(EncodeDate(c.EndYear, 12, 31));
        worker->ResetCycles();
        for (TPlanifyRest set : c.Sets)
            worker->AddCycle(&set, nullptr, false);
        List().Bind(worker, Restrictions());
        List().Editable = true;
        EXPECT_EQ(List().Duplicate(c.Index), c.Told.empty());
        EXPECT_EQ(List().TakeRefused(), c.Told);
        std::vector<std::string> periods;
        for (int i = 0; i < List().Count(); ++i)
            periods.push_back(List().Set(i)->GetInitWorkRest().ToString("dd/mm/yyyy") + "-" +
                              List().Set(i)->GetEndWork().ToString("dd/mm/yyyy"));
        EXPECT_EQ(periods, c.Periods);
        EXPECT_EQ(Stored(worker), Shown());
    }
}

TEST_F(PlanifyRestListTest, EditorsCommitOnlyChangesAndOnlyWhereAllowed) {
    TWorker* worker = Bound({Entry(rtReduccion, Day(2006, 3, 6), Day(2006, 3, 12))}, false);
    AutomaticPropertyBase* description = Column("DESCRIPTION");
    AutomaticPropertyBase* days = Column("DAYSWORK");
    EXPECT_FALSE(List().CommitText(0, description, "nuevo"));
    EXPECT_FALSE(List().ResetValue(0, description));

    List().Editable = true;
    EXPECT_TRUE(List().CommitText(0, description, "nuevo"));
    EXPECT_FALSE(List().CommitText(0, description, "nuevo")) << "nothing changed";
    EXPECT_EQ(List().Text(0, description), "nuevo");
    EXPECT_TRUE(List().CommitIndex(0, Column("RESTTYPE"), 5));
    EXPECT_EQ(List().Text(0, Column("RESTTYPE")), "Cambio plaza");
    EXPECT_FALSE(List().CommitIndex(0, Column("RESTTYPE"), 5));
    EXPECT_TRUE(List().CommitIndex(0, Column("FIXEDSCHEDULE"), 1));
    EXPECT_EQ(List().Set(0)->GetFixedSchedule(), true);

    // Delete resets what an editor may change, never the read-only days.
    EXPECT_FALSE(List().ResetValue(0, days));
    EXPECT_EQ(List().Set(0)->GetDaysWork(), 7);
    EXPECT_TRUE(List().ResetValue(0, description));
    EXPECT_EQ(List().Text(0, description), "");
    EXPECT_FALSE(List().CommitText(3, description, "x")) << "no such set";
    EXPECT_EQ(Stored(worker), Shown());

    // A text a cell does not take is kept in plain words for one box, and is no message.
    MessagesMgr->PopMessages();
    EXPECT_EQ(List().TakeRefused(), "");
    EXPECT_FALSE(List().CommitText(0, Column("ACTIVITY"), "doce"));
    EXPECT_EQ(List().TakeRefused(), "'doce' no es un valor entero válido");
    EXPECT_EQ(List().TakeRefused(), "");
    EXPECT_EQ(MessagesMgr->GetMessages(), "");
    EXPECT_EQ(Stored(worker), Shown());
}

TEST_F(PlanifyRestListTest, TheFirstSetLiesInTheYearWorkedOn) {
    // The clock stands on Wednesday 15 March 2006: this week's Monday while 2006 is worked on,
    // the whole year worked on otherwise.
    struct TCase {
        int year;
        const char* period;
    };
    for (const TCase c : {TCase{2006, "13/03/2006-31/12/2006"}, TCase{2007, "01/01/2007-31/12/2007"},
                          TCase{2005, "01/01/2005-31/12/2005"}}) {
        ViewWindow(Day(c.year, 1, 1), Day(c.year, 12, 31));
        Bound({});
        ASSERT_TRUE(List().Add());
        ASSERT_EQ(List().Count(), 1);
        const TPlanifyRest* set = List().Set(0);
        EXPECT_EQ(set->GetInitWorkRest().ToString("dd/mm/yyyy") + "-" + set->GetEndWork().ToString("dd/mm/yyyy"),
                  c.period);
    }
}

TEST_F(PlanifyRestListTest, TheDaysFollowTheDatesAndAreStoredAsShown) {
    // "Añadir" on an empty list: this week's Monday, 13 March, to 31 December, both counted.
    TWorker* worker = Bound({});
    ASSERT_TRUE(List().Add());
    AutomaticPropertyBase* start = Column("INITWORKREST");
    AutomaticPropertyBase* end = Column("ENDWORK");
    AutomaticPropertyBase* days = Column("DAYSWORK");
    EXPECT_EQ(List().Text(0, days), "294");
    // The start moved to the 1st of December: the whole month.
    ASSERT_TRUE(List().CommitDate(0, start, Day(2006, 12, 1).AsDateTime()));
    EXPECT_EQ(List().Text(0, days), "31");
    ASSERT_TRUE(List().CommitDate(0, end, Day(2006, 12, 24).AsDateTime()));
    EXPECT_EQ(List().Set(0)->GetDaysWork(), 24);
    EXPECT_EQ(List().Set(0)->GetDurationValue(), 23 * 86400);
    EXPECT_EQ(Stored(worker), Shown());
    TPlanifyRestList again;
    again.Bind(worker, Restrictions());
    EXPECT_EQ(again.Set(0)->GetDaysWork(), 24);

    // The next set starts the day after; its days count from there.
    ASSERT_TRUE(List().Add());
    EXPECT_EQ(Periods(), (std::vector<std::string>{"01/12-24/12", "25/12-24/12"}));
    ASSERT_TRUE(List().CommitDate(1, end, Day(2006, 12, 31).AsDateTime()));
    EXPECT_EQ(List().Set(1)->GetDaysWork(), 7);
    // Delete on a date takes it back to its default, and the days follow.
    ASSERT_TRUE(List().ResetValue(1, end));
    EXPECT_EQ(List().Set(1)->GetEndWork(), TFecha());
    EXPECT_EQ(List().Set(1)->GetDurationValue(), -List().Set(1)->StartValue());
    EXPECT_EQ(Stored(worker), Shown());

    // A reduction keeps its percentage in the days whatever its dates.
    TPlanifyRest reduction = Entry(rtReduccion, Day(2006, 3, 6), Day(2006, 3, 12));
    reduction.SetDaysWork(75);
    worker = Bound({reduction});
    ASSERT_TRUE(List().CommitDate(0, end, Day(2006, 3, 31).AsDateTime()));
    ASSERT_TRUE(List().CommitDate(0, start, Day(2006, 3, 1).AsDateTime()));
    EXPECT_EQ(List().Set(0)->GetDaysWork(), 75);
    EXPECT_EQ(List().Set(0)->GetDurationValue(), 30 * 86400);
    EXPECT_EQ(Stored(worker), Shown());
}

TEST_F(PlanifyRestListTest, TheDateEditorNeverOpensBeforeTheFirstDate) {
    TWorker* worker = Bound({Entry(rtContrato, Day(2006, 1, 2), Day(2006, 6, 30))});
    AutomaticPropertyBase* start = Column("INITWORKREST");
    EXPECT_EQ(TFecha(List().DateToOpen(0, start)), Day(2006, 1, 2)) << "before the interval is set";
    List().SetInterval(Day(2006, 2, 1), Day(2006, 12, 31));
    EXPECT_EQ(TFecha(List().DateToOpen(0, start)), Day(2006, 2, 1));
    EXPECT_TRUE(List().CommitDate(0, start, List().DateToOpen(0, start)));
    EXPECT_EQ(List().Set(0)->GetInitWorkRest(), Day(2006, 2, 1));
    EXPECT_FALSE(List().CommitDate(0, start, Day(2006, 2, 1).AsDateTime() + 0.5)) << "same day";
    EXPECT_EQ(TFecha(List().DateToOpen(0, Column("ENDWORK"))), Day(2006, 6, 30));
    EXPECT_EQ(Stored(worker), Shown());
}

// A row's "Inicio" and "Fin" keep inside the employment and to each other: a date outside is
// refused in words naming the cell and what limits it, the row keeping its date; the limits follow
// the employment as his editor changes it, and a row with both dates out of place can be mended.
TEST_F(PlanifyRestListTest, ARowsDatesKeepToTheEmploymentAndToEachOther) {
    TWorker* worker = Bound({Entry(rtContrato, Day(2006, 1, 2), Day(2006, 6, 30))});
    AutomaticPropertyBase* start = Column("INITWORKREST");
    AutomaticPropertyBase* end = Column("ENDWORK");
    List().SetInterval(Day(2006, 1, 1), TFecha(EncodeDateTime(2006, 12, 31, 23, 59, 59, 0)));
    const std::string inicio =
        "no se admite en «Inicio»: debe estar entre el 01/01/2006 («Inicio empleo») y el "
        "30/06/2006 («Fin»).";
    const std::string fin =
        "no se admite en «Fin»: debe estar entre el 02/01/2006 («Inicio») y el 31/12/2006 "
        "(«Fin empleo»).";
    const struct {
        AutomaticPropertyBase* Cell;
        TFecha Date;
        std::string Told;
    } refused[] = {
        {start, Day(2006, 7, 1), "La fecha 01/07/2006 " + inicio},
        {start, Day(2005, 12, 31), "La fecha 31/12/2005 " + inicio},
        {start, TFecha(EncodeDate(1700, 1, 1)), "La fecha 01/01/1700 " + inicio},
        {end, Day(2007, 1, 1), "La fecha 01/01/2007 " + fin},
        {end, Day(2006, 1, 1), "La fecha 01/01/2006 " + fin},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Told);
        EXPECT_FALSE(List().CommitDate(0, c.Cell, c.Date.AsDateTime()));
        EXPECT_EQ(List().TakeRefused(), c.Told);
        EXPECT_EQ(Periods(), (std::vector<std::string>{"02/01-30/06"}));
    }
    EXPECT_TRUE(List().CommitDate(0, start, Day(2006, 6, 30).AsDateTime())) << "one day";
    EXPECT_TRUE(List().CommitDate(0, end, Day(2006, 12, 31).AsDateTime()));
    EXPECT_EQ(Stored(worker), Shown());

    // The employment lengthened in the editor: the row follows it once the list looks again.
    worker->SetEndWork(Day(2007, 12, 31).AsDateTime());
    EXPECT_FALSE(List().CommitDate(0, end, Day(2007, 6, 30).AsDateTime()));
    EXPECT_EQ(List().TakeRefused(),
              "La fecha 30/06/2007 no se admite en «Fin»: debe estar entre el 30/06/2006 "
              "(«Inicio») y el 31/12/2006 («Fin empleo»).");
    List().FollowEmployee();
    EXPECT_TRUE(List().CommitDate(0, end, Day(2007, 6, 30).AsDateTime()));

    // Both dates out of place, a start after the employment and an end before it: each can be
    // mended first, the other giving way.
    for (AutomaticPropertyBase* first : {start, end}) {
        Bound({Entry(rtBaja, Day(2008, 2, 1), Day(2005, 3, 1))});
        List().SetInterval(Day(2006, 1, 1), Day(2006, 12, 31));
        AutomaticPropertyBase* second = first == start ? end : start;
        EXPECT_TRUE(List().CommitDate(0, first, Day(2006, 3, 1).AsDateTime())) << List().TakeRefused();
        EXPECT_TRUE(List().CommitDate(0, second, Day(2006, 3, 1).AsDateTime())) << List().TakeRefused();
        EXPECT_EQ(Periods(), (std::vector<std::string>{"01/03-01/03"}));
    }
}

TEST_F(PlanifyRestListTest, PickersSetThePostTheGroupAndTheSchedule) {
    ViewWindow(Day(2006, 1, 1), Day(2006, 12, 31));
    TActivity* post = NewPost("P1");
    TWorker* worker = Bound({Entry(rtContrato, Day(2006, 1, 2), Day(2006, 6, 30))});
    TScriptedWindows windows;
    windows.Choose(std::nullopt);
    EXPECT_FALSE(List().Pick(0, Column("ACTIVITY"), nullptr)) << "cancelled";
    windows.Choose(post->GetRef());
    EXPECT_TRUE(List().Pick(0, Column("ACTIVITY"), nullptr));
    EXPECT_EQ(List().Set(0)->GetActivity(), post->GetRef());
    EXPECT_EQ(List().Text(0, Column("ACTIVITY")), "P1");
    windows.Choose(-4);
    EXPECT_TRUE(List().Pick(0, Column("ACTIVITYGROUP"), nullptr));
    ASSERT_FALSE(windows.Picks.empty());
    EXPECT_EQ(windows.Picks.back().Cls, Column("ACTIVITYGROUP")->m_Class);
    EXPECT_FALSE(List().Pick(0, Column("DAYSWORK"), nullptr));
    EXPECT_EQ(Stored(worker), Shown());
}

// A post typed by its code in a contract row: taken when a post has it, refused in words naming
// the column, the list of posts and the code when none has, the row keeping its post; no text empties it.
TEST_F(PlanifyRestListTest, ACodeTypedTakesItsObjectAndAnUnknownOneIsRefused) {
    ViewWindow(Day(2006, 1, 1), Day(2006, 12, 31));
    TActivity* post = NewPost("P1");
    TWorker* worker = Bound({Entry(rtContrato, Day(2006, 1, 2), Day(2006, 6, 30))});
    AutomaticPropertyBase* activity = Column("ACTIVITY");
    EXPECT_TRUE(List().CommitCode(0, activity, "P1"));
    EXPECT_EQ(List().Set(0)->GetActivity(), post->GetRef());
    EXPECT_FALSE(List().CommitCode(0, activity, "P1")) << "the code shown";
    EXPECT_EQ(List().TakeRefused(), "");
    EXPECT_FALSE(List().CommitCode(0, activity, "P9"));
    EXPECT_EQ(List().TakeRefused(), "«Plaza» no es un código de la lista de Plazas: P9");
    EXPECT_EQ(List().Set(0)->GetActivity(), post->GetRef());
    EXPECT_EQ(Stored(worker), Shown());
    EXPECT_TRUE(List().CommitCode(0, activity, ""));
    EXPECT_EQ(List().Set(0)->GetActivity(), 0);
    EXPECT_EQ(Stored(worker), Shown());
}

} // namespace

}  // namespace test_planifyrestlist
