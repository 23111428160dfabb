/*
 * Edits a tree of classification nodes under one root, with a table beside it that shows the
 * selected node's memberships or its units. An edit needs the root's lock, marks the node it
 * touches and sets m_Changed; Save stores the marked nodes and gives the lock back, while
 * CancelEdit and Refresh reload them. Nodes made here stay in m_Owned until the model manager
 * registers them, and other nodes are never freed here. Select leads to iForceNodeUpdate, which
 * fills the table first and then works out which commands are on.
 */
#include "Clasifyeditor.h"

#include <algorithm>
#include <memory>

#include "Basicdefines.h"
#include "Messagesmgr.h"
#include "Sysutils.h"
#include "Translate.h"
#include "Unity.h"
#include "Unitymgrc.h"
#include "Windowservices.h"

namespace {

// Only queues the text: the user sees it at the next iShowMessages.
void PushTranslated(const std::string& text) {
    if (MessagesMgr) MessagesMgr->PushMessage(Transport::Translate(text));
}

// A mark is what makes a node count at saving: iAnyMarked looks for one and iSyncMemberships skips
// nodes without it.
void Mark(TClasifyNode* node, TNodeState state) {
    if (node) node->m_NodeState.Include(state);
}

} // namespace

TClasifyEditor::TClasifyEditor(int32_t rootId) : m_RootId(rootId) {
    iSetControles(false);
}

// What is left here are nodes that no manager took over. Stored nodes are not in the set and are
// left alone.
TClasifyEditor::~TClasifyEditor() {
    for (TClasifyNode* node : m_Owned) delete node;
}

void TClasifyEditor::iShowMessages() {
    if (MessagesMgr) MessagesMgr->ShowMessages(true);
}

// A refused save goes to OnRefused alone when it is set; the queued messages are then not shown
// here.
void TClasifyEditor::iShowSaveMessages(bool refused) {
    if (refused && OnRefused)
        OnRefused(Transport::Translate("No se pudieron grabar los cambios"));
    else
        iShowMessages();
}

bool TClasifyEditor::MemoWritable() const {
    return m_Locked && Tree.Count() > 0;
}

// Loading ------------------------------------------------------------------------------------

void TClasifyEditor::Show() {
    LoadNodes(false);
    Select(Tree.First());
}

// Fills the tree and m_Nodes together. With reload the manager first reads the root again, which
// drops edits made in memory. The first item ends up selected, so callers that want another one
// select it afterwards.
void TClasifyEditor::LoadNodes(bool reload) {
    if (!ClasifyMgrC) return;
    if (reload) ClasifyMgrC->ReloadObject(m_RootId);
    ClasifyMgrC->GetTreeClasify(m_RootId, &Tree, m_Nodes);
    if (TNodeItem* first = Tree.First()) Tree.Select(first);
}

// An item that is not in this tree selects nothing, and the views are then emptied by the update
// for a null item.
void TClasifyEditor::Select(TNodeItem* item) {
    Tree.Select(item && Tree.Holds(item) ? item : nullptr);
    if (iViewsNodes()) iForceNodeUpdate(Tree.Selected());
}

// The table comes first because iSetControles reads m_RowCount. The test for a fixed node comes
// last because iSetControles sets Borrar from the item count alone.
void TClasifyEditor::iForceNodeUpdate(TNodeItem* item) {
    TClasifyNode* node = item ? item->Node : nullptr;
    iForceTableUpdate(node ? node->GetRef() : 0);
    m_MemoText = node ? node->GetDescription() : std::string();
    iSetControles(m_Locked);
    m_Commands.Borrar = m_Commands.Borrar && node && !node->GetIsFixed() && m_Locked;
}

// Works out these commands anew from the mode, the item count and the row count. In edit mode a
// tree with a single node allows deleting but not searching or expanding, which need two items.
void TClasifyEditor::iSetControles(bool editMode) {
    TClasifyCommands& c = m_Commands;
    const size_t items = Tree.Count();
    c.Editar = !editMode;
    c.CancelEdit = editMode;
    c.Anadir = iMayAdd();
    c.Borrar = editMode && items > 0;
    c.Save = editMode && m_Changed;
    c.Refresh = true;
    c.ExpandAll = items > 1;
    c.Buscar = items > 1;
    c.EliminarDeCategoria = editMode && m_RowCount > 0;
    c.BuscarTabla = m_RowCount > 0;
    c.Copiar = editMode && c.EliminarDeCategoria;
    c.Cortar = editMode && c.Copiar;
    c.EditNode = m_RootId == StructureRoot && !editMode;
    c.InsertUnity = !c.Save;
}

