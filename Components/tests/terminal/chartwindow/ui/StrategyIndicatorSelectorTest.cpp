/*
 * Runs the indicator selector page of the strategy wizard inside a host property sheet and checks
 * what it shows and what it leaves in the wizard. Run opens the sheet and drives the page from a
 * timer, because showing the sheet blocks. Adding an indicator or editing its parameters opens a
 * second sheet, so OnSettings has to queue its answer before the click that opens it. The library
 * and wizard belong to the fixture, so a second Run in the same test starts from what the first
 * one stored.
 */
#include "terminal/charts/ui/StrategyIndicatorSelector.h"

#include <gtest/gtest.h>

#include "ChartDialogSupport.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/charts/ui/GraphSettingsIndicators.h"
#include "terminal/charts/ui/MathModelSettings.h"
#include "terminal/res/Resource.h"
#include "terminal/res/charts/IndicatorResource.h"

using namespace chartdlg_test;

namespace selector_test {

// A minimal wizard that stores what the page hands over. The name has no setter: the page changes
// it through the reference that GetName returns.
class CWizard : public IStrategyIndicatorWizard {
public:
    std::string& GetName() override { return name; }
    const std::vector<SIndicatorValuesEx>& GetIndicators() const override { return indicators; }
    void SetIndicators(const std::vector<SIndicatorValuesEx>& list) override {
        // An empty list is ignored, so the indicators stored earlier stay as they were.
        if (!list.empty()) indicators = list;
    }
    std::string name = "Пробная";
    std::vector<SIndicatorValuesEx> indicators;
};

// Reads the top level only, which is enough for the list of selected indicators; children are not
// visited.
std::vector<std::string> Roots(HWND tree) {
    std::vector<std::string> texts;
    for (HTREEITEM root = TreeRelative(tree, nullptr, TVGN_ROOT); root;
         root = TreeRelative(tree, root, TVGN_NEXT))
        texts.push_back(TreeItemText(tree, root));
    return texts;
}

// Searches the roots and their direct children, so it finds a function both in the grouped and in
// the flat catalogue. The first match wins, and null means the text is on neither level.
HTREEITEM Find(HWND tree, const std::string& text) {
    for (HTREEITEM root = TreeRelative(tree, nullptr, TVGN_ROOT); root;
         root = TreeRelative(tree, root, TVGN_NEXT)) {
        if (TreeItemText(tree, root) == text) return root;
        for (HTREEITEM child = TreeRelative(tree, root, TVGN_CHILD); child;
             child = TreeRelative(tree, child, TVGN_NEXT))
            if (TreeItemText(tree, child) == text) return child;
    }
    return nullptr;
}

void Select(HWND tree, HTREEITEM item) {
    // Moving the caret makes the tree notify its parent, as a user's click would, and this lets
    // the page update its buttons.
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }

HWND CurrentPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// The settings sheet that ">" or "Параметры..." opens: the period typed, then OK or Cancel.
void OnSettings(const char* period, bool ok) {
    // Captured by value, since the callback runs after this function has returned. A null period
    // leaves the sheet's default parameters alone.
    OnNextDialog([period, ok](HWND sheet) {
        if (period) SetDlgItemText(CurrentPage(sheet), CMathModelSettingsParameters2::kFirstEdit, period);
        SendMessage(sheet, PSM_PRESSBUTTON, ok ? PSBTN_OK : PSBTN_CANCEL, 0);
    });
}

class SelectorTest : public ::testing::Test {
protected:
    // The page in a host sheet; `act` drives it, then the host closes.
    void Run(const std::function<void(CStrategyEditIndicatorSelectorDlg&, HWND)>& act) {
        CStrategyEditIndicatorSelectorDlg page(wizard, library);
        platform::ui::PropertySheet sheet("Стратегия");
        sheet.AddPage(&page);
        // DoModal does not return until the sheet closes, so the work is queued first and runs
        // inside its message loop. The final Cancel is what ends that loop. Capturing by reference
        // is fine, as this function is still waiting while the callback runs.
        QTimer::singleShot(0, [&] {
            act(page, sheet.GetActivePageWindow());
            sheet.PressButton(PSBTN_CANCEL);
        });
        sheet.DoModal(nullptr);
    }

    CIndicatorLibrary library;
    CWizard wizard;
};

// Grouped, a group cannot be added; flat, every item is a function. ">" goes through the sheet:
// Cancel adds nothing, OK adds the indicator once, a second one of the same name is refused.
TEST_F(SelectorTest, AddsThroughTheSheetAndRefusesDuplicates) {
    CBoxRecorder boxes;
    Run([&](CStrategyEditIndicatorSelectorDlg&, HWND page) {
        const HWND catalogue = GetDlgItem(page, IDC_SIS_CATALOGUE);
        const HWND selected = GetDlgItem(page, IDC_SIS_SELECTED);
        EXPECT_EQ(ItemText(page, IDC_SIS_NAME), "Пробная");
        Select(catalogue, Find(catalogue, "Overlap Studies"));
        EXPECT_FALSE(Enabled(page, IDC_SIS_ADD));
        // The button is disabled for a group, and a click that arrives anyway must add nothing.
        Click(page, IDC_SIS_ADD);
        EXPECT_TRUE(Roots(selected).empty());
        Select(catalogue, Find(catalogue, "SMA"));
        EXPECT_TRUE(Enabled(page, IDC_SIS_ADD));
        OnSettings(nullptr, false);
        Click(page, IDC_SIS_ADD);
        EXPECT_TRUE(Roots(selected).empty());
        // Cancelling is not an error, so no message may appear.
        EXPECT_TRUE(boxes.Boxes().empty());
        OnSettings("12", true);
        Click(page, IDC_SIS_ADD);
        ASSERT_EQ(Roots(selected).size(), 1u);
        const std::string added = Roots(selected)[0];
        // A match by rfind at position 0 is a prefix test. Only the name and the first parameter
        // are fixed, and whatever follows "SMA (12" is left open.
        EXPECT_EQ(added.rfind("SMA (12", 0), 0u) << added;
        OnSettings("12", true);
        Click(page, IDC_SIS_ADD);
        // The second attempt has the same period and therefore the same name. The list stays at
        // one item and the refusal is reported once.
        EXPECT_EQ(Roots(selected).size(), 1u);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, platform::ui::LoadStringText(IDS_SIS_DUPLICATE));
        // Flat, the catalogue holds the functions only.
        CheckDlgButton(page, IDC_SIS_GROUPS, BST_UNCHECKED);
        Click(page, IDC_SIS_GROUPS);
        EXPECT_FALSE(Find(catalogue, "Overlap Studies"));
        Select(catalogue, Find(catalogue, "RSI"));
        EXPECT_TRUE(Enabled(page, IDC_SIS_ADD));
    });
}

