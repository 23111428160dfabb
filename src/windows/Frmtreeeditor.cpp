/*
 * Shows a TClasifyEditor as a window with a tool bar, a tree and a memo, and turns the user's
 * actions there into calls on that editor. Buttons, menu entries, tree keys, selections, label
 * edits, drops and memo changes go through iRun, which makes the editor's call under Guard and
 * then has Refresh copy the editor's state back into the controls. While Refresh writes,
 * m_Updating is set, so that the signals raised by its own writes are not taken for the user's.
 * Tree items carry the address of their node, which ItemOf checks against the editor's tree before
 * anyone uses it.
 */
#include "Frmtreeeditor.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Rutinasmsg.h"
#include "Tcursorsmgr.h"

// Tree control ---------------------------------------------------------------------------------

TNodeTreeWidget::TNodeTreeWidget(QWidget* parent, TTreeEditorForm* form) : QTreeWidget(parent), m_Form(form) {
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

// Qt also calls this on plain mouse presses and moves of the current item, with the two triggers
// passed straight on; the editor is asked only where a label edit could really begin.
bool TNodeTreeWidget::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (trigger == QAbstractItemView::NoEditTriggers || trigger == QAbstractItemView::CurrentChanged)
        return QTreeWidget::edit(index, trigger, event);
    TNodeItem* item = m_Form->ItemOf(itemFromIndex(index));
    if (!m_Form->Editor().CanEditLabel(item)) return false;
    const bool started = QTreeWidget::edit(index, trigger, event);
    // Set only when Qt did open an edit, since closeEditor is what clears it: a flag set for a
    // refused edit would stay on.
    if (started) m_Form->Editor().SetLabelEditing(true);
    return started;
}

// Qt comes here for an accepted edit and for a cancelled one, so the flag is cleared in both
// cases. An accepted text reaches the item before the editor closes, so Rename runs with the flag
// still set.
void TNodeTreeWidget::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTreeWidget::closeEditor(editor, hint);
    m_Form->Editor().SetLabelEditing(false);
}

void TNodeTreeWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (m_Form->Editor().DragAutomatic())
        event->acceptProposedAction();
    else
        event->ignore();
}

// The base call comes first because it works out the drop indicator's position, which dropEvent
// reads, and scrolls near the edges. It also accepts or refuses the event by Qt's own rules, so
// the editor's answer has to be given after it.
void TNodeTreeWidget::dragMoveEvent(QDragMoveEvent* event) {
    QTreeWidget::dragMoveEvent(event);
    if (m_Form->Editor().DragAutomatic())
        event->acceptProposedAction();
    else
        event->ignore();
}

// The base drop is left out, so Qt moves no items itself. A source view removes its dragged rows
// when the drag ends as a move; ending it with IgnoreAction keeps them until Refresh redraws the
// tree.
void TNodeTreeWidget::dropEvent(QDropEvent* event) {
    // The move is the editor's: the tree is redrawn from it.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // Near the border between two items itemAt still finds one of them, though the indicator shows
    // a place between them; such a drop counts as having no target and does nothing.
    if (dropIndicatorPosition() != QAbstractItemView::OnItem) target = nullptr;
    if (!target) return;
    // The source tells a node dragged within this tree from something dragged in from elsewhere;
    // it is null when the drag comes from another program.
    m_Form->TreeDrop(target, event->source() == this);
}

// While a label is being edited the form's keys are left out, so Ctrl+Del cannot delete the node
// under the text. A key event starts out accepted, so TreeKey must ignore each key it does not
// use, or the tree loses its own keys such as the arrows.
void TNodeTreeWidget::keyPressEvent(QKeyEvent* event) {
    if (state() != QAbstractItemView::EditingState) {
        m_Form->TreeKey(event);
        if (event->isAccepted()) return;
    }
    QTreeWidget::keyPressEvent(event);
}

// Input box ------------------------------------------------------------------------------------

TInputBoxForm::TInputBoxForm(const std::string& title, const std::string& prompt) {
    SetName("InputBox");
    SetCaption(title);
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(ToQ(prompt), this));
    Edit = new QLineEdit(this);
    Edit->setObjectName("Edit");
    Edit->setMinimumWidth(220);
    layout->addWidget(Edit);
    QPushButton* aceptar = nullptr;
    QPushButton* cancelar = nullptr;
    layout->addLayout(iMakeDialogButtons(aceptar, cancelar));
    connect(aceptar, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
}

// `text` is both the starting value and the result: it is overwritten only on mrOk, so a cancelled
// box leaves the caller's text as it was. The box is freed on the error path too, before the
// exception goes on.
bool TInputBoxForm::Ask(const std::string& title, const std::string& prompt, std::string& text) {
    auto* box = TForm::Create<TInputBoxForm>(title, prompt);
    box->Edit->setText(ToQ(text));
    bool ok = false;
    try {
        ok = box->ShowModal() == mrOk;
        if (ok) text = FromQ(box->Edit->text());
    } catch (...) {
        box->Free();
        throw;
    }
    box->Free();
    return ok;
}

