#pragma once
// The notification area (tray) with the Windows names and numbers: an icon per window and id, with its
// tip, callback message and balloon. The icon's window gets (callback message, id, mouse message) when
// the user clicks it: WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONUP, WM_MBUTTONUP; a click on a balloon
// comes as NIN_BALLOONUSERCLICK.

#include <string>

#include "platform/gdi/Icons.h"
#include "platform/ui/Window.h"

constexpr DWORD NIM_ADD = 0x0;
constexpr DWORD NIM_MODIFY = 0x1;
constexpr DWORD NIM_DELETE = 0x2;

constexpr UINT NIF_MESSAGE = 0x01;
constexpr UINT NIF_ICON = 0x02;
constexpr UINT NIF_TIP = 0x04;
constexpr UINT NIF_INFO = 0x10;

constexpr DWORD NIIF_NONE = 0x0;
constexpr DWORD NIIF_INFO = 0x1;
constexpr DWORD NIIF_WARNING = 0x2;
constexpr DWORD NIIF_ERROR = 0x3;

constexpr UINT NIN_BALLOONUSERCLICK = WM_USER + 5;

struct NOTIFYICONDATA {
    DWORD cbSize = sizeof(NOTIFYICONDATA);
    HWND hWnd = nullptr;
    UINT uID = 0;
    UINT uFlags = 0;
    UINT uCallbackMessage = 0;
    HICON hIcon = nullptr;  // copied
    char szTip[128] = {};
    char szInfo[256] = {};
    UINT uTimeout = 0;  // milliseconds the balloon stays
    char szInfoTitle[64] = {};
    DWORD dwInfoFlags = 0;
};

// NIM_ADD fails for an icon that exists, NIM_MODIFY and NIM_DELETE for one that does not. A balloon
// (NIF_INFO with a text) shows at once; an empty text shows none.
BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data);

namespace platform::ui {

// What the tray holds for a window's icon, for tests and for a desktop without a tray.
struct TrayIconState {
    UINT callbackMessage = 0;
    bool hasIcon = false;
    std::string tip;
    // The last balloon and how many have been shown.
    std::string balloonTitle;
    std::string balloonText;
    int balloons = 0;
};
// False when the window has no icon of that id.
bool GetTrayIconState(HWND window, UINT id, TrayIconState& state);

}  // namespace platform::ui
