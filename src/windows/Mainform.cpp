/*
 * Builds the application's main window, with its menus, tool bar, docked pages and status bar, and
 * runs the connection to the server from it. The constructor only creates the controls; InitForm
 * then starts the managers and reads the stored settings, and the first activation may connect by
 * itself. Act_ConnectExecute both opens and closes the session, and UpdateState afterwards derives
 * what is enabled from the connection, the permissions and the docked windows. State is set on the
 * actions, and iSyncControls copies it to the menu entries and buttons. DestroyForm undoes
 * InitForm step by step, with the windows closed before the managers and the connection they rely
 * on.
 */
#include "Mainform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Clasifymgrc.h"
#include "Clientstart.h"
#include "Connectionmgrc.h"
#include "Controlmgrsc.h"
#include "Encoding.h"
#include "Fecha.h"
#include "Formparts.h"
#include "Frmdockable.h"
#include "Frmganttviewer.h"
#include "Frmhelp.h"
#include "Frmlogs.h"
#include "Ganttmgr.h"
#include "Maincommands.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Rutinasfecha.h"
#include "Rutinasmsg.h"
#include "Tcursorsmgr.h"
#include "Translate.h"
#include "User.h"
#include "Usermgrc.h"

// DestroyForm sets this back to null when it points to the window being destroyed, so code that
// may run late has to test it.
TMain_Form* Main_Form = nullptr;

namespace {


// One remembered check mark: the Key names the value in the configuration and, unless ItemOfState
// gives another name, the menu entry as well.
struct TMenuState {
    const char* Key;
    bool Default;
};
// The menu states kept in the window's section, with their defaults.
const TMenuState kMenuStates[] = {{"RememberConfig", true},         {"MI_InitConnecting", false},
                                  {"miShowClasify", false},          {"miSelIntervaloWorkers", false},
                                  {"miSelIntervaloAct", false},      {"miShowFestivesAct", false},
                                  {"miShowFestivesEmp", true}};
// The menu entry of each state ("RememberConfig" is MI_SaveConfig's).
const char* ItemOfState(const std::string& key) {
    // A null result means that the key is itself the entry's name: "RememberConfig" leads to
    // MI_SaveConfig, while "miShowClasify" gives null and the callers look up "miShowClasify".
    return key == "RememberConfig" ? "MI_SaveConfig" : nullptr;
}

} // namespace

// The list is built from kMenuStates on the first call and kept in a static, so the returned
// reference stays valid between calls.
const std::vector<std::string>& TMain_Form::MenuStateKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const TMenuState& s : kMenuStates) k.push_back(s.Key);
        return k;
    }();
    return keys;
}

// Only creates the controls. Configuration, managers and the connection object wait for InitForm,
// so a window that is merely constructed is not ready for commands yet.
TMain_Form::TMain_Form(QWidget* owner) : TBasicForm(owner) {
    SetName("Main_Form");
    setMinimumSize(550, 200);
    SetBorderWidth(1);
    iBuild();
}

TMain_Form::~TMain_Form() {
    // The pages still docked go with the page control, after this part of the window: the page
    // changes they cause must no longer reach it.
    if (PageControl) PageControl->disconnect(this);
}

// Registers the action under its name, for Action(), and in creation order, for Actions(). It gets
// no handler here; iBuild sets those of connecting, closing all and leaving. Names must be unique,
// since a second use would replace the first in the map but leave both in the ordered list.
TAction* TMain_Form::iAction(const char* name, const char* caption, int shortCut, const char* hint) {
    auto* action = new TAction(this);
    action->setObjectName(name);
    action->Caption = caption;
    action->ShortCut = shortCut;
    action->Hint = hint;
    m_Actions[name] = action;
    m_ActionOrder.push_back(action);
    return action;
}

// Top-level menus are registered by name like plain entries, which is how UpdateState can disable
// "miListados" or "miPlanify" as a whole.
TMenuItem* TMain_Form::iMenu(const char* name, const char* caption) {
    auto* menu = new TMenuItem(MainMenu);
    menu->setObjectName(name);
    menu->Caption = caption;
    MainMenu->Items()->Add(menu);
    m_Items[name] = menu;
    return menu;
}

// The pair kept in m_ActionItems is what lets iSyncControls copy caption, shortcut and state
// later. The entry is not put in m_Items, so MenuItem() does not find it: look up its action with
// Action() instead.
TMenuItem* TMain_Form::iItem(TMenuItem* menu, TAction* action, bool isDefault) {
    auto* item = new TMenuItem(menu);
    item->Action = action;
    item->Default = isDefault;
    menu->Add(item);
    m_ActionItems.emplace_back(item, action);
    return item;
}

// For entries without an action: their caption and state are set on the entry itself and
// iSyncControls leaves them alone. The handler is copied into the wrapper because the parameter is
// gone by the time of the click; an empty one leaves OnClick unset.
TMenuItem* TMain_Form::iItem(TMenuItem* menu, const char* name, const char* caption, TMenuEvent onClick) {
    auto* item = new TMenuItem(menu);
    item->setObjectName(name);
    item->Caption = caption;
    if (onClick) item->OnClick = [onClick](QObject* sender) { TApplication::Guard([&] { onClick(sender); }); };
    menu->Add(item);
    m_Items[name] = item;
    return item;
}

