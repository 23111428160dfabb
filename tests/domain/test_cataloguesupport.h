// Shared pieces of the catalogue tests (simple objects, incidence types, units): a database with
// the project's table scripts and the classification manager, and the catalogue managers built
// on it as the start-up builds them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Genericquery.h"
#include "Tseance.h"
#include "test_clasifysupport.h"

namespace cataloguetest {

// A manager whose iGetNewObject throws from its `failFrom`-th call on (counted from 1 after the
// manager was built), so that a table check fails after its base part.
template <class M> class TFailingMgr : public M {
public:
    TBasicObject* iGetNewObject() override {
        if (FailFrom > 0 && ++Calls >= FailFrom) throw Exception("sin objetos");
        return M::iGetNewObject();
    }
    int FailFrom = 0;
    int Calls = 0;
};

// The message of the Exception that `action` raises; "<none>" when it raises none.
inline std::string Raised(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.what();
    }
    return "<none>";
}

class CatalogueDbTest : public clasifytest::ClasifyDbTest {
protected:
    void TearDown() override {
        Drop();
        ClasifyDbTest::TearDown();
    }

    // The classification manager, published as the start-up does.
    void Clasification() {
        Clasify = std::make_unique<TClasifyMgr>();
        ClasifyMgr = Clasify.get();
    }
    // The managers built by a test, deleted before the classification.
    template <class M> M& Make() {
        auto mgr = std::make_unique<M>();
        M& result = *mgr;
        m_Mgrs.push_back(std::move(mgr));
        return result;
    }
    void Drop() {
        while (!m_Mgrs.empty())
            m_Mgrs.pop_back();
    }
    // What building a manager M raises when its table is missing and cannot be made.
    template <class M> std::string MissingTableFailure() {
        TDBConnectionMgr::LoadTableScripts("");
        const std::string message = Raised([] { M mgr; });
        TDBConnectionMgr::LoadTableScripts(clasifytest::ScriptsPath());
        return message;
    }
    // What the table check of a manager M raises when making its default row fails.
    template <class M> std::string DefaultRowFailure(const std::string& table) {
        auto& mgr = Make<TFailingMgr<M>>();
        Db->Exec("DELETE FROM " + table);
        mgr.FailFrom = 2; // the prototype of the base check, then the default row
        const std::string message = Raised([&mgr] { mgr.Reset(); });
        Drop();
        return message;
    }
    // Foreign keys checked at commit on the pool's connection.
    void EnforceForeignKeys() {
        std::unique_ptr<TGenericQuery> query(DatasetMgr->GetQuery(nullptr));
        query->GetSeance()->GetConnection()->Execute("PRAGMA foreign_keys=ON");
    }
    // The rows that break a declared foreign key, as "table:rowid" texts.
    std::vector<std::string> ForeignKeyFaults() {
        std::vector<std::string> faults;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(Db->Handle(), "PRAGMA foreign_key_check", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            faults.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + ":" +
                             std::to_string(sqlite3_column_int64(st, 1)));
        sqlite3_finalize(st);
        return faults;
    }

private:
    std::vector<std::unique_ptr<TBasicObjectMgr>> m_Mgrs;
};

} // namespace cataloguetest
