// The object editors inside the program: the windows installed as the program installs them, the
// main window connected to a new database, and each editor opened through the client manager of
// its class. An employee's contract entries, the views of the other classes, the schedule grid's
// rows, a new calendar's holidays, and what a read-only editor may change. A refused save or a
// refused last step of the post wizard, an edit that cannot start and what "Controlar" found are
// told in a box over their window, and the log window comes to the front whenever it is shown.
// The keyboard goes where the user works: the windows a list and the help open take it and Escape
// puts them away; a modal window or box that closes gives it back to the window the user worked
// in, whatever window of the program the window manager offers it to (the log, which belongs to
// all of them); and the log beside a modal window is still scrolled there, to its last line.
#include <gtest/gtest.h>

#include <deque>

#include <sqlite3.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QDateEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "Activity.h"
#include "Activitymgr.h"
#include "Allowedclassview.h"
#include "Basicobjectmgrc.h"
#include "Calendar.h"
#include "Calendarmgr.h"
#include "Comctrls.h"
#include "Connectionmgrc.h"
#include "Editschedules.h"
#include "Factivitywizard.h"
#include "Fbasicobjectedit.h"
#include "Fcalendar.h"
#include "Incidence.h"
#include "Incidencemgr.h"
#include "Itemplann.h"
#include "Paramsalgorithm.h"
#include "Planifiedobject.h"
#include "Plann.h"
#include "Plannmgr.h"
#include "Cyclepoint.h"
#include "Mainform.h"
#include "Tmasterbrowser.h"
#include "Tobjectsbrowser.h"
#include "Clientstart.h"
#include "Controlmgrsc.h"
#include <QTest>
#include "Frmhelp.h"
#include "Frmlogs.h"
#include "Frmsearch.h"
#include "Fselectcols.h"
#include "Gridtable.h"
#include "Frmselectobject.h"
#include "Hoursrest.h"
#include "Frmselfestives.h"
#include "Fselincidence.h"
#include "Frmganttviewer.h"
#include "Frmgetinterval.h"
#include "Mainformtest.h"
#include "Sessionuiqt.h"
#include "Tseance.h"
#include "Messagesmgr.h"
#include "Planifyrest.h"
#include "Planifyrestlist.h"
#include "Propertyhooks.h"
#include "Seqschedule.h"
#include "Seqschedulemgr.h"
#include "Simpleobject.h"
#include "Simpleobjectsmgr.h"
#include "Tplanifyrestview.h"
#include "Usermgr.h"
#include "Vardexapp.h"
#include "Windowservices.h"
#include "Worker.h"
#include "Workermgr.h"
#include "Workermgrc.h"

namespace {

class EditorsInProgramTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        InstallProgram();
        Open();
        Connect();
        ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected()) << MessagesMgr->PopMessages();
        Form->hide();
        // The log window outlives a case; each case starts with it empty, as a program's run does.
        if (LogForm) {
            LogForm->Hide();
            LogForm->RichEdit1->clear();
        }
        MessagesMgr->PopMessages();
    }
    void TearDown() override {
        SetDialogRunner(&Runner()); // after a case that ran the real dialogs
        EXPECT_EQ(runner.Pending(), 0u) << "pasos del guion sin usar";
        EXPECT_TRUE(runner.Failures().empty());
        RemoveProgramWiring();
        MainFormTest::TearDown();
    }

    // Activates a window as the window system does when the user clicks it.
    static bool Activate(QWidget* window) {
        QApplication::setActiveWindow(window);
        window->activateWindow();
        return QTest::qWaitForWindowActive(window, 2000);
    }
    // A key as the keyboard gives it: to the window that has it.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        if (!QApplication::focusWidget() && !QApplication::activeWindow()) {
            ADD_FAILURE() << "no window has the keyboard";
            return;
        }
        QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
        QApplication::processEvents();
    }
    // The list a main window command opens, docked in the main window.
    TMasterBrowser* Listed(const char* action, TBasicClass cls) {
        return qobject_cast<TMasterBrowser*>(
            ControlMgrsC::Dockables()->ActiveForm(Form->Action(action), cls, 0));
    }
    // The shown window of the class.
    template <class F> static F* Window() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = dynamic_cast<F*>(w); f && f->isVisible() && !f->IsFreeing()) return f;
        return nullptr;
    }

    // Stored objects, made through the model managers as an earlier session would have left them.
    template <class T>
    static T* Stored(TBasicObjectMgr* mgr, const std::string& code, const std::function<void(T&)>& fill = {}) {
        auto* object = static_cast<T*>(mgr->GetNewObject(bsGenerico, true));
        object->SetCode(code);
        if (fill) fill(*object);
        EXPECT_TRUE(mgr->SaveObject(object)) << code << MessagesMgr->PopMessages();
        mgr->RegisterObject(object);
        return object;
    }
    int32_t Profession() {
        if (!m_Profession)
            m_Profession = Stored<TSimpleObject>(SimpleObjectsMgr, "ENF")->GetRef();
        return m_Profession;
    }
    TWorker* Employee(const std::string& code) {
        return Stored<TWorker>(WorkerMgr, code, [this](TWorker& worker) {
            worker.SetFullName("Ana Pérez");
            worker.SetProfessions(TSmartRef(Profession()));
        });
    }
    TSeqSchedule* Sequence(const std::string& code) {
        return Stored<TSeqSchedule>(SeqScheduleMgr, code, [](TSeqSchedule& sequence) {
            sequence.SetCountDays(7);
            sequence.ResetSchedules();
        });
    }
    TActivity* Post(const std::string& code) {
        return Stored<TActivity>(ActivityMgr, code,
                                 [this](TActivity& post) { post.SetProfessions(TSmartRef(Profession())); });
    }
    // The script of the next editor shown.
    void OnEditor(const std::function<void(TBasicObjectEdit&)>& script) {
        runner.Form([script](TForm& form) {
            auto* editor = dynamic_cast<TBasicObjectEdit*>(&form);
            ASSERT_NE(editor, nullptr) << form.objectName().toStdString();
            script(*editor);
        });
    }
    // Opens the object's editor through its client manager in the mode.
    void Run(TBasicClass cls, int32_t id, short mode) { TBasicObjectMgrC::GetMgrC(cls)->EditObject(Form, id, mode); }
    void Edit(TBasicClass cls, int32_t id, short mode, const std::function<void(TBasicObjectEdit&)>& script) {
        OnEditor(script);
        Run(cls, id, mode);
    }
    // The object picker takes the code.
    void Pick(const std::string& code) {
        runner.Form([code](TForm& form) {
            auto& picker = dynamic_cast<TSelObject&>(form);
            const auto& items = picker.List().Items();
            const auto item = std::find_if(items.begin(), items.end(),
                                           [&](const TPickerItem& i) { return i.Text.rfind(code + " ", 0) == 0 || i.Text == code; });
            ASSERT_NE(item, items.end()) << code;
            picker.LB_Objects->setCurrentIndex(picker.LB_Objects->model()->index(int(item - items.begin()), 0));
            picker.But_Elegir->click();
        });
    }
    static int Column(TPlanifyRestView* view, const std::string& name) {
        for (int c = 1; c < view->Grid->ColCount(); ++c)
            if (auto* p = reinterpret_cast<AutomaticPropertyBase*>(view->Grid->Objects(c, 0)); p && p->m_Name == name)
                return c;
        for (int c = 1; c < view->Grid->ColCount(); ++c)
            if (auto* p = reinterpret_cast<AutomaticPropertyBase*>(view->Grid->Objects(c, 1)); p && p->m_Name == name)
                return c;
        return -1;
    }
    // The captions of the editor's pages.
    static std::vector<std::string> Pages(TBasicObjectEdit& editor) {
        std::vector<std::string> captions;
        if (TPageControl* pages = editor.Properties()->Pages())
            for (int i = 0; i < pages->count(); ++i) captions.push_back(FromQ(pages->tabText(i)));
        return captions;
    }
    // Takes the client layer down and up again: everything shown next is read from the database.
    void Reconnect() {
        MainFormTest::Reconnect();
        MessagesMgr->PopMessages();
    }

    int32_t m_Profession = 0;
};

