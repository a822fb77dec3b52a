#include "terminal/mainframe/ui/ChildFrame.h"

#include "terminal/app/AdminController.h"
#include "terminal/app/ui/ViewConfig.h"
#include "platform/ui/DragDrop.h"
#include "terminal/tableview/TableViewMessages.h"

namespace mainframe {
namespace {

class CApplicationChildFrameHost : public IChildFrameHost {
public:
    void RegisterChildWindow(IChildWindowConfiguration* window) override {
        if (CQvAdminController* controller = GetAdminController()) controller->RegisterChildWindow(window);
    }
    void UnregisterChildWindow(IChildWindowConfiguration* window) override {
        if (CQvAdminController* controller = GetAdminController()) controller->UnregisterChildWindow(window);
    }
    BOOL PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) override {
        CQvAdminController* controller = GetAdminController();
        return controller ? controller->PostToMainWindow(message, wParam, lParam) : FALSE;
    }
    // A frame's last message is its own last code: with nobody to post to it can go at once.
    void PostForDeletion(CPostedObject* object) override {
        if (!PostToMainWindow(kDeletePostedMessage, reinterpret_cast<WPARAM>(object), 0)) delete object;
    }
};

}  // namespace

UINT TabTextChangeMessage() {
    static const UINT message = RegisterWindowMessage("MdiChildTabTextChange");
    return message;
}

IChildFrameHost& ApplicationChildFrameHost() {
    static CApplicationChildFrameHost host;
    return host;
}

class CChildFrame::CDropTarget : public platform::ui::IDropTarget {
public:
    explicit CDropTarget(CChildFrame& frame) : m_frame(frame) {}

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
    bool Drop(const void* record, DWORD keyState, POINT, DWORD& effect) override {
        effect = DROPEFFECT_NONE;
        if (!record) return false;
        const SDragDropData data = *static_cast<const SDragDropData*>(record);
        return m_frame.Drop(keyState, data, effect);
    }

private:
    CChildFrame& m_frame;
};

CChildFrame::CChildFrame(std::unique_ptr<IChildFrameView> view, const WINDOWPLACEMENT* initialPlacement,
                         int workspaceId, IChildFrameHost* host)
    : m_host(host ? *host : ApplicationChildFrameHost()),
      m_workspaceId(workspaceId),
      m_view(std::move(view)) {
    if (initialPlacement) m_initialPlacement = *initialPlacement;
}

// Deleted while its window is there (its creator's mistake), the frame at least leaves no dangling
// entry in the main frame's list.
CChildFrame::~CChildFrame() {
    if (m_hWnd) m_host.UnregisterChildWindow(this);
}

HWND CChildFrame::Open(std::unique_ptr<CChildFrame> frame, HWND mdiClient, DWORD style) {
    if (!frame) return nullptr;
    const HWND window =
        frame->Create(mdiClient, RECT{CW_USEDEFAULT, 0, CW_USEDEFAULT + 400, 300}, "", style, WS_EX_MDICHILD);
    if (window) {
        frame.release();
        return window;
    }
    const std::exception_ptr failure = std::move(frame->m_createFailure);
    frame.reset();
    if (failure) std::rethrow_exception(failure);
    return nullptr;
}

WINDOWPLACEMENT CChildFrame::PlacementForCreation(const WINDOWPLACEMENT& placement, bool visible) {
    WINDOWPLACEMENT copy = placement;
    if (!visible) copy.showCmd &= ~UINT{SW_SHOWNORMAL | SW_SHOWNOACTIVATE};
    return copy;
}

