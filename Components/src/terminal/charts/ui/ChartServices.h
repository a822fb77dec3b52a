#pragma once
// What the charting dialogs take from the program: the composition sets it as the controller comes.

#include "terminal/app/Services.h"

struct ChartsArea;

inline const app::ServiceSet& ChartServices() { return app::AreaServices<ChartsArea>::set; }
