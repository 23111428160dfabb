// The fixture of the planning clients' tests: the whole model start-up over a new database (all
// model managers, their default rows), then the client managers in their start order, the clock in
// March 2006 and no view window, as in a new process (so the year worked on is the clock's), put
// back as it was afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../domain/test_clasifysupport.h"
#include "../domain/test_workersupport.h"
#include "Activity.h"
#include "Activitymgr.h"
#include "Activitymgrc.h"
#include "Calendar.h"
#include "Calendarmgr.h"
#include "Calendarmgrc.h"
#include "Clasifymgrc.h"
#include "Clienttestsupport.h"
#include "Incidencemgr.h"
#include "Incidencemgrc.h"
#include "Messagesmgr.h"
#include "Plannmgrc.h"
#include "Rutinasfecha.h"
#include "Seqschedulemgr.h"
#include "Seqschedulemgrc.h"
#include "Unitymgrc.h"
#include "Worker.h"
#include "Workermgr.h"
#include "Workermgrc.h"

namespace clienttest {

// The status bar's first panel, as the messages manager writes it.
class TRecordingBar : public IStatusBar {
public:
    int PanelCount() const override { return 3; }
    void SetPanelText(int panel, const std::string& text) override {
        if (panel == 0) Texts.push_back(text);
    }
    void Repaint() override {}
    std::vector<std::string> Texts;
};

class ClientStartUpTest : public clasifytest::ClasifyDbTest {
protected:
    void SetUp() override {
        ClasifyDbTest::SetUp();
        // What an earlier test of the same process left does not leak into this one.
        ViewWindow(TFecha(), TFecha());
        ASSERT_TRUE(StartUp());
        ClasifyC = std::make_unique<TClasifyMgrC>();
        ClasifyMgrC = ClasifyC.get();
        UnityC = std::make_unique<TUnityMgrC>();
        UnityMgrC = UnityC.get();
        IncidenceC = std::make_unique<TIncidenceMgrC>();
        IncidenceMgrC = IncidenceC.get();
        CalendarC = std::make_unique<TCalendarMgrC>();
        CalendarMgrC = CalendarC.get();
        SequencesC = std::make_unique<TSeqScheduleMgrC>();
        SeqScheduleMgrC = SequencesC.get();
        SequencesC->LoadSecondaryObjects(bcHorarios);
        ActivityC = std::make_unique<TActivityMgrC>();
        ActivityMgrC = ActivityC.get();
        WorkerC = std::make_unique<TWorkerMgrC>();
        WorkerMgrC = WorkerC.get();
        ClasifyC->LoadObjects();
        MessagesMgr->PopMessages();
    }
    void TearDown() override {
        WorkerC.reset();
        ActivityC.reset();
        SequencesC.reset();
        CalendarC.reset();
        IncidenceC.reset();
        UnityC.reset();
        ClasifyC.reset();
        RutinasFecha::StartViewDate = m_ViewStart;
        RutinasFecha::EndViewDate = m_ViewEnd;
        ShutDown();
        ClasifyDbTest::TearDown();
    }

