#pragma once
// A cryptographic provider as the engine uses one: for the own key (its container is the key's file)
// or for verification only (no container), with the algorithms it offers.

#include <string>
#include <vector>

#include "platform/crypto/Algorithms.h"
#include "platform/crypto/Certificate.h"

struct AlgInfo {
    platform::crypto::AlgClass algClass;
    std::string oid;
    std::string name;
};

class CProvider {
public:
    // `name` "" is the default provider.
    CProvider(DWORD type, std::string name) : m_type(type), m_name(std::move(name)) {}
    virtual ~CProvider() = default;
    CProvider(const CProvider&) = delete;
    CProvider& operator=(const CProvider&) = delete;

    // With a container, loads its key; without, only makes sure the provider is there. Throws
    // "Crypto context already acquired" the second time and "Failed to acquire crypto context." when
    // the provider or the key is not to be had.
    void Acquire(const std::string& container, DWORD flags);
    // Appends the provider's algorithms of the class; true when it added one. Throws
    // "CProvider::GetAlgInfo(): no context acquired" before Acquire.
    bool GetAlgInfo(std::vector<AlgInfo>& list, platform::crypto::AlgClass algClass) const;
    // The acquired key is the private half of the certificate's public key. Throws "Invalid Key Spec
    // for current key container" when no key was acquired.
    bool TestKey(const platform::crypto::Certificate& certificate) const;

    const std::string& Name() const { return m_name; }
    DWORD Type() const { return m_type; }
    const platform::crypto::PrivateKey& Key() const { return m_key; }

private:
    bool m_acquired = false;
    DWORD m_type;
    std::string m_name;
    platform::crypto::PrivateKey m_key;
};
