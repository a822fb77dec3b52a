// The running program's desktop: what one run arranged comes back at the next start from the exit
// file; a file that cannot be restored leaves the first desktop and stays beside; the "Конфигурация"
// commands write and read named files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "common/Shell.h"
#include "platform/ui/frame/Monitor.h"
#include "platform/text/Text.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/frame/Frame.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/app/ui/DesktopConfig.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/clients/ui/MarketScannersView.h"
#include "terminal/clients/ui/ScannerAlertFrame.h"
#include "terminal/orderbook/ui/OrderBookViewEx.h"
#include "terminal/orders/ui/OrderPacksView.h"
#include "terminal/program/ProgramParts.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/TableRepresentationBase.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

using namespace std::chrono_literals;

// Menu command ids that the "Конфигурация" test sends. New goes through ChooseCommand; Open and
// Save As go through ChooseCommandLater, because each of those waits in a file dialog which the
// test has to answer while the program keeps running.
constexpr UINT ID_CONFIG_NEW = 33055;
constexpr UINT ID_CONFIG_OPEN = 33056;
constexpr UINT ID_CONFIG_SAVE_AS = 33058;

// Reads in binary, so the bytes compare exactly with what was written. A file that cannot be
// opened gives an empty string rather than an error, so a test that cares whether the file is
// there asks the file system separately or looks for some text in the result. The path is the
// UTF-8 one.
std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Replaces the whole file. The folders are created first because an output stream does not create
// them, and the temporary stream closes at the end of the statement, so the bytes are on disk
// before the next run or load looks at them.
void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The file names are CP1251 in the program and UTF-8 on disk.
std::string OnDisk(const std::string& path) { return platform::text::Cp1251ToUtf8(path); }

// The reference leads into the settings of the program passed in, so an assignment takes effect in
// that running program. It belongs to that program: each run's callback asks for it again instead
// of keeping it.
SGeneralSettings& General(program::CProgram& program) {
    return program.GetController()->GetSettings()->m_general;
}

// The desktop is saved at exit and opened at start; true once the first server has loaded.
bool KeepsTheDesktopOnceLoggedIn(program::CProgram& program) {
    // Both flags are set before the wait and stay set if it times out. A false result means that
    // the data did not come within 30 seconds, and the callers assert on it.
    General(program).ConfigAutoOpen = 1;
    General(program).ConfigAutoSave = 1;
    return program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s);
}

// Walks the child windows of all desks, hidden ones included, and keeps the table names in window
// order. Comparing the whole vector therefore checks the order of the table views and that there
// is no extra one; other kinds of window, such as order books, do not show up here.
std::vector<std::string> Tables(mainframe::CMainFrame& frame) {
    std::vector<std::string> tables;
    for (IChildWindowConfiguration* child : frame.GetChildWindows()) {
        // A child that is not a CChildFrame, or whose view is not a table view, ends as a null
        // pointer and is passed over.
        const auto* childFrame = dynamic_cast<mainframe::CChildFrame*>(child);
        const auto* view = childFrame ? dynamic_cast<const CTableView*>(childFrame->GetView()) : nullptr;
        if (view) tables.push_back(view->GetOptions().table);
    }
    return tables;
}

// What differs between runs: the windows' handles, and the pixels the docks and the tabbed MDI
// client settle the panes and child frames at once shown.
std::string WithoutRunGeometry(const std::string& text) {
    // The space at the start of each pattern is part of the match and marks where an attribute
    // name begins, so " wnd=" does not match inside " clientwnd=". For example, <child
    // clientwnd="512" wnd="7" table="X"> becomes <child table="X">.
    const std::string handles = std::regex_replace(text, std::regex(" clientwnd=\"[0-9]+\""), "");
    const std::string children = std::regex_replace(handles, std::regex(" wnd=\"[^\"]*\""), "");
    // The digits class also takes a minus sign, since a window can lie left of or above the
    // origin: rectleft="-8" is removed just as rectleft="8" is.
    return std::regex_replace(
        children,
        std::regex(" (height|width|floatbottom|floatright|rectbottom|rectleft|rectright|recttop)="
                   "\"[0-9-]+\""),
        "");
}

