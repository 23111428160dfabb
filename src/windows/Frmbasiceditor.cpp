#include "Frmbasiceditor.h"

#include <exception>
#include <set>

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Controls.h"
#include "Messagesmgr.h"
#include "Rutinasmsg.h"
#include "Tcursorsmgr.h"
#include "Translate.h"
#include "Windowservices.h"

namespace {

const char* const kEditPanelKey = "eEditPanel";
const char* const kTopPanelKey = "TopPanel";
// The help context of the object editors.
constexpr int kHelpContext = 100;

// The editors alive, for IsLiving.
std::set<const void*>& LivingEditors() {
    static std::set<const void*> editors;
    return editors;
}

// The status bars of the living editors, oldest first, and the bar that was shared before the
// first of them (the main window's).
std::vector<QPointer<TStatusBar>>& EditorBars() {
    static std::vector<QPointer<TStatusBar>> bars;
    return bars;
}
QPointer<TStatusBar>& BarBeforeEditors() {
    static QPointer<TStatusBar> bar;
    return bar;
}

bool IsEditorBar(const TStatusBar* bar) {
    for (const QPointer<TStatusBar>& b : EditorBars())
        if (b && b.data() == bar) return true;
    return false;
}

TPanel* NewPanel(QWidget* parent, const char* name) {
    auto* panel = new TPanel(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::NoFrame);
    return panel;
}

} // namespace

