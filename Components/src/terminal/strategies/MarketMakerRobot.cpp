/*
 * Keeps a sell and a buy order on the destination instrument around a reference price taken from
 * the source instrument. DoUpdate hands table rows on: quote rows move m_reference, order rows
 * move orders from m_pending to m_live and out again, and portfolio rows refresh m_position. Each
 * price move goes through Requote, which cancels the old orders and sets m_waiting until m_live
 * and m_pending are empty; only then does QuoteStep send new ones. Calls to the market may let
 * rows come in before they return, so state is written before such a call and checked again after
 * it.
 */
#include "terminal/strategies/MarketMakerRobot.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/kernel/Time.h"
#include "terminal/app/Model.h"
#include "terminal/foundation/DoubleCompare.h"
#include "terminal/foundation/Exception.h"
#include "terminal/strategies/MarketmakerFactory.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"

namespace {

// Catalog kinds of a market's tables.
constexpr int kQuotesKind = 1, kTradesKind = 2, kPortfolioKind = 10, kOrdersKind = 11;
// The values of the I_DIRECTION column; m_pending uses them too, so that a sent order can be
// matched with its row.
constexpr std::int32_t kBuy = 3, kSell = 4;
// Prices below this are no prices.
constexpr double kNoPrice = 0.001;

// A column that was not found has index -1 and yields the shared empty value, so callers need no
// check of their own. It is static because a reference to it is returned.
const CVarType& Field(const QvDb2::CRow& row, int index) {
    static const CVarType empty;
    return index >= 0 && static_cast<unsigned>(index) < row.GetFieldCount()
               ? row.GetField(static_cast<unsigned>(index))
               : empty;
}

// The field's text where it stands; null when it has none.
const char* TextOf(const CVarType& value) { return value.IsEmpty() ? nullptr : value.GetString(); }

double Number(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    return Field(row, table.GetColumnIndex(acronym, -1)).GetDouble();
}

// A row with one of these conditions keeps its order in m_live; any other condition takes it out.
bool IsLive(unsigned long condition) { return condition == 12 || condition == 13 || condition == 15; }

// The result is the time written as HHMMSS, 93005 for 09:30:05, not a count of seconds. It orders
// times within a day, but the difference of two results is no duration.
int Seconds(const SYSTEMTIME& time) { return time.wHour * 10000 + time.wMinute * 100 + time.wSecond; }

// The decimals of a step: 0.01 has two, 0.5 one, 10 none.
int StepDecimals(double step) {
    // For 0.25 the scaled values are 0.25, 2.5 and 25, the first whole one at two decimals. The
    // tolerance is needed because a step such as 0.01 has no exact binary form.
    for (int decimals = 0; decimals < 10; ++decimals) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::fabs(scaled - std::round(scaled)) <= 1e-9 * std::max(1.0, scaled)) return decimals;
    }
    return 10;
}

}  // namespace

