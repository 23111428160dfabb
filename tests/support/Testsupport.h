// Shared helpers for the test programs.
#pragma once

#include "Datetime.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// A temporary folder removed when the object goes out of scope.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vardex-XXXXXX").string();
        char* made = ::mkdtemp(tmpl.data());
        m_Path = made ? std::string(made) + "/" : std::string("/tmp/");
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    const std::string& Path() const { return m_Path; }
    std::string File(const std::string& name) const { return m_Path + name; }

private:
    std::string m_Path;
};

// Points the working folder (VARDEX_WORKDIR) at a fresh temporary folder for its lifetime.
class ScopedWorkDir {
public:
    ScopedWorkDir() { ::setenv("VARDEX_WORKDIR", m_Dir.Path().c_str(), 1); }
    ~ScopedWorkDir() { ::unsetenv("VARDEX_WORKDIR"); }
    const std::string& Path() const { return m_Dir.Path(); }
    std::string File(const std::string& name) const { return m_Dir.File(name); }

private:
    TempDir m_Dir;
};

// Fixes the clock at one instant for its lifetime.
class FixedClock {
public:
    explicit FixedClock(TDateTime at) {
        SetClock([at] { return at; });
    }
    ~FixedClock() { SetClock(nullptr); }
};
