// What the list shows and asks of the view: the page of rows read before each paint, the cell texts,
// clicks and selection, the messages the main frame sends every view, the header's filter pop-up and
// sort, and copying the selection.
#include "terminal/tableview/ui/TableView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "terminal/tableview/ui/ClipboardFormats.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/DiskTableRepresentation.h"
#include "terminal/tableview/DdeCSVManager.h"
#include "terminal/tableview/ui/FilterPopup.h"
#include "terminal/tableview/ui/TotalsPanels.h"

namespace {

// Property ids handed to CColumn::GetProperty: the first is read as a VARTYPE, the second as the
// column's acronym, the third as the mode given to FormatNumber.
constexpr unsigned kCellsValueType = 1001;
constexpr unsigned kCellsAcronym = 1003;
constexpr unsigned kCellsViewType = 1010;

constexpr UINT kClientChanged = WM_USER + 37;
constexpr UINT kRecalculatePortfolios = WM_USER + 71;
constexpr UINT kCurrentClientKnown = WM_USER + 80;
constexpr UINT kServerParametersChanged = WM_USER + 88;
constexpr UINT kRedraw = WM_USER + 97;
// Both link messages carry an SLinkRecord pointer in wParam: the first only reads it, the second
// fills it for the sender.
constexpr UINT kSelectInstrument = kLinkApplySelectionMessage;
constexpr UINT kReportInstrument = kLinkGetSelectionMessage;
constexpr UINT kFollowLinked = WM_USER + 405;
constexpr UINT kSetFrameTitle = WM_USER + 73;  // wParam the caption text

constexpr char kCellsRiskTitle[] = "Риск-параметры FORTS";

// GetKeyState sets the high bit of a short while a key is down, hence the test for a negative
// value. It gives the key as it was when the message being handled was queued, not as it is now.
bool IsCellsKeyDown(int key) { return GetKeyState(key) < 0; }

// A tab or line feed inside a value would start another cell or row of the copy: it becomes a space.
void AppendCopyValue(std::string& text, std::string_view value) {
    // Only the part appended here is cleaned. The tabs and line feeds already in the text are real
    // separators and must stay.
    const std::size_t start = text.size();
    text += value;
    std::replace_if(
        text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
        [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
}

}  // namespace

// ---- the page and the cells ----

void CTableView::FillPage() {
    // The page holds only rows that exist. LVM_GETCOUNTPERPAGE counts fully visible rows, so two
    // more are asked for to cover partly visible ones. With 100 rows, top row 95 and 20 per page,
    // 22 is cut to 5. If the list has just shrunk below the top row, the negative difference
    // becomes 0 and the page is empty.
    const int items = DisplayedRowCount();
    const int top = std::max(0, static_cast<int>(SendMessage(m_list.m_hWnd, LVM_GETTOPINDEX, 0, 0)));
    int count = static_cast<int>(SendMessage(m_list.m_hWnd, LVM_GETCOUNTPERPAGE, 0, 0)) + 2;
    count = std::max(0, std::min(count, items - top));
    m_page.Fill(*m_representation, top, count);
}

// The page is read once, at the first stage of a paint, and every later stage of that paint draws
// from it. Without a drawer or a connected representation the 0 returned leaves the drawing to the
// list itself.
LRESULT CTableView::OnCustomDraw(NMLVCUSTOMDRAW& record) {
    if (record.nmcd.hdr.idFrom != kListId || !m_drawer || !m_representation ||
        !m_representation->IsConnected())
        return 0;
    try {
        if (record.nmcd.dwDrawStage == CDDS_PREPAINT) {
            FillPage();
            // Fitted after this paint: the widths change nothing of the list while it paints.
            if (m_contentFitPending && !m_page.rows.empty()) PostMessage(m_hWnd, kFitColumnsMessage, 0, 0);
        }
        // The mask also matches the sub-item stage, which is the same value with one more flag
        // set. A row outside the page has no data for the drawer, so the list paints it by default
        // and asks OnGetDispInfo for its texts.
        if ((record.nmcd.dwDrawStage & CDDS_ITEMPREPAINT) == CDDS_ITEMPREPAINT &&
            !m_page.Holds(static_cast<int>(record.nmcd.dwItemSpec)))
            return 0;
        return m_drawer->OnCustomDraw(m_page, record, m_list.m_hWnd);
    } catch (const Win32::CException& e) {
        // An exception must not leave a notification handler and pass through the window
        // procedure, so it is reported here and the item gets the default drawing.
        ReportError(e);
        return 0;
    }
}

void CTableView::OnGetDispInfo(NMLVDISPINFO& info) {
    LVITEM& item = info.item;
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
    // The buffer is emptied first, so a path that finds no text still leaves a valid empty string.
    item.pszText[0] = 0;
    if (m_options.useNumColumn && item.iSubItem == 0) {
        GetNumberColumnText(item);
        return;
    }
    // The list counts sub-items with the number column among them, while CellText wants the
    // representation's column. MapColumnIndex converts between the two.
    const std::string text = CellText(item.iItem, MapColumnIndex(item.iSubItem, true));
    // strncpy adds no terminator when the text fills the count. With room for 260 characters at
    // most 259 are copied, and the line below always sets the last one to zero.
    std::strncpy(item.pszText, text.c_str(), static_cast<size_t>(item.cchTextMax) - 1);
    item.pszText[item.cchTextMax - 1] = 0;
}

// The value is taken by copy because TranslateValue writes its result into it. A column without a
// dictionary is formatted by the mode in its properties, or by mode 0 when the index is outside
// the base columns. A dictionary column whose value has no translation, or an empty one, shows the
// stored value.
std::string ShownValueText(QvDb2::CTableRepresentationBase& representation, int baseColumn, CVarType value) {
    if (!representation.IsTranslatedColumn(baseColumn)) {
        const std::vector<QvDb2::CColumn>& columns = representation.GetBaseColumn();
        const int mode =
            baseColumn >= 0 && static_cast<size_t>(baseColumn) < columns.size()
                ? static_cast<int>(
                      columns[static_cast<size_t>(baseColumn)].GetProperty(kCellsViewType).GetLong())
                : 0;
        return value.FormatNumber(mode);
    }
    const CVarType stored = value;
    if (representation.TranslateValue(baseColumn, value) && !std::string(value.GetString()).empty())
        return value.GetString();
    return stored.GetString();
}

// The column is the representation's displayed index, not the list's sub-item. The base index
// found from it serves only for the column's properties and dictionary; the field itself is read
// by the displayed index. Bad indexes and failures both end in an empty text.
std::string CTableView::CellText(int row, int column) {
    if (!m_representation || !m_representation->IsConnected()) return {};
    if (column < 0 || row < 0 || row >= DisplayedRowCount()) return {};
    try {
        const int base = m_representation->GetBaseColumnIndex(static_cast<unsigned>(column));
        const std::vector<QvDb2::CColumn>& columns = m_representation->GetBaseColumn();
        if (base < 0) return {};
        // Outside a paint (a copy, a test asking for a text) the row is read where it is.
        const QvDb2::CRow& values = m_page.Holds(row) && m_page.representation == m_representation.get()
                                        ? m_page.RowOf(row)
                                        : m_representation->GetRow(static_cast<unsigned>(row));
        // A row may carry fewer fields than there are columns, and such a cell is shown empty.
        if (static_cast<unsigned>(column) >= values.GetFieldCount()) return {};
        const CVarType& value = values.GetField(static_cast<unsigned>(column));
        // A strategy's trade without the strategy's name shows its number marked.
        if (m_baseTableName == "S_TRADES" && static_cast<size_t>(base) < columns.size() &&
            columns[static_cast<size_t>(base)].acronym == "I_STRATEGYID" &&
            m_representation->IsTranslatedColumn(base)) {
            // Translation works on a copy, so the stored number is still there for the fallback:
            // strategy 57 without a name shows as "*57".
            CVarType name = value;
            if (m_representation->TranslateValue(base, name) && !std::string(name.GetString()).empty())
                return name.GetString();
            return std::string("*") + value.GetString();
        }
        return ShownValueText(*m_representation, base, value);
    } catch (const Win32::CException& e) {
        ReportError(e);
    }
    return {};
}

// ---- clicks and selection ----

LRESULT CTableView::OnItemClick(const NMITEMACTIVATE& record) {
    if (record.iItem < 0) return 0;
    const int menu = m_options.ctxMenu;
    bool deletable = false;
    if (m_contextMenu)
        deletable = menu == 4 || menu == 5 || menu == 6 || menu == 23;
    else
        deletable = (m_server.GetTableCategory(m_options.table) & 8) != 0;
    Post(WM_TABLEVIEW_ROW_ACTIVATION, 0, deletable ? 1 : 0);
    SelectClickedCell(record);
    return 0;
}

// A plain click drops the selection and begins a block whose first and last cell are the clicked
// one. Ctrl selects the whole row, which column -1 stands for, and stops following the instrument.
// Shift keeps the selection and extends it to the clicked row. With both keys the Ctrl branch runs
// first and the Shift branch then extends, with following left off.
void CTableView::SelectClickedCell(const NMITEMACTIVATE& record) {
    if (!m_drawer) return;
    const bool ctrl = IsCellsKeyDown(VK_CONTROL);
    const bool shift = IsCellsKeyDown(VK_SHIFT);
    if (ctrl) {
        m_drawer->ResetSelection();
        m_followInstrument = false;
        m_drawer->Select(record.iItem, -1, false);
    } else {
        m_followInstrument = true;
        if (!shift) m_drawer->ClearSelection();
    }
    if (shift) {
        m_drawer->ResetSelection();
        m_drawer->ExtendTo(record.iItem);
    } else if (!ctrl) {
        m_drawer->BeginSelection(record.iItem, record.iSubItem);
        m_drawer->SetEndCell(record.iItem, record.iSubItem);
    }
    InvalidateList(true);
    UpdateWindow(m_list.m_hWnd);
}

// The columns are looked up once: after a code column is found, later calls return at the first
// line. The acronyms are tried in order, so a table having both I_SECCODE and I_NAME uses
// I_SECCODE. True promises the code column only. The board column can still be -1, and callers
// that need it test it themselves.
bool CTableView::FindInstrumentColumns() {
    if (m_instrument.codeColumn != -1) return true;
    for (const char* acronym : {"I_SECCODE", "I_NAME", "I_SHORTNAME"}) {
        m_instrument.codeColumn = m_representation->GetBaseAcronymIndex(acronym);
        if (m_instrument.codeColumn != -1) break;
    }
    m_instrument.boardColumn = m_representation->GetBaseAcronymIndex("TRADEBOARD");
    return m_instrument.codeColumn != -1;
}

LRESULT CTableView::OnItemChanged(const NMLISTVIEW& record) {
    // Only a row gaining focus or selection matters. The notification for a row losing them has
    // neither bit in the new state, and a change to all rows at once comes with item -1.
    if (record.iItem < 0 || !(record.uNewState & (LVIS_FOCUSED | LVIS_SELECTED))) return 0;
    if (!m_representation || !m_representation->IsConnected()) return 0;
    try {
        const bool ctrl = IsCellsKeyDown(VK_CONTROL);
        const bool shift = IsCellsKeyDown(VK_SHIFT);
        if (shift && m_drawer) m_drawer->Select(record.iItem, -1, false);
        // The instrument is remembered only for a plain selection in a view of type 1 or 2 that is
        // not composite. A Ctrl or Shift selection leaves the remembered instrument as it was.
        if (!ctrl && !shift && (m_tableType == 1 || m_tableType == 2) && !m_options.composite) {
            // SendMessage returns only when the frame has handled the message, so the frame acts
            // before the new code and board are stored below.
            if (HWND frame = GetParent(m_hWnd)) SendMessage(frame, kFollowLinked, 0, 0);
            FindInstrumentColumns();
            // Code and board are replaced together or not at all, since FindRowOfInstrument
            // searches by the pair.
            if (m_instrument.boardColumn != -1 && m_instrument.codeColumn != -1) {
                const auto row = static_cast<unsigned>(record.iItem);
                m_instrument.code = m_representation->GetBaseField(row, m_instrument.codeColumn).GetString();
                m_instrument.board =
                    m_representation->GetBaseField(row, m_instrument.boardColumn).GetString();
            }
            InvalidateList(false);
        }
    } catch (const Win32::CException& e) {
        ReportError(e);
    }
    return 0;
}

// ---- the row a command or a link acts on ----

bool CTableView::FillEditRequest(int row) {
    m_editRequest = SEditRowRequest();
    m_editRequest.m_nServer = m_options.serverIndex;
    m_editRequest.m_strMarket = m_options.market;
    m_editRequest.m_pRepresentation = m_representation.get();
    if (!m_representation || !m_representation->IsConnected()) return false;
    if (row < 0 || row >= DisplayedRowCount()) {
        m_editRequest.m_strTable = m_baseTableName;
        return row == -1;
    }
    try {
        std::int64_t key = SEditRowRequest::kNoRow;
        QvDb2::CRow values;
        // The table comes from the row and not from the view, as one representation can show rows
        // of several tables.
        QvDb2::CTable& table = m_representation->GetTableAndRow(static_cast<unsigned>(row), &values, &key);
        m_editRequest.m_strTable = table.GetName();
        m_editRequest.m_nRowKey = key;
        const std::string market = m_server.GetRowMarket(table, values);
        // The row's own market replaces the view's; an empty answer keeps the view's.
        if (!market.empty()) m_editRequest.m_strMarket = market;
        return true;
    } catch (const Win32::CException& e) {
        ReportError(e);
        return false;
    }
}

// The table name decides which column names the instrument: I_SHORTNAME in general, but for a name
// ending in '*' I_SECCODE and, failing that, I_NAME. The result pairs the column index with the
// text, and a missing column gives -1 with an empty text. An exception while reading the code
// falls through to the name, whereas one raised by the last read reaches the caller.
std::pair<int, std::string> CTableView::GetRowInstrumentText(const std::string& tableName,
                                                             std::int64_t rowKey, QvDb2::CTable& table) {
    // The test below reads the name's last character, which an empty string does not have.
    if (tableName.empty())
        throw Win32::CException("GetRowInstrumentText", "Invalid argument: the table name is empty");
    const auto read = [&](const char* acronym) -> std::pair<int, std::string> {
        const int column = table.GetColumnIndex(acronym, -1);
        if (column < 0) return {-1, std::string()};
        return {column, table.GetField(rowKey, static_cast<unsigned>(column)).GetString()};
    };
    if (tableName.back() != '*') return read("I_SHORTNAME");
    try {
        const auto code = read("I_SECCODE");
        if (code.first != -1) return code;
    } catch (const Win32::CException&) {
        // Read as the name below.
    }
    return read("I_NAME");
}

// ---- frame messages ----

LRESULT CTableView::SelectLinkedInstrument(const SLinkRecord* link) {
    if (m_tableType != 1 && m_tableType != 2) return -1;
    if (!FindInstrumentColumns() || !link) return -1;
    if (m_instrument.boardColumn == -1) return -1;
    bool changed = false;
    // The instrument is stored even if no row shows it now. ShowColumnFilterPopup looks for it
    // again after the filter changes and can then select its row.
    if (link->code != m_instrument.code || link->board != m_instrument.board) {
        m_instrument.code = link->code;
        m_instrument.board = link->board;
        changed = true;
    }
    const int row = m_representation->FindRowOfInstrument(m_instrument.codeColumn, m_instrument.boardColumn,
                                                          m_instrument.code, m_instrument.board);
    if (row != -1) SelectRow(row, changed);
    return -1;
}

// Returns 1 when the request was filled for the current selection, 0 when neither the view's table
// nor its base table exists in the data source, and -1 when the view type does not fit or a row
// could not be read.
LRESULT CTableView::ReportLinkedInstrument(SLinkRecord* link) {
    if (m_tableType != 1 && m_tableType != 2) return -1;
    if (m_lastLinkedRow != -1 && !FillEditRequest(m_lastLinkedRow)) return -1;
    QvDb2::CTable* table = m_server.GetDataSource().GetTable(m_options.table.c_str());
    if (!table) table = m_server.GetDataSource().GetTable(m_baseTableName.c_str());
    if (!table) return 0;
    const int selected = FirstSelectedRow();
    if (!FillEditRequest(selected)) return -1;
    if (link) {
        // With no row selected the request has no key: the sender's code is then left as it came,
        // and only the board is filled, with the view's market.
        if (m_editRequest.m_nRowKey != SEditRowRequest::kNoRow) {
            QvDb2::CTable* own = m_server.GetDataSource().GetTable(m_editRequest.m_strTable.c_str());
            link->code =
                GetRowInstrumentText(m_options.table, m_editRequest.m_nRowKey, own ? *own : *table).second;
        }
        link->board = m_editRequest.m_strMarket;
    }
    m_lastLinkedRow = selected;
    return 1;
}

// Returns the frame's handle as a non-zero result, and 0 when the server changed nothing in the
// filter, in which case nothing is redrawn. The portfolio view with the risk title answers with
// the handle at once and keeps its filter.
LRESULT CTableView::OnClientChanged() {
    const HWND frame = GetParent(m_hWnd);
    if (m_options.table == "PORTFOLIO_PSFU" && m_options.title == kCellsRiskTitle)
        return reinterpret_cast<LRESULT>(frame);
    QvDb2::CTableFilter filter = m_representation->GetFilter();
    if (!m_server.ApplyClientFilter(m_options.table, filter)) return 0;
    m_representation->SetFilter(filter);
    // The row count depends on the filter, so it is read after SetFilter. The header images,
    // totals and repaint then all work from the filtered rows.
    m_list.SetPendingCount(DisplayedRowCount(), 0);
    for (int c = 0; c < m_representation->GetDisplayedColumnCount(); ++c) UpdateHeaderImage(c);
    if (m_totals) m_totals->OnViewChanged(*m_representation);
    InvalidateList(true);
    UpdateWindow(m_list.m_hWnd);
    return reinterpret_cast<LRESULT>(frame);
}

// Each table of the representation is recomputed by itself, so an error in one does not stop the
// rest. Returns 0 if at least one table had rows to recompute, 1 if none had, and 0 as well when
// the view is not concerned or is empty.
LRESULT CTableView::OnRecalculatePortfolios() {
    // A portfolio view (row menu kind 1) recomputes its rows whether or not its menu could be made.
    if (m_options.ctxMenu != 1 || m_options.composite || DisplayedRowCount() == 0) return 0;
    // Before any row was chosen the request has no market of its own yet: the view's is meant.
    const std::string& market =
        m_editRequest.m_strMarket.empty() ? m_options.market : m_editRequest.m_strMarket;
    bool any = false;
    for (unsigned t = 0; t < m_representation->GetTableCount(); ++t) {
        try {
            // The displayed row count is the room offered for each table's keys, and the vector is
            // then cut to the number returned. With 12 rows shown and 5 of them from this table, 5
            // keys remain; a table with none is skipped.
            std::vector<std::int64_t> keys(static_cast<size_t>(DisplayedRowCount()));
            keys.resize(m_representation->GetRowKeys(keys.data(), static_cast<unsigned>(keys.size()),
                                                     static_cast<int>(t)));
            if (keys.empty()) continue;
            any = true;
            const std::string table = m_representation->GetTableByTableIndex(static_cast<int>(t)).GetName();
            // The cast gives null for another kind of panel and also when there is no panel. The
            // FEV branch therefore needs the market, the panel type and the option to agree;
            // otherwise the rows are recomputed the ordinary way.
            auto* fev = dynamic_cast<CTotalsPortfolioFev*>(m_totals.get());
            double totals[4] = {};
            if (market == "FEV" && fev && m_options.totals == kTotalsPortfolioFev) {
                if (m_server.RecalcFevPortfolio(table, keys, totals)) fev->SetValues(totals);
            } else {
                m_server.RecalcPortfolioRows(table, market, keys);
            }
        } catch (const Win32::CException& e) {
            ReportError(e);  // the other tables still recompute
        }
    }
    if (m_totals && any) m_totals->OnViewReloaded(*m_representation);
    return any ? 0 : 1;
}

LRESULT CTableView::OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The handlers called below use m_representation without testing it and rely on this check.
    // Their exceptions end in the catch at the bottom, where the answer becomes 0.
    if (!m_representation || !m_representation->IsConnected() || !IsListAlive()) return 0;
    try {
        switch (message) {
            case WM_TABLEVIEW_APPLY_TEMPLATE: {
                // Handed on by the main window to every view: the record stays the sender's.
                const auto* record = reinterpret_cast<const STableViewTemplateApply*>(wParam);
                // The message goes to every view, so one showing another table type answers 0 and
                // ignores it.
                if (!record || record->tableType != m_tableType) return 0;
                ApplyTemplate(static_cast<int>(lParam), record->name);
                return 1;
            }
            case kSelectInstrument:
                return SelectLinkedInstrument(reinterpret_cast<const SLinkRecord*>(wParam));
            case kReportInstrument:
                return ReportLinkedInstrument(reinterpret_cast<SLinkRecord*>(wParam));
            case kClientChanged:
                return OnClientChanged();
            case kRecalculatePortfolios:
                return OnRecalculatePortfolios();
            // The margin panel exists only while the current client is known. Creating or removing
            // it changes the space left for the list, so OnSize lays the view out again before the
            // repaint.
            case kCurrentClientKnown: {
                if (m_options.totals != kTotalsMargin) return 0;
                RECT client{};
                GetClientRect(m_hWnd, &client);
                if (m_server.IsCurrentClientKnown()) {
                    if (!m_totals) CreateTotals(client);
                } else if (m_totals) {
                    if (m_totals->GetHwnd()) m_totals->Destroy();
                    m_totals.reset();
                }
                OnSize(0, client.right - client.left, client.bottom - client.top);
                UpdateWindow(m_hWnd);
                InvalidateRect(m_hWnd, nullptr, TRUE);
                return 0;
            }
            case kServerParametersChanged: {
                STableCatalogInfo info;
                std::string disk;
                // Disk mode needs a table found in the catalog and marked disk capable, plus
                // either a non-empty DISK parameter or table type 41. A table that is not disk
                // capable stays in memory whatever the parameter says.
                const bool diskMode =
                    m_server.FindCatalogTable(m_options.table, info) && info.diskCapable &&
                    ((m_server.GetServerParameter("DISK", disk) && !disk.empty()) || info.type == 41);
                // The rebuild below is done only when the mode really changes; other server
                // parameters leave the representation alone.
                if (diskMode == m_diskMode) return 0;
                // The filter is copied out because the representation holding it is destroyed two
                // lines below. Columns and sort need no such copy: they are set again from
                // m_options.
                const QvDb2::CTableFilter filter = m_representation->GetFilter();
                // The page was filled from the representation about to go, so it is cleared first.
                m_page.Clear();
                m_representation.reset();
                m_diskMode = diskMode;
                CreateRepresentation();
                if (!m_options.composite && !m_diskMode) AddFormulaColumns();
                m_representation->SetColumns(m_options.columns);
                m_representation->SetSortOrder(m_options.sort, m_options.order);
                m_representation->SetFilter(filter);
                // The custom sort object belongs to the view and outlives the representation, so
                // the new one only has to be given the pointer again.
                if (m_customSort) m_representation->SetCustomSort(m_customSort.get());
                // Columns, sort and filter are all in place before the connection, and the totals
                // are told only after the refresh, when the rows are there to count.
                m_representation->Connect();
                m_representation->Refresh();
                if (m_totals) m_totals->OnViewReloaded(*m_representation);
                return 0;
            }
            case kRedraw:
                InvalidateList(false);
                return 0;
            default:
                return 0;
        }
    } catch (const Win32::CException& e) {
        ReportError(e);
        return 0;
    }
}

// ---- the header's filter pop-up and sort ----

void CTableView::AddPresetFilterValues(const std::string& acronym, std::unordered_set<std::string>& values) {
    const std::string& table = m_baseTableName;
    const auto among = [&](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(), [&](const char* name) { return table == name; });
    };
    if (acronym == "I_ORDER_CONDITION") {
        if (table == "ORDERS")
            for (const char* s :
                 {"12", "13", "14", "15", "16", "19", "23", "128", "129", "20", "21", "26", "30", "31"})
                values.insert(s);
        if (table == "TAKEPROFIT" || table == "STOPLOSS")
            for (const char* s : {"20", "21", "22", "16", "31"}) values.insert(s);
    }
    if (acronym == "I_SHORTNAME" &&
        among({"ORDERS", "TAKEPROFIT", "STOPLOSS", "PORTFOLIO", "DEALS", "ALLTRADES"})) {
        std::vector<std::string> names;
        m_server.GetCurrentMarketInstrumentNames(names);
        values.insert(names.begin(), names.end());
    }
    if (acronym == "I_CLIENT_NAME" && among({"ORDERS", "TAKEPROFIT", "STOPLOSS", "DEALS", "PORTFOLIO"})) {
        std::vector<std::string> ids;
        m_server.GetClientIds(ids);
        values.insert(ids.begin(), ids.end());
    }
}