BOOL CChildFrame::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (ProcessLinkButtonMessage(message, wParam, lParam, result)) return TRUE;
    switch (message) {
        case WM_CREATE:
            if (OnCreate() == 0) return FALSE;
            result = -1;
            return TRUE;
        case WM_DESTROY:
            platform::ui::RevokeDragDrop(m_hWnd);
            return FALSE;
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
        case kAddChartZoneMessage:
            if (m_clientWindow) ::SendMessage(m_clientWindow, message, wParam, lParam);
            result = 0;
            return TRUE;
        case kSetFrameCaptionMessage:
            SetCaption(reinterpret_cast<const char*>(wParam));
            result = 0;
            return TRUE;
        case kLinkSelectionChangedMessage:
        case kLinkGetColorGroupMessage:
        case kLinkSetColorGroupMessage:
            result = OnLinkMessage(message, wParam, lParam);
            return TRUE;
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
    m_mdiClient = GetParent(m_hWnd);
    if (m_view) {
        RECT client{};
        GetClientRect(m_hWnd, &client);
        try {
            m_clientWindow = m_view->CreateViewWindow(m_hWnd, client, kViewStyle);
            if (!m_clientWindow) return -1;
            SetCaption(m_view->GetTitle().c_str());
        } catch (...) {
            m_createFailure = std::current_exception();
            return -1;
        }
    }
    if (m_initialPlacement) {
        const bool visible = (GetWindowLong(m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
        const WINDOWPLACEMENT placement = PlacementForCreation(*m_initialPlacement, visible);
        SetWindowPlacement(m_hWnd, &placement);
    }
    if (m_clientWindow) ShowWindow(m_clientWindow, SW_SHOW);
    m_host.RegisterChildWindow(this);
    if (GetLinkKind() != kLinkNone) RegisterLinkedWindow();
    m_dropTarget = std::make_unique<CDropTarget>(*this);
    platform::ui::RegisterDragDrop(m_hWnd, kDragDropDataFormat, m_dropTarget.get());
    m_ownedByWindow = true;
    return 0;
}

void CChildFrame::SetCaption(const char* text) {
    if (!text) return;
    SetWindowText(m_hWnd, text);
    // Sent even when the text did not change: the tab may show another one.
    if (m_mdiClient)
        ::SendMessage(m_mdiClient, TabTextChangeMessage(), reinterpret_cast<WPARAM>(m_hWnd),
                      reinterpret_cast<LPARAM>(text));
}

void CChildFrame::OnActivate(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool active = reinterpret_cast<HWND>(lParam) == m_hWnd;
    if (m_view) m_view->Activate(active);
    if (m_clientWindow) ::SendMessage(m_clientWindow, message, wParam, lParam);
    // The export command applies to table views and order books only.
    const int type = GetViewType();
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
    if (type != SIZE_MINIMIZED && m_clientWindow)
        SetWindowPos(m_clientWindow, nullptr, 0, 0, LOWORD(size), HIWORD(size),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    if (type == SIZE_MAXIMIZED) {
        RECT area{};
        if (m_mdiClient && GetClientRect(m_mdiClient, &area))
            SetWindowPos(m_hWnd, nullptr, 0, 0, area.right, area.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
        return true;
    }
    // A frame restored from a configuration goes back to its saved placement instead of staying
    // minimised.
    if (type == SIZE_MINIMIZED && m_initialPlacement) SetWindowPlacement(m_hWnd, &*m_initialPlacement);
    return false;
}

void CChildFrame::OnFinalMessage(HWND window) {
    m_lastWindow = window;
    m_clientWindow = nullptr;
    if (GetLinkKind() != kLinkNone) UnregisterLinkedWindow();
    m_host.UnregisterChildWindow(this);
    m_view.reset();
    if (m_ownedByWindow) m_host.PostForDeletion(this);
}

// ---- the main frame's calls ----

bool CChildFrame::GetConfiguration(CViewConfig& config, DWORD flags) {
    config.atype = 0;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (m_hWnd) GetWindowPlacement(m_hWnd, &placement);
    config.placement = placement;
    if (!m_view) return false;
    m_view->GetWindowDescription(config, flags);
    return true;
}

int CChildFrame::Close() {
    if (!m_hWnd || !m_mdiClient) return 0;
    return static_cast<int>(::SendMessage(m_mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0));
}

int CChildFrame::Hide() { return m_hWnd ? ShowWindow(m_hWnd, SW_HIDE) : 0; }

int CChildFrame::Show() { return m_hWnd ? ShowWindow(m_hWnd, SW_SHOW) : 0; }

LRESULT CChildFrame::SendFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MDIACTIVATE) {
        // Posted: the frame becomes the active child once the caller is done.
        if (m_hWnd && m_mdiClient)
            PostMessage(m_mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
        return 0;
    }
    return m_view ? m_view->OnFrameMessage(message, wParam, lParam) : 0;
}

// ---- drag and drop ----

bool CChildFrame::SetDragData(const SDragDropData& data) {
    if (m_pendingDrag)
        *m_pendingDrag = data;
    else
        m_pendingDrag = std::make_unique<SDragDropData>(data);
    return true;
}

void CChildFrame::OnDragOver(DWORD, POINT, DWORD& effect) {
    effect = m_view && m_pendingDrag && m_view->CanDrop(*m_pendingDrag) ? 1 : 0;
}

void CChildFrame::OnDragLeave() {
    if (m_view) m_view->DragLeave();
    m_pendingDrag.reset();
}

bool CChildFrame::Drop(DWORD keyState, const SDragDropData& data, DWORD& effect) {
    if (!m_view) {
        effect = 0;
        return false;
    }
    return m_view->Drop(keyState, data, effect);
}

// ---- window linking: none until it comes ----

bool CChildFrame::ProcessLinkButtonMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

void CChildFrame::RegisterLinkedWindow() {}

void CChildFrame::UnregisterLinkedWindow() {}

LRESULT CChildFrame::OnLinkMessage(UINT, WPARAM, LPARAM) { return 0; }

}  // namespace mainframe
