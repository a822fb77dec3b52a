// The strategy settings sheet offscreen over settings in a temporary home and the automatic-trading
// engine of the tests: which pages OK applies, the bounds of the timers, the order page by the
// strategy's board, the warnings page's log lines, and the settings file xmllint reads back.

#include <gtest/gtest.h>

#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>

#include "common/Shell.h"
#include "platform/kernel/File.h"
#include "platform/text/Text.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/UserHomes.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/controls/NumericText.h"
#include "terminal/res/autostrategies/Resource.h"
#include "terminal/strategies/auto/AutoTradingFake.h"
#include "terminal/strategies/auto/ui/StratSettingsSheet.h"

namespace {

using autotrading_test::Int;
using autotrading_test::Real;
using autotrading_test::Text;

// Drives the sheet from inside its own modal loop. A test hands Run a callback that works on the
// pages by control id; once Run returns, the test compares the strategy's record in settings, the
// attributes Saved reads from the file and, where it matters, the host's log or the manager's
// deadlines. Settings, host and manager belong to the fixture and not to a sheet, so one test can
// open several sheets over the same state, while gtest builds a new fixture for each test.
class StratSettingsSheetTest : public testing::Test {
protected:
    // The members are already built here, homes among them, so the config folder asked for is the
    // one in the temporary home.
    StratSettingsSheetTest() {
        platform::CreateDirectories(GetConfigFolder());
        manager.Init();
        host.clientId = 77;
        host.settings = &settings;
        // Three strategies of the host's client 77 that differ in number and board. Only the first
        // pair is spelled out: the braced ones take no part in deducing the list's type and are
        // converted to it.
        for (const auto& [id, board] : {std::pair{5, "TQBR"}, {6, "PSFU"}, {7, "BEX"}})
            host.trading.Store("S_STRATEGIES", {{"I_RID", Int(id)},
                                                {"I_STRATEGYID", Int(id)},
                                                {"I_CLIENT_NAME", Int(77)},
                                                {"I_TRADINGFLAG", Int(118)},
                                                {"TRADEBOARD", Text(board)}});
    }

    // Runs the sheet of the strategy; `act` gets its window once it shows and presses OK or leaves it
    // to be cancelled.
    int Run(std::uint32_t strategy, const std::function<void(HWND)>& act, double drawdown = 0) {
        // Declared before the timer, so the timer is destroyed first and its callback cannot meet
        // a sheet that is gone.
        CStratSettingsSheet sheet(strategy, drawdown, "Настройки стратегии", {&settings, &manager});
        bool acted = false;
        QTimer timer;
        // sheet.Run blocks until the sheet closes, so the callback can reach the window only from
        // a timer tick handled by the sheet's own loop.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // The window handle is null until the sheet is created, and the timer keeps ticking
            // after the callback has run. The flag is set before the callback, so a tick handled
            // while the callback pumps messages does not start it again.
            if (acted || !sheet.m_hWnd || !IsWindowVisible(sheet.m_hWnd)) return;
            acted = true;
            act(sheet.m_hWnd);
            // Posted on each path, also after the callback pressed OK. The tests that press OK
            // still expect 1 from Run, so this late cancel must not replace the first answer;
            // without it a callback that presses nothing would leave Run waiting.
            PostMessage(sheet.m_hWnd, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        });
        timer.start(10);
        const int result = sheet.Run(nullptr);
        // Read while the sheet object still lives; its pages go with it when Run returns.
        drawdownAfter = sheet.GetSignalsPage().GetDrawdownLevel();
        return result;
    }
    // Tests use 0 for the warnings, 1 for the orders and 2 for the timers. A property sheet
    // creates a page when it is first selected, so this call is also what makes a page count as
    // shown when OK is pressed.
    static HWND Page(HWND sheet, int index) {
        SendMessage(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
        return reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    }
    // BM_CLICK acts as a user's click: an automatic box or radio button changes its state and the
    // page is notified, so dependent controls are updated before the call returns.
    static void Click(HWND page, int id) { SendDlgItemMessage(page, id, BM_CLICK, 0, 0); }
    static bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
    static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
    // IsWindowVisible also needs each parent to be visible, so the answer means something only for
    // the page that is selected now.
    static bool Shown(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)) != FALSE; }
    static std::string ItemText(HWND page, int id) { return platform::ui::WindowText(GetDlgItem(page, id)); }
    static void Type(HWND page, int id, const char* text) { SetDlgItemText(page, id, text); }
    static void PressOK(HWND sheet) { SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0); }
    // An attribute of a strategy's element of the saved file, as xmllint reads it.
    static std::string Saved(int strategy, const char* attribute) {
        const auto read = testing_support::Shell("xmllint --xpath \"string(/*/OperStrategies/Strategy[@Id='" +
                                                 std::to_string(strategy) + "']/@" + attribute + ")\" '" +
                                                 GetConfigFilePath() + "' 2>&1");
        // The line end after the value would break comparisons such as the one with "1".
        std::string text = read.output;
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

    // First of the members, so it is built before the settings and destroyed after them. In the
    // same way host has to precede manager, which is constructed from it.
    app_testing::CUserHomes homes;
    CSettings settings;
    autotrading_test::CFakeHost host;
    CExtSystemsManager manager{host};
    // Stays -1 until a Run has finished, which keeps "never read" apart from the levels 0 and 7
    // the tests expect.
    double drawdownAfter = -1;
};

