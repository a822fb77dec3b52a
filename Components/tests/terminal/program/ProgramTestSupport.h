#pragma once
// The running program against the simulator's demo market, as scripts/run starts them: fresh user
// folders, the simulator on a free port of the loopback, and the program's own composition pointed
// at it, with the message boxes answered and written down.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QThread>
#include <QTimer>
#include <QWidget>
// The dialogs' controls the user's hand below reaches.
#include <QAbstractButton>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStyleOptionComboBox>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "terminal/app/UserHomes.h"
#include "common/LoopbackPort.h"
#include "common/Shell.h"
#include "common/TempDir.h"
#include "common/UiInput.h"
#include "platform/ui/frame/ToolBar.h"
#include "terminal/mainframe/HotKeys.h"
#include "common/UiSupport.h"
#include "platform/gdi/QtBridge.h"
#include "platform/text/Text.h"
#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Module.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/Tab.h"
#include "platform/ui/property/PropertyEditors.h"
#include "platform/ui/property/PropertyGrid.h"
#include "platform/ui/controls/TreeView.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/clients/ui/ClientsView.h"
#include "terminal/controls/ui/TreeItems.h"
#include "terminal/dialogs/ui/MarketsTreeCombo.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/mainframe/ui/SplitChildFrame.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/foundation/Exception.h"
#include "terminal/program/Program.h"
#include "terminal/res/mainframe/DeskResource.h"
#include "terminal/tableview/TableViewOptions.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/protocol/MarketSim.h"
#include "terminal/tableview/ui/TableView.h"

namespace program_test {

using namespace std::chrono_literals;

// The program's time to send, show or tell what an action brings: a run waits that long where it
// shows that the action brought nothing. One length for all such waits; what does come is waited
// for by what it is.
inline void PumpToShowNothingComes(program::CProgram& program) { program.Pump(500ms); }

// Offscreen windows paint only when asked: a grab paints the window as the screen would.
inline void Paint(HWND window) {
    if (platform::ui::WindowObject* object = platform::ui::FindWindow(window)) object->Client()->grab();
}

// The lines of a file (a simulator's record, a log); none when it cannot be read.
inline std::vector<std::string> FileLines(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// The field as the user fills it: a click into it, the keys that empty it, the text typed.
inline void Retype(HWND field, const std::string& text) {
    QWidget* widget = platform::ui::WidgetOf(field);
    if (!widget) {
        ADD_FAILURE() << "no field to type into";
        return;
    }
    // The click activates the window, as the desktop's window manager does. A loaded machine gives the
    // activation a moment after the click, and a window that closed just before may take it back: the
    // user then clicks the field again.
    bool focused = false;
    for (int click = 0; click < 3 && !focused; ++click) {
        widget->window()->activateWindow();
        testing_support::WaitUntil([&] { return QApplication::activeWindow() == widget->window(); }, 2000);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, widget->height() / 2));
        focused = testing_support::WaitUntil(
            [&] {
                QWidget* focus = QApplication::focusWidget();
                return focus && (focus == widget || widget->isAncestorOf(focus)) &&
                       QGuiApplication::focusWindow() == widget->window()->windowHandle();
            },
            3000);
    }
    EXPECT_TRUE(focused) << "the field " << GetDlgCtrlID(field) << " did not take the keyboard"
                         << (!widget->isVisible()   ? ": it is hidden"
                             : !widget->isEnabled() ? ": it is greyed"
                                                    : "");
    QTest::keyClick(widget, Qt::Key_End);
    for (int i = std::max(20, GetWindowTextLength(field)); i > 0; --i)
        QTest::keyClick(widget, Qt::Key_Backspace);
    // Character by character as typed, which takes the letters beyond Latin too.
    ui_input::Type(text);
}

// The same for the dialog's field of that id.
inline void Retype(HWND dialog, int id, const std::string& text) { Retype(::GetDlgItem(dialog, id), text); }

// The field's text replaced by `text` (CP1251) pasted with Ctrl+V, as a user gets in what the keys do
// not give (a tab, a value a filtered field refuses to type).
inline void Paste(HWND field, const std::string& text) {
    Retype(field, "");
    QApplication::clipboard()->setText(QString::fromStdString(platform::text::Cp1251ToUtf8(text)));
    ui_input::Key(Qt::Key_V, Qt::ControlModifier);
}

// While `open` runs, the item of that text (CP1251) is chosen from the popup menu that shows, with the
// keys: the active item set, Enter pressed.
inline void PickFromPopup(const std::string& item, const std::function<void()>& open) {
    QTimer picker;
    QObject::connect(&picker, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        picker.stop();
        for (QAction* action : menu->actions())
            if (platform::text::Utf8ToCp1251(action->text().toStdString()) == item)
                menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    picker.start(20);
    open();
}

// With TESSAMAR_GRAB_DIR set the widget's picture is kept there as `name`.png, to be looked at.
inline void Grab(QWidget* widget, const std::string& name) {
    const char* folder = std::getenv("TESSAMAR_GRAB_DIR");
    if (folder && widget)
        widget->grab().toImage().save(QString::fromLocal8Bit(folder) + "/" + name.c_str() + ".png");
}

// Shown top-level widgets other than menus and tips.
inline std::set<QWidget*> ShownTopWindows() {
    std::set<QWidget*> tops;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && !qobject_cast<QMenu*>(top) && top->windowType() != Qt::ToolTip &&
            top->windowType() != Qt::Popup)
            tops.insert(top);
    return tops;
}

// Closes, as a user does, every top-level window that shows and was not there when it was armed, the
// one shown last first: a question by its «Нет», anything else by Esc, Esc again and its close box at
// last, each after a while to show. Armed before the choice, since a modal one holds it.
class CNewWindowCloser {
public:
    CNewWindowCloser() : m_before(ShownTopWindows()) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Step(); });
        m_timer.start(30);
    }
    CNewWindowCloser(const CNewWindowCloser&) = delete;
    CNewWindowCloser& operator=(const CNewWindowCloser&) = delete;
    bool Seen() const { return !m_titles.empty(); }
    // The captions of the windows that showed, in order ("(untitled)" for none).
    const std::vector<std::string>& Titles() const { return m_titles; }
    const std::string& Title() const {
        static const std::string none;
        return m_titles.empty() ? none : m_titles.front();
    }
    bool Closed() const {
        if (!Seen()) return false;
        for (const SShown& shown : m_shown)
            if (shown.window && shown.window->isVisible()) return false;
        return true;
    }

private:
    struct SShown {
        QPointer<QWidget> window;
        int ticks = 0;
    };

    void Step() {
        for (QWidget* top : ShownTopWindows())
            if (!m_before.count(top) &&
                std::none_of(m_shown.begin(), m_shown.end(), [top](const SShown& s) { return s.window == top; })) {
                m_shown.push_back({top, 0});
                const std::string title = platform::gdi::FromQString(top->windowTitle());
                m_titles.push_back(title.empty() ? "(untitled)" : title);
            }
        auto open = std::find_if(m_shown.rbegin(), m_shown.rend(),
                                 [](const SShown& s) { return s.window && s.window->isVisible(); });
        if (open == m_shown.rend()) return;
        QWidget* window = open->window;
        const HWND handle = platform::ui::WindowFromWidget(window);
        const HWND no = handle ? ::GetDlgItem(handle, IDNO) : nullptr;
        ++open->ticks;
        if (open->ticks == 5 && no && ::IsWindowVisible(no)) {
            ui_input::Click(no, ui_input::CentreOf(no));
        } else if (open->ticks == 5 || open->ticks == 15) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && focus->window() == window ? focus : window, Qt::Key_Escape);
        } else if (open->ticks == 30) {
            if (handle)
                ::PostMessage(handle, WM_CLOSE, 0, 0);
            else
                window->close();
        }
    }

    std::set<QWidget*> m_before;
    std::vector<SShown> m_shown;
    std::vector<std::string> m_titles;
    QTimer m_timer;
};

// Answers the next file dialog with that path (CP1251), from a timer of the test.
class CFileDialogAnswer {
public:
    explicit CFileDialogAnswer(const std::string& path) {
        QObject::connect(&m_timer, &QTimer::timeout, [this, path] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            m_timer.stop();
            if (!dialog->selectedFiles().isEmpty())
                proposed = platform::text::Utf8ToCp1251(dialog->selectedFiles().first().toStdString());
            // selectFile leaves the name box alone while it has the focus, and the dialog proposes the
            // file used last: the box is given the name itself.
            const QString chosen = QString::fromUtf8(platform::text::Cp1251ToUtf8(path).c_str());
            dialog->selectFile(chosen);
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
                name->setText(QFileInfo(chosen).fileName());
            QMetaObject::invokeMethod(dialog, "accept");
            answered = true;
        });
        m_timer.start(20);
    }
    bool answered = false;
    // The file the dialog offered before it was answered (CP1251).
    std::string proposed;

