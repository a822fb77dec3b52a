// The export to analysis programs in the running program against the busy demo market: two
// instruments chosen in "Экспорт в программу ТА" under symbols asked in "Инструмент", the instruments
// file, and the quote server that then answers tools/ddi/dbc_client.py (Python's struct) with the
// status, login, service list and days packets, the day's trades and then the live trades and quotes
// of the two symbols, numbered without a gap; the event log tells what the program asked for.
#include <gtest/gtest.h>

#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "common/ChildProcess.h"
#include "common/ForeignListener.h"
#include "common/ScopedVariable.h"
#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/export/ExportTechAnalysis.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/export/Resource.h"
#include "terminal/res/extproto/Resource.h"
#include "terminal/server/ServerBinding.h"

namespace tech_analysis_run {
namespace {

using namespace std::chrono_literals;

std::string Caption(HWND window) {
    char title[256] = {};
    GetWindowText(window, title, sizeof title);
    return title;
}

std::string ItemText(HWND tree, HTREEITEM item) {
    char text[256] = {};
    TVITEM record{};
    record.mask = TVIF_TEXT;
    record.hItem = item;
    record.pszText = text;
    record.cchTextMax = sizeof text;
    SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&record));
    return text;
}

HTREEITEM Next(HWND tree, WPARAM how, HTREEITEM from) {
    return reinterpret_cast<HTREEITEM>(
        SendMessage(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(from)));
}

// The instrument item of that text under the market item of that text.
HTREEITEM FindInstrument(HWND tree, const std::string& market, const std::string& instrument) {
    for (HTREEITEM root = Next(tree, TVGN_ROOT, nullptr); root; root = Next(tree, TVGN_NEXT, root)) {
        if (ItemText(tree, root) != market) continue;
        for (HTREEITEM child = Next(tree, TVGN_CHILD, root); child; child = Next(tree, TVGN_NEXT, child))
            if (ItemText(tree, child) == instrument) return child;
    }
    return nullptr;
}

// Every "Инструмент" that comes up gets the next of the symbols and OK, from a timer of the test.
class CSymbolAnswers {
public:
    explicit CSymbolAnswers(std::vector<std::string> symbols) : m_symbols(std::move(symbols)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const HWND window = GetActiveWindow();
            if (!window || Caption(window) != "Инструмент" || m_symbols.empty()) return;
            char proposed[64] = {};
            GetDlgItemText(window, IDC_RENAME_CODE, proposed, sizeof proposed);
            proposals.push_back(proposed);
            if (proposals.size() == 1) program_test::Grab(platform::ui::WidgetOf(window), "ta-symbol");
            program_test::Retype(window, IDC_RENAME_CODE, m_symbols.front().c_str());
            m_symbols.erase(m_symbols.begin());
            program_test::ClickButton(window, IDOK);
        });
        m_timer.start(20);
    }
    std::vector<std::string> proposals;

private:
    std::vector<std::string> m_symbols;
    QTimer m_timer;
};

// One JSON object a line, as the client prints them: the few fields the test reads, by name.
std::string Field(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\": ";
    const auto at = line.find(key);
    if (at == std::string::npos) return {};
    std::size_t start = at + key.size(), end = start;
    if (line[start] == '"') {
        end = line.find('"', start + 1);
        return line.substr(start + 1, end - start - 1);
    }
    if (line[start] == '[') return line.substr(start, line.find(']', start) - start + 1);
    while (end < line.size() && line[end] != ',' && line[end] != '}') ++end;
    return line.substr(start, end - start);
}