// Text beyond 511 characters is cut off. The arguments are not type-checked: strings must be
// passed as char pointers and numbers must fit their format.
std::string MarketMakerFormat(const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

// ---- the order numbers ----

bool MMOrderNumberSet::InsertIfNew(std::int64_t number) {
    // The set answers whether a number is known and the queue keeps the order of arrival; both
    // must hold the same numbers.
    if (!m_numbers.insert(number).second) return false;
    m_order.push_back(number);
    // The oldest numbers go first until fewer than m_limit remain: with a limit of 3 the third
    // insert drops the first number. A dropped number would count as new again.
    while (m_order.size() >= m_limit) {
        m_numbers.erase(m_order.front());
        m_order.pop_front();
    }
    return true;
}

void MMOrderNumberSet::Erase(std::int64_t number) {
    // The queue is searched only when the set had the number, so find cannot return end(), which
    // must not be erased.
    if (m_numbers.erase(number)) m_order.erase(std::find(m_order.begin(), m_order.end(), number));
}

void MMOrderNumberSet::Clear() {
    m_numbers.clear();
    m_order.clear();
}

// ---- prices ----

double RoundToPriceStep(double price, const SSecurityInfo& instrument, bool down) {
    const double step = instrument.minStep;
    // Without a known instrument or a positive step there is no grid to round to, and the price
    // passes unchanged.
    if (instrument.rowId == -1 || !(step > 0) || !std::isfinite(price)) return price;
    double steps = price / step;
    // A price written on the step divides into a whole number give or take the last bits.
    const double whole = std::round(steps);
    if (std::fabs(steps - whole) <= 1e-9 * std::max(1.0, std::fabs(steps)))
        steps = whole;
    else
        steps = down ? std::floor(steps) : std::ceil(steps);
    // With a step of 0.05, 101.237 is 2024.74 steps, so rounding down gives 2024 steps and the
    // price 101.2.
    const double rounded = static_cast<double>(static_cast<long long>(steps)) * step;
    // The product can carry binary noise: 3 * 0.1 is 0.30000000000000004. Rounding to the step's
    // own decimals gives 0.3 again.
    const double scale = std::pow(10.0, StepDecimals(step));
    return std::round(rounded * scale) / scale;
}

SMMQuotes CalcQuotes(const SMMSettings& settings, double reference, const SSecurityInfo& destination) {
    const double s = settings.spread;
    const double k = settings.spread_askbid;
    const double m = settings.mul;
    SMMQuotes quotes;
    // spread is in price units, and spread_askbid is the percentage of it that lies above the
    // reference. With mul 1, reference 100, spread 2 and spread_askbid 25 the ask is 100.5 and the
    // bid 98.5, before rounding.
    quotes.ask = RoundToPriceStep(m * reference + s * k / 100, destination, true);
    quotes.bid = RoundToPriceStep(m * reference - (s - s * k / 100), destination, true);
    quotes.sellQuantity = settings.asksize;
    quotes.buyQuantity = settings.bidsize;
    return quotes;
}

// ---- the robot ----

MarketMakerRobot::MarketMakerRobot(MarketmakerFactoryImpl& owner, int number,
                                   std::unique_ptr<IMarketMakerMarket> market)
    : CDataConsumer(market ? market->GetConsumers() : nullptr),
      m_owner(owner),
      m_number(number),
      m_market(std::move(market)) {
    // AddJournalLine takes the time from m_owner, so it can be called only once the members are
    // initialised.
    AddJournalLine("Робот инициализирован");
}

MarketMakerRobot::~MarketMakerRobot() = default;

SSecurityInfo MarketMakerRobot::GetDestination() const {
    return m_market->GetModel().GetInstrument(m_settings.dest_market, m_settings.dest_instrument);
}

void MarketMakerRobot::ShowView(HWND parent) {
    // A robot has one view at most; asking again brings the open one forward.
    if (m_view) {
        m_owner.GetWindows().ActivateView(*m_view);
        return;
    }
    try {
        m_view = m_owner.GetWindows().OpenView(*this, parent);
    } catch (const Win32::CException& e) {
        m_owner.GetWindows().AddEvent(std::string("Marketmaker") + " : DB : " + e.GetMessage());
    } catch (...) {
        m_owner.GetWindows().AddEvent(std::string("Marketmaker") + " : undefined error.");
    }
    // Nobody could close a robot without a window: it would stay at work for good.
    if (!m_view) m_owner.release(*this);
}

void MarketMakerRobot::Close() {
    // The view is closing: with the pointer cleared first, Stop and what it calls no longer reach
    // it. The release comes last, so nothing of the robot is used after it.
    m_view = nullptr;
    Stop();
    m_owner.release(*this);
}

void MarketMakerRobot::Start(bool newReference) {
    // The reference is how OnOrderRow tells this robot's orders from others, so one that another
    // robot holds is replaced before anything is sent.
    if (m_running) return;
    if (newReference || m_owner.IsReferenceTaken(m_settings.orderref, *this))
        m_settings.orderref = MakeMarketMakerReference(m_number);
    m_position = 0;
    m_reference = 0.0;
    // Waiting at the start lets the first quote row through without the price threshold and has
    // Requote treat the start like a finished wait.
    m_waiting = true;
    m_pending.clear();
    m_seen.Clear();
    m_live.clear();
    m_cancelRequested.Clear();
    m_sourceName = m_market->GetModel().GetInstrument(m_settings.src_market, m_settings.src_instrument).name;
    // Set before the calls below, because ReadPosition reports an error by stopping a running
    // robot; with the flag still false the error would go unnoticed. Subscribe must come before
    // ReadPosition, which uses the portfolio name it finds.
    m_running = true;
    Subscribe();
    ReadPosition();
    ShowOrderTotals();
    // The position could not be read: the robot has stopped with the error.
    if (!m_running) return;
    m_status = kWorking;
    AddJournalLine("Робот запущен.");
    try {
        ReadCurrentQuotes();
    } catch (const Win32::CException&) {
        AddJournalLine("Робот остановлен в связи с ошибкой.");
        m_running = false;
        m_status = kStopped;
        return;
    }
    // Started outside the working period, the robot places nothing until it begins: the user is told
    // why the window stays still.
    if (m_running && !InWorkingPeriod()) {
        // ReadCurrentQuotes has usually paused the robot already through QuoteStep, but a zero
        // reference ends Requote before that, so the status is set here as well.
        m_status = kPaused;
        const std::string text =
            WaitingText() + ": заявки выставляются с " + PeriodText() + " (локальное время).";
        AddJournalLine(text);
        if (m_view) m_view->ShowNotice(text);
    }
    ShowWaiting();
}

std::string MarketMakerRobot::PeriodText() const {
    return MarketMakerFormat("%02d:%02d до %02d:%02d", m_settings.time_from.wHour,
                             m_settings.time_from.wMinute, m_settings.time_to.wHour,
                             m_settings.time_to.wMinute);
}

std::string MarketMakerRobot::WaitingText() const { return "Робот ждет начала периода работы"; }

void MarketMakerRobot::ShowWaiting() {
    if (!m_view) return;
    m_view->ShowWaiting(m_running && m_status == kPaused ? WaitingText() + " (с " + PeriodText() + ")"
                                                         : std::string());
}

void MarketMakerRobot::Stop() {
    if (!m_running) return;
    // This reaches the orders in m_live only. One still in m_pending has no number yet; OnOrderRow
    // cancels it when its row arrives.
    CancelOrders(kAllSides);
    m_running = false;
    // The status goes first because each journal entry records the status at the time it is
    // written.
    m_status = kStopped;
    AddJournalLine("Робот остановлен");
    ShowWaiting();
}

void MarketMakerRobot::StopWithError(const std::string& text) {
    // Does nothing for a robot that is not running, but the error is still written to the journal
    // and shown.
    Stop();
    AddJournalLine("Ошибка! " + text);
    if (m_view) m_view->ShowError(text);
}

void MarketMakerRobot::OnDisconnected() { StopWithError("Соединение утеряно!"); }

void MarketMakerRobot::ApplySettings(const SMMSettings& settings) {
    m_settings = settings;
    Reconfigure();
}

void MarketMakerRobot::Reconfigure() {
    if (m_view) m_view->LoadFromRobot();
    AddJournalLine("Конфигурация изменена.");
    if (!m_running) return;
    // A restart is needed because the table names, the source name and the position all belong to
    // the old settings. The order reference is kept unless another robot has it.
    Stop();
    Start(false);
}

// Never returns. ReadCurrentQuotes relies on that: the lines after each call use the table or row
// that was just found to exist.
void MarketMakerRobot::Fail(const std::string& text) {
    AddJournalLine(text);
    throw Win32::CException("MarketMakerRobot::ReadCurrentQuotes", text.c_str());
}

void MarketMakerRobot::Subscribe() {
    // The old tables are left before their names are overwritten; afterwards the names would be
    // lost and the rows would keep coming.
    for (const SMMTableInfo* entry : {&quotes, &orders, &portfolio})
        if (!entry->name.empty() && HasTable(entry->name.c_str())) RemoveTable(entry->name.c_str());
    // The trades table is only named here, not subscribed to: it serves ReadCurrentQuotes as a
    // source of the price when the market has no quotes table.
    quotes.name = m_market->GetMarketTableName(m_settings.src_market, kQuotesKind);
    trades.name = m_market->GetMarketTableName(m_settings.src_market, kTradesKind);
    orders.name = m_market->GetMarketTableName(m_settings.dest_market, kOrdersKind);
    portfolio.name = m_market->GetMarketTableName(m_settings.dest_market, kPortfolioKind);
    if (const QvDb2::CTable* table = quotes.name.empty() ? nullptr : m_market->GetTable(quotes.name)) {
        // These columns are looked up once because OnQuoteRow runs for each row of the quotes
        // table.
        quotes.lastColumn = table->GetColumnIndex("I_LAST", -1);
        quotes.lotSizeColumn = table->GetColumnIndex("I_LOTSIZE", -1);
        quotes.nameColumn = table->GetColumnIndex("I_NAME", -1);
    }
    for (const SMMTableInfo* entry : {&quotes, &orders, &portfolio})
        if (!entry->name.empty()) AddTable(entry->name.c_str());
}

void MarketMakerRobot::ReadCurrentQuotes() {
    if (!m_running) return;
    AddJournalLine("Получение текущих котировок");
    const bool fromQuotes = !quotes.name.empty();
    const std::string name = fromQuotes             ? quotes.name + "*"
                             : !trades.name.empty() ? trades.name + "*"
                                                    : std::string();
    if (name.empty()) Fail("Ошибка! Не найдены ни таблица котировок, ни таблица сделок.");
    QvDb2::CTable* table = m_market->GetTable(name);
    if (!table) Fail("Ошибка! Таблица " + name + " недоступна.");
    QvDb2::CTableFilter filter;
    filter.SetFilterValue(*table, "I_NAME", CVarType(m_sourceName.c_str()));
    std::vector<QvDb2::CRow> rows;
    table->SelectRows(rows, filter);
    if (rows.empty()) Fail("Ошибка! В таблице " + name + " отсутствует нужный инструмент!");
    const QvDb2::CRow& row = rows.front();
    if (fromQuotes) {
        m_sourceAsk = Number(*table, row, "I_ASK");
        m_sourceBid = Number(*table, row, "I_BID");
        // The middle of both prices: a bid of 99 and an ask of 101 give 100.
        m_reference = (m_sourceBid + m_sourceAsk) * 0.5;
    } else {
        m_reference = Number(*table, row, "I_LAST");
        // The last price alone says nothing about ask and bid, so ShowPrices gets zeros for the
        // source side.
        m_sourceBid = m_sourceAsk = 0.0;
    }
    AddJournalLine("Текущие котировки считаны, инициируется обработка");
    Requote();
}

void MarketMakerRobot::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&, bool) {
    const std::string& name = table.GetName();
    if (name == quotes.name)
        OnQuoteRow(table, newRow);
    else if (name == orders.name)
        OnOrderRow(table, newRow);
    else if (name == portfolio.name) {
        // Rows of other clients are skipped. For the robot's own client the position is read from
        // the table again, since the row may belong to another instrument.
        const CVarType& client = Field(newRow, table.GetColumnIndex("I_CLIENT_NAME", -1));
        if (!client.IsEmpty() && client.GetULong() == static_cast<ULONG>(m_settings.client_code))
            ReadPosition();
    } else {
        // A row from a table that is no longer one of the robot's, for instance after a change of
        // market, ends the subscription to it.
        RemoveTable(name.c_str());
    }
}

