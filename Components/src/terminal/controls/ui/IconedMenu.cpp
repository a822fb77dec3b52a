/*
 * Shows an ordinary popup menu with icons and coloured texts by making its items owner-drawn only
 * while it is on screen. ToOwnerDraw records the items in m_drawn and leaves a record number in
 * each; the system's measure and draw messages reach this object's window, which finds the record
 * by that number. Restore then puts the old item types back, and the copies and colour bindings
 * are dropped. Icons rest on two parallel lists: an image's place in m_images is its command's
 * place in m_iconCommands. CreatePopup has to come first, since icons from resources and text
 * colours are accepted only for commands already in the current menu.
 */
#include "terminal/controls/ui/IconedMenu.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/gdi/Bitmaps.h"
#include "platform/kernel/Resource.h"

constexpr int kIconSize = 16;
// 24 pixels: the icon is drawn 4 pixels in, ends at 20, and leaves 4 before the text. MeasureItem
// and DrawItem both count on this value, so width and text position change together.
constexpr int kIconColumn = kIconSize + 8;

namespace {

// Gives at most 63 characters, as the last byte of the buffer holds the terminator; a command that
// is not in the menu gives an empty string.
std::string ItemText(HMENU menu, UINT command) {
    char text[64] = {};
    if (GetMenuString(menu, command, text, 63 + 1, MF_BYCOMMAND) <= 0 &&
        GetMenuState(menu, command, MF_BYCOMMAND) == static_cast<UINT>(-1))
        return {};
    return text;
}

// The item at the position with its text (cut to the buffer); false when it cannot be read.
bool ReadItem(HMENU menu, int position, UINT mask, char* text, UINT size, MENUITEMINFO& info) {
    info = {};
    info.cbSize = sizeof info;
    info.fMask = mask;
    info.dwTypeData = text;
    info.cch = size;
    if (!GetMenuItemInfo(menu, static_cast<UINT>(position), TRUE, &info)) return false;
    // Points the struct at the caller's buffer again, whatever the call left there, because
    // CopyMenu hands the same struct on to InsertMenuItem.
    info.dwTypeData = text;
    return true;
}

// GetMenuState answers -1 for an unknown command. A lookup by command also goes into sub-menus, so
// items nested deeper count as present.
bool HasItem(HMENU menu, UINT command) {
    return GetMenuState(menu, command, MF_BYCOMMAND) != static_cast<UINT>(-1);
}

}  // namespace

CIconedMenu::CIconedMenu() {
    // DrawMenuText compares with this colour to tell an unbound text from a bound one.
    m_binds.m_defaultColor = GetSysColor(COLOR_WINDOWTEXT);
    m_images = ImageList_Create(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, 0, 4);
}

