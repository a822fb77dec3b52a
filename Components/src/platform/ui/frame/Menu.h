#pragma once
// Menus and popup menus with the Windows calls' names, numbers and results. A menu is a list of items
// (strings, separators, sub-menus) kept by the layer; a popup is shown over Qt's menus. Items of type
// MFT_OWNERDRAW are measured and drawn by the window that tracks the popup (WM_MEASUREITEM and
// WM_DRAWITEM with ODT_MENU).

#include "platform/ui/Window.h"

constexpr UINT MF_BYCOMMAND = 0x0;
constexpr UINT MF_BYPOSITION = 0x400;
constexpr UINT MF_STRING = 0x0;
constexpr UINT MF_ENABLED = 0x0;
constexpr UINT MF_UNCHECKED = 0x0;
constexpr UINT MF_GRAYED = 0x1;
constexpr UINT MF_DISABLED = 0x2;
constexpr UINT MF_CHECKED = 0x8;
constexpr UINT MF_POPUP = 0x10;
constexpr UINT MF_HILITE = 0x80;
constexpr UINT MF_OWNERDRAW = 0x100;
constexpr UINT MF_SEPARATOR = 0x800;

constexpr UINT MFT_STRING = MF_STRING;
constexpr UINT MFT_OWNERDRAW = MF_OWNERDRAW;
constexpr UINT MFT_RADIOCHECK = 0x200;
constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;

constexpr UINT MFS_ENABLED = MF_ENABLED;
constexpr UINT MFS_GRAYED = 0x3;
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_CHECKED = MF_CHECKED;
constexpr UINT MFS_DEFAULT = 0x1000;

constexpr UINT MIIM_STATE = 0x1;
constexpr UINT MIIM_ID = 0x2;
constexpr UINT MIIM_SUBMENU = 0x4;
constexpr UINT MIIM_CHECKMARKS = 0x8;
constexpr UINT MIIM_TYPE = 0x10;
constexpr UINT MIIM_DATA = 0x20;
constexpr UINT MIIM_STRING = 0x40;
// The item's picture (hbmpItem), shown before its text; the caller keeps the bitmap while the item
// holds it.
constexpr UINT MIIM_BITMAP = 0x80;
constexpr UINT MIIM_FTYPE = 0x100;

struct MENUITEMINFO {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    char* dwTypeData;  // the text of a string item; read: a buffer of cch characters
    UINT cch;          // read: the buffer's size in (the terminator included), the text's length out
    HBITMAP hbmpItem;
};

constexpr UINT TPM_LEFTALIGN = 0x0;
constexpr UINT TPM_LEFTBUTTON = 0x0;
constexpr UINT TPM_RIGHTBUTTON = 0x2;
constexpr UINT TPM_CENTERALIGN = 0x4;
constexpr UINT TPM_RIGHTALIGN = 0x8;
constexpr UINT TPM_TOPALIGN = 0x0;
constexpr UINT TPM_VCENTERALIGN = 0x10;
constexpr UINT TPM_BOTTOMALIGN = 0x20;
constexpr UINT TPM_NONOTIFY = 0x80;
constexpr UINT TPM_RETURNCMD = 0x100;

struct TPMPARAMS {
    UINT cbSize;
    RECT rcExclude;
};

HMENU CreateMenu();
// A menu bar built from the registered menu template of that number (MAKEINTRESOURCE), its pop-ups
// as sub-menus; null when there is no such template. The caller destroys it.
HMENU LoadMenu(HINSTANCE instance, const char* name);
HMENU CreatePopupMenu();
// Destroys the menu and its sub-menus.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

int GetMenuItemCount(HMENU menu);
// -1 for a sub-menu item or no item; 0 for a separator.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);

// `item` is a position (byPosition) or a command, which is looked for in the sub-menus too. A
// position past the end appends.
BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info);
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info);
BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info);
// With MF_POPUP, idOrSubMenu is the sub-menu's handle.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubMenu, const char* text);
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrSubMenu, const char* text);
// RemoveMenu keeps a sub-menu, DeleteMenu destroys it.
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
// The text's length; at most size - 1 characters copied (none with a null buffer).
int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags);
// The previous state, or -1 (0xFFFFFFFF) when there is no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

// Shows the popup at the screen point and waits until it closes. With TPM_RETURNCMD the chosen
// command (0 for none); otherwise non-zero, and the choice is posted to the window as WM_COMMAND.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND window, const TPMPARAMS* params);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND window, const RECT* ignored);

namespace platform::ui {
// The position of the menu's first item whose key letter (the one after "&", or the first letter of
// an item that marks none) is the character, either case (CP1251), or else the letter of the same key
// in the keyboard's other layout (Latin or Cyrillic); a marked letter wins. -1 when none has either.
int FindMenuMnemonic(HMENU menu, char key);
}  // namespace platform::ui
