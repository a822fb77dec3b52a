#pragma once
// The account the Trade settings remember, chosen in an editor's account combo.

#include <string>

#include "platform/ui/Window.h"

class CSettings;

// Selects the item QvOrder::DefaultAccountItem gives for the combo's items, the market (its name) and
// the client (its full name); nothing without settings or items.
void SelectDefaultAccount(HWND accounts, const CSettings* settings, const std::string& marketName,
                          const std::string& clientName);
