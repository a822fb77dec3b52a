// The strategies' modal dialogs offscreen, driven by control id: the managed sum's checks, the pause
// question's three answers and the operating strategy's dialog by board.

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <string>

#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/res/autostrategies/Resource.h"
#include "terminal/strategies/auto/ui/OperatingStrategyDialog.h"
#include "terminal/strategies/auto/ui/StrategyDialogs.h"

namespace {

// Runs `run` with `act` called once on the dialog that shows with the control `marker`; afterwards,
// when OK left the dialog open, `stayedOpen` is set and the dialog is cancelled.
INT_PTR OnDialog(int marker, const std::function<void(HWND)>& act, const std::function<INT_PTR()>& run,
                 bool* stayedOpen = nullptr, int cancel = IDCANCEL) {
    // run() blocks in the dialog's modal loop, so the work is done in ticks: one finds the dialog
    // and calls act, the next looks at whether it closed. The timer is local and ends with the
    // call.
    QTimer timer;
    HWND shown = nullptr;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The tick after act. A dialog that closed needs nothing more and leaves stayedOpen
        // untouched, so the caller has to set it to false beforehand. One that refused OK is
        // cancelled here, or run() would not return.
        if (shown) {
            timer.stop();
            if (!IsWindow(shown) || !IsWindowVisible(shown)) return;
            if (stayedOpen) *stayedOpen = true;
            SendDlgItemMessage(shown, cancel, BM_CLICK, 0, 0);
            return;
        }
        const HWND dialog = GetActiveWindow();
        // The marker tells the expected dialog from another window that happens to be active;
        // until it is found the timer just tries again.
        if (!dialog || !IsWindowVisible(dialog) || !GetDlgItem(dialog, marker)) return;
        // Set before act, so a tick that arrives while act pumps messages cannot call act a second
        // time.
        shown = dialog;
        act(dialog);
    });
    timer.start(10);
    return run();
}

std::string Text(HWND dialog, int id) { return platform::ui::WindowText(GetDlgItem(dialog, id)); }

// The dialog opens with a sum of 103934 and a minimum of 50000, so 40000 is refused as too low.
// "103934" is refused as unchanged although the edit shows "103934.00", so the sums are compared
// by value and not as text. 120000.55 has to come back with its fraction.
TEST(StrategyCapitalDlg, TheInvestorsSumIsRefusedAtZeroBelowTheMinimumOrUnchangedAndReadWhole) {
    struct SCase {
        const char* name;
        const char* typed;
        bool accepted;
        double sum;
    } const cases[] = {
        {"zero", "0", false, 0},
        {"below the minimum", "40000", false, 0},
        {"unchanged", "103934", false, 0},
        {"a new sum", "120000", true, 120000},
        {"kopecks, the whole text", "120000.55", true, 120000.55},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CStrategyCapitalDlg dialog("Демо-стратегия", "1", 103934, 103934, CStrategyCapitalDlg::kReinvest,
                                   50000, 0, true);
        bool stayed = false;
        // Taken inside the callback, because the window no longer exists once Run has returned.
        std::string shown;
        const INT_PTR result = OnDialog(
            IDC_CAPITAL_SUM,
            [&](HWND window) {
                shown = Text(window, IDC_CAPITAL_SUM);
                SetDlgItemText(window, IDC_CAPITAL_SUM, c.typed);
                SendDlgItemMessage(window, IDOK, BM_CLICK, 0, 0);
            },
            [&] { return dialog.Run(nullptr); }, &stayed);
        EXPECT_EQ(shown, "103934.00");
        // A refused sum keeps the dialog open until OnDialog cancels it, so a result other than
        // IDOK and stayed go together.
        EXPECT_EQ(result == IDOK, c.accepted);
        EXPECT_EQ(stayed, !c.accepted);
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(dialog.GetSum(), c.sum);
        }
    }
}

// The close button serves as the marker for all three cases, since it only identifies the dialog;
// the button pressed is the one of the case.
TEST(PauseStrategyDlg, EachButtonIsItsChoice) {
    for (const auto& [button, choice] : {std::pair{IDC_PAUSE_CLOSE, CPauseStrategyDlg::kCloseAndPause},
                                         {IDC_PAUSE_KEEP, CPauseStrategyDlg::kPauseOnly},
                                         {IDC_PAUSE_DONT_STOP, CPauseStrategyDlg::kDontPause}}) {
        CPauseStrategyDlg dialog;
        int answer = -1;
        OnDialog(
            IDC_PAUSE_CLOSE, [&](HWND window) { SendDlgItemMessage(window, button, BM_CLICK, 0, 0); },
            [&] { return answer = dialog.Ask(nullptr); });
        EXPECT_EQ(answer, choice) << button;
    }
}

// The quota of 2.5 has no unit of its own: the dialog shows it as a fee per contract or as a
// percentage, depending on the board.
SStrategyInfo Strategy(const char* board) {
    SStrategyInfo info;
    info.name = "Фьючерсная";
    info.code = "FUTS";
    info.board = board;
    info.timeframe = 5;
    info.slippageQuota = 2.5;
    info.startLimit = 300000;
    info.useMarginKnown = true;
    info.useMargin = true;
    return info;
}

