// The user's own order of a view's rows: a row dragged with Ctrl onto another row of the same view
// moves next to it, the order is held by the manual-order predicate and saved with the view's
// configuration. Views of quotes and all trades also keep it by instrument, as their keys change
// when the table is loaded again.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/ui/Cursor.h"
#include "platform/ui/DragDrop.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tableview/ui/TableView.h"

namespace {

void ShowDragCursor(int id) { SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(id))); }

// A member stays -1 when the table has no such column; both must be 0 or more before they are cast
// to unsigned for GetField.
struct SInstrumentColumns {
    int board = -1;
    int code = -1;
};

SInstrumentColumns FindInstrumentColumnsOf(QvDb2::CTable& table) {
    return {table.GetColumnIndex("TRADEBOARD", -1), table.GetColumnIndex("I_NAME", -1)};
}

}  // namespace

// The result is empty both when there is no custom sort and when another predicate is installed:
// the cast of a null pointer and the cast of another type both give null. Callers that must tell
// these apart look at GetParameter themselves.
std::map<std::int64_t, int> CTableView::GetRowsOrder() const {
    const auto* order = dynamic_cast<const CCustomSortLessRowsOrder*>(m_customSort.get());
    return order ? order->GetRowsOrder() : std::map<std::int64_t, int>();
}

// The point arrives in screen coordinates and the hit test needs the list's own. No key state is
// passed here, so Shift is read from the keyboard, where a negative GetKeyState means the key is
// down; Drop gets it from its keyState argument instead.
bool CTableView::CanDrop(const SDragDropData& data, POINT point) {
    ScreenToClient(m_list.m_hWnd, &point);
    return OnDragOver(data, point, GetKeyState(VK_SHIFT) < 0);
}

bool CTableView::Drop(DWORD keyState, const SDragDropData& data, POINT point, DWORD& effect) {
    effect = DROPEFFECT_NONE;
    if (data.kind != SDragDropData::kTableRow || data.sourceWindow != m_hWnd) return false;
    ScreenToClient(m_list.m_hWnd, &point);
    const bool moved = OnDrop(point, (keyState & MK_SHIFT) != 0);
    // The marker left by the last OnDragOver is removed whether or not the row moved, otherwise a
    // refused drop would leave it drawn.
    if (m_drawer) m_drawer->SetDropMarker(-1, false);
    InvalidateList(false);
    if (moved) effect = DROPEFFECT_MOVE;
    return moved;
}

void CTableView::DragLeave() {
    ShowDragCursor(IDC_TABLEVIEW_DROP_NONE);
    // DragLeave repaints only when a marker is set, so leaving a list without one costs nothing.
    if (m_drawer && m_drawer->GetDropMarker() != -1) {
        m_drawer->SetDropMarker(-1, false);
        InvalidateList(false);
    }
}

