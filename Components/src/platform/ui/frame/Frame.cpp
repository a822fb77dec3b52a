// The frame window over QMainWindow (its children in the central widget, its docking panes as
// QDockWidget), the MDI client over a tabbed QMdiArea, the re-bar host, accelerators, idle handlers
// and the command-state mechanism.
#include "platform/ui/frame/Frame.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTabBar>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/frame/Menu.h"
#include "platform/ui/frame/ToolBar.h"

// What an HACCEL points to. The order of the entries counts: TranslateAccelerator takes the first
// one that matches.
struct HACCEL__ {
    std::vector<ACCEL> entries;
};

namespace platform::ui {
namespace {

// --- the frame window ----------------------------------------------------------------------------

QWidget* CreateFrame(WindowObject& w, const CreateParams& p) {
    auto* frame = new QMainWindow(p.parentWidget);
    frame->setDockNestingEnabled(true);
    // The central widget is both the client area and the parent of the frame's children, so docks
    // and bars around it shrink the client area without the children knowing of them.
    auto* central = new QWidget(frame);
    frame->setCentralWidget(central);
    w.client = central;
    w.childHost = central;
    return frame;
}

LRESULT FrameProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefaultWindowProc(w, message, wParam, lParam);
}

// --- docking panes -------------------------------------------------------------------------------

QWidget* CreateDockingPane(WindowObject& w, const CreateParams& p) {
    // With a parent that is not a QMainWindow, host is null: the dock is then made without a
    // parent and is added to no dock area.
    auto* host = qobject_cast<QMainWindow*>(p.parentWidget);
    auto* dock = new QDockWidget(gdi::ToQString(p.text), host);
    dock->setObjectName(gdi::ToQString(p.text));
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                      QDockWidget::DockWidgetFloatable);
    auto* inner = new QWidget(dock);
    dock->setWidget(inner);
    w.client = inner;
    w.childHost = inner;
    w.titled = true;
    if (host) {
        host->addDockWidget(Qt::RightDockWidgetArea, dock);
        // Qt shows a child along with its parent unless it was hidden explicitly, so a pane made
        // without WS_VISIBLE has to be hidden here.
        if (!(p.style & WS_VISIBLE)) dock->hide();
    }
    return dock;
}