// The form ---------------------------------------------------------------------------------------

TTreeEditorForm::TTreeEditorForm(QWidget* owner, std::unique_ptr<TClasifyEditor> editor, const std::string& title)
    : TDockable(owner), m_Editor(std::move(editor)) {
    // The editor talks to the user only through these callbacks here, which put its questions,
    // refusals and text prompts into dialogs. They are set before any control exists that could
    // run a command.
    m_Editor->OnAsk = [](const std::string& text) { return AceptaMsg(text); };
    m_Editor->OnRefused = [](const std::string& fallback) { ShowRefusal(fallback); };
    m_Editor->OnInput = [](const std::string& t, const std::string& prompt, std::string& text) {
        return TInputBoxForm::Ask(t, prompt, text);
    };
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(4, 2, 2, 2);
    bLabelClasify = new QLabel(ToQ(title), this);
    bLabelClasify->setObjectName("bLabelClasify");
    QFont bold = bLabelClasify->font();
    bold.setBold(true);
    bLabelClasify->setFont(bold);
    butClose = new QToolButton(this);
    butClose->setObjectName("butClose");
    butClose->setText("X");
    butClose->setToolTip("Cierra la ventana");
    butClose->setAutoRaise(true);
    titleRow->addWidget(bLabelClasify, 1);
    titleRow->addWidget(butClose);
    outer->addLayout(titleRow);
    connect(butClose, &QToolButton::clicked, this, [this] { Close(); });

    MainSplitter = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(MainSplitter, 1);
    MainPanel = new QWidget(MainSplitter);
    MainPanel->setObjectName("MainPanel");
    auto* left = new QVBoxLayout(MainPanel);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    ButtonsPanel = new QWidget(MainPanel);
    ButtonsPanel->setObjectName("ButtonsPanel");
    auto* buttons = new QHBoxLayout(ButtonsPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    ToolBar = new QToolBar(ButtonsPanel);
    ToolBar->setObjectName("ToolBar");
    buttons->addWidget(ToolBar);
    left->addWidget(ButtonsPanel);
    auto* leftSplit = new QSplitter(Qt::Vertical, MainPanel);
    cTreeView = new TNodeTreeWidget(leftSplit, this);
    cTreeView->setObjectName("cTreeView");
    cMemo = new QPlainTextEdit(leftSplit);
    cMemo->setObjectName("cMemo");
    cMemo->setMaximumHeight(90);
    leftSplit->setStretchFactor(0, 1);
    left->addWidget(leftSplit, 1);
    m_RightPanel = new QWidget(MainSplitter);
    MainSplitter->setChildrenCollapsible(false);
    MainSplitter->setStretchFactor(1, 1);

    ButEditar = iButton("ButEditar", "Editar", "Permite bloquear el nodo de clasificación para su modificación",
                        [this] { m_Editor->Editar(); });
    ButCancelEdit = iButton("ButCancelEdit", "Cancelar", "Cancelar modo de edición", [this] { m_Editor->CancelEdit(); });
    ButAnadir = iButton("ButAnadir", "Añadir", "Añadir nodo", [this] { m_Editor->Add(); });
    ButBorrar = iButton("ButBorrar", "Borrar", "Borrar nodo seleccionado", [this] { m_Editor->Delete(); });
    tbSave = iButton("tbSave", "Grabar", "Grabar cambios", [this] { m_Editor->Save(); });

    cMainMenu = new TMainMenu(this);
    MenuEditar = new TMenuItem(cMainMenu);
    MenuEditar->setObjectName("MenuEditar");
    MenuEditar->Caption = "&Editar";
    // Merged into the main window's menu, it replaces only the docked windows' group.
    MenuEditar->GroupIndex = 1;
    cMainMenu->Items()->Add(MenuEditar);
    m_Menu = cMainMenu;

    // Clearing the tree and restoring the selection in Refresh raise this signal too; without the
    // check each redraw would select again and start another Refresh inside the first.
    connect(cTreeView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (m_Updating) return;
        iRun([this, current] { m_Editor->Select(ItemOf(current)); });
    });
    // Qt raises this for changes of flags and data as well as of text, hence the comparison with
    // the node's text: closing a label edit without changing it renames nothing.
    connect(cTreeView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (m_Updating) return;
        TNodeItem* node = ItemOf(item);
        const std::string text = FromQ(item->text(0));
        if (node && node->Text != text) iRun([this, node, text] { m_Editor->Rename(node, text); });
    });
    connect(cTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { TreeDoubleClick(); });
    // Runs on each change typed, so the editor's description follows the memo without a separate
    // step before saving.
    connect(cMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (m_Updating) return;
        iRun([this] { m_Editor->Describe(FromQ(cMemo->toPlainText())); });
    });
    OnClose = [this](QObject*, TCloseAction& action) {
        m_Editor->Close();
        action = caFree;
    };
}

