/*
 * Translates display names into function names by an exact lookup in a map that the constructor
 * fills from the constant table below. A name without a row comes back as it was given, so
 * function names can be passed through as well.
 */
#include "terminal/strategies/IndicatorNameMap.h"

namespace {

// Display names must be unique here: emplace keeps the first of two equal rows and drops the later
// one silently.
const struct {
    const char* displayName;
    const char* functionName;
} kNames[] = {
    {"Aroon", "AROON"},
    {"Accumulation / Distribution AD", "AD"},
    {"Average Directional Index - ADX", "ADX"},
    {"Average True Range - ATR", "ATR"},
    {"Awesome Oscillator - AO", "AO"},
    {"Bollinger Bands", "BBANDS"},
    {"Commodity Channel Index - CCI", "CCI"},
    {"Chaikin Oscillator", "ADOSC"},
    {"Momentum", "MOM"},
    {"Moving Average", "MA"},
    {"Moving Average Convergence / Divergence MACD", "MACD"},
    {"Money Flow Index MFI", "MFI"},
    {"On-Balance Volume - OBV", "OBV"},
    {"Plus Directional Movement - DM+", "PLUS_DM"},
    {"Minus Directional Movement - DM-", "MINUS_DM"},
    {"Plus Directional Indicator - DI+", "PLUS_DI"},
    {"Minus Directional Indicator - DI-", "MINUS_DI"},
    {"Parabolic SAR", "SAR"},
    {"Price Rate Of Change - ROC", "ROC"},
    {"Relative Strength Index RSI", "RSI"},
    {"Stochastic Oscillator", "STOCH"},
    {"Williams Percent Range %R", "WILLR"},
    {"Triple exponential TRIX", "TRIX"},
};

}  // namespace

CIndicatorNameMap::CIndicatorNameMap() {
    for (const auto& row : kNames) m_names.emplace(row.displayName, row.functionName);
}

std::string CIndicatorNameMap::GetFunctionName(const std::string& name) const {
    const auto found = m_names.find(name);
    // "Momentum" gives "MOM", while "MOM" has no row of its own and comes back as "MOM".
    return found == m_names.end() ? name : found->second;
}
