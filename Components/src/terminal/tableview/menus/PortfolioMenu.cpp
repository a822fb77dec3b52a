/*
 * Builds the context menu and the closing submenu of the portfolio tables and carries out their
 * commands. BuildMenu and BuildSubmenu read the selected row into plain fact structs, and the item
 * builders choose the entries from those facts alone. OnCommand runs later, and its row handlers
 * read the row again, so nothing is carried over from the time the menu was built. Positions are
 * closed by three routes: a prefilled ticket for one, separate orders for a client's longs or
 * shorts, or a single server request for all. The last two ask for confirmation before anything is
 * sent.
 */
#include "terminal/tableview/menus/PortfolioMenu.h"

#include <cmath>
#include <memory>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Window.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/Model.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/foundation/Exception.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/res/tableview/TradingMenuTexts.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tables/representations/TableRepresentationBase.h"
#include "terminal/tableview/TableViewOptions.h"
#include "terminal/tableview/menus/TableMenuServices.h"

namespace tablemenus {

namespace texts = res::tableview::trading;

namespace {

constexpr long kClosable = 2;  // I_INSTRUMENT_TYPE of a position that can be closed
constexpr long kLots = 134;    // a board whose quantities count in lots
constexpr const char* kMoney = "Рубли";

// The first of the fields the table has; null when none.
const char* FirstColumn(const QvDb2::CTable& table, std::initializer_list<const char*> fields) {
    // The caller's order is the preference: a table with both I_CURRENT_PORTFOLIO and I_CURRENT is
    // read by whichever is listed first. The result is the caller's own pointer, so the names must
    // outlive its use; string literals do.
    for (const char* field : fields)
        if (HasColumn(table, field)) return field;
    return nullptr;
}

// A null field reads as 0, so a result of FirstColumn can be passed straight in. Text that atof
// cannot parse also gives 0, so a zero does not tell a missing column from a flat position.
double FieldDouble(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* field) {
    return field ? std::atof(FieldText(table, row, field).c_str()) : 0;
}

// The instrument a row names, as the views read it: I_SECCODE (else I_NAME) in a table family, else
// I_SHORTNAME.
std::string RowInstrumentText(const QvDb2::CTable& table, const QvDb2::CRow& row, const std::string& name) {
    // The trailing asterisk marks a table family. The empty check must come first, because back()
    // on an empty string is undefined.
    if (!name.empty() && name.back() == '*') {
        const std::string code = FieldText(table, row, "I_SECCODE");
        return code.empty() ? FieldText(table, row, "I_NAME") : code;
    }
    return FieldText(table, row, "I_SHORTNAME");
}

// Without a message service the answer counts as a refusal, so nothing that needs the user's
// consent goes ahead unasked.
bool AskOkCancel(HWND owner, const std::string& text) {
    app::IMessages* messages = TableMenuServices().messages;
    return messages &&
           messages->MessageBoxText(owner, text, texts::kAttention, MB_ICONWARNING | MB_OKCANCEL) == IDOK;
}

}  // namespace

// The row and the server index are judged separately. Without a row, a view on server 0 gets the
// revaluation item alone; with a row on server 1, the instrument items appear without it.
void BuildPortfolioItems(const SPortfolioRowFacts& f, HMENU menu) {
    if (f.row) {
        // Money has no book and no chart: the items are there, greyed.
        Append(menu, kCmdPortfolioOrderBook, texts::kOrderBook);
        if (f.table == "PORTFOLIO_TQ") Append(menu, kCmdPortfolioOrderBookT0, texts::kOrderBookT0);
        Append(menu, kCmdPortfolioChart, texts::kChart);
        if (f.moneyRow)
            for (UINT command : {kCmdPortfolioOrderBook, kCmdPortfolioOrderBookT0, kCmdPortfolioChart})
                GreyItem(menu, command);
        AppendSeparator(menu);
        Append(menu, kCmdInstrumentPortfolio, texts::kInstrumentPortfolio);
    }
    // The market changes only the caption; the command is the same for KASE and the rest, and
    // Revalue picks the calculation by market itself.
    if (f.serverIndex == 0)
        Append(menu, kCmdRevalue, f.market == "KASE" ? texts::kRevalueKzt : texts::kRevalueRub);
    if (f.row) AppendSeparator(menu);
}

// Works on facts alone. Without a table the submenu stays empty; with a table but an unreadable
// row, only the three bulk items appear.
void BuildClosePositionItems(const SCloseRowFacts& f, HMENU submenu) {
    if (!f.table) return;
    if (f.readable && f.instrumentType == kClosable) {
        const bool tq = f.name == "PORTFOLIO_TQ";
        const bool derivatives = f.name == "PORTFOLIO_PSFU" || f.name == "PORTFOLIO_PSOP";
        // PORTFOLIO_TQ is judged by its total and the other tables by the position column: a
        // PORTFOLIO_TQ row with total 0 and position 10 gets no item. The two derivatives tables
        // get the item even when the position is 0.
        if ((tq && f.hasTotal && f.total != 0) || (!tq && f.hasPosition && f.position != 0) || derivatives)
            Append(submenu, kCmdClosePosition, texts::kClosePosition);
    }
    Append(submenu, kCmdCloseLong, texts::kCloseLong);
    Append(submenu, kCmdCloseShort, texts::kCloseShort);
    Append(submenu, kCmdCloseAll, texts::kCloseAll);
}

// The sign is dropped here, so callers take the order's side from the position themselves. The
// quantity is written even when the result is false, and is then 0 for small positions.
bool ClosingQuantity(double position, long orderLot, long lotSize, long long& quantity) {
    double size = std::fabs(position);
    // A lot size of 0 or less counts as 1, which avoids a division by zero. With a lot of 100, a
    // position of -250 gives 2.5.
    if (orderLot == kLots) size /= lotSize > 0 ? lotSize : 1;
    // The cast cuts towards zero, so no more than the held size is closed: 2.5 lots become 2, and
    // 50 pieces in lots of 100 become 0, which returns false.
    quantity = static_cast<long long>(size);
    return quantity > 0;
}

void CTableViewContextMenuPortfolio::BuildMenu(SEditRowRequest& row, HMENU menu) {
    SPortfolioRowFacts f;
    f.table = row.m_strTable;
    f.market = row.m_strMarket;
    f.serverIndex = row.m_nServer;
    QvDb2::CTable* table = nullptr;
    QvDb2::CRow read;
    f.row = row.m_nRowKey != SEditRowRequest::kNoRow;
    // When the row cannot be read, moneyRow stays false and the book and chart items are not
    // greyed.
    if (f.row && ReadSelectedRow(row, table, read))
        f.moneyRow = RowInstrumentText(*table, read, row.m_strTable) == kMoney;
    BuildPortfolioItems(f, menu);
}

void CTableViewContextMenuPortfolio::BuildSubmenu(SEditRowRequest& row, HMENU submenu) {
    SCloseRowFacts f;
    f.name = row.m_strTable;
    QvDb2::CTable* table = FindServerTable(row, row.m_strTable);
    f.table = table != nullptr;
    QvDb2::CRow read;
    // On a failed read the facts keep their defaults, readable stays false and the single-position
    // item is left out.
    if (table && ReadSelectedRow(row, table, read)) {
        f.readable = true;
        f.instrumentType = static_cast<long>(FieldNumber(*table, read, "I_INSTRUMENT_TYPE", 0));
        f.hasTotal = HasColumn(*table, "I_TOTAL");
        f.total = FieldDouble(*table, read, f.hasTotal ? "I_TOTAL" : nullptr);
        // Only the first column present counts, even if its value is 0; the later ones are not
        // tried as a fallback for a zero.
        const char* position = FirstColumn(*table, {"I_CURRENT_PORTFOLIO", "I_CURRENT", "I_PLANNED"});
        f.hasPosition = position != nullptr;
        f.position = FieldDouble(*table, read, position);
    }
    BuildClosePositionItems(f, submenu);
}

// Opens a further view on the same server, table and market, with this same menu kind, narrowed to
// the selected row's instrument.
void CTableViewContextMenuPortfolio::OpenInstrumentPortfolio(const SEditRowRequest& row) {
    QvDb2::CTable* table = nullptr;
    QvDb2::CRow read;
    if (!ReadSelectedRow(row, table, read)) return;
    auto options = std::make_unique<TableViewOptions>();
    auto filter = std::make_unique<QvDb2::CTableFilter>();
    options->serverIndex = row.m_nServer;
    options->table = row.m_strTable;
    options->market = row.m_strMarket;
    options->ctxMenu = kMenuPortfolio;
    options->draw = 5;
    options->totals = 4;
    // I_NAME is the only column filtered here, so the client of the selected row does not limit
    // the new view.
    filter->SetFilterValue(*table, "I_NAME", CVarType(FieldText(*table, read, "I_NAME").c_str()));
    // Both objects are moved away here and must not be touched afterwards.
    PostTableView(std::move(options), std::move(filter));
}

// Revalues the rows of each source table behind the view, then repaints the list. It needs a
// connected representation but no selected row.
void CTableViewContextMenuPortfolio::Revalue(const SEditRowRequest& row, HWND list) {
    CServerController* server = ServerOf(row);
    QvDb2::CTableRepresentationBase* representation = row.m_pRepresentation;
    // This check comes before the wait cursor is set, so leaving early needs no restoring.
    if (!server || !representation || !representation->IsConnected()) return;
    const HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const unsigned rows = representation->GetCachedRowCount();
    for (unsigned t = 0; rows > 0 && t < representation->GetTableCount(); ++t) {
        try {
            // The view's cached row count sizes the buffer for each table in turn. With 10 rows
            // cached and 4 keys found, the list is cut to 4, so the -1 fillers never reach the
            // valuation.
            std::vector<std::int64_t> keys(rows, -1);
            const unsigned found = representation->GetRowKeys(keys.data(), rows, static_cast<int>(t));
            if (found == 0) continue;
            keys.resize(found);
            QvDb2::CTable& table = representation->GetTableByTableIndex(static_cast<int>(t));
            // FEV has its own calculation, which also fills totals; they are dropped here because
            // only the rows matter to the view.
            if (row.m_strMarket == "FEV") {
                SFevTotals totals;
                server->GetValuation().RecalcPortfolioRows("FEV", table, keys, totals);
            } else {
                server->GetValuation().RecalcRubPortfolio(row.m_strMarket, table, keys);
            }
        } catch (const Win32::CException&) {
            // A source table that cannot be revalued leaves the others to go on.
        }
    }
    if (list) {
        InvalidateRect(list, nullptr, TRUE);
        UpdateWindow(list);
    }
    SetCursor(previous);
}

// Fills a new-order request from the portfolio row and hands it to the row editor. The values are
// positional: client, instrument, side, quantity, then account and broker reference as a pair.
bool OpenClosingTicket(const SEditRowRequest& row, const QvDb2::CTable& table, const QvDb2::CRow& read,
                       const std::string& portfolio, double size) {
    CServerController* server = ServerOf(row);
    if (!server) return false;
    std::string code = FieldText(table, read, "I_NAME");
    // A rowId of -1 means the instrument was not found; the row's own market and I_NAME are then
    // used. Empty fields of a found instrument fall back in the same way.
    const SSecurityInfo instrument = server->FindInstrumentForTable(portfolio, code);
    const std::string market =
        instrument.rowId != -1 && !instrument.board.empty() ? instrument.board : row.m_strMarket;
    if (instrument.rowId != -1 && !instrument.name.empty()) code = instrument.name;
    const QvModel::CMarket record = server->GetModel().GetMarket(market);
    long long quantity = 0;
    // The result is not tested: a position smaller than one lot still opens the ticket, with
    // quantity 0.
    ClosingQuantity(size, record.orderLot, instrument.lotSize, quantity);

    SEditRowRequest request;
    request.m_nServer = row.m_nServer;
    request.m_strTable = server->GetTableNameForMarket(record, 11);
    request.m_nOperation = SEditRowRequest::kNew;
    request.m_nKind = 10;
    request.m_strMarket = market;
    const int client = table.GetColumnIndex("I_CLIENT_NAME", -1);
    // An empty value stands in for a missing client column, so the values after it keep their
    // places.
    request.m_values.push_back(client >= 0 ? read.GetField(static_cast<unsigned>(client)) : CVarType());
    request.m_values.emplace_back(code.c_str());
    // A short position gives 3, anything else 4. On a board counted in lots of 100, a size of -250
    // therefore gives side 3 and quantity 2.
    request.m_values.emplace_back(size < 0 ? 3 : 4);
    request.m_values.emplace_back(static_cast<int>(quantity));
    // Both columns or neither: one alone would shift the positions of the values.
    if (HasColumn(table, "I_ACCOUNT") && HasColumn(table, "I_BROKERREF")) {
        request.m_values.push_back(
            read.GetField(static_cast<unsigned>(table.GetColumnIndex("I_ACCOUNT", -1))));
        request.m_values.push_back(
            read.GetField(static_cast<unsigned>(table.GetColumnIndex("I_BROKERREF", -1))));
    }
    return OpenRowEditor(request);
}

bool SendCloseAllRequest(const SEditRowRequest& row, const std::string& client, const std::string& board,
                         HWND owner) {
    CServerController* server = ServerOf(row);
    // The server is checked first, so the user is not asked about a request that could not be
    // sent.
    if (!server || !AskOkCancel(owner, texts::kCloseAllQuestion)) return false;
    SRequestRow request;
    request.name = board;
    // If the table is found, the row is built on its layout before the fields are set; otherwise
    // the request carries the board only as its name.
    if (QvDb2::CTable* close = FindServerTable(row, "QV_CLOSEPOSITIONS")) {
        request.row = QvDb2::CRow(*close);
        request.row.TrySetField(*close, "I_CLIENT_NAME", CVarType(client.c_str()));
        request.row.TrySetField(*close, "TRADEBOARD", CVarType(board.c_str()));
    }
    std::vector<SRequestRow> rows;
    rows.push_back(std::move(request));
    const SRequestResult result = SendRequestRows(*server, "QV_CLOSEPOSITIONS", std::move(rows), false,
                                                  texts::kPortfolioCaption, owner);
    Tell(texts::kPortfolioCaption,
         result.sent ? "Запрос на закрытие всех позиций отправлен"
                     : "Запрос на закрытие всех позиций не отправлен",
         result.sent == 0);
    return result.sent > 0;
}

void CTableViewContextMenuPortfolio::ClosePosition(const SEditRowRequest& row) {
    QvDb2::CTable* table = nullptr;
    QvDb2::CRow read;
    if (!ReadSelectedRow(row, table, read)) return;
    // I_TOTAL comes first here, ahead of the position columns. When none exists the size is 0.
    const char* position = FirstColumn(*table, {"I_TOTAL", "I_CURRENT_PORTFOLIO", "I_CURRENT", "I_PLANNED"});
    OpenClosingTicket(row, *table, read, row.m_strTable, FieldDouble(*table, read, position));
}

void CTableViewContextMenuPortfolio::CloseAll(const SEditRowRequest& row, HWND owner) {
    QvDb2::CTable* table = nullptr;
    QvDb2::CRow read;
    CServerController* server = ServerOf(row);
    if (!server || !ReadSelectedRow(row, table, read)) return;
    // The board comes from the portfolio table's name, not from the row's market, so the request
    // covers the client on that table's board.
    SendCloseAllRequest(row, FieldText(*table, read, "I_CLIENT_NAME"),
                        server->GetModel().GetTableMarketCode(row.m_strTable), owner);
}

// Walks the whole table for the selected row's client and places one order for each closable
// position on the chosen side. Refused orders do not stop the loop; they are gathered for the
// closing message.
void CTableViewContextMenuPortfolio::CloseSide(const SEditRowRequest& row, bool longs, HWND owner) {
    QvDb2::CTable* table = nullptr;
    QvDb2::CRow read;
    CServerController* server = ServerOf(row);
    app::IServerAccess* servers = TableMenuServices().servers;
    app::IMessages* messages = TableMenuServices().messages;
    if (!server || !servers || !messages || !ReadSelectedRow(row, table, read)) return;
    if (!AskOkCancel(owner, longs ? texts::kCloseLongQuestion : texts::kCloseShortQuestion)) return;
    // The defaults differ on purpose: -1 here and -2 for the compared rows, so a row whose client
    // cannot be read never matches a selected row with the same gap.
    const long long client = FieldNumber(*table, read, "I_CLIENT_NAME", -1);
    const char* position = FirstColumn(*table, {"I_TOTAL", "I_CURRENT_PORTFOLIO", "I_CURRENT", "I_PLANNED"});
    if (!position) return;

    std::vector<QvDb2::CRow> rows;
    table->GetAllRows(rows);
    std::vector<std::string> sent, failed;
    for (const QvDb2::CRow& held : rows) {
        if (FieldNumber(*table, held, "I_CLIENT_NAME", -2) != client ||
            FieldNumber(*table, held, "I_INSTRUMENT_TYPE", 0) != kClosable)
            continue;
        const double size = FieldDouble(*table, held, position);
        // A size of 0 is skipped for both sides.
        if (longs ? size <= 0 : size >= 0) continue;
        std::string code = FieldText(*table, held, "I_NAME");
        const SSecurityInfo instrument = server->FindInstrumentForTable(row.m_strTable, code);
        const std::string market =
            instrument.rowId != -1 && !instrument.board.empty() ? instrument.board : row.m_strMarket;
        if (instrument.rowId != -1 && !instrument.name.empty()) code = instrument.name;
        const bool derivatives = QvModel::CModel::IsDerivativesMarket(market);
        double price = 0;
        long long quantity = static_cast<long long>(std::fabs(size));
        // Derivatives go out in the full held size at a quoted bound, low for longs and high for
        // shorts: a long of 3 with bounds 95 and 105 is closed with 3 at 95. Other markets keep
        // price 0 and convert the size to lots; less than one lot is skipped and appears in
        // neither list.
        if (derivatives) {
            double low = 0, high = 0;
            if (servers->GetDerivativeQuoteValues(market, code, low, high, row.m_nServer))
                price = longs ? low : high;
        } else if (!ClosingQuantity(size, server->GetModel().GetMarket(market).orderLot, instrument.lotSize,
                                    quantity)) {
            continue;
        }
        std::vector<QvModel::CAccount> accounts;
        connectors::IRouteServices* services = connectors::GetRouteServices();
        QvModel::CModel* model = services ? services->GetModel(row.m_nServer) : nullptr;
        // Accounts depend on the market, so they are looked up for each position. Without one the
        // loop ends, yet orders already placed stand and are still reported below.
        if (!model || model->GetAccounts(static_cast<LONG>(client), market, accounts) == 0) {
            messages->MessageBoxText(owner, texts::kNoAccounts, texts::kError, MB_ICONERROR | MB_OK);
            break;
        }
        const std::string name = code + " " + std::to_string(quantity);
        // The side flag is the opposite of the side held, false for longs and true for shorts. The
        // first account found is used.
        const bool placed = orderbook::PlaceOrder(
            static_cast<int>(client), market, code, !longs, price, "", static_cast<int>(quantity), false,
            accounts.front().GetDisplayText(), -1, row.m_nServer, false, nullptr);
        (placed ? sent : failed).push_back(name);
    }
    std::string text = std::string(longs ? "Закрытие длинных позиций" : "Закрытие коротких позиций") +
                       ": отправлено заявок " + std::to_string(sent.size());
    // The names sit in one pair of brackets, as in "2 (A 10, B 5)"; with nothing sent no bracket
    // is written.
    for (size_t i = 0; i < sent.size(); ++i)
        text += (i ? ", " : " (") + sent[i] + (i + 1 == sent.size() ? ")" : "");
    if (!failed.empty()) {
        text += "; не отправлены:";
        for (const std::string& name : failed) text += " " + name;
    }
    Tell(texts::kPortfolioCaption, text, !failed.empty());
}

LRESULT CTableViewContextMenuPortfolio::OnCommand(TableViewOptions& options, SEditRowRequest& row,
                                                  UINT notifyCode, UINT command, HWND list, bool& handled,
                                                  CTableView* view) {
    (void)options, (void)notifyCode, (void)handled, (void)view;
    const HWND owner = OwnerOf(list);
    // Revaluation works on the whole view and runs without a row; the other commands handled below
    // are ignored when none is selected.
    const bool hasRow = row.m_nRowKey != SEditRowRequest::kNoRow;
    // Platform exceptions from the handlers end here as a message to the user instead of leaving
    // the window's command handling.
    try {
        switch (command) {
            case kCmdRevalue:
                Revalue(row, list);
                break;
            case kCmdInstrumentPortfolio:
                if (hasRow) OpenInstrumentPortfolio(row);
                break;
            case kCmdClosePosition:
                if (hasRow) ClosePosition(row);
                break;
            case kCmdCloseAll:
                if (hasRow) CloseAll(row, owner);
                break;
            case kCmdCloseShort:
            case kCmdCloseLong:
                if (hasRow) CloseSide(row, command == kCmdCloseLong, owner);
                break;
            default:
                break;
        }
    } catch (const Win32::CException& e) {
        Tell(texts::kPortfolioCaption, e.GetMessage(), true);
    }
    return 0;
}

}  // namespace tablemenus