// Two runs on one CDemoRun: the first arranges two desks, a pane, the clock and a tool bar and
// exits; the second finds them all again and then saves the desktop once more, to show that
// restoring and capturing lose nothing.
TEST(DesktopRun, TheNextStartBringsBackTheDesksViewsPanesAndBarsOfTheLastExit) {
    program_test::CDemoRun run;
    // Declared outside the callbacks because the path is asked of the running program but the file
    // is read after that program has exited.
    std::string exitFile;
    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        General(program).ConfigAutoOpen = 1;
        General(program).ConfigAutoSave = 1;
        // Asked while the program runs, since the path depends on its settings: the English test
        // at the end of this file gets last.xml from the same call.
        exitFile = mainframe::CMainFrame::GetExitDesktopPath();
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        // The title is set besides the table so that the second run can tell a view restored with
        // its options from one merely opened anew on the same table.
        auto first = std::make_unique<TableViewOptions>();
        first->table = "SECURITIES_TQBR";
        first->title = "Бумаги";
        ASSERT_NE(program_test::OpenTableView(program, std::move(first), 1), nullptr);
        // Adding the desk between the two views gives one view to each: the new desk becomes
        // current, so SECURITIES_TQBR stays on desk 0 and QUOTES_TQ opens on desk 1.
        ASSERT_TRUE(program_test::AddDesk(program, "Второй"));
        auto second = std::make_unique<TableViewOptions>();
        second->table = "QUOTES_TQ";
        ASSERT_NE(program_test::OpenTableView(program, std::move(second), 0), nullptr);
        ASSERT_TRUE(program_test::ChooseCommand(program, mainframe::kPaneCommands[mainframe::kEventsPane]));
        ASSERT_TRUE(program_test::ChooseCommand(program, mainframe::ID_VIEW_FORTS_TIME));
        ASSERT_TRUE(program_test::ChooseCommand(program, 33267));  // the orders bar
        // The exit must find the bar already hidden, so the run does not end before the command
        // has taken effect.
        ASSERT_TRUE(program.PumpUntil([&] { return !frame.IsBandVisible(mainframe::kOrdersToolBar); }, 5s));
    });
    // A failed ASSERT inside a callback leaves just that callback, and the test body goes on after
    // Run. This stops the test when the path was not obtained at all.
    ASSERT_FALSE(exitFile.empty());
    const std::string saved = Read(OnDisk(exitFile));
    // The attribute marks a desktop of this program; the whole file is printed when it is missing.
    ASSERT_NE(saved.find("program_name=\"qvadmin\""), std::string::npos) << saved;
    // Empty output means both that the XML is well formed and that xmllint ran: errors are sent to
    // the same output, so a machine without the tool fails here as well. The quotes keep a path
    // with spaces in one piece.
    EXPECT_EQ(testing_support::Shell("xmllint --noout '" + OnDisk(exitFile) + "' 2>&1").output, "");

    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        // The frame lays its docks out once it has shown.
        program.Pump(300ms);
        const mainframe::CDesks& desks = frame.GetDesks();
        ASSERT_EQ(desks.GetCount(), 2);
        EXPECT_EQ(desks.GetName(0), "Основной");
        EXPECT_EQ(desks.GetName(1), "Второй");
        // The second desk was current when the first run ended, and that choice is part of what is
        // restored.
        EXPECT_EQ(desks.GetCurrent(), 1);
        // Both tables are listed although one desk is hidden, because the frame's child windows
        // are not limited to the current desk.
        EXPECT_EQ(Tables(frame), (std::vector<std::string>{"SECURITIES_TQBR", "QUOTES_TQ"}));
        ASSERT_EQ(desks.GetWindows(0).size(), 1u);
        ASSERT_EQ(desks.GetWindows(1).size(), 1u);
        EXPECT_FALSE(IsWindowVisible(desks.GetWindows(0)[0])) << "the other desk's view waits hidden";
        EXPECT_TRUE(IsWindowVisible(desks.GetWindows(1)[0]));
        CTableView* securities = program_test::FindTableView(frame, "SECURITIES_TQBR");
        ASSERT_NE(securities, nullptr);
        EXPECT_EQ(securities->GetOptions().title, "Бумаги");
        EXPECT_TRUE(frame.IsPaneVisible(mainframe::kEventsPane));
        EXPECT_FALSE(frame.IsPaneVisible(mainframe::kClientsPane));
        // The bar is compared with what the file says, not with a fixed value. If the file has
        // prikaztoolbar="1", the right side is false and the bar must be visible; if it does not,
        // the right side is true and the bar must be hidden.
        EXPECT_TRUE(frame.IsBandVisible(mainframe::kOrdersToolBar) !=
                    (saved.find("prikaztoolbar=\"1\"") == std::string::npos));
        // The clock pane shows this part after the first run's ID_VIEW_FORTS_TIME command, so
        // finding it proves that the choice came back.
        EXPECT_NE(frame.GetStatusBar().GetPaneText(mainframe::ID_PANE_CLOCK).find("FORTS: "),
                  std::string::npos);

        // Captured again, the desktop writes the same file; but for the market, which the exit took
        // after the load (the one the catalog puts first) and which is none before this run's load.
        const std::string again = GetDesktopConfigFolder() + "again.xml";
        ASSERT_TRUE(frame.SaveDesktopToFile(again));
        // Makes sure the attribute that the comparison below cuts out was really saved by the
        // exit, since cutting it out would otherwise hide its absence.
        EXPECT_NE(saved.find("ChoosenMarket=\"TQBR\""), std::string::npos);
        const auto withoutMarket = [](const std::string& text) {
            return std::regex_replace(WithoutRunGeometry(text), std::regex(" ChoosenMarket=\"[^\"]*\""), "");
        };
        // Both sides go through the same filter, so what remains, such as desks, tables, titles,
        // panes and bars, must match character for character, in the same order.
        EXPECT_EQ(withoutMarket(Read(OnDisk(again))), withoutMarket(saved));
    });
}

// A newcomer's first minutes: the tool bar's market is the share board, its "Котировки" button opens
// that board's quotes, and the next start brings them back; the settings file keeps the two choices
// that do it.
TEST(DesktopRun, ANewcomerStartsOnTheSharesAndFindsHisDesktopAgainAtTheNextStart) {
    // Unlike the other tests, this one sets neither ConfigAutoOpen nor ConfigAutoSave. The
    // desktop's return in the second run rests on the values the program chose by itself, which
    // are then looked up in the settings file.
    program_test::CDemoRun run;
    ASSERT_FALSE(std::filesystem::exists(OnDisk(GetConfigFilePath()))) << "a new profile";
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        // The first start's window shows all of itself, on the tests' small screen too.
        MONITORINFO screen{};
        // GetMonitorInfo reads the size first to learn which structure it was given, and fails if
        // it is not set.
        screen.cbSize = sizeof screen;
        ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &screen));
        RECT client{};
        GetClientRect(frame.m_hWnd, &client);
        // The client rectangle is relative to the window and the work area is in screen
        // coordinates, so both corners are mapped to the screen before comparing. Right and bottom
        // lie one past the last pixel, so being equal to the work area's edge still fits.
        POINT corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
        MapWindowPoints(frame.m_hWnd, nullptr, corners, 2);
        EXPECT_TRUE(corners[0].x >= screen.rcWork.left && corners[0].y >= screen.rcWork.top &&
                    corners[1].x <= screen.rcWork.right && corners[1].y <= screen.rcWork.bottom)
            << corners[0].x << "," << corners[0].y << "," << corners[1].x << "," << corners[1].y;
        // The result of the wait is dropped on purpose: the check after it fails on a timeout and
        // prints the text the combo box really had.
        program.PumpUntil(
            [&] { return platform::ui::WindowText(frame.GetMarketsCombo()->m_hWnd) == "Акции Т+"; }, 10s);
        EXPECT_EQ(platform::ui::WindowText(frame.GetMarketsCombo()->m_hWnd), "Акции Т+");
        // The user's click on the button.
        auto* bar =
            qobject_cast<QToolBar*>(platform::ui::WidgetOf(frame.GetToolBar(mainframe::kMainToolBar)));
        ASSERT_NE(bar, nullptr);
        QWidget* button = nullptr;
        std::string captions;
        // The captions are gathered as the loop goes so that a failure can list the buttons the
        // bar did have. Qt's text is turned into CP1251 first, because the literals it is compared
        // with are in that encoding.
        for (QAction* action : bar->actions()) {
            const std::string caption = platform::text::Utf8ToCp1251(action->text().toStdString());
            captions += caption + ";";
            // Either caption is accepted; the loop does not stop at a match, so if both were on
            // the bar the later one would be clicked.
            if (caption == "Котировки" || caption == "Текущие котировки")
                button = bar->widgetForAction(action);
        }
        ASSERT_NE(button, nullptr) << captions;
        // The click is given to the top-level window at the button's place, not to the button
        // itself, so Qt has to find the widget under the point as it does for a real mouse. That
        // is why the button's centre is mapped into the window's coordinates.
        QWidget* top = button->window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(top, button->rect().center()));
        EXPECT_TRUE(program.PumpUntil(
            [&] { return program_test::FindTableView(frame, "QUOTES_TQ*") != nullptr; }, 10s))
            << ::testing::PrintToString(Tables(frame));
    });
    // Nothing was lost at the first start: no word of a desktop that could not be brought back.
    for (const std::string& box : run.boxes)
        EXPECT_EQ(box.find("Файл конфигурации"), std::string::npos) << box;
    // Read after the run has ended, so the text includes what the program writes to its settings
    // on the way out.
    const std::string file = Read(OnDisk(GetConfigFilePath()));
    EXPECT_NE(file.find("ConfigAutoOpen=\"1\""), std::string::npos);
    EXPECT_NE(file.find("ConfigAutoSave=\"1\""), std::string::npos);

    // Nothing is set, opened or clicked in this run, so a quotes view can come from the restored
    // desktop alone.
    run.Run([&](program::CProgram& program) {
        program.PumpUntil(
            [&] { return program_test::FindTableView(*program.GetFrame(), "QUOTES_TQ*") != nullptr; }, 10s);
        EXPECT_NE(program_test::FindTableView(*program.GetFrame(), "QUOTES_TQ*"), nullptr)
            << "back at the start";
    });
}

