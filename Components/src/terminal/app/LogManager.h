#pragma once
// Deleting old logs by age: "*.log" in the log folder and the daily security logs "Tessamar.*.slg" in
// the security-log folder, each kept for its own number of days (0 or fewer keeps them all). Only regular
// files are deleted, and never through a link.

#include <ctime>
#include <string>

class CLogManager {
public:
    CLogManager() = default;

    void SetRetention(int logDays, int logSizeLimit, int securityLogDays) {
        m_logDays = logDays;
        m_logSizeLimit = logSizeLimit;
        m_securityLogDays = securityLogDays;
    }
    int GetLogDays() const { return m_logDays; }
    int GetLogSizeLimit() const { return m_logSizeLimit; }
    int GetSecurityLogDays() const { return m_securityLogDays; }

    // The folders; by default the program's log and security-log folders.
    void SetFolders(std::string logFolder, std::string securityLogFolder) {
        m_logFolder = std::move(logFolder);
        m_securityLogFolder = std::move(securityLogFolder);
    }

    // Both clean-ups, each unless its days are 0 or fewer.
    void DeleteOldLogFiles();
    void DeleteOldLogs();
    void DeleteOldSecurityLogs();
    // Deletes the files of the folder whose names match the pattern ('*' any run of characters) and
    // that were last written more than `days` days ago; one that cannot be deleted is skipped.
    static void DeleteFilesOlderThan(const std::string& folder, const std::string& pattern, int days);

private:
    int m_logDays = 1;
    int m_logSizeLimit = 0;  // kept with the others, not used by the clean-up
    int m_securityLogDays = 1;
    std::string m_logFolder;
    std::string m_securityLogFolder;
};
