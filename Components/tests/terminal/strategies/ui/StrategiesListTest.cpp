// "Список стратегий" offscreen: its two modes, the list following creation, edits and deletions, the
// exact reselection after an edit, a deletion that takes the strategy off its chart, and the client
// check of "Добавить".

#include <gtest/gtest.h>

#include <QTimer>
#include <filesystem>

#include "EditorTestSupport.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/res/charts/IndicatorResource.h"
#include "terminal/res/strategies/StrategyEditorResource.h"
#include "terminal/strategies/Strategy.h"
#include "terminal/strategies/StrategyEditing.h"
#include "terminal/strategies/ui/StrategyEditOperationsDlg.h"

using namespace editor_test;

namespace strategies_list {

std::vector<std::string> Names(HWND dialog) {
    std::vector<std::string> names;
    const auto count = static_cast<int>(SendDlgItemMessage(dialog, IDC_SL_LIST, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        SendDlgItemMessage(dialog, IDC_SL_LIST, LB_GETTEXT, static_cast<WPARAM>(i),
                           reinterpret_cast<LPARAM>(text));
        names.emplace_back(text);
    }
    return names;
}

int Selection(HWND dialog) {
    return static_cast<int>(SendDlgItemMessage(dialog, IDC_SL_LIST, LB_GETCURSEL, 0, 0));
}

void Select(HWND dialog, int at) {
    SendDlgItemMessage(dialog, IDC_SL_LIST, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_SL_LIST, LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_SL_LIST)));
}

// A chart window that notes the strategies that leave it.
class CWindow : public IStrategyWindow {
public:
    QvGraph::CCalcFunData* GetCalcData(const std::string&, const std::string&) override { return nullptr; }
    QvGraph::CGraphModel* GetGraphModel(const std::string&) override { return nullptr; }
    void RemoveStrategy(const std::string& name, const std::string&) override { removed.push_back(name); }
    void AddStrategy(const std::string&) override {}
    void RefreshStrategy() override {}
    QvGraph::CGraph* GetGraph() override { return nullptr; }
    bool IsLogging() const override { return false; }
    void LogStrategyEvent(int, TimeValue, int, TimeValue, const std::string&) override {}
    std::vector<std::string> removed;
};

class StrategiesListTest : public CEditorFixture {
protected:
    void Add(const std::string& name, bool trading = false, const std::string& client = {}) {
        SStrategyDraft draft;
        draft.name = name;
        SIndicatorValuesEx sma("SMA", {}, 0, 0.0, kEnterLong, SIndicatorValuesEx::kSignalBit, &Library());
        draft.indicators = {sma};
        draft.settings.isStrategyTrading = trading;
        draft.settings.clientName = client;
        ASSERT_NE(FileNewStrategy(*controller, draft), nullptr);
    }
    INT_PTR Run(bool add, const std::function<void(HWND)>& act) {
        CStrategyEditOperationsDlg dialog(add, context);
        QTimer::singleShot(0, [&] {
            act(dialog.m_hWnd);
            if (IsWindow(dialog.m_hWnd)) Click(dialog.m_hWnd, IDCANCEL);
        });
        const INT_PTR result = dialog.DoModal(nullptr);
        chosen = dialog.GetSelectedName();
        return result;
    }
    std::string chosen;
};

TEST_F(StrategiesListTest, ListModeOnlyManagesAndAnEmptyListOffersNoActions) {
    Run(false, [&](HWND dialog) {
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDOK)));
        EXPECT_EQ(platform::ui::WindowText(GetDlgItem(dialog, IDCANCEL)), "Закрыть");
        EXPECT_EQ(platform::ui::WindowText(dialog), "Список стратегий");
        EXPECT_FALSE(Enabled(dialog, IDC_SL_EDIT));
        EXPECT_FALSE(Enabled(dialog, IDC_SL_DELETE));
        EXPECT_TRUE(Enabled(dialog, IDC_SL_CREATE));
        // Nothing to edit or delete: nothing happens.
        Click(dialog, IDC_SL_EDIT);
        Click(dialog, IDC_SL_DELETE);
    });
    Add("B");
    Run(true, [&](HWND dialog) {
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDOK)));
        EXPECT_EQ(platform::ui::WindowText(GetDlgItem(dialog, IDOK)), "Добавить");
        EXPECT_EQ(Selection(dialog), 0);
        EXPECT_TRUE(Enabled(dialog, IDC_SL_EDIT));
    });
}

