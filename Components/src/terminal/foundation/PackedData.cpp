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

// The header and zlib stream in `raw`, checked and inflated into `data`.
void UnpackRaw(const BYTE* raw, size_t size, std::vector<BYTE>& data, size_t maxLength) {
    if (size < kHeader) Fail("Unpacked data is too short");
    const DWORD length = (DWORD(raw[16]) << 24) | (DWORD(raw[17]) << 16) | (DWORD(raw[18]) << 8) | raw[19];
    if (length == 0) Fail("Unpacked data is empty");
    const size_t streamLength = size - kHeader;
    if (length > streamLength * kMaxInflateRatio || length > maxLength) Fail("Uncompressed size is invalid");
    try {
        data.resize(length);
    } catch (const std::bad_alloc&) {
        Fail("Error uncompressing data");
    }
    uLongf inflated = length;
    if (uncompress(data.data(), &inflated, raw + kHeader, static_cast<uLong>(streamLength)) != Z_OK)
        Fail("Error uncompressing data");
    if (inflated != length) Fail("Uncompressed size is invalid");
    BYTE digest[16];
    Digest(data, digest);
    if (std::memcmp(digest, raw, 16) != 0) Fail("Uncompressed data corrupted");
}

// Header and stream of `data`, empty data included.
std::vector<BYTE> PackRaw(const std::vector<BYTE>& data) {
    uLongf compressed = compressBound(static_cast<uLong>(data.size()));
    std::vector<BYTE> raw(compressed + kHeader);
    if (data.size() > 0xFFFFFFFFu ||
        compress2(raw.data() + kHeader, &compressed, data.data(), static_cast<uLong>(data.size()), 9) != Z_OK)
        throw CException("Win32::Pack", "Error compressing data");
    Digest(data, raw.data());
    const auto length = static_cast<DWORD>(data.size());
    for (int i = 0; i < 4; ++i) raw[16 + i] = static_cast<BYTE>(length >> (24 - 8 * i));
    raw.resize(kHeader + compressed);
    return raw;
}

}  // namespace

void Unpack(const std::vector<BYTE>& packed, std::vector<BYTE>& data) {
    data.clear();
    if (packed.empty()) Fail("Empty Packed data");
    std::vector<BYTE> raw;
    if (Base64Decode(reinterpret_cast<const char*>(packed.data()), packed.size(), raw) == 0)
        Fail("Error unpacking base64 data");
    UnpackRaw(raw.data(), raw.size(), data, ~size_t{0});
}

void UnpackBytes(const std::vector<BYTE>& packed, std::vector<BYTE>& data, size_t maxLength) {
    data.clear();
    UnpackRaw(packed.data(), packed.size(), data, maxLength);
}

void PackBytes(const std::vector<BYTE>& data, std::vector<BYTE>& packed) { packed = PackRaw(data); }

void Pack(const std::vector<BYTE>& data, std::vector<BYTE>& packed) {
    if (data.empty()) throw CException("Win32::Pack", "Nothing to pack");
    const std::vector<BYTE> raw = PackRaw(data);
    Base64Encode(raw.data(), raw.size(), packed);
}

}  // namespace Win32