TBasicEditor::TBasicEditor(QWidget* owner) : TDockable(owner) {
    SetName("BasicEditor");
    SetCaption("Formulario base para los editores");
    SetBorderStyle(bsSizeToolWin);
    SetConstraints(300, 300);
    SetDragKind(dkDock);

    eImageList = new TImageList(this);
    eImageList->setObjectName("eImageList");

    Act_Editar = iAction("Act_Editar", "&Editar", (Qt::CTRL | Qt::Key_E).toCombined(),
                         "Editar|Activa la edición del objeto actual", [this](QObject* s) { But_EditarClick(s); });
    Act_Grabar = iAction("Act_Grabar", "&Grabar", (Qt::CTRL | Qt::Key_G).toCombined(),
                         "Grabar|Graba los cambios realizados hasta el momento y cierra el editor",
                         [this](QObject* s) { But_GrabarClick(s); });
    Act_Refresh = iAction("Act_Refresh", "Refrescar", Qt::Key_F5, "", [this](QObject* s) { Act_RefreshExecute(s); });
    Act_Cancelar = iAction("Act_Cancelar", "&Cerrar", (Qt::CTRL | Qt::Key_F4).toCombined(),
                           "Cerrar|Cancela todos los cambios realizados y cierra el editor",
                           [this](QObject* s) { But_CancelClick(s); });
    Act_Cancelar->Enabled = false;
    // Cancelling drops what is typed and not taken yet.
    Act_Cancelar->TakesTyped = false;
    Act_ShowIncidences = iAction("Act_ShowIncidences", "Lista de incidencias", 0,
                                 "Indica si se ha de mostrar la lista de incidencias", nullptr);
    Act_Control = iAction("Act_Control", "Controlar", 0, "Permite verificar la validez del objeto editado",
                          [this](QObject* s) { Act_ControlExecute(s); });

    // The menu: "&Opciones" (group 1) and the hidden "&Ver".
    MenuEdicion = new TMainMenu(this);
    MenuEdicion->setObjectName("MenuEdicion");
    auto item = [](TMenuItem* parent, const char* name, const std::string& caption, TAction* action) {
        auto* it = new TMenuItem(parent);
        it->setObjectName(name);
        it->Caption = action ? action->Caption : caption;
        it->Hint = action ? action->Hint : "";
        it->Action = action;
        parent->Add(it);
        return it;
    };
    miOpciones = item(MenuEdicion->Items(), "miOpciones", "&Opciones", nullptr);
    miOpciones->GroupIndex = 1;
    miVersionesAnt = item(miOpciones, "miVersionesAnt", "Versiones anteriores", nullptr);
    miVersionesAnt->OnClick = [this](QObject* s) { Guard([&] { miVersionesAntClick(s); }); };
    miVersionesPost = item(miOpciones, "miVersionesPost", "Versiones posteriores", nullptr);
    miVersionesPost->OnClick = [this](QObject* s) { Guard([&] { miVersionesPostClick(s); }); };
    miVersionesDivider = item(miOpciones, "N1", "-", nullptr);
    item(miOpciones, "miControl", "", Act_Control);
    item(miOpciones, "miRefresh", "", Act_Refresh);
    item(miOpciones, "N2", "-", nullptr);
    item(miOpciones, "miEditar", "", Act_Editar);
    item(miOpciones, "miGrabar", "", Act_Grabar);
    item(miOpciones, "N3", "-", nullptr);
    item(miOpciones, "miCancelar", "", Act_Cancelar);
    miVer = item(MenuEdicion->Items(), "miVer", "&Ver", nullptr);
    miVer->Visible = false;
    // Merged into the main window's menu, the editor's menus replace only the docked windows'
    // group, never the main window's own menus.
    miVer->GroupIndex = 1;
    item(miVer, "miShowIncidences", "", Act_ShowIncidences);
    // The version commands stay out of sight: no manager keeps versions.
    miVersionesAnt->Visible = false;
    miVersionesPost->Visible = false;
    miVersionesDivider->Visible = false;
    m_Menu = MenuEdicion;

    eLabelTitulo = new QLabel(" Editor base", this);
    eLabelTitulo->setObjectName("eLabelTitulo");
    eLabelTitulo->setAutoFillBackground(true);
    QPalette grey = eLabelTitulo->palette();
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    eLabelTitulo->setPalette(grey);
    eLabelTitulo->setMinimumHeight(18);

    eMainPanel = NewPanel(this, "eMainPanel");
    Splitter = new QSplitter(Qt::Horizontal, eMainPanel);
    Splitter->setObjectName("Splitter");
    Splitter->setChildrenCollapsible(false);
    eEditPanel = NewPanel(Splitter, "eEditPanel");
    RightPanel = NewPanel(Splitter, "RightPanel");
    RightPanel->setAutoFillBackground(true);
    QPalette cream = RightPanel->palette();
    cream.setColor(QPalette::Window, ToQColor(0xF0FBFF));
    RightPanel->setPalette(cream);
    TopPanel = NewPanel(RightPanel, "TopPanel");
    auto* rightLayout = new QVBoxLayout(RightPanel);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    // The side view (a calendar with its table of points, a week's schedules) takes the panel's
    // whole height: no room is left blank below it.
    rightLayout->addWidget(TopPanel, 1);
    TopPanel->setMinimumHeight(m_TopPanelHeight);
    Splitter->addWidget(eEditPanel);
    Splitter->addWidget(RightPanel);
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    RightPanel->setVisible(false);
    connect(Splitter, &QSplitter::splitterMoved, this, [this] {
        if (RightPanel->isVisibleTo(this)) m_EditPanelWidth = eEditPanel->width();
    });
    auto* mainLayout = new QVBoxLayout(eMainPanel);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(Splitter);

    bottomPanel = NewPanel(this, "bottomPanel");
    bottomPanel->DockSite = true;
    bottomPanel->setMinimumHeight(60);
    Splitter2 = new QSplitter(Qt::Vertical, this);
    Splitter2->setObjectName("Splitter2");
    Splitter2->setChildrenCollapsible(false);
    Splitter2->addWidget(eMainPanel);
    Splitter2->addWidget(bottomPanel);
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);
    bottomPanel->setVisible(false);

    PanelButtons = NewPanel(this, "PanelButtons");
    eStatusBar = new TStatusBar(PanelButtons);
    eStatusBar->setObjectName("eStatusBar");
    eStatusBar->SetPanels({150});
    eToolBar = new QToolBar(PanelButtons);
    eToolBar->setObjectName("eToolBar");
    eToolBar->setFocusPolicy(Qt::NoFocus);
    But_Editar = iButton("But_Editar", Act_Editar, QStyle::SP_FileDialogDetailedView, nullptr);
    But_Grabar = iButton("But_Grabar", Act_Grabar, QStyle::SP_DialogSaveButton, nullptr);
    butControlar = iButton("butControlar", Act_Control, QStyle::SP_DialogApplyButton, nullptr);
    tbHelp = iButton("tbHelp", nullptr, QStyle::SP_DialogHelpButton, "Muestra la ayuda On-Line referente al objeto editado");
    connect(tbHelp, &QToolButton::clicked, this, [this] { Guard([this] { tbHelpClick(this); }); });
    But_Cancel = iButton("But_Cancel", Act_Cancelar, QStyle::SP_DialogCancelButton, nullptr);
    But_Cerrar = iButton("But_Cerrar", nullptr, QStyle::SP_DialogCloseButton, "Cerrar|Cancela la edición y cierra la ventana");
    connect(But_Cerrar, &QToolButton::clicked, this, [this] { Guard([this] { But_CerrarClick(this); }); });
    But_Cerrar->setEnabled(false);
    SetButtonVisible(But_Cerrar, false);
    auto* buttonsLayout = new QHBoxLayout(PanelButtons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    buttonsLayout->setSpacing(2);
    buttonsLayout->addWidget(eStatusBar, 1, Qt::AlignBottom);
    buttonsLayout->addWidget(eToolBar, 0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(eLabelTitulo);
    layout->addWidget(Splitter2, 1);
    layout->addWidget(PanelButtons);

    m_TitleControl = eLabelTitulo;
    m_ClientPanel = eEditPanel;
    m_ImageList = eImageList;

    // The editor's own bar becomes the shared one while it lives.
    if (!IsEditorBar(m_StatusBar)) BarBeforeEditors() = m_StatusBar;
    EditorBars().emplace_back(eStatusBar);
    m_StatusBar = eStatusBar;

    resize(420, 330);
    const int buttonsHeight = PanelButtons->sizeHint().height();
    resize(width(), height() + buttonsHeight * 3 / 2);
    LivingEditors().insert(this);
}

TBasicEditor::~TBasicEditor() {
    LivingEditors().erase(this);
    iReleaseStatusBar();
}

bool TBasicEditor::IsLiving(const void* editor) {
    if (!editor || !LivingEditors().count(editor)) return false;
    return !static_cast<const TBasicEditor*>(editor)->m_bFreedByClose;
}

void TBasicEditor::iReleaseStatusBar() {
    std::vector<QPointer<TStatusBar>>& bars = EditorBars();
    std::erase_if(bars, [this](const QPointer<TStatusBar>& b) { return !b || b.data() == eStatusBar; });
    // Only the editor's own bar is taken away; the newest living editor's takes its place.
    TStatusBar* shared = m_StatusBar;
    if (shared && shared != eStatusBar) return;
    m_StatusBar = bars.empty() ? BarBeforeEditors().data() : bars.back().data();
}

TAction* TBasicEditor::iAction(const char* name, const char* caption, int shortCut, const char* hint,
                               std::function<void(QObject*)> run) {
    auto* action = new TAction(this);
    action->setObjectName(name);
    action->Caption = caption;
    action->ShortCut = shortCut;
    action->Hint = hint;
    if (run) {
        action->OnExecute = std::move(run);
        if (shortCut) {
            auto* shortcut = new QShortcut(QKeySequence(shortCut), this);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, this, [action] {
                if (action->Enabled) action->Execute();
            });
        }
    }
    return action;
}

