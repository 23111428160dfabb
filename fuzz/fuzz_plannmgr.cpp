// Arbitrary text to the plan manager's SaveObjectFromString, the way the client sends plans. The
// first byte chooses: bit 0 packs the rest first (so that the plan XML inside is reached), bit 1
// loads the stored plan 1 and makes its working copy before the call. Each input runs inside a
// transaction that is rolled back, on a manager made for it, so that every input starts from the
// same database: the real plan 1 of 2024 with two employees and their items.
// Checked: a refused text changes no table and no cache entry, and the stored plan then loads
// whole and saves again without losing a row; an accepted one is cached under its ID without a
// working copy, has its row, and reads back from the database with the same included objects and,
// for every employee, no more items than it was saved with.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Datasetmgr.h"
#include "Dbconnectionmgr.h"
#include "Fuzzsupport.h"
#include "Genericquery.h"
#include "Globalmgr.h"
#include "Itemplann.h"
#include "Messagesmgr.h"
#include "Plann.h"
#include "Plannmgr.h"
#include "Sysutils.h"
#include "Tinflaterdeflater.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// Gives the plan two employees with two items each.
void Staff(TPlann& plan) {
    const int64_t day = TFecha(EncodeDate(2024, 2, 1)).Value();
    for (int32_t emp : {5, 7}) {
        plan.AddWorker(emp);
        for (int i = 0; i < 2; ++i) {
            auto* item = new TItemPlann();
            item->SetState(i == 0 ? tpTarea : tpLibre);
            item->SetInicio(TFecha(day + i * 86400 + 8 * 3600));
            item->SetDuration(TDuration(8 * 3600));
            item->SetActivity(3);
            plan.AddItemWorker(emp, item);
        }
    }
    plan.AddObjectClass(bcPlaza, 3);
}

// The database of every input: plan 1 of 2024, with its staff.
void OpenDatabase() {
    SetClock([] { return EncodeDateTime(2024, 3, 15, 10, 0, 0, 0); });
    OpenFuzzDatabase();
    TPlannMgr mgr; // the tables and the real plan 1
    TPlann* plan = mgr.LoadPlann(1);
    if (!plan) std::abort();
    Staff(*plan);
    if (!mgr.SaveObject(plan)) std::abort();
}

// The number of rows of the table, as the input's transaction sees them.
long long Rows(TGenericQuery& query, const std::string& table) {
    query.Close();
    query.SQL.SetText("SELECT COUNT(*) FROM " + table);
    query.Open();
    const long long count = query.Fields(0).AsLargeInt();
    query.Close();
    return count;
}

std::vector<long long> Tables(TGenericQuery& query) {
    return {Rows(query, "PLANN_TB"), Rows(query, "PLANNOBJECTS_TB"), Rows(query, "PLANNITEMS_TB")};
}

void Store(TPlannMgr& mgr, TGenericQuery& query, const std::string& text) {
    const std::vector<long long> before = Tables(query);
    const size_t cached = mgr.CacheSize();
    const int32_t id = mgr.SaveObjectFromString(text);
    if (id == 0) {
        Check(Tables(query) == before);
        Check(mgr.CacheSize() == cached);
        // The stored plan is still whole for its next load, and an ordinary save keeps it so.
        TPlann* stored = mgr.LoadPlann(1);
        Check(stored != nullptr && !stored->GetPlanifiedWorkers().empty());
        Check(mgr.SaveObject(stored));
        Check(Tables(query) == before);
        return;
    }
    Check(id > 0);
    auto* plan = dynamic_cast<TPlann*>(mgr.TBasicObjectMgr::GetObjectA(id, false));
    Check(plan != nullptr && plan->GetRef() == id);
    Check(mgr.TBasicObjectMgr::GetObjectA(-id, false) == nullptr);
    query.Close();
    query.SQL.SetText("SELECT COUNT(*) FROM PLANN_TB WHERE ID = :pID");
    query.ParamByName("pID").SetInteger(id);
    query.Open();
    Check(query.Fields(0).AsInteger() == 1);
    query.Close();

    // Read back from the database.
    const TPlann saved(*plan);
    Check(mgr.UnloadObject(id, true));
    TPlann* read = mgr.LoadPlann(id);
    Check(read != nullptr);
    Check(read->GetObjects().Objects() == saved.GetObjects().Objects());
    for (const auto& [emp, planned] : read->GetPlanifiedWorkers()) {
        const TPlanifiedObject* before = saved.GetWorker(emp);
        Check(planned->Count() == 0 || (before && planned->Count() <= before->Count()));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsAndExit([] {
        std::vector<std::string> seeds;
        TPlann plan;
        plan.SetRef(1);
        plan.SetCode("Plan Real");
        Staff(plan);
        std::string xml;
        plan.SaveToXML(xml);
        seeds.push_back(Chosen(1, xml));                            // packed here, the stored plan
        seeds.push_back(Chosen(3, xml));                            // the same over a working copy
        seeds.push_back(Chosen(0, RutinasText::ZipAndCode64(xml))); // packed by the writer
        plan.SetRef(2);
        plan.SetCode("Plan 2");
        plan.SaveToXML(xml);
        seeds.push_back(Chosen(1, xml)); // a new plan
        plan.SetRef(1);
        plan.SetCode("");
        plan.SaveToXML(xml);
        seeds.push_back(Chosen(1, xml)); // the stored plan, not loaded, refused for its empty code
        return seeds;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool opened = (OpenDatabase(), true);
    (void)opened;
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string text = data[0] & 1 ? RutinasText::ZipAndCode64(rest) : rest;

    std::unique_ptr<TGenericQuery> query(DatasetMgr->GetQuery(nullptr));
    TSeance* session = query->GetSeance();
    session->BeginTrans();
    {
        TPlannMgr mgr;
        if (data[0] & 2) {
            Check(mgr.LoadPlann(1) != nullptr);
            Check(mgr.Backup(1) != nullptr);
        }
        Store(mgr, *query, text);
    }
    session->RollbackTrans();
    MessagesMgr->PopMessages();
    MessagesMgr->PopLogs();
    return 0;
}
