/*
 * Builds a dockable list window: a title row, a grid beside an edit panel, and a set of named
 * actions shown in menus and tool bars. Showing it runs iPrepareShow, which creates the grid
 * table, loads it through iLoadDataTable and applies the saved settings. User commands arrive as
 * actions, find the active table and the selected rows, and pass them to hooks that are empty or
 * answer no in this class. Row count changes and loads recompute which actions are enabled, and
 * iSyncActions copies that state to buttons and menu items. DestroyForm saves the settings and
 * ends the table before the base class finishes.
 */
#include "Tmasterbrowser.h"

#include <cstdio>
#include <exception>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Basicobjectmgrc.h"
#include "Comctrls.h"
#include "Formparts.h"
#include "Globalmgr.h"
#include "Messagepump.h"
#include "Messagesmgr.h"
#include "Rutinasmsg.h"
#include "Tcursorsmgr.h"
#include "Translate.h"

using Transport::Translate;

namespace {

int Key(QKeyCombination combination) {
    return combination.toCombined();
}

} // namespace

// Works in a fixed order: widgets, then actions, then menus and tool bars. iBuildMenus and
// iBuildToolBars read the Act_ members that iAction fills, so an action created after them would
// reach them as a pointer not yet set.
TMasterBrowser::TMasterBrowser(QWidget* owner) : TDockable(owner) {
    SetCaption("Formulario estándar para los Navegadores");
    SetConstraints(550, 300);
    SetDragKind(dkDock);
    resize(760, 420);

    bImageList = new TImageList(this);
    bImageList->setObjectName("bImageList");

    auto* titleRow = new QWidget(this);
    titleRow->setObjectName("bTitlePanel");
    titleRow->setStyleSheet("#bTitlePanel { background: #808080; }");
    bLabelTitulo = new QLabel(" (lista vacía)", titleRow);
    bLabelTitulo->setObjectName("bLabelTitulo");
    bLabelTitulo->setStyleSheet("color: #FFFBF0; font-weight: bold;");
    butClose = new QToolButton(titleRow);
    butClose->setObjectName("butClose");
    butClose->setText("X");
    butClose->setAutoRaise(true);
    butClose->setToolTip("Cierra la ventana");
    auto* titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(2, 1, 2, 1);
    titleLayout->addWidget(bLabelTitulo, 1);
    titleLayout->addWidget(butClose);
    connect(butClose, &QToolButton::clicked, this, [this] { Guard([this] { Act_CloseExecute(butClose); }); });

    bGridPanel = new QWidget(this);
    bGridPanel->setObjectName("bGridPanel");
    // Kept hidden until iPrepareShow has loaded the table, so that the user does not see a
    // half-built grid. If the load throws, it stays hidden.
    bGridPanel->hide();
    bSplitter = new QSplitter(Qt::Horizontal, bGridPanel);
    bSplitter->setObjectName("bSplitter");
    bSplitter->setChildrenCollapsible(false);
    bMainGrid = new TStringGrid(bSplitter);
    bMainGrid->SetName("bMainGrid");
    bMainGrid->SetFixedCols(0);
    bMainGrid->SetDefaultRowHeight(17);
    bMainGrid->SetDefaultColWidth(61);
    bMainGrid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect |
                          goColSizing | goColMoving);
    bEditPanel = new TPanel(bSplitter);
    bEditPanel->setObjectName("bEditPanel");
    bEditPanel->setMinimumWidth(350);
    bEditPanel->DockSite = true;
    // The grid goes in first and the edit panel second; EditPanelWidth and SetEditPanelWidth rely
    // on that order when they use index 1 for the panel.
    bSplitter->addWidget(bMainGrid);
    bSplitter->addWidget(bEditPanel);
    // Extra room goes to the grid when the window grows, while the edit panel tends to keep its
    // width.
    bSplitter->setStretchFactor(0, 1);
    auto* gridLayout = new QHBoxLayout(bGridPanel);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(bSplitter);
    // The grid is passed as the sender on purpose: Act_EditarExecute recognises a double click by
    // it and then lets the user consult a row even when editing is off.
    connect(bMainGrid, &QAbstractItemView::doubleClicked, this,
            [this] { Guard([this] { Act_EditarExecute(bMainGrid); }); });

    bButtonsPanel = new QWidget(this);
    bButtonsPanel->setObjectName("bButtonsPanel");
    EditToolBar = new QToolBar(bButtonsPanel);
    EditToolBar->setObjectName("EditToolBar");
    bUtilityBar = new QToolBar(bButtonsPanel);
    bUtilityBar->setObjectName("bUtilityBar");
    bToolsBar = new QToolBar(bButtonsPanel);
    bToolsBar->setObjectName("bToolsBar");
    CB_Filtros = new QComboBox(bToolsBar);
    CB_Filtros->setObjectName("CB_Filtros");
    CB_Filtros->setToolTip("Contiene la lista de filtros acumulados en la tabla");
    TB_Graficas = new QToolButton(bToolsBar);
    TB_Graficas->setObjectName("TB_Graficas");
    TB_Graficas->setText("Gráficas");
    TB_Graficas->setToolTip("Lista de gráficas memorizadas");
    auto* buttonsLayout = new QHBoxLayout(bButtonsPanel);
    buttonsLayout->setContentsMargins(2, 1, 2, 1);
    buttonsLayout->addWidget(EditToolBar);
    buttonsLayout->addWidget(bUtilityBar);
    buttonsLayout->addWidget(bToolsBar);
    buttonsLayout->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleRow);
    layout->addWidget(bGridPanel, 1);
    layout->addStretch(0);
    layout->addWidget(bButtonsPanel);

    iAction("Act_New", "&Insertar", &TMasterBrowser::Act_NewExecute, Key(Qt::CTRL | Qt::Key_I));
    iAction("Act_Editar", "&Editar", &TMasterBrowser::Act_EditarExecute, Key(Qt::CTRL | Qt::Key_E));
    iAction("Act_Replicar", "&Replicar", &TMasterBrowser::Act_ReplicarExecute, Key(Qt::CTRL | Qt::Key_R));
    iAction("Act_Wizard", "&Wizard", &TMasterBrowser::evShowWizard);
    iAction("Act_Borrar", "&Borrar", &TMasterBrowser::Act_BorrarExecute, Key(Qt::CTRL | Qt::Key_Delete));
    iAction("Act_PurgarObjetos", "Purgar objetos eliminados", &TMasterBrowser::vEraseDeleted);
    iAction("Act_ViewBorrados", "Restaurar elementos eliminados", &TMasterBrowser::vViewDeleted);
    iAction("Act_CopiarObjeto", "Copiar objeto", &TMasterBrowser::Act_CopiarObjetoExecute, Key(Qt::CTRL | Qt::Key_C));
    iAction("Act_PegarObjeto", "Pegar objeto", &TMasterBrowser::Act_PegarObjetoExecute, Key(Qt::CTRL | Qt::Key_V));
    iAction("Act_Refresh", "&Refrescar datos", &TMasterBrowser::Act_RefreshExecute, Key(QKeyCombination(Qt::Key_F5)));
    iAction("Act_ShowVersiones", "Histórico de modificación", &TMasterBrowser::Act_ShowVersionesExecute);
    // The tick is flipped before the hook runs, so evChangeEditor finds the new state in
    // Act_OtherEditor. The member can be used in the lambda because iAction has set it long before
    // a user can trigger the action.
    iAction("Act_OtherEditor", "Editor alternativo", nullptr)->OnExecute = [this](QObject* s) {
        Act_OtherEditor->Checked = !Act_OtherEditor->Checked;
        evChangeEditor(s);
    };
    iAction("Act_ViewClasify", "Nodos de Clasificación", nullptr)->OnExecute = [this](QObject*) {
        Act_ViewClasify->Checked = !Act_ViewClasify->Checked;
        evShowClasify(Act_ViewClasify);
    };
    iAction("Act_MakeDefaultObject", "Establecer 'por defecto'", &TMasterBrowser::evMakeDefaultObject);
    iAction("Act_Seleccionar", "&Seleccionar tabla", &TMasterBrowser::Act_SeleccionarExecute);
    iAction("Act_Copiar", "&Copiar selección", &TMasterBrowser::Act_CopiarExecute);
    iAction("Act_Buscar", "Buscar en la tabla", &TMasterBrowser::Act_BuscarExecute, Key(Qt::CTRL | Qt::Key_F));
    iAction("Act_Autoajuste", "&Autoajustar columnas", &TMasterBrowser::Act_AutoajusteExecute,
            Key(Qt::CTRL | Qt::ALT | Qt::Key_A));
    iAction("Act_AutoajusteCol", "Autoajustar selección", &TMasterBrowser::Act_AutoajusteColExecute);
    iAction("Act_ConfigurarColumnas", "Configuración de &columnas", nullptr)->OnExecute = [this](QObject*) {
        if (TGridTable* table = iGetActiveTable()) table->ConfigurarColumnas();
    };
    // Counts the rows held, not the rows visible: when a filter hides them all, the visible count
    // is zero, and the filter must still be editable. The lambda is shared by the two filter
    // actions below.
    auto editFilters = [this](QObject*) {
        TGridTable* table = iGetActiveTable();
        if (table && table->GetNumFilas() > 0) table->EditarFiltros();
    };
    iAction("Act_EditarFiltro", "Configuración de &filtros", nullptr)->OnExecute = editFilters;
    iAction("Act_Filtros", "Configuración de &filtros", nullptr)->OnExecute = editFilters;
    // Tests the rows held for the same reason as editFilters: with a filter that hides everything,
    // a test on visible rows would make it impossible to switch the filter off.
    iAction("Act_FiltrosActivos", "Desactivar filtros", nullptr)->OnExecute = [this](QObject*) {
        TGridTable* table = iGetActiveTable();
        if (table && table->GetNumFilas() > 0) table->DesactivarFiltros();
    };
    iAction("Act_MostrarValores", "Mostrar sólo líneas con el valor actual", &TMasterBrowser::Act_MostrarValoresExecute);
    iAction("Act_NoMostrarValores", "No mostrar líneas con el valor actual",
            &TMasterBrowser::Act_NoMostrarValoresExecute);
    iAction("Act_GuardarConfiguracion", "Guardar &configuración actual", nullptr)->OnExecute = [this](QObject*) {
        iSaveTableConfig(nullptr);
    };
    iAction("Act_CargarConfiguracion", "Re&frescar configuración", nullptr)->OnExecute = [this](QObject*) {
        iLoadTableConfig(nullptr);
    };
    // Makes a handler out of a TGridTable method that runs only when there are visible rows. The
    // table is looked up at each click and not captured, because none exists yet while the
    // constructor runs.
    auto withRows = [this](void (TGridTable::*op)()) {
        return [this, op](QObject*) {
            TGridTable* table = iGetActiveTable();
            if (table && table->GetNumFilasVisibles() > 0) (table->*op)();
        };
    };
    iAction("Act_Imprimir", "&Imprimir la tabla", nullptr)->OnExecute = withRows(&TGridTable::Print);
    iAction("Act_PrinSetup", "Configuración de la impresión", nullptr)->OnExecute = withRows(&TGridTable::PrintConfig);
    iAction("Act_GraficaSecuencial", "Gráficas lineales", nullptr)->OnExecute =
        withRows(&TGridTable::GraficaLineasSeleccion);
    iAction("Act_GraficaFrecuencia", "Gráficas de frecuencias", nullptr)->OnExecute =
        withRows(&TGridTable::GraficaFrecuenciaSeleccion);
    iAction("Act_Sumas", "Sumas intermedias", &TMasterBrowser::Act_SumasExecute);
    iAction("Act_SumaSelected", "Suma selección", &TMasterBrowser::Act_SumaSelectedExecute);
    iAction("Act_SumaSelectedFiles", "Cuenta valores selección", &TMasterBrowser::Act_SumaSelectedFilesExecute);
    iAction("Act_VerLineasV", "Ver líneas verticales", nullptr)->OnExecute = [this](QObject*) {
        Act_VerLineasExecute(Act_VerLineasV, goVertLine);
    };
    iAction("Act_VerLineasH", "Ver líneas horizontales", nullptr)->OnExecute = [this](QObject*) {
        Act_VerLineasExecute(Act_VerLineasH, goHorzLine);
    };
    // isHidden tells whether the panel itself was hidden, whatever the state of the window around
    // it, so it serves both for flipping the panel and for reading back the tick.
    iAction("Act_ToolBar", "Barra de &botones", nullptr)->OnExecute = [this](QObject*) {
        bButtonsPanel->setVisible(bButtonsPanel->isHidden());
        Act_ToolBar->Checked = !bButtonsPanel->isHidden();
        iSyncActions();
    };
    iAction("Act_MemorizarInterfaz", "&Memorizar la configuración de la ventana", nullptr)->OnExecute =
        [this](QObject*) {
            Act_MemorizarInterfaz->Checked = !Act_MemorizarInterfaz->Checked;
            iSyncActions();
        };
    iAction("Act_HelpFormulario", "Sobre esta ventana", nullptr)->OnExecute = [](QObject*) {
        WindowServices.HelpContext(100);
    };
    iAction("Act_BarraEstado", "Barra de &estado", nullptr);
    iAction("Act_ViewMemos", "Mostrar propiedades", nullptr);
    iAction("Act_ViewObject", "Mostrar todas las propiedades", nullptr)->ShortCut =
        Key(Qt::CTRL | Qt::ALT | Qt::Key_V);
    // Starting ticks, which hold until InitForm calls iLoadFormConfig and replaces them with the
    // saved ones or the defaults.
    Act_MemorizarInterfaz->Checked = true;
    Act_ToolBar->Checked = true;
    Act_VerLineasV->Checked = true;

    iBuildMenus();
    iBuildToolBars();

    m_TitleControl = bLabelTitulo;
    m_ClientPanel = bGridPanel;
    m_ImageList = bImageList;
    // Must follow iBuildMenus, which is where bMainMenu is created.
    m_Menu = bMainMenu;

    // The close handler already installed is kept and called by FormClose, so both take part in
    // closing the window.
    m_OldClose = OnClose;
    OnClose = [this](QObject* sender, TCloseAction& action) { FormClose(sender, action); };

    if (m_StatusBar) {
        // The progress bar is a child of the shared status bar and not of this window, so Qt does
        // not delete it along with the window; DestroyForm does that.
        m_ProgressBar = new TProgressBar(m_StatusBar);
        m_ProgressBar->Smooth = true;
        m_ProgressBar->Step = 10;
        m_ProgressBar->hide();
    }
}