void MarketMakerRobot::OnQuoteRow(QvDb2::CTable& table, const QvDb2::CRow& row) {
    // Every row of the board comes here: the name is compared where it stands.
    const char* text = TextOf(Field(row, quotes.nameColumn));
    if (m_sourceName.empty() || !text || m_sourceName != text) return;
    // The candidate starts as the last price. If that equals m_previousReference, the middle of
    // ask and bid is used instead; if either of those is missing, the candidate is 0.
    double candidate = Field(row, quotes.lastColumn).GetDouble();
    const double ask = Number(table, row, "I_ASK");
    const double bid = Number(table, row, "I_BID");
    if (ask < kNoPrice || bid < kNoPrice)
        candidate = 0.0;
    else if (candidate == m_previousReference)
        candidate = (ask + bid) * 0.5;
    // A move of exactly the threshold passes it, whatever the last bits of the difference.
    if (!m_waiting && IsDoubleGreater(m_settings.price_step, std::fabs(m_reference - candidate))) return;
    // With price_step 0.5 and a reference of 100, a candidate of 100.4 does not get here and 100.5
    // does. While m_waiting is set the threshold is skipped, so the orders sent after the wait use
    // the newest price.
    m_previousReference = m_reference;
    // A candidate of 0 never becomes the reference; the former one stays together with its ask and
    // bid.
    if (std::fabs(candidate) > kNoPrice) {
        m_sourceBid = bid;
        m_sourceAsk = ask;
        m_reference = candidate;
    }
    Requote();
}