// A change without the lock is not recorded, so Save can never come on outside edit mode.
void TClasifyEditor::SetChanged(bool changed) {
    m_Changed = changed && m_Locked;
    m_Commands.Save = m_Locked && m_Changed;
    m_Commands.InsertUnity = !m_Commands.Save;
}

// Edit mode ------------------------------------------------------------------------------------

bool TClasifyEditor::iLockNode() {
    if (m_Locked) return true;
    // LockObject may queue its own reason. The queue is compared before and after, so the general
    // message is added only when the manager said nothing.
    const std::string before = MessagesMgr ? MessagesMgr->GetMessages() : std::string();
    m_Locked = ClasifyMgrC && ClasifyMgrC->LockObject(m_RootId);
    // A lock another window holds is refused without a word: the user is told.
    if (!m_Locked && MessagesMgr && MessagesMgr->GetMessages() == before)
        PushTranslated("El objeto está bloqueado para su modificación");
    return m_Locked;
}

// True only when this call gave the lock back. If the manager refuses, m_Locked stays set and the
// editor remains in edit mode.
bool TClasifyEditor::iUnlockNode() {
    if (!m_Locked) return false;
    if (ClasifyMgrC && ClasifyMgrC->UnlockObject(m_RootId)) m_Locked = false;
    return !m_Locked;
}

void TClasifyEditor::Editar() {
    if (!iLockNode()) {
        iShowMessages();
        return;
    }
    iSetControles(true);
    const TNodeItem* item = Tree.Selected();
    // iSetControles knows only how many items there are, so the selected node is tested here as
    // well.
    m_Commands.Borrar = m_Commands.Borrar && item && item->Node && !item->Node->GetIsFixed();
}

void TClasifyEditor::CancelEdit() {
    // The lock goes first: if it cannot be given back, the edits stay in place. Without changes
    // the tree is kept as it is and nothing is reloaded.
    if (iUnlockNode() && m_Changed) {
        iUnloadNodes();
        LoadNodes(true);
        m_Changed = false;
        Select(Tree.Selected());
    }
    iSetControles(m_Locked);
}

void TClasifyEditor::Close() {
    if (m_Locked) iUnlockNode();
}

bool TClasifyEditor::iFreeOwned(TClasifyNode* node) {
    // Erasing from the set is also the test of ownership: a node that is not in it is left to its
    // manager, and none can be deleted twice.
    if (!node || !m_Owned.erase(node)) return false;
    delete node;
    return true;
}

void TClasifyEditor::iUnloadNodes() {
    // The tree lets go of the nodes first: the reload reads the nodes of its items.
    for (TNodeItem* item : Tree.Items())
        if (item->Node && m_Owned.count(item->Node)) item->Node = nullptr;
    for (TBasicObject* object : m_Nodes) {
        auto* node = static_cast<TClasifyNode*>(object);
        // Only new nodes are freed. An owned node whose mark was cleared by a save stays in
        // m_Owned until the destructor.
        if (node->m_NodeState.Contains(nsNew)) iFreeOwned(node);
    }
    m_Nodes.clear();
}

// Edits ----------------------------------------------------------------------------------------

void TClasifyEditor::Add() {
    TNodeItem* parent = Tree.Selected();
    if (m_LabelEditing || !parent || !parent->Node || !m_Locked || !ClasifyMgrC) return;
    auto* node = dynamic_cast<TClasifyNode*>(ClasifyMgrC->GetNewObject(bsGenerico, true));
    if (!node) {
        iShowMessages();
        return;
    }
    node->SetOwner(parent->Node->GetRef());
    // The number is the count of children plus one: under "A" with two children the new node is
    // "A_3".
    node->SetCode(parent->Node->GetCode() + "_" + IntToStr(int64_t(parent->Children.size()) + 1));
    Mark(node, nsNew);
    m_Nodes.push_back(node);
    // The editor owns the node from here until iStored hands it to the model manager.
    m_Owned.insert(node);
    TNodeItem* item = Tree.Append(parent, node->GetCode(), node);
    // Set before the selection moves, because Select computes the Save command from m_Changed.
    SetChanged(true);
    Select(item);
}

bool TClasifyEditor::CanEditLabel(const TNodeItem* item) const {
    return m_Locked && item && item->Node && !item->Node->GetIsFixed();
}

