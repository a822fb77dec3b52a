#include "terminal/orderbook/OrderPlacement.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "terminal/app/Model.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/connectors/RouterOrders.h"
#include "terminal/foundation/Exception.h"

namespace orderbook {

namespace {

// A whole decimal number, nothing else.
bool ReadClientNumber(const std::string& text, int& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || number < 0 || number > 0x7FFFFFFF) return false;
    value = static_cast<int>(number);
    return true;
}

}  // namespace

bool PlaceOrder(int clientId, std::string board, std::string secCode, bool buy, double price,
                const std::string& priceFormat, int quantity, bool margin, std::string account, int reserved,
                int serverIndex, bool noConfirmation, const char* reference) {
    (void)priceFormat, (void)reserved;
    connectors::IRouteServices* services = connectors::GetRouteServices();
    if (!services || !std::isfinite(price) || price < 0 || quantity < 1) return false;

    if (services->IsExternalConnectorActive()) {
        if (!services->GetActiveRouter()) return false;
        const std::string connector = services->GetActiveConnectorId();
        if (connector == "Quik") {
            // The order goes as the client the QUIK terminal knows; a code that is no number names none.
            if (!ReadClientNumber(services->GetConnectorSetting("Quik", "code"), clientId)) return false;
            account = services->GetConnectorSetting("Quik", "account");
        } else if (connector == "Brevant") {
            clientId = std::atoi(services->GetConnectorSetting("Brevant", "login").c_str());
            account = services->GetBrevantAccount(board == "PSFU");
        } else if (connector == "TXML") {
            clientId = std::atoi(services->GetConnectorSetting("TXML", "login").c_str());
        }
    }

    SOrderDescription d;
    d.requestKind = 1;
    d.clientId = static_cast<std::uint32_t>(clientId);
    d.secCode = secCode;
    d.known |= SOrderInstrument::kSecCodeKnown;
    d.board = board;
    d.boardKnown = 1;
    d.direction = buy ? 1 : 2;
    if (price == 0.0) {
        d.orderType = 1;
    } else {
        d.orderType = 2;
        d.price = price;
        char text[64];
        std::snprintf(text, sizeof text, "%g", price);
        d.priceText = text;
    }
    d.useMargin = margin ? 1 : 0;
    d.quantity = quantity;
    d.quantityFlags |= STradeFigures::kLotsGiven;

    if (account.empty()) {
        QvModel::CModel* model = services->GetModel(serverIndex);
        std::vector<QvModel::CAccount> accounts;
        if (!model || model->GetAccounts(clientId, board, accounts) == 0) return false;
        account = accounts.front().GetDisplayText();
    }
    d.accountGiven = 1;
    d.account = account;
    if (reference) d.source = reference;
    if (noConfirmation) d.mayConfirm = false;
    d.destination = 1;
    d.remainderMode = 1;
    d.crossTrades = 2;

    const std::unique_ptr<COrder> order = CreateOrder(d);
    return order->send();
}

bool delOrder(const std::string& board, const std::string& secCode, std::int64_t orderNumber, int serverIndex,
              const std::string& reference) {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    try {
        SOrderDescription d;
        d.orderNumber = orderNumber;
        d.ids[2] = orderNumber;
        d.board = board;
        d.boardKnown = 1;
        if (!reference.empty()) d.source = reference;
        QvModel::CModel* model = services ? services->GetModel(serverIndex) : nullptr;
        const SSecurityInfo instrument =
            model ? model->GetInstrumentBySecCode(board, secCode) : SSecurityInfo();
        if (instrument.rowId != -1) {
            d.shortName = instrument.shortName;
            d.secCode = instrument.name;
            d.known |= SOrderInstrument::kShortNameKnown | SOrderInstrument::kSecCodeKnown;
        }
        const std::unique_ptr<COrder> order = CreateOrder(d);
        ConnectionManager::CancelOrder(order.get());
        return true;
    } catch (const Win32::CException& e) {
        if (services)
            services->ShowError("Exception in COrderBookViewEx::delOrder.", e.GetMessage(), 0, true, true);
        return false;
    }
}

}  // namespace orderbook