void MarketMakerRobot::OnOrderRow(QvDb2::CTable& table, const QvDb2::CRow& row) {
    const char* text = TextOf(Field(row, table.GetColumnIndex("I_ORDERREF", -1)));
    // With an empty reference no row can be told to be the robot's own, so none is taken.
    if (m_settings.orderref.empty() || !text || m_settings.orderref != text) return;
    const std::int64_t number = Field(row, 0).GetInt64();
    const std::int32_t direction = Field(row, table.GetColumnIndex("I_DIRECTION", -1)).GetLong();
    // Read before the entry is removed below: the later check needs to know whether an order was
    // expected when the row came in.
    const bool awaited = !m_pending.empty();
    // An order sends a row for each change, and only its first may use up a pending entry; a later
    // one would otherwise take the entry of another order.
    const bool isNew = m_seen.InsertIfNew(number);
    if (isNew && awaited) {
        const auto same = std::find_if(m_pending.begin(), m_pending.end(),
                                       [direction](const SPending& p) { return p.direction == direction; });
        // The oldest pending order of the same direction is taken, or the oldest of all when no
        // direction matches, so that m_pending cannot keep Requote waiting for a row that has
        // already come.
        m_pending.erase(same == m_pending.end() ? m_pending.begin() : same);
    }
    const unsigned long condition = Field(row, table.GetColumnIndex("I_ORDER_CONDITION", -1)).GetULong();
    if (IsLive(condition)) {
        // Creates the entry or overwrites it, so a partly filled order shows its newest remainder.
        SMMOrderInfo& order = m_live[number];
        order.direction = direction;
        order.price = Number(table, row, "I_PRICE");
        order.remainder = Field(row, table.GetColumnIndex("I_REMAINDER_SIZE", -1)).GetLong();
        ShowOrderTotals();
        // An order sent before the robot stopped or went to sleep is not to stay in the market either.
        const bool quoting = m_running && m_status != kPaused;
        // Orders whose cancel is already under way are skipped by CancelOrders, so repeated rows
        // during a wait do not send a second cancel.
        if (m_waiting || (isNew && awaited && !quoting)) CancelOrders(kAllSides);
        return;
    }
    m_live.erase(number);
    ShowOrderTotals();
    // The last old order is gone, which is what an earlier Requote was waiting for; it now goes on
    // to send the new quotes.
    if (m_live.empty() && m_waiting) Requote();
}

