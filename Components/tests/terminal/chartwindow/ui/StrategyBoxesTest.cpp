// The strategies' boxes offscreen: a confirmation sends its own order once, two confirmations are two
// boxes, "Нет" and closing send nothing, and a notification's check boxes reach this strategy or all.

#include "terminal/chartwindow/ui/StrategyBoxes.h"

#include <gtest/gtest.h>

#include "platform/ui/controls/Button.h"

namespace {

// Only their addresses are used, as two distinct owner keys; the values are never read.
int g_owner, g_other;

std::string Text(HWND box, int id) {
    char text[512] = {};
    GetDlgItemText(box, id, text, sizeof text);
    return text;
}

TEST(StrategyBoxes, EachConfirmationSendsItsOwnOrderOnce) {
    CStrategyBoxes boxes;
    std::vector<int> sent;
    // The comma operator records the order first and then returns true from the callback.
    boxes.Confirm(&g_owner, "Первая", [&] { return sent.push_back(1), true; });
    boxes.Confirm(&g_owner, "Вторая", [&] { return sent.push_back(2), true; });
    ASSERT_EQ(boxes.GetBoxes().size(), 2u);
    EXPECT_TRUE(boxes.HasOpenConfirmation(&g_owner));
    EXPECT_FALSE(boxes.HasOpenConfirmation(&g_other));
    // Both handles are taken up front, so they can still be used for checks after the boxes close.
    const HWND first = boxes.GetBoxes()[0]->m_hWnd;
    const HWND second = boxes.GetBoxes()[1]->m_hWnd;
    char caption[64] = {};
    GetWindowText(first, caption, sizeof caption);
    EXPECT_STREQ(caption, "Подтверждение");
    EXPECT_EQ(Text(first, CMessageBoxDlg::kText), "Первая");
    EXPECT_EQ(Text(second, CMessageBoxDlg::kText), "Вторая");
    // The check boxes belong to notifications; a confirmation has the controls but keeps them
    // hidden.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(first, CMessageBoxDlg::kAllStrategies)));
    SendMessage(second, WM_COMMAND, IDOK, 0);
    // A repeated OK on the same box must not send its order again, which is why a single 2 is
    // expected.
    SendMessage(second, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(second));
    EXPECT_EQ(sent, std::vector<int>{2});
    EXPECT_TRUE(boxes.HasOpenConfirmation(&g_owner));
    SendMessage(first, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(sent, std::vector<int>{2});
    EXPECT_FALSE(boxes.HasOpenConfirmation(&g_owner));
}

// Closing is done by owner: the other owner's box stays open and can still send its order, giving
// a count of 1.
TEST(StrategyBoxes, ClosedBoxesOfTheOwnerSendNothing) {
    CStrategyBoxes boxes;
    int sent = 0;
    boxes.Confirm(&g_owner, "Заявка", [&] { return ++sent, true; });
    boxes.Confirm(&g_other, "Заявка", [&] { return ++sent, true; });
    boxes.CloseBoxes(&g_owner);
    // A closed box keeps its place in the list for now, so index 1 still means the other owner's
    // box.
    EXPECT_FALSE(boxes.GetBoxes()[0]->IsOpen());
    EXPECT_TRUE(boxes.GetBoxes()[1]->IsOpen());
    SendMessage(boxes.GetBoxes()[1]->m_hWnd, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(sent, 1);
    // Closed ones go at the next box.
    boxes.Notify(&g_owner, "Работа стратегии", "Сигнал", nullptr);
    // Both earlier boxes are closed by now, one through CloseBoxes and one by OK. They are dropped
    // when the notification is added, so it is the only one left.
    EXPECT_EQ(boxes.GetBoxes().size(), 1u);
}

// The callback's argument says whether all strategies are meant. With both boxes ticked it runs
// twice, first with false and then with true; with neither it does not run.
TEST(StrategyBoxes, ANotificationsCheckBoxesStopThisStrategyOrAll) {
    struct SCase {
        bool thisOne, all;
        std::vector<bool> calls;
    } const cases[] = {
        {false, false, {}}, {true, false, {false}}, {false, true, {true}}, {true, true, {false, true}}};
    for (const SCase& c : cases) {
        CStrategyBoxes boxes;
        std::vector<bool> calls;
        boxes.Notify(&g_owner, "Работа стратегии", "Сработал сигнал",
                     [&](bool all) { calls.push_back(all); });
        const HWND box = boxes.GetBoxes().at(0)->m_hWnd;
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(box, IDOK)));
        EXPECT_EQ(Text(box, IDCANCEL), "Закрыть");
        if (c.thisOne) CheckDlgButton(box, CMessageBoxDlg::kThisStrategy, BST_CHECKED);
        if (c.all) CheckDlgButton(box, CMessageBoxDlg::kAllStrategies, BST_CHECKED);
        // The ticks take effect only when the box closes, through its single visible button.
        SendMessage(box, WM_COMMAND, IDCANCEL, 0);
        EXPECT_EQ(calls, c.calls);
        EXPECT_FALSE(IsWindow(box));
    }
}

}  // namespace
