// The plan manager's entry points: a whole-day absence, an incidence chosen in its dialog and a
// staff movement entered in its dialog, each sent to the plan service.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Clientstartupsupport.h"
#include "Cyclepoint.h"
#include "Messagesmgr.h"
#include "Paramsalgorithm.h"
#include "Planifyrest.h"
#include "Plannmgrc.h"
#include "Windowservices.h"
#include "Worker.h"
#include "Xmlstream.h"

using namespace clienttest;
using workertest::At;
using workertest::Day;

namespace {

// Keeps each request and refuses it, as a model that cannot plan would.
class TRecordingPlannMgrC : public TPlannMgrC {
public:
    struct TCall {
        TService Service;
        TParamsAlgorithm Params;
    };
    std::vector<TCall> Calls;
    // What the service pushes as it refuses.
    std::function<void()> OnCall;

protected:
    bool iCallService(TService service, std::string& text) override {
        if (OnCall) OnCall();
        TCall call{service, {}};
        EXPECT_TRUE(TXMLStream::ReadObject(text, TParamsAlgorithm::Class, &call.Params)) << text;
        Calls.push_back(call);
        text.clear();
        return false;
    }
};

class PlannEntryPointsTest : public ClientStartUpTest {
protected:
    void SetUp() override {
        ClientStartUpTest::SetUp();
        SetClock([] { return EncodeDate(2006, 3, 8) + 0.75; });
        ViewWindow(Day(2006, 1, 1), Day(2006, 12, 31));
        Plann = std::make_unique<TRecordingPlannMgrC>();
        PlannMgrC = Plann.get();
    }
    void TearDown() override {
        WindowServices.Clear();
        Plann.reset();
        SetClock({});
        ClientStartUpTest::TearDown();
    }
    TCyclePoint SentPoint(size_t i = 0) const {
        TCyclePoint point;
        point.ReadFromStr(Plann->Calls.at(i).Params.GetDato1());
        return point;
    }

    std::unique_ptr<TRecordingPlannMgrC> Plann;
    std::string error = "antes";
};

TEST_F(PlannEntryPointsTest, AnAbsenceIsAWholeDayFromMidnight) {
    EXPECT_FALSE(Plann->ExecuteAusence(TFecha(), 5, 9, error)); // refused by the service
    EXPECT_FALSE(Plann->ExecuteAusence(At(2006, 3, 20, 15), 5, 0, error));
    ASSERT_EQ(Plann->Calls.size(), 2u);
    EXPECT_EQ(Plann->Calls[0].Service, TPlannMgrC::svAddIncidence);
    EXPECT_EQ(Plann->Calls[0].Params.GetObject1(), 5);
    EXPECT_EQ(Plann->Calls[0].Params.GetPlann(), 9);
    const TCyclePoint today = SentPoint(0);
    EXPECT_EQ(today.GetInicio(), Day(2006, 3, 8));
    EXPECT_EQ(today.GetType(), tpIncidencia);
    EXPECT_EQ(today.GetDurationValue(), 24 * 3600);
    EXPECT_EQ(SentPoint(1).GetInicio(), Day(2006, 3, 20));
}

TEST_F(PlannEntryPointsTest, AnIncidenceIsProposedFromTheEmployeesFirstPoint) {
    const int32_t type = NewIncidenceType("VAC");
    TWorker* worker = NewWorker("E1");
    ASSERT_NE(WorkerC->GetObjectA(worker->GetRef(), true), nullptr);
    std::vector<std::pair<TFecha, int64_t>> proposed;
    bool accept = false;
    WindowServices.OnSelIncidence = [&](TDateTime day, TCyclePoint& point) {
        proposed.emplace_back(TFecha(day), point.GetDurationValue());
        point.SetIncidence(type);
        return accept;
    };
    EXPECT_FALSE(Plann->ExecuteIncidence(TFecha(), 999, 0, error)); // cancelled: nothing sent
    EXPECT_EQ(error, "antes");
    EXPECT_TRUE(Plann->Calls.empty());
    ASSERT_EQ(proposed.size(), 1u);
    EXPECT_EQ(proposed[0], std::make_pair(Day(2006, 3, 8), int64_t(24 * 3600))); // no employee: today, 24 h

    accept = true;
    Plann->ExecuteIncidence(Day(2006, 3, 8), worker->GetRef(), 0, error);
    EXPECT_TRUE(worker->Prepared());
    const TBasicPoint* first = worker->GetFirstPoint(Day(2006, 3, 8));
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(proposed.size(), 2u);
    EXPECT_EQ(proposed[1], std::make_pair(first->GetInicio(), first->GetDurationValue()));
    ASSERT_EQ(Plann->Calls.size(), 1u);
    EXPECT_EQ(SentPoint().GetIncidence(), type);
    EXPECT_EQ(SentPoint().GetInicio(), first->GetInicio());
    EXPECT_EQ(Plann->Calls[0].Params.GetObject1(), worker->GetRef());
    worker->Cancel();
}

TEST_F(PlannEntryPointsTest, AMovementComesFromTheDialogOfItsType) {
    struct TAsked {
        TTimePointType Type;
        int32_t Employee;
    };
    std::vector<TAsked> asked;
    bool accept = true;
    WindowServices.OnMovementDialog = [&](TWindowRef, TTimePointType type, int32_t& employee, TPlanifyRest& record, const TMovementAccept&) {
        asked.push_back({type, employee});
        record.SetType(type == tpVacaciones ? tpBajaLaboral : type);
        if (type == tpCobertura) record.SetId(44); // the covering employee
        if (employee == 0) employee = 31;          // chosen in the dialog
        return accept;
    };
    struct TCase {
        TTimePointType Type;
        int32_t Employee;
        int32_t Sent;
        short RestType;
        int32_t Id;
    };
    const TCase cases[] = {
        {tpBajaLaboral, 12, 12, 7, 0},
        {tpCobertura, 0, 31, 7, 44},
        {tpVacaciones, 12, 12, 4, 0},
        {tpCambioPlaza, 12, 12, 7, 0},
        {tpReduccionJornada, 12, 12, 7, 0},
        {tpAumentoJornada, 12, 12, 7, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Type));
        Plann->Calls.clear();
        Plann->ExecuteMovement(c.Type, c.Employee, 3, error);
        ASSERT_EQ(Plann->Calls.size(), 1u);
        EXPECT_EQ(Plann->Calls[0].Service, TPlannMgrC::svAddMovement);
        EXPECT_EQ(Plann->Calls[0].Params.GetObject1(), c.Sent);
        EXPECT_EQ(Plann->Calls[0].Params.GetPlann(), 3);
        TPlanifyRest sent;
        sent.ReadFromStr(Plann->Calls[0].Params.GetDato1());
        if (c.Type == tpVacaciones) {
            // Holidays, not the leave the dialog built.
            EXPECT_EQ(sent.GetRestType(), 4);
            EXPECT_EQ(sent.GetType(), tpVacaciones);
        } else {
            EXPECT_NE(sent.GetRestType(), 4);
        }
        EXPECT_EQ(sent.GetId(), c.Id);
    }
    EXPECT_EQ(asked.size(), 6u);

