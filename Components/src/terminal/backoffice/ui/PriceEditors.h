#pragma once
// An analyst's recommendation on an instrument, the price corridor of a board and the futures
// board's commission at expiry.

#include <string>

#include "terminal/backoffice/ui/ProcentageEdit.h"
#include "terminal/backoffice/ui/ReferenceEditors.h"

class CTabEdit_Recommends : public CReferenceEditorBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_Recommends"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;
};

// The allowed deviations of a board's prices in percent; the one of market orders only where the
// table has it. A text pasted that is no percentage is refused at OK.
class CTabEdit_PriceLimit : public CMarketRowEditor {
public:
    const char* GetEditorClass() const override { return "CTabEdit_PriceLimit"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;

private:
    bool m_hasDelta = false;
    CProcentageEdit m_deflection, m_marginSales, m_marketOrders;
};

// The commission of a tariff list at expiry on the futures board FOB, per issuer of the board
// (none: every issuer).
class CTabEdit_ExpireTariffs : public CReferenceEditorBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_ExpireTariffs"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;
    // The distinct issuers of the board's instruments into the combo, the first selected.
    void FillIssuers(const std::string& board, HWND combo);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;
};
