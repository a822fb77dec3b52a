#pragma once
// The text an order confirmation shows: "label: value" lines of the order's parameters under a first
// line that asks (the plain form) or names the strategy (the strategy form, which leaves out the
// client, account, code and margin lines and ends with the question whether to send).

#include <string>

struct SOrderDescription;

namespace connectors {
class IRouteServices;
}

std::string BuildOrderConfirmText(connectors::IRouteServices& services, SOrderDescription& order,
                                  bool strategyForm);

// The key of a strategy order's confirmation: "<strategy>_<instrument>".
std::string StrategyConfirmKey(const SOrderDescription& order);
