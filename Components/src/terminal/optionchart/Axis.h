#pragma once
// The axes of the option chart: the one X axis the zones share, and the value axis of a zone's side.

#include <map>
#include <string>
#include <vector>

#include "terminal/optionchart/Glyph.h"

namespace QvOptionGraph {

struct SAxisLabel {
    float value = 0;
    std::string text;
};

// The last value of a curve, with its decimals and colour, for its side's value axis.
struct SValueMark {
    double value = 0;
    int decimals = 0;
    COLORREF colour = 0;
};

// The shared horizontal axis: a full range that grows with the X values and a visible part of it.
class CXAxis : public CGlyph {
public:
    CXAxis(CGraph* chart, int tickLength, bool mirrored);

    // Both store the rectangle and recalculate.
    void SetRect(int left, int top, int right, int bottom) override;
    void SetRect(const RECT& rect) override;
    bool Draw(HDC dc) override;

    // A value that is not finite is ignored.
    void AddValue(float x);
    // Clamps into the full range, keeps it and rescales every zone to it.
    bool SetVisibleRange(float min, float max);
    void Recalculate();
    int ValueToPixel(float x) const;
    float PixelToValue(float column) const;

    void GetRanges(float& visibleMin, float& visibleMax, float& fullMin, float& fullMax) const;
    float GetVisibleMin() const { return m_visibleMin; }
    float GetVisibleMax() const { return m_visibleMax; }
    float GetFullMin() const { return m_fullMin; }
    float GetFullMax() const { return m_fullMax; }
    float GetRightExtension() const { return m_rightExtension; }
    bool IsRangeEmpty() const { return m_rangeEmpty; }

    // Empty room at the right end, a tenth of the visible width at a time.
    void ExtendRight();
    void ShrinkRight();
    void ResetExtension();

    int GetHeight() const;
    void SetFormat(const std::string& format) { m_format = format; }
    std::string GetFormat() const { return m_format; }
    // Round values 2, 5 or 10 times a power of ten, by pixel column; once per paint.
    const std::map<int, SAxisLabel>& BuildLabels(HDC dc);
    const std::map<int, SAxisLabel>& GetLabels() const { return m_labels; }

private:
    std::string FormatValue(double value) const;
    float ExtensionStep() const;

    int m_tickLength;
    std::map<int, SAxisLabel> m_labels;
    float m_visibleMax = 0;
    float m_visibleMin = 0;
    float m_fullMax = 0;
    float m_fullMin = 0;
    float m_rightExtension = 0;
    bool m_rangeEmpty = true;
    bool m_mirrored;
    std::string m_format = "%.2f";
};

// A zone's value axis: side 1 left, 2 right, 3 a fallback that is never drawn.
class CAxis : public CGlyph {
public:
    CAxis(CGraph* chart, int side, int decimals, int width, int labelSpacing, int tickLength);
    // The copy starts without ticks and value marks.
    CAxis(const CAxis& other);
    CAxis& operator=(const CAxis& other);

    bool Draw(HDC dc) override;

    void ResetRange();
    // Values that are not finite are left out.
    void ExtendRange(double low, double high);
    bool IsRangeEmpty() const { return m_rangeEmpty; }
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    void SetDecimals(int decimals);
    // The width the labels need; sets the decimals.
    int RequiredWidth();
    // The maximum 14 pixels below the top, the minimum 16 above the bottom.
    int ValueToPixel(double value) const;
    // The inverse of ValueToPixel within a pixel; the minimum for a range of width 0.
    double PixelToValue(int row) const;
    double FractionToValue(double fraction) const;
    double UpperBoundWithMargin() const;
    const std::map<int, double>& ComputeTicks(HDC dc);
    void ClearValueMarks() { m_valueMarks.clear(); }
    void AddValueMark(const SValueMark& mark) { m_valueMarks.push_back(mark); }

    int GetSide() const { return m_side; }
    int GetDecimals() const { return m_decimals; }
    int GetWidth() const { return m_width; }
    void SetWidth(int width) { m_width = width; }
    std::string GetFormat() const { return m_format; }
    const std::map<int, double>& GetTicks() const { return m_ticks; }
    double GetFirstTick() const { return m_firstTick; }
    int GetLabelSpacing() const { return m_labelSpacing; }

private:
    double m_minimum = 0;
    double m_maximum = 0;
    double m_firstTick = 0;
    int m_decimals = 0;
    int m_side;
    int m_width;
    std::string m_format;
    int m_labelSpacing;
    int m_tickLength;
    std::map<int, double> m_ticks;
    bool m_rangeEmpty = true;
    std::vector<SValueMark> m_valueMarks;
};

// A printf format of one double applied to the value.
std::string FormatNumber(const std::string& format, double value);

}  // namespace QvOptionGraph
