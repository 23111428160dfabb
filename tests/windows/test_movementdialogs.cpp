// The staff-movement dialogs as their user drives them, over the whole model start-up: what they
// open with, the boxes a typed code fills, a failed check that keeps the dialog open with its
// values, cancel, and the window services that open each dialog for its movement type.
#include <gtest/gtest.h>

#include <functional>

#include <QPointer>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

#include "../client/Clientstartupsupport.h"
#include "Employeeaddschedule.h"
#include "Employeebaja.h"
#include "Employeechangepost.h"
#include "Fcalendar.h"
#include "Frmgetinterval.h"
#include "Guitest.h"
#include "Messagesmgr.h"
#include "Planifyrest.h"
#include "Cyclepoint.h"
#include "Plannmgrc.h"
#include "Plannwindows.h"
#include "Schedulereduction.h"
#include "Sysutils.h"
#include "Tworkersbrowser.h"
#include "Workermgrc.h"

using workertest::Day;

namespace {

std::string Text(const QLineEdit* edit) {
    return edit->text().toStdString();
}

// Types a code into a box and leaves it.
void Type(QLineEdit* edit, const char* code) {
    edit->setText(code);
    emit edit->editingFinished();
}

// Types each code over its box, by name, and leaves the box by Tab, as the user does.
template <class Codes> void TypeCodes(TForm& form, const Codes& codes) {
    for (const auto& [name, code] : codes) {
        auto* box = form.findChild<QLineEdit*>(name);
        ASSERT_NE(box, nullptr) << name;
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, code);
        QTest::keyClick(box, Qt::Key_Tab);
    }
}

class MovementDialogsTest : public clienttest::ClientStartUpTest {
protected:
    void SetUp() override {
        ClientStartUpTest::SetUp();
        runner.Reset();
        ViewWindow(Day(2006, 1, 1), Day(2006, 12, 31));
        IncidenceC->SetDefaultObject(NewIncidenceType("IT", "Incapacidad temporal"));
        Ana = NamedWorker("E1", "Ana");
        Luis = NamedWorker("E2", "Luis");
    }
    void TearDown() override {
        EXPECT_EQ(runner.Pending(), 0u) << "pasos del guion sin usar";
        runner.Reset();
        WindowServices.Clear();
        ClientStartUpTest::TearDown();
    }
    TScriptedRunner& runner = Runner();
    TWorker* Ana = nullptr;
    TWorker* Luis = nullptr;
};

TEST_F(MovementDialogsTest, LeaveOpensWithTheEmployeeAndReturnsItsRecord) {
    runner.Form([&](TForm& form) {
        auto& d = static_cast<TEmployeeBaja&>(form);
        EXPECT_EQ(d.Caption(), "");
        EXPECT_EQ(d.lbTitle->text().toStdString(), " Tramitar movimiento de contrato");
        EXPECT_EQ(Text(d.edEmployeeCode), "E1");
        EXPECT_EQ(Text(d.edEmployeeName), "Ana");
        EXPECT_EQ(Text(d.edRangoFechas), "01/01/2006 - 31/12/2006");
        EXPECT_EQ(Text(d.edIncidence), "IT");
        EXPECT_EQ(Text(d.edInicidenceDesc), "Incapacidad temporal");
        EXPECT_FALSE(d.edEmployeeCode2->isEnabled());
        EXPECT_FALSE(d.butSelEmployee2->isEnabled());
        EXPECT_TRUE(d.edEmployeeName->isReadOnly());
        EXPECT_EQ(d.edEmployeeName->focusPolicy(), Qt::ClickFocus);
        EXPECT_EQ(d.edFromDate->date(), QDate(2006, 3, 15));
        EXPECT_EQ(d.edToDate->date(), QDate(2006, 3, 19));
        ASSERT_TRUE(d.butAceptar->isEnabled());
        d.edFromDate->setDate(QDate(2006, 3, 8));
        d.edToDate->setDate(QDate(2006, 3, 8));
        d.butAceptar->click();
    });
    TPlanifyRest record;
    int32_t employee = Ana->GetRef();
    ASSERT_TRUE(TEmployeeBaja::Execute(nullptr, record, employee));
    EXPECT_EQ(employee, Ana->GetRef());
    EXPECT_EQ(record.GetType(), tpBajaLaboral);
    EXPECT_EQ(record.GetRestType(), rtBaja);
    EXPECT_EQ(record.GetId(), TPlanifyRest::NoCover);
    EXPECT_EQ(record.GetInitWorkRest(), Day(2006, 3, 8));
    EXPECT_EQ(record.GetEndWork(), Day(2006, 3, 8));
    EXPECT_EQ(record.GetDuration().Value(), 0);
    EXPECT_EQ(record.GetDescription(), "IT - Incapacidad temporal");
    EXPECT_TRUE(record.GetFixedSchedule());
}