void TClasifyEditor::Rename(TNodeItem* item, const std::string& text) {
    // Cleared even when the new text is refused, since Add and both searches do nothing while it
    // is set.
    m_LabelEditing = false;
    if (!CanEditLabel(item) || !Tree.Holds(item)) return;
    Mark(item->Node, nsChanged);
    item->Node->SetCode(text);
    item->Text = text;
    SetChanged(true);
}

void TClasifyEditor::Describe(const std::string& text) {
    TNodeItem* item = Tree.Selected();
    if (!MemoWritable() || !item || !item->Node) return;
    // Writing the same text back is no change, so the node is not marked.
    if (item->Node->GetDescription() == text) return;
    Mark(item->Node, nsChanged);
    item->Node->SetDescription(text);
    m_MemoText = text;
    SetChanged(true);
}

// A stored node is only marked: it leaves the tree but stays in m_Nodes with activity 2, so that
// Save can pass the deletion on. New nodes in the branch are freed at once. Deleting a stored node
// with one new child therefore leaves the parent in the list and frees the child.
void TClasifyEditor::Delete() {
    TNodeItem* item = Tree.Selected();
    if (!m_Locked || !item || !item->Node) return;
    // New nodes in the subtree were never stored: they go with it.
    std::vector<TClasifyNode*> gone;
    for (TNodeItem* below : Tree.Items())
        if (below == item || TNodeTree::IsBelow(below, item))
            if (below->Node && below->Node->m_NodeState.Contains(nsNew)) gone.push_back(below->Node);
    if (!item->Node->m_NodeState.Contains(nsNew)) {
        item->Node->SetActivity(2);
        Mark(item->Node, nsDeleted);
    }
    // Read before the item leaves the tree. It is null for a top item, and Select then selects
    // nothing.
    TNodeItem* parent = item->Parent;
    Tree.Delete(item);
    for (TClasifyNode* node : gone) {
        // The list lets go of the node before it is freed, so that the next save or reload does
        // not read a dead pointer.
        m_Nodes.erase(std::remove(m_Nodes.begin(), m_Nodes.end(), node), m_Nodes.end());
        iFreeOwned(node);
    }
    SetChanged(true);
    Select(parent);
}

// Moves the selected node under the target. Each refusal queues its reason and the messages are
// shown at the end; a drop on the node itself returns without a word.
void TClasifyEditor::Drop(TNodeItem* target, bool fromThisTree) {
    if (!m_Locked) return;
    TNodeItem* moved = Tree.Selected();
    if (!moved || !moved->Node) {
        PushTranslated("No se encuentra la categoría original.");
    } else if (target == moved) {
        return;
    } else if (!target || !target->Node) {
        PushTranslated("No se encuentra la categoría destino.");
    } else if (fromThisTree) {
        if (moved->Node->GetIsFixed()) {
            PushTranslated("La categoría que se intenta trasladar está bloqueada.");
        } else if (TNodeTree::IsBelow(target, moved)) {
            PushTranslated("La categoría destino no puede ser descendiente de la de origen.");
        } else {
            Mark(moved->Node, nsChanged);
            // The owner reference is what gets stored and Tree.Move is what the user sees; both
            // must change together.
            moved->Node->SetOwner(target->Node->GetRef());
            Tree.Move(moved, target);
            SetChanged(true);
        }
    }
    iShowMessages();
}

bool TClasifyEditor::iAnyMarked() const {
    for (TBasicObject* object : m_Nodes)
        if (!static_cast<TClasifyNode*>(object)->m_NodeState.Empty()) return true;
    return false;
}

// Called after a successful save. Nodes that the model manager registers leave m_Owned; deleted
// ones and those it does not take stay and are freed by the destructor.
void TClasifyEditor::iStored() {
    TBasicObjectMgr* model = TBasicObjectMgrC::GetModelMgr(bcClasificacion, false);
    for (auto it = m_Owned.begin(); it != m_Owned.end();) {
        TClasifyNode* node = *it;
        const bool kept = node->GetActivity() != 2 && model && model->RegisterObject(node);
        // Erasing returns the next position, so the walk goes on without using the erased one.
        it = kept ? m_Owned.erase(it) : std::next(it);
    }
    // With the marks gone, the next save starts from nothing changed.
    for (TBasicObject* object : m_Nodes)
        static_cast<TClasifyNode*>(object)->m_NodeState.Clear();
}

