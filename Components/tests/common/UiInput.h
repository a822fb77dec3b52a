#pragma once
// A user's hand for window tests: clicks, drags, the wheel and keys given to a window as Qt events
// through its top-level window, so that they take the way a user's do (Qt's choice of the widget under
// the pointer, its focus and grabs, the window layer's messages, the loop's filters) to the window's
// handler; the item of the popup menu that opened chosen by a click on it; waiting for a window.
//
// Points are in the window's client coordinates. A call returns once Qt has handled its events; one
// that opens a modal loop (a menu, a dialog) returns when the loop ends, so what the loop is to meet
// is armed before (CMenuChoice, CWhenShown).

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextDocumentFragment>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/UiSupport.h"
#include "platform/text/Text.h"
#include "platform/ui/core/WindowObject.h"

namespace testing_support {

// The widget that takes a window's mouse (its client area: the viewport of lists and trees); null
// for no window.
inline QWidget* ClientOf(HWND window) {
    platform::ui::WindowObject* w = platform::ui::FindWindow(window);
    return w ? w->Client() : nullptr;
}

}  // namespace testing_support

namespace ui_input {

using testing_support::ClientOf;
using testing_support::WaitUntil;

// The control of that id in the window.
inline HWND ControlOf(HWND parent, int id) { return GetDlgItem(parent, id); }

// A point of a widget: the client area of a window, or a widget of Qt's own inside one (the tab bar
// of the MDI client).
struct Spot {
    Spot(QWidget* widget, QPoint at) : widget(widget), at(at) {}
    Spot(HWND window, POINT at) : widget(ClientOf(window)), at(at.x, at.y) {}
    QPoint Global() const { return widget ? widget->mapToGlobal(at) : at; }
    QWindow* TopLevel() const {
        QWidget* top = widget ? widget->window() : nullptr;
        return top ? top->windowHandle() : nullptr;
    }
    QWidget* widget;
    QPoint at;
};

// The window's client point on the screen.
inline QPoint ScreenPointOf(HWND window, POINT at) { return Spot(window, at).Global(); }

// The middle of the window's client area.
inline POINT CentreOf(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

namespace input_detail {

// The top-level window that took the press keeps the mouse until the last button is up, as the
// pointer's grab on the screen does: the moves of a drag that leaves it still go to it.
inline QPointer<QWindow>& PressedWindow() {
    static QPointer<QWindow> window;
    return window;
}

// The window under the pointer comes forward when clicked, as a window manager brings it; a window
// that a modal one blocks stays where it is. Qt counts a window active while its owner or an owned
// window has the focus: the click takes the focus to the clicked one all the same.
inline void Activate(QWindow* window) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!window || QGuiApplication::focusWindow() == window || window->type() == Qt::Popup ||
        window->type() == Qt::ToolTip || (modal && modal->windowHandle() != window))
        return;
    window->requestActivate();
    WaitUntil([window] { return !window || QGuiApplication::focusWindow() == window; }, 500);
}

// The program goes idle between the user's actions, as it does while the hand moves: what it does when
// idle (the states of the tool bars' buttons and of the menus' items) is done.
inline void Idle() {
    QTimer::singleShot(1, [] {});
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The pointer goes to the point first, as the hand moves it there: the window's calls that ask where
// the cursor is (GetCursorPos) see it.
inline void PointerTo(QPoint global) {
    Idle();
    if (QCursor::pos() != global) {
        QCursor::setPos(global);
        QCoreApplication::processEvents();
    }
}

inline QPoint Local(QWindow* window, QPoint global) { return window->mapFromGlobal(global); }

// Where an event at the spot goes: the window that holds the press, else the spot's own.
inline QWindow* MouseTarget(const Spot& spot) {
    return PressedWindow() ? PressedWindow().data() : spot.TopLevel();
}

inline void Button(QEvent::Type type, QWindow* target, QPoint global, Qt::MouseButton button,
                   Qt::KeyboardModifiers keys) {
    if (!target) return;
    PointerTo(global);
    if (type == QEvent::MouseButtonPress) {
        Activate(target);
        // The hand comes to rest over the point before it presses.
        if (!PressedWindow()) QTest::mouseMove(target, Local(target, global));
        PressedWindow() = target;
        QTest::mousePress(target, button, keys, Local(target, global));
        return;
    }
    if (QGuiApplication::mouseButtons() == button) PressedWindow() = nullptr;
    QTest::mouseRelease(target, button, keys, Local(target, global));
}

}  // namespace input_detail

// The pointer moves to the point; the buttons held stay held (a drag).
inline void MouseMove(const Spot& spot) {
    QWindow* target = input_detail::MouseTarget(spot);
    if (!target) return;
    input_detail::PointerTo(spot.Global());
    QTest::mouseMove(target, input_detail::Local(target, spot.Global()));
}
inline void MouseMove(HWND window, POINT at) { MouseMove(Spot(window, at)); }

inline void MousePress(const Spot& spot, Qt::MouseButton button = Qt::LeftButton,
                       Qt::KeyboardModifiers keys = {}) {
    input_detail::Button(QEvent::MouseButtonPress, input_detail::MouseTarget(spot), spot.Global(), button,
                         keys);
}
inline void MousePress(HWND window, POINT at, Qt::MouseButton button = Qt::LeftButton,
                       Qt::KeyboardModifiers keys = {}) {
    MousePress(Spot(window, at), button, keys);
}

inline void MouseRelease(const Spot& spot, Qt::MouseButton button = Qt::LeftButton,
                         Qt::KeyboardModifiers keys = {}) {
    input_detail::Button(QEvent::MouseButtonRelease, input_detail::MouseTarget(spot), spot.Global(), button,
                         keys);
}
inline void MouseRelease(HWND window, POINT at, Qt::MouseButton button = Qt::LeftButton,
                         Qt::KeyboardModifiers keys = {}) {
    MouseRelease(Spot(window, at), button, keys);
}

inline void Click(const Spot& spot, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers keys = {}) {
    const QPoint global = spot.Global();
    input_detail::Button(QEvent::MouseButtonPress, input_detail::MouseTarget(spot), global, button, keys);
    // The press may have closed the window (a button that ends its dialog): the release goes to the
    // window that took the press, while it is there.
    input_detail::Button(QEvent::MouseButtonRelease, input_detail::PressedWindow(), global, button, keys);
    input_detail::PressedWindow() = nullptr;
}
inline void Click(HWND window, POINT at, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers keys = {}) {
    Click(Spot(window, at), button, keys);
}

// The window brought forward with the keyboard, as a click on its frame brings it.
inline void BringForward(HWND window) {
    QWidget* widget = platform::ui::WidgetOf(window);
    input_detail::Activate(widget ? widget->window()->windowHandle() : nullptr);
}

inline void RightClick(const Spot& spot, Qt::KeyboardModifiers keys = {}) {
    Click(spot, Qt::RightButton, keys);
}
inline void RightClick(HWND window, POINT at, Qt::KeyboardModifiers keys = {}) {
    RightClick(Spot(window, at), keys);
}

inline void DoubleClick(const Spot& spot, Qt::KeyboardModifiers keys = {}) {
    QWindow* target = spot.TopLevel();
    if (!target) return;
    input_detail::PointerTo(spot.Global());
    input_detail::Activate(target);
    QTest::mouseMove(target, input_detail::Local(target, spot.Global()));
    QTest::mouseDClick(target, Qt::LeftButton, keys, input_detail::Local(target, spot.Global()));
    input_detail::PressedWindow() = nullptr;
}
inline void DoubleClick(HWND window, POINT at, Qt::KeyboardModifiers keys = {}) {
    DoubleClick(Spot(window, at), keys);
}

// Press at `from`, the moves in even steps to `to` and the release there.
inline void Drag(HWND window, POINT from, POINT to, int steps = 8, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers keys = {}) {
    MousePress(window, from, button, keys);
    for (int k = 1; k <= steps; ++k)
        MouseMove(window, POINT{from.x + (to.x - from.x) * k / steps, from.y + (to.y - from.y) * k / steps});
    MouseRelease(window, to, button, keys);
    input_detail::PressedWindow() = nullptr;
}

// The wheel's turn in eighths of a degree, as Qt's wheel events give it: a notch is 120 (WHEEL_DELTA),
// a finer wheel turns by parts of one.
struct WheelAngle {
    int eighths;
};

// The wheel turned by that angle over the point (away from the user when positive).
inline void Wheel(HWND window, POINT at, WheelAngle angle, Qt::KeyboardModifiers keys = {}) {
    QWidget* top = ClientOf(window) ? ClientOf(window)->window() : nullptr;
    if (!top) return;
    const QPoint global = ScreenPointOf(window, at);
    input_detail::PointerTo(global);
    // As the top-level window hands a wheel on: to the widget under the pointer, on up from there.
    QWidget* under = top->childAt(top->mapFromGlobal(global));
    if (!under) under = top;
    QWheelEvent wheel(under->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(),
                      QPoint(0, angle.eighths), QGuiApplication::mouseButtons(), keys, Qt::NoScrollPhase,
                      false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(under, &wheel);
    QCoreApplication::processEvents();
}

// Notches of the wheel (WHEEL_DELTA each, away from the user when positive) over the point.
inline void Wheel(HWND window, POINT at, int notches, Qt::KeyboardModifiers keys = {}) {
    Wheel(window, at, WheelAngle{120 * notches}, keys);
}

// The rectangle of that part of the scroll bar as its style lays it out now, in the bar's coordinates:
// the thumb (SC_ScrollBarSlider), an arrow (SC_ScrollBarSubLine, SC_ScrollBarAddLine), the track either
// side of the thumb (SC_ScrollBarSubPage, SC_ScrollBarAddPage) or the whole track (SC_ScrollBarGroove).
// Empty when the bar is hidden or shows no such part.
inline QRect ScrollBarPart(const QScrollBar& bar, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar.orientation();
    if (bar.orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    if (!bar.isVisible()) return {};
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
}

// A click on that part of the scroll bar (ScrollBarPart); false when the bar shows no such part.
inline bool ClickScrollBar(QScrollBar& bar, QStyle::SubControl part) {
    const QRect rect = ScrollBarPart(bar, part);
    if (rect.isEmpty()) return false;
    Click(Spot(&bar, rect.center()));
    return true;
}

inline std::string MenuItemText(const QAction* action);

// ---- tool bars ----

// The tip the widget shows while the pointer rests at that point of it (its middle unless given), as
// plain text (CP1251); empty for none.
inline std::string TipOf(QWidget* widget, std::optional<QPoint> point = {}) {
    if (!widget) return {};
    const QPoint at = point ? *point : widget->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    if (!QToolTip::isVisible()) return {};
    const QString plain = QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText();
    QToolTip::hideText();
    return platform::text::Utf8ToCp1251(plain.toStdString());
}

// ---- keys ----

namespace input_detail {
inline QWindow* KeyTarget() {
    // A combo box's list closed by a click can stay the platform's focus window, hidden: the keys go
    // on to the window it dropped from.
    if (QWindow* focus = QGuiApplication::focusWindow(); focus && focus->isVisible()) return focus;
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible() && active->windowHandle()) return active->windowHandle();
    // A loaded machine can leave the platform's activation behind the click that gave the focus: the
    // key then goes to the window of the widget holding it, as the window system would deliver it.
    QWidget* focused = QApplication::focusWidget();
    return focused && focused->window() ? focused->window()->windowHandle() : nullptr;
}

// The same, waited for: a pop-up menu just closed, or a click on a loaded machine, hands the
// activation back a moment later. Null when none came.
inline QWindow* AwaitKeyTarget() {
    QWindow* target = KeyTarget();
    if (!target) WaitUntil([&] { return (target = KeyTarget()) != nullptr; }, 5000);
    return target;
}
}  // namespace input_detail

// A key pressed and let go with the modifiers held, to the window with the keyboard focus.
inline void Key(Qt::Key key, Qt::KeyboardModifiers keys = {}) {
    input_detail::Idle();
    QWindow* target = input_detail::AwaitKeyTarget();
    if (!target) {
        ADD_FAILURE() << "a key with no window active to take it";
        return;
    }
    QTest::keyClick(target, key, keys);
}

// Typed character by character (CP1251), to the window with the keyboard focus.
inline void Type(const std::string& text) {
    for (char c : text) {
        QWindow* target = input_detail::AwaitKeyTarget();
        if (!target) {
            ADD_FAILURE() << "typing with no window active to take the keys";
            return;
        }
        const QString typed = QString::fromStdString(platform::text::Cp1251ToUtf8(std::string(1, c)));
        const QChar upper = typed.isEmpty() ? QChar() : typed.at(0).toUpper();
        const Qt::Key key = upper.unicode() < 0x80 && upper.isLetterOrNumber()
                                ? static_cast<Qt::Key>(upper.unicode())
                                : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, target, key, typed, Qt::NoModifier);
    }
}

// ---- popup menus ----

// An item's text as the menu shows it, in CP1251: without the key letter's "&" and the key text
// after a tab.
inline std::string MenuItemText(const QAction* action) {
    QString text = action->text();
    if (const qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0) text.truncate(tab);
    QString plain;
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (text[k] == QLatin1Char('&') && k + 1 < text.size()) ++k;
        plain += text[k];
    }
    return platform::text::Utf8ToCp1251(plain.toStdString());
}

