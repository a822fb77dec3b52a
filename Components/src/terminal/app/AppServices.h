#pragma once
// What the application's pieces that the main window holds take from the program (the updater
// binding and the desktop files): the composition sets it as the controller comes.

#include "terminal/app/Services.h"

struct AppArea;

inline const app::ServiceSet& AppServices() { return app::AreaServices<AppArea>::set; }
