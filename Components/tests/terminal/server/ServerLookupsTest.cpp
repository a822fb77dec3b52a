// What the rest of the terminal asks a server controller: the tables of a market, catalog
// transactions, server parameters, the own client, table categories and their names, catalog tables
// and fields, the markets of a table and of a row, instruments of markets, the chosen markets, the
// dictionaries the model fills and the clients being added.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "terminal/server/ServerTestSupport.h"

namespace {

using namespace server_test;

// The data-on-demand manager as the chosen markets reach it.
class CRequestedMarketsStandIn : public CStandIn, public IDataOnDemandControl {
public:
    CRequestedMarketsStandIn(Journal& journal, std::vector<std::string>& requested)
        : CStandIn(journal, "DataOnDemand", {}), m_requested(requested) {}
    // Overwrites the list instead of adding to it, so a test sees the markets of the latest call
    // only. The result is a fixed true: a refused request is not played through here.
    bool SetRequestedMarkets(const std::vector<std::string>& marketCodes) override {
        m_requested = marketCodes;
        return true;
    }
    void RebuildTableKinds() override {}
    bool ApplyRequests(const SDataOnDemandSettings&, const SDataOnDemandSettings&) override { return true; }

private:
    std::vector<std::string>& m_requested;
};

// Starts a controller on the default test catalog and gives the model six markets. The tests then
// compare what the catalog says with what the model holds. PSFU and INDX, for instance, are known
// markets here without an instrument until a test adds one.
class ServerLookups : public ::testing::Test {
protected:
    ServerLookups()
        : bench(0, CatalogDocument(), {}, [this](CServerServiceFactories& factories) {
              factories.Set(EServerService::DataOnDemand, [this](CServerController&) {
                  return std::make_unique<CRequestedMarketsStandIn>(bench.journal, requested);
              });
          }) {
        bench.controller->Start();
        CTestModel& model = *bench.model;
        // The second argument is 1 for the markets served by a broker, here EQBR and BROK, and 0
        // for the others. The table lookup depends on it.
        model.AddMarket("TQBR", 0);
        model.AddMarket("PSFU", 0);
        model.AddMarket("EQBR", 1);
        model.AddMarket("BROK", 1);
        model.AddMarket("FEV", 0);
        model.AddMarket("INDX", 0);
    }
    CTestServerController& Controller() { return *bench.controller; }

