// "Параметры заявки" offscreen: what it shows for the settings it opens on, the deviation controls
// following the order kind, the size shown in percent or points, the client and account chosen by
// their exact texts, and OK refused without an account.

#include <gtest/gtest.h>

#include <QTimer>

#include "EditorTestSupport.h"
#include "platform/ui/controls/ComboBox.h"
#include "terminal/res/strategies/StrategyEditorResource.h"
#include "terminal/strategies/ui/StrategyOrderTradeSettingsDlg.h"

using namespace editor_test;

namespace order_parameters {

std::string Selected(HWND dialog, int id) {
    const LRESULT at = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
    if (at < 0) return {};
    char text[256] = {};
    SendDlgItemMessage(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    return text;
}

std::string Text(HWND dialog, int id) {
    char text[256] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

class OrderParametersTest : public CEditorFixture {
protected:
    // The dialog over the settings; `act` drives it and ends it (or the test cancels it).
    INT_PTR Run(const std::function<void(HWND)>& act) {
        CStrategyOrderTradeSettingsDlg dialog(&settings, &model);
        QTimer::singleShot(0, [&] {
            act(dialog.m_hWnd);
            if (IsWindow(dialog.m_hWnd)) Click(dialog.m_hWnd, IDCANCEL);
        });
        return dialog.DoModal(nullptr);
    }
    SStrategyTradeSettings settings;
};

TEST_F(OrderParametersTest, TheDeviationControlsFollowTheOrderKind) {
    const struct {
        bool market, deviation;
        bool checkEnabled, deviationEnabled;
    } cases[] = {{true, true, false, false},
                 {true, false, false, false},
                 {false, false, true, false},
                 {false, true, true, true}};
    for (const auto& c : cases) {
        settings.isMarketOrder = c.market;
        settings.isCouldBeDeviation = c.deviation;
        Run([&](HWND dialog) {
            EXPECT_EQ(Checked(dialog, IDC_SO_MARKET), c.market);
            EXPECT_EQ(Enabled(dialog, IDC_SO_DEVIATION), c.checkEnabled) << c.market << c.deviation;
            for (const int id : {IDC_SO_SUBJECT, IDC_SO_PERCENT, IDC_SO_POINTS, IDC_SO_SIZE})
                EXPECT_EQ(Enabled(dialog, id), c.deviationEnabled) << id << " " << c.market << c.deviation;
        });
    }
    // Clicks: a limit order enables the check box, its tick the rest; a market order disables all.
    settings.isMarketOrder = true;
    settings.isCouldBeDeviation = false;
    Run([&](HWND dialog) {
        CheckDlgButton(dialog, IDC_SO_MARKET, BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_SO_LIMIT, BST_CHECKED);
        Click(dialog, IDC_SO_LIMIT);
        EXPECT_TRUE(Enabled(dialog, IDC_SO_DEVIATION));
        EXPECT_FALSE(Enabled(dialog, IDC_SO_SIZE));
        CheckDlgButton(dialog, IDC_SO_DEVIATION, BST_CHECKED);
        Click(dialog, IDC_SO_DEVIATION);
        EXPECT_TRUE(Enabled(dialog, IDC_SO_SIZE));
        EXPECT_TRUE(Enabled(dialog, IDC_SO_SUBJECT));
        CheckDlgButton(dialog, IDC_SO_LIMIT, BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_SO_MARKET, BST_CHECKED);
        Click(dialog, IDC_SO_MARKET);
        EXPECT_FALSE(Enabled(dialog, IDC_SO_DEVIATION));
        EXPECT_FALSE(Enabled(dialog, IDC_SO_SIZE));
    });
}

// The edit shows the stored size again when the unit changes; OK stores what was typed, without the
// locale, and every other field of the dialog.
TEST_F(OrderParametersTest, OkStoresTheTypedSizeAndTheChoices) {
    settings.isMarketOrder = false;
    settings.isCouldBeDeviation = true;
    settings.isDeviationInProcents = false;
    settings.deviationSize = 3;
    settings.deviationSubject = 1;
    settings.clientName = "IVANOV";
    settings.clientAccount = "L01-00000F01  -  R2";
    const INT_PTR result = Run([&](HWND dialog) {
        EXPECT_EQ(Selected(dialog, IDC_SO_SUBJECT), "Ask-Bid");
        EXPECT_EQ(std::stod(Text(dialog, IDC_SO_SIZE)), 3.0);
        EXPECT_EQ(Selected(dialog, IDC_SO_CLIENT), "IVANOV");
        EXPECT_EQ(Selected(dialog, IDC_SO_ACCOUNT), "L01-00000F01  -  R2");
        SetDlgItemText(dialog, IDC_SO_SIZE, "7");
        CheckDlgButton(dialog, IDC_SO_POINTS, BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_SO_PERCENT, BST_CHECKED);
        Click(dialog, IDC_SO_PERCENT);
        EXPECT_EQ(std::stod(Text(dialog, IDC_SO_SIZE)), 3.0) << "the stored size, not the typed one";
        SetDlgItemText(dialog, IDC_SO_SIZE, "0.25");
        SendDlgItemMessage(dialog, IDC_SO_SUBJECT, CB_SETCURSEL, 2, 0);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(settings.isDeviationInProcents);
    EXPECT_DOUBLE_EQ(settings.deviationSize, 0.25);
    EXPECT_EQ(settings.deviationSubject, 2);
    EXPECT_FALSE(settings.isMarketOrder);
    EXPECT_TRUE(settings.isCouldBeDeviation);
    EXPECT_EQ(settings.clientName, "IVANOV");
    EXPECT_EQ(settings.clientAccount, "L01-00000F01  -  R2");
}

// "IVAN" is not "IVANOV"; a name no client has takes the current one; a client without accounts
// cannot be confirmed, and Cancel keeps the settings.
TEST_F(OrderParametersTest, TheClientIsChosenByItsExactLoginAndNeedsAnAccount) {
    CBoxes boxes;
    settings.clientName = "IVAN";
    settings.isMarketOrder = true;
    const SStrategyTradeSettings before = settings;
    Run([&](HWND dialog) {
        EXPECT_EQ(Selected(dialog, IDC_SO_CLIENT), "IVAN");
        EXPECT_EQ(SendDlgItemMessage(dialog, IDC_SO_ACCOUNT, CB_GETCOUNT, 0, 0), 0);
        Click(dialog, IDOK);
        ASSERT_TRUE(IsWindow(dialog));
        ASSERT_EQ(boxes.All().size(), 1u);
        EXPECT_EQ(boxes.All()[0].text, platform::ui::LoadStringText(IDS_SE_NO_ACCOUNTS));
        EXPECT_EQ(boxes.All()[0].caption, "Редактирование стратегий");
        // Another client brings its own accounts.
        SendDlgItemMessage(dialog, IDC_SO_CLIENT, CB_SETCURSEL, 0, 0);
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_SO_CLIENT, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_SO_CLIENT)));
        EXPECT_EQ(Selected(dialog, IDC_SO_CLIENT), "IVANOV");
        EXPECT_EQ(SendDlgItemMessage(dialog, IDC_SO_ACCOUNT, CB_GETCOUNT, 0, 0), 2);
    });
    EXPECT_EQ(settings, before);
    settings.clientName = "PETROV";
    Run([&](HWND dialog) { EXPECT_EQ(Selected(dialog, IDC_SO_CLIENT), "IVANOV"); });
    // Accounts listed but none chosen.
    settings.clientName = "IVANOV";
    Run([&](HWND dialog) {
        SendDlgItemMessage(dialog, IDC_SO_ACCOUNT, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        Click(dialog, IDOK);
        EXPECT_TRUE(IsWindow(dialog));
    });
    ASSERT_EQ(boxes.All().size(), 2u);
    EXPECT_EQ(boxes.All()[1].text, platform::ui::LoadStringText(IDS_SE_CHOOSE_ACCOUNT));
}

}  // namespace order_parameters
