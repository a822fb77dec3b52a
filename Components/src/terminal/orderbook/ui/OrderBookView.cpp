/*
 * Shows a classic order book in an owner-data list view. A book change only bumps m_changes and
 * invalidates the window; the next paint fills m_rows from the subscription, arranges them for the
 * template and merges the client's own orders. The list then asks for texts and colours cell by
 * cell, and LevelAt maps a cell back to its row for selection, export, menus and order requests.
 * Table updates bring own orders and totals separately through DoUpdate. BindPanels and
 * BindOrdersTable depend on the board and code, so they must run again after either changes.
 */
#include "terminal/orderbook/ui/OrderBookView.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/Model.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/app/settings/TemplateInfo.h"
#include "terminal/app/TrustGroupOperation.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/controls/Colors.h"
#include "terminal/controls/NumericText.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/ui/DialogOwner.h"
#include "terminal/orderbook/OrderBookFeed.h"
#include "terminal/orderbook/OrderBookServices.h"
#include "terminal/orderbook/ui/BookConfiguration.h"
#include "terminal/orderbook/ui/BookGroupOperations.h"
#include "terminal/orderbook/ui/OrderBookExGrid.h"
#include "terminal/orderbook/ui/OrderBookSettingsDlg.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tables/representations/TableRepresentation.h"
#include "terminal/templates/TemplateStore.h"
#include "terminal/templates/ui/TemplateDialogs.h"

namespace {

constexpr char kClassicViewTitle[] = "Стакан";
constexpr UINT kClassicFrameCaptionMessage = WM_USER + 73;
constexpr UINT kClassicExportStateMessage = WM_USER + 63;
constexpr UINT kClassicMoveToWorkspaceMessage = WM_USER + 70;
constexpr UINT kClassicRebindMessage = WM_USER + 82;
// A WM_COMMAND with this id is left unhandled by ProcessWindowMessage.
constexpr UINT kClassicNoCommand = 32987;
// The highest accepted offset, not a count: offsets 0 to 100 are valid, so up to 101 templates get
// a menu item. BuildContextMenu and OnCommand must keep to the same bound.
constexpr int kClassicTemplateLimit = 100;
constexpr int kClassicWorkspaceLimit = 100;
// Own orders: the columns read, in the order of m_ownColumns.
constexpr const char* kClassicOwnColumns[6] = {"I_RID",   "I_CLIENT_NAME", "I_ORDER_CONDITION",
                                               "I_PRICE", "I_PRICESIZE",   "I_SHORTNAME"};
// Indexes into kClassicOwnColumns and m_ownColumns alike, so their order must follow the array
// above.
enum {
    kClassicOwnRid,
    kClassicOwnClient,
    kClassicOwnCondition,
    kClassicOwnPrice,
    kClassicOwnSize,
    kClassicOwnShortName
};

// Shared by every classic book of the run: the size of the last frame, and the widths of the columns
// by kind.
int g_classic_lastFrameWidth = -1;
// Both sizes are -1 until a placed frame has been measured; RestoreConfiguration tests the width
// for that.
int g_classic_lastFrameHeight = -1;
// Keyed by field id and not by position, so a width follows its column through reordering and
// layout changes.
std::map<int, int> g_classic_columnWidths;

std::string ClassicTodayText() { return FormatLocalDate(static_cast<std::int64_t>(std::time(nullptr))); }

HWND ClassicListHeader(HWND list) {
    return list ? reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0)) : nullptr;
}

// Counts the hidden column 0 as well, so loops over real columns start at 1. Without a list or
// header it is 0 and such loops do nothing.
int ClassicListColumnCount(HWND list) {
    const HWND header = ClassicListHeader(list);
    return header ? static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

int ClassicColumn(const QvDb2::CTable& table, const char* acronym) {
    return table.GetColumnIndex(acronym, -1);
}

}  // namespace

// Widths given here take precedence over the shared ones in BuildColumns, and their presence also
// makes RestoreConfiguration keep the frame at the size it has.
COrderBookView::COrderBookView(int serverIndex, std::string board, std::string code,
                               const std::map<int, int>* columnWidths)
    : COrderBookWindow(serverIndex, std::move(board), std::move(code), kTemplateOrderBook, kClassicViewTitle),
      m_securityPanel(serverIndex) {
    if (columnWidths) m_columnWidths = *columnWidths;
}

COrderBookView::~COrderBookView() {
    // The subscription holds `this` as its listener, so it is given up before any member goes. If
    // the window still exists, DestroyWindow brings WM_DESTROY, which calls Unsubscribe again;
    // that is harmless because m_book is already null.
    Unsubscribe();
    m_ownOrders.reset();
    if (m_boldFont) DeleteObject(m_boldFont);
    if (m_hWnd) DestroyWindow();
}

// ---- the book ----

void COrderBookView::Subscribe() {
    // Every link may be missing: no server, no monitor or no table leaves m_book null, and the
    // code that uses m_book checks for that.
    CServerController* server = Server();
    COrderBookMonitor* monitor = server ? server->GetOrderBookMonitor() : nullptr;
    const std::string table = server ? server->GetMarketTableName(GetBoard(), 3) : std::string();
    // A board without a book table leaves the view empty.
    if (monitor && !table.empty()) m_book = monitor->Subscribe({table, GetBoard(), GetCode()}, this);
}

void COrderBookView::Unsubscribe() {
    // Makes repeated calls harmless, as happens when both WM_DESTROY and the destructor come here.
    // m_book is cleared even when the server is already gone.
    if (!m_book) return;
    if (CServerController* server = Server())
        if (COrderBookMonitor* monitor = server->GetOrderBookMonitor()) monitor->Unsubscribe(m_book, this);
    m_book = nullptr;
}

void COrderBookView::OnOrderBookChanged(COrderBookSubscription*) {
    // Does no work on the rows: several changes before a paint cost a single refresh, and the
    // counter is atomic, so the increment does not depend on the calling thread.
    m_changes.fetch_add(1);
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}

void COrderBookView::RefreshRows() {
    if (!m_book) return;
    // The counter is read before the rows. A change arriving during GetRows raises it past the
    // value stored here, so the next paint reads again instead of missing it.
    const int now = m_changes.load();
    if (m_seenChanges.exchange(now) == now) return;
    m_book->GetRows(m_rows);
    ArrangeRows();
    if (m_excel && m_excel->IsExportOn()) {
        BuildExportData();
        // A change of rows is queued with `full` at 0, while OnSettings sets it to 1 because the
        // columns may have changed too.
        m_export.full = 0;
        m_excel->QueueBook();
    }
}

void COrderBookView::ArrangeRows() {
    // An empty book resets the shape to its default, which leaves no depth for OnPaint to scroll
    // to, and the price format is determined anew for the next rows.
    if (m_rows.empty()) {
        m_shape = SOrderBookClassicShape();
        ResetPriceFormat();
        return;
    }
    ArrangeOrderBookClassicRows(m_rows, m_template.revers, m_shape);
    // Own orders are merged after arranging, since the merge needs the split that arranging has
    // put into m_shape.
    UpdateOwnOrders();
}