LRESULT DockingPaneProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE) {
        // The pane's one child fills it, as a pane's view does.
        if (w.children.size() == 1)
            MoveWindow(w.children.front(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    }
    return DefaultWindowProc(w, message, wParam, lParam);
}

// --- the MDI client ------------------------------------------------------------------------------

// The window menu lists this many children, then "Другие окна...".
constexpr size_t kMdiListedChildren = 9;

// What the client remembers between messages. The menu fields describe what RefreshWindowList last
// appended, so that the next call can take exactly that away again; they must change together with
// the menu.
struct MdiClientState : ClassState {
    // The child last announced as active. It is kept apart from the area's own notion because Qt's
    // signal names only the child gaining activation, not the one losing it.
    QPointer<QMdiSubWindow> active;
    // The frame's window menu, which lists the children after a separator of its own.
    HMENU windowMenu = nullptr;
    HMENU frameMenu = nullptr;
    // Counts the commands appended, the one for more windows included. With 12 children it is 10,
    // while listedChildren holds 9.
    int listed = 0;
    bool separator = false;
    // The children of the listed commands, in their order.
    std::vector<QPointer<QMdiSubWindow>> listedChildren;
};

QTabBar* TabsOf(QMdiArea* area) {
    // QMdiArea gives no access to its tab bar, so it is looked up among the direct children. A tab
    // bar inside a child's own content is not a direct child and is not mistaken for it.
    return area ? area->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

HWND HandleOf(QMdiSubWindow* sub);

// The children whose tabs show (those of the other desks are left out), in creation order.
std::vector<QMdiSubWindow*> ListedChildren(QMdiArea* area) {
    std::vector<QMdiSubWindow*> children;
    const QList<QMdiSubWindow*> all = area->subWindowList(QMdiArea::CreationOrder);
    QTabBar* tabs = TabsOf(area);
    // Position k in creation order is also the tab's index, which is why the loop counts over all
    // sub-windows and skips inside, instead of filtering first.
    for (int k = 0; k < all.size(); ++k) {
        if (!HandleOf(all[k])) continue;
        if (tabs && k < tabs->count() && !tabs->isTabVisible(k)) continue;
        children.push_back(all[k]);
    }
    return children;
}

// The window menu's list again: "&1 title" and on, the active child checked.
void RefreshWindowList(QMdiArea* area, MdiClientState& s) {
    // The menu belongs to the program, which may have destroyed it since the last refresh.
    if (!s.windowMenu || !IsMenu(s.windowMenu)) return;
    // Runs over kMdiFirstChildId + 0 up to listed - 1. With the command for more windows present
    // listed is 10, so that command goes too only if its id is kMdiFirstChildId + 9.
    for (int k = 0; k < s.listed; ++k)
        DeleteMenu(s.windowMenu, kMdiFirstChildId + static_cast<UINT>(k), MF_BYCOMMAND);
    // A separator has no id of its own and is found by position: it is the last item once the
    // listed commands are gone. This is why they are deleted first, and why nothing may be
    // appended to this menu after the list.
    if (s.separator) {
        const int last = GetMenuItemCount(s.windowMenu) - 1;
        if (last >= 0) DeleteMenu(s.windowMenu, static_cast<UINT>(last), MF_BYPOSITION);
    }
    s.listed = 0;
    s.separator = false;
    s.listedChildren.clear();
    std::vector<QMdiSubWindow*> children = ListedChildren(area);
    if (children.empty()) return;
    s.separator = AppendMenu(s.windowMenu, MF_SEPARATOR, 0, nullptr) != FALSE;
    const bool more = children.size() > kMdiListedChildren;
    if (more) {
        // An active child past the ninth takes the ninth place, so the list always shows it.
        const auto active = std::find(children.begin(), children.end(), area->activeSubWindow());
        // With 12 children and the active one at index 10, that child overwrites index 8. The
        // child that stood there can then be reached through the chooser only.
        if (active != children.end() && active - children.begin() >= static_cast<long>(kMdiListedChildren))
            children[kMdiListedChildren - 1] = *active;
        children.resize(kMdiListedChildren);
    }
    for (QMdiSubWindow* sub : children) {
        // A longer title is cut to what fits in 255 bytes and the terminator.
        char title[256] = {};
        GetWindowText(HandleOf(sub), title, sizeof title);
        const std::string text = "&" + std::to_string(s.listed + 1) + " " + title;
        const UINT id = kMdiFirstChildId + static_cast<UINT>(s.listed);
        AppendMenu(s.windowMenu, MF_STRING | (sub == area->activeSubWindow() ? MF_CHECKED : 0), id,
                   text.c_str());
        s.listedChildren.push_back(sub);
        ++s.listed;
    }
    // The extra command raises listed but gets no entry in listedChildren. GetMdiChildOfCommand
    // relies on this: listed above nine means that the command is in the menu.
    if (more && AppendMenu(s.windowMenu, MF_STRING, kMdiMoreWindowsId, "&Другие окна...")) ++s.listed;
}

// "Выбор окна": every listed child by title, the active one selected; OK or a double click chooses.
class MdiWindowChooser : public Dialog {
public:
    static constexpr int kList = 100;
    // The template is built in code, hence the resource id 0. The children are taken once, here,
    // and the list box and the choice both index this same vector.
    explicit MdiWindowChooser(QMdiArea* area) : Dialog(0), m_children(ListedChildren(area)), m_area(area) {}

    // Gives back the id that closed the dialog. Chosen() has a meaning only after IDOK, and can be
    // null even then if nothing was selected.
    INT_PTR Run(HWND owner) {
        static const DialogTemplate chooser{
            0,
            "Выбор окна",
            180,
            120,
            "MS Shell Dlg",
            8,
            DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
            {
                {"ListBox", kList, "", 7, 7, 166, 86, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
                {"Button", IDOK, "OK", 69, 99, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
                {"Button", IDCANCEL, "Отмена", 123, 99, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
            }};
        return DoModalIndirect(chooser, owner);
    }
    HWND Chosen() const { return m_chosen; }

protected:
    BOOL OnInitDialog(HWND, LPARAM) override {
        // Row k of the list box has to be child k. That holds because the strings are added in
        // order and the list box is made without LBS_SORT; sorting it would make OK pick the wrong
        // child.
        for (size_t k = 0; k < m_children.size(); ++k) {
            char title[256] = {};
            GetWindowText(HandleOf(m_children[k]), title, sizeof title);
            SendDlgItemMessage(m_hWnd, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title));
            if (m_children[k] == m_area->activeSubWindow())
                SendDlgItemMessage(m_hWnd, kList, LB_SETCURSEL, static_cast<WPARAM>(k), 0);
        }
        CenterWindow(m_hWnd, GetParent(m_hWnd));
        return TRUE;
    }
    BOOL OnCommand(WORD id, WORD code, HWND) override {
        if (id == IDOK || (id == kList && code == LBN_DBLCLK)) {
            // Without a selection the answer is negative (LB_ERR): the dialog still closes with
            // IDOK and m_chosen stays null.
            const LRESULT at = SendDlgItemMessage(m_hWnd, kList, LB_GETCURSEL, 0, 0);
            if (at >= 0 && static_cast<size_t>(at) < m_children.size()) m_chosen = HandleOf(m_children[at]);
            EndDialog(IDOK);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }

private:
    std::vector<QMdiSubWindow*> m_children;
    QMdiArea* m_area;
    HWND m_chosen = nullptr;
};

// The child's own handle: null for a sub-window whose child is gone (the one above it is the client).
HWND HandleOf(QMdiSubWindow* sub) {
    const HWND h = sub ? WindowFromWidget(sub) : nullptr;
    return h && WidgetOf(h) == sub ? h : nullptr;
}

// A destroyed child's sub-window waits hidden for the loop to free it: it leaves the client at once,
// and the child activated before it becomes the active one, as it does when a child window closes.
class MdiChildRemover : public QObject {
public:
    // The sub-window is the parent of the filter, so the filter is freed with it and nobody has to
    // keep the pointer.
    explicit MdiChildRemover(QMdiSubWindow* sub) : QObject(sub), m_sub(sub) { sub->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only a Hide that finds the child's handle already gone counts as its end. A living child
        // that is merely hidden stays in the client. The event itself is passed on in every case.
        if (watched != m_sub || event->type() != QEvent::Hide || HandleOf(m_sub)) return false;
        QMdiArea* area = m_sub->mdiArea();
        if (!area) return false;
        // The filter comes off first, because removing the sub-window from the area can hide it
        // again and lead back here.
        m_sub->removeEventFilter(this);
        area->removeSubWindow(m_sub);
        // In this order the last entry is the child activated most recently. It is activated only
        // if the area has not picked an active child itself.
        const QList<QMdiSubWindow*> left = area->subWindowList(QMdiArea::ActivationHistoryOrder);
        if (!left.isEmpty() && !area->activeSubWindow()) area->setActiveSubWindow(left.back());
        return false;
    }

private:
    QMdiSubWindow* m_sub;
};

// Null for an unknown handle and for a window that is not an MDI child, so the messages below can
// ignore such handles with one test.
QMdiSubWindow* SubWindowOf(HWND child) {
    WindowObject* w = FindWindow(child);
    return w ? qobject_cast<QMdiSubWindow*>(w->widget.data()) : nullptr;
}

QWidget* CreateMdiClient(WindowObject& w, const CreateParams& p) {
    auto* area = new QMdiArea(p.parentWidget);
    area->setViewMode(QMdiArea::TabbedView);
    area->setTabsClosable(true);
    area->setTabsMovable(true);
    area->setDocumentMode(true);
    // Sets what next and previous mean for WM_MDINEXT: the order of last use, not the order of the
    // tabs.
    area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // The area watches every key of the application for its own Ctrl+Tab switching, ahead of the
    // windows' keys and the program's hot keys.
    QCoreApplication::instance()->removeEventFilter(area);
    // QMdiArea keeps its sub-windows in the viewport, so that is the client area.
    w.client = area->viewport();
    // The connections capture the handle and not the WindowObject, and look the object up at each
    // signal: the area can still emit while the window behind it is already gone.
    const HWND handle = w.handle;
    // Both children hear of a change of the active one: wParam the one losing, lParam the one gaining.
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [handle](QMdiSubWindow* now) {
        WindowObject* client = FindWindow(handle);
        if (!client) return;
        MdiClientState& s = StateOf<MdiClientState>(*client);
        // The pointer is a QPointer and reads null if the previous child was freed meanwhile. The
        // signal may also name no child at all; in both cases only the side that exists gets the
        // message.
        QMdiSubWindow* before = s.active;
        if (before == now) return;
        // Stored before the messages go out, so that a child asking WM_MDIGETACTIVE while it
        // handles WM_MDIACTIVATE already gets the new one.
        s.active = now;
        const HWND losing = HandleOf(before);
        const HWND gaining = HandleOf(now);
        const auto wp = reinterpret_cast<WPARAM>(losing);
        const auto lp = reinterpret_cast<LPARAM>(gaining);
        if (losing) SendMessage(losing, WM_MDIACTIVATE, wp, lp);
        if (gaining) SendMessage(gaining, WM_MDIACTIVATE, wp, lp);
        // The children's handlers may have destroyed the client, so it is looked up afresh and the
        // reference s is not used past the two messages.
        if (WindowObject* again = FindWindow(handle))
            if (auto* shown = WidgetAs<QMdiArea>(*again))
                RefreshWindowList(shown, StateOf<MdiClientState>(*again));
    });
    // The client has taken the move into its order by now: its connection came first.
    if (auto* tabs = area->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The owner is only told that the order changed, not from where to where;
        // GetMdiChildTabIndex gives a child's new place.
        QObject::connect(tabs, &QTabBar::tabMoved, area, [handle](int, int) {
            NMHDR header{};
            NotifyParent(handle, header, MDITN_TABMOVED);
        });
        tabs->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(tabs, &QWidget::customContextMenuRequested, area, [area, tabs](const QPoint& at) {
            // Beside the tabs tabAt gives -1, and no message is sent. On a tab its own child is
            // asked for the menu, which need not be the active child.
            const int index = tabs->tabAt(at);
            const QList<QMdiSubWindow*> subs = area->subWindowList(QMdiArea::CreationOrder);
            const HWND child = index >= 0 && index < subs.size() ? HandleOf(subs[index]) : nullptr;
            if (!child) return;
            const QPoint screen = tabs->mapToGlobal(at);
            SendMessage(child, MdiChildTabMenuMessage(), 0, MAKELPARAM(screen.x(), screen.y()));
        });
    }
    return area;
}

LRESULT MdiClientProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* area = WidgetAs<QMdiArea>(w);
    if (!area) return DefaultWindowProc(w, message, wParam, lParam);
    const HWND child = reinterpret_cast<HWND>(wParam);
    switch (message) {
        case WM_MDIACTIVATE:
            // The state is not touched here: activation raises subWindowActivated, and the handler
            // connected in CreateMdiClient stores the child and tells both sides. The click on a
            // tab takes the same path.
            if (QMdiSubWindow* sub = SubWindowOf(child)) area->setActiveSubWindow(sub);
            return 0;
        case WM_MDIGETACTIVE: {
            // Answers from the stored child, so the result agrees with the last WM_MDIACTIVATE
            // sent. lParam may point to a BOOL that receives whether the child is maximized; it is
            // FALSE without an active child.
            QMdiSubWindow* active = StateOf<MdiClientState>(w).active;
            if (lParam) *reinterpret_cast<BOOL*>(lParam) = active && active->isMaximized();
            return reinterpret_cast<LRESULT>(HandleOf(active));
        }
        case WM_MDIDESTROY:
            // Only a window that is a sub-window is destroyed, so a stray handle in wParam does no
            // harm to another window.
            if (SubWindowOf(child)) DestroyWindow(child);
            return 0;
        case WM_MDINEXT: {
            // A null wParam starts from the active child. Any other child is activated first, as
            // Qt steps from the active one only; a handle that is no MDI child leaves the start
            // where it is.
            QMdiSubWindow* from = child ? SubWindowOf(child) : area->activeSubWindow();
            if (from && from != area->activeSubWindow()) area->setActiveSubWindow(from);
            if (lParam)
                area->activatePreviousSubWindow();
            else
                area->activateNextSubWindow();
            return 0;
        }
        case WM_MDIMAXIMIZE:
            if (QMdiSubWindow* sub = SubWindowOf(child)) sub->showMaximized();
            return 0;
        case WM_MDIRESTORE:
            if (QMdiSubWindow* sub = SubWindowOf(child)) sub->showNormal();
            return 0;
        case WM_MDITILE:
            area->tileSubWindows();
            return TRUE;
        case WM_MDICASCADE: {
            // Each child two thirds of the client, one caption below and right of the one before; a
            // child made with an empty rectangle would otherwise cascade as its caption alone.
            const QSize size(area->width() * 2 / 3, area->height() * 2 / 3);
            int step = 0;
            for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
                // In tabbed view the children behind the active tab are hidden yet still belong to
                // the cascade. Elsewhere a hidden child was hidden on purpose and is passed over.
                if (!HandleOf(sub) ||
                    (sub->isHidden() && !sub->isMaximized() && area->viewMode() != QMdiArea::TabbedView))
                    continue;
                sub->showNormal();
                // With a client of 900 by 600 the size is 600 by 400, which leaves 300 by 200 to
                // move in. A title bar of 26 makes a step of 30: the eighth child has offset 210
                // and lands at x 210, y 10, starting again from the top. The lower bound of 1
                // keeps the remainder from dividing by zero in an empty client.
                const int offset = step++ * (sub->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4);
                sub->setGeometry(QRect(QPoint(offset % std::max(1, area->width() - size.width()),
                                              offset % std::max(1, area->height() - size.height())),
                                       size));
                sub->raise();
            }
            // The loop raised each child in turn, so the active one is brought back to the front
            // last.
            if (QMdiSubWindow* active = area->activeSubWindow()) active->raise();
            return TRUE;
        }
        case WM_MDIICONARRANGE:
            return 0;
        case WM_MDISETMENU: {
            // wParam the frame's menu, lParam its window menu; null leaves either as it was. The old
            // window menu loses its list.
            MdiClientState& s = StateOf<MdiClientState>(w);
            const HMENU before = s.frameMenu;
            // For the same menu or a null lParam nothing needs removing here, since
            // RefreshWindowList below replaces the list in place.
            if (lParam && reinterpret_cast<HMENU>(lParam) != s.windowMenu) {
                // The old list must go while s.windowMenu still names the old menu:
                // RefreshWindowList deletes from the current one only.
                const int listed = s.listed;
                s.listed = 0;
                if (s.windowMenu && IsMenu(s.windowMenu)) {
                    for (int k = 0; k < listed; ++k)
                        DeleteMenu(s.windowMenu, kMdiFirstChildId + static_cast<UINT>(k), MF_BYCOMMAND);
                    if (s.separator)
                        DeleteMenu(s.windowMenu, static_cast<UINT>(GetMenuItemCount(s.windowMenu) - 1),
                                   MF_BYPOSITION);
                }
                // With listed and separator cleared, the refresh below deletes nothing from the
                // new menu. Left set, separator would cost it its own last item.
                s.separator = false;
                s.windowMenu = reinterpret_cast<HMENU>(lParam);
            }
            if (wParam) s.frameMenu = reinterpret_cast<HMENU>(wParam);
            RefreshWindowList(area, s);
            return reinterpret_cast<LRESULT>(before);
        }
        case WM_MDIREFRESHMENU:
            // For changes that raise no activation, such as a new title or a tab shown or hidden.
            // The answer is the frame's menu, or null if none was set.
            RefreshWindowList(area, StateOf<MdiClientState>(w));
            return reinterpret_cast<LRESULT>(StateOf<MdiClientState>(w).frameMenu);
        default:
            return DefaultWindowProc(w, message, wParam, lParam);
    }
}

// --- the re-bar ----------------------------------------------------------------------------------

struct Band {
    // The stored fMask means nothing: SetBandInfo copies only the fields that the caller's mask
    // names.
    REBARBANDINFO info;
};

// The order of the vector is the order on screen and the index used by the RB_ messages, so
// inserting, deleting or moving a band renumbers those after it.
struct ReBarState : ClassState {
    std::vector<Band> bands;
};

bool IsBandChild(const ReBarState& s, HWND child) {
    return std::any_of(s.bands.begin(), s.bands.end(),
                       [child](const Band& b) { return b.info.hwndChild == child; });
}

int PreferredHeight(HWND child, UINT minimum) {
    QWidget* widget = WidgetOf(child);
    // The present height counts as well as the hint, so a row is never lower than its children
    // already are.
    const int hint = widget ? std::max(widget->height(), widget->sizeHint().height()) : 0;
    return std::max(static_cast<int>(minimum), hint);
}

int PreferredWidth(const REBARBANDINFO& info) {
    // A cx of 0 means that no width was set, and the larger of the least width and the hint is
    // taken. A cx that was set wins even if it is below cxMinChild.
    if (info.cx) return static_cast<int>(info.cx);
    QWidget* widget = WidgetOf(info.hwndChild);
    return std::max(static_cast<int>(info.cxMinChild), widget ? widget->sizeHint().width() : 0);
}

// Each visible band's rectangle: a row starts at the first visible band, at every band with
// RBBS_BREAK and at a band that does not fit beside the ones before it; the last band of a row takes
// what is left of the width. A hidden band's break goes with it.
std::vector<QRect> BandRects(const ReBarState& s, int width, int& height, int& rows) {
    // Only computes and moves nothing, so the messages that ask for rows or rectangles can call it
    // freely. A hidden band keeps its default rectangle, of width and height 0.
    std::vector<QRect> rects(s.bands.size());
    std::vector<size_t> row;
    int top = 0;
    rows = 0;
    const auto closeRow = [&] {
        // Keeps RBBS_BREAK on the first visible band from making an empty row above it.
        if (row.empty()) return;
        int rowHeight = 0;
        for (size_t k : row)
            rowHeight =
                std::max(rowHeight, PreferredHeight(s.bands[k].info.hwndChild, s.bands[k].info.cyMinChild));
        int left = 0;
        for (size_t n = 0; n < row.size(); ++n) {
            const REBARBANDINFO& info = s.bands[row[n]].info;
            // A band with a chevron keeps within the row, down to its least width: its bar shows what
            // does not fit behind the chevron. Any other band keeps its width and is cut off.
            const int least =
                info.fStyle & RBBS_USECHEVRON ? static_cast<int>(info.cxMinChild) : PreferredWidth(info);
            // In a width of 500, bands of 200, 150 and 300 make two rows: 200 and 150 fit, 300
            // more would be 650. The 150 band is last in its row and gets 500 - 200 = 300; the
            // third gets 500. A lone band of 600 stays 600 without a chevron, and gets 500 with
            // one if its least width is no more.
            const int w = n + 1 == row.size() ? std::max(width - left, least) : PreferredWidth(info);
            rects[row[n]] = QRect(left, top, w, rowHeight);
            left += w;
        }
        top += rowHeight;
        ++rows;
        row.clear();
    };
    int used = 0;
    for (size_t k = 0; k < s.bands.size(); ++k) {
        const REBARBANDINFO& info = s.bands[k].info;
        if (info.fStyle & RBBS_HIDDEN) continue;
        // A band that does not fit beside the others of its row goes on to a row of its own.
        const int preferred = PreferredWidth(info);
        // Without the test for an empty row, a band wider than the whole bar would close a row
        // that has nothing in it. The sum uses preferred widths, not the stretched ones of
        // closeRow.
        if ((info.fStyle & RBBS_BREAK) || (!row.empty() && used + preferred > width)) {
            closeRow();
            used = 0;
        }
        row.push_back(k);
        used += preferred;
    }
    closeRow();
    height = top;
    return rects;
}

// Lays the bands out in their rows, then the children without a band one under another; the total
// height.
int LayOutReBar(WindowObject& w) {
    ReBarState& s = StateOf<ReBarState>(w);
    const int width = w.widget ? w.widget->width() : 0;
    int top = 0;
    int rows = 0;
    // top comes back as the height of all rows and is where the children without a band begin.
    const std::vector<QRect> rects = BandRects(s, width, top, rows);
    for (size_t k = 0; k < s.bands.size(); ++k) {
        const REBARBANDINFO& info = s.bands[k].info;
        QWidget* widget = WidgetOf(info.hwndChild);
        if (!widget) continue;
        if (info.fStyle & RBBS_HIDDEN) {
            widget->hide();
            continue;
        }
        // Each layout shows the child of a visible band, so hiding only the child does not last.
        // RB_SHOWBAND is the way to hide it, as it sets RBBS_HIDDEN.
        widget->show();
        const QRect& r = rects[k];
        MoveWindow(info.hwndChild, r.x(), r.y(), r.width(), r.height(), TRUE);
    }
    for (HWND child : w.children) {
        QWidget* widget = WidgetOf(child);
        // A hidden child without a band takes no room, while a band's room depends on its style
        // alone.
        if (IsBandChild(s, child) || !widget || widget->isHidden()) continue;
        const int height = std::max(widget->height(), widget->sizeHint().height());
        MoveWindow(child, 0, top, width, height, TRUE);
        top += height;
    }
    return top;
}

// Changes only the fields named in the source's mask, so a caller can set a width without knowing
// the band's child or style.
void SetBandInfo(REBARBANDINFO& band, const REBARBANDINFO& from) {
    if (from.fMask & RBBIM_STYLE) band.fStyle = from.fStyle;
    if (from.fMask & RBBIM_CHILD) band.hwndChild = from.hwndChild;
    if (from.fMask & RBBIM_CHILDSIZE) {
        band.cxMinChild = from.cxMinChild;
        band.cyMinChild = from.cyMinChild;
    }
    if (from.fMask & RBBIM_SIZE) band.cx = from.cx;
    if (from.fMask & RBBIM_ID) band.wID = from.wID;
    if (from.fMask & RBBIM_IDEALSIZE) band.cxIdeal = from.cxIdeal;
}

// The reverse of SetBandInfo: here the mask of the receiving structure, filled in by the caller,
// chooses the fields. The others are left as they were.
void GetBandInfo(const REBARBANDINFO& band, REBARBANDINFO& to) {
    if (to.fMask & RBBIM_STYLE) to.fStyle = band.fStyle;
    if (to.fMask & RBBIM_CHILD) to.hwndChild = band.hwndChild;
    if (to.fMask & RBBIM_CHILDSIZE) {
        to.cxMinChild = band.cxMinChild;
        to.cyMinChild = band.cyMinChild;
    }
    // A band without a set width reports the width the layout would prefer, not 0.
    if (to.fMask & RBBIM_SIZE) to.cx = band.cx ? band.cx : static_cast<UINT>(PreferredWidth(band));
    if (to.fMask & RBBIM_ID) to.wID = band.wID;
    if (to.fMask & RBBIM_IDEALSIZE) to.cxIdeal = band.cxIdeal;
}

QWidget* CreateReBar(WindowObject&, const CreateParams& p) {
    auto* bar = new QWidget(p.parentWidget);
    bar->setAutoFillBackground(true);
    return bar;
}

LRESULT ReBarProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    ReBarState& s = StateOf<ReBarState>(w);
    const auto index = static_cast<size_t>(wParam);
    auto* info = reinterpret_cast<REBARBANDINFO*>(lParam);
    switch (message) {
        case RB_INSERTBAND: {
            if (!info) return FALSE;
            Band band;
            SetBandInfo(band.info, *info);
            // An index of -1 or one past the end appends; 2 among five bands inserts before the
            // third. The sign is visible only after the cast to int, because wParam is unsigned.
            const size_t at = static_cast<int>(wParam) < 0 || index > s.bands.size() ? s.bands.size() : index;
            s.bands.insert(s.bands.begin() + static_cast<std::ptrdiff_t>(at), band);
            LayOutReBar(w);
            return TRUE;
        }
        case RB_DELETEBAND:
            if (index >= s.bands.size()) return FALSE;
            // Only the band goes, not its window. If that window is a child of the re-bar and
            // still showing, the layout now puts it below the rows among those without a band.
            s.bands.erase(s.bands.begin() + static_cast<std::ptrdiff_t>(index));
            LayOutReBar(w);
            return TRUE;
        case RB_SETBANDINFO:
            if (!info || index >= s.bands.size()) return FALSE;
            SetBandInfo(s.bands[index].info, *info);
            LayOutReBar(w);
            return TRUE;
        case RB_GETBANDINFO:
            if (!info || index >= s.bands.size()) return FALSE;
            GetBandInfo(s.bands[index].info, *info);
            return TRUE;
        case RB_GETBANDCOUNT:
            return static_cast<LRESULT>(s.bands.size());
        case RB_GETROWCOUNT: {
            int height = 0;
            int rows = 0;
            BandRects(s, w.widget ? w.widget->width() : 0, height, rows);
            return rows;
        }
        case RB_IDTOINDEX:
            // With equal ids the first band wins; -1 says there is none.
            for (size_t k = 0; k < s.bands.size(); ++k)
                if (s.bands[k].info.wID == static_cast<UINT>(wParam)) return static_cast<LRESULT>(k);
            return -1;
        case RB_GETRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect || index >= s.bands.size()) return FALSE;
            int height = 0;
            int rows = 0;
            // Computed anew from the present width, so it holds even if the children were not laid
            // out since. A hidden band gives an all-zero rectangle.
            const QRect r = BandRects(s, w.widget ? w.widget->width() : 0, height, rows)[index];
            *rect = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
            return TRUE;
        }
        case RB_SHOWBAND:
            if (index >= s.bands.size()) return FALSE;
            if (lParam)
                s.bands[index].info.fStyle &= ~RBBS_HIDDEN;
            else
                s.bands[index].info.fStyle |= RBBS_HIDDEN;
            LayOutReBar(w);
            return TRUE;
        case RB_MOVEBAND: {
            const auto to = static_cast<size_t>(lParam);
            if (index >= s.bands.size() || to >= s.bands.size()) return FALSE;
            // A copy, as the erase ends the element. The target is the index after the move:
            // taking A from 0 to 2 in A B C D leaves B C D, and inserting at 2 gives B C A D.
            const Band moved = s.bands[index];
            s.bands.erase(s.bands.begin() + static_cast<std::ptrdiff_t>(index));
            s.bands.insert(s.bands.begin() + static_cast<std::ptrdiff_t>(to), moved);
            LayOutReBar(w);
            return TRUE;
        }
        case RB_GETBARHEIGHT:
            // Not a mere question: it also lays out the bands again and moves their windows.
            return LayOutReBar(w);
        case WM_COMMAND:
        case WM_NOTIFY:
            // The bands' bars report to the re-bar's owner.
            return w.parent ? SendMessage(w.parent, message, wParam, lParam) : 0;
        case WM_SIZE:
            LayOutReBar(w);
            return 0;
        default:
            return DefaultWindowProc(w, message, wParam, lParam);
    }
}

