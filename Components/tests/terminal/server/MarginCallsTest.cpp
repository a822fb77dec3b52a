// The margin calls of MONEY_DEMAND: the alert of an active demand with the text of its market and
// limit type, byte for byte as Python's % formatting makes it from the same format, its event-log
// line, and the alert withdrawn when the demand leaves its state or is deleted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Shell.h"
#include "platform/ui/Resource.h"
#include "terminal/foundation/FileHandle.h"
#include "terminal/res/messaging/Resource.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

using server_test::MakeRow;
using server_test::Text;
using Values = std::vector<std::pair<const char*, CVarType>>;

// The demo catalog with a derivatives portfolio table, whose free funds and variation margin the
// derivatives demand sums, in place of the demo's own.
std::string MarginCatalog() {
    // Both scenario-backed edits below start from the real demo catalog, so the margin code runs
    // against the same tables and field types as the demo market.
    std::string catalog = testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/demo-catalog.xml");
    const std::string end = "</PORTFOLIO_PSFU>\n";
    // The old table is cut from its opening tag through its closing tag and newline. find returns
    // a position, so adding end.size() and taking away at turns it into the length erase wants. A
    // catalog without the table is left as it is.
    if (const size_t at = catalog.find("  <PORTFOLIO_PSFU "); at != std::string::npos)
        catalog.erase(at, catalog.find(end, at) + end.size() - at);
    // The demo's own positions carry the variation margin already.
    const bool hasMargin = catalog.find("<I_VM ") != std::string::npos;
    // The table added below refers to its columns by acronym, so the two fields must be declared
    // here. I_VM is left out when the catalog has it already, which keeps it from being declared
    // twice.
    catalog.insert(catalog.find(" </acronyms>"),
                   std::string("  <I_FREE fieldtype=\"11\"/>\n") + (hasMargin ? "" : "  <I_VM fieldtype=\"11\"/>\n"));
    // The parent PSFU and the num order belong to this layout alone. Rows are filled by acronym
    // through MakeRow, so a column can be moved here without touching the test data.
    catalog.insert(
        catalog.find(" </tables>"),
        "  <PORTFOLIO_PSFU type=\"10\" name=\"P\"><parents><PSFU/></parents><struct><I_RID num=\"0\"/>"
        "<I_CLIENT_NAME num=\"1\"/><I_ACCOUNT num=\"2\"/><I_BROKERREF num=\"3\"/>"
        "<I_INSTRUMENT_TYPE num=\"4\"/><I_FREE num=\"5\"/><I_VM num=\"6\"/></struct></PORTFOLIO_PSFU>\n");
    return catalog;
}

// A started controller on the margin catalog, with the client and the two markets whose names the
// alerts quote. Demand rows name client 2, and the derivatives text expects "Иванов Иван" and
// "Фьючерсы" from these entries.
struct SMarginBench {
    SMarginBench() : bench(0, MarginCatalog()) {
        bench.controller->Start();
        bench.model->clients[2] = QvModel::SClientInfo{2, 1, 1, "Иванов Иван", "trader", ""};
        bench.model->markets["PSFU"] = QvModel::CMarket("PSFU", "Фьючерсы", 0, 20);
        bench.model->markets["TQBR"] = QvModel::CMarket("TQBR", "Акции Т+", 0, 5);
    }
    // Stores one row under its key, as if the server had sent it. Storing the same key again
    // changes that row rather than adding a second one, which the last test relies on.
    void Store(const char* tableName, long long key, const Values& values) {
        QvDb2::CTable& table = bench.controller->Table(tableName);
        bench.controller->GetDataSource()->StoreRow(table, MakeRow(table, key, values), false, false);
    }
    server_test::SControllerBench bench;
};

// A demand row in the given state: 20 raises the alert, 21 withdraws it. The figures are chosen so
// that results can be told apart: the start margin 60.25 less the current 42.5 is 17.75, a value
// that stands nowhere in the row itself.
Values Demand(ULONG state, const char* board) {
    return {{"I_ORDER_CONDITION", CVarType(state)},
            {"TRADEBOARD", Text(board)},
            {"I_CLIENT_NAME", CVarType(2)},
            {"I_CURRENT_MARGIN", CVarType(42.5)},
            {"I_MARGIN_LIMIT", CVarType(50.0)},
            {"I_SROK", Text("17.12.2026")},
            {"I_REQUIRED_MONEY", CVarType(85000.0)},
            {"I_START_MARGIN", CVarType(60.25)},
            {"I_MIN_MARGIN", CVarType(35.0)},
            {"I_ACCOUNT", Text("SPBFUT01")},
            {"I_BROKERREF", Text("7701")},
            {"I_DATE", Text("15.12.2026")},
            {"I_TIME", Text("10:05:00")}};
}