// Brings the model manager's memberships in line with those edited in the client manager, node by
// node. If the model holds objects 1, 2, 3 and the client 2, 3, 4, then 1 is unclassified and 4
// classified. Nodes without a mark are skipped, so every edit of memberships has to mark its node.
void TClasifyEditor::iSyncMemberships() {
    auto* model = dynamic_cast<TClasifyMgrCom*>(TBasicObjectMgrC::GetModelMgr(bcClasificacion, false));
    // When both names stand for the same manager there is no difference to carry over.
    if (!model || !ClasifyMgrC || model == static_cast<TClasifyMgrCom*>(ClasifyMgrC)) return;
    // Compared by key, because the two managers may hold different objects for the same
    // membership.
    auto holds = [](const TClasifiedSet& set, const TClasifiedPtr& m) {
        return set.find(ObjClasif_Minor::Key(*m)) != set.end();
    };
    for (TBasicObject* object : m_Nodes) {
        auto* node = static_cast<TClasifyNode*>(object);
        if (node->m_NodeState.Empty()) continue;
        TClasifiedSet stored;
        TClasifiedSet edited;
        model->GetClasifiedObjects(node->GetRef(), stored, false);
        ClasifyMgrC->GetClasifiedObjects(node->GetRef(), edited, false);
        TClasifiedSet gone;
        TClasifiedSet added;
        for (const TClasifiedPtr& m : stored)
            if (!holds(edited, m)) gone.insert(m);
        for (const TClasifiedPtr& m : edited)
            if (!holds(stored, m)) added.insert(m);
        if (!gone.empty()) model->UnclasifyObjects(gone);
        if (!added.empty()) model->ClasifyObjects(node->GetRef(), added);
    }
}

// The memberships are carried over before the nodes are stored. With nothing marked there is
// nothing to store and only the lock is given back. After a failed store, or a lock that is not
// released, the editor stays in edit mode with its changes.
void TClasifyEditor::Save() {
    if (!m_Changed || !ClasifyMgrC) return;
    const bool marked = iAnyMarked();
    if (marked) iSyncMemberships();
    const bool stored = marked && ClasifyMgrC->SaveObjects(m_Nodes) > 0;
    if (stored) iStored();
    if ((stored || !marked) && iUnlockNode()) {
        m_Changed = false;
        iSetControles(false);
    }
    iShowSaveMessages(marked && !stored);
}

void TClasifyEditor::Refresh() {
    const bool changed = m_Changed;
    // Without OnAsk nobody can agree to lose the changes, so the refresh stops.
    if (changed && !(OnAsk && OnAsk(Transport::Translate(
                                   "Hay cambios en la clasificación y se perderán. ¿ Desea continuar ?"))))
        return;
    if (m_Locked) iUnlockNode();
    // The lock could not be given back, so the nodes and edits are left untouched.
    if (m_Locked) return;
    const TNodeItem* selected = Tree.Selected();
    // The reference is remembered, not the item, because loading builds the tree again. A node
    // that is gone, such as a new one never saved, gives way to the first item that LoadNodes
    // selected.
    const int32_t id = selected && selected->Node ? selected->Node->GetRef() : 0;
    iUnloadNodes();
    LoadNodes(changed);
    m_Changed = false;
    TNodeItem* again = id ? Tree.FindNode(id) : nullptr;
    Select(again ? again : Tree.Selected());
    iSetControles(m_Locked);
}

void TClasifyEditor::SearchNode() {
    if (m_LabelEditing || !Tree.Selected()) return;
    std::string text;
    if (!OnInput || !OnInput(Transport::Translate("Buscar nodo"), Transport::Translate("Nodo a buscar: "), text))
        return;
    if (TNodeItem* found = GotoNode(text)) Select(found);
}

// Looks only at items after the selected one, in tree order, and does not start again from the
// top. Case is ignored and part of the text is enough: with "A", "B1", "B2" and "B1" selected, "b"
// finds "B2".
TNodeItem* TClasifyEditor::GotoNode(const std::string& text) {
    const std::string wanted = UpperCase(text);
    bool after = false;
    for (TNodeItem* item : Tree.Items()) {
        // Tested before the flag is set, so the selected item never finds itself and repeating the
        // search moves on.
        if (after && UpperCase(item->Text).find(wanted) != std::string::npos) return item;
        if (item == Tree.Selected()) after = true;
    }
    return nullptr;
}