// Collects the client's orders and merges them into m_rows. The result tells whether all six
// columns were found, not whether there are any orders.
bool COrderBookView::UpdateOwnOrders() {
    std::vector<SOrderBookClassicOwnOrder> orders;
    const bool complete =
        std::all_of(std::begin(m_ownColumns), std::end(m_ownColumns), [](int c) { return c >= 0; });
    CServerController* server = Server();
    CServerDataSource* source = server ? server->GetServerDataSource() : nullptr;
    if (complete && source && !m_ownOrdersTable.empty() && source->GetTable(m_ownOrdersTable.c_str())) {
        // The filtered view is made on first need and then kept. Client and code are fixed in its
        // filter, so it has to be reset when the instrument changes, as BindOrdersTable does.
        if (!m_ownOrders) {
            // The current client's active orders (13 and 15) of the instrument.
            QvDb2::CTableFilter filter;
            const QvDb2::CTable& table = *source->GetTable(m_ownOrdersTable.c_str());
            const QvModel::CModel* model = GetModel();
            const LONG client = model ? model->GetCurrentClientId() : -1;
            filter.SetFilterValue(table, "I_CLIENT_NAME", CVarType(static_cast<unsigned>(client)));
            filter.SetFilterValue(table, "I_SHORTNAME", CVarType(GetCode().c_str()));
            filter.SetFilterValue(table, "I_ORDER_CONDITION", CVarType(13));
            filter.SetFilterValue(table, "I_ORDER_CONDITION", CVarType(15));
            m_ownOrders.reset(QvDb2::CreateTableRepresentation(*source, m_ownOrdersTable.c_str(), nullptr,
                                                               &filter, 0, true, true));
        }
        if (m_ownOrders)
            for (unsigned i = 0; i < m_ownOrders->GetCachedRowCount(); ++i)
                orders.push_back({m_ownOrders->GetBaseField(i, m_ownColumns[kClassicOwnPrice]).GetDouble(),
                                  static_cast<std::int32_t>(
                                      m_ownOrders->GetBaseField(i, m_ownColumns[kClassicOwnSize]).GetInt64()),
                                  m_ownOrders->GetBaseField(i, m_ownColumns[kClassicOwnRid]).GetInt64()});
    }
    // Runs with an empty list as well, so a missing table or column is passed on as no own orders.
    MergeOrderBookClassicOwnOrders(m_rows, m_shape.split, orders);
    return complete;
}

void COrderBookView::BindPanels() {
    // Returns until OnCreate has made the fast panel, since without its window there is nothing to
    // bind.
    if (!m_hWnd || !m_fastPanel.GetHwnd()) return;
    CServerController* server = Server();
    if (!server) return;
    m_securitiesTable = server->GetMarketTableName(GetBoard(), 1);
    // One context serves both panels: it names the table, the board and the code, and no row yet
    // (key 0).
    SEditRowRequest context;
    context.m_nServer = GetServerIndex();
    context.m_strTable = m_securitiesTable;
    context.m_strMarket = GetBoard();
    context.m_nRowKey = 0;
    context.m_nKind = 9;
    context.m_values = {CVarType(GetCode().c_str())};
    m_fastPanel.SetContext(context);
    m_securityPanel.SetContext(context);
    if (m_securitiesTable.empty()) return;
    // The two flags tell which totals come from the securities table. Only flagged totals are
    // written here and in DoUpdate, and with neither flag set the table need not be watched at
    // all.
    FindTableTotals(*server, m_securitiesTable, m_totals.firstFromTable, m_totals.secondFromTable);
    if (!m_totals.firstFromTable && !m_totals.secondFromTable) return;
    std::vector<double> values;
    // Takes the current values at once instead of waiting for the next table update. The answers
    // come in the order of the names: [0] is the bid total, [1] the ask total.
    if (server->GetQuoteFields(GetBoard(), GetCode(), {"I_BIDTOTALSIZE", "I_ASKTOTALSIZE"}, values) &&
        values.size() == 2) {
        if (m_totals.firstFromTable) m_totals.first = static_cast<std::int32_t>(values[0]);
        if (m_totals.secondFromTable) m_totals.second = static_cast<std::int32_t>(values[1]);
    }
    // The check for an existing subscription matters because this method runs again on data load,
    // rebind and instrument change.
    if (server->IsConnectionRunning() && !HasTable(m_securitiesTable.c_str()))
        AddTable(m_securitiesTable.c_str());
}

void COrderBookView::BindOrdersTable() {
    // Dropped first because its filter belongs to the former instrument; UpdateOwnOrders makes a
    // new one when needed.
    m_ownOrders.reset();
    // With -1 everywhere, an early return or a missing table makes UpdateOwnOrders find the
    // columns incomplete and not read by stale indexes.
    std::fill(std::begin(m_ownColumns), std::end(m_ownColumns), -1);
    CServerController* server = Server();
    CServerDataSource* source = server ? server->GetServerDataSource() : nullptr;
    if (!server || !source) return;
    m_ownOrdersTable = server->GetMarketTableName(GetBoard(), 11);
    if (const QvDb2::CTable* table =
            m_ownOrdersTable.empty() ? nullptr : source->GetTable(m_ownOrdersTable.c_str()))
        for (int i = 0; i < 6; ++i) m_ownColumns[i] = ClassicColumn(*table, kClassicOwnColumns[i]);
    // m_ordersTable is the name that DoUpdate compares with to tell an order row from a quote row.
    m_ordersTable = m_ownOrdersTable;
    if (!m_ordersTable.empty() && !HasTable(m_ordersTable.c_str())) AddTable(m_ordersTable.c_str());
}

// Receives rows of two kinds of table. A row from the orders table updates own orders; a row from
// another table can only change the totals, and only if it is about this instrument.
void COrderBookView::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& row, const QvDb2::CRow&, bool) {
    CServerController* server = Server();
    if (!server || !server->IsConnectionRunning()) return;
    const std::string& name = table.GetName();
    if (name != m_ordersTable) {
        // The instrument is matched by I_NAME where the table has it, otherwise by I_SECCODE.
        // `hasName` is remembered because the lookup in the model below has to use the same kind
        // of key.
        int at = ClassicColumn(table, "I_NAME");
        const bool hasName = at >= 0;
        if (!hasName) at = ClassicColumn(table, "I_SECCODE");
        if (at < 0 || GetCode() != row.GetField(static_cast<unsigned>(at)).GetString()) return;
        // The same code can occur on several boards, so the first matching row is resolved through
        // the model, and its table is accepted only if the market is this board. The name is then
        // kept, and later rows need just a comparison.
        if (m_totalsTable.empty())
            if (const QvModel::CModel* model = GetModel()) {
                std::string market;
                SSecurityInfo instrument;
                const bool found = hasName ? model->GetInstrumentsOfTable(name, GetCode(), market, instrument)
                                           : model->IsInstrumentOfTable(name, GetCode(), market, instrument);
                if (found && market == GetBoard()) m_totalsTable = name;
            }
        // While no table has been accepted the name is empty, so rows are ignored until the model
        // can resolve one.
        if (name != m_totalsTable) return;
        const int bid = ClassicColumn(table, "I_BIDTOTALSIZE"), ask = ClassicColumn(table, "I_ASKTOTALSIZE");
        if (m_totals.firstFromTable && bid >= 0)
            m_totals.first = static_cast<std::int32_t>(row.GetField(static_cast<unsigned>(bid)).GetInt64());
        if (m_totals.secondFromTable && ask >= 0)
            m_totals.second = static_cast<std::int32_t>(row.GetField(static_cast<unsigned>(ask)).GetInt64());
        return;
    }
    const int shortName = m_ownColumns[kClassicOwnShortName];
    // Orders of other instruments arrive in the same table and are dropped before the costlier
    // merge.
    if (shortName < 0 || GetCode() != row.GetField(static_cast<unsigned>(shortName)).GetString()) return;
    UpdateOwnOrders();
    // The own-orders view may hear of the row after this consumer: the next paint merges again.
    m_changes.fetch_add(1);
    if (m_list.m_hWnd) InvalidateRect(m_list.m_hWnd, nullptr, FALSE);
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}

void COrderBookView::OnDataLoadComplete() {
    // The table names and columns may only be known once the data is loaded, so both bindings made
    // in OnCreate are repeated.
    BindPanels();
    BindOrdersTable();
    m_changes.fetch_add(1);
}

