// The window that lives docked in the main window's page control (or a dock panel): its own
// main menu is merged into the main window's menu while it is docked and shown, and shows in a
// menu bar of the window's own, at the top of its layout, while the window is on its own (shown
// by itself, modal or not); the registry of docked windows hears through two closures when one
// lands, leaves or dies. Dragged out of its page control, the window floats and goes back when
// dragged by its title or the free part of its menu bar and let go over the page control.
#pragma once

#include <string>

#include <QPointer>

#include "Frmbasic.h"
#include "Menus.h"

class QMenuBar;

class TDockable : public TBasicForm {
    Q_OBJECT
public:
    explicit TDockable(QWidget* owner = nullptr);

    // The main window's main menu; set by the main window.
    static inline QPointer<TMainMenu> m_MainMenu;

    // Docks into a page control or dock panel, or embeds into any other control; nothing when
    // the window is docked already.
    virtual void MyManualDock(QWidget* site, bool visible = true);

    TModalResult ShowModal() override;
    void Show() override;
    void Hide() override;

    // Binds the window to a site that already holds it (without docking).
    void SetDockData(QWidget* site);
    // Binds the site's dock and undock events to this window.
    void iCaptureEvents(QWidget* site);
    void evOnDockDrop(QObject* sender, TDragDockObject* source, int x, int y);
    void evOnUnDock(QObject* sender, QWidget* client, QWidget* newTarget, bool& allow);
    void iMergeMenu();
    void iUnmergeMenu();
    void CaptureDockEv(TNotifyEvent onDock, TNotifyEvent onUndock);
    bool IsDestroying() const { return m_bDestroying; }
    // Puts the working control into the client panel; a title shows in the title control.
    void SetActiveControl(QWidget* control, const std::string& title);

    // Copies one menu item's settings (not its items) onto another.
    void CopiarOpciones(TMenuItem* target, TMenuItem* source);
    // Copies the items of `sourceParent`, with all their levels, under `targetParent`.
    void AddMenuItems(TMenuItem* targetParent, TMenuItem* sourceParent);
    // As AddMenuItems, inserting from `position` on.
    void InsertItems(int position, TMenuItem* targetParent, TMenuItem* sourceParent);

    QWidget* DockSite() const { return m_DockSite; }
    TMainMenu* Menu() const { return m_Menu; }
    // The bar that shows the window's menu while the window is on its own; null while it is
    // docked or embedded, or when it has no menu of its own.
    QMenuBar* OwnMenuBar() const { return m_OwnBar; }
    // Embedded in a window with a menu of its own, the window keeps its menu to itself: it is
    // neither merged into the main window's menu nor shown in a bar of the window's own, so that
    // the host's menu stays the one in use.
    void KeepMenuToItself();

protected:
    void InitForm() override;
    void DestroyForm() override;
    void changeEvent(QEvent* event) override;
    // The window's menu changed (an entry's state, caption or visibility): the bar that shows it,
    // the main window's while it is merged there or the window's own, shows it as it is now.
    void iMenuChanged();

    bool m_bDestroying = false;
    QPointer<QWidget> m_TitleControl;
    QPointer<QWidget> m_ClientPanel;
    QPointer<TImageList> m_ImageList;
    QPointer<QWidget> m_DockSite;
    QPointer<TMainMenu> m_Menu;
    TNotifyEvent m_OnDock;
    TNotifyEvent m_OnUndock;

private:
    // The window's own bar is there exactly while the window is on its own (a window of its own,
    // in no site) and has a menu; the bar leaves once no running command stands on it. `refresh`
    // shows the menu as it is now in a bar that is there already (the window is being shown).
    void iPlaceOwnMenu(bool refresh = false);
    TMenuItem* iCopyItem(TMenuItem* targetParent, TMenuItem* source);
    // Copies the items with all their levels, appended (position < 0) or inserted from position.
    void iCopyItems(TMenuItem* targetParent, TMenuItem* sourceParent, int position);

    QPointer<QMenuBar> m_OwnBar;
    // The way back into the site the window left; docks it as MyManualDock does.
    TDockDrag* m_DockDrag;
};
