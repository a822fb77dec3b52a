#pragma once
// Identifiers of the price level dialog ("Задать уровень") of a chart's order or level.

#include "platform/kernel/Types.h"

constexpr int IDD_SET_COMMAND_LEVEL = 564;
constexpr int IDC_COMMAND_LEVEL = 1162;
constexpr UINT IDS_LEVEL_NOT_POSITIVE = 48211;
