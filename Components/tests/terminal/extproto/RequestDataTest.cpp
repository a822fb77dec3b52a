// The saved data requests on a server controller of the tests with its real history provider: what
// a request asks, the CSV file its answer becomes (read back by Python's csv module and by
// LibreOffice), an answer cut off by the connection's loss, a file that cannot be made, and a second
// request that waits for the first.
#include "terminal/extproto/RequestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/server/ServerTestSupport.h"
#include "terminal/server/history/HistoryProvider.h"

namespace {

using server_test::SControllerBench;
using testing_support::Shell;

constexpr char kTradesTable[] = R"(  <ALL_TRADES_TQ type="2" name="Trades T+">
   <parents><TQBR/></parents>
   <struct><I_RID num="0"/><I_NAME num="1"/><I_PRICE num="2"/><I_DATE num="3"/><I_FULLNAME num="4"/></struct>
  </ALL_TRADES_TQ>
)";

struct SRequestBench {
    SRequestBench()
        : bench(0, server_test::CatalogDocument(kTradesTable), {}, [](CServerServiceFactories& services) {
              services.Set(EServerService::HistoryProvider, MakeHistoryProviderFactory());
              services.Set(EServerService::RequestData,
                           [](CServerController& owner) -> std::unique_ptr<IServerService> {
                               return std::make_unique<CRequestData>(owner);
                           });
          }) {
        bench.host.settings = &settings;
        bench.controller->Start();
        bench.model->AddMarket("TQBR", 0);
        bench.model->AddInstrumentOf("TQBR", "Sber", "SBER", 1, "TQBR");
        settings.m_requestData[0] = {"TQBR", "SBER", "01.12.2025", "", 2};
        settings.m_requestData[1] = {"TQBR", "SBER", "01.12.2025 10:00:00", "05.12.2025 18:30:00", 2};
    }
    CRequestData& Data() { return *bench.controller->GetRequestData(); }
    // The answer's rows, then its end, as the history provider hands them on.
    void Answer(const std::vector<SHistoryRow>& rows) {
        SHistoryRequest request;
        request.number = Data().GetRequestNumber();
        request.table = "ALL_TRADES_TQ";
        if (!rows.empty())
            Data().OnHistoryRows(
                request, SHistoryRows{kHistoryRows, static_cast<std::int32_t>(rows.size()), rows.data()});
        Data().OnHistoryEnd(request);
    }
    // What the data requests showed the user, "caption | text" (offline, the provider's sends fail
    // and say so too).
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (const auto& error : bench.host.errors)
            if (error.show && error.caption == "Данные по запросу")
                shown.push_back(error.caption + " | " + error.text);
        return shown;
    }

    CSettings settings;
    SControllerBench bench;
};

SHistoryRow Trade(long long key, double price, const char* name) {
    SHistoryRow row;
    row.key = key;
    row.values = {CVarType(), CVarType("SBER"), CVarType(price), CVarType("01.12.2025"), CVarType(name)};
    return row;
}

std::string Hex(const std::string& bytes) {
    std::string hex;
    char digits[3];
    for (const unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", c);
        hex += digits;
    }
    return hex;
}

TEST(RequestData, ARequestAsksTheMarketsTradesOfTheInstrumentForItsPeriod) {
    const struct {
        const char* from;
        const char* to;
        std::vector<std::string> conditions;
    } cases[] = {
        {"01.12.2025", "", {"3 ] 01.12.2025", "1 = SBER"}},
        {"", "05.12.2025", {"3 [ 05.12.2025", "1 = SBER"}},
        {"01.12.2025 10:00:00",
         "05.12.2025 18:30:00",
         {"3 ] 01.12.2025 10:00:00", "3 [ 05.12.2025 18:30:00", "1 = SBER"}},
        {"", "", {"1 = SBER"}},
    };
    SRequestBench bench;
    const auto* table = dynamic_cast<const QvMeta::CTable*>(
        bench.bench.controller->GetCatalog().FindObject("ALL_TRADES_TQ", QvMeta::kTable));
    ASSERT_NE(table, nullptr);
    for (const auto& c : cases) {
        std::vector<SHistoryCondition> conditions;
        ASSERT_TRUE(CRequestData::BuildConditions(table->GetStructure(), {"TQBR", "SBER", c.from, c.to, 2},
                                                  "SBER", conditions));
        std::vector<std::string> shown;
        for (const SHistoryCondition& condition : conditions)
            shown.push_back(std::to_string(condition.column) + " " + condition.op + " " +
                            condition.value.GetString());
        EXPECT_EQ(shown, c.conditions) << c.from << " - " << c.to;
    }
    // A table without a date or a name column cannot be asked so.
    const auto* orders = dynamic_cast<const QvMeta::CTable*>(
        bench.bench.controller->GetCatalog().FindObject("ORDERS_TQ", QvMeta::kTable));
    std::vector<SHistoryCondition> conditions;
    EXPECT_FALSE(CRequestData::BuildConditions(orders->GetStructure(), {"TQBR", "SBER", "", "", 2}, "SBER",
                                               conditions));
}

