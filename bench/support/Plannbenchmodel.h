// A whole model started on a database file of its own, filled by the planning workload
// generator (tests/support/Plannworkload.h), for the planning benchmarks and the comparison tool.
// The model is started again after the workload is stored, so the runs read it as a session
// would. One such model at a time per process.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "../../tests/support/Plannworkload.h"
#include "Controlmgrs.h"
#include "Datetime.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Modelfactories.h"

namespace benchsupport {

class TPlannModel {
public:
    explicit TPlannModel(const plannworkload::TShape& shape) : m_OldEnv(TGlobalMgr::Instance().GetFileEnv()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vardex-plann-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("sin carpeta temporal");
        m_Dir = tmpl;
        ::setenv("VARDEX_WORKDIR", m_Dir.c_str(), 1);
        // Mid-year of the workload's year: its calendars and defaults belong to that year.
        SetClock([year = shape.Year] { return EncodeDateTime(year, 6, 1, 9, 0, 0, 0); });
        const std::string db = m_Dir + "/plann.db";
        if (std::FILE* f = std::fopen(db.c_str(), "ab")) std::fclose(f);
        TGlobalMgr& global = TGlobalMgr::Instance();
        global.SetFileEnv(m_Dir + "/Enviroment.xml");
        global.SetValueEnv("DataBase", "dbName", db);
        global.SetValueEnv("DataBase", "ScriptsLocation",
                           (std::filesystem::path(VARDEX_SOURCE_DIR) / "db" / "scripts" / "Vardex.sql").string());
        ModelFactories::Install();
        if (!ControlMgrs::Init()) throw std::runtime_error("el modelo no arranca: " + MessagesMgr->PopMessages());
        Workload = plannworkload::Generate(shape);
        ControlMgrs::Reset(false);
        if (!ControlMgrs::Init()) throw std::runtime_error("el modelo no arranca: " + MessagesMgr->PopMessages());
        MessagesMgr->PopMessages();
        MessagesMgr->PopLogs();
    }
    ~TPlannModel() {
        ControlMgrs::Reset(true);
        ModelFactories::Uninstall();
        MessagesMgr->PopMessages();
        MessagesMgr->PopLogs();
        TGlobalMgr::Instance().SetFileEnv(m_OldEnv);
        SetClock(nullptr);
        ::unsetenv("VARDEX_WORKDIR");
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }
    TPlannModel(const TPlannModel&) = delete;
    TPlannModel& operator=(const TPlannModel&) = delete;

    // The stored plan as loaded (the manager's cached plan).
    TPlann* Plan() const { return PlannMgr->LoadPlann(Workload.Plann); }
    // A new copy of the stored plan, not planned yet; the caller owns it.
    std::unique_ptr<TPlann> FreshPlan() const { return std::make_unique<TPlann>(*Plan()); }
    int64_t EmployeeDays() const {
        return static_cast<int64_t>(Workload.Employees.size()) * Workload.Days();
    }

    plannworkload::TWorkload Workload;

private:
    std::string m_OldEnv;
    std::string m_Dir;
};

} // namespace benchsupport
