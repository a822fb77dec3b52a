// The chart window's trading commands: order, stop-loss, take-profit and alert tickets at the clicked
// price, the order book of a zone's instrument, the strategies table of a strategy chart, and a
// mark's order or level moved (dragged or given its level) or cancelled through the mark mover.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "terminal/app/MainFrame.h"
#include "terminal/app/Model.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/chartwindow/ChartWindowServices.h"
#include "terminal/chartwindow/TradeTickets.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/chartwindow/ui/GraphWindowMenuIds.h"
#include "terminal/chartwindow/ui/TradeInfoOverlay.h"
#include "terminal/chartwindow/ui/TradeMarkMover.h"
#include "terminal/charts/TradeInfoDraw.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/tables/RowEditRequest.h"
#include "terminal/tables/filters/TableFilter.h"

using namespace chart_menu;

namespace {

// The new-row form of the request's table.
constexpr int kNewRowForm = 9;
// Stands in for kNewRowForm when OpenLevelTicket is asked for an alert, whose request still names
// the stop-loss table.
constexpr int kAlertForm = 6;
// The rollback a new take-profit starts with.
constexpr double kTakeProfitRollback = 10;
// The trading server's strategies, in a view with the strategies' drawer and row menu.
constexpr const char* kStrategiesTable = "S_STRATEGIES";
constexpr int kStrategiesDraw = 19;
constexpr int kStrategiesMenu = 21;
// The new-order key of the main window (F2).
constexpr UINT kAccelNewOrder = 32987;

// The instrument's last price; 0 without a quote.
double LastPrice(CServerController& server, const std::string& market, const std::string& code) {
    // A failed request and an empty answer both come back as 0.0, which the callers take as "no
    // price" and not as a real level.
    std::vector<double> last;
    return server.GetQuoteFields(market, code, {"I_LAST"}, last) && !last.empty() ? last.front() : 0.0;
}

}  // namespace

// Resolves the zone of m_iContextMenuZone: its first instrument wins, and a zone with indicators
// only falls back to the group key of its first one, split with the server's market codes. True
// means only that the zone index was in range. Both strings can still be empty, so callers that
// need them must test them.
bool CGraphWindow::FindTicketInstrument(std::string& market, std::string& code) const {
    if (m_iContextMenuZone < 0 || m_iContextMenuZone >= static_cast<int>(m_graphConfig.size())) return false;
    const SGraphConfigZone& zone = m_graphConfig[static_cast<size_t>(m_iContextMenuZone)];
    // Cleared so that a zone with neither instruments nor indicators hands back empty strings, not
    // what the caller had in them.
    market.clear();
    code.clear();
    if (!zone.instruments.empty()) {
        market = zone.instruments.front().market;
        code = zone.instruments.front().seccode;
    } else if (!zone.mathmodels.empty()) {
        auto* server = static_cast<CServerController*>(GetSupport());
        // Without a server the board list stays empty and the key is still split, only with no
        // market codes to go by.
        std::map<std::string, QvModel::CMarket> markets;
        if (server) server->GetModel().GetAvailableMarkets(markets);
        std::vector<std::string> boards;
        for (const auto& [board, record] : markets) boards.push_back(board);
        SplitGroupKey(zone.mathmodels.front().groupkey, boards, market, code);
    }
    return true;
}

// Opens a new order row in the editor for the context menu's zone. The request's values have no
// names, only their order: code, side (1 buy, 0 sell), price, then two fixed values. True says
// that the editor was asked to open, not that an order was sent.
bool CGraphWindow::OpenOrderTicket(bool buy) {
    auto* server = static_cast<CServerController*>(GetSupport());
    std::string market, code;
    if (!server || !FindTicketInstrument(market, code)) return false;
    const SSecurityInfo instrument = server->GetValuation().GetModel().GetInstrumentBySecCode(market, code);
    // A row id of -1 means that the model does not know the instrument; this also stops an empty
    // code from an indicator zone before its price step is used.
    if (instrument.rowId == -1) return false;
    SEditRowRequest request;
    request.m_nServer = m_serverIndex;
    request.m_strTable = server->GetMarketTableName(market, CTradeInfoOverlay::kOrders);
    request.m_nOperation = SEditRowRequest::kNew;
    request.m_strMarket = market;
    request.m_nKind = kNewRowForm;
    request.m_values = {CVarType(code.c_str()), CVarType(buy ? 1 : 0)};
    // The rounded price is written back to m_clickPrices[0], so whoever reads the clicked price
    // after this call gets the rounded one.
    const double price = RoundTicketPrice(m_clickPrices[0], instrument.minStep, buy);
    m_clickPrices[0] = price;
    // A zero test with a tolerance that grows with the price: 1e-9 counts as zero, while -37.5
    // passes because 37.5 is above 3.75e-7. On zero the price falls back to m_clickPrices[1] for a
    // buy or m_clickPrices[2] for a sell, and then to the last price.
    if (std::abs(price) > 1e-8 * std::max(1.0, std::abs(price))) {
        request.m_values.emplace_back(price);
    } else if (const double quote = buy ? m_clickPrices[1] : m_clickPrices[2]; quote != 0) {
        request.m_values.emplace_back(quote);
    } else {
        // Without a quote this is 0, and the ticket still opens with that price.
        request.m_values.emplace_back(LastPrice(*server, market, code));
    }
    request.m_values.emplace_back(0);
    request.m_values.emplace_back(0xFFFFFFFFu);
    app::IWindowOpeners* openers = ChartWindowServices().openers;
    if (!openers) return false;
    openers->ShowRowEditor(request);
    return true;
}