// Closes the editor also when the form is destroyed without passing through OnClose, and does so
// while the controls still exist. Where both run, the editor's Close is called twice.
void TTreeEditorForm::DestroyForm() {
    m_Editor->Close();
    TDockable::DestroyForm();
}

QToolButton* TTreeEditorForm::iButton(const char* name, const char* caption, const char* hint,
                                      std::function<void()> run) {
    auto* button = new QToolButton(ToolBar);
    button->setObjectName(name);
    button->setText(QString::fromUtf8(caption));
    button->setToolTip(QString::fromUtf8(hint));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Refresh takes the actions of ButEditar and ButCancelEdit from this map without a check, so
    // both buttons must be made through this method.
    m_ToolActions[button] = ToolBar->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, run] { iRun(run); });
    return button;
}

// A null `run` leaves the item without a click handler, as the "-" separators need. A null
// `command` keeps it out of m_ItemCommands, so Refresh leaves its Enabled alone.
TMenuItem* TTreeEditorForm::iItem(TMenuItem* parent, const char* name, const char* caption,
                                  std::function<void()> run, int shortcut, TCommand command) {
    auto* item = new TMenuItem(parent);
    item->setObjectName(name);
    item->Caption = caption;
    item->ShortCut = shortcut;
    if (run) item->OnClick = [this, run](QObject*) { iRun(run); };
    parent->Add(item);
    if (command) m_ItemCommands.emplace_back(item, command);
    return item;
}

void TTreeEditorForm::iFillEditMenu(const char* refreshCaption) {
    // The lambdas below capture `e` by reference, but it refers to the editor the window owns and
    // not to a local object, so they stay valid after this method returns.
    TClasifyEditor& e = *m_Editor;
    using C = TClasifyCommands;
    const int ctrlE = (Qt::CTRL | Qt::Key_E).toCombined(), ctrlS = (Qt::CTRL | Qt::Key_S).toCombined();
    iItem(MenuEditar, "miEditar", "Editar nodo", [&e] { e.Editar(); }, ctrlE, &C::Editar);
    iItem(MenuEditar, "miCancelEdit", "Cancelar modo de edición", [&e] { e.CancelEdit(); }, 0, &C::CancelEdit);
    iItem(MenuEditar, "miAnadir", "Añadir nodo", [&e] { e.Add(); }, 0, &C::Anadir);
    iItem(MenuEditar, "N1", "-", nullptr);
    iItem(MenuEditar, "miBorrar", "Borrar nodo seleccionado", [&e] { e.Delete(); }, 0, &C::Borrar);
    iItem(MenuEditar, "N2", "-", nullptr);
    iItem(MenuEditar, "miSave", "&Grabar cambios", [&e] { e.Save(); }, ctrlS, &C::Save);
    iItem(MenuEditar, "miRefresh", refreshCaption, [&e] { e.Refresh(); }, Qt::Key_F5, &C::Refresh)->Default = true;
}

// Refresh stands outside Guard, so after an error that Guard handles the controls are still
// redrawn from what the editor really holds.
void TTreeEditorForm::iRun(const std::function<void()>& run) {
    Guard(run);
    Refresh();
}

void TTreeEditorForm::iCommand(QToolButton* button, bool enabled) {
    if (button) button->setEnabled(enabled);
}

// The window is shown and its pending events handled before the load, so it is painted while the
// branch is read. It is disabled first, so that clicks handled in that moment do not reach a tree
// that is not loaded yet.
void TTreeEditorForm::Show() {
    TDockable::Show();
    TCursorsMgr cursor(crAppStart);
    setEnabled(false);
    QApplication::processEvents();
    Guard([this] { m_Editor->Show(); });
    setEnabled(true);
    Refresh();
}

// The address may be that of a node the editor has since removed, as the items are redrawn only at
// the next Refresh. Holds is asked before the pointer is followed; a missing item or a removed
// node gives null.
TNodeItem* TTreeEditorForm::ItemOf(QTreeWidgetItem* item) const {
    if (!item) return nullptr;
    auto* node = reinterpret_cast<TNodeItem*>(item->data(0, Qt::UserRole).value<quintptr>());
    return m_Editor->Tree.Holds(node) ? node : nullptr;
}

QTreeWidgetItem* TTreeEditorForm::WidgetOf(const TNodeItem* item) const {
    auto it = m_Widgets.find(item);
    return it == m_Widgets.end() ? nullptr : it->second;
}