TEST_F(MovementDialogsTest, AFailedCheckKeepsTheDialogOpenWithItsValues) {
    runner.Form([&](TForm& form) {
        auto& d = static_cast<TEmployeeBaja&>(form);
        // Opened with no employee, whatever the caller passed; the cover box is enabled.
        EXPECT_EQ(Text(d.edEmployeeCode), "");
        EXPECT_FALSE(d.butAceptar->isEnabled());
        EXPECT_TRUE(d.edEmployeeCode2->isEnabled());
        Type(d.edEmployeeCode, "E1");
        Type(d.edEmployeeCode2, "E1");
        EXPECT_EQ(Text(d.edEmployeeName2), "Ana");
        ASSERT_TRUE(d.butAceptar->isEnabled());
        d.butAceptar->click();
        EXPECT_EQ(d.ModalResult(), mrNone);
        EXPECT_EQ(Text(d.edEmployeeCode2), "E1");
        // A code that matches nobody stays typed and changes nothing.
        Type(d.edEmployeeCode2, "NADIE");
        EXPECT_EQ(Text(d.edEmployeeCode2), "NADIE");
        EXPECT_EQ(d.Form().Second, Ana->GetRef());
        Type(d.edEmployeeCode2, "E2");
        d.butAceptar->click();
    });
    runner.Box(IDOK);
    TPlanifyRest record;
    int32_t employee = Luis->GetRef(), covering = 0;
    ASSERT_TRUE(TEmployeeBaja::ExecuteCovered(nullptr, record, employee, covering));
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Text, "El empleado que realizará la cobertura debe ser diferente");
    EXPECT_EQ(employee, Ana->GetRef());
    EXPECT_EQ(covering, Luis->GetRef());
    EXPECT_EQ(record.GetType(), tpCobertura);
    EXPECT_EQ(record.GetId(), Luis->GetRef());
}

// Types a day into a date field over its whole text and leaves it with Tab.
void TypeDay(QDateEdit* field, const char* day) {
    field->selectAll();
    QTest::keyClicks(field, day);
    QTest::keyClick(field, Qt::Key_Tab);
}

// A day typed alone is a day of the month the field shows. "Desde fecha" typed after the end the
// dialog proposed takes the end along to the Sunday of its week; once the user gave "Hasta fecha",
// a start after it is refused, naming it. Days the wrong way round all the same (set, not typed)
// are told as soon as they are so, and OK refuses them in the same words.
TEST_F(MovementDialogsTest, DaysTypedAloneAndDaysTheWrongWayRound) {
    const std::string wrong =
        "Las fechas de aplicación de la baja son incorrectas: «Hasta fecha» debe ser igual o "
        "posterior a «Desde fecha».";
    runner.Form([&](TForm& form) {
        auto& d = static_cast<TEmployeeBaja&>(form);
        EXPECT_EQ(d.lbDatesWrong->text().toStdString(), "");
        TypeDay(d.edFromDate, "23");
        EXPECT_EQ(d.edFromDate->date(), QDate(2006, 3, 23)) << "the proposed end, 19/03, is no limit";
        EXPECT_EQ(d.edToDate->date(), QDate(2006, 3, 26)) << "the Sunday of the start's week";
        TypeDay(d.edToDate, "25");
        TypeDay(d.edFromDate, "27");
        EXPECT_EQ(d.edFromDate->date(), QDate(2006, 3, 23)) << "after the end typed, 25/03";
        EXPECT_EQ(d.edToDate->date(), QDate(2006, 3, 25));
        d.edToDate->setDate(QDate(2006, 3, 21));
        EXPECT_EQ(d.lbDatesWrong->text().toStdString(), wrong);
        EXPECT_EQ(d.edToDate->toolTip().toStdString(), wrong);
        d.butAceptar->click();
        EXPECT_EQ(d.ModalResult(), mrNone);
        TypeDay(d.edToDate, "23");
        EXPECT_EQ(d.lbDatesWrong->text().toStdString(), "");
        d.butAceptar->click();
    });
    runner.Box(IDOK);
    runner.Box(IDOK);
    TPlanifyRest record;
    int32_t employee = Ana->GetRef();
    ASSERT_TRUE(TEmployeeBaja::Execute(nullptr, record, employee));
    ASSERT_EQ(runner.Boxes().size(), 2u);
    EXPECT_EQ(runner.Boxes()[0].Text,
              "La fecha 27/03/2006 no se admite en «Desde fecha»: debe estar entre el 01/01/2006 "
              "(«Validez contrato») y el 25/03/2006 («Hasta fecha»).");
    EXPECT_EQ(runner.Boxes()[1].Text, wrong);
    EXPECT_EQ(record.GetInitWorkRest(), Day(2006, 3, 23));
    EXPECT_EQ(record.GetEndWork(), Day(2006, 3, 23));
}

