// The running program against the demo market, as a user meets it: the own client's row after the
// login, the markets offered when the server names none, the updater bound to the version the server
// asks for, the formula master, the alert window from the status bar, and the user's files across an exit
// and a start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "terminal/app/ChildWindowConfiguration.h"
#include "terminal/app/Model.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/app/ProgramFolders.h"
#include "platform/ui/frame/StatusBar.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/messaging/ui/AlertMessageDlg.h"
#include "terminal/app/ConnectorSettings.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tableview/TableViewMessages.h"
#include "terminal/templates/TemplateApply.h"
#include "terminal/protocol/catalog/Catalog.h"

namespace {

using namespace std::chrono_literals;
using program_test::CDemoRun;

bool Contains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

// The demo session up to its notices, which take some seconds before steps added after it would run.
std::string DemoSession() {
    const std::string text = testing_support::ReadAll(program_test::Scenario("demo-session.txt"));
    return text.substr(0, text.find("# ---- the notices"));
}

// The demo session with a part of its server-parameters frame changed.
std::string Session(const std::string& from, const std::string& to) {
    std::string text = DemoSession();
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::vector<std::string> DemoMarketWithSession(const std::string& file) {
    return {"--catalog",  program_test::Scenario("demo-catalog.xml"),
            "--data",     program_test::Scenario("demo-market.txt"),
            "--scenario", file,
            "--rate",     "20"};
}

// The trader's positions in lots of their board, once the server has moved them after the load. The
// expected figures are Python's: python3 -c "from decimal import Decimal as D;
// print(D(470)/10, D(480)/10, D(300)/100, D(350)/100, D(42000)/1000, D(41500)/1000)"
TEST(ProgramRun, PositionsAreValuedInTheLotsOfTheirBoard) {
    const struct {
        long long key;
        const char* change;
        double openLots;
        double currentLots;
    } cases[] = {
        {301, "1=2 2=МануВол 3=480 4=TQBR 5=WRYI 6=0 7=МануВол 8=470", 47, 48},
        {302, "1=2 2=ПромВол 3=350 4=TQBR 5=CCIT 6=0 7=ПромВол 8=300", 3, 3.5},
        {304, "1=2 2=СлобВол 3=41500 4=TQBR 5=ZWUW 6=0 7=СлобВол 8=42000", 42, 41.5},
    };
    std::string changes = "pause 300\n";
    for (const auto& c : cases)
        changes += "change PORTFOLIO_TQ " + std::to_string(c.key) + " " + c.change + "\n";
    testing_support::TempDir folder;
    const std::string session = folder.file("session.txt");
    testing_support::WriteAll(session, DemoSession() + platform::text::Cp1251ToUtf8(changes));
    CDemoRun run(DemoMarketWithSession(session));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        QvDb2::CTable* table =
            program.GetBinding(0)->GetController().GetServerDataSource()->GetTable("PORTFOLIO_TQ");
        ASSERT_NE(table, nullptr);
        const auto number = [&](long long key, const char* column) {
            return table->GetRow(CVarType(key)).GetField(*table, column).GetDouble();
        };
        for (const auto& c : cases) {
            EXPECT_TRUE(program.PumpUntil(
                [&] { return number(c.key, "I_CURRENT_PORTFOLIO_LOT") == c.currentLots; }, 5s))
                << c.key << ": " << number(c.key, "I_CURRENT_PORTFOLIO_LOT");
            EXPECT_EQ(number(c.key, "I_OPEN_PORTFOLIO_LOT"), c.openLots) << c.key;
        }
    });
}

