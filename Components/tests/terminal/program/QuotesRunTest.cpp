// The quotes boards in the running program against the demo market: after the load the program asks
// for the quote and trade tables of the markets the user works with, and a quotes view of the board
// shows the board's instruments with their prices moving as the market walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/dialogs/ui/MarketsTreeCombo.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

using namespace program_test;

std::map<std::string, std::string> LastPrices(CTableView& view) {
    std::map<std::string, std::string> prices;
    QvDb2::CTableRepresentationBase& rows = *view.GetRepresentation();
    for (unsigned i = 0; i < rows.GetCachedRowCount(); ++i)
        prices[rows.GetBaseField(i, "I_NAME").GetString()] = rows.GetBaseField(i, "I_LAST").GetString();
    return prices;
}

int Moved(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& now) {
    int moved = 0;
    for (const auto& [name, price] : now) {
        const auto was = before.find(name);
        if (was != before.end() && was->second != price) ++moved;
    }
    return moved;
}

TEST(QuotesRun, TheBoardsQuotesViewShowsItsInstrumentsMovingWithTheMarket) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        // The market the tool bar shows is the one the commands work with.
        const std::string shown = frame.GetMarketsCombo()->GetSelectedText();
        EXPECT_FALSE(shown.empty());
        EXPECT_EQ(
            program.GetBinding(0)->GetModel().GetMarket(program.GetBinding(0)->GetCurrentMarketCode()).name,
            shown);
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        frame.OnIdle();
        ASSERT_TRUE(frame.UIIsEnabled(32993)) << "Текущие котировки";
        program_test::ChooseCommandLater(program, 32993);
        CTableView* view = nullptr;
        program.PumpUntil([&] { return (view = FindTableView(frame, "QUOTES_TQ*")) != nullptr; }, 10s);
        ASSERT_NE(view, nullptr);
        program.PumpUntil([&] { return view->GetRepresentation()->GetCachedRowCount() >= 20; }, 20s);
        const HWND list = GetDlgItem(view->m_hWnd, CTableView::kListId);
        // The list takes the rows a turn of the loop after the view has them.
        EXPECT_TRUE(program.PumpUntil([&] { return ::SendMessage(list, LVM_GETITEMCOUNT, 0, 0) >= 20; }, 5s))
            << "the board's instruments are listed";
        const std::map<std::string, std::string> opened = LastPrices(*view);
        EXPECT_TRUE(program.PumpUntil([&] { return Moved(opened, LastPrices(*view)) >= 3; }, 60s))
            << Moved(opened, LastPrices(*view)) << " of " << opened.size() << " moved";
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "quotes-board");
    });
}

// The program's frames that ask for a table's rows to come as they change ("106"), by table.
std::vector<std::string> StartedTables(const std::string& recording) {
    const std::string stream = testing_support::ReadAll(recording);
    std::vector<std::string> tables;
    const std::string start =
        "\x1c"
        "106\x1d";
    for (std::size_t at = stream.find(start); at != std::string::npos; at = stream.find(start, at + 1)) {
        const std::size_t name = at + start.size();
        tables.push_back(stream.substr(name, stream.find('\x1c', name) - name));
    }
    return tables;
}

bool IsStarted(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(QuotesRun, OnlyTheChosenMarketsBoardsAreStarted) {
    testing_support::TempDir folder;
    const std::string recording = folder.file("received.bin");
    CDemoRun run(DemoMarket({"--record", recording}));
    testing_support::WriteAll(GetMarketsFilePath(),
                              "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                              "<MarketsView use=\"1\"><market code=\"PSFU\"/></MarketsView>\n");
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        program.PumpUntil([&] { return IsStarted(StartedTables(recording), "QUOTES_PSFU"); }, 10s);
        const std::vector<std::string> started = StartedTables(recording);
        EXPECT_TRUE(IsStarted(started, "QUOTES_PSFU")) << ::testing::PrintToString(started);
        EXPECT_TRUE(IsStarted(started, "ALL_TRADES_PSFU"));
        EXPECT_FALSE(IsStarted(started, "QUOTES_TQ")) << "the user works with the futures board only";
        EXPECT_FALSE(IsStarted(started, "ALL_TRADES_TQ"));
    });
}

}  // namespace
