// A new working folder for a picture's time, with the first start's files (environment and
// database) and the model and client layers' factories installed.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Clientfactories.h"
#include "Globalmgr.h"
#include "Modelfactories.h"
#include "Vardexapp.h"

class TShotFolder {
public:
    TShotFolder() {
        m_Dir = (std::filesystem::temp_directory_path() / "formshot-vardex").string() + "/";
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
    }
    ~TShotFolder() {
        ClientFactories::Uninstall();
        ModelFactories::Uninstall();
        GlobalMgr->SetFileEnv(m_OldEnv);
        if (m_Old.empty())
            ::unsetenv("VARDEX_WORKDIR");
        else
            ::setenv("VARDEX_WORKDIR", m_Old.c_str(), 1);
        std::filesystem::remove_all(m_Dir);
    }

private:
    std::string m_Dir, m_Old, m_OldEnv;
};

