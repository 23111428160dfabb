// Days no calendar of the program shows, chosen with the date-and-time picker of the two dialogs
// that take one, through the program as its entry wires it: the start of a delay in "Tramitar
// retraso de jornada" (outside the employee's contract) and a listed day of a post's "Añadir
// tareas" (before 01/01/1900). Each dialog refuses the day at once, naming its field and the days
// it takes, keeps what it held and stays open; nothing of that day is stored. Today is 16/03/2026.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QCalendarWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest/QTest>

#include "Activity.h"
#include "Activitymgrc.h"
#include "Controlmgrsc.h"
#include "Dockablescontrol.h"
#include "Fbasicobjectedit.h"
#include "Fcalendar.h"
#include "Frmseldatetime.h"
#include "Frmselfestives.h"
#include "Programtest.h"
#include "Propauxmgrc.h"
#include "Retrasos.h"
#include "Seqschedulemgrc.h"
#include "Simpleobjectsmgrc.h"
#include "Taddretraso.h"
#include "Tworkersbrowser.h"
#include "Worker.h"
#include "Workermgrc.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_earlydates {

namespace {

TFecha At(int y, int m, int d, int h = 0, int n = 0) {
    return TFecha(EncodeDateTime(y, m, d, h, n, 0, 0));
}

class EarlyDatesTest : public InstalledProgramTest {
protected:
    void SetUp() override {
        InstalledProgramTest::SetUp();
        SetClock([] { return EncodeDateTime(2026, 3, 16, 9, 0, 0, 0); });
        OpenConnected();
        MessagesMgr->PopMessages();
    }
    void TearDown() override {
        EXPECT_EQ(runner.Pending(), 0u) << "pasos del guion sin usar";
        SetClock(nullptr);
        InstalledProgramTest::TearDown();
    }

    // A stored employee of the first professional category with a contract all through `year`
    // on the first weekly schedule; his id.
    static int32_t NewEmployee(const std::string& code, int year) {
        TBasicObjectList sequences, professions;
        SeqScheduleMgrC->GetObjectList(sequences, bsGenerico, 0, false);
        SimpleObjectsMgrC->GetObjectList(professions, bsProfesiones, 0, false);
        EXPECT_FALSE(sequences.empty());
        if (sequences.empty()) return 0;
        auto* worker = static_cast<TWorker*>(WorkerMgrC->GetNewObject(bsGenerico, true));
        worker->SetCode(code);
        worker->SetFullName("Empleado " + code);
        if (!professions.empty()) worker->SetProfessions(TSmartRef(professions.front()->GetRef()));
        TPlanifyRest contract;
        contract.SetInitWorkRest(At(year, 1, 1));
        contract.SetEndWork(At(year, 12, 31));
        contract.SetSchedule(sequences.front()->GetRef());
        worker->AddCycle(&contract, nullptr, false);
        worker->SetInitWork(EncodeDate(year, 1, 1));
        worker->SetEndWork(EncodeDate(year, 12, 31));
        const bool saved = WorkerMgrC->SaveObject(worker);
        EXPECT_TRUE(saved) << MessagesMgr->PopMessages();
        const int32_t id = saved ? worker->GetRef() : 0;
        delete worker;
        return id;
    }
    // A stored post of the first professional category whose tasks run all through 2026, with
    // none yet; its id.
    static int32_t NewPost(const std::string& code) {
        auto* post = static_cast<TActivity*>(ActivityMgrC->GetNewObject(bsGenerico, true));
        post->SetCode(code);
        TBasicObjectList professions;
        SimpleObjectsMgrC->GetObjectList(professions, bsProfesiones, 0, false);
        if (!professions.empty()) post->SetProfessions(TSmartRef(professions.front()->GetRef()));
        post->SetInitTasks(EncodeDate(2026, 1, 1));
        post->SetEndTasks(EncodeDate(2026, 12, 31));
        const bool saved = ActivityMgrC->SaveObject(post);
        EXPECT_TRUE(saved) << MessagesMgr->PopMessages();
        const int32_t id = saved ? post->GetRef() : 0;
        delete post;
        return id;
    }
    TWorkersBrowser* OpenWorkersBrowser() {
        Act("Act_Workers")->Execute();
        for (const auto& entry : dynamic_cast<TDockablesControl*>(ControlMgrsC::Dockables())->Entries())
            if (auto* browser = qobject_cast<TWorkersBrowser*>(entry.Form.data())) return browser;
        return nullptr;
    }
    // The next date-and-time picker shown chooses the day and time.
    void ChooseInPicker(QDate day, QTime time) {
        runner.Form([=](TForm& form) {
            auto& picker = dynamic_cast<TSelDateTime&>(form);
            picker.Calendario->setSelectedDate(day);
            ASSERT_EQ(picker.Calendario->selectedDate(), day);
            picker.DateTimePicker->setTime(time);
            picker.Aceptar->click();
        });
    }
    // The delays stored, read back from the database.
    static std::vector<TRetraso> StoredDelays() {
        TRetraso prototype;
        TPropauxMgrC rows(prototype);
        rows.LoadSystem();
        std::vector<TRetraso> delays;
        for (TAutomaticObject* row : rows.GetObjectsAutom())
            if (auto* delay = dynamic_cast<TRetraso*>(row)) delays.push_back(*delay);
        return delays;
    }
    static std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }
    // The employee's code typed into the dialog's box and left.
    static void TypeEmployee(TAddRetraso& dialog, const char* code) {
        dialog.edEmployeeCode->setText(code);
        emit dialog.edEmployeeCode->editingFinished();
    }
};

