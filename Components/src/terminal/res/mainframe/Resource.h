#pragma once
// Identifiers of the main window's own resources: the progress window, the error message window, the
// frame's texts and the connection pane's icons. "Ошибка" (40001) is the formula area's text of the same
// number.

#include "platform/kernel/Types.h"

// The progress window: one bar, no caption text.
// The program's main accelerator table: the edit keys (copy, cut, paste, select all, undo).
constexpr UINT IDR_MAIN_ACCELERATORS = 128;
constexpr UINT ID_EDIT_COPY = 0xE122;
constexpr UINT ID_EDIT_CUT = 0xE123;
constexpr UINT ID_EDIT_PASTE = 0xE125;
constexpr UINT ID_EDIT_SELECT_ALL = 0xE12A;
constexpr UINT ID_EDIT_UNDO = 0xE12B;

constexpr int IDD_PROGRESS = 604;
constexpr int IDC_PROGRESS_BAR = 1866;

// The connect command 33048, by the first server's state.
constexpr UINT IDS_CONNECT = 40178;     // "Подключиться"
constexpr UINT IDS_DISCONNECT = 40179;  // "Отключиться"
constexpr UINT IDS_CONFIRM_DISCONNECT = 40219;
constexpr UINT IDS_WARNING_CAPTION = 123;  // "Предупреждение"
constexpr UINT IDS_ERROR_CAPTION = 40001;

// The frame's reduced form: no trading system is active.
constexpr UINT IDS_NO_TRADING_SYSTEM = 40031;
// Closing while orders, stop-losses or take-profits are still active.
constexpr UINT IDS_ACTIVE_ORDERS_REMAIN = 182;
// The captions of the four docking panes.
constexpr UINT IDS_PANE_EVENTS = 40184;
constexpr UINT IDS_PANE_INFO = 40185;
constexpr UINT IDS_PANE_CLIENTS = 40186;
constexpr UINT IDS_PANE_FILES = 40187;
// The status-bar prompt over a child frame's link button.
constexpr UINT IDS_LINK_BUTTON_PROMPT = 120;

// The connection pane's icons (16 x 16).
constexpr int IDI_CONNECTED = 267;
constexpr int IDI_DISCONNECTED = 268;
// The alert pane's blink, and the security pane's secure and open connection.
constexpr int IDI_ALERT_ON = 271;
constexpr int IDI_ALERT_OFF = 272;
constexpr int IDI_SECURE = 273;
constexpr int IDI_OPEN = 274;
constexpr UINT IDS_ALERTS_PENDING = 220;
constexpr UINT IDS_SECURE_CONNECTION = 222;
constexpr UINT IDS_OPEN_CONNECTION = 223;
