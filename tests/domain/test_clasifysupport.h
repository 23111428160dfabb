// Shared pieces of the classification tests: an owner of the tree logic that keeps its nodes in
// memory, a tree control that records what it is given, and a fixture with a database built
// from the project's table scripts, the pool, the dataset manager and the managers of a few
// classified classes over tables of their own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../objects/test_dbmgrsupport.h"
#include "Clasifymgr.h"
#include "Clasifymgrcom.h"
#include "Clasifynode.h"
#include "Controlmgrs.h"
#include "Messagesmgr.h"
#include "Modelfactories.h"
#include "Testunitymgr.h"

namespace clasifytest {

// The messages pushed since the last call, oldest first.
inline std::vector<std::string> Messages() {
    std::vector<std::string> result;
    while (!MessagesMgr->GetMessages().empty())
        result.insert(result.begin(), MessagesMgr->PopLastMessage());
    return result;
}

// The tree logic over nodes held in memory only.
class TMemClasify : public TBasicObjectMgr, public TClasifyMgrCom {
public:
    TMemClasify() {
        m_Mgr = this;
        m_Nodes = &m_Cache;
        iStartAutomatization();
    }
    TBasicObject* iGetNewObject() override { return new TClasifyNode(); }
    TBasicClass GetClass() const override { return bcClasificacion; }
    int SaveObjects(TBasicObjectList&) override { return 0; }
    short DelObject(TBasicObject*, bool) override { return 0; }
    bool DelObjects(TObjectRefList&) override { return false; }
    int LoadObjects() override { return 0; }

    // Caches a node with that parent; its code is "N" + its identifier.
    TClasifyNode* Node(int32_t id, int32_t owner) {
        auto node = std::make_unique<TClasifyNode>();
        node->SetRef(id);
        node->SetOwner(owner);
        node->SetCode("N" + std::to_string(id));
        EXPECT_TRUE(RegisterObject(node.get()));
        return node.release();
    }
    // Caches a membership; its code is "O" + the object's identifier.
    TClasifiedPtr Member(int32_t node, TBasicClass cls, int32_t id) {
        auto membership = std::make_shared<TClasifiedObject>(node, cls, id);
        membership->SetCode("O" + std::to_string(id));
        membership->SetDescription("d" + std::to_string(id));
        EXPECT_TRUE(iAddClasified(membership));
        return membership;
    }
    using TClasifyMgrCom::iClasified;
};

// One item the tree control received: its parent's index (-1 for the top level), its text, its
// data and its image (-1 when none was set).
struct TTreeItem {
    int Parent;
    std::string Text;
    TClasifyNode* Node;
    TClasifiedPtr Membership;
    int Image = -1;
};

class TRecordingTree : public TClasifyTree {
public:
    TItem AddChildNode(TItem parent, const std::string& text, TClasifyNode* node) override {
        return Add({Index(parent), text, node, nullptr});
    }
    TItem AddChildObject(TItem parent, const std::string& text, const TClasifiedPtr& membership) override {
        return Add({Index(parent), text, nullptr, membership});
    }
    void SetImageIndex(TItem item, int index) override { Items[Index(item)].Image = index; }

    // "text" for a top-level item, "parent text/text" below it.
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const TTreeItem& item : Items)
            paths.push_back(item.Parent < 0 ? item.Text : paths[static_cast<size_t>(item.Parent)] + "/" + item.Text);
        return paths;
    }

    std::vector<TTreeItem> Items;

private:
    // Items are numbered from 1, so that no item is the null top level.
    static int Index(TItem item) { return static_cast<int>(reinterpret_cast<intptr_t>(item)) - 1; }
    TItem Add(TTreeItem item) {
        Items.push_back(std::move(item));
        return reinterpret_cast<TItem>(static_cast<intptr_t>(Items.size()));
    }
};

inline const char* const PostsTable = "TESTPOSTS_TB";
inline const char* const EmployeesTable = "TESTEMPLOYEES_TB";

using TPostMgr = dbmgrtest::TPlainMgr<bcPlaza>;
using TEmployeeMgr = dbmgrtest::TPlainMgr<bcEmpleado>;
using TPost = dbmgrtest::TPlain<bcPlaza>;
using TEmployee = dbmgrtest::TPlain<bcEmpleado>;

// The path of the project's table scripts.
inline std::string ScriptsPath() {
    return (std::filesystem::path(VARDEX_SOURCE_DIR) / "db" / "scripts" / "Vardex.sql").string();
}

