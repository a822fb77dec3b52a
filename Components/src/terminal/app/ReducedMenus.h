#pragma once
// Reduced mode: the broker's server sends the parameter "QV_BEST" with the value "1", and the main
// menu and the chart's context menu then leave out a fixed set of commands (portfolios, margin and
// risk data, stop-loss, take-profit and alert orders, transfers and reports, the back-office
// reference tables, strategies, scanners, option tools and others). It is a display rule only: the
// server refuses what a user of the reduced mode may not do (docs/server-contract.md). The menus
// themselves are trimmed by RemoveRedundantMenuSeparators (app/ui).

#include <array>
#include <string>

#include "platform/kernel/Types.h"

namespace app {

// The 92 commands the reduced mode leaves out.
inline constexpr std::array<UINT, 92> kReducedModeCommands = {
    33089, 33441, 32952, 32984, 32960, 32953, 32961, 32903, 33548, 32922, 33607, 33559, 33082, 33016,
    33588, 33589, 33593, 33590, 33591, 33595, 33594, 33596, 33021, 33022, 32963, 33064, 32986, 33518,
    33406, 33467, 33547, 32791, 33045, 32793, 219,   32921, 33437, 32931, 32965, 32999, 33244, 33248,
    32996, 32880, 32975, 32913, 32872, 32906, 32907, 33119, 33117, 32869, 33002, 33604, 33601, 33613,
    33614, 33606, 33640, 32866, 32876, 32865, 32861, 33162, 33598, 33489, 32914, 32915, 32908, 32917,
    32916, 32910, 33147, 33146, 33060, 33059, 33041, 32939, 33039, 33077, 33621, 33622, 32877, 32924,
    32878, 32923, 33493, 33109, 33150, 33578, 33579, 33642,
};

bool IsReducedModeCommand(UINT command);

// The server's "QV_BEST" value as GetServerParameter gives it (`present` false when not sent).
inline bool IsReducedMenuMode(bool present, const std::string& value) { return present && value == "1"; }

}  // namespace app
