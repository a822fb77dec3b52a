#pragma once
// OpenSSL's GOST engine (Debian's libengine-gost-openssl), which the signing providers take their
// GOST R 34.10-2001 keys and GOST R 34.11-94 hash from: the CSP behind the providers' messages. Loaded
// once for the process and offered for its algorithms only, so that other keys and hashes stay with
// OpenSSL's own providers.

#include <cstddef>
#include <vector>

#include "platform/kernel/Types.h"

struct evp_md_st;

namespace platform::gost {

// GOST R 34.11-94 with the CryptoPro parameters, the hash of the signed packets.
inline constexpr const char* kOidGost94 = "1.2.643.2.2.9";

// True once the engine is loaded; false (every time) when it is not installed, with the last error
// set to NTE_PROV_DLL_NOT_FOUND.
bool LoadEngine();

// The hash of the engine (or of OpenSSL) that the object identifier names; null when there is none.
const evp_md_st* DigestOf(const char* hashOid);

// The hash of the data; false, with the last error set, when the hash is not to be had.
bool HashData(const char* hashOid, const void* data, std::size_t length, std::vector<BYTE>& digest);

}  // namespace platform::gost
