#include "terminal/foundation/CrashReporter.h"

#include <link.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/kernel/File.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/kernel/Time.h"
#include "platform/text/Text.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/SehHandler.h"
#include "terminal/foundation/System.h"

namespace {

std::atomic<const ICrashInfoProvider*> g_provider{nullptr};
const DWORD g_foundationStart = ::GetTickCount();

std::mutex g_settingsLock;
SCrashMailSettings g_mailSettings;

std::string FormatUtc(std::time_t t) {
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%d.%m.%y %H:%M:%S\r\n", &utc);
    return text;
}

}  // namespace

void SetCrashInfoProvider(const ICrashInfoProvider* provider) { g_provider = provider; }

CCrashReporter::CCrashReporter() = default;
CCrashReporter::~CCrashReporter() = default;

void CCrashReporter::SetMailSettings(const SCrashMailSettings& settings) {
    std::lock_guard<std::mutex> lock(g_settingsLock);
    g_mailSettings = settings;
}

SCrashMailSettings CCrashReporter::GetMailSettings() {
    std::lock_guard<std::mutex> lock(g_settingsLock);
    return g_mailSettings;
}

std::string CCrashReporter::GetApplicationInfo() { return {}; }
std::string CCrashReporter::GetConnectionInfo() { return {}; }

std::string CCrashReporter::DescribeApplication() {
    const ICrashInfoProvider* provider = g_provider;
    const DWORD start = provider ? provider->GetProgramStartTickCount() : g_foundationStart;
    const std::time_t now = std::time(nullptr);
    const DWORD elapsedSeconds = (::GetTickCount() - start) / 1000;
    return "Current system time: " + FormatUtc(now) +
           "Application start time: " + FormatUtc(now - elapsedSeconds);
}

std::string CCrashReporter::DescribeConnection() {
    const ICrashInfoProvider* provider = g_provider;
    const std::string host = provider ? provider->GetConnectionHost() : std::string();
    const std::string user = provider ? provider->GetConnectionUser() : std::string();
    return "Host: " + host + "\r\n" + "User: " + user + "\r\n";
}

std::string CCrashReporter::GetWindowsInfo() {
    return Win32::GetOSName() + " " + Win32::GetOSVersionNumber() + "\n";
}

std::string CCrashReporter::GetMemoryInfo() {
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    ::GlobalMemoryStatusEx(&memory);
    ULARGE_INTEGER available{}, total{}, free{};
    ::GetDiskFreeSpaceEx(nullptr, &available, &total, &free);
    char text[1024];
    std::snprintf(
        text, sizeof text,
        "percent of memory in use %ld\r\ntotal Kbytes of physical memory %lld\r\nfree Kbytes of physical "
        "memory %lld\r\ntotal Kbytes of paging file %lld\r\nfree Kbytes of paging file %lld\r\ntotal Kbytes "
        "of virtual memory %lld\r\nfree Kbytes of virtual memory %lld\r\nfree Kbytes of extended memory "
        "%lld\r\ntotal Mbytes of disk space %lld\r\nfree Mbytes of disk space %lld\r\n",
        static_cast<long>(memory.dwMemoryLoad), static_cast<long long>(memory.ullTotalPhys / 1024),
        static_cast<long long>(memory.ullAvailPhys / 1024),
        static_cast<long long>(memory.ullTotalPageFile / 1024),
        static_cast<long long>(memory.ullAvailPageFile / 1024),
        static_cast<long long>(memory.ullTotalVirtual / 1024),
        static_cast<long long>(memory.ullAvailVirtual / 1024),
        static_cast<long long>(memory.ullAvailExtendedVirtual / 1024),
        static_cast<long long>(total.QuadPart / 1048576), static_cast<long long>(free.QuadPart / 1048576));
    return text;
}

// Where the capture writes its files.
void CCrashReporter::FindCrashFiles() {
    const std::string folder = Dumps::GetFolder();
    if (m_logFile.empty()) {
        m_logName = FindNewestFile(folder + "seh.*.log");
        if (!m_logName.empty()) m_logFile = folder + m_logName;
    }
    if (m_dumpFile.empty()) {
        m_dumpName = FindNewestFile(folder + "seh.*.mdmp");
        if (!m_dumpName.empty()) m_dumpFile = folder + m_dumpName;
    }
}

std::string CCrashReporter::GetAttachmentsInfo() {
    FindCrashFiles();
    std::string text;
    if (!m_logName.empty()) text += "System Exception Handler(SEH) file " + m_logName + "\r\n";
    if (!m_dumpName.empty()) text += "Memory dump file(minidump) " + m_dumpName + "\r\n";
    return text;
}

