#pragma once
// "Параметры заявки" (dialog 615): how a strategy prices its orders (market or limit by the market,
// a deviation from the last price, ask or bid, or the limit, in percent or points) and for which
// client and account of the model it trades. It writes the settings only on OK, which needs an
// account. Clients and accounts are chosen by their exact texts. GUI thread only.

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/controls/ui/EditEx.h"
#include "terminal/strategies/TradeSettings.h"

namespace QvModel {
class CModel;
}

class CStrategyOrderTradeSettingsDlg : public platform::ui::Dialog {
public:
    // Without a model the lists stay empty.
    CStrategyOrderTradeSettingsDlg(SStrategyTradeSettings* settings, const QvModel::CModel* model);
    ~CStrategyOrderTradeSettingsDlg() override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    void OnOK();
    void EnableDeviation();
    // The edit shows the stored size, in percent (decimals, steps of 0.01) or in points (whole steps).
    void ShowSize(bool percent);
    void FillClients();
    void FillAccounts(LONG clientId);

    SStrategyTradeSettings* m_settings;
    const QvModel::CModel* m_model;
    HWND m_clients = nullptr;
    HWND m_accounts = nullptr;
    CEditEx m_size;
};
