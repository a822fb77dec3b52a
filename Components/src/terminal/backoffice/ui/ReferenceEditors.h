#pragma once
// The editors of the server's reference tables that move their fields between edits and combo
// boxes as they are: the discount plan's ranges.

#include "terminal/dialogs/ui/QvDlgBase.h"

// One range of a discount plan: its bounds and the buy and sell discounts (with their minimums where
// the server's table has them). The server checks the values.
class CTabEdit_DiscountPlan : public CQvDlgBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_DiscountPlan"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;

private:
    // The list names of the server's DISCOUNT_PLAN_LISTS, in its order.
    void FillPlanLists();
    // The minimum discounts only where the edited table has their columns.
    void checkAcronyms();
};
