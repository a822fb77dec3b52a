#pragma once
// CControlGroup: dialog controls that a dialog moves, shows and hides together, and whose places and
// visibility it records under layout numbers and restores later. Handles that no longer name a
// window are skipped everywhere. GUI thread only; the dialog owns the group.

#include <map>
#include <set>
#include <vector>

#include "platform/ui/Window.h"

struct SControlPlacement {
    HWND hwnd;
    RECT rect;  // client coordinates of the parent given to SaveLayout
    bool visible;
};

class CControlGroup {
public:
    CControlGroup() = default;
    ~CControlGroup() = default;

    // True when the control was not in the group yet.
    bool AddControl(HWND control);
    // True when at least one of the other group's controls was new here.
    bool AddGroup(const CControlGroup& other);
    // Adds this group's controls to the other group, or removes them from it.
    void ApplyTo(CControlGroup& other, bool add);
    void Clear();

    void SaveLayout(HWND parent, int layout);
    // False when no such layout was saved. Without force the current layout is left as it is.
    bool RestoreLayout(int layout, bool force = false);
    // Moves the group's top-left corner to (x, y) of the parent's client area; false without a window.
    bool MoveTo(int x, int y, HWND parent);
    // Each group takes the other's place.
    bool SwapPositions(CControlGroup& other, HWND parent);
    void Show(int command);
    void HideAll();
    // The union of the controls' rectangles in client coordinates of the parent (only the visible
    // ones when asked); false when none counted.
    bool GetBoundingRect(RECT& rect, HWND parent, bool visibleOnly) const;

    int GetCurrentLayout() const { return m_currentLayout; }
    const std::set<HWND>& GetControls() const { return m_controls; }

private:
    std::set<HWND> m_controls;  // by handle value
    std::map<int, std::vector<SControlPlacement>> m_layouts;
    int m_currentLayout = -1;
};