// --- idle handlers -------------------------------------------------------------------------------

std::vector<IdleHandler*> g_idleHandlers;
// Set once the dispatcher's signal is connected, so that further handlers do not connect it again
// and run every pass twice.
bool g_idleConnected = false;
bool g_inIdle = false;

// The loop runs the idle handlers once a message has come since their last pass, as the platform's
// loop does. A wake-up that brought none (Qt's own timers, sockets and paints) runs them at most
// every 100 ms, so that a change no message tells of still shows within that time: under a live
// feed the loop wakes some 200 times a second.
constexpr auto kQuietIdlePass = std::chrono::milliseconds(100);
// Starts at the highest value, which no real message count has reached, so the first time the loop
// is about to block counts as having news.
std::uint64_t g_idleMessages = ~std::uint64_t{0};
std::chrono::steady_clock::time_point g_idleAt;
// True while a timer for the quiet pass is pending; without it each wake-up in between would start
// another.
bool g_idleWakeArmed = false;

void OnAboutToBlock() {
    const auto since = std::chrono::steady_clock::now() - g_idleAt;
    // Say the last pass was 30 ms ago. If a message has come since, the handlers run now; if not,
    // a timer of 70 ms is set, and the wake-up it causes finds the 100 ms over and runs them.
    if (GetLoopMessageCount() != g_idleMessages || since >= kQuietIdlePass) {
        RunIdleHandlers();
        return;
    }
    if (g_idleWakeArmed) return;
    g_idleWakeArmed = true;
    // Rounded up, as a timer cut to whole milliseconds could fire just short of the limit and miss
    // the pass. The callback only clears the flag: waking the loop is what the timer is for.
    QTimer::singleShot(std::chrono::ceil<std::chrono::milliseconds>(kQuietIdlePass - since),
                       [] { g_idleWakeArmed = false; });
}

}  // namespace

