// The market-maker robot's window over the robot of the tables made in the test: what Start refuses
// (with the settings applied all the same), the spread's shares in their three controls, the two cap
// rows, the order totals and the account list of a client without accounts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ScrollBar.h"
#include "terminal/res/strategies/MarketMakerResource.h"
#include "terminal/strategies/MarketMakerRig.h"
#include "terminal/strategies/ui/EditorTestSupport.h"
#include "terminal/strategies/ui/MarketMakerView.h"

namespace {

// Opens the robot's real window, a top-level one here.
class CViewWindows : public mm_test::CRecordingWindows {
public:
    // The factory gets a plain pointer while opened keeps the ownership, so the view lives until
    // the next OpenView or the end of the fixture. Null reports a window that could not be
    // created.
    IMarketMakerView* OpenView(MarketMakerRobot& robot, HWND) override {
        auto view = std::make_unique<CMarketMakerView>(robot);
        if (!view->Create(nullptr)) return nullptr;
        opened = std::move(view);
        return opened.get();
    }
    std::unique_ptr<CMarketMakerView> opened;
};

// Opens the robot the way the factory does it: OpenRobot asks windows for a view, and the fixture
// then takes the robot from the factory and the window from windows.opened. Tests act on the
// window by control id and check the robot's settings, the orders in rig.state and the count of
// saves.
class MarketMakerView : public ::testing::Test {
protected:
    MarketMakerView() {
        // The board the trader's server offers.
        rig.state.model.AddServerMarket("TQBR");
        MarketmakerFactoryImpl::SServices services;
        services.currentMarket = [this] { return std::make_unique<mm_test::CTestMarket>(rig.state); };
        services.windows = &windows;
        // The time is the rig's own variable, so it moves only when a test changes it.
        services.clock = [this] { return rig.now; };
        services.saveSettings = [this] { ++saves; };
        rig.factory = std::make_unique<MarketmakerFactoryImpl>(std::move(services));
        rig.factory->OpenRobot(nullptr);
        robot = rig.factory->GetActiveRobots().back();
        robot->ApplySettings(mm_test::CRig::Settings());
        dialog = windows.opened->m_hWnd;
    }
    // The window goes first, while the view and the robot behind it still exist. IsWindow covers a
    // window that was never made or is already closed.
    ~MarketMakerView() override {
        if (IsWindow(dialog)) DestroyWindow(dialog);
    }

    // Setting the text does not make the edit lose the focus, so the EN_KILLFOCUS on which the
    // window takes the value is sent by hand.
    void Type(int id, const std::string& text) {
        SetDlgItemText(dialog, id, text.c_str());
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    // Sends the notification alone: unlike BM_CLICK, it neither changes a box's state nor depends
    // on the button being enabled.
    void Click(int id) {
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    std::string Shown(int id) const { return platform::ui::WindowText(GetDlgItem(dialog, id)); }
    // The bar counts in tenths of a percent: a share of 30.00 is position 300.
    int BarPosition() const {
        return static_cast<int>(SendDlgItemMessage(dialog, IDC_MMR_SHARE_BAR, SBM_GETPOS, 0, 0));
    }

    // No box of the window waits for a user.
    editor_test::CBoxes anyBox;
    mm_test::CRig rig;
    // Declared after the rig and so destroyed before it: the view refers to a robot of the rig's
    // factory and must not outlive it.
    CViewWindows windows;
    int saves = 0;
    MarketMakerRobot* robot = nullptr;
    HWND dialog = nullptr;
};

TEST_F(MarketMakerView, StartRefusesWhatCannotQuoteAndStartsWhatCan) {
    ASSERT_TRUE(IsWindow(dialog));
    EXPECT_EQ(Shown(IDC_MMR_MULTIPLIER), "1.000000");
    struct SCase {
        const char* name;
        const char* multiplier;
        const char* spread;
        const char* text;  // the box, empty: it starts
        const char* caption;
    };
    // The order matters: the refused cases come first, while nothing runs or is saved, and the
    // last leaves the robot running for the stop after the loop. With a step of 0.01, a spread of
    // 0.025 is 2.5 steps and is refused, while 0.1 is 10 steps.
    const SCase cases[] = {
        {"no multiplier", "", "0.1", "Вы не ввели множитель!", "Ошибка"},
        {"a spread off the step", "1", "0.025",
         "Спред не соответствует шагу цены для этого инструмента (0.010000)!", "Ошибка!"},
        {"quotable", "1", "0.1", "", ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Its constructor clears the shared list, so each case counts only its own boxes; its
        // destructor gives the handler back to the fixture's.
        editor_test::CBoxes boxes;
        Type(IDC_MMR_MULTIPLIER, c.multiplier);
        Type(IDC_MMR_SPREAD, c.spread);
        Click(IDC_MMR_START);
        // Applied to the robot whether it starts or not.
        EXPECT_DOUBLE_EQ(robot->GetSettings().spread, std::stod(c.spread));
        if (*c.text) {
            ASSERT_EQ(editor_test::CBoxes::All().size(), 1u);
            EXPECT_EQ(editor_test::CBoxes::All()[0].text, c.text);
            EXPECT_EQ(editor_test::CBoxes::All()[0].caption, c.caption);
            EXPECT_FALSE(robot->IsRunning());
            EXPECT_TRUE(rig.state.placed.empty());
            EXPECT_EQ(saves, 0) << "nothing is saved for a refused start";
            continue;
        }
        EXPECT_TRUE(editor_test::CBoxes::All().empty());
        EXPECT_TRUE(robot->IsRunning());
        EXPECT_EQ(saves, 1);
        // The two prices are the spread of 0.1 apart, 0.05 on either side of 55.68.
        EXPECT_EQ(rig.Sides(), (std::vector<std::string>{"S 55.730000", "B 55.630000"}));
        EXPECT_EQ(Shown(IDC_MMR_START), "Стоп");
        for (const int id : {IDC_MMR_SPREAD, IDC_MMR_SRC_MARKET, IDC_MMR_BUY_CAP, IDC_MMR_TIME_FROM})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, id))) << id;
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_MMR_CANCEL_ALL)));
    }
    // The same button stops a running robot, which unlocks the controls again.
    Click(IDC_MMR_START);
    EXPECT_FALSE(robot->IsRunning());
    EXPECT_EQ(Shown(IDC_MMR_START), "Старт");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_MMR_SPREAD)));
}

