/*
 * Shows one table as a virtual list with a header, an optional totals strip and a representation
 * that supplies the rows. The constructor settles the options, and OnCreate builds the child
 * windows, then creates, configures and connects the representation before ApplyViewSettings gives
 * the list its columns and look. ProcessWindowMessage hands messages to their handlers, with list
 * and header events going on through OnNotify and menu commands through OnCommand. Columns have
 * three numberings (list, displayed and base), translated by MapColumnIndex and
 * GetBaseColumnIndex. On destruction the timer and the live export stop before the representation
 * is released.
 */
#include "terminal/tableview/ui/TableView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/gdi/Bitmaps.h"
#include "platform/kernel/Resource.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ToolTip.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/CompositeTableRepresentation.h"
#include "terminal/tables/representations/DiskTableRepresentation.h"
#include "terminal/tables/representations/FormulaTableRepresentation.h"
#include "terminal/tableview/ViewLook.h"
#include "terminal/tableview/ui/TotalsPanels.h"

namespace {

// The clipping styles of the view and its list; the window layer always clips.
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD kViewStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// With LVS_OWNERDATA the list stores no cell text and asks for it through LVN_GETDISPINFO.
// WS_VISIBLE is absent because OnSize shows the list when it places it.
constexpr DWORD kListStyle =
    WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | LVS_OWNERDATA | LVS_SINGLESEL | LVS_REPORT;
constexpr WPARAM kSizeMinimized = 1;
constexpr unsigned kValueType = 1001;
constexpr unsigned kCaption = 1002;
constexpr unsigned kDictionary = 1005;
constexpr unsigned kDiskIndexed = 1008;
constexpr UINT_PTR kViewTimer = 1;
constexpr UINT kViewTimerPeriod = 1000;
constexpr WPARAM kChooseTickersCommand = 41101;  // "Тикеры"
constexpr COLORREF kHeaderImageMask = RGB(255, 0, 255);

// Context help of the frame by table kind.
int HelpIdOfTableType(int type) {
    switch (type) {
        case 10:
        case 11:
        case 12:
        case 14:
        case 15:
        case 17:
            return 10019;
        case 1:
        case 2:
            return 10007;
        default:
            return 0;
    }
}

// Decides whether OnCreate registers the view with the hot keys manager; OnDestroy removes it
// whatever the type.
bool TableTypeTakesHotKeys(int type) {
    switch (type) {
        case 1:
        case 2:
        case 9:
        case 10:
        case 11:
        case 14:
        case 15:
        case 34:
            return true;
        default:
            return false;
    }
}
constexpr UINT kExportExcelCommand = 33098;       // ID_TABLES_EXPORT_EXCEL
constexpr UINT kRefreshTableItemCommand = 43200;  // "Обновить таблицу" of the context menu
// The view's own: a header item dropped at another place (wParam the item, lParam its new place).
constexpr UINT kMoveColumnMessage = WM_USER + 1201;
// The rows and the widest text, in average characters, a column is fitted to.
constexpr int kContentFitRows = 50;
constexpr int kContentFitCharacters = 40;
constexpr UINT kEditCopyCommand = 57634;            // ID_EDIT_COPY
constexpr UINT kEditSelectAllCommand = 57642;       // ID_EDIT_SELECT_ALL
constexpr UINT kEditEraseSelectionCommand = 33507;  // ID_EDIT_ERASE_SELECT_ALL
constexpr UINT kAccelNewOrderCommand = 32987;       // ID_ACCEL_NEW_ORDER
constexpr char kDragHintText[] =
    "Зажмите Ctrl и потяните мышкой, чтобы перетащить выбранную строку в нужную позицию или другое окно";

}  // namespace

// Numbers go to the right. VT_UI4 is the exception: it stays left in the first displayed column
// and goes right in the others.
bool IsRightAlignedColumn(VARTYPE type, bool firstColumn) {
    switch (type) {
        case VT_I4:
        case VT_I8:
        case VT_UI8:
        case VT_R8:
            return true;
        case VT_UI4:
            return !firstColumn;
        default:
            return false;
    }
}

CTableView::CTableView(const TableViewOptions& options, ITableViewServer& server, HWND mainWindow)
    : m_options(options), m_server(server), m_mainWindow(mainWindow), m_dragHint(kDragHintText) {
    // An empty column list becomes the single entry -1, so the list handed to SetColumns starts
    // out non-empty.
    if (m_options.columns.empty()) m_options.columns.push_back(-1);
    // The opener frees its filter once the view is open: the view keeps the contents, not the pointer.
    if (m_options.filter) {
        m_filter = *m_options.filter;
        m_hasFilter = true;
    }
    m_options.filter = nullptr;
    // A view saved with its live export on exports again once its representation exists.
    if (m_excelExport) {
        m_excelExport->ApplySettings(m_options.exportExcel);
        if (m_options.exportExcel.exportOn == 1) m_columnsChanged = true;
    }
    m_baseTableName = m_options.table;
    // "QUOTES_TQ*" becomes "QUOTES_TQ". m_options.table keeps its star, and both names are needed
    // later: the full one for the catalogue and for families, the bare one for the table itself.
    if (!m_baseTableName.empty() && m_baseTableName.back() == '*') m_baseTableName.pop_back();
    m_drawer = CreateCustomDrawer(*this, m_options.draw);
    m_contextMenu = CreateTableViewContextMenu(m_options.ctxMenu);
    m_customSort = CreateCustomSortLess(m_options.customSort);

    STableCatalogInfo info;
    if (m_server.FindCatalogTable(m_options.table, info)) {
        if (info.type == 1 || info.type == 2 || info.type == 10 || info.type == 11 || info.type == 12)
            m_nameColumn = "I_NAME";
        else if (info.type == 16)
            m_nameColumn = "I_CLIENT_NAME";
    }
    // The name decides here even when the catalogue does not know the table, and it overrides what
    // the catalogue type gave.
    if (m_options.table == "CLIENTS") m_nameColumn = "I_CLIENT_NAME";
    // A non-zero composite value doubles as the table type, and OnCreate leaves it alone when it
    // looks the type up.
    if (m_options.composite) m_tableType = m_options.composite;
}

