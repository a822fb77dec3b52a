#pragma once
// Recorded pictures with the Windows calls' names: a DC that records what is drawn on it for a
// reference device (a printer, whose sizes it reports), and the picture played back into any
// rectangle of another DC, scaled from the reference device's pixels.

#include "platform/gdi/Gdi.h"

using HENHMETAFILE = struct HENHMETAFILE__*;

struct RECTL {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct SIZEL {
    LONG cx;
    LONG cy;
};

// rclFrame is in hundredths of a millimetre; szlDevice is the reference device's printable area in
// its pixels (HORZRES by VERTRES), szlMillimeters the same in millimetres.
struct ENHMETAHEADER {
    DWORD iType;
    DWORD nSize;
    RECTL rclBounds;
    RECTL rclFrame;
    SIZEL szlDevice;
    SIZEL szlMillimeters;
};

// Pictures stay in memory: `file` must be null. `reference` null: the screen. `frame` may be null.
HDC CreateEnhMetaFile(HDC reference, const char* file, const RECT* frame, const char* description);
// Ends the recording and deletes the DC; null for a DC that CreateEnhMetaFile did not make.
HENHMETAFILE CloseEnhMetaFile(HDC dc);
BOOL DeleteEnhMetaFile(HENHMETAFILE picture);
// The header's size, copied into `header` when it is given and `size` holds it.
UINT GetEnhMetaFileHeader(HENHMETAFILE picture, UINT size, ENHMETAHEADER* header);
// Draws the picture scaled so that the reference device's printable area fills the rectangle.
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE picture, const RECT* rect);
