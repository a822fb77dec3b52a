/*
 * Hosts one view in an MDI child window and passes window messages, activation, drags and link
 * selections between the view, the main frame and the linked-windows manager. Control starts in
 * Open, whose window creation runs OnCreate: the view's window comes first, then FinishCreation
 * registers the frame and hands its ownership to the window. From then on ProcessWindowMessage
 * offers each message to the caption's link button before the frame handles it. The last message
 * undoes this in a fixed order: linking, host, view, then the frame itself. The link manager and
 * the timer object are reached through file-level pointers that own nothing.
 */
#include "terminal/mainframe/ui/ChildFrame.h"

#include "platform/ui/DragDrop.h"
#include "platform/ui/controls/ToolTip.h"
#include "platform/ui/frame/Frame.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/controls/GDIManager.h"
#include "terminal/mainframe/ui/MainFrameServices.h"
#include "terminal/res/mainframe/Resource.h"
#include "terminal/tableview/TableViewMessages.h"

namespace mainframe {
namespace {

constexpr char kLinkTipText[] = "Связать это окно с другим того же цвета";
// The icon of a table window of no particular kind.
constexpr int kDefaultChildIcon = 129;

// The main window's services are looked up on each call and not kept. Without them registration
// does nothing and a post reports FALSE.
class CApplicationChildFrameHost : public IChildFrameHost {
public:
    void RegisterChildWindow(IChildWindowConfiguration* window) override {
        if (app::IMainWindowServices* services = MainFrameServices().window)
            services->RegisterChildWindow(window);
    }
    void UnregisterChildWindow(IChildWindowConfiguration* window) override {
        if (app::IMainWindowServices* services = MainFrameServices().window)
            services->UnregisterChildWindow(window);
    }
    BOOL PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) override {
        app::IMainWindowServices* services = MainFrameServices().window;
        return services ? services->PostToMainWindow(message, wParam, lParam) : FALSE;
    }
    // A frame's last message is its own last code: with nobody to post to it can go at once.
    void PostForDeletion(CPostedObject* object) override {
        // The address posted is that of the CPostedObject base, which need not equal the frame's
        // own address because the frame has several bases. The receiver has to cast it back to
        // CPostedObject.
        if (!PostToMainWindow(kDeletePostedMessage, reinterpret_cast<WPARAM>(object), 0)) delete object;
    }
};

}  // namespace

UINT TabTextChangeMessage() {
    // Windows gives the same number for the same string to every caller in the session, so the
    // tabbed client can register the text itself and compare.
    static const UINT message = RegisterWindowMessage("MdiChildTabTextChange");
    return message;
}

IChildFrameHost& ApplicationChildFrameHost() {
    static CApplicationChildFrameHost host;
    return host;
}

// ---- what every child frame shares ----

class CMdiChildFrame::CDropTarget : public platform::ui::IDropTarget {
public:
    explicit CDropTarget(CMdiChildFrame& frame) : m_frame(frame) {}

    // The record is handed over only on entering and on dropping. SetDragData therefore keeps a
    // copy in the frame, and DragOver, which gets no record, judges that copy.
    DWORD DragEnter(const void* record, DWORD keyState, POINT point) override {
        DWORD effect = DROPEFFECT_NONE;
        if (!record) return effect;
        const SDragDropData data = *static_cast<const SDragDropData*>(record);
        if (m_frame.SetDragData(data)) m_frame.OnDragOver(keyState, point, effect);
        return effect;
    }
    DWORD DragOver(DWORD keyState, POINT point) override {
        DWORD effect = DROPEFFECT_NONE;
        m_frame.OnDragOver(keyState, point, effect);
        return effect;
    }
    void DragLeave() override { m_frame.OnDragLeave(); }
    bool Drop(const void* record, DWORD keyState, POINT point, DWORD& effect) override {
        effect = DROPEFFECT_NONE;
        if (!record) return false;
        // A local copy, because the frame discards its own pending record at the start of Drop.
        const SDragDropData data = *static_cast<const SDragDropData*>(record);
        return m_frame.Drop(keyState, data, point, effect);
    }

private:
    CMdiChildFrame& m_frame;
};

