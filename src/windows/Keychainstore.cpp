/*
 * Reads, writes and removes passwords under one service name through QtKeychain, whose jobs report
 * their end by a signal. Each call builds its job on the stack and gives it to Run, which waits in
 * a local event loop, so callers get a plain true or false.
 */
#include "Keychainstore.h"

#include <cstdlib>

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include "Controls.h"

namespace {

const char* const kService = "Vardex";
constexpr int kWaitMs = 5000;

// Runs the job to its end (or for a few seconds at most); true when it ended without error.
bool Run(QKeychain::Job& job) {
    // The job lives on the caller's stack, so it must not delete itself.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    job.start();
    // A job that finished inside start() has already used its quit(), so entering the loop would
    // wait the full 5000 ms.
    if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished && job.error() == QKeychain::NoError;
}

} // namespace

bool TKeychainStore::Available() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus && *bus;
}

bool TKeychainStore::Read(const std::string& key, std::string& secret) {
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(ToQ(key));
    if (!Run(job)) return false;
    secret = FromQ(job.textData());
    return true;
}

bool TKeychainStore::Write(const std::string& key, const std::string& secret) {
    QKeychain::WritePasswordJob job(kService);
    job.setKey(ToQ(key));
    job.setTextData(ToQ(secret));
    return Run(job);
}

bool TKeychainStore::Remove(const std::string& key) {
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(ToQ(key));
    return Run(job);
}