// A caption of a single hyphen marks the entry as a separating line. It has no name and cannot be
// looked up.
void TMain_Form::iSeparator(TMenuItem* menu) {
    auto* item = new TMenuItem(menu);
    item->Caption = "-";
    menu->Add(item);
}

// The button is named after its action, for example "tbAct_Connect". Its enabled state, visibility
// and tool tip come later from iSyncControls, and the icon given here holds until the action has
// an image of its own.
void TMain_Form::iToolButton(TAction* action, int standardIcon) {
    auto* button = new QToolButton(ToolBar);
    button->setObjectName(ToQ("tb" + FromQ(action->objectName())));
    button->setAutoRaise(true);
    button->setFixedSize(31, 30);
    button->setIcon(CommandIcon(this, standardIcon));
    connect(button, &QToolButton::clicked, this, [action] { action->Execute(); });
    ToolBar->addWidget(button);
    m_ToolButtons.emplace_back(button, action);
}

// The order matters: menus and tool bar take pointers to the actions, so the actions come first.
// Every name used here is also a key for later look-ups, so renaming one means changing
// UpdateState, kMenuStates and the other users too.
void TMain_Form::iBuild() {
    MainMenu = new TMainMenu(this);
    ImageList = new TImageList(this);
    // The connect button's two faces: disconnected (0) and connected (1).
    ImageList->Add(style()->standardPixmap(QStyle::SP_DriveNetIcon));
    // The order of the two Add calls fixes the indexes that UpdateState assigns to the connect
    // action.
    ImageList->Add(style()->standardPixmap(QStyle::SP_DialogApplyButton));

    // The actions.
    TAction* connect_ = iAction("Act_Connect", "Conectarse", 0, "Conectarse al servidor");
    // toCombined packs the modifiers and the key into the one integer ShortCut holds; the actions
    // given 0 have no shortcut.
    TAction* closeAll = iAction("Act_CloseAll", "Cerrar todas las ventanas", (Qt::CTRL | Qt::ALT | Qt::Key_V).toCombined(),
                                "Cierra todas las ventanas abiertas");
    TAction* exit = iAction("Act_Exit", "&Cerrar", (Qt::CTRL | Qt::Key_F4).toCombined(), "Cerrar la ejecución del programa");
    TAction* incidences = iAction("Act_Incidences", "Tipos de &incidencias", 0,
                                  "Muestra una lista con los tipos de incidencias a asignar a los trabajadores");
    TAction* tasks = iAction("Act_Tasks", "&Tareas", 0, "Muestra una lista con las tareas a asignar a los trabajadores");
    // Hiding the action is enough: iSyncControls carries Visible over to the menu entry made from
    // it below.
    tasks->Visible = false;
    TAction* professions = iAction("Act_Professions", "Categorías profesionales", 0,
                                   "Muestra una lista con las categorías profesionales");
    TAction* turns = iAction("Act_Turns", "Turnos", 0,
                             "Muestra una lista con los turnos en los que se divide una jornada de trabajo");
    TAction* schedules = iAction("Act_Schedules", "&Horarios semanales", (Qt::CTRL | Qt::Key_H).toCombined(),
                                 "Muestra la lista de horarios a planificar");
    TAction* calendars = iAction("Act_Calendars", "Ca&lendarios", (Qt::CTRL | Qt::Key_L).toCombined(),
                                 "Muestra la lista de calendarios existentes");
    TAction* posts = iAction("Act_Posts", "Pla&zas (puestos)", (Qt::CTRL | Qt::Key_Z).toCombined(),
                             "Muestra la lista de los puestos a cubrir");
    TAction* workers = iAction("Act_Workers", "Em&pleados", (Qt::CTRL | Qt::Key_T).toCombined(),
                               "Muestra la lista de empleados a planificar");
    TAction* plannActivities = iAction("Act_PlannActivities", "Gantt de plazas", 0,
                                       "Muestra un gantt con los perfiles de las actividades");
    TAction* actDistribution = iAction("Act_ActDistribution", "Distribución semanal de plazas", 0,
                                       "Muestra un reporte con la distribución semanal de las plazas a cubrir");
    TAction* plannHours = iAction("Act_PlannHours", "Gantt de horarios asignados", 0,
                                  "Muestra un gantt con los perfiles de los horarios de los empleados");
    TAction* assigned = iAction("Act_AssignedSchedules", "Horarios semanales asignados", 0,
                                "Muestra un reporte semanal con la asignación teórica de horarios");
    TAction* planified = iAction("Act_PlanifiedSchedules", "Asistencia semanal", 0,
                                 "Muestra un reporte semanal con la asignación real de horarios");
    TAction* planes = iAction("Act_Planes", "Planes", 0, "Muestra la lista de planes creados");
    TAction* masterPlann = iAction("Act_MasterPlann", "Plan director", (Qt::ALT | Qt::Key_P).toCombined(),
                                   "Permite editar el plan director");
    TAction* config = iAction("Act_Config", "Configuración local", 0,
                              "Permite editar algunas variables de configuración del entorno");
    TAction* structs = iAction("Act_Structs", "Estructura de planificación", 0,
                               "Permite editar la estructura de planificación de la empresa");
    TAction* users = iAction("Act_Users", "Sistema de &usuarios", 0, "Muestra la lista de usuarios con acceso al sistema");
    TAction* editUnity = iAction("Act_EditUnity", "Sistema de Unidades físicas", 0,
                                 "Muestra un editor que permite configurar el sistema de unidades físicas");
    TAction* clasify = iAction("Act_Clasify", "&Sistema de clasificación", 0,
                               "Muestra el sistema de clasificación de todas las entidades");
    clasify->Enabled = false;
    TAction* clasifyStruct = iAction("Act_ClasifyStruct", "Ver estructuras de clasificación", 0,
                                     "Permite visualizar la estructura de las entidades");

    connect_->OnExecute = [this](QObject* sender) { Act_ConnectExecute(sender); };
    closeAll->OnExecute = [this](QObject* sender) { Act_CloseAllExecute(sender); };
    exit->OnExecute = [this](QObject* sender) { Act_ExitExecute(sender); };
    // Closing windows or the program drops what is typed and not taken yet.
    closeAll->TakesTyped = exit->TakesTyped = false;

    // The menus.
    TMenuItem* archivo = iMenu("miArchivo", "&Archivo");
    iItem(archivo, connect_, true);
    iItem(archivo, closeAll);
    iSeparator(archivo);
    iItem(archivo, "MI_SaveConfig", "&Memorizar la configuración de la ventana",
          [this](QObject* s) { MI_SaveConfigClick(s); });
    iItem(archivo, "MI_InitConnecting", "Conectarse al iniciar", [this](QObject* s) { MI_InitConnectingClick(s); });
    // Although hidden, the entry still carries a state: its check mark is read and written with
    // the configuration, and FormActivate consults it.
    iItem(archivo, "miShowClasify", "Mostrar clasificaciones", [this](QObject* s) { miShowClasifyClick(s); })->Visible =
        false;
    iSeparator(archivo);
    iItem(archivo, "miPrinterConfig", "Configurar impresora");
    iSeparator(archivo);
    iItem(archivo, exit);

    TMenuItem* listados = iMenu("miListados", "&Listados");
    iItem(listados, incidences);
    iItem(listados, tasks);
    iItem(listados, professions);
    iSeparator(listados);
    iItem(listados, turns);
    iItem(listados, schedules);
    iItem(listados, calendars);
    iSeparator(listados);
    iItem(listados, posts);
    iItem(listados, workers);

    TMenuItem* planify = iMenu("miPlanify", "Plani&ficación");
    // The hidden interval and holiday entries of this menu serve as holders of remembered check
    // marks; kMenuStates refers to them by name, so they must exist even though they are not
    // shown.
    iItem(planify, "miSelIntervaloAct", "Seleccionar intervalo")->Visible = false;
    iItem(planify, "miShowFestivesAct", "Mostrar festivos")->Visible = false;
    iItem(planify, plannActivities);
    iItem(planify, actDistribution);
    iItem(planify, "miWeekPlazaslibres", "Plazas libres");
    iSeparator(planify);
    iItem(planify, "miSelIntervaloWorkers", "Seleccionar intervalo")->Visible = false;
    TMenuItem* festivesEmp = iItem(planify, "miShowFestivesEmp", "Mostrar festivos");
    festivesEmp->Visible = false;
    festivesEmp->Enabled = false;
    iItem(planify, plannHours);
    iItem(planify, assigned);
    iSeparator(planify);
    iItem(planify, planified);
    iItem(planify, "miWeekIncidences", "Incidencias semanales");
    iItem(planify, "miWeekFreeEmployees", "Empleados libres");
    iItem(planify, "miWeekCounters", "Contadores semanales");
    iItem(planify, "miMonthCounters", "Contadores mensuales");
    iSeparator(planify);
    iItem(planify, planes);
    iItem(planify, masterPlann, true);

    TMenuItem* presencia = iMenu("miPresencia", "&Presencia");
    iItem(presencia, "miConfiguracionPresence", "Configurar control de presencia");
    iItem(presencia, "miControlPresence", "Importar control de presencia");
    iSeparator(presencia);
    iItem(presencia, "miBrowserPresences", "Lector de presencias");
    iItem(presencia, "miListaRestrasos", "Control de retrasos");

    TMenuItem* integracion = iMenu("MI_Integracion", "&Integración");
    iItem(integracion, "mi_Incidences", "Incidencias horarias");
    iItem(integracion, "miProfesiones", "Categorías profesionales");
    iSeparator(integracion);
    iItem(integracion, "mi_ImportHorarios", "Horarios de trabajo");
    iItem(integracion, "mi_ImportCalendarios", "&Calendarios de festivos");
    iItem(integracion, "mi_ImportClasifPlanify", "Estructura de planificación");
    iSeparator(integracion);
    iItem(integracion, "miPlazas", "Plazas");
    iItem(integracion, "MI_ImportWorkers", "&Empleados");

    TMenuItem* admin = iMenu("miAdministracion", "A&dministración");
    iItem(admin, config);
    iItem(admin, "miConfigBDServer", "Configuración de BD en el servidor")->Visible = false;
    iItem(admin, "miConexionBD", "Conexión a la base de datos");
    iSeparator(admin);
    iItem(admin, structs);
    iItem(admin, users);
    iItem(admin, editUnity);
    iSeparator(admin);
    iItem(admin, clasify);
    iItem(admin, clasifyStruct, true);

    TMenuItem* help = iMenu("miAyuda", "&?");
    // Set on the entry directly, as no action stands behind it to supply a shortcut.
    iItem(help, "miQueEs", "Qué es")->ShortCut = (Qt::SHIFT | Qt::Key_F1).toCombined();
    iItem(help, "miIndice", "Índice general");
    iSeparator(help);
    iItem(help, "miEditores", "Editores");
    iItem(help, "miNavegadores", "Navegadores");
    iItem(help, "miPlanificacion", "Planificación");
    iSeparator(help);
    iItem(help, "Acercade1", "Acerca de...");
    iItem(help, "MI_Mostrarmensajes", "Mostrar mensajes", [this](QObject* s) { MI_MostrarmensajesClick(s); })
        ->Default = true;

    // The tool bar.
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName("ToolBar");
    ToolBar->setIconSize(QSize(20, 20));
    iToolButton(connect_, QStyle::SP_DriveNetIcon);
    iToolButton(schedules, QStyle::SP_FileDialogDetailedView);
    iToolButton(workers, QStyle::SP_DirHomeIcon);
    iToolButton(plannHours, QStyle::SP_FileDialogListView);
    iToolButton(planified, QStyle::SP_FileDialogInfoView);
    iToolButton(structs, QStyle::SP_DirIcon);
    iToolButton(masterPlann, QStyle::SP_FileDialogContentsView);
    iToolButton(config, QStyle::SP_FileDialogNewFolder);
    iToolButton(users, QStyle::SP_ComputerIcon);
    iToolButton(editUnity, QStyle::SP_DriveHDIcon);
    ToolBar->addSeparator();
    // Nothing is shown of a connection that is not open.
    lbUser = new QLabel(ToolBar);
    lbUser->setObjectName("lbUser");
    lbUser->setToolTip("Indica los datos del usuario conectado");
    lbUser->setContentsMargins(8, 0, 8, 0);
    lbViewInterval = new QLabel(ToolBar);
    lbViewInterval->setObjectName("lbViewInterval");
    lbViewInterval->setToolTip("Indica el intervalo de visualización de los datos (para el usuario)");
    lbViewInterval->setContentsMargins(8, 0, 8, 0);
    cbStruct = new QComboBox(ToolBar);
    cbStruct->setObjectName("cbStruct");
    cbStruct->setToolTip("Indica la estructura a visualizar en los listados");
    cbStruct->setMaxVisibleItems(20);
    cbStruct->setMinimumWidth(160);
    ToolBar->addWidget(lbUser);
    ToolBar->addWidget(lbViewInterval);
    ToolBar->addWidget(cbStruct);
    // The activated signal comes only from a choice by the user. UpdateState can therefore empty
    // and refill the box without setting off cbStructChange; currentIndexChanged would fire on
    // each refill.
    QObject::connect(cbStruct, &QComboBox::activated, this, [this] { Guard([this] { cbStructChange(); }); });

    PageControl = new TPageControl(this);
    PageControl->setObjectName("PageControl");
    // Unlike activated, currentChanged also fires when pages are added or removed by the program,
    // which is why the destructor has to cut this connection.
    QObject::connect(PageControl, &QTabWidget::currentChanged, this, [this] { Guard([this] { PageControlChange(); }); });
    StatusBar = new TStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    // FormResize counts on three panels: it recalculates the first two widths and leaves the third
    // at 100.
    StatusBar->SetPanels({200, 100, 100});

    auto* bar = new QMenuBar(this);
    MainMenu->SetMenuBar(bar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->setMenuBar(bar);
    layout->addWidget(ToolBar);
    // The stretch of 1 gives the spare height to the pages; the tool bar and the status bar keep
    // their own.
    layout->addWidget(PageControl, 1);
    layout->addWidget(StatusBar);
    resize(900, 600);
    // Comes last, when the actions, menus and controls all exist.
    iBindCommands();
}

// Second stage of the start, after construction. An exception in the middle part is reported and
// skips the rest of that part, but the window still comes up with its controls brought to a
// consistent state.
void TMain_Form::InitForm() {
    TBasicForm::InitForm();
    // A negative Tag means that the first activation is still to come; FormActivate does its
    // start-up work only then.
    Tag = -1;
    m_PlannEditor = nullptr;
    TConnectionMgrC::Instance();
    m_StatusBar = StatusBar;
    TDockable::m_MainMenu = MainMenu;
    if (MessagesMgr) MessagesMgr->SetStatusBar(StatusBar);
    try {
        auto* progress = new TProgressBar(StatusBar);
        progress->Smooth = true;
        progress->Step = 10;
        progress->hide();
        // Handed to the member only once it is set up and hidden; DestroyForm deletes it.
        m_Progress = progress;
        ControlMgrsC::Start();
        ControlMgrsC::StartDockable(PageControl, MainMenu);
        const TFecha today(Now());
        // The view interval starts as the whole current year: any day in May gives 1 January to 31
        // December. Connecting may replace it with the start date stored for the user.
        RutinasFecha::StartViewDate = TFecha(today.StartOfYear().Date());
        RutinasFecha::EndViewDate = TFecha(today.EndOfYear().Date());
        iReadMenuStates();
        m_HelpFile = GlobalMgr->GetConfigValue("General", "HelpFile", "VARDEX.HLP");
        THelpWindow::SetHelpFile(m_HelpFile);
        iLoadFormConfig();
        SetCaption(Transport::Translate("Vardex - Asignador de actividades"));
        Application->HintHidePause = kHintHidePause;
    } catch (const std::exception& e) {
        if (MessagesMgr)
            MessagesMgr->PushException("EXP - " + Transport::Translate("Excepción en TMain_Form:") + "\r\n" + e.what());
    }
    // Outside the try block, so that buttons and menus are set even when a step above has failed.
    UpdateState();
    // The handler captures this window, so DestroyForm clears it before anything else is taken
    // down.
    Application->OnHint = [this](QObject* sender) { ShowHint(sender); };
}

// Runs each risky step under its own guard, so that a failing one does not keep the later ones
// from running. The order goes from the dependents to what they depend on: settings, windows,
// docking, managers, connection.
void TMain_Form::DestroyForm() {
    Application->OnHint = nullptr;
    // Standard exceptions are reported while there is a message manager; anything else is
    // swallowed, so nothing thrown by a step leaves DestroyForm.
    auto guarded = [](auto&& step) {
        try {
            step();
        } catch (const std::exception& e) {
            if (MessagesMgr) MessagesMgr->PushException(std::string("EXP - ") + e.what());
        } catch (...) {
        }
    };
    // The menu states first: "Memorizar la configuración de la ventana" as the user left it
    // decides whether the window's place is kept, from the first run on.
    guarded([this] { iWriteMenuStates(); });
    guarded([this] { iSaveFormConfig(); });
    m_StatusBar = nullptr;
    // Closes without asking. Questions about unsaved work belong to closeEvent, which has run
    // before on a normal close.
    guarded([this] { iCloseAllWindows(); });
    guarded([] { ControlMgrsC::EndDockable(); });
    guarded([] { ControlMgrsC::Reset(); });
    guarded([] { TConnectionMgrC::Destroy(); });
    // The message manager and the forwarder let go of this window's bar and the log window.
    if (MessagesMgr) MessagesMgr->SetStatusBar(nullptr);
    guarded([] { ControlMgrsC::End(); });
    if (m_Progress) {
        // The member is emptied before the deletion, so code reached meanwhile finds null and not
        // a half-destroyed bar.
        TProgressBar* progress = m_Progress;
        m_Progress = nullptr;
        delete progress;
    }
    TDockable::m_MainMenu = nullptr;
    if (Main_Form == this) Main_Form = nullptr;
    TBasicForm::DestroyForm();
}

// Does not ask about unsaved work; a command of the user must call iCanCloseAll first, as
// Act_CloseAllExecute does. Without a registry it does nothing and leaves the status texts as they
// are.
void TMain_Form::iCloseAllWindows() {
    TDockablesRegistry* registry = ControlMgrsC::Dockables();
    if (!registry) return;
    registry->CloseAll();
    // The closed windows go now, while the objects and property descriptors they show still
    // exist: a disconnection tears those down next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The hours, counts and dates the closed windows left belong to no window shown.
    iShowAuxMessage("");
    iShowStatus("");
}

// An unknown name gives null. Callers such as UpdateState use the result without a test, so the
// names they pass must match those given in iBuild.
TAction* TMain_Form::Action(const std::string& name) const {
    auto it = m_Actions.find(name);
    return it == m_Actions.end() ? nullptr : it->second;
}

// Finds menus and the entries created with a name of their own; entries made from an action are
// not registered here. An unknown name gives null.
TMenuItem* TMain_Form::MenuItem(const std::string& name) const {
    auto it = m_Items.find(name);
    return it == m_Items.end() ? nullptr : it->second;
}

// Returns a copy, in the order in which iBuild created the actions, so a caller may alter the list
// freely.
std::vector<TAction*> TMain_Form::Actions() const {
    return m_ActionOrder;
}

// Sets the check marks from the window's section, using the table's default for a value that is
// not stored. A key with no matching entry is skipped.
void TMain_Form::iReadMenuStates() {
    std::unique_ptr<TIniFile> ini = GlobalMgr->GetConfigINI();
    const std::string section = iGetConfigSection();
    for (const TMenuState& state : kMenuStates) {
        const char* item = ItemOfState(state.Key);
        if (TMenuItem* entry = MenuItem(item ? item : state.Key))
            entry->Checked = ini->ReadBool(section, state.Key, state.Default);
    }
    // Showing the classification at start only has meaning when the program connects at start, so
    // the one entry is enabled by the check mark of the other. MI_InitConnectingClick keeps the
    // same rule.
    MenuItem("miShowClasify")->Enabled = MenuItem("MI_InitConnecting")->Checked;
}

// The counterpart of iReadMenuStates, with the same table and names. It runs from DestroyForm, so
// a check mark changed during the session is stored only when the window is destroyed.
void TMain_Form::iWriteMenuStates() {
    std::unique_ptr<TIniFile> ini = GlobalMgr->GetConfigINI();
    const std::string section = iGetConfigSection();
    for (const TMenuState& state : kMenuStates) {
        const char* item = ItemOfState(state.Key);
        if (TMenuItem* entry = MenuItem(item ? item : state.Key)) ini->WriteBool(section, state.Key, entry->Checked);
    }
}

// The one way from actions to visible controls: after changing an action's Caption, Enabled or
// Visible, this has to run for the change to appear. Values set directly on an entry that has an
// action are overwritten here.
void TMain_Form::iSyncControls() {
    for (auto& [item, action] : m_ActionItems) {
        item->Caption = action->Caption;
        item->Hint = action->Hint;
        item->ShortCut = action->ShortCut;
        item->Visible = action->Visible;
        item->Enabled = action->Enabled;
    }
    for (auto& [button, action] : m_ToolButtons) {
        // While connecting, buttons are disabled without touching the action's own Enabled, so the
        // former state returns by itself once m_Connecting is cleared.
        button->setEnabled(action->Enabled && !m_Connecting);
        button->setVisible(action->Visible);
        button->setToolTip(ToQ(NoAmpersand(action->Caption) + "\n" + action->Hint));
        QPixmap image;
        // A negative index, or one without a bitmap in the list, keeps the icon the button already
        // has.
        if (action->ImageIndex >= 0 && ImageList->GetBitmap(action->ImageIndex, image)) button->setIcon(QIcon(image));
    }
    MainMenu->Rebuild();
    // Disabling the bar as a whole blocks all menus while connecting and leaves the Enabled of
    // each entry unchanged.
    if (QMenuBar* bar = MainMenu->MenuBar()) bar->setEnabled(!m_Connecting);
}

// Recomputes everything from the present state instead of tracking changes, so it can be called at
// any time, connected or not. It must end with iSyncControls, since until then only the actions
// and entries have changed, not what the user sees.
void TMain_Form::UpdateState() {
    const bool c = ConnectionMgrC && ConnectionMgrC->IsConnected();
    TDockablesRegistry* registry = ControlMgrsC::Dockables();
    const int d = registry ? registry->DockedCount() : 0;
    // Without a connection or a user manager the answer is no, and the permission is not even
    // asked for.
    auto permit = [c](TBasicClass cls) { return c && UserMgrC && UserMgrC->UserHavePermiss(cls); };

    Action("Act_Connect")->ImageIndex = c ? 1 : 0;
    for (const char* name : {"Act_Schedules", "Act_Calendars", "Act_Workers", "Act_Posts", "Act_Professions"})
        Action(name)->Enabled = c;
    // Needs a connection, the permission and no docked window: with a single page open, d is 1 and
    // the action is disabled even for a user who has the permission.
    Action("Act_Structs")->Enabled = c && d == 0 && permit(static_cast<TBasicClass>(27));
    Action("Act_Incidences")->Enabled = permit(static_cast<TBasicClass>(10));
    for (const char* name : {"miListados", "miPlanify", "MI_Integracion", "miPresencia"}) MenuItem(name)->Enabled = c;
    for (const char* name :
         {"Act_PlannActivities", "Act_PlannHours", "Act_PlanifiedSchedules", "Act_MasterPlann", "Act_CloseAll"})
        Action(name)->Enabled = c;
    // Disabled whatever the connection. As each call sets this again, enabling one of them
    // elsewhere lasts only until the next UpdateState.
    for (const char* name : {"Act_Planes", "Act_EditUnity", "Act_Clasify", "Act_ClasifyStruct"})
        Action(name)->Enabled = false;
    // The users (their passwords among them) are the administrator's alone.
    Action("Act_Users")->Enabled = c && UserMgrC && UserMgrC->IsAdministrator();
    MenuItem("miConfigBDServer")->Visible = false;
    // The reverse of the others: the database settings can be opened only while no session is
    // using them.
    MenuItem("miConexionBD")->Enabled = !c;

    // Emptied in both cases: a refill then adds no duplicates, and a closed connection leaves no
    // structure to choose.
    cbStruct->clear();
    if (c && UserMgrC && ClasifyMgrC) {
        lbUser->setText(ToQ(UserMgrC->GetUserNameA() + " [" + UserMgrC->GetUserPermit() + "]"));
        // The blank that separates label and year is part of the format: a start in 2024 gives
        // "Año: 2024" when the label is left untranslated.
        lbViewInterval->setText(ToQ(Transport::Translate("Año:") + RutinasFecha::StartViewDate.ToString(" yyyy")));
        const int32_t group = GlobalMgr->GetUserGroup();
        ClasifyMgrC->ActualizeClasifiedList(group);
        TBasicObjectList nodes;
        ClasifyMgrC->GetTreeClasifyL(group, nodes);
        // The reference travels as the entry's data, and cbStructChange reads it back as the new
        // user group.
        for (TBasicObject* node : nodes) cbStruct->addItem(ToQ(node->GetCode()), QVariant(node->GetRef()));
        // When the group's name is not among the nodes, findText gives -1 and the box shows no
        // selection.
        cbStruct->setCurrentIndex(cbStruct->findText(ToQ(ClasifyMgrC->GetObjectName(group, true))));
    } else {
        lbUser->clear();
        lbViewInterval->clear();
    }
    iSyncControls();
}

// Applies the structure chosen in the tool bar. The group and the classified list are updated
// first, because the windows refreshed after them are to show the new selection.
void TMain_Form::cbStructChange() {
    if (cbStruct->currentIndex() < 0 || !ClasifyMgrC) return;
    const int32_t group = cbStruct->currentData().toInt();
    GlobalMgr->SetUserGroup(group);
    ClasifyMgrC->ActualizeClasifiedList(group);
    if (TDockablesRegistry* registry = ControlMgrsC::Dockables()) registry->Refresh();
    if (m_PlannEditor && MainCommands.RefreshPlannEditorFilter) MainCommands.RefreshPlannEditorFilter(m_PlannEditor);
    // The schedules' Gantt follows the structure; the posts' one does not.
    TDockablesRegistry* registry = ControlMgrsC::Dockables();
    TGanttViewer* hours = HoursGantt();
    // Refilled only while its action is found in the registry; an index of -1 means that there is
    // no such window to update.
    if (hours && registry && registry->SearchAction(Action("Act_PlannHours")) >= 0 && MainCommands.FillGantt) {
        // The chart's settings are saved before the refill and loaded again after it, so that
        // changing the structure does not lose them.
        hours->GetGanttMgr()->SaveConfig();
        MainCommands.FillGantt(static_cast<TBasicClass>(14), RutinasFecha::StartViewDate, RutinasFecha::EndViewDate,
                               hours->GetGanttMgr());
        hours->LoadConfig();
    }
}

// Tells the registry about the new page and then brings its window up to date: a Gantt
// recalculates its layout, the plan editor is refreshed. When the last page goes there is no
// current widget and nothing happens.
void TMain_Form::PageControlChange() {
    QWidget* page = PageControl->currentWidget();
    TDockablesRegistry* registry = ControlMgrsC::Dockables();
    if (page && registry) registry->ActivatePage(page);
    if (!page) return;
    // The active form may be absent or of another kind; the cast then gives null and the page
    // needs no further work.
    auto* window = dynamic_cast<TDockable*>(PageControl->ActiveForm());
    if (!window) return;
    if (auto* gantt = qobject_cast<TGanttViewer*>(window))
        gantt->FormResize(gantt);
    else if (window == m_PlannEditor && MainCommands.RefreshPlannEditor)
        MainCommands.RefreshPlannEditor(window);
}

void TMain_Form::FormResize() {
    if (StatusBar->Panels.size() < 3) return;
    const int w = width();
    // The division is done first and in integers: a width of 903 gives 225, so the first panel
    // gets 450 and the second 225.
    StatusBar->Panels[0].Width = (w / 4) * 2;
    StatusBar->Panels[1].Width = w / 4;
    StatusBar->update();
}

void TMain_Form::resizeEvent(QResizeEvent* event) {
    TBasicForm::resizeEvent(event);
    Guard([this] { FormResize(); });
}

// Runs its body once per InitForm, on the first activation; later activations find Tag at 0 and
// return.
void TMain_Form::FormActivate() {
    if (Tag >= 0) return;
    // Marked first: a box of the start-up connection activates the window again.
    Tag = 0;
    if (MenuItem("MI_InitConnecting")->Checked) {
        // The attempt has ended when this returns, so the connection can be tested on the next
        // line; a failed or abandoned one simply skips the classification window.
        Act_ConnectExecute(this);
        if (ConnectionMgrC && ConnectionMgrC->IsConnected() && UserMgrC &&
            UserMgrC->UserHavePermiss(static_cast<TBasicClass>(5)) && MenuItem("miShowClasify")->Checked)
            Act_ClasifyStructExecute(this);
    }
    // Shown whether or not a connection was asked for, so messages gathered during the start come
    // up as well.
    if (MessagesMgr) MessagesMgr->ShowMessages(true);
}

void TMain_Form::changeEvent(QEvent* event) {
    TBasicForm::changeEvent(event);
    // The same event also arrives when the window loses activation, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Guard([this] { FormActivate(); });
}

void TMain_Form::closeEvent(QCloseEvent* event) {
    // A close asked for while connecting waits until the connection is done.
    if (m_Connecting) {
        m_ClosePending = true;
        event->ignore();
        return;
    }
    // Every window with unsaved work asks first; one that says no keeps the program running.
    if (!iCanCloseAll()) {
        event->ignore();
        return;
    }
    event->accept();
    // Reached only when the close is accepted; both refusals above return earlier.
    if (OnClosed) Guard([this] { OnClosed(); });
}

// Only asks and closes nothing, so a refusal leaves all windows as they were. With no registry
// there is nothing to ask and the answer is yes.
bool TMain_Form::iCanCloseAll() {
    TDockablesRegistry* registry = ControlMgrsC::Dockables();
    // A question that fails keeps the windows.
    bool may = false;
    Guard([&] { may = !registry || registry->CanCloseAll(); });
    return may;
}

// Used both to end a session and to clean up after a failed attempt, so it must cope with a
// session that is not open. It changes the action's caption only; the caller's UpdateState carries
// it to the controls.
void TMain_Form::iDisconnect() {
    iCloseAllWindows();
    if (ConnectionMgrC && ConnectionMgrC->IsConnected()) {
        // The managers are reset while the session is still open, and only then is it closed.
        ControlMgrsC::Reset();
        ConnectionMgrC->CloseSession();
    }
    Action("Act_Connect")->Caption = Transport::Translate("Conectarse al servidor");
    iShowMessage(Transport::Translate("Conexión no establecida"));
}

// Switches between the two states. Without a session it tries to connect, and tearDown turns false
// only after an accepted log-in. With a session open the attempt is skipped, tearDown stays true
// and the same code below disconnects.
void TMain_Form::Act_ConnectExecute(QObject*) {
    // The boxes shown on the way can let events through, so a second request during an attempt is
    // ignored.
    if (m_Connecting) return;
    const std::string database = GlobalMgr->GetValueEnv("DataBase", "dbName");
    if (database.empty() || !FileExists(database)) {
        StopMsg(Transport::Translate("La configuración de conexión a la base de datos, es incorrecta") + "\r\n" +
                Transport::Translate("Ejecute la opción Administración -> Conexión a la base de datos"));
        return;
    }
    // Disconnecting closes every window: each with unsaved work asks first, and a no keeps the
    // session open.
    if (ConnectionMgrC && ConnectionMgrC->IsConnected() && !iCanCloseAll()) return;
    bool tearDown = true;
    // From here on closeEvent postpones a close, and the iSyncControls call after it makes the
    // buttons and the menu bar show as disabled.
    m_Connecting = true;
    iSyncControls();
    {
        // Lives until the end of this block, so the wait cursor is already released when the
        // postponed close asks its questions.
        TCursorsMgr cursor(crHourGlass);
        // Group 0 applies until a log-in is accepted and the user's own group replaces it; after a
        // disconnection or a failure it stays 0.
        GlobalMgr->SetUserGroup(0);
        TConnectionMgrC* session = TConnectionMgrC::Instance();
        if (!session->IsConnected()) {
            try {
                MessagesMgr->ShowMessage(Transport::Translate("Conectando al servidor"));
                if (!session->InitConnection()) {
                    session->CloseSession();
                } else {
                    MessagesMgr->ShowMessage(Transport::Translate("Inicializando gestores"));
                    if (!ControlMgrsC::Init()) {
                        iShowMessage("Estructuras internas NO inicializadas");
                    } else if (const TConnectLogin login = UserMgrC ? UserMgrC->ConnectLogin() : TConnectLogin::Refused;
                               login != TConnectLogin::Accepted) {
                        // A log-in the user gave up ends the attempt without a word more.
                        if (login == TConnectLogin::Refused)
                            MessagesMgr->PushMessage(Transport::Translate(LoginRefusedText));
                    } else {
                        // May be null even after an accepted log-in; the view interval, colours
                        // and group then keep their present values.
                        TUser* user = UserMgrC->GetUser();
                        TDateTime start;
                        const std::string startView = user ? user->GetConfigValue("STARTVIEWDATE") : std::string();
                        // A stored start of 15 March gives an interval from 15 March to 31
                        // December of that year. An empty or unreadable value leaves the interval
                        // as it was.
                        if (!startView.empty() && TryStrToDateTime(startView, start)) {
                            RutinasFecha::StartViewDate = TFecha(start);
                            RutinasFecha::EndViewDate = TFecha(TFecha(start).EndOfYear().Date());
                        }
                        if (user) {
                            const std::vector<int32_t> colors = user->GetColors();
                            GlobalMgr->SetColors(TColorList(colors.begin(), colors.end()));
                            GlobalMgr->SetUserGroup(user->GetGroup());
                        }
                        Action("Act_Connect")->Caption = Transport::Translate("Desconectarse del servidor");
                        iShowMessage("Aplicación preparada");
                        // The point after which the session is kept. An exception before this line
                        // leads to the disconnection below; one from the presence control after it
                        // is only reported.
                        tearDown = false;
                        // A presence control switched on in the settings runs from connecting on.
                        if (MainCommands.RestartControlPresence) MainCommands.RestartControlPresence();
                    }
                }
            } catch (const std::exception& e) {
                MessagesMgr->PushException(std::string("EXP - ") + e.what());
            }
        }
        if (tearDown) {
            // Has its own handler, because m_Connecting must be cleared and the controls updated
            // even if disconnecting fails; otherwise the window would stay disabled.
            try {
                iDisconnect();
            } catch (const std::exception& e) {
                MessagesMgr->PushException(std::string("EXP - ") + e.what());
            }
        }
        // Cleared before UpdateState, as iSyncControls disables everything while it is set.
        m_Connecting = false;
        UpdateState();
        MessagesMgr->ShowMessages(true);
    }
    if (m_ClosePending) {
        // Cleared before close(), which goes through closeEvent again. That call now finds
        // m_Connecting false and asks about unsaved work as usual.
        m_ClosePending = false;
        close();
    }
}

void TMain_Form::Act_ExitExecute(QObject*) {
    // Goes through closeEvent, so leaving by the menu asks the same questions as closing the
    // window and also waits for a running connection attempt.
    close();
}

void TMain_Form::Act_CloseAllExecute(QObject*) {
    if (iCanCloseAll()) iCloseAllWindows();
}

// Flips the check mark, shows it and returns the new value. The entry must exist, since the name
// is not tested.
bool TMain_Form::iToggle(const char* item) {
    TMenuItem* entry = MenuItem(item);
    entry->Checked = !entry->Checked;
    iSyncControls();
    return entry->Checked;
}

void TMain_Form::MI_SaveConfigClick(QObject*) {
    iToggle("MI_SaveConfig");
}

void TMain_Form::MI_InitConnectingClick(QObject*) {
    // iToggle has synchronised the controls before this Enabled is assigned, so the second
    // iSyncControls is needed for the dependent entry to change on screen.
    MenuItem("miShowClasify")->Enabled = iToggle("MI_InitConnecting");
    iSyncControls();
}

void TMain_Form::miShowClasifyClick(QObject*) {
    iToggle("miShowClasify");
}

void TMain_Form::MI_MostrarmensajesClick(QObject*) {
    // The log window may not exist, and the command then does nothing.
    if (LogForm) LogForm->Show();
}
