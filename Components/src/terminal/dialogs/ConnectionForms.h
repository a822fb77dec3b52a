#pragma once
// What the login and server address dialogs decide about their texts, apart from their windows.

#include <string>
#include <string_view>

#include "terminal/app/settings/ServerSettings.h"

// The port an address dialog proposes for a new address.
inline constexpr char kDefaultPortText[] = "2900";

// The login dialog's caption: the server text ("Сервер") and, when LastHost names an address of the
// list, a blank and that address's description.
std::string BuildConnectionCaption(const std::string& serverText, const SConnectionSettings& connection);

// SavePasswd as the login dialog shows it: a value outside 0 to 2 is 0.
int NormalizeSavePasswd(int savePasswd);

// A port as the address list keeps it: decimal digits only, 1 to 65535.
bool IsValidPortText(std::string_view text);

// An address the list can keep: not empty or blanks only. The settings file ends the list at the first
// empty address, so one would drop every address after it.
bool IsGivenAddressText(std::string_view text);
