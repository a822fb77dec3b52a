#pragma once
// The clients tree's look, kept with the desktop as the element "clientsview": background and text
// colours, the tree font and whether client icons are shown.

#include <memory>

#include "platform/gdi/Gdi.h"
#include "terminal/foundation/ConfigNode.h"

namespace clients {

struct SClientsLook {
    LOGFONT font = DefaultFont();
    COLORREF textColor = 0;
    COLORREF backColor = 0xFFFFFF;
    bool showClients = true;

    // Tahoma, 11 pixels, Cyrillic.
    static LOGFONT DefaultFont();

    std::unique_ptr<Win32::CConfigNode> Save() const;
    // A node of another name, or without one of the three attributes or the font child, gives the
    // defaults: then the result is true.
    bool Load(const Win32::CConfigNode* node);
};

}  // namespace clients
