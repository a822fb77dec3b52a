#pragma once
// One indicator's configuration on a chart: the function and its parameter values, the price it reads,
// its compatibility mode and shift, and the look and label decimals of its up to three output lines.
// A plain value: pickers, settings pages and templates edit copies of it.

#include <string>

#include "platform/gdi/Gdi.h"
#include "terminal/charts/Indicators.h"

namespace QvGraph {

// How an output line is drawn.
enum ELineStyle { kLinePolyline = 0, kLinePoints = 1, kLineHistogram = 2 };

class CMathModelConfig {
public:
    explicit CMathModelConfig(CIndicatorLibrary* library = nullptr);
    // The values given, the rest at their defaults, and the function's default parameters.
    CMathModelConfig(std::string functionName, std::string secondName, int displacementOX,
                     double displacementOY, int extraInteger, int settlementEmaType,
                     CIndicatorLibrary* library);

    // The function's optional-input defaults, each as a double; an unknown name leaves none. The
    // compatibility and the input price go back to 0; the MACD functions draw their third line as a
    // histogram.
    void LoadDefaultParameters();
    void ResetLines();
    void ApplyMacdStyle();
    CIndicatorLibrary* GetLibrary() const { return m_library; }

    std::string functionName;
    std::string secondName;
    int displacementOX = 0;  // bars
    double displacementOY = 0.0;
    int settlementEmaType = 0;  // 0 classic, 1 Metastock
    int extraInteger = 0;
    int axis = 2;  // value axis id: 1 left, 2 right
    COLORREF color1 = 0, color2 = 0, color3 = 0;
    int style1 = kLinePolyline, style2 = kLinePolyline, style3 = kLinePolyline;
    int linestyle1 = PS_SOLID, linestyle2 = PS_SOLID, linestyle3 = PS_SOLID;
    int linewidth1 = 1, linewidth2 = 1, linewidth3 = 1;
    IndicatorParameters parameters;
    int inputPriceType = kInputClose;
    int precision = 3;

private:
    CIndicatorLibrary* m_library;
};

}  // namespace QvGraph
