// What the user does to a view's rows and columns: the row context menu and its commands, the double
// click, the header menu and its column commands, header drag, type-ahead, the template submenus,
// select all and the start of a row's drag.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>

#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Resource.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/controls/Header.h"
#include "terminal/app/ui/TrustGroupPost.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tableview/ui/TableSettingsWindow.h"
#include "terminal/tableview/ui/TableView.h"
#include "terminal/templates/TemplateStore.h"

namespace {

// The row menu "tabedit"
constexpr UINT kRowAdd = 32776;
constexpr UINT kRowInsertAs = 32773;
constexpr UINT kRowEdit = 32774;
constexpr UINT kRowDelete = 32775;
constexpr UINT kRowView = 33037;
// Used as one set in BuildRowMenu, for tables where the five commands are greyed or removed
// together.
constexpr UINT kEditItems[] = {kRowAdd, kRowInsertAs, kRowEdit, kRowDelete, kRowView};

constexpr UINT kBuy = 44701;
constexpr UINT kSell = 44702;
constexpr UINT kGroupOrder = 44703;
constexpr UINT kGroupStopLoss = 44704;
constexpr UINT kGroupTakeProfit = 44705;
constexpr UINT kTickers = 41101;
constexpr UINT kHistory = 41102;
constexpr UINT kTablesRefresh = 32940;
constexpr UINT kRefreshTableItem = 43200;
constexpr UINT kDeleteRecord = 33432;
constexpr UINT kAccelNewOrder = 32987;
constexpr UINT kStopLoss = 32952;
constexpr UINT kTakeProfit = 32953;
constexpr UINT kAlert = 32984;
constexpr UINT kOpenOrderBook = 33465;
constexpr UINT kOpenGraph = 33464;
constexpr UINT kOpenOrderBookT0 = 33466;
constexpr UINT kOpenOrderBookBex = 33625;
// The row menu's pictures: icon resources and the orders bar's bitmap.
constexpr UINT kOrderBookIcon = 586;
constexpr UINT kChartIcon = 450;
constexpr UINT kOrdersBarBitmap = 208;
constexpr UINT kEditCopy = 57634;
constexpr UINT kEditSelectAll = 57642;
constexpr UINT kEditEraseSelection = 33507;
// Workspace items take their commands from here up to 41100, which is just below kTickers at
// 41101. The loop in BuildRowMenu stops at that bound.
constexpr UINT kFirstWorkspace = 41000;

// The header menu "top"
constexpr UINT kColumnFilter = 32935;
constexpr UINT kResetColumnFilter = 33654;
constexpr UINT kResetAllColumnFilters = 33655;
constexpr UINT kSortAscending = 32936;
constexpr UINT kSortDescending = 32937;
constexpr UINT kColumns = 32947;
constexpr UINT kHideColumn = 33664;
constexpr UINT kResetWindowFilters = 32969;

// The template submenus
constexpr UINT kFirstLookTemplate = 43000;
// The look and column ranges touch, 43000 to 43100 and 43101 to 43199, and kRefreshTableItem
// follows at 43200. Widening one range means moving its neighbour, because OnTemplateCommand tells
// a template by its range alone.
constexpr UINT kLastLookTemplate = 43100;
constexpr UINT kFirstColumnTemplate = 43101;
constexpr UINT kLastColumnTemplate = 43199;
constexpr UINT kSaveColumnTemplate = 43203;
constexpr UINT kSaveLookTemplate = 43204;
constexpr UINT kManageColumnTemplates = 43205;
constexpr UINT kManageLookTemplates = 43206;
constexpr UINT kLookSettings = 43207;
constexpr UINT kColumnSettings = 43208;
// The kind picks the template list, the command range and the applied name together, so both kinds
// go through the same menu and command code.
constexpr int kLookKind = 5;
constexpr int kColumnsKind = 6;

// The context-menu kinds whose tables are orders and stop orders: their own "Снять" deletes.
constexpr int kMenuKindStopTake = 5;
constexpr UINT kCancelStopOrder = 40403;
constexpr UINT kCancelOrder = 40301;

// Column properties read in BuildHeaderMenu for a view in disk mode: a non-zero value keeps the
// sort items or the filter items in the header menu.
constexpr unsigned kDiskIndexedProperty = 1008;
constexpr unsigned kDiskFilteredProperty = 1009;
constexpr unsigned kAcronymProperty = 1003;

constexpr COLORREF kBuyColour = RGB(0, 180, 0);
constexpr COLORREF kSellColour = RGB(180, 0, 0);

// Sent by OnHistory with the view's market text in WPARAM and the instrument name in LPARAM, both
// as pointers to characters.
constexpr UINT kHistoryMessage = 1105;
// Where a row names its instrument, in the order they are looked for.
constexpr const char* kInstrumentAcronyms[] = {"I_SHORTNAME", "I_NAME", "I_SECCODE"};

// Compares whole names and minds case, so "S_TRADES" does not match a longer name that begins the
// same way.
bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

// An item that is not in the menu makes RemoveMenu fail, and the failure is ignored. That lets the
// rules in BuildRowMenu overlap without checking what an earlier rule took away.
void Remove(HMENU menu, UINT command) { RemoveMenu(menu, command, MF_BYCOMMAND); }

// Like Remove, this does nothing for a command that has already left the menu.
void Grey(HMENU menu, UINT command) { EnableMenuItem(menu, command, MF_BYCOMMAND | MF_GRAYED); }

// Upper-cases single-byte Windows-1251 text without using the locale: Latin and Cyrillic small
// letters lie 32 above their capitals, so 0xE0 becomes 0xC0, while ё is moved separately from 0xB8
// to 0xA8. Other bytes pass unchanged.
std::string Upper(std::string text) {
    for (char& c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would fail the comparisons
        // with 0xE0 and 0xB8, hence the unsigned copy.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 'a' && b <= 'z')
            c = static_cast<char>(b - 32);
        else if (b >= 0xE0)  // а..я
            c = static_cast<char>(b - 32);
        else if (b == 0xB8)  // ё
            c = static_cast<char>(0xA8);
    }
    return text;
}

}  // namespace

// Appends copies of the items in the resource's first popup to the end of the target. A resource
// that cannot be loaded leaves the target as it was. Type, state and command are copied but not
// submenu handles, so a nested popup would arrive as a plain item.
void AppendMenuTemplate(HMENU target, UINT id) {
    const HMENU loaded = LoadMenu(nullptr, MAKEINTRESOURCE(static_cast<WORD>(id)));
    if (!loaded) return;
    const HMENU items = GetSubMenu(loaded, 0);
    for (int k = 0, n = items ? GetMenuItemCount(items) : 0; k < n; ++k) {
        char text[65] = {};
        // The structure is built anew for each item because GetMenuItemInfo overwrites cch with
        // the length of the text it found. Reusing it would cut the next item's text to that
        // length.
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID;
        info.dwTypeData = text;
        info.cch = sizeof text;
        if (!GetMenuItemInfo(items, static_cast<UINT>(k), TRUE, &info)) continue;
        info.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID;
        info.dwTypeData = text;
        // A position equal to the current count means the end, so the items keep their resource
        // order.
        InsertMenuItem(target, static_cast<UINT>(GetMenuItemCount(target)), TRUE, &info);
    }
    // InsertMenuItem has made its own copy of each item, so the loaded menu can go without
    // touching the target.
    DestroyMenu(loaded);
}

