/*
 * Drives the market choice dialog against an in-memory fixture that supplies its groups and codes
 * and records what it stores. The tests cover OK with the filter off, OK after moving groups and
 * markets between the two trees, and leaving without OK. Trees are compared as the one-line text
 * Describe builds, and the stored result is read from the fixture after the modal run.
 */
#include "terminal/backoffice/ui/MarketsDlg.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/backoffice/ui/ChoiceTreesDriver.h"
#include "terminal/dialogs/ui/DialogDriver.h"
#include "terminal/res/backoffice/Resource.h"

using choice_testing::Describe;
using choice_testing::Press;
using choice_testing::Toggle;
using dialogs_testing::RunModal;

namespace {

// The service lambdas hold a pointer to this object and read its members when called. It must
// therefore outlive the dialog and stay where it is, while a test may still change filterOn or
// chosen after construction, before the dialog opens.
struct MarketsFixture {
    bool filterOn = false;
    // A group without markets, such as "Валюта", is a choice in itself and has its own entry in
    // codes; the two groups that contain markets have none.
    std::vector<SMarketGroupEntry> available = {
        {"Акции", {"Т+ Акции", "Т+ Облигации"}}, {"Срочный рынок", {"ФОРТС"}}, {"Валюта", {}}};
    std::vector<SMarketGroupEntry> chosen;
    std::map<std::string, std::string> codes = {
        {"Т+ Акции", "TQBR"}, {"Т+ Облигации", "TQOB"}, {"ФОРТС", "PSFU"}, {"Валюта", "CETS"}};
    // One entry per setChosen call, matched by index with storedFlags, so the size also tells how
    // often the dialog stored.
    std::vector<std::vector<std::string>> stored;
    std::vector<bool> storedFlags;
    int refreshed = 0;

    SMarketsDlgServices Services() {
        SMarketsDlgServices services;
        services.filterOn = [this] { return filterOn; };
        services.groups = [this](bool all, std::vector<SMarketGroupEntry>& list) {
            list = all ? available : chosen;
        };
        services.marketCode = [this](const std::string& name) {
            const auto found = codes.find(name);
            // A name without a code, such as the group "Акции", gives an empty string.
            return found == codes.end() ? std::string() : found->second;
        };
        services.setChosen = [this](const std::vector<std::string>& list, bool use) {
            stored.push_back(list);
            storedFlags.push_back(use);
        };
        services.refreshMarketsView = [this] { ++refreshed; };
        return services;
    }
};

}  // namespace

TEST(MarketsDlg, OpensAsTheFilterStandsAndOkStoresAnEmptyChoiceWithTheFilterOff) {
    MarketsFixture f;
    CTab_View_Markets dialog(f.Services());
    std::string left, right;
    // Starts as true so that the later check fails if the callback never runs. The OR below makes
    // it false only when both trees are disabled.
    bool treesEnabled = true;
    EXPECT_EQ(RunModal(dialog,
                       [&](HWND window) {
                           EXPECT_EQ(IsDlgButtonChecked(window, IDC_MARKETS_ALL), BST_CHECKED);
                           left = Describe(GetDlgItem(window, IDC_MARKETS_AVAILABLE));
                           right = Describe(GetDlgItem(window, IDC_MARKETS_CHOSEN));
                           treesEnabled = IsWindowEnabled(GetDlgItem(window, IDC_MARKETS_AVAILABLE)) ||
                                          IsWindowEnabled(GetDlgItem(window, IDC_MARKETS_CHOSEN));
                           Press(window, IDOK);
                       }),
              IDOK);
    EXPECT_EQ(left, "Акции(Т+ Акции,Т+ Облигации) Срочный рынок(ФОРТС) Валюта");
    EXPECT_EQ(right, "");
    EXPECT_FALSE(treesEnabled);
    ASSERT_EQ(f.stored.size(), 1u);
    // The empty choice is still stored, once and with the flag off, and the view is refreshed.
    EXPECT_TRUE(f.stored[0].empty());
    EXPECT_FALSE(f.storedFlags[0]);
    EXPECT_EQ(f.refreshed, 1);
}

