// The engine's stores, own certificate, cipher map and installed certificates.
#include "QvSec/CoreEngine.h"

#include "QvSec/CryptException.h"
#include "platform/crypto/Errors.h"
#include "platform/kernel/Error.h"
#include "platform/kernel/File.h"
#include "platform/text/Text.h"

using platform::crypto::Certificate;
using platform::crypto::CertStore;
using platform::crypto::Location;
using platform::crypto::PrivateKey;
using platform::crypto::StoreEntry;

namespace {

// The result points into the store's own entries, so it must be copied before the store changes or
// goes away.
const StoreEntry* FindIn(const CertStore& store, const CertificateId& id) {
    for (const StoreEntry& e : store.Entries())
        if (IsNamedBy(e.certificate, id)) return &e;
    return nullptr;
}

}  // namespace

// Starts from nothing, so a failed listing leaves the collection empty. A store whose folder
// cannot be loaded is passed over without an error. Names and stores run in parallel here, but
// stores added later through Add have no name.
bool StoreCollection::Open(Location location) {
    m_names.clear();
    m_stores.clear();
    std::vector<std::string> names;
    if (!platform::crypto::ListStoreNames(location, names)) throw CCryptException("Error opening registry");
    for (const std::string& name : names) {
        const std::string upper = platform::text::ToUpperCp1251(name);
        if (upper == "DISALLOWED" || upper == "REQUEST") continue;
        auto store = std::make_shared<CertStore>();
        if (!store->LoadFolder(platform::crypto::StoreFolder(location, name))) continue;
        m_names.push_back(name);
        m_stores.push_back(std::move(store));
    }
    return !m_names.empty();
}

// With keyed, a match without a key is only remembered while the search goes on: if the first
// store holds the bare certificate and the third holds it with a key, the third's entry is
// returned. If no match has a key, the first one is returned and the caller must cope with its
// empty keyFile.
const StoreEntry* StoreCollection::Find(const CertificateId& id, bool keyed) const {
    const StoreEntry* first = nullptr;
    for (const auto& store : m_stores)
        for (const StoreEntry& e : store->Entries())
            if (IsNamedBy(e.certificate, id)) {
                if (!keyed || !e.keyFile.empty()) return &e;
                if (!first) first = &e;
            }
    return first;
}

CoreEngine::CoreEngine(const CoreSettings& settings, bool ownKeyRequired)
    : m_settings(settings), m_memoryStore(std::make_shared<CertStore>()) {
    if (m_settings.keySpec == 0) m_settings.keySpec = 1;
    OpenCollection();
    if (!m_collection) throw CCryptException("Error opening stores collection.", CRYPT_E_NOT_FOUND);
    BuildCipherMap();
    // SetUpOwnCertificate fills m_own before the key is tested, so a failure has to clear it here,
    // or OwnCertificate would name a certificate without a working key. A certificate already
    // copied into m_memoryStore stays there and can still be found by Find.
    try {
        SetUpOwnCertificate();
    } catch (const CCryptException&) {
        m_own = StoreEntry{};
        m_provider.reset();
        if (ownKeyRequired) throw;
    }
}

void CoreEngine::OpenCollection() {
    // Dropped first, so that m_collection is null if Open throws or finds no store. When Open
    // throws, the anchors keep their former contents; when it merely finds none, they are still
    // reloaded below.
    m_collection.reset();
    auto collection = std::make_unique<StoreCollection>();
    if (collection->Open(m_settings.Location())) m_collection = std::move(collection);
    // The trust anchors: the location's own and, for the user, the machine's too.
    m_anchors.clear();
    std::vector<Location> locations{m_settings.Location()};
    if (m_settings.Location() == Location::CurrentUser) locations.push_back(Location::LocalMachine);
    for (Location location : locations) {
        CertStore anchors;
        if (!anchors.LoadFolder(platform::crypto::StoreFolder(location, platform::crypto::kTrustStore)))
            continue;
        for (const StoreEntry& e : anchors.Entries()) m_anchors.push_back(e.certificate);
    }
}

