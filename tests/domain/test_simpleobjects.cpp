// The simple catalogues: entries, the default profession of an empty table, new entries of a
// list and the lists of active entries by subclass.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Simpleobject.h"
#include "Simpleobjectsmgr.h"
#include "test_cataloguesupport.h"

using namespace cataloguetest;

namespace {

// Checks the manager of simple catalogue entries on a test database: what connecting writes, how
// new entries are numbered, what saving and importing refuse and which rows the lists return.
// Tests connect through the fixture; rows that must be there beforehand are inserted directly into
// the table, so the manager meets them as stored data. Results are read from the table, from the
// manager's cache and from the pushed messages. This helper compares property names exactly, so a
// property counts as listed only under its full name.
bool Listed(const TPropertyList& list, const std::string& key) {
    return std::any_of(list.begin(), list.end(), [&](AutomaticPropertyBase* p) { return p->m_Name == key; });
}

class SimpleObjectsTest : public CatalogueDbTest {
protected:
    // The classification comes first because connecting to an empty table makes a default entry,
    // which is classified at once.
    TSimpleObjectsMgr& Connect() {
        Clasification();
        return Make<TSimpleObjectsMgr>();
    }
    // A stored entry written beside the manager.
    void AddEntry(int32_t id, const std::string& code, int subclass, int activity = 1) {
        // Called before a manager has connected, and after the table was dropped, so the table has
        // to be seen to before the insert.
        ConnectionMgr->ControlTable(TSimpleObjectsMgr::MainTable, "PROPERTIES");
        Db->Exec("INSERT INTO SIMPLEOBJECTS_TB (ID, CODEX, DESCRIPTION, ACTIVITY, SUBCLASS, PROPERTIES) VALUES (" +
                 std::to_string(id) + ", '" + code + "', 'd', " + std::to_string(activity) + ", " +
                 std::to_string(subclass) + ", 'p')");
    }
    // Sorted, so that the comparisons do not depend on the order in which the manager lists its
    // entries.
    static std::vector<std::string> Codes(const TBasicObjectList& objects) {
        std::vector<std::string> codes;
        for (TBasicObject* o : objects)
            codes.push_back(o->GetCode());
        std::sort(codes.begin(), codes.end());
        return codes;
    }
};

TEST_F(SimpleObjectsTest, EntriesAndTheirProperties) {
    TSimpleObject made;
    EXPECT_EQ(made.GetSubclass(), 0);
    // An entry made on its own holds one blank here. One made or loaded by the manager reads as
    // empty text, as later tests expect.
    EXPECT_EQ(made.GetProperties(), " ");
    // A number without a name is accepted and kept; only its text falls back to "<N/A>".
    made.SetSubclass(9);
    EXPECT_EQ(made.GetSubclassStr(), "<N/A>");
    made.SetSubclass(bsTurnos);
    EXPECT_EQ(made.GetSubclassStr(), "Turnos");

    // SUBCLASS is edited read-only and is no browser column; PROPERTIES is stored only.
    const TPropertyList edit = TAutomaticObject::GetEditProperties(bcObjetoAuxiliar);
    EXPECT_TRUE(Listed(edit, "SUBCLASS"));
    EXPECT_FALSE(Listed(edit, "PROPERTIES"));
    EXPECT_FALSE(Listed(TAutomaticObject::GetBrowserProperties(bcObjetoAuxiliar), "SUBCLASS"));
    const TPropertyList write = TAutomaticObject::GetWriteProperties(bcObjetoAuxiliar);
    EXPECT_TRUE(Listed(write, "SUBCLASS"));
    EXPECT_TRUE(Listed(write, "PROPERTIES"));
    // The loop would pass silently if SUBCLASS were not in the list, which is why its presence is
    // checked first.
    for (AutomaticPropertyBase* p : write)
        if (p->m_Name == "SUBCLASS") {
            EXPECT_TRUE(p->m_Flags.Contains(opReadOnly));
            EXPECT_EQ(p->m_Label, "Tipo objeto");
        }

    // An entry without a code is refused by the base check.
    made.SetCode("");
    EXPECT_FALSE(made.AutoControl());
}

TEST_F(SimpleObjectsTest, AnEmptyTableGetsOneProfession) {
    Connect();
    EXPECT_EQ(Count("SIMPLEOBJECTS_TB"), 1);
    EXPECT_EQ(Count("SIMPLEOBJECTS_TB",
                    "ID = 1 AND CODEX = 'Admin' AND DESCRIPTION = 'Administrativo' AND SUBCLASS = 1 AND ACTIVITY = 1"),
              1);
    // The default entry must be classified as well as stored, since the classification keeps its
    // members in a table of its own.
    EXPECT_EQ(StoredMembers(bcObjetoAuxiliar), std::vector<std::string>{"11:1"});

    // A second connection adds nothing; the entry loads with its PROPERTIES empty.
    Drop();
    // This start finds a filled table, so the count stays at 1 and LoadObjects() reads back that
    // single row.
    TSimpleObjectsMgr& again = Make<TSimpleObjectsMgr>();
    EXPECT_EQ(Count("SIMPLEOBJECTS_TB"), 1);
    EXPECT_EQ(again.LoadObjects(), 1);
    auto* admin = static_cast<TSimpleObject*>(again.GetObjectA(1, false));
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(admin->GetProperties(), "");
    EXPECT_EQ(admin->GetSubclass(), bsProfesiones);
}

TEST_F(SimpleObjectsTest, TheDefaultTakesIdOneAboveEveryIdBelowOne) {
    struct TCase {
        std::vector<int32_t> ids;
        long long expectedAdmins;
    };
    // The highest identifier decides, not whether there are rows. -4 and -9 are both below 1, so
    // the default is added as ID 1 and three rows result; 0 is below 1 too and gives two. With -2
    // and 3 the highest is 3, and the two rows stay alone.
    const TCase cases[] = {{{-4, -9}, 1}, {{0}, 1}, {{-2, 3}, 0}};
    for (const TCase& c : cases) {
        // Both tables go in each round, otherwise the default entry of one case would count as a
        // stored row of the next.
        Db->Exec("DROP TABLE IF EXISTS SIMPLEOBJECTS_TB");
        Db->Exec("DROP TABLE IF EXISTS CLASIFY_OBJECTS_TB");
        for (int32_t id : c.ids)
            AddEntry(id, "E" + std::to_string(id + 100), 2);
        Drop();
        // Its table was dropped above, so the instance of the previous round goes too and
        // Connect() sets up a new one.
        Clasify.reset();
        Connect();
        EXPECT_EQ(Count("SIMPLEOBJECTS_TB", "CODEX = 'Admin' AND ID = 1"), c.expectedAdmins) << c.ids.size();
        EXPECT_EQ(Count("SIMPLEOBJECTS_TB"), static_cast<long long>(c.ids.size()) + c.expectedAdmins);
    }
}

TEST_F(SimpleObjectsTest, NewEntriesTakeTheNextOrTheProvisionalIdentifier) {
    TSimpleObjectsMgr& mgr = Connect();
    // The default entry has ID 1. Raising the last identifier to 5 shows that numbering goes on
    // from the raised value, at 6.
    mgr.iRaiseLastID(5);
    std::unique_ptr<TBasicObject> real(mgr.GetNewObject(bsProfesiones, true));
    EXPECT_EQ(real->GetRef(), 6);
    EXPECT_EQ(real->GetCode(), "Objeto auxiliar_6");
    EXPECT_EQ(static_cast<TSimpleObject*>(real.get())->GetSubclass(), bsProfesiones);
    EXPECT_EQ(static_cast<TSimpleObject*>(real.get())->GetProperties(), "");
    std::unique_ptr<TBasicObject> provisional(mgr.GetNewObject(bsProfesiones, false));
    // Without a real identifier the entry gets a negative number, and its proposed code carries
    // the sign too.
    EXPECT_EQ(provisional->GetRef(), -6);
    EXPECT_EQ(provisional->GetCode(), "Objeto auxiliar_-6");
    EXPECT_EQ(mgr.iGetLastID(), -6);
    // New entries are not cached, so the test owns them and the unique_ptr may delete them.
    EXPECT_EQ(mgr.CacheSize(), 0u);
}

TEST_F(SimpleObjectsTest, TextsBeyondTheirColumnsOrWithANulAreRefused) {
    TSimpleObjectsMgr& mgr = Connect();
    // Counted before anything is saved, so the default entry is already included.
    const long long rows = Count("SIMPLEOBJECTS_TB");
    struct Caso {
        std::string code, description, message;
    };
    // Each case breaks one limit: 31 characters against 30, 1 << 20 = 1048576 against 100, and a
    // NUL inside the text. The last needs its length given, because a string built from the plain
    // literal would end at the NUL and hold only "a".
    const std::vector<Caso> cases = {
        {std::string(31, 'C'), "bien", "ERR: [Objeto auxiliar," + std::string(31, 'C') + "] El campo Código admite como mucho 30 caracteres (31)"},
        {"LARGA", std::string(1 << 20, 'd'), "ERR: [Objeto auxiliar,LARGA] El campo Descripción admite como mucho 100 caracteres (1048576)"},
        {"NUL", std::string("a\0b", 3), "ERR: [Objeto auxiliar,NUL] El campo Descripción contiene un carácter nulo"},
    };
    for (const Caso& c : cases) {
        SCOPED_TRACE(c.message);
        std::unique_ptr<TBasicObject> entry(mgr.GetNewObject(bsProfesiones, true));
        entry->SetCode(c.code);
        entry->SetDescription(c.description);
        EXPECT_FALSE(mgr.SaveObject(entry.get()));
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        // Saving through a list must refuse in the same way: none counted as saved, and the
        // message pushed once.
        TBasicObjectList list{entry.get()};
        EXPECT_EQ(mgr.SaveObjects(list), 0);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    }
    // Within the limits, in characters, not bytes.
    std::unique_ptr<TBasicObject> entry(mgr.GetNewObject(bsProfesiones, true));
    // Ñ takes two bytes in UTF-8, so a limit counted in bytes would refuse this code.
    entry->SetCode("ÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑÑ");
    entry->SetDescription(std::string(100, 'd'));
    EXPECT_TRUE(mgr.SaveObject(entry.get())) << MessagesMgr->PopAllMessages();

    // An import: the record that does not fit is not stored, told by its line; the others are.
    const std::string xml = "<DATAPACKET><ROWDATA><RECORD/><RECORD CODEX=\"BUENA\" DESCRIPTION=\"d\"/>"
                            "<RECORD CODEX=\"MALA\" DESCRIPTION=\"" + std::string(101, 'x') + "\"/>"
                            "</ROWDATA></DATAPACKET>";
    EXPECT_EQ(mgr.ImportFromXML(nullptr, 2, xml, bsProfesiones), 1);
    const std::vector<std::string> messages = Messages();
    // Searched for instead of compared as a whole, as the import may push other messages. The text
    // quotes the first 100 characters and gives the full length of 101.
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "Línea 3 (MALA): «Descripción» admite como mucho 100 caracteres: " +
                            std::string(100, 'x') + "… (101 caracteres)"),
              messages.end())
        << ::testing::PrintToString(messages);
    // Two more rows than at the start: the entry saved just above and BUENA.
    EXPECT_EQ(Count("SIMPLEOBJECTS_TB"), rows + 2);
    EXPECT_EQ(Count("SIMPLEOBJECTS_TB", "CODEX = 'MALA'"), 0);
}