CTableView::~CTableView() {
    // The window goes first because WM_DESTROY runs OnDestroy, which still uses the members
    // released below.
    if (m_hWnd) DestroyWindow();
    m_representation.reset();
    // The representation was given a bare pointer to this object, so the sort is released after
    // it.
    m_customSort.reset();
    m_drawer.reset();
    m_contextMenu.reset();
    m_totals.reset();
    // The list is gone with the window: nothing uses the font any more.
    if (m_listFont) DeleteObject(m_listFont);
}

HWND CTableView::Create(HWND parent, const RECT& rect, DWORD style) {
    return WindowImpl::Create(parent, rect, nullptr, style ? style : kViewStyle, 0);
}

// Without a main window the message is dropped, and the result of posting is not reported.
void CTableView::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
    if (m_mainWindow) PostMessage(m_mainWindow, message, wParam, lParam);
}

void CTableView::ReportError(const Win32::CException& e) const {
    m_server.LogError(e.GetWhere(), e.GetMessage());
}

// Passes ownership of the record through a window message. It is released from the unique_ptr once
// posting has succeeded; until then a failure lets the unique_ptr free it. The
// WM_TABLEVIEW_APPLY_TEMPLATE handler takes ownership again at the other end.
bool CTableView::PostApplyTemplate(HWND view, std::unique_ptr<STableViewTemplateApply> record, int kind) {
    if (!view || !IsWindow(view) ||
        !PostMessage(view, WM_TABLEVIEW_APPLY_TEMPLATE, reinterpret_cast<WPARAM>(record.get()), kind))
        return false;
    record.release();
    return true;
}

// Gives 0 while there is no connected representation, so callers may use it as a row limit at any
// time.
int CTableView::DisplayedRowCount() const {
    return m_representation && m_representation->IsConnected()
               ? static_cast<int>(m_representation->GetCachedRowCount())
               : 0;
}

