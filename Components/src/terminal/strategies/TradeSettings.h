#pragma once
// A strategy's trading options: whether it only advises or also trades, for which client and account,
// how it prices its orders and how it treats repeated signals and open positions. The strategy file
// keeps them under "settings".

#include <string>

struct SStrategyTradeSettings {
    std::string clientAccount;
    std::string clientName;
    bool showSignalInformationInDialog = false;
    bool showNamesInLegend = true;
    bool useMarginCredit = false;
    bool sendOrdersInOppositeWay = false;
    bool isStrategyTrading = false;  // false: an advisor, which never trades
    bool isSendOrderIfPositionExisting = false;
    bool isSendOnlyIfOtherIndicator = true;
    bool isMarketOrder = true;  // false: a limit order priced from the market
    bool isCouldBeDeviation = false;
    bool isDeviationInProcents = true;  // false: in price points
    double deviationSize = 0.0;
    int deviationSubject = 0;  // 0 last price, 1 ask/bid, 2 limit

    bool operator==(const SStrategyTradeSettings&) const = default;
};

// The name the strategy file's reader and the order dialog use for the same record.
using SStrategySettings = SStrategyTradeSettings;
