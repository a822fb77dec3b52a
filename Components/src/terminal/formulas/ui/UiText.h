#pragma once
// Texts of the master's controls.

#include <string>

#include "platform/ui/Window.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/ListBox.h"

inline std::string WindowString(HWND window) { return platform::ui::WindowText(window); }

inline std::string ListItemText(HWND list, int index) { return platform::ui::ListBoxItemText(list, index); }

inline std::string ComboItemText(HWND combo, int index) {
    return platform::ui::ComboBoxItemText(combo, index);
}
