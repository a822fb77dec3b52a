/*
 * Draws a small button showing the colour of a window's link and lets the user pick another from
 * an owner-drawn popup. Create must succeed before TrackMenu can do anything. While TrackMenu
 * waits for the choice, the popup sends its measure, draw and select messages to this window,
 * whose handlers use the item size and cursor position stored just before. Menu entries count from
 * 1, whereas m_linkIndex and the popup's item data count from 0.
 */
#include "terminal/controls/ui/CaptionButton.h"

#include <algorithm>

#include "platform/gdi/Draw.h"
#include "platform/ui/Messages.h"
#include "platform/ui/controls/ToolTip.h"
#include "platform/ui/frame/Menu.h"

namespace {

constexpr int kImageWidth = 16;
constexpr int kImageHeight = 8;

// The room each tip text takes, so that a tip on the left ends at the menu.
constexpr int kTipWidths[CCaptionButton::kEntryCount] = {170, 170, 157, 90};

// Describes the one tool of the tip window. Owner and button together identify it, so every
// message has to pass the same pair as TTM_ADDTOOL did. The struct holds only a pointer to the
// text, which must outlive its use.
TOOLINFO TipTool(HWND owner, HWND button, const char* text) {
    TOOLINFO tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS | TTF_TRACK | TTF_ABSOLUTE | TTF_TRANSPARENT;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(button);
    tool.lpszText = const_cast<char*>(text);
    return tool;
}

}  // namespace

CCaptionButton::CCaptionButton() = default;

CCaptionButton::~CCaptionButton() {
    // Destroying the window runs the WM_DESTROY handler, which takes the tip with it. The menu is
    // attached to no window, so it needs its own DestroyMenu.
    if (m_hWnd) DestroyWindow();
    if (m_menu) DestroyMenu(m_menu);
}

// Takes the entry counted from 1; anything but the three link colours gets the button face.
COLORREF CCaptionButton::SwatchColour(int entry) {
    switch (entry) {
        case 1:
            return RGB(255, 0, 0);
        case 2:
            return RGB(0, 255, 0);
        case 3:
            return RGB(0, 0, 255);
        default:
            return GetSysColor(COLOR_BTNFACE);
    }
}

// Entries 1 to 3 link to the red, green and blue windows, and 4 removes the link, in the order of
// SwatchColour and kTipWidths.
const char* CCaptionButton::TipText(int entry) {
    switch (entry) {
        case 1:
            return "Связать с \"красными\" окнами";
        case 2:
            return "Связать с \"зелеными\" окнами";
        case 3:
            return "Связать с \"синими\" окнами";
        case 4:
            return "Убрать связь";
        default:
            return "";
    }
}

