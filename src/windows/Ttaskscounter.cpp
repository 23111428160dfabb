/*
 * Builds a window of four tabs and fills them from two sources: the employee's points inside the
 * plan, and the employee object itself once prepared. Execute runs the whole life of the window:
 * create, caption, fill, show modally, free. The caption must be set before Fill, because each
 * page's frame takes its hint from the window title.
 */
#include "Ttaskscounter.h"

#include <QVBoxLayout>

#include "Comctrls.h"
#include "Frmpointscounter.h"
#include "Frmpointsorganize.h"
#include "Globalmgr.h"
#include "Plann.h"
#include "Translate.h"
#include "Tyearcounter.h"
#include "Worker.h"

TTasksCounter::TTasksCounter(QWidget* owner) : TBasicForm(owner) {
    SetName("TasksCounter");
    PageControl = new TPageControl(this);
    PageControl->setObjectName("PageControl");
    PageControl->setDocumentMode(true);
    PageControl->setTabsClosable(false);
    auto page = [this](const char* name, const char* caption) {
        auto* sheet = new QWidget(PageControl);
        sheet->setObjectName(name);
        PageControl->addTab(sheet, ToQ(Transport::Translate(caption)));
        return sheet;
    };
    tsSchedules = page("tsSchedules", "Horario de planificado");
    tsAssignedSchedules = page("tsAssignedSchedules", "Horario asignado");
    tsCounters = page("tsCounters", "Contadores");
    tsYearCounters = page("tsYearCounters", "Contadores anuales");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl);
    resize(760, 520);
    SetPosition(poMainFormCenter);
    iLoadFormConfig();
}

TTasksCounter::~TTasksCounter() {
    // The frames go first: they show the points released below.
    delete PageControl;
    PageControl = nullptr;
    // Cancel answers the Prepare of iFillPages, so it runs only when that was reached and the
    // worker is still held.
    if (m_Prepared && m_Worker.GetPointer()) m_Worker->Cancel();
    if (GlobalMgr) GlobalMgr->SetConfigValue(iGetConfigSection(), "RememberConfig", "1");
    iSaveFormConfig();
}

void TTasksCounter::iTitled(TFrame* frame) {
    if (frame) frame->SetHint(FromQ(windowTitle()));
}

void TTasksCounter::Fill(int32_t workerId, TPlann* plan) {
    m_WorkerId = workerId;
    m_Plann = plan;
    iFillPages();
}

// If the employee can't be loaded or there is no plan, both point managers stay null and the pages
// are still made with them.
void TTasksCounter::iFillPages() {
    m_Worker = m_WorkerId;
    auto* worker = m_Worker.Load() ? dynamic_cast<TWorker*>(m_Worker.GetPointer()) : nullptr;
    TBasicPointMgr* planned = nullptr;
    TBasicPointMgr* own = nullptr;
    if (m_Plann && worker) {
        planned = m_Plann->GetWorker(m_WorkerId);
        worker->Prepare();
        m_Prepared = true;
        own = worker;
    }
    iTitled(TPointsOrganize::Execute(tsSchedules, static_cast<TTimePointType>(3), planned));
    iTitled(TPointsOrganize::Execute(tsAssignedSchedules, static_cast<TTimePointType>(2), own));
    // The counters prefer the planned points and fall back to the employee's own when the plan has
    // none for him.
    iTitled(TPointsCounter::Execute(tsCounters, planned ? planned : own));
    iTitled(TYearCounter::Execute(tsYearCounters, worker, m_Plann));
    // With nothing planned the first tab would have nothing to show, so the window opens on the
    // assigned schedule.
    if (!planned) PageControl->setCurrentWidget(tsAssignedSchedules);
}

void TTasksCounter::Execute(QWidget* owner, const std::string& title, int32_t workerId, TPlann* plan) {
    auto* window = TForm::Create<TTasksCounter>(owner);
    window->SetCaption(title);
    window->Fill(workerId, plan);
    window->ShowModal();
    window->Free();
}