private:
    QTimer m_timer;
};

inline std::string Scenario(const std::string& name) {
    return std::string(MARKET_SIM_SCENARIOS) + "/" + name;
}

// A loopback port nothing listens on now.
using testing_support::FreeLoopbackPort;

// The demo market at `rate` quote moves a second; `extra` adds simulator options.
inline std::vector<std::string> DemoMarketAtRate(const char* rate, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {
        "--catalog",  Scenario("demo-catalog.xml"), "--data", Scenario("demo-market.txt"),
        "--scenario", Scenario("demo-session.txt"), "--rate", rate};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// The demo market as scripts/run starts it.
inline std::vector<std::string> DemoMarket(std::vector<std::string> extra = {}) {
    return DemoMarketAtRate("20", std::move(extra));
}

// The demo market trading many times faster: a chart's candles fill within seconds.
inline std::vector<std::string> BusyMarket() { return DemoMarketAtRate("250"); }

// The event log's entries of the run so far, as "caption: text".
inline std::vector<std::string> Events(program::CProgram& program) {
    std::vector<std::string> events;
    CEventLogController& log = program.GetController()->GetEventLog();
    for (int i = log.GetFirstIndex(); i < log.GetCount(); ++i) {
        SLogEvent event;
        if (log.GetEvent(i, event)) events.push_back(event.caption + ": " + event.text);
    }
    return events;
}

// The row requests the simulator received, one a line: "code table key number=value ...", in the
// order they came, as row_requests.py reads them out of the recording ("-": no key).
inline std::vector<std::string> RowRequests(const std::string& recording) {
    const char* root = std::getenv("TESSAMAR_SOURCE_DIR");
    const std::string script =
        std::string(root ? root : ".") + "/Components/tests/terminal/program/row_requests.py";
    // The system's interpreter: a version manager's shim starts slowly on a loaded machine, and a test
    // reads the recording after every step.
    const char* python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const auto result =
        testing_support::Shell(std::string(python) + " '" + script + "' '" + recording + "' 2>&1");
    std::vector<std::string> lines;
    std::string line;
    for (char c : result.output) {
        if (c != '\n') {
            line += c;
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The lines of the recording that are requests of that table.
inline std::vector<std::string> RequestsOf(const std::string& recording, const std::string& table) {
    std::vector<std::string> lines;
    for (const std::string& line : RowRequests(recording))
        if (line.rfind("2 " + table + " ", 0) == 0) lines.push_back(line);
    return lines;
}

inline bool Holds(const std::string& line, const std::string& field) {
    return (line + " ").find(" " + field + " ") != std::string::npos;
}

// A view opened from a record posted as the openers post it: its list once it shows `rows` rows or
// the time is out; null when no view opened.
inline HWND OpenTableView(program::CProgram& program, std::unique_ptr<TableViewOptions> options, int rows,
                          std::chrono::milliseconds timeout = 10s) {
    mainframe::CMainFrame* frame = program.GetFrame();
    const HWND before = frame->GetActiveChild();
    EXPECT_TRUE(
        ::PostMessage(frame->m_hWnd, WM_OPEN_TABLE_VIEW, reinterpret_cast<WPARAM>(options.release()), 0));
    HWND list = nullptr;
    program.PumpUntil(
        [&] {
            const HWND child = frame->GetActiveChild();
            if (!child || child == before) return false;
            // The view's list, whatever else (a totals strip) the view holds.
            list = GetDlgItem(GetWindow(child, GW_CHILD), CTableView::kListId);
            return list && ::SendMessage(list, LVM_GETITEMCOUNT, 0, 0) >= rows;
        },
        timeout);
    return list;
}

// A point inside a cell of a list in report view, in the list's client coordinates (those of the
// rows, under the header), where a click on that cell lands; a cell out of sight is scrolled into it
// first, as the user would scroll the list to reach it.
inline POINT ListCellPoint(HWND list, int row, int column) {
    const auto cellOf = [&] {
        RECT cell{LVIR_LABEL, column, 0, 0};
        ::SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
        return cell;
    };
    RECT client{};
    GetClientRect(list, &client);
    RECT cell = cellOf();
    if (cell.left < 0 || cell.left + 4 > client.right) {
        ::SendMessage(list, LVM_SCROLL, static_cast<WPARAM>(cell.left), 0);
        cell = cellOf();
    }
    const LONG right = std::min(cell.right, client.right);
    return POINT{(std::max(cell.left, LONG{0}) + right) / 2, (cell.top + cell.bottom) / 2};
}

// The list's column that shows the field (its acronym), or -1: the catalog may hide columns, and
// the view's own numbers come first when shown.
inline int ListColumnOf(CTableView& view, const char* acronym) {
    QvDb2::CTableRepresentationBase& shown = *view.GetRepresentation();
    const int base = shown.GetBaseAcronymIndex(acronym);
    if (base < 0) return -1;
    for (int c = 0; c < shown.GetDisplayedColumnCount(); ++c)
        if (shown.GetBaseColumnIndex(static_cast<unsigned>(c)) == base)
            return view.GetOptions().useNumColumn ? c + 1 : c;
    return -1;
}

// The choice of the entry of that text (CP1251) in a list cell of a property grid, as the user makes
// it: a click on the cell opens its editor, the editor's drop button shows its list unless the click
// did, and a click on the entry chooses it. False, with the failure told, when a step found nothing to click.
inline bool ChooseInListCell(CPropertyGridCtrl& grid, int row, int column, const std::string& entry) {
    ui_input::Click(grid.m_hWnd, ListCellPoint(grid.m_hWnd, row, column));
    CPropertyDropWindowImpl* editor = nullptr;
    testing_support::WaitUntil(
        [&] {
            if (const platform::ui::WindowObject* window = platform::ui::FindWindow(grid.GetInplaceControl()))
                for (platform::ui::WindowImpl* impl : window->chain)
                    if (auto* drop = dynamic_cast<CPropertyDropWindowImpl*>(impl)) editor = drop;
            return editor != nullptr;
        },
        2000);
    if (!editor) {
        ADD_FAILURE() << "the click on the cell opened no list editor";
        return false;
    }
    // A grid that opens its editors on a click drops the list at once.
    const HWND button = editor->GetButton(), list = editor->GetList();
    if (!IsWindowVisible(list)) ui_input::Click(button, ui_input::CentreOf(button));
    if (!testing_support::WaitUntil([&] { return IsWindowVisible(list) != FALSE; }, 2000)) {
        ADD_FAILURE() << "the drop button showed no list";
        return false;
    }
    const LRESULT index = ::SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(entry.c_str()));
    if (index < 0) {
        ADD_FAILURE() << "the list holds no " << entry;
        return false;
    }
    ::SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    RECT item{};
    ::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    ui_input::Click(list, POINT{item.left + 10, (item.top + item.bottom) / 2});
    return true;
}

// The server's message window takes the focus whenever a message comes, as the demo's notices do one
// after another in the first seconds: the user dismisses it until a second passed without one. False
// when they kept coming.
inline bool DismissNotices(program::CProgram& program) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        const HWND notice = ui_input::ShownWindow("Сообщение");
        if (!notice) {
            program.Pump(1s);
            if (!ui_input::ShownWindow("Сообщение")) return true;
            continue;
        }
        const HWND ok = GetDlgItem(notice, IDOK);
        ui_input::Click(ok, ui_input::CentreOf(ok));
        program.PumpUntil([&] { return !IsWindowVisible(notice); }, 1s);
    }
    return false;
}

// A click on a column's item of a report list's header, as the user clicks a column's caption; the
// column is scrolled into sight first.
inline void ClickColumnHeader(HWND list, int column) {
    ListCellPoint(list, 0, column);
    const HWND header = reinterpret_cast<HWND>(::SendMessage(list, LVM_GETHEADER, 0, 0));
    RECT item{};
    ::SendMessage(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
    ui_input::Click(header, POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
}

// The items of the menu a right click at that point of a window opens, the menu closed again; empty
// when no menu opened.
inline std::vector<std::string> MenuAt(HWND window, POINT at) {
    ui_input::CMenuChoice look({});
    ui_input::RightClick(window, at);
    testing_support::WaitUntil([&] { return look.Opened(); }, 500);
    return look.Shown().empty() ? std::vector<std::string>{} : look.Shown().front();
}

// The text a list shows in a cell, and a column's caption.
inline std::string ListCellText(HWND list, int row, int column) {
    char text[256] = {};
    LVITEM cell{};
    cell.iSubItem = column;
    cell.pszText = text;
    cell.cchTextMax = sizeof text;
    ::SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    return text;
}
// The tip the list shows while the mouse rests on the row, as plain text; empty for none.
inline std::string ListRowTip(HWND list, int row) {
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    ::SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    QWidget* viewport = platform::ui::FindWindow(list)->Client();
    return ui_input::TipOf(
        viewport, QPoint((r.left + std::min<LONG>(r.right, viewport->width())) / 2, (r.top + r.bottom) / 2));
}
// The pixels of the row's small image as the list draws it.
inline QImage ListRowImage(HWND list, int row) {
    RECT r{LVIR_ICON, 0, 0, 0};
    ::SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return platform::ui::FindWindow(list)->Client()->grab().toImage().copy(r.left, r.top, r.right - r.left,
                                                                           r.bottom - r.top);
}
inline int CountPixels(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) | 0xFF000000u) == (colour | 0xFF000000u);
    return count;
}
inline std::string ListColumnCaption(HWND list, int column) {
    char title[128] = {};
    LVCOLUMN info{};
    info.mask = LVCF_TEXT;
    info.pszText = title;
    info.cchTextMax = sizeof title;
    ::SendMessage(list, LVM_GETCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
    return title;
}

// The point of a tree's item where a click lands on its text, as the user reaches it: the closed
// groups above it opened by a click on their buttons, the tree scrolled to it; none when it cannot
// be brought into sight.
inline std::optional<POINT> TreeItemPoint(HWND tree, HTREEITEM item) {
    const auto textRect = [&](HTREEITEM of, RECT& r) {
        *reinterpret_cast<HTREEITEM*>(&r) = of;
        return SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)) != 0;
    };
    RECT r{};
    std::vector<HTREEITEM> groups;
    for (HTREEITEM up = reinterpret_cast<HTREEITEM>(
             SendMessage(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item)));
         up; up = reinterpret_cast<HTREEITEM>(
                 SendMessage(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(up))))
        groups.insert(groups.begin(), up);
    const int indent = static_cast<int>(SendMessage(tree, TVM_GETINDENT, 0, 0));
    for (HTREEITEM group : groups) {
        if (SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(group), TVIS_EXPANDED) &
            TVIS_EXPANDED)
            continue;
        SendMessage(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(group));
        if (!textRect(group, r)) return std::nullopt;
        ui_input::Click(tree, POINT{r.left - std::max(indent / 2, 1), (r.top + r.bottom) / 2});
    }
    // The user scrolls the tree to the item.
    SendMessage(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    if (!textRect(item, r)) return std::nullopt;
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A click on the tree's item, its closed groups opened first; false when it has no place on screen.
inline bool ClickTreeItem(HWND tree, HTREEITEM item) {
    const std::optional<POINT> at = item ? TreeItemPoint(tree, item) : std::nullopt;
    if (at) ui_input::Click(tree, *at);
    return at.has_value();
}

// The item of that text chosen in a tree combo as the user chooses it: a click on the combo drops the
// tree down, a click on the button of a closed group opens it, the tree is scrolled to the item and
// the item clicked. False, with the failure told, when the tree does not show or holds no such item.
inline bool ChooseInTreeCombo(CTreeComboCtrl& combo, const std::string& text) {
    const HWND tree = combo.GetTree();
    ui_input::Click(combo.m_hWnd, ui_input::CentreOf(combo.m_hWnd));
    if (!testing_support::WaitUntil([&] { return combo.IsTreeShown(); }, 2000)) {
        ADD_FAILURE() << "the tree combo did not drop down";
        return false;
    }
    HTREEITEM item = nullptr;
    for (HTREEITEM at = reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); at;) {
        if (combo.GetItemText(at) == text) {
            item = at;
            break;
        }
        HTREEITEM next = reinterpret_cast<HTREEITEM>(
            SendMessage(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(at)));
        for (HTREEITEM up = at; !next && up;
             up = reinterpret_cast<HTREEITEM>(
                 SendMessage(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(up))))
            next = reinterpret_cast<HTREEITEM>(
                SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(up)));
        at = next;
    }
    if (!item) {
        ADD_FAILURE() << "the tree combo holds no " << text;
        ui_input::Key(Qt::Key_Escape);
        return false;
    }
    const std::optional<POINT> at = TreeItemPoint(tree, item);
    if (!at) {
        ADD_FAILURE() << "the tree combo's " << text << " is not in sight";
        ui_input::Key(Qt::Key_Escape);
        return false;
    }
    ui_input::Click(tree, *at);
    return testing_support::WaitUntil([&] { return !combo.IsTreeShown(); }, 2000);
}

