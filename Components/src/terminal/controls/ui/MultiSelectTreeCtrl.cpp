#include "terminal/controls/ui/MultiSelectTreeCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

bool IsNavigationKey(WPARAM key) {
    return key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME || key == VK_UP ||
           key == VK_DOWN;
}

// Keys that only change what the next key or click means, and Space, which toggles the caret item
// by its character: none of them drops the selection.
bool KeepsSelection(WPARAM key) {
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_SPACE;
}

bool ShiftDown() { return GetKeyState(static_cast<int>(VK_SHIFT)) < 0; }

HTREEITEM Next(HWND tree, WPARAM relation, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(
        SendMessage(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

}  // namespace

HTREEITEM CMultiSelectTreeImpl::Caret() const { return Next(m_hWnd, TVGN_CARET, nullptr); }

RECT CMultiSelectTreeImpl::ItemRect(HTREEITEM item, bool textOnly) const {
    RECT r{};
    std::memcpy(&r, &item, sizeof item);
    if (!SendMessage(m_hWnd, TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(&r))) r = {};
    return r;
}

int CMultiSelectTreeImpl::FindIndex(HTREEITEM item) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].hItem == item) return static_cast<int>(i);
    return -1;
}

SMultiSelectItem* CMultiSelectTreeImpl::FindItem(HTREEITEM item) {
    const int index = FindIndex(item);
    return index < 0 ? nullptr : &m_items[static_cast<size_t>(index)];
}

