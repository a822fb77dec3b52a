// The synchronisation question offscreen: what each way of closing it answers.

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/ui/Window.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/res/autostrategies/Resource.h"
#include "terminal/strategies/auto/ui/SynchDlg.h"

namespace {

// The question, answered by `act` once it shows.
bool Ask(const std::function<void(HWND)>& act, bool& dontAskAgain, std::string* shown = nullptr) {
    // AskSynchronizationQuestion blocks until it is answered, so the answer has to come from a
    // timer started before it.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const HWND dialog = GetActiveWindow();
        if (!dialog || !IsWindowVisible(dialog) || !GetDlgItem(dialog, IDC_SYNCH_DONT_ASK)) return;
        // Stopped before act, so the dialog is answered once even if act lets further ticks
        // through.
        timer.stop();
        // Read first, since act closes the dialog.
        if (shown) *shown = platform::ui::WindowText(GetDlgItem(dialog, IDC_SYNCH_QUESTION));
        act(dialog);
    });
    timer.start(10);
    return AskSynchronizationQuestion("Вы желаете синхронизировать портфели?", dontAskAgain);
}

TEST(SynchDlg, OnlyYesWithTheBoxTickedAsksNotToAskAgain) {
    struct SCase {
        const char* name;
        bool tick;
        int button;  // 0: the close box
        bool yes, dontAskAgain;
    } const cases[] = {
        {"yes, ticked", true, IDOK, true, true},
        {"yes", false, IDOK, true, false},
        {"cancel, ticked", true, IDCANCEL, false, false},
        {"the close box, ticked", true, 0, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of what is expected, so the question has to write the flag in
        // each case: "yes, ticked" starts from false and the other three from true.
        bool dontAskAgain = !c.dontAskAgain;
        std::string shown;
        const bool yes = Ask(
            [&](HWND dialog) {
                // The box opens clear each time, also right after a case that ticked it.
                EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SYNCH_DONT_ASK), static_cast<UINT>(BST_UNCHECKED));
                if (c.tick) SendDlgItemMessage(dialog, IDC_SYNCH_DONT_ASK, BM_CLICK, 0, 0);
                // Button 0 sends WM_CLOSE instead of a click; like Cancel, it has to drop the
                // tick.
                if (c.button)
                    SendDlgItemMessage(dialog, c.button, BM_CLICK, 0, 0);
                else
                    SendMessage(dialog, WM_CLOSE, 0, 0);
            },
            dontAskAgain, &shown);
        EXPECT_EQ(yes, c.yes);
        EXPECT_EQ(dontAskAgain, c.dontAskAgain);
        EXPECT_EQ(shown, "Вы желаете синхронизировать портфели?");
    }
}

}  // namespace
