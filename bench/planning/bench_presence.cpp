// The presence control beside bare SQLite, in the same run.
//
// BM_PresenceConfront500000: 500,000 stored time-clock marks (1,000 employees x 250 days, in at
// 07:55 and out at 15:05, or in at 08:30 and out at 15:05) confronted with the real plan of the same
// employees (one item from 08:00 to 15:00 a day): the marks read in their order, the plan taken for
// editing, every item marked done, the changed employees stored, the late arrivals (one day in 25)
// inserted as delays and every mark marked confronted. The baseline reads the same rows plainly
// (the columns as stored, in the order of an index of those columns, no expression) into plain
// structures and marks each confronted (CONTROLED 1, one UPDATE by its ID) in one transaction.
// Before each side, outside the time, what the confrontation changes is put back: the cached plan's
// items not done, no delays, every mark waiting.
//
// BM_PresenceCycleNothingNew: a cycle of the control whose mark file (the marks of 10 employees'
// last day) brings nothing new, over 100,000 confronted marks and 20,000 that can pair no more (a
// card of no employee, an exit with no entry, an entry followed by another), which an earlier cycle
// set aside. The baseline is the plain work such a cycle cannot do without: the file read and each
// of its marks looked up, and the marks that wait read in their order, in one transaction.
//
// BM_PresenceCycleFewNew: a cycle whose file brings 20 new marks (10 employees in and out on a day
// not yet confronted) over 100,000 confronted marks: stored, confronted with the real plan (400
// employees x 130 days), their items done and their delays stored. The baseline writes the same
// rows plainly in one transaction: the marks, their items done, the delays, the marks confronted.
// Before each side, outside the time, the new marks, their delays and their items' done flags go.
//
// BM_PresenceRunSaveOverAYear: the real plan of 2,000 employees over 250 days (one item from 08:00
// to 15:00 a day), every day confirmed by the control: 1,000,000 confronted marks, every item done,
// the late arrivals' delays (one day in 25) stored. The plan a planning run gives back saved whole:
// every item written again not done, the last day lengthened to 16:00 for every employee. Three
// sides: the save over the marks, the same save with no marks (the marks' table set aside for an
// empty one), and the plain SQL of its writes (the plan's included objects and items deleted and
// inserted in one transaction). The save over the marks keeps every other day's flags and delays,
// and sets the last day's marks waiting, its delays gone. Goal: the save over the marks at most
// 1.5 times the save with no marks.
//
// BM_PresenceCycleAfterARun: the same plan with one day more, not yet confirmed. The control's next
// cycle after such a save (its file bringing no mark) confronts the changed day again for every
// employee: 4,000 marks, the lengthened items done, an early departure each. Beside it, a cycle
// whose file brings that new day of every employee (4,000 marks stored and confronted), and the
// plain SQL of that cycle's rows (the marks inserted, read back in their order, their items done
// by their employee and start, the delays inserted, the marks confronted). Before each side,
// outside the time, what the other changed is put back. Goal: the next cycle at most twice the
// cycle over one new day.
//
// The counters give the best time of each side over the iterations (layer_ms, sqlite_ms) and their
// ratio; each benchmark prints them on a line of its own.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../support/Benchdb.h"
#include "../support/Registrations.h"
#include "Datasetmgr.h"
#include "Datetime.h"
#include "Genericquery.h"
#include "Globalmgr.h"
#include "Itemplann.h"
#include "Messagesmgr.h"
#include "Planifiedobject.h"
#include "Plann.h"
#include "Plannmgr.h"
#include "Presence.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_presence {

