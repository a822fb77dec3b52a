// The user's choice of markets: "markets.xml" between runs, and the market groups of the client
// settings' market trees.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/UserHomes.h"
#include "terminal/app/model/MarketGroups.h"
#include "terminal/app/model/MarketsViewSettings.h"
#include "terminal/app/model/ModelFakes.h"

namespace {

using model_test::Codes;
using testing_support::ReadAll;
using testing_support::Shell;
using testing_support::WriteAll;

// The first server's model with four available markets, two of one group.
class MarketsChoice : public ::testing::Test {
protected:
    // The homes member is built before SetUp runs, so the program folders already resolve inside
    // the temporary folder.
    void SetUp() override {
        SetUpProgramFolders();
        owner.dictionaries["markets_group"] = {{"SHARES", "Фондовый рынок"}, {"FORTS", "Срочный рынок"}};
        for (const char* code : {"CETS", "EQBR", "PSFU", "TQBR"}) model.AddServerMarket(code);
        // Added in reverse code order, so a result in code order cannot come from the order of
        // insertion.
        model.AddMarket("TQBR", "Т+ Акции", 0, 0, nullptr, "SHARES");
        model.AddMarket("PSFU", "Фьючерсы", 0, 1, nullptr, "FORTS");
        model.AddMarket("EQBR", "Основной", 0, 2, nullptr, "SHARES");
        model.AddMarket("CETS", "Валюта", 0, 3, nullptr, nullptr);
    }
    // An XPath value of the saved file, read by xmllint.
    std::string XPath(const std::string& expression) {
        // The expression stands inside single quotes in the shell command, so it must contain none
        // itself. Error output is merged in, so a failed query shows its message in the
        // comparison.
        std::string value =
            Shell("xmllint --xpath '" + expression + "' '" + GetMarketsFilePath() + "' 2>&1").output;
        if (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    }

    // Declaration order matters here: the model takes the owner's address and the services take
    // the model's. Destruction runs backwards, so the services unregister themselves before the
    // model goes, and the environment is restored last.
    app_testing::CUserHomes homes;
    model_test::CDictionaryOwner owner;
    QvModel::CModel model{&owner};
    model_test::CServices services{{&model}};
};

TEST_F(MarketsChoice, TheChosenMarketsGoToTheFileAndComeBackFromIt) {
    model.SetChosenMarkets({"TQBR", "EQBR"}, true);
    CMarketsViewSettings settings;
    settings.Save();
    ASSERT_EQ(Shell("xmllint --noout '" + GetMarketsFilePath() + "' 2>&1").output, "");
    EXPECT_EQ(GetMarketsFilePath(), homes.Config() + "Config/tessamar_config/markets.xml");
    EXPECT_EQ(XPath("name(/*)"), "MarketsView");
    EXPECT_EQ(XPath("string(/MarketsView/@use)"), "1");
    EXPECT_EQ(XPath("string(/MarketsView/market[1]/@code)"), "EQBR") << "in code order";
    EXPECT_EQ(XPath("count(/MarketsView/market)"), "2");

    // A fresh object and an emptied model: whatever is chosen after Load can only have come from
    // the file.
    CMarketsViewSettings next;
    model.SetChosenMarkets({}, false);
    next.Load();
    QvModel::CMarketMap chosen;
    EXPECT_TRUE(model.IsMarketFilterOn());
    model.GetChosenMarkets(chosen);
    EXPECT_EQ(Codes(chosen), (std::vector<std::string>{"EQBR", "TQBR"}));
    // Read and saved again, the same bytes.
    const std::string written = ReadAll(GetMarketsFilePath());
    next.Save();
    EXPECT_EQ(ReadAll(GetMarketsFilePath()), written);

    model.SetChosenMarkets({}, false);
    next.Save();
    EXPECT_EQ(XPath("string(/MarketsView/@use)"), "0");
    EXPECT_EQ(XPath("count(/MarketsView/market)"), "0") << "the markets only with the filter on";
    EXPECT_TRUE(services.errors.empty());
}

// Only use="1" turns the filter on; a missing attribute counts as off. In the last case the
// element's name does not matter, so "other" with TQBR counts, while the entry without a code and
// the unknown NONE drop out: four children give two markets.
TEST_F(MarketsChoice, TheUseFlagDecidesWhetherTheFilesMarketsCount) {
    const struct {
        const char* content;
        bool filter;
        std::vector<std::string> chosen;
    } cases[] = {
        {R"(<MarketsView use="1"/>)", true, {}},
        {R"(<MarketsView use="0"><market code="TQBR"/></MarketsView>)", false, {}},
        {R"(<MarketsView><market code="TQBR"/></MarketsView>)", false, {}},
        {R"(<MarketsView use="1"><market code="PSFU"/><other code="TQBR"/><market/><market code="NONE"/></MarketsView>)",
         true,
         {"PSFU", "TQBR"}},
    };
    for (const auto& c : cases) {
        WriteAll(GetMarketsFilePath(), c.content);
        // Starts from the opposite filter state and a market that no case expects, so a Load that
        // changed nothing would fail.
        model.SetChosenMarkets({"CETS"}, !c.filter);
        CMarketsViewSettings settings;
        settings.Load();
        EXPECT_EQ(model.IsMarketFilterOn(), c.filter) << c.content;
        QvModel::CMarketMap chosen;
        model.GetChosenMarkets(chosen);
        // With the filter off the chosen list is not compared, only the flag.
        if (c.filter) {
            EXPECT_EQ(Codes(chosen), c.chosen) << c.content;
        }
        EXPECT_FALSE(settings.IsFileDamaged());
    }
    EXPECT_TRUE(services.errors.empty());
}

// One settings object goes through both loads. The filter is switched on before each, so Load
// itself must turn it off.
TEST_F(MarketsChoice, AMissingFileLeavesTheFilterOffQuietlyABrokenOneIsReportedAndKept) {
    model.SetChosenMarkets({"TQBR"}, true);
    CMarketsViewSettings settings;
    settings.Load();
    EXPECT_FALSE(model.IsMarketFilterOn());
    EXPECT_TRUE(services.errors.empty());

    // The market element is never closed, so the text is not well-formed XML, unlike the odd but
    // readable files of the test before.
    const std::string broken = "<MarketsView use=\"1\"><market code=\"TQBR\"></MarketsView>";
    WriteAll(GetMarketsFilePath(), broken);
    model.SetChosenMarkets({"TQBR"}, true);
    settings.Load();
    EXPECT_FALSE(model.IsMarketFilterOn());
    EXPECT_TRUE(settings.IsFileDamaged());
    ASSERT_EQ(services.errors.size(), 1u);
    // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
    // parser's own wording free.
    EXPECT_EQ(services.errors[0].rfind("Error while loading using markets|" + GetMarketsFilePath(), 0), 0u)
        << services.errors[0];
    EXPECT_NE(services.errors[0].find("|shown"), std::string::npos);
    // Gives Save something different to write; only the damage noted by Load keeps the user's file
    // as it was.
    model.SetChosenMarkets({"EQBR"}, true);
    settings.Save();
    EXPECT_EQ(ReadAll(GetMarketsFilePath()), broken) << "not saved over";
}

TEST_F(MarketsChoice, AFileThatCannotBeWrittenIsReported) {
    // With its folder gone the file cannot be created, and Save has to report that once.
    std::filesystem::remove_all(homes.Config() + "Config/tessamar_config");
    CMarketsViewSettings settings;
    settings.Save();
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_EQ(services.errors[0].rfind("Error while saving using markets|", 0), 0u) << services.errors[0];
}

// Puts a list into one comparable string: each name, then its markets in braces if it has some,
// then a space, also after the last entry. A plain market and a group with no markets look alike.
std::string Shown(const std::vector<SMarketGroupEntry>& list) {
    std::string text;
    for (const SMarketGroupEntry& entry : list) {
        text += entry.name;
        if (!entry.markets.empty()) {
            text += "{";
            for (const std::string& market : entry.markets) text += market + ";";
            text += "}";
        }
        text += " ";
    }
    return text;
}

TEST_F(MarketsChoice, MarketGroupsGatherTheirMarketsWhereTheFirstOfThemCame) {
    // The leftover entry shows that the list is cleared even when there is nothing to collect.
    std::vector<SMarketGroupEntry> list{{"stale", {}}};
    CollectMarketGroups(false, list);
    EXPECT_TRUE(list.empty()) << "the chosen markets, while the filter is off";

    // Code order: CETS (no group), EQBR (shares), PSFU (futures), TQBR (shares again).
    BuildMarketGroups(true, list);
    // EQBR opens the shares group at its own place, and TQBR joins it there although PSFU came in
    // between.
    EXPECT_EQ(Shown(list), "Валюта Фондовый рынок{Основной;Т+ Акции;} Срочный рынок{Фьючерсы;} ");

    // A group without a text, and a market named as a group that comes later.
    model.AddMarket("AAAA", "Срочный рынок", 0, 4, nullptr, nullptr);
    // AAAA comes first and bears the futures group's text as its name. Entries are matched by
    // name, so PSFU later lands under AAAA's entry, which moves the group to the front. BBBB's
    // group has no dictionary text, so that market stands alone.
    model.AddServerMarket("AAAA");
    model.AddMarket("BBBB", "Без текста", 0, 5, nullptr, "NOTEXT");
    model.AddServerMarket("BBBB");
    BuildMarketGroups(true, list);
    EXPECT_EQ(Shown(list), "Срочный рынок{Фьючерсы;} Без текста Валюта Фондовый рынок{Основной;Т+ Акции;} ");

    // AAAA is not chosen, so the futures group is again opened by PSFU and follows CETS.
    model.SetChosenMarkets({"PSFU", "CETS"}, true);
    BuildMarketGroups(false, list);
    EXPECT_EQ(Shown(list), "Валюта Срочный рынок{Фьючерсы;} ");

    // Only the first server's markets.
    QvModel::CModel second(&owner);
    second.AddMarket("SPBX", "СПБ", 1, 1, nullptr, nullptr);
    services.models = {&model, &second};
    // The second server is made current, yet the list keeps the four entries of the full list
    // above. The filter is still on with two markets, so passing true also ignores the choice.
    services.current = 1;
    BuildMarketGroups(true, list);
    EXPECT_EQ(list.size(), 4u);
}

}  // namespace
