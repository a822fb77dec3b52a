#pragma once
// The frame's panes that show the logs in the running program: "Файлы" over the current server's
// file log. A pane shown again catches up with what its log did while it was hidden.
#include <memory>

#include "platform/ui/frame/Frame.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/messaging/ui/FilesPane.h"
#include "terminal/program/Program.h"
#include "terminal/server/ServerBinding.h"

namespace program {

class CProgramPanes : public platform::ui::IdleHandler {
public:
    CProgramPanes(CServerControllerParts& parts, mainframe::CMainFrame& frame);
    ~CProgramPanes() override;

    // Once the frame's window and panes exist.
    void AttachPanes();
    // Before the frame's window goes.
    void DetachPanes();
    CFilesDockingWindow* GetFilesPane() const { return m_files.get(); }

    BOOL OnIdle() override;

private:
    CServerController* CurrentServer() const;

    CServerControllerParts& m_parts;
    mainframe::CMainFrame& m_frame;
    std::unique_ptr<CFilesDockingWindow> m_files;
    bool m_filesShown = false;
};

}  // namespace program
