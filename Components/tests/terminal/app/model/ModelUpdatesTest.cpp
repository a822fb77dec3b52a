// The model's table handlers on tables whose layout the demo account does not have: the older column
// names it falls back on, tables it ignores, a handler that fails, and the table events. Frames are
// dispatched as the controller's queue does, without a server.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/TempDir.h"
#include "terminal/app/model/ModelTestSupport.h"

namespace {

using controller_test::Document;
using controller_test::Wire;

// The num of a column is the number that stands before its value in the frames below, so changing
// one means changing the other. The gaps are what the tests rely on: CLIENTS has no broker
// columns, BARE_ORDERS names no instrument, and HOLDINGS lacks I_CURRENT_PORTFOLIO.
const std::string kCatalog = Document(R"(
<markets><EQBR name="Основной"/><PSOP name="Опционы"/></markets>
<acronyms>
 <I_RID fieldtype="9"/><TRADEBOARD fieldtype="2" length="4"/><I_OPEN_TYPE fieldtype="9"/>
 <I_CURRENT_TYPE fieldtype="9"/><I_ORDER_LOT fieldtype="9"/><I_CLIENT_NAME fieldtype="9"/>
 <I_LOGIN fieldtype="2"/><I_CLIENT_FULLNAME fieldtype="2"/><I_EMAIL fieldtype="2"/>
 <I_ORDER_CONDITION fieldtype="9"/><I_DIRECTION fieldtype="9"/><I_REMAINDER_RUB_VOLUME fieldtype="11"/>
 <I_SECCODE fieldtype="2"/><I_SEC_TYPE fieldtype="9"/><I_CURRENT_PORTFOLIO fieldtype="11"/><I_CODE fieldtype="9"/>
</acronyms>
<tables>
 <CLIENTS type="4"><struct><I_RID num="0"/><I_LOGIN num="1"/><I_CLIENT_FULLNAME num="2"/><I_EMAIL num="3"/></struct></CLIENTS>
 <RS8 type="9"><struct><I_RID num="0"/><TRADEBOARD num="1"/><I_OPEN_TYPE num="2"/><I_CURRENT_TYPE num="3"/>
  <I_ORDER_LOT num="4"/></struct></RS8>
 <BARE_ORDERS type="11"><struct><I_RID num="0"/><I_CLIENT_NAME num="1"/><I_ORDER_CONDITION num="2"/>
  <I_DIRECTION num="3"/><I_REMAINDER_RUB_VOLUME num="4"/></struct></BARE_ORDERS>
 <POSITIONS type="10"><struct><I_RID num="0"/><I_CODE num="1"/><I_SECCODE num="2"/><I_SEC_TYPE num="3"/>
  <I_CURRENT_PORTFOLIO num="4"/></struct></POSITIONS>
 <HOLDINGS type="10"><struct><I_RID num="0"/><I_CODE num="1"/><I_SECCODE num="2"/></struct></HOLDINGS>
 <LIMITS type="34"><struct><I_RID num="0"/><I_CLIENT_NAME num="1"/></struct></LIMITS>
 <NEWS type="3"><struct><I_RID num="0"/></struct></NEWS>
</tables>)");

// Each test gets its own folder, controller and model. The markets are loaded before the tables
// are subscribed, so board settings find their market when the first frame is dispatched.
class ModelUpdates : public ::testing::Test {
protected:
    void SetUp() override {
        // The consumer registry writes the failures of its consumers beside the program.
        ASSERT_EQ(::chdir(files.folder().c_str()), 0);
        controller.mergeBuiltin = false;
        controller.Start();
        controller.LoadMarkets({"EQBR", "PSOP"});
        controller.model.SubscribeTables();
    }
    // This runs before the members are destroyed, so the program has left the temporary folder by
    // the time files goes away.
    void TearDown() override { std::filesystem::current_path(previous); }
    // The first number of a frame is its action: 2 adds a row, 3 changes the listed columns of a
    // row, 1 removes a row, 4 clears the table and 201 ends its rows.
    void Dispatch(const std::string& notation) { controller_test::Dispatch(controller, Wire(notation)); }
    std::string ErrorLog() const { return testing_support::ReadAll(files.file("ErrorLog.txt")); }

