/*
 * Drives the dialog that picks an indicator function and the chart series to apply it to. The
 * fixture builds a small chart and a library, and its Run passes the chart and the indicator
 * configuration to the dialog, then copies the chosen position. On OK the dialog writes into
 * indicator, so tests check the configuration there and the place through zone, instrument and
 * series. Tree helpers find functions by name in both the grouped and the flat view.
 */
#include "terminal/chartwindow/ui/GraphMathModelDlg.h"

#include <gtest/gtest.h>

#include "ChartDialogSupport.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/charts/ui/GraphSettingsIndicators.h"
#include "terminal/charts/ui/MathModelSettings.h"
#include "terminal/res/charts/IndicatorResource.h"

using namespace chartdlg_test;

namespace picker_test {

SGraphConfigParam Series(const char* name, int style, bool check = true, int precision = 2) {
    SGraphConfigParam param;
    // The key gets a table prefix while the name stays bare; the list shows the instrument's name
    // and this bare name.
    param.key = std::string("tabTradesMin.") + name;
    param.name = name;
    param.style = style;
    param.check = check;
    param.precision = precision;
    return param;
}

SGraphConfigInstrument Instrument(const char* name, int interval, std::vector<SGraphConfigParam> params) {
    SGraphConfigInstrument instrument;
    instrument.name = instrument.seccode = name;
    instrument.market = "TQBR";
    instrument.intervalType = interval;
    instrument.params = std::move(params);
    return instrument;
}

std::vector<std::string> ListTexts(HWND list) {
    std::vector<std::string> texts;
    const auto count = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        // LB_GETTEXT is given no buffer size, so an entry has to stay below 256 characters. Texts
        // are returned in list order, which lets tests check the sorting.
        char text[256] = {};
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

HTREEITEM Next(HWND tree, HTREEITEM item, WPARAM relation) { return TreeRelative(tree, item, relation); }

// The item of the tree carrying the function.
HTREEITEM Function(HWND tree, const std::string& name) {
    // Looks at the roots and their direct children, which covers the flat tree and the grouped
    // one. Returns null when the function is not found, and selecting null clears the selection.
    for (HTREEITEM root = Next(tree, nullptr, TVGN_ROOT); root; root = Next(tree, root, TVGN_NEXT)) {
        if (FunctionOfItem(tree, root) == name) return root;
        for (HTREEITEM child = Next(tree, root, TVGN_CHILD); child; child = Next(tree, child, TVGN_NEXT))
            if (FunctionOfItem(tree, child) == name) return child;
    }
    return nullptr;
}

void Select(HWND tree, HTREEITEM item) {
    // TVGN_CARET makes the item the selected one and notifies the dialog, unlike merely scrolling
    // to it.
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

class PickerTest : public ::testing::Test {
protected:
    // indicator keeps to the library given here, so library is declared before it: members are
    // built in that order and destroyed in reverse.
    PickerTest() : indicator(&library) {
        // Only two series qualify: SBER's I_LAST and GAZP's. The others fail through style 5 or 1,
        // a cleared check or a tick interval. GAZP has precision 4 instead of 2, so tests can tell
        // which series was used.
        graph.resize(2);
        graph[0].instruments.push_back(Instrument("SBER", kIntervalMinutes,
                                                  {Series("I_LAST", 4, true, 2), Series("I_VOLUME", 5),
                                                   Series("I_POINTS", 1), Series("I_HIDDEN", 2, false)}));
        graph[0].instruments.push_back(Instrument("TICKS", kIntervalTicks, {Series("I_LAST", 2)}));
        graph[1].instruments.push_back(Instrument("GAZP", kIntervalMinutes, {Series("I_LAST", 2, true, 4)}));
    }
    INT_PTR Run(const std::function<void(HWND)>& act) {
        CGraphMathModelDlg dialog(graph, indicator);
        const INT_PTR result = RunDialog(dialog, act);
        // The position is copied because the dialog is local to this call; this happens after
        // Cancel too.
        zone = dialog.m_zoneIndex;
        instrument = dialog.m_instrumentIndex;
        series = dialog.m_seriesIndex;
        newArea = dialog.m_inNewArea;
        return result;
    }

    CIndicatorLibrary library;
    GraphConfig graph;
    QvGraph::CMathModelConfig indicator;
    // The starting -1 is no valid index, so a position that was never filled in stands out.
    int zone = -1, instrument = -1, series = -1;
    bool newArea = false;
};

// Only checked lines, bars, candles, point-and-figure and profiles of bar intervals are offered,
// sorted by text, the last one selected.
TEST_F(PickerTest, OffersTheChartsDrawnSeriesSortedWithTheLastSelected) {
    Run([&](HWND dialog) {
        const HWND list = GetDlgItem(dialog, IDC_GMM_SERIES);
        // GAZP is in the second zone but sorts first, so an index in the list is not a position in
        // the chart.
        EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"GAZP : I_LAST", "SBER : I_LAST"}));
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
        Click(dialog, IDCANCEL);
    });
}

