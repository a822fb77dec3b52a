#pragma once
// The desktop configuration: a snapshot of what the user arranged in the main window (the frame's
// placement, the bars, clocks and tabs shown, the re-bar's bands, every open window with its record,
// the database exports, the order import, the data-on-demand choice, the chosen market and the two
// administrator flags), kept in an XML file whose root is "config" with "program_name" "qvadmin".
// Which file and when is the main window's business; one record lives for one load or save.
//
// The database exports and the order import belong to the export area: their elements are kept as
// read and written back unchanged. The data-on-demand choice lives in the controller's settings.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "terminal/app/ui/ViewConfig.h"

struct SRebarBandConfig {
    DWORD ID = 0;
    DWORD size = 0;
    bool newline = false;
    bool hidden = false;
    DWORD index = 0;
};

class CDesktopConfig {
public:
    CDesktopConfig() = default;
    CDesktopConfig(const CDesktopConfig& other);
    CDesktopConfig& operator=(const CDesktopConfig& other);

    // False when the file is not a configuration of this program (no root "config", another
    // "program_name", a "mainfrm" without its ten numbers); throws Win32::CException when it cannot be
    // read (missing, unreadable, empty, not XML). A window record that is bad is left out and the
    // entries skipped are reported to the event log. The "DataOnDemand" element (an empty choice when
    // there is none) goes to the controller's settings, applied.
    bool Load(const std::string& path);
    // Writes the file (through "{path}_tmp"); a failure is reported ("Ошибка сохранения
    // конфигурации", shown and logged) and gives false.
    bool Save(const std::string& path) const;

    static bool Read(CDesktopConfig& record, const std::string& path) { return record.Load(path); }
    static bool Write(const CDesktopConfig& record, const std::string& path) { return record.Save(path); }

    // What the last Load left out or skipped.
    const std::vector<std::string>& GetLoadProblems() const { return m_problems; }

    WINDOWPLACEMENT placement{};
    WINDOWPLACEMENT commandBarPlacement{};  // not written to the file
    int toolbar = 1;
    int toolbargraph = 1;
    int newtoolbar = 1;
    int owntabletoolbar = 1;
    int prikaztoolbar = 0;
    int admintoolbar = 0;
    int clienttoolbar = 0;
    int deletetoolbar = 0;
    int statusbar = 1;
    int systime = 1;
    int MBTime = 0;
    int FORTSTime = 0;
    int tabs = 1;
    int toolbarLock = 0;
    int unitables = 1;
    int qvtickertape = 0;
    std::string chosenMarket;
    int adminView = 0;
    int accessAdminView = 0;
    std::vector<CViewConfig> children;
    std::vector<std::unique_ptr<Win32::CConfigNode>> exports;  // "export" elements
    std::map<DWORD, SRebarBandConfig> bands;
    std::unique_ptr<Win32::CConfigNode> importSettings;  // the "import" element

private:
    std::vector<std::string> m_problems;
};

// The names other parts use for the same record and its reading and writing.
using SProgramConfig = CDesktopConfig;
using SDesktopConfig = CDesktopConfig;
inline bool LoadDesktopConfigRecord(CDesktopConfig& record, const std::string& path) {
    return record.Load(path);
}
inline bool SaveDesktopConfigRecord(const CDesktopConfig& record, const std::string& path) {
    return record.Save(path);
}
