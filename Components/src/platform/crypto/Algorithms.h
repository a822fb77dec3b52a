#pragma once
// The cryptographic providers of the process (OpenSSL's loaded providers, "default" first among
// them when nothing else is configured) and the algorithms each offers, by the classes of Windows'
// algorithm identifiers, with their object identifiers.

#include <string>
#include <vector>

#include "platform/kernel/Types.h"

namespace platform::crypto {

enum class AlgClass : DWORD {
    Signature = 0x2000,
    DataEncrypt = 0x6000,  // block ciphers in CBC mode, as message content is encrypted
    Hash = 0x8000,
    KeyExchange = 0xA000,  // key transport and key agreement
};

struct Algorithm {
    std::string oid;   // dotted
    std::string name;  // the provider's first name for it
};

// The names of the providers, in the order OpenSSL keeps them.
std::vector<std::string> ListProviders();
// "" names the default provider.
bool IsProviderAvailable(const std::string& provider);
// The provider's algorithms of the class that have an object identifier, in the provider's order.
std::vector<Algorithm> ListAlgorithms(const std::string& provider, AlgClass algClass);
// The long name that OpenSSL's table gives the identifier, or the identifier itself.
std::string OidName(const std::string& oid);

}  // namespace platform::crypto
