// The menu commands that open views of the server's tables, the position tables, the window
// commands, which commands the server's tables offer, and the frame's answers to a server's end of
// load and loss of connection.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <unordered_set>
#include <string>

#include "platform/ui/Resource.h"
#include "terminal/app/Model.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/dialogs/ui/MarketsTreeCombo.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/mainframe/ui/MainFrameServices.h"
#include "terminal/mainframe/ui/ViewCommands.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tableview/OrdersMonitorView.h"

namespace mainframe {
namespace {

// A trailing star marks a family of tables in a view's options and is not part of the table's
// name: "ORDERS*" gives "ORDERS". The empty test comes first because back() needs at least one
// character.
std::string BaseName(const std::string& table) {
    return !table.empty() && table.back() == '*' ? table.substr(0, table.size() - 1) : table;
}

bool IsCetsBoard(const std::string& code) { return code == "CETS" || code == "CNGD"; }

// The CETS position commands, each a group of the positions table.
struct SCetsPositions {
    // The menu command's id, the value wanted in I_POSNGROUP, and the view's title.
    UINT id;
    const char* group;
    const char* title;
};
// OnViewCommand both recognises these commands and opens them from this table, so a new group
// needs a row here and no other code.
constexpr SCetsPositions kCetsPositions[] = {
    {33588, "L", "Позиции по лимитам"},      {33589, "D", "Позиции по средствам"},
    {33593, "I", "Позиции по инструментам"}, {33590, "T", "Позиции по сделкам"},
    {33591, "S", "Позиции под исполнение"},  {33595, "P", "Позиции по валютам"},
};

}  // namespace

// ---- what the commands read ----

ITableViewServer* CMainFrame::ViewServer(int index) const {
    // Null stands for a negative index as well as for a missing service, so callers may pass
    // CurrentServerIndex unchecked and test the pointer.
    return m_services.tableViewServer && index >= 0 ? m_services.tableViewServer(index) : nullptr;
}

// Null when there is no view server or it gives no such table. The name may carry the family star,
// which is removed before the lookup.
QvDb2::CTable* CMainFrame::ServerTable(int index, const std::string& table) const {
    ITableViewServer* server = ViewServer(index);
    return server ? server->GetDataSource().GetTable(BaseName(table).c_str()) : nullptr;
}

// The market on which the commands act, read anew at each call. Without a current server the code
// is empty, and MarketTable then answers with no table.
SCommandMarket CMainFrame::CurrentCommandMarket() const {
    const int current = CurrentServerIndex();
    app::IServerController* server = current >= 0 ? Server(static_cast<size_t>(current)) : nullptr;
    if (!server) return {};
    // The account model is preferred because it also knows the market's kind; any kind but 0
    // counts as reached through a broker.
    if (QvModel::CModel* model = server->GetAccountModel()) {
        const QvModel::CMarket market = model->GetCurrentMarket();
        return {market.code, market.kind != 0};
    }
    // Without a model only the code is known, and the market counts as direct.
    return {server->GetCurrentMarketCode(), false};
}

// Names the market's table of one kind, as 11 for orders and 12 for deals. An empty answer means
// that there is none, and callers must test for it.
std::string CMainFrame::MarketTable(int server, const std::string& market, int kind) const {
    return m_services.marketTableName && !market.empty() ? m_services.marketTableName(server, market, kind)
                                                         : std::string();
}

// Narrows the view to a client when the command's condition asks for it. Without a table or a
// current server, or when ClientConditionValue returns false, the filter stays as it was.
void CMainFrame::AddClientCondition(QvDb2::CTableFilter& filter, const QvDb2::CTable* table,
                                    EClientCondition condition) {
    const int current = CurrentServerIndex();
    app::IServerController* server = current >= 0 ? Server(static_cast<size_t>(current)) : nullptr;
    if (!table || !server) return;
    const app::SClientState client = server->GetCurrentClient();
    // -1 stands for an own client that is not known.
    const int own = m_services.ownClientId ? m_services.ownClientId(current) : -1;
    int value = 0;
    if (ClientConditionValue(condition, client.id, client.brokerStatus, own, value))
        filter.SetFilterValue(*table, "I_CLIENT_NAME", CVarType(value));
}

// ---- the commands ----

bool CMainFrame::OnViewCommand(UINT id) {
    if (id == kOrderBookExCommand) {
        OpenOrderBookOfActiveChild();
        return true;
    }
    const SViewCommand* command = FindViewCommand(id);
    // This list and the switch in OpenPositions belong together: 33651 has no case there and takes
    // the default, and an id added only here would open the same risk table.
    const bool positions = id == 33610 || id == 33612 || id == 33615 || id == 33617 || id == 33651;
    const bool cets = std::any_of(std::begin(kCetsPositions), std::end(kCetsPositions),
                                  [id](const SCetsPositions& p) { return p.id == id; });
    // Each id here has a case in the switch below. A case added there alone would not be reached,
    // because the test that follows rejects ids it cannot find.
    static constexpr UINT kOwnOptions[] = {219,   32921, 32903, 32958, 32959, 33021, 33022,
                                           33559, 33645, 33621, 33622, 33594, 33033};
    // An id found in none of the four groups is left to the caller's other handlers.
    if (!command && !positions && !cets &&
        std::find(std::begin(kOwnOptions), std::end(kOwnOptions), id) == std::end(kOwnOptions))
        return false;
    try {
        if (command)
            OpenCommandView(*command);
        else if (positions)
            OpenPositions(id);
        else if (cets)
            for (const SCetsPositions& p : kCetsPositions)
                if (p.id == id) OpenCetsPositions("I_POSNGROUP", p.group, p.title);
        if (command || positions || cets) return true;
        switch (id) {
            case 219:
            case 32921:
                OpenTraders(id == 32921);
                break;
            case 32903:
                OpenPortfolio();
                break;
            case 32958:
            case 32959:
                // One method serves both: 32958 opens the orders and 32959 the deals.
                OpenOrdersOrDeals(id == 32959);
                break;
            case 33021:
            case 33022:
                OpenRepoDeals(id == 33022);
                break;
            case 33559:
                OpenFortsRiskParameters();
                break;
            case 33645: {
                // The command is offered for the market's references: a server without this one gets
                // no empty window of it.
                TableViewOptions options;
                const SCommandMarket market = CurrentCommandMarket();
                options.table = IsCetsBoard(market.code) ? "CURRENCY_CETS" : "CURRENCY";
                options.market = market.code;
                // Looked up on the server that the options name, so the check and the view speak
                // of the same table.
                if (ServerTable(options.serverIndex, options.table)) OpenTableView(options, true);
                break;
            }
            case 33621:
                OpenTableViewByName(
                    IsCetsBoard(CurrentCommandMarket().code) ? "PRICERANGE_CETS" : "PRICERANGE_CCP", nullptr,
                    0, 1);
                break;
            case 33622:
                OpenTableViewByName(
                    IsCetsBoard(CurrentCommandMarket().code) ? "INDICATIVE_CETS" : "INDICATIVE_CCP", nullptr,
                    0, 1);
                break;
            case 33594:
                // CNGD is not enough here, unlike in the three commands above: the market must be
                // CETS itself and the table must be there, or nothing opens.
                if (CurrentCommandMarket().code == "CETS" &&
                    ServerTable(CurrentServerIndex(), "POSITIONS_HOLD_CETS")) {
                    TableViewOptions options;
                    options.serverIndex = CurrentServerIndex();
                    options.table = "POSITIONS_HOLD_CETS";
                    options.title = "Позиции по датам исполнения";
                    options.market = "CETS";
                    OpenTableView(options, true);
                }
                break;
            case 33033:
                OpenOrdersMonitor();
                break;
            default:
                break;
        }
    } catch (const Win32::CException& e) {
        // The error goes to the current server's log, or to the first server's when there is no
        // current one.
        if (ITableViewServer* server = ViewServer(std::max(CurrentServerIndex(), 0)))
            server->LogError(e.GetWhere(), e.GetMessage());
    }
    // Also reached after a logged failure: the command was recognised, so it must not go on to
    // other handlers.
    return true;
}

// Turns one row of the command table into a view: finds the table, builds the filter, then opens
// it by name or with full options. A missing table name or an unmet flag ends it without a
// message.
void CMainFrame::OpenCommandView(const SViewCommand& command) {
    const int current = CurrentServerIndex();
    // No current server, -1, is refused here as well as a second server.
    if ((command.flags & kViewFirstServer) && current != 0) return;
    const SCommandMarket market = CurrentCommandMarket();
    // A command either names its table or gives a kind, for which the current market's table is
    // taken.
    std::string table = command.table ? command.table : MarketTable(current, market.code, command.kind);
    if (table.empty()) return;
    // A fixed table is sought on the first server when none is current; a market's table belongs
    // to the current server and has no such fallback.
    QvDb2::CTable* shown = ServerTable(command.table ? std::max(current, 0) : current, table);
    // Without this flag the view is opened even when the table is not there; the conditions that
    // need its columns are then left out.
    if ((command.flags & kViewWhenPresent) && !shown) return;
    QvDb2::CTableFilter filter;
    AddClientCondition(filter, shown, command.client);
    // rfind from position 0 tests the beginning of the name: "QUOTES_RPEO_X" passes and
    // "X_QUOTES_RPEO" does not. The rows are then limited to the current board.
    if ((command.flags & kViewRpeoBoard) && table.rfind("QUOTES_RPEO", 0) == 0 && shown &&
        ServerTable(current, "QUOTES_RPEO"))
        filter.SetFilterValue(*shown, "TRADEBOARD", CVarType(market.code.c_str()));
    // A view opened by name gets the table and the filter; the sort, menu, totals and title of the
    // command are not used on this path.
    if (command.flags & kViewByName) {
        OpenTableViewByName(table, &filter, 0, 1);
        return;
    }
    TableViewOptions options;
    // For a fixed table the options keep their default server index.
    if (!command.table) options.serverIndex = current;
    // The star is added after the table was looked up; BaseName takes it off again for the sort
    // field below.
    if (command.flags & kViewFamily) table += "*";
    options.table = table;
    // The options keep the address of a local filter, so the view must be opened before this
    // method returns.
    options.filter = &filter;
    options.sort = command.sort;
    // A named field takes precedence over the command's sort number. When the server is missing or
    // does not know the field, column 0 is used.
    if (command.sortField) {
        app::IServerController* server = Server(static_cast<size_t>(std::max(options.serverIndex, 0)));
        const int column = server ? server->GetFieldIndex(BaseName(table), command.sortField) : -1;
        options.sort = column < 0 ? 0 : column;
    }
    options.order = command.order != 0;
    options.draw = command.draw;
    options.ctxMenu = command.ctxMenu;
    options.totals = command.totals;
    options.customSort = command.customSort;
    if (command.flags & kViewMarket) options.market = market.code;
    // Stands after the market flag, so the broker board wins when a command has both.
    if (command.flags & kViewBrokerBoard) options.market = "BROK";
    if (command.title) options.title = command.title;
    OpenTableView(options, true);
}

// 219: the current client's traders and every trader of the model's brokers; the filter goes even when
// it is empty. 32921: the clients linked to the current client.
void CMainFrame::OpenTraders(bool linked) {
    const int current = CurrentServerIndex();
    QvDb2::CTable* traders = ServerTable(current, "TRADERS");
    app::IServerController* server = current >= 0 ? Server(static_cast<size_t>(current)) : nullptr;
    // No window is opened without the table and the server whose client is asked for.
    if (!traders || !server) return;
    const app::SClientState client = server->GetCurrentClient();
    QvDb2::CTableFilter filter;
    if (linked) {
        // Client id -1 adds no condition, so the view is then not narrowed to a client.
        if (client.id != -1) filter.SetFilterValue(*traders, "I_BROKER_CODE", CVarType(client.id));
        TableViewOptions options;
        options.table = "TRADERS";
        options.filter = &filter;
        options.title = platform::ui::LoadStringText(40362);
        // Used when the string resource gives no text.
        if (options.title.empty()) options.title = "Список связанных клиентов";
        OpenTableView(options, true);
        return;
    }
    if (client.id != -1) filter.SetFilterValue(*traders, "I_CLIENT_NAME", CVarType(client.id));
    if (QvModel::CModel* model = server->GetAccountModel()) {
        QvModel::CClientMap clients;
        model->GetClients(clients);
        // Broker statuses 2 and 3 are the ones taken for brokers here; each such client adds its
        // id to the broker column's values.
        for (const auto& [id, info] : clients)
            if (info.brokerStatus == 2 || info.brokerStatus == 3)
                filter.SetFilterValue(*traders, "I_BROKER_CODE", CVarType(static_cast<int>(info.id)));
    }
    OpenTableViewByName("TRADERS", &filter, 0, 1);
}

// Chooses the portfolio table and may change the market passed in, so a caller has to use the code
// as it stands after the call. The answer is PORTFOLIO_TQ or the market's own table, which may be
// empty.
std::string CMainFrame::GetPortfolioTable(std::string& market) const {
    const int current = CurrentServerIndex();
    app::IServerController* server = current >= 0 ? Server(static_cast<size_t>(current)) : nullptr;
    std::string table = MarketTable(current, market, 10);
    if (!server) return table;
    std::string value;
    // This server parameter decides first, for three markets and whatever table they have; an
    // empty value or "0" leaves it off. The market code stays as it was.
    if (server->GetServerParameter("QV_CETS", value) && !value.empty() && value != "0" &&
        (market == "CETS" || market == "CNGD" || market == "FUTS"))
        return "PORTFOLIO_TQ";
    // From here on only the plain PORTFOLIO table can be replaced; another table is final.
    if (table != "PORTFOLIO") return table;
    QvModel::CModel* model = server->GetAccountModel();
    // value is filled again by this call, so the earlier parameter's text plays no part in the
    // comparison.
    bool tPlus = server->GetServerParameter("QV_T0_DISABLED", value) && value == "118";
    // The client's limit record with one position for T0 and T+.
    if (!tPlus && model) tPlus = model->GetLimitTypes(server->GetCurrentClient().id, market).param1;
    if (!tPlus) return table;
    // The empty test also protects substr(1) below, which throws on an empty string.
    if (model && !market.empty()) {
        // Puts T in place of the first letter, so EQBR becomes TQBR. The new code is taken only
        // when the model knows such a market; otherwise the old one stays, though the table is
        // PORTFOLIO_TQ all the same.
        const std::string tMarket = "T" + market.substr(1);
        if (!model->GetMarket(tMarket).code.empty()) market = tMarket;
    }
    return "PORTFOLIO_TQ";
}

void CMainFrame::OpenPortfolio() {
    const int current = CurrentServerIndex();
    const SCommandMarket chosen = CurrentCommandMarket();
    // A copy, because GetPortfolioTable may rewrite it; the chosen market is needed below for
    // comparison.
    std::string code = chosen.code;
    const std::string table = GetPortfolioTable(code);
    QvDb2::CTable* shown = ServerTable(current, table);
    if (table.empty() || !shown) return;
    bool viaBroker = chosen.viaBroker;
    if (code != chosen.code) {
        // The cast is sound: a table was found, and ServerTable finds none for a negative index.
        app::IServerController* server = Server(static_cast<size_t>(current));
        QvModel::CModel* model = server ? server->GetAccountModel() : nullptr;
        // The flag was read for the chosen market. After a change to the T market it must be asked
        // again for that one.
        viaBroker = model && model->GetMarket(code).kind != 0;
    }
    QvDb2::CTableFilter filter;
    AddClientCondition(filter, shown, EClientCondition::kA);
    // The board condition is set on the first server only, and only for a market reached through a
    // broker.
    if (current == 0 && viaBroker) filter.SetFilterValue(*shown, "TRADEBOARD", CVarType(code.c_str()));
    TableViewOptions options;
    options.serverIndex = current;
    options.table = table;
    options.filter = &filter;
    options.draw = 5;
    options.ctxMenu = 1;
    options.totals = code == "FEV" ? 5 : 4;
    options.market = code;
    // Other markets leave the title unset.
    if (code == "BEX") options.title = "Портфель на рынке Best Execution";
    OpenTableView(options, true);
}

void CMainFrame::OpenOrdersOrDeals(bool deals) {
    const int current = CurrentServerIndex();
    const SCommandMarket market = CurrentCommandMarket();
    // Kind 12 is the market's deals table and 11 its orders table.
    const std::string table = MarketTable(current, market.code, deals ? 12 : 11);
    if (table.empty()) return;
    QvDb2::CTable* shown = ServerTable(current, table);
    // Deals need their table to be there. Orders open without it, but then with no conditions and
    // sorted by column 0.
    if (deals && !shown) return;
    QvDb2::CTableFilter filter;
    // On other servers the view is opened unfiltered.
    if (current == 0) {
        AddClientCondition(filter, shown, EClientCondition::kA);
        if (market.viaBroker && shown)
            filter.SetFilterValue(*shown, "TRADEBOARD", CVarType(market.code.c_str()));
    }
    // Turns a field name into a sort column; with no table or no such field it gives 0.
    const auto column = [&](const char* field) {
        const int index = shown ? shown->GetColumnIndex(field, -1) : -1;
        return index < 0 ? 0 : index;
    };
    TableViewOptions options;
    options.serverIndex = current;
    options.table = table;
    options.filter = &filter;
    options.order = false;
    options.draw = 3;
    options.market = market.code;
    if (deals) {
        options.sort = column("I_DEAL_NUMBER");
        options.totals = market.code == "FEV" ? 0 : 2;
        const bool tradedByDeal = QvModel::CModel::IsEquityMarket(market.code) ||
                                  QvModel::CModel::IsNegotiatedMarket(market.code) ||
                                  QvModel::CModel::IsRepoMarket(market.code) || market.code == "FEV";
        options.ctxMenu = tradedByDeal ? 3 : 0;
    } else {
        // Derivatives markets and BEX sort their orders by order code, the others by time.
        const bool byCode = QvModel::CModel::IsDerivativesMarket(market.code) || market.code == "BEX";
        options.sort = column(byCode ? "I_ORDER_CODE" : "I_TIME");
        options.ctxMenu = 4;
        options.totals = 1;
    }
    OpenTableView(options, true);
}

// The REPO and negotiated deals to execute today, or the reports to execute; the date is the day the
// view opens.
void CMainFrame::OpenRepoDeals(bool reports) {
    const int current = CurrentServerIndex();
    const SCommandMarket market = CurrentCommandMarket();
    const std::string table = MarketTable(current, market.code, 12);
    QvDb2::CTable* shown = table.empty() ? nullptr : ServerTable(current, table);
    // The conditions below need the table's columns, so nothing opens without it.
    if (!shown) return;
    // A failure on the way ends the command with no window and no message.
    try {
        QvDb2::CTableFilter filter;
        filter.SetFilterValue(*shown, "I_ORDER_CONDITION", CVarType(20));
        filter.SetFilterValue(*shown, "I_ORDER_CONDITION", CVarType(26));
        if (reports) {
            filter.SetFilterValue(*shown, "I_CPREPORTNO", CVarType("0"));
            filter.SetFilterValue(*shown, "I_CPREPORTNO", CVarType(""));
            // Turns the values set for this column into ones to leave out, so a row whose report
            // number is "0" does not appear.
            filter.Set_IsNot(*shown, "I_CPREPORTNO", true);
        } else {
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            char date[16];
            // The date is compared as text in the form dd.mm.yyyy, ten characters, which fit the
            // buffer with their terminator.
            std::strftime(date, sizeof date, "%d.%m.%Y", &local);
            filter.SetFilterValue(*shown, "I_EXECDATE", CVarType(date));
        }
        AddClientCondition(filter, shown, EClientCondition::kA);
        TableViewOptions options;
        options.serverIndex = current;
        options.table = table;
        options.filter = &filter;
        options.title = reports ? "Отчеты на исполнение РЕПО/РПС" : "Сделки на исполнение РЕПО/РПС";
        const int time = shown->GetColumnIndex("I_TIME", -1);
        // Without a time column the view is sorted by column 0.
        options.sort = time < 0 ? 0 : time;
        options.order = false;
        options.draw = 3;
        options.ctxMenu = 3;
        options.market = market.code;
        OpenTableView(options, true);
    } catch (...) {
    }
}

void CMainFrame::OpenFortsRiskParameters() {
    // Read from the first server whichever server is current; without this table there is no
    // window.
    QvDb2::CTable* shown = ServerTable(0, "PORTFOLIO_PSFU");
    ITableViewServer* first = ViewServer(0);
    if (!shown || !first) return;
    QvDb2::CTableFilter filter;
    filter.SetFilterValue(*shown, "I_INSTRUMENT_TYPE", CVarType(1));
    TableViewOptions options;
    options.table = "PORTFOLIO_PSFU";
    options.filter = &filter;
    options.title = kRiskParametersTitle;
    options.market = "PSFU";
    options.draw = 5;
    options.ctxMenu = 1;
    // Every visible field of the structure, and the free rate even when hidden.
    if (const QvMeta::CCatalog* catalog = first->GetCatalog()) {
        // The cast gives null when the catalog has no such table. The view then opens with no
        // column list of its own.
        const auto* structure =
            dynamic_cast<const QvMeta::CTable*>(catalog->FindObject("PORTFOLIO_PSFU", QvMeta::kTable));
        if (structure) {
            const QvMeta::CStructure& fields = structure->GetStructure();
            for (int k = 0; k < fields.GetFieldCount(); ++k) {
                const QvMeta::CField* field = fields.GetField(k);
                const auto* acronym = dynamic_cast<const QvMeta::CAcronym*>(
                    catalog->FindObject(field->GetName(), QvMeta::kAcronym));
                // A field that has no acronym counts as hidden, so it is left out unless it is the
                // free rate.
                if ((acronym && acronym->IsVisible()) || field->GetName() == "I_FREE_RATE_FORTS")
                    options.columns.push_back(field->GetNum());
            }
        }
    }
    OpenTableView(options, true);
}

// The orders, stop-losses and take-profits of the first server's current market in one view: under
// the columns of the market's order-monitor table when it has one, else under fixed columns.
void CMainFrame::OpenOrdersMonitor() {
    app::IServerController* first = Server(0);
    ITableViewServer* views = ViewServer(0);
    if (!first || !views) return;
    QvModel::CModel* model = first->GetAccountModel();
    try {
        const std::string code = first->GetCurrentMarketCode();
        const std::string monitor = MarketTable(0, code, 28);
        // Filled in step with the columns on each of the three paths below, and handed to the
        // options just before the view opens.
        QvDb2::CTableFilter filter;
        TableViewOptions options;
        options.market = code;
        options.order = false;
        options.ctxMenu = 8;
        options.composite = 28;
        if (code == "FEV") options.draw = 8;
        auto& columns = options.compositeDefinition.columns;
        // These two service columns take positions 0 and 1. The + 2 and the fixed position 3
        // further down count on them, so a column added here shifts both.
        columns = {{"SOURCE_RECID", "Код записи", VT_UI4, 0, 0, false, {}},
                   {"TABLE_INDEX", "Код таблицы", VT_BSTR, 128, 0, false, {}}};
        if (!monitor.empty()) {
            options.table = monitor;
            if (const QvDb2::CTable* source = ServerTable(0, monitor)) {
                // Returns where each column was placed, since the board's position is known only
                // after the columns are laid out.
                const std::map<std::string, int> placed = tableview::AddMonitorColumns(*source, options);
                if (const auto board = placed.find("TRADEBOARD"); board != placed.end())
                    filter.SetFilterValueAt(board->second, CVarType(code.c_str()));
            } else if (const QvMeta::CCatalog* catalog = views->GetCatalog()) {
                // Not subscribed: the columns as the catalog describes the monitor table.
                const auto* structure =
                    dynamic_cast<const QvMeta::CTable*>(catalog->FindObject(monitor, QvMeta::kTable));
                // Null when the catalog does not describe the table; the loop's condition then
                // stops it at once, and the two service columns remain.
                const QvMeta::CStructure* fields = structure ? &structure->GetStructure() : nullptr;
                for (int k = 0; fields && k < fields->GetFieldCount(); ++k) {
                    const QvMeta::CField* field = fields->GetField(k);
                    const std::string& acronym = field->GetName();
                    // A field without a name is skipped, and its number may stay as a hidden gap.
                    if (acronym.empty() || acronym == "I_NONE") continue;
                    // The field keeps its catalog number behind the two service columns: field 0
                    // goes to position 2.
                    const int number = field->GetNum() + 2;
                    // Fields may come out of order or with holes. With two columns and field 2,
                    // number is 4 and the list grows to five; positions 2 and 3 are hidden gaps
                    // until a field of their own fills them.
                    if (static_cast<int>(columns.size()) <= number) {
                        STableViewCompositeColumn gap;
                        gap.visible = false;
                        columns.resize(static_cast<size_t>(number) + 1, gap);
                    }
                    columns[static_cast<size_t>(number)] = {
                        acronym, field->GetDisplayName(), VT_BSTR, 0, 0, true, {}};
                    // The condition goes by position, so it must use the shifted number and not
                    // the field's own.
                    if (acronym == "TRADEBOARD") filter.SetFilterValueAt(number, CVarType(code.c_str()));
                }
            }
        } else {
            std::string name =
                m_services.tableCategoryName ? m_services.tableCategoryName(0, 28) : std::string();
            if (name.empty()) name = "Монитор ордеров";
            // Without a model the market's code stands in for its name in the title.
            const std::string market = model ? model->GetMarket(code).name : code;
            // There is no monitor table on this path, so the composite view goes under the
            // category's name.
            options.table = name;
            options.title = name + "(" + market + ")";
            options.compositeDefinition.name = name;
            // One fixed column: its field, variant type, length, caption, the dictionary that
            // turns its values into text, if any, and whether it is shown.
            struct SFixed {
                const char* acronym;
                int type;
                int length;
                const char* caption;
                const char* dictionary;
                bool shown;
            };
            // The order sets the columns' positions. TRADEBOARD must stay second, because the
            // filter below finds it by number.
            static constexpr SFixed kFixed[] = {
                {"I_CLIENT_NAME", VT_I4, 0, "Клиент", "clients_list", true},
                {"TRADEBOARD", VT_BSTR, 8, "Рынок", "markets", false},
                {"I_NAME", VT_BSTR, 32, "Код инструмента", nullptr, true},
                {"I_SHORTNAME", VT_BSTR, 32, "Инструмент", nullptr, true},
                {"I_DIRECTION", VT_I4, 0, "Направление", "dictionary_values", true},
                {"I_PRICESIZE", VT_UI4, 0, "Размер заявки", nullptr, true},
                {"I_STOPTAKE", VT_BSTR, 4, "Размер заявки", nullptr, true},
                {"I_PRICE", VT_R8, 0, "Цена", nullptr, true},
                {"I_TIME", VT_BSTR, 10, "Время", nullptr, true},
                {"I_EXECPRICE", VT_R8, 0, "Цена исполнения", nullptr, true},
                {"I_EXECTIME", VT_BSTR, 10, "Время исполнения", nullptr, true},
                {"I_ORDER_CONDITION", VT_I4, 0, "Статус", "dictionary_values", true},
                {"I_ORDER_CODE", VT_UI4, 0, "Номер заявки", nullptr, true},
                {"I_ORDERREF", VT_BSTR, 36, "Идентификатор группы", nullptr, true},
                {"I_SYSTEM", VT_I4, 0, "Отправлено", "dictionary_values", false},
                {"I_SENDER", VT_I4, 0, "Выставил", "clients_list", false},
            };
            for (const SFixed& fixed : kFixed)
                columns.push_back({fixed.acronym,
                                   fixed.caption,
                                   fixed.type,
                                   fixed.length,
                                   fixed.dictionary ? views->FindDictionary(fixed.dictionary) : 0,
                                   fixed.shown,
                                   {}});
            // Two service columns, then the client at 2 and the board at 3. The board column is
            // hidden but still limits the rows to this market.
            filter.SetFilterValueAt(3, CVarType(code.c_str()));
        }
        // The source tables are added when the columns are complete, on whichever path they were
        // made.
        for (const int kind : {11, 14, 15})
            tableview::AddCompositeSource(views->GetDataSource(), MarketTable(0, code, kind), options);
        options.filter = &filter;
        OpenTableView(options, true);
    } catch (const Win32::CException& e) {
        if (app::IMessages* messages = MainFrameServices().messages)
            messages->ShowError(e.GetWhere(), e.GetMessage(), 0, 0, false, true);
    } catch (...) {
    }
}

void CMainFrame::OpenPositions(UINT id) {
    const std::string code = CurrentCommandMarket().code;
    const bool bex = code == "BEX";
    // This one goes by name, without the options that the other position commands fill.
    if (id == 33615) {
        OpenTableViewByName(bex ? "POSITIONS_BEX" : "POSITIONS", nullptr, 0, 1);
        return;
    }
    TableViewOptions options;
    // With no current server the view is opened for the first one.
    options.serverIndex = std::max(CurrentServerIndex(), 0);
    switch (id) {
        case 33610:
            options.table = "POSITIONS_HOLD_CCP";
            break;
        case 33612:
            options.table = "POSITIONS_CCP";
            break;
        case 33617:
            options.table = bex ? "ACCOUNT_BALANCE_BEX" : "ACCOUNT_BALANCE";
            if (bex) options.market = "BEX";
            options.ctxMenu = 25;
            break;
        // Serves 33651, the one id left that OnViewCommand sends here.
        default:
            options.table = "RISK_PARAMS_BEX";
            options.market = "BEX";
            break;
    }
    OpenTableView(options, true);
}

// Opens the CETS positions of the current client that have the given value in the given field.
// Nothing happens on another market, without the table, or without a current server.
void CMainFrame::OpenCetsPositions(const char* field, const std::string& value, const std::string& title) {
    const int current = CurrentServerIndex();
    QvDb2::CTable* positions = ServerTable(current, "POSITIONS_CETS");
    app::IServerController* server = current >= 0 ? Server(static_cast<size_t>(current)) : nullptr;
    if (CurrentCommandMarket().code != "CETS" || !positions || !server) return;
    QvDb2::CTableFilter filter;
    filter.SetFilterValue(*positions, field, CVarType(value.c_str()));
    // The client's id is used as it is, with no test for -1 as in OpenTraders.
    filter.SetFilterValue(*positions, "I_CLIENT_NAME", CVarType(server->GetCurrentClient().id));
    TableViewOptions options;
    options.serverIndex = current;
    options.table = "POSITIONS_CETS";
    options.filter = &filter;
    options.title = title;
    options.market = "CETS";
    OpenTableView(options, true);
}

// ---- the window commands ----

bool CMainFrame::OnWindowCommand(UINT id) {
    switch (id) {
        case 57650:
            ::SendMessage(m_mdiClient, WM_MDICASCADE, 0, 0);
            return true;
        case 57651:
            ::SendMessage(m_mdiClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
            return true;
        case 57652:
            ::SendMessage(m_mdiClient, WM_MDITILE, MDITILE_VERTICAL, 0);
            return true;
        case 57649: {
            // The wait cursor lasts until the end of this case, when the object is destroyed.
            platform::ui::WaitCursor wait;
            CloseAllWindows();
            return true;
        }
        case 32971: {
            // The frame's own service comes first, then the program's window. With neither, the
            // command changes nothing and its mark is cleared.
            bool on = false;
            if (m_services.toggleSingleWindowMode)
                on = m_services.toggleSingleWindowMode();
            else if (app::IMainWindowServices* window = MainFrameServices().window)
                on = window->ToggleSingleWindowMode();
            UISetCheck(32971, on);
            return true;
        }
        default:
            // An id not listed above may be an entry of the menu's list of open windows; if it
            // names a child, that child is activated. Otherwise false leaves it to other handlers.
            if (const HWND child = m_mdiClient ? GetMdiChildOfCommand(m_mdiClient, id) : nullptr) {
                ::SendMessage(m_mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
                return true;
            }
            return false;
    }
}

// A child may close others while it closes.
void CMainFrame::CloseAllWindows() {
    // A copy is walked because a closing child leaves m_childWindows, which would break an
    // iteration over the list itself.
    const std::vector<IChildWindowConfiguration*> children = m_childWindows;
    for (IChildWindowConfiguration* child : children)
        if (std::find(m_childWindows.begin(), m_childWindows.end(), child) != m_childWindows.end())
            child->Close();
}

void CMainFrame::RefreshMarketsCombo() {
    if (!m_marketsCombo) return;
    try {
        m_marketsCombo->FillMarkets();
    } catch (const Win32::CException& e) {
        // A failed refill is logged with the first server and goes no further, so it cannot stop
        // the caller.
        if (ITableViewServer* server = ViewServer(0)) server->LogError(e.GetWhere(), e.GetMessage());
    }
}

void CMainFrame::OnMarketSelected() {
    if (!m_marketsCombo) return;
    const std::string text = m_marketsCombo->GetSelectedText();
    // An empty selection sets no market; OnIdle still runs.
    if (!text.empty() && m_services.setCurrentMarket) m_services.setCurrentMarket(text);
    OnIdle();
}

// ---- which commands the server's tables offer ----

SCommandTableLookups CMainFrame::CommandTableLookups() {
    // The functions capture the frame and must not outlive it. They look things up when called,
    // not now, so they follow a later change of the current server.
    SCommandTableLookups lookups;
    lookups.hasTable = [this](int index, const char* table) { return ServerTable(index, table) != nullptr; };
    // Board tables are named by the first server, whichever server is current.
    lookups.mainMarketTable = [this](const std::string& board, int kind) {
        return MarketTable(0, board, kind);
    };
    lookups.catalog = [this]() -> const QvMeta::CCatalog* {
        // The catalog, unlike the board tables, is the current server's.
        ITableViewServer* server = ViewServer(CurrentServerIndex());
        return server ? server->GetCatalog() : nullptr;
    };
    return lookups;
}

// Filled from the trading server's tables, not the current server's.
void CMainFrame::FillCommandTables() { m_commandTables.Fill(TradingServerIndex()); }

// The current market is passed in at each call, so the answer changes with it while the filled map
// stays.
bool CMainFrame::IsCommandAvailable(UINT command, int kind, bool link) {
    return m_commandTables.IsCommandAvailable(command, CurrentCommandMarket(), kind, link);
}

bool CMainFrame::IsTableOnBoard(const std::string& table) {
    return m_commandTables.IsTableOnBoard(CurrentCommandMarket(), table);
}

// WM_USER+56 and +77: the server's tables changed (a catalog came, or the load ended): the map is
// built again and every board asked again.
LRESULT CMainFrame::OnCommandTables(WPARAM, LPARAM, BOOL&) {
    // Both must be emptied before the map is filled, or questions would still be answered from the
    // former tables.
    m_commandTables.Clear();
    m_commandTables.ClearCaches();
    FillCommandTables();
    // Comes last, when the new map is there to be asked.
    OnIdle();
    return 0;
}

// ---- the main server's load and connection ----

void CMainFrame::ConsumeMainServer() {
    app::IServerController* first = Server(0);
    QvController::CBaseController* base = first ? first->GetBaseController() : nullptr;
    // Made once: a second call keeps the consumer there is. Without a base controller nothing is
    // made, so the call can be repeated later.
    if (base && !m_serverConsumer) m_serverConsumer = std::make_unique<CServerConsumer>(base, *this);
}

// The consumer was given this frame to call, so it must go before the frame does.
void CMainFrame::StopConsumingMainServer() { m_serverConsumer.reset(); }

// Asks the server's catalog, not its loaded data, so a table that is described but that
// ServerTable does not find can still be known.
bool CMainFrame::IsTableKnown(int serverIndex, const std::string& table) const {
    ITableViewServer* server = ViewServer(serverIndex);
    STableCatalogInfo info;
    return server && server->FindCatalogTable(table, info);
}

bool CMainFrame::IsCopyTable(int serverIndex, const std::string& table) const {
    ITableViewServer* server = ViewServer(serverIndex);
    STableCatalogInfo info;
    // type is read only after the lookup has succeeded, as info is filled by it; 41 is the type
    // taken for a copy table.
    return server && server->FindCatalogTable(table, info) && info.type == 41;
}

// A server's events may still come while the frame's window is gone.
void CMainFrame::OnDataLoadComplete() {
    if (!m_hWnd || m_destroyed) return;
    if (m_services.saveSettings) m_services.saveSettings();
    WriteStrategyWarnings();
    CloseVanishedViews();
    // The order counts: the caches go first, then the default market is set, then the map is
    // filled if need be, and OnIdle comes after all of them.
    m_commandTables.ClearCaches();
    ApplyDefaultMarketAndClient();
    // A map that OnCommandTables has already built is kept; OnConnectionLost empties it, so the
    // load after a reconnection builds it anew.
    if (m_commandTables.IsEmpty()) FillCommandTables();
    OnIdle();
    // Covers the first load and a reconnection, as the loss of the connection clears the flag. A
    // later end of load does not send the requests again.
    if (!m_serverTimeStarted) RequestServerTime();
}

// The strategies whose orders ask for a warning, or which synchronise at start, as the external
// systems' log says at every end of a load. Without the trading server's strategies table there are
// no strategies to speak of.
void CMainFrame::WriteStrategyWarnings() {
    // Without the service the table is not read at all.
    if (!m_services.strategyWarnings) return;
    const QvDb2::CTable* strategies = ServerTable(TradingServerIndex(), "S_STRATEGIES");
    Win32::CLogFile* log = m_services.strategyLog ? m_services.strategyLog() : nullptr;
    if (!strategies || !log) return;
    const int idColumn = strategies->GetColumnIndex("I_STRATEGYID", -1);
    if (idColumn < 0) return;
    std::unordered_set<LONG> present;
    // The ids are gathered once, and each setting is then checked against the set instead of
    // searching the table again.
    if (!strategies->GetDistinctLongValues(static_cast<unsigned>(idColumn), present)) return;
    // The position is the warning mode, 1 to 3. The null at 0 is not used, since the mode is
    // tested before the text is taken.
    static constexpr const char* kWarnings[] = {
        nullptr, "По стратегии %i включены предупреждения для заявок на покупку",
        "По стратегии %i включены предупреждения для заявок на продажу",
        "По стратегии %i включены предупреждения для всех заявок"};
    for (const auto& [id, warning] : m_services.strategyWarnings()) {
        // A setting for a strategy that the server's table does not list is not mentioned.
        if (!present.count(id)) continue;
        char text[160];
        if (warning.mode >= 1 && warning.mode <= 3) {
            std::snprintf(text, sizeof text, kWarnings[warning.mode], id);
            log->Write("\n\nOnDataLoadComplete: ", text);
        }
        // Independent of the mode, so one strategy can write two lines.
        if (warning.synchronise) {
            std::snprintf(text, sizeof text, "Синхронизация при старте включена по стратегии %i", id);
            log->Write("\n\nOnDataLoadComplete: ", text);
        }
    }
}

void CMainFrame::ApplyDefaultMarketAndClient() {
    const SDefaultMarketAndClient defaults =
        m_services.defaultMarketAndClient ? m_services.defaultMarketAndClient() : SDefaultMarketAndClient();
    // Does nothing when the program gave no service for it.
    const auto setMarket = [this](const std::string& code) {
        if (m_services.setCurrentMarket) m_services.setCurrentMarket(code);
    };
    if (defaults.useDefaultMarket) {
        if (!defaults.market.empty() && m_applyDefaultMarket) setMarket(defaults.market);
        // The default market is set at one load only; later loads leave the user's choice alone.
        // The flag is cleared even when the default is empty.
        m_applyDefaultMarket = false;
    } else if (!m_chosenMarket.empty()) {
        // With the default switched off, the remembered market is set again at each load while
        // there is one.
        setMarket(m_chosenMarket);
    }
    // Has no such flag: the default client is set at every end of load.
    if (defaults.useDefaultClient && !defaults.client.empty() && m_services.setCurrentClientByLogin)
        m_services.setCurrentClientByLogin(defaults.client);
}

void CMainFrame::OnConnectionLost() {
    if (!m_hWnd || m_destroyed) return;
    // An empty map is also the sign by which OnDataLoadComplete knows that it must fill it.
    m_commandTables.Clear();
    m_serverTimeStarted = false;
    SetConnectImages(1, 437);
    OnIdle();
    m_chosenMarket.clear();
    if (m_services.releaseRouter) m_services.releaseRouter();
    // Unless it is set again, the load after a reconnection does not go back to the default
    // market.
    m_applyDefaultMarket = false;
}

}  // namespace mainframe

// ---- the all-trades history of one instrument ----

namespace mainframe {

// Asks the user's terms for one instrument's history, turns them into a query and opens the view.
// The message brings two C strings, the board and the instrument code; each failed step ends with
// 0 and no window.
LRESULT CMainFrame::OnOpenTradesHistory(WPARAM wParam, LPARAM lParam, BOOL&) {
    const auto* boardText = reinterpret_cast<const char*>(wParam);
    const auto* codeText = reinterpret_cast<const char*>(lParam);
    if (!boardText || !codeText || !m_services.askTradesHistory) return 0;
    // The texts are the sender's only while it waits.
    const std::string board = boardText;
    const std::string code = codeText;
    const int current = CurrentServerIndex();
    // Tested before the index is used for the table's name and lookup.
    if (current < 0) return 0;
    const std::string tableName = MarketTable(current, board, 2);
    const QvDb2::CTable* table = tableName.empty() ? nullptr : ServerTable(current, tableName);
    if (!table) return 0;
    // The query is built from the positions of name, time and date; -1 marks one the table lacks,
    // and the test below then stops.
    const backoffice::STradesHistoryColumns columns{table->GetColumnIndex("I_NAME", -1),
                                                    table->GetColumnIndex("I_TIME", -1),
                                                    table->GetColumnIndex("I_DATE", -1)};
    if (columns.name < 0 || columns.time < 0 || columns.date < 0) return 0;
    backoffice::SAllTradesHistoryRequest answer;
    // false means that there is nothing to open. Asked after the table checks, so the user is not
    // questioned for a history that could not be shown.
    if (!m_services.askTradesHistory(board, code, answer)) return 0;
    // An answer without an instrument means the one the message named.
    if (answer.instrument.empty()) answer.instrument = code;
    backoffice::STradesHistoryQuery query;
    // The program may supply its own clock; the system time is the fallback.
    const std::time_t now = m_services.clock ? m_services.clock() : std::time(nullptr);
    // Terms from which no query can be built end here, before a view is opened.
    if (!backoffice::BuildTradesHistoryQuery(answer, columns, now, query)) return 0;
    TableViewOptions options;
    options.serverIndex = current;
    options.table = tableName;
    options.market = board;
    options.draw = 15;
    options.order = false;
    options.totals = 0;
    OpenAllTradesHistoryView(options, query, true);
    return 0;
}

}  // namespace mainframe
