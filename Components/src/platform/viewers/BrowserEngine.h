#pragma once
// The start of the engine behind the browser control: once a run, locked down (no connection of it
// reaches anything, peer connections included), and refused, with the reason, where starting it
// would end the program instead.

#include <functional>
#include <string>

namespace platform::viewers {

// What the program is told of the engine's start: `beforeStart` runs just before the engine first
// starts, so that whatever an end of the program would lose can be saved; `notice` gets the lines
// the event log keeps (the sandbox switched off for root).
struct SEngineHooks {
    std::function<void()> beforeStart;
    std::function<void(const std::string& text)> notice;
};
void SetEngineHooks(SEngineHooks hooks);

// Readies the engine's start; later calls give the first answer. False, with `fault` saying why in
// the user's words, when the engine cannot start here: no browser then shows a page.
bool PrepareEngine(std::string& fault);

// Called once the engine has read its flags (its first profile is made).
void EngineFlagsRead();

}  // namespace platform::viewers
