// Storage of schedule sequences (class 18) and of the daily schedules they are made of.
//
// TSeqScheduleMgr keeps the sequences in SCHEDULES_TB through the generic storage and the daily
// schedules in SCHEDULE_TB, one row each. It owns the process's pool of daily schedules (its
// TSeqScheduleMgrCom base): LoadSecondaryObjects fills it from SCHEDULE_TB, every sequence read
// has its days resolved against it (iCompleteLoad), and every save of a sequence writes the
// sequence's daily schedules beside its row (iCompleteSave). The global SeqScheduleMgr holds the
// one instance made at start-up (slot msSeqSchedule); every reference to a sequence loads it
// through this manager, so a loaded sequence always has its days resolved.
//
// Daily schedules and their marks
//   A daily schedule marked 'N' has no row yet and is inserted; one marked 'S' is updated. A
//   save writes every daily schedule of the sequence, a shared one once per day that holds it.
//   A schedule is marked 'S' when its row is written and gets 'N' back when that write does not
//   stay: when the save's own transaction, the batch or the import it belongs to is rolled back
//   or fails to commit. Nothing here deletes a row of SCHEDULE_TB or removes a pool schedule.
//
// Loading: LoadSecondaryObjects reads SCHEDULE_TB in identifier order and adds the schedules the
// pool does not hold yet (a planning run loads the manager again; the schedules that live
// sequences use are never replaced). TSeqSchedule::m_LastScheduleId is raised to every
// identifier loaded or received, so a new daily schedule never takes a used identifier.
//
// The SCHEDULE_LIST document (daily schedules travelling with a sequence between a client and
// the storage), declaration version "1.0", encoding "UTF-8", standalone "no":
//   DATAPACKET
//     SEQSCHEDULES        a sequence save only: the sequence in the element form of TXMLStream
//     SCHEDULE_LIST
//       SCHEDULE value="<the TSchedule::SaveToString text>"   (zero or more)
// The reader goes by position (first and second child of the root), not by name.
//
// Used on the main thread.
#pragma once

#include <cstdint>
#include <string>

#include <pugixml.hpp>

#include "Basicobjectmgrs.h"
#include "Seqschedulemgrcom.h"

class TSeqSchedule;

class TSeqScheduleMgr : public TBasicObjectMgrS, public TSeqScheduleMgrCom {
public:
    static constexpr const char* SequencesTable = "SCHEDULES_TB";
    static constexpr const char* SchedulesTable = "SCHEDULE_TB";

    // Registers the class's properties, sets TSeqSchedule::m_LastScheduleId to 0, checks the
    // tables and adds the default sequence to an empty SCHEDULES_TB. A failure of the default
    // sequence raises "TSeqScheduleMgr::iVerifyInities", CR LF and the cause.
    TSeqScheduleMgr();
    // Deletes the pool's daily schedules (those no live sequence still holds).
    ~TSeqScheduleMgr() override;

    // The generic check; when SCHEDULES_TB has no row, the sequence HL-V: seven days from
    // Monday, Monday to Friday 09:00-18:00, each day with a daily schedule of its own.
    void iVerifyTables() override;
    // A new sequence with the defaults; no identifier.
    TBasicObject* iGetNewObject() override;
    // Resolves the sequence's days in the pool.
    bool iCompleteLoad(TGenericQuery* source, TBasicObject* object) override;
    // Writes the sequence's daily schedules on the query's session. On failure pushes
    // "EXP - Excepción al grabar los horarios diarios", CR LF and the cause, and answers false.
    bool iCompleteSave(TGenericQuery* target, TBasicObject* object) override;
    TBasicClass GetClass() const override;
    // Reads a sequence save of the SCHEDULE_LIST document: the daily schedules of the list
    // first (see the .cpp), then the sequence, saved. The sequence's identifier; 0 when the
    // document has fewer than two elements under its root or the sequence is not saved; -1
    // (with "EXP - Excepción al grabar los horarios" pushed) on a failure.
    int32_t SaveObjectFromString(const std::string& xml) override;
    // Adds the rows of SCHEDULE_TB the pool does not hold; the number of rows read. A row that
    // does not read is reported ("EXP - Excepción al cargar los horarios diarios") and skipped.
    int LoadSecondaryObjects(TBasicClass cls) override;
    // The days of an imported sequence from its attributes D1 to D35 ("hh:mm-hh:mm"; an end
    // before the start is on the next day); an attribute of other than two pieces is ignored,
    // one that is not a time raises EConvertError. The new daily schedules join the pool. A
    // record without D1 .. D35 and SCHEDULES keeps the stored days, fitted to its number of
    // days; one with them replaces them all (a SCHEDULES of the record never stays).
    void iCompleteImportObj(TBasicObject* object, pugi::xml_node node) override;

    // The pool as a SCHEDULE_LIST document: 1 written, 0 for an empty pool (`out` untouched),
    // -1 on a failure ("EXP - Excepción al serializar los horarios" pushed).
    short GetSchedulesAsXML(std::string& out);
    // A sequence save as the client writes it: the sequence, then one SCHEDULE per day in day
    // order, skipping days without schedule and schedules of 100 s or less (a schedule that
    // several days share is written once per day).
    static void GetSequenceAsXML(TSeqSchedule* sequence, std::string& out);

    const std::string& GetScheduleInsertSQL() const { return m_ScheduleInsertSQL; }
    const std::string& GetScheduleUpdateSQL() const { return m_ScheduleUpdateSQL; }

private:
    void iAddDefaultSequence();
    // Raises TSeqSchedule::m_LastScheduleId to the highest identifier of SCHEDULE_TB.
    void iRaiseLastScheduleId();

    std::string m_ScheduleInsertSQL;
    std::string m_ScheduleUpdateSQL;
};

// The one manager of schedule sequences while the model stands; null otherwise.
extern TSeqScheduleMgr* SeqScheduleMgr;

// Joins the manager to the model start-up (slot msSeqSchedule).
void RegisterSeqScheduleMgr();