// The view of one order pack comes back with that pack, the market scanners' view as it was; a pack
// that went since leaves its view out.
TEST(DesktopRun, ThePackAndTheScannersViewsComeBackAtTheNextStart) {
    // Each name takes three runs on the same profile: the first makes the pack and opens both
    // views, the second finds them and removes the packs, and the third finds the scanners' view
    // without the pack's.
    program_test::CDemoRun run;
    // The letter is one byte in CP1251, so this is a name of 80 characters and 80 bytes. The title
    // check in the second run then shows that a long name comes back whole.
    const std::string longName(80, 'Ж');
    // Goes from the program's main frame to the model afresh on every call, since each run has its
    // own program. The cast is to a reference, so a frame of another type would throw instead of
    // giving null.
    const auto packs = [](program::CProgram& program) -> COrderPacksModel& {
        return dynamic_cast<program::CProgramFrame&>(*program.GetController()->GetMainFrame())
            .GetPacks()
            .GetModel();
    };
    for (const std::string& name : {std::string("Вечер"), longName}) {
        SCOPED_TRACE(name.size());
        run.Run([&](program::CProgram& program) {
            General(program).ConfigAutoOpen = 1;
            General(program).ConfigAutoSave = 1;
            COrderPacksModel& model = packs(program);
            // Two other packs go in first so that the tested one stands at index 2. A restore that
            // simply took the first pack would then show the wrong title and the wrong current
            // index.
            for (const char* other : {"Утро", "День"}) {
                SOrderPack pack;
                pack.name = other;
                model.AddPack(pack);
            }
            SOrderPack pack;
            pack.name = name;
            model.AddPack(pack);
            // Opens the view of the pack at index 2: 0 is "Утро", 1 is "День", 2 is the pack named
            // in this round.
            dynamic_cast<program::CProgramFrame&>(*program.GetController()->GetMainFrame())
                .GetPacks()
                .OpenPackView(2);
            ASSERT_TRUE(program_test::ChooseCommand(program, clients::kMarketScannersCommand));
            // The pack's view is expected as soon as the command returns, while the scanners' view
            // is given up to five seconds. Both must exist before the run ends, or the exit would
            // have nothing to save.
            ASSERT_NE(program_test::FindView<CPackView>(program), nullptr);
            ASSERT_TRUE(program.PumpUntil(
                [&] { return program_test::FindView<clients::CMarketScannersView>(program) != nullptr; },
                5s));
        });
        run.Run([&](program::CProgram& program) {
            // Waits for both views together, as they need not appear at the same moment; the
            // checks that follow report which one is missing.
            program.PumpUntil(
                [&] {
                    return program_test::FindView<CPackView>(program) &&
                           program_test::FindView<clients::CMarketScannersView>(program);
                },
                10s);
            CPackView* view = program_test::FindView<CPackView>(program);
            ASSERT_NE(view, nullptr);
            // The title is built from the pack's name, so it proves that the view is tied to the
            // right pack and not just that some pack view opened.
            EXPECT_EQ(view->GetTitle(), "Пакет заявок - " + name);
            EXPECT_EQ(packs(program).GetCurrentPackIndex(), 2);
            EXPECT_NE(program_test::FindView<clients::CMarketScannersView>(program), nullptr);
            // The pack goes; the next start has no view for it. The others stay for the next round.
            packs(program).RemovePack(2);
            // Goes from the last index down, so a removal does not shift the ones still to come:
            // with two packs left it removes 1, then 0. With the model empty, the next round's
            // packs get the indexes 0, 1 and 2 again.
            for (int i = packs(program).GetPackCount() - 1; i >= 0; --i) packs(program).RemovePack(i);
        });
        run.Run([&](program::CProgram& program) {
            // The desktop is back once the view it kept shows.
            program.PumpUntil(
                [&] { return program_test::FindView<clients::CMarketScannersView>(program) != nullptr; },
                10s);
            // A null result would also hold before any restoring had begun; it means something
            // here because the scanners' view, saved in the same desktop, has been waited for
            // first.
            EXPECT_EQ(program_test::FindView<CPackView>(program), nullptr);
            EXPECT_NE(program_test::FindView<clients::CMarketScannersView>(program), nullptr);
        });
    }
}

