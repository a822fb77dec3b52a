#include "terminal/foundation/PackedData.h"

#include <zlib.h>

#include <cstring>
#include <new>

#include "terminal/foundation/Base64.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/MD5.h"

namespace Win32 {
namespace {

constexpr size_t kHeader = 20;
// Deflate cannot expand more than this per compressed byte; a longer length field is refused before
// anything is allocated for it.
constexpr ULONGLONG kMaxInflateRatio = 1032;

[[noreturn]] void Fail(const char* message) { throw CException("Win32::Unpack", message); }

void Digest(const std::vector<BYTE>& data, BYTE digest[16]) {
    CMD5 md5;
    md5.Update(data.data(), data.size());
    md5.Final(digest);
}

}  // namespace

void Unpack(const std::vector<BYTE>& packed, std::vector<BYTE>& data) {
    data.clear();
    if (packed.empty()) Fail("Empty Packed data");
    std::vector<BYTE> raw;
    if (Base64Decode(reinterpret_cast<const char*>(packed.data()), packed.size(), raw) == 0)
        Fail("Error unpacking base64 data");
    if (raw.size() < kHeader) Fail("Unpacked data is too short");
    const DWORD length = (DWORD(raw[16]) << 24) | (DWORD(raw[17]) << 16) | (DWORD(raw[18]) << 8) | raw[19];
    if (length == 0) Fail("Unpacked data is empty");
    const size_t streamLength = raw.size() - kHeader;
    if (length > streamLength * kMaxInflateRatio) Fail("Uncompressed size is invalid");
    try {
        data.resize(length);
    } catch (const std::bad_alloc&) {
        Fail("Error uncompressing data");
    }
    uLongf inflated = length;
    if (uncompress(data.data(), &inflated, raw.data() + kHeader, static_cast<uLong>(streamLength)) != Z_OK)
        Fail("Error uncompressing data");
    if (inflated != length) Fail("Uncompressed size is invalid");
    BYTE digest[16];
    Digest(data, digest);
    if (std::memcmp(digest, raw.data(), 16) != 0) Fail("Uncompressed data corrupted");
}

void Pack(const std::vector<BYTE>& data, std::vector<BYTE>& packed) {
    if (data.empty()) throw CException("Win32::Pack", "Nothing to pack");
    uLongf compressed = compressBound(static_cast<uLong>(data.size()));
    std::vector<BYTE> raw(compressed + kHeader);
    if (data.size() > 0xFFFFFFFFu ||
        compress2(raw.data() + kHeader, &compressed, data.data(), static_cast<uLong>(data.size()), 9) != Z_OK)
        throw CException("Win32::Pack", "Error compressing data");
    Digest(data, raw.data());
    const auto length = static_cast<DWORD>(data.size());
    for (int i = 0; i < 4; ++i) raw[16 + i] = static_cast<BYTE>(length >> (24 - 8 * i));
    raw.resize(kHeader + compressed);
    Base64Encode(raw.data(), raw.size(), packed);
}

}  // namespace Win32