// "Создать..." runs the wizard: cancelled it adds nothing; finished, the new name takes its sorted
// place, selected.
TEST_F(StrategiesListTest, ACreatedStrategyTakesItsSortedPlaceSelected) {
    Add("A");
    Add("C");
    Run(false, [&](HWND dialog) {
        OnNextDialog([](HWND sheet) { Click(sheet, IDCANCEL); });
        Click(dialog, IDC_SL_CREATE);
        EXPECT_EQ(Names(dialog), (std::vector<std::string>{"A", "C"}));
        OnNextDialog([](HWND sheet) {
            const HWND page = CurrentPage(sheet);
            SetDlgItemText(page, IDC_SIS_NAME, "B");
            SendMessage(page, WM_COMMAND, MAKEWPARAM(IDC_SIS_NAME, EN_CHANGE), 0);
            const HWND catalogue = GetDlgItem(page, IDC_SIS_CATALOGUE);
            // Flat, the catalogue's first function will do.
            CheckDlgButton(page, IDC_SIS_GROUPS, BST_UNCHECKED);
            Click(page, IDC_SIS_GROUPS);
            SendMessage(catalogue, TVM_SELECTITEM, TVGN_CARET,
                        SendMessage(catalogue, TVM_GETNEXTITEM, TVGN_ROOT, 0));
            OnNextDialog([](HWND settings) { SendMessage(settings, PSM_PRESSBUTTON, PSBTN_OK, 0); });
            Click(page, IDC_SIS_ADD);
            Press(sheet, PSBTN_NEXT);
            // Step 2: the first row a filter for entering long; the run ends on step 3.
            const HWND grid = GetDlgItem(CurrentPage(sheet), IDC_SE_SIGNALS_GRID);
            for (const int column : {2, 3}) {
                RECT cell{0, column, 0, 0};
                SendMessage(grid, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
                const LPARAM point = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
                SendMessage(grid, WM_LBUTTONDOWN, MK_LBUTTON, point);
                SendMessage(grid, WM_LBUTTONUP, 0, point);
            }
            Press(sheet, PSBTN_NEXT);
            Press(sheet, PSBTN_FINISH);
        });
        Click(dialog, IDC_SL_CREATE);
        EXPECT_EQ(Names(dialog), (std::vector<std::string>{"A", "B", "C"}));
        EXPECT_EQ(Selection(dialog), 1);
    });
    ASSERT_NE(controller->FindStrategy("B"), nullptr);
    EXPECT_TRUE(std::filesystem::exists(File("B")));
}

// Deleting asks first; the last entry's place goes to the new last one, and the only one leaves no
// action to take. A strategy running on a chart leaves the chart first.
TEST_F(StrategiesListTest, DeletionsKeepASelectionAndTakeTheStrategyOffItsCharts) {
    Add("A");
    Add("B");
    CWindow window;
    SStrategyWindowInfo info;
    info.window = &window;
    controller->FindStrategy("B")->GetBindings()[reinterpret_cast<HWND>(0x1001)] = info;
    controller->NotifyStrategy(reinterpret_cast<HWND>(0x1001), "B", true);
    CBoxes boxes(IDNO);
    Run(false, [&](HWND dialog) {
        Select(dialog, 1);
        Click(dialog, IDC_SL_DELETE);
        ASSERT_EQ(boxes.All().size(), 1u);
        EXPECT_EQ(boxes.All()[0].text, "Вы действительно хотите удалить стратегию 'B'?");
        EXPECT_EQ(boxes.All()[0].caption, "Удаление стратегии");
        EXPECT_EQ(Names(dialog).size(), 2u);
        CBoxes::Answer() = IDYES;
        Click(dialog, IDC_SL_DELETE);
        EXPECT_EQ(Names(dialog), std::vector<std::string>{"A"});
        EXPECT_EQ(Selection(dialog), 0);
        Click(dialog, IDC_SL_DELETE);
        EXPECT_TRUE(Names(dialog).empty());
        EXPECT_FALSE(Enabled(dialog, IDC_SL_EDIT));
        EXPECT_FALSE(Enabled(dialog, IDC_SL_DELETE));
    });
    EXPECT_EQ(window.removed, std::vector<std::string>{"B"});
    EXPECT_EQ(controller->FindStrategy("B"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(File("B")));
}

// After an edit the strategy is selected by its exact name, not by the first name it begins.
TEST_F(StrategiesListTest, AnEditedStrategyIsSelectedByItsExactName) {
    Add("MA");
    Add("MA2");
    Run(false, [&](HWND dialog) {
        Select(dialog, 1);
        OnNextDialog([](HWND sheet) {
            Press(sheet, PSBTN_NEXT);
            Press(sheet, PSBTN_NEXT);
            Press(sheet, PSBTN_NEXT);
            Press(sheet, PSBTN_FINISH);
        });
        SendDlgItemMessage(dialog, IDC_SL_LIST, LB_SETCURSEL, 0, 0);
        Select(dialog, 1);
        Click(dialog, IDC_SL_EDIT);
        EXPECT_EQ(Selection(dialog), 1);
    });
}

// "Добавить": a robot whose client the model does not know by exact login stays in the list with a
// warning; an advisor, or a robot of a known client, is chosen.
TEST_F(StrategiesListTest, AddingARobotNeedsItsClient) {
    Add("Advisor");
    Add("Known", true, "IVANOV");
    Add("Unknown", true, "IVANOVA");
    CBoxes boxes;
    const struct {
        int row;
        bool chosen;
    } cases[] = {{0, true}, {1, true}, {2, false}};
    for (const auto& c : cases) {
        boxes.All().clear();
        const INT_PTR result = Run(true, [&](HWND dialog) {
            Select(dialog, c.row);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(result == IDOK, c.chosen) << c.row;
        if (c.chosen) {
            EXPECT_EQ(chosen,
                      (std::vector<std::string>{"Advisor", "Known", "Unknown"})[static_cast<size_t>(c.row)]);
            EXPECT_TRUE(boxes.All().empty());
        } else {
            ASSERT_EQ(boxes.All().size(), 1u);
            EXPECT_EQ(boxes.All()[0].text, platform::ui::LoadStringText(IDS_SE_NO_CLIENT));
            EXPECT_EQ(boxes.All()[0].caption, "Внимание");
        }
    }
}

}  // namespace strategies_list