    std::vector<std::string> requested;
    SControllerBench bench;
};

// A broker market is looked up under BROK and not under its own code. EQBR with type 4 therefore
// gives SECURITIES_BROK. EQBR with type 11 gives an empty name, although the catalog does list
// EQBR among the markets of ORDERS_TQ. A type the market has no table for, an unknown market and
// an empty code also end in an empty name.
TEST_F(ServerLookups, TheTableOfAMarketComesFromTheCatalogBrokerMarketsThroughBrok) {
    const struct {
        const char* market;
        int type;
        const char* table;
    } cases[] = {
        {"TQBR", 4, "SECURITIES_TQBR"},
        {"TQBR", 1, "QUOTES_TQBR"},
        {"TQBR", 11, "ORDERS_TQ"},
        {"TQBR", 15, ""},
        {"EQBR", 4, "SECURITIES_BROK"},
        {"EQBR", 11, ""},
        {"BROK", 4, "SECURITIES_BROK"},
        {"XXXX", 4, ""},
        {"", 4, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Controller().GetMarketTableName(c.market, c.type), c.table) << c.market << " " << c.type;
    // The overload that takes a market object follows the same rules, and the market's details
    // come from the object passed in.
    EXPECT_EQ(Controller().GetTableNameForMarket(QvModel::CMarket("BROK", "Broker", 1, 0), 4),
              "SECURITIES_BROK");
    EXPECT_EQ(Controller().GetTableNameForMarket(QvModel::CMarket("PSFU", "Futures", 0, 2), 10),
              "PORTFOLIO_PSFU");
}

// Type and parent must both match. Type 1 is NEW_ORDER under TQBR but NEW_ORDER_PSFU under PSFU,
// and a pair without a transaction gives an empty name.
TEST_F(ServerLookups, ACatalogTransactionIsFoundByTypeAndParent) {
    EXPECT_EQ(Controller().GetCatalogTransactionName(1, "TQBR"), "NEW_ORDER");
    EXPECT_EQ(Controller().GetCatalogTransactionName(1, "PSFU"), "NEW_ORDER_PSFU");
    EXPECT_EQ(Controller().GetCatalogTransactionName(13, "BROK"), "MOVE_ORDER");
    EXPECT_EQ(Controller().GetCatalogTransactionName(2, "TQBR"), "");
    EXPECT_EQ(Controller().GetCatalogTransactionName(1, "EQBR"), "");
}

TEST_F(ServerLookups, AnUnknownMarketEntersTheQuotesMapOnceWithAnEmptyName) {
    // Whatever the start put into the map is dropped, so that the size checked at the end counts
    // just the entry set here and the one the lookup adds.
    Controller().m_marketQuotes.clear();
    Controller().m_marketQuotes["TQBR"] = "QUOTES_TQBR";
    EXPECT_EQ(Controller().MapMarketToQuotesTable("TQBR"), "QUOTES_TQBR");
    // A miss is not free of side effects: it stores SMAL with an empty name. The second call finds
    // that entry, so the map ends with two entries and not three. An empty name in the map thus
    // means a market already asked for without success.
    EXPECT_EQ(Controller().MapMarketToQuotesTable("SMAL"), "");
    EXPECT_EQ(Controller().MapMarketToQuotesTable("SMAL"), "");
    EXPECT_EQ(Controller().m_marketQuotes.size(), 2u);
}

// The demo catalog links the options quotes QUOTES_PSOP to PSFU beside PSFU's own quotes table, and
// gives EQRP no quotes or trades table; PSOP is no market of it.
TEST(ServerQuotesMap, EachMarketOfTheDemoCatalogMapsToItsOwnQuotesTable) {
    const std::string demo =
        testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/demo-catalog.xml");
    // The same catalog with the options quotes listed before the futures quotes.
    std::string reordered = demo;
    // The search text ends with a space so that a longer table name with the same beginning cannot
    // match.
    const std::size_t options = reordered.find("  <QUOTES_PSOP ");
    const std::size_t optionsEnd = reordered.find("</QUOTES_PSOP>\n", options);
    const std::size_t futures = reordered.find("  <QUOTES_PSFU ");
    ASSERT_NE(options, std::string::npos);
    ASSERT_NE(optionsEnd, std::string::npos);
    // Also catches a missing futures table, since npos is greater than a real position. The order
    // matters for the move below as well: because the futures table comes first, its position
    // stays valid after the options table is erased behind it.
    ASSERT_LT(futures, options);
    // The length takes in the closing tag and its line break, so whole lines are moved and the
    // catalog stays well formed.
    const std::size_t optionsSize = optionsEnd + std::strlen("</QUOTES_PSOP>\n") - options;
    const std::string optionsTable = reordered.substr(options, optionsSize);
    reordered.erase(options, optionsSize);
    reordered.insert(futures, optionsTable);

    // PSOP gets an empty name, because a quotes table of that name does not make it a market. EQRP
    // gets a name although the catalog has no such table, so a name from this map is no proof that
    // the table exists.
    const struct {
        const char* market;
        const char* table;
    } cases[] = {
        {"TQBR", "QUOTES_TQ"},   {"PSFU", "QUOTES_PSFU"}, {"PSOP", ""},
        {"EQRP", "QUOTES_EQRP"}, {"BEX", "QUOTES_BEX"},
    };
    // Both orders must give the same answers. If the first or the last linked table simply won,
    // one of the two catalogs would map PSFU to the options quotes.
    const std::string* catalogs[] = {&demo, &reordered};
    for (const std::string* catalog : catalogs) {
        const char* which = catalog == &demo ? "demo catalog" : "options quotes first";
        // A new bench for each catalog, so no mapping is carried over from the one before.
        SControllerBench bench(0, *catalog);
        bench.controller->Start();
        for (const auto& c : cases)
            EXPECT_EQ(bench.controller->MapMarketToQuotesTable(c.market), c.table)
                << c.market << ", " << which;
    }
}

TEST_F(ServerLookups, ServerParametersAreReadByExactNameAndNumbersByTheirLeadingDigits) {
    // A reference to the controller's own map: the assignments below change what the getters read,
    // with no server message involved.
    auto& parameters = Controller().m_serverParameters;
    EXPECT_EQ(Controller().GetServerParameter("QV_BEST"), nullptr);
    EXPECT_EQ(Controller().GetServerVersion(), 0);
    EXPECT_FALSE(Controller().IsDiskStorage());
    // Number parameters are read up to the first character that is not a digit: "42beta" gives 42,
    // while "x1" has no leading digit and gives 0. DISK is present with "0", which shows that its
    // value counts and not its presence.
    parameters = {{"QV_BEST", "1"},
                  {"QV_VERSION", "42beta"},
                  {"QV_RODORAZO", "1"},
                  {"QV_VELMORAN", "x1"},
                  {"DISK", "0"}};
    ASSERT_NE(Controller().GetServerParameter("QV_BEST"), nullptr);
    EXPECT_EQ(*Controller().GetServerParameter("QV_BEST"), "1");
    EXPECT_EQ(Controller().GetServerParameter("qv_best"), nullptr);
    EXPECT_EQ(Controller().GetServerVersion(), 42);
    EXPECT_EQ(Controller().GetRodorazoParameter(), 1);
    EXPECT_EQ(Controller().GetExternalSystemMode(), 0);
    EXPECT_FALSE(Controller().IsDiskStorage());
    parameters["DISK"] = "1";
    EXPECT_TRUE(Controller().IsDiskStorage());
    std::string value = "kept";
    // On a miss the caller's string is left as it was, so a default can be put there before the
    // call.
    EXPECT_FALSE(Controller().GetServerParameter("QV_CETS", value));
    EXPECT_EQ(value, "kept");
    EXPECT_TRUE(Controller().GetServerParameter("QV_VERSION", value));
    EXPECT_EQ(value, "42beta");
}

// The row is found by the instrument's name in the quotes table of the market asked for, so SBER
// is not found through EQBR.
TEST_F(ServerLookups, QuoteFieldsComeFromTheMarketsQuotesRowOfTheInstrument) {
    QvDb2::CTable& quotes = Controller().Table("QUOTES_TQBR");
    Controller().GetDataSource()->StoreInsert(
        quotes,
        MakeRow(quotes, 1,
                {{"I_NAME", Text("SBER")}, {"TRADEBOARD", Text("TQBR")}, {"I_LAST", CVarType(250.5)}}));
    std::vector<double> values;
    ASSERT_TRUE(Controller().GetQuoteFields("TQBR", "SBER", {"I_LAST", "I_BID"}, values));
    // A field the row does not carry comes back as 0 in its place, which keeps the values in step
    // with the names asked for. The caller cannot tell it from a stored zero.
    EXPECT_EQ(values, (std::vector<double>{250.5, 0}));
    EXPECT_FALSE(Controller().GetQuoteFields("TQBR", "GAZP", {"I_LAST"}, values));
    EXPECT_FALSE(Controller().GetQuoteFields("EQBR", "SBER", {"I_LAST"}, values));
    // A failed call leaves no values behind, even though the vector held two from the call that
    // succeeded.
    EXPECT_TRUE(values.empty());
}

TEST_F(ServerLookups, TheCurrentClientIsTheModelsRecordOfTheOwnIdOrTheEmptyRecord) {
    EXPECT_EQ(Controller().GetCurrentClient(), QvModel::SClientInfo());
    // The empty record has a broker status of -2, not 0, so a zeroed structure would not equal it.
    EXPECT_EQ(Controller().GetCurrentClient().brokerStatus, -2);
    // Stored under the same number as the record's own id. Setting the own user id to 5 is what
    // makes this record the current client.
    bench.model->clients[5] = QvModel::SClientInfo{5, 1, -1, "Ivanov", "ivanov", ""};
    Controller().m_ownUserId = 5;
    EXPECT_EQ(Controller().GetCurrentClient().fullName, "Ivanov");

    // Three stages: no settings given to the host, settings with the menu left at its default, and
    // the menu switched on. Only the last enables it.
    EXPECT_FALSE(Controller().IsOperatingStrategyMenuEnabled());
    CSettings settings;
    bench.host.settings = &settings;
    EXPECT_FALSE(Controller().IsOperatingStrategyMenuEnabled());
    settings.m_general.EnableOperatingStrategyMenu = 1;
    EXPECT_TRUE(Controller().IsOperatingStrategyMenuEnabled());
}

TEST_F(ServerLookups, CategoryNamesComeInTheInterfaceLanguageSomeStayEmpty) {
    EXPECT_EQ(Controller().GetTableCategoryName(1), "Котировки");
    EXPECT_EQ(Controller().GetTableCategoryName(31), "Список контрагентов");
    bench.host.language = 1;
    // The names are loaded again after the language was changed, so that they are taken in the new
    // one.
    Controller().LoadTableCategoryNames();
    EXPECT_EQ(Controller().GetTableCategoryName(0), "en:Неизвестная");
    EXPECT_EQ(Controller().GetTableCategoryName(28), "en:Монитор ордеров");
    for (int category = 0; category < CServerController::kTableCategoryCount; ++category) {
        // The numbers without a name are listed here explicitly. A name given to 26, 27 or a
        // category from 32 up has to be entered in this condition too.
        const bool unnamed = category == 26 || category == 27 || category >= 32;
        EXPECT_EQ(Controller().GetTableCategoryName(category).empty(), unnamed) << category;
    }
    EXPECT_EQ(Controller().GetTableCategoryName(41), "");
    EXPECT_EQ(Controller().GetTableCategoryName(-1), "");
}

// The result is a set of flags and not the category number. A trailing asterisk does not matter:
// QUOTES_TQBR and QUOTES_TQBR* both give 16. An unknown table gives 0, the same as known tables
// such as NEWS.
TEST_F(ServerLookups, ATableWithoutFlagsOfItsOwnTakesThoseOfItsCategory) {
    const struct {
        const char* table;
        LONG flags;
    } cases[] = {
        {"QUOTES_TQBR", 16},  {"QUOTES_TQBR*", 16}, {"ALL_TRADES_INDX", 16}, {"LIMIT_TYPES", 15},
        {"PORTFOLIO_TQ", 21}, {"ORDERS_TQ", 23},    {"DYNAMIC_ORDERS", 3},   {"NEWS", 0},
        {"CLIENTS", 0},       {"NO_SUCH_TABLE", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Controller().GetTableCategory(c.table), c.flags) << c.table;
    Controller().SetTableCategory("PORTFOLIO_TQ", 5);
    // The first setting stays: 5 is kept and the later 7 is ignored.
    Controller().SetTableCategory("PORTFOLIO_TQ", 7);
    EXPECT_EQ(Controller().GetTableCategory("PORTFOLIO_TQ"), 5);
}

TEST_F(ServerLookups, CatalogTablesFieldsAndMarketsOfATable) {
    // The asterisk is dropped before the search, and both lookups lead to the same catalog object,
    // as the pointer comparison below shows.
    const QvMeta::CTable* quotes = Controller().FindCatalogTable("QUOTES_TQBR*");
    ASSERT_NE(quotes, nullptr);
    EXPECT_EQ(quotes->GetName(), "QUOTES_TQBR");
    EXPECT_EQ(Controller().FindCatalogTableByName("QUOTES_TQBR*"), quotes);
    EXPECT_EQ(Controller().FindCatalogTableByName("NEW_ORDER"), nullptr) << "a transaction is no table";
    EXPECT_EQ(Controller().FindCatalogTableByName(nullptr), nullptr);

    EXPECT_EQ(Controller().GetFieldIndex("ORDERS_TQ", "I_TXID"), 4);
    // A missing field and a missing table both give -1, so the result has to be checked before it
    // is used as an index.
    EXPECT_EQ(Controller().GetFieldIndex("ORDERS_TQ", "I_LAST"), -1);
    EXPECT_EQ(Controller().GetFieldIndex("NO_SUCH_TABLE", "I_TXID"), -1);

    // Starts with an entry that must disappear: the list is replaced, not extended, and the number
    // returned is its new size. A table without markets empties it as well.
    std::vector<std::string> markets = {"left over"};
    EXPECT_EQ(Controller().GetTableMarkets("ORDERS_TQ", markets), 2);
    EXPECT_EQ(markets, (std::vector<std::string>{"TQBR", "EQBR"}));
    EXPECT_EQ(Controller().GetTableMarkets("CLIENTS", markets), 0);
    EXPECT_TRUE(markets.empty());
    EXPECT_EQ(Controller().GetTableMarkets("NO_SUCH_TABLE", markets), 0);
}

TEST_F(ServerLookups, TheMarketOfARowIsItsBoardItsTablesOnlyMarketOrWhereItsInstrumentIs) {
    CTestModel& model = *bench.model;
    // Name and code differ on purpose. The order row below carries GAZP, so it leads to EQBR only
    // if the code is compared.
    model.AddInstrumentOf("EQBR", "Gazprom", "GAZP", 3, "EQBR");
    QvDb2::CTable& quotes = Controller().Table("QUOTES_TQBR");
    QvDb2::CTable& portfolio = Controller().Table("PORTFOLIO_TQ");
    QvDb2::CTable& orders = Controller().Table("ORDERS_TQ");
    QvDb2::CTable& clients = Controller().Table("CLIENTS");
    // The cases follow the order of the fallbacks. The board wins and is taken as it is: SMAL is
    // returned although the model has no such market. Then comes the only market of the table,
    // then the market holding the instrument. ORDERS_TQ belongs to TQBR and EQBR, so a row with an
    // unknown or no instrument gets the first of them, TQBR. A table without markets gives an
    // empty code.
    const struct {
        const char* label;
        QvDb2::CTable& table;
        QvDb2::CRow row;
        const char* market;
    } cases[] = {
        {"its board", quotes, MakeRow(quotes, 1, {{"TRADEBOARD", Text("SMAL")}}), "SMAL"},
        {"the only market", portfolio, MakeRow(portfolio, 1, {}), "TQBR"},
        // ORDERS_TQ is not addressed: its instruments are found by security code.
        {"where the instrument is", orders, MakeRow(orders, 1, {{"I_NAME", Text("GAZP")}}), "EQBR"},
        {"an unknown instrument", orders, MakeRow(orders, 1, {{"I_NAME", Text("LKOH")}}), "TQBR"},
        {"no instrument", orders, MakeRow(orders, 1, {}), "TQBR"},
        {"no market", clients, MakeRow(clients, 1, {}), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Controller().GetRowMarketCode(c.table, c.row), c.market) << c.label;
}

TEST_F(ServerLookups, AnInstrumentIsLookedUpInTheMarketsOfATableTheLowerRankFirst) {
    CTestModel& model = *bench.model;
    // GAZP is in both markets under different row ids, 3 and 7, so the id found tells which market
    // was asked first. LKOH is in EQBR alone and shows that the search goes on after a miss.
    model.AddInstrumentOf("EQBR", "GAZP", "GAZP", 3, "EQBR");
    model.AddInstrumentOf("EQBR", "LKOH", "LKOH", 4, "EQBR");
    model.AddInstrumentOf("TQBR", "GAZP", "GAZP", 7, "TQBR");
    // TQBR has rank 5, EQBR none (1000): TQBR is asked first.
    EXPECT_EQ(Controller().FindInstrumentForTable("ORDERS_TQ", "GAZP").rowId, 7);
    EXPECT_EQ(Controller().FindInstrumentForTable("ORDERS_TQ", "LKOH").rowId, 4);
    EXPECT_EQ(Controller().FindInstrumentForTable("ORDERS_TQ", "SBER").rowId, -1);
    EXPECT_EQ(Controller().FindInstrumentForTable("ORDERS_TQ*", "GAZP").rowId, -1)
        << "the name is taken as given";

    // In the order of the list given.
    EXPECT_EQ(Controller().FindInstrumentInMarkets({"EQBR", "TQBR"}, "GAZP", true).rowId, 3);
    // PSFU has no such instrument, so the search moves on to TQBR. Above, EQBR came first in the
    // list and won although TQBR has the better rank: ranks play no part here.
    EXPECT_EQ(Controller().FindInstrumentInMarkets({"PSFU", "TQBR"}, "GAZP", false).rowId, 7);
    EXPECT_EQ(Controller().FindInstrumentInMarkets({"PSFU"}, "GAZP", true).rowId, -1);
}

TEST_F(ServerLookups, InstrumentsOfAMarketComeFromTheModelOrForFevAndIndxFromTheServersLists) {
    CTestModel& model = *bench.model;
    model.AddInstrumentOf("TQBR", "Sber", "SBER", 1, "TQBR");
    // This instrument must not turn up in the result for FEV, whose instruments come from the
    // server's list and not from the model.
    model.AddInstrumentOf("FEV", "Model", "USD", 9, "FEV");
    auto& lists = Controller().m_instrumentLists;
    SSecurityInfo usd;
    usd.name = "USDRUB";
    usd.rowId = 1;
    SSecurityInfo eur = usd;
    eur.name = "EURRUB";
    // The same name with another row id, to see which of two records with one name is kept.
    SSecurityInfo again = usd;
    again.rowId = 2;
    lists["QUOTES_FEV"] = {usd, eur, again};
    SSecurityInfo index;
    index.name = "IMOEX";
    lists["ALL_TRADES_INDX"] = {index};

    // The leftover entry has to be gone after the first call, because the map is refilled and not
    // merged.
    std::map<std::string, SSecurityInfo> instruments = {{"left over", {}}};
    EXPECT_TRUE(Controller().LoadInstruments("TQBR", instruments));
    EXPECT_EQ(instruments.size(), 1u);
    EXPECT_EQ(instruments.begin()->first, "Sber");
    // FEV has an instruments table, but its list is the quotes table's; a name keeps its first record.
    EXPECT_TRUE(Controller().LoadInstruments("FEV", instruments));
    EXPECT_EQ(instruments.size(), 2u);
    // Reading with brackets would add a missing name, so the size is checked before this line.
    EXPECT_EQ(instruments["USDRUB"].rowId, 1);
    // INDX has no quotes table: the all-trades table's list.
    EXPECT_TRUE(Controller().LoadInstruments("INDX", instruments));
    EXPECT_EQ(instruments.size(), 1u);
    EXPECT_EQ(instruments.count("IMOEX"), 1u);
    // PSFU's tables have no instruments table and no list.
    EXPECT_FALSE(Controller().LoadInstruments("PSFU", instruments));
    // A failure empties the map too: IMOEX from the call before is not left in it.
    EXPECT_TRUE(instruments.empty());
    EXPECT_FALSE(Controller().LoadInstruments("XXXX", instruments));
}

TEST_F(ServerLookups, ChosenMarketsGoToTheModelAndTheirQuotesToDataOnDemand) {
    EXPECT_TRUE(Controller().SetChosenMarkets({"TQBR"}, true));
    EXPECT_EQ(bench.model->chosen, std::vector<std::string>{"TQBR"});
    EXPECT_TRUE(bench.model->chosenFilter);
    EXPECT_EQ(requested, std::vector<std::string>{"TQBR"});
    // Without the filter every available market is requested.
    EXPECT_TRUE(Controller().SetChosenMarkets({"TQBR"}, false));
    // The choice itself is still TQBR; without the filter it does not narrow the request. The six
    // markets of the fixture come sorted by code, not in the order they were added.
    EXPECT_EQ(requested, (std::vector<std::string>{"BROK", "EQBR", "FEV", "INDX", "PSFU", "TQBR"}));
}

TEST_F(ServerLookups, TheModelsClientsAndMarketsGoOnlyIntoDictionariesTheCatalogHas) {
    Controller().AddClientToDictionary(7, "Ivanov");
    EXPECT_EQ(std::string(Controller().TranslateByDictionary("clients_list", CVarType(7)).GetString()),
              "Ivanov");
    EXPECT_EQ(Controller().FindDictionaryKeyForText("clients_list", "Ivanov"), 7);
    // A text that is not found gives 0, so 0 cannot serve as the key of a real client in this
    // lookup.
    EXPECT_EQ(Controller().FindDictionaryKeyForText("clients_list", "Petrov"), 0);
    Controller().AddMarketToDictionary("SMAL", "Small caps");
    EXPECT_EQ(std::string(Controller().TranslateByDictionary("markets", Text("SMAL")).GetString()),
              "Small caps");
    EXPECT_EQ(Controller().GetMarketCodeByText("Small caps"), "SMAL");
    EXPECT_EQ(Controller().GetMarketCodeByText("Nowhere"), "");
    // Without the dictionaries nothing lands in the fallback.
    Controller().GetDictionaryCtrl().Reset();
    // After the reset there is no dictionary for clients or markets, so both additions are dropped
    // without an error.
    Controller().AddClientToDictionary(8, "Petrov");
    Controller().AddMarketToDictionary("TQBR", "Stocks T+");
    EXPECT_EQ(Controller().GetDictionaryCtrl().GetEntryCount(0), 0u);
}

TEST_F(ServerLookups, AClientBeingAddedBecomesTheCurrentClientWhenItsRowArrives) {
    // The client has no row yet, hence the id of -1. The full name and the login are what its row
    // is recognised by later.
    const QvModel::SClientInfo pending{-1, -2, -1, "Sidorov", "sidorov", ""};
    Controller().AddPendingNewClient(pending);
    // Adding the same client again changes nothing: three calls leave two clients waiting.
    Controller().AddPendingNewClient(pending);
    Controller().AddPendingNewClient({-1, -2, -1, "Kuznetsov", "kuz", ""});
    EXPECT_EQ(Controller().GetPendingNewClientCount(), 2u);
    QvDb2::CTable& clients = Controller().Table("CLIENTS");
    const QvDb2::CRow row =
        MakeRow(clients, 12, {{"I_CLIENT_FULLNAME", Text("Sidorov")}, {"I_LOGIN", Text("sidorov")}});
    // The last argument says whether the clients have finished loading. Until then a matching row
    // is passed over and the client goes on waiting, so the same row can still match later.
    Controller().NoteChangedClient(clients, row, false);
    EXPECT_TRUE(bench.host.currentClients.empty()) << "not while the clients load";
    Controller().NoteChangedClient(clients, MakeRow(clients, 13, {{"I_CLIENT_FULLNAME", Text("Sidorov")}}),
                                   true);
    EXPECT_TRUE(bench.host.currentClients.empty()) << "the login must match too";
    // Name and login both match now. The host is told the key of the row, 12, and Sidorov leaves
    // the waiting list, which leaves only Kuznetsov.
    Controller().NoteChangedClient(clients, row, true);
    EXPECT_EQ(bench.host.currentClients, std::vector<LONG>{12});
    EXPECT_EQ(Controller().GetPendingNewClientCount(), 1u);
}

}  // namespace
