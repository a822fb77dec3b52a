#pragma once
// What the terminal and the trust-management library share: the table record the terminal pushes,
// the group-operation record of the order windows, the two callbacks and the eight entry points.
// Records hold native pointers; every text is zero-terminated CP1251 and stays the caller's, valid
// during the call only.

#include <cstdint>

struct STrustHistoryRecord {
    const char* tableName;
    // fieldCount captions and acronyms (I_PRICE, ...).
    const char* const* captions;
    const char* const* acronyms;
    // rowCount rows of fieldCount value texts.
    const char* const* const* rows;
    // Per field: 1 linked to "dictionary_values", 2 to "clients_list", else 0; and its "visible" flag.
    const std::uint8_t* links;
    const std::uint8_t* visible;
    std::int32_t fieldCount;
    std::int32_t rowCount;
};

struct SGroupOperation {
    const char* first;
    const char* second;
    char side;  // 'B', 'S' or 'U'
    double price;
};

extern "C" {
// The library asks for a table (family: the whole family of the name): the terminal pushes its
// description with every row, then the end marker; 1 when the table was delivered.
using TrustRequestTableFn = int (*)(const char* tableName, int family);
// A protocol text for the server of the logged-in user; 1 when it went.
using TrustSendTextFn = int (*)(const char* text);

using TrustInitExFn = int (*)(TrustRequestTableFn, TrustSendTextFn, std::int32_t clientId, const char* login,
                              const char* login2, const char* host);
using TrustCallFn = int (*)();
using TrustPushHistoryRecordFn = int (*)(const STrustHistoryRecord*);
using TrustActivateFormFn = int (*)(const SGroupOperation*);
}

namespace Tavrimel {

constexpr const char* kRequiredExports[] = {"initEx", "release", "reloadData", "is_inited",
                                            "pushHistoryRecord"};
constexpr const char* kFormExports[] = {"ActivateOrderForm", "ActivateStopLossForm",
                                        "ActivateTakeProfitForm"};

// With this variable naming a file, the library appends one line per call and push to it.
constexpr const char* kRecordVariable = "TAVRIMEL_RECORD";
// The tables the library asks for when it starts, separated by ","; unset: "CLIENTS,PORTFOLIO_TQ".
constexpr const char* kTablesVariable = "TAVRIMEL_TABLES";

}  // namespace Tavrimel