    // The order of these members matters: previous is read before SetUp changes the directory,
    // controller needs the folder of files, and model refers into controller.
    const std::filesystem::path previous = std::filesystem::current_path();
    testing_support::TempDir files;
    model_test::CModelController controller{files.folder(), kCatalog};
    QvModel::CModel& model = controller.model;
};

TEST_F(ModelUpdates, SubscribesTheFixedTablesAndEveryOrdersAndPortfolioTable) {
    // QVMARKETS, USERS, MAIN_MARGIN, CURRENCY_RATE_TO_RUR and LIMIT_TYPES are not in this catalog
    // and are subscribed all the same. The last four names are found by their table types 11, 10
    // and 34, while type 3 of NEWS is not taken.
    for (const char* table : {"CLIENTS", "QVMARKETS", "USERS", "RS8", "MAIN_MARGIN", "CURRENCY_RATE_TO_RUR",
                              "LIMIT_TYPES", "BARE_ORDERS", "POSITIONS", "HOLDINGS", "LIMITS"})
        EXPECT_TRUE(model.HasTable(table)) << table;
    EXPECT_FALSE(model.HasTable("NEWS"));
    std::filesystem::create_directory(files.file("second"));
    model_test::CModelController second(files.folder() + "second/", kCatalog);
    second.mergeBuiltin = false;
    // Indexes start at 0, so 2 is the third connection. It must be set before SubscribeTables,
    // which decides there whether to take USERS.
    second.index = 2;
    second.Start();
    second.model.SubscribeTables();
    EXPECT_FALSE(second.model.HasTable("USERS")) << "accounts come to the first two connections only";
    EXPECT_TRUE(second.model.HasTable("CLIENTS"));
}

TEST_F(ModelUpdates, BoardSettingsFallBackToTheOlderLotColumnAndUnknownBoardsAreDropped) {
    Dispatch("|2^RS8^1~0`1~1`PSOP~2`1~3`2~4`134|");
    Dispatch("|2^RS8^2~0`2~1`ZZZZ~2`1~3`1~4`1|");
    const QvModel::CMarket psop = model.GetMarket("PSOP");
    EXPECT_EQ(psop.openType, 1);
    EXPECT_EQ(psop.currentType, 2);
    EXPECT_EQ(psop.orderLot, 134);
    EXPECT_EQ(model.GetMarket("ZZZZ").id, -268435457);
    EXPECT_EQ(ErrorLog(), "") << "the unknown board is no failure";
}

TEST_F(ModelUpdates, ClientsWithoutBrokerColumnsTakeZeroAndTheBrokersOwnRowMinusOne) {
    // The controller stores the id of the row whose login equals its user, which gives 5 here. No
    // end of rows follows, so both rows are noted as loading.
    Dispatch("|2^CLIENTS^5~0`5~1`trader~2`Иванов~3`i@example.com|");
    Dispatch("|2^CLIENTS^0~0`0~1`broker~2`Брокер|");
    const QvModel::SClientInfo client = model.GetClient(5);
    EXPECT_EQ(client.brokerStatus, 0);
    EXPECT_EQ(client.brokerCode, 0);
    EXPECT_EQ(client.email, "i@example.com");
    EXPECT_EQ(model.GetClient(0).brokerStatus, -1);
    EXPECT_EQ(model.GetClient(0).brokerCode, -1);
    EXPECT_EQ(model.GetCurrentClientId(), 5) << "the first row received";
    EXPECT_EQ(controller.loggedIn, 5);
    EXPECT_EQ(controller.changedClients, (std::vector<std::string>{"5 loading", "0 loading"}));
    EXPECT_EQ(controller.TranslateByDictionary("clients_list", CVarType(5)).GetString(), std::string())
        << "this catalog has no clients dictionary to name them in";
}

TEST_F(ModelUpdates, AFailingOrdersHandlerLeavesTheTotalsMadeFromTheStoredRows) {
    // The table names no instrument, so the reserves cannot be kept; the volumes still are.
    Dispatch("|2^BARE_ORDERS^1~0`1~1`7~2`12~3`3~4`100|");
    Dispatch("|2^BARE_ORDERS^2~0`2~1`7~2`26~3`4~4`40|");
    // Its condition, 20, keeps the 1000 out of the totals, so the table's buy volume is 100 from
    // row 1 alone. Direction 3 counts as buy and 4 as sell.
    Dispatch("|2^BARE_ORDERS^3~0`3~1`8~2`20~3`3~4`1000|");
    EXPECT_NE(ErrorLog().find("BARE_ORDERS"), std::string::npos) << ErrorLog();
    EXPECT_EQ(model.GetClientOrderVolumes(7, "BARE_ORDERS").buy, 100);
    EXPECT_EQ(model.GetClientOrderVolumes(7, "BARE_ORDERS").sell, 40);
    EXPECT_EQ(model.GetTableOrderVolumes("BARE_ORDERS").buy, 100);

    // Only column 4 is sent, so client, condition and direction come from the stored row, and 60
    // replaces 100. Row 3 then changes its condition to 15 and starts to count, which gives 60 +
    // 1000 = 1060 for the table.
    Dispatch("|3^BARE_ORDERS^1~0`1~4`60|");
    Dispatch("|3^BARE_ORDERS^3~0`3~2`15|");
    Dispatch("|1^BARE_ORDERS^2|");
    EXPECT_EQ(model.GetClientOrderVolumes(7, "BARE_ORDERS").buy, 60);
    EXPECT_EQ(model.GetClientOrderVolumes(7, "BARE_ORDERS").sell, 0);
    EXPECT_EQ(model.GetClientOrderVolumes(8, "BARE_ORDERS").buy, 1000);
    EXPECT_EQ(model.GetTableOrderVolumes("BARE_ORDERS").buy, 1060);
    EXPECT_TRUE(model.GetOrderReserves().empty()) << "no instrument, no reserve";

    Dispatch("|4^BARE_ORDERS|");
    EXPECT_EQ(model.GetTableOrderVolumes("BARE_ORDERS").buy, 0);
    EXPECT_TRUE(model.GetClientOrderVolumes().empty());
    EXPECT_TRUE(model.GetOrderReserves().empty());
}

TEST_F(ModelUpdates, PositionsFallBackToTheSecurityCodeAndTypeAndGoWithTheirRow) {
    Dispatch("|2^POSITIONS^1~0`1~1`7~2`SBER~3`1~4`100|");
    Dispatch("|2^POSITIONS^2~0`2~1`7~2`GAZP~3`1~4`-3|");
    Dispatch("|2^HOLDINGS^1~0`1~1`7~2`LKOH|");
    // The key is the client, table, security code and type. I_CODE supplies the client, 7. The
    // negative GAZP position counts as an entry too, which makes two without HOLDINGS.
    EXPECT_EQ(model.GetPortfolioPosition({7, "POSITIONS", "SBER", 1}), 100);
    EXPECT_EQ(model.GetPositions().size(), 2u) << "a table without I_CURRENT_PORTFOLIO is ignored";

    Dispatch("|3^POSITIONS^1~0`1~2`SBERP~4`90|");
    // The old key has to be erased, not set to zero, so the test counts keys here instead of
    // reading a position. The new key SBERP takes the 90.
    EXPECT_EQ(model.GetPositions().count({7, "POSITIONS", "SBER", 1}), 0u) << "the row left its key";
    EXPECT_EQ(model.GetPortfolioPosition({7, "POSITIONS", "SBERP", 1}), 90);
    Dispatch("|1^POSITIONS^2|");
    EXPECT_EQ(model.GetPositions().count({7, "POSITIONS", "GAZP", 1}), 0u);
    Dispatch("|4^POSITIONS|");
    EXPECT_TRUE(model.GetPositions().empty());
}

TEST_F(ModelUpdates, AnyClearedTableClearsTheClientsLoadedFlagTheEndOfTheClientsSetsIt) {
    Dispatch("|2^CLIENTS^1~0`1~1`a~2`A|");
    Dispatch("|201^CLIENTS|");
    EXPECT_TRUE(model.IsClientsLoaded());
    Dispatch("|2^LIMITS^1~0`1~1`1|");
    EXPECT_TRUE(model.IsClientsLoaded()) << "rows of type 34 change nothing";
    Dispatch("|4^LIMITS|");
    EXPECT_FALSE(model.IsClientsLoaded());
    // The flag is set once more so that the disconnection has something to clear.
    Dispatch("|201^CLIENTS|");
    model.OnDisconnected();
    EXPECT_FALSE(model.IsClientsLoaded());
    EXPECT_EQ(ErrorLog(), "");
}

}  // namespace
