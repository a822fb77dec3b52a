#pragma once
// Windows that come up by themselves, not at the user's command (a document that arrived to be
// signed, a question about a file the server published), take turns: one at a time, and each only
// once no modal window (nor a menu) waits for the user. A window that tells of errors stays usable
// over the modal windows that come up after it, so that it can always be closed.

#include <functional>

#include "platform/ui/Window.h"

namespace platform::ui {

// Runs `show` on the window thread once no modal window or menu is up and the window of every turn
// before it has ended; `show` calls the function it gets once its own window has ended (at once when
// it shows none, or when its window was modal and has ended on return).
void ShowInTurn(std::function<void(std::function<void()> ended)> show);

// Forgets the turns that wait, and the one being shown no longer holds the next back: for the end of
// what queued them, whose shows would call into it.
void DropWaitingTurns();

// The top-level window takes the user's input also while a modal window that came up after it is up:
// it is held over the topmost one.
void KeepUsableOverModalWindows(HWND window);

}  // namespace platform::ui