    static void ViewWindow(TFecha from, TFecha to) {
        RutinasFecha::StartViewDate = from;
        RutinasFecha::EndViewDate = to;
    }
    // A stored post of the default profession with daily tasks of 08:00-16:00 from 1 March 2006.
    TActivity* NewPost(const std::string& code, int32_t calendar = 0) {
        auto* post = static_cast<TActivity*>(ActivityMgr->GetNewObject(bsGenerico, true));
        post->SetCode(code);
        post->SetProfessions(TSmartRef(Profession()));
        if (calendar) post->SetCalendar(calendar);
        post->SetInitTasks(workertest::Day(2006, 1, 1).AsDateTime());
        TCyclePoint task(workertest::At(2006, 3, 1, 8), tpTarea, TDuration(8 * 3600));
        task.SetPeriodicity(tgDiario);
        task.SetWithWeekend(true);
        post->AddCycle(&task, nullptr, false);
        EXPECT_TRUE(ActivityMgr->SaveObject(post)) << code;
        EXPECT_TRUE(ActivityMgr->RegisterObject(post));
        return post;
    }
    // A stored employee of 2006 on the default sequence and the default calendar.
    TWorker* NewWorker(const std::string& code) {
        auto* worker = static_cast<TWorker*>(WorkerMgr->GetNewObject(bsGenerico, true));
        worker->SetCode(code);
        TPlanifyRest contract =
            workertest::Entry(rtContrato, workertest::Day(2006, 1, 1), workertest::Day(2006, 12, 31), 1);
        worker->AddCycle(&contract, nullptr, false);
        EXPECT_TRUE(WorkerMgr->SaveObject(worker)) << code;
        EXPECT_TRUE(WorkerMgr->RegisterObject(worker));
        return worker;
    }
    // NewWorker with a full name and the default profession.
    TWorker* NamedWorker(const std::string& code, const std::string& name) {
        TWorker* worker = NewWorker(code);
        worker->SetFullName(name);
        worker->SetProfessions(TSmartRef(Profession()));
        EXPECT_TRUE(WorkerMgr->SaveObject(worker));
        return worker;
    }
    // A stored incidence type, "Motivo " + code unless a description is given.
    int32_t NewIncidenceType(const std::string& code, const std::string& description = "") {
        TBasicObject* type = IncidenceMgr->GetNewObject(bsGenerico, true);
        type->SetCode(code);
        type->SetDescription(description.empty() ? "Motivo " + code : description);
        EXPECT_TRUE(IncidenceMgr->SaveObject(type));
        EXPECT_TRUE(IncidenceMgr->RegisterObject(type));
        return type->GetRef();
    }
    // A stored calendar with one-day holidays.
    TCalendar* NewCalendar(const std::string& code, std::initializer_list<TFecha> holidays) {
        auto* calendar = static_cast<TCalendar*>(CalendarMgr->GetNewObject(bsGenerico, true));
        calendar->SetCode(code);
        for (const TFecha& day : holidays) {
            auto* holiday = new TCyclePoint(day, tpFestivo, TDuration(86400));
            holiday->SetWithWeekend(true);
            calendar->GetCyclePointsMgr()->Add(holiday);
        }
        EXPECT_TRUE(CalendarMgr->SaveObject(calendar)) << code;
        EXPECT_TRUE(CalendarMgr->RegisterObject(calendar));
        return calendar;
    }
    // A node stored and cached under `owner` by the model classification of the start-up.
    TClasifyNode* NewNode(int32_t owner, const std::string& code) {
        auto* node = static_cast<TClasifyNode*>(ClasifyMgr->GetNewObject(bsGenerico, true));
        node->SetOwner(owner);
        node->SetCode(code);
        EXPECT_TRUE(ClasifyMgr->SaveObject(node));
        EXPECT_TRUE(ClasifyMgr->RegisterObject(node));
        return node;
    }
    int32_t Profession() { return static_cast<int32_t>(Db->Number("SELECT MIN(ID) FROM SIMPLEOBJECTS_TB")); }

    FixedClock m_Clock{EncodeDateTime(2006, 3, 15, 10, 0, 0, 0)};
    TFecha m_ViewStart = RutinasFecha::StartViewDate;
    TFecha m_ViewEnd = RutinasFecha::EndViewDate;
    std::unique_ptr<TClasifyMgrC> ClasifyC;
    std::unique_ptr<TUnityMgrC> UnityC;
    std::unique_ptr<TIncidenceMgrC> IncidenceC;
    std::unique_ptr<TCalendarMgrC> CalendarC;
    std::unique_ptr<TSeqScheduleMgrC> SequencesC;
    std::unique_ptr<TActivityMgrC> ActivityC;
    std::unique_ptr<TWorkerMgrC> WorkerC;
};

// The client layer started with a plan manager of the test's own (a TPlannMgrC whose model
// services the test scripts) in PlannMgrC, the view window on 2006 and the real plan loaded.
template <class TMgr> class PlannClientTest : public ClientStartUpTest {
protected:
    void SetUp() override {
        ClientStartUpTest::SetUp();
        PlannC = std::make_unique<TMgr>();
        PlannMgrC = PlannC.get();
        ViewWindow(workertest::Day(2006, 1, 1), workertest::Day(2006, 12, 31));
        Real = PlannC->LoadPlannReal();
        ASSERT_NE(Real, nullptr);
        MessagesMgr->PopMessages();
    }
    void TearDown() override {
        PlannC.reset();
        ClientStartUpTest::TearDown();
    }

    std::unique_ptr<TMgr> PlannC;
    TPlann* Real = nullptr;
};

} // namespace clienttest