// TRUE means the message is finished and result is its answer; FALSE leaves it to the window
// layer.
BOOL CTableView::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_CREATE:
            result = OnCreate();
            return TRUE;
        case WM_SIZE:
            OnSize(wParam, LOWORD(lParam), HIWORD(lParam));
            result = 0;
            return TRUE;
        case WM_KEYDOWN:
            OnKeyDown(wParam, lParam);
            result = 0;  // the list still takes the key
            return TRUE;
        case WM_CLOSE:
            result = OnClose();
            return TRUE;
        case WM_DESTROY:
            result = OnDestroy();
            return TRUE;
        case WM_MDIACTIVATE:
            result = OnMDIActivate();
            return TRUE;
        case WM_LBUTTONUP:
            result = OnLButtonUp(lParam);
            return TRUE;
        case WM_LBUTTONDOWN:
            result = OnLButtonDown(lParam);
            return TRUE;
        case WM_MOUSEMOVE:
            result = OnMouseMove(wParam, lParam);
            return TRUE;
        case WM_NOTIFY:
            result = OnNotify(*reinterpret_cast<NMHDR*>(lParam));
            return TRUE;
        case WM_CONTEXTMENU:
            result = OnContextMenu(reinterpret_cast<HWND>(wParam), lParam);
            return TRUE;
        case WM_COMMAND:
            result = OnCommand(wParam, lParam);
            return TRUE;
        case kMoveColumnMessage:
            MoveColumn(static_cast<int>(wParam), static_cast<int>(lParam));
            result = 0;
            return TRUE;
        case kFitColumnsMessage:
            // The flag is set by RebuildColumns and cleared by the first fit that finds rows, so
            // further messages do not resize the columns again.
            if (m_contentFitPending) FitColumnsToContent();
            result = 0;
            return TRUE;
        case WM_TABLEVIEW_PRINT:
            result = OnPrint(wParam, lParam);
            return TRUE;
        case WM_TABLEVIEW_APPLY_TEMPLATE: {
            // Ownership is taken before the type is compared, so a refused record is freed as
            // well.
            const std::unique_ptr<STableViewTemplateApply> record(
                reinterpret_cast<STableViewTemplateApply*>(wParam));
            // Only views of the record's table type take it.
            result = record && record->tableType == m_tableType;
            if (result) ApplyTemplate(static_cast<int>(lParam), record->name);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// Chooses the source of rows: a composite definition first, then the disk table, otherwise a
// formula table in memory. It only creates the object; OnCreate sets the columns, sorting and
// filter and connects it.
void CTableView::CreateRepresentation() {
    QvDb2::CDataSource& source = m_server.GetDataSource();
    if (m_options.composite) {
        m_representation = std::make_unique<QvDb2::CCompositeTableRepresentation>(
            source, CompositeTableInfo(source, m_options.compositeDefinition), this, this);
        return;
    }
    if (m_diskMode) {
        const QvDb2::CTable* table = source.GetTable(m_baseTableName.c_str());
        const QvDb2::CColumn* sortColumn = table ? QvDb2::CTableRepresentationBase::GetColumnInfoOrNull(
                                                       const_cast<QvDb2::CTable*>(table), m_options.sort)
                                                 : nullptr;
        // Disk sorting is kept only for a column with the kDiskIndexed property. If the table or
        // the column is not found, or the property is zero, the saved sort column is reset to 0.
        if (!table || !sortColumn || !sortColumn->GetProperty(kDiskIndexed).GetLong()) m_options.sort = 0;
        m_representation =
            std::make_unique<QvDb2::CDiskTableRepresentation>(source, m_baseTableName.c_str(), this, this);
        return;
    }
    // A family's rows ("QUOTES_TQ*") are kept by its index table: the quotes and all-trades tables of
    // the bare name keep none. A family whose bare table keeps its rows shows that table.
    const QvDb2::CTable* base = source.GetTable(m_baseTableName.c_str());
    // For "QUOTES_TQ*" the full name is used if the bare table stores no rows and a table of the
    // full name exists. If the bare table stores rows, or the full name is unknown, the bare name
    // is used.
    const bool family = !(base && base->IsStoring()) && source.GetTable(m_options.table.c_str());
    const std::string& name = family ? m_options.table : m_baseTableName;
    m_representation = std::make_unique<QvDb2::CFormulaTableRepresentation>(source, name.c_str(), this, this);
}

LRESULT CTableView::OnCreate() {
    STableCatalogInfo info;
    if (m_server.FindCatalogTable(m_options.table, info)) {
        if (!m_options.composite) m_tableType = info.type;
        std::string disk;
        // A table must be disk capable in either case; beyond that, a non-empty DISK parameter or
        // type 41 is enough.
        m_diskMode = info.diskCapable &&
                     ((m_server.GetServerParameter("DISK", disk) && !disk.empty()) || info.type == 41);
    }
    m_helpId = HelpIdOfTableType(m_tableType);
    if (m_hotKeysManager && TableTypeTakesHotKeys(m_tableType)) m_hotKeysManager->AddHandler(this);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // Runs before the list is created because it takes the height of the totals strip off the
    // client rectangle the list is given.
    CreateTotals(client);
    m_list.SetOwner(m_hWnd);
    // Answering WM_CREATE with -1 makes the creation of the view window fail.
    if (!m_list.Create(m_hWnd, client, kListStyle, 0, kListId)) return -1;
    // A mask of 0 makes the message set all extended styles to exactly these. ApplyViewSettings
    // later passes a mask to change just the grid lines.
    SendMessage(m_list.m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    SetWindowLong(m_list.m_hWnd, GWL_STYLE, GetWindowLong(m_list.m_hWnd, GWL_STYLE) & ~WS_VSCROLL);
    GetHeaderImages();
    SetupHeader();

    // A failure in this block is logged and the view still opens. Later code therefore tests for a
    // connected representation before it uses one, and m_ready stays false if the failure came
    // before the first refresh was done.
    try {
        CreateRepresentation();
        // Formula columns join the table before SetColumns chooses among its columns.
        if (!m_options.composite && !m_diskMode) AddFormulaColumns();
        m_representation->SetColumns(m_options.columns);
        m_representation->SetSortOrder(m_options.sort, m_options.order);
        // A table in memory gets its filter before connecting, so the first refresh is already
        // filtered; a disk table gets it after the refresh below.
        if (!m_diskMode && m_hasFilter) m_representation->SetFilter(m_filter);
        if (m_customSort) m_representation->SetCustomSort(m_customSort.get());
        m_representation->Connect();
        m_representation->Refresh();
        m_ready = true;
        if (m_diskMode && m_hasFilter) m_representation->SetFilter(m_filter);
        m_representation->GetQuoteColumns(m_priceColumns);
        if (m_excelExport && m_options.exportExcel.exportOn == 1) {
            m_excelExport->SetViewWindow(m_hWnd);
            // The export receives the address of the unique_ptr, not of the object in it, so this
            // member must stay in place until OnDestroy stops the export.
            m_excelExport->Start(&m_representation);
            m_excelExport->SetNumberColumn(m_options.useNumColumn);
        }
        // The strip starts from the rows and the filter the view opened with.
        if (m_totals) m_totals->OnViewChanged(*m_representation);
    } catch (const Win32::CException& e) {
        ReportError(e);
    }
    m_filter = QvDb2::CTableFilter();
    // Comes after connecting, since RebuildColumns inserts no columns without a connected
    // representation.
    ApplyViewSettings();
    PromptForTickers();
    SetTimer(m_hWnd, kViewTimer, kViewTimerPeriod, nullptr);
    CreateToolTip();
    return 0;
}

// Creates the strip and shortens the list by its height: with a client bottom of 400 and a strip
// of 24 the list ends at 376. If no strip comes about, the rectangle is unchanged and m_totals
// stays empty.
void CTableView::CreateTotals(RECT& listRect) {
    const int kind = m_options.totals;
    if (kind == kTotalsNone || (kind == kTotalsMargin && !m_server.IsCurrentClientKnown())) return;
    std::string market = m_options.market;
    // These two tables fix the market by their name, whatever the options say.
    if (m_options.table == "MAIN_MARGIN")
        market = "EQBR";
    else if (m_options.table == "MAIN_MARGIN_TQ")
        market = "TQBR";
    try {
        std::unique_ptr<ITotals> totals = m_server.CreateTotals(kind, market, m_hWnd);
        // The server may supply its own totals; if it returns none, the free function of the same
        // name builds them.
        if (!totals) totals = ::CreateTotals(kind, market, m_hWnd, m_server);
        // A strip without its window would only leave a gap under the list.
        if (!totals || !totals->Create()) return;
        listRect.bottom -= totals->GetHeight();
        m_totals = std::move(totals);
    } catch (const Win32::CException& e) {
        ReportError(e);
    }
}

// Has its own catch for all exceptions, so a failed formula does not leave OnCreate's larger
// block: the columns are still set and the representation is still connected.
void CTableView::AddFormulaColumns() {
    try {
        std::vector<QvDb2::IColumn*> formulas;
        m_server.FindFormulaColumns(m_baseTableName, formulas);
        if (!formulas.empty()) m_representation->AddDynamicColumn(formulas);
    } catch (...) {
        // The view opens without them.
        m_server.LogError("CTableView::OnCreate",
                          "Ошибка применения формул. Не удалось добавить формулу в таблицу.");
    }
}

void CTableView::PromptForTickers() {
    SOnDemandTickers state;
    try {
        if (!m_server.GetOnDemandTickers(m_baseTableName, state)) return;
    } catch (const Win32::CException& e) {
        ReportError(e);
        return;
    }
    // Asks for tickers on types 1 and 2 with the choice switched on, if there is no entry yet or a
    // marked entry has no tickers. An unmarked entry without tickers does not prompt. The command
    // is posted, so it is handled after WM_CREATE has returned.
    if ((state.mainCatalogType == 1 || state.mainCatalogType == 2) && state.choiceOn &&
        (!state.hasEntry || (state.marked && !state.hasTickers)))
        PostMessage(m_hWnd, WM_COMMAND, kChooseTickersCommand, 0);
}

void CTableView::SetupHeader() {
    const HWND header = reinterpret_cast<HWND>(SendMessage(m_list.m_hWnd, LVM_GETHEADER, 0, 0));
    if (!header) return;
    // This runs in OnCreate and again after each change of look, so the previous subclassing is
    // taken off before the header is subclassed anew.
    if (m_header.m_hWnd) m_header.UnsubclassWindow();
    m_header.SubclassWindow(header);
    SendMessage(header, HDM_SETIMAGELIST, HDSIL_NORMAL, reinterpret_cast<LPARAM>(GetHeaderImages()));
    const STableViewSettings& look = m_options.viewSettings;
    if (look.useHeader) {
        m_header.SetTextColor(look.headerFontColor);
        m_header.SetHeaderFont(&look.headerFont);
        m_header.SetBkColor(look.headerColor);
    } else {
        // Without a header look the system colours and no font of its own replace what an earlier
        // look may have set.
        m_header.SetTextColor(GetSysColor(COLOR_BTNTEXT));
        m_header.SetHeaderFont(nullptr);
        m_header.SetBkColor(GetSysColor(COLOR_BTNFACE));
    }
    InvalidateRect(header, nullptr, TRUE);
    SendMessage(m_list.m_hWnd, WM_SETREDRAW, TRUE, 0);
}

// The tooltip recognises a tool by its window and id, so adding and updating must build them
// alike. The text pointer leads into m_hintText, so the structure has to be built after that
// string takes its new value.
TOOLINFO CTableView::ListTool() {
    TOOLINFO tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = m_hWnd;
    tool.uId = reinterpret_cast<UINT_PTR>(m_list.m_hWnd);
    tool.lpszText = m_hintText.data();
    return tool;
}

void CTableView::CreateToolTip() {
    m_toolTip =
        CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                       CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, nullptr, nullptr);
    if (!m_toolTip) return;
    m_hintText = m_dragHint;
    TOOLINFO tool = ListTool();
    // TTF_IDISHWND says that the id is the list's window handle, and TTF_SUBCLASS lets the tooltip
    // watch the mouse over that window by itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS | TTF_ABSOLUTE | TTF_TRANSPARENT;
    // Setting a maximum width also lets a long hint wrap on to several lines.
    SendMessage(m_toolTip, TTM_SETMAXTIPWIDTH, 0, 300);
    SendMessage(m_toolTip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessage(m_toolTip, TTM_ACTIVATE, TRUE, 0);
}

// Finds the cell under the mouse and gives the tooltip the server's hint for it, or the drag hint
// when there is none.
void CTableView::UpdateCellHint(LPARAM point) {
    if (!m_toolTip) return;
    const LVHITTESTINFO hit = HitTestList(point);
    // The last cell is remembered so that moves within it do not ask the server again.
    if (hit.iItem == m_hintRow && hit.iSubItem == m_hintColumn) return;
    m_hintRow = hit.iItem;
    m_hintColumn = hit.iSubItem;
    std::string hint;
    if (hit.iItem >= 0 && hit.iSubItem >= 0 && m_representation && m_representation->IsConnected()) {
        try {
            // The number column maps to -1, which gives no base column and so ends with the drag
            // hint.
            const int column = MapColumnIndex(hit.iSubItem, true);
            const int base =
                column >= 0 ? m_representation->GetBaseColumnIndex(static_cast<unsigned>(column)) : -1;
            const std::vector<QvDb2::CColumn>& columns = m_representation->GetBaseColumn();
            if (base >= 0 && static_cast<size_t>(base) < columns.size() &&
                m_representation->GetBaseAcronymIndex("I_NAME") >= 0) {
                const std::string code =
                    m_representation->GetBaseField(static_cast<unsigned>(hit.iItem), "I_NAME").GetString();
                hint =
                    m_server.GetCellHint(m_baseTableName, code, columns[static_cast<size_t>(base)].acronym);
            }
        } catch (const Win32::CException&) {
            // A row that cannot be read has nothing to say.
        }
    }
    std::string text = hint.empty() ? m_dragHint : hint;
    // Neighbouring cells often share the drag hint, and then the tooltip needs no update.
    if (text == m_hintText) return;
    m_hintText = std::move(text);
    TOOLINFO tool = ListTool();
    SendMessage(m_toolTip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&tool));
}

void CTableView::DeleteListColumns() {
    const HWND list = m_list.m_hWnd;
    const HWND header = list ? reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0)) : nullptr;
    // Goes from the last column to the first, so a deletion does not shift the indexes still to
    // come. A missing header starts the loop at -1 and nothing is deleted.
    for (int c = header ? static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) - 1 : -1; c >= 0; --c)
        SendMessage(list, LVM_DELETECOLUMN, static_cast<WPARAM>(c), 0);
}