// One set of openers serves all views of the process. Where columns, look, manage or saveAs is set
// it replaces the built-in dialog. There is no built-in window for tickers, so its menu item is
// greyed until an opener is set.
CTableView::SOpeners& CTableView::Openers() {
    static SOpeners openers;
    return openers;
}

// ---- the row context menu ----

HMENU CTableView::BuildRowMenu() {
    // A null result means that no menu is to be shown: the view is not connected, the row's market
    // has not been chosen, or the popup could not be created.
    if (!m_representation || !m_representation->IsConnected()) return nullptr;
    const int row = FirstSelectedRow();
    FillEditRequest(row);
    SEditRowRequest& request = m_editRequest;
    // The user is told about the unchosen market here, so the caller has nothing more to report.
    if (!request.m_strMarket.empty() && m_server.IsMarketNotChosen(request.m_strMarket)) {
        m_server.WarnMarketNotChosen();
        return nullptr;
    }
    if (!m_popup.CreatePopup(m_hWnd)) return nullptr;
    const HMENU menu = m_popup.GetMenu();
    AppendMenuTemplate(menu, IDR_TABLEVIEW_ROW_MENU);

    const std::string market = m_server.GetCurrentMarket();
    const bool allMarkets = market == "ALLM";
    // Both tests are needed: a position in the list can be selected while the request holds no
    // table key for it, and the row commands work by key.
    const bool hasRow = row >= 0 && request.m_nRowKey != SEditRowRequest::kNoRow;
    // The category's bits decide the edit items: 0x01 add, 0x02 insert as, 0x04 edit, 0x08 delete,
    // 0x20 view. With a row selected, flags of 0x05 leave add and edit and remove the other three.
    // A composite view with no row selected gets no bits.
    long flags = row < 0 && m_options.composite ? 0 : m_server.GetTableCategory(request.m_strTable);
    // A server below this version gets none of the edit items for this table, whatever its
    // category says.
    if (request.m_strTable == "EXCHANGE_COMMISSIONS_EQ" && m_server.GetServerVersion() < 20120117) flags = 0;
    // Add is tested before the flags are cleared for a missing row, because adding needs no
    // selected row. The name tested here is the base table's, while the exceptions further down go
    // by the view's own table.
    if (!(flags & 0x01) ||
        IsOneOf(m_baseTableName, {"POSITIONS_CETS", "POSITIONS_HOLD_CETS", "LOCAL_EXT_PORTFOLIO"}))
        Remove(menu, kRowAdd);
    // The remaining four commands act on an existing row, so without one they go whatever the
    // category allows.
    if (!hasRow) flags = 0;
    if (!(flags & 0x02)) Remove(menu, kRowInsertAs);
    if (!(flags & 0x04)) Remove(menu, kRowEdit);
    if (!(flags & 0x08)) Remove(menu, kRowDelete);
    if (!(flags & 0x20)) Remove(menu, kRowView);

    const std::string& table = m_options.table;
    // With the "ALLM" market current the items stay visible but greyed, while delete and view keep
    // the state that the flags gave them.
    if (allMarkets && table != "TRADERS")
        for (UINT command : {kRowAdd, kRowInsertAs, kRowEdit}) Grey(menu, command);
    // These exceptions come after the category and can only grey or remove. A table can therefore
    // lose a command here but never gain one that its flags refuse.
    if (table == "STRUCT_LIMITS_REPO")
        for (UINT command : kEditItems) Grey(menu, command);
    else if (IsOneOf(table, {"S_STRATEGIES", "S_SIGNALS", "S_TRADES"}))
        for (UINT command : kEditItems) Remove(menu, command);
    else if (IsOneOf(table, {"PRICERANGE_CETS", "SECTRANSFERS"}))
        Remove(menu, kRowAdd);
    else if (table == "ACCOUNT_BALANCE" || (table == "RISK_CONTROL_PARAM" && !m_server.IsRiskControlOn()))
        for (UINT command : {kRowDelete, kRowAdd, kRowInsertAs, kRowEdit}) Remove(menu, command);
    else if (table == "TRADING_CALENDAR")
        Remove(menu, kRowInsertAs);
    if (GetMenuItemCount(menu) > 1) AppendMenu(menu, MF_SEPARATOR, 0, nullptr);

    // An absent currency table and an empty one count alike: in these two markets the portfolio's
    // add and edit items are greyed until there are currency rows.
    if ((market == "CETS" || market == "CNGD") && table == "PORTFOLIO_CETS") {
        QvDb2::CTable* currency = m_server.GetDataSource().GetTable("CURRENCY_CETS");
        if (!currency || currency->GetRowCount() == 0)
            for (UINT command : {kRowAdd, kRowEdit}) Grey(menu, command);
    }

    // Trading items for the rows of instrument tables.
    STableCatalogInfo catalog;
    // The catalogue type is read only when the lookup succeeded. Types 1 and 2 count as instrument
    // tables here, in OnAccelNewOrder and in the double click.
    const bool inCatalog = m_server.FindCatalogTable(table, catalog);
    const bool instruments = inCatalog && (catalog.type == 1 || catalog.type == 2);
    const bool blocked = m_server.IsTradingBlocked();
    // The same lookup, with 11, gives OpenOrderForm its table, so the buy and sell items are
    // offered only if the market has an orders table to open the form on.
    const std::string orders = m_server.GetMarketTableName(request.m_strMarket, 11);
    if (!blocked && hasRow && !orders.empty() && m_server.GetDataSource().GetTable(orders.c_str()) &&
        instruments && request.m_strMarket != "RTSM" && request.m_strMarket != "OUTB") {
        AppendMenu(menu, MF_STRING, kBuy, platform::ui::LoadStringText(IDS_TV_BUY).c_str());
        m_popup.AddItemText(kBuyColour, kBuy);
        AppendMenu(menu, MF_STRING, kSell, platform::ui::LoadStringText(IDS_TV_SELL).c_str());
        m_popup.AddItemText(kSellColour, kSell);
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    }

    if (m_contextMenu && !request.m_strTable.empty()) {
        // The representation stays owned by the view. The request carries a plain pointer to it
        // for the context menu's use.
        request.m_pRepresentation = m_representation.get();
        m_contextMenu->AddItems(request, menu);
        // The name must contain PORTFOLIO but not S_PORTFOLIO: "PORTFOLIO_CETS" gets the submenu
        // for closing positions and "S_PORTFOLIO" does not.
        if (request.m_strTable.find("PORTFOLIO") != std::string::npos &&
            request.m_strTable.find("S_PORTFOLIO") == std::string::npos) {
            // The submenu is filled before it is attached, so that an empty one never shows. Once
            // attached it is destroyed with its parent. Left unattached it has no owner and must
            // be destroyed here.
            const HMENU close = CreatePopupMenu();
            m_contextMenu->AddClosePositionsItems(request, close);
            if (GetMenuItemCount(close) > 0)
                AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(close),
                           platform::ui::LoadStringText(IDS_TV_CLOSE_POSITIONS).c_str());
            else
                DestroyMenu(close);
        }
        // The book and chart items' icons; the stop-loss, take-profit and alert items take the orders
        // bar's pictures.
        m_popup.SetItemIconFromResource(kOrderBookIcon, kOpenOrderBook);
        m_popup.SetItemIconFromResource(kOrderBookIcon, kOpenOrderBookT0);
        m_popup.SetItemIconFromResource(kChartIcon, kOpenGraph);
        m_popup.SetItemIconsFromBitmap(kOrdersBarBitmap, {{kStopLoss, 1}, {kTakeProfit, 2}, {kAlert, 3}});
    }
    // Unlike buy and sell, the trust operations depend neither on the trading block nor on the
    // market's orders table. Their three commands come back to OnGroupOperation.
    if (instruments && hasRow && m_server.OffersTrustOperations()) {
        const HMENU trust = CreatePopupMenu();
        AppendMenu(trust, MF_STRING, kGroupOrder, platform::ui::LoadStringText(IDS_TV_GROUP_ORDER).c_str());
        AppendMenu(trust, MF_STRING, kGroupStopLoss, platform::ui::LoadStringText(IDS_TV_GROUP_STOPLOSS).c_str());
        AppendMenu(trust, MF_STRING, kGroupTakeProfit,
                   platform::ui::LoadStringText(IDS_TV_GROUP_TAKEPROFIT).c_str());
        AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(trust),
                   platform::ui::LoadStringText(IDS_TV_TRUST_OPERATIONS).c_str());
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    }

    // The item appears for a market with instruments even if nothing can open the window. In that
    // case it is greyed, as OnActionCommand would do nothing for it.
    if (instruments && m_server.HasInstruments(request.m_strMarket)) {
        AppendMenu(menu, MF_STRING, kTickers, platform::ui::LoadStringText(IDS_TV_TICKERS).c_str());
        if (!Openers().tickers) Grey(menu, kTickers);
    }
    // No selected row is asked for here: OnHistory checks for the row itself and returns without
    // one.
    if (!blocked && instruments)
        AppendMenu(menu, MF_STRING, kHistory, platform::ui::LoadStringText(IDS_TV_HISTORY).c_str());

    // The submenu returned by BuildTemplateMenu passes to this menu and is destroyed along with
    // it.
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildTemplateMenu(kLookKind)),
               platform::ui::LoadStringText(IDS_TV_LOOK_SETTINGS).c_str());
    // A view with this title offers no column changes. BuildHeaderMenu likewise removes its column
    // items, and the double click is ignored there.
    if (m_options.title != "OPERATING_INSTRUMENTS")
        AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildTemplateMenu(kColumnsKind)),
                   platform::ui::LoadStringText(IDS_TV_COLUMN_SETTINGS).c_str());
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);

    std::map<int, std::string> workspaces;
    const int current = m_server.GetWorkspaces(workspaces);
    const HMENU move = CreatePopupMenu();
    // A command number carries the workspace's place in ascending id order, not the id itself. Ids
    // 3, 7 and 9 get 41000, 41001 and 41002, so a choice has to be turned back through the same
    // order.
    UINT command = kFirstWorkspace;
    for (const auto& [id, name] : workspaces) {
        AppendMenu(move, MF_STRING | (id == current ? MF_CHECKED : 0), command, name.c_str());
        // After the item numbered 41100 the counter reaches 41101 and the loop ends. At most 101
        // workspaces are listed, and none takes the number of kTickers.
        if (++command > 41100) break;
    }
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(move),
               platform::ui::LoadStringText(IDS_TV_MOVE_TO_WORKSPACE).c_str());

    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    const bool refresh = m_server.IsMainServerConnected() && m_baseTableName != "LOCAL_EXT_PORTFOLIO";
    AppendMenu(menu, MF_STRING | (refresh ? 0 : MF_GRAYED), kRefreshTableItem,
               platform::ui::LoadStringText(IDS_TV_REFRESH_TABLE).c_str());
    // The request is a member that outlives the menu. Resetting the kind last leaves it at the
    // plain editor's value, whatever the calls above did with it.
    request.m_nKind = 0;
    return menu;
}

