#include "platform/ui/property/PropertyGrid.h"

#include <algorithm>

#include "platform/ui/controls/Header.h"

namespace {

LRESULT Send(HWND window, UINT message, WPARAM wParam, const void* record) {
    return SendMessage(window, message, wParam, reinterpret_cast<LPARAM>(record));
}

}  // namespace

CPropertyGridCtrl::~CPropertyGridCtrl() {
    EndEdit();
    m_rows.clear();
}

void CPropertyGridCtrl::InitGrid() {
    const LONG style = GetWindowLong(m_hWnd, GWL_STYLE);
    SetWindowLong(m_hWnd, GWL_STYLE,
                  (style & ~static_cast<LONG>(LVS_TYPEMASK)) |
                      static_cast<LONG>(LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS));
    SendMessage(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    m_gridStyle = 0;
    LoadFonts();
}

int CPropertyGridCtrl::InsertColumn(int index, const char* caption, int width, int format) {
    LVCOLUMN column{LVCF_TEXT | LVCF_WIDTH | LVCF_FMT,
                    format,
                    width,
                    const_cast<char*>(caption ? caption : ""),
                    0,
                    index,
                    0,
                    0};
    return static_cast<int>(Send(m_hWnd, LVM_INSERTCOLUMN, static_cast<WPARAM>(index), &column));
}

int CPropertyGridCtrl::GetColumnCount() const {
    const HWND header = reinterpret_cast<HWND>(SendMessage(m_hWnd, LVM_GETHEADER, 0, 0));
    return static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0));
}

int CPropertyGridCtrl::InsertItem(int row, IProperty* prop) {
    if (!prop) return -1;
    if (row < 0 || row > GetItemCount()) row = GetItemCount();
    LVITEM item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<char*>("");
    const LRESULT at = DefWindowProc(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    if (at < 0) return -1;
    Row cells(static_cast<size_t>(std::max(GetColumnCount(), 1)));
    prop->SetOwner(m_hWnd);
    cells[0].reset(prop);
    m_rows.insert(m_rows.begin() + at, std::move(cells));
    if (m_row >= at) ++m_row;
    return static_cast<int>(at);
}

BOOL CPropertyGridCtrl::SetSubItem(int row, int column, IProperty* prop) {
    if (!prop || row < 0 || row >= GetItemCount() || column < 1 || column >= GetColumnCount()) return FALSE;
    Row& cells = m_rows[static_cast<size_t>(row)];
    if (cells.size() <= static_cast<size_t>(column)) cells.resize(static_cast<size_t>(column) + 1);
    if (cells[static_cast<size_t>(column)].get() == m_editing) EndEdit();
    prop->SetOwner(m_hWnd);
    cells[static_cast<size_t>(column)].reset(prop);
    LVITEM text{};
    text.iSubItem = column;
    text.pszText = const_cast<char*>("");
    Send(m_hWnd, LVM_SETITEMTEXT, static_cast<WPARAM>(row), &text);
    InvalidateProperty(prop);
    return TRUE;
}

IProperty* CPropertyGridCtrl::GetProperty(int row, int column) const {
    if (row < 0 || row >= GetItemCount() || column < 0) return nullptr;
    const Row& cells = m_rows[static_cast<size_t>(row)];
    return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)].get() : nullptr;
}

bool CPropertyGridCtrl::FindProperty(const IProperty* prop, int& row, int& column) const {
    if (!prop) return false;
    for (size_t r = 0; r < m_rows.size(); ++r)
        for (size_t c = 0; c < m_rows[r].size(); ++c)
            if (m_rows[r][c].get() == prop) {
                row = static_cast<int>(r);
                column = static_cast<int>(c);
                return true;
            }
    return false;
}

bool CPropertyGridCtrl::Owns(const IProperty* prop) const {
    int row = 0, column = 0;
    return FindProperty(prop, row, column);
}

