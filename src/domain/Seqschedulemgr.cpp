#include "Seqschedulemgr.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Controlmgrs.h"
#include "Dbconnectionmgr.h"
#include "Genericquery.h"
#include "Messagesmgr.h"
#include "Rutinastext.h"
#include "Seqschedule.h"
#include "Sysutils.h"
#include "Translate.h"
#include "Tseance.h"
#include "Xmldoc.h"
#include "Xmlstream.h"

TSeqScheduleMgr* SeqScheduleMgr = nullptr;

namespace {

// Import attributes D1 .. D35, one per day.
constexpr int ImportDays = 35;

using TQueryPtr = std::unique_ptr<TGenericQuery>;

void RaiseLastScheduleId(int32_t id) {
    if (id > TSeqSchedule::m_LastScheduleId) TSeqSchedule::m_LastScheduleId = id;
}

// The entries of m_NewSchedules made from here on leave the list at the end of the scope: the
// schedules that no pool and no sequence holds are then deleted.
class TNewSchedulesScope {
public:
    TNewSchedulesScope() : m_Size(TSeqSchedule::m_NewSchedules.size()) {}
    ~TNewSchedulesScope() {
        TScheduleRefList& list = TSeqSchedule::m_NewSchedules;
        if (list.size() > m_Size) list.erase(list.begin() + static_cast<std::ptrdiff_t>(m_Size), list.end());
    }
    TNewSchedulesScope(const TNewSchedulesScope&) = delete;
    TNewSchedulesScope& operator=(const TNewSchedulesScope&) = delete;

private:
    size_t m_Size;
};

} // namespace

// Construction ------------------------------------------------------------------------------------

TSeqScheduleMgr::TSeqScheduleMgr() {
    {
        TSeqSchedule prototype; // registers the class's properties
    }
    TSeqSchedule::m_LastScheduleId = 0;
    m_MainTableName = SequencesTable;
    m_ScheduleInsertSQL = std::string("INSERT INTO ") + SchedulesTable +
                          " (ID,CODEX,DURATION,REALDURATION,POINTLIST) VALUES "
                          "(:pID,:pCODEX,:pDURATION,:pREALDURATION,:pPOINTLIST)";
    m_ScheduleUpdateSQL = std::string("UPDATE ") + SchedulesTable +
                          " SET ID=:pID,CODEX=:pCODEX,DURATION=:pDURATION,REALDURATION=:pREALDURATION,"
                          "POINTLIST=:pPOINTLIST WHERE ID=:pID";
    iReinit(false);
    iVerifyTables();
}

TSeqScheduleMgr::~TSeqScheduleMgr() {
    iResetSchedules();
    if (SeqScheduleMgr == this) SeqScheduleMgr = nullptr;
}

TBasicClass TSeqScheduleMgr::GetClass() const {
    return bcHorarios;
}

TBasicObject* TSeqScheduleMgr::iGetNewObject() {
    return new TSeqSchedule;
}

// Table check and the default sequence -----------------------------------------------------------

void TSeqScheduleMgr::iVerifyTables() {
    if (ConnectionMgr) {
        ConnectionMgr->ControlTable(SequencesTable, "SCHEDULES");
        ConnectionMgr->ControlTable(SchedulesTable, "POINTLIST");
    }
    iVerifyTablesWithDefaults([this] { iAddDefaultSequence(); }, "TSeqScheduleMgr::iVerifyInities");
}

void TSeqScheduleMgr::iRaiseLastScheduleId() {
    TQueryPtr query(iGetQuery(nullptr));
    if (!query) return;
    query->SQL.Add(std::string("SELECT MAX(ID) FROM ") + SchedulesTable);
    query->Open();
    if (!query->IsEmpty()) RaiseLastScheduleId(query->Fields(0).AsInteger());
}

