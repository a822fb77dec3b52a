#pragma once
// A curve draw: one curve of a series shown in a zone, measured on the X axis and its side's value axis.

#include <string>
#include <vector>

#include "terminal/optionchart/Axis.h"
#include "terminal/optionchart/Glyph.h"

namespace QvOptionGraph {

class CSeries;
class CZone;

struct SGraphDrawInfo {
    int side = 1;  // 1 left value axis, 2 right
    int type = 2;  // 1 dots, 2 line, 5 bars, 6 line with circles
    int auxFlag = 0;
    COLORREF colour = 0;
    int penWidth = 1;
    int penStyle = PS_SOLID;
    std::string name;
    int id = 0;
    int operation = 1;  // 1 add, 2 replace, 3 remove
    int decimals = 2;
    bool showInLegend = true;
};

struct SSample {
    float x = 0;
    float value = 0;
};

class CGraphDraw : public CGlyph {
public:
    CGraphDraw(CZone* zone, CGraph* chart, CSeries* series, int curveIndex, const SGraphDrawInfo& info);

    bool Draw(HDC dc) override;
    // The screen points of the samples that are no gap, in sample order.
    void BuildScreenPoints(std::vector<POINT>& points) const;
    bool DrawDots(HDC dc);
    void DrawDotMarks(HDC dc, const std::vector<POINT>& points) const;
    bool DrawLine(HDC dc);
    bool DrawLineWithCircles(HDC dc);
    bool DrawBars(HDC dc);

    bool GetValueRange(int from, int to, float& min, float& max) const;
    // The range by time again; the first number is not used.
    bool GetValueRangeIn(int n, int from, int to, float& min, float& max) const;
    bool GetValueRangeByX(float from, float to, float& min, float& max) const;
    bool GetLastValueMark(SValueMark& mark) const;
    // The samples around a pixel column of the X axis; zero values are passed over.
    bool FindSamplesNear(int x, std::vector<SSample>& samples) const;

    CSeries* GetSeries() const { return m_series; }
    int GetCurveIndex() const { return m_curveIndex; }
    int GetId() const { return m_id; }
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    int GetAuxFlag() const { return m_auxFlag; }
    int GetDecimals() const { return m_decimals; }
    const std::string& GetName() const { return m_name; }
    bool GetShowInLegend() const { return m_showInLegend; }
    CZone* GetZone() const { return m_zone; }

private:
    bool IsHighlighted() const;
    void DrawHighlightSquares(HDC dc, const std::vector<POINT>& points, bool thinned) const;

    CSeries* m_series;
    int m_curveIndex;
    int m_id;
    int m_type;
    int m_auxFlag;
    std::string m_name;
    CZone* m_zone;
    int m_decimals;
    bool m_showInLegend;
};

}  // namespace QvOptionGraph
