/*
 * Keeps the SOAP names of each interface in a map keyed by its C++ type, with a mutex held in
 * every registry method. Both registering methods create a missing entry and write only their own
 * fields, so they work in either order. Lookups return copies, so no caller keeps a reference into
 * the map.
 */
#include "Invokeregistry.h"

namespace {
const std::string kOperationName = "%operationName%";
}

void TInvokableClassRegistry::RegisterInterface(std::type_index iface, const std::string& nameSpace,
                                                const std::string& encoding) {
    std::lock_guard lock(m_Mutex);
    TEntry& entry = m_Entries[iface];
    entry.NameSpace = nameSpace;
    entry.Encoding = encoding;
}

void TInvokableClassRegistry::RegisterDefaultSOAPAction(std::type_index iface, const std::string& pattern) {
    std::lock_guard lock(m_Mutex);
    m_Entries[iface].ActionPattern = pattern;
}

bool TInvokableClassRegistry::IsRegistered(std::type_index iface) const {
    std::lock_guard lock(m_Mutex);
    return m_Entries.count(iface) != 0;
}

std::string TInvokableClassRegistry::GetNamespace(std::type_index iface) const {
    std::lock_guard lock(m_Mutex);
    auto it = m_Entries.find(iface);
    return it == m_Entries.end() ? std::string() : it->second.NameSpace;
}

std::string TInvokableClassRegistry::GetEncoding(std::type_index iface) const {
    std::lock_guard lock(m_Mutex);
    auto it = m_Entries.find(iface);
    return it == m_Entries.end() ? std::string() : it->second.Encoding;
}

std::string TInvokableClassRegistry::GetSOAPAction(std::type_index iface, const std::string& operation) const {
    std::lock_guard lock(m_Mutex);
    auto it = m_Entries.find(iface);
    if (it == m_Entries.end()) return {};
    const TEntry& entry = it->second;
    if (entry.ActionPattern.empty()) return entry.NameSpace + "#" + operation;
    std::string action;
    const std::string& pattern = entry.ActionPattern;
    size_t from = 0;
    // Only the pattern is searched, never the inserted name. With "urn:x#%operationName%" and
    // "Login", the mark is found at 6, the action becomes "urn:x#Login" and the tail from 21 is
    // empty.
    for (size_t at; (at = pattern.find(kOperationName, from)) != std::string::npos; from = at + kOperationName.size())
        action += pattern.substr(from, at - from) + operation;
    return action + pattern.substr(from);
}

TInvokableClassRegistry& InvRegistry() {
    // Built on the first call, so static initialisers can register whatever their order.
    static TInvokableClassRegistry registry;
    return registry;
}
