#pragma once
// What the settings pages decide without windows: the address list's item texts and how they read
// back, the numbers typed into the pages, the key file of the first crypto system, the sound events
// and the confirmation switches the pages show.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/app/settings/ServerSettings.h"
#include "terminal/app/settings/SettingsRecords.h"

class CFileHandle;

namespace settings_pages {

// "address:port (description)", as the address list shows an address.
std::string FormatHostItem(const SHostAddress& host);
// The address before the first ":", the port as atoi reads the text between it and the first blank,
// the description between the first "(" and the first ")" (empty when the ")" comes first).
SHostAddress ParseHostItem(const std::string& item);
// Whether an item names that address and port text, as the address and port parts compare.
bool HostItemIs(const std::string& item, const std::string& address, const std::string& port);
std::string WithoutSpaces(std::string text);

// A signed decimal number between blanks within [low, high]; false for any other text.
bool ReadNumber(const std::string& text, int low, int high, int& value);

// The key file's readers; both advance the file. A tag is 5 bytes: with `version`, the first four must
// match and the fifth, less '0', goes there; without, all five must. A string is a 32-bit little-endian
// length and that many bytes, its text ending at the first zero; a zero length, a short read or a
// length beyond the rest of the file is refused.
bool ReadKeyFileTag(CFileHandle& file, const char (&expected)[6], int* version);
bool ReadKeyFileString(CFileHandle& file, std::string& text);
// The user's and the server's names from a key file; false (the names unchanged) for a file that is
// missing, unreadable or not of the format. The file is opened for reading only.
bool ReadSecurityKeyFile(const std::string& path, std::string& user, std::string& server);

// The sound page's events, in the order of its rows.
struct SSoundEvent {
    const char* name;  // the alarm's key in the settings
    int combo;
    int button;
    UINT textId;  // the event as the sound dialog names it
    int modes;    // 2: "Нет", "Один раз"; 3: also "Все время"
    int kind;     // the sound player's number for the event's repeating sound
};
extern const SSoundEvent kSoundEvents[9];
const SSoundEvent* FindSoundEvent(int control);
// Puts every event into the table with an empty sound file, leaving the mode of one already there and
// the entries of other names alone.
void ResetEvents(std::map<std::string, SAlarmSetting>& events);

// The confirmations page's switches: the warning's name and its box.
struct SWarningSwitch {
    const char* name;
    int check;
};
extern const SWarningSwitch kWarningSwitches[9];

// The order ticket's fields in their default cursor order: the control and the text naming it.
struct SCursorField {
    int control;
    UINT textId;
};
extern const SCursorField kCursorOrder[10];
using TextLoader = std::function<std::string(UINT id)>;
// The ten fields in the default order, named in the current language.
std::vector<STradeControl> DefaultCursorOrder(const TextLoader& text);
// The stored order kept: each entry is matched to its field by control, else by its stored name;
// the names become the current language's; unknown and repeated entries go and fields not named
// follow in the default order.
void KeepCursorOrder(std::vector<STradeControl>& controls, const TextLoader& text);
// The period as C's atoi reads it; 0 to 9 seconds are refused but 0 itself (no valuation).
int ReadPeriodText(const std::string& text);
bool IsRefusedPeriod(int seconds);

}  // namespace settings_pages
