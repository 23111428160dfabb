// The schedules and counters of one employee in a plan, modal: his planned items, his assigned
// schedule, his hour counters and his yearly counters, one page each. The window keeps its place.
#pragma once

#include <cstdint>
#include <string>

#include "Frmbasic.h"
#include "Smartobject.h"

class TPageControl;
class TPlann;
class TFrame;

class TTasksCounter : public TBasicForm {
    Q_OBJECT
public:
    explicit TTasksCounter(QWidget* owner = nullptr);
    // Releases the employee's points, marks the place to be remembered and saves it.
    ~TTasksCounter() override;

    static void Execute(QWidget* owner, const std::string& title, int32_t workerId, TPlann* plan);

    TPageControl* PageControl;
    QWidget* tsSchedules;
    QWidget* tsAssignedSchedules;
    QWidget* tsCounters;
    QWidget* tsYearCounters;

    // Fills the four pages for the employee in the plan.
    void Fill(int32_t workerId, TPlann* plan);

private:
    void iFillPages();
    void iTitled(TFrame* frame);

    int32_t m_WorkerId = 0;
    TPlann* m_Plann = nullptr;
    SmartObject m_Worker{bcEmpleado};
    bool m_Prepared = false;
};
