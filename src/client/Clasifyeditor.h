// The rules of the classification tree editors, without a window: one branch of the
// classification (its root node and subtree) shown as a tree, the objects classified under the
// selected node, and the edits of the branch under the lock of its root node: new nodes, new
// codes, descriptions, moves by drag and drop, deletions, and copying, cutting, pasting and
// removing classified objects. Every change stays in memory until Save hands the node list to
// the client classification manager (ClasifyMgrC) in one call.
//
// TClasifyEditor is the classification window's logic; TUnityEditor the unit family window's
// (the families are the nodes below node 2; the table lists the units of the selected family).
//
// The window draws Tree, Rows, Title and Commands and hands the user's actions to the methods;
// questions and input boxes go through OnAsk and OnInput (unset: refused). Messages are pushed
// on MessagesMgr and shown at the end of each command; a refused save tells its reasons through
// OnRefused (unset: shown with the others).
//
// Ownership: nodes made by Add belong to the editor until a save stores them (the model
// classification manager then keeps them); the editor frees those it still owns when a reload
// drops them, when they are deleted and when it is destroyed.
//
// Threads: main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Callbacksmgr.h"
#include "Nodetree.h"

// Which commands are offered (enabled; for Editar and CancelEdit: visible).
struct TClasifyCommands {
    bool Editar = true;
    bool CancelEdit = false;
    bool Anadir = false;
    bool Borrar = false;
    bool Save = false;
    bool Refresh = true;
    bool ExpandAll = false;
    bool Buscar = false;
    bool ViewAll = true;
    bool EliminarDeCategoria = false;
    bool BuscarTabla = false;
    bool Copiar = false;
    bool Cortar = false;
    bool Pegar = false;
    bool EditNode = false;
    // The unit family editor's.
    bool InsertUnity = false;
    bool EditUnity = false;
    bool DelUnity = false;
    bool GridEnabled = false;
};

class TClasifyEditor {
public:
    // The root of the planning structure, whose nodes have properties of their own.
    static constexpr int32_t StructureRoot = 27;

    explicit TClasifyEditor(int32_t rootId);
    virtual ~TClasifyEditor();
    TClasifyEditor(const TClasifyEditor&) = delete;
    TClasifyEditor& operator=(const TClasifyEditor&) = delete;

    // Questions (Yes/No) and input boxes (title, prompt, text in and out); true for yes / OK.
    std::function<bool(const std::string& text)> OnAsk;
    std::function<bool(const std::string& title, const std::string& prompt, std::string& text)> OnInput;
    // A refused save: tells the messages it collected, or the text given when it collected none.
    std::function<void(const std::string& fallback)> OnRefused;

    int32_t RootId() const { return m_RootId; }
    bool Locked() const { return m_Locked; }
    bool Changed() const { return m_Changed; }
    const TBasicObjectList& Nodes() const { return m_Nodes; }
    const TClasifyCommands& Commands() const { return m_Commands; }
    const std::string& Title() const { return m_Title; }
    // The description of the selected node; writable only in edit mode while the tree has nodes.
    const std::string& MemoText() const { return m_MemoText; }
    bool MemoWritable() const;
    // Whether the tree's items can be dragged (edit mode).
    bool DragAutomatic() const { return m_Locked; }

    TNodeTree Tree;

    // Loading --------------------------------------------------------------------------------
    // Loads the branch and selects its root.
    virtual void Show();
    // Reloads the marked nodes of the branch first when `reload` is set, then rebuilds the tree.
    void LoadNodes(bool reload);
    // The item chosen by the user (a selection change).
    void Select(TNodeItem* item);

    // Edit mode ------------------------------------------------------------------------------
    void Editar();
    void CancelEdit();
    // Closing the window: the lock goes back; nothing is saved and nothing asked.
    void Close();

    // Edits of the branch ----------------------------------------------------------------------
    // While a label is being edited, adding and searching do nothing.
    void SetLabelEditing(bool editing) { m_LabelEditing = editing; }
    void Add();
    bool CanEditLabel(const TNodeItem* item) const;
    void Rename(TNodeItem* item, const std::string& text);
    // The memo's whole text becomes the selected node's description.
    void Describe(const std::string& text);
    void Delete();
    // Drops the selected node onto `target` (an item under the pointer, or null);
    // `fromThisTree` tells whether the drag came from this tree.
    void Drop(TNodeItem* target, bool fromThisTree);
    // Stores the marked nodes; see the variants.
    virtual void Save();
    void Refresh();
    // Searches the next item whose label contains the text asked for.
    void SearchNode();
    TNodeItem* GotoNode(const std::string& text);

