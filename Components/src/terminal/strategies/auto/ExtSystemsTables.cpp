// The manager's handlers of the connector's order and deal tables and of the strategy, signal and
// portfolio tables.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "terminal/app/Model.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/strategies/auto/AutoSupport.h"
#include "terminal/strategies/auto/ExtSystemsManager.h"
#include "terminal/tables/Table.h"

namespace {

using autotrading::RowField;

using autotrading::kManagerPrefix;
using autotrading::kNo;
using autotrading::kYes;
// I_STATUS value of a signal that has been carried out. Update_SSignals refuses an inserted signal
// that already has it, and puts it into the copy that MarkSignalExecuted later writes back.
constexpr long kExecuted = 14;
// How far before the load time a deal may lie and still be reported, for boards that load deals on
// connect. With a load at 12:00:00 the limit becomes 11:45:00.
constexpr long long kLoadDealsWindow = 900;  // s

std::int64_t Int(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    return RowField(table, row, acronym).GetInt64();
}
double Real(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    return RowField(table, row, acronym).GetDouble();
}
std::string Text(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    return RowField(table, row, acronym).GetString();
}
bool Holds(const QvDb2::CTable& table, const char* acronym) { return table.GetColumnIndex(acronym, -1) >= 0; }

// The first row whose fields hold the numbers; false when none does.
bool FindRow(const QvDb2::CTable& table, std::initializer_list<std::pair<const char*, std::int64_t>> numbers,
             QvDb2::CRow* found = nullptr) {
    // ForEachRow gets a callback that returns nothing, so the walk goes on after a hit. This flag
    // turns the remaining calls into no-ops and keeps the first match from being overwritten by a
    // later one.
    bool any = false;
    table.ForEachRow([&](const QvDb2::CRow& row) {
        if (any) return;
        // All the pairs must match. The return leaves the callback for this row only, not FindRow.
        for (const auto& [acronym, value] : numbers)
            if (Int(table, row, acronym) != value) return;
        any = true;
        // The row is copied out, so the caller can use it after the walk. Without a match *found
        // keeps what it held.
        if (found) *found = row;
    });
    return any;
}

// Local time in a fixed-width, zero-padded layout running from year to second, so two such texts
// compare as strings in the same order as their times. ReportDeal relies on this for its cut-off.
std::string FormatTime(long long seconds) {
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y.%m.%d %H:%M:%S", &local);
    return text;
}

// "%Y.%m.%d %H:%M:%S" with every field in its range; a text sorting as its time.
bool IsExpirationText(const std::string& text) {
    // 19 is the length of the full layout: 10 characters of date, a space and 8 of time.
    if (text.size() != 19) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
        // Picks the character required at each position: dots at 4 and 7, a space at 10, colons at
        // 13 and 16, a digit elsewhere. "2024.03.05 10:15:00" passes, while "2024.3.05 10:15:000"
        // fails at index 6, where a dot stands in place of a digit.
        if (i == 4 || i == 7 ? c != '.' : i == 10 ? c != ' ' : i == 13 || i == 16 ? c != ':' : !digit)
            return false;
    }
    // The loop has already proved these pieces to be digits, so atoi can't yield a negative
    // number, and hour, minute and second need only an upper bound.
    const int month = std::atoi(text.substr(5, 2).c_str()), day = std::atoi(text.substr(8, 2).c_str());
    const int hour = std::atoi(text.substr(11, 2).c_str()), minute = std::atoi(text.substr(14, 2).c_str());
    const int second = std::atoi(text.substr(17, 2).c_str());
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 23 && minute <= 59 && second <= 59;
}

}  // namespace

// ---- the connector's orders and deals ----