TEST_F(StratSettingsSheetTest, OkAppliesOnlyThePagesThatWereShownAndWritesTheFile) {
    SStrategyTradeParams& record = settings.GetStrategyTradeSettings(5);
    // Not the 120 of a fresh record, so a page that was never shown but stored default contents
    // would be noticed.
    record.CheckSynch = 200;
    record.TimeOut = false;
    EXPECT_EQ(Run(5,
                  [&](HWND sheet) {
                      const HWND orders = Page(sheet, 1);
                      Click(orders, IDC_SSO_OFFSET);
                      Type(orders, IDC_SSO_OFFSET_EDIT, "0.35");
                      PressOK(sheet);
                  }),
              1);
    EXPECT_EQ(record.OrderType, 1);
    EXPECT_DOUBLE_EQ(record.PricePerc, 0.35);
    EXPECT_EQ(record.CheckSynch, 200);  // the timers page was never shown
    EXPECT_FALSE(record.TimeOut);
    EXPECT_EQ(Saved(5, "OrderType"), "1");
    // Compared as a number, so the count of decimals in the file does not matter.
    EXPECT_DOUBLE_EQ(ReadNumber(Saved(5, "PricePerc")), 0.35);
    EXPECT_EQ(Saved(5, "CheckSynch"), "200");
}

TEST_F(StratSettingsSheetTest, CancelChangesNothing) {
    SStrategyTradeParams& record = settings.GetStrategyTradeSettings(5);
    // The callback presses no button, so the cancel posted by Run closes the sheet, with 2 as the
    // result. Both pages have been shown and changed, so it is the cancel alone that keeps the
    // record as it was.
    EXPECT_EQ(Run(5,
                  [&](HWND sheet) {
                      Click(Page(sheet, 1), IDC_SSO_OFFERED);
                      Type(Page(sheet, 2), IDC_SST_CHECK_SYNCH, "600");
                  }),
              2);
    // 2 and 120 are a fresh record's values; 2 is the market order.
    EXPECT_EQ(record.OrderType, 2);
    EXPECT_EQ(record.CheckSynch, 120);
    EXPECT_FALSE(std::filesystem::exists(platform::text::Cp1251ToUtf8(GetConfigFilePath())));
}

