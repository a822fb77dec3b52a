// The status bar class over a widget of its own that draws its parts (a sunken box each, the icon
// and the text), shows the part's tip, and reports clicks to the parent.
#include "platform/ui/frame/StatusBar.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

constexpr int kHeight = 22;
constexpr int kIconSize = 16;

// One part of the bar. `right` is an edge measured from the bar's left side, not a width, and -1
// stretches the part to the end. `flags` holds only the 0xFF00 bits that came with SB_SETTEXT.
struct Part {
    int right = -1;
    std::string text;
    WPARAM flags = 0;
    HICON icon = nullptr;
    std::string tip;
};

// The list starts with one part spanning the whole bar and never becomes empty, because
// SB_SETPARTS refuses a count of zero; WM_SETTEXT relies on that when it takes front().
struct StatusState : ClassState {
    std::vector<Part> parts{Part{}};
};

// The widget keeps the handle and looks the state up on every use, so an event arriving when the
// window is no longer found gets null instead of stale state.
StatusState* StateOfHandle(HWND handle) {
    WindowObject* w = FindWindow(handle);
    return w ? &StateOf<StatusState>(*w) : nullptr;
}

// The parts' rectangles across a bar of that width: each from the previous one's edge to its own,
// -1 reaching the end.
std::vector<QRect> PartRects(const StatusState& s, int width, int height) {
    std::vector<QRect> rects;
    int left = 0;
    for (const Part& part : s.parts) {
        // An edge beyond the bar is cut to its width. An edge left of the previous one gives an
        // empty rectangle and does not move the start back: edges 100, 50, -1 on a bar 300 wide
        // give 0-100, an empty part at 100, then 100-300.
        const int right = part.right < 0 ? width : std::min(part.right, width);
        rects.emplace_back(left, 0, std::max(right - left, 0), height);
        left = std::max(left, right);
    }
    return rects;
}

class StatusWidget : public QWidget {
public:
    StatusWidget(HWND handle, QWidget* parent) : QWidget(parent), m_handle(handle) {
        setFixedHeight(kHeight);
        setAttribute(Qt::WA_Hover);
    }
    QSize sizeHint() const override { return QSize(200, kHeight); }

protected:
    void paintEvent(QPaintEvent*) override {
        StatusState* s = StateOfHandle(m_handle);
        if (!s) return;
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        const std::vector<QRect> rects = PartRects(*s, width(), height());
        for (size_t k = 0; k < rects.size(); ++k) {
            const Part& part = s->parts[k];
            // The inset leaves a gap between neighbouring boxes; hit tests and tips use the full
            // rectangle, so the gap still belongs to its part.
            QRect box = rects[k].adjusted(1, 2, -1, -1);
            if (!(part.flags & SBT_NOBORDERS)) {
                painter.setPen(palette().color(QPalette::Mid));
                // drawRect with a one-pixel pen covers one pixel more than the rectangle's size on
                // the right and bottom, hence the reduction.
                painter.drawRect(box.adjusted(0, 0, -1, -1));
            }
            box.adjust(3, 0, -2, 0);
            if (part.icon) {
                const QImage icon = gdi::IconImage(part.icon).scaled(
                    kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                painter.drawImage(box.left(), box.top() + (box.height() - kIconSize) / 2, icon);
                // Only the left edge moves, so the text starts 3 pixels after the icon's slot and
                // keeps the same right limit.
                box.setLeft(box.left() + kIconSize + 3);
            }
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                             gdi::ToQString(part.text));
        }
    }

    bool event(QEvent* e) override {
        if (e->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(e);
            StatusState* s = StateOfHandle(m_handle);
            if (!s) return true;
            const std::vector<QRect> rects = PartRects(*s, width(), height());
            for (size_t k = 0; k < rects.size(); ++k)
                if (rects[k].contains(help->pos()) && !s->parts[k].tip.empty()) {
                    QToolTip::showText(help->globalPos(), gdi::ToPlainTip(s->parts[k].tip), this, rects[k]);
                    return true;
                }
            // Over a part without a tip, or outside them all, a tip still showing from another
            // part is taken down.
            QToolTip::hideText();
            return true;
        }
        return QWidget::event(e);
    }

private:
    HWND m_handle;
};

QWidget* CreateStatusBar(WindowObject& w, const CreateParams& p) {
    return new StatusWidget(w.handle, p.parentWidget);
}

