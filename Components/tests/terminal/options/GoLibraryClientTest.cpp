// The margin library client: the calls it makes, in order, on a recording library of the same
// interface, and the margins our stand-in library gives against a recomputation of its rule.
#include "terminal/options/GoLibraryClient.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/foundation/Exception.h"

namespace {

using testing_support::Shell;
using testing_support::TempDir;
using testing_support::WriteAll;

// The recording library, reached beside the client's own load of it (dlopen hands out one copy).
class CFake {
public:
    // Opening the same path again gives the same loaded copy with one more reference, so a script
    // set through this handle also steers the client, and the client's calls show up here.
    CFake() : m_handle(dlopen(FO2LS_FAKE_PATH, RTLD_NOW | RTLD_LOCAL)) {}
    ~CFake() {
        // This gives back one reference only; the library stays loaded as long as a client still
        // holds its own.
        if (m_handle) dlclose(m_handle);
    }
    void Reset(const std::string& script) {
        // The exported function is found by name and cast by hand, so the compiler can't notice if
        // its signature changes; the cast must be kept in step with the library. Besides setting
        // the script, a reset empties the record of calls.
        reinterpret_cast<void (*)(const char*)>(dlsym(m_handle, "fo2ls_fake_Reset"))(script.c_str());
    }
    std::vector<std::string> Calls() const {
        const char* joined = reinterpret_cast<const char* (*)()>(dlsym(m_handle, "fo2ls_fake_Calls"))();
        std::vector<std::string> calls;
        std::string line;
        // A call is added when its newline is reached, so text after the last newline would be
        // dropped, and an empty record gives an empty list.
        for (const char* c = joined; *c; ++c)
            if (*c == '\n') {
                calls.push_back(line);
                line.clear();
            } else {
                line += *c;
            }
        return calls;
    }
    // Only the main object's calls ("Forts.n(...)"), in order.
    std::vector<std::string> MainCalls() const {
        std::vector<std::string> main;
        // The part from " in " on names the working directory at the time of the call and is cut
        // off, as it differs from machine to machine. A call without it is kept whole, because
        // find then gives npos.
        for (const std::string& call : Calls())
            if (call.rfind("Forts.", 0) == 0) main.push_back(call.substr(0, call.find(" in ")));
        return main;
    }

private:
    void* m_handle;
};

// A client opened on the fake with `script`; the record starts after the opening.
struct SClientBench {
    // The script is set before Create so that it already holds while the library's object is made.
    // The second reset uses the same script again, as a reset with another text would change the
    // answers along with the record. The constructor can't assert, so a test that depends on the
    // opening checks `opened` itself.
    explicit SClientBench(const std::string& script) : client(FO2LS_FAKE_PATH) {
        fake.Reset(script);
        client.Create();
        opened = client.Open("demo", "secret");
        fake.Reset(script);
    }
    // Declared before the client, so it is built first and destroyed last: the recording library
    // stays loaded for the client's whole life.
    CFake fake;
    CGoLibraryClient client;
    bool opened = false;
};

// Each case stops one step further along: a busy library is asked Forts.22 and nothing more, a
// refused login ends after Forts.7, a failed start after Forts.21. Only the first case runs
// through to the end. A busy library leaves the error text empty, while a failing call passes on
// its own text.
TEST(GoLibraryClient, OpensOnlyAnIdleLibraryAndHandsItGoIniByAbsolutePathWithoutChangingDirectory) {
    const struct {
        const char* script;
        bool opened;
        std::vector<std::string> main;
        const char* error;
    } cases[] = {
        {"",
         true,
         {"Forts.22(?)", "Forts.7(@,demo,secret)", "Forts.21()", "Forts.9()", "Forts.93()", "Forts.10()"},
         ""},
        {"busy=1", false, {"Forts.22(?)"}, ""},
        {"fail=7:login refused", false, {"Forts.22(?)", "Forts.7(@,demo,secret)"}, "login refused"},
        {"fail=21:not started",
         false,
         {"Forts.22(?)", "Forts.7(@,demo,secret)", "Forts.21()"},
         "not started"},
    };
    // The path depends on where the library was built, so the table writes "@" for it and the loop
    // puts the real path in.
    const std::string goIni = std::filesystem::path(FO2LS_FAKE_PATH).parent_path() / "go.ini";
    char before[1024];
    ASSERT_TRUE(getcwd(before, sizeof before));
    for (const auto& c : cases) {
        CFake fake;
        fake.Reset(c.script);
        CGoLibraryClient client(FO2LS_FAKE_PATH);
        client.Create();
        ASSERT_TRUE(client.IsCreated());
        EXPECT_EQ(client.Open("demo", "secret"), c.opened) << c.script;
        EXPECT_EQ(client.IsOpened(), c.opened) << c.script;
        std::vector<std::string> expected = c.main;
        for (std::string& call : expected)
            if (auto at = call.find('@'); at != std::string::npos) call.replace(at, 1, goIni);
        EXPECT_EQ(fake.MainCalls(), expected) << c.script;
        EXPECT_EQ(client.GetLastError(), c.error) << c.script;
        char after[1024];
        ASSERT_TRUE(getcwd(after, sizeof after));
        EXPECT_STREQ(after, before);
        // This reads the full record and not the main calls, because the directory noted after "
        // in " is cut off there. It catches a client that changes directory for the login and then
        // changes back, which comparing getcwd before and after would miss.
        for (const std::string& call : fake.Calls())
            if (call.rfind("Forts.7(", 0) == 0) {
                EXPECT_NE(call.find(std::string(" in ") + before), std::string::npos);
            }
    }
}

// Creation fails in three ways: there is no file, the file is not a library, and the library loads
// but refuses to make its object. The client must end in the same state after each.
TEST(GoLibraryClient, ALibraryThatCannotBeLoadedOrMadeLeavesTheClientNotCreatedAndEveryCallInert) {
    const TempDir dir;
    WriteAll(dir.file("fo2ls_dll.so"), "not a library");
    CFake fake;
    // The script survives until the third path is tried because `fake` keeps the library loaded
    // through the whole loop.
    fake.Reset("refuse=fo2ls_dll.COleForts");
    for (const std::string& path :
         {dir.file("missing.so"), dir.file("fo2ls_dll.so"), std::string(FO2LS_FAKE_PATH)}) {
        CGoLibraryClient client(path);
        client.Create();
        EXPECT_FALSE(client.IsCreated()) << path;
        EXPECT_FALSE(client.Open("demo", "x")) << path;
        EXPECT_FALSE(client.AddPart("1", "Fm1"));
        EXPECT_FALSE(client.ClearAll());
        EXPECT_EQ(client.GetTotalMargin(), 0);
        EXPECT_FALSE(client.GetMargin("1", "WRIPH7"));
        // Unlike the calls above, which answer false, 0 or nothing, this one throws, so its
        // callers need a handler.
        EXPECT_THROW(client.GetMarginAtPrice(1, {}), Win32::CException);
    }
}

// The expected lists are exact, so an added, dropped or moved call fails the test. In each of them
// the changes stand between Forts.9 and Forts.10, and the part lookup Forts.18 comes before that
// pair. AddPart registers two parts, first the firm's own (Fm1) and then the client's (1) under
// it.
TEST(GoLibraryClient, LoadsPartsPositionsAndClearsInTheLibrarysOrder) {
    const struct {
        const char* what;
        std::function<bool(CGoLibraryClient&)> call;
        std::vector<std::string> calls;
    } cases[] = {
        {"AddPart",
         [](CGoLibraryClient& c) { return c.AddPart("1", "Fm1"); },
         {"Forts.9()", "new Part", "Part.24(Fm1)", "Part.26(Fm1)", "Part.23(?)", "Part.20(Fm1)",
          "Forts.39(Part)", "new Part", "Part.24(1)", "Part.26(1)", "Part.20(Fm1)", "Forts.39(Part)",
          "Forts.10()"}},
        {"ClearAll",
         [](CGoLibraryClient& c) { return c.ClearAll(); },
         {"Forts.9()", "Forts.12(Part)", "Forts.12(Position)", "Forts.12(Order)", "Forts.10()"}},
        {"ClearPositions",
         [](CGoLibraryClient& c) { return c.ClearPositions(); },
         {"Forts.9()", "Forts.12(Position)", "Forts.12(Order)", "Forts.10()"}},
        // The futures item's first value becomes the position's price.
        {"AddPosition futures",
         [](CGoLibraryClient& c) { return c.AddPosition("1", "WRIPH7", -2, true); },
         {"Forts.18(1,?)", "Forts.9()", "new Position", "new FuturesCol", "new OptionCol", "Position.20(1)",
          "Position.56(1)", "Position.24(TAG)", "Position.34(WRIPH7)", "Position.48(-2)", "Forts.30(?)",
          "FuturesList.8(?)", "FuturesList.7(0,?)", "FuturesListItem.19(?)", "FuturesListItem.25(?)",
          "Position.54(393110)", "Forts.49(Position)", "Forts.10()"}},
        // An instrument the library does not list gets no price.
        {"AddPosition unmatched",
         [](CGoLibraryClient& c) { return c.AddPosition("1", "WR1C", 3, false); },
         {"Forts.18(1,?)", "Forts.9()", "new Position", "new FuturesCol", "new OptionCol", "Position.20(1)",
          "Position.56(1)", "Position.24(TAG)", "Position.34(WR1C)", "Position.48(3)", "Forts.38(?)",
          "OptionList.8(?)", "OptionList.7(0,?)", "OptionListItem.19(?)", "Forts.49(Position)",
          "Forts.10()"}},
    };
    for (const auto& c : cases) {
        // Each case gets a new bench, so none sees the parts or calls of another. The script lists
        // the option WR2C and not WR1C, which is what makes the unmatched case walk the list and
        // find nothing.
        SClientBench bench("futures=WRIPH7:393110:40000\noptions=WR2C:1500");
        ASSERT_TRUE(bench.opened);
        EXPECT_TRUE(c.call(bench.client)) << c.what;
        EXPECT_EQ(bench.fake.Calls(), c.calls) << c.what;
    }
}

// In the first case the client's part 1 holds margins of 80000.5 and 120, which makes 80120.5. The
// firm's part Fm1 is listed too but adds nothing.
TEST(GoLibraryClient, SumsTheClientPartsMarginsAfterSelectingTheBaseContractsToCount) {
    const struct {
        const char* script;
        double total;
        std::vector<std::string> selected;  // the base contracts named to the library
    } cases[] = {
        {"contracts=A,B,C\nparts=Fm1/Fm1/Fm1,1/Fm1/Fm1\nmargins=WRIPH7:80000.5,WR1C:120",
         80120.5,
         {"Forts.20(A)", "Forts.20(B)", "Forts.20(C)"}},
        // The library's selection names one base contract (counted from 1): it is set once.
        {"contracts=A,B,C\nselection=2\nparts=Fm1/Fm1/Fm1,1/Fm1/Fm1\nmargins=WRIPH7:10", 10, {"Forts.20(B)"}},
        // Only the firm's own part: no client to ask.
        {"contracts=A\nparts=Fm1/Fm1/Fm1\nmargins=WRIPH7:10", 0, {"Forts.20(A)"}},
    };
    for (const auto& c : cases) {
        SClientBench bench(c.script);
        EXPECT_DOUBLE_EQ(bench.client.GetTotalMargin(), c.total) << c.script;
        std::vector<std::string> selected;
        bool asked = false;
        for (const std::string& call : bench.fake.MainCalls()) {
            if (call.rfind("Forts.20(", 0) == 0) selected.push_back(call);
            // Notes whether the library was asked for the margins of client part 1 under firm Fm1.
            if (call == "Forts.66(Fm1,1,?)") asked = true;
        }
        EXPECT_EQ(selected, c.selected) << c.script;
        // This uses the total as a sign that there was a client part to ask. It holds because the
        // cases with such a part all have a margin above 0; a new case with a client whose margins
        // are zero would need its own flag.
        EXPECT_EQ(asked, c.total != 0) << c.script;
    }
}

// The answer is optional, so an instrument the library doesn't name is told apart from one whose
// margin is 0.
TEST(GoLibraryClient, GetMarginAnswersTheNamedInstrumentOrNothing) {
    SClientBench bench("contracts=A\nparts=Fm1/Fm1/Fm1,1/Fm1/Fm1\nmargins=WRIPH7:80000,WR1C:120");
    EXPECT_EQ(bench.client.GetMargin("1", "WR1C"), 120.0);
    EXPECT_EQ(bench.client.GetMargin("1", "WRIPH7"), 80000.0);
    EXPECT_FALSE(bench.client.GetMargin("1", "ZWREM7"));
}

TEST(GoLibraryClient, FuturesValuesAreReadMovedAndRestoredOncePerBaseContract) {
    SClientBench bench("futures=WRIPH7:393110:40000\ncontracts=WRIPH7\nparts=Fm1/Fm1/Fm1,1/Fm1/Fm1");
    // Starting from -1 shows that both values are really written, also with the zeros given for a
    // contract that is not listed.
    float first = -1, second = -1;
    bench.client.GetFuturesValues("WRIPH7", first, second);
    EXPECT_FLOAT_EQ(first, 393110);
    EXPECT_FLOAT_EQ(second, 40000);
    bench.client.GetFuturesValues("ZWREM7", first, second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);

    // The futures and the option share the base contract WRIPH7, so the client must move its
    // values once and not once per position. The last two numbers are the margin per contract and
    // the price it belongs to, from which the moved margin is worked out.
    const std::vector<SGoPositionEntry> positions = {
        {true, -2, "WRIPH7", "MV", "WRIPH7", 40000, 400000},
        {false, 1, "WR1C", "MV", "WRIPH7", 40000, 400000},
    };
    bench.fake.Reset("futures=WRIPH7:393110:40000\ncontracts=WRIPH7\nparts=Fm1/Fm1/Fm1,1/Fm1/Fm1");
    bench.client.GetMarginAtPrice(200000, positions);
    std::vector<std::string> sets;
    // The prefix lets through items 24, 25 and 26, and dropping the calls recorded with "?" leaves
    // those that carry a value, which are the writes.
    for (const std::string& call : bench.fake.Calls())
        if (call.rfind("FuturesListItem.2", 0) == 0 && call.find("?") == std::string::npos)
            sets.push_back(call);
    // The margin per contract follows the price: 40000 × 200000 / 400000.
    EXPECT_EQ(sets, (std::vector<std::string>{"FuturesListItem.26(200000.000000)",
                                              "FuturesListItem.24(20000.000000)"}));
    // The library now starts from the moved values, 200000 and 20000, as it would after the call
    // above.
    bench.fake.Reset("futures=WRIPH7:200000:20000");
    bench.client.RestoreFuturesValues(positions);
    const std::vector<std::string> restored = bench.fake.MainCalls();
    // There are two positions but one write of the list item and one Forts.19 for MV, each inside
    // its own pair of Forts.9 and Forts.10.
    EXPECT_EQ(restored, (std::vector<std::string>{"Forts.30(?)", "Forts.9()", "Forts.28(FuturesListItem)",
                                                  "Forts.10()", "Forts.9()", "Forts.19(MV)", "Forts.10()"}));
}

// ---- the stand-in ----

// The stand-in's rule recomputed apart, in Python, from the same go.ini.
constexpr const char* kRule = R"PY(
import configparser, sys
ini = configparser.ConfigParser(inline_comment_prefixes=(';',))
ini.read(sys.argv[1], encoding='cp1251')
def margin(code, q):
    s = ini[code]
    if 'futures' not in s:
        return abs(q) * float(s['go'])
    f = ini[s['futures']]
    price, scan, strike = float(f['price']), float(f['scan']), float(s['strike'])
    value = (lambda p: max(0.0, p - strike)) if s['type'] != 'put' else (lambda p: max(0.0, strike - p))
    return max([0.0] + [q * (value(price) - value(price * (1 + scan * k / 10.0))) for k in range(-10, 11)])
for arg in sys.argv[2:]:
    code, q = arg.split('=')
    print('%.6f' % margin(code, int(q)))
)PY";