// Works outside edit mode and only under StructureRoot: the node is stored at once by itself,
// without m_Changed or Save.
void TClasifyEditor::EditNodeProperties(const std::function<bool(TClasifyNode* node)>& run) {
    TNodeItem* item = Tree.Selected();
    if (m_RootId != StructureRoot || m_Locked || !item || !item->Node || !run || !ClasifyMgrC) return;
    if (run(item->Node)) ClasifyMgrC->SaveObject(item->Node);
    iShowMessages();
}

// Classification window --------------------------------------------------------------------------

TClasifyTableEditor::TClasifyTableEditor(int32_t rootId) : TClasifyEditor(rootId) {}

TClasifyTableEditor::~TClasifyTableEditor() = default;

// The order must match the text fields that iForceTableUpdate puts in each row.
std::vector<std::string> TClasifyTableEditor::Headers() {
    return {Transport::Translate("Orden"), Transport::Translate("Tipo"), Transport::Translate("Código"),
            Transport::Translate("Descripción")};
}

// A node of 0 gives an empty table. The row count set here is what iSetControles reads afterwards
// to switch the table commands.
void TClasifyTableEditor::iForceTableUpdate(int32_t node) {
    m_Rows.clear();
    TClasifiedSet memberships;
    if (ClasifyMgrC && node) ClasifyMgrC->GetClasifiedObjects(node, memberships, m_ViewAll);
    for (const TClasifiedPtr& m : memberships)
        m_Rows.push_back({m, IntToStr(int64_t(m_Rows.size()) + 1), GetClassAsStringToShow(m->GetClass()),
                          m->GetCode(), m->GetDescription()});
    m_RowCount = m_Rows.size();
    m_Title = " Clasificación [Nodos: " + IntToStr(int64_t(Tree.Count())) + ", Items: " +
              IntToStr(int64_t(m_Rows.size())) + "]";
    m_Commands.EliminarDeCategoria = m_Locked && !m_Rows.empty();
    m_Commands.BuscarTabla = !m_Rows.empty();
}

void TClasifyTableEditor::SetViewClasified(bool view) {
    m_ViewClasified = view;
    m_Commands.ViewAll = view;
    if (view) iForceNodeUpdate(Tree.Selected());
}

void TClasifyTableEditor::SetViewAll(bool all) {
    m_ViewAll = all;
    if (m_ViewClasified) iForceNodeUpdate(Tree.Selected());
}

// iSetControles does not touch ViewAll or Pegar, so they are set here. Once the lock is gone
// pasting is off, even with a full clipboard.
void TClasifyTableEditor::Save() {
    TClasifyEditor::Save();
    m_Commands.ViewAll = m_ViewClasified;
    m_Commands.Pegar = m_Locked && !m_Clipboard.empty();
}

// Returns the index of the row whose code is exactly the text, with case counted, or -1 when
// nothing is found or the input is cancelled.
int TClasifyTableEditor::SearchObject() {
    if (m_LabelEditing || !Tree.Selected()) return -1;
    std::string code;
    if (!OnInput || !OnInput(Transport::Translate("Buscar elemento"), Transport::Translate("Código: "), code))
        return -1;
    for (size_t i = 0; i < m_Rows.size(); ++i)
        if (m_Rows[i].Code == code) return int(i);
    return -1;
}

void TClasifyTableEditor::iFillClipboard(const std::vector<int>& rows, bool cut) {
    m_Clipboard.clear();
    TNodeItem* item = Tree.Selected();
    // Remembered so that a paste after a cut knows which node to take the memberships from, even
    // when the selection has moved.
    m_SourceNode = item ? item->Node : nullptr;
    for (int row : rows)
        if (row >= 0 && size_t(row) < m_Rows.size()) m_Clipboard.insert(m_Rows[size_t(row)].Membership);
    if (m_Clipboard.empty()) return;
    m_Cut = cut;
    m_Commands.Pegar = m_Locked;
}

void TClasifyTableEditor::Copy(const std::vector<int>& rows) {
    if (m_Locked) iFillClipboard(rows, false);
}

void TClasifyTableEditor::Cut(const std::vector<int>& rows) {
    if (m_Locked) iFillClipboard(rows, true);
}

