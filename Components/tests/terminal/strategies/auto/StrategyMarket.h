/*
 * Puts a fake host and a real manager together so that a test can play the server's part and then
 * read what the manager did. The constructor only fills the host's tables, quotes and names; the
 * manager stays unstarted until Start, which leaves room to queue a signal, add a row or change a
 * host setting first. SignalRow stores a row and Signal hands it to the manager, while
 * MovePortfolio reports a position change. The outcome is read back from the shared host: its sent
 * orders, its log and, through MarkedSignals, the row updates requested.
 */
#pragma once
// A follower's market for the signal tests: client 77 follows strategy 5 "Пятая" on TQBR and strategy 6
// on PSFU (both trading), with the instruments SBER (lot 10, step 0.01) and GAZP (lot 1) on TQBR and
// RIH6 (step 10) on PSFU, their quotes, the strategy rows and the follower's portfolio rows; the
// manager has started over the own-server connector. Orders that go are reported back to the
// manager as the route reports them.

#include <gtest/gtest.h>

#include <string>

#include "AutoTradingFake.h"

namespace autotrading_test {

// The row a signal family is given: strategy 5 of client 77, good until 11:00 of the test's day.
inline SSignalRow SignalOf(const char* board, const char* code,
                           const char* expiration = "2026.01.01 11:00:00") {
    SSignalRow row;
    row.rid = 40;
    row.strategy = 5;
    row.shortName = code;
    row.board = board;
    row.client = 77;
    row.expiration = expiration;
    return row;
}

class CStrategyMarket : public testing::Test {
protected:
    using Values = CFakeSource::Values;

    // The route is set here, before a test can send an order, because the host reports orders back
    // through it. The manager is initialised but not started.
    CStrategyMarket() {
        manager.Init();
        host.route = &manager;
        host.clientId = 77;
        host.serverTime = "2026.01.01 10:00:00";
        host.AddInstrument("TQBR", "SBER", 10, 0.01, "S_PORTFOLIO");
        host.AddInstrument("TQBR", "GAZP", 1, 0.01, "S_PORTFOLIO");
        host.AddInstrument("PSFU", "RIH6", 1, 10, "S_PORTFOLIO_PSFU");
        // The last argument repeats the lot size given to AddInstrument, 10 for SBER and 1 for
        // GAZP; keep the two in step when changing either, as order sizes in the tests are worked
        // out from them.
        Quote("TQBR", "SBER", 250, 10);
        Quote("TQBR", "GAZP", 160, 1);
        SQuoteInfo futures;
        futures.last = 100000;
        futures.stepPrice = 13;
        futures.buyDeposit = futures.sellDeposit = 15000;
        futures.minLimit = 95000;
        futures.maxLimit = 105000;
        host.quotes[{"PSFU", "RIH6"}] = futures;
        // The same bounds as the RIH6 quote's minLimit and maxLimit, so both places a price limit
        // can be read from agree.
        host.upper = 105000;
        host.lower = 95000;
        host.strategyNames[5] = "Пятая";
        host.strategyNames[6] = "Шестая";
        // A trading flag of 118 makes the strategy trade, and 119 stops it. The sum of 100000 is
        // the base of the lot counts the tests expect.
        Strategy(5, "TQBR", 118, 100000, 100000);
        Strategy(6, "PSFU", 118, 1000000, 1000000);
        Portfolio("S_PORTFOLIO", 1, 5, "SBER", 0);
        Portfolio("S_PORTFOLIO", 2, 5, "GAZP", 0);
        Portfolio("S_PORTFOLIO_PSFU", 3, 6, "RIH6", 0);
    }

