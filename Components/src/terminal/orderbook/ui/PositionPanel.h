#pragma once
// The position panel of the extended book: the client's position in the instrument, closed or
// reversed with one click (a confirmation first while the "order" warning is on). Both buttons stay
// off from the click until the order comes back in the orders table, so one click sends one order.
// An order the server refused never comes back (the server says why in its own message): the
// buttons come back on when no echo came within kEchoTimeoutMs, or the connection went.
// GUI thread only.

#include <string>

#include "terminal/orderbook/ui/PanelBase.h"
#include "terminal/protocol/controller/DataConsumer.h"

struct SOrderDescription;
struct SOrderBookExTradeParams;

// What the panel asks of the book it sits in.
class IPanelPositionHost {
public:
    virtual bool GetUseMargin() = 0;
    virtual const SOrderBookExTradeParams& GetPanelTradeParams() = 0;
    // The order price by the book's trade parameters; false, the price as it was, without a quote.
    virtual bool ApplyPriceOffset(double& price, bool limitPart, bool buy, double basePrice) = 0;

protected:
    ~IPanelPositionHost() = default;
};

class CPanelPosition : public CPanelDialog, public QvController::CDataConsumer {
public:
    static constexpr UINT_PTR kEchoTimer = 1;
    static constexpr UINT kEchoTimeoutMs = 10000;

    // Follows the portfolio and orders of the server of that index.
    CPanelPosition(IPanelPositionHost& host, int serverIndex);

    // The buttons by the online test; an order in flight keeps them off.
    void Refresh() override;
    // The context and the client whose position the panel shows.
    virtual void SetContext(const SEditRowRequest& context, int clientId);
    using CPanelBase::SetContext;

    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    void OnDisconnected() override { EndPending(); }

    int GetPosition() const { return m_position; }
    const std::string& GetPositionText() const { return m_positionText; }
    double GetPositionLots() const { return m_positionLots; }
    const std::string& GetPendingReference() const { return m_pending; }
    void OnClose() { SendClose(false); }
    void OnReverse() { SendClose(true); }
    // The order that closes the position; false when there is nothing to close (or no lot size).
    bool BuildCloseOrder(SOrderDescription& order);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    QvDb2::CTable* FindTable(const std::string& name) const;
    void TakeRow(const QvDb2::CTable& table, const QvDb2::CRow& row);
    void ShowPosition();
    void EnableButtons(bool enable);
    void SendClose(bool reverse);
    // The order in flight is over: its echo came, the wait for it ran out or the connection went.
    void EndPending();

    IPanelPositionHost& m_host;
    int m_clientId = -1;
    int m_position = 0;
    std::string m_positionText;
    double m_positionLots = 0;
    std::string m_portfolioTable;
    std::string m_ordersTable = "empty";
    std::string m_pending = "empty";
};
