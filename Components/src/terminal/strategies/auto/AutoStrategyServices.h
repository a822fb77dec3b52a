#pragma once
// What the automatic strategies' windows and menus take from the program: the composition sets it as
// the controller comes.

#include "terminal/app/Services.h"

struct AutoStrategiesArea;

inline const app::ServiceSet& AutoStrategyServices() { return app::AreaServices<AutoStrategiesArea>::set; }
