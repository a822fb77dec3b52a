// The layout of a sized dialog's controls, its least size and its size grip (a QSizeGrip in the
// bottom right corner, hidden while the dialog is maximised).
#include "platform/ui/dialogs/DialogResize.h"

#include <QSizeGrip>
#include <algorithm>
#include <map>

#include "platform/ui/Styles.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

const char* const kGripName = "platform.sizeGrip";

// Only the top left corner goes through ScreenToClient; the width and height come from the screen
// rectangle and stay as they are.
RECT ClientRectOf(HWND dialog, HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    POINT corner{r.left, r.top};
    ScreenToClient(dialog, &corner);
    return {corner.x, corner.y, corner.x + (r.right - r.left), corner.y + (r.bottom - r.top)};
}

// One axis: the control's two edges from the change `delta` of the room, which is [start, end) for a
// group and the whole dialog otherwise.
void Follow(LONG& low, LONG& high, DWORD flags, DWORD size, DWORD move, DWORD center, int delta, bool group,
            int start, int end) {
    // Taken before either edge changes, so that the centre and move cases of a group can give the
    // control its old size back.
    const int extent = high - low;
    if (!group) {
        // Outside a group the flags are tried in the order centre, move, size, and only the first
        // match counts. Half of an odd change is cut towards zero: a delta of 5 shifts a centred
        // control by 2.
        if (flags & center) {
            low += delta / 2;
            high += delta / 2;
        } else if (flags & move) {
            low += delta;
            high += delta;
        } else if (flags & size) {
            high += delta;
        }
        return;
    }
    // The room is at least 1 because it is the divisor below. With a group over [10, 210) and a
    // delta of 50, an edge at 110 goes to 10 + 100 * 250 / 200 = 135, while the start at 10 stays
    // put.
    const int room = std::max(1, end - start);
    const auto scaled = [&](int at) { return start + MulDiv(at - start, room + delta, room); };
    if (flags & center) {
        const int middle = scaled((low + high) / 2);
        low = middle - extent / 2;
        // Built from the new low edge, so halving an odd extent cannot change the size.
        high = low + extent;
    } else if (flags & size) {
        // In a group size comes before move. Both edges scale, so in the example above 110..210
        // becomes 135..260, and the gaps between controls grow too.
        low = scaled(low);
        high = scaled(high);
    } else if (flags & move) {
        // The far edge scales and the size is kept: 110..210 becomes 160..260.
        high = scaled(high);
        low = high - extent;
    }
}

}  // namespace

void DialogResize::Init(HWND dialog, const std::vector<DialogResizeItem>& items, bool sizeGrip,
                        bool keepMinimum, bool clipChildren) {
    m_dialog = dialog;
    m_keepMinimum = keepMinimum;
    m_grip = sizeGrip;
    m_placed.clear();
    RECT client{};
    GetClientRect(dialog, &client);
    // This size and the rectangles stored below belong together: Layout measures each change from
    // them.
    m_initial = {client.right - client.left, client.bottom - client.top};
    if (clipChildren)
        SetWindowLong(dialog, GWL_STYLE,
                      static_cast<LONG>(GetWindowLong(dialog, GWL_STYLE) | WS_CLIPCHILDREN));
    for (const DialogResizeItem& item : items)
        if (const HWND control = GetDlgItem(dialog, item.id))
            m_placed.push_back({control, item.flags, item.group, ClientRectOf(dialog, control)});
    QWidget* widget = WidgetOf(dialog);
    // The lookup by name keeps a repeated Init from adding a second grip; the widget, as its
    // parent, deletes it.
    if (sizeGrip && widget && !widget->findChild<QSizeGrip*>(kGripName)) {
        auto* grip = new QSizeGrip(widget);
        grip->setObjectName(kGripName);
        grip->resize(grip->sizeHint());
    }
    Layout();
    if (WindowObject* w = FindWindow(dialog); w && keepMinimum) ApplyTrackingLimits(*w);
}

bool DialogResize::OnMessage(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
    if (!m_dialog) return false;
    if (message == WM_SIZE) {
        // A minimised dialog has no useful client size, so the controls keep their places until
        // the next WM_SIZE.
        if (!IsIconic(m_dialog)) Layout();
        return false;
    }
    if (message != WM_GETMINMAXINFO || !m_keepMinimum || !lParam) return false;
    // The first client size with the frame the window has now.
    RECT window{};
    RECT client{};
    GetWindowRect(m_dialog, &window);
    GetClientRect(m_dialog, &client);
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    // A first client width of 300 in a window now 416 wide with a client width of 400 gives 300 +
    // 416 - 400 = 316.
    info->ptMinTrackSize = {m_initial.cx + (window.right - window.left) - (client.right - client.left),
                            m_initial.cy + (window.bottom - window.top) - (client.bottom - client.top)};
    result = 0;
    return true;
}

void DialogResize::Layout() {
    if (!m_dialog) return;
    RECT client{};
    GetClientRect(m_dialog, &client);
    // Counted from the first size, not the previous one, so rounding does not build up over many
    // resizes.
    const int dx = (client.right - client.left) - m_initial.cx;
    const int dy = (client.bottom - client.top) - m_initial.cy;
    // A group's room is the box around the first places of its members, so it must be complete
    // before any of them is moved.
    std::map<int, RECT> groups;
    for (const Placed& placed : m_placed) {
        if (placed.group <= 0) continue;
        auto [at, added] = groups.emplace(placed.group, placed.rect);
        if (added) continue;
        RECT& g = at->second;
        g = {std::min(g.left, placed.rect.left), std::min(g.top, placed.rect.top),
             std::max(g.right, placed.rect.right), std::max(g.bottom, placed.rect.bottom)};
    }
    for (const Placed& placed : m_placed) {
        RECT r = placed.rect;
        const bool grouped = placed.group > 0;
        const RECT room = grouped ? groups[placed.group] : RECT{};
        Follow(r.left, r.right, placed.flags, DLSZ_SIZE_X, DLSZ_MOVE_X, DLSZ_CENTER_X, dx, grouped, room.left,
               room.right);
        Follow(r.top, r.bottom, placed.flags, DLSZ_SIZE_Y, DLSZ_MOVE_Y, DLSZ_CENTER_Y, dy, grouped, room.top,
               room.bottom);
        MoveWindow(placed.control, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        if (placed.flags & DLSZ_REPAINT) InvalidateRect(placed.control, nullptr, TRUE);
    }
    QWidget* widget = WidgetOf(m_dialog);
    if (auto* grip = widget ? widget->findChild<QSizeGrip*>(kGripName) : nullptr) {
        grip->move(client.right - grip->width(), client.bottom - grip->height());
        // Raised so that a control reaching into the corner does not cover the grip.
        grip->raise();
        grip->setVisible(!IsZoomed(m_dialog));
    }
}

}  // namespace platform::ui
