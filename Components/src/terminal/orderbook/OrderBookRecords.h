#pragma once
// What the book windows, their export and the order-book monitor share: the subscription key, one
// price level as the windows hold it, the monitor's notification interface and the local date text.

#include <cstdint>
#include <string>
#include <vector>

class COrderBookSubscription;

struct SOrderBookKey {
    std::string tableName;  // the market's quotes table of kind 3
    std::string board;
    std::string code;
};

// One price level. The quote fields come from the monitor; the others belong to the windows.
struct SOrderBookRow {
    SOrderBookRow() = default;
    SOrderBookRow(SOrderBookRow&&) noexcept = default;
    SOrderBookRow& operator=(SOrderBookRow&&) noexcept = default;
    SOrderBookRow(const SOrderBookRow&) = delete;
    SOrderBookRow& operator=(const SOrderBookRow&) = delete;

    std::int64_t quoteKey = 0;
    char time[9] = {};
    char date[11] = {};
    double price = 0;
    std::int32_t volume = 0;
    std::int32_t side = 0;  // 0 buy (bid), 1 sell (ask)
    bool hasYield = false;
    double yield = 0;
    bool hasBank = false;
    char bank[31] = {};
    bool hasMarketMaker = false;
    char marketMaker[13] = {};

    std::int32_t cumulativeVolume = 0;
    double ownValue = 0;
    std::int32_t ownVolume = 0;
    std::int32_t ownCount = 0;
    std::vector<std::int64_t> ownOrders;
    double referenceDifference = 0;
    std::int32_t conditionalVolume = 0;
    std::int32_t conditionalCount = 0;
    std::vector<std::uint32_t> conditionalIds;
    std::int32_t stopVolume = 0;
    std::int32_t stopCount = 0;
    std::vector<std::uint32_t> stopIds;
    std::uint32_t alertId = static_cast<std::uint32_t>(-1);
    bool marks[4] = {};  // day low, day high, open price, the position's average price
};

// Book order: buy levels first, then sell levels; the price rises within a side.
inline bool OrderBookRowBefore(const SOrderBookRow& a, const SOrderBookRow& b) {
    return a.side != b.side ? a.side < b.side : a.price < b.price;
}

class IOrderBookViewer {
public:
    virtual ~IOrderBookViewer() = default;
    // Called from inside the monitor's operations: it must only note the change.
    virtual void OnOrderBookChanged(COrderBookSubscription* book) = 0;
};

// "DD.MM.YYYY" of the local day of a time in seconds since 1970; empty when it has none.
std::string FormatLocalDate(std::int64_t time);
