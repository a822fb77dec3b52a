#pragma once
// The window layer's part in the layers without windows.

namespace app::ui {

// Hands the window layer's PostMessage to them (the callback queue's and the event log's
// notifications) and its default GUI font (the settings' print font). Call once the GUI thread's
// application object exists; Disconnect before it goes.
void ConnectWindowLayer();
void DisconnectWindowLayer();

}  // namespace app::ui