// An argument of the format: "s" a text, "f" a number.
struct SArgument {
    // Decides whether the script passes the argument to % as a str or as a float; a %f or %d in
    // the format would fail on a str.
    char kind;
    std::string text;
};

// What Python's % makes of the format with the arguments, the bytes in windows-1251 both ways.
std::string PythonFormatted(const std::string& format, const std::vector<SArgument>& arguments) {
    // Holds both files until the function returns, so it has to outlive the Python run.
    testing_support::TempDir dir;
    std::string input = format;
    // The format and its arguments share one file, split by the control character 0x1F, and the
    // kind is the first character of its piece: 0x1F, f, 17.75. Neither the format nor an argument
    // may contain that character.
    for (const SArgument& a : arguments) input += std::string("\x1f") + a.kind + a.text;
    const std::string inputPath = dir.file("input"), script = dir.file("format.py");
    // Reading and writing go through bytes with cp1251 named, so the locale of the machine changes
    // nothing. Writing to sys.stdout.buffer adds no newline, which would break the exact
    // comparison.
    const std::string code =
        "import sys\n"
        "parts = open(sys.argv[1], 'rb').read().decode('cp1251').split('\\x1f')\n"
        "args = tuple(float(p[1:]) if p[0] == 'f' else p[1:] for p in parts[1:])\n"
        "sys.stdout.buffer.write((parts[0] % args).encode('cp1251'))\n";
    for (const auto& [path, bytes] : {std::pair{inputPath, input}, std::pair{script, code}}) {
        CFileHandle file;
        EXPECT_TRUE(file.Create(path.c_str()));
        EXPECT_TRUE(file.WriteExact(bytes.data(), static_cast<DWORD>(bytes.size())));
    }
    // Joining stderr to the output puts Python's traceback into the failure message below, for
    // example when the argument count does not match the format.
    const auto made = testing_support::Shell("python3 '" + script + "' '" + inputPath + "' 2>&1");
    EXPECT_EQ(made.status, 0) << made.output;
    return made.output;
}

// The number as CVarType prints it. The alert formats take these values as text, so Python must be
// handed the terminal's own spelling of 42.5 and not make one of its own.
std::string AsText(double value) { return CVarType(value).GetString(); }

