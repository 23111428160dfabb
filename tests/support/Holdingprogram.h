// Another program that holds a database file, as a child process: it takes the hold as the
// program does on connecting, says so through a pipe, and ends (the system releasing the hold)
// when End closes the pipe. The child is forked: start it while this process holds nothing of
// that database, or the child finds the hold in its copy of this process's memory.
#pragma once

#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "Databaselock.h"

class THoldingProgram {
public:
    explicit THoldingProgram(const std::string& database) {
        int ready[2], stop[2];
        if (::pipe(ready) != 0) return;
        if (::pipe(stop) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        m_Pid = ::fork();
        if (m_Pid == 0) {
            ::close(ready[0]);
            ::close(stop[1]);
            std::string detail;
            const char held =
                DatabaseLock::Acquire(database, detail) == DatabaseLock::THold::Held ? 'H' : 'N';
            [[maybe_unused]] ssize_t n = ::write(ready[1], &held, 1);
            char end;
            n = ::read(stop[0], &end, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        m_Stop = stop[1];
        char held = 'N';
        m_Held = m_Pid > 0 && ::read(ready[0], &held, 1) == 1 && held == 'H';
        ::close(ready[0]);
    }
    ~THoldingProgram() { End(); }
    THoldingProgram(const THoldingProgram&) = delete;
    THoldingProgram& operator=(const THoldingProgram&) = delete;

    bool Held() const { return m_Held; }
    pid_t Pid() const { return m_Pid; }
    // What the refusal names: "<host>, proceso <pid>".
    std::string Who() const {
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        return std::string(host) + ", proceso " + std::to_string(m_Pid);
    }
    void End() {
        if (m_Stop >= 0) ::close(m_Stop);
        m_Stop = -1;
        if (m_Pid <= 0) return;
        int status = 0;
        ::waitpid(m_Pid, &status, 0);
        m_Pid = 0;
    }

private:
    pid_t m_Pid = -1;
    int m_Stop = -1;
    bool m_Held = false;
};