// The user picks the board of that code in the tool bar's markets combo; false when it never shows or
// the choice did not make it the current market.
inline bool ChooseMarket(program::CProgram& program, const std::string& code) {
    mainframe::CMainFrame& frame = *program.GetFrame();
    CMarketsTreeCombo* combo = frame.GetMarketsCombo();
    const std::string board = program.GetBinding(0)->GetModel().GetMarket(code).name;
    if (!program.PumpUntil([&] { return combo->FindItemByText(board.c_str()) != nullptr; }, 10s))
        return false;
    if (!ChooseInTreeCombo(*combo, board)) return false;
    return program.PumpUntil([&] { return program.GetBinding(0)->GetCurrentMarketCode() == code; }, 5s);
}

// The menu bar's button of that menu as the frame shows it now; null while it shows none. The frame
// puts its buttons on the bar anew as the menus are rebuilt (after a login, on the server's
// parameters): a button found before is hidden and gone, and a click on it opens nothing.
inline QToolButton* MenuBarButton(program::CProgram& program, const std::string& menu) {
    auto* bar = qobject_cast<QToolBar*>(platform::ui::WidgetOf(program.GetFrame()->GetCommandBar()));
    for (QAction* action : bar ? bar->actions() : QList<QAction*>{})
        if (auto* shown = qobject_cast<QToolButton*>(bar->widgetForAction(action));
            shown && shown->isVisible() &&
            ui_input::MenuItemText(shown->defaultAction() ? shown->defaultAction() : action) == menu)
            return shown;
    return nullptr;
}

// The menu bar's button of that menu once the frame shows it; null when it did not come.
inline QToolButton* WaitForMenuBarButton(program::CProgram& program, const std::string& menu) {
    QToolButton* button = nullptr;
    program.PumpUntil([&] { return (button = MenuBarButton(program, menu)) != nullptr; }, 10s);
    return button;
}

// The menu of the menu bar with that text opened by a click on it, and the items of `path` clicked
// one after another; false, with what was wrong in `why` when given, unless every item was clicked.
// A modal window still up, or a click that opened nothing, has the click tried again, as a user would.
inline bool ChooseFromMenuBar(program::CProgram& program, const std::string& menu,
                              const std::vector<std::string>& path, std::string* why = nullptr) {
    for (int attempt = 0; attempt < 25; ++attempt) {
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
            program.PumpUntil(
                [] { return !QApplication::activeModalWidget() && !QApplication::activePopupWidget(); },
                200ms);
            continue;
        }
        QToolButton* button = WaitForMenuBarButton(program, menu);
        if (!button) {
            if (why) *why = "no menu " + menu;
            return false;
        }
        ui_input::CMenuChoice choice(path);
        ui_input::Click(ui_input::Spot(button, button->rect().center()));
        ui_input::WaitUntil([&] { return choice.Done(); }, 5000);
        if (choice.Opened()) {
            if (why) *why = choice.Failure();
            return choice.Chosen();
        }
    }
    if (why) *why = "no menu opened";
    return false;
}

inline bool ChooseFromMenuBar(program::CProgram& program, const std::string& menu, const std::string& item) {
    return ChooseFromMenuBar(program, menu, std::vector<std::string>{item});
}

