/*
 * Opens a named provider, with or without a private key, and then lists its algorithms or compares
 * the key with a certificate. A successful Acquire has to come first, as the other two methods
 * throw without the state it leaves.
 */
#include "QvSec/Provider.h"

#include "QvSec/CryptException.h"
#include "platform/crypto/Errors.h"

void CProvider::Acquire(const std::string& container, DWORD) {
    if (m_acquired) throw CCryptException("Crypto context already acquired", NTE_BAD_KEYSET);
    if (!platform::crypto::IsProviderAvailable(m_name))
        throw CCryptException("Failed to acquire crypto context.", NTE_KEYSET_NOT_DEF);
    if (!container.empty()) {
        m_key = platform::crypto::PrivateKey::FromFile(container);
        if (!m_key) throw CCryptException("Failed to acquire crypto context.", NTE_BAD_KEYSET);
    }
    // Set last, so an Acquire that threw can be tried again on the same object.
    m_acquired = true;
}

bool CProvider::GetAlgInfo(std::vector<AlgInfo>& list, platform::crypto::AlgClass algClass) const {
    if (!m_acquired) throw CCryptException("CProvider::GetAlgInfo(): no context acquired", NTE_BAD_KEYSET);
    bool added = false;
    for (const platform::crypto::Algorithm& a : platform::crypto::ListAlgorithms(m_name, algClass)) {
        list.push_back({algClass, a.oid, a.name});
        added = true;
    }
    return added;
}

bool CProvider::TestKey(const platform::crypto::Certificate& certificate) const {
    // Tests the key and not m_acquired: a provider acquired without a container throws here too.
    if (!m_key) throw CCryptException("Invalid Key Spec for current key container", NTE_BAD_KEY);
    return m_key.Matches(certificate);
}
