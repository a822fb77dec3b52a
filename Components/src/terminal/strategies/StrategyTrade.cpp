/*
 * Turns a strategy's signal into one order on one instrument and returns a code for what became of
 * it. Execute checks the connection, the client, the volume and that no earlier order is pending;
 * then a Prepare method sets side, price and quantity, and the order is sent at once or after the
 * user confirms it. Entries take their quantity from the condition, exits from the current
 * position. The opposite-way setting flips the side, the reaction used for pricing and the
 * position sign an exit expects, so these must change together. Signal marks for the chart are
 * kept apart from this path.
 */
#include "terminal/strategies/StrategyTrade.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "terminal/app/Model.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/strategies/Conditions.h"

namespace {

// The values deviationSubject may hold; with any other, GetPrice returns 0.
constexpr int kSubjectLastPrice = 0, kSubjectAskBid = 1, kSubjectLimit = 2;

bool IsDerivatives(const std::string& market) { return QvModel::CModel::IsDerivativesMarket(market); }

// The format must take exactly one double. Text beyond 63 characters is cut off.
std::string PrintPrice(const std::string& format, double price) {
    char text[64];
    std::snprintf(text, sizeof text, format.c_str(), price);
    return text;
}

}  // namespace

// Swaps long and short but keeps an entry an entry and an exit an exit. The default branch serves
// kExitShort and also catches unknown values.
int OppositeReaction(int reaction) {
    switch (reaction) {
        case kEnterLong:
            return kEnterShort;
        case kEnterShort:
            return kEnterLong;
        case kExitLong:
            return kExitShort;
        default:
            return kExitLong;
    }
}

const char* ReactionText(int reaction) {
    switch (reaction) {
        case kEnterLong:
            return "вход в длинную позицию";
        case kEnterShort:
            return "вход в короткую позицию";
        case kExitLong:
            return "выход из длинной позиции";
        case kExitShort:
            return "выход из короткой позиции";
        default:
            return "";
    }
}

// Rounds to the nearest step, a half going up: 10.13 with step 0.25 is 40.52 steps, so 41 steps,
// 10.25. A zero, negative or NaN step leaves the price as it is.
double RoundToStep(double price, double step) {
    if (!(step > 0)) return price;
    // The quotient carries the error of both numbers: 100.37 / 0.01 is 10036.999...
    const double steps = std::floor(price / step + 0.5 + 1e-9);
    // Kept to the step's decimals so that 0.01 * 10037 is 100.37, not 100.37000000000001.
    double scale = 1;
    // Finds the power of ten that makes the step whole: 0.25 goes through 2.5 to 25, so scale ends
    // at 100. The cap of ten rounds ends the loop for a step that never becomes whole.
    for (int decimals = 0; decimals < 10 && std::fabs(step * scale - std::round(step * scale)) > 1e-9; ++decimals)
        scale *= 10;
    return std::round(steps * step * scale) / scale;
}

// The market is not owned and may be null, which the methods check for. When given, it must
// outlive this object, since the destructor calls it.
CStrategyTrade::CStrategyTrade(std::string strategyName, const SStrategyTradeSettings& settings,
                               std::string marketCode, std::string securityCode, IStrategyMarket* market)
    : m_strategyName(std::move(strategyName)),
      m_settings(settings),
      m_securityCode(std::move(securityCode)),
      m_marketCode(std::move(marketCode)),
      m_market(market) {}

CStrategyTrade::~CStrategyTrade() { CloseBoxes(); }

void CStrategyTrade::CloseBoxes() {
    // Confirmations are registered under this object's address, so they have to be closed before
    // the address goes stale.
    if (m_market) m_market->CloseBoxes(this);
}

int CStrategyTrade::TypeOf(const SStrategyCondition& condition) const {
    return m_settings.sendOrdersInOppositeWay ? OppositeReaction(condition.reaction) : condition.reaction;
}

// The type decides only the price, the buy flag the side, so callers must pass a matching pair.
// The strategy name goes into reference; Execute asks for active orders by that same name.
void CStrategyTrade::FillOrder(const SStrategyCondition&, int type, bool buy, SStrategyOrder& order) const {
    order.clientName = m_settings.clientName;
    order.clientId = m_market ? m_market->FindClient(m_settings.clientName) : -1;
    order.marketCode = m_marketCode;
    order.securityCode = m_securityCode;
    order.isBuy = buy;
    order.price = GetPrice(type);
    order.useMarginCredit = m_settings.useMarginCredit;
    order.account = m_settings.clientAccount;
    order.reference = m_strategyName;
}

// With the opposite way on, a long entry becomes a sell priced as kEnterShort.
bool CStrategyTrade::PrepareEnterLong(const SStrategyCondition& condition, SStrategyOrder& order) const {
    FillOrder(condition, TypeOf(condition), !m_settings.sendOrdersInOppositeWay, order);
    order.quantity = condition.GetVolume();
    return true;
}

