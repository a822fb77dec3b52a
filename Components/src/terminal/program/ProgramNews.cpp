/*
 * Ties the first server's news log to the main frame: the headline list, the news windows and the
 * texts that arrive for them. The views post messages to the main window, and the frame passes the
 * news ones to OnOpenMessage and OnText. Those messages carry heap objects in WPARAM, which the
 * handlers take over and free. No list of open windows is kept: each lookup walks the frame's
 * children, so a closed window needs no bookkeeping here.
 */
#include "terminal/program/ProgramNews.h"

#include <string>

#include "terminal/app/AdminController.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/messaging/NewsLog.h"
#include "terminal/messaging/ui/ReportList.h"
#include "terminal/res/messaging/Resource.h"

namespace program {

// The base class is given the first server's controller, or null when there is no server; through
// it OnDataLoadComplete is called.
CProgramNews::CProgramNews(CServerControllerParts& parts, const CControllerSlot& controller,
                           mainframe::CMainFrame& frame)
    : CDataConsumer(parts.GetBinding(0) ? &parts.GetBinding(0)->GetController() : nullptr),
      m_parts(parts),
      m_controller(controller),
      m_frame(frame) {
    m_frame.SetCommandHandler(kNewsCommand, [this] { OpenNewsView(); });
    // The view must exist before its state can be loaded, so it is opened first and then looked
    // up. Without a server both steps yield null and nothing is restored.
    m_frame.SetWindowRestorer(CNewsView::kViewKind, [this](const CViewConfig& record, bool) {
        const HWND window = OpenNewsView();
        if (CNewsView* view = FindNewsView()) view->LoadState(record.privateNode.get());
        return window;
    });
    // The private node holds the item itself; a record without one has nothing to show and opens
    // no window.
    m_frame.SetWindowRestorer(CNewsWindow::kViewKind, [this](const CViewConfig& record, bool visible) {
        return record.privateNode ? OpenNewsWindow(*record.privateNode, visible) : nullptr;
    });
    m_frame.SetNewsHandlers([this](WPARAM wParam, LPARAM) { OnOpenMessage(wParam); },
                            [this](WPARAM wParam, LPARAM lParam) { OnText(wParam, lParam); });
}

CProgramNews::~CProgramNews() { m_frame.SetNewsHandlers(nullptr, nullptr); }

CServerController* CProgramNews::FirstServer() const {
    CServerControllerBinding* first = m_parts.GetBinding(0);
    return first ? &first->GetController() : nullptr;
}

CNewsLogController* CProgramNews::NewsLog() const {
    CServerController* server = FirstServer();
    return server ? &server->GetNewsLog() : nullptr;
}

// The frame's children include windows of other kinds, so both the frame and its view are tested
// by cast. The first match is enough because OpenNewsView keeps a single list.
CNewsView* CProgramNews::FindNewsView() const {
    for (IChildWindowConfiguration* child : m_frame.GetChildWindows())
        if (const auto* frame = dynamic_cast<mainframe::CChildFrame*>(child))
            if (auto* view = dynamic_cast<CNewsView*>(frame->GetView())) return view;
    return nullptr;
}

// The result follows the order of the frame's child list, and OpenNewsWindow reuses the first
// entry.
std::vector<CNewsWindow*> CProgramNews::NewsWindows() const {
    std::vector<CNewsWindow*> windows;
    for (IChildWindowConfiguration* child : m_frame.GetChildWindows())
        if (const auto* frame = dynamic_cast<mainframe::CChildFrame*>(child))
            if (auto* window = dynamic_cast<CNewsWindow*>(frame->GetView())) windows.push_back(window);
    return windows;
}

// One view at most: the open one comes to the front.
HWND CProgramNews::OpenNewsView() {
    CNewsLogController* log = NewsLog();
    if (!log) return nullptr;
    if (CNewsView* open = FindNewsView()) {
        // MDI activation takes the handle of the child frame, which is the parent of the view's
        // own window.
        const HWND frame = GetParent(open->m_hWnd);
        ::SendMessage(m_frame.GetMdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(frame), 0);
        return frame;
    }
    // The handle is copied so that the view's callback does not depend on this object.
    const HWND main = m_frame.m_hWnd;
    auto view = std::make_unique<CNewsView>(
        *log,
        [main](UINT message, WPARAM wParam, LPARAM lParam) { ::PostMessage(main, message, wParam, lParam); },
        &log->GetFonts());
    // The view passes into the frame and the frame into Open, so neither pointer may be used after
    // its move.
    auto frame = std::make_unique<mainframe::CChildFrame>(std::move(view), nullptr, -1, &m_frame);
    const HWND window = mainframe::CChildFrame::Open(std::move(frame), m_frame.GetMdiClient());
    if (window) m_frame.SetNewsViewOpen(true);
    return window;
}

SNewsEditServices CProgramNews::EditServices() {
    SNewsEditServices services;
    const HWND main = m_frame.m_hWnd;
    services.postToMainWindow = [main](UINT message, WPARAM wParam, LPARAM lParam) {
        ::PostMessage(main, message, wParam, lParam);
    };
    // With no controller the map is left as it came and -1 stands for the current workspace.
    services.workspaces = [this](std::map<int, std::string>& workspaces) {
        CQvAdminController* admin = m_controller.Get();
        if (!admin) return -1;
        admin->GetWorkspaceWindows(workspaces);
        return admin->GetCurrentWorkspace();
    };
    // Writes into the log's own fonts, the same object whose address new views receive, so windows
    // opened later start with the chosen font and colour.
    services.keepTextFont = [this](const LOGFONT& font, COLORREF color) {
        if (CNewsLogController* log = NewsLog()) {
            log->GetFonts().textFont = font;
            log->GetFonts().textColor = color;
        }
    };
    return services;
}

HWND CProgramNews::OpenNewsWindow(const Win32::CConfigNode& node, bool visible) {
    CQvAdminController* admin = m_controller.Get();
    const bool single = admin && admin->GetSettings()->m_general.NewsSingleDialog;
    // In single-window mode the open window is given the new node and brought forward, and the
    // visible argument plays no part. With none open yet, the code goes on to create the first
    // one.
    if (const std::vector<CNewsWindow*> open = NewsWindows(); single && !open.empty()) {
        CNewsWindow* window = open.front();
        window->OnFrameMessage(0, reinterpret_cast<WPARAM>(&node), 0);
        const HWND frame = GetParent(window->m_hWnd);
        // The item is read after the window has taken the new node, so the icon belongs to the new
        // headline.
        SetNewsIcon(frame, window->GetItem());
        ::SendMessage(m_frame.GetMdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(frame), 0);
        return frame;
    }
    SNewsWindowServices services;
    CNewsLogController* log = NewsLog();
    services.fonts = log ? &log->GetFonts() : nullptr;
    services.requestText = [this](HWND window, const SLogNews& item) {
        if (CServerController* server = FirstServer()) server->RequestNewsText(window, item);
    };
    services.edit = EditServices();
    auto view = std::make_unique<CNewsWindow>(std::move(services));
    // LoadState has to come first, since it fills the item from the node. The item is then copied
    // because the view is moved away before the icon is set.
    view->LoadState(&node);
    const SLogNews item = view->GetItem();
    auto frame = std::make_unique<mainframe::CChildFrame>(std::move(view), nullptr, -1, &m_frame);
    // A window saved as hidden is created without WS_VISIBLE, so it does not flash up during the
    // restore.
    const HWND opened = mainframe::CChildFrame::Open(
        std::move(frame), m_frame.GetMdiClient(),
        visible ? mainframe::CChildFrame::kFrameStyle : mainframe::CChildFrame::kFrameStyle & ~WS_VISIBLE);
    SetNewsIcon(opened, item);
    return opened;
}

// The frame shows the news list's picture of the item: the marked page for an important one.
void CProgramNews::SetNewsIcon(HWND frame, const SLogNews& item) {
    // Only the value 1 selects the second picture; any other selects the first. A null frame is
    // accepted, so a failed Open needs no check by the caller.
    if (const HICON icon = RowImageIcon(IDB_NEWS_ITEMS, item.msgimportant == 1 ? 1 : 0); icon && frame)
        ::SendMessage(frame, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

void CProgramNews::OnOpenMessage(WPARAM wParam) {
    // Ownership is taken before anything else, so the item is freed on every way out.
    std::unique_ptr<SLogNews> item(reinterpret_cast<SLogNews*>(wParam));
    if (!item) return;
    CNewsLogController* log = NewsLog();
    const SNewsFonts* fonts = log ? &log->GetFonts() : nullptr;
    // The node carries the log's current font and colour along with the item; without a log it
    // gets no font and colour 0.
    const std::unique_ptr<Win32::CConfigNode> node =
        CNewsWindow::NodeOf(*item, fonts ? &fonts->textFont : nullptr, fonts ? fonts->textColor : 0);
    OpenNewsWindow(*node);
}

// Every open window of the item gets a copy; a text nobody waits for is dropped.
void CProgramNews::OnText(WPARAM wParam, LPARAM lParam) {
    // lParam is the item's id. Posting returns before the dialog reads the text, so each matching
    // window is sent its own heap copy while the received string is freed here.
    std::unique_ptr<std::string> text(reinterpret_cast<std::string*>(wParam));
    if (!text) return;
    for (CNewsWindow* window : NewsWindows())
        if (window->GetItem().id == static_cast<LONG>(lParam) && window->GetDialogWindow())
            ::PostMessage(window->GetDialogWindow(), CNewsDialog::kTextMessage,
                          reinterpret_cast<WPARAM>(new std::string(*text)), lParam);
}

void CProgramNews::OnDataLoadComplete() {
    for (CNewsWindow* window : NewsWindows()) window->RequestText();
}

}  // namespace program