// The earlier selection is not restored: row 0 becomes the selected one if there are rows, and the
// drawer's selection is cleared.
void CTableView::ShowRebuiltRows() {
    m_list.SetPendingCount(DisplayedRowCount(), 0);
    if (DisplayedRowCount() > 0) SelectRow(0, true);
    if (m_drawer) {
        m_drawer->ClearSelection();
        m_drawer->SetGrid(m_list.m_hWnd);
        m_drawer->Attach(m_list.m_hWnd);
    }
}

// Replaces all list columns with those the representation displays. Widths come from the user's
// saved sizes or from the captions, since rows may not have arrived yet; FitColumnsToContent
// widens them later.
void CTableView::RebuildColumns() {
    const HWND list = m_list.m_hWnd;
    if (!list) return;
    DeleteListColumns();
    // The old columns are gone by now, so a view that is not connected shows none.
    if (!m_representation || !m_representation->IsConnected()) return;

    const HDC dc = GetDC(list);
    TEXTMETRIC metrics{};
    // Text is measured in the list's own font; the old object goes back before the context is
    // released.
    const HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(list, WM_GETFONT, 0, 0)));
    GetTextMetrics(dc, &metrics);
    // Number of columns in front of the table's own, 1 with the number column and 0 without;
    // displayed column i becomes list column first + i.
    const int first = InsertNumberColumn();
    const std::vector<QvDb2::CColumn>& base = m_representation->GetBaseColumn();
    const int shown = m_representation->GetDisplayedColumnCount();
    for (int i = 0; i < shown; ++i) {
        const int baseIndex = m_representation->GetBaseColumnIndex(static_cast<unsigned>(i));
        if (baseIndex < 0 || baseIndex >= static_cast<int>(base.size())) continue;
        const QvDb2::CColumn& info = base[static_cast<size_t>(baseIndex)];
        std::string caption = info.GetProperty(kCaption).GetString();
        const auto type = static_cast<VARTYPE>(info.GetProperty(kValueType).GetLong());
        const int width = EstimateColumnWidth(i, baseIndex, caption, dc, metrics);
        // A column with a non-zero kDictionary property stays left aligned even if its value type
        // is a number.
        const bool right = info.GetProperty(kDictionary).GetLong() == 0 && IsRightAlignedColumn(type, i == 0);
        LVCOLUMN column{LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM,
                        right ? LVCFMT_RIGHT : LVCFMT_LEFT,
                        width,
                        caption.data(),
                        0,
                        first + i,
                        0,
                        0};
        SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(first + i),
                    reinterpret_cast<LPARAM>(&column));
        // Must follow the insertion, because it reads the header item's format and changes it.
        UpdateHeaderImage(i);
    }
    SelectObject(dc, oldFont);
    ReleaseDC(list, dc);

    m_contentFitPending = true;
    // A rebuild moves the keyboard focus to the list, including one caused by a change of look.
    SetFocus(list);
    ShowRebuiltRows();
}

