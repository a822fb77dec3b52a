#pragma once
// What the program's own dialogs and the row editors' base take from the program: the composition
// sets it as the controller comes.

#include "terminal/app/Services.h"

struct DialogsArea;

inline const app::ServiceSet& DialogServices() { return app::AreaServices<DialogsArea>::set; }
