// The representation's events, the live refresh they drive (the list's row count, the spreadsheet
// export, the totals, the current instrument), the dictionary translation the representation asks of
// the view, and the view's mouse, activation and export commands.
#include "terminal/tableview/ui/TableView.h"

#include <algorithm>
#include <vector>

#include "terminal/tableview/CellColors.h"

namespace {

// A view exported whole again within this many seconds...
constexpr std::time_t kExportRefreshWindowSeconds = 5;
// ...with more cells than this is worth a warning, once after each change of its columns.
constexpr long long kLargeExportCells = 1500;
// The caption of the program's string 123.
constexpr const char* kExportWarningCaption = "Предупреждение";
constexpr const char* kLargeExportWarning =
    "Вы пытаетесь постоянно целиком экспортировать в Excel достаточно большую таблицу. Возможны задержки "
    "получения данных Excel.";
constexpr const char* kResortExportWarning =
    "Вы пытаетесь постоянно целиком экспортировать в Excel достаточно большую таблицу. Это может быть "
    "связано с сортировкой по постоянно обновляемому полю. Возможны задержки получения данных Excel.";

constexpr UINT kTablesRefreshCommand = 32940;  // ID_TABLES_REFRESH of the main window

constexpr int kStopLossTableType = 14;
constexpr int kAlertSoundKind = 11;

// The continuous sound of a table's kind that a click in its view acknowledges, and whether the job
// is named by the table.
std::pair<int, bool> ContinuousSoundOfTable(int tableType) {
    switch (tableType) {
        case 9:
            return {4, false};
        case 11:
            return {5, true};
        case 14:
            return {9, true};
        case 15:
            return {10, true};
        case 19:
            return {2, false};
        default:
            return {0, false};
    }
}

}  // namespace

// ---- representation events: the list takes the last count at its next paint ----

void CTableView::OnRowInserted(int displayIndex, const QvDb2::CRow&, QvDb2::CTable&) {
    m_page.Clear();
    if (!IsListAlive()) {
        ReloadTotals();
        return;
    }
    try {
        const int top = static_cast<int>(SendMessage(m_list.m_hWnd, LVM_GETTOPINDEX, 0, 0));
        const int perPage = static_cast<int>(SendMessage(m_list.m_hWnd, LVM_GETCOUNTPERPAGE, 0, 0));
        m_list.SetPendingCount(DisplayedRowCount(), RowInsertFlags(top, perPage, displayIndex));
        ReselectInstrument();
        RefreshExcelExport();
        ReapplyManualRowOrder();
    } catch (...) {
        // The list catches up at the next event; the totals still follow.
    }
    RefreshTotalsAfterRowEvent();
}

void CTableView::OnRowChanged(int displayIndex, const QvDb2::CRow&, QvDb2::CTable& table) {
    m_page.Clear();
    if (!IsListAlive()) {
        ReloadTotals();
        return;
    }
    try {
        if (displayIndex == -2) {
            // The row moved in the order or left it: the whole list, scrolled where it is.
            m_list.SetPendingCount(DisplayedRowCount(), LVSICF_NOSCROLL);
            ReselectInstrument();
            if (m_excelExport && m_excelExport->IsExportOn()) {
                if (m_columnsChanged && static_cast<long long>(DisplayedRowCount()) *
                                                m_representation->GetDisplayedColumnCount() >
                                            kLargeExportCells)
                    WarnLargeExport(kResortExportWarning);
                m_excelExport->QueueFullExport(true);
            }
        } else if (displayIndex >= 0) {
            if (m_shownRows.messages != GetDispatchedMessageCount()) {
                m_shownRows.top = static_cast<int>(SendMessage(m_list.m_hWnd, LVM_GETTOPINDEX, 0, 0));
                m_shownRows.perPage = static_cast<int>(SendMessage(m_list.m_hWnd, LVM_GETCOUNTPERPAGE, 0, 0));
                m_shownRows.messages = GetDispatchedMessageCount();
            }
            const int top = m_shownRows.top;
            // A row off the page costs neither a paint nor an export job.
            if (top <= displayIndex && displayIndex <= top + m_shownRows.perPage) {
                InvalidateChangedCells(displayIndex, table);
                ReselectInstrument();
                if (m_excelExport && m_excelExport->IsExportOn()) m_excelExport->QueueRowExport(displayIndex);
            }
        }
    } catch (...) {
        // As for an insertion.
    }
    RefreshTotalsAfterRowEvent();
}

