/*
 * Builds the context menus of the market, user and limit tables and carries out their commands.
 * BuildMenu adds items according to the row under the menu, the ticker tape and the logged-in
 * user; OnCommand later gets the chosen command with the row request and reads the row afresh from
 * the server's table. Results leave in three ways: a new table view posted to the main window, a
 * row editor opened from a request, or the row put on the ticker tape. The classes keep no state
 * between the two calls, so each command checks its server, table and row again.
 */
#include "terminal/tableview/menus/MarketMenus.h"

#include <memory>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/foundation/Exception.h"
#include "terminal/res/tableview/TradingMenuTexts.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tableview/TableViewOptions.h"
#include "terminal/tableview/menus/OrderMenus.h"
#include "terminal/tableview/menus/TableMenuServices.h"

namespace tablemenus {

namespace texts = res::tableview::trading;

// ---- securities ----

void CTableViewContextMenuSecurities::BuildMenu(SEditRowRequest& row, HMENU menu) {
    // A menu opened off the rows gets neither item, since both commands need a selected row to
    // read.
    if (row.m_nRowKey == SEditRowRequest::kNoRow) return;
    Append(menu, kCmdSecurityPortfolio, texts::kInstrumentPortfolio);
    if (IsTickerTapeShown()) Append(menu, kCmdSecurityTickerTape, texts::kTickerTape);
}

// Opens the market's portfolio table filtered to the selected instrument. The ticker tape command
// is served first and then leaves through the next check, so one call does one of the two.
LRESULT CTableViewContextMenuSecurities::OnCommand(TableViewOptions& options, SEditRowRequest& row,
                                                   UINT notifyCode, UINT command, HWND list, bool& handled,
                                                   CTableView* view) {
    (void)options, (void)notifyCode, (void)list, (void)handled, (void)view;
    if (command == kCmdSecurityTickerTape) AddRowToTickerTape(row);
    if (command != kCmdSecurityPortfolio) return 0;
    QvDb2::CTable* table = nullptr;
    QvDb2::CRow read;
    CServerController* server = ServerOf(row);
    // The row is read here and not when the menu was built, so a row that has gone meanwhile ends
    // the command quietly.
    if (!server || !ReadSelectedRow(row, table, read)) return 0;
    // The portfolio table's name depends on the row's market. An empty name finds no table either,
    // so it ends in the same message as a table the server lacks.
    const std::string name = server->GetMarketTableName(row.m_strMarket, 10);
    QvDb2::CTable* portfolio = FindServerTable(row, name);
    if (!portfolio) {
        Tell(texts::kPortfolioCaption, "Портфеля рынка " + row.m_strMarket + " на сервере нет", false);
        return 0;
    }
    // Both objects stay owned here until PostTableView takes them, so an early exit or exception
    // frees them.
    auto opened = std::make_unique<TableViewOptions>();
    auto filter = std::make_unique<QvDb2::CTableFilter>();
    opened->table = name;
    opened->market = row.m_strMarket;
    opened->serverIndex = row.m_nServer;
    opened->ctxMenu = kMenuPortfolio;
    // Portfolio tables differ in how they name an instrument. One with I_SECCODE is filtered by
    // the security's code; one without it is filtered on I_NAME by the security's I_SHORTNAME. The
    // column is tested in the portfolio table, while the value comes from the securities row.
    if (HasColumn(*portfolio, "I_SECCODE"))
        filter->SetFilterValue(*portfolio, "I_SECCODE",
                               CVarType(FieldText(*table, read, "I_SECCODE").c_str()));
    else
        filter->SetFilterValue(*portfolio, "I_NAME",
                               CVarType(FieldText(*table, read, "I_SHORTNAME").c_str()));
    PostTableView(std::move(opened), std::move(filter));
    return 0;
}

// Lets the row action through only when the server puts the row's table in category 15; without a
// server the answer is false.
bool CTableViewContextMenuSecurities::PrepareRowAction(TableViewOptions& options, SEditRowRequest& row) {
    (void)options;
    CServerController* server = ServerOf(row);
    return server && server->GetTableCategory(row.m_strTable) == 15;
}

// ---- quotes and trades ----

void BuildInstrumentItems(bool row, bool tickerTape, bool tapeFirst, HMENU menu) {
    // All these items act on an instrument, so without a row the menu gets nothing, not even
    // separators.
    if (!row) return;
    // The tape item has two possible places, and tapeFirst picks one, so it can't appear twice.
    // With the tape shown, trades start with it, then stop loss, take profit and alert; quotes
    // have it last, after the chart and a separator.
    if (tapeFirst && tickerTape) Append(menu, kCmdQuoteTickerTape, texts::kTickerTape);
    Append(menu, kCmdStopLoss, texts::kStopLoss);
    Append(menu, kCmdTakeProfit, texts::kTakeProfit);
    Append(menu, kCmdAlert, texts::kAlert);
    AppendSeparator(menu);
    Append(menu, kCmdOrderBook, texts::kOrderBook);
    Append(menu, kCmdChart, texts::kChart);
    AppendSeparator(menu);
    if (!tapeFirst && tickerTape) Append(menu, kCmdQuoteTickerTape, texts::kTickerTape);
}

void CTableViewContextMenuQuotes::BuildMenu(SEditRowRequest& row, HMENU menu) {
    BuildInstrumentItems(row.m_nRowKey != SEditRowRequest::kNoRow, IsTickerTapeShown(), false, menu);
}

void CTableViewContextMenuTrades::BuildMenu(SEditRowRequest& row, HMENU menu) {
    BuildInstrumentItems(row.m_nRowKey != SEditRowRequest::kNoRow, IsTickerTapeShown(), true, menu);
}

// Serves the trades menu too, which inherits it. For the other instrument commands it does nothing
// and leaves handled as it came.
LRESULT CTableViewContextMenuQuotes::OnCommand(TableViewOptions& options, SEditRowRequest& row,
                                               UINT notifyCode, UINT command, HWND list, bool& handled,
                                               CTableView* view) {
    // The instrument items are the view's own commands, all but the ticker tape's.
    (void)options, (void)notifyCode, (void)list, (void)handled, (void)view;
    if (command == kCmdQuoteTickerTape) AddRowToTickerTape(row);
    return 0;
}

// ---- USERS_LIST ----

void BuildUsersListItems(bool row, const SUserRecord& user, HMENU menu) {
    // The server holds the users to what they may change; the menu only follows it.
    const bool edits = user.type == -1 || (user.type == 4 && !user.flag);
    // The four standard items are already in the menu and are greyed, not removed, so they keep
    // their places. Type -1 keeps them enabled, and so does type 4 without the flag; type 3, for
    // example, gets all four greyed.
    if (!edits)
        for (UINT command : {kCmdCopy, kCmdAdd, kCmdEdit, kCmdDelete}) GreyItem(menu, command);
    // The users who may assign are never those who may edit: type 4 with the flag gets four grey
    // items plus this one, type 4 without it the reverse. Type 1 is treated like type 4 with the
    // flag.
    if (row && (user.type == 1 || (user.type == 4 && user.flag))) Append(menu, kCmdAssign, texts::kAssign);
}

void CTableViewContextMenuUsersList::BuildMenu(SEditRowRequest& row, HMENU menu) {
    // Without a server the default record stands in. Its type -2 matches no case, so the edit
    // items are greyed and no assign item is added.
    CServerController* server = ServerOf(row);
    BuildUsersListItems(row.m_nRowKey != SEditRowRequest::kNoRow,
                        server ? CurrentUser(*server) : SUserRecord(), menu);
}

LRESULT CTableViewContextMenuUsersList::OnCommand(TableViewOptions& options, SEditRowRequest& row,
                                                  UINT notifyCode, UINT command, HWND list, bool& handled,
                                                  CTableView* view) {
    (void)options, (void)notifyCode, (void)list, (void)handled, (void)view;
    if (command != kCmdAssign || row.m_nRowKey == SEditRowRequest::kNoRow) return 0;
    // The request is a copy of the view's row, so server, table and key carry over while the
    // view's own request stays unchanged by the new operation and kind.
    SEditRowRequest request(row);
    request.m_nOperation = SEditRowRequest::kCopy;
    request.m_nKind = 12;
    OpenRowEditor(request);
    return 0;
}

// ---- limits and margin ----

void CTableViewContextMenuCommonLimits::BuildMenu(SEditRowRequest& row, HMENU menu) {
    (void)row;
    // Offered even without a selected row, because the command opens a whole table and reads
    // nothing from the row.
    Append(menu, kCmdLimitsWithOrders, texts::kLimitsWithOrders);
}

LRESULT CTableViewContextMenuCommonLimits::OnCommand(TableViewOptions& options, SEditRowRequest& row,
                                                     UINT notifyCode, UINT command, HWND list, bool& handled,
                                                     CTableView* view) {
    (void)options, (void)row, (void)notifyCode, (void)list, (void)handled, (void)view;
    if (command != kCmdLimitsWithOrders) return 0;
    auto opened = std::make_unique<TableViewOptions>();
    opened->table = "COMMON_LIMITS_WITH_ORDERS";
    // A null filter is allowed here: the view opens unfiltered.
    PostTableView(std::move(opened), nullptr);
    return 0;
}

void CTableViewContextMenuMainMargin::BuildMenu(SEditRowRequest& row, HMENU menu) {
    if (row.m_nRowKey != SEditRowRequest::kNoRow) Append(menu, kCmdSendDemand, texts::kSendDemand);
}

// Finds the newest money demand of the selected row's client and opens it for editing; it creates
// no demand itself.
LRESULT CTableViewContextMenuMainMargin::OnCommand(TableViewOptions& options, SEditRowRequest& row,
                                                   UINT notifyCode, UINT command, HWND list, bool& handled,
                                                   CTableView* view) {
    (void)options, (void)notifyCode, (void)handled, (void)view;
    if (command != kCmdSendDemand) return 0;
    QvDb2::CTable* table = nullptr;
    QvDb2::CRow read;
    if (!ReadSelectedRow(row, table, read)) return 0;
    const std::string client = FieldText(*table, read, "I_CLIENT_NAME");
    std::int64_t latest = 0;
    // Demands are matched to the client by name, as text, and the highest number in field 0 wins,
    // whatever the row order. With matching rows 12, 40 and 31, latest ends at 40. A missing
    // MONEY_DEMAND table leaves it at 0, the same as a client without demands.
    if (QvDb2::CTable* demands = FindServerTable(row, "MONEY_DEMAND")) {
        std::vector<QvDb2::CRow> rows;
        demands->GetAllRows(rows);
        for (const QvDb2::CRow& demand : rows)
            if (FieldText(*demands, demand, "I_CLIENT_NAME") == client && demand.GetFieldCount() > 0)
                latest = std::max(latest, demand.GetField(0).GetInt64());
    }
    // Zero means nothing was found, so the user is told and no editor opens. Without a message
    // service the command just ends.
    if (latest == 0) {
        if (app::IMessages* messages = TableMenuServices().messages)
            messages->MessageBoxText(OwnerOf(list), texts::kNoDemand, texts::kAttention,
                                     MB_ICONWARNING | MB_OK);
        return 0;
    }
    // Built from scratch, not copied from the margin row, since it points at another table; only
    // the server is shared. The field 0 value found above serves as the row key.
    SEditRowRequest request;
    request.m_nServer = row.m_nServer;
    request.m_strTable = "MONEY_DEMAND";
    request.m_nOperation = SEditRowRequest::kEdit;
    request.m_nRowKey = latest;
    OpenRowEditor(request);
    return 0;
}

}  // namespace tablemenus