// The index is unsigned, so a negative number passed by a caller turns into a huge one and yields
// null like any other index out of range.
Part* PartAt(StatusState& s, WPARAM index) { return index < s.parts.size() ? &s.parts[index] : nullptr; }

void Repaint(WindowObject& w) {
    if (w.widget) w.widget->update();
}

// The part under a point of the client area, or -1.
int HitPart(WindowObject& w, LPARAM point) {
    const StatusState& s = StateOf<StatusState>(w);
    const QPoint at(GET_X_LPARAM(point), GET_Y_LPARAM(point));
    const std::vector<QRect> rects = PartRects(s, w.widget->width(), w.widget->height());
    for (size_t k = 0; k < rects.size(); ++k)
        if (rects[k].contains(at)) return static_cast<int>(k);
    return -1;
}

// Tells the parent which part was clicked and where, in client coordinates. A click outside every
// part is still reported, with dwItemSpec set to -1 converted to DWORD_PTR.
void NotifyClick(WindowObject& w, UINT code, LPARAM point) {
    NMMOUSE mouse{};
    const int part = HitPart(w, point);
    mouse.dwItemSpec = part < 0 ? static_cast<DWORD_PTR>(-1) : static_cast<DWORD_PTR>(part);
    mouse.pt = {GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    NotifyParent(w.handle, mouse.hdr, code);
}

// Packs the length into the low word and the flags into the high word: five characters with flags
// 0x100 give 0x01000005. Callers wanting the length must take LOWORD.
LRESULT TextResult(const Part& part) {
    return MAKELONG(static_cast<int>(part.text.size()), static_cast<int>(part.flags & 0xFF00));
}

// Handles the bar's messages on the state that the widget paints from. Messages that change
// something visible end in Repaint; a part index out of range gives FALSE or 0 and changes
// nothing.
LRESULT StatusBarProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    StatusState& s = StateOf<StatusState>(w);
    switch (message) {
        case SB_SETPARTS: {
            const auto* edges = reinterpret_cast<const int*>(lParam);
            // SB_SETTEXT has one byte for the part index, which can address 256 parts at most.
            if (wParam == 0 || wParam > 256 || !edges) return FALSE;
            // Parts that remain keep their text, flags, icon and tip; added ones start blank, and
            // those past the new count are dropped.
            s.parts.resize(wParam);
            for (WPARAM k = 0; k < wParam; ++k) s.parts[k].right = edges[k];
            Repaint(w);
            return TRUE;
        }
        case SB_GETPARTS: {
            auto* edges = reinterpret_cast<int*>(lParam);
            // At most wParam edges are written, yet the result is the full number of parts, so a
            // call with a null array just asks for the count.
            for (WPARAM k = 0; edges && k < std::min<WPARAM>(wParam, s.parts.size()); ++k)
                edges[k] = s.parts[k].right;
            return static_cast<LRESULT>(s.parts.size());
        }
        case SB_SETTEXT: {
            // The low byte is the part and the next byte its flags: 0x102 sets part 2 with flags
            // 0x100. Flags are replaced along with the text, so passing none brings the border
            // back.
            Part* part = PartAt(s, wParam & 0xFF);
            if (!part) return FALSE;
            part->text = TextArg(lParam);
            part->flags = wParam & 0xFF00;
            Repaint(w);
            return TRUE;
        }
        case SB_GETTEXT: {
            const Part* part = PartAt(s, wParam);
            if (!part) return 0;
            if (auto* buffer = reinterpret_cast<char*>(lParam)) {
                // The message carries no buffer size; the caller must provide room for the length
                // from SB_GETTEXTLENGTH plus the terminator.
                std::memcpy(buffer, part->text.c_str(), part->text.size() + 1);
            }
            return TextResult(*part);
        }
        case SB_GETTEXTLENGTH: {
            const Part* part = PartAt(s, wParam);
            return part ? TextResult(*part) : 0;
        }
        case SB_SETICON: {
            Part* part = PartAt(s, wParam);
            if (!part) return FALSE;
            // Just the handle is stored and it is read again at each paint, so the icon must stay
            // valid while the part holds it.
            part->icon = reinterpret_cast<HICON>(lParam);
            Repaint(w);
            return TRUE;
        }
        case SB_GETICON: {
            const Part* part = PartAt(s, wParam);
            return part ? reinterpret_cast<LRESULT>(part->icon) : 0;
        }
        case SB_SETTIPTEXT: {
            Part* part = PartAt(s, wParam);
            if (!part) return FALSE;
            // No repaint is needed, because the tip is read only when it is about to be shown.
            part->tip = TextArg(lParam);
            return TRUE;
        }
        case SB_GETTIPTEXT: {
            // Unlike the text messages, this one packs the part into the low word and the buffer's
            // size into the high word.
            const Part* part = PartAt(s, LOWORD(wParam));
            if (!part) return 0;
            return CopyText(part->tip, HIWORD(wParam), lParam);
        }
        case SB_GETRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (wParam >= s.parts.size() || !rect) return FALSE;
            const QRect r = PartRects(s, w.widget->width(), w.widget->height())[wParam];
            *rect = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
            return TRUE;
        }
        case SB_SETMINHEIGHT:
            // The requested height can raise the bar above 22 pixels but not take it below: 10
            // gives 22, 30 gives 30.
            if (w.widget) w.widget->setFixedHeight(std::max(kHeight, static_cast<int>(wParam)));
            return 0;
        case WM_SETTEXT:
            // The window's own text is also the first part's text; default processing still
            // follows.
            s.parts.front().text = TextArg(lParam);
            Repaint(w);
            return DefaultWindowProc(w, message, wParam, lParam);
        case WM_LBUTTONUP:
            NotifyClick(w, NM_CLICK, lParam);
            return DefaultWindowProc(w, message, wParam, lParam);
        case WM_LBUTTONDBLCLK:
            NotifyClick(w, NM_DBLCLK, lParam);
            return DefaultWindowProc(w, message, wParam, lParam);
        case WM_RBUTTONUP:
            NotifyClick(w, NM_RCLICK, lParam);
            return DefaultWindowProc(w, message, wParam, lParam);
        default:
            return DefaultWindowProc(w, message, wParam, lParam);
    }
}

}  // namespace

