#pragma once
// A user's walk through a menu: every command of it chosen in turn by the keys, what it brought looked
// at and closed again, toggles flipped back and question boxes answered «Нет»; what no command may
// show (a catalog's name for a caption, a class's name or English in a message) is told as it comes.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "common/UiInput.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/mainframe/ui/FramePrinting.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/program/ProgramTestSupport.h"

namespace menu_walk {

using namespace std::chrono_literals;
using program_test::CDemoRun;

// A command of a menu as the menu shows it: the items from the menu's top down to it.
struct SMenuItem {
    std::vector<std::string> path;
    bool enabled = true;
    bool checked = false;
};

inline void CollectItems(const QMenu& menu, std::vector<std::string> above, std::vector<SMenuItem>& items) {
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        std::vector<std::string> path = above;
        path.push_back(ui_input::MenuItemText(action));
        if (action->menu() && action->isEnabled())
            CollectItems(*action->menu(), path, items);
        else
            items.push_back({path, action->isEnabled(), action->isChecked()});
    }
}

// The commands of the menu `open` shows (a click on the menu bar's button, a right click on a row),
// read as it shows and closed again; none when no menu came within ten seconds.
inline std::vector<SMenuItem> ReadMenu(program::CProgram& program, const std::function<void()>& open) {
    std::vector<SMenuItem> items;
    ui_input::CMenuChoice look({}, [&](QMenu& menu) { CollectItems(menu, {}, items); });
    open();
    program.PumpUntil([&] { return look.Opened(); }, 10s);
    ui_input::CMenuChoice::CloseMenus();
    return items;
}

// The path chosen in the menu `open` shows, by the arrows and Enter. A menu on the way that did not
// come up is asked for once more, its menus closed first; a greyed or missing item fails at once.
// False, with what was wrong in `why`, unless the last item was chosen.
inline bool ChooseByKeys(program::CProgram& program, const std::function<void()>& open,
                         const std::vector<std::string>& path, std::string& why) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        program.PumpUntil(
            [] { return !QApplication::activeModalWidget() && !QApplication::activePopupWidget(); }, 10s);
        ui_input::CMenuChoice choice(path, {}, ui_input::EMenuHand::kKeys);
        open();
        program.PumpUntil([&] { return choice.Done(); }, 10s);
        if (choice.Chosen()) return true;
        ui_input::CMenuChoice::CloseMenus();
        why = !choice.Opened() ? "no menu opened" : choice.Failure();
        if (choice.Opened() && !choice.Stalled()) return false;
    }
    return false;
}

// ---- what no caption or message may read ----

// Texts of the catalog's kind (upper case letters, digits and "_") that are words of the trade.
inline const std::set<std::string>& AllowedCapitals() {
    static const std::set<std::string> words = {"SL", "TP", "ECN", "ISIN", "PDF", "MB", "FORTS", "FOREX"};
    return words;
}
// Latin words of the trade that a Russian text may hold.
inline const std::set<std::string>& AllowedLatin() {
    // The demo's login and the system's account that the run goes under are names, not words.
    static const std::set<std::string> words = {"Excel", "Tessamar", "Kb", "Mb", "trader", "root"};
    return words;
}

// What is wrong with a caption, tab or header; empty when nothing.
inline std::string CaptionFault(const std::string& text) {
    static const std::regex catalog("[A-Z_0-9]*[A-Z_][A-Z_0-9]*");
    if (std::regex_match(text, catalog) && !AllowedCapitals().count(text)) return "a catalog's name";
    return {};
}

// What is wrong with a message or caption for its reader; empty when nothing.
inline std::string TextFault(const std::string& text) {
    static const std::regex className("C[A-Z][a-z]+[A-Za-z_0-9]*::");
    static const std::regex latin("[A-Za-z]+");
    // A file's path or name is the user's, whatever its letters.
    static const std::regex file("[^ \"«»()]*[/.][^ \"«»()]*[A-Za-z][^ \"«»()]*");
    if (std::regex_search(text, className)) return "a class's name";
    const std::string words = std::regex_replace(text, file, " ");
    for (auto word = std::sregex_iterator(words.begin(), words.end(), latin); word != std::sregex_iterator();
         ++word) {
        const std::string found = word->str();
        const auto lower =
            std::count_if(found.begin(), found.end(), [](char c) { return c >= 'a' && c <= 'z'; });
        if (lower >= 2 && !AllowedLatin().count(found)) return "the English word \"" + found + "\"";
    }
    return {};
}

// ---- what a command brought ----