bool CExtSystemsManager::Update_ExtOrders(QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                          const QvDb2::CRow& oldRow, bool changed) {
    // A presence test only: the handler works on the table it was given. Without the local table
    // nothing below runs, not even the logging.
    if (!m_host.FindTable(IAutoTradingHost::kOrderServer, "LOCAL_EXT_ORDERS")) {
        Log(kManagerPrefix, "Update_ExtOrders error. Missing LOCAL_EXT_ORDERS table");
        return false;
    }
    const auto line = [&](const char* prefix, const QvDb2::CRow& row) {
        Log(prefix, "%lld | %lld | %s | %s | status = %d | dir = %d | size = %ld | price = %.2f",
            static_cast<long long>(Int(table, row, "I_RID")),
            static_cast<long long>(Int(table, row, "I_ORDER_CODE")), Text(table, row, "I_SHORTNAME").c_str(),
            Text(table, row, "I_EXTREF").c_str(), static_cast<int>(Int(table, row, "I_ORDER_CONDITION")),
            static_cast<int>(Int(table, row, "I_DIRECTION")),
            static_cast<long>(Int(table, row, "I_PRICESIZE")), Real(table, row, "I_PRICE"));
    };
    line(changed ? "\n\nExtOrdersUpdate. " : "\n\nExtOrdersInsert. ", newRow);
    // An old row without fields means that no earlier state came with the change, so there is
    // nothing to print.
    if (changed && oldRow.GetFieldCount() != 0) line("source row:______", oldRow);
    // Inserted rows alone are noted here; a change to the same order doesn't call NoteOrderRow
    // again.
    if (!changed)
        NoteOrderRow(Text(table, newRow, "I_EXTREF"), Text(table, newRow, "I_SHORTNAME"),
                     Int(table, newRow, "I_ORDER_CODE"));
    // Refreshed on inserts and changes alike, so ReportDeal sees the latest reference and client
    // of the order. It stands before the router check on purpose of order: the reference is kept
    // even when the handler then returns false.
    m_orderReferences[Int(table, newRow, "I_ORDER_CODE")] = {Text(table, newRow, "I_EXTREF"),
                                                             Int(table, newRow, "I_CLIENT_NAME")};
    if (!m_host.IsRouterCreated()) {
        Log("ExtOrdersInsert. ", "Connector is not instantiated!");
        return false;
    }
    // The signals object gets the row before the external orders object. Both are skipped until
    // the manager has started, and when it isn't a follower.
    if (m_started && m_follower) {
        if (m_signals) m_signals->Update_ExtOrders(table, newRow, oldRow, changed);
        if (m_extOrders) m_extOrders->Update_ExtOrders(table, newRow, oldRow, changed);
    }
    // Until the import is done, deals waiting for this order stay in m_dealCache. A later row of
    // the same order, inserted or changed, gets here again and releases them.
    if (!m_imported) return true;
    try {
        const auto cached = m_dealCache.find(Int(table, newRow, "I_ORDER_CODE"));
        if (cached != m_dealCache.end()) {
            // The deals are moved out and the entry is erased before the replay, so a handler that
            // reaches m_dealCache during OnUpdate can't invalidate the vector being walked or find
            // the same deals again.
            const std::vector<QvDb2::CRow> deals = std::move(cached->second);
            m_dealCache.erase(cached);
            QvDb2::CTable* local = m_host.FindTable(IAutoTradingHost::kOrderServer, "LOCAL_EXT_DEALS");
            for (const QvDb2::CRow& deal : deals) {
                if (!local) {
                    Log(kManagerPrefix, "Update_ExtOrders error. Missing LOCAL_EXT_DEALS table.");
                    break;
                }
                Log(kManagerPrefix, "Sending deal %lld to S_DEALS from cache",
                    static_cast<long long>(Int(*local, deal, "I_RID")));
                // The deal is replayed as an insert. The old-row argument is a filler, as
                // Update_ExtDeals reads the old row for changes only. The order's reference was
                // stored above, so ReportDeal now finds it and doesn't cache the deal a second
                // time.
                OnUpdate(*local, deal, deal, false);
            }
        }
    } catch (const Win32::CException& e) {
        Log(kManagerPrefix, "Update_ExtOrders exception. Text: %s.", e.GetMessage());
    } catch (...) {
        Log(kManagerPrefix, "ExtSystemsManager unknown exception.");
    }
    // A failed replay is logged but doesn't fail the handler, because the order row itself has
    // been processed by then.
    return true;
}