void TSeqScheduleMgr::iAddDefaultSequence() {
    // The five daily schedules made here are listed as new only for this scope: they live on in
    // the pool (after the next load) or not at all.
    TNewSchedulesScope newSchedules;
    std::unique_ptr<TSeqSchedule> sequence(new TSeqSchedule);
    sequence->SetRef(iGetLastValidID());
    sequence->SetCode("HL-V");
    sequence->SetDescription(Transport::Translate("Horario completo (LMXJV) - 9:00-18:00"));
    // Rows left behind in SCHEDULE_TB keep their identifiers.
    iRaiseLastScheduleId();
    const int64_t nine = 9 * 3600;
    for (int day = 0; day < 5; ++day) {
        auto interval = std::make_unique<TBasicPoint>(TFecha(nine), TDuration(nine));
        if (sequence->AddInterval(day, interval.get()) > 0) interval.release();
    }
    SaveObject(sequence.get());
}

// Loading ------------------------------------------------------------------------------------------

bool TSeqScheduleMgr::iCompleteLoad(TGenericQuery*, TBasicObject* object) {
    CompleteSchedule(object);
    return true;
}

int TSeqScheduleMgr::LoadSecondaryObjects(TBasicClass) {
    int rows = 0;
    // Each schedule read is held here until the pool takes its own share.
    TScheduleRefList read;
    try {
        TQueryPtr query(iGetQuery(nullptr));
        if (!query) return 0;
        query->SQL.Add(std::string("SELECT ID, CODEX, POINTLIST FROM ") + SchedulesTable + " ORDER BY ID");
        query->Open();
        TField& id = query->FieldByName("ID");
        TField& code = query->FieldByName("CODEX");
        TField& points = query->FieldByName("POINTLIST");
        read.reserve(static_cast<size_t>(query->RecordCount()));
        for (query->First(); !query->Eof(); query->Next()) {
            try {
                const int32_t identifier = id.AsInteger();
                // The row's identifier is taken, whether or not the rest of it reads.
                RaiseLastScheduleId(identifier);
                // A schedule the pool holds stays as it is: live sequences use it.
                if (!iFindSchedule(identifier)) {
                    TScheduleRef schedule(new TSchedule);
                    schedule->SetId(identifier);
                    schedule->SetCode(Trim(code.AsString()));
                    schedule->SetPointList(points.AsString());
                    schedule->m_Mark = TSchedule::MarkStored;
                    read.push_back(std::move(schedule));
                }
                ++rows;
            } catch (const std::exception& e) {
                // A row that does not read is left out; the others still load.
                iPushCaught("Excepción al cargar los horarios diarios",
                           Exception(std::string(e.what()) + " (ID " + id.AsString() + ")"));
            }
        }
    } catch (const std::exception& e) {
        iPushCaught("Excepción al cargar los horarios diarios", e);
    }
    TScheduleList list(read.begin(), read.end());
    iAddSchedules(list);
    return rows;
}

// Saving ------------------------------------------------------------------------------------------

bool TSeqScheduleMgr::iCompleteSave(TGenericQuery* target, TBasicObject* object) {
    auto* sequence = dynamic_cast<TSeqSchedule*>(object);
    if (!sequence || !target) return false;
    try {
        TSeance* session = target->GetSeance();
        TQueryPtr writer(iGetQuery(session));
        if (!writer) throw Exception("No se pudo obtener una conexión con la base de datos");
        for (TSchedule* schedule : sequence->GetScheduleList()) {
            if (!schedule) continue;
            const bool insert = schedule->m_Mark == TSchedule::MarkNew;
            writer->SetStatement(insert ? m_ScheduleInsertSQL : m_ScheduleUpdateSQL);
            writer->ParamByName("pID").SetInteger(schedule->GetId());
            writer->ParamByName("pCODEX").SetString(schedule->GetCode());
            writer->ParamByName("pDURATION")
                .SetFloat(static_cast<float>(schedule->GetDuration().Value()));
            writer->ParamByName("pREALDURATION")
                .SetFloat(static_cast<float>(schedule->GetRealDuration().Value()));
            writer->ParamByName("pPOINTLIST").SetString(schedule->GetPointList());
            writer->ExecSQL();
            if (!insert) continue;
            schedule->m_Mark = TSchedule::MarkStored;
            // The row stays only if the transaction it was written in commits; otherwise the
            // schedule is new again, so that the next save inserts it.
            if (session)
                session->OnTransactionEnd([kept = TScheduleRef(schedule)](bool committed) {
                    if (!committed) kept->m_Mark = TSchedule::MarkNew;
                });
        }
        return true;
    } catch (const std::exception& e) {
        iPushCaught("Excepción al grabar los horarios diarios", e);
        return false;
    }
}

