/*
 * Keeps the history view's rows in two parallel lists: the full rows in m_all and, in the same
 * order, the translated rows that pass the filter in m_shown. An answer runs through BeginAnswer,
 * AddAnswered and EndAnswer, and live rows wait in m_waiting until it ends. The filter is not
 * stored but handed to each call, so calls between two rebuilds must pass the same one, or the two
 * lists stop matching.
 */
#include "terminal/backoffice/TradesHistoryRows.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace backoffice {

namespace {

const CVarType kNoValue;

const CVarType& FieldOf(const TradeRow& row, int column) {
    return column >= 0 && static_cast<std::size_t>(column) < row.size()
               ? row[static_cast<std::size_t>(column)]
               : kNoValue;
}

std::int64_t Day(const std::tm& local) {
    // Year, month and day get their own decimal places, so later days compare greater: 7 March
    // 2024 is 20240307.
    return (local.tm_year + 1900) * 10000LL + (local.tm_mon + 1) * 100 + local.tm_mday;
}

}  // namespace

bool HistoryRowLess(const TradeRow& a, const TradeRow& b, int column) {
    // Keys compare as unsigned: a key with its top bit set is negative as a signed number but
    // sorts after the others here.
    if (column == 0)
        return static_cast<std::uint64_t>(FieldOf(a, 0).GetInt64()) <
               static_cast<std::uint64_t>(FieldOf(b, 0).GetInt64());
    return FieldOf(a, column) < FieldOf(b, column);
}

SRowsFilter MakeRowsFilter(const QvDb2::ColumnFilterMap& entries, bool matchAny) {
    SRowsFilter filter;
    filter.matchAny = matchAny;
    for (const auto& [column, entry] : entries) {
        SRowsFilter::SColumn& texts = filter.columns[column];
        texts.isNot = entry.isNot;
        // Values are kept as their texts, and PassesFilter compares texts too, so the types of the
        // two values need not match.
        for (const CVarType& value : entry.values) texts.texts.insert(value.GetString());
    }
    return filter;
}

bool PassesFilter(const TradeRow& row, const SRowsFilter& filter) {
    if (filter.columns.empty()) return !filter.matchAny;
    for (const auto& [column, entry] : filter.columns) {
        const bool listed = entry.texts.count(FieldOf(row, column).GetString()) > 0;
        // With isNot set the result is turned round: a listed text fails and an unlisted one
        // passes.
        const bool passes = listed != entry.isNot;
        if (filter.matchAny && passes) return true;
        if (!filter.matchAny && !passes) return false;
    }
    return !filter.matchAny;
}

std::int64_t TradeMoment(const std::string& date, const std::string& time, std::int64_t defaultDay) {
    int hour = 0, minute = 0, second = 0;
    if (std::sscanf(time.c_str(), "%d:%d:%d", &hour, &minute, &second) != 3) return -1;
    int day = 0, month = 0, year = 0;
    std::int64_t ymd = defaultDay;
    if (std::sscanf(date.c_str(), "%d.%d.%d", &day, &month, &year) == 3)
        ymd = year * 10000LL + month * 100 + day;
    // The date fills the upper digits and the time the lower six: 20240307 with 09:05:30 gives
    // 20240307090530.
    return ymd * 1000000 + hour * 10000 + minute * 100 + second;
}

SWindowCut WindowCut(std::time_t now, int hours) {
    std::tm local{};
    localtime_r(&now, &local);
    SWindowCut cut;
    cut.today = Day(local);
    // Dropping the seconds makes the cut move once a minute. The hours are taken off the time_t,
    // so the date follows over midnight: 01:20:45 less 2 hours cuts at 23:20:00 of the day before.
    const std::time_t minute = now - local.tm_sec;
    const std::time_t at = minute - static_cast<std::time_t>(hours) * 3600;
    std::tm then{};
    localtime_r(&at, &then);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", then.tm_hour, then.tm_min, then.tm_sec);
    cut.time = text;
    cut.moment = Day(then) * 1000000 + then.tm_hour * 10000 + then.tm_min * 100 + then.tm_sec;
    return cut;
}