// Creates an action and registers it three ways: in m_Actions by name, in m_ActionOrder by order
// of creation, and in the Act_ member of the same name. With a null handler OnExecute stays unset,
// and the caller assigns its own to the returned action.
TAction* TMasterBrowser::iAction(const char* name, const std::string& caption,
                                 void (TMasterBrowser::*handler)(QObject*), int shortCut) {
    auto* action = new TAction(this);
    action->setObjectName(name);
    action->Caption = caption;
    action->ShortCut = shortCut;
    if (handler) action->OnExecute = [this, handler](QObject* sender) { (this->*handler)(sender); };
    m_Actions[name] = action;
    m_ActionOrder.push_back(action);
    // Built once, on the first call, and shared by all windows: it holds pointers to members, not
    // addresses, and each window applies them to itself. A new action needs a row here for its
    // Act_ member to be set; without one it can still be found through Action().
    static const std::map<std::string, TAction* TMasterBrowser::*> members = {
        {"Act_New", &TMasterBrowser::Act_New},
        {"Act_Editar", &TMasterBrowser::Act_Editar},
        {"Act_Replicar", &TMasterBrowser::Act_Replicar},
        {"Act_Wizard", &TMasterBrowser::Act_Wizard},
        {"Act_Borrar", &TMasterBrowser::Act_Borrar},
        {"Act_PurgarObjetos", &TMasterBrowser::Act_PurgarObjetos},
        {"Act_ViewBorrados", &TMasterBrowser::Act_ViewBorrados},
        {"Act_CopiarObjeto", &TMasterBrowser::Act_CopiarObjeto},
        {"Act_PegarObjeto", &TMasterBrowser::Act_PegarObjeto},
        {"Act_Refresh", &TMasterBrowser::Act_Refresh},
        {"Act_ShowVersiones", &TMasterBrowser::Act_ShowVersiones},
        {"Act_OtherEditor", &TMasterBrowser::Act_OtherEditor},
        {"Act_ViewClasify", &TMasterBrowser::Act_ViewClasify},
        {"Act_MakeDefaultObject", &TMasterBrowser::Act_MakeDefaultObject},
        {"Act_Seleccionar", &TMasterBrowser::Act_Seleccionar},
        {"Act_Copiar", &TMasterBrowser::Act_Copiar},
        {"Act_Buscar", &TMasterBrowser::Act_Buscar},
        {"Act_Autoajuste", &TMasterBrowser::Act_Autoajuste},
        {"Act_AutoajusteCol", &TMasterBrowser::Act_AutoajusteCol},
        {"Act_ConfigurarColumnas", &TMasterBrowser::Act_ConfigurarColumnas},
        {"Act_EditarFiltro", &TMasterBrowser::Act_EditarFiltro},
        {"Act_Filtros", &TMasterBrowser::Act_Filtros},
        {"Act_FiltrosActivos", &TMasterBrowser::Act_FiltrosActivos},
        {"Act_MostrarValores", &TMasterBrowser::Act_MostrarValores},
        {"Act_NoMostrarValores", &TMasterBrowser::Act_NoMostrarValores},
        {"Act_GuardarConfiguracion", &TMasterBrowser::Act_GuardarConfiguracion},
        {"Act_CargarConfiguracion", &TMasterBrowser::Act_CargarConfiguracion},
        {"Act_Imprimir", &TMasterBrowser::Act_Imprimir},
        {"Act_PrinSetup", &TMasterBrowser::Act_PrinSetup},
        {"Act_GraficaSecuencial", &TMasterBrowser::Act_GraficaSecuencial},
        {"Act_GraficaFrecuencia", &TMasterBrowser::Act_GraficaFrecuencia},
        {"Act_Sumas", &TMasterBrowser::Act_Sumas},
        {"Act_SumaSelected", &TMasterBrowser::Act_SumaSelected},
        {"Act_SumaSelectedFiles", &TMasterBrowser::Act_SumaSelectedFiles},
        {"Act_VerLineasV", &TMasterBrowser::Act_VerLineasV},
        {"Act_VerLineasH", &TMasterBrowser::Act_VerLineasH},
        {"Act_ToolBar", &TMasterBrowser::Act_ToolBar},
        {"Act_MemorizarInterfaz", &TMasterBrowser::Act_MemorizarInterfaz},
        {"Act_HelpFormulario", &TMasterBrowser::Act_HelpFormulario},
        {"Act_BarraEstado", &TMasterBrowser::Act_BarraEstado},
        {"Act_ViewMemos", &TMasterBrowser::Act_ViewMemos},
        {"Act_ViewObject", &TMasterBrowser::Act_ViewObject},
    };
    auto member = members.find(name);
    if (member != members.end()) this->*(member->second) = action;
    return action;
}

