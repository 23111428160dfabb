// What the staff-movement dialogs hold and compute over the whole model start-up: their start,
// the boxes' texts and the OK button, typed codes and pickers, the checks of OK and the record
// each movement becomes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Clientstartupsupport.h"
#include "Movementform.h"
#include "Planifyrest.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_movementform {

using namespace clienttest;
using workertest::Day;

namespace {

// Drives the state behind the leave, change of post, reduction and longer-day dialogs without
// showing them. A test sets the references and days on a form, lets ShowData, Resolve or Pick
// refresh the texts and OkEnabled, then asks Check for the first fault or GetRestriction for the
// record. Check and GetRestriction are also called without ShowData, and those tests set
// SecondEnabled or Percent by hand where they matter. The fixture adds two employees, a post and a
// default reason to the started model, and tests may change these shared objects.
class MovementFormTest : public ClientStartUpTest {
protected:
    // The base start-up comes first because everything below is created in the model it starts.
    // The default reason must be set before a form is built, since a new form begins with it.
    void SetUp() override {
        ClientStartUpTest::SetUp();
        Reason = NewIncidenceType("BAJA");
        IncidenceC->SetDefaultObject(Reason);
        SmartObject reason(bcIncidencia, Reason);
        ASSERT_TRUE(reason.Load());
        // Same layout as the description GetRestriction writes, code, " - " and text, so records
        // can be compared with it directly.
        ReasonText = reason.GetCode() + " - " + reason.GetShowCode(1);
        Ana = NamedWorker("E1", "Ana");
        Luis = NamedWorker("E2", "Luis");
        Plaza = NewPost("P1");
        Plaza->SetDescription("Recepción");
    }
    // A form of the kind for Ana, from 6 to 10 March 2006.
    TMovementForm Form(TMovementKind kind) {
        // Only references and days are filled in. The texts and OkEnabled say nothing about Ana
        // until ShowData, Resolve or Pick runs. Both days are at midnight, Monday to Friday.
        TMovementForm form(kind);
        form.Employee = Ana->GetRef();
        form.From = Day(2006, 3, 6);
        form.To = Day(2006, 3, 10);
        return form;
    }

