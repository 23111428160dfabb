// Cycle point managers: the periodic points of one owner (the holidays of a calendar, the
// incidences of an employee ...) and their expansion into concrete points over a date range.
// The manager's own list (the base TBasicPointMgr) holds the expanded points; the cycles live
// in a second list. Every expansion renumbers the cycles 1, 2, 3 ... in their order and gives
// each expanded point the group number of its cycle. Calendars, employees and posts derive
// from this class as their second base.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Basicpointmgr.h"
#include "Cyclepoint.h"

class TCyclePointMgr : public TBasicPointMgr {
public:
    // Empty lists, counter 0, range from 00:00 of 1 January of the current year to the global
    // maximum date.
    TCyclePointMgr();
    TCyclePointMgr(const TCyclePointMgr& other) = default;
    TCyclePointMgr& operator=(const TCyclePointMgr&) = delete;

    // Deletes the expanded points and the cycles.
    ~TCyclePointMgr() override;
    // Expansions over [a, b] with a plain point or a box prototype. With force false a
    // manager that already holds expanded points is left as it is. The number of points.
    virtual int Expand(const TFecha& a, const TFecha& b, bool force);
    virtual int ExpandBoxes(const TFecha& a, const TFecha& b, bool force);
    // The same with the caller's prototype (a plain point when null).
    int Expand(TFecha a, TFecha b, TBasicPoint* prototype, bool force);

    // The range: no occurrence is made before its start or after its end (0: no limit).
    TFecha GetAlterInit() const { return m_AlterInit; }
    TFecha GetAlterEnd() const { return m_AlterEnd; }
    void SetAlterInit(const TFecha& start) { m_AlterInit = start; }
    void SetAlterEnd(const TFecha& end) { m_AlterEnd = end; }

    // The cycles list itself, and a copy of its pointers.
    TBasicPointMgr* GetCyclePointsMgr() { return &m_Cycles; }
    const TBasicPointMgr* GetCyclePointsMgr() const { return &m_Cycles; }
    TPointList GetCyclePoints() const { return m_Cycles.GetPoints(); }

    // Adds a copy of c (its Instance(); the caller keeps c) to the cycles, which are sorted.
    // With expand the manager is expanded again over [GetMinDate, GetMaxDate] with the
    // prototype; without, the copy takes the next group number. Returns the copy.
    TBasicPoint* AddCycle(TBasicPoint* c, TBasicPoint* prototype, bool expand);
    // The points join the cycles (ownership passes), which are sorted. With expand and points
    // given, the manager is expanded again with the first point as prototype; otherwise each
    // point takes the next group number.
    void AddCycles(TPointList v, bool expand);
    // Reads a POINTSMGR text through the prototype and adds its points as above.
    void AddCycles(const std::string& xml, TBasicPoint* prototype, bool expand);
    // Takes the cycle of p's group out of the cycles; with expand the manager is expanded again
    // from the first expanded point to the end of the last one with that cycle as prototype;
    // the cycle is then deleted. False when no cycle has that group.
    bool DelCycle(TBasicPoint* p, bool expand);
    // Removes one expanded occurrence (taken out of the list, not deleted) and adapts its
    // cycle: an only occurrence deletes the cycle, the first moves its start, the last moves
    // its end date, one in the middle splits the cycle in two. False when no expanded point has
    // p's group.
    bool DelCyclePoint(TBasicPoint* p);

    // The first cycle of group g, or null.
    TBasicPoint* GetCycleGroup(short g) const;
    // The first cycle whose first occurrence contains d, both ends included, or null.
    TBasicPoint* FindCycle(TFecha d) const;
    // The cycles whose first occurrence overlaps [a, b).
    TPointList FindCycles(TFecha a, TFecha b) const;
    // Empties both lists without deleting anything.
    void ClearCycles();
    // Deletes the expanded points and the cycles.
    void ResetCycles();

    // The later of the first cycle's start and the range start.
    TFecha GetMinDate() const;
    // The later of the last cycle's (virtual) end and the range end.
    TFecha GetMaxDate() const;
    // GetMinDate() < b and GetMaxDate() > a.
    bool Solap(const TFecha& a, const TFecha& b) const;
    // The visible window of the manager's dates.
    TFecha GetStartViewDate() const;
    TFecha GetEndViewDate() const;

    // The cycles list as POINTSMGR XML; loading numbers the cycles 1, 2, 3 ...
    bool LoadCyclesFromXML(const std::string& xml, TBasicPoint* prototype);
    bool SaveCyclesToXML(std::string& out) const;
    // Replaces the cycles by those of a POINTSMGR text, read through the prototype aside first:
    // a text that does not read throws (EXMLDocError, EConvertError) and leaves the cycles as
    // they were. The new cycles are numbered 1, 2, 3 ...; an empty or blank text leaves none.
    void ReplaceCycles(const std::string& xml, TBasicPoint* prototype);
    // The cycles' SmartString.
    std::string AsString() const;

    // The code and description of every box an expansion makes, set by the owner just before
    // it expands into boxes. Shared by the whole process.
    static std::string Code;
    static std::string Description;

protected:
    // Rebuilds the expanded points over [a, b] clamped to the range; see the class comment.
    int iExpand(TFecha a, TFecha b, TBasicPoint* prototype);
    // Orders the expanded points as Sort does, given where each sorted run starts.
    void iMergeRuns(std::vector<size_t> runs);

    uint16_t m_Group = 0; // group number of the last cycle
    TFecha m_AlterInit;
    TFecha m_AlterEnd;
    TBasicPointMgr m_Cycles;
};
