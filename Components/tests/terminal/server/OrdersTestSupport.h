/*
 * Writes a generated catalog into a temporary folder and starts a controller on it, with a host
 * and an order routing that the test steers through plain fields. Tests put rows in through the
 * controller's data source, so its handlers react as they would to stored server rows, and read
 * the outcome from the tables. Reference rows such as clients and boards go in first, then
 * Loaded() ends the initial phase, after which order changes count at once. Calling it later is
 * how a test checks the changes kept until then. The bench owns everything the controller points
 * to, so it has to outlive any use of the controller.
 */
#pragma once
// What the order tests share: the valuation catalog with an orders table of every order column, a
// deals table and the reference tables, a controller that lets the tests set its connection state,
// server time and orders-to-portfolio map, a host whose trading connector the test switches, and a
// routing that writes down the alarms.

#include <memory>
#include <string>
#include <vector>

#include "terminal/server/ValuationTestSupport.h"
#include "terminal/server/orders/ServerOrders.h"

namespace orders_test {

using valuation_test::Values;

// Extends the valuation catalog by inserting text in front of three closing tags. Each tag must
// occur in that text exactly as written here, leading space included; otherwise find returns npos
// and insert throws std::out_of_range.
inline std::string OrdersCatalog() {
    std::string document = valuation_test::ValuationCatalog();
    // Beside the acronyms the valuation catalog already has for the built-in tables.
    const char* acronyms =
        R"(<I_SYSTEM fieldtype="9"/><I_ORDERREF fieldtype="2" length="12"/>)"
        R"(<I_SETTLECODE fieldtype="2" length="12"/><I_PARAM1 fieldtype="9"/><I_CRYPTOKEY fieldtype="2" length="20"/>)"
        R"(<I_LASTENTERTIME fieldtype="2" length="12"/><I_LASTENTERDATE fieldtype="2" length="12"/>)"
        R"(<I_REMAINDER_CUR_VOLUME fieldtype="11"/><I_TYPE fieldtype="9"/><I_PARAM2 fieldtype="9"/>)";
    document.insert(document.find(" </acronyms>"), acronyms);
    // The differences between source and mirror tables matter to the tests: ORDERS has I_ORDERREF
    // where LOCAL_EXT_ORDERS has I_EXTREF, and LOCAL_EXT_DEALS has an I_COMMISSION that DEALS
    // lacks. Adding or renaming a column here can change what the mirror checks prove.
    const char* tables =
        R"(<ORDERS type="11"><struct><I_RID num="0"/><I_ORDER_CODE num="1"/><I_CLIENT_NAME num="2"/>)"
        R"(<I_NAME num="3"/><I_SHORTNAME num="4"/><TRADEBOARD num="5"/><I_ORDER_CONDITION num="6"/>)"
        R"(<I_SYSTEM num="7"/><I_DIRECTION num="8"/><I_REMAINDER_SIZE num="9"/><I_REMAINDER_RUB_VOLUME num="10"/>)"
        R"(<I_REMAINDER_CUR_VOLUME num="11"/><I_DOHPRO num="12"/><I_TIME num="13"/><I_DATE num="14"/>)"
        R"(<I_BROKERREF num="15"/><I_PRICE num="16"/><I_PRICESIZE num="17"/><I_PRICEVOL num="18"/>)"
        R"(<I_ORDERREF num="19"/></struct></ORDERS>)"
        R"(<DEALS type="9"><struct><I_RID num="0"/><I_DEAL_NUMBER num="1"/><I_ORDER_CODE num="2"/>)"
        R"(<I_SHORTNAME num="3"/><TRADEBOARD num="4"/><I_DIRECTION num="5"/><I_TIME num="6"/><I_DATE num="7"/>)"
        R"(<I_BROKERREF num="8"/><I_PRICE num="9"/><I_PRICESIZE num="10"/><I_PRICEVOL num="11"/></struct></DEALS>)"
        R"(<ACTIVITY type="9"><struct><I_RID num="0"/><I_CLIENT_NAME num="1"/></struct></ACTIVITY>)"
        R"(<SETTLECODES type="9"><struct><I_RID num="0"/><I_SETTLECODE num="1"/></struct></SETTLECODES>)"
        R"(<LIMIT_TYPES type="9"><struct><I_RID num="0"/><I_CLIENT_NAME num="1"/><TRADEBOARD num="2"/>)"
        R"(<I_PARAM1 num="3"/><I_TYPE num="4"/><I_PARAM2 num="5"/></struct></LIMIT_TYPES>)"
        R"(<OWN_CLIENT type="9"><struct><I_RID num="0"/><I_CRYPTOKEY num="1"/><I_LASTENTERTIME num="2"/>)"
        R"(<I_LASTENTERDATE num="3"/><I_BROKER_STATUS num="4"/></struct></OWN_CLIENT>)"
        // The terminal's own tables as the built-in catalog lays them out, with the columns mirrored.
        R"(<LOCAL_EXT_ORDERS type="39"><struct><I_RID num="0"/><I_ORDER_CODE num="1"/><I_CLIENT_NAME num="2"/>)"
        R"(<I_SHORTNAME num="3"/><TRADEBOARD num="4"/><I_ORDER_CONDITION num="5"/><I_DIRECTION num="6"/>)"
        R"(<I_TIME num="7"/><I_DATE num="8"/><I_BROKERREF num="9"/><I_PRICE num="10"/><I_PRICESIZE num="11"/>)"
        R"(<I_PRICEVOL num="12"/><I_REMAINDER_SIZE num="13"/><I_EXTREF num="14"/></struct></LOCAL_EXT_ORDERS>)"
        R"(<LOCAL_EXT_DEALS type="33"><struct><I_RID num="0"/><I_DEAL_NUMBER num="1"/><I_ORDER_CODE num="2"/>)"
        R"(<I_SHORTNAME num="3"/><I_SECCODE num="4"/><TRADEBOARD num="5"/><I_DIRECTION num="6"/><I_DATE num="7"/>)"
        R"(<I_PRICE num="8"/><I_PRICESIZE num="9"/><I_COMMISSION num="10"/></struct></LOCAL_EXT_DEALS>)"
        R"(<LOCAL_EXT_PORTFOLIO type="10"><struct><I_RID num="0"/><I_CLIENT_NAME num="1"/><I_SHORTNAME num="2"/>)"
        R"(<I_NAME num="3"/><I_INSTRUMENT_TYPE num="4"/><I_CURRENT_PORTFOLIO num="5"/><TRADEBOARD num="6"/>)"
        R"(</struct></LOCAL_EXT_PORTFOLIO>)";
    document.insert(document.find(" </tables>"), tables);
    // The transactions form a section of their own, after the tables. MOVE_ORDER and KILL_ORDER
    // name their order by I_ORDER_CODE, so a test has to know the code of the order it placed.
    document.insert(
        document.find("</catalog>"),
        R"( <transactions><NEW_ORDER type="1"><struct><I_SECCODE num="1"/><I_QUANTITY num="2"/>)"
        R"(<I_PRICE num="3"/><I_DIRECTION num="4"/></struct></NEW_ORDER>)"
        R"(<MOVE_ORDER type="1"><struct><I_ORDER_CODE num="1"/><I_PRICE num="2"/><I_QUANTITY num="3"/>)"
        R"(</struct></MOVE_ORDER><KILL_ORDER type="1"><struct><I_ORDER_CODE num="1"/></struct></KILL_ORDER>)"
        R"(</transactions>)"
        "\n");
    return document;
}

// Adds no behaviour: the using declarations only make inherited members public, so a test can set
// a connection state or a clock offset without any server.
class COrdersTestController : public server_test::CTestServerController {
public:
    using CServerController::m_connectionState;
    using CServerController::m_eodlReceived;
    using CServerController::m_ordersToPortfolio;
    using CServerController::m_serverTimeKnown;
    using CServerController::m_serverTimeOffset;
    using CTestServerController::CTestServerController;
};

class COrdersTestHost : public server_test::CTestHost {
public:
    // Off by default, so a test that expects mirror rows has to switch it on before storing the
    // order, deal or position.
    bool qvActive = false;
    // Not owned. The bench sets it only for a controller of index 0, so with index 1 the host
    // knows no first controller.
    CServerController* first = nullptr;
    bool IsQvConnectorActive() override { return qvActive; }
    // Any index but 0 gives null, even when the bench was built with index 1.
    CServerController* GetServerController(int index) override { return index == 0 ? first : nullptr; }
};

class CRecordingRouting : public IOrderRouting {
public:
    // Disconnected by default: with the connector active, today's orders and deals are then queued
    // instead of written to the mirror.
    bool connected = false;
    bool IsRouterConnected() override { return connected; }
};

// A started controller of the orders catalog with the account model; ORDERS feeds PORTFOLIO_TQ.
struct SOrdersBench {
    // Without `recording`, the program's services: no export or other test consumer hears the rows.
    // `catalog` replaces the orders catalog for a caller that needs more tables.
    explicit SOrdersBench(int index = 0, bool recording = true,
                          const std::string& catalog = OrdersCatalog()) {
        // The catalog must be on disk before the controller starts, in the folder that it gets as
        // userDataFolder below. Index 1 uses a file name of its own.
        testing_support::WriteAll(folder.folder() + (index == 1 ? "tm_catalog.xml" : "catalog.xml"), catalog);
        SServerControllerSetup setup;
        setup.host = &host;
        // The returned object owns the model, and the bench keeps only a plain pointer to it. The
        // lambda captures this, so the bench must stay at its address for as long as the factory
        // can be called.
        setup.makeModel = [this](CServerController& owner) {
            auto made = std::make_unique<valuation_test::CAccountServerModel>(owner);
            model = &made->Model();
            owner.GetValuation().SetModel(model);
            return made;
        };
        if (recording) setup.services = server_test::StandIns(journal, rows);
        setup.userDataFolder = folder.folder();
        setup.securityLogFolder = folder.folder() + "Seclog/";
        // The setup is moved from here, so anything to be configured has to be set above this
        // line.
        controller = std::make_unique<COrdersTestController>(index, std::move(setup));
        if (index == 0) host.first = controller.get();
        // Passes on the pointer that the factory stored, so the factory has to have run by now;
        // until then model is null.
        controller->GetOrders().SetModel(model);
        controller->Start();
        valuation_test::AddCatalogMarkets(*controller, *model);
        // Assigned after Start, so nothing done to the map while starting can replace it.
        controller->m_ordersToPortfolio = {{"ORDERS", "PORTFOLIO_TQ"}};
        controller->GetOrders().SetRouting(&routing);
    }