TEST_F(EditorsInProgramTest, AContractEntryGivenInTheEmployeeEditorIsStoredAndAPlanningRunAssignsHim) {
    constexpr int64_t H = 3600;
    // The contract is for March of next year; the post is active today, so that it can be picked.
    const int year = TFecha(Date()).Year() + 1;
    const TFecha yearStart(EncodeDate(year, 1, 1)), first(EncodeDate(year, 3, 1)), last(EncodeDate(year, 3, 31));
    // A post needing 08-15 every day, a week of 08-15 shifts, and an employee of that year with no
    // contract yet.
    const int32_t post = Stored<TActivity>(ActivityMgr, "P1", [&](TActivity& activity) {
                             activity.SetProfessions(TSmartRef(Profession()));
                             activity.SetInitTasks(TFecha(Date()).IncDay(-30).AsDateTime());
                             activity.SetEndTasks(EncodeDate(year + 1, 1, 1));
                             TCyclePoint need(TFecha(yearStart.Value() + 8 * H), tpTarea, TDuration(7 * H));
                             need.SetPeriodicity(tgDiario);
                             need.SetWithWeekend(true);
                             activity.AddCycle(&need, nullptr, false);
                         })->GetRef();
    const int32_t schedule = Stored<TSeqSchedule>(SeqScheduleMgr, "L-D", [](TSeqSchedule& sequence) {
                                 sequence.SetCountDays(7);
                                 sequence.SetInitDay(0);
                                 sequence.SetInitHour(TDateTime(0.0));
                                 sequence.ResetSchedules();
                                 for (int day = 0; day < 7; ++day)
                                     sequence.AddInterval(day, new TBasicPoint(TFecha(8 * H), TDuration(7 * H)));
                             })->GetRef();
    const int32_t id = Stored<TWorker>(WorkerMgr, "E1", [&](TWorker& worker) {
                           worker.SetFullName("Ana Pérez");
                           worker.SetProfessions(TSmartRef(Profession()));
                           worker.SetInitWork(yearStart.AsDateTime());
                           worker.SetEndWork(EncodeDate(year, 12, 31));
                       })->GetRef();

    OnEditor([&](TBasicObjectEdit& editor) {
        // The restrictions are the list of restriction sets in the bottom panel, not a text page.
        auto* view = editor.bottomPanel->findChild<TPlanifyRestView*>();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(editor.bottomPanel->isVisibleTo(&editor));
        EXPECT_EQ(editor.findChild<QPlainTextEdit*>("RESTRICTIONS"), nullptr);
        const std::vector<std::string> pages = Pages(editor);
        EXPECT_EQ(std::count(pages.begin(), pages.end(), "Restricciones"), 1) << "the hour limits only";
        EXPECT_TRUE(view->mi_Add->Enabled);

        // A contract entry: its dates in the date picker, its post and schedule in the pickers.
        view->mi_Add->Click();
        ASSERT_EQ(view->List().Count(), 1);
        view->Grid->SetRow(1);
        for (const auto& [column, day] : {std::pair{"ENDWORK", QDate(year, 3, 31)}, std::pair{"INITWORKREST", QDate(year, 3, 1)}}) {
            view->Grid->SetCol(Column(view, column));
            ASSERT_TRUE(view->m_SelDate->isVisible()) << column;
            view->m_SelDate->setDate(day);
            view->evOnControlExit(view->m_SelDate);
        }
        for (const char* column : {"ACTIVITY", "SCHEDULE"}) {
            view->Grid->SetCol(Column(view, column));
            ASSERT_TRUE(view->m_Button->isVisible()) << column;
            view->m_Button->click();
        }
        EXPECT_EQ(view->Grid->Cells(Column(view, "RESTTYPE"), 1), "Contrato");
        EXPECT_EQ(view->Grid->Cells(Column(view, "INITWORKREST"), 1), "01/03/" + std::to_string(year));
        EXPECT_EQ(view->Grid->Cells(Column(view, "ENDWORK"), 1), "31/03/" + std::to_string(year));
        EXPECT_EQ(view->Grid->Cells(Column(view, "ACTIVITY"), 1), "P1");
        EXPECT_EQ(view->Grid->Cells(Column(view, "SCHEDULE"), 1), "L-D");
        EXPECT_TRUE(editor.Act_Grabar->Enabled) << "the change marks the editor";
        editor.Act_Grabar->Execute();
        EXPECT_EQ(MessagesMgr->PopMessages(), "");
    });
    Pick("P1");
    Pick("L-D");
    Run(bcEmpleado, id, 4);

    // Read back from the database.
    Reconnect();
    auto* stored = dynamic_cast<TWorker*>(WorkerMgrC->GetObjectA(id, true));
    ASSERT_NE(stored, nullptr);
    TPlanifyRestList sets;
    sets.Bind(stored, TAutomaticObject::GetProperty(bcEmpleado, "RESTRICTIONS"));
    ASSERT_EQ(sets.Count(), 1);
    EXPECT_EQ(sets.Set(0)->GetRestType(), rtContrato);
    EXPECT_EQ(sets.Set(0)->GetActivity(), post);
    EXPECT_EQ(sets.Set(0)->GetSchedule(), schedule);
    EXPECT_EQ(sets.Set(0)->GetInitWorkRest(), first);
    EXPECT_EQ(sets.Set(0)->GetEndWork(), last);
    WorkerMgrC->UnloadObject(id, false);

    // A planning run over the first week of the contract gives the post's tasks to him.
    std::unique_ptr<TPlann> created(PlannMgr->CreatePlann(first));
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->Contain(bcEmpleado, id));
    EXPECT_TRUE(created->Contain(bcPlaza, post));
    created->SetCode("PLAN_MARZO");
    ASSERT_TRUE(PlannMgr->SaveObject(created.get())) << MessagesMgr->PopMessages();
    TPlann* plan = PlannMgr->LoadPlann(created->GetRef());
    ASSERT_NE(plan, nullptr);
    TParamsAlgorithm params;
    params.SetPlann(plan->GetRef());
    params.SetFromDate(first);
    params.SetToDate(first.IncDay(7));
    params.SetIsPlanify(true);
    ASSERT_TRUE(PlannMgr->Planify(plan, &params, nullptr)) << MessagesMgr->PopMessages();
    const auto worker = plan->GetPlanifiedWorkers().find(id);
    ASSERT_NE(worker, plan->GetPlanifiedWorkers().end());
    int assigned = 0;
    for (int i = 0; i < worker->second->Count(); ++i)
        if (const TItemPlann* item = TItemPlann::Cast(worker->second->GetPoint(i));
            item && item->GetType() == tpTarea && item->GetActivity() == post)
            ++assigned;
    EXPECT_EQ(assigned, 7) << "one task a day";

    // Opened again, read-only, the editor shows the entry as stored.
    Edit(bcEmpleado, id, 0, [](TBasicObjectEdit& editor) {
        auto* view = editor.bottomPanel->findChild<TPlanifyRestView*>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->Grid->Cells(Column(view, "ACTIVITY"), 1), "P1");
        EXPECT_EQ(view->Grid->Cells(Column(view, "RESTTYPE"), 1), "Contrato");
        EXPECT_FALSE(view->mi_Add->Enabled);
        editor.Close();
    });
}