bool IsMdiClient(const WindowObject& window) { return window.cls && window.cls->name == kMdiClientClass; }

QWidget* CreateMdiChildWidget(WindowObject& child, const CreateParams& params, WindowObject& client) {
    auto* area = qobject_cast<QMdiArea*>(client.widget.data());
    CreateParams inner = params;
    // The content is made without a parent, because the sub-window becomes its parent in setWidget
    // and the client must not hold it directly.
    inner.parentWidget = nullptr;
    QWidget* content = child.cls->create(child, inner);
    auto* sub = new QMdiSubWindow;
    // Qt's window menu of a sub-window brings shortcuts (Ctrl+W, Ctrl+F4) that would take the keys
    // before the program's accelerators and hot keys; the MDI keys are the loop's (TranslateMDISysAccel).
    sub->setSystemMenu(nullptr);
    sub->setWidget(content);
    // Closing the sub-window only hides it, and the widget does not vanish under a child window
    // that still exists.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWindowTitle(gdi::ToQString(params.text));
    if (area) area->addSubWindow(sub);
    // Not a leak: the remover makes the sub-window its parent.
    new MdiChildRemover(sub);
    // The child's class may have named a client or a host for children of its own while creating
    // the content; only what it left empty falls back to the content.
    if (!child.client) child.client = content;
    if (!child.childHost) child.childHost = content;
    child.titled = true;
    return sub;
}

