#pragma once
// Mouse cursors: the system's shapes by their IDC_ numbers and the program's own, drawn as resources
// of type RT_CURSOR (XPM data; the hot spot is the XPM's, else the top-left pixel). A loaded cursor is
// shared and lives as long as the program, as Windows keeps shared cursors.

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Resource.h"
#include "platform/kernel/Types.h"

using HCURSOR = struct HCURSOR__*;

inline constexpr const char* RT_CURSOR = "CURSOR";

inline const char* const IDC_ARROW = MAKEINTRESOURCE(32512);
inline const char* const IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const char* const IDC_WAIT = MAKEINTRESOURCE(32514);
inline const char* const IDC_CROSS = MAKEINTRESOURCE(32515);
inline const char* const IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline const char* const IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline const char* const IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline const char* const IDC_SIZENS = MAKEINTRESOURCE(32645);
inline const char* const IDC_SIZEALL = MAKEINTRESOURCE(32646);
inline const char* const IDC_HAND = MAKEINTRESOURCE(32649);

// The system cursor of an IDC_ number, else the program's cursor resource of that number (the instance
// is not looked at, as with every resource of the program); null when there is none. The same handle
// every time.
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
// Shows the cursor over the program's windows until another one is set; the arrow (or null) gives
// every window its own cursor back. The cursor set before.
HCURSOR SetCursor(HCURSOR cursor);
// The cursor set last, the arrow at first.
HCURSOR GetCursor();

namespace platform::ui {

// The cursor's hot spot and size in pixels; false for a null cursor.
bool CursorInfo(HCURSOR cursor, POINT* hotSpot, SIZE* size);

}  // namespace platform::ui
