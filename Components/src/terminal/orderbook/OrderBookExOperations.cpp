/*
 * Turns a wish to cancel or remove orders shown in the book into an SEditRowRequest and hands it
 * to the row editor through the window openers; no order is touched here directly. The cancel and
 * the stop removals run their refusal checks first, then build the request and call ShowRowEditor.
 * True therefore means that the editor was asked to open, not that an order is gone. The services
 * are fetched anew on each call, and a missing opener ends it with false.
 */
#include "terminal/orderbook/OrderBookExOperations.h"

#include "terminal/app/Model.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/orderbook/OrderBookEx.h"
#include "terminal/orderbook/OrderBookServices.h"
#include "terminal/server/ServerController.h"

namespace orderbook {

namespace {

// While an outside connector routes the orders, the server's editors cannot act for it.
bool RefuseForOutsideConnector() {
    if (!ConnectorsManager::IsExternalConnectorActive()) return false;
    if (app::IMessages* messages = OrderBookServices().messages)
        messages->ShowError("Внимание, пользователь!",
                            "Использован механизм внешних коннекторов, в котором данное действие недоступно!",
                            0, 0, true, true);
    return true;
}

// The removal request of a row of the board's table of that kind on the first server's catalog.
bool RemoveRow(const std::string& board, std::int64_t rowKey, int tableKind, int serverIndex) {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    CServerController* server = services ? services->GetServerController(0) : nullptr;
    app::IWindowOpeners* openers = OrderBookServices().openers;
    if (!server || !openers) return false;
    SEditRowRequest request;
    request.m_nServer = serverIndex;
    request.m_strTable = server->GetMarketTableName(board, tableKind);
    request.m_nRowKey = rowKey;
    // The operation stays kNew for a removal too; m_nKind is what asks the editor to remove the
    // row named by m_nRowKey.
    request.m_nOperation = SEditRowRequest::kNew;
    request.m_strMarket = board;
    request.m_nKind = kRemoveStoredOrderKind;
    // Without a table name there is nothing to edit, so the caller gets false and no window opens.
    if (request.m_strTable.empty()) return false;
    openers->ShowRowEditor(request);
    return true;
}

}  // namespace

SEditRowRequest MakeCancelAtPriceRequest(const std::string& board, const std::string& secCode, bool sell,
                                         double price, int serverIndex) {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    const app::IServerAccess* servers = OrderBookServices().servers;
    QvModel::CModel* model = services ? services->GetModel(serverIndex) : nullptr;
    // The client is taken from the currently selected server's model, which may differ from that
    // of `serverIndex`; without server access index 0 is used.
    QvModel::CModel* current =
        services ? services->GetModel(servers ? servers->GetCurrentServerIndex() : 0) : nullptr;
    SEditRowRequest request;
    request.m_nServer = serverIndex;
    request.m_strTable = "DEL_ORDERS";
    request.m_nOperation = SEditRowRequest::kNew;
    request.m_strMarket = model ? model->GetMarket(board).code : board;
    if (request.m_strMarket.empty()) request.m_strMarket = board;
    const LONG client = current ? current->GetCurrentClient().id : -1;
    // A sell at 101.5 for client 7 gives 4, 7, the security code, 101.5; a buy starts with 3.
    // Without a current model the client is -1, sent as 4294967295.
    request.m_values = {CVarType(static_cast<std::int32_t>(sell ? 4 : 3)),
                        CVarType(static_cast<unsigned>(client)), CVarType(secCode.c_str()), CVarType(price)};
    return request;
}

bool CancelOrdersAtPrice(const std::string& board, const std::string& secCode, bool sell, double price,
                         int serverIndex) {
    if (RefuseForOutsideConnector()) return false;
    app::IWindowOpeners* openers = OrderBookServices().openers;
    if (!openers) return false;
    openers->ShowRowEditor(MakeCancelAtPriceRequest(board, secCode, sell, price, serverIndex));
    return true;
}

bool RemoveStopLoss(const std::string& board, std::int64_t rowKey, int serverIndex) {
    // Asked before the connector check so that an unavailable stop-loss fails silently instead of
    // showing the connector message.
    if (IsStopLossUnavailable()) return false;
    if (RefuseForOutsideConnector()) return false;
    return RemoveRow(board, rowKey, 14, serverIndex);
}

bool RemoveTakeProfit(const std::string& board, std::int64_t rowKey, int serverIndex) {
    if (IsTakeProfitUnavailable()) return false;
    if (RefuseForOutsideConnector()) return false;
    return RemoveRow(board, rowKey, 15, serverIndex);
}

bool RemoveAlert(const std::string& board, std::int64_t rowKey, int serverIndex) {
    return RemoveRow(board, rowKey, 14, serverIndex);
}

}  // namespace orderbook
