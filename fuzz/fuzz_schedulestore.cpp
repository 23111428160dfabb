// Arbitrary input to the storage of schedule sequences and calendars. The first byte chooses:
//   0  the rest is a SCHEDULE_LIST document for TSeqScheduleMgr::SaveObjectFromString;
//   1  the rest is the attributes D<n> of an imported sequence, for its import completion;
//   2  the rest is the attributes FESTIV<n> of an imported calendar, for its import completion.
// Attributes come one per line: the line's first byte gives n (1 .. 60), the rest the value.
// Every input runs inside a transaction that is rolled back, on managers made for it, so that
// each input starts from the same database: the default rows and five daily schedules.
// An import completion may refuse its line as the import takes a refusal (fuzzsupport::RefusedLine):
// a value that is no date or no times raises EPropertyValue.
// Checked: the pool stays in identifier order; a pool schedule is marked stored exactly when it
// has a row; a saved sequence's days are pool schedules; no new schedule is left listed; an
// imported sequence has one day per COUNTDAYS, each in the pool; an imported calendar's
// holidays are yearly, one day long, in order and apart; a refused line adds no daily schedule to
// the pool and leaves the calendar's holidays as they were.
// With VARDEX_FUZZ_SEEDS naming a folder the target writes its import seeds there and stops.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "Calendar.h"
#include "Calendarmgr.h"
#include "Datasetmgr.h"
#include "Datetime.h"
#include "Dbconnectionmgr.h"
#include "Fuzzsupport.h"
#include "Genericquery.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Seqschedule.h"
#include "Seqschedulemgr.h"
#include "Sysutils.h"
#include "Xmldoc.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// The database of every input, with the default rows stored.
void OpenDatabase() {
    OpenFuzzDatabase();
    delete new TCalendarMgr();
    delete new TSeqScheduleMgr();
}

// The attributes of the lines of `text` on one element, named prefix + n.
pugi::xml_node Element(pugi::xml_document& doc, const std::string& prefix, const std::string& text) {
    pugi::xml_node node = doc.append_child("ROW");
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            const int n = static_cast<unsigned char>(text[start]) % 60 + 1;
            const std::string name = prefix + std::to_string(n);
            const std::string value = text.substr(start + 1, end - start - 1);
            pugi::xml_attribute attribute = node.attribute(name.c_str());
            if (!attribute) attribute = node.append_attribute(name.c_str());
            attribute.set_value(value.c_str());
        }
        start = end + 1;
    }
    return node;
}

void CheckPool(TSeqScheduleMgr& mgr, TGenericQuery& query) {
    const TScheduleList pool = mgr.GetScheduleList();
    std::set<int32_t> stored;
    for (size_t i = 0; i < pool.size(); ++i) {
        Check(pool[i] != nullptr);
        Check(i == 0 || pool[i - 1]->GetId() < pool[i]->GetId());
        Check(mgr.iFindSchedule(pool[i]->GetId()) == pool[i]);
        Check(pool[i]->GetId() <= TSeqSchedule::m_LastScheduleId);
        if (pool[i]->m_Mark == TSchedule::MarkStored) stored.insert(pool[i]->GetId());
    }
    // The rows of the daily schedules, as the transaction sees them.
    query.Close();
    query.SQL.SetText("SELECT ID FROM SCHEDULE_TB");
    query.Open();
    std::set<int32_t> rows;
    for (query.First(); !query.Eof(); query.Next())
        rows.insert(query.Fields(0).AsInteger());
    query.Close();
    Check(rows == stored);
}

void SaveFromString(TSeqScheduleMgr& mgr, TGenericQuery& query, const std::string& text) {
    // The sequence's own identifier, 0 or -1 (the generic save takes any identifier it is given).
    const int32_t id = mgr.SaveObjectFromString(text);
    Check(TSeqSchedule::m_NewSchedules.empty());
    if (id > 0) {
        auto* sequence = dynamic_cast<TSeqSchedule*>(mgr.GetObjectA(id, false));
        Check(sequence != nullptr);
        for (const TSchedule* day : sequence->GetScheduleList())
            Check(!day || mgr.iFindSchedule(day->GetId()) == day);
    }
    CheckPool(mgr, query);
}

