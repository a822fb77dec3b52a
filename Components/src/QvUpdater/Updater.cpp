#include "QvUpdater/Updater.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <utility>

#include "platform/kernel/File.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/UserFolders.h"
#include "terminal/foundation/System.h"

namespace QvUpdater {
namespace {

struct SModule {
    const char* program;
    const char* archive;
    bool isProgram;
};
// Kinds 1 to 4; kind 4 is the terminal, the only one it passes.
constexpr SModule kModules[] = {
    {"dalvyn", "dalvyn.zip", true},
    {"QvClient", "QvClient.zip", true},
    {"tavrimel.so", "tavrimel.zip", false},
    {"tessamar", "tessamar.zip", true},
};

const SModule* ModuleOf(int kind) { return kind >= 1 && kind <= 4 ? &kModules[kind - 1] : nullptr; }

std::string Format(const char* pattern, int index, const std::string& first, const std::string& second) {
    const int length = std::snprintf(nullptr, 0, pattern, index, first.c_str(), second.c_str());
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, index, first.c_str(), second.c_str());
    text.resize(static_cast<size_t>(length));
    return text;
}

std::string Stamp(const char* pattern) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::snprintf(text, sizeof text, pattern, local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                  local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::mutex& LogLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

std::filesystem::path OsFile(const std::string& path) { return platform::OsPath(path.c_str()); }

void WriteUpdaterLog(const std::string& logFolder, const std::string& text) {
    std::lock_guard<std::mutex> lock(LogLock());
    std::ofstream out(OsFile(logFolder + "QvUpdater.log"), std::ios::binary | std::ios::app);
    if (out) out << Stamp("\r\n\r\n%02d.%02d.%04d %02d:%02d:%02d ") << text << " ";
}

SUpdaterFolders SUpdaterFolders::ForThisProgram() {
    SUpdaterFolders folders;
    folders.program = Win32::GetModuleDirectory(nullptr);
    const std::string product = "tessamar/";
    folders.config =
        platform::GetUserFolder(platform::UserFolderKind::Config) + product + "Config/tessamar_config/";
    folders.log = platform::GetUserFolder(platform::UserFolderKind::State) + product + "Log/";
    folders.downloads = platform::GetUserFolder(platform::UserFolderKind::Data) + product + "updates/";
    return folders;
}

std::string GetModuleFileNameByKind(int kind) {
    const SModule* module = ModuleOf(kind);
    return module ? module->program : "";
}

std::string GetArchiveNameByKind(int kind) {
    const SModule* module = ModuleOf(kind);
    return module ? module->archive : "";
}

bool IsProgramKind(int kind) {
    const SModule* module = ModuleOf(kind);
    return module && module->isProgram;
}

std::string GetFileVersionField(const std::string& path) {
    const auto parts = platform::ReadVersionRecord(path);
    if (!parts) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (*parts)[0], (*parts)[1], (*parts)[2], (*parts)[3]);
    return text;
}

SVersion SVersion::Parse(const std::string& text) {
    SVersion version;
    unsigned parts[4];
    char rest = 0;
    // Trailing white space (a line break of a version list) is allowed, anything else is not.
    std::string trimmed = text;
    while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == '\r' || trimmed.back() == ' '))
        trimmed.pop_back();
    if (trimmed.find_first_not_of("0123456789.") != std::string::npos) return version;
    if (std::sscanf(trimmed.c_str(), "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &rest) != 4)
        return version;
    for (int i = 0; i < 4; ++i) version.parts[i] = parts[i];
    return version;
}

int SVersion::Compare(const SVersion& other) const {
    for (int i = 0; i < 4; ++i)
        if (parts[i] != other.parts[i]) return parts[i] < other.parts[i] ? -1 : 1;
    return 0;
}

CUpdater::CUpdater(SUpdaterFolders folders) : m_folders(std::move(folders)) { ReadSettings(); }

void CUpdater::ReadSettings() {
    m_checkAutomatically = m_installAutomatically = false;
    std::ifstream in(OsFile(m_folders.config + "update.dat"), std::ios::binary);
    char bytes[2];
    if (in.read(bytes, 2)) {
        m_checkAutomatically = bytes[0] == '1';
        m_installAutomatically = bytes[1] == '1';
    }
}

void CUpdater::UseFolders(const SUpdaterFolders& folders) {
    const bool otherConfig = folders.config != m_folders.config;
    m_folders = folders;
    if (otherConfig) ReadSettings();
}

CUpdater::~CUpdater() { SaveSettings(); }

void CUpdater::SaveSettings() const {
    std::error_code error;
    std::filesystem::create_directories(OsFile(m_folders.config), error);
    const std::filesystem::path path = OsFile(m_folders.config + "update.dat");
    // Opened without truncating: what follows the two bytes stays.
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) out.open(path, std::ios::binary | std::ios::out);
    const char bytes[2] = {m_checkAutomatically ? '1' : '0', m_installAutomatically ? '1' : '0'};
    out.write(bytes, 2);
}

