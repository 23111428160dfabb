#include "Databaselock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>

#include <fcntl.h>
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

// The lock of the hold on the open file: an open-file-description lock, the descriptor's own,
// neither dropped when another descriptor of the file closes (as the engine's record locks are)
// nor merged with the engine's locks of this process. Exclusive where the file may be written
// (a network file system takes an exclusive lock only on a descriptor open for writing), shared
// where it may only be read.
int LockHold(int fd, bool exclusive) {
    struct flock lock {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = HoldOffset;
    lock.l_len = 1;
    int result = -1;
    do {
        result = ::fcntl(fd, F_OFD_SETLK, &lock);
    } while (result != 0 && errno == EINTR);
    return result;
}

// "fe:00:5678": the file as the system's lock lists name it.
std::string LockListId(const TFileId& file) {
    char id[64];
    std::snprintf(id, sizeof id, "%02x:%02x:%llu", major(file.first), minor(file.first),
                  static_cast<unsigned long long>(file.second));
    return id;
}

// Whether a line of a descriptor's information names a lock of the hold on the file:
// "lock:\t1: OFDLCK ADVISORY  WRITE -1 fe:00:5678 4611686018427387904 4611686018427387904".
bool NamesHold(const std::string& line, const std::string& id) {
    std::istringstream fields(line);
    std::string tag, number, kind, mode, access, pid, where, start;
    if (!(fields >> tag >> number >> kind >> mode >> access >> pid >> where >> start)) return false;
    return tag == "lock:" && kind == "OFDLCK" && where == id && start == std::to_string(HoldOffset);
}

// Who holds the file: "<host>, proceso <pid>", the process whose descriptor carries the hold's
// lock, as the system tells the descriptors it lets this process read; empty when it does not say
// (another user's process, another machine sharing the file).
std::string Holder(const TFileId& file) {
    const std::string id = LockListId(file);
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code inner;
        for (const auto& descriptor : std::filesystem::directory_iterator(process.path() / "fdinfo", inner)) {
            std::ifstream info(descriptor.path());
            std::string line;
            while (std::getline(info, line)) {
                if (!NamesHold(line, id)) continue;
                char host[256] = {};
                if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
                return std::string(host) + ", proceso " + name;
            }
        }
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
    // Open for writing where the file may be written, else for reading: the hold is taken as far
    // as the engine itself may use the file.
    bool exclusive = true;
    int fd = ::open(database.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        exclusive = false;
        fd = ::open(database.c_str(), O_RDONLY | O_CLOEXEC);
    }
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
    if (LockHold(fd, exclusive) != 0) {
        const int error = errno;
        THold result = THold::Failed;
        if (error == EAGAIN || error == EACCES) {
            result = THold::Elsewhere;
            detail = Holder(file);
        } else if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL) {
            // The engine locks the file the same way: where no lock is taken, it cannot work either.
            detail = "el sistema de archivos donde está no admite bloqueos (" + SystemText(error) +
                     "); colóquela en un disco local o en una carpeta de red que los admita";
        } else {
            detail = SystemText(error);
        }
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