void CTableView::OnRowDeleted(int displayIndex, const QvDb2::CRow&, QvDb2::CTable&) {
    m_page.Clear();
    try {
        if (displayIndex != -1 && IsListAlive()) {
            const int top = static_cast<int>(SendMessage(m_list.m_hWnd, LVM_GETTOPINDEX, 0, 0));
            SetListRedraw(false);
            m_list.SetPendingCount(DisplayedRowCount(), LVSICF_NOSCROLL);
            if (top >= 0) SendMessage(m_list.m_hWnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(top), FALSE);
            SetListRedraw(true);
            InvalidateList(false);
        }
        RefreshExcelExport();
    } catch (...) {
        // As for an insertion.
    }
    RefreshTotalsAfterRowEvent();
}

void CTableView::OnRowsReloaded(QvDb2::CTable&) {
    m_page.Clear();
    if (IsListAlive()) {
        try {
            m_list.SetPendingCount(DisplayedRowCount(), 0);
            RefreshExcelExport();
            ReapplyManualRowOrder();
        } catch (...) {
            // As for an insertion.
        }
    }
    ReloadTotals();
}

void CTableView::OnRowsCleared(QvDb2::CTable&) {
    m_page.Clear();
    if (IsListAlive()) {
        try {
            m_list.SetPendingCount(0, 0);
            if (m_excelExport && m_excelExport->IsExportOn()) m_excelExport->QueueFullExport(false);
        } catch (...) {
            // As for an insertion.
        }
    }
    // Rows that come back later are new rows: they do not pull the selection to the old instrument.
    if (m_instrument.IsKnown()) m_instrument = SCurrentInstrument();
    ReloadTotals();
}

void CTableView::OnRefreshed() {
    m_page.Clear();
    if (!IsListAlive()) return;
    SetListRedraw(false);
    try {
        if (m_ready) RebuildColumns();
    } catch (const Win32::CException& e) {
        ReportError(e);
    }
    SetListRedraw(true);
    InvalidateList(false);
    if (m_totals && m_representation) m_totals->OnViewChanged(*m_representation);
}

void CTableView::OnDisconnected() {
    m_page.Clear();
    if (!IsListAlive()) return;
    SetListRedraw(false);
    m_list.SetPendingCount(0, 0);
    SetListRedraw(true);
    InvalidateList(false);
}

// ---- what the events share ----

void CTableView::InvalidateChangedCells(int displayIndex, const QvDb2::CTable& table) {
    const auto item = static_cast<WPARAM>(displayIndex);
    const int columns = m_representation->GetDisplayedColumnCount();
    int reached = 0;
    for (int column = 0; column < columns; ++column)
        reached += m_representation->ChangeReachesColumn(static_cast<unsigned>(column), table);
    if (reached == columns) {
        RECT bounds{LVIR_BOUNDS, 0, 0, 0};
        if (SendMessage(m_list.m_hWnd, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&bounds)))
            InvalidateRect(m_list.m_hWnd, &bounds, TRUE);
        return;
    }
    // Cells side by side on the screen are invalidated as one area.
    std::vector<RECT> cells;
    for (int column = 0; column < columns && reached > 0; ++column) {
        if (!m_representation->ChangeReachesColumn(static_cast<unsigned>(column), table)) continue;
        --reached;
        const int subItem = MapColumnIndex(column, false);
        // Sub-item 0 with LVIR_BOUNDS is the whole row; its own cell is its label.
        RECT cell{subItem == 0 ? LVIR_LABEL : LVIR_BOUNDS, subItem, 0, 0};
        if (SendMessage(m_list.m_hWnd, LVM_GETSUBITEMRECT, item, reinterpret_cast<LPARAM>(&cell)) &&
            cell.right > cell.left)
            cells.push_back(cell);
    }
    std::sort(cells.begin(), cells.end(), [](const RECT& a, const RECT& b) { return a.left < b.left; });
    for (std::size_t i = 0; i < cells.size();) {
        RECT area = cells[i];
        for (++i; i < cells.size() && cells[i].left <= area.right; ++i)
            area.right = std::max(area.right, cells[i].right);
        InvalidateRect(m_list.m_hWnd, &area, TRUE);
    }
}

