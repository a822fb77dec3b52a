#pragma once
// What every child window of the main window's MDI client is toward the main frame: it lists,
// activates, hides, shows, closes and saves them through this. A child registers itself with the
// application controller when its window is made and unregisters when it goes.

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"

class CViewConfig;
struct SDragDropData;
using HMENU = struct HMENU__*;

class IChildWindowConfiguration {
public:
    virtual ~IChildWindowConfiguration() = default;

    // Fills the record (kind, placement, the view's own fields); false when there is nothing to save.
    virtual bool GetConfiguration(CViewConfig& config, DWORD flags) = 0;
    virtual int Close() = 0;
    virtual int Hide() = 0;
    virtual int Show() = 0;
    // WM_MDIACTIVATE makes the child the active one; any other message goes to its view.
    virtual LRESULT SendFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Still the old handle once the window is gone.
    virtual HWND GetWindowHandle() const = 0;
    virtual int GetWorkspaceId() const = 0;
    virtual HMENU GetMenu() const = 0;
    virtual int GetViewType() const = 0;
    virtual bool SetDragData(const SDragDropData& data) = 0;
    // A drop at a screen point; the effect the view took.
    virtual bool Drop(DWORD keyState, const SDragDropData& data, POINT point, DWORD& effect) = 0;
};
