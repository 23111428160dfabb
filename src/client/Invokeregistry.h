// The registry of invokable (SOAP) interfaces: for each interface its XML namespace, its WSDL
// encoding and the pattern of its operations' SOAP actions. A program registers its interfaces
// while it is loaded; a SOAP layer asks here for the names it puts on the wire.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <typeindex>

// The base of every service interface.
class IInvokable {
public:
    virtual ~IInvokable() = default;
};

class TInvokableClassRegistry {
public:
    // Registers (or registers again) the interface with its namespace and encoding.
    void RegisterInterface(std::type_index iface, const std::string& nameSpace, const std::string& encoding);
    // The SOAP action of every operation of the interface: "%operationName%" stands for the
    // operation's name. Registers the interface too when it was not.
    void RegisterDefaultSOAPAction(std::type_index iface, const std::string& pattern);

    bool IsRegistered(std::type_index iface) const;
    // Empty for an interface that was never registered.
    std::string GetNamespace(std::type_index iface) const;
    std::string GetEncoding(std::type_index iface) const;
    // The action of the operation: the pattern with each "%operationName%" replaced by the
    // name; without a pattern, the namespace, "#" and the name; empty for an unknown interface.
    std::string GetSOAPAction(std::type_index iface, const std::string& operation) const;

private:
    struct TEntry {
        std::string NameSpace;
        std::string Encoding;
        std::string ActionPattern;
    };
    mutable std::mutex m_Mutex;
    std::map<std::type_index, TEntry> m_Entries;
};

// The process's registry; ready for the static initialisers of any unit.
TInvokableClassRegistry& InvRegistry();