int CTableView::EstimateColumnWidth(int shown, int baseIndex, const std::string& caption, HDC dc,
                                    const TEXTMETRIC& metrics) const {
    // Sizes are kept by base column, so they still fit after columns have been moved. A saved 0
    // counts as no size here.
    if (const auto saved = m_options.sizes.find(baseIndex);
        saved != m_options.sizes.end() && saved->second != 0)
        return saved->second;
    const int n = static_cast<int>(caption.size());
    RECT r{0, 0, 0, 0};
    DrawText(dc, caption.c_str(), n, &r, DT_CALCRECT | DT_SINGLELINE);
    // The estimate alone cuts a long caption short: the column takes at least the whole caption.
    const bool marked =
        HeaderImageIndex(m_representation->IsColumnFiltered(static_cast<unsigned>(shown)),
                         m_representation->GetColumnSortState(static_cast<unsigned>(shown))) != 0;
    return std::max(CaptionColumnWidth(n, r.right - r.left, metrics.tmAveCharWidth),
                    WholeCaptionWidth(r.right - r.left, marked ? kTableViewHeaderImageSize : 0));
}

// Once rows are there, every column the user has not sized takes what the first page of them shows;
// later values keep the width. A column of long texts stops at about forty characters.
void CTableView::FitColumnsToContent() {
    const HWND list = m_list.m_hWnd;
    const int rows = std::min(DisplayedRowCount(), kContentFitRows);
    // Returning here leaves m_contentFitPending set, so a later message tries again once rows are
    // present.
    if (!list || rows <= 0 || !m_representation || !m_representation->IsConnected()) return;
    m_contentFitPending = false;
    const HDC dc = GetDC(list);
    TEXTMETRIC metrics{};
    const HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(list, WM_GETFONT, 0, 0)));
    GetTextMetrics(dc, &metrics);
    const auto measure = [dc](const std::string& text) {
        RECT r{0, 0, 0, 0};
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
        return static_cast<int>(r.right - r.left);
    };
    // With an average character width of 6 pixels the limit is 240.
    const int widest = kContentFitCharacters * metrics.tmAveCharWidth;
    const int first = m_options.useNumColumn ? 1 : 0;
    // Applies only while the number column has the width InsertNumberColumn worked out; a width
    // set through SetSavedColumnWidth clears the flag and is respected.
    if (first && m_numberColumnSized) {
        int need = 0;
        for (int row = 0; row < rows; ++row) {
            char text[32] = {};
            LVITEM item{};
            item.mask = LVIF_TEXT;
            item.iItem = row;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            // Measures exactly what the list will show, its trailing spaces included.
            GetNumberColumnText(item);
            need = std::max(need, WholeCellWidth(measure(text), 0));
        }
        if (need > m_options.sizeNumColumn) {
            m_options.sizeNumColumn = need;
            SendMessage(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(need, 0));
        }
    }
    const int shown = m_representation->GetDisplayedColumnCount();
    for (int i = 0; i < shown; ++i) {
        const int base = m_representation->GetBaseColumnIndex(static_cast<unsigned>(i));
        // A saved size, whatever its value, keeps the column out of the fitting.
        if (base < 0 || m_options.sizes.count(base)) continue;
        int need = 0;
        // Stops reading rows once the limit is reached, as further texts could not change the
        // result. A need of 310 with a limit of 240 ends the loop and is cut to 240 below.
        for (int row = 0; row < rows && need < widest; ++row)
            need = std::max(need, WholeCellWidth(measure(CellText(row, i)), metrics.tmAveCharWidth));
        need = std::min(need, widest);
        const auto index = static_cast<WPARAM>(first + i);
        // Columns are only widened, so the caption width already given is kept when the contents
        // are shorter.
        if (need > static_cast<int>(SendMessage(list, LVM_GETCOLUMNWIDTH, index, 0)))
            SendMessage(list, LVM_SETCOLUMNWIDTH, index, MAKELPARAM(need, 0));
    }
    SelectObject(dc, oldFont);
    ReleaseDC(list, dc);
}

// Column -1 is the number column.
void CTableView::SetSavedColumnWidth(int column, int width) {
    if (column < 0) {
        m_options.sizeNumColumn = width;
        // From now on the width is the user's and FitColumnsToContent leaves it alone.
        m_numberColumnSized = false;
        return;
    }
    if (!m_representation || !m_representation->IsConnected()) return;
    const int base = m_representation->GetBaseColumnIndex(static_cast<unsigned>(column));
    // The displayed index is turned into the base index because that is the key
    // EstimateColumnWidth looks up.
    if (base >= 0) m_options.sizes[base] = width;
}

