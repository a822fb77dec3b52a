#pragma once
// The texts of the program's shell, by resource id, in the program's first language.

#include <string>

#include "platform/kernel/Types.h"

namespace app {

constexpr UINT IDS_ALREADY_RUNNING = 40176;  // "Из текущей папки уже запущен один экземпляр приложения."
constexpr UINT IDS_CANNOT_START = 40177;  // "Невозможно запустить программу"
constexpr UINT IDS_CONDITION_NOT_USED = 40269;
constexpr UINT IDS_EVENT_CAPTION_NOTICE = 40275;
constexpr UINT IDS_EVENT_CAPTION_ERROR = 268;

// Registers the texts with the window layer's string tables (once; later calls do nothing).
void RegisterProgramStrings();

// The text from the program's own string tables (registering the shell's first), empty when there
// is none. The pointer form gives the table's own copy, which lives as long as the process.
std::string LoadProgramString(UINT id);
const char* FindProgramString(UINT id);

}  // namespace app