void COrderBookView::OnDisconnected() {
    CServerController* server = Server();
    // The name is taken anew so that the removal hits the current board's table. The filtered view
    // is dropped as well and will be made again on demand.
    m_ordersTable = server ? server->GetMarketTableName(GetBoard(), 11) : std::string();
    if (!m_ordersTable.empty() && HasTable(m_ordersTable.c_str())) RemoveTable(m_ordersTable.c_str());
    m_ownOrders.reset();
}

// ---- the frame ----

std::string COrderBookView::GetTitle() {
    std::string table = m_book ? m_book->GetKey().tableName : std::string();
    // A trailing '*' is not part of the catalog name: "BOOK*" is looked up as "BOOK". A table
    // missing from the catalog leaves just the code and a space as the title.
    if (!table.empty() && table.back() == '*') table.pop_back();
    std::string title = (m_book ? m_book->GetKey().code : GetCode()) + " ";
    if (const CServerController* server = Server())
        if (const QvMeta::CTable* catalog = table.empty() ? nullptr : server->FindCatalogTable(table))
            title += catalog->GetNameEn();
    return title;
}

bool COrderBookView::GetWindowDescription(CViewConfig& config, DWORD shortForm) {
    return DescribeBook(config, shortForm, kWindowKind, g_classic_columnWidths, m_excel.get(), m_exportSettings);
}

LRESULT COrderBookView::ChangeInstrument(const SLinkedSelection& selection) {
    // The result is 0 only when the book already shows this instrument; an empty selection returns
    // 1 without changing anything.
    if (selection.board.empty() || selection.code.empty()) return 1;
    if (selection.board == GetBoard() && selection.code == GetCode()) return 0;
    // The old subscription must go before SetInstrument, and Subscribe must follow it, because
    // Subscribe builds its key from the current board and code.
    Unsubscribe();
    SetInstrument(selection.board, selection.code);
    ResetPriceFormat();
    // Rows and shape are cleared together, since the shape describes the rows and LevelAt uses
    // both. Nothing of the former instrument can then be selected before new rows arrive.
    m_rows.clear();
    m_shape = SOrderBookClassicShape();
    // Emptied so that DoUpdate looks up the table of the new instrument.
    m_totalsTable.clear();
    Subscribe();
    BindPanels();
    BindOrdersTable();
    m_changes.fetch_add(1);
    m_title = GetTitle();
    // The frame takes its own copy of the text while the message is sent.
    const std::string caption = m_title;
    if (const HWND frame = Frame())
        SendMessage(frame, kClassicFrameCaptionMessage, reinterpret_cast<WPARAM>(caption.c_str()), 0);
    for (const HWND panel : {m_fastPanel.GetHwnd(), m_securityPanel.GetHwnd()})
        if (panel) {
            InvalidateRect(panel, nullptr, TRUE);
            UpdateWindow(panel);
        }
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
    return 1;
}

// ---- the window ----

void COrderBookView::OnCreate() {
    if (const HWND panel = m_fastPanel.Create(m_hWnd)) {
        // Made hidden, since the panel is shown on command. Its size as created is kept because
        // OnSize needs the height.
        ShowWindow(panel, SW_HIDE);
        GetWindowRect(panel, &m_fastPanelRect);
    }
    if (const HWND caption = m_securityPanel.Create(m_hWnd)) {
        RECT made{};
        GetWindowRect(caption, &made);
        m_securityPanelHeight = made.bottom - made.top;
    }
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // Starts the list below the caption, but never lower than the client area, which may still be
    // very small at this point.
    client.top = std::min<LONG>(m_securityPanelHeight, client.bottom);
    // LVS_OWNERDATA makes the list hold only a line count; its texts are requested through
    // LVN_GETDISPINFO from m_rows.
    m_list.Create(m_hWnd, client,
                  WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | LVS_REPORT | LVS_SINGLESEL |
                      LVS_OWNERDATA | LVS_NOSORTHEADER,
                  0, kListId);
    SendMessage(m_list.m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    // Null selects the default template. The list must exist by now, because applying a template
    // builds its columns.
    ApplyTemplate(nullptr);
    m_listFont = reinterpret_cast<HFONT>(SendMessage(m_list.m_hWnd, WM_GETFONT, 0, 0));
    LOGFONT font{};
    // WM_GETFONT returns null for a control using the system font, so a stock font stands in. Only
    // the bold copy is created here, and only that one is deleted in the destructor.
    if (!m_listFont) m_listFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (m_listFont && GetObject(m_listFont, sizeof font, &font)) {
        font.lfWeight = FW_BOLD;
        m_boldFont = CreateFontIndirect(&font);
    }
    Subscribe();
    BindPanels();
    BindOrdersTable();
    m_title = GetTitle();
    if (app::IMainWindowServices* window = OrderBookServices().window)
        m_workspace = window->GetCurrentWorkspace();
    // A tick each second, which OnTimer uses only while the book is out of sight.
    SetTimer(m_hWnd, kRefreshTimer, 1000, nullptr);
}

void COrderBookView::BuildColumns() {
    if (!m_list.m_hWnd) return;
    SendMessage(m_list.m_hWnd, LVM_DELETEALLITEMS, 0, 0);
    // Deletes column 0 until the message fails, which means that none is left.
    while (SendMessage(m_list.m_hWnd, LVM_DELETECOLUMN, 0, 0)) {
    }
    // Column 0 is an empty one of zero width, so visible field n sits in list column n + 1.
    // LevelAt subtracts this 1, and the column loops start at 1 because of it.
    char empty[1] = {};
    LVCOLUMN hidden{};
    hidden.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    hidden.pszText = empty;
    SendMessage(m_list.m_hWnd, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&hidden));
    std::vector<SOrderBookField> fields;
    m_template.GetVisibleFields(fields);
    const std::map<int, int>& widths = m_columnWidths.empty() ? g_classic_columnWidths : m_columnWidths;
    int at = 1;
    for (const SOrderBookField& field : fields) {
        std::string caption = field.caption;
        LVCOLUMN info{};
        info.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        info.fmt = LVCFMT_CENTER;
        const auto found = widths.find(field.id);
        // A field without a stored width gets 80 pixels.
        info.cx = found == widths.end() ? 80 : found->second;
        info.pszText = caption.data();
        info.iSubItem = at;
        SendMessage(m_list.m_hWnd, LVM_INSERTCOLUMN, static_cast<WPARAM>(at++),
                    reinterpret_cast<LPARAM>(&info));
    }
    // Called after the loop, so a shared map that `widths` may refer to is not changed while it is
    // being read.
    StoreColumnWidths();
    // Makes the next paint of a book with levels set the item count again instead of trusting the
    // former layout's.
    m_shownDepth = 0;
}

void COrderBookView::StoreColumnWidths() {
    const int count = ClassicListColumnCount(m_list.m_hWnd);
    // Starts after the hidden column and skips a column whose id is 0, so neither gets an entry in
    // the shared map.
    for (int i = 1; i < count; ++i)
        if (const int id = ColumnId(i))
            g_classic_columnWidths[id] =
                static_cast<int>(SendMessage(m_list.m_hWnd, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0));
}

void COrderBookView::ApplyTemplate(const COrderBookViewSettings* settings) {
    // The default name comes from the user's template info if there is one, then from the store,
    // and is otherwise empty. ApplyTemplateByName calls back with &m_template, so this branch is
    // entered once and does not recurse further.
    if (!settings) {
        connectors::IRouteServices* services = connectors::GetRouteServices();
        CSettings* all = services ? services->GetSettings() : nullptr;
        const CTemplateInfo* info = all ? all->FindTemplateInfo(kTemplateOrderBook) : nullptr;
        const CTemplateStore* store = GetTemplateStore();
        const std::string name = info    ? info->GetDefaultTemplateName(0)
                                 : store ? store->GetDefaultTemplateName()
                                         : std::string();
        return ApplyTemplateByName(name);
    }
    // Callers that have already changed m_template pass its own address, and the copy is then
    // skipped.
    if (settings != &m_template) m_template = *settings;
    // Columns come before rows: both follow the template, and the counter is raised so that the
    // paint reads the book again.
    BuildColumns();
    ArrangeRows();
    m_changes.fetch_add(1);
    if (m_hWnd) {
        InvalidateRect(m_hWnd, nullptr, TRUE);
        if (m_list.m_hWnd) InvalidateRect(m_list.m_hWnd, nullptr, TRUE);
        UpdateWindow(m_hWnd);
    }
}

