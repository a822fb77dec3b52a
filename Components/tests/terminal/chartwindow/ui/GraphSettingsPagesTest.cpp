// The chart settings sheet's look and trade-information pages in a sheet of their own: what they
// show of a look and of the eight switches, what OK writes back, and what Cancel leaves.
#include <gtest/gtest.h>

#include <string>

#include "ChartDialogSupport.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/chartwindow/ui/GraphSettingsLook.h"
#include "terminal/chartwindow/ui/GraphSettingsTradeInfo.h"
#include "terminal/controls/ui/ColoredButton.h"

using namespace chartdlg_test;

namespace {

// Runs the page in a sheet; `act` drives it, then the sheet ends with OK or Cancel.
void RunPage(platform::ui::PropertyPage& page, const std::function<void(HWND)>& act, bool ok) {
    platform::ui::PropertySheet sheet("Настройки окна");
    sheet.AddPage(&page);
    QTimer::singleShot(0, [&] {
        const HWND window = sheet.GetActivePageWindow();
        Grab(sheet.m_hWnd);
        act(window);
        sheet.PressButton(ok ? PSBTN_OK : PSBTN_CANCEL);
    });
    sheet.DoModal(nullptr);
}

bool Shown(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)); }

// A click on the button itself, so that a check box changes its state as under the mouse.
void ClickButton(HWND page, int id) { SendMessage(GetDlgItem(page, id), BM_CLICK, 0, 0); }

TEST(GraphSettingsTradeInfo, ShowsTheFlagsWritesTheBoxesOnOkAndEditsTheNameOnlyInATemplate) {
    struct {
        int mode;
        bool ok;
    } cases[] = {{0, true}, {1, true}, {1, false}};
    for (const auto& c : cases) {
        QvGraph::STradeInfoSettings flags;
        flags.eod = true;
        flags.deals = true;
        std::string name = "Мой";
        CGraphSettingsTradeInfo page(name, c.mode, flags);
        std::vector<int> checked;
        bool nameEnabled = false;
        RunPage(
            page,
            [&](HWND window) {
                for (int id = 1768; id < 1776; ++id)
                    if (IsDlgButtonChecked(window, id) == BST_CHECKED) checked.push_back(id);
                nameEnabled = IsWindowEnabled(GetDlgItem(window, 1537));
                EXPECT_EQ(ItemText(window, 1537), "Мой");
                ClickButton(window, 1774);
                ClickButton(window, 1775);
                if (nameEnabled) SetWindowText(GetDlgItem(window, 1537), "Новый");
            },
            c.ok);
        EXPECT_EQ(checked, (std::vector<int>{1768, 1774})) << c.mode;
        EXPECT_EQ(nameEnabled, c.mode != 0) << c.mode;
        EXPECT_TRUE(flags.eod);
        EXPECT_EQ(flags.deals, !c.ok) << c.mode;
        EXPECT_EQ(flags.trade_edit, c.ok) << c.mode;
        EXPECT_FALSE(flags.wad || flags.order || flags.tp || flags.sl || flags.alert);
        EXPECT_EQ(name, c.mode != 0 ? "Новый" : "Мой") << "the name goes to the sheet as it is typed";
    }
}

class LookPageTest : public ::testing::Test {
protected:
    void Run(const std::function<void(HWND)>& act, bool ok = true, int mode = 1, bool hide = false) {
        CGraphSettingsWindow page(name, mode, look, hide);
        RunPage(
            page,
            [&](HWND window) {
                ASSERT_NE(page.GetPreview(), nullptr);
                act(window);
                preview = page.GetWorkingLook();
            },
            ok);
    }
    static CColorSelectControl* Button(HWND page, int id) {
        for (platform::ui::WindowImpl* impl : platform::ui::FindWindow(GetDlgItem(page, id))->chain)
            if (auto* button = dynamic_cast<CColorSelectControl*>(impl)) return button;
        ADD_FAILURE() << "no colour button " << id;
        static CColorSelectControl none;
        return &none;
    }

    std::string name = "Т1";
    QvGraph::SGraphSettings look;
    QvGraph::SGraphSettings preview;
};

