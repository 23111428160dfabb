// Shared helpers for the test programs.
#pragma once

#include "Datetime.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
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

// What shows whether a file was written again: its inode (a write through a temporary file
// renamed over it changes it), its modification time and its bytes. Age() sets the time back a
// day first, so that a write within the same clock tick still shows.
struct TFileStamp {
    ino_t Inode = 0;
    int64_t MTimeNs = 0;
    std::string Bytes;

    static void Age(const std::string& path) {
        timespec times[2];
        ::clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= 86400;
        times[1] = times[0];
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    static TFileStamp Of(const std::string& path) {
        TFileStamp stamp;
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) {
            stamp.Inode = st.st_ino;
            stamp.MTimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        }
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        stamp.Bytes = bytes.str();
        return stamp;
    }
    bool operator==(const TFileStamp&) const = default;
};
