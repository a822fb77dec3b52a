/*
 * Exercises the Tab_Traffic_Control dialog, in which blocks and instruments move between a tree of
 * what is available and a tree of what is chosen. TrafficFixture supplies the data and records
 * what the dialog stores and which help topics it opens. The tests work on the open window inside
 * RunModal's callback, flatten the trees to text with Describe, such as "Облигации(RU01,SU26)",
 * and compare that text and the recorded settings with what they expect.
 */
#include "terminal/backoffice/ui/TrafficControlDlg.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/kernel/MessageBox.h"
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

// The flag becomes the entry's `enabled`: true takes only the listed tickers, false takes the
// block whole.
SDataOnDemandBlock Block(const std::string& name, bool selectedOnly, std::vector<std::string> tickers) {
    return {name, selectedOnly, std::move(tickers)};
}

// Blocks and tickers are given out of order, while the tests expect alphabetical trees and lists,
// so the sorting has to happen after the services have answered. The service functions capture
// `this`, so the fixture must outlive the dialog.
struct TrafficFixture {
    std::map<std::string, std::vector<std::string>> instruments = {{"Акции", {"GAZP", "SBER", "LKOH"}},
                                                                   {"Облигации", {"SU26", "RU01"}},
                                                                   {"Фьючерсы", {}},
                                                                   {"Валюта", {"USD"}}};
    // Blocks for which blockShown answers false; they are still among the requested blocks.
    std::vector<std::string> hidden;
    SDataOnDemandSettings stored;
    std::vector<SDataOnDemandSettings> stores;
    bool sent = true;  // whether the requests go out
    std::vector<int> topics;

    STrafficControlServices Services() {
        STrafficControlServices services;
        services.requestedBlocks = [] {
            return std::vector<std::string>{"Облигации", "Акции", "Фьючерсы", "Валюта"};
        };
        services.blockShown = [this](const std::string& block) {
            return std::find(hidden.begin(), hidden.end(), block) == hidden.end();
        };
        // Indexing the map creates an empty list for an unknown name, so such a block looks the
        // same as Фьючерсы, which has no instruments.
        services.instruments = [this](const std::string& block) { return instruments[block]; };
        services.stored = [this] { return stored; };
        // A refused send is reported by the return value and leaves no entry, so the size of
        // `stores` counts the successful ones.
        services.store = [this](const SDataOnDemandSettings& settings) {
            if (sent) stores.push_back(settings);
            return sent;
        };
        services.openManual = [this](int topic) { topics.push_back(topic); };
        return services;
    }
};

}  // namespace

// The fixture's stored settings are left at their defaults, and the dialog opens on "all". Акции
// is then added with 3 of 3 instruments and counts as whole, Облигации with 1 of 2 and counts as a
// list, and Фьючерсы has none to leave out and counts as whole.
TEST(TrafficControlDlg, AWholeBlockIsStoredWholeAndAPartOfOneAsItsList) {
    TrafficFixture f;
    f.hidden = {"Валюта"};
    Tab_Traffic_Control dialog(f.Services());
    std::string left, right;
    // Starts as true so that a callback that never ran would fail the check.
    bool enabledInAllMode = true;
    EXPECT_EQ(RunModal(dialog,
                       [&](HWND window) {
                           const HWND available = GetDlgItem(window, IDC_TRAFFIC_AVAILABLE);
                           EXPECT_EQ(IsDlgButtonChecked(window, IDC_TRAFFIC_ALL), BST_CHECKED);
                           // Joined with "or", so the later EXPECT_FALSE demands that both the
                           // tree and the button are disabled.
                           enabledInAllMode = IsWindowEnabled(available) ||
                                              IsWindowEnabled(GetDlgItem(window, IDC_TRAFFIC_ADD));
                           left = Describe(available);
                           // CheckDlgButton does not clear the other radio button, so both are set
                           // by hand before the press is delivered.
                           CheckDlgButton(window, IDC_TRAFFIC_ALL, BST_UNCHECKED);
                           CheckDlgButton(window, IDC_TRAFFIC_CHOSEN_ONLY, BST_CHECKED);
                           Press(window, IDC_TRAFFIC_CHOSEN_ONLY);
                           EXPECT_TRUE(IsWindowEnabled(available) &&
                                       IsWindowEnabled(GetDlgItem(window, IDC_TRAFFIC_REMOVE)));
                           Toggle(available, "Акции");
                           // A path with a slash picks one instrument; a bare block name picks the
                           // block.
                           Toggle(available, "Облигации/RU01");
                           Toggle(available, "Фьючерсы");
                           Press(window, IDC_TRAFFIC_ADD);
                           right = Describe(GetDlgItem(window, IDC_TRAFFIC_CHOSEN));
                           Press(window, IDOK);
                       }),
              IDOK);
    EXPECT_FALSE(enabledInAllMode);
    EXPECT_EQ(left, "Акции(GAZP,LKOH,SBER) Облигации(RU01,SU26) Фьючерсы");
    EXPECT_EQ(right, "Акции(GAZP,LKOH,SBER) Облигации(RU01) Фьючерсы");
    ASSERT_EQ(f.stores.size(), 1u);
    const SDataOnDemandSettings& stored = f.stores[0];
    EXPECT_TRUE(stored.enabled);
    // Three and not four: the hidden Валюта must not get an entry.
    ASSERT_EQ(stored.blocks.size(), 3u);
    EXPECT_FALSE(stored.blocks.at("Акции").enabled) << "every instrument of the block: the block whole";
    EXPECT_EQ(stored.blocks.at("Акции").tickers, (std::vector<std::string>{"GAZP", "LKOH", "SBER"}));
    EXPECT_TRUE(stored.blocks.at("Облигации").enabled);
    EXPECT_EQ(stored.blocks.at("Облигации").tickers, std::vector<std::string>{"RU01"});
    EXPECT_FALSE(stored.blocks.at("Фьючерсы").enabled) << "a block without instruments is whole";
}