// Checks every membership, then takes cut ones from the source, then adds them to the target, and
// undoes the work if the last step fails. A membership already in the target is refused, so
// nothing can be pasted into the node it came from.
void TClasifyTableEditor::Paste() {
    TNodeItem* item = Tree.Selected();
    if (!m_Locked || m_Clipboard.empty() || !item || !item->Node || !ClasifyMgrC) return;
    const int32_t target = item->Node->GetRef();
    const int32_t source = m_SourceNode ? m_SourceNode->GetRef() : 0;
    // Every membership must be able to move before any does.
    bool movable = true;
    for (const TClasifiedPtr& m : m_Clipboard) {
        if (ClasifyMgrC->IsClasified(m->GetClass(), m->GetRef(), target)) {
            PushTranslated("Ocurrió un error al clasificar el objeto " + m->GetCode());
            // The loop goes on after a failure, so that each object that cannot move gets its own
            // message.
            movable = false;
        } else if (m_Cut && !ClasifyMgrC->IsClasified(m->GetClass(), m->GetRef(), source)) {
            PushTranslated("Ocurrió un error al desclasificar el objeto " + m->GetCode());
            movable = false;
        }
    }
    bool pasted = false;
    if (movable) {
        TClasifiedSet moving;
        if (m_Cut) {
            if (ClasifyMgrC->UnclasifyObjects(m_Clipboard)) {
                // The source loses memberships and needs its own mark, or iSyncMemberships would
                // leave them in the model.
                Mark(m_SourceNode, nsChanged);
                moving = m_Clipboard;
            }
        } else {
            // A copy needs its own objects, because the source node keeps the originals.
            for (const TClasifiedPtr& m : m_Clipboard) moving.insert(std::make_shared<TClasifiedObject>(*m));
        }
        if (!moving.empty()) {
            std::vector<TClasifiedPtr> all(moving.begin(), moving.end());
            // A separate set is passed because what remains in it after a failure tells which
            // memberships were not placed. If a, b and c were sent and c remains, a and b are
            // taken out of the target again, and after a cut all three go back to the source.
            TClasifiedSet pending = moving;
            pasted = ClasifyMgrC->ClasifyObjects(target, pending);
            if (!pasted) {
                // Put back what moved, so that the branch is as it was.
                TClasifiedSet placed;
                for (const TClasifiedPtr& m : all)
                    if (!pending.count(m)) placed.insert(m);
                if (!placed.empty()) ClasifyMgrC->UnclasifyObjects(placed);
                if (m_Cut) {
                    TClasifiedSet back(all.begin(), all.end());
                    ClasifyMgrC->ClasifyObjects(source, back);
                }
            }
        }
    }
    if (pasted) {
        Mark(item->Node, nsChanged);
        SetChanged(true);
        // Each copy or cut serves for one successful paste; after a failed one the clipboard is
        // not cleared here.
        m_Clipboard.clear();
        m_Cut = false;
        m_SourceNode = nullptr;
    }
    iShowMessages();
    iForceNodeUpdate(Tree.Selected());
    // Comes after the node update, which leaves Pegar as it was.
    m_Commands.Pegar = m_Locked && !m_Clipboard.empty();
}

void TClasifyTableEditor::RemoveFromNode(int row) {
    if (!m_Locked) return;
    TNodeItem* item = Tree.Selected();
    if (!item || !item->Node) {
        PushTranslated("Ocurrió un error al recuperar el objeto clasificador");
    } else if (row >= 0 && size_t(row) < m_Rows.size()) {
        // The membership is taken by row number, so the number must refer to the table as last
        // filled.
        TClasifiedSet one{m_Rows[size_t(row)].Membership};
        if (ClasifyMgrC && ClasifyMgrC->UnclasifyObjects(one)) {
            Mark(item->Node, nsChanged);
            SetChanged(true);
        } else {
            PushTranslated("Ocurrió un error al desclasificar el objeto");
        }
    }
    iShowMessages();
}

// Unit family window -----------------------------------------------------------------------------

TUnityEditor::TUnityEditor(int32_t rootId, void* owner)
    : TClasifyEditor(rootId), m_Owner(owner), m_Columns(TAutomaticObject::GetBrowserProperties(bcUnidadFisica)) {
    // The same method listens to two classes, which makes two registrations for the destructor to
    // take back.
    if (CallBacksMgr) {
        CallBacksMgr->Add(bcUnidadFisica, MakeCallBack(this, &TUnityEditor::evCaptureChanges));
        CallBacksMgr->Add(bcClasificacion, MakeCallBack(this, &TUnityEditor::evCaptureChanges));
    }
}