void MarketMakerRobot::Requote() {
    if (!m_running) return;
    if (m_reference == 0.0) {
        AddJournalLine("Заявка не выставлена. Рассчитанная цена на базовом рынке стала равна нулю.");
        return;
    }
    // The cancels only ask: an order leaves m_live when its row says so. With live orders the
    // first pass therefore usually ends in the wait below, and OnOrderRow starts the next one.
    CancelOrders(kAllSides);
    if (!m_live.empty() || !m_pending.empty()) {
        // The lines are written once per wait, although Requote may come here again with each
        // price row.
        if (!m_waiting) {
            AddJournalLine(MarketMakerFormat("Цена изменилась до %f (преодолен порог)!", m_reference));
            AddJournalLine("Сначала необходимо дождаться снятия всех старых заявок!");
            m_waiting = true;
        }
        return;
    }
    if (m_waiting) {
        AddJournalLine(MarketMakerFormat("Цена изменилась до %f!", m_reference));
        // Cleared before the orders are sent: OnOrderRow cancels live orders while the flag is set
        // and would take the new ones straight out again.
        m_waiting = false;
    }
    QuoteStep();
}

bool MarketMakerRobot::InWorkingPeriod() const {
    const int now = Seconds(m_owner.Now());
    // Both ends belong to the period, to the second.
    return Seconds(m_settings.time_from) <= now && now <= Seconds(m_settings.time_to);
}

