// The quotes boards in the running program against the demo market: after the load the program asks
// for the quote and trade tables of the markets the user works with, and a quotes view of the board
// shows the board's instruments with their prices moving as the market walks.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/dialogs/ui/MarketsTreeCombo.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

using namespace program_test;

// Takes a snapshot of the price texts by instrument name, read from the view's representation and
// not from the list control. Two rows of one name leave the later one's price. The prices stay
// text, so two snapshots compare without any rounding.
std::map<std::string, std::string> LastPrices(CTableView& view) {
    std::map<std::string, std::string> prices;
    QvDb2::CTableRepresentationBase& rows = *view.GetRepresentation();
    // The loop covers the cached rows, so a snapshot taken before the rows come is empty, and
    // Moved then counts nothing against it.
    for (unsigned i = 0; i < rows.GetCachedRowCount(); ++i)
        prices[rows.GetBaseField(i, "I_NAME").GetString()] = rows.GetBaseField(i, "I_LAST").GetString();
    return prices;
}

// Counts the names found in both snapshots whose price text differs. With before {A: 10, B: 5} and
// now {A: 11, B: 5, C: 7} the result is 1: A moved, B did not, and C has no earlier price to
// compare with.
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
        // The board is chosen before the command, since the wait below looks for a view of this
        // board's quotes by the pattern QUOTES_TQ*.
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        frame.OnIdle();
        ASSERT_TRUE(frame.UIIsEnabled(32993)) << "Текущие котировки";
        program_test::ChooseCommandLater(program, 32993);
        CTableView* view = nullptr;
        // The view is not there yet when the command has been queued, so the condition looks it up
        // on each turn and stores it as it goes. The wait's own result is dropped because the
        // check on the pointer below decides.
        program.PumpUntil([&] { return (view = FindTableView(frame, "QUOTES_TQ*")) != nullptr; }, 10s);
        ASSERT_NE(view, nullptr);
        program.PumpUntil([&] { return view->GetRepresentation()->GetCachedRowCount() >= 20; }, 20s);
        const HWND list = GetDlgItem(view->m_hWnd, CTableView::kListId);
        // The list takes the rows a turn of the loop after the view has them.
        EXPECT_TRUE(program.PumpUntil([&] { return ::SendMessage(list, LVM_GETITEMCOUNT, 0, 0) >= 20; }, 5s))
            << "the board's instruments are listed";
        // The opening prices are taken once the list has at least 20 rows, so there is something
        // to compare with. Later snapshots are held against this one and not against each other: a
        // price that has walked back to its opening text does not count as moved.
        const std::map<std::string, std::string> opened = LastPrices(*view);
        EXPECT_TRUE(program.PumpUntil([&] { return Moved(opened, LastPrices(*view)) >= 3; }, 60s))
            << Moved(opened, LastPrices(*view)) << " of " << opened.size() << " moved";
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "quotes-board");
    });
}

// Cuts spaces from the end and leaves those at the start. A text of spaces alone becomes empty,
// and the empty check before back() keeps that case valid.
std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Each instrument's number in the view's own «№» column, by its name.
std::map<std::string, std::string> Numbers(CTableView& view) {
    const HWND list = view.GetList();
    std::map<std::string, std::string> numbers;
    // One row index serves both the representation and the list, so the pairs are right as long as
    // both hold the rows in the same order. Callers wait for the rows to settle before they read.
    for (int row = 0; row < ::SendMessage(list, LVM_GETITEMCOUNT, 0, 0); ++row)
        numbers[view.GetRepresentation()->GetBaseField(static_cast<unsigned>(row), "I_NAME").GetString()] =
            Trimmed(ListCellText(list, row, 0));
    return numbers;
}

