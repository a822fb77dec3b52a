#include "platform/ui/property/PropertyList.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/controls/ListBox.h"

namespace {

constexpr int kDividerReach = 2;    // pixels either side of the divider where a press takes it
constexpr int kDividerMargin = 10;  // the divider stays this far inside the client area

}  // namespace

CPropertyListCtrl::~CPropertyListCtrl() {
    EndEdit();
    for (IProperty* prop : m_props) delete prop;
    m_props.clear();
}

BOOL CPropertyListCtrl::SubclassWindow(HWND listBox) {
    if (!WindowImpl::SubclassWindow(listBox)) return FALSE;
    LoadFonts();
    m_divider = ClientWidth() / 2;
    InvalidateRect(m_hWnd, nullptr, TRUE);
    return TRUE;
}

int CPropertyListCtrl::ClientWidth() const {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    return client.right;
}

int CPropertyListCtrl::ClampToClient(int x) const {
    return std::max(kDividerMargin, std::min(x, ClientWidth() - kDividerMargin));
}

RECT CPropertyListCtrl::RowRect(int index) const {
    RECT r{};
    if (SendMessage(m_hWnd, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) ==
        LB_ERR)
        return {};
    return r;
}

int CPropertyListCtrl::GetCurSel() const { return static_cast<int>(SendMessage(m_hWnd, LB_GETCURSEL, 0, 0)); }

IProperty* CPropertyListCtrl::GetProperty(int index) const {
    return index >= 0 && index < GetCount() ? m_props[static_cast<size_t>(index)] : nullptr;
}

int CPropertyListCtrl::FindProperty(const IProperty* prop) const {
    auto it = std::find(m_props.begin(), m_props.end(), prop);
    return it == m_props.end() ? -1 : static_cast<int>(it - m_props.begin());
}

bool CPropertyListCtrl::Owns(const IProperty* prop) const { return prop && FindProperty(prop) >= 0; }

void CPropertyListCtrl::InvalidateProperty(IProperty* prop) {
    const RECT row = RowRect(FindProperty(prop));
    InvalidateRect(m_hWnd, &row, FALSE);
}

bool CPropertyListCtrl::ValueRect(IProperty* prop, RECT& rect) {
    const int index = FindProperty(prop);
    if (index < 0 || prop->GetKind() == PKIND_CATEGORY) return false;
    const RECT row = RowRect(index);
    rect = {m_divider + 1, row.top, row.right, row.bottom};
    return rect.right > rect.left && rect.bottom > rect.top;
}

int CPropertyListCtrl::AddRow(int index, IProperty* prop, bool append) {
    if (!prop) return LB_ERR;
    // The row's text is the item's name; the list keeps the item itself beside it.
    const LRESULT row = append ? DefWindowProc(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(prop->GetName()))
                               : DefWindowProc(LB_INSERTSTRING, static_cast<WPARAM>(index),
                                               reinterpret_cast<LPARAM>(prop->GetName()));
    if (row < 0) return LB_ERR;
    m_props.insert(m_props.begin() + row, prop);
    DefWindowProc(LB_SETITEMDATA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(prop));
    prop->SetOwner(m_hWnd);
    InvalidateRect(m_hWnd, nullptr, FALSE);
    return static_cast<int>(row);
}

int CPropertyListCtrl::AddItem(IProperty* prop) {
    return static_cast<int>(SendMessage(m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(prop)));
}

int CPropertyListCtrl::InsertItem(int index, IProperty* prop) {
    return static_cast<int>(
        SendMessage(m_hWnd, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(prop)));
}

void CPropertyListCtrl::DeleteAll() {
    EndEdit();
    for (IProperty* prop : m_props) delete prop;
    m_props.clear();
}

BOOL CPropertyListCtrl::SetItemValue(IProperty* prop, const VARIANT* value) {
    if (!value || !Owns(prop)) return FALSE;
    const BOOL taken = prop->SetValue(*value);
    InvalidateProperty(prop);
    return taken;
}