// An order the trader placed elsewhere, which the simulator inserts after the load, moves the planned
// position once, and once still after the user has disconnected and connected again. Expected, as
// Python's decimal has it (order 101 buys 5 lots, the new one 3, of 10 shares each):
// python3 -c "from decimal import Decimal as D; print(D(470) + (5 + 3) * D(10))"
TEST(ProgramRun, AnOrderMovesThePlannedPositionOnceAlsoAfterAReconnect) {
    testing_support::TempDir folder;
    const std::string session = folder.file("session.txt");
    testing_support::WriteAll(session, DemoSession() +
                                           "pause 300\ninsert ORDERS_TQ 107 1=WRYI 2=3 3=3800 4=3 5=12 6=2 "
                                           "7=1007 8=11400 9=3 10=WRYI 11=TQBR\n");
    CDemoRun run(DemoMarketWithSession(session));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CServerController& controller = program.GetBinding(0)->GetController();
        const auto planned = [&] {
            QvDb2::CTable* table = controller.GetServerDataSource()->GetTable("PORTFOLIO_TQ");
            return table->GetRow(CVarType(301LL)).GetField(*table, "I_PLANNED_PORTFOLIO").GetDouble();
        };
        EXPECT_TRUE(program.PumpUntil([&] { return planned() == 550; }, 5s)) << planned();
        // The user disconnects (and agrees) and connects again; the server sends the order again.
        program_test::ChooseCommandLater(program, mainframe::ID_FILE_CONNECT);
        ASSERT_TRUE(program.PumpUntil([&] { return controller.GetConnectionState() == 0; }, 10s));
        program_test::ChooseCommandLater(program, mainframe::ID_FILE_CONNECT);
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        program.Pump(1s);
        EXPECT_EQ(planned(), 550);
    });
}

TEST(ProgramRun, TheLoginFindsTheOwnClientAndTellsTheUser) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CServerController& controller = program.GetBinding(0)->GetController();
        // The trader is client 2 of the demo market; its key and last login come with its row.
        EXPECT_TRUE(program.PumpUntil([&] { return controller.GetCurrentClientId() == 2; }, 5s));
        EXPECT_EQ(controller.GetCurrentClient().login, "trader");
        EXPECT_EQ(controller.GetCurrentConnInfo().cryptoKey, "TR01-KEY");
        EXPECT_EQ(controller.GetCurrentConnInfo().lastEntry, "18:42:07 14.12.2026");
        EXPECT_TRUE(Contains(program_test::Events(program), "Соединение установлено"));
        // The status bar shows the connected icon, which the program carries as resource data.
        EXPECT_NE(program.GetFrame()->GetStatusBar().GetPaneIcon(mainframe::ID_PANE_CONNECTION), nullptr);
    });
}

TEST(ProgramRun, AServerThatNamesNoMarketsOffersEveryCatalogMarket) {
    testing_support::TempDir folder;
    const std::string session = folder.file("session.txt");
    testing_support::WriteAll(session, Session("^QV_MARKETS=TQBR,PSFU", ""));
    CDemoRun run(DemoMarketWithSession(session));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        QvModel::CMarketMap markets;
        program.GetModel(0)->GetAvailableMarkets(markets);
        EXPECT_EQ(markets.count("TQBR"), 1u);
        EXPECT_EQ(markets.count("PSFU"), 1u);
    });
}

// A child window of a view type and a window kind that writes down the frame messages it gets.
class CRecordingChild : public IChildWindowConfiguration {
public:
    CRecordingChild(int type, int kind, int contextMenu = 0)
        : m_type(type), m_kind(kind), m_contextMenu(contextMenu) {}
    std::vector<std::string> messages;

    bool GetConfiguration(CViewConfig& config, DWORD) override {
        config.atype = m_kind;
        config.ctxmenu = m_contextMenu;
        return true;
    }
    int Close() override { return 0; }
    int Hide() override { return 0; }
    int Show() override { return 0; }
    LRESULT SendFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        messages.push_back(std::to_string(message - WM_USER) + " " + std::to_string(wParam) + " " +
                           std::to_string(lParam));
        return 0;
    }
    HWND GetWindowHandle() const override { return nullptr; }
    int GetWorkspaceId() const override { return 0; }
    HMENU GetMenu() const override { return nullptr; }
    int GetViewType() const override { return m_type; }
    bool SetDragData(const SDragDropData&) override { return false; }
    bool Drop(DWORD, const SDragDropData&, POINT, DWORD&) override { return false; }

