#pragma once
// "Торговля": the market, client and account new orders start with, the order window's cursor order
// and direction buttons, the portfolio valuation period and, where the server allows connectors, the
// external connector. What the page shows comes from the program through its services; the page
// stores into the settings' trade section only after an edit, a default only when it was chosen.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/app/settings/SettingsRecords.h"

class CSettings;

struct STradePageServices {
    CSettings* settings = nullptr;
    // The first server's markets by name, its clients' logins; the accounts of a client on the
    // market's board (false when no market has that name).
    std::function<std::vector<std::string>()> markets;
    std::function<std::vector<std::string>()> clients;
    std::function<bool(const std::string& market, const std::string& client,
                       std::vector<std::string>& accounts)>
        accounts;
    // The connector group: shown only while connectors are allowed; the available connectors' names
    // and the one chosen (index), whether they are on, the chosen one's settings dialog.
    std::function<bool()> connectorsAllowed;
    std::function<std::vector<std::string>()> connectors;
    std::function<int()> chosenConnector;
    std::function<bool()> connectorsEnabled;
    std::function<void(const std::string& name)> showConnectorSettings;
    // Stores the switch and the choice for the next connection; true when a router exists already.
    std::function<bool(bool enabled, const std::string& name)> applyConnector;
    // After an apply with connectors on: the send-all-deals strategies are checked.
    std::function<void()> checkSendAllDeals;
    // The broker's terminal's server may serve the Brevant connector (told when it is of the x64
    // build); null: it may.
    std::function<bool()> checkBrevantComServer;
    // The error service, shown and logged.
    std::function<void(const std::string& caption, const std::string& text)> showError;
    std::function<void()> restartPortfolioTimer;
    // The text of a resource number in the current language.
    std::function<std::string(UINT id)> text;
};

class CSettingsTradePage : public platform::ui::PropertyPage {
public:
    CSettingsTradePage(STradePageServices services, bool compact);

    const STradeSettings& GetWorkingCopy() const { return m_trade; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    LRESULT OnApply() override;

private:
    void MarkChanged();
    void FillCombo(int id, const std::vector<std::string>& items, const std::string& chosen, bool enabled);
    void FillAccounts();
    void ShowCursorOrder(int index);
    void UpdateMoveButtons(int index);
    void Move(int by);
    // The connector check box is on and the Brevant connector chosen.
    bool BrevantChosen() const;
    // False when the Brevant choice was undone because its terminal's server cannot serve it: the
    // first connector chosen, the connectors off.
    bool KeepBrevantChoice();
    void ConnectorSwitched();

    STradePageServices m_services;
    STradeSettings m_trade;
    bool m_unchanged = true;
    bool m_connectorSwitched = false;
    bool m_connectorChosen = false;
    // The defaults the user picked on this page; the others keep what was stored.
    bool m_marketChosen = false;
    bool m_clientChosen = false;
    bool m_accountChosen = false;
};