void CTableView::RefreshExcelExport() {
    if (!m_excelExport || !m_excelExport->IsExportOn()) return;
    const std::time_t now = m_clock();
    if (m_lastExportRefresh != 0 && now - m_lastExportRefresh < kExportRefreshWindowSeconds &&
        m_columnsChanged &&
        static_cast<long long>(DisplayedRowCount()) * m_representation->GetDisplayedColumnCount() >
            kLargeExportCells)
        WarnLargeExport(kLargeExportWarning);
    m_lastExportRefresh = now;
    m_excelExport->QueueFullExport(false);
}

void CTableView::WarnLargeExport(const char* text) {
    m_server.ShowWarning(kExportWarningCaption, text);
    m_columnsChanged = false;
}

void CTableView::ReloadTotals() {
    if (m_totals && m_representation) m_totals->OnViewReloaded(*m_representation);
}

void CTableView::RefreshTotalsAfterRowEvent() {
    // Mid-load and mid-batch every row would recompute the sums; the end of the batch does it once.
    if (m_refreshUnderWay || !m_totals || !m_server.IsMainServerSteady()) return;
    ReloadTotals();
}

bool CTableView::IsShiftOrCtrlDown() const {
    return GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0;
}

bool CTableView::CanReselectInstrument() const {
    if (!m_followInstrument || !m_instrument.IsKnown() || !m_representation) return false;
    // A custom order over an unfiltered view keeps rows where the user put them.
    const bool sorted = m_representation->GetSortOrder(nullptr) != -1;
    return (sorted || !m_representation->GetFilter().IsEmpty()) && !IsShiftOrCtrlDown();
}

void CTableView::ReselectInstrument() {
    if (DisplayedRowCount() == 0 || !CanReselectInstrument()) return;
    // Most events leave the instrument where it was selected: no search through the rows then.
    const int selected = FirstSelectedRow();
    if (selected >= 0 &&
        m_representation->IsRowOfInstrument(static_cast<unsigned>(selected), m_instrument.codeColumn,
                                            m_instrument.boardColumn, m_instrument.code, m_instrument.board))
        return;
    const int row = m_representation->FindRowOfInstrument(m_instrument.codeColumn, m_instrument.boardColumn,
                                                          m_instrument.code, m_instrument.board);
    if (row != -1) SelectRow(row, false);
}