bool MarketMakerRobot::WithinCap(bool buy, std::int32_t quantity) const {
    const std::int32_t direction = buy ? kBuy : kSell;
    // The new order is counted with all live and pending ones of its side, as if every one of them
    // were filled.
    long long lots = quantity;
    for (const auto& [number, order] : m_live)
        if (order.direction == direction) lots += order.remainder;
    for (const SPending& pending : m_pending)
        if (pending.direction == direction) lots += pending.quantity;
    // The portfolio counts pieces, the orders lots.
    const long long lot = std::max<long long>(1, GetDestination().lotSize);
    // The limit itself must not be reached. With position 50, lot size 10, 2 lots already out and
    // max_bid_pos 100, a buy of 2 lots gives 90 and passes, while 3 lots give 100 and do not.
    // Selling mirrors this below zero.
    return buy ? m_position + lots * lot < m_settings.max_bid_pos
               : m_position - lots * lot > -static_cast<long long>(m_settings.max_ask_pos);
}

void MarketMakerRobot::QuoteStep() {
    if (!InWorkingPeriod()) {
        // Only the change from working to paused is reported and cancels orders; a robot already
        // asleep just returns.
        if (m_status == kWorking) {
            m_status = kPaused;
            AddJournalLine("Робот засыпает. Все заявки снимаются.");
            CancelOrders(kAllSides);
            ShowWaiting();
        }
        return;
    }
    if (m_status == kPaused) {
        m_status = kWorking;
        AddJournalLine("Робот проснулся");
        ShowWaiting();
    } else {
        m_status = kWorking;
    }
    const SMMQuotes q = CalcQuotes(m_settings, m_reference, GetDestination());
    if (m_settings.do_ask && WithinCap(false, m_settings.asksize)) {
        // On false SendOrder has already stopped the robot and told the user, so the buy side must
        // not be tried.
        if (!SendOrder(false, q.ask, m_settings.asksize)) return;
        AddJournalLine(MarketMakerFormat("Отправлен приказ на выставление SELL; цена: %f; объем: %d.", q.ask,
                                         m_settings.asksize));
    }
    // The gate's question may have let the robot stop meanwhile.
    if (!m_running) return;
    // The limit is checked here and not together with the sell side, because rows that came in
    // during the first order may have changed the position.
    if (m_settings.do_bid && WithinCap(true, m_settings.bidsize)) {
        if (!SendOrder(true, q.bid, m_settings.bidsize)) return;
        AddJournalLine(MarketMakerFormat("Отправлен приказ на выставление BUY; цена: %f; объем: %d.", q.bid,
                                         m_settings.bidsize));
    }
    // The prices are shown even when a side is switched off or held back by its limit.
    if (m_view) m_view->ShowPrices(m_sourceAsk, m_sourceBid, q.ask, q.bid);
}

