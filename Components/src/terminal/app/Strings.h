#pragma once
// The texts of the program's shell and of its settings, by resource id, in the program's first language.

#include <string>

#include "platform/kernel/Types.h"

namespace app {

constexpr UINT IDS_ALREADY_RUNNING = 40176;  // "Из текущей папки уже запущен один экземпляр приложения."
constexpr UINT IDS_CANNOT_START = 40177;  // "Невозможно запустить программу"
constexpr UINT IDS_CONDITION_NOT_USED = 40269;
constexpr UINT IDS_EVENT_CAPTION_NOTICE = 40275;
constexpr UINT IDS_EVENT_CAPTION_ERROR = 268;

// The settings and the connection dialogs.
constexpr UINT IDS_ATTENTION = 40015;  // "Внимание"
constexpr UINT IDS_RECONNECT_TO_APPLY =
    40049;  // "Данные изменения вступят в силу только после переподключения."
constexpr UINT IDS_SERVER = 40199;  // "Сервер"
constexpr UINT IDS_GO_LIBRARY_STARTED = 40205;
constexpr UINT IDS_GO_LIBRARY_FAILED = 40206;  // followed by the library's error text
constexpr UINT IDS_SETTINGS_NOT_SAVED = 48100;
constexpr UINT IDS_SETTINGS_NOT_LOADED = 48101;
constexpr UINT IDS_SETTINGS_DAMAGED_KEPT = 48102;  // %s the loader's message, %s the copy's path
constexpr UINT IDS_SETTINGS_DAMAGED = 48103;       // %s the loader's message
constexpr UINT IDS_SETTINGS_MISSING = 48104;       // %s the file's path
constexpr UINT IDS_PASSWORD_NOT_SAVED = 48105;     // %s where, %s the reason
constexpr UINT IDS_PASSWORD_LOST = 48106;          // %s where

// Registers the texts with the window layer's string tables (once; later calls do nothing).
void RegisterProgramStrings();

// The text from the program's own string tables (registering the shell's first), empty when there
// is none. The pointer form gives the table's own copy, which lives as long as the process.
std::string LoadProgramString(UINT id);
const char* FindProgramString(UINT id);

}  // namespace app
