/*
 * Runs the option model page inside a modal settings sheet and checks which edits reach the host.
 * Run queues the test's function, which picks and types on the page through Select and Type and
 * then presses OK. The page works on a set of underlyings that is handed over whole once something
 * was edited; the fixture's "untouched" entry in the host shows whether that happened.
 */
#include "terminal/options/ui/OptModelPage.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/app/SettingsSupport.h"
#include "terminal/controls/ui/PageControls.h"
#include "terminal/mainframe/settings/ui/SettingsSheet.h"
#include "terminal/res/Resource.h"
#include "terminal/res/options/Resource.h"

namespace {

using namespace settings_ui;

// The sheet's own four pages come first.
constexpr int kOptionsPage = 4;

class OptModelPageTest : public app_testing::SettingsTest {
protected:
    OptModelPageTest() {
        static const bool registered = (res::RegisterAll(), true);
        (void)registered;
        settings.m_servers.resize(2);
        // What the page hands over replaces this.
        host.underlyings = {{"untouched", SOptionsCalcItem{}}};
    }

    // Runs the sheet with the page; `act` gets the page's window and the sheet, and must end it.
    INT_PTR Run(const std::function<void(HWND, CSettingsSheet&)>& act, bool compact = false) {
        // Each run builds a new sheet and page over the same settings, so a test can go through
        // both layouts in turn.
        SSettingsSheetServices services;
        services.settings = &settings;
        services.screen = [compact] { return std::pair<int, int>{96, compact ? 600 : 1024}; };
        services.pageMakers.push_back(
            [this](bool small) { return std::make_unique<COptModelPage>(settings, small); });
        CSettingsSheet sheet(std::move(services));
        QTimer::singleShot(0, [&] {
            // The page is made active before its window is read, since a Win32 property sheet
            // creates a page's window when the page is first needed.
            sheet.SetActivePage(kOptionsPage);
            act(sheet.GetPage(kOptionsPage)->m_hWnd, sheet);
        });
        return sheet.DoModal(nullptr);
    }
    static void Ok(CSettingsSheet& sheet) { SendMessage(GetDlgItem(sheet.m_hWnd, IDOK), BM_CLICK, 0, 0); }
    // Setting a combo box's selection from code raises no CBN_SELCHANGE in Win32, so the page is
    // told by hand, after the new selection is in place.
    static void Select(HWND page, int combo, int index) {
        ComboSelect(page, combo, index);
        SendMessage(page, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(GetDlgItem(page, combo)));
    }
    // The text must be set before the message, because the page reads the control when it is
    // notified.
    static void Type(HWND page, int id, const char* text) {
        SetDlgItemText(page, id, text);
        // The rate is a plain edit, while the other field typed into is a combo box, which reports
        // typing under a different code. Any id but the rate's is treated as a combo box.
        const WORD code = id == IDC_OPTMODEL_RATE ? EN_CHANGE : CBN_EDITCHANGE;
        SendMessage(page, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
    }
    static std::vector<std::string> Items(HWND page, int combo) {
        std::vector<std::string> items;
        for (int i = 0; i < ComboCount(page, combo); ++i) items.push_back(ComboItem(page, combo, i));
        return items;
    }
    // The values are volty_type, volty and stavka: the first underlying uses its own volatility 25
    // at rate 7.5, the second the exchange's, with 30 kept as its own value, at rate 12. Call this
    // before Run, as the page is built from these items.
    void TwoUnderlyings() {
        settings.m_optionsCalcItems = {{"МануВо", {0, 25, 7.5}}, {"СлобВо", {1, 30, 12}}};
    }
};

}  // namespace

TEST_F(OptModelPageTest, ShowsTheFirstUnderlyingsRateAndVolatilityWithDecimals) {
    TwoUnderlyings();
    for (bool compact : {false, true})
        Run(
            [&](HWND page, CSettingsSheet& sheet) {
                EXPECT_EQ(Items(page, IDC_OPTMODEL_UNDERLYING),
                          (std::vector<std::string>{"МануВо", "СлобВо"}));
                EXPECT_EQ(Items(page, IDC_OPTMODEL_MODEL), std::vector<std::string>{"Black-Scholes"});
                EXPECT_EQ(ItemText(page, IDC_OPTMODEL_RATE), "7.5");
                // The list holds the underlying's own value first and the exchange's entry second,
                // so the selected index equals volty_type, here 0.
                EXPECT_EQ(Items(page, IDC_OPTMODEL_VOLATILITY), (std::vector<std::string>{"25", "RTS"}));
                EXPECT_EQ(ComboSelection(page, IDC_OPTMODEL_VOLATILITY), 0);
                EXPECT_TRUE(IsChecked(page, IDC_OPTMODEL_DIALOG_SHOW));
                Ok(sheet);
            },
            compact);
    // Nothing was touched: nothing is handed over.
    EXPECT_EQ(host.underlyings.count("untouched"), 1u);
}

TEST_F(OptModelPageTest, WithoutItemsTheControlsStayEmptyAndAnEmptySetIsHandedBack) {
    Run([&](HWND page, CSettingsSheet& sheet) {
        EXPECT_TRUE(Items(page, IDC_OPTMODEL_UNDERLYING).empty());
        EXPECT_EQ(ItemText(page, IDC_OPTMODEL_RATE), "");
        EXPECT_TRUE(Items(page, IDC_OPTMODEL_VOLATILITY).empty());
        // This click is the only edit, and it touches no underlying. It is still enough to have
        // the set handed over, so the empty one replaces "untouched".
        SendMessage(GetDlgItem(page, IDC_OPTMODEL_DIALOG_SHOW), BM_CLICK, 0, 0);
        Ok(sheet);
    });
    EXPECT_TRUE(host.underlyings.empty());
    EXPECT_TRUE(host.recalculated);
    EXPECT_FALSE(settings.m_optionsCalcDialogShow);
}

TEST_F(OptModelPageTest, AnEditWritesBackOnlyTheFieldItChanged) {
    TwoUnderlyings();
    Run([&](HWND page, CSettingsSheet& sheet) {
        // The rate is typed twice with the volatility between, once with a decimal comma and once
        // with a point. The last text wins, and neither field may reset the other.
        Type(page, IDC_OPTMODEL_RATE, "8,25");
        Type(page, IDC_OPTMODEL_VOLATILITY, "35");
        Type(page, IDC_OPTMODEL_RATE, "9.5");
        Ok(sheet);
    });
    // Both underlyings arrive although only the first was edited.
    ASSERT_EQ(host.underlyings.size(), 2u);
    EXPECT_TRUE(host.recalculated);
    const SOptionsCalcItem first = host.underlyings.at("МануВо");
    // 9.5 has an exact binary form, so comparing with == is sound here.
    EXPECT_EQ(first.stavka, 9.5);
    EXPECT_EQ(first.volty, 35);
    EXPECT_EQ(first.volty_type, 0);
    // The other underlying keeps the exchange's volatility it had.
    EXPECT_EQ(host.underlyings.at("СлобВо").volty_type, 1);
    EXPECT_EQ(host.underlyings.at("СлобВо").stavka, 12);
}

TEST_F(OptModelPageTest, ChoosingTheExchangesVolatilityKeepsTheOwnValue) {
    TwoUnderlyings();
    Run([&](HWND page, CSettingsSheet& sheet) {
        // Index 1 is the exchange's entry. Only volty_type changes to 1; the own 25 stays stored
        // for a later switch back.
        Select(page, IDC_OPTMODEL_VOLATILITY, 1);
        Ok(sheet);
    });
    const SOptionsCalcItem first = host.underlyings.at("МануВо");
    EXPECT_EQ(first.volty_type, 1);
    EXPECT_EQ(first.volty, 25);
    EXPECT_EQ(first.stavka, 7.5);
}

TEST_F(OptModelPageTest, EachUnderlyingKeepsItsEditsWhileAnotherIsShown) {
    TwoUnderlyings();
    Run([&](HWND page, CSettingsSheet& sheet) {
        Type(page, IDC_OPTMODEL_RATE, "11");
        // Changing the underlying must keep the typed 11 and load the second item: rate 12 and,
        // for volty_type 1, the exchange's entry.
        Select(page, IDC_OPTMODEL_UNDERLYING, 1);
        EXPECT_EQ(ItemText(page, IDC_OPTMODEL_RATE), "12");
        EXPECT_EQ(ComboSelection(page, IDC_OPTMODEL_VOLATILITY), 1);
        // Typing a number while the exchange's entry is selected returns the underlying to its own
        // volatility: volty goes from 30 to 40 and volty_type from 1 to 0.
        Type(page, IDC_OPTMODEL_VOLATILITY, "40");
        Select(page, IDC_OPTMODEL_UNDERLYING, 0);
        EXPECT_EQ(ItemText(page, IDC_OPTMODEL_RATE), "11");
        // Coming back rebuilds the list from the kept edit, so it shows 40 in place of 30, with
        // index 0 selected.
        Select(page, IDC_OPTMODEL_UNDERLYING, 1);
        EXPECT_EQ(Items(page, IDC_OPTMODEL_VOLATILITY), (std::vector<std::string>{"40", "RTS"}));
        EXPECT_EQ(ComboSelection(page, IDC_OPTMODEL_VOLATILITY), 0);
        Ok(sheet);
    });
    // Both edits arrive with one OK, including that of the underlying not shown at the time.
    EXPECT_EQ(host.underlyings.at("МануВо").stavka, 11);
    EXPECT_EQ(host.underlyings.at("СлобВо").volty, 40);
    EXPECT_EQ(host.underlyings.at("СлобВо").volty_type, 0);
}
