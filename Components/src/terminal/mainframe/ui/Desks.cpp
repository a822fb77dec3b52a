/*
 * Keeps the desks as lists of window handles and works out what a switch has to hide, show and
 * activate, without touching a window itself. m_current is an index into m_desks, or -1 for none,
 * and Add and MoveDesk both go through Select to set it and build the change. After CloseCurrent
 * no desk is current until the caller selects one. A remembered tab is a position, not a handle,
 * and is not adjusted when windows leave or move, so Select clamps it on use.
 */
#include "terminal/mainframe/ui/Desks.h"

#include <algorithm>

namespace mainframe {

SDeskSwitch CDesks::Add(const std::string& name) {
    m_desks.push_back({name, {}, 0});
    return Select(GetCount() - 1);
}

void CDesks::RenameCurrent(const std::string& name) {
    if (m_current >= 0) m_desks[static_cast<size_t>(m_current)].name = name;
}

SDeskSwitch CDesks::Select(int desk) {
    SDeskSwitch change;
    // -1 is let through so that a caller can leave the current desk without entering another: its
    // windows are hidden and none are shown.
    if (desk == m_current || desk < -1 || desk >= GetCount()) return change;
    if (m_current >= 0) change.hide = m_desks[static_cast<size_t>(m_current)].windows;
    m_current = desk;
    if (desk < 0) return change;
    const SDesk& now = m_desks[static_cast<size_t>(desk)];
    change.show = now.windows;
    // With three windows left and a remembered tab of 5, the clamp picks index 2. The test for an
    // empty desk must come first, since the upper bound would then be -1.
    if (!now.windows.empty())
        change.activate = now.windows[static_cast<size_t>(
            std::clamp(now.selectedTab, 0, static_cast<int>(now.windows.size()) - 1))];
    return change;
}

bool CDesks::AddWindow(HWND window, int desk) {
    if (desk < 0 || desk >= GetCount()) desk = m_current;
    // Without a current desk to fall back on, the window is not recorded, and true tells the
    // caller not to hide it.
    if (desk < 0) return true;
    m_desks[static_cast<size_t>(desk)].windows.push_back(window);
    return desk == m_current;
}

void CDesks::RemoveWindow(HWND window) {
    for (SDesk& desk : m_desks) std::erase(desk.windows, window);
}

int CDesks::FindDesk(HWND window) const {
    for (int desk = 0; desk < GetCount(); ++desk) {
        const std::vector<HWND>& windows = m_desks[static_cast<size_t>(desk)].windows;
        if (std::find(windows.begin(), windows.end(), window) != windows.end()) return desk;
    }
    return -1;
}

bool CDesks::MoveWindow(HWND window, int target) {
    const int source = FindDesk(window);
    if (source < 0 || target < 0 || target >= GetCount()) return false;
    std::erase(m_desks[static_cast<size_t>(source)].windows, window);
    m_desks[static_cast<size_t>(target)].windows.push_back(window);
    return true;
}

// The remembered tabs stay with the positions; the dragged desk is current after it.
SDeskSwitch CDesks::MoveDesk(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= GetCount() || to >= GetCount()) return {};
    // The rotation carries whole desks, so the tabs are copied out by position first and put back
    // below.
    std::vector<int> selected;
    for (const SDesk& desk : m_desks) selected.push_back(desk.selectedTab);
    // Copied before the rotation, after which m_current may point at a different desk.
    std::vector<HWND> shown =
        m_current >= 0 ? m_desks[static_cast<size_t>(m_current)].windows : std::vector<HWND>();
    const auto at = [this](int k) { return m_desks.begin() + k; };
    // Dragging 0 to 2 turns A B C into B C A; dragging 2 to 0 turns it into C A B.
    if (from < to)
        std::rotate(at(from), at(from + 1), at(to + 1));
    else
        std::rotate(at(to), at(from), at(from + 1));
    for (size_t k = 0; k < m_desks.size(); ++k) m_desks[k].selectedTab = selected[k];
    // With no current desk, Select cannot stop early because `to` equals the old index. If the
    // dragged desk was already current, its windows are in both lists, so the caller has to hide
    // before it shows.
    m_current = -1;
    SDeskSwitch change = Select(to);
    change.hide = std::move(shown);
    return change;
}

void CDesks::MoveTab(int from, int to) {
    if (m_current < 0) return;
    std::vector<HWND>& windows = m_desks[static_cast<size_t>(m_current)].windows;
    const int count = static_cast<int>(windows.size());
    if (from == to || from < 0 || to < 0 || from >= count || to >= count) return;
    const HWND moved = windows[static_cast<size_t>(from)];
    windows.erase(windows.begin() + from);
    // `to` is the position after the removal: moving 0 to 2 in A B C inserts at the end of B C and
    // gives B C A.
    windows.insert(windows.begin() + to, moved);
}

void CDesks::OrderCurrent(const std::function<int(HWND)>& place) {
    if (m_current < 0) return;
    std::vector<HWND>& windows = m_desks[static_cast<size_t>(m_current)].windows;
    // Windows with equal places keep their present order.
    std::stable_sort(windows.begin(), windows.end(), [&](HWND a, HWND b) { return place(a) < place(b); });
}

std::vector<HWND> CDesks::CloseCurrent() {
    if (m_current < 0 || GetCount() < 2) return {};
    const int closing = m_current;
    std::vector<HWND> windows = std::move(m_desks[static_cast<size_t>(closing)].windows);
    m_desks.erase(m_desks.begin() + closing);
    // The old index would now mean the next desk or lie past the end, so the caller has to select
    // a desk afterwards.
    m_current = -1;
    return windows;
}

void CDesks::RememberTab(HWND window) {
    if (m_current < 0) return;
    SDesk& desk = m_desks[static_cast<size_t>(m_current)];
    const auto found = std::find(desk.windows.begin(), desk.windows.end(), window);
    // A window that is not on the current desk leaves the remembered tab as it was.
    if (found != desk.windows.end()) desk.selectedTab = static_cast<int>(found - desk.windows.begin());
}

// An index out of range throws, -1 included, as it becomes a huge unsigned value.
int CDesks::GetRememberedTab(int desk) const { return m_desks.at(static_cast<size_t>(desk)).selectedTab; }

std::vector<SDeskRecord> CDesks::Save() const {
    std::vector<SDeskRecord> records;
    for (int desk = 0; desk < GetCount(); ++desk) {
        const SDesk& d = m_desks[static_cast<size_t>(desk)];
        records.push_back({d.name.substr(0, kDeskNameLength), desk, desk == m_current, d.selectedTab});
    }
    return records;
}

void CDesks::Clear() {
    m_desks.clear();
    m_current = -1;
}

}  // namespace mainframe