void RegisterFrameClasses() {
    RegisterControlClass({kFrameWindowClass, CreateFrame, FrameProc});
    RegisterControlClass({kMdiClientClass, CreateMdiClient, MdiClientProc});
    RegisterControlClass({kDockingPaneClass, CreateDockingPane, DockingPaneProc});
}

void RegisterReBarClass() { RegisterControlClass({REBARCLASSNAME, CreateReBar, ReBarProc}); }

void AddIdleHandler(IdleHandler* handler) {
    // A handler is listed once however often it is added. The list does not own it, so it has to
    // be removed before it is destroyed.
    if (!handler || std::find(g_idleHandlers.begin(), g_idleHandlers.end(), handler) != g_idleHandlers.end())
        return;
    g_idleHandlers.push_back(handler);
    if (!g_idleConnected) {
        // Before the application object exists there may be no dispatcher. The handler is kept all
        // the same, and the next AddIdleHandler call tries the connection again.
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] { OnAboutToBlock(); });
            g_idleConnected = true;
        }
    }
}

void RemoveIdleHandler(IdleHandler* handler) { std::erase(g_idleHandlers, handler); }

void RunIdleHandlers() {
    // A handler that opens a modal loop would otherwise come back into itself.
    if (g_inIdle) return;
    g_inIdle = true;
    // Works on a copy, since a handler may add or remove handlers while it runs. Each is looked up
    // in the live list before its call, so one removed during the pass, and perhaps freed, is not
    // called; one added waits for the next pass.
    const std::vector<IdleHandler*> handlers = g_idleHandlers;
    for (IdleHandler* handler : handlers)
        if (std::find(g_idleHandlers.begin(), g_idleHandlers.end(), handler) != g_idleHandlers.end())
            handler->OnIdle();
    // Taken after the handlers have run, so the messages they cause themselves do not call for
    // another pass at once.
    g_idleMessages = GetLoopMessageCount();
    g_idleAt = std::chrono::steady_clock::now();
    g_inIdle = false;
}

