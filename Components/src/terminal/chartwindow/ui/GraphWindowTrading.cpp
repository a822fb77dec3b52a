// The chart window's trading commands: order tickets at the clicked price and the price level of a
// mark (its move itself goes through the trade-info overlay's mover).
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "terminal/app/AdminController.h"
#include "terminal/app/Model.h"
#include "terminal/chartwindow/TradeTickets.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/chartwindow/ui/TradeInfoOverlay.h"
#include "terminal/foundation/Exception.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/tables/RowEditRequest.h"

namespace {

constexpr UINT kBuyAtPoint = 33529;
constexpr UINT kSellAtPoint = 33530;
// The new-row form of the request's table.
constexpr int kNewRowForm = 9;

}  // namespace

bool CGraphWindow::FindTicketInstrument(std::string& market, std::string& code) const {
    if (m_iContextMenuZone < 0 || m_iContextMenuZone >= static_cast<int>(m_graphConfig.size())) return false;
    const SGraphConfigZone& zone = m_graphConfig[static_cast<size_t>(m_iContextMenuZone)];
    market.clear();
    code.clear();
    if (!zone.instruments.empty()) {
        market = zone.instruments.front().market;
        code = zone.instruments.front().seccode;
    } else if (!zone.mathmodels.empty()) {
        auto* server = static_cast<CServerController*>(GetSupport());
        std::map<std::string, QvModel::CMarket> markets;
        if (server) server->GetModel().GetAvailableMarkets(markets);
        std::vector<std::string> boards;
        for (const auto& [board, record] : markets) boards.push_back(board);
        SplitGroupKey(zone.mathmodels.front().groupkey, boards, market, code);
    }
    return true;
}

void CGraphWindow::OpenOrderTicket(bool buy) {
    auto* server = static_cast<CServerController*>(GetSupport());
    std::string market, code;
    if (!server || !FindTicketInstrument(market, code)) return;
    const SSecurityInfo instrument = server->GetValuation().GetModel().GetInstrumentBySecCode(market, code);
    if (instrument.rowId == -1) return;
    SEditRowRequest request;
    request.m_nServer = m_serverIndex;
    request.m_strTable = server->GetMarketTableName(market, CTradeInfoOverlay::kOrders);
    request.m_nOperation = SEditRowRequest::kNew;
    request.m_strMarket = market;
    request.m_nKind = kNewRowForm;
    request.m_values = {CVarType(code.c_str()), CVarType(buy ? 1 : 0)};
    const double price = RoundTicketPrice(m_clickPrices[0], instrument.minStep, buy);
    m_clickPrices[0] = price;
    if (std::abs(price) > 1e-8 * std::max(1.0, std::abs(price))) {
        request.m_values.emplace_back(price);
    } else if (const double quote = buy ? m_clickPrices[1] : m_clickPrices[2]; quote != 0) {
        request.m_values.emplace_back(quote);
    } else {
        std::vector<double> last;
        request.m_values.emplace_back(
            server->GetQuoteFields(market, code, {"I_LAST"}, last) && !last.empty() ? last.front() : 0.0);
    }
    request.m_values.emplace_back(0);
    request.m_values.emplace_back(0xFFFFFFFFu);
    if (CQvAdminController* admin = GetAdminController()) admin->ShowRowEditor(request);
}

bool CGraphWindow::OnTradeCommand(UINT id) {
    try {
        switch (id) {
            case kBuyAtPoint:
            case kSellAtPoint:
                if (m_graph) OpenOrderTicket(id == kBuyAtPoint);
                return true;
            default:
                return false;
        }
    } catch (const Win32::CException& error) {
        ShowError(error.GetWhere(), error.GetMessage());
        return true;
    }
}
