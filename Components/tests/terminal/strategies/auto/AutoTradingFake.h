/*
 * Answers the engine's questions from public fields that a test sets, and appends what the engine
 * does to public lists that the test reads afterwards. CFakeHost owns two CFakeSource objects, one
 * for the trading server and one for orders and deals, and fills both with empty tables as it is
 * built, so rows can be stored before the engine starts. Engine requests to insert or update are
 * only listed; Store is the way to put a row into a table. Active orders come from the separate
 * `orders` list, so a row in the LOCAL_EXT_ORDERS table does not appear there by itself.
 */
#pragma once
// A host of the automatic strategies' engine for the tests: a clock that moves only when told,
// servers and connectors as flags, LOCAL_EXT_ORDERS rows kept in a real table, and a record of every
// order, cancel, message and disconnection the engine asked for. The log goes to a folder of the
// test's.

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "terminal/app/Model.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/strategies/auto/ExtSystemsManager.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/values/Row.h"

namespace autotrading_test {

// One server's tables of the test. A row request is recorded; stored only when the test says so, as
// the server's echo would store it.
class CFakeSource : public QvDb2::CDataSource {
public:
    // The table's name is kept with the row because one list serves all tables of the source; a
    // test picks out its own by name.
    struct SRequest {
        std::string table;
        QvDb2::CRow row;
    };
    using Columns = std::vector<std::pair<const char*, VARTYPE>>;
    using Values = std::map<std::string, CVarType>;

    CFakeSource() : QvDb2::CDataSource(nullptr) {}
    bool Open() override { return true; }
    bool Close() override { return CloseAllTables(); }
    bool Clear(QvDb2::CTable& table) override { return ClearTable(table); }
    // The throw comes before the record, so a failed insert leaves no trace in `inserts`. A
    // refusal through `accept` is recorded all the same, which lets a test count attempts the
    // server turned down.
    bool InsertRow(QvDb2::CTable& table, const QvDb2::CRow& row) override {
        if (insertThrows) throw Win32::CException("CFakeSource::InsertRow", "the row cannot be sent");
        inserts.push_back({table.GetName(), row});
        return accept;
    }
    // Shares `accept` with InsertRow but not insertThrows: an update does not throw here.
    bool UpdateRow(QvDb2::CTable& table, const QvDb2::CRow& row) override {
        updates.push_back({table.GetName(), row});
        return accept;
    }
    // Deletions are refused and leave no record.
    bool DeleteRow(QvDb2::CTable&, const QvDb2::CRow&) override { return false; }

    // Columns are numbered in the order of the list, so that order is the field index, and the
    // first one must be the key. The acronym also serves for the other texts a column takes. The
    // table is opened here, and GetTable finds it by name from then on.
    QvDb2::CTable& Make(const char* name, const Columns& columns) {
        std::vector<QvDb2::CColumn> made;
        std::uint32_t i = 0;
        for (const auto& [acronym, type] : columns)
            made.emplace_back(i++, acronym, type, acronym, 8, acronym, 0, 0, true, 10, false, false);
        QvDb2::CTable* table =
            CreateTable(name, "", made.data(), static_cast<int>(made.size()), false, false, true, false);
        table->Open();
        return *table;
    }
    // A row of the values by acronym (the first column its key); a field not given is empty.
    static QvDb2::CRow Row(const QvDb2::CTable& table, const Values& values) {
        // Values is a map, so fields are set in the alphabetical order of their acronyms, and an
        // acronym given twice in one list keeps just one value.
        QvDb2::CRow row(table);
        for (const auto& [acronym, value] : values) row.TrySetField(table, acronym.c_str(), value);
        return row;
    }
    // The table must have been made before, since the pointer is used without a check. The stored
    // row is returned so that a test can hand the same row to the manager's OnUpdate as the news
    // of it.
    QvDb2::CRow Store(const char* name, const Values& values) {
        QvDb2::CTable& table = *GetTable(name);
        QvDb2::CRow row = Row(table, values);
        StoreRow(table, row, false, true);
        return row;
    }