TEST(OperatingStrategyDialog, TheQuotaFollowsTheBoardAndOkWritesWhatTheBoardShows) {
    // On PSFU the quota is the fee per contract (the edit shows two decimals); unchanged, OK keeps it.
    SStrategyInfo futures = Strategy("PSFU");
    // The dialog is a temporary that ends with Run, so what OK wrote can be seen only in the
    // structure passed to it.
    EXPECT_EQ(OnDialog(
                  IDC_OS_CONTRACT_FEE,
                  [&](HWND window) {
                      EXPECT_EQ(Text(window, IDC_OS_CONTRACT_FEE), "2.50");
                      EXPECT_EQ(Text(window, IDC_OS_SLIPPAGE), "");
                      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDC_OS_SLIPPAGE)));
                      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDC_OS_USE_MARGIN)));
                      // The server's flags are shown, not taken.
                      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDC_OS_ACTIVE)));
                      SendDlgItemMessage(window, IDOK, BM_CLICK, 0, 0);
                  },
                  [&] { return COperatingStrategyDialog(futures, false).Run(nullptr); }),
              IDOK);
    EXPECT_DOUBLE_EQ(futures.slippageQuota, 2.5);
    EXPECT_EQ(futures.board, "PSFU");

    // Switched to TQBR: the quota moves to the percentage, the margin box is taken.
    SStrategyInfo stocks = Strategy("PSFU");
    OnDialog(
        IDC_OS_CONTRACT_FEE,
        [&](HWND window) {
            // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's choice would
            // cause is sent by hand; without it the quota would stay in the fee edit. Entry 0 is
            // TQBR, as the board read back shows.
            SendDlgItemMessage(window, IDC_OS_BOARD, CB_SETCURSEL, 0, 0);
            SendMessage(window, WM_COMMAND, MAKEWPARAM(IDC_OS_BOARD, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(GetDlgItem(window, IDC_OS_BOARD)));
            EXPECT_EQ(Text(window, IDC_OS_SLIPPAGE), "2.50");
            EXPECT_EQ(Text(window, IDC_OS_CONTRACT_FEE), "");
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, IDC_OS_USE_MARGIN)));
            SetDlgItemText(window, IDC_OS_SLIPPAGE, "0.7");
            // The flag starts as true, so one click clears it.
            SendDlgItemMessage(window, IDC_OS_USE_MARGIN, BM_CLICK, 0, 0);
            SetDlgItemText(window, IDC_OS_TIMEFRAME, "15");
            SendDlgItemMessage(window, IDOK, BM_CLICK, 0, 0);
        },
        [&] { return COperatingStrategyDialog(stocks, false).Run(nullptr); });
    EXPECT_EQ(stocks.board, "TQBR");
    EXPECT_DOUBLE_EQ(stocks.slippageQuota, 0.7);
    EXPECT_FALSE(stocks.useMargin);
    EXPECT_EQ(stocks.timeframe, 15);

    // A board the dialog does not offer: nothing selected, the quota as a percentage, and OK keeps the
    // board, the quota and the margin flag.
    SStrategyInfo other = Strategy("SPBX");
    // With the margin flag unknown the box is hidden, and OK has to leave useMargin at true.
    other.useMarginKnown = false;
    OnDialog(
        IDC_OS_SLIPPAGE,
        [&](HWND window) {
            // -1 is CB_ERR, the answer when no entry is selected.
            EXPECT_EQ(SendDlgItemMessage(window, IDC_OS_BOARD, CB_GETCURSEL, 0, 0), -1);
            EXPECT_EQ(Text(window, IDC_OS_SLIPPAGE), "2.50");
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, IDC_OS_USE_MARGIN)));
            // Typed to prove that the edit is not taken for such a board: the quota is still 2.5
            // after OK.
            SetDlgItemText(window, IDC_OS_SLIPPAGE, "9");
            SendDlgItemMessage(window, IDOK, BM_CLICK, 0, 0);
        },
        [&] { return COperatingStrategyDialog(other, false).Run(nullptr); });
    EXPECT_EQ(other.board, "SPBX");
    EXPECT_DOUBLE_EQ(other.slippageQuota, 2.5);
    EXPECT_TRUE(other.useMargin);
}

TEST(OperatingStrategyDialog, ShownReadOnlyUnderTheStrategysNameItChangesNothing) {
    SStrategyInfo info = Strategy("TQBR");
    std::string title;
    // Gathers the state of all the listed controls, so a single enabled one is enough to fail the
    // check after the dialog.
    bool anyEnabled = false;
    const INT_PTR result = OnDialog(
        IDC_OS_NAME,
        [&](HWND window) {
            title = platform::ui::WindowText(window);
            for (int id :
                 {IDC_OS_NAME, IDC_OS_CODE, IDC_OS_BOARD, IDC_OS_TIMEFRAME, IDC_OS_SLIPPAGE,
                  IDC_OS_CONTRACT_FEE, IDC_OS_START_LIMIT, IDC_OS_COMMENT, IDC_OS_SIGNALS, IDC_OS_USE_MARGIN})
                anyEnabled = anyEnabled || IsWindowEnabled(GetDlgItem(window, id));
            // SetDlgItemText also changes a disabled edit, so the new name does reach the control;
            // info.name must keep the old one even after the OK click.
            SetDlgItemText(window, IDC_OS_NAME, "Другая");
            SendDlgItemMessage(window, IDOK, BM_CLICK, 0, 0);
        },
        [&] { return COperatingStrategyDialog(info, true).Run(nullptr); });
    EXPECT_EQ(title, "Отображение стратегии 'Фьючерсная'");
    EXPECT_FALSE(anyEnabled);
    EXPECT_NE(result, IDOK);
    EXPECT_EQ(info.name, "Фьючерсная");
}

}  // namespace
