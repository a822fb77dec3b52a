#pragma once
// What the main window and its child frames take from the program: the composition sets it as the
// controller comes.

#include "terminal/app/Services.h"

struct MainFrameArea;

inline const app::ServiceSet& MainFrameServices() { return app::AreaServices<MainFrameArea>::set; }
