#pragma once
// The updater's state: the modules the terminal asked it to watch with their installed, required and
// published versions, the mode of the current run, the two settings of "update.dat", the pending
// install and the updater's log. Folders:
//   program    where the terminal is installed (only the setup runner writes there)
//   config     the terminal's configuration folder, holding "update.dat"
//   log        the user's log folder, holding "QvUpdater.log"
//   downloads  the user's folder for updates, one sub-folder per module kind
// Every folder text ends with "/". GUI thread, apart from the log, which any thread may write.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace QvUpdater {

enum UpdateMode { Critical = 0, ManualNotify = 1, ManualDownload = 2, AutoNotify = 3, AutoDownload = 4 };

using CloseCallback = int (*)();

struct SUpdaterFolders {
    std::string program;
    std::string config;
    std::string log;
    std::string downloads;

    // The host program's folder and the user's folders the terminal uses.
    static SUpdaterFolders ForThisProgram();
};

// The program file of a module kind (1 to 4), empty for other kinds; the archive name of the kind.
std::string GetModuleFileNameByKind(int kind);
std::string GetArchiveNameByKind(int kind);
// Programs are restarted after an install; libraries are not.
bool IsProgramKind(int kind);

// What a module's downloaded version list may hold: a line with room to spare.
constexpr std::uint64_t kMaxVersionListBytes = 4096;

// A CP1251 path as the OS takes it.
std::filesystem::path OsFile(const std::string& path);

// Appends a stamped entry to "QvUpdater.log" in the folder; an entry that cannot be written is dropped.
void WriteUpdaterLog(const std::string& logFolder, const std::string& text);

// "%u.%u.%u.%u" of the version record of the file, empty without one.
std::string GetFileVersionField(const std::string& path);

// Four numbers; a text that is not four numbers separated by points counts as 0.0.0.0.
struct SVersion {
    unsigned parts[4] = {0, 0, 0, 0};
    static SVersion Parse(const std::string& text);
    int Compare(const SVersion& other) const;
};

class CUpdater {
public:
    // Reads "update.dat"; a missing or short file leaves both settings off.
    explicit CUpdater(SUpdaterFolders folders);
    // Writes "update.dat".
    ~CUpdater();
    void SaveSettings() const;
    CUpdater(const CUpdater&) = delete;
    CUpdater& operator=(const CUpdater&) = delete;

    const SUpdaterFolders& Folders() const { return m_folders; }
    // Another set of folders (the user's folders as they are now); the settings are read again from a
    // configuration folder that changed.
    void UseFolders(const SUpdaterFolders& folders);
    const std::string& GetProgramFolder() const { return m_folders.program; }

    // Copies the lists (a base URL gets a final "/" unless it is empty or has one) and reads the
    // installed versions.
    void SetModules(CloseCallback close, int count, const int* kinds, const char* const* versions,
                    const char* const* urls);
    // Without the install-automatically setting the downloading modes become announcing ones.
    void SetMode(UpdateMode mode);
    UpdateMode GetMode() const { return m_mode; }
    void SetLanguage(int language) { m_language = language; }
    int GetLanguage() const { return m_language; }

    bool GetCheckAutomatically() const { return m_checkAutomatically; }
    bool GetInstallAutomatically() const { return m_installAutomatically; }
    void SetCheckAutomatically(bool on) { m_checkAutomatically = on; }
    void SetInstallAutomatically(bool on) { m_installAutomatically = on; }

    const std::vector<int>& GetKinds() const { return m_kinds; }
    const std::vector<std::string>& GetBaseUrls() const { return m_baseUrls; }
    const std::vector<std::string>& GetNeededVersions() const { return m_needed; }
    const std::vector<std::string>& GetInstalledVersions() const { return m_installed; }
    const std::vector<std::string>& GetSiteVersions() const { return m_site; }

    void ReadInstalledVersions();
    // The first line of each module's downloaded version list (at most 31 characters of it are read).
    void ReadSiteVersions();
    // The kind of the first module whose installed version is below the needed or published one; 0
    // when none is. Both write their comparison to the log.
    int CompareVersionsWithNeed();
    int CompareVersionsWithSite();

    std::vector<std::string> GetDownloadFolders() const;
    std::vector<std::string> GetArchiveNames() const;
    std::vector<std::string> GetArchiveUrls() const;
    // The module's published version list, and the detached signature beside each archive.
    std::vector<std::string> GetVersionListUrls() const;
    std::vector<std::string> GetSignatureUrls() const;
    // The publisher's key, installed with the program.
    std::string GetPublisherKeyPath() const { return m_folders.program + "QvUpdater.pub"; }

    void SetInstallPending(bool restart);
    bool IsInstallPending() const { return m_installPending; }
    bool GetRestartAfterwards() const { return m_restart; }
    void ClearInstallPending() { m_installPending = m_restart = false; }
    // Calls the terminal's close callback, once per accepted install.
    void CallCloseCallback();

    // The log starts anew at every QvAU_Init; entries that cannot be written are dropped.
    void OpenLog();
    void WriteLog(const std::string& text);

private:
    void ReadSettings();
    int CompareVersions(const std::vector<std::string>& other, const char* title, const char* label);

    SUpdaterFolders m_folders;
    UpdateMode m_mode = Critical;
    std::vector<int> m_kinds;
    std::vector<std::string> m_needed;
    std::vector<std::string> m_installed;
    std::vector<std::string> m_site;
    std::vector<std::string> m_baseUrls;
    CloseCallback m_close = nullptr;
    bool m_installPending = false;
    bool m_restart = false;
    int m_language = 0;
    bool m_checkAutomatically = false;
    bool m_installAutomatically = false;
};

}  // namespace QvUpdater
