#pragma once
// What a frame window is made of, with the Windows names and numbers: the frame window (a main window
// whose children live in its client area and which hosts docking panes), the MDI client (tabbed
// document windows, WS_EX_MDICHILD children), docking panes, the re-bar host, accelerator tables,
// idle handlers, and the command-state mechanism that greys and checks menu items and tool bar
// buttons by command id.

#include <unordered_map>
#include <vector>

#include "platform/ui/Resource.h"
#include "platform/ui/Window.h"

// A top-level window whose children are laid out by the program inside its client area; its popup
// windows of kDockingPaneClass dock at its sides.
inline constexpr const char* kFrameWindowClass = "PlatformFrame";
// The MDI client: child windows made in it with WS_EX_MDICHILD become its tabbed documents.
inline constexpr const char* kMdiClientClass = "MDIClient";
// WM_MDISETMENU's window menu lists the children whose tabs show, in the order they were made, as
// commands from this id on; the frame's command of one of them activates it.
constexpr UINT kMdiFirstChildId = 0xFF00;
// Past nine children the list ends with "Другие окна..." under this id, which opens "Выбор окна"
// with every child listed.
constexpr UINT kMdiMoreWindowsId = kMdiFirstChildId + 9;
// The child of such a command (for kMdiMoreWindowsId the one chosen in "Выбор окна", modal over the
// client's window), null for any other command or a cancelled choice.
HWND GetMdiChildOfCommand(HWND mdiClient, UINT id);
// The tab of an MDI child: shown or not while the child lives (a hidden child keeps its tab unless
// told); FALSE for a window that is no MDI child.
BOOL ShowMdiChildTab(HWND child, BOOL shown);
// The place of an MDI child's tab among all the client's tabs (hidden ones too); -1 for no child.
int GetMdiChildTabIndex(HWND child);
// Sent to an MDI child whose tab the user right-clicked (lParam the screen point, x in the low word).
// Left to the default processing, the child's window menu opens there: close, next window.
UINT MdiChildTabMenuMessage();
// The button of an MDI child's caption, which sits on its tab: `width` pixels across and
// kMdiCaptionButtonHeight down, before the tab's text. The child paints it on WM_NCPAINT and hears the
// non-client mouse messages over it (Messages.h). FALSE for a window that is no MDI child.
constexpr int kMdiCaptionButtonHeight = 14;
BOOL SetMdiChildCaptionButton(HWND child, int width, BOOL shown);
// The shown button's place in screen coordinates; FALSE when the child shows none.
BOOL GetMdiChildCaptionButtonRect(HWND child, RECT* rect);
// Paints the button again at once.
BOOL RedrawMdiChildCaptionButton(HWND child);
// WM_NOTIFY from the MDI client to its parent: the user dragged a tab to another place.
constexpr UINT MDITN_TABMOVED = static_cast<UINT>(-563);
// A pane docked in the frame that owns it (a popup of a kFrameWindowClass window); its text is the
// caption and its children fill it.
inline constexpr const char* kDockingPaneClass = "PlatformDockingPane";
// Docks a pane at a side of its frame (DOCK_LEFT, DOCK_TOP, DOCK_RIGHT, DOCK_BOTTOM), `size` pixels
// across the side; panes docked at one side share it.
constexpr int DOCK_LEFT = 0;
constexpr int DOCK_TOP = 1;
constexpr int DOCK_RIGHT = 2;
constexpr int DOCK_BOTTOM = 3;
BOOL DockPaneToSide(HWND pane, int side, int size);
// A pane counts as shown when its window is, or when it is docked in a group of panes that is shown
// with another pane's tab in front.
BOOL IsDockingPaneVisible(HWND pane);
// Where a pane stands: docked at a side (`size` pixels across it) or floating over `floating` (screen
// coordinates), and the pane whose box it shares with tabs (null when it has a box of its own).
struct DockPanePlacement {
    int side = DOCK_BOTTOM;
    BOOL floated = FALSE;
    int size = 0;
    RECT floating{};
    HWND sharesBoxWith = nullptr;
};
BOOL GetDockPanePlacement(HWND pane, DockPanePlacement* placement);
// Shown or hidden as `shown` says; a pane that shares a box goes behind that pane's tab.
BOOL SetDockPanePlacement(HWND pane, const DockPanePlacement& placement, BOOL shown);
// The re-bar host: its children (tool bars) one under another; its height follows theirs.
inline constexpr const char* REBARCLASSNAME = "ReBarWindow32";

// The re-bar's bands: each holds one child (a tool bar), rows start at a band with RBBS_BREAK, a
// hidden band takes no room. A band with RBBS_USECHEVRON is no wider than its row: its tool bar offers
// the buttons that do not fit from the chevron at its end. Children made in the re-bar without a band
// are stacked under the rows.
constexpr UINT RB_INSERTBAND = WM_USER + 1;  // wParam the index (-1: at the end), lParam the info
constexpr UINT RB_DELETEBAND = WM_USER + 2;
constexpr UINT RB_SETBANDINFO = WM_USER + 6;  // wParam the index, lParam the info (its fMask fields)
constexpr UINT RB_GETBANDCOUNT = WM_USER + 12;
constexpr UINT RB_GETROWCOUNT = WM_USER + 13;
constexpr UINT RB_IDTOINDEX = WM_USER + 16;  // -1 when no band has that id
constexpr UINT RB_GETRECT = WM_USER + 9;     // wParam the index, lParam a RECT in the re-bar
// The re-bar's preferred height for the bands it holds.
constexpr UINT RB_GETBARHEIGHT = WM_USER + 27;
constexpr UINT RB_GETBANDINFO = WM_USER + 29;
constexpr UINT RB_SHOWBAND = WM_USER + 35;  // wParam the index, lParam show
constexpr UINT RB_MOVEBAND = WM_USER + 39;  // wParam from, lParam to

