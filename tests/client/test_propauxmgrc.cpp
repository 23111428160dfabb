// The client list of delays and presence marks: loading takes the table's rows once however often
// it runs, and saving checks the user's right on the class first.
#include <gtest/gtest.h>

#include "Clientdbsupport.h"
#include "Propauxmgrc.h"
#include "Retrasos.h"

namespace {

class PropauxMgrCTest : public clienttest::ClientDbTest {
protected:
    void SetUp() override {
        ClientDbTest::SetUp();
        Db->Exec("CREATE TABLE RETRASOS_TB (ID INTEGER NOT NULL PRIMARY KEY, ID_PLANN INTEGER, ID_WORKER INTEGER, "
                 "INICIO DATETIME, DURATION DATETIME, ID_POST INTEGER, DESCRIPTION VARCHAR(100))");
    }
    static TRetraso* Delay(const std::string& text) {
        auto* delay = new TRetraso;
        delay->SetIDWorker(7);
        delay->SetDescription(text);
        return delay;
    }
};

TEST_F(PropauxMgrCTest, LoadingTwiceGivesTheTableRowsOnceAndSavingNeedsTheRight) {
    TRetraso prototype;
    TPropauxMgrC list(prototype);
    list.LoadSystem();
    EXPECT_EQ(list.Count(), 0u);

    // Nobody logged in: saved; the list is not touched by a save.
    std::unique_ptr<TRetraso> first(Delay("uno"));
    std::unique_ptr<TRetraso> second(Delay("dos"));
    ASSERT_TRUE(list.SaveObject(first.get())) << MessagesMgr->PopMessages();
    ASSERT_TRUE(list.SaveObject(second.get()));
    EXPECT_EQ(list.Count(), 0u);

    EXPECT_TRUE(list.LoadSystem());
    EXPECT_TRUE(list.LoadSystem());
    ASSERT_EQ(list.Count(), 2u);
    std::vector<std::string> texts;
    for (TAutomaticObject* row : list.GetObjectsAutom()) texts.push_back(static_cast<TRetraso*>(row)->GetDescription());
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"dos", "uno"}));
    list.AddObject(Delay("tres")); // owned by the list from now on
    EXPECT_EQ(list.Count(), 3u);

    // A planner allowed posts only may not store delays.
    NewUser("PLAN", utPlanificador, Mask({bcPlaza}));
    ASSERT_EQ(LogIn("PLAN"), 1);
    MessagesMgr->PopMessages();
    std::unique_ptr<TRetraso> refused(Delay("no"));
    EXPECT_FALSE(list.SaveObject(refused.get()));
    EXPECT_EQ(clienttest::Messages(), std::vector<std::string>{TBasicObjectMgrC::NoPermissionText(bcRetraso)});
    list.LoadSystem();
    EXPECT_EQ(list.Count(), 2u);
    UsersC->Logout();
}

} // namespace
