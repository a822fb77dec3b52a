#pragma once
// A host of the automatic strategies' engine for the tests: a clock that moves only when told,
// servers and connectors as flags, LOCAL_EXT_ORDERS rows kept in a real table, and a record of every
// order, cancel, message and disconnection the engine asked for. The log goes to a folder of the
// test's.

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/strategies/auto/ExtSystemsManager.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/values/Row.h"

namespace autotrading_test {

inline std::unique_ptr<QvDb2::CTable> MakeOrdersTable() {
    auto table = std::make_unique<QvDb2::CTable>(nullptr, "LOCAL_EXT_ORDERS", "", -1, false, false);
    struct SColumn {
        const char* acronym;
        unsigned type;
    } const columns[] = {{"I_RID", VT_I8},        {"I_ORDER_CODE", VT_I8}, {"I_SHORTNAME", VT_BSTR},
                         {"TRADEBOARD", VT_BSTR}, {"I_ORDER_CONDITION", VT_I4}, {"I_DIRECTION", VT_I4},
                         {"I_EXTREF", VT_BSTR},   {"I_PRICE", VT_R8},      {"I_CLIENT_NAME", VT_I8}};
    std::vector<QvDb2::CColumn> made;
    for (unsigned i = 0; i < std::size(columns); ++i)
        made.emplace_back(i, columns[i].acronym, columns[i].type, columns[i].acronym, 8, "", 0, 0, true, 10, false,
                          false);
    table->SetColumns(made.data(), static_cast<int>(made.size()));
    return table;
}

struct SOrderRow {
    std::int64_t rid, code;
    std::string shortName, board;
    int condition, direction;
    std::string extRef;
    double price;
    std::int64_t client;
};

inline QvDb2::CRow MakeOrderRow(const QvDb2::CTable& table, const SOrderRow& o) {
    QvDb2::CRow row(table);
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

struct SSentOrder {
    SOrderDescription d;
    int kind;  // 0 signal, 1 synch, 2 simple, -1 cancel
};

class CFakeHost : public IAutoTradingHost {
public:
    std::uint64_t now = 100000;
    long long localTime = 1766000000;  // 2025.12.17 19:33:20 UTC
    std::string serverTime = "2026.01.01 10:00:00";
    bool autoServer = true;
    bool qv = true;
    bool connectorsEnabled = true;
    bool loaded[2] = {false, false};
    std::int64_t clientId = 77;
    int userType = 1;
    bool routerMade = true;
    bool acceptOrders = true;
    std::map<long, SStrategyTradeParams> params;
    std::vector<SOrderRow> orders;  // LOCAL_EXT_ORDERS
    double upper = 0, lower = 0, theoretical = 0, step = 0, bid = 0, offer = 0;

    std::vector<SSentOrder> sent;
    std::vector<std::string> messages;
    int disconnects = 0, firstRouters = 0, consumersMade = 0, consumersDeleted = 0, followerOptions = 0;
    std::vector<bool> imports;

    testing_support::TempDir dir;

    std::string ReadLog() const { return testing_support::ReadAll(dir.file("ZUZoraz.log")); }

    std::uint64_t Now() override { return now; }
    long long LocalTime() override { return localTime; }
    std::string FormatServerTime() override { return serverTime; }
    bool IsAutoTradingServer() override { return autoServer; }
    std::unique_ptr<Win32::CLogFile> OpenLog() override {
        Win32::SLogHeader header;
        header.login = "trader";
        return std::make_unique<Win32::CLogFile>("ZUZoraz", true, dir.folder().c_str(), 0, &header);
    }
    bool IsQvConnectorActive() override { return qv; }
    bool ConnectorsEnabled() override { return connectorsEnabled; }
    bool IsServerLoaded(int index) override { return index >= 0 && index < 2 && loaded[index]; }
    std::string GetServerAddress(int index) override { return index == 0 ? "127.0.0.1:9000" : "127.0.0.1:9001"; }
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
    SStrategyTradeParams GetTradeParams(long strategy) override { return params[strategy]; }
    bool HasOrdersTable() override { return true; }
    std::vector<SActiveOrder> GetActiveOrders(const std::string& extRef, const std::string& board,
                                              const std::string& shortName) override {
        std::vector<SActiveOrder> active;
        for (const SOrderRow& o : orders) {
            if (o.condition != 12 && o.condition != 13 && o.condition != 15) continue;
            if (!extRef.empty() && (o.extRef != extRef || o.board != board || o.shortName != shortName)) continue;
            active.push_back({o.rid, o.code, o.condition, o.extRef, o.shortName, o.board, o.direction, o.price});
        }
        return active;
    }
    double GetTheoreticalPrice(const std::string&, const std::string&) override { return theoretical; }
    double GetMinimumStep(const std::string&, const std::string&) override { return step; }
    bool GetPriceLimits(const std::string&, const std::string&, double& u, double& l) override {
        u = upper, l = lower;
        return upper != 0;
    }
    bool GetBidOffer(const std::string&, const std::string&, double& b, double& o) override {
        b = bid, o = offer;
        return offer != 0;
    }
    std::string GetConnectorId() override { return qv ? "QV" : "Quik"; }
    void ResolveRequest(SOrderDescription& request) override {
        if (request.clientId == -1) request.clientId = clientId;
    }
    void CancelOrder(const SOrderDescription& request) override { sent.push_back({request, -1}); }
    bool SendOrder(const SOrderDescription& request, int kind) override {
        sent.push_back({request, kind});
        return acceptOrders;
    }
};

}  // namespace autotrading_test