private:
    int m_type;
    int m_kind;
    int m_contextMenu;
};

TEST(ProgramRun, TheFramePassesWhatItIsToldOnToItsChildren) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        // View type, window kind: the broadcasts select by the kind.
        CRecordingChild table(0, 0), portfolio(0, 0, 1), orderBook(1, 1), bookEx(1, 11), chart(2, 3),
            scanners(11, 16), packs(9, 14), optionGraph(8, 8);
        const std::vector<CRecordingChild*> children = {&table, &portfolio, &orderBook, &bookEx,
                                                        &chart, &scanners,  &packs,     &optionGraph};
        mainframe::CMainFrame& frame = *program.GetFrame();
        for (CRecordingChild* child : children) frame.AddChildWindow(child);
        const HWND window = program.GetMainWindow();
        // A template for every table view is a record the message owns: the frame frees it after
        // handing it on (the sanitizer sees a second free or a leak).
        auto* record = new STableViewTemplateApply{"Мой", 11};
        const WPARAM owned = reinterpret_cast<WPARAM>(record);
        const std::string relayed = "76 " + std::to_string(owned) + " 6";
        // So are the records of the order books', the charts' and the option windows' managers.
        const auto apply = [](const char* name) {
            return reinterpret_cast<WPARAM>(new STemplateApply{name, {}});
        };
        const WPARAM book = apply("Стакан"), bookExLook = apply("Стакан+"), chartLook = apply("График"),
                     calculator = apply("Калькулятор");
        const std::pair<UINT, std::pair<WPARAM, LPARAM>> posts[] = {
            {WM_USER + 76, {book, 1}},  {WM_USER + 76, {bookExLook, 2}}, {WM_USER + 76, {chartLook, 3}},
            {WM_USER + 76, {owned, 6}}, {WM_USER + 76, {calculator, 7}}, {WM_USER + 76, {0, 1}},
            {WM_USER + 76, {9, 4}},     {WM_USER + 88, {0, 0}},          {WM_USER + 89, {3, 4}},
            {WM_USER + 102, {0, 0}},    {WM_USER + 402, {5, 6}},
        };
        for (const auto& [message, parameters] : posts)
            ::PostMessage(window, message, parameters.first, parameters.second);
        program.Pump(300ms);
        EXPECT_EQ(table.messages, (std::vector<std::string>{relayed, "88 0 0", "402 5 6"}));
        EXPECT_EQ(portfolio.messages, (std::vector<std::string>{relayed, "88 0 0", "71 0 0", "402 5 6"}));
        // Each book takes its own kind's; the scanners, whose view type has the extended book's
        // window-kind number, and the order packs, whose view type has the stored table's, get none.
        EXPECT_EQ(orderBook.messages,
                  (std::vector<std::string>{"76 " + std::to_string(book) + " 1", "76 0 1"}));
        EXPECT_EQ(bookEx.messages, (std::vector<std::string>{"76 " + std::to_string(bookExLook) + " 2"}));
        EXPECT_EQ(chart.messages, (std::vector<std::string>{"76 " + std::to_string(chartLook) + " 3"}));
        EXPECT_TRUE(scanners.messages.empty());
        EXPECT_TRUE(packs.messages.empty());
        EXPECT_EQ(optionGraph.messages, (std::vector<std::string>{"89 3 4"}));
        for (CRecordingChild* child : children) frame.RemoveChildWindow(child);
    });
}

