// Arbitrary text as the table-creation scripts file: reading it into the statements of the
// process may touch no memory it does not own, and every statement kept names its table.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Dbconnectionmgr.h"
#include "Encoding.h"
#include "Fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsAndExit([] {
        // The scripts file that ships with the system, and one of two tables in its layout.
        std::vector<std::string> seeds;
        const std::string shipped = std::string(VARDEX_SOURCE_DIR) + "/db/scripts/Vardex.sql";
        std::string text;
        if (TryReadTextFile(shipped, text)) seeds.push_back(text);
        seeds.push_back("-- cabecera\n-- cabecera\nCREATE TABLE UNO_TB (\n ID INTEGER PRIMARY KEY,\n CODEX TEXT);\n\n"
                        "CREATE TABLE DOS_TB (ID INTEGER);\nCREATE INDEX DOS_ID ON DOS_TB (ID);\nCREATE TABLE SIN");
        return seeds;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = TempPath("scripts.sql");
    WriteFileAtomic(path, std::string(reinterpret_cast<const char*>(data), size));
    TDBConnectionMgr::LoadTableScripts(path);
    for (const auto& entry : TDBConnectionMgr::GetTableScripts())
        if (entry.second.empty() && !entry.first.empty()) __builtin_trap();
    return 0;
}
