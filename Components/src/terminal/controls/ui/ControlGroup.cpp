/*
 * Keeps a set of window handles and moves, shows and hides them as one block. Placements are
 * recorded per layout number in parent client coordinates and replayed later. m_currentLayout
 * names the layout the controls stand in. Operations that may disturb it set it to -1, so the next
 * RestoreLayout does its work instead of returning early.
 */
#include "terminal/controls/ui/ControlGroup.h"

#include <algorithm>

namespace {

// Passing two points converts both corners of the screen rectangle in one call.
RECT ClientRectOf(HWND control, HWND parent) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The control's own visibility, whether or not its dialog shows yet.
bool IsShown(HWND control) { return (GetWindowLong(control, GWL_STYLE) & WS_VISIBLE) != 0; }

}  // namespace

// A handle already in the set is not added twice and gives false. Saved layouts stay, but they
// hold no place for the new control until SaveLayout runs again.
bool CControlGroup::AddControl(HWND control) {
    m_currentLayout = -1;
    return m_controls.insert(control).second;
}

bool CControlGroup::AddGroup(const CControlGroup& other) {
    m_currentLayout = -1;
    bool added = false;
    for (HWND control : other.m_controls) added |= m_controls.insert(control).second;
    return added;
}

void CControlGroup::ApplyTo(CControlGroup& other, bool add) {
    m_currentLayout = -1;
    for (HWND control : m_controls) {
        if (add)
            other.m_controls.insert(control);
        else
            other.m_controls.erase(control);
    }
}

void CControlGroup::Clear() {
    m_controls.clear();
    m_layouts.clear();
    m_currentLayout = -1;
}

// Saving under a number used before replaces its placements. Hidden controls are recorded too,
// with visible false.
void CControlGroup::SaveLayout(HWND parent, int layout) {
    m_currentLayout = layout;
    std::vector<SControlPlacement>& placements = m_layouts[layout];
    placements.clear();
    placements.reserve(m_controls.size());
    for (HWND control : m_controls)
        if (IsWindow(control))
            placements.push_back({control, ClientRectOf(control, parent), IsShown(control)});
}

bool CControlGroup::RestoreLayout(int layout, bool force) {
    auto it = m_layouts.find(layout);
    if (it == m_layouts.end()) return false;
    // After SaveLayout(parent, 2), RestoreLayout(2) returns here at once; after a MoveTo the
    // current layout is -1 and the controls are really put back.
    if (!force && layout == m_currentLayout) return true;
    for (const SControlPlacement& p : it->second) {
        if (!IsWindow(p.hwnd)) continue;
        if (IsShown(p.hwnd) != p.visible) ShowWindow(p.hwnd, p.visible ? SW_SHOWNORMAL : SW_HIDE);
        MoveWindow(p.hwnd, p.rect.left, p.rect.top, p.rect.right - p.rect.left, p.rect.bottom - p.rect.top,
                   TRUE);
    }
    m_currentLayout = layout;
    return true;
}

// With an empty group rect is left untouched; with controls but none counted it becomes -1 on all
// sides. Both return false.
bool CControlGroup::GetBoundingRect(RECT& rect, HWND parent, bool visibleOnly) const {
    if (m_controls.empty()) return false;
    RECT outer{};
    GetWindowRect(parent, &outer);
    // Turned inside out, so that the first control counted sets all four sides.
    RECT bound{outer.right, outer.bottom, outer.left, outer.top};
    bool counted = false;
    for (HWND control : m_controls) {
        if (!IsWindow(control) || (visibleOnly && !IsShown(control))) continue;
        RECT r{};
        GetWindowRect(control, &r);
        bound = {std::min(bound.left, r.left), std::min(bound.top, r.top), std::max(bound.right, r.right),
                 std::max(bound.bottom, r.bottom)};
        counted = true;
    }
    if (!counted) {
        rect = {-1, -1, -1, -1};
        return false;
    }
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&bound), 2);
    rect = bound;
    return true;
}

bool CControlGroup::MoveTo(int x, int y, HWND parent) {
    m_currentLayout = -1;
    RECT bound{};
    if (!GetBoundingRect(bound, parent, false)) return false;
    // The whole group shifts by one offset, so the controls keep their distances: with the left
    // side at 30 and x at 50, each moves 20 to the right. Hidden controls count too.
    const int dx = x - bound.left;
    const int dy = y - bound.top;
    for (HWND control : m_controls) {
        if (!IsWindow(control)) continue;
        const RECT r = ClientRectOf(control, parent);
        MoveWindow(control, r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, TRUE);
    }
    return true;
}

bool CControlGroup::SwapPositions(CControlGroup& other, HWND parent) {
    m_currentLayout = -1;
    RECT mine{}, theirs{};
    // Both rectangles must be taken before either group moves, or the second move would aim at a
    // place already changed. Only the top-left corners are exchanged; sizes stay.
    if (!GetBoundingRect(mine, parent, false) || !other.GetBoundingRect(theirs, parent, false)) return false;
    MoveTo(theirs.left, theirs.top, parent);
    other.MoveTo(mine.left, mine.top, parent);
    return true;
}

void CControlGroup::Show(int command) {
    m_currentLayout = -1;
    for (HWND control : m_controls)
        if (IsWindow(control)) ShowWindow(control, command);
}

void CControlGroup::HideAll() {
    for (HWND control : m_controls)
        if (IsWindow(control)) ShowWindow(control, SW_HIDE);
}
