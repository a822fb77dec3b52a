#include "History.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>

#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/comm/RequestText.h"

namespace market_sim {

namespace {

constexpr int kRowsPerMessage = 300;
constexpr int kDefaultDays = 3;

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

// The value of one field of a generated row.
std::string ValueOf(const std::string& acronym, const std::string& code, std::time_t time, int serial) {
    unsigned seed = 0;
    for (const char c : code) seed = seed * 31 + static_cast<unsigned char>(c);
    const double price = 100 + seed % 100 + 5 * std::sin(static_cast<double>(time) / 3600.0);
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
    if (acronym == "I_LASTVOLLOT" || acronym == "I_VOLLOT" || acronym == "I_VOLUME")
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
        if (column == nameField && op == '=') {
            code = value;
            named = true;
        } else if (column == dateField) {
            const std::time_t day = ParseDay(value);
            if (op == ']' || op == '=') firstDay = day;
            if (op == '[' || op == '=') lastDay = day;
        } else if (column == timeField) {
            if (op == ']') timeFrom = ParseSeconds(value);
            if (op == '<') timeBefore = ParseSeconds(value);
            if (op == '[') timeBefore = ParseSeconds(value) + 1;
        }
    }
    // A book table's history is its current levels of the instrument.
    if (info->type == 3) {
        CRequestText head;
        head.Fs("220").Gs(table).Us(message.GetFieldText(2));
        CRequestText answer = head;
        int inMessage = 0;
        for (const SFields& row : tables.Rows(table)) {
            const auto name = row.find(nameField);
            if (named && (name == row.end() || name->second != code)) continue;
            answer.Gs(nullptr).Rs("0").Us(row.at(0));
            for (const int column : columns) {
                const auto value = row.find(column);
                if (column != 0 && value != row.end()) answer.RsNumber(column, true).Us(value->second);
            }
            if (++inMessage == kRowsPerMessage) {
                frames.push_back(answer.Fs(nullptr).GetText());
                answer = head;
                inMessage = 0;
            }
        }
        if (inMessage > 0) frames.push_back(answer.Fs(nullptr).GetText());
        frames.push_back(head.Fs(nullptr).GetText());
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
    for (std::time_t day = firstDay; day >= 0 && day <= lastDay && serial < 1000000; day = NextDay(day)) {
        std::vector<std::time_t> times;
        if (daily) {
            times.push_back(day + 18 * 3600 + 45 * 60);
        } else {
            for (int second = 10 * 3600; second < 18 * 3600 + 45 * 60; second += 60)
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
                answer.RsNumber(column, true).Us(ValueOf(acronym->second, code, time, serial));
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
