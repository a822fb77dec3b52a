#pragma once
// "Новая сделка" (322): a REPO deal the broker made, registered in DEALS_BROK_RPEO: its first leg,
// its reverse leg, the currencies and settlement condition, the trader's account, an optional
// intermediary and the counterparty, a client of the broker (with one of its accounts) or an outside
// partner. Everything goes as typed or picked; a new or copied deal is inserted whole, an edited one
// changes only the reverse leg's accrued interest and settlement dates. The send waits for the
// server's answer.

#include <string>

#include "terminal/backoffice/ui/ReferenceEditors.h"
#include "terminal/controls/ui/ColoredButton.h"

class CTabEdit_DealsBrokRpeo : public CMarketRowEditor {
public:
    CTabEdit_DealsBrokRpeo();

    const char* GetEditorClass() const override { return "CTabEdit_DealsBrokRpeo"; }
    UINT GetDialogId() const override;
    bool OnMarketChanged(const QvModel::CMarket& market) override;
    bool OnClientChanged(const QvModel::SClientInfo& client) override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    void OnBuy();
    void OnSell();
    void OnInternalPartner();
    void OnOutsidePartner();
    void OnAgentToggled();
    void OnInstrumentSelected();
    void OnPartnerSelected();
    void OnTraderSelected();
    // The editor's board and its name in the market line; the client's accounts on it.
    void ShowMarket();
    void FillAccounts();
    // The accounts of the client the combo names (through clients_list) into the account combo; a
    // client without accounts on the board leaves the combo as it was.
    void FillClientAccounts(int clientCombo, int accountCombo);
    void Press(int pushed, int released);
    bool Buying() const;

    CColoredButton m_buy;
    CColoredButton m_sell;
};