// The grouped tree holds the library's groups with their functions; the flat one the functions in
// group order at the root.
TEST_F(PickerTest, TreeByGroupsAndFlat) {
    Run([&](HWND dialog) {
        const HWND tree = GetDlgItem(dialog, IDC_GMM_TREE);
        EXPECT_TRUE(Checked(dialog, IDC_GMM_BY_GROUPS));
        std::vector<std::string> groups, expectedGroups, flat, expectedFlat;
        for (HTREEITEM root = Next(tree, nullptr, TVGN_ROOT); root; root = Next(tree, root, TVGN_NEXT))
            groups.push_back(TreeItemText(tree, root));
        // The library's own map gives the expected order of groups and functions, so the test
        // needs no list of names to maintain.
        for (const auto& [group, functions] : library.GetGroupMap()) {
            expectedGroups.push_back(group);
            for (const auto& [name, hint] : functions) expectedFlat.push_back(name);
        }
        EXPECT_EQ(groups, expectedGroups);
        // The mark is changed first and the click then has the dialog rebuild the tree from it.
        CheckDlgButton(dialog, IDC_GMM_BY_GROUPS, BST_UNCHECKED);
        Click(dialog, IDC_GMM_BY_GROUPS);
        for (HTREEITEM root = Next(tree, nullptr, TVGN_ROOT); root; root = Next(tree, root, TVGN_NEXT)) {
            EXPECT_FALSE(Next(tree, root, TVGN_CHILD));
            flat.push_back(FunctionOfItem(tree, root));
        }
        EXPECT_EQ(flat, expectedFlat);
        // A flat function is accepted.
        Select(tree, Function(tree, "RSI"));
        // No series is chosen by hand: the one preselected on opening is enough for OK.
        Click(dialog, IDOK);
    });
    EXPECT_EQ(indicator.functionName, "RSI");
}

// Choosing a function says whether it goes to an area of its own: not for overlays and MIN/MAX, yes
// for the others, in both trees.
TEST_F(PickerTest, NewAreaFollowsTheChosenFunction) {
    Run([&](HWND dialog) {
        const HWND tree = GetDlgItem(dialog, IDC_GMM_TREE);
        struct SCase {
            const char* function;
            bool newArea;
        };
        // The grouped view comes first because the dialog opens with it. Items are looked up again
        // for each function, since handles of the grouped tree do not belong to the flat one.
        for (bool grouped : {true, false}) {
            if (!grouped) {
                CheckDlgButton(dialog, IDC_GMM_BY_GROUPS, BST_UNCHECKED);
                Click(dialog, IDC_GMM_BY_GROUPS);
            }
            // Expected values mostly alternate, so a check box that kept its previous state would
            // be noticed.
            for (const SCase& c : {SCase{"MAX", false}, SCase{"RSI", true}, SCase{"SMA", false},
                                   SCase{"MOM", true}, SCase{"AVGPRICE", false}, SCase{"MINMAX", false}}) {
                Select(tree, Function(tree, c.function));
                EXPECT_EQ(Checked(dialog, IDC_GMM_NEW_AREA), c.newArea) << c.function << grouped;
            }
        }
        Click(dialog, IDCANCEL);
    });
}