// The lower bounds are 1, 10 and 3: "0", "5" and "2" are stored as 1, 10 and 3, and so are a
// negative number and the text "x". Values above the bounds pass unchanged. The check period is in
// seconds and the deadline in milliseconds, so a stored 10 puts the next check at host.now +
// 10000.
TEST_F(StratSettingsSheetTest, TheTimersKeepTheirLowerBoundsAndRestartTheCheck) {
    SStrategyTradeParams& record = settings.GetStrategyTradeSettings(5);
    record.CheckSynch = 3;
    struct SCase {
        const char *sendAfter, *checkSynch, *blockSynch;
        int storedSendAfter, storedCheckSynch, storedBlockSynch;
    } const cases[] = {
        {"0", "5", "2", 1, 10, 3}, {"-4", "x", "0", 1, 10, 3}, {"45", "300", "20", 45, 300, 20}};
    // The cases share one record, and only the first sheet opens over the stored 3; later ones
    // find what the case before them saved.
    bool first = true;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.checkSynch);
        ASSERT_EQ(Run(5,
                      [&](HWND sheet) {
                          const HWND timers = Page(sheet, 2);
                          // A stored check period of 3 shows, and is kept, as 10.
                          if (first) {
                              EXPECT_EQ(ItemText(timers, IDC_SST_CHECK_SYNCH), "10");
                          }
                          first = false;
                          Type(timers, IDC_SST_SEND_AFTER, c.sendAfter);
                          Type(timers, IDC_SST_CHECK_SYNCH, c.checkSynch);
                          Type(timers, IDC_SST_BLOCK_SYNCH, c.blockSynch);
                          PressOK(sheet);
                      }),
                  1);
        EXPECT_EQ(record.SendAfter, c.storedSendAfter);
        EXPECT_EQ(record.CheckSynch, c.storedCheckSynch);
        EXPECT_EQ(record.BlockSynch, c.storedBlockSynch);
        // The client trades the strategy: its next check is the new period away.
        EXPECT_EQ(manager.GetStrategyCheckDeadlines()[5], host.now + 1000u * c.storedCheckSynch);
    }
    EXPECT_EQ(Saved(5, "BlockSynch"), "20");
}

TEST_F(StratSettingsSheetTest, OnlyMarketOrdersMaySplit) {
    settings.GetStrategyTradeSettings(5).SeparateOrders = true;
    Run(5, [&](HWND sheet) {
        const HWND orders = Page(sheet, 1);
        EXPECT_TRUE(Checked(orders, IDC_SSO_MARKET));
        EXPECT_TRUE(Checked(orders, IDC_SSO_SPLIT));
        EXPECT_TRUE(Enabled(orders, IDC_SSO_SPLIT_LOTS));
        // The offset choice comes last on purpose: the check after the loop expects its edit to be
        // enabled.
        for (int limit : {IDC_SSO_OFFERED, IDC_SSO_OFFSET}) {
            Click(orders, limit);
            EXPECT_FALSE(Checked(orders, IDC_SSO_SPLIT));
            EXPECT_FALSE(Enabled(orders, IDC_SSO_SPLIT));
            for (int edit : {IDC_SSO_SPLIT_ABOVE, IDC_SSO_SPLIT_LOTS, IDC_SSO_SPLIT_EVERY})
                EXPECT_FALSE(Enabled(orders, edit));
        }
        EXPECT_TRUE(Enabled(orders, IDC_SSO_OFFSET_EDIT));
        Click(orders, IDC_SSO_MARKET);
        EXPECT_TRUE(Enabled(orders, IDC_SSO_SPLIT));
        EXPECT_FALSE(Enabled(orders, IDC_SSO_OFFSET_EDIT));
        // Going back to market orders enables the box but does not bring its tick back. Had the
        // tick returned, this click would clear it and the next check would fail.
        Click(orders, IDC_SSO_SPLIT);
        EXPECT_TRUE(Enabled(orders, IDC_SSO_SPLIT_EVERY));
        PressOK(sheet);
    });
    EXPECT_TRUE(settings.GetStrategyTradeSettings(5).SeparateOrders);
}

