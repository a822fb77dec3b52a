#pragma once
// The records an order travels in between the order entry, the routers and the outside-order tables:
// who (SOrderClient), what (SOrderInstrument), how much at what (STradeFigures), and, after those three
// blocks, the order request (SOrderDescription) or the outside system's report of a deal, an order or
// a position. Texts are CP1251. A new record has the defaults the order entry starts from.

#include <cstdint>
#include <map>
#include <string>

struct SSecurityInfo;

namespace connectors {
class IRouteServices;
}

struct SOrderClient {
    std::int32_t accountGiven = 0;  // 1 when `account` is set
    std::string account;            // I_ACCOUNT
    bool useCurrentClient = false;
    std::int64_t clientId = -1;  // I_CLIENT_NAME; -1 while unknown
    std::string clientCode;      // I_CLIENTCODE
};

struct SOrderInstrument {
    enum : std::int32_t { kShortNameKnown = 0x1, kSecCodeKnown = 0x2 };
    // Where an unknown board is looked for.
    enum : std::int32_t { kAnyServerMarket = 0, kStockQuotes = 1, kFuturesQuotes = 2 };

    std::int32_t known = 0;
    std::string shortName;     // I_SHORTNAME
    std::string secCode;       // I_SECCODE
    std::int64_t lotSize = 0;  // units per lot; 0 while unknown
    std::string priceFormat;   // printf format of a price, "%.2lf"; empty while unknown
    std::int32_t boardKnown = 0;
    std::string board;  // TRADEBOARD
    std::int32_t marketKind = kAnyServerMarket;
};

struct STradeFigures {
    enum : std::int32_t { kVolumeGiven = 0x1, kLotsGiven = 0x2 };

    std::int32_t direction = 0;  // 1 buy, 2 sell
    std::int32_t orderType = 0;  // 1 market, 2 limit
    double price = 0;
    std::int32_t quantityFlags = 0;
    std::int64_t volume = 0;    // units
    std::int64_t quantity = 0;  // lots
    std::int64_t extra = 0;     // carried unchanged
};

// The value of a cancel row request (kind 1) whose road asked the user already: the cancel goes
// without its own question.
constexpr int kCancelAskedAlready = 1;

// An order (request kind 1) or a cancel request (kind 0) on its way to a route.
struct SOrderDescription : SOrderClient, SOrderInstrument, STradeFigures {
    std::int32_t requestKind = 0;        // 0 cancel, 1 new order
    std::int64_t orderNumber = -1;       // the order a cancel names, in the outside system's numbering
    std::int64_t ids[3] = {-1, -1, -1};  // the last also carries the order number of a book's cancel
    std::string source;                  // "Str<n>" for an order of automatic strategy n
    std::int32_t destination = 0;        // 1 trading system, 2 trader
    std::int32_t remainderMode = 0;  // 1 queue the rest, 2 immediate or cancel, 3 cancel the rest, 4 counter
    std::int32_t crossTrades = 0;    // 1 forbidden, 2 allowed
    bool mayConfirm = true;          // false: never asks for confirmation
    std::int32_t marketMarker = 0;   // 1 or 2: the strategy log calls it a market order
    std::string hiddenQuantity;
    std::string validUntil;
    std::string comment;
    std::string priceText;  // the price as entered, with "."
    std::string brokerRef;  // I_BROKERREF as the order entry composed it; empty: the account's own
    std::int32_t useMargin = 0;
    std::int32_t serverIndex = 0;  // whose order: the own-server route cancels it on that server

    // The client id and code from server 0's model where they are unknown. Two clients of the same
    // code are an error: the id stays unknown and false is returned.
    bool ResolveClient(connectors::IRouteServices& services);
    std::int64_t GetClientId(connectors::IRouteServices& services);
    // Whether the user must confirm the order before it goes.
    bool NeedsConfirmation(connectors::IRouteServices& services) const;
};

struct SExtDeal : SOrderClient, SOrderInstrument, STradeFigures {
    std::int64_t dealNumber = 0;
    std::int64_t orderCode = 0;
    std::string date;
    std::string time;
    std::string brokerRef;
    double dohpro = 0, dohodn = 0, commission = 0;
    std::string unused;
};

struct SExtOrder : SOrderClient, SOrderInstrument, STradeFigures {
    std::int64_t firstId = -1, secondId = -1, orderCode = -1, preferredId = -1;
    std::uint32_t status = 0;  // state bits, see OrderStatusToCondition
    std::string time, date, brokerRef;
    std::int64_t remainder = 0;  // lots not filled
    std::string extRef;

    // The low 20 status bits of an outside state code; the high 12 stay.
    void SetState(int code);
};

struct SExtPosition {
    std::int64_t rowKey = 0;
    std::string client, shortName, name, currentPosition;
    std::int32_t instrumentType = 0;
    std::string board;
};

namespace connectors {

// The board, codes, lot and price format of an instrument from the quote tables, each only where
// unknown. A failed look-up leaves the block unresolved (nothing cached) and is false.
bool ResolveOrderInstrument(IRouteServices& services, SOrderInstrument& instrument);
// The client id and code from server 0's model where they are unknown; see SOrderDescription.
bool ResolveOrderClient(IRouteServices& services, SOrderClient& client);
// Forgets the boards found for instrument keys (a new session may list other markets).
void ClearInstrumentCache();
// With a record: the missing parts from it; without: nothing, false.
bool FillOrderInstrument(SOrderInstrument& instrument, const SSecurityInfo* record);

}  // namespace connectors
