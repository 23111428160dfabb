// A reproducible planning workload, stored through the model's own managers into the database of
// a started model (ControlMgrs::Init with every manager): the tests of the planning run and the
// planning benchmarks build their plans with it.
//
// From a seed (the same seed gives the same database):
//   professions       `Professions` simple objects of the professions list;
//   post groups       `Groups` classification nodes under the structure node;
//   sequences         seven rotating week sequences of morning (06-14), afternoon (14-22) and
//                     night (22-06) shifts with two days off, each one day further on, and one
//                     office week (Monday to Friday 08-16);
//   calendar          a regional calendar of two holidays over the national one (the template),
//                     for a third of the employees; the others keep the default calendar;
//   posts             needs of 07-15 and 15-23 every day, a third of them also 23-07 (night),
//                     a fifth of the day posts on weekdays only; one profession each, one post in
//                     three in a group;
//   employees         one contract over the whole period on a sequence: a fifth dedicated to a
//                     post, a fifth to a group, the rest by profession; one in twenty starts in
//                     the second month;
//   plan              the plan of the period (from 1 January of `Year` for `Months` months),
//                     including them all, stored.
// Shifts and needs are offset by an hour, so covering cuts tasks and slots.
//
// The caller restarts the model afterwards (or not) and loads the plan (LoadPlann).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Activity.h"
#include "Activitymgr.h"
#include "Calendar.h"
#include "Calendarmgr.h"
#include "Clasifymgr.h"
#include "Clasifynode.h"
#include "Cyclepoint.h"
#include "Datetime.h"
#include "Itemactivity.h"
#include "Itemplann.h"
#include "Paramsalgorithm.h"
#include "Planifiedobject.h"
#include "Planifyrest.h"
#include "Plann.h"
#include "Plannmgr.h"
#include "Seqschedule.h"
#include "Seqschedulemgr.h"
#include "Simpleobjectsmgr.h"
#include "Worker.h"
#include "Workermgr.h"

