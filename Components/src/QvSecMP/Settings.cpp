/*
 * Moves the provider's settings between an MpSettings record and a registry key, and can put a key
 * back as it was. ParseStoreChoice turns the store choice into a hive and key path for reading,
 * writing and the snapshot alike. All three walk the one table kFields, so a new setting is added
 * there and nowhere else in these loops. A caller that may need to undo a write calls Take before
 * WriteSettings and Restore after a failure.
 */
#include "QvSecMP/Settings.h"

#include <cstring>

#include "QvSecMP/Codes.h"
#include "platform/crypto/Registry.h"
#include "platform/kernel/Error.h"

namespace {

constexpr const char* kRoot = "SOFTWARE\\QJX\\QvSecMP";
// A value's room, its terminating zero included.
constexpr DWORD kValueSize = 512;

// Pairs a value's name with a pointer to the member that holds it, so that one loop can serve
// every field.
struct SField {
    const char* name;
    std::string MpSettings::*field;
};

// In the order the values are written.
constexpr SField kFields[] = {
    {"KeyDir", &MpSettings::keyDir}, {"CertFile", &MpSettings::certFile}, {"CertDir", &MpSettings::certDir},
    {"CAFile", &MpSettings::caFile}, {"CADir", &MpSettings::caDir},       {"CRLFile", &MpSettings::crlFile},
    {"CRLDir", &MpSettings::crlDir},
};

// Each early return leaves the field as the caller had it, so defaults are set before the call.
void ReadValue(const platform::crypto::Registry& registry, const std::string& key, const char* name,
               std::string& into) {
    char data[kValueSize];
    DWORD size = sizeof data;
    DWORD type = REG_NONE;
    if (registry.QueryValue(key, name, &type, data, &size) != ERROR_SUCCESS) return;
    // The terminator is checked before strlen runs, which would otherwise read past the data. Text
    // after an earlier zero is dropped.
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || size == 0 || data[size - 1] != '\0') return;
    into.assign(data, std::strlen(data));
}

}  // namespace

// "USER:Test" gives the user's hive and SOFTWARE\QJX\QvSecMP\Test; a bare "USER:" gives the root
// key itself. The prefix must be wholly upper or lower case, so "User:" is refused.
bool ParseStoreChoice(const std::string& storeChoice, MpSettingsKey& key) {
    std::string sub;
    if (storeChoice.rfind("SYSTEM:", 0) == 0 || storeChoice.rfind("system:", 0) == 0) {
        key.location = platform::crypto::Location::LocalMachine;
        sub = storeChoice.substr(7);
    } else if (storeChoice.rfind("USER:", 0) == 0 || storeChoice.rfind("user:", 0) == 0) {
        key.location = platform::crypto::Location::CurrentUser;
        sub = storeChoice.substr(5);
    } else {
        return false;
    }
    key.key = sub.empty() ? std::string(kRoot) : std::string(kRoot) + "\\" + sub;
    return true;
}

// The first missing item decides the code, in this order. The revocation list is not required.
DWORD ValidateSettings(const MpSettings& settings) {
    if (settings.keyDir.empty()) return kMpNoKeyFolder;
    if (settings.caFile.empty() && settings.caDir.empty()) return kMpNoCaCertificate;
    if (settings.certFile.empty() && settings.certDir.empty()) return kMpNoCertificates;
    return 0;
}

DWORD ReadSettings(const std::string& storeChoice, MpSettings& settings) {
    MpSettingsKey key;
    if (!ParseStoreChoice(storeChoice, key)) return kMpBadStoreChoice;
    const platform::crypto::Registry registry(key.location);
    if (!registry.KeyExists(key.key)) return kMpRegistryNotRead;
    for (const SField& f : kFields) ReadValue(registry, key.key, f.name, settings.*f.field);
    return ValidateSettings(settings);
}

DWORD WriteSettings(const std::string& storeChoice, const MpSettings& settings) {
    MpSettingsKey key;
    if (!ParseStoreChoice(storeChoice, key)) return kMpBadStoreChoice;
    platform::crypto::Registry registry(key.location);
    if (registry.CreateKey(key.key) != ERROR_SUCCESS) return kMpRegistryNotRead;
    for (const SField& f : kFields) {
        const std::string& value = settings.*f.field;
        // The size counts the terminating zero, without which ReadValue would skip the value. A
        // failure here leaves the values before it written.
        if (registry.SetValue(key.key, f.name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1)) !=
            ERROR_SUCCESS)
            return kMpRegistryNotRead;
    }
    return ValidateSettings(settings);
}

bool CMpSettingsSnapshot::Take(const std::string& storeChoice) {
    m_values.clear();
    if (!ParseStoreChoice(storeChoice, m_key)) return false;
    const platform::crypto::Registry registry(m_key.location);
    m_keyExisted = registry.KeyExists(m_key.key);
    for (const SField& f : kFields) {
        SValue value;
        DWORD size = 0;
        // Asked without a buffer to learn the size; ERROR_MORE_DATA then means there are bytes to
        // fetch with a second query.
        const LONG probe = registry.QueryValue(m_key.key, f.name, &value.type, nullptr, &size);
        value.present = probe == ERROR_SUCCESS;
        if (probe == ERROR_MORE_DATA) {
            value.data.resize(size);
            value.present = registry.QueryValue(m_key.key, f.name, &value.type, value.data.data(), &size) ==
                            ERROR_SUCCESS;
        }
        // Absent values are stored too, so that index i here matches kFields[i] in Restore.
        m_values.push_back(std::move(value));
    }
    return true;
}

void CMpSettingsSnapshot::Restore() const {
    // Empty when Take was not called or refused the store choice: there is nothing known to put
    // back.
    if (m_values.empty()) return;
    platform::crypto::Registry registry(m_key.location);
    // The write created the key, so removing it undoes all its values at once.
    if (!m_keyExisted) {
        registry.DeleteKey(m_key.key);
        return;
    }
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        const SValue& value = m_values[i];
        if (value.present)
            registry.SetValue(m_key.key, kFields[i].name, value.type, value.data.data(),
                              static_cast<DWORD>(value.data.size()));
        else
            registry.DeleteValue(m_key.key, kFields[i].name);
    }
}
