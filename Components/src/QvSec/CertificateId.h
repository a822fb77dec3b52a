#pragma once
// Certificate identifiers of this provider: the serial part, a comma and the issuer part, e.g.
// "010AFF,Test CA". The serial part is the serial number in upper-case hexadecimal, most significant
// byte first; the issuer part is the common name of the issuer (or its G, O or E when it has none).

#include <string>

#include "platform/crypto/Certificate.h"

// The registry key under which the records of this provider's certificates are kept.
inline constexpr const char* kSecurityKey = "Software\\QJX\\Security\\";

struct CertificateId {
    std::string serial;
    std::string issuer;
};

// Splits at the first comma and turns both parts into upper case; no comma gives two empty parts.
CertificateId ParseCertificateId(const char* text);

// The name part of a name in X.500 form (Certificate::IssuerText): the value of its first CN, else of
// its first G, O or E in that order; a quoted value keeps its quotes, any other runs to the next ",".
// Empty when the name has none of them.
std::string NamePart(const std::string& x500Name);

std::string SerialPart(const platform::crypto::Certificate& certificate);
std::string IssuerPart(const platform::crypto::Certificate& certificate);
std::string SubjectPart(const platform::crypto::Certificate& certificate);
// Serial part, ",", issuer part, as they are.
std::string IdentifierOf(const platform::crypto::Certificate& certificate);

// The certificate's issuer part and serial part equal the identifier's, ignoring case.
bool IsNamedBy(const platform::crypto::Certificate& certificate, const CertificateId& id);

// kSecurityKey, the serial part, "," and the issuer part, all in upper case.
std::string RecordKey(const CertificateId& id);
