#pragma once
// The install step at QvAU_Release: with an install pending, the setup runner (carried by the library
// as resource 201) is written into a private folder of its own (mode 0700) and started there by its
// absolute path, without a shell; it installs once the terminal has ended and removes itself.

#include <cstddef>
#include <string>

#include "QvUpdater/Updater.h"

namespace QvUpdater {

// The runner's command line after its program folder: "Y" or "N", then every module's archive in
// the user's download folder followed by ";".
std::string BuildRunnerCommand(const CUpdater& updater);

// Writes out `image` (the runner's executable) and starts it; false with the reason when nothing
// was started. Nothing happens, and true, without a pending install.
bool Install(CUpdater& updater, const unsigned char* image, std::size_t size, std::string& error);

}  // namespace QvUpdater