// Logs the deal and hands it to ReportDeal, for inserts and changes alike; ReportDeal filters out
// what was already reported. Exceptions, such as those for missing tables, end here as log lines
// and the result is still true. False means that there is no router.
bool CExtSystemsManager::Update_ExtDeals(QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                         const QvDb2::CRow& oldRow, bool changed) {
    Log(changed ? "\n\nExtDealsUpdate. " : "\n\nExtDealsInsert. ",
        "%lld | %lld | %s | dir = %d | size = %ld | price = %.2f | date = %s %s",
        static_cast<long long>(Int(table, newRow, "I_DEAL_NUMBER")),
        static_cast<long long>(Int(table, newRow, "I_ORDER_CODE")),
        Text(table, newRow, "I_SHORTNAME").c_str(), static_cast<int>(Int(table, newRow, "I_DIRECTION")),
        static_cast<long>(Int(table, newRow, "I_PRICESIZE")), Real(table, newRow, "I_PRICE"),
        Text(table, newRow, "I_DATE").c_str(), Text(table, newRow, "I_TIME").c_str());
    if (changed && oldRow.GetFieldCount() != 0)
        Log("\nsource row:_____", "%lld | %lld | %s | dir = %d | price = %.2f ",
            static_cast<long long>(Int(table, oldRow, "I_DEAL_NUMBER")),
            static_cast<long long>(Int(table, oldRow, "I_ORDER_CODE")),
            Text(table, oldRow, "I_SHORTNAME").c_str(), static_cast<int>(Int(table, oldRow, "I_DIRECTION")),
            Real(table, oldRow, "I_PRICE"));
    if (!m_host.IsRouterCreated()) {
        Log("ExtDealsInsert. ", "Connector is not instantiated!");
        return false;
    }
    try {
        ReportDeal(table, newRow);
    } catch (const Win32::CException& e) {
        Log(kManagerPrefix, "Update_ExtDeals exception. Text: %s.", e.GetMessage());
    } catch (...) {
        Log(kManagerPrefix, "ExtSystemsManager unknown exception.");
    }
    return true;
}

