#pragma once
// The editors of the rows a client or an instrument has on one market: the drawdown control of a
// client, the BEX limit check of a settlement code (a transaction), a client's individual
// commission, the common limits, and, on no market, the banks' interest rates; the allowed deviation
// of an instrument's price.

#include <string>

#include "terminal/backoffice/ui/ReferenceEditors.h"

// A client's drawdown control on a market: the start values of a shown row are kept, not edited.
class CTabEdit_RiskControlParam : public CMarketRowEditor {
public:
    const char* GetEditorClass() const override { return "CTabEdit_RiskControlParam"; }
    UINT GetDialogId() const override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    void OnDynamicChanged();
};

// Switches the limit check of a firm's settlement code on the BEX board on (33) or off (32): always a
// new request of the board's transaction of type 20, whose answer is the changed RISK_PARAMS_BEX row.
class CTabEdit_RiskParamsBex : public CReferenceEditorBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_RiskParamsBex"; }
    UINT GetDialogId() const override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;
};

// A client's commission on a market: a type of dictionary_values (182 on derivatives markets only), a
// range and a size, with a minimum for type 120.
class CTabEdit_Commissions : public CMarketRowEditor {
public:
    const char* GetEditorClass() const override { return "CTabEdit_Commissions"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    bool OnMarketChanged(const QvModel::CMarket& market) override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    void FillCommissionTypes();
    void OnCommissionTypeChanged();
    bool m_ready = false;
};

// A common limit of a limit list: money (1) or one instrument of the market (2), with the total limit
// and the limit per order, which must be a decimal number. List and kind of an edited limit are fixed.
class CTabEdit_CommonLimits : public CMarketRowEditor {
public:
    const char* GetEditorClass() const override { return "CTabEdit_CommonLimits"; }
    UINT GetDialogId() const override;
    bool OnMarketChanged(const QvModel::CMarket& market) override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;
};

// One bank interest rate of a rate list.
class CTabEdit_InterestRate : public CReferenceEditorBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_InterestRate"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;
};

// The allowed deviation of an instrument's price from its market price.
class CTabEdit_MarketpriceDelta : public CMarketRowEditor {
public:
    const char* GetEditorClass() const override { return "CTabEdit_MarketpriceDelta"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    bool OnMarketChanged(const QvModel::CMarket& market) override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;
};

// Digits with at most one "." and a "-" only in front; an empty text passes.
bool IsDecimalNumberText(const std::string& text);
