#pragma once
// A chart's period switch apart from the window: the interval of each period command, what a new
// interval does to the instruments and series of the graph configuration, and the wheel's steps and
// its walk through the period list.

#include "terminal/chartwindow/GraphConfig.h"
#include "terminal/chartwindow/GraphTemplate.h"

// The period commands of the chart menu, ticks to months.
constexpr unsigned kFirstPeriodCommand = 33222;
constexpr unsigned kLastPeriodCommand = 33232;

// The interval a period command sets (type, period in minutes); false for another command.
bool PeriodOfCommand(unsigned command, int& type, int& period);

// Gives every instrument the new interval: restyles its series for it, exchanges the series whose
// table does not fit it for the same field of the fitting trade table (keeping their axis and legend
// between ticks and bars), marks for new history the instruments showing trades when the interval
// kind or the time grid changes, and sets the change flags of what it touched. `old*` is the chart's
// interval before the switch. True when history is requested again.
bool SwitchConfigPeriod(GraphConfig& config, int oldType, int oldPeriod, int newType, int newPeriod,
                        const SGraphFieldSettings& fields);

// The place of an interval in the wheel's list: ticks 0, the minute periods 1 to 7, days 8, weeks
// 9, months 10; a minute period off the list counts as ticks.
int PeriodListPosition(int type, int period);
// The period command the wheel steps to from the interval; forwards past days it wraps to ticks,
// backwards past ticks to days. Weeks and months are reached only through the menu.
unsigned WheelPeriodCommand(int type, int period, int steps);

// Wheel deltas add up until they make whole notches of 120, so that a fine-grained wheel steps
// once per notch; a turn the other way starts anew.
class CWheelSteps {
public:
    // The signed number of notches completed by this delta.
    int Add(int delta);
    void Reset() { m_delta = 0; }

private:
    int m_delta = 0;
};