TEST(MarginCalls, AnActiveDemandAlertsWithTheTextOfItsMarketAndLimitType) {
    // The computed arguments are 60.25 - 42.5 = 17.75 for the stock market, and 100 / 2.5 = 40
    // with the discount 25 for the other limit type. For derivatives the shortfall is 100000 -
    // (1000 + 500) + 200 = 98700.
    const struct {
        const char* name;
        const char* board;
        ULONG limitType;  // of client 2 on TQBR
        bool marginRow;
        UINT format;
        std::vector<SArgument> arguments;
    } cases[] = {
        {"stock market, limit type 201",
         "TQBR",
         201,
         true,
         IDS_MARGIN_CALL_BELOW_START,
         {{'s', AsText(42.5)}, {'s', AsText(60.25)}, {'f', "17.75"}, {'s', AsText(35.0)}}},
        {"stock market, another limit type",
         "TQBR",
         118,
         true,
         IDS_MARGIN_CALL_BELOW_LEVEL,
         {{'s', AsText(50.0)},
          {'s', AsText(42.5)},
          {'s', "17.12.2026"},
          {'s', " в размере " + AsText(85000.0)},
          {'f', "40"},
          {'f', "25"}}},
        // No margin parameters: no target rather than an infinite one.
        {"all markets, no margin parameters",
         "ALLM",
         118,
         false,
         IDS_MARGIN_CALL_BELOW_LEVEL,
         {{'s', AsText(50.0)},
          {'s', AsText(42.5)},
          {'s', "17.12.2026"},
          {'s', " в размере " + AsText(85000.0)},
          {'f', "0"},
          {'f', "0"}}},
        // Free funds 1000 + 500 and variation margin -200 of the account, against a limit of 100000.
        {"derivatives",
         "PSFU",
         201,
         true,
         IDS_MARGIN_CALL_RESERVED,
         {{'s', "Фьючерсы"},
          {'s', "Иванов Иван"},
          {'s', "SPBFUT01"},
          {'s', "7701"},
          {'s', "15.12.2026"},
          {'s', "10:05:00"},
          {'f', "98700"},
          {'f', "98700"}}},
    };
    // A new bench for each case keeps alerts and events of one from counting in the next.
    for (const auto& c : cases) {
        SMarginBench bench;
        bench.bench.model->limitTypes[{2, "TQBR"}] = c.limitType;
        if (c.marginRow)
            bench.Store("MAIN_MARGIN", 1,
                        {{"I_CLIENT_NAME", CVarType(2)},
                         {"I_MARGIN_VALUE", CVarType(2.5)},
                         {"I_DISCOUNT", CVarType(25.0)},
                         {"I_MARGIN_LIMIT_PSFU", CVarType(100000.0)}});
        const auto position = [](long client, const char* account, long type, double free, double vm) {
            return Values{{"I_CLIENT_NAME", CVarType(client)}, {"I_ACCOUNT", Text(account)},
                          {"I_BROKERREF", Text("7701")},       {"I_INSTRUMENT_TYPE", CVarType(type)},
                          {"I_FREE", CVarType(free)},          {"I_VM", CVarType(vm)}};
        };
        // Types 0 and 1 give the free funds and type 2 the variation margin. The 7s, the 9 and the
        // rows of client 3 and account SPBFUT02 are decoys: counting one of them would move the
        // sum away from 98700.
        bench.Store("PORTFOLIO_PSFU", 1, position(2, "SPBFUT01", 0, 1000, 7));
        bench.Store("PORTFOLIO_PSFU", 2, position(2, "SPBFUT01", 1, 500, 7));
        bench.Store("PORTFOLIO_PSFU", 3, position(2, "SPBFUT01", 2, 9, -200));
        bench.Store("PORTFOLIO_PSFU", 4, position(3, "SPBFUT01", 0, 5000, 0));
        bench.Store("PORTFOLIO_PSFU", 5, position(2, "SPBFUT02", 0, 5000, 0));

        // Stored last, because the alert and its event line exist as soon as this call returns and
        // their text draws on the rows and limit type above.
        bench.Store("MONEY_DEMAND", 801, Demand(20, c.board));
        CAlertController& alerts = bench.bench.controller->GetAlertList();
        ASSERT_EQ(alerts.GetCount(), 1) << c.name;
        SAlertInfo alert;
        alerts.GetAt(0, alert);
        const std::string expected = PythonFormatted(platform::ui::LoadStringText(c.format), c.arguments);
        EXPECT_EQ(alert.text, expected) << c.name;
        EXPECT_EQ(alert.title, "Маржинальное требование");
        EXPECT_EQ(alert.tableName, "MONEY_DEMAND");
        EXPECT_EQ(alert.rowKey, 801);
        // Comparing the whole vector also proves that the demand was announced exactly once.
        EXPECT_EQ(bench.bench.host.events,
                  std::vector<std::string>{"1 Маржинальное требование | " + expected})
            << c.name;
    }
}

TEST(MarginCalls, TheAlertGoesWhenTheDemandLeavesItsStateOrIsDeleted) {
    // No margin parameters or limit types are set, as this test looks at the number of alerts and
    // not at their text.
    SMarginBench bench;
    CAlertController& alerts = bench.bench.controller->GetAlertList();
    bench.Store("MONEY_DEMAND", 1, Demand(20, "TQBR"));
    bench.Store("MONEY_DEMAND", 2, Demand(20, "TQBR"));
    ASSERT_EQ(alerts.GetCount(), 2);
    // Changed while active: the one alert stays, announced once.
    bench.Store("MONEY_DEMAND", 1, Demand(20, "TQBR"));
    EXPECT_EQ(alerts.GetCount(), 2);
    EXPECT_EQ(bench.bench.host.events.size(), 2u);
    // Row 1 is still in the table but out of the active state, so its alert goes and that of row 2
    // stays.
    bench.Store("MONEY_DEMAND", 1, Demand(21, "TQBR"));
    EXPECT_EQ(alerts.GetCount(), 1);
    // Row 2 is deleted while still in state 20, so the deletion alone has to withdraw its alert.
    bench.bench.controller->GetServerDataSource()->StoreDelete(bench.bench.controller->Table("MONEY_DEMAND"),
                                                               std::int64_t{2});
    EXPECT_EQ(alerts.GetCount(), 0);
}

}  // namespace
