#pragma once
// Edits of a graph configuration that need no chart: the change flags, a template's period and field
// looks taken over, the trade table that suits an interval, and the price-over-volume layout test.

#include <vector>

#include "terminal/chartwindow/GraphConfig.h"
#include "terminal/chartwindow/GraphTemplate.h"

// The colours, value axis and market-profile look of a field's template entry.
void TakeFieldLook(SGraphConfigParam& param, const SGraphFieldEntry& entry);

// Clears every zone's, instrument's and series' change flag.
void ClearChangeFlags(GraphConfig& config);

// Every instrument takes the template's interval kind (switching its trade source) and period, and,
// unless the chart is point-and-figure, every series the look of its field's entry (a point-and-figure
// graph type becomes candles). Sets the change flags of what it touched.
void ApplyFieldSettings(GraphConfig& config, const SGraphFieldSettings& fields, bool pointAndFigure);

// The template's period and field looks made from the chart: the first instrument's period (minutes
// when there is none) and one record per shown series, in order; and every zone's indicators.
void FillTemplateFields(const GraphConfig& config, CGraphTemplateData& data);

// Shows the series of the trade table that suits the interval ("tabAllTrades" for ticks, "tabTradesMin"
// for minutes to weeks; months keep minute series) in place of the same field of the other trade table.
void SwitchTradeSource(std::vector<SGraphConfigParam>& params, int intervalType);

// Two zones of one instrument each, the first showing only last prices, the second only volumes.
bool IsPriceVolumeLayout(const GraphConfig& config);