// The login puts the user's layout into force after the desktop came back: a bar the user hid stays
// hidden, while a bar the layout offers anew (the administrator's) still shows.
TEST(DesktopRun, ABarHiddenAtExitStaysHiddenAfterTheNextLoginAndANewlyOfferedBarShows) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(KeepsTheDesktopOnceLoggedIn(program));
        // The command switches the bar over, so it is sent after the bar is known to be visible;
        // sent earlier, it would not be certain to hide it.
        ASSERT_TRUE(program.PumpUntil([&] { return frame.IsBandVisible(mainframe::kOrdersToolBar); }, 5s));
        ASSERT_TRUE(program_test::ChooseCommand(program, 33267));  // the orders bar
        ASSERT_TRUE(program.PumpUntil([&] { return !frame.IsBandVisible(mainframe::kOrdersToolBar); }, 5s));
    });
    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(KeepsTheDesktopOnceLoggedIn(program));
        // The login's layout comes by a posted message.
        program_test::PumpToShowNothingComes(program);
        // The layout applied at login has had its chance to show the bar by now, so the check
        // covers the order restore first, login second.
        EXPECT_FALSE(frame.IsBandVisible(mainframe::kOrdersToolBar));
        bool enabled = false;
        // Starts at 1, the opposite of the expected value, so a call that left it untouched would
        // be caught below.
        int check = 1;
        EXPECT_TRUE(frame.UIGetState(33267, enabled, check));
        EXPECT_EQ(check, 0) << "the View item follows the bar";
        // One hidden bar must not take others with it: the remaining bars of the trader's layout
        // are checked by number, while the administrator's is not offered yet.
        for (mainframe::EToolBar bar : {mainframe::kMainToolBar, mainframe::kOwnTablesToolBar,
                                        mainframe::kDeleteCancelToolBar, mainframe::kChartsToolBar})
            EXPECT_TRUE(frame.IsBandVisible(bar)) << bar;
        EXPECT_FALSE(frame.IsBandVisible(mainframe::kAdminToolBar));

        // Changing the setting does not show anything by itself; ApplyUserLayout puts it into
        // force. The administrator's and the clients' bars are offered anew and appear, while the
        // orders bar keeps the user's choice and stays hidden.
        General(program).AdminView = 1;
        frame.ApplyUserLayout(false);
        EXPECT_TRUE(frame.IsBandVisible(mainframe::kAdminToolBar));
        EXPECT_TRUE(frame.IsBandVisible(mainframe::kClientsToolBar));
        EXPECT_FALSE(frame.IsBandVisible(mainframe::kOrdersToolBar));
        // Back to the trader's layout, the administrator's bars go again.
        General(program).AdminView = 0;
        // The way back removes what the administrator's layout had added, and the user's hidden
        // bar has survived two changes of layout.
        frame.ApplyUserLayout(false);
        EXPECT_FALSE(frame.IsBandVisible(mainframe::kAdminToolBar));
        EXPECT_FALSE(frame.IsBandVisible(mainframe::kOrdersToolBar));
    });
}

// The keys of the view's rows in display order.
std::vector<std::int64_t> RowKeys(CTableView& view) {
    std::vector<std::int64_t> keys;
    QvDb2::CTableRepresentationBase* representation = view.GetRepresentation();
    // The number of rows is taken from the list control. Without a representation it counts as
    // zero, so the function can be called repeatedly while a restored view still waits for its
    // rows, and then gives an empty vector.
    const int count =
        representation ? static_cast<int>(SendMessage(view.GetList(), LVM_GETITEMCOUNT, 0, 0)) : 0;
    for (int row = 0; row < count; ++row)
        keys.push_back(representation->GetRowKey(static_cast<unsigned>(row)));
    return keys;
}

// A row moved by hand keeps its place in the desktop: in the exit file, and in the view the next
// start opens from it, whose rows arrive only after the view is there.
TEST(DesktopRun, AManualRowOrderComesBackWithItsViewAtTheNextStart) {
    program_test::CDemoRun run;
    // Carries the order from the first run to the second; it stays empty if an assertion ends the
    // first callback early, which the check between the runs catches.
    std::vector<std::int64_t> arranged;
    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(KeepsTheDesktopOnceLoggedIn(program));
        auto options = std::make_unique<TableViewOptions>();
        options->table = "ORDERS_TQ";
        ASSERT_NE(program_test::OpenTableView(program, std::move(options), 3), nullptr);
        CTableView* view = program_test::FindTableView(frame, "ORDERS_TQ");
        ASSERT_NE(view, nullptr);
        std::vector<std::int64_t> keys = RowKeys(*view);
        // With three rows or more, moving the last one to the front gives an order that is neither
        // the old one nor its reverse.
        ASSERT_GE(keys.size(), 3u);
        // The last row first, the rest as they were.
        Win32::CConfigNode element("table_view_config_data");
        // Builds by hand the element a view reads its row order from: a rows_order child with one
        // row per key, listed from top to bottom.
        Win32::CConfigNode* rows = element.AddChild("rows_order");
        rows->AddChild("row")->SetAttributeUInt64("id", static_cast<ULONGLONG>(keys.back()));
        // Stops before the last key, which has already been written first. With the keys 10, 20,
        // 30 the ids come out as 30, 10, 20. Adding to k instead of subtracting from the size
        // keeps the unsigned arithmetic from going below zero.
        for (size_t k = 0; k + 1 < keys.size(); ++k)
            rows->AddChild("row")->SetAttributeUInt64("id", static_cast<ULONGLONG>(keys[k]));
        view->LoadRowsOrder(element);
        // Read back from the view and not taken from the list above, so the second run is compared
        // with the order the view really showed.
        arranged = RowKeys(*view);
        ASSERT_EQ(arranged.front(), keys.back());
    });
    ASSERT_FALSE(arranged.empty());
    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        // The view is expected without any waiting, since a restored view is there when the
        // callback starts; its rows follow later and are waited for separately.
        CTableView* view = program_test::FindTableView(frame, "ORDERS_TQ");
        ASSERT_NE(view, nullptr);
        // Until the data comes the representation may be null or short of rows. Comparing earlier
        // would fail on an incomplete list, so the wait lasts until there are at least as many
        // rows as were arranged.
        ASSERT_TRUE(program.PumpUntil(
            [&] { return view->GetRepresentation() && RowKeys(*view).size() >= arranged.size(); }, 30s));
        EXPECT_EQ(RowKeys(*view), arranged);
        EXPECT_EQ(view->GetOptions().customSort, 6);
    });
}

