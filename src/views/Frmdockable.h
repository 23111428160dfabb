// The window that lives docked in the main window's page control (or a dock panel): its own
// main menu is merged into the main window's menu while it is docked and shown; the registry
// of docked windows hears through two closures when one lands, leaves or dies.
#pragma once

#include <string>

#include <QPointer>

#include "Frmbasic.h"
#include "Menus.h"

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

protected:
    void DestroyForm() override;

    bool m_bDestroying = false;
    QPointer<QWidget> m_TitleControl;
    QPointer<QWidget> m_ClientPanel;
    QPointer<TImageList> m_ImageList;
    QPointer<QWidget> m_DockSite;
    QPointer<TMainMenu> m_Menu;
    TNotifyEvent m_OnDock;
    TNotifyEvent m_OnUndock;

private:
    TMenuItem* iCopyItem(TMenuItem* targetParent, TMenuItem* source);
    // Copies the items with all their levels, appended (position < 0) or inserted from position.
    void iCopyItems(TMenuItem* targetParent, TMenuItem* sourceParent, int position);
};