// The employee picker, as a reference cell's "···" opens it: each employee by code and name; one
// whose name only repeats his code, by his code alone (no dangling " - ").
TEST_F(EditorsInProgramTest, TheEmployeePickerNamesEachEmployee) {
    Employee("E001");
    Stored<TWorker>(WorkerMgr, "E002", [](TWorker& worker) { worker.SetFullName("E002"); });
    Stored<TSimpleObject>(SimpleObjectsMgr, "TEC", [](TSimpleObject& job) { job.SetDescription("Técnico"); });
    runner.Form([](TForm& form) {
        auto& picker = dynamic_cast<TSelObject&>(form);
        std::vector<std::string> texts;
        for (const TPickerItem& item : picker.List().Items()) texts.push_back(item.Text);
        EXPECT_EQ(texts, (std::vector<std::string>{"E001 - Ana Pérez", "E002"}));
        picker.But_Cerrar->click();
    });
    int32_t chosen = 0;
    EXPECT_EQ(usrChangeRef(nullptr, bcEmpleado, 0, chosen), 0);
    // Another class keeps its code and description.
    runner.Form([](TForm& form) {
        auto& picker = dynamic_cast<TSelObject&>(form);
        std::vector<std::string> texts;
        for (const TPickerItem& item : picker.List().Items()) texts.push_back(item.Text);
        EXPECT_NE(std::find(texts.begin(), texts.end(), "TEC - Técnico"), texts.end());
        picker.But_Cerrar->click();
    });
    EXPECT_EQ(usrChangeRef(nullptr, bcObjetoAuxiliar, 0, chosen), 0);
}

TEST_F(EditorsInProgramTest, EveryPropertyWithAViewOfItsOwnShowsThatView) {
    TBasicObjectList users, calendars;
    UserMgr->GetObjectList(users, bsGenerico, 1, false);
    CalendarMgr->GetObjectList(calendars, bsGenerico, 1, false);
    ASSERT_FALSE(users.empty());
    ASSERT_FALSE(calendars.empty());
    struct TCase {
        TBasicClass Class;
        int32_t Id;
        std::function<bool(TBasicObjectEdit&)> Shows;
    };
    auto inTop = [](auto* type) {
        return [](TBasicObjectEdit& editor) {
            return editor.RightPanel->isVisibleTo(&editor) &&
                   editor.TopPanel->findChild<std::remove_pointer_t<decltype(type)>*>() != nullptr;
        };
    };
    const TCase cases[] = {
        {bcEmpleado, Employee("E1")->GetRef(),
         [](TBasicObjectEdit& editor) {
             return editor.TopPanel->findChild<TCalendarView*>() && editor.bottomPanel->findChild<TPlanifyRestView*>();
         }},
        {bcPlaza, Post("P1")->GetRef(), inTop(static_cast<TCalendarView*>(nullptr))},
        {bcCalendario, calendars.front()->GetRef(), inTop(static_cast<TCalendarView*>(nullptr))},
        {bcHorarios, Sequence("L-V")->GetRef(), inTop(static_cast<TEditSchedules*>(nullptr))},
        {bcUsuario, users.front()->GetRef(),
         [](TBasicObjectEdit& editor) {
             const auto* page = qobject_cast<QWidget*>(editor.Properties()->ControlOf(
                 TAutomaticObject::GetProperty(bcUsuario, "ALLOWEDCLASS")));
             return page && page->findChild<TAllowedClassView*>() != nullptr;
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(GetClassAsString(c.Class));
        for (short mode : {short(0), short(4)}) {
            Edit(c.Class, c.Id, mode, [&](TBasicObjectEdit& editor) {
                EXPECT_TRUE(c.Shows(editor)) << "mode " << mode;
                // No property with a view of its own is laid out as plain text.
                for (AutomaticPropertyBase* property : TAutomaticObject::GetEditProperties(c.Class))
                    if (property->m_ShowControl) {
                        EXPECT_EQ(qobject_cast<QPlainTextEdit*>(editor.Properties()->ControlOf(property)), nullptr)
                            << property->m_Name;
                    }
            });
        }
    }
}

TEST_F(EditorsInProgramTest, TheWeeklyScheduleGridHasReadableHours) {
    const int32_t id = Sequence("L-V")->GetRef();
    for (const auto& [width, height] : {std::pair{1100, 700}, std::pair{700, 420}}) {
        runner.Form([&, width = width, height = height](TForm& form) {
            auto& editor = dynamic_cast<TBasicObjectEdit&>(form);
            editor.resize(width, height);
            QApplication::processEvents();
            auto* schedules = editor.TopPanel->findChild<TEditSchedules*>();
            ASSERT_NE(schedules, nullptr);
            TStringGrid* grid = schedules->Grid;
            ASSERT_EQ(grid->RowCount(), 25);
            EXPECT_EQ(grid->Cells(0, 24), "23:00");
            const int text = grid->Canvas()->TextHeight("00:00");
            for (int row = 0; row < grid->RowCount(); ++row)
                ASSERT_GE(grid->RowHeights(row), text + 4) << "row " << row << " at " << width << "x" << height;
            // The last hour can be reached: shown at once, or by scrolling down.
            // (the grid's rows under its title row are the rows of its view, from 0)
            auto* view = static_cast<QTableView*>(grid);
            view->scrollTo(grid->model()->index(23, 1));
            EXPECT_GE(view->rowViewportPosition(23), 0);
            EXPECT_LE(view->rowViewportPosition(23) + grid->RowHeights(24), grid->ClientHeight()) << width << "x" << height;
            if (height >= 700) {
                EXPECT_EQ(grid->verticalScrollBar()->maximum(), 0) << "the whole day fits";
            }
        });
        TBasicObjectMgrC::GetMgrC(bcHorarios)->EditObject(Form, id, 0);
    }
}

TEST_F(EditorsInProgramTest, APrecisionChosenWhileViewingChangesOnlyTheGrid) {
    TSeqSchedule* stored = Sequence("L-V");
    const int32_t id = stored->GetRef();
    const short before = stored->GetPrecisions();
    Edit(bcHorarios, id, 0, [&](TBasicObjectEdit& editor) {
        auto* schedules = editor.TopPanel->findChild<TEditSchedules*>();
        ASSERT_NE(schedules, nullptr);
        schedules->PopupMenuPopup();
        EXPECT_FALSE(schedules->MI_Insert->Enabled);
        schedules->MI_15Min->Click();
        EXPECT_EQ(schedules->Grid->RowCount(), 97);
        EXPECT_TRUE(schedules->MI_15Min->Checked);
        EXPECT_EQ(schedules->Sequence()->GetPrecisions(), before);
        EXPECT_FALSE(editor.Act_Grabar->Enabled);
    });
    auto* cached = dynamic_cast<TSeqSchedule*>(TBasicObjectMgrC::GetMgrC(bcHorarios)->GetObjectA(id, false));
    if (cached) {
        EXPECT_EQ(cached->GetPrecisions(), before);
    }

    // Editing, the precision is the sequence's and is stored with it.
    Edit(bcHorarios, id, 4, [&](TBasicObjectEdit& editor) {
        auto* schedules = editor.TopPanel->findChild<TEditSchedules*>();
        ASSERT_NE(schedules, nullptr);
        EXPECT_TRUE(schedules->MI_Hour->Checked) << "the grid shows the sequence's own precision again";
        schedules->MI_30Min->Click();
        EXPECT_EQ(schedules->Sequence()->GetPrecisions(), 1);
        EXPECT_TRUE(editor.Act_Grabar->Enabled);
        editor.Act_Grabar->Execute();
        EXPECT_EQ(MessagesMgr->PopMessages(), "");
    });
    Reconnect();
    auto* reread = dynamic_cast<TSeqSchedule*>(TBasicObjectMgrC::GetMgrC(bcHorarios)->GetObjectA(id, true));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->GetPrecisions(), 1);
    TBasicObjectMgrC::GetMgrC(bcHorarios)->UnloadObject(id, false);
}

TEST_F(EditorsInProgramTest, ANewCalendarKeepsItsCreationAndItsBaseCalendarsHolidays) {
    auto* browser = qobject_cast<TObjectsBrowser*>(
        ControlMgrsC::Dockables()->ActiveForm(Form->Action("Act_Calendars"), bcCalendario, 0));
    ASSERT_NE(browser, nullptr);
    const int year = TFecha(Date()).Year();
    const TFecha mayDay(EncodeDate(year, 5, 1)), holiday(EncodeDate(year, 5, 5));
    OnEditor([&](TBasicObjectEdit& editor) {
        auto* calendar = dynamic_cast<TCalendar*>(editor.WorkObject());
        ASSERT_NE(calendar, nullptr);
        ASSERT_TRUE(editor.IsNewObject());
        const TDateTime created = calendar->GetCreated(), init = calendar->GetInit();
        TEditProperties* pages = editor.Properties();
        auto row = [pages](const char* name) { return pages->RowOf(TAutomaticObject::GetProperty(bcCalendario, name)); };
        EXPECT_EQ(calendar->GetTemplateName(), "CAL_FEST_NAC") << "the base calendar of a new one";
        // The code's cell, then the start date's picker opened and left for the calendar.
        QApplication::setActiveWindow(&editor);
        editor.eMainGrid->SetRow(row("CODEX"));
        ASSERT_TRUE(pages->EditBox()->isVisible());
        pages->EditBox()->setText("CAL_NUEVO");
        editor.eMainGrid->SetRow(row("CALINIT"));
        ASSERT_TRUE(pages->Picker()->isVisible());
        auto* view = editor.TopPanel->findChild<TCalendarView*>();
        ASSERT_NE(view, nullptr);
        view->Grid->setFocus();

        // A holiday on the 5th of May, beside the base calendar's 1st of May.
        view->Manager()->ShowMonth(mayDay);
        view->m_PopupPopup();
        ASSERT_TRUE(view->PopupItem(0)->Enabled);
        for (int c = 1; c < CalendarCols; ++c)
            for (int r = 1; r < CalendarRows; ++r)
                if (view->Manager()->Layout().At(c, r) == holiday) view->Manager()->Click(c, r, true);
        view->PopupItem(0)->Click();
        EXPECT_EQ(calendar->GetCyclePoints().size(), 1u);
        EXPECT_EQ(calendar->GetPointsInitDay(holiday).size(), 1u);
        EXPECT_EQ(calendar->GetPointsInitDay(mayDay).size(), 1u) << "the base calendar's holiday stays in view";
        EXPECT_EQ(calendar->GetCreated(), created);
        EXPECT_EQ(calendar->GetInit(), init);
        EXPECT_EQ(editor.eMainGrid->Cells(1, row("CREATED")), calendar->GetSmartString(
                                                                   TAutomaticObject::GetProperty(bcCalendario, "CREATED")));
    });
    runner.Form([](TForm& form) { dynamic_cast<TSelectFestives&>(form).Controls.butAceptar->click(); });
    browser->vAddLine(nullptr);
}

// The cell of a day in a calendar view's month, selected as a Ctrl+click does.
void SelectDay(TCalendarView* view, const TFecha& day) {
    view->Manager()->ShowMonth(day);
    for (int c = 1; c < CalendarCols; ++c)
        for (int r = 1; r < CalendarRows; ++r)
            if (view->Manager()->Layout().At(c, r) == TFecha(day.Date())) view->Manager()->Click(c, r, true);
}

TEST_F(EditorsInProgramTest, IncidencesFromAnEmployeeOpenedInTheGanttGoThroughThePlanManager) {
    const int32_t type = Stored<TIncidence>(IncidenceMgr, "MED")->GetRef();
    const int32_t id = Employee("E1")->GetRef();
    Reconnect();
    const TFecha today(Date());

    // The hours Gantt of the main window; a click on the employee's name opens his editor.
    Form->show();
    runner.Form([](TForm& form) { dynamic_cast<TGetInterval&>(form).Aceptar->click(); });
    Form->Action("Act_PlannHours")->Execute();
    TGanttViewer* gantt = Form->HoursGantt();
    ASSERT_NE(gantt, nullptr);
    QApplication::processEvents();
    gantt->Grid->viewport()->grab();
    TBasicPointMgr* row = gantt->GetGanttMgr()->GetResource(id);
    ASSERT_NE(row, nullptr);
    const QPoint name((row->m_Rect.Left + row->m_Rect.Right) / 2, (row->m_Rect.Top + row->m_Rect.Bottom) / 2);

    OnEditor([&](TBasicObjectEdit& editor) {
        EXPECT_FALSE(editor.IsEditing());
        auto* view = editor.TopPanel->findChild<TCalendarView*>();
        ASSERT_NE(view, nullptr);
        view->m_PopupPopup();
        for (int tag : {2, 4}) {
            EXPECT_TRUE(view->PopupItem(tag)->Enabled) << tag;
            EXPECT_TRUE(view->PopupItem(tag)->Visible) << tag;
        }
        SelectDay(view, today);
        view->PopupItem(2)->Click();
        EXPECT_FALSE(editor.Act_Grabar->Enabled);
    });
    runner.Form([type](TForm& form) {
        auto& dialog = dynamic_cast<TSelIncidence&>(form);
        dialog.SetIncidenceType(type);
        dialog.Controls.butAceptar->click();
    });
    QTest::mouseClick(gantt->Grid->viewport(), Qt::LeftButton, {}, name);
    EXPECT_EQ(runner.Forms(), (std::vector<std::string>{"TGetInterval", "TBasicObjectEdit", "TSelIncidence"}));

    // The employee in memory is the one stored: the incidence was added through the plan manager.
    auto* cached = dynamic_cast<TWorker*>(WorkerMgr->GetObjectA(id, false));
    ASSERT_NE(cached, nullptr);
    const std::string inMemory = cached->GetIncidences();
    Reconnect();
    auto* stored = dynamic_cast<TWorker*>(WorkerMgrC->GetObjectA(id, true));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetIncidencesMgr()->GetPoints().size(), 1u);
    EXPECT_EQ(stored->GetIncidences(), inMemory);
    WorkerMgrC->UnloadObject(id, false);
}