TEST_F(SimpleObjectsTest, ListsHoldTheActiveEntriesOfAList) {
    AddEntry(2, "T1", bsTurnos);
    AddEntry(3, "T2", bsTurnos, 0); // inactive
    AddEntry(4, "T3", bsTurnos, 2); // deleted
    AddEntry(5, "P1", bsProfesiones);
    AddEntry(6, "K1", bsTarea);
    TSimpleObjectsMgr& mgr = Connect(); // no default: the table holds entries

    TObjectRefList ids;
    // T1, T2 and T3 share the subclass, but only T1 has activity 1.
    EXPECT_EQ(mgr.GetObjectList(ids, bsTurnos, 1), 1);
    EXPECT_EQ(ids, TObjectRefList{2});
    // bsGenerico stands for every subclass here: T1, P1 and K1 make 3. The list is used again, so
    // the result must replace what it held.
    EXPECT_EQ(mgr.GetObjectList(ids, bsGenerico, 0), 3);

    TBasicObjectList objects;
    EXPECT_EQ(mgr.GetObjectList(objects, bsTurnos, 0, false), 1);
    EXPECT_EQ(Codes(objects), std::vector<std::string>{"T1"});
    TBasicObject* turn = objects[0];
    // Listed with false as the last argument, the entry has only the one use it got on being
    // cached.
    EXPECT_EQ(turn->m_UseCount, 1);
    EXPECT_EQ(turn->m_State, TBasicObject::StateStored);

    // A cached entry is listed as it is, even when its row changed meanwhile; use counts.
    Db->Exec("UPDATE SIMPLEOBJECTS_TB SET CODEX = 'CAMBIADO' WHERE ID = 2");
    EXPECT_EQ(mgr.GetObjectList(objects, bsGenerico, 7, true), 3);
    EXPECT_EQ(Codes(objects), (std::vector<std::string>{"K1", "P1", "T1"}));
    // The call with true added a use for the caller. The pointer taken earlier is still good
    // because the cached object was listed again and not replaced.
    EXPECT_EQ(turn->m_UseCount, 2);
    // The three active entries, each once: listing T1 twice did not cache it twice, and T2 and T3
    // were not cached at all.
    EXPECT_EQ(mgr.CacheSize(), 3u);
}

