// What the fuzz targets share: a temporary folder, a database made from the project's table
// scripts, and seeds made by the system's own writers.
// When the environment variable VARDEX_FUZZ_SEEDS names a folder, a target started with it
// writes its seeds there, one file each, and ends: that is how fuzz/corpus/<target>/ is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "Datasetmgr.h"
#include "Dbconnectionmgr.h"
#include "Globalmgr.h"
#include <vector>

// A new folder for a target's files and database, on a memory file system where the machine
// has one: the system syncs every file it writes and every commit, which on a disk would hold a
// target to a few dozen inputs a second. Else (or when that fails) in the temporary folder.
inline std::string MakeFuzzFolder() {
    for (std::string base : {std::string("/dev/shm"), std::filesystem::temp_directory_path().string()}) {
        std::string folder = base + "/vardex-fuzz-XXXXXX";
        std::error_code ec;
        if (std::filesystem::is_directory(base, ec) && ::mkdtemp(folder.data())) return folder;
    }
    std::abort();
}

// A folder of our own, removed when the fuzzer exits.
struct TFuzzDir {
    TFuzzDir() : path(MakeFuzzFolder() + "/") {}
    ~TFuzzDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TFuzzDir(const TFuzzDir&) = delete;
    TFuzzDir& operator=(const TFuzzDir&) = delete;
    std::string path;
};

// A file of that name in the target's folder.
inline std::string TempPath(const std::string& name) {
    static TFuzzDir dir;
    return dir.path + name;
}

// A folder of its own (see MakeFuzzFolder) made once per process (also the working folder;
// removed at exit) holding the environment file and an empty database "fuzz.db" that the
// project's table scripts fill as the managers ask, with the process's pool and dataset manager
// over it.
inline void OpenFuzzDatabase() {
    static std::string folder;
    folder = MakeFuzzFolder();
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    ::setenv("VARDEX_WORKDIR", folder.c_str(), 1);
    const std::string db = folder + "/fuzz.db";
    if (std::FILE* f = std::fopen(db.c_str(), "ab")) std::fclose(f);
    TGlobalMgr& global = TGlobalMgr::Instance();
    global.SetFileEnv(folder + "/Enviroment.xml");
    global.SetValueEnv("DataBase", "dbName", db);
    global.SetValueEnv("DataBase", "ScriptsLocation",
                       (std::filesystem::path(VARDEX_SOURCE_DIR) / "db" / "scripts" / "Vardex.sql").string());
    ConnectionMgr = new TDBConnectionMgr();
    ConnectionMgr->CreateConnections();
    DatasetMgr = new TDatasetMgr();
}

template <class Make> void WriteSeedsAndExit(Make make) {
    const char* dir = std::getenv("VARDEX_FUZZ_SEEDS");
    if (!dir || !*dir) return;
    const std::vector<std::string> seeds = make();
    for (size_t i = 0; i < seeds.size(); ++i) {
        std::ofstream out(std::string(dir) + "/seed" + std::to_string(i), std::ios::binary);
        out << seeds[i];
    }
    std::exit(0);
}

// A first byte that chooses the reader, followed by the text.
inline std::string Chosen(int reader, const std::string& text) {
    return std::string(1, static_cast<char>(reader)) + text;
}

namespace fuzzsupport {

// Runs `read` (the reading of one line of an import: its columns read in line and its import
// completion) and answers whether the line was refused. The import of objects
// (TBasicObjectMgrS::ImportFromXML) takes any std::exception raised there as the refusal of that
// line, tells it by the line and goes on with the next one, and so does this: a refusal of its own
// (EPropertyValue for a value its column cannot take) or of anything the line's reading calls.
// Anything else escapes the import as it escapes here, and the target fails.
template <class Read> bool RefusedLine(Read&& read) {
    try {
        read();
        return false;
    } catch (const std::exception&) {
        return true;
    }
}

// The input split at its NUL bytes: always at least one piece (empty pieces kept).
inline std::vector<std::string> SplitAtNul(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> pieces;
    for (size_t start = 0;;) {
        const size_t end = input.find('\0', start);
        pieces.push_back(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return pieces;
}

} // namespace fuzzsupport