// Turns a stored value into its shown text, or the reverse when back is true. A failed translation
// returns the input, so a value unknown to the dictionary still appears in the pop-up and survives
// the way back. A "0" result is also taken as failure unless the input was "0" or empty: if "12"
// comes out as "0", the answer is "12".
std::string CTableView::FilterText(int base, const std::string& text, bool back) const {
    if (!m_representation) return text;
    const std::vector<QvDb2::CColumn>& columns = m_representation->GetBaseColumn();
    if (base < 0 || static_cast<size_t>(base) >= columns.size()) return text;
    const auto type =
        static_cast<VARTYPE>(columns[static_cast<size_t>(base)].GetProperty(kCellsValueType).GetLong());
    CVarType value(text.c_str(), static_cast<int>(text.size()), true);
    // The dictionary is asked with a value of the column's own type, so the text is converted
    // first. On the way back the value stays the shown text.
    if (!back) value.ChangeType(type);
    const bool done = back ? m_representation->TranslateValueBack(base, value)
                           : m_representation->TranslateValue(base, value);
    const std::string result = done ? value.GetString() : std::string();
    if ((result.empty() || result == "0") && !text.empty() && text != "0") return text;
    return result.empty() ? text : result;
}

// Values travel in stored form from the rows, are translated for the pop-up, and the chosen ones
// are translated back before they reach the filter. Returns false if the pop-up could not be
// prepared and true once it was shown, even when the user cancelled.
bool CTableView::ShowColumnFilterPopup(int column) {
    if (!m_representation || !m_representation->IsConnected() || column < 0) return false;
    const auto shown = static_cast<unsigned>(column);
    std::unordered_set<std::string> values(8);
    if (!m_representation->GetColumnValues(shown, values)) return false;
    const int base = m_representation->GetBaseColumnIndex(shown);
    const std::vector<QvDb2::CColumn>& columns = m_representation->GetBaseColumn();
    if (base < 0 || static_cast<size_t>(base) >= columns.size()) return false;
    const QvDb2::CColumn& info = columns[static_cast<size_t>(base)];
    // The presets go in before the translation below, so that they too are shown as dictionary
    // texts.
    AddPresetFilterValues(info.GetProperty(kCellsAcronym).GetString(), values);
    const auto type = static_cast<VARTYPE>(info.GetProperty(kCellsValueType).GetLong());
    const bool dictionary = m_representation->IsTranslatedColumn(base);
    const auto translate = [&](const std::string& text, bool back) { return FilterText(base, text, back); };
    if (dictionary) {
        std::unordered_set<std::string> texts(values.size());
        // Stored values that share one text become a single entry of the pop-up.
        for (const std::string& v : values) texts.insert(translate(v, false));
        values.swap(texts);
    }
    std::set<std::string> current;
    bool isNot = false, isAnd = false;
    if (!m_representation->GetColumnFilter(shown, current, &isNot, &isAnd)) return false;
    if (dictionary) {
        std::set<std::string> texts;
        for (const std::string& v : current) texts.insert(translate(v, false));
        current.swap(texts);
    }
    // Kept in shown form, as the chosen entries are at the point where the two are compared.
    const std::set<std::string> former = current;
    const bool date = type == VT_DATE;
    bool confirmed = false;
    // A handler set in m_filterPopup takes the dialog's place. It must write its choice into
    // current and isAnd itself, while the dialog's choice is copied out only after OK.
    if (m_filterPopup) {
        confirmed = m_filterPopup(values, current, date, isAnd);
    } else {
        CFilterExPopupDlg popup(values, current, date, isAnd);
        confirmed = popup.DoModal(m_mainWindow ? m_mainWindow : m_hWnd) == IDOK;
        if (confirmed) {
            current = popup.GetChosenEntries();
            isAnd = popup.IsAndLink();
        }
    }
    if (!confirmed) return true;
    if (m_baseTableName == "S_TRADES" &&
        (current.size() != former.size() || (!current.empty() && *current.begin() != *former.begin()))) {
        m_options.title = "Трейды";
        if (HWND frame = GetParent(m_hWnd))
            SendMessage(frame, kSetFrameTitle, reinterpret_cast<WPARAM>(m_options.title.c_str()), 0);
    }
    if (dictionary) {
        std::set<std::string> stored;
        for (const std::string& text : current) stored.insert(translate(text, true));
        current.swap(stored);
    }
    m_representation->SetColumnFilter(shown, current, isNot, isAnd);
    // The list gets its new row count before the repaint and before SelectRow, since the filter
    // may have removed rows and moved the known instrument to another index.
    m_list.SetPendingCount(DisplayedRowCount(), 0);
    UpdateHeaderImage(column);
    InvalidateList(true);
    UpdateWindow(m_list.m_hWnd);
    if (DisplayedRowCount() > 0 && m_instrument.IsKnown()) {
        const int row = m_representation->FindRowOfInstrument(
            m_instrument.codeColumn, m_instrument.boardColumn, m_instrument.code, m_instrument.board);
        if (row != -1) SelectRow(row, true);
    }
    if (m_totals) m_totals->OnViewChanged(*m_representation);
    return true;
}