    // The answer given to both inserts and updates.
    bool accept = true;
    bool insertThrows = false;
    std::vector<SRequest> inserts, updates;
};

inline CVarType Text(const char* text) { return CVarType(text, -1, true); }
// Takes 64 bits so that deal numbers such as 1LL << 40 pass whole. VT_I4 columns are filled
// through it as well.
inline CVarType Int(long long value) { return CVarType(value); }
inline CVarType Real(double value) { return CVarType(value); }

// The tables the manager reads, with the columns the server's catalog gives them.
inline void MakeStrategyTables(CFakeSource& trading, CFakeSource& orders) {
    // Shares and derivatives have separate portfolio tables of the same layout, so one list makes
    // both; GetPortfolioTableName chooses between them by board. I_CLIENT_NAME holds a client's
    // number here, not a text.
    const CFakeSource::Columns portfolio = {{"I_RID", VT_I8},
                                            {"I_STRATEGYID", VT_I4},
                                            {"I_CLIENT_NAME", VT_I4},
                                            {"I_SHORTNAME", VT_BSTR},
                                            {"I_CURRENT_PORTFOLIO", VT_I4},
                                            {"I_POSITIONQUOTA", VT_R8},
                                            {"I_MODELQUOTA", VT_R8},
                                            {"I_CURRENT_PORTFOLIO_RUB", VT_R8},
                                            {"I_BLOCKED", VT_R8}};
    // The S_ tables go to the trading source and the LOCAL_EXT_ ones to the orders source.
    // FindTable relies on this split: a table made in the other source would not be found.
    trading.Make("S_STRATEGIES", {{"I_RID", VT_I8},
                                  {"I_STRATEGYID", VT_I4},
                                  {"I_STRATEGYNAME", VT_BSTR},
                                  {"I_CLIENT_NAME", VT_I4},
                                  {"I_ACTIVEFLAG", VT_I4},
                                  {"I_TRADINGFLAG", VT_I4},
                                  {"TRADEBOARD", VT_BSTR},
                                  {"I_LIMITCURR", VT_R8},
                                  {"I_LIMITFREE", VT_R8},
                                  {"I_SLIPAGE_QUOTA", VT_R8},
                                  {"I_CONTRACT_FEE", VT_R8},
                                  {"I_USE_MARGIN", VT_I4}});
    // I_DEAL_NUMBER has 64 bits because a signal can carry a deal number beyond 32 bits, which the
    // report to S_DEALS has to repeat exactly.
    trading.Make("S_SIGNALS", {{"I_RID", VT_I8},
                               {"I_STRATEGYID", VT_I4},
                               {"I_CLIENT_NAME", VT_I4},
                               {"I_SHORTNAME", VT_BSTR},
                               {"TRADEBOARD", VT_BSTR},
                               {"I_POSITIONSIZE", VT_R8},
                               {"I_CHANGESIZE", VT_R8},
                               {"I_PRICE", VT_R8},
                               {"I_EXPIRATION", VT_BSTR},
                               {"I_STATUS", VT_I4},
                               {"I_DEAL_NUMBER", VT_I8}});
    trading.Make("S_PORTFOLIO", portfolio);
    trading.Make("S_PORTFOLIO_PSFU", portfolio);
    // No row gets in here through the engine's inserts, which are only listed. The table still
    // matters to the tests: its columns are what a recorded row is read by.
    trading.Make("S_DEALS", {{"I_RID", VT_I8},
                             {"I_CLIENT_NAME", VT_I4},
                             {"I_ORDER_CODE", VT_I8},
                             {"I_NAME", VT_BSTR},
                             {"TRADEBOARD", VT_BSTR},
                             {"I_STRATEGYID", VT_I4},
                             {"I_PRICESIZE", VT_I4},
                             {"I_PRICE", VT_R8},
                             {"I_DIRECTION", VT_I4},
                             {"I_TIME", VT_BSTR},
                             {"I_DATE", VT_BSTR},
                             {"I_SOURCE", VT_BSTR},
                             {"I_MANAGER_DEAL_NUMBER", VT_I8}});
    orders.Make("LOCAL_EXT_ORDERS", {{"I_RID", VT_I8},
                                     {"I_ORDER_CODE", VT_I8},
                                     {"I_CLIENT_NAME", VT_I4},
                                     {"I_SHORTNAME", VT_BSTR},
                                     {"TRADEBOARD", VT_BSTR},
                                     {"I_ORDER_CONDITION", VT_I4},
                                     {"I_DIRECTION", VT_I4},
                                     {"I_PRICE", VT_R8},
                                     {"I_PRICESIZE", VT_I4},
                                     {"I_EXTREF", VT_BSTR}});
    // I_SHORTNAME is the code an instrument is looked up by, while I_SECCODE can be a readable
    // name. The deal tests store "SBER" and "Сбер" in them and expect the second as I_NAME in
    // S_DEALS.
    orders.Make("LOCAL_EXT_DEALS", {{"I_RID", VT_I8},
                                    {"I_DEAL_NUMBER", VT_I8},
                                    {"I_ORDER_CODE", VT_I8},
                                    {"I_CLIENT_NAME", VT_I4},
                                    {"I_SHORTNAME", VT_BSTR},
                                    {"I_SECCODE", VT_BSTR},
                                    {"TRADEBOARD", VT_BSTR},
                                    {"I_DIRECTION", VT_I4},
                                    {"I_TIME", VT_BSTR},
                                    {"I_DATE", VT_BSTR},
                                    {"I_PRICE", VT_R8},
                                    {"I_PRICESIZE", VT_I4},
                                    {"I_CLIENTCODE", VT_BSTR},
                                    {"I_ACCOUNT", VT_BSTR}});
}

// A table on its own, with no source behind it and owned by the caller. Its columns differ from
// those of the LOCAL_EXT_ORDERS that MakeStrategyTables creates, both in order and in the type of
// I_CLIENT_NAME, so rows must not be moved between the two by index.
inline std::unique_ptr<QvDb2::CTable> MakeOrdersTable() {
    auto table = std::make_unique<QvDb2::CTable>(nullptr, "LOCAL_EXT_ORDERS", "", -1, false, false);
    struct SColumn {
        const char* acronym;
        unsigned type;
    } const columns[] = {{"I_RID", VT_I8},        {"I_ORDER_CODE", VT_I8},      {"I_SHORTNAME", VT_BSTR},
                         {"TRADEBOARD", VT_BSTR}, {"I_ORDER_CONDITION", VT_I4}, {"I_DIRECTION", VT_I4},
                         {"I_EXTREF", VT_BSTR},   {"I_PRICE", VT_R8},           {"I_CLIENT_NAME", VT_I8}};
    std::vector<QvDb2::CColumn> made;
    // The position in the array becomes the column's index, which MakeOrderRow repeats as plain
    // numbers.
    for (unsigned i = 0; i < std::size(columns); ++i)
        made.emplace_back(i, columns[i].acronym, columns[i].type, columns[i].acronym, 8, "", 0, 0, true, 10,
                          false, false);
    table->SetColumns(made.data(), static_cast<int>(made.size()));
    return table;
}

// One order in plain types. It serves both as the source of a table row in MakeOrderRow and as an
// entry of CFakeHost::orders. Tests may fill it by position, so the order of the fields counts.
struct SOrderRow {
    std::int64_t rid, code;
    std::string shortName, board;
    int condition, direction;
    std::string extRef;
    double price;
    std::int64_t client;
};

// The table must come from MakeOrdersTable, because the fields are set by index. Index 2, for one,
// is I_SHORTNAME there but I_CLIENT_NAME in the host's own table.
inline QvDb2::CRow MakeOrderRow(const QvDb2::CTable& table, const SOrderRow& o) {
    QvDb2::CRow row(table);
    // std::int64_t is plain long on some platforms; the cast names the long long constructor
    // outright.
    row.SetField(0, CVarType(static_cast<long long>(o.rid)));
    row.SetField(1, CVarType(static_cast<long long>(o.code)));
    row.SetField(2, CVarType(o.shortName.c_str()));
    row.SetField(3, CVarType(o.board.c_str()));
    row.SetField(4, CVarType(o.condition));
    row.SetField(5, CVarType(o.direction));
    row.SetField(6, CVarType(o.extRef.c_str()));
    row.SetField(7, CVarType(o.price));
    row.SetField(8, CVarType(static_cast<long long>(o.client)));
    return row;
}

// Orders and cancels share one list, so a test can check that a cancel went out before the order
// that replaces it.
struct SSentOrder {
    SOrderDescription d;
    int kind;  // 0 signal, 1 synch, 2 simple, -1 cancel
};

class CFakeHost : public IAutoTradingHost {
public:
    // The sources are members and already built when this body runs, so the tables exist before a
    // test stores anything.
    CFakeHost() { MakeStrategyTables(trading, orderSource); }

