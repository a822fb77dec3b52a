// Strategy files: what a folder of files loads to and what is reported, round trips of every field
// (in a decimal-comma locale too), defaults of absent attributes, worst-case files, refused names and
// failed saves.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <map>

#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "terminal/strategies/StrategyStorage.h"
#include "terminal/strategies/StrategyTestSupport.h"

using strategies_test::Library;
using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;

namespace {

constexpr const char* kHeader = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n";

class StorageTest : public testing::Test {
protected:
    // The folder and both lists are declared before storage, so they exist when it is built and
    // outlive it. The report callbacks hold this pointer and write into those lists.
    StorageTest() : storage(dir.folder(), &Library(), Reports()) {}

    // Log lines and error boxes go to separate lists, because tests count them separately: an
    // unreadable file is logged, a failed save is shown.
    SStrategyStorageReports Reports() {
        SStrategyStorageReports reports;
        reports.logError = [this](const std::string& text) { logged.push_back(text); };
        reports.showError = [this](const std::string& caption, const std::string& text) {
            shown.push_back(caption + ": " + text);
        };
        return reports;
    }
    // The file in the folder, its name given in CP1251.
    std::string Path(const std::string& name) const { return dir.file(platform::text::Cp1251ToUtf8(name)); }
    void Write(const std::string& name, const std::string& body) { WriteAll(Path(name), body); }
    // Reads through a second storage on the same folder, so the result can come only from the
    // files and not from trees that the fixture's storage still holds. Its reports go into the
    // same two lists.
    CStrategyStorage::Strategies Load() {
        CStrategyStorage fresh(dir.folder(), &Library(), Reports());
        fresh.LoadFiles();
        CStrategyStorage::Strategies strategies;
        fresh.CreateStrategies(strategies);
        return strategies;
    }