namespace plannworkload {

struct TShape {
    int Employees = 1000;
    int Posts = 100;
    int Year = 2024;
    int Months = 12;
    int Professions = 10;
    int Groups = 5;
    uint64_t Seed = 20240229;
};

struct TWorkload {
    int32_t Plann = 0;
    TFecha From; // first day of the period, 00:00
    TFecha To;   // the day after its last day
    std::vector<int32_t> Employees;
    std::vector<int32_t> Posts;
    std::vector<int32_t> Professions;
    std::vector<int32_t> Groups;
    std::vector<int32_t> Sequences;
    int Days() const { return static_cast<int>((To.Value() - From.Value()) / 86400); }
};

// splitmix64: the same numbers on every platform and library.
class TRandom {
public:
    explicit TRandom(uint64_t seed) : m_State(seed) {}
    uint64_t Next() {
        uint64_t z = (m_State += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

private:
    uint64_t m_State;
};

namespace detail {

constexpr int64_t H = 3600;

inline void Check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error("No se pudo generar " + what);
}

template <class T> std::unique_ptr<T> NewObject(TBasicObjectMgr* mgr, TBasicSubclass subclass = bsGenerico) {
    Check(mgr != nullptr, "sin gestor");
    std::unique_ptr<TBasicObject> object(mgr->GetNewObject(subclass, true));
    auto* typed = dynamic_cast<T*>(object.get());
    Check(typed != nullptr, "el objeto");
    object.release();
    return std::unique_ptr<T>(typed);
}

// A week sequence whose days have one shift each ([start, start + length) on the reference day,
// eight hours unless told) or none (a negative start), its first day the one of `initDay` (0
// Monday).
inline int32_t Sequence(const std::string& code, const std::vector<int64_t>& starts, int64_t length = 8 * H,
                        short initDay = 0) {
    auto sequence = NewObject<TSeqSchedule>(SeqScheduleMgr);
    sequence->SetCode(code);
    sequence->SetCountDays(static_cast<short>(starts.size()));
    sequence->SetInitDay(initDay);
    sequence->SetInitHour(TDateTime(0.0));
    sequence->ResetSchedules();
    for (size_t day = 0; day < starts.size(); ++day)
        if (starts[day] >= 0)
            sequence->AddInterval(static_cast<int>(day), new TBasicPoint(TFecha(starts[day]), TDuration(length)));
    Check(SeqScheduleMgr->SaveObject(sequence.get()), "la secuencia " + code);
    return sequence->GetRef();
}

} // namespace detail

inline TWorkload Generate(const TShape& shape) {
    using namespace detail;
    TRandom random(shape.Seed);
    TWorkload w;
    w.From = TFecha(EncodeDate(shape.Year, 1, 1));
    w.To = TFecha(IncMonth(EncodeDate(shape.Year, 1, 1), shape.Months));

    for (int p = 0; p < shape.Professions; ++p) {
        auto profession = NewObject<TBasicObject>(SimpleObjectsMgr, bsProfesiones);
        profession->SetCode("PROF" + std::to_string(p + 1));
        Check(SimpleObjectsMgr->SaveObject(profession.get()), "la profesión");
        w.Professions.push_back(profession->GetRef());
    }
    for (int g = 0; g < shape.Groups; ++g) {
        auto node = NewObject<TClasifyNode>(ClasifyMgr);
        node->SetCode("GRUPO" + std::to_string(g + 1));
        node->SetOwner(bcEstructura);
        Check(ClasifyMgr->SaveObject(node.get()), "el grupo");
        w.Groups.push_back(node->GetRef());
    }

    // Rotating weeks: M M A A N - -, each sequence one day further on; then the office week.
    const std::vector<int64_t> rota{6 * H, 6 * H, 14 * H, 14 * H, 22 * H, -1, -1};
    for (int k = 0; k < 7; ++k) {
        std::vector<int64_t> days(7);
        for (int d = 0; d < 7; ++d)
            days[static_cast<size_t>(d)] = rota[static_cast<size_t>((d + k) % 7)];
        w.Sequences.push_back(Sequence("ROTA" + std::to_string(k + 1), days));
    }
    w.Sequences.push_back(Sequence("OFICINA", {8 * H, 8 * H, 8 * H, 8 * H, 8 * H, -1, -1}));

    auto calendar = NewObject<TCalendar>(CalendarMgr);
    calendar->SetCode("CAL_REGIONAL");
    for (auto [month, day] : {std::pair{3, 19}, std::pair{9, 11}}) {
        TCyclePoint holiday(TFecha(EncodeDate(shape.Year, month, day)), tpFestivo, TDuration(24 * H));
        holiday.SetPeriodicity(tgAnual);
        holiday.SetWithWeekend(true);
        calendar->AddCycle(&holiday, nullptr, false);
    }
    Check(CalendarMgr->SaveObject(calendar.get()), "el calendario");
    const int32_t regional = calendar->GetRef();

    const TDateTime taskEnd = IncYear(w.To.AsDateTime(), 1);
    for (int i = 0; i < shape.Posts; ++i) {
        auto post = NewObject<TActivity>(ActivityMgr);
        post->SetCode("PUESTO" + std::to_string(i + 1));
        post->SetInitTasks(w.From.AsDateTime());
        post->SetEndTasks(taskEnd);
        post->SetProfessions(TSmartRef(w.Professions[static_cast<size_t>(random.Below(shape.Professions))]));
        const bool night = i % 3 == 0;
        const bool weekdays = !night && random.Below(5) == 0;
        std::vector<int64_t> starts{7 * H, 15 * H};
        if (night) starts.push_back(23 * H);
        for (int64_t start : starts) {
            TCyclePoint need(TFecha(w.From.Value() + start), tpTarea, TDuration(8 * H));
            need.SetPeriodicity(tgDiario);
            need.SetWithWeekend(!weekdays);
            post->AddCycle(&need, nullptr, false);
        }
        if (shape.Groups > 0 && i % 3 == 1) post->SetImportNode(w.Groups[static_cast<size_t>(random.Below(shape.Groups))]);
        Check(ActivityMgr->SaveObject(post.get()), "el puesto");
        w.Posts.push_back(post->GetRef());
    }

    for (int i = 0; i < shape.Employees; ++i) {
        auto worker = NewObject<TWorker>(WorkerMgr);
        worker->SetCode("EMP" + std::to_string(i + 1));
        worker->SetFullName("Empleado " + std::to_string(i + 1));
        const TFecha start = random.Below(20) == 0 ? TFecha(IncMonth(w.From.AsDateTime(), 1)) : w.From;
        worker->SetInitWork(start.AsDateTime());
        worker->SetEndWork(taskEnd);
        if (i % 3 == 2) worker->SetCalendar(regional);
        const int kind = random.Below(5);
        TPlanifyRest contract;
        contract.SetRestType(rtContrato);
        contract.SetInitWorkRest(start);
        contract.SetEndWork(TFecha(taskEnd));
        // One in eight on the office week, the others on a rotating one.
        contract.SetSchedule(w.Sequences[static_cast<size_t>(random.Below(8))]);
        int32_t professions = w.Professions[static_cast<size_t>(random.Below(shape.Professions))];
        if (kind == 0 && !w.Posts.empty()) {
            const int32_t post = w.Posts[static_cast<size_t>(random.Below(static_cast<int>(w.Posts.size())))];
            contract.SetActivity(post);
            if (auto* object = dynamic_cast<TActivity*>(ActivityMgr->GetObjectA(post, false)))
                professions = object->GetProfessions().Value();
        } else if (kind == 1 && shape.Groups > 0) {
            contract.SetActivityGroup(w.Groups[static_cast<size_t>(random.Below(shape.Groups))]);
        }
        worker->SetProfessions(TSmartRef(professions));
        worker->AddCycle(&contract, nullptr, false);
        Check(WorkerMgr->SaveObject(worker.get()), "el empleado");
        w.Employees.push_back(worker->GetRef());
    }

    std::unique_ptr<TPlann> plan(PlannMgr->CreatePlann(w.From));
    Check(plan != nullptr, "el plan");
    plan->SetCode("PLAN_CARGA");
    plan->SetEnd(w.To.IncDay(-1));
    Check(PlannMgr->SaveObject(plan.get()), "el plan");
    w.Plann = plan->GetRef();
    return w;
}

// Parameters of a full run over the workload's period.
inline void RunParams(const TWorkload& w, TParamsAlgorithm& params) {
    params.SetPlann(w.Plann);
    params.SetFromDate(w.From);
    params.SetToDate(w.To);
    params.SetIsPlanify(true);
}

// Task seconds of the plan within [from, to): covered by employees' Tarea items, and needed
// (covered, plus the free tasks left).
struct TCoverage {
    int64_t Covered = 0;
    int64_t Needed = 0;
    double Ratio() const { return Needed > 0 ? static_cast<double>(Covered) / static_cast<double>(Needed) : 0.0; }
};

inline int64_t Within(const TBasicPoint* p, const TFecha& from, const TFecha& to) {
    const int64_t a = std::max(p->StartValue(), from.Value());
    const int64_t b = std::min(p->EndValue(), to.Value());
    return b > a ? b - a : 0;
}

inline TCoverage Coverage(TPlann& plan, const TFecha& from, const TFecha& to) {
    TCoverage c;
    for (const auto& [id, worker] : plan.GetPlanifiedWorkers())
        for (int i = 0; i < worker->Count(); ++i)
            if (worker->GetPoint(i)->GetType() == tpTarea) c.Covered += Within(worker->GetPoint(i), from, to);
    int64_t uncovered = 0;
    plan.UnzipFreeTasks();
    for (const auto& [post, tasks] : plan.GetFreeTasksMgr())
        for (int i = 0; i < tasks->Count(); ++i)
            uncovered += Within(tasks->GetPoint(i), from, to);
    c.Needed = c.Covered + uncovered;
    return c;
}

// FNV-1a over 64-bit values and texts.
class TDigest {
public:
    void Add(int64_t value) {
        for (int i = 0; i < 8; ++i)
            Byte(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
    }
    void Add(const std::string& text) {
        Add(static_cast<int64_t>(text.size()));
        for (unsigned char c : text)
            Byte(c);
    }
    std::string Hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(m_Hash));
        return text;
    }

private:
    void Byte(uint8_t b) {
        m_Hash ^= b;
        m_Hash *= 0x100000001B3ull;
    }
    uint64_t m_Hash = 0xCBF29CE484222325ull;
};

// The digest of a plan's outcome: every employee's items (interval, type and, for planned items,
// employee, post, group, schedules, owner and flags) and every post's free tasks, in the plan's
// order. Two runs that make one choice differently give different digests.
inline std::string Digest(TPlann& plan) {
    TDigest digest;
    for (const auto& [id, worker] : plan.GetPlanifiedWorkers()) {
        digest.Add(id);
        digest.Add(worker->Count());
        for (int i = 0; i < worker->Count(); ++i) {
            const TBasicPoint* p = worker->GetPoint(i);
            digest.Add(p->StartValue());
            digest.Add(p->GetDurationValue());
            digest.Add(p->GetType());
            if (const TItemPlann* item = TItemPlann::Cast(p))
                for (int64_t v : {int64_t{item->GetWorker()}, int64_t{item->GetActivity()}, int64_t{item->GetActivityGroup()},
                                  int64_t{item->GetSeqSchedule()}, int64_t{item->GetSchedule()},
                                  int64_t{item->GetOrigWorker()}, int64_t{item->GetFixed()}, int64_t{item->GetDone()}})
                    digest.Add(v);
        }
    }
    plan.UnzipFreeTasks();
    for (const auto& [post, tasks] : plan.GetFreeTasksMgr()) {
        digest.Add(post);
        digest.Add(tasks->Count());
        for (int i = 0; i < tasks->Count(); ++i) {
            const TBasicPoint* p = tasks->GetPoint(i);
            digest.Add(p->StartValue());
            digest.Add(p->GetDurationValue());
            digest.Add(p->GetEndDate().Value());
            digest.Add(p->GetType());
        }
    }
    return digest.Hex();
}

} // namespace plannworkload
