// Cycle points: a time point that repeats. The first occurrence is the point itself; the
// periodicity is a TFecha::IncDays period code (0: no repetition), the end date the last
// instant at which an occurrence may start (0: no end). A TCyclePointMgr expands cycles into
// concrete points over a date range.
#pragma once

#include <cstdint>
#include <string>

#include "Basicpoint.h"

class TCyclePoint : public TBasicPoint {
public:
    TCyclePoint() = default;
    // Copy of every field, group included.
    explicit TCyclePoint(const TCyclePoint* c);
    TCyclePoint(const TCyclePoint& c) = default;
    // As TBasicPoint(TDateTime, float) (level 1) with type t.
    TCyclePoint(TDateTime start, TTimePointType t, float hours);
    // Start, the whole duration (tag included), type t, level 0, group 0.
    TCyclePoint(TFecha start, TTimePointType t, TDuration d);
    // Copies the point and the cycle fields (the group becomes 0).
    TCyclePoint& operator=(const TCyclePoint& c) = default;
    // Assigning a plain point copies its start, duration, type and level, sets the group to 0
    // and leaves the cycle fields as they were.
    using TBasicPoint::operator=;

    ~TCyclePoint() override;
    TBasicPoint* Instance() const override;
    // A new cycle point copied from p; when p is not a cycle point only its point fields are
    // copied and the cycle fields keep their defaults.
    TBasicPoint* Instance(TBasicPoint* p) const override;
    TFecha GetEndDate() const override; // the end date field
    TColor GetColor() const override;   // the global colour of the type, on each call
    // Reads "start;duration;type;level;periodicity;weekend;incidence;end"
    // (see TBasicPoint::ReadFromStr).
    void ReadFromStr(const std::string& text) override;
    std::string WriteToStr() const override;

    uint8_t GetPeriodicity() const { return m_Periodicity; }
    void SetPeriodicity(const short& periodicity) { m_Periodicity = static_cast<uint8_t>(periodicity); }
    bool GetWithWeekend() const { return m_WithWeekend; }
    void SetWithWeekend(const bool& withWeekend) { m_WithWeekend = withWeekend; }
    void SetEndDate(const TFecha& end) { m_EndDate = end; }
    int32_t GetIncidence() const { return m_Incidence; }
    void SetIncidence(const int32_t& incidence) { m_Incidence = incidence; }

protected:
    uint8_t m_Periodicity = 0;
    TFecha m_EndDate;
    bool m_WithWeekend = false;
    int32_t m_Incidence = 0;
};
