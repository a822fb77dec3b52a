// The second-language resource library (QvAdminResourceDll): the program's texts in English, by the
// same ids as the program's own. A text missing here is shown in the first language.
#include <map>

#include "terminal/app/Strings.h"
#include "terminal/res/app/Resource.h"

namespace {

// Built on the first lookup and kept until the library is unloaded. The values are string
// literals, so the map owns no text. Keys must be unique: a std::map built from a list keeps one
// entry per key and drops a repeated one silently. The %s in a text must match the first
// language's in number and order, since the caller passes the same arguments for both:
// IDS_UPDATER_UNUSABLE has path, then reason, in both tables.
const std::map<unsigned, const char*>& Texts() {
    static const std::map<unsigned, const char*> texts{
        {app::IDS_ALREADY_RUNNING, "One copy of the program is already running from this folder."},
        {app::IDS_CANNOT_START, "The program cannot be started"},
        {app::IDS_CONDITION_NOT_USED, "Not used"},
        {app::IDS_EVENT_CAPTION_NOTICE, "Attention!"},
        {app::IDS_EVENT_CAPTION_ERROR, "Error."},
        {app::IDS_ATTENTION, "Attention"},
        {app::IDS_RECONNECT_TO_APPLY, "These changes take effect only after reconnecting."},
        {app::IDS_SERVER, "Server"},
        {app::IDS_GO_LIBRARY_STARTED, "The margin library has started"},
        {app::IDS_GO_LIBRARY_FAILED, "The margin library failed to start "},
        {app::IDS_SETTINGS_NOT_SAVED, "The settings were not saved"},
        {app::IDS_SETTINGS_NOT_LOADED, "The settings were not loaded"},
        {app::IDS_SETTINGS_DAMAGED_KEPT,
         "The settings file could not be read: %s\nIts copy was kept as \"%s\". The defaults apply until the "
         "settings are saved."},
        {app::IDS_SETTINGS_DAMAGED,
         "The settings file could not be read: %s\nThe defaults apply until the settings "
         "are saved."},
        {app::IDS_SETTINGS_MISSING, "The settings file \"%s\" was not found; the defaults apply."},
        {app::IDS_PASSWORD_NOT_SAVED,
         "The password (%s) was not saved: the data protection key is not available (%s)."},
        {app::IDS_PASSWORD_LOST, "The saved password (%s) cannot be read by this user; enter it again."},
        {IDS_MARKET_NOT_CHOSEN,
         "You are trying to work with data of a market that is not in your list. Markets are chosen in the "
         "menu "
         "View -> Choose markets."},
        {IDS_ATTENTION_USER, "Attention, user!"},
        {IDS_SECOND_LANGUAGE_MISSING,
         "The library of the second interface language is missing or damaged; the program's texts are shown "
         "in "
         "Russian."},
        {IDS_UPDATER_UNUSABLE, "The update library \"%s\" cannot be used: %s"},
        {IDS_UPDATER_CAPTION, "Program update"},
        {IDS_CONFIG_ENTRY_SKIPPED, "Configuration file \"%s\": an entry was left out (%s)."},
        {IDS_CONFIG_CAPTION, "Configuration file"},
        {IDS_MANUAL_SITE_MISSING, "The user's guide was not found. The program looked for it here:"},
        {40001, "Error"},
        {40036, "Confirmation"},
    };
    return texts;
}

}  // namespace

// The one symbol exported by this source on purpose: extern "C" keeps the name unmangled, so it
// can be found by its plain name, and default visibility keeps it exported even when the build
// hides symbols. The result points into the library's own constant data: the caller must not free
// it, nor use it after unloading the library.
extern "C" __attribute__((visibility("default"))) const char* QvResourceString(unsigned id) {
    const auto& texts = Texts();
    const auto it = texts.find(id);
    // Null means "no text here", not an error. For example 48122 gives "Program update", while 126
    // has no entry in the map and gives null, which leaves the choice of a fallback to the caller.
    return it == texts.end() ? nullptr : it->second;
}
