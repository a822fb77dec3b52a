/*
 * Puts message handlers in front of the system list view and lets it do the actual drawing. The
 * base handler takes painting and the frame calculation; the two derived lists do their own work
 * first and then pass the message down to it. The counting list stores a requested row count under
 * a lock and invalidates the window, so the paint that follows applies it on the window's own
 * thread. The tooltip list follows the cell under the mouse and asks its parent for a text when
 * that cell changes.
 */
#include "terminal/controls/ui/MemListViewCtrl.h"

BOOL CMemListViewCtrl::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT& result) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            const HDC dc = BeginPaint(m_hWnd, &paint);
            // The list view draws into the device context given in wParam. BeginPaint has already
            // marked the area as painted, so the control must not begin a paint of its own.
            DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
            EndPaint(m_hWnd, &paint);
            result = 0;
            return TRUE;
        }
        case WM_NCCALCSIZE: {
            // SB_HORZ is 0, so zero is a real choice here and the field's default of -1 is what
            // means that nothing is hidden.
            if (m_hiddenScrollBars != SB_HORZ && m_hiddenScrollBars != SB_VERT &&
                m_hiddenScrollBars != SB_BOTH)
                return FALSE;
            const DWORD bars = m_hiddenScrollBars == SB_HORZ   ? WS_HSCROLL
                               : m_hiddenScrollBars == SB_VERT ? WS_VSCROLL
                                                               : WS_HSCROLL | WS_VSCROLL;
            // Before every calculation of the frame, so that bars the list turns on never show.
            const DWORD style = static_cast<DWORD>(GetWindowLong(m_hWnd, GWL_STYLE));
            // Written only when one of the bits is set, because each SetWindowLong sends style
            // change messages.
            if (style & bars) SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG>(style & ~bars));
            DefWindowProc(message, wParam, lParam);
            result = 0;
            return TRUE;
        }
        case WM_INITDIALOG:
            SendMessage(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_DOUBLEBUFFER);
            return FALSE;
        default:
            return FALSE;
    }
}

// --- the deferred count --------------------------------------------------------------------------

BOOL CCountMemListViewCtrl::SetItemCountDeferred(int count, DWORD flags) {
    Win32::CLock lock(m_lock);
    // A later call overwrites an earlier one: requests for 10, 20 and 30 rows before a paint leave
    // only 30. Zero is a valid count that empties the list; -1 is reserved for no request.
    m_pendingCount = count;
    m_pendingFlags = flags;
    InvalidateRect(m_hWnd, nullptr, FALSE);
    return 1;
}

void CCountMemListViewCtrl::ApplyPendingCount() {
    // Held until the count is applied, so a thread setting a new one waits and cannot change count
    // and flags halfway.
    Win32::CLock lock(m_lock);
    if (m_pendingCount == -1) return;
    const LRESULT current = SendMessage(m_hWnd, LVM_GETITEMCOUNT, 0, 0);
    // With an unchanged count the list gets no message and the flags are dropped; the rows are
    // still redrawn, because the request invalidated the window.
    if (current != m_pendingCount) {
        SendMessage(m_hWnd, LVM_SETITEMCOUNT, static_cast<WPARAM>(m_pendingCount),
                    static_cast<LPARAM>(m_pendingFlags));
        // Only a list that was empty gets its first row selected: going from 0 to 50 rows selects
        // row 0, while going from 50 to 80 sends no selection messages. The new count differs from
        // 0 here, so row 0 exists.
        if (current == 0) {
            LVITEM item{};
            // Item -1 addresses all rows, and a zero state under this mask clears their selection.
            // A single-selection list skips the step.
            if (!(GetWindowLong(m_hWnd, GWL_STYLE) & LVS_SINGLESEL)) {
                item.stateMask = LVIS_SELECTED;
                SendMessage(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(&item));
            }
            item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessage(m_hWnd, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
            SendMessage(m_hWnd, LVM_ENSUREVISIBLE, 0, FALSE);
        }
    }
    m_pendingCount = -1;
}

BOOL CCountMemListViewCtrl::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                 LRESULT& result) {
    // The count goes in at the paint, before anything is drawn; the lock is not held while drawing.
    if (message == WM_PAINT) ApplyPendingCount();
    return CMemListViewCtrl::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// --- the tooltip per cell ------------------------------------------------------------------------

int CToolTipMemListViewCtrl::s_lastItem = -1;
int CToolTipMemListViewCtrl::s_lastSubItem = -1;

// The tooltip control knows a tool by its window and id together, so adding the tool and updating
// its text both build the struct here. The text buffer belongs to the caller and must outlive the
// message sent with it.
TOOLINFO CToolTipMemListViewCtrl::Tool(char* text) const {
    TOOLINFO tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_ABSOLUTE;
    tool.hwnd = GetParent(m_hWnd);
    tool.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    tool.lpszText = text;
    return tool;
}

void CToolTipMemListViewCtrl::CreateToolTip() {
    m_toolTip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, m_hWnd, nullptr, nullptr, nullptr);
    if (!m_toolTip) return;
    // No text until the pointer is over a cell: the empty part of the list shows no tip.
    char initial[] = "";
    TOOLINFO tool = Tool(initial);
    SendMessage(m_toolTip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessage(m_toolTip, TTM_ACTIVATE, TRUE, 0);
}

bool CToolTipMemListViewCtrl::OnMouseMove(UINT message, WPARAM wParam, LPARAM lParam) {
    // The row comes from the first hit test and the column from the second. Away from any row the
    // item is -1, and the parent can be asked about that too.
    LVHITTESTINFO hit{{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, -1, -1};
    const int item = static_cast<int>(SendMessage(m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    SendMessage(m_hWnd, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    // Within the same cell the move is only relayed. The tool is registered without subclassing,
    // so the tooltip sees no mouse messages by itself and could not time its appearance.
    if (item == s_lastItem && hit.iSubItem == s_lastSubItem) {
        MSG relayed{m_hWnd, message, wParam, lParam, 0, {0, 0}};
        SendMessage(m_toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
        return true;
    }
    // Stored before the parent is asked, so a parent that takes the move is not asked again while
    // the pointer stays in that cell.
    s_lastItem = item;
    s_lastSubItem = hit.iSubItem;
    SCellToolTipInfo info{};
    info.tti.hdr = {m_hWnd, 0, TTN_GETDISPINFO};
    info.iItem = item;
    info.iSubItem = hit.iSubItem;
    if (SendMessage(GetParent(m_hWnd), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info))) return false;
    // Only szText is read, so a parent that sets another field of the struct shows nothing. Left
    // untouched it is empty, and no tip appears.
    TOOLINFO tool = Tool(info.tti.szText);
    SendMessage(m_toolTip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&tool));
    // Switching off and on hides the tip of the previous cell and lets the new one appear afresh.
    SendMessage(m_toolTip, TTM_ACTIVATE, FALSE, 0);
    SendMessage(m_toolTip, TTM_ACTIVATE, TRUE, 0);
    return true;
}

BOOL CToolTipMemListViewCtrl::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                   LRESULT& result) {
    switch (message) {
        case WM_CREATE:
            CreateToolTip();
            break;
        case WM_DESTROY:
            if (m_toolTip) ::DestroyWindow(m_toolTip);
            // Cleared so that a late mouse move goes straight to the base handler.
            m_toolTip = nullptr;
            break;
        case WM_MOUSEMOVE:
            if (m_toolTip && !OnMouseMove(message, wParam, lParam)) {
                result = 0;
                return TRUE;
            }
            break;
        default:
            break;
    }
    return CMemListViewCtrl::ProcessWindowMessage(window, message, wParam, lParam, result);
}