// The menu's item texts in order; with `marks`, a checked item's text ends in "|v".
inline std::vector<std::string> MenuItemTexts(const QMenu& menu, bool marks = false) {
    std::vector<std::string> texts;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator() && action->isVisible())
            texts.push_back(MenuItemText(action) + (marks && action->isChecked() ? "|v" : ""));
    return texts;
}

// How the hand picks a menu's item: a click on it, or the down arrow until it is the active one and
// then Enter (the right arrow for a sub-menu's item).
enum class EMenuHand { kMouse, kKeys };

// Chooses in the next popup menu that opens: the items of `path` clicked (or reached by the keys) one
// after another, each sub-menu's item first; with an empty path the menu is only read and closed with
// Esc. What each menu on the way showed is kept; an item that is not there, or greyed, closes the
// menus and is told by Failure().
class CMenuChoice {
public:
    // `look`, when given, sees the first menu as it opens, before anything is chosen.
    explicit CMenuChoice(std::vector<std::string> path, std::function<void(QMenu&)> look = {},
                         EMenuHand hand = EMenuHand::kMouse)
        : m_path(std::move(path)), m_look(std::move(look)), m_hand(hand) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Step(); });
        m_timer.start(10);
    }
    CMenuChoice(const CMenuChoice&) = delete;
    CMenuChoice& operator=(const CMenuChoice&) = delete;

    bool Opened() const { return !m_shown.empty(); }
    bool Chosen() const { return m_chosen; }
    // Chosen, or given up with its failure.
    bool Done() const { return m_chosen || !m_failure.empty(); }
    // The item texts of each menu on the way, the first menu first.
    const std::vector<std::vector<std::string>>& Shown() const { return m_shown; }
    // The same with "|v" after the text of a checked item.
    const std::vector<std::vector<std::string>>& Marked() const { return m_marked; }
    const std::string& Failure() const { return m_failure; }
    // A sub-menu on the way did not show within ten seconds of its item's choice (the menus are closed).
    bool Stalled() const { return m_stalled; }
    // The first menu held an item of that text.
    bool Showed(const std::string& text) const {
        for (const std::string& item : m_shown.empty() ? std::vector<std::string>{} : m_shown.front())
            if (item == text) return true;
        return false;
    }