// A column the user widened in its header keeps its width at the next start.
TEST(DesktopRun, AColumnWidenedByTheUserComesBackAsWideAtTheNextStart) {
    program_test::CDemoRun run;
    int widened = 0;
    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(KeepsTheDesktopOnceLoggedIn(program));
        auto options = std::make_unique<TableViewOptions>();
        options->table = "ORDERS_TQ";
        ASSERT_NE(program_test::OpenTableView(program, std::move(options), 3), nullptr);
        CTableView* view = program_test::FindTableView(frame, "ORDERS_TQ");
        ASSERT_NE(view, nullptr);
        // Gives the new view time to settle before its header is measured, as the drag depends on
        // exact pixel positions.
        program.Pump(500ms);
        // The header's divider after the second column dragged 57 pixels to the right.
        const HWND list = view->GetList();
        const auto header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
        const int before = static_cast<int>(SendMessage(list, LVM_GETCOLUMNWIDTH, 1, 0));
        // The rectangle of the column at index 1, in the header's own coordinates; its right edge
        // is where the divider to be dragged lies.
        RECT item{};
        SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
        const LONG middle = (item.top + item.bottom) / 2;
        // Starts one pixel inside the right edge, where the header takes hold of the divider, and
        // moves along the middle of its height. If the column ends at 200, the mouse goes from 199
        // to 256 and the column becomes 57 pixels wider.
        ui_input::Drag(header, POINT{item.right - 1, middle}, POINT{item.right - 1 + 57, middle});
        widened = static_cast<int>(SendMessage(list, LVM_GETCOLUMNWIDTH, 1, 0));
        EXPECT_EQ(widened, before + 57);
    });
    // Greater than 57 means that the column had some width before the drag. It also stops the test
    // when the first run ended before measuring, as the value is then still 0.
    ASSERT_GT(widened, 57);
    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        CTableView* view = nullptr;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                // The view is looked up again at each poll and kept in the outer variable, so once
                // the wait succeeds the pointer is the one for which all three conditions held.
                view = program_test::FindTableView(frame, "ORDERS_TQ");
                return view && view->GetRepresentation() && view->GetRepresentation()->IsConnected();
            },
            30s));
        // The width is polled too, because the columns may take their saved widths a little after
        // the view is connected; the width actually found is printed on failure.
        EXPECT_TRUE(program.PumpUntil(
            [&] { return SendMessage(view->GetList(), LVM_GETCOLUMNWIDTH, 1, 0) == widened; }, 5s))
            << SendMessage(view->GetList(), LVM_GETCOLUMNWIDTH, 1, 0);
    });
}

// Gives the first extended order book whose code matches, on whichever desk it stands, or null
// when there is none. The market is not compared. Tests poll it to learn when a book has opened or
// that one has gone.
COrderBookViewEx* BookOf(mainframe::CMainFrame& frame, const std::string& code) {
    for (IChildWindowConfiguration* child : frame.GetChildWindows()) {
        const auto* childFrame = dynamic_cast<mainframe::CChildFrame*>(child);
        auto* book = childFrame ? dynamic_cast<COrderBookViewEx*>(childFrame->GetView()) : nullptr;
        if (book && book->GetCode() == code) return book;
    }
    return nullptr;
}

// An extended order book comes back on its desk with the look it had; one of an older desktop's
// kind names only its instrument and opens with the defaults.
TEST(DesktopRun, OrderBooksComeBackOnTheirDesksWithTheirOwnState) {
    program_test::CDemoRun run;
    int rows = 0;
    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(KeepsTheDesktopOnceLoggedIn(program));
        ASSERT_TRUE(program_test::AddDesk(program, "Стаканы"));
        ASSERT_NE(frame.OpenOrderBookEx(0, "TQBR", "WRYI"), nullptr);
        COrderBookViewEx* book = BookOf(frame, "WRYI");
        ASSERT_NE(book, nullptr);
        // Seven more than the book opened with, so a book restored with the defaults could not
        // pass for this one.
        rows = book->GetTemplate().GetView().rowsCount + 7;
        book->GetTemplate().GetView().rowsCount = rows;
        book->SetLocalSettings(true);
        // An empty desk added last becomes the current one. The book's desk is therefore hidden at
        // exit, and the next run can check that the book returns to its own desk and not to the
        // one in view.
        ASSERT_TRUE(program_test::AddDesk(program, "Пустой"));
    });
    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        program.PumpUntil([&] { return BookOf(frame, "WRYI") != nullptr; }, 10s);
        COrderBookViewEx* book = BookOf(frame, "WRYI");
        ASSERT_NE(book, nullptr);
        EXPECT_EQ(book->GetTemplate().GetView().rowsCount, rows);
        const mainframe::CDesks& desks = frame.GetDesks();
        ASSERT_EQ(desks.GetCount(), 3);
        ASSERT_EQ(desks.GetWindows(1).size(), 1u);
        // A desk lists the child frames and not the views inside them, hence the parent of the
        // book's window; visibility is asked of the same frame.
        EXPECT_EQ(desks.GetWindows(1)[0], GetParent(book->m_hWnd));
        EXPECT_FALSE(IsWindowVisible(GetParent(book->m_hWnd))) << "its desk is not the current one";

        // A desktop built by hand with a single child that has a market and an instrument but no
        // settings of its own, and with no record of a desk.
        SDesktopConfig record;
        record.children.emplace_back();
        record.children.back().atype = 1;
        record.children.back().market = "TQBR";
        record.children.back().sec = "CCIT";
        record.children.back().wkspid = 0;
        frame.RestoreDesktop(record);
        program.PumpUntil([&] { return BookOf(frame, "CCIT") != nullptr; }, 5s);
        // Restoring replaces what was open: the book from the exit file is closed and not kept
        // beside the new one.
        EXPECT_EQ(BookOf(frame, "WRYI"), nullptr);
        COrderBookViewEx* older = BookOf(frame, "CCIT");
        ASSERT_NE(older, nullptr);
        EXPECT_TRUE(IsWindowVisible(GetParent(older->m_hWnd)));
    });
}

// For each damaged text the program must still start with the first desktop and without child
// windows, say so in one message box, keep the damaged text under the same name with .bak added,
// and leave a proper desktop in the exit file when it ends.
TEST(DesktopRun, AnExitFileThatCannotBeRestoredIsKeptBesideAndTheFirstDesktopTakesItsPlace) {
    const struct {
        const char* name;
        std::string text;
    } kCases[] = {
        {"empty", ""},
        {"not XML", "<config program_name=\"qvadmin\""},
        {"another program's", "<config program_name=\"other\" mainfrm=\"(0:1)(0,0,10,10)(0,0)(0,0)\"/>"},
        {"placement cut short", "<config program_name=\"qvadmin\" mainfrm=\"(0:1)(0,0)\"/>"},
    };
    // Every case gets a CDemoRun of its own, so the files and message boxes of one case cannot
    // affect the next.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        program_test::CDemoRun run;
        std::string exitFile;
        // The first run serves to turn opening at start on and to learn where the exit file lies.
        run.Run([&](program::CProgram& program) {
            General(program).ConfigAutoOpen = 1;
            exitFile = mainframe::CMainFrame::GetExitDesktopPath();
        });
        // Written after the first program has ended, so its own exit cannot replace the damaged
        // text before the second start reads it.
        Write(OnDisk(exitFile), c.text);
        // The boxes of the first run are dropped, so the count below belongs to the start that met
        // the damaged file.
        run.boxes.clear();
        run.Run([&](program::CProgram& program) {
            mainframe::CMainFrame& frame = *program.GetFrame();
            EXPECT_EQ(frame.GetDesks().GetCount(), 1);
            EXPECT_EQ(frame.GetDesks().GetName(0), "Основной");
            EXPECT_TRUE(frame.GetChildWindows().empty());
        });
        EXPECT_EQ(run.boxes.size(), 1u);
        // The size check above does not end the test, so the element is touched only when there is
        // one.
        if (!run.boxes.empty()) {
            EXPECT_EQ(run.boxes[0],
                      "Внимание: Файл конфигурации был удален или поврежден!!! Загружается "
                      "стандартная конфигурация!!!");
        }
        // The copy must hold the same bytes, so the user's text is not lost when the exit file is
        // written anew.
        EXPECT_EQ(Read(OnDisk(exitFile + ".bak")), c.text);
        EXPECT_NE(Read(OnDisk(exitFile)).find("program_name=\"qvadmin\""), std::string::npos);
    }
}