void COrderBookView::ApplyTemplateMessage(const STemplateApply* record) {
    // Three cases: a record with settings is loaded under its name, a record without them applies
    // the stored template of that name, and no record reloads the template now in use. If that one
    // can no longer be loaded, the view keeps its look and only loses the name.
    if (record && record->settings) {
        m_template.SetName(record->name);
        m_template.Load(record->settings.get());
        ApplyTemplate(&m_template);
    } else if (record) {
        ApplyTemplateByName(record->name);
    } else if (!m_template.LoadTemplate(kTemplateOrderBook, m_template.GetName())) {
        m_template.SetName("");
    } else {
        ApplyTemplate(&m_template);
    }
}

void COrderBookView::ApplyTemplateByName(const std::string& name) {
    // A name the store lacks applies the template as it is.
    m_template.LoadTemplate(kTemplateOrderBook, name);
    ApplyTemplate(&m_template);
}

void COrderBookView::OnPaint() {
    // Has to come first, since the line count and the scroll position below are computed from the
    // shape it updates.
    RefreshRows();
    const HWND list = m_list.m_hWnd;
    if (!list) return;
    const int lines = OrderBookClassicLineCount(m_shape, m_template.type);
    // When neither depth nor line count has changed, a repaint of the list is enough. Otherwise
    // the count is set with LVSICF_NOSCROLL, which keeps the list where it is; the scrolling is
    // done below.
    if (m_shape.depth == m_shownDepth && SendMessage(list, LVM_GETITEMCOUNT, 0, 0) == lines) {
        InvalidateRect(list, nullptr, FALSE);
    } else {
        SendMessage(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(lines), LVSICF_NOSCROLL);
        m_shownDepth = m_shape.depth;
    }
    if (m_shape.depth <= 0) return;
    // LVM_GETITEMRECT reads the wanted part of the item from `left` before it overwrites the
    // rectangle.
    RECT item{LVIR_BOUNDS, 0, 0, 0};
    if (!SendMessage(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item))) return;
    // At least 1, because it is a divisor below.
    const int height = std::max(1, static_cast<int>(item.bottom - item.top));
    RECT client{};
    GetClientRect(list, &client);
    // One line is taken off for the header: a client height of 340 with lines of 17 gives 20 - 1 =
    // 19 visible lines.
    const int visible = static_cast<int>(client.bottom - client.top) / height - 1;
    const int top = OrderBookClassicTopLine(m_shape, m_template.type, visible);
    if (top < 0) return;
    const int now = static_cast<int>(SendMessage(list, LVM_GETTOPINDEX, 0, 0));
    if (now != top) SendMessage(list, LVM_SCROLL, 0, static_cast<LPARAM>((top - now) * height));
}

void COrderBookView::OnSize(int width, int height) {
    // The fast panel takes the bottom, the caption the top, and the list what is left. A height of
    // 400 with a panel of 60 and a caption of 20 leaves the list from 20 to 340, 320 high. The max
    // and min calls keep the sizes from going negative in a tiny window.
    int bottom = height;
    if (m_fastPanelShown)
        if (const HWND panel = m_fastPanel.GetHwnd()) {
            const int panelHeight = m_fastPanelRect.bottom - m_fastPanelRect.top;
            bottom = std::max(0, height - panelHeight);
            SetWindowPos(panel, nullptr, 0, bottom, width, panelHeight, SWP_NOZORDER);
        }
    int top = 0;
    if (const HWND caption = m_securityPanel.GetHwnd()) {
        SetWindowPos(caption, nullptr, 0, 0, width, m_securityPanelHeight, SWP_NOZORDER);
        top = std::min(m_securityPanelHeight, height);
    }
    if (m_list.m_hWnd)
        SetWindowPos(m_list.m_hWnd, nullptr, 0, top, width, std::max(0, bottom - top), SWP_NOZORDER);
    // A frame being made has its default size until the configuration sizes it: only a placed frame
    // is the last one.
    if (const HWND frame = Frame(); frame && m_placed && !IsZoomed(frame)) {
        RECT outer{};
        GetWindowRect(frame, &outer);
        g_classic_lastFrameWidth = outer.right - outer.left;
        g_classic_lastFrameHeight = outer.bottom - outer.top;
    }
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void COrderBookView::OnTimer() {
    const HWND frame = Frame();
    app::IMainWindowServices* window = OrderBookServices().window;
    const HWND main = window ? window->GetMainWindow() : nullptr;
    // Out of sight means a minimized frame, a minimized main window or another workspace being
    // current.
    const bool hidden = (frame && IsIconic(frame)) || (main && IsIconic(main)) ||
                        (window && window->GetCurrentWorkspace() != m_workspace);
    if (!hidden) return;
    // Raised on each hidden tick, so the first paint after the book returns reads it again. Export
    // cannot rely on paints in the meantime, so the rows are refreshed and queued from here.
    m_changes.fetch_add(1);
    if (m_excel && m_excel->IsExportOn()) RefreshRows();
}

// ---- cells ----

const SOrderBookRow* COrderBookView::LevelAt(int item, int column) const {
    // List column 1 is visible field 0. The pointer returned leads into m_rows, so it must not be
    // kept past the next refresh; null stands for no level there.
    const int id = m_template.GetVisibleFieldId(column - 1);
    if (item < 0 || column < 1 || id == 0) return nullptr;
    const int row = OrderBookClassicItemToRow(m_shape, m_template.type, m_template.revers, item, id);
    return row < 0 || row >= static_cast<int>(m_rows.size()) ? nullptr : &m_rows[static_cast<size_t>(row)];
}

std::string COrderBookView::CellText(int item, int column) {
    const SOrderBookRow* level = LevelAt(item, column);
    // LevelAt may map a line to a row although the layout has no level on that line, hence the
    // second check before any text is given.
    if (!level || !OrderBookClassicLineHasLevel(m_shape, m_template.type, item)) return {};
    return OrderBookClassicCellText(*level, ColumnId(column), GetPriceFormat(), ClassicTodayText());
}

LRESULT COrderBookView::OnCustomDraw(NMLVCUSTOMDRAW& draw) {
    // Without colours the list draws itself entirely: the stages below are never requested, so
    // neither the grid nor the totals are painted.
    if (!m_template.useColors) return CDRF_DODEFAULT;
    switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT: {
            RECT client{};
            GetClientRect(m_list.m_hWnd, &client);
            // Fills the whole client area first, so the space not covered by cells gets the line
            // colour as well.
            const HBRUSH brush = CreateSolidBrush(m_template.stringLine);
            FillRect(draw.nmcd.hdc, &client, brush);
            DeleteObject(brush);
            // Starts collecting the cell rectangles afresh; the subitem stage adds to them, and
            // DrawGrid uses them up after the items are painted.
            m_cells.clear();
            return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        }
        case CDDS_ITEMPREPAINT:
            // Lines without a level ask for no subitem stage and so add no cells to the grid.
            return OrderBookClassicLineHasLevel(m_shape, m_template.type,
                                                static_cast<int>(draw.nmcd.dwItemSpec))
                       ? CDRF_NOTIFYSUBITEMDRAW
                       : CDRF_DODEFAULT;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            // Recorded before the style is looked up, so a cell without a style of its own still
            // gets its grid lines.
            m_cells.push_back(draw.nmcd.rc);
            SOrderBookClassicCellStyle style;
            if (!OrderBookClassicCellStyle(m_template, m_shape, m_rows,
                                           static_cast<int>(draw.nmcd.dwItemSpec), ColumnId(draw.iSubItem),
                                           style))
                return CDRF_DODEFAULT;
            draw.clrTextBk = style.background;
            draw.clrText = style.text;
            // The font is selected for each cell, normal ones included, because a bold one would
            // otherwise carry over to the next. CDRF_NEWFONT tells the list that the device
            // context's font has changed.
            SelectObject(draw.nmcd.hdc, style.bold && m_boldFont ? m_boldFont : m_listFont);
            return CDRF_NEWFONT;
        }
        case CDDS_POSTPAINT:
            // Totals are drawn after the grid so that their strips cover any grid lines beneath
            // them.
            DrawGrid(draw.nmcd.hdc);
            DrawTotals(draw.nmcd.hdc);
            return CDRF_DODEFAULT;
        default:
            return CDRF_DODEFAULT;
    }
}