// Converts between list columns and displayed columns. With the number column on, list column 3 is
// displayed column 2 and the reverse, and list column 0 gives -1, which callers must treat as no
// table column. Without it both numberings agree.
int CTableView::MapColumnIndex(int index, bool toRepresentation) const {
    if (!m_options.useNumColumn) return index;
    return toRepresentation ? index - 1 : index + 1;
}

bool CTableView::IsPriceColumn(int baseColumn) const {
    return baseColumn != -1 &&
           std::find(m_priceColumns.begin(), m_priceColumns.end(), baseColumn) != m_priceColumns.end();
}

// Prefers the title in the options, then the catalogue's display name, then the table name.
// m_untitled is true in the last case alone.
std::string CTableView::GetTitle() {
    m_untitled = false;
    if (!m_options.title.empty()) return m_options.title;
    STableCatalogInfo info;
    if (m_server.FindCatalogTable(m_options.table, info) && !info.displayName.empty())
        return info.displayName;
    m_untitled = true;
    return m_options.table;
}

void CTableView::Activate(bool active) {
    // Focusing the list of a frame losing the activation would make that frame the active one again.
    if (!active || !m_list.m_hWnd) return;
    SetFocus(m_list.m_hWnd);
    const int row =
        static_cast<int>(SendMessage(m_list.m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    // Marks the selected row again without scrolling, so activating the frame does not move what
    // the user sees.
    if (row >= 0) SelectRow(row, false);
}

int CTableView::GetLinkMode() const { return m_tableType == 1 || m_tableType == 2 ? kLinkSource : kLinkNone; }

bool CTableView::PreTranslateMessage(MSG* message) {
    // Without an accelerator table or a window the message counts as not translated and goes its
    // normal way.
    return m_hotKeys && m_hWnd && ::TranslateAccelerator(m_hWnd, m_hotKeys, message);
}

// The row must be a real one: a list view takes -1 as all items, which is why the callers test for
// a selection or for rows first.
void CTableView::SelectRow(int row, bool scroll) {
    LVITEM item{};
    item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(m_list.m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    if (scroll) SendMessage(m_list.m_hWnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

// ---- look, header images, number column, dragged rows, hot keys ----

void CTableView::ApplyViewSettings() {
    const HWND list = m_list.m_hWnd;
    if (!list) return;
    const STableViewSettings& look = m_options.viewSettings;
    // The list does not repaint while its columns, font and header are being replaced.
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    if (m_representation && m_representation->IsConnected()) {
        if (m_drawer) m_drawer->ApplySettings();
        SendMessage(list, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(look.bgColor));
        // With "usegrid" the drawer paints its own coloured lines instead of the list's.
        SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES,
                    look.useGrid ? 0 : LVS_EX_GRIDLINES);
    }
    RebuildColumns();

    // This may fail and give null, in which case a stock font or the list's present font is used.
    // m_listFont records only a font made here, so a borrowed one is not deleted.
    const HFONT made = CreateFontIndirect(&ChooseListFont(look));
    HFONT font = made ? made : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (!font) font = reinterpret_cast<HFONT>(SendMessage(list, WM_GETFONT, 0, 0));
    SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The list already has its new font at this point, so the old one can be deleted.
    if (m_listFont && m_listFont != made) {
        DeleteObject(m_listFont);
        // The drawer falls back on the list's font: it must not keep the one just deleted.
        if (m_drawer && m_representation && m_representation->IsConnected()) m_drawer->ApplySettings();
    }
    m_listFont = made;

    SetupHeader();
    if (SendMessage(list, LVM_GETITEMCOUNT, 0, 0) > 0) UpdateWindow(list);
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    RequeueLiveExport();
}

HIMAGELIST CTableView::GetHeaderImages() {
    // One list for the whole process, never freed, as a shared resource image list is.
    static const HIMAGELIST images = [] {
        const HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(static_cast<WORD>(IDB_TABLEVIEW_HEADER)));
        // The initialiser runs once in the process, so a null from a failed load is kept and not
        // retried.
        if (!bitmap) return HIMAGELIST{};
        const HIMAGELIST list = ImageList_Create(kTableViewHeaderImageSize, kTableViewHeaderImageSize,
                                                 ILC_COLOR32 | ILC_MASK, 6, 9);
        // Pixels of the mask colour become transparent. The image list copies the picture, so the
        // bitmap can be deleted straight after.
        ImageList_AddMasked(list, bitmap, kHeaderImageMask);
        DeleteObject(bitmap);
        return list;
    }();
    return images;
}

// Shows the filter and sort state of a displayed column in its header item. Without the item, or
// before the view is connected, it does nothing.
void CTableView::UpdateHeaderImage(int column) {
    if (column < 0 || !m_list.m_hWnd || !m_representation || !m_representation->IsConnected()) return;
    const HWND header = reinterpret_cast<HWND>(SendMessage(m_list.m_hWnd, LVM_GETHEADER, 0, 0));
    const auto item = static_cast<WPARAM>(MapColumnIndex(column, false));
    HDITEM format{};
    format.mask = HDI_FORMAT;
    // The present format is read first, so that the column's alignment survives the update.
    if (!header || !SendMessage(header, HDM_GETITEM, item, reinterpret_cast<LPARAM>(&format))) return;
    const auto shown = static_cast<unsigned>(column);
    const int image = HeaderImageIndex(m_representation->IsColumnFiltered(shown),
                                       m_representation->GetColumnSortState(shown));
    HDITEM update{};
    update.mask = HDI_FORMAT | HDI_IMAGE;
    // Image 0 stands for no mark, and HDF_IMAGE is then left out, so no space is given to a
    // picture.
    update.fmt = (format.fmt & HDF_JUSTIFYMASK) | HDF_STRING | (image != 0 ? HDF_IMAGE : 0);
    update.iImage = image;
    SendMessage(header, HDM_SETITEM, item, reinterpret_cast<LPARAM>(&update));
}

// Puts the number column in front if it is switched on and returns how many columns it added,
// which RebuildColumns uses as the offset for the rest.
int CTableView::InsertNumberColumn() {
    if (!m_options.useNumColumn || !m_list.m_hWnd) return 0;
    const HWND list = m_list.m_hWnd;
    char caption[] = "№  ";
    LVCOLUMN column{LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM, LVCFMT_RIGHT, 20, caption, 0, 0, 0, 0};
    // A size of 0 means that none has been set. It is worked out from the row count: if "1200"
    // measures 28 pixels, the width becomes 49.
    if (m_options.sizeNumColumn == 0) {
        char count[16];
        const int n = std::snprintf(count, sizeof count, "%d", DisplayedRowCount());
        const HDC dc = GetDC(list);
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(list, WM_GETFONT, 0, 0)));
        SIZE size{};
        GetTextExtentPoint32(dc, count, n, &size);
        SelectObject(dc, old);
        ReleaseDC(list, dc);
        m_options.sizeNumColumn = size.cx + 21;
        // Marks the width as computed, so it may still grow when more rows arrive.
        m_numberColumnSized = true;
    }
    column.cx = m_options.sizeNumColumn;
    SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
    return 1;
}

void CTableView::GetNumberColumnText(LVITEM& item) const {
    if (!m_options.useNumColumn || item.iSubItem != 0 || !item.pszText || item.cchTextMax <= 0) return;
    // Numbers start at 1, so item 41 shows "42". snprintf cuts the text to the list's buffer and
    // terminates it.
    std::snprintf(item.pszText, static_cast<size_t>(item.cchTextMax), "%d      ", item.iItem + 1);
}

// Fills the record for a row being dragged. On false the record may be partly filled and is not to
// be used; an exception also ends as a refusal.
bool CTableView::GetRowDragData(int row, int column, SDragDropData& data) {
    data.kind = SDragDropData::kTableRow;
    data.serverIndex = m_options.serverIndex;
    data.sourceWindow = m_hWnd;
    try {
        if (!m_representation || !m_representation->IsConnected() || row < 0 || row >= DisplayedRowCount())
            return false;
        // The call fills data.values with the row and returns the table holding it, and that
        // table's name is the one recorded.
        const QvDb2::CTable& table =
            m_representation->GetTableAndRow(static_cast<unsigned>(row), &data.values, nullptr);
        data.name = table.GetName();
        if (data.values.GetFieldCount() == 0) return false;
        // A negative column means that no particular column was hit, and data.column then keeps
        // the value it came with.
        if (column >= 0) {
            // The record's fifth field carries, for a table row, the base column the drag began on.
            data.column = m_representation->GetBaseColumnIndex(static_cast<unsigned>(column));
            if (data.column == -1) return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

int CTableView::GetHotKeyGroup() const {
    if (m_tableType == 1 || m_tableType == 2) return 4;
    return m_tableType == 10 ? 3 : 7;
}

void CTableView::OnSize(WPARAM type, int width, int height) {
    // A minimised window has no useful size to lay the children out in.
    if (type == kSizeMinimized || !m_list.m_hWnd) return;
    if (m_totals) {
        const int strip = m_totals->GetHeight();
        // The strip sits at the bottom: with a height of 400 and a strip of 24 it starts at 376,
        // and the list gets the 376 above it.
        SetWindowPos(m_totals->GetHwnd(), nullptr, 0, height - strip, width, strip, SWP_SHOWWINDOW);
        height -= strip;
    }
    SetWindowPos(m_list.m_hWnd, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_SHOWWINDOW);
}

// Editing keys are sent to the view as commands, so a key and a menu item with the same command
// take the same path through OnCommand.
void CTableView::OnKeyDown(WPARAM key, LPARAM flags) {
    // The sign bit of GetKeyState tells that the key is down.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if ((key == 'C' || key == VK_INSERT) && ctrl) {
        SendMessage(m_hWnd, WM_COMMAND, kEditCopyCommand, 0);
        return;
    }
    if (key == 'A' && ctrl) {
        SendMessage(m_hWnd, WM_COMMAND, kEditSelectAllCommand, 0);
        return;
    }
    if (key == VK_ESCAPE) {
        SendMessage(m_hWnd, WM_COMMAND, kEditEraseSelectionCommand, 0);
        return;
    }
    if (key == VK_F2 && !ctrl) {
        SendMessage(m_hWnd, WM_COMMAND, kAccelNewOrderCommand, 0);
        return;
    }
    // Only the first key-down of Shift anchors the row selection, not its repeats.
    if (key != VK_SHIFT || (flags & (1 << 30)) || !m_drawer) return;
    m_drawer->ResetSelection();
    // Gives -1 when the list has no selected row, and the drawer receives that as the start.
    const int first =
        static_cast<int>(SendMessage(m_list.m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    m_drawer->Select(first, -1, false);
    InvalidateRect(m_list.m_hWnd, nullptr, TRUE);
}

// WM_CLOSE is answered here without destroying the window. Only a table of type 41 is given back
// to the server.
LRESULT CTableView::OnClose() {
    Post(WM_TABLEVIEW_EXPORT_STATE, 0, reinterpret_cast<LPARAM>(m_hWnd));
    STableCatalogInfo info;
    if (m_server.FindCatalogTable(m_options.table, info) && info.type == 41) {
        // Release the table while nothing of the view reads it any more; the totals read it too.
        if (m_totals && m_totals->GetHwnd()) m_totals->Destroy();
        m_representation.reset();
        try {
            m_server.ReleaseTable(m_baseTableName);
        } catch (const Win32::CException& e) {
            ReportError(e);
        }
    }
    return 0;
}

LRESULT CTableView::OnDestroy() {
    if (m_hotKeysManager) m_hotKeysManager->RemoveHandler(this);
    KillTimer(m_hWnd, kViewTimer);
    // Comes before the representation is released, because the export was started with a pointer
    // to that member.
    if (m_excelExport) m_excelExport->Stop();
    m_representation.reset();
    if (m_totals) {
        if (m_totals->GetHwnd()) m_totals->Destroy();
        m_totals.reset();
    }
    Post(WM_TABLEVIEW_EXPORT_STATE, 2, reinterpret_cast<LPARAM>(m_hWnd));
    if (m_toolTip) ::DestroyWindow(m_toolTip);
    // Null makes UpdateCellHint return at once if it is called after this.
    m_toolTip = nullptr;
    return 0;
}

// Header notifications are sorted out first: they do not carry the list's window handle, so the
// test for it below would drop them.
LRESULT CTableView::OnNotify(NMHDR& header) {
    if (header.code == HDN_ENDDRAG) {
        // The list rebuilds its columns in their order, so an item's place is its index. The header is
        // left as it was; the columns are rebuilt once the header is done with the drag.
        const auto& drag = reinterpret_cast<NMHEADER&>(header);
        // Nothing is posted for an item dropped where it was. Otherwise item 2 dropped at place 5
        // posts 2 and 5 to MoveColumn.
        if (!drag.pitem || drag.pitem->iOrder == drag.iItem) return 0;
        PostMessage(m_hWnd, kMoveColumnMessage, static_cast<WPARAM>(drag.iItem),
                    static_cast<LPARAM>(drag.pitem->iOrder));
        // A non-zero answer to HDN_ENDDRAG stops the header from reordering the item itself.
        return 1;
    }
    if (header.code == HDN_ITEMCHANGED) {
        // The same notification arrives for changes of format and image, such as those of
        // UpdateHeaderImage, so just those with HDI_WIDTH are taken as widths.
        const auto& change = reinterpret_cast<NMHEADER&>(header);
        // A width the user gave a column is the column's from then on, and the desktop keeps it.
        if (change.pitem && (change.pitem->mask & HDI_WIDTH))
            SetSavedColumnWidth(MapColumnIndex(change.iItem, true), change.pitem->cxy);
        return 0;
    }
    if (header.hwndFrom != m_list.m_hWnd) return 0;
    switch (header.code) {
        case NM_DBLCLK: {
            const auto& click = reinterpret_cast<NMITEMACTIVATE&>(header);
            // The row clicked, which need not be the first of a selection.
            OnItemDoubleClick(click.iItem >= 0 ? click.iItem : -1, click.iSubItem);
            return 0;
        }
        case LVN_BEGINDRAG: {
            const auto& drag = reinterpret_cast<NMLISTVIEW&>(header);
            BeginRowDrag(drag.iItem, drag.iSubItem);
            return 0;
        }
        case LVN_ODFINDITEM: {
            const auto& find = reinterpret_cast<NMLVFINDITEM&>(header);
            // For LVN_ODFINDITEM -1 means that nothing was found; only searches by text are
            // supported.
            if (!(find.lvfi.flags & LVFI_STRING) || !find.lvfi.psz) return -1;
            return FindItem(find.lvfi.psz, find.iStart);
        }
        case LVN_GETDISPINFO:
            OnGetDispInfo(reinterpret_cast<NMLVDISPINFO&>(header));
            return 0;
        case NM_CUSTOMDRAW:
            return OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(header));
        case NM_CLICK:
            return OnItemClick(reinterpret_cast<NMITEMACTIVATE&>(header));
        case LVN_ITEMCHANGED:
            return OnItemChanged(reinterpret_cast<NMLISTVIEW&>(header));
        case LVN_COLUMNCLICK: {
            const int column = MapColumnIndex(reinterpret_cast<NMLISTVIEW&>(header).iSubItem, true);
            // Ctrl with a click has its own handler for table columns; the number column, mapped
            // to -1, goes to OnHeaderClick either way.
            if (column >= 0 && GetKeyState(VK_CONTROL) < 0)
                return OnColumnClick(reinterpret_cast<NMLISTVIEW&>(header));
            OnHeaderClick(column);
            return 0;
        }
        default:
            return 0;
    }
}

// Tries the action commands first and the numeric ranges last, so an id that OnActionCommand
// claims is not seen by the later tests. Unknown commands give 0.
LRESULT CTableView::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT command = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    PrepareCommand();
    if (LRESULT result = 0; OnActionCommand(command, result)) return result;
    if (command == kExportExcelCommand) return OnExportExcel();
    if (command == kRefreshTableItemCommand) return OnRefreshTableItem();
    if (command >= 40000 && command <= 40999) return OnTableMenuCommand(code, command, lParam);
    // The upper bound leaves out kChooseTickersCommand, 41101, the next id.
    if (command >= 41000 && command <= 41100) return OnMoveToWorkspace(command);
    return 0;
}

// Runs a command of the context menu on the row in m_commandRow. Exceptions are logged here so
// that they do not leave through the window procedure.
LRESULT CTableView::OnTableMenuCommand(UINT notifyCode, UINT command, LPARAM lParam) {
    // With no connected representation or no menu there is nothing to act on, and the command is
    // ignored.
    if (!m_representation || !m_representation->IsConnected() || !m_contextMenu) return 0;
    try {
        (void)lParam;
        FillEditRequest(m_commandRow);
        // The call takes this flag as an argument, but its value afterwards is not used.
        bool handled = true;
        return m_contextMenu->OnCommand(m_options, m_editRequest, notifyCode, command, m_list.m_hWnd, handled,
                                        this);
    } catch (const Win32::CException& e) {
        ReportError(e);
    } catch (const std::exception& e) {
        m_server.LogError("CTableView::OnTableMenuCommand", e.what());
    }
    return 0;
}

LRESULT CTableView::OnMoveToWorkspace(UINT command) {
    // The workspace number is the distance from 41000: command 41003 gives workspace 3, and the
    // range runs from 0 to 100. The view notes the number, and the main window is sent the parent
    // of this window together with it.
    m_options.workspace = static_cast<int>(command) - 41000;
    Post(WM_TABLEVIEW_MOVE_TO_WORKSPACE, reinterpret_cast<WPARAM>(GetParent(m_hWnd)), m_options.workspace);
    return 0;
}