// The host is kept as a reference, so one that is passed in has to outlive the frame.
CMdiChildFrame::CMdiChildFrame(const WINDOWPLACEMENT* initialPlacement, int workspaceId,
                               IChildFrameHost* host)
    : m_host(host ? *host : ApplicationChildFrameHost()), m_workspaceId(workspaceId) {
    if (initialPlacement) m_initialPlacement = *initialPlacement;
}

// Deleted while its window is there (its creator's mistake), the frame at least leaves no dangling
// entry in the main frame's list.
CMdiChildFrame::~CMdiChildFrame() {
    if (m_hWnd) m_host.UnregisterChildWindow(this);
}

WINDOWPLACEMENT CMdiChildFrame::PlacementForCreation(const WINDOWPLACEMENT& placement, bool visible) {
    WINDOWPLACEMENT copy = placement;
    // The mask clears the bits 1 and 4: for a hidden frame SW_SHOWNORMAL (1) and SW_SHOW (5) both
    // become 0, which is SW_HIDE.
    if (!visible) copy.showCmd &= ~UINT{SW_SHOWNORMAL | SW_SHOWNOACTIVATE};
    return copy;
}

// Ownership changes hands on the last line only. If creation fails earlier, m_ownedByWindow is
// still false and the frame stays with the caller of Open.
void CMdiChildFrame::FinishCreation(HWND client, const std::function<void()>& registered) {
    if (m_initialPlacement) {
        const bool visible = (GetWindowLong(m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
        const WINDOWPLACEMENT placement = PlacementForCreation(*m_initialPlacement, visible);
        // SetWindowPlacement needs the length field of the structure, so the saved placement must
        // arrive with it filled in, as GetConfiguration does when saving.
        SetWindowPlacement(m_hWnd, &placement);
    }
    if (client) ShowWindow(client, SW_SHOW);
    m_host.RegisterChildWindow(this);
    if (registered) registered();
    m_dropTarget = std::make_unique<CDropTarget>(*this);
    platform::ui::RegisterDragDrop(m_hWnd, kDragDropDataFormat, m_dropTarget.get());
    m_ownedByWindow = true;
}

// Both texts are set by synchronous calls, so the pointer only has to stay valid until this
// returns. Null leaves the caption and the tab as they are.
void CMdiChildFrame::SetCaption(const char* text) {
    if (!text) return;
    SetWindowText(m_hWnd, text);
    // Sent even when the text did not change: the tab may show another one.
    if (m_mdiClient)
        ::SendMessage(m_mdiClient, TabTextChangeMessage(), reinterpret_cast<WPARAM>(m_hWnd),
                      reinterpret_cast<LPARAM>(text));
}

void CMdiChildFrame::LeaveHost(HWND window) {
    // Stored before the host is told, because GetWindowHandle falls back to it once m_hWnd is null
    // and the host can still ask which window is leaving.
    m_lastWindow = window;
    m_host.UnregisterChildWindow(this);
}

void CMdiChildFrame::PostForDeletion() {
    // A frame whose WM_CREATE failed still belongs to the unique_ptr in Open; posting it as well
    // would delete it twice.
    if (m_ownedByWindow) m_host.PostForDeletion(this);
}

int CMdiChildFrame::Close() {
    if (!m_hWnd || !m_mdiClient) return 0;
    // The window may be destroyed inside this call, and without a main window to post to the frame
    // is then deleted at once. Nothing of the frame may be touched after it.
    return static_cast<int>(::SendMessage(m_mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0));
}

// As with ShowWindow, nonzero means the window was visible before the call; 0 is also the answer
// when there is no window.
int CMdiChildFrame::Hide() { return m_hWnd ? ShowWindow(m_hWnd, SW_HIDE) : 0; }

int CMdiChildFrame::Show() { return m_hWnd ? ShowWindow(m_hWnd, SW_SHOW) : 0; }

void CMdiChildFrame::PostActivation() {
    if (m_hWnd && m_mdiClient) PostMessage(m_mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

// Keeping the record is no acceptance: the view is asked in OnDragOver. A record left from an
// earlier drag is overwritten in place.
bool CMdiChildFrame::SetDragData(const SDragDropData& data) {
    if (m_pendingDrag)
        *m_pendingDrag = data;
    else
        m_pendingDrag = std::make_unique<SDragDropData>(data);
    return true;
}

// ---- the frame of one view ----

CChildFrame::CChildFrame(std::unique_ptr<IChildFrameView> view, const WINDOWPLACEMENT* initialPlacement,
                         int workspaceId, IChildFrameHost* host)
    : CMdiChildFrame(initialPlacement, workspaceId, host), m_view(std::move(view)) {}

CChildFrame::~CChildFrame() = default;

HWND CChildFrame::Open(std::unique_ptr<CChildFrame> frame, HWND mdiClient, DWORD style) {
    if (!frame) return nullptr;
    // The right edge is CW_USEDEFAULT + 400 so that right minus left is still 400 beside a default
    // left edge; the height is 300.
    const HWND window =
        frame->Create(mdiClient, RECT{CW_USEDEFAULT, 0, CW_USEDEFAULT + 400, 300}, "", style, WS_EX_MDICHILD);
    if (window) {
        // A window that exists has passed FinishCreation and owns the frame by now, so the pointer
        // lets go without deleting.
        frame.release();
        // The table sheet until its opener gives the window the icon of its kind: never the toolkit's.
        if (const HICON icon = GetGDIManager().GetIcon(kDefaultChildIcon, 16, 16))
            SendMessage(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        return window;
    }
    // Taken out before the frame is deleted, since the member goes with it. The rethrow happens
    // here, outside the window procedure that caught the exception.
    const std::exception_ptr failure = std::move(frame->m_createFailure);
    frame.reset();
    if (failure) std::rethrow_exception(failure);
    return nullptr;
}

// TRUE means that result is the answer; FALSE leaves the message to further processing, even where
// the frame has already acted on it.
BOOL CChildFrame::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (ProcessLinkButtonMessage(message, wParam, lParam, result)) return TRUE;
    switch (message) {
        case WM_CREATE:
            if (OnCreate() == 0) return FALSE;
            // An answer of -1 to WM_CREATE makes Windows destroy the window and the creation call
            // return null, which leads Open into its failure branch.
            result = -1;
            return TRUE;
        case WM_DESTROY:
            // Done while the window handle is still valid. The drop target itself lives on until
            // the frame is deleted.
            platform::ui::RevokeDragDrop(m_hWnd);
            return FALSE;
        case kSetFrameHelpIdMessage:
            SetHelpId(static_cast<int>(wParam));
            return TRUE;
        case WM_MDIACTIVATE:
        case kActivateFrameMessage:
            OnActivate(message, wParam, lParam);
            return FALSE;
        case WM_FORWARDMSG:
            result = OnForwardMessage(reinterpret_cast<MSG*>(lParam));
            return TRUE;
        case WM_SIZE:
            if (!OnSize(wParam, lParam)) return FALSE;
            result = 0;
            return TRUE;
        case WM_CLOSE:
            // The view hears of it first; the frame closes whatever the view did.
            if (m_clientWindow) ::SendMessage(m_clientWindow, WM_CLOSE, 0, 0);
            return FALSE;
        case WM_ERASEBKGND:
            // The view covers the whole client area.
            result = m_view ? 1 : 0;
            return TRUE;
        case kPrintRequestMessage:
            // The view's answer tells the frame whether a request is on its way.
            result = m_clientWindow ? ::SendMessage(m_clientWindow, message, wParam, lParam) : 0;
            return TRUE;
        case kAddChartZoneMessage:
            if (m_clientWindow) ::SendMessage(m_clientWindow, message, wParam, lParam);
            result = 0;
            return TRUE;
        case kSetFrameCaptionMessage:
            // The text travels as a bare pointer, so the message has to be sent, not posted,
            // unless the text outlives its handling.
            SetCaption(reinterpret_cast<const char*>(wParam));
            result = 0;
            return TRUE;
        case kLinkSelectionChangedMessage:
        case kLinkGetColorGroupMessage:
        case kLinkSetColorGroupMessage:
            result = OnLinkMessage(message, wParam, lParam);
            return TRUE;
        // Commands from menus and accelerators carry a null lParam, so they pass the test below
        // and reach the view.
        case WM_COMMAND:
            // A command the view itself sends up is not sent back down to it.
            if (m_clientWindow && reinterpret_cast<HWND>(lParam) != m_clientWindow)
                ::SendMessage(m_clientWindow, WM_COMMAND, wParam, lParam);
            return FALSE;
        default:
            return FALSE;
    }
}

LRESULT CChildFrame::OnCreate() {
    // Needed before anything else: SetCaption, called further down, uses the client to update the
    // tab.
    m_mdiClient = GetParent(m_hWnd);
    if (m_view) {
        RECT client{};
        GetClientRect(m_hWnd, &client);
        try {
            m_clientWindow = m_view->CreateViewWindow(m_hWnd, client, kViewStyle);
            if (!m_clientWindow) return -1;
            // The frame may have been sized, maximised even, while its view was being made.
            FitView();
            SetCaption(m_view->GetTitle().c_str());
        } catch (...) {
            // The exception must not travel through the window procedure into Windows, so it is
            // parked here for Open.
            m_createFailure = std::current_exception();
            return -1;
        }
    }
    // The link registration runs inside FinishCreation, once the host knows the frame and before
    // the drop target is made.
    FinishCreation(m_clientWindow, [this] {
        if (GetLinkKind() != kLinkNone) RegisterLinkedWindow();
    });
    return 0;
}

void CChildFrame::OnActivate(UINT message, WPARAM wParam, LPARAM lParam) {
    // lParam names the child being activated and wParam the one losing activation. When the user
    // goes from frame A to frame B, A finds B in lParam and tells its view false, while B finds
    // itself and tells its view true.
    const bool active = reinterpret_cast<HWND>(lParam) == m_hWnd;
    if (m_view) m_view->Activate(active);
    if (m_clientWindow) ::SendMessage(m_clientWindow, message, wParam, lParam);
    // The export command applies to table views and order books only.
    const int type = GetViewType();
    // An empty frame reports kViewPicture and so posts the state too. A frame that loses
    // activation posts nothing.
    if (active && type != kViewTable && type != kViewOrderBook)
        m_host.PostToMainWindow(WM_TABLEVIEW_EXPORT_STATE, kExportStateOtherView,
                                reinterpret_cast<LPARAM>(m_hWnd));
}

// The frame has no accelerators of its own: the view's hot keys are the frame's.
BOOL CChildFrame::OnForwardMessage(MSG* message) {
    return message && m_view && m_view->PreTranslateMessage(message) ? TRUE : FALSE;
}

// True when the message is done with.
bool CChildFrame::OnSize(WPARAM type, LPARAM size) {
    if (type == SIZE_MAXIMIZED) {
        // The maximised frame fills the MDI client; its view then takes the client area the frame
        // really has, which the size in the message need not be.
        RECT area{};
        if (m_mdiClient && GetClientRect(m_mdiClient, &area))
            SetWindowPos(m_hWnd, nullptr, 0, 0, area.right, area.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
        FitView();
        return true;
    }
    // The low word is the width and the high word the height: 0x012C0190 gives a view 400 wide and
    // 300 high. A minimised frame leaves its view's size alone.
    if (type != SIZE_MINIMIZED && m_clientWindow)
        SetWindowPos(m_clientWindow, nullptr, 0, 0, LOWORD(size), HIWORD(size),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    // A frame restored from a configuration goes back to its saved placement instead of staying
    // minimised.
    if (type == SIZE_MINIMIZED && m_initialPlacement) SetWindowPlacement(m_hWnd, &*m_initialPlacement);
    // False lets the MDI default handling see the message as well, unlike the maximised case,
    // which ends above.
    return false;
}

void CChildFrame::FitView() {
    RECT client{};
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    if (m_clientWindow && GetClientRect(m_hWnd, &client))
        SetWindowPos(m_clientWindow, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The order matters. GetLinkKind asks the view, so unlinking has to come before the view is
// deleted, or the manager would keep a pointer to this frame. The host is left while the view can
// still answer its questions. PostForDeletion comes last because it may delete the frame on the
// spot.
void CChildFrame::OnFinalMessage(HWND window) {
    m_clientWindow = nullptr;
    if (GetLinkKind() != kLinkNone) UnregisterLinkedWindow();
    LeaveHost(window);
    m_view.reset();
    PostForDeletion();
}

// ---- the main frame's calls ----

bool CChildFrame::GetConfiguration(CViewConfig& config, DWORD flags) {
    // The type and placement are filled in even for an empty frame, which then returns false. With
    // a view, its description is written after them and can replace these values.
    config.atype = 0;
    WINDOWPLACEMENT placement{};
    // GetWindowPlacement fails unless the length is set beforehand.
    placement.length = sizeof(placement);
    if (m_hWnd) GetWindowPlacement(m_hWnd, &placement);
    config.placement = placement;
    if (!m_view) return false;
    m_view->GetWindowDescription(config, flags);
    return true;
}

LRESULT CChildFrame::SendFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MDIACTIVATE) {
        PostActivation();
        return 0;
    }
    return m_view ? m_view->OnFrameMessage(message, wParam, lParam) : 0;
}

// ---- drag and drop ----

void CChildFrame::OnDragOver(DWORD, POINT point, DWORD& effect) {
    effect = m_view && m_pendingDrag && m_view->CanDrop(*m_pendingDrag, point) ? 1 : 0;
}

void CChildFrame::OnDragLeave() {
    if (m_view) m_view->DragLeave();
    m_pendingDrag.reset();
}

bool CChildFrame::Drop(DWORD keyState, const SDragDropData& data, POINT point, DWORD& effect) {
    // The pending record goes first, so data must not refer to it; the drop target passes a copy
    // of its own.
    m_pendingDrag.reset();
    if (!m_view) {
        effect = 0;
        return false;
    }
    return m_view->Drop(keyState, data, point, effect);
}

// ---- window linking ----

namespace {

// Not owned here. Frames read it when they register and again when they unregister, so it has to
// be valid or null at both times.
CLinkedWindowsManager* g_linkedWindowsManager = nullptr;

}  // namespace

void SetLinkedWindowsManager(CLinkedWindowsManager* manager) { g_linkedWindowsManager = manager; }

CLinkedWindowsManager* GetLinkedWindowsManager() { return g_linkedWindowsManager; }

namespace {

// A thread timer's callback gets no user data, so OnTick finds its object here. The object that
// last called Start is the one served.
CThreadLinkTimers* g_tickingTimers = nullptr;

}  // namespace

CThreadLinkTimers::~CThreadLinkTimers() {
    for (int colour = 0; colour < kLinkColourNone; ++colour) Kill(colour);
}

void CThreadLinkTimers::Start(int colour, unsigned milliseconds, std::function<void()> fire) {
    // kLinkColourNone doubles as the number of real colours, so valid slots run from 0 to
    // kLinkColourNone - 1 and other values are ignored.
    if (colour < 0 || colour >= kLinkColourNone) return;
    // At most one timer runs for a colour: starting again ends the old one and begins the full
    // wait anew.
    Kill(colour);
    g_tickingTimers = this;
    m_timers[colour].fire = std::move(fire);
    // With a null window SetTimer ignores the id passed in and returns a new one, which is how
    // OnTick recognises the slot. The timer repeats until Kill; if it could not be made, the id is
    // 0 and the slot counts as idle.
    m_timers[colour].id = ::SetTimer(nullptr, 0, milliseconds, &CThreadLinkTimers::OnTick);
}

void CThreadLinkTimers::Kill(int colour) {
    if (colour < 0 || colour >= kLinkColourNone || !m_timers[colour].id) return;
    ::KillTimer(nullptr, m_timers[colour].id);
    // Zero marks the slot idle. The function stays in place until the next Start replaces it.
    m_timers[colour].id = 0;
}

void CThreadLinkTimers::OnTick(HWND, UINT, UINT_PTR id, DWORD) {
    if (!g_tickingTimers) return;
    // A tick that matches no slot, for instance one already queued when its timer was killed, is
    // dropped.
    for (STimer& timer : g_tickingTimers->m_timers)
        if (timer.id == id) {
            // The delivery kills its own timer first; its function is kept until it returns.
            const std::function<void()> fire = timer.fire;
            fire();
            return;
        }
}

// Worked out from the view on each call, so it turns to kLinkNone as soon as the view is gone. A
// table view with an unknown mode counts as not linked.
int CChildFrame::GetLinkKind() const {
    if (!m_view) return kLinkNone;
    switch (m_view->GetViewType()) {
        case kViewOrderBook:
        case kViewChart:
            return kLinkReceiver;
        case kViewTable: {
            const int mode = m_view->GetLinkMode();
            return mode == kLinkSource || mode == kLinkReceiver ? mode : kLinkNone;
        }
        default:
            return kLinkNone;
    }
}

void CChildFrame::ApplySelection(const SLinkedSelection& selection) {
    if (!m_view) return;
    // The message carries a pointer the view may write through, so it gets a copy and the caller's
    // selection stays unchanged. The pointer is good only during the call.
    SLinkedSelection copy = selection;
    m_view->OnFrameMessage(kLinkApplySelectionMessage, reinterpret_cast<WPARAM>(&copy), 0);
}

void CChildFrame::GetSelection(SLinkedSelection& selection) {
    // The view fills the caller's structure in place; without a view it is left untouched.
    if (m_view) m_view->OnFrameMessage(kLinkGetSelectionMessage, reinterpret_cast<WPARAM>(&selection), 0);
}

void CChildFrame::ShowLinkButton() {
    // Set before the redraw, which does nothing while the button counts as hidden.
    m_linkButtonShown = true;
    if (m_hWnd) SetMdiChildCaptionButton(m_hWnd, kLinkButtonWidth, TRUE);
    RedrawLinkButton();
}

void CChildFrame::HideLinkButton() {
    m_linkButtonShown = false;
    // Hiding also drops the colour, so a button shown again later starts with none.
    m_linkButton.SetLinkIndex(kLinkColourNone);
    if (m_hWnd) SetMdiChildCaptionButton(m_hWnd, kLinkButtonWidth, FALSE);
}

void CChildFrame::RedrawLinkButton() {
    if (m_hWnd && m_linkButtonShown) RedrawMdiChildCaptionButton(m_hWnd);
}

// A source shows its button at once, a receiver only once linking is in use.
void CChildFrame::RegisterLinkedWindow() {
    // The button comes first because its window handle identifies the tool added to the tip below.
    m_linkButton.Create(m_hWnd);
    m_linkButton.SetButtonRect(RECT{0, 0, kLinkButtonWidth, kMdiCaptionButtonHeight});
    m_linkTip = CreateWindowEx(0, TOOLTIPS_CLASS, "", TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON, 0, 0, 0, 0,
                               m_hWnd, nullptr, nullptr, nullptr);
    if (m_linkTip && m_linkButton.m_hWnd) {
        TOOLINFO tool{};
        tool.cbSize = sizeof(tool);
        // TTF_IDISHWND says that uId is a window handle. TTF_TRACK keeps the tip from appearing by
        // itself: ShowLinkTip switches it on and off.
        tool.uFlags = TTF_IDISHWND | TTF_CENTERTIP | TTF_SUBCLASS | TTF_TRACK | TTF_TRANSPARENT;
        tool.hwnd = m_hWnd;
        tool.uId = reinterpret_cast<UINT_PTR>(m_linkButton.m_hWnd);
        tool.lpszText = const_cast<char*>(kLinkTipText);
        SendMessage(m_linkTip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    }
    CLinkedWindowsManager* manager = GetLinkedWindowsManager();
    m_linkButtonShown = GetLinkKind() == kLinkSource || (manager && manager->IsLinkingActive());
    SetMdiChildCaptionButton(m_hWnd, kLinkButtonWidth, m_linkButtonShown ? TRUE : FALSE);
    // Last, so that the button, the tip and the shown flag are ready if the manager calls back
    // into the frame.
    if (manager) manager->RegisterWindow(this);
}

void CChildFrame::UnregisterLinkedWindow() {
    if (CLinkedWindowsManager* manager = GetLinkedWindowsManager()) manager->UnregisterWindow(this);
    // Link messages and menu choices that still arrive test this pointer and then leave the
    // manager alone.
    m_linkManager = nullptr;
}

LRESULT CChildFrame::OnLinkMessage(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case kLinkSelectionChangedMessage:
            // A window without a colour belongs to no group, so its new selection goes nowhere.
            if (GetColour() != kLinkColourNone && m_linkManager) m_linkManager->LinkWindow(this);
            return 0;
        case kLinkGetColorGroupMessage:
            // A window that cannot be linked answers kLinkColourNoGroup, which a caller can tell
            // apart from kLinkColourNone, a linkable window with no colour yet.
            if (auto* colour = reinterpret_cast<int*>(wParam))
                *colour = GetLinkKind() == kLinkNone ? kLinkColourNoGroup : GetColour();
            return 0;
        case kLinkSetColorGroupMessage: {
            const int colour = static_cast<int>(wParam);
            // A window that cannot be linked keeps out of it whatever its view restored.
            if (GetLinkKind() == kLinkNone || colour < kLinkColourRed || colour > kLinkColourNoGroup)
                return 0;
            // Set before the manager is called, because the manager receives only the frame and
            // learns the colour through GetColour.
            m_linkButton.SetLinkIndex(colour);
            if (colour == kLinkColourNone) {
                if (m_linkManager) m_linkManager->MoveWindowToGroup(this);
            } else if (colour != kLinkColourNoGroup && m_linkManager) {
                m_linkManager->LinkWindow(this);
            }
            RedrawLinkButton();
            return 0;
        }
        default:
            return 0;
    }
}

// Non-client mouse messages carry screen coordinates, so the button's rectangle has to be in them
// too. GET_X_LPARAM keeps the sign: on a monitor left of the main one, x can be -100, which LOWORD
// would turn into 65436.
bool CChildFrame::IsOverLinkButton(LPARAM screenPoint) const {
    RECT place{};
    if (!m_linkButtonShown || !m_hWnd || !GetMdiChildCaptionButtonRect(m_hWnd, &place)) return false;
    return PtInRect(&place, POINT{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)}) != FALSE;
}

void CChildFrame::ShowLinkPrompt(bool shown) {
    if (app::IMainWindowServices* window = MainFrameServices().window)
        window->ShowCommandPrompt(shown ? IDS_LINK_BUTTON_PROMPT : 0, !shown);
}

// A tracking tip centred over the button, 10 pixels above it.
void CChildFrame::ShowLinkTip(bool shown) {
    if (!m_linkTip || !m_linkButton.m_hWnd) return;
    // The tip finds its tool by hwnd and uId together, so both must be the values given when the
    // tool was added.
    TOOLINFO tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = m_hWnd;
    tool.uId = reinterpret_cast<UINT_PTR>(m_linkButton.m_hWnd);
    RECT place{};
    // A button from 100 to 121 with its top at 50 puts the tip at 110, 40. If the rectangle cannot
    // be had, the tip is hidden instead.
    if (shown && GetMdiChildCaptionButtonRect(m_hWnd, &place)) {
        SendMessage(m_linkTip, TTM_TRACKPOSITION, 0,
                    MAKELPARAM((place.left + place.right) / 2, place.top - 10));
        SendMessage(m_linkTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    } else {
        SendMessage(m_linkTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    }
}

void CChildFrame::ChooseLinkColour() {
    const int entry = m_linkButton.TrackMenu();
    RedrawLinkButton();
    // The entry numbered kEntryCount takes the window out of its group, entries from 1 up to it
    // link the window, and anything below 1 changes nothing.
    if (entry == CCaptionButton::kEntryCount) {
        if (m_linkManager) m_linkManager->MoveWindowToGroup(this);
    } else if (entry >= 1 && m_linkManager) {
        m_linkManager->LinkWindow(this);
    }
    // The pointer may have left the button while the menu was open, so the tip and prompt are put
    // away whatever was chosen.
    ShowLinkTip(false);
    ShowLinkPrompt(false);
}

bool CChildFrame::ProcessLinkButtonMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_NCPAINT:
            // wParam is read as a device context, so whoever paints the caption has to send this
            // message with one.
            if (m_linkButtonShown) m_linkButton.Draw(reinterpret_cast<HDC>(wParam), m_linkButtonPressed);
            result = 0;
            return true;
        case WM_NCMOUSEMOVE: {
            const bool over = IsOverLinkButton(lParam);
            ShowLinkTip(over);
            ShowLinkPrompt(over);
            // Moving off a pressed button drops its pressed look, without opening the menu.
            if (!over && m_linkButtonPressed) {
                m_linkButtonPressed = false;
                RedrawLinkButton();
            }
            result = 0;
            return true;
        }
        case WM_NCMOUSELEAVE:
            ShowLinkTip(false);
            ShowLinkPrompt(false);
            if (m_linkButtonPressed) {
                m_linkButtonPressed = false;
                RedrawLinkButton();
            }
            result = 0;
            return true;
        case WM_NCACTIVATE:
            if (!wParam) {
                ShowLinkTip(false);
                ShowLinkPrompt(false);
            }
            // TRUE lets Windows go on with the change; FALSE in answer to a deactivation would
            // hold it back.
            result = TRUE;
            return true;
        case WM_NCLBUTTONDOWN:
            if (IsOverLinkButton(lParam)) {
                m_linkButtonPressed = true;
                RedrawLinkButton();
                ShowLinkTip(false);
                ShowLinkPrompt(false);
            }
            result = 0;
            // The press is taken wherever in the non-client area it falls, so default caption
            // handling does not follow.
            return true;
        case WM_NCLBUTTONUP:
            if (IsOverLinkButton(lParam)) {
                // The button is drawn released before the menu opens, because ChooseLinkColour
                // returns only after the menu is done.
                m_linkButtonPressed = false;
                RedrawLinkButton();
                ChooseLinkColour();
            }
            result = 0;
            return true;
        // Swallowed for the whole caption, so a double click does not reach the default maximise
        // or restore.
        case WM_NCLBUTTONDBLCLK:
            ShowLinkTip(false);
            ShowLinkPrompt(false);
            result = 0;
            return true;
        default:
            return false;
    }
}

}  // namespace mainframe
