#pragma once
// The records the account and market model keeps per server connection, besides the shared market,
// instrument and quote records: clients, trading accounts, instrument indexes and extra values,
// margins, limit types, order volumes, and the keys of its order, reserve and position maps.

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/kernel/Types.h"
#include "terminal/app/model/Records.h"

namespace QvModel {

// One CLIENTS row. The empty record is id -1, broker status -2, broker code -1, empty texts.
struct SClientInfo {
    LONG id = -1;  // the row key; the model orders clients by it as an unsigned number
    LONG brokerStatus = -2;
    LONG brokerCode = -1;  // the id of the client's broker client; 0 or -1 for none
    std::string fullName;
    std::string login;
    std::string email;

    bool operator==(const SClientInfo&) const = default;

    // What a client selector shows: the full name and, after "  -  ", the login, so that two clients
    // of one name stay apart. The full name alone for a client without a login.
    std::string GetChoiceText() const;
};

// One trading account of a client (a USERS row).
class CAccount {
public:
    CAccount() = default;
    CAccount(ULONG rowId, ULONG clientId, std::string board, std::string accountCode, std::string brokerRef);
    CAccount(const CAccount&) = default;
    CAccount& operator=(const CAccount&) = default;
    virtual ~CAccount();

    // Account code, "  -  ", broker reference: the text of account combo boxes.
    std::string GetDisplayText() const;

    ULONG rowId = 0;  // the USERS row key
    ULONG clientId = 0;
    std::string board;        // TRADEBOARD
    std::string accountCode;  // I_ACCOUNT
    std::string brokerRef;    // I_BROKERREF
};

// The instrument index of one market.
struct SMarketInstruments {
    std::map<std::string, SSecurityInfo> byShortName;
};

// A market and a security code (I_NAME) of it; looked up without copying either text.
struct SMarketCodeView {
    std::string_view market;
    std::string_view code;
};
struct SMarketCode {
    std::string market;
    std::string code;
    operator SMarketCodeView() const { return {market, code}; }
};
struct SMarketCodeHash {
    using is_transparent = void;
    std::size_t operator()(SMarketCodeView key) const noexcept {
        const std::hash<std::string_view> hash;
        return hash(key.market) * 31 + hash(key.code);
    }
};
struct SMarketCodeEqual {
    using is_transparent = void;
    bool operator()(SMarketCodeView a, SMarketCodeView b) const noexcept {
        return a.code == b.code && a.market == b.market;
    }
};

// The instrument whose value gives an instrument's value.
struct SInstrumentExtra {
    LONG valueBy = 0;     // I_VALUE_BY
    double price = 0;     // I_PRICE
    std::string board;    // I_VALUE_BY_SECBOARD
    std::string secCode;  // I_VALUE_BY_SECCODE
};

struct SMainMargin {
    ULONG clientId = 0;
    double value = 0;  // I_MARGIN_VALUE
    double limit = 0;  // I_MARGIN_LIMIT
};

// A LIMIT_TYPES row: the limit type and whether I_PARAM1 and I_PARAM2 are 118.
struct SLimitTypes {
    ULONG limitType = 201;
    bool param1 = true;
    bool param2 = true;
};

// Ruble volumes of active orders.
struct SOrderVolumes {
    double buy = 0;
    double sell = 0;
};

struct SOrderKey {
    ULONG clientId;
    std::string table;
    bool operator<(const SOrderKey& o) const {
        return std::tie(clientId, table) < std::tie(o.clientId, o.table);
    }
    bool operator==(const SOrderKey&) const = default;
};

// `name` is "Рубли" for the ruble volume of active buy orders, else the instrument of active sell
// orders (their remaining quantity).
struct SOrderReserveKey {
    ULONG clientId;
    std::string table;
    std::string name;
    bool operator<(const SOrderReserveKey& o) const {
        return std::tie(clientId, table, name) < std::tie(o.clientId, o.table, o.name);
    }
    bool operator==(const SOrderReserveKey&) const = default;
};

struct SPositionKey {
    ULONG clientId;
    std::string table;
    std::string name;
    LONG type;  // the instrument type, ordered as a signed number
    bool operator<(const SPositionKey& o) const {
        return std::tie(clientId, table, name, type) < std::tie(o.clientId, o.table, o.name, o.type);
    }
    bool operator==(const SPositionKey&) const = default;
};

// The name of the money reserve among the order reserves.
extern const char* const kRublesReserve;

}  // namespace QvModel
