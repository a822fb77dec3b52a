#pragma once
// The editors of the server's instrument tables: an exchange's instrument with its names, lot,
// type, maturity, face value and accrued interest and the rule it is valued by; a forex instrument
// with its currencies, swap points, price band and trading status.

#include <string>

#include "platform/ui/dialogs/DialogHiders.h"
#include "terminal/backoffice/ui/ReferenceEditors.h"

// Valued by its own price (41), by the price of an instrument of a market (42) or at a fixed price
// (43): the inputs of the rule chosen show, the others hide. Its price step is shown by no control
// and never written.
class CTabEdit_Securities : public CMarketRowEditor, public CDialogHiders<CTabEdit_Securities> {
public:
    const char* GetEditorClass() const override { return "CTabEdit_Securities"; }
    UINT GetDialogId() const override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

    void DefineGroups();

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    // The rule's key of the text chosen; 0 for none of the three.
    int ChosenRule() const;
    void ApplyValuationRule();
    // The market chosen in the valuation's market list; empty when none.
    std::string ChosenMarketCode() const;
    void RefillInstruments();
};

// No board is written; a trading status other than T, M and N selects nothing and goes back as it
// was.
class CTabEdit_SecuritiesFev : public CReferenceEditorBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_SecuritiesFev"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;

private:
    std::string m_keptStatus;
};