// --- command states ------------------------------------------------------------------------------

UpdateUI::UpdateUI(const UpdateUIEntry* map) {
    // The map ends at an entry with the end id and no kinds; without it the loop would run past
    // the array. A null map gives an object without commands.
    for (const UpdateUIEntry* e = map; e && !(e->id == kUpdateUIEnd.id && e->kinds == 0); ++e) {
        // emplace keeps the first of two equal ids, so the setters reach the first entry and a
        // later duplicate stays at its initial state.
        m_byId.emplace(e->id, m_states.size());
        m_states.push_back(State{*e});
    }
}

UpdateUI::State* UpdateUI::Find(UINT id) {
    const auto found = m_byId.find(id);
    return found == m_byId.end() ? nullptr : &m_states[found->second];
}

const UpdateUI::State* UpdateUI::Find(UINT id) const { return const_cast<UpdateUI*>(this)->Find(id); }

// Only records the state; the bars get it in UIUpdateToolBar and a menu in UIUpdateMenuPopup. The
// flag is raised on a real change only, so calling this on every idle pass costs no messages.
// FALSE means that the id is not in the map.
BOOL UpdateUI::UIEnable(UINT id, BOOL enable) {
    State* s = Find(id);
    if (!s) return FALSE;
    if (s->enabled != (enable != FALSE)) {
        s->enabled = enable != FALSE;
        s->changed = true;
    }
    return TRUE;
}

BOOL UpdateUI::UISetCheck(UINT id, int check) {
    State* s = Find(id);
    if (!s) return FALSE;
    // Compared as numbers, so going from 1 to 2 counts as a change although the bars and menus
    // show both as checked.
    if (s->check != check) {
        s->check = check;
        s->changed = true;
    }
    return TRUE;
}

// For an unknown id both outputs keep what the caller had in them.
bool UpdateUI::UIGetState(UINT id, bool& enabled, int& check) const {
    const State* s = Find(id);
    if (!s) return false;
    enabled = s->enabled;
    check = s->check;
    return true;
}

bool UpdateUI::UIIsEnabled(UINT id) const {
    const State* s = Find(id);
    // A command outside the map has no state to forbid it and counts as enabled.
    return !s || s->enabled;
}

void UpdateUI::UIAddToolBar(HWND toolBar) {
    if (toolBar && std::find(m_toolBars.begin(), m_toolBars.end(), toolBar) == m_toolBars.end()) {
        m_toolBars.push_back(toolBar);
        // The new bar has been told nothing yet, so everything is marked for sending. The bars
        // already known get their states once more as well.
        for (State& s : m_states) s.changed = true;
    }
}

void UpdateUI::UIRemoveToolBar(HWND toolBar) { std::erase(m_toolBars, toolBar); }

void UpdateUI::UIUpdateToolBar(bool force) {
    // A bar destroyed without UIRemoveToolBar drops out here, before anything is sent to it.
    std::erase_if(m_toolBars, [](HWND bar) { return !IsWindow(bar); });
    for (State& s : m_states) {
        if (!(s.entry.kinds & UPDUI_TOOLBAR) || (!s.changed && !force)) continue;
        for (HWND bar : m_toolBars) {
            SendMessage(bar, TB_ENABLEBUTTON, s.entry.id, MAKELPARAM(s.enabled ? TRUE : FALSE, 0));
            SendMessage(bar, TB_CHECKBUTTON, s.entry.id, MAKELPARAM(s.check ? TRUE : FALSE, 0));
        }
        // Cleared even when there is no bar to tell, which is why UIAddToolBar has to mark the
        // states again.
        s.changed = false;
    }
}

