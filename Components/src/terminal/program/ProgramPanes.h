#pragma once
// The frame's panes that show the logs in the running program: "Файлы" over the current server's
// file log, "Журнал" over the event log and "Инфо" with the current server's connection. A pane shown again
// catches up with what its log did while it was hidden.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/frame/Frame.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/messaging/ui/EventsPane.h"
#include "terminal/messaging/ui/FilesPane.h"
#include "terminal/messaging/ui/InfoPropsView.h"
#include "terminal/program/Program.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/program/ControllerSlot.h"

namespace program {

class CProgramPanes : public platform::ui::IdleHandler {
public:
    CProgramPanes(CServerControllerParts& parts, const CControllerSlot& controller,
                  mainframe::CMainFrame& frame);
    CProgramPanes(const CProgramPanes&) = delete;
    CProgramPanes& operator=(const CProgramPanes&) = delete;
    ~CProgramPanes() override;

    // Once the frame's window and panes exist.
    void AttachPanes();
    // Before the frame's window goes.
    void DetachPanes();
    CFilesDockingWindow* GetFilesPane() const { return m_files.get(); }
    CEventsDockingWindow* GetEventsPane() const { return m_events.get(); }
    CInfoPropsView* GetInfoPane() const { return m_info.get(); }

    BOOL OnIdle() override;

private:
    CServerController* CurrentServer() const;
    // The info pane follows the current server's connection: its values once loaded, "Off-Line" when
    // it is lost.
    void FollowConnection();
    class CConnectionWatch;

    CServerControllerParts& m_parts;
    const CControllerSlot& m_controller;
    mainframe::CMainFrame& m_frame;
    std::unique_ptr<CFilesDockingWindow> m_files;
    std::unique_ptr<CEventsDockingWindow> m_events;
    bool m_filesShown = false;
    bool m_eventsShown = false;
    std::unique_ptr<CInfoPropsView> m_info;
    CServerController* m_infoServer = nullptr;
    bool m_infoLoggedIn = false;
    std::string m_infoLastEntry;
    std::vector<std::unique_ptr<CConnectionWatch>> m_watches;
};

}  // namespace program