void CPropertyListCtrl::SetDividerPosition(int x) {
    m_divider = std::max(x, 0);
    EndEdit();
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

BOOL CPropertyListCtrl::SelectItem(int index) {
    if (index < 0 || index >= GetCount()) return FALSE;
    if (index == GetCurSel()) return TRUE;
    // The ghost goes before the rows are repainted and comes back after.
    DrawDividerGhost(m_ghostX);
    EndEdit();
    SendMessage(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateWindow(m_hWnd);
    const HWND self = m_hWnd;
    NotifyParent(PNM_SELCHANGED, m_props[static_cast<size_t>(index)]);
    if (IsWindow(self)) DrawDividerGhost(m_ghostX);
    return TRUE;
}

void CPropertyListCtrl::DrawDividerGhost(int x) {
    if (m_dragStart == 0) return;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    platform::ui::InvertOverlayRect(m_hWnd, RECT{x, 0, x + 2, client.bottom}, true);
}

// --- drawing -------------------------------------------------------------------------------------

void CPropertyListCtrl::DrawRow(HDC dc, int index, const RECT& row) {
    IProperty* prop = m_props[static_cast<size_t>(index)];
    const bool selected = index == GetCurSel();
    const bool focused = GetFocus() == m_hWnd;
    const HBRUSH selection = GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    if (prop->GetKind() == PKIND_CATEGORY) {
        FillRect(dc, &row, selected ? selection : GetSysColorBrush(COLOR_BTNFACE));
        PROPERTYDRAWINFO info = DrawInfo(dc, row, selected);
        prop->DrawName(info);
        return;
    }
    const RECT name{row.left, row.top, m_divider, row.bottom};
    const RECT value{m_divider + 1, row.top, row.right, row.bottom};
    FillRect(dc, &name, selected ? selection : GetSysColorBrush(COLOR_WINDOW));
    FillRect(dc, &value, GetSysColorBrush(COLOR_WINDOW));
    PROPERTYDRAWINFO nameInfo = DrawInfo(dc, name, selected);
    prop->DrawName(nameInfo);
    PROPERTYDRAWINFO valueInfo = DrawInfo(dc, value, false);
    prop->DrawValue(valueInfo);
    const HPEN line = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    const HGDIOBJ previous = SelectObject(dc, line);
    MoveToEx(dc, m_divider, row.top, nullptr);
    LineTo(dc, m_divider, row.bottom);
    MoveToEx(dc, row.left, row.bottom - 1, nullptr);
    LineTo(dc, row.right, row.bottom - 1);
    SelectObject(dc, previous);
    DeleteObject(line);
}

void CPropertyListCtrl::Paint(HDC dc, const RECT& client) {
    for (int index = static_cast<int>(SendMessage(m_hWnd, LB_GETTOPINDEX, 0, 0)); index < GetCount();
         ++index) {
        const RECT row = RowRect(index);
        if (row.top >= client.bottom) break;
        DrawRow(dc, index, row);
    }
}

// --- input ---------------------------------------------------------------------------------------

bool CPropertyListCtrl::OnLButtonDown(LPARAM point) {
    SetFocus(m_hWnd);
    const int x = GET_X_LPARAM(point);
    if (!m_fixedDivider && std::abs(x - m_divider) <= kDividerReach) {
        EndEdit();
        m_dragStart = std::max(x, 1);
        m_ghostX = ClampToClient(x);
        DrawDividerGhost(m_ghostX);
        SetCapture(m_hWnd);
        return true;
    }
    const LRESULT hit = SendMessage(m_hWnd, LB_ITEMFROMPOINT, 0, point);
    if (HIWORD(static_cast<DWORD_PTR>(hit)) != 0) {
        EndEdit();
        return true;
    }
    const int index = LOWORD(static_cast<DWORD_PTR>(hit));
    const bool wasCurrent = index == GetCurSel();
    SelectItem(index);
    IProperty* prop = GetProperty(index);
    if (!prop || prop->GetKind() == PKIND_CATEGORY) return true;
    prop->Activate(PACTION_CLICK, point);
    // A click on the value of the current row opens its editor.
    if (wasCurrent && x > m_divider && Owns(prop) && m_inplace == nullptr)
        BeginEdit(prop, PACTION_EDITCHAR, 0, false);
    return true;
}

void CPropertyListCtrl::OnMouseMove(LPARAM point) {
    const int x = ClampToClient(GET_X_LPARAM(point));
    if (x == m_ghostX) return;
    DrawDividerGhost(m_ghostX);
    DrawDividerGhost(x);
    m_ghostX = x;
}

void CPropertyListCtrl::EndDrag(int x) {
    DrawDividerGhost(m_ghostX);
    m_divider += ClampToClient(x) - m_dragStart;
    m_dragStart = 0;
    m_ghostX = 0;
    InvalidateRect(m_hWnd, nullptr, TRUE);
    ReleaseCapture();
}

void CPropertyListCtrl::CancelDrag() {
    DrawDividerGhost(m_ghostX);
    m_dragStart = 0;
    m_ghostX = 0;
}

bool CPropertyListCtrl::OnKeyDown(WPARAM key) {
    const int current = GetCurSel();
    const int last = GetCount() - 1;
    const RECT row = RowRect(std::max(current, 0));
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const int height = static_cast<int>(row.bottom - row.top);
    const int page = height > 0 ? std::max(1, static_cast<int>(client.bottom) / height - 1) : 1;
    int next = current;
    switch (key) {
        case VK_UP:
            next = current - 1;
            break;
        case VK_DOWN:
            next = current + 1;
            break;
        case VK_PRIOR:
            next = current - page;
            break;
        case VK_NEXT:
            next = current + page;
            break;
        case VK_HOME:
            next = 0;
            break;
        case VK_END:
            next = last;
            break;
        case VK_F2:
            BeginEdit(GetProperty(current), PACTION_KEY, 0, true);
            return true;
        default:
            return false;
    }
    if (last >= 0) SelectItem(std::clamp(next, 0, last));
    return true;
}

BOOL CPropertyListCtrl::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT& result) {
    if (HandleShared(message, wParam, lParam, result)) return TRUE;
    switch (message) {
        case LB_ADDSTRING:
        case LB_INSERTSTRING:
            result = AddRow(static_cast<int>(static_cast<std::intptr_t>(wParam)),
                            reinterpret_cast<IProperty*>(lParam), message == LB_ADDSTRING);
            return TRUE;
        case LB_DELETESTRING: {
            IProperty* prop = GetProperty(static_cast<int>(wParam));
            if (!prop) return FALSE;
            if (prop == m_editing) EndEdit();
            result = DefWindowProc(message, wParam, lParam);
            m_props.erase(m_props.begin() + static_cast<std::ptrdiff_t>(wParam));
            delete prop;
            return TRUE;
        }
        case LB_RESETCONTENT:
            DeleteAll();
            result = DefWindowProc(message, wParam, lParam);
            return TRUE;
        case WM_LBUTTONDOWN:
            result = 0;
            return OnLButtonDown(lParam);
        case WM_LBUTTONDBLCLK: {
            const LRESULT hit = SendMessage(m_hWnd, LB_ITEMFROMPOINT, 0, lParam);
            IProperty* prop = HIWORD(static_cast<DWORD_PTR>(hit))
                                  ? nullptr
                                  : GetProperty(LOWORD(static_cast<DWORD_PTR>(hit)));
            if (prop && prop->IsEnabled()) prop->Activate(PACTION_DBLCLICK, lParam);
            result = 0;
            return TRUE;
        }
        case WM_MOUSEMOVE:
            if (m_dragStart == 0) return FALSE;
            OnMouseMove(lParam);
            result = 0;
            return TRUE;
        case WM_LBUTTONUP:
            if (m_dragStart == 0) return FALSE;
            EndDrag(GET_X_LPARAM(lParam));
            result = 0;
            return TRUE;
        case WM_CAPTURECHANGED:
            if (m_dragStart != 0) CancelDrag();
            return FALSE;
        case WM_KEYDOWN:
            if (!OnKeyDown(wParam)) return FALSE;
            result = 0;
            return TRUE;
        case WM_CHAR: {
            IProperty* prop = GetProperty(GetCurSel());
            if (wParam < 0x20 || !prop || prop->GetKind() == PKIND_CATEGORY) return FALSE;
            BeginEdit(prop, PACTION_EDITCHAR, static_cast<LPARAM>(wParam), true);
            if (m_inplace) SendMessage(m_inplace, WM_CHAR, wParam, lParam);
            result = 0;
            return TRUE;
        }
        case WM_SIZE:
            if (m_dragStart != 0) CancelDrag();
            EndEdit();
            if (!m_fixedDivider) m_divider = LOWORD(static_cast<DWORD_PTR>(lParam)) / 2;
            InvalidateRect(m_hWnd, nullptr, TRUE);
            return FALSE;
        case WM_SETTINGCHANGE:
            LoadFonts();
            InvalidateRect(m_hWnd, nullptr, TRUE);
            return FALSE;
        case WM_DESTROY:
            DeleteAll();
            return FALSE;
        default:
            return FALSE;
    }
}
