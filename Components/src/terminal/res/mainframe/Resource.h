#pragma once
// Texts of the main frame. "Ошибка" (40001) is the formula area's text of the same number.

#include "platform/kernel/Types.h"

// The frame's reduced form: no trading system is active.
constexpr UINT IDS_NO_TRADING_SYSTEM = 40031;
constexpr UINT IDS_ERROR_CAPTION = 40001;
// Closing while orders, stop-losses or take-profits are still active.
constexpr UINT IDS_ACTIVE_ORDERS_REMAIN = 182;
constexpr UINT IDS_WARNING_CAPTION = 123;
// The captions of the four docking panes.
constexpr UINT IDS_PANE_EVENTS = 40184;
constexpr UINT IDS_PANE_INFO = 40185;
constexpr UINT IDS_PANE_CLIENTS = 40186;
constexpr UINT IDS_PANE_FILES = 40187;
