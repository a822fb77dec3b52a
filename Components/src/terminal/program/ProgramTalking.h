#pragma once
// The talking system in the running program: "Отправить сообщение брокеру…" (and the new-message
// notice's "open") opens the talking-system window of the server, one a server at most, the open one
// brought forward; it comes back with the desktop.
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/messaging/ui/TalkingSystemWindow.h"
#include "terminal/server/ServerBinding.h"

namespace program {

class CProgramTalking {
public:
    CProgramTalking(CServerControllerParts& parts, mainframe::CMainFrame& frame);

    // The frame of the server's window; null without the server.
    HWND Open(int serverIndex);
    // The open window of the server, or null.
    CTalkingSystemWindow* FindWindow(int serverIndex) const;

private:
    CServerControllerParts& m_parts;
    mainframe::CMainFrame& m_frame;
};

}  // namespace program
