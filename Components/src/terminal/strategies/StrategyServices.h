#pragma once
// What the rule-based strategies and their editor take from the program: the composition sets it as
// the controller comes.

#include "terminal/app/Services.h"

struct StrategiesArea;

inline const app::ServiceSet& StrategyServices() { return app::AreaServices<StrategiesArea>::set; }
