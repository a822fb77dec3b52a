// The tooltip class over a frameless tool-tip widget that paints its tool's text itself. A tip
// shows its tool on TTM_TRACKACTIVATE, where TTM_TRACKPOSITION puts it; the tip of a tool whose
// mouse messages it hears (relayed, or taken itself for TTF_SUBCLASS) shows after the pointer rests
// on the tool for the initial delay and goes after the auto-pop delay.
#include "platform/ui/controls/ToolTip.h"

#include <QPainter>
#include <algorithm>
#include <memory>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

using gdi::ToQString;

// Keeps a tip's tools, colours and delays in one ToolTipState, which ToolTipProc hands to a small
// function for each message. Tracked and pointer-driven display meet in two fields: trackedTool
// names the tool on show and position says where, and LayOutTip turns both into the widget's
// geometry. On the pointer's path Relay picks the tool and starts the show timer, then Timer shows
// the tip and runs the timers that end it. While tracking is set, Relay ignores mouse messages, so
// the two ways do not compete for the widget. Measuring and painting repeat the same flags and
// padding and must change together.
struct Tool {
    UINT flags;
    HWND window;
    UINT_PTR id;
    std::string text;
};

// In front of a TTF_SUBCLASS tool's window: hands its mouse messages to the tip and passes them on.
class ToolRelay : public WindowImpl {
public:
    explicit ToolRelay(HWND tip) : m_tip(tip) {}
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) override {
        if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
            // The record lives on the stack, which is enough because SendMessage returns only
            // after the tip has handled it. Time and point stay zero: Relay reads only the message
            // and the window.
            MSG relayed{window, message, wParam, lParam, 0, {}};
            SendMessage(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
        }
        return FALSE;
    }

private:
    HWND m_tip;
};

// The delays of a tip with the double-click time as its initial one.
constexpr int kDefaultInitialMs = 500;

// State of one tip, fetched with StateOf. The shown tool is held as an index, not a pointer,
// because adding to the vector can move its elements.
struct ToolTipState : ClassState {
    std::vector<Tool> tools;
    COLORREF background = GetSysColor(COLOR_INFOBK);
    COLORREF foreground = GetSysColor(COLOR_INFOTEXT);
    RECT margin{0, 0, 0, 0};
    // Negative means no limit, so the text is not wrapped; 0 or more is the width at which it
    // wraps.
    int maxWidth = -1;
    bool active = true;
    bool tracking = false;
    // Set by both tracking and relaying. It can lie past the end once tools are deleted, so
    // readers compare it with tools.size() first.
    size_t trackedTool = 0;
    QPoint position;
    int initialMs = kDefaultInitialMs;
    // With the default of 500 ms a tip stays 5000 ms, and the next tool's tip follows after 100
    // ms.
    int autoPopMs = kDefaultInitialMs * 10;
    int reshowMs = kDefaultInitialMs / 5;
    // Owned here, at most one for a window, so the relays live as long as the tip's state.
    std::vector<std::unique_ptr<ToolRelay>> relays;

    // Returns a reference, so the empty case needs a static string that outlives the call.
    const std::string& TrackedText() const {
        static const std::string kNone;
        return trackedTool < tools.size() ? tools[trackedTool].text : kNone;
    }
};

// Room between the tip's edge and its text besides the margins.
constexpr int kTipPaddingX = 2;
constexpr int kTipPaddingY = 1;

// Holds only the handle and reads the state anew at each paint, so a changed colour or text needs
// no more than an update().
class ToolTipWidget : public QWidget {
public:
    ToolTipWidget(HWND handle, QWidget* parent)
        : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          m_handle(handle) {
        // Showing the tip must not take the activation from the window the user works in.
        setAttribute(Qt::WA_ShowWithoutActivating);
        // The tip can lie under the pointer; mouse input goes through it to what is below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The window object may be gone while Qt still delivers a paint, and then there is no
        // state to draw from.
        WindowObject* w = FindWindow(m_handle);
        if (!w) return;
        const ToolTipState& s = StateOf<ToolTipState>(*w);
        QPainter p(this);
        p.fillRect(rect(), gdi::ToQColor(s.background));
        p.setPen(gdi::ToQColor(s.foreground));
        // drawRect puts its right and bottom lines one pixel beyond the rectangle's size, so it is
        // shrunk by one to keep the border inside the widget.
        if (w->style & WS_BORDER) p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setFont(font());
        // Without TTS_NOPREFIX an ampersand marks a mnemonic: "&Open" is drawn as "Open" with the
        // O underlined.
        const int flags = (w->style & TTS_NOPREFIX) ? 0 : Qt::TextShowMnemonic;
        p.drawText(rect().adjusted(kTipPaddingX + s.margin.left, kTipPaddingY + s.margin.top,
                                   -(kTipPaddingX + s.margin.right), -(kTipPaddingY + s.margin.bottom)),
                   flags | Qt::AlignLeft | Qt::AlignTop | (s.maxWidth >= 0 ? Qt::TextWordWrap : 0),
                   ToQString(s.TrackedText()));
    }

private:
    HWND m_handle;
};

