/*
 * Shows the full text of a list or combo box item that is too wide for its control, in a tracking
 * tooltip placed by hand. A mouse move measures the text, shows or hides the tip and starts a
 * timer; the timer then polls the cursor, since a window gets no mouse moves once the pointer has
 * left it. The tip window is made when the control is subclassed and destroyed on the control's
 * WM_DESTROY. The combo box attaches its drop-down list later, when that list first asks for its
 * colours.
 */
#include "terminal/foundation/ui/ToolTipControls.h"

#include <vector>

#include "platform/ui/controls/ListBox.h"

namespace {

constexpr UINT_PTR kTipTimer = 1;
constexpr UINT kTipTimerMs = 80;

// Measures with the control's own font: a DC from GetDC starts with the system font, whose widths
// would give a wrong verdict on whether the text fits. The old font goes back before the DC is
// released.
int TextWidth(HWND control, const std::string& text) {
    const HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    if (old) SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

// Asks for the cursor's present position instead of taking it from a message, so it also works
// from a timer after the pointer has left the window.
bool CursorIn(HWND window, const RECT& area) {
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(window, &cursor);
    return PtInRect(&area, cursor);
}

}  // namespace

// --- the tip ------------------------------------------------------------------------------------

HWND CreateControlTip(HWND owner, HWND control, std::string text, int width, DWORD style, DWORD exStyle,
                      UINT flags) {
    const HWND tip = CreateWindowEx(exStyle, TOOLTIPS_CLASS, nullptr, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
    if (!tip) return nullptr;
    TOOLINFO tool{};
    tool.cbSize = sizeof tool;
    // TTF_IDISHWND makes uId a window handle instead of a number, and TTF_SUBCLASS lets the tip
    // watch that window's mouse messages itself, so nobody has to relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS | flags;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text.data();
    SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessage(tip, TTM_SETMAXTIPWIDTH, 0, width);
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 7000);
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 700);
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_RESHOW, 0);
    return tip;
}

bool CTrackingTip::Create(HWND control) {
    m_toolTip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, control, nullptr, nullptr, nullptr);
    if (!m_toolTip) return false;
    m_text.clear();
    m_tool = {};
    m_tool.cbSize = sizeof(TOOLINFO);
    // TTF_TRACK leaves showing and placing to Show and Hide. TTF_TRANSPARENT passes mouse messages
    // on to the control below, which would otherwise lose them to a tip lying over it.
    m_tool.uFlags = TTF_TRACK | TTF_TRANSPARENT;
    m_tool.hwnd = control;
    m_tool.lpszText = m_text.data();
    SendMessage(m_toolTip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&m_tool));
    // Setting a width lets the tip break lines at newlines; this one is too large for ordinary
    // text to wrap.
    SendMessage(m_toolTip, TTM_SETMAXTIPWIDTH, 0, 32767);
    SetColours(GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT));
    RECT margin{0, -1, 0, -1};
    SendMessage(m_toolTip, TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(&margin));
    // The control's font keeps the tip's text the same size as the item's text.
    SendMessage(m_toolTip, WM_SETFONT, static_cast<WPARAM>(SendMessage(control, WM_GETFONT, 0, 0)), FALSE);
    SetWindowLong(m_toolTip, GWL_STYLE, GetWindowLong(m_toolTip, GWL_STYLE) & ~static_cast<LONG>(WS_BORDER));
    return true;
}

// The tool structure points into m_text, and assigning a longer string may move its buffer, so the
// pointer is renewed before each update. Text and position are set before activation, so the tip
// doesn't come up with the previous item's.
void CTrackingTip::Show(const std::string& text, POINT screen) {
    m_text = text;
    m_tool.lpszText = m_text.data();
    SendMessage(m_toolTip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&m_tool));
    SendMessage(m_toolTip, TTM_TRACKPOSITION, 0, MAKELPARAM(screen.x, screen.y));
    SendMessage(m_toolTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&m_tool));
}

void CTrackingTip::Hide() {
    if (m_toolTip) SendMessage(m_toolTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&m_tool));
}

// Clearing the handle makes a second Destroy, or a later Hide, do nothing.
void CTrackingTip::Destroy() {
    if (m_toolTip) DestroyWindow(m_toolTip);
    m_toolTip = nullptr;
}

void CTrackingTip::SetColours(COLORREF text, COLORREF background) {
    SendMessage(m_toolTip, TTM_SETTIPTEXTCOLOR, text, 0);
    SendMessage(m_toolTip, TTM_SETTIPBKCOLOR, background, 0);
}

// --- list box -----------------------------------------------------------------------------------

CToolTipListBox::~CToolTipListBox() = default;

