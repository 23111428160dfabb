// The main window's commands: browsers, windows that need the others closed, Gantt windows,
// reports, the master plan, presence, imports, settings, the database wizard, printer, help.
#include "Maincommands.h"

#include <QProcess>

#include "Basicobjectmgrc.h"
#include "Clientstart.h"
#include "Connectionmgrc.h"
#include "Controlmgrsc.h"
#include "Encoding.h"
#include "Faboutdlg.h"
#include "Fenviroment.h"
#include "Frmclientconfig.h"
#include "Frmeditunity.h"
#include "Frmganttviewer.h"
#include "Frmprinterchoice.h"
#include "Frmreportcounter.h"
#include "Plannmgrc.h"
#include "Frmreportorganize.h"
#include "Frmviewclasify.h"
#include "Ganttmgr.h"
#include "Globalmgr.h"
#include "Mainform.h"
#include "Messagepump.h"
#include "Messagesmgr.h"
#include "Rutinasmsg.h"
#include "Tcursorsmgr.h"
#include "Translate.h"
#include "Usermgrc.h"
#include "Vardexapp.h"
#include "Windowservices.h"
#include "Activitymgrc.h"
#include "Workermgrc.h"

// Table of callbacks shared by the handlers below. An entry can be empty, so each one is tested
// before it is called; InstallMainCommands fills only part of the table.
TMainCommands MainCommands;

// The lambdas that need the plan manager look at PlannMgrC on each call and not at installation,
// so this can run before there is a manager. Without one they answer false, an empty map or null,
// or do nothing.
void InstallMainCommands() {
    MainCommands.MakeViewClasify = [](QWidget* owner, int32_t node) -> TDockable* {
        return TForm::Create<TViewClasify>(owner, node, false);
    };
    MainCommands.MakeEditUnity = [](QWidget* owner) -> TDockable* { return TForm::Create<TEditUnity>(owner, 2); };
    // The plan manager exists while the program is connected; the commands that reach it are
    // enabled only then.
    MainCommands.GetIntervalGantt = [](QWidget* owner, const std::string& section, bool useViewWindow, TFecha& start,
                                       TFecha& end) {
        // Without a manager this gives false, which iOpenGantt treats like a cancelled dialog, and
        // start and end are not touched.
        return PlannMgrC && PlannMgrC->GetIntervalGantt(owner, section, useViewWindow, start, end);
    };
    MainCommands.FillGantt = [](TBasicClass cls, TFecha start, TFecha end, TGanttMgr* gantt) {
        if (PlannMgrC) PlannMgrC->FillGantt(cls, start, end, gantt);
    };
    MainCommands.GetPlanifiedWorkers = [](TPlann* plann) {
        // An empty map makes the report handlers return before they open a window.
        return PlannMgrC ? PlannMgrC->GetPlanifiedWorkers(plann) : TListPointsMgr{};
    };
    MainCommands.GetFreeActivities = [](TPlann* plann) {
        return PlannMgrC ? PlannMgrC->GetFreeActivities(plann) : TListPointsMgr{};
    };
    MainCommands.LoadPlannReal = []() -> TPlann* { return PlannMgrC ? PlannMgrC->LoadPlannReal() : nullptr; };
    MainCommands.RestartControlPresence = [] {
        if (PlannMgrC) PlannMgrC->RestartControlPresence();
    };
}

namespace {

void NotAvailable() {
    StopMsg(Transport::Translate(NotAvailableText));
}

// Lets the handlers pass plain class numbers; the cast does not check that the number is a known
// class.
TBasicClass Class(int cls) {
    return static_cast<TBasicClass>(cls);
}

// Help commands of the help service: the contents and the finder.
constexpr int kHelpContents = 3;
constexpr int kHelpFinder = 11;

} // namespace

