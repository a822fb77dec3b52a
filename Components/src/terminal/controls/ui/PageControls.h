#pragma once
// The few control operations every settings page uses, by the page's window and the control's id.

#include <string>

#include "platform/ui/Window.h"

namespace settings_ui {

std::string ItemText(HWND page, int id);
void SetItemText(HWND page, int id, const std::string& text);
bool IsChecked(HWND page, int id);
// A stored value outside 0 to 2 shows unchecked.
void SetCheck(HWND page, int id, int value);
void ShowItem(HWND page, int id, bool show);
void EnableItem(HWND page, int id, bool enable);

int ComboCount(HWND page, int id);
int ComboSelection(HWND page, int id);  // -1 for none
void ComboSelect(HWND page, int id, int index);
int ComboAdd(HWND page, int id, const std::string& text);
std::string ComboItem(HWND page, int id, int index);

// A value the page cannot take: a beep and the focus on its control.
void Refuse(HWND page, int id);

}  // namespace settings_ui