// Sorts by m_clickedColumn, which the caller must have set. Returns true if the order of the rows
// changed hands, either through a new sort or because a manual order ended.
bool CTableView::SortByColumn(bool ascending) {
    if (!m_representation || !m_representation->IsConnected() || m_clickedColumn < 0) return false;
    // Ending a manual order re-sorts by the sort column, which may already be the one asked for.
    bool orderEnded = false;
    if (m_options.customSort == kSortRowsOrder || m_options.customSort == kSortNone) {
        // Noted before the reset below, after which it could no longer be told that a manual order
        // was in force.
        orderEnded = m_customSort != nullptr;
        m_options.customSort = kSortNone;
        // The representation works with a raw pointer to the sort object, so it is told to forget
        // it before the object is deleted.
        m_representation->SetCustomSort(nullptr);
        m_customSort.reset();
    }
    // The sort call stands first so that it runs in any case. If rows were ordered by hand and the
    // column already sorts ascending, it may return false, and orderEnded still makes the result
    // true so that the view is reset.
    const bool sorted =
        m_representation->SortByColumn(static_cast<unsigned>(m_clickedColumn), ascending) || orderEnded;
    if (sorted) ResetAfterFilter();
    InvalidateList(false);
    m_columnsChanged = true;
    // A sort moves rows to other positions, so a running Excel export is queued again in full.
    if (m_excelExport && m_excelExport->IsExportOn()) m_excelExport->QueueFullExport(false);
    return sorted;
}