TEST(MarketsDlg, MovesGroupsAndMarketsAndStoresTheirCodes) {
    MarketsFixture f;
    f.filterOn = true;
    // The right tree opens with one of the group's two markets, so adding the whole group has to
    // merge into it rather than repeat it.
    f.chosen = {{"Акции", {"Т+ Акции"}}};
    CTab_View_Markets dialog(f.Services());
    std::vector<std::string> steps;
    RunModal(dialog, [&](HWND window) {
        const HWND left = GetDlgItem(window, IDC_MARKETS_AVAILABLE),
                   right = GetDlgItem(window, IDC_MARKETS_CHOSEN);
        EXPECT_EQ(IsDlgButtonChecked(window, IDC_MARKETS_CHOSEN_ONLY), BST_CHECKED);
        EXPECT_TRUE(IsWindowEnabled(left) && IsWindowEnabled(right));
        steps.push_back(Describe(right));
        // A group already on the right gains only what it lacks; a single market brings its group.
        Toggle(left, "Акции");
        Toggle(left, "Срочный рынок/ФОРТС");
        Toggle(left, "Валюта");
        Press(window, IDC_MARKETS_ADD);
        steps.push_back(Describe(right));
        // A second Add must change nothing, which is why the second and third expected texts are
        // the same.
        Press(window, IDC_MARKETS_ADD);
        steps.push_back(Describe(right));
        // The last market of a group takes the group with it; a group goes with its markets.
        Toggle(right, "Срочный рынок/ФОРТС");
        Toggle(right, "Акции/Т+ Облигации");
        Press(window, IDC_MARKETS_REMOVE);
        steps.push_back(Describe(right));
        // The mode follows the radio buttons; the trees keep what they hold.
        CheckDlgButton(window, IDC_MARKETS_CHOSEN_ONLY, BST_UNCHECKED);
        CheckDlgButton(window, IDC_MARKETS_ALL, BST_CHECKED);
        Press(window, IDC_MARKETS_ALL);
        EXPECT_FALSE(IsWindowEnabled(left) || IsWindowEnabled(right));
        CheckDlgButton(window, IDC_MARKETS_ALL, BST_UNCHECKED);
        CheckDlgButton(window, IDC_MARKETS_CHOSEN_ONLY, BST_CHECKED);
        // The mark has already moved to this button, but the notification is only about focus, so
        // the trees must stay disabled until the click that follows.
        SendMessage(window, WM_COMMAND, MAKEWPARAM(IDC_MARKETS_CHOSEN_ONLY, BN_SETFOCUS), 0);
        EXPECT_FALSE(IsWindowEnabled(left)) << "only a click changes the mode";
        Press(window, IDC_MARKETS_CHOSEN_ONLY);
        EXPECT_TRUE(IsWindowEnabled(left) && IsWindowEnabled(right));
        Press(window, IDOK);
    });
    // One text per snapshot: at opening, after each Add, and after Remove. On the right "Валюта"
    // comes before "Срочный рынок", although the left tree lists them the other way round.
    const std::vector<std::string> expected = {
        "Акции(Т+ Акции)",
        "Акции(Т+ Акции,Т+ Облигации) Валюта Срочный рынок(ФОРТС)",
        "Акции(Т+ Акции,Т+ Облигации) Валюта Срочный рынок(ФОРТС)",
        "Акции(Т+ Акции) Валюта",
    };
    EXPECT_EQ(steps, expected);
    ASSERT_EQ(f.stored.size(), 1u);
    // "Акции" is stored through its remaining market, "Т+ Акции", as TQBR, while the childless
    // "Валюта" gives its own code, CETS. The order follows the right tree.
    EXPECT_EQ(f.stored[0], (std::vector<std::string>{"TQBR", "CETS"}));
    EXPECT_TRUE(f.storedFlags[0]);
}

TEST(MarketsDlg, CancelAndTheCloseBoxStoreNothing) {
    // WM_CLOSE and the Cancel button must both end with IDCANCEL and store nothing, even after Add
    // has been pressed.
    for (const bool close : {false, true}) {
        MarketsFixture f;
        CTab_View_Markets dialog(f.Services());
        EXPECT_EQ(RunModal(dialog,
                           [&](HWND window) {
                               Toggle(GetDlgItem(window, IDC_MARKETS_AVAILABLE), "Акции");
                               Press(window, IDC_MARKETS_ADD);
                               if (close)
                                   SendMessage(window, WM_CLOSE, 0, 0);
                               else
                                   Press(window, IDCANCEL);
                           }),
                  IDCANCEL);
        EXPECT_TRUE(f.stored.empty());
        EXPECT_EQ(f.refreshed, 0);
    }
}