TEST_F(EditorsInProgramTest, WithoutThePlanManagersRoutinesAnEmployeesIncidencesCannotChange) {
    const int32_t id = Employee("E1")->GetRef();
    EmployeeCalendarEvents = {};
    Edit(bcEmpleado, id, 0, [&](TBasicObjectEdit& editor) {
        auto* worker = dynamic_cast<TWorker*>(editor.WorkObject());
        auto* view = editor.TopPanel->findChild<TCalendarView*>();
        ASSERT_NE(view, nullptr);
        const std::string before = worker->GetIncidences();
        view->m_PopupPopup();
        for (int tag : {0, 1, 2, 3, 4}) EXPECT_FALSE(view->PopupItem(tag)->Enabled) << tag;
        SelectDay(view, TFecha(Date()));
        for (int tag : {2, 4}) view->evOnItemPopupClick(view->PopupItem(tag));
        EXPECT_EQ(worker->GetIncidences(), before);
    });
}

TEST_F(EditorsInProgramTest, ACodeLongerThanItsColumnIsRefusedInABoxOverTheEditorWhichKeepsIt) {
    auto* browser = qobject_cast<TObjectsBrowser*>(
        ControlMgrsC::Dockables()->ActiveForm(Form->Action("Act_Calendars"), bcCalendario, 0));
    ASSERT_NE(browser, nullptr);
    const std::string code = "FESTIVOS_DE_LA_COMUNIDAD_Y_EL_MUNICIPIO_2027";
    ASSERT_EQ(code.size(), 44u);
    bool open = false, underBox = false;
    std::string kept;
    std::vector<std::string> told;
    OnEditor([&](TBasicObjectEdit& editor) {
        QApplication::setActiveWindow(&editor);
        editor.activateWindow();
        QApplication::processEvents();
        TEditProperties* pages = editor.Properties();
        const int row = pages->RowOf(TAutomaticObject::GetProperty(bcCalendario, "CODEX"));
        editor.eMainGrid->SetRow(row);
        ASSERT_TRUE(pages->EditBox()->isVisible());
        pages->EditBox()->setText(QString::fromStdString(code));
        QTest::keyClick(pages->EditBox(), Qt::Key_Return);
        editor.But_GrabarClick();
        open = TBasicEditor::IsLiving(&editor) && editor.IsEditing();
        kept = editor.eMainGrid->Cells(1, row) + "|" + editor.WorkObject()->GetCode();
        told = BoxTexts();
        // The window a shown box belongs to: the editor, still the one in front.
        underBox = TInteractiveRunner::ActiveWindow() == &editor;
        // Mended where it was typed, the same editor saves it.
        editor.eMainGrid->SetRow(row);
        pages->EditBox()->setText("FESTIVOS_2027");
        QTest::keyClick(pages->EditBox(), Qt::Key_Return);
        editor.But_GrabarClick();
    });
    runner.Box(IDOK);
    browser->vAddLine(nullptr);
    EXPECT_EQ(told, std::vector<std::string>{"[Calendario," + code +
                                             "] El campo Código admite como mucho 30 caracteres (44)"});
    EXPECT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Flags & 0xF0, MB_ICONSTOP);
    EXPECT_TRUE(open);
    EXPECT_TRUE(underBox);
    EXPECT_EQ(kept, code + "|" + code);
    EXPECT_TRUE(LogForm->RichEdit1->toPlainText().isEmpty()) << ::testing::PrintToString(LogLines());
    EXPECT_FALSE(LogForm->isVisible());
    EXPECT_NE(TBasicObjectMgrC::GetMgrC(bcCalendario)->GetObjectS("FESTIVOS_2027", false), nullptr);
}