bool MarketMakerRobot::SendOrder(bool buy, double price, std::int32_t quantity) {
    IMarketMakerMarket::SOrder order;
    order.client = m_settings.client_code;
    order.market = m_settings.dest_market;
    order.code = GetDestination().name;
    order.buy = buy;
    order.price = price;
    order.quantity = quantity;
    order.account = m_settings.selected_account;
    order.reference = m_settings.orderref;
    // Counted before it goes: its row may come while the gate still asks.
    m_pending.push_back({buy ? kBuy : kSell, quantity});
    if (m_market->PlaceOrder(order)) return true;
    // The row may have come during the call and removed the entry already, and pop_back on an
    // empty list is undefined.
    if (!m_pending.empty()) m_pending.pop_back();
    // Stopping also cancels the live orders, so a failed buy does not leave the sell order alone
    // in the market.
    StopWithError("Ошибка при выставлении заявки!");
    return false;
}

void MarketMakerRobot::CancelOrders(int side) {
    // Rows may come while the gate asks: the orders are taken as they are now and looked at again.
    std::vector<std::int64_t> numbers;
    for (const auto& [number, order] : m_live) {
        if (side == kSellSide && order.direction != kSell) continue;
        if (side == kBuySide && order.direction != kBuy) continue;
        numbers.push_back(number);
    }
    const std::string code = GetDestination().name;
    for (const std::int64_t number : numbers) {
        // Each number is looked up again, since an earlier cancel in this loop may have let rows
        // in that removed the order.
        const auto live = m_live.find(number);
        if (live == m_live.end() || m_cancelRequested.Contains(number)) continue;
        // A copy, because a row arriving during the cancel can erase the entry while the journal
        // line below still needs its price and remainder.
        const SMMOrderInfo order = live->second;
        // Noted before the call: a row that comes in meanwhile can lead back into this method, and
        // the note keeps it from sending the same cancel twice.
        m_cancelRequested.Insert(number);
        // A cancel that did not go is asked for again by the next cancel or requote.
        if (!m_market->CancelOrder(m_settings.dest_market, code, number)) {
            // Without this the failed cancel would count as sent and the order would be skipped
            // from then on.
            m_cancelRequested.Erase(number);
            continue;
        }
        AddJournalLine(MarketMakerFormat("Отправлен приказ на снятие заявки %s по цене %f (%d).",
                                         order.direction == kBuy ? "BUY" : "SELL", order.price,
                                         order.remainder));
    }
}