HTREEITEM CMultiSelectTreeImpl::InsertItem(HTREEITEM parent, const std::string& text) {
    TVINSERTSTRUCT insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char*>(text.c_str());
    return reinterpret_cast<HTREEITEM>(
        SendMessage(m_hWnd, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
}

HTREEITEM CMultiSelectTreeImpl::GetFirstSelectedItem() const {
    for (const SMultiSelectItem& entry : m_items)
        if (entry.selected) return entry.hItem;
    return nullptr;
}

HTREEITEM CMultiSelectTreeImpl::GetNextSelectedItem(HTREEITEM item) const {
    const int index = FindIndex(item);
    if (index < 0) return nullptr;
    for (size_t i = static_cast<size_t>(index) + 1; i < m_items.size(); ++i)
        if (m_items[i].selected) return m_items[i].hItem;
    return nullptr;
}

int CMultiSelectTreeImpl::GetSelectedCount() const {
    return static_cast<int>(
        std::count_if(m_items.begin(), m_items.end(), [](const SMultiSelectItem& e) { return e.selected; }));
}

UINT CMultiSelectTreeImpl::GetItemState(HTREEITEM item, UINT mask) const {
    UINT state =
        static_cast<UINT>(SendMessage(m_hWnd, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
    const int index = FindIndex(item);
    if ((mask & TVIS_SELECTED) && index >= 0)
        state = (state & ~TVIS_SELECTED) | (m_items[static_cast<size_t>(index)].selected ? TVIS_SELECTED : 0);
    return state;
}

void CMultiSelectTreeImpl::SetItemSelected(int index, bool selected, UINT action) {
    if (index < 0 || static_cast<size_t>(index) >= m_items.size()) return;
    const HTREEITEM item = m_items[static_cast<size_t>(index)].hItem;
    if (m_items[static_cast<size_t>(index)].selected == selected) return;
    NMTREEVIEW change{};
    change.hdr = {m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID(m_hWnd)), kSelChanging};
    change.action = action;
    change.itemNew.hItem = item;
    change.itemNew.state = selected ? TVIS_SELECTED : 0;
    change.itemNew.stateMask = TVIS_SELECTED;
    TVITEM data{};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    if (SendMessage(m_hWnd, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&data)))
        change.itemNew.lParam = data.lParam;
    const HWND tree = m_hWnd;
    const HWND parent = GetParent(tree);
    if (SendMessage(parent, WM_NOTIFY, change.hdr.idFrom, reinterpret_cast<LPARAM>(&change))) return;
    // The parent may have changed the tree meanwhile.
    SMultiSelectItem* entry = IsWindow(tree) ? FindItem(item) : nullptr;
    if (!entry) return;
    entry->selected = selected;
    const RECT row = ItemRect(item, false);
    InvalidateRect(m_hWnd, &row, TRUE);
    change.hdr.code = kSelChanged;
    SendMessage(parent, WM_NOTIFY, change.hdr.idFrom, reinterpret_cast<LPARAM>(&change));
}

void CMultiSelectTreeImpl::DeselectAll(UINT action) {
    for (size_t i = 0; i < m_items.size(); ++i) SetItemSelected(static_cast<int>(i), false, action);
}

bool CMultiSelectTreeImpl::Walk(HTREEITEM first, HTREEITEM stop, UINT action) {
    for (HTREEITEM item = first; item; item = Next(m_hWnd, TVGN_NEXT, item)) {
        SelectItem(item, true, action);
        if (item == stop) return true;
        if ((SendMessage(m_hWnd, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) &
             TVIS_EXPANDED) &&
            Walk(Next(m_hWnd, TVGN_CHILD, item), stop, action))
            return true;
    }
    return false;
}

void CMultiSelectTreeImpl::SelectRange(HTREEITEM from, HTREEITEM to, UINT action) {
    if (!from || !to) return;
    if (ItemRect(to, true).top < ItemRect(from, true).top) std::swap(from, to);
    if (Walk(from, to, action)) return;
    if (const HTREEITEM parent = Next(m_hWnd, TVGN_PARENT, from))
        Walk(Next(m_hWnd, TVGN_NEXT, parent), to, action);
}

void CMultiSelectTreeImpl::SelectItemsInRect(const RECT& rect, UINT action) {
    for (HTREEITEM item = Next(m_hWnd, TVGN_FIRSTVISIBLE, nullptr); item;
         item = Next(m_hWnd, TVGN_NEXTVISIBLE, item)) {
        const RECT text = ItemRect(item, true);
        RECT meet{};
        SelectItem(item, IntersectRect(&meet, &text, &rect) != FALSE, action);
    }
}

void CMultiSelectTreeImpl::DrawDragRect(POINT point) {
    const RECT frame{std::min(m_bandStart.x, point.x), std::min(m_bandStart.y, point.y),
                     std::max(m_bandStart.x, point.x) + 1, std::max(m_bandStart.y, point.y) + 1};
    platform::ui::InvertOverlayFrame(m_hWnd, frame, true);
}

void CMultiSelectTreeImpl::StartRubberBand(POINT point) {
    DeselectAll(TVC_BYMOUSE);
    UpdateWindow(m_hWnd);
    SetCapture(m_hWnd);
    m_bandStart = m_bandLast = point;
    DrawDragRect(point);
    m_rubberBand = true;
}

void CMultiSelectTreeImpl::ClickItem(HTREEITEM item, WPARAM keys) {
    const int index = FindIndex(item);
    if (index < 0) return;
    if (keys & MK_SHIFT) {
        SelectRange(m_anchor ? m_anchor : Caret(), item, TVC_BYMOUSE);
    } else if (keys & MK_CONTROL) {
        SetItemSelected(index, !m_items[static_cast<size_t>(index)].selected, TVC_BYMOUSE);
    } else {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].hItem != item) SetItemSelected(static_cast<int>(i), false, TVC_BYMOUSE);
        SelectItem(item, true, TVC_BYMOUSE);
    }
}

void CMultiSelectTreeImpl::Click(const Press& press) {
    if (!press.item) return;
    if (press.hitFlags & TVHT_ONITEMRIGHT) DeselectAll(TVC_BYMOUSE);
    ClickItem(press.item, press.keys);
}