// Ties the names of actions and menu items to member functions through two tables, so a new
// command needs a row here. Every name must be one that Action or MenuItem can find, because the
// result is used at once.
void TMain_Form::iBindCommands() {
    using THandler = void (TMain_Form::*)(QObject*);
    const std::pair<const char*, THandler> actions[] = {
        {"Act_Posts", &TMain_Form::Act_PostsExecute},
        {"Act_Calendars", &TMain_Form::Act_CalendarsExecute},
        {"Act_Schedules", &TMain_Form::Act_SchedulesExecute},
        {"Act_Workers", &TMain_Form::Act_WorkersExecute},
        {"Act_Professions", &TMain_Form::Act_ProfessionsExecute},
        {"Act_Turns", &TMain_Form::Act_TurnsExecute},
        {"Act_Incidences", &TMain_Form::Act_IncidencesExecute},
        {"Act_Tasks", &TMain_Form::Act_TasksExecute},
        {"Act_ClasifyStruct", &TMain_Form::Act_ClasifyStructExecute},
        {"Act_Structs", &TMain_Form::Act_StructsExecute},
        {"Act_EditUnity", &TMain_Form::Act_EditUnityExecute},
        {"Act_Users", &TMain_Form::Act_UsersExecute},
        {"Act_Clasify", &TMain_Form::Act_ClasifyExecute},
        {"Act_PlannActivities", &TMain_Form::Act_PlannActivitiesExecute},
        {"Act_PlannHours", &TMain_Form::Act_PlannHoursExecute},
        {"Act_ActDistribution", &TMain_Form::Act_ActDistributionExecute},
        {"Act_AssignedSchedules", &TMain_Form::Act_AssignedSchedulesExecute},
        {"Act_PlanifiedSchedules", &TMain_Form::Act_PlanifiedSchedulesExecute},
        {"Act_Planes", &TMain_Form::Act_PlanesExecute},
        {"Act_MasterPlann", &TMain_Form::Act_MasterPlannExecute},
        {"Act_Config", &TMain_Form::Act_ConfigExecute},
    };
    // The handler is captured by value because the table is local and gone when this function
    // returns, while the actions fire later. They also hold this form's pointer, so they must not
    // fire after it is destroyed.
    for (const auto& [name, handler] : actions)
        Action(name)->OnExecute = [this, handler](QObject* sender) { (this->*handler)(sender); };
    // Four of these items share miSelIntervaloActClick, which tells them apart by the sender.
    const std::pair<const char*, THandler> items[] = {
        {"miPrinterConfig", &TMain_Form::miPrinterConfigClick},
        {"miSelIntervaloAct", &TMain_Form::miSelIntervaloActClick},
        {"miShowFestivesAct", &TMain_Form::miSelIntervaloActClick},
        {"miSelIntervaloWorkers", &TMain_Form::miSelIntervaloActClick},
        {"miShowFestivesEmp", &TMain_Form::miSelIntervaloActClick},
        {"miWeekPlazaslibres", &TMain_Form::miWeekPlazaslibresClick},
        {"miWeekIncidences", &TMain_Form::miWeekIncidencesClick},
        {"miWeekFreeEmployees", &TMain_Form::miWeekFreeEmployeesClick},
        {"miWeekCounters", &TMain_Form::miWeekCountersClick},
        {"miMonthCounters", &TMain_Form::miMonthCountersClick},
        {"miConfiguracionPresence", &TMain_Form::miConfiguracionPresenceClick},
        {"miControlPresence", &TMain_Form::miControlPresenceClick},
        {"miBrowserPresences", &TMain_Form::miBrowserPresencesClick},
        {"miListaRestrasos", &TMain_Form::miListaRestrasosClick},
        {"mi_Incidences", &TMain_Form::mi_IncidencesClick},
        {"miProfesiones", &TMain_Form::miProfesionesClick},
        {"mi_ImportHorarios", &TMain_Form::mi_ImportHorariosClick},
        {"mi_ImportCalendarios", &TMain_Form::mi_ImportCalendariosClick},
        {"mi_ImportClasifPlanify", &TMain_Form::mi_ImportClasifPlanifyClick},
        {"miPlazas", &TMain_Form::miPlazasClick},
        {"MI_ImportWorkers", &TMain_Form::MI_ImportWorkersClick},
        {"miConfigBDServer", &TMain_Form::miConfigBDServerClick},
        {"miConexionBD", &TMain_Form::miConexionBDClick},
        {"miQueEs", &TMain_Form::miQueEsClick},
        {"miIndice", &TMain_Form::miIndiceClick},
        {"miNavegadores", &TMain_Form::miNavegadoresClick},
        {"miEditores", &TMain_Form::miEditoresClick},
        {"miPlanificacion", &TMain_Form::miPlanificacionClick},
        {"Acercade1", &TMain_Form::Acercade1Click},
    };
    for (const auto& [name, handler] : items)
        MenuItem(name)->OnClick = [this, handler](QObject* sender) { (this->*handler)(sender); };
}

