#pragma once
// What a child frame of the main window asks of the one view it hosts (table views, order books,
// charts, news and message windows...), and the record dragged between the program's views. The
// record never leaves the process.

#include <any>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"
#include "terminal/tables/values/Row.h"

namespace Win32 {
class CConfigNode;
}
class CViewConfig;
struct MSG;

// The format under which the program's own drags carry an SDragDropData: only a drag of this process
// in this format shows a target its record.
constexpr char kDragDropDataFormat[] = "{F22C459B-276C-4B6E-9994-07149D7D523A}";

// A record travels by value, what it describes included: a view that takes it works on its copies
// and never on the source's objects. The source window is its only reference to another window, and
// the index means something only in that window.
struct SDragDropData {
    enum EKind { kNone = 0, kTableRow = 1, kChartSeries = 2, kChartIndicator = 3 };

    int kind = kNone;
    int serverIndex = 0;
    // A row's table (possibly after a "*"), or the display name of a chart's series or indicator.
    std::string name;
    QvDb2::CRow values;
    // A row's base column the drag began on; -1 for none.
    int column = -1;
    HWND sourceWindow = nullptr;
    // A chart's zone the series or indicator came from.
    int index = 0;
    // A chart series: the instrument's entry showing only that series; an indicator: its entry.
    std::any entry;
};

// What a view reports as its kind (GetViewType).
enum EChildViewType {
    kViewTable = 0,
    kViewOrderBook = 1,
    kViewChart = 2,
    kViewChartAlternative = 3,
    kViewNewsWindow = 4,
    kViewTalkingSystem = 5,
    kViewOptionGraph = 6,
    kViewSplitFrame = 7,
    kViewNews = 8,
    kViewOrderPacks = 9,
    kViewPack = 10,
    kViewMarketScanners = 11,
    kViewPicture = 12,
};

// Link modes (GetLinkMode): a source of the linked instrument, a receiver, or not linked.
enum ELinkMode { kLinkSource = 0, kLinkReceiver = 1, kLinkNone = 2 };

// The instrument that linked windows follow, in wParam of the view's link messages: WM_USER+403 shows
// it, WM_USER+404 fills it from the selected row. Both empty: nothing is selected.
struct SLinkedSelection {
    std::string board;
    std::string code;
};
constexpr UINT kLinkApplySelectionMessage = 0x0400 + 403;  // WM_USER+403
constexpr UINT kLinkGetSelectionMessage = 0x0400 + 404;

// The desk commands of a view's menu, 41000 + the desk's index up to 41100: the view posts
// kViewMoveToDeskMessage (its frame, the index) to the main window, which moves the frame there.
constexpr UINT kViewMoveToDeskMessage = 0x0400 + 70;  // WM_USER+70
// To a view's frame: wParam the manual's topic that the help key opens while the frame is active.
constexpr UINT kSetFrameHelpIdMessage = 0x0400 + 105;  // WM_USER+105
// The desk that command names; -1 for any other command.
constexpr int DeskOfViewCommand(unsigned command) {
    return command >= 41000 && command <= 41100 ? static_cast<int>(command - 41000) : -1;
}

class IChildFrameView {
public:
    virtual ~IChildFrameView() = default;

    virtual std::string GetTitle() = 0;
    // Fills the rest of the window's configuration record; false when the view has nothing to save.
    virtual bool GetWindowDescription(CViewConfig& config, DWORD flags) {
        (void)config, (void)flags;
        return false;
    }
    // Restores the view from its saved element (null: a view opened without configuration).
    virtual bool LoadState(const Win32::CConfigNode* element) {
        (void)element;
        return false;
    }
    // A message the main frame relays to every child, or a link message.
    virtual LRESULT OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        (void)message, (void)wParam, (void)lParam;
        return 0;
    }
    virtual HWND CreateViewWindow(HWND parent, const RECT& rect, DWORD style) = 0;
    virtual void Activate(bool active) = 0;
    virtual int GetViewType() const = 0;
    virtual int GetLinkMode() const { return kLinkNone; }
    // Whether the view takes the record at the screen point.
    virtual bool CanDrop(const SDragDropData& data, POINT point) {
        (void)data, (void)point;
        return false;
    }
    // effect: the drop effect the view reports (0 none).
    virtual bool Drop(DWORD keyState, const SDragDropData& data, POINT point, DWORD& effect) {
        (void)keyState, (void)data, (void)point;
        effect = 0;
        return false;
    }
    virtual void DragLeave() {}
    virtual bool PreTranslateMessage(MSG* message) {
        (void)message;
        return false;
    }
    virtual bool HasFocus() const { return true; }
};
