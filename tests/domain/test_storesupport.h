// Shared pieces of the tests of the calendar and schedule-sequence storage: a fresh database file
// whose tables come from the project's scripts file, the process's pool and dataset manager, a
// fixed clock in 2024 with a maximum date in 2028, and reading rows beside the pool.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../objects/test_dbsupport.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Testschedules.h"

namespace storetest {

inline std::string ScriptsPath() {
    return (std::filesystem::path(VARDEX_SOURCE_DIR) / "db" / "scripts" / "Vardex.sql").string();
}

// The import document of the generic import: a header record, then one record per element.
inline std::string ImportDocument(const std::vector<std::string>& records) {
    std::string xml = "<DATAPACKET><ROWDATA><ROW/>";
    for (const std::string& record : records)
        xml += "<ROW " + record + "/>";
    return xml + "</ROWDATA></DATAPACKET>";
}

class TStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.Set("ScriptsLocation", ScriptsPath());
        TGlobalMgr::Instance().MaxDate = TFecha(EncodeDate(2028, 12, 31));
        MessagesMgr->PopMessages();
    }
    void TearDown() override {
        TGlobalMgr::Instance().MaxDate = m_MaxDate;
        MessagesMgr->PopMessages();
    }

    // The pool and dataset manager (the scripts are read when the pool is made).
    void OpenPool() { m_Pool = std::make_unique<TPoolScope>(); }

    long long Scalar(const std::string& sql) const { return env.Scalar(sql); }
    // The first column of the first row as text ("" without a row).
    std::string Text(const std::string& sql) const {
        auto session = env.Session();
        TGenericQuery query;
        query.SetSeance(session.get());
        query.SQL.Add(sql);
        query.Open();
        return query.IsEmpty() ? std::string() : query.Fields(0).AsString();
    }
    // Every row of a query, its fields joined by "|" (a null field as "null").
    std::vector<std::string> Rows(const std::string& sql) const {
        auto session = env.Session();
        TGenericQuery query;
        query.SetSeance(session.get());
        query.SQL.Add(sql);
        query.Open();
        std::vector<std::string> rows;
        for (query.First(); !query.Eof(); query.Next()) {
            std::string row;
            for (int i = 0; i < query.FieldCount(); ++i)
                row += (i ? "|" : "") +
                       (query.Fields(i).IsNull() ? std::string("null") : query.Fields(i).AsString());
            rows.push_back(row);
        }
        return rows;
    }
    long long Count(const std::string& table, const std::string& where = "") const {
        return Scalar("SELECT COUNT(*) FROM " + table + (where.empty() ? "" : " WHERE " + where));
    }
    // The messages pushed since the last call, oldest first.
    static std::vector<std::string> Messages() {
        std::vector<std::string> result;
        while (!MessagesMgr->GetMessages().empty())
            result.insert(result.begin(), MessagesMgr->PopLastMessage());
        return result;
    }
    static bool HasMessageStarting(const std::vector<std::string>& messages, const std::string& start) {
        for (const std::string& m : messages)
            if (m.compare(0, start.size(), start) == 0) return true;
        return false;
    }

    FixedClock m_Clock{EncodeDateTime(2024, 3, 15, 10, 30, 0, 0)};
    ScopedClassLists m_Lists{bcCalendario, bcHorarios};
    TDbEnv env;
    ScopedScheduleStatics m_Statics;
    TFecha m_MaxDate = TGlobalMgr::Instance().MaxDate;
    std::unique_ptr<TPoolScope> m_Pool;
};

} // namespace storetest