int CTableView::FirstSelectedRow() const {
    return static_cast<int>(
        SendMessage(m_list.m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// ---- activation, the mouse and the export commands ----

LRESULT CTableView::OnMDIActivate() {
    Post(WM_TABLEVIEW_ROW_ACTIVATION, 0, 0);
    Post(WM_TABLEVIEW_EXPORT_STATE, m_excelExport && m_excelExport->IsExportOn() ? 1 : 0,
         reinterpret_cast<LPARAM>(m_hWnd));
    if (IsListAlive()) {
        const int row = FirstSelectedRow();
        if (row >= 0) SelectRow(row, false);
    }
    return 0;
}

// The list hands its mouse messages to the view with its own client coordinates, and the list fills
// the view from its origin: the point of the message is the point on the list. Each answers 0, so
// the list still handles the message.
LVHITTESTINFO CTableView::HitTestList(LPARAM point) const {
    LVHITTESTINFO hit{{GET_X_LPARAM(point), GET_Y_LPARAM(point)}, 0, -1, -1};
    SendMessage(m_list.m_hWnd, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    return hit;
}

LRESULT CTableView::OnLButtonDown(LPARAM point) {
    const auto [soundKind, namedByTable] = ContinuousSoundOfTable(m_tableType);
    m_server.StopContinuousSound(soundKind, namedByTable ? m_baseTableName : std::string());
    // Price alerts are rows of the stop-loss tables and sound under their own kind.
    if (m_tableType == kStopLossTableType) m_server.StopContinuousSound(kAlertSoundKind, m_baseTableName);
    if (m_drawer && !IsShiftOrCtrlDown()) {
        const LVHITTESTINFO hit = HitTestList(point);
        m_drawer->ClearSelection();
        m_drawer->ResetSelection();
        m_drawer->BeginSelection(hit.iItem, hit.iSubItem);
    }
    return 0;
}

LRESULT CTableView::OnLButtonUp(LPARAM point) {
    if (m_drawer && !IsShiftOrCtrlDown()) {
        const LVHITTESTINFO hit = HitTestList(point);
        m_drawer->SetEndCell(hit.iItem, hit.iSubItem);
    }
    return 0;
}

LRESULT CTableView::OnMouseMove(WPARAM keys, LPARAM point) {
    // A button released outside the window ends the drag the next time the mouse is seen; the key
    // flags name the logical (possibly swapped) left button.
    if (m_drawer && m_drawer->IsTracking() && !(keys & MK_LBUTTON)) m_drawer->EndTracking();
    const int x = GET_X_LPARAM(point);
    const int y = GET_Y_LPARAM(point);
    if (x == m_lastMouseX && y == m_lastMouseY) return 0;
    m_lastMouseX = x;
    m_lastMouseY = y;
    UpdateCellHint(point);
    // Only a drag follows the mouse: a finished block keeps its end however the mouse moves.
    if (m_representation && m_representation->IsConnected() && m_drawer && m_drawer->IsTracking()) {
        m_drawer->TrackPoint(x, y);
        m_drawer->UpdateTracking();
    }
    return 0;
}

void CTableView::RequeueLiveExport() {
    if (!m_excelExport || !m_excelExport->IsExportOn()) return;
    m_excelExport->SetNumberColumn(m_options.useNumColumn);
    m_excelExport->QueueFullExport(false);
}

void CTableView::ToggleExcelExport() {
    if (!m_excelExport) return;
    m_excelExport->ShowSettings();
    m_options.exportExcel = m_excelExport->GetSettings();
    if (!m_excelExport->IsExportOn()) return;
    m_excelExport->Stop();
    m_excelExport->SetNumberColumn(m_options.useNumColumn);
    m_columnsChanged = true;
    m_excelExport->SetViewWindow(m_hWnd);
    m_excelExport->Start(&m_representation);
    m_excelExport->QueueFullExport(false);
}

LRESULT CTableView::OnExportExcel() {
    ToggleExcelExport();
    Post(WM_TABLEVIEW_EXPORT_STATE, m_excelExport && m_excelExport->IsExportOn() ? 1 : 0,
         reinterpret_cast<LPARAM>(m_hWnd));
    return 0;
}

LRESULT CTableView::OnRefreshTableItem() {
    if (m_mainWindow) SendMessage(m_mainWindow, WM_COMMAND, kTablesRefreshCommand, 0);
    return 0;
}

void CTableView::PrepareCommand() { m_commandRow = IsListAlive() ? FirstSelectedRow() : -1; }

// ---- the dictionaries ----

bool CTableView::Translate(unsigned dictionary, CVarType& value) {
    if (dictionary == 0 || !value.HasValue()) return false;
    return m_server.TranslateValue(dictionary, value, false);
}

bool CTableView::TranslateBack(unsigned dictionary, CVarType& value) {
    if (dictionary == 0 || !value.HasValue()) return false;
    return m_server.TranslateValue(dictionary, value, true);
}