// The quote rows' own key is the table engine's, handed out anew on a reload: the view does not show
// it. Its own numbering, switched on in «Столбцы», counts from 1 and keeps each instrument's number
// through «Обновить таблицу».
TEST(QuotesRun, TheViewsOwnNumbersCountFromOneAndStayThroughARefresh) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(DismissNotices(program));
        CTableView* view = OpenBoardQuotes(program, "TQBR");
        ASSERT_NE(view, nullptr);
        const HWND list = view->GetList();
        ASSERT_TRUE(
            program.PumpUntil([&] { return ::SendMessage(list, LVM_GETITEMCOUNT, 0, 0) >= 20; }, 20s));
        // Reads the header afresh on each call, so the same lambda gives the columns before and
        // after the settings dialog changes them.
        const auto captions = [&] {
            std::vector<std::string> shown;
            const HWND header = reinterpret_cast<HWND>(::SendMessage(list, LVM_GETHEADER, 0, 0));
            for (int k = 0; k < ::SendMessage(header, HDM_GETITEMCOUNT, 0, 0); ++k)
                shown.push_back(Trimmed(ListColumnCaption(list, k)));
            return shown;
        };
        const std::vector<std::string> opened = captions();
        // The number column must be absent at first; otherwise finding it at the front later would
        // not show that the dialog switched it on.
        EXPECT_EQ(std::count(opened.begin(), opened.end(), "№"), 0) << testing::PrintToString(opened);

        // The handler is set up before the menu is used, because the dialog it answers comes up
        // from that menu choice.
        ui_input::CWhenShown columns("Столбцы", [&](HWND dialog) {
            program_test::CheckMark(dialog, IDC_COLUMNS_NUMBERING);
            ClickButton(dialog, IDOK);
        });
        ASSERT_TRUE(ui_input::RightClickAndChoose(list, ListCellPoint(list, 0, 1),
                                                  {"Настройки столбцов", "Настроить..."}));
        // Having been seen is not enough: the dialog counts as seen while it is still open. The
        // columns are read after no modal window is left.
        ASSERT_TRUE(
            program.PumpUntil([&] { return columns.Seen() && !QApplication::activeModalWidget(); }, 10s));
        ASSERT_FALSE(captions().empty());
        EXPECT_EQ(captions().front(), "№");
        const std::map<std::string, std::string> before = Numbers(*view);
        std::vector<std::string> counted;
        for (const auto& [name, number] : before) counted.push_back(number);
        // The map gives the numbers in the order of the names, so they are sorted here, and by
        // value: as text, 10 would come before 2. With 25 instruments the ends must then be 1 and
        // 25.
        std::sort(counted.begin(), counted.end(),
                  [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); });
        ASSERT_FALSE(counted.empty());
        EXPECT_EQ(counted.front(), "1");
        EXPECT_EQ(counted.back(), std::to_string(counted.size()));

        // The first row's key is kept as the mark of a reload. Without it the comparison at the
        // end could pass on the old rows, before the refresh has done anything.
        const std::string firstKey = view->GetRepresentation()->GetBaseField(0, "I_RID").GetString();
        ASSERT_TRUE(ui_input::RightClickAndChoose(list, ListCellPoint(list, 0, 1), {"Обновить таблицу"}));
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                // The row count is tested first, so that row 0 is not read while the table is
                // empty in the middle of the reload. The list must also be back at its old length,
                // or Numbers would return fewer names.
                return view->GetRepresentation()->GetCachedRowCount() > 0 &&
                       view->GetRepresentation()->GetBaseField(0, "I_RID").GetString() != firstKey &&
                       ::SendMessage(list, LVM_GETITEMCOUNT, 0, 0) == static_cast<LRESULT>(before.size());
            },
            20s))
            << "the rows come again under new keys";
        // A further half second lets a late renumbering show itself before the maps are compared,
        // names and numbers together.
        program.Pump(500ms);
        EXPECT_EQ(Numbers(*view), before);
    });
}

// The program's frames that ask for a table's rows to come as they change ("106"), by table.
std::vector<std::string> StartedTables(const std::string& recording) {
    // The whole file is read again on each call, so the function can be polled while the recording
    // still grows.
    const std::string stream = testing_support::ReadAll(recording);
    std::vector<std::string> tables;
    // The literal is in two pieces because a hex escape takes in every hex digit after it: written
    // as one, the digits 106 would become part of the \x1c escape.
    const std::string start =
        "\x1c"
        "106\x1d";
    for (std::size_t at = stream.find(start); at != std::string::npos; at = stream.find(start, at + 1)) {
        // The name runs from behind the marker to the next 0x1C byte. For the bytes 0x1C 106 0x1D
        // QUOTES_TQ 0x1C it is QUOTES_TQ. If no closing byte has been recorded yet, the rest of
        // the stream is taken.
        const std::size_t name = at + start.size();
        tables.push_back(stream.substr(name, stream.find('\x1c', name) - name));
    }
    return tables;
}

// Matches the whole name, so QUOTES_TQ is not found in a longer name that begins with it.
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
        // Waiting for the futures board's table comes first: once its request is recorded, the
        // absence of the other board's requests below says something about the choice of markets
        // and not about an early look.
        program.PumpUntil([&] { return IsStarted(StartedTables(recording), "QUOTES_PSFU"); }, 10s);
        const std::vector<std::string> started = StartedTables(recording);
        EXPECT_TRUE(IsStarted(started, "QUOTES_PSFU")) << ::testing::PrintToString(started);
        EXPECT_TRUE(IsStarted(started, "ALL_TRADES_PSFU"));
        EXPECT_FALSE(IsStarted(started, "QUOTES_TQ")) << "the user works with the futures board only";
        EXPECT_FALSE(IsStarted(started, "ALL_TRADES_TQ"));
    });
}

}  // namespace
