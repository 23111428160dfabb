// Shared pieces of the benchmarks over a database: the clock, a plain entity of any class and
// its database-backed manager, a direct SQLite connection for the baselines, and a database made
// from the project's table scripts with the process's pool over it.
#pragma once

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "Basicobjectmgrs.h"
#include "Datasetmgr.h"
#include "Dbconnectionmgr.h"
#include "Genericquery.h"
#include "Globalmgr.h"
#include "../objects/Benchworker.h"

namespace benchsupport {

using TClock = std::chrono::steady_clock;

inline double Seconds(TClock::time_point from) {
    return std::chrono::duration<double>(TClock::now() - from).count();
}

// The counters of a benchmark that times its work beside a baseline: the baseline's time per
// iteration under `baselineCounter` and the ratio of the two totals.
inline void ReportRatio(benchmark::State& state, double seconds, double baselineSeconds, const char* baselineCounter) {
    const double n = static_cast<double>(state.iterations());
    state.counters[baselineCounter] = benchmark::Counter(baselineSeconds * 1000.0 / n);
    state.counters["ratio"] = benchmark::Counter(baselineSeconds > 0 ? seconds / baselineSeconds : 0.0);
}

// The best time of each side of a benchmark over its iterations, and their ratio: a pause of
// the machine in one iteration does not decide it.
struct TBestTimes {
    double Layer = 1e300;
    double Bare = 1e300;
    void Add(double layer, double bare) {
        Layer = std::min(Layer, layer);
        Bare = std::min(Bare, bare);
    }
    // The counters layer_ms, sqlite_ms and ratio.
    void Report(benchmark::State& state) const {
        state.counters["layer_ms"] = benchmark::Counter(Layer * 1000.0);
        state.counters["sqlite_ms"] = benchmark::Counter(Bare * 1000.0);
        state.counters["ratio"] = benchmark::Counter(Bare > 0 ? Layer / Bare : 0.0);
    }
};

// A plain entity of any class and its database-backed manager.
using benchworker::TBenchMgr;
using benchworker::TBenchPlain;

// A direct connection to the bench database.
class TDirect {
public:
    explicit TDirect(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &m_Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_busy_timeout(m_Db, 5000);
    }
    ~TDirect() { sqlite3_close(m_Db); }
    TDirect(const TDirect&) = delete;
    TDirect& operator=(const TDirect&) = delete;
    void Exec(const std::string& sql) { sqlite3_exec(m_Db, sql.c_str(), nullptr, nullptr, nullptr); }
    sqlite3_stmt* Prepare(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(m_Db, sql.c_str(), -1, &st, nullptr);
        return st;
    }
    sqlite3* Handle() const { return m_Db; }

private:
    sqlite3* m_Db = nullptr;
};

// The bare side's connection with the engine settings of the layer's sessions (needs the dataset
// manager), so that only the layer's own work differs.
class TSessionDirect : public TDirect {
public:
    explicit TSessionDirect(const std::string& path) : TDirect(path) {
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA cache_size=-32768");
        for (const char* pragma : {"foreign_keys", "synchronous"}) {
            std::unique_ptr<TGenericQuery> query(DatasetMgr->GetQuery(nullptr));
            query->SQL.Add(std::string("PRAGMA ") + pragma);
            query->Open();
            Exec(std::string("PRAGMA ") + pragma + "=" + query->Fields(0).AsString());
        }
    }
};

// An empty database file "bench.db" in a temporary folder of its own, named by the environment
// (also kept there) with the project's table scripts, which fill it as the managers ask; the pool
// and the dataset manager over it. The destructor frees both and removes the folder: the managers
// built on it go first.
class TScriptsDatabase {
public:
    TScriptsDatabase() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vardex-bench-XXXXXX").string();
        m_Dir = ::mkdtemp(tmpl.data()) ? tmpl : std::filesystem::temp_directory_path().string();
        Path = m_Dir + "/bench.db";
        sqlite3* created = nullptr;
        sqlite3_open(Path.c_str(), &created);
        sqlite3_close(created);
        TGlobalMgr& global = TGlobalMgr::Instance();
        global.SetFileEnv(m_Dir + "/Enviroment.xml");
        global.SetValueEnv("DataBase", "dbName", Path);
        global.SetValueEnv("DataBase", "ScriptsLocation",
                           (std::filesystem::path(VARDEX_SOURCE_DIR) / "db" / "scripts" / "Vardex.sql").string());
        ConnectionMgr = new TDBConnectionMgr();
        ConnectionMgr->CreateConnections();
        DatasetMgr = new TDatasetMgr();
    }
    ~TScriptsDatabase() {
        delete DatasetMgr;
        DatasetMgr = nullptr;
        delete ConnectionMgr;
        ConnectionMgr = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }
    TScriptsDatabase(const TScriptsDatabase&) = delete;
    TScriptsDatabase& operator=(const TScriptsDatabase&) = delete;

    std::string Path;

private:
    std::string m_Dir;
};

} // namespace benchsupport