// The program and every shared library it has loaded, in load order: what ran when it crashed. Our
// own binaries carry a version record; the others are named without a version.
std::string CCrashReporter::GetComponentsVersions() {
    std::vector<std::string> paths{platform::ModulePath(nullptr)};
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            // The program comes with an empty name and the kernel's vdso with no path: neither is a file.
            if (!info->dlpi_name || !std::strchr(info->dlpi_name, '/')) return 0;
            // Nothing may unwind through the loader, which holds its lock here.
            try {
                static_cast<std::vector<std::string>*>(data)->push_back(
                    platform::text::Utf8ToCp1251(info->dlpi_name));
                return 0;
            } catch (...) {
                return 1;
            }
        },
        &paths);
    std::string text;
    for (const std::string& path : paths) {
        std::string version;
        if (const auto parts = platform::ReadVersionRecord(path)) {
            char number[64];
            std::snprintf(number, sizeof number, "%d.%d.%d.%d", (*parts)[0], (*parts)[1], (*parts)[2],
                          (*parts)[3]);
            version = number;
        }
        text += path.substr(path.rfind('/') + 1) + " " + version + "\r\n";
    }
    return text;
}

std::string CCrashReporter::FindNewestFile(const std::string& pattern) {
    std::string newest;
    WIN32_FIND_DATA data;
    HANDLE find = ::FindFirstFile(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return newest;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && newest < data.cFileName)
            newest = data.cFileName;
    } while (::FindNextFile(find, &data));
    ::FindClose(find);
    return newest;
}

bool CCrashReporter::ReadWholeFile(const std::string& path, std::string& content) {
    content.clear();
    HANDLE file =
        ::CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char buffer[65536];
    DWORD n = 0;
    bool ok = true;
    while ((ok = ::ReadFile(file, buffer, sizeof buffer, &n, nullptr) != FALSE) && n > 0)
        content.append(buffer, n);
    ::CloseHandle(file);
    if (!ok) content.clear();
    return !content.empty();
}

const std::string& CCrashReporter::Compose(const std::string& exceptionInfo, const std::string& comment,
                                           bool withFiles) {
    if (m_report.empty()) {
        m_withFiles = withFiles;
        m_report += "\r\nApplication info:\r\n" + GetApplicationInfo();
        m_report += "\r\nWindows info:\r\n" + GetWindowsInfo();
        m_report += "\r\nMemory and disk usage:\r\n" + GetMemoryInfo();
        if (withFiles) m_report += "\r\nFiles in attachment:\r\n" + GetAttachmentsInfo();
        m_report += "\r\nException info:\r\n" + exceptionInfo;
        m_report += "\r\nComponents versions:\r\n" + GetComponentsVersions();
        m_report += "\r\nConnection info:\r\n" + GetConnectionInfo();
    }
    m_report += "\r\nUser comment:\r\n" + comment;
    return m_report;
}

std::vector<SEmailAttachment> CCrashReporter::GetAttachments() {
    std::vector<std::string> paths;
    return CollectAttachments(paths);
}

std::vector<SEmailAttachment> CCrashReporter::CollectAttachments(std::vector<std::string>& paths) {
    std::vector<SEmailAttachment> attachments;
    if (!m_withFiles) return attachments;
    FindCrashFiles();
    std::string content;
    if (!m_logFile.empty() && ReadWholeFile(m_logFile, content)) {
        attachments.push_back({"SEH", m_logName.empty() ? m_logFile : m_logName, content, "text/plain"});
        paths.push_back(m_logFile);
    }
    if (!m_dumpFile.empty() && ReadWholeFile(m_dumpFile, content)) {
        attachments.push_back(
            {"MiniDump", m_dumpName.empty() ? m_dumpFile : m_dumpName, content, "application/octet-stream"});
        paths.push_back(m_dumpFile);
    }
    return attachments;
}

bool CCrashReporter::Send() {
    const SCrashMailSettings settings = GetMailSettings();
    if (!settings.IsConfigured()) return false;
    SEmailMessage message;
    message.subject = "Crash Report";
    message.recipients.push_back(settings.mailbox);
    std::vector<std::string> attached;
    message.attachments = CollectAttachments(attached);
    message.body = m_report;
    CEmailSender::Configure(settings.host, settings.port, settings.mailbox, settings.mailbox,
                            settings.password, true, settings.trustedCertificates);
    message.contentType = "text/plain; charset=windows-1251";
    CEmailSender::Send(message);
    // Only what went out: a capture that could not be read (or was still empty) waits for the next report.
    for (const std::string& path : attached) ::DeleteFile(path.c_str());
    return true;
}

bool CCrashReporter::ComposeReport(const std::string& exceptionInfo, const std::string& comment,
                                   bool withFiles) {
    Compose(exceptionInfo, comment, withFiles);
    return Send();
}
