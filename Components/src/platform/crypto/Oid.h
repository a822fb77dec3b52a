#pragma once

#include <openssl/objects.h>

#include <string>

namespace platform::crypto {

// The object identifier in dotted numbers ("1.2.840.113549.1.7.2"); empty for none or one too long.
inline std::string DottedOid(const ASN1_OBJECT* object) {
    char text[128];
    const int n = object ? OBJ_obj2txt(text, sizeof text, object, 1) : 0;
    return n > 0 && n < static_cast<int>(sizeof text) ? std::string(text) : std::string();
}

}  // namespace platform::crypto
