// TDockablesControl: the registry of the dockable windows open in one dock site (the main
// window's page control, or a panel that shows one window at a time). Each entry keeps the
// window, the menu action that opened it (checked while the window is docked) and the class of
// the objects it shows. A menu command asks for its window: an open one is brought forward,
// otherwise the class's client manager builds its browser, which is docked and registered.
//
// The registry never deletes a window (but one it has just built whose set-up failed): it closes
// them. An entry goes as soon as its window dies, docked or floating.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include <QPointer>

#include "Clientstart.h"
#include "Frmdockable.h"
#include "Menus.h"

struct TLastAction {
    QPointer<TAction> Action;
    QPointer<TDockable> Form;
    short Class = -1;   // -1: registered with AddFormA, shows no class
};

class TDockablesControl : public TDockablesRegistry {
public:
    static constexpr short NoClass = -1;

    TDockablesControl(QWidget* dockSite, TMainMenu* mainMenu);
    // Closes every window as CloseAll does.
    ~TDockablesControl() override;

    TDockable* ActiveForm(TAction* action, short cls, short subclass) override;
    TDockable* ActiveForm(short cls, short subclass, const std::vector<int32_t>& ids) override;
    void ActiveForm(TDockable* window) override;
    void AddFormA(TDockable* window, TAction* action) override;
    int SearchAction(TAction* action) override;
    // The action's latest entry copied out; its position or -1.
    int SearchAction(TAction* action, TLastAction& out);
    bool CanCloseAll() override;
    void CloseAll() override;
    void Refresh() override;
    int DockedCount() const override { return static_cast<int>(m_List.size()); }
    void ActivatePage(QWidget* page) override;

    bool IsDestroying() const { return m_Destroying; }
    void SetMainMenu(TMainMenu* menu) { m_MainMenu = menu; }
    // With a panel site: hides the active window.
    void DesactiveLastForm();

    int ActiveIndex() const { return m_Active; }
    const std::vector<TLastAction>& Entries() const { return m_List; }
    QWidget* DockSite() const { return m_DockSite; }

protected:
    TDockable* iActiveForm(TAction* action, short cls, bool show);
    void iAddForm(TDockable* window, TAction* action, short cls);
    void iCloseAll();
    void iCaptureDock(QObject* sender);
    void iCaptureUndock(QObject* sender);

private:
    // Hands the window the registry's two closures.
    void iBind(TDockable* window);
    // Deactivates the active window when the position differs from it.
    void iDeactivateFrom(int previous, int found);
    // Makes the page holding the window the current one (page control sites).
    void iShowPage(TDockable* window);
    int iFind(const TDockable* window) const;
    int iFindClass(short cls) const;
    // Drops the entries whose window is gone.
    void iPurge();
    static void iCheck(TAction* action, bool checked);
    // Builds the class's browser with the dock site as its owner; null (message pushed) when
    // the class has no client manager or no browser.
    TDockable* iMakeBrowser(short cls);
    // A failed find-or-create: frees the window it built, reports the exception.
    void iFail(TDockable* created, const std::string& message);

    bool m_Destroying = false;
    int m_Active = -1;
    std::vector<TLastAction> m_List;
    QPointer<QWidget> m_DockSite;
    QPointer<TMainMenu> m_MainMenu;
};

// Registers the registry's factory with the program's start-up.
void InstallDockablesControl();
