// Shared pieces of the employee tests: a post class (class 12) with the PROFESSIONS property and
// its cache-only manager, dates, restrictions and movements, and a fixture that holds cache-only
// managers of every class an employee refers to (units, professions, nodes, posts, schedule
// sequences, calendars, incidence types) with the clock fixed on 15/03/2006.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Calendar.h"
#include "Complexproperty.h"
#include "Incidence.h"
#include "Messagesmgr.h"
#include "Planifyrest.h"
#include "Rutinasfecha.h"
#include "Testcachemgrs.h"
#include "Testschedules.h"
#include "Testunitymgr.h"
#include "Worker.h"

namespace workertest {

constexpr int64_t DaySecs = 86400;

inline TFecha Day(int y, int m, int d) {
    return TFecha(EncodeDate(y, m, d));
}
inline TFecha At(int y, int m, int d, int h, int n = 0) {
    return TFecha(EncodeDateTime(y, m, d, h, n, 0, 0));
}

// An entry of the given kind over [start, end] on a schedule sequence.
inline TPlanifyRest Entry(TRestrictionType kind, TFecha start, TFecha end, int32_t schedule = 0) {
    TPlanifyRest entry;
    entry.SetRestType(kind);
    entry.SetInitWorkRest(start);
    entry.SetEndWork(end);
    entry.SetSchedule(schedule);
    return entry;
}

// The messages pushed since the last call, oldest first.
inline std::vector<std::string> Messages() {
    std::vector<std::string> result;
    while (!MessagesMgr->GetMessages().empty())
        result.insert(result.begin(), MessagesMgr->PopLastMessage());
    return result;
}

// Clears the property lists when the fixture starts and when it ends, so that the test classes
// of other programs' tests under the same class numbers never meet these.
struct TFreshLists {
    TFreshLists() { TAutomaticObject::ResetLists(); }
    ~TFreshLists() { TAutomaticObject::ResetLists(); }
};

class WorkerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        MessagesMgr->PopMessages();
        m_Units->Add(1, "s");
    }
    void TearDown() override {
        MessagesMgr->PopMessages();
        RutinasFecha::StartViewDate = m_ViewStart;
        RutinasFecha::EndViewDate = m_ViewEnd;
    }

    // A sequence cached under `id` whose day n has the spans days[n] (none when empty). The
    // daily schedule of day n has the identifier id * 100 + n + 1.
    TSeqSchedule* Sequence(int32_t id, short initDay, const std::vector<TSpans>& days) {
        auto* sequence = new TSeqSchedule;
        sequence->SetCountDays(static_cast<short>(days.size()));
        sequence->SetInitDay(initDay);
        sequence->SetColor(0x0000AA00 + static_cast<TColor>(id));
        sequence->SetDescription("Secuencia " + std::to_string(id));
        TScheduleList list;
        for (size_t n = 0; n < days.size(); ++n)
            list.push_back(days[n].empty() ? nullptr
                                           : MakeSchedule(id * 100 + static_cast<int32_t>(n) + 1, 'S', days[n]));
        sequence->SetScheduleList(list);
        return m_Sequences->Add(id, sequence);
    }
    // Seven days of 08:00-16:00.
    TSeqSchedule* Weekly(int32_t id) { return Sequence(id, 0, std::vector<TSpans>(7, {{Hm(8), Hm(16)}})); }
    // A calendar with one-day holidays.
    TCalendar* Calendar(int32_t id, std::initializer_list<TFecha> holidays) {
        auto calendar = std::make_unique<TCalendar>();
        calendar->SetRef(id);
        calendar->SetCode("CAL" + std::to_string(id));
        for (const TFecha& day : holidays) {
            auto* holiday = new TCyclePoint(day, tpFestivo, TDuration(DaySecs));
            holiday->SetWithWeekend(true);
            calendar->GetCyclePointsMgr()->Add(holiday);
        }
        if (!m_Calendars->RegisterObject(calendar.get())) return nullptr;
        return calendar.release();
    }
    TIncidence* IncidenceType(int32_t id, const std::string& code, TColor color) {
        auto type = std::make_unique<TIncidence>();
        type->SetRef(id);
        type->SetCode(code);
        type->SetColor(color);
        if (!m_Incidences->RegisterObject(type.get())) return nullptr;
        return type.release();
    }
    // An employee of the whole of 2006 whose one restriction of kind 0 covers the year on the
    // sequence.
    std::unique_ptr<TWorker> Employee(int32_t sequence, int32_t calendar = 0) {
        auto worker = std::make_unique<TWorker>();
        worker->SetRef(7);
        worker->SetCode("EMP7");
        worker->SetCalendar(calendar);
        TPlanifyRest contract = Entry(rtContrato, Day(2006, 1, 1), Day(2006, 12, 31), sequence);
        worker->AddCycle(&contract, nullptr, false);
        return worker;
    }
    static TCyclePoint* Incidence(TFecha start, int64_t seconds, int32_t type) {
        auto* point = new TCyclePoint(start, tpIncidencia, TDuration(seconds));
        point->SetIncidence(type);
        return point;
    }

    TFreshLists m_Lists;
    FixedClock m_Clock{EncodeDateTime(2006, 3, 15, 10, 0, 0, 0)};
    ScopedEnvironment m_Env;
    ScopedScheduleStatics m_Statics;
    TFecha m_ViewStart = RutinasFecha::StartViewDate;
    TFecha m_ViewEnd = RutinasFecha::EndViewDate;
    std::unique_ptr<TTestUnityMgr> m_Units = std::make_unique<TTestUnityMgr>();
    std::unique_ptr<TTestObjectMgr> m_Professions = std::make_unique<TTestObjectMgr>(bcObjetoAuxiliar);
    std::unique_ptr<TTestObjectMgr> m_Nodes = std::make_unique<TTestObjectMgr>(bcClasificacion);
    std::unique_ptr<TTestPostMgr> m_Posts = std::make_unique<TTestPostMgr>();
    std::unique_ptr<TTestSeqScheduleMgr> m_Sequences = std::make_unique<TTestSeqScheduleMgr>();
    std::unique_ptr<TTestObjectMgr> m_Calendars = std::make_unique<TTestObjectMgr>(bcCalendario);
    std::unique_ptr<TTestObjectMgr> m_Incidences = std::make_unique<TTestObjectMgr>(bcIncidencia);
};

} // namespace workertest
