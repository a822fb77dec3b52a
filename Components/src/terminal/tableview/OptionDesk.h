#pragma once
// What the option desk's window and its views ask of the option calculator that keeps their tables:
// the registry of calculator windows, each with its views and the one calculator template they share;
// the underlyings the desks show; the options a restored desk shows folded; and the stores that fold
// and unfold the desk's groups. All of it on the GUI thread.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/foundation/FileNames.h"

class COptCalcTemplateData;
namespace QvDb2 {
class CRow;
class CTable;
}  // namespace QvDb2

// What the caller of AddPositionToDidedez chose for a desk or portfolio row: the group, the quantity
// (negative for a short), and when an existing member changes, its key and opening price.
struct SModelledEntry {
    std::string group;
    double quantity = 0;
    std::int64_t memberKey = -1;
    double openPrice = 0;
};

// Why a modelled position's name cannot be the name of its point file "<name>.pt"; None when it can.
EFileNameFault CheckPositionName(std::string_view name);

namespace tablemenus {

// The commands of the desk views' row menus.
enum : UINT {
    kCmdSavePosition = 40000,
    kCmdDeletePosition = 40001,
    kCmdPositionOrders = 40003,
    kCmdPositionMarketOrders = 40004,
    kCmdCreatePosition = 40005,
    kCmdModulatorGraph = 40006,
    kCmdModulatorGraph3D = 40007,
    kCmdDynamicOrders = 40008,
    kCmdChooseQuotes = 40704,
    kCmdDeskOrderBook = 33465,
    kCmdDeskChart = 33464,
    kCmdToNewPosition = 43300,
    kCmdCloseDeskPosition = 43301,
    kCmdCloseDeskPositions = 43302,
    kCmdFirstPositionItem = 43303,
    kCmdLastPositionItem = 44300,
};
// The positions the "Добавить в моделятор" submenu can list.
constexpr int kPositionItems = kCmdLastPositionItem - kCmdFirstPositionItem + 1;

// The position a command of the submenu names: its index among ModelledPositionNames, -1 for none.
int PositionItemIndex(UINT command);

}  // namespace tablemenus

// The modulator's positions (its group rows) as the desk menus list them: in the order they were made.
std::vector<std::string> ModelledPositionNames(const QvDb2::CTable& modulator);
// A position's menu item: at most 79 characters of its name.
std::string PositionItemText(const std::string& name);

// A market the quotes pane can show: its code, its name and its instruments' codes (I_NAME).
struct SQuoteMarket {
    std::string code;
    std::string name;
    std::vector<std::string> instruments;
};
// The quotes chosen: market code -> instrument codes.
using CQuotesChoice = std::map<std::string, std::set<std::string>>;
// The choice a quotes filter stands for: under each filtered market those filtered names it lists.
CQuotesChoice QuotesChoiceOfFilter(const std::vector<SQuoteMarket>& markets,
                                   const std::vector<std::string>& boards,
                                   const std::vector<std::string>& names);

// The strikes a call or put can take, each value once (the first text of it), the highest first;
// texts that are no number are left out.
std::vector<std::string> OrderStrikes(const std::vector<std::string>& texts);

// The quotes family whose markets a dragged desk row's table stands for: the futures desk's
// "QUOTES_PSFU*", the options desk's "QUOTES_PSOP"; any other name as it is.
std::string MapCalcTableToQuotes(const std::string& table);

// One view of a calculator window, as the registry reaches it.
class IOptionDeskView {
public:
    // Reads its window's template again and redraws.
    virtual void ReloadDeskView() = 0;
    // Loads the named calculator template into its window's template and redraws; false when the window
    // has no template.
    virtual bool ApplyTemplateByName(const std::string& name) = 0;
    virtual HWND GetDeskViewWindow() const = 0;

protected:
    ~IOptionDeskView() = default;
};

// The message the registry posts to a calculator window once its views have reloaded (wParam, lParam
// 0): the window lays its panes out from its template.
constexpr UINT kOptionDeskTemplateLoadedMessage = 0x0400 + 86;  // WM_USER+86

class IOptionDesk {
public:
    // ---- calculator windows ----
    // The views of a new window, which gets a fresh template. False when the window has views already
    // (nothing changes) or already had a template (the views are kept).
    virtual bool RegisterWindow(HWND window, const std::vector<IOptionDeskView*>& views) = 0;
    // Forgets the window's views and template; false when it had no views.
    virtual bool UnregisterWindow(HWND window) = 0;
    // The window's template into `found`; false (found untouched) for a window without one.
    virtual bool FindWindowTemplate(HWND window, COptCalcTemplateData*& found) = 0;
    // Every view of the window reloads and lays itself out again, then the window hears that its
    // template is loaded; false for a window without views.
    virtual bool RefreshWindow(HWND window) = 0;
    // Every view of the window applies the named template; false for a window without views.
    virtual bool ApplyTemplateToWindow(HWND window, const std::string& name) = 0;

    // ---- what the desks show ----
    // An underlying a futures view shows, counted per view; its desk rows are built while it is shown.
    virtual void RegisterUnderlying(const std::string& emitent) = 0;
    virtual void UnregisterUnderlying(const std::string& emitent) = 0;
    // Options (their I_NAME) whose desk rows are built folded, ahead of those already waiting.
    virtual void SetCollapsedOptions(const std::vector<std::string>& names) = 0;
    // Changed fields of rows the desk table of that name holds, as their keys say; the views follow once
    // all are stored. False when the table is not the desk's or a row was not stored.
    virtual bool StoreDeskRows(const std::string& table, const std::vector<QvDb2::CRow>& rows) = 0;
    // The calculator's server has ended its initial load since it connected.
    virtual bool IsDeskLoaded() const = 0;

    // ---- the modulator's positions (DIDEDEZ_CALCOPTION) ----
    // A position of that name without instruments.
    virtual void AddEmptyPosition(const std::string& name) = 0;
    // Mode 0 adds an instrument to the entry's position from a row of a desk table, the portfolio or
    // the modulator itself; mode 1 puts the desk row's instrument, quantity and opening price in place
    // of the member `entry.memberKey`. The key stored, -1 when nothing new was.
    virtual std::int64_t AddPositionToModulator(const std::string& table, const QvDb2::CRow& row, int mode,
                                                const SModelledEntry& entry) = 0;
    // Removes the modulator's rows of these keys and totals what is left of their positions; with a
    // position's name its point file goes too. False when a row could not be removed.
    virtual bool DeleteModulatorRows(const std::vector<std::int64_t>& keys, const std::string& position) = 0;

protected:
    ~IOptionDesk() = default;
};
