/*
 * Builds the confirmation as one string, appending a line at a time in the order the user reads
 * them. The model and the server controller are looked up on each call and either may be null;
 * values the order itself carries, or an empty strategy name, then stand in. Zero or empty
 * optional parameters leave their line out. The plain form may also change the order, because a
 * missing client code is resolved into it.
 */
#include "terminal/connectors/OrderConfirmText.h"

#include <cstdio>

#include "terminal/connectors/ConnectorServices.h"
#include "terminal/app/Model.h"
#include "terminal/connectors/OrderDescription.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/res/connectors/Resource.h"
#include "terminal/server/ServerController.h"

namespace {

void Line(std::string& text, UINT label, const std::string& value) {
    text += "\n" + ConnectorText(label) + ": " + value;
}

// Reads the number behind a leading "Str": "Str12" gives 12, and a source of another shape gives
// 0.
long StrategyOf(const SOrderDescription& order) {
    long strategy = 0;
    return std::sscanf(order.source.c_str(), "Str%ld", &strategy) == 1 ? strategy : 0;
}

}  // namespace

std::string StrategyConfirmKey(const SOrderDescription& order) {
    std::string strategy = order.source;
    // The search starts over after each erase, so no "Str" is left even where removing one joins
    // another together; "Str12" on "ABC" gives the key "12_ABC".
    for (std::size_t at; (at = strategy.find("Str")) != std::string::npos;) strategy.erase(at, 3);
    return strategy + "_" + order.shortName;
}

std::string BuildOrderConfirmText(connectors::IRouteServices& services, SOrderDescription& order,
                                  bool strategyForm) {
    QvModel::CModel* model = services.GetModel(0);
    std::string text;
    if (strategyForm) {
        std::string name;
        if (CServerController* server = services.GetServerController(0)) {
            const CVarType shown = server->TranslateByDictionary(
                "s_strategies_dict", CVarType(static_cast<LONG>(StrategyOf(order))));
            // A null string leaves the name empty, since a std::string must not be assigned a null
            // pointer.
            if (const char* value = shown.GetString()) name = value;
        }
        text = ConnectorText(IDS_CONFIRM_STRATEGY_ORDER) + " " + name + ":\n";
    } else {
        text = ConnectorText(IDS_CONFIRM_QUESTION);
    }
    Line(text, IDS_CONFIRM_MARKET, model ? model->GetMarket(order.board).name : order.board);
    if (!strategyForm) {
        if (order.clientCode.empty()) order.ResolveClient(services);
        Line(text, IDS_CONFIRM_CLIENT, order.clientCode);
        if (!order.account.empty()) Line(text, IDS_CONFIRM_ACCOUNT, order.account);
    }
    Line(text, IDS_CONFIRM_INSTRUMENT, order.shortName.empty() ? order.secCode : order.shortName);
    if (!strategyForm) {
        // Without a model a default record is used; when the name in the record is empty, the code
        // line falls back to the order's own code.
        const SSecurityInfo instrument =
            model ? model->GetInstrumentBySecCode(order.board, order.secCode) : SSecurityInfo();
        const app::IMessages* messages = ConnectorServices().messages;
        const bool english = messages && messages->IsSecondLanguage();
        char code[200];
        std::snprintf(code, sizeof code, "%s (%s = %d%s)",
                      instrument.name.empty() ? order.secCode.c_str() : instrument.name.c_str(),
                      ConnectorText(IDS_CONFIRM_LOT).c_str(), static_cast<int>(instrument.lotSize),
                      english ? "" : " шт.");
        Line(text, IDS_CONFIRM_CODE, code);
    }
    Line(text, IDS_CONFIRM_DIRECTION,
         ConnectorText(order.direction == 1 ? IDS_CONFIRM_BUY : IDS_CONFIRM_SELL));
    if (order.destination)
        Line(text, IDS_CONFIRM_DESTINATION,
             ConnectorText(order.destination == 1 ? IDS_CONFIRM_TO_SYSTEM : IDS_CONFIRM_TO_TRADER));
    std::string price = ConnectorText(IDS_CONFIRM_AT_MARKET);
    // Only type 2 shows a price, any other type says at market. The order's own price text wins
    // over the number, which "%f" prints with six decimals: 101.5 becomes "101.500000".
    if (order.orderType == 2) {
        char number[64];
        std::snprintf(number, sizeof number, "%f", order.price);
        price = order.priceText.empty() ? number : order.priceText;
    }
    Line(text, IDS_PRICE_CAPTION, price);
    Line(text, IDS_CONFIRM_QUANTITY, std::to_string(order.quantity));
    // The range test keeps the index inside the four labels: mode 3 reads kModes[2], the
    // cancel-rest text, and a mode outside 1 to 4 adds no line.
    if (order.remainderMode >= 1 && order.remainderMode <= 4) {
        static constexpr UINT kModes[] = {IDS_CONFIRM_QUEUE, IDS_CONFIRM_IMMEDIATE, IDS_CONFIRM_CANCEL_REST,
                                          IDS_CONFIRM_COUNTER};
        Line(text, IDS_CONFIRM_CONDITION, ConnectorText(kModes[order.remainderMode - 1]));
    }
    if (order.crossTrades)
        Line(text, IDS_CONFIRM_NO_CROSS,
             ConnectorText(order.crossTrades == 1 ? IDS_CONFIRM_YES : IDS_CONFIRM_NO));
    if (!strategyForm)
        Line(text, IDS_CONFIRM_USE_MARGIN,
             ConnectorText(order.useMargin == 1 ? IDS_CONFIRM_YES : IDS_CONFIRM_NO));
    if (!order.hiddenQuantity.empty()) Line(text, IDS_CONFIRM_HIDDEN, order.hiddenQuantity);
    if (!order.validUntil.empty()) Line(text, IDS_CONFIRM_VALID_UNTIL, order.validUntil);
    if (!order.comment.empty()) Line(text, IDS_CONFIRM_COMMENT, order.comment);
    if (strategyForm) text += "\n\n" + ConnectorText(IDS_CONFIRM_SEND_QUESTION);
    return text;
}