void COrderBookView::DrawGrid(HDC dc) {
    if (m_cells.empty()) return;
    const HPEN vertical = CreatePen(PS_SOLID, 1, m_template.gridVLineClr);
    const HPEN horizontal = CreatePen(PS_SOLID, 1, m_template.gridHLineClr);
    // Takes the horizontal pen before the vertical one. The pens live for this call alone, and the
    // cells are dropped so that the next paint starts empty.
    DrawOrderBookExGrid(dc, m_cells, horizontal, vertical);
    DeleteObject(vertical);
    DeleteObject(horizontal);
    m_cells.clear();
}

void COrderBookView::DrawTotals(HDC dc) {
    const HWND header = ClassicListHeader(m_list.m_hWnd);
    if (!header) return;
    // Summed at each paint from the current rows, into the same m_totals that holds the table's
    // totals.
    SumOrderBookClassicTotals(m_rows, m_totals);
    RECT client{}, headerRect{};
    GetClientRect(m_list.m_hWnd, &client);
    GetWindowRect(header, &headerRect);
    const int headerHeight = headerRect.bottom - headerRect.top;
    if (headerHeight <= 0) return;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF dark = ShiftColorBrightness(face, -150);
    const COLORREF light = ShiftColorBrightness(face, 150);
    HFONT font = nullptr;
    if (const HWND frame = Frame()) font = reinterpret_cast<HFONT>(SendMessage(frame, WM_GETFONT, 0, 0));
    if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // The state is saved before any object is selected. RestoreDC takes the pens and the brush out
    // of the device context again, which must happen before they are deleted.
    const int saved = SaveDC(dc);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0);
    // The list's horizontal scroll: the hidden first column starts where the scrolled list begins.
    int scroll = 0;
    // On input `left` holds the part wanted and `top` the subitem index 0. If the list is scrolled
    // by 35 pixels, the hidden column starts at -35 and `scroll` becomes 35. An empty list has no
    // item to ask and counts as unscrolled.
    RECT first{LVIR_BOUNDS, 0, 0, 0};
    if (SendMessage(m_list.m_hWnd, LVM_GETITEMCOUNT, 0, 0) > 0 &&
        SendMessage(m_list.m_hWnd, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&first)))
        scroll = std::max(0, static_cast<int>(-first.left));
    const HBRUSH faceBrush = CreateSolidBrush(face);
    const HPEN darkPen = CreatePen(PS_SOLID, 1, dark);
    const HPEN lightPen = CreatePen(PS_SOLID, 1, light);
    const bool vertical = m_template.type == COrderBookViewSettings::kVertical;
    const int count = ClassicListColumnCount(m_list.m_hWnd);
    // The strip at the bottom is drawn for every layout, the one under the header only for the
    // vertical layout.
    for (int strip = 0; strip < (vertical ? 2 : 1); ++strip) {
        const bool top = strip == 1;
        // With a header 20 high and a client bottom of 300, the bottom strip spans 280 to 300 and
        // the top one 18 to 38, overlapping the header's end by 2 pixels.
        const int T = top ? headerHeight - 2 : client.bottom - headerHeight;
        const int B = top ? 2 * headerHeight - 2 : client.bottom;
        bool previousText = false;
        int right = 0;
        for (int column = 1; column < count; ++column) {
            RECT item{};
            if (!SendMessage(header, HDM_GETITEMRECT, static_cast<WPARAM>(column),
                             reinterpret_cast<LPARAM>(&item)))
                continue;
            // Header rectangles do not follow the list's scroll, so it is subtracted here. An item
            // from 80 to 160 scrolled by 35 gives L = 46 and R = 125, and the next column then
            // starts at 126.
            const int L = item.left + 1 - scroll, R = item.right - scroll;
            right = R;
            RECT part{L, T, R, B};
            FillRect(dc, &part, faceBrush);
            const std::string text =
                OrderBookClassicStripText(m_template.type, ColumnId(column), top, m_totals);
            if (!text.empty())
                DrawText(dc, text.c_str(), static_cast<int>(text.size()), &part,
                         DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
            SelectObject(dc, darkPen);
            if (column == 1) {
                MoveToEx(dc, L - 1, B - 1, nullptr);
                LineTo(dc, L - 1, T);
            }
            MoveToEx(dc, L, T, nullptr);
            LineTo(dc, R, T);
            if (!text.empty()) {
                MoveToEx(dc, R, T, nullptr);
                LineTo(dc, R, B - 1);
            }
            MoveToEx(dc, R, B - 1, nullptr);
            LineTo(dc, L, B - 1);
            // A light line directly right of the dark one drawn at the previous column's R forms a
            // raised separator. It appears only after a column with text, as the dark line does.
            if (previousText) {
                SelectObject(dc, lightPen);
                MoveToEx(dc, L, B, nullptr);
                LineTo(dc, L, T);
            }
            previousText = !text.empty();
        }
        // The rest of the strip to the right of the last column.
        const int L = right + 1;
        if (L < client.right) {
            RECT rest{L, T, client.right, B};
            FillRect(dc, &rest, faceBrush);
            SelectObject(dc, darkPen);
            MoveToEx(dc, L - 1, T, nullptr);
            LineTo(dc, L - 1, B - 1);
            MoveToEx(dc, L, T, nullptr);
            LineTo(dc, client.right, T);
            MoveToEx(dc, L, B - 1, nullptr);
            LineTo(dc, client.right, B - 1);
            SelectObject(dc, lightPen);
            MoveToEx(dc, L, B - 1, nullptr);
            LineTo(dc, L, T);
        }
    }
    RestoreDC(dc, saved);
    DeleteObject(faceBrush);
    DeleteObject(darkPen);
    DeleteObject(lightPen);
}

// ---- configuration ----

std::unique_ptr<Win32::CConfigNode> COrderBookView::SaveConfiguration(bool shortForm) {
    // The short form leaves out the template's contents and passes only its name with the export
    // settings.
    return SaveBookConfiguration(shortForm ? nullptr : m_template.Save(), m_template.GetName(), m_excel.get(),
                                 m_exportSettings, m_hWnd);
}

