#pragma once
// The engine of one context: its settings, the collection of the location's certificate stores, the
// own certificate with its key, the map of content ciphers by the recipient's key algorithm, and the
// messages it makes and reads. Every failure is thrown as a CCryptException.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QvSec/CoreSettings.h"
#include "QvSec/Provider.h"
#include "platform/crypto/Chain.h"
#include "platform/crypto/Cms.h"
#include "platform/crypto/Stores.h"

// The stores of one location but "Disallowed" and "REQUEST", searched in the order of their names.
class StoreCollection {
public:
    // False when the location has no store (or its folder of stores cannot be read: that throws
    // "Error opening registry").
    bool Open(platform::crypto::Location location);
    void Add(std::shared_ptr<platform::crypto::CertStore> store) { m_stores.push_back(std::move(store)); }

    const std::vector<std::shared_ptr<platform::crypto::CertStore>>& Stores() const { return m_stores; }
    const std::vector<std::string>& Names() const { return m_names; }
    // The first entry whose certificate the identifier names; with `keyed`, the first that has a key
    // when one has (the own certificate may be among the peers too).
    const platform::crypto::StoreEntry* Find(const CertificateId& id, bool keyed = false) const;

private:
    std::vector<std::string> m_names;
    std::vector<std::shared_ptr<platform::crypto::CertStore>> m_stores;
};

struct CipherChoice {
    std::string cipherOid;
    std::string provider;
};

class CoreEngine {
public:
    // Opens the collection, builds the cipher map and sets up the own certificate; without
    // `ownKeyRequired` a failure of the last leaves the engine without an own certificate.
    CoreEngine(const CoreSettings& settings, bool ownKeyRequired);
    CoreEngine(const CoreEngine&) = delete;
    CoreEngine& operator=(const CoreEngine&) = delete;

    const CoreSettings& Settings() const { return m_settings; }
    const platform::crypto::Certificate& OwnCertificate() const { return m_own.certificate; }
    const std::map<std::string, CipherChoice>& CipherMap() const { return m_cipherMap; }
    const StoreCollection* Collection() const { return m_collection.get(); }

    // Reopens the collection of the location's stores; false when there is none.
    bool ReopenPublicStores();
    // In the memory store or the collection; one found in the collection is copied into the memory store.
    bool IsInstalled(const CertificateId& id);
    platform::crypto::Certificate Find(const CertificateId& id);
    // Every certificate of the data (DER, PEM or a PKCS#7 bag) goes into the location's peer store;
    // then the public stores are reopened.
    bool InstallPublic(const void* data, std::size_t length);

    // Messages.
    std::vector<BYTE> Encode(const void* data, std::size_t length, const std::string& peer);
    std::vector<BYTE> SignMessage(const void* data, std::size_t length);
    std::vector<BYTE> SignAndEncryptMessage(const void* data, std::size_t length, const std::string& peer);
    std::vector<BYTE> EncryptMessage(const void* data, std::size_t length, const std::string& peer);
    std::vector<BYTE> SignDetached(const void* data, std::size_t length);
    std::vector<BYTE> DecodeMessage(const std::vector<BYTE>& message);
    void VerifyDetached(const void* data, std::size_t length, const std::vector<BYTE>& signature);

    // After a decode or a verification: whether a signer was seen and who it was.
    bool SignerSeen() const { return m_signerSeen; }
    const CertificateId& Signer() const { return m_signer; }
    // True when no signer was seen or the signer is the peer, ignoring case.
    bool CheckSigner(const std::string& peer) const;
    // Messages of the settings' routines 0 and 1 are signed: what comes in must be signed as well.
    bool SignatureRequired() const { return m_settings.encodingRoutine != kRoutineEncrypt; }

    void ValidateChain(const platform::crypto::Certificate& certificate) const;

private:
    void OpenCollection();
    void BuildCipherMap();
    void SetUpOwnCertificate();
    platform::crypto::PrivateKey KeyOf(const platform::crypto::StoreEntry& entry) const;
    // The peer's certificate and the cipher for it, its chain checked.
    std::pair<platform::crypto::Certificate, CipherChoice> Recipient(const std::string& peer);
    platform::crypto::SignParams SigningParams() const;
    // The signer's certificate of a message, looked for in the memory store, the message's own
    // certificates and the collection; records the signer.
    platform::crypto::Certificate FindSigner(const platform::crypto::Message& message);
    platform::crypto::ChainParams ChainParamsOf() const;

    CoreSettings m_settings;
    std::unique_ptr<CProvider> m_provider;
    std::shared_ptr<platform::crypto::CertStore> m_memoryStore;
    std::unique_ptr<StoreCollection> m_collection;
    std::vector<platform::crypto::Certificate> m_anchors;
    platform::crypto::StoreEntry m_own;
    bool m_signerSeen = false;
    CertificateId m_signer;
    std::map<std::string, CipherChoice> m_cipherMap;
};

// The message of a chain that failed: the certificate's identifier, the status and one line per bit.
std::string ChainFailureText(const std::string& identifier, DWORD status);

// The description of an encoded message as (name, value) pairs; false when it is no message.
bool DescribeMessage(const std::vector<BYTE>& message,
                     std::vector<std::pair<std::string, std::string>>& lines);
