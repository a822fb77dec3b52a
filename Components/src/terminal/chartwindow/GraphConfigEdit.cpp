/*
 * Moves periods and series looks between a graph configuration and a chart template, and marks
 * what an edit touched. FillTemplateFields goes from chart to template and ApplyFieldSettings from
 * template to chart, matching series to entries by the field part of their source key.
 * ApplyFieldSettings clears the old change flags first, then switches the trade table when the
 * interval kind changes, and sets flags for its own edits. The functions work on the records
 * passed in and keep no state between calls.
 */
#include "terminal/chartwindow/GraphConfigEdit.h"

#include "terminal/chartwindow/SourceKeys.h"

namespace {

bool IsTradeTable(const std::string& table) { return table == "tabAllTrades" || table == "tabTradesMin"; }

// Unchecked series are ignored, so an instrument with no checked series passes for any field,
// while one checked series of another field is enough to fail.
bool ShowsOnly(const SGraphConfigZone& zone, const char* field) {
    if (zone.instruments.size() != 1) return false;
    for (const SGraphConfigParam& param : zone.instruments.front().params)
        if (param.check && SplitSourceFieldKey(param.key) != field) return false;
    return true;
}

}  // namespace

// Line width and graph type are not copied here; ApplyFieldSettings sets both itself, translating
// the graph type on the way.
void TakeFieldLook(SGraphConfigParam& param, const SGraphFieldEntry& entry) {
    param.color1 = entry.color1;
    param.color2 = entry.color2;
    param.color3 = entry.color3;
    param.axis = entry.axistype;
    param.opencolor = entry.opencolor;
    param.closecolor = entry.closecolor;
    param.bordercolor = entry.bordercolor;
    param.valueareacolor = entry.valueareacolor;
    param.drawborder = entry.drawborder;
    param.drawvaluearea = entry.drawvaluearea;
}

void ClearChangeFlags(GraphConfig& config) {
    for (SGraphConfigZone& zone : config) {
        zone.changed = false;
        for (SGraphConfigInstrument& instrument : zone.instruments) {
            instrument.seriesChanged = instrument.intervalChanged = false;
            for (SGraphConfigParam& param : instrument.params) param.changed = false;
        }
    }
}

void FillTemplateFields(const GraphConfig& config, CGraphTemplateData& data) {
    SGraphFieldSettings fields;
    fields.intervalType = kIntervalMinutes;
    fields.intervalPeriod = 1;
    fields.entries.clear();
    // Only zone 0 is looked at, unlike GetGraphPeriod, which searches later zones too; without an
    // instrument there, histdays keeps its constructed value of 1.
    if (!config.empty() && !config.front().instruments.empty()) {
        const SGraphConfigInstrument& first = config.front().instruments.front();
        fields.intervalType = first.intervalType;
        fields.intervalPeriod = first.intervalPeriod;
        fields.histdays = first.historyDays;
    }
    std::vector<QvGraph::CMathModelConfig> indicators;
    for (const SGraphConfigZone& zone : config) {
        for (const SGraphConfigInstrument& instrument : zone.instruments)
            for (const SGraphConfigParam& param : instrument.params) {
                // Two instruments showing the same field add two entries with one key;
                // SGraphFieldSettings::Find later returns the first of them.
                if (!param.check) continue;
                SGraphFieldEntry entry;
                entry.key = SplitSourceFieldKey(param.key);
                entry.fieldname = param.name;
                entry.graphtype = param.style;
                entry.color1 = param.color1;
                entry.color2 = param.color2;
                entry.color3 = param.color3;
                entry.linewidth = param.linewidth;
                entry.axistype = param.axis;
                entry.opencolor = param.opencolor;
                entry.closecolor = param.closecolor;
                entry.bordercolor = param.bordercolor;
                entry.valueareacolor = param.valueareacolor;
                entry.drawborder = param.drawborder;
                entry.drawvaluearea = param.drawvaluearea;
                fields.entries.push_back(entry);
            }
        for (const SGraphConfigMathModel& indicator : zone.mathmodels) indicators.push_back(indicator.config);
    }
    data.SetFieldSettings(fields);
    data.SetIndicators(indicators);
}

void ApplyFieldSettings(GraphConfig& config, const SGraphFieldSettings& fields, bool pointAndFigure) {
    ClearChangeFlags(config);
    for (SGraphConfigZone& zone : config)
        for (SGraphConfigInstrument& instrument : zone.instruments) {
            if (instrument.intervalType != fields.intervalType) {
                instrument.intervalType = fields.intervalType;
                instrument.seriesChanged = instrument.intervalChanged = true;
                SwitchTradeSource(instrument.params, fields.intervalType);
            }
            if (instrument.intervalPeriod != fields.intervalPeriod) {
                // A period on the same time grid keeps the history it has.
                if (GetTimeGridStep(instrument.intervalPeriod) != GetTimeGridStep(fields.intervalPeriod))
                    instrument.intervalChanged = true;
                // Stored after the grid comparison above, which needs the old period.
                instrument.intervalPeriod = fields.intervalPeriod;
                instrument.seriesChanged = true;
            }
            for (SGraphConfigParam& param : instrument.params) {
                if (!pointAndFigure) {
                    const SGraphFieldEntry& entry = fields.Find(SplitSourceFieldKey(param.key));
                    TakeFieldLook(param, entry);
                    param.linewidth = entry.linewidth;
                    param.style = entry.graphtype == 6 ? 4 : entry.graphtype;
                }
                // A startstyle of 0 counts as not set and takes the current style; once it is
                // non-zero, later calls leave it alone.
                if (param.startstyle == 0) param.startstyle = param.style;
                // Set even for a point-and-figure chart, whose series keep their look.
                param.changed = true;
            }
        }
}

void SwitchTradeSource(std::vector<SGraphConfigParam>& params, int intervalType) {
    const char* table = intervalType == 1 ? "tabAllTrades" : "tabTradesMin";
    // A series of the wanted table is switched on only if a checked twin was switched off for it.
    // With interval type 2, a checked tabAllTrades I_LAST and an unchecked tabTradesMin I_LAST
    // swap their check marks; without the tabTradesMin series, the other one stays shown.
    for (SGraphConfigParam& source : params) {
        if (SplitSourceTableKey(source.key) != table) continue;
        const std::string field = SplitSourceFieldKey(source.key);
        bool replaced = false;
        for (SGraphConfigParam& other : params) {
            const std::string otherTable = SplitSourceTableKey(other.key);
            if (&other == &source || !other.check || !IsTradeTable(otherTable) || otherTable == table ||
                SplitSourceFieldKey(other.key) != field)
                continue;
            other.check = false;
            replaced = true;
        }
        if (replaced) source.check = true;
    }
}

bool IsPriceVolumeLayout(const GraphConfig& config) {
    return config.size() == 2 && ShowsOnly(config[0], "I_LAST") && ShowsOnly(config[1], "I_LASTVOLLOT");
}