    CServerOrders& Orders() { return controller->GetOrders(); }
    QvDb2::CTable& Table(const char* name) { return controller->Table(name); }
    // The key identifies the row: a second Store with the same key is a change of that row, and a
    // new key is an insertion. Storing order 1 with a remainder of 10 and then 4 is one order
    // shrinking, not two orders.
    void Store(const char* tableName, long long key, const Values& values) {
        QvDb2::CTable& table = Table(tableName);
        controller->GetDataSource()->StoreRow(table, server_test::MakeRow(table, key, values), false, false);
    }
    // Passes key 0 every time and differs from Store in the last flag as well, so the instrument
    // is told only by the values.
    void Quote(const char* tableName, const Values& values) {
        QvDb2::CTable& table = Table(tableName);
        controller->GetDataSource()->StoreRow(table, server_test::MakeRow(table, 0, values), false, true);
    }
    // The full name is built from the id, for example "client 5" for id 5.
    void Client(long long id, long long brokerCode, const char* login = "") {
        Store("CLIENTS", id,
              {{"I_CLIENT_FULLNAME", CVarType(("client " + std::to_string(id)).c_str())},
               {"I_LOGIN", CVarType(login)},
               {"I_BROKER_STATUS", CVarType(0)},
               {"I_BROKER_CODE", CVarType(brokerCode)}});
    }
    void Board(const char* board, LONG orderLot) {
        // Shared by all benches of the process, so every call gets a fresh key. Naming the same
        // board twice therefore stores a second row instead of changing the first, and no test can
        // count on a particular key.
        static long long next = 500;
        Store("RS8", next++,
              {{"TRADEBOARD", CVarType(board)},
               {"I_OPEN_TYPE", CVarType(1)},
               {"I_CURRENT_TYPE", CVarType(1)},
               {"I_ORDERLOT", CVarType(orderLot)}});
    }
    // The server has ended its initial data: order changes count at once.
    void Loaded() {
        // State and flag are set before the call, so the handler already sees a logged-in
        // controller with its data complete. Changes kept while connecting are applied by the time
        // it returns.
        controller->m_connectionState = CServerController::kLoggedIn;
        controller->m_eodlReceived = true;
        controller->OnInitialLoadEnd();
    }
    // The planned-portfolio row of the client and code; null when there is none.
    std::unique_ptr<QvDb2::CRow> PlannedRow(const char* table, long long client, const std::string& code) {
        // Works on copies of the rows, so the result is a snapshot: after further changes the row
        // has to be fetched again.
        std::vector<QvDb2::CRow> all;
        Table(table).GetAllRows(all);
        for (QvDb2::CRow& row : all)
            if (row.GetField(Table(table), "I_CLIENT_NAME").GetInt64() == client &&
                std::string(row.GetField(Table(table), "I_NAME").GetString()) == code)
                return std::make_unique<QvDb2::CRow>(row);
        return nullptr;
    }
    double Figure(const char* table, long long client, const std::string& code, const char* acronym) {
        const auto row = PlannedRow(table, client, code);
        // The number stands for a missing row. A check for 0 thus passes only if the row exists
        // and its figure is really 0.
        return row ? row->GetField(Table(table), acronym).GetDouble() : -999999;
    }

