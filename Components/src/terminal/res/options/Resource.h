#pragma once
// Identifiers of the option desk's texts.

#include "platform/kernel/Types.h"

// An expiry header: the futures, the days to expiry and the settlement.
constexpr UINT IDS_OPTION_EXPIRY_HEADER = 40382;
constexpr UINT IDS_OPTION_SETTLE_MARGINED = 40383;
constexpr UINT IDS_OPTION_SETTLE_PREMIUM = 40384;
