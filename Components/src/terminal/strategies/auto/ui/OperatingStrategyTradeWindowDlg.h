#pragma once
// "Торговое окно" (634): a manual limit order on behalf of an operating strategy. The order carries the
// strategy's reference ("Str<id>"), so the strategy's portfolio counts it; it leaves as a simple order
// of the active connector, through the one order gate. The row editor of S_STRATEGIES: the factory
// opens it on a strategy's row and a new request selects that strategy. Modeless; it stays open after
// a send. GUI thread only.

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "terminal/controls/ui/ColoredButton.h"
#include "terminal/controls/ui/EditEx.h"
#include "terminal/dialogs/ui/QvDlgBase.h"
#include "terminal/foundation/ui/ToolTipControls.h"

namespace app {
class IWindowOpeners;
}

class COperatingStrategyTradeWindowDlg : public CQvDlgBase {
public:
    enum EDirection : int { kBuy = 1, kSell = 2, kNone = 3 };

    explicit COperatingStrategyTradeWindowDlg(std::string strategyName);
    ~COperatingStrategyTradeWindowDlg() override;

    const char* GetEditorClass() const override { return "COperatingStrategyTradeWindowDlg"; }
    UINT GetDialogId() const override;
    bool ShowAfterCreate() override { return false; }
    bool ClientSelectorShowsLogins() const override { return true; }
    // The window works on the order server; the strategy's row is the strategy server's.
    void SetEditContext(const SEditRowRequest& request) override;
    void OnEditContextSet() override;
    bool OnClientChanged(const QvModel::SClientInfo& client) override;
    bool OnMarketChanged(const QvModel::CMarket& market) override;
    void OnRequestedRow(const std::string& table, DWORD keyLow, DWORD keyHigh,
                        const QvDb2::CRow* row) override;

    // The selected strategy's id; -1 without one.
    std::int64_t GetSelectedStrategy() const;
    int GetDirection() const { return m_direction; }
    bool IsOutsideConnectorMode() const { return m_outside; }
    // Checks the form and sends the order; false, told, when something is missing.
    bool Send();

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnOK() override { Send(); }

private:
    void FillStrategies();
    void SelectStrategy(const std::string& name);
    // One strategy list follows the other.
    void FollowStrategy(int from, int to);
    void FillOutsideConnectorSelectors();
    void FillAccounts(LONG client);
    void OnInstrumentChanged();
    void ShowQuote();
    void RefreshPosition();
    void SetDirection(int direction);
    std::string Text(int id) const;
    void ShowOnly(int id, const std::string& text, bool enabled);

    std::string m_strategyName;
    int m_strategyServer = 0;
    std::int64_t m_strategyRow = -1;
    std::map<std::int64_t, std::pair<std::string, std::string>> m_strategies;  // id -> (name, code)
    SSecurityInfo m_instrument;
    int m_direction = kBuy;
    bool m_outside = false;
    HBRUSH m_faceBrush = nullptr;
    CColoredButtonCtrl m_buyButton, m_sellButton;
    CEditEx m_price, m_quantity;
    CToolTipComboBox m_accounts, m_names, m_codes, m_instruments;
};

void RegisterStrategyTradeWindow(app::IWindowOpeners& openers);
