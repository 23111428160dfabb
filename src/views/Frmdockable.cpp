/*
 * Docks a window into a site or embeds it as a child, and moves its menu to match: into the main
 * window's menu while it has a site, into a QMenuBar of its own while it stands alone. The
 * docking, merging and menu bar code all read m_DockSite, so it has to be set before a merge and
 * may be cleared only after the unmerge. The site's events come back through evOnDockDrop and
 * evOnUnDock, which also tell the closures given to CaptureDockEv. The last part copies menu items
 * with their sublevels.
 */
#include "Frmdockable.h"

#include <QEvent>
#include <QLayout>
#include <QMenuBar>

// The drag helper gets a function instead of a fixed list because m_TitleControl and m_OwnBar are
// set and replaced during the window's life.
TDockable::TDockable(QWidget* owner)
    : TBasicForm(owner),
      m_DockDrag(new TDockDrag(
          this, [this] { return std::vector<QWidget*>{m_TitleControl, m_OwnBar}; },
          [this](QWidget* site) {
              MyManualDock(site, true);
              Show();
          })) {}

void TDockable::InitForm() {
    TBasicForm::InitForm();
    iPlaceOwnMenu();
}

void TDockable::DestroyForm() {
    m_TitleControl = nullptr;
    m_ClientPanel = nullptr;
    m_ImageList = nullptr;
    // Set before the calls below so that iPlaceOwnMenu builds no new bar for a window that is
    // going away.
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
        // evOnDockDrop merges the menu only when m_DockSite is set, so the site and its handlers
        // must be in place before ManualDock can raise the event.
        m_DockSite = site;
        iCaptureEvents(site);
        ManualDock(site, m_TitleControl, alClient);
    } else {
        iEmbedInto(site);
        m_DockSite = site;
        // iCaptureEvents is not used for a plain control, so the merge is called directly, once
        // m_DockSite is set.
        iMergeMenu();
    }
    // With m_DockSite set, this takes away the bar the window had while it stood alone.
    iPlaceOwnMenu();
    SetBorderWidth(0);
    if (HostDockSite())
        HostDockSite()->ShowClient(this, visible);
    else
        setVisible(visible);
}

TModalResult TDockable::ShowModal() {
    SetDragKind(dkDrag);
    iPlaceOwnMenu(true);
    return TBasicForm::ShowModal();
}

void TDockable::Show() {
    iPlaceOwnMenu(true);
    TBasicForm::Show();
    // Hide took the menu out of the main menu, so a docked window merges it again here; one
    // without a site had its own bar refreshed above.
    if (m_DockSite) iMergeMenu();
}

void TDockable::Hide() {
    if (m_DockSite) iUnmergeMenu();
    TBasicForm::Hide();
}

void TDockable::SetDockData(QWidget* site) {
    m_DockSite = site;
    iCaptureEvents(site);
    iPlaceOwnMenu();
}

void TDockable::iCaptureEvents(QWidget* site) {
    TDockSite* dockSite = nullptr;
    if (auto* pages = qobject_cast<TPageControl*>(site)) dockSite = pages;
    if (auto* panel = qobject_cast<TPanel*>(site)) dockSite = panel;
    if (!dockSite) return;
    // The events act on the window that docks or leaves; a control that is no dockable window
    // falls to this window while it lives.
    QPointer<TDockable> bound(this);
    // Binding replaces the handlers of a window bound earlier, yet each docking window still gets
    // its own event, because the target is looked up from the dragged control first. The QPointer
    // reads null once this window is gone, and an event with no other target is then dropped.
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

void TDockable::evOnUnDock(QObject* sender, QWidget* client, QWidget*, bool&) {
    // The unmerge tests m_DockSite, so it has to come before the site is cleared.
    iUnmergeMenu();
    if (m_OnUndock) m_OnUndock(client);
    m_DockSite = nullptr;
    // The way back is recorded only when this window itself left, not when it merely stands in for
    // another control.
    if (client == this) m_DockDrag->SetSite(qobject_cast<QWidget*>(sender));
    // Let go as a window of its own, it shows its menu itself.
    iPlaceOwnMenu();
}

void TDockable::iMergeMenu() {
    if (m_MainMenu && m_DockSite && m_Menu) m_MainMenu->Merge(m_Menu);
}

void TDockable::iUnmergeMenu() {
    if (m_MainMenu && m_DockSite && m_Menu) m_MainMenu->Unmerge(m_Menu);
}

void TDockable::KeepMenuToItself() {
    // Unmerging needs m_Menu, so it comes first. With m_Menu null, iPlaceOwnMenu then removes the
    // window's own bar and builds none.
    iUnmergeMenu();
    m_Menu = nullptr;
    iPlaceOwnMenu();
}

void TDockable::iMenuChanged() {
    if (!m_Menu) return;
    // The main menu may hold another window's menu at the moment, so it is rebuilt only when this
    // one is merged there.
    if (m_MainMenu && m_MainMenu->Merged() == m_Menu) m_MainMenu->Rebuild();
    if (m_OwnBar && m_Menu->MenuBar() == m_OwnBar) m_Menu->Rebuild();
}

void TDockable::changeEvent(QEvent* event) {
    TBasicForm::changeEvent(event);
    // Put into a control or let go as a window of its own.
    if (event->type() == QEvent::ParentChange) iPlaceOwnMenu();
}

void TDockable::iPlaceOwnMenu(bool refresh) {
    const bool own = m_Menu && !m_DockSite && isWindow() && !m_bDestroying;
    // A bar that already shows the right menu stays. Any other bar is dismantled below, and a new
    // one is built if the window still needs it, so a changed m_Menu goes through both steps.
    if (own && m_OwnBar && m_Menu->MenuBar() == m_OwnBar) {
        if (refresh) m_Menu->Rebuild();
        return;
    }
    if (m_OwnBar) {
        // The bar (and the menus it shows) leaves now; a command chosen in it keeps it until it
        // returns.
        QMenuBar* bar = m_OwnBar;
        m_OwnBar = nullptr;
        // Searches the window's child menus instead of using m_Menu, which may already be null or
        // name another menu.
        for (TMainMenu* menu : findChildren<TMainMenu*>())
            if (menu->MenuBar() == bar) menu->SetMenuBar(nullptr);
        // The layout keeps room for its menu bar, so the bar is taken out of it and the layout
        // recalculated.
        if (QLayout* place = layout(); place && place->menuBar() == bar) {
            place->setMenuBar(nullptr);
            place->invalidate();
        }
        bar->hide();
        DisposeLater(bar);
    }
    if (!own) return;
    m_OwnBar = new QMenuBar(this);
    m_OwnBar->setObjectName("OwnMenuBar");
    if (QLayout* place = layout()) {
        place->setMenuBar(m_OwnBar);
        place->invalidate();
    }
    m_Menu->SetMenuBar(m_OwnBar);
    m_OwnBar->show();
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
    // The picture from the image list wins. A negative index, no list or a failed lookup falls
    // back to the item's own bitmap.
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
    // Each item is copied and attached before its children, which are appended to the new copy,
    // hence the -1 in the recursion. On the top level, position advances with each insertion and
    // so keeps the source order: three items inserted from 2 land at 2, 3 and 4.
    for (int i = 0; i < sourceParent->Count(); ++i) {
        TMenuItem* source = sourceParent->Items(i);
        TMenuItem* item = iCopyItem(targetParent, source);
        if (position < 0) targetParent->Add(item);
        else targetParent->Insert(position++, item);
        if (source->Count() > 0) iCopyItems(item, source, -1);
    }
}
