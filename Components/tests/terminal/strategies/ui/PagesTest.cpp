// The conditions page and the trading page of the wizard: the rows in display order with their
// subjects, a constant that is none keeping the wizard on the page (Finish included), a condition
// that is not used staying so; the trading page's enabling rules and the checks of its Finish.

#include <gtest/gtest.h>

#include <algorithm>

#include "EditorTestSupport.h"
#include "terminal/res/charts/IndicatorResource.h"
#include "terminal/res/strategies/StrategyEditorResource.h"
#include "terminal/strategies/StrategyEditing.h"
#include "terminal/strategies/ui/PropertyEditItems.h"
#include "terminal/strategies/ui/StrategyEditWizard.h"

using namespace editor_test;

namespace pages_test {

constexpr int kSignal = SIndicatorValuesEx::kSignalBit, kFilter = SIndicatorValuesEx::kFilterBit;

SIndicatorValuesEx Indicator(const char* function, int flags, int roles) {
    SIndicatorValuesEx record(function, {}, 0, 0.0, flags, roles, &Library());
    record.SetLineIndex(0);
    return record;
}

class PagesTest : public CEditorFixture {
protected:
    // The wizard on the given indicators (and working conditions), moved on to step 3; `act` there.
    INT_PTR RunTerms(CStrategyEditWizard& wizard, const std::function<void(HWND, CPropertyGridCtrl&)>& act) {
        OnNextDialog([&, act](HWND sheet) {
            Press(sheet, PSBTN_NEXT);
            Press(sheet, PSBTN_NEXT);
            act(sheet, wizard.GetTermsPage().GetGrid());
            if (IsWindow(sheet)) Click(sheet, IDCANCEL);
        });
        return wizard.Run();
    }
    std::vector<std::string> ValueChoices(CPropertyGridCtrl& grid, int row) {
        auto* cell =
            dynamic_cast<CPropertyListWithEditItem*>(grid.GetProperty(row, CStrategyEditTerm::kValueColumn));
        return cell ? cell->GetList() : std::vector<std::string>{};
    }
};

// Rows by indicator name, signals before filters, reactions 1, 2, 8, 4; an indicator's own row never
// offers it as its subject; a stored constant shows with five decimals; only filters offer Finish.
TEST_F(PagesTest, TheRowsComeInDisplayOrderAndOfferTheOtherIndicators) {
    const SIndicatorValuesEx macd = Indicator("CCI", kExitLong | kExitShort, kSignal | kFilter);
    const SIndicatorValuesEx rsi = Indicator("RSI", kEnterLong, kFilter);
    CStrategyEditWizard wizard("Порядок", context);
    wizard.SetIndicators({rsi, macd});
    SStrategyCondition stored;
    stored.indicatorName = rsi.GetDisplayName();
    stored.reaction = kEnterLong;
    stored.SetOperator(CreateOperator(kOperatorLess));
    stored.SetSubject(std::make_unique<CSubjectTypeValue>(12.5));
    wizard.StoredConditions() = {stored};
    RunTerms(wizard, [&](HWND sheet, CPropertyGridCtrl& grid) {
        ASSERT_EQ(grid.GetItemCount(), 5);
        const struct {
            std::string indicator;
            const char* event;
            const char* volume;
        } rows[] = {{macd.GetDisplayName(), "Закрытие купля", "Закрытие"},
                    {macd.GetDisplayName(), "Закрытие продажа", "Закрытие"},
                    {macd.GetDisplayName(), "Закрытие купля", "Фильтр"},
                    {macd.GetDisplayName(), "Закрытие продажа", "Фильтр"},
                    {rsi.GetDisplayName(), "Открытие купля", "Фильтр"}};
        for (int row = 0; row < 5; ++row) {
            EXPECT_EQ(CellText(grid, row, 0), rows[row].indicator) << row;
            EXPECT_EQ(CellText(grid, row, CStrategyEditTerm::kEventColumn), rows[row].event) << row;
            EXPECT_EQ(CellText(grid, row, CStrategyEditTerm::kVolumeColumn), rows[row].volume) << row;
        }
        const std::vector<std::string> own = ValueChoices(grid, 0), other = ValueChoices(grid, 4);
        EXPECT_EQ(std::count(own.begin(), own.end(), macd.GetDisplayName()), 0);
        EXPECT_EQ(std::count(own.begin(), own.end(), rsi.GetDisplayName()), 1);
        EXPECT_EQ(std::count(other.begin(), other.end(), macd.GetDisplayName()), 1);
        EXPECT_EQ(CellText(grid, 4, CStrategyEditTerm::kValueColumn), "12.50000");
        // Another choice puts the number entry back to its placeholder.
        SetIndex(grid, 4, CStrategyEditTerm::kValueColumn, 1);
        EXPECT_EQ(ValueChoices(grid, 4)[kConstantSubject], kNumberPlaceholder);
        Pump();
        EXPECT_EQ(wizard.GetWizardButtons(), PSWIZB_BACK | PSWIZB_NEXT) << "CCI signals";
        (void)sheet;
    });
    CStrategyEditWizard filters("Фильтры", context);
    filters.SetIndicators({rsi});
    RunTerms(filters, [&](HWND, CPropertyGridCtrl&) {
        Pump();
        EXPECT_EQ(filters.GetWizardButtons(), PSWIZB_BACK | PSWIZB_FINISH);
    });
}

// The number entry left on its placeholder, or a constant that is no number ("1,5", "abc" are
// refused as they are typed), keeps the wizard on the page for Back, Next and Finish alike; a
// number lets it go, and the row stores it.
TEST_F(PagesTest, AConstantThatIsNoneKeepsThePage) {
    CBoxes boxes;
    const SIndicatorValuesEx rsi = Indicator("RSI", kEnterLong, kFilter);
    CStrategyEditWizard wizard("Константа", context);
    wizard.SetIndicators({rsi});
    const INT_PTR result = RunTerms(wizard, [&](HWND sheet, CPropertyGridCtrl& grid) {
        const HWND page = CurrentPage(sheet);
        SetIndex(grid, 0, CStrategyEditTerm::kValueColumn, kConstantSubject);
        for (const WPARAM button : {PSBTN_BACK, PSBTN_FINISH}) {
            Press(sheet, button);
            EXPECT_EQ(CurrentPage(sheet), page) << button;
        }
        ASSERT_EQ(boxes.All().size(), 2u);
        EXPECT_EQ(boxes.All()[0].text, "Неверно заполнено поле \"Значение\"");
        EXPECT_EQ(boxes.All()[0].caption, "Ошибка ввода");
        boxes.All().clear();
        for (const char* refused : {"1,5", "abc"}) {
            SetText(grid, 0, CStrategyEditTerm::kValueColumn, refused);
            EXPECT_EQ(CellText(grid, 0, CStrategyEditTerm::kValueColumn), kNumberPlaceholder) << refused;
        }
        EXPECT_EQ(boxes.All().size(), 1u) << "one warning for each editing";
        Press(sheet, PSBTN_FINISH);
        EXPECT_EQ(CurrentPage(sheet), page);
        SetText(grid, 0, CStrategyEditTerm::kValueColumn, "-1.5");
        Press(sheet, PSBTN_FINISH);
    });
    ASSERT_EQ(result, IDOK);
    ASSERT_EQ(wizard.Conditions().size(), 1u);
    const ISubjectType* subject = wizard.Conditions()[0].GetSubject();
    ASSERT_NE(subject, nullptr);
    EXPECT_EQ(subject->GetType(), kSubjectValue);
    EXPECT_DOUBLE_EQ(static_cast<const CSubjectTypeValue*>(subject)->GetConstant(), -1.5);
    EXPECT_EQ(wizard.Conditions()[0].GetOperator()->GetType(), kOperatorLess);
}

// Untouched, a condition that is not used stays so; one that had no operator and no subject leaves
// with "Меньше" and the close; an entering signal's volume must be one lot at least.
TEST_F(PagesTest, UntouchedRowsKeepWhatTheyHadAndAVolumeNeedsALot) {
    CBoxes boxes;
    const SIndicatorValuesEx rsi = Indicator("RSI", kEnterLong | kExitLong, kSignal);
    CStrategyEditWizard wizard("Не используется", context);
    wizard.SetIndicators({rsi});
    SStrategyCondition unused;
    unused.indicatorName = rsi.GetDisplayName();
    unused.isSignal = true;
    unused.reaction = kExitLong;
    unused.SetOperator(CreateOperator(kOperatorDoNothing));
    unused.SetSubject(std::make_unique<CSubjectTypeCandleHigh>());
    wizard.Conditions() = {unused};
    RunTerms(wizard, [&](HWND sheet, CPropertyGridCtrl& grid) {
        ASSERT_EQ(grid.GetItemCount(), 2);
        EXPECT_EQ(CellText(grid, 1, CStrategyEditTerm::kOperatorColumn), "Не используется");
        EXPECT_EQ(CellText(grid, 1, CStrategyEditTerm::kValueColumn), "Максимум цены свечи");
        const HWND page = CurrentPage(sheet);
        SetText(grid, 0, CStrategyEditTerm::kVolumeColumn, "0");
        Press(sheet, PSBTN_NEXT);
        EXPECT_EQ(CurrentPage(sheet), page);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Объем заявки должен быть не меньше 1."});
        SetText(grid, 0, CStrategyEditTerm::kVolumeColumn, "2");
        Press(sheet, PSBTN_NEXT);
        EXPECT_NE(CurrentPage(sheet), page);
    });
    ASSERT_EQ(wizard.Conditions().size(), 2u);
    EXPECT_EQ(wizard.Conditions()[0].GetOperator()->GetType(), kOperatorLess);
    EXPECT_EQ(wizard.Conditions()[0].GetSubject()->GetType(), kSubjectLast);
    EXPECT_EQ(wizard.Conditions()[0].GetVolume(), 2);
    EXPECT_EQ(wizard.Conditions()[1].GetOperator()->GetType(), kOperatorDoNothing);
    EXPECT_EQ(wizard.Conditions()[1].GetSubject()->GetType(), kSubjectCandleHigh);
    EXPECT_EQ(wizard.Conditions()[1].GetVolume(), -1);
}

// The trading page as the user sets it: which controls each state enables, and what Finish stores
// or refuses.
TEST_F(PagesTest, TheTradingPageEnablesAndChecksAsItsStateSays) {
    const struct {
        bool trading, withPosition;
        std::string client, account;
        bool finishes;
        const char* refusal;
    } cases[] = {
        {false, true, "", "", true, nullptr},
        {true, false, "IVANOV", "L01-00000F00  -  R1", true, nullptr},
        {true, true, "IVANOV", "L01-00000F00  -  R1", true, nullptr},
        {true, true, "", "", false, "Для исполнения торговых операций выберите клиента."},
        {true, false, "IVANOV", "", false, "Для исполнения торговых операций выберите счет клиента."},
    };
    const SIndicatorValuesEx rsi = Indicator("RSI", kEnterLong, kSignal);
    for (const auto& c : cases) {
        CBoxes boxes;
        CStrategyEditWizard wizard("Торговля", context);
        wizard.SetIndicators({rsi});
        wizard.Settings().clientName = c.client;
        wizard.Settings().clientAccount = c.account;
        const INT_PTR result = RunTerms(wizard, [&](HWND sheet, CPropertyGridCtrl&) {
            Press(sheet, PSBTN_NEXT);
            const HWND page = CurrentPage(sheet);
            // 198 ticked while an advisor: stored all the same.
            CheckDlgButton(page, IDC_SE_WITH_POSITION, c.withPosition ? BST_CHECKED : BST_UNCHECKED);
            Click(page, IDC_SE_WITH_POSITION);
            CheckDlgButton(page, IDC_SE_ADVISOR, c.trading ? BST_UNCHECKED : BST_CHECKED);
            CheckDlgButton(page, IDC_SE_TRADING, c.trading ? BST_CHECKED : BST_UNCHECKED);
            Click(page, c.trading ? IDC_SE_TRADING : IDC_SE_ADVISOR);
            for (const int id :
                 {IDC_SE_WITH_POSITION, IDC_SE_ORDER_PARAMETERS, IDC_SE_MARGIN_CREDIT, IDC_SE_OPPOSITE})
                EXPECT_EQ(Enabled(page, id), c.trading) << id;
            for (const int id : {IDC_SE_OTHER_INDICATOR, IDC_SE_ANY_INDICATOR})
                EXPECT_EQ(Enabled(page, id), c.trading && c.withPosition) << id;
            EXPECT_EQ(wizard.GetWizardButtons(), PSWIZB_BACK | PSWIZB_FINISH);
            Press(sheet, PSBTN_FINISH);
        });
        EXPECT_EQ(result == IDOK, c.finishes) << c.trading << c.withPosition << c.client;
        if (c.refusal) {
            EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.refusal});
            EXPECT_FALSE(wizard.Settings().isStrategyTrading) << "nothing stored";
        } else {
            EXPECT_EQ(wizard.Settings().isStrategyTrading, c.trading);
            EXPECT_EQ(wizard.Settings().isSendOrderIfPositionExisting, c.withPosition);
            EXPECT_TRUE(boxes.All().empty());
        }
    }
}

}  // namespace pages_test
