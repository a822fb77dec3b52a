/*
 * Removes aged logs in one shared pass: each clean-up hands a folder, a name mask and a day count
 * to DeleteFilesOlderThan, which walks that folder alone, not its subfolders. A folder that cannot
 * be opened ends the pass silently.
 */
#include "terminal/app/LogManager.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "platform/text/Text.h"
#include "terminal/app/ProgramFolders.h"

namespace {

// '*' matches any run of characters; everything else itself.
bool Matches(const char* pattern, const char* name) {
    if (*pattern == '\0') return *name == '\0';
    if (*pattern == '*') {
        // The star tries each tail of the name, the empty one included: "*.log" against "a.log"
        // fails at "a.log" and succeeds at ".log".
        for (const char* rest = name;; ++rest) {
            if (Matches(pattern + 1, rest)) return true;
            if (*rest == '\0') return false;
        }
    }
    return *pattern == *name && Matches(pattern + 1, name + 1);
}

}  // namespace

void CLogManager::DeleteFilesOlderThan(const std::string& folder, const std::string& pattern, int days) {
    namespace fs = std::filesystem;
    // Days below one keep every file: a negative count would put the limit in the future.
    if (days <= 0) return;
    std::error_code error;
    const fs::path where = platform::text::Cp1251ToUtf8(folder);
    fs::directory_iterator it(where, error);
    if (error) return;
    // Two days put the limit 172800 seconds back; a file written exactly then stays, as the
    // comparison below is strict.
    const std::time_t limit = std::time(nullptr) - static_cast<std::time_t>(days) * 86400;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) return;
        const std::string name = platform::text::Utf8ToCp1251(it->path().filename().string());
        if (!Matches(pattern.c_str(), name.c_str())) continue;
        // lstat: a link is neither followed nor deleted.
        struct stat info {};
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        // A failed removal leaves its code in error, but the loop's increment overwrites it before
        // the check, so the walk goes on.
        if (info.st_mtime < limit) fs::remove(it->path(), error);
    }
}

void CLogManager::DeleteOldLogs() {
    DeleteFilesOlderThan(m_logFolder.empty() ? GetLogFolder() : m_logFolder, "*.log", m_logDays);
}

void CLogManager::DeleteOldSecurityLogs() {
    DeleteFilesOlderThan(m_securityLogFolder.empty() ? GetSecurityLogFolder() : m_securityLogFolder,
                         "Tessamar.*.slg", m_securityLogDays);
}

void CLogManager::DeleteOldLogFiles() {
    if (m_logDays > 0) DeleteOldLogs();
    if (m_securityLogDays > 0) DeleteOldSecurityLogs();
}