bool COrderBookView::RestoreConfiguration(const Win32::CConfigNode* element) {
    if (const HWND frame = Frame()) {
        RECT outer{};
        GetWindowRect(frame, &outer);
        // A view created with its own widths keeps the frame as it is and records that size as the
        // last one. Otherwise, once a size is known, the frame takes the last height and a width
        // that fits its columns.
        if (!m_columnWidths.empty()) {
            g_classic_lastFrameWidth = outer.right - outer.left;
            g_classic_lastFrameHeight = outer.bottom - outer.top;
        } else if (g_classic_lastFrameWidth != -1) {
            // 30 pixels are added to the column widths: the hidden column at 0 and three columns
            // of 80 give 270.
            int width = 30;
            const int count = ClassicListColumnCount(m_list.m_hWnd);
            for (int i = 0; i < count; ++i)
                width += static_cast<int>(
                    SendMessage(m_list.m_hWnd, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0));
            SetWindowPos(frame, nullptr, 0, 0, width, g_classic_lastFrameHeight, SWP_SHOWWINDOW);
            g_classic_lastFrameWidth = width;
        }
    }
    // Set only after the frame has been sized above, so a first resize from here is not recorded
    // by OnSize. From now on, the user's resizing is.
    m_placed = true;
    if (!element) return false;
    RestoreBookConfiguration(*element, m_hWnd, m_exportSettings);
    // Settings reach the exporter before it is started, as StartBookExport works with them in
    // place.
    if (m_excel) m_excel->ApplySettings(m_exportSettings);
    if (m_exportSettings.exportOn == 1 && m_excel)
        StartBookExport(*m_excel, m_export, [this] { BuildExportData(); });
    // A saved name wins: the template is taken from the store as it is today, and the values saved
    // with the desktop are not read.
    const std::string name = element->GetAttribute("TemplateName", "");
    if (!name.empty()) {
        ApplyTemplateByName(name);
    } else {
        // A desktop's own settings of the view, not a stored template's.
        m_template.Load(element);
        m_template.SetName("");
        ApplyTemplate(&m_template);
    }
    return false;
}

void COrderBookView::SetExcelExport(std::unique_ptr<IOrderBookExcelExport> exporter) {
    m_excel = std::move(exporter);
    // The exporter may be set before or after RestoreConfiguration; whichever comes second hands
    // over the settings.
    if (m_excel) m_excel->ApplySettings(m_exportSettings);
}

void COrderBookView::BuildExportData() {
    // Rebuilds the export from scratch with the list's own columns and cells, so the sheet follows
    // the visible fields and their order.
    m_export.columns.clear();
    m_export.rows.clear();
    m_export.supersede = 1;
    // Six decimals unless the instrument is known. A price step of 0.01 gives 2.
    m_export.priceDecimals = 6;
    if (const QvModel::CModel* model = GetModel()) {
        const SSecurityInfo instrument = model->GetInstrumentBySecCode(GetBoard(), GetCode());
        if (instrument.rowId != -1) m_export.priceDecimals = GetDecimalPlaces(instrument.minStep);
    }
    std::vector<SOrderBookField> fields;
    m_template.GetVisibleFields(fields);
    for (const SOrderBookField& field : fields) {
        SOrderBookExportColumn column;
        column.header = field.caption;
        const int id = field.id;
        column.format = id == 3 || id == 17 || id == 32 || id == 33 ? SOrderBookExportColumn::kPrice
                        : id == 7 || id == 11 || id == 23 || id == 26 || id == 39
                            ? SOrderBookExportColumn::kDateTime
                            : SOrderBookExportColumn::kGeneral;
        m_export.columns.push_back(column);
    }
    const std::string today = ClassicTodayText();
    for (int line = 0; line < static_cast<int>(m_rows.size()); ++line) {
        std::vector<CVarType> cells;
        for (size_t c = 0; c < fields.size(); ++c) {
            const int id = fields[c].id;
            // Column c + 1 allows for the hidden list column, so each cell is looked up just as
            // the list does it.
            const SOrderBookRow* level = LevelAt(line, static_cast<int>(c) + 1);
            const std::string text = level && OrderBookClassicLineHasLevel(m_shape, m_template.type, line)
                                         ? OrderBookClassicCellText(*level, id, GetPriceFormat(), today)
                                         : std::string();
            // An empty text becomes an empty value and is not converted, as it would not make a
            // number.
            if (text.empty()) {
                cells.emplace_back();
            } else if (id == 3 || id == 17) {
                // Prices go out as the number of the level itself, not as the rounded text on the
                // screen.
                cells.emplace_back(level->price);
            } else if (id == 32 || id == 7 || id == 11 || id == 23 || id == 26 || id == 39) {
                // These fields stay text; the remaining ones are converted below, so a text of
                // "150" is exported as the number 150.
                cells.emplace_back(text.c_str());
            } else {
                CVarType value(text.c_str());
                value.ChangeType(VT_R8);
                cells.push_back(value);
            }
        }
        m_export.rows.push_back(std::move(cells));
    }
}

// ---- mouse, menu, commands ----

void COrderBookView::SelectLevel(int item, int column) {
    // Remembered even when nothing was hit, because the menu commands later act on this pair. A -1
    // thus clears an earlier selection.
    m_selectedItem = item;
    m_selectedColumn = column;
    if (item == -1 || column == -1) return;
    const SOrderBookRow* level = LevelAt(item, column);
    if (!level) return;
    // The level gives its price; the quantity stays the user's, never the level's volume.
    m_fastPanel.SetPrice(level->price);
    // Side 0 is buy. With orderBookOrder set the direction is turned round, so a click on a buy
    // level prepares a sell.
    const bool buy = level->side == 0;
    m_fastPanel.SetDirection(m_template.orderBookOrder ? !buy : buy);
    if (m_list.m_hWnd) SetFocus(m_list.m_hWnd);
}

bool COrderBookView::MarketChosen() {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    const QvModel::CModel* model = services ? services->GetModel(0) : nullptr;
    // True, meaning go on, also when there is no model or its market filter is off. Only a filter
    // that excludes this board gives the warning and false.
    if (!model || !model->IsMarketFilterOn() || model->IsMarketChosen(GetBoard())) return true;
    if (app::IMessages* messages = OrderBookServices().messages) messages->WarnMarketNotChosen();
    return false;
}

// A request of the board's table of that kind, with the level of the cell when there is one.
SEditRowRequest COrderBookView::LevelRequest(int tableKind, int kind, int item, int column) {
    SEditRowRequest request;
    request.m_nServer = GetServerIndex();
    if (CServerController* server = Server())
        request.m_strTable = server->GetMarketTableName(GetBoard(), tableKind);
    request.m_strMarket = GetBoard();
    request.m_nRowKey = 0;
    request.m_nOperation = SEditRowRequest::kNew;
    request.m_nKind = kind;
    // The values are read by position: code, side, price, volume, quote key. Without a level only
    // the code is present, so the size, 1 or 5, tells the two cases apart.
    request.m_values = {CVarType(GetCode().c_str())};
    if (const SOrderBookRow* level = item >= 0 ? LevelAt(item, column) : nullptr) {
        // Turns the side round as SelectLevel does: with orderBookOrder set, 0 becomes 1 and 1
        // becomes 0.
        const int side = m_template.orderBookOrder ? 1 - level->side : level->side;
        request.m_values.emplace_back(side);
        request.m_values.emplace_back(level->price);
        request.m_values.emplace_back(level->volume);
        request.m_values.emplace_back(static_cast<LONGLONG>(level->quoteKey));
    }
    return request;
}

void COrderBookView::OnDoubleClick(int item, int column) {
    if (!MarketChosen()) return;
    const int selected = m_list.m_hWnd ? static_cast<int>(SendMessage(m_list.m_hWnd, LVM_GETNEXTITEM,
                                                                      static_cast<WPARAM>(-1), LVNI_SELECTED))
                                       : -1;
    // Without a selected row the item is passed as -1, and the editor opens with the instrument
    // alone.
    const SEditRowRequest request = LevelRequest(11, 9, selected >= 0 ? item : -1, column);
    if (app::IWindowOpeners* openers = OrderBookServices().openers) openers->ShowRowEditor(request);
}

