#pragma once
// Identifiers of the main menu, the hot-key settings dialog and the texts of the commands that have
// no item on the main menu.

#include "platform/kernel/Types.h"

// The main menu: its top-level items in the order the frame takes them.
constexpr UINT IDR_MAINFRAME_MENU = 489;

// "Настройки клавиш": the tree of groups and commands, the combinations of the chosen one, the capture
// box and its buttons.
constexpr int IDD_HOTKEYS = 559;
constexpr int IDC_HOTKEY_TREE = 1450;
constexpr int IDC_HOTKEY_LIST = 1767;
constexpr int IDC_HOTKEY_DELETE = 1217;
constexpr int IDC_HOTKEY_CAPTURE = 1809;
constexpr int IDC_HOTKEY_ADD = 1216;
constexpr int IDC_HOTKEY_DEFAULTS = 1773;
constexpr int IDC_HOTKEY_UNUSED = 1769;
constexpr UINT IDS_HOTKEY_TAKEN = 48190;  // "Данная комбинация клавиш уже назначена для  %s  :  %s "
constexpr UINT IDS_USER_ATTENTION = 40028;  // "Внимание, пользователь!"
constexpr UINT IDS_HOTKEY_DROP_CHANGES = 48191;