TUnityEditor::~TUnityEditor() {
    // Repeats until none is left, since one call may leave the other registration. A callback that
    // stayed would reach into a destroyed window.
    if (CallBacksMgr)
        while (CallBacksMgr->Free(MakeCallBack(this, &TUnityEditor::evCaptureChanges))) {
        }
}

void TUnityEditor::Show() {
    LoadNodes(false);
    Select(Tree.First());
}

// New nodes go only directly under the root, which keeps the families on a single level.
bool TUnityEditor::iMayAdd() const {
    const TNodeItem* item = Tree.Selected();
    return m_Locked && item && TNodeTree::Level(item) == 0;
}

TClasifyNode* TUnityEditor::iSelectedNode() const {
    const TNodeItem* item = Tree.Selected();
    return item ? item->Node : nullptr;
}

// The base update fills the table first, so this GridEnabled, true when there is an item beside
// the root, replaces the one set from the rows.
void TUnityEditor::iForceNodeUpdate(TNodeItem* item) {
    TClasifyEditor::iForceNodeUpdate(item);
    m_Commands.GridEnabled = Tree.Count() > 1;
    m_Commands.InsertUnity = !m_Commands.Save;
}

// The rows borrow their units from the manager, and the cells follow the order of m_Columns.
void TUnityEditor::iForceTableUpdate(int32_t node) {
    m_Rows.clear();
    TBasicObjectList units;
    if (UnityMgrC && node) UnityMgrC->GetObjectsF(node, units);
    for (TBasicObject* unit : units) {
        // A deleted unit may stay cached; it is no longer listed.
        if (unit->GetActivity() == 2) continue;
        TRow row{unit, {}};
        for (AutomaticPropertyBase* column : m_Columns) row.Cells.push_back(unit->GetAsString(column, true));
        m_Rows.push_back(std::move(row));
    }
    m_RowCount = 0; // no table commands of the classification window
    // The root is no family and is left out of the title: five items count as four nodes.
    const size_t items = Tree.Count();
    m_Title = " Familias [Nodos: " + IntToStr(int64_t(items > 0 ? items - 1 : 0)) + ", Unidades: " +
              IntToStr(int64_t(m_Rows.size())) + "]";
    m_Commands.GridEnabled = !m_Rows.empty();
    m_Commands.InsertUnity = !m_Commands.Save;
    m_Commands.EditUnity = !m_Rows.empty();
    m_Commands.DelUnity = !m_Rows.empty();
}

// Differs from the base in one case: with no node marked, the lock is kept and the window stays in
// edit mode.
void TUnityEditor::Save() {
    if (!m_Changed || !ClasifyMgrC) return;
    const bool marked = iAnyMarked();
    if (marked) iSyncMemberships();
    const bool stored = marked && ClasifyMgrC->SaveObjects(m_Nodes) > 0;
    if (stored) {
        iStored();
        if (iUnlockNode()) {
            m_Changed = false;
            iSetControles(false);
        }
    }
    m_Commands.InsertUnity = !m_Commands.Save;
    iShowSaveMessages(marked && !stored);
}

// An exception becomes a queued message instead of leaving the window. The editor is declared
// outside the try so that it is destroyed whether or not its run failed.
void TUnityEditor::iRunEditor(TBasicObjectMgrC* manager, TBasicObject* object, short mode) {
    TWindowRef editor = nullptr;
    try {
        editor = manager->GetEditor(m_Owner, object);
        WindowServices.RunEditor(editor, mode);
    } catch (const std::exception& e) {
        if (MessagesMgr) MessagesMgr->PushException(std::string("EXP - ") + e.what());
    }
    WindowServices.DestroyEditor(editor);
}

TBasicObject* TUnityEditor::iRowUnit(int row) const {
    return row >= 0 && size_t(row) < m_Rows.size() ? m_Rows[size_t(row)].Unit : nullptr;
}

