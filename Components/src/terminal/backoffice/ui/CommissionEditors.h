#pragma once
// A band of a tariff plan on a board, and the exchange's commission of a market. Both show stored
// numbers in full, so that saving unchanged writes what was stored.

#include <string>

#include "terminal/backoffice/ui/ReferenceEditors.h"
#include "terminal/foundation/ui/ToolTipControls.h"

// The commission types are those of the band's board: "За контракт" only on a derivatives board;
// the least commission belongs to type 120 alone.
class CTabEdit_Tariffs : public CMarketRowEditor {
public:
    const char* GetEditorClass() const override { return "CTabEdit_Tariffs"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    bool OnMarketChanged(const QvModel::CMarket& market) override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    // The types of the board, the one chosen kept where the board offers it.
    void FillTypes();
    int ChosenType() const;
    void ApplyType();

    CToolTipComboBox m_plan, m_type;
};

// At most one row per market: a market that has one already is refused. Choosing the market here
// changes no current market of the terminal.
class CTabEdit_XCommissions : public CReferenceEditorBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_XCommissions"; }
    UINT GetDialogId() const override;
    void SyncMarketSelection() override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;

private:
    bool m_rowShown = false;
};
