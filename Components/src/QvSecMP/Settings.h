#pragma once
// The provider's settings: seven texts in a registry key chosen by a settings store choice,
// "SYSTEM:" or "system:" (the machine) or "USER:" or "user:" (the user), then a sub-key name that
// may be empty: SOFTWARE\QJX\QvSecMP, or SOFTWARE\QJX\QvSecMP\<sub-key>.

#include <string>
#include <vector>

#include "platform/crypto/Stores.h"

struct MpSettings {
    std::string keyDir;    // "KeyDir": the folder of the user's secret key
    std::string caFile;    // "CAFile"
    std::string caDir;     // "CADir"
    std::string crlFile;   // "CRLFile"
    std::string crlDir;    // "CRLDir": kept and edited as a value only
    std::string certDir;   // "CertDir": the other (peer) certificates
    std::string certFile;  // "CertFile": the user's certificate
};

struct MpSettingsKey {
    platform::crypto::Location location;
    std::string key;
};

// False for a store choice without one of the four prefixes.
bool ParseStoreChoice(const std::string& storeChoice, MpSettingsKey& key);

// Reads what the key holds into the record (a value that is missing, too long, of another type or
// not terminated leaves its field as it was) and validates it: 0 or the code of the first fault.
DWORD ReadSettings(const std::string& storeChoice, MpSettings& settings);
// Writes the seven values, then validates as reading does; the values stay written either way.
DWORD WriteSettings(const std::string& storeChoice, const MpSettings& settings);
// The validation alone: a key folder, a CA file or folder, a user certificate file or a folder of
// certificates.
DWORD ValidateSettings(const MpSettings& settings);

// The seven values as a key holds them before a write, to be put back when the written settings
// fail their check.
class CMpSettingsSnapshot {
public:
    // False for a store choice without a known prefix.
    bool Take(const std::string& storeChoice);
    // The values as they were: each one rewritten or removed, the key removed when it was not there.
    void Restore() const;

private:
    struct SValue {
        bool present = false;
        DWORD type = 0;
        std::vector<BYTE> data;
    };
    MpSettingsKey m_key{};
    bool m_keyExisted = false;
    std::vector<SValue> m_values;
};