// Turns a failure to list the stores into false. The old collection is destroyed either way, so
// pointers obtained from Collection or from its entries must not be kept across this call.
bool CoreEngine::ReopenPublicStores() {
    try {
        OpenCollection();
    } catch (const CCryptException&) {
        m_collection.reset();
    }
    return m_collection != nullptr;
}

void CoreEngine::BuildCipherMap() {
    using platform::crypto::AlgClass;
    m_cipherMap.clear();
    for (const std::string& name : platform::crypto::ListProviders()) {
        // Hardware tokens that cannot serve as recipients' providers.
        if (name.find("Infineon") != std::string::npos || name.find("Gemplus") != std::string::npos) continue;
        try {
            CProvider provider(0, name);
            provider.Acquire("", 0);
            std::vector<AlgInfo> ciphers, publicKey;
            // The cipher is read with front() below, so a true result must come with at least one
            // entry.
            if (!provider.GetAlgInfo(ciphers, AlgClass::DataEncrypt)) continue;
            provider.GetAlgInfo(publicKey, AlgClass::Signature);
            provider.GetAlgInfo(publicKey, AlgClass::KeyExchange);
            // The first cipher, as it is: none is put in the place of another.
            for (const AlgInfo& a : publicKey)
                m_cipherMap.emplace(a.oid, CipherChoice{ciphers.front().oid, name});
        } catch (const CCryptException&) {
        }
    }
}

// Finds the certificate in a file or in the collection, binds it to its key and only then
// publishes the provider. It needs the collection to be open, which the constructor ensures before
// calling it, because the memory store is added to it at the end.
void CoreEngine::SetUpOwnCertificate() {
    const Location location = m_settings.Location();
    CertStore file;
    const StoreEntry* found = nullptr;
    if (m_settings.source == kSourceFile) {
        if (!file.LoadFile(m_settings.path)) throw CCryptException("Failed to open source cert. or store.");
        found = FindIn(file, m_settings.id);
    } else {
        if (!m_collection) throw CCryptException("Failed to open source cert. or store.", CRYPT_E_NOT_FOUND);
        found = m_collection->Find(m_settings.id, true);
    }
    if (!found) throw CCryptException("Private certificate not found.", CRYPT_E_NOT_FOUND);
    // Copied at once, because found may point into the local file store, which ends with this
    // function.
    m_memoryStore->Add(*found);
    m_own = *found;

    std::string container = m_own.keyFile;
    std::string cspName;
    // A key file kept with the entry takes precedence over the settings' container and provider
    // name. Otherwise a container name without a leading slash is taken relative to the location:
    // "client1" becomes the security folder followed by "Keys/client1", while "/keys/a.pem" is
    // used as it is.
    if (container.empty()) {
        container = m_settings.container;
        cspName = m_settings.cspName;
        if (!container.empty() && container[0] != '/')
            container = platform::crypto::SecurityFolder(location) + "Keys/" + container;
    }
    auto provider = std::make_unique<CProvider>(m_settings.cspType, cspName);
    provider->Acquire(container, m_settings.acquireFlags);
    // Tested while the provider is still local, so m_provider is not set to one whose key does not
    // belong to the certificate.
    if (!provider->TestKey(m_own.certificate))
        throw CCryptException("Private key container test failed.", NTE_BAD_KEY);
    m_provider = std::move(provider);
    m_collection->Add(m_memoryStore);
    // A hash given in the settings is left alone; otherwise the first one the provider lists is
    // used for signing.
    if (m_settings.hashOid.empty()) {
        std::vector<AlgInfo> hashes;
        if (!m_provider->GetAlgInfo(hashes, platform::crypto::AlgClass::Hash))
            throw CCryptException("Failed to set default sign hash algorithm", NTE_BAD_ALGID);
        m_settings.hashOid = hashes.front().oid;
    }
}

