// What the plan editor's Gantt and report pages decide without a display: the states of the
// employee Gantt's pop-up commands for the mode, the selected box and the selected cell; the
// commands a selection of the tree offers; and, for each report page, what it shows, how it is
// made and its caption.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Basicdefines.h"

class TBasicPoint;

// The employee Gantt's pop-up commands as the pop-up opens.
struct TGanttPopupStates {
    // The delete command: shown for a task-like box or an incidence (type 6), in consulting mode.
    bool DelBoxVisible = false;
    short DelBoxTag = 0;       // the box's point type while shown
    std::string DelBoxCaption; // "Eliminar" and the type's name while shown; empty: left as it was
    // Enabled states.
    bool AddIncidence = false;
    bool AddIncidenceType = false;
    bool DelBox = false;
    bool AddTask = false;
    bool SetPresence = false;
    bool operator==(const TGanttPopupStates&) const = default;
};

// `box` the Gantt's selected box (or null); `column` the first value of the selected cell.
TGanttPopupStates GanttPopupStates(bool editing, const TBasicPoint* box, int column);

// The commands that follow the tree's selection of an object of the class.
struct TTreeSelectionStates {
    bool ReplanifyVisible = false; // an employee, in edit mode
    bool CoverageVisible = false;  // a post
    bool OccupationVisible = false;// an employee
    bool DelaysEnabled = false;    // an employee: the delay list and adding a delay
    bool operator==(const TTreeSelectionStates&) const = default;
};

TTreeSelectionStates TreeSelectionStates(bool editing, TBasicClass cls);

// The report pages of the plan editor, in the order of their tabs.
enum class TReportData : uint8_t {
    PlanifiedWorkers, // employee id to his planned object
    FreeActivities    // post id to the manager of its free tasks
};
enum class TReportKind : uint8_t {
    Organize, // the weekly report of one point type
    Counter   // the hour counter of a period, all point types
};

struct TReportPage {
    const char* Page;      // the tab's caption
    TReportData Data;
    TReportKind Kind;
    TTimePointType Type;   // the points shown (tpAny: all)
    TTimesGroup Group;     // the counter's period
    const char* Caption;   // the report's caption, translated when shown
    bool HideShowActivity; // the report never offers "Mostrar puesto"
};

inline constexpr size_t kReportPages = 5;
const std::array<TReportPage, kReportPages>& ReportPages();
// The index in ReportPages of the tab's caption; -1 for a page without a report.
int ReportPageIndex(const std::string& page);