// Gives null for a name that was never registered, so callers must test the result before using
// it.
TAction* TMasterBrowser::Action(const std::string& name) const {
    auto it = m_Actions.find(name);
    return it == m_Actions.end() ? nullptr : it->second;
}

// With an action, the item takes over its shortcut and its caption, unless another caption is
// given, and is named after it: Act_New becomes "miAct_New". Without an action it is a plain
// entry, used for separators ("-") and submenus, and iSyncActions leaves its state alone.
TMenuItem* TMasterBrowser::iItem(TMenuItem* parent, TAction* action, const std::string& caption) {
    auto* item = new TMenuItem(parent);
    if (action) {
        item->Action = action;
        item->Caption = caption.empty() ? action->Caption : caption;
        item->ShortCut = action->ShortCut;
        item->setObjectName("mi" + action->objectName());
    } else {
        item->Caption = caption;
    }
    parent->Add(item);
    return item;
}

// Needs the actions and bMainGrid to exist already. Items are tied to actions by pointer, so one
// action can appear in several menus, as Act_Copiar does, and iSyncActions updates each copy.
void TMasterBrowser::iBuildMenus() {
    bMainMenu = new TMainMenu(this);
    bMainMenu->setObjectName("bMainMenu");
    auto top = [this](const std::string& caption, const char* name) {
        auto* item = new TMenuItem(bMainMenu);
        item->Caption = caption;
        item->GroupIndex = 10;
        item->setObjectName(name);
        bMainMenu->Items()->Add(item);
        return item;
    };
    auto sep = [this](TMenuItem* parent) { iItem(parent, nullptr, "-"); };

    TMenuItem* edit = top("| Edición", "miEdicion");
    iItem(edit, Act_New, "&Nuevo");
    iItem(edit, Act_Editar);
    iItem(edit, Act_Replicar);
    iItem(edit, Act_Wizard);
    sep(edit);
    iItem(edit, Act_Borrar);
    iItem(edit, Act_PurgarObjetos);
    iItem(edit, Act_ViewBorrados);
    sep(edit);
    iItem(edit, Act_CopiarObjeto);
    iItem(edit, Act_PegarObjeto);
    sep(edit);
    iItem(edit, Act_Refresh)->Default = true;

    miObjetos = top("| Objetos", "miObjetos");
    iItem(miObjetos, Act_Seleccionar);
    iItem(miObjetos, Act_Copiar);
    sep(miObjetos);
    iItem(miObjetos, Act_MakeDefaultObject);
    sep(miObjetos);
    iItem(miObjetos, Act_ShowVersiones);
    iItem(miObjetos, Act_OtherEditor);

    TMenuItem* view = top("| Ver", "miVer");
    // Stays hidden through later calls of iSyncActions, because this top item has no action from
    // which a visible state could be copied.
    view->Visible = false;
    iItem(view, Act_ViewMemos);
    iItem(view, Act_ViewObject);
    iItem(view, nullptr, "Mostrar listas");
    iItem(view, Act_ViewClasify);
    sep(view);
    iItem(view, Act_VerLineasV);
    iItem(view, Act_VerLineasH);
    sep(view);
    iItem(view, Act_ToolBar);
    iItem(view, Act_BarraEstado);

    TMenuItem* tools = top("| Herramientas", "miHerramientas");
    iItem(tools, Act_MemorizarInterfaz);
    TMenuItem* configs = iItem(tools, nullptr, "Configuraciones");
    iItem(configs, Act_ConfigurarColumnas)->Default = true;
    iItem(configs, Act_EditarFiltro);
    iItem(configs, Act_PrinSetup);
    sep(configs);
    iItem(configs, Act_GuardarConfiguracion);
    iItem(configs, Act_CargarConfiguracion);
    sep(tools);
    iItem(tools, Act_Buscar);
    iItem(tools, Act_Autoajuste);
    sep(tools);
    iItem(tools, Act_FiltrosActivos)->Default = true;
    iItem(tools, Act_MostrarValores);
    iItem(tools, Act_NoMostrarValores);
    sep(tools);
    bMI_Print = iItem(tools, Act_Imprimir);
    bMI_Print->setObjectName("bMI_Print");

    TMenuItem* stats = top("| Estadística", "miEstadistica");
    iItem(stats, Act_GraficaSecuencial);
    iItem(stats, Act_GraficaFrecuencia);
    sep(stats);
    iItem(stats, Act_Sumas);

    bPopupOpciones = new TPopupMenu(this);
    bPopupOpciones->setObjectName("bPopupOpciones");
    TMenuItem* popup = bPopupOpciones->Items();
    iItem(popup, Act_Copiar);
    iItem(popup, Act_AutoajusteCol);
    sep(popup);
    iItem(popup, Act_MostrarValores);
    iItem(popup, Act_NoMostrarValores);
    sep(popup);
    iItem(popup, Act_SumaSelected);
    iItem(popup, Act_SumaSelectedFiles);
    sep(popup);
    iItem(popup, Act_MakeDefaultObject);
    bMainGrid->PopupMenu = bPopupOpciones;
    // States are copied again just before the popup opens, so that it shows the actions as they
    // are at that moment.
    bPopupOpciones->OnPopup = [this](QObject*) { iSyncActions(); };

    bPopupGraficas = new TPopupMenu(this);
    bPopupGraficas->setObjectName("bPopupGraficas");
}

