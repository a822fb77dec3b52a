/*
 * Drives the filter pop-up through its dialog messages: first over three values, where the buttons
 * move entries between the available and the chosen list, then over thousands, where typed text
 * starts a search. Counts are read from the list controls, while the chosen entries and the hint
 * state come from the dialog and its model. Both dialogs are created on one host window and
 * destroyed by the test itself.
 */
#include "terminal/tableview/ui/FilterPopup.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unordered_set>

#include "common/UiSupport.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Host.h"
#include "platform/ui/controls/ListBox.h"
#include "terminal/res/Resource.h"
#include "terminal/res/tableview/Resource.h"

namespace {

using testing_support::Host;
using testing_support::WaitUntil;

int Count(HWND dialog, int list) {
    return static_cast<int>(SendDlgItemMessage(dialog, list, LB_GETCOUNT, 0, 0));
}

void Click(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// The pop-up's controls over its lists: the moves, the link and, past 5000 values, the search its
// worker runs while the user types.
TEST(FilterPopup, TheButtonsMoveValuesAndTheSearchFillsTheListOfAColumnOfManyValues) {
    res::RegisterAll();
    Host host{200, 100};
    const std::unordered_set<std::string> values{"12", "13", "26"};
    const std::set<std::string> current{"13"};
    // The current value starts out on the chosen side, so three values split into two available
    // and one chosen.
    CFilterExPopupDlg popup(values, current, false, true);
    ASSERT_TRUE(popup.Create(host.m_hWnd));
    const HWND dialog = popup.m_hWnd;
    EXPECT_EQ(Count(dialog, IDC_FILTER_AVAILABLE), 2);
    EXPECT_EQ(Count(dialog, IDC_FILTER_CHOSEN), 1);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FILTER_AND), BST_CHECKED);
    Click(dialog, IDC_FILTER_ADD_ALL);
    EXPECT_EQ(Count(dialog, IDC_FILTER_AVAILABLE), 0);
    EXPECT_EQ(popup.GetChosenEntries(), (std::set<std::string>{"12", "13", "26"}));
    Click(dialog, IDC_FILTER_RESET);
    EXPECT_TRUE(popup.GetChosenEntries().empty());
    EXPECT_EQ(Count(dialog, IDC_FILTER_AVAILABLE), 3);
    DestroyWindow(dialog);

    std::unordered_set<std::string> many;
    // 5001 numbered entries and one more make 5002, past the limit, so the list opens with a hint
    // instead of values.
    for (int i = 0; i < 5001; ++i) many.insert("Акция " + std::to_string(i));
    many.insert("Сбербанк");
    CFilterExPopupDlg search(many, {}, false, false);
    ASSERT_TRUE(search.Create(host.m_hWnd));
    const HWND searching = search.m_hWnd;
    EXPECT_EQ(Count(searching, IDC_FILTER_AVAILABLE), 1) << "the hint";
    SetDlgItemText(searching, IDC_FILTER_VALUE, "сбер");
    SendMessage(searching, WM_COMMAND, MAKEWPARAM(IDC_FILTER_VALUE, EN_CHANGE), 0);
    // The worker delivers its result later, so the test waits. The hint also takes one line, which
    // is why a size of 1 is not enough by itself. The lower-case text finds the capitalised value.
    ASSERT_TRUE(WaitUntil(
        [&] { return search.GetModel().GetAvailable().size() == 1 && !search.GetModel().IsHintShown(); },
        10000));
    char text[32] = {};
    SendDlgItemMessage(searching, IDC_FILTER_AVAILABLE, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Сбербанк");
    SetDlgItemText(searching, IDC_FILTER_VALUE, "с");
    SendMessage(searching, WM_COMMAND, MAKEWPARAM(IDC_FILTER_VALUE, EN_CHANGE), 0);
    EXPECT_TRUE(search.GetModel().IsHintShown()) << "one character shows the hint again";
    DestroyWindow(searching);
}

}  // namespace