// Next year's movement from the plan's entry point, its days typed in the order a planner types
// them: the dialog proposes the plan's first days (01-07/01/2007); "Desde fecha" 15/03 first takes
// the proposed end along, within the contract, and the end typed next is stored.
TEST_F(MovementDialogsTest, NextYearsDaysTypedStartFirstThroughThePlansEntryPoint) {
    InstallPlannWindows();
    TPlannMgrC plans;
    TPlannMgrC* const oldPlans = PlannMgrC;
    PlannMgrC = &plans;
    ViewWindow(Day(2007, 1, 1), Day(2007, 12, 31));
    Ana->SetEndWork(Day(2007, 3, 17).AsDateTime());
    runner.Form([&](TForm& form) {
        auto& d = static_cast<TEmployeeBaja&>(form);
        EXPECT_EQ(d.edFromDate->date(), QDate(2007, 1, 1));
        EXPECT_EQ(d.edToDate->date(), QDate(2007, 1, 7));
        TypeDay(d.edFromDate, "15/03/2007");
        EXPECT_EQ(d.edFromDate->date(), QDate(2007, 3, 15));
        EXPECT_EQ(d.edToDate->date(), QDate(2007, 3, 17)) << "the Sunday, 18/03, is after the contract";
        EXPECT_EQ(d.lbDatesWrong->text().toStdString(), "");
        TypeDay(d.edToDate, "16");
        d.butAceptar->click();
    });
    std::string error;
    const int32_t id = Ana->GetRef();
    const bool stored = PlannMgrC->ExecuteMovement(tpBajaLaboral, id, 0, error);
    PlannMgrC = oldPlans;
    EXPECT_TRUE(runner.Boxes().empty()) << runner.Boxes()[0].Text;
    ASSERT_TRUE(stored) << error;
    // The employee as the client holds her after the movement.
    auto* ana = dynamic_cast<TWorker*>(WorkerMgrC->GetObjectA(id, true));
    ASSERT_NE(ana, nullptr);
    TPlanifyRest* leave = nullptr;
    for (TBasicPoint* point : ana->GetCyclePoints())
        if (auto* rest = TPlanifyRest::Cast(point); rest && rest->GetRestType() == rtBaja) leave = rest;
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(leave->GetInitWorkRest(), Day(2007, 3, 15));
    EXPECT_EQ(leave->GetEndWork(), Day(2007, 3, 16));
}

