/*
 * Shows one plan in a dockable window and turns the user's commands into calls of the editor's
 * core. The constructor builds actions, menus, pages and pickers and then binds the plan; actions
 * lead to core methods such as Edit, Save and Planify, and the core answers through the v-methods,
 * which refresh the tree, the properties, the Gantts and the command states. Gantts and reports
 * are created when their page is first shown and refilled only while marked as pending. On
 * destruction the views go first, then the binding to the plan.
 */
#include "Fplanneditor.h"

#include <algorithm>
#include <set>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Basicobjectmgrc.h"
#include "Clasifiedobject.h"
#include "Clasifymgrc.h"
#include "Clasifytreeview.h"
#include "Clientstart.h"
#include "Comctrls.h"
#include "Dockablescontrol.h"
#include "Fbrowserpropaux.h"
#include "Frmgetinterval.h"
#include "Frmlogs.h"
#include "Frmselectpoint.h"
#include "Inifile.h"
#include "Messagesmgr.h"
#include "Plannmgrc.h"
#include "Plannviewrules.h"
#include "Rutinasmsg.h"
#include "Smartobject.h"
#include "Tcursorsmgr.h"
#include "Translate.h"
#include "Ttaskscounter.h"
#include "Typeddate.h"
#include "Tworkersbrowser.h"
#include "Windowservices.h"

using Transport::Translate;

