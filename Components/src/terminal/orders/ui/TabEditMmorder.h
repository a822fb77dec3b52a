#pragma once
// "Новая маркетмейкерская заявка": a buy and a sell of one quantity around a base price, each at the
// base price plus its spread, asked once and sent as two orders of the market's order transaction
// (or through the active connector). "Снятие по условию" opens the conditional cancellation editor
// beside it. The editor of table MARKET_MAKING. GUI thread only.

#include <string>
#include <vector>

#include "terminal/controls/ui/NumericEdit.h"
#include "terminal/dialogs/ui/QvDlgBase.h"
#include "terminal/server/OrderGate.h"

namespace app {
class IWindowOpeners;
}  // namespace app

class CTabEdit_Mmorder : public CQvDlgBase {
public:
    CTabEdit_Mmorder() = default;

    const char* GetEditorClass() const override { return "CTabEdit_Mmorder"; }
    UINT GetDialogId() const override;
    bool ShowAfterCreate() override { return false; }
    bool OnClientChanged(const QvModel::SClientInfo& client) override;
    bool OnMarketChanged(const QvModel::CMarket& market) override;
    void OnRequestedRow(const std::string& table, DWORD keyLow, DWORD keyHigh,
                        const QvDb2::CRow* row) override;

    // Checks the form, asks once for the pair and sends the buy, then the sell; true when both went.
    bool OnSend();
    void OnCancelByCondition();
    bool HasAccount() const { return m_hasAccount; }
    double GetPriceStep() const { return m_priceStep; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    std::string Text(int id) const;
    void SetText(int id, const std::string& text);
    bool IsActive(int id) const;
    void OnInstrumentChanged();
    void OnSpreadChange();
    void ThinMarketTree();
    bool ConfirmOrder();
    // Both legs through the server (false and a message when a leg did not go) or the connector.
    bool SendToServer(const std::string& market);
    bool SendToConnector(const std::string& market);
    // The buy's and the sell's price and the quantity, checked and written; empty, the refusal
    // shown, when one does not hold.
    std::vector<QvOrder::SFigure> CheckedLegs(const std::string& market);
    void ShowSendError(const std::string& text);

    CNumericEdit m_price, m_buySpread, m_sellSpread, m_quantity;
    double m_priceStep = 0;
    bool m_spreadsUntouched = true;
    bool m_settingSpreads = false;
    bool m_hasAccount = false;
};

void RegisterMarketMakerEditor(app::IWindowOpeners& openers);
