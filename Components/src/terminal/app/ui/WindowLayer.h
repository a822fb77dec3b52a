#pragma once
// The window layer's part in the layers without windows.

namespace app::ui {

// Hands the window layer's PostMessage to them (the callback queue's and the event log's
// notifications). Call once the GUI thread's application object exists.
void ConnectWindowLayer();

}  // namespace app::ui