void COrderBookView::OnStopOrder(UINT command) {
    if (!MarketChosen()) return;
    const int item = command == kTakeProfitCommand
                         ? m_selectedItem
                         : static_cast<int>(SendMessage(m_list.m_hWnd, LVM_GETNEXTITEM,
                                                        static_cast<WPARAM>(-1), LVNI_SELECTED));
    SEditRowRequest request = LevelRequest(command == kTakeProfitCommand ? 15 : 14,
                                           command == kAlertCommand ? 6 : 9, item, m_selectedColumn);
    // Five values mean that LevelRequest found a level, so the side at index 1 is there to be
    // read. Without a level no quote value is added.
    if (request.m_values.size() >= 5) {
        double first = 0, second = 0;
        app::IServerAccess* servers = OrderBookServices().servers;
        if (!servers ||
            !servers->GetDerivativeQuoteValues(GetBoard(), GetCode(), first, second, GetServerIndex()))
            first = second = 0;
        // A side of 0 takes the first value, 1 the second.
        request.m_values.emplace_back(request.m_values[1].GetInt64() != 0 ? second : first);
    }
    if (app::IWindowOpeners* openers = OrderBookServices().openers) openers->ShowRowEditor(request);
}

void COrderBookView::OnDeleteOrders() {
    const SOrderBookRow* level = LevelAt(m_selectedItem, m_selectedColumn);
    CServerController* server = Server();
    app::IWindowOpeners* openers = OrderBookServices().openers;
    // The menu offers this command only for a level with own orders, but the book may have changed
    // while it was open, so the level is looked up and checked again.
    if (!level || level->ownOrders.empty() || !server || !openers) return;
    SEditRowRequest request;
    request.m_nServer = GetServerIndex();
    request.m_nOperation = SEditRowRequest::kNew;
    // A single order is addressed by its own row key in the orders table; several at one price
    // need the group request below.
    if (level->ownOrders.size() == 1) {
        request.m_strTable = server->GetMarketTableName(GetBoard(), 11);
        request.m_strMarket = GetBoard();
        request.m_nRowKey = level->ownOrders.front();
        request.m_nKind = 1;
    } else {
        // The group cancel's four values: the side's direction code, the client, the code, the price.
        request.m_strTable = "DEL_ORDERS";
        const QvModel::CModel* model = GetModel();
        request.m_strMarket = model ? model->GetMarket(GetBoard()).code : GetBoard();
        char price[64];
        // The price is sent as text in the book's price format, the same form in which the cells
        // show it.
        std::snprintf(price, sizeof price, GetPriceFormat(), level->price);
        request.m_values = {CVarType(level->side == 0 ? 3 : 4),
                            CVarType(static_cast<int>(model ? model->GetCurrentClientId() : -1)),
                            CVarType(GetCode().c_str()), CVarType(price)};
    }
    openers->ShowRowEditor(request);
}

// The group operation of the board and security goes to the main window for the trust manager, with
// the selected level's price and side (a stop-loss the other way); without a level, neither.
void COrderBookView::OnGroupOperation(UINT command) {
    const int kind = command == kGroupStopLossCommand     ? kTrustGroupStopLoss
                     : command == kGroupTakeProfitCommand ? kTrustGroupTakeProfit
                                                          : kTrustGroupOrder;
    const SOrderBookRow* level = LevelAt(m_selectedItem, m_selectedColumn);
    if (!level) return PostBookGroupOperation(*this, kind, 'U', 0);
    const bool buyLevel = level->side == 0;
    // On a buy level a stop-loss compares true with true and gives 'S', while an order or
    // take-profit compares false with true and gives 'B'. On a sell level the results are the
    // reverse.
    PostBookGroupOperation(*this, kind, (kind == kTrustGroupStopLoss) == buyLevel ? 'S' : 'B', level->price);
}

void COrderBookView::OnSettings() {
    const HWND owner = ActiveWindowOr(m_hWnd);
    // The dialog changes m_template itself on OK. The result is not needed: after a cancel, the
    // unchanged template is simply applied again.
    RunOrderBookSettings(m_template, kOrderBookSettingsView, owner);
    ApplyTemplate(&m_template);
    // The same cell may now show another level or side, so the fast panel gets its price and
    // direction anew.
    SelectLevel(m_selectedItem, m_selectedColumn);
    if (m_excel && m_excel->IsExportOn()) {
        BuildExportData();
        m_export.full = 1;
        m_excel->QueueBook();
    }
}

void COrderBookView::OnToggleFastPanel() {
    m_fastPanelShown = !m_fastPanelShown;
    if (const HWND panel = m_fastPanel.GetHwnd()) ShowWindow(panel, m_fastPanelShown ? SW_SHOW : SW_HIDE);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // Hiding or showing the panel does not resize the view, so the layout is run by hand with the
    // current size.
    OnSize(client.right - client.left, client.bottom - client.top);
    UpdateWindow(m_hWnd);
}

void COrderBookView::ShowExportSettings() {
    if (m_excel) EditBookExport(*m_excel, m_exportSettings, m_export, [this] { BuildExportData(); });
}

void COrderBookView::PostExportState() {
    // Tells the main window whether this book is exporting: 1 for on, 0 for off or no exporter.
    if (app::IMainWindowServices* window = OrderBookServices().window)
        window->PostToMainWindow(kClassicExportStateMessage, m_excel && m_excel->IsExportOn() ? 1 : 0,
                                 reinterpret_cast<LPARAM>(m_hWnd));
}

HMENU COrderBookView::BuildContextMenu(int item, int column) {
    // The market is checked first, so a warning appears in place of the menu. Null tells
    // OnContextMenu to show nothing.
    if (!MarketChosen() || !m_menu.CreatePopup(m_hWnd)) return nullptr;
    // Moves the selection to the clicked cell before the menu is built, since the items below
    // depend on it and the commands will act on it.
    SelectLevel(item, column);
    if (m_list.m_hWnd && m_selectedItem >= 0) {
        LVITEM state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessage(m_list.m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(m_selectedItem),
                    reinterpret_cast<LPARAM>(&state));
    }
    const bool selected = m_selectedItem >= 0;
    HMENU menu = m_menu.GetMenu();
    const auto append = [](HMENU to, UINT command, const char* text, bool checked = false) {
        AppendMenu(to, MF_STRING | (checked ? MF_CHECKED : MF_UNCHECKED), command, text);
    };
    if (CurrentServerOffersGroupOperations()) {
        // Submenus added with MF_POPUP belong to the parent menu and are destroyed with it.
        HMENU trust = CreatePopupMenu();
        append(trust, kGroupOrderCommand, "Выставить групповую заявку");
        append(trust, kGroupStopLossCommand, "Выставить групповой стоп-лосс");
        append(trust, kGroupTakeProfitCommand, "Выставить групповой тейк-профит");
        AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(trust), "Операции ДУ");
    }
    append(menu, kSettingsCommand, "Настройки...");
    if (const SOrderBookRow* level = LevelAt(m_selectedItem, m_selectedColumn);
        level && !level->ownOrders.empty())
        append(menu, kDeleteOrdersCommand, "Снять заявку");
    append(menu, kFastPanelCommand, "Стакан+Заявка", m_fastPanelShown);
    if (selected) {
        append(menu, kAlertCommand, "Выставить алерт...");
        append(menu, kStopLossCommand, "Выставить стоп-лосс...");
        append(menu, kTakeProfitCommand, "Выставить тейк-профит...");
    }
    HMENU templates = CreatePopupMenu();
    std::vector<std::string> names;
    GetTemplateNames(names, kTemplateOrderBook);
    // The command id carries the template's position in the list. The current template is ticked
    // by name, so a view with unnamed settings normally shows no tick.
    for (size_t i = 0; i < names.size() && i <= static_cast<size_t>(kClassicTemplateLimit); ++i)
        append(templates, kFirstTemplateCommand + static_cast<UINT>(i), names[i].c_str(),
               names[i] == m_template.GetName());
    if (!names.empty()) AppendMenu(templates, MF_SEPARATOR, 0, nullptr);
    append(templates, kManageTemplatesCommand, "Управление шаблонами...");
    AppendMenu(templates, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(templates), "Применить шаблон");
    HMENU desks = CreatePopupMenu();
    std::map<int, std::string> workspaces;
    if (app::IMainWindowServices* window = OrderBookServices().window)
        window->GetWorkspaceWindows(workspaces);
    for (const auto& [number, name] : workspaces)
        if (number >= 0 && number <= kClassicWorkspaceLimit)
            append(desks, kFirstWorkspaceCommand + static_cast<UINT>(number), name.c_str(),
                   number == m_workspace);
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(desks), "Перенести на рабочий стол");
    return menu;
}