TEST(ProgramRun, TheFormulaMasterOpensFromItsCommand) {
    CDemoRun run;
    std::string shown;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        // The master is modal: a timer of the test reads its caption and cancels it.
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shown = platform::text::Utf8ToCp1251(modal->windowTitle().toStdString());
                modal->close();
            }
        });
        timer.start(20);
        program_test::ChooseCommandLater(program, 33434);
        program.PumpUntil([&] { return !shown.empty(); }, 10s);
    });
    EXPECT_EQ(shown, "Мастер формул");
}

TEST(ProgramRun, TwoClicksOnTheAlertPaneOpenOneAlertWindow) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        // A click on the alerts' pane while alerts wait opens the alert window; a second refreshes it.
        CServerController& server = program.GetBinding(0)->GetController();
        ASSERT_TRUE(program.PumpUntil([&] { return server.GetAlertList().GetCount() > 0; }, 30s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        NMMOUSE click{};
        click.hdr.hwndFrom = frame.GetStatusBar().m_hWnd;
        click.hdr.code = NM_CLICK;
        click.dwItemSpec =
            static_cast<DWORD_PTR>(frame.GetStatusBar().GetPaneIndexById(mainframe::ID_PANE_ALERT));
        SendMessage(frame.m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
        const CAlertMessageDlg* first = CAlertMessageDlg::Current();
        ASSERT_NE(first, nullptr);
        const HWND window = first->m_hWnd;
        SendMessage(frame.m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
        ASSERT_EQ(CAlertMessageDlg::Current(), first);
        EXPECT_EQ(CAlertMessageDlg::Current()->m_hWnd, window);
        EXPECT_TRUE(IsWindowVisible(window));
        const std::vector<std::string> events = program_test::Events(program);
        EXPECT_EQ(std::count_if(
                      events.begin(), events.end(),
                      [](const std::string& e) { return e.find("ещё не доступно") != std::string::npos; }),
                  0);
    });
}

TEST(ProgramRun, TheUsersFilesSurviveAnExitAndAStart) {
    CDemoRun run;
    // The user chose the board and a market this server does not offer.
    testing_support::WriteAll(
        GetMarketsFilePath(),
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
        "<MarketsView use=\"1\"><market code=\"TQBR\"/><market code=\"MOEX\"/></MarketsView>\n");
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        QvModel::CModel& model = *program.GetModel(0);
        EXPECT_TRUE(model.IsMarketFilterOn());
        EXPECT_TRUE(model.IsMarketChosen("TQBR"));
        EXPECT_FALSE(model.IsMarketChosen("PSFU"));
        // A password the user lets the program keep, on the second server: the own-server
        // connector's login names it.
        auto& qv = const_cast<ConnectorsSettings::ConnectorSettings_QV&>(
            *program.GetController()->FindQvConnectorSettings());
        qv.login = "second";
        qv.password = "s3cret-pass";
    });

    const std::string markets = testing_support::ReadAll(GetMarketsFilePath());
    EXPECT_NE(markets.find("\"TQBR\""), std::string::npos);
    EXPECT_NE(markets.find("\"MOEX\""), std::string::npos) << "the choice is the user's: " << markets;
    const std::string config = testing_support::ReadAll(GetConfigFilePath());
    EXPECT_NE(config.find("second"), std::string::npos) << "the settings were saved at exit";
    EXPECT_EQ(config.find("s3cret-pass"), std::string::npos) << "no password in clear";
    EXPECT_EQ(config.find(std::to_string(run.Port())), std::string::npos)
        << "the demo address is not the user's";

    // The next start reads both again and still connects to the demo server.
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        EXPECT_TRUE(program.GetModel(0)->IsMarketChosen("TQBR"));
        EXPECT_FALSE(program.GetModel(0)->IsMarketChosen("PSFU"));
        const SConnectionSettings& second = program.GetController()->GetSettings()->m_servers[1].Connection;
        EXPECT_EQ(second.User, "second");
        EXPECT_EQ(second.Passwd, "s3cret-pass");
    });
}

}  // namespace