bool CStrategyTrade::PrepareEnterShort(const SStrategyCondition& condition, SStrategyOrder& order) const {
    FillOrder(condition, TypeOf(condition), m_settings.sendOrdersInOppositeWay, order);
    order.quantity = condition.GetVolume();
    return true;
}

// Closes what a long entry opened, which with the opposite way on is a short position. For
// example, -300 shares in lots of 100 give -3 lots, and the order buys 3. A flat position or one
// of the other sign prepares nothing.
bool CStrategyTrade::PrepareExitLong(const SStrategyCondition& condition, SStrategyOrder& order) const {
    long long lots = 0;
    if (!GetPositionLots(lots, false)) return false;
    const bool rev = m_settings.sendOrdersInOppositeWay;
    if (rev ? lots >= 0 : lots <= 0) return false;
    FillOrder(condition, TypeOf(condition), rev, order);
    order.quantity = static_cast<std::int32_t>(std::llabs(lots));
    return true;
}

// Mirrors PrepareExitLong with the signs and the side reversed, but counts the position over all
// rows.
bool CStrategyTrade::PrepareExitShort(const SStrategyCondition& condition, SStrategyOrder& order) const {
    long long lots = 0;
    if (!GetPositionLots(lots, true)) return false;
    const bool rev = m_settings.sendOrdersInOppositeWay;
    if (rev ? lots <= 0 : lots >= 0) return false;
    FillOrder(condition, TypeOf(condition), !rev, order);
    order.quantity = static_cast<std::int32_t>(std::llabs(lots));
    return true;
}

// Gives the signed position in lots, from the first row or from the sum of all rows. False means
// it could not be determined, which differs from true with zero lots.
bool CStrategyTrade::GetPositionLots(long long& lots, bool allRows) const {
    lots = 0;
    if (!m_market) return false;
    const std::int32_t client = m_market->FindClient(m_settings.clientName);
    if (client < 0) return false;
    std::vector<long long> values;
    if (!m_market->GetPositions(m_marketCode, m_securityCode, client, values) || values.empty()) return false;
    long lot = 0;
    double step = 0;
    std::string name;
    if (!m_market->GetInstrument(m_marketCode, m_securityCode, lot, step, name) || lot == 0) return false;
    long long position = 0;
    if (allRows)
        for (const long long value : values) position += value;
    else
        position = values.front();
    // Derivatives positions are taken undivided. Elsewhere the division drops a partial lot: 250
    // shares in lots of 100 are 2 lots, and 50 shares are 0.
    lots = position / (IsDerivatives(m_marketCode) ? 1 : lot);
    return true;
}

// An undetermined position counts as none, and so does one smaller than a lot.
bool CStrategyTrade::HasPosition() const {
    long long lots = 0;
    return GetPositionLots(lots, false) && lots != 0;
}

// A buy gets the upper limit and a sell the lower one, the furthest price each side may go to.
// Outside derivatives, or without limits, the result is 0.
double CStrategyTrade::GetLimitPrice(bool buy) const {
    double low = 0, high = 0;
    if (!m_market || !IsDerivatives(m_marketCode) ||
        !m_market->GetDerivativeLimits(m_marketCode, m_securityCode, low, high))
        return 0.0;
    return buy ? high : low;
}

// Zero stands for "no price", which the confirmation shows as a market order. A market order on
// derivatives still carries a price, the limit of its side.
double CStrategyTrade::GetPrice(int reaction) const {
    const bool buy = IsBuyReaction(reaction);
    if (!m_market) return 0.0;
    if (m_settings.isMarketOrder || !m_settings.isCouldBeDeviation) return GetLimitPrice(buy);
    const int subject = m_settings.deviationSubject;
    double base = 0.0;
    switch (subject) {
        case kSubjectLastPrice:
            base = m_market->GetQuote(m_marketCode, m_securityCode, "I_LAST");
            break;
        case kSubjectAskBid:
            base = m_market->GetQuote(m_marketCode, m_securityCode, buy ? "I_ASK" : "I_BID");
            break;
        case kSubjectLimit:
            base = GetLimitPrice(buy);
            break;
        default:
            return 0.0;
    }
    // Without this check a missing quote plus an absolute deviation of 5 would give a buy order at
    // 5.
    if (base == 0.0) return 0.0;
    // With a base of 200 and 1.5 percent the offset is 3: off the last price a buy goes at 203 and
    // a sell at 197, while off a limit of 200 a buy goes at 197.
    const double offset =
        m_settings.isDeviationInProcents ? base / 100 * m_settings.deviationSize : m_settings.deviationSize;
    // Off the last price or the quotes a buyer pays more; off a limit it stays inside the limit.
    double price = (buy && subject != kSubjectLimit) || (!buy && subject == kSubjectLimit) ? base + offset
                                                                                           : base - offset;
    if (price < 0) price = 0;
    long lot = 0;
    double step = 0;
    std::string name;
    m_market->GetInstrument(m_marketCode, m_securityCode, lot, step, name);
    // If the instrument lookup leaves step at 0, the price passes through unrounded.
    return RoundToStep(price, step);
}

