#pragma once
// Update archives: a zip file with a detached signature beside it ("<archive>.sig", SHA-256, made by
// the publisher's key; the public half is installed with the program and never fetched). The zip's
// comment names the version it holds. Nothing of an archive is read for its files before its
// signature checks; entries cannot leave the folder they are unpacked into, links are refused and
// the unpacked total is capped. Shared by the updater library and the setup runner.

#include <cstdint>
#include <string>
#include <vector>

namespace QvUpdater {

// What an archive may unpack to in all.
constexpr std::uint64_t kMaxUnpackedBytes = 2ull << 30;
constexpr size_t kMaxEntries = 100000;
// What a download of an archive may hold: the unpacked cap and room for the zip's own records (headers
// of the most entries with long names, deflate's overhead on stored data).
constexpr std::uint64_t kMaxArchiveBytes = kMaxUnpackedBytes + (64ull << 20);
// A detached signature is far smaller.
constexpr std::uint64_t kMaxSignatureBytes = 16384;

// True when `signature` is the publisher's signature of `file`'s bytes; else false and the reason.
bool VerifySignature(const std::string& file, const std::string& signature, const std::string& publicKeyFile,
                     std::string& error);

// The stored name made relative: "\" read as "/"; a drive, leading separators and "." and ".." steps
// dropped. Empty when nothing is left.
std::string SafeEntryName(const std::string& stored);

struct SArchiveEntry {
    std::string name;  // SafeEntryName of the stored one; a folder ends with "/"
    std::uint64_t size = 0;
    bool executable = false;
};

// The version the archive's comment names and its entries; false with the reason for a file that is
// no zip, an entry that is a link or another special file, too many entries or a total above the cap.
bool ReadArchive(const std::string& path, std::string& version, std::vector<SArchiveEntry>& entries,
                 std::string& error, std::uint64_t cap = kMaxUnpackedBytes);

// Every entry below `folder` (absolute, ending with "/"); false with the reason at the first entry
// that cannot be written or does not unpack to what it declares.
bool ExtractArchive(const std::string& path, const std::string& folder, std::string& error,
                    std::uint64_t cap = kMaxUnpackedBytes);

// The whole check of a downloaded update: signed by the publisher, naming the version `expected`
// (when not empty) and not older than `installed`, which must be a version: without one nothing tells
// a replayed older archive. False with the reason otherwise.
bool CheckUpdateArchive(const std::string& archive, const std::string& publicKeyFile,
                        const std::string& expected, const std::string& installed, std::string& error);

}  // namespace QvUpdater
