// Arbitrary XML to the import of objects: the first byte gives the number of records to import,
// the rest is the text. The import runs against a database of its own with the employee class of
// the database benchmarks (two references); it may refuse records or the whole text with its messages, and nothing else may
// escape, leak or touch memory it does not own.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include <sqlite3.h>

#include "../bench/objects/Benchworker.h"
#include "Datasetmgr.h"
#include "Dbconnectionmgr.h"
#include "Fuzzimportworld.h"
#include "Fuzzsupport.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Xmlstream.h"

using namespace benchworker;
using fuzzsupport::TImportWorld;

namespace {

TImportWorld& World() {
    static TImportWorld world;
    return world;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsAndExit([] {
        // Records as the object list writer writes them: a header row, then one row per object,
        // the references given by code as the import reads them.
        World();
        std::vector<std::unique_ptr<TBenchWorker>> owned;
        TAutomaticObjectList list;
        for (int i = 1; i <= 3; ++i) {
            auto w = std::make_unique<TBenchWorker>();
            w->SetRef(i);
            w->SetCode("E" + std::to_string(i));
            w->SetDescription("importado\r\ncon dos líneas");
            w->SetHours(7.5);
            list.push_back(w.get());
            owned.push_back(std::move(w));
        }
        std::string xml;
        TXMLStream::WriteObjects(list, bcEmpleado, xml);
        std::string withCodes = xml;
        for (const char* from : {"CALENDAR=\"0\"", "INCIDENCE=\"0\""}) {
            const std::string to = std::string(from).substr(0, std::string(from).find('=')) + "=\"" +
                                   (from[0] == 'C' ? "C-1" : "I-1") + "\"";
            for (size_t at = withCodes.find(from); at != std::string::npos; at = withCodes.find(from, at))
                withCodes.replace(at, std::string(from).size(), to);
        }
        return std::vector<std::string>{Chosen(3, xml), Chosen(3, withCodes), Chosen(5, withCodes)};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    TImportWorld& world = World();
    const std::string xml(reinterpret_cast<const char*>(data) + 1, size - 1);
    world.workers->ImportFromXML(nullptr, data[0] % 8, xml, bsGenerico);
    MessagesMgr->PopMessages();
    fuzzsupport::EmptyWorkersNowAndThen(world);
    return 0;
}