TEST_F(MovementDialogsTest, CancelAndTheOtherDialogs) {
    // Cancel leaves the record and the employee as they were.
    runner.Form([](TForm& form) { static_cast<TScheduleReduction&>(form).butCancelar->click(); });
    TPlanifyRest record;
    record.SetDescription("intacto");
    int32_t employee = Ana->GetRef();
    EXPECT_FALSE(TScheduleReduction::Execute(nullptr, employee, record));
    EXPECT_EQ(record.GetDescription(), "intacto");
    EXPECT_EQ(employee, Ana->GetRef());

    // A percentage of 100 leaves OK off once shown, but OK accepts it.
    runner.Form([](TForm& form) {
        auto& d = static_cast<TScheduleReduction&>(form);
        EXPECT_EQ(Text(d.edPercent), "75");
        d.edPercent->setText("100");
        Type(d.edIncidence, "IT");
        EXPECT_FALSE(d.butAceptar->isEnabled());
        d.edPercent->setText("75");
        Type(d.edIncidence, "IT");
        ASSERT_TRUE(d.butAceptar->isEnabled());
        d.edPercent->setText("100"); // the box has no handler: OK stays on
        d.butAceptar->click();
    });
    ASSERT_TRUE(TScheduleReduction::Execute(nullptr, employee, record));
    EXPECT_EQ(record.GetDaysWork(), 100);
    EXPECT_EQ(record.GetRestType(), rtReduccion);

    // Opened from the plan editor (employee 0): empty boxes, OK off until an employee is typed.
    TActivity* post = NewPost("P1");
    runner.Form([&](TForm& form) {
        auto& d = static_cast<TEmployeeChangePost&>(form);
        EXPECT_EQ(Text(d.edEmployeeCode), "");
        EXPECT_TRUE(d.edPostCode->isEnabled());
        Type(d.edPostCode, "P1");
        EXPECT_FALSE(d.butAceptar->isEnabled());
        Type(d.edEmployeeCode, "E2");
        EXPECT_TRUE(d.butAceptar->isEnabled());
        d.edToDate->setDate(QDate(2006, 3, 1));
        d.butAceptar->click();
        d.edToDate->setDate(QDate(2006, 3, 31));
        d.butAceptar->click();
    });
    runner.Box(IDOK);
    employee = 0;
    ASSERT_TRUE(TEmployeeChangePost::Execute(nullptr, employee, record));
    EXPECT_EQ(runner.Boxes().back().Text,
              "Las fechas de aplicación del cambio son incorrectas: «Hasta fecha» debe "
              "ser igual o posterior a «Desde fecha».");
    EXPECT_EQ(employee, Luis->GetRef());
    EXPECT_EQ(record.GetActivity(), post->GetRef());
    EXPECT_EQ(record.GetRestType(), rtCambioPlaza);
}

// The employees' client manager over a database that stops answering on demand.
class TFailingWorkers : public TWorkerMgrC {
public:
    TBasicObject* GetObjectA(int32_t id, bool load) override {
        if (Fail) throw Exception("La base de datos no responde");
        return TWorkerMgrC::GetObjectA(id, load);
    }
    bool Fail = false;
};

std::vector<std::string> shown;
void RecordShown(void*) {
    shown.push_back(MessagesMgr->PopMessages());
}

TEST_F(MovementDialogsTest, AFailureOnAcceptIsToldAndTheDialogKeepsWhatWasTyped) {
    InstallPlannWindows();
    WorkerC.reset();
    auto failing = std::make_unique<TFailingWorkers>();
    TFailingWorkers& workers = *failing;
    WorkerMgrC = failing.get();
    WorkerC = std::move(failing);
    shown.clear();
    const TMessagesMgr::TGetMessagesEvent oldShow = TMessagesMgr::OnGetMessages;
    TMessagesMgr::OnGetMessages = &RecordShown;

    runner.Form([&](TForm& form) {
        auto& d = static_cast<TEmployeeBaja&>(form);
        ASSERT_TRUE(d.butAceptar->isEnabled());
        d.edFromDate->setDate(QDate(2006, 3, 8));
        d.edToDate->setDate(QDate(2006, 3, 10));
        workers.Fail = true;
        d.butAceptar->click();
        EXPECT_EQ(d.ModalResult(), mrNone);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], "EXP - Excepción al tramitar el movimiento\r\nLa base de datos no responde");
        EXPECT_EQ(Text(d.edEmployeeCode), "E1");
        EXPECT_EQ(d.edToDate->date(), QDate(2006, 3, 10));
        // Answering again, the movement goes through.
        workers.Fail = false;
        d.butAceptar->click();
    });
    TPlanifyRest record;
    int32_t employee = Ana->GetRef();
    const bool accepted = WindowServices.MovementDialog(nullptr, tpBajaLaboral, employee, record);
    TMessagesMgr::OnGetMessages = oldShow;
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(runner.Boxes().empty());
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(record.GetInitWorkRest(), Day(2006, 3, 8));
    EXPECT_EQ(record.GetEndWork(), Day(2006, 3, 10));
    EXPECT_EQ(record.GetRestType(), rtBaja);
}

