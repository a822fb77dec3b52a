// The running program's desks: the strip starts with "Основной"; a new desk, named in its dialog,
// hides the first desk's views, and stepping back shows them again; a desk's tab dragged by the
// mouse takes its views along; the View command hides the strip.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

#include "platform/ui/controls/Tab.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/mainframe/DeskResource.h"

namespace {

using namespace std::chrono_literals;

using program_test::TabText;

// Once the server's data is in, the quotes of TQBR opened on the first desk: the view's child window;
// null, with the failure told, when it did not open.
HWND LoadedWithAView(program::CProgram& program) {
    if (!program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s)) {
        ADD_FAILURE() << "the server's data did not come";
        return nullptr;
    }
    auto options = std::make_unique<TableViewOptions>();
    options->table = "SECURITIES_TQBR";
    if (!program_test::OpenTableView(program, std::move(options), 1)) {
        ADD_FAILURE() << "the view did not open";
        return nullptr;
    }
    return program.GetFrame()->GetActiveChild();
}

TEST(DesksRun, ANewDeskNamedInItsDialogHidesTheFirstDesksViews) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        const HWND strip = frame.GetDeskStrip();
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(TabText(strip, 0), "Основной");
        const HWND view = LoadedWithAView(program);
        ASSERT_NE(view, nullptr);

        ASSERT_TRUE(program_test::AddDesk(program, "Второй"));
        EXPECT_EQ(TabText(strip, 1), "Второй");
        EXPECT_EQ(SendMessage(strip, TCM_GETCURSEL, 0, 0), 1);
        EXPECT_FALSE(IsWindowVisible(view)) << "the first desk's view is hidden";

        program_test::ChooseCommand(program, ID_DESK_PREVIOUS);
        EXPECT_TRUE(IsWindowVisible(view));
        EXPECT_EQ(frame.GetActiveChild(), view);
    });
}

// The name dialog says what it is for: a new desk's, or the current desk's new name, which it shows
// to be edited; the strip takes the name typed.
TEST(DesksRun, TheNameDialogIsCaptionedForANewDeskOrForRenamingTheCurrentOne) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        const HWND strip = frame.GetDeskStrip();
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        const struct {
            UINT command;
            const char* caption;
            const char* shown;
            int desk;
        } cases[] = {{ID_DESK_NEW, "Новый рабочий стол", "Новый стол", 1},
                     {ID_DESK_RENAME, "Переименование рабочего стола", "Второй", 1}};
        const char* names[] = {"Второй", "Рабочий"};
        for (size_t k = 0; k < std::size(cases); ++k) {
            SCOPED_TRACE(cases[k].caption);
            std::string shown;
            EXPECT_TRUE(program_test::OnModal(program, cases[k].command, cases[k].caption, [&](HWND dialog) {
                const HWND field = GetDlgItem(dialog, IDC_DESK_NAME);
                char text[80] = {};
                GetWindowText(field, text, sizeof text);
                shown = text;
                ui_input::Click(field, ui_input::CentreOf(field));
                ui_input::Key(Qt::Key_A, Qt::ControlModifier);
                ui_input::Type(names[k]);
                program_test::ClickButton(dialog, IDOK);
            }));
            EXPECT_EQ(shown, cases[k].shown);
            EXPECT_EQ(TabText(strip, cases[k].desk), names[k]);
        }
        EXPECT_EQ(SendMessage(strip, TCM_GETITEMCOUNT, 0, 0), 2) << "renaming adds no desk";
    });
}

QPoint TabMiddle(HWND strip, int index) {
    RECT r{};
    SendMessage(strip, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TEST(DesksRun, ADeskTabDraggedByTheMouseTakesItsViewsAlongAndTheStripHides) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        const HWND strip = frame.GetDeskStrip();
        const HWND view = LoadedWithAView(program);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(program_test::AddDesk(program, "Второй"));
        ASSERT_FALSE(IsWindowVisible(view));

        // "Основной" dragged past "Второй": it stands second and is current, with its view shown.
        auto* bar = qobject_cast<QTabBar*>(platform::ui::WidgetOf(strip));
        ASSERT_NE(bar, nullptr);
        const QPoint from = TabMiddle(strip, 0);
        const QPoint to = TabMiddle(strip, 1) + QPoint(20, 0);
        QTest::mousePress(bar, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 10; ++step) QTest::mouseMove(bar, from + (to - from) * step / 10);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
        ASSERT_TRUE(program.PumpUntil([&] { return frame.GetDesks().GetName(1) == "Основной"; }, 10s));
        EXPECT_EQ(TabText(strip, 0), "Второй");
        EXPECT_EQ(TabText(strip, 1), "Основной");
        EXPECT_EQ(frame.GetDesks().GetCurrent(), 1);
        EXPECT_EQ(frame.GetDesks().GetWindows(1), std::vector<HWND>{view});
        EXPECT_TRUE(IsWindowVisible(view));
        EXPECT_EQ(SendMessage(strip, TCM_GETCURSEL, 0, 0), 1);
        program.Pump(500ms);
        program_test::Grab(platform::ui::WidgetOf(frame.m_hWnd), "desk-dragged");

        RECT client{};
        GetWindowRect(frame.GetMdiClient(), &client);
        program_test::ChooseCommand(program, ID_VIEW_HIDE_TABS);
        RECT grown{};
        GetWindowRect(frame.GetMdiClient(), &grown);
        EXPECT_FALSE(IsWindowVisible(strip));
        EXPECT_EQ(grown.bottom - grown.top, client.bottom - client.top + mainframe::kDeskStripHeight);
        program_test::ChooseCommand(program, ID_VIEW_HIDE_TABS);
        EXPECT_TRUE(IsWindowVisible(strip));
    });
}

}  // namespace