// Object browsers --------------------------------------------------------------------------

namespace {
void Browse(TAction* action, short cls, short subclass) {
    // Without a registry the command does nothing and shows no message.
    if (TDockablesRegistry* registry = ControlMgrsC::Dockables()) registry->ActiveForm(action, cls, subclass);
}
} // namespace

void TMain_Form::Act_PostsExecute(QObject*) {
    Browse(Action("Act_Posts"), 12, 0);
}
void TMain_Form::Act_CalendarsExecute(QObject*) {
    Browse(Action("Act_Calendars"), 7, 0);
}
void TMain_Form::Act_SchedulesExecute(QObject*) {
    Browse(Action("Act_Schedules"), 18, 0);
}
void TMain_Form::Act_WorkersExecute(QObject*) {
    Browse(Action("Act_Workers"), 14, 0);
}
void TMain_Form::Act_ProfessionsExecute(QObject*) {
    // Professions and turns share class number 11 and differ only in the subclass, 1 here and 3
    // for turns.
    Browse(Action("Act_Professions"), 11, 1);
}
void TMain_Form::Act_TurnsExecute(QObject*) {
    Browse(Action("Act_Turns"), 11, 3);
}
void TMain_Form::Act_IncidencesExecute(QObject*) {
    Browse(Action("Act_Incidences"), 10, 0);
}
void TMain_Form::Act_TasksExecute(QObject*) {}
void TMain_Form::Act_ClasifyExecute(QObject*) {}

// Windows that need every other window closed -------------------------------------------------

bool TMain_Form::CheckNoOpenWindows() {
    TDockablesRegistry* registry = ControlMgrsC::Dockables();
    // Having no registry counts as having no open windows, so the command goes ahead.
    if (!registry || registry->DockedCount() == 0) return true;
    StopMsg(Transport::Translate("Para ejecutar esta funcionalidad debe cerrar todas las ventanas"));
    return false;
}

// Opens a window that must be alone, or brings it forward when the action already has one. The
// maker is called only after the check has passed, so a refused command creates nothing.
void TMain_Form::iOpenGuarded(TAction* action, short cls, const std::function<TDockable*()>& make,
                              const std::string& caption) {
    TDockablesRegistry* registry = ControlMgrsC::Dockables();
    // SearchAction gives a negative number when the action has no window. This test precedes the
    // check for open windows because the command's own docked window would otherwise be one the
    // user is told to close.
    if (registry && registry->SearchAction(action) >= 0) {
        registry->ActiveForm(action, cls, 0);
        return;
    }
    if (!CheckNoOpenWindows()) return;
    // An empty function means that no maker was installed, which is reported; a maker that returns
    // null ends the command silently.
    if (!make) {
        NotAvailable();
        return;
    }
    TDockable* window = make();
    if (!window) return;
    if (!caption.empty()) window->SetCaption(caption);
    window->MyManualDock(PageControl, true);
    // Registering the window under its action is what lets the next call find it and bring it
    // forward instead of making another.
    if (registry) registry->AddFormA(window, action);
    window->Show();
}

