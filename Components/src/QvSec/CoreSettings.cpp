/*
 * Converts the settings of one own certificate to a fixed-size record and back, and moves that
 * record to and from the registry. Bytes starts from the image kept by the last Load and
 * overwrites the named fields, so the other bytes survive a round trip. ReadStoredSettings lets
 * the registry value fill such an image and then loads it, while WriteStoredSettings stores it
 * whole. A store choice picks the registry location, and one that starts with "@" calls for
 * DefaultSettings instead of a stored record.
 */
#include "QvSec/CoreSettings.h"

#include <cstring>

#include "QvSec/CryptException.h"
#include "platform/crypto/Registry.h"
#include "platform/kernel/Error.h"

namespace {

// These offsets are the stored format, so moving one makes existing records unreadable. Named
// fields do not cover everything: kRoutine ends at 1308 and kKeySpec starts at 1568, and the bytes
// between are carried along untouched.
constexpr std::size_t kLocation = 0, kSource = 4, kPath = 8, kIssuer = 268, kSerial = 396, kCspType = 524,
                      kCspName = 528, kContainer = 788, kHash = 1048, kRoutine = 1304, kKeySpec = 1568,
                      kFlags = 1572, kRevocation = 1576;

using Raw = std::array<BYTE, CoreSettings::kSize>;

// Lowest byte first: 78 56 34 12 reads as 0x12345678. The top byte is cast before the shift
// because it would otherwise move into the sign bit of an int.
DWORD GetDword(const Raw& raw, std::size_t at) {
    return raw[at] | raw[at + 1] << 8 | raw[at + 2] << 16 | static_cast<DWORD>(raw[at + 3]) << 24;
}

void SetDword(Raw& raw, std::size_t at, DWORD value) {
    for (int i = 0; i < 4; ++i) raw[at + i] = static_cast<BYTE>(value >> (8 * i));
}

// The length is bounded by the field, so a text that fills it without a terminator does not run
// into the next field.
std::string GetText(const Raw& raw, std::size_t at, std::size_t size) {
    const char* p = reinterpret_cast<const char*>(raw.data() + at);
    return std::string(p, strnlen(p, size));
}

// Cut to the field less its terminator; the rest of the field is zeroed.
void SetText(Raw& raw, std::size_t at, std::size_t size, const std::string& text) {
    std::memset(raw.data() + at, 0, size);
    std::memcpy(raw.data() + at, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

std::array<BYTE, CoreSettings::kSize> CoreSettings::Bytes() const {
    Raw raw = m_raw;
    raw[kLocation] = userLocation ? 1 : 0;
    SetDword(raw, kSource, source);
    SetText(raw, kPath, 260, path);
    SetText(raw, kIssuer, 128, id.issuer);
    SetText(raw, kSerial, 128, id.serial);
    SetDword(raw, kCspType, cspType);
    SetText(raw, kCspName, 260, cspName);
    SetText(raw, kContainer, 260, container);
    SetText(raw, kHash, 256, hashOid);
    SetDword(raw, kRoutine, encodingRoutine);
    SetDword(raw, kKeySpec, keySpec);
    SetDword(raw, kFlags, acquireFlags);
    SetDword(raw, kRevocation, revocationMode);
    return raw;
}

void CoreSettings::Load(const Raw& raw) {
    m_raw = raw;
    userLocation = raw[kLocation] == 1;
    source = GetDword(raw, kSource);
    path = GetText(raw, kPath, 260);
    // CertificateId takes the serial first, while the record stores the issuer first.
    id = {GetText(raw, kSerial, 128), GetText(raw, kIssuer, 128)};
    cspType = GetDword(raw, kCspType);
    cspName = GetText(raw, kCspName, 260);
    container = GetText(raw, kContainer, 260);
    hashOid = GetText(raw, kHash, 256);
    encodingRoutine = GetDword(raw, kRoutine);
    keySpec = GetDword(raw, kKeySpec);
    acquireFlags = GetDword(raw, kFlags);
    revocationMode = GetDword(raw, kRevocation);
}

// "s" and "@S" give the machine. A null, an empty text or a lone "@" ends at a terminator and
// gives the current user.
platform::crypto::Location LocationOfStoreChoice(const char* storeChoice) {
    const char* s = storeChoice ? storeChoice : "";
    const char c = s[0] == '@' ? s[1] : s[0];
    return c == 's' || c == 'S' ? platform::crypto::Location::LocalMachine
                                : platform::crypto::Location::CurrentUser;
}

bool IsDefaultsStoreChoice(const char* storeChoice) { return storeChoice && storeChoice[0] == '@'; }

CoreSettings DefaultSettings(platform::crypto::Location location, const CertificateId& id,
                             DWORD revocationMode) {
    CoreSettings settings;
    settings.userLocation = location == platform::crypto::Location::CurrentUser;
    settings.source = kSourceSystemStores;
    settings.id = id;
    settings.encodingRoutine = kRoutineSign;
    settings.revocationMode = revocationMode;
    return settings;
}

void ReadStoredSettings(platform::crypto::Location location, CoreSettings& settings) {
    const platform::crypto::Registry registry(location);
    // Formed from the identifier as given, before Load replaces it with the stored one, which may
    // be cut.
    const std::string key = RecordKey(settings.id);
    if (!registry.KeyExists(key)) throw CCryptException("Error opening registry", ERROR_FILE_NOT_FOUND);
    Raw raw = settings.Bytes();
    DWORD size = static_cast<DWORD>(raw.size());
    const LONG result = registry.QueryBinary(key, "bin", raw.data(), &size);
    if (result != ERROR_SUCCESS) throw CCryptException("Error reading registry", static_cast<DWORD>(result));
    const CertificateId given = settings.id;
    settings.Load(raw);
    // The record holds at most 127 characters of each part; a longer one given stays whole.
    if (settings.id.issuer.size() == 127 && given.issuer.rfind(settings.id.issuer, 0) == 0)
        settings.id.issuer = given.issuer;
    // Exactly 127 characters means the part may have been cut. The search from position 0 is a
    // prefix test, so a given 140-character serial returns just when it begins with the stored
    // one.
    if (settings.id.serial.size() == 127 && given.serial.rfind(settings.id.serial, 0) == 0)
        settings.id.serial = given.serial;
}

LONG WriteStoredSettings(platform::crypto::Location location, const CoreSettings& settings) {
    platform::crypto::Registry registry(location);
    const Raw raw = settings.Bytes();
    return registry.SetBinary(RecordKey(settings.id), "bin", raw.data(), static_cast<DWORD>(raw.size()));
}