TEST_F(SimpleObjectsTest, ARowThatCannotBeReadIsSkipped) {
    // PROPERTIES declared as plain text cannot be read as a memo.
    Db->Exec("CREATE TABLE SIMPLEOBJECTS_TB (" + std::string(dbmgrtest::BaseColumns) +
             ", SUBCLASS SMALLINT, PROPERTIES TEXT)");
    Db->Exec("INSERT INTO SIMPLEOBJECTS_TB (ID, CODEX, ACTIVITY, SUBCLASS) VALUES (2, 'X', 1, 1)");
    TSimpleObjectsMgr& mgr = Connect();
    // Empties the messages of connecting, so that what is found below comes from reading the row.
    Messages();
    TBasicObjectList objects;
    EXPECT_EQ(mgr.GetObjectList(objects, bsProfesiones, 0, false), 0);
    EXPECT_TRUE(HasMessage(Messages(), "Error en TSimpleObjectsMgr::ReadObject() al leer el Objeto auxiliar con el ID 2"));
    // A row that fails while being read must not leave a half-filled entry in the cache.
    EXPECT_EQ(mgr.CacheSize(), 0u);
}

TEST_F(SimpleObjectsTest, FailuresOfTheTableCheckNameTheManager) {
    Clasification();
    // rfind with position 0 is a test for "starts with": the method name has to lead the message,
    // and the text after it is not compared.
    EXPECT_EQ(MissingTableFailure<TSimpleObjectsMgr>().rfind("TSimpleObjectsMgr::iVerifyTables\r\n", 0), 0u);
    EXPECT_EQ(DefaultRowFailure<TSimpleObjectsMgr>("SIMPLEOBJECTS_TB"), "TSimpleObjectsMgr::iVerifyTables\r\nsin objetos");
    // The failed start must leave no default row behind.
    EXPECT_EQ(Count("SIMPLEOBJECTS_TB"), 0);
}

} // namespace