void CUpdater::SetModules(CloseCallback close, int count, const int* kinds, const char* const* versions,
                          const char* const* urls) {
    m_close = close;
    m_kinds.clear();
    m_needed.clear();
    m_baseUrls.clear();
    for (int i = 0; i < count; ++i) {
        m_kinds.push_back(kinds[i]);
        m_needed.push_back(versions[i] ? versions[i] : "");
        std::string url = urls[i] ? urls[i] : "";
        if (!url.empty() && url.back() != '/' && url.back() != '\\') url += '/';
        m_baseUrls.push_back(url);
    }
    ReadInstalledVersions();
}

void CUpdater::SetMode(UpdateMode mode) {
    if (!m_installAutomatically && mode == ManualDownload) mode = ManualNotify;
    if (!m_installAutomatically && mode == AutoDownload) mode = AutoNotify;
    m_mode = mode;
}

void CUpdater::ReadInstalledVersions() {
    m_installed.assign(m_needed.size(), std::string());
    for (size_t i = 0; i < m_kinds.size(); ++i) {
        const std::string program = GetModuleFileNameByKind(m_kinds[i]);
        if (program.empty()) break;
        m_installed[i] = GetFileVersionField(m_folders.program + program);
    }
}

void CUpdater::ReadSiteVersions() {
    m_site.clear();
    for (const std::string& folder : GetDownloadFolders()) {
        std::ifstream in(OsFile(folder + "version.txt"), std::ios::binary);
        std::string line;
        if (in) {
            char text[32] = {};
            in.getline(text, sizeof text);
            line = text;
        }
        m_site.push_back(line);
    }
}

int CUpdater::CompareVersions(const std::vector<std::string>& other, const char* title, const char* label) {
    std::string entry = title;
    const std::string pattern = std::string("\n\tmodule[%d]:\t\tcurrent: %s,\t\t ") + label + ": %s";
    for (size_t i = 0; i < m_kinds.size(); ++i)
        entry +=
            Format(pattern.c_str(), static_cast<int>(i), m_installed.at(i), i < other.size() ? other[i] : "");
    WriteLog(entry);
    for (size_t i = 0; i < m_kinds.size(); ++i) {
        const SVersion installed = SVersion::Parse(m_installed.at(i));
        const SVersion wanted = SVersion::Parse(i < other.size() ? other[i] : std::string());
        if (installed.Compare(wanted) < 0) return m_kinds[i];
    }
    return 0;
}

int CUpdater::CompareVersionsWithNeed() {
    return CompareVersions(m_needed, "CompareVersionsWithNeed", "needs");
}

int CUpdater::CompareVersionsWithSite() {
    return CompareVersions(m_site, "CompareVersionsWithSite", "on site");
}

std::vector<std::string> CUpdater::GetDownloadFolders() const {
    std::vector<std::string> folders;
    for (int kind : m_kinds) folders.push_back(m_folders.downloads + std::to_string(kind) + "/");
    return folders;
}

std::vector<std::string> CUpdater::GetArchiveNames() const {
    std::vector<std::string> names;
    for (int kind : m_kinds) names.push_back(GetArchiveNameByKind(kind));
    return names;
}

std::vector<std::string> CUpdater::GetArchiveUrls() const {
    std::vector<std::string> urls;
    for (size_t i = 0; i < m_kinds.size(); ++i)
        urls.push_back(m_baseUrls[i] + GetArchiveNameByKind(m_kinds[i]));
    return urls;
}

std::vector<std::string> CUpdater::GetVersionListUrls() const {
    std::vector<std::string> urls;
    for (const std::string& base : m_baseUrls) urls.push_back(base + "version.txt");
    return urls;
}

std::vector<std::string> CUpdater::GetSignatureUrls() const {
    std::vector<std::string> urls = GetArchiveUrls();
    for (std::string& url : urls) url += ".sig";
    return urls;
}

void CUpdater::SetInstallPending(bool restart) {
    m_installPending = true;
    m_restart = restart;
}

void CUpdater::CallCloseCallback() {
    if (m_close) m_close();
}

void CUpdater::OpenLog() {
    std::lock_guard<std::mutex> lock(LogLock());
    std::error_code error;
    std::filesystem::create_directories(OsFile(m_folders.log), error);
    std::ofstream out(OsFile(m_folders.log + "QvUpdater.log"), std::ios::binary | std::ios::trunc);
    out << "\r\n\r\n"
        << Stamp("%02d.%02d.%04d %02d:%02d:%02d") << "\r\nVersion - "
        << GetFileVersionField(
               platform::ModulePath(platform::ModuleOfAddress(reinterpret_cast<void*>(&Stamp))));
}

void CUpdater::WriteLog(const std::string& text) { WriteUpdaterLog(m_folders.log, text); }

}  // namespace QvUpdater
