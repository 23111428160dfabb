// File import: a 10,000-row text file of objects (code, description, a calendar named by its
// code) through the grid table's loader, the rendering of the import XML and the model's import,
// beside the same work done plainly in the same run: the file split into fields, and the same
// look-ups and INSERTs through bare prepared SQLite statements in one transaction. Counters: each
// stage's ratio (load, render + import) and the whole.
//
// And the list of presence marks: LoadSystem of 200,000 marks through the client list beside a
// bare SQLite read of the same rows into plain records.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../support/Benchdb.h"
#include "../support/Registrations.h"
#include "Basicobjectmgrc.h"
#include "Importmapping.h"
#include "Messagesmgr.h"
#include "Presence.h"
#include "Propauxmgrc.h"
#include "Tablefiles.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_importmapping {

namespace {

using benchsupport::Seconds;
using benchsupport::TClock;
using benchworker::TBenchWorker;

// Data rows in the file, without the heading line; both sides must end a round with exactly this
// many stored.
constexpr int Rows = 10000;
constexpr int Calendars = 50;
const char* const kColumns = "ID INTEGER PRIMARY KEY, ACTIVITY SMALLINT, CODEX TEXT, EXTNAME TEXT, DESCRIPTION TEXT, "
                             "CREATED DATETIME, LASTCHANGE DATETIME";

// The bare side: the file split into rows of fields.
std::vector<std::vector<std::string>> SplitFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    std::vector<std::vector<std::string>> rows;
    size_t start = 0;
    // A final line break adds no empty row, because start then equals the size of the text; a last
    // line without a break is still kept, with end set to the size. An empty line in the middle
    // gives a row of one empty field.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::vector<std::string> fields;
        size_t f = start;
        for (;;) {
            const size_t tab = text.find('\t', f);
            // The search for a tab runs on past the line, so a tab beyond end belongs to a later
            // row and closes this one. With "a\tb\nc\td", end is 3: the first tab is at 1 and
            // gives "a", the next is at 5, so the rest up to 3, "b", is the last field.
            if (tab == std::string::npos || tab > end) {
                fields.push_back(text.substr(f, end - f));
                break;
            }
            fields.push_back(text.substr(f, tab - f));
            f = tab + 1;
        }
        rows.push_back(std::move(fields));
        start = end + 1;
    }
    return rows;
}

