#pragma once
// The BEX board's editors: the order editor that hosts the two order pages on a tab control and
// sends the board's order transaction, and the request that moves an account balance of the board.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "terminal/controls/ui/ControlGroup.h"
#include "terminal/dialogs/ui/QvDlgBase.h"
#include "terminal/foundation/ui/ToolTipControls.h"
#include "terminal/orders/OrderTicket.h"
#include "terminal/orders/ui/BrokerRefSearch.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/tables/values/Row.h"

class CTab_Order_BEX_BuySell;

// While the cancel of an edited order is unanswered, the editor follows that order's table.
class CTabEdit_OrderBEX : public CQvDlgBase, public QvController::CDataConsumer {
public:
    CTabEdit_OrderBEX(int serverIndex, int kind);
    ~CTabEdit_OrderBEX() override;

    const char* GetEditorClass() const override { return "CTabEdit_OrderBEX"; }
    UINT GetDialogId() const override;
    bool OnClientChanged(const QvModel::SClientInfo& client) override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;
    void OnRequestedRow(const std::string& table, DWORD keyLow, DWORD keyHigh,
                        const QvDb2::CRow* row) override;
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;

    CTab_Order_BEX_BuySell& GetPage(int tab) { return tab == 0 ? *m_buyFirst : *m_sellFirst; }
    int GetSelectedTab() const { return m_tab; }
    void SelectTab(int tab);
    // Builds and sends the order; false (and the failure shown) when nothing was sent.
    bool SendOrder();
    // The question the "order" switch asks before the order goes; the gate adds the order.
    std::string ConfirmationText();
    bool FillBrokerRefs(const std::string& market, LONG clientId, const std::string& account);
    const QvOrder::CReplaceGate& GetReplaceGate() const { return m_replace; }
    const std::vector<std::string>& GetBrokerRefs() const { return m_brokerRefs.GetCandidates(); }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void OnMoreOrLess();
    void SetupControlGroups();
    void SaveExtrasHiddenLayout();
    void MoveGroupBy(CControlGroup& group, int dy);
    void FitToButtons();
    void RefreshPages();
    void OnBrokerRefEdited();
    void UpdateOk();
    void OnEditedRow(const QvDb2::CRow& row, const QvDb2::CTable& orders);
    std::string Text(int id) const;

    int m_kind;
    int m_tab = 0;
    std::shared_ptr<CTab_Order_BEX_BuySell> m_buyFirst, m_sellFirst;
    bool m_extraShown = false;
    // 0 the button row, 1 the additional parameters, 2 the match reference among them.
    std::map<int, CControlGroup> m_groups;
    bool m_hasAccounts = false;
    bool m_instrumentFound = false;
    CBrokerRefSearch m_brokerRefs{"CTabEdit_OrderBEX"};
    CToolTipComboBox m_accountCombo, m_brokerRefCombo;
    QvOrder::CReplaceGate m_replace;
    // An edited order stays until the user sends its replacement: then it is cancelled, and the new
    // one goes once the server shows it cancelled.
    QvDb2::CRow m_editedRow;
    long long m_editedRemainder = 0;
    bool m_cancelPending = false;
    bool m_sendOnCancel = false;
};

class CTabEdit_LimitRequest : public CQvDlgBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_LimitRequest"; }
    UINT GetDialogId() const override;
    bool ShowAfterCreate() override { return false; }
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;
    // The transfer request's row sent; false (the failure shown, the editor open) otherwise.
    bool Send();

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
};