// A delay of E1, whose contract runs through 2026, chosen on 01/12/1800 08:00: refused naming
// «Hora de inicio» and his contract, the start proposed kept. With E2, whose contract ended in
// 2025, "aceptar" refuses the start held. Cancelled, nothing is stored; accepted for E1 as
// proposed, the delay is.
TEST_F(EarlyDatesTest, TheDelayDialogRefusesAStartOutsideTheEmployeesContract) {
    const int32_t ana = NewEmployee("E1", 2026);
    ASSERT_GT(ana, 0);
    ASSERT_GT(NewEmployee("E2", 2025), 0);
    TWorkersBrowser* browser = OpenWorkersBrowser();
    ASSERT_NE(browser, nullptr);

    std::vector<std::string> toldAtOnce;
    runner.Form([&](TForm& form) {
        auto& dialog = dynamic_cast<TAddRetraso&>(form);
        TypeEmployee(dialog, "E1");
        EXPECT_EQ(Text(dialog.edRangoFechas), "01/01/2026 - 31/12/2026");
        EXPECT_EQ(Text(dialog.edFromDate), "16/03/2026 09:00");
        dialog.butSelFromDate->click();
        toldAtOnce = BoxTexts();
        EXPECT_EQ(Text(dialog.edFromDate), "16/03/2026 09:00") << "the start held";
        EXPECT_TRUE(dialog.butAceptar->isEnabled());
        TypeEmployee(dialog, "E2");
        EXPECT_EQ(Text(dialog.edRangoFechas), "01/01/2025 - 31/12/2025");
        dialog.butAceptar->click();
        EXPECT_EQ(form.ModalResult(), mrNone) << "still open";
        EXPECT_EQ(Text(dialog.edFromDate), "16/03/2026 09:00");
        dialog.butCancelar->click();
    });
    ChooseInPicker(QDate(1800, 12, 1), QTime(8, 0));
    runner.Box(IDOK);
    runner.Box(IDOK);
    browser->MenuItemAddRetraso->Click();
    EXPECT_EQ(toldAtOnce,
              std::vector<std::string>{"La fecha 01/12/1800 no se admite en «Hora de inicio»: debe "
                                       "estar entre el 01/01/2026 y el 31/12/2026 («Validez contrato»)."});
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              toldAtOnce.empty() ? "" : toldAtOnce[0],
                              "La fecha 16/03/2026 no se admite en «Hora de inicio»: debe estar entre el "
                              "01/01/2025 y el 31/12/2025 («Validez contrato»)."}));
    EXPECT_TRUE(StoredDelays().empty());

    runner.Form([](TForm& form) {
        auto& dialog = dynamic_cast<TAddRetraso&>(form);
        TypeEmployee(dialog, "E1");
        dialog.butAceptar->click();
    });
    browser->MenuItemAddRetraso->Click();
    const std::vector<TRetraso> delays = StoredDelays();
    ASSERT_EQ(delays.size(), 1u);
    EXPECT_EQ(delays[0].GetIDWorker(), ana);
    EXPECT_EQ(delays[0].GetStart(), At(2026, 3, 16, 9));
    EXPECT_EQ(runner.Boxes().size(), 2u);
}