// Sets each mapped item whether its state changed or not, since the popup may be new or never
// updated before. It leaves the changed flags alone, as those belong to the toolbars. Items whose
// id is not in the map stay as they are.
void UpdateUI::UIUpdateMenuPopup(HMENU menu) {
    if (!menu) return;
    const int count = GetMenuItemCount(menu);
    for (int k = 0; k < count; ++k) {
        const UINT id = GetMenuItemID(menu, k);
        const State* s = Find(id);
        if (!s || !(s->entry.kinds & UPDUI_MENUPOPUP)) continue;
        EnableMenuItem(menu, id, MF_BYCOMMAND | (s->enabled ? MF_ENABLED : MF_GRAYED));
        CheckMenuItem(menu, id, MF_BYCOMMAND | (s->check ? MF_CHECKED : MF_UNCHECKED));
    }
}

}  // namespace platform::ui

using namespace platform::ui;

UINT MdiChildTabMenuMessage() {
    // Registered at the first call and kept, so sender and receiver compare against the same
    // number.
    static const UINT message = RegisterWindowMessage("MdiChildShowTabMenu");
    return message;
}

HWND GetMdiChildOfCommand(HWND mdiClient, UINT id) {
    WindowObject* w = FindWindow(mdiClient);
    auto* area = w ? WidgetAs<QMdiArea>(*w) : nullptr;
    // The lower bound also keeps the unsigned subtraction below from wrapping round.
    if (!area || id < kMdiFirstChildId) return nullptr;
    const MdiClientState& s = StateOf<MdiClientState>(*w);
    // Ten listed commands mean nine children and this one, so the chooser opens only if the menu
    // really offers it. The call then blocks until the dialog closes, and null means that nothing
    // was chosen.
    if (id == kMdiMoreWindowsId && s.listed > static_cast<int>(kMdiListedChildren)) {
        MdiWindowChooser chooser(area);
        // The client is itself a child window, so the loop climbs to the outermost window to own
        // the dialog.
        HWND owner = mdiClient;
        while (GetParent(owner)) owner = GetParent(owner);
        return chooser.Run(owner) == IDOK ? chooser.Chosen() : nullptr;
    }
    const size_t index = id - kMdiFirstChildId;
    // The entry is a QPointer, so a child freed since the list was built gives null.
    return index < s.listedChildren.size() ? HandleOf(s.listedChildren[index]) : nullptr;
}

BOOL ShowMdiChildTab(HWND child, BOOL shown) {
    QMdiSubWindow* sub = SubWindowOf(child);
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    auto* tabs = area ? area->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    const int index = area ? area->subWindowList(QMdiArea::CreationOrder).indexOf(sub) : -1;
    if (!tabs || index < 0 || index >= tabs->count()) return FALSE;
    // Only the tab is shown or hidden; the child stays in the area and keeps its index.
    // ListedChildren leaves it out by this flag, but the menu itself changes at the next refresh.
    tabs->setTabVisible(index, shown != FALSE);
    return TRUE;
}

int GetMdiChildTabIndex(HWND child) {
    QMdiSubWindow* sub = SubWindowOf(child);
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    // Children whose tabs are hidden count too, so this need not be the place the user sees. It is
    // -1 for a window that is not in an MDI area.
    return area ? static_cast<int>(area->subWindowList(QMdiArea::CreationOrder).indexOf(sub)) : -1;
}

BOOL DockPaneToSide(HWND pane, int side, int size) {
    auto* dock = qobject_cast<QDockWidget*>(WidgetOf(pane));
    auto* host = dock ? qobject_cast<QMainWindow*>(dock->parentWidget()) : nullptr;
    if (!host || side < DOCK_LEFT || side > DOCK_BOTTOM) return FALSE;
    // Indexed by side, so the order has to follow the DOCK_ values from DOCK_LEFT to DOCK_BOTTOM,
    // starting at 0.
    constexpr Qt::DockWidgetArea kAreas[] = {Qt::LeftDockWidgetArea, Qt::TopDockWidgetArea,
                                             Qt::RightDockWidgetArea, Qt::BottomDockWidgetArea};
    // Remembered because docking the pane anew must not bring a hidden one into view; it is hidden
    // again at the end.
    const bool hidden = dock->isHidden();
    host->addDockWidget(kAreas[side], dock);
    // The size is a width at the left or right side and a height at the top or bottom.
    const Qt::Orientation across = side == DOCK_LEFT || side == DOCK_RIGHT ? Qt::Horizontal : Qt::Vertical;
    host->resizeDocks({dock}, {size}, across);
    if (hidden) dock->hide();
    return TRUE;
}

BOOL IsDockingPaneVisible(HWND pane) {
    auto* dock = qobject_cast<QDockWidget*>(WidgetOf(pane));
    // A window that is not a dock falls back to plain visibility.
    if (!dock) return IsWindowVisible(pane);
    // A pane behind another's tab is not visible itself; its view action says it is in the layout.
    return dock->isVisible() || (!dock->isFloating() && dock->toggleViewAction()->isChecked() &&
                                 dock->parentWidget() && dock->parentWidget()->isVisible());
}

namespace {

// Gives a dock its size once more after its frame was first shown, then goes.
class DockSizeOnShow : public QObject {
public:
    // The host is the parent, so if the frame never shows, the object goes with it.
    DockSizeOnShow(QMainWindow* host, QDockWidget* dock, int size, Qt::Orientation across)
        : QObject(host), m_host(host), m_dock(dock), m_size(size), m_across(across) {
        host->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_host && event->type() == QEvent::Show) {
            m_host->removeEventFilter(this);
            // The filter runs before the frame has handled its Show event. The zero timer puts the
            // resize after the layout which that event brings, and that layout would otherwise
            // override the size.
            QTimer::singleShot(0, this, [this] {
                // Either may be gone by the time the timer fires, and a pane floated meanwhile has
                // no share of the layout to resize.
                if (m_host && m_dock && !m_dock->isFloating())
                    m_host->resizeDocks({m_dock.data()}, {m_size}, m_across);
                deleteLater();
            });
        }
        return false;
    }

private:
    QPointer<QMainWindow> m_host;
    QPointer<QDockWidget> m_dock;
    int m_size;
    Qt::Orientation m_across;
};

constexpr Qt::DockWidgetArea kDockAreas[] = {Qt::LeftDockWidgetArea, Qt::TopDockWidgetArea,
                                             Qt::RightDockWidgetArea, Qt::BottomDockWidgetArea};

}  // namespace