// Each stored block covers one rule. Акции is whole, so all three instruments appear although only
// GAZP was stored with it; Валюта shows its listed EUR although the fixture offers only USD.
TEST(TrafficControlDlg, TheRightTreeShowsTheStoredChoice) {
    TrafficFixture f;
    f.hidden = {"Фьючерсы"};
    f.stored.enabled = true;
    f.stored.blocks = {{"Акции", Block("Акции", false, {"GAZP"})},
                       {"Облигации", Block("Облигации", true, {})},
                       {"Валюта", Block("Валюта", true, {"EUR"})},
                       {"Фьючерсы", Block("Фьючерсы", false, {})}};
    Tab_Traffic_Control dialog(f.Services());
    std::string right;
    SDataOnDemandSettings unchanged;
    RunModal(dialog, [&](HWND window) {
        EXPECT_EQ(IsDlgButtonChecked(window, IDC_TRAFFIC_CHOSEN_ONLY), BST_CHECKED);
        right = Describe(GetDlgItem(window, IDC_TRAFFIC_CHOSEN));
        // The last instrument of a block takes the block with it.
        Toggle(GetDlgItem(window, IDC_TRAFFIC_CHOSEN), "Валюта/EUR");
        Press(window, IDC_TRAFFIC_REMOVE);
        // Taken after the removal and before Cancel, so the edited choice can be inspected without
        // being stored.
        unchanged = dialog.BuildSettings();
        Press(window, IDCANCEL);
    });
    // A whole block lists what the server offers; a listed one its list, an empty list nothing; a whole
    // block the filter hides is left out.
    EXPECT_EQ(right, "Акции(GAZP,LKOH,SBER) Валюта(EUR)");
    EXPECT_EQ(unchanged.blocks.count("Валюта"), 0u);
    EXPECT_TRUE(f.stores.empty()) << "Cancel stores nothing";
}

// Both messages must open the same topic, so `topics` holds it exactly twice. The TRUE answer to
// WM_HELP tells the sender that the request was handled. WM_CLOSE then ends the dialog and, like
// Cancel, must store nothing.
TEST(TrafficControlDlg, HelpOpensTheTopicAndGoesNoFurther) {
    TrafficFixture f;
    Tab_Traffic_Control dialog(f.Services());
    LRESULT answer = 0;
    RunModal(dialog, [&](HWND window) {
        answer = SendMessage(window, WM_HELP, 0, 0);
        SendMessage(window, WM_SYSCOMMAND, 0xF180, 0);
        SendMessage(window, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(answer, TRUE);
    EXPECT_EQ(f.topics, (std::vector<int>{Tab_Traffic_Control::kHelpTopic, Tab_Traffic_Control::kHelpTopic}));
    EXPECT_TRUE(f.stores.empty());
}

// Requests that could not go out keep the stored choice: the dialog says so and stays open.
TEST(TrafficControlDlg, ARefusedSendKeepsTheDialogOpenAndTheOldSettings) {
    TrafficFixture f;
    f.sent = false;
    std::vector<std::string> boxes;
    // The handler is a lambda without captures, so it cannot hold `boxes`. A static pointer can be
    // used without a capture and is set anew on each run of the test.
    static std::vector<std::string>* shown = nullptr;
    shown = &boxes;
    const platform::MessageBoxHandler before =
        platform::SetMessageBoxHandler([](HWND, const char* text, const char*, UINT) {
            shown->emplace_back(text);
            // Answering at once keeps a real message box from appearing and waiting for a user.
            return IDOK;
        });
    Tab_Traffic_Control dialog(f.Services());
    bool openAfterOk = false;
    RunModal(dialog, [&](HWND window) {
        CheckDlgButton(window, IDC_TRAFFIC_ALL, BST_UNCHECKED);
        CheckDlgButton(window, IDC_TRAFFIC_CHOSEN_ONLY, BST_CHECKED);
        Press(window, IDC_TRAFFIC_CHOSEN_ONLY);
        Press(window, IDOK);
        openAfterOk = IsWindow(window) && IsWindowVisible(window);
        Press(window, IDCANCEL);
    });
    // Put back before the assertions, since a failed ASSERT leaves the test early. `boxes` ends
    // with the test, and a handler still installed would write through a dangling pointer.
    platform::SetMessageBoxHandler(before);
    EXPECT_TRUE(openAfterOk);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("не изменены"), std::string::npos);
    EXPECT_TRUE(f.stores.empty());
}
