#pragma once
// The first server's security settings for a run of the program: the user's settings file with the
// security record, and a trader of security type 2 (QvSec.so) whose certificates and key lie in the
// user's stores. Called once the run's user homes exist (after CDemoRun is made).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/TempDir.h"
#include "platform/crypto/Stores.h"
#include "security/Pki.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/Settings.h"

namespace program_test {

// The user's settings file with the first server's security record and saved password; the demo
// server gives the address.
inline void WriteSecurity(const SSecuritySettings& security, const std::string& password = {}) {
    CSettings settings;
    settings.m_servers.resize(2);
    settings.m_servers[0].Security = security;
    settings.m_servers[0].Connection.Passwd = password;
    settings.m_servers[0].Connection.SavePasswd = password.empty() ? 0 : 1;
    settings.Save();
    ASSERT_TRUE(std::filesystem::exists(GetConfigFilePath()));
}

inline void PutInStore(const std::string& store, const std::string& file, const std::string& bytes) {
    const std::string folder = platform::crypto::StoreFolder(platform::crypto::Location::CurrentUser, store);
    std::filesystem::create_directories(folder);
    testing_support::WriteAll(folder + file, bytes);
}

// The trader's certificate and key, the server's certificate and their authority in the user's
// stores, and the first server's security record of type 2 (QvSec.so) naming them; the authority.
inline testing_support::Issued TypeTwoTrader() {
    using testing_support::MakeCertificate;
    testing_support::Issued ca =
        MakeCertificate({"O=Org/CN=Test CA", {0x01}, -86400, 3650L * 86400, true, 0});
    const testing_support::Issued trader =
        MakeCertificate({"O=Org/CN=Trader", {0x01, 0x0A, 0xFF}, -3600, 365L * 86400, false, 1}, &ca);
    const testing_support::Issued server =
        MakeCertificate({"O=Org/CN=Server", {0x02}, -3600, 365L * 86400, false, 2}, &ca);
    PutInStore("Root", "ca.cer", testing_support::Pem(ca.cert.get()));
    PutInStore("MY", "trader.cer", testing_support::Pem(trader.cert.get()));
    PutInStore("MY", "trader.key", testing_support::KeyPem(trader.key.get()));
    PutInStore("AddressBook", "server.cer", testing_support::Pem(server.cert.get()));
    WriteSecurity({.Type = 2, .Base = "@User", .Private = "010AFF,Test CA", .Public = "02,Test CA"});
    return ca;
}

}  // namespace program_test
