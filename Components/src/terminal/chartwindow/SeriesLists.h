#pragma once
// The standard series of a chart's instrument and their display order: one table for ticks, one
// for every bar interval. A series in the table of the interval is standard; the series grid lists
// the others only on request. And what an interval switch does to an instrument's series.

#include <vector>

#include "terminal/chartwindow/GraphConfig.h"
#include "terminal/chartwindow/GraphTemplate.h"

bool IsStandardSeries(const SGraphConfigParam& series, int intervalType);
// Stable: series outside the table first, in their order, then the table's by its order.
void SortSeries(std::vector<SGraphConfigParam>& series, int intervalType);

// Restyles the instrument's series for the interval about to become current; the instrument still
// holds the old one. Volumes stay points, lines, columns or point-and-figure (else columns), open
// interest becomes a line, ticks keep points, lines and point-and-figure (else a line); on a bar
// interval an instrument opened on ticks takes the graph type of the template's first field entry and
// one that comes back from ticks each series' style of its opening.
void ApplyIntervalStyleRules(SGraphConfigInstrument& instrument, int newType,
                             const SGraphFieldSettings& fields);
// A series of the trade table of the interval (all trades on ticks, minutes on the bar intervals) is
// shown, on its axis, where the same field of the other trade table is shown; that one keeps its mark.
void MoveTradesChecks(std::vector<SGraphConfigParam>& series, int intervalType);
// The volume of the trade table of the first shown last price is loaded with it, unlisted.
void MarkVolumeCompanion(std::vector<SGraphConfigParam>& series);
