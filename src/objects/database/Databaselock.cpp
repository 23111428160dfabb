#include "Databaselock.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace DatabaseLock {

namespace {

// A file, whatever name reaches it.
using TFileId = std::pair<dev_t, ino_t>;

struct THolding {
    int Fd = -1;
    int Count = 0;
    std::set<std::string> Names; // the names it was taken by: a file renamed since is let go by them
};

std::mutex& HoldingsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<TFileId, THolding>& Holdings() {
    static std::map<TFileId, THolding> holdings;
    return holdings;
}

std::string SystemText(int error) {
    return std::strerror(error);
}

// The holding of the file the name reaches now, else the one taken by that name.
std::map<TFileId, THolding>::iterator Find(const std::string& database) {
    auto& holdings = Holdings();
    struct stat st {};
    if (::stat(database.c_str(), &st) == 0) {
        auto held = holdings.find(TFileId{st.st_dev, st.st_ino});
        if (held != holdings.end()) return held;
    }
    for (auto held = holdings.begin(); held != holdings.end(); ++held)
        if (held->second.Names.count(database)) return held;
    return holdings.end();
}

// Who holds the file, as the system's table of locks names the process holding its flock:
// "<host>, proceso <pid>"; empty when the table does not say.
std::string Holder(const TFileId& file) {
    std::ifstream locks("/proc/locks");
    std::ostringstream id;
    id << std::hex;
    id.width(2);
    id.fill('0');
    id << major(file.first) << ':';
    id.width(2);
    id << minor(file.first) << ':' << std::dec << file.second;
    std::string line;
    while (std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF"; a waiter's line has "->" after the
        // number.
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, where;
        if (!(fields >> number >> kind >> mode >> access >> pid >> where)) continue;
        if (kind != "FLOCK" || access != "WRITE" || where != id.str()) continue;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid == "0") continue;
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
        return std::string(host) + ", proceso " + pid;
    }
    return {};
}

} // namespace

THold Acquire(const std::string& database, std::string& detail) {
    detail.clear();
    std::lock_guard<std::mutex> guard(HoldingsMutex());
    auto held = Find(database);
    if (held != Holdings().end()) {
        ++held->second.Count;
        held->second.Names.insert(database);
        return THold::Held;
    }
    // Reading is all the lock needs: whoever may open the database may hold it.
    const int fd = ::open(database.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        detail = SystemText(errno);
        return THold::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        detail = SystemText(errno);
        ::close(fd);
        return THold::Failed;
    }
    const TFileId file{st.st_dev, st.st_ino};
    int locked = -1;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        const THold result = error == EWOULDBLOCK ? THold::Elsewhere : THold::Failed;
        detail = result == THold::Elsewhere ? Holder(file) : SystemText(error);
        ::close(fd);
        return result;
    }
    Holdings()[file] = THolding{fd, 1, {database}};
    return THold::Held;
}

void Release(const std::string& database) {
    std::lock_guard<std::mutex> guard(HoldingsMutex());
    auto held = Find(database);
    if (held == Holdings().end() || --held->second.Count > 0) return;
    const int fd = held->second.Fd;
    Holdings().erase(held);
    ::close(fd);
}

bool IsHeld(const std::string& database) {
    std::lock_guard<std::mutex> guard(HoldingsMutex());
    return Find(database) != Holdings().end();
}

} // namespace DatabaseLock