// Each button is paired with its action in m_Buttons, which is how iSyncActions later finds what
// to enable and which hint to show.
void TMasterBrowser::iBuildToolBars() {
    // Picture buttons, their command in the hint; a style without the picture shows the text.
    auto button = [this](QToolBar* bar, const char* name, TAction* action, QStyle::StandardPixmap picture) {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        b->setText(ToQ(NoAmpersand(action->Caption)));
        const QIcon icon = CommandIcon(this, picture);
        // The text set above remains as the fallback; the button switches to icon only when the
        // style really supplies a picture.
        if (!icon.isNull()) {
            b->setIcon(icon);
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        b->setAutoRaise(true);
        bar->addWidget(b);
        connect(b, &QToolButton::clicked, this, [action] { action->Execute(); });
        m_Buttons.emplace_back(b, action);
        return b;
    };
    button(EditToolBar, "tbNew", Act_New, QStyle::SP_FileIcon);
    button(EditToolBar, "tbEdit", Act_Editar, QStyle::SP_FileDialogDetailedView);
    button(EditToolBar, "tbHistoric", Act_ShowVersiones, QStyle::SP_FileDialogInfoView);
    button(EditToolBar, "tbReplicar", Act_Replicar, QStyle::SP_FileDialogNewFolder);
    button(EditToolBar, "tbDelete", Act_Borrar, QStyle::SP_TrashIcon);
    button(bUtilityBar, "tbRefresh", Act_Refresh, QStyle::SP_BrowserReload);
    button(bUtilityBar, "tbSearch", Act_Buscar, QStyle::SP_FileDialogContentsView);
    CB_Filtros->hide();
    CB_Filtros->setEnabled(false);
    // In a QToolBar the action returned by addWidget governs whether the widget is shown, so
    // hiding the combo box alone would not be enough.
    bToolsBar->addWidget(CB_Filtros)->setVisible(false);
    button(bToolsBar, "TB_EditarFiltro", Act_EditarFiltro, QStyle::SP_FileDialogListView)->hide();
    // back() is the action of the button added on the line above, so nothing may be added to the
    // bar between the two lines.
    bToolsBar->actions().back()->setVisible(false);
    TB_Graficas->setPopupMode(QToolButton::InstantPopup);
    const QIcon charts = CommandIcon(this, QStyle::SP_ComputerIcon);
    if (!charts.isNull()) TB_Graficas->setIcon(charts);
    bToolsBar->addWidget(TB_Graficas);
    button(bToolsBar, "TB_Print", Act_Imprimir, QStyle::SP_DialogSaveButton);
    button(bToolsBar, "tbHelpForm", Act_HelpFormulario, QStyle::SP_MessageBoxQuestion);
    // Each bar keeps the room of its buttons.
    for (QToolBar* bar : {EditToolBar, bUtilityBar, bToolsBar}) bar->setMinimumWidth(bar->sizeHint().width());
}

// Copies the state of the actions to what the user sees; changing an action's Enabled, Checked or
// Visible must be followed by this call. Buttons receive the enabled state and a hint, menu items
// also the tick and the visibility.
void TMasterBrowser::iSyncActions() {
    for (auto& [b, action] : m_Buttons) {
        b->setEnabled(action->Enabled);
        b->setToolTip(ToQ(NoAmpersand(action->Caption) + (action->Hint.empty() ? "" : "\n" + action->Hint)));
    }
    // The menu trees are walked with an explicit stack: an item is taken off, its children are
    // pushed, and its state is set if it has an action. The order of the visit does not matter,
    // because each item depends on its own action alone.
    std::vector<TMenuItem*> pending{bMainMenu->Items(), bPopupOpciones->Items()};
    while (!pending.empty()) {
        TMenuItem* item = pending.back();
        pending.pop_back();
        for (int i = 0; i < item->Count(); ++i) pending.push_back(item->Items(i));
        if (TAction* action = item->Action) {
            item->Visible = action->Visible;
            item->Checked = action->Checked;
            item->Enabled = action->Enabled;
        }
    }
    iMenuChanged();
}

// The saved settings are applied first; then both calls with false switch off the commands on rows
// and columns until iLoadTableConfig sees real counts.
void TMasterBrowser::InitForm() {
    TDockable::InitForm();
    iLoadFormConfig(this);
    iSetOptionsActivity(false, false);
    iSetEditOptionsActivity(false, false);
}

// Showing -----------------------------------------------------------------------------------------

void TMasterBrowser::Show() {
    // Here the window appears first and is filled afterwards. ShowModal has to do it the other way
    // round, because its base call does not return until the window is closed.
    TDockable::Show();
    iPrepareShow();
}

TModalResult TMasterBrowser::ShowModal() {
    iPrepareShow();
    return TDockable::ShowModal();
}

// Fills the window in dependent steps: edit panel, table, data, automatic filters, saved table
// settings. The filters need the loaded columns, and the settings come last so that they act on a
// complete table. Showing again keeps the table, as iCreateMainTabla creates it once, but reloads
// the data. Exceptions are queued in MessagesMgr and shown at the end.
void TMasterBrowser::iPrepareShow() {
    TCursorsMgr cursor(crAppStart);
    // ProcessMessages below lets pending events run in the middle of the load; a disabled window
    // keeps clicks and keys from starting a command on a half-filled table. Both catch blocks fall
    // through to the line that enables it again.
    setEnabled(false);
    try {
        iShowMessage(Translate("Cargando datos del servidor..."));
        ProcessMessages();
        iCreateVisor(bEditPanel);
        iCreateMainTabla(iGetGridActivo());
        ProcessMessages();
        iShowMessage(Translate("Cargando datos de la tabla..."));
        TGridTable* table = iGetActiveTable();
        iLoadDataTable(table);
        iShowMessage(Translate("Completando configuraciones"));
        iCompleteBrowser(table);
        iLoadTableConfig(table);
        iShowMessage(Translate("Datos cargados."));
        bGridPanel->show();
        // Applied again because the width set by InitForm went to a splitter that was still
        // hidden; now it is shared out over the visible one.
        SetEditPanelWidth(m_EditWidth);
    } catch (const std::exception& e) {
        if (MessagesMgr)
            MessagesMgr->PushException("EXP - " + Translate("Ocurrió una excepción durante la construcción de la tabla") +
                                       "\r\n" + e.what());
    } catch (...) {
        if (MessagesMgr)
            MessagesMgr->PushException("EXP - " + Translate("Ocurrió una excepción durante la construcción de la tabla") +
                                       "\r\n");
    }
    setEnabled(true);
    ProcessMessages();
    if (MessagesMgr) MessagesMgr->ShowMessages(true);
}

// Settings ----------------------------------------------------------------------------------------

std::string TMasterBrowser::iGetConfigSection() {
    // The section joins the class name and the active grid's name, so each kind of list keeps its
    // own settings: a class name "X" with the main grid gives "X_bMainGrid". A null grid uses that
    // same default name.
    TStringGrid* grid = iGetGridActivo();
    return ClassName() + "_" + (grid ? grid->Name() : std::string("bMainGrid"));
}

// Act_MemorizarInterfaz is read first because it decides the rest: when it is off, the other saved
// values are ignored and fixed defaults apply.
void TMasterBrowser::iLoadFormConfig(QObject*) {
    std::unique_ptr<TIniFile> ini = iGetINiFile();
    const std::string section = iGetConfigSection();
    Act_MemorizarInterfaz->Checked = ini->ReadBool(section, "Act_MemorizarInterfaz", true);
    if (Act_MemorizarInterfaz->Checked) {
        const bool buttons = ini->ReadBool(section, "bButtonsPanel", true);
        bButtonsPanel->setVisible(buttons);
        Act_ToolBar->Checked = buttons;
        Act_VerLineasV->Checked = ini->ReadBool(section, "Act_VerLineasV", true);
        Act_VerLineasH->Checked = ini->ReadBool(section, "Act_VerLineasH", false);
        Act_ViewClasify->Checked = ini->ReadBool(section, "Act_ViewClasify", false);
        Act_OtherEditor->Checked = ini->ReadBool(section, "Act_OtherEditor", false);
        // The default is two thirds of the window, divided first in whole numbers: a width of 760
        // gives 253, then 506.
        SetEditPanelWidth(ini->ReadInteger(section, "bEditPanel", Width() / 3 * 2));
    } else {
        Act_ToolBar->Checked = true;
        Act_BarraEstado->Checked = true;
        Act_VerLineasV->Checked = true;
        Act_VerLineasH->Checked = false;
        Act_ViewClasify->Checked = false;
        SetEditPanelWidth(Width() / 3 * 2);
    }
    iSyncActions();
}

// The memorise flag is written in any case, or switching it off would not be remembered. With the
// flag off, the remaining keys are not touched and keep their earlier values in the file.
void TMasterBrowser::iSaveFormConfig(QObject*) {
    std::unique_ptr<TIniFile> ini = iGetINiFile();
    const std::string section = iGetConfigSection();
    ini->WriteBool(section, "Act_MemorizarInterfaz", Act_MemorizarInterfaz->Checked);
    if (!Act_MemorizarInterfaz->Checked) return;
    // isHidden and not isVisible: a window being closed may no longer be visible, and the button
    // panel would then be saved as switched off.
    ini->WriteBool(section, "bButtonsPanel", !bButtonsPanel->isHidden());
    ini->WriteBool(section, "Act_VerLineasV", Act_VerLineasV->Checked);
    ini->WriteBool(section, "Act_VerLineasH", Act_VerLineasH->Checked);
    ini->WriteBool(section, "Act_ViewClasify", Act_ViewClasify->Checked);
    ini->WriteBool(section, "Act_OtherEditor", Act_OtherEditor->Checked);
    ini->WriteInteger(section, "bEditPanel", EditPanelWidth());
}

// The splitter's own sizes are used only while the grid panel is on screen; otherwise the answer
// is the width last asked for through SetEditPanelWidth.
int TMasterBrowser::EditPanelWidth() const {
    if (bGridPanel->isVisible() && bSplitter->sizes().size() == 2) return bSplitter->sizes().at(1);
    return m_EditWidth;
}

// Remembers the request even when the splitter cannot honour it yet, so iPrepareShow can repeat
// it. With 760 in total and 506 asked, the grid gets 254. A request wider than the total still
// leaves the grid 1, never zero or a negative size.
void TMasterBrowser::SetEditPanelWidth(int width) {
    m_EditWidth = width;
    const int total = bSplitter->width() > 1 ? bSplitter->width() : Width();
    bSplitter->setSizes({std::max(1, total - width), width});
}

void TMasterBrowser::resizeEvent(QResizeEvent* event) {
    TDockable::resizeEvent(event);
}

void TMasterBrowser::iSaveTableConfig(TGridTable* table) {
    if (!table) table = iGetActiveTable();
    if (table) table->WriteConfiguration();
}

// Accepts null for the active table. With memorising on, the table reads its saved configuration;
// with it off, the columns are fitted instead. Line options and command states follow, because
// both depend on what the table shows after that.
void TMasterBrowser::iLoadTableConfig(TGridTable* table) {
    iShowMessage(Translate("Cargando configuración de la tabla."));
    if (!table) table = iGetActiveTable();
    if (!table) return;
    if (Act_MemorizarInterfaz->Checked) {
        table->ReadConfiguration(true, true, true);
    } else {
        table->AutoAjustaColumnas(true);
        table->GridRefresh(false);
    }
    iApplyLines();
    iSetOptionsActivity(table->GetNumFilasVisibles() > 0, table->GetNumColsVisibles() > 0);
    iSetEditOptionsActivity(table->GetNumFilasVisibles() > 0, table->GetNumColsVisibles() > 0);
    bMainGrid->viewport()->update();
}

void TMasterBrowser::iApplyLines() {
    // Clears just the two line bits and keeps the other grid options, such as column sizing and
    // moving, then adds back the lines that are ticked.
    unsigned options = bMainGrid->Options() & ~(goVertLine | goHorzLine);
    if (Act_VerLineasV->Checked) options |= goVertLine;
    if (Act_VerLineasH->Checked) options |= goHorzLine;
    bMainGrid->SetOptions(options);
}

// Hooks -------------------------------------------------------------------------------------------

TStringGrid* TMasterBrowser::iGetGridActivo() {
    return bMainGrid;
}

TGridTable* TMasterBrowser::iGetActiveTable() {
    // Null until iCreateMainTabla has run and again once DestroyForm has reset the table, so the
    // commands test it before use.
    return m_MainTable.get();
}

// Does nothing when the table already exists, which is what lets iPrepareShow run more than once.
// The callbacks hold a pointer to this window, so the table has to be destroyed before the window
// is.
void TMasterBrowser::iCreateMainTabla(TStringGrid* grid) {
    if (m_MainTable || !grid) return;
    m_MainTable = std::make_unique<TGridTable>(grid, GlobalMgr->GetConfigFile(), iGetConfigSection());
    m_MainTable->SetComboFiltros(CB_Filtros);
    m_MainTable->CaptureOnChangeCol([this](TGridTable* t, int a, int b) { evChangeCol(t, a, b); });
    m_MainTable->CaptureOnChangeRowCount([this](TGridTable* t, int a, int b) { evChangeRowCount(t, a, b); });
    m_MainTable->CaptureOnChangeRow([this](TGridTable* t, int a, int b) { evChangeRow(t, a, b); });
}

// The returned functions hold the bare table pointer and must not be called after the table is
// gone. A null table gives an empty set of operations.
TTableGridOps TMasterBrowser::GridOps(TGridTable* table) {
    if (!table) return {};
    return TTableGridOps{[table](bool reapply) { table->GridRefresh(reapply); },
                         [table] { table->AjustaColumnasLibres(); }};
}

// These hooks give a plain window its behaviour: no data, no editor, and no right to insert, edit,
// duplicate or delete. iCreateVisor runs before the table exists, so it cannot rely on
// iGetActiveTable.
void TMasterBrowser::iCreateVisor(QWidget*) {}
void TMasterBrowser::iUpdateVisor() {}
void TMasterBrowser::iLoadDataTable(TGridTable*) {}
bool TMasterBrowser::vPuedeInsertar() { return false; }
bool TMasterBrowser::vPuedeEditar() { return false; }
// Follows the right to edit, so a list whose rows may be read but not changed has to answer this
// one separately.
bool TMasterBrowser::vPuedeConsultar() { return vPuedeEditar(); }
bool TMasterBrowser::vPuedeDuplicar() { return false; }
bool TMasterBrowser::vPuedeBorrar() { return false; }
bool TMasterBrowser::vPuedeRefrescar() { return true; }
bool TMasterBrowser::vPuedeVerListas() { return false; }
// Answering true here means that the copy was made, which allows Act_CopiarObjetoExecute to enable
// pasting.
bool TMasterBrowser::iObjToClipBoard(QObject*) { return true; }
// Answering true counts as a completed paste: Act_PegarObjetoExecute then empties the clipboard
// and switches pasting off.
bool TMasterBrowser::iGetFromClipboard(QObject*) { return true; }
void TMasterBrowser::vAddLine(QObject*) {}
void TMasterBrowser::vEditObject(QObject*, int) {}
void TMasterBrowser::vCloneLine(QObject*, int) {}
void TMasterBrowser::vShowHistoric(QObject*, int) {}
void TMasterBrowser::vDeleteLines(QObject*, std::vector<unsigned>&) {}
void TMasterBrowser::vViewDeleted(QObject*) {}
void TMasterBrowser::vEraseDeleted(QObject*) {}
void TMasterBrowser::evMakeDefaultObject(QObject*) {}
void TMasterBrowser::evShowClasify(QObject*) {}
void TMasterBrowser::evShowWizard(QObject*) {}
void TMasterBrowser::evChangeEditor(QObject*) {}
void TMasterBrowser::evChangeRow(TGridTable*, int, int) {}

// Shows the description of the column just entered. The range test covers a negative column and
// one beyond the table's last, and it must come before the conversion to unsigned.
void TMasterBrowser::evChangeCol(TGridTable* table, int, int col) {
    if (table && col >= 0 && col < static_cast<int>(table->GetNumCols()))
        iShowMessage(table->GetDescripcion(static_cast<unsigned>(col)));
}

// Called by the table with the rows held and the rows shown: 10 held and 3 shown read "3 / 10"
// after the label.
void TMasterBrowser::evChangeRowCount(TGridTable* table, int total, int visible) {
    // The commands on rows act on the rows shown: with a filter that hides every row they are off,
    // as they are when the list opens so; the filter commands follow the columns, so that such a
    // filter can always be undone.
    const bool rows = visible > 0;
    const bool cols = table && table->GetNumCols() > 0;
    iSetOptionsActivity(rows, cols);
    iSetEditOptionsActivity(rows, cols);
    // The rows shown of the rows held: a filter shows fewer than there are, never more.
    // A browser refreshed while an editor is open (after its save) still counts on the bar it
    // counts on, not on the editor's.
    iShowStatus(Translate("Filas") + ": " + std::to_string(visible) + " / " + std::to_string(total));
}

// Switches on the list of values for text and boolean columns; numbers, dates and the like are
// left without one. It must run after the data is loaded, since it goes by the table's columns.
void TMasterBrowser::iCompleteBrowser(TGridTable* table) {
    iShowMessage(Translate("Construyendo filtros automáticos"));
    if (!table) return;
    for (unsigned i = 0; i < table->GetNumCols(); ++i) {
        const TColumna* column = table->GetColumna(i);
        if (TTableBrowserMgr::IsTextColumn(column) || column->GetTipo() == utBoolean)
            table->ActivaListaValores(static_cast<int>(i), true);
    }
}

// States ------------------------------------------------------------------------------------------

bool TMasterBrowser::iSumasActivas() {
    TGridTable* table = iGetActiveTable();
    return table && table->GetSumasActivadas();
}

// Sets the commands that look at the table, in two groups: those working on rows follow rows,
// those on columns, settings and filters follow cols. While subtotals are on, the row group is
// switched off as well. Before a table exists, the arguments are used as given.
void TMasterBrowser::iSetOptionsActivity(bool rows, bool cols) {
    TGridTable* table = iGetActiveTable();
    bool r = rows;
    if (table) {
        const bool sums = iSumasActivas();
        // Subtotals are offered only for a sorted table.
        Act_Sumas->Enabled = table->GetOrdenada();
        Act_Refresh->Enabled = vPuedeRefrescar() && !sums;
        r = rows && !sums;
    }
    for (TAction* a : {Act_Buscar, Act_MostrarValores, Act_NoMostrarValores, Act_Seleccionar, Act_Copiar,
                       Act_PrinSetup, Act_GraficaSecuencial, Act_GraficaFrecuencia, Act_SumaSelected, Act_ViewObject})
        a->Enabled = r;
    for (TAction* a : {Act_Autoajuste, Act_ConfigurarColumnas, Act_CargarConfiguracion, Act_GuardarConfiguracion,
                       Act_Filtros, Act_FiltrosActivos})
        a->Enabled = cols;
    Act_EditarFiltro->Enabled = false;
    Act_Imprimir->Enabled = false;
    bMI_Print->Enabled = false;
    TB_Graficas->setEnabled(false);
    CB_Filtros->setEnabled(r && Act_EditarFiltro->Enabled);
    iSyncActions();
}

// Sets the commands that change objects, combining rows, columns, subtotals and the rights
// answered by the vPuede hooks. Pasting is not decided here: the copy and paste commands set it
// themselves.
void TMasterBrowser::iSetEditOptionsActivity(bool rows, bool cols) {
    bool c = cols;
    bool r = rows;
    if (iGetActiveTable()) {
        const bool sums = iSumasActivas();
        c = cols && !sums;
        r = rows && !sums;
    }
    // iSetOptionsActivity sets this too, with a looser rule. Callers run this method second, so
    // the version that also asks for columns is the one that stays.
    Act_Refresh->Enabled = vPuedeRefrescar() && c;
    // Needs columns but no rows, so that the first object can be added to an empty list.
    Act_New->Enabled = c && vPuedeInsertar();
    Act_Editar->Enabled = r && vPuedeEditar();
    // Replicating makes new objects from a row: only a list that knows how offers it.
    Act_Replicar->Enabled = r && vPuedeInsertar() && vPuedeDuplicar();
    Act_Wizard->Enabled = Act_New->Enabled;
    const bool erase = r && vPuedeBorrar();
    Act_Borrar->Enabled = erase;
    Act_PurgarObjetos->Enabled = erase;
    Act_ViewBorrados->Enabled = erase;
    Act_CopiarObjeto->Enabled = r;
    Act_ShowVersiones->Enabled = false;
    Act_PurgarObjetos->Visible = false;
    Act_ViewBorrados->Visible = false;
    iSyncActions();
}

// Rows and progress -------------------------------------------------------------------------------

int TMasterBrowser::iGetSelectedLine() {
    TGridTable* table = iGetActiveTable();
    // Returns -1 when there is no table or no visible row; callers treat a negative row as nothing
    // to do.
    if (!table || table->GetNumFilasVisibles() == 0) return -1;
    return table->GetFilaSeleccionada();
}

// An empty result covers both no table and no selection.
std::vector<unsigned> TMasterBrowser::iGetSelectedLines() {
    std::vector<unsigned> rows;
    if (TGridTable* table = iGetActiveTable()) table->GetFilasSeleccionadas(rows, false);
    return rows;
}

// The scale maps 0 to count onto a range just below 100: a count of 99 gives 1 per step, a count
// of 1 gives 50. Adding 1.0 avoids a division by zero and turns the sum into floating point, so a
// very large count cannot wrap round. Without a status bar just the cursor changes.
void TMasterBrowser::bActivaProgressBar(unsigned count, bool) {
    m_ProgressScale = 100.0 / (count + 1.0);
    if (m_ProgressBar && m_StatusBar) {
        const auto& panels = m_StatusBar->Panels;
        const int left = (panels.empty() ? 0 : panels[0].Width) + 3;
        const int width = (panels.size() > 1 ? panels[1].Width : 100) - 3;
        m_ProgressBar->setGeometry(left, 3, width, m_StatusBar->height() - 4);
        m_ProgressBar->SetPosition(0);
        m_ProgressBar->show();
    }
    Screen->SetCursor(crAppStart);
}

void TMasterBrowser::bNotificaProgreso(const unsigned& done) {
    if (m_ProgressBar) m_ProgressBar->SetPosition(static_cast<int>(done * m_ProgressScale));
    // Lets the bar repaint during a long loop. It also lets other events run, so the caller's data
    // must be in a consistent state at each report.
    ProcessMessages();
}

// The counterpart of bActivaProgressBar; without it the busy cursor would stay after the work is
// done.
void TMasterBrowser::bDesactivaProgressBar() {
    if (m_ProgressBar) {
        m_ProgressBar->hide();
        m_ProgressBar->SetPosition(0);
    }
    Screen->SetCursor(crDefault);
}

// Commands ----------------------------------------------------------------------------------------

void TMasterBrowser::Act_NewExecute(QObject* sender) {
    // The right to insert is not asked here; it is reflected in the enabled state of Act_New, set
    // by iSetEditOptionsActivity.
    vAddLine(sender);
}

void TMasterBrowser::Act_EditarExecute(QObject* sender) {
    TGridTable* table = iGetActiveTable();
    if (!table) return;
    // A double click only consults: it needs rows, not the right to edit.
    const bool consult = sender == bMainGrid && table->GetNumFilasVisibles() > 0 && !iSumasActivas() &&
                         vPuedeConsultar();
    // Tested here because a double click calls this method directly, without passing through the
    // action and its enabled state. Any other sender needs Act_Editar to be enabled.
    if (!Act_Editar->Enabled && !consult) return;
    const int row = iGetSelectedLine();
    if (row >= 0) vEditObject(sender, row);
}

void TMasterBrowser::Act_ReplicarExecute(QObject* sender) {
    // A negative row means nothing is selected, and the command then ends without a message.
    const int row = iGetSelectedLine();
    if (row >= 0) vCloneLine(sender, row);
}

void TMasterBrowser::Act_ShowVersionesExecute(QObject* sender) {
    const int row = iGetSelectedLine();
    if (row >= 0) vShowHistoric(sender, row);
}

void TMasterBrowser::Act_BorrarExecute(QObject* sender) {
    // The selection is taken before the question is asked, so the rows deleted are the ones that
    // were selected when the command was given.
    std::vector<unsigned> rows = iGetSelectedLines();
    if (rows.empty()) return;
    if (AceptaMsg(Translate("Los objetos seleccionados serán eliminados del sistema. ¿ Desea continuar ?")))
        vDeleteLines(sender, rows);
}

void TMasterBrowser::Act_CopiarObjetoExecute(QObject* sender) {
    // Pasting is offered only after a successful copy, and only where editing is enabled at that
    // moment.
    Act_PegarObjeto->Enabled = iObjToClipBoard(sender) && Act_Editar->Enabled;
    iSyncActions();
}

void TMasterBrowser::Act_PegarObjetoExecute(QObject* sender) {
    const bool ok = iGetFromClipboard(sender);
    // A successful paste uses up the copy: pasting goes off and the clipboard is emptied. After a
    // failure it stays on, so the user can try again.
    Act_PegarObjeto->Enabled = !ok;
    if (ok) QGuiApplication::clipboard()->setText(QString());
    iSyncActions();
    if (MessagesMgr) MessagesMgr->ShowMessages(true);
}

void TMasterBrowser::Act_RefreshExecute(QObject*) {
    TCursorsMgr cursor(crHourGlass);
    // Switched off during the reload so that the command reports itself as unavailable; the line
    // after the catch blocks restores it whether the reload worked or threw.
    Act_Refresh->Enabled = false;
    try {
        iShowMessage(Translate("Cargando datos de la tabla..."));
        // What other programs stored since the objects were read is read again first, so that
        // the table shows the database and not the cache.
        TBasicObjectMgrC::ReloadAllChanged();
        TGridTable* table = iGetActiveTable();
        iLoadDataTable(table);
        if (table) {
            table->GridRefresh(true);
            table->AjustaColumnasLibres();
        }
        // Reached only when the whole reload went through; after an exception the pending mark
        // keeps its value.
        SetPendingRefresh(false);
    } catch (const std::exception& e) {
        ErrorMsg(Translate("Ocurrió una excepción durante la refresco de los datos la tabla") + "\r\n" + e.what());
    } catch (...) {
        ErrorMsg(Translate("Ocurrió una excepción durante la refresco de los datos la tabla") + "\r\n");
    }
    Act_Refresh->Enabled = vPuedeRefrescar();
    iSyncActions();
}

void TMasterBrowser::Act_SeleccionarExecute(QObject*) {
    Act_Copiar->Enabled = false;
    TGridTable* table = iGetActiveTable();
    if (table && table->GetNumFilasVisibles() > 0) table->SeleccionarTodo();
    Act_Copiar->Enabled = true;
    iSyncActions();
}

void TMasterBrowser::Act_CopiarExecute(QObject*) {
    TGridTable* table = iGetActiveTable();
    if (table && table->GetNumFilasVisibles() > 0) table->CopiarAlClipboard();
}

void TMasterBrowser::Act_BuscarExecute(QObject*) {
    TGridTable* table = iGetActiveTable();
    if (table && table->GetNumFilasVisibles() > 0) table->BuscarDatos(-1, true);
}

void TMasterBrowser::Act_AutoajusteExecute(QObject*) {
    TGridTable* table = iGetActiveTable();
    if (table && table->GetNumColsVisibles() > 0) table->AutoAjustaColumnas(true);
}

// With fewer than two columns selected, the current one is adjusted. Otherwise the first and last
// entries are passed as limits: a selection of 2 and 4 calls for 2 to 4.
void TMasterBrowser::Act_AutoajusteColExecute(QObject*) {
    TGridTable* table = iGetActiveTable();
    if (!table || table->GetNumColsVisibles() <= 0) return;
    std::vector<unsigned> cols;
    table->GetColumnasSeleccionadas(cols);
    if (cols.size() < 2)
        table->AutoAjustaColumnas(bMainGrid->Col(), bMainGrid->Col());
    else
        table->AutoAjustaColumnas(static_cast<int>(cols.front()), static_cast<int>(cols.back()));
}

// Adds a condition built from the focused cell: the column's name, the cell's value and the
// relation, whose number must match a TRelacion value. newFilter chooses between a fresh filter
// and adding to the current one. The filter takes effect with AplicarFiltro.
void TMasterBrowser::iFilterByCurrentValue(int relation, bool newFilter) {
    TGridTable* table = iGetActiveTable();
    if (!table || table->GetNumFilasVisibles() == 0) return;
    const int col = bMainGrid->Col();
    // The grid's first row is the heading, so grid row 1 is table row 0; with the heading focused
    // the result is -1 and the method stops below.
    const int row = bMainGrid->Row() - 1;
    if (col < 0 || row < 0 || col >= static_cast<int>(table->GetNumCols())) return;
    table->AddToFiltro(table->GetNombreCol(static_cast<unsigned>(col)),
                       table->GetDato(static_cast<unsigned>(row), static_cast<unsigned>(col)),
                       static_cast<TRelacion>(relation), newFilter);
    table->AplicarFiltro();
}

void TMasterBrowser::Act_MostrarValoresExecute(QObject*) {
    iFilterByCurrentValue(0, true); // "igual a", a new filter
}

void TMasterBrowser::Act_NoMostrarValoresExecute(QObject*) {
    iFilterByCurrentValue(2, false); // "diferente", in the current filter
}

void TMasterBrowser::Act_SumasExecute(QObject*) {
    TGridTable* table = iGetActiveTable();
    if (!table) return;
    TCursorsMgr cursor(crHourGlass);
    Act_Sumas->Checked = !Act_Sumas->Checked;
    if (Act_Sumas->Checked && table->GetNumFilasVisibles() > 0) {
        table->ActivaSumasIntermedias();
        // Asks the table whether the sums really came on, because activating them can have no
        // effect. The tick is then taken back and the menus updated before the message appears.
        if (!table->GetSumasActivadas()) {
            Act_Sumas->Checked = false;
            iSyncActions();
            AtencionMsg(Translate("Las sumas no fueron activadas.") + "\r\n" +
                        Translate("Posiblemente no haya columnas numéricas en la tabla."));
        }
    } else {
        table->DesactivaSumasIntermedias();
    }
    iSyncActions();
}

void TMasterBrowser::Act_SumaSelectedExecute(QObject*) {
    TGridTable* table = iGetActiveTable();
    if (!table || table->GetNumFilasVisibles() == 0) return;
    Mensaje(Translate("Total") + " : " + table->TextoSumaSeleccion(), Translate("Suma"));
}

void TMasterBrowser::Act_SumaSelectedFilesExecute(QObject*) {
    TGridTable* table = iGetActiveTable();
    if (!table || table->GetNumFilasVisibles() == 0) return;
    std::string text = Translate("Suma") + ":\n";
    for (const auto& [value, count] : table->GetCountValoresSeleccion()) {
        char number[64];
        // "%g" drops needless decimals, so a count of 3 prints as "3" and not as "3.000000".
        std::snprintf(number, sizeof number, "%g", count);
        text += value + ":\t" + number + "\n";
    }
    Mensaje(text, Translate("Suma"));
}

// Flips the tick of the action given; iApplyLines then rebuilds both line options from the two
// ticks, so the tick is the one place where the state is kept.
void TMasterBrowser::Act_VerLineasExecute(TAction* action, unsigned) {
    if (!iGetActiveTable()) return;
    action->Checked = !action->Checked;
    iApplyLines();
    bMainGrid->viewport()->update();
    iSyncActions();
}

void TMasterBrowser::Act_CloseExecute(QObject*) {
    Close();
}

void TMasterBrowser::FormClose(QObject* sender, TCloseAction& action) {
    // Set before the earlier handler is called, so that handler has the last word and can still
    // change what closing does.
    action = caFree;
    if (m_OldClose) m_OldClose(sender, action);
}

// The close handler is dropped first, since it captures this window. The table goes while
// bMainGrid still exists, and the form settings are saved before the base class ends the form.
void TMasterBrowser::DestroyForm() {
    OnClose = nullptr;
    if (m_MainTable) {
        if (Act_MemorizarInterfaz->Checked) m_MainTable->WriteConfiguration();
        // The configuration has just been written, or must not be written at all when memorising
        // is off, so the table is told not to save again while it is destroyed.
        m_MainTable->SetGuardarAlDestruir(false);
        m_MainTable.reset();
    }
    iSaveFormConfig(this);
    // The pointer turns null by itself if the status bar has already deleted its child, so the
    // progress bar is not deleted twice.
    if (m_ProgressBar) delete m_ProgressBar.data();
    TDockable::DestroyForm();
}