TEST(RequestData, TheAnswerBecomesACsvFileThatCsvReadersReadWhole) {
    SRequestBench bench;
    testing_support::TempDir folder;
    const std::string path = folder.file("trades.csv");
    bench.bench.controller->NotifyDataLoadComplete();
    bench.Data().Request(path, 0);
    ASSERT_TRUE(bench.Data().IsRunning());
    // A name with the separator, quotes and a line break, in CP1251.
    const std::string tricky = "\xCF\xF0\xE8;\"\xE2\"\r\n\xE5\xF2";
    bench.Answer({Trade(501, 12.5, tricky.c_str()), Trade(502, 100, "plain"),
                  Trade(503, -5, "=HYPERLINK(\"http://x\";\"a\")"), Trade(504, -0.5, "-7"),
                  Trade(505, 1, "@SUM(A1)"), Trade(506, 1, "+7 495")});
    EXPECT_FALSE(bench.Data().IsRunning());
    EXPECT_EQ(bench.Shown(), std::vector<std::string>());

    const std::string text = testing_support::ReadAll(path);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "N;Name;Price;I_DATE;Full name");
    EXPECT_NE(text.find("\r\n502;SBER;100;01.12.2025;plain\r\n"), std::string::npos) << text;
    // Texts a spreadsheet would run as formulas are kept as texts; numbers and a text that is one stay.
    for (const char* line :
         {"503;SBER;-5;01.12.2025;\"'=HYPERLINK(\"\"http://x\"\";\"\"a\"\")\"", "504;SBER;-0.5;01.12.2025;-7",
          "505;SBER;1;01.12.2025;'@SUM(A1)", "506;SBER;1;01.12.2025;'+7 495"})
        EXPECT_NE(text.find(std::string("\r\n") + line + "\r\n"), std::string::npos)
            << line << " in " << text;

    const auto csv = Shell(
        "/usr/bin/python3 -c \"import csv,sys; rows=list(csv.reader(open(sys.argv[1], encoding='cp1251', "
        "newline=''), delimiter=';')); "
        "print(len(rows), [len(r) for r in rows], rows[1][0], rows[1][2], "
        "rows[1][4].encode('cp1251').hex())\" '" +
        path + "' 2>&1");
    EXPECT_EQ(csv.output, "7 [5, 5, 5, 5, 5, 5, 5] 501 12.5 " + Hex(tricky) + "\n");

    // LibreOffice reads it with ';', '"' and code page 1251 (its character set 34).
    const auto converted =
        Shell("cd '" + folder.folder() + "' && HOME='" + folder.folder() +
              "' timeout 300 soffice --headless --convert-to xlsx --infilter=CSV:59,34,34,1 trades.csv "
              ">/dev/null 2>&1; /usr/bin/python3 -c \"import openpyxl,sys; "
              "s=openpyxl.load_workbook(sys.argv[1]).active; "
              "print(s.max_row, s['A2'].value, s['E2'].value.encode('cp1251').hex(), s['C4'].value, "
              "s['E4'].data_type, s['E5'].value, s['E7'].value)\" '" +
              folder.file("trades.xlsx") + "' 2>&1");
    // A line break inside a cell is LibreOffice's LF; no cell became a formula.
    EXPECT_EQ(converted.output, "7 501 " + Hex("\xCF\xF0\xE8;\"\xE2\"\n\xE5\xF2") + " -5 s -7 '+7 495\n");
}

TEST(RequestData, AnEmptyAnswerLeavesAnEmptyFileAndACutOffOneIsTold) {
    SRequestBench bench;
    testing_support::TempDir folder;
    bench.bench.controller->NotifyDataLoadComplete();
    bench.Data().Request(folder.file("empty.csv"), 0);
    bench.Answer({});
    EXPECT_EQ(testing_support::ReadAll(folder.file("empty.csv")), "");
    EXPECT_EQ(bench.Shown(), std::vector<std::string>());

    // The connection goes before the answer ends: the provider ends the request, the rows that came
    // are kept, and the user is told.
    bench.Data().Request(folder.file("cut.csv"), 0);
    SHistoryRequest request;
    request.number = bench.Data().GetRequestNumber();
    request.table = "ALL_TRADES_TQ";
    const SHistoryRow row = Trade(501, 12.5, "first");
    bench.Data().OnHistoryRows(request, SHistoryRows{kHistoryRows, 1, &row});
    bench.bench.controller->NotifyDisconnected();
    EXPECT_FALSE(bench.Data().IsRunning());
    EXPECT_NE(testing_support::ReadAll(folder.file("cut.csv")).find("501;SBER;12.5"), std::string::npos);
    ASSERT_EQ(bench.Shown().size(), 1u);
    EXPECT_NE(bench.Shown()[0].find("записаны только пришедшие строки (1)"), std::string::npos)
        << bench.Shown()[0];
}

TEST(RequestData, AFileThatCannotBeMadeIsToldAndTheNextRequestStillRuns) {
    SRequestBench bench;
    testing_support::TempDir folder;
    bench.bench.controller->NotifyDataLoadComplete();
    const std::string missing = folder.file("no-such-folder/trades.csv");
    bench.Data().Request(missing, 0);
    const std::int32_t first = bench.Data().GetRequestNumber();
    // A second request waits for the first.
    bench.Data().Request(folder.file("second.csv"), 1);
    EXPECT_EQ(bench.Data().GetRequestNumber(), first);
    bench.Answer({Trade(501, 12.5, "first")});
    ASSERT_EQ(bench.Shown().size(), 1u);
    EXPECT_EQ(bench.Shown()[0].rfind("Данные по запросу | Не удалось создать файл " + missing, 0), 0u)
        << bench.Shown()[0];

    ASSERT_TRUE(bench.Data().IsRunning());
    EXPECT_NE(bench.Data().GetRequestNumber(), first);
    bench.Answer({Trade(601, 1, "second")});
    EXPECT_NE(testing_support::ReadAll(folder.file("second.csv")).find("601;SBER;1;01.12.2025;second"),
              std::string::npos);
}

}  // namespace
