#include "History.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>

#include "Market.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/comm/RequestText.h"

namespace market_sim {

namespace {

constexpr int kRowsPerMessage = 300;
constexpr int kDefaultDays = 3;
// Trades of the day before the simulator started: one a minute, keyed below every live trade.
constexpr std::int64_t kPastTradeKeys = 100;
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

std::time_t NextDay(std::time_t midnight) {
    std::tm fields{};
    localtime_r(&midnight, &fields);
    fields.tm_mday += 1;
    fields.tm_hour = fields.tm_min = fields.tm_sec = 0;
    fields.tm_isdst = -1;
    return std::mktime(&fields);
}

std::time_t Today() {
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    localtime_r(&now, &fields);
    fields.tm_hour = fields.tm_min = fields.tm_sec = 0;
    fields.tm_isdst = -1;
    return std::mktime(&fields);
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The value of one field of a generated row; its prices about `around` when the instrument has a
// quoted price, so that the history meets the live trades.
std::string ValueOf(const std::string& acronym, const std::string& code, std::time_t time, int serial,
                    double around = 0) {
    unsigned seed = 0;
    for (const char c : code) seed = seed * 31 + static_cast<unsigned char>(c);
    const double wave = std::sin(static_cast<double>(time) / 3600.0);
    const double price = around > 0 ? around * (1 + 0.005 * wave) : 100 + seed % 100 + 5 * wave;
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

// The instrument's last price and step on the board's quotes; unchanged where the quotes give none.
void QuotedPrice(const CServerTables& tables, const std::string& market, const std::string& code,
                 double& last, double& step) {
    for (const std::string& quotes : tables.TablesOfType(1)) {
        const STableInfo* quoteInfo = tables.Info(quotes);
        if (!quoteInfo || quoteInfo->market != market) continue;
        for (const SFields& row : tables.Rows(quotes)) {
            const auto name = row.find(quoteInfo->Number({"I_NAME", "I_SECCODE"}));
            if (name == row.end() || name->second != code) continue;
            last = FieldNumber(row, quoteInfo->Number({"I_LAST"}), last);
            step = FieldNumber(row, quoteInfo->Number({"I_MINSTEP"}), step);
        }
    }
}

// The trades of one instrument in an all-trades table: those of today before the simulator started,
// made up one a minute about the instrument's last price, then the table's own rows of it, in key
// order; each passing every condition. A row without a date is today's.
void AnswerTrades(const CServerTables& tables, const std::string& table, const STableInfo& info,
                  const std::string& requestNumber, const std::vector<STradeCondition>& conditions,
                  const std::string& code, std::vector<std::string>& frames) {
    const int dateField = info.Number({"I_DATE"});
    const int nameField = info.Number({"I_NAME", "I_SECCODE"});
    double last = 100, step = 0.01;
    QuotedPrice(tables, info.market, code, last, step);
    const std::time_t today = Today();
    const std::string todayText = ValueOf("I_DATE", code, today, 0);
    auto passes = [&](const SFields& row) { return PassesAll(row, conditions, dateField, todayText); };
    std::vector<SFields> rows;
    const int minutes = static_cast<int>(std::min<std::time_t>(kStarted - today, 24 * 3600) / 60);
    for (int minute = 0; minute < minutes; ++minute) {
        const std::time_t time = today + minute * 60 + 30;
        SFields row;
        row[0] = std::to_string(kPastTradeKeys + minute);
        for (const auto& [acronym, number] : info.numbers) {
            if (number == 0) continue;
            if (acronym == "I_PRICE" || acronym == "I_LAST")
                row[number] = CMarketWalk::PriceText(
                    std::max(step, last * (1 + 0.01 * std::sin(static_cast<double>(time) / 1800.0))), step);
            else if (acronym == "I_BUYSELL")
                row[number] = minute % 2 ? "B" : "S";
            else if (acronym == "TRADEBOARD")
                row[number] = info.market;
            else
                row[number] = ValueOf(acronym, code, time, minute);
        }
        if (passes(row)) rows.push_back(std::move(row));
    }
    for (const SFields& row : tables.Rows(table)) {
        const auto name = row.find(nameField);
        if (name != row.end() && name->second == code && passes(row)) rows.push_back(row);
    }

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
    if (lastDay < 0) lastDay = Today();
    if (firstDay < 0) {
        firstDay = lastDay;
        std::tm fields{};
        localtime_r(&lastDay, &fields);
        fields.tm_mday -= kDefaultDays - 1;
        fields.tm_hour = fields.tm_min = fields.tm_sec = 0;
        fields.tm_isdst = -1;
        firstDay = std::mktime(&fields);
    }

    CRequestText head;
    head.Fs("220").Gs(table).Us(message.GetFieldText(2));
    int serial = 0;
    double around = 0, step = 0;
    QuotedPrice(tables, info->market, code, around, step);
    for (std::time_t day = firstDay; day >= 0 && day <= lastDay && serial < 1000000; day = NextDay(day)) {
        std::vector<std::time_t> times;
        if (daily) {
            times.push_back(day + 18 * 3600 + 45 * 60);
        } else {
            // No bar of a minute that has not begun: live trades go on from the last one.
            const std::time_t now = std::time(nullptr);
            for (int second = 10 * 3600; second < 18 * 3600 + 45 * 60 && day + second <= now;
                 second += 60 * period)
                times.push_back(day + second);
        }
        CRequestText answer = head;
        int inMessage = 0;
        for (const std::time_t time : times) {
            const int secondOfDay = static_cast<int>(time - day);
            if (secondOfDay < timeFrom || secondOfDay >= timeBefore) continue;
            ++serial;
            answer.Gs(nullptr).Rs("0").UsNumber(serial, true);
            for (const int column : columns) {
                const auto acronym = acronyms.find(column);
                if (acronym == acronyms.end()) continue;
                answer.RsNumber(column, true)
                    .Us(column == periodField ? std::to_string(period)
                                              : ValueOf(acronym->second, code, time, serial, around));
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