BOOL CToolTipListBox::SubclassWindow(HWND listBox) {
    // The base class must be named here: this method hides the inherited one, and a plain call
    // would recurse.
    if (!WindowImpl::SubclassWindow(listBox)) return FALSE;
    m_shown = false;
    m_tip.Create(listBox);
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
            // Other timers on this window belong to the list box itself and must go on to it.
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
            // FALSE lets the control still handle its own destruction.
            return FALSE;
        default:
            return FALSE;
    }
}

void CToolTipListBox::HideTip() {
    m_tip.Hide();
    m_shown = false;
}

void CToolTipListBox::OnMouseMove(LPARAM lParam) {
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT client{};
    GetClientRect(m_hWnd, &client);
    if (!PtInRect(&client, p)) {
        HideTip();
        return;
    }
    // The low word is the index of the nearest item; the high word is non-zero when the point lies
    // outside the client area.
    const LRESULT hit = SendMessage(m_hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(p.x, p.y));
    const int item = LOWORD(static_cast<DWORD_PTR>(hit));
    const LRESULT count = SendMessage(m_hWnd, LB_GETCOUNT, 0, 0);
    // Below the last item no tip is left standing over the empty part of the list.
    if (HIWORD(static_cast<DWORD_PTR>(hit)) != 0 || count <= 0 || item >= count) {
        HideTip();
        return;
    }

    const LRESULT length = SendMessage(m_hWnd, LB_GETTEXTLEN, item, 0);
    // LB_GETTEXTLEN answers LB_ERR, a negative number, for an item it can't read.
    if (length < 0) return;
    // The length leaves out the terminating null that LB_GETTEXT writes, hence the extra byte.
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    SendMessage(m_hWnd, LB_GETTEXT, item, reinterpret_cast<LPARAM>(buffer.data()));
    const std::string text(buffer.data());
    RECT itemRect{};
    SendMessage(m_hWnd, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&itemRect));
    // Two points are the rectangle's two corners; the tip is placed in screen coordinates.
    MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&itemRect), 2);

    // Three pixels are kept back: in an item 120 wide, text of 118 gets a tip and text of 117 does
    // not.
    if (TextWidth(m_hWnd, text) > (itemRect.right - itemRect.left) - 3) {
        const LONG height = itemRect.bottom - itemRect.top;
        // The tip's top stands one item height above the item: for an item from 200 to 216 it is
        // 184.
        m_tip.Show(text, POINT{itemRect.left, itemRect.top - height});
        m_shown = true;
        // Setting a timer with the same id restarts it, so repeated moves don't pile up timers.
        SetTimer(m_hWnd, kTipTimer, kTipTimerMs, nullptr);
    } else {
        HideTip();
    }
}

// A drop-down list can close under a cursor that stays still, so visibility is checked along with
// the position. The timer ends here and not in HideTip.
void CToolTipListBox::OnTimer() {
    RECT client{};
    GetClientRect(m_hWnd, &client);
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
    m_tip.Destroy();
    m_shown = false;
}

// --- combo box ----------------------------------------------------------------------------------

CToolTipComboBox::~CToolTipComboBox() = default;

BOOL CToolTipComboBox::SubclassWindow(HWND comboBox) {
    if (!WindowImpl::SubclassWindow(comboBox)) return FALSE;
    m_tip.Create(comboBox);
    return TRUE;
}

BOOL CToolTipComboBox::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT& result) {
    switch (message) {
        case WM_CTLCOLORLISTBOX:
            // The message carries the list's handle in lParam and comes again with later paints;
            // the check attaches the list once.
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
    // With a 17-pixel thumb, a client area 150 wide ends at 131.
    area.right -= GetSystemMetrics(SM_CXHTHUMB) + 2;
    return area;
}

void CToolTipComboBox::OnMouseMove(LPARAM lParam) {
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const RECT area = ActiveArea();
    if (!PtInRect(&area, p)) {
        m_tip.Hide();
        return;
    }
    const std::string text = platform::ui::WindowText(m_hWnd);
    if (TextWidth(m_hWnd, text) > (area.right - area.left) - 6) {
        // The tip copies the look of the combo box's text, which is highlighted while the box has
        // the focus.
        const bool focused = GetFocus() == m_hWnd;
        m_tip.SetColours(GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT),
                         GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        POINT corner{area.left + 1, area.top + 3};
        ClientToScreen(m_hWnd, &corner);
        m_tip.Show(text, corner);
        SetTimer(m_hWnd, kTipTimer, kTipTimerMs, nullptr);
    } else {
        m_tip.Hide();
    }
}

void CToolTipComboBox::OnTimer() {
    if (!CursorIn(m_hWnd, ActiveArea())) {
        KillTimer(m_hWnd, kTipTimer);
        m_tip.Hide();
    }
}

// The list part is detached if it is still attached, so its window no longer calls into this
// object.
void CToolTipComboBox::OnDestroy() {
    m_tip.Destroy();
    if (m_list.m_hWnd) m_list.UnsubclassWindow();
}