void TMain_Form::Act_ClasifyStructExecute(QObject*) {
    auto make = MainCommands.MakeViewClasify;
    // The installed maker is tested before it is wrapped: a std::function around the lambda would
    // never be empty, and iOpenGuarded could not see that the maker is absent.
    iOpenGuarded(Action("Act_ClasifyStruct"), 5, make ? std::function<TDockable*()>([this, make] { return make(this, 1); }) : nullptr,
                 Transport::Translate("Clasificación"));
}

void TMain_Form::Act_StructsExecute(QObject*) {
    auto make = MainCommands.MakeViewClasify;
    // The same window as for Act_ClasifyStruct, but rooted at node 27 instead of node 1 and looked
    // up under class number 27.
    iOpenGuarded(Action("Act_Structs"), 27, make ? std::function<TDockable*()>([this, make] { return make(this, 27); }) : nullptr,
                 Transport::Translate("Estructuras"));
}

void TMain_Form::Act_EditUnityExecute(QObject*) {
    auto make = MainCommands.MakeEditUnity;
    TAction* action = Action("Act_EditUnity");
    // The empty caption leaves the window with the one it sets itself.
    iOpenGuarded(action, 2, make ? std::function<TDockable*()>([this, make] { return make(this); }) : nullptr, "");
    if (make) action->Checked = true;
}

void TMain_Form::Act_UsersExecute(QObject*) {
    TAction* action = Action("Act_Users");
    TDockablesRegistry* registry = ControlMgrsC::Dockables();
    // For a user who is not an administrator the command ends without a message.
    if (!registry || !UserMgrC || !UserMgrC->IsAdministrator()) return;
    // An open users window skips the check, since it would itself be among the windows to close.
    // ActiveForm then serves both cases, the window already open and the one still to be opened.
    if (registry->SearchAction(action) < 0 && !CheckNoOpenWindows()) return;
    registry->ActiveForm(action, 13, 0);
    action->Checked = true;
}

// Gantt windows ------------------------------------------------------------------------------

TGanttViewer* TMain_Form::iOpenGantt(TAction* action, TBasicClass cls) {
    // The viewer is returned only when this call made and filled it. An existing window, a missing
    // callback, a cancel and a failed fill all give null, so callers must not read null as an
    // error.
    TDockablesRegistry* registry = ControlMgrsC::Dockables();
    if (registry && registry->SearchAction(action) >= 0) {
        registry->ActiveForm(action, 1, 0);
        return nullptr;
    }
    if (!MainCommands.GetIntervalGantt || !MainCommands.FillGantt) {
        NotAvailable();
        return nullptr;
    }
    // Class 12 selects the section names, the caption and the extra message for posts; any other
    // class gets the workers' variants.
    const bool posts = cls == Class(12);
    TFecha start, end;
    // The interval is asked each time (the dialog proposes the one last chosen); a cancel makes
    // nothing.
    if (!MainCommands.GetIntervalGantt(nullptr, posts ? "GANTT_ACTIVITIES" : "GANTT_WORKERS", false, start, end))
        return nullptr;
    TCursorsMgr cursor(crHourGlass);
    auto* viewer = TForm::Create<TGanttViewer>(this);
    try {
        viewer->MyManualDock(PageControl, true);
        viewer->GetGanttMgr()->SetSection(posts ? "GanttActivity" : "GanttHorarios");
        // The class is captured by value because clicks arrive long after this function has
        // returned. A class without a manager ignores the click.
        viewer->CaptureClickResource([this, cls](TBasicPointMgr* resource) {
            if (TBasicObjectMgrC* mgr = TBasicObjectMgrC::GetMgrC(cls))
                mgr->EditObject(this, static_cast<int32_t>(resource->m_Id), 0);
        });
        viewer->SetCaption(Transport::Translate(posts ? "Gantt de puestos" : "Gantt de horarios"));
        // Handles the pending events before the fill, so the newly docked window can be drawn
        // while the data loads.
        ProcessMessages();
        MainCommands.FillGantt(cls, start, end, viewer->GetGanttMgr());
    } catch (const std::exception& e) {
        // A window that could not be filled does not stay showing half its data.
        viewer->Free();
        MessagesMgr->PushException(std::string("EXP - ") + e.what());
        MessagesMgr->ShowMessages(true);
        return nullptr;
    }
    if (posts) MessagesMgr->ShowMessage(Transport::Translate("Cargando configuración del Gantt"));
    // Registered only after the fill has succeeded, so the registry is never given a viewer that
    // the catch block frees.
    if (registry) registry->AddFormA(viewer, action);
    viewer->LoadConfig();
    return viewer;
}

