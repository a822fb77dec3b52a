#pragma once
// Drawing beyond lines and shapes, with the Windows calls' names and numbers: gradient fills, the 3-D
// edges and frames of controls, the focus rectangle, and what a device reports of itself.

#include "platform/gdi/Gdi.h"

using USHORT = std::uint16_t;

// A gradient's corner colour: 16 bits a channel, as Windows takes it (the high byte counts).
struct TRIVERTEX {
    LONG x;
    LONG y;
    USHORT Red;
    USHORT Green;
    USHORT Blue;
    USHORT Alpha;
};

struct GRADIENT_RECT {
    ULONG UpperLeft;
    ULONG LowerRight;
};

constexpr ULONG GRADIENT_FILL_RECT_H = 0x0;
constexpr ULONG GRADIENT_FILL_RECT_V = 0x1;

// Rectangles between pairs of vertices, shaded from the first colour to the second across (H) or
// down (V); `mesh` holds GRADIENT_RECT records. Triangle meshes are not carried.
BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                  ULONG mode);

// DrawEdge
constexpr UINT BDR_RAISEDOUTER = 0x1;
constexpr UINT BDR_SUNKENOUTER = 0x2;
constexpr UINT BDR_RAISEDINNER = 0x4;
constexpr UINT BDR_SUNKENINNER = 0x8;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x1;
constexpr UINT BF_TOP = 0x2;
constexpr UINT BF_RIGHT = 0x4;
constexpr UINT BF_BOTTOM = 0x8;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_MIDDLE = 0x800;
constexpr UINT BF_ADJUST = 0x2000;

// One-pixel bevels in the system's 3-D colours; with BF_ADJUST the rectangle shrinks by what was drawn.
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);

// A one-pixel frame inside the rectangle: its top and left edges in the first colour, its right and
// bottom edges in the second; the inside is left as it was.
BOOL Draw3dRect(HDC dc, const RECT* rect, COLORREF topLeft, COLORREF bottomRight);

// DrawFrameControl
constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_BUTTONPUSH = 0x10;
constexpr UINT DFCS_INACTIVE = 0x100;
constexpr UINT DFCS_PUSHED = 0x200;

// Only the push-button frame: the face colour inside a raised (or pushed, sunken) edge.
BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state);

// Inverts a dotted frame, so drawing it twice takes it away.
BOOL DrawFocusRect(HDC dc, const RECT* rect);

// The 8x8 brush of alternate black and white pixels (white where x + y is even) that drag feedback
// inverts through with PATINVERT, so every other pixel changes. A stock object: never deleted.
HBRUSH GetHalftoneBrush();

// GetDeviceCaps
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;

// Every device draws 32-bit pixels. A printer or a picture made for one reports the printer's sizes
// and resolution; any other DC the primary screen's size at 96 dots per inch, with no paper.
int GetDeviceCaps(HDC dc, int index);
