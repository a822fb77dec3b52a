#pragma once
// The discounts of an instrument of a board: the buy and sell discounts (fixed, or by a range list),
// their minimums, the discount list, a validity date and the clearing centre's discount; on the
// currency board CETS the currency pair and the discounts of the single and the deposit limit.

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/dialogs/DialogHiders.h"
#include "terminal/backoffice/ui/ReferenceEditors.h"

// The layout follows the shown row's board or, for a new row, the current market: an ordinary board
// shows the discounts; CETS on a server that announces QV_CETS shows them with the currency pair in
// the instrument's place; CETS on an older server shows only the list, the pair and the two limit
// discounts.
class CTabEdit_Discount : public CMarketRowEditor, public CDialogHiders<CTabEdit_Discount> {
public:
    const char* GetEditorClass() const override { return "CTabEdit_Discount"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    bool OnMarketChanged(const QvModel::CMarket& market) override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

    void DefineGroups();
    static constexpr size_t kListSection = 0, kDiscountSection = 1, kCurrencySection = 2, kButtonsSection = 3;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    // CETS on a server that does not announce QV_CETS.
    bool IsOldCets(const std::string& market) const;
    void ArrangeForMarket(const std::string& market);
    void FillCetsCurrencies();
    void OnCurrencyChanged();
    // The type chosen greys what it does not use; the columns the table lacks stay greyed.
    void ApplyTypeRules();
    void CheckAcronyms();

    std::vector<std::pair<std::string, std::string>> m_pairs;  // currency code, instrument
    int m_type = 0;
    // A shown row's type that the editor offers no choice for: written back as it was.
    CVarType m_keptType;
    bool m_groupsReady = false;
};