// In the editor of a post, "Añadir tareas" on 17/03/2026 lists that day at 08:30; its line
// double-clicked and 03/12/1800 chosen is refused naming «Fechas» and the first day it takes, the
// line keeping its day. Accepted, the post stores its need on 17/03/2026 and none on 1800.
TEST_F(EarlyDatesTest, APostsTaskDialogRefusesADayBeforeTheFirstOne) {
    const int32_t id = NewPost("P1");
    ASSERT_GT(id, 0);
    const TFecha day = At(2026, 3, 17);
    std::vector<std::string> told;
    runner.Form([&](TForm& form) {
        auto& editor = dynamic_cast<TBasicObjectEdit&>(form);
        ASSERT_TRUE(editor.IsEditing());
        auto* view = editor.findChild<TCalendarView*>();
        ASSERT_NE(view, nullptr);
        view->Manager()->ShowMonth(day);
        for (int c = 1; c < CalendarCols; ++c)
            for (int r = 1; r < CalendarRows; ++r)
                if (view->Manager()->Layout().At(c, r) == day) view->Manager()->Click(c, r, true);
        view->m_PopupPopup();
        ASSERT_TRUE(view->PopupItem(1)->Enabled) << "Añadir tareas";
        view->PopupItem(1)->Click();
        ASSERT_TRUE(editor.Act_Grabar->Enabled);
        editor.Act_Grabar->Execute();
        EXPECT_EQ(MessagesMgr->PopMessages(), "");
    });
    runner.Form([&](TForm& form) {
        auto& dialog = dynamic_cast<TSelectFestives&>(form);
        EXPECT_EQ(dialog.Caption(), " Tareas");
        ASSERT_EQ(dialog.Controls.Lines(), std::vector<std::string>{"17/03/2026 08:30:00"});
        QListWidget* lines = dialog.Controls.lbDates;
        // A double click as the mouse gives it: a click, then the second press.
        const QPoint line = lines->visualItemRect(lines->item(0)).center();
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, line);
        QTest::mouseDClick(lines->viewport(), Qt::LeftButton, {}, line);
        told = BoxTexts();
        EXPECT_EQ(dialog.Controls.Lines(), std::vector<std::string>{"17/03/2026 08:30:00"});
        EXPECT_EQ(form.ModalResult(), mrNone) << "still open";
        dialog.Controls.butAceptar->click();
    });
    ChooseInPicker(QDate(1800, 12, 3), QTime(8, 30));
    runner.Box(IDOK);
    ActivityMgrC->EditObject(Form, id, 4);
    EXPECT_EQ(told,
              std::vector<std::string>{
                  "La fecha 03/12/1800 no se admite en «Fechas»: debe ser igual o posterior al 01/01/1900."});

    Reconnect();
    auto* post = dynamic_cast<TActivity*>(ActivityMgrC->GetObjectA(id, true));
    ASSERT_NE(post, nullptr);
    std::vector<TFecha> needs;
    for (const TBasicPoint* need : post->GetCyclePoints())
        needs.push_back(need->GetInicio());
    EXPECT_EQ(needs, std::vector<TFecha>{At(2026, 3, 17, 8, 30)});
}

} // namespace

} // namespace test_earlydates
