// The client layer's start-up and shut-down: the slots' orders over stand-in client managers, a
// failed model start-up, a failing step and what it leaves.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Clientdbsupport.h"
#include "Controlmgrsc.h"
#include "Rutinasfecha.h"

namespace {

using ControlMgrsC::TClientSlot;

// Indexed by TClientSlot, so the order must follow the enumeration: a name out of place would
// label the wrong manager in the log.
const char* const kNames[] = {"clasify", "unity",  "user",     "simple", "incidence",
                              "calendar", "seqsch", "activity", "worker", "plann"};

// A client manager that says when it is made, emptied and deleted.
class TRecordingMgr : public clienttest::TPlainClientMgr<bcPlaza> {
public:
    // The log is held by reference, so the vector has to outlive the manager, whose destructor
    // still writes to it.
    TRecordingMgr(std::string name, std::vector<std::string>& log) : m_Name(std::move(name)), m_Log(log) {
        m_Log.push_back("create " + m_Name);
    }
    ~TRecordingMgr() override { m_Log.push_back("delete " + m_Name); }
    // The call is logged before the base class does its own emptying, which must still happen.
    void Reset() override {
        m_Log.push_back("reset " + m_Name);
        TPlainClientMgr::Reset();
    }

private:
    std::string m_Name;
    std::vector<std::string>& m_Log;
};

class ControlMgrsCTest : public clasifytest::ClasifyDbTest {
protected:
    // The base class goes first, and the factories are all registered before any test calls Init.
    void SetUp() override {
        ClasifyDbTest::SetUp();
        PrepareStartUp();
        for (int i = 0; i < ControlMgrsC::csSlotCount; ++i) Register(static_cast<TClientSlot>(i));
        ControlMgrsC::OnShowLog = [this] { ++Shown; };
    }
    // Reset comes first, while the factories and the log still exist, because deleting managers
    // writes to the log and clears the published pointers. The factories and OnShowLog capture
    // this fixture, so they are removed before it goes away.
    void TearDown() override {
        ControlMgrsC::Reset();
        for (int i = 0; i < ControlMgrsC::csSlotCount; ++i)
            ControlMgrsC::UnregisterClientFactory(static_cast<TClientSlot>(i));
        ControlMgrsC::OnShowLog = nullptr;
        ModelFactories::Uninstall();
        ClasifyDbTest::TearDown();
    }
    // Registering a slot again replaces its factory. The failing-step test relies on this, first
    // to plant a step that throws and then, with the default argument, to take it out.
    void Register(TClientSlot slot, std::function<void(TBasicObjectMgrC*)> steps = nullptr) {
        ControlMgrsC::TClientFactory factory;
        factory.Create = [this, slot] { return new TRecordingMgr(kNames[slot], Log); };
        // Globals is written only here, so the nulls expected after Reset show that each slot is
        // published again with null.
        factory.Publish = [this, slot](TBasicObjectMgrC* mgr) { Globals[slot] = mgr; };
        factory.Steps = std::move(steps);
        ControlMgrsC::RegisterClientFactory(slot, factory);
    }
    // Picks the lines of one kind and cuts the prefix, so "create user" gives "user". The order
    // within a kind is kept, but how the kinds alternate is lost.
    std::vector<std::string> Take(const std::string& prefix) {
        std::vector<std::string> taken;
        for (const std::string& line : Log)
            if (line.rfind(prefix, 0) == 0) taken.push_back(line.substr(prefix.size()));
        return taken;
    }