    // Members are destroyed in reverse order, so the controller, declared last, goes first, while
    // the folder, host, journals and routing it was given still exist. Keep it last when adding
    // members.
    testing_support::TempDir folder;
    COrdersTestHost host;
    // Borrowed from the model object made for the controller; not to be deleted here or used after
    // the controller is gone.
    QvModel::CModel* model = nullptr;
    server_test::Journal journal;
    server_test::Journal rows;
    CRecordingRouting routing;
    std::unique_ptr<COrdersTestController> controller;
};

// An order row of ORDERS: client, code, board, condition, direction (3 buy), remainder in lots and
// in rubles, accrued income.
inline Values OrderValues(long long client, const char* code, const char* board, LONG condition,
                          LONG direction, double size, double rubles, double income = 0) {
    // The order code is 0 for every row, so orders are told apart only by the key given to Store.
    // OrderValues(5, "SBER", "TQBR", 12, 3, 10, 0) is client 5 buying with 10 lots remaining, in
    // condition 12. I_SYSTEM and the date are left out; a test that needs them adds them to the
    // result.
    return {{"I_ORDER_CODE", CVarType(0)},
            {"I_CLIENT_NAME", CVarType(client)},
            {"I_NAME", CVarType(code)},
            {"I_SHORTNAME", CVarType(code)},
            {"TRADEBOARD", CVarType(board)},
            {"I_ORDER_CONDITION", CVarType(condition)},
            {"I_DIRECTION", CVarType(direction)},
            {"I_REMAINDER_SIZE", CVarType(size)},
            {"I_REMAINDER_RUB_VOLUME", CVarType(rubles)},
            {"I_DOHPRO", CVarType(income)}};
}

}  // namespace orders_test
