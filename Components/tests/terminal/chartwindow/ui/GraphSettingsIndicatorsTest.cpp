/*
 * Drives the template sheet's indicators page through its trees and buttons, and checks the list
 * and name it leaves behind. A test fills the fixture's list, gives Run a callback that works the
 * live page, and looks at the fixture again once the sheet has closed. Each used item carries the
 * index of its indicator as item data, which the helpers print as "#n", so a test sees both the
 * order shown and the entry behind it. List changes reach the fixture on OK only, while the name
 * is written even when the sheet is cancelled.
 */
#include "terminal/charts/ui/GraphSettingsIndicators.h"

#include <gtest/gtest.h>

#include "ChartDialogSupport.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/res/charts/DialogResource.h"

using namespace chartdlg_test;

namespace {

HTREEITEM Next(HWND tree, HTREEITEM item, WPARAM relation) { return TreeRelative(tree, item, relation); }
std::string TextOf(HWND tree, HTREEITEM item) { return TreeItemText(tree, item); }
LPARAM DataOf(HWND tree, HTREEITEM item) { return chartdlg::TreeItemData(tree, item); }

// The used tree as "group: label #index" lines.
std::vector<std::string> Used(HWND page) {
    // Walks two levels, roots as groups and children as indicators, so a group without children
    // adds no line.
    const HWND tree = GetDlgItem(page, IDC_GSI_USED);
    std::vector<std::string> lines;
    for (HTREEITEM root = Next(tree, nullptr, TVGN_ROOT); root; root = Next(tree, root, TVGN_NEXT))
        for (HTREEITEM child = Next(tree, root, TVGN_CHILD); child; child = Next(tree, child, TVGN_NEXT))
            lines.push_back(TextOf(tree, root) + ": " + TextOf(tree, child) + " #" +
                            std::to_string(DataOf(tree, child)));
    return lines;
}

void Select(HWND tree, HTREEITEM item) {
    // TVGN_CARET makes the item the selected one, which is what the page's buttons act on.
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

// The item of the used tree whose label starts with the text.
HTREEITEM UsedItem(HWND page, const std::string& start) {
    const HWND tree = GetDlgItem(page, IDC_GSI_USED);
    for (HTREEITEM root = Next(tree, nullptr, TVGN_ROOT); root; root = Next(tree, root, TVGN_NEXT))
        for (HTREEITEM child = Next(tree, root, TVGN_CHILD); child; child = Next(tree, child, TVGN_NEXT))
            if (TextOf(tree, child).rfind(start, 0) == 0) return child;
    return nullptr;
}

// The function item of the available tree, by its function name.
HTREEITEM Function(HWND page, const std::string& name) {
    const HWND tree = GetDlgItem(page, IDC_GSI_AVAILABLE);
    for (HTREEITEM root = Next(tree, nullptr, TVGN_ROOT); root; root = Next(tree, root, TVGN_NEXT)) {
        // The root itself is tried before its children, because in the flat tree the functions are
        // roots and there are no groups.
        if (FunctionOfItem(tree, root) == name) return root;
        for (HTREEITEM child = Next(tree, root, TVGN_CHILD); child; child = Next(tree, child, TVGN_NEXT))
            if (FunctionOfItem(tree, child) == name) return child;
    }
    return nullptr;
}

// Holds the state that outlives the page. The library is declared before the indicators built with
// a pointer to it, so it is also destroyed after them.
class IndicatorsPageTest : public ::testing::Test {
protected:
    QvGraph::CMathModelConfig Indicator(const char* function) {
        QvGraph::CMathModelConfig config(&library);
        config.functionName = function;
        config.LoadDefaultParameters();
        return config;
    }
    // Runs the page in a sheet; `act` drives it, then the sheet ends with OK or Cancel.
    INT_PTR Run(const std::function<void(HWND)>& act, bool ok) {
        CGraphSettingsIndicators page(name, indicators, library,
                                      [this](HWND, QvGraph::CMathModelConfig& config) {
                                          ++sheetRuns;
                                          // A test that sets no editSettings gets false, as from a
                                          // cancelled settings sheet; calling the empty
                                          // std::function would throw.
                                          return editSettings ? editSettings(config) : false;
                                      });
        platform::ui::PropertySheet sheet("Шаблон");
        sheet.AddPage(&page);
        // Queued before DoModal, which blocks: the callback runs once the modal loop turns, and
        // PressButton then ends that loop. The captured locals are still alive, since Run has not
        // returned.
        QTimer::singleShot(0, [&] {
            const HWND window = sheet.GetActivePageWindow();
            Grab(sheet.m_hWnd);
            act(window);
            sheet.PressButton(ok ? PSBTN_OK : PSBTN_CANCEL);
        });
        return sheet.DoModal(nullptr);
    }

    CIndicatorLibrary library;
    std::string name = "Мой";
    std::vector<QvGraph::CMathModelConfig> indicators;
    std::function<bool(QvGraph::CMathModelConfig&)> editSettings;
    int sheetRuns = 0;
};

TEST_F(IndicatorsPageTest, ShowsTheTemplatesIndicatorsByGroupWithTheirLabels) {
    indicators = {Indicator("SMA"), Indicator("RSI"), Indicator("NOSUCH")};
    Run(
        [&](HWND page) {
            const std::vector<std::string> used = Used(page);
            ASSERT_EQ(used.size(), 2u) << "an unknown function is not shown";
            EXPECT_EQ(used[0], "Overlap Studies: " + IndicatorLabel(indicators[0], library) + " #0");
            // rfind with position 0 is a prefix test, so the parameter values after the bracket
            // are left open.
            EXPECT_EQ(used[1].rfind("Momentum Indicators: RSI (", 0), 0u) << used[1];
            EXPECT_EQ(used[1].find('['), std::string::npos) << "no shifts for a separate indicator";
            // An overlay such as SMA carries its two shifts in the label, both zero by default;
            // RSI above must have no square bracket.
            EXPECT_EQ(IndicatorLabel(indicators[0], library).find(" [0, 0.00]") != std::string::npos, true);
            EXPECT_EQ(ItemText(page, IDC_GSI_NAME), "Мой");
        },
        true);
    EXPECT_EQ(indicators.size(), 3u) << "the unknown one stays in the template";
}

TEST_F(IndicatorsPageTest, AddsAnIndicatorOnceUnlessItsSettingsDiffer) {
    indicators = {Indicator("EMA")};
    // Stands in for the settings sheet: it changes one shift and reports the change as accepted.
    editSettings = [](QvGraph::CMathModelConfig& config) {
        config.displacementOX = 2;
        return true;
    };
    Run(
        [&](HWND page) {
            const HWND available = GetDlgItem(page, IDC_GSI_AVAILABLE);
            Select(available, Function(page, "SMA"));
            Click(page, IDC_GSI_ADD);
            // The second click finds an SMA with equal settings already in the list, so the count
            // stays at 2: EMA and one SMA.
            Click(page, IDC_GSI_ADD);
            EXPECT_EQ(Used(page).size(), 2u);
            // The working configuration keeps the shifts the settings sheet gave the EMA.
            Select(GetDlgItem(page, IDC_GSI_USED), UsedItem(page, "EMA"));
            Click(page, IDC_GSI_PARAMETERS);
            EXPECT_EQ(sheetRuns, 1);
            // The same function is added again, but now with the shift of 2 carried over from the
            // EMA's settings, so it differs from the first SMA and is accepted.
            Select(available, Function(page, "SMA"));
            Click(page, IDC_GSI_ADD);
            EXPECT_EQ(Used(page).size(), 3u);
            // A group item is not a function.
            Select(available, Next(available, nullptr, TVGN_ROOT));
            Click(page, IDC_GSI_ADD);
            EXPECT_EQ(Used(page).size(), 3u);
        },
        true);
    // Expected order is EMA with shift 2, SMA with 0, SMA with 2: the edit touched the selected
    // EMA and not the SMA already added.
    ASSERT_EQ(indicators.size(), 3u);
    EXPECT_EQ(indicators[0].displacementOX, 2);
    EXPECT_EQ(indicators[1].functionName, "SMA");
    EXPECT_EQ(indicators[1].displacementOX, 0);
    EXPECT_EQ(indicators[2].displacementOX, 2);
}

TEST_F(IndicatorsPageTest, RemovingKeepsEveryItemOnItsOwnIndicator) {
    // The overlap indicators sit at 0 and 2 with RSI between them, so tree order and list order
    // differ.
    indicators = {Indicator("SMA"), Indicator("RSI"), Indicator("EMA")};
    Run(
        [&](HWND page) {
            Select(GetDlgItem(page, IDC_GSI_USED), UsedItem(page, "SMA"));
            Click(page, IDC_GSI_REMOVE);
            const std::vector<std::string> used = Used(page);
            ASSERT_EQ(used.size(), 2u);
            EXPECT_NE(used[0].find("EMA"), std::string::npos);
            // Removing index 0 moves RSI from 1 to 0 and EMA from 2 to 1. Items that kept their
            // old numbers would act on the wrong indicator at the next click, such as the removal
            // of RSI below.
            EXPECT_NE(used[0].find("#1"), std::string::npos) << used[0];
            EXPECT_NE(used[1].find("RSI"), std::string::npos);
            EXPECT_NE(used[1].find("#0"), std::string::npos) << used[1];
            Select(GetDlgItem(page, IDC_GSI_USED), UsedItem(page, "RSI"));
            Click(page, IDC_GSI_REMOVE);
            EXPECT_EQ(Used(page).size(), 1u) << "its empty group goes too";
            EXPECT_EQ(TextOf(GetDlgItem(page, IDC_GSI_USED),
                             Next(GetDlgItem(page, IDC_GSI_USED), nullptr, TVGN_ROOT)),
                      "Overlap Studies");
        },
        true);
    ASSERT_EQ(indicators.size(), 1u);
    EXPECT_EQ(indicators[0].functionName, "EMA");
}

TEST_F(IndicatorsPageTest, UpAndDownSwapWithinTheGroupOnly) {
    indicators = {Indicator("SMA"), Indicator("RSI"), Indicator("EMA")};
    Run(
        [&](HWND page) {
            const HWND used = GetDlgItem(page, IDC_GSI_USED);
            Select(used, UsedItem(page, "SMA"));
            Click(page, IDC_GSI_UP);  // first of its group: nothing
            Select(used, UsedItem(page, "EMA"));
            Click(page, IDC_GSI_DOWN);  // last of its group: nothing
            EXPECT_EQ(Used(page)[0].rfind("Overlap Studies: SMA", 0), 0u);
            // EMA at index 2 changes places with SMA at index 0, its neighbour in the group; RSI
            // at index 1 is passed over.
            Click(page, IDC_GSI_UP);
            const std::vector<std::string> after = Used(page);
            // The indicators move and the item numbers do not: the first item still says #0 but
            // now stands for EMA, the second still says #2 and stands for SMA.
            EXPECT_EQ(after[0].rfind("Overlap Studies: EMA", 0), 0u) << after[0];
            EXPECT_NE(after[0].find("#0"), std::string::npos) << "the items keep their indices";
            EXPECT_EQ(after[1].rfind("Overlap Studies: SMA", 0), 0u) << after[1];
            EXPECT_NE(after[1].find("#2"), std::string::npos);
            Click(page, IDC_GSI_PARAMETERS);  // on the selected EMA item
        },
        true);
    // The Parameters click changed nothing, because the callback answered false, so the list shows
    // the swap alone.
    ASSERT_EQ(indicators.size(), 3u);
    EXPECT_EQ(indicators[0].functionName, "EMA");
    EXPECT_EQ(indicators[1].functionName, "RSI");
    EXPECT_EQ(indicators[2].functionName, "SMA");
}

TEST_F(IndicatorsPageTest, TheFlatTreeListsFunctionsAndItsAddsGoUnderAnEmptyGroup) {
    Run(
        [&](HWND page) {
            const HWND available = GetDlgItem(page, IDC_GSI_AVAILABLE);
            // The box is cleared by hand before the click, so the page finds it unchecked when it
            // rebuilds the tree.
            CheckDlgButton(page, IDC_GSI_BY_GROUPS, BST_UNCHECKED);
            Click(page, IDC_GSI_BY_GROUPS);
            const HTREEITEM first = Next(available, nullptr, TVGN_ROOT);
            EXPECT_FALSE(FunctionOfItem(available, first).empty()) << "no group items";
            Select(available, Function(page, "SMA"));
            Click(page, IDC_GSI_ADD);
            ASSERT_EQ(Used(page).size(), 1u);
            // A function picked from the flat tree has no group item above it, so its group text
            // is empty and the line begins with the colon.
            EXPECT_EQ(Used(page)[0].rfind(": SMA", 0), 0u) << Used(page)[0];
        },
        false);
    EXPECT_TRUE(indicators.empty()) << "Cancel leaves the template's list";
}

TEST_F(IndicatorsPageTest, CancelLeavesTheTemplatesListAndTheNameEditRenames) {
    indicators = {Indicator("SMA")};
    // The label is kept from before the run, to be compared with the one the surviving indicator
    // gives afterwards.
    const std::string before = IndicatorLabel(indicators[0], library);
    Run(
        [&](HWND page) {
            Select(GetDlgItem(page, IDC_GSI_USED), UsedItem(page, "SMA"));
            Click(page, IDC_GSI_REMOVE);
            EXPECT_TRUE(Used(page).empty());
            SetDlgItemText(page, IDC_GSI_NAME, "Новый");
        },
        false);
    ASSERT_EQ(indicators.size(), 1u);
    EXPECT_EQ(IndicatorLabel(indicators[0], library), before);
    // The name does not wait for OK, unlike the list checked above.
    EXPECT_EQ(name, "Новый");
}

}  // namespace
