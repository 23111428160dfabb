// Storage of calendars: the three default calendars, the template of new calendars, the import
// of holidays and the list of model calendars.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Calendar.h"
#include "Calendarmgr.h"
#include "test_storesupport.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_calendarmgr {

namespace {

using storetest::ImportDocument;

TFecha Day(int y, int m, int d) {
    return TFecha(EncodeDate(y, m, d));
}

// The order of the list is kept, so comparing the result with an expected vector checks the order
// of the points as well as their dates.
std::vector<int64_t> Starts(const TBasicPointMgr::TPointList& points) {
    std::vector<int64_t> starts;
    for (const TBasicPoint* p : points)
        starts.push_back(p->StartValue());
    return starts;
}

// The set-up opens the pool but builds no manager: a test calls Open itself, after any change to
// the global settings that the manager must see while it is being built.
class CalendarMgrTest : public storetest::TStoreTest {
protected:
    void SetUp() override {
        TStoreTest::SetUp();
        OpenPool();
    }
    // Building the manager is what checks the table and stores the defaults, so a reset followed
    // by Open stands for a restart on the same database.
    void Open() { mgr = std::make_unique<TCalendarMgr>(); }
    // Gives null when there is no such object or it is no TCalendar. The tests use the pointer
    // without owning it, so it must not be used after mgr is reset.
    TCalendar* Cached(int32_t id) { return dynamic_cast<TCalendar*>(mgr->GetObjectA(id, false)); }

    std::unique_ptr<TCalendarMgr> mgr;
};

TEST_F(CalendarMgrTest, AnEmptyTableGetsTheThreeDefaultCalendarsOnce) {
    Open();
    EXPECT_EQ(Count("CALENDAR_TB"), 3);
    struct TRow {
        int32_t Id;
        const char* Code;
        const char* Description;
        int IsModel;
        int Template;
    };
    // TEMPLATE holds the identifier of another calendar, or 0 for none: the regional row points to
    // row 1, the only one of the three marked as a model.
    for (const TRow& row : {TRow{1, "CAL_FEST_NAC", "Festivos nacionales", 1, 0},
                            TRow{2, "CAL_FEST_REG", "Festivos regionales", 0, 1},
                            TRow{3, "CAL_NO_FEST", "Calendario sin festivos", 0, 0}}) {
        SCOPED_TRACE(row.Code);
        const std::string where = " FROM CALENDAR_TB WHERE ID = " + std::to_string(row.Id);
        EXPECT_EQ(Text("SELECT CODEX" + where), row.Code);
        EXPECT_EQ(Text("SELECT DESCRIPTION" + where), row.Description);
        EXPECT_EQ(Scalar("SELECT TYPEX" + where), 1);
        EXPECT_EQ(Scalar("SELECT ISMODEL" + where), row.IsModel);
        EXPECT_EQ(Scalar("SELECT TEMPLATE" + where), row.Template);
    }
    // Once stored, the first of them is the default object.
    EXPECT_EQ(mgr->GetDefaultObject(), 1);

    TCalendar* national = Cached(1);
    TCalendar* regional = Cached(2);
    TCalendar* none = Cached(3);
    ASSERT_TRUE(national && regional && none);
    EXPECT_EQ(national->GetCyclePoints().size(), 5u);
    EXPECT_TRUE(regional->GetCyclePoints().empty());
    EXPECT_TRUE(none->GetCyclePoints().empty());
    // The regional calendar shows the national holidays through its template; 2024's fall on
    // weekdays except 6 January, a Saturday.
    const std::vector<int64_t> holidays = {Day(2024, 1, 1).Value(), Day(2024, 5, 1).Value(),
                                           Day(2024, 12, 25).Value(), Day(2024, 12, 26).Value()};
    // The regional calendar has no cycle points of its own, so whatever appears here comes through
    // template 1: five yearly holidays less the Saturday leave four points.
    regional->Expand(Day(2024, 1, 1), Day(2024, 12, 31), true);
    EXPECT_EQ(Starts(regional->GetPoints()), holidays);
    // The counterpart of the regional case: without own holidays and with template 0, the same
    // range expands to nothing.
    none->Expand(Day(2024, 1, 1), Day(2024, 12, 31), true);
    EXPECT_TRUE(none->GetPoints().empty());

    // The second start finds the table filled and must add nothing, so the count stays at 3
    // instead of rising to 6.
    mgr.reset();
    Open();
    EXPECT_EQ(Count("CALENDAR_TB"), 3);
}

TEST_F(CalendarMgrTest, DefaultsThatFailTheirChecksAreTriedAgainAtTheNextStart) {
    // A maximum date before the current year fails every default's validity check.
    TGlobalMgr::Instance().MaxDate = Day(2020, 12, 31);
    // The limit has to be set before this call, because the defaults are checked and stored while
    // the manager is being built.
    Open();
    EXPECT_EQ(Count("CALENDAR_TB"), 0);
    const auto messages = Messages();
    EXPECT_TRUE(HasMessageStarting(messages, "ERR - El objeto a grabar no es consistente."));
    // A default that could not be stored must not stay in the cache either, and no valid
    // identifier is left as the default object.
    EXPECT_EQ(mgr->CacheSize(), 0u);
    EXPECT_LT(mgr->GetDefaultObject(), 1);

    mgr.reset();
    TGlobalMgr::Instance().MaxDate = Day(2028, 12, 31);
    Open();
    EXPECT_EQ(Count("CALENDAR_TB"), 3);
    // The failed start used up no identifiers: the national calendar still gets 1, on which the
    // regional calendar's template depends.
    EXPECT_EQ(Text("SELECT CODEX FROM CALENDAR_TB WHERE ID = 1"), "CAL_FEST_NAC");
}

TEST_F(CalendarMgrTest, ANewCalendarTakesTheDefaultObjectAsItsTemplate) {
    Open();
    // Both ways of making a calendar are tried, and each result belongs to the caller, hence the
    // unique_ptr.
    std::unique_ptr<TBasicObject> made(mgr->iGetNewObject());
    std::unique_ptr<TBasicObject> fresh(mgr->GetNewObject(bsGenerico, true));
    for (TBasicObject* object : {made.get(), fresh.get()}) {
        auto* calendar = dynamic_cast<TCalendar*>(object);
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->GetCalendarType(), ctNormal);
        EXPECT_TRUE(calendar->GetCyclePoints().empty());
        EXPECT_EQ(calendar->GetTemplate(), 1);
    }
    // The defaults hold 1 to 3, so the next identifier is 4. It would be higher if the earlier
    // iGetNewObject call had taken one.
    EXPECT_EQ(fresh->GetRef(), 4);
}