// Adds the node and then, by recursion, its children in their own order. Dragging is enabled on
// each item because the view's drag mode, set in Refresh, decides whether it is possible at all.
// The writes raise itemChanged, so this may run only while m_Updating is set.
void TTreeEditorForm::iAddItems(QTreeWidgetItem* parent, TNodeItem* item) {
    auto* widget = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(cTreeView);
    widget->setText(0, ToQ(item->Text));
    widget->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled | Qt::ItemIsDragEnabled;
    if (m_Editor->CanEditLabel(item)) flags |= Qt::ItemIsEditable;
    widget->setFlags(flags);
    m_Widgets[item] = widget;
    for (auto& child : item->Children) iAddItems(widget, child.get());
}

void TTreeEditorForm::iRebuildTree() {
    // Clearing the tree deletes its items, so the map of pointers to them must be emptied with it.
    cTreeView->clear();
    m_Widgets.clear();
    // Only nodes without a parent are started here; the others come through the recursion, and
    // adding them here as well would show them twice.
    for (TNodeItem* item : m_Editor->Tree.Items())
        if (!item->Parent) iAddItems(nullptr, item);
    if (QTreeWidgetItem* first = cTreeView->topLevelItem(0)) first->setExpanded(true);
    // A node whose parent is a root opens that root, so all roots show their children and deeper
    // levels start closed. Nodes the user had opened further down are closed again by a rebuild.
    for (auto& [node, widget] : m_Widgets)
        if (node->Parent && node->Parent->Parent == nullptr) widget->parent()->setExpanded(true);
    m_Version = m_Editor->Tree.Version();
}

// m_Updating covers the whole method, iRefreshOwn included; a return added in between must clear
// it first, or the window stops passing on selections and edits.
void TTreeEditorForm::Refresh() {
    m_Updating = true;
    TClasifyEditor& e = *m_Editor;
    // m_Version starts at ~0u, so the first Refresh builds the tree for any other version. Later
    // ones keep the items, and with them the open nodes, while the version stays the same.
    if (m_Version != e.Tree.Version()) {
        iRebuildTree();
    } else {
        // Edit mode decides which labels may change.
        for (auto& [node, widget] : m_Widgets) {
            Qt::ItemFlags flags = widget->flags();
            flags.setFlag(Qt::ItemIsEditable, e.CanEditLabel(node));
            widget->setFlags(flags);
        }
    }
    // With nothing selected in the editor, the tree keeps its current item.
    if (QTreeWidgetItem* selected = WidgetOf(e.Tree.Selected())) {
        cTreeView->setCurrentItem(selected);
        cTreeView->scrollToItem(selected);
    }
    // Written only when it differs: setPlainText moves the cursor to the start and drops the undo
    // history, and a Refresh follows each change typed in the memo.
    if (FromQ(cMemo->toPlainText()) != e.MemoText()) cMemo->setPlainText(ToQ(e.MemoText()));
    cMemo->setReadOnly(!e.MemoWritable());
    cTreeView->setDragDropMode(e.DragAutomatic() ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    // An empty title from the editor keeps the one given to the constructor.
    if (!e.Title().empty()) bLabelClasify->setText(ToQ(e.Title()));
    const TClasifyCommands& c = e.Commands();
    // A tool bar shows or hides its buttons through their actions.
    m_ToolActions[ButEditar]->setVisible(c.Editar);
    m_ToolActions[ButCancelEdit]->setVisible(c.CancelEdit);
    iCommand(ButAnadir, c.Anadir);
    iCommand(ButBorrar, c.Borrar);
    iCommand(tbSave, c.Save);
    // The menus' entries as the buttons: on while their commands are.
    for (const auto& [item, command] : m_ItemCommands) item->Enabled = c.*command;
    iRefreshOwn();
    m_Updating = false;
}

// A key that was used returns with the event still accepted, which stops TNodeTreeWidget from
// passing it on. A key whose command is off is ignored like any other and goes to the tree's own
// handling.
void TTreeEditorForm::TreeKey(QKeyEvent* event) {
    const TClasifyCommands& c = m_Editor->Commands();
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier && c.Anadir) {
        iRun([this] { m_Editor->Add(); });
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier && c.Borrar) {
        iRun([this] { m_Editor->Delete(); });
        return;
    }
    event->ignore();
}

void TTreeEditorForm::TreeDrop(QTreeWidgetItem* target, bool fromThisTree) {
    TCursorsMgr cursor(crDefault);
    TNodeItem* item = ItemOf(target);
    iRun([this, item, fromThisTree] { m_Editor->Drop(item, fromThisTree); });
}

// iDoubleClick is empty in this class and a derived window fills it in; Refresh follows in either
// case.
void TTreeEditorForm::TreeDoubleClick() {
    iRun([this] { iDoubleClick(); });
}
