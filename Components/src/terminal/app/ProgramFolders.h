#pragma once
// Every folder and file the terminal names, each by one function, every folder ending with "/".
//
// The program folder P, where the program is installed, is only read. What the terminal writes lives
// in the user's folders, under "tessamar" in the XDG configuration home (CH below), data home (DH) and
// state home (SH), laid out as the program folder once was:
//   CH + "Config/"                      desktop configuration files
//   CH + "Config/tessamar_config/"      the configuration folder C: settings and the program's own
//                                       configuration files, with "templates/", "points/", "strategies/"
//   SH + "Log/", SH + "Seclog/"         component and security logs
//   SH                                  working copies of forms ("trans_edit.htm.temp")
//   DH + "history/"                     the history cache
//   DH                                  the catalogs and the data files once beside the program
//                                       (lasttime.dat, txmlorders.dat, quikorders.dat), "data/"
//   DH + "downloads/"                   files downloaded from the server
// A name from outside becomes a file name in these folders only through MakeFilePath (FileNames.h).

#include <string>
#include <vector>

// P: the folder of the program file, computed once. QvController::CBaseController::GetProgramFolder
// names the same folder without its trailing separator; the two results differ on purpose and both
// are kept.
std::string GetProgramFolder();

std::string GetDesktopConfigFolder();
std::string GetConfigFolder();
std::string GetTemplatesFolder();
std::string GetPointsFolder();
std::string GetStrategiesFolder();
std::string GetLogFolder();
std::string GetSecLogFolder();
std::string GetHistoryFolder();
std::string GetUserDataFolder();
std::string GetDownloadsFolder();
std::string GetTemporaryFilesFolder();

std::string GetConfigFilePath();
std::string GetTickerTapeFilePath();
std::string GetOrderPacksFilePath();
std::string GetMarketsFilePath();
std::string GetScannersFilePath();
std::string GetHotKeysFilePath();
std::string GetFormulasFilePath();
std::string GetKvpExportsFilePath();
std::string GetTimeIntervalsFilePath();
// "trans_edit_en.htm" / "trans_en.htm" for language 1, else "trans_edit.htm" / "trans.htm".
std::string GetTransEditTemplatePath(int language);
std::string GetTransTemplatePath(int language);
std::string GetTransRurTemplatePath();
std::string GetTransRurEditTemplatePath();
std::string GetAssignmentTemplatePath();
std::string GetDelOrderAssignmentTemplatePath();
std::string GetResourceLibraryPath();
std::string GetMessengerPath();
std::string GetScreenCapturePath();
std::string GetManualChmPath();
std::string GetManualPdfPath();
// The user's guide as HTML pages beside the program: its first page.
std::string GetGuidePath();
std::string GetLastTimeFilePath();
std::string GetVorovaStubPath();
std::string GetTxmlOrdersFilePath();
std::string GetQuikOrdersFilePath();
// DH + "data/" + subFolder + "lastconninfo.xml"; makes the two folders. The sub-folder ("qv/",
// "tm/") carries its own trailing separator.
std::string GetLastConnInfoPath(const std::string& subFolder);

bool IsTransEditTemplatePresent();
bool IsTransRurEditTemplatePresent();
bool IsResourceLibraryPresent();
bool IsGraph3DLibraryPresent();
bool IsMessengerPresent();
bool IsScreenCapturePresent();

// Start-up, in every started process and before the program entry: makes the user's folders (C with
// its three sub-folders, the desktop configuration folder, Log and history; mode 0700 where new, as
// the XDG rules ask) and, once per user, copies an older layout found in the program folder into
// them. Nothing is reported: a folder or file that cannot be made stays missing, and its user meets
// the problem when it opens the file. The overload names the program folder, for tests.
void SetUpProgramFolders();
void SetUpProgramFolders(const std::string& programFolder);
// The program's own folders that let other users in, made the user's alone (0700): the folders so
// changed, for the program to tell. What the folders hold is the trader's: his orders and deals,
// settings, logs and downloaded documents.
// Folders that are links are left as they are and listed for the program to tell.
struct SProgramFolderTightening {
    std::vector<std::string> tightened;
    std::vector<std::string> links;
};
SProgramFolderTightening TightenProgramFolders();

// The names other parts use for the same folders and files.
inline std::string GetUserConfigFolder() { return GetConfigFolder(); }
inline std::string GetSecurityLogFolder() { return GetSecLogFolder(); }
inline std::string GetModelatorPointsFolder() { return GetPointsFolder(); }
inline std::string GetFormulaFilePath() { return GetFormulasFilePath(); }
inline std::string GetQvTickerTapeFilePath() { return GetTickerTapeFilePath(); }
inline std::string GetTxmlOrderHistoryPath() { return GetTxmlOrdersFilePath(); }
inline bool Is3DGraphLibraryPresent() { return IsGraph3DLibraryPresent(); }