QToolButton* TBasicEditor::iButton(const char* name, TAction* action, int icon, const char* hint) {
    auto* button = new QToolButton(eToolBar);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(28, 26);
    button->setIcon(CommandIcon(this, icon));
    const std::string text = action ? action->Caption : GetShortHint(hint ? hint : "");
    button->setText(ToQ(text));
    SetControlHint(button, action ? action->Hint : std::string(hint ? hint : ""));
    if (action) {
        connect(button, &QToolButton::clicked, this, [action] {
            if (action->Enabled) action->Execute();
        });
        m_Buttons.emplace_back(button, action);
    }
    m_ButtonItems[button] = eToolBar->addWidget(button);
    return button;
}

void TBasicEditor::InitForm() {
    TDockable::InitForm();
    iShowData();
}

void TBasicEditor::DestroyForm() {
    LivingEditors().erase(this);
    iReleaseStatusBar();
    TDockable::DestroyForm();
}

void TBasicEditor::iSyncButtons() {
    for (auto& [button, action] : m_Buttons) {
        button->setEnabled(action->Enabled);
        SetButtonVisible(button, action->Visible);
    }
    iMenuChanged();
}

void TBasicEditor::SetButtonVisible(QToolButton* button, bool visible) {
    auto it = m_ButtonItems.find(button);
    if (it != m_ButtonItems.end()) it->second->setVisible(visible);
}

bool TBasicEditor::ButtonVisible(QToolButton* button) const {
    auto it = m_ButtonItems.find(button);
    return it != m_ButtonItems.end() && it->second->isVisible();
}

void TBasicEditor::iUpDateCaption() {
    const std::string text = m_bEditing ? " * " : " ";
    SetCaption(text);
    eLabelTitulo->setText(ToQ(text));
}

void TBasicEditor::iSetCancelState() {
    // A floating editor can always be closed; a docked one only cancels an edit.
    Act_Cancelar->Enabled = !(IsDockedEditor() && !m_bEditing);
    But_Cerrar->setEnabled(IsDockedEditor());
}

