#pragma once
// The standard series of a chart's instrument and their display order: one table for ticks, one
// for every bar interval. A series in the table of the interval is standard; the series grid lists
// the others only on request.

#include <vector>

#include "terminal/chartwindow/GraphConfig.h"

bool IsStandardSeries(const SGraphConfigParam& series, int intervalType);
// Stable: series outside the table first, in their order, then the table's by its order.
void SortSeries(std::vector<SGraphConfigParam>& series, int intervalType);
