/*
 * Turns a text of ';'-separated deal lines into rows of the deals table, one line at a time.
 * InsertFromText cuts the text into lines and counts the outcomes. ProcessLine takes each line
 * through the control byte check, the split, the field checks and the insertion. A line that fails
 * a check goes into m_errors and the closing message, while a failed insertion is only logged;
 * both count as refused. Nothing here resets the counters or m_errors, so they add up over every
 * call on the same object.
 */
#include "terminal/strategies/auto/InsertToSDealsTable.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "terminal/foundation/Exception.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/values/Row.h"

namespace {

constexpr const char* kInsertDealsPrefix = "\n\nInsertToSDeals. ";

// Each reason ends in a space because ProcessLine appends the line number straight after it, as in
// "в строке 7".
constexpr const char* kBadClient = "Неверный код пользователя в строке ";
constexpr const char* kBadStrategy = "Неверно задан параметр 'стратегия' в строке ";
constexpr const char* kOtherStrategy = "Сделка другой стратегии в строке ";
constexpr const char* kBadQuantity = "Неверно задан параметр 'количество' в строке ";
constexpr const char* kBadPrice = "Неверно задан параметр 'цена' в строке ";
constexpr const char* kBadDirection = "Неверно задан параметр 'направление' в строке ";
constexpr const char* kBadTime = "Неверно задан параметр 'время' в строке ";
constexpr const char* kBadDate = "Неверно задан параметр 'Дата' в строке ";
constexpr const char* kBadAmount = "Неверно задан параметр \"\"объем в штуках\"\" в строке ";
constexpr const char* kBadDealNumber = "Неверно задан параметр \"\"номер сделки\"\" в строке ";
constexpr const char* kControlByte = "Недопустимый символ в строке ";

// A control byte (the protocol's separators among them) would end or split the row's field on its
// way to the server.
bool HoldsControlBytes(std::string_view line) {
    // The cast matters for Cyrillic: CP1251 letters lie above 0x7F, and where char is signed they
    // would be negative, compare below 0x20 and refuse nearly every line. A tab counts as a
    // control byte too.
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

// The whole text as a decimal integer, without the locale.
bool ReadDealInteger(std::string_view text, std::int64_t& value) {
    // std::from_chars takes a leading '-' but no '+', so one '+' is dropped here: "+5" reads as 5,
    // while a lone "+" becomes empty and fails.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing must reach the end of the text, so "12a" and "12 " are refused instead of reading as
    // 12. A number too large for 64 bits comes back as an error.
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool ReadDealPrice(std::string_view text, double& value) {
    // The fixed format takes no exponent: "1e5" stops at the 'e' and fails the end check, as
    // "10,5" does at its comma. The text "inf" does parse, hence the finite test.
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// An optional count: empty is 0.
bool ReadDealCount(std::string_view text, std::int64_t& value) {
    value = 0;
    // The character check comes first because ReadDealInteger alone would accept "+5". "1.5"
    // passes it but then fails as an integer; "-5" passes both, and InsertDeal leaves such a value
    // out of the row.
    return text.empty() || (CInsertToSDealsTable::IsNumericText(text) && ReadDealInteger(text, value));
}

}  // namespace

// Tests the characters, not their arrangement: "1-2." passes, so a caller that needs a number must
// still parse the text.
bool CInsertToSDealsTable::IsNumericText(std::string_view text) {
    for (const char c : text)
        if (!(c >= '0' && c <= '9') && c != '-' && c != '.') return false;
    return true;
}

void CInsertToSDealsTable::SplitLine(std::string_view (&fields)[kFieldCount], std::string_view line) {
    // Cleared first because a short line returns early and ReadDeal looks at all eleven fields:
    // "1;A;B" fills three and leaves eight empty. The views point into the caller's line and are
    // valid only as long as it is.
    for (std::string_view& field : fields) field = {};
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const std::size_t cut = line.find(';');
        fields[i] = line.substr(0, cut);
        // Without this return cut + 1 would wrap to 0, nothing would be removed, and the last
        // field would be repeated in all the remaining ones.
        if (cut == std::string_view::npos) return;
        line.remove_prefix(cut + 1);
    }
}

void CInsertToSDealsTable::InsertFromText(std::string_view text) {
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // At the last line end is npos, so the whole rest is removed; otherwise the cut goes just
        // past the '\n'.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // For files with CRLF line ends: a '\r' left in place would fail the control byte check.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Numbers start at 1 and count blank lines, so they match a text editor. A blank line that
        // has its line end is not skipped: its empty client code makes it a refused line.
        ++number;
        // A last line without its line end is a deal only when it is long enough to be one.
        if (end == std::string_view::npos && line.size() <= 8) break;
        if (ProcessLine(line, number))
            ++m_sent;
        else
            ++m_refused;
    }
    if (m_errors.empty() || !m_context.showErrors) return;
    std::string faults;
    for (std::size_t i = 0; i < m_errors.size() && i < kShownErrors; ++i) faults += m_errors[i] + "\n";
    // With 23 faults, twenty are listed and a last line tells of the other 3. With twenty or
    // fewer, the newline after the last fault is dropped.
    if (m_errors.size() > kShownErrors)
        faults += "И еще строк с ошибками: " + std::to_string(m_errors.size() - kShownErrors) +
                  " (все они в журнале стратегий).";
    else
        faults.pop_back();
    m_context.showErrors(faults);
}

// Stops at the first fault in field order and returns its text. By then the deal may be half
// filled, so it is usable only when the result is null.
const char* CInsertToSDealsTable::ReadDeal(const std::string_view (&f)[kFieldCount],
                                           SStrategyDeal& deal) const {
    // Without a knownClient callback no client can be confirmed, so every line is refused here.
    if (!ReadDealInteger(f[0], deal.clientId) || !m_context.knownClient ||
        !m_context.knownClient(deal.clientId))
        return kBadClient;
    deal.name = f[1];
    deal.board = f[2];
    if (!ReadDealInteger(f[3], deal.strategyId)) return kBadStrategy;
    if (deal.strategyId != m_context.strategyId) return kOtherStrategy;
    if (!ReadDealInteger(f[4], deal.quantity) || deal.quantity <= 0) return kBadQuantity;
    if (!ReadDealPrice(f[5], deal.price) || deal.price <= 0) return kBadPrice;
    // Read at full width and narrowed only after the comparison, so a huge number cannot be cut
    // down to a valid 3 or 4.
    std::int64_t direction = 0;
    if (!ReadDealInteger(f[6], direction) || (direction != 3 && direction != 4)) return kBadDirection;
    deal.direction = static_cast<std::int32_t>(direction);
    // Time and date are checked for length in bytes only; an empty or oddly written value passes
    // and is sent as it stands.
    if (f[7].size() > 8) return kBadTime;
    deal.time = f[7];
    if (f[8].size() > 10) return kBadDate;
    deal.date = f[8];
    if (!ReadDealCount(f[9], deal.amount)) return kBadAmount;
    if (!ReadDealCount(f[10], deal.dealNumber)) return kBadDealNumber;
    return nullptr;
}

bool CInsertToSDealsTable::ProcessLine(std::string_view line, int number) {
    std::string_view fields[kFieldCount];
    SplitLine(fields, line);
    SStrategyDeal deal;
    const std::string text(line);
    // The control check covers the whole line and goes first, so such a line gets this one reason
    // whatever its fields hold.
    const char* reason = HoldsControlBytes(line) ? kControlByte : ReadDeal(fields, deal);
    if (reason) {
        m_errors.push_back(std::string(reason) + std::to_string(number) + ": " + text);
        Log("Ошибка! Сделка " + text + " не была отправлена: " + reason + std::to_string(number));
        return false;
    }
    bool inserted = false;
    // A Win32::CException from the table refuses only this line, and InsertFromText goes on to the
    // next.
    try {
        inserted = InsertDeal(deal);
    } catch (const Win32::CException& error) {
        Log("Ошибка! Сделка " + text + " не была отправлена: " + error.GetMessage());
        return false;
    }
    // Reached both when there is no deals table and when AddRow returns false.
    if (!inserted) {
        Log("Ошибка! Сделка " + text + " не была отправлена: ошибка добавления в таблицу");
        return false;
    }
    Log("Сделка " + text + " успешно отправлена");
    return true;
}

bool CInsertToSDealsTable::InsertDeal(const SStrategyDeal& deal) {
    QvDb2::CTable* table = m_context.deals;
    if (!table) return false;
    QvDb2::CRow row(*table);
    // The cast names one integer type for CVarType, whatever type std::int64_t is on the platform.
    const auto number = [](std::int64_t value) { return CVarType(static_cast<long long>(value)); };
    row.TrySetField(*table, "I_CLIENT_NAME", CVarType(std::to_string(deal.clientId).c_str()));
    row.TrySetField(*table, "I_NAME", CVarType(deal.name.c_str()));
    row.TrySetField(*table, "TRADEBOARD", CVarType(deal.board.c_str()));
    row.TrySetField(*table, "I_STRATEGYID", number(deal.strategyId));
    row.TrySetField(*table, "I_PRICESIZE", number(deal.quantity));
    row.TrySetField(*table, "I_PRICE", CVarType(deal.price));
    row.TrySetField(*table, "I_DIRECTION", CVarType(static_cast<LONG>(deal.direction)));
    row.TrySetField(*table, "I_TIME", CVarType(deal.time.c_str()));
    row.TrySetField(*table, "I_DATE", CVarType(deal.date.c_str()));
    if (deal.amount > 0) row.TrySetField(*table, "I_DEAL_AMOUNT", number(deal.amount));
    if (deal.dealNumber > 0) row.TrySetField(*table, "I_EXTREF", number(deal.dealNumber));
    return table->AddRow(row);
}

void CInsertToSDealsTable::Log(const std::string& text) const {
    if (m_context.log) m_context.log->Write(kInsertDealsPrefix, text.c_str());
}