TEST_F(EditorsInProgramTest, TheWizardsRefusedLastStepIsToldInABoxOverItAndItStaysOpen) {
    auto* posts = qobject_cast<TMasterBrowser*>(
        ControlMgrsC::Dockables()->ActiveForm(Form->Action("Act_Posts"), bcPlaza, 0));
    ASSERT_NE(posts, nullptr);
    const int32_t profession = Profession();
    bool open = false, underBox = false;
    std::vector<std::string> told;
    runner.Form([&](TForm& form) {
        auto* wizard = dynamic_cast<TActivityWizard*>(&form);
        ASSERT_NE(wizard, nullptr) << form.ClassName();
        QApplication::setActiveWindow(wizard);
        wizard->activateWindow();
        QApplication::processEvents();
        static_cast<TActivity*>(wizard->Steps().Object())->SetProfessions(TSmartRef(profession));
        for (;;) {
            if (wizard->Steps().Step()->m_Name == "CODEX") wizard->m_Edit->setText("PW");
            if (!wizard->Steps().CanNext()) break;
            wizard->butSiguienteClick();
        }
        // No hours make tasks that no planning could cover, as hours that are no number do.
        for (const char* hours : {"0", "ocho"}) {
            wizard->edDuration->setText(hours);
            wizard->butAceptarClick();
        }
        told = BoxTexts();
        open = wizard->isVisible() && wizard->ModalResult() == mrNone;
        underBox = TInteractiveRunner::ActiveWindow() == wizard;
        wizard->butCancelarClick();
    });
    runner.Box(IDOK);
    runner.Box(IDOK);
    posts->Act_Wizard->Execute();
    EXPECT_EQ(told, std::vector<std::string>(
                        2, "La duración de la presencia es incorrecta. El valor de \"Horas\" "
                           "debe ser un número, sin letras, mayor que 0 y no mayor que 87840."));
    EXPECT_TRUE(open);
    EXPECT_TRUE(underBox);
    EXPECT_EQ(TBasicObjectMgrC::GetMgrC(bcPlaza)->GetObjectS("PW_1", false), nullptr);
    EXPECT_TRUE(LogForm->RichEdit1->toPlainText().isEmpty()) << ::testing::PrintToString(LogLines());
    EXPECT_FALSE(LogForm->isVisible());
}

TEST_F(EditorsInProgramTest, EditarOnALockedObjectAndControlarAreToldInABoxOverTheirWindow) {
    Form->Action("Act_Professions")->Execute();
    auto* categories = qobject_cast<TObjectsBrowser*>(
        ControlMgrsC::Dockables()->ActiveForm(Form->Action("Act_Professions"), bcObjetoAuxiliar, bsProfesiones));
    ASSERT_NE(categories, nullptr);
    TGridTable* table = categories->iGetActiveTable();
    ASSERT_GT(table->GetNumFilasVisibles(), 0u);
    categories->bMainGrid->SetRow(1);
    const int32_t id = StrToIntDef(table->GetDato(0, unsigned(table->GetIndiceCol("ID"))), 0);
    const std::string code = table->GetDato(0, unsigned(table->GetIndiceCol("CODEX")));
    // Another editor holds the category.
    TBasicObjectMgrC* mgr = TBasicObjectMgrC::GetMgrC(bcObjetoAuxiliar);
    ASSERT_TRUE(mgr->LockObject(id));
    runner.Reset();

    // The list's "Editar": told in a box over the list; the editor then shows the object.
    bool editingAtOpen = true;
    runner.Box(IDOK);
    OnActiveEditor([&](TBasicObjectEdit& editor) {
        editingAtOpen = editor.IsEditing();
        editor.But_CancelClick();
    });
    categories->Act_Editar->Execute();
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{"El objeto está bloqueado para su modificación"});
    EXPECT_EQ(runner.Boxes()[0].Flags & 0xF0, MB_ICONSTOP);
    EXPECT_FALSE(editingAtOpen);

    // The editor's own "Editar" (the object opened from the list by a double click), then
    // "Controlar" with the code emptied and given back.
    runner.Reset();
    bool editingAfterRefusal = true, underBox = false, editingOnceFree = false;
    OnActiveEditor([&](TBasicObjectEdit& editor) {
        editor.Act_Editar->Execute();
        editingAfterRefusal = editor.IsEditing();
        underBox = TInteractiveRunner::ActiveWindow() == &editor;
        mgr->UnlockObject(id);
        editor.Act_Editar->Execute();
        editingOnceFree = editor.IsEditing();
        editor.WorkObject()->SetCode("");
        editor.evChanged(nullptr);
        editor.Act_Control->Execute();
        editor.WorkObject()->SetCode(code);
        editor.Act_Control->Execute();
        editor.But_CancelClick();
    });
    runner.Box(IDOK);
    runner.Box(IDOK);
    runner.Box(IDOK);
    runner.Box(IDNO); // leaving without saving
    categories->vEditObject(categories->bMainGrid, 0);
    std::vector<std::string> told;
    for (const TBoxRequest& box : runner.Boxes()) told.push_back(box.Title + ": " + box.Text);
    EXPECT_EQ(told, (std::vector<std::string>{"Atención: El objeto está bloqueado para su modificación",
                                              "Atención: La propiedad 'Código' no debe estar vacía",
                                              "Controlar: Los datos son correctos",
                                              "Confirmación: Se han detectado cambios. ¿Quiere grabar los cambios?"}));
    EXPECT_FALSE(editingAfterRefusal);
    EXPECT_TRUE(underBox);
    EXPECT_TRUE(editingOnceFree);
    EXPECT_TRUE(LogForm->RichEdit1->toPlainText().isEmpty()) << ::testing::PrintToString(LogLines());
    EXPECT_FALSE(LogForm->isVisible());
    EXPECT_FALSE(mgr->IsLocked(id));
}