// The caller owns the returned menu until it attaches it. An item's command is the range's first
// number plus the template's place in the list, so OnTemplateCommand must fetch the names from the
// same source in the same order.
HMENU CTableView::BuildTemplateMenu(int kind) {
    const HMENU menu = CreatePopupMenu();
    const bool composite = m_options.composite != 0;
    std::vector<std::string> names;
    // A composite view lists no templates and has no save or manage items, which leaves the
    // settings item alone in its submenu.
    if (!composite) {
        if (kind == kColumnsKind) {
            if (const CTemplateStore* store = GetTemplateStore())
                store->GetColumnTemplateNames(names, m_tableType, kind);
        } else {
            GetTemplateNames(names, kind);
        }
    }
    const UINT first = kind == kLookKind ? kFirstLookTemplate : kFirstColumnTemplate;
    const UINT last = kind == kLookKind ? kLastLookTemplate : kLastColumnTemplate;
    const std::string applied = kind == kLookKind ? m_viewTemplateName : m_columnTemplateName;
    // The flag outranks the name: while the view counts as default, no template is checked even if
    // a name is still stored.
    const bool isDefault = kind == kLookKind ? m_viewDefault : m_columnsDefault;
    // The third look template becomes 43002. The list is cut where the range ends, at 101 look or
    // 99 column templates, so a number never runs into the next range.
    for (size_t i = 0; i < names.size() && first + i <= last; ++i)
        AppendMenu(menu, MF_STRING | (!isDefault && names[i] == applied ? MF_CHECKED : 0),
                   first + static_cast<UINT>(i), names[i].c_str());
    if (GetMenuItemCount(menu) > 0) AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, kind == kLookKind ? kLookSettings : kColumnSettings, "Настроить...");
    if (!composite) {
        AppendMenu(menu, MF_STRING, kind == kLookKind ? kSaveLookTemplate : kSaveColumnTemplate,
                   "Сохранить как шаблон...");
        AppendMenu(menu, MF_STRING, kind == kLookKind ? kManageLookTemplates : kManageColumnTemplates,
                   "Управление шаблонами...");
    }
    return menu;
}

LRESULT CTableView::OnContextMenu(HWND from, LPARAM point) {
    // A null menu needs no further message: where the market was not chosen, BuildRowMenu has
    // already warned.
    if (!BuildRowMenu()) return 0;
    const POINT at = platform::ui::ContextMenuPoint(from, point);
    if (GetMenuItemCount(m_popup.GetMenu()) > 0) m_popup.TrackPopup(TPM_RIGHTBUTTON, at.x, at.y);
    // The next CreatePopup destroys the menu with its sub-menus.
    return 0;
}

// ---- the row commands ----

void CTableView::ShowEditor(SEditRowRequest& request, int operation, int kind) {
    // The operation and the kind are written into the caller's request. When that is m_editRequest
    // they stay there after the editor has been shown.
    request.m_nOperation = operation;
    request.m_nKind = kind;
    m_server.ShowRowEditor(request);
}