TGanttViewer* TMain_Form::HoursGantt() const {
    // The downcast holds because Act_PlannHoursExecute stores a TGanttViewer in this member.
    return static_cast<TGanttViewer*>(m_HoursGantt.data());
}

void TMain_Form::Act_PlannActivitiesExecute(QObject*) {
    iOpenGantt(Action("Act_PlannActivities"), Class(12));
}

void TMain_Form::Act_PlannHoursExecute(QObject*) {
    // Null is not stored: when the window is already open iOpenGantt returns null, and the
    // reference to the earlier viewer must survive.
    if (TGanttViewer* viewer = iOpenGantt(Action("Act_PlannHours"), Class(14))) m_HoursGantt = viewer;
}

// Reports ------------------------------------------------------------------------------------

void TMain_Form::Act_ActDistributionExecute(QObject*) {
    // This report and the next go straight to their manager and do nothing while it does not
    // exist.
    if (ActivityMgrC) ActivityMgrC->ExecuteReport(PageControl);
}

void TMain_Form::Act_AssignedSchedulesExecute(QObject*) {
    if (WorkerMgrC) WorkerMgrC->ExecuteReport(PageControl);
}

// Shared path of the weekly reports, which differ in the source of the points, the title and the
// point type. The source is passed as a function so that an empty one can be reported before
// anything is computed.
void TMain_Form::iWeekReport(const std::function<TListPointsMgr(TPlann*)>& points, const char* title,
                             TTimePointType type, bool completing) {
    if (!points) {
        NotAvailable();
        return;
    }
    const TListPointsMgr map = points(nullptr);
    // Nothing to list ends the command without a message, and so does the empty map given when
    // there is no plan manager.
    if (map.empty()) return;
    if (completing) MessagesMgr->ShowMessage(Transport::Translate("Completando datos de la tabla"));
    TReportOrganize::ExecuteModal(this, Transport::Translate(title), type, map);
}

// Like iWeekReport, but the source is always the planned workers, the point type is always 0, and
// the caller chooses the grouping, by week or by month.
void TMain_Form::iCounterReport(const char* title, TTimesGroup group) {
    if (!MainCommands.GetPlanifiedWorkers) {
        NotAvailable();
        return;
    }
    const TListPointsMgr map = MainCommands.GetPlanifiedWorkers(nullptr);
    if (map.empty()) return;
    MessagesMgr->ShowMessage(Transport::Translate("Completando datos de la tabla"));
    TReportCounter::ExecuteModal(this, Transport::Translate(title), group, static_cast<TTimePointType>(0), map);
}

void TMain_Form::Act_PlanifiedSchedulesExecute(QObject*) {
    // Attendance, incidences and free employees read the same points and differ in the point type
    // passed: 3, 6 and 1.
    iWeekReport(MainCommands.GetPlanifiedWorkers, "Reporte semanal de asistencia", static_cast<TTimePointType>(3), false);
}
void TMain_Form::miWeekIncidencesClick(QObject*) {
    iWeekReport(MainCommands.GetPlanifiedWorkers, "Reporte semanal de incidencias", static_cast<TTimePointType>(6), false);
}
void TMain_Form::miWeekFreeEmployeesClick(QObject*) {
    iWeekReport(MainCommands.GetPlanifiedWorkers, "Reporte semanal de empleados con días libres",
                static_cast<TTimePointType>(1), false);
}
void TMain_Form::miWeekPlazaslibresClick(QObject*) {
    // Uses point type 1 like the free employees' report, but takes its points from the activities.
    // It is the one caller that asks for the progress message.
    iWeekReport(MainCommands.GetFreeActivities, "Reporte semanal de plazas libres", static_cast<TTimePointType>(1), true);
}
void TMain_Form::miWeekCountersClick(QObject*) {
    iCounterReport("Contador semanal de asistencia", tgSemanal);
}
void TMain_Form::miMonthCountersClick(QObject*) {
    iCounterReport("Contador mensual de asistencia", tgMensual);
}