inline std::set<IChildWindowConfiguration*> Children(mainframe::CMainFrame& frame) {
    const auto& children = frame.GetChildWindows();
    return {children.begin(), children.end()};
}

inline std::string CaptionOf(HWND window) {
    char text[512] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

// The main window as the eye takes it in: its caption, its bars and panes shown, the windows of the
// desk where they stand, the desks, the print preview.
inline std::string FrameLook(mainframe::CMainFrame& frame) {
    std::string look = CaptionOf(frame.m_hWnd) + "|";
    QWidget* top = platform::ui::WidgetOf(frame.m_hWnd);
    if (top)
        for (QWidget* part : top->window()->findChildren<QWidget*>()) {
            const bool bar = part->inherits("QToolBar") || part->inherits("QDockWidget") ||
                             part->inherits("QStatusBar") || qobject_cast<QMdiSubWindow*>(part);
            if (!bar) continue;
            const QRect r = part->isVisible() ? part->geometry() : QRect();
            look += std::to_string(reinterpret_cast<std::uintptr_t>(part)) + ":" + std::to_string(r.x()) +
                    "," + std::to_string(r.y()) + "," + std::to_string(r.width()) + "," +
                    std::to_string(r.height()) + ";";
        }
    look +=
        "|" + std::to_string(frame.GetDesks().GetCount()) + "/" + std::to_string(frame.GetCurrentWorkspace());
    look += frame.GetPrinting() && frame.GetPrinting()->GetPreviewWindow() ? "|preview" : "";
    return look;
}

// Every tab's text of the widget's tab bars.
inline std::vector<std::string> TabTexts(QWidget* widget) {
    std::vector<std::string> texts;
    for (QTabBar* bar : widget ? widget->findChildren<QTabBar*>() : QList<QTabBar*>{})
        for (int k = 0; k < bar->count(); ++k) texts.push_back(platform::gdi::FromQString(bar->tabText(k)));
    return texts;
}

// The captions a new window of the desk shows: its own, its tab's, its tabs' and its table's columns'.
inline std::vector<std::string> ChildTexts(IChildWindowConfiguration& child) {
    const HWND window = child.GetWindowHandle();
    std::vector<std::string> texts = {CaptionOf(window)};
    int index = -1;
    if (QTabBar* tabs = program_test::WindowTabOf(window, index); tabs && index >= 0)
        texts.push_back(platform::gdi::FromQString(tabs->tabText(index)));
    for (const std::string& tab : TabTexts(platform::ui::WidgetOf(window))) texts.push_back(tab);
    if (const auto* frame = dynamic_cast<mainframe::CChildFrame*>(&child))
        if (auto* view = dynamic_cast<CTableView*>(frame->GetView())) {
            const HWND header = reinterpret_cast<HWND>(SendMessage(view->GetList(), LVM_GETHEADER, 0, 0));
            const int columns = static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0));
            for (int k = 0; k < columns; ++k)
                texts.push_back(program_test::ListColumnCaption(view->GetList(), k));
        }
    return texts;
}

// The main window's and the program's state a command may change, taken before it.
struct SBefore {
    SBefore(program::CProgram& program, const CDemoRun& run, size_t shownDocuments)
        : children(Children(*program.GetFrame())),
          look(FrameLook(*program.GetFrame())),
          status(program.GetFrame()->GetStatusBar().GetPaneText(platform::ui::ID_DEFAULT_PANE)),
          events(program_test::Events(program).size()),
          boxes(run.boxes.size()),
          documents(shownDocuments) {}
    std::set<IChildWindowConfiguration*> children;
    std::string look;
    std::string status;  // the status bar's message
    size_t events, boxes, documents;
};

// The walk of one program's menus: the run's question boxes answered «Нет» and its documents kept
// unopened, the findings gathered.
class CMenuWalk {
public:
    // The items a walk leaves alone, each with why.
    using Reasons = std::map<std::string, std::string>;

