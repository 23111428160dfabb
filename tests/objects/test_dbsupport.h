// Helpers of the database-layer tests: a temporary working folder with its environment file
// and an empty SQLite database file, and the process's pool and dataset manager for a scope.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "Datasetmgr.h"
#include "Dbconnectionmgr.h"
#include "Genericquery.h"
#include "Globalmgr.h"
#include "Testsupport.h"
#include "Tseance.h"

// A working folder holding "Enviroment.xml" (node DataBase) and the empty database file
// "vardex.db" (the session never creates it).
class TDbEnv {
public:
    explicit TDbEnv(bool createDatabase = true) {
        m_Db = m_Dir.File("vardex.db");
        if (createDatabase) Touch(m_Db);
        GlobalMgr->SetFileEnv(m_Dir.File("Enviroment.xml"));
        Set("dbName", m_Db);
    }
    ~TDbEnv() { GlobalMgr->SetFileEnv("Enviroment.xml"); }

    void Set(const std::string& key, const std::string& value) {
        GlobalMgr->SetValueEnv("DataBase", key, value);
    }
    const std::string& Db() const { return m_Db; }
    std::string File(const std::string& name) const { return m_Dir.File(name); }

    static void Touch(const std::string& path) {
        if (std::FILE* f = std::fopen(path.c_str(), "ab")) std::fclose(f);
    }
    static void Write(const std::string& path, const std::string& text) {
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    }

    // A session of its own on the database, for setting up and checking tables.
    std::unique_ptr<TSeance> Session() const {
        auto s = std::make_unique<TSeance>(4);
        s->GetConnection()->SetConnectionString("Provider=x;Data Provider=y;Data Source=" + m_Db);
        s->Open();
        return s;
    }
    void Exec(const std::string& sql) const { Session()->GetConnection()->Execute(sql); }
    // The first column of the first row of a SELECT, as an integer.
    long long Scalar(const std::string& sql) const {
        auto s = Session();
        TGenericQuery q;
        q.SetSeance(s.get());
        q.SQL.Add(sql);
        q.Open();
        return q.IsEmpty() ? 0 : q.Fields(0).AsLargeInt();
    }

private:
    ScopedWorkDir m_Dir;
    std::string m_Db;
};

// The process's pool (with its first session) and dataset manager, for the scope.
class TPoolScope {
public:
    explicit TPoolScope(bool firstSession = true) {
        ConnectionMgr = new TDBConnectionMgr();
        if (firstSession) ConnectionMgr->CreateConnections();
        DatasetMgr = new TDatasetMgr();
    }
    ~TPoolScope() {
        delete DatasetMgr;
        DatasetMgr = nullptr;
        delete ConnectionMgr;
        ConnectionMgr = nullptr;
    }
    TDBConnectionMgr* operator->() const { return ConnectionMgr; }
};
