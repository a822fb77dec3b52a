#pragma once
// Identifiers of the charting engine's resources: its pictures and cursors, drawn for the program.

// The seasonal pictures in the corner of a white chart: a fir tree, and an elk while a stop-loss
// mark is selected.
constexpr int IDB_CHART_FIR_TREE = 416;
constexpr int IDB_CHART_ELK = 417;
// The text tool's cursor: a small cross with the word TEXT under it, hot spot at the top left.
constexpr int IDC_CHART_TEXT = 412;
// A dragged trade mark's cursor: an arrow with the word MOVE under it, hot spot at the arrow's tip.
constexpr int IDC_CHART_MOVE = 413;
// A series or an indicator dragged over a chart: refused over the pane it came from, a new pane
// beside the panes, into the pane under the mouse.
constexpr int IDC_CHART_DROP_REFUSED = 386;
constexpr int IDC_CHART_DROP_NEW_PANE = 388;
constexpr int IDC_CHART_DROP_INTO_PANE = 389;

// The chart window's texts: its title until a configuration names it, and the name of a new zone.
constexpr unsigned IDS_CHART_TITLE = 40233;
constexpr unsigned IDS_CHART_ZONE_NAME = 40485;
// The frame's title: the codes, the first market and the interval; a strategy chart's title.
constexpr unsigned IDS_CHART_STRATEGY_TITLE = 40549;
constexpr unsigned IDS_CHART_TICKS_TITLE = 40550;
constexpr unsigned IDS_CHART_DAYS_TITLE = 40551;
constexpr unsigned IDS_CHART_MINUTES_TITLE = 40552;
// The period switch refused while a strategy runs on the chart: text and caption.
constexpr unsigned IDS_CHART_PERIOD_STRATEGY = 40063;
constexpr unsigned IDS_CHART_PERIOD_CAPTION = 40064;
// The chart settings sheet's captions over a new and a stored template.
constexpr unsigned IDS_CHART_NEW_TEMPLATE = 205;
constexpr unsigned IDS_CHART_EDIT_TEMPLATE = 40978;
// After series were added to a pane on a value axis it had not got: normalise the pane? Text and
// caption.
constexpr unsigned IDS_CHART_NORM_QUESTION = 40026;
constexpr unsigned IDS_CHART_NORM_CAPTION = 40025;
// Nothing is added to, nor a series taken from, a pane a strategy works in: text and caption.
constexpr unsigned IDS_CHART_STRATEGY_ZONE = 40083;
constexpr unsigned IDS_CHART_STRATEGY_ZONE_CAPTION = 40084;