QWidget* CreateToolTip(WindowObject& w, const CreateParams& p) {
    return new ToolTipWidget(w.handle, p.parentWidget);
}

// A tool is identified by its window and id together. The pointer returned holds only until the
// tool list changes, and index is left alone when nothing matches.
Tool* FindTool(ToolTipState& s, const TOOLINFO* info, size_t* index = nullptr) {
    if (!info) return nullptr;
    for (size_t i = 0; i < s.tools.size(); ++i)
        if (s.tools[i].window == info->hwnd && s.tools[i].id == info->uId) {
            if (index) *index = i;
            return &s.tools[i];
        }
    return nullptr;
}

// An empty result is a valid text, but Relay passes over tools that have it, so such a tool gets
// no tip from the pointer.
std::string ToolText(const TOOLINFO* info) {
    // LPSTR_TEXTCALLBACK is -1: the tip has no text of its own.
    if (!info || !info->lpszText || reinterpret_cast<std::intptr_t>(info->lpszText) == -1) return {};
    return info->lpszText;
}

// Sizes the tip to its tracked tool's text at the tracking position.
void LayOutTip(WindowObject& w) {
    ToolTipState& s = StateOf<ToolTipState>(w);
    QWidget* widget = w.widget;
    if (!widget) return;
    const QString text = ToQString(s.TrackedText());
    const QFontMetrics m(widget->font());
    const int flags = (w.style & TTS_NOPREFIX) ? 0 : Qt::TextShowMnemonic;
    // The 100000 is just ample room: the height, and without a maximum width also the width, comes
    // from the text itself.
    QRect bound = s.maxWidth >= 0
                      ? m.boundingRect(QRect(0, 0, s.maxWidth, 100000), flags | Qt::TextWordWrap, text)
                      : m.boundingRect(QRect(0, 0, 100000, 100000), flags, text);
    // A text of 60 by 14 pixels without margins gives a tip of 64 by 16: the padding counts once
    // on each side.
    const int width = bound.width() + 2 * kTipPaddingX + s.margin.left + s.margin.right;
    const int height = bound.height() + 2 * kTipPaddingY + s.margin.top + s.margin.bottom;
    widget->setGeometry(s.position.x(), s.position.y(), std::max(width, 1), std::max(height, 1));
    widget->update();
}

bool IsShown(const WindowObject& w) { return w.widget && w.widget->isVisible(); }

void Hide(WindowObject& w) {
    if (w.widget) w.widget->hide();
}

void Repaint(WindowObject& w) {
    if (w.widget) w.widget->update();
}

