// Auxiliary rows: the list of marks or delays loaded from their table (appending, with the rows
// before a failure kept), the insert of one row, and the two row classes' stored columns and
// display texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../domain/test_storesupport.h"
#include "Dbconnectionmgr.h"
#include "Presence.h"
#include "Propauxmgr.h"
#include "Retrasos.h"

namespace {

int64_t At(int y, int m, int d, int h, int n) {
    return TFecha(EncodeDateTime(y, m, d, h, n, 0, 0)).Value();
}

// A mark filed in a table of its own, answering another class number: the insert must still take
// the columns of the manager's class.
class TOtherTableMark : public TPresence {
public:
    TBasicClass GetClass() const override { return bcRetraso; }
    std::string GetTableName() const override { return "OTHERMARKS_TB"; }
};

class PropauxMgrTest : public storetest::TStoreTest {
protected:
    void SetUp() override {
        TStoreTest::SetUp();
        OpenPool();
        ConnectionMgr->ControlTable(TPresence::Table, "CONTROLED");
        ConnectionMgr->ControlTable(TRetraso::Table, "DESCRIPTION");
    }
    // Marks with IDs 1.. and the given TIME_CTRL texts (a day count reads; other text does not).
    void StoreMarks(const std::vector<std::string>& times) {
        for (size_t i = 0; i < times.size(); ++i) {
            const std::string id = std::to_string(i + 1);
            env.Exec("INSERT INTO PRESENCECTRL_TB (ID, CODE_EMPLOYEE, TIME_CTRL, CONTROLED) VALUES (" + id +
                     ", 'E" + id + "', " + times[i] + ", 1)");
        }
    }
    static std::vector<std::string> Codes(const TPropauxMgr& mgr) {
        std::vector<std::string> codes;
        for (TPropaux* row : mgr.GetObjects())
            codes.push_back(static_cast<TPresence*>(row)->GetEmployee());
        return codes;
    }

    ScopedClassLists m_Rows{bcPresencia, bcRetraso};
    TPresence m_Prototype;
};

TEST_F(PropauxMgrTest, LoadingAppendsEveryRowOfTheTable) {
    TPropauxMgr mgr(m_Prototype);
    EXPECT_TRUE(mgr.LoadSystem());
    EXPECT_TRUE(mgr.GetObjects().empty());

    StoreMarks({"45366.5", "45366.75"});
    EXPECT_TRUE(mgr.LoadSystem());
    EXPECT_TRUE(mgr.LoadSystem("SELECT * FROM PRESENCECTRL_TB WHERE ID = 2"));
    EXPECT_EQ(Codes(mgr), (std::vector<std::string>{"E1", "E2", "E2"}));
    const auto* first = static_cast<TPresence*>(mgr.GetObjects().front());
    // CONTROLED is read as stored, though no import or insert writes it.
    EXPECT_EQ(first->WasControled(), TPresence::msConfronted);
    EXPECT_EQ(first->GetTime().Val(), 45366.5);
    EXPECT_EQ(mgr.GetObjectsAutom().size(), 3u);

    // Taken over by the caller: the rows outlive the emptied manager.
    std::vector<TPropaux*> kept = mgr.GetObjects();
    {
        TPropauxMgr other(m_Prototype);
        ASSERT_TRUE(other.LoadSystem());
        kept = other.GetObjects();
        other.ClearObjects();
    }
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(static_cast<TPresence*>(kept[1])->GetEmployee(), "E2");
    for (TPropaux* row : kept)
        delete row;
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PropauxMgrTest, ARowThatCannotBeReadEndsTheLoad) {
    StoreMarks({"45366.5", "45366.75", "'no es una hora'", "45367.5"});
    TPropauxMgr mgr(m_Prototype);
    EXPECT_FALSE(mgr.LoadSystem());
    EXPECT_EQ(Codes(mgr), (std::vector<std::string>{"E1", "E2"}));
    std::vector<std::string> messages = Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Error en TPropauxMgr::LoadSystem() al leer el Presencia con el ID 3");

    TPropauxMgr bySelect(m_Prototype);
    EXPECT_FALSE(bySelect.LoadSystem("SELECT * FROM PRESENCECTRL_TB ORDER BY ID DESC"));
    EXPECT_EQ(Codes(bySelect), std::vector<std::string>{"E4"});
    messages = Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(),
              "Ocurrió un error en TPropauxMgr::LoadSystem() al leer el Presencia con el ID 3");
}