// Another user's program took the quote server's port first: the export starts all the same, and the
// event log says that the analysis program would talk to that program.
TEST(TechAnalysisRun, AQuoteServerPortHeldByAnotherUserIsTold) {
    testing_support::CForeignListener squatter;
    if (!squatter.IsUp()) GTEST_SKIP() << "only root can run a program as another user here";
    const testing_support::ScopedVariable port("TESSAMAR_DDI_PORT", std::to_string(squatter.Port()));
    testing_support::TempDir folder;
    program_test::CDemoRun run;
    testing_support::WriteAll(
        GetConfigFilePath(),
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<QvAdmin><ExportTA DataFolder=\"" +
            folder.folder() +
            "\"><Symbol marketcode=\"TQBR\" secname=\"WRYI\" symbol=\"WRYI.A\"/></ExportTA>"
            "</QvAdmin>\n");
    run.Run([&](program::CProgram& program) {
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                return program_test::Told(program,
                                          "Порт " + std::to_string(squatter.Port()) +
                                              " сервера котировок занят программой пользователя nobody "
                                              "(uid 65534)");
            },
            30s))
            << ::testing::PrintToString(program_test::Events(program));
    });
}

TEST(TechAnalysisRun, TwoInstrumentsChosenInTheDialogReachAnAnalysisProgramAsTheDaysTradesThenLiveOnes) {
    testing_support::TempDir folder;
    const int port = program_test::FreeLoopbackPort();
    ::setenv("TESSAMAR_DDI_PORT", std::to_string(port).c_str(), 1);
    program_test::CDemoRun run(program_test::BusyMarket());
    // The analysis program's data folder is the test's; nothing is exported yet.
    testing_support::WriteAll(
        GetConfigFilePath(),
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<QvAdmin><ExportTA DataFolder=\"" +
            folder.folder() + "\" ExportHistory=\"1\"/></QvAdmin>\n");
    std::vector<std::string> packets;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CServerController& server = program.GetBinding(0)->GetController();
        CExportTechAnalysis* exporter = server.GetTechAnalysisExport();
        ASSERT_NE(exporter, nullptr);
        EXPECT_FALSE(exporter->IsRunning()) << "nothing is exported yet";
        const std::string market = program.GetBinding(0)->GetModel().GetMarket("TQBR").name;

        CSymbolAnswers answers({"CCIT.A", "WRYI.A"});
        const bool shown = program_test::OnModal(program, 33109, "Экспорт в программу ТА", [&](HWND dialog) {
            const HWND available = GetDlgItem(dialog, IDC_TA_AVAILABLE);
            for (const char* instrument : {"WRYI", "CCIT"}) {
                const HTREEITEM item = FindInstrument(available, market, instrument);
                ASSERT_NE(item, nullptr) << instrument;
                SendMessage(available, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
                SendMessage(available, WM_CHAR, VK_SPACE, 0);
            }
            program_test::ClickButton(dialog, IDC_TA_ADD);
            CheckDlgButton(dialog, IDC_TA_BID_ASK, BST_CHECKED);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_TA_SEND_AGAIN)));
            program_test::Grab(platform::ui::WidgetOf(dialog), "ta-export");
            program_test::ClickButton(dialog, IDOK);
        });
        ASSERT_TRUE(shown);
        EXPECT_EQ(answers.proposals, (std::vector<std::string>{"CCIT", "WRYI"}));
        EXPECT_EQ(testing_support::ReadAll(folder.file("zenti.sym")), "CCIT.A\nWRYI.A\n");
        ASSERT_TRUE(program.PumpUntil([&] { return exporter->IsRunning(); }, 10s));
        EXPECT_TRUE(program_test::Told(program, "Создан файл " + folder.file("zenti.sym")));

        const char* root = std::getenv("TESSAMAR_SOURCE_DIR");
        testing_support::CChildProcess client(
            {"/usr/bin/python3", std::string(root ? root : ".") + "/tools/ddi/dbc_client.py", "--port",
             std::to_string(port), "--json", "--count", "40", "--seconds", "90", "--login",
             "analyst,secret,,,", "WRYI.A", "CCIT.A", "NOSUCH"});
        ASSERT_EQ(client.Error(), "");
        program.PumpUntil(
            [&] {
                for (std::string line = client.ReadLine(10); !line.empty(); line = client.ReadLine(10))
                    packets.push_back(line);
                return !client.Running();
            },
            120s);
        for (std::string line = client.ReadLine(100); !line.empty(); line = client.ReadLine(100))
            packets.push_back(line);
        ASSERT_GE(packets.size(), 5u);
        EXPECT_TRUE(program.PumpUntil([&] { return program_test::Told(program, "ТА отключился"); }, 20s));
        for (const char* told : {"ТА подключился: ***, ***, , , ", "ТА запросил обновления по WRYI.A",
                                 "ТА запросил обновления по CCIT.A", "ТА запросил обновления по NOSUCH"})
            EXPECT_TRUE(program_test::Told(program, told)) << told;
        for (const std::string& event : program_test::Events(program))
            EXPECT_EQ(event.find("secret"), std::string::npos) << event;
        // What was handed over is remembered by symbol.
        const std::string lastTimes = testing_support::ReadAll(GetLastTimeFilePath());
        EXPECT_NE(lastTimes.find(".A,"), std::string::npos) << lastTimes;
    });

    // The answers of the first requests, as the packet tables lay them out.
    ASSERT_GE(packets.size(), 5u);
    EXPECT_EQ(Field(packets[0], "command"), "0140");
    EXPECT_EQ(Field(packets[0], "banner"), "Vorova: 6.0 (Build 193) 01/29/20");
    EXPECT_EQ(Field(packets[0], "at48"), "0");
    EXPECT_EQ(Field(packets[1], "command"), "0300");
    EXPECT_EQ(Field(packets[1], "at242"), "60");
    EXPECT_EQ(Field(packets[1], "at243"), "5");
    EXPECT_EQ(Field(packets[2], "packet"), "services");
    EXPECT_EQ(Field(packets[2], "size"), "334");
    EXPECT_EQ(Field(packets[3], "packet"), "status");
    EXPECT_EQ(Field(packets[3], "size"), "94");
    EXPECT_EQ(Field(packets[4], "packet"), "days");
    EXPECT_EQ(Field(packets[4], "days"), "TSDAYS=10 TSSYSTEM=TESSAMAR-DDI");

    // Then the live packets: every real-time packet numbered one after the other, trades of the two
    // symbols only, each symbol's in time order (the day's first), quotes with the bid and ask.
    int expected = Field(packets[2], "sequence").empty() ? 0 : std::stoi(Field(packets[2], "sequence"));
    std::map<std::string, std::string> lastTime;
    std::map<std::string, int> trades, quotes;
    for (std::size_t i = 2; i < packets.size(); ++i) {
        const std::string& line = packets[i];
        if (Field(line, "packet") == "days") continue;
        EXPECT_EQ(std::stoi(Field(line, "sequence")), expected++) << line;
        const std::string kind = Field(line, "packet");
        if (kind != "trade" && kind != "quote") continue;
        const std::string symbol = Field(line, "symbol");
        EXPECT_TRUE(symbol == "WRYI.A" || symbol == "CCIT.A") << line;
        EXPECT_EQ(Field(line, "time"), Field(line, "time_again"));
        if (kind == "trade") {
            ++trades[symbol];
            EXPECT_EQ(Field(line, "mark"), "ooB");
            EXPECT_GE(Field(line, "time"), lastTime[symbol]) << line;
            lastTime[symbol] = Field(line, "time");
        } else {
            ++quotes[symbol];
            EXPECT_EQ(Field(line, "mark"), "ooF");
            EXPECT_EQ(Field(line, "at136"), "70");
        }
    }
    EXPECT_GT(trades["WRYI.A"] + trades["CCIT.A"], 0);
    EXPECT_GT(quotes["WRYI.A"] + quotes["CCIT.A"], 0);
}

}  // namespace
}  // namespace tech_analysis_run
