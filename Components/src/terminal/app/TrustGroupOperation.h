#pragma once
// A group order, stop-loss or take-profit for the trust-management library: built by the window that
// starts it (the order book, a table view), posted to the main frame with WM_USER+79 and the kind, and
// owned by whoever holds it at the moment.

#include <string>

#include "platform/kernel/Types.h"

struct STrustGroupOperation {
    // The two texts the starting window sets; their meaning is the library's and the window's.
    std::string first;
    std::string second;
    char side = 'U';   // 'B' buy, 'S' sell, 'U' none
    double price = 0;  // 0: none
};

enum ETrustGroupOperationKind : int {
    kTrustGroupOrder = 0,
    kTrustGroupStopLoss = 1,
    kTrustGroupTakeProfit = 2,
};

constexpr UINT kTrustGroupOperationMessage = 0x0400 + 79;