TEST_F(CalendarMgrTest, ImportReplacesTheHolidaysWithTheFestivAttributes) {
    Open();
    // Of the four dates two remain. FESTIV3 is read despite the gap at FESTIV2, FESTIV4 falls on
    // the same day as FESTIV1 and adds no second holiday, and FESTIV50 is not taken. The point in
    // PERIODSLIST does not survive either.
    const std::string xml = ImportDocument({
        R"(CODEX="LOCAL" DESCRIPTION="Fiestas locales" TYPEX="1" )"
        R"(FESTIV1="25/12/2006" FESTIV3="01/01/2007" FESTIV4="25/12/2006 12:00" FESTIV50="15/08/2007" )"
        R"(PERIODSLIST="&lt;POINTSMGR&gt;&lt;POINT&gt;0;86400;4;1;4;0;0;0&lt;/POINT&gt;&lt;/POINTSMGR&gt;")",
    });
    EXPECT_EQ(mgr->ImportFromXML(nullptr, 1, xml, bsGenerico), 1);
    const int32_t id = static_cast<int32_t>(Scalar("SELECT ID FROM CALENDAR_TB WHERE CODEX = 'LOCAL'"));
    // An identifier up to 3 would be one of the defaults, and the checks below would then look at
    // the wrong calendar.
    ASSERT_GT(id, 3);
    // The import takes the template from the record only.
    EXPECT_EQ(Scalar("SELECT TEMPLATE FROM CALENDAR_TB WHERE ID = " + std::to_string(id)), 0);

    TCalendar* local = Cached(id);
    ASSERT_NE(local, nullptr);
    const TBasicPointMgr::TPointList cycles = local->GetCyclePoints();
    EXPECT_EQ(Starts(cycles), (std::vector<int64_t>{Day(2006, 12, 25).Value(), Day(2007, 1, 1).Value()}));
    for (const TBasicPoint* point : cycles) {
        const auto* holiday = dynamic_cast<const TCyclePoint*>(point);
        ASSERT_NE(holiday, nullptr);
        EXPECT_EQ(holiday->GetType(), tpFestivo);
        // One whole day: 24 * 3600 = 86400 seconds.
        EXPECT_EQ(holiday->GetDurationValue(), 86400);
        EXPECT_EQ(holiday->GetPeriodicity(), tgAnual);
        EXPECT_TRUE(holiday->GetWithWeekend());
        EXPECT_TRUE(holiday->GetEndDate().IsZero());
    }
}