    // Node properties (structures window only): runs the dialog and saves the node when it was
    // accepted. `run` answers whether the dialog was accepted.
    void EditNodeProperties(const std::function<bool(TClasifyNode* node)>& run);

protected:
    void iSetControles(bool editMode);
    virtual void iForceNodeUpdate(TNodeItem* item);
    virtual void iForceTableUpdate(int32_t node) = 0;
    virtual bool iViewsNodes() const { return true; }
    virtual bool iMayAdd() const { return m_Locked; }
    // The change flag holds only in edit mode; the save command follows it.
    void SetChanged(bool changed);
    bool iLockNode();
    bool iUnlockNode();
    void iUnloadNodes();
    // Frees a node the editor still owns; false when it does not own it.
    bool iFreeOwned(TClasifyNode* node);
    // After a store: the stored new nodes go to the model manager and no node keeps a mark.
    void iStored();
    bool iAnyMarked() const;
    // The model classification takes the client's memberships of the marked nodes, which the
    // store writes with each node.
    void iSyncMemberships();
    static void iShowMessages();
    // The messages at the end of a save: through OnRefused when it was refused.
    void iShowSaveMessages(bool refused);

    int32_t m_RootId;
    bool m_Locked = false;
    bool m_Changed = false;
    bool m_LabelEditing = false;
    TBasicObjectList m_Nodes;
    std::set<TClasifyNode*> m_Owned;
    TClasifyCommands m_Commands;
    std::string m_Title;
    std::string m_MemoText;
    size_t m_RowCount = 0; // rows the table lists
};

// The classification window's logic: the table of the memberships of the selected node.
class TClasifyTableEditor : public TClasifyEditor {
public:
    struct TRow {
        TClasifiedPtr Membership;
        std::string Order, Type, Code, Description;
    };

    explicit TClasifyTableEditor(int32_t rootId);
    ~TClasifyTableEditor() override;

    const std::vector<TRow>& Rows() const { return m_Rows; }
    static std::vector<std::string> Headers();

    bool ViewClasified() const { return m_ViewClasified; }
    bool ViewAll() const { return m_ViewAll; }
    void SetViewClasified(bool view);
    void SetViewAll(bool all);

    // Stores the marked nodes; keeps the lock when the store failed (nothing to store counts as
    // stored).
    void Save() override;
    // The data row (0 first) whose code is exactly the text asked for; -1 when none.
    int SearchObject();
    // Copies or cuts the memberships of the data rows given.
    void Copy(const std::vector<int>& rows);
    void Cut(const std::vector<int>& rows);
    // Moves (after Cortar) or copies (after Copiar) the clipboard to the selected node: all of it
    // or, when any membership cannot move, nothing.
    void Paste();
    // Takes the membership of a data row out of the selected node.
    void RemoveFromNode(int row);
    size_t ClipboardSize() const { return m_Clipboard.size(); }

protected:
    void iForceTableUpdate(int32_t node) override;
    bool iViewsNodes() const override { return m_ViewClasified; }

private:
    void iFillClipboard(const std::vector<int>& rows, bool cut);

    std::vector<TRow> m_Rows;
    bool m_ViewClasified = true;
    bool m_ViewAll = false;
    TClasifiedSet m_Clipboard;
    TClasifyNode* m_SourceNode = nullptr;
    bool m_Cut = false;
};

// The unit family window's logic: the table of the units of the selected family.
class TUnityEditor : public TClasifyEditor {
public:
    // The root of the unit families.
    static constexpr int32_t FamiliesRoot = 2;

    // Registers for changes of units (group 2) and nodes (group 5).
    explicit TUnityEditor(int32_t rootId = FamiliesRoot, void* owner = nullptr);
    ~TUnityEditor() override;

    // The browser properties of the units, in their order, and their labels.
    const TPropertyList& Columns() const { return m_Columns; }
    struct TRow {
        TBasicObject* Unit = nullptr;
        std::vector<std::string> Cells;
    };
    const std::vector<TRow>& Rows() const { return m_Rows; }

    void Show() override;
    // Stores the marked nodes; leaves edit mode only when the store succeeded.
    void Save() override;
    // Units: a new unit of the selected family, edited as new; a row's unit edited (from the
    // command) or viewed (double click); a row's unit deleted without a question.
    void InsertUnity();
    void EditUnity(int row, bool fromCommand);
    void DelUnity(int row);
    // The family's editor: composition editable only for a complex family or one without units.
    void EditFamily();

    void evCaptureChanges(void* sender, TCallbackType type, int16_t group, int64_t value);
    // Called after an announcement changed what the window shows.
    std::function<void()> OnChanged;

protected:
    void iForceNodeUpdate(TNodeItem* item) override;
    void iForceTableUpdate(int32_t node) override;
    bool iMayAdd() const override;

private:
    // Builds the object's editor, runs it in the mode and frees it; an error is pushed.
    void iRunEditor(TBasicObjectMgrC* manager, TBasicObject* object, short mode);
    TBasicObject* iRowUnit(int row) const;
    TClasifyNode* iSelectedNode() const;

    void* m_Owner;
    TPropertyList m_Columns;
    std::vector<TRow> m_Rows;
};

// The node property dialog's checks: the minimum presence is an integer of 0 or more.
bool PresenceValid(const std::string& text);
// Accepting the dialog: the node takes the presence and the description when the presence is
// valid (checked as the text stands, also when the field was never left).
bool AcceptNodeProperties(TClasifyNode* node, const std::string& presence, const std::string& description);
