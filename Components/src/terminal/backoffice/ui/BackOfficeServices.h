#pragma once
// What the back office's editors take from the program: the composition sets it as the controller comes.

#include "terminal/app/Services.h"

struct BackOfficeArea;

inline const app::ServiceSet& BackOfficeServices() { return app::AreaServices<BackOfficeArea>::set; }
