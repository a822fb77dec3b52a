#pragma once
// STableViewSettings: the colours, fonts and switches with which a table view draws its rows, header,
// background and grid, and its "view_settings" element. The same element sits in the desktop file
// inside each table view's node and in the look templates; one writer and one reader serve both.

#include <memory>

#include "platform/gdi/Gdi.h"

namespace Win32 {
class CConfigNode;
}

// One highlight look ("userisehighlight", "risehighlightcolor", "risehighlightfont", ...).
struct STableViewHighlight {
    bool use = false;
    COLORREF color = RGB(255, 255, 255);
    LOGFONT font{};
    COLORREF fontColor = RGB(0, 0, 0);
};

// A row look ("rowcolor", "rowfont", "rowfontcolor" and its kin). Rows and the focused row have no use
// flag of their own: they are always drawn in their look.
struct STableViewRowStyle {
    COLORREF color = RGB(255, 255, 255);
    LOGFONT font{};
    COLORREF fontColor = RGB(0, 0, 0);
};

struct STableViewRowSettings {
    STableViewRowStyle row;
    bool useEvenMark = false;  // "useevenmark"
    STableViewRowStyle even;
    STableViewRowStyle focus;
};

struct STableViewHighlights {
    STableViewHighlight rise{true, RGB(0, 255, 0), {}, RGB(0, 0, 0)};
    STableViewHighlight fall{true, RGB(255, 0, 0), {}, RGB(0, 0, 0)};
    STableViewHighlight stat;
    STableViewHighlight alert;
};

// Copied by value; every font starts as the system's default GUI font.
struct STableViewSettings {
    STableViewSettings();

    STableViewHighlights highlights;
    STableViewRowSettings rows;
    bool useHeader = false;  // "usehdr"
    COLORREF headerColor = RGB(236, 233, 216);
    LOGFONT headerFont{};
    COLORREF headerFontColor = RGB(0, 0, 0);
    COLORREF bgColor = RGB(255, 255, 255);  // "bgcolor"
    bool useGrid = false;                   // "usegrid"
    COLORREF hGridColor = RGB(0, 0, 0);
    COLORREF vGridColor = RGB(0, 0, 0);
};

// Every numeric member and the face name equal.
bool IsSameLogFont(const LOGFONT& a, const LOGFONT& b);
bool operator==(const STableViewSettings& a, const STableViewSettings& b);

// The element "view_settings": every flag and colour as an unsigned decimal attribute, every font as
// a child element of LOGFONT attributes. The fall group's colour keys are spelled with three l's
// ("falllhighlightcolor", "falllhighlightfontcolor") beside the font element "fallhighlightfont":
// that is the files' format.
std::unique_ptr<Win32::CConfigNode> SaveViewSettings(const STableViewSettings& settings);
// Reads the child "view_settings" of `parent`; without one the record keeps what it had. Within it
// a missing (or empty) key takes the value of a new record, except "focusrowcolor", which reads as
// silver. False when there is no such child.
bool LoadViewSettings(const Win32::CConfigNode& parent, STableViewSettings& settings);