TEST(GoLibraryStandIn, GivesTheMarginsOfItsRuleAndAcceptsOnlyTheConfiguredLogin) {
    // Under a locale of decimal commas, as the window layer sets it: the texts stay "%f" with a point.
    struct SLocale {
        // The name is copied into a string because the text setlocale returns may be overwritten
        // by the next call. As a member initializer it runs before the constructor's body changes
        // the locale, and the destructor restores it even when a failed ASSERT leaves the test
        // early.
        std::string before = std::setlocale(LC_ALL, nullptr);
        SLocale() { std::setlocale(LC_ALL, "ru_RU.UTF-8"); }
        ~SLocale() { std::setlocale(LC_ALL, before.c_str()); }
    } locale;
    const TempDir dir;
    // The library and go.ini must lie in the same directory, as the client hands over the go.ini
    // found beside the library it loaded.
    std::filesystem::copy_file(FO2LS_DLL_PATH, dir.file("fo2ls_dll.so"));
    std::filesystem::copy_file(std::string(FO2LS_DLL_DIR) + "/demo-go.ini", dir.file("go.ini"));
    // For a futures the rule is the number of contracts times the margin per contract, so -2 at
    // 40000 gives 80000. For an option it takes the worst loss over 21 prices, from the full scan
    // below the futures' price to the full scan above it in tenths, and never less than 0.
    WriteAll(dir.file("rule.py"), kRule);

    // This client stays alive while the next one opens the same file, so a refused login must not
    // leave the library busy.
    CGoLibraryClient refused(dir.file("fo2ls_dll.so"));
    refused.Create();
    ASSERT_TRUE(refused.IsCreated());
    EXPECT_FALSE(refused.Open("guest", "x"));
    EXPECT_NE(refused.GetLastError().find("guest"), std::string::npos) << refused.GetLastError();

    CGoLibraryClient client(dir.file("fo2ls_dll.so"));
    client.Create();
    ASSERT_TRUE(client.Open("demo", ""));
    // Bought and sold positions are mixed, as an option's margin depends on the sign. The order
    // counts too: the group total below takes want[0] and want[3], the futures and the sold
    // WR380000P1, by their places here.
    const std::vector<std::pair<std::string, int>> positions = {{"WRIPH7", -2},     {"WR390000C1", 1},
                                                                {"WR390000C1", -3}, {"WR380000P1", -1},
                                                                {"WR380000P3", 2},  {"WR400000C1", -5}};
    std::string arguments;
    for (const auto& [code, q] : positions) arguments += " " + code + "=" + std::to_string(q);
    const auto expected = Shell("python3 " + dir.file("rule.py") + " " + dir.file("go.ini") + arguments);
    ASSERT_EQ(expected.status, 0);
    std::vector<double> want;
    // Reads one number per line and relies on the last line ending with a newline too, as Python's
    // print writes it.
    for (std::size_t at = 0; at < expected.output.size();) {
        const std::size_t end = expected.output.find('\n', at);
        want.push_back(std::stod(expected.output.substr(at, end - at)));
        at = end + 1;
    }
    // Guards the indexing below: a margin missing from the script's output would otherwise shift
    // the rest or run past the end.
    ASSERT_EQ(want.size(), positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const auto& [code, q] = positions[i];
        // Clearing all removes the parts along with the positions, so the part has to be added
        // again before a position can go into it. Clearing only the positions, as done further
        // down, keeps it.
        ASSERT_TRUE(client.ClearAll());
        ASSERT_TRUE(client.AddPart("1", "Fm1"));
        ASSERT_TRUE(client.AddPosition("1", code, q, code == "WRIPH7")) << code;
        // The rule never gives a negative margin, so the -1 put in for a missing answer can't pass
        // for a right one.
        EXPECT_NEAR(client.GetMargin("1", code).value_or(-1), want[i], 1e-6) << code << " " << q;
    }
    // Unknown instruments are refused; a group's total is the sum of its members.
    EXPECT_FALSE(client.AddPosition("1", "VWRCU7", 1, true));
    ASSERT_TRUE(client.ClearPositions());
    ASSERT_TRUE(client.AddPosition("1", "WRIPH7", -2, true));
    ASSERT_TRUE(client.AddPosition("1", "WR380000P1", -1, false));
    EXPECT_NEAR(client.GetTotalMargin(), want[0] + want[3], 1e-6);
    // At half the price the margin per contract halves with it.
    const std::vector<SGoPositionEntry> futures = {{true, -2, "WRIPH7", "МануВо", "WRIPH7", 40000, 393110}};
    ASSERT_TRUE(client.ClearPositions());
    ASSERT_TRUE(client.AddPosition("1", "WRIPH7", -2, true));
    // Two contracts at half of 40000 each make 40000. The tolerance is 1 because the price is
    // passed as a float.
    EXPECT_NEAR(client.GetMarginAtPrice(393110 / 2.0f, futures), 40000, 1);
    // Without this the library would keep the halved values, and the total below would not be back
    // at 2 × 40000 = 80000.
    client.RestoreFuturesValues(futures);
    EXPECT_NEAR(client.GetTotalMargin(), 80000, 1e-6);
}

