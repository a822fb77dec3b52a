#pragma once
// The orders that go through the active router: a copy of the order's description with what the
// sending needs (confirmation, a reference, the strategy log). COrder is the plain order of the order
// book, the panels and the order placement; the strategies' signal and synch orders, the ticket's
// simple order and the position panel's order differ in how they confirm and what they do after.
//
// Every order is sent at most once, also one its dialog confirmed: a second send is refused and
// logged. The orders made by the Create functions stay in the live list until they are final
// (ReleaseOrder): once sent or refused, or once the dialog that holds one for the user's answer is
// answered. GUI thread only.

#include <functional>
#include <memory>
#include <string>

#include "terminal/app/OpenDialogs.h"
#include "terminal/connectors/OrderDescription.h"
#include "terminal/server/OrderGate.h"

namespace Win32 {
class CLogFile;
}

class CRouter;

class COrder : public app::IOrderConfirmRequest {
public:
    explicit COrder(const SOrderDescription& description);
    ~COrder() override = default;

    // True when the router took the order (and, where it asks, the user confirmed it).
    virtual bool send();
    virtual std::shared_ptr<app::IOrderConfirmDialog> make_confirm_dialog();
    virtual void on_sent() {}
    virtual void on_send_failed() {}

    std::shared_ptr<app::IOrderConfirmDialog> CreateConfirmDialog() override { return make_confirm_dialog(); }

    SOrderDescription& GetDescription() { return m_description; }
    const SOrderDescription& GetDescription() const { return m_description; }
    bool NeedsConfirmation() const { return m_needsConfirmation; }
    // The send of the order its dialog confirmed: once, by the active route, on_sent or
    // on_send_failed after.
    bool SendConfirmed();
    // A dialog that does not block the user holds the order until it is answered.
    bool IsAwaitingAnswer() const { return m_awaitingAnswer; }
    // The order as its route readied it for the order gate before the question; null until then.
    QvOrder::SOrderAction* GetReadyAction() { return m_ready.get(); }
    void SetReadyAction(std::unique_ptr<QvOrder::SOrderAction> action) { m_ready = std::move(action); }
    const std::string& GetReference() const { return m_reference; }
    bool WasSent() const { return m_sent; }

protected:
    // False when the order went already (logged), no router exists or the router refuses it (told);
    // else takes the one send.
    bool BeginSend();
    // The active router's order_send.
    bool Route();

    SOrderDescription m_description;
    bool m_needsConfirmation = false;
    std::string m_reference;
    Win32::CLogFile* m_strategyLog = nullptr;
    bool m_awaitingAnswer = false;

private:
    bool m_sent = false;
    std::unique_ptr<QvOrder::SOrderAction> m_ready;
};

// An order of an automatic strategy: its reference is "<strategy>_<short name>_<client>", the signal
// key that the strategies lock, count down and unlock.
class CTmStrategyOrder : public COrder {
public:
    explicit CTmStrategyOrder(const SOrderDescription& description);
    std::shared_ptr<app::IOrderConfirmDialog> make_confirm_dialog() override;
    long GetStrategy() const;
};

class CTmSignalOrder : public CTmStrategyOrder {
public:
    using CTmStrategyOrder::CTmStrategyOrder;
    bool send() override;
    void on_sent() override;
    void on_send_failed() override;
};

class CTmSynchOrder : public CTmStrategyOrder {
public:
    using CTmStrategyOrder::CTmStrategyOrder;
    bool send() override;
    void on_sent() override;
    void on_send_failed() override;
};

class CTmSimpleOrder : public COrder {
public:
    using COrder::COrder;
    bool send() override;
    std::shared_ptr<app::IOrderConfirmDialog> make_confirm_dialog() override;
};

class CPanelPosOrder : public COrder {
public:
    explicit CPanelPosOrder(const SOrderDescription& description) : COrder(description) {
        m_needsConfirmation = false;
    }
};

// Made into the live list; the pointer stays valid until ReleaseOrder.
COrder* CreateTmSignalOrder(const SOrderDescription& description);
COrder* CreateTmSynchOrder(const SOrderDescription& description);
COrder* CreateTmSimpleOrder(const SOrderDescription& description);
COrder* CreatePanelPosOrder(const SOrderDescription& description);
// A final order leaves the live list; false when it is not there.
bool ReleaseOrder(const COrder* order);
// Sends an order of the live list and lets it go unless a dialog holds it for the user's answer;
// the send's result.
bool SendLiveOrder(COrder* order);
std::size_t GetLiveOrderCount();

// A plain order owned by the caller.
std::unique_ptr<COrder> CreateOrder(const SOrderDescription& description);

// The gate's action of an outside route's order or cancel: the price (unless at the market) and
// the quantity are checked as figures, and `deliver` hands the request on with the price as the gate
// wrote it; false with why (empty: told already). The order's own confirmation asks, not the gate.
using OutsideDelivery = std::function<bool(const SOrderDescription& d, bool cancel, const std::string& price,
                                           std::string& failure)>;
std::unique_ptr<QvOrder::SOrderAction> MakeOutsideRouteAction(CServerController& server,
                                                              const SOrderDescription& d, bool cancel,
                                                              std::string caption, OutsideDelivery deliver);

// An outside route's order: readied by its router's order_prepare, then sent through the gate; false
// when it did not go. An exception on the way is logged as the router's (`routerName`).
bool SendPreparedOrder(CRouter& router, COrder* order, const char* routerName);

namespace connectors {
// A strategy's order the outside system refused: its strategy's log gets the order's source and
// instrument with the system's text, after the router's prefix. Nothing for an order of no strategy.
void LogRefusedStrategyOrder(const char* prefix, const SOrderDescription& d, const std::string& text);
}  // namespace connectors
// An outside route's cancel through the gate, the order's board found when it is not known; `make`
// builds the route's cancel action.
using OutsideAction = std::function<std::unique_ptr<QvOrder::SOrderAction>(
    CServerController& server, const SOrderDescription& d, bool cancel)>;
bool SendOutsideCancel(COrder* order, const OutsideAction& make);

namespace ConnectionManager {
// The active router's order_cancel: true when the cancel went. Throws Win32::CException when no router
// exists.
bool CancelOrder(COrder* order);
}  // namespace ConnectionManager