TEST_F(PropauxMgrTest, AnExceptionTakesBackOnlyTheRowsOfItsOwnLoad) {
    StoreMarks({"45366.5", "45366.75", "'no es una hora'"});
    TPropauxMgr mgr(m_Prototype);
    ASSERT_TRUE(mgr.LoadSystem("SELECT * FROM PRESENCECTRL_TB WHERE ID = 1"));
    MessagesMgr->PopMessages();
    // Without the ID column the failure message of the third row cannot be made: the second row,
    // read by this load, goes; the first, listed before, stays.
    EXPECT_FALSE(mgr.LoadSystem("SELECT CODE_TERMINAL, TIME_CTRL, CODE_EMPLOYEE, CODE_CTRL, CODE_CARD, "
                                "ID_EMPLOYEE FROM PRESENCECTRL_TB WHERE ID > 1 ORDER BY ID"));
    EXPECT_EQ(Codes(mgr), std::vector<std::string>{"E1"});
    EXPECT_TRUE(HasMessageStarting(Messages(), "EXP - Excepción en TPropauxMgr::LoadSystem()\r\n"));
    EXPECT_FALSE(mgr.LoadSystem("SELECT * FROM NINGUNA_TB"));
    EXPECT_EQ(Codes(mgr), std::vector<std::string>{"E1"});
}

TEST_F(PropauxMgrTest, SavingInsertsTheClassColumnsIntoTheRowsOwnTable) {
    env.Exec("CREATE TABLE OTHERMARKS_TB (ID INTEGER PRIMARY KEY, CODE_TERMINAL TEXT, TIME_CTRL DATETIME, "
             "CODE_EMPLOYEE TEXT, CODE_CTRL TEXT, CODE_CARD TEXT, ID_EMPLOYEE INTEGER, CONTROLED SMALLINT)");
    TPropauxMgr mgr(m_Prototype);
    TPresence mark;
    EXPECT_EQ(
        TAutomaticObject::GetTextQueryForInsert(TPresence::Class, &mark, TPresence::Table),
        "INSERT INTO PRESENCECTRL_TB (CODE_TERMINAL,TIME_CTRL,CODE_EMPLOYEE,CODE_CTRL,CODE_CARD,ID_EMPLOYEE) "
        "VALUES (:pCODE_TERMINAL,:pTIME_CTRL,:pCODE_EMPLOYEE,:pCODE_CTRL,:pCODE_CARD,:pID_EMPLOYEE)");
    TOtherTableMark other;
    other.SetTerminal("T9");
    other.SetCodeMarca("0002");
    other.SetIDEmployee(17);
    EXPECT_TRUE(mgr.SaveObject(&other));
    EXPECT_EQ(Text("SELECT CODE_TERMINAL || '|' || CODE_CTRL || '|' || ID_EMPLOYEE || '|' || "
                   "IFNULL(CONTROLED, 'null') FROM OTHERMARKS_TB"),
              "T9|0002|17|null");
    EXPECT_EQ(Count("PRESENCECTRL_TB"), 0);

    // A row the table refuses: the insert's failure is pushed, the answer false.
    env.Exec("DROP TABLE OTHERMARKS_TB");
    EXPECT_FALSE(mgr.SaveObject(&other));
    EXPECT_TRUE(HasMessageStarting(Messages(), "EXP - "));
}

TEST_F(PropauxMgrTest, DelaysKeepWholeSecondsAndShowTheirReferences) {
    TRetraso prototype;
    TPropauxMgr mgr(prototype);
    // A second registration of the class files nothing.
    const size_t properties = TAutomaticObject::GetClassProperties(TRetraso::Class).Read.size();
    TRetraso().StartAutomatization();
    EXPECT_EQ(TAutomaticObject::GetClassProperties(TRetraso::Class).Read.size(), properties);

    TRetraso delay(TFecha(At(2024, 3, 15, 7, 30)), TDuration(int64_t(90)));
    EXPECT_DOUBLE_EQ(delay.GetDuration().Val(), 90.0 / 86400);
    delay.SetDuration(TDateTime(0.5));
    EXPECT_EQ(delay.GetLength().Value(), 43200);
    EXPECT_EQ(static_cast<int>(delay.GetLength().Type()), 3);
    EXPECT_EQ(delay.GetPostStr(), "<N/A>");
    EXPECT_EQ(delay.GetWorkerStr(), "<N/A>");
    delay.SetIDPlann(4);
    delay.SetDescription("Retraso: Control de presencia");
    ASSERT_TRUE(mgr.SaveObject(&delay));
    ASSERT_TRUE(mgr.LoadSystem());
    ASSERT_EQ(mgr.GetObjects().size(), 1u);
    const auto* read = static_cast<TRetraso*>(mgr.GetObjects().front());
    EXPECT_EQ(read->GetStart().Value(), At(2024, 3, 15, 7, 30));
    EXPECT_EQ(read->GetLength().Value(), 43200);
    EXPECT_EQ(read->GetIDPlann(), 4);
    EXPECT_EQ(read->GetDescription(), "Retraso: Control de presencia");
}

} // namespace
