// Work that waits for the end of a session's transaction: run with true after the outermost
// commit, with false as soon as its level (or one around it) is rolled back or lost.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "test_dbsupport.h"

namespace {

struct TScenario {
    const char* Name;
    // Steps on the session; "R" registers the action at the current level.
    std::vector<std::string> Steps;
    // What the action received, in order, after each step ("" when it has not run yet).
    std::vector<std::string> After;
};

TEST(TransactionEnd, ActionsFollowTheFateOfTheirLevel) {
    const TScenario scenarios[] = {
        {"outside a transaction", {"R"}, {"T"}},
        {"commit", {"B", "R", "C"}, {"", "", "T"}},
        {"rollback", {"B", "R", "X"}, {"", "", "F"}},
        {"inner commit waits for the outer one", {"B", "B", "R", "C", "C"}, {"", "", "", "", "T"}},
        {"inner rollback ends at once", {"B", "B", "R", "X", "C"}, {"", "", "", "F", "F"}},
        {"outer rollback after an inner commit", {"B", "B", "R", "C", "X"}, {"", "", "", "", "F"}},
        {"inner rollback leaves the outer level's action", {"B", "R", "B", "X", "C"}, {"", "", "", "", "T"}},
        {"closing drops the transaction", {"B", "R", "Close"}, {"", "", "F"}},
        {"rolling back every level", {"B", "B", "R", "All"}, {"", "", "", "F"}},
    };
    for (const TScenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.Name);
        TDbEnv env;
        auto session = env.Session();
        TDBConnection* connection = session->GetConnection();
        std::string received;
        for (size_t i = 0; i < scenario.Steps.size(); ++i) {
            const std::string& step = scenario.Steps[i];
            if (step == "B") session->BeginTrans();
            if (step == "C") {
                EXPECT_TRUE(session->CommitTrans());
            }
            if (step == "X") session->RollbackTrans();
            if (step == "All") connection->RollbackAll();
            if (step == "Close") connection->Close();
            if (step == "R") session->OnTransactionEnd([&received](bool committed) { received += committed ? "T" : "F"; });
            EXPECT_EQ(received, scenario.After[i]) << "after step " << i << " (" << step << ")";
        }
    }
}

TEST(TransactionEnd, AFailedCommitReportsTheLoss) {
    TDbEnv env;
    env.Exec("CREATE TABLE P_TB (ID INTEGER PRIMARY KEY)");
    env.Exec("CREATE TABLE C_TB (P INTEGER REFERENCES P_TB (ID) DEFERRABLE INITIALLY DEFERRED)");
    auto session = env.Session();
    session->GetConnection()->Execute("PRAGMA foreign_keys = ON");
    std::vector<bool> received;
    session->BeginTrans();
    session->GetConnection()->Execute("INSERT INTO C_TB (P) VALUES (7)"); // no parent: the commit fails
    session->OnTransactionEnd([&received](bool committed) { received.push_back(committed); });
    EXPECT_FALSE(session->CommitTrans());
    EXPECT_EQ(received, std::vector<bool>{false});
    EXPECT_EQ(env.Scalar("SELECT COUNT(*) FROM C_TB"), 0);
}

} // namespace
