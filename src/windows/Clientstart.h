// The window side of the client layer's start-up: the log window and the message forwarder
// that pours each command's messages into it, and the registry of dockable windows.
#pragma once

#include <functional>

#include <cstdint>
#include <vector>

class QWidget;
class TAction;
class TDockable;
class TMainMenu;

// The registry of the dockable windows docked into the main window's page control, each kept with
// the action that opened it. The browsers' window library provides it through RegisterFactory;
// until one does there is none, and the callers do without.
class TDockablesRegistry {
public:
    virtual ~TDockablesRegistry() = default;
    // Asks every registered window its own close question (unsaved changes), in the order CloseAll
    // closes them; false as soon as one says no, and the caller then closes none. CloseAll closes
    // them without asking again.
    virtual bool CanCloseAll() { return true; }
    // Closes every registered window.
    virtual void CloseAll() = 0;
    // Refreshes every registered window.
    virtual void Refresh() = 0;
    // The number of windows docked now.
    virtual int DockedCount() const = 0;
    // Activates the window the action opened; when none, opens the objects browser of the class
    // and subclass and registers it with the action. The window, or null.
    virtual TDockable* ActiveForm(TAction* action, short cls, short subclass) = 0;
    // The objects browser of the class (the one open, else a new one) showing those objects.
    virtual TDockable* ActiveForm(short cls, short subclass, const std::vector<int32_t>& ids) = 0;
    // Brings a registered window forward.
    virtual void ActiveForm(TDockable* window) = 0;
    // Registers a window the caller built and docked (or, when the action is registered
    // already, brings that action's window forward).
    virtual void AddFormA(TDockable* window, TAction* action) = 0;
    // The position of the action's latest entry; -1 when none.
    virtual int SearchAction(TAction* action) = 0;
    // Activates the window shown in a page of the page control (a page change).
    virtual void ActivatePage(QWidget* page) = 0;

    using TFactory = std::function<TDockablesRegistry*(QWidget* dockSite, TMainMenu* mainMenu)>;
    static void RegisterFactory(TFactory factory);
    static const TFactory& Factory();
};

namespace ControlMgrsC {

// Installs the message forwarder and creates the log window (hidden), stored in LogForm.
void Start();
// Creates the registry of dockable windows, when a factory for it is registered.
void StartDockable(QWidget* dockSite, TMainMenu* mainMenu);
// Deletes the registry.
void EndDockable();
// The registry, or null.
TDockablesRegistry* Dockables();
// Takes the forwarder back and deletes the log window.
void End();

// The forwarder: the pending log lines and then the pending messages, as one text with a line
// break between them, into the log window, which is shown. Nothing when both are empty. Called
// from another thread, it does its work on the application's thread when its event loop runs.
void MessagesToLogForm(void* sender);

} // namespace ControlMgrsC
