/*
 * Keeps closures in a multimap keyed by group, each stamped with a rising serial, and announces a
 * change by walking a copy of the group's entries. Add, Free, Call and Count take the same
 * recursive mutex, so a receiver may add or free closures from inside a walk on its own thread,
 * while other threads wait.
 */
#include "Callbacksmgr.h"

#include <vector>

TCallBacksMgr* CallBacksMgr = nullptr;

TCallBacksMgr::TCallBacksMgr() = default;

TCallBacksMgr::~TCallBacksMgr() {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_Active = false;
    m_Registrations.clear();
}

bool TCallBacksMgr::Add(int16_t group, const TCallBack& callback) {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    auto range = m_Registrations.equal_range(group);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second.callback == callback) return false;
    // A multimap inserts after the equal keys, so registration order holds within the group.
    m_Registrations.insert(range.second, {group, Registration{callback, m_NextSerial++}});
    return true;
}

bool TCallBacksMgr::Free(const TCallBack& callback) {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    for (auto it = m_Registrations.begin(); it != m_Registrations.end(); ++it) {
        if (it->second.callback == callback) {
            m_Registrations.erase(it);
            return true;
        }
    }
    return false;
}

// Takes no lock itself: Call already holds the mutex. Matching the serial, not the closure, means
// that one freed and added again during a walk counts as new and waits for the next Call.
bool TCallBacksMgr::IsRegistered(int16_t group, uint64_t serial) const {
    auto range = m_Registrations.equal_range(group);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second.serial == serial) return true;
    return false;
}

void TCallBacksMgr::Call(void* sender, TCallbackType kind, int16_t group, int64_t value) {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (!m_Active) return;
    // Receivers may erase entries while they are being called, which would invalidate iterators
    // into the multimap; the copy stays whole.
    std::vector<Registration> walk;
    auto range = m_Registrations.equal_range(group);
    for (auto it = range.first; it != range.second; ++it)
        walk.push_back(it->second);
    try {
        for (const Registration& r : walk) {
            if (!m_Active) return;
            if (!IsRegistered(group, r.serial)) continue;
            if (r.callback.Assigned()) r.callback(sender, kind, group, value);
        }
    } catch (...) {
        // A failing receiver ends the walk; the announcer never sees it.
    }
}

size_t TCallBacksMgr::Count() const {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_Registrations.size();
}
