#pragma once
// What the trading tables' row menus take from the program: the composition sets it as the controller
// comes.

#include "terminal/app/Services.h"

struct TableMenusArea;

inline const app::ServiceSet& TableMenuServices() { return app::AreaServices<TableMenusArea>::set; }
