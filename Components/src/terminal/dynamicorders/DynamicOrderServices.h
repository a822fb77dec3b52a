#pragma once
// What the dynamic orders take from the program: the composition sets it as the controller comes.

#include "terminal/app/Services.h"

struct DynamicOrdersArea;

inline const app::ServiceSet& DynamicOrderServices() {
    return app::AreaServices<DynamicOrdersArea>::set;
}
