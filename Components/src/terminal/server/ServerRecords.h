#pragma once
// The small records of a server controller: its connection record, the keys of its maps with their
// orderings, and the records it builds from server rows.

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/kernel/Types.h"
#include "terminal/server/ServerModel.h"
#include "terminal/tables/values/Row.h"

namespace QvDb2 {
class CTable;
}
namespace QvMeta {
class CMarket;
}

// One connection, held twice by the controller: the current one and the last one.
struct SLastConnInfo {
    std::string login;         // replaced by the login the server reports
    std::string enteredLogin;  // the login of the connection settings
    std::string systemName;    // "Tessamar" for the first server, "Quvalon" for the second
    std::string host;
    LONG port = 0;
    std::string cryptoKey;  // the own client's I_CRYPTOKEY
    std::string lastEntry;  // the own client's last entry time and date
    bool disk = false;      // tables stored on disk
    ULONG session = 0;      // the server's session number
    std::time_t date = 0;   // start of the local day of the login
    std::string language;   // "en" in Latin mode, "ru" otherwise

    // What the subscription after login compares; the texts of the own client do not count.
    bool operator==(const SLastConnInfo& other) const {
        return login == other.login && host == other.host && port == other.port && disk == other.disk &&
               session == other.session && date == other.date && language == other.language;
    }
    bool operator!=(const SLastConnInfo& other) const { return !(*this == other); }
};

// The start of the local day that holds `when` (seconds since 1970).
std::time_t StartOfLocalDay(std::time_t when);

// A position of a portfolio row: a number and a text, ordered by the number, then the text.
struct SPositionKey {
    std::int64_t number = 0;
    std::string text;

    bool operator<(const SPositionKey& other) const {
        if (number != other.number) return number < other.number;
        return text < other.text;
    }
};

// A row of a planned portfolio: the client and two texts, ordered by the client, then the second
// text, then the first.
struct SPlannedPortfolioKey {
    ULONG client = 0;
    std::string first;
    std::string second;

    bool operator<(const SPlannedPortfolioKey& other) const {
        if (client != other.client) return client < other.client;
        if (second != other.second) return second < other.second;
        return first < other.first;
    }
};

// An order-row event kept until the initial load has ended.
struct SDeferredPlannedPortfolio {
    std::string tableName;
    QvDb2::CRow newRow;
    QvDb2::CRow oldRow;
    LONG flags = 0;
};

// Catalog markets by rank, the smaller first; equal ranks keep no defined order.
bool IsMarketRankedBefore(const QvMeta::CMarket* a, const QvMeta::CMarket* b);

// The valuation rule of a securities row when the table has all four of its columns; false, and the
// default rule, otherwise.
bool ReadValuationRule(const QvDb2::CTable& table, const QvDb2::CRow& row, QvModel::SInstrumentExtra& rule);
