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
#include "terminal/charts/ui/MathModelSettings.h"
#include "terminal/controls/ui/TreeItems.h"
#include "terminal/res/charts/IndicatorResource.h"
#include "terminal/res/strategies/StrategyEditorResource.h"
#include "terminal/strategies/Strategy.h"
#include "terminal/strategies/StrategyEditing.h"
#include "terminal/strategies/ui/StrategyEditOperationsDlg.h"
#include "terminal/strategies/ui/StrategyEditWizard.h"

using namespace editor_test;

namespace wizard_test {

HTREEITEM FindItem(HWND tree, const std::string& text) {
    for (HTREEITEM root = TreeRelative(tree, nullptr, TVGN_ROOT); root;
         root = TreeRelative(tree, root, TVGN_NEXT)) {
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
    SendMessage(catalogue, TVM_SELECTITEM, TVGN_CARET,
                reinterpret_cast<LPARAM>(FindItem(catalogue, function)));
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
        ASSERT_EQ(boxes.Texts(),
                  std::vector<std::string>{"Для исполнения торговых операций выберите клиента."});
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

SStrategyCondition Condition(const std::string& indicator, int reaction, bool signal, int op, double value,
                             int volume, int id) {
    SStrategyCondition c;
    c.indicatorName = indicator;
    c.reaction = reaction;
    c.isSignal = signal;
    c.SetOperator(CreateOperator(op));
    c.SetSubject(std::make_unique<CSubjectTypeValue>(value));
    c.SetVolume(volume);
    c.conditionId = id;
    return c;
}

// A stored RSI strategy: a signal entering long above 70 with 5 lots and one entering short below 30
// with 3.
class EditTest : public WizardTest {
protected:
    EditTest() {
        SStrategyDraft draft;
        draft.name = "RSI";
        SIndicatorValuesEx rsi("RSI", {}, 0, 0.0, kEnterLong | kEnterShort, SIndicatorValuesEx::kSignalBit,
                               &Library());
        rsi.SetLineIndex(0);
        name = rsi.GetDisplayName();
        draft.indicators = {rsi};
        draft.conditions = {Condition(name, kEnterLong, true, kOperatorLarger, 70, 5, 0),
                            Condition(name, kEnterShort, true, kOperatorLess, 30, 3, 1)};
        FileNewStrategy(*controller, draft);
    }
    const SStrategyCondition* Find(int reaction) const {
        for (const SStrategyCondition& c : controller->FindStrategy("RSI")->GetConditions())
            if (c.reaction == reaction) return &c;
        return nullptr;
    }
    std::string name;
};

// Unticking a reaction drops its condition; ticking it again brings the stored settings back, the ones
// set on the page win over the stored ones, and a new reaction's condition takes the first free id.
TEST_F(EditTest, TheStoredSettingsComeBackWithTheirTicksAndTheWorkingOnesWin) {
    CBoxes boxes;
    CStrategyEditWizard wizard("RSI", context, "RSI");
    CStrategyEditOperationsDlg::LoadStrategy(wizard, *controller->FindStrategy("RSI"));
    const INT_PTR result = Run(wizard, [&](HWND sheet) {
        Press(sheet, PSBTN_NEXT);
        CPropertyGridCtrl& ticks = wizard.GetSignalsPage().GetGrid();
        ClickCell(ticks, 0, CStrategyEditNewPage::kEnterShortColumn);
        Press(sheet, PSBTN_NEXT);
        CPropertyGridCtrl& terms = wizard.GetTermsPage().GetGrid();
        ASSERT_EQ(terms.GetItemCount(), 1);
        EXPECT_EQ(CellText(terms, 0, CStrategyEditTerm::kOperatorColumn), "Больше");
        EXPECT_EQ(CellText(terms, 0, CStrategyEditTerm::kValueColumn), "70.00000");
        SetText(terms, 0, CStrategyEditTerm::kVolumeColumn, "9");
        Press(sheet, PSBTN_BACK);
        ClickCell(ticks, 0, CStrategyEditNewPage::kEnterShortColumn);
        ClickCell(ticks, 0, CStrategyEditNewPage::kExitLongColumn);
        Press(sheet, PSBTN_NEXT);
        ASSERT_EQ(terms.GetItemCount(), 3);
        // Reactions 1, 2, then 4 (exit long last).
        const struct {
            const char* event;
            const char* op;
            const char* value;
            const char* volume;
        } rows[] = {{"Открытие купля", "Больше", "70.00000", "9"},
                    {"Открытие продажа", "Меньше", "30.00000", "3"},
                    {"Закрытие продажа", "Меньше", "Цена закрытия свечи", "Закрытие"}};
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(CellText(terms, row, CStrategyEditTerm::kEventColumn), rows[row].event) << row;
            EXPECT_EQ(CellText(terms, row, CStrategyEditTerm::kOperatorColumn), rows[row].op) << row;
            EXPECT_EQ(CellText(terms, row, CStrategyEditTerm::kValueColumn), rows[row].value) << row;
            EXPECT_EQ(CellText(terms, row, CStrategyEditTerm::kVolumeColumn), rows[row].volume) << row;
        }
        Press(sheet, PSBTN_NEXT);
        Press(sheet, PSBTN_FINISH);
    });
    ASSERT_EQ(result, IDOK);
    ASSERT_NE(FileEditedStrategy(*controller, "RSI", wizard.GetDraft()), nullptr);
    EXPECT_TRUE(boxes.All().empty()) << boxes.Texts()[0];
    ASSERT_NE(Find(kEnterLong), nullptr);
    EXPECT_EQ(Find(kEnterLong)->GetVolume(), 9);
    EXPECT_EQ(Find(kEnterLong)->conditionId, 0);
    ASSERT_NE(Find(kEnterShort), nullptr);
    EXPECT_EQ(Find(kEnterShort)->GetVolume(), 3);
    EXPECT_EQ(Find(kEnterShort)->GetSubject()->GetText(), "30.00000");
    EXPECT_EQ(Find(kEnterShort)->conditionId, 1);
    ASSERT_NE(Find(kExitLong), nullptr);
    EXPECT_EQ(Find(kExitLong)->conditionId, 2);
    EXPECT_EQ(Find(kExitLong)->GetOperator()->GetType(), kOperatorLess);
    EXPECT_EQ(Find(kExitLong)->GetSubject()->GetType(), kSubjectLast);
    EXPECT_EQ(Find(kExitLong)->GetVolume(), -1);
}

// Step 1 keeps a name that another strategy holds or that cannot name a file; an edit keeps its own.
TEST_F(EditTest, Step1RefusesANameThatWouldLoseAStrategy) {
    CBoxes boxes;
    CStrategyEditWizard wizard("", context);
    SIndicatorValuesEx cci("CCI", {}, 0, 0.0, kEnterLong, SIndicatorValuesEx::kSignalBit, &Library());
    wizard.SetIndicators({cci});
    Run(wizard, [&](HWND sheet) {
        const HWND page = CurrentPage(sheet);
        for (const std::string& refused : {std::string("RSI"), std::string(201, 'x')}) {
            Name(page, refused);
            Press(sheet, PSBTN_NEXT);
            EXPECT_EQ(CurrentPage(sheet), page) << refused.size();
        }
        ASSERT_EQ(boxes.All().size(), 2u);
        EXPECT_EQ(boxes.All()[0].text, "Стратегия с таким названием уже есть. Выберите другое название.");
        EXPECT_EQ(boxes.All()[0].caption, "Редактирование стратегий");
        Name(page, "CCI");
        Press(sheet, PSBTN_NEXT);
        EXPECT_NE(CurrentPage(sheet), page);
    });
    CStrategyEditWizard own("RSI", context, "RSI");
    own.SetIndicators({cci});
    Run(own, [&](HWND sheet) {
        const HWND page = CurrentPage(sheet);
        Press(sheet, PSBTN_NEXT);
        EXPECT_NE(CurrentPage(sheet), page);
    });
}

// A key on the signals page does nothing but Escape, which ends the run with nothing applied.
TEST_F(EditTest, OnlyEscapeOnAPageCancelsTheRun) {
    CStrategyEditWizard wizard("RSI", context, "RSI");
    SIndicatorValuesEx rsi("RSI", {}, 0, 0.0, kEnterLong, SIndicatorValuesEx::kSignalBit, &Library());
    wizard.SetIndicators({rsi});
    bool stayed = false;
    OnNextDialog([&](HWND sheet) {
        Press(sheet, PSBTN_NEXT);
        const HWND page = CurrentPage(sheet);
        SendMessage(page, WM_KEYDOWN, 'A', 0);
        SendMessage(page, WM_KEYDOWN, VK_RETURN, 0);
        Pump();
        stayed = IsWindow(sheet) && CurrentPage(sheet) == page;
        SendMessage(page, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    EXPECT_EQ(wizard.Run(), IDCANCEL);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(controller->FindStrategy("RSI")->GetConditions().size(), 2u);
}

}  // namespace wizard_test
