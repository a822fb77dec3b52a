#pragma once
// What the chart window answers about itself without a window: whether a command belongs to the
// chart tool bar, which item of the period menu its interval checks, and the two values the order
// forms of the chart menu add to their row-edit request.

#include <string>

struct SEditRowRequest;
namespace QvDb2 {
class CTable;
}

// The tool-bar commands the window reports as its own (the low 16 bits count). The text tool (33176)
// is handled but not reported.
bool IsChartCommand(unsigned command);
// The period menu's command of an interval; 0 when no item matches. Ticks check nothing on a
// point-and-figure chart.
unsigned PeriodMenuCommand(int type, int period, bool pointAndFigure);

// Appends 1 when the client's position in the instrument (the request's first value) is not short, 0
// when it is; false, appending nothing, without the table, its columns or the client's row. The
// position is "I_PLANNED" on a derivatives market, "I_CURRENT_PORTFOLIO" elsewhere.
bool AppendPositionSign(QvDb2::CTable* positions, bool derivatives, long clientId, SEditRowRequest& request);
// Appends the instrument's "I_LAST" from the quotes family table (the table name followed by "*"),
// found by the request's first value and its market; false without the table, the row or the column.
bool AppendLastPrice(QvDb2::CTable* quotesFamily, SEditRowRequest& request);
