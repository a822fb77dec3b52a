// The strategy editor's wizard offscreen, driven by control id and by clicks on its grids' cells: a
// strategy made step by step and saved (its file read back by xmllint), an edit that carries its
// conditions' settings over, the name refused on step 1, the keys that end a run, and the rules of
// the conditions and trading pages.

#include <gtest/gtest.h>

#include <QTimer>
#include <filesystem>

#include "EditorTestSupport.h"
#include "common/Shell.h"
#include "platform/kernel/File.h"
#include "platform/text/Text.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/chartwindow/ui/MathModelSettings.h"
#include "terminal/controls/ui/TreeItems.h"
#include "terminal/res/charts/IndicatorResource.h"
#include "terminal/res/strategies/StrategyEditorResource.h"
#include "terminal/strategies/Strategy.h"
#include "terminal/strategies/StrategyEditing.h"
#include "terminal/strategies/ui/StrategyEditWizard.h"

using namespace editor_test;

namespace wizard_test {

HTREEITEM FindItem(HWND tree, const std::string& text) {
    for (HTREEITEM root = TreeRelative(tree, nullptr, TVGN_ROOT); root; root = TreeRelative(tree, root, TVGN_NEXT)) {
        if (TreeItemText(tree, root) == text) return root;
        for (HTREEITEM child = TreeRelative(tree, root, TVGN_CHILD); child;
             child = TreeRelative(tree, child, TVGN_NEXT))
            if (TreeItemText(tree, child) == text) return child;
    }
    return nullptr;
}

// ">" on the catalogue's function, its settings sheet confirmed as it opens.
void AddIndicator(HWND page, const std::string& function) {
    const HWND catalogue = GetDlgItem(page, IDC_SIS_CATALOGUE);
    SendMessage(catalogue, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(FindItem(catalogue, function)));
    OnNextDialog([](HWND sheet) { SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0); });
    Click(page, IDC_SIS_ADD);
}

void Name(HWND page, const std::string& name) {
    SetDlgItemText(page, IDC_SE_NAME, name.c_str());
    SendMessage(page, WM_COMMAND, MAKEWPARAM(IDC_SE_NAME, EN_CHANGE), 0);
}