constexpr UINT RBBS_BREAK = 0x1;
constexpr UINT RBBS_CHILDEDGE = 0x4;
constexpr UINT RBBS_HIDDEN = 0x8;
constexpr UINT RBBS_USECHEVRON = 0x200;

constexpr UINT RBBIM_STYLE = 0x1;
constexpr UINT RBBIM_CHILD = 0x10;
constexpr UINT RBBIM_CHILDSIZE = 0x20;
constexpr UINT RBBIM_SIZE = 0x40;
constexpr UINT RBBIM_ID = 0x100;
constexpr UINT RBBIM_IDEALSIZE = 0x200;

struct REBARBANDINFO {
    UINT cbSize = sizeof(REBARBANDINFO);
    UINT fMask = 0;
    UINT fStyle = 0;
    HWND hwndChild = nullptr;
    UINT cxMinChild = 0;
    UINT cyMinChild = 0;
    UINT cx = 0;  // the band's width; 0: its child's preferred width
    UINT wID = 0;
    UINT cxIdeal = 0;
};

// --- accelerators --------------------------------------------------------------------------------

// ACCEL and its flags are the resource layer's (platform/ui/Resource.h).
using HACCEL = struct HACCEL__*;

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
// A new table of the registered accelerator resource `name` (a MAKEINTRESOURCE number); null when
// there is none. The module is not looked at. DestroyAcceleratorTable frees it.
HACCEL LoadAccelerators(HINSTANCE instance, const char* name);
BOOL DestroyAcceleratorTable(HACCEL table);
int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count);
// A key-down message that matches an entry becomes WM_COMMAND (high word 1: from an accelerator) to
// the window; non-zero when it did.
int TranslateAccelerator(HWND window, HACCEL table, MSG* message);
// The MDI keys of the client's active child, as WM_SYSCOMMAND to it: Ctrl+F4 SC_CLOSE, Ctrl+F6
// SC_NEXTWINDOW, Ctrl+Shift+F6 SC_PREVWINDOW (not with Alt). TRUE when the key was one of them and a
// child was active.
BOOL TranslateMDISysAccel(HWND mdiClient, MSG* message);

namespace platform::ui {

// --- idle handlers -------------------------------------------------------------------------------

// Runs when the GUI thread's loop has nothing left to do (after the messages that woke it).
class IdleHandler {
public:
    virtual ~IdleHandler() = default;
    virtual BOOL OnIdle() = 0;
};

void AddIdleHandler(IdleHandler* handler);
void RemoveIdleHandler(IdleHandler* handler);
// Runs the idle handlers now (the loop does it by itself; tests call it to skip waiting).
void RunIdleHandlers();

// --- command states ------------------------------------------------------------------------------

// Where a command's state is shown.
constexpr WORD UPDUI_MENUPOPUP = 0x0001;
constexpr WORD UPDUI_TOOLBAR = 0x0008;

struct UpdateUIEntry {
    WORD id;
    WORD kinds;
};
// The map's end.
constexpr UpdateUIEntry kUpdateUIEnd{0xFFFF, 0};

// The enabled and checked state of the commands of a map, shown in pop-up menus as they open and on
// the tool bars it is given when UIUpdateToolBar runs. A command not in the map changes nothing.
class UpdateUI {
public:
    // The map ends with kUpdateUIEnd; every command starts enabled and unchecked.
    explicit UpdateUI(const UpdateUIEntry* map);

    BOOL UIEnable(UINT id, BOOL enable);
    BOOL UISetCheck(UINT id, int check);
    // Whether the command is in the map; its states when it is.
    bool UIGetState(UINT id, bool& enabled, int& check) const;
    bool UIIsEnabled(UINT id) const;

    void UIAddToolBar(HWND toolBar);
    void UIRemoveToolBar(HWND toolBar);
    // Puts the states of the tool-bar kind onto the buttons that changed since the last time.
    void UIUpdateToolBar(bool force = false);
    // Puts the states of the pop-up kind onto the menu's items (called on WM_INITMENUPOPUP).
    void UIUpdateMenuPopup(HMENU menu);

private:
    struct State {
        UpdateUIEntry entry;
        bool enabled = true;
        int check = 0;
        bool changed = true;
    };
    State* Find(UINT id);
    const State* Find(UINT id) const;

    std::vector<State> m_states;
    // Each command's first state: the frame asks for every command on each idle pass.
    std::unordered_map<UINT, std::size_t> m_byId;
    std::vector<HWND> m_toolBars;
};

}  // namespace platform::ui
