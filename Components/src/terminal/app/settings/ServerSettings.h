#pragma once
// The settings of one server connection, as the settings file keeps them under "Server%d": the
// connection record (addresses, login, switches), the proxy and the security provider. They are
// value records: the settings pages, the dialogs and the application controller copy them in and out
// whole. Field names are the names of the file's attributes.

#include <string>
#include <vector>

#include "terminal/protocol/comm/Socket.h"

// The server protocol's port, which a new address starts with.
constexpr int kDefaultServerPort = 2900;

struct SHostAddress {
    std::string Addr;  // host name or IP address
    int Port = kDefaultServerPort;
    std::string Desc;  // shown in the address lists and in the login dialog's caption

    friend bool operator==(const SHostAddress&, const SHostAddress&) = default;
};

struct SSecuritySettings {
    // 0 none, 1 "Криптосистема КЖХ", 2 "MS Crypto API", 3 "MessagePRO", 4 "Верба-OW".
    int Type = 0;
    // By type: the key file (1), the certificate store (2, 3), the folder of the public keys (4).
    std::string Base;
    // The user's name from the key file (1), certificate (2, 3) or key medium (4).
    std::string Private;
    // The server's name from the key file (1), certificate (2, 3) or key number (4).
    std::string Public;
    int UseSSL = 0;

    friend bool operator==(const SSecuritySettings&, const SSecuritySettings&) = default;
};

// The connection record; also known as SConnectionParams to the parts that edit a copy of it.
struct SConnectionSettings {
    std::vector<SHostAddress> hosts;
    // The address used for connecting; meaningful only while it indexes `hosts` (see GetLastHost).
    int LastHost = 0;
    int AutoConnection = 0;
    int Period = 10;  // seconds before reconnecting
    std::string User;
    // In clear only in memory: the file keeps it protected, and only while SavePasswd is not 0.
    std::string Passwd;
    int SavePasswd = 0;
    int UseBinary = 0;  // protocol mode 2 when set, mode 1 otherwise
    int Journal = 0;
    bool SendDumps = true;
    int Active = 1;
    int GoThroughList = 0;  // try the addresses of the list in turn
    int MaxSilence = 0;

    // The address LastHost names, or null when it names none.
    const SHostAddress* GetLastHost() const {
        return LastHost >= 0 && static_cast<size_t>(LastHost) < hosts.size()
                   ? &hosts[static_cast<size_t>(LastHost)]
                   : nullptr;
    }

    friend bool operator==(const SConnectionSettings&, const SConnectionSettings&) = default;
};
using SConnectionParams = SConnectionSettings;

struct SServerSettings {
    SConnectionSettings Connection;
    QvComm2::CProxySettings Proxy;
    SSecuritySettings Security;
    // A saved login password that could not be opened (another user's, or sealed under a key since
    // replaced): the warning given for it, and its stored text, which a save writes back as it was.
    // Until the login dialog takes a password, the connect command asks for it with the warning.
    std::string LostPasswordWarning;
    std::string LostPasswordText;
};