void TBasicEditor::iFollowGrabar() {
    Act_Control->Enabled = Act_Grabar->Enabled;
    Act_Refresh->Enabled = Act_Grabar->Enabled;
}

void TBasicEditor::iSetButtonsActivity(bool active) {
    const bool canModify = iCanModify();
    Act_Editar->Enabled = m_EditType > 1 && !m_bEditing && active && canModify;
    Act_Grabar->Enabled = m_bEditing && m_bModified && active && canModify;
    iFollowGrabar();
    iSetCancelState();
    iSyncButtons();
}

void TBasicEditor::iShowData() {
    iSetButtonsActivity(!m_bEditing);
}

void TBasicEditor::iCancelEdit() {
    m_bModified = false;
    m_bEditing = false;
    iSetButtonsActivity(true);
}

void TBasicEditor::evChanged(QObject*) {
    // Changes count only in edit mode.
    m_bModified = m_bEditing;
    Act_Grabar->Enabled = m_bModified && iCanModify();
    iFollowGrabar();
    iSetCancelState();
    iSyncButtons();
}

int TBasicEditor::iQuiereGrabarCambios() {
    return AceptaCancelaMsg(Transport::Translate("Se han detectado cambios. ¿Quiere grabar los cambios?"),
                            MB_YESNOCANCEL);
}

bool TBasicEditor::iGrabar() {
    iFlushPending();
    if (!iControlData(false)) return false;
    TCursorsMgr hourglass(crHourGlass);
    bool saved = false;
    try {
        saved = iActualizeData();
    } catch (const std::exception& e) {
        if (MessagesMgr) MessagesMgr->PushException(std::string("EXP - ") + e.what());
        saved = false;
    } catch (...) {
        if (MessagesMgr) MessagesMgr->PushException("EXP - ");
        saved = false;
    }
    if (saved) {
        m_bModified = false;
        // What the check let pass and told (a row outside the employment...), over the editor.
        ShowFindings(Transport::Translate("Grabar"));
    }
    return saved;
}

bool TBasicEditor::iTakeTyped() {
    if (!TakeTyped(this)) return false;
    iFlushPending();
    return true;
}

bool TBasicEditor::iSave() {
    if (!iTakeTyped()) return false;
    if (iGrabar()) return true;
    iShowSaveFailure();
    return false;
}

void TBasicEditor::iShowSaveFailure() {
    ShowRefusal(Transport::Translate("No se pudieron grabar los cambios"));
}

void TBasicEditor::Edit(TEditType type) {
    m_EditType = type;
    if (type < 3) {
        iSetButtonsActivity(true);
        return;
    }
    if (!iPrepareData()) {
        // Why the edit cannot start (another editor holds the object), in a box over the window.
        ShowRefusal(Transport::Translate("No se puede editar el objeto"));
        return;
    }
    m_bEditing = true;
    iRefreshControls();
    iSetControlsActivity(true);
    iSetButtonsActivity(true);
    // A new object can be saved at once; an existing one only after a change.
    Act_Grabar->Enabled = type == 3;
    iFollowGrabar();
    iSyncButtons();
}

void TBasicEditor::eSetHintMessage(const std::string& text) {
    eStatusBar->SetPanelText(0, " " + text);
}

void TBasicEditor::eSetWarningMessage(const std::string& text) {
    Application->Beep();
    eSetHintMessage(text);
}

void TBasicEditor::But_EditarClick(QObject*) {
    Edit(4);
}

void TBasicEditor::But_GrabarClick(QObject*) {
    if (!iSave()) return;
    iUnprepareData();
    iCancelEdit();
    Close();
}

void TBasicEditor::But_CancelClick(QObject*) {
    if (IsDockedEditor()) {
        // The docked editor stays and shows the object again.
        iCancelEdit();
        iUnprepareData();
        iRefreshControls();
    }
    // A floating editor closes by its close rules: changes are dropped only when the user says so.
    Close();
}

void TBasicEditor::But_CerrarClick(QObject*) {
    if (!CloseQuery()) return;
    iCancelEdit();
    // The editor counts as floating from now on, so closing frees it without a question.
    if (m_DockSite) iUnmergeMenu();
    m_DockSite = nullptr;
    Close();
}

void TBasicEditor::Act_RefreshExecute(QObject* sender) {
    if (!m_bModified) return;
    if (!AceptaMsg(Transport::Translate("¿ Quiere cancelar los cambios ?"))) return;
    m_bModified = false;
    iRefreshObject();
    evChanged(sender);
}