private:
public:
    // Esc to each menu still open, the innermost first.
    static void CloseMenus() {
        for (int k = 0; k < 10 && QApplication::activePopupWidget(); ++k)
            QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
    }

private:

    void Step() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible() || menu == m_last) {
            // A loaded machine may be slow to show a sub-menu, but not that slow.
            if (!Done() && m_sinceSubMenu.isValid() && m_sinceSubMenu.elapsed() > 10000) {
                m_failure = "its menu did not come up: " + m_path[m_depth - 1];
                m_stalled = true;
                m_timer.stop();
                CloseMenus();
            }
            return;
        }
        m_sinceSubMenu.invalidate();
        m_last = menu;
        if (m_look && m_shown.empty()) m_look(*menu);
        m_shown.push_back(MenuItemTexts(*menu));
        m_marked.push_back(MenuItemTexts(*menu, true));
        if (m_depth >= m_path.size()) {
            m_timer.stop();
            CloseMenus();
            return;
        }
        const std::string& wanted = m_path[m_depth];
        QAction* item = nullptr;
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && action->isVisible() && MenuItemText(action) == wanted)
                item = action;
        if (!item || !item->isEnabled()) {
            m_failure = (item ? "greyed: " : "no item: ") + wanted;
            if (!item) {
                m_failure += " among";
                for (const std::string& text : m_shown.back()) m_failure += " \"" + text + "\"";
            }
            m_timer.stop();
            CloseMenus();
            return;
        }
        ++m_depth;
        const bool last = !item->menu();
        if (last) {
            m_timer.stop();
            m_chosen = true;
        }
        QWindow* popup = menu->windowHandle();
        if (!last) m_sinceSubMenu.start();
        if (m_hand == EMenuHand::kKeys) {
            for (qsizetype k = 0; k <= menu->actions().size() && menu->activeAction() != item; ++k)
                QTest::keyClick(popup, Qt::Key_Down);
            if (menu->activeAction() != item) {
                m_chosen = false;
                m_failure = "the arrows do not reach: " + wanted;
                m_timer.stop();
                CloseMenus();
                return;
            }
            QTest::keyClick(popup, last ? Qt::Key_Return : Qt::Key_Right);
            return;
        }
        const QPoint at = menu->actionGeometry(item).center();
        input_detail::PointerTo(popup->mapToGlobal(at));
        QTest::mouseMove(popup, at);
        QTest::mouseClick(popup, Qt::LeftButton, {}, at);
    }

    std::vector<std::string> m_path;
    std::function<void(QMenu&)> m_look;
    EMenuHand m_hand;
    size_t m_depth = 0;
    QPointer<QMenu> m_last;
    std::vector<std::vector<std::string>> m_shown;
    std::vector<std::vector<std::string>> m_marked;
    std::string m_failure;
    bool m_chosen = false;
    bool m_stalled = false;
    QElapsedTimer m_sinceSubMenu;
    QTimer m_timer;
};

