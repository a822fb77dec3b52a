#pragma once
// The rows of the all-trades history view without its window: what the server answered, topped up
// with the live trades of the instrument, in key order; the rows the column filters let through, one
// value per displayed column; and the sliding window that drops the rows older than its hours.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tables/values/VarType.h"

namespace backoffice {

// A full row of the table, column 0 holding the row's key.
using TradeRow = std::vector<CVarType>;

// Two rows by the values of one column in value order; by column 0 as unsigned keys.
bool HistoryRowLess(const TradeRow& a, const TradeRow& b, int column);

// The column filters as the rows are tested against them: per base column the accepted texts and
// whether they are refused instead; with `matchAny` one passing column is enough (and an empty filter
// lets nothing through), else every filtered column must pass.
struct SRowsFilter {
    struct SColumn {
        std::set<std::string> texts;
        bool isNot = false;
    };
    std::map<int, SColumn> columns;
    bool matchAny = false;
};
SRowsFilter MakeRowsFilter(const QvDb2::ColumnFilterMap& entries, bool matchAny);
// The one test of a row, for the rows shown anew and for a live row alike.
bool PassesFilter(const TradeRow& row, const SRowsFilter& filter);

// A moment as one comparable number, yyyymmddhhmmss, from "dd.mm.yyyy" and "HH:MM:SS" texts; -1 when
// the time cannot be read. A missing or unreadable date takes `defaultDay` (yyyymmdd).
std::int64_t TradeMoment(const std::string& date, const std::string& time, std::int64_t defaultDay);

// Where the sliding window cuts at local time `now`: the minute of `now` less the hours.
struct SWindowCut {
    std::int64_t moment = 0;  // yyyymmddhhmmss
    std::int64_t today = 0;   // yyyymmdd of `now`
    std::string time;         // "HH:MM:SS" of the cut
};
SWindowCut WindowCut(std::time_t now, int hours);

class CTradesHistoryRows {
public:
    // The displayed columns as base columns; `translate` turns a stored value of a displayed column
    // into what the view shows (dictionary texts), null: shown as stored.
    using Translate = std::function<void(int displayColumn, CVarType& value)>;
    void SetColumns(std::vector<int> displayed, Translate translate);

    // A new answer begins: every row goes; live rows wait for its end.
    void BeginAnswer();
    void AddAnswered(TradeRow row);
    // The answer ended: the waiting live rows join, the rows are put in key order and a trade (a key)
    // that came both answered and live is kept once, as answered; then the shown rows are made.
    void EndAnswer(const SRowsFilter& filter);
    bool IsLoaded() const { return m_loaded; }

    // A live row of the instrument: kept until the answer ends, else appended and shown when it passes.
    // True when the shown rows grew.
    bool AddLive(TradeRow row, const SRowsFilter& filter);

    void Rebuild(const SRowsFilter& filter);
    // Drops the rows whose moment is not later than the cut (rows are in key order, which is the order
    // of their moments); the number dropped. A date column of -1: the rows hold times of today.
    std::size_t CutWindow(const SWindowCut& cut, int dateColumn, int timeColumn, const SRowsFilter& filter);

    // Everything goes, the answer included; not loaded.
    void Clear();

    const std::vector<TradeRow>& All() const { return m_all; }
    const std::vector<TradeRow>& Shown() const { return m_shown; }
    std::size_t Waiting() const { return m_waiting.size(); }

private:
    TradeRow MakeShown(const TradeRow& row) const;

    std::vector<int> m_displayed;
    Translate m_translate;
    std::vector<TradeRow> m_all;
    std::vector<TradeRow> m_shown;
    std::vector<TradeRow> m_waiting;
    bool m_loaded = false;
};

}  // namespace backoffice