// The family and its base unit are set before the editor opens, so that it shows them. What
// follows the editor settles who owns the unit.
void TUnityEditor::InsertUnity() {
    TClasifyNode* family = iSelectedNode();
    if (!family || !UnityMgrC || !m_Commands.InsertUnity) return;
    auto* unit = dynamic_cast<TUnity*>(UnityMgrC->GetNewObject(bsGenerico, true));
    if (!unit) {
        iShowMessages();
        return;
    }
    unit->SetFamily(family->GetRef());
    unit->SetBase(UnityMgrC->GetBasicUnity(family->GetRef()));
    const int32_t id = unit->GetRef();
    iRunEditor(UnityMgrC, unit, 3);
    // A stored unit that no cache holds goes to the model manager's; one the user did not save
    // is nobody's but this window's.
    const bool inClient = UnityMgrC->UnloadObject(id, false);
    TBasicObjectMgr* model = TBasicObjectMgrC::GetModelMgr(bcUnidadFisica, false);
    const bool inModel = model && model->ObjectExists(id, true);
    // The conditions run in order: registering is tried only for a unit that exists but that the
    // model does not hold in its cache.
    const bool stored = model && !inModel && model->ObjectExists(id, false) && model->RegisterObject(unit);
    // Deleted only when the client did not hold it, the model did not hold it and the model did
    // not take it now; otherwise a manager may still use it.
    if (!inClient && !inModel && !stored) delete unit;
    // A unit stored without an announcement shows as well.
    iForceTableUpdate(family->GetRef());
}

void TUnityEditor::EditUnity(int row, bool fromCommand) {
    TBasicObject* unit = iRowUnit(row);
    if (!unit || !UnityMgrC) return;
    iRunEditor(UnityMgrC, unit, fromCommand ? 4 : 2);
    iShowMessages();
}

// The announcement runs during DelObject and builds the rows again, so neither the row number nor
// the unit is used after it.
void TUnityEditor::DelUnity(int row) {
    TBasicObject* unit = iRowUnit(row);
    if (!unit || !UnityMgrC) return;
    // The delete announcement refills the table.
    UnityMgrC->DelObject(unit, false);
    iShowMessages();
}

// The three properties can be edited when the family is complex, or has no units, or no unit
// manager exists. A family that is not complex and has three units gets them read-only.
void TUnityEditor::EditFamily() {
    TClasifyNode* family = iSelectedNode();
    if (!family || !ClasifyMgrC) return;
    TBasicObjectList units;
    const bool open = family->GetIsComplex() || !UnityMgrC || UnityMgrC->GetObjectsF(family->GetRef(), units) == 0;
    for (const char* key : {"ISCOMPLEX", "NUMERATOR", "DENOMINATOR"})
        if (AutomaticPropertyBase* property = TAutomaticObject::GetProperty(bcClasificacion, key)) {
            // The flag sits on the property of the class, shared by all families, so it is set one
            // way or the other each time and never left from the last family.
            if (open)
                property->m_Flags.Exclude(opReadOnly);
            else
                property->m_Flags.Include(opReadOnly);
        }
    iRunEditor(ClasifyMgrC, family, m_Locked ? 4 : 2);
}

// Keeps the table in step with changes announced elsewhere. A unit that was not deleted is dropped
// from the client cache, so that the refill does not use the old copy, and its selected family is
// marked. A changed classification has the family's units loaded again.
void TUnityEditor::evCaptureChanges(void*, TCallbackType type, int16_t group, int64_t value) {
    TClasifyNode* family = iSelectedNode();
    if (group == bcUnidadFisica) {
        if (type != ctObjectDeleted && UnityMgrC && UnityMgrC->GetObjectA(int32_t(value), false)) {
            UnityMgrC->UnloadObject(int32_t(value), false);
            Mark(family, nsChanged);
        }
        iForceTableUpdate(family ? family->GetRef() : 0);
    } else if (group == bcClasificacion && type == ctObjectChanged) {
        if (!family || !UnityMgrC) return;
        // After a failed load the table keeps its rows and OnChanged is not called.
        if (!UnityMgrC->ForceLoadF(family->GetRef())) {
            iShowMessages();
            return;
        }
        iForceTableUpdate(family->GetRef());
    } else {
        return;
    }
    if (OnChanged) OnChanged();
}

// Node property dialog ---------------------------------------------------------------------------

bool PresenceValid(const std::string& text) {
    // The default of -1 makes text that is no number fail in the same way as a negative one: "0"
    // and "12" pass, "-3" and "abc" do not.
    return StrToIntDef(text, -1) >= 0;
}

bool AcceptNodeProperties(TClasifyNode* node, const std::string& presence, const std::string& description) {
    // Tested before anything is written, so a refused presence leaves the description unchanged
    // too. The node is changed in memory only; storing it is a separate step.
    if (!node || !PresenceValid(presence)) return false;
    node->SetPropertyValue("PRESENCIA_MINIMA", presence);
    node->SetDescription(description);
    return true;
}
