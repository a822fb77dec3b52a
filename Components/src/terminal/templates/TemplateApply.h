#pragma once
// The record a template manager's "Применить ко всем окнам" posts to the main window with
// WM_USER+76 (lParam the kind) for the order books, the charts and the option windows (kinds 1, 2,
// 3, 7, 8, 9). The message owns it: the main window hands it to every open window of the kind during
// its send and frees it after; a receiver copies what it keeps. wParam 0 (the manager's OK) means
// "apply your templates again by name".

#include <memory>
#include <string>

#include "terminal/foundation/ConfigNode.h"

struct STemplateApply {
    std::string name;
    // The template's settings as its editor left them; null for the built-in look.
    std::unique_ptr<Win32::CConfigNode> settings;
};
