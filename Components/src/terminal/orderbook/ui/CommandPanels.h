#pragma once
// Three panels of the extended book: the command line (the quantity of every one-click action, the
// take-profit rollback and the margin-credit choice, read by the host as it places orders), the
// cancel buttons with the client's active volumes of the instrument, and the market-order buttons.
// GUI thread only.

#include <array>
#include <string>

#include "terminal/controls/ui/ColoredButton.h"
#include "terminal/controls/ui/EditEx.h"
#include "terminal/orderbook/ui/PanelBase.h"
#include "terminal/protocol/controller/DataConsumer.h"

class CPanelCommand : public CPanelDialog {
public:
    CPanelCommand();

    // The margin box shows for the QUOTES and QUOTES_TQ tables only; its choice stays when hidden.
    void Refresh() override;

    // 1 without the window; 0 for a text that is no number, an emptied box included.
    int GetQuantity() const;
    // The quantity as typed, for the order gate's check; "1" without the window.
    std::string GetQuantityText() const;
    // 10 without the window or for a text that is no number.
    float GetTakeProfitRollback() const;
    bool UseMarginCredit() const { return m_margin; }
    bool IsSticky() const { return m_sticky.IsOn(); }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    CEditEx m_quantity;
    CEditEx m_rollback;
    CStickyButton m_sticky;
    bool m_margin = false;
};

// The counts follow the orders table of the board: the sums of I_PRICESIZE of the client's active
// orders (conditions 13 and 15) of the instrument, buy (I_DIRECTION 3) and the others.
class CPanelOrderCancel : public CPanelDialog, public QvController::CDataConsumer {
public:
    // Follows the orders of the server of that index.
    CPanelOrderCancel(IEvents_PanelOrderCancel* events, int serverIndex);

    void Refresh() override {}
    // The context and the client whose orders the buttons count.
    virtual void SetContext(const SEditRowRequest& context, int clientId);
    using CPanelBase::SetContext;

    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;

    // The three texts: buy, sell, all.
    const std::array<std::string, 3>& GetTexts() const { return m_texts; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    // The orders table of the context's board in its server's data source; null when it has none.
    QvDb2::CTable* OrdersTable();
    void Count(QvDb2::CTable& table);
    void ShowTexts();

    IEvents_PanelOrderCancel* m_events;
    int m_clientId = -1;
    std::string m_ordersTable;
    std::array<std::string, 3> m_texts;
    std::array<CColoredButtonCtrl, 3> m_buttons;
};

class CPanelCommandByMarket : public CPanelDialog {
public:
    explicit CPanelCommandByMarket(IEvents_PanelCommandByMarket* events);

    // A context change alone leaves the buttons: the host refreshes at the end of the server's load
    // and when the connection drops.
    void Refresh() override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    IEvents_PanelCommandByMarket* m_events;
    HWND m_buy = nullptr;
    HWND m_sell = nullptr;
    HWND m_toLast = nullptr;
};