    // Reference of the default incidence type, "BAJA"; forms hold the reference, not the code.
    int32_t Reason = 0;
    std::string ReasonText;
    TWorker* Ana = nullptr;
    TWorker* Luis = nullptr;
    TActivity* Plaza = nullptr;
};

// A new form takes its reason from the default object and its days from the clock; employee and
// second box start without an object.
TEST_F(MovementFormTest, StartsEmptyAndEnablesOkOnlyWhenEverythingIsResolved) {
    for (TMovementKind kind : {mkLeave, mkChangePost, mkReduction, mkAddSchedule}) {
        SCOPED_TRACE(int(kind));
        TMovementForm form(kind);
        // The longer day marks "no object" with 0, the other kinds with NoObject, so code that
        // tests for an empty form must know the kind.
        const int32_t none = kind == mkAddSchedule ? 0 : TMovementForm::NoObject;
        EXPECT_EQ(form.Employee, none);
        EXPECT_EQ(form.Second, none);
        EXPECT_EQ(form.Reason, Reason);
        EXPECT_EQ(form.From, Day(2006, 3, 15));
        EXPECT_EQ(form.To, Day(2006, 3, 19)); // the Sunday of the clock's week
        // Opened from the plan editor: employee 0 resolves to nobody.
        form.Employee = 0;
        // The argument asks for the second box. It is granted to each kind but the reduction,
        // which has no second object to choose.
        form.ShowData(true);
        EXPECT_EQ(form.EmployeeCode, "");
        EXPECT_EQ(form.EmployeeName, "");
        EXPECT_FALSE(form.OkEnabled);
        EXPECT_EQ(form.SecondEnabled, kind != mkReduction);
    }

    TMovementForm leave = Form(mkLeave);
    // Without cover the second box is off and its emptiness does not hold OK back.
    leave.ShowData(false);
    EXPECT_EQ(leave.EmployeeCode, "E1");
    EXPECT_EQ(leave.EmployeeName, "Ana");
    EXPECT_EQ(leave.Contract, "01/01/2006 - 31/12/2006");
    EXPECT_EQ(leave.Profession, Ana->GetProfessionsName());
    EXPECT_EQ(leave.ReasonCode + " - " + leave.ReasonDesc, ReasonText);
    EXPECT_FALSE(leave.SecondEnabled);
    EXPECT_TRUE(leave.OkEnabled);
    leave.ShowData(true); // covered: the covering employee is needed, and the box stays enabled
    EXPECT_FALSE(leave.OkEnabled);
    leave.Second = Luis->GetRef();
    // The argument is false again, but a second employee already held keeps the box enabled.
    leave.ShowData(false);
    EXPECT_TRUE(leave.SecondEnabled);
    EXPECT_EQ(leave.SecondName, "Luis");
    EXPECT_TRUE(leave.OkEnabled);

    TMovementForm change = Form(mkChangePost);
    // A change of post needs its destination, so OK stays off until Second holds the post.
    change.ShowData(true);
    EXPECT_FALSE(change.OkEnabled);
    change.Second = Plaza->GetRef();
    change.ShowData(false);
    EXPECT_EQ(change.SecondCode, "P1");
    EXPECT_EQ(change.SecondName, "Recepción");
    EXPECT_TRUE(change.OkEnabled);

    TMovementForm longer = Form(mkAddSchedule);
    longer.ShowData(true);
    EXPECT_FALSE(longer.OkEnabled);
    longer.Second = 1; // the default schedule sequence; the post is optional
    longer.ShowData(true);
    EXPECT_TRUE(longer.OkEnabled);
    EXPECT_EQ(longer.PostCode, "");

    // The reduction keeps OK off for 100, which the check itself accepts.
    TMovementForm reduction = Form(mkReduction);
    for (const auto& [text, enabled] : std::vector<std::pair<std::string, bool>>{
             {"75", true}, {"99", true}, {"1", true}, {"100", false}, {"0", false}, {"x", false}}) {
        // ShowData reads the percentage text afresh each time, so one form can serve every case,
        // in any order.
        reduction.PercentText = text;
        reduction.ShowData(false);
        EXPECT_EQ(reduction.OkEnabled, enabled) << text;
    }
}

// The start is today moved into the plan, and the end is the Sunday of the start's week, cut at
// the plan's last day.
TEST_F(MovementFormTest, TheDaysProposedLieInThePlanWorkedOn) {
    // Today is Wednesday 15 March 2006.
    struct TCase {
        const char* Plan;
        TFecha First, Last, From, To;
    };
    // For next year's plan, today lies before it, so the start moves to 1 January 2007, a Monday,
    // and the end to Sunday the 7th. For last year's, the start falls back to 31 December 2005, a
    // Saturday; its Sunday would be 1 January 2006, outside the plan, so both days are the 31st.
    // In the last case Sunday the 19th is cut to the 17th.
    const TCase cases[] = {
        {"this year's", Day(2006, 1, 1), Day(2006, 12, 31), Day(2006, 3, 15), Day(2006, 3, 19)},
        {"next year's", Day(2007, 1, 1), Day(2007, 12, 31), Day(2007, 1, 1), Day(2007, 1, 7)},
        {"one from a Wednesday", Day(2007, 1, 10), Day(2007, 3, 31), Day(2007, 1, 10), Day(2007, 1, 14)},
        {"last year's", Day(2005, 1, 1), Day(2005, 12, 31), Day(2005, 12, 31), Day(2005, 12, 31)},
        {"one ending this week", Day(2006, 3, 1), Day(2006, 3, 17), Day(2006, 3, 15), Day(2006, 3, 17)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Plan);
        TFecha from, to;
        ProposeMovementDays(c.First, c.Last, from, to);
        EXPECT_EQ(from, c.From);
        EXPECT_EQ(to, c.To);
    }
}

// Resolve and Pick return whether the box was settled. On false the reference held stays as it
// was.
TEST_F(MovementFormTest, TypedCodesAndPickersChangeOnlyOnAMatchOrAnEmptyBox) {
    const int32_t other = NewIncidenceType("VAC");
    TMovementForm form = Form(mkLeave);
    form.ShowData(false);
    // An unknown code is refused and the old reason survives, so a typing slip cannot clear a
    // form.
    EXPECT_FALSE(form.Resolve(mbReason, "NO EXISTE"));
    EXPECT_EQ(form.Reason, Reason);
    EXPECT_TRUE(form.Resolve(mbReason, "VAC"));
    EXPECT_EQ(form.Reason, other);
    EXPECT_EQ(form.ReasonCode, "VAC");
    EXPECT_EQ(form.ReasonDesc, "Motivo VAC");
    // A match refreshes names and OkEnabled by itself; no ShowData call is needed after it.
    EXPECT_TRUE(form.Resolve(mbEmployee, "E2"));
    EXPECT_EQ(form.EmployeeName, "Luis");
    EXPECT_TRUE(form.OkEnabled);
    // An emptied box holds nothing, shows nothing, and OK goes off.
    EXPECT_TRUE(form.Resolve(mbReason, ""));
    // Emptying a box counts as success, unlike an unknown code, and drops the reference.
    EXPECT_EQ(form.Reason, TMovementForm::NoObject);
    EXPECT_EQ(form.Code(mbReason), "");
    EXPECT_EQ(form.ReasonDesc, "");
    EXPECT_FALSE(form.OkEnabled);
    EXPECT_TRUE(form.Resolve(mbReason, "VAC"));
    EXPECT_EQ(form.Code(mbReason), "VAC");

    // Answers the pickers in place of a user and records each request, so it must exist before the
    // first Pick.
    TScriptedWindows windows;
    ViewWindow(Day(2006, 1, 1), Day(2006, 12, 31));
    windows.Choose(Ana->GetRef());
    EXPECT_TRUE(form.Pick(mbEmployee, nullptr));
    EXPECT_EQ(form.Employee, Ana->GetRef());
    // No choice stands for a cancelled picker: Pick returns false and Second stays empty.
    windows.Choose(std::nullopt);
    EXPECT_FALSE(form.Pick(mbSecond, nullptr));
    EXPECT_EQ(form.Second, TMovementForm::NoObject);
    // The cancelled request is recorded too, which is what lets its list be examined below.
    ASSERT_EQ(windows.Picks.size(), 2u);
    // Luis was the employee when the first picker opened, through the code "E2" typed above. Ana
    // became the employee only by that pick, so she is the one missing from the second list.
    EXPECT_EQ(windows.Picks[0].Preselected, Luis->GetRef());
    // The cover's list offers everybody but the absent employee.
    const std::vector<int32_t>& covers = windows.Picks[1].Ids;
    EXPECT_EQ(std::count(covers.begin(), covers.end(), Ana->GetRef()), 0);
    EXPECT_EQ(std::count(covers.begin(), covers.end(), Luis->GetRef()), 1);
}

// Each case changes one form and expects the exact message, or an empty text when OK may go on.
TEST_F(MovementFormTest, ChecksOfOkReportTheFirstFault) {
    struct TCase {
        const char* name;
        TMovementKind kind;
        std::function<void(TMovementForm&)> set;
        std::string message;
    };
    const std::string order = ": «Hasta fecha» debe ser igual o posterior a «Desde fecha».";
    const std::string dates = "Las fechas de aplicación de la baja son incorrectas" + order;
    const std::string change = "Las fechas de aplicación del cambio son incorrectas" + order;
    const std::string post = "La plaza no es compatible con la profesión del empleado";
    const std::string percent = "El porcentaje de jornada es incorrecto: «Pocentaje de jornada» admite un "
                                "número entero del 1 al 100.";
    // One day before the start of 6 March, the smallest reversal.
    const auto reversed = [](TMovementForm& f) { f.To = Day(2006, 3, 5); };
    // One hour after the start and still the same day: a movement of a single day is valid.
    const auto same = [](TMovementForm& f) { f.To = f.From + TDuration(3600); };
    const std::vector<TCase> cases = {
        {"leave reversed", mkLeave, reversed, dates},
        {"leave same day", mkLeave, same, ""},
        {"reduction reversed", mkReduction, reversed, dates},
        {"change reversed", mkChangePost, reversed, change},
        {"longer day reversed", mkAddSchedule, reversed, change},
        {"cover is the employee", mkLeave,
         [&](TMovementForm& f) {
             // These cases never call ShowData, which would enable the box, so they switch it on
             // themselves.
             f.SecondEnabled = true;
             f.Second = Ana->GetRef();
         },
         "El empleado que realizará la cobertura debe ser diferente"},
        {"cover of another profession", mkLeave,
         [&](TMovementForm& f) {
             f.SecondEnabled = true;
             f.Second = Luis->GetRef();
             // Any reference other than the common profession will do; the offset only makes the
             // two differ.
             Luis->SetProfessions(TSmartRef(Profession() + 1000));
         },
         "La profesión de ambos empleados ha de ser la misma"},
        {"cover of the same profession", mkLeave,
         [&](TMovementForm& f) {
             f.SecondEnabled = true;
             f.Second = Luis->GetRef();
             // Set explicitly because the case before gave Luis another profession and the loop
             // restores only Ana's.
             Luis->SetProfessions(TSmartRef(Profession()));
         },
         ""},
        {"post of the employee's profession", mkChangePost,
         [&](TMovementForm& f) {
             f.SecondEnabled = true;
             f.Second = Plaza->GetRef();
         },
         ""},
        {"post of another profession", mkChangePost,
         [&](TMovementForm& f) {
             f.SecondEnabled = true;
             f.Second = Plaza->GetRef();
             Ana->SetProfessions(TSmartRef(Profession() + 1000));
         },
         post},
        {"post the employee already holds", mkChangePost,
         [&](TMovementForm& f) {
             f.SecondEnabled = true;
             f.Second = Plaza->GetRef();
             // Puts the post into the restriction set in force on the first day, so source and
             // destination coincide. The loop does not undo this: it resets only Ana's professions
             // and end of work, which matters when adding a change of post after this case.
             TPlanifyRest::Cast(Ana->FindCycle(f.From))->SetActivity(Plaza->GetRef());
         },
         "El empleado ya ocupa la plaza de destino"},
        {"longer day without a post", mkAddSchedule,
         [&](TMovementForm&) { Ana->SetProfessions(TSmartRef(Profession() + 1000)); }, ""},
        {"longer day on a post of another profession", mkAddSchedule,
         [&](TMovementForm& f) {
             f.Post = Plaza->GetRef();
             Ana->SetProfessions(TSmartRef(Profession() + 1000));
         },
         post},
    };
    // A movement lies inside the employee's contract, 2006: a day outside is refused naming its
    // box, after the order of the days.
    const TDateTime end = Ana->GetEndWork();
    const std::string contract = "debe estar entre el 01/01/2006 y el 31/12/2006 («Validez contrato»).";
    const std::vector<TCase> outside = {
        {"leave from before the contract", mkLeave, [](TMovementForm& f) { f.From = Day(2005, 12, 30); },
         "La fecha 30/12/2005 no se admite en «Desde fecha»: " + contract},
        {"change until after the contract", mkChangePost, [](TMovementForm& f) { f.To = Day(2007, 1, 2); },
         "La fecha 02/01/2007 no se admite en «Hasta fecha»: " + contract},
        {"reversed and before the contract", mkReduction,
         [](TMovementForm& f) {
             // Both faults are present, reversed days and days before 2006; the expected message
             // shows that the order is checked first.
             f.From = Day(2005, 12, 30);
             f.To = Day(2005, 12, 29);
         },
         dates},
        {"a contract without an end", mkLeave,
         [&](TMovementForm& f) {
             // An empty end means an open contract, so even a day in 2040 is accepted.
             Ana->SetEndWork(TDateTime());
             f.To = Day(2040, 1, 1);
         },
         ""},
        {"no employee", mkAddSchedule,
         [](TMovementForm& f) {
             // With employee 0 there is no contract to hold the days against, so 1990 raises no
             // message.
             f.Employee = 0;
             f.From = Day(1990, 1, 1);
         },
         ""},
    };
    for (const std::vector<TCase>* table : {&cases, &outside})
        for (const TCase& c : *table) {
            SCOPED_TRACE(c.name);
            // Cases share one Ana, so what they change in her is put back before each. The form is
            // built first and then altered by the case.
            Ana->SetProfessions(TSmartRef(Profession()));
            Ana->SetEndWork(end);
            TMovementForm form = Form(c.kind);
            c.set(form);
            EXPECT_EQ(form.Check(), c.message);
        }
    // The last cases may leave the contract altered, and the percentage checks below need it as it
    // was.
    Ana->SetEndWork(end);
    for (const auto& [text, accepted] : std::vector<std::pair<std::string, bool>>{{"0", false},
                                                                                  {"-5", false},
                                                                                  {"101", false},
                                                                                  {"abc", false},
                                                                                  {"", false},
                                                                                  {"7.5", false},
                                                                                  {"100", true},
                                                                                  {"1", true},
                                                                                  {"99", true}}) {
        TMovementForm form = Form(mkReduction);
        form.PercentText = text;
        EXPECT_EQ(form.Check(), accepted ? "" : percent) << text;
        // Check leaves the number it read in Percent even when it refuses it: "-5" gives -5 and
        // "101" gives 101. A text that is not a whole number gives 0, and "7.5" is one of these,
        // not a 7.
        EXPECT_EQ(form.Percent, accepted ? std::stoi(text)
                                         : (text == "-5"    ? -5
                                            : text == "101" ? 101
                                                            : 0))
            << text;
    }
}

// The days a movement's boxes take: inside the contract first, then not past each other; a box
// out of place (days proposed in another year) gives way, so either can be mended first. An end
// the user has not given is no limit of the start: given after it, the start takes it along to
// the Sunday of its week, within the contract.
TEST_F(MovementFormTest, TheDaysKeepToTheContractAndToEachOther) {
    // NarrowFrom and NarrowTo tighten a range passed in, and each end of it remembers the name of
    // the box that set it.
    TMovementForm form = Form(mkLeave);
    RutinasFecha::TDateRange proposed = RutinasFecha::TDateRange::Open();
    // ToGiven is still false, so the end of 10 March is ignored and the range runs to the
    // contract's last day.
    form.NarrowFrom(proposed, Day(2006, 3, 10));
    EXPECT_EQ(TFecha(proposed.LastDay()), Day(2006, 12, 31)) << "the proposed end is no limit";
    EXPECT_EQ(form.FollowingEnd(Day(2006, 3, 15)), Day(2006, 3, 19)) << "Wednesday: its Sunday";
    EXPECT_EQ(form.FollowingEnd(Day(2006, 3, 19)), Day(2006, 3, 19)) << "a Sunday: itself";
    EXPECT_EQ(form.FollowingEnd(Day(2006, 12, 28)), Day(2006, 12, 31)) << "the contract's end";
    // From here the end counts as entered by the user and does limit the start.
    form.ToGiven = true;
    // Each call starts from an open range, so the limits found come from the form alone.
    const auto from = [&](TFecha to) {
        RutinasFecha::TDateRange range = RutinasFecha::TDateRange::Open();
        form.NarrowFrom(range, to);
        return range;
    };
    const auto to = [&](TFecha start) {
        RutinasFecha::TDateRange range = RutinasFecha::TDateRange::Open();
        form.NarrowTo(range, start);
        return range;
    };
    // FirstBy and LastBy are the labels expected at each end. With a start on 6 March, "Hasta"
    // runs from that day, set by «Desde fecha», to 31 December, set by the contract. An end of 10
    // March 2005 would leave no day after 1 January 2006, so it is dropped and the contract sets
    // both ends.
    const struct {
        const char* Name;
        RutinasFecha::TDateRange Range;
        TFecha First, Last;
        const char *FirstBy, *LastBy;
    } cases[] = {
        {"Desde", from(Day(2006, 3, 10)), Day(2006, 1, 1), Day(2006, 3, 10), "Validez contrato",
         "Hasta fecha"},
        {"Hasta", to(Day(2006, 3, 6)), Day(2006, 3, 6), Day(2006, 12, 31), "Desde fecha", "Validez contrato"},
        {"Desde, Hasta in another year", from(Day(2005, 3, 10)), Day(2006, 1, 1), Day(2006, 12, 31),
         "Validez contrato", "Validez contrato"},
        {"Hasta, Desde in another year", to(Day(2007, 3, 6)), Day(2006, 1, 1), Day(2006, 12, 31),
         "Validez contrato", "Validez contrato"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TFecha(c.Range.FirstDay()), c.First);
        EXPECT_EQ(TFecha(c.Range.LastDay()), c.Last);
        EXPECT_EQ(c.Range.First.Name, c.FirstBy);
        EXPECT_EQ(c.Range.Last.Name, c.LastBy);
    }
    bool fromWrong = false;
    EXPECT_EQ(
        form.ContractMessage(Day(2006, 3, 6), Day(2007, 1, 1), &fromWrong),
        "La fecha 01/01/2007 no se admite en «Hasta fecha»: debe estar entre el 01/01/2006 y el 31/12/2006 "
        "(«Validez contrato»).");
    // The flag tells the caller which box to blame; here the start is inside the contract and the
    // end is not.
    EXPECT_FALSE(fromWrong);
    // With both days outside, the start is the one reported.
    EXPECT_NE(form.ContractMessage(Day(2005, 3, 6), Day(2007, 1, 1), &fromWrong), "");
    EXPECT_TRUE(fromWrong);
    // The contract's first and last days are themselves allowed, and an empty text means no fault.
    EXPECT_EQ(form.ContractMessage(Day(2006, 1, 1), Day(2006, 12, 31), &fromWrong), "");
}

// Checks the mapping from form to record for each kind, then the contract's set, the times of day,
// the reason text and the copy into another record.
TEST_F(MovementFormTest, EachMovementBecomesItsRecord) {
    // Field aux is compared with the record's daily schedule, where leaves and reductions carry
    // the reason.
    struct TExpected {
        short type, restType;
        int32_t id, aux, activity, schedule;
        short daysWork;
    };
    // DAYSWORK counts the days of the movement, 6 to 10 March, both ends counted; a reduction
    // holds its percentage there.
    constexpr short Days = 5;
    // A freshly built record supplies the expected value of fields a movement leaves alone, so the
    // table need not repeat those defaults.
    TPlanifyRest defaults;
    const int32_t cover = Luis->GetRef(), post = Plaza->GetRef();
    struct TCase {
        const char* name;
        TMovementKind kind;
        std::function<void(TMovementForm&)> set;
        TExpected expected;
    };
    const std::vector<TCase> cases = {
        {"leave",
         mkLeave,
         nullptr,
         {tpBajaLaboral, rtBaja, TPlanifyRest::NoCover, Reason, defaults.GetActivity(),
          defaults.GetSchedule(), Days}},
        {"covered leave",
         mkLeave,
         [&](TMovementForm& f) { f.Second = cover; },
         {tpCobertura, rtBaja, cover, Reason, defaults.GetActivity(), defaults.GetSchedule(),
          Days}},
        {"reduction",
         mkReduction,
         [](TMovementForm& f) { f.Percent = 75; },
         {tpReduccionJornada, rtReduccion, defaults.GetId(), Reason, defaults.GetActivity(),
          defaults.GetSchedule(), 75}},
        {"longer day without post",
         mkAddSchedule,
         [](TMovementForm& f) { f.Second = 1; },
         {tpAumentoJornada, rtAumentoJornada, defaults.GetId(), defaults.GetDailySchedule(), 0, 1,
          Days}},
        {"longer day on a post",
         mkAddSchedule,
         [&](TMovementForm& f) {
             // For a longer day Second is a schedule and Post the optional post; the record keeps
             // them apart, as schedule 1 and the activity.
             f.Second = 1;
             f.Post = post;
         },
         {tpAumentoJornada, rtAumentoJornada, defaults.GetId(), defaults.GetDailySchedule(), post, 1,
          Days}},
        // Without a restriction set in force on the first day: the defaults.
        {"change of post outside the contract",
         mkChangePost,
         [&](TMovementForm& f) {
             f.Second = post;
             // The contract ends on 31 December 2006, so no set of Ana's is in force on this day.
             f.From = Day(2007, 3, 6);
             f.To = Day(2007, 3, 10);
         },
         {tpCambioPlaza, rtCambioPlaza, defaults.GetId(), defaults.GetDailySchedule(), post,
          defaults.GetSchedule(), Days}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TMovementForm form = Form(c.kind);
        // The plain leave has no setter: it is the form as built.
        if (c.set) c.set(form);
        // Built from the references held, without ShowData, and handed to the caller as owner.
        std::unique_ptr<TPlanifyRest> record = form.GetRestriction();
        const TExpected& e = c.expected;
        EXPECT_EQ(record->GetType(), e.type);
        EXPECT_EQ(record->GetRestType(), e.restType);
        EXPECT_EQ(record->GetId(), e.id);
        EXPECT_EQ(record->GetDailySchedule(), e.aux);
        EXPECT_EQ(record->GetActivity(), e.activity);
        EXPECT_EQ(record->GetSchedule(), e.schedule);
        EXPECT_EQ(record->GetDaysWork(), e.daysWork);
        EXPECT_EQ(record->GetDescription(), ReasonText);
        EXPECT_TRUE(record->GetFixedSchedule());
        EXPECT_EQ(record->GetInitWorkRest(), form.From);
        EXPECT_EQ(record->GetEndWork(), form.To);
        // The duration is the distance between the days, 4 days for 6 to 10 March, while DAYSWORK
        // counts 5.
        EXPECT_EQ(record->GetDuration().Value(), (form.To - form.From).Value());
    }

    // A change of post inside the contract keeps the contract's set, with the new post.
    TMovementForm change = Form(mkChangePost);
    change.Second = post;
    // The set in force on the first day is the source for the comparison, so it must exist before
    // anything below means something.
    const TPlanifyRest* contract = TPlanifyRest::Cast(Ana->FindCycle(change.From));
    ASSERT_NE(contract, nullptr);
    std::unique_ptr<TPlanifyRest> moved = change.GetRestriction();
    EXPECT_EQ(moved->GetSchedule(), contract->GetSchedule());
    EXPECT_EQ(moved->GetActivityGroup(), contract->GetActivityGroup());
    // Its days are those of the movement, not the contract's.
    EXPECT_NE(contract->GetDaysWork(), Days);
    EXPECT_EQ(moved->GetDaysWork(), Days);
    EXPECT_EQ(moved->GetId(), contract->GetId());
    EXPECT_EQ(moved->GetDailySchedule(), contract->GetDailySchedule());
    EXPECT_EQ(moved->GetActivity(), post);
    EXPECT_EQ(moved->GetRestType(), rtCambioPlaza);

    // Equal dates: duration 0, start and end that day at 00:00, whatever the time of the boxes.
    TMovementForm oneDay = Form(mkLeave);
    // The times are 09:00 and 17:00. Had they been kept, the duration would be 8 hours, 28800
    // seconds, rather than 0.
    oneDay.From = Day(2006, 3, 8) + TDuration(9 * 3600);
    oneDay.To = Day(2006, 3, 8) + TDuration(17 * 3600);
    std::unique_ptr<TPlanifyRest> day = oneDay.GetRestriction();
    EXPECT_EQ(day->GetInitWorkRest(), Day(2006, 3, 8));
    EXPECT_EQ(day->GetEndWork(), Day(2006, 3, 8));
    EXPECT_EQ(day->GetDuration().Value(), 0);
    EXPECT_EQ(Form(mkLeave).GetRestriction()->GetDuration().Value(), 4 * 86400);

    // The reason text names the reason held, whatever a box shows.
    TMovementForm typed = Form(mkLeave);
    typed.ShowData(false);
    // Writing the text directly, without Resolve, leaves Reason untouched, and the record follows
    // Reason.
    typed.ReasonCode = "TECLEADO";
    EXPECT_EQ(typed.GetRestriction()->GetDescription(), ReasonText);

    // Assigned field by field into the caller's record.
    TPlanifyRest target;
    // The target keeps its own identity as an object; only its fields take the values of the moved
    // record.
    TMovementForm::AssignRecord(target, *moved);
    EXPECT_EQ(target.WriteToStr(), moved->WriteToStr());
    EXPECT_EQ(target.GetDailySchedule(), moved->GetDailySchedule());
}

} // namespace

}  // namespace test_movementform