// A stored table's name becomes a file name: one that leaves the data folder opens nothing.
TEST(DesktopRun, ARecordNamingAPathOutsideTheDataFolderTouchesNothing) {
    program_test::CDemoRun run;
    std::string exitFile;
    run.Run([&](program::CProgram& program) {
        General(program).ConfigAutoOpen = 1;
        exitFile = mainframe::CMainFrame::GetExitDesktopPath();
    });
    // The bad record stands between a desk and an ordinary table view. The desk's name and the
    // view coming back show that the file was accepted and that leaving one record out did not
    // stop the ones around it.
    Write(OnDisk(exitFile),
          "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>"
          "<config program_name=\"qvadmin\" mainfrm=\"(0:1)(10,10,900,700)(0,0)(0,0)\">"
          "<child atype=\"2\" table=\"Стол\" wkspid=\"0\" order=\"1\"/>"
          "<child atype=\"9\" table=\"../x\" srvtype=\"0\"/>"
          "<child atype=\"0\" table=\"SECURITIES_TQBR\" srvtype=\"0\" wkspid=\"0\"/>"
          "</config>");
    run.boxes.clear();
    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        EXPECT_EQ(frame.GetDesks().GetName(0), "Стол");
        EXPECT_EQ(Tables(frame), std::vector<std::string>{"SECURITIES_TQBR"});
    });
    // The record is left out silently: no box about a damaged configuration appears, as the rest
    // of the desktop was restored.
    EXPECT_TRUE(run.boxes.empty());
}

// A view of a stored table, a copy of a catalog table whose rows the terminal kept in the server's data
// folder, comes back with those rows; records naming no such copy, or one without a file, open nothing.
TEST(DesktopRun, AStoredTablesViewComesBackWithTheRowsItsFileKeeps) {
    // The name of a copy is the catalog table's name with an underscore and a number after it; the
    // records written further down vary just these parts.
    constexpr char kCopy[] = "SECURITIES_TQBR_7";
    program_test::CDemoRun run;
    std::string exitFile;
    run.Run([&](program::CProgram& program) {
        General(program).ConfigAutoOpen = 1;
        exitFile = mainframe::CMainFrame::GetExitDesktopPath();
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        // The rows a view of the copy kept, in their file, as the view leaves them at its close.
        CServerController& server = program.GetBinding(0)->GetController();
        // The copy must be in the catalog first, because the table is created from the catalog
        // object found under its name.
        server.AddTableCopy("SECURITIES_TQBR", kCopy, true);
        QvMeta::CCatalogObject* copy = server.GetCatalog().FindObject(kCopy);
        ASSERT_NE(copy, nullptr);
        QvController::CBaseDataSrc& source = *server.GetDataSource();
        source.CreateCatalogTable(*copy, nullptr, server.GetDataFolder(), true);
        QvDb2::CTable* table = source.GetTable(kCopy);
        // Checks that the table really keeps its rows on disk; a table in memory would leave
        // nothing for the next run to read.
        ASSERT_TRUE(table && table->IsDiskBased());
        const char* names[] = {"Первая", "Вторая", "Третья"};
        // Stores three rows with the keys 1, 2 and 3 in field 0 and a name in field 1; the names
        // are counted from 0, hence key - 1.
        for (int key = 1; key <= 3; ++key) {
            QvDb2::CRow row(*table);
            row.SetField(0, CVarType(key));
            row.SetField(1, CVarType(names[key - 1]));
            ASSERT_TRUE(source.StoreNewRow(*table, row, false, false));
        }
        // The table is closed before it is removed, then the copy leaves the catalog. What remains
        // is the file, so the next run has to bring the copy back from the desktop's record.
        table->Close(false);
        source.RemoveTable(table);
        server.RemoveTableCopy(kCopy);
    });
    // Of the four atype 9 records one can open. SECURITIES_TQBR_8 has no file, SECURITIES_TQBR is
    // the catalog table itself and not a copy, and NO_SUCH_TABLE_7 is a copy of nothing. The good
    // record comes last, so it also shows that the three before it do not stop the restore.
    Write(OnDisk(exitFile),
          "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>"
          "<config program_name=\"qvadmin\" mainfrm=\"(0:1)(10,10,900,700)(0,0)(0,0)\">"
          "<child atype=\"2\" table=\"Стол\" wkspid=\"0\" order=\"1\"/>"
          "<child atype=\"9\" table=\"SECURITIES_TQBR_8\" srvtype=\"0\" wkspid=\"0\"/>"
          "<child atype=\"9\" table=\"SECURITIES_TQBR\" srvtype=\"0\" wkspid=\"0\"/>"
          "<child atype=\"9\" table=\"NO_SUCH_TABLE_7\" srvtype=\"0\" wkspid=\"0\"/>"
          "<child atype=\"9\" table=\"SECURITIES_TQBR_7\" srvtype=\"0\" wkspid=\"0\"/>"
          "</config>");
    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        EXPECT_EQ(Tables(frame), std::vector<std::string>{kCopy});
        CTableView* view = program_test::FindTableView(frame, kCopy);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(IsWindowVisible(GetParent(view->m_hWnd)));
        // The view orders the rows its table read back from the file.
        QvDb2::CTableRepresentationBase* rows = view->GetRepresentation();
        ASSERT_NE(rows, nullptr);
        EXPECT_TRUE(view->IsDiskMode());
        ASSERT_EQ(rows->GetCachedRowCount(), 3u);
        // The keys are sorted before comparing, since the check is about which rows were read back
        // and not about their order.
        std::vector<std::int64_t> keys;
        for (unsigned k = 0; k < 3; ++k) keys.push_back(rows->GetRowKeyAt(k));
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, (std::vector<std::int64_t>{1, 2, 3}));
        CViewConfig record;
        ASSERT_FALSE(frame.GetChildWindows().empty());
        // Asks the window for the record it would be saved as, so that the kind is known to
        // survive a further save and not just this one start.
        ASSERT_TRUE(frame.GetChildWindows().front()->GetConfiguration(record, FALSE));
        EXPECT_EQ(record.atype, 9) << "and it is saved as a stored table's view again";

        // Restored again, the view closes (its table goes with it) and comes back from the file.
        SDesktopConfig desktop;
        // The desktop passes through memory here and not through the exit file. The rows still
        // have to come from the table's file, because closing the view removes the table that held
        // them.
        frame.CaptureDesktop(desktop);
        frame.RestoreDesktop(desktop);
        program.PumpUntil([&] { return Tables(frame) == std::vector<std::string>{kCopy}; }, 5s);
        ASSERT_EQ(Tables(frame), std::vector<std::string>{kCopy});
        // The view has to be found again: the pointer from before the restore belonged to a window
        // that has been closed.
        view = program_test::FindTableView(frame, kCopy);
        ASSERT_TRUE(view && view->GetRepresentation());
        EXPECT_EQ(view->GetRepresentation()->GetCachedRowCount(), 3u);
    });
}