// The database fixture of the managers' tests, with the project's table scripts, the tables of
// the test posts and employees, and no classification service until a manager installs itself.
class ClasifyDbTest : public dbmgrtest::TDbMgrTest {
protected:
    void SetUp() override {
        TAutomaticObject::ResetLists();
        TDbMgrTest::SetUp();
        TBasicObjectMgrS::SetClasifyService(nullptr);
        TGlobalMgr::Instance().SetValueEnv("DataBase", "ScriptsLocation", ScriptsPath());
        TDBConnectionMgr::LoadTableScripts(ScriptsPath());
        Db->Exec(std::string("CREATE TABLE ") + PostsTable + " (" + dbmgrtest::BaseColumns + ")");
        Db->Exec(std::string("CREATE TABLE ") + EmployeesTable + " (" + dbmgrtest::BaseColumns + ")");
    }
    void TearDown() override {
        Disconnect();
        TDbMgrTest::TearDown();
    }

    // The managers in the order of the start-up: classification first, then the classified
    // classes, then the load of the memberships and nodes.
    void Connect(bool load = true) {
        Clasify = std::make_unique<TClasifyMgr>();
        Posts = std::make_unique<TPostMgr>(PostsTable);
        Employees = std::make_unique<TEmployeeMgr>(EmployeesTable);
        if (load) Clasify->LoadObjects();
    }
    void Disconnect() {
        Employees.reset();
        Posts.reset();
        Clasify.reset();
    }

    // Registers every manager of the model and leaves the pool and the dataset manager to the
    // start-up (ControlMgrs::Init), which builds its own.
    void PrepareStartUp() {
        ModelFactories::Install();
        delete DatasetMgr;
        DatasetMgr = nullptr;
        delete ConnectionMgr;
        ConnectionMgr = nullptr;
    }
    // The whole model start-up over the fixture's database, with every manager's factory.
    bool StartUp() {
        PrepareStartUp();
        return ControlMgrs::Init();
    }
    void ShutDown() {
        ControlMgrs::Reset(true);
        ModelFactories::Uninstall();
    }

    // The classification tables, made from the scripts before the manager is built.
    void Tables() {
        ConnectionMgr->ControlTable(TClasifyMgr::NodesTable, "PROPERTIES");
        ConnectionMgr->ControlTable(TClasifyMgr::MembersTable, "NODE");
    }
    // A stored row of a plain table.
    void AddRow(const std::string& table, int32_t id, const std::string& code, int activity = 1) {
        AddPlain(table, id, code);
        if (activity != 1)
            Db->Exec("UPDATE " + table + " SET ACTIVITY = " + std::to_string(activity) + " WHERE ID = " +
                     std::to_string(id));
    }
    void AddMember(int32_t node, int cls, int32_t id) {
        Db->Exec("INSERT INTO CLASIFY_OBJECTS_TB (NODE, CLASS, ID) VALUES (" + std::to_string(node) + ", " +
                 std::to_string(cls) + ", " + std::to_string(id) + ")");
    }
    // The stored memberships of a node as "class:id" texts, ordered.
    std::vector<std::string> StoredMembers(int32_t node) {
        std::vector<std::string> rows;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(Db->Handle(),
                           ("SELECT CLASS, ID FROM CLASIFY_OBJECTS_TB WHERE NODE = " + std::to_string(node) +
                            " ORDER BY CLASS, ID")
                               .c_str(),
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            rows.push_back(std::to_string(sqlite3_column_int(st, 0)) + ":" + std::to_string(sqlite3_column_int(st, 1)));
        sqlite3_finalize(st);
        return rows;
    }
    // A node stored and cached under `owner`.
    TClasifyNode* NewNode(int32_t owner, const std::string& code) {
        auto* node = static_cast<TClasifyNode*>(Clasify->GetNewObject(bsGenerico, true));
        node->SetOwner(owner);
        node->SetCode(code);
        EXPECT_TRUE(Clasify->SaveObject(node));
        EXPECT_TRUE(Clasify->RegisterObject(node));
        return node;
    }
    // A post saved through its manager (and so classified under node 12).
    TBasicObject* NewPost(const std::string& code) {
        TBasicObject* post = Posts->GetNewObject(bsGenerico, true);
        post->SetCode(code);
        EXPECT_TRUE(Posts->SaveObject(post));
        EXPECT_TRUE(Posts->RegisterObject(post));
        return post;
    }

    std::unique_ptr<TClasifyMgr> Clasify;
    std::unique_ptr<TPostMgr> Posts;
    std::unique_ptr<TEmployeeMgr> Employees;
};

} // namespace clasifytest