// Handles ticket commands that do not come from a click on the chart. The return value says
// whether the command was taken; result is 1 only when F2 opened an order ticket. F2 is taken
// whatever the sender, the three menu commands only with a nonzero sender.
bool CGraphWindow::OnOutsideTicketCommand(UINT id, LPARAM sender, LRESULT& result) {
    const bool newOrder = id == kAccelNewOrder;
    if (!newOrder && (sender == 0 || (id != kMenuStopLoss && id != kMenuTakeProfit && id != kMenuAlert)))
        return false;
    result = 0;
    auto* server = static_cast<CServerController*>(GetSupport());
    // There is no clicked zone here, so the first zone that has an instrument serves; zones
    // holding only indicators are passed over.
    const auto zone = std::find_if(m_graphConfig.begin(), m_graphConfig.end(),
                                   [](const SGraphConfigZone& entry) { return !entry.instruments.empty(); });
    // Without an instrument F2 is the frame's own ticket.
    if (!m_graph || !server || zone == m_graphConfig.end()) return true;
    // The ticket methods find their instrument through this member, so it must be set before they
    // run. It keeps this zone afterwards.
    m_iContextMenuZone = static_cast<int>(zone - m_graphConfig.begin());
    const SGraphConfigInstrument& instrument = zone->instruments.front();
    // The last price takes the place of a clicked one. The two fallback prices are zeroed so that
    // values from an earlier click cannot get into this ticket.
    m_clickPrices[0] = LastPrice(*server, instrument.market, instrument.seccode);
    m_clickPrices[1] = m_clickPrices[2] = 0.0;
    try {
        if (newOrder)
            result = OpenOrderTicket(true) ? 1 : 0;
        else
            OnTradeCommand(id);
    } catch (const Win32::CException& error) {
        // OnTradeCommand catches this exception type itself, so what arrives here comes from the
        // direct OpenOrderTicket call or the preparation. The result then stays 0 and the command
        // still counts as handled.
        ShowError(error.GetWhere(), error.GetMessage());
    }
    return true;
}

// Gives 0 for a position below zero and 1 for everything else, including no position, no matching
// row and a missing table or column. A held amount of -5 gives 0; 0 or 5 gives 1.
int CGraphWindow::GetPositionSign(const std::string& market, const std::string& code) const {
    auto* server = static_cast<CServerController*>(GetSupport());
    QvDb2::CDataSource* source = server ? server->GetDataSource() : nullptr;
    const std::string name = source ? server->GetMarketTableName(market, CTradeInfoOverlay::kPositions) : "";
    QvDb2::CTable* table = name.empty() ? nullptr : source->GetTable(name.c_str());
    // A derivatives position is what the trader plans to hold.
    const char* held = QvModel::CModel::IsDerivativesMarket(market) ? "I_PLANNED" : "I_CURRENT_PORTFOLIO";
    if (!table || table->GetColumnIndex("I_SECCODE", -1) < 0 || table->GetColumnIndex(held, -1) < 0) return 1;
    // The current client's row of the instrument: another client's position says nothing of his side.
    const bool byClient = table->GetColumnIndex("I_CLIENT_NAME", -1) >= 0;
    // The server needs no second check: a table was found above, and that happens only with a
    // server.
    const LONG client = server->GetValuation().GetModel().GetCurrentClientId();
    // -1 marks "no row met yet". The first matching row replaces it with 0 or 1, after which the
    // callback returns at once for the remaining rows, so later matches cannot change the answer.
    int sign = -1;
    table->ForEachRow([&](const QvDb2::CRow& row) {
        if (sign >= 0 || row.GetField(*table, "I_SECCODE").GetString() != code) return;
        // When the table has no client column this filter is off and the first row of the
        // instrument decides.
        if (byClient && row.GetField(*table, "I_CLIENT_NAME").GetInt64() != client) return;
        sign = row.GetField(*table, held).GetDouble() < 0 ? 0 : 1;
    });
    return sign < 0 ? 1 : sign;
}

