#pragma once
// What the order tickets take from the program: the composition sets it as the controller comes.

#include "terminal/app/Services.h"

struct OrdersArea;

inline const app::ServiceSet& OrderServices() { return app::AreaServices<OrdersArea>::set; }
