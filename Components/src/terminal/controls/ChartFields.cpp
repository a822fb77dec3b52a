#include "terminal/controls/ChartFields.h"

#include <cstring>

namespace {

bool Holds(const char* key, const char* part) { return key && std::strstr(key, part) != nullptr; }

}  // namespace

bool IsLineOnlyField(const char* key) {
    static const char* const kFields[] = {"I_VOLLOT",     "I_VOLSHT",    "I_VOLRUB",
                                          "I_BIDSIZE",    "I_ASKSIZE",   "I_LASTVOLLOT",
                                          "I_LASTVOLRUB", "I_PRIVPRICE", "I_TRENDPERCENT"};
    for (const char* field : kFields)
        if (Holds(key, field)) return true;
    return false;
}

bool IsOpenInterestField(const char* key) { return Holds(key, "I_VOLOPEN"); }

bool IsChartTypeAllowedForSource(const char* source, int style) {
    if (Holds(source, "tabQuotes")) return true;
    if (Holds(source, "tabAllTrades") && style == kChartPoints) return true;
    if (Holds(source, "tabTradesMin") && style >= kChartLine && style <= kChartColumn) return true;
    return Holds(source, "tabEquity") && style == kChartLine;
}
