// The representation's events and the dictionary translation it asks of the view (Part 9.111).
#include "terminal/tableview/ui/TableView.h"

#include "terminal/tableview/CellColors.h"

// ---- representation events: the list takes the last count at its next paint ----

void CTableView::OnRowInserted(int displayIndex, const QvDb2::CRow&, QvDb2::CTable&) {
    if (!m_list.m_hWnd) return;
    const int top = static_cast<int>(SendMessage(m_list.m_hWnd, LVM_GETTOPINDEX, 0, 0));
    const int perPage = static_cast<int>(SendMessage(m_list.m_hWnd, LVM_GETCOUNTPERPAGE, 0, 0));
    m_list.SetPendingCount(DisplayedRowCount(), RowInsertFlags(top, perPage, displayIndex));
}

void CTableView::OnRowChanged(int displayIndex, const QvDb2::CRow&, QvDb2::CTable&) {
    if (!m_list.m_hWnd) return;
    if (displayIndex == -2) {
        m_list.SetPendingCount(DisplayedRowCount(), LVSICF_NOSCROLL);
        return;
    }
    if (displayIndex < 0) return;
    const int top = static_cast<int>(SendMessage(m_list.m_hWnd, LVM_GETTOPINDEX, 0, 0));
    const int perPage = static_cast<int>(SendMessage(m_list.m_hWnd, LVM_GETCOUNTPERPAGE, 0, 0));
    if (displayIndex < top || displayIndex > top + perPage) return;
    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
    if (SendMessage(m_list.m_hWnd, LVM_GETITEMRECT, static_cast<WPARAM>(displayIndex),
                    reinterpret_cast<LPARAM>(&bounds)))
        InvalidateRect(m_list.m_hWnd, &bounds, TRUE);
}

void CTableView::OnRowDeleted(int displayIndex, const QvDb2::CRow&, QvDb2::CTable&) {
    if (displayIndex == -1 || !m_list.m_hWnd) return;
    const int top = static_cast<int>(SendMessage(m_list.m_hWnd, LVM_GETTOPINDEX, 0, 0));
    m_list.SetPendingCount(DisplayedRowCount(), LVSICF_NOSCROLL);
    if (top >= 0 && top < DisplayedRowCount())
        SendMessage(m_list.m_hWnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(top), FALSE);
    InvalidateRect(m_list.m_hWnd, nullptr, FALSE);
}

void CTableView::OnRowsReloaded(QvDb2::CTable&) {
    if (m_list.m_hWnd) m_list.SetPendingCount(DisplayedRowCount(), 0);
}

void CTableView::OnRowsCleared(QvDb2::CTable&) {
    if (m_list.m_hWnd) m_list.SetPendingCount(0, 0);
}

void CTableView::OnDisconnected() {
    if (m_list.m_hWnd) m_list.SetPendingCount(0, 0);
}

bool CTableView::Translate(unsigned dictionary, CVarType& value) {
    if (dictionary == 0 || !value.HasValue()) return false;
    return m_server.TranslateValue(dictionary, value, false);
}

bool CTableView::TranslateBack(unsigned dictionary, CVarType& value) {
    if (dictionary == 0 || !value.HasValue()) return false;
    return m_server.TranslateValue(dictionary, value, true);
}