// Sends one external deal to S_DEALS at most once, by one of two routes. If the host wants all
// deals of this board, account and client code, the strategy comes from the connector settings or
// from the single active strategy. Otherwise it is read from the reference of the deal's order,
// and a deal that comes before its order waits in m_dealCache. Missing tables are thrown as
// exceptions for Update_ExtDeals to log.
void CExtSystemsManager::ReportDeal(const QvDb2::CTable& table, const QvDb2::CRow& deal) {
    QvDb2::CTable* sDeals = m_host.FindTable(IAutoTradingHost::kTradingServer, "S_DEALS");
    if (!sDeals) throw Win32::CException("CExtSystemsManager::Update_ExtDeals", "Missing S_DEALS table");
    QvDb2::CTable* strategies = m_host.FindTable(IAutoTradingHost::kTradingServer, "S_STRATEGIES");
    if (!strategies)
        throw Win32::CException("CExtSystemsManager::Update_ExtDeals", "Missing S_STRATEGIES table");
    QvDb2::CTable* orders = m_host.FindTable(IAutoTradingHost::kOrderServer, "LOCAL_EXT_ORDERS");
    if (!orders)
        throw Win32::CException("CExtSystemsManager::Update_ExtDeals", "Missing LOCAL_EXT_ORDERS table");
    if (!m_host.IsConnectorWorking()) {
        Log(kManagerPrefix, "Connector %s isn't working.", m_host.GetConnectorName().c_str());
        return;
    }
    const std::int64_t rid = Int(table, deal, "I_RID");
    // The local record stops a second report of a deal changed before the server's echo came.
    const auto reported = [&] {
        // I_ORDER_CODE of S_DEALS holds the deal's I_RID, as InsertIntoSDeals writes it, and not
        // the code of an order. Comparing it with the order code would miss the duplicates.
        return m_reportedDeals.count(rid) != 0 || FindRow(*sDeals, {{"I_ORDER_CODE", rid}});
    };
    std::string strategyText;
    if (m_host.IsSendAllDeals(Text(table, deal, "TRADEBOARD"), Text(table, deal, "I_ACCOUNT"),
                              Text(table, deal, "I_CLIENTCODE"), strategyText)) {
        // "5.3.2024" becomes "2024.03.05" and the time is appended. An unreadable date gives an
        // empty text, so the result starts with a space, sorts before any digit and the deal is
        // dropped by the comparison below.
        const std::string when =
            ToSortableDate(Text(table, deal, "I_DATE")) + " " + Text(table, deal, "I_TIME");
        // With a load at 12:00:00 and loading on connect, a deal at 11:50:00 is reported and one
        // at 11:40:00 is not. Without loading on connect the limit is the load time itself. A deal
        // exactly at the limit passes.
        const long long cutOff =
            m_serverTimeAtLoad -
            (m_host.IsLoadDealsOnConnect(Text(table, deal, "TRADEBOARD")) ? kLoadDealsWindow : 0);
        if (when < FormatTime(cutOff)) return;
        // -1 marks that the settings name no strategy; the number is then taken from the
        // strategies table below.
        std::int32_t strategy =
            strategyText.empty() ? -1 : static_cast<std::int32_t>(std::atol(strategyText.c_str()));
        std::string board;
        int active = 0;
        QvDb2::CRow only;
        // Counts the active strategies of m_clientId and keeps the first one. The kept row decides
        // something only when the count ends at 1.
        strategies->ForEachRow([&](const QvDb2::CRow& row) {
            if (Int(*strategies, row, "I_CLIENT_NAME") != m_clientId ||
                Int(*strategies, row, "I_ACTIVEFLAG") != kYes)
                return;
            if (++active == 1) only = row;
        });
        // At least one active strategy is required even when the settings name a number.
        if (active == 0) {
            Log(kManagerPrefix, "S_DEALS insert canceled. S_STRATEGIES is empty");
            return;
        }
        if (strategy == -1) {
            // With two or more active strategies there is no telling which one the deal belongs
            // to, so it isn't reported.
            if (active > 1) {
                Log(kManagerPrefix,
                    "S_DEALS insert canceled. No strategy number was found in connector settings.");
                return;
            }
            strategy = static_cast<std::int32_t>(Int(*strategies, only, "I_STRATEGYID"));
            // The board is taken from the strategy on this path only; with a number from the
            // settings it stays empty.
            board = Text(*strategies, only, "TRADEBOARD");
        }
        if (reported()) {
            Log(kManagerPrefix, "There is already a deal with id = %lld", static_cast<long long>(rid));
            return;
        }
        InsertIntoSDeals(deal, table, board, strategy, m_clientId);
        Log(kManagerPrefix, "S_DEALS insert done. StrategyID = %d, %s, lots = %ld",
            static_cast<int>(strategy), Text(table, deal, "I_SECCODE").c_str(),
            static_cast<long>(Int(table, deal, "I_PRICESIZE")));
        // Deals sent by this route never go on to the order lookup, so they need no known order
        // and are not cached.
        return;
    }

    const std::int64_t code = Int(table, deal, "I_ORDER_CODE");
    // Negotiated deals come with order 0: no order will ever arrive for them, so caching them would
    // only grow the cache until the connection is lost.
    if (code == 0) {
        Log(kManagerPrefix, "Deal %lld has no order. It is not a strategy deal.",
            static_cast<long long>(rid));
        return;
    }
    // The references gathered by Update_ExtOrders are tried first. The table is searched only on a
    // miss, and what it yields is stored, so the next deal of the same order skips the search.
    auto known = m_orderReferences.find(code);
    if (known == m_orderReferences.end()) {
        // A row stored before this manager heard of it.
        QvDb2::CRow order;
        if (FindRow(*orders, {{"I_ORDER_CODE", code}}, &order))
            known =
                m_orderReferences
                    .insert({code, {Text(*orders, order, "I_EXTREF"), Int(*orders, order, "I_CLIENT_NAME")}})
                    .first;
    }
    if (known == m_orderReferences.end()) {
        // Several deals may wait under one order code and keep their order of arrival. The deal
        // isn't recorded as reported, so its replay from Update_ExtOrders passes the duplicate
        // check.
        m_dealCache[code].push_back(deal);
        Log(kManagerPrefix, "No order record were found in LOCAL_EXT_ORDERS yet. Saving deal %lld to cache.",
            static_cast<long long>(rid));
        return;
    }
    const std::string reference = known->second.extRef;
    // The reference must hold "Str" and at least one more character, since the strategy number is
    // read from it next. "Str" alone has size 3 and is refused.
    if (reference.size() < 4 || reference.compare(0, 3, "Str") != 0) {
        Log(kManagerPrefix, "Extref doesn't have 'Str' prefix.. ExtRef = %s", reference.c_str());
        return;
    }
    const std::int32_t strategy = static_cast<std::int32_t>(ReadStrategyId(reference));
    std::string name;
    const bool named = m_host.LookupDictionary("s_strategies_dict", strategy, name);
    // With the Quik connector active the client is the one stored with the order; otherwise it is
    // the manager's own client. The strategy row is then searched under this client.
    const std::int64_t client = m_host.IsQuikConnectorActive() ? known->second.client : m_clientId;
    if (!named || strategy <= 0) {
        Log(kManagerPrefix, "Strategy %d not found.", static_cast<int>(strategy));
        return;
    }
    // Checked just before the insert, since a change of an already reported deal comes through
    // here as well.
    if (reported()) {
        Log(kManagerPrefix, "Row with I_ORDER_CODE = %lld already is in S_DEALS.",
            static_cast<long long>(rid));
        return;
    }
    QvDb2::CRow strategyRow;
    // A strategy known to the dictionary may still have no row for this client. The deal is then
    // left out without a log line.
    if (!FindRow(*strategies, {{"I_CLIENT_NAME", client}, {"I_STRATEGYID", strategy}}, &strategyRow)) return;
    InsertIntoSDeals(deal, table, Text(*strategies, strategyRow, "TRADEBOARD"), strategy, client);
    Log(kManagerPrefix, "S_DEALS insert done. StrategyID = %d, %s, lots = %ld", static_cast<int>(strategy),
        Text(table, deal, "I_SECCODE").c_str(), static_cast<long>(Int(table, deal, "I_PRICESIZE")));
}

