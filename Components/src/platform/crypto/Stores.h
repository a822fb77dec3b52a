#pragma once
// Certificate stores kept as files. Each location (the current user, the machine) has a security
// folder; its "Certificates/" holds one folder per named store, as the system stores of Windows are:
//   MY/           the own certificates, each with its private key in a file of the same name and the
//                 ending ".key" (PEM or DER, no passphrase) beside it
//   AddressBook/  the peers' certificates; certificates that a provider installs go here
//   Root/         the trust anchors
//   CA/           intermediate authorities and their revocation lists
//   Disallowed/, REQUEST/, and any other name the user makes
// A store folder holds certificate files (".cer", ".crt", ".der", ".pem": DER, PEM blocks, or a
// PKCS#7 bag of certificates) and revocation lists (".crl", DER or PEM).

#include <string>
#include <vector>

#include "platform/crypto/Certificate.h"

namespace platform::crypto {

enum class Location { CurrentUser, LocalMachine };

inline constexpr const char* kOwnStore = "MY";
inline constexpr const char* kPeerStore = "AddressBook";
inline constexpr const char* kTrustStore = "Root";

// The location's security folder, ending with "/": for the user the configuration folder of the XDG
// rules + "tessamar/Security/"; for the machine the first folder of XDG_CONFIG_DIRS (else "/etc/xdg/")
// + the same. The environment is read at each call.
std::string SecurityFolder(Location location);
std::string StoreFolder(Location location, const std::string& storeName);

// The names of the location's stores, sorted without regard to case; false when the folder of stores
// cannot be read.
bool ListStoreNames(Location location, std::vector<std::string>& names);

struct StoreEntry {
    Certificate certificate;
    std::string keyFile;  // empty when no private key belongs to the certificate
};

// The certificates and revocation lists of one store, in memory; read from a folder or a file, or made
// empty and filled by the program.
class CertStore {
public:
    // Every file of the folder that reads; files that do not are passed over. False when the folder
    // cannot be read.
    bool LoadFolder(const std::string& folder);
    // One certificate file, with its key file beside it when there is one; false when it gives no
    // certificate.
    bool LoadFile(const std::string& path);
    // Replaces an entry of the same certificate.
    void Add(const StoreEntry& entry);

    const std::vector<StoreEntry>& Entries() const { return m_entries; }
    const std::vector<Crl>& Crls() const { return m_crls; }

private:
    void ReadFile(const std::string& path);

    std::vector<StoreEntry> m_entries;
    std::vector<Crl> m_crls;
};

// Writes the certificate into the store folder (made when missing) as "<SHA-1 hash>.cer" in DER,
// through a temporary file beside it, replacing the same certificate. False on a failure of the file
// system (the last error tells which).
bool AddToStoreFolder(const std::string& folder, const Certificate& certificate);

// Writes the file through a temporary one beside it, so that it never holds part of its bytes; the
// folder is made when missing (mode 0700). False with the last error set on a failure.
bool WriteFileReplacing(const std::string& path, const std::vector<BYTE>& bytes, unsigned mode = 0644);

}  // namespace platform::crypto