void RegisterStatusBarClass() { RegisterControlClass({STATUSCLASSNAME, CreateStatusBar, StatusBarProc}); }

// --- the panes ----------------------------------------------------------------------------------

MultiPaneStatusBar::~MultiPaneStatusBar() {
    // The window may outlive this object, so its messages must stop being routed here.
    if (m_hWnd) UnsubclassWindow();
}

// Subclassing lets ProcessWindowMessage see the bar's WM_SIZE. On failure null is returned and
// nothing is attached. The bar has a single part until SetPanes is called.
HWND MultiPaneStatusBar::Create(HWND parent, const char* text, DWORD style, UINT id) {
    const HWND bar = CreateStatusWindow(static_cast<LONG>(style), text, parent, id);
    if (bar) SubclassWindow(bar);
    return bar;
}

// Pane k is part k of the bar, and m_ids and m_widths run parallel to the parts. Each pane starts
// 100 wide until SetPaneWidth changes it.
BOOL MultiPaneStatusBar::SetPanes(const int* ids, int count) {
    if (!m_hWnd || !ids || count <= 0) return FALSE;
    m_ids.assign(ids, ids + count);
    m_widths.assign(static_cast<size_t>(count), 100);
    // The parts must exist before their texts are set, since SB_SETTEXT fails for a missing part.
    // The empty texts then clear what surviving parts still held.
    UpdateParts();
    for (int k = 0; k < count; ++k)
        SendMessage(m_hWnd, SB_SETTEXT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(""));
    return TRUE;
}

// With duplicate ids the first pane is found. The -1 for an unknown id is what makes the other
// pane methods fail or return an empty value.
int MultiPaneStatusBar::GetPaneIndexById(int id) const {
    const auto it = std::find(m_ids.begin(), m_ids.end(), id);
    return it == m_ids.end() ? -1 : static_cast<int>(it - m_ids.begin());
}

BOOL MultiPaneStatusBar::SetPaneWidth(int id, int width) {
    const int index = GetPaneIndexById(id);
    if (index < 0 || width < 0) return FALSE;
    // For the default pane the number is stored but has no effect, as UpdateParts computes that
    // pane's width itself.
    m_widths[static_cast<size_t>(index)] = width;
    UpdateParts();
    return TRUE;
}

BOOL MultiPaneStatusBar::SetPaneText(int id, const char* text) {
    const int index = GetPaneIndexById(id);
    return index >= 0 && SendMessage(m_hWnd, SB_SETTEXT, static_cast<WPARAM>(index),
                                     reinterpret_cast<LPARAM>(text ? text : ""));
}

