#pragma once
// The configuration "graph" of a new chart of one instrument: a price zone (67 %) over a volume zone
// (33 %), each listing every numeric field of the market's quotes, all-trades and minute tables, the
// minute last price shown in the first and the minute volume in the second.

#include <string>

class CServerController;
struct SSecurityInfo;
namespace Win32 {
class CConfigNode;
}

// `broker` is the server whose tables give the fields; `serverNumber` is written as the zones' server.
// A data table with fewer columns than its catalog table gives the fields before the missing column,
// and the fault goes to the event log.
void WriteDefaultGraphConfig(CServerController& broker, const std::string& code, const std::string& market,
                             const SSecurityInfo& instrument, Win32::CConfigNode& graph, int serverNumber);