    CMenuWalk(CDemoRun& run, Reasons skipped, std::set<std::string> mayShowNothing)
        : m_run(run), m_skipped(std::move(skipped)), m_mayShowNothing(std::move(mayShowNothing)) {
        run.Peers().messageBox = [this](const std::string& text, const std::string& caption, UINT type) {
            m_run.boxes.push_back(caption + ": " + text);
            const UINT buttons = type & 0xF;
            // Once the walk is over the user agrees, to the question whether to leave the program too.
            if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) return m_walking ? IDNO : IDYES;
            if (!m_walking) return IDOK;
            return buttons == MB_OKCANCEL || buttons == MB_RETRYCANCEL ? IDCANCEL : IDOK;
        };
        run.Peers().openDocument = [this](const std::string& target) {
            m_documents.push_back(target);
            return true;
        };
    }

    // Every command of the menu `open` shows, walked; `where` names the menu in the findings. A change of
    // `window`'s picture, when given, is what a command may show. A greyed command is counted, and a
    // fault only when `greyedIsFault` says so.
    void Walk(program::CProgram& program, const std::string& where, const std::function<void()>& open,
              HWND window = nullptr,
              const std::function<bool(const std::vector<std::string>&)>& greyedIsFault = {}) {
        const std::vector<SMenuItem> items = ReadMenu(program, open);
        if (items.empty()) {
            std::cout << where << ": no menu opened" << std::endl;
            m_faults.push_back(where + ": no menu opened");
            return;
        }
        m_walking = true;
        for (const SMenuItem& item : items) {
            const std::string name = where + " > " + Joined(item.path);
            if (!item.enabled) {
                ++m_greyed;
                if (greyedIsFault && greyedIsFault(item.path)) m_faults.push_back(name + ": greyed");
                continue;
            }
            if (std::any_of(item.path.begin(), item.path.end(),
                            [&](const std::string& step) { return m_skipped.count(step); })) {
                ++m_skippedCount;
                continue;
            }
            std::cout << "walking " << name << std::flush;
            const std::string fault = Step(program, open, item, items, window);
            ++m_walked;
            if (fault.empty()) continue;
            std::cout << "  " << fault << std::endl;
            m_faults.push_back(name + ": " + fault);
        }
        m_walking = false;
    }

    const std::vector<std::string>& Faults() const { return m_faults; }
    int Walked() const { return m_walked; }
    int Greyed() const { return m_greyed; }

    static std::string Joined(const std::vector<std::string>& path) {
        std::string text;
        for (const std::string& step : path) text += (text.empty() ? "" : " > ") + step;
        return text;
    }

    // Whether the menu `open` shows has the item of that path checked now.
    static bool Checked(program::CProgram& program, const std::function<void()>& open,
                        const std::vector<std::string>& path) {
        for (const SMenuItem& now : ReadMenu(program, open))
            if (now.path == path) return now.checked;
        return false;
    }

    // One command chosen, looked at and undone, `menu` the commands around it as the walk began; what was
    // wrong, empty when nothing.
    std::string Step(program::CProgram& program, const std::function<void()>& open, const SMenuItem& item,
                     const std::vector<SMenuItem>& menu, HWND window) {
        const std::vector<std::string>& path = item.path;
        mainframe::CMainFrame& frame = *program.GetFrame();
        const SBefore before(program, m_run, m_documents.size());
        std::string why;
        std::vector<std::string> faults;
        const auto told = [&](const std::string& what, const std::string& text, bool caption) {
            std::string fault = caption ? CaptionFault(text) : "";
            if (fault.empty()) fault = TextFault(text);
            if (!fault.empty()) faults.push_back(what + " \"" + text + "\" holds " + fault);
        };
        const auto picture = [window] {
            QWidget* widget = window ? platform::ui::WidgetOf(window) : nullptr;
            return widget && widget->isVisible() ? widget->grab().toImage() : QImage();
        };
        const QImage pictureBefore = picture();
        std::vector<IChildWindowConfiguration*> opened;
        // The choice of a group (a chart's period) whose mark the one marked before gave up: that one
        // chosen gives it back.
        std::vector<std::string> back = path;
        std::string look;
        bool chosen = false;
        bool toggled = false;
        {
            program_test::CNewWindowCloser closer;
            chosen = ChooseByKeys(program, open, path, why);
            if (!chosen) return why;
            const auto newChildren = [&] {
                opened.clear();
                for (IChildWindowConfiguration* child : Children(frame))
                    if (!before.children.count(child)) opened.push_back(child);
                return !opened.empty();
            };
            const auto anything = [&] {
                return closer.Seen() || newChildren() || m_run.boxes.size() > before.boxes ||
                       m_documents.size() > before.documents ||
                       program_test::Events(program).size() > before.events ||
                       FrameLook(frame) != before.look;
            };
            program.PumpUntil(anything, 3s);
            // What a window shows once up (a dialog of a window of the desk) comes a moment later.
            program.Pump(300ms);
            program.PumpUntil([&] { return !closer.Seen() || closer.Closed(); }, 10s);
            for (const std::string& title : closer.Titles()) told("the window", title, true);
            if (closer.Seen() && !closer.Closed())
                faults.push_back("its window \"" + closer.Title() + "\" did not close");
            newChildren();
            for (IChildWindowConfiguration* child : opened)
                for (const std::string& text : ChildTexts(*child)) told("the window of the desk", text, true);
            look = FrameLook(frame);
            std::string brought;
            for (const std::string& title : closer.Titles()) brought += " window \"" + title + "\"";
            for (IChildWindowConfiguration* child : opened)
                brought += " desk window \"" + CaptionOf(child->GetWindowHandle()) + "\"";
            for (size_t k = before.boxes; k < m_run.boxes.size(); ++k)
                brought += " box \"" + m_run.boxes[k] + "\"";
            if (m_documents.size() > before.documents) brought += " document";
            const size_t events = program_test::Events(program).size();
            if (events > before.events) brought += " events " + std::to_string(events - before.events);
            if (look != before.look) brought += " main window's look";
            const std::string status = frame.GetStatusBar().GetPaneText(platform::ui::ID_DEFAULT_PANE);
            if (status != before.status) {
                told("the status bar's message", status, false);
                brought += " status \"" + status + "\"";
            }
            if (brought.empty() && window && picture() != pictureBefore) brought = " its window's picture";
            if (brought.empty()) {
                // A mode whose mark is all it shows: the menu read again shows the mark flipped.
                const std::vector<SMenuItem> now = ReadMenu(program, open);
                const auto marked = [&](const std::vector<std::string>& at) {
                    return std::any_of(now.begin(), now.end(), [&](const SMenuItem& shown) {
                        return shown.path == at && shown.checked;
                    });
                };
                if (marked(path) != item.checked) {
                    brought = " its mark";
                    // One that may show nothing (the look the window has already) only marks itself
                    // where nothing was marked: there is nothing to give back.
                    toggled = !m_mayShowNothing.count(path.back());
                    for (const SMenuItem& other : menu)
                        if (other.checked && other.path != path && !marked(other.path)) back = other.path;
                } else if (!m_mayShowNothing.count(path.back())) {
                    faults.push_back("nothing visible");
                }
            }
            std::cout << " ->" << brought << std::endl;
        }
        const std::vector<std::string> events = program_test::Events(program);
        for (size_t k = before.events; k < events.size(); ++k) told("the event", events[k], false);
        for (size_t k = before.boxes; k < m_run.boxes.size(); ++k) told("the message", m_run.boxes[k], false);
        // The new windows of the desk closed by their tabs' close boxes.
        for (IChildWindowConfiguration* child : opened) {
            const std::set<IChildWindowConfiguration*> now = Children(frame);
            if (!now.count(child)) continue;
            int index = -1;
            QTabBar* tabs = program_test::WindowTabOf(child->GetWindowHandle(), index);
            if (tabs && index >= 0 && tabs->tabButton(index, QTabBar::RightSide))
                program_test::CloseWindowByTab(child->GetWindowHandle());
            else
                PostMessage(child->GetWindowHandle(), WM_CLOSE, 0, 0);
            program_test::CNewWindowCloser asked;
            if (!program.PumpUntil([&] { return !Children(frame).count(child); }, 10s))
                faults.push_back("its window of the desk did not close");
        }
        // A command that changed the main window's look (a pane, a bar, a mode) is a toggle: chosen
        // once more, it gives the look back.
        if (toggled || (opened.empty() && look != before.look)) {
            program_test::CNewWindowCloser closer;
            if (!ChooseByKeys(program, open, back, why))
                faults.push_back("chosen again: " + why);
            else if (!program.PumpUntil([&] { return FrameLook(frame) == before.look; }, 5s))
                faults.push_back("chosen again, it did not give the main window's look back");
            else if (toggled && Checked(program, open, path) != item.checked)
                faults.push_back("chosen again, its mark did not flip back");
        }
        // The program answers: a message posted now is handled within ten seconds.
        bool answered = false;
        QTimer::singleShot(0, [&] { answered = true; });
        if (!program.PumpUntil([&] { return answered; }, 10s)) faults.push_back("the program did not answer");
        std::string all;
        for (const std::string& fault : faults) all += (all.empty() ? "" : "; ") + fault;
        return all;
    }

private:
    CDemoRun& m_run;
    Reasons m_skipped;
    std::set<std::string> m_mayShowNothing;
    std::vector<std::string> m_documents;
    std::vector<std::string> m_faults;
    int m_walked = 0, m_greyed = 0, m_skippedCount = 0;
    bool m_walking = false;
};

}  // namespace menu_walk
