#pragma once
// CChildFrame: the MDI child window of the main window's tabbed client that hosts exactly one view
// (a table view, order book, chart, news or message window...). It makes the view's window and keeps
// it over its client area, and hands activation, commands, closing, key translation and frame
// messages on to the view. Toward the main frame it is the IChildWindowConfiguration by which the
// main frame lists, activates, hides, shows, closes and saves it; it holds the record dragged over it
// for its view to accept or refuse.
//
// The frame owns its view. Once its window is made the window owns the frame: the window's last
// message unregisters it, deletes the view and posts the frame to the main frame, which deletes it,
// so the frame is never deleted while its own window procedure runs.

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/DragDrop.h"
#include "platform/ui/Window.h"
#include "terminal/app/ChildWindowConfiguration.h"
#include "terminal/controls/ChildFrameView.h"
#include "terminal/controls/ui/CaptionButton.h"
#include "terminal/mainframe/LinkedWindows.h"
#include "terminal/mainframe/ui/MainFrame.h"

namespace mainframe {

// Messages to a child frame.
constexpr UINT kPrintRequestMessage = WM_USER + 62;     // sent on to the view
constexpr UINT kSetFrameCaptionMessage = WM_USER + 73;  // wParam the caption text
constexpr UINT kAddChartZoneMessage = WM_USER + 74;     // sent on to the view
constexpr UINT kActivateFrameMessage = WM_USER + 95;    // handled as WM_MDIACTIVATE
// The link messages of a linked view: its selection changed, read and set its colour group.
constexpr UINT kLinkSelectionChangedMessage = WM_USER + 405;
constexpr UINT kLinkGetColorGroupMessage = WM_USER + 406;
constexpr UINT kLinkSetColorGroupMessage = WM_USER + 407;

// What the export state message (WM_TABLEVIEW_EXPORT_STATE) says when a frame whose view is neither
// a table view nor an order book becomes active.
constexpr WPARAM kExportStateOtherView = 3;

// The tabbed client's message that the tab of a child (wParam) shows a new text (lParam).
UINT TabTextChangeMessage();

// The linked-windows manager the frames join; the program sets it for its run (null: no linking).
void SetLinkedWindowsManager(CLinkedWindowsManager* manager);
CLinkedWindowsManager* GetLinkedWindowsManager();

// The linked windows' delivery timers as thread timers of the GUI thread.
class CThreadLinkTimers : public ILinkDeliveryTimers {
public:
    ~CThreadLinkTimers() override;
    void Start(int colour, unsigned milliseconds, std::function<void()> fire) override;
    void Kill(int colour) override;

private:
    static void OnTick(HWND, UINT, UINT_PTR id, DWORD);
    struct STimer {
        UINT_PTR id = 0;
        std::function<void()> fire;
    };
    STimer m_timers[kLinkColourNone];
};

// The host of frames made outside the main frame: the application controller's registration and its
// main window. Without a main window to post to, a frame is deleted at once.
IChildFrameHost& ApplicationChildFrameHost();

// What every MDI child frame of the main window shares: its host, its saved placement applied when its
// window is made, its desk, the record dragged over it and the drop target that hands it the drags of
// the program's records, its caption and tab, closing, hiding and showing. Once its window is made the
// window owns the frame: the window's last message unregisters it and posts it for deletion.
class CMdiChildFrame : public platform::ui::WindowImpl,
                       public IChildWindowConfiguration,
                       public CPostedObject {
public:
    // The style of a child frame's window: WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
    // WS_OVERLAPPEDWINDOW.
    static constexpr DWORD kFrameStyle =
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW;

    // The placement, when given, is copied; workspace -1 for none. Null host: the application's.
    CMdiChildFrame(const WINDOWPLACEMENT* initialPlacement, int workspaceId, IChildFrameHost* host);
    ~CMdiChildFrame() override;
    CMdiChildFrame(const CMdiChildFrame&) = delete;
    CMdiChildFrame& operator=(const CMdiChildFrame&) = delete;

    // The placement applied at creation: a frame made hidden keeps a restored show command from
    // showing it (the bits 1 and 4 of the show command are cleared).
    static WINDOWPLACEMENT PlacementForCreation(const WINDOWPLACEMENT& placement, bool visible);

    // The drop target's calls while a drag is over the frame, with the record SetDragData kept: the
    // drop effect, copy (1) or none (0); the drag left.
    virtual void OnDragOver(DWORD keyState, POINT point, DWORD& effect) = 0;
    virtual void OnDragLeave() = 0;

    // IChildWindowConfiguration
    int Close() override;
    int Hide() override;
    int Show() override;
    HWND GetWindowHandle() const override { return m_hWnd ? m_hWnd : m_lastWindow; }
    int GetWorkspaceId() const override { return m_workspaceId; }
    // The frame has no menu of its own: the main frame's menu stays.
    HMENU GetMenu() const override { return nullptr; }
    bool SetDragData(const SDragDropData& data) override;
    // The manual's topic of the help key while the frame is active; 0: the manual's start.
    int GetHelpId() const { return m_helpId; }
    void SetHelpId(int topic) { m_helpId = topic; }

protected:
    // At the end of WM_CREATE: the saved placement, the client shown, the frame registered with its
    // host (then `registered` runs), its drop target; from then on the window owns the frame.
    void FinishCreation(HWND client, const std::function<void()>& registered = {});
    // The window's text and its tab's.
    void SetCaption(const char* text);
    // The window's last message: the handle kept and the host's list left; then the frame posted for
    // deletion, the last thing it does.
    void LeaveHost(HWND window);
    void PostForDeletion();
    // WM_MDIACTIVATE by SendFrameMessage: posted, so that the frame becomes the active child once the
    // caller is done.
    void PostActivation();

    IChildFrameHost& m_host;
    std::optional<WINDOWPLACEMENT> m_initialPlacement;
    HWND m_mdiClient = nullptr;
    std::unique_ptr<SDragDropData> m_pendingDrag;

private:
    class CDropTarget;
    HWND m_lastWindow = nullptr;
    int m_workspaceId;
    std::unique_ptr<CDropTarget> m_dropTarget;
    bool m_ownedByWindow = false;
    int m_helpId = 0;
};

class CChildFrame : public CMdiChildFrame, public ILinkedWindowInterface {
public:
    // The view's window is WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN.
    static constexpr DWORD kViewStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