void CTradesHistoryRows::SetColumns(std::vector<int> displayed, Translate translate) {
    // Rows already shown keep their old columns until Rebuild or EndAnswer makes them anew.
    m_displayed = std::move(displayed);
    m_translate = std::move(translate);
}

void CTradesHistoryRows::BeginAnswer() { Clear(); }

void CTradesHistoryRows::AddAnswered(TradeRow row) { m_all.push_back(std::move(row)); }

void CTradesHistoryRows::EndAnswer(const SRowsFilter& filter) {
    // The waiting rows go behind the answered ones; the stable sort then keeps an answered copy
    // ahead of its live twin, and unique keeps the first.
    std::move(m_waiting.begin(), m_waiting.end(), std::back_inserter(m_all));
    m_waiting.clear();
    std::stable_sort(m_all.begin(), m_all.end(),
                     [](const TradeRow& a, const TradeRow& b) { return HistoryRowLess(a, b, 0); });
    // A trade that came both answered and live is one trade, whatever each copy's field types: the
    // answered copy, first after the stable sort, stays.
    m_all.erase(std::unique(m_all.begin(), m_all.end(),
                            [](const TradeRow& a, const TradeRow& b) {
                                return !HistoryRowLess(a, b, 0) && !HistoryRowLess(b, a, 0);
                            }),
                m_all.end());
    m_loaded = true;
    Rebuild(filter);
}

bool CTradesHistoryRows::AddLive(TradeRow row, const SRowsFilter& filter) {
    if (!m_loaded) {
        m_waiting.push_back(std::move(row));
        return false;
    }
    // Appended without sorting: CutWindow's search relies on live rows arriving in the order of
    // their keys.
    m_all.push_back(std::move(row));
    if (!PassesFilter(m_all.back(), filter)) return false;
    m_shown.push_back(MakeShown(m_all.back()));
    return true;
}

TradeRow CTradesHistoryRows::MakeShown(const TradeRow& row) const {
    TradeRow shown;
    shown.reserve(m_displayed.size());
    for (std::size_t i = 0; i < m_displayed.size(); ++i) {
        // A copy, so the translation changes only what is shown; filters and the cut still read
        // the stored value. The translation is given the display position, not the base column.
        CVarType value = FieldOf(row, m_displayed[i]);
        if (m_translate && value.HasValue()) m_translate(static_cast<int>(i), value);
        shown.push_back(std::move(value));
    }
    return shown;
}

void CTradesHistoryRows::Rebuild(const SRowsFilter& filter) {
    m_shown.clear();
    for (const TradeRow& row : m_all)
        if (PassesFilter(row, filter)) m_shown.push_back(MakeShown(row));
}

std::size_t CTradesHistoryRows::CutWindow(const SWindowCut& cut, int dateColumn, int timeColumn,
                                          const SRowsFilter& filter) {
    if (timeColumn < 0 || m_all.empty()) return 0;
    // A binary search: it needs all rows up to the cut to come before all later ones. A time that
    // cannot be read counts as -1 and so as old.
    const auto first = std::partition_point(m_all.begin(), m_all.end(), [&](const TradeRow& row) {
        const std::string date = dateColumn >= 0 ? FieldOf(row, dateColumn).GetString() : std::string();
        return TradeMoment(date, FieldOf(row, timeColumn).GetString(), cut.today) <= cut.moment;
    });
    // This counts full rows, hidden ones included, so the result can be above zero while the shown
    // rows stay unchanged.
    const auto dropped = static_cast<std::size_t>(first - m_all.begin());
    if (dropped == 0) return 0;
    // The shown rows keep the order of the rows they come from: those of the dropped rows lead.
    const auto shown = static_cast<std::size_t>(
        std::count_if(m_all.begin(), first, [&](const TradeRow& row) { return PassesFilter(row, filter); }));
    m_all.erase(m_all.begin(), first);
    m_shown.erase(m_shown.begin(),
                  m_shown.begin() + static_cast<std::ptrdiff_t>(std::min(shown, m_shown.size())));
    return dropped;
}

void CTradesHistoryRows::Clear() {
    m_all.clear();
    m_shown.clear();
    m_waiting.clear();
    // From here AddLive holds rows back until the next EndAnswer. The displayed columns and the
    // translation stay.
    m_loaded = false;
}

}  // namespace backoffice