// Answers whether a drop at this point would be accepted, and draws the marker that shows where
// the row would land. A composite view, a row of another window or a dead list is refused before
// the marker is touched.
bool CTableView::OnDragOver(const SDragDropData& data, POINT listPoint, bool shift) {
    if (data.kind != SDragDropData::kTableRow || m_options.composite || data.sourceWindow != m_hWnd ||
        !IsListAlive())
        return false;
    const bool tracking = m_drawer && m_drawer->IsTracking();
    // With Shift held or while the drawer is tracking, the drag is not a move, so the cursor is
    // left alone; OnDrop refuses both cases.
    const bool cursors = !shift && !tracking;
    const int count = DisplayedRowCount();
    const int source = FirstSelectedRow();
    LVHITTESTINFO hit{listPoint, 0, -1, -1};
    SendMessage(m_list.m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    const int target = hit.iItem;
    // A point outside the rows gives target -1. The checks against count also cover an index from
    // before the list shrank, and a row over itself has nowhere to go.
    if (source == target || source < 0 || target < 0 || source >= count || target >= count) {
        if (cursors) ShowDragCursor(IDC_TABLEVIEW_DROP_NONE);
        if (m_drawer) m_drawer->SetDropMarker(-1, false);
        InvalidateList(false);
        return false;
    }
    // The row lands on the far side of the target as seen from its start: from row 1 to row 3 it
    // goes below row 3, from row 3 to row 1 above row 1. OnDrop places it by the same rule.
    if (cursors) ShowDragCursor(source < target ? IDC_TABLEVIEW_DROP_BELOW : IDC_TABLEVIEW_DROP_ABOVE);
    if (m_drawer) {
        // Shift turns the drag into a selection of the rows from the source to the target.
        if (shift) m_drawer->Select(source, target, true);
        m_drawer->SetDropMarker(target, source >= target);
    }
    InvalidateList(false);
    return true;
}

bool CTableView::OnDrop(POINT listPoint, bool shift) {
    if (!IsListAlive() || !m_representation || !m_representation->IsConnected() || m_options.composite)
        return false;
    const int count = DisplayedRowCount();
    const int source = FirstSelectedRow();
    LVHITTESTINFO hit{listPoint, 0, -1, -1};
    SendMessage(m_list.m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    const int target = hit.iItem;
    // OnDrop repeats the tests of OnDragOver, since rows and selection may have changed between
    // the last drag message and the drop.
    if (source < 0 || target < 0 || source >= count || target >= count || source == target || shift ||
        (m_drawer && m_drawer->IsTracking()))
        return false;
    // A custom sort of another kind keeps its order; only plain column sorting or an earlier
    // manual order can be turned into a new manual one.
    if (m_customSort && m_customSort->GetParameter() != kSortRowsOrder) return false;
    try {
        QvDb2::CTable* table = m_server.GetDataSource().GetTable(m_baseTableName.c_str());
        if (!table) return false;
        const SInstrumentColumns columns = FindInstrumentColumnsOf(*table);

        // Keys come in stored order; a column sorted the other way shows them reversed.
        std::vector<std::int64_t> keys(static_cast<size_t>(count));
        keys.resize(m_representation->GetRowKeys(keys.data(), static_cast<unsigned>(count), 0));
        if (!m_representation->GetCustomSort() && !m_representation->IsAscending())
            std::reverse(keys.begin(), keys.end());
        // Rows and keys are matched by index, so with fewer keys than rows source and target could
        // name the wrong rows. The move is given up before any member has changed.
        if (static_cast<int>(keys.size()) != count) return false;

        const std::int64_t moved = keys[static_cast<size_t>(source)];
        std::vector<std::int64_t> placed;
        placed.reserve(keys.size());
        // Rebuilds the list with the moved key beside the target. With keys A B C D, moving row 0
        // onto row 2 gives B C A D, and moving row 3 onto row 1 gives A D B C.
        for (int d = 0; d < count; ++d) {
            if (d == source) continue;
            const std::int64_t key = keys[static_cast<size_t>(d)];
            if (d == target && target < source) placed.push_back(moved);
            placed.push_back(key);
            if (d == target && target > source) placed.push_back(moved);
        }
        std::map<std::int64_t, int> order;
        const bool byInstrument = IsInstrumentTable() && columns.board >= 0 && columns.code >= 0;
        // The order by instrument is rebuilt from nothing at each move, and stays empty for tables
        // that are not kept by instrument. If two rows name the same board and code, the later
        // position wins.
        m_instrumentOrder.clear();
        for (size_t position = 0; position < placed.size(); ++position) {
            order[placed[position]] = static_cast<int>(position);
            if (!byInstrument) continue;
            const std::string board =
                table->GetField(placed[position], static_cast<unsigned>(columns.board)).GetString();
            const std::string code =
                table->GetField(placed[position], static_cast<unsigned>(columns.code)).GetString();
            m_instrumentOrder[board][code] = static_cast<int>(position);
        }
        InstallRowsOrder(order);
        // The selection follows the row to its new index, 2 in the first example above, so the
        // next drag starts from the same row.
        SelectRow(order[moved], false);
    } catch (const Win32::CException& e) {
        ReportError(e);
    }
    return true;
}

// The one place where a manual order takes effect: predicate, options and representation are set
// together, so that they agree on the sort in use.
void CTableView::InstallRowsOrder(const std::map<std::int64_t, int>& order) {
    // An existing manual-order predicate is reused and just gets the new map. The cast below
    // relies on the predicate being of this kind by then.
    if (!m_customSort || m_customSort->GetParameter() != kSortRowsOrder)
        m_customSort = CreateCustomSortLess(kSortRowsOrder);
    static_cast<CCustomSortLessRowsOrder&>(*m_customSort).SetRowsOrder(order);
    m_options.customSort = kSortRowsOrder;
    // Without a representation the predicate and the option are still kept.
    if (!m_representation) return;
    m_representation->SetCustomSort(m_customSort.get());
    m_page.Clear();
    if (!IsListAlive()) return;
    m_list.SetPendingCount(DisplayedRowCount(), LVSICF_NOSCROLL);
    for (int column = 0; column < m_representation->GetDisplayedColumnCount(); ++column)
        UpdateHeaderImage(column);
    InvalidateList(false);
}

// Translates the order kept by instrument into the row keys of the present table. Saved positions
// are not renumbered: if the instruments at 0, 1 and 2 were saved and the middle one is absent,
// the result holds positions 0 and 2.
std::map<std::int64_t, int> CTableView::KeysOfInstrumentOrder() {
    std::map<std::int64_t, int> order;
    if (m_instrumentOrder.empty() || !m_representation || !m_representation->IsConnected()) return order;
    QvDb2::CTable* table = m_server.GetDataSource().GetTable(m_baseTableName.c_str());
    if (!table) return order;
    const SInstrumentColumns columns = FindInstrumentColumnsOf(*table);
    if (columns.board < 0 || columns.code < 0) return order;
    const int count = DisplayedRowCount();
    std::vector<std::int64_t> keys(static_cast<size_t>(count));
    keys.resize(m_representation->GetRowKeys(keys.data(), static_cast<unsigned>(count), 0));
    for (const std::int64_t key : keys) {
        try {
            const auto board = m_instrumentOrder.find(
                table->GetField(key, static_cast<unsigned>(columns.board)).GetString());
            if (board == m_instrumentOrder.end()) continue;
            const auto code =
                board->second.find(table->GetField(key, static_cast<unsigned>(columns.code)).GetString());
            if (code != board->second.end()) order[key] = code->second;
        } catch (const Win32::CException&) {
            // A row that cannot be read keeps no place.
        }
    }
    return order;
}

void CTableView::ReapplyManualRowOrder() {
    if (m_options.customSort != kSortRowsOrder || !IsInstrumentTable() || m_instrumentOrder.empty()) return;
    const std::map<std::int64_t, int> order = KeysOfInstrumentOrder();
    // Installing resets the list and its headers, so it is done only when the keys differ. If an
    // instrument at position 0 had key 10 and now has key 25, the maps differ and the order is
    // installed again.
    if (order != GetRowsOrder()) InstallRowsOrder(order);
}

// Only the sequence is written, not the positions: LoadRowsOrder takes a row's index among the
// children as its position, so positions 0, 2 and 5 come back as 0, 1 and 2. An empty order adds
// no element at all.
void CTableView::SaveRowsOrder(Win32::CConfigNode& element) const {
    if (!m_customSort || m_customSort->GetParameter() != kSortRowsOrder) return;
    const std::map<std::int64_t, int> order = GetRowsOrder();
    if (order.empty()) return;
    Win32::CConfigNode* rows = element.AddChild("rows_order");
    if (IsInstrumentTable()) {
        std::vector<std::pair<int, std::pair<std::string, std::string>>> instruments;
        // Written from the instrument map and not from the keys, so instruments that have no row
        // at the moment keep their place too.
        for (const auto& [board, codes] : m_instrumentOrder)
            for (const auto& [code, position] : codes) instruments.push_back({position, {board, code}});
        std::sort(instruments.begin(), instruments.end());
        for (const auto& [position, instrument] : instruments) {
            Win32::CConfigNode* row = rows->AddChild("row");
            row->SetAttribute("market", instrument.first.c_str());
            row->SetAttribute("seccode", instrument.second.c_str());
        }
        return;
    }
    std::vector<std::pair<int, std::int64_t>> keys;
    for (const auto& [key, position] : order) keys.push_back({position, key});
    // The position comes first in the pair, so it decides the sort and the key only breaks ties.
    // The cast to unsigned below is undone in LoadRowsOrder, which keeps negative keys intact.
    std::sort(keys.begin(), keys.end());
    for (const auto& [position, key] : keys)
        rows->AddChild("row")->SetAttributeUInt64("id", static_cast<ULONGLONG>(key));
}

void CTableView::LoadRowsOrder(const Win32::CConfigNode& element) {
    if (m_customSort && m_customSort->GetParameter() != kSortRowsOrder) return;
    const Win32::CConfigNode* rows = element.FindChild("rows_order");
    if (!rows || rows->GetChildCount() == 0 || !m_server.GetDataSource().GetTable(m_baseTableName.c_str()))
        return;
    std::map<std::int64_t, int> order;
    m_instrumentOrder.clear();
    for (int i = 0; i < rows->GetChildCount(); ++i) {
        const Win32::CConfigNode* row = rows->GetChild(i);
        if (IsInstrumentTable()) {
            const std::string board = row->GetAttribute("market", "");
            const std::string code = row->GetAttribute("seccode", "");
            // An entry without a board or a code is skipped but still uses up its index, which
            // leaves a gap and does not change the sequence of the others.
            if (!board.empty() && !code.empty()) m_instrumentOrder[board][code] = i;
        } else if (row->HasAttribute("id")) {
            order[static_cast<std::int64_t>(row->GetAttributeUInt64("id", 0))] = i;
        }
    }
    // Done after the whole list is read, as KeysOfInstrumentOrder looks each row up in the
    // finished map. It may find no keys yet; ReapplyManualRowOrder can then fill them in from the
    // kept instruments.
    if (IsInstrumentTable()) order = KeysOfInstrumentOrder();
    m_customSort.reset();
    InstallRowsOrder(order);
}
