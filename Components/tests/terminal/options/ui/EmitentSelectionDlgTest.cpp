/*
 * Drives a real issuer dialog with window messages and checks its trees, its height and the values
 * it returns. Click and Press stand in for the mouse and the buttons, while TreeItems and
 * ChildCount read the trees back. Each test registers the resources before Create, ends the dialog
 * by OK or a double click, reads the issuer and the chosen instruments, and destroys the window
 * last.
 */
#include "terminal/options/ui/EmitentSelectionDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/controls/ui/ChoiceTreeItems.h"
#include "terminal/res/Resource.h"
#include "terminal/res/options/Resource.h"

namespace {

// Counting from 10000 keeps the numbers at five digits, so text order equals number order:
// Tickers("B", 3) gives B10000, B10001, B10002.
std::vector<std::string> Tickers(const char* prefix, size_t count) {
    std::vector<std::string> tickers;
    for (size_t i = 0; i < count; ++i) tickers.push_back(prefix + std::to_string(10000 + i));
    return tickers;
}

// The tree's items: "market" or "market/instrument".
std::vector<std::string> TreeItems(HWND tree) {
    std::vector<std::string> items;
    for (HTREEITEM root = TreeRelative(tree, nullptr, TVGN_ROOT); root;
         root = TreeRelative(tree, root, TVGN_NEXT)) {
        items.push_back(TreeItemText(tree, root));
        // A market's instruments follow it directly, so comparing whole lists also checks the
        // order of the tree.
        for (HTREEITEM child = TreeRelative(tree, root, TVGN_CHILD); child;
             child = TreeRelative(tree, child, TVGN_NEXT))
            items.push_back(TreeItemText(tree, root) + "/" + TreeItemText(tree, child));
    }
    return items;
}

int ChildCount(HWND tree, HTREEITEM item) {
    int count = 0;
    for (HTREEITEM child = TreeRelative(tree, item, TVGN_CHILD); child;
         child = TreeRelative(tree, child, TVGN_NEXT))
        ++count;
    return count;
}

// A click (with Ctrl: one more) on the item, as the user gives it.
void Click(HWND tree, HTREEITEM item, bool more = false) {
    // The click goes to a point, not to an item, so the item must first be scrolled into view and
    // its parents opened.
    SendMessage(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    // TVM_GETITEMRECT takes its input in the output buffer: the item's handle goes into the first
    // bytes of the RECT, and the call overwrites it with coordinates.
    RECT rect{};
    *reinterpret_cast<HTREEITEM*>(&rect) = item;
    // TRUE asks for the rectangle of the text alone, so its middle falls on the label: left 20 and
    // right 60 give x = 40.
    SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
    const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    SendMessage(tree, WM_LBUTTONDOWN, MK_LBUTTON | (more ? MK_CONTROL : 0), at);
    SendMessage(tree, WM_LBUTTONUP, more ? MK_CONTROL : 0, at);
}

// Without a ticker this returns the market itself, and null if there is no such market. With one
// it leaves the market expanded and returns the instrument.
HTREEITEM Item(HWND tree, const std::string& market, const std::string& ticker = {}) {
    HTREEITEM root = FindTreeChild(tree, TVI_ROOT, market);
    if (!root || ticker.empty()) return root;
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    return FindTreeChild(tree, root, ticker);
}

int Height(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect.bottom - rect.top;
}

void Register() {
    // A static initializer runs once per process, so both tests can call this; the comma
    // expression only turns the call into a value.
    static const bool registered = (res::RegisterAll(), true);
    (void)registered;
}

// This sends the command alone and does not toggle a check box, so callers set the box with
// CheckDlgButton first.
void Press(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

TEST(EmitentSelectionDlg, ChoosesExtraQuotesByMarketAndLeavesOutAMarketTooLargeToOffer) {
    // The counts 1000 and 1001 lie on the two sides of the limit, and WRIPH7 stands on two
    // markets, so a choice must be kept by market as well as by ticker.
    CEmitentSelectionDlg dialog({"МануВо", "СлобВо"}, {{"BIG", "Большой", Tickers("B", 1000)},
                                                       {"HUGE", "Огромный", Tickers("H", 1001)},
                                                       {"PSFU", "Фьючерсы", {"WRIPH7", "ZWREM7"}},
                                                       {"TQBR", "Акции", {"WRIPH7"}}});
    Register();
    ASSERT_NE(dialog.Create(nullptr), nullptr);
    const HWND window = dialog.m_hWnd;
    // IsWindowVisible is also false when a parent is hidden, so without this the visibility checks
    // below would say nothing about the trees.
    ShowWindow(window, SW_SHOW);
    const HWND available = GetDlgItem(window, IDC_EMITENT_AVAILABLE);
    const HWND chosen = GetDlgItem(window, IDC_EMITENT_CHOSEN);

    // The trees show once the extra quotes are asked for; the dialog grows by them and shrinks back.
    const int collapsed = Height(window);
    EXPECT_FALSE(IsWindowVisible(available));
    CheckDlgButton(window, IDC_EMITENT_MORE_QUOTES, BST_CHECKED);
    Press(window, IDC_EMITENT_MORE_QUOTES);
    EXPECT_TRUE(IsWindowVisible(available));
    EXPECT_GT(Height(window), collapsed);
    CheckDlgButton(window, IDC_EMITENT_MORE_QUOTES, BST_UNCHECKED);
    Press(window, IDC_EMITENT_MORE_QUOTES);
    EXPECT_EQ(Height(window), collapsed);
    CheckDlgButton(window, IDC_EMITENT_MORE_QUOTES, BST_CHECKED);
    Press(window, IDC_EMITENT_MORE_QUOTES);

    // A thousand instruments are offered; a market of more says it is left out.
    EXPECT_EQ(ChildCount(available, Item(available, "Большой")), 1000);
    const HTREEITEM huge = Item(available, "Огромный (не показан: инструментов 1001, больше 1000)");
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(ChildCount(available, huge), 0);

    // A market item adds nothing; the same ticker is chosen on two markets, each once.
    Click(available, Item(available, "Фьючерсы"));
    Press(window, IDC_EMITENT_ADD);
    EXPECT_TRUE(TreeItems(chosen).empty());
    Click(available, Item(available, "Фьючерсы", "WRIPH7"));
    Click(available, Item(available, "Фьючерсы", "ZWREM7"), true);
    Click(available, Item(available, "Акции", "WRIPH7"), true);
    Press(window, IDC_EMITENT_ADD);
    // The selection is the same as at the first press, so the same three instruments are offered
    // again and must not be doubled.
    Press(window, IDC_EMITENT_ADD);
    // The markets were given with PSFU before TQBR, yet Акции comes first: the expected order is
    // that of the titles.
    EXPECT_EQ(TreeItems(chosen), (std::vector<std::string>{"Акции", "Акции/WRIPH7", "Фьючерсы",
                                                           "Фьючерсы/WRIPH7", "Фьючерсы/ZWREM7"}));

    // "<<" on a market's only instrument takes the market; on one of two, that one.
    Click(chosen, Item(chosen, "Акции", "WRIPH7"));
    Click(chosen, Item(chosen, "Фьючерсы", "ZWREM7"), true);
    Press(window, IDC_EMITENT_REMOVE);
    EXPECT_EQ(TreeItems(chosen), (std::vector<std::string>{"Фьючерсы", "Фьючерсы/WRIPH7"}));

    SendMessage(window, WM_COMMAND, IDOK, 0);
    // No issuer was selected, so the first of the list is expected.
    EXPECT_EQ(dialog.GetIssuer(), "МануВо");
    // The result is keyed by the market's code, not by the title the tree shows, and the emptied
    // TQBR leaves no key behind.
    EXPECT_EQ(dialog.GetChosenInstruments(),
              (std::map<std::string, std::set<std::string>>{{"PSFU", {"WRIPH7"}}}));
    DestroyWindow(window);
}

TEST(EmitentSelectionDlg, ADoubleClickedIssuerClosesAtOnceWithoutTheExtraQuotes) {
    CEmitentSelectionDlg dialog({"МануВо", "СлобВо"}, {{"PSFU", "Фьючерсы", {"WRIPH7"}}});
    Register();
    ASSERT_NE(dialog.Create(nullptr), nullptr);
    const HWND window = dialog.m_hWnd;
    const HWND available = GetDlgItem(window, IDC_EMITENT_AVAILABLE);
    // The extra quotes box is never checked here. The instrument is added through the trees all
    // the same, and the result must still be empty.
    Click(available, Item(available, "Фьючерсы", "WRIPH7"));
    Press(window, IDC_EMITENT_ADD);
    SendDlgItemMessage(window, IDC_EMITENT_LIST, LB_SETCURSEL, 1, 0);
    // LB_SETCURSEL sends no notification of its own, so the double click is reported by hand;
    // index 1 is the second issuer.
    SendMessage(window, WM_COMMAND, MAKEWPARAM(IDC_EMITENT_LIST, LBN_DBLCLK), 0);
    EXPECT_EQ(dialog.GetIssuer(), "СлобВо");
    EXPECT_TRUE(dialog.GetChosenInstruments().empty());
    DestroyWindow(window);
}

}  // namespace
