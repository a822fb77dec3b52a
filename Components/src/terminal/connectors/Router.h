#pragma once
// The contract of one trading route, and the shared writers that store what an outside connector
// reports (its orders, deals and positions) as rows of the local tables LOCAL_EXT_ORDERS,
// LOCAL_EXT_DEALS and LOCAL_EXT_PORTFOLIO of server 0, which the ordinary table views show.
//
// The writers run on the GUI thread; a router whose outside system calls back on its own thread
// posts the call (IRouteServices::PostToGui). The row keys of LOCAL_EXT_ORDERS are the order's ids;
// an order reported without any gets a key of its own, never shared with another such order.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "terminal/connectors/OrderDescription.h"

class COrder;

class CRouter {
public:
    virtual ~CRouter() = default;

    virtual void drop_connection() = 0;
    // Releases the callback targets before the router goes.
    virtual void detach() {}
    // The settings are saved; a lost route disconnects the servers on the GUI thread.
    virtual void notify_disconnect();
    virtual void process_disconnected();
    // 2 is connected.
    virtual int get_status() { return 0; }
    // Checks the order before the user is asked of it and readies it to go: false, the reason
    // told, when it cannot go. The default takes every order.
    virtual bool order_prepare(COrder* order) {
        (void)order;
        return true;
    }
    // True when the order left for the outside system.
    virtual bool order_send(COrder* order) = 0;
    // The order description carries the number of the order to cancel. True when the cancel left for
    // the outside system; declined or refused, false, the reason told.
    virtual bool order_cancel(COrder* order) = 0;
    virtual void process_position(const SExtPosition& position);
    virtual std::string get_login() { return {}; }
    virtual void ping() {}
    virtual void load_history(const std::string& fileName) { (void)fileName; }
    virtual void clear_history(const std::string& fileName);
    // One line: the local time "%Y.%m.%d %H:%M:%S", a blank, the text, CR LF.
    virtual void append_history(const std::string& fileName, const std::string& text);
    // The position stored as an instrument (type 2) of the board, named as server 0's model names
    // it; nothing when the model has no such instrument there.
    virtual void position_update(SExtPosition& position, const std::string& board);

    bool IsConnected() const { return m_connected; }

    // ---- the writers ----
    // A deal reported again replaces its row.
    static void process_deal(SExtDeal& deal);
    // Inserts the order's row, or changes the row of its id.
    static void process_order(SExtOrder& order);
    // The row of an order number a transaction reply names, unless the order has one.
    static void process_transaction(std::int64_t number, const std::string& extRef, std::uint32_t client);
    // The I_SHORT_ISIN of the instrument of that code on the board's securities table.
    static bool GetShortIsin(const std::string& board, const std::string& code, std::string& result);
    // The first instrument of that exchange code whose name is not its issuer's.
    static bool FindNameByShortIsin(const std::string& board, const std::string& value, std::string& result);
    // Whether server 0's S_DEALS, the deals the strategies had, holds a row of that I_ORDER_CODE; none
    // without the table.
    static std::optional<bool> IsServerDeal(std::int64_t orderCode);
    // I_ORDER_CONDITION of a set of status bits.
    static int OrderStatusToCondition(std::uint32_t status);

protected:
    // Written by a connector's own thread too.
    std::atomic<bool> m_connected{false};
};