// A holiday that is no date refuses its line, told by its line, its code and its column, before
// the calendar's holidays go; the import goes on with the next line.
TEST_F(CalendarMgrTest, AHolidayThatIsNoDateRefusesItsLineAndTheImportGoesOn) {
    Open();
    // CAL_B has to exist beforehand with a holiday of its own, so that the refused line is an
    // update whose old values can be compared. CAL_D below covers the refusal of a new calendar.
    ASSERT_EQ(
        mgr->ImportFromXML(nullptr, 1, ImportDocument({R"(CODEX="CAL_B" FESTIV1="24/06/2027")"}), bsGenerico),
        1);
    Messages();
    const std::string described = Text("SELECT DESCRIPTION FROM CALENDAR_TB WHERE CODEX = 'CAL_B'");
    const std::string xml = ImportDocument({
        R"(CODEX="CAL_A" FESTIV1="15/08/2027")",
        R"(CODEX="CAL_B" DESCRIPTION="Otra" FESTIV1="01/11/2027" FESTIV2="99/99/2027")",
        R"(CODEX="CAL_C" FESTIV1="12/10/2027")",
        R"(CODEX="CAL_D" FESTIV3="navidad")",
    });
    EXPECT_EQ(mgr->ImportFromXML(nullptr, 4, xml, bsGenerico), 2);
    const std::vector<std::string> messages = Messages();
    for (const char* told :
         {"Línea 3 (CAL_B): «FESTIV2» no es una fecha válida: 99/99/2027",
          "Línea 5 (CAL_D): «FESTIV3» no es una fecha válida: navidad", "Importados 2 / 4  Calendarios"})
        EXPECT_NE(std::find(messages.begin(), messages.end(), told), messages.end())
            << told << "\n"
            << ::testing::PrintToString(messages);
    // The refused line changed nothing of CAL_B.
    EXPECT_EQ(Text("SELECT DESCRIPTION FROM CALENDAR_TB WHERE CODEX = 'CAL_B'"), described);
    struct TStored {
        const char* Code;
        std::vector<int64_t> Holidays;
    };
    for (const TStored& row :
         {TStored{"CAL_A", {Day(2027, 8, 15).Value()}}, TStored{"CAL_B", {Day(2027, 6, 24).Value()}},
          TStored{"CAL_C", {Day(2027, 10, 12).Value()}}}) {
        SCOPED_TRACE(row.Code);
        // A separate calendar parses the stored text, so the check sees what reached the table and
        // not an object held by the manager. CAL_B must still show 24 June: even the valid FESTIV1
        // of its refused line is not applied.
        TCalendar stored(ctNormal);
        stored.SetCycles(
            Text("SELECT PERIODSLIST FROM CALENDAR_TB WHERE CODEX = '" + std::string(row.Code) + "'"));
        EXPECT_EQ(Starts(stored.GetCyclePoints()), row.Holidays);
    }
    EXPECT_EQ(Count("CALENDAR_TB", "CODEX = 'CAL_D'"), 0);
}