BOOL CPropertyGridCtrl::DeleteItem(int row) {
    if (row < 0 || row >= GetItemCount()) return FALSE;
    EndEdit();
    DefWindowProc(LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
    m_rows.erase(m_rows.begin() + row);
    if (m_row == row)
        m_row = -1;
    else if (m_row > row)
        --m_row;
    return TRUE;
}

void CPropertyGridCtrl::DeleteAllItems() {
    EndEdit();
    DefWindowProc(LVM_DELETEALLITEMS, 0, 0);
    m_rows.clear();
    m_row = -1;
    if (HasAddRow()) {
        LVITEM item{};
        item.mask = LVIF_TEXT;
        item.pszText = const_cast<char*>("");
        DefWindowProc(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
}

void CPropertyGridCtrl::SetExtendedGridStyle(DWORD style) {
    const bool had = HasAddRow();
    m_gridStyle = style;
    if (had && !HasAddRow()) {
        EndEdit();
        DefWindowProc(LVM_DELETEITEM, static_cast<WPARAM>(GetItemCount()), 0);
    } else if (!had && HasAddRow()) {
        LVITEM item{};
        item.mask = LVIF_TEXT;
        item.iItem = GetItemCount();
        item.pszText = const_cast<char*>("");
        DefWindowProc(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    SendMessage(m_hWnd, WM_SETTINGCHANGE, 0, 0);
}

BOOL CPropertyGridCtrl::SetItemValue(IProperty* prop, const VARIANT* value) {
    if (!value || !Owns(prop)) return FALSE;
    const BOOL taken = prop->SetValue(*value);
    InvalidateProperty(prop);
    return taken;
}

RECT CPropertyGridCtrl::CellRect(int row, int column) const {
    // Column 0 with LVIR_BOUNDS would be the whole row.
    RECT r{column == 0 ? LVIR_LABEL : LVIR_BOUNDS, column, 0, 0};
    if (!Send(m_hWnd, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), &r)) return {};
    return r;
}

bool CPropertyGridCtrl::ValueRect(IProperty* prop, RECT& rect) {
    int row = 0, column = 0;
    if (!FindProperty(prop, row, column)) return false;
    rect = CellRect(row, column);
    return rect.right > rect.left && rect.bottom > rect.top;
}

void CPropertyGridCtrl::InvalidateProperty(IProperty* prop) {
    int row = 0, column = 0;
    if (!FindProperty(prop, row, column)) return;
    const RECT cell = CellRect(row, column);
    InvalidateRect(m_hWnd, &cell, FALSE);
}

BOOL CPropertyGridCtrl::SelectItem(int row, int column) {
    if (row < 0 || row >= GetItemCount()) return FALSE;
    MoveTo(row, column < 0 ? std::max(m_column, 0) : column);
    return TRUE;
}

bool CPropertyGridCtrl::MoveTo(int row, int column) {
    if (row == m_row && column == m_column) return false;
    // An editor that takes its value when it loses the focus does so now.
    if (m_inplace) SetFocus(m_hWnd);
    EndEdit();
    m_row = row;
    m_column = column;
    LVITEM state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    Send(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(row), &state);
    Send(m_hWnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), nullptr);
    InvalidateRect(m_hWnd, nullptr, FALSE);
    NotifyParent(PNM_SELCHANGED, GetProperty(row, column));
    return true;
}

void CPropertyGridCtrl::Navigate(WPARAM key) {
    const int columns = GetColumnCount();
    int row = m_row, column = m_column;
    switch (key) {
        case VK_TAB:
            if (++column >= columns) {
                column = 0;
                ++row;
            }
            break;
        case VK_UP:
            --row;
            break;
        case VK_DOWN:
            ++row;
            break;
        case VK_LEFT:
            --column;
            break;
        case VK_RIGHT:
            ++column;
            break;
        default:
            return;
    }
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= columns) return;
    MoveTo(row, column);
    BeginEdit(GetProperty(row, column), PACTION_KEY, 0, false);
}

// --- drawing -------------------------------------------------------------------------------------

void CPropertyGridCtrl::Paint(HDC dc, const RECT& client) {
    const int columns = GetColumnCount();
    const bool focused = GetFocus() == m_hWnd;
    const HPEN grid = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    const HGDIOBJ previousPen = SelectObject(dc, grid);
    const int rows = static_cast<int>(SendMessage(m_hWnd, LVM_GETITEMCOUNT, 0, 0));
    for (int row = static_cast<int>(SendMessage(m_hWnd, LVM_GETTOPINDEX, 0, 0)); row < rows; ++row) {
        if (CellRect(row, 0).top >= client.bottom) break;
        for (int column = 0; column < columns; ++column) {
            const RECT cell = CellRect(row, column);
            if (cell.right <= cell.left) continue;
            const bool current = row == m_row && column == m_column;
            FillRect(dc, &cell,
                     GetSysColorBrush(!current  ? COLOR_WINDOW
                                      : focused ? COLOR_HIGHLIGHT
                                                : COLOR_BTNFACE));
            if (IProperty* prop = GetProperty(row, column)) {
                PROPERTYDRAWINFO info = DrawInfo(dc, cell, current);
                prop->DrawValue(info);
            }
            MoveToEx(dc, cell.right - 1, cell.top, nullptr);
            LineTo(dc, cell.right - 1, cell.bottom);
            MoveToEx(dc, cell.left, cell.bottom - 1, nullptr);
            LineTo(dc, cell.right, cell.bottom - 1);
        }
    }
    SelectObject(dc, previousPen);
    DeleteObject(grid);
}

// --- input ---------------------------------------------------------------------------------------

bool CPropertyGridCtrl::OnLButtonDown(LPARAM point) {
    SetFocus(m_hWnd);
    LVHITTESTINFO hit{{GET_X_LPARAM(point), GET_Y_LPARAM(point)}, 0, -1, -1};
    Send(m_hWnd, LVM_SUBITEMHITTEST, 0, &hit);
    if (hit.iItem < 0 || hit.iItem >= GetItemCount() || hit.iSubItem < 0) {
        EndEdit();
        return true;
    }
    const bool wasCurrent = hit.iItem == m_row && hit.iSubItem == m_column;
    MoveTo(hit.iItem, hit.iSubItem);
    IProperty* prop = GetProperty(hit.iItem, hit.iSubItem);
    if (!prop || !prop->IsEnabled()) return true;
    prop->Activate(PACTION_CLICK, point);
    // The item may have changed the grid (a dialog it opened).
    if (Owns(prop) && !m_inplace && ((m_gridStyle & PGEX_CLICKEDIT) || wasCurrent))
        BeginEdit(prop, PACTION_EDITCHAR, 0, false);
    return true;
}

bool CPropertyGridCtrl::OnKeyDown(WPARAM key) {
    const int last = GetItemCount() - 1;
    const int columns = GetColumnCount();
    const int column = std::max(m_column, 0);
    switch (key) {
        case VK_UP:
        case VK_DOWN:
            if (last >= 0) MoveTo(std::clamp(m_row + (key == VK_UP ? -1 : 1), 0, last), column);
            return true;
        case VK_LEFT:
        case VK_RIGHT:
            if (m_row >= 0 && columns > 0)
                MoveTo(m_row, std::clamp(column + (key == VK_LEFT ? -1 : 1), 0, columns - 1));
            return true;
        case VK_HOME:
        case VK_END:
            if (last >= 0) MoveTo(key == VK_HOME ? 0 : last, column);
            return true;
        case VK_F2:
            BeginEdit(GetProperty(m_row, m_column), PACTION_KEY, 0, true);
            return true;
        default:
            return false;
    }
}

BOOL CPropertyGridCtrl::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT& result) {
    if (HandleShared(message, wParam, lParam, result)) return TRUE;
    switch (message) {
        case LVM_INSERTITEM: {
            // A row made past the grid: it holds no items.
            result = DefWindowProc(message, wParam, lParam);
            if (result >= 0 && result <= GetItemCount()) m_rows.insert(m_rows.begin() + result, Row());
            return TRUE;
        }
        case LVM_DELETEITEM:
            result = DeleteItem(static_cast<int>(wParam));
            return TRUE;
        case LVM_DELETEALLITEMS:
            DeleteAllItems();
            result = TRUE;
            return TRUE;
        case WM_LBUTTONDOWN:
            result = 0;
            return OnLButtonDown(lParam);
        case WM_LBUTTONDBLCLK: {
            LVHITTESTINFO hit{{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, -1, -1};
            Send(m_hWnd, LVM_SUBITEMHITTEST, 0, &hit);
            IProperty* prop = GetProperty(hit.iItem, hit.iSubItem);
            if (prop && prop->IsEnabled()) prop->Activate(PACTION_DBLCLICK, lParam);
            result = 0;
            return TRUE;
        }
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            // The grid keeps its current cell itself: the list view's own selection by mouse stays off.
            result = 0;
            return TRUE;
        case WM_KEYDOWN:
            if (!OnKeyDown(wParam)) return FALSE;
            result = 0;
            return TRUE;
        case WM_CHAR: {
            IProperty* prop = GetProperty(m_row, m_column);
            if (wParam < 0x20 || !prop) return FALSE;
            BeginEdit(prop, PACTION_EDITCHAR, static_cast<LPARAM>(wParam), true);
            if (m_inplace) SendMessage(m_inplace, WM_CHAR, wParam, lParam);
            result = 0;
            return TRUE;
        }
        case WM_SETTINGCHANGE:
            EndEdit();
            LoadFonts();
            InvalidateRect(m_hWnd, nullptr, TRUE);
            return FALSE;
        case WM_DESTROY:
            EndEdit();
            m_rows.clear();
            return FALSE;
        default:
            return FALSE;
    }
}
