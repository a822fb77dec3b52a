// The frame's small tools in the running program: the re-bar's lock menu and the margin change of
// the current client.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "platform/ui/frame/Frame.h"
#include "terminal/app/OpenDialogs.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"

namespace {

using namespace program_test;

// Each test starts its own demo run, waits for login and loaded data, and then drives the frame
// the way its subject needs: right clicks at screen points, a command sent to the frame, or a
// market set through the controller. The popup is read by a timer that runs while the menu is
// open, and reading it also chooses its first item, so a look at the menu changes the lock. The
// margin test registers a recording editor and compares what it was asked with the table's row.
// The markets test compares the combo's text with the model's market names.
constexpr UINT kChangeMarginCommand = 33273;

// The items of the popup a right click at that screen point opens (the first one is chosen), or
// none when no popup shows.
struct SShownMenu {
    // Stays true for a popup without items, so an empty menu differs from no menu.
    bool shown = false;
    // Each caption is followed by a semicolon, so a menu of one item gives its caption and one
    // ";".
    std::string texts;
    bool checked = false;
};
SShownMenu ContextMenuAt(program::CProgram& program, POINT at) {
    SShownMenu result;
    QTimer picker;
    // The handler holds references to result and picker; both are locals of this function, and the
    // timer's destruction on return ends the ticks.
    QObject::connect(&picker, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        // Stopped before the key press, so that a tick arriving while the choice is handled cannot
        // choose a second time.
        picker.stop();
        result.shown = true;
        for (QAction* action : menu->actions())
            result.texts += platform::text::Utf8ToCp1251(action->text().toStdString()) + ";";
        // front() needs at least one action, so an empty popup is closed here with nothing chosen.
        if (menu->actions().isEmpty()) {
            menu->close();
            return;
        }
        // Read before Return is pressed: this is the check as the menu showed it, not the state
        // the choice leads to.
        result.checked = menu->actions().front()->isChecked();
        menu->setActiveAction(menu->actions().front());
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // Started before the click, because a popup that runs its own event loop would hold the click
    // until something closes it.
    picker.start(20);
    const HWND frame = program.GetFrame()->m_hWnd;
    POINT client = at;
    ScreenToClient(frame, &client);
    ui_input::RightClick(frame, client);
    // The choice arrives as a posted command.
    program.Pump(300ms);
    return result;
}

// The menu at that point, asked again while a window of its own (the server's notice) closes it.
SShownMenu ShownContextMenuAt(program::CProgram& program, POINT at) {
    // Tries end at the first menu shown, whose item has then been chosen, so the lock flips once
    // per call however many tries came before.
    for (int attempt = 0; attempt < 5; ++attempt)
        if (SShownMenu shown = ContextMenuAt(program, at); shown.shown) return shown;
    return {};
}

TEST(FrameToolsRun, TheReBarsMenuLocksAndFreesTheToolBarsAndShowsNowhereElse) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        program.Pump(500ms);
        RECT bar{};
        ASSERT_TRUE(GetWindowRect(frame.GetReBar(), &bar));
        const POINT inside{bar.left + 5, (bar.top + bar.bottom) / 2};
        // Taken before the first menu, since asking for that menu already flips the lock.
        const bool locked = frame.AreBarsLocked();
        SShownMenu first = ShownContextMenuAt(program, inside);
        ASSERT_TRUE(first.shown);
        EXPECT_EQ(first.texts, "Закрепить панели инструментов;");
        EXPECT_EQ(first.checked, locked);
        EXPECT_TRUE(program.PumpUntil([&] { return frame.AreBarsLocked() == !locked; }, 5s));
        SShownMenu second = ShownContextMenuAt(program, inside);
        EXPECT_TRUE(second.shown);
        EXPECT_EQ(second.checked, !locked);
        EXPECT_TRUE(program.PumpUntil([&] { return frame.AreBarsLocked() == locked; }, 5s));

        RECT client{};
        // Despite its name, client holds the whole window's rectangle in screen coordinates, which
        // is what ContextMenuAt takes. A right edge of 1000 and a bottom of 700 give the point
        // 980, 660.
        GetWindowRect(frame.m_hWnd, &client);
        EXPECT_FALSE(ContextMenuAt(program, POINT{client.right - 20, client.bottom - 40}).shown);
    });
}