void BM_ImportTextFile(benchmark::State& state) {
    benchsupport::TRegistrations registrations;
    benchsupport::TScriptsDatabase database;
    {
        benchsupport::TDirect direct(database.Path);
        direct.Exec(std::string("CREATE TABLE WORKERS_TB (") + kColumns +
                    ", CALENDAR INTEGER, INCIDENCE INTEGER, HOURS FLOAT, ISMODEL SMALLINT)");
        direct.Exec(std::string("CREATE TABLE BARE_TB (") + kColumns +
                    ", CALENDAR INTEGER, INCIDENCE INTEGER, HOURS FLOAT, ISMODEL SMALLINT)");
        // Codes are looked up on both sides: both tables index them.
        direct.Exec("CREATE INDEX WORKERS_CODE ON WORKERS_TB (CODEX)");
        direct.Exec("CREATE INDEX BARE_CODE ON BARE_TB (CODEX)");
        direct.Exec(std::string("CREATE TABLE CALS_TB (") + kColumns + ")");
        direct.Exec(std::string("CREATE TABLE INCS_TB (") + kColumns + ")");
        // One transaction for all the rows, so that SQLite does not commit after each INSERT.
        direct.Exec("BEGIN");
        for (int i = 1; i <= Calendars; ++i)
            direct.Exec("INSERT INTO CALS_TB VALUES (" + std::to_string(i) + ", 1, 'CAL-" + std::to_string(i) +
                        "', ' ', ' ', 45000, 45000)");
        direct.Exec("COMMIT");
    }
    auto calendars = std::make_unique<benchworker::TBenchMgr<benchworker::TBenchPlain<bcCalendario>, bcCalendario>>("CALS_TB");
    auto incidences = std::make_unique<benchworker::TBenchMgr<benchworker::TBenchPlain<bcIncidencia>, bcIncidencia>>("INCS_TB");
    auto workers = std::make_unique<benchworker::TBenchMgr<TBenchWorker, bcEmpleado>>("WORKERS_TB");

    const std::string file = std::filesystem::path(database.Path).parent_path().string() + "/objetos.txt";
    {
        std::ofstream out(file, std::ios::binary);
        out << "Código\tDescripción\tCalendario\n";
        // The calendar number wraps within 1 to 50: row 1 names CAL-2, row 49 CAL-50 and row 50
        // CAL-1, so each row names a code that was inserted above.
        for (int i = 1; i <= Rows; ++i)
            out << "P" << i << "\tObjeto número " << i << "\tCAL-" << (i % Calendars + 1) << "\n";
    }
    const std::string iniPath = std::filesystem::path(database.Path).parent_path().string() + "/CfgImport.ini";
    {
        // This object lives only inside the block, so it is gone before the second TIniFile opens
        // the same path for reading the mapping.
        TIniFile ini(iniPath);
        const std::string section = ImportMapping::Section(bcEmpleado);
        // Every writable property first gets an empty entry, and only then do three of them get a
        // column heading. The order matters: run afterwards, this loop would blank any of the
        // three that it also names.
        for (AutomaticPropertyBase* p : TAutomaticObject::GetWriteProperties(bcEmpleado))
            ini.WriteString(section, "imp" + p->m_Name, "");
        ini.WriteString(section, "impCODEX", "Código");
        ini.WriteString(section, "impDESCRIPTION", "Descripción");
        ini.WriteString(section, "impCALENDAR", "Calendario");
        ini.WriteBool(section, "WASCONFIGURED", true);
    }
    TIniFile ini(iniPath);
    benchsupport::TSessionDirect bare(database.Path);

    // The start value is larger than any real time, so the first round always replaces it.
    double bestLoad = 1e300, bestRender = 1e300, bestImport = 1e300, bestBareLoad = 1e300, bestBareStore = 1e300;
    double bestWhole = 1e300, bestBareWhole = 1e300;
    for (auto _ : state) {
        // The pause keeps the clearing out of the benchmark's own time only. The counters don't
        // depend on it, as they come from the separate clock readings below.
        state.PauseTiming();
        bare.Exec("DELETE FROM WORKERS_TB");
        // The plain side inserts the IDs 1 to 10,000 again in each round. Rows left from the round
        // before would break the primary key, the INSERTs would fail and the count of stored rows
        // would fall short.
        bare.Exec("DELETE FROM BARE_TB");
        workers->Reset();
        MessagesMgr->PopMessages();
        state.ResumeTiming();

        auto start = TClock::now();
        TMemoryTable table;
        TablaFicheros::CargarTXT(table, file, true);
        const double load = Seconds(start);
        start = TClock::now();
        // The map is built from the loaded table, so it has to follow the load; its cost is
        // counted as rendering.
        const TMapColumnas map = ImportMapping::BuildColumnMap(ini, bcEmpleado, table);
        std::string xml;
        ImportMapping::RenderImportXML(table, map, xml);
        const double render = Seconds(start);
        start = TClock::now();
        const int imported = TBasicObjectMgrC::ImportXML(nullptr, table.GetNumFilasVisibles(), xml, bcEmpleado, bsGenerico);
        const double import = Seconds(start);
        // SkipWithError marks the run as failed but does not leave this turn of the loop: the
        // plain side still runs before the loop ends.
        if (imported != Rows) state.SkipWithError("the import lost rows");

        start = TClock::now();
        const auto rows = SplitFile(file);
        const double bareLoad = Seconds(start);
        start = TClock::now();
        bare.Exec("BEGIN");
        sqlite3_stmt* calendar = bare.Prepare("SELECT ID FROM CALS_TB WHERE CODEX = ?");
        sqlite3_stmt* own = bare.Prepare("SELECT ID FROM BARE_TB WHERE CODEX = ?");
        sqlite3_stmt* insert = bare.Prepare(
            "INSERT INTO BARE_TB (ID, ACTIVITY, CODEX, EXTNAME, DESCRIPTION, CREATED, LASTCHANGE, CALENDAR, INCIDENCE, "
            "HOURS, ISMODEL) VALUES (?, 1, ?, ' ', ?, 45000, 45000, ?, 0, 0, 0)");
        int stored = 0;
        // Row 0 is the heading line. Starting at 1 skips it and also lets r serve as the ID of the
        // stored row.
        for (size_t r = 1; r < rows.size(); ++r) {
            const auto& fields = rows[r];
            if (fields.size() < 3) continue;
            // SQLITE_STATIC makes SQLite read the string in place without a copy. That holds
            // because rows stays unchanged until the statements are finalized.
            sqlite3_bind_text(calendar, 1, fields[2].c_str(), -1, SQLITE_STATIC);
            // A code without a calendar is stored as 0 instead of stopping the row.
            const int calendarId = sqlite3_step(calendar) == SQLITE_ROW ? sqlite3_column_int(calendar, 0) : 0;
            sqlite3_reset(calendar);
            sqlite3_bind_text(own, 1, fields[0].c_str(), -1, SQLITE_STATIC);
            // The answer is dropped on purpose of the comparison: the look-up of the row's own
            // code is run for its cost, and the INSERT follows whatever it finds.
            sqlite3_step(own);
            sqlite3_reset(own);
            sqlite3_bind_int(insert, 1, int(r));
            sqlite3_bind_text(insert, 2, fields[0].c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, fields[1].c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 4, calendarId);
            if (sqlite3_step(insert) == SQLITE_DONE) ++stored;
            // A statement that has been stepped must be reset before new values can be bound to it
            // in the next turn.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(calendar);
        sqlite3_finalize(own);
        sqlite3_finalize(insert);
        bare.Exec("COMMIT");
        const double bareStore = Seconds(start);
        if (stored != Rows) state.SkipWithError("the plain side lost rows");

        bestLoad = std::min(bestLoad, load);
        bestRender = std::min(bestRender, render);
        bestImport = std::min(bestImport, import);
        bestBareLoad = std::min(bestBareLoad, bareLoad);
        bestBareStore = std::min(bestBareStore, bareStore);
        // The best whole is the smallest sum of one round, not the sum of the best stages. With
        // loads of 10 and 12 and render plus import of 50 and 40, it is 52, while the best stages
        // add up to 50.
        bestWhole = std::min(bestWhole, load + render + import);
        bestBareWhole = std::min(bestBareWhole, bareLoad + bareStore);
    }
    state.counters["load_ms"] = bestLoad * 1000.0;
    state.counters["render_ms"] = bestRender * 1000.0;
    state.counters["import_ms"] = bestImport * 1000.0;
    state.counters["bare_load_ms"] = bestBareLoad * 1000.0;
    state.counters["bare_store_ms"] = bestBareStore * 1000.0;
    state.counters["load_ratio"] = bestLoad / bestBareLoad;
    // The plain side has no XML step, so rendering and import together stand against its look-ups
    // and INSERTs.
    state.counters["store_ratio"] = (bestRender + bestImport) / bestBareStore;
    state.counters["ratio"] = bestWhole / bestBareWhole;

    // The managers go in the reverse order of their creation, while the database and the
    // registrations still exist.
    workers.reset();
    incidences.reset();
    calendars.reset();
    MessagesMgr->PopMessages();
}
BENCHMARK(BM_ImportTextFile)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int Marks = 200000;

// A mark as the bare side keeps it.
struct TBareMark {
    int32_t Id;
    std::string Terminal, Employee, Code, Card;
    double Time;
    int32_t Worker;
    int16_t Controlled;
};

void BM_PresenceListLoad(benchmark::State& state) {
    benchsupport::TRegistrations registrations;
    benchsupport::TScriptsDatabase database;
    ConnectionMgr->ControlTable(TPresence::Table, "CONTROLED");
    {
        benchsupport::TDirect direct(database.Path);
        direct.Exec("BEGIN");
        sqlite3_stmt* insert = direct.Prepare(
            "INSERT INTO PRESENCECTRL_TB (ID, CODE_TERMINAL, TIME_CTRL, CODE_EMPLOYEE, CODE_CTRL, CODE_CARD, ID_EMPLOYEE, "
            "CONTROLED) VALUES (?, 'T1', ?, ?, '0002', 'C', ?, 0)");
        // The marks go round 500 employees, 400 marks each: mark 1 belongs to E1, mark 499 to E499
        // and mark 500 to E0 with the ID 0. The times rise by 0.001 a mark, from 45000.001 to
        // 45200.
        for (int i = 1; i <= Marks; ++i) {
            const std::string employee = "E" + std::to_string(i % 500);
            sqlite3_bind_int(insert, 1, i);
            sqlite3_bind_double(insert, 2, 45000.0 + i / 1000.0);
            // SQLite takes its own copy here, because the string lives only for this turn of the
            // loop.
            sqlite3_bind_text(insert, 3, employee.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 4, i % 500);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        direct.Exec("COMMIT");
    }
    TPresence prototype;
    TPropauxMgrC list(prototype);
    benchsupport::TSessionDirect bare(database.Path);
    benchsupport::TBestTimes best;
    for (auto _ : state) {
        auto start = TClock::now();
        list.LoadSystem();
        const double layer = Seconds(start);
        // The same list is loaded again in each round, so this also checks that a load replaces
        // the marks of the one before: if they piled up, the second round would count 400,000.
        if (list.Count() != size_t(Marks)) state.SkipWithError("the list lost marks");

        start = TClock::now();
        // Each record is allocated on its own, and that cost is part of the baseline.
        std::vector<std::unique_ptr<TBareMark>> marks;
        sqlite3_stmt* st = bare.Prepare("SELECT ID, CODE_TERMINAL, TIME_CTRL, CODE_EMPLOYEE, CODE_CTRL, CODE_CARD, "
                                        "ID_EMPLOYEE, CONTROLED FROM PRESENCECTRL_TB");
        // A NULL column comes back as a null pointer, from which a std::string must not be built,
        // so it becomes an empty string. The text is copied because SQLite's pointer holds only
        // until the next step.
        auto text = [st](int c) {
            const unsigned char* t = sqlite3_column_text(st, c);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        while (sqlite3_step(st) == SQLITE_ROW) {
            auto mark = std::make_unique<TBareMark>();
            mark->Id = sqlite3_column_int(st, 0);
            mark->Terminal = text(1);
            mark->Time = sqlite3_column_double(st, 2);
            mark->Employee = text(3);
            mark->Code = text(4);
            mark->Card = text(5);
            mark->Worker = sqlite3_column_int(st, 6);
            mark->Controlled = int16_t(sqlite3_column_int(st, 7));
            marks.push_back(std::move(mark));
        }
        sqlite3_finalize(st);
        // The time is taken before marks goes out of scope, so freeing the 200,000 records is not
        // counted.
        const double baseline = Seconds(start);
        if (marks.size() != size_t(Marks)) state.SkipWithError("the plain side lost marks");
        best.Add(layer, baseline);
    }
    best.Report(state);
    list.iReinit();
    MessagesMgr->PopMessages();
}
// Without manual time, the time the benchmark itself shows covers both sides of each round; the
// comparison is in the counters.
BENCHMARK(BM_PresenceListLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

}  // namespace bench_importmapping
