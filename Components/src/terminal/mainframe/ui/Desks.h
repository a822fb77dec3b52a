#pragma once
// The desks (workspaces) of the main frame as state without windows: named groups of child windows
// in their tab order, the current desk and the tab each desk selects when it becomes current. The
// frame's desk strip and MDI client show what a switch returns.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "platform/ui/Window.h"

namespace mainframe {

// A desk's name is saved at most this long.
constexpr size_t kDeskNameLength = 63;

struct SDeskSwitch {
    // The old desk's windows, to hide (and lose their tabs); the new desk's, to show in tab order.
    std::vector<HWND> hide;
    std::vector<HWND> show;
    // The window of the new desk's remembered tab; null when the new desk has none.
    HWND activate = nullptr;
};

// A desk as the desktop file keeps it.
struct SDeskRecord {
    std::string name;
    int index = 0;
    bool current = false;
    int selectedTab = 0;
};

class CDesks {
public:
    int GetCount() const { return static_cast<int>(m_desks.size()); }
    // -1 while there is none.
    int GetCurrent() const { return m_current; }
    const std::string& GetName(int desk) const { return m_desks.at(static_cast<size_t>(desk)).name; }
    const std::vector<HWND>& GetWindows(int desk) const {
        return m_desks.at(static_cast<size_t>(desk)).windows;
    }

    // Appends a desk and makes it current.
    SDeskSwitch Add(const std::string& name);
    // Nothing without a current desk.
    void RenameCurrent(const std::string& name);
    // Nothing when the desk is current already or out of range (-1: none).
    SDeskSwitch Select(int desk);
    // The window joins the desk of that id, or the current one when the id is negative or past the
    // last desk; false when it joins a desk that is not current (the caller hides it).
    bool AddWindow(HWND window, int desk);
    void RemoveWindow(HWND window);
    // The first desk that holds the window, -1 when none does.
    int FindDesk(HWND window) const;
    // Moves the window to the end of the target's list (its own included); false when the window is
    // on no desk or there is no such target.
    bool MoveWindow(HWND window, int target);
    // The desk at `from` was dragged to `to`: the desks' windows travel with their names, and the
    // dragged desk becomes current.
    SDeskSwitch MoveDesk(int from, int to);
    // The current desk's window at tab `from` was dragged to tab `to`.
    void MoveTab(int from, int to);
    // The current desk's windows in the order of their places (as the tabs stand after a drag).
    void OrderCurrent(const std::function<int(HWND)>& place);
    // Takes the current desk away; its windows, which the caller destroys. Nothing with one desk.
    std::vector<HWND> CloseCurrent();
    // The window whose tab is selected while its desk is current.
    void RememberTab(HWND window);
    int GetRememberedTab(int desk) const;
    // The records of the desks in order, names cut to kDeskNameLength.
    std::vector<SDeskRecord> Save() const;
    void Clear();

private:
    struct SDesk {
        std::string name;
        std::vector<HWND> windows;
        int selectedTab = 0;
    };
    std::vector<SDesk> m_desks;
    int m_current = -1;
};

}  // namespace mainframe
