#pragma once
// A strategy's deals loaded from a text file into the server's S_DEALS: CP1251 lines of eleven
// ';'-separated fields (client code; name; board; strategy id; lots; price; direction 3 or 4; time;
// date; pieces; deal number), each checked and sent as a new row. A faulty line is logged with its
// number, the rest still go, and the faults are shown together once the file is done; the counts of
// sent and refused lines are kept for the caller.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace QvDb2 {
class CTable;
}  // namespace QvDb2
namespace Win32 {
class CLogFile;
}  // namespace Win32

struct SStrategyDeal {
    std::int64_t clientId = 0;  // I_CLIENT_NAME, sent as its decimal text
    std::string name;           // I_NAME
    std::string board;          // TRADEBOARD
    std::int64_t strategyId = 0;
    std::int64_t quantity = 0;  // I_PRICESIZE, in lots
    double price = 0;
    std::int32_t direction = 0;   // 3 buy, 4 sell
    std::string time;             // at most 8 characters
    std::string date;             // at most 10 characters
    std::int64_t amount = 0;      // I_DEAL_AMOUNT in pieces, sent only when above 0
    std::int64_t dealNumber = 0;  // I_EXTREF, sent only when above 0
};

class CInsertToSDealsTable {
public:
    static constexpr std::size_t kFieldCount = 11;
    // Files above this are refused before they are read.
    static constexpr std::uintmax_t kMaxFileSize = 4 * 1024 * 1024;

    struct SContext {
        QvDb2::CTable* deals = nullptr;                 // S_DEALS; none: every line is refused
        std::function<bool(std::int64_t)> knownClient;  // a client code of the trading model
        std::int64_t strategyId = 0;                    // the selected strategy: another's deal is refused
        Win32::CLogFile* log = nullptr;                 // the strategies' log, when open
        // Once the file is done, when a line was faulty: the first faults (each the reason, the line's
        // number and the line) and how many more there were.
        std::function<void(const std::string& faults)> showErrors;
    };
    explicit CInsertToSDealsTable(SContext context) : m_context(std::move(context)) {}

    // Every line of `text`, in order.
    void InsertFromText(std::string_view text);
    // True when the line's row went to the server.
    bool ProcessLine(std::string_view line, int number);
    // Cut at ';' from the left; fields beyond the eleventh are dropped, missing ones are empty.
    static void SplitLine(std::string_view (&fields)[kFieldCount], std::string_view line);
    // The server's answer to the new row; false without S_DEALS.
    bool InsertDeal(const SStrategyDeal& deal);
    // Digits, '-' and '.' only; an empty text is numeric.
    static bool IsNumericText(std::string_view text);

    int GetSent() const { return m_sent; }
    int GetRefused() const { return m_refused; }
    // Each faulty line's reason, number and text, in file order.
    const std::vector<std::string>& GetErrors() const { return m_errors; }
    // The faults shown at most: a file of many bad lines is one message, not a box a line.
    static constexpr std::size_t kShownErrors = 20;

private:
    // The reason of a faulty line, or nothing when every field reads.
    const char* ReadDeal(const std::string_view (&fields)[kFieldCount], SStrategyDeal& deal) const;
    void Log(const std::string& text) const;

    SContext m_context;
    int m_sent = 0;
    int m_refused = 0;
    std::vector<std::string> m_errors;
};