// Reads a text from the row held in m_editRequest, so FillEditRequest must have run first. The
// first acronym that exists as a column wins, even if its cell is empty: a table with I_NAME and
// I_SECCODE but no I_SHORTNAME gives I_NAME. A missing table, key or column gives an empty text.
std::string CTableView::ReadRowText(const char* const* acronyms, int count) {
    QvDb2::CTable* table = m_server.GetDataSource().GetTable(m_editRequest.m_strTable.c_str());
    if (!table || m_editRequest.m_nRowKey == SEditRowRequest::kNoRow) return {};
    for (int i = 0; i < count; ++i) {
        const int column = table->GetColumnIndex(acronyms[i], -1);
        if (column >= 0)
            return table->GetField(m_editRequest.m_nRowKey, static_cast<unsigned>(column)).GetString();
    }
    return {};
}

// Builds a separate request for the orders table, so m_editRequest goes on describing the
// instrument's row, which ReadRowText still needs.
void CTableView::OpenOrderForm(int side) {
    SEditRowRequest request;
    request.m_strMarket = m_editRequest.m_strMarket;
    request.m_strTable = m_server.GetMarketTableName(request.m_strMarket, 11);
    request.m_nServer = m_editRequest.m_nServer;
    try {
        // Without a row, or for a table outside the main data source, the form opens with no
        // values filled in.
        if (m_server.IsInMainDataSource(m_editRequest.m_strTable) && m_commandRow >= 0) {
            const std::string instrument = ReadRowText(kInstrumentAcronyms, 3);
            // The values carry no names, so their order matters: client, instrument, side, then 1.
            // Side 0 gives 3 and side 1 gives 4.
            request.m_values = {CVarType(static_cast<unsigned int>(m_server.GetCurrentClientId())),
                                CVarType(instrument.c_str(), static_cast<int>(instrument.size()), true),
                                CVarType(side == 0 ? 3 : 4), CVarType(1)};
        }
        ShowEditor(request, SEditRowRequest::kNew, 10);
    } catch (const Win32::CException& e) {
        ReportError(e);
    }
}

// Serves three commands that differ in table, values and editor kind. A take-profit opens table 15
// with the instrument and kind 9. An alert opens table 14 with the instrument, 1 and 0, and kind
// 6. A stop-loss uses table 14 and kind 9.
void CTableView::OpenStopOrderForm(UINT command) {
    SEditRowRequest request;
    request.m_strMarket = m_editRequest.m_strMarket;
    request.m_strTable = m_server.GetMarketTableName(request.m_strMarket, command == kTakeProfit ? 15 : 14);
    request.m_nServer = m_options.serverIndex;
    try {
        QvDb2::CTable* table = m_server.GetDataSource().GetTable(m_editRequest.m_strTable.c_str());
        // If one of these conditions fails, the form still opens, but empty.
        if (table && m_commandRow >= 0 && m_editRequest.m_nRowKey != SEditRowRequest::kNoRow &&
            m_server.IsInMainDataSource(m_editRequest.m_strTable)) {
            const std::string instrument =
                GetRowInstrumentText(m_options.table, m_editRequest.m_nRowKey, *table).second;
            request.m_values.emplace_back(instrument.c_str(), static_cast<int>(instrument.size()), true);
            if (command == kAlert) {
                request.m_values.emplace_back(1);
                request.m_values.emplace_back(0);
            }
        }
        ShowEditor(request, SEditRowRequest::kNew, command == kAlert ? 6 : 9);
    } catch (const Win32::CException& e) {
        ReportError(e);
    }
}

// Returns true only once the chart has been asked for. A missing row, an unsuitable table, an
// empty code or an unknown board gives false without a message, while an exception is reported
// first.
bool CTableView::OnOpenGraph() {
    if (m_commandRow < 0 || m_editRequest.m_nRowKey == SEditRowRequest::kNoRow) return false;
    const std::string& name = m_editRequest.m_strTable;
    STableCatalogInfo catalog;
    // Quotes, instruments and positions.
    if (!m_server.FindCatalogTable(name, catalog) ||
        (catalog.type != 1 && catalog.type != 2 && catalog.type != 10))
        return false;
    QvDb2::CTable* table = m_server.GetDataSource().GetTable(name.c_str());
    if (!table) return false;
    try {
        // The security code is preferred, and I_NAME stands in where the table has no such column.
        // OpenOrderBookOfRow picks its code column the same way.
        const int secCode = table->GetColumnIndex("I_SECCODE", -1);
        const int codeColumn = secCode >= 0 ? secCode : table->GetColumnIndex("I_NAME", -1);
        if (codeColumn < 0) return false;
        // The row is fetched by its key, not by its place in the view, so sorting and filtering do
        // not matter here.
        const QvDb2::CRow row = table->GetRow(CVarType(static_cast<long long>(m_editRequest.m_nRowKey)));
        const std::string code = row.GetField(static_cast<unsigned>(codeColumn)).GetString();
        // The row's own market comes first. The search by table and code is made only if the row
        // names none.
        std::string board = m_server.GetRowMarket(*table, row);
        if (board.empty()) board = m_server.FindInstrumentMarket(name, code);
        if (code.empty() || board.empty()) return false;
        m_server.OpenChart(m_options.serverIndex, board, code);
        return true;
    } catch (const Win32::CException& e) {
        ReportError(e);
        return false;
    }
}

// Serves the menu commands and the double click. A baseColumn of zero or more is the clicked
// column and must name the instrument, while a negative one skips that test. On false the double
// click goes on to its other actions.
bool CTableView::OpenOrderBookOfRow(UINT command, int baseColumn) {
    if (m_commandRow < 0 || m_editRequest.m_nRowKey == SEditRowRequest::kNoRow) return false;
    const std::string& name = m_editRequest.m_strTable;
    QvDb2::CTable* table = m_server.GetDataSource().GetTable(name.c_str());
    // Bit 0x10 of the category marks the tables whose rows have an order book. It plays no part in
    // the edit items of the row menu.
    if (!table || !(m_server.GetTableCategory(name) & 0x10)) return false;
    try {
        const int secCode = table->GetColumnIndex("I_SECCODE", -1);
        const int codeColumn = secCode >= 0 ? secCode : table->GetColumnIndex("I_NAME", -1);
        if (codeColumn < 0) return false;
        // If the table has I_SECCODE, that is the code column, so a click on I_NAME returns false
        // while one on I_SHORTNAME is accepted. A view of type 11 never opens a book by a double
        // click, though its menu commands still may.
        if (baseColumn >= 0 &&
            (m_tableType == 11 ||
             (baseColumn != codeColumn && baseColumn != table->GetColumnIndex("I_SHORTNAME", -1))))
            return false;
        const QvDb2::CRow row = table->GetRow(CVarType(static_cast<long long>(m_editRequest.m_nRowKey)));
        // The book is opened by the instrument's code, whatever column names it in the view.
        const std::string code = row.GetField(static_cast<unsigned>(codeColumn)).GetString();
        // Each command finds the board its own way: one has it fixed, one searches up to three
        // places, and the plain command reads it from the row.
        std::string board;
        if (command == kOpenOrderBookBex)
            board = "BEX";
        else if (command == kOpenOrderBookT0) {
            board = m_server.FindInstrumentMarket("ORDERBOOK", code);
            // A server without the T0 books' table: the instrument's own board.
            if (board.empty()) board = m_server.FindInstrumentMarket(name, code);
            if (board.empty()) board = m_server.GetRowMarket(*table, row);
        } else
            board = m_server.GetRowMarket(*table, row);
        // The market held in the request is a last resort for the plain command alone. The other
        // two give up rather than open a book on it.
        if (board.empty() && command == kOpenOrderBook) board = m_editRequest.m_strMarket;
        if (code.empty() || board.empty()) return false;
        m_server.OpenOrderBook(m_options.serverIndex, board, code);
        return true;
    } catch (const Win32::CException& e) {
        ReportError(e);
        return false;
    }
}

