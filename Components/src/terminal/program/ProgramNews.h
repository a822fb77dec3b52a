#pragma once
// The news in the running program: "Новости" (33111) opens the headline list of the first server,
// one at most; a headline opened there gets its news window (one for all with "NewsSingleDialog"),
// which the first server's answer fills with the full text, asked again after every load. Both come
// back with the desktop.
#include <memory>
#include <vector>

#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/messaging/ui/NewsView.h"
#include "terminal/messaging/ui/NewsWindow.h"
#include "terminal/program/Program.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/program/ControllerSlot.h"

namespace program {

class CProgramNews : public QvController::CDataConsumer {
public:
    static constexpr UINT kNewsCommand = 33111;

    CProgramNews(CServerControllerParts& parts, const CControllerSlot& controller,
                 mainframe::CMainFrame& frame);
    ~CProgramNews() override;

    HWND OpenNewsView();
    // Opens the item of a "news" node in a news window: a new one, or the open one re-targeted when
    // the settings keep a single news window.
    HWND OpenNewsWindow(const Win32::CConfigNode& node, bool visible = true);
    CNewsView* FindNewsView() const;
    std::vector<CNewsWindow*> NewsWindows() const;

    // A reconnection's load: the open windows ask for their texts again.
    void OnDataLoadComplete() override;

private:
    CServerController* FirstServer() const;
    CNewsLogController* NewsLog() const;
    SNewsEditServices EditServices();
    void OnOpenMessage(WPARAM wParam);
    void OnText(WPARAM wParam, LPARAM lParam);
    static void SetNewsIcon(HWND frame, const SLogNews& item);

    CServerControllerParts& m_parts;
    const CControllerSlot& m_controller;
    mainframe::CMainFrame& m_frame;
};

}  // namespace program