    // No window yet. The view may be null (an empty frame); the placement, when given, is copied and
    // applied when the window is made; workspace -1 for none. Null host: the application's.
    CChildFrame(std::unique_ptr<IChildFrameView> view, const WINDOWPLACEMENT* initialPlacement,
                int workspaceId, IChildFrameHost* host = nullptr);
    ~CChildFrame() override;

    // Makes the frame's window as an MDI child of the client. The frame then belongs to its window;
    // when no window could be made it is deleted here, and a failure of the view's window is thrown
    // again once the frame is gone. The window, or null.
    static HWND Open(std::unique_ptr<CChildFrame> frame, HWND mdiClient, DWORD style = kFrameStyle);

    IChildFrameView* GetView() const { return m_view.get(); }
    HWND GetClientWindow() const { return m_clientWindow; }

    // The drop effect is copy (1) when the view accepts the record handed to SetDragData, else none (0).
    void OnDragOver(DWORD keyState, POINT point, DWORD& effect) override;
    // The view hears the drag left and the record is discarded.
    void OnDragLeave() override;

    // IChildWindowConfiguration
    bool GetConfiguration(CViewConfig& config, DWORD flags) override;
    LRESULT SendFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int GetViewType() const override { return m_view ? m_view->GetViewType() : kViewPicture; }
    bool Drop(DWORD keyState, const SDragDropData& data, POINT point, DWORD& effect) override;

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnFinalMessage(HWND window) override;

private:
    LRESULT OnCreate();
    void OnActivate(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL OnForwardMessage(MSG* message);
    bool OnSize(WPARAM type, LPARAM size);
    // The view takes the frame's client area as it is now.
    void FitView();

public:
    // ILinkedWindowInterface: the frame's part in window linking, its colour on the caption's link
    // button. Order books and charts follow; a table view says itself whether it is a source.
    void SetManager(ILinkedManager* manager) override { m_linkManager = manager; }
    int GetLinkKind() const override;
    void ApplySelection(const SLinkedSelection& selection) override;
    int GetColour() const override { return m_linkButton.GetLinkIndex(); }
    void ShowLinkButton() override;
    void HideLinkButton() override;
    bool IsLinkButtonShown() const override { return m_linkButtonShown; }
    void GetSelection(SLinkedSelection& selection) override;
    const CCaptionButton& GetLinkButton() const { return m_linkButton; }

private:
    static constexpr int kLinkButtonWidth = 21;
    // The link button sees every message first; true when it took the message.
    bool ProcessLinkButtonMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool IsOverLinkButton(LPARAM screenPoint) const;
    void RedrawLinkButton();
    void ShowLinkPrompt(bool shown);
    void ShowLinkTip(bool shown);
    void ChooseLinkColour();
    void RegisterLinkedWindow();
    void UnregisterLinkedWindow();
    LRESULT OnLinkMessage(UINT message, WPARAM wParam, LPARAM lParam);

    ILinkedManager* m_linkManager = nullptr;
    CCaptionButton m_linkButton;
    HWND m_linkTip = nullptr;
    bool m_linkButtonShown = true;
    bool m_linkButtonPressed = false;
    std::unique_ptr<IChildFrameView> m_view;
    HWND m_clientWindow = nullptr;
    std::exception_ptr m_createFailure;
};

}  // namespace mainframe
