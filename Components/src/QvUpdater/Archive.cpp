/*
 * Checks a downloaded update archive and unpacks it. CheckUpdateArchive runs VerifySignature over
 * the raw bytes first and only then lets ReadArchive open the zip for its version and list of
 * entries. ExtractArchive makes no signature check of its own, so its caller must have had the
 * same file checked before. Both zip readers walk the entries through ReadEntry, which refuses
 * links and makes names relative, so they judge an entry alike. Failures come back as false with
 * the reason in the caller's string.
 */
#include "QvUpdater/Archive.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include <minizip/unzip.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "QvUpdater/Updater.h"

namespace QvUpdater {
namespace {

// Lets a caller set the reason and return false in one statement.
bool Fail(std::string& error, const std::string& text) {
    error = text;
    return false;
}

// Closes the zip on every way out of a reader. The handle stays null when the path cannot be
// opened as a zip, which the readers test first; copying is barred because two owners would close
// one handle twice.
struct SZip {
    unzFile file = nullptr;
    explicit SZip(const std::string& path) : file(unzOpen64(OsFile(path).c_str())) {}
    ~SZip() {
        if (file) unzClose(file);
    }
    SZip(const SZip&) = delete;
    SZip& operator=(const SZip&) = delete;
};

// The entry under the cursor; false for a link or another special file.
bool ReadEntry(unzFile zip, SArchiveEntry& entry, std::string& stored) {
    // The first call asks only for the sizes; the second fills a buffer of exactly the name's
    // length.
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    // A stored name may be up to 64 KiB long and is not ended by a zero byte.
    stored.assign(info.size_filename, '\0');
    if (!stored.empty() &&
        unzGetCurrentFileInfo64(zip, &info, stored.data(), static_cast<uLong>(stored.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK)
        return false;
    // Cuts the name at an embedded zero byte, so that the checks below see the name as C file
    // functions would.
    stored.resize(std::strlen(stored.c_str()));
    // The upper byte of the version field tells the system the entry was made on, 3 being Unix;
    // only then are the upper 16 bits of external_fa taken as a file mode. 0x81ED0000 gives octal
    // 100755, a regular file with execute bits. Entries from elsewhere get mode 0: no type, not
    // executable.
    const bool madeOnUnix = (info.version >> 8) == 3;
    const unsigned mode = madeOnUnix ? static_cast<unsigned>(info.external_fa >> 16) : 0;
    const unsigned type = mode & S_IFMT;
    if (type != 0 && type != S_IFREG && type != S_IFDIR) return false;
    entry.name = SafeEntryName(stored);
    const bool folder =
        type == S_IFDIR || (!stored.empty() && (stored.back() == '/' || stored.back() == '\\'));
    // SafeEntryName has dropped the trailing separator; it is put back because ExtractArchive
    // tells a folder from a file by it. A name with nothing left stays empty, which makes both
    // readers skip the entry.
    if (folder && !entry.name.empty()) entry.name += '/';
    entry.size = info.uncompressed_size;
    entry.executable = (mode & 0111) != 0;
    return true;
}

}  // namespace

bool VerifySignature(const std::string& file, const std::string& signature, const std::string& publicKeyFile,
                     std::string& error) {
    std::unique_ptr<FILE, int (*)(FILE*)> keyFile(std::fopen(OsFile(publicKeyFile).c_str(), "rb"),
                                                  std::fclose);
    if (!keyFile) return Fail(error, "no publisher key " + publicKeyFile);
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(
        PEM_read_PUBKEY(keyFile.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    if (!key) return Fail(error, "the publisher key cannot be read");
    std::ifstream sig(OsFile(signature), std::ios::binary);
    const std::string signatureBytes{std::istreambuf_iterator<char>(sig), std::istreambuf_iterator<char>()};
    // A signature file that is missing reads as an empty string, so this test covers it too.
    if (signatureBytes.empty() || signatureBytes.size() > kMaxSignatureBytes)
        return Fail(error, "no signature " + signature);
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return Fail(error, "the signature cannot be checked");
    std::ifstream in(OsFile(file), std::ios::binary);
    if (!in) return Fail(error, "no archive " + file);
    char block[65536];
    // The last, short block makes read fail but still has a count: 70000 bytes come as 65536, then
    // 4464 with the stream failed, then 0, which ends the loop. Without the gcount test the tail
    // would not be hashed.
    while (in.read(block, sizeof block) || in.gcount() > 0)
        if (EVP_DigestVerifyUpdate(context.get(), block, static_cast<size_t>(in.gcount())) != 1)
            return Fail(error, "the signature cannot be checked");
    if (in.bad()) return Fail(error, "the archive cannot be read");
    // Only 1 means a match; a mismatch gives 0 and other errors may give a negative value, so a
    // plain truth test would not do.
    if (EVP_DigestVerifyFinal(context.get(), reinterpret_cast<const unsigned char*>(signatureBytes.data()),
                              signatureBytes.size()) != 1)
        return Fail(error, "the signature does not match the archive");
    return true;
}

// Backslashes are turned first, so that "..\" is seen as a step too. "C:\..\a\\b\" becomes
// "/../a//b/" without its drive and ends as "a/b". A ".." is dropped, not resolved: "a/../b" gives
// "a/b".
std::string SafeEntryName(const std::string& stored) {
    std::string name = stored;
    for (char& c : name)
        if (c == '\\') c = '/';
    if (name.size() >= 2 && name[1] == ':') name.erase(0, 2);
    std::string safe;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (!part.empty() && part != "." && part != "..") {
            if (!safe.empty()) safe += '/';
            safe += part;
        }
        start = end + 1;
    }
    return safe;
}

bool ReadArchive(const std::string& path, std::string& version, std::vector<SArchiveEntry>& entries,
                 std::string& error, std::uint64_t cap) {
    entries.clear();
    version.clear();
    SZip zip(path);
    if (!zip.file) return Fail(error, path + " is no zip archive");
    char comment[256] = {};
    // One byte of the buffer is held back, so the text stays ended by a zero; a comment longer
    // than 255 bytes is cut.
    if (unzGetGlobalComment(zip.file, comment, sizeof comment - 1) < 0)
        return Fail(error, "no archive comment");
    version = comment;
    std::uint64_t total = 0;
    for (int status = unzGoToFirstFile(zip.file); status == UNZ_OK; status = unzGoToNextFile(zip.file)) {
        SArchiveEntry entry;
        std::string stored;
        if (!ReadEntry(zip.file, entry, stored))
            return Fail(error, "entry " + stored + " is a link or no file");
        // These are the sizes the entries declare; ExtractArchive holds the real output to them.
        // Entries without a usable name count towards the total as well.
        total += entry.size;
        if (total > cap) return Fail(error, "the archive unpacks to more than allowed");
        if (entries.size() >= kMaxEntries) return Fail(error, "too many entries");
        if (!entry.name.empty()) entries.push_back(entry);
    }
    return true;
}

bool ExtractArchive(const std::string& path, const std::string& folder, std::string& error,
                    std::uint64_t cap) {
    SZip zip(path);
    if (!zip.file) return Fail(error, path + " is no zip archive");
    std::uint64_t total = 0;
    std::error_code fault;
    std::filesystem::create_directories(OsFile(folder), fault);
    for (int status = unzGoToFirstFile(zip.file); status == UNZ_OK; status = unzGoToNextFile(zip.file)) {
        SArchiveEntry entry;
        std::string stored;
        if (!ReadEntry(zip.file, entry, stored))
            return Fail(error, "entry " + stored + " is a link or no file");
        if (entry.name.empty()) continue;
        const std::filesystem::path target = OsFile(folder + entry.name);
        if (entry.name.back() == '/') {
            std::filesystem::create_directories(target, fault);
            if (fault) return Fail(error, entry.name + ": " + fault.message());
            continue;
        }
        // An archive need not list its folders, so the file's own folder is made here.
        std::filesystem::create_directories(target.parent_path(), fault);
        if (fault) return Fail(error, entry.name + ": " + fault.message());
        if (unzOpenCurrentFile(zip.file) != UNZ_OK) return Fail(error, entry.name + " cannot be read");
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        std::uint64_t written = 0;
        char block[65536];
        int n = 0;
        // A target that cannot be created is not reported at once: the loop is skipped and the zip
        // entry still gets closed before the common check below.
        bool ok = static_cast<bool>(out);
        while (ok && (n = unzReadCurrentFile(zip.file, block, sizeof block)) > 0) {
            written += static_cast<std::uint64_t>(n);
            total += static_cast<std::uint64_t>(n);
            // An entry that inflates beyond what it declares is not what was listed.
            ok = written <= entry.size && total <= cap && out.write(block, n);
        }
        const int closed = unzCloseCurrentFile(zip.file);
        out.close();
        // Closing the entry also reports a wrong checksum, and closing the output may bring up a
        // late write error, so both come before this check. What was unpacked earlier stays in the
        // folder.
        if (!ok || n < 0 || closed != UNZ_OK || written != entry.size || !out)
            return Fail(error, entry.name + " does not unpack to what the archive lists");
        // Of the stored mode only the execute bits count; set-user-id or group write bits are not
        // carried over.
        std::filesystem::permissions(
            target, entry.executable ? std::filesystem::perms(0755) : std::filesystem::perms(0644), fault);
    }
    return true;
}

bool CheckUpdateArchive(const std::string& archive, const std::string& publicKeyFile,
                        const std::string& expected, const std::string& installed, std::string& error) {
    // The signature comes first, so that the zip parser does not run on a file the publisher did
    // not sign.
    if (!VerifySignature(archive, archive + ".sig", publicKeyFile, error)) return false;
    std::string version;
    std::vector<SArchiveEntry> entries;
    if (!ReadArchive(archive, version, entries, error)) return false;
    const SVersion named = SVersion::Parse(version);
    // A version that compares equal to a default SVersion counts as none.
    if (named.Compare(SVersion{}) == 0) return Fail(error, "the archive names no version");
    if (!expected.empty() && named.Compare(SVersion::Parse(expected)) != 0)
        return Fail(error, "the archive holds " + version + ", the site announces " + expected);
    const SVersion floor = SVersion::Parse(installed);
    if (floor.Compare(SVersion{}) == 0)
        return Fail(error, "the installed version cannot be read (\"" + installed +
                               "\"): nothing tells an older archive");
    // Only an older version is refused; the installed one may be installed again.
    if (named.Compare(floor) < 0)
        return Fail(error, "the archive holds " + version + ", older than the installed " + installed);
    return true;
}

}  // namespace QvUpdater
