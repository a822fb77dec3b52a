#pragma once
// The back office's row editors, registered with the application controller's factory by class.

namespace app {
class IWindowOpeners;
}  // namespace app

void RegisterBackOfficeEditors(app::IWindowOpeners& openers);
