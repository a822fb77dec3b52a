// The frame's own commands in the running program against the demo market: the outside connectors'
// tables open on the first server, "Отключить клиента" asks the server to drop the current client, and
// the frame and its table windows wear the program's icons.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/program/ProgramTestSupport.h"

using program_test::CDemoRun;
using namespace std::chrono_literals;

TEST(FrameCommandsRun, TheOwnOrdersDealsAndPortfolioOpenOnTheFirstServer) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        const struct {
            UINT command;
            const char* table;
            int draw;
        } expected[] = {
            {33578, "LOCAL_EXT_ORDERS", 3}, {33579, "LOCAL_EXT_DEALS", 3}, {33642, "LOCAL_EXT_PORTFOLIO", 5}};
        for (const auto& want : expected) {
            SCOPED_TRACE(want.table);
            ASSERT_TRUE(program_test::ChooseCommand(program, want.command));
            CTableView* view = nullptr;
            EXPECT_TRUE(program.PumpUntil(
                [&] { return (view = program_test::FindTableView(frame, want.table)); }, 10s));
            if (!view) continue;
            EXPECT_EQ(view->GetOptions().serverIndex, 0);
            EXPECT_EQ(view->GetOptions().draw, want.draw);
            EXPECT_TRUE(view->GetOptions().order);
        }
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "adapter-tables");
    });
}

TEST(FrameCommandsRun, DisconnectingAClientSendsItsLoginToTheServer) {
    program_test::RecordedRun({}, [&](program::CProgram& program, const std::string& recording) {
        QvModel::CClientMap clients;
        ASSERT_TRUE(program.GetModel(0)->GetClients(clients));
        // A client with a login among those the clients pane shows.
        ASSERT_TRUE(program_test::ShowClientsPane(program));
        clients::CClientsView* view = program.GetClientsView();
        ASSERT_NE(view, nullptr);
        auto client = clients.end();
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                client = std::find_if(clients.begin(), clients.end(), [&](const auto& entry) {
                    return !entry.second.login.empty() &&
                           view->GetClientTree().Find(static_cast<LONG>(entry.second.id));
                });
                return client != clients.end();
            },
            10s));
        const std::string request =
            "\x1c"
            "100\x1d"
            "602\x1f" +
            client->second.login + "\x1c";
        const auto received = [&] {
            std::ifstream in(recording, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            return bytes.find(request) != std::string::npos;
        };
        EXPECT_FALSE(received());
        // From the client's node in the clients pane, which makes it the current one.
        ASSERT_TRUE(program_test::ChooseOnClient(program, static_cast<LONG>(client->second.id),
                                                 {"Отключить клиента"}));
        EXPECT_TRUE(program.PumpUntil(received, 10s));
        // The server's answer is no error.
        program_test::PumpToShowNothingComes(program);
        EXPECT_EQ(program.GetBinding(0)->GetConnectionState(), CServerController::kLoggedIn);
    });
}

// The instruments the strategies operate: the board's quotes under the title the view knows them by,
// with their name, date and time.
TEST(FrameCommandsRun, TheOperatingInstrumentsAreTheBoardsQuotesByNameDateAndTime) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        // No menu item, tool bar button or key gives the operating instruments.
        PostMessage(frame.m_hWnd, WM_COMMAND, 33630, 0);
        CTableView* view = nullptr;
        ASSERT_TRUE(program.PumpUntil(
            [&] { return (view = program_test::FindTableView(frame, "QUOTES_TQ*")); }, 10s));
        EXPECT_EQ(view->GetOptions().title, "OPERATING_INSTRUMENTS");
        EXPECT_EQ(view->GetOptions().market, "TQBR");
        EXPECT_EQ(view->GetOptions().draw, 6);
        QvDb2::CTable* quotes = program.GetBinding(0)->GetController().GetDataSource()->GetTable("QUOTES_TQ");
        ASSERT_NE(quotes, nullptr);
        std::vector<int> expected;
        for (const char* field : {"I_NAME", "I_DATE", "I_TIME"})
            if (const int column = quotes->GetColumnIndex(field, -1); column >= 0) expected.push_back(column);
        EXPECT_EQ(view->GetOptions().columns, expected);
    });
}

// The frame wears the program's palm and every table window an icon of its kind, none the toolkit's own.
TEST(FrameCommandsRun, TheFrameAndItsTableWindowsWearTheProgramsIcons) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        const auto iconOf = [](HWND window) {
            return reinterpret_cast<HICON>(SendMessage(window, WM_GETICON, ICON_SMALL2, 0));
        };
        EXPECT_NE(iconOf(frame.m_hWnd), nullptr) << "the frame";
        ASSERT_NE(program_test::OpenBoardQuotes(program, "TQBR"), nullptr);
        // Quotes (kind 1), orders (11), deals (12), stop-losses (14) and the clients (no kind of these).
        const struct {
            UINT command;
            const char* table;
        } views[] = {{32993, "QUOTES_TQ*"},
                     {32958, "ORDERS_TQ"},
                     {32959, "DEALS_TQ"},
                     {32960, "STOPLOSS_TQ"},
                     {218, "CLIENTS"}};
        std::vector<QImage> images;
        for (const auto& want : views) {
            SCOPED_TRACE(want.table);
            if (want.command != 32993) {
                ASSERT_TRUE(program_test::ChooseCommand(program, want.command));
            }
            CTableView* view = nullptr;
            ASSERT_TRUE(program.PumpUntil(
                [&] { return (view = program_test::FindTableView(frame, want.table)); }, 10s));
            HICON icon = nullptr;
            for (HWND up = GetParent(view->m_hWnd); up && !icon; up = GetParent(up))
                if (GetWindowLong(up, GWL_EXSTYLE) & WS_EX_MDICHILD) icon = iconOf(up);
            ASSERT_NE(icon, nullptr);
            images.push_back(platform::gdi::IconImage(icon));
        }
        for (size_t a = 0; a < images.size(); ++a)
            for (size_t b = a + 1; b < images.size(); ++b)
                EXPECT_NE(images[a], images[b])
                    << views[a].table << " and " << views[b].table << " look alike";
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "window-icons");
    });
}

// "Справочник валют" is offered for the market's references; the demo server has no currency table, and
// the command opens no empty window of it.
TEST(FrameCommandsRun, TheCurrenciesOfAServerWithoutThemOpenNoEmptyWindow) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        const size_t before = frame.GetChildWindows().size();
        // No menu item, tool bar button or key gives the currencies.
        SendMessage(frame.m_hWnd, WM_COMMAND, 33645, 0);
        program_test::PumpToShowNothingComes(program);
        EXPECT_EQ(program_test::FindTableView(frame, "CURRENCY"), nullptr);
        EXPECT_EQ(frame.GetChildWindows().size(), before);
    });
}