// The current client's margin row goes to its editor; with no row of the client nothing does.
TEST(FrameToolsRun, ChangeMarginEditsTheCurrentClientsMarginRow) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        std::vector<SEditRowRequest> asked;
        program.GetController()->RegisterRowEditor("CTabEdit_MainMargin",
                                                   [&](const SEditRowRequest& request) {
                                                       asked.push_back(request);
                                                       // With a null editor the request is only recorded.
                                                       return std::unique_ptr<app::IRowEditor>();
                                                   });
        CServerControllerBinding& binding = *program.GetBinding(0);
        QvDb2::CTable* margin = binding.GetController().GetDataSource()->GetTable("MAIN_MARGIN");
        ASSERT_NE(margin, nullptr);
        auto& server = static_cast<app::IServerController&>(binding);
        // The pass with a row comes first: the other one changes the current client and nothing
        // sets it back.
        for (const bool withRow : {true, false}) {
            SCOPED_TRACE(withRow);
            if (!withRow) {
                ASSERT_TRUE(server.SetCurrentClientId(987654));
            }
            QvDb2::CTableFilter filter;
            filter.SetFilterValue(*margin, "I_CLIENT_NAME", CVarType(server.GetCurrentClient().id));
            QvDb2::CRow row;
            // Proves the pass's premise first: the table has a row for the current client in one
            // pass and none in the other, so an empty asked can be put down to the missing row.
            ASSERT_EQ(margin->FindRow(row, filter), withRow);
            asked.clear();
            // SendMessage returns after the frame has handled the command, so asked is counted at
            // once without pumping.
            SendMessage(program.GetFrame()->m_hWnd, WM_COMMAND, kChangeMarginCommand, 0);
            ASSERT_EQ(asked.size(), withRow ? 1u : 0u);
            if (!withRow) continue;
            EXPECT_EQ(asked[0].m_strTable, "MAIN_MARGIN");
            EXPECT_EQ(asked[0].m_nOperation, SEditRowRequest::kEdit);
            // The request must carry the I_RID value of the row found above.
            EXPECT_EQ(asked[0].m_nRowKey,
                      row.GetField(static_cast<unsigned>(margin->GetColumnIndex("I_RID", -1))).GetInt64());
        }
    });
}

// A market made current elsewhere (a linked window, a desktop, a row editor) shows in the tool bar's
// markets combo; the user's own choice there stays as it is.
TEST(FrameToolsRun, TheMarketsComboFollowsTheCurrentMarketMadeElsewhere) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CMarketsTreeCombo* combo = program.GetFrame()->GetMarketsCombo();
        ASSERT_NE(combo, nullptr);
        const QvModel::CModel& model = program.GetBinding(0)->GetModel();
        const std::string tqbr = model.GetMarket("TQBR").name;
        ASSERT_TRUE(program.PumpUntil([&] { return combo->FindItemByText(tqbr.c_str()) != nullptr; }, 10s));
        // Another market must be selected beforehand, or the match after SetCurrentMarket would
        // prove nothing.
        ASSERT_NE(combo->GetSelectedText(), tqbr);
        program.GetController()->SetCurrentMarket(0, "TQBR");
        // No pumping in between: the combo must have followed by the time SetCurrentMarket
        // returns.
        EXPECT_EQ(combo->GetSelectedText(), tqbr);
        EXPECT_EQ(model.GetCurrentMarket().code, "TQBR");

        ASSERT_TRUE(ChooseMarket(program, "PSFU"));
        program.Pump(100ms);
        EXPECT_EQ(combo->GetSelectedText(), model.GetMarket("PSFU").name);
        EXPECT_EQ(program.GetBinding(0)->GetModel().GetCurrentMarket().code, "PSFU");
        for (const std::string& event : Events(program))
            EXPECT_EQ(event.find("Окно \"Рынки\""), std::string::npos) << event;
    });
}

}  // namespace
