#pragma once
// A router that sends each order as the demo market's ORDER on a server connection, and keeps
// the numbers of the orders it is asked to cancel.

#include <cstdint>
#include <vector>

#include "terminal/connectors/Router.h"
#include "terminal/connectors/RouterOrders.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"

namespace program_test {

class CNewOrderRouter : public CRouter {
public:
    explicit CNewOrderRouter(CServerController& controller) : m_controller(controller) {}
    void drop_connection() override {}
    bool order_cancel(COrder* order) override {
        cancelled.push_back(order->GetDescription().orderNumber);
        return true;
    }
    bool order_send(COrder* order) override {
        const SOrderDescription& d = order->GetDescription();
        QvDb2::CTable* table = m_controller.GetServerDataSource()->FindTable("ORDER");
        QvDb2::CRow row(*table);
        row.TrySetField(*table, "I_SECCODE", CVarType(d.secCode.c_str()));
        row.TrySetField(*table, "I_QUANTITY", CVarType(static_cast<long long>(d.quantity)));
        row.TrySetField(*table, "I_PRICE", CVarType(d.price));
        row.TrySetField(*table, "I_DIRECTION", CVarType(d.direction == 1 ? "B" : "S"));
        CRequestText request(128);
        m_controller.CreateZentiMsg(request, "2", "ORDER", -1, &row);
        ++sent;
        return m_controller.SendText(request.GetText(), true) == 0;
    }
    std::vector<std::int64_t> cancelled;
    int sent = 0;

private:
    CServerController& m_controller;
};

}  // namespace program_test