// With TTF_IDISHWND the id is itself the tool's window, and hwnd then serves only to identify the
// tool.
HWND ToolWindow(const Tool& tool) {
    return (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.window;
}

// Adding a tool that is already there replaces its text only; its flags and relay stay as they
// were, and the count does not grow.
LRESULT AddTool(WindowObject& w, ToolTipState& s, const TOOLINFO* info) {
    if (!info) return FALSE;
    if (Tool* tool = FindTool(s, info)) {
        tool->text = ToolText(info);
        return TRUE;
    }
    s.tools.push_back({info->uFlags, info->hwnd, info->uId, ToolText(info)});
    const HWND window = ToolWindow(s.tools.back());
    // Several tools can share a window. A second relay on it would hand the tip each mouse message
    // twice.
    const bool relayed = std::any_of(s.relays.begin(), s.relays.end(),
                                     [window](const auto& relay) { return relay->m_hWnd == window; });
    if ((info->uFlags & TTF_SUBCLASS) && !relayed) {
        auto relay = std::make_unique<ToolRelay>(w.handle);
        // A relay that could not attach is dropped here, yet the tool itself stays added.
        if (relay->SubclassWindow(window)) s.relays.push_back(std::move(relay));
    }
    return TRUE;
}

// TTDT_AUTOMATIC and -1 as Windows take them: the others follow the initial delay.
LRESULT SetDelay(ToolTipState& s, WPARAM which, LPARAM value) {
    // The low word is read as signed, so 0xFFFF becomes -1, and the longest delay that can be set
    // is 32767 ms.
    const int ms = static_cast<short>(LOWORD(static_cast<DWORD>(value)));
    switch (which) {
        case TTDT_AUTOMATIC:
            s.initialMs = ms < 0 ? kDefaultInitialMs : ms;
            // An automatic value of 200 gives 2000 ms on show and 40 ms between tools.
            // TTDT_INITIAL changes the first delay alone.
            s.autoPopMs = s.initialMs * 10;
            s.reshowMs = s.initialMs / 5;
            break;
        case TTDT_RESHOW:
            s.reshowMs = ms < 0 ? s.initialMs / 5 : ms;
            break;
        case TTDT_AUTOPOP:
            s.autoPopMs = ms < 0 ? s.initialMs * 10 : ms;
            break;
        case TTDT_INITIAL:
            s.initialMs = ms < 0 ? kDefaultInitialMs : ms;
            break;
        default:
            break;
    }
    return 0;
}

LRESULT GetDelay(const ToolTipState& s, WPARAM which) {
    switch (which) {
        case TTDT_RESHOW:
            return s.reshowMs;
        case TTDT_AUTOPOP:
            return s.autoPopMs;
        case TTDT_INITIAL:
            return s.initialMs;
        default:
            return 0;
    }
}

LRESULT DeleteTool(WindowObject& w, ToolTipState& s, const TOOLINFO* info) {
    size_t index = 0;
    if (FindTool(s, info, &index)) {
        s.tools.erase(s.tools.begin() + static_cast<std::ptrdiff_t>(index));
        if (s.trackedTool == index) Hide(w);
    }
    return 0;
}

LRESULT UpdateText(WindowObject& w, ToolTipState& s, const TOOLINFO* info) {
    if (Tool* tool = FindTool(s, info)) {
        tool->text = ToolText(info);
        // The new text may need another size, so a visible tip is measured again; a hidden one is
        // measured when it shows.
        if (IsShown(w)) LayOutTip(w);
    }
    return 0;
}

// The tool's text into the buffer info names, of `size` characters (80 when 0).
LRESULT GetText(ToolTipState& s, WPARAM size, const TOOLINFO* info) {
    Tool* tool = FindTool(s, info);
    // A null info finds no tool, so the test of tool must come first to keep info from being read.
    if (!tool || !info->lpszText) return 0;
    return CopyText(tool->text, size ? size : 80, reinterpret_cast<LPARAM>(info->lpszText));
}

LRESULT TrackPosition(WindowObject& w, ToolTipState& s, QPoint position) {
    // Stored even while the tip is hidden, so a position sent before TTM_TRACKACTIVATE is where
    // the tip appears.
    s.position = position;
    if (IsShown(w)) w.widget->move(s.position);
    return 0;
}

// Ending needs no tool. Starting with an unknown tool, or while the tip is inactive, changes
// nothing.
LRESULT TrackActivate(WindowObject& w, ToolTipState& s, bool activate, const TOOLINFO* info) {
    size_t index = 0;
    if (!activate) {
        s.tracking = false;
        Hide(w);
    } else if (FindTool(s, info, &index) && s.active) {
        s.tracking = true;
        s.trackedTool = index;
        // Laid out before it is shown, so the tip does not appear with the size or place of its
        // last text.
        LayOutTip(w);
        if (w.widget) w.widget->show();
    }
    return 0;
}

LRESULT Activate(WindowObject& w, ToolTipState& s, bool active) {
    s.active = active;
    if (!s.active) Hide(w);
    return 0;
}

LRESULT SetColour(WindowObject& w, COLORREF& colour, WPARAM value) {
    colour = static_cast<COLORREF>(value);
    Repaint(w);
    return 0;
}

LRESULT SetFont(WindowObject& w, WPARAM font, LPARAM redraw) {
    // The default handling runs first because LayOutTip measures with the widget's font.
    const LRESULT r = DefaultWindowProc(w, WM_SETFONT, font, redraw);
    if (IsShown(w)) LayOutTip(w);
    return r;
}

// Tips of tools that are not tracked show after the pointer rests on the tool's window, and go when
// it leaves, a button is pressed or the auto-pop delay has passed.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kLeaveTimer = 2;
constexpr UINT_PTR kAutoPopTimer = 3;
// Relayed messages come from the tool's window, so leaving it brings none; the pointer is polled
// at this interval instead.
constexpr UINT kLeaveCheckMs = 100;

// Both the rectangle and the pointer are in screen coordinates. A failing call counts as not over
// the window.
bool CursorOver(HWND window) {
    RECT r{};
    POINT p{};
    return GetWindowRect(window, &r) && GetCursorPos(&p) && PtInRect(&r, p);
}

LRESULT Relay(WindowObject& w, ToolTipState& s, const MSG* m) {
    if (!m || s.tracking || !s.active) return 0;
    // A button or wheel message cancels a pending tip as well as a visible one.
    if (m->message != WM_MOUSEMOVE) {
        KillTimer(w.handle, kShowTimer);
        Hide(w);
        return 0;
    }
    for (size_t i = 0; i < s.tools.size(); ++i)
        if (ToolWindow(s.tools[i]) == m->hwnd && !s.tools[i].text.empty()) {
            // Moving within the tool whose tip is already up must neither hide it nor start the
            // delay again.
            if (IsShown(w) && s.trackedTool == i) return 0;
            // From one tool's tip to the next the reshow delay counts, not the initial one.
            const bool reshow = IsShown(w);
            Hide(w);
            s.trackedTool = i;
            // Setting a timer under the same id restarts it, so each move puts the tip off and it
            // shows only once the pointer rests. At least 1 ms, as the delays may be 0.
            SetTimer(w.handle, kShowTimer, static_cast<UINT>(std::max(reshow ? s.reshowMs : s.initialMs, 1)),
                     nullptr);
            return 0;
        }
    return 0;
}

LRESULT Timer(WindowObject& w, ToolTipState& s, WPARAM id) {
    // The tool may have been deleted since the timer started, hence the check of the index before
    // its window is used.
    const bool over =
        !s.tracking && s.trackedTool < s.tools.size() && CursorOver(ToolWindow(s.tools[s.trackedTool]));
    if (id == kShowTimer) {
        KillTimer(w.handle, kShowTimer);
        // The pointer may have left during the delay without another message, so it is checked
        // again before showing.
        if (!over || !s.active) return 0;
        POINT p{};
        GetCursorPos(&p);
        s.position = QPoint(p.x, p.y + 20);
        LayOutTip(w);
        if (w.widget) w.widget->show();
        SetTimer(w.handle, kLeaveTimer, kLeaveCheckMs, nullptr);
        // With an auto-pop delay of 0 the tip stays until the pointer leaves or another mouse
        // message hides it.
        if (s.autoPopMs > 0) SetTimer(w.handle, kAutoPopTimer, static_cast<UINT>(s.autoPopMs), nullptr);
    } else if ((id == kLeaveTimer && !over) || id == kAutoPopTimer) {
        // Either timer ends the tip, so both stop; one left running would cut the next tip short.
        KillTimer(w.handle, kLeaveTimer);
        KillTimer(w.handle, kAutoPopTimer);
        if (!s.tracking) Hide(w);
    }
    return 0;
}

LRESULT ToolTipProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    ToolTipState& s = StateOf<ToolTipState>(w);
    // Cast for every message but read only in the cases whose lParam is a tool record.
    const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
    switch (message) {
        case TTM_ADDTOOL:
            return AddTool(w, s, info);
        case TTM_SETDELAYTIME:
            return SetDelay(s, wParam, lParam);
        case TTM_GETDELAYTIME:
            return GetDelay(s, wParam);
        case TTM_DELTOOL:
            return DeleteTool(w, s, info);
        case TTM_GETTOOLCOUNT:
            return static_cast<LRESULT>(s.tools.size());
        case TTM_UPDATETIPTEXT:
            return UpdateText(w, s, info);
        case TTM_GETTEXT:
            return GetText(s, wParam, info);
        case TTM_TRACKPOSITION:
            return TrackPosition(w, s, QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        case TTM_TRACKACTIVATE:
            return TrackActivate(w, s, wParam != 0, info);
        case TTM_ACTIVATE:
            return Activate(w, s, wParam != 0);
        case TTM_SETMAXTIPWIDTH:
            // Answers the previous width. The new one takes effect at the next layout.
            return std::exchange(s.maxWidth, static_cast<int>(lParam));
        case TTM_GETMAXTIPWIDTH:
            return s.maxWidth;
        case TTM_SETTIPBKCOLOR:
            return SetColour(w, s.background, wParam);
        case TTM_SETTIPTEXTCOLOR:
            return SetColour(w, s.foreground, wParam);
        case TTM_GETTIPBKCOLOR:
            return s.background;
        case TTM_GETTIPTEXTCOLOR:
            return s.foreground;
        case TTM_SETMARGIN:
            if (lParam) s.margin = *reinterpret_cast<const RECT*>(lParam);
            return 0;
        case TTM_GETMARGIN:
            if (lParam) *reinterpret_cast<RECT*>(lParam) = s.margin;
            return 0;
        case WM_SETFONT:
            return SetFont(w, wParam, lParam);
        case TTM_RELAYEVENT:
            return Relay(w, s, reinterpret_cast<const MSG*>(lParam));
        case WM_TIMER:
            return Timer(w, s, wParam);
        default:
            return DefaultWindowProc(w, message, wParam, lParam);
    }
}

}  // namespace

void RegisterToolTipClass() { RegisterControlClass({TOOLTIPS_CLASS, CreateToolTip, ToolTipProc}); }

}  // namespace platform::ui
