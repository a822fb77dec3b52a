#pragma once
// The strategy editor's first page: the strategy's name and its indicators, picked from the indicator
// catalogue and set up in the indicator settings sheet. The wizard keeps an indicator of several
// lines as one entry per line; the page shows it once. GUI thread only.

#include <string>
#include <vector>

#include "platform/ui/controls/TreeView.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/controls/ui/EditEx.h"
#include "terminal/strategies/IndicatorValues.h"

// What the page asks of the wizard that hosts it.
class IStrategyIndicatorWizard {
public:
    virtual ~IStrategyIndicatorWizard() = default;
    virtual std::string& GetName() = 0;
    virtual const std::vector<SIndicatorValuesEx>& GetIndicators() const = 0;
    // An empty list leaves the wizard's as it is.
    virtual void SetIndicators(const std::vector<SIndicatorValuesEx>& indicators) = 0;
    // Why the strategy cannot have the name; null when it can.
    virtual const char* CheckName(const std::string& name) const {
        (void)name;
        return nullptr;
    }
};

class CStrategyEditIndicatorSelectorDlg : public platform::ui::PropertyPage {
public:
    CStrategyEditIndicatorSelectorDlg(IStrategyIndicatorWizard& wizard, CIndicatorLibrary& library);
    ~CStrategyEditIndicatorSelectorDlg() override;

    // Leaving forward: -1, with a message, keeps the wizard on the page.
    LRESULT OnWizardNext() override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    bool OnSetActive() override;
    BOOL OnNotify(int id, NMHDR* header, LRESULT& result) override;
    // The selected tree's records go with the tree, which the sheet may destroy before the page.
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void CollapseLines();
    std::vector<SIndicatorValuesEx> ExpandLines(const std::vector<SIndicatorValuesEx*>& records) const;
    void FillCatalogue();
    void FillSelected();
    void ClearSelected();
    HTREEITEM FindSelected(const std::string& displayName) const;
    // Edits a record in the sheet; false when a new record's name is already chosen.
    bool EditIndicator(SIndicatorValuesEx* record, HTREEITEM item);
    bool CanAdd() const;
    void OnAdd();
    void OnRemove();
    void OnParameters();
    void UpdateSelectedButtons();

    IStrategyIndicatorWizard& m_wizard;
    CIndicatorLibrary& m_library;
    bool m_grouping = true;
    std::vector<SIndicatorValuesEx> m_pageList;
    CEditEx m_name;
    HWND m_catalogue = nullptr;
    HWND m_selected = nullptr;
};