    // Call it from the test body after any setting the start should see. The ASSERT needs a void
    // function, and it only leaves Start itself, not the calling test. The clock then moves 3500
    // on, so a signal given next is handled at once instead of waiting in the queue.
    void Start() {
        host.loaded[0] = host.loaded[1] = true;
        manager.OnConnect();
        manager.OnServerConnected(1);
        ASSERT_TRUE(manager.IsStarted());
        host.now += 3500;  // past the start's delay
    }
    void Quote(const char* board, const char* code, double last, LONG lot) {
        SQuoteInfo quote;
        quote.last = last;
        quote.lotSize = lot;
        host.quotes[{board, code}] = quote;
    }
    void Strategy(std::int32_t id, const char* board, long trading, double limitCurrent, double freeMoney,
                  long useMargin = 119, std::int64_t client = 77, long active = 118) {
        // The row id is built from strategy and client: 5 and 77 give 127, 6 and 77 give 137.
        // Other pairs can meet, as 5 with client 87 also gives 137, so pick ids with that in mind.
        host.trading.Store("S_STRATEGIES", {{"I_RID", Int(id * 10 + client)},
                                            {"I_STRATEGYID", Int(id)},
                                            {"I_STRATEGYNAME", Text("Стратегия")},
                                            {"I_CLIENT_NAME", Int(client)},
                                            {"I_ACTIVEFLAG", Int(active)},
                                            {"I_TRADINGFLAG", Int(trading)},
                                            {"TRADEBOARD", Text(board)},
                                            {"I_LIMITCURR", Real(limitCurrent)},
                                            {"I_LIMITFREE", Real(freeMoney)},
                                            {"I_SLIPAGE_QUOTA", Real(0)},
                                            {"I_CONTRACT_FEE", Real(0)},
                                            {"I_USE_MARGIN", Int(useMargin)}});
    }
    void Portfolio(const char* table, std::int64_t rid, std::int32_t strategy, const char* code,
                   std::int32_t cur, double pq = 0, double mq = 0) {
        host.trading.Store(table, {{"I_RID", Int(rid)},
                                   {"I_STRATEGYID", Int(strategy)},
                                   {"I_CLIENT_NAME", Int(77)},
                                   {"I_SHORTNAME", Text(code)},
                                   {"I_CURRENT_PORTFOLIO", Int(cur)},
                                   {"I_POSITIONQUOTA", Real(pq)},
                                   {"I_MODELQUOTA", Real(mq)}});
    }
    // A new S_SIGNALS row as the server sends it.
    QvDb2::CRow SignalRow(std::int64_t rid, std::int32_t strategy, const char* board, const char* code,
                          double ps, double cs, double price = 0,
                          const char* expiration = "2026.01.01 11:00:00", std::int64_t client = 77,
                          int status = 0) {
        // The row goes into the table before the manager hears of it, and the returned row is what
        // Signal takes. Nothing is handled until Signal is called.
        return host.trading.Store("S_SIGNALS", {{"I_RID", Int(rid)},
                                                {"I_STRATEGYID", Int(strategy)},
                                                {"I_CLIENT_NAME", Int(client)},
                                                {"I_SHORTNAME", Text(code)},
                                                {"TRADEBOARD", Text(board)},
                                                {"I_POSITIONSIZE", Real(ps)},
                                                {"I_CHANGESIZE", Real(cs)},
                                                {"I_PRICE", Real(price)},
                                                {"I_EXPIRATION", Text(expiration)},
                                                {"I_STATUS", Int(status)}});
    }
    // The empty previous row presents the signal as new, even when the same row is passed a second
    // time.
    bool Signal(const QvDb2::CRow& row) {
        return manager.Update_SSignals(*host.trading.GetTable("S_SIGNALS"), row, QvDb2::CRow(), false);
    }
    // The follower's position moves as the server reports it.
    void MovePortfolio(const char* table, std::int64_t rid, std::int32_t from, std::int32_t to) {
        // Both row images are built by hand: the old one gets the given from value whatever the
        // table held, so a test can report any step without preparing the table. The new row is
        // stored before OnUpdate, so a handler that looks in the table finds the position already
        // moved.
        QvDb2::CTable& t = *host.trading.GetTable(table);
        QvDb2::CRow before = t.GetRow(Int(rid));
        QvDb2::CRow after = before;
        after.TrySetField(t, "I_CURRENT_PORTFOLIO", Int(to));
        before.TrySetField(t, "I_CURRENT_PORTFOLIO", Int(from));
        host.trading.StoreRow(t, after, false, false);
        manager.OnUpdate(t, after, before, true);
    }
    std::string Log() const { return host.ReadLog(); }
    bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }
    // The status changes the manager asked of the server's S_SIGNALS rows.
    std::vector<std::int64_t> MarkedSignals() const {
        std::vector<std::int64_t> marked;
        // The cast is there because this method is const; the table serves only to find the
        // columns in the requested rows.
        const QvDb2::CTable& t = *const_cast<CFakeSource&>(host.trading).GetTable("S_SIGNALS");
        // Counts only requests that set status 14, the one the log calls EXECUTED, and keeps them
        // in the order they were made.
        for (const auto& request : host.trading.updates)
            if (request.table == "S_SIGNALS" && request.row.GetField(t, "I_STATUS").GetLong() == 14)
                marked.push_back(request.row.GetField(t, "I_RID").GetInt64());
        return marked;
    }

    // The host has to stay declared before the manager, which is built from a reference to it:
    // members are built in this order and destroyed in reverse.
    CFakeHost host;
    CExtSystemsManager manager{host};
};

}  // namespace autotrading_test