// Import -----------------------------------------------------------------------------------------

void TSeqScheduleMgr::iCompleteImportObj(TBasicObject* object, pugi::xml_node node) {
    auto* sequence = dynamic_cast<TSeqSchedule*>(object);
    if (!sequence) return;
    // A record without days keeps those stored, to its number of days; one with them (or with
    // SCHEDULES, which never stays) replaces them.
    if (!ImportCarriesDetail(node, "SCHEDULES", "D", ImportDays)) {
        sequence->AdjustSchedules();
        return;
    }
    // Every interval is read before the days stored go: one that is none refuses the record,
    // before any daily schedule is made for it.
    struct TDay {
        int Index;
        TFecha Start, End;
    };
    std::vector<TDay> days;
    for (int n = 1; n <= ImportDays; ++n) {
        TDay day{n - 1, TFecha(), TFecha()};
        if (const pugi::xml_attribute attribute = node.attribute(("D" + std::to_string(n)).c_str());
            attribute && ImportInterval(attribute, false, day.Start, day.End))
            days.push_back(day);
    }
    sequence->ResetSchedules();
    for (const TDay& day : days) {
        auto interval = std::make_unique<TBasicPoint>(day.Start, day.End - day.Start);
        // A refused interval stays ours and goes.
        if (sequence->AddInterval(day.Index, interval.get()) > 0) interval.release();
        ReuseSchedules(TSeqSchedule::m_NewSchedules, true);
    }
}

// The SCHEDULE_LIST document -----------------------------------------------------------------------

namespace {

pugi::xml_node AddScheduleList(pugi::xml_node root) {
    return root.append_child("SCHEDULE_LIST");
}

void AddSchedule(pugi::xml_node list, const TSchedule& schedule) {
    std::string value;
    schedule.SaveToString(value);
    list.append_child("SCHEDULE").append_attribute("value").set_value(value.c_str());
}

} // namespace

short TSeqScheduleMgr::GetSchedulesAsXML(std::string& out) {
    try {
        if (ScheduleCount() == 0) return 0;
        TXMLDocumentPtr document = CreateXMLDocument();
        pugi::xml_node list = AddScheduleList(document->append_child("DATAPACKET"));
        for (const TSchedule* schedule : GetScheduleList())
            AddSchedule(list, *schedule);
        out = XMLToString(*document);
        return 1;
    } catch (const std::exception& e) {
        iPushCaught("Excepción al serializar los horarios", e);
        return -1;
    }
}

void TSeqScheduleMgr::GetSequenceAsXML(TSeqSchedule* sequence, std::string& out) {
    TXMLDocumentPtr document = CreateXMLDocument();
    pugi::xml_node root = document->append_child("DATAPACKET");
    TXMLStream::WriteObject(root.append_child("SEQSCHEDULES"), bcHorarios, sequence);
    pugi::xml_node list = AddScheduleList(root);
    for (const TSchedule* schedule : sequence->GetScheduleList())
        if (schedule && schedule->GetDuration().Value() > TSchedule::MinLength) AddSchedule(list, *schedule);
    out = XMLToString(*document);
}

