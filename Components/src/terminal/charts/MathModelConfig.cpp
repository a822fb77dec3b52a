/*
 * Fills an indicator's configuration with plain line looks and with the parameter defaults TA-Lib
 * reports for the function.
 */
#include "terminal/charts/MathModelConfig.h"

namespace QvGraph {

CMathModelConfig::CMathModelConfig(CIndicatorLibrary* library) : m_library(library) { ResetLines(); }

CMathModelConfig::CMathModelConfig(std::string function, std::string second, int ox, double oy, int extra,
                                   int settlement, CIndicatorLibrary* library)
    : functionName(std::move(function)),
      secondName(std::move(second)),
      displacementOX(ox),
      displacementOY(oy),
      settlementEmaType(settlement),
      extraInteger(extra),
      m_library(library) {
    // The reset comes before the load, which may then turn the third line into a histogram; the
    // other order would undo that.
    ResetLines();
    LoadDefaultParameters();
    // The given mode holds over the default that the load puts back.
    settlementEmaType = settlement;
}

void CMathModelConfig::ResetLines() {
    color1 = color2 = color3 = 0;
    style1 = style2 = style3 = kLinePolyline;
    linestyle1 = linestyle2 = linestyle3 = PS_SOLID;
    linewidth1 = linewidth2 = linewidth3 = 1;
}

void CMathModelConfig::LoadDefaultParameters() {
    parameters.clear();
    const TA_FuncHandle* handle = nullptr;
    const TA_FuncInfo* info = nullptr;
    // For MACD this leaves 12, 26 and 9. An unknown name fails the first call, so the handle is
    // not used and the list stays empty.
    if (TA_GetFuncHandle(functionName.c_str(), &handle) == TA_SUCCESS &&
        TA_GetFuncInfo(handle, &info) == TA_SUCCESS)
        for (unsigned i = 0; i < info->nbOptInput; ++i) {
            const TA_OptInputParameterInfo* opt = nullptr;
            if (TA_GetOptInputParameterInfo(handle, i, &opt) == TA_SUCCESS)
                parameters.emplace_back(opt->defaultValue);
        }
    settlementEmaType = 0;
    inputPriceType = kInputClose;
    ApplyMacdStyle();
}

// Changes only the third style and never sets it back, so switching to another function needs
// ResetLines first.
void CMathModelConfig::ApplyMacdStyle() {
    if (functionName == "MACD" || functionName == "MACDEXT" || functionName == "MACDFIX")
        style3 = kLineHistogram;
}

}  // namespace QvGraph
