#pragma once
// The editors of the conditional orders the server watches: "Новый стоп-лосс" (CTabEdit_Stoploss)
// and "Новый тейк-профит" (CTabEdit_Takeprofit) share the order block (the order's market and
// instrument, the account, price, quantity and direction) and the sending and removal of rows of the
// board's stop-loss or take-profit table; the form's decisions are QvOrder's (orders/StopOrders.h).
// Changing a stored order with operation 2 leaves it as it is until the user sends: then the new
// order is checked and asked for, the stored one removed, and the new one goes once the server's echo
// shows it removed; a refused or unanswered removal leaves the stored order and sends nothing.
// GUI thread only.

#include <cstdint>
#include <string>

#include "terminal/controls/ui/ColoredButton.h"
#include "terminal/controls/ui/EditEx.h"
#include "terminal/controls/ui/MsgGrabber.h"
#include "terminal/dialogs/ui/QvDlgBase.h"
#include "terminal/orders/StopOrders.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/server/OrderGate.h"

namespace app {
class IWindowOpeners;
}  // namespace app

class CServerController;

class CStopOrderEditor : public CQvDlgBase, public QvController::CDataConsumer {
public:
    explicit CStopOrderEditor(int serverIndex);

    bool OnClientChanged(const QvModel::SClientInfo& client) override;
    bool OnMarketChanged(const QvModel::CMarket& market) override;
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;

    bool IsBuy() const { return m_buy; }
    bool HasAccounts() const { return m_hasAccounts; }
    // Operation 2 after "Отправить": the stored order's removal is not yet seen in the server's echo.
    bool IsWaitingForRemoval() const { return m_waitingForRemoval; }
    // The server refused the stored order's removal: it stays, and nothing goes in its place.
    void OnRowAnswer(int server, const std::string& table, std::int64_t key, const QvDb2::CRow* row,
                     const std::string& refusal) override;
    // The form as it stands, with the names the model gives.
    QvOrder::SStopForm ReadForm();
    // "Отправить": checks, builds the row, asks, sends; closes once sent or on a failure.
    void OnSend();
    // Removes the stored order of the request; whether the removal went.
    bool RemoveStoredOrder();

protected:
    // Kind 2 removes the stored order and closes without showing; any other starts the editor.
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override { OnSend(); }
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

    // ---- what the two editors differ in ----
    virtual void InitEditor() = 0;
    virtual UINT IconId() const = 0;
    virtual int HelpTopic() const = 0;
    virtual bool IsTakeProfit() const = 0;
    virtual int TableKind() const = 0;
    virtual int InstrumentBoxId() const = 0;
    virtual void UpdateControls() = 0;
    virtual void FillQuantityFromPosition() {}
    virtual QvOrder::SFormRefusal CheckForm(const QvOrder::SStopForm& form) = 0;
    virtual QvOrder::SRowFields Fields(const QvOrder::SStopForm& form) = 0;
    virtual std::string Confirmation(const QvOrder::SStopForm& form) = 0;

    // ---- the shared block ----
    void AttachControls();
    void FillOrderMarkets();
    void SetOrderDirection(bool buy);
    void RefreshOrderMarket();
    void UpdateOrderInstrument();
    void FollowConditionInstrument();
    void SetOtherInstrument(bool on);
    bool IsSameInstrument();
    std::string GetOrderMarketCode();
    std::string CurrentMarketCode() const;
    std::string CurrentMarketName() const;
    // The ask of the instrument on the market; empty text when there is none.
    std::string AskText(const std::string& market, const std::string& code);
    // Start-up of operation 0 and 2, the prefill of kind 9 and the stored row's fields.
    void StartNewOrder();
    // Operation 2: the caption names the stored order, whose changes the editor follows.
    void BeginEdit();
    // Operation 2's "Отправить" once the new order is ready and asked for: the stored order's removal,
    // awaited for kRemovalTimeout.
    void RemoveForReplacement(QvOrder::SOrderAction action);
    // The wait for the removal is over without the new order: told, the stored order as the server has it.
    void EndRemovalWait(const std::string& told);
    // Stop orders go through the server only: with an outside connector the editor says so and closes.
    void CloseIfExternalConnector();
    void FillOrderBlockFromRow(const QvDb2::CRow& row, QvDb2::CTable& table);
    void EnableSend(bool enable);
    // The account item the Trade settings choose for the client on the current market.
    void SelectDefaultAccount(const QvModel::SClientInfo& client);
    void AppendOrderSummary(std::string& text, const QvOrder::SStopForm& form);

