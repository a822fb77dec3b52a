#pragma once
// What the 2-D option graph window takes from the program: errors, messages and the event log, the
// template store and its dialogs, the desktops, the manual, the hot keys and the chart dialogs for
// a curve's line and a text.

#include "terminal/options/ui/OptionGraphWindow.h"
#include "terminal/program/ControllerSlot.h"

class IHotKeysManager;

namespace program {

// Message boxes go over the active window, else over the main frame.
COptionGraphWindow::SServices MakeOptionGraphServices(const CControllerSlot& controller, HWND mainFrame,
                                                      IHotKeysManager* hotKeys);

}  // namespace program
