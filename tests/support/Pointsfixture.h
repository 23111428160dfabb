// Sample point managers for the point views' tests: points by date and hour, a type and a
// length, owned by the manager.
#pragma once

#include "Basicpointmgr.h"
#include "Datetime.h"
#include "Rutinasfecha.h"

inline TFecha At(int y, int m, int d, int h = 0, int n = 0) {
    return TFecha(EncodeDateTime(y, m, d, h, n, 0, 0));
}

// Adds a point of `minutes` from the given start; keeps the list in order.
inline TBasicPoint* AddPoint(TBasicPointMgr& mgr, TFecha start, int64_t minutes, TTimePointType type = tpHorario) {
    auto* p = new TBasicPoint(start, TDuration(minutes * 60));
    p->SetType(type);
    mgr.Add(p);
    mgr.Sort();
    return p;
}

// A point with text lines of its own, as the planned items have.
class TLinedPoint : public TBasicPoint {
public:
    TLinedPoint(TFecha start, int64_t minutes, std::vector<std::string> lines, TTimePointType type = tpTarea)
        : TBasicPoint(start, TDuration(minutes * 60)), m_Lines(std::move(lines)) {
        SetType(type);
    }
    const std::vector<std::string>& GetStrings() const override { return m_Lines; }

private:
    std::vector<std::string> m_Lines;
};

// Sets the window of visible dates for its lifetime.
class ScopedViewWindow {
public:
    ScopedViewWindow(TFecha start, TFecha end)
        : m_Start(RutinasFecha::StartViewDate), m_End(RutinasFecha::EndViewDate) {
        RutinasFecha::StartViewDate = start;
        RutinasFecha::EndViewDate = end;
    }
    ~ScopedViewWindow() {
        RutinasFecha::StartViewDate = m_Start;
        RutinasFecha::EndViewDate = m_End;
    }

private:
    TFecha m_Start, m_End;
};
