// The reference rows the controller keeps: active clients, settlement codes, the stock-market limit
// clients, and the own client row with the administrator view held for the session.

#include <gtest/gtest.h>

#include "terminal/app/settings/Settings.h"
#include "terminal/server/OrdersTestSupport.h"
#include "terminal/server/ServerMessages.h"

namespace {

using orders_test::SOrdersBench;

// Client 5 is marked by rows 1 and 2 (TQBR, 118). Row 3 carries 118 for client 9 but on CETS, so 9
// stays out of the set. Row 4 (TQBR, 200) arrives once 5 is marked and must leave the mark alone.
TEST(ReferenceRowsTest, LimitTypesOfTqbrMarkAndUnmarkClients) {
    SOrdersBench bench;
    const struct {
        long long key;
        const char* board;
        LONG param;
    } rows[] = {{1, "TQBR", 118}, {2, "TQBR", 118}, {3, "CETS", 118}, {4, "TQBR", 200}};
    for (const auto& r : rows)
        bench.Store("LIMIT_TYPES", r.key,
                    {{"I_CLIENT_NAME", CVarType(r.key == 3 ? 9 : 5)},
                     {"TRADEBOARD", CVarType(r.board)},
                     {"I_PARAM1", CVarType(r.param)}});
    EXPECT_EQ(bench.controller->GetLimitTypeClients(), (std::set<std::int64_t>{5}));
    // This row has a key of its own, so rows 1 and 2 still hold 118 in the table. The mark belongs
    // to the client, not the row: one later 119 on TQBR takes it away, however many rows set it.
    bench.Store(
        "LIMIT_TYPES", 5,
        {{"I_CLIENT_NAME", CVarType(5)}, {"TRADEBOARD", CVarType("TQBR")}, {"I_PARAM1", CVarType(119)}});
    EXPECT_TRUE(bench.controller->GetLimitTypeClients().empty());
}

TEST(ReferenceRowsTest, ActivityAndSettlementCodesAreKeptUntilTheNextLogin) {
    SOrdersBench bench;
    bench.Store("ACTIVITY", 1, {{"I_CLIENT_NAME", CVarType(5)}});
    bench.Store("ACTIVITY", 2, {{"I_CLIENT_NAME", CVarType(5)}});
    // Two rows naming the same client give one entry.
    EXPECT_EQ(bench.controller->GetActiveClients(), (std::set<ULONG>{5}));
    bench.Store("SETTLECODES", 1, {{"I_SETTLECODE", CVarType("T0")}});
    bench.Store("SETTLECODES", 2, {{"I_SETTLECODE", CVarType("T0")}});
    // Codes are kept one per row, so a repeated code stays repeated, unlike the clients above.
    EXPECT_EQ(bench.controller->GetSettleCodes(), (std::vector<std::string>{"T0", "T0"}));
    // A completed login starts both again from the rows the server sends anew.
    bench.controller->OnLoginComplete(0);
    EXPECT_TRUE(bench.controller->GetActiveClients().empty());
    EXPECT_TRUE(bench.controller->GetSettleCodes().empty());
}

// The id matches key 5 of the rows the tests build; only the login varies.
QvModel::SClientInfo OwnClient(const char* login) {
    QvModel::SClientInfo client;
    client.id = 5;
    client.login = login;
    return client;
}

TEST(ReferenceRowsTest, BrokerStaffGetTheAdministratorViewForTheSessionOnTheFirstServer) {
    for (const int index : {0, 1}) {
        SOrdersBench bench(index);
        CSettings settings;
        bench.host.settings = &settings;
        // The row counts as the user's own only if its login equals this one, so it has to be set
        // before the row is handed over.
        bench.controller->m_currentConnInfo.enteredLogin = "trader";
        QvDb2::CTable& clients = bench.Table("OWN_CLIENT");
        const QvDb2::CRow row = server_test::MakeRow(clients, 5,
                                                     {{"I_BROKER_STATUS", CVarType(1)},
                                                      {"I_CRYPTOKEY", CVarType("K-1")},
                                                      {"I_LASTENTERTIME", CVarType("10:00:00")},
                                                      {"I_LASTENTERDATE", CVarType("14.12.2026")}});
        // Drops whatever the setup posted, so that the count below covers the client row alone.
        bench.host.posted.clear();
        bench.Orders().OnOwnClientRow(OwnClient("trader"), clients, row);
        EXPECT_EQ(bench.controller->GetCurrentClientId(), 5);
        // The row is the same in both rounds; the server index alone decides the grant.
        EXPECT_EQ(bench.Orders().IsAdminViewGranted(), index == 0);
        EXPECT_EQ(bench.controller->GetCurrentConnInfo().cryptoKey, "K-1");
        EXPECT_EQ(bench.controller->GetCurrentConnInfo().lastEntry, "10:00:00 14.12.2026");
        // The settings stay as the user keeps them.
        EXPECT_EQ(settings.m_general.AccessAdminView, 0);
        EXPECT_EQ(settings.m_general.AdminView, 0);
        ASSERT_EQ(bench.host.posted.size(), 1u) << index;
        // The message goes out with or without a grant: the first parameter is 1 on index 0 and 0
        // on index 1, the second is 1 for both.
        EXPECT_EQ(bench.host.posted[0],
                  std::make_tuple(server_messages::kConnectionState, WPARAM(index == 0 ? 1 : 0), LPARAM(1)));
        // The grant ends with the connection. Only the round with index 0 shows this, as the other
        // never had one.
        bench.controller->ProcessConnectionLost();
        EXPECT_FALSE(bench.Orders().IsAdminViewGranted());
    }
}

TEST(ReferenceRowsTest, ClientRowOfAnotherLoginOrOfNoLoginChangesNothing) {
    const struct {
        const char* entered;
        // In the second case both logins are empty and therefore equal, so comparing them is not
        // enough: an empty login must be refused in its own right.
        const char* login;
    } cases[] = {{"trader", "other"}, {"", ""}};
    for (const auto& c : cases) {
        SOrdersBench bench;
        bench.controller->m_currentConnInfo.enteredLogin = c.entered;
        QvDb2::CTable& clients = bench.Table("OWN_CLIENT");
        bench.host.posted.clear();
        // The row carries the same broker status as in the test above.
        bench.Orders().OnOwnClientRow(OwnClient(c.login), clients,
                                      server_test::MakeRow(clients, 5, {{"I_BROKER_STATUS", CVarType(1)}}));
        // The id still reads -1, as no client was taken.
        EXPECT_EQ(bench.controller->GetCurrentClientId(), -1) << c.login;
        EXPECT_TRUE(bench.host.posted.empty()) << c.login;
    }
}

}  // namespace