void COrderBookView::OnContextMenu(int x, int y) {
    int item = -1, column = -1;
    if (m_list.m_hWnd) {
        LVHITTESTINFO hit{};
        hit.pt = {x, y};
        ScreenToClient(m_list.m_hWnd, &hit.pt);
        // The hit test returns -1 outside the items, and item and column then stay -1, which gives
        // a menu without the commands for a level.
        if (SendMessage(m_list.m_hWnd, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) >= 0) {
            item = hit.iItem;
            column = hit.iSubItem;
        }
    }
    if (!BuildContextMenu(item, column)) return;
    m_menu.TrackPopup(TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y);
}

void COrderBookView::OnCommand(UINT command) {
    // Ranges are tested before the switch, with both ends included, to match the ids given out in
    // BuildContextMenu.
    if (command >= kFirstTemplateCommand && command <= kFirstTemplateCommand + kClassicTemplateLimit) {
        std::vector<std::string> names;
        GetTemplateNames(names, kTemplateOrderBook);
        const size_t index = command - kFirstTemplateCommand;
        // The names are read again, and the list may have become shorter since the menu was built,
        // hence the check.
        if (index < names.size()) ApplyTemplateByName(names[index]);
        return;
    }
    if (command >= kFirstWorkspaceCommand && command <= kFirstWorkspaceCommand + kClassicWorkspaceLimit) {
        // The new number is stored at once; otherwise OnTimer would take the book for hidden after
        // the move.
        m_workspace = static_cast<int>(command - kFirstWorkspaceCommand);
        if (app::IMainWindowServices* window = OrderBookServices().window)
            window->PostToMainWindow(kClassicMoveToWorkspaceMessage, reinterpret_cast<WPARAM>(Frame()),
                                     m_workspace);
        return;
    }
    switch (command) {
        case kStopLossCommand:
        case kTakeProfitCommand:
        case kAlertCommand:
            return OnStopOrder(command);
        case kSettingsCommand:
            return OnSettings();
        case kFastPanelCommand:
            return OnToggleFastPanel();
        case kDeleteOrdersCommand:
            return OnDeleteOrders();
        case kGroupOrderCommand:
        case kGroupStopLossCommand:
        case kGroupTakeProfitCommand:
            return OnGroupOperation(command);
        case kExportSettingsCommand:
            ShowExportSettings();
            return PostExportState();
        case kManageTemplatesCommand: {
            app::IMainWindowServices* window = OrderBookServices().window;
            const HWND owner = ActiveWindowOr(m_hWnd);
            std::string name;
            if (RunTemplateManager(kTemplateOrderBook, owner, window ? window->GetMainWindow() : nullptr,
                                   name) &&
                !name.empty())
                ApplyTemplateByName(name);
            return;
        }
        default:
            return;
    }
}

BOOL COrderBookView::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_PAINT:
            OnPaint();
            // FALSE passes the message on to the default handling, which validates the window;
            // OnPaint draws nothing in it and only updates the list.
            return FALSE;
        case WM_ERASEBKGND:
            // The children cover the client area, so reporting the background as erased avoids
            // flicker.
            result = 1;
            return TRUE;
        case WM_SIZE:
            // A minimized window reports a size of zero, which would squash the layout and spoil
            // the recorded frame size.
            if (wParam != SIZE_MINIMIZED) OnSize(LOWORD(lParam), HIWORD(lParam));
            result = 0;
            return TRUE;
        case WM_TIMER:
            if (wParam == kRefreshTimer) OnTimer();
            result = 0;
            return TRUE;
        case WM_CONTEXTMENU: {
            const POINT at = platform::ui::ContextMenuPoint(reinterpret_cast<HWND>(wParam), lParam);
            OnContextMenu(at.x, at.y);
            result = 0;
            return TRUE;
        }
        case WM_VSCROLL:
        case WM_MOUSEWHEEL:
            // The totals strips and the grid are painted over the items, so a scroll needs a full
            // repaint to keep them in place.
            if (m_list.m_hWnd) InvalidateRect(m_list.m_hWnd, nullptr, FALSE);
            result = 0;
            return TRUE;
        case WM_MDIACTIVATE:
            PostExportState();
            result = 0;
            return TRUE;
        case kApplyTemplateMessage:
            ApplyTemplateMessage(reinterpret_cast<const STemplateApply*>(wParam));
            result = 0;
            return TRUE;
        case kClassicRebindMessage:
            BindPanels();
            BindOrdersTable();
            m_changes.fetch_add(1);
            result = 0;
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == kClassicNoCommand) return FALSE;
            OnCommand(LOWORD(wParam));
            result = 0;
            return TRUE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (!header) return FALSE;
            if (header->code == HDN_BEGINTRACK || header->code == HDN_ENDTRACK ||
                header->code == HDN_ITEMCHANGING) {
                // At the start of a drag the width has not changed yet, so there is nothing to
                // store. FALSE lets the header go on with the change itself.
                if (header->code != HDN_BEGINTRACK) StoreColumnWidths();
                if (m_list.m_hWnd) InvalidateRect(m_list.m_hWnd, nullptr, FALSE);
                return FALSE;
            }
            // Other children send notifications as well; the casts below are valid only for the
            // list's own.
            if (header->hwndFrom != m_list.m_hWnd) return FALSE;
            switch (header->code) {
                case NM_CUSTOMDRAW:
                    result = OnCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
                    return TRUE;
                case LVN_GETDISPINFO:
                    PutCellText(*reinterpret_cast<NMLVDISPINFO*>(lParam));
                    result = 0;
                    return TRUE;
                case LVN_ITEMCHANGED:
                    InvalidateRect(m_list.m_hWnd, nullptr, FALSE);
                    result = 0;
                    return TRUE;
                case NM_CLICK: {
                    const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
                    SelectLevel(click->iItem, click->iSubItem);
                    result = 0;
                    return TRUE;
                }
                case NM_DBLCLK: {
                    const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
                    OnDoubleClick(click->iItem, click->iSubItem);
                    result = 0;
                    return TRUE;
                }
                default:
                    return FALSE;
            }
        }
        case WM_DESTROY:
            // The sources of further work, namely timer, export, book and tables, are stopped
            // before the panel windows are destroyed.
            KillTimer(m_hWnd, kRefreshTimer);
            if (m_excel) m_excel->Stop();
            Unsubscribe();
            RemoveTable();
            for (const HWND panel : {m_fastPanel.GetHwnd(), m_securityPanel.GetHwnd()})
                if (panel) ::DestroyWindow(panel);
            return FALSE;
        default:
            return FALSE;
    }
}

// Both values are -1 while no frame has been recorded, so the caller must check before using them
// as a size.
void COrderBookView::GetLastFrameSize(int& width, int& height) {
    width = g_classic_lastFrameWidth;
    height = g_classic_lastFrameHeight;
}

// Back to -1, after which RestoreConfiguration no longer resizes a new frame to fit; the shared
// column widths are kept.
void COrderBookView::ResetLastFrameSize() { g_classic_lastFrameWidth = g_classic_lastFrameHeight = -1; }

const std::map<int, int>& COrderBookView::GetSharedColumnWidths() { return g_classic_columnWidths; }
