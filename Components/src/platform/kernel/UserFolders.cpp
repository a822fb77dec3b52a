/*
 * Works out the user's base folders from the XDG variables, with fallbacks under the home folder,
 * and for run-time files under the temporary folder. Paths stay in the system's own bytes while
 * they are tested and joined, and GetUserFolder converts them to CP1251 as its last step. Only the
 * run-time fallback creates anything on disk.
 */
#include "platform/kernel/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/text/Text.h"

namespace platform {
namespace {

// The value of an XDG variable, or empty when it does not name an absolute path.
std::string AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string TempFolder() {
    const std::string temp = AbsoluteVariable("TMPDIR");
    return WithSlash(temp.empty() ? "/tmp" : temp);
}

// Tries HOME, then the password database, then the temporary folder, so the result is never empty
// and ends with a slash.
std::string HomeFolder() {
    std::string home = AbsoluteVariable("HOME");
    if (home.empty()) {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        // The call returns 0 with `found` null when the user has no entry, hence both tests. The
        // strings of the entry point into `buffer`, so the path is copied before the buffer goes.
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir && found->pw_dir[0] == '/')
            home = found->pw_dir;
    }
    return home.empty() ? TempFolder() : WithSlash(home);
}

// A folder that only this user can reach: an existing one must be a real folder (no link) of the
// user's with no rights for others.
bool IsPrivateFolder(const std::string& path) {
    // lstat does not follow a link, so a link to a folder fails the S_ISDIR test. Mask 077 covers
    // group and others: mode 0700 passes, 0750 does not.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 077) == 0;
}

std::string RuntimeFolder() {
    const std::string runtime = AbsoluteVariable("XDG_RUNTIME_DIR");
    if (!runtime.empty()) {
        struct stat st;
        if (::stat(runtime.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid())
            return WithSlash(runtime);
    }
    const std::string fallback = TempFolder() + "tessamar-runtime-" + std::to_string(getuid());
    // An existing folder is no error here, as an earlier call may have made it, but the name alone
    // proves nothing; the next line checks type, owner and mode.
    if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return IsPrivateFolder(fallback) ? fallback + "/" : std::string();
}

}  // namespace

std::string GetUserFolder(UserFolderKind kind) {
    std::string path;
    switch (kind) {
        case UserFolderKind::Config:
            path = AbsoluteVariable("XDG_CONFIG_HOME");
            break;
        case UserFolderKind::Data:
            path = AbsoluteVariable("XDG_DATA_HOME");
            break;
        case UserFolderKind::State:
            path = AbsoluteVariable("XDG_STATE_HOME");
            break;
        case UserFolderKind::Runtime:
            // Returns at once because an empty result must stay empty: WithSlash at the end would
            // turn it into "/", the root folder.
            return text::Utf8ToCp1251(RuntimeFolder());
    }
    if (path.empty()) {
        const std::string home = HomeFolder();
        switch (kind) {
            case UserFolderKind::Config:
                path = home + ".config";
                break;
            case UserFolderKind::Data:
                path = home + ".local/share";
                break;
            // Only State gets here, as Runtime has already returned.
            default:
                path = home + ".local/state";
                break;
        }
    }
    return text::Utf8ToCp1251(WithSlash(path));
}

}  // namespace platform
