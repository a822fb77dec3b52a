#pragma once

#include "platform/kernel/Types.h"

// Starts a new instance of the program with the command line "-restart", in the caller's folder and
// environment and without its handles; non-zero when the process was started. Nothing is reported
// on failure: the caller is on its way out either way.
BOOL RestartApplication();