    // The three clocks below are independent: moving `now` changes neither localTime nor the
    // serverTime text, and a test that needs them in step sets each one.
    std::uint64_t now = 100000;
    long long localTime = 1766000000;  // 2025.12.17 19:33:20 UTC
    std::string serverTime = "2026.01.01 10:00:00";
    bool autoServer = true;
    bool qv = true;
    bool connectorsEnabled = true;
    // Both servers start as not loaded; a test sets the flag when the engine should find the
    // tables ready.
    bool loaded[2] = {false, false};
    // Given both as the trading client and as the client of each server. currentClient is a
    // separate value that merely starts out equal.
    std::int64_t clientId = 77;
    // 1 stands for a follower; the tests of a manager set 2.
    int userType = 1;
    bool routerMade = true;
    bool acceptOrders = true;
    std::map<long, SStrategyTradeParams> params;
    // Read by GetActiveOrders alone. SendOrder adds nothing here, so an order that should count as
    // active has to be put in by the test.
    std::vector<SOrderRow> orders;  // LOCAL_EXT_ORDERS
    // Zero means unknown: GetPriceLimits goes by `upper` and GetBidOffer by `offer`, so setting
    // just the lower limit or just the bid still reports no data.
    double upper = 0, lower = 0, theoretical = 0, step = 0, bid = 0, offer = 0;