std::string CStrategyTrade::BuildConfirmation(const SStrategyOrder& order) const {
    long lot = 0;
    double step = 0;
    std::string name;
    if (m_market) m_market->GetInstrument(order.marketCode, order.securityCode, lot, step, name);
    std::string text = "Вы уверены, что хотите выставить заявку с параметрами:\n";
    text += "\n Рынок: " + order.marketCode;
    text += "\n Клиент: " + order.clientName;
    text += "\n Счёт: " + order.account;
    text += "\n Инструмент: " + order.securityCode;
    text += "\n Название (размер лота): " + name + "(лот=" + std::to_string(lot) + " шт.)";
    text += "\n В торговую систему";
    text += order.isBuy ? "\n Купить" : "\n Продать";
    text += "\nЦена: " + PrintPrice(order.priceFormat, order.price);
    text += "\n Количество: " + std::to_string(order.quantity);
    text += std::string("\n Использовать маржинальный кредит: ") + (order.useMarginCredit ? "Да" : "Нет");
    text += "\n Исполнение остатка: разрешить по разным";
    text += "\n Условие исполнения: поставить в очередь";
    // The type is read off the price alone, so a market order priced at a derivatives limit is
    // shown as a limit order.
    text += std::string("\n Тип: ") + (order.price != 0 ? "Лимитированная" : "Рыночная");
    return text;
}

CStrategyTrade::EResult CStrategyTrade::Execute(const SStrategyCondition& condition) {
    if (!m_market || !m_market->IsReady()) return EResult::kNotReady;
    if (m_market->FindClient(m_settings.clientName) < 0) return EResult::kUnknownClient;
    const int reaction = condition.reaction;
    const bool entry = reaction == kEnterLong || reaction == kEnterShort;
    // Exits skip this check because their quantity comes from the position, not from the
    // condition.
    if (entry && condition.GetVolume() <= 0) return EResult::kBadVolume;
    // One order of the strategy on the instrument at a time: a signal while one waits for the user or
    // stands in the market sends nothing more.
    if (m_market->HasOpenConfirmation(this) ||
        m_market->HasActiveOrder(m_marketCode, m_securityCode, m_strategyName))
        return EResult::kActiveOrder;
    SStrategyOrder order;
    bool prepared = false;
    switch (reaction) {
        case kEnterLong:
            prepared = PrepareEnterLong(condition, order);
            break;
        case kEnterShort:
            prepared = PrepareEnterShort(condition, order);
            break;
        case kExitLong:
            prepared = PrepareExitLong(condition, order);
            break;
        case kExitShort:
            prepared = PrepareExitShort(condition, order);
            break;
        default:
            break;
    }
    // Also catches a reaction the switch does not know, as prepared is then still false.
    if (!prepared || order.quantity <= 0) return EResult::kNotPrepared;
    if (m_market->IsOrderWarningOn()) {
        IStrategyMarket* market = m_market;
        // The callback holds its own copy of the order and the market pointer, not this object.
        // Price and quantity therefore stay as they were at the signal, however late the user
        // answers, and the outcome of that Send is not in the result returned here.
        m_market->Confirm(this, BuildConfirmation(order), [market, order] { return market->Send(order); });
        return EResult::kConfirming;
    }
    return m_market->Send(order) ? EResult::kSent : EResult::kRefused;
}

std::string CStrategyTrade::ResultText(EResult result) {
    switch (result) {
        case EResult::kSent:
            return "Заявка отправлена";
        case EResult::kConfirming:
            return "Заявка ожидает подтверждения пользователя";
        case EResult::kNotPrepared:
            return "Заявка не подготовлена: нет позиции для закрытия или сведений об инструменте";
        case EResult::kNotReady:
            return "Заявка не отправлена: нет связи с сервером или данные загружаются";
        case EResult::kUnknownClient:
            return "Заявка не отправлена: клиент стратегии не найден";
        case EResult::kBadVolume:
            return "Заявка не отправлена: объём условия не больше нуля";
        case EResult::kActiveOrder:
            return "Заявка не отправлена: предыдущая заявка стратегии ещё активна";
        case EResult::kRefused:
            return "Заявка не отправлена: отказ при отправке";
    }
    return {};
}

// One time may hold several marks of different kinds, but a repeated kind is ignored, so
// signalling twice on one bar draws one mark. Without a model nothing is recorded either.
void CStrategyTrade::AddSignalMark(QvGraph::CGraphModel* model, TimeValue time, int kind) {
    if (!model) return;
    const auto [first, last] = m_marks.equal_range(time);
    for (auto at = first; at != last; ++at)
        if (at->second == kind) return;
    m_marks.emplace(time, kind);
    model->AddAuxiliaryEntry(time, kind);
}

// Hands a model all marks gathered so far, whichever model they were first added to.
void CStrategyTrade::BindMarks(QvGraph::CGraphModel& model) const { model.SetAuxiliaryMap(m_marks); }
