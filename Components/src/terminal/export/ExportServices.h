#pragma once
// What the exports take from the program: the composition sets it as the controller comes.

#include "terminal/app/Services.h"

struct ExportArea;

inline const app::ServiceSet& ExportServices() { return app::AreaServices<ExportArea>::set; }