// Builds the S_DEALS row from an external deal and adds it. It doesn't check for duplicates
// itself: the caller must have done so. The deal row is read through the table it belongs to,
// while the new row is filled through S_DEALS.
void CExtSystemsManager::InsertIntoSDeals(const QvDb2::CRow& deal, const QvDb2::CTable& deals,
                                          const std::string& board, std::int32_t strategy,
                                          std::int64_t client) {
    QvDb2::CTable* sDeals = m_host.FindTable(IAutoTradingHost::kTradingServer, "S_DEALS");
    if (!sDeals) {
        Log(kManagerPrefix, "InsertIntoSDeals error. Missing S_DEALS table.");
        return;
    }
    QvDb2::CRow row(*sDeals);
    const auto copy = [&](const char* acronym) {
        row.TrySetField(*sDeals, acronym, RowField(deals, deal, acronym));
    };
    row.TrySetField(*sDeals, "I_CLIENT_NAME", CVarType(static_cast<ULONG>(client)));
    const std::int64_t rid = Int(deals, deal, "I_RID");
    // The deal's I_RID goes into I_ORDER_CODE, which is the field the duplicate check in
    // ReportDeal searches.
    row.TrySetField(*sDeals, "I_ORDER_CODE", CVarType(static_cast<long long>(rid)));
    row.TrySetField(*sDeals, "I_NAME", RowField(deals, deal, "I_SECCODE"));
    // The strategy's board wins only when it is an all-markets code; in other cases the deal keeps
    // the board it was made on.
    const std::string tradeBoard = QvModel::IsAllMarketsCode(board) ? board : Text(deals, deal, "TRADEBOARD");
    row.TrySetField(*sDeals, "TRADEBOARD", CVarType(tradeBoard.c_str()));
    row.TrySetField(*sDeals, "I_STRATEGYID", CVarType(static_cast<LONG>(strategy)));
    for (const char* acronym : {"I_PRICESIZE", "I_PRICE", "I_DIRECTION", "I_TIME", "I_DATE"}) copy(acronym);
    row.TrySetField(*sDeals, "I_SOURCE", CVarType(GetDealSource().c_str()));
    // The manager's number is an optional extra: it needs a follower and a table that has the
    // column.
    if (m_follower && Holds(*sDeals, "I_MANAGER_DEAL_NUMBER")) {
        try {
            std::int64_t number = 0;
            if (GetManagerDealNumber(number, strategy, Text(deals, deal, "I_SHORTNAME")))
                row.TrySetField(*sDeals, "I_MANAGER_DEAL_NUMBER", CVarType(static_cast<long long>(number)));
        } catch (const Win32::CException& e) {
            // The error is shown but not passed on, so the deal is still added, just without the
            // manager's number.
            m_host.ShowMessage(e.GetWhere(), e.GetMessage(), -1);
        }
    }
    // Recorded before AddRow, so a handler that runs while the row is being added already finds
    // the deal reported.
    m_reportedDeals.insert(rid);
    sDeals->AddRow(row);
}

std::string CExtSystemsManager::GetDealSource() {
    return m_host.GetConnectorId() + " " + m_host.GetConnectorLogin();
}