// Planning -----------------------------------------------------------------------------------

void TMain_Form::Act_PlanesExecute(QObject*) {
    StopMsg(Transport::Translate("Esta funcionalidad sólo está activa en la versión Multi-Cliente"));
}

void TMain_Form::Act_MasterPlannExecute(QObject*) {
    TAction* action = Action("Act_MasterPlann");
    TDockablesRegistry* registry = ControlMgrsC::Dockables();
    if (registry && registry->SearchAction(action) >= 0) {
        registry->ActiveForm(action, 21, 0);
        return;
    }
    // Making the editor, loading the plan and handing it over are all needed, so the three are
    // tested together before an editor is opened that could not be filled.
    if (!MainCommands.MakePlannEditor || !MainCommands.SetPlannEditorPlan || !MainCommands.LoadPlannReal) {
        NotAvailable();
        return;
    }
    try {
        TCursorsMgr cursor(crHourGlass);
        MessagesMgr->ShowMessage(Transport::Translate("Inicializando editor"));
        // An editor still held from an earlier call is used again and only receives the plan anew.
        if (!m_PlannEditor) {
            // The callback may run after this form is gone; the QPointer is null by then, and the
            // assignment is skipped.
            QPointer<TMain_Form> self(this);
            TDockable* editor = MainCommands.MakePlannEditor(this, [self] {
                if (self) self->m_PlannEditor = nullptr;
            });
            if (editor) {
                m_PlannEditor = editor;
                editor->MyManualDock(PageControl, true);
                if (registry) registry->AddFormA(editor, action);
            }
        }
        if (m_PlannEditor) {
            ProcessMessages();
            MessagesMgr->ShowMessage(Transport::Translate("Cargando datos del plan"));
            MainCommands.SetPlannEditorPlan(m_PlannEditor, MainCommands.LoadPlannReal());
            // Tested again because the editor's callback can have cleared the member while the
            // plan was being loaded.
            if (registry && m_PlannEditor) registry->ActiveForm(m_PlannEditor.data());
        }
    } catch (const std::exception& e) {
        MessagesMgr->PushException(std::string("EXP - ") + e.what());
    }
    // Outside the try block, so both the progress messages and a caught exception reach the user.
    MessagesMgr->ShowMessages(true);
}

// Presence and imports -----------------------------------------------------------------------

void TMain_Form::miConfiguracionPresenceClick(QObject*) {
    // A cancelled dialog returns here, so presence control is restarted only after the settings
    // were accepted.
    if (!TEnviroment::Execute(this, Transport::Translate("Configuración del control de presencia"), "CONTROL_PRESENCIA"))
        return;
    if (MainCommands.RestartControlPresence) MainCommands.RestartControlPresence();
    MessagesMgr->ShowMessages(true);
}

// Common end of the import commands; each passes a class and a subclass, with 0 where the class is
// not divided further.
void TMain_Form::iImport(TBasicClass cls, TBasicSubclass subclass) {
    if (!MainCommands.ImportBrowser) {
        NotAvailable();
        return;
    }
    MainCommands.ImportBrowser(this, cls, subclass);
}