// The texts of the items from the menu's top down to the item that gives the command, as the menus
// show them; empty when no item of the menu gives it.
inline std::vector<std::string> MenuPathOf(HMENU menu, UINT command) {
    const int count = ::GetMenuItemCount(menu);
    for (int k = 0; k < count; ++k) {
        char text[256] = {};
        ::GetMenuString(menu, static_cast<UINT>(k), text, sizeof text, MF_BYPOSITION);
        std::string shown;
        for (const char* c = text; *c && *c != '\t'; ++c)
            if (*c != '&' || !c[1])
                shown += *c;
            else
                shown += *++c;
        if (HMENU sub = ::GetSubMenu(menu, k)) {
            std::vector<std::string> below = MenuPathOf(sub, command);
            if (below.empty()) continue;
            below.insert(below.begin(), shown);
            return below;
        }
        if (::GetMenuItemID(menu, k) == command) return {shown};
    }
    return {};
}

// The command's default hot key pressed (a run's home has no key file of its own); false when the
// command has none.
inline bool PressHotKey(UINT command) {
    for (const mainframe::SCommandGroup& group : mainframe::CommandGroups())
        for (const mainframe::SCommandEntry& entry : group.commands) {
            if (entry.id != static_cast<int>(command) || !entry.key) continue;
            static constexpr struct {
                int vk;
                Qt::Key qt;
            } kKeys[] = {
                {VK_RETURN, Qt::Key_Return},  {VK_ESCAPE, Qt::Key_Escape}, {VK_TAB, Qt::Key_Tab},
                {VK_BACK, Qt::Key_Backspace}, {VK_SPACE, Qt::Key_Space},   {VK_PRIOR, Qt::Key_PageUp},
                {VK_NEXT, Qt::Key_PageDown},  {VK_END, Qt::Key_End},       {VK_HOME, Qt::Key_Home},
                {VK_LEFT, Qt::Key_Left},      {VK_UP, Qt::Key_Up},         {VK_RIGHT, Qt::Key_Right},
                {VK_DOWN, Qt::Key_Down},      {VK_INSERT, Qt::Key_Insert}, {VK_DELETE, Qt::Key_Delete}};
            Qt::Key key = Qt::Key_unknown;
            if ((entry.key >= '0' && entry.key <= '9') || (entry.key >= 'A' && entry.key <= 'Z'))
                key = static_cast<Qt::Key>(entry.key);
            else if (const int f1 = static_cast<int>(VK_F1); entry.key >= f1 && entry.key < f1 + 24)
                key = static_cast<Qt::Key>(Qt::Key_F1 + (entry.key - f1));
            for (const auto& k : kKeys)
                if (k.vk == entry.key) key = k.qt;
            if (key == Qt::Key_unknown) return false;
            Qt::KeyboardModifiers keys;
            if (entry.modifiers & 4) keys |= Qt::ShiftModifier;
            if (entry.modifiers & 8) keys |= Qt::ControlModifier;
            if (entry.modifiers & 16) keys |= Qt::AltModifier;
            ui_input::Key(key, keys);
            return true;
        }
    return false;
}

// The main window's command given as a user gives it: the menu bar's menu that holds it clicked, then
// the items down to it; else a click on a shown tool bar's button of it. False, with the failure told,
// when neither gives it, an item on the way is greyed or no menu opened.
inline bool ChooseCommand(program::CProgram& program, UINT command) {
    mainframe::CMainFrame& frame = *program.GetFrame();
    const std::vector<std::string> path = MenuPathOf(frame.GetWorkingMenu(), command);
    if (path.empty()) {
        for (int bar = 0; bar < mainframe::kToolBarCount; ++bar) {
            const HWND tools = frame.GetToolBar(static_cast<mainframe::EToolBar>(bar));
            const LRESULT index =
                tools && ::IsWindowVisible(tools) ? ::SendMessage(tools, TB_COMMANDTOINDEX, command, 0) : -1;
            if (index < 0) continue;
            if (!::SendMessage(tools, TB_ISBUTTONENABLED, command, 0)) {
                ADD_FAILURE() << "the tool bar's button of the command " << command << " is greyed";
                return false;
            }
            // A button that does not fit on a narrow window is chosen from its bar's chevron. Each item of
            // the bar, separators and rooms too, is one action of it, in the bar's order.
            auto* qtBar = qobject_cast<QToolBar*>(platform::ui::WidgetOf(tools));
            const bool chosen = qtBar && index < qtBar->actions().size() &&
                                ui_input::ClickToolAction(*qtBar, *qtBar->actions()[static_cast<int>(index)]);
            EXPECT_TRUE(chosen) << "the tool bar shows the command " << command << " nowhere";
            return chosen;
        }
        // The key goes to the main window, which the user brings forward first.
        ui_input::BringForward(frame.m_hWnd);
        if (PressHotKey(command)) return true;
        ADD_FAILURE() << "neither the menu bar, a shown tool bar nor a hot key gives the command " << command;
        return false;
    }
    std::string why;
    bool chosen = ChooseFromMenuBar(program, path.front(),
                                    std::vector<std::string>(path.begin() + 1, path.end()), &why);
    // An item whose text follows the program's state (the connection's) may have changed between the
    // reading of its path and the menu's showing: the user reads the menu again.
    if (const std::vector<std::string> again = MenuPathOf(frame.GetWorkingMenu(), command);
        !chosen && !again.empty() && again != path) {
        why.clear();
        chosen = ChooseFromMenuBar(program, again.front(),
                                   std::vector<std::string>(again.begin() + 1, again.end()), &why);
    }
    EXPECT_TRUE(chosen) << "the command " << command << ": " << why;
    return chosen;
}

// The same choice made from the event loop, for a command whose modal window the test then answers
// while it is up: the choice is made once the caller pumps.
inline void ChooseCommandLater(program::CProgram& program, UINT command) {
    QTimer::singleShot(0, [&program, command] { ChooseCommand(program, command); });
}

// A click on the dialog's button; a dialog without a Cancel button is left with Esc, as a user leaves it.
// A button that is not there to click is a failure.
inline void ClickButton(HWND dialog, int id) {
    const HWND button = ui_input::ControlOf(dialog, id);
    if (!button && id == IDCANCEL) {
        // Esc to the dialog's own window, which the modal loop has made the active one.
        QWidget* widget = platform::ui::WidgetOf(dialog);
        if (QWindow* window = widget ? widget->window()->windowHandle() : nullptr)
            QTest::keyClick(window, Qt::Key_Escape);
        else
            ADD_FAILURE() << "no dialog to leave with Esc";
        return;
    }
    if (!button || !::IsWindowVisible(button) || !::IsWindowEnabled(button)) {
        ADD_FAILURE() << "the dialog's button " << id << (button ? " is hidden or greyed" : " is not there");
        return;
    }
    ui_input::Click(button, ui_input::CentreOf(button));
}

// The first open view of that class in the program's child frames; null when none.
template <class View>
View* FindView(program::CProgram& program) {
    for (IChildWindowConfiguration* child : program.GetFrame()->GetChildWindows())
        if (auto* frame = dynamic_cast<mainframe::CChildFrame*>(child))
            if (auto* view = dynamic_cast<View*>(frame->GetView())) return view;
    return nullptr;
}

// The open view of that table in the frame's children; null when none.
inline CTableView* FindTableView(mainframe::CMainFrame& frame, const std::string& table) {
    for (IChildWindowConfiguration* child : frame.GetChildWindows()) {
        const auto* childFrame = dynamic_cast<mainframe::CChildFrame*>(child);
        auto* view = childFrame ? dynamic_cast<CTableView*>(childFrame->GetView()) : nullptr;
        if (view && view->GetOptions().table == table) return view;
        // The panes of an option desk, the first of the table.
        if (const auto* split = dynamic_cast<mainframe::CSplitChildFrame*>(child))
            for (CTableView_OptionCalculator* pane : split->CollectPaneViews())
                if (pane->GetOptions().table == table) return pane;
    }
    return nullptr;
}

// The view of `table` that the frame's `command` opens, once its list shows `rows` rows or more; null,
// with the failure told, else.
inline CTableView* OpenTableView(program::CProgram& program, UINT command, const std::string& table,
                                 int rows = 1) {
    mainframe::CMainFrame& frame = *program.GetFrame();
    if (!ChooseCommand(program, command)) return nullptr;
    CTableView* view = nullptr;
    // The list takes its row count at its next paint.
    if (!program.PumpUntil(
            [&] {
                view = FindTableView(frame, table);
                if (!view) return false;
                platform::ui::FindWindow(view->GetList())->Client()->grab();
                return SendMessage(view->GetList(), LVM_GETITEMCOUNT, 0, 0) >= rows;
            },
            20s)) {
        ADD_FAILURE() << (view ? "the view of " + table + " shows too few rows" : "no view of " + table);
        return nullptr;
    }
    return view;
}