// A click in the middle of a grid's cell, as the user makes it.
void ClickCell(CPropertyGridCtrl& grid, int row, int column) {
    RECT cell{LVIR_BOUNDS, column, 0, 0};
    SendMessage(grid.m_hWnd, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    const LPARAM point = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    SendMessage(grid.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessage(grid.m_hWnd, WM_LBUTTONUP, 0, point);
    grid.EndEdit();
    Pump();
}

int RowOf(CPropertyGridCtrl& grid, const std::string& prefix) {
    for (int row = 0; row < grid.GetItemCount(); ++row)
        if (CellText(grid, row, 0).rfind(prefix, 0) == 0) return row;
    return -1;
}

// The file's text in UTF-8 under a declaration that says so, as xmllint reads it; the answer in CP1251.
std::string XPath(const std::string& file, const std::string& path) {
    std::string out = testing_support::Shell("iconv -f cp1251 -t utf-8 '" + platform::OsPath(file.c_str()) +
                                             "' | sed '1s/windows-1251/utf-8/' | xmllint --xpath '" + path +
                                             "' - 2>/dev/null")
                          .output;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return platform::text::Utf8ToCp1251(out);
}

class WizardTest : public CEditorFixture {
protected:
    // The wizard's run with `act` inside its loop; its result.
    INT_PTR Run(CStrategyEditWizard& wizard, const std::function<void(HWND)>& act) {
        OnNextDialog([&, act](HWND sheet) {
            act(sheet);
            if (IsWindow(sheet)) Click(sheet, IDCANCEL);
        });
        return wizard.Run();
    }
};

// MACD as a filter and RSI as a signal, both for entering long; the filter above a constant, the signal
// crossing MACD's line from below with five lots; a robot for IVANOV's first account.
TEST_F(WizardTest, ANewStrategyIsMadeStepByStepAndItsFileSaved) {
    CBoxes boxes;
    CStrategyEditWizard wizard("", context);
    const INT_PTR result = Run(wizard, [&](HWND sheet) {
        // Step 1: name and indicators; Back is hidden, Next is offered.
        HWND page = CurrentPage(sheet);
        Pump();
        EXPECT_EQ(platform::ui::WindowText(sheet), "Шаг 1. Редактирование стратегии: Индикаторы.");
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet, ID_WIZBACK)));
        Name(page, "MACD и RSI");
        AddIndicator(page, "MACD");
        AddIndicator(page, "RSI");
        Press(sheet, PSBTN_NEXT);

        // Step 2: a row a line, sorted by name; ticks by clicks.
        EXPECT_EQ(platform::ui::WindowText(sheet), "Шаг 2. Редактирование стратегии: Сигналы и фильтры.");
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(sheet, ID_WIZBACK)));
        CPropertyGridCtrl& signalGrid = wizard.GetSignalsPage().GetGrid();
        ASSERT_EQ(signalGrid.GetItemCount(), 4);
        EXPECT_LT(CellText(signalGrid, 0, 0), CellText(signalGrid, 1, 0));
        const int macd = RowOf(signalGrid, "MACD (12, 26, 9) - outMACD");
        const int rsi = RowOf(signalGrid, "RSI");
        ASSERT_GE(macd, 0);
        ASSERT_GE(rsi, 0);
        // Nothing ticked: no condition, and the page stays.
        Press(sheet, PSBTN_NEXT);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{platform::ui::LoadStringText(IDS_SE_NO_CONDITION)});
        ClickCell(signalGrid, macd, CStrategyEditNewPage::kFilterColumn);
        ClickCell(signalGrid, macd, CStrategyEditNewPage::kEnterLongColumn);
        ClickCell(signalGrid, rsi, CStrategyEditNewPage::kSignalColumn);
        ClickCell(signalGrid, rsi, CStrategyEditNewPage::kEnterLongColumn);
        Press(sheet, PSBTN_NEXT);

        // Step 3: the filter's row first; default operator, subject and volumes.
        EXPECT_EQ(platform::ui::WindowText(sheet), "Шаг 3. Редактирование стратегии: Условия событий.");
        CPropertyGridCtrl& terms = wizard.GetTermsPage().GetGrid();
        ASSERT_EQ(terms.GetItemCount(), 2);
        EXPECT_EQ(CellText(terms, 0, 0).rfind("MACD", 0), 0u);
        EXPECT_EQ(CellText(terms, 0, CStrategyEditTerm::kEventColumn), "Открытие купля");
        EXPECT_EQ(CellText(terms, 0, CStrategyEditTerm::kOperatorColumn), "Меньше");
        EXPECT_EQ(CellText(terms, 0, CStrategyEditTerm::kValueColumn), "Цена закрытия свечи");
        EXPECT_EQ(CellText(terms, 0, CStrategyEditTerm::kVolumeColumn), "Фильтр");
        EXPECT_EQ(CellText(terms, 1, CStrategyEditTerm::kVolumeColumn), "1");
        SetIndex(terms, 0, CStrategyEditTerm::kOperatorColumn, kOperatorLarger);
        SetIndex(terms, 0, CStrategyEditTerm::kValueColumn, kConstantSubject);
        SetText(terms, 0, CStrategyEditTerm::kValueColumn, "0.5");
        SetIndex(terms, 1, CStrategyEditTerm::kOperatorColumn, kOperatorCrossDown);
        SetText(terms, 1, CStrategyEditTerm::kValueColumn, wizard.GetIndicators()[0].GetDisplayName());
        SetText(terms, 1, CStrategyEditTerm::kVolumeColumn, "5");
        Press(sheet, PSBTN_NEXT);

        // Step 4: an advisor at first, its trading controls off.
        EXPECT_EQ(platform::ui::WindowText(sheet), "Шаг 4. Редактирование стратегии: Параметры торговли.");
        page = CurrentPage(sheet);
        EXPECT_TRUE(Checked(page, IDC_SE_LEGEND));
        EXPECT_TRUE(Checked(page, IDC_SE_ADVISOR));
        EXPECT_TRUE(Checked(page, IDC_SE_OTHER_INDICATOR));
        for (const int id : {IDC_SE_WITH_POSITION, IDC_SE_OTHER_INDICATOR, IDC_SE_ANY_INDICATOR,
                             IDC_SE_ORDER_PARAMETERS, IDC_SE_MARGIN_CREDIT, IDC_SE_OPPOSITE})
            EXPECT_FALSE(Enabled(page, id)) << id;
        CheckDlgButton(page, IDC_SE_ADVISOR, BST_UNCHECKED);
        CheckDlgButton(page, IDC_SE_TRADING, BST_CHECKED);
        Click(page, IDC_SE_TRADING);
        // A robot without a client cannot finish.
        boxes.All().clear();
        Press(sheet, PSBTN_FINISH);
        ASSERT_EQ(boxes.Texts(), std::vector<std::string>{"Для исполнения торговых операций выберите клиента."});
        ASSERT_TRUE(IsWindowVisible(sheet));
        OnNextDialog([](HWND order) {
            EXPECT_EQ(platform::ui::WindowText(order), "Параметры заявки");
            Click(order, IDOK);
        });
        Click(page, IDC_SE_ORDER_PARAMETERS);
        Press(sheet, PSBTN_FINISH);
    });
    ASSERT_EQ(result, IDOK);
    CStrategy* strategy = FileNewStrategy(*controller, wizard.GetDraft());
    ASSERT_NE(strategy, nullptr);
    const std::string file = File("MACD и RSI");
    ASSERT_TRUE(std::filesystem::exists(platform::OsPath(file.c_str())));
    EXPECT_EQ(XPath(file, "count(/strategy/indicator)"), "4");
    EXPECT_EQ(XPath(file, "string(/strategy/@name)"), "MACD и RSI");
    EXPECT_EQ(XPath(file, "count(//condition)"), "2");
    EXPECT_EQ(XPath(file, "string(/strategy/indicator[@funName=\"RSI\"]/condition/@action)"), "4");
    EXPECT_EQ(XPath(file, "string(/strategy/indicator[@funName=\"RSI\"]/condition/@volumn)"), "5");
    EXPECT_EQ(XPath(file, "string(/strategy/indicator[@funName=\"RSI\"]/condition/@subjectType)"), "0");
    EXPECT_EQ(XPath(file, "string(/strategy/indicator[@funName=\"RSI\"]/condition/@isSignal)"), "1");
    EXPECT_EQ(XPath(file, "string(//condition[@isSignal=\"0\"]/@subjectType)"), "5");
    EXPECT_EQ(XPath(file, "string(//condition[@isSignal=\"0\"]/@subjectValue)"), "0.5");
    EXPECT_EQ(XPath(file, "string(//condition[@isSignal=\"0\"]/@action)"), "1");
    EXPECT_EQ(XPath(file, "string(/strategy/settings/@isStrategyTrading)"), "1");
    EXPECT_EQ(XPath(file, "string(/strategy/settings/@clientName)"), "IVANOV");
    EXPECT_EQ(XPath(file, "string(/strategy/settings/@clientAccount)"), "L01-00000F00  -  R1");
}

}  // namespace wizard_test
