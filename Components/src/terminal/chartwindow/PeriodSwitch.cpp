/*
 * Turns period commands and wheel turns into intervals and rewrites a graph configuration for a
 * new one. The switch goes through every instrument of every zone: styles first, then the exchange
 * of trade series, then the mark for new history, then axis and legend, and the interval itself
 * last, because the style rules still read the old one from the instrument. Wheel deltas are
 * gathered into whole notches before they move along the period list.
 */
#include "terminal/chartwindow/PeriodSwitch.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "terminal/chartwindow/SeriesLists.h"
#include "terminal/chartwindow/SourceKeys.h"
#include "terminal/controls/ChartFields.h"

namespace {

struct SPeriod {
    unsigned command;
    int type, period;
};
// A row's index is its place in the period list, and the commands rise by one from
// kFirstPeriodCommand in the same order. PeriodListPosition and WheelPeriodCommand count on both,
// so a row put in the middle shifts what they return.
constexpr SPeriod kPeriods[] = {
    {33222, kIntervalTicks, 1},     {33223, kIntervalMinutes, 1},    {33224, kIntervalMinutes, 5},
    {33225, kIntervalMinutes, 10},  {33226, kIntervalMinutes, 15},   {33227, kIntervalMinutes, 20},
    {33228, kIntervalMinutes, 30},  {33229, kIntervalMinutes, 60},   {33230, kIntervalDays, 1440},
    {33231, kIntervalWeeks, 10080}, {33232, kIntervalMonths, 43200},
};

// The wheel cycles through ticks, the seven minute periods and days.
constexpr int kWheelPositions = 9;

// A range test: it holds only while the bar kinds are numbered without a gap from minutes to
// months.
bool IsBarType(int type) { return type >= kIntervalMinutes && type <= kIntervalMonths; }

// The trade table of an interval kind.
const char* TradeTable(int type) { return type == kIntervalTicks ? "tabAllTrades" : "tabTradesMin"; }

// The series of the new interval's trade table stand where those of a table that does not fit it
// stood.
void ExchangeSources(SGraphConfigInstrument& instrument, int newType) {
    const char* fitting = TradeTable(newType);
    for (SGraphConfigParam& source : instrument.params) {
        if ((!source.check && !source.onlycreate) || IsChartTypeAllowedForSource(source.key.c_str(), newType))
            continue;
        const std::string field = SplitSourceFieldKey(source.key);
        for (SGraphConfigParam& sibling : instrument.params) {
            // A sibling that is already shown is passed over and keeps its own marks.
            if (&sibling == &source || sibling.check || SplitSourceFieldKey(sibling.key) != field ||
                SplitSourceTableKey(sibling.key) != fitting)
                continue;
            // Only one mark passes on: a source marked onlycreate makes the sibling onlycreate and
            // not shown, otherwise the sibling is shown.
            sibling.onlycreate = source.onlycreate;
            sibling.check = !source.onlycreate;
            sibling.changed = true;
        }
        // Cleared even when no sibling took over, so a series that does not fit the interval loses
        // its marks.
        source.check = false;
        source.onlycreate = false;
        source.changed = true;
    }
}

// Between ticks and bars the trade series that takes over keeps the value axis and legend of the
// one it replaces.
void TransferLook(SGraphConfigInstrument& instrument, const char* from, const char* to) {
    static constexpr const char* kFields[] = {".I_LAST", ".I_LASTVOLLOT"};
    for (const char* field : kFields) {
        const std::string source = std::string(from) + field, target = std::string(to) + field;
        for (const SGraphConfigParam& old : instrument.params) {
            if (old.key != source) continue;
            for (SGraphConfigParam& param : instrument.params)
                if (param.key == target) {
                    param.axis = old.axis;
                    param.legendvisible = old.legendvisible;
                }
        }
    }
}

// Only shown series count here; one that is merely onlycreate does not make the instrument reload.
bool ShowsTrades(const SGraphConfigInstrument& instrument) {
    return std::any_of(instrument.params.begin(), instrument.params.end(), [](const SGraphConfigParam& p) {
        const std::string table = SplitSourceTableKey(p.key);
        return p.check && (table == "tabTradesMin" || table == "tabAllTrades");
    });
}

}  // namespace