LRESULT CTableView::OnColumnClick(const NMLISTVIEW& record) {
    const int column = MapColumnIndex(record.iSubItem, true);
    if (column < 0 || !m_representation || !m_representation->IsConnected()) return 0;
    if (IsCellsKeyDown(VK_CONTROL)) {
        ShowColumnFilterPopup(column);
        return 0;
    }
    SetClickedColumn(column);
    const int state = m_representation->GetColumnSortState(static_cast<unsigned>(column));
    // Only state 1 leads to a descending sort. A column in any other state, such as one not sorted
    // yet, is sorted ascending, so repeated clicks can alternate.
    SortByColumn(state != 1);
    return 0;
}

// The first row is made current and the drawer's selection cleared after it, so the list returns
// to the top without a marked cell. Following is switched off as well, which keeps the view from
// going back to the earlier instrument.
void CTableView::ResetAfterFilter() {
    for (int c = 0; c < m_representation->GetDisplayedColumnCount(); ++c) UpdateHeaderImage(c);
    if (DisplayedRowCount() > 0) SelectRow(0, false);
    if (m_drawer) m_drawer->ClearSelection();
    m_followInstrument = false;
    UpdateWindow(m_list.m_hWnd);
    // FALSE asks for the whole row to be visible, not just a part of it.
    SendMessage(m_list.m_hWnd, LVM_ENSUREVISIBLE, 0, FALSE);
}

