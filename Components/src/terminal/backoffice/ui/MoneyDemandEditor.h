#pragma once
// "Список требований о довнесении средств" (288): a margin call of MONEY_DEMAND with the notice it
// stands for, composed from the demand and the client's margin data. OK sets the demand (the
// required margin and the deadline, condition 21), "Снять" withdraws it (condition 16 alone); both
// change the row and wait for the server's answer.

#include <string>

#include "terminal/backoffice/ui/ReferenceEditorBase.h"

class CTabEdit_MoneyDemand : public CReferenceEditorBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_MoneyDemand"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

    // The notice of a demand row; the tables are the editor's server's.
    std::string ComposeNotice(const QvDb2::CRow& row, const QvDb2::CTable& table) const;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    void Withdraw();
};

// A number as printf's "%.Nf" writes it, whatever the locale.
std::string FixedText(double value, int decimals);
