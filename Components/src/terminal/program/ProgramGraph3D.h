#pragma once
// Opens the 3-D option graph of a modelled position in a new frame of the main window.

#include <string>

#include "platform/kernel/Types.h"

class CServerController;
class CViewConfig;
namespace mainframe {
class CMainFrame;
}

namespace program {

class CControllerSlot;
class CProgram;

// The frame, or null when the program has no main window or first server. A frame whose graphs the
// surface library would not make closes itself after one event-log entry.
HWND OpenOptionGraph3DWindow(CProgram& program, const std::string& position, bool visible = true);
// The window a desktop record describes (its position, look, desk and placement); null when the record
// names no position.
HWND RestoreOptionGraph3DWindow(const CControllerSlot& controller, mainframe::CMainFrame& frame,
                                CServerController& server, const CViewConfig& record, bool visible);

}  // namespace program