// A right click at the point and the choice of `path` in the menu it opens; false, with what was
// wrong in `why` when given, unless every item was clicked.
inline bool RightClickAndChoose(HWND window, POINT at, const std::vector<std::string>& path,
                                std::string* why = nullptr) {
    CMenuChoice choice(path);
    RightClick(window, at);
    // A loaded machine may take a while to show the menu; a choice made returns at once.
    WaitUntil([&] { return choice.Done(); }, 3000);
    if (why) *why = !choice.Opened() ? "no menu opened" : choice.Failure();
    return choice.Chosen();
}

// A click on the bar's button of that action; one that does not fit on the bar is chosen from the menu
// of the bar's chevron. False when neither shows it.
inline bool ClickToolAction(QToolBar& bar, QAction& action) {
    QWidget* button = bar.widgetForAction(&action);
    if (button && button->isVisible()) {
        Click(Spot(button, button->rect().center()));
        return true;
    }
    auto* chevron = bar.findChild<QToolButton*>("qt_toolbar_ext_button");
    if (!button || !chevron || !chevron->isVisible()) return false;
    CMenuChoice choice({MenuItemText(&action)});
    Click(Spot(chevron, chevron->rect().center()));
    WaitUntil([&] { return choice.Done(); }, 2000);
    return choice.Chosen();
}

