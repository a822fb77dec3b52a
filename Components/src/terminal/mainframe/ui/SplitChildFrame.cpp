/*
 * Hosts several option lists in one MDI child window, arranged by a binary tree whose leaves hold
 * views and whose other nodes are splitters. WM_CREATE builds the windows from the tree, parents
 * before children and first pane before second, and records each splitter with its orientation in
 * two parallel vectors. Saving and the template layout find splitters by that order alone. Later
 * messages go to the focused pane, to the pane under the cursor or, for scrolling and selection,
 * from one list to the other two. The desk is optional; it knows the window from creation to
 * WM_DESTROY and supplies its template.
 */
#include "terminal/mainframe/ui/SplitChildFrame.h"

#include <algorithm>
#include <exception>

#include "platform/kernel/Resource.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/ScrollBar.h"
#include "platform/ui/controls/Splitter.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/controls/GDIManager.h"
#include "terminal/foundation/Exception.h"
#include "terminal/res/options/Resource.h"
#include "terminal/tableview/OptionDesk.h"
#include "terminal/tableview/TableViewMessages.h"
#include "terminal/templates/OptCalcTemplate.h"

namespace mainframe {
namespace split_frame {

constexpr DWORD kPaneStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr char kSplitsError[] =
    "Splits configuration error detected in CSplitChildFrame. Cannot build config.";

// What a splitter of the desk's layout shows.
enum class EPanes { Both, FirstOnly, SecondOnly };

int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace split_frame

using namespace split_frame;

// A node with a view is a leaf: the walks over the tree test `view` first and then ignore the
// split fields and child panes.
std::unique_ptr<SPaneNode> SPaneNode::Leaf(std::unique_ptr<CTableView_OptionCalculator> view) {
    auto node = std::make_unique<SPaneNode>();
    node->view = std::move(view);
    return node;
}

// A type of 0 stacks the panes one above the other, any other value puts them side by side. The
// percentage is the first pane's share.
std::unique_ptr<SPaneNode> SPaneNode::Split(int type, int exStyle, int percent,
                                            std::unique_ptr<SPaneNode> first,
                                            std::unique_ptr<SPaneNode> second) {
    auto node = std::make_unique<SPaneNode>();
    node->splitType = type;
    node->splitExStyle = exStyle;
    node->splitPosPct = percent;
    node->pane1 = std::move(first);
    node->pane2 = std::move(second);
    return node;
}

CSplitChildFrame::CSplitChildFrame(std::unique_ptr<SPaneNode> root, const WINDOWPLACEMENT* placement,
                                   int workspaceId, IOptionDesk* desk, IChildFrameHost* host)
    : CMdiChildFrame(placement, workspaceId, host),
      m_desk(desk),
      m_root(root ? std::move(root) : std::make_unique<SPaneNode>()) {}

CSplitChildFrame::~CSplitChildFrame() = default;

// Once the window exists the object belongs to it and lives until OnFinalMessage asks for its
// deletion, so the pointer lets go. If creation fails, the pointer still holds the frame and
// deletes it.
HWND CSplitChildFrame::Open(std::unique_ptr<CSplitChildFrame> frame, HWND mdiClient, DWORD style) {
    if (!frame) return nullptr;
    const HWND window =
        frame->Create(mdiClient, RECT{CW_USEDEFAULT, 0, CW_USEDEFAULT + 800, 600}, "", style, WS_EX_MDICHILD);
    if (window) frame.release();
    return window;
}

// ---- the panes ----

std::vector<CTableView_OptionCalculator*> CSplitChildFrame::CollectPaneViews() const {
    std::vector<CTableView_OptionCalculator*> views;
    // The second pane is pushed before the first, so the first comes off the stack earlier. The
    // views therefore come out in layout order, and front() is the first pane, which supplies the
    // caption and is the fallback for the focus.
    std::vector<const SPaneNode*> stack{m_root.get()};
    while (!stack.empty()) {
        const SPaneNode* node = stack.back();
        stack.pop_back();
        if (!node) continue;
        if (node->view) {
            views.push_back(node->view.get());
            continue;
        }
        stack.push_back(node->pane2.get());
        stack.push_back(node->pane1.get());
    }
    return views;
}

// Falls back to the first pane when no list has the focus, so a command still finds a target. The
// result is null only in a frame without views.
CTableView_OptionCalculator* CSplitChildFrame::GetFocusedPaneView() const {
    const std::vector<CTableView_OptionCalculator*> views = CollectPaneViews();
    for (CTableView_OptionCalculator* view : views)
        if (view->HasFocus()) return view;
    return views.empty() ? nullptr : views.front();
}

CTableView_OptionCalculator* CSplitChildFrame::GetPaneViewAtCursor() const {
    POINT cursor{};
    if (!GetCursorPos(&cursor)) return nullptr;
    for (CTableView_OptionCalculator* view : CollectPaneViews()) {
        if (!view->m_hWnd || !IsWindowVisible(view->m_hWnd)) continue;
        // ScreenToClient overwrites the point, so each view converts a fresh copy of the screen
        // position.
        POINT point = cursor;
        RECT client{};
        if (ScreenToClient(view->m_hWnd, &point) && GetClientRect(view->m_hWnd, &client) &&
            PtInRect(&client, point))
            return view;
    }
    return nullptr;
}

CTableView_OptionCalculator* CSplitChildFrame::ListOfKind(int kind) const {
    CTableView_OptionCalculator* found = nullptr;
    // A later pane of a kind replaces an earlier one.
    for (CTableView_OptionCalculator* view : CollectPaneViews())
        if (view->GetViewKind() == kind) found = view;
    // A view whose list window is not there counts as missing, which lets the callers send
    // messages to the list without a check of their own.
    return found && found->GetList() && IsWindow(found->GetList()) ? found : nullptr;
}

// Creates a node's window and then, recursively, those of its panes, which need the splitter as
// their parent. The frame's own window must exist already. A pane that cannot be created leaves
// its place empty while the rest is still built.
HWND CSplitChildFrame::BuildPanes(HWND parent, SPaneNode& node, const RECT& rect) {
    if (node.view) {
        // Set before the view's window is created, so the view knows its frame while that window
        // is being made.
        node.view->SetCalculatorWindow(m_hWnd);
        return node.view->CreateViewWindow(parent, rect, kPaneStyle);
    }
    const bool vertical = node.splitType != 0;
    const HWND splitter = CreateWindowEx(
        0, SPLITTER_CLASS, nullptr, kPaneStyle | (vertical ? 0 : SPS_HORIZONTAL), rect.left, rect.top,
        rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
    if (!splitter) return nullptr;
    // Without a style of their own the panes keep their shares as the frame is sized.
    const DWORD exStyle =
        node.splitExStyle != 0 ? static_cast<DWORD>(node.splitExStyle) : SPS_EX_PROPORTIONAL;
    SendMessage(splitter, SPM_SETEXTENDEDSTYLE, 0, static_cast<LPARAM>(exStyle));
    // A vertical splitter with a style of its own ignores splitPosPct and starts at nine tenths:
    // 1000 pixels wide, its bar stands at 900. The others use the percentage, held between 0 and
    // 100 so that a bad saved value cannot push the bar out.
    if (vertical && node.splitExStyle != 0)
        SendMessage(splitter, SPM_SETPOS, static_cast<WPARAM>((rect.right - rect.left) * 9 / 10), TRUE);
    else
        SendMessage(
            splitter, SPM_SETPROPORTIONALPOS,
            static_cast<WPARAM>(std::clamp(node.splitPosPct, 0, 100) * kSplitterProportionalScale / 100),
            TRUE);
    // Both vectors grow together and before the recursion, so a splitter's index is its place in a
    // parent-first walk. SavePanes counts the same way and ApplyTemplateLayout uses fixed indices;
    // moving these lines below the recursion would break both.
    m_splitters.push_back(splitter);
    m_orientations.push_back(vertical ? 1 : 0);
    // Child windows are placed relative to the splitter, so the origin is 0, 0 whatever `rect`
    // was.
    const RECT inside{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    if (node.pane1)
        if (const HWND first = BuildPanes(splitter, *node.pane1, inside))
            SendMessage(splitter, SPM_SETPANE, 0, reinterpret_cast<LPARAM>(first));
    if (node.pane2)
        if (const HWND second = BuildPanes(splitter, *node.pane2, inside))
            SendMessage(splitter, SPM_SETPANE, 1, reinterpret_cast<LPARAM>(second));
    return splitter;
}

LRESULT CSplitChildFrame::OnCreate() {
    m_mdiClient = GetParent(m_hWnd);
    if (const HICON icon = GetGDIManager().GetIcon(IDI_OPTION_DESK, 16, 16))
        SendMessage(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // No exception may leave a window procedure. Here it becomes -1, which makes the window's
    // creation fail.
    try {
        m_clientWindow = BuildPanes(m_hWnd, *m_root, client);
    } catch (const std::exception&) {
        return -1;
    } catch (const Win32::CException&) {
        return -1;
    }
    const std::vector<CTableView_OptionCalculator*> views = CollectPaneViews();
    if (!views.empty()) {
        SetCaption(views.front()->GetTitle().c_str());
        // Comes after the panes are built; the desk receives pointers to the views, which this
        // frame's tree goes on owning.
        if (m_desk) m_desk->RegisterWindow(m_hWnd, std::vector<IOptionDeskView*>(views.begin(), views.end()));
    }
    FinishCreation(m_clientWindow);
    return 0;
}

// ---- messages ----

BOOL CSplitChildFrame::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT& result) {
    switch (message) {
        case WM_CREATE:
            // FALSE after success leaves WM_CREATE to the further MDI handling; -1 ends the
            // creation.
            if (OnCreate() == 0) return FALSE;
            result = -1;
            return TRUE;
        case WM_DESTROY:
            // Done while the handle is still valid, so the desk does not keep a window that is
            // gone.
            if (m_desk) m_desk->UnregisterWindow(m_hWnd);
            platform::ui::RevokeDragDrop(m_hWnd);
            return FALSE;
        case WM_SIZE:
            if (!OnSize(wParam)) return FALSE;
            result = 0;
            return TRUE;
        case WM_SETFOCUS:
            // The keys go to a list, not to the splitters between them.
            if (CTableView_OptionCalculator* view = GetFocusedPaneView()) view->Activate(true);
            return FALSE;
        case WM_SETTINGCHANGE:
            result = 0;
            return TRUE;
        case WM_ERASEBKGND:
            // The panes cover the whole client area, so erasing it first would only flicker.
            // Before they exist the answer is 0, not erased.
            result = m_clientWindow ? 1 : 0;
            return TRUE;
        case WM_COMMAND: {
            CTableView_OptionCalculator* view = GetFocusedPaneView();
            // A command a view sends up is not sent back down to it.
            if (view && view->m_hWnd && reinterpret_cast<HWND>(lParam) != view->m_hWnd)
                ::SendMessage(view->m_hWnd, WM_COMMAND, wParam, lParam);
            result = 0;
            return TRUE;
        }
        // Both messages carry the activated window in lParam. FALSE lets the usual MDI handling
        // follow.
        case WM_MDIACTIVATE:
        case kActivateFrameMessage:
            OnMDIActivate(lParam);
            return FALSE;
        case WM_FORWARDMSG: {
            CTableView_OptionCalculator* view = GetFocusedPaneView();
            // The answer tells the sender whether the focused view has used up the message; if
            // not, it is dispatched as usual.
            result = view && view->PreTranslateMessage(reinterpret_cast<MSG*>(lParam)) ? TRUE : FALSE;
            return TRUE;
        }
        case kSetFrameCaptionMessage:
            SetCaption(reinterpret_cast<const char*>(wParam));
            result = 0;
            return TRUE;
        case kOptionDeskApplyTemplateMessage: {
            // The sender gives the string away with the message; this pointer frees it whether or
            // not the template can be applied.
            const std::unique_ptr<std::string> name(reinterpret_cast<std::string*>(wParam));
            if (name) ApplyTemplateByName(*name);
            result = 0;
            return TRUE;
        }
        case kOptionDeskTemplateLoadedMessage: {
            // Only lays out the panes from the template data the desk already holds;
            // ApplyTemplateByName is the path that also loads it.
            COptCalcTemplateData* found = nullptr;
            if (m_desk && m_desk->FindWindowTemplate(m_hWnd, found) && found) ApplyTemplateLayout(*found);
            result = 0;
            return TRUE;
        }
        case kOptionDeskScrollMessage:
            OnSyncScroll(static_cast<int>(wParam));
            result = 0;
            return TRUE;
        case kOptionDeskSelectMessage:
            OnSyncSelection(static_cast<int>(wParam), static_cast<int>(lParam));
            result = 0;
            return TRUE;
        default:
            return FALSE;
    }
}

bool CSplitChildFrame::OnSize(WPARAM type) {
    // A minimized frame has no useful client area, so the panes keep their sizes until it is
    // restored.
    if (type != SIZE_MINIMIZED && m_clientWindow) {
        RECT client{};
        GetClientRect(m_hWnd, &client);
        SetWindowPos(m_clientWindow, nullptr, 0, 0, client.right, client.bottom,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The maximized frame is fitted to the MDI client's area, and true ends the message there; for
    // the other sizes the further handling still runs.
    if (type == SIZE_MAXIMIZED) {
        RECT area{};
        if (m_mdiClient && GetClientRect(m_mdiClient, &area))
            SetWindowPos(m_hWnd, nullptr, 0, 0, area.right, area.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
        return true;
    }
    if (type == SIZE_MINIMIZED && m_initialPlacement) SetWindowPlacement(m_hWnd, &*m_initialPlacement);
    return false;
}

// Called when this frame is activated and when it loses its place to another, told apart by the
// window in `activated`. The main window hears only of an activation.
void CSplitChildFrame::OnMDIActivate(LPARAM activated) {
    const bool active = reinterpret_cast<HWND>(activated) == m_hWnd;
    if (CTableView_OptionCalculator* view = GetFocusedPaneView()) view->Activate(active);
    if (active)
        m_host.PostToMainWindow(WM_TABLEVIEW_EXPORT_STATE, kExportStateOtherView,
                                reinterpret_cast<LPARAM>(m_hWnd));
}

void CSplitChildFrame::OnFinalMessage(HWND window) {
    // The window is gone, so its handle is dropped first. Deletion is asked for last, after the
    // members have been used for the final time.
    m_clientWindow = nullptr;
    LeaveHost(window);
    PostForDeletion();
}

// ---- the template's layout ----

void CSplitChildFrame::ApplyTemplateByName(const std::string& name) {
    COptCalcTemplateData* found = nullptr;
    if (!m_desk || !m_desk->FindWindowTemplate(m_hWnd, found) || !found) return;
    // If loading fails the columns are set up anew and the layout is still applied, so the window
    // does not stay half changed. The failure is logged unless the default template was asked for;
    // the log is reached through a view, so a frame without views reports nothing.
    if (!found->LoadTemplate(kTemplateOptionCalc, name)) {
        found->InitTableColumns();
        const std::vector<CTableView_OptionCalculator*> views = CollectPaneViews();
        if (name != GetDefaultTemplateName() && !views.empty())
            views.front()->GetServer().LogError("", platform::ui::LoadStringText(IDS_TEMPLATE_FAILURE));
    }
    ApplyTemplateLayout(*found);
}

void CSplitChildFrame::ApplyTemplateLayout(const COptCalcTemplateData& data) {
    // The indices below fit only one tree: six splitters, with 1, 4 and 5 dividing top from
    // bottom. A frame built any other way keeps its layout.
    if (m_splitters.size() != 6 || m_orientations[1] != 0 || m_orientations[4] != 0 || m_orientations[5] != 0)
        return;
    // A table without settings counts as shown.
    bool hidden[5] = {};
    for (int table = 0; table < 5; ++table)
        if (const SOptCalcViewSettings* settings = data.GetTableSettings(table))
            hidden[table] = settings->hide;
    const bool h0 = hidden[kOptCalcFutures], h1 = hidden[kOptCalcOptions], h2 = hidden[kOptCalcPortfolio],
               h3 = hidden[kOptCalcModulator], h4 = hidden[kOptCalcQuotes];
    // The first argument asks for the second pane alone and wins if both are true.
    const auto mode = [](bool second, bool first) {
        return second ? EPanes::SecondOnly : first ? EPanes::FirstOnly : EPanes::Both;
    };
    // A splitter gives way to one pane when all tables behind the other are hidden. Splitter 0
    // divides the futures from everything else, 1 the options from the rest, 4 the pair in
    // splitter 5 from the modulator, and 5 the quotes from the portfolio. With portfolio and
    // quotes hidden and the modulator shown, 4 shows its second pane only. Splitters 2 and 3 are
    // not touched.
    const struct {
        size_t splitter;
        EPanes panes;
    } layout[] = {
        {0, mode(h0, h1 && h2 && h3 && h4)},
        {1, mode(h1, h2 && h3 && h4)},
        {4, h3 ? EPanes::FirstOnly : mode(h2 && h4, false)},
        {5, mode(h4, h2)},
    };
    // Positions are set from the innermost splitter outwards, and before any single-pane mode
    // changes, because the test for "both" reads the pane sizes the earlier layout left.
    for (auto it = std::rbegin(layout); it != std::rend(layout); ++it) {
        const HWND splitter = m_splitters[it->splitter];
        if (it->panes == EPanes::FirstOnly) {
            SendMessage(splitter, SPM_SETPROPORTIONALPOS, kSplitterProportionalScale, TRUE);
        } else if (it->panes == EPanes::SecondOnly) {
            SendMessage(splitter, SPM_SETPROPORTIONALPOS, 0, TRUE);
        } else {
            // Back to halves only after one pane had the splitter alone.
            RECT client{}, first{}, second{};
            GetClientRect(splitter, &client);
            SendMessage(splitter, SPM_GETPANERECT, 0, reinterpret_cast<LPARAM>(&first));
            SendMessage(splitter, SPM_GETPANERECT, 1, reinterpret_cast<LPARAM>(&second));
            // In a splitter 600 high, a pane of 600 had it alone and the bar returns to the
            // middle; panes of 200 and 400 keep the position the user chose.
            if (Height(first) == Height(client) || Height(second) == Height(client))
                SendMessage(splitter, SPM_SETPROPORTIONALPOS, kSplitterProportionalScale / 2, TRUE);
        }
    }
    for (const auto& entry : layout) {
        // SPS_PANE_NONE ends single-pane mode, so a pane hidden by an earlier template comes back.
        const int pane = entry.panes == EPanes::FirstOnly    ? SPS_PANE_FIRST
                         : entry.panes == EPanes::SecondOnly ? SPS_PANE_SECOND
                                                             : SPS_PANE_NONE;
        SendMessage(m_splitters[entry.splitter], SPM_SETSINGLEPANEMODE, static_cast<WPARAM>(pane), 0);
    }
}

// ---- the option lists in step ----

void CSplitChildFrame::OnSyncScroll(int sourceKind) {
    CTableView_OptionCalculator* calls = ListOfKind(kOptionViewCalls);
    CTableView_OptionCalculator* strikes = ListOfKind(kOptionViewStrikes);
    CTableView_OptionCalculator* puts = ListOfKind(kOptionViewPuts);
    if (!calls || !strikes || !puts) return;
    CTableView_OptionCalculator* source = sourceKind == kOptionViewCalls     ? calls
                                          : sourceKind == kOptionViewStrikes ? strikes
                                                                             : puts;
    // The direction is read from a list that has not moved yet: the puts for calls and strikes,
    // the calls for puts.
    CTableView_OptionCalculator* compared =
        sourceKind == kOptionViewCalls || sourceKind == kOptionViewStrikes ? puts : calls;
    // In these lists the scroll position is the index of the top row. If the source is at 20, the
    // other at 15 and a page holds 10 rows, the source went down and row 20 + 10 - 1 = 29 is made
    // visible, which puts 20 at the top of the followers. If it is at 10 against 15, it went up
    // and row 10 itself becomes their top row.
    int row = GetScrollPos(source->GetList(), SB_VERT);
    const int other = GetScrollPos(compared->GetList(), SB_VERT);
    // Down: the row at the bottom of the source's page shows in the others.
    if (row >= other) row += static_cast<int>(SendMessage(source->GetList(), LVM_GETCOUNTPERPAGE, 0, 0)) - 1;
    for (CTableView_OptionCalculator* follower : {puts, strikes, calls})
        if (follower != source)
            SendMessage(follower->GetList(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(std::max(row, 0)), FALSE);
}

void CSplitChildFrame::OnSyncSelection(int sourceKind, int row) {
    CTableView_OptionCalculator* calls = ListOfKind(kOptionViewCalls);
    CTableView_OptionCalculator* strikes = ListOfKind(kOptionViewStrikes);
    CTableView_OptionCalculator* puts = ListOfKind(kOptionViewPuts);
    if (!calls || !strikes || !puts) return;
    // The test relies on the three kinds having consecutive values, with the strikes between calls
    // and puts.
    if (sourceKind < kOptionViewCalls || sourceKind > kOptionViewPuts) return;
    for (CTableView_OptionCalculator* follower : {puts, strikes, calls}) {
        // The source already shows its selection; setting it again could start another round of
        // notifications.
        if (follower->GetViewKind() == sourceKind) continue;
        const HWND list = follower->GetList();
        // A zero state under the selection mask, sent to item -1, deselects all rows. A
        // single-selection list drops its old row by itself when a new one is selected, so this is
        // needed there only when no row is given.
        LVITEM state{};
        state.stateMask = LVIS_SELECTED;
        // No row: the followers show none selected either.
        if (row < 0 || (GetWindowLong(list, GWL_STYLE) & LVS_SINGLESEL) == 0)
            SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
        if (row < 0) continue;
        state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        // Fails if the follower has no such row, and then it is not scrolled either.
        if (SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state)))
            SendMessage(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    }
}

// ---- the main frame's calls ----

void CSplitChildFrame::SavePanes(const SPaneNode& live, SSplitLayoutNode& saved, DWORD flags,
                                 size_t& cursor) const {
    // Walks the tree in the order BuildPanes used, with `cursor` as the index of the next
    // splitter. A leaf has no splitter and does not move it.
    if (live.view) {
        saved.leaf = std::make_unique<CViewConfig>();
        live.view->GetWindowDescription(*saved.leaf, flags);
        return;
    }
    saved.splitType = static_cast<DWORD>(live.splitType);
    saved.splitExStyle = static_cast<DWORD>(live.splitExStyle);
    // Fewer splitters than the tree has nodes for means that the windows do not match it; going on
    // would save positions of the wrong splitters.
    if (cursor >= m_splitters.size())
        throw Win32::CException("CSplitChildFrame::getPaneConfig", kSplitsError);
    const HWND splitter = m_splitters[cursor];
    RECT client{};
    GetClientRect(splitter, &client);
    // Measured along the direction the bar moves: at 300 of 1200 pixels the saved share is 25. The
    // division drops fractions, so a position may come back slightly smaller.
    const int extent = m_orientations[cursor] ? client.right - client.left : client.bottom - client.top;
    const int position = static_cast<int>(SendMessage(splitter, SPM_GETPOS, 0, 0));
    saved.splitPosPct = static_cast<DWORD>(extent > 0 ? position * 100 / extent : position * 100);
    // Advanced before the recursion and passed by reference, so the second pane's subtree
    // continues where the first one's stopped.
    ++cursor;
    if (!live.pane1 || !live.pane2) return;
    saved.pane1 = std::make_unique<SSplitLayoutNode>();
    saved.pane2 = std::make_unique<SSplitLayoutNode>();
    SavePanes(*live.pane1, *saved.pane1, flags, cursor);
    SavePanes(*live.pane2, *saved.pane2, flags, cursor);
}

bool CSplitChildFrame::GetConfiguration(CViewConfig& config, DWORD flags) {
    config.atype = kWindowKind;
    WINDOWPLACEMENT placement{};
    // GetWindowPlacement needs the structure's size filled in beforehand.
    placement.length = sizeof(placement);
    if (m_hWnd) GetWindowPlacement(m_hWnd, &placement);
    config.placement = placement;
    config.wkspid = GetWorkspaceId();
    // Any flag asks for the short form: kind, placement and workspace without the panes.
    if (flags) return true;
    auto root = std::make_unique<SSplitLayoutNode>();
    size_t cursor = 0;
    SavePanes(*m_root, *root, 0, cursor);
    // Handed over only when complete; if SavePanes throws, config.split is unchanged.
    config.split = std::move(root);
    return true;
}

LRESULT CSplitChildFrame::SendFrameMessage(UINT message, WPARAM, LPARAM) {
    // Only an activation is passed on, without its parameters; other messages are ignored and give
    // 0.
    if (message == WM_MDIACTIVATE) PostActivation();
    return 0;
}

// ---- drag and drop ----

void CSplitChildFrame::OnDragOver(DWORD, POINT point, DWORD& effect) {
    CTableView_OptionCalculator* view = GetPaneViewAtCursor();
    // Effect 1 is the copy effect, 0 refuses the drop. Without pending drag data nothing is
    // accepted, whatever pane the cursor is over.
    effect = view && m_pendingDrag && view->CanDrop(*m_pendingDrag, point) ? 1 : 0;
}

void CSplitChildFrame::OnDragLeave() {
    // The pane is looked up by the cursor's position at this moment, so if the cursor is already
    // outside the lists no view is told; the pending data is released either way.
    if (CTableView_OptionCalculator* view = GetPaneViewAtCursor()) view->DragLeave();
    m_pendingDrag.reset();
}

bool CSplitChildFrame::Drop(DWORD keyState, const SDragDropData& data, POINT point, DWORD& effect) {
    // Uses the data passed in, not m_pendingDrag. Between the panes, for instance on a splitter
    // bar, the drop is refused with effect 0.
    CTableView_OptionCalculator* view = GetPaneViewAtCursor();
    if (!view) {
        effect = 0;
        return false;
    }
    return view->Drop(keyState, data, point, effect);
}

}  // namespace mainframe