namespace {

constexpr int64_t Day = 86400;
constexpr int64_t Hour = 3600;
constexpr int64_t Minute = 60;
constexpr int64_t Start2024 = 45292 * Day; // 1 January 2024

using benchsupport::Seconds;
using benchsupport::TClock;

// A mark as the bare side holds it.
struct TPlainMark {
    int64_t id = 0;
    std::string terminal;
    double time = 0;
    std::string employee;
    std::string code;
    std::string card;
    int32_t idEmployee = 0;
};

std::string Text(sqlite3_stmt* st, int column) {
    const unsigned char* text = sqlite3_column_text(st, column);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

std::string Code(int32_t emp) {
    char code[16];
    std::snprintf(code, sizeof code, "E%04d", emp);
    return code;
}

double DayCount(int64_t seconds) {
    return static_cast<double>(seconds) / Day;
}

// The plain reading of the marks that wait: the columns as stored, in the order of the walk, which
// an index of those columns gives (no expression of them).
const char* const PlainWaiting =
    "SELECT ID, CODE_TERMINAL, TIME_CTRL, CODE_EMPLOYEE, CODE_CTRL, CODE_CARD, ID_EMPLOYEE FROM "
    "PRESENCECTRL_TB "
    "WHERE (CONTROLED IS NULL OR CONTROLED=0) ORDER BY CODE_TERMINAL, CODE_EMPLOYEE, ID_EMPLOYEE, TIME_CTRL, "
    "CODE_CTRL";

// Whether an index gives the plain reading its order: the baseline sorts nothing.
bool PlainReadingSortsNothing(benchsupport::TDirect& db) {
    sqlite3_stmt* st = db.Prepare(std::string("EXPLAIN QUERY PLAN ") + PlainWaiting);
    bool sorts = false;
    while (sqlite3_step(st) == SQLITE_ROW)
        sorts = sorts || Text(st, 3).find("TEMP B-TREE") != std::string::npos;
    sqlite3_finalize(st);
    return !sorts;
}

// The marks that wait, read plainly in their order.
std::vector<TPlainMark> ReadWaiting(benchsupport::TDirect& db) {
    std::vector<TPlainMark> marks;
    sqlite3_stmt* st = db.Prepare(PlainWaiting);
    while (sqlite3_step(st) == SQLITE_ROW) {
        TPlainMark mark;
        mark.id = sqlite3_column_int64(st, 0);
        mark.terminal = Text(st, 1);
        mark.time = sqlite3_column_double(st, 2);
        mark.employee = Text(st, 3);
        mark.code = Text(st, 4);
        mark.card = Text(st, 5);
        mark.idEmployee = sqlite3_column_int(st, 6);
        marks.push_back(std::move(mark));
    }
    sqlite3_finalize(st);
    return marks;
}

// Marks the marks confronted plainly, one UPDATE by ID each.
void MarkConfronted(benchsupport::TDirect& db, const std::vector<TPlainMark>& marks) {
    sqlite3_stmt* st = db.Prepare("UPDATE PRESENCECTRL_TB SET CONTROLED = 1 WHERE ID = ?");
    for (const TPlainMark& mark : marks) {
        sqlite3_bind_int64(st, 1, mark.id);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// The bench database with the project's tables, the plan manager and the real plan of 2024
// (`employees` with one item from 08:00 to 15:00 on each of `days` days, those of the first
// `doneDays` done, saved and cached), the clock on the evening of the plan's last day, for one
// benchmark; the classes started meanwhile are taken back with it.
class TBenchPresence {
    benchsupport::TRegistrations m_Registrations;
    benchsupport::TScriptsDatabase m_Database;

public:
    TBenchPresence(int employees, int days, int doneDays = 0) : Employees(employees), Days(days) {
        SetClock([days] { return TDateTime(DayCount(Start2024 + (days - 1) * Day + 20 * Hour)); });
        TGlobalMgr::Instance().SetValueEnv("CONTROL_PRESENCIA", "TOLERANCIA", "10min");
        TGlobalMgr::Instance().SetValueEnv("CONTROL_PRESENCIA", "FILENAME", MarkFile());
        Mgr = std::make_unique<TPlannMgr>();
        Direct = std::make_unique<benchsupport::TSessionDirect>(m_Database.Path);

        TPlann* plan = Mgr->LoadPlanReal(TFecha(Start2024 + 150 * Day));
        if (!plan) return;
        PlanId = plan->GetRef();
        for (int32_t emp = 1; emp <= employees; ++emp) {
            plan->AddWorker(emp);
            for (int d = 0; d < days; ++d) {
                auto* item = new TItemPlann();
                item->SetState(tpTarea);
                item->SetActivity(1 + emp % 50);
                item->SetInicio(TFecha(Start2024 + d * Day + 8 * Hour));
                item->SetDuration(TDuration(7 * Hour));
                item->SetDone(d < doneDays);
                plan->AddItemWorker(emp, item);
            }
        }
        if (!Mgr->SaveObject(plan)) PlanId = 0;
        MessagesMgr->PopMessages();
    }
    ~TBenchPresence() {
        Mgr.reset();
        Direct.reset();
        SetClock(nullptr);
    }
    TBenchPresence(const TBenchPresence&) = delete;
    TBenchPresence& operator=(const TBenchPresence&) = delete;

    std::string MarkFile() const {
        return std::filesystem::path(m_Database.Path).parent_path() / "marcas.txt";
    }

    // Whether the employee comes late on the day: 30 minutes, one day in 25.
    static bool Late(int32_t emp, int d) { return (emp + d) % 25 == 0; }
    static int64_t In(int32_t emp, int d) {
        return Start2024 + d * Day + (Late(emp, d) ? 8 * Hour + 30 * Minute : 7 * Hour + 55 * Minute);
    }
    static int64_t Out(int d) { return Start2024 + d * Day + 15 * Hour + 5 * Minute; }

    // Stores the in and out marks of employees [1, employees] on days [from, to), with that state
    // (-1: none); the number of late arrivals among them.
    long long StoreMarks(int employees, int from, int to, int state) {
        Direct->Exec("BEGIN");
        sqlite3_stmt* st =
            Direct->Prepare("INSERT INTO PRESENCECTRL_TB (CODE_TERMINAL,TIME_CTRL,CODE_EMPLOYEE,"
                            "CODE_CTRL,CODE_CARD,ID_EMPLOYEE,CONTROLED) VALUES ('T1',?,?,?,?,?,?)");
        long long late = 0;
        for (int32_t emp = 1; emp <= employees; ++emp) {
            const std::string code = Code(emp);
            for (int d = from; d < to; ++d) {
                for (const auto& [when, kind] : {std::pair{In(emp, d), "0002"}, std::pair{Out(d), "0003"}})
                    Insert(st, when, code, kind, emp, state);
                late += Late(emp, d) ? 1 : 0;
            }
        }
        sqlite3_finalize(st);
        Direct->Exec("COMMIT");
        return late;
    }
    // Stores `count` marks that can pair with no other: cards of no employee, exits with no entry
    // and entries followed by another, spread over the employees and days, waiting.
    void StoreUnpaired(int count) {
        Direct->Exec("BEGIN");
        sqlite3_stmt* st =
            Direct->Prepare("INSERT INTO PRESENCECTRL_TB (CODE_TERMINAL,TIME_CTRL,CODE_EMPLOYEE,"
                            "CODE_CTRL,CODE_CARD,ID_EMPLOYEE,CONTROLED) VALUES ('T1',?,?,?,?,?,?)");
        for (int i = 0; i < count;) {
            const int32_t emp = 1 + i % Employees;
            const int d = (i / Employees) % Days;
            const int64_t day = Start2024 + d * Day;
            switch (i % 3) {
            case 0: // a card of no employee
                Insert(st, day + 9 * Hour + i % 3600, "", "0002", 0, -1);
                ++i;
                break;
            case 1: // an exit with no entry, before the day's entry
                Insert(st, day + 3 * Hour, Code(emp), "0003", emp, -1);
                ++i;
                break;
            default: // two entries at night
                Insert(st, day + 22 * Hour, Code(emp), "0002", emp, -1);
                Insert(st, day + 22 * Hour + 5 * Minute, Code(emp), "0002", emp, -1);
                i += 2;
            }
        }
        sqlite3_finalize(st);
        Direct->Exec("COMMIT");
    }
    // Writes the mark file with the marks of employees [1, employees] on day d.
    void WriteMarkFile(int employees, int d) const {
        std::ofstream file(MarkFile(), std::ios::binary | std::ios::trunc);
        file << "CODE_TERMINAL\tID_EMPLOYEE\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\r\n";
        for (int32_t emp = 1; emp <= employees; ++emp)
            for (const auto& [when, kind] : {std::pair{In(emp, d), "0002"}, std::pair{Out(d), "0003"}})
                file << "T1\t" << emp << '\t' << Code(emp) << '\t'
                     << TFecha(when).ToString("dd/mm/yyyy hh:nn") << '\t' << kind << "\r\n";
    }

    // The cached plan's items of employees [1, employees] on days [from, to) not done again.
    TPlann* NotDone(int employees, int from, int to) {
        TPlann* plan = Mgr->LoadPlann(PlanId);
        if (!plan) return nullptr;
        for (int32_t emp = 1; emp <= employees; ++emp) {
            TPlanifiedObject* planned = plan->GetWorker(emp);
            for (int i = 0; planned && i < planned->Count(); ++i) {
                TItemPlann* item = TItemPlann::Cast(planned->GetPoint(i));
                const int64_t d = item ? (item->StartValue() - Start2024) / Day : -1;
                if (item && d >= from && d < to) item->SetDone(false);
            }
        }
        return plan;
    }

    long long Number(const std::string& sql) {
        sqlite3_stmt* st = Direct->Prepare(sql);
        const long long n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    }

    std::unique_ptr<TPlannMgr> Mgr;
    std::unique_ptr<benchsupport::TSessionDirect> Direct;
    int32_t PlanId = 0;
    int Employees;
    int Days;

private:
    static void Insert(sqlite3_stmt* st, int64_t when, const std::string& code, const char* kind, int32_t emp,
                       int state) {
        sqlite3_bind_double(st, 1, DayCount(when));
        if (code.empty()) {
            sqlite3_bind_null(st, 2);
            sqlite3_bind_null(st, 4);
        } else {
            sqlite3_bind_text(st, 2, code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, code.c_str(), -1, SQLITE_TRANSIENT);
        }
        sqlite3_bind_text(st, 3, kind, -1, SQLITE_STATIC);
        if (emp > 0)
            sqlite3_bind_int(st, 5, emp);
        else
            sqlite3_bind_null(st, 5);
        if (state >= 0)
            sqlite3_bind_int(st, 6, state);
        else
            sqlite3_bind_null(st, 6);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
};

// The plain rows of a cycle over one day's marks of employees 1 to `employees` (TBenchPresence's
// marks), in one transaction: the marks inserted and read back waiting, each morning item done,
// the late arrivals' delays inserted, the marks confronted. How many marks were read.
size_t BareCycleOverDay(benchsupport::TDirect& db, int32_t plan, int32_t employees, int day) {
    const int64_t morning = Start2024 + day * Day + 8 * Hour;
    db.Exec("BEGIN");
    sqlite3_stmt* insert = db.Prepare("INSERT INTO PRESENCECTRL_TB (CODE_TERMINAL,TIME_CTRL,CODE_EMPLOYEE,"
                                      "CODE_CTRL,CODE_CARD,ID_EMPLOYEE) VALUES ('T1',?,?,?,NULL,?)");
    for (int32_t emp = 1; emp <= employees; ++emp)
        for (const auto& [when, kind] :
             {std::pair{TBenchPresence::In(emp, day), "0002"}, std::pair{TBenchPresence::Out(day), "0003"}}) {
            sqlite3_bind_double(insert, 1, DayCount(when));
            sqlite3_bind_text(insert, 2, Code(emp).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, kind, -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 4, emp);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
    sqlite3_finalize(insert);
    const std::vector<TPlainMark> marks = ReadWaiting(db);
    sqlite3_stmt* done =
        db.Prepare("UPDATE PLANNITEMS_TB SET DONE = 1 WHERE ID_PLAN = ? AND ID_WORKER = ? AND INICIO = ?");
    sqlite3_stmt* delay =
        db.Prepare("INSERT INTO RETRASOS_TB (ID_PLANN,ID_WORKER,INICIO,DURATION,ID_POST,DESCRIPTION) "
                   "VALUES (?,?,?,?,?,'Retraso: Control de presencia')");
    for (size_t i = 0; i + 1 < marks.size(); i += 2) {
        const int32_t emp = marks[i].idEmployee;
        sqlite3_bind_int(done, 1, plan);
        sqlite3_bind_int(done, 2, emp);
        sqlite3_bind_int64(done, 3, morning);
        sqlite3_step(done);
        sqlite3_reset(done);
        if (!TBenchPresence::Late(emp, day)) continue;
        sqlite3_bind_int(delay, 1, plan);
        sqlite3_bind_int(delay, 2, emp);
        sqlite3_bind_double(delay, 3, DayCount(morning));
        sqlite3_bind_double(delay, 4, DayCount(30 * Minute));
        sqlite3_bind_int(delay, 5, 1 + emp % 50);
        sqlite3_step(delay);
        sqlite3_reset(delay);
    }
    sqlite3_finalize(done);
    sqlite3_finalize(delay);
    MarkConfronted(db, marks);
    db.Exec("COMMIT");
    return marks.size();
}

void Print(const char* what, const benchsupport::TBestTimes& times) {
    std::printf("%s: %.2f ms, bare SQLite %.2f ms, ratio %.2f\n", what, times.Layer * 1000.0,
                times.Bare * 1000.0, times.Bare > 0 ? times.Layer / times.Bare : 0.0);
}

// Runs the layer's side and the bare one in every iteration, taking turns at going first, with
// `reset` before each side (false ends the benchmark with an error); each side times its work into
// the seconds it is given, then checks its outcome. Reports the best times and prints them under
// `what`.
template <class Reset, class Layer, class Bare>
void Alternate(benchmark::State& state, const char* what, Reset reset, Layer layer, Bare bare) {
    benchsupport::TBestTimes times;
    int round = 0;
    for (auto _ : state) {
        double seconds[2] = {0, 0};
        for (int side = 0; side < 2; ++side) {
            if (!reset()) {
                state.SkipWithError("the database could not be put back");
                return;
            }
            if ((side + round) % 2 == 0)
                layer(seconds[0]);
            else
                bare(seconds[1]);
        }
        ++round;
        state.SetIterationTime(seconds[0]);
        times.Add(seconds[0], seconds[1]);
    }
    times.Report(state);
    Print(what, times);
}

void BM_PresenceConfront500000(benchmark::State& state) {
    constexpr int Employees = 1000, Days = 250;
    constexpr int64_t Marks = int64_t(Employees) * Days * 2;
    TBenchPresence bench(Employees, Days);
    if (bench.PlanId <= 0) {
        state.SkipWithError("the plan could not be made");
        return;
    }
    const long long late = bench.StoreMarks(Employees, 0, Days, -1);
    if (!PlainReadingSortsNothing(*bench.Direct)) {
        state.SkipWithError("no index of the marks' columns gives the plain reading its order");
        return;
    }
    // What the confrontation changes, put back.
    TPlann* plan = nullptr;
    const auto reset = [&] {
        bench.Direct->Exec("DELETE FROM RETRASOS_TB");
        bench.Direct->Exec("UPDATE PRESENCECTRL_TB SET CONTROLED = NULL");
        plan = bench.NotDone(Employees, 0, Days);
        return plan != nullptr;
    };
    Alternate(
        state, "presence confrontation of 500000 marks", reset,
        [&](double& seconds) {
            std::unique_ptr<TGenericQuery> query(DatasetMgr->GetQuery(nullptr));
            const auto start = TClock::now();
            bench.Mgr->ProcessPresences(query.get(), plan);
            seconds = Seconds(start);
            if (bench.Number("SELECT COUNT(*) FROM RETRASOS_TB") != late)
                state.SkipWithError("the delays were not all stored");
            if (bench.Number("SELECT COUNT(*) FROM PRESENCECTRL_TB WHERE CONTROLED = 1") != Marks)
                state.SkipWithError("the marks were not all confronted");
            MessagesMgr->PopMessages();
        },
        [&](double& seconds) {
            const auto start = TClock::now();
            bench.Direct->Exec("BEGIN");
            const std::vector<TPlainMark> marks = ReadWaiting(*bench.Direct);
            MarkConfronted(*bench.Direct, marks);
            bench.Direct->Exec("COMMIT");
            seconds = Seconds(start);
            if (marks.size() != static_cast<size_t>(Marks)) state.SkipWithError("the bare read missed rows");
        });
    state.SetItemsProcessed(state.iterations() * Marks);
}
BENCHMARK(BM_PresenceConfront500000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The database of the cycles: the real plan of 400 employees over 130 days, their marks of the
// first 125 days confronted (100,000 marks).
constexpr int CycleEmployees = 400, CycleDays = 130, Confirmed = 125;

void BM_PresenceCycleNothingNew(benchmark::State& state) {
    TBenchPresence bench(CycleEmployees, CycleDays, Confirmed);
    if (bench.PlanId <= 0) {
        state.SkipWithError("the plan could not be made");
        return;
    }
    bench.StoreMarks(CycleEmployees, 0, Confirmed, TPresence::msConfronted);
    constexpr int Unpaired = 20000;
    bench.StoreUnpaired(Unpaired);
    bench.WriteMarkFile(10, Confirmed - 1);
    // The first cycle sets the marks that can pair no more aside.
    bench.Mgr->RunPresenceCycle();
    MessagesMgr->PopMessages();
    if (bench.Number("SELECT COUNT(*) FROM PRESENCECTRL_TB WHERE CONTROLED = 2") != Unpaired) {
        state.SkipWithError("the marks that can pair no more were not set aside");
        return;
    }
    // The plain work of the cycle: the file read, each mark looked up (by the index of the marks by
    // employee and time), the waiting ones read.
    sqlite3_stmt* lookUp = bench.Direct->Prepare("SELECT 1 FROM PRESENCECTRL_TB WHERE TIME_CTRL = ? AND "
                                                 "CODE_TERMINAL = ? AND COALESCE(ID_EMPLOYEE,0) = ? "
                                                 "AND CODE_EMPLOYEE = ? AND CODE_CTRL = ?");
    const auto bareCycle = [&] {
        std::ifstream file(bench.MarkFile(), std::ios::binary);
        std::string line;
        std::getline(file, line);
        size_t found = 0;
        bench.Direct->Exec("BEGIN");
        while (std::getline(file, line)) {
            std::istringstream fields(line);
            std::string terminal, id, code, when, kind;
            std::getline(fields, terminal, '\t');
            std::getline(fields, id, '\t');
            std::getline(fields, code, '\t');
            std::getline(fields, when, '\t');
            std::getline(fields, kind, '\r');
            sqlite3_bind_double(lookUp, 1, TFecha(StrToDateTime(when)).AsDateTime().Val());
            sqlite3_bind_text(lookUp, 2, terminal.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(lookUp, 3, std::stoi(id));
            sqlite3_bind_text(lookUp, 4, code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(lookUp, 5, kind.c_str(), -1, SQLITE_TRANSIENT);
            found += sqlite3_step(lookUp) == SQLITE_ROW ? 1 : 0;
            sqlite3_reset(lookUp);
        }
        found += ReadWaiting(*bench.Direct).size();
        bench.Direct->Exec("ROLLBACK");
        return found;
    };
    Alternate(
        state, "presence cycle with nothing new over 100000 confronted and 20000 set-aside marks",
        [] { return true; },
        [&](double& seconds) {
            const auto start = TClock::now();
            const int stored = bench.Mgr->RunPresenceCycle();
            seconds = Seconds(start);
            if (stored != 0) state.SkipWithError("the cycle stored a mark again");
            MessagesMgr->PopMessages();
        },
        [&](double& seconds) {
            const auto start = TClock::now();
            const size_t found = bareCycle();
            seconds = Seconds(start);
            if (found != 20) state.SkipWithError("the bare cycle missed the file's marks");
        });
    sqlite3_finalize(lookUp);
}
BENCHMARK(BM_PresenceCycleNothingNew)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PresenceCycleFewNew(benchmark::State& state) {
    TBenchPresence bench(CycleEmployees, CycleDays, Confirmed);
    if (bench.PlanId <= 0) {
        state.SkipWithError("the plan could not be made");
        return;
    }
    bench.StoreMarks(CycleEmployees, 0, Confirmed, TPresence::msConfronted);
    constexpr int NewEmployees = 10;
    const std::string newItems = "SELECT COUNT(*) FROM PLANNITEMS_TB WHERE DONE = 1 AND INICIO = " +
                                 std::to_string(Start2024 + Confirmed * Day + 8 * Hour);
    bench.WriteMarkFile(NewEmployees, Confirmed);
    const std::string newDay = " BETWEEN " + std::to_string(DayCount(Start2024 + Confirmed * Day)) + " AND " +
                               std::to_string(DayCount(Start2024 + (Confirmed + 1) * Day));
    long long late = 0;
    for (int32_t emp = 1; emp <= NewEmployees; ++emp)
        late += TBenchPresence::Late(emp, Confirmed) ? 1 : 0;
    // The new day's marks, their delays and their items' done flags gone.
    const auto reset = [&] {
        bench.Direct->Exec("DELETE FROM PRESENCECTRL_TB WHERE TIME_CTRL" + newDay);
        bench.Direct->Exec("DELETE FROM RETRASOS_TB");
        bench.Direct->Exec("UPDATE PLANNITEMS_TB SET DONE = 0 WHERE INICIO = " +
                           std::to_string(Start2024 + Confirmed * Day + 8 * Hour));
        return bench.NotDone(NewEmployees, Confirmed, Confirmed + 1) != nullptr;
    };
    // The same rows written plainly.
    const auto bareCycle = [&] {
        return BareCycleOverDay(*bench.Direct, bench.PlanId, NewEmployees, Confirmed);
    };
    Alternate(
        state, "presence cycle with 20 new marks over 100000 confronted", reset,
        [&](double& seconds) {
            const auto start = TClock::now();
            const int stored = bench.Mgr->RunPresenceCycle();
            seconds = Seconds(start);
            if (stored != 2 * NewEmployees) state.SkipWithError("the cycle did not store the new marks");
            if (bench.Number(newItems) != NewEmployees)
                state.SkipWithError("the new day's items were not done");
            if (bench.Number("SELECT COUNT(*) FROM RETRASOS_TB") != late)
                state.SkipWithError("the delays were not stored");
            MessagesMgr->PopMessages();
        },
        [&](double& seconds) {
            const auto start = TClock::now();
            const size_t read = bareCycle();
            seconds = Seconds(start);
            if (read != 2 * NewEmployees) state.SkipWithError("the bare cycle missed the new marks");
        });
}
BENCHMARK(BM_PresenceCycleFewNew)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The database of the year: the real plan of 2,000 employees over `days` days, the first 250
// confirmed by the control (1,000,000 marks confronted, every item done, the late arrivals'
// delays stored); the plan a planning run gives back, and what puts the confirmed year back.
constexpr int YearEmployees = 2000, YearConfirmed = 250;

class TBenchYear : public TBenchPresence {
public:
    explicit TBenchYear(int days) : TBenchPresence(YearEmployees, days, YearConfirmed) {
        if (PlanId <= 0) return;
        StoreMarks(YearEmployees, 0, YearConfirmed, TPresence::msConfronted);
        Direct->Exec("BEGIN");
        sqlite3_stmt* st = Direct->Prepare(
            "INSERT INTO RETRASOS_TB (ID_PLANN,ID_WORKER,INICIO,DURATION,ID_POST,DESCRIPTION) "
            "VALUES (?,?,?,?,?,'Retraso: Control de presencia')");
        for (int32_t emp = 1; emp <= YearEmployees; ++emp)
            for (int d = 0; d < YearConfirmed; ++d) {
                if (!Late(emp, d)) continue;
                sqlite3_bind_int(st, 1, PlanId);
                sqlite3_bind_int(st, 2, emp);
                sqlite3_bind_double(st, 3, DayCount(Start2024 + d * Day + 8 * Hour));
                sqlite3_bind_double(st, 4, DayCount(30 * Minute));
                sqlite3_bind_int(st, 5, 1 + emp % 50);
                sqlite3_step(st);
                sqlite3_reset(st);
                ++YearDelays;
            }
        sqlite3_finalize(st);
        Direct->Exec("CREATE TABLE DELAYS_KEPT AS SELECT * FROM RETRASOS_TB");
        Direct->Exec("COMMIT");
    }

    // The changed day: the last one confirmed.
    static constexpr int Changed = YearConfirmed - 1;
    static int64_t Morning(int d) { return Start2024 + d * Day + 8 * Hour; }
    static std::string Between(int d) {
        return " BETWEEN " + std::to_string(DayCount(Start2024 + d * Day)) + " AND " +
               std::to_string(DayCount(Start2024 + (d + 1) * Day));
    }

    // The cached plan as a planning run gives it back: no item done, the changed day's items from
    // 08:00 to 16:00.
    TPlann* RunOutput() {
        TPlann* plan = Mgr->LoadPlann(PlanId);
        if (!plan) return nullptr;
        for (const auto& [emp, planned] : plan->GetPlanifiedWorkers())
            for (int i = 0; i < planned->Count(); ++i) {
                TItemPlann* item = TItemPlann::Cast(planned->GetPoint(i));
                if (!item) continue;
                item->SetDone(false);
                if (item->StartValue() == Morning(Changed)) item->SetDuration(TDuration(8 * Hour));
            }
        return plan;
    }
    // The year as confirmed: the changed day's items from 08:00 to 15:00 and done, its marks
    // confronted, the delays as they were; the days after it not confirmed (no mark, no delay,
    // nothing done), in the database and in the cached plan.
    TPlann* Confirmed() {
        Direct->Exec("BEGIN");
        Direct->Exec("UPDATE PLANNITEMS_TB SET DURACION = " + std::to_string(7 * Hour) +
                     ", DONE = 1 WHERE INICIO = " + std::to_string(Morning(Changed)));
        Direct->Exec("UPDATE PLANNITEMS_TB SET DONE = 0 WHERE INICIO > " + std::to_string(Morning(Changed)));
        Direct->Exec("UPDATE PRESENCECTRL_TB SET CONTROLED = 1 WHERE TIME_CTRL" + Between(Changed));
        Direct->Exec("DELETE FROM PRESENCECTRL_TB WHERE TIME_CTRL >= " +
                     std::to_string(DayCount(Start2024 + YearConfirmed * Day)));
        Direct->Exec("DELETE FROM RETRASOS_TB");
        Direct->Exec("INSERT INTO RETRASOS_TB SELECT * FROM DELAYS_KEPT");
        Direct->Exec("COMMIT");
        TPlann* plan = Mgr->LoadPlann(PlanId);
        if (!plan) return nullptr;
        for (const auto& [emp, planned] : plan->GetPlanifiedWorkers())
            for (int i = 0; i < planned->Count(); ++i) {
                TItemPlann* item = TItemPlann::Cast(planned->GetPoint(i));
                if (!item) continue;
                item->SetDone(item->StartValue() <= Morning(Changed));
                if (item->StartValue() == Morning(Changed)) item->SetDuration(TDuration(7 * Hour));
            }
        return plan;
    }
    // The marks' table set aside for an empty one of the same columns, and back.
    void SetMarksAside() {
        Direct->Exec("ALTER TABLE PRESENCECTRL_TB RENAME TO PRESENCECTRL_ASIDE");
        Direct->Exec("CREATE TABLE PRESENCECTRL_TB AS SELECT * FROM PRESENCECTRL_ASIDE WHERE 0");
    }
    void MarksBack() {
        Direct->Exec("DROP TABLE PRESENCECTRL_TB");
        Direct->Exec("ALTER TABLE PRESENCECTRL_ASIDE RENAME TO PRESENCECTRL_TB");
    }

    long long YearDelays = 0;
};

void PrintThree(const char* what, const char* first, double a, const char* second, double b, double bare,
                const char* goal) {
    std::printf("%s: %s %.1f ms, %s %.1f ms (%.2f x, goal %s), plain SQL %.1f ms (%.2f x)\n", what, first,
                a * 1000.0, second, b * 1000.0, b > 0 ? a / b : 0.0, goal, bare * 1000.0,
                bare > 0 ? a / bare : 0.0);
}

void BM_PresenceRunSaveOverAYear(benchmark::State& state) {
    TBenchYear bench(YearConfirmed);
    if (bench.PlanId <= 0) {
        state.SkipWithError("the plan could not be made");
        return;
    }
    constexpr long long Marks = 2LL * YearEmployees * YearConfirmed;
    const long long lateOfTheDay = bench.Number("SELECT COUNT(*) FROM RETRASOS_TB WHERE INICIO" +
                                                TBenchYear::Between(TBenchYear::Changed));
    // The rows the plain side writes: the plan's included objects and the items as the save writes
    // them (done but on the changed day).
    std::vector<std::pair<int, int32_t>> objects;
    {
        TPlann* plan = bench.Mgr->LoadPlann(bench.PlanId);
        for (const ItemContainer& object : plan->GetObjects().Objects())
            objects.emplace_back(object.m_Class, object.m_ID);
    }
    const auto bareSave = [&] {
        bench.Direct->Exec("BEGIN IMMEDIATE");
        const std::string id = std::to_string(bench.PlanId);
        bench.Direct->Exec("DELETE FROM PLANNOBJECTS_TB WHERE ID_PLAN = " + id);
        sqlite3_stmt* st =
            bench.Direct->Prepare("INSERT INTO PLANNOBJECTS_TB (ID_PLAN,CLASS,ID_OBJECT) VALUES (?,?,?)");
        for (const auto& [cls, object] : objects) {
            sqlite3_bind_int(st, 1, bench.PlanId);
            sqlite3_bind_int(st, 2, cls);
            sqlite3_bind_int(st, 3, object);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        bench.Direct->Exec("DELETE FROM PLANNITEMS_TB WHERE ID_PLAN = " + id);
        st = bench.Direct->Prepare(
            "INSERT INTO PLANNITEMS_TB (ID_PLAN,ID_WORKER,STATE,ID_ACTIVITY,INICIO,DURACION,"
            "ID_SEQSCHEDULE,ID_SCHEDULE,ID_ORIGWORKER,FIXED,DONE,ACTIVITYGROUP) "
            "VALUES (?,?,?,?,?,?,0,0,0,0,?,0)");
        for (int32_t emp = 1; emp <= YearEmployees; ++emp)
            for (int d = 0; d < YearConfirmed; ++d) {
                sqlite3_bind_int(st, 1, bench.PlanId);
                sqlite3_bind_int(st, 2, emp);
                sqlite3_bind_int(st, 3, tpTarea);
                sqlite3_bind_int(st, 4, 1 + emp % 50);
                sqlite3_bind_int64(st, 5, TBenchYear::Morning(d));
                sqlite3_bind_int64(st, 6, (d == TBenchYear::Changed ? 8 : 7) * Hour);
                sqlite3_bind_int(st, 7, d == TBenchYear::Changed ? 0 : 1);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
        sqlite3_finalize(st);
        bench.Direct->Exec("COMMIT");
    };
    const auto layerSave = [&](TPlann* plan, double& seconds) {
        const auto start = TClock::now();
        const bool saved = bench.Mgr->SaveObject(plan);
        seconds = Seconds(start);
        if (!saved) state.SkipWithError("the plan manager did not save the plan");
        MessagesMgr->PopMessages();
    };
    benchsupport::TBestTimes withMarks, withoutMarks;
    int round = 0;
    for (auto _ : state) {
        double seconds[3] = {0, 0, 0};
        for (int turn = 0; turn < 3; ++turn) {
            const int side = (turn + round) % 3;
            TPlann* plan = bench.Confirmed();
            if (plan) plan = bench.RunOutput();
            if (!plan) {
                state.SkipWithError("the database could not be put back");
                return;
            }
            if (side == 0) {
                layerSave(plan, seconds[0]);
                // Every day but the changed one as confirmed; the changed one waits, its delays gone.
                if (bench.Number("SELECT COUNT(*) FROM PLANNITEMS_TB WHERE DONE = 1") !=
                    1LL * YearEmployees * (YearConfirmed - 1))
                    state.SkipWithError("the save lost the done flags of the days that stayed the same");
                if (bench.Number("SELECT COUNT(*) FROM PRESENCECTRL_TB WHERE CONTROLED = 1") !=
                    Marks - 2 * YearEmployees)
                    state.SkipWithError("the save set other marks than the changed day's waiting");
                if (bench.Number("SELECT COUNT(*) FROM RETRASOS_TB") != bench.YearDelays - lateOfTheDay)
                    state.SkipWithError("the save kept the changed day's delays or lost others");
            } else if (side == 1) {
                bench.SetMarksAside();
                layerSave(plan, seconds[1]);
                bench.MarksBack();
            } else {
                const auto start = TClock::now();
                bareSave();
                seconds[2] = Seconds(start);
            }
        }
        ++round;
        state.SetIterationTime(seconds[0]);
        withMarks.Add(seconds[0], seconds[2]);
        withoutMarks.Add(seconds[1], seconds[2]);
    }
    withMarks.Report(state);
    state.counters["no_marks_ms"] = withoutMarks.Layer * 1000.0;
    state.counters["marks_ratio"] = withoutMarks.Layer > 0 ? withMarks.Layer / withoutMarks.Layer : 0.0;
    PrintThree("save of a run over a year of 1000000 confronted marks", "over the marks", withMarks.Layer,
               "with no marks", withoutMarks.Layer, withMarks.Bare, "1.50 or less");
    state.SetItemsProcessed(state.iterations() * YearEmployees * YearConfirmed);
}
BENCHMARK(BM_PresenceRunSaveOverAYear)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PresenceCycleAfterARun(benchmark::State& state) {
    constexpr int NewDay = YearConfirmed;
    TBenchYear bench(YearConfirmed + 1);
    if (bench.PlanId <= 0) {
        state.SkipWithError("the plan could not be made");
        return;
    }
    long long lateOfTheNewDay = 0;
    for (int32_t emp = 1; emp <= YearEmployees; ++emp)
        lateOfTheNewDay += TBenchPresence::Late(emp, NewDay) ? 1 : 0;
    const std::string doneOn = "SELECT COUNT(*) FROM PLANNITEMS_TB WHERE DONE = 1 AND INICIO = ";
    // The plain rows of the cycle over the new day, in one transaction.
    const auto bareCycle = [&] {
        return BareCycleOverDay(*bench.Direct, bench.PlanId, YearEmployees, NewDay);
    };
    // A file with nothing new: its header alone.
    const auto nothingNew = [&] {
        std::ofstream(bench.MarkFile(), std::ios::binary | std::ios::trunc)
            << "CODE_TERMINAL\tID_EMPLOYEE\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\r\n";
    };
    const auto oneNewDay = [&] { bench.WriteMarkFile(YearEmployees, NewDay); };
    nothingNew();
    benchsupport::TBestTimes next, newDay;
    int round = 0;
    for (auto _ : state) {
        double seconds[3] = {0, 0, 0};
        for (int turn = 0; turn < 3; ++turn) {
            const int side = (turn + round) % 3;
            TPlann* plan = bench.Confirmed();
            if (!plan) {
                state.SkipWithError("the database could not be put back");
                return;
            }
            if (side == 0) {
                // The run saved, outside the time.
                nothingNew();
                plan = bench.RunOutput();
                if (!plan || !bench.Mgr->SaveObject(plan)) {
                    state.SkipWithError("the run's plan could not be saved");
                    return;
                }
                MessagesMgr->PopMessages();
                const auto start = TClock::now();
                const int stored = bench.Mgr->RunPresenceCycle();
                seconds[0] = Seconds(start);
                if (stored != 0) state.SkipWithError("the next cycle stored a mark");
                if (bench.Number(doneOn + std::to_string(TBenchYear::Morning(TBenchYear::Changed))) !=
                    YearEmployees)
                    state.SkipWithError("the changed day's items were not done again");
                // Its late arrivals again, and an early departure of every employee (15:05, not 16:00).
                if (bench.Number("SELECT COUNT(*) FROM RETRASOS_TB") != bench.YearDelays + YearEmployees)
                    state.SkipWithError("the changed day's delays were not stored once");
                if (bench.Number("SELECT COUNT(*) FROM PRESENCECTRL_TB WHERE COALESCE(CONTROLED, 0) = 0") !=
                    0)
                    state.SkipWithError("marks still wait");
            } else if (side == 1) {
                oneNewDay();
                const auto start = TClock::now();
                const int stored = bench.Mgr->RunPresenceCycle();
                seconds[1] = Seconds(start);
                if (stored != 2 * YearEmployees)
                    state.SkipWithError("the cycle did not store the new day's marks");
                if (bench.Number(doneOn + std::to_string(TBenchYear::Morning(NewDay))) != YearEmployees)
                    state.SkipWithError("the new day's items were not done");
                if (bench.Number("SELECT COUNT(*) FROM RETRASOS_TB") != bench.YearDelays + lateOfTheNewDay)
                    state.SkipWithError("the new day's delays were not stored");
            } else {
                const auto start = TClock::now();
                const size_t read = bareCycle();
                seconds[2] = Seconds(start);
                if (read != 2u * YearEmployees) state.SkipWithError("the plain cycle missed the new marks");
            }
            MessagesMgr->PopMessages();
        }
        ++round;
        state.SetIterationTime(seconds[0]);
        next.Add(seconds[0], seconds[2]);
        newDay.Add(seconds[1], seconds[2]);
    }
    next.Report(state);
    state.counters["new_day_ms"] = newDay.Layer * 1000.0;
    state.counters["new_day_ratio"] = newDay.Layer > 0 ? next.Layer / newDay.Layer : 0.0;
    PrintThree("the cycle after a run's save over a year of marks", "next cycle", next.Layer,
               "a cycle over one new day", newDay.Layer, next.Bare, "2.00 or less");
}
BENCHMARK(BM_PresenceCycleAfterARun)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

} // namespace bench_presence