BOOL CMultiSelectTreeImpl::OnLButtonDown(WPARAM keys, POINT point) {
    m_press.reset();
    TVHITTESTINFO hit{point, 0, nullptr};
    SendMessage(m_hWnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (!hit.hItem || (hit.flags & TVHT_ONITEMRIGHT)) {
        // A drag from here draws the band; a click is known when the button goes up.
        m_press = Press{point, hit.hItem, hit.flags, keys, false};
        SetFocus(m_hWnd);
        return TRUE;
    }
    if (hit.flags & TVHT_ONITEMBUTTON) return FALSE;
    const int index = FindIndex(hit.hItem);
    if (index < 0) return FALSE;
    if (m_items[static_cast<size_t>(index)].selected &&
        !(GetWindowLong(m_hWnd, GWL_STYLE) & TVS_DISABLEDRAGDROP)) {
        // A selected item may be dragged with the others: the selection waits for the button.
        m_press = Press{point, hit.hItem, hit.flags, keys, true};
        return FALSE;
    }
    ClickItem(hit.hItem, keys);
    return FALSE;
}

BOOL CMultiSelectTreeImpl::OnMouseMove(WPARAM keys, POINT point) {
    if (m_rubberBand) {
        DrawDragRect(m_bandLast);
        const RECT band{std::min(m_bandStart.x, point.x), std::min(m_bandStart.y, point.y),
                        std::max(m_bandStart.x, point.x) + 1, std::max(m_bandStart.y, point.y) + 1};
        SelectItemsInRect(band, TVC_BYMOUSE);
        UpdateWindow(m_hWnd);
        DrawDragRect(point);
        m_bandLast = point;
        return TRUE;
    }
    if (!m_press) return FALSE;
    if (!(keys & MK_LBUTTON)) {
        m_press.reset();
        return FALSE;
    }
    const bool dragged = std::abs(point.x - m_press->point.x) > GetSystemMetrics(SM_CXDRAG) / 2 ||
                         std::abs(point.y - m_press->point.y) > GetSystemMetrics(SM_CYDRAG) / 2;
    if (!dragged) return TRUE;
    const Press press = *m_press;
    m_press.reset();
    if (!press.dragsItem) {
        StartRubberBand(press.point);
        return OnMouseMove(keys, point);
    }
    NMTREEVIEW drag{};
    drag.hdr = {m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID(m_hWnd)), TVN_BEGINDRAG};
    drag.itemNew.hItem = press.item;
    TVITEM data{};
    data.mask = TVIF_PARAM;
    data.hItem = press.item;
    if (SendMessage(m_hWnd, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&data)))
        drag.itemNew.lParam = data.lParam;
    drag.ptDrag = press.point;
    SendMessage(GetParent(m_hWnd), WM_NOTIFY, drag.hdr.idFrom, reinterpret_cast<LPARAM>(&drag));
    return TRUE;
}

void CMultiSelectTreeImpl::OnLButtonUp() {
    if (m_rubberBand) {
        ReleaseCapture();
        return;
    }
    if (!m_press) return;
    const Press press = *m_press;
    m_press.reset();
    Click(press);
}

void CMultiSelectTreeImpl::OnKeyDown(WPARAM key) {
    if (key == VK_SHIFT) m_anchor = Caret();
    if (ShiftDown()) {
        if (IsNavigationKey(key) && Caret() == m_anchor) DeselectAll(TVC_BYKEYBOARD);
    } else if (!KeepsSelection(key)) {
        DeselectAll(TVC_BYKEYBOARD);
    }
}

void CMultiSelectTreeImpl::OnKeyUp(WPARAM key) {
    const HTREEITEM caret = Caret();
    if (ShiftDown()) {
        if (IsNavigationKey(key)) {
            SelectRange(m_anchor, caret, TVC_BYKEYBOARD);
            SelectItem(caret, true, TVC_BYKEYBOARD);
        }
    } else if (!KeepsSelection(key)) {
        SelectItem(caret, true, TVC_BYKEYBOARD);
    }
}

