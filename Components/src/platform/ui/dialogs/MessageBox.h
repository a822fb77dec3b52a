#pragma once
// The message box over Qt's, with the buttons of each MB_ type in their Windows order and Russian
// captions. The application object installs it as the handler of MessageBox.

#include "platform/kernel/Types.h"

namespace platform::ui {

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type);

}  // namespace platform::ui