// The 2-D graph's margin curve over the program's client: its part alone gives the curve's margin,
// not the desk's added to it, and once the curve is done the desk's part (the settings' codes) is
// there again for the desk's own margins.
TEST(GoMarginCurveClient, TheCurvesPartStandsAloneAndTheDesksPartIsBackAfterIt) {
    const TempDir dir;
    std::filesystem::copy_file(FO2LS_DLL_PATH, dir.file("fo2ls_dll.so"));
    std::filesystem::copy_file(std::string(FO2LS_DLL_DIR) + "/demo-go.ini", dir.file("go.ini"));
    CGoLibraryClient library(dir.file("fo2ls_dll.so"));
    library.Create();
    ASSERT_TRUE(library.Open("demo", ""));
    ASSERT_TRUE(library.AddPart("7", "Fm2"));
    ASSERT_TRUE(library.AddPosition("7", "WRIPH7", -2, true));
    // The curve's client asks this function for the desk's codes, which must match the part added
    // above; by them it puts that part back when the curve is done.
    CGoMarginCurveClient curve(library, [] {
        SGoLibrarySettings account;
        account.clientcode = "7";
        account.firmcode = "Fm2";
        return account;
    });
    ASSERT_TRUE(curve.IsCreated() && curve.IsOpened());

    SMarginPosition futures;
    futures.futures = true;
    futures.quantity = 1;
    futures.shortName = futures.baseContract = "WRIPH7";
    futures.emitent = "МануВо";
    // The order of the two results is the reverse of the library client's call of the same name:
    // the margin per contract comes first here, then the price. Both are floats, so a swap would
    // compile and show only in the values.
    ASSERT_TRUE(curve.GetFuturesValues("WRIPH7", futures.secondPrice, futures.firstPrice));
    EXPECT_FLOAT_EQ(futures.firstPrice, 393110);
    EXPECT_FLOAT_EQ(futures.secondPrice, 40000);
    float second = 1, first = 1;
    EXPECT_FALSE(curve.GetFuturesValues("VWRCU7", second, first)) << "a contract the library lacks";
    // The firm comes first here and the part second, whereas the library client's AddPart takes
    // the client's code first and the firm second.
    ASSERT_TRUE(curve.AddPart("Fm2", "OPTGRAPH"));
    ASSERT_TRUE(curve.AddPositions("OPTGRAPH", {futures}));
    // One contract gives 40000. Adding the margin of the desk's two sold contracts, 80000, would
    // make it 120000.
    EXPECT_NEAR(curve.GetMarginAtPrice("OPTGRAPH", 393110, {futures}), 40000, 1);
    EXPECT_NEAR(curve.GetMarginAtPrice("OPTGRAPH", 393110 / 2.0, {futures}), 20000, 1);
    // The futures' values are put back before the curve's part is removed, so that the desk's
    // margins are not worked out at the curve's last price.
    curve.RestoreFuturesValues({futures});
    ASSERT_TRUE(curve.RemovePart("Fm2", "OPTGRAPH"));

    ASSERT_TRUE(library.ClearPositions());
    ASSERT_TRUE(library.AddPosition("7", "WRIPH7", -3, true)) << "the desk's part is registered again";
    // 3 × 40000 = 120000 holds only if the price is restored and nothing of the curve's own
    // position is still counted.
    EXPECT_NEAR(library.GetTotalMargin(), 120000, 1e-6) << "at the futures' own price again";
}

}  // namespace
