#pragma once
// "Выбор инструментов": the quotes the desk's quotes pane shows, chosen by market from the available
// instruments (left) into the chosen ones (right). Roots are markets by name, children instruments.

#include <vector>

#include "terminal/controls/ui/ChoiceTreeItems.h"
#include "terminal/controls/ui/FormDialog.h"
#include "terminal/tableview/OptionDesk.h"

class CCalcOptionsChooseQuotesDlg : public CFormDialog {
public:
    // The markets offered, and the choice the dialog opens with.
    CCalcOptionsChooseQuotesDlg(std::vector<SQuoteMarket> markets, CQuotesChoice choice);

    // After OK: the chosen tree, by market code.
    const CQuotesChoice& GetChoice() const { return m_choice; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    void FillAvailableTree();
    void FillChosenTree();
    const SQuoteMarket* FindMarket(const std::string& code) const;

    std::vector<SQuoteMarket> m_markets;
    CQuotesChoice m_choice;
    CMultiSelectTreeCtrl m_available;
    CMultiSelectTreeCtrl m_chosen;
};
