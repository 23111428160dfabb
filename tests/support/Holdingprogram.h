// Another program that takes the hold on a database file, as a child process: it asks for the
// hold as the program does on connecting (as another user when given one), says what it got
// through a pipe, and ends (the system releasing a hold it took) when End closes the pipe. The
// child is forked: start it while this process holds nothing of that database, or the child
// finds the hold in its copy of this process's memory.
#pragma once

#include <string>

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Databaselock.h"

class THoldingProgram {
public:
    // `uid`, when not -1, is the user the child becomes first (the process must be root).
    explicit THoldingProgram(const std::string& database, uid_t uid = uid_t(-1), gid_t gid = gid_t(-1)) {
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
            char got = 'N';
            if (uid == uid_t(-1) ||
                (::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0)) {
                std::string detail;
                switch (DatabaseLock::Acquire(database, detail)) {
                case DatabaseLock::THold::Held:
                    got = 'H';
                    break;
                case DatabaseLock::THold::Elsewhere:
                    got = 'E';
                    break;
                case DatabaseLock::THold::Failed:
                    got = 'F';
                    break;
                }
            }
            [[maybe_unused]] ssize_t n = ::write(ready[1], &got, 1);
            char end;
            n = ::read(stop[0], &end, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        m_Stop = stop[1];
        if (m_Pid <= 0 || ::read(ready[0], &m_Got, 1) != 1) m_Got = 'N';
        ::close(ready[0]);
    }
    ~THoldingProgram() { End(); }
    THoldingProgram(const THoldingProgram&) = delete;
    THoldingProgram& operator=(const THoldingProgram&) = delete;

    bool Held() const { return m_Got == 'H'; }
    // What the child got: 'H' the hold, 'E' refused as held elsewhere, 'F' failed, 'N' nothing
    // asked (it could not become the user).
    char Got() const { return m_Got; }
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
    char m_Got = 'N';
};
