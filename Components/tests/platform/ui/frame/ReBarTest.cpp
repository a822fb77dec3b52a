// The re-bar's bands on a window narrower than their bars: a band with a chevron stays within the
// window and offers the buttons that do not fit from its chevron; a band without one is cut off.
#include <gtest/gtest.h>

#include <QToolBar>
#include <QToolButton>
#include <string>
#include <vector>

#include "common/UiInput.h"
#include "platform/ui/frame/Frame.h"
#include "platform/ui/frame/ToolBar.h"

namespace {

// This window is the parent of the re-bar and keeps the command of each button pressed, in order.
// Other messages are left to the default processing.
class CCommands : public platform::ui::WindowImpl {
public:
    std::vector<int> commands;
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) override {
        if (message != WM_COMMAND) return FALSE;
        // The low word holds the command; the high word is for the notification code and is
        // dropped.
        commands.push_back(LOWORD(wParam));
        result = 0;
        return TRUE;
    }
};

// There must be enough buttons to make a bar wider than the 300 pixel window, or no button would
// be left over for the chevron.
constexpr int kButtons = 20;

// A bar of buttons "B0" ... "B19" (commands 100 ...) in a band of its own.
HWND AddBand(HWND reBar, bool chevron, std::vector<std::string>& texts) {
    // CCS_NORESIZE keeps the bar from placing itself along its parent's edge, so its size is left
    // to the band.
    const HWND bar = CreateWindowEx(0, TOOLBARCLASSNAME, "", WS_CHILD | WS_VISIBLE | CCS_NORESIZE, 0, 0, 100,
                                    24, reBar, nullptr, nullptr, nullptr);
    std::vector<TBBUTTON> buttons(kButtons);
    for (int k = 0; k < kButtons; ++k) {
        buttons[k] = TBBUTTON{};
        buttons[k].iBitmap = -1;
        buttons[k].idCommand = 100 + k;
        buttons[k].fsState = TBSTATE_ENABLED;
        // The button points into the caller's string, so texts must hold kButtons entries and stay
        // unchanged while the buttons are added.
        buttons[k].iString = reinterpret_cast<INT_PTR>(texts[k].c_str());
    }
    SendMessage(bar, TB_ADDBUTTONS, kButtons, reinterpret_cast<LPARAM>(buttons.data()));
    // Both measurements come after the buttons are added, because they depend on the texts.
    SIZE size{};
    SendMessage(bar, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size));
    RECT first{};
    SendMessage(bar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    REBARBANDINFO band{};
    band.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_IDEALSIZE;
    // RBBS_BREAK starts a new row, so the two bands do not share the window's width.
    band.fStyle = RBBS_CHILDEDGE | RBBS_BREAK | (chevron ? RBBS_USECHEVRON : 0);
    band.hwndChild = bar;
    // The band may shrink until only the first button is left, while its ideal width is that of
    // all the buttons. The gap between the two is what lets a chevron band give way to the window.
    band.cxMinChild = static_cast<UINT>(first.right);
    band.cyMinChild = static_cast<UINT>(size.cy);
    band.cx = band.cxIdeal = static_cast<UINT>(size.cx);
    SendMessage(reBar, RB_INSERTBAND, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band));
    return bar;
}

// Two bands with the same buttons differ only in the chevron style, so the difference in their
// widths comes from that style alone.
TEST(ReBar, ABandWithAChevronKeepsWithinTheWindowAndOffersTheButtonsThatDoNotFit) {
    CCommands window;
    ASSERT_TRUE(window.Create(nullptr, RECT{0, 0, 300, 120}, "bars", WS_OVERLAPPEDWINDOW));
    ShowWindow(window.m_hWnd, SW_SHOW);
    const HWND reBar = CreateWindowEx(0, REBARCLASSNAME, "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 30,
                                      window.m_hWnd, nullptr, nullptr, nullptr);
    std::vector<std::string> texts;
    // The texts are complete before the first AddBand, since growing the vector could move the
    // strings the buttons point to.
    for (int k = 0; k < kButtons; ++k) texts.push_back("B" + std::to_string(k));
    const HWND withChevron = AddBand(reBar, true, texts);
    const HWND without = AddBand(reBar, false, texts);
    // The re-bar was made 30 high; 60 gives room for both rows and lays them out at the window's
    // width.
    MoveWindow(reBar, 0, 0, 300, 60, TRUE);

    RECT place{};
    GetClientRect(withChevron, &place);
    EXPECT_LE(place.right, 300);
    auto* bar = qobject_cast<QToolBar*>(platform::ui::WidgetOf(withChevron));
    ASSERT_NE(bar, nullptr);
    // This is the object name Qt gives the extension button of a QToolBar, which serves as the
    // chevron.
    auto* chevron = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
    ASSERT_NE(chevron, nullptr);
    EXPECT_TRUE(chevron->isVisible());
    GetClientRect(without, &place);
    EXPECT_GT(place.right, 300) << "a band without a chevron keeps its bar's width";

    // The last button, beyond the window's edge, is chosen from the chevron's menu.
    EXPECT_FALSE(bar->widgetForAction(bar->actions().back())->isVisible());
    EXPECT_TRUE(ui_input::ClickToolButton(withChevron, "B19"));
    EXPECT_TRUE(ui_input::ClickToolButton(withChevron, "B0"));
    // Commands count from 100, so "B19" gives 119 and "B0" gives 100, in the order they were
    // clicked.
    EXPECT_EQ(window.commands, (std::vector<int>{119, 100}));
    window.DestroyWindow();
}

}  // namespace