// The same for the tool bar's button whose tip or text is that (CP1251), as a user finds a button by
// resting the pointer on it; false when the bar has none.
inline bool ClickToolButton(HWND toolBar, const std::string& tip) {
    auto* bar = qobject_cast<QToolBar*>(platform::ui::WidgetOf(toolBar));
    if (!bar) return false;
    input_detail::Idle();
    for (QAction* action : bar->actions()) {
        QWidget* button = bar->widgetForAction(action);
        if (!button || action->isSeparator()) continue;
        if (MenuItemText(action) != tip && TipOf(button) != tip) continue;
        return ClickToolAction(*bar, *action);
    }
    return false;
}

// ---- windows ----

// A shown top-level window of that caption (CP1251); null when there is none now.
inline HWND ShownWindow(const std::string& caption) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        const HWND window = platform::ui::WindowFromWidget(top);
        if (!window || !top->isVisible()) continue;
        char text[256] = {};
        GetWindowText(window, text, sizeof text);
        if (caption == text) return window;
    }
    return nullptr;
}

// The first window `find` gives (not null) within the time; null when none came.
inline HWND WaitForWindow(const std::function<HWND()>& find, int milliseconds = 5000) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = find()) != nullptr; }, milliseconds);
    return found;
}

// A shown top-level window of that caption (CP1251) within the time; null when none came.
inline HWND WaitForWindow(const std::string& caption, int milliseconds = 5000) {
    return WaitForWindow([&] { return ShownWindow(caption); }, milliseconds);
}

// Runs `act` once a shown top-level window of that caption is there: for a window that shows
// inside a modal loop (a dialog a click opens), armed before the click.
class CWhenShown {
public:
    CWhenShown(std::string caption, std::function<void(HWND)> act)
        : m_caption(std::move(caption)), m_act(std::move(act)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const HWND window = ShownWindow(m_caption);
            if (!window) return;
            m_timer.stop();
            m_seen = true;
            m_act(window);
        });
        m_timer.start(20);
    }
    CWhenShown(const CWhenShown&) = delete;
    CWhenShown& operator=(const CWhenShown&) = delete;
    bool Seen() const { return m_seen; }

private:
    std::string m_caption;
    std::function<void(HWND)> m_act;
    QTimer m_timer;
    bool m_seen = false;
};

}  // namespace ui_input
