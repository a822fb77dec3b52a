#pragma once

#include <string>
// Windows and their messages, with the Windows calls' names, numbers and results. A window is a
// handle; its messages go through the chain of window implementations attached to it (the newest
// first) and then through its class's own processing. Everything here runs on the GUI thread, except
// PostMessage and SendMessage, which may be called from any thread. The numbers of messages and
// styles are in Messages.h and Styles.h, those of each control class in its header (controls/).

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// GetWindowLong / SetWindowLong
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_ID = -12;
constexpr int GWLP_USERDATA = -21;

// ShowWindow
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// SetWindowPos
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
// Accepted and without effect here: Qt has no owner order, no WM_WINDOWPOSCHANGING and no deferred erase.
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
constexpr UINT SWP_DEFERERASE = 0x2000;

// GetWindow
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

// GetSystemMetrics
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXHTHUMB = 10;
// The client area of a full-screen window: the work area less a caption.
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXEDGE = 45;
// The check mark of a menu item.
constexpr int SM_CYMENUCHECK = 72;
constexpr int SM_CYEDGE = 46;
// A press followed by a move of more than half of these is a drag.
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;

using HMENU = struct HMENU__*;
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// What WM_HELP asks help for: the window that had the focus when F1 was pressed.
constexpr int HELPINFO_WINDOW = 1;
struct HELPINFO {
    UINT cbSize;
    int iContextType;
    int iCtrlId;
    HANDLE hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos;
};

// Owner drawing: WM_MEASUREITEM and WM_DRAWITEM (their numbers are in Messages.h).
struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};

struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;  // for ODT_MENU the menu's handle
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

// GetWindowPlacement / SetWindowPlacement: the normal position is the window's frame on the screen.
struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;  // SW_HIDE for a window that is not shown
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

// WM_GETMINMAXINFO: the tracking sizes are whole windows (frame included); the window gets them as
// no limit (0 and the largest size) and may narrow them.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// The class of windows made by the program itself (WindowImpl::Create): they paint through WM_PAINT.
inline constexpr const char* kPlatformWindowClass = "PlatformWindow";

// The window's rectangle: in the parent's client coordinates for child windows, on the screen for
// top-level ones; width and height are those of the client area for top-level windows.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* text, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU idOrMenu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Safe from any thread: the message is delivered by the GUI thread's loop, through the message filters.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// How many messages windows have been handed so far, sent, posted or made from Qt events. What a
// window answered stays true while no message has been handed since: a view asks its list which rows
// are shown once for a burst of row changes.
std::uint64_t GetDispatchedMessageCount();
// How many messages the loop has handed out so far, posted, timers and input, without paints: the
// messages after which idle handlers run.
std::uint64_t GetLoopMessageCount();
// The same message number for the same name, from 0xC000 up.
UINT RegisterWindowMessage(const char* name);

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC proc);
BOOL KillTimer(HWND window, UINT_PTR id);
// Without a window a timer belongs to the GUI thread: SetTimer(nullptr, 0, ...) gives a new id (an id
// of a running one restarts it), whose ticks call the procedure with a null window.

BOOL ShowWindow(HWND window, int command);
// Shows the window (AW_ACTIVATE: and activates it), or with AW_HIDE hides it, at once: the animation
// is left out and its time not waited.
constexpr DWORD AW_HIDE = 0x10000;
constexpr DWORD AW_ACTIVATE = 0x20000;
BOOL AnimateWindow(HWND window, DWORD milliseconds, DWORD flags);
BOOL IsWindowVisible(HWND window);
// Minimised, maximised: windows and MDI children.
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
// Draws the user's attention to a top-level window that is not active (the task bar entry blinks);
// `invert` is not kept apart. Returns whether the window was active.
BOOL FlashWindow(HWND window, BOOL invert);
BOOL EnableWindow(HWND window, BOOL enable);  // returns whether the window was disabled before
BOOL IsWindowEnabled(HWND window);
// LWA_ALPHA: the window is drawn with opacity alpha (0 transparent, 255 opaque). A colour key
// (LWA_COLORKEY) is not kept. FALSE for a window without WS_EX_LAYERED, as on Windows.
constexpr DWORD LWA_COLORKEY = 0x1;
constexpr DWORD LWA_ALPHA = 0x2;
BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND window);

HWND SetFocus(HWND window);
HWND GetFocus();
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND window);

BOOL SetWindowText(HWND window, const char* text);
int GetWindowText(HWND window, char* buffer, int size);
int GetWindowTextLength(HWND window);