void MarketMakerRobot::ReadPosition() {
    if (m_settings.dest_market.empty()) return;
    // A stopped robot follows the position quietly: an error would only be told again at every row.
    const auto failure = [this](const std::string& text) {
        if (m_running) StopWithError(text);
    };
    QvDb2::CTable* table = portfolio.name.empty() ? nullptr : m_market->GetTable(portfolio.name);
    if (!table) return failure("Отсутствует портфель на рынке " + m_settings.dest_market + "!");
    const SSecurityInfo destination = GetDestination();
    // The rows keep the instrument's code, where the table has that column.
    const bool byCode = table->GetColumnIndex("I_SECCODE", -1) >= 0;
    QvDb2::CTableFilter filter;
    filter.SetFilterValue(*table, "I_CLIENT_NAME", CVarType(static_cast<ULONG>(m_settings.client_code)));
    filter.SetFilterValue(*table, byCode ? "I_SECCODE" : "I_SHORTNAME", CVarType(destination.name.c_str()));
    std::vector<QvDb2::CRow> rows;
    table->SelectRows(rows, filter);
    if (rows.empty()) {
        // No row for the client and instrument means nothing is held, so the limits are counted
        // from zero.
        m_position = 0;
        if (m_view) m_view->ShowPosition(0);
        return;
    }
    // Several matching rows leave no single position to take, so the last known one stays in
    // force.
    if (rows.size() > 1) return;
    int column = table->GetColumnIndex("I_PLANNED_PORTFOLIO", -1);
    if (column < 0) column = table->GetColumnIndex("I_PLANNED", -1);
    if (column < 0) return failure("Ошибка при работе с портфелем " + m_settings.dest_market + "!");
    // A fraction is cut off towards zero: 12.7 becomes 12 and -12.7 becomes -12.
    const int position = static_cast<int>(static_cast<long>(Field(rows.front(), column).GetDouble()));
    // Compared before the member is overwritten. The view is refreshed each time, but the journal
    // gets a line only for a real change.
    const bool changed = position != m_position;
    m_position = position;
    if (m_view) m_view->ShowPosition(position);
    if (!changed) return;
    AddJournalLine(MarketMakerFormat("Позиция в портфеле: %d.", position));
    // These lines only inform the user; it is WithinCap that holds back further orders on that
    // side.
    if (position >= m_settings.max_bid_pos) AddJournalLine("Позиция в портфеле превысила лимит по покупкам!");
    if (position <= -m_settings.max_ask_pos)
        AddJournalLine("Позиция в портфеле превысила лимит по продажам!");
}

void MarketMakerRobot::ShowOrderTotals() {
    if (!m_view) return;
    std::int64_t buyCount = 0, buyVolume = 0, sellCount = 0, sellVolume = 0;
    for (const auto& [number, order] : m_live) {
        if (order.direction == kBuy) {
            ++buyCount;
            // Volumes add up what is still unfilled, not the size the orders were sent with.
            buyVolume += order.remainder;
        } else {
            ++sellCount;
            sellVolume += order.remainder;
        }
    }
    m_view->ShowOrderTotals(buyCount, buyVolume, sellCount, sellVolume);
}

// Notices the borders of the period without a price move; otherwise orders would stay out after
// its end until the next quote row reached QuoteStep.
void MarketMakerRobot::CheckWorkingPeriod() {
    if (!m_running) return;
    const bool inside = InWorkingPeriod();
    if (!inside && m_status == kWorking) {
        m_status = kPaused;
        AddJournalLine("Робот засыпает. Все заявки снимаются.");
        CancelOrders(kAllSides);
        ShowWaiting();
    } else if (inside && m_status == kPaused) {
        // The status is left to QuoteStep, so the robot counts as awake only once it can quote.
        // Until old orders are gone or while the reference is zero it stays paused, and the next
        // check tries again.
        Requote();
    }
}

// ---- the journal ----

void MarketMakerRobot::AddJournalLine(const std::string& text) {
    SMMJournalEntry entry;
    // The number keeps rising when old lines are dropped or the journal is cleared, so no two
    // entries share one.
    entry.serial = ++m_journalSerial;
    entry.status = m_status;
    entry.time = m_owner.Now();
    entry.text = text;
    m_journal.push_back(std::move(entry));
    while (m_journal.size() > kJournalLimit) m_journal.pop_front();
    if (m_journalDialog) m_journalDialog->AppendLines(false);
}

void MarketMakerRobot::ClearJournal() {
    // Cleared before the new line is added, so that the line survives as the first of the emptied
    // journal; the dialog is then told to start over.
    m_journal.clear();
    AddJournalLine("Журнал очищен.");
    if (m_journalDialog) m_journalDialog->AppendLines(true);
}

void MarketMakerRobot::ShowJournal() {
    // One journal dialog per robot: while it is open a further request does nothing.
    if (m_journalDialog) return;
    m_owner.GetWindows().RunJournal(*this);
}