bool PeriodOfCommand(unsigned command, int& type, int& period) {
    for (const SPeriod& entry : kPeriods)
        if (entry.command == command) {
            type = entry.type;
            period = entry.period;
            return true;
        }
    return false;
}

bool SwitchConfigPeriod(GraphConfig& config, int oldType, int oldPeriod, int newType, int newPeriod,
                        const SGraphFieldSettings& fields) {
    // A period of 0 would pass for whole days in GetTimeGridStep.
    if (newPeriod == 0) newPeriod = 1;
    if (newType == kIntervalMinutes) newPeriod = std::min(newPeriod, 1440);
    const bool kindChanged = (IsBarType(oldType) && newType == kIntervalTicks) ||
                             (oldType == kIntervalTicks && IsBarType(newType));
    // Ticks and one minute both have a grid step of 1, so the change of kind is tested apart. Days
    // to weeks (1440 to 10080) gives 1440 on both sides and needs no reload, while 5 to 10 minutes
    // does.
    const bool reload = kindChanged || GetTimeGridStep(oldPeriod) != GetTimeGridStep(newPeriod);
    for (SGraphConfigZone& zone : config)
        for (SGraphConfigInstrument& instrument : zone.instruments) {
            ApplyIntervalStyleRules(instrument, newType, fields);
            ExchangeSources(instrument, newType);
            // Asked after the exchange, so it sees the marks where they now stand.
            if (reload && ShowsTrades(instrument)) instrument.intervalChanged = true;
            if (IsBarType(oldType) && newType == kIntervalTicks)
                TransferLook(instrument, "tabTradesMin", "tabAllTrades");
            else if (oldType == kIntervalTicks && IsBarType(newType))
                TransferLook(instrument, "tabAllTrades", "tabTradesMin");
            if (instrument.intervalType != newType || instrument.intervalPeriod != newPeriod) {
                instrument.intervalType = newType;
                instrument.intervalPeriod = newPeriod;
                instrument.seriesChanged = true;
            }
        }
    return reload;
}

int PeriodListPosition(int type, int period) {
    switch (type) {
        case kIntervalMinutes: {
            // Positions 1 to 7 are the minute commands' order in the list.
            const auto found = std::find_if(std::begin(kPeriods) + 1, std::begin(kPeriods) + 8,
                                            [period](const SPeriod& p) { return p.period == period; });
            return found == std::begin(kPeriods) + 8 ? 0 : static_cast<int>(found - std::begin(kPeriods));
        }
        case kIntervalDays:
            return 8;
        case kIntervalWeeks:
            return 9;
        case kIntervalMonths:
            return 10;
        default:
            return 0;
    }
}

unsigned WheelPeriodCommand(int type, int period, int steps) {
    const int last = kWheelPositions - 1;
    // Held to -7 to 7, so that adding or taking away the nine positions once is enough to come
    // back into the list.
    const int step = steps >= 0 ? steps % 8 : -(-steps % 8);
    int position = PeriodListPosition(type, period) + step;
    if (steps > 0) {
        // From 60 minutes (position 7) two notches give 9, which wraps to 0, ticks; three give 10,
        // which wraps to 1, one minute.
        if (position > last) position -= kWheelPositions;
        if (position > last || position < 0) position = 0;
    } else {
        if (position < 0) position += kWheelPositions;
        // Weeks and months stand beyond the wheel's last position: one notch back from weeks gives
        // days, from months it still gives 9 and so ticks.
        if (position < 0 || position > last) position = 0;
    }
    return kFirstPeriodCommand + static_cast<unsigned>(position);
}

int CWheelSteps::Add(int delta) {
    if ((delta > 0 && m_delta < 0) || (delta < 0 && m_delta > 0)) m_delta = 0;
    m_delta += delta;
    // The division cuts towards zero, so the rest keeps its sign: three deltas of 50 return 0, 0
    // and 1 and leave 30; a following -40 drops the 30 and starts at -40.
    const int steps = m_delta / 120;
    m_delta -= steps * 120;
    return steps;
}
