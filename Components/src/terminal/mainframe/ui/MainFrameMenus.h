#pragma once
// What the frame's menus, user layouts and command states take of the program, and the menu helpers
// other windows use.

#include <functional>
#include <string>

#include "platform/ui/frame/Menu.h"

namespace mainframe {

class CHotKeysManager;

// Which commands the server's tables allow on the current market, when the program answers for the
// frame (a test does); without one the frame answers from its own map of commands and the catalog.
class ICommandAvailability {
public:
    virtual ~ICommandAvailability() = default;
    // `category` the table category asked for (0: any); `transaction`: the transactions' side.
    virtual bool IsCommandAllowed(UINT command, int category, bool transaction) = 0;
    virtual bool MarketHasTable(const std::string& table) = 0;
};

struct SMenuServices {
    // A switch of the general settings: "AdminView", "DisableTradeMenu", "EnableOperatingStrategyMenu".
    std::function<bool(const char* name)> setting;
    // Null: the frame's own answers.
    ICommandAvailability* availability = nullptr;
    // The current market's kind (0 the main board) and its family: "equity" (equity, negotiated or
    // repo), "derivatives". Null: kind 0 of no family.
    std::function<int(const std::string& market)> marketKind;
    std::function<bool(const std::string& market, const char* family)> marketIs;
    // At least one outside trading connector is available; null: none.
    std::function<bool()> outsideConnectors;
    // The first server's option desk found its tables at the end of the load; null: no desk.
    std::function<bool()> optionDesk;
    // The server's version of the current server controller (yyyymmdd); null: 0.
    std::function<int()> serverVersion;
    // The broker status of the logged-in client; null: -2.
    std::function<int()> ownBrokerStatus;
    // A failure of the menu building, logged and not shown.
    std::function<void(const std::string& caption, const std::string& text)> showError;
    // The hot keys, when the program has them: the frame registers as the main window's handler.
    CHotKeysManager* hotKeys = nullptr;
};

// The position of the menu's first item whose text is the text, whole and byte for byte (items read
// as at most 49 characters); -1 when none.
int FindMenuItemByText(HMENU menu, const std::string& text);

// The first command id of the command bar's buttons, one a top-level item of the working menu.
constexpr UINT kCommandBarFirstButton = 0xF100;

}  // namespace mainframe