    TempDir dir;
    std::vector<std::string> logged;
    std::vector<std::string> shown;
    CStrategyStorage storage;
};

// The name and body are pasted in without escaping, so the caller must pass text that is already
// valid XML.
std::string Strategy(const char* name, const std::string& body = {}) {
    return std::string(kHeader) + "<strategy name=\"" + name + "\">" + body + "</strategy>\n";
}

// A strategy with two indicators whose conditions use every subject kind.
std::unique_ptr<CStrategy> MakeStrategy(const std::string& name) {
    auto strategy = std::make_unique<CStrategy>();
    strategy->SetName(name);
    // The styles, widths, colours and displacements set here mostly differ from one another, so a
    // field that is dropped or swapped on the way through a file shows up in ExpectSame.
    SIndicatorValuesEx macd("MACD", {}, -2, 0.25, 3, 6, &Library());
    macd.parameters = {CVarType(10.0), CVarType(20.0), CVarType(5.0)};
    macd.settlementEmaType = 1;
    macd.inputPriceType = 2;
    macd.color2 = 0x00FF8000;
    macd.linewidth3 = 4;
    macd.linestyle1 = 2;
    macd.style2 = 1;
    macd.SetLineIndex(1);
    SIndicatorValuesEx bands("BBANDS", {}, 0, 0.0, 1, 0, &Library());
    bands.parameters = {CVarType(7.0), CVarType(2.5), CVarType(1.75), CVarType(1.0)};
    // Both line indexes are set before any display name is read below. The conditions refer to
    // indicators by that name, which includes the parameters and the line, as in "MACD (10, 20, 5)
    // - outMACDSignal".
    bands.SetLineIndex(2);
    std::vector<SStrategyCondition> conditions;
    const struct {
        int op;
        std::unique_ptr<ISubjectType> subject;
    } made[] = {{kOperatorLess, std::make_unique<CSubjectTypeValue>(0.123456789)},
                {kOperatorCrossUp, std::make_unique<CSubjectTypeOther>(bands.GetDisplayName())},
                {kOperatorLarger, CreateSubject(kSubjectCandleLow)},
                {kOperatorEqual, std::make_unique<CSubjectTypeValue>(-1.7)},
                {kOperatorDoNothing, CreateSubject(kSubjectLast)}};
    int id = 0;
    for (auto& m : made) {
        // Over the five rows id runs from 0 to 4: the volumes passed are 0, 10, 20, 30 and 40, the
        // signal flag alternates starting with true, and the reactions are 1, 2, 4, 8 and 1 again.
        SStrategyCondition& c = conditions.emplace_back();
        c.indicatorName = macd.GetDisplayName();
        c.SetOperator(CreateOperator(m.op));
        // A clone is handed over, so the row keeps its own subject.
        c.SetSubject(m.subject->Clone());
        c.SetVolume(id * 10);
        c.isSignal = id % 2 == 0;
        c.conditionId = id;
        c.reaction = 1 << (id % 4);
        ++id;
    }
    CStrategyBuilder builder(*strategy);
    // Indicators go in before the conditions that name them.
    builder.SetIndicators({macd, bands});
    builder.SetConditions(conditions);
    SStrategySettings settings;
    // The ampersand, the angle brackets and the quotes in the account below must be escaped in an
    // XML attribute, so they test the writer as well as the reader.
    settings.clientName = "Клиент & <Ко>";
    settings.clientAccount = "L01-\"00\"";
    settings.isStrategyTrading = true;
    settings.showNamesInLegend = false;
    settings.deviationSize = 0.015;
    settings.deviationSubject = 2;
    builder.SetSettings(settings);
    return strategy;
}

// An ASSERT in here leaves only this function, not the test that called it.
void ExpectSame(const CStrategy& a, const CStrategy& b) {
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.GetSettings(), b.GetSettings());
    ASSERT_EQ(a.GetIndicators().size(), b.GetIndicators().size());
    // The indicators are matched by display name, the map key. With equal sizes, finding every
    // name of a in b means that both hold the same set.
    for (const auto& [name, x] : a.GetIndicators()) {
        const SIndicatorValuesEx* y = b.FindIndicator(name);
        ASSERT_NE(y, nullptr) << name;
        EXPECT_EQ(x.functionName, y->functionName);
        EXPECT_EQ(x.GetLineIndex(), y->GetLineIndex());
        EXPECT_EQ(x.displacementOX, y->displacementOX);
        EXPECT_EQ(x.displacementOY, y->displacementOY);
        EXPECT_EQ(x.settlementEmaType, y->settlementEmaType);
        EXPECT_EQ(x.inputPriceType, y->inputPriceType);
        EXPECT_EQ(x.GetSignalFlags(), y->GetSignalFlags());
        EXPECT_EQ(x.GetSpecialityProperty(), y->GetSpecialityProperty());
        EXPECT_EQ(x.parameters.size(), y->parameters.size());
        // The size check above does not stop the function, so the loop is bounded by both lists.
        for (size_t i = 0; i < x.parameters.size() && i < y->parameters.size(); ++i)
            EXPECT_DOUBLE_EQ(x.parameters[i].GetDouble(), y->parameters[i].GetDouble()) << name << " " << i;
        EXPECT_EQ(std::tie(x.color1, x.color2, x.color3, x.style1, x.style2, x.style3),
                  std::tie(y->color1, y->color2, y->color3, y->style1, y->style2, y->style3));
        EXPECT_EQ(
            std::tie(x.linestyle1, x.linestyle2, x.linestyle3, x.linewidth1, x.linewidth2, x.linewidth3),
            std::tie(y->linestyle1, y->linestyle2, y->linestyle3, y->linewidth1, y->linewidth2,
                     y->linewidth3));
        // This one has to stop the function, since the loop below indexes both lists by the size
        // of the first.
        ASSERT_EQ(x.GetConditions().size(), y->GetConditions().size()) << name;
        for (size_t i = 0; i < x.GetConditions().size(); ++i) {
            const SStrategyCondition& c = *x.GetConditions()[i];
            const SStrategyCondition& d = *y->GetConditions()[i];
            EXPECT_EQ(c.GetOperator()->GetType(), d.GetOperator()->GetType());
            EXPECT_EQ(c.GetSubject()->GetType(), d.GetSubject()->GetType());
            EXPECT_EQ(c.GetSubject()->GetText(), d.GetSubject()->GetText());
            EXPECT_EQ(std::tie(c.volume, c.isSignal, c.conditionId, c.reaction, c.indicatorName),
                      std::tie(d.volume, d.isSignal, d.conditionId, d.reaction, d.indicatorName));
            // The loaded condition must point at the indicator inside its own strategy. Comparing
            // addresses catches a pointer left on a temporary copy.
            EXPECT_EQ(d.GetIndicator(), y);
        }
    }
}

}  // namespace