    // The servers' tables, the market and the connector.
    CFakeSource trading, orderSource;
    std::map<std::pair<std::string, std::string>, SSecurityInfo> instruments;  // (board, code)
    std::map<std::string, std::vector<std::string>> tableBoards;               // the boards a table serves
    std::map<std::pair<std::string, std::string>, SQuoteInfo> quotes;
    std::map<std::int64_t, std::string> strategyNames;  // s_strategies_dict
    std::map<std::int64_t, std::int64_t> brokers;       // managed client -> its broker
    long long timeOffset = 0;
    bool routerCreated = true, connectorWorking = true, quik = false, sendAllDeals = false,
         loadOnConnect = false;
    std::string sendAllStrategy;
    bool answerYes = false, answerDontAsk = false;
    std::vector<std::string> questions;
    // Runs while the question is open, as the question's own message loop would.
    std::function<void()> duringQuestion;
    std::vector<long> notified;
    int sounds = 0;
    std::int64_t currentClient = 77;
    std::map<std::pair<std::int64_t, std::string>, std::string> accounts;  // (client, board)
    bool stepPriceKnown = true;
    // Set: an order that went is reported to it as the route reports it (SetOrder with the key).
    connectors::IStrategyOrders* route = nullptr;

    // The code doubles as short name and full name. Giving a table also lists the board among
    // those it serves, and the order of these calls is then the order in which
    // GetInstrumentOfTable tries them.
    void AddInstrument(const std::string& board, const std::string& code, LONG lot, double step,
                       const char* table = nullptr) {
        SSecurityInfo info;
        info.shortName = code;
        info.name = code;
        info.board = board;
        info.lotSize = lot;
        info.rowId = 1;
        info.minStep = step;
        instruments[{board, code}] = info;
        if (table) tableBoards[table].push_back(board);
    }

    std::vector<SSentOrder> sent;
    std::vector<std::string> messages;
    int disconnects = 0, firstRouters = 0, consumersMade = 0, consumersDeleted = 0, followerOptions = 0;
    std::vector<bool> imports;

    testing_support::TempDir dir;

    // Reads from the test's own folder. When logFolder points elsewhere, the log is written there
    // and this does not follow it.
    std::string ReadLog() const { return testing_support::ReadAll(dir.file("ZUZoraz.log")); }

