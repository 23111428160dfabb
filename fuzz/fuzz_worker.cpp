// Arbitrary text to an employee's restrictions, to his incidences and to the import completion
// of an employee record. Each may refuse the text as the import takes a refusal of a line
// (fuzzsupport::RefusedLine), what was read so far staying. Whatever is read writes a text that
// reads back the same, and the employee then expands over two weeks without fault. With
// VARDEX_FUZZ_SEEDS naming a folder the target writes its seed inputs there (made by the
// employee's own writers) and stops.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "Basicobjectmgr.h"
#include "Complexproperty.h"
#include "Fuzzsupport.h"
#include "Messagesmgr.h"
#include "Planifyrest.h"
#include "Schedule.h"
#include "Seqschedule.h"
#include "Sysutils.h"
#include "Worker.h"
#include "Workermgr.h"
#include "../tests/support/Testcachemgrs.h"

namespace {

struct TWorld {
    TTestPostMgr Posts{false};
    TTestObjectMgr Sequences{bcHorarios, false};
    std::unique_ptr<TWorkerMgr> Workers;

    TWorld() {
        Posts.Add(1, "P1", 3);
        // Seven days of 09:00-13:00 and 15:00-18:00, the night of Sunday 22:00-06:00.
        auto* sequence = new TSeqSchedule;
        sequence->SetRef(1);
        sequence->SetCode("S1");
        TScheduleList days;
        for (int day = 0; day < 7; ++day) {
            auto* schedule = new TSchedule;
            schedule->SetId(day + 1);
            if (day == 6) {
                schedule->AddPoint(new TBasicPoint(TFecha(22 * 3600), TDuration(8 * 3600)));
            } else {
                schedule->AddPoint(new TBasicPoint(TFecha(9 * 3600), TDuration(4 * 3600)));
                schedule->AddPoint(new TBasicPoint(TFecha(15 * 3600), TDuration(3 * 3600)));
            }
            days.push_back(schedule);
        }
        sequence->SetScheduleList(days);
        Sequences.RegisterObject(sequence);
        // Without a database the manager still builds; only its import completion is used.
        Workers = std::make_unique<TWorkerMgr>();
    }
};

TWorld& World() {
    static TWorld world;
    return world;
}

// The employee's lists write texts that read back the same, and he expands over two weeks.
void Check(TWorker& worker) {
    const std::string restrictions = worker.GetRestrictions();
    const std::string incidences = worker.GetIncidences();
    TWorker again;
    again.SetRestrictions(restrictions);
    again.SetIncidences(incidences);
    if (again.GetRestrictions() != restrictions || again.GetIncidences() != incidences) __builtin_trap();
    static const TFecha from = TFecha(::Now()).StartOfYear();
    worker.Expand(from, from + TDuration(14 * 86400), true);
    worker.AutoControl();
}

void Seeds(const char* folder) {
    World();
    auto write = [folder](const std::string& name, char selector, const std::string& text) {
        std::ofstream(std::string(folder) + "/" + name, std::ios::binary) << selector << text;
    };
    TWorker worker;
    TPlanifyRest contract;
    contract.SetInitWorkRest(worker.GetAlterInit());
    contract.SetEndWork(worker.GetAlterEnd());
    contract.SetSchedule(1);
    worker.AddCycle(&contract, nullptr, false);
    TPlanifyRest reduction;
    reduction.SetRestType(rtReduccion);
    reduction.SetInitWorkRest(worker.GetAlterInit() + TDuration(3 * 86400));
    reduction.SetEndWork(worker.GetAlterInit() + TDuration(5 * 86400));
    reduction.SetDaysWork(75);
    worker.AddCycle(&reduction, nullptr, false);
    write("restrictions", 0, worker.GetRestrictions());
    auto* incidence = new TCyclePoint(worker.GetAlterInit() + TDuration(86400), tpIncidencia, TDuration(2 * 86400));
    incidence->SetIncidence(1);
    worker.AddIncidence(incidence);
    write("incidences", 1, worker.GetIncidences());
    write("import", 2, R"(<ROW CODEX="E1" STRUCT="URG" SCHEDULE="S1" POST="P1" INITWORK="01/01/2006"/>)");
    // Refused: a schedule's code that names none, and restrictions cut short.
    write("import_unknown_schedule", 2, R"(<ROW CODEX="E1" SCHEDULE="S9" POST="P1" INITWORK="01/01/2006"/>)");
    const std::string restrictions = worker.GetRestrictions();
    write("restrictions_cut", 0, restrictions.substr(0, restrictions.size() / 2));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* folder = std::getenv("VARDEX_FUZZ_SEEDS")) {
        Seeds(folder);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    World();
    // The first byte chooses the reader, the rest is the text.
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    TWorker worker;
    worker.SetRef(1);
    worker.SetCode("E1");
    bool parsed = true;
    fuzzsupport::RefusedLine([&] {
        switch (data[0] % 3) {
        case 0:
            worker.SetRestrictions(text);
            break;
        case 1:
            worker.SetIncidences(text);
            break;
        default: {
            pugi::xml_document document;
            parsed = static_cast<bool>(document.load_string(text.c_str()));
            if (parsed) World().Workers->iCompleteImportObj(&worker, document.document_element());
            break;
        }
        }
    });
    if (!parsed) return 0;
    Check(worker);
    if (MessagesMgr) MessagesMgr->PopMessages();
    return 0;
}
