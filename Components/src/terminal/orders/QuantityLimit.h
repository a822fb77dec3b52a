#pragma once
// The most lots a client may trade in an order, by the ticket's own calculation (the discount
// calculator for limit type 201, the classic formula otherwise), for the roads that have no ticket.
// The program hands it to the order gate. GUI thread only.

#include "terminal/server/OrderGate.h"

namespace QvOrder {

// 0 when nothing limits the order or its side, instrument or price cannot be told.
long long ClientQuantityLimit(CServerController& server, const SGateOrder& order);

}  // namespace QvOrder
