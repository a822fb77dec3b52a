/*
 * Converts between certificates, their "serial,issuer" identifiers and the registry keys of their
 * records. NamePart picks the readable part out of an X.500 name, and the issuer and subject parts
 * are built on it. Identifiers made from a certificate keep its spelling while parsed ones are in
 * upper case, so IsNamedBy compares both sides in upper case.
 */
#include "QvSec/CertificateId.h"

#include "platform/text/Text.h"

using platform::text::ToUpperCp1251;

// A null text counts as empty. Later commas belong to the issuer: "01af,Test, CA" gives "01AF" and
// "TEST, CA".
CertificateId ParseCertificateId(const char* text) {
    const std::string id = text ? text : "";
    const std::size_t comma = id.find(',');
    if (comma == std::string::npos) return {};
    return {ToUpperCp1251(id.substr(0, comma)), ToUpperCp1251(id.substr(comma + 1))};
}

std::string NamePart(const std::string& name) {
    // Where each relative name begins: at the start and after ", " or " + " outside quotes.
    std::vector<std::size_t> starts{0};
    bool quoted = false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '"') quoted = !quoted;
        if (quoted) continue;
        if (name.compare(i, 2, ", ") == 0) starts.push_back(i + 2);
        if (name.compare(i, 3, " + ") == 0) starts.push_back(i + 3);
    }
    // The keys form the outer loop, so a CN anywhere in the name wins over an earlier O. For
    // O=Lab, CN="Test, CA" the starts are 0 and 7, since the quoted comma does not count, and the
    // result is "Test, CA" with its quotes.
    for (const char* key : {"CN=", "G=", "O=", "E="}) {
        const std::size_t keyLength = std::char_traits<char>::length(key);
        for (std::size_t start : starts) {
            // A start may equal the name's length, after a trailing separator or in an empty name;
            // compare accepts that position and finds no match.
            if (name.compare(start, keyLength, key) != 0) continue;
            const std::size_t value = start + keyLength;
            if (value < name.size() && name[value] == '"') {
                const std::size_t close = name.find('"', value + 1);
                // Without a closing quote the rest of the name is taken.
                return name.substr(value, close == std::string::npos ? std::string::npos : close - value + 1);
            }
            const std::size_t comma = name.find(',', value);
            return name.substr(value, comma == std::string::npos ? std::string::npos : comma - value);
        }
    }
    return {};
}

std::string SerialPart(const platform::crypto::Certificate& certificate) {
    return platform::crypto::HexText(certificate.Serial());
}

std::string IssuerPart(const platform::crypto::Certificate& certificate) {
    return NamePart(certificate.IssuerText());
}

std::string SubjectPart(const platform::crypto::Certificate& certificate) {
    return NamePart(certificate.SubjectText());
}

std::string IdentifierOf(const platform::crypto::Certificate& certificate) {
    return SerialPart(certificate) + "," + IssuerPart(certificate);
}

bool IsNamedBy(const platform::crypto::Certificate& certificate, const CertificateId& id) {
    // The certificate is tested first, so an empty one matches no identifier and its serial is not
    // asked for.
    return certificate && ToUpperCp1251(SerialPart(certificate)) == ToUpperCp1251(id.serial) &&
           ToUpperCp1251(IssuerPart(certificate)) == ToUpperCp1251(id.issuer);
}

std::string RecordKey(const CertificateId& id) {
    return ToUpperCp1251(kSecurityKey + id.serial + "," + id.issuer);
}