    std::uint64_t Now() override { return now; }
    long long LocalTime() override { return localTime; }
    std::string FormatServerTime() override { return serverTime; }
    bool IsAutoTradingServer() override { return autoServer; }
    // The values of logFolder and logLimit count at the moment of opening, so they have to be set
    // before the engine opens its log.
    std::unique_ptr<Win32::CLogFile> OpenLog() override {
        Win32::SLogHeader header;
        header.login = "trader";
        const std::string folder = logFolder.empty() ? dir.folder() : logFolder;
        return std::make_unique<Win32::CLogFile>("ZUZoraz", true, folder.c_str(), logLimit, &header);
    }
    std::string logFolder;  // empty: the test's own
    int logLimit = 0;       // bytes; 0: none
    bool IsQvConnectorActive() override { return qv; }
    bool ConnectorsEnabled() override { return connectorsEnabled; }
    // The index is checked before the array is read, so an index outside 0 and 1 counts as not
    // loaded.
    bool IsServerLoaded(int index) override { return index >= 0 && index < 2 && loaded[index]; }
    std::string GetServerAddress(int index) override {
        return index == 0 ? "127.0.0.1:9000" : "127.0.0.1:9001";
    }
    std::int64_t GetServerClientId(int) override { return clientId; }
    std::int64_t GetTradingClientId() override { return clientId; }
    int GetTMUserType(std::int64_t) override { return userType; }
    void SetFollowerConnectorOptions() override { ++followerOptions; }
    void CheckSendAllDealsStrategies() override {}
    void SelectFirstRouter() override { ++firstRouters; }
    bool MakeRouter() override { return routerMade; }
    void DisconnectServers() override { ++disconnects; }
    void ShowMessage(const std::string& caption, const std::string& text, int kind) override {
        messages.push_back(caption + "|" + text + "|" + std::to_string(kind));
    }
    void CreateConsumers(bool) override { ++consumersMade; }
    void DeleteConsumers() override { ++consumersDeleted; }
    void ImportConnectionRows(bool fromServerTables) override { imports.push_back(fromServerTables); }
    // From the settings when the test gives them, else from `params`.
    SStrategyTradeParams GetTradeParams(long strategy) override {
        return settings ? settings->GetStrategyTradeSettings(static_cast<UINT>(strategy)) : params[strategy];
    }
    CSettings* settings = nullptr;
    bool HasOrdersTable() override { return true; }
    std::vector<SActiveOrder> GetActiveOrders(const std::string& extRef, const std::string& board,
                                              const std::string& shortName) override {
        std::vector<SActiveOrder> active;
        for (const SOrderRow& o : orders) {
            // Only conditions 12, 13 and 15 count as active. An order with 14, the condition the
            // deal tests store, is passed over.
            if (o.condition != 12 && o.condition != 13 && o.condition != 15) continue;
            // An empty reference asks for the active orders of all strategies, and then board and
            // name are not compared either. With a reference, all three must match.
            if (!extRef.empty() && (o.extRef != extRef || o.board != board || o.shortName != shortName))
                continue;
            active.push_back(
                {o.rid, o.code, o.condition, o.extRef, o.shortName, o.board, o.direction, o.price});
        }
        return active;
    }
    double GetTheoreticalPrice(const std::string&, const std::string&) override { return theoretical; }
    double GetMinimumStep(const std::string&, const std::string&) override { return step; }
    // Both limits are written even when the answer is false, so the result has to be looked at
    // before the numbers.
    bool GetPriceLimits(const std::string&, const std::string&, double& u, double& l) override {
        u = upper, l = lower;
        return upper != 0;
    }
    bool GetBidOffer(const std::string&, const std::string&, double& b, double& o) override {
        b = bid, o = offer;
        return offer != 0;
    }
    std::string GetConnectorId() override { return qv ? "QV" : "Quik"; }
    // A client id of -1 means not chosen yet and becomes the host's client; another id is left as
    // it is.
    void ResolveRequest(SOrderDescription& request) override {
        if (request.clientId == -1) request.clientId = clientId;
    }
    void CancelOrder(const SOrderDescription& request) override {
        // Thrown before the record, so a refused cancel does not appear in `sent`.
        if (cancelThrows) throw Win32::CException("CancelOrder", "the route refused the cancel");
        sent.push_back({request, -1});
    }
    bool cancelThrows = false;
    bool SendOrder(const SOrderDescription& request, int kind) override {
        // Recorded before acceptance is decided, so `sent` also holds the orders that were
        // refused.
        sent.push_back({request, kind});
        // Only an accepted signal order is reported back, and that happens before SendOrder
        // returns, so the engine must cope with the news arriving inside its own call.
        if (acceptOrders && route && kind == 0) {
            char key[200];
            // The first three characters of the source are dropped, so "Str5" with SBER and client
            // 77 gives the key "5_SBER_77". A source shorter than three characters would make
            // substr throw.
            std::snprintf(key, sizeof key, "%s_%s_%d", request.source.substr(3).c_str(),
                          request.shortName.c_str(), static_cast<int>(request.clientId));
            const long lots = static_cast<long>(request.quantity);
            // The sign carries the side: 4 lots are reported as 4 for direction 1 and as -4 for
            // another direction.
            route->SetOrder(key, request.direction == 1 ? lots : -lots);
        }
        return acceptOrders;
    }

