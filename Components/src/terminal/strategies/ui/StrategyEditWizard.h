#pragma once
// The strategy editor: a four-step wizard over a working copy of a strategy's name, indicators,
// conditions and trade settings. Step 1 names the strategy and chooses its indicators; step 2 gives
// each indicator its roles (signal, filter) and reactions, from which the conditions are made anew;
// step 3 sets each condition; step 4 the trade settings. Nothing reaches a strategy before Finish;
// only Escape or Cancel ends the run unfinished. GUI thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dialogs/PropertySheet.h"
#include "platform/ui/property/PropertyGrid.h"
#include "terminal/charts/ui/StrategyIndicatorSelector.h"
#include "terminal/controls/ui/HeaderCtrlEx.h"
#include "terminal/strategies/Conditions.h"
#include "terminal/strategies/StrategyEditing.h"
#include "terminal/strategies/TradeSettings.h"
#include "terminal/strategies/ui/StrategyEditMargin.h"
#include "terminal/strategies/ui/StrategyEditPage.h"
#include "terminal/strategies/ui/StrategyEditTerm.h"
#include "terminal/strategies/ui/StrategyEditorSupport.h"

class CStrategyEditWizard;

// Step 2, "Сигналы и фильтры": an indicator a row, its two roles and four reactions ticked.
class CStrategyEditNewPage : public CStrategyEditPage {
public:
    // Columns of the grid.
    enum EColumn {
        kIndicatorColumn,
        kSignalColumn,
        kFilterColumn,
        kEnterLongColumn,
        kEnterShortColumn,
        kExitShortColumn,
        kExitLongColumn,
        kColumns
    };

    explicit CStrategyEditNewPage(CStrategyEditWizard& wizard);

    CPropertyGridCtrl& GetGrid() { return m_grid; }
    LRESULT OnWizardBack() override;
    // -1, with a message, while no condition results.
    LRESULT OnWizardNext() override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    bool OnSetActive() override;

private:
    void FillGrid();
    void ReadGrid();
    void RebuildConditions();

    CPropertyGridCtrl m_grid;
    CHeaderCtrlEx m_header;
};

class CStrategyEditWizard : public platform::ui::PropertySheet, public IStrategyIndicatorWizard {
public:
    // `ownName`: the edited strategy's (empty for a new one), which it may keep.
    CStrategyEditWizard(std::string name, const SStrategyEditorContext& context, std::string ownName = {});
    ~CStrategyEditWizard() override;

    // ---- the working copy ----
    std::string& GetName() override { return m_name; }
    const std::vector<SIndicatorValuesEx>& GetIndicators() const override { return m_indicators; }
    std::vector<SIndicatorValuesEx>& Indicators() { return m_indicators; }
    // An empty list leaves the held one.
    void SetIndicators(const std::vector<SIndicatorValuesEx>& indicators) override;
    const char* CheckName(const std::string& name) const override;
    std::vector<SStrategyCondition>& Conditions() { return m_conditions; }
    // What the strategy had when editing began: its settings come back with their conditions.
    std::vector<SStrategyCondition>& StoredConditions() { return m_storedConditions; }
    SStrategyTradeSettings& Settings() { return m_settings; }
    const SStrategyEditorContext& GetContext() const { return m_context; }
    SStrategyDraft GetDraft() const;

    // Modally over the active window; IDOK after Finish.
    INT_PTR Run();

    CStrategyEditIndicatorSelectorDlg& GetIndicatorPage() { return m_page1; }
    CStrategyEditNewPage& GetSignalsPage() { return m_page2; }
    CStrategyEditTerm& GetTermsPage() { return m_page3; }
    CStrategyEditMargin& GetMarginPage() { return m_page4; }

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    SStrategyEditorContext m_context;
    std::unique_ptr<CIndicatorLibrary> m_ownLibrary;  // without the program's
    std::string m_ownName;
    std::string m_name;
    std::vector<SIndicatorValuesEx> m_indicators;
    std::vector<SStrategyCondition> m_conditions;
    std::vector<SStrategyCondition> m_storedConditions;
    SStrategyTradeSettings m_settings;
    bool m_centred = false;
    CStrategyEditIndicatorSelectorDlg m_page1;
    CStrategyEditNewPage m_page2;
    CStrategyEditTerm m_page3;
    CStrategyEditMargin m_page4;
};