// Of the nine files three load, three are logged and three are passed over in silence: notes.txt,
// Upper.XML, whose extension is in the wrong case, and .xml, which has nothing before its
// extension.
TEST_F(StorageTest, AFolderLoadsItsStrategyFilesAndNamesTheOnesItCannotRead) {
    Write("Alpha.xml", Strategy("Alpha", "<indicator funName=\"Bollinger Bands\"/>"));
    Write("notes.txt", Strategy("Notes"));
    Write("Upper.XML", Strategy("Upper"));
    // The header line takes 46 characters, so 60 keep 14 of the root element: the text stops right
    // after the word name, inside a tag that never closes.
    Write("broken.xml", Strategy("Broken").substr(0, 60));
    Write("empty.xml", "");
    Write("other-root.xml", std::string(kHeader) + "<settings/>");
    // The file of a strategy is its name plus .xml, so a strategy called a.xml belongs in
    // a.xml.xml, and only the last extension is taken off.
    Write("a.xml.xml", Strategy("a.xml"));
    Write("file.xml", Strategy("Renamed"));
    Write(".xml", Strategy("Nameless"));
    storage.LoadFiles();
    CStrategyStorage::Strategies strategies;
    storage.CreateStrategies(strategies);
    std::vector<std::string> names;
    for (const auto& [name, strategy] : strategies) names.push_back(name);
    // The map is in byte order, which puts capitals before small letters: Alpha, Renamed, a.xml.
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Renamed", "a.xml"}));
    // The lines are checked by position, so unreadable files must be reported in the order of
    // their names. The size check must stop the test before the indexing.
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_NE(logged[0].find("broken.xml"), std::string::npos) << logged[0];
    EXPECT_NE(logged[1].find("empty.xml"), std::string::npos) << logged[1];
    EXPECT_NE(logged[2].find("other-root.xml"), std::string::npos) << logged[2];
    // The old display name comes in as the function name.
    ASSERT_EQ(strategies["Alpha"]->GetIndicators().size(), 1u);
    EXPECT_EQ(strategies["Alpha"]->GetIndicators().begin()->second.functionName, "BBANDS");
    // The file gives no parameters, so 5, 2.00, 2.00 and 0 are the function's own defaults, and
    // the missing line index selects the first output.
    EXPECT_EQ(strategies["Alpha"]->GetIndicators().begin()->first,
              "BBANDS (5, 2.00, 2.00, 0) [0, 0.00] - outRealUpperBand");

    // A strategy is saved under its own name: a file named otherwise goes once that one is written.
    const std::string broken = ReadAll(Path("broken.xml"));
    storage.StoreAll(strategies);
    ASSERT_TRUE(storage.SaveFiles());
    EXPECT_NE(ReadAll(Path("Renamed.xml")).find("name=\"Renamed\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Path("file.xml")));
    EXPECT_EQ(ReadAll(Path("broken.xml")), broken) << "a file not taken in is kept as it is";
    EXPECT_TRUE(std::filesystem::exists(Path("a.xml.xml")));
    EXPECT_FALSE(std::filesystem::exists(Path("a.xml.xml.xml")));
    EXPECT_TRUE(shown.empty());
}

// Files holding a name other than their own: each strategy is loaded once, from its own name's file
// when there is one; every other file of that name is named in the log and kept byte for byte; a save
// and the next start give back every strategy as it was saved, whatever files held it.
TEST_F(StorageTest, EveryStrategyComesBackOnceFromOneFileAndNoFileIsLost) {
    // The last row shows why a save has to watch its order. B was read from Zed.xml and A from
    // B.xml, then a new Zed is added. A goes to A.xml, B takes B.xml and Zed takes Zed.xml, so two
    // files get new contents whose old contents belong to another strategy. All three must
    // survive.
    struct SCase {
        const char* title;
        std::vector<std::pair<const char*, const char*>> files;  // file, the name it holds
        std::vector<const char*> added;                          // new strategies before the save
        std::vector<const char*> kept;                           // files logged and left as they are
        std::vector<const char*> after;                          // the files after the save
    } cases[] = {
        {"one name in two files: its own wins",
         {{"A.xml", "Zed"}, {"Zed.xml", "Zed"}},
         {},
         {"A.xml"},
         {"A.xml", "Zed.xml"}},
        {"one name in two others: the first wins",
         {{"a.xml", "S"}, {"b.xml", "S"}},
         {},
         {"b.xml"},
         {"S.xml", "b.xml"}},
        {"named otherwise: moves to its own file", {{"A.xml", "Zed"}}, {}, {}, {"Zed.xml"}},
        {"two in each other's files stay", {{"A.xml", "B"}, {"B.xml", "A"}}, {}, {}, {"A.xml", "B.xml"}},
        {"a new strategy of the old file's name", {{"A.xml", "Zed"}}, {"A"}, {}, {"A.xml", "Zed.xml"}},
        {"a new strategy of a taken file's name",
         {{"Zed.xml", "B"}, {"B.xml", "A"}},
         {"Zed"},
         {},
         {"A.xml", "B.xml", "Zed.xml"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.title);
        // A folder and a log for each row, so files and messages of one case cannot reach the
        // next.
        TempDir folder;
        std::vector<std::string> log;
        SStrategyStorageReports reports;
        reports.logError = [&](const std::string& text) { log.push_back(text); };
        reports.showError = [&](const std::string& caption, const std::string& text) {
            log.push_back(caption + ": " + text);
        };
        std::map<std::string, std::string> written;  // file -> its bytes
        for (const auto& [file, name] : c.files) {
            // The client is set to the file's own name, so two files holding the same strategy
            // still differ in their bytes, and the later comparison can tell whether one was
            // copied over the other.
            written[file] = Strategy(name, std::string("<settings clientName=\"") + file + "\"/>");
            WriteAll(folder.file(file), written[file]);
        }
        std::map<std::string, std::string> clients;  // name -> the client its edit gives it
        {
            // The scope ends this storage before the next one starts, as closing the program
            // would, so only the files carry anything over.
            CStrategyStorage first(folder.folder(), &Library(), reports);
            first.LoadFiles();
            CStrategyStorage::Strategies strategies;
            first.CreateStrategies(strategies);
            for (const char* name : c.added) strategies[name] = MakeStrategy(name);
            for (auto& [name, strategy] : strategies) {
                // Each strategy gets a client of its own after loading. If an old file won at the
                // next start, or two strategies changed places, the comparison of clients would
                // fail.
                strategy->GetSettings().clientName = "edited " + name;
                clients[name] = strategy->GetSettings().clientName;
            }
            // Log lines and error boxes share this log, so an unexpected box breaks the count too.
            // Stopping here also protects the indexing below; it skips the remaining cases.
            ASSERT_EQ(log.size(), c.kept.size()) << (log.empty() ? "" : log[0]);
            for (size_t i = 0; i < c.kept.size(); ++i)
                EXPECT_NE(log[i].find(folder.file(c.kept[i])), std::string::npos) << log[i];
            first.StoreAll(strategies);
            EXPECT_TRUE(first.SaveFiles());
        }
        std::vector<std::string> after;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            after.push_back(entry.path().filename().string());
        // A directory iterator promises no order, so the names are sorted before comparing.
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, std::vector<std::string>(c.after.begin(), c.after.end()));
        for (const char* file : c.kept) EXPECT_EQ(ReadAll(folder.file(file)), written[file]) << file;

        log.clear();
        CStrategyStorage next(folder.folder(), &Library(), reports);
        next.LoadFiles();
        CStrategyStorage::Strategies strategies;
        next.CreateStrategies(strategies);
        std::map<std::string, std::string> back;
        for (const auto& [name, strategy] : strategies) back[name] = strategy->GetSettings().clientName;
        EXPECT_EQ(back, clients) << "the next start has every edit";
    }
}

// A new strategy whose file is one the storage did not take in is not saved over it: the user is
// told, and the file stays as it was.
TEST_F(StorageTest, AFileNotTakenInIsNeverWrittenOver) {
    // Two reasons for a file to be left out: Broken.xml cannot be parsed, and Other.xml holds the
    // name Kept, which has a file of its own.
    Write("Broken.xml", "<strategy name=");
    Write("Other.xml", Strategy("Kept"));
    Write("Kept.xml", Strategy("Kept"));
    storage.LoadFiles();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[1].find("Other.xml"), std::string::npos) << logged[1];
    EXPECT_NE(logged[1].find("Kept.xml"), std::string::npos) << "names the file it was loaded from";
    for (const char* name : {"Broken", "Other"}) {
        // Storing succeeds because it touches only the tree in memory; the refusal comes when the
        // file is to be written. Remove then reports success, yet must leave the file alone.
        ASSERT_TRUE(storage.Store(*MakeStrategy(name)));
        EXPECT_FALSE(storage.SaveFile(name)) << name;
        EXPECT_TRUE(storage.Remove(name));
        EXPECT_TRUE(std::filesystem::exists(Path(std::string(name) + ".xml"))) << "a removal leaves it too";
    }
    EXPECT_EQ(ReadAll(Path("Broken.xml")), "<strategy name=");
    EXPECT_EQ(ReadAll(Path("Other.xml")), Strategy("Kept"));
    // One box for each refused save; the removals add none.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find("Broken.xml"), std::string::npos) << shown[0];
}

// A removed name goes from every file that holds it: a namesake left beside its own file would bring
// it back at the next load. Each such file is named; a file of another name stays.
TEST_F(StorageTest, ARemovedStrategyGoesFromItsNamesakeFilesToo) {
    Write("SMA cross.xml", Strategy("SMA cross"));
    Write("dup.xml", Strategy("SMA cross"));
    Write("other.xml", Strategy("Other"));
    storage.LoadFiles();
    // Loading has already logged dup.xml as a namesake. Clearing the list makes the count below
    // cover the removal alone.
    logged.clear();
    ASSERT_TRUE(storage.Remove("SMA cross"));
    EXPECT_FALSE(std::filesystem::exists(Path("SMA cross.xml")));
    EXPECT_FALSE(std::filesystem::exists(Path("dup.xml")));
    EXPECT_TRUE(std::filesystem::exists(Path("other.xml")));
    // Deleting the strategy's own file is expected and goes unreported; only the extra file is
    // named.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("dup.xml"), std::string::npos) << logged[0];
    // A fresh load is the real check: no file left behind brings the name back.
    const CStrategyStorage::Strategies next = Load();
    EXPECT_EQ(next.count("SMA cross"), 0u);
    EXPECT_EQ(next.count("Other"), 1u);
}

TEST_F(StorageTest, EveryFieldComesBackFromItsFile) {
    const auto written = MakeStrategy("Тренд");
    ASSERT_TRUE(storage.Store(*written));
    ASSERT_TRUE(storage.SaveFiles());
    ASSERT_TRUE(std::filesystem::exists(dir.file("Тренд.xml") /* UTF-8 on disk */) ||
                std::filesystem::exists(Path("Тренд.xml")));
    auto strategies = Load();
    ASSERT_EQ(strategies.size(), 1u);
    ExpectSame(*written, *strategies.begin()->second);
    // The constant is kept exactly, not at five decimals.
    const SIndicatorValuesEx& macd = strategies.begin()->second->GetIndicators().rbegin()->second;
    EXPECT_EQ(macd.GetDisplayName(), "MACD (10, 20, 5) - outMACDSignal");
    // The cast relies on MakeStrategy giving its first condition a constant as subject.
    EXPECT_EQ(static_cast<const CSubjectTypeValue*>(macd.GetConditions()[0]->GetSubject())->GetConstant(),
              0.123456789);
}

TEST_F(StorageTest, NumbersAreWrittenInTheCLocaleUnderADecimalCommaLocale) {
    // Copied into a string because setlocale returns storage that a later call may overwrite.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // Tries the names in turn and stops at the first that is installed, which then stays in force
    // for the whole process.
    if (!std::setlocale(LC_ALL, "ru_RU.UTF-8") && !std::setlocale(LC_ALL, "ru_RU.utf8") &&
        !std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale installed";
    const auto written = MakeStrategy("Comma");
    storage.Store(*written);
    // Saving and loading both run under the decimal-comma locale. A round trip alone would also
    // pass if both sides used commas, so the xpath checks below look at the written text itself.
    const bool saved = storage.SaveFiles();
    auto strategies = Load();
    // Restored before the first assertion, since a failing ASSERT would otherwise leave the locale
    // changed for the tests that follow.
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_TRUE(saved);
    ASSERT_EQ(strategies.size(), 1u);
    ExpectSame(*written, *strategies.begin()->second);

    // Runs one XPath expression over the saved file and returns the result in CP1251 without
    // trailing newlines. The path and the expression stand in single quotes in the shell command,
    // so neither may contain one. Error output is joined in, so a failing tool shows up as
    // unexpected text.
    const auto xpath = [&](const char* expression) {
        // The text in UTF-8 under a declaration that says so.
        const std::string command = "iconv -f cp1251 -t utf-8 '" + Path("Comma.xml") +
                                    "' | sed '1s/windows-1251/utf-8/' | xmllint --xpath '" + expression +
                                    "' - 2>&1";
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
            pclose(pipe);
        }
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return platform::text::Utf8ToCp1251(out);
    };
    // A first query with a known answer: if a tool is missing or the pipe does not open, the text
    // differs and the test is skipped. The round trip has been checked by then.
    if (xpath("string(/strategy/@name)") != "Comma") GTEST_SKIP() << "xmllint or iconv is not usable here";
    // XPath counts from 1 and the indicators are written in display-name order, so the first is
    // BBANDS and the second MACD. Ordinary doubles are written with six decimals: 0.25 becomes
    // 0.250000.
    EXPECT_EQ(xpath("string(/strategy/indicator[2]/@displacementOY)"), "0.250000");
    EXPECT_EQ(xpath("string(/strategy/indicator[1]/OptParam[2]/@double)"), "2.500000");
    // The function types this parameter as an integer, so 7.0 is written as 7 under int, not under
    // double.
    EXPECT_EQ(xpath("string(/strategy/indicator[1]/OptParam[1]/@int)"), "7");
    // The constant of a condition keeps all nine decimals; six would give 0.123457.
    EXPECT_EQ(xpath("string(/strategy/indicator[2]/condition[1]/@subjectValue)"), "0.123456789");
    EXPECT_EQ(xpath("string(/strategy/settings/@deviationSize)"), "0.015000");
    EXPECT_EQ(xpath("string(/strategy/settings/@clientName)"), "Клиент & <Ко>");
    // Counts the last child of the root only if it is the settings element, so 1 means that
    // settings come after all indicators.
    EXPECT_EQ(xpath("count(/strategy/*[last()][self::settings])"), "1");
}

TEST_F(StorageTest, AbsentAttributesTakeTheFileDefaults) {
    Write("Bare.xml", Strategy("Bare", "<indicator funName=\"SMA\"><condition/></indicator><settings/>"));
    Write("NoSettings.xml", Strategy("NoSettings"));
    auto strategies = Load();
    ASSERT_EQ(strategies.size(), 2u);
    // The expected value starts as a new object and has the four flags cleared that the checks on
    // a new strategy below find true. In a file an absent flag reads as false, and a missing
    // settings element gives the same result as an empty one.
    SStrategySettings allFalse;
    for (bool* flag : {&allFalse.showNamesInLegend, &allFalse.isSendOnlyIfOtherIndicator,
                       &allFalse.isMarketOrder, &allFalse.isDeviationInProcents})
        *flag = false;
    EXPECT_EQ(strategies["Bare"]->GetSettings(), allFalse);
    EXPECT_EQ(strategies["NoSettings"]->GetSettings(), allFalse);
    EXPECT_TRUE(strategies["NoSettings"]->GetIndicators().empty());

    // A new strategy starts as an advisor shown in the legend, with market orders.
    const SStrategyTradeSettings fresh;
    EXPECT_TRUE(fresh.showNamesInLegend && fresh.isSendOnlyIfOtherIndicator && fresh.isMarketOrder &&
                fresh.isDeviationInProcents);
    EXPECT_FALSE(fresh.isStrategyTrading || fresh.useMarginCredit || fresh.isCouldBeDeviation);

    const SIndicatorValuesEx& sma = strategies["Bare"]->GetIndicators().begin()->second;
    // No OptParam is given, so 30 is the function's default period.
    EXPECT_EQ(sma.GetDisplayName(), "SMA (30) [0, 0.00]");
    EXPECT_EQ(sma.linewidth1, 1);
    EXPECT_EQ(sma.color1, 0u);
    ASSERT_EQ(strategies["Bare"]->GetConditions().size(), 1u);
    const SStrategyCondition& c = strategies["Bare"]->GetConditions()[0];
    // An absent action reads as the "less" operator and an absent subject type as another
    // indicator with an empty name, so neither pointer is null. Numbers that are present but
    // unknown behave differently, as the worst-case test shows.
    EXPECT_EQ(c.GetOperator()->GetType(), kOperatorLess);
    EXPECT_EQ(c.GetSubject()->GetType(), kSubjectOther);
    EXPECT_EQ(c.GetSubject()->GetText(), "");
    EXPECT_TRUE(c.isSignal);
    EXPECT_EQ(c.volume, -1);
    EXPECT_EQ(c.conditionId, -1);
    EXPECT_EQ(c.reaction, 0);
    // The condition is linked to the indicator element that encloses it, with no name in the file.
    EXPECT_EQ(c.GetIndicator(), &sma);
}

TEST_F(StorageTest, WorstCaseFilesLoadWithoutHarm) {
    std::string many;
    // Far more parameters than RSI takes, each too large for a 32-bit integer.
    for (int i = 0; i < 10000; ++i) many += "<OptParam int=\"99999999999999\"/>";
    // The first RSI sits inside an unknown element and must not be taken for an indicator of the
    // strategy. The second has a line index and displacements at or beyond their ranges, and
    // NOSUCH is not a function of the library.
    Write("Worst.xml",
          Strategy("Worst",
                   "<unknown a=\"1\"><indicator funName=\"RSI\"/></unknown>"
                   "<indicator funName=\"RSI\" lineIndex=\"4294967295\" displacementOX=\"-2147483648\" "
                   "displacementOY=\"nan\" linewidth1=\"-5\">" +
                       many +
                       "<condition action=\"77\" subjectType=\"99\" volumn=\"-9\" isSignal=\"0\"/>"
                       "<condition subjectType=\"5\" subjectValue=\"1e999999\"/></indicator>"
                       "<indicator funName=\"NOSUCH\"><OptParam double=\"1\"/></indicator>"));
    auto strategies = Load();
    ASSERT_EQ(strategies.size(), 1u);
    const CStrategy& worst = *strategies["Worst"];
    EXPECT_EQ(worst.GetIndicators().size(), 1u);  // both keep an empty display name: the first stays
    ASSERT_EQ(worst.GetConditions().size(), 2u);
    // Action 77 and subject type 99 are present but unknown, which leaves both pointers null
    // instead of choosing a default. Code that walks the conditions has to allow for that.
    EXPECT_EQ(worst.GetConditions()[0].GetOperator(), nullptr);
    EXPECT_EQ(worst.GetConditions()[0].GetSubject(), nullptr);
    EXPECT_EQ(worst.GetConditions()[0].volume, -1);
    EXPECT_FALSE(worst.GetConditions()[0].isSignal);
    // The constant 1e999999 is beyond the range of a double; the condition still keeps its subject
    // kind.
    EXPECT_EQ(worst.GetConditions()[1].GetSubject()->GetType(), kSubjectValue);
    // Odd values are not a reason to refuse the file, so nothing is logged.
    EXPECT_TRUE(logged.empty());
    // And it saves again.
    storage.StoreAll(strategies);
    // Conditions with a null operator or subject must get through the writer as well.
    EXPECT_TRUE(storage.SaveFiles());
}

TEST_F(StorageTest, ParameterValuesAreWrittenOnlyAsTheFunctionTypesThem) {
    CStrategy strategy;
    strategy.SetName("Params");
    SIndicatorValuesEx ma("MA", {}, 0, 0.0, 0, 0, &Library());
    ma.parameters.push_back(CVarType(1.0));  // three values for two inputs
    SIndicatorValuesEx bands("BBANDS", {}, 0, 0.0, 0, 0, &Library());
    // 1e100 printed this way has 101 digits, a point and six decimals, 108 characters in all.
    bands.parameters[1] = CVarType(1e100);  // "%lf" gives more than 63 characters
    ma.SetLineIndex(0);
    bands.SetLineIndex(0);
    // The builder works directly on the strategy it is given, so a temporary one for each call is
    // enough and nothing has to be committed.
    CStrategyBuilder(strategy).SetIndicators({ma, bands});
    SStrategyCondition bare;
    bare.indicatorName = bands.GetDisplayName();
    CStrategyBuilder(strategy).SetConditions({bare});
    ASSERT_TRUE(storage.Store(strategy));
    // Looks at the tree as Store built it, before any file is written.
    const Win32::CConfigNode* tree = storage.Find("Params");
    ASSERT_NE(tree, nullptr);
    // Children follow display-name order, so BBANDS comes before MA although MA was passed first.
    const Win32::CConfigNode* bandsNode = tree->GetChild(0);
    const Win32::CConfigNode* maNode = tree->GetChild(1);
    ASSERT_STREQ(bandsNode->GetAttribute("funName", ""), "BBANDS");
    // The number of values does not fit the function, so none is written, not even the two that
    // would fit.
    EXPECT_EQ(maNode->FindChild("OptParam"), nullptr);
    // Four parameters and one condition.
    ASSERT_EQ(bandsNode->GetChildCount(), 5);
    EXPECT_TRUE(bandsNode->GetChild(0)->HasAttribute("int"));
    // The value too long to print loses its attribute, but its element stays. Parameters go by
    // position, so dropping the element would shift the two after it.
    EXPECT_FALSE(bandsNode->GetChild(1)->HasAttribute("double"));
    EXPECT_TRUE(bandsNode->GetChild(2)->HasAttribute("double"));
    // A condition without operator or subject writes neither.
    const Win32::CConfigNode* condition = bandsNode->GetChild(4);
    ASSERT_STREQ(condition->GetName(), "condition");
    EXPECT_FALSE(condition->HasAttribute("action"));
    EXPECT_FALSE(condition->HasAttribute("subjectType"));
    ASSERT_TRUE(storage.SaveFiles());
    auto strategies = Load();
    const SStrategyCondition& back = strategies["Params"]->GetConditions().at(0);
    // The missing subject does not come back as null: an absent type reads as another indicator
    // with an empty name.
    EXPECT_EQ(back.GetSubject()->GetType(), kSubjectOther);
    EXPECT_EQ(back.GetSubject()->GetText(), "");
}

TEST_F(StorageTest, NamesThatCannotBeFileNamesAreRefused) {
    Write("victim.xml", Strategy("victim"));
    // The folder has to exist so that sub/../victim really leads to victim.xml; only then does the
    // surviving file show that the name was refused and not merely unresolved.
    std::filesystem::create_directories(dir.path() / "sub");
    for (const std::string& name : {std::string("../x"), std::string("a/b"), std::string(),
                                    std::string(201, 'n'), std::string(".."), std::string("sub/../victim")}) {
        CStrategy strategy;
        strategy.SetName(name);
        // Store and Remove must refuse the same names, since either would otherwise reach a path
        // outside the folder or a file under another name.
        EXPECT_FALSE(storage.Store(strategy)) << name;
        EXPECT_FALSE(storage.Remove(name)) << name;
    }
    // A refused name leaves no tree behind, so a later save has nothing to write for it.
    EXPECT_EQ(storage.GetCount(), 0u);
    EXPECT_TRUE(std::filesystem::exists(Path("victim.xml")));
    // A file whose strategy names itself so is not taken in.
    Write("escape.xml", Strategy("../escape"));
    auto strategies = Load();
    // Only victim loads; the one log line is for escape.xml.
    EXPECT_EQ(strategies.size(), 1u);
    EXPECT_EQ(logged.size(), 1u);

    // Removing a name never stored still deletes its file, and only that one.
    EXPECT_TRUE(storage.Remove("victim"));
    EXPECT_FALSE(std::filesystem::exists(Path("victim.xml")));
    EXPECT_TRUE(std::filesystem::exists(Path("escape.xml")));
    // Having no file to delete is still success, in contrast to the false given for a refused
    // name.
    EXPECT_TRUE(storage.Remove("never"));
}

TEST_F(StorageTest, ASaveReportsEveryTreeItCouldNotWrite) {
    const auto a = MakeStrategy("A");
    const auto b = MakeStrategy("B");
    const auto c = MakeStrategy("C");
    storage.Store(*a);
    storage.Store(*b);
    storage.Store(*c);
    // Folders in the files' places.
    std::filesystem::create_directories(Path("A.xml"));
    std::filesystem::create_directories(Path("C.xml"));
    // The save must go on after a failure: A fails first, B is still written, C fails too, and the
    // result is false because of any one of them. Each failure gets its own box, hence two.
    EXPECT_FALSE(storage.SaveFiles());
    ASSERT_EQ(shown.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of the text open.
    EXPECT_EQ(shown[0].rfind("Ошибка сохранения стратегий в менеджере стратегий: ", 0), 0u) << shown[0];
    EXPECT_TRUE(std::filesystem::is_regular_file(Path("B.xml")));
    // A save into a folder that is not there makes it.
    CStrategyStorage nested(dir.folder() + "new/strategies/", &Library(), Reports());
    nested.Store(*a);
    EXPECT_TRUE(nested.SaveFiles());
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "new/strategies/A.xml"));
}
