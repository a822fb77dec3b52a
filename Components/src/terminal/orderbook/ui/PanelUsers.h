#pragma once
// The users panel of the extended book: the client and the account the window's orders go out for.
// On the own server route the clients are the model's and the accounts the chosen client's on the
// board; with an outside connector both lists show what the connector trades as. GUI thread only.

#include <string>

#include "terminal/foundation/ui/ToolTipControls.h"
#include "terminal/orderbook/ui/PanelBase.h"

class CPanelUsers : public CPanelDialog {
public:
    explicit CPanelUsers(IEvents_PanelUsers* events);

    void Refresh() override;

    // The accounts list's text; empty while it is disabled.
    std::string GetAccountText() const;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void RefreshConnector();
    // The logged-in client selected, then its accounts.
    void SelectClient();
    void FillAccounts(LONG clientId);
    void RaiseAccount();

    IEvents_PanelUsers* m_events;
    CToolTipComboBox m_accounts;
    CToolTipComboBox m_clients;
};
