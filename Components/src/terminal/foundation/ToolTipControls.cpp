/*
 * Shows the full text of a list box row or a combo box in a tracking tooltip when the text is
 * wider than its place. Each control subclasses an existing window and creates its tip; mouse
 * moves then measure the text and show or hide the tip. Moves stop once the cursor has left, so
 * showing a tip also starts a timer that checks the cursor and hides it. The combo box holds a
 * list box object as well and attaches it to its drop-down list when that list first asks for its
 * colours.
 */
#include "terminal/foundation/ToolTipControls.h"

#include <vector>

namespace {

constexpr UINT_PTR kTipTimer = 1;
constexpr UINT kTipTimerMs = 80;

// A tracking tooltip owned by the control, drawn over it in the highlight colours without a border,
// so that it reads as the control's own text running on.
HWND CreateTrackingToolTip(HWND control, TOOLINFO& tool, std::string& text) {
    const HWND tip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr,
                                    WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, control, nullptr, nullptr, nullptr);
    if (!tip) return nullptr;
    text.clear();
    tool = {};
    tool.cbSize = sizeof(TOOLINFO);
    // TTF_TRACK leaves the tip's place and visibility to the messages sent here. TTF_TRANSPARENT
    // passes mouse messages on to the control, which would otherwise miss the moves over the part
    // that the tip covers.
    tool.uFlags = TTF_TRACK | TTF_TRANSPARENT;
    tool.hwnd = control;
    // The tooltip finds the tool by its window and id, here the control and 0, so later messages
    // must carry the same record. The pointer leads into the caller's string, which has to live as
    // long as the record is used.
    tool.lpszText = text.data();
    SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessage(tip, TTM_SETMAXTIPWIDTH, 0, 32767);
    SendMessage(tip, TTM_SETTIPBKCOLOR, GetSysColor(COLOR_HIGHLIGHT), 0);
    SendMessage(tip, TTM_SETTIPTEXTCOLOR, GetSysColor(COLOR_HIGHLIGHTTEXT), 0);
    RECT margin{0, -1, 0, -1};
    SendMessage(tip, TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(&margin));
    // The control's font makes the letters match. WM_SETFONT does not pass ownership, so the font
    // stays the control's to delete.
    SendMessage(tip, WM_SETFONT, static_cast<WPARAM>(SendMessage(control, WM_GETFONT, 0, 0)), FALSE);
    SetWindowLong(tip, GWL_STYLE, GetWindowLong(tip, GWL_STYLE) & ~static_cast<LONG>(WS_BORDER));
    return tip;
}

int TextWidth(HWND control, const std::string& text) {
    const HDC dc = GetDC(control);
    // A fresh device context does not have the control's font, so that font is selected for
    // measuring, and the old one is put back before the release.
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    if (old) SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

void ShowTip(HWND tip, TOOLINFO& tool, std::string& text, const std::string& newText, POINT screen) {
    // Assigning may move the string's buffer, so the pointer is taken again afterwards. Text and
    // position are sent before the activation, so the tip does not appear with the previous text
    // or place.
    text = newText;
    tool.lpszText = text.data();
    SendMessage(tip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessage(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(screen.x, screen.y));
    SendMessage(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

bool CursorIn(HWND window, const RECT& area) {
    // Asked for directly, because a timer message carries no cursor position.
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(window, &cursor);
    return PtInRect(&area, cursor);
}

}  // namespace

// --- list box -----------------------------------------------------------------------------------

CToolTipListBox::~CToolTipListBox() = default;

BOOL CToolTipListBox::SubclassWindow(HWND listBox) {
    if (!WindowImpl::SubclassWindow(listBox)) return FALSE;
    m_shown = false;
    // If the tooltip cannot be created, m_toolTip is null and the result is still TRUE: it reports
    // the subclassing alone.
    m_toolTip = CreateTrackingToolTip(listBox, m_tool, m_text);
    return TRUE;
}

BOOL CToolTipListBox::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                           LRESULT& result) {
    switch (message) {
        case WM_MOUSEMOVE:
            OnMouseMove(lParam);
            result = DefWindowProc(message, wParam, lParam);
            return TRUE;
        case WM_TIMER:
            // A timer with another id is not the tip's and is left unhandled.
            if (wParam != kTipTimer) return FALSE;
            OnTimer();
            result = 0;
            return TRUE;
        case WM_LBUTTONUP:
            OnLButtonUp();
            result = DefWindowProc(message, wParam, lParam);
            return TRUE;
        case WM_DESTROY:
            OnDestroy();
            // Reported as unhandled although the tip is gone, because the window's own handling of
            // WM_DESTROY must still run.
            return FALSE;
        default:
            return FALSE;
    }
}

void CToolTipListBox::HideTip() {
    if (m_toolTip) SendMessage(m_toolTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&m_tool));
    m_shown = false;
}

void CToolTipListBox::OnMouseMove(LPARAM lParam) {
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // A window that has captured the mouse also receives moves from outside its client area.
    if (!PtInRect(&client, p)) {
        HideTip();
        return;
    }
    const LRESULT hit = SendMessage(m_hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(p.x, p.y));
    const int item = LOWORD(static_cast<DWORD_PTR>(hit));
    const LRESULT count = SendMessage(m_hWnd, LB_GETCOUNT, 0, 0);
    // The low word of the answer is the row; a high word other than 0 means that the point lies
    // outside the client area. The count catches an empty list, which has no row to ask about.
    if (HIWORD(static_cast<DWORD_PTR>(hit)) != 0 || count <= 0 || item >= count) return;

    const LRESULT length = SendMessage(m_hWnd, LB_GETTEXTLEN, item, 0);
    if (length < 0) return;
    // LB_GETTEXTLEN does not count the terminator, hence the extra byte.
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    SendMessage(m_hWnd, LB_GETTEXT, item, reinterpret_cast<LPARAM>(buffer.data()));
    const std::string text(buffer.data());
    RECT itemRect{};
    SendMessage(m_hWnd, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&itemRect));
    // The rectangle is converted as two points to screen coordinates, which TTM_TRACKPOSITION
    // expects.
    MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&itemRect), 2);

    // In a row 120 pixels wide the tip appears from a text width of 118 pixels.
    if (TextWidth(m_hWnd, text) > (itemRect.right - itemRect.left) - 3) {
        const LONG height = itemRect.bottom - itemRect.top;
        ShowTip(m_toolTip, m_tool, m_text, text, POINT{itemRect.left, itemRect.top - height});
        m_shown = true;
        // Setting the same id again restarts the timer and adds none, so each such move puts the
        // check off by another 80 ms.
        SetTimer(m_hWnd, kTipTimer, kTipTimerMs, nullptr);
    } else {
        HideTip();
    }
}