// A code typed into a code box of a movement or of an incidence, as the plan's entry points open
// them, and left by Tab, by a click on another field or by pressing "Aceptar": a code that no object
// has is told, naming the box, the box keeping it and the keyboard, and "Aceptar" refuses it the
// same way without closing; the object the box held before is never stored in its place. The code
// of an object typed over it then is the one stored. Left for "Cancelar" or Escape, nothing is told.
TEST_F(MovementDialogsTest, AnUnknownCodeTypedIsRefusedNamingItsBoxAndTheCodeShownIsTheOneStored) {
    InstallPlannWindows();
    InstallCalendarViews();
    TPlannMgrC plans;
    TPlannMgrC* const oldPlans = PlannMgrC;
    PlannMgrC = &plans;
    TWorker* pedro = NamedWorker("E3", "Pedro");
    const int32_t vac = NewIncidenceType("VAC", "Vacaciones");
    NewPost("P1");
    const int32_t p2 = NewPost("P2")->GetRef();
    const int32_t ana = Ana->GetRef(), luis = Luis->GetRef();

    // The employee's movement of the kind from the day, as the client holds it once stored.
    const auto movement = [](int32_t who, TRestrictionType kind, const TFecha& from) -> const TPlanifyRest* {
        auto* worker = dynamic_cast<TWorker*>(WorkerMgrC->GetObjectA(who, true));
        if (!worker) return nullptr;
        for (TBasicPoint* point : worker->GetCyclePoints())
            if (auto* rest = TPlanifyRest::Cast(point);
                rest && rest->GetRestType() == kind && rest->GetInitWorkRest() == from)
                return rest;
        return nullptr;
    };
    // The incidence types of the employee's incidences, in order.
    const auto incidences = [](int32_t who) {
        std::vector<int32_t> types;
        if (auto* worker = dynamic_cast<TWorker*>(WorkerMgrC->GetObjectA(who, true)))
            for (TBasicPoint* point : worker->GetIncidencesMgr()->GetPoints())
                if (auto* incidence = dynamic_cast<TCyclePoint*>(point)) types.push_back(incidence->GetIncidence());
        return types;
    };
    enum TLeave { lvTab, lvClick, lvAceptar };
    struct TCase {
        const char* Name;
        TTimePointType Type; // tpIncidencia: the incidence dialog
        // Boxes given first, in order: the box tried among them holds another object then.
        std::vector<std::pair<const char*, const char*>> First;
        const char* Box;
        const char* Unknown;
        const char* Valid;
        TLeave Leave;
        const char* Clicked; // the field a click leaves the box for
        std::string Told;
        // Whether what was stored (a movement from the day) holds the valid code's object.
        std::function<bool(const TFecha& from)> Stored;
    };
    const std::vector<TCase> cases = {
        {"baja, «Motivo» dejado con Tab", tpBajaLaboral, {}, "edIncidence", "ZZ", "VAC", lvTab, "",
         "«Motivo» no es un código de la lista de Incidencias: ZZ",
         [&](const TFecha& from) {
             const TPlanifyRest* leave = movement(ana, rtBaja, from);
             return leave && leave->GetDailySchedule() == vac;
         }},
        {"vacaciones, «Motivo» y Aceptar", tpVacaciones, {}, "edIncidence", "ZZ", "VAC", lvAceptar, "",
         "«Motivo» no es un código de la lista de Incidencias: ZZ",
         [&](const TFecha& from) {
             const TPlanifyRest* holidays = movement(ana, rtVacaciones, from);
             return holidays && holidays->GetDailySchedule() == vac;
         }},
        {"cobertura, «Empleado cobertura» dejado con un clic", tpCobertura,
         {{"edEmployeeCode", "E1"}, {"edEmployeeCode2", "E2"}}, "edEmployeeCode2", "NADIE", "E3", lvClick,
         "edIncidence", "«Empleado cobertura» no es un código de la lista de Empleados: NADIE",
         [&](const TFecha& from) {
             const TPlanifyRest* leave = movement(ana, rtBaja, from);
             return leave && leave->GetId() == pedro->GetRef();
         }},
        {"cambio de plaza, «Nueva plaza» y Aceptar", tpCambioPlaza, {{"edPostCode", "P1"}}, "edPostCode", "P9", "P2",
         lvAceptar, "", "«Nueva plaza» no es un código de la lista de Plazas: P9",
         [&](const TFecha& from) {
             const TPlanifyRest* change = movement(ana, rtCambioPlaza, from);
             return change && change->GetActivity() == p2;
         }},
        {"reducción, «Empleado» dejado con un clic", tpReduccionJornada, {}, "edEmployeeCode", "NADIE", "E2",
         lvClick, "edFromDate", "«Empleado» no es un código de la lista de Empleados: NADIE",
         [&](const TFecha& from) { return movement(luis, rtReduccion, from) && !movement(ana, rtReduccion, from); }},
        {"incidencia, dejada con Tab", tpIncidencia, {{"edIncidence", "IT"}}, "edIncidence", "ZZ", "vac", lvTab, "",
         "«Incidencia» no es un código de la lista de Incidencias: ZZ",
         [&](const TFecha&) { return incidences(ana) == std::vector<int32_t>{vac}; }},
        {"incidencia, dejada con un clic", tpIncidencia, {{"edIncidence", "IT"}}, "edIncidence", "ZZ", "VAC", lvClick, "edDuration",
         "«Incidencia» no es un código de la lista de Incidencias: ZZ",
         [&](const TFecha&) { return incidences(ana) == std::vector<int32_t>{vac, vac}; }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.Name);
        // Each movement on a week of its own.
        const QDate from = QDate(2006, 4, 3).addDays(7 * int(i));
        runner.Reset();
        runner.Form([&](TForm& form) {
            QApplication::setActiveWindow(&form);
            if (auto* start = form.findChild<QDateEdit*>("edFromDate")) {
                start->setDate(from);
                form.findChild<QDateEdit*>("edToDate")->setDate(from.addDays(2));
            }
            TypeCodes(form, c.First);
            auto* box = form.findChild<QLineEdit*>(c.Box);
            auto* aceptar = form.findChild<QPushButton*>("butAceptar");
            if (!aceptar) aceptar = form.findChild<QPushButton*>("Aceptar");
            ASSERT_NE(box, nullptr);
            ASSERT_NE(aceptar, nullptr);
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, c.Unknown);
            if (c.Leave == lvTab) QTest::keyClick(box, Qt::Key_Tab);
            if (c.Leave == lvClick) {
                auto* other = form.findChild<QWidget*>(c.Clicked);
                ASSERT_NE(other, nullptr) << c.Clicked;
                QTest::mouseClick(other, Qt::LeftButton);
            }
            QApplication::processEvents();
            const size_t told = c.Leave == lvAceptar ? 0 : 1;
            ASSERT_EQ(runner.Boxes().size(), told);
            // "Aceptar" takes the box first: refused, told once, and the dialog stays.
            QTest::mouseClick(aceptar, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_EQ(form.ModalResult(), mrNone);
            ASSERT_EQ(runner.Boxes().size(), told + 1);
            for (const TBoxRequest& request : runner.Boxes()) EXPECT_EQ(request.Text, c.Told);
            EXPECT_EQ(box->text().toStdString(), c.Unknown);
            EXPECT_EQ(QApplication::focusWidget(), box) << "the keyboard stays in the box";
            EXPECT_EQ(box->selectedText(), box->text());
            // Typed over, the code of an object is taken and stored.
            QTest::keyClicks(box, c.Valid);
            QTest::mouseClick(aceptar, Qt::LeftButton);
            EXPECT_NE(form.ModalResult(), mrNone);
        });
        runner.Box(IDOK);
        if (c.Leave != lvAceptar) runner.Box(IDOK);
        std::string error;
        const bool stored = c.Type == tpIncidencia ? PlannMgrC->ExecuteIncidence(TFecha(FromQDate(from)), ana, 0, error)
                                                   : PlannMgrC->ExecuteMovement(c.Type, ana, 0, error);
        EXPECT_TRUE(stored) << error;
        EXPECT_EQ(runner.Pending(), 0u);
        EXPECT_TRUE(c.Stored(TFecha(FromQDate(from))));
    }

    // An unknown code typed and left for "Cancelar" or Escape: nothing told, nothing stored.
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancelar");
        runner.Reset();
        runner.Form([escape](TForm& form) {
            auto& d = static_cast<TEmployeeBaja&>(form);
            QApplication::setActiveWindow(&form);
            d.edIncidence->setFocus();
            d.edIncidence->selectAll();
            QTest::keyClicks(d.edIncidence, "ZZ");
            if (escape)
                QTest::keyClick(d.edIncidence, Qt::Key_Escape);
            else
                QTest::mouseClick(d.butCancelar, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_EQ(form.ModalResult(), mrCancel);
        });
        std::string error;
        EXPECT_FALSE(PlannMgrC->ExecuteMovement(tpBajaLaboral, luis, 0, error));
        QApplication::processEvents();
        EXPECT_TRUE(runner.Boxes().empty());
    }
    PlannMgrC = oldPlans;
}

