#pragma once
// The tool bar class (TOOLBARCLASSNAME): its styles, buttons and messages with the Windows names and
// numbers. Buttons report to the parent as WM_COMMAND; the tips of the buttons are asked for as
// WM_NOTIFY with TTN_GETDISPINFO sent to the tool bar, which answers with the button's text unless
// something in front of it answers first.

#include "platform/gdi/Icons.h"
#include "platform/ui/Messages.h"

inline constexpr const char* TOOLBARCLASSNAME = "ToolbarWindow32";

constexpr DWORD CCS_NORESIZE = 0x4;
constexpr DWORD CCS_NOPARENTALIGN = 0x8;
constexpr DWORD CCS_NODIVIDER = 0x40;
constexpr DWORD TBSTYLE_TOOLTIPS = 0x100;
constexpr DWORD TBSTYLE_FLAT = 0x800;
constexpr DWORD TBSTYLE_LIST = 0x1000;

constexpr BYTE TBSTATE_CHECKED = 0x1;
constexpr BYTE TBSTATE_ENABLED = 0x4;
constexpr BYTE BTNS_BUTTON = 0x0;
constexpr BYTE BTNS_SEP = 0x1;
constexpr BYTE BTNS_CHECK = 0x2;

struct TBBUTTON {
    int iBitmap;  // the image; for a separator, its width (0: the usual one)
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    BYTE bReserved[6];
    DWORD_PTR dwData;
    INT_PTR iString;  // the button's text (a pointer), or -1 for none
};

constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;
constexpr UINT TB_CHECKBUTTON = WM_USER + 2;
constexpr UINT TB_ISBUTTONENABLED = WM_USER + 9;
constexpr UINT TB_ISBUTTONCHECKED = WM_USER + 10;
constexpr UINT TB_ADDBUTTONS = WM_USER + 20;  // wParam the count, lParam the TBBUTTONs
constexpr UINT TB_DELETEBUTTON = WM_USER + 22;
constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
constexpr UINT TB_COMMANDTOINDEX = WM_USER + 25;  // wParam the command; its button's index, -1 for none
constexpr UINT TB_GETITEMRECT = WM_USER + 29;     // wParam the index, lParam a RECT in the bar
constexpr UINT TB_BUTTONSTRUCTSIZE = WM_USER + 30;
constexpr UINT TB_CHANGEBITMAP = WM_USER + 43;  // wParam the command, lParam the image
constexpr UINT TB_GETBITMAP = WM_USER + 44;     // wParam the command; the image, -1 for none
constexpr UINT TB_SETIMAGELIST = WM_USER + 48;
constexpr UINT TB_GETIMAGELIST = WM_USER + 49;
// wParam the index of the button the keyboard is on, -1 to leave the keys to where they were: on a
// button the arrows walk the bar, Down, Enter or Space press the button, a letter asks the bar's
// window for the menu of that key (WM_SYSCOMMAND SC_KEYMENU), Escape, Alt, F10 or a click elsewhere
// leave. TB_GETHOTITEM: that index, -1 for none.
constexpr UINT TB_GETHOTITEM = WM_USER + 71;
constexpr UINT TB_SETHOTITEM = WM_USER + 72;
constexpr UINT TB_GETMAXSIZE = WM_USER + 83;
// Ours: wParam the index of a separator with a width, lParam a child control of the bar, which is
// kept over the separator's room wherever the bar lays its items out (its height stays its own).
constexpr UINT TB_PLACECONTROL = WM_USER + 200;  // lParam a SIZE: what the bar needs for all its items