// The board's quotes view as the tables menu opens it (32993 on the board chosen in the tool bar), once
// its list shows rows; null, with the failure told, else.
inline CTableView* OpenBoardQuotes(program::CProgram& program, const std::string& board) {
    if (!ChooseMarket(program, board)) {
        ADD_FAILURE() << board << " is not in the markets combo";
        return nullptr;
    }
    return OpenTableView(program, 32993, "QUOTES_TQ*");
}

// The texts of the menu's items in order (a sub-menu by its caption); the menu stays the caller's.
inline std::vector<std::string> MenuItemTexts(HMENU menu) {
    std::vector<std::string> texts;
    for (int k = 0; menu && k < GetMenuItemCount(menu); ++k) {
        char text[128] = {};
        GetMenuString(menu, static_cast<UINT>(k), text, sizeof text, MF_BYPOSITION);
        texts.emplace_back(text);
    }
    return texts;
}

// The user's hand once the drag loop runs: the mouse held down over each point in turn and let go
// at the last. `played` tells whether a drag ran at all.
inline void PlayDrag(std::vector<POINT> points, bool* played = nullptr) {
    QTimer::singleShot(0, [points, played] {
        if (played) *played = true;
        QWidget* any = QApplication::topLevelWidgets().value(0);
        for (size_t i = 0; i < points.size(); ++i) {
            const QPoint global(points[i].x, points[i].y);
            const bool last = i + 1 == points.size();
            QMouseEvent event(last ? QEvent::MouseButtonRelease : QEvent::MouseMove,
                              any->mapFromGlobal(global), global, Qt::LeftButton,
                              last ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(any, &event);
        }
    });
}

// The hand that pulls what the press took: the moves off the press, one after another, start a drag
// (a list starts one on its second move), and once the drag loop runs the hand moves over the spots
// and lets go at the last, `keys` held throughout (Ctrl for a table's row). True when a drag loop ran;
// otherwise the button is let go where the pull went.
inline bool PullAndDrop(const std::vector<ui_input::Spot>& pull, const std::vector<ui_input::Spot>& over,
                        Qt::KeyboardModifiers keys = {}) {
    namespace hand = ui_input::input_detail;
    const auto move = [keys](const ui_input::Spot& spot) {
        QWindow* target = hand::MouseTarget(spot);
        if (!target) return;
        hand::PointerTo(spot.Global());
        QTest::mouseEvent(QTest::MouseMove, target, Qt::NoButton, keys, hand::Local(target, spot.Global()));
    };
    // The drag's loop is one loop more than the hand began in.
    const int level = QThread::currentThread()->loopLevel();
    bool ran = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QThread::currentThread()->loopLevel() <= level || over.empty()) return;
        timer.stop();
        ran = true;
        for (size_t i = 0; i + 1 < over.size(); ++i) move(over[i]);
        ui_input::MouseRelease(over.back(), Qt::LeftButton, keys);
    });
    timer.start(10);
    for (const ui_input::Spot& spot : pull)
        if (!ran) move(spot);
    timer.stop();
    if (!ran && !pull.empty()) ui_input::MouseRelease(pull.back(), Qt::LeftButton, keys);
    hand::PressedWindow() = nullptr;
    return ran;
}

// A row of a list view pulled out by the user: Ctrl held, a press on its cell and the pull off it start
// the row's drag, which goes over the spots and lets go at the last. The press must land on that list:
// a window in front of it would take the press and drag its own row. True when a drag loop ran.
inline bool PullRow(HWND list, int row, int column, const std::vector<ui_input::Spot>& over) {
    const POINT cell = ListCellPoint(list, row, column);
    const ui_input::Spot press(list, cell);
    QWidget* top = press.widget ? press.widget->window() : nullptr;
    QWidget* under = top ? top->childAt(top->mapFromGlobal(press.Global())) : nullptr;
    if (!under || (under != press.widget && !press.widget->isAncestorOf(under))) {
        ADD_FAILURE() << "the row's list is not in front where the row shows";
        return false;
    }
    ui_input::MousePress(press, Qt::LeftButton, Qt::ControlModifier);
    return PullAndDrop({{list, POINT{cell.x + 8, cell.y}}, {list, POINT{cell.x + 24, cell.y}}}, over,
                       Qt::ControlModifier);
}

// The row of the view that shows the record of that key; -1 when none does.
inline int RowOfKey(CTableView& view, std::int64_t key) {
    const int count = static_cast<int>(SendMessage(view.GetList(), LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row)
        if (view.FillEditRequest(row) && view.GetEditRequest().m_nRowKey == key) return row;
    return -1;
}

// Selects the view's list item of the row with that key alone, as a click would: false when no item
// has it.
inline bool SelectRowOfKey(CTableView& view, std::int64_t key) {
    if (const int row = RowOfKey(view, key); row >= 0) {
        LVITEM none{};
        none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessage(view.GetList(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                    reinterpret_cast<LPARAM>(&none));
        LVITEM item{};
        item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessage(view.GetList(), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                    reinterpret_cast<LPARAM>(&item));
        return true;
    }
    return false;
}

// The items of the menu a right click on the list's row opens, with " (серый)" after a greyed one
// when `greyed`, the menu closed again; empty when no menu opened.
inline std::vector<std::string> RowMenuAt(HWND list, int row, bool greyed = false,
                                          std::optional<POINT> at = {}) {
    std::vector<std::string> items;
    ui_input::CMenuChoice look({}, [&](QMenu& menu) {
        for (QAction* action : menu.actions())
            if (!action->isSeparator() && action->isVisible())
                items.push_back(ui_input::MenuItemText(action) +
                                (greyed && !action->isEnabled() ? " (серый)" : ""));
    });
    ui_input::RightClick(list, at ? *at : ListCellPoint(list, row, 0));
    testing_support::WaitUntil([&] { return look.Opened(); }, 500);
    return items;
}

// The same for the row of the view that shows the record of that key; empty when none does.
inline std::vector<std::string> RowMenuOf(CTableView& view, std::int64_t key, bool greyed = false) {
    const int row = RowOfKey(view, key);
    return row < 0 ? std::vector<std::string>{} : RowMenuAt(view.GetList(), row, greyed);
}

// A right click on the row of that key and the choice of `path` in the menu it opens; false, with
// what was wrong in `why` when given, unless every item was clicked.
inline bool ChooseOnRow(CTableView& view, std::int64_t key, const std::vector<std::string>& path,
                        std::string* why = nullptr) {
    const int row = RowOfKey(view, key);
    if (row < 0) {
        if (why) *why = "no row of the key";
        return false;
    }
    return ui_input::RightClickAndChoose(view.GetList(), ListCellPoint(view.GetList(), row, 0), path, why);
}

// The board chosen in the tool bar, its list of orders opened ("Список заявок") and the item of the
// order's row menu chosen ("Редактировать...", "Копировать..."), as the user edits or copies an order;
// the list, or null with the failure told.
inline CTableView* ChooseOnOrdersList(program::CProgram& program, const std::string& board,
                                      const std::string& table, std::int64_t key,
                                      const std::string& item = "Редактировать...") {
    if (!ChooseMarket(program, board)) {
        ADD_FAILURE() << board << " is not in the markets combo";
        return nullptr;
    }
    CTableView* orders = OpenTableView(program, 32958, table);
    std::string why;
    if (!orders || !ChooseOnRow(*orders, key, {item}, &why)) {
        ADD_FAILURE() << "no " << item << " of the order " << key << " in its list: " << why;
        return nullptr;
    }
    return orders;
}

// The window of the first open order confirmation; null while none.
inline HWND OpenConfirmation(program::CProgram& program) {
    for (const auto& dialog : program.GetController()->GetOrderConfirmDialogs())
        if (auto* window = dynamic_cast<platform::ui::Dialog*>(dialog.get());
            window && IsWindow(window->m_hWnd))
            return window->m_hWnd;
    return nullptr;
}

// Runs `work`, during which a modal order confirmation comes up: the test answers it with `button`
// (IDOK "Да", IDCANCEL "Нет"), twice, and keeps its caption and text; `work`'s result.
inline bool AnsweringConfirmation(program::CProgram& program, int button, const std::function<bool()>& work,
                                  std::string* caption = nullptr, std::string* text = nullptr) {
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const HWND dialog = OpenConfirmation(program);
        char title[256] = {};
        if (!dialog || !IsWindowVisible(dialog)) return;
        GetWindowText(dialog, title, sizeof title);
        timer.stop();
        if (caption) *caption = title;
        if (text) {
            char body[2048] = {};
            GetWindowText(GetDlgItem(dialog, 1192), body, sizeof body);
            *text = body;
        }
        // A second click of the same answer, where the button is still there, must do nothing.
        const HWND answer = ui_input::ControlOf(dialog, button);
        ui_input::Click(answer, ui_input::CentreOf(answer));
        if (::IsWindow(answer) && ::IsWindowVisible(answer))
            ui_input::Click(answer, ui_input::CentreOf(answer));
    });
    timer.start(20);
    return work();
}