// Turns day.month.year into year.month.day with zero padding, so that dates compare as text:
// "5.3.2024" gives "2024.03.05". Anything without exactly two dots, or with parts that aren't
// digits, gives an empty text.
std::string CExtSystemsManager::ToSortableDate(const std::string& date) {
    const std::size_t first = date.find('.');
    const std::size_t second = first == std::string::npos ? first : date.find('.', first + 1);
    if (second == std::string::npos || date.find('.', second + 1) != std::string::npos) return {};
    const std::string day = date.substr(0, first), month = date.substr(first + 1, second - first - 1),
                      year = date.substr(second + 1);
    const auto digits = [](const std::string& part, std::size_t most) {
        if (part.empty() || part.size() > most) return false;
        for (char c : part)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        return true;
    };
    // The helper only caps the length, so the year needs its own test for exactly four digits;
    // "5.3.24" is refused.
    if (!digits(day, 2) || !digits(month, 2) || !digits(year, 4) || year.size() != 4) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%s.%02d.%02d", year.c_str(), std::atoi(month.c_str()),
                  std::atoi(day.c_str()));
    return text;
}

// Finds the manager's deal number through the signal last taken for this strategy and instrument.
// Update_SSignals stores the link from strategy, short name and client to the signal's I_RID, and
// the number is read from that row of S_SIGNALS. On false, number is left untouched.
bool CExtSystemsManager::GetManagerDealNumber(std::int64_t& number, std::int32_t strategy,
                                              const std::string& shortName) {
    QvDb2::CTable* signals = m_host.FindTable(IAutoTradingHost::kTradingServer, "S_SIGNALS");
    if (!signals) return false;
    // The link is searched under m_clientId, so a link stored for another client isn't found here.
    const auto link = m_signalLinks.find({strategy, shortName, m_clientId});
    if (link == m_signalLinks.end()) return false;
    QvDb2::CRow row;
    if (!FindRow(*signals, {{"I_RID", link->second}}, &row)) return false;
    number = Int(*signals, row, "I_DEAL_NUMBER");
    return true;
}

// ---- the strategy, signal and portfolio tables ----

bool CExtSystemsManager::Update_SStrategies(QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                            const QvDb2::CRow& oldRow, bool changed) {
    const auto strategy = static_cast<std::int32_t>(Int(table, newRow, "I_STRATEGYID"));
    const auto line = [&](const char* prefix, const QvDb2::CRow& row) {
        Log(prefix, "%lld | id = %ld | Lcur = %.2f | Lfree = %.2f",
            static_cast<long long>(Int(table, row, "I_RID")),
            static_cast<long>(Int(table, row, "I_STRATEGYID")), Real(table, row, "I_LIMITCURR"),
            Real(table, row, "I_LIMITFREE"));
    };
    // The whole block serves the log, so the fields and trade parameters are read only when a log
    // file exists.
    if (GetLogFile()) {
        line(changed ? "\n\nSStrategiesUpdate. " : "\n\nSStrategiesInsert. ", newRow);
        if (changed && oldRow.GetFieldCount() != 0) line("\nsource row:________", oldRow);
        if (!changed && strategy != -1 && strategy != 0) {
            // Indexed by the AutoSignal mode: 1 is buy orders, 2 sell orders, 3 all orders. Slot 0
            // only keeps the numbers aligned, and the range check below keeps it from being
            // printed.
            static const char* const warnings[] = {nullptr, "заявок на покупку", "заявок на продажу",
                                                   "всех заявок"};
            const int mode = m_host.GetTradeParams(strategy).AutoSignal;
            if (mode >= 1 && mode <= 3)
                Log("\n\nOnDataLoadComplete: ", "По стратегии %i включены предупреждения для %s",
                    static_cast<int>(strategy), warnings[mode]);
        }
    }
    const std::int64_t client = Int(table, newRow, "I_CLIENT_NAME");
    const long flag = static_cast<long>(Int(table, newRow, "I_TRADINGFLAG"));
    const std::string name = Text(table, newRow, "I_STRATEGYNAME");
    // After the start a notice is shown at once, and only for a new row of the current trading
    // client whose trading flag is kNo and whose current limit is empty. A limit of zero is not
    // the same as an empty one here.
    if (m_started) {
        if (client != m_host.GetTradingClientId()) return true;
        if (!changed && flag == kNo && RowField(table, newRow, "I_LIMITCURR").IsEmpty())
            ShowSubscriptionNotice(name);
        return true;
    }
    // Before the start the notice is only collected. The client isn't compared yet, so it is
    // stored along with the name. The test is also wider than the one above: any flag other than
    // kYes counts, and the limit isn't looked at.
    if (!changed && flag != kYes) m_notices.emplace_back(client, name);
    return true;
}