void ImportSequence(TSeqScheduleMgr& mgr, TGenericQuery& query, const std::string& text) {
    if (text.empty()) return;
    TSeqSchedule sequence;
    sequence.SetCountDays(static_cast<short>(static_cast<unsigned char>(text[0]) % 50) - 3);
    pugi::xml_document doc;
    const size_t pool = mgr.GetScheduleList().size();
    const bool refused = fuzzsupport::RefusedLine(
        [&] { mgr.iCompleteImportObj(&sequence, Element(doc, "D", text.substr(1))); });
    Check(TSeqSchedule::m_NewSchedules.empty());
    if (refused) {
        // The import drops the sequence of a refused line: only the pool matters.
        Check(mgr.GetScheduleList().size() == pool);
    } else {
        const size_t days = static_cast<size_t>(std::max<short>(sequence.GetCountDays(), 0));
        Check(sequence.GetScheduleList().size() == days);
        Check(sequence.GetSchedulesIds().size() == days);
        for (const TSchedule* day : sequence.GetScheduleList())
            Check(!day || mgr.iFindSchedule(day->GetId()) == day);
    }
    CheckPool(mgr, query);
}

void ImportCalendar(TCalendarMgr& mgr, const std::string& text) {
    std::unique_ptr<TCalendar> calendar(static_cast<TCalendar*>(mgr.iGetNewObject()));
    pugi::xml_document doc;
    const size_t holidays = calendar->GetCyclePoints().size();
    if (fuzzsupport::RefusedLine(
            [&] { mgr.iCompleteImportObj(calendar.get(), Element(doc, "FESTIV", text)); }))
        Check(calendar->GetCyclePoints().size() == holidays);
    const TBasicPointMgr::TPointList cycles = calendar->GetCyclePoints();
    Check(cycles.size() <= 49);
    for (size_t i = 0; i < cycles.size(); ++i) {
        const auto* holiday = dynamic_cast<const TCyclePoint*>(cycles[i]);
        Check(holiday != nullptr);
        Check(holiday->GetType() == tpFestivo && holiday->GetDurationValue() == 86400);
        Check(holiday->GetPeriodicity() == tgAnual && holiday->GetWithWeekend());
        Check(i == 0 || cycles[i - 1]->EndValue() <= holiday->StartValue());
    }
}

// Attribute n (1 .. 60) of an import line, as Element reads it.
std::string Attribute(int n, const std::string& value) {
    return std::string(1, static_cast<char>(n - 1)) + value + "\n";
}

// Import lines of days and holidays, written as the import's files hold them, and lines that the
// import refuses.
std::vector<std::string> Seeds() {
    const auto date = [](int day, int month, int year) {
        return FormatDateTime("dd/mm/yyyy", EncodeDate(year, month, day));
    };
    const auto time = [](int hour) { return FormatDateTime("hh:nn", EncodeTime(hour, 0, 0, 0)); };
    // COUNTDAYS 7 (the byte % 50 - 3).
    const std::string week(1, static_cast<char>(10));
    return {
        Chosen(1, week + Attribute(1, time(9) + "-" + time(18)) + Attribute(2, time(22) + "-" + time(6))),
        // A day that is no times: the line is refused before any daily schedule is made.
        Chosen(1, week + Attribute(1, time(9) + "-" + time(18)) + Attribute(3, time(8) + "-" + "mediodía")),
        Chosen(2, Attribute(1, date(25, 12, 2006)) + Attribute(2, date(1, 1, 2007))),
        // A holiday given as a date with a time (FESTIV6): the import takes it as a holiday from
        // that time on.
        Chosen(2, Attribute(
                      6, FormatDateTime("dd/mm/yyyy hh:nn:ss", EncodeDateTime(2006, 12, 25, 12, 0, 0, 0)))),
        // A holiday that is no date: the line is refused before the holidays go.
        Chosen(2, Attribute(1, date(25, 12, 2006)) + Attribute(2, "99/99/2027")),
    };
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsAndExit(Seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool opened = (OpenDatabase(), true);
    (void)opened;
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    // The session every manager's query shares, held for the input's transaction.
    std::unique_ptr<TGenericQuery> query(DatasetMgr->GetQuery(nullptr));
    TSeance* session = query->GetSeance();
    session->BeginTrans();
    {
        TSeqScheduleMgr sequences;
        Check(sequences.LoadSecondaryObjects(bcHorarios) == 5);
        switch (data[0] % 3) {
        case 0:
            SaveFromString(sequences, *query, text);
            break;
        case 1:
            ImportSequence(sequences, *query, text);
            break;
        default: {
            TCalendarMgr calendars;
            ImportCalendar(calendars, text);
            break;
        }
        }
    }
    session->RollbackTrans();
    TSeqSchedule::m_NewSchedules.clear();
    MessagesMgr->PopMessages();
    MessagesMgr->PopLogs();
    return 0;
}
