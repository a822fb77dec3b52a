#pragma once
// The technical-analysis export in the running program: the first server's CExportTechAnalysis comes
// from its factory here, and "Экспорт в программу тех. анализа…" (33109) opens "Экспорт в программу
// ТА" (351) over the first server, or says why the export cannot run. After OK a newly configured
// export starts.
#include <functional>

#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/program/ControllerSlot.h"

class CSettings;

namespace program {

void SetTechAnalysisFactory(CServerServiceFactories& services);

class CProgramTechAnalysis {
public:
    static constexpr UINT kExportCommand = 33109;

    // `saveSettings` writes the settings file as the program does.
    CProgramTechAnalysis(CServerControllerParts& parts, const CControllerSlot& controller,
                         std::function<void(CSettings&)> saveSettings);

    void Attach(mainframe::CMainFrame& frame);
    void OpenExportSettings();

private:
    HWND Owner() const;
    // The message of an export status that keeps the export from running; false for a running one.
    bool TellStatus(int status) const;

    CServerControllerParts& m_parts;
    const CControllerSlot& m_controller;
    std::function<void(CSettings&)> m_saveSettings;
    mainframe::CMainFrame* m_frame = nullptr;
};

}  // namespace program
