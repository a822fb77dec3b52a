#pragma once
// The file name gate sits in the foundation, where the stores below the application reach it too.

#include "terminal/foundation/FileNames.h"
