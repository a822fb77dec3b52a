// Window linking in the running program: two quotes views of the demo market given one colour,
// one by the link button on its tab, follow each other's instrument a second after a row is chosen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include "platform/ui/core/WindowObject.h"
#include "platform/ui/frame/Frame.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

using namespace program_test;

// Colours count from 0 and the link menu's entries from 1 with red first, so green is picked as
// entry kGreen + 1 = 2.
constexpr int kGreen = 1;

// The table's name must match in full: "QUOTES_TQ" does not find a view opened on "QUOTES_TQ*".
// The pointers stay the frame's own.
std::vector<mainframe::CChildFrame*> TableFrames(mainframe::CMainFrame& frame, const std::string& table) {
    std::vector<mainframe::CChildFrame*> frames;
    for (IChildWindowConfiguration* child : frame.GetChildWindows()) {
        auto* childFrame = dynamic_cast<mainframe::CChildFrame*>(child);
        // A child of another kind gives null here and is passed over, so a caller may cast the
        // view of a returned frame to CTableView without a check.
        auto* view = childFrame ? dynamic_cast<CTableView*>(childFrame->GetView()) : nullptr;
        if (view && view->GetOptions().table == table) frames.push_back(childFrame);
    }
    return frames;
}

// A click on the tab's link button that picks the menu's entry (1 red ... 4 none).
void ChooseOnLinkButton(program::CProgram& program, HWND frame, int entry) {
    RECT button{};
    // A failed ASSERT returns from this helper only; the calling test goes on with its next line.
    ASSERT_TRUE(GetMdiChildCaptionButtonRect(frame, &button)) << "a source shows its button on its tab";
    const LPARAM centre = MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    // Set going before the click, so the menu is answered even if it holds SendMessage until it
    // closes. The timer ends with this function: a menu that comes up later is not answered.
    QTimer picker;
    QObject::connect(&picker, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // Stopped before the keys are sent, so that a tick during them cannot pick a second
            // time.
            picker.stop();
            // With nothing highlighted at first, one Down reaches the first entry: green, entry 2,
            // takes two, none takes four.
            for (int k = 0; k < entry; ++k) QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    picker.start(20);
    SendMessage(frame, WM_NCLBUTTONDOWN, HTCAPTION, centre);
    SendMessage(frame, WM_NCLBUTTONUP, HTCAPTION, centre);
    program.Pump(50ms);
}

TEST(LinkingRun, QuotesViewsJoinAColourByTheButtonOnTheirTabsAndAnOrdersViewStaysOut) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        for (const char* table : {"QUOTES_TQ", "QUOTES_TQ", "ORDERS_TQ"}) {
            auto options = std::make_unique<TableViewOptions>();
            options->table = table;
            ASSERT_NE(OpenTableView(program, std::move(options), 0, 5s), nullptr);
        }
        const std::vector<mainframe::CChildFrame*> frames = TableFrames(*program.GetFrame(), "QUOTES_TQ");
        // The two references below index the vector, so a wrong count has to end the run here.
        ASSERT_EQ(frames.size(), 2u);
        mainframe::CChildFrame& first = *frames[0];
        mainframe::CChildFrame& second = *frames[1];
        CLinkedWindowsManager* manager = mainframe::GetLinkedWindowsManager();
        ASSERT_NE(manager, nullptr) << "the program links its windows";

        ChooseOnLinkButton(program, first.m_hWnd, kGreen + 1);
        EXPECT_EQ(first.GetColour(), kGreen);
        EXPECT_TRUE(manager->IsLinkingActive());
        // The second view joins by message instead of the button: 407 carries the colour in, 406
        // writes the group back through the pointer. Starting from -1, an unanswered 406 cannot
        // pass for green.
        SendMessage(second.m_hWnd, WM_USER + 407, kGreen, 0);
        int group = -1;
        SendMessage(second.m_hWnd, WM_USER + 406, reinterpret_cast<WPARAM>(&group), 0);
        EXPECT_EQ(group, kGreen);
        const std::list<ILinkedWindowInterface*> green = manager->GetGroup(kGreen);
        EXPECT_EQ(green.size(), 2u);
        program.Pump(100ms);
        Grab(platform::ui::WidgetOf(program.GetMainWindow()), "linked-tabs");

        const std::vector<mainframe::CChildFrame*> orders = TableFrames(*program.GetFrame(), "ORDERS_TQ");
        ASSERT_EQ(orders.size(), 1u);
        RECT button{};
        EXPECT_FALSE(GetMdiChildCaptionButtonRect(orders[0]->m_hWnd, &button)) << "no button for orders";
        // The variable still holds the quotes view's group, so the value expected next has to be
        // written by the orders frame.
        SendMessage(orders[0]->m_hWnd, WM_USER + 406, reinterpret_cast<WPARAM>(&group), 0);
        EXPECT_EQ(group, kLinkColourNoGroup);

        // The colour none on the second's button: it leaves the group.
        ChooseOnLinkButton(program, second.m_hWnd, 4);
        EXPECT_EQ(second.GetColour(), kLinkColourNone);
        // The first view stays in the group alone, though the second had joined by message and
        // left by its button.
        EXPECT_EQ(manager->GetGroup(kGreen).size(), 1u);
    });
}

// The instrument of the view's selected row; empty when none is selected.
std::string SelectedInstrument(CTableView& view) {
    // The search from -1 starts before the first row and gives the lowest selected one, or -1 for
    // none.
    const int row = static_cast<int>(
        SendMessage(view.GetList(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    return row < 0 ? std::string()
                   : view.GetRepresentation()->GetBaseField(static_cast<unsigned>(row), "I_NAME").GetString();
}

TEST(LinkingRun, ARowChosenInALinkedQuotesViewIsChosenInTheOtherASecondLater) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        for (int k = 0; k < 2; ++k) {
            auto options = std::make_unique<TableViewOptions>();
            options->table = "QUOTES_TQ*";
            ASSERT_NE(OpenTableView(program, std::move(options), 20, 20s), nullptr);
        }
        const std::vector<mainframe::CChildFrame*> frames = TableFrames(*program.GetFrame(), "QUOTES_TQ*");
        ASSERT_EQ(frames.size(), 2u);
        for (mainframe::CChildFrame* frame : frames) ChooseOnLinkButton(program, frame->m_hWnd, kGreen + 1);
        auto& source = *dynamic_cast<CTableView*>(frames[0]->GetView());
        auto& follower = *dynamic_cast<CTableView*>(frames[1]->GetView());
        // Both lists hold the board's rows in one order; the follower's choice is another row.
        follower.SelectRow(2, true);
        // Longer than the second a choice takes to pass on, so the follower's row 2 is not still
        // on its way when the source's row 7 is chosen.
        program.Pump(1500ms);
        const std::string before = SelectedInstrument(follower);
        source.SelectRow(7, true);
        // Read before any pumping, so this is the source's own choice.
        const std::string chosen = SelectedInstrument(source);
        ASSERT_FALSE(chosen.empty());
        // Were both rows of one instrument, the wait below would be met at once and prove nothing.
        ASSERT_NE(chosen, before);
        EXPECT_TRUE(program.PumpUntil([&] { return SelectedInstrument(follower) == chosen; }, 5s))
            << SelectedInstrument(follower) << " instead of " << chosen;
        Grab(platform::ui::WidgetOf(program.GetMainWindow()), "linked-quotes");
    });
}

}  // namespace