// Runs `open`, which shows a modal window (or posts what shows one), and acts on that window once it
// is the active one with the caption; false when it never showed.
inline bool ActOnModal(program::CProgram& program, const std::string& caption,
                       const std::function<void()>& open, const std::function<void(HWND window)>& act) {
    bool done = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const HWND window = GetActiveWindow();
        char title[256] = {};
        if (window) GetWindowText(window, title, sizeof title);
        if (caption != title) return;
        timer.stop();
        act(window);
        done = true;
    });
    timer.start(20);
    open();
    program.PumpUntil([&] { return done; }, 20s);
    program.Pump(200ms);
    return done;
}

// The main window's `command` chosen from the menu bar and, once a window of that caption is active (a
// modal dialog the command opens), `act` run on it. A timer of the test drives it. False when none
// showed.
inline bool OnModal(program::CProgram& program, UINT command, const std::string& caption,
                    const std::function<void(HWND window)>& act) {
    return ActOnModal(
        program, caption, [&] { ChooseCommand(program, command); }, act);
}

// What xmllint's XPath finds in a file, without its last line break.
inline std::string XPathOf(const std::string& file, const std::string& path) {
    std::string out = testing_support::Shell("xmllint --xpath '" + path + "' '" + file + "'").output;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// Opens the settings sheet with its command, on page `page` unless negative, lets `act` fill it and
// presses OK unless `act` closed it. False when the sheet never showed.
inline bool EditSettings(program::CProgram& program, int page,
                         const std::function<void(HWND sheet, HWND page)>& act) {
    return OnModal(program, 33018, "Настройки", [&](HWND sheet) {
        if (page >= 0) SendMessage(sheet, PSM_SETCURSEL, static_cast<WPARAM>(page), 0);
        act(sheet, reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
        if (IsWindow(sheet)) SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    });
}

// The desk command with its name dialog, which is modal: a timer of the test answers it once it shows.
inline bool AddDesk(program::CProgram& program, const char* name) {
    mainframe::CMainFrame& frame = *program.GetFrame();
    const int count = frame.GetDesks().GetCount();
    bool answered = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const HWND dialog = GetActiveWindow();
        if (!dialog || !GetDlgItem(dialog, IDC_DESK_NAME)) return;
        timer.stop();
        const HWND field = GetDlgItem(dialog, IDC_DESK_NAME);
        ui_input::Click(field, ui_input::CentreOf(field));
        ui_input::Key(Qt::Key_A, Qt::ControlModifier);
        ui_input::Type(name);
        ClickButton(dialog, IDOK);
        answered = true;
    });
    timer.start(20);
    ChooseCommand(program, ID_DESK_NEW);
    return program.PumpUntil([&] { return answered && frame.GetDesks().GetCount() == count + 1; }, 20s);
}

// The demo market with the option board's tables first, so that their columns are the catalog's.
// `rate`: quote moves a second over all boards. A test that waits for one futures to move takes a busier
// market: at the demo's rate an instrument of some two hundred moves every ten seconds or so, and now
// and then stays still for well over a minute.
inline std::vector<std::string> OptionsMarket(const char* rate = "20") {
    return {"--catalog",  Scenario("options-catalog.xml"), "--catalog", Scenario("demo-catalog.xml"),
            "--data",     Scenario("demo-market.txt"),     "--data",    Scenario("options-market.txt"),
            "--scenario", Scenario("demo-session.txt"),    "--rate",    rate};
}

class CDemoRun {
public:
    explicit CDemoRun(std::vector<std::string> simulatorArgs = DemoMarket())
        : m_sim(std::make_unique<protocol_test::CSimulator>(std::move(simulatorArgs))) {
        SetUpProgramFolders();
        m_peers.demoServer = Address();
        m_peers.demoUser = "trader";
        // The user agrees to whatever is asked.
        m_peers.messageBox = [this](const std::string& text, const std::string& caption, UINT type) {
            boxes.push_back(caption + ": " + text);
            return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
        };
        // A document to sign is put aside before its dialog shows, so that no run meets it among its
        // own windows: the dialog's caption is kept and "Отменить" pressed.
        m_peers.signingShown = [this](HWND dialog) {
            char title[256] = {};
            GetWindowText(dialog, title, sizeof title);
            signing.push_back(title);
            SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        };
    }

    int Port() const { return m_sim ? m_sim->Port() : m_stoppedPort; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(Port()); }
    const app_testing::CUserHomes& Homes() const { return m_homes; }
    program::SProgramPeers& Peers() { return m_peers; }

    // One run of the program, from its start to its exit; `body` runs inside its message loop.
    int Run(const std::function<void(program::CProgram&)>& body) {
        // Without the simulator's port the demo server is not applied and nothing ever connects.
        if (!Port()) {
            ADD_FAILURE() << "the simulator did not say where it listens";
            return -1;
        }
        static int argc = 1;
        static char name[] = "tessamar";
        static char* argv[] = {name, nullptr};
        program::CProgram program(argc, argv, m_peers);
        // Qt's event loop swallows what a slot throws: a throwing body would pass unseen.
        return program.Run("", [&](program::CProgram& running) {
            try {
                body(running);
            } catch (const std::exception& error) {
                ADD_FAILURE() << "the run's body threw: " << error.what();
            } catch (const Win32::CException& error) {
                ADD_FAILURE() << "the run's body threw: " << error.GetWhere() << ": " << error.GetMessage();
            } catch (...) {
                ADD_FAILURE() << "the run's body threw";
            }
        });
    }

    // The simulator goes away (the connection is lost) and comes back on the same port.
    void RestartSimulator(std::vector<std::string> args = DemoMarket()) {
        StopSimulator();
        StartSimulatorAgain(std::move(args));
    }
    // The simulator goes away; Address() stays the one it had. Its port stays held, bound but not
    // listening (connections are refused), so that no other test's simulator takes it meanwhile and
    // the program reconnects to a stranger.
    void StopSimulator() {
        if (m_sim) m_stoppedPort = m_sim->Port();
        m_sim.reset();
        HoldStoppedPort();
    }
    void StartSimulatorAgain(std::vector<std::string> args = DemoMarket()) {
        args.insert(args.end(), {"--port", std::to_string(m_stoppedPort)});
        m_sim = std::make_unique<protocol_test::CSimulator>(std::move(args));
        ReleasePortHold();
    }
    ~CDemoRun() { ReleasePortHold(); }
    CDemoRun(const CDemoRun&) = delete;
    CDemoRun& operator=(const CDemoRun&) = delete;

    // The server's initial load has ended on a logged-in connection.
    static bool LoggedInAndLoaded(program::CProgram& program) {
        CServerControllerBinding* binding = program.GetBinding(0);
        return binding && binding->GetConnectionState() == CServerController::kLoggedIn && binding->IsReady();
    }

    std::vector<std::string> boxes;
    // The captions of the signing dialogs that came up.
    std::vector<std::string> signing;

private:
    // Both sides take SO_REUSEADDR: the simulator started again binds and listens beside the hold.
    void HoldStoppedPort() {
        ReleasePortHold();
        if (!m_stoppedPort) return;
        m_portHold = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_portHold < 0) return;
        const int on = 1;
        ::setsockopt(m_portHold, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(m_stoppedPort));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_portHold, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            ReleasePortHold();
    }
    void ReleasePortHold() {
        if (m_portHold >= 0) ::close(m_portHold);
        m_portHold = -1;
    }

    app_testing::CUserHomes m_homes;
    std::unique_ptr<protocol_test::CSimulator> m_sim;
    int m_stoppedPort = 0;
    int m_portHold = -1;
    program::SProgramPeers m_peers;
};