// ---- copying ----

bool CTableView::CopyCellText(int row, int column, std::string& text) {
    if (column == -1) {
        text = std::to_string(row + 1);
        return true;
    }
    try {
        const int base = m_representation->GetBaseColumnIndex(static_cast<unsigned>(column));
        const std::vector<QvDb2::CColumn>& columns = m_representation->GetBaseColumn();
        if (base < 0 || static_cast<size_t>(base) >= columns.size()) return false;
        const std::string acronym = columns[static_cast<size_t>(base)].GetProperty(kCellsAcronym).GetString();
        const CVarType& stored = m_representation->GetBaseField(static_cast<unsigned>(row), base);
        // The lookup writes into this copy, and the stored value remains for the case when no name
        // is found.
        CVarType value = stored;
        if (acronym == "I_CLIENT_NAME" || acronym == "TRADEBOARD") {
            text = m_server.TranslateByName(acronym == "TRADEBOARD" ? "markets" : "clients_list", value)
                       ? value.GetString()
                       : stored.GetString();
        } else if (acronym == "I_USE_MARGIN" || acronym == "I_ISPUBLIC" || acronym == "I_TRADINGFLAG" ||
                   acronym == "I_ACTIVEFLAG") {
            const long flag = value.GetLong();
            // Flag 118 is copied as "Да" and 119 as "Нет"; any other number gives an empty cell.
            text = flag == 118 ? "Да" : flag == 119 ? "Нет" : "";
        } else {
            text = value.GetString();
        }
        return true;
    } catch (const Win32::CException&) {
        return false;
    }
}