// Opens a stop-loss, take-profit or alert row in the editor. The order of values is part of the
// request: code, side or direction, price or level, two fixed values, then for stop-loss and
// take-profit a quote, and for take-profit a rollback as well.
void CGraphWindow::OpenLevelTicket(int tableKind, bool alert) {
    auto* server = static_cast<CServerController*>(GetSupport());
    const app::ServiceSet& services = ChartWindowServices();
    std::string market, code;
    if (!server || !services.openers || !services.servers || !FindTicketInstrument(market, code)) return;
    SEditRowRequest request;
    request.m_nServer = m_serverIndex;
    request.m_strTable = server->GetMarketTableName(market, tableKind);
    request.m_nOperation = SEditRowRequest::kNew;
    request.m_strMarket = market;
    request.m_nKind = alert ? kAlertForm : kNewRowForm;
    request.m_values = {CVarType(code.c_str())};
    // A lambda, so that the server is asked for the last price only on the paths that need it.
    const auto lastPrice = [&] { return LastPrice(*server, market, code); };
    const double clicked = m_clickPrices[0];
    // The zone index used in this branch was range-checked by FindTicketInstrument above.
    if (alert) {
        // The level is the clicked price on an instrument's zone and the last price on an indicator's;
        // without either it is an integer 0. The alert form reads a direction before it: above (0)
        // unless the level is below the last price.
        const SGraphConfigZone& zone = m_graphConfig[static_cast<size_t>(m_iContextMenuZone)];
        const double last = code.empty() ? 0.0 : lastPrice();
        const double level = !zone.instruments.empty() ? clicked : last;
        // With the last price at 100, a level of 95 gives 1 and a level of 105 gives 0. A missing
        // level or last price also gives 0.
        request.m_values.emplace_back(level != 0 && last != 0 && level < last ? 1 : 0);
        if (level != 0)
            request.m_values.emplace_back(level);
        else
            request.m_values.emplace_back(0);
    } else {
        const int sign = GetPositionSign(market, code);
        request.m_values.emplace_back(sign);
        // The clicked price comes first, then the fallback for the position's side, then the last
        // price. Unlike in OpenOrderTicket, the price is not rounded to the instrument's step
        // here.
        double price = clicked;
        if (price == 0) price = sign ? m_clickPrices[1] : m_clickPrices[2];
        if (price == 0) price = lastPrice();
        request.m_values.emplace_back(price);
    }
    request.m_values.emplace_back(0);
    request.m_values.emplace_back(0xFFFFFFFFu);
    if (!alert) {
        // A failed request resets both numbers, so a half-filled answer never reaches the ticket.
        double first = 0, second = 0;
        if (!services.servers->GetDerivativeQuoteValues(market, code, first, second, m_serverIndex))
            first = second = 0;
        // Index 1 holds the position sign, since the code was put in first: sign 1 takes the
        // second quote value, sign 0 the first. Anything inserted ahead of the sign would break
        // this lookup.
        request.m_values.emplace_back(request.m_values[1].GetInt64() != 0 ? second : first);
        // Comes last and for take-profits only: their request has seven values, a stop-loss
        // request six.
        if (tableKind == CTradeInfoOverlay::kTakeProfits) request.m_values.emplace_back(kTakeProfitRollback);
    }
    services.openers->ShowRowEditor(request);
}

// Opens the book only when the zone points to a single instrument: one instrument with any number
// of indicators, or one indicator alone. With two instruments the command does nothing.
void CGraphWindow::OpenZoneOrderBook() {
    if (m_iContextMenuZone < 0 || m_iContextMenuZone >= static_cast<int>(m_graphConfig.size())) return;
    const SGraphConfigZone& zone = m_graphConfig[static_cast<size_t>(m_iContextMenuZone)];
    const bool one =
        zone.instruments.size() == 1 || (zone.instruments.empty() && zone.mathmodels.size() == 1);
    std::string market, code;
    // The market is tested separately because FindTicketInstrument also returns true when it found
    // none.
    if (!one || !FindTicketInstrument(market, code) || market.empty()) return;
    if (app::IWindowOpeners* openers = ChartWindowServices().openers)
        openers->OpenOrderBookEx(market, code, m_serverIndex);
}