    Plann->Calls.clear();
    error = "antes";
    for (TTimePointType outside : {TTimePointType(6), TTimePointType(13)})
        EXPECT_FALSE(Plann->ExecuteMovement(outside, 12, 3, error));
    EXPECT_EQ(asked.size(), 6u); // no dialog
    accept = false;
    EXPECT_FALSE(Plann->ExecuteMovement(tpBajaLaboral, 12, 3, error));
    EXPECT_TRUE(Plann->Calls.empty());
    EXPECT_EQ(error, "antes");
}

// A movement the service refuses while its dialog is open leaves the service's messages on the
// message list as it pushed them, each whole, for the dialog to tell; one entered outside a dialog
// gets them as the error text.
TEST_F(PlannEntryPointsTest, ARefusalReachesTheDialogAsTheServicesMessages) {
    const std::vector<std::string> pushed = {
        "El movimiento no se puede hacer porque provoca un solape de horarios",
        "El día 20/01/2027 hay solape de horas\r\n\r\nErrores:\r\nEl día 21/01/2027 hay solape de horas"};
    Plann->OnCall = [&] {
        MessagesMgr->PushLog("LOG - repaso");
        for (const std::string& m : pushed) MessagesMgr->PushMessage(m);
    };
    std::vector<std::string> told;
    bool stored = true;
    WindowServices.OnMovementDialog = [&](TWindowRef, TTimePointType, int32_t&, TPlanifyRest& record,
                                          const TMovementAccept& accept) {
        stored = accept(12, record);
        told = MessagesMgr->TakeMessages("");
        return false;
    };
    error = "antes";
    EXPECT_FALSE(Plann->ExecuteMovement(tpBajaLaboral, 12, 3, error));
    EXPECT_FALSE(stored);
    EXPECT_EQ(told, pushed);
    EXPECT_EQ(MessagesMgr->PopLogs(), "LOG - repaso");
    EXPECT_EQ(error, "antes");

    // Sent with the error text, as the windows' other commands do.
    TPlanifyRest leave;
    EXPECT_FALSE(Plann->AddMovement(12, 3, leave, error));
    EXPECT_EQ(error, "Mensajes:\r\nLOG - repaso\r\nErrores:\r\n" + pushed[0] + "\r\n" + pushed[1]);
    EXPECT_EQ(MessagesMgr->PopAllMessages(), "");
}

TEST_F(PlannEntryPointsTest, WithoutAPlanTheDialogProposesDaysOfTheYearWorkedOn) {
    std::vector<std::pair<TFecha, TFecha>> proposed;
    WindowServices.OnMovementDialog = [&](TWindowRef, TTimePointType, int32_t&, TPlanifyRest& record, const TMovementAccept&) {
        proposed.emplace_back(record.GetInitWorkRest(), record.GetEndWork());
        return false;
    };
    // Today, Wednesday 8 March 2006, lies in the year worked on: its week.
    Plann->ExecuteMovement(tpVacaciones, 12, 0, error);
    // The next year worked on, as the employees browser does with plan 0.
    ViewWindow(Day(2007, 1, 1), Day(2007, 12, 31));
    Plann->ExecuteMovement(tpVacaciones, 12, 0, error);
    // A plan the manager does not hold: the year worked on as well.
    Plann->ExecuteMovement(tpCambioPlaza, 12, 99, error);
    EXPECT_EQ(proposed, (std::vector<std::pair<TFecha, TFecha>>{{Day(2006, 3, 8), Day(2006, 3, 12)},
                                                                {Day(2007, 1, 1), Day(2007, 1, 7)},
                                                                {Day(2007, 1, 1), Day(2007, 1, 7)}}));
}

} // namespace