TEST_F(LookPageTest, AGradientEqualToTheBackgroundOpensOffAndUncheckingAChosenOneDropsIt) {
    look.bgcolor = look.gradientcolor = kBlue;
    bool gradientOn = true, gradientShown = true;
    Run([&](HWND page) {
        gradientOn = IsDlgButtonChecked(page, 1817) == BST_CHECKED;
        gradientShown = Shown(page, 1439);
        ClickButton(page, 1817);
        EXPECT_TRUE(Shown(page, 1439));
        Button(page, 1439)->SetColor(kRed);
        SendMessage(page, WM_COMMAND, MAKEWPARAM(1439, BN_CLICKED), 0);
    });
    EXPECT_FALSE(gradientOn);
    EXPECT_FALSE(gradientShown);
    EXPECT_EQ(look.gradientcolor, kRed) << "checked and chosen";
    EXPECT_EQ(preview.gradientcolor, kRed) << "the preview follows at once";

    Run([&](HWND page) {
        EXPECT_EQ(IsDlgButtonChecked(page, 1817), BST_CHECKED);
        ClickButton(page, 1817);
        EXPECT_FALSE(Shown(page, 1439));
    });
    EXPECT_EQ(look.gradientcolor, kBlue);
}

TEST_F(LookPageTest, GridStyleFiveIsTheLastEmptyItemAndNoRadioWritesMinusOne) {
    look.hgridstyle = 5;
    look.vgridstyle = 2;
    look.lastval = 1;
    int hIndex = -1, vIndex = -1;
    Run([&](HWND page) {
        hIndex = static_cast<int>(SendDlgItemMessage(page, 1442, CB_GETCURSEL, 0, 0));
        vIndex = static_cast<int>(SendDlgItemMessage(page, 1445, CB_GETCURSEL, 0, 0));
        EXPECT_EQ(IsDlgButtonChecked(page, 1427), BST_CHECKED);
        CheckDlgButton(page, 1427, BST_UNCHECKED);
        SendDlgItemMessage(page, 1445, CB_SETCURSEL, 0, 0);
    });
    EXPECT_EQ(hIndex, 5);
    EXPECT_EQ(vIndex, 2) << "the items read 4, 3, 2, 1, 0, 5 from the top";
    EXPECT_EQ(look.hgridstyle, 5);
    EXPECT_EQ(look.vgridstyle, 4);
    EXPECT_EQ(look.lastval, -1);
}

TEST_F(LookPageTest, MixedLegendsCycleOnAChartAndNeverShowMixedInATemplate) {
    struct {
        int mode, legendshow;
        std::vector<UINT> states;  // at the start, then after each of three clicks
    } cases[] = {
        {0, 2, {BST_INDETERMINATE, BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE}},
        {0, 1, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED}},
        {1, 2, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED}},
    };
    for (const auto& c : cases) {
        look.legendshow = c.legendshow;
        std::vector<UINT> states;
        Run(
            [&](HWND page) {
                states.push_back(IsDlgButtonChecked(page, 1878));
                for (int i = 0; i < 3; ++i) {
                    ClickButton(page, 1878);
                    states.push_back(IsDlgButtonChecked(page, 1878));
                }
            },
            true, c.mode);
        EXPECT_EQ(states, c.states) << c.mode << " " << c.legendshow;
        EXPECT_EQ(look.legendshow, c.states.back() == BST_INDETERMINATE ? 2 : c.states.back() == BST_CHECKED);
    }
}

TEST_F(LookPageTest, CancelLeavesTheLookAndTheHiddenTemplateRowStaysHidden) {
    look.bgcolor = kGreen;
    bool nameShown = true;
    Run(
        [&](HWND page) {
            nameShown = Shown(page, 1537) || Shown(page, 1538);
            Button(page, 1437)->SetColor(kRed);
            SendMessage(page, WM_COMMAND, MAKEWPARAM(1437, BN_CLICKED), 0);
        },
        false, 0, true);
    EXPECT_FALSE(nameShown);
    EXPECT_EQ(preview.bgcolor, kRed);
    EXPECT_EQ(look.bgcolor, kGreen);
}

}  // namespace