// One run goes through the whole round: save under a name, clear the desktop, open the file again,
// then try to open XML that is no configuration, which must change neither the windows nor the
// remembered file name.
TEST(DesktopRun, SaveAsWritesAFileThatOpenRestoresAndANonConfigurationChangesNothing) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        auto options = std::make_unique<TableViewOptions>();
        options->table = "SECURITIES_TQBR";
        ASSERT_NE(program_test::OpenTableView(program, std::move(options), 1), nullptr);
        const std::string named = GetDesktopConfigFolder() + "моя.xml";
        {
            // The answer is set up before the command is sent, so it is in place when the dialog
            // opens, and the braces end it before the next dialog needs an answer of its own.
            program_test::CFileDialogAnswer answer(named);
            // The file dialog holds up the code that opened it, so the command is sent for later
            // and the test goes on to pump until the dialog has been answered.
            program_test::ChooseCommandLater(program, ID_CONFIG_SAVE_AS);
            ASSERT_TRUE(program.PumpUntil([&] { return answer.answered; }, 10s));
            // The dialog's answer comes before the writing, so the file is waited for separately.
            program.PumpUntil([&] { return std::filesystem::exists(OnDisk(named)); }, 5s);
        }
        // The name is remembered as the program holds it, in CP1251, while the file itself is
        // looked for under the converted name.
        EXPECT_EQ(General(program).LastConfigFileName, named);
        ASSERT_TRUE(std::filesystem::exists(OnDisk(named)));

        // "Новая конфигурация", answered yes: no windows, one desk.
        ASSERT_TRUE(program_test::ChooseCommand(program, ID_CONFIG_NEW));
        EXPECT_TRUE(program.PumpUntil([&] { return frame.GetChildWindows().empty(); }, 5s));

        {
            program_test::CFileDialogAnswer answer(named);
            program_test::ChooseCommandLater(program, ID_CONFIG_OPEN);
            ASSERT_TRUE(program.PumpUntil([&] { return answer.answered; }, 10s));
            // The desktop was emptied just before, so the table can be there again only because
            // the named file was opened.
            program.PumpUntil([&] { return Tables(frame) == std::vector<std::string>{"SECURITIES_TQBR"}; },
                              5s);
        }
        EXPECT_EQ(Tables(frame), std::vector<std::string>{"SECURITIES_TQBR"});

        const std::string foreign = GetDesktopConfigFolder() + "foreign.xml";
        // Well-formed XML with another root element: the refusal must come from what the file
        // holds, not from a failure to parse it.
        Write(OnDisk(foreign), "<settings/>");
        run.boxes.clear();
        {
            program_test::CFileDialogAnswer answer(foreign);
            program_test::ChooseCommandLater(program, ID_CONFIG_OPEN);
            ASSERT_TRUE(program.PumpUntil([&] { return answer.answered; }, 10s));
            program.PumpUntil([&] { return !run.boxes.empty(); }, 5s);
        }
        EXPECT_EQ(run.boxes, std::vector<std::string>{"Ошибка: Файл не является файлом конфигурации или "
                                                      "произошла ошибка восстановления конфигурации!"});
        EXPECT_EQ(General(program).LastConfigFileName, named);
        EXPECT_EQ(Tables(frame), std::vector<std::string>{"SECURITIES_TQBR"}) << "the desktop stays";
    });
}

// A desktop is captured and then altered: two desks that both claim to be current, and a window
// whose restorer throws, placed before the table view. The later desk must win and the view must
// open in spite of the failure.
TEST(DesktopRun, ARestoreSkipsAWindowThatFailsAndTheLaterOfTwoCurrentDesksWins) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        int failures = 0;
        // Registers the function that opens records of atype 3. It counts its calls and throws, as
        // a window that cannot be created would. The counter is captured by reference and lives as
        // long as this callback.
        frame.SetWindowRestorer(3, [&](const CViewConfig&, bool) -> HWND {
            ++failures;
            throw Win32::CException("chart", "no chart today");
        });
        auto options = std::make_unique<TableViewOptions>();
        options->table = "SECURITIES_TQBR";
        ASSERT_NE(program_test::OpenTableView(program, std::move(options), 1), nullptr);
        SDesktopConfig record;
        // Capturing gives the view's record as the program itself writes it; the test then
        // exchanges just the desk records before it.
        frame.CaptureDesktop(record);
        // Two desks both marked current, then a chart that fails before the view.
        record.children.erase(record.children.begin());
        // Desk "A" gets wkspid 0 and desk "B" gets wkspid 1, both with order 1, which marks the
        // current desk. The captured view keeps its desk number 0, so it belongs to "A" although
        // "B" ends up in front.
        std::vector<CViewConfig> leading(2);
        for (size_t k = 0; k < leading.size(); ++k) {
            leading[k].atype = 2;
            leading[k].table = k == 0 ? "A" : "B";
            leading[k].wkspid = static_cast<int>(k);
            leading[k].order = 1;
        }
        // Put after the desks and before the view, so an exception that stopped the restore would
        // leave the view out.
        leading.emplace_back().atype = 3;
        record.children.insert(record.children.begin(), leading.begin(), leading.end());
        // Restoring twice gives the same windows: the second restore closes the first one's.
        for (int pass = 0; pass < 2; ++pass) {
            frame.RestoreDesktop(record);
            ASSERT_EQ(frame.GetDesks().GetCount(), 2);
            // Index 1 is the later of the two desks marked as current.
            EXPECT_EQ(frame.GetDesks().GetCurrent(), 1);
            EXPECT_EQ(Tables(frame), std::vector<std::string>{"SECURITIES_TQBR"});
            ASSERT_EQ(frame.GetDesks().GetWindows(0).size(), 1u);
        }
        // One call in each of the two passes: the failing record is tried again at the second
        // restore and is not called twice within one.
        EXPECT_EQ(failures, 2);
        const std::vector<std::string> events = program_test::Events(program);
        // The exception does not disappear: its source and its text, joined by a colon, are found
        // among the program's events.
        EXPECT_NE(std::find(events.begin(), events.end(), "chart: no chart today"), events.end());
    });
}

