#pragma once
// Drag and drop between the windows of the process. A drag carries one record of the source's, by
// value, under a format name, to the windows registered for that format; an object another program
// drags over them reaches a target as nothing. A window of a library's own (a Qt widget without a
// handle) that accepts drops hears the drag as Qt's drag events, whose data holds the record's address
// under DragMimeType(format), valid during the event. The loop follows the mouse itself while the windows
// under it hear nothing of the mouse and keys: releasing the button drops, Esc cancels. Held over a tab
// of the MDI client, the drag shows that tab's window.

#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"

constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;
constexpr DWORD DROPEFFECT_LINK = 4;

namespace platform::ui {

// What a registered window hears of a drag over it. `record` is the dragging source's record of the
// target's format, or null for anything else; it lives for the call only.
class IDropTarget {
public:
    virtual ~IDropTarget() = default;
    // The effect the target would take (DROPEFFECT_NONE refuses).
    virtual DWORD DragEnter(const void* record, DWORD keyState, POINT point) = 0;
    virtual DWORD DragOver(DWORD keyState, POINT point) = 0;
    virtual void DragLeave() = 0;
    // False when the target did not take it.
    virtual bool Drop(const void* record, DWORD keyState, POINT point, DWORD& effect) = 0;
};

// The target hears of drags of the format over the window until it is revoked or the window goes.
// The target stays the caller's.
BOOL RegisterDragDrop(HWND window, const char* format, IDropTarget* target);
BOOL RevokeDragDrop(HWND window);
// Runs the drag loop from the source window with the record; the effect the target that took the drop
// reported (also a value of the target's own), or DROPEFFECT_NONE. One loop at a time.
DWORD DoDragDrop(HWND source, const char* format, const void* record, DWORD allowedEffects);
// The MIME type under which a format's drags travel.
std::string DragMimeType(const char* format);

}  // namespace platform::ui