void CMultiSelectTreeImpl::OnItemPrePaint(NMTVCUSTOMDRAW& draw) {
    const SMultiSelectItem* entry = FindItem(reinterpret_cast<HTREEITEM>(draw.nmcd.dwItemSpec));
    if (!entry) return;
    if (entry->selected) {
        draw.clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        draw.clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
    } else {
        if (entry->textColour != CLR_NONE) draw.clrText = entry->textColour;
        if (entry->backColour != CLR_NONE) draw.clrTextBk = entry->backColour;
        if (draw.nmcd.uItemState & CDIS_SELECTED) {
            // The native selection must not show: the entry's colours, else the tree's, else the system's.
            const auto tree = [this](UINT message) {
                return static_cast<COLORREF>(SendMessage(m_hWnd, message, 0, 0));
            };
            COLORREF text = entry->textColour != CLR_NONE ? entry->textColour : tree(TVM_GETTEXTCOLOR);
            COLORREF back = entry->backColour != CLR_NONE ? entry->backColour : tree(TVM_GETBKCOLOR);
            if (text == CLR_NONE) text = GetSysColor(COLOR_WINDOWTEXT);
            if (back == CLR_NONE) back = GetSysColor(COLOR_WINDOW);
            draw.clrText = text;
            draw.clrTextBk = back;
        }
    }
    SetTextColor(draw.nmcd.hdc, draw.clrText);
    SetBkColor(draw.nmcd.hdc, draw.clrTextBk);
    if (entry->font) SelectObject(draw.nmcd.hdc, entry->font);
}

LRESULT CMultiSelectTreeImpl::OnCustomDraw(NMTVCUSTOMDRAW& draw) {
    switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT:
            if (FindIndex(reinterpret_cast<HTREEITEM>(draw.nmcd.dwItemSpec)) < 0) return CDRF_DODEFAULT;
            OnItemPrePaint(draw);
            return CDRF_NEWFONT;
        default:
            return CDRF_DODEFAULT;
    }
}

BOOL CMultiSelectTreeImpl::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                                LRESULT& result) {
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        case TVM_INSERTITEM:
            result = DefWindowProc(message, wParam, lParam);
            if (result) m_items.push_back({reinterpret_cast<HTREEITEM>(result)});
            return TRUE;
        case OCM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (!header || header->hwndFrom != m_hWnd) return FALSE;
            if (header->code == TVN_DELETEITEM) {
                const int index = FindIndex(reinterpret_cast<NMTREEVIEW*>(header)->itemOld.hItem);
                if (index >= 0) m_items.erase(m_items.begin() + index);
                if (m_anchor == reinterpret_cast<NMTREEVIEW*>(header)->itemOld.hItem) m_anchor = nullptr;
                result = 0;
                return TRUE;
            }
            if (header->code == NM_CUSTOMDRAW) {
                result = OnCustomDraw(*reinterpret_cast<NMTVCUSTOMDRAW*>(header));
                return TRUE;
            }
            return FALSE;
        }
        case WM_CREATE:
            result = DefWindowProc(message, wParam, lParam);
            SetWindowLong(m_hWnd, GWL_STYLE,
                          GetWindowLong(m_hWnd, GWL_STYLE) & ~static_cast<LONG>(TVS_SHOWSELALWAYS));
            return TRUE;
        case WM_DESTROY:
            m_items.clear();
            m_press.reset();
            return FALSE;
        case WM_SETFOCUS:
            result = DefWindowProc(message, wParam, lParam);
            SendMessage(m_hWnd, WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
            return TRUE;
        case WM_LBUTTONDOWN:
            result = 0;
            return OnLButtonDown(wParam, point);
        case WM_MOUSEMOVE:
            result = 0;
            return OnMouseMove(wParam, point);
        case WM_LBUTTONUP:
            OnLButtonUp();
            return FALSE;
        case WM_CAPTURECHANGED:
            if (m_rubberBand) {
                DrawDragRect(m_bandLast);
                m_rubberBand = false;
            }
            return FALSE;
        case WM_KEYDOWN:
            OnKeyDown(wParam);
            return FALSE;
        case WM_KEYUP:
            OnKeyUp(wParam);
            return FALSE;
        case WM_CHAR:
            if (wParam != VK_SPACE) return FALSE;
            if (const int index = FindIndex(Caret()); index >= 0)
                SetItemSelected(index, !m_items[static_cast<size_t>(index)].selected, TVC_BYKEYBOARD);
            result = 0;
            return TRUE;
        default:
            return FALSE;
    }
}
