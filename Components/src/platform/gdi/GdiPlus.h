#pragma once
// The part of GDI+ that the charts' filled figures and pattern labels use, with its names: a graphics
// object over a device context, solid brushes and pens with alpha, outlines and fills of polygons,
// rectangles and ellipses, and strings laid out in a rectangle with a font of a family that falls
// back to the generic sans serif.

#include <string>

#include "platform/gdi/Gdi.h"

namespace Gdiplus {

enum Status { Ok = 0, GenericError = 1, InvalidParameter = 2, FontFamilyNotFound = 14 };
enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };
enum FontStyle { FontStyleRegular = 0, FontStyleBold = 1 };
enum Unit { UnitWorld = 0, UnitPixel = 2, UnitPoint = 3 };
using REAL = float;
using ARGB = std::uint32_t;
using LANGID = std::uint16_t;

class Color {
public:
    Color() = default;
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : m_argb((ARGB{a} << 24) | (ARGB{r} << 16) | (ARGB{g} << 8) | b) {}
    Color(BYTE r, BYTE g, BYTE b) : Color(255, r, g, b) {}
    BYTE GetA() const { return static_cast<BYTE>(m_argb >> 24); }
    BYTE GetR() const { return static_cast<BYTE>(m_argb >> 16); }
    BYTE GetG() const { return static_cast<BYTE>(m_argb >> 8); }
    BYTE GetB() const { return static_cast<BYTE>(m_argb); }
    ARGB GetValue() const { return m_argb; }

private:
    ARGB m_argb = 0xFF000000;
};

struct Point {
    int X = 0;
    int Y = 0;
};

struct PointF {
    REAL X = 0;
    REAL Y = 0;
};

struct RectF {
    REAL X = 0;
    REAL Y = 0;
    REAL Width = 0;
    REAL Height = 0;
};

class SolidBrush {
public:
    explicit SolidBrush(const Color& colour) : m_colour(colour) {}
    const Color& GetColor() const { return m_colour; }

private:
    Color m_colour;
};

class Pen {
public:
    Pen(const Color& colour, REAL width = 1) : m_colour(colour), m_width(width) {}
    const Color& GetColor() const { return m_colour; }
    REAL GetWidth() const { return m_width; }

private:
    Color m_colour;
    REAL m_width;
};

class FontFamily {
public:
    // A family the system does not know leaves the object with FontFamilyNotFound.
    explicit FontFamily(const wchar_t* name);
    static const FontFamily* GenericSansSerif();
    Status GetLastStatus() const { return m_status; }
    const std::string& GetName() const { return m_name; }  // CP1251

private:
    FontFamily() = default;
    std::string m_name;
    Status m_status = Ok;
};

class Font {
public:
    Font(const FontFamily* family, REAL size, int style = FontStyleRegular, Unit unit = UnitPoint);
    Status GetLastStatus() const { return m_status; }
    const std::string& GetFamilyName() const { return m_family; }
    REAL GetSize() const { return m_size; }
    int GetStyle() const { return m_style; }
    Unit GetUnit() const { return m_unit; }

private:
    std::string m_family;
    REAL m_size;
    int m_style;
    Unit m_unit;
    Status m_status = Ok;
};

class StringFormat {
public:
    explicit StringFormat(int flags = 0, LANGID language = 0) : m_flags(flags), m_language(language) {}
    int GetFormatFlags() const { return m_flags; }

private:
    int m_flags;
    LANGID m_language;
};

// Draws on the device context's own surface; what is drawn is there when the object goes.
class Graphics {
public:
    explicit Graphics(HDC dc) : m_dc(dc) {}
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    Status DrawLine(const Pen* pen, int x1, int y1, int x2, int y2);
    Status DrawLines(const Pen* pen, const Point* points, int count);
    Status DrawPolygon(const Pen* pen, const Point* points, int count);
    Status FillPolygon(const SolidBrush* brush, const Point* points, int count,
                       FillMode mode = FillModeAlternate);
    Status DrawRectangle(const Pen* pen, int x, int y, int width, int height);
    Status FillRectangle(const SolidBrush* brush, int x, int y, int width, int height);
    Status DrawEllipse(const Pen* pen, int x, int y, int width, int height);
    Status FillEllipse(const SolidBrush* brush, int x, int y, int width, int height);
    // `length` -1: up to the terminating zero.
    Status DrawString(const wchar_t* text, int length, const Font* font, const RectF& layout,
                      const StringFormat* format, const SolidBrush* brush);
    Status GetLastStatus() const { return m_status; }

private:
    Status Done(Status status) { return m_status = status; }

    HDC m_dc;
    Status m_status = Ok;
};

}  // namespace Gdiplus
