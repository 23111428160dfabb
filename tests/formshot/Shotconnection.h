// A picture's connected program: a new working folder with the first start's files, the main
// window connected to its new database (model and client managers standing; unless asked to stay
// disconnected), all gone again at the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Clientfactories.h"
#include "Formshots.h"
#include "Globalmgr.h"
#include "Mainform.h"
#include "Modelfactories.h"
#include "User.h"
#include "Vardexapp.h"
#include "Worker.h"
#include "Workermgrc.h"

class TShotConnection {
public:
    explicit TShotConnection(const std::string& name, bool connect = true) {
        m_Dir = ShotTempPath(name) + "/";
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
        const char* old = std::getenv("VARDEX_WORKDIR");
        m_Old = old ? old : "";
        ::setenv("VARDEX_WORKDIR", m_Dir.c_str(), 1);
        m_OldEnv = GlobalMgr->GetFileEnv();
        WriteFirstStartDefaults(m_Dir + "Enviroment.xml", ProgramDir());
        GlobalMgr->SetFileEnv(m_Dir + "Enviroment.xml");
        ModelFactories::Install();
        ClientFactories::Install();
        TUser::SetHashIterations(1000);
        m_Main = TForm::Create<TMain_Form>();
        if (connect) m_Main->Action("Act_Connect")->Execute();
        m_Main->hide();
    }
    ~TShotConnection() {
        m_Main->Free();
        TUser::SetHashIterations(TUser::DefaultHashIterations);
        ClientFactories::Uninstall();
        ModelFactories::Uninstall();
        GlobalMgr->SetFileEnv(m_OldEnv);
        if (m_Old.empty())
            ::unsetenv("VARDEX_WORKDIR");
        else
            ::setenv("VARDEX_WORKDIR", m_Old.c_str(), 1);
        std::filesystem::remove_all(m_Dir);
    }
    TMain_Form* Main() const { return m_Main; }
    TShotConnection(const TShotConnection&) = delete;
    TShotConnection& operator=(const TShotConnection&) = delete;

private:
    std::string m_Dir, m_Old, m_OldEnv;
    TMain_Form* m_Main = nullptr;
};

// The pictures' employee of 2026, E0417 "García López, Ana", stored on the connection; his ID.
inline int32_t StoredEmployeeOf2026() {
    auto* worker = static_cast<TWorker*>(WorkerMgrC->GetNewObject(bsGenerico, true));
    worker->SetCode("E0417");
    worker->SetFullName("García López, Ana");
    worker->SetInitWork(EncodeDate(2026, 1, 1));
    worker->SetEndWork(EncodeDate(2026, 12, 31));
    WorkerMgrC->SaveObject(worker);
    const int32_t id = worker->GetRef();
    delete worker;
    return id;
}