// An employee whose hour limits reached him without his editor (a row stored before they were
// checked, read back as it is) and changed is found wrong by "Controlar", each finding naming its
// field, and "Grabar" refuses him; his limits mended in the "Restricciones" rows, he is found
// sound and stored.
TEST_F(EditorsInProgramTest, ControlarAndGrabarRefuseHourLimitsOutsideAYearOrOutOfOrder) {
    const int32_t id = Employee("E1")->GetRef();
    {
        sqlite3* db = TDBConnection::OpenEngine(Database);
        const std::string sql = "UPDATE EMPLOYEES_TB SET HOURSRESTRICTIONS = "
                                "'TYPE=2||ACTIVE=1||MINHOURS=3000||MAXHOURS=100||MAXEXTRAHOURS=1000000000' "
                                "WHERE ID = " +
                                std::to_string(id);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }
    Reconnect();
    runner.Reset();
    OnEditor([&](TBasicObjectEdit& editor) {
        // Another row changed: the commands that check and save are offered.
        editor.eMainGrid->SetRow(
            editor.Properties()->RowOf(TAutomaticObject::GetProperty(bcEmpleado, "FULLNAME")));
        ASSERT_TRUE(editor.Properties()->EditBox()->isVisible());
        editor.Properties()->EditBox()->setText("Ana Gil");
        QTest::keyClick(editor.Properties()->EditBox(), Qt::Key_Return);
        ASSERT_TRUE(editor.Act_Control->Enabled);
        editor.Act_Control->Execute();
        editor.Act_Grabar->Execute();
        EXPECT_TRUE(editor.IsEditing());
        TEditPropertiesAutom* limits = HourLimits(editor);
        ASSERT_NE(limits, nullptr);
        for (const auto& [key, text] : {std::pair{"MAXHOURS", "3200"}, std::pair{"MAXEXTRAHOURS", "80"}}) {
            limits->GetGrid()->SetRow(limits->RowOf(TAutomaticObject::GetProperty(THoursRest::Class, key)));
            ASSERT_TRUE(limits->EditBox()->isVisible()) << key;
            limits->EditBox()->setText(text);
            QTest::keyClick(limits->EditBox(), Qt::Key_Return);
        }
        editor.Act_Control->Execute();
        editor.Act_Grabar->Execute();
        EXPECT_EQ(MessagesMgr->PopMessages(), "");
    });
    runner.Box(IDOK);
    runner.Box(IDOK);
    runner.Box(IDOK);
    Run(bcEmpleado, id, 4);
    std::vector<std::string> told;
    for (const TBoxRequest& box : runner.Boxes())
        told.push_back(box.Title + ": " + box.Text);
    const std::string findings =
        "El valor de \"Máximo horas extra\" debe ser un número de horas entre 0 y 8784.\r\n"
        "El valor de \"Mínimo horas\" no puede ser mayor que el de \"Máximo horas\" (100).";
    EXPECT_EQ(told, (std::vector<std::string>{"Atención: " + findings, "Atención: " + findings,
                                              "Controlar: Los datos son correctos"}));
    Reconnect();
    auto* stored = dynamic_cast<TWorker*>(WorkerMgrC->GetObjectA(id, true));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(TAutomaticObject::GetAsString(THoursRest::Class, stored->GetYearHours()),
              "TYPE=2||ACTIVE=1||MINHOURS=3000||MAXHOURS=3200||MAXEXTRAHOURS=80");
}

// The log window asked for by the user (the menu's "Mostrar mensajes", a window's own showing)
// comes to the front with the keyboard; shown with the messages a command collected, it comes up
// while the keyboard stays in the window the user works in.
TEST_F(EditorsInProgramTest, TheLogWindowTakesTheKeyboardOnlyWhenTheUserAsksForIt) {
    Form->show();
    const std::vector<std::function<void()>> asked = {
        [this] { Form->MI_MostrarmensajesClick(Form); },
        [] { LogForm->Show(); },
    };
    for (size_t i = 0; i < asked.size(); ++i) {
        ASSERT_TRUE(Activate(Form)) << i;
        asked[i]();
        EXPECT_TRUE(LogForm->isVisible()) << i;
        EXPECT_TRUE(QTest::qWaitForWindowActive(LogForm, 2000)) << i;
    }
    ASSERT_TRUE(Activate(Form));
    MessagesMgr->PushMessage("ERR - una");
    MessagesMgr->ShowMessages(true);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(LogForm->isVisible());
    EXPECT_EQ(LogForm->Lines().back(), "ERR - una");
    EXPECT_EQ(QApplication::activeWindow(), Form);

    // Told while a modal window runs over the window the log stands on (an import's refusals):
    // the log comes beside the modal window, which stays above it.
    QDialog modal(Form);
    modal.setWindowModality(Qt::ApplicationModal);
    modal.resize(300, 200);
    modal.show();
    modal.move(FrameOf(LogForm).topLeft());
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    MessagesMgr->PushMessage("ERR - dos");
    MessagesMgr->ShowMessages(true);
    QApplication::processEvents();
    EXPECT_EQ(LogForm->Lines().back(), "ERR - dos");
    EXPECT_FALSE(FrameOf(LogForm).intersects(FrameOf(&modal)))
        << FrameOf(LogForm).x() << "," << FrameOf(LogForm).y() << " " << FrameOf(&modal).x() << ","
        << FrameOf(&modal).y();
    EXPECT_TRUE(Screen->WorkArea(LogForm).contains(FrameOf(LogForm)));
    modal.close();
}

// What a window manager may do when the window with the keyboard goes: give it to a window of the
// program of its own choice, here the log, which belongs to every window of the program.
class TKeyboardToTheLog : public QObject {
public:
    TKeyboardToTheLog() { qApp->installEventFilter(this); }
    ~TKeyboardToTheLog() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Hide && window && window->isWindow() && window != LogForm &&
            window == QApplication::activeWindow() && LogForm && LogForm->isVisible())
            LogForm->activateWindow();
        return false;
    }
};

// Answers each message box shown, in order, with the button given; a modal window left open by a
// failed step is closed after a while, so that no test waits for ever.
class TBoxAnswers : public QObject {
public:
    explicit TBoxAnswers(std::deque<QMessageBox::StandardButton> answers) : m_Answers(std::move(answers)) {
        connect(&m_Timer, &QTimer::timeout, this, [this] { iAnswer(); });
        m_Timer.start(10);
    }
    std::vector<std::string> Texts;
    size_t Left() const { return m_Answers.size(); }

private:
    void iAnswer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            Texts.push_back(FromQ(box->text()));
            QAbstractButton* button = m_Answers.empty() ? nullptr : box->button(m_Answers.front());
            if (!m_Answers.empty()) m_Answers.pop_front();
            if (button)
                button->click();
            else
                box->reject();
            return;
        }
        if (++m_Ticks > 1000)
            if (auto* form = qobject_cast<TForm*>(QApplication::activeModalWidget()))
                form->SetModalResult(mrCancel);
    }
    std::deque<QMessageBox::StandardButton> m_Answers;
    QTimer m_Timer;
    int m_Ticks = 0;
};

