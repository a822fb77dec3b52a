#pragma once
// Inside the window layer: the record behind a window handle, the registry of window classes, and
// what the parts of the layer call of each other. A class is a create function (its Qt widget) and a
// class procedure (its messages); each family registers its own classes, called from the registry's
// one list. Tests and the layer's own parts include this; the terminal's code works with handles.

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Icons.h"
#include "platform/ui/Window.h"

class QTimer;

namespace platform::ui {

struct WindowObject;

// --- classes -------------------------------------------------------------------------------------

// Class-specific state of a window (the tooltip's tools, a dialog's base units, ...).
struct ClassState {
    virtual ~ClassState() = default;
};

struct CreateParams {
    DWORD style;
    DWORD exStyle;
    std::string text;
    QWidget* parentWidget;  // null for top-level windows without an owner
    HWND parent = nullptr;  // the parent (child windows) or the owner
};

struct ControlClass {
    std::string name;
    // Makes the widget (and the client widget when it differs) and connects its signals; null for a
    // class whose windows only AttachWidget makes.
    QWidget* (*create)(WindowObject& window, const CreateParams& params);
    // The class's own processing; hands what it does not know to DefaultWindowProc.
    LRESULT (*proc)(WindowObject& window, UINT message, WPARAM wParam, LPARAM lParam);
};

// Class names are compared without regard to case.
void RegisterControlClass(const ControlClass& control);
const ControlClass* FindControlClass(const std::string& name);

// Each family's registration, called once, before the first class is looked up.
void RegisterPlatformWindowClass();  // kPlatformWindowClass
void RegisterButtonClass();
void RegisterEditClass();
void RegisterStaticClass();
void RegisterListBoxClasses();   // "ListBox" and the drop-down list of a combo box, "ComboLBox"
void RegisterListViewClasses();  // WC_LISTVIEW and the header of its report view
void RegisterTreeViewClass();
void RegisterComboBoxClass();
void RegisterToolTipClass();
void RegisterUpDownClass();
void RegisterHeaderClass();
void RegisterToolBarClass();
void RegisterDialogClass();
void RegisterProgressClass();
void RegisterFrameClasses();  // the frame window, the MDI client, the docking pane
void RegisterStatusBarClass();
void RegisterReBarClass();
void RegisterDateTimePickerClass();  // DATETIMEPICK_CLASS
void RegisterTabClass();             // WC_TABCONTROL
void RegisterScrollBarClass();       // WC_SCROLLBAR
void RegisterSplitterClass();        // SPLITTER_CLASS
void RegisterRichEditClass();        // RICHEDIT_CLASS

// --- the record ----------------------------------------------------------------------------------

struct WindowObject {
    HWND handle = nullptr;
    const ControlClass* cls = nullptr;
    QPointer<QWidget> widget;
    QPointer<QWidget> client;  // where the client area and the mouse are (the viewport of lists)
    QPointer<QWidget> keys;    // a child that takes the keys for the window (the edit of a combo box)
    // Where the widgets of child windows go; null: the window's widget (positions are then shifted by
    // the client's place in it). A frame puts its children into its client area.
    QPointer<QWidget> childHost;
    bool ownsWidget = true;  // false for the drop-down list of a combo box, which Qt owns
    // A child window with a caption of its own (an MDI child, a docking pane): its text is its title.
    bool titled = false;
    HWND parent = nullptr;  // child windows
    HWND owner = nullptr;   // top-level windows
    std::vector<HWND> children;
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;
    std::string text;
    HFONT font = nullptr;
    // WM_SETICON's icons, borrowed: the caller keeps them alive while they are set.
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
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

// The class state of a window, made on first use.
template <class T>
T& StateOf(WindowObject& window) {
    if (!window.state) window.state = std::make_unique<T>();
    return static_cast<T&>(*window.state);
}

// The window's widget as the class's widget type, or null.
template <class T>
T* WidgetAs(WindowObject& window) {
    return qobject_cast<T*>(window.widget.data());
}

// --- handles -------------------------------------------------------------------------------------

WindowObject* FindWindow(HWND window);
// The window of a widget (or of the nearest ancestor that has one).
HWND WindowFromWidget(const QWidget* widget);
QWidget* WidgetOf(HWND window);

// Gives a widget that Qt made (the list of a combo box) a handle of the class; it is destroyed with
// its parent window, and its widget is left to Qt.
HWND AttachWidget(QWidget* widget, QWidget* client, const char* className, HWND parent, DWORD style);

// --- messages ------------------------------------------------------------------------------------

// On the thread that runs the Qt application.
bool IsGuiThread();

// The message through the window's chain of implementations and then its class.
LRESULT Dispatch(WindowObject& window, UINT message, WPARAM wParam, LPARAM lParam);
// A message made from a Qt event: true when Qt should handle the event as well.
bool DispatchFromQt(WindowObject& window, UINT message, WPARAM wParam, LPARAM lParam);
// An input message as the loop handles it: filters, dialog keys, then the window. True when Qt
// should handle the event too; `filtered` (when given) tells whether a filter or the dialog took it.
// `filtersDone`: the filters have already declined the message.
bool RouteInput(WindowObject& window, MSG& message, bool* filtered = nullptr, bool filtersDone = false);
// The loop's filters alone; true when one took the message.
bool RunLoopFilters(MSG& message);
// The message through the loop's filters and then the window (as a posted or timer message is).
void DeliverLoopMessage(MSG& message);

// The processing every class falls back on: texts, fonts, styles, closing, the input that goes on to Qt.
LRESULT DefaultWindowProc(WindowObject& window, UINT message, WPARAM wParam, LPARAM lParam);

// A right button released at that client point asks the window for its context menu: WM_CONTEXTMENU
// with the point on the screen. The default processing of WM_RBUTTONUP sends it; a control that
// first tells its parent of the click (NM_RCLICK) sends it itself when the parent did not take it.
void SendContextMenu(WindowObject& window, LPARAM clientPoint);

// WM_COMMAND to the parent with the control's id and the code.
void NotifyParent(WindowObject& control, WORD code);
// WM_NOTIFY to the parent with the header filled for the control and the code; the parent's answer,
// 0 while the control is being made.
LRESULT NotifyParent(HWND control, NMHDR& header, UINT code);

// Copies a CP1251 text into a WM_GETTEXT-style buffer; its length.
LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer);
// The text a message carries in lParam; empty for null.
inline const char* TextArg(LPARAM lParam) { return lParam ? reinterpret_cast<const char*>(lParam) : ""; }

// The implementation that the next window made on this thread gets before its first message.
void SetPendingImpl(WindowImpl* impl);
void InstallPendingImpl(WindowObject& window);

// --- Qt input ------------------------------------------------------------------------------------

// Turns the Qt events of the window's widgets into its messages, and stops doing so.
void InstallTranslator(WindowObject& window);
void RemoveTranslator(WindowObject& window);
// The context menu the control's Qt widget has of its own (an edit's, a scroll bar's), for the
// WM_CONTEXTMENU the control does not pass on; `point` as the message carries it.
void ShowQtContextMenu(WindowObject& window, LPARAM point);

// --- geometry ------------------------------------------------------------------------------------

// Moves the widget to a position in the parent's client coordinates (the screen for top-level ones).
void MoveWidget(WindowObject& window, int x, int y);
// Sizes the widget; a top-level window without WS_THICKFRAME keeps that size.
void ResizeWidget(WindowObject& window, int width, int height);
// A top-level window with WS_THICKFRAME is held to the tracking sizes of its WM_GETMINMAXINFO (asked
// before it is shown or sized, and by the window itself when its limits change).
void ApplyTrackingLimits(WindowObject& window);

// --- frames --------------------------------------------------------------------------------------

// Whether the window is an MDI client, which wraps the windows made in it with WS_EX_MDICHILD.
bool IsMdiClient(const WindowObject& window);
// The widget of a new MDI child of the client: a sub-window of the client around the widget its
// class makes, which becomes the child's client area.
QWidget* CreateMdiChildWidget(WindowObject& child, const CreateParams& params, WindowObject& client);

// --- the program's own windows -------------------------------------------------------------------

// The widget of the program's own windows: it paints through WM_PAINT.
QWidget* CreatePlatformWidget(WindowObject& window, const CreateParams& params);

// For a control class's widget whose window has implementations in front of its class: sends
// WM_PAINT with a DC over a painter on the widget, as the program's own windows get it. True when
// the widget should still paint itself (the message reached the class's default processing).
// `origin` is the widget point that the window's client coordinates start from.
bool PaintThroughMessages(WindowObject& window, QWidget& widget, const QRect& area, QPoint origin = {});

}  // namespace platform::ui
