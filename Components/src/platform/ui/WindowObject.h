#pragma once
// Inside the window layer: the record behind a window handle, and the one way a control class maps
// to its Qt widget (a create function) and to its messages (a class procedure). Tests and the layer's
// own parts include this; the terminal's code works with handles.

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Window.h"

class QTimer;

namespace platform::ui {

struct WindowObject;

// Class-specific state of a window (the tooltip's tools, a radio button's group, ...).
struct ClassState {
    virtual ~ClassState() = default;
};

struct CreateParams {
    DWORD style;
    DWORD exStyle;
    std::string text;
    QWidget* parentWidget;  // null for top-level windows without an owner
};

struct ControlClass {
    std::string name;
    // Makes the widget (and the client widget when it differs) and connects its signals.
    QWidget* (*create)(WindowObject& window, const CreateParams& params);
    // The class's own processing; hands what it does not know to DefaultWindowProc.
    LRESULT (*proc)(WindowObject& window, UINT message, WPARAM wParam, LPARAM lParam);
};

void RegisterControlClass(const ControlClass& control);
const ControlClass* FindControlClass(const std::string& name);

struct WindowObject {
    HWND handle = nullptr;
    const ControlClass* cls = nullptr;
    QPointer<QWidget> widget;
    QPointer<QWidget> client;  // where the client area and the mouse are (the viewport of lists)
    QPointer<QWidget> keys;    // a child that takes the keys for the window (the edit of a combo box)
    bool ownsWidget = true;    // false for the drop-down list of a combo box, which Qt owns
    HWND parent = nullptr;     // child windows
    HWND owner = nullptr;      // top-level windows
    std::vector<HWND> children;
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;
    std::string text;
    HFONT font = nullptr;
    LONG_PTR userData = 0;
    std::vector<WindowImpl*> chain;  // the newest implementation last
    std::map<UINT_PTR, QTimer*> timers;
    std::unique_ptr<ClassState> state;
    std::unique_ptr<QObject> translator;

    // Set by the default processing of an input message that came from Qt: Qt then handles it too.
    bool passToQt = false;
    // No notifications reach the parent while the window is being made.
    bool creating = true;
    int dispatchDepth = 0;
    bool dead = false;

    bool IsChild() const { return (style & WS_CHILD) != 0; }
    QWidget* Client() const { return client ? client.data() : widget.data(); }
};

WindowObject* FindWindow(HWND window);
// The window of a widget (or of the nearest ancestor that has one).
HWND WindowFromWidget(const QWidget* widget);
QWidget* WidgetOf(HWND window);

// Gives a widget that Qt made (the list of a combo box) a handle of the class; it is destroyed with
// its parent window, and its widget is left to Qt.
HWND AttachWidget(QWidget* widget, QWidget* client, const char* className, HWND parent, DWORD style);

// The processing every class falls back on: texts, fonts, styles, closing, the input that goes on to Qt.
LRESULT DefaultWindowProc(WindowObject& window, UINT message, WPARAM wParam, LPARAM lParam);

// WM_COMMAND to the parent with the control's id and the code.
void NotifyParent(WindowObject& control, WORD code);

// The message through the loop's filters and then the window (as a posted or input message is).
void DeliverLoopMessage(MSG& message);

// Reads and writes a CP1251 text through WM_GETTEXT-style buffers.
LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer);

// The widget's font as a font object the window keeps (its WM_SETFONT font, or a default one).
HFONT WindowFont(WindowObject& window);

}  // namespace platform::ui

namespace platform::ui {

// The implementation that the next window made on this thread gets before its first message.
void SetPendingImpl(WindowImpl* impl);
void InstallPendingImpl(WindowObject& window);

// The DC of the WM_PAINT a window is handling now (null outside it).
HDC CurrentPaintDC(HWND window);

}  // namespace platform::ui

namespace platform::ui {

// The widget of the program's own windows: it paints through WM_PAINT.
QWidget* CreatePlatformWidget(WindowObject& window, const CreateParams& params);

}  // namespace platform::ui
