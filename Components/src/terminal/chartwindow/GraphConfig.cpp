/*
 * Compares indicators by their settings and finds the instrument that gives a chart its interval;
 * GetInterval builds on GetGraphPeriod and turns its exceptions into a fallback.
 */
#include "terminal/chartwindow/GraphConfig.h"

#include "terminal/foundation/Exception.h"

bool IsSameIndicator(const QvGraph::CMathModelConfig& a, const QvGraph::CMathModelConfig& b) {
    return a.functionName == b.functionName && a.displacementOX == b.displacementOX &&
           a.displacementOY == b.displacementOY && a.settlementEmaType == b.settlementEmaType &&
           a.inputPriceType == b.inputPriceType && a.extraInteger == b.extraInteger && a.axis == b.axis &&
           a.parameters == b.parameters && a.precision == b.precision;
}

const SGraphConfigInstrument& GetGraphPeriod(const GraphConfig& config) {
    constexpr const char* kWhere = "CGraphWindow::GetGraphPeriod";
    if (config.empty()) throw Win32::CException(kWhere, "m_graphConfig is empty");
    // Zones without instruments are passed over, so with an empty zone 0 the answer comes from
    // zone 1 if that has one.
    for (const SGraphConfigZone& zone : config)
        if (!zone.instruments.empty()) return zone.instruments.front();
    throw Win32::CException(kWhere, "No instrument in graph was found");
}

void GetInterval(const GraphConfig& config, int& period, int& type) {
    try {
        const SGraphConfigInstrument& instrument = GetGraphPeriod(config);
        period = instrument.intervalPeriod;
        type = instrument.intervalType;
    } catch (...) {
        // Both outputs are set on either path, so callers may pass uninitialised variables.
        period = 1;
        type = kIntervalMinutes;
    }
}