// The market sent is the view's own, not the row's, and the message goes only when there is a main
// window.
void CTableView::OnHistory() {
    if (m_commandRow < 0 || m_editRequest.m_nRowKey == SEditRowRequest::kNoRow ||
        !m_server.IsInMainDataSource(m_editRequest.m_strTable))
        return;
    try {
        // This list has I_NAME alone, so a table without that column sends an empty name and does
        // not fall back to the code or the short name.
        static const char* const kName[] = {"I_NAME"};
        const std::string name = ReadRowText(kName, 1);
        // The frame takes both texts during the call.
        if (m_mainWindow)
            SendMessage(m_mainWindow, kHistoryMessage, reinterpret_cast<WPARAM>(m_options.market.c_str()),
                        reinterpret_cast<LPARAM>(name.c_str()));
    } catch (const Win32::CException& e) {
        ReportError(e);
    }
}

// The row's market and instrument go to the main window for the trust manager, without side or price.
void CTableView::OnGroupOperation(UINT command) {
    if (m_commandRow < 0 || m_editRequest.m_nRowKey == SEditRowRequest::kNoRow ||
        !m_server.IsInMainDataSource(m_editRequest.m_strTable))
        return;
    try {
        // The operation lives on the heap and is handed over by move, so nothing after the post
        // may touch it.
        auto operation = std::make_unique<STrustGroupOperation>();
        operation->first = m_editRequest.m_strMarket;
        operation->second = ReadRowText(kInstrumentAcronyms, 3);
        // A command other than the two tested falls to the plain group order. The callers pass the
        // three group commands, so that means kGroupOrder.
        const int kind = command == kGroupStopLoss     ? kTrustGroupStopLoss
                         : command == kGroupTakeProfit ? kTrustGroupTakeProfit
                                                       : kTrustGroupOrder;
        PostTrustGroupOperation(m_mainWindow, std::move(operation), kind);
    } catch (const Win32::CException& e) {
        ReportError(e);
    }
}

// On the view of the market's orders the key copies the selected order, and on a row of
// instruments it opens a buy form. False tells the sender, through the message result, that
// neither applied.
bool CTableView::OnAccelNewOrder() {
    const std::string orders = m_server.GetMarketTableName(m_options.market, 11);
    // Both names are tested for emptiness first, otherwise a view without a table in a market
    // without orders would compare equal.
    if (!m_options.table.empty() && !orders.empty() && m_options.table == orders) {
        // Without a usable row the key still counts as handled, so an orders view never falls
        // through to the instrument case.
        if (m_commandRow < 0 || !FillEditRequest(m_commandRow)) return true;
        ShowEditor(m_editRequest, SEditRowRequest::kCopy, 0);
        return true;
    }
    // On a row of instruments the ticket comes for the selected instrument, as "Купить..." opens it.
    STableCatalogInfo catalog;
    // The table name was put into m_editRequest by OnActionCommand just before this call.
    if (m_commandRow < 0 || !m_server.FindCatalogTable(m_editRequest.m_strTable, catalog) ||
        (catalog.type != 1 && catalog.type != 2))
        return false;
    OpenOrderForm(0);
    return true;
}

// Turns the delete key into the command that suits the view and sends it to the view's own window,
// so that it takes the same way as a menu choice.
void CTableView::OnDeleteRecord() {
    if (m_commandRow < 0 || !FillEditRequest(m_commandRow)) return;
    const long flags = m_server.GetTableCategory(m_editRequest.m_strTable);
    if (m_contextMenu) {
        // With a context menu object present, the menu kind alone decides: stop orders and orders
        // get their own cancel commands, and another kind gets none. The delete bit matters only
        // where there is no such object.
        const int kind = m_options.ctxMenu;
        if (kind == kMenuKindStopTake) SendMessage(m_hWnd, WM_COMMAND, kCancelStopOrder, 0);
        if (kind == kMenuOrders || kind == kMenuInOrders || kind == kMenuExtOrders)
            SendMessage(m_hWnd, WM_COMMAND, kCancelOrder, 0);
    } else if (flags & 0x08) {
        SendMessage(m_hWnd, WM_COMMAND, kRowDelete, 0);
    }
}

// Refreshes the tables behind the view one at a time. The try block is inside the loop, so a table
// that fails is reported and the rest are still refreshed.
void CTableView::RefreshTables() {
    if (!m_representation || !m_representation->IsConnected()) return;
    for (unsigned t = 0; t < m_representation->GetTableCount(); ++t) {
        try {
            const std::string name = m_representation->GetTableByTableIndex(static_cast<int>(t)).GetName();
            // PORTFOLIO_COMMON is passed over and no refresh is asked for it.
            if (name == "PORTFOLIO_COMMON") continue;
            // The flag is raised only around the refresh of a portfolio table in a view with
            // portfolio totals. Both the normal path and the handler lower it, so an exception
            // cannot leave it set.
            m_refreshUnderWay =
                m_options.totals == kTotalsPortfolio && name.find("PORTFOLIO") != std::string::npos;
            m_server.RefreshTable(name);
            m_refreshUnderWay = false;
        } catch (const Win32::CException& e) {
            m_refreshUnderWay = false;
            ReportError(e);
        }
    }
    // The totals are told once, after the whole loop, and not after each table.
    if (m_totals) m_totals->OnViewReloaded(*m_representation);
}