// A record replaces the holidays stored only when it carries them (FESTIVn, or PERIODSLIST,
// which never stays); without them the calendar keeps its holidays, whatever else it changes.
TEST_F(CalendarMgrTest, AnImportKeepsTheHolidaysItsRecordDoesNotCarry) {
    Open();
    struct TStep {
        const char* Record;
        const char* Code;
        const char* Description;
        std::vector<int64_t> Holidays; // the stored holidays' starts afterwards
    };
    // Taken as plain values before the imports, so later changes to the cached calendar cannot
    // alter the expectation. The size check keeps the comparison from passing on two empty lists.
    const std::vector<int64_t> national = Starts(Cached(1)->GetCyclePoints());
    ASSERT_EQ(national.size(), 5u);
    // The steps share one table and their order matters. LOCAL starts with two holidays, keeps
    // both when only its description changes, has them replaced by the single 8 September, and
    // loses that one to a blank PERIODSLIST.
    const std::vector<TStep> steps = {
        {R"(CODEX="LOCAL" DESCRIPTION="Fiestas" FESTIV1="24/06/2027" FESTIV2="15/08/2027")", "LOCAL", "Fiestas",
         {Day(2027, 6, 24).Value(), Day(2027, 8, 15).Value()}},
        {R"(CODEX="LOCAL" DESCRIPTION="Fiestas locales")", "LOCAL", "Fiestas locales",
         {Day(2027, 6, 24).Value(), Day(2027, 8, 15).Value()}},
        {R"(CODEX="LOCAL" FESTIV1="08/09/2027")", "LOCAL", "Fiestas locales", {Day(2027, 9, 8).Value()}},
        {R"(CODEX="LOCAL" PERIODSLIST=" ")", "LOCAL", "Fiestas locales", {}},
        // The default calendar of the national holidays, renamed only.
        {R"(CODEX="CAL_FEST_NAC" DESCRIPTION="Nacionales")", "CAL_FEST_NAC", "Nacionales", national},
        // A new calendar without holidays has none.
        {R"(CODEX="NUEVO" DESCRIPTION="Sin fiestas")", "NUEVO", "Sin fiestas", {}},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Record);
        EXPECT_EQ(mgr->ImportFromXML(nullptr, 1, ImportDocument({step.Record}), bsGenerico), 1);
        const std::string row = " FROM CALENDAR_TB WHERE CODEX = '" + std::string(step.Code) + "'";
        // The third and fourth records carry no DESCRIPTION and expect the text left by the
        // second: a column missing from the record keeps its stored value.
        EXPECT_EQ(Text("SELECT DESCRIPTION" + row), step.Description);
        TCalendar stored(ctNormal);
        stored.SetCycles(Text("SELECT PERIODSLIST" + row));
        EXPECT_EQ(Starts(stored.GetCyclePoints()), step.Holidays);
    }
}

TEST_F(CalendarMgrTest, TheTemplateListHoldsTheActiveModelsUnderTheirOwnIdentifiers) {
    Open();
    // The calendar is destroyed when the lambda returns, so only its row remains and the caller
    // gets the identifier. EXPECT_TRUE is used because ASSERT_TRUE cannot appear in a function
    // that returns a value.
    auto model = [this](const std::string& code) {
        std::unique_ptr<TCalendar> calendar(static_cast<TCalendar*>(mgr->GetNewObject(bsGenerico, true)));
        calendar->SetCode(code);
        calendar->SetIsTemplate(true);
        EXPECT_TRUE(mgr->SaveObject(calendar.get()));
        return calendar->GetRef();
    };
    const int32_t stored = model("MODELO_A"); // stored, never cached
    const int32_t edited = model("MODELO_B");
    const int32_t deleted = model("MODELO_C");
    TCalendar* underEdit = Cached(edited);
    ASSERT_NE(underEdit, nullptr);
    // Two objects now stand for MODELO_B in the cache. The list must show it once, under its
    // positive identifier.
    ASSERT_NE(mgr->Backup(edited), nullptr); // cached under the negated identifier
    TCalendar* gone = Cached(deleted);
    ASSERT_NE(gone, nullptr);
    gone->SetActivity(2); // deleted since it was cached
    // The row is changed along with the cached object, so MODELO_C is inactive in both places.
    env.Exec("UPDATE CALENDAR_TB SET ACTIVITY = 2 WHERE ID = " + std::to_string(deleted));

    TBasicObjectList list;
    // The three are default calendar 1, MODELO_A and MODELO_B. Defaults 2 and 3 are not models.
    EXPECT_EQ(mgr->GetTemplateList(list, false), 3);
    std::vector<int32_t> ids;
    for (TBasicObject* object : list)
        ids.push_back(object->GetRef());
    EXPECT_EQ(ids, (std::vector<int32_t>{1, stored, edited}));
    // The entry is the cached object itself, neither its backup nor a fresh copy read from the
    // table.
    EXPECT_EQ(list[2], underEdit);

    // Read after the first listing, so the rise of one belongs to the call with true alone. That
    // call is paired with UnloadObjects, while the list obtained with false is simply cleared.
    const int16_t uses = underEdit->m_UseCount;
    list.clear();
    EXPECT_EQ(mgr->GetTemplateList(list, true), 3);
    EXPECT_EQ(underEdit->m_UseCount, uses + 1);
    mgr->UnloadObjects(list, false);
}

} // namespace

}  // namespace test_calendarmgr