// OK without a function, with a group, or without a series is refused; OK then gives the series'
// place and precision and the function's defaults with the reset look.
TEST_F(PickerTest, OkChecksItsChoicesAndFillsTheConfiguration) {
    CBoxRecorder boxes;
    // Values that differ from the reset look, so the checks at the end prove that OK replaced
    // them.
    indicator.color1 = kRed;
    indicator.linewidth2 = 5;
    const INT_PTR result = Run([&](HWND dialog) {
        const std::string noFunction = platform::ui::LoadStringText(IDS_MM_NO_FUNCTION);
        const std::string noSeries = platform::ui::LoadStringText(IDS_MM_NO_SERIES);
        const HWND tree = GetDlgItem(dialog, IDC_GMM_TREE);
        Click(dialog, IDOK);
        // In the grouped tree the first root is a group and carries no function, so it gets the
        // same message as no selection at all.
        Select(tree, Next(tree, nullptr, TVGN_ROOT));
        Click(dialog, IDOK);
        Select(tree, Function(tree, "RSI"));
        // An index of -1 clears the list's selection, which undoes the preselected series.
        SendDlgItemMessage(dialog, IDC_GMM_SERIES, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        Click(dialog, IDOK);
        ASSERT_EQ(boxes.Boxes().size(), 3u);
        EXPECT_EQ(boxes.Boxes()[0].text, noFunction);
        EXPECT_EQ(boxes.Boxes()[1].text, noFunction);
        EXPECT_EQ(boxes.Boxes()[2].text, noSeries);
        // Entry 0 is "GAZP : I_LAST", hence zone 1, instrument 0, series 0 and precision 4 below.
        SendDlgItemMessage(dialog, IDC_GMM_SERIES, LB_SETCURSEL, 0, 0);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(zone, 1);
    EXPECT_EQ(instrument, 0);
    EXPECT_EQ(series, 0);
    EXPECT_TRUE(newArea);
    EXPECT_EQ(indicator.functionName, "RSI");
    // RSI has a single parameter with a default of 14, taken over without opening the settings
    // sheet.
    ASSERT_EQ(indicator.parameters.size(), 1u);
    EXPECT_EQ(indicator.parameters[0].GetDouble(), 14.0);
    EXPECT_EQ(indicator.precision, 4);
    EXPECT_EQ(indicator.color1, 0u);
    EXPECT_EQ(indicator.linewidth2, 1);
}

// A chart of ticks and columns only offers nothing, and OK says so.
TEST_F(PickerTest, NothingToApplyTo) {
    CBoxRecorder boxes;
    // Replaces the fixture's chart with one zone whose two series are ruled out for different
    // reasons: a tick interval and a column style.
    graph = {SGraphConfigZone()};
    graph[0].instruments.push_back(Instrument("TICKS", kIntervalTicks, {Series("I_LAST", 2)}));
    graph[0].instruments.push_back(Instrument("SBER", kIntervalMinutes, {Series("I_VOLUME", 5)}));
    Run([&](HWND dialog) {
        EXPECT_TRUE(ListTexts(GetDlgItem(dialog, IDC_GMM_SERIES)).empty());
        const HWND tree = GetDlgItem(dialog, IDC_GMM_TREE);
        // With a function chosen, the missing series is the only thing left for OK to object to.
        Select(tree, Function(tree, "SMA"));
        Click(dialog, IDOK);
        EXPECT_EQ(boxes.Boxes().size(), 1u);
        Click(dialog, IDCANCEL);
    });
}

// "Параметры" opens the settings sheet on its parameters page with the function's defaults; what it
// accepts is what OK gives.
TEST_F(PickerTest, ParametersOpensTheSheetOnItsParametersPage) {
    const INT_PTR result = Run([&](HWND dialog) {
        const HWND tree = GetDlgItem(dialog, IDC_GMM_TREE);
        Select(tree, Function(tree, "SMA"));
        // Has to be queued before the button is clicked, because the click returns only after the
        // sheet has closed.
        OnNextDialog([](HWND sheet) {
            char caption[128] = {};
            GetWindowText(sheet, caption, sizeof caption);
            EXPECT_STREQ(caption, kMathModelSheetCaption);
            const HWND page = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            // The edit is looked up on the current page, so reading SMA's default of 30 also shows
            // that the sheet opened on its parameters page.
            EXPECT_EQ(ItemText(page, CMathModelSettingsParameters2::kFirstEdit), "30");
            SetDlgItemText(page, CMathModelSettingsParameters2::kFirstEdit, "12");
            SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
            // The empty zero timer gives Qt's event loop one more event to handle after this
            // callback.
            QTimer::singleShot(0, [] {});
        });
        Click(dialog, IDC_GMM_PARAMETERS);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(newArea);
    ASSERT_EQ(indicator.parameters.size(), 1u);
    // The 12 typed in the sheet has to survive until the picker's own OK, instead of being
    // replaced by the default 30.
    EXPECT_EQ(indicator.parameters[0].GetDouble(), 12.0);
}

}  // namespace picker_test
