#pragma once
// What the talking system, the ticker tape and trust management take from the program: the
// composition sets it as the controller comes.

#include "terminal/app/Services.h"

struct MessagingArea;

inline const app::ServiceSet& MessagingServices() { return app::AreaServices<MessagingArea>::set; }