void CToolTipListBox::OnTimer() {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // Visibility is tested too, since a drop-down list can close while the cursor is still over
    // its place.
    if (!CursorIn(m_hWnd, client) || !IsWindowVisible(m_hWnd)) {
        KillTimer(m_hWnd, kTipTimer);
        HideTip();
    }
}

void CToolTipListBox::OnLButtonUp() {
    HideTip();
    SetFocus(m_hWnd);
}

void CToolTipListBox::OnDestroy() {
    if (m_toolTip) ::DestroyWindow(m_toolTip);
    // Cleared so that a later HideTip sends nothing to the destroyed window.
    m_toolTip = nullptr;
    m_shown = false;
}

// --- combo box ----------------------------------------------------------------------------------

CToolTipComboBox::~CToolTipComboBox() = default;

BOOL CToolTipComboBox::SubclassWindow(HWND comboBox) {
    if (!WindowImpl::SubclassWindow(comboBox)) return FALSE;
    m_toolTip = CreateTrackingToolTip(comboBox, m_tool, m_text);
    return TRUE;
}

BOOL CToolTipComboBox::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT& result) {
    switch (message) {
        case WM_CTLCOLORLISTBOX:
            // The drop-down list sends this message with its own handle in lParam, which is how
            // its window becomes known. The test attaches it once, and FALSE leaves the colours to
            // the default handling.
            if (!m_list.m_hWnd) m_list.SubclassWindow(reinterpret_cast<HWND>(lParam));
            return FALSE;
        case WM_MOUSEMOVE:
            OnMouseMove(lParam);
            result = DefWindowProc(message, wParam, lParam);
            return TRUE;
        case WM_TIMER:
            if (wParam != kTipTimer) return FALSE;
            OnTimer();
            result = 0;
            return TRUE;
        case WM_DESTROY:
            OnDestroy();
            return FALSE;
        default:
            return FALSE;
    }
}

// The client area without the drop button.
RECT CToolTipComboBox::ActiveArea() const {
    RECT area{};
    GetClientRect(m_hWnd, &area);
    // With a client area of 200 pixels and a thumb of 17, the area ends at 181. OnMouseMove and
    // OnTimer both use it, so the tip also goes when the cursor moves onto the drop button.
    area.right -= GetSystemMetrics(SM_CXHTHUMB) + 2;
    return area;
}

void CToolTipComboBox::HideTip() {
    if (m_toolTip) SendMessage(m_toolTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&m_tool));
}

void CToolTipComboBox::OnMouseMove(LPARAM lParam) {
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const RECT area = ActiveArea();
    if (!PtInRect(&area, p)) {
        HideTip();
        return;
    }
    const int length = GetWindowTextLength(m_hWnd);
    // A length of 0 or less still gives one zeroed byte, so an empty text reads as an empty
    // string.
    std::vector<char> buffer(static_cast<size_t>(length > 0 ? length : 0) + 1);
    GetWindowText(m_hWnd, buffer.data(), static_cast<int>(buffer.size()));
    const std::string text(buffer.data());
    // In an area 181 pixels wide the tip appears from a text width of 176 pixels.
    if (TextWidth(m_hWnd, text) > (area.right - area.left) - 6) {
        // The tip was created in the highlight colours, which suit a focused box; the focus may
        // have changed since, so the colours are chosen again at each showing.
        const bool focused = GetFocus() == m_hWnd;
        SendMessage(m_toolTip, TTM_SETTIPTEXTCOLOR,
                    GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT), 0);
        SendMessage(m_toolTip, TTM_SETTIPBKCOLOR, GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_WINDOW), 0);
        POINT corner{area.left + 1, area.top + 3};
        ClientToScreen(m_hWnd, &corner);
        ShowTip(m_toolTip, m_tool, m_text, text, corner);
        SetTimer(m_hWnd, kTipTimer, kTipTimerMs, nullptr);
    } else {
        HideTip();
    }
}

void CToolTipComboBox::OnTimer() {
    if (!CursorIn(m_hWnd, ActiveArea())) {
        KillTimer(m_hWnd, kTipTimer);
        HideTip();
    }
}

void CToolTipComboBox::OnDestroy() {
    if (m_toolTip) ::DestroyWindow(m_toolTip);
    m_toolTip = nullptr;
    // m_list has no window if the drop-down list never asked for its colours.
    if (m_list.m_hWnd) m_list.UnsubclassWindow();
}
