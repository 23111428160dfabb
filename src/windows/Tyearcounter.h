// The yearly hour counters of one employee, a frame filling its parent (the "Contadores
// anuales" page of the task counter window). The rows come from YearCounterRows; the frame only
// shows them. Computed once, when the frame is made.
#pragma once

#include "Frame.h"

class TPlann;
class TStringGrid;
class TWorker;

class TYearCounter : public TFrame {
    Q_OBJECT
public:
    explicit TYearCounter(QWidget* owner = nullptr);

    // Makes the frame in `parent`, filling it, and fills the counters of the employee (only the
    // titles without one) in the plan (optional).
    static TYearCounter* Execute(QWidget* parent, TWorker* worker, TPlann* plan);

    TStringGrid* Grid;

    // Refits the columns to the grid's width.
    void FrameResize();

private:
    void iInitGrid();
    void iFillCounters();

    TWorker* m_Worker = nullptr;
    TPlann* m_Plann = nullptr;
    int m_Cols = 0;
};