// True means that the command belonged to the view, even if it then had nothing to act on. The
// result stays 0 except for the new-order key, where it says whether the key was used.
bool CTableView::OnActionCommand(UINT command, LRESULT& result) {
    result = 0;
    const bool bound = m_representation && m_representation->IsConnected();
    // The row commands act on the request of the row selected when the command came.
    if (command != kEditCopy && command != kEditSelectAll && command != kEditEraseSelection)
        FillEditRequest(m_commandRow);
    switch (command) {
        case kEditCopy:
            if (ConfirmLargeCopy()) CopyToClipboard();
            return true;
        case kEditSelectAll:
            SelectAll();
            return true;
        case kEditEraseSelection:
            EraseSelection();
            return true;
        case kRowAdd:
            ShowEditor(m_editRequest, SEditRowRequest::kNew, 0);
            return true;
        case kRowInsertAs:
        case kRowEdit:
            // Copying needs a connected view and a selected row, and without them the command ends
            // here. Edit goes straight on with the request as filled.
            if (command == kRowInsertAs && (!bound || m_commandRow < 0)) return true;
            m_editRequest.m_nOperation =
                command == kRowInsertAs ? SEditRowRequest::kCopy : SEditRowRequest::kEdit;
            m_editRequest.m_nKind = 0;
            // For table type 14 the context menu is called before the editor opens. The operation
            // and kind are set above this line because the call receives the request.
            if (command == kRowInsertAs && m_contextMenu && m_tableType == 14)
                m_contextMenu->BeforeInsertAs(m_options, m_editRequest);
            m_server.ShowRowEditor(m_editRequest);
            return true;
        case kRowDelete:
            ShowEditor(m_editRequest, SEditRowRequest::kDelete, 0);
            return true;
        case kRowView:
            ShowEditor(m_editRequest, SEditRowRequest::kView, 0);
            return true;
        case kDeleteRecord:
            if (bound) OnDeleteRecord();
            return true;
        case kAccelNewOrder:
            result = OnAccelNewOrder();
            return true;
        case kTickers:
            if (Openers().tickers) Openers().tickers(*this);
            return true;
        case kHistory:
            OnHistory();
            return true;
        case kTablesRefresh:
            RefreshTables();
            return true;
        case kBuy:
        case kSell:
            OpenOrderForm(command == kBuy ? 0 : 1);
            return true;
        case kStopLoss:
        case kTakeProfit:
        case kAlert:
            OpenStopOrderForm(command);
            return true;
        case kOpenOrderBook:
        case kOpenOrderBookT0:
        case kOpenOrderBookBex:
            OpenOrderBookOfRow(command);
            return true;
        case kOpenGraph:
            OnOpenGraph();
            return true;
        case kGroupOrder:
        case kGroupStopLoss:
        case kGroupTakeProfit:
            OnGroupOperation(command);
            return true;
        default:
            break;
    }
    // The column handler comes first and also takes kColumnSettings, although that item stands in
    // a template submenu. False from both means that the command is not the view's.
    if (OnColumnCommand(command) || OnTemplateCommand(command)) return true;
    return false;
}

// ---- the double click ----

void CTableView::OnItemDoubleClick(int row, int subItem) {
    // The checks run from the narrowest action to the widest: the order book for a click on the
    // instrument, then the chart for instrument tables, then the row editor.
    if (m_options.title == "OPERATING_INSTRUMENTS" || !m_representation || !m_representation->IsConnected())
        return;
    if (!FillEditRequest(row)) return;
    // A double click on the instrument's code or short name opens its order book.
    m_commandRow = row;
    // Turns the list's column into a position among the displayed columns. The range test below
    // drops a click on the number column or outside the columns.
    const int displayed = MapColumnIndex(subItem, true);
    if (row >= 0 && displayed >= 0 && displayed < m_representation->GetDisplayedColumnCount() &&
        OpenOrderBookOfRow(kOpenOrderBook,
                           m_representation->GetBaseColumnIndex(static_cast<unsigned>(displayed))))
        return;
    SEditRowRequest& request = m_editRequest;
    // The same guard as in the row menu, but it comes after the attempt at the order book, so a
    // book can open without this check.
    if (!request.m_strMarket.empty() && m_server.IsMarketNotChosen(request.m_strMarket)) {
        m_server.WarnMarketNotChosen();
        return;
    }
    const long category = m_server.GetTableCategory(request.m_strTable);
    STableCatalogInfo catalog;
    const bool known = m_server.FindCatalogTable(request.m_strTable, catalog);
    if (row >= 0) {
        // Rows of instrument tables open a chart and never the editor. The result is not looked
        // at, so a chart that fails to open leads to nothing else.
        if (known && (catalog.type == 1 || catalog.type == 2)) {
            OnOpenGraph();
            return;
        }
        // A strategy's trade window is the strategy manager's: a current client marked in CLIENTS.
        if (m_baseTableName == "S_STRATEGIES" && !IsCurrentClientStrategyManager()) return;
        if (known) {
            request.m_nOperation = SEditRowRequest::kEdit;
            request.m_nKind = 0;
            QvDb2::CTable* table = m_server.GetDataSource().GetTable(request.m_strTable.c_str());
            const int margin = table ? table->GetColumnIndex("I_USE_MARGIN", -1) : -1;
            // A table without I_USE_MARGIN, or a request without a key, keeps kind 0.
            if (margin >= 0 && request.m_nRowKey != SEditRowRequest::kNoRow) {
                const CVarType& value = table->GetField(request.m_nRowKey, static_cast<unsigned>(margin));
                // The type is tested before the text is read: an empty string value gives kind 6,
                // while a filled string or a value of another type leaves 0.
                if (value.GetType() == VT_BSTR && std::string(value.GetString()).empty()) request.m_nKind = 6;
            }
        }
    } else {
        // A double click outside the rows means a new row, which is allowed only if the table's
        // category has the add bit 0x01.
        request.m_nOperation = SEditRowRequest::kNew;
        request.m_nKind = 0;
        if (!(category & 0x01)) return;
    }
    // The context menu can veto the editor by returning false. It sees the operation and kind
    // chosen above, so the call has to follow them.
    if (m_contextMenu && !m_contextMenu->BeforeInsertAs(m_options, request)) return;
    // Rows of this table are opened for viewing instead of editing. A new row is left as it is.
    if (request.m_strTable == "TRANSACTIONS" && request.m_nOperation == SEditRowRequest::kEdit)
        request.m_nOperation = SEditRowRequest::kView;
    m_server.ShowRowEditor(request);
}

// Looks for a row of CLIENTS that has both the current client's id and the mark. No such table or
// a negative id gives false.
bool CTableView::IsCurrentClientStrategyManager() {
    QvDb2::CTable* clients = m_server.GetDataSource().GetTable("CLIENTS");
    const std::int64_t current = m_server.GetCurrentClientId();
    if (!clients || current < 0) return false;
    bool manager = false;
    clients->ForEachRow([&](const QvDb2::CRow& row) {
        // After a match the test on the left stops further fields from being read, and a later row
        // cannot turn the answer back to false.
        manager =
            manager || (row.GetFieldOrDefault(*clients, "I_CLIENT_NAME", CVarType()).GetInt64() == current &&
                        row.GetFieldOrDefault(*clients, "I_ISALERT", CVarType()).GetLong() == 118);
    });
    return manager;
}

// ---- the header menu and the column commands ----

HMENU CTableView::LoadHeaderMenu(int column) const {
    // The column is a displayed position, not one in the base table. The caller must destroy the
    // returned menu.
    if (column < 0 || !m_representation || !m_representation->IsConnected()) return nullptr;
    const HMENU loaded = LoadMenu(nullptr, MAKEINTRESOURCE(static_cast<WORD>(IDR_TABLEVIEW_HEADER_MENU)));
    if (!loaded) return nullptr;
    const HMENU menu = GetSubMenu(loaded, 0);
    // Detaches the popup from its bar first, because DestroyMenu frees attached submenus too and
    // would leave the returned handle dead.
    RemoveMenu(loaded, 0, MF_BYPOSITION);
    DestroyMenu(loaded);
    const auto shown = static_cast<unsigned>(column);
    if (m_representation->IsColumnFiltered(shown))
        CheckMenuItem(menu, kColumnFilter, MF_BYCOMMAND | MF_CHECKED);
    // The sign gives the direction: above zero ascending, below zero descending, and zero leaves
    // both items unchecked.
    const int sort = m_representation->GetColumnSortState(shown);
    if (sort > 0) CheckMenuItem(menu, kSortAscending, MF_BYCOMMAND | MF_CHECKED);
    if (sort < 0) CheckMenuItem(menu, kSortDescending, MF_BYCOMMAND | MF_CHECKED);
    return menu;
}

