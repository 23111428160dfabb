#include "Databaselock.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace DatabaseLock {

namespace {

struct THolding {
    int Fd = -1;
    int Count = 0;
};

std::mutex& HoldingsMutex() {
    static std::mutex mutex;
    return mutex;
}

// By the database's canonical path.
std::map<std::string, THolding>& Holdings() {
    static std::map<std::string, THolding> holdings;
    return holdings;
}

// One path for every spelling of the same file.
std::string Key(const std::string& database) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::weakly_canonical(database, error);
    return error ? database : path.string();
}

std::string SystemText(int error) {
    return std::strerror(error);
}

// Who the lock file says holds the database: its first line, at most a short text.
std::string RecordedHolder(int fd) {
    char text[256];
    const ssize_t read = ::pread(fd, text, sizeof text, 0);
    if (read <= 0) return {};
    std::string holder(text, static_cast<size_t>(read));
    holder = holder.substr(0, holder.find_first_of("\r\n"));
    return holder;
}

void RecordHolder(int fd) {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    const std::string text = std::string(host) + ", proceso " + std::to_string(::getpid()) + "\n";
    // The record is only told to a program refused: a failure to write it is no failure of the
    // hold.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
    }
}

} // namespace

std::string LockFileName(const std::string& database) {
    return database + ".lock";
}

THold Acquire(const std::string& database, std::string& detail) {
    detail.clear();
    const std::string key = Key(database);
    std::lock_guard<std::mutex> guard(HoldingsMutex());
    auto held = Holdings().find(key);
    if (held != Holdings().end()) {
        ++held->second.Count;
        return THold::Held;
    }
    const std::string file = LockFileName(key);
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        detail = SystemText(errno);
        return THold::Failed;
    }
    int locked = -1;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        const THold result = error == EWOULDBLOCK ? THold::Elsewhere : THold::Failed;
        detail = result == THold::Elsewhere ? RecordedHolder(fd) : SystemText(error);
        ::close(fd);
        return result;
    }
    RecordHolder(fd);
    Holdings()[key] = THolding{fd, 1};
    return THold::Held;
}

void Release(const std::string& database) {
    std::lock_guard<std::mutex> guard(HoldingsMutex());
    auto held = Holdings().find(Key(database));
    if (held == Holdings().end() || --held->second.Count > 0) return;
    const int fd = held->second.Fd;
    Holdings().erase(held);
    // The record goes before the hold: a program that takes the file next finds it empty.
    [[maybe_unused]] const int cleared = ::ftruncate(fd, 0);
    ::close(fd);
}

bool IsHeld(const std::string& database) {
    std::lock_guard<std::mutex> guard(HoldingsMutex());
    return Holdings().count(Key(database)) > 0;
}

} // namespace DatabaseLock
