#pragma once
// The settings record of one own certificate, and the store choice that chooses where it
// comes from. The record is kept as the binary value "bin" under its key (CertificateId.h) in the
// registry of its location; bytes that no field names keep what the record holds.
//
//   offset size  field
//   0      1     location: 1 the current user, 0 the machine
//   4      4     certificate source: 8 the file at `path`, else the location's stores
//   8      260   path of the certificate file
//   268    128   own certificate identifier, issuer part
//   396    128   own certificate identifier, serial part
//   524    4     CSP type      } of the own key when its certificate has no key file beside it:
//   528    260   CSP name      } the provider ("" the default one) and the key file ("container"),
//   788    260   container     } a path of its own or relative to the security folder's "Keys/"
//   1048   256   hash algorithm of signatures; empty: the first of the key's provider
//   1304   4     encoding routine: 0 sign, 1 sign and encrypt, 2 encrypt
//   1568   4     key spec (0 taken as 1), 1572 4 acquire flags: of the own key, as CSP type
//   1576   4     revocation check: 0 the whole chain, 1 the end certificate, 2 where a list is given

#include <array>
#include <string>
#include <vector>

#include "QvSec/CertificateId.h"
#include "platform/crypto/Stores.h"

constexpr DWORD kSourceFile = 8;
constexpr DWORD kSourceSystemStores = 10;

constexpr DWORD kRoutineSign = 0;
constexpr DWORD kRoutineSignAndEncrypt = 1;
constexpr DWORD kRoutineEncrypt = 2;

struct CoreSettings {
    static constexpr std::size_t kSize = 1828;

    bool userLocation = false;
    DWORD source = 0;
    std::string path;
    CertificateId id;
    DWORD cspType = 0;
    std::string cspName;
    std::string container;
    std::string hashOid;
    DWORD encodingRoutine = 0;
    DWORD keySpec = 0;
    DWORD acquireFlags = 0;
    DWORD revocationMode = 0;

    platform::crypto::Location Location() const {
        return userLocation ? platform::crypto::Location::CurrentUser
                            : platform::crypto::Location::LocalMachine;
    }

    // The record's bytes; the identifier parts are cut to 127 characters.
    std::array<BYTE, kSize> Bytes() const;
    // Reads the fields out of the bytes, which are kept for the ones no field names.
    void Load(const std::array<BYTE, kSize>& bytes);

private:
    std::array<BYTE, kSize> m_raw{};
};

// The location a store choice names: its first character ("s" or "S" the machine), or after "@"
// its second.
platform::crypto::Location LocationOfStoreChoice(const char* storeChoice);
bool IsDefaultsStoreChoice(const char* storeChoice);

// The built-in defaults of an "@" store choice: the location's stores, signing only, no revocation
// check beyond the lists that are given.
CoreSettings DefaultSettings(platform::crypto::Location location, const CertificateId& id,
                             DWORD revocationMode);

// The stored record of the identifier in the location's registry, read over `settings` (the
// identifier already parsed into it): a shorter value leaves the rest as it was. Throws
// "Error opening registry" or "Error reading registry" with the registry's result.
void ReadStoredSettings(platform::crypto::Location location, CoreSettings& settings);

// The record, written whole under its key (for the programs that keep these records).
LONG WriteStoredSettings(platform::crypto::Location location, const CoreSettings& settings);