    std::vector<std::string> Log;
    TBasicObjectMgrC* Globals[ControlMgrsC::csSlotCount] = {};
    int Shown = 0;
};

TEST_F(ControlMgrsCTest, TheManagersComeAndGoInTheirOrders) {
    ASSERT_TRUE(ControlMgrsC::Init());
    // Creation follows the slot order exactly.
    EXPECT_EQ(Take("create "), (std::vector<std::string>(std::begin(kNames), std::end(kNames))));
    for (int i = 0; i < ControlMgrsC::csSlotCount; ++i) {
        EXPECT_NE(Globals[i], nullptr);
        EXPECT_EQ(Globals[i], ControlMgrsC::GetClientMgr(static_cast<TClientSlot>(i)));
    }
    const int year = TFecha(Now()).Year();
    EXPECT_EQ(RutinasFecha::StartViewDate.Year(), year);
    EXPECT_EQ(RutinasFecha::EndViewDate.Year(), year);
    // A second Init makes nothing.
    Log.clear();
    // The log was emptied just before, so a repeated creation, reset or deletion would show up in
    // it.
    EXPECT_TRUE(ControlMgrsC::Init());
    EXPECT_TRUE(Log.empty());

    ControlMgrsC::Reset();
    // Emptying and deleting are two separate orders, and neither is the plain reverse of creation.
    // For example, seqsch is emptied before incidence but deleted after it.
    EXPECT_EQ(Take("reset "), (std::vector<std::string>{"plann", "worker", "activity", "seqsch", "incidence",
                                                        "calendar", "clasify", "user", "unity", "simple"}));
    EXPECT_EQ(Take("delete "), (std::vector<std::string>{"plann", "worker", "activity", "incidence", "seqsch",
                                                         "calendar", "user", "clasify", "unity", "simple"}));
    for (TBasicObjectMgrC* mgr : Globals) EXPECT_EQ(mgr, nullptr);
    EXPECT_FALSE(ControlMgrsC::IsInitialised());
    EXPECT_FALSE(ControlMgrs::Connected);
}

TEST_F(ControlMgrsCTest, AFailingModelStartUpMakesNoClientManager) {
    // The database path points to a file that does not exist, so the model start-up fails before
    // the first client manager is due.
    TGlobalMgr::Instance().SetValueEnv("DataBase", "dbName", TGlobalMgr::GetWorkingDir() + "no-existe.db");
    // A fixed date in 2001 is set because a successful Init moves the interval to the current
    // year; an unchanged value shows that this step was not reached.
    const TFecha before = RutinasFecha::StartViewDate = TFecha(EncodeDate(2001, 1, 1));
    EXPECT_FALSE(ControlMgrsC::Init());
    EXPECT_TRUE(Take("create ").empty());
    EXPECT_EQ(RutinasFecha::StartViewDate, before);
    // The teardown without a layer only runs the steps that have something to do.
    ControlMgrsC::Reset();
    EXPECT_TRUE(Log.empty());
}

TEST_F(ControlMgrsCTest, AFailingStepIsShownAtOnceAndItsLeftoversGoAtTheNextInit) {
    // The step belongs to the fourth slot, so three managers are complete when it throws and six
    // have not been started.
    Register(ControlMgrsC::csSimpleObjects, [](TBasicObjectMgrC*) { throw std::runtime_error("tabla rota"); });
    EXPECT_FALSE(ControlMgrsC::Init());
    EXPECT_FALSE(ControlMgrsC::IsInitialised());
    EXPECT_EQ(Shown, 1);
    EXPECT_EQ(MessagesMgr->PopMessages(), "EXP - Excepción al inicializar gestores de persistencia: tabla rota");
    // The fourth manager is in the list: it is created before its own step runs.
    EXPECT_EQ(Take("create "), (std::vector<std::string>{"clasify", "unity", "user", "simple"}));
    // The failure does not undo the start-up at once; the managers already made stay published
    // until the next Init or Reset.
    EXPECT_NE(Globals[ControlMgrsC::csUser], nullptr);

    Register(ControlMgrsC::csSimpleObjects);
    Log.clear();
    ASSERT_TRUE(ControlMgrsC::Init());
    // The managers of the failed start-up were deleted before new ones were made.
    EXPECT_EQ(Take("delete "), (std::vector<std::string>{"user", "clasify", "unity", "simple"}));
    // All ten are made anew, including the four that existed after the failure.
    EXPECT_EQ(Take("create ").size(), 10u);
}

} // namespace
