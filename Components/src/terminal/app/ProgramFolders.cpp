#include "terminal/app/ProgramFolders.h"

#include "platform/kernel/File.h"
#include "platform/kernel/UserFolders.h"
#include "terminal/foundation/System.h"

namespace {

constexpr char kProductFolder[] = "tessamar/";
// Written into CH once an older layout has been copied, with the program folder it came from.
constexpr char kMigratedMarker[] = "layout-migrated";

// The five files that once lay in P + "Config/" and belong in C.
constexpr const char* kOldConfigFiles[] = {"orderpacks.xml", "markets.xml", "scanners.xml", "hotkeys.xml",
                                           "QvFormulas.formulas"};
// The files that once lay beside the program and that the program writes.
constexpr const char* kOldDataFiles[] = {"catalog.xml", "tm_catalog.xml", "lasttime.dat", "txmlorders.dat",
                                         "quikorders.dat"};

std::string ConfigHome() {
    return platform::GetUserFolder(platform::UserFolderKind::Config) + kProductFolder;
}
std::string DataHome() { return platform::GetUserFolder(platform::UserFolderKind::Data) + kProductFolder; }
std::string StateHome() { return platform::GetUserFolder(platform::UserFolderKind::State) + kProductFolder; }

bool Exists(const std::string& path) { return ::GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Copies `from` to `to` when it is there; false when it is there and something failed.
bool CopyIfThere(const std::string& from, const std::string& to, const std::vector<std::string>& skip = {}) {
    return !Exists(from) || platform::CopyMissing(from, to, skip);
}

// The program folder's older layouts, into the user's folders; everything already there stays. The
// configuration folder comes first, so that the files of the oldest layout fill only its gaps, as
// the program once moved them.
bool CopyOldLayout(const std::string& p) {
    const std::string c = GetConfigFolder();
    bool ok = CopyIfThere(p + "Config/tessamar_config", c);
    for (const char* name : {"config.xml", "qvtickertape.xml"}) ok = CopyIfThere(p + name, c + name) && ok;
    for (const char* name : kOldConfigFiles) ok = CopyIfThere(p + "Config/" + name, c + name) && ok;
    ok = CopyIfThere(p + "kvp_exports.xml", c + "kvp_exports.xml") && ok;
    for (const char* name : {"templates", "points", "strategies"}) ok = CopyIfThere(p + name, c + name) && ok;

    std::vector<std::string> desktopSkip = {"tessamar_config"};
    desktopSkip.insert(desktopSkip.end(), std::begin(kOldConfigFiles), std::end(kOldConfigFiles));
    ok = CopyIfThere(p + "Config", GetDesktopConfigFolder(), desktopSkip) && ok;
    ok = CopyIfThere(p + "Log", GetLogFolder()) && ok;
    ok = CopyIfThere(p + "Seclog", GetSecLogFolder()) && ok;
    ok = CopyIfThere(p + "history", GetHistoryFolder()) && ok;
    ok = CopyIfThere(p + "data", GetUserDataFolder() + "data") && ok;
    for (const char* name : kOldDataFiles) ok = CopyIfThere(p + name, GetUserDataFolder() + name) && ok;
    return ok;
}

void WriteMarker(const std::string& path, const std::string& programFolder) {
    HANDLE file = ::CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    const std::string content = programFolder + "\n";
    const BOOL ok = ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    ::CloseHandle(file);
    if (!ok || written != content.size()) ::DeleteFile(path.c_str());
}

}  // namespace

std::string GetProgramFolder() {
    static const std::string folder = Win32::GetModuleDirectory(nullptr);
    return folder;
}

std::string GetDesktopConfigFolder() { return ConfigHome() + "Config/"; }
std::string GetConfigFolder() { return GetDesktopConfigFolder() + "tessamar_config/"; }
std::string GetTemplatesFolder() { return GetConfigFolder() + "templates/"; }
std::string GetPointsFolder() { return GetConfigFolder() + "points/"; }
std::string GetStrategiesFolder() { return GetConfigFolder() + "strategies/"; }
std::string GetLogFolder() { return StateHome() + "Log/"; }
std::string GetSecLogFolder() { return StateHome() + "Seclog/"; }
std::string GetHistoryFolder() { return DataHome() + "history/"; }
std::string GetUserDataFolder() { return DataHome(); }
std::string GetDownloadsFolder() { return DataHome() + "downloads/"; }
std::string GetTemporaryFilesFolder() { return StateHome(); }

std::string GetConfigFilePath() { return GetConfigFolder() + "config.xml"; }
std::string GetTickerTapeFilePath() { return GetConfigFolder() + "qvtickertape.xml"; }
std::string GetOrderPacksFilePath() { return GetConfigFolder() + "orderpacks.xml"; }
std::string GetMarketsFilePath() { return GetConfigFolder() + "markets.xml"; }
std::string GetScannersFilePath() { return GetConfigFolder() + "scanners.xml"; }
std::string GetHotKeysFilePath() { return GetConfigFolder() + "hotkeys.xml"; }
std::string GetFormulasFilePath() { return GetConfigFolder() + "QvFormulas.formulas"; }
std::string GetKvpExportsFilePath() { return GetConfigFolder() + "kvp_exports.xml"; }
std::string GetTimeIntervalsFilePath() { return GetConfigFolder() + "timeintervals.xml"; }

std::string GetTransEditTemplatePath(int language) {
    return GetProgramFolder() + (language == 1 ? "trans_edit_en.htm" : "trans_edit.htm");
}
std::string GetTransTemplatePath(int language) {
    return GetProgramFolder() + (language == 1 ? "trans_en.htm" : "trans.htm");
}
std::string GetTransRurTemplatePath() { return GetProgramFolder() + "trans_rur.htm"; }
std::string GetTransRurEditTemplatePath() { return GetProgramFolder() + "trans_rur_edit.htm"; }
std::string GetAssignmentTemplatePath() { return GetProgramFolder() + "assignment.txt"; }
std::string GetDelOrderAssignmentTemplatePath() { return GetProgramFolder() + "assignment_delorder.txt"; }
// Libraries are looked for under the name the loader gives "X.dll" here.
std::string GetResourceLibraryPath() { return GetProgramFolder() + "QvAdminResourceDll.so"; }
std::string GetMessengerPath() { return GetProgramFolder() + "Plugins/QvMessenger.exe"; }
std::string GetScreenCapturePath() { return GetProgramFolder() + "Addons/Qv.ScreenCapture.exe"; }
std::string GetManualChmPath() { return GetProgramFolder() + "Manual.chm"; }
std::string GetManualPdfPath() { return GetProgramFolder() + "TMManual.pdf"; }
std::string GetGuidePath() { return GetProgramFolder() + "guide/index.html"; }
std::string GetLastTimeFilePath() { return GetUserDataFolder() + "lasttime.dat"; }
std::string GetVorovaStubPath() { return GetProgramFolder() + "vorova.exe"; }
std::string GetTxmlOrdersFilePath() { return GetUserDataFolder() + "txmlorders.dat"; }
std::string GetQuikOrdersFilePath() { return GetUserDataFolder() + "quikorders.dat"; }

std::string GetLastConnInfoPath(const std::string& subFolder) {
    const std::string data = GetUserDataFolder() + "data/";
    platform::CreateDirectories(data + subFolder, 0700);
    return data + subFolder + "lastconninfo.xml";
}

bool IsTransEditTemplatePresent() { return Exists(GetTransEditTemplatePath(0)); }
bool IsTransRurEditTemplatePresent() { return Exists(GetTransRurEditTemplatePath()); }
bool IsResourceLibraryPresent() { return Exists(GetResourceLibraryPath()); }
bool IsGraph3DLibraryPresent() { return Exists(GetProgramFolder() + "Qv3DGraph.so"); }
bool IsMessengerPresent() { return Exists(GetMessengerPath()); }
bool IsScreenCapturePresent() { return Exists(GetScreenCapturePath()); }

SProgramFolderTightening TightenProgramFolders() {
    SProgramFolderTightening result;
    for (const std::string& folder :
         {ConfigHome(), GetDesktopConfigFolder(), GetConfigFolder(), GetTemplatesFolder(), GetPointsFolder(),
          GetStrategiesFolder(), DataHome(), GetUserDataFolder() + "data/", GetHistoryFolder(),
          GetDownloadsFolder(), StateHome(), GetLogFolder(), GetSecLogFolder()})
        switch (platform::TightenOwnFolder(folder)) {
            case platform::EOwnFolder::Tightened: result.tightened.push_back(folder); break;
            case platform::EOwnFolder::Link: result.links.push_back(folder); break;
            case platform::EOwnFolder::Left: break;
        }
    return result;
}

void SetUpProgramFolders() { SetUpProgramFolders(GetProgramFolder()); }

void SetUpProgramFolders(const std::string& programFolder) {
    for (const std::string& folder :
         {GetDesktopConfigFolder(), GetConfigFolder(), GetTemplatesFolder(), GetPointsFolder(),
          GetStrategiesFolder(), GetLogFolder(), GetHistoryFolder()})
        platform::CreateDirectories(folder, 0700);
    // Until every copy has succeeded the marker is not written, and the next start tries again for what
    // is still missing.
    const std::string marker = ConfigHome() + kMigratedMarker;
    if (!Exists(marker) && CopyOldLayout(programFolder)) WriteMarker(marker, programFolder);
}
