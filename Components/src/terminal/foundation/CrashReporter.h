#pragma once

#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/foundation/EmailSender.h"

// What the crash report reads of the application controller. The application core installs one;
// without it the texts are empty and the program's start is the foundation's own start.
class ICrashInfoProvider {
public:
    virtual ~ICrashInfoProvider() = default;
    // The host name of the active server connection and the login of that connection; both must
    // be readable while the program is crashing.
    virtual std::string GetConnectionHost() const = 0;
    virtual std::string GetConnectionUser() const = 0;
    // The millisecond tick count taken at program start.
    virtual DWORD GetProgramStartTickCount() const = 0;
};

// Not owned; null removes the provider.
void SetCrashInfoProvider(const ICrashInfoProvider* provider);

// Where crash reports go. Nothing is built in: with no host or mailbox no report is sent.
struct SCrashMailSettings {
    std::string host;
    WORD port = 2525;
    std::string mailbox;  // sender, login and only recipient
    std::string password;
    // A PEM file of further certificate authorities to trust besides the system's; empty for none.
    std::string trustedCertificates;

    bool IsConfigured() const { return !host.empty() && !mailbox.empty(); }
};

// Gathers the report of a crash and mails it with the newest crash files. A dialog drives it in
// steps: Compose (the text to preview), GetAttachments (what goes with it), Send.
class CCrashReporter {
public:
    CCrashReporter();
    virtual ~CCrashReporter();
    CCrashReporter(const CCrashReporter&) = delete;
    CCrashReporter& operator=(const CCrashReporter&) = delete;

    static void SetMailSettings(const SCrashMailSettings& settings);
    static SCrashMailSettings GetMailSettings();

    // Composes the report on the first call and appends the user's comment on every call; returns
    // the whole text.
    const std::string& Compose(const std::string& exceptionInfo, const std::string& comment, bool withFiles);
    // The newest exception log and minidump beside the program, with their bytes; files that
    // cannot be read or are empty are left out.
    std::vector<SEmailAttachment> GetAttachments();
    // Mails the composed report (with the attachments when it was composed with files) and then
    // deletes the files it attached, and no others. False when no mail settings are configured: nothing is
    // sent and nothing deleted. A failed send throws CEmailSenderException and keeps the files.
    bool Send();
    // Compose and Send in one.
    bool ComposeReport(const std::string& exceptionInfo, const std::string& comment, bool withFiles);

    virtual std::string GetApplicationInfo();
    virtual std::string GetConnectionInfo();

    std::string GetWindowsInfo();
    std::string GetMemoryInfo();
    std::string GetAttachmentsInfo();
    std::string GetComponentsVersions();

    static std::string FindNewestFile(const std::string& pattern);
    static bool ReadWholeFile(const std::string& path, std::string& content);

    // The texts that the crash report dialog gives as its application and connection sections:
    // the current and start times (UTC), and the host and user of the active connection.
    static std::string DescribeApplication();
    static std::string DescribeConnection();

private:
    void FindCrashFiles();
    // The attachments, and the paths of the files that went into them.
    std::vector<SEmailAttachment> CollectAttachments(std::vector<std::string>& paths);

    std::string m_logFile;
    std::string m_logName;
    std::string m_dumpFile;
    std::string m_dumpName;
    std::string m_report;
    bool m_withFiles = false;
};