// Whole selected rows come first, then single selected cells, then the list's first selected row
// if the drawer has neither. Whole rows copy each field's stored text, while single cells go
// through CopyCellText. On an error the text gathered so far is kept.
void CTableView::BuildCopyTexts(std::string& text, std::string& links) {
    text.clear();
    links.clear();
    if (!m_representation || !m_representation->IsConnected() || !m_drawer) return;
    CDdeCSVManager* manager = CDdeCSVManager::GetInstance();
    const bool withLinks = manager && manager->IsServerRegistered() &&
                           m_server.GetDataSource().GetTable(m_baseTableName.c_str());
    // (row, representation column) of every copied cell, for the link formulas: only while they are
    // made, since a copy of every row would hold a pair a cell.
    std::vector<std::pair<int, int>> cells;
    const auto wholeRow = [&](int row) {
        QvDb2::CRow values;
        // The row is copied into a local, so its fields stay valid while the text is built.
        m_representation->GetTableAndRow(static_cast<unsigned>(row), &values, nullptr);
        if (!text.empty()) text += '\n';
        for (unsigned f = 0; f < values.GetFieldCount(); ++f) {
            if (f) text += '\t';
            AppendCopyValue(text, values.GetField(f).GetString());
            if (withLinks) cells.emplace_back(row, static_cast<int>(f));
        }
    };
    try {
        const std::vector<int> rows = m_drawer->GetSelectedRows();
        std::vector<std::pair<int, int>> selected;
        m_drawer->GetSelectedCells(selected);
        if (!rows.empty()) {
            for (int row : rows)
                if (row >= 0 && row < DisplayedRowCount()) wholeRow(row);
        } else if (!selected.empty()) {
            int previous = -1;
            bool first = true;
            for (const auto& [row, subItem] : selected) {
                if (row < 0) continue;
                // The separator is written before each cell but the first: a line feed when the
                // row changes, otherwise a tab. Cells (2,1), (2,3), (5,1) with texts a, b, c give
                // "a", tab, "b", line feed, "c".
                if (!first) text += row != previous ? '\n' : '\t';
                first = false;
                previous = row;
                // With the number column shown, sub-item 0 becomes -1, which CopyCellText answers
                // with the row number.
                const int column = m_options.useNumColumn ? subItem - 1 : subItem;
                std::string cell;
                // A cell that cannot be read adds no text, but its separator is already written,
                // so the cells after it keep their places.
                if (CopyCellText(row, column, cell)) AppendCopyValue(text, cell);
                if (withLinks) cells.emplace_back(row, column);
            }
        } else if (const int row = FirstSelectedRow(); row >= 0) {
            wholeRow(row);
        }
    } catch (const Win32::CException& e) {
        ReportError(e);
    }
    // Built last, from the same cells in the same order as the text. Without a registered server
    // or a base table the links stay empty and only the text is copied.
    if (withLinks) links = manager->BuildLinkText(*m_representation, m_baseTableName, cells);
}

bool CTableView::CopyToClipboard() {
    // The first copy starts the link server, so that the links it puts beside the text are served.
    if (CDdeCSVManager* manager = CDdeCSVManager::GetInstance(); manager && !manager->IsServerRegistered())
        manager->StartDdeServer();
    std::string text, links;
    BuildCopyTexts(text, links);
    return ClipboardPutTextAndCsv(text, links, m_hWnd) == 1;
}