CIconedMenu::~CIconedMenu() {
    // The copies must leave the menu before it is destroyed, because DestroyMenu takes attached
    // sub-menus with it. Sub-menus inserted without copying stay attached and go with the menu.
    DestroyCopies();
    m_binds.RemoveAll();
    // The window is a child of the owner and may already have gone with it, hence the IsWindow
    // test.
    if (m_hWnd && IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    if (m_hMenu) DestroyMenu(m_hMenu);
    ImageList_Destroy(m_images);
}

BOOL CIconedMenu::CreatePopup(HWND owner) {
    // The window is made once and reused; a different owner passed on a later call does not
    // replace the first.
    if (!m_hWnd) {
        m_owner = owner;
        Create(owner, RECT{0, 0, 0, 0}, nullptr, WS_CHILD | WS_VISIBLE);
    }
    // Images and commands are emptied together, otherwise the positions in the two lists would no
    // longer match.
    if (ImageList_RemoveAll(m_images)) m_iconCommands.clear();
    // The handle is cleared as the old menu goes, so a failing CreatePopupMenu leaves null and not
    // a dead handle.
    if (m_hMenu) DestroyMenu(std::exchange(m_hMenu, nullptr));
    m_hMenu = CreatePopupMenu();
    return m_hMenu != nullptr;
}

BOOL CIconedMenu::AddIcon(HICON icon, UINT command) {
    // On failure no command is recorded, which keeps both lists the same length. The image list
    // keeps its own copy of the picture, so callers destroy their icon afterwards.
    if (ImageList_AddIcon(m_images, icon) < 0) return FALSE;
    m_iconCommands.push_back(command);
    return TRUE;
}

void CIconedMenu::SetItemIconFromResource(UINT icon, UINT command) {
    if (!HasItem(m_hMenu, command)) return;
    auto* loaded = static_cast<HICON>(
        LoadImage(nullptr, MAKEINTRESOURCE(static_cast<WORD>(icon)), IMAGE_ICON, kIconSize, kIconSize, LR_DEFAULTCOLOR));
    if (!loaded) return;
    AddIcon(loaded, command);
    DestroyIcon(loaded);
}

void CIconedMenu::SetItemIconsFromBitmap(UINT bitmap, std::initializer_list<std::pair<UINT, int>> images) {
    // When none of the commands is in the menu, the bitmap is not even loaded.
    if (std::none_of(images.begin(), images.end(), [&](const auto& image) { return HasItem(m_hMenu, image.first); }))
        return;
    const HBITMAP strip = LoadBitmap(nullptr, MAKEINTRESOURCE(static_cast<WORD>(bitmap)));
    if (!strip) return;
    COLORREF mask = CLR_INVALID;
    if (const HDC dc = CreateCompatibleDC(nullptr)) {
        const HGDIOBJ old = SelectObject(dc, strip);
        // The top-left pixel gives the transparent colour. CLR_INVALID, from a failed read or a
        // missing device context, stops the icons from being added further down.
        mask = GetPixel(dc, 0, 0);
        // The bitmap has to be out of the device context before the image list can read it and
        // before it can be deleted.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    const HIMAGELIST list = ImageList_Create(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, 0, 4);
    if (list && mask != CLR_INVALID && ImageList_AddMasked(list, strip, mask) >= 0)
        for (const auto& [command, index] : images) {
            // The strip is cut into 16-pixel images counted from 0: one 64 pixels wide gives
            // images 0 to 3, so a pair asking for index 4 is passed over and the others still get
            // their icons.
            if (!HasItem(m_hMenu, command) || index >= ImageList_GetImageCount(list)) continue;
            if (const HICON icon = ImageList_GetIcon(list, index, ILD_NORMAL)) {
                AddIcon(icon, command);
                DestroyIcon(icon);
            }
        }
    if (list) ImageList_Destroy(list);
    DeleteObject(strip);
}

int CIconedMenu::IconIndex(UINT command) const {
    // With commands {101, 205} the answer for 205 is 1, the index of its image in m_images. If a
    // command was added twice, the first icon is the one found.
    const auto it = std::find(m_iconCommands.begin(), m_iconCommands.end(), command);
    return it == m_iconCommands.end() ? -1 : static_cast<int>(it - m_iconCommands.begin());
}

void CIconedMenu::AddItemText(COLORREF colour, UINT command) {
    if (!HasItem(m_hMenu, command)) return;
    // The binding is made from the text and the command together, so the item has to be inserted
    // with its final text before this call.
    m_binds.Add(ItemText(m_hMenu, command).c_str(), command, colour);
}

void CIconedMenu::RemoveItemText(UINT command) {
    if (!HasItem(m_hMenu, command)) return;
    m_binds.Remove(ItemText(m_hMenu, command).c_str(), command);
}

BOOL CIconedMenu::InsertSubMenu(UINT position, UINT flags, HMENU subMenu, const char* text, bool copy) {
    // A copy is recorded in m_copies and destroyed after the show; without copying, the caller's
    // sub-menu is attached directly and is destroyed along with this menu.
    if (copy) subMenu = CopyMenu(subMenu);
    return InsertMenu(m_hMenu, position, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(subMenu), text);
}

HMENU CIconedMenu::CopyMenu(HMENU source) {
    const HMENU copy = CreateMenu();
    // Recorded before the items are walked, so an outer copy stands ahead of its nested ones in
    // m_copies; DestroyCopies relies on that order.
    m_copies.push_back(copy);
    const int count = GetMenuItemCount(source);
    for (int k = 0; k < count; ++k) {
        char text[64] = {};
        MENUITEMINFO info;
        if (!ReadItem(source, k, MIIM_TYPE | MIIM_CHECKMARKS | MIIM_SUBMENU | MIIM_ID | MIIM_STATE, text,
                      sizeof text, info))
            continue;
        if (info.hSubMenu) {
            const HMENU sub = CopyMenu(info.hSubMenu);
            InsertMenu(copy, static_cast<UINT>(k), MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
                       text);
        } else {
            InsertMenuItem(copy, static_cast<UINT>(k), TRUE, &info);
        }
    }
    return copy;
}

void CIconedMenu::DestroyCopies() {
    // The menu's own items that hold a copy let go of it first: the copy goes, the menu stays.
    for (int k = GetMenuItemCount(m_hMenu) - 1; k >= 0; --k)
        if (std::find(m_copies.begin(), m_copies.end(), GetSubMenu(m_hMenu, k)) != m_copies.end())
            RemoveMenu(m_hMenu, static_cast<UINT>(k), MF_BYPOSITION);
    // Runs backwards so that nested copies go before the copy holding them. IsMenu passes over
    // handles that are already gone, for instance with the old menu in CreatePopup.
    for (auto it = m_copies.rbegin(); it != m_copies.rend(); ++it)
        if (IsMenu(*it)) DestroyMenu(*it);
    m_copies.clear();
}

UINT CIconedMenu::TrackPopup(UINT flags, int x, int y, const TPMPARAMS* params) {
    UINT result = 0;
    if (IsMenu(m_hMenu)) {
        m_drawn.clear();
        // The records must exist before tracking starts, because the system asks for item sizes as
        // it opens the menu. They are needed until tracking returns, and only then does Restore
        // clear them.
        ToOwnerDraw(m_hMenu);
        result = static_cast<UINT>(TrackPopupMenuEx(m_hMenu, flags, x, y, m_hWnd, params));
        Restore();
    }
    // Done even when there was no menu to show, so copies and bindings do not carry over to the
    // next one.
    DestroyCopies();
    m_binds.RemoveAll();
    return result;
}

void CIconedMenu::ToOwnerDraw(HMENU menu) {
    const int count = GetMenuItemCount(menu);
    for (int k = 0; k < count; ++k) {
        char text[256] = {};
        MENUITEMINFO info;
        if (!ReadItem(menu, k, MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA, text, sizeof text,
                      info))
            continue;
        // Separators keep the system's look. Items already owner-drawn are left alone, which also
        // means a sub-menu attached in two places is recorded only once.
        if ((info.fType & (MFT_SEPARATOR | MFT_OWNERDRAW)) != 0) continue;
        m_drawn.push_back(
            {menu, static_cast<UINT>(k), info.fType, info.fState, info.wID, info.hSubMenu != nullptr, text});
        MENUITEMINFO drawn{};
        drawn.cbSize = sizeof drawn;
        drawn.fMask = MIIM_FTYPE | MIIM_DATA;
        drawn.fType = info.fType | MFT_OWNERDRAW;
        // The record's index plus one, so that 0 can mean an item without a record: the first item
        // gets 1 and is found at m_drawn[0]. A number stays valid while the vector grows, which a
        // pointer would not, and it must be taken before the recursion adds more records.
        drawn.dwItemData = m_drawn.size();
        SetMenuItemInfo(menu, static_cast<UINT>(k), TRUE, &drawn);
        if (info.hSubMenu) ToOwnerDraw(info.hSubMenu);
    }
}

void CIconedMenu::Restore() {
    for (const SDrawnItem& item : m_drawn) {
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_DATA;
        info.fType = item.type;
        info.dwItemData = 0;
        SetMenuItemInfo(item.menu, item.position, TRUE, &info);
    }
    m_drawn.clear();
}

void CIconedMenu::MeasureItem(MEASUREITEMSTRUCT& item) {
    // Item data of 0 or beyond the list belongs to no record, and the sizes are left untouched.
    if (item.itemData == 0 || item.itemData > m_drawn.size()) return;
    const SDrawnItem& drawn = m_drawn[item.itemData - 1];
    const HDC dc = GetDC(m_hWnd);
    // The same font as in DrawMenuText, otherwise the measured width would not fit the drawn text.
    const HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    const size_t tab = drawn.text.find('\t');
    RECT name{0, 0, 0, 0}, keys{0, 0, 0, 0};
    const std::string before = drawn.text.substr(0, tab),
                      after = tab == std::string::npos ? "" : drawn.text.substr(tab + 1);
    DrawText(dc, before.c_str(), -1, &name, DT_SINGLELINE | DT_CALCRECT);
    DrawText(dc, after.c_str(), -1, &keys, DT_SINGLELINE | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    // Icon column, name, a 24-pixel gap with the shortcut if there is one, and a 24-pixel margin.
    // A name of 60 and a shortcut of 40 give 24 + 60 + 24 + 40 + 24 = 172. The height is at least
    // 20: a text 13 high gives 20, one 16 high gives 22.
    item.itemWidth = static_cast<UINT>(kIconColumn + name.right + (after.empty() ? 0 : 24 + keys.right) + 24);
    item.itemHeight = static_cast<UINT>(std::max<LONG>(kIconSize + 4, name.bottom + 6));
}

void CIconedMenu::DrawItem(const DRAWITEMSTRUCT& item) {
    if (item.itemData == 0 || item.itemData > m_drawn.size()) return;
    const SDrawnItem& drawn = m_drawn[item.itemData - 1];
    const HDC dc = item.hDC;
    const bool selected = item.itemState & ODS_SELECTED;
    const bool grayed = item.itemState & (ODS_GRAYED | ODS_DISABLED);
    RECT r = item.rcItem;
    FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // Items that open a sub-menu get no icon, whatever their command is.
    const int icon = drawn.popup ? -1 : IconIndex(drawn.command);
    const int iconTop = (r.top + r.bottom - kIconSize) / 2;
    if (icon >= 0) {
        if (grayed) {
            // ImageList_GetIcon makes a new icon that has to be destroyed after drawing.
            if (HICON copy = ImageList_GetIcon(m_images, icon, 0)) {
                DrawState(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(copy), 0, r.left + 4, iconTop, 0, 0,
                          DST_ICON | DSS_DISABLED);
                DestroyIcon(copy);
            }
        } else {
            ImageList_Draw(m_images, icon, dc, r.left + 4, iconTop, ILD_TRANSPARENT);
        }
    } else if (drawn.state & MFS_CHECKED) {
        const HPEN pen =
            CreatePen(PS_SOLID, 2, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const HGDIOBJ old = SelectObject(dc, pen);
        const POINT mark[3] = {
            {r.left + 7, iconTop + 8}, {r.left + 10, iconTop + 11}, {r.left + 16, iconTop + 4}};
        Polyline(dc, mark, 3);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    // Grey wins over the highlight: a disabled item under the pointer keeps grey text on the
    // highlighted background.
    const COLORREF colour = GetSysColor(grayed     ? COLOR_GRAYTEXT
                                        : selected ? COLOR_HIGHLIGHTTEXT
                                                   : COLOR_WINDOWTEXT);
    RECT text{r.left + kIconColumn, r.top, r.right - 16, r.bottom};
    DrawMenuText(dc, text, drawn.text.c_str(), colour);
    if (drawn.popup) {
        const HGDIOBJ oldBrush =
            SelectObject(dc, GetSysColorBrush(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        const int cy = (r.top + r.bottom) / 2;
        const POINT arrow[3] = {{r.right - 12, cy - 4}, {r.right - 8, cy}, {r.right - 12, cy + 4}};
        Polygon(dc, arrow, 3);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
    }
}

void CIconedMenu::DrawMenuText(HDC dc, const RECT& rect, const char* text, COLORREF colour) {
    const COLORREF bound = m_binds.GetColor(text);
    // A bound colour overrides the colour for the item's state, even when the item is grey or
    // selected. Binding an item to the default colour itself has no effect.
    SetTextColor(dc, bound == m_binds.m_defaultColor ? colour : bound);
    SetBkMode(dc, TRANSPARENT);
    const HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    // The underlines of access keys show only if the last input came from the keyboard.
    const UINT cues = platform::ui::LastInputWasKeyboard() ? 0 : DT_HIDEPREFIX;
    const std::string all = text ? text : "";
    const size_t tab = all.find('\t');
    RECT r = rect;
    // For "&Open\tCtrl+O" this draws Open at the left and the second call draws Ctrl+O at the
    // right. Without a tab, substr takes the whole text.
    DrawText(dc, all.substr(0, tab).c_str(), -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | cues);
    if (tab != std::string::npos) {
        r = rect;
        DrawText(dc, all.substr(tab + 1).c_str(), -1, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | cues);
    }
    SelectObject(dc, old);
}

BOOL CIconedMenu::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        // TrackPopup names this window as the menu's window, so size and draw requests arrive
        // here; those for other control types are left unhandled.
        case WM_MEASUREITEM:
            if (auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
                item && item->CtlType == ODT_MENU) {
                MeasureItem(*item);
                result = TRUE;
                return TRUE;
            }
            return FALSE;
        case WM_DRAWITEM:
            if (auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
                item && item->CtlType == ODT_MENU) {
                DrawItem(*item);
                result = TRUE;
                return TRUE;
            }
            return FALSE;
        case WM_COMMAND:
            // The owner's answer is passed back as the result. Without an owner the command ends
            // here with 0.
            result = m_owner ? SendMessage(m_owner, WM_COMMAND, wParam, lParam) : 0;
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL InsertMenuString(HMENU& menu, UINT position, const char* text, UINT command) {
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_TYPE | MIIM_ID;
    info.fType = MFT_STRING;
    info.wID = command;
    // The cast only satisfies the struct's type, since inserting reads the text. The text must not
    // be null, because its length is taken below.
    info.dwTypeData = const_cast<char*>(text);
    info.cch = static_cast<UINT>(std::strlen(text));
    return InsertMenuItem(menu, position, TRUE, &info);
}