HWND CCaptionButton::Create(HWND frame) {
    if (!WindowImpl::Create(frame, RECT{0, 0, 0, 0}, "", WS_CHILD)) return nullptr;
    m_menu = CreatePopupMenu();
    // These items are never shown themselves; TrackMenu copies their check marks into a fresh
    // popup.
    for (UINT id = 1; id <= kEntryCount; ++id) AppendMenu(m_menu, MF_OWNERDRAW, id, nullptr);
    m_linkIndex = kNoLink;
    m_tip = CreateWindowEx(0, TOOLTIPS_CLASS, "", TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0, m_hWnd, nullptr,
                           nullptr, nullptr);
    if (m_tip) {
        m_tipText = "Tip";
        TOOLINFO tool = TipTool(frame, m_hWnd, m_tipText.c_str());
        SendMessage(m_tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    }
    return m_hWnd;
}

void CCaptionButton::Draw(HDC dc, bool pressed) const {
    if (!dc) return;
    RECT edge = m_buttonRect;
    DrawEdge(dc, &edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    RECT face = m_buttonRect;
    // Steps inside the two-pixel edge. A button {0,0,24,16} leaves the face {2,2,22,14} and
    // centres the swatch at {4,4,20,12}.
    InflateRect(&face, -2, -2);
    FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
    const int x = face.left + (face.right - face.left - kImageWidth) / 2;
    const int y = face.top + (face.bottom - face.top - kImageHeight) / 2;
    const RECT image{x, y, x + kImageWidth, y + kImageHeight};
    if (m_linkIndex >= 0 && m_linkIndex < kNoLink) {
        const HBRUSH brush = CreateSolidBrush(SwatchColour(m_linkIndex + 1));
        FillRect(dc, &image, brush);
        DeleteObject(brush);
    }
    // No link: an empty frame where a colour would be.
    FrameRect(dc, &image, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// Shows the popup at the cursor and returns only when it closes: the chosen entry from 1, or 0
// when nothing was chosen, in which case the link stays as it was.
int CCaptionButton::TrackMenu() {
    if (!m_hWnd || !m_menu) return 0;
    const HMENU popup = CreatePopupMenu();
    const HDC dc = GetDC(m_hWnd);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    int widest = 0;
    for (UINT id = 1; id <= kEntryCount; ++id) {
        const UINT state = GetMenuState(m_menu, id, MF_BYCOMMAND);
        // For an owner-drawn item the last argument is its item data, here the index from 0 that
        // WM_DRAWITEM turns back into an entry.
        AppendMenu(popup, MF_OWNERDRAW | (state & MF_CHECKED), id,
                   reinterpret_cast<const char*>(static_cast<UINT_PTR>(id - 1)));
        // The item menu's entries have no text: the width follows the button.
        SIZE text{};
        GetTextExtentPoint32(dc, "", 0, &text);
        widest = std::max<int>(widest, text.cx);
    }
    ReleaseDC(m_hWnd, dc);
    // Size and cursor must be set before TrackPopupMenu, since WM_MEASUREITEM and WM_MENUSELECT
    // read them while it runs.
    m_itemHeight = metrics.tmHeight + 6;
    m_itemWidth =
        std::max<int>(m_buttonRect.right - m_buttonRect.left, widest + 4) - GetSystemMetrics(SM_CYMENUCHECK);
    GetCursorPos(&m_cursor);
    // TrackPopupMenu notifies its owner, m_hWnd, so the frame is told about the popup separately.
    SendMessage(GetParent(m_hWnd), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    const int entry =
        static_cast<int>(TrackPopupMenu(popup, TPM_RETURNCMD, m_cursor.x, m_cursor.y, 0, m_hWnd, nullptr));
    HideTip();
    if (entry >= 1 && entry <= kEntryCount) m_linkIndex = entry - 1;
    DestroyMenu(popup);
    return entry >= 1 && entry <= kEntryCount ? entry : 0;
}

// Puts the tip beside the menu according to the room right of the cursor. With a desktop 1920
// wide, items 20 wide and entry 1, a cursor at 500 gives x 620, at 1800 gives 1630 and at 1900
// gives 1690.
POINT CCaptionButton::TipPosition(int entry, POINT cursor, int desktopRight, int itemWidth, int itemHeight) {
    const int allowance = kTipWidths[std::clamp(entry, 1, kEntryCount) - 1];
    const int room = desktopRight - cursor.x;
    POINT at{};
    if (room <= 25)
        at.x = cursor.x - 2 * itemWidth - allowance;
    else if (room >= 200)
        at.x = cursor.x + 6 * itemWidth;
    else
        at.x = cursor.x - allowance;
    // The middle of the entry's row, counted down from the cursor: y 100, height 20 and entry 2
    // give 130.
    at.y = cursor.y + itemHeight / 2 + (entry - 1) * itemHeight;
    return at;
}

void CCaptionButton::HideTip() {
    if (!m_tip) return;
    TOOLINFO tool = TipTool(GetParent(m_hWnd), m_hWnd, m_tipText.c_str());
    SendMessage(m_tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    SendMessage(m_tip, TTM_ACTIVATE, FALSE, 0);
}

void CCaptionButton::OnMenuSelect(UINT entry, UINT flags, HMENU menu) {
    // Flags 0xFFFF with a null menu mean that the menu has closed.
    if ((flags == 0xFFFF && !menu) || entry < 1 || entry > kEntryCount) {
        HideTip();
        return;
    }
    if (!m_tip) return;
    // Stored in the member before TipTool takes its pointer.
    m_tipText = TipText(static_cast<int>(entry));
    TOOLINFO tool = TipTool(GetParent(m_hWnd), m_hWnd, m_tipText.c_str());
    SendMessage(m_tip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&tool));
    const POINT at = TipPosition(static_cast<int>(entry), m_cursor, GetSystemMetrics(SM_CXSCREEN),
                                 m_itemWidth, m_itemHeight);
    // Text and position are set before activation, so the tip appears in its place. TTM_ACTIVATE
    // undoes the switching off done by HideTip.
    SendMessage(m_tip, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
    SendMessage(m_tip, TTM_ACTIVATE, TRUE, 0);
    SendMessage(m_tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

BOOL CCaptionButton::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_MEASUREITEM: {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (!measure || measure->CtlType != ODT_MENU) return FALSE;
            // At least 1, because subtracting the check mark's size in TrackMenu can leave a
            // narrow button's width at 0 or below.
            measure->itemWidth = static_cast<UINT>(std::max(m_itemWidth, 1));
            measure->itemHeight = static_cast<UINT>(std::max(m_itemHeight, 1));
            result = TRUE;
            return TRUE;
        }
        case WM_DRAWITEM: {
            auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            if (!draw || draw->CtlType != ODT_MENU) return FALSE;
            const HBRUSH brush = CreateSolidBrush(SwatchColour(static_cast<int>(draw->itemData) + 1));
            FillRect(draw->hDC, &draw->rcItem, brush);
            DeleteObject(brush);
            if (draw->itemState & ODS_SELECTED)
                FrameRect(draw->hDC, &draw->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            result = TRUE;
            return TRUE;
        }
        case WM_MENUSELECT:
            OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
            result = 0;
            return TRUE;
        case WM_DESTROY:
            if (m_tip) ::DestroyWindow(m_tip);
            // Cleared so that a later HideTip or OnMenuSelect does not use the dead handle; FALSE
            // lets the message go on to its further handling.
            m_tip = nullptr;
            return FALSE;
        default:
            return FALSE;
    }
}