// Logs the signal and, for a follower, takes a newly inserted one for execution. The checks run in
// turn: status, owner, repetition, trading flag, expiration. The first that fails refuses the
// signal with false. A taken signal is queued, and its status row is held back until
// MarkSignalExecuted is called with the same key.
bool CExtSystemsManager::Update_SSignals(QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                         const QvDb2::CRow& oldRow, bool changed) {
    const SSignalRow signal = ReadSignalRow(table, newRow);
    const std::string strategyText = std::to_string(signal.strategy);
    const std::string key = MakeSignalKey(signal.strategy, signal.shortName, signal.client);
    const int status = static_cast<int>(Int(table, newRow, "I_STATUS"));
    Log(changed ? "\n\nSSignalsUpdate. " : "\n\nSSignalsInsert. ",
        "%s:\t id = %lld | pos.size = %.4f | change.size = %.4f | status = %d", key.c_str(),
        static_cast<long long>(signal.rid), signal.positionSize, signal.changeSize, status);
    if (changed && oldRow.GetFieldCount() != 0)
        Log("\nsource row:_____", "%s:\t id = %lld | pos.size = %.4f | change.size = %.4f | status = %d",
            key.c_str(), static_cast<long long>(signal.rid), Real(table, oldRow, "I_POSITIONSIZE"),
            Real(table, oldRow, "I_CHANGESIZE"), static_cast<int>(Int(table, oldRow, "I_STATUS")));
    // A change never starts a trade. This also covers the status update that MarkSignalExecuted
    // makes on this table.
    if (changed || !m_follower) return true;
    if (status == kExecuted) {
        Log(kManagerPrefix, "Signal %lld has status 'EXECUTED'.", static_cast<long long>(signal.rid));
        return false;
    }
    // Only the user's own signals trade, whatever a server sends.
    if (!m_host.IsOwnClient(signal.client)) {
        Log(kManagerPrefix, "Signal %lld is for client %lld, not this user's. Signal ignored.",
            static_cast<long long>(signal.rid), static_cast<long long>(signal.client));
        return false;
    }
    // Catches a signal whose row is inserted again with the same I_RID, which the status test
    // misses if the row still carries its earlier status.
    if (m_executedSignals.count(signal.rid)) {
        Log(kManagerPrefix, "Signal %lld has already been executed.", static_cast<long long>(signal.rid));
        return false;
    }
    const SStrategyTradeParams settings = m_host.GetTradeParams(signal.strategy);
    if (!IsStrategyTrading(signal.strategy, signal.client)) {
        Log(kManagerPrefix, "Strategy #%s isn't trading. Signal %lld canceled.", strategyText.c_str(),
            static_cast<long long>(signal.rid));
        return false;
    }
    if (settings.PlayAlarm) m_host.PlaySignalSound();
    // The layout has to be proved first, because the next check compares texts and an odd layout
    // would sort arbitrarily.
    if (!IsExpirationText(signal.expiration)) {
        Log(kManagerPrefix, "Signal %lld has an unreadable expiration time \"%s\". Signal canceled.",
            static_cast<long long>(signal.rid), signal.expiration.c_str());
        return false;
    }
    // A text comparison, correct as long as the server time comes in the same layout. A signal
    // that expires at exactly the current second is still taken.
    if (signal.expiration < m_host.FormatServerTime()) {
        Log(kManagerPrefix, "Signal %lld is expired.", static_cast<long long>(signal.rid));
        return false;
    }
    // The server hears of the execution only once the signal's order went.
    QvDb2::CRow executed = newRow;
    executed.TrySetField(table, "I_STATUS", CVarType(static_cast<LONG>(kExecuted)));
    // One row is held for each key of strategy, instrument and client, so a newer signal with the
    // same key replaces an older one still waiting.
    m_unmarkedSignals[key] = std::move(executed);
    // GetManagerDealNumber uses this link later to put the manager's deal number on the deals. A
    // newer signal for the same strategy, instrument and client takes the link over.
    if (m_host.IsTradingServerLoggedIn())
        m_signalLinks[{signal.strategy, signal.shortName, signal.client}] = signal.rid;
    m_host.NotifySignal(signal.strategy);
    Log(kManagerPrefix, "Signal %lld taken. %s, Strategy id = %s", static_cast<long long>(signal.rid),
        signal.shortName.c_str(), strategyText.c_str());
    // Recorded before the signal is queued and prepared, so the same signal arriving during those
    // calls is refused.
    m_executedSignals.insert(signal.rid);
    if (m_signals) m_signals->Put(signal);
    // Must follow Put, so that the new signal is already in the queue when preparation starts.
    PrepareSignal();
    return true;
}