HWND GetParent(HWND window);
// Whether `window` is a child window of `parent`, at any depth.
BOOL IsChild(HWND parent, HWND window);
HWND GetWindow(HWND window, UINT relation);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
LONG_PTR GetWindowLongPtr(HWND window, int index);
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value);
inline LONG GetWindowLong(HWND window, int index) {
    return static_cast<LONG>(GetWindowLongPtr(window, index));
}
inline LONG SetWindowLong(HWND window, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtr(window, index, value));
}
int GetClassName(HWND window, char* buffer, int size);

// The high bit (a negative result) while the key is down; Shift, Ctrl (VK_CONTROL) and Alt (VK_MENU).
short GetKeyState(int virtualKey);

BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
// The mouse goes to the capturing window until ReleaseCapture or another window takes it; the
// window that loses it gets WM_CAPTURECHANGED (lParam the new capturing window or null).
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL MessageBeep(UINT type);
int GetSystemMetrics(int index);

// A DC for measuring text (and drawing into nothing) with the window's font not yet selected.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// Valid only while the window handles WM_PAINT.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// Ends the GUI thread's loop (and every modal loop inside it) with the exit code.
void PostQuitMessage(int exitCode);

namespace platform::ui {

// The window's whole text (GetWindowText without a buffer to size).
std::string WindowText(HWND window);
// The text of a list box's or a combo box's entry; empty for an index it does not have.
std::string ListBoxItemText(HWND list, int index);
std::string ComboBoxItemText(HWND combo, int index);

// A window implementation: the C++ object that handles a window's messages. It attaches to an
// existing window (SubclassWindow) or makes its own (Create); the implementation attached last sees a
// message first and hands it on with DefWindowProc.
class WindowImpl {
public:
    WindowImpl() = default;
    WindowImpl(const WindowImpl&) = delete;
    WindowImpl& operator=(const WindowImpl&) = delete;
    virtual ~WindowImpl();

    HWND m_hWnd = nullptr;

    BOOL SubclassWindow(HWND window);
    HWND UnsubclassWindow();
    HWND Create(HWND parent, const RECT& rect, const char* text, DWORD style, DWORD exStyle = 0, UINT id = 0);
    // A window of a control class with this implementation in front of the class's own processing
    // from its first message on (a superclass).
    HWND Create(const char* className, HWND parent, const RECT& rect, const char* text, DWORD style,
                DWORD exStyle = 0, UINT id = 0);
    BOOL DestroyWindow();

    // The processing of the implementations below this one and of the window's class.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // True when the message was handled; result is then the message's result.
    virtual BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT& result) = 0;
    // After the window's last message (WM_NCDESTROY); m_hWnd is already null. May delete this.
    virtual void OnFinalMessage(HWND window) { (void)window; }
};

// Runs on the GUI thread's loop before a posted or input message is dispatched.
class MessageFilter {
public:
    virtual ~MessageFilter() = default;
    // True when the message was handled and must not be dispatched.
    virtual BOOL PreTranslateMessage(MSG* message) = 0;
};

void AddMessageFilter(MessageFilter* filter);
void RemoveMessageFilter(MessageFilter* filter);

// Whether the last key or mouse input came from the keyboard: menus then show their key letters.
bool LastInputWasKeyboard();

// Where the menu of a WM_CONTEXTMENU belongs on the screen: its point when the mouse asked; when the
// keys asked (-1), under the current row of `from` (the message's window) when it is a list or a tree,
// else in the middle of its client area.
POINT ContextMenuPoint(HWND from, LPARAM point);

// Saves a window, as it shows now, to a PNG file (path in CP1251).
bool GrabWindowToPng(HWND window, const char* path);

// Drag feedback over a window's client area: rectangles whose pixels show inverted (every other
// pixel, as a halftone brush inverts them, when asked) on top of everything the window and its
// children paint. The window's own painting is not touched, so nothing has to be painted back.
// Inverting the same rectangle again removes it, as inverting the screen twice does.
BOOL InvertOverlayRect(HWND window, const RECT& rect, bool halftone);
// The frame one pixel wide just inside the rectangle, inverted or restored the same way.
BOOL InvertOverlayFrame(HWND window, const RECT& rect, bool halftone);
// Removes all of a window's inverted rectangles and lines.
void ClearOverlay(HWND window);
// A line drawn over the client area outside a paint (a drag line), shown until the window is
// invalidated for its next paint; `style` PS_SOLID, PS_DASH or PS_DOT.
BOOL DrawOverlayLine(HWND window, POINT a, POINT b, COLORREF colour, int width, int style);
void ClearOverlayLines(HWND window);
int OverlayLineCount(HWND window);

// Shows the wait cursor while it lives.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace platform::ui