void TMain_Form::miControlPresenceClick(QObject*) {
    iImport(Class(28), static_cast<TBasicSubclass>(0));
}
void TMain_Form::mi_IncidencesClick(QObject*) {
    iImport(Class(10), static_cast<TBasicSubclass>(0));
}
void TMain_Form::miProfesionesClick(QObject*) {
    // Class 11 with subclass 1, the same pair that Act_Professions browses.
    iImport(Class(11), static_cast<TBasicSubclass>(1));
}
void TMain_Form::mi_ImportHorariosClick(QObject*) {
    iImport(Class(18), static_cast<TBasicSubclass>(0));
}
void TMain_Form::mi_ImportCalendariosClick(QObject*) {
    iImport(Class(7), static_cast<TBasicSubclass>(0));
}
void TMain_Form::mi_ImportClasifPlanifyClick(QObject*) {
    iImport(Class(5), static_cast<TBasicSubclass>(0));
}
void TMain_Form::miPlazasClick(QObject*) {
    iImport(Class(12), static_cast<TBasicSubclass>(0));
}
void TMain_Form::MI_ImportWorkersClick(QObject*) {
    iImport(Class(14), static_cast<TBasicSubclass>(0));
}

void TMain_Form::miBrowserPresencesClick(QObject*) {
    // Returning the void call shows the message and leaves the handler in one statement.
    if (!MainCommands.BrowserPresences) return NotAvailable();
    MainCommands.BrowserPresences(this);
}

void TMain_Form::miListaRestrasosClick(QObject*) {
    if (!MainCommands.BrowserRetrasos) return NotAvailable();
    MainCommands.BrowserRetrasos(this);
}

// Administration, archive and help -----------------------------------------------------------

void TMain_Form::Act_ConfigExecute(QObject*) {
    // Only accepted settings update the state and repaint; messages are shown after a cancel too.
    if (TClientConfig::Execute(this)) {
        UpdateState();
        // The open windows are drawn again in the colours chosen.
        for (QWidget* widget : findChildren<QWidget*>()) widget->update();
    }
    MessagesMgr->ShowMessages(true);
}

void TMain_Form::miConfigBDServerClick(QObject*) {}

void TMain_Form::miConexionBDClick(QObject*) {
    // The path is read and later set again unchanged; the second call matters for its effect on
    // the next read, not for a new value.
    const std::string envFile = GlobalMgr->GetFileEnv();
    // The wizard built beside this program, by its full path and without a shell; not waited
    // for, and a wizard that does not start is not reported.
    const std::string wizard = ProgramDir() + "Dunmere";
    // An installed StartDetached replaces QProcess entirely. Both ways start the wizard without
    // arguments.
    if (MainCommands.StartDetached)
        MainCommands.StartDetached(wizard);
    else
        QProcess::startDetached(ToQ(wizard), QStringList());
    // The next read sees the file the wizard writes.
    GlobalMgr->SetFileEnv(envFile);
}

void TMain_Form::miPrinterConfigClick(QObject*) {
    TPrinterChoice::Execute(this);
}

// Shared by four check items. The item clicked flips its own mark, so a sender that is not a menu
// item is ignored.
void TMain_Form::miSelIntervaloActClick(QObject* sender) {
    auto* item = qobject_cast<TMenuItem*>(sender);
    if (!item) return;
    item->Checked = !item->Checked;
    // Only this item's state is saved: going from unchecked to checked writes "1", and back writes
    // "0". The other three change their mark and go on to iSyncControls.
    if (item == MenuItem("miShowFestivesAct"))
        GlobalMgr->SetConfigValue("GANTT_ACTIVITIES", "ShowFestives", std::string(item->Checked ? "1" : "0"));
    iSyncControls();
}

void TMain_Form::miQueEsClick(QObject*) {
    WindowServices.HelpCommand(kHelpContents, 1);
}
void TMain_Form::miIndiceClick(QObject*) {
    WindowServices.HelpCommand(kHelpFinder, 0);
}
void TMain_Form::miNavegadoresClick(QObject*) {
    // This and the two handlers below open a fixed topic by its number, whereas HelpCommand above
    // takes a command and its argument.
    WindowServices.HelpContext(2402);
}
void TMain_Form::miEditoresClick(QObject*) {
    WindowServices.HelpContext(2200);
}
void TMain_Form::miPlanificacionClick(QObject*) {
    WindowServices.HelpContext(110);
}

void TMain_Form::Acercade1Click(QObject*) {
    TAboutDlg::Execute(this);
}
