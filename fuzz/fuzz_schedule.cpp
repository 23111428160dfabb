// Arbitrary text to the readers of daily schedules: the schedule text (LoadFromString) and the
// POINTLIST text (SetPointList). A text that does not read leaves the schedule as it was; one
// that reads leaves sorted intervals that neither overlap nor touch, none shorter than 100 s
// but the last, durations that match them, and writes back to a text that reads the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Schedule.h"
#include "Sysutils.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

std::string Text(const TSchedule& s) {
    std::string text;
    s.SaveToString(text);
    return text;
}

void CheckInvariants(const TSchedule& s) {
    const TSchedule::TPointList& points = s.GetPoints();
    Check(std::is_sorted(points.begin(), points.end(), MinorPoint));
    int64_t real = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        real += points[i]->GetDurationValue();
        if (i + 1 == points.size()) break;
        Check(points[i]->GetDurationValue() >= TSchedule::MinLength);
        Check(points[i]->EndValue() < points[i + 1]->StartValue());
    }
    if (points.empty()) return;
    Check(s.GetRealDuration().Value() == real);
    Check(s.GetDuration().Value() == points.back()->EndValue() - points.front()->StartValue());
    Check(s.GetInicio().Value() == points.front()->StartValue());
    for (const TBasicPoint* p : points)
        if (p->GetDurationValue() > 0) Check(s.ContainHour(p->GetInicio()));
    (void)s.ToString();

    // What was read writes back to a text that reads the same.
    TSchedule again;
    Check(again.SetPointList(s.GetPointList()) == points.size());
    Check(again.GetPointList() == s.GetPointList());
    TSchedule whole;
    Check(whole.LoadFromString(Text(s)) == static_cast<int>(points.size()));
    Check(Text(whole) == Text(s));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the reader, the rest is the text.
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    TSchedule s;
    s.SetId(7);
    s.SetCode("Schedule_7");
    s.SetPointList("32400;14400;0;1[]54000;10800;0;1");
    s.m_Mark = 'S';
    const std::string before = Text(s);
    const bool whole = data[0] % 2 == 1;
    int read = 0;
    try {
        read = whole ? s.LoadFromString(text) : s.SetPointList(text);
    } catch (const EConvertError&) {
        Check(Text(s) == before);
        return 0;
    }
    const size_t count = s.GetPoints().size();
    if (read > 0) {
        // Merging only ever joins or drops intervals.
        Check(count > 0 && count <= static_cast<size_t>(read));
    } else if (whole) {
        // Refused (the schedule as it was), or read without any interval.
        Check(count == 0 || Text(s) == before);
    } else {
        // Nothing read: no intervals, durations kept.
        Check(count == 0);
        Check(s.GetDuration().Value() == 32400 && s.GetRealDuration().Value() == 25200);
    }
    CheckInvariants(s);
    return 0;
}