// Ctrl+F in a list opens its search window with the keyboard: what is typed is searched, and
// Escape closes it. The column choice of "Gráficas lineales" and the help window open with the
// keyboard too, and Escape closes each.
TEST_F(EditorsInProgramTest, TheWindowsAListAndTheHelpOpenTakeTheKeyboardAndEscapeClosesThem) {
    Form->show();
    ASSERT_TRUE(Activate(Form));
    TMasterBrowser* calendars = Listed("Act_Calendars", bcCalendario);
    ASSERT_NE(calendars, nullptr);
    TGridTable* table = calendars->iGetActiveTable();
    ASSERT_GE(table->GetNumFilasVisibles(), 3u);
    calendars->bMainGrid->SetRow(1);
    calendars->bMainGrid->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), calendars->bMainGrid);

    Press(Qt::Key_F, Qt::ControlModifier);
    TSearchDlg* search = Window<TSearchDlg>();
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([search] { return QApplication::focusWidget() == search->edTexto; }, 2000));
    const int code = table->GetIndiceCol("CODEX");
    ASSERT_GE(code, 0);
    search->CB_Columnas->setCurrentIndex(search->CB_Columnas->findData(code));
    QTest::keyClicks(static_cast<QWidget*>(nullptr), "CAL_NO");
    EXPECT_EQ(FromQ(search->edTexto->text()), "CAL_NO");
    EXPECT_EQ(table->GetDato(unsigned(table->GetFilaSeleccionada()), unsigned(code)), "CAL_NO_FEST");
    Press(Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window<TSearchDlg>(), nullptr);

    // The column choice opens modally, as the interactive runner runs it: activated.
    bool keyboard = false;
    runner.Form([&keyboard](TForm& form) {
        auto* choice = dynamic_cast<TSelectCols*>(&form);
        ASSERT_NE(choice, nullptr) << form.ClassName();
        choice->activateWindow();
        keyboard =
            QTest::qWaitFor([choice] { return QApplication::focusWidget() == choice->CLB_ColumnasX; }, 2000);
        Press(Qt::Key_Escape);
    });
    calendars->Act_GraficaSecuencial->Execute();
    EXPECT_TRUE(keyboard);
    EXPECT_EQ(runner.Forms(), std::vector<std::string>{"TSelectCols"});

    ASSERT_TRUE(Activate(Form));
    Form->MenuItem("miIndice")->Click();
    THelpWindow* help = THelpWindow::Instance();
    ASSERT_TRUE(help->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([help] { return help->isAncestorOf(QApplication::focusWidget()); }, 2000));
    Press(Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());
}

// A key the search bar's text field edits or moves with is the field's, though the calendars list
// beside it has a command of the same key ("Borrar" for Ctrl+Supr, "Copiar objeto", "Pegar
// objeto"): the field does with the keys what a field alone does, and the list runs nothing.
TEST_F(EditorsInProgramTest, TheSearchBarsFieldKeepsTheKeysItEditsAndMovesWith) {
    using TKeys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    const struct {
        const char* Name;
        TKeys Keys;
        bool Edits; // the field changes (its text, its cursor or what it selects)
    } cases[] = {
        {"Supr", {{Qt::Key_Delete, none}}, true},
        {"Ctrl+Supr", {{Qt::Key_Delete, ctrl}}, true},
        {"Retroceso", {{Qt::Key_Backspace, none}}, true},
        {"Ctrl+Retroceso", {{Qt::Key_Backspace, ctrl}}, true},
        {"Ctrl+A", {{Qt::Key_A, ctrl}}, true},
        {"Ctrl+Mayús+Derecha, Ctrl+C, Fin, Ctrl+V", {{Qt::Key_Right, ctrl | shift}, {Qt::Key_C, ctrl}, {Qt::Key_End, none}, {Qt::Key_V, ctrl}}, true},
        {"Ctrl+V", {{Qt::Key_V, ctrl}}, true},
        {"Mayús+Fin, Ctrl+X", {{Qt::Key_End, shift}, {Qt::Key_X, ctrl}}, true},
        {"Ctrl+Z", {{Qt::Key_Z, ctrl}}, true},
        {"Ctrl+Z, Ctrl+Y", {{Qt::Key_Z, ctrl}, {Qt::Key_Y, ctrl}}, true},
        {"Inicio", {{Qt::Key_Home, none}}, true},
        {"Fin", {{Qt::Key_End, none}}, true},
        {"Mayús+Inicio", {{Qt::Key_Home, shift}}, true},
        {"Ctrl+Izquierda", {{Qt::Key_Left, ctrl}}, true},
        {"Ctrl+Derecha", {{Qt::Key_Right, ctrl}}, true},
        {"Mayús+Izquierda", {{Qt::Key_Left, shift}}, true},
        {"Ctrl+Mayús+Izquierda", {{Qt::Key_Left, ctrl | shift}}, true},
        {"Intro", {{Qt::Key_Return, none}}, false},
    };
    // "ABC DEF GHI", its end inserted (what Ctrl+Z takes back), the cursor before "DEF", "xy" to paste.
    const auto prepare = [](QLineEdit* field) {
        QApplication::clipboard()->setText("xy");
        field->setText("ABC DEF");
        field->setCursorPosition(7);
        field->insert(" GHI");
        field->setCursorPosition(4);
    };
    const auto state = [](const QLineEdit* field) {
        return FromQ(field->text()) + "|" + std::to_string(field->cursorPosition()) + "|" + FromQ(field->selectedText());
    };
    struct : QLineEdit {
        void Press(QKeyEvent* event) { keyPressEvent(event); }
    } alone;
    prepare(&alone);
    const std::string start = state(&alone);

    Form->show();
    ASSERT_TRUE(Activate(Form));
    TMasterBrowser* calendars = Listed("Act_Calendars", bcCalendario);
    ASSERT_NE(calendars, nullptr);
    TGridTable* table = calendars->iGetActiveTable();
    const unsigned rows = table->GetNumFilasVisibles();
    ASSERT_GE(rows, 1u);
    calendars->bMainGrid->setFocus();
    Press(Qt::Key_F, Qt::ControlModifier);
    QPointer<TSearchDlg> search = Window<TSearchDlg>();
    ASSERT_NE(search, nullptr);
    QLineEdit* field = search->edTexto;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        prepare(&alone);
        for (const auto& [key, mods] : c.Keys) {
            // Straight to the field: no window's shortcut sees them.
            QKeyEvent press(QEvent::KeyPress, key, mods);
            alone.Press(&press);
        }
        ASSERT_TRUE(Activate(search));
        field->setFocus();
        prepare(field);
        for (const auto& [key, mods] : c.Keys) Press(key, mods);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(state(field), state(&alone));
        if (c.Edits) {
            EXPECT_NE(state(&alone), start) << "the keys do something in a field";
        }
        EXPECT_TRUE(runner.Boxes().empty()) << (runner.Boxes().empty() ? "" : runner.Boxes().back().Text);
        ASSERT_FALSE(search.isNull());
        EXPECT_TRUE(search->isVisible());
        EXPECT_EQ(Form->PageControl->ActiveForm(), calendars);
        EXPECT_EQ(ControlMgrsC::Dockables()->DockedCount(), 1);
        EXPECT_EQ(table->GetNumFilasVisibles(), rows);
        runner.Reset();
    }
}