// Some event of the log holds `part`.
inline bool Told(program::CProgram& program, const std::string& part) {
    for (const std::string& event : Events(program))
        if (event.find(part) != std::string::npos) return true;
    return false;
}

// What a stand-in library beside the program (loaded by its name once more, it is the one the program
// bound) was handed, as its test side StandIn_Sent gives it; empty without the library.
inline std::string StandInSent(const char* library) {
    HMODULE module = LoadLibrary(library);
    auto sent =
        module ? reinterpret_cast<int (*)(char*, int)>(GetProcAddress(module, "StandIn_Sent")) : nullptr;
    std::string text;
    if (sent) {
        text.assign(static_cast<std::size_t>(sent(nullptr, 0)), '\0');
        sent(text.data(), static_cast<int>(text.size()));
        text.pop_back();
    }
    if (module) FreeLibrary(module);
    return text;
}

// "Подключиться" twice: the connection goes, comes back and has loaded, with the connector chosen
// for the next connection made the active one.
inline bool ReconnectAndLoad(program::CProgram& program) {
    if (!ChooseCommand(program, mainframe::ID_FILE_CONNECT)) return false;
    if (!program.PumpUntil([&] { return !program.GetBinding(0)->GetController().IsConnected(); }, 10s))
        return false;
    program.Pump(1s);
    if (!ChooseCommand(program, mainframe::ID_FILE_CONNECT)) return false;
    return program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s);
}

// On the trading page of the settings the outside connectors are switched on, `connector` chosen and
// "Настроить" pressed; `onDialog` gets the connector's dialog once its caption is `title`. The page's
// notice to reconnect is answered. False when the dialog never showed.
inline bool ConfigureConnector(program::CProgram& program, const char* connector, const std::string& title,
                               const std::function<void(HWND dialog)>& onDialog) {
    bool opened = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const HWND dialog = GetActiveWindow();
        char caption[256] = {};
        if (dialog) GetWindowText(dialog, caption, sizeof caption);
        if (caption != title) return;
        timer.stop();
        opened = true;
        onDialog(dialog);
    });
    const platform::MessageBoxHandler before =
        platform::SetMessageBoxHandler([](HWND, const char*, const char*, UINT) { return IDOK; });
    const bool edited = EditSettings(program, 4, [&](HWND, HWND page) {
        if (IsDlgButtonChecked(page, 1203) != BST_CHECKED)
            SendMessage(GetDlgItem(page, 1203), BM_CLICK, 0, 0);
        SendDlgItemMessage(page, 1994, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(connector));
        timer.start(20);
        SendMessage(GetDlgItem(page, 1398), BM_CLICK, 0, 0);
    });
    platform::SetMessageBoxHandler(before);
    return edited && opened;
}

// ---- the user's hand on the main window ----

// One run of the demo market, recorded, with `extra` simulator options; `body` runs once it has loaded.
// `prepare` writes what the user's profile holds before the program starts.
inline void RecordedRun(const std::vector<std::string>& extra,
                        const std::function<void(program::CProgram&, const std::string& recording)>& body,
                        const std::function<void()>& prepare = {}) {
    testing_support::TempDir folder;
    const std::string recording = folder.file("received.bin");
    std::vector<std::string> args = {"--record", recording};
    args.insert(args.end(), extra.begin(), extra.end());
    CDemoRun run(DemoMarket(args));
    if (prepare) prepare();
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        body(program, recording);
    });
}

// The instrument's last price once its quote has one; 0, with the failure told, when none came.
inline double WaitForLastPrice(program::CProgram& program, const std::string& board,
                               const std::string& code) {
    CServerController& server = program.GetBinding(0)->GetController();
    std::vector<double> last;
    if (program.PumpUntil(
            [&] {
                return server.GetQuoteFields(board, code, {"I_LAST"}, last) && !last.empty() && last[0] > 0;
            },
            std::chrono::seconds(20)))
        return last[0];
    ADD_FAILURE() << "no last price of " << code;
    return 0;
}

// ---- the user's hand on a dialog's controls ----

// A left click on the control: on the mark of a check box or a radio button, else in its middle.
inline void ClickControl(HWND control) {
    QWidget* widget = platform::ui::WidgetOf(control);
    if (!widget || !widget->isVisible() || !widget->isEnabled()) {
        ADD_FAILURE() << "the control " << GetDlgCtrlID(control)
                      << (!widget                ? " is not there"
                          : !widget->isVisible() ? " is hidden"
                                                 : " is greyed");
        return;
    }
    auto* button = qobject_cast<QAbstractButton*>(widget);
    const bool marked = button && button->isCheckable();
    ui_input::Click(control, marked ? POINT{6, widget->height() / 2} : ui_input::CentreOf(control));
}

// The arrow of the combo box clicked, which drops its list down (of a box with an edit as well); the
// list, or null with the failure told when the box is hidden, greyed or without the item, or nothing
// dropped down.
inline QAbstractItemView* DropComboList(HWND combo, int index) {
    auto* box = qobject_cast<QComboBox*>(platform::ui::WidgetOf(combo));
    if (!box || !box->isVisible() || !box->isEnabled() || index < 0 || index >= box->count()) {
        ADD_FAILURE() << "no combo box, a hidden or greyed one, or no item " << index << " in it";
        return nullptr;
    }
    QStyleOptionComboBox look;
    look.initFrom(box);
    look.editable = box->isEditable();
    ui_input::Click(ui_input::Spot(
        box,
        box->style()->subControlRect(QStyle::CC_ComboBox, &look, QStyle::SC_ComboBoxArrow, box).center()));
    QAbstractItemView* list = box->view();
    if (!testing_support::WaitUntil([&] { return list->isVisible(); }, 2000)) {
        ADD_FAILURE() << "the combo box's list did not drop down";
        return nullptr;
    }
    return list;
}

// Whether the combo box shows the item at `index` as chosen once its list has closed.
inline bool ComboChose(HWND combo, QAbstractItemView* list, int index) {
    testing_support::WaitUntil([&] { return !list->isVisible(); }, 2000);
    auto* box = qobject_cast<QComboBox*>(platform::ui::WidgetOf(combo));
    EXPECT_EQ(box->currentIndex(), index) << "the combo box's item was not chosen";
    return box->currentIndex() == index;
}

// The drop-down list's item at `index` chosen with the mouse: the list dropped down, scrolled to the
// item, and the item clicked. The list takes a release sooner than a double click's time after it
// dropped as the dropping click's own: a click it let pass is made again after that time.
inline bool ChooseInCombo(HWND combo, int index) {
    QAbstractItemView* list = DropComboList(combo, index);
    if (!list) return false;
    auto* box = qobject_cast<QComboBox*>(platform::ui::WidgetOf(combo));
    const auto click = [&] {
        const QModelIndex item = box->model()->index(index, box->modelColumn(), box->rootModelIndex());
        list->scrollTo(item);
        // The scroll lands once the list has been laid out on the screen (a display server places
        // the popup a moment after it shows).
        QTest::qWait(50);
        list->scrollTo(item);
        ui_input::Click(ui_input::Spot(list->viewport(), list->visualRect(item).center()));
    };
    click();
    if (list->isVisible()) {
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        if (list->isVisible()) click();
    }
    return ComboChose(combo, list, index);
}

// The drop-down list's item at `index` chosen with the keys: the list dropped down, Home and the
// down arrow to the item, Enter.
inline bool ChooseInComboByKeys(HWND combo, int index) {
    QAbstractItemView* list = DropComboList(combo, index);
    if (!list) return false;
    ui_input::Key(Qt::Key_Home);
    for (int at = 0; at < index; ++at) ui_input::Key(Qt::Key_Down);
    if (list->currentIndex().row() != index) {
        ADD_FAILURE() << "the keys did not reach the item " << index;
        ui_input::Key(Qt::Key_Escape);
        return false;
    }
    ui_input::Key(Qt::Key_Return);
    return ComboChose(combo, list, index);
}

// The item of that text (CP1251).
inline bool ChooseInCombo(HWND combo, const std::string& text) {
    auto* box = qobject_cast<QComboBox*>(platform::ui::WidgetOf(combo));
    const int index = box ? box->findText(QString::fromStdString(platform::text::Cp1251ToUtf8(text))) : -1;
    if (index < 0) ADD_FAILURE() << "the combo box holds no " << text;
    return index >= 0 && ChooseInCombo(combo, index);
}