// Shows the strategies table filtered to this chart's strategy. The table and the server index
// belong to the trading server, while the market code is the current server's.
void CGraphWindow::OpenStrategyTable() {
    if (m_graphConfig.empty() || !m_selSeries || m_iContextMenuZone < 0 ||
        m_iContextMenuZone >= static_cast<int>(m_graphConfig.size()))
        return;
    const app::ServiceSet& services = ChartWindowServices();
    app::IServerAccess* servers = services.servers;
    app::IServerController* current = servers ? servers->GetCurrentServerController() : nullptr;
    app::IServerController* trading = servers ? servers->GetTradingServerController() : nullptr;
    QvController::CBaseController* base = trading ? trading->GetBaseController() : nullptr;
    QvDb2::CTable* table =
        base && base->GetDataSource() ? base->GetDataSource()->GetTable(kStrategiesTable) : nullptr;
    if (!current || !table || !services.openers) return;
    app::TableViewOptions options;
    // The view wants an index, not a pointer, so the trading server is looked up by address; if it
    // is not in the list, the option keeps its default.
    for (size_t i = 0; i < servers->GetServerControllerCount(); ++i)
        if (servers->GetServerController(static_cast<int>(i)) == trading)
            options.serverIndex = static_cast<int>(i);
    options.table = kStrategiesTable;
    options.market = current->GetCurrentMarketCode();
    options.draw = kStrategiesDraw;
    options.ctxMenu = kStrategiesMenu;
    // The options hold only the filter's address, so the filter has to live until OpenTableView
    // has returned.
    QvDb2::CTableFilter filter;
    filter.SetFilterValue(*table, "I_STRATEGYID", CVarType(static_cast<int>(m_strategyId)));
    options.filter = &filter;
    services.openers->OpenTableView(options, nullptr);
}

// No exception leaves this method: a known one goes to the log without a message box, and others
// end here.
void CGraphWindow::OnLevelMoved(std::int64_t rowKey, const std::string& modelName, double level) {
    try {
        if (m_markMover) m_markMover->Move(rowKey, modelName, level, true);
    } catch (const Win32::CException& error) {
        LogChartError(error);
    } catch (...) {
    }
}

// The mark is stored first because OnTradeCommand takes it from the window's members, not from the
// message. SendMessage returns only when the command has been processed.
void CGraphWindow::SendMarkCommand(UINT command, const QvGraph::CTradeInfoDraw& mark) {
    SetMenuTradeItem(mark.GetIdentifier(), mark.GetModelName());
    SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

// True means that the id belongs to this set, even if a precondition failed and nothing opened;
// false leaves the command to the caller.
bool CGraphWindow::OnTradeCommand(UINT id) {
    try {
        switch (id) {
            case kMenuBuy:
            case kMenuSell:
                if (m_graph) OpenOrderTicket(id == kMenuBuy);
                return true;
            case kMenuStopLoss:
                OpenLevelTicket(CTradeInfoOverlay::kStopLosses, false);
                return true;
            case kMenuTakeProfit:
                OpenLevelTicket(CTradeInfoOverlay::kTakeProfits, false);
                return true;
            case kMenuAlert:
                OpenLevelTicket(CTradeInfoOverlay::kStopLosses, true);
                return true;
            case kMenuOrderBook:
                OpenZoneOrderBook();
                return true;
            case kMenuStrategyWindow:
                OpenStrategyTable();
                return true;
            case kMenuEditLevel:
            case kMenuDeleteLevel: {
                // A mark's command acts once on the mark its gesture named, never on one of an earlier
                // menu.
                const std::int64_t key = m_menuTradeKey;
                const std::string model = m_menuTradeModel;
                // The key and model are copied before this reset, which would otherwise wipe them,
                // and the reset comes before the action, so the mark is forgotten even if the
                // mover throws.
                SetMenuTradeItem(-1, "");
                if (!m_graph || !m_markMover || key == -1) return true;
                if (id == kMenuEditLevel)
                    m_markMover->EditLevel(key, model);
                else
                    m_markMover->Delete(key, model);
                return true;
            }
            default:
                return false;
        }
    } catch (const Win32::CException& error) {
        ShowError(error.GetWhere(), error.GetMessage());
        return true;
    }
}