PrivateKey CoreEngine::KeyOf(const StoreEntry& entry) const {
    // The own key may come from the settings' container, which the entry does not record, so it is
    // taken from the provider. Other entries load theirs from keyFile, and one without a key file
    // gives an empty key.
    if (m_provider && entry.certificate == m_own.certificate) return m_provider->Key();
    return entry.keyFile.empty() ? PrivateKey() : PrivateKey::FromFile(entry.keyFile);
}

bool CoreEngine::IsInstalled(const CertificateId& id) { return static_cast<bool>(Find(id)); }

Certificate CoreEngine::Find(const CertificateId& id) {
    // The memory store is asked first, so a certificate found once remains available after the
    // public stores are reopened.
    if (const StoreEntry* e = FindIn(*m_memoryStore, id)) return e->certificate;
    const StoreEntry* e = m_collection ? m_collection->Find(id) : nullptr;
    if (!e) return {};
    // Only its certificate: a key stays with the store it belongs to.
    const Certificate found = e->certificate;
    m_memoryStore->Add({found, {}});
    return found;
}

// Returns true or throws. The result of reopening is not passed on, so a caller that needs the
// collection must check it separately.
bool CoreEngine::InstallPublic(const void* data, std::size_t length) {
    std::vector<Certificate> certificates;
    if (!platform::crypto::ReadCertificates(data, length, certificates) || certificates.empty())
        throw CCryptException("Failed to open temporary file as certificates store");
    const std::string folder =
        platform::crypto::StoreFolder(m_settings.Location(), platform::crypto::kPeerStore);
    if (!platform::CreateDirectories(folder, 0700)) {
        platform::SetLastErrorFromErrno();
        throw CCryptException("Failed to open destination certificates store");
    }
    DWORD failure = 0;
    // One failure does not stop the loop: the remaining certificates are still stored, and the
    // last error is reported. In that case the stores are not reopened, so those that were stored
    // are not seen in the collection until the next reopening.
    for (const Certificate& c : certificates)
        if (!platform::crypto::AddToStoreFolder(folder, c)) failure = GetLastError();
    if (failure) throw CCryptException("Failed to copy all certificate(s) to store", failure);
    ReopenPublicStores();
    return true;
}

platform::crypto::ChainParams CoreEngine::ChainParamsOf() const {
    using platform::crypto::RevocationCheck;
    platform::crypto::ChainParams params;
    params.anchors = m_anchors;
    // Any mode other than 1 and 2, 0 included, checks the whole chain.
    params.revocation = m_settings.revocationMode == 2   ? RevocationCheck::WhereListed
                        : m_settings.revocationMode == 1 ? RevocationCheck::EndCertificate
                                                         : RevocationCheck::WholeChain;
    // The memory store is listed on its own because a reopened collection no longer contains it.
    // Its certificates, like those of the stores, serve only as untrusted links; trust comes from
    // m_anchors alone.
    std::vector<std::shared_ptr<CertStore>> stores{m_memoryStore};
    if (m_collection)
        stores.insert(stores.end(), m_collection->Stores().begin(), m_collection->Stores().end());
    for (const auto& store : stores) {
        for (const StoreEntry& e : store->Entries()) params.untrusted.push_back(e.certificate);
        params.crls.insert(params.crls.end(), store->Crls().begin(), store->Crls().end());
    }
    return params;
}

// Returns normally only when a chain was built and its status is 0. A chain that could not be
// built at all is reported apart from one that was built with problems, whose text names the
// certificate.
void CoreEngine::ValidateChain(const Certificate& certificate) const {
    DWORD status = 0;
    if (!platform::crypto::GetChainStatus(certificate, ChainParamsOf(), status))
        throw CCryptException("The chain could not be created.");
    if (status) throw CCryptException(ChainFailureText(IdentifierOf(certificate), status), 1609);
}