HMENU CTableView::BuildHeaderMenu(int column) {
    const HMENU menu = LoadHeaderMenu(column);
    if (!menu) return nullptr;
    const auto shown = static_cast<unsigned>(column);
    // The reset items stay only while there is something to reset: this column's filter for the
    // first, a filter on the view for the second.
    if (!m_representation->IsColumnFiltered(shown)) Remove(menu, kResetColumnFilter);
    if (m_representation->GetFilter().IsEmpty()) Remove(menu, kResetAllColumnFilters);
    // In disk mode a column can be sorted or filtered only if its properties allow it. A column
    // with no information counts as neither, so both groups of items go.
    if (m_diskMode) {
        QvDb2::CTable* table = m_server.GetDataSource().GetTable(m_baseTableName.c_str());
        if (!table) {
            // The caller gets null and so cannot free the menu, which is why it is destroyed on
            // this path.
            DestroyMenu(menu);
            return nullptr;
        }
        const int base = m_representation->GetBaseColumnIndex(shown);
        const QvDb2::CColumn* info =
            base >= 0 ? QvDb2::CTableRepresentationBase::GetColumnInfoOrNull(table, base) : nullptr;
        const bool sortable = info && info->GetProperty(kDiskIndexedProperty).GetLong() != 0;
        const bool filterable = info && info->GetProperty(kDiskFilteredProperty).GetLong() != 0;
        if (!sortable)
            for (UINT command : {kSortAscending, kSortDescending}) Remove(menu, command);
        if (!filterable)
            for (UINT command : {kColumnFilter, kResetColumnFilter, kResetAllColumnFilters})
                Remove(menu, command);
    }
    if (m_options.title == "OPERATING_INSTRUMENTS")
        for (UINT command : {kColumns, kHideColumn}) Remove(menu, command);
    return menu;
}

void CTableView::OnHeaderClick(int column) {
    const HMENU menu = BuildHeaderMenu(column);
    if (!menu) return;
    // The menu's command arrives without a column, so the column is kept for OnColumnCommand. It
    // is set before the menu is shown.
    m_clickedColumn = column;
    const HWND header = reinterpret_cast<HWND>(SendMessage(m_list.m_hWnd, LVM_GETHEADER, 0, 0));
    RECT item{};
    // The header counts the number column as well, so the displayed position is mapped back to the
    // list's own.
    SendMessage(header, HDM_GETITEMRECT, static_cast<WPARAM>(MapColumnIndex(column, false)),
                reinterpret_cast<LPARAM>(&item));
    // A column partly scrolled off has a negative left edge: -40 becomes 1, which keeps the menu
    // at the visible start of the header.
    POINT at{std::max(1, static_cast<int>(item.left)), item.bottom};
    ClientToScreen(header ? header : m_list.m_hWnd, &at);
    // Without the return-command flag the choice reaches the window as a WM_COMMAND carrying just
    // the number, so the menu can be destroyed straight after this call.
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
    DestroyMenu(menu);
}

// The one way in which moving and hiding columns take effect. The representation must exist, and
// both callers check that first.
void CTableView::ApplyColumns(const std::vector<int>& columns) {
    m_options.columns = columns;
    // With the default flag set and the name cleared, no column template is checked in the
    // submenu, since the set no longer follows one.
    m_columnsDefault = true;
    m_columnTemplateName.clear();
    // The representation gets the new set before the list's columns are rebuilt, so the two agree
    // by the time the list is drawn again.
    m_representation->SetColumns(columns);
    // Drawing is off while the columns are rebuilt, which hides the half-built states. The list is
    // then invalidated once to show the outcome.
    SetListRedraw(false);
    RebuildColumns();
    SetListRedraw(true);
    InvalidateList(false);
    m_columnsChanged = true;
    if (m_excelExport && m_excelExport->IsExportOn()) m_excelExport->QueueFullExport(false);
}

bool CTableView::MoveColumn(int from, int to) {
    if (!m_representation || !m_representation->IsConnected()) return false;
    // The number column stays first: list positions become positions among the table's columns.
    from = MapColumnIndex(from, true);
    to = MapColumnIndex(to, true);
    std::vector<int> old;
    m_representation->GetDisplayedColumns(old);
    const int count = static_cast<int>(old.size());
    // Returns false for a move onto itself or past either end, and then nothing has been changed.
    if (from == to || from < 0 || to < 0 || from >= count || to >= count) return false;
    std::vector<int> columns = old;
    const int moved = columns[static_cast<size_t>(from)];
    // The moved column ends at position "to" in the finished list. Taking 0 to 2 in {5, 2, 9, 4}
    // gives {2, 9, 4} and then {2, 9, 5, 4}. Moving to the last position inserts at the end of the
    // shortened list.
    columns.erase(columns.begin() + from);
    columns.insert(columns.begin() + to, moved);
    ApplyColumns(columns);
    return true;
}

bool CTableView::OnColumnCommand(UINT command) {
    const bool bound = m_representation && m_representation->IsConnected();
    const int column = m_clickedColumn;
    // What follows a change of filter: it may run only on a connected view, as it uses the
    // representation without a check.
    const auto afterFilters = [&] {
        // The list gets the new row count first, since the steps below select and draw by row
        // numbers that the filter has changed.
        m_list.SetPendingCount(DisplayedRowCount(), 0);
        for (int c = 0; c < m_representation->GetDisplayedColumnCount(); ++c) UpdateHeaderImage(c);
        InvalidateList(false);
        // The remembered instrument may now stand in another row, so it is looked up again and
        // selected. If the filter hides it the lookup gives -1 and nothing is selected here.
        if (DisplayedRowCount() > 0 && m_instrument.IsKnown()) {
            const int row = m_representation->FindRowOfInstrument(
                m_instrument.codeColumn, m_instrument.boardColumn, m_instrument.code, m_instrument.board);
            if (row != -1) SelectRow(row, true);
        }
        if (m_totals) m_totals->OnViewChanged(*m_representation);
        m_columnsChanged = true;
        if (m_excelExport && m_excelExport->IsExportOn()) m_excelExport->QueueFullExport(false);
    };
    switch (command) {
        case kColumnFilter:
            if (bound && column >= 0) {
                ShowColumnFilterPopup(column);
                InvalidateList(false);
                m_columnsChanged = true;
            }
            return true;
        case kResetColumnFilter:
            if (bound && column >= 0) {
                m_representation->SetColumnFilter(static_cast<unsigned>(column), {}, false, false);
                afterFilters();
            }
            return true;
        case kResetAllColumnFilters:
            if (bound) {
                m_representation->ClearFilter();
                afterFilters();
            }
            return true;
        case kResetWindowFilters:
            try {
                // An unfiltered view is left alone, which spares it the redraw and a full export.
                // The header menu's reset command makes no such test.
                if (bound && !m_representation->GetFilter().IsEmpty()) {
                    m_representation->ClearFilter();
                    afterFilters();
                }
            } catch (...) {
            }
            return true;
        case kSortAscending:
        case kSortDescending:
            SortByColumn(command == kSortAscending);
            return true;
        case kColumns:
        case kColumnSettings:
            if (!bound) return true;
            if (Openers().columns)
                Openers().columns(*this);
            else
                ShowColumnsDialog();
            return true;
        case kHideColumn: {
            if (!bound) return true;
            std::vector<int> columns;
            m_representation->GetDisplayedColumns(columns);
            // The remembered column may be older than the present set, so it is checked before it
            // is used as an index.
            if (column >= 0 && column < static_cast<int>(columns.size()))
                columns.erase(columns.begin() + column);
            ApplyColumns(columns);
            return true;
        }
        default:
            return false;
    }
}