TEST_F(MarketMakerView, TheSharesFollowEachOtherAndTheCapRowsKeepTheirSides) {
    Type(IDC_MMR_SPREAD, "10");
    Type(IDC_MMR_SELL_SHARE, "30");
    EXPECT_EQ(Shown(IDC_MMR_SELL_SHARE), "30.00");
    EXPECT_EQ(Shown(IDC_MMR_BUY_SHARE), "70.00");
    EXPECT_EQ(BarPosition(), 300);
    Type(IDC_MMR_BUY_SHARE, "80");
    EXPECT_EQ(Shown(IDC_MMR_SELL_SHARE), "20.00");
    // Shares are held within 0 and 100 instead of being refused.
    for (const auto& [typed, shown] : {std::pair("150", "100.00"), std::pair("-5", "0.00")}) {
        Type(IDC_MMR_SELL_SHARE, typed);
        EXPECT_EQ(Shown(IDC_MMR_SELL_SHARE), shown) << typed;
    }
    // The share is 0 after "-5", so a step to the left has nowhere to go and the bar stays at 0,
    // with the whole spread on the buy side.
    SendMessage(dialog, WM_HSCROLL, MAKEWPARAM(SB_LINELEFT, 0),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_MMR_SHARE_BAR)));
    EXPECT_EQ(BarPosition(), 0);
    EXPECT_EQ(Shown(IDC_MMR_BUY_SHARE), "100.00");
    // A page is 50 positions, which is 5.00 percent.
    SendMessage(dialog, WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_MMR_SHARE_BAR)));
    EXPECT_EQ(Shown(IDC_MMR_SELL_SHARE), "5.00");
    Type(IDC_MMR_SPREAD, "-3");
    EXPECT_EQ(Shown(IDC_MMR_SPREAD), "0.0000");

    // The buy row holds the long side's cap, the sell row the short side's; the refresh reads them.
    SetDlgItemText(dialog, IDC_MMR_BUY_CAP, "7");
    SetDlgItemText(dialog, IDC_MMR_SELL_CAP, "9");
    SendMessage(dialog, WM_TIMER, CMarketMakerView::kRefreshTimer, 0);
    EXPECT_EQ(windows.opened->GetSettingsCopy().max_bid_pos, 7);
    EXPECT_EQ(windows.opened->GetSettingsCopy().max_ask_pos, 9);
    // The sell share in percent, still the 5 left by the page step: setting the spread to 0 does
    // not touch it.
    EXPECT_DOUBLE_EQ(windows.opened->GetSettingsCopy().spread_askbid, 5);

    // A client without accounts on the board: the list says so and nothing is stored.
    EXPECT_EQ(Shown(IDC_MMR_ACCOUNT), "Нет счета на данном рынке.");
    // The notice in the list is only text and must not be stored as an account.
    EXPECT_EQ(windows.opened->GetSettingsCopy().selected_account, "");
    EXPECT_EQ(windows.opened->GetSettingsCopy().broker_ref, "");
}

TEST_F(MarketMakerView, OrderTotalsCountOrdersOnlyFromTwoOn) {
    // One buy order of 5 shows as "5" in its own row but as "5 (1)" in the common total; from two
    // orders on the row has the count as well, "8 (2)". A side without orders shows a plain 0.
    windows.opened->ShowOrderTotals(1, 5, 0, 0);
    EXPECT_EQ(Shown(IDC_MMR_BUY_TOTAL), "5");
    EXPECT_EQ(Shown(IDC_MMR_TOTAL), "5 (1)");
    windows.opened->ShowOrderTotals(2, 8, 0, 0);
    EXPECT_EQ(Shown(IDC_MMR_BUY_TOTAL), "8 (2)");
    EXPECT_EQ(Shown(IDC_MMR_TOTAL), "8 (2)");
    EXPECT_EQ(Shown(IDC_MMR_SELL_TOTAL), "0");
}

}  // namespace