// The board comes from the fixture's rows: 6 is on PSFU, 7 on BEX and 5 on TQBR. Of these only
// PSFU shows the option controls, and the suggested indent is 1 for PSFU and BEX but 0.5 for TQBR.
TEST_F(StratSettingsSheetTest, TheOrdersPageFollowsTheStrategysBoard) {
    struct SCase {
        std::uint32_t strategy;
        bool options;
        const char* lastPrice;
        double indent;
    } const cases[] = {
        {6, true, "Использовать последнюю цену с отступом на рынке фьючерсов", 1},
        {7, false,
         "Использовать индикативную цену с отступом на рынке американских акций (Санкт-Петербургская Биржа)",
         1},
        {5, false, "Использовать последнюю цену с отступом на рынке акций", 0.5},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.strategy);
        // The result is dropped; the call puts the strategy's record in place before the sheet
        // opens.
        settings.GetStrategyTradeSettings(c.strategy);
        Run(c.strategy, [&](HWND sheet) {
            const HWND orders = Page(sheet, 1);
            EXPECT_EQ(Shown(orders, IDC_SSO_OPTION_GROUP), c.options);
            EXPECT_EQ(Shown(orders, IDC_SSO_OPTION_EDIT), c.options);
            EXPECT_FALSE(Shown(orders, IDC_SSO_SLIPPAGE_EDIT));
            EXPECT_EQ(ItemText(orders, IDC_SSO_STRATEGY_GROUP),
                      c.options ? "Заявки по фьючерсам" : "Заявки по стратегии");
            EXPECT_EQ(ItemText(orders, IDC_SSO_USE_LAST), c.lastPrice);
            EXPECT_EQ(ReadNumber(ItemText(orders, IDC_SSO_USE_LAST_INDENT)), c.indent);
            EXPECT_FALSE(Enabled(orders, IDC_SSO_USE_LAST_INDENT));
            Click(orders, IDC_SSO_USE_LAST);
            EXPECT_TRUE(Enabled(orders, IDC_SSO_USE_LAST_INDENT));
        });
    }
}

TEST_F(StratSettingsSheetTest, TheWarningsPageLogsItsChoicesAndTheDrawdownLevelFollowsTheMailBox) {
    settings.GetStrategyTradeSettings(5);
    EXPECT_EQ(Run(
                  5,
                  [&](HWND sheet) {
                      const HWND warnings = Page(sheet, 0);
                      EXPECT_TRUE(Checked(warnings, IDC_SSS_MAIL));
                      EXPECT_EQ(ReadNumber(ItemText(warnings, IDC_SSS_DRAWDOWN)), 12.5);
                      Click(warnings, IDC_SSS_MODE_SELL);
                      Click(warnings, IDC_SSS_SYNCH_ON_CONNECT);
                      Click(warnings, IDC_SSS_MAIL);
                      // Clearing the mail box sets the level to 0 and locks its edit at once,
                      // before OK.
                      EXPECT_EQ(ReadNumber(ItemText(warnings, IDC_SSS_DRAWDOWN)), 0);
                      EXPECT_FALSE(Enabled(warnings, IDC_SSS_DRAWDOWN));
                      PressOK(sheet);
                  },
                  12.5),
              1);
    // Checked before the second Run below, which overwrites it.
    EXPECT_EQ(drawdownAfter, 0);
    const SStrategyTradeParams& record = settings.GetStrategyTradeSettings(5);
    EXPECT_EQ(record.AutoSignal, 2);
    EXPECT_TRUE(record.AutoSynch);
    // Applied again without a change: the synchronisation line is not written twice.
    Run(5, [&](HWND sheet) { PressOK(sheet); });
    // Read after both runs, so the search for a second synchronisation line covers the repeated
    // OK.
    const std::string log = host.ReadLog();
    EXPECT_NE(log.find("По стратегии 5 включены предупреждения для заявок на продажу"), std::string::npos)
        << log;
    const std::string line = "Синхронизация при старте по стратегии 5 была включена";
    // Must stop the test on failure: npos + 1 wraps to 0, so the next search would start from the
    // beginning, find nothing and pass.
    ASSERT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << log;
    EXPECT_EQ(Saved(5, "AutoSynch"), "1");
}

// Strategy 0 stands for no strategy. All three pages are shown and changed, so nothing is held
// back for want of being visited; OK still returns 1, yet no record is created and the level stays
// at the 7 passed in.
TEST_F(StratSettingsSheetTest, NoStrategyStoresNothing) {
    EXPECT_EQ(Run(
                  0,
                  [&](HWND sheet) {
                      Click(Page(sheet, 0), IDC_SSS_SYNCH_ON_CONNECT);
                      Click(Page(sheet, 1), IDC_SSO_OFFERED);
                      Type(Page(sheet, 2), IDC_SST_CHECK_SYNCH, "600");
                      PressOK(sheet);
                  },
                  7),
              1);
    EXPECT_TRUE(settings.GetStrategyTradeSettingsMap().empty());
    EXPECT_EQ(drawdownAfter, 7);  // not even the level is read
}

}  // namespace
