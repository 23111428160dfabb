// The desktop's secret store (through QtKeychain, without its plain-file fallback), where the
// program remembers a log-in password.
#pragma once

#include "User.h"

class TKeychainStore : public ISecretStore {
public:
    bool Read(const std::string& key, std::string& secret) override;
    bool Write(const std::string& key, const std::string& secret) override;
    bool Remove(const std::string& key) override;

    // True when the desktop offers a session bus, through which the store is reached.
    static bool Available();
};
