#pragma once
// Identifiers of the main window's own resources: the progress window, the connect command's texts
// and the connection pane's icons.

#include "platform/kernel/Types.h"

// The progress window: one bar, no caption text.
constexpr int IDD_PROGRESS = 604;
constexpr int IDC_PROGRESS_BAR = 1866;

// The connect command 33048, by the first server's state.
constexpr UINT IDS_CONNECT = 40178;     // "Подключиться"
constexpr UINT IDS_DISCONNECT = 40179;  // "Отключиться"
constexpr UINT IDS_CONFIRM_DISCONNECT = 40219;
constexpr UINT IDS_WARNING = 123;  // "Предупреждение"

// The connection pane's icons (16 x 16).
constexpr int IDI_CONNECTED = 267;
constexpr int IDI_DISCONNECTED = 268;