namespace {

// The images of the window: 0 node, 1 included, 2 not included, 3 unused, 4 modified mark.
QPixmap Image(int index) {
    // Drawn in code on a transparent 16 by 16 pixmap. Indexes 3 and 4 both end in the default red
    // dot, so the constructor can add 0 to 4 in one loop and a position in ImageList equals the
    // index used here.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case 0:
        p.setBrush(QColor(230, 190, 80));
        p.setPen(QColor(150, 110, 30));
        p.drawRect(1, 4, 14, 10);
        p.drawRect(1, 2, 6, 3);
        break;
    case 1:
        p.setBrush(QColor(60, 160, 70));
        p.setPen(QColor(30, 100, 40));
        p.drawEllipse(2, 2, 12, 12);
        break;
    case 2:
        p.setBrush(QColor(220, 220, 220));
        p.setPen(QColor(130, 130, 130));
        p.drawEllipse(2, 2, 12, 12);
        break;
    default:
        p.setBrush(QColor(210, 40, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(3, 3, 10, 10);
        break;
    }
    return pixmap;
}

// The hints of the plan's date pickers.
const char* const kStartPlanifyHint = "Indica la fecha de inicio de validez del plan";
const char* const kEndPlanifyHint = "Indica la fecha de fin de validez del plan";
const char* const kStartPlanifyRealHint = "Indica la fecha a partir de la cual se iniciará el proceso de planificación";

QLabel* Heading(const char* text, QWidget* parent) {
    auto* label = new QLabel(ToQ(Translate(text)), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// The order of the body matters: actions come before the menus and buttons that copy their
// captions, widgets before the connections that name them, and the plan is bound near the end,
// because the v-methods that a bound plan leads to use the tree, the pickers, the links and the
// buttons.
TPlannEditor::TPlannEditor(QWidget* owner, TPlann* plan) : TDockable(owner) {
    setObjectName("PlannEditor");
    setWindowTitle(ToQ(Translate("Edición gráfica")));
    resize(900, 640);
    ImageList = new TImageList(this);
    for (int i = 0; i < 5; ++i)
        ImageList->Add(Image(i));

    Act_Properties = iAction("Act_Properties", "Configuración",
                             "Permite configurar algunos datos del entorno de planificación",
                             [] { AtencionMsg(Translate("Funcionalidad no implementada")); });
    Act_Properties->Visible = false;
    // The plan, its employees and its posts as stored, also what other programs stored since
    // they were read (those being edited aside).
    Act_Refresh = iAction("Act_Refresh", "Refrescar datos",
                          "Permite actualizar los datos mostrados en el cliente", [this] {
                              // While the plan is being edited the working copy holds changes that
                              // a reload must not mix with, so the command does nothing then, nor
                              // without a plan. The stored objects are read again before
                              // RefreshData, which would otherwise show the former values.
                              if (!HasPlan() || IsEditing()) return;
                              TBasicObjectMgrC::ReloadAllChanged();
                              RefreshData();
                          });
    Act_Editar = iAction("Act_Editar", "Editar", "Bloquea el plan para hacer posible su modificación",
                         [this] { Edit(); }, (Qt::CTRL | Qt::SHIFT | Qt::Key_E).toCombined());
    Act_Planify = iAction("Act_Planify", "Planificar", "Ejecuta el proceso de planificación", [this] { Planify(false); });
    Act_Reorganize = iAction("Act_Reorganize", "Act_Reorganize", "Ejecuta el proceso de reorganización del plan",
                             [this] { Planify(true); });
    Act_Save = iAction("Act_Save", "Guardar", "Guarda los cambios realizados en el plan", [this] { Save(); });
    Act_Cancel = iAction("Act_Cancel", "Cancelar", "Cancela los cambios realizados en el plan", [this] { Cancel(); });
    Act_Cerrar = iAction("Act_Cerrar", "Cerrar", "Cierra el editor de planes", [this] { Close(); });
    // The ways out drop what is typed and not taken yet.
    Act_Cancel->TakesTyped = Act_Cerrar->TakesTyped = false;
    Act_ReplanifyObj = iAction("Act_ReplanifyObj", "Replanificar empleado",
                               "Replanifica la asignación de tareas al empleado seleccionado", [this] {
                                   TBasicClass cls{};
                                   int32_t id = 0;
                                   if (iSelectedObject(cls, id)) ReplanifyObject(cls, id);
                               });
    Act_ReplanifyObj->Visible = false;

    // The commands of the Gantt pages.
    Act_FixTasks = iAction("Act_FixTasks", "Fijar tareas",
                           "Fija las tareas asignadas al empleado, de manera que no se reasignen", [this] {
                               // Id 0 means that no row of the employee Gantt is selected, and the
                               // command then does nothing.
                               if (const int32_t id = iSelectedWorker()) {
                                   FixTasks(id);
                                   PageControl->update();
                               }
                           });
    Act_FixTasks->Visible = false;
    // Flips a mark and no more: iAnalisisAct reads it when the next coverage analysis is started,
    // and the form's settings keep it from one opening to the next. Act_ViewActivity works in the
    // same way for iAnalisisEmp.
    Act_ViewHours = iAction("Act_ViewHours", "Mostrar horarios",
                            "Indica si en el análisis de cobertura, se han de mostrar los horarios de los empleados",
                            [this] { Act_ViewHours->Checked = !Act_ViewHours->Checked; });
    Act_ViewActivity =
        iAction("Act_ViewActivity", "Mostrar perfil de actividad",
                "Indica si en el análisis de ocupación se ha de mostrar el perfil completo de la actividad a cumplir",
                [this] { Act_ViewActivity->Checked = !Act_ViewActivity->Checked; });
    Act_AnalisisAct = iAction("Act_AnalisisAct", "Análisis de cobertura",
                              "Ejecuta la funcionalidad de control de cobertura de actividades", [this] { iAnalisisAct(); });
    Act_AnalisisEmp = iAction("Act_AnalisisEmp", "Análisis de ocupación",
                              "Ejecuta la funcionalidad de control de ocupación del empleado", [this] { iAnalisisEmp(); });
    Act_ShowTasks = iAction("Act_ShowTasks", "Mostrar horarios", "Permite visualizar los horario de trabajo del empleado",
                            [this] { iShowTasks(); });
    // Wraps a command on the selected day of the employee Gantt. `enabled` names the field of
    // TGanttPopupStates that must hold, worked out again at the moment of the run, since the
    // pop-up's greying dates from when it was opened. The id is tested first for a second reason:
    // without a Gantt iSelectedWorker gives 0, so m_GanttWorkers is not dereferenced while null.
    auto onDay = [this](bool (TGanttPopupStates::*enabled), auto run) {
        return [this, enabled, run] {
            const int32_t id = iSelectedWorker();
            if (id && GanttPopupStates(IsEditing(), m_GanttWorkers->GetSelectedBox(),
                                       m_GanttWorkers->GetSelectedCell().x).*enabled)
                run(id);
        };
    };
    Act_AddIncidence =
        iAction("Act_AddIncidence", "Añadir ausencia", "Añade una ausencia al empleado en la fecha seleccionada",
                onDay(&TGanttPopupStates::AddIncidence,
                      [this](int32_t id) { AddIncidence(id, m_GanttWorkers->GetSelectedDate(), false); }));
    Act_AddIncidenceType = iAction(
        "Act_AddIncidenceType", "Añadir incidencia 'tipo'", "Añade una incidencia al empleado en la fecha seleccionada",
        onDay(&TGanttPopupStates::AddIncidenceType,
              [this](int32_t id) { AddIncidence(id, m_GanttWorkers->GetSelectedDate(), true); }));
    Act_DelBox = iAction("Act_DelBox", "Eliminar incidencia", "Elimina la incidencia personal asignada al empleado",
                         onDay(&TGanttPopupStates::DelBox, [this](int32_t) {
                             TBasicBox* box = m_GanttWorkers->GetSelectedBox();
                             // DelBoxVisible is a state apart from the DelBox one that onDay has
                             // already tested; a box is deleted only when both hold.
                             if (GanttPopupStates(IsEditing(), box, 1).DelBoxVisible) DelBox(box);
                         }));
    Act_AddTask = iAction("Act_AddTask", "Añadir tarea", "Permite añadir una tarea en el día seleccionado",
                          onDay(&TGanttPopupStates::AddTask,
                                [this](int32_t id) { AddTask(id, m_GanttWorkers->GetSelectedDate()); }));
    Act_SetPresence =
        iAction("Act_SetPresence", "Confirmar presencia", "Confirma la presencia del empleado en la tarea seleccionada",
                onDay(&TGanttPopupStates::SetPresence,
                      [this](int32_t) { SetPresence(m_GanttWorkers->GetSelectedBox()); }));
    Act_Retrasos = iAction("Act_Retrasos", "Control de retrasos",
                           "Muestra un listado con los retrasos calculados para los empleados",
                           [this] { ExecuteBrowserRetrasos(this, &TWorkersBrowser::evAddRetraso); });
    Act_AddRetraso = iAction("Act_AddRetraso", "Añadir retraso",
                             "Permite añadir horas de retraso en la jornada del empleado", [this] { iAddRetraso(); });

    // The form menu, merged while the window is active.
    MainMenu = new TMainMenu(this);
    auto* plan_menu = new TMenuItem(MainMenu);
    plan_menu->setObjectName("miPlan");
    plan_menu->Caption = "| Plan";
    plan_menu->GroupIndex = 8;
    MainMenu->Items()->Add(plan_menu);
    auto item = [this](TMenuItem* parent, const char* name, TAction* action) { return iItem(parent, name, action); };
    item(plan_menu, "miProperties", Act_Properties)->Visible = false;
    item(plan_menu, "N1", nullptr);
    item(plan_menu, "miEditar", Act_Editar);
    item(plan_menu, "miCancel", Act_Cancel);
    item(plan_menu, "miSave", Act_Save);
    item(plan_menu, "N2", nullptr);
    item(plan_menu, "miPlanify", Act_Planify)->Default = true;
    item(plan_menu, "N3", nullptr);
    item(plan_menu, "miCerrar", Act_Cerrar);
    m_Menu = MainMenu;

    // The pop-up of the tree and the post Gantt, and the pop-up of the employee Gantt.
    auto popup = [&](const char* name, std::initializer_list<std::pair<const char*, TAction*>> entries) {
        // A null action in the list becomes a divider through iItem. The first entry is made the
        // default item, so the list must not be empty and has to begin with a command.
        auto* menu = new TPopupMenu(this);
        menu->setObjectName(name);
        for (const auto& [itemName, action] : entries)
            item(menu->Items(), itemName, action);
        menu->Items()->Items(0)->Default = true;
        return menu;
    };
    tvPopup = popup("tvPopup", {{"tvEditar", Act_Editar},
                                {"tvCancel", Act_Cancel},
                                {"tvN1", nullptr},
                                {"tvViewHours", Act_ViewHours},
                                {"tvAnalisisAct", Act_AnalisisAct},
                                {"tvAnalisisEmp", Act_AnalisisEmp},
                                {"tvReplanify", Act_ReplanifyObj},
                                {"tvN2", nullptr},
                                {"tvRetrasos", Act_Retrasos},
                                {"tvAddRetraso", Act_AddRetraso}});
    // Menu items carry copies of their action's caption and states, so these are fetched again
    // each time the pop-up opens. GanttPopup does the same at the end of GanttPopupPopup, once the
    // states for the selected box are known.
    tvPopup->OnPopup = [this](QObject*) { iSyncItems(tvPopup->Items()); };
    GanttPopup = popup("GanttPopup", {{"gpEditar", Act_Editar},
                                      {"gpCancel", Act_Cancel},
                                      {"gpN1", nullptr},
                                      {"gpViewActivity", Act_ViewActivity},
                                      {"gpShowTasks", Act_ShowTasks},
                                      {"gpAnalisisEmp", Act_AnalisisEmp},
                                      {"gpN2", nullptr},
                                      {"gpReplanify", Act_ReplanifyObj},
                                      {"gpFixTasks", Act_FixTasks},
                                      {"gpAddIncidence", Act_AddIncidence},
                                      {"gpAddIncidenceType", Act_AddIncidenceType},
                                      {"gpN3", nullptr},
                                      {"gpDelBox", Act_DelBox},
                                      {"gpAddTask", Act_AddTask},
                                      {"gpSetPresence", Act_SetPresence}});
    GanttPopup->OnPopup = [this](QObject*) { GanttPopupPopup(); };

    // Layout.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(4, 2, 2, 2);
    lbTopLine = new QLabel(ToQ(Translate(" Edición gráfica del plan")), this);
    lbTopLine->setObjectName("lbTopLine");
    QFont bold = lbTopLine->font();
    bold.setBold(true);
    lbTopLine->setFont(bold);
    butClose = new QToolButton(this);
    butClose->setObjectName("butClose");
    butClose->setText("X");
    butClose->setToolTip(ToQ(Translate("Cierra la ventana")));
    butClose->setAutoRaise(true);
    connect(butClose, &QToolButton::clicked, this, [this] { Close(); });
    top->addWidget(lbTopLine, 1);
    top->addWidget(butClose);
    outer->addLayout(top);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    PageControl->setDocumentMode(true);
    outer->addWidget(PageControl, 1);
    auto page = [this](const char* name, const char* caption) {
        auto* w = new QWidget(PageControl);
        w->setObjectName(name);
        PageControl->addTab(w, ToQ(Translate(caption)));
        return w;
    };
    // tsProperties has to stay the first tab, because vApplyStates puts the modified mark on tab
    // 0. The other pages are recognised by their widget, so their order is free.
    tsProperties = page("tsProperties", "Propiedades");
    tsGanttWorkers = page("tsGanttWorkers", "Asignación horarios");
    tsGanttNeeds = page("tsGanttNeeds", "Cobertura puestos");
    tsShedulesEmployees = page("tsShedulesEmployees", "Horarios");
    tsReportFreeWorkers = page("tsReportFreeWorkers", "Empleados libres");
    tsFreePosts = page("tsFreePosts", "Plazas libres");
    tsWeekCounters = page("tsWeekCounters", "Contadores semana");
    tsMonthCounters = page("tsMonthCounters", "Contadores mes");

    auto* props = new QHBoxLayout(tsProperties);
    props->setContentsMargins(0, 0, 0, 0);
    Splitter = new QSplitter(Qt::Horizontal, tsProperties);
    props->addWidget(Splitter);
    TreeView = new TTreeView(Splitter);
    TreeView->SetName("TreeView");
    TreeView->setHeaderHidden(true);
    TreeView->setMinimumWidth(150);
    TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_Tree = std::make_unique<TClasifyTreeAdapter>(TreeView);
    // Employees and posts of another year are out of the plan's tree, as they are out of the lists.
    m_Tree->ShowsObject = [](const TClasifiedObject& member) {
        // An object whose class has no manager is shown, as there is nothing to ask whether it is
        // listed.
        TBasicObjectMgrC* mgr = TBasicObjectMgrC::GetMgrC(member.GetClass());
        return !mgr || mgr->ListedId(member.GetRef());
    };
    // The plan's tool bar over its properties, which scroll when the window is lower than they
    // need (docked in the main window at its first size) instead of being squeezed.
    auto* side = new QWidget(Splitter);
    side->setObjectName("PlanSide");
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(0);
    auto* scroll = new QScrollArea(side);
    scroll->setObjectName("PlanScroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent: setWidget hands it to the scroll area once its layout has been
    // filled further down.
    PlanPanel = new QWidget;
    PlanPanel->setObjectName("PlanPanel");
    Splitter->setChildrenCollapsible(false);
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({260, 600});

    auto* panel = new QVBoxLayout(PlanPanel);
    panel->setContentsMargins(8, 4, 8, 4);
    ToolBarPlan = new QToolBar(side);
    ToolBarPlan->setObjectName("ToolBarPlan");
    auto* tbHelp = new QToolButton(ToolBarPlan);
    tbHelp->setObjectName("tbHelp");
    tbHelp->setText("?");
    tbHelp->setToolTip(ToQ(Translate("Muestra la ayuda relacionada con el plan de asistencia")));
    ToolBarPlan->addWidget(tbHelp);
    connect(tbHelp, &QToolButton::clicked, this, [this] { tbHelpClick(); });
    iToolButton("butProperties", Act_Properties);
    iToolButton("butRefresh", Act_Refresh);
    ToolBarPlan->addSeparator();
    iToolButton("tbEditar", Act_Editar);
    iToolButton("tbPlanify", Act_Planify);
    iToolButton("butReorganize", Act_Reorganize);
    ToolBarPlan->addSeparator();
    iToolButton("tbSave", Act_Save);
    ToolBarPlan->addSeparator();
    iToolButton("tbCancel", Act_Cancel);
    ToolBarPlan->setContentsMargins(8, 4, 8, 0);
    sideLayout->addWidget(ToolBarPlan);
    sideLayout->addWidget(scroll, 1);

    panel->addWidget(Heading("Propiedades básicas del plan", PlanPanel));
    auto* basics = new QFormLayout;
    basics->setContentsMargins(12, 0, 0, 4);
    // Adds one caption and value row to the form layout. The text format is fixed as plain so that
    // a code or description holding characters such as "<" is shown as it stands; the starting
    // text "<n/a>" itself looks like a tag.
    auto value = [&](const char* name, const char* caption, bool emphasised) {
        auto* label = new QLabel("<n/a>", PlanPanel);
        label->setObjectName(name);
        label->setTextFormat(Qt::PlainText);
        if (emphasised) {
            QFont f = label->font();
            f.setBold(true);
            label->setFont(f);
        }
        basics->addRow(ToQ(Translate(caption)), label);
        return label;
    };
    lbCodeValue = value("lbCodeValue", "Código:", true);
    lbDescriptionValue = value("lbDescriptionValue", "", false);
    lbIntervalValues = value("lbIntervalValues", "Intervalo de planificación: ", false);
    lbPlanRealValue = value("lbPlanRealValue", "Plan real:", false);
    lbDirectorValue = value("lbDirectorValue", "Plan director:", false);
    lbLastModifyValue = value("lbLastModifyValue", "Última modificación:", false);
    lbLastPlanifyValue = value("lbLastPlanifyValue", "Última planificación", true);
    panel->addLayout(basics);

    auto* frame = new QGroupBox(ToQ(Translate("Datos contenidos en el plan")), PlanPanel);
    frame->setObjectName("gbDatos");
    auto* frameRow = new QFormLayout(frame);
    auto picker = [this](const char* name, const char* hint) {
        auto* edit = new QDateEdit(this);
        edit->setObjectName(name);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat("dd/MM/yyyy");
        edit->setMaximumWidth(150);
        edit->setToolTip(ToQ(Translate(hint)));
        // A day typed, or clicked out of the picker's limits, is taken or refused aloud.
        TTypedDate::Attach(edit);
        return edit;
    };
    edStartPlanify = picker("edStartPlanify", kStartPlanifyHint);
    edEndPlanify = picker("edEndPlanify", kEndPlanifyHint);
    // The list drives the typing connection below: a picker left out of it would neither count as
    // a change while a date is being typed nor be asked when another picker reports.
    m_Pickers = {edStartPlanify, edEndPlanify};
    frameRow->addRow(ToQ(Translate("Inicio plan")), edStartPlanify);
    frameRow->addRow(ToQ(Translate("Fin plan")), edEndPlanify);
    panel->addWidget(frame);

    panel->addWidget(Heading("Parámetros de planificación", PlanPanel));
    cbPlanifyRuntime = new QCheckBox(ToQ(Translate("Planificar al añadir elementos")), PlanPanel);
    cbPlanifyRuntime->setObjectName("cbPlanifyRuntime");
    cbPlanifyRuntime->setToolTip(
        ToQ(Translate("Indica si al añadir empleados o plazas al plan, se ha de replanificar de inmediato")));
    panel->addWidget(cbPlanifyRuntime);
    auto* startRow = new QFormLayout;
    edStartPlanifyReal = picker("edStartPlanifyReal", kStartPlanifyRealHint);
    m_Pickers.push_back(edStartPlanifyReal);
    startRow->addRow(ToQ(Translate("Inicio planificación")), edStartPlanifyReal);
    panel->addLayout(startRow);
    lbActualizePlann = iLink("lbActualizePlann", "- Actualizar referencias plan",
                             "Permite actualizar las referencias a entidades NO incluidas o eliminadas del plann");
    lbConfirmaPresencia = iLink("lbConfirmaPresencia", "- Confirmar presencia",
                                "Confirma la asistencia de TODOS los empleados hasta la fecha seleccionada");
    panel->addWidget(lbActualizePlann);
    panel->addWidget(lbConfirmaPresencia);

    panel->addWidget(Heading("Otras funcionalidades", PlanPanel));
    lbAddHolidays = iLink("lbAddHolidays", "- Vacaciones de empleado ",
                          "Permite establecer un período de vacaciones para el empleado");
    lbAddEmployeeBaja =
        iLink("lbAddEmployeeBaja", "- Baja de empleado ", "Permite establecer una baja laboral para un empleado");
    lbEmployeeBajaCovered = iLink("lbEmployeeBajaCovered", "- Baja de empleado con cobertura",
                                  "Permite establecer una baja laboral para un empleado");
    lbPostChange = iLink("lbPostChange", "- Cambio de plaza ",
                         "Permite cambiar la plaza del empleado por un período dentro del plan");
    lbExchangePost = iLink("lbExchangePost", "- Intercambio de plaza",
                           "Permite intercambiar las plazas de dos empleados dentro del plan");
    lbReductionPost =
        iLink("lbReductionPost", "- Reducción de jornada", "Permite reducir las horas del horario asignado");
    lbAddSchedule = iLink("lbAddSchedule", "- Aumento de jornada", "Permite reducir las horas del horario asignado");
    for (QLabel* link : {lbAddHolidays, lbAddEmployeeBaja, lbEmployeeBajaCovered, lbPostChange, lbExchangePost,
                         lbReductionPost, lbAddSchedule})
        panel->addWidget(link);
    panel->addStretch(1);
    scroll->setWidget(PlanPanel);

    connect(TreeView, &QTreeWidget::currentItemChanged, this, [this] { Guard([this] { TreeViewChange(); }); });
    connect(TreeView, &QTreeWidget::itemDoubleClicked, this, [this] { Guard([this] { TreeViewDblClick(); }); });
    connect(TreeView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // For a scrolling view Qt gives this point in the viewport's coordinates, so it is mapped
        // from the viewport and not from the tree, whose frame would shift the menu.
        const QPoint global = TreeView->viewport()->mapToGlobal(at);
        tvPopup->Popup(global.x(), global.y());
    });
    for (QDateEdit* edit : {edStartPlanify, edEndPlanify})
        connect(edit, &QDateEdit::dateChanged, this, [this] {
            // m_Updating is set while the code itself fills the pickers. Without the test, loading
            // a plan would send a new start back together with the end of the previous plan, as if
            // the user had chosen that pair.
            if (!m_Updating) Guard([this] { butSelStartPlanifyClick(); });
        });
    // clicked comes from the user's click and not from setChecked, so loading the settings does
    // not pass through here and needs no m_Updating.
    connect(cbPlanifyRuntime, &QCheckBox::clicked, this, [this] { Guard([this] { butSelStartPlanifyClick(); }); });
    connect(edStartPlanifyReal, &QDateEdit::dateChanged, this, [this] {
        if (!m_Updating) Guard([this] { edStartPlanifyRealChange(); });
    });
    // A date being typed is a change: "Guardar" is there to take it, and closing asks first.
    for (QDateEdit* edit : m_Pickers)
        connect(TTypedDate::Of(edit), &TTypedDate::typing, this, [this] {
            // The answer is taken from the whole list and not from the picker that reported, so
            // one picker that ends its typing does not clear the state while another still holds
            // an untaken text.
            SetTypingDate(std::any_of(m_Pickers.begin(), m_Pickers.end(), [](QDateEdit* picker) {
                const TTypedDate* typed = TTypedDate::Of(picker);
                return typed && typed->IsTyping();
            }));
        });
    // A refused day names where its limits come from: the plan as saved (its validity only
    // widens), and for the planning start the plan's own dates.
    TTypedDate::SetNeighbours(edStartPlanify, [this](RutinasFecha::TDateRange& range) {
        range.NarrowLast({Properties().LatestStart.AsDate(), Translate("inicio del plan guardado")});
    });
    TTypedDate::SetNeighbours(edEndPlanify, [this](RutinasFecha::TDateRange& range) {
        range.NarrowFirst({Properties().EarliestEnd.AsDate(), Translate("fin del plan guardado")});
    });
    TTypedDate::SetNeighbours(edStartPlanifyReal, [this](RutinasFecha::TDateRange& range) {
        // The limits are read from the pickers at the moment of asking, so they follow an edited
        // validity. With the plan shown from 1 to 31 March, a planning start of 5 April falls
        // after the last day allowed, and the limit named is "Fin plan".
        range.NarrowFirst({FromQDate(edStartPlanify->date()), Translate("Inicio plan")});
        range.NarrowLast({FromQDate(edEndPlanify->date()), Translate("Fin plan")});
    });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { Guard([this] { PageControlChange(); }); });

    OnClose = [this](QObject*, TCloseAction& action) { iFormClose(action); };

    // Moving off the first tab emits currentChanged, which is connected by now, so
    // PageControlChange already creates the employee Gantt here, before SetParams has bound the
    // plan. iRefreshGanttEmp therefore has to cope with having no working plan.
    PageControl->setCurrentWidget(tsGanttWorkers);
    // Read before SetParams, so that the setting for planning at once is in the core when the plan
    // is bound.
    iLoadFormConfig();
    SetParams(plan);
    // Called whatever the plan is: the plans browser creates the editor with a null plan, and its
    // commands need the states of an editor without one.
    vApplyStates();
}

TPlannEditor::~TPlannEditor() = default;

// Makes a command owned by the window and records it in m_Actions. The name is also the key that
// Action() searches by, where the first match wins, so two actions must not share one. `run` is
// copied into the closure and executed inside Guard, whichever menu item or button sets it off.
TAction* TPlannEditor::iAction(const char* name, const char* caption, const char* hint, std::function<void()> run,
                               int shortcut) {
    auto* action = new TAction(this);
    action->setObjectName(name);
    action->Caption = Translate(caption);
    action->Hint = Translate(hint);
    action->ShortCut = shortcut;
    action->OnExecute = [this, run](QObject*) {
        Guard(run);
    };
    m_Actions.push_back(action);
    return action;
}

// Caption, hint and shortcut are copied at this moment; Visible, Enabled and Checked are not. For
// the pop-ups iSyncItems brings those over later, which is why the item also keeps its action. A
// null action gives a divider.
TMenuItem* TPlannEditor::iItem(TMenuItem* parent, const char* name, TAction* action) {
    auto* it = new TMenuItem(parent);
    it->setObjectName(name);
    if (action) {
        it->Action = action;
        it->Caption = action->Caption;
        it->Hint = action->Hint;
        it->ShortCut = action->ShortCut;
    } else {
        it->Caption = "-";
    }
    parent->Add(it);
    return it;
}

// Copies the present state of each action into its menu item. Caption and Tag are included because
// GanttPopupPopup rewrites those of Act_DelBox to suit the selected box. Dividers have no action
// and are passed over, and submenus are not entered.
void TPlannEditor::iSyncItems(TMenuItem* parent) {
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* it = parent->Items(i);
        if (!it->Action) continue;
        it->Caption = it->Action->Caption;
        it->Visible = it->Action->Visible;
        it->Enabled = it->Action->Enabled;
        it->Checked = it->Action->Checked;
        it->Tag = it->Action->Tag;
    }
}

QToolButton* TPlannEditor::iToolButton(const char* name, TAction* action) {
    auto* button = new QToolButton(ToolBarPlan);
    button->setObjectName(name);
    button->setText(ToQ(action->Caption));
    button->setToolTip(ToQ(action->Hint));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A widget placed in a tool bar is shown and hidden through the QAction that addWidget
    // returns; calling setVisible on the button itself would have no lasting effect.
    QAction* slot = ToolBarPlan->addWidget(button);
    slot->setVisible(action->Visible);
    connect(button, &QToolButton::clicked, this, [action] { action->Execute(); });
    // vApplyStates goes through these pairs to copy Enabled to the buttons. Caption, hint and
    // visibility are taken once, above, so a later change of those in the action does not reach
    // the button.
    m_Buttons.emplace_back(button, action);
    return button;
}

QLabel* TPlannEditor::iLink(const char* name, const char* caption, const char* hint) {
    auto* link = new QLabel(PlanPanel);
    link->setObjectName(name);
    link->setTextFormat(Qt::RichText);
    // The label's own text is HTML and its tool tip may get a second line, so the bare caption and
    // hint are kept as properties. iPaintLink and vApplyStates start from these each time instead
    // of adding to what they wrote before.
    link->setProperty("caption", ToQ(Translate(caption)));
    iPaintLink(link, true);
    link->setProperty("hint", ToQ(Translate(hint)));
    link->setToolTip(ToQ(Translate(hint)));
    link->setCursor(Qt::PointingHandCursor);
    link->setContentsMargins(12, 0, 0, 0);
    connect(link, &QLabel::linkActivated, this, [this, link] { LinkClick(link); });
    return link;
}

void TPlannEditor::iPaintLink(QLabel* link, bool enabled) {
    link->setEnabled(enabled);
    // A disabled link is greyed like any disabled control.
    const QString color = enabled ? "#0000ff" : "#8a8a8a";
    // Escaping keeps a translated caption with "&" or "<" from being read as markup. The "#" leads
    // nowhere: the anchor is there so that the label emits linkActivated.
    link->setText("<a href=\"#\" style=\"color:" + color + ";\"><i>" +
                  link->property("caption").toString().toHtmlEscaped() + "</i></a>");
}

TAction* TPlannEditor::Action(const std::string& name) const {
    for (TAction* action : m_Actions)
        if (action->objectName() == ToQ(name)) return action;
    return nullptr;
}

// Core hooks -----------------------------------------------------------------------------------

bool TPlannEditor::vConfirm(const std::string& text) {
    return AceptaMsg(text);
}

void TPlannEditor::vShowLog(const std::string& text) {
    // With no log window the text is dropped.
    if (!LogForm) return;
    LogForm->AddMessage(text);
    LogForm->ShowUnfocused();
}

std::string TPlannEditor::iTreeKey(const QTreeWidgetItem* item) const {
    // Names an item by what it stands for, so that it can be found again in a rebuilt tree. Node
    // 12 gives "N12"; object 45 of class 3 under that node gives "O12:3:45", with the node
    // included so that one object under two nodes has two keys. NodeOf is asked first because a
    // node's data must not be cast to TClasifiedObject. An item with no data gives an empty key.
    if (const TBasicObject* node = m_Tree->NodeOf(item)) return "N" + std::to_string(node->GetRef());
    if (auto* member = static_cast<const TClasifiedObject*>(TTreeView::Data(item)))
        return "O" + std::to_string(member->GetNode()) + ":" + std::to_string(member->GetClass()) + ":" +
               std::to_string(member->GetRef());
    return {};
}

// Works in three passes: it notes the open branches and the selection as key strings, because
// Clear destroys the items themselves; it fills the tree again, posts first and then employees,
// and gives out the icons; and it looks the keys up among the new items. A key that no longer
// turns up is dropped without notice.
void TPlannEditor::vRefreshTree() {
    if (!TreeView) return;
    // A tree built again (an object saved elsewhere) keeps the branches open and the item chosen.
    std::set<std::string> expanded;
    for (TTreeView::TTreeNode* item : TreeView->Items())
        if (item->isExpanded()) expanded.insert(iTreeKey(item));
    const std::string selected = TreeView->Selected() ? iTreeKey(TreeView->Selected()) : std::string();
    m_Tree->BeginUpdate();
    m_Tree->Clear();
    if (ClasifyMgrC) {
        ClasifyMgrC->AddClasifyToTree(bcPlaza, m_Tree.get());
        ClasifyMgrC->AddClasifyToTree(bcEmpleado, m_Tree.get());
    }
    for (TTreeView::TTreeNode* node : TreeView->Items()) {
        int icon = IconNode;
        // Classification nodes, and items without data, keep the node icon. An object's icon comes
        // from ObjectIcon, asked by class and id, so a rebuilt tree shows its present standing in
        // the plan.
        if (!m_Tree->NodeOf(node)) {
            if (auto* member = static_cast<TClasifiedObject*>(TTreeView::Data(node)))
                icon = ObjectIcon(member->GetClass(), member->GetRef());
        }
        TTreeView::SetImageIndex(node, icon);
        QPixmap image;
        if (ImageList->GetBitmap(icon, image)) node->setIcon(0, QIcon(image));
    }
    m_Tree->EndUpdate();
    // On the first fill no branch has been noted as open, and this line keeps the tree from
    // starting fully closed.
    if (QTreeWidgetItem* first = TreeView->topLevelItem(0)) first->setExpanded(true);
    for (TTreeView::TTreeNode* item : TreeView->Items()) {
        const std::string key = iTreeKey(item);
        if (expanded.count(key)) item->setExpanded(true);
        // The test for an empty key matters: with nothing selected before, an item without data
        // would also have an empty key, would match, and would become selected.
        if (!selected.empty() && key == selected) TreeView->Select(item);
    }
}

void TPlannEditor::vRefreshProperties() {
    const TPlannProperties p = Properties();
    // Without a working plan the labels and pickers keep what they last showed.
    if (!WorkPlann()) return;
    lbCodeValue->setText(ToQ(p.Code));
    lbDescriptionValue->setText(ToQ(p.Description));
    lbIntervalValues->setText(ToQ(p.Interval));
    lbPlanRealValue->setText(ToQ(p.Real));
    lbDirectorValue->setText(ToQ(p.Director));
    lbLastModifyValue->setText(ToQ(p.LastModify));
    lbLastPlanifyValue->setText(ToQ(p.LastPlanify));
    // Values set here are no user's change.
    m_Updating = true;
    // The limits are set before the date because QDateEdit cuts a date to the limits in force. If
    // the former plan allowed a start up to 1 April and this one allows 10 May, setting 5 May
    // first would leave 1 April in the picker.
    edStartPlanify->setMaximumDate(ToQDate(p.LatestStart.AsDate()));
    edStartPlanify->setMinimumDate(QDate(1900, 1, 1));
    edStartPlanify->setDate(ToQDate(p.Start.AsDate()));
    edEndPlanify->setMinimumDate(ToQDate(p.EarliestEnd.AsDate()));
    edEndPlanify->setMaximumDate(QDate(9999, 12, 31));
    edEndPlanify->setDate(ToQDate(p.End.AsDate()));
    // The planning start has to lie within the plan, so its range is taken from the same Start and
    // End that were just shown.
    edStartPlanifyReal->setDateRange(ToQDate(p.Start.AsDate()), ToQDate(p.End.AsDate()));
    edStartPlanifyReal->setDate(ToQDate(p.InitPlanify.AsDate()));
    m_Updating = false;
}

void TPlannEditor::vApplyStates() {
    // Act_Properties is the first action the constructor makes; while it is null the window is not
    // built and there is nothing to set.
    if (!Act_Properties) return;
    const TPlannEditorStates s = States();
    Act_Properties->Enabled = s.Properties;
    Act_Refresh->Enabled = s.Refresh;
    Act_Editar->Enabled = s.Editar;
    Act_Planify->Enabled = s.Planify;
    Act_Reorganize->Enabled = s.Reorganize;
    Act_Cancel->Enabled = s.Cancel;
    Act_Save->Enabled = s.Save;
    Act_FixTasks->Enabled = s.FixTasks;
    Act_AddIncidence->Enabled = s.AddIncidence;
    Act_AddIncidenceType->Enabled = s.AddIncidenceType;
    for (auto& [button, action] : m_Buttons)
        button->setEnabled(action->Enabled);
    QPixmap mark;
    // An empty QIcon takes the mark off again. It is also what remains if the image list cannot
    // supply picture 4.
    PageControl->setTabIcon(0, s.ModifiedMark && ImageList->GetBitmap(4, mark) ? QIcon(mark) : QIcon());
    cbPlanifyRuntime->setEnabled(s.Pickers);
    // Outside editing the dates cannot change: they read so, and their hint tells why.
    const std::string why = Translate("Pulse \"Editar\" para cambiar las fechas del plan.");
    for (auto [edit, hint] : {std::pair{edStartPlanify, kStartPlanifyHint}, std::pair{edEndPlanify, kEndPlanifyHint},
                              std::pair{edStartPlanifyReal, kStartPlanifyRealHint}})
        TTypedDate::SetLocked(edit, !s.Pickers, Translate(hint), why);
    // The links store what they do at once: while the plan is edited they wait for the edit to
    // end, and their hint tells so.
    const QString wait = ToQ(Translate("Termine la edición del plan («Guardar» o «Cancelar») para usarlo."));
    for (QLabel* link : {lbActualizePlann, lbAddHolidays, lbAddEmployeeBaja, lbEmployeeBajaCovered,
                         lbPostChange, lbReductionPost, lbAddSchedule, lbConfirmaPresencia}) {
        iPaintLink(link, s.Links);
        const QString hint = link->property("hint").toString();
        link->setToolTip(!s.Links && IsEditing() ? hint + "\n" + wait : hint);
    }
    // The exchange link depends on a state of its own, so it stays out of the loop above and keeps
    // its plain hint.
    iPaintLink(lbExchangePost, s.ExchangePost);
    // A change of state can mean changed plan data. The reports are only marked here; iShowReport
    // fills one again when its page is next shown, so pages that nobody opens cost nothing.
    for (TPointsReport* report : iReports())
        if (report) report->SetPendingRefresh(true);
    // Comes after the general states, since it decides by the tree's selection which commands show
    // and whether the delay commands are enabled.
    TreeViewChange();
    // The menu shows the editor's commands as they are now.
    iMenuChanged();
}

// Empties the views so that they do not hold planned objects that are about to be replaced. With
// `workers` false the employee Gantt keeps its rows, and only the activity Gantt and the reports
// let go. The null put in its place, like a Gantt not made yet, is skipped by the loop.
void TPlannEditor::vReleaseViews(bool workers) {
    for (TGanttViewer* viewer : {workers ? m_GanttWorkers.data() : nullptr, m_GanttActivities.data()}) {
        if (!viewer || !viewer->GetGanttMgr()) continue;
        viewer->GetGanttMgr()->ClearList();
        viewer->RefresGantt();
    }
    iReleaseReports();
}

// An empty list makes each report let go of its points, and the pending mark makes iShowReport
// fetch them again. Without the mark, a report emptied here would be taken as up to date and stay
// empty.
void TPlannEditor::iReleaseReports() {
    for (TPointsReport* report : iReports()) {
        if (!report) continue;
        report->Refresh({});
        report->SetPendingRefresh(true);
    }
}

void TPlannEditor::vRebuildGanttPage() {
    // Goes through the page change so that only the page on show is rebuilt. A Gantt on a hidden
    // page waits in PendingGantt until its page is opened.
    PageControlChange();
}

void TPlannEditor::vDelGanttResource(int64_t id) {
    // Takes out the one employee's row, leaving the rest of the Gantt as it is. Before the
    // employee Gantt exists only the reports have anything to release.
    if (m_GanttWorkers && m_GanttWorkers->GetGanttMgr())
        m_GanttWorkers->GetGanttMgr()->DelResource(static_cast<int32_t>(id));
    // The employee's planned object is about to go: no report may keep it.
    iReleaseReports();
}

TGanttMgr* TPlannEditor::vGanttWorkersMgr() {
    return m_GanttWorkers ? m_GanttWorkers->GetGanttMgr() : nullptr;
}

void TPlannEditor::vRedrawGanttWorkers() {
    if (m_GanttWorkers) m_GanttWorkers->RefresGantt();
}

void TPlannEditor::vStop(const std::string& text) {
    StopMsg(text);
}

void TPlannEditor::vRefused(const std::string& fallback) {
    ShowRefusal(fallback);
}

TBasicPoint* TPlannEditor::vSelectTask(const std::string& title, const std::vector<TBasicPoint*>& candidates) {
    return TSelectPoint::Select(nullptr, title, candidates);
}

// Handlers -------------------------------------------------------------------------------------

bool TPlannEditor::iSelectedObject(TBasicClass& cls, int32_t& id) const {
    TTreeView::TTreeNode* node = TreeView ? TreeView->Selected() : nullptr;
    // Classification nodes are turned away first: their data is not a TClasifiedObject, so the
    // cast below may be made only for the remaining items. When the result is false, `cls` and
    // `id` are left as the caller set them.
    if (!node || m_Tree->NodeOf(node)) return false;
    auto* member = static_cast<TClasifiedObject*>(TTreeView::Data(node));
    if (!member) return false;
    cls = member->GetClass();
    id = member->GetRef();
    return true;
}

void TPlannEditor::TreeViewChange() {
    TBasicClass cls{};
    int32_t id = 0;
    if (!iSelectedObject(cls, id)) {
        Act_ReplanifyObj->Visible = false;
        return;
    }
    // The class of the selected object decides which commands apply to it, together with whether
    // the plan is being edited. vApplyStates calls this method too, so that starting or ending an
    // edit has its effect without a new selection.
    const TTreeSelectionStates s = TreeSelectionStates(IsEditing(), cls);
    Act_ReplanifyObj->Visible = s.ReplanifyVisible;
    Act_Retrasos->Enabled = Act_AddRetraso->Enabled = s.DelaysEnabled;
    // While a Gantt page shows, its rows decide which analysis is offered.
    if (iGanttPageShown()) return;
    Act_AnalisisAct->Visible = s.CoverageVisible;
    Act_AnalisisEmp->Visible = s.OccupationVisible;
}

void TPlannEditor::TreeViewDblClick() {
    TBasicClass cls{};
    int32_t id = 0;
    if (!iSelectedObject(cls, id)) return;
    TTreeView::TTreeNode* node = TreeView->Selected();
    // Passes the icon shown now and gets back the one to show next. The call may end in a rebuilt
    // tree, in which case `node` points to a destroyed item; it is therefore only compared with
    // the present selection and is touched just when it is still that item.
    const int icon = ToggleObject(cls, id, TTreeView::ImageIndex(node));
    if (!node || TreeView->Selected() != node) return;
    TTreeView::SetImageIndex(node, icon);
    QPixmap image;
    if (ImageList->GetBitmap(icon, image)) node->setIcon(0, QIcon(image));
}

// Serves both validity pickers and the check box: whichever changed, all three values are sent
// together, so the core receives a matching pair of dates.
void TPlannEditor::butSelStartPlanifyClick() {
    SetValidity(TFecha(FromQDate(edStartPlanify->date())), TFecha(FromQDate(edEndPlanify->date())), cbPlanifyRuntime->isChecked());
    // The interval shown and the planning start's bounds follow the edited validity at once.
    const TPlannProperties p = Properties();
    lbIntervalValues->setText(ToQ(p.Interval));
    m_Updating = true;
    edStartPlanifyReal->setDateRange(ToQDate(p.Start.AsDate()), ToQDate(p.End.AsDate()));
    m_Updating = false;
    // Narrowing the range may have moved the planning start, and m_Updating kept that move silent.
    // If the range now begins on 10 March while the plan still holds a planning start of 1 March,
    // the picker has been cut to 10 March; the difference is noticed here and stored.
    if (TFecha(FromQDate(edStartPlanifyReal->date())) != TFecha(p.InitPlanify.Date())) edStartPlanifyRealChange();
}

void TPlannEditor::edStartPlanifyRealChange() {
    SetInitPlanify(TFecha(FromQDate(edStartPlanifyReal->date())));
}

void TPlannEditor::LinkClick(QLabel* link) {
    // A greyed link also does nothing when this method is called directly and not through the
    // label's signal.
    if (!link || !link->isEnabled()) return;
    if (link == lbActualizePlann || link == lbConfirmaPresencia) {
        // Two links share this call; the argument is true for the confirmation of presence and
        // false for the update of references.
        ActualizeReferences(link == lbConfirmaPresencia);
        return;
    }
    // Pairs a link with the kind of time point that its movement creates. The label pointers are
    // compared, so the translated captions play no part.
    const std::pair<QLabel*, TTimePointType> types[] = {
        {lbAddHolidays, tpVacaciones}, {lbAddEmployeeBaja, tpBajaLaboral}, {lbEmployeeBajaCovered, tpCobertura},
        {lbPostChange, tpCambioPlaza}, {lbReductionPost, tpReduccionJornada}, {lbAddSchedule, tpAumentoJornada}};
    for (const auto& [label, type] : types)
        if (label == link) Movement(type);
}

void TPlannEditor::tbHelpClick() {
    WindowServices.HelpContext(110);
}

// Brings the page on show up to date. Besides the tab's signal, vRebuildGanttPage and RefreshFiltr
// call it with the page unchanged, so it must bear being repeated: the refresh methods return
// early when nothing is pending. A Gantt page hides the other Gantt and returns; any other page
// hides both and, if it is a report's site, shows that report.
void TPlannEditor::PageControlChange() {
    QWidget* page = PageControl->currentWidget();
    if (page == tsGanttWorkers || page == tsGanttNeeds) {
        const bool workers = page == tsGanttWorkers;
        if (TGanttViewer* other = workers ? m_GanttActivities.data() : m_GanttWorkers.data()) other->Hide();
        if (workers)
            iRefreshGanttEmp();
        else
            iRefreshGanttAct();
        if (TGanttViewer* viewer = workers ? m_GanttWorkers.data() : m_GanttActivities.data()) {
            // Laid out at once for a page that already has its size, and again from the timer
            // below. The viewer is the timer's context object, so the second call is dropped if
            // the viewer is destroyed before the event loop gets to it.
            viewer->FormResize(viewer);
            viewer->Show();
            // A page shown for the first time gets its final size only once the event loop has
            // laid it out: the Gantt is laid out again then.
            QTimer::singleShot(0, viewer, [viewer] { viewer->FormResize(viewer); });
        }
        // The posts page offers the coverage analysis and the employees page the occupation
        // analysis, whatever is selected in the tree. TreeViewChange leaves both alone while
        // either page is shown.
        Act_AnalisisAct->Visible = !workers;
        Act_AnalisisEmp->Visible = workers;
        return;
    }
    // Back on the tree's side, its selection decides the analyses again.
    TreeViewChange();
    // The commands above are set even without a plan; from here on the views need a working copy.
    if (!WorkPlann()) return;
    for (TGanttViewer* viewer : {m_GanttWorkers.data(), m_GanttActivities.data()})
        if (viewer) viewer->Hide();
    // The position found in this list is the index that iShowReport expects.
    const std::array<QWidget*, 5> sites = ReportSites();
    for (size_t i = 0; i < sites.size(); ++i)
        if (sites[i] == page) iShowReport(i);
}

void TPlannEditor::Refresh() {
    for (TGanttViewer* viewer : {m_GanttWorkers.data(), m_GanttActivities.data()})
        if (viewer) viewer->FormResize(viewer);
}

void TPlannEditor::GanttPopupPopup() {
    TBasicBox* box = m_GanttWorkers ? m_GanttWorkers->GetSelectedBox() : nullptr;
    const int column = m_GanttWorkers ? m_GanttWorkers->GetSelectedCell().x : 0;
    // With no Gantt the states are asked for as no box and column 0. onDay asks the same function
    // again when a command is run.
    const TGanttPopupStates s = GanttPopupStates(IsEditing(), box, column);
    Act_DelBox->Visible = s.DelBoxVisible;
    // An empty caption means that the states have no text for this box; the action then keeps the
    // caption and tag it had.
    if (!s.DelBoxCaption.empty()) {
        Act_DelBox->Tag = s.DelBoxTag;
        Act_DelBox->Caption = s.DelBoxCaption;
    }
    Act_AddIncidence->Enabled = s.AddIncidence;
    Act_AddIncidenceType->Enabled = s.AddIncidenceType;
    Act_DelBox->Enabled = s.DelBox;
    Act_AddTask->Enabled = s.AddTask;
    Act_SetPresence->Enabled = s.SetPresence;
    // Has to come last, because it copies into the menu items what was set on the actions above.
    iSyncItems(GanttPopup->Items());
}

// Gantt pages ----------------------------------------------------------------------------------

TGanttViewer* TPlannEditor::iMakeGantt(QWidget* page, const char* section, TPopupMenu* popup) {
    auto* viewer = TForm::Create<TGanttViewer>(this);
    viewer->KeepMenuToItself();
    viewer->MyManualDock(page, false);
    // Each Gantt has a section of its own, and it is set before iShowGanttRows calls LoadConfig,
    // so the two do not share their settings.
    viewer->GetGanttMgr()->SetSection(section);
    viewer->SetCaption(Translate("Gantt de planificación"));
    viewer->ToolBarGantt2->hide();
    viewer->Grid->PopupMenu = popup;
    return viewer;
}

// Builds the employee Gantt on first use and fills it again only when the core lists it as
// pending. `rebuild` says that the rows must be filled, `made` that the viewer is new, which later
// decides between loading its settings and keeping the user's view. The callbacks are connected
// once, at creation. Returning early leaves the rows, the selection and the scroll position
// untouched.
void TPlannEditor::iRefreshGanttEmp() {
    TCursorsMgr cursor(crHourGlass);
    bool rebuild = PendingGantt().count(GanttWorkers) > 0;
    bool made = false;
    if (!m_GanttWorkers) {
        m_GanttWorkers = iMakeGantt(tsGanttWorkers, "GanttPlanifiedEmployee", GanttPopup);
        m_GanttWorkers->CaptureClickResource([this](TBasicPointMgr* resource) { evEditWorker(resource); });
        m_GanttWorkers->CaptureMoveBoxes([this](TMoveBoxes* move) { evCaptureMoveBoxes(move); });
        m_GanttWorkers->CaptureDoubleClick([this](TBasicBox* box) { evCaptureDoubleClick(box); });
        m_GanttWorkers->Act_OrderGroup2->Visible = true;
        made = rebuild = true;
    }
    if (!rebuild) return;
    m_GanttWorkersMgr = m_GanttWorkers->GetGanttMgr();
    // The empty interval is set before the rows are filled, so a plan without planned tasks
    // already has its days. iGanttBuilt is reached only when the filling got through; an exception
    // on the way skips it.
    iStandForPlann(m_GanttWorkersMgr);
    if (PlannMgrC) PlannMgrC->FillGanttWorkers(m_GanttWorkersMgr, WorkPlann());
    iShowGanttRows(m_GanttWorkers, made);
    iGanttBuilt(GanttWorkers);
    // This Gantt is made writable because its box moves are taken up by evCaptureMoveBoxes; the
    // activity Gantt has no such handler.
    m_GanttWorkersMgr->SetReadOnly(false);
}

// Follows the same steps as iRefreshGanttEmp for the posts. It shares the tree's pop-up, tvPopup,
// and connects only the click on a resource, with no handler for moved or double-clicked boxes.
void TPlannEditor::iRefreshGanttAct() {
    TCursorsMgr cursor(crHourGlass);
    bool rebuild = PendingGantt().count(GanttActivities) > 0;
    bool made = false;
    if (!m_GanttActivities) {
        m_GanttActivities = iMakeGantt(tsGanttNeeds, "GanttPlanifiedActivity", tvPopup);
        m_GanttActivities->CaptureClickResource([this](TBasicPointMgr* resource) { evEditActivity(resource); });
        made = rebuild = true;
    }
    if (!rebuild) return;
    iStandForPlann(m_GanttActivities->GetGanttMgr());
    if (PlannMgrC) PlannMgrC->FillGanttActivities(m_GanttActivities->GetGanttMgr(), WorkPlann());
    iShowGanttRows(m_GanttActivities, made);
    iGanttBuilt(GanttActivities);
}

// A Gantt of a plan with nothing planned yet stands for the plan's days, not for the clock's year.
void TPlannEditor::iStandForPlann(TGanttMgr* gantt) const {
    if (!WorkPlann()) return;
    const TPlannProperties p = Properties();
    // The end is taken at the close of its day: for a plan that ends on 31 March the interval
    // covers that whole day and does not stop where it begins.
    gantt->SetEmptyInterval(TFecha(p.Start.Date()), p.End.EndOfDay());
}

// A new Gantt shows its rows as its settings say; a rebuilt one keeps what the user chose since.
void TPlannEditor::iShowGanttRows(TGanttViewer* viewer, bool made) {
    if (made)
        viewer->LoadConfig();
    else
        viewer->ReapplyView();
}

bool TPlannEditor::iGanttPageShown() const {
    QWidget* page = PageControl ? PageControl->currentWidget() : nullptr;
    return page && (page == tsGanttWorkers || page == tsGanttNeeds);
}

// The id of the employee Gantt's selected row, or 0 when there is no Gantt or no row; the callers
// take 0 as nothing to do.
int32_t TPlannEditor::iSelectedWorker() const {
    TBasicPointMgr* resource = m_GanttWorkers ? m_GanttWorkers->GetResource() : nullptr;
    return resource ? static_cast<int32_t>(resource->m_Id) : 0;
}

void TPlannEditor::evEditWorker(TBasicPointMgr* resource) {
    // A row's m_Id is the employee's id, which is what lets the class's manager open the employee
    // from it. evEditActivity relies on the same for posts.
    if (TBasicObjectMgrC* mgr = TBasicObjectMgrC::GetMgrC(bcEmpleado); mgr && resource)
        mgr->EditObject(this, static_cast<int32_t>(resource->m_Id), 0);
}

void TPlannEditor::evEditActivity(TBasicPointMgr* resource) {
    if (TBasicObjectMgrC* mgr = TBasicObjectMgrC::GetMgrC(bcPlaza); mgr && resource)
        mgr->EditObject(this, static_cast<int32_t>(resource->m_Id), 0);
}

void TPlannEditor::evCaptureMoveBoxes(TMoveBoxes* move) {
    if (move) MoveBoxes(*move);
}

void TPlannEditor::evCaptureDoubleClick(TBasicBox*) {}

void TPlannEditor::iAnalisisAct() {
    // The post comes from where the user is: the selected row on the posts page, the tree's
    // selection elsewhere. On the posts page there is no falling back to the tree, so a Gantt
    // without a selected row starts nothing. The middle argument of CoverageAnalysis tells the two
    // origins apart.
    const bool viewHours = Act_ViewHours->Checked;
    if (PageControl->currentWidget() == tsGanttNeeds) {
        if (TBasicPointMgr* resource = m_GanttActivities ? m_GanttActivities->GetResource() : nullptr)
            CoverageAnalysis(static_cast<int32_t>(resource->m_Id), false, viewHours);
        return;
    }
    TBasicClass cls{};
    int32_t id = 0;
    if (iSelectedObject(cls, id) && cls == bcPlaza) CoverageAnalysis(id, true, viewHours);
}

void TPlannEditor::iAnalisisEmp() {
    // Chooses its employee as iAnalisisAct chooses its post. The class test is needed because the
    // tree holds posts and employees alike, and their ids alone do not tell which is meant.
    const bool viewActivity = Act_ViewActivity->Checked;
    if (PageControl->currentWidget() == tsGanttWorkers) {
        if (const int32_t id = iSelectedWorker()) OccupationAnalysis(id, viewActivity);
        return;
    }
    TBasicClass cls{};
    int32_t id = 0;
    if (iSelectedObject(cls, id) && cls == bcEmpleado) OccupationAnalysis(id, viewActivity);
}

void TPlannEditor::iShowTasks() {
    const int32_t id = iSelectedWorker();
    // An empty title stops the command, whether no employee is selected or TasksTitle has none to
    // give for this one.
    const std::string title = id ? TasksTitle(id) : std::string();
    if (!title.empty()) TTasksCounter::Execute(this, title, id, WorkPlann());
}

void TPlannEditor::iAddRetraso() {
    TBasicClass cls{};
    int32_t id = 0;
    if (!iSelectedObject(cls, id) || cls != bcEmpleado) return;
    // The tree gives only a class and an id, so the employee is loaded before its pointer is
    // handed on.
    SmartObject employee(bcEmpleado, id);
    employee.Load();
    TWorkersBrowser::evAddRetraso(employee.GetPointer(), this);
}

// Report pages ---------------------------------------------------------------------------------

std::array<QWidget*, 5> TPlannEditor::ReportSites() const {
    // The order is shared with iReports and ReportPages, and iShowReport chooses the member to
    // fill by number: 0 schedules, 1 free workers, 2 free posts, 3 week counters, 4 month
    // counters. Changing one of the lists alone would place a report on another's page.
    return {tsShedulesEmployees, tsReportFreeWorkers, tsFreePosts, tsWeekCounters, tsMonthCounters};
}

std::array<TPointsReport*, 5> TPlannEditor::iReports() const {
    return {m_RepSchedules.data(), m_RepFreeWorkers.data(), m_RepFreePosts.data(), m_RepWeekCounters.data(),
            m_RepMonthCounters.data()};
}

// Shows the report of one page. A report that exists and is not pending is left as it is, before
// any data is asked for; a pending one is refilled in place; with none yet, one is created on its
// site.
void TPlannEditor::iShowReport(size_t index) {
    const TReportPage& page = ReportPages().at(index);
    TPointsReport* report = iReports()[index];
    if (report && !report->IsPendingRefresh()) return;
    if (!PlannMgrC) return;
    TCursorsMgr cursor(crHourGlass);
    // One page's data is the list of free activities; the other kinds of data are all taken from
    // the planned workers, and the report's Type and Group make the difference.
    const TListPointsMgr data = page.Data == TReportData::FreeActivities ? PlannMgrC->GetFreeActivities(WorkPlann())
                                                                         : PlannMgrC->GetPlanifiedWorkers(WorkPlann());
    if (report) {
        report->Refresh(data);
        return;
    }
    QWidget* site = ReportSites()[index];
    // Kind in ReportPages must agree with the index: Counter for 3 and 4, the other kind for 0 to
    // 2. The pointer is kept in a member of its own class, and `report` carries it on for the
    // caption that both kinds get.
    if (page.Kind == TReportKind::Counter) {
        TReportCounter* counter = TReportCounter::Execute(site, page.Group, page.Type, data);
        (index == 3 ? m_RepWeekCounters : m_RepMonthCounters) = counter;
        report = counter;
    } else {
        TReportOrganize* organize = TReportOrganize::Execute(site, page.Type, data);
        if (page.HideShowActivity) organize->miShowActivity->Visible = false;
        (index == 0 ? m_RepSchedules : index == 1 ? m_RepFreeWorkers : m_RepFreePosts) = organize;
        report = organize;
    }
    report->SetCaption(Translate(page.Caption));
}

// The filter is renewed before the page is, so that a rebuild caused by it shows the new
// selection. Messages gathered on the way are shown at the end.
void TPlannEditor::RefreshFiltr() {
    RefreshFilter();
    PageControlChange();
    if (MessagesMgr) MessagesMgr->ShowMessages(true);
}

bool TPlannEditor::CloseQuery() {
    // The user is asked only when the core says that there is something to lose; a refusal gives
    // false.
    return !NeedsCloseQuestion() || AceptaMsg(Translate(CloseQuestion()));
}

void TPlannEditor::iFormClose(TCloseAction& action) {
    // While the registry closes every window, each was asked first.
    auto* registry = dynamic_cast<TDockablesControl*>(ControlMgrsC::Dockables());
    const bool closingAll = registry && registry->IsDestroying();
    // closingAll is tested first, so MayClose is not called in that case and cannot put the
    // question a second time. caNone leaves the window open.
    action = closingAll || MayClose() ? caFree : caNone;
}

// Settings and destruction ---------------------------------------------------------------------

void TPlannEditor::iLoadFormConfig(QObject* sender) {
    TDockable::iLoadFormConfig(sender);
    std::unique_ptr<TIniFile> ini = iGetINiFile();
    // Without a settings file the marks stay as the constructor left them.
    if (!ini) return;
    const std::string section = iGetConfigSection();
    // A key not yet stored reads as "1" for all three settings.
    Act_ViewActivity->Checked = ReadMark(ini->ReadString(section, "Act_ViewActivity", "1"));
    Act_ViewHours->Checked = ReadMark(ini->ReadString(section, "Act_ViewHours", "1"));
    // The core gets the value first and the check box is then set from what the core holds, so the
    // two cannot start out different.
    SetPlanifyRuntime(ReadMark(ini->ReadString(section, "cbPlanifyRuntime", "1")));
    cbPlanifyRuntime->setChecked(PlanifyRuntime());
}

// Writes the same three names, in the same section, that iLoadFormConfig reads. A name changed in
// only one of the two would come back as "1" at every opening.
void TPlannEditor::iSaveFormConfig(QObject* sender) {
    TDockable::iSaveFormConfig(sender);
    std::unique_ptr<TIniFile> ini = iGetINiFile();
    if (!ini) return;
    const std::string section = iGetConfigSection();
    ini->WriteString(section, "Act_ViewActivity", WriteMark(Act_ViewActivity->Checked));
    ini->WriteString(section, "Act_ViewHours", WriteMark(Act_ViewHours->Checked));
    ini->WriteString(section, "cbPlanifyRuntime", WriteMark(cbPlanifyRuntime->isChecked()));
}

// Takes the window down in a fixed order: the owner is told, the views are freed, the plan is
// unbound, the settings are written, and the base class finishes. Each step relies on what the
// later ones remove.
void TPlannEditor::DestroyForm() {
    if (m_OnClose) {
        // Moved out and cleared before the call, so the closure runs once even if it leads back to
        // this method. In the plans browser it is what makes the browser forget this editor.
        auto onClose = std::move(m_OnClose);
        m_OnClose = nullptr;
        Guard([&] { onClose(this); });
    }
    // The views go before the working copy they show.
    for (TGanttViewer* viewer : {m_GanttWorkers.data(), m_GanttActivities.data()})
        if (viewer) viewer->Free();
    // The manager was obtained from the viewer just freed, so the pointer must not outlast it.
    m_GanttWorkersMgr = nullptr;
    for (TPointsReport* report : iReports())
        if (report) report->Free();
    // By now no Gantt or report shows the working copy, which Unbind may let go.
    Unbind();
    // Written while the check box and the actions it reads still exist, and so before the base
    // class's part.
    iSaveFormConfig();
    TDockable::DestroyForm();
}