std::string MultiPaneStatusBar::GetPaneText(int id) const {
    const int index = GetPaneIndexById(id);
    if (index < 0) return {};
    std::string text(
        LOWORD(static_cast<DWORD_PTR>(SendMessage(m_hWnd, SB_GETTEXTLENGTH, static_cast<WPARAM>(index), 0))),
        '\0');
    // Sized from the length asked for just above, plus the terminator: a text of 5 characters
    // needs 6 bytes.
    std::vector<char> buffer(text.size() + 1);
    SendMessage(m_hWnd, SB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    return buffer.data();
}

BOOL MultiPaneStatusBar::SetPaneIcon(int id, HICON icon) {
    const int index = GetPaneIndexById(id);
    return index >= 0 &&
           SendMessage(m_hWnd, SB_SETICON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(icon));
}

HICON MultiPaneStatusBar::GetPaneIcon(int id) const {
    const int index = GetPaneIndexById(id);
    return index < 0
               ? nullptr
               : reinterpret_cast<HICON>(SendMessage(m_hWnd, SB_GETICON, static_cast<WPARAM>(index), 0));
}

BOOL MultiPaneStatusBar::SetPaneTipText(int id, const char* text) {
    const int index = GetPaneIndexById(id);
    return index >= 0 && SendMessage(m_hWnd, SB_SETTIPTEXT, static_cast<WPARAM>(index),
                                     reinterpret_cast<LPARAM>(text ? text : ""));
}

std::string MultiPaneStatusBar::GetPaneTipText(int id) const {
    const int index = GetPaneIndexById(id);
    if (index < 0) return {};
    // Zero-filled, so the result is an empty string even if nothing gets copied.
    char buffer[512] = {};
    SendMessage(m_hWnd, SB_GETTIPTEXT, MAKEWPARAM(static_cast<WORD>(index), sizeof buffer),
                reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

// The rectangle is in the bar's client coordinates, with right and bottom one past the last pixel.
BOOL MultiPaneStatusBar::GetPaneRect(int id, RECT* rect) const {
    const int index = GetPaneIndexById(id);
    return index >= 0 &&
           SendMessage(m_hWnd, SB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect));
}

// The default pane is what the others leave of the bar's width.
void MultiPaneStatusBar::UpdateParts() {
    if (!m_hWnd || m_ids.empty()) return;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    int others = 0;
    for (size_t k = 0; k < m_ids.size(); ++k)
        if (m_ids[k] != ID_DEFAULT_PANE) others += m_widths[k];
    std::vector<int> edges(m_ids.size());
    int right = 0;
    for (size_t k = 0; k < m_ids.size(); ++k) {
        // Widths are summed into the right edges SB_SETPARTS expects. On a bar 500 wide with a
        // default pane followed by panes of 100 and 80, the others take 180, the default gets 320,
        // and the edges are 320, 420 and 500. When the others need more than the bar has, the
        // default pane shrinks to 0.
        right +=
            m_ids[k] == ID_DEFAULT_PANE ? std::max(static_cast<int>(client.right) - others, 0) : m_widths[k];
        edges[k] = right;
    }
    // The last pane runs to the bar's end whatever the sum came to, so its 500 above is sent as
    // -1.
    edges.back() = -1;
    SendMessage(m_hWnd, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

BOOL MultiPaneStatusBar::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT& result) {
    if (message != WM_SIZE) return FALSE;
    // Default handling goes first, then the edges are recomputed for the new width; without this
    // the default pane would keep its old size.
    result = DefWindowProc(message, wParam, lParam);
    UpdateParts();
    return TRUE;
}

}  // namespace platform::ui

using namespace platform::ui;

// Places the bar along the bottom of the parent's client area, at the top if the parent is lower
// than the bar. WS_CHILD is always added, and the id travels in the menu argument, as is usual for
// child windows.
HWND CreateStatusWindow(LONG style, const char* text, HWND parent, UINT id) {
    RECT client{};
    GetClientRect(parent, &client);
    const int height = 22;
    return CreateWindowEx(0, STATUSCLASSNAME, text, static_cast<DWORD>(style) | WS_CHILD, 0,
                          std::max<int>(client.bottom - height, 0), client.right, height, parent,
                          reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
}
