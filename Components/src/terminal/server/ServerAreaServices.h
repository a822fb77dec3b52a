#pragma once
// What the order gate and the servers' table-view side take from the program: the composition sets
// it as the controller comes.

#include "terminal/app/Services.h"

struct ServerArea;

inline const app::ServiceSet& ServerAreaServices() { return app::AreaServices<ServerArea>::set; }