// "Параметры..." renames the chosen item and adds none; removing the last disables both buttons.
TEST_F(SelectorTest, ParametersRenamesAndRemovingTheLastDisables) {
    Run([&](CStrategyEditIndicatorSelectorDlg&, HWND page) {
        const HWND catalogue = GetDlgItem(page, IDC_SIS_CATALOGUE);
        const HWND selected = GetDlgItem(page, IDC_SIS_SELECTED);
        Select(catalogue, Find(catalogue, "RSI"));
        OnSettings("14", true);
        Click(page, IDC_SIS_ADD);
        ASSERT_EQ(Roots(selected).size(), 1u);
        EXPECT_TRUE(Enabled(page, IDC_SIS_PARAMETERS));
        OnSettings("20", true);
        Click(page, IDC_SIS_PARAMETERS);
        ASSERT_EQ(Roots(selected).size(), 1u);
        // The item is replaced in place: the count is still one, and the name now begins with the
        // new period of 20 instead of 14.
        EXPECT_EQ(Roots(selected)[0].rfind("RSI (20", 0), 0u) << Roots(selected)[0];
        Click(page, IDC_SIS_REMOVE);
        EXPECT_TRUE(Roots(selected).empty());
        EXPECT_FALSE(Enabled(page, IDC_SIS_PARAMETERS));
        EXPECT_FALSE(Enabled(page, IDC_SIS_REMOVE));
    });
}

// MACD shows once; leaving forward gives the wizard its three lines, and coming back shows one item.
// Next wants a name first, then a choice.
TEST_F(SelectorTest, LinesCollapseOnThePageAndExpandForTheWizard) {
    CBoxRecorder boxes;
    Run([&](CStrategyEditIndicatorSelectorDlg& selector, HWND page) {
        const HWND catalogue = GetDlgItem(page, IDC_SIS_CATALOGUE);
        const HWND selected = GetDlgItem(page, IDC_SIS_SELECTED);
        SetDlgItemText(page, IDC_SIS_NAME, "");
        // Tells the page that the name was edited, so that OnWizardNext judges the new text.
        SendMessage(page, WM_COMMAND, MAKEWPARAM(IDC_SIS_NAME, EN_CHANGE), 0);
        // A result of -1 keeps the wizard on this page, and 0 lets it go on. Neither a name nor an
        // indicator exists yet, so the first message shows that the name is checked first.
        EXPECT_EQ(selector.OnWizardNext(), -1);
        SetDlgItemText(page, IDC_SIS_NAME, "Новая");
        SendMessage(page, WM_COMMAND, MAKEWPARAM(IDC_SIS_NAME, EN_CHANGE), 0);
        EXPECT_EQ(selector.OnWizardNext(), -1);
        ASSERT_EQ(boxes.Boxes().size(), 2u);
        EXPECT_EQ(boxes.Boxes()[0].text, platform::ui::LoadStringText(IDS_SIS_NO_NAME));
        EXPECT_EQ(boxes.Boxes()[1].text, platform::ui::LoadStringText(IDS_SIS_NO_INDICATORS));
        Select(catalogue, Find(catalogue, "MACD"));
        OnSettings(nullptr, true);
        Click(page, IDC_SIS_ADD);
        EXPECT_EQ(Roots(selected).size(), 1u);
        EXPECT_EQ(selector.OnWizardNext(), 0);
    });
    // The host sheet was closed with Cancel after the page was left forward, and the name and
    // lines are still in the wizard.
    EXPECT_EQ(wizard.name, "Новая");
    ASSERT_EQ(wizard.indicators.size(), 3u);
    const char* lines[] = {"outMACD", "outMACDSignal", "outMACDHist"};
    for (size_t i = 0; i < 3; ++i) {
        const std::string& name = wizard.indicators[i].GetDisplayName();
        // Compares the end of the name: the length of the line's name plus 3 for " - ". For
        // "outMACD" these are the last 10 characters.
        EXPECT_EQ(name.substr(name.size() - std::string(lines[i]).size() - 3), std::string(" - ") + lines[i]);
    }
    // A new page is built from the wizard's three stored lines and has to fold them back into one
    // entry without the line suffix deciding the count.
    Run([&](CStrategyEditIndicatorSelectorDlg&, HWND page) {
        const std::vector<std::string> roots = Roots(GetDlgItem(page, IDC_SIS_SELECTED));
        ASSERT_EQ(roots.size(), 1u);
        EXPECT_EQ(roots[0].rfind("MACD (", 0), 0u) << roots[0];
    });
}

}  // namespace selector_test
