#pragma once
// The local table service and the data requests in the running program: the first server's
// CExtProtoServer and CRequestData come from their factories here; main-window timer 11 has the
// service apply its requests; "Запросить архив цен…" (33159) opens the saved data requests and
// "Просмотреть архив операций…" (33161) the operations archive request, whose rows a table view of
// a fresh copy of the table shows.
#include <functional>

#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/program/ControllerSlot.h"

class CSettings;

namespace program {

void SetExtProtoFactories(CServerServiceFactories& services);

class CProgramExtProto {
public:
    static constexpr UINT kDataRequestsCommand = 33159;
    static constexpr UINT kArchiveCommand = 33161;

    // `saveSettings` writes the settings file as the program does.
    CProgramExtProto(CServerControllerParts& parts, const CControllerSlot& controller,
                     std::function<void(CSettings&)> saveSettings);

    // The timer job and the service's port for the messenger command.
    void AddTo(mainframe::SFrameServices& services);
    void Attach(mainframe::CMainFrame& frame);

    void OpenDataRequests();
    void OpenArchive();

private:
    CServerControllerBinding* First() const { return m_parts.GetBinding(0); }
    HWND Owner() const;

    CServerControllerParts& m_parts;
    const CControllerSlot& m_controller;
    std::function<void(CSettings&)> m_saveSettings;
    mainframe::CMainFrame* m_frame = nullptr;
};

}  // namespace program
