/*
 * Fills a buffer from the system's random generator and keeps it as a file for the lifetime of one
 * object, remembering the path only if the write succeeded.
 */
#include "QvSecMP/Seed.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/crypto/Stores.h"
#include "platform/kernel/File.h"
#include "platform/kernel/Time.h"

namespace {

constexpr std::size_t kSeedSize = 4096;

bool SystemRandom(std::vector<BYTE>& bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        // A signal may interrupt the call before any byte arrives; that is a retry, not a failure.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        filled += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

CSeedFile::CSeedFile() {
    std::vector<BYTE> seed(kSeedSize);
    if (!SystemRandom(seed)) return;
    char name[32];
    // Eight hex digits, zero-padded: tick 0x1A2B3C gives "001A2B3C.random", 15 characters.
    std::snprintf(name, sizeof name, "%8.8X.random", static_cast<unsigned>(GetTickCount()));
    const std::string path = platform::crypto::SecurityFolder(platform::crypto::Location::CurrentUser) + name;
    if (platform::crypto::WriteFileReplacing(path, seed, 0600)) m_path = path;
}

CSeedFile::~CSeedFile() {
    if (!m_path.empty()) DeleteFile(m_path.c_str());
}
