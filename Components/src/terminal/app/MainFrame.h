#pragma once
// What the application controller asks of the main frame: its window, made and destroyed by the
// controller's Run, and the operations its services forward to it. The main frame sits above this
// area; the program hands one to the controller through IControllerParts (ControllerParts.h).

#include <map>
#include <string>

#include "platform/kernel/Types.h"

namespace Win32 {
class CConfigNode;
}
namespace QvDb2 {
class CTableFilter;
}

class IChildWindowConfiguration;

namespace app {

// What opens a table view, chart or order book: the fields the controller sets.
struct TableViewOptions {
    // The server index starts as the controller's current one (0 without a controller).
    TableViewOptions();

    int serverIndex = 0;
    std::string table;
    std::string market;
    std::string instrument;
    // A table view of the rows this lets through (not owned); none: every row.
    QvDb2::CTableFilter* filter = nullptr;
    // A table view's cell drawer, row menu and totals kinds; 0: the view's own.
    int draw = 0;
    int ctxMenu = 0;
    int totals = 0;
};

class IMainFrame {
public:
    virtual ~IMainFrame() = default;

    // The main window: no parent, the default rectangle, not shown yet; null when it cannot be made.
    virtual HWND Create(DWORD style, DWORD exStyle) = 0;
    // The show command the frame keeps: 10 (the default) from its construction, replaced by that of
    // the window placement its configuration restores.
    virtual int GetShowCommand() const = 0;
    // Its window has been destroyed: the frame forgets the handle.
    virtual void OnWindowDestroyed() = 0;
    // The updater library binding goes with the frame.
    virtual void ReleaseUpdater() = 0;

    // ---- opening windows; each gives the new window, null when none opened ----
    virtual HWND OpenChart(const TableViewOptions& options, Win32::CConfigNode* node, bool first,
                           bool second) = 0;
    virtual HWND OpenOrderBookEx(const TableViewOptions& options) = 0;
    virtual HWND OpenDataRequestChart(const TableViewOptions& options, Win32::CConfigNode* node,
                                      int request) = 0;
    virtual HWND OpenTableView(const TableViewOptions& options, Win32::CConfigNode* node, bool visible) = 0;

    // ---- markets, clients and the window list ----
    virtual void RefreshMarketsView() = 0;
    // The markets view selects the current market.
    virtual void SelectMarket(const std::string& code) = 0;
    // The windows that depend on the current client follow it.
    virtual void OnCurrentClientChanged() = 0;
    virtual void AddChildWindow(IChildWindowConfiguration* window) = 0;
    virtual void RemoveChildWindow(IChildWindowConfiguration* window) = 0;
    // Fills the map (emptied first) with window id -> title of the workspaces; the active one.
    virtual int GetWorkspaceWindows(std::map<int, std::string>& windows) = 0;
    virtual int GetActiveWorkspace() = 0;
    // A menu-select notification (WM_MENUSELECT's parameters): the status bar shows the prompt.
    virtual void OnMenuSelect(WPARAM wParam, LPARAM lParam) = 0;
    // The status bar's message pane shows the text until a menu prompt replaces it.
    virtual void ShowStatusText(const std::string& text) { (void)text; }
};

}  // namespace app