// The daily schedules of a sequence save join the pool before the sequence is saved:
//   - a schedule whose identifier the pool lacks is added (in identifier order), new to the
//     storage ('N'), whatever mark it came with: the storage has no row of it;
//   - a schedule the pool holds stays as the pool holds it: other sequences may share it, and
//     the pool must say what SCHEDULE_TB says. When it came marked 'N' with other intervals
//     (the client edited its own schedule since it was last saved), the received contents
//     become a new schedule under the next free identifier, and the saved sequence's days that
//     named the held one name the new one, so the edit is kept and nothing else changes;
//   - a text that does not read as a schedule with intervals, or an identifier below 1, is
//     passed over.
// Every identifier received raises TSeqSchedule::m_LastScheduleId. When the sequence is not
// saved, the schedules added stay in the pool, new and unused.
int32_t TSeqScheduleMgr::SaveObjectFromString(const std::string& xml) {
    try {
        TXMLDocumentPtr document = CreateXMLDocument();
        LoadXMLText(*document, xml);
        const pugi::xml_node sequenceNode = FirstElement(document->document_element());
        const pugi::xml_node listNode = sequenceNode ? NextElement(sequenceNode) : pugi::xml_node();
        if (!listNode) return 0;

        // Every text is read before the pool changes: a text that fails leaves it as it was.
        std::vector<std::unique_ptr<TSchedule>> received;
        for (pugi::xml_node item = FirstElement(listNode); item; item = NextElement(item)) {
            auto schedule = std::make_unique<TSchedule>();
            if (schedule->LoadFromString(GetAttributeText(item, "value")) > 0 && schedule->GetId() > 0)
                received.push_back(std::move(schedule));
        }
        // New identifiers are given above every identifier received.
        for (const std::unique_ptr<TSchedule>& schedule : received)
            RaiseLastScheduleId(schedule->GetId());
        std::map<int32_t, int32_t> renumbered;
        std::vector<int32_t> seen;
        for (std::unique_ptr<TSchedule>& schedule : received) {
            const int32_t id = schedule->GetId();
            // A schedule that several days share comes once per day: the first one counts.
            if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
            seen.push_back(id);
            TSchedule* held = iFindSchedule(id);
            if (held && (schedule->m_Mark != TSchedule::MarkNew || EqualSchedule(held, schedule.get()))) continue;
            if (held) {
                schedule->SetId(++TSeqSchedule::m_LastScheduleId);
                schedule->SetCode("Schedule_" + IntToStr(schedule->GetId()));
                renumbered[id] = schedule->GetId();
            }
            schedule->m_Mark = TSchedule::MarkNew;
            if (iAddSchedule(schedule.get())) schedule.release();
        }

        std::string sequenceXml = XMLToString(sequenceNode);
        if (!renumbered.empty()) {
            // The sequence is read through the reflective reader, whatever form it came in,
            // and its days renumbered before it is saved.
            std::unique_ptr<TBasicObject> sequence(iGetNewObject());
            auto* read = dynamic_cast<TSeqSchedule*>(sequence.get());
            if (!read || !TXMLStream::ReadObject(sequenceXml, GetClass(), read)) return 0;
            TObjectRefList days = read->GetSchedulesIds();
            for (int32_t& day : days)
                if (auto it = renumbered.find(day); it != renumbered.end()) day = it->second;
            read->SetSchedulesIds(days);
            TXMLStream::WriteObject(sequenceXml, GetClass(), read);
        }
        return TBasicObjectMgrS::SaveObjectFromString(sequenceXml);
    } catch (const std::exception& e) {
        iPushCaught("Excepción al grabar los horarios", e);
        return -1;
    }
}

// Start-up ---------------------------------------------------------------------------------------

void RegisterSeqScheduleMgr() {
    ControlMgrs::TMgrFactory factory;
    factory.Create = [] { return static_cast<TBasicObjectMgr*>(new TSeqScheduleMgr()); };
    factory.Publish = [](TBasicObjectMgr* mgr) { SeqScheduleMgr = dynamic_cast<TSeqScheduleMgr*>(mgr); };
    ControlMgrs::RegisterFactory(ControlMgrs::msSeqSchedule, std::move(factory));
}
