// What the main window's commands reach of the plan manager and of windows that other units
// build: each entry is filled by the unit that provides it (at start-up, or by a test). An empty
// entry makes its command say that the function is not available, and do nothing else.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Basicobjectmgr.h"
#include "Basicpointmgr.h"
#include "Fecha.h"

class QWidget;
class TDockable;
class TGanttMgr;
class TPlann;

struct TMainCommands {
    // The plan manager of the client layer.
    // A Gantt's interval: the view window, or else asked (the dialog remembers it under the
    // section); true when confirmed.
    std::function<bool(QWidget* owner, const std::string& section, bool useViewWindow, TFecha& start, TFecha& end)>
        GetIntervalGantt;
    // Fills a Gantt with the posts (12) or the employees (14) of the real plan; may raise.
    std::function<void(TBasicClass cls, TFecha start, TFecha end, TGanttMgr* gantt)> FillGantt;
    // Per employee its planned points, per post its uncovered points (a null plan: the real one).
    std::function<TListPointsMgr(TPlann* plann)> GetPlanifiedWorkers;
    std::function<TListPointsMgr(TPlann* plann)> GetFreeActivities;
    std::function<TPlann*()> LoadPlannReal;
    std::function<void()> RestartControlPresence;

    // The classification tree window on a node, and the physical-unit editor (dockable, not
    // docked yet).
    std::function<TDockable*(QWidget* owner, int32_t node)> MakeViewClasify;
    std::function<TDockable*(QWidget* owner)> MakeEditUnity;

    // The plan editor: made (dockable, not docked yet) with the handler its closing calls; shown a
    // plan; its classification filter applied again; refreshed when its page is shown.
    std::function<TDockable*(QWidget* owner, std::function<void()> onClose)> MakePlannEditor;
    std::function<void(TDockable* editor, TPlann* plann)> SetPlannEditorPlan;
    std::function<void(TDockable* editor)> RefreshPlannEditorFilter;
    std::function<void(TDockable* editor)> RefreshPlannEditor;

    // The file import window for objects of a class and subclass, modal.
    std::function<void(QWidget* owner, TBasicClass cls, TBasicSubclass subclass)> ImportBrowser;
    // The modal lists of presence marks and of delays.
    std::function<void(QWidget* owner)> BrowserPresences;
    std::function<void(QWidget* owner)> BrowserRetrasos;

    // Starts a program as a separate process; empty: the system's own start, detached.
    std::function<void(const std::string& program)> StartDetached;

    // Empties every entry.
    void Clear() { *this = TMainCommands(); }
};

extern TMainCommands MainCommands;

// Fills the entries whose windows the program holds: the classification window and the physical
// unit editor.
void InstallMainCommands();

// The message of a command whose function is not available.
inline constexpr const char* NotAvailableText = "Esta funcionalidad no está disponible en esta versión";