// The search bar belongs to its list: opened on the employees list, it goes out of sight when
// another page is shown in its place (Ctrl+L from the bar or from the main window, a click on a
// tab) and comes back with its list, still searching it; it hides while the employee's editor
// runs modally and comes back once the editor closes.
TEST_F(EditorsInProgramTest, TheSearchBarGoesAndComesBackWithItsList) {
    Employee("E10");
    Employee("E11");
    Form->show();
    ASSERT_TRUE(Activate(Form));
    TMasterBrowser* employees = Listed("Act_Workers", bcEmpleado);
    ASSERT_NE(employees, nullptr);
    TGridTable* table = employees->iGetActiveTable();
    const int code = table->GetIndiceCol("CODEX");
    ASSERT_GE(code, 0);
    const auto selected = [table, code] {
        const int row = table->GetFilaSeleccionada();
        return row < 0 ? std::string() : table->GetDato(unsigned(row), unsigned(code));
    };
    employees->bMainGrid->setFocus();
    Press(Qt::Key_F, Qt::ControlModifier);
    QPointer<TSearchDlg> search = Window<TSearchDlg>();
    ASSERT_NE(search, nullptr);
    search->CB_Columnas->setCurrentIndex(search->CB_Columnas->findData(code));
    QTabBar* tabs = Form->PageControl->tabBar();
    const auto clickTab = [tabs](QWidget* page) {
        const int index = qobject_cast<QTabWidget*>(tabs->parentWidget())->indexOf(page);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        QApplication::processEvents();
    };
    TForm* calendarsPage = nullptr; // opened by the first way
    const struct {
        const char* Name;
        std::function<void()> ShowCalendars;
    } ways[] = {
        {"Ctrl+L en la barra", [&] {
             ASSERT_TRUE(Activate(search));
             search->edTexto->setFocus();
             Press(Qt::Key_L, Qt::ControlModifier);
         }},
        {"Ctrl+L en la ventana principal", [&] {
             ASSERT_TRUE(Activate(Form));
             Press(Qt::Key_L, Qt::ControlModifier);
         }},
        {"clic en la pestaña", [&] { clickTab(calendarsPage); }},
    };
    std::string searched = "E10";
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Name);
        way.ShowCalendars();
        calendarsPage = Form->PageControl->ActiveForm();
        ASSERT_NE(calendarsPage, employees);
        EXPECT_EQ(FromQ(Form->PageControl->tabText(Form->PageControl->currentIndex()).trimmed()), "Calendarios");
        ASSERT_FALSE(search.isNull());
        EXPECT_FALSE(search->isVisible());
        EXPECT_EQ(QApplication::activeWindow(), Form) << "the keyboard stays in the program's window";

        clickTab(employees);
        ASSERT_EQ(Form->PageControl->ActiveForm(), employees);
        ASSERT_FALSE(search.isNull());
        EXPECT_TRUE(search->isVisible());
        // Still the employees list's: what is typed is found there.
        searched = searched == "E10" ? "E11" : "E10";
        ASSERT_TRUE(Activate(search));
        search->edTexto->setFocus();
        search->edTexto->clear();
        QTest::keyClicks(static_cast<QWidget*>(nullptr), ToQ(searched));
        EXPECT_EQ(selected(), searched);
    }

    // The employee's editor, run modally as the program runs it from the bar: the bar is out of
    // sight while it runs, and back beside its list after, with the keyboard it had.
    ASSERT_TRUE(Activate(search));
    TInteractiveRunner interactive;
    SetDialogRunner(&interactive);
    bool ran = false, hidden = false;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<TBasicObjectEdit*>(QApplication::activeModalWidget());
        if (!editor) return;
        ran = true;
        hidden = search && !search->isVisible();
        editor->SetModalResult(mrCancel);
    });
    employees->Act_Editar->Execute();
    SetDialogRunner(&Runner());
    QApplication::processEvents();
    EXPECT_TRUE(ran) << "the editor ran";
    EXPECT_TRUE(hidden) << "the bar hid while the editor ran";
    ASSERT_FALSE(search.isNull());
    EXPECT_TRUE(search->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(search, 2000));
    search->Close();
}

// A new post saved without a category is refused, told in a box over its editor; the box gone,
// the editor keeps the keyboard, though the window manager offers it to the log shown beside: Alt+I
// does not print the log. Closed without saving ("No"), the editor gives the keyboard back to the
// main window.
TEST_F(EditorsInProgramTest, AfterARefusedSaveTheKeyboardStaysWithTheEditorNotTheLog) {
    Form->show();
    ASSERT_TRUE(Activate(Form));
    TMasterBrowser* posts = Listed("Act_Posts", bcPlaza);
    ASSERT_NE(posts, nullptr);
    // The log stands open with an earlier message; the user works in the main window.
    MessagesMgr->PushMessage("ERR - un aviso anterior");
    MessagesMgr->ShowMessages(true);
    QApplication::processEvents();
    ASSERT_TRUE(LogForm->isVisible());
    ASSERT_TRUE(Activate(Form));
    int printed = 0;
    QObject::connect(LogForm->tbPrint, &QToolButton::pressed, [&printed] { ++printed; });

    TKeyboardToTheLog windowManager;
    TBoxAnswers boxes({QMessageBox::Ok, QMessageBox::No});
    TInteractiveRunner interactive;
    SetDialogRunner(&interactive);
    bool stepRan = false, editorKeptIt = false;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<TBasicObjectEdit*>(QApplication::activeModalWidget());
        if (!editor) return;
        stepRan = true;
        QApplication::processEvents();
        // A change, so that closing asks whether to save it.
        TEditProperties* pages = editor->Properties();
        editor->eMainGrid->SetRow(pages->RowOf(TAutomaticObject::GetProperty(bcPlaza, "DESCRIPTION")));
        pages->EditBox()->setText("Urgencias");
        QTest::keyClick(pages->EditBox(), Qt::Key_Return);
        editor->But_GrabarClick();
        QApplication::processEvents();
        editorKeptIt = QApplication::activeWindow() == editor;
        Press(Qt::Key_I, Qt::AltModifier);
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        editor->But_CerrarClick();
    });
    posts->Act_New->Execute();
    QApplication::processEvents();
    SetDialogRunner(&Runner());
    ASSERT_TRUE(stepRan);
    EXPECT_EQ(boxes.Texts,
              (std::vector<std::string>{"La profesión asociada no existe",
                                        "Se han detectado cambios. ¿Quiere grabar los cambios?"}));
    EXPECT_EQ(boxes.Left(), 0u);
    EXPECT_TRUE(editorKeptIt);
    EXPECT_EQ(QApplication::activeWindow(), Form);
    Press(Qt::Key_I, Qt::AltModifier);
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    EXPECT_EQ(printed, 0);
    EXPECT_TRUE(LogForm->isVisible());
}

// Told while a modal window runs, the log stands beside it showing its last line, and it can be
// scrolled there (back, then to its last line again) while the modal window still runs; once that
// one is gone it belongs to no window again.
TEST_F(EditorsInProgramTest, TheLogBesideAModalWindowScrollsToItsLastLine) {
    Form->show();
    ASSERT_TRUE(Activate(Form));
    QDialog modal(Form);
    modal.setWindowModality(Qt::ApplicationModal);
    modal.resize(400, 300);
    modal.show();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    for (int i = 1; i <= 120; ++i)
        MessagesMgr->PushMessage("ERR - línea " + std::to_string(i));
    MessagesMgr->ShowMessages(true);
    QApplication::processEvents();
    ASSERT_TRUE(LogForm->isVisible());
    EXPECT_FALSE(FrameOf(LogForm).intersects(FrameOf(&modal)));
    QScrollBar* bar = LogForm->RichEdit1->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum()) << "the last line in sight";
    EXPECT_EQ(LogForm->Lines().back(), "ERR - línea 120");

    // Clicks on the scroll bar, as the window system gives them (the modal window blocks the
    // windows it does not own): above its slider, then below it.
    const auto clickBar = [bar](int y) {
        QTest::mouseClick(LogForm->windowHandle(), Qt::LeftButton, {},
                          bar->mapTo(LogForm, QPoint(bar->width() / 2, y)));
        QApplication::processEvents();
    };
    const int arrow = bar->width();
    const int shown = bar->value();
    clickBar(arrow + 2);
    EXPECT_LT(bar->value(), shown) << "scrolled back";
    for (int i = 0; i < 200 && bar->value() < bar->maximum(); ++i)
        clickBar(bar->height() - arrow - 2);
    EXPECT_EQ(bar->value(), bar->maximum()) << "scrolled to its last line";
    EXPECT_EQ(QApplication::activeModalWidget(), &modal);

    modal.close();
    QApplication::processEvents();
    EXPECT_EQ(LogForm->windowHandle()->transientParent(), nullptr);
}

} // namespace
