#include "History.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>

#include "Market.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/comm/RequestText.h"

namespace market_sim {

namespace {

constexpr int kRowsPerMessage = 300;
constexpr int kDefaultDays = 3;
// The made-up trades of the price path lie on a grid of this many seconds.
constexpr int kSampleSeconds = 15;
// A whole-row answer of an all-trades table makes up trades of at most this many days before today.
constexpr int kTradeDays = 7;
// Made-up trades are keyed from here on, below the data's trades and the walk's.
constexpr std::int64_t kPastTradeKeys = 100;
// No history reaches further back.
constexpr int kMaxDays = 400;
// The path's swing about the prices it joins: a few per cent.
constexpr double kSwing = 0.01;
const std::time_t kStarted = std::time(nullptr);

std::string Field(QvComm2::CMessage& message, int field) {
    return std::string(message.GetFieldText(field), static_cast<std::size_t>(message.GetFieldLength(field)));
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "DD.MM.YYYY" as the local midnight; -1 when it is not one.
std::time_t ParseDay(const std::string& text) {
    int day = 0, month = 0, year = 0;
    if (std::sscanf(text.c_str(), "%d.%d.%d", &day, &month, &year) != 3) return -1;
    std::tm fields{};
    fields.tm_mday = day;
    fields.tm_mon = month - 1;
    fields.tm_year = year - 1900;
    fields.tm_isdst = -1;
    return std::mktime(&fields);
}

int ParseSeconds(const std::string& text) {
    int hour = 0, minute = 0, second = 0;
    std::sscanf(text.c_str(), "%d:%d:%d", &hour, &minute, &second);
    return hour * 3600 + minute * 60 + second;
}

// The local midnight `days` days after the day of `time` (before it when negative).
std::time_t DayStart(std::time_t time, int days = 0) {
    std::tm fields{};
    localtime_r(&time, &fields);
    fields.tm_mday += days;
    fields.tm_hour = fields.tm_min = fields.tm_sec = 0;
    fields.tm_isdst = -1;
    return std::mktime(&fields);
}

std::time_t Today() { return DayStart(std::time(nullptr)); }

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

unsigned Seed(const std::string& code) {
    unsigned seed = 0;
    for (const char c : code) seed = seed * 31 + static_cast<unsigned char>(c);
    return seed;
}

// A number from 0 to 1 for the instrument and the moment, the same at every ask.
double Noise(unsigned seed, std::int64_t slot) {
    std::uint64_t x = (static_cast<std::uint64_t>(seed) << 32) ^ static_cast<std::uint64_t>(slot);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return static_cast<double>(x % 1000000) / 1000000.0;
}

// The value of one field of a generated row.
std::string ValueOf(const std::string& acronym, const std::string& code, std::time_t time, int serial) {
    const double price = 100 + Seed(code) % 100;
    const int lots = serial % 50 + 1;
    std::tm local{};
    localtime_r(&time, &local);
    char text[16];
    if (acronym == "I_DATE") {
        std::strftime(text, sizeof text, "%d.%m.%Y", &local);
        return text;
    }
    if (acronym == "I_TIME") {
        std::strftime(text, sizeof text, "%H:%M:%S", &local);
        return text;
    }
    if (acronym == "I_LAST" || acronym == "I_PRICE" || acronym == "I_CLOSE") return Number(price);
    if (acronym == "I_OPEN") return Number(price - 0.1);
    if (acronym == "I_MAX") return Number(price + 0.3);
    if (acronym == "I_MIN") return Number(price - 0.3);
    if (acronym == "I_BID") return Number(price - 0.05);
    if (acronym == "I_ASK") return Number(price + 0.05);
    if (acronym == "I_DOHODN") return "0.50";
    if (acronym == "I_LASTVOLLOT" || acronym == "I_VOLLOT" || acronym == "I_VOLUME" ||
        acronym == "I_QUANTITY")
        return std::to_string(lots);
    if (acronym == "I_LASTVOLRUB" || acronym == "I_VOLRUB")
        return std::to_string(static_cast<int>(lots * price));
    if (acronym == "I_BUYSELL") return std::to_string(1 + serial % 2);
    if (acronym == "I_BANK") return "BANK-" + code;
    if (acronym == "I_MARKETMAKERID") return "MM1";
    if (acronym == "TRADEBOARD") return "TQBR";
    if (acronym == "I_SECCODE" || acronym == "I_NAME" || acronym == "I_SHORTNAME") return code;
    return "0";
}

// One trade of an instrument's history: a real one (the data's or the walk's, with its row) or one
// made up on the price path.
struct STrade {
    std::time_t time = 0;
    double price = 0;
    int lots = 0;
    const SFields* row = nullptr;
};

// The prices of one instrument at any moment. Its real trades (of the all-trades tables of its
// market) are as they were; before, between and after them a made-up path runs through them and
// ends at the quote's last price now, so that a history of any day and hour joins the live price.
class CPricePath {
public:
    CPricePath(const CServerTables& tables, const std::string& table, const STableInfo& info,
               const std::string& code)
        : m_code(code), m_seed(Seed(code)) {
        const std::vector<std::string> trades =
            info.type == 2 ? std::vector<std::string>{table} : TablesOf(tables, 2, info.market);
        for (const std::string& name : trades) {
            const STableInfo* tradeInfo = tables.Info(name);
            if (!tradeInfo) continue;
            const int nameField = tradeInfo->Number({"I_NAME", "I_SECCODE"});
            const int dateField = tradeInfo->Number({"I_DATE"});
            const int timeField = tradeInfo->Number({"I_TIME"});
            const int priceField = tradeInfo->Number({"I_PRICE", "I_LAST"});
            const int lotsField = tradeInfo->Number({"I_QUANTITY", "I_LASTVOLLOT"});
            if (nameField < 0 || timeField < 0 || priceField < 0) continue;
            for (SFields& row : tables.RowsWhere(name, nameField, code)) {
                const auto date = dateField < 0 ? row.end() : row.find(dateField);
                const std::time_t day =
                    date == row.end() || date->second.empty() ? Today() : ParseDay(date->second);
                const auto time = row.find(timeField);
                const double price = FieldNumber(row, priceField, 0);
                if (day < 0 || time == row.end() || !(price > 0)) continue;
                m_rows.push_back(std::move(row));
                m_trades.push_back({day + ParseSeconds(time->second), price,
                                    static_cast<int>(FieldNumber(m_rows.back(), lotsField, 1)), nullptr});
            }
        }
        // The rows stay where they are from here on: the trades point at them.
        for (std::size_t i = 0; i < m_trades.size(); ++i) m_trades[i].row = &m_rows[i];
        std::stable_sort(m_trades.begin(), m_trades.end(),
                         [](const STrade& a, const STrade& b) { return a.time < b.time; });
        for (const STrade& trade : m_trades) {
            if (!m_knots.empty() && m_knots.back().time == trade.time)
                m_knots.back().price = trade.price;
            else
                m_knots.push_back({trade.time, trade.price});
        }
        double last = 0;
        for (const std::string& quotes : TablesOf(tables, 1, info.market)) {
            const STableInfo* quoteInfo = tables.Info(quotes);
            for (const SFields& row :
                 tables.RowsWhere(quotes, quoteInfo->Number({"I_NAME", "I_SECCODE"}), code)) {
                last = FieldNumber(row, quoteInfo->Number({"I_LAST"}), last);
                m_step = FieldNumber(row, quoteInfo->Number({"I_MINSTEP"}), m_step);
            }
        }
        if (!(m_step > 0)) m_step = 0.01;
        // The live price is the path's last point, a trade made up now unless a real one is.
        m_points = m_trades;
        const std::time_t now = std::time(nullptr);
        if (last > 0 && (m_knots.empty() || m_knots.back().time < now)) {
            m_knots.push_back({now, last});
            m_points.push_back({now, last, LotsAt(now), nullptr});
        }
        if (m_knots.empty()) m_knots.push_back({kStarted, 100.0 + m_seed % 100});
        // From the minute the walk began on, a history holds only the real trades: a chart's live
        // minutes add up to what the terminal was sent.
        const std::time_t walked = tables.GetWalkStart();
        if (walked != std::numeric_limits<std::time_t>::max()) m_liveFrom = walked - walked % 60;
    }

    // The trades point into the path's own rows.
    CPricePath(const CPricePath&) = delete;
    CPricePath& operator=(const CPricePath&) = delete;

    const std::vector<STrade>& Trades() const { return m_trades; }
    const std::string& Code() const { return m_code; }
    double Step() const { return m_step; }
    std::string Text(double price) const { return CMarketWalk::PriceText(price, m_step); }
    int LotsAt(std::time_t time) const {
        return 1 + static_cast<int>(Noise(m_seed + 1, time / kSampleSeconds) * 50);
    }

    // Beyond the first and the last real price the path swings from it; between two it is bent to
    // meet both.
    double PriceAt(std::time_t time) const {
        const auto after = std::upper_bound(m_knots.begin(), m_knots.end(), time,
                                            [](std::time_t t, const SKnot& knot) { return t < knot.time; });
        const SKnot& from = after == m_knots.begin() ? *after : *(after - 1);
        double logPrice = std::log(from.price) + kSwing * (Wave(time) - Wave(from.time));
        if (after != m_knots.begin() && after != m_knots.end()) {
            const double share =
                static_cast<double>(time - from.time) / static_cast<double>(after->time - from.time);
            logPrice += share * (std::log(after->price) - std::log(from.price) -
                                 kSwing * (Wave(after->time) - Wave(from.time)));
        }
        return std::max(m_step, std::round(std::exp(logPrice) / m_step) * m_step);
    }

    // The trades from `from` up to `to` and now, in time order: the real ones and the live price's
    // and, on the grid of `grid` seconds wherever none of them lies within a grid step, made-up ones.
    std::vector<STrade> Between(std::time_t from, std::time_t to, int grid) const {
        to = std::min(to, std::time(nullptr) + 1);
        std::vector<STrade> out;
        auto real = std::lower_bound(m_points.begin(), m_points.end(), from,
                                     [](const STrade& trade, std::time_t t) { return trade.time < t; });
        std::time_t slot = (from + grid - 1) / grid * grid;
        while (true) {
            const bool realLeft = real != m_points.end() && real->time < to;
            if (!realLeft && slot >= to) break;
            if (realLeft && (slot >= to || real->time <= slot)) {
                if (real->row || real->time < m_liveFrom) out.push_back(*real);
                ++real;
                continue;
            }
            if (slot < m_liveFrom && !NearReal(slot, grid))
                out.push_back({slot, PriceAt(slot), LotsAt(slot), nullptr});
            slot += grid;
        }
        return out;
    }

private:
    struct SKnot {
        std::time_t time;
        double price;
    };

    static std::vector<std::string> TablesOf(const CServerTables& tables, int type,
                                             const std::string& market) {
        std::vector<std::string> out;
        if (market.empty()) return out;
        for (const std::string& name : tables.TablesOfType(type))
            if (const STableInfo* info = tables.Info(name); info && info->market == market)
                out.push_back(name);
        return out;
    }

    bool NearReal(std::time_t slot, int grid) const {
        const auto next = std::lower_bound(m_points.begin(), m_points.end(), slot - grid,
                                           [](const STrade& trade, std::time_t t) { return trade.time < t; });
        return next != m_points.end() && next->time <= slot + grid;
    }

    // Swings of a week, a day, hours and minutes, and a little noise on the grid, in units of kSwing.
    double Wave(std::time_t time) const {
        const double t = static_cast<double>(time);
        const double phase = (m_seed % 997) / 997.0 * 6.2831853;
        double wave = 0;
        const double periods[] = {5 * 86400.0, 66000.0, 10800.0, 2400.0, 540.0, 130.0};
        const double sizes[] = {1.6, 0.9, 0.6, 0.35, 0.2, 0.1};
        for (int i = 0; i < 6; ++i) wave += sizes[i] * std::sin(6.2831853 * t / periods[i] + phase * (i + 1));
        return wave + 0.15 * (Noise(m_seed, time / kSampleSeconds) - 0.5);
    }

    std::string m_code;
    unsigned m_seed;
    double m_step = 0.01;
    std::vector<SFields> m_rows;
    std::vector<STrade> m_trades;
    std::vector<STrade> m_points;
    std::vector<SKnot> m_knots;
    std::time_t m_liveFrom = std::numeric_limits<std::time_t>::max();
};

// The rows as whole-row answers of at most kRowsPerMessage rows, then the end message; only the
// `columns` of each row (every field when empty).
void AnswerRows(const std::string& table, const std::string& requestNumber, const std::vector<SFields>& rows,
                const std::vector<int>& columns, std::vector<std::string>& frames) {
    CRequestText head;
    head.Fs("220").Gs(table).Us(requestNumber);
    CRequestText answer = head;
    int inMessage = 0;
    for (const SFields& row : rows) {
        answer.Gs(nullptr).Rs("0").Us(row.at(0));
        for (const auto& [number, value] : row)
            if (number != 0 &&
                (columns.empty() || std::find(columns.begin(), columns.end(), number) != columns.end()))
                answer.RsNumber(number, true).Us(value);
        if (++inMessage == kRowsPerMessage) {
            frames.push_back(answer.Fs(nullptr).GetText());
            answer = head;
            inMessage = 0;
        }
    }
    if (inMessage > 0) frames.push_back(answer.Fs(nullptr).GetText());
    frames.push_back(head.Fs(nullptr).GetText());
}

// One condition of a request on a text: "=" equal, "]" from, "[" up to, ">" after, "<" before.
bool Passes(char op, const std::string& value, const std::string& bound) {
    switch (op) {
        case '=':
            return value == bound;
        case ']':
            return value >= bound;
        case '[':
            return value <= bound;
        case '>':
            return value > bound;
        case '<':
            return value < bound;
        default:
            return true;
    }
}

// A date text "DD.MM.YYYY" as "YYYYMMDD", which compares in date order.
std::string DayOrder(const std::string& date) {
    return date.size() == 10 ? date.substr(6, 4) + date.substr(3, 2) + date.substr(0, 2) : date;
}

struct STradeCondition {
    int column;
    char op;
    std::string value;
};

// Whether the row passes every condition; dates compare in date order, and a row without a date is
// of the day `today` names.
bool PassesAll(const SFields& row, const std::vector<STradeCondition>& conditions, int dateField,
               const std::string& today) {
    for (const STradeCondition& condition : conditions) {
        const auto found = row.find(condition.column);
        std::string value = found == row.end() ? std::string() : found->second;
        std::string bound = condition.value;
        if (condition.column == dateField) {
            if (value.empty()) value = today;
            value = DayOrder(value);
            bound = DayOrder(bound);
        }
        if (!Passes(condition.op, value, bound)) return false;
    }
    return true;
}

// A row of a history answer: a trade (open, high, low and close its price) or a bar of trades.
struct SBar {
    std::time_t time = 0;
    double open = 0, high = 0, low = 0, close = 0;
    long long lots = 0;
    // A real trade's row, in the numbering of the table asked.
    const SFields* row = nullptr;
};

SBar TradeBar(const STrade& trade) {
    return {trade.time, trade.price, trade.price, trade.price, trade.price, trade.lots, trade.row};
}

// The value of one field of an answer row: its prices, lots and moment, a real trade's own fields
// where its row has them, and the rest made up.
std::string ValueFor(const STableInfo& info, int number, const std::string& acronym, const SBar& bar,
                     const CPricePath& path, int serial, int period) {
    if (acronym == "I_DATE" || acronym == "I_TIME") return ValueOf(acronym, path.Code(), bar.time, serial);
    if (acronym == "I_OPEN") return path.Text(bar.open);
    if (acronym == "I_MAX") return path.Text(bar.high);
    if (acronym == "I_MIN") return path.Text(bar.low);
    if (acronym == "I_LAST" || acronym == "I_PRICE" || acronym == "I_CLOSE") return path.Text(bar.close);
    if (acronym == "I_BID") return path.Text(std::max(path.Step(), bar.close - path.Step()));
    if (acronym == "I_ASK" || acronym == "I_OFFER") return path.Text(bar.close + path.Step());
    if (acronym == "I_LASTVOLLOT" || acronym == "I_VOLLOT" || acronym == "I_VOLUME" ||
        acronym == "I_QUANTITY")
        return std::to_string(bar.lots);
    if (acronym == "I_LASTVOLRUB" || acronym == "I_VOLRUB")
        return std::to_string(std::llround(static_cast<double>(bar.lots) * bar.close));
    if (acronym == "I_PERIOD") return std::to_string(period);
    if (acronym == "TRADEBOARD" && !info.market.empty()) return info.market;
    if (bar.row)
        if (const auto own = bar.row->find(number); own != bar.row->end() && !own->second.empty())
            return own->second;
    if (acronym == "I_BUYSELL") {
        const auto type = info.fields.find(number);
        const bool buy = serial % 2 != 0;
        if (type != info.fields.end() && type->second == 2) return buy ? "B" : "S";
        return buy ? "1" : "2";
    }
    return ValueOf(acronym, path.Code(), bar.time, serial);
}

// The bars of `period` minutes from the day's midnight up to now, of the trades of the day; a bar
// without a trade is left out.
std::vector<SBar> DayBars(const CPricePath& path, std::time_t day, int period, int timeFrom, int timeBefore) {
    const std::time_t dayEnd = DayStart(day, 1);
    const std::time_t now = std::time(nullptr);
    const std::vector<STrade> trades = path.Between(day, dayEnd, kSampleSeconds * std::max(1, period / 15));
    std::vector<SBar> bars;
    auto trade = trades.begin();
    for (std::time_t start = day; start < dayEnd && start <= now; start += 60 * period) {
        const std::time_t end = std::min<std::time_t>(start + 60 * period, dayEnd);
        SBar bar;
        bar.time = start;
        bool traded = false;
        for (; trade != trades.end() && trade->time < end; ++trade) {
            if (!traded) bar.open = bar.high = bar.low = trade->price;
            traded = true;
            bar.high = std::max(bar.high, trade->price);
            bar.low = std::min(bar.low, trade->price);
            bar.close = trade->price;
            bar.lots += trade->lots;
        }
        const int second = static_cast<int>(start - day);
        if (traded && second >= timeFrom && second < timeBefore) bars.push_back(bar);
    }
    return bars;
}

// The trades of one instrument in an all-trades table: those made up on its price path before its
// first real trade, from the first day the conditions name (today without one, at most a week
// back), then the table's own rows of it, in key order; each passing every condition. A row without
// a date is today's.
void AnswerTrades(const CServerTables& tables, const std::string& table, const STableInfo& info,
                  const std::string& requestNumber, const std::vector<STradeCondition>& conditions,
                  const std::string& code, std::vector<std::string>& frames) {
    const int dateField = info.Number({"I_DATE"});
    const int nameField = info.Number({"I_NAME", "I_SECCODE"});
    const std::time_t oldest = DayStart(kStarted, -kTradeDays);
    std::time_t firstDay = Today(), lastDay = Today();
    for (const STradeCondition& condition : conditions) {
        if (condition.column != dateField) continue;
        const std::time_t day = ParseDay(condition.value);
        if (day < 0) continue;
        if (condition.op == ']' || condition.op == '=') firstDay = day;
        if (condition.op == '>') firstDay = DayStart(day, 1);
        if (condition.op == '[' || condition.op == '=') lastDay = day;
        if (condition.op == '<') lastDay = DayStart(day, -1);
    }
    firstDay = std::max(firstDay, oldest);
    const std::string todayText = ValueOf("I_DATE", code, Today(), 0);
    auto passes = [&](const SFields& row) { return PassesAll(row, conditions, dateField, todayText); };

    const CPricePath path(tables, table, info, code);
    const std::time_t madeUpEnd = std::min(
        DayStart(lastDay, 1), path.Trades().empty() ? std::time(nullptr) + 1 : path.Trades().front().time);
    std::vector<SFields> rows;
    for (const STrade& trade : path.Between(firstDay, madeUpEnd, kSampleSeconds)) {
        if (trade.row) continue;
        const std::int64_t slot = (trade.time - oldest) / kSampleSeconds;
        SFields row;
        row[0] = std::to_string(kPastTradeKeys + slot);
        for (const auto& [acronym, number] : info.numbers)
            if (number != 0)
                row[number] =
                    ValueFor(info, number, acronym, TradeBar(trade), path, static_cast<int>(slot), 1);
        if (passes(row)) rows.push_back(std::move(row));
    }
    for (const SFields& row : tables.RowsWhere(table, nameField, code))
        if (passes(row)) rows.push_back(row);

    AnswerRows(table, requestNumber, rows, {}, frames);
}

}  // namespace

bool AnswerHistoryRequest(const CServerTables& tables, QvComm2::CMessage& message,
                          std::vector<std::string>& frames) {
    const std::string table = message.GetFieldText(1);
    const STableInfo* info = tables.Info(table);
    if (!info) return false;
    const int dateField = info->Number({"I_DATE"});
    const int timeField = info->Number({"I_TIME"});
    const int nameField = info->Number({"I_SECCODE", "I_NAME", "I_SHORTNAME"});
    const bool daily = EndsWith(table, "__DAILY");
    std::map<int, std::string> acronyms;
    for (const auto& [acronym, number] : info->numbers) acronyms[number] = acronym;

    // The wanted columns up to the empty GS, then the conditions as column, operator and value.
    std::vector<int> columns;
    std::string code;
    bool named = false;
    std::time_t firstDay = -1, lastDay = -1;
    int timeFrom = 0, timeBefore = 24 * 3600 + 1;
    const int periodField = info->Number({"I_PERIOD"});
    // A bar table's rows are bars of the minutes an I_PERIOD condition names, one minute without one.
    int period = 1;
    std::vector<STradeCondition> conditions;
    int i = 3;
    for (; i < message.GetFieldCount() && message.GetByte(i) != QvComm2::GS; ++i)
        if (message.GetByte(i) == QvComm2::RS) columns.push_back(message.GetIntField(i));
    for (int column = -1; i < message.GetFieldCount(); ++i) {
        if (message.GetByte(i) == QvComm2::RS) {
            column = message.GetIntField(i);
            continue;
        }
        if (message.GetByte(i) != QvComm2::US) continue;
        const std::string text = Field(message, i);
        if (text.empty()) continue;
        const char op = text[0];
        const std::string value = text.substr(1);
        conditions.push_back({column, op, value});
        if (column == nameField && op == '=') {
            code = value;
            named = true;
        } else if (column == dateField) {
            const std::time_t day = ParseDay(value);
            if (op == ']' || op == '=') firstDay = day;
            if (op == '[' || op == '=') lastDay = day;
        } else if (column == periodField && periodField >= 0 && op == '=') {
            period = std::clamp(std::atoi(value.c_str()), 1, 1440);
        } else if (column == timeField) {
            if (op == ']') timeFrom = ParseSeconds(value);
            if (op == '<') timeBefore = ParseSeconds(value);
            if (op == '[') timeBefore = ParseSeconds(value) + 1;
        }
    }
    // A book table's history is its current levels of the instrument.
    if (info->type == 3) {
        std::vector<SFields> rows;
        for (const SFields& row : tables.Rows(table)) {
            const auto name = row.find(nameField);
            if (!named || (name != row.end() && name->second == code)) rows.push_back(row);
        }
        AnswerRows(table, message.GetFieldText(2), rows, columns, frames);
        return true;
    }
    // A client's own tables (portfolios, orders, deals, stop-losses, take-profits) asked by conditions
    // alone, as the operations archive asks them: their rows that pass every condition.
    if ((info->type == 10 || info->type == 11 || info->type == 12 || info->type == 14 || info->type == 15) &&
        columns.empty()) {
        const std::string today = ValueOf("I_DATE", "", Today(), 0);
        std::vector<SFields> rows;
        for (const SFields& row : tables.Rows(table))
            if (PassesAll(row, conditions, dateField, today)) rows.push_back(row);
        AnswerRows(table, message.GetFieldText(2), rows, {}, frames);
        return true;
    }
    // Whole rows by conditions alone name no columns; a chart's request for the table names its own.
    if (info->type == 2 && named && columns.empty()) {
        AnswerTrades(tables, table, *info, message.GetFieldText(2), conditions, code, frames);
        return true;
    }
    const bool history = EndsWith(table, "__MIN") || daily || (named && dateField >= 0 && timeField >= 0);
    if (!history || dateField < 0 || timeField < 0) return false;
    if (columns.empty())
        for (const auto& [number, type] : info->fields)
            if (number != 0) columns.push_back(number);
    const std::time_t today = Today();
    if (lastDay < 0) lastDay = today;
    if (firstDay < 0) firstDay = DayStart(lastDay, -(kDefaultDays - 1));
    firstDay = std::max(firstDay, DayStart(today, -kMaxDays));

    const CPricePath path(tables, table, *info, code);
    // An all-trades table answers its trades; any other its bars of the period (a day's for a daily
    // table).
    const bool ticks = info->type == 2;
    if (daily) period = 1440;
    CRequestText head;
    head.Fs("220").Gs(table).Us(message.GetFieldText(2));
    int serial = 0;
    for (std::time_t day = firstDay; day >= 0 && day <= lastDay; day = DayStart(day, 1)) {
        std::vector<SBar> bars;
        if (ticks) {
            for (const STrade& trade :
                 path.Between(day + timeFrom, std::min(DayStart(day, 1), day + timeBefore), kSampleSeconds))
                bars.push_back(TradeBar(trade));
        } else {
            bars = DayBars(path, day, period, timeFrom, timeBefore);
        }
        CRequestText answer = head;
        int inMessage = 0;
        for (const SBar& bar : bars) {
            ++serial;
            answer.Gs(nullptr).Rs("0").UsNumber(serial, true);
            for (const int column : columns) {
                const auto acronym = acronyms.find(column);
                if (acronym == acronyms.end()) continue;
                answer.RsNumber(column, true)
                    .Us(ValueFor(*info, column, acronym->second, bar, path, serial, period));
            }
            if (++inMessage == kRowsPerMessage) {
                frames.push_back(answer.Fs(nullptr).GetText());
                answer = head;
                inMessage = 0;
            }
        }
        if (inMessage > 0) frames.push_back(answer.Fs(nullptr).GetText());
    }
    CRequestText end = head;
    frames.push_back(end.Fs(nullptr).GetText());
    return true;
}

}  // namespace market_sim