    CServerController* Server() const;
    std::string Text(int id) const;
    void SetText(int id, const std::string& text);
    bool Checked(int id) const;
    void Check(int id, bool on);
    void Enable(int id, bool on);
    void Show(int id, bool on);
    bool IsEnabledAndVisible(int id) const;
    std::string Load(unsigned id) const;
    void Refuse(const QvOrder::SFormRefusal& refusal);

    // Their keys come to the dialog first.
    CMsgGrabber<CEditEx> m_editPrice;
    CMsgGrabber<CEditEx> m_editQuantity;
    CMsgGrabber<CEditEx> m_editLevel;
    CColoredButtonCtrl m_buttonBuy;
    CColoredButtonCtrl m_buttonSell;
    bool m_buy = true;
    bool m_hasAccounts = false;
    bool m_waitingForRemoval = false;
    QvOrder::SOrderAction m_replacement;  // checked, signed and asked for; sent on the removal's echo
    bool m_storedRemoved = false;         // operation 2's stored order is gone: the form is a new order's
    std::string m_newCaption;
    std::string m_orderName;
    long m_lotSize = 0;
};

class CTabEdit_Stoploss : public CStopOrderEditor {
public:
    explicit CTabEdit_Stoploss(int serverIndex) : CStopOrderEditor(serverIndex) {}
    const char* GetEditorClass() const override { return "CTabEdit_Stoploss"; }
    UINT GetDialogId() const override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;
    bool OnClientChanged(const QvModel::SClientInfo& client) override;

protected:
    void InitEditor() override;
    UINT IconId() const override;
    int HelpTopic() const override { return 10018; }
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    bool IsTakeProfit() const override { return false; }
    int TableKind() const override { return 14; }
    int InstrumentBoxId() const override;
    void UpdateControls() override;
    void FillQuantityFromPosition() override;
    QvOrder::SFormRefusal CheckForm(const QvOrder::SStopForm& form) override {
        return QvOrder::CheckStopLossForm(form);
    }
    QvOrder::SRowFields Fields(const QvOrder::SStopForm& form) override;
    std::string Confirmation(const QvOrder::SStopForm& form) override;

private:
    void OnStopKindChanged();
    bool IsPositionKind() const;
};

class CTabEdit_Takeprofit : public CStopOrderEditor {
public:
    explicit CTabEdit_Takeprofit(int serverIndex) : CStopOrderEditor(serverIndex) {}
    const char* GetEditorClass() const override { return "CTabEdit_Takeprofit"; }
    UINT GetDialogId() const override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    void InitEditor() override;
    UINT IconId() const override;
    int HelpTopic() const override { return 10020; }
    bool IsTakeProfit() const override { return true; }
    int TableKind() const override { return 15; }
    int InstrumentBoxId() const override;
    void UpdateControls() override;
    QvOrder::SFormRefusal CheckForm(const QvOrder::SStopForm& form) override {
        return QvOrder::CheckTakeProfitForm(form);
    }
    QvOrder::SRowFields Fields(const QvOrder::SStopForm& form) override {
        return QvOrder::TakeProfitFields(form);
    }
    std::string Confirmation(const QvOrder::SStopForm& form) override;
};

// The stop-loss, alert and take-profit editors into the controller's row editor factory.
void RegisterStopEditors(app::IWindowOpeners& openers);
