// A desktop's secret store for the tests, kept in memory, and one installed as the log-in's store
// for as long as it lives.
#pragma once

#include <map>
#include <string>

#include "User.h"

struct TKeptSecrets : ISecretStore {
    std::map<std::string, std::string> Kept;
    bool Read(const std::string& key, std::string& secret) override {
        auto it = Kept.find(key);
        if (it == Kept.end()) return false;
        secret = it->second;
        return true;
    }
    bool Write(const std::string& key, const std::string& secret) override {
        Kept[key] = secret;
        return true;
    }
    bool Remove(const std::string& key) override { return Kept.erase(key) > 0; }
};

struct TInstalledSecrets : TKeptSecrets {
    TInstalledSecrets() { LoginSetting::SetSecretStore(this); }
    ~TInstalledSecrets() override { LoginSetting::SetSecretStore(nullptr); }
    TInstalledSecrets(const TInstalledSecrets&) = delete;
    TInstalledSecrets& operator=(const TInstalledSecrets&) = delete;
};
