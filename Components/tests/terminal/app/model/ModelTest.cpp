// The model's own rules, without a server: the market maps and the choice of markets, the current
// client, accounts, limit types, instrument indexes and the FEV currency rates.

#include "terminal/app/Model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "terminal/app/model/ModelFakes.h"
#include "terminal/foundation/Exception.h"

namespace {

using model_test::Codes;
using model_test::Texts;
using QvModel::CAccount;
using QvModel::CMarketMap;
using QvModel::CModel;
using QvModel::SClientInfo;

// An owner without a connection that answers quotes from a table of its own.
class CQuoteOwner : public model_test::CDictionaryOwner {
public:
    std::map<std::string, double> lastPrices;  // by "MARKET CODE"
    bool GetQuoteByMarketCode(const std::string& market, const std::string& code,
                              SQuoteInfo& quote) override {
        // A pair without an entry returns false and leaves the quote untouched, while an entry
        // whose price is 0 still returns true. The rates test needs both cases: EURRUB_TOD has no
        // quote, USDJPY_TOD has one with a last price of 0.
        const auto found = lastPrices.find(market + " " + code);
        if (found == lastPrices.end()) return false;
        quote.last = found->second;
        return true;
    }
};

TEST(ModelMarkets, CatalogMarketsBecomeAvailableOnlyWhenTheServerAllowsThemBrokerMarketsAlways) {
    CModel model(nullptr);
    // Permission and record may arrive in either order. The result is true only when the call
    // makes the market available: here permission comes first, so both calls return false and the
    // later AddMarket returns true. SPBX, with kind 1, needs no permission and is available at
    // once.
    EXPECT_FALSE(model.AddServerMarket("TQBR")) << "allowed, but not known yet";
    EXPECT_FALSE(model.AddServerMarket("TQBR")) << "already a server market";
    EXPECT_TRUE(model.AddMarket("TQBR", "Т+ Акции", 0, 0, nullptr, "SHARES"));
    EXPECT_FALSE(model.AddMarket("EQBR", "Основной", 0, 1, nullptr, nullptr)) << "known, not available";
    EXPECT_TRUE(model.AddMarket("SPBX", "СПБ", 1, 6, "USD", nullptr));
    CMarketMap markets;
    ASSERT_TRUE(model.GetAvailableMarkets(markets));
    EXPECT_EQ(Codes(markets), (std::vector<std::string>{"SPBX", "TQBR"}));
    EXPECT_EQ(markets.at("TQBR").marketsGroup, "SHARES");
    EXPECT_EQ(markets.at("SPBX").currency, "USD");
    // The id passed for a market of kind 1 is shifted down by 0x10000000, so 6 becomes 6 -
    // 268435456 = -268435450.
    EXPECT_EQ(markets.at("SPBX").id, 6 - 0x10000000);

    EXPECT_TRUE(model.AddServerMarket("EQBR")) << "a known market the server now allows";
    EXPECT_FALSE(model.AddServerMarket("ZZZZ")) << "allowed, unknown";
    EXPECT_FALSE(model.AddMarket("EQBR", "Основной", 0, 1, nullptr, nullptr)) << "the same record again";
    model.AddMarket("BROK", "Брокер", 0, 9, nullptr, nullptr);
    // Clearing the permissions keeps the known records, and AddAllServerMarkets works from them:
    // EQBR and TQBR are allowed again without a new AddServerMarket call for either, while BROK
    // stays out although it is known.
    model.ClearServerMarkets();
    model.AddAllServerMarkets();
    model.GetAvailableMarkets(markets);
    EXPECT_EQ(Codes(markets), (std::vector<std::string>{"EQBR", "SPBX", "TQBR"})) << "never BROK";

    model.ClearMarkets();
    EXPECT_FALSE(model.GetAvailableMarkets(markets));
    // GetMarket answers an unknown code with an empty record instead of failing. Its id is -1 -
    // 0x10000000 = -268435457, which is -1 shifted like the ids of kind 1, so a test for -1 would
    // not recognise it.
    EXPECT_EQ(model.GetMarket("TQBR").id, -268435457);
    EXPECT_EQ(model.GetServerMarkets().count("TQBR"), 1u) << "the server's markets stay";
}

TEST(ModelMarkets, AvailableCopiesKeepTheRecordTheyWereMadeFrom) {
    CModel model(nullptr);
    model.AddMarket("SPBX", "Санкт-Петербург", 1, 6, "USD", nullptr);
    // The result tells whether the current code changed, so choosing the same market a second time
    // returns false.
    ASSERT_TRUE(model.SetCurrentMarket("SPBX"));
    EXPECT_FALSE(model.SetCurrentMarket("SPBX"));
    // The changed name replaces the record that GetMarket and GetMarketRef read, but the current
    // market comes from the available copy made earlier and still shows the old name. Code that
    // compares the two must expect them to differ after such an update.
    EXPECT_TRUE(model.AddMarket("SPBX", "СПБ Биржа", 1, 6, "USD", nullptr))
        << "a new name replaces the record";
    EXPECT_EQ(model.GetMarket("SPBX").name, "СПБ Биржа");
    EXPECT_EQ(model.GetCurrentMarket().name, "Санкт-Петербург");
    EXPECT_EQ(model.GetMarketRef("SPBX").name, "СПБ Биржа");
    // GetMarketRef has no empty record to hand out and throws for an unknown code, unlike
    // GetMarket. FAIL returns from the test, so a missing exception cannot go on to the checks
    // below. Both texts are compared exactly, including the tab in the first.
    try {
        model.GetMarketRef("NONE");
        FAIL() << "no exception";
    } catch (const Win32::CException& e) {
        EXPECT_STREQ(e.GetWhere(), "const CMarket&\tCModel::GetMarketRef( const char* MarketCode )");
        EXPECT_STREQ(e.GetMessage(), "The market NONE not found!");
    }
    // SetCurrentMarket does not check that the code is available: TQBR was never added, yet the
    // call returns true. The miss shows only when the record is read.
    ASSERT_TRUE(model.SetCurrentMarket("TQBR"));
    EXPECT_EQ(model.GetCurrentMarket().kind, 1) << "not available: the empty record";
    EXPECT_TRUE(model.GetCurrentMarket().code.empty());
}

TEST(ModelMarkets, ChoosingMarketsTakesTheAvailableOnesAndTheFirstByCodeAsCurrent) {
    CModel model(nullptr);
    CMarketMap chosen;
    EXPECT_TRUE(model.SetChosenMarkets({"TQBR"}, true)) << "the result is the filter";
    EXPECT_FALSE(model.GetChosenMarkets(chosen)) << "nothing is available yet";
    model.SetChosenMarkets({}, false);
    // The three permissions come before the records, so TQBR, PSFU and EQBR become available as
    // they are added. CETS gets a record of kind 0 but no permission, which makes it known and not
    // available.
    for (const char* code : {"TQBR", "PSFU", "EQBR"}) model.AddServerMarket(code);
    for (const char* code : {"TQBR", "PSFU", "EQBR", "CETS"})
        model.AddMarket(code, code, 0, 0, nullptr, nullptr);
    // EQBR is available but is not in the choice made next, so the current market has to move. Of
    // the chosen codes CETS drops out, and PSFU sorts before TQBR, so PSFU becomes current
    // although TQBR was named first.
    ASSERT_TRUE(model.SetCurrentMarket("EQBR"));

    EXPECT_TRUE(model.SetChosenMarkets({"TQBR", "CETS", "PSFU"}, true));
    EXPECT_TRUE(model.IsMarketFilterOn());
    ASSERT_TRUE(model.GetChosenMarkets(chosen));
    EXPECT_EQ(Codes(chosen), (std::vector<std::string>{"PSFU", "TQBR"})) << "CETS is not available";
    EXPECT_EQ(model.GetCurrentMarketCode(), "PSFU");
    EXPECT_TRUE(model.IsMarketChosen("TQBR"));
    EXPECT_FALSE(model.IsMarketChosen("EQBR"));

    // With the filter off GetChosenMarkets returns false even though EQBR was passed and is
    // available. A false result therefore does not mean that no market may be used, and
    // IsMarketChosen still accepts EQBR.
    EXPECT_FALSE(model.SetChosenMarkets({"EQBR"}, false));
    EXPECT_FALSE(model.GetChosenMarkets(chosen)) << "the filter is off";
    EXPECT_EQ(model.GetCurrentMarketCode(), "PSFU") << "turning the filter off keeps the current market";
    EXPECT_TRUE(model.IsMarketChosen("EQBR"));

    // CETS is known but not allowed and NONE is unknown, so the filter is on with nothing to show.
    // The current code then becomes empty, unlike when the filter is turned off, which leaves PSFU
    // in place.
    model.SetChosenMarkets({"CETS", "NONE"}, true);
    EXPECT_FALSE(model.GetChosenMarkets(chosen));
    EXPECT_EQ(model.GetCurrentMarketCode(), "");
}

TEST(ModelClients, TheFirstClientBecomesCurrentAndADeletedCurrentClientPassesToTheNextId) {
    CModel model(nullptr);
    for (const LONG id : {7, 3, 9}) EXPECT_TRUE(model.AddOrUpdateClient(SClientInfo{id, 0, 0, "N", "l", ""}));
    EXPECT_EQ(model.GetCurrentClientId(), 7);
    EXPECT_FALSE(model.AddOrUpdateClient(SClientInfo{7, 0, 0, "N", "l", ""})) << "unchanged";
    EXPECT_TRUE(model.AddOrUpdateClient(SClientInfo{7, 0, 0, "N2", "l", ""}));

    // The successor is the next greater id, not the next to arrive: from 3, 7 and 9 the removal of
    // 7 leads to 9. Nothing lies above 9, so its removal falls back to 3.
    EXPECT_TRUE(model.RemoveClient(7));
    EXPECT_EQ(model.GetCurrentClientId(), 9);
    EXPECT_TRUE(model.RemoveClient(9));
    EXPECT_EQ(model.GetCurrentClientId(), 3) << "the highest went: the last one";
    EXPECT_FALSE(model.RemoveClient(9));
    EXPECT_TRUE(model.RemoveClient(3));
    // After the last removal the id and the record disagree: the id is still 3, but the record is
    // the empty one with id -1 and broker status -2. Code that needs a real client has to look at
    // the record.
    EXPECT_EQ(model.GetCurrentClientId(), 3) << "no client left: the id stays";
    EXPECT_EQ(model.GetCurrentClient().id, -1);
    EXPECT_EQ(model.GetCurrentClient().brokerStatus, -2);

    // Ids are ordered as unsigned numbers: 0x80000000 comes after 5.
    model.AddOrUpdateClient(SClientInfo{5, 0, 0, "", "", ""});
    // In a 32-bit LONG this id is -2147483648, which a signed comparison would place before 5. The
    // check below casts the result back to ULONG for the same reason.
    model.AddOrUpdateClient(SClientInfo{static_cast<LONG>(0x80000000u), 0, 0, "", "", ""});
    model.SetCurrentClientId(5);
    model.RemoveClient(5);
    EXPECT_EQ(static_cast<ULONG>(model.GetCurrentClientId()), 0x80000000u);
}

TEST(ModelClients, AFullNameTwoClientsShareNamesNeitherAndTheChoiceTextTellsThemApart) {
    CModel model(nullptr);
    model.AddOrUpdateClient(SClientInfo{1, 1, 0, "Иванов Иван", "trader", ""});
    model.AddOrUpdateClient(SClientInfo{2, 1, 5, "Петров Пётр", "petrov", ""});
    model.AddOrUpdateClient(SClientInfo{3, 0, 0, "Иванов Иван", "ivanov", ""});
    bool ambiguous = false;
    // An id of -1 has two causes, and the flag separates them: a name held by clients 1 and 3 sets
    // it to true, a name nobody holds sets it to false. The flag is written on every call here,
    // since it goes from true back to false. The comparison is case-sensitive, so the lower-case
    // name finds nobody.
    EXPECT_EQ(model.FindClientByFullName("Петров Пётр", &ambiguous).id, 2);
    EXPECT_FALSE(ambiguous);
    EXPECT_EQ(model.FindClientByFullName("Иванов Иван", &ambiguous).id, -1);
    EXPECT_TRUE(ambiguous);
    EXPECT_EQ(model.FindClientByFullName("иванов иван", &ambiguous).id, -1);
    EXPECT_FALSE(ambiguous);
    // The text joins the full name and the login with a dash that has two spaces on each side. An
    // empty login drops the separator too, leaving the bare name.
    EXPECT_EQ(model.GetClient(1).GetChoiceText(), "Иванов Иван  -  trader");
    EXPECT_NE(model.GetClient(1).GetChoiceText(), model.GetClient(3).GetChoiceText());
    EXPECT_EQ((SClientInfo{4, 0, 0, "Без логина", "", ""}).GetChoiceText(), "Без логина");

    EXPECT_EQ(model.GetClientBrokerCode(2), 5);
    // Ids 0 and -1 and the unknown id 99 all give -1, so a caller cannot tell these cases apart by
    // the result.
    EXPECT_EQ(model.GetClientBrokerCode(0), -1);
    EXPECT_EQ(model.GetClientBrokerCode(-1), -1);
    EXPECT_EQ(model.GetClientBrokerCode(99), -1);
    std::set<ULONG> ids;
    EXPECT_EQ(model.GetClientIds(ids), 3u);
    // The count and the loaded flag are set to non-default values first, so the checks after
    // ClearClients prove that it resets them along with the list.
    model.SetActiveClients(2);
    model.SetClientsLoaded(true);
    model.ClearClients();
    EXPECT_EQ(model.GetClientCount(), 0u);
    EXPECT_FALSE(model.IsClientsLoaded());
    EXPECT_EQ(model.GetActiveClients(), 0);
}

TEST(ModelAccounts, AreListedInArrivalOrderSortedByCodeOrAsBrokerReferences) {
    CModel model(nullptr);
    // The arguments are the row id, client id, board, account code and broker reference. Rows 1
    // and 3 share client, board and code and differ only in the reference, which is what the lists
    // below treat differently.
    model.AddAccount(CAccount(1, 1, "TQBR", "B", "R1"));
    model.AddAccount(CAccount(2, 1, "TQBR", "A", "R2"));
    model.AddAccount(CAccount(3, 1, "TQBR", "B", "R3"));
    model.AddAccount(CAccount(4, 2, "TQBR", "AA", "R4"));
    model.AddAccount(CAccount(5, 1, "PSFU", "F", "R5"));
    std::vector<CAccount> accounts;
    EXPECT_EQ(model.GetAccounts(1, "TQBR", accounts), 3u);
    EXPECT_EQ(Texts(accounts), (std::vector<std::string>{"B  -  R1", "A  -  R2", "B  -  R3"}));
    // The sorted lists keep one account for each code, the first to arrive: B stands for R1, and
    // R3 is left out. The board list does the same across clients, so client 2's AA joins A and B.
    EXPECT_EQ(model.GetSortedAccounts(1, "TQBR", accounts), 2u);
    EXPECT_EQ(Texts(accounts), (std::vector<std::string>{"A  -  R2", "B  -  R1"}));
    EXPECT_EQ(model.GetSortedBoardAccounts("TQBR", accounts), 3u);
    EXPECT_EQ(Texts(accounts), (std::vector<std::string>{"A  -  R2", "AA  -  R4", "B  -  R1"}));
    std::vector<std::string> refs;
    EXPECT_EQ(model.GetAccountCodes(1, "TQBR", "B", refs), 2u);
    EXPECT_EQ(refs, (std::vector<std::string>{"R1", "R3"}));
    // Client -1 and an empty code match everything on the board, which gives R1 to R4. R5 belongs
    // to PSFU and is not counted.
    EXPECT_EQ(model.GetAccountCodes(-1, "TQBR", "", refs), 4u);

    // A second insert of one row id leaves two accounts; a change rewrites the first.
    model.AddAccount(CAccount(2, 1, "TQBR", "A", "R2"));
    model.UpdateAccount(CAccount(2, 3, "CETS", "C", "R9"));
    // Rows 1 and 3 and the untouched second entry of row 2 make three. The rewritten first entry
    // has moved to client 3 on CETS, and it is the one RemoveAccount(2) takes away.
    EXPECT_EQ(model.GetAccounts(1, "TQBR", accounts), 3u);
    EXPECT_EQ(model.GetAccounts(3, "CETS", accounts), 1u);
    EXPECT_TRUE(model.HasIdForKey("TQBR", 1));
    EXPECT_TRUE(model.HasIdForKey("CETS", 3));
    model.RemoveAccount(2);
    EXPECT_EQ(model.GetAccounts(1, "TQBR", accounts), 3u) << "the second entry of row 2 stays";
    EXPECT_EQ(model.GetAccounts(3, "CETS", accounts), 0u);
    EXPECT_TRUE(model.HasIdForKey("CETS", 3)) << "a board's clients are never forgotten";
    EXPECT_FALSE(model.HasIdForKey("PSFU", 2));
}

TEST(ModelLimits, EveryBoardButCetsIsLookedUpAsTqbrAndDefaultsByBoard) {
    CModel model(nullptr);
    model.SetLimitType(1, "TQBR", QvModel::SLimitTypes{203, true, false});
    model.SetLimitType(1, "CETS", QvModel::SLimitTypes{205, false, true});
    const struct {
        LONG client;
        const char* board;
        ULONG type;
        bool param1, param2;
    } cases[] = {
        {1, "EQBR", 203, true, false}, {1, "TQBR", 203, true, false}, {1, "CETS", 205, false, true},
        {2, "CETS", 202, true, true},  {2, "PSFU", 201, true, true},
    };
    // Client 1 has no entry for EQBR and gets the 203 stored under TQBR. Client 2 has nothing
    // stored, so the board decides: 202 for CETS and 201 for PSFU, both with the two parameters
    // true.
    for (const auto& c : cases) {
        const QvModel::SLimitTypes limits = model.GetLimitTypes(c.client, c.board);
        EXPECT_EQ(limits.limitType, c.type) << c.client << c.board;
        EXPECT_EQ(limits.param1, c.param1) << c.client << c.board;
        EXPECT_EQ(limits.param2, c.param2) << c.client << c.board;
    }
    model.SetMainMargin(1, 10.5, 20);
    EXPECT_EQ(model.GetMainMargin(1).limit, 20);
    // A client without a stored margin gets a zero value in a record that still carries the id
    // asked for, so the id does not show whether a margin was ever set.
    const QvModel::SMainMargin none = model.GetMainMargin(4);
    EXPECT_EQ(none.clientId, 4u);
    EXPECT_EQ(none.value, 0);
}

TEST(ModelInstruments, KeepTheFirstRecordOfAShortNameAndTheLastOfASecurityCode) {
    CModel model(nullptr);
    // The revision moves only when a held code and short name stop being held.
    const std::uint64_t revision = model.GetInstrumentsRevision();
    model.AddInstrument("TQBR", SSecurityInfo("SBER", "SBER03", "TQBR", 10, 1, 0.01, 0, "", "", "N", "", ""));
    // SBER already has the record of row 1, so row 2 is not stored, but its code OTHER is added
    // and points at row 1. SBER03 still leads to SBER as well, so no held pair is lost and the
    // revision stays.
    model.AddInstrument("TQBR", SSecurityInfo("SBER", "OTHER", "TQBR", 1, 2, 0.01, 0, "", "", "N", "", ""));
    model.AddInstrument("TQBR", SSecurityInfo("SBER", "OTHER", "TQBR", 1, 2, 0.01, 0, "", "", "N", "", ""));
    EXPECT_EQ(model.GetInstrumentsRevision(), revision);
    // SBERP takes over SBER03, so the pair of SBER and SBER03 is no longer held and the revision
    // must rise. Anyone who cached that code's short name can notice the change by comparing
    // revisions.
    model.AddInstrument("TQBR",
                        SSecurityInfo("SBERP", "SBER03", "TQBR", 10, 3, 0.01, 0, "", "", "N", "", ""));
    EXPECT_GT(model.GetInstrumentsRevision(), revision);
    const std::uint64_t remapped = model.GetInstrumentsRevision();
    EXPECT_EQ(model.GetInstrument("TQBR", "SBER").rowId, 1);
    EXPECT_EQ(model.GetInstrumentBySecCode("TQBR", "SBER03").shortName, "SBERP");
    EXPECT_EQ(model.GetInstrumentBySecCode("TQBR", "OTHER").rowId, 1) << "the code points at the kept record";
    EXPECT_EQ(model.GetInstrument("EQBR", "SBER").rowId, -1);
    // What a change of a securities row may skip: a short name and code held as they are.
    const struct {
        const char* market;
        const char* shortName;
        const char* code;
        bool held;
    } holds[] = {{"TQBR", "SBER", "OTHER", true},    {"TQBR", "SBERP", "SBER03", true},
                 {"TQBR", "SBER", "SBER03", false},  {"TQBR", "GAZP", "GAZP01", false},
                 {"TQBR", "SBER", "NEWCODE", false}, {"EQBR", "SBER", "OTHER", false}};
    for (const auto& h : holds)
        EXPECT_EQ(model.HoldsInstrument(h.market, h.shortName, h.code), h.held)
            << h.market << " " << h.shortName << " " << h.code;
    // The stale entry proves that the map is emptied even when the call returns false. The same
    // holds for GetInstrumentMap below, so callers may reuse a map without clearing it.
    std::map<std::string, std::string> names{{"stale", "x"}};
    EXPECT_FALSE(model.GetInstrumentNames("EQBR", names));
    EXPECT_TRUE(names.empty());
    model.AddInstrument("EQBR", SSecurityInfo("GAZP", "GAZP01", "EQBR", 10, 4, 0.01, 0, "", "", "N", "", ""));
    EXPECT_TRUE(model.GetInstrumentNames("TQBR", names));
    EXPECT_EQ(names, (std::map<std::string, std::string>{{"OTHER", "SBER"}, {"SBER03", "SBERP"}}));
    EXPECT_EQ(model.GetInstrumentBySecCode("EQBR", "SBER03").rowId, -1);
    QvModel::CInstrumentMap map{{"stale", SSecurityInfo()}};
    EXPECT_FALSE(model.GetInstrumentMap("EQBR_", map));
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(model.GetInstrumentMap("TQBR", map));
    EXPECT_EQ(map.size(), 2u);
    QvModel::SInstrumentExtra extra;
    EXPECT_FALSE(model.FindInstrumentExtra("SBER", extra));
    model.SetInstrumentExtra("SBER", QvModel::SInstrumentExtra{2, 1.5, "TQBR", "SBERP"});
    ASSERT_TRUE(model.FindInstrumentExtra("SBER", extra));
    EXPECT_EQ(extra.secCode, "SBERP");
    EXPECT_EQ(model.GetInstrumentsRevision(), remapped);
    // Clearing drops the instruments, their codes and the extras together. Held pairs are lost, so
    // the revision rises, while storing an extra above did not move it.
    EXPECT_TRUE(model.ClearUserData());
    EXPECT_GT(model.GetInstrumentsRevision(), remapped);
    EXPECT_EQ(model.GetInstrument("TQBR", "SBER").rowId, -1);
    EXPECT_FALSE(model.HoldsInstrument("TQBR", "SBER", "OTHER"));
    EXPECT_EQ(model.GetInstrumentBySecCode("TQBR", "SBER03").rowId, -1);
    EXPECT_FALSE(model.FindInstrumentExtra("SBER", extra));
}

TEST(ModelRates, FevRatesComeFromTheQuoteOfTheCurrencysUsdPair) {
    CQuoteOwner owner;
    CModel model(&owner);
    const auto fev = [&](const char* shortName, const char* code, LONG rowId, const char* currency,
                         const char* cross) {
        model.AddInstrument(
            "FEV", SSecurityInfo(shortName, code, "FEV", 1, rowId, 0.0001, 0, currency, cross, "N", "", ""));
    };
    fev("EURUSD", "EURUSD_TOD", 1, "EUR", "USD");
    fev("USDRUB", "USDRUB_TOD", 2, "USD", "RUB");
    fev("EURRUB", "EURRUB_TOD", 3, "EUR", "RUB");
    fev("USDJPY", "USDJPY_TOD", 4, "USD", "JPY");
    // EURRUB_TOD has no price here, so both of its rates have to come from the dollar pairs of its
    // two currencies: EUR from EURUSD and RUB from USDRUB.
    owner.lastPrices = {{"FEV EURUSD_TOD", 1.25}, {"FEV USDRUB_TOD", 80}, {"FEV USDJPY_TOD", 0}};

    EXPECT_EQ(model.FindFevUsdPair("RUB").shortName, "USDRUB");
    EXPECT_EQ(model.FindFevUsdPair("GBP").rowId, -1);
    EXPECT_EQ(model.GetBaseCurrencyRate("USDRUB"), 1) << "USD is worth one dollar, no quote needed";
    // GetBaseCurrencyRate prices the first currency of the pair in dollars and GetCurrencyRate the
    // second. For EURRUB, EUR takes 1.25 as quoted, and RUB takes 1 / 80 = 0.0125 because USDRUB
    // is quoted in rubles. A last price of 0 gives 0 and is not inverted.
    EXPECT_EQ(model.GetBaseCurrencyRate("EURRUB"), 1.25) << "the pair's cross currency is USD";
    EXPECT_EQ(model.GetCurrencyRate("EURRUB"), 1.0 / 80) << "a pair of USD and the currency: its inverse";
    EXPECT_EQ(model.GetCurrencyRate("USDJPY"), 0) << "a last price of 0";
    EXPECT_EQ(model.GetCurrencyRate("EURUSD"), 1);
    EXPECT_EQ(model.GetBaseCurrencyRate("NONE"), 0);

    // The ruble rates are kept apart from the FEV quotes: USD returns the stored 92.5, not the 80
    // of USDRUB. A currency without a stored rate returns false.
    model.SetCurrencyRate("USD", 92.5);
    double rate = 0;
    ASSERT_TRUE(model.GetCurrencyRateToRub("USD", rate));
    EXPECT_EQ(rate, 92.5);
    EXPECT_FALSE(model.GetCurrencyRateToRub("GBP", rate));
}

TEST(ModelInstruments, LoadInstrumentsNeedsAnOwnerWithTheMarketsTables) {
    CQuoteOwner owner;
    CModel model(&owner);
    QvModel::CInstrumentMap map;
    // This owner has no connection to take tables from. The calls report that through their
    // results, false or an empty string, and not by an exception.
    EXPECT_FALSE(model.LoadInstruments("EQBR", map));
    std::string market;
    SSecurityInfo instrument;
    EXPECT_FALSE(model.FindInstrumentOfTableByCode("ORDERS", "SBER", market, instrument));
    EXPECT_EQ(model.GetTableMarketCode("ORDERS"), "");
}

}  // namespace
