#include "Frmdockable.h"

TDockable::TDockable(QWidget* owner) : TBasicForm(owner) {}

void TDockable::DestroyForm() {
    m_TitleControl = nullptr;
    m_ClientPanel = nullptr;
    m_ImageList = nullptr;
    m_bDestroying = true;
    // A docked window takes its menu out of the main menu before it dies.
    iUnmergeMenu();
    if (m_OnUndock) m_OnUndock(this);
    TBasicForm::DestroyForm();
}

namespace {
bool IsDockSite(QWidget* site) {
    auto* panel = qobject_cast<TPanel*>(site);
    return qobject_cast<TPageControl*>(site) || (panel && panel->DockSite);
}
} // namespace

void TDockable::MyManualDock(QWidget* site, bool visible) {
    if (m_DockSite || !site) return;
    if (IsDockSite(site)) {
        SetDragKind(dkDock);
        SetPosition(poDesigned);
        m_DockSite = site;
        iCaptureEvents(site);
        ManualDock(site, m_TitleControl, alClient);
    } else {
        iEmbedInto(site);
        m_DockSite = site;
        iMergeMenu();
    }
    SetBorderWidth(0);
    if (HostDockSite())
        HostDockSite()->ShowClient(this, visible);
    else
        setVisible(visible);
}

TModalResult TDockable::ShowModal() {
    SetDragKind(dkDrag);
    return TBasicForm::ShowModal();
}

void TDockable::Show() {
    TBasicForm::Show();
    if (m_DockSite) iMergeMenu();
}

void TDockable::Hide() {
    if (m_DockSite) iUnmergeMenu();
    TBasicForm::Hide();
}

void TDockable::SetDockData(QWidget* site) {
    m_DockSite = site;
    iCaptureEvents(site);
}

void TDockable::iCaptureEvents(QWidget* site) {
    TDockSite* dockSite = nullptr;
    if (auto* pages = qobject_cast<TPageControl*>(site)) dockSite = pages;
    if (auto* panel = qobject_cast<TPanel*>(site)) dockSite = panel;
    if (!dockSite) return;
    // The events act on the window that docks or leaves; a control that is no dockable window
    // falls to this window while it lives.
    QPointer<TDockable> bound(this);
    dockSite->OnDockDrop = [bound](QObject* sender, TDragDockObject* source, int x, int y) {
        TDockable* window = source ? qobject_cast<TDockable*>(source->Control) : nullptr;
        if (!window) window = bound;
        if (window) window->evOnDockDrop(sender, source, x, y);
    };
    dockSite->OnUnDock = [bound](QObject* sender, QWidget* client, QWidget* newTarget, bool& allow) {
        TDockable* window = qobject_cast<TDockable*>(client);
        if (!window) window = bound;
        if (window) window->evOnUnDock(sender, client, newTarget, allow);
    };
}

void TDockable::evOnDockDrop(QObject*, TDragDockObject* source, int, int) {
    iMergeMenu();
    if (m_OnDock) m_OnDock(source ? source->Control : nullptr);
}

void TDockable::evOnUnDock(QObject*, QWidget* client, QWidget*, bool&) {
    iUnmergeMenu();
    if (m_OnUndock) m_OnUndock(client);
    m_DockSite = nullptr;
}

void TDockable::iMergeMenu() {
    if (m_MainMenu && m_DockSite && m_Menu) m_MainMenu->Merge(m_Menu);
}

void TDockable::iUnmergeMenu() {
    if (m_MainMenu && m_DockSite && m_Menu) m_MainMenu->Unmerge(m_Menu);
}

void TDockable::CaptureDockEv(TNotifyEvent onDock, TNotifyEvent onUndock) {
    m_OnDock = std::move(onDock);
    m_OnUndock = std::move(onUndock);
}

void TDockable::SetActiveControl(QWidget* control, const std::string& title) {
    if (!control || !m_ClientPanel) return;
    control->setParent(m_ClientPanel);
    if (auto* form = qobject_cast<TForm*>(control)) form->SetAlign(alClient);
    else control->setGeometry(m_ClientPanel->contentsRect());
    control->setVisible(true);
    if (!title.empty() && m_TitleControl) SetControlText(m_TitleControl, " " + title);
    m_ClientPanel->setVisible(true);
}

void TDockable::CopiarOpciones(TMenuItem* target, TMenuItem* source) {
    if (!target || !source) return;
    target->Caption = source->Caption;
    target->Visible = source->Visible;
    target->Enabled = source->Enabled;
    target->Default = source->Default;
    target->Hint = source->Hint;
    target->Tag = source->Tag;
    target->RadioItem = source->RadioItem;
    target->GroupIndex = source->GroupIndex;
    target->Checked = source->Checked;
    target->Action = source->Action;
    target->OnClick = source->OnClick;
    target->ShortCut = source->ShortCut;
    QPixmap image;
    if (source->ImageIndex >= 0 && m_ImageList && m_ImageList->GetBitmap(source->ImageIndex, image))
        target->Bitmap = image;
    else
        target->Bitmap = source->Bitmap;
}

TMenuItem* TDockable::iCopyItem(TMenuItem* targetParent, TMenuItem* source) {
    auto* item = new TMenuItem(targetParent);
    CopiarOpciones(item, source);
    return item;
}

void TDockable::AddMenuItems(TMenuItem* targetParent, TMenuItem* sourceParent) {
    iCopyItems(targetParent, sourceParent, -1);
}

void TDockable::InsertItems(int position, TMenuItem* targetParent, TMenuItem* sourceParent) {
    iCopyItems(targetParent, sourceParent, position);
}

void TDockable::iCopyItems(TMenuItem* targetParent, TMenuItem* sourceParent, int position) {
    if (!targetParent || !sourceParent) return;
    for (int i = 0; i < sourceParent->Count(); ++i) {
        TMenuItem* source = sourceParent->Items(i);
        TMenuItem* item = iCopyItem(targetParent, source);
        if (position < 0) targetParent->Add(item);
        else targetParent->Insert(position++, item);
        if (source->Count() > 0) iCopyItems(item, source, -1);
    }
}