    // A server other than the trading one is taken as the orders source.
    QvDb2::CTable* FindTable(EServer server, const char* name) override {
        return (server == kTradingServer ? trading : orderSource).GetTable(name);
    }
    bool LookupDictionary(const char* dictionary, std::int64_t key, std::string& text) override {
        const auto found = strategyNames.find(key);
        // One dictionary is known; a lookup in another one fails even if the key exists in
        // strategyNames.
        if (std::string(dictionary) != "s_strategies_dict" || found == strategyNames.end()) return false;
        text = found->second;
        return true;
    }
    // An empty name tells the engine that the board has no portfolio table. The all-markets code
    // gets one too, as it is neither a derivatives board nor one of the two share boards.
    std::string GetPortfolioTableName(const std::string& board) override {
        if (QvModel::CModel::IsDerivativesMarket(board)) return "S_PORTFOLIO_PSFU";
        return board == "TQBR" || board == "EQBR" ? "S_PORTFOLIO" : "";
    }
    bool GetInstrument(const std::string& board, const std::string& code, SSecurityInfo& info) override {
        const auto found = instruments.find({board, code});
        if (found == instruments.end()) return false;
        info = found->second;
        return true;
    }
    bool GetInstrumentOfTable(const std::string& table, const std::string& code, std::string& board,
                              SSecurityInfo& info) override {
        // The first board that has the instrument wins, and `board` is written only then. A table
        // nobody registered gets an empty list from operator[], and the search fails.
        for (const std::string& b : tableBoards[table])
            if (GetInstrument(b, code, info)) {
                board = b;
                return true;
            }
        return false;
    }
    bool GetQuote(const std::string& board, const std::string& code, SQuoteInfo& quote) override {
        const auto found = quotes.find({board, code});
        if (found == quotes.end()) return false;
        quote = found->second;
        return true;
    }
    long long GetServerTimeOffset() override { return timeOffset; }
    bool IsTradingServerLoggedIn() override { return true; }
    // A client is own if it is the host's client or is managed by it directly. With brokers[500] =
    // 77, client 500 is own for 77, but a client whose broker is 500 is not.
    bool IsOwnClient(std::int64_t client) override {
        const auto broker = brokers.find(client);
        return client == clientId || (broker != brokers.end() && broker->second == clientId);
    }
    bool IsRouterCreated() override { return routerCreated; }
    bool IsConnectorWorking() override { return connectorWorking; }
    std::string GetConnectorName() override { return qv ? "Tessamar" : "QUIK"; }
    std::string GetConnectorLogin() override { return "trader_qv"; }
    bool IsQuikConnectorActive() override { return quik; }
    bool IsSendAllDeals(const std::string&, const std::string&, const std::string&,
                        std::string& strategy) override {
        // The strategy text is filled in even when the mode is off, so the returned flag decides
        // whether it means anything.
        strategy = sendAllStrategy;
        return sendAllDeals;
    }
    bool IsLoadDealsOnConnect(const std::string&) override { return loadOnConnect; }
    void NotifySignal(long strategy) override { notified.push_back(strategy); }
    void PlaySignalSound() override { ++sounds; }
    bool AskSynchronization(const std::string& question, bool& dontAskAgain) override {
        questions.push_back(question);
        // The question is recorded first and the answers are read last, so the callback can look
        // at the question, change the engine's state while the call is still open, and even change
        // the answer.
        if (duringQuestion) duringQuestion();
        dontAskAgain = answerDontAsk;
        return answerYes;
    }
    std::int64_t GetCurrentClientId() override { return currentClient; }
    // An empty account means that none is set for this client and board.
    std::string GetOrderAccount(std::int64_t client, const std::string& board) override {
        const auto found = accounts.find({client, board});
        return found == accounts.end() ? std::string() : found->second;
    }
    bool HasStepPrice(const std::string&, const std::string&) override { return stepPriceKnown; }
};

}  // namespace autotrading_test