void TBasicEditor::Act_ControlExecute(QObject*) {
    if (!iTakeTyped()) return;
    // What the check found, in a box over the editor either way.
    if (iControlData(true))
        ShowResult(Transport::Translate("Los datos son correctos"), Transport::Translate("Controlar"));
    else
        ShowRefusal(Transport::Translate("Los datos no son correctos"));
}

void TBasicEditor::tbHelpClick(QObject*) {
    WindowServices.HelpContext(kHelpContext);
}

void TBasicEditor::miVersionesAntClick(QObject*) {
    iGetHistoric(-1);
}

void TBasicEditor::miVersionesPostClick(QObject*) {
    iGetHistoric(1);
}

bool TBasicEditor::CloseQuery() {
    // A control that writes only when it is left (a memo) may hold a change not counted yet:
    // written now, the question asks about it. What is typed in a cell counts as a change as it is
    // typed, and waits in its cell for the answer: "Sí" takes it as "Grabar" does (refused, the
    // editor stays open on it), "No" drops it, "Cancelar" leaves it where it is.
    if (m_bEditing && !m_bModified) iFlushPending();
    if (!m_bModified) return true;
    switch (iQuiereGrabarCambios()) {
    case IDYES:
        if (iSave()) return true;
        SetModalResult(mrNone);
        return false;
    case IDNO:
        return true;
    default:
        return false;
    }
}

void TBasicEditor::FormClose(QObject* sender, TCloseAction& action) {
    if (IsDockedEditor()) {
        action = caNone;
        return;
    }
    if (CloseQuery()) {
        iUnprepareData();
        action = caFree;
    } else {
        action = caNone;
    }
    if (OnAfterClose) OnAfterClose(sender, action);
}

void TBasicEditor::Close() {
    TCloseAction action = caHide;
    FormClose(this, action);
    switch (action) {
    case caNone:
        return;
    case caFree:
        m_bFreedByClose = true;
        if (InModal()) {
            SetModalResult(mrOk);
            return;
        }
        Release();
        return;
    default:
        if (InModal())
            SetModalResult(mrCancel);
        else
            Hide();
        return;
    }
}

TModalResult TBasicEditor::ShowModal() {
    const TModalResult result = TDockable::ShowModal();
    // An editor that closed itself for good goes before its run returns: its creator lets go of
    // the object it showed right after, and nothing of the editor may outlive that.
    if (m_bFreedByClose) Free();
    return result;
}

void TBasicEditor::closeEvent(QCloseEvent* event) {
    event->ignore();
    Guard([this] { Close(); });
}

void TBasicEditor::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // While editing, Escape leaves the cell being edited, never the editor; a modal editor
        // that only shows its object closes by its close rules.
        if (m_bEditing) {
            Guard([this] { iLeaveCell(); });
            return;
        }
        if (InModal()) {
            Guard([this] { Close(); });
            return;
        }
    }
    TDockable::keyPressEvent(event);
}

void TBasicEditor::MyManualDock(QWidget* site, bool visible) {
    TDockable::MyManualDock(site, visible);
    iSetButtonsActivity(!m_bEditing);
}

void TBasicEditor::ShowRightPanel(bool visible) {
    RightPanel->setVisible(visible);
    if (visible) {
        const int total = std::max(Splitter->width(), m_EditPanelWidth + 100);
        Splitter->setSizes({m_EditPanelWidth, total - m_EditPanelWidth});
    }
}

void TBasicEditor::SetEditPanelWidth(int width) {
    m_EditPanelWidth = width;
    if (RightPanel->isVisibleTo(this)) ShowRightPanel(true);
}

void TBasicEditor::SetTopPanelHeight(int height) {
    m_TopPanelHeight = height;
    TopPanel->setMinimumHeight(height);
}

void TBasicEditor::iLoadFormConfig(QObject* sender) {
    if (!IsDockedEditor()) TDockable::iLoadFormConfig(sender);
    std::unique_ptr<TIniFile> ini = iGetINiFile();
    const std::string section = iGetConfigSection();
    SetEditPanelWidth(ini->ReadInteger(section, kEditPanelKey, 200));
    SetTopPanelHeight(ini->ReadInteger(section, kTopPanelKey, 180));
}

void TBasicEditor::iSaveFormConfig(QObject* sender) {
    if (!IsDockedEditor()) TDockable::iSaveFormConfig(sender);
    std::unique_ptr<TIniFile> ini = iGetINiFile();
    const std::string section = iGetConfigSection();
    TIniFile::TBatch batch(*ini);
    ini->WriteInteger(section, kEditPanelKey, m_EditPanelWidth);
    ini->WriteInteger(section, kTopPanelKey, m_TopPanelHeight);
    batch.End();
}
