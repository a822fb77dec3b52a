/*
 * Exercises the Tab_Tickers dialog as a user would, by pressing its buttons and reading its
 * controls, with plain functions in place of its data sources. Each test sets up a TickersFixture,
 * gives the dialog the fixture's Services() and passes RunModal a callback that works on the open
 * window and ends by pressing OK or Cancel. Control values are copied into locals inside the
 * callback, while the window is up, and are mostly checked after RunModal returns. What the dialog
 * saved is read from the fixture's `applied`.
 */
#include "terminal/backoffice/ui/TickersDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/backoffice/ui/ChoiceTreesDriver.h"
#include "terminal/dialogs/ui/DialogDriver.h"
#include "terminal/res/backoffice/Resource.h"

using choice_testing::Press;
using dialogs_testing::RunModal;

namespace {

// CheckDlgButton changes one button and leaves the other as it was, so both radio buttons are set
// here. The check marks are in place before Press, so the dialog's handler already finds the new
// mode.
void ChooseMode(HWND dialog, int id) {
    for (int radio : {IDC_TICKERS_ALL, IDC_TICKERS_CHOSEN_ONLY})
        CheckDlgButton(dialog, radio, radio == id ? BST_CHECKED : BST_UNCHECKED);
    Press(dialog, id);
}

// Makes the given rows the whole selection, whatever was selected before. The mask limits both
// steps to the selection bit, so other item states such as focus stay as they are.
void SelectRows(HWND list, const std::vector<int>& rows) {
    LVITEM item{};
    item.stateMask = LVIS_SELECTED;
    item.state = 0;
    // Item index -1 addresses every row of a list view, so this one message clears the old
    // selection.
    SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    item.state = LVIS_SELECTED;
    for (int row : rows)
        SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// The service functions capture `this`, so a fixture must outlive the dialog that uses it. They
// read `stored` and `sent` at the time of each call, not when Services() builds them.
struct TickersFixture {
    SDataOnDemandSettings stored;
    // Settings the dialog handed over successfully, in order. A refused send adds no entry.
    std::vector<SDataOnDemandSettings> applied;
    bool sent = true;
    // Each table name exactly as the dialog passed it to blockOf.
    std::vector<std::string> looked;

    STickersServices Services() {
        STickersServices services;
        // Only the exact name QUOTES_PSFU has a block; any other name gets an empty string, which
        // stands for a table that no block serves. A family name such as QUOTES_PSFU* must
        // therefore lose its asterisk before it arrives here.
        services.blockOf = [this](const std::string& table) {
            looked.push_back(table);
            return table == "QUOTES_PSFU" ? std::string("Фьючерсы") : std::string();
        };
        // Two blocks are requested although the table belongs to one, so the tests can also check
        // what happens to the block the dialog does not show.
        services.requestedBlocks = [] { return std::vector<std::string>{"Акции", "Фьючерсы"}; };
        services.instruments = [](const std::string& table) {
            return table == "QUOTES_PSFU" ? std::vector<std::string>{"RTS-3.27", "Si-3.27", "BR-3.27"}
                                          : std::vector<std::string>{};
        };
        services.stored = [this] { return stored; };
        services.apply = [this](const SDataOnDemandSettings& settings) {
            if (sent) applied.push_back(settings);
            return sent;
        };
        return services;
    }
};

// Expected state of one block after OK. With `enabled` true only the listed tickers are taken;
// false means the block is taken whole.
struct SBlockState {
    bool enabled;
    std::vector<std::string> tickers;
};

}  // namespace

// What OK keeps for each stored choice and choice in the dialog: the first listing block turns the
// filter on with every other requested block whole; the last one taken whole turns it off.
TEST(TickersDlg, OkKeepsTheBlocksChoiceAndTheFilterFollows) {
    struct Case {
        const char* name;
        SDataOnDemandSettings stored;
        int openedMode;  // the radio button checked when the dialog opens
        std::vector<std::string> openedList;
        int chosenMode;
        bool filterOn;
        std::map<std::string, SBlockState> blocks;
    };
    // The block has a list of its own, but the filter as a whole is not switched on. The dialog
    // must then open on "all" with an empty list, and switching to listing must not bring Si-3.27
    // back: the saved list is empty.
    SDataOnDemandSettings off;
    off.blocks["Фьючерсы"] = {"Фьючерсы", true, {"Si-3.27"}};
    // Only one of the two blocks lists tickers, so taking it whole leaves nothing to filter and
    // `enabled` must end up false. The tickers are in neither alphabetical nor offered order,
    // which shows that the dialog keeps the stored order.
    SDataOnDemandSettings listing;
    listing.enabled = true;
    listing.blocks["Фьючерсы"] = {"Фьючерсы", true, {"Si-3.27", "RTS-3.27"}};
    listing.blocks["Акции"] = {"Акции", false, {}};
    // The table's own block is absent while another one lists SBER. That other entry must come
    // through OK unchanged.
    SDataOnDemandSettings noEntry;
    noEntry.enabled = true;
    noEntry.blocks["Акции"] = {"Акции", true, {"SBER"}};
    const std::vector<Case> cases = {
        {"the filter off opens whole; listing turns it on",
         off,
         IDC_TICKERS_ALL,
         {},
         IDC_TICKERS_CHOSEN_ONLY,
         true,
         {{"Акции", {false, {}}}, {"Фьючерсы", {true, {}}}}},
        {"the last listing block taken whole turns the filter off",
         listing,
         IDC_TICKERS_CHOSEN_ONLY,
         {"Si-3.27", "RTS-3.27"},
         IDC_TICKERS_ALL,
         false,
         {{"Акции", {false, {}}}, {"Фьючерсы", {false, {}}}}},
        {"with the filter on a block without an entry opens listing, empty",
         noEntry,
         IDC_TICKERS_CHOSEN_ONLY,
         {},
         IDC_TICKERS_CHOSEN_ONLY,
         true,
         {{"Акции", {true, {"SBER"}}}, {"Фьючерсы", {true, {}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps `applied` and `looked` from carrying entries over, as
        // both are compared exactly below.
        TickersFixture f;
        f.stored = c.stored;
        Tab_Tickers dialog("QUOTES_PSFU*", f.Services());
        bool opened = false;
        std::vector<std::string> list;
        EXPECT_EQ(RunModal(dialog,
                           [&](HWND window) {
                               // The opening state is read before ChooseMode changes it.
                               opened = IsDlgButtonChecked(window, c.openedMode) == BST_CHECKED;
                               list = ListViewTexts(GetDlgItem(window, IDC_TICKERS_LIST), false);
                               ChooseMode(window, c.chosenMode);
                               Press(window, IDOK);
                           }),
                  IDOK);
        EXPECT_TRUE(opened);
        EXPECT_EQ(list, c.openedList);
        ASSERT_EQ(f.applied.size(), 1u);
        EXPECT_EQ(f.applied[0].enabled, c.filterOn);
        // The sizes are compared first, so a block beyond the expected ones fails too; the loop
        // alone would only notice absent blocks.
        ASSERT_EQ(f.applied[0].blocks.size(), c.blocks.size());
        for (const auto& [name, state] : c.blocks) {
            ASSERT_EQ(f.applied[0].blocks.count(name), 1u) << name;
            EXPECT_EQ(f.applied[0].blocks.at(name).enabled, state.enabled) << name;
            EXPECT_EQ(f.applied[0].blocks.at(name).tickers, state.tickers) << name;
        }
        EXPECT_EQ(f.looked, std::vector<std::string>{"QUOTES_PSFU"}) << "the family's asterisk dropped";
    }
}

// The add dialog offers the table's instruments; a double click adds one at once, OK the selected
// ones, a ticker already listed is not added twice, OK with nothing selected adds nothing.
TEST(TickersDlg, PickedInstrumentsJoinTheListOnce) {
    // The list goes from {Si} to {Si, BR} by the double click on row 2. Selecting rows 0 and 1
    // (RTS and Si) and pressing OK adds only RTS, giving {Si, BR, RTS}; an OK without a selection
    // changes nothing; removing row 0 leaves {BR, RTS}, which is what gets saved.
    TickersFixture f;
    f.stored.enabled = true;
    f.stored.blocks["Фьючерсы"] = {"Фьючерсы", true, {"Si-3.27"}};
    Tab_Tickers dialog("QUOTES_PSFU", f.Services());
    std::vector<std::string> offered, afterDoubleClick, afterEmptyOk, afterRemove;
    std::string addBlock;
    RunModal(dialog, [&](HWND window) {
        // The add dialog, once it shows over this one.
        const auto inAdd = [&](const std::function<void(HWND)>& act) {
            auto* timer = new QTimer;
            QObject::connect(timer, &QTimer::timeout, [timer, act, window] {
                QWidget* modal = QApplication::activeModalWidget();
                const HWND add = modal ? platform::ui::WindowFromWidget(modal) : nullptr;
                // Until the add dialog is up, the active modal widget is this dialog itself or
                // none, so the timer keeps ticking and tries again.
                if (!add || add == window) return;
                // Stopped before `act` runs, because messages handled during `act` could otherwise
                // let another tick start it a second time.
                timer->stop();
                // The timer is still emitting its signal and owns the running lambda, so it may
                // only be deleted later, from the event loop.
                timer->deleteLater();
                act(add);
            });
            // The timer has to be started before the press: the add dialog is modal, so Press does
            // not return until `act` has closed it, and only the timer can reach it meanwhile.
            timer->start(5);
            Press(window, IDC_TICKERS_ADD);
        };
        const HWND list = GetDlgItem(window, IDC_TICKERS_LIST);
        inAdd([&](HWND add) {
            const HWND offer = GetDlgItem(add, IDC_ADD_TICKERS_LIST);
            offered = ListViewTexts(offer, false);
            char block[64] = {};
            GetDlgItemText(add, IDC_TICKERS_BLOCK, block, sizeof block);
            addBlock = block;
            NMITEMACTIVATE click{};
            // Built by hand as the list view would send it on a double click. SendMessage returns
            // once it is handled, so the main list can be read at once, with the add dialog still
            // open.
            click.hdr = {offer, IDC_ADD_TICKERS_LIST, NM_DBLCLK};
            click.iItem = 2;
            SendMessage(add, WM_NOTIFY, IDC_ADD_TICKERS_LIST, reinterpret_cast<LPARAM>(&click));
            // Row -1 is a double click beside the rows; it must add nothing.
            click.iItem = -1;
            SendMessage(add, WM_NOTIFY, IDC_ADD_TICKERS_LIST, reinterpret_cast<LPARAM>(&click));
            afterDoubleClick = ListViewTexts(list, false);
            SelectRows(offer, {0, 1});
            Press(add, IDOK);
        });
        inAdd([&](HWND add) { Press(add, IDOK); });
        afterEmptyOk = ListViewTexts(list, false);
        SelectRows(list, {0});
        Press(window, IDC_TICKERS_REMOVE);
        afterRemove = ListViewTexts(list, false);
        Press(window, IDOK);
    });
    EXPECT_EQ(addBlock, "Фьючерсы");
    EXPECT_EQ(offered, (std::vector<std::string>{"RTS-3.27", "Si-3.27", "BR-3.27"}));
    EXPECT_EQ(afterDoubleClick, (std::vector<std::string>{"Si-3.27", "BR-3.27"}));
    EXPECT_EQ(afterEmptyOk, (std::vector<std::string>{"Si-3.27", "BR-3.27", "RTS-3.27"}));
    EXPECT_EQ(afterRemove, (std::vector<std::string>{"BR-3.27", "RTS-3.27"}));
    ASSERT_EQ(f.applied.size(), 1u);
    EXPECT_EQ(f.applied[0].blocks.at("Фьючерсы").tickers, (std::vector<std::string>{"BR-3.27", "RTS-3.27"}));
}

// A table no block serves offers no OK; requests that could not go out keep the dialog and the
// stored choice.
TEST(TickersDlg, NoBlockOrNoSendKeepsTheStoredChoice) {
    TickersFixture f;
    Tab_Tickers unserved("SECURITIES", f.Services());
    // Starts as true so that the check below fails if the callback never runs.
    bool okEnabled = true;
    std::string said;
    RunModal(unserved, [&](HWND window) {
        okEnabled = IsWindowEnabled(GetDlgItem(window, IDOK));
        char text[256] = {};
        GetDlgItemText(window, IDC_TICKERS_MESSAGE, text, sizeof text);
        said = text;
        Press(window, IDCANCEL);
    });
    EXPECT_FALSE(okEnabled);
    EXPECT_NE(said.find("SECURITIES"), std::string::npos);

    // From here on apply returns false. The fixture is shared by both dialogs, so the empty
    // `applied` at the end covers the cancelled one as well as the refused one.
    f.sent = false;
    Tab_Tickers refused("QUOTES_PSFU", f.Services());
    bool open = false;
    RunModal(refused, [&](HWND window) {
        ChooseMode(window, IDC_TICKERS_CHOSEN_ONLY);
        Press(window, IDOK);
        // Read between OK and Cancel, the only moment that shows whether the refused OK left the
        // window up.
        open = IsWindowVisible(window);
        char text[256] = {};
        GetDlgItemText(window, IDC_TICKERS_MESSAGE, text, sizeof text);
        said = text;
        Press(window, IDCANCEL);
    });
    EXPECT_TRUE(open);
    EXPECT_NE(said.find("не изменены"), std::string::npos);
    EXPECT_TRUE(f.applied.empty());
}
