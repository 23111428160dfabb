// The left side the classification and unit family windows share: the title, the close button,
// the tool bar, the tree of nodes and the description memo, drawn from a TClasifyEditor and
// handing the user's selections, label edits, drops and keys back to it. Del, Insert and Ctrl+Del
// act only on the tree and the table, never while a text is being edited.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QTreeWidget>

#include "Clasifyeditor.h"
#include "Frmdockable.h"
#include "Menus.h"

class QLabel;
class QPlainTextEdit;
class QSplitter;
class QToolBar;
class QToolButton;
class TTreeEditorForm;

// The tree control: label edits only where the editor allows them, drops only onto an item.
class TNodeTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    TNodeTreeWidget(QWidget* parent, TTreeEditorForm* form);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TTreeEditorForm* m_Form;
};

// An input box through the dialog runner.
class TInputBoxForm : public TForm {
    Q_OBJECT
public:
    TInputBoxForm(const std::string& title, const std::string& prompt);
    // True with the text typed when accepted.
    static bool Ask(const std::string& title, const std::string& prompt, std::string& text);
    class QLineEdit* Edit = nullptr;
};

class TTreeEditorForm : public TDockable {
    Q_OBJECT
public:
    // The window owns the editor.
    TTreeEditorForm(QWidget* owner, std::unique_ptr<TClasifyEditor> editor, const std::string& title);

    // Shows the window and loads the branch under the busy cursor.
    void Show() override;
    // Draws the editor's state: the tree when it changed, memo, title and commands.
    void Refresh();

    TClasifyEditor& Editor() { return *m_Editor; }
    TNodeItem* ItemOf(QTreeWidgetItem* item) const;
    QTreeWidgetItem* WidgetOf(const TNodeItem* item) const;

    QLabel* bLabelClasify = nullptr;
    QToolButton* butClose = nullptr;
    QWidget* MainPanel = nullptr;
    QWidget* ButtonsPanel = nullptr;
    QToolBar* ToolBar = nullptr;
    QToolButton* ButEditar = nullptr;
    QToolButton* ButCancelEdit = nullptr;
    QToolButton* ButAnadir = nullptr;
    QToolButton* ButBorrar = nullptr;
    QToolButton* tbSave = nullptr;
    TNodeTreeWidget* cTreeView = nullptr;
    QPlainTextEdit* cMemo = nullptr;
    QSplitter* MainSplitter = nullptr;
    TMainMenu* cMainMenu = nullptr;
    TMenuItem* MenuEditar = nullptr;

    // The tree's keys (Insert, Ctrl+Del; Del for a window's own use).
    virtual void TreeKey(QKeyEvent* event);
    // What a drop onto an item (or none) does.
    void TreeDrop(QTreeWidgetItem* target, bool fromThisTree);
    void TreeDoubleClick();

protected:
    void DestroyForm() override;
    // The window's own part of Refresh (table, own commands).
    virtual void iRefreshOwn() {}
    virtual void iDoubleClick() {}
    // A tool button running `run`, then Refresh.
    QToolButton* iButton(const char* name, const char* caption, const char* hint, std::function<void()> run);
    // The editor's command an item runs: the item is on while the command is, as its button.
    using TCommand = bool TClasifyCommands::*;
    // A menu item running `run`, then Refresh; on while `command` is (from every Refresh).
    TMenuItem* iItem(TMenuItem* parent, const char* name, const char* caption, std::function<void()> run,
                     int shortcut = 0, TCommand command = nullptr);
    void iRun(const std::function<void()>& run);
    // The node commands of the "&Editar" menu, refresh (F5) last and default.
    void iFillEditMenu(const char* refreshCaption);
    // The button on while its command is (its menu entries follow from Refresh, iItem's command).
    void iCommand(QToolButton* button, bool enabled);

    QWidget* m_RightPanel = nullptr; // the window's table side

private:
    void iRebuildTree();
    void iAddItems(QTreeWidgetItem* parent, TNodeItem* item);

    std::unique_ptr<TClasifyEditor> m_Editor;
    std::map<const TNodeItem*, QTreeWidgetItem*> m_Widgets;
    std::map<QToolButton*, QAction*> m_ToolActions;
    std::vector<std::pair<TMenuItem*, TCommand>> m_ItemCommands;
    unsigned m_Version = ~0u;
    bool m_Updating = false;

    friend class TNodeTreeWidget;
};
