#pragma once
// What the order books take from the program: the composition sets it as the controller comes.

#include "terminal/app/Services.h"

struct OrderBookArea;

inline const app::ServiceSet& OrderBookServices() { return app::AreaServices<OrderBookArea>::set; }