BOOL GetDockPanePlacement(HWND pane, DockPanePlacement* placement) {
    auto* dock = qobject_cast<QDockWidget*>(WidgetOf(pane));
    auto* host = dock ? qobject_cast<QMainWindow*>(dock->parentWidget()) : nullptr;
    if (!host || !placement) return FALSE;
    *placement = DockPanePlacement{};
    const Qt::DockWidgetArea area = host->dockWidgetArea(dock);
    // If the host reports none of the four areas, side keeps its default.
    for (int side = DOCK_LEFT; side <= DOCK_BOTTOM; ++side)
        if (kDockAreas[side] == area) placement->side = side;
    placement->floated = dock->isFloating() ? TRUE : FALSE;
    const QRect frame = dock->frameGeometry();
    // QRect's right and bottom are the last pixels inside, while a RECT ends one past them: left
    // 100 and width 300 give right() 399 and a RECT edge of 400.
    placement->floating = {frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1};
    const bool across = placement->side == DOCK_LEFT || placement->side == DOCK_RIGHT;
    placement->size = across ? dock->width() : dock->height();
    // The box's first pane in the order the panes were made stands for the box.
    const QList<QDockWidget*> panes = host->findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly);
    // For panes A, B and C tabbed together, B and C both name A, and A names none, since only a
    // pane made earlier counts. Restoring the panes in the order they were made therefore finds A
    // in place before the others join it.
    qsizetype first = panes.indexOf(dock);
    for (QDockWidget* other : host->tabifiedDockWidgets(dock))
        if (const qsizetype at = panes.indexOf(other); at >= 0 && at < first) {
            first = at;
            placement->sharesBoxWith = WindowFromWidget(other);
        }
    return TRUE;
}

BOOL SetDockPanePlacement(HWND pane, const DockPanePlacement& placement, BOOL shown) {
    auto* dock = qobject_cast<QDockWidget*>(WidgetOf(pane));
    auto* host = dock ? qobject_cast<QMainWindow*>(dock->parentWidget()) : nullptr;
    if (!host) return FALSE;
    // A stored side outside the range becomes the nearest valid one, so it can index kDockAreas.
    const int side = std::clamp(placement.side, static_cast<int>(DOCK_LEFT), static_cast<int>(DOCK_BOTTOM));
    auto* box =
        qobject_cast<QDockWidget*>(placement.sharesBoxWith ? WidgetOf(placement.sharesBoxWith) : nullptr);
    // The pane to join must be another one, in the same frame and docked. Otherwise this pane gets
    // a place of its own at the side.
    if (box && box != dock && box->parentWidget() == host && !box->isFloating()) {
        host->tabifyDockWidget(box, dock);
    } else {
        dock->setFloating(false);
        host->addDockWidget(kDockAreas[side], dock);
    }
    // A hidden dock takes no size: it shows first.
    dock->setVisible(shown != FALSE);
    // The pane was docked above even if it is to float, so it has a place to return to when it is
    // docked again.
    if (placement.floated) {
        dock->setFloating(true);
        const RECT& r = placement.floating;
        // An empty rectangle, as in a placement never filled in, leaves the floating window where
        // Qt put it.
        if (r.right > r.left && r.bottom > r.top)
            dock->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    } else if (placement.size > 0 && !box) {
        // A pane joining a box skips this, because the tabs share one size and the box's first
        // pane sets it.
        const Qt::Orientation across =
            side == DOCK_LEFT || side == DOCK_RIGHT ? Qt::Horizontal : Qt::Vertical;
        host->resizeDocks({dock}, {placement.size}, across);
        // A frame not shown yet lays its docks out anew when it shows: the size is given again then.
        if (!host->isVisible()) new DockSizeOnShow(host, dock, placement.size, across);
    }
    return TRUE;
}

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
    if (!entries || count <= 0) return nullptr;
    // The entries are copied, so the caller's array may go afterwards. The table lives until
    // DestroyAcceleratorTable.
    return new HACCEL__{std::vector<ACCEL>(entries, entries + count)};
}

HACCEL LoadAccelerators(HINSTANCE, const char* name) {
    const auto* table =
        platform::ui::FindAcceleratorTemplate(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name)));
    return table ? CreateAcceleratorTable(table->entries, table->count) : nullptr;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    delete table;
    return table != nullptr;
}

int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count) {
    if (!table) return 0;
    const int size = static_cast<int>(table->entries.size());
    // A null array asks for the number of entries, so a caller can size its buffer and call again.
    if (!entries) return size;
    const int copied = std::min(size, count);
    std::copy_n(table->entries.begin(), copied, entries);
    return copied;
}

int TranslateAccelerator(HWND window, HACCEL table, MSG* message) {
    if (!table || !message || !IsWindow(window)) return 0;
    if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) return 0;
    BYTE down = 0;
    if (GetKeyState(static_cast<int>(VK_SHIFT)) < 0) down |= FSHIFT;
    if (GetKeyState(static_cast<int>(VK_CONTROL)) < 0) down |= FCONTROL;
    if (GetKeyState(static_cast<int>(VK_MENU)) < 0) down |= FALT;
    for (const ACCEL& a : table->entries) {
        if (!(a.fVirt & FVIRTKEY) || a.key != message->wParam) continue;
        // The modifiers have to match exactly: with Ctrl+Shift+S pressed, down is FSHIFT |
        // FCONTROL, and an entry for Ctrl+S alone is passed over.
        if ((a.fVirt & (FSHIFT | FCONTROL | FALT)) != down) continue;
        // The 1 in the high word tells the receiver that the command came from an accelerator; a
        // menu sends 0. The result 1 tells the loop that the key is used up and must not be
        // dispatched.
        SendMessage(window, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}

BOOL TranslateMDISysAccel(HWND mdiClient, MSG* message) {
    if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)) return FALSE;
    // GetKeyState is negative while a key is down, so this asks for Ctrl held and Alt not.
    if (GetKeyState(static_cast<int>(VK_CONTROL)) >= 0 || GetKeyState(static_cast<int>(VK_MENU)) < 0)
        return FALSE;
    WPARAM command = 0;
    // Ctrl+F4 closes, Ctrl+F6 goes to the next child and Ctrl+Shift+F6 to the previous one. Other
    // keys, Ctrl+Tab among them, are left to the caller.
    if (message->wParam == VK_F4)
        command = SC_CLOSE;
    else if (message->wParam == VK_F6)
        command = GetKeyState(static_cast<int>(VK_SHIFT)) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW;
    else
        return FALSE;
    WindowObject* client = FindWindow(mdiClient);
    if (!client || !IsMdiClient(*client)) return FALSE;
    const HWND active = reinterpret_cast<HWND>(SendMessage(mdiClient, WM_MDIGETACTIVE, 0, 0));
    // With no active child, or with one disabled, the key is not used up and goes on its usual
    // way.
    if (!active || !IsWindowEnabled(active)) return FALSE;
    // Sent to the child as a system command, so its own procedure sees the request first and can
    // answer it in its own way.
    SendMessage(active, WM_SYSCOMMAND, command, MAKELPARAM(static_cast<int>(message->wParam), 0));
    return TRUE;
}