// The first item that starts with the text (CP1251), as an instrument's code starts its item.
inline bool ChooseInComboByPrefix(HWND combo, const std::string& text) {
    const LRESULT index =
        ::SendMessage(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    if (index < 0) ADD_FAILURE() << "the combo box holds nothing starting with " << text;
    return index >= 0 && ChooseInCombo(combo, static_cast<int>(index));
}

// A tab beyond the bar's width scrolled into sight by the bar's arrows, as the user scrolls it.
inline void ScrollTabIntoSight(QTabBar& tabs, int index) {
    const bool right = tabs.tabRect(index).right() > tabs.width();
    auto* arrow = tabs.findChild<QToolButton*>(right ? "ScrollRightButton" : "ScrollLeftButton");
    for (int k = 0; arrow && k < tabs.count() && !tabs.rect().contains(tabs.tabRect(index)); ++k)
        ui_input::Click(ui_input::Spot(arrow, arrow->rect().center()));
}

// A click on the tab of the property sheet's page at `index`; false when the sheet shows no such tab.
inline bool ClickSheetTab(HWND sheet, int index) {
    QWidget* widget = platform::ui::WidgetOf(sheet);
    // The sheet's own tab bar, or its window's when the sheet is given by its client.
    QTabBar* tabs = widget ? widget->findChild<QTabBar*>() : nullptr;
    if (!tabs && widget) tabs = widget->window()->findChild<QTabBar*>();
    if (!tabs || index < 0 || index >= tabs->count()) {
        ADD_FAILURE() << "the sheet shows no tab " << index;
        return false;
    }
    ScrollTabIntoSight(*tabs, index);
    ui_input::Click(ui_input::Spot(tabs, tabs->tabRect(index).center()));
    return tabs->currentIndex() == index;
}

// The page the property sheet shows now.
inline HWND SheetPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// Answers the next colour dialog with that colour, picked in it and taken by its OK button.
class CColourDialogAnswer {
public:
    explicit CColourDialogAnswer(COLORREF colour) {
        QObject::connect(&m_timer, &QTimer::timeout, [this, colour] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            m_timer.stop();
            dialog->setCurrentColor(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (auto* box = qobject_cast<QDialogButtonBox*>(button->parentWidget());
                    box && box->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                    answered = true;
                    ui_input::Click(ui_input::Spot(button, button->rect().center()));
                    return;
                }
            ADD_FAILURE() << "the colour dialog has no OK button";
        });
        m_timer.start(20);
    }
    bool answered = false;

private:
    QTimer m_timer;
};

// The clients pane shown by its command unless it shows already; false when it does not show.
inline bool ShowClientsPane(program::CProgram& program) {
    mainframe::CMainFrame& frame = *program.GetFrame();
    if (!frame.IsPaneVisible(mainframe::kClientsPane)) ChooseCommand(program, 201);
    return program.PumpUntil([&] { return frame.IsPaneVisible(mainframe::kClientsPane); }, 5s);
}

// The point of the client's node in the clients pane, the pane shown first and the server's notices
// dismissed; none, with the failure told, when the pane shows no such node in sight.
inline std::optional<POINT> ClientNodePoint(program::CProgram& program, LONG client) {
    ShowClientsPane(program);
    clients::CClientsView* view = program.GetClientsView();
    if (!view || !program.PumpUntil(
                     [&] {
                         return IsWindowVisible(view->GetTree()) && !view->IsRebuildPending() &&
                                view->GetClientTree().Find(client);
                     },
                     10s)) {
        ADD_FAILURE() << "the clients pane shows no node of the client " << client;
        return std::nullopt;
    }
    DismissNotices(program);
    const std::optional<POINT> at =
        TreeItemPoint(view->GetTree(), static_cast<HTREEITEM>(view->GetClientTree().Find(client)));
    if (!at) ADD_FAILURE() << "the node of the client " << client << " is not in sight";
    return at;
}

// A right click on the client's node in the clients pane (the menu is the tree's while it has the
// focus), and the choice of `path` in the menu it opens; false, with the failure told, unless every
// item was clicked. The click makes the client the current one.
inline bool ChooseOnClient(program::CProgram& program, LONG client, const std::vector<std::string>& path) {
    const std::optional<POINT> at = ClientNodePoint(program, client);
    if (!at) return false;
    std::string why;
    const bool chosen = ui_input::RightClickAndChoose(program.GetClientsView()->GetTree(), *at, path, &why);
    EXPECT_TRUE(chosen) << why;
    return chosen;
}

// A click on the client's node in the clients pane, which makes that client the current one; false
// unless it became current.
inline bool ClickClient(program::CProgram& program, LONG client) {
    const std::optional<POINT> at = ClientNodePoint(program, client);
    if (!at) return false;
    ui_input::Click(program.GetClientsView()->GetTree(), *at);
    return program.PumpUntil(
        [&] { return static_cast<LONG>(program.GetModel(0)->GetCurrentClientId()) == client; }, 5s);
}

// The check box or radio button clicked where its mark is unless it shows `checked`.
inline void CheckMark(HWND dialog, int id, bool checked = true) {
    if ((::IsDlgButtonChecked(dialog, id) == BST_CHECKED) != checked)
        ClickControl(ui_input::ControlOf(dialog, id));
    EXPECT_EQ(::IsDlgButtonChecked(dialog, id) == BST_CHECKED, checked) << id;
}

// The text of a tab control's tab, as it shows.
inline std::string TabText(HWND tabs, int index) {
    char text[80] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessage(tabs, TCM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return text;
}

// A click on the tab of that index of a tab control.
inline void ClickTab(HWND tabs, int index) {
    RECT tab{};
    ::SendMessage(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&tab));
    ui_input::Click(tabs, POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
}

// A click on the list box's item of that index, scrolled into sight first, as the user picks it.
inline void ClickListBoxItem(HWND list, int index) {
    ::SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    RECT item{};
    ::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    ui_input::Click(list, POINT{item.left + 10, (item.top + item.bottom) / 2});
}

// The same for the item of that text (CP1251); false when the list has no such item.
inline bool ClickListBoxItem(HWND list, const std::string& text) {
    const LRESULT index = ::SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(text.c_str()));
    if (index < 0) return false;
    ClickListBoxItem(list, static_cast<int>(index));
    return true;
}

// The main window's tabs of windows and the index there of the child window's tab; null when it has none.
inline QTabBar* WindowTabOf(HWND child, int& index) {
    QWidget* widget = platform::ui::WidgetOf(child);
    while (widget && !qobject_cast<QMdiSubWindow*>(widget)) widget = widget->parentWidget();
    auto* sub = qobject_cast<QMdiSubWindow*>(widget);
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    index = area ? static_cast<int>(area->subWindowList(QMdiArea::CreationOrder).indexOf(sub)) : -1;
    return area ? area->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// The middle of the tab of the child window that holds `window` in the main window's tabs of windows,
// scrolled into sight; a spot of no widget when it has no tab.
inline ui_input::Spot WindowTabSpot(HWND window) {
    int index = -1;
    QTabBar* tabs = WindowTabOf(window, index);
    if (!tabs || index < 0) return ui_input::Spot(static_cast<QWidget*>(nullptr), QPoint(-1, -1));
    ScrollTabIntoSight(*tabs, index);
    return ui_input::Spot(tabs, tabs->tabRect(index).center());
}

// A click on that tab, as the user brings a window behind others forward; false, with the failure
// told, when it has no tab.
inline bool ClickWindowTab(HWND window) {
    const ui_input::Spot tab = WindowTabSpot(window);
    if (!tab.widget) {
        ADD_FAILURE() << "the window has no tab among the main window's windows";
        return false;
    }
    ui_input::Click(tab);
    int index = -1;
    return WindowTabOf(window, index)->currentIndex() == index;
}

// A click on the close button of the child window's tab, as the user closes the window.
inline void CloseWindowByTab(HWND child) {
    int index = -1;
    QTabBar* bar = WindowTabOf(child, index);
    QWidget* close = bar ? bar->tabButton(index, QTabBar::RightSide) : nullptr;
    if (bar && !close) close = bar->tabButton(index, QTabBar::LeftSide);
    ASSERT_NE(close, nullptr) << "the window's tab has a close button";
    ui_input::Click(ui_input::Spot(close, close->rect().center()));
}

}  // namespace program_test