// ---- templates ----

void CTableView::ShowViewSettingsDialog() {
    // A reference to the view's own options: an opener works directly on the settings that
    // ApplyViewSettings is called for afterwards.
    STableViewSettings& look = m_options.viewSettings;
    bool confirmed = false;
    if (Openers().look) {
        confirmed = Openers().look(*this, look);
    } else {
        CTableSettingsWindow window(0, look, m_tableType, std::string());
        confirmed = window.DoModal(m_mainWindow ? m_mainWindow : m_hWnd) == IDOK;
    }
    if (!confirmed) return;
    // The look is now the user's own and not a template's, so BuildTemplateMenu shows no check
    // mark.
    m_viewDefault = true;
    ApplyViewSettings();
}

// Turns a template submenu's command into its action. The column settings item is absent here
// because OnColumnCommand takes it earlier.
bool CTableView::OnTemplateCommand(UINT command) {
    try {
        if (command >= kFirstLookTemplate && command <= kLastLookTemplate) {
            std::vector<std::string> names;
            GetTemplateNames(names, kLookKind);
            // The names are read afresh, so the list may be shorter than when the menu was built.
            // With two names left, 43002 gives index 2 and is dropped, though it still counts as
            // handled.
            if (command - kFirstLookTemplate < names.size())
                ApplyTemplate(kLookKind, names[command - kFirstLookTemplate]);
            return true;
        }
        if (command >= kFirstColumnTemplate && command <= kLastColumnTemplate) {
            std::vector<std::string> names;
            if (const CTemplateStore* store = GetTemplateStore())
                store->GetColumnTemplateNames(names, m_tableType, kColumnsKind);
            if (command - kFirstColumnTemplate < names.size())
                ApplyTemplate(kColumnsKind, names[command - kFirstColumnTemplate]);
            return true;
        }
        switch (command) {
            case kLookSettings:
                ShowViewSettingsDialog();
                return true;
            case kManageLookTemplates:
            case kManageColumnTemplates:
                if (Openers().manage)
                    Openers().manage(*this, command == kManageLookTemplates ? kLookKind : kColumnsKind);
                else
                    ManageTemplates(command == kManageLookTemplates ? kLookKind : kColumnsKind);
                return true;
            case kSaveLookTemplate:
            case kSaveColumnTemplate:
                if (Openers().saveAs)
                    Openers().saveAs(*this, command == kSaveLookTemplate ? kLookKind : kColumnsKind);
                else
                    SaveAsTemplate(command == kSaveLookTemplate ? kLookKind : kColumnsKind);
                return true;
            default:
                return false;
        }
    } catch (const Win32::CException& e) {
        ReportError(e);
        // An exception can come only from a command recognised above, so the command counts as
        // handled once the error has been reported.
        return true;
    }
}

// ---- type-ahead ----

int CTableView::FindItem(const std::string& text, int start) {
    // Gives the first row whose name begins with the text, searching from start and around past
    // the end. With 5 rows and start 3 the order is 3, 4, 0, 1, 2. The result is -1 when nothing
    // matches or the view has no name column.
    if (m_nameColumn.empty() || !m_representation || !m_representation->IsConnected()) return -1;
    const int count = DisplayedRowCount();
    if (count == 0) return -1;
    // A start outside the rows, such as -1 or the row count itself, begins at the top.
    if (start < 0 || start >= count) start = 0;
    const int column = m_representation->GetBaseAcronymIndex(m_nameColumn.c_str());
    if (column < 0) return -1;
    const bool client = m_nameColumn == "I_CLIENT_NAME";
    const std::string wanted = Upper(text);
    int row = start;
    do {
        try {
            CVarType value = m_representation->GetBaseField(static_cast<unsigned>(row), column);
            // The client column is translated through a list before the comparison, so the typed
            // text is matched against the translated value and not the stored one.
            if (client) m_server.TranslateByName("clients_list", value);
            const std::string cell = Upper(value.GetString());
            // Compares just the beginning of the cell. A cell shorter than the typed text does not
            // match, and an empty text matches the first row that can be read.
            if (cell.compare(0, wanted.size(), wanted) == 0) return row;
        } catch (const Win32::CException&) {
            // A row that cannot be read matches nothing.
        }
        // The step stands outside the try block, so a row that throws is passed over and the
        // search still ends when it returns to its start.
        row = row + 1 < count ? row + 1 : 0;
    } while (row != start);
    return -1;
}

// ---- selection and the start of a drag ----

void CTableView::SelectAll() {
    // The count is tested first because an empty view would give -1 as the last row.
    if (m_drawer && DisplayedRowCount() > 0) m_drawer->Select(0, DisplayedRowCount() - 1, false);
    InvalidateList(false);
}

void CTableView::EraseSelection() {
    if (m_drawer) {
        m_drawer->ClearSelection();
        m_drawer->ResetSelection();
    }
    InvalidateList(false);
}

// True means that the copy may go on. That is also the answer when there is no drawer or connected
// view to count cells from.
bool CTableView::ConfirmLargeCopy() {
    if (!m_drawer || !m_representation || !m_representation->IsConnected()) return true;
    const long long rows = static_cast<long long>(m_drawer->GetSelectedRows().size());
    // The product is formed in 64 bits, since many rows times many columns can exceed an int. A
    // selection of 200 rows by 12 columns counts as 2400 cells.
    const long long cells = rows * std::max(1, m_representation->GetDisplayedColumnCount());
    if (cells <= kLargeCopyCells) return true;
    const std::string text = "Скопировать " + std::to_string(cells) + " ячеек в буфер обмена?";
    const std::string caption = "Копирование";
    // When this callback is set it answers instead of the message box, and no window is shown.
    if (m_askCopy) return m_askCopy(text, caption);
    return MessageBox(m_hWnd, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool CTableView::BeginRowDrag(int row, int subItem) {
    // The sign of the key state tells whether the key is down, so zero or more means that Ctrl is
    // not held and no drag begins.
    if (GetKeyState(VK_CONTROL) >= 0) return false;
    SDragDropData data;
    if (!GetRowDragData(row, MapColumnIndex(subItem, true), data)) return false;
    platform::ui::DoDragDrop(m_hWnd, kDragDropDataFormat, &data,
                             DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    // Clears the drop marker whatever the drag came to, so that no mark is left between the rows.
    if (m_drawer) {
        m_drawer->SetDropMarker(-1, false);
        InvalidateList(false);
    }
    return true;
}