// Writes the held status row of a signal to S_SIGNALS. An unknown key does nothing, so a second
// call for the same signal is harmless.
void CExtSystemsManager::MarkSignalExecuted(const std::string& key) {
    const auto found = m_unmarkedSignals.find(key);
    if (found == m_unmarkedSignals.end()) return;
    // Taken out of the map before the update, so a handler that runs during UpdateRow doesn't find
    // the row still waiting. A failed update is logged and not retried, as the entry is gone by
    // then.
    const QvDb2::CRow row = std::move(found->second);
    m_unmarkedSignals.erase(found);
    QvDb2::CTable* signals = m_host.FindTable(IAutoTradingHost::kTradingServer, "S_SIGNALS");
    // The row can be read only through its table, so without the table the log shows 0.
    const std::int64_t rid = signals ? Int(*signals, row, "I_RID") : 0;
    if (!signals || !signals->UpdateRow(row)) {
        Log(kManagerPrefix, "Cannot update signal %lld status.", static_cast<long long>(rid));
        return;
    }
    Log(kManagerPrefix, "Signal %lld status changed to EXECUTED. %s, Strategy id = %lld",
        static_cast<long long>(rid), Text(*signals, row, "I_SHORTNAME").c_str(),
        static_cast<long long>(Int(*signals, row, "I_STRATEGYID")));
}

bool CExtSystemsManager::Update_SPortfolio(QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                           const QvDb2::CRow& oldRow, bool changed) {
    const std::string shortName = Text(table, newRow, "I_SHORTNAME");
    const std::string key = MakeSignalKey(static_cast<long>(Int(table, newRow, "I_STRATEGYID")), shortName,
                                          Int(table, newRow, "I_CLIENT_NAME"));
    const auto line = [&](const char* prefix, const QvDb2::CRow& row) {
        Log(prefix, "%s:\t mq = %.4f | pq = %.4f | cp = %ld", key.c_str(), Real(table, row, "I_MODELQUOTA"),
            Real(table, row, "I_POSITIONQUOTA"), static_cast<long>(Int(table, row, "I_CURRENT_PORTFOLIO")));
    };
    line(changed ? "\n\nSPortfolioUpdate. " : "\n\nSPortfolioInsert. ", newRow);
    if (changed && oldRow.GetFieldCount() != 0) line("\nsource row:_______", oldRow);
    // Only a change with its old row gives a difference to work with; inserts are just logged.
    if (!changed || !m_follower || oldRow.GetFieldCount() == 0) return true;
    std::int32_t change = static_cast<std::int32_t>(Int(table, newRow, "I_CURRENT_PORTFOLIO") -
                                                    Int(table, oldRow, "I_CURRENT_PORTFOLIO"));
    if (change == 0) return true;
    std::string board;
    SSecurityInfo info;
    if (!m_host.GetInstrumentOfTable(table.GetName(), shortName, board, info) || board.empty()) {
        Log("\n\nSPortfolioUpdate. ", "Couldn't find security for %s", key.c_str());
        return false;
    }
    // Outside the derivatives market the difference is turned from units into whole lots: from 100
    // to 300 with a lot of 100 gives 2. The lot size is tested to avoid dividing by zero. A change
    // smaller than one lot becomes 0 and unlocks nothing.
    if (!QvModel::CModel::IsDerivativesMarket(board))
        change = info.lotSize > 0 ? change / info.lotSize : change;
    // The signed change is passed, so a purchase and a sale can be told apart. Once the portfolio
    // is ready the key is unlocked first, and only then is the next signal prepared.
    if (change != 0 && m_signals && m_signals->IsPortfolioReady(key, change)) {
        m_signals->Unlock(key);
        PrepareSignal();
    }
    return true;
}

// Tells whether the strategy has a row for this client with the trading flag set. A missing table
// or row counts as not trading, so Update_SSignals refuses the signal in those cases.
bool CExtSystemsManager::IsStrategyTrading(std::int32_t strategy, std::int64_t client) {
    QvDb2::CTable* strategies = m_host.FindTable(IAutoTradingHost::kTradingServer, "S_STRATEGIES");
    if (!strategies) {
        Log(kManagerPrefix, "CheckPortfolioSynchOnStart error. Missing S_STRATEGIES table.");
        return false;
    }
    QvDb2::CRow row;
    return FindRow(*strategies, {{"I_CLIENT_NAME", client}, {"I_STRATEGYID", strategy}}, &row) &&
           Int(*strategies, row, "I_TRADINGFLAG") == kYes;
}
