#pragma once
// "Запрос архива операций" (375): the market, the kind of data (orders, portfolios, deals,
// stop-losses, take-profits, the order change journal), the period and the optional instrument,
// client, account, identifier and number of an operations archive request. OK checks that the
// market has a table of the kind that can be asked by date and client.
//
// Up to 1000 identifiers are listed; a longer list is searched while the user types, on a worker
// thread, whose matches come back to the GUI thread as a callback.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "terminal/controls/ui/FormDialog.h"
#include "terminal/dialogs/ui/MarketsTreeCombo.h"
#include "terminal/foundation/Sync.h"

class CServerController;
namespace QvModel {
class CModel;
}

struct SOwnOperationsChoice {
    std::string market;
    int kind = 0;
    std::string dateFrom;  // "dd.mm.yyyy"
    std::string dateTo;
    std::string instrument;
    std::string client;  // the chosen client's id, "%lu"; empty for none
    std::string account;
    std::string identifier;
    std::string number;
};

struct SOwnOperationsServices {
    // The first server and its model.
    CServerController* server = nullptr;
    QvModel::CModel* model = nullptr;
    // Makes the market the application's current one.
    std::function<void(const std::string& marketCode)> setCurrentMarket;
    std::function<void(int topic)> openManual;
};

class COwnOperationsDlg : public CFormDialog {
public:
    static constexpr int kHelpTopic = 10016;

    explicit COwnOperationsDlg(SOwnOperationsServices services);
    ~COwnOperationsDlg() override;

    // The choice as OK left it; the fields keep what the caller gave after a cancel.
    SOwnOperationsChoice& Choice() { return m_choice; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    class CSearch;
    struct SAlive;

    std::string MarketCode() const;
    int KindOf(const std::string& text) const;
    void OnMarketChanged();
    void UpdateForMarket();
    void UpdateForClient();
    void UpdateForDataKind();
    void FillInstruments(const std::string& market);
    void FillClients();
    void FillAccounts(const std::vector<std::string>& accounts);
    void FillMarketAccounts(const std::string& market);
    void FillClientAccounts(const std::string& market, long clientId);
    void FillIdentifiers();
    void OnIdentifierEditChange();
    long SelectedClientId() const;
    std::string Text(int id) const;
    std::string PickerDate(int id) const;

    SOwnOperationsServices m_services;
    SOwnOperationsChoice m_choice;
    CMarketsTreeCombo m_markets;
    std::vector<std::pair<std::string, int>> m_kinds;  // in the combo's order
    std::map<std::string, std::string> m_marketCodes;  // market name to code

    // The identifier list, which the worker reads while it searches.
    Win32::CCriticalSection m_identifiersLock;
    std::vector<std::string> m_identifiers;
    // Whether the dialog is still there when a queued search result runs.
    std::shared_ptr<SAlive> m_alive;
    std::unique_ptr<CSearch> m_search;
};