// A hand-made record names a table and nothing else: it opens with the defaults, and a second
// restore closes it again without the window's destruction failing.
TEST(DesktopRun, ARecordWithOnlyATableRestoresWithDefaultsAndClosesOnTheNextRestore) {
    // The same sparse record is tried in two forms, read from a file and built in memory, since
    // the values that are not given are filled in on different paths.
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        const std::string path = GetDesktopConfigFolder() + "sparse.xml";
        Write(OnDisk(path),
              "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>"
              "<config program_name=\"qvadmin\" mainfrm=\"(0:1)(10,10,900,700)(0,0)(0,0)\">"
              "<child table=\"SECURITIES_TQBR\"/></config>");
        SDesktopConfig loaded;
        ASSERT_TRUE(loaded.Load(path));
        SDesktopConfig built;
        built.children.emplace_back().table = "SECURITIES_TQBR";
        // Four restores in all, two of each form. From the second on, each has to close the window
        // left by the one before it.
        for (const SDesktopConfig* record : {&loaded, &built})
            for (int pass = 0; pass < 2; ++pass) {
                SCOPED_TRACE(pass);
                frame.RestoreDesktop(*record);
                program.PumpUntil(
                    [&] { return Tables(frame) == std::vector<std::string>{"SECURITIES_TQBR"}; }, 5s);
                // The whole list is compared, so a window left from the previous restore would
                // show up as a second entry and fail.
                EXPECT_EQ(Tables(frame), std::vector<std::string>{"SECURITIES_TQBR"});
                ASSERT_EQ(frame.GetDesks().GetCount(), 1);
                EXPECT_EQ(frame.GetDesks().GetWindows(0).size(), 1u);
            }
        // An empty desktop closes the last window as well, so the final closing is covered and not
        // just the closing that makes room for a new view.
        frame.RestoreDesktop(SDesktopConfig());
        program.PumpUntil([&] { return frame.GetChildWindows().empty(); }, 5s);
        EXPECT_TRUE(frame.GetChildWindows().empty());
    });
}

// A view whose element names an old combined template converts it, and the configuration file in
// use is written again at once with the new names.
TEST(DesktopRun, AViewThatConvertsAnOldTemplateWritesTheConfigurationAgain) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        const std::string path = GetDesktopConfigFolder() + "старая.xml";
        const std::string text =
            "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>"
            "<config program_name=\"qvadmin\" mainfrm=\"(0:1)(10,10,900,700)(0,0)(0,0)\">"
            "<child table=\"SECURITIES_TQBR\"><table_view_config_data TemplateName=\"Старый\"/></child>"
            "</config>";
        Write(OnDisk(path), text);
        // Makes this file the configuration in use, which is the one written again when a view
        // converts its template name.
        General(program).LastConfigFileName = path;
        SDesktopConfig record;
        ASSERT_TRUE(record.Load(path));
        frame.RestoreDesktop(record);
        // Read straight after the restore with no pumping between, so the file must have been
        // written before RestoreDesktop returned.
        const std::string written = Read(OnDisk(path));
        EXPECT_EQ(written.find("TemplateName="), std::string::npos) << written;
        EXPECT_NE(written.find("TemplateColumnsName="), std::string::npos) << written;

        // A file without old names stays as it was.
        frame.RestoreDesktop(record);
        SDesktopConfig current;
        frame.CaptureDesktop(current);
        // The space at the end serves as a marker: it changes nothing in the desktop, but a file
        // written again by the program would not have it.
        Write(OnDisk(path), text + " ");
        // Drops the view's own settings element, so this record names no old template and there is
        // nothing to convert.
        current.children.back().privateNode.reset();
        frame.RestoreDesktop(current);
        EXPECT_EQ(Read(OnDisk(path)), text + " ");
    });
}

// The language switch asks, writes the desktop to the English exit file and starts the program again.
TEST(DesktopRun, EnglishAsksSavesTheDesktopToLastXmlAndRestarts) {
    program_test::CDemoRun run;
    int restarts = 0;
    // Takes the place of the real restart and is set before the run begins. It counts the requests
    // and reports success, so no second program is started from the test.
    run.Peers().restart = [&] {
        ++restarts;
        return true;
    };
    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        General(program).ConfigAutoSave = 1;
        // The menu bar settles once the login's menus are in: a click while they come in may land on
        // another menu's button.
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        run.boxes.clear();
        // Russian is the language already.
        std::string why;
        // The item of the language in use cannot be chosen: the call gives false, names the reason
        // in the string, and no question is asked.
        EXPECT_FALSE(program_test::ChooseFromMenuBar(program, "Вид", {"Язык", "Русский"}, &why));
        EXPECT_EQ(why, "greyed: Русский");
        EXPECT_TRUE(run.boxes.empty());
        // No user path: the menu greys both languages, as the second one's resources are not built.
        ::SendMessage(frame.m_hWnd, WM_COMMAND, 33623, 0);
        // The boxes were cleared earlier, so the one question about restarting is the whole list;
        // the language has changed by the next line, so it was answered with yes.
        EXPECT_EQ(run.boxes,
                  std::vector<std::string>{"Внимание: Приложение будет перезапущено! Продолжить?"});
        EXPECT_EQ(General(program).Language, 1);
        // The exit file's path follows the new language at once, so the desktop of this run is
        // already saved under the English name at its end.
        EXPECT_EQ(mainframe::CMainFrame::GetExitDesktopPath(), GetDesktopConfigFolder() + "last.xml");
    });
    // Checked after the run has ended, so a request made during the exit is counted too.
    EXPECT_EQ(restarts, 1);
    // Stands for the program started again: the language was kept in the settings, and the desktop
    // file of that language is on disk.
    run.Run([&](program::CProgram& program) {
        EXPECT_EQ(General(program).Language, 1);
        EXPECT_TRUE(std::filesystem::exists(OnDisk(GetDesktopConfigFolder() + "last.xml")));
    });
}

}  // namespace
