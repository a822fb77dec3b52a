#pragma once
// The choice of the editor that the application controller's factory opens for a row request.

#include <string>

#include "terminal/tables/RowEditRequest.h"

namespace app {

// The editor class that the factory opens for a request, by the first rule of its table of table
// names (exact names before the prefixes they share), or empty when the table opens none. A rule
// may change the kind of the editor's copy (USERS_LIST: 0 becomes 11). `currentMarket` is the code
// of the current market of the request's server; `hasStrategies` whether the trading server has
// the S_STRATEGIES table.
std::string ChooseRowEditor(SEditRowRequest& copy, const std::string& currentMarket, bool hasStrategies);

}  // namespace app