// A code refused in a box of a movement, of the incidence or of the delay dialog, as the program
// opens them, leaves nothing beside it: the name (an employee's profession and contract too) of
// the object the box held goes while the box shows the code, and comes back with that object's
// code typed again. One click on "aceptar" tells the refusal once, with the click's release
// coming while the box is up, as a real box's own event loop hands it to the dialog; left by Tab
// first, the Tab tells it once and the click once more.
TEST_F(MovementDialogsTest, ARefusedCodeHasNothingBesideItAndEachActionTellsItOnce) {
    InstallPlannWindows();
    InstallCalendarViews();
    TPlannMgrC plans;
    TPlannMgrC* const oldPlans = PlannMgrC;
    PlannMgrC = &plans;
    const int32_t ana = Ana->GetRef();
    TPlanifyRest record;
    int32_t employee = ana;
    std::string error;
    struct TCase {
        const char* Name;
        std::function<void()> Run; // opens the dialog as the program does
        std::vector<std::pair<const char*, const char*>> First; // codes typed first, left by Tab
        const char* Box;
        std::vector<const char*> Beside; // the first one names the object held
        bool TabFirst;
        std::string Told;
    };
    const auto movement = [&](TTimePointType type) {
        return [&, type] { WindowServices.MovementDialog(nullptr, type, employee = ana, record); };
    };
    const std::string reason = "«Motivo» no es un código de la lista de Incidencias: ZZ";
    const std::string someone = "«Empleado» no es un código de la lista de Empleados: ZZ";
    const std::vector<TCase> cases = {
        {"baja, «Motivo» dejado con Tab", movement(tpBajaLaboral), {}, "edIncidence", {"edInicidenceDesc"}, true,
         reason},
        {"baja, «Motivo» y aceptar", movement(tpBajaLaboral), {}, "edIncidence", {"edInicidenceDesc"}, false, reason},
        {"vacaciones, «Empleado» y aceptar", movement(tpVacaciones), {}, "edEmployeeCode",
         {"edEmployeeName", "edProfesion", "edRangoFechas"}, false, someone},
        {"cobertura, «Empleado cobertura» dejado con Tab", movement(tpCobertura),
         {{"edEmployeeCode", "E1"}, {"edEmployeeCode2", "E2"}}, "edEmployeeCode2", {"edEmployeeName2"}, true,
         "«Empleado cobertura» no es un código de la lista de Empleados: ZZ"},
        {"reducción, «Motivo» y aceptar", movement(tpReduccionJornada), {}, "edIncidence", {"edInicidenceDesc"},
         false, reason},
        {"incidencia, dejada con Tab",
         [&] { PlannMgrC->ExecuteIncidence(Day(2006, 3, 8), ana, 0, error); }, {{"edIncidence", "IT"}}, "edIncidence",
         {"lbIncidenceDesc"}, true, "«Incidencia» no es un código de la lista de Incidencias: ZZ"},
        {"retraso, «Empleado» y aceptar", [&] { TWorkersBrowser::evAddRetraso(Ana, nullptr); }, {},
         "edEmployeeCode", {"edEmployeeName", "edProfesion", "edRangoFechas"}, false, someone},
    };
    // The texts of the boxes beside.
    const auto texts = [](const TForm& form, const std::vector<const char*>& names) {
        std::vector<std::string> shown;
        for (const char* name : names) {
            const auto* beside = form.findChild<QWidget*>(name);
            shown.push_back(beside ? GetControlText(beside) : std::string("falta ") + name);
        }
        return shown;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        runner.Reset();
        QPointer<QPushButton> aceptar;
        runner.Form([&](TForm& form) {
            QApplication::setActiveWindow(&form);
            TypeCodes(form, c.First);
            auto* box = form.findChild<QLineEdit*>(c.Box);
            aceptar = form.findChild<QPushButton*>("butAceptar");
            if (!aceptar) aceptar = form.findChild<QPushButton*>("Aceptar");
            ASSERT_NE(box, nullptr);
            ASSERT_NE(aceptar, nullptr);
            const std::string held = box->text().toStdString();
            const std::vector<std::string> before = texts(form, c.Beside);
            ASSERT_FALSE(held.empty());
            ASSERT_FALSE(before.front().empty()) << "the name of the object held";
            const std::vector<std::string> none(c.Beside.size());

            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, "ZZ");
            if (c.TabFirst) {
                QTest::keyClick(box, Qt::Key_Tab);
                QApplication::processEvents();
                EXPECT_EQ(runner.Boxes().size(), 1u);
                EXPECT_EQ(texts(form, c.Beside), none);
            }
            // One click: pressed here, released under the box it brings.
            QTest::mousePress(aceptar, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_EQ(form.ModalResult(), mrNone);
            EXPECT_EQ(runner.Boxes().size(), c.TabFirst ? 2u : 1u) << "told once for the click";
            for (const TBoxRequest& told : runner.Boxes()) EXPECT_EQ(told.Text, c.Told);
            EXPECT_EQ(box->text().toStdString(), "ZZ");
            EXPECT_EQ(texts(form, c.Beside), none) << "nothing beside ZZ";

            // The code of the object held typed again: its texts are back beside it.
            box->selectAll();
            QTest::keyClicks(box, QString::fromStdString(held));
            QTest::keyClick(box, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(texts(form, c.Beside), before);
            auto* cancelar = form.findChild<QPushButton*>("butCancelar");
            if (!cancelar) cancelar = form.findChild<QPushButton*>("Cancelar");
            ASSERT_NE(cancelar, nullptr);
            QTest::mouseClick(cancelar, Qt::LeftButton);
        });
        if (c.TabFirst) runner.Box(IDOK);
        runner.Box(IDOK, [&] {
            // The box's own loop runs: the dialog's timers, then the click's release.
            QApplication::processEvents();
            if (aceptar) QTest::mouseRelease(aceptar, Qt::LeftButton);
            QApplication::processEvents();
        });
        c.Run();
        QApplication::processEvents();
        EXPECT_EQ(runner.Pending(), 0u);
        EXPECT_TRUE(runner.Failures().empty()) << runner.Failures().front();
    }
    PlannMgrC = oldPlans;
}

TEST_F(MovementDialogsTest, WindowServicesOpenTheDialogOfEachMovementType) {
    InstallPlannWindows();
    const std::vector<std::pair<TTimePointType, std::string>> cases = {
        {tpBajaLaboral, "TEmployeeBaja"},
        {tpCobertura, "TEmployeeBaja"},
        {tpVacaciones, "TEmployeeBaja"},
        {tpCambioPlaza, "TEmployeeChangePost"},
        {tpReduccionJornada, "TScheduleReduction"},
        {tpAumentoJornada, "TEmployeeAddSchedule"},
    };
    for (const auto& [type, name] : cases) {
        for (bool proposed : {false, true}) {
            SCOPED_TRACE(name + (proposed ? " con días propuestos" : ""));
            bool covered = false;
            QDate from, to;
            runner.Form([&](TForm& form) {
                if (auto* leave = dynamic_cast<TEmployeeBaja*>(&form))
                    covered = leave->edEmployeeCode2->isEnabled();
                from = form.findChild<QDateEdit*>("edFromDate")->date();
                to = form.findChild<QDateEdit*>("edToDate")->date();
            });
            // A record with an end proposes its days (next year's first week); a fresh one
            // leaves today's week.
            TPlanifyRest record;
            if (proposed) {
                record.SetInitWorkRest(Day(2007, 1, 1));
                record.SetEndWork(Day(2007, 1, 7));
            }
            int32_t employee = Ana->GetRef();
            EXPECT_FALSE(WindowServices.MovementDialog(nullptr, type, employee, record));
            EXPECT_EQ(runner.Forms().back(), name);
            EXPECT_EQ(covered, type == tpCobertura);
            EXPECT_EQ(from, proposed ? QDate(2007, 1, 1) : QDate(2006, 3, 15));
            EXPECT_EQ(to, proposed ? QDate(2007, 1, 7) : QDate(2006, 3, 19));
        }
    }
    TPlanifyRest record;
    int32_t employee = 0;
    const size_t forms = runner.Forms().size();
    EXPECT_FALSE(WindowServices.MovementDialog(nullptr, tpTarea, employee, record));
    EXPECT_EQ(runner.Forms().size(), forms);
}

} // namespace
