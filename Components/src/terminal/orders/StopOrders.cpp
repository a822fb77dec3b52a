/*
 * Holds the rules behind the stop-loss, take-profit and mass-cancel forms. A filled form is first
 * checked for a refusal, then turned into row fields (StopLossFields, TakeProfitFields) and,
 * separately, into figures for its typed numbers (StopFigures). Quantity, level, price and
 * deflection are therefore missing from the field lists, and a caller needs both results. The rest
 * picks a client and account, derives a quantity from a position, and fits a level to the price
 * grid. The functions keep no state between calls.
 */
#include "terminal/orders/StopOrders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/text/Text.h"
#include "terminal/app/Model.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/res/orders/StopResource.h"

namespace QvOrder {
namespace {

CVarType Text(const std::string& text) { return CVarType(text.c_str(), static_cast<int>(text.size()), true); }

// "account  -  broker reference" into its parts; a text without the separator is all account.
void SplitAccount(const std::string& text, std::string& account, std::string& brokerRef) {
    // The separator is five characters, which is the 5 added below: "A1  -  7/x" has it at 2, so
    // the reference starts at 7. Only the first one splits; without any, substr takes the whole
    // text.
    const size_t separator = text.find("  -  ");
    account = text.substr(0, separator);
    brokerRef = separator == std::string::npos ? std::string() : text.substr(separator + 5);
}

// The checks the stop-loss and take-profit forms share, in the order they are made.
SFormRefusal CheckOrderBlock(const SStopForm& form) {
    // The first failed check decides the message. An empty price passes only with the market-price
    // choice, and the empty result at the end means no refusal.
    if (!form.hasAccounts) return {IDS_ORDER_NEED_ACCOUNT, true};
    if (form.instrument.empty()) return {IDS_ORDER_NO_INSTRUMENT, false};
    if (form.account.empty()) return {IDS_ORDER_NO_ACCOUNT, false};
    if (form.price.empty() && !form.marketPrice) return {IDS_ORDER_NO_PRICE, false};
    if (form.quantity.empty()) return {IDS_ORDER_NO_QUANTITY, false};
    return {};
}

}  // namespace

// CReplaceGate names 14 executed and 16 cancelled for orders; 31 counts as over here as well.
bool IsStopOver(int condition) { return condition == 14 || condition == 16 || condition == 31; }

SFormRefusal CheckStopLossForm(const SStopForm& form) {
    // The condition is true when there is a refusal, so the shared checks speak before the form's
    // own.
    if (SFormRefusal refusal = CheckOrderBlock(form)) return refusal;
    if (form.levelEnabled && form.level.empty()) return {IDS_STOP_NO_LEVEL, false};
    // An empty quantity was refused above; a zero is turned down here only for the position kind.
    if (form.positionKind && form.quantity == "0") return {IDS_STOP_POSITION_NONE, true};
    return {};
}

SFormRefusal CheckTakeProfitForm(const SStopForm& form) {
    if (SFormRefusal refusal = CheckOrderBlock(form)) return refusal;
    // Unlike the stop-loss level, which counts only while enabled, the activation price and the
    // deflection are required every time.
    if (form.level.empty()) return {IDS_STOP_NO_ACTIVATION, true};
    if (form.deflection.empty()) return {IDS_STOP_NO_DEFLECTION, true};
    return {};
}

QvModel::SClientInfo ClientWithAccount(const QvModel::CModel& model, const std::string& board) {
    const QvModel::SClientInfo current = model.GetCurrentClient();
    // The current client is preferred; otherwise the first in the map's order that has an id for
    // the board is taken. With none, the result is a default-constructed record.
    if (model.HasIdForKey(board, current.id)) return current;
    QvModel::CClientMap clients;
    model.GetClients(clients);
    for (const auto& [id, candidate] : clients)
        if (model.HasIdForKey(board, candidate.id)) return candidate;
    return {};
}

int DefaultAccountItem(const STradeSettings& trade, const std::string& marketName,
                       const std::string& clientName, const std::vector<std::string>& items) {
    // -1 means there is nothing to select; every other road falls back to the first item, 0.
    if (items.empty()) return -1;
    if (!trade.UseDefaultAccount || trade.DefaultAccount.empty() || trade.DefaultMarket != marketName ||
        trade.DefaultClient != clientName)
        return 0;
    // Both sides are lowered and matched as a prefix, so an item may run on past the account: a
    // default of "ab1" finds "AB1  -  7". The first match wins.
    const std::string prefix = platform::text::ToLowerCp1251(trade.DefaultAccount);
    for (size_t i = 0; i < items.size(); ++i)
        if (platform::text::ToLowerCp1251(items[i]).rfind(prefix, 0) == 0) return static_cast<int>(i);
    return 0;
}

std::string ValueText(const CVarType& value) {
    // ChangeType converts in place, so it works on a copy and leaves the caller's value alone. A
    // failed conversion and a null string both give an empty text.
    CVarType copy(value);
    if (!copy.ChangeType(VT_BSTR)) return {};
    const char* text = copy.GetString();
    return text ? text : "";
}

SRowFields StopLossFields(const SStopForm& form, int stopKindCode) {
    std::string account, brokerRef;
    SplitAccount(form.account, account, brokerRef);
    SRowFields fields;
    fields.emplace_back("I_DIRECTION", CVarType(form.buy ? kStopBuy : kStopSell));
    fields.emplace_back("I_BROKERREF", Text(brokerRef));
    fields.emplace_back("I_ACCOUNT", Text(account));
    fields.emplace_back("I_ORDER_EXECUTION_TERM", CVarType(form.term));
    fields.emplace_back("I_USE_MARGIN", CVarType(form.useMargin ? kUseMarginCredit : kNoMarginCredit));
    fields.emplace_back("I_STOPKIND", CVarType(stopKindCode));
    fields.emplace_back("I_SYSTEM", CVarType(kSystemStopLoss));
    // Fields that apply only to some forms are left out of the list otherwise, here and for the
    // lock, derivatives and expiry below.
    if (form.positionKind)
        fields.emplace_back("I_CANCELFLAG",
                            CVarType(form.cancelWithPosition ? kCancelWithPosition : kKeepWithPosition));
    fields.emplace_back("I_NAME", Text(form.instrumentName));
    fields.emplace_back("I_ORDER_NAME", Text(form.orderName));
    fields.emplace_back("I_ORDER_SHORTNAME", Text(form.orderShortName));
    fields.emplace_back("I_ORDER_TRADEBOARD", Text(form.orderBoard));
    fields.emplace_back("TRADEBOARD", Text(form.board));
    if (form.lockVisible)
        fields.emplace_back("I_ORDER_TYPE",
                            CVarType(form.lockChecked ? kClientMayNotRemove : kClientMayRemove));
    if (form.derivatives)
        fields.emplace_back("I_ORDER_REMAINDER_EXECUTION",
                            CVarType(form.marketPrice ? kCounterPrice : kNotCounterPrice));
    if (form.expires) fields.emplace_back("I_SROK", Text(form.expiry));
    return fields;
}

// Carries no term, stop kind, I_SYSTEM, cancel flag or I_ORDER_TYPE, which only the stop-loss list
// has.
SRowFields TakeProfitFields(const SStopForm& form) {
    std::string account, brokerRef;
    SplitAccount(form.account, account, brokerRef);
    SRowFields fields;
    fields.emplace_back("I_DIRECTION", CVarType(form.buy ? kStopBuy : kStopSell));
    fields.emplace_back("I_BROKERREF", Text(brokerRef));
    fields.emplace_back("I_ACCOUNT", Text(account));
    fields.emplace_back("I_USE_MARGIN", CVarType(form.useMargin ? kUseMarginCredit : kNoMarginCredit));
    fields.emplace_back("I_NAME", Text(form.instrumentName));
    fields.emplace_back("I_ORDER_NAME", Text(form.orderName));
    fields.emplace_back("I_ORDER_SHORTNAME", Text(form.orderShortName));
    fields.emplace_back("I_ORDER_TRADEBOARD", Text(form.orderBoard));
    fields.emplace_back("TRADEBOARD", Text(form.board));
    if (form.expires) fields.emplace_back("I_SROK", Text(form.expiry));
    if (form.derivatives)
        fields.emplace_back("I_ORDER_REMAINDER_EXECUTION",
                            CVarType(form.marketPrice ? kCounterPrice : kNotCounterPrice));
    return fields;
}

std::vector<SFigure> StopFigures(const SStopForm& form, bool takeProfit) {
    std::vector<SFigure> figures;
    figures.push_back(TypedFigure("I_PRICESIZE", EFigure::kQuantity, "Количество", form.quantity));
    // A take-profit has its level as the activation price, so it is added whatever levelEnabled
    // says.
    if (takeProfit || form.levelEnabled) {
        // The reference holds only until the vector grows again, so the board and code are set
        // before the next figure is added.
        SFigure& level = figures.emplace_back(
            TypedFigure(takeProfit ? "I_ACTIVATION_PRICE" : "I_MARKET_LEVEL", EFigure::kLevel,
                        takeProfit ? "Цена активации" : "Уровень", form.level));
        level.board = form.board;
        level.secCode = form.instrument;
    }
    // A market price that leaves the price empty goes without one.
    if (form.priceEnabled && !(form.marketPrice && form.price.empty())) {
        SFigure& price =
            figures.emplace_back(TypedFigure("I_PRICE", PriceKindOf(form.orderBoard), "Цена", form.price));
        // The price belongs to the instrument being ordered, which may differ from the one whose
        // level is watched; hence the order's board and short name here and the form's own above.
        price.board = form.orderBoard;
        price.secCode = form.orderShortName;
    }
    if (takeProfit) figures.push_back(TypedFigure("I_DEFLECTION", EFigure::kRate, "Откат", form.deflection));
    return figures;
}

SPositionQuantity QuantityFromPosition(double position, int lotSize, bool countsInLots) {
    SPositionQuantity result;
    // The cast cuts toward zero, and so does the division by the lot size.
    long long quantity = static_cast<long long>(position);
    if (countsInLots) {
        // A zero lot size would divide by zero; the result goes back before known is set.
        if (lotSize == 0) return result;
        quantity /= lotSize;
    }
    result.known = true;
    // A short position asks for a buy. With lots of 100, -250 becomes -2 and gives a buy of 2; -50
    // becomes 0, and the second test still keeps the side as buy.
    result.buy = quantity < 0 || (quantity == 0 && position < 0);
    result.quantity = quantity < 0 ? -quantity : quantity;
    return result;
}

void AppendLine(std::string& text, const std::string& label, const std::string& value) {
    text += "\n" + label + ": " + value;
}

std::string StopRemovalQuestion(bool alert, std::int64_t key) {
    char question[160];
    std::snprintf(question, sizeof question, "Вы уверены, что хотите снять %s №%lld ?",
                  alert ? "алерт" : "стоплосс", static_cast<long long>(key));
    return question;
}

std::string TakeProfitRemovalQuestion(std::int64_t key) {
    char question[160];
    std::snprintf(question, sizeof question, "Вы уверены, что хотите снять тейкпрофит №%lld ?",
                  static_cast<long long>(key));
    return question;
}

double GetDecimalStep(double step) {
    // Below 1 the tolerance is a flat 1e-8; above, it grows with the step. Steps that close to 1
    // or 0 are treated as 1 or 0.
    const double scale = std::max(std::fabs(step), 1.0) * 1e-8;
    // Steps of 1 and more use a grid of 1; zero and negative steps use 0.1. Only steps between 0
    // and 1 reach the loop: 0.05 is scaled once to 0.5, so n is 1 and the grid 0.01, while 0.25
    // needs no scaling and gives 0.1.
    if (step > 1 || std::fabs(step - 1) <= scale) return 1;
    if (step < 0 || std::fabs(step) <= scale) return 0.1;
    int n = 0;
    // The first decimal digit that is not 0 gives the grid.
    while (step - std::floor(step) < 0.1 && n < 15) {
        step *= 10;
        ++n;
    }
    return 0.1 / std::pow(10.0, n);
}

// Halves go up for negative values too: -2.5 gives -2, where std::round would give -3.
double RoundHalfUp(double value) {
    const double floor = std::floor(value);
    return value - floor >= 0.5 ? floor + 1 : floor;
}

// Returns true only when the level had to move; otherwise snapped is the level unchanged. The grid
// is the decimal place of the step, not the step itself: a step of 0.5 gives 0.1, so 10.26 becomes
// 10.3.
bool SnapToGrid(double level, double minStep, double& snapped) {
    const double grid = GetDecimalStep(minStep);
    const double quotient = level / grid;
    const double nearest = std::round(quotient);
    snapped = level;
    // Division leaves small errors, so a quotient within a relative 1e-6 of a whole number counts
    // as on the grid.
    if (std::fabs(quotient - nearest) <= 1e-6 * std::max(1.0, std::fabs(quotient))) return false;
    // A quotient a hair below a half (1.15 / 0.1 is 11.4999...) is the half it stands for.
    snapped = RoundHalfUp(quotient + 1e-9 * std::max(1.0, std::fabs(quotient))) * grid;
    return true;
}

// A condition set to "all" or "any" adds no field; the board is always there.
SRowFields CancelConditionFields(const SCancelConditions& c) {
    SRowFields fields;
    fields.emplace_back("TRADEBOARD", Text(c.board));
    if (!c.allClients) fields.emplace_back("I_CLIENT_NAME", CVarType(static_cast<unsigned int>(c.clientId)));
    if (!c.allInstruments) fields.emplace_back("I_NAME", Text(c.instrument));
    if (!c.allDirections) fields.emplace_back("I_DIRECTION", CVarType(c.buy ? kStopBuy : kStopSell));
    if (!c.anyPrice) fields.emplace_back("I_MARKET_LEVEL", CVarType(c.level));
    return fields;
}

std::optional<SFigure> CancelPriceFigure(const SCancelConditions& c) {
    // No figure means there is no typed price to check. Otherwise it is made from the typed text,
    // while CancelConditionFields takes the number in level.
    if (c.anyPrice) return std::nullopt;
    return TypedFigure("I_PRICE", EFigure::kRate, "Цена", c.price);
}

}  // namespace QvOrder
