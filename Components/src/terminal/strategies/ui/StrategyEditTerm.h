#pragma once
// Step 3 of the strategy editor, "Условия событий": a row a condition of the wizard's working list,
// in the conditions' display order, with its operator, the subject it is compared with (a candle
// price, a typed number or another of the strategy's indicators) and, for a signal that opens a
// position, the order volume. Leaving the page writes the rows back; a value left on the number
// placeholder, or a number that is none, keeps the wizard on the page, Finish included.

#include <string>
#include <vector>

#include "platform/ui/property/PropertyGrid.h"
#include "terminal/strategies/ui/StrategyEditPage.h"

class CStrategyEditTerm : public CStrategyEditPage {
public:
    enum EColumn { kIndicatorColumn, kEventColumn, kOperatorColumn, kValueColumn, kVolumeColumn, kColumns };

    explicit CStrategyEditTerm(CStrategyEditWizard& wizard);

    CPropertyGridCtrl& GetGrid() { return m_grid; }
    // 0 lets the wizard move, -1 keeps it on the page.
    LRESULT OnWizardBack() override { return ValidateValues(); }
    LRESULT OnWizardNext() override { return ValidateValues(); }
    LRESULT OnWizardFinish() override { return ValidateValues(); }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    bool OnSetActive() override;

private:
    void RefreshGrid();
    void FillGrid();
    void ReadGrid();
    LRESULT ValidateValues();
    IProperty* MakeVolumeProperty(int reaction, bool signal, int volume) const;

    CPropertyGridCtrl m_grid;
    std::vector<std::string> m_subjects;
    // The number of subjects each row offers.
    std::vector<size_t> m_rowSubjects;
};
