#pragma once
// The technical-analysis library: direct functions and the abstract interface.

#include "platform/talib/Abstract.h"
#include "platform/talib/Defs.h"
#include "platform/talib/Functions.h"
