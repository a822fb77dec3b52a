/*
 * Turns the rows of a positions table into sampled curves and shows them in charts of profit and
 * loss, Greeks, volatility smile and margin. LoadCurveGroups has to run first, because it fills
 * m_groups, from which the calculations take the valuation date, volatility, rate and underlying.
 * A Calc method then fills m_x and m_values for its chart, and the matching Build method calls it,
 * makes a new chart and copies the arrays in. For the charts drawn per group, the two halves agree
 * on one layout: with k curves per group, curve c of group g is array g * k + c.
 */
#include "terminal/options/OptionGraphPlot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "platform/kernel/Time.h"
#include "terminal/controls/NumericText.h"
#include "terminal/optionchart/Graph.h"
#include "terminal/options/BlackScholes.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"

using QvDb2::CRow;
using QvDb2::CTable;
using QvOptionGraph::CCurve;
using QvOptionGraph::CGraph;
using QvOptionGraph::CSeries;
using QvOptionGraph::CZone;
using QvOptionGraph::SGraphDrawInfo;

namespace option_graph {

constexpr const char* kPositions = "DIDEDEZ_CALCOPTION";
constexpr const char* kOptionDesk = "OPTION_CALCOPTION*";
constexpr const char* kFuturesDesk = "FUTURES_CALCOPTION*";
constexpr const char* kFuturesQuotes = "QUOTES_PSFU*";

// COLORREF holds 0x00BBGGRR, so 0x0000FF is red and 0xFF0000 is blue.
constexpr COLORREF kPalette[] = {0x00FF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFF0000, 0x0080FF, 0x000000};

// Gives -1 for a column the table lacks. Code that can do without the column tests for that; code
// that reads a row with it gets the throw of RowField.
int Column(const CTable& table, const char* acronym) { return table.GetColumnIndex(acronym, -1); }

// A field by a column index that may be -1: the row's own check throws for it, as for any field
// beyond the row.
const CVarType& RowField(const CRow& row, int column) { return row.GetField(static_cast<unsigned>(column)); }

std::string RowText(const CRow& row, int column) { return RowField(row, column).GetString(); }

// The rows that pass, in first-column order.
std::vector<CRow> RowsInKeyOrder(const CTable& table, const std::function<bool(const CRow&)>& keep) {
    // The rows are copied out before sorting, so callers work on their own list. The sort is
    // stable: rows with equal first fields keep the order in which ForEachRow gave them, which
    // makes "the first row" a repeatable choice for the methods that use rows.front().
    std::vector<CRow> rows;
    table.ForEachRow([&](const CRow& row) {
        if (keep(row)) rows.push_back(row);
    });
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CRow& a, const CRow& b) { return a.GetField(0) < b.GetField(0); });
    return rows;
}

// The columns of DIDEDEZ_CALCOPTION the curves read; -1 for one the table lacks, which throws when
// a row is read with it.
struct SPositionColumns {
    // Resolves the names once per calculation, so reading a row costs an index and no search by
    // name. The indexes belong to the table passed in; build a new object whenever the table is
    // fetched again.
    explicit SPositionColumns(const CTable& t)
        : type(Column(t, "I_COLUMN_TYPE_CALCOPTION")),
          name(Column(t, "I_POSITION_NAME_CALCOPTION")),
          emitent(Column(t, "I_EMITENT_CALCOPTION")),
          strike(Column(t, "I_STRIKE_CALCOPTION")),
          open(Column(t, "I_OPEN_PRICE_CALCOPTION")),
          callPut(Column(t, "I_CALLPUT_CALCOPTION")),
          quantity(Column(t, "I_QUANTITY_CALCOPTION")),
          pdate(Column(t, "I_PDATE_CALCOPTION")),
          dateEx(Column(t, "I_DATE_EX_CALCOPTION")),
          last(Column(t, "I_LAST_CALCOPTION")),
          code(Column(t, "I_NAME_CALCOPTION")),
          root(Column(t, "I_ROOT_CALCOPTION")),
          shortName(Column(t, "I_SHORTNAME_CALCOPTION")) {}
    int type, name, emitent, strike, open, callPut, quantity, pdate, dateEx, last, code, root, shortName;
};

// The instrument rows of a position, in first-column order.
std::vector<CRow> InstrumentRows(const CTable& positions, const SPositionColumns& c,
                                 const std::string& position) {
    // Type 1 marks an instrument row and type 0 the row of the position itself, which
    // LoadCurveGroups reads. Both carry the position name, so the type test is what keeps the
    // header row out of the sums.
    return RowsInKeyOrder(positions, [&](const CRow& row) {
        return RowField(row, c.type).GetLong() == 1 && RowText(row, c.name) == position;
    });
}

// Turns NaN and values beyond the range of float into 0. The curves are running sums over
// instruments, and a single NaN or infinity added to a point would spoil that point for the whole
// group; this way the bad instrument just adds nothing there.
float FiniteFloat(double value) {
    const float f = static_cast<float>(value);
    return std::isfinite(f) ? f : 0.0f;
}

// Locale-free "%.2f".
std::string TwoDecimals(double value) {
    // The fixed form of a huge value does not fit 64 characters; to_chars then reports an error
    // and "0.00" is returned.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0.00");
}

// The P/L of one instrument at underlying price s.
double ProfitLoss(double days, double strike, int code, double openPrice, double quantity, double s,
                  double rate, double volatility) {
    // A positive strike means an option, valued by the model at price s with the given days left.
    // Without one the instrument is a futures, whose result is linear and ignores days, rate and
    // volatility: opened at 100 with quantity -2, it gives (90 - 100) * -2 = 20 at s = 90.
    if (strike > 0)
        return (CBlackScholes::CalcOptionPrice(days, strike, s, rate, volatility, code, true) - openPrice) *
               quantity;
    return (s - openPrice) * quantity;
}

struct SGreeks {
    double delta = 0, gamma = 0, theta = 0, vega = 0;
};

// Sensitivities of one instrument, scaled by its signed quantity so that the caller can add them
// up over a position. The step h reaches delta, and gamma along with 2 * h; vega and theta are
// called with 1 instead.
SGreeks Greeks(double days, double strike, int code, double quantity, double s, double rate,
               double volatility, double h) {
    SGreeks g;
    // A futures moves one for one with the underlying, so its delta is the quantity and the other
    // three stay 0. A group made of futures alone therefore has a flat delta line.
    if (strike <= 0) {
        g.delta = quantity;
        return g;
    }
    g.delta = CBlackScholes::CalcOptionDelta(days, strike, s, rate, volatility, code, false, h) * quantity;
    g.gamma =
        CBlackScholes::CalcOptionGamma(days, strike, s, rate, volatility, code, false, h, 2 * h) * quantity;
    g.vega = CBlackScholes::CalcOptionVega(days, strike, s, rate, volatility, code, false, 1) * quantity;
    // The value a day takes from the position: positive for a short option.
    g.theta = CBlackScholes::CalcOptionTheta(days, strike, s, rate, volatility, code, false, 1) * -quantity;
    return g;
}

}  // namespace option_graph

using namespace option_graph;

// Reads day.month.year and returns a day number, or nothing if the text is no real calendar date.
// Spaces may stand before each number and at the end, but not between a number and its dot. The
// day number is what lets callers subtract day counts from dates.
std::optional<long> ParsePositionDate(const std::string& text) {
    int parts[3];
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < 3; ++i) {
        while (p < end && *p == ' ') ++p;
        // from_chars also accepts a minus sign; such a part passes here and is refused by the
        // range checks below.
        const auto result = std::from_chars(p, end, parts[i]);
        if (result.ec != std::errc() || result.ptr == p) return std::nullopt;
        p = result.ptr;
        if (i < 2) {
            if (p == end || *p != '.') return std::nullopt;
            ++p;
        }
    }
    while (p < end && *p == ' ') ++p;
    if (p != end) return std::nullopt;
    const int day = parts[0], month = parts[1], year = parts[2];
    // The month has to be checked before it is used as an index into kMonthDays. The year limits
    // also bound what LoadCurveGroups accepts after it has moved a date back.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
    static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2000 is a leap year because 400 divides it, 1900 is not, so February gets 29
    // and 28 days.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kMonthDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
    // Calendar days, so day arithmetic never meets a clock change.
    return static_cast<long>(
        platform::DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)));
}

// Inverse of ParsePositionDate for years 1 to 9999, with day and month padded to two digits and
// the year to four. A day number outside those years still gives a text, but one that
// ParsePositionDate refuses; LoadCurveGroups relies on that to detect it.
std::string FormatPositionDate(long days) {
    int y;
    unsigned m, d;
    platform::CivilFromDays(days, y, m, d);
    char text[32];
    std::snprintf(text, sizeof text, "%2.2u.%2.2u.%4.4d", d, m, y);
    return text;
}

// One instrument row of a position, read as a curve needs it.
struct COptionGraphPlot::SInstrument {
    double strike = 0;  // > 0 an option, else a futures
    double openPrice = 0;
    int code = 0;
    double quantity = 0;
    double days = 0;          // to expiry from the group's valuation date
    std::string futuresCode;  // with prices only
    bool hasPrice = false;    // the futures is quoted
    double price = 0;
};

COptionGraphPlot::COptionGraphPlot(IOptionGraphSources& sources, HWND window,
                                   QvOptionGraph::ILegendEvents* legendEvents)
    : m_sources(sources), m_window(window), m_legendEvents(legendEvents) {}

COptionGraphPlot::~COptionGraphPlot() = default;

// Null for an index out of range and also for a chart that has not been built yet. The pointer
// stays valid until the chart is built again, since NewChart destroys the old object.
CGraph* COptionGraphPlot::GetChart(int index) const {
    return index >= 0 && index < kOptionGraphChartCount ? m_charts[index].get() : nullptr;
}

// Null when there is no data source or GetTable returns null, so callers test one pointer.
// Calculations ask again each time and keep no table pointer in a member.
CTable* COptionGraphPlot::Table(const char* name) const {
    QvDb2::CDataSource* source = m_sources.GetDataSource();
    return source ? source->GetTable(name) : nullptr;
}

// ---- curve groups ----

void COptionGraphPlot::LoadCurveGroups() {
    CTable* positions = Table(kPositions);
    if (!positions) return;
    const SPositionColumns c(*positions);
    m_groups.clear();
    m_loadProblems.clear();
    const std::vector<CRow> rows = RowsInKeyOrder(*positions, [](const CRow&) { return true; });
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const CRow& row = rows[n];
        if (RowField(row, c.type).GetLong() != 0) continue;
        const std::string position = RowText(row, c.name);
        if (std::find(m_positions.names.begin(), m_positions.names.end(), position) ==
            m_positions.names.end())
            continue;
        // Taken from the first selected position row, even if that row is then skipped for its
        // date, and kept while it is not empty. The groups of one load thus take volatility and
        // rate from the model of one underlying.
        if (m_underlying.empty()) m_underlying = RowText(row, c.emitent);
        SOptionCurveGroup group;
        group.rowKey = row.GetField(0).GetInt64();
        group.positionName = position;
        // Without a model the group keeps the default volatility and rate of SOptionCurveGroup.
        if (const auto model = m_sources.GetOptionModel(m_underlying)) {
            group.volatility = model->volatility;
            group.rate = model->rate;
        }
        const long days = RowField(row, c.dateEx).GetLong();
        const std::string date = RowText(row, c.pdate);
        if (date.empty()) continue;
        const std::optional<long> parsed = ParsePositionDate(date);
        if (!parsed) {
            m_loadProblems.push_back("Позиция \"" + position + "\": дата \"" + date + "\" не распознана");
            continue;
        }
        // The valuation date is the row's date moved back by its day count: day number 1030 with
        // 30 days left gives day 1000. ReadInstruments later measures the days to expiry from this
        // date.
        group.date = FormatPositionDate(*parsed - days);
        // Moving back by a large count can leave years 1 to 9999. Parsing the formatted text again
        // catches this here, so a group that is kept has a date ReadInstruments can parse.
        if (!ParsePositionDate(group.date)) {
            m_loadProblems.push_back("Позиция \"" + position + "\": дата \"" + date + "\" за " +
                                     std::to_string(days) + " дн. до неё вне календаря");
            continue;
        }
        // n counts the rows of the whole table, instrument rows included, so a colour follows the
        // row's place and not the number of the group. The palette has seven entries: the position
        // in row 8 takes entry 1. Both curves start with the same colour.
        group.firstColour = group.secondColour = kPalette[n % std::size(kPalette)];
        m_groups.push_back(group);
    }
}

// This name is the key under which AddGroupSeries registers the group, so groups that agree in
// position, date and rounded volatility collide. Volatilities of 30.001 and 30.004 both end in
// "30.00".
std::string COptionGraphPlot::GetGroupSeriesName(const SOptionCurveGroup& group) {
    return group.positionName + "-" + group.date + "-" + TwoDecimals(group.volatility);
}

// Display text, less exact than the series name: the volatility is cut, not rounded, so 35.9 shows
// as "35%". The 1e9 bound keeps the cast inside a 32-bit long, and NaN or infinity shows as 0.
std::string COptionGraphPlot::GetGroupLabel(const SOptionCurveGroup& group) {
    const double truncated = std::trunc(group.volatility);
    const long percent =
        std::isfinite(truncated) && std::fabs(truncated) < 1e9 ? static_cast<long>(truncated) : 0;
    return group.positionName + " " + group.date + " " + std::to_string(percent) + "%";
}

// The underlying of the first instrument in the first group stands for the whole set of groups:
// price range, number format and smile are looked up by it. Empty if there are no groups, no table
// or no instrument rows.
std::string COptionGraphPlot::GetPositionEmitent() const {
    CTable* positions = Table(kPositions);
    if (m_groups.empty() || !positions) return {};
    const SPositionColumns c(*positions);
    const std::vector<CRow> rows = InstrumentRows(*positions, c, m_groups.front().positionName);
    if (rows.empty()) return {};
    return RowText(rows.front(), c.emitent);
}

// Gives the instruments of a position in the form ProfitLoss and Greeks take. With withPrices each
// one also gets the last price of its futures, needed where the horizontal axis is not the price.
// An instrument without a quote is still returned, with hasPrice false, and the caller decides
// whether to skip it.
std::vector<COptionGraphPlot::SInstrument> COptionGraphPlot::ReadInstruments(const std::string& positionName,
                                                                             const SOptionCurveGroup& group,
                                                                             bool withPrices) const {
    std::vector<SInstrument> out;
    CTable* positions = Table(kPositions);
    if (!positions) return out;
    const SPositionColumns c(*positions);
    const std::optional<long> valuation = group.date.empty() ? std::nullopt : ParsePositionDate(group.date);
    CTable* quotes = withPrices ? Table(kFuturesQuotes) : nullptr;
    const int quoteName = quotes ? Column(*quotes, "I_NAME") : -1;
    const int quoteLast = quotes ? Column(*quotes, "I_LAST") : -1;
    // The first quote row of each futures code, in first-column order.
    std::map<std::string, double> lasts;
    if (quotes && quoteName >= 0 && quoteLast >= 0)
        for (const CRow& row : RowsInKeyOrder(*quotes, [](const CRow&) { return true; }))
            lasts.emplace(RowText(row, quoteName), RowField(row, quoteLast).GetDouble());

    for (const CRow& row : InstrumentRows(*positions, c, positionName)) {
        SInstrument item;
        // Narrowed to float like the strikes in PriceRange, so a strike is exactly equal to the
        // grid point that PriceGrid places on it.
        item.strike = static_cast<float>(RowField(row, c.strike).GetDouble());
        item.openPrice = RowField(row, c.open).GetDouble();
        item.code = static_cast<int>(RowField(row, c.callPut).GetULong());
        item.quantity = static_cast<float>(RowField(row, c.quantity).GetLong());
        // A row whose own date is no date falls back to its day count.
        const std::optional<long> expiry =
            valuation ? ParsePositionDate(RowText(row, c.pdate)) : std::nullopt;
        item.days = expiry ? static_cast<double>(std::labs(*expiry - *valuation))
                           : RowField(row, c.dateEx).GetDouble();
        if (withPrices) {
            // An option is valued on its underlying futures, so it is looked up by the root code;
            // a futures is looked up by its own code.
            item.futuresCode = RowText(row, item.strike > 0 ? c.root : c.code);
            const auto it = lasts.find(item.futuresCode);
            item.hasPrice = it != lasts.end();
            if (item.hasPrice) item.price = it->second;
        }
        out.push_back(std::move(item));
    }
    return out;
}

// Finds the span of prices to draw. Strikes of the option desk set it first, then the instruments
// of the loaded groups widen it, an option by its strike and a futures by its last price. If the
// desk has no strikes for the underlying, the instruments alone set the span and it is stretched
// afterwards.
COptionGraphPlot::SRange COptionGraphPlot::PriceRange(const std::string& emitent) const {
    SRange range;
    // The set sorts the strikes and drops repeats, as a call and a put share one. PriceGrid walks
    // the list once and needs it ascending.
    std::set<float> strikes;
    if (CTable* desk = Table(kOptionDesk)) {
        const int root = Column(*desk, "I_ROOT");
        const int strike = Column(*desk, "I_STRIKE");
        const int type = Column(*desk, "I_COLUMN_TYPE_CALCOPTION");
        if (root >= 0 && strike >= 0 && type >= 0)
            desk->ForEachRow([&](const CRow& row) {
                if (RowField(row, type).GetLong() == 1 && RowText(row, root) == emitent)
                    strikes.insert(static_cast<float>(RowField(row, strike).GetDouble()));
            });
    }
    range.strikes.assign(strikes.begin(), strikes.end());
    if (!range.strikes.empty()) {
        range.lo = range.strikes.front();
        range.hi = range.strikes.back();
    }
    CTable* positions = Table(kPositions);
    if (!positions) return range;
    const SPositionColumns c(*positions);
    bool first = true;
    for (const CRow& row :
         RowsInKeyOrder(*positions, [&](const CRow& r) { return RowField(r, c.type).GetLong() == 1; })) {
        const std::string position = RowText(row, c.name);
        for (const SOptionCurveGroup& group : m_groups) {
            if (group.positionName != position) continue;
            const double k = RowField(row, c.strike).GetDouble();
            const double v = k > 0 ? k : RowField(row, c.last).GetDouble();
            // The first value replaces both bounds instead of being compared with them; otherwise
            // the initial bounds of SRange would take part in the minimum and maximum.
            if (range.strikes.empty() && first) {
                range.lo = range.hi = v;
            } else {
                range.lo = std::min(range.lo, v);
                range.hi = std::max(range.hi, v);
            }
            first = false;
        }
    }
    // Instruments alone may all lie at one price, which would leave a span of no width. Prices
    // from 100 to 120 become 50 to 240, and a single instrument at 100 gives 50 to 200.
    if (range.strikes.empty()) {
        range.lo *= 0.5;
        range.hi *= 2;
    }
    return range;
}

// Spreads up to kOptionCurvePoints prices evenly from lo, replacing some of them by strikes so
// that the bend of an expiry curve falls on a point. The points rise, and hi itself is excluded.
// The negated comparison also gives an empty grid for NaN bounds.
std::vector<float> COptionGraphPlot::PriceGrid(const SRange& range) {
    std::vector<float> grid;
    if (!(range.lo < range.hi)) return grid;
    const double step = (range.hi - range.lo) / kOptionCurvePoints;
    auto next = range.strikes.begin();
    double x = range.lo;
    while (static_cast<int>(grid.size()) < kOptionCurvePoints && x < range.hi) {
        double point = x, carry = 0;
        if (next != range.strikes.end()) {
            const double s = *next;
            const double scale = std::max({std::fabs(x), std::fabs(s), 1.0});
            // The first regular point at or past a strike is moved back onto it. The relative
            // tolerance catches a point that accumulated rounding left a hair below the strike;
            // without it that point and the strike would follow each other as near duplicates.
            if (x > s || std::fabs(x - s) <= 1e-8 * scale) {
                point = s;
                // The carry brings the walk back to the regular spacing after a strike. With step
                // 1 and a strike of 150.5, x = 151 is stored as 150.5, carry is 0.5 and the next x
                // is 150.5 + 0.5 + 1 = 152.
                carry = x - s;
                ++next;
            }
        }
        grid.push_back(static_cast<float>(point));
        x = point + carry + step;
    }
    return grid;
}

// Checked before the calculations at quoted prices, so that a table lacking one of these columns
// gives empty arrays rather than an exception in the middle of a sum.
bool COptionGraphPlot::HasInstrumentColumns() const {
    CTable* positions = Table(kPositions);
    if (!positions) return false;
    for (const char* acronym :
         {"I_POSITION_NAME_CALCOPTION", "I_STRIKE_CALCOPTION", "I_DATE_EX_CALCOPTION",
          "I_OPEN_PRICE_CALCOPTION", "I_CALLPUT_CALCOPTION", "I_ROOT_CALCOPTION", "I_QUANTITY_CALCOPTION"})
        if (Column(*positions, acronym) < 0) return false;
    return true;
}

bool COptionGraphPlot::HasQuotes() const {
    CTable* quotes = Table(kFuturesQuotes);
    return quotes && Column(*quotes, "I_LAST") >= 0 && Column(*quotes, "I_NAME") >= 0;
}

// Longest day count among the instruments of the loaded groups, which sets the length of the time
// axis. The table is used without a null test, so callers must have passed HasInstrumentColumns
// first. Returns 0 if there is nothing to count, and callers then produce no points.
double COptionGraphPlot::LargestDays() const {
    CTable* positions = Table(kPositions);
    const SPositionColumns c(*positions);
    double largest = 0;
    positions->ForEachRow([&](const CRow& row) {
        if (RowField(row, c.type).GetLong() != 1) return;
        const std::string position = RowText(row, c.name);
        for (const SOptionCurveGroup& group : m_groups)
            if (group.positionName == position)
                largest = std::max(largest, RowField(row, c.dateEx).GetDouble());
    });
    return std::isfinite(largest) ? largest : 0;
}

// Sizes and zeroes the arrays of one chart; zeroing matters because the calculations add to them.
// Callers first pass 0 points, so that an early return leaves the arrays empty instead of holding
// values of the axis shown before.
void COptionGraphPlot::ResetArrays(int chart, std::size_t arrays, std::size_t points) {
    m_x[chart].assign(points, 0.0f);
    m_values[chart].assign(arrays, std::vector<float>(points, 0.0f));
}

std::string COptionGraphPlot::PriceFormat(const std::string& emitent) const {
    std::string shortName;
    if (CTable* futures = Table(kFuturesDesk)) {
        const int emitentColumn = Column(*futures, "I_EMITENT");
        const int shortColumn = Column(*futures, "I_SHORTNAME");
        if (emitentColumn >= 0 && shortColumn >= 0) {
            const std::vector<CRow> rows = RowsInKeyOrder(
                *futures, [&](const CRow& row) { return RowText(row, emitentColumn) == emitent; });
            if (!rows.empty()) shortName = RowText(rows.front(), shortColumn);
        }
    }
    // Asked even if no short name was found. Without a known step the format falls back to two
    // decimals; a step with three decimal places gives "%.3f".
    const std::optional<double> step = m_sources.GetPriceStep(shortName);
    if (!step) return "%.2f";
    return "%." + std::to_string(GetDecimalPlaces(*step)) + "f";
}

std::string COptionGraphPlot::AxisFormat(const std::string& emitent) const {
    switch (m_positions.axisKind) {
        case kAxisVolatility:
            return "%.0f";
        case kAxisDays:
            return "%.0fд.";
        default:
            return PriceFormat(emitent);
    }
}

// ---- P/L ----

void COptionGraphPlot::CalcPLByPrice() {
    const std::size_t groups = m_groups.size();
    ResetArrays(kChartPL, groups * 2, 0);
    CTable* positions = Table(kPositions);
    if (!positions || !Table(kOptionDesk) || Column(*positions, "I_STRIKE_CALCOPTION") < 0) return;
    const SRange range = PriceRange(GetPositionEmitent());
    const std::vector<float> grid = PriceGrid(range);
    ResetArrays(kChartPL, groups * 2, grid.size());
    m_x[kChartPL] = grid;
    for (std::size_t g = 0; g < groups; ++g) {
        const SOptionCurveGroup& group = m_groups[g];
        std::vector<float>& now = m_values[kChartPL][2 * g];
        std::vector<float>& expiry = m_values[kChartPL][2 * g + 1];
        for (const SInstrument& row : ReadInstruments(group.positionName, group, false))
            for (std::size_t j = 0; j < grid.size(); ++j) {
                const double s = grid[j];
                now[j] += FiniteFloat(ProfitLoss(row.days, row.strike, row.code, row.openPrice, row.quantity,
                                                 s, group.rate, group.volatility));
                // The same instrument with 0 days left; a futures adds the same amount to both
                // arrays.
                expiry[j] += FiniteFloat(ProfitLoss(0, row.strike, row.code, row.openPrice, row.quantity, s,
                                                    group.rate, group.volatility));
            }
    }
}

// Steps of 0.5 from 0, so 200 points cover volatilities from 0 to 99.5, with the price held at the
// quotes.
void COptionGraphPlot::CalcPLByVolatility() {
    ResetArrays(kChartPL, m_groups.size(), 0);
    if (!HasInstrumentColumns() || !HasQuotes()) return;
    CalcPLAtQuotes(0.5, false);
}

void COptionGraphPlot::CalcPLByTime() {
    ResetArrays(kChartPL, m_groups.size(), 0);
    if (!HasInstrumentColumns() || !HasQuotes()) return;
    const double largest = LargestDays();
    // The step is the longest day count over the number of points: 100 days and 200 points give
    // half a day. If no instrument has days left, the arrays stay without points.
    if (largest > 0) CalcPLAtQuotes(largest / kOptionCurvePoints, true);
}

// One array per group, with the price fixed at the last quote of each instrument's futures while
// volatility or days vary. With days set, x replaces the days of the instrument and the group's
// volatility is used; otherwise x is the volatility and the instrument keeps its own days.
void COptionGraphPlot::CalcPLAtQuotes(double step, bool days) {
    ResetArrays(kChartPL, m_groups.size(), kOptionCurvePoints);
    for (int i = 0; i < kOptionCurvePoints; ++i) m_x[kChartPL][i] = static_cast<float>(i * step);
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        const SOptionCurveGroup& group = m_groups[g];
        std::vector<float>& values = m_values[kChartPL][g];
        for (const SInstrument& row : ReadInstruments(group.positionName, group, true)) {
            // An instrument without a quote adds nothing, so the curve shows the rest of the
            // position.
            if (!row.hasPrice) continue;
            for (int i = 0; i < kOptionCurvePoints; ++i) {
                // Days are mirrored: the chart reads its day labels backwards, so entry i stands under
                // 199 - i steps; every option of the group then has the same days left.
                const double x = i * step;
                values[days ? kOptionCurvePoints - 1 - i : i] +=
                    FiniteFloat(ProfitLoss(days ? x : row.days, row.strike, row.code, row.openPrice,
                                           row.quantity, row.price, group.rate, days ? group.volatility : x));
            }
        }
    }
}

// ---- Greeks ----

void COptionGraphPlot::CalcGreeksByPrice() { CalcGreeks(EGreekAxis::Price); }
void COptionGraphPlot::CalcGreeksByVolatility() { CalcGreeks(EGreekAxis::Volatility); }
void COptionGraphPlot::CalcGreeksByTime() { CalcGreeks(EGreekAxis::Days); }

// Computes the four Greek charts in one pass, since they share the grid and the instruments. They
// are emptied before the table checks, so an early return leaves none with old points. On the
// price axis the underlying moves over the grid; on the other two it stays at the quote.
void COptionGraphPlot::CalcGreeks(EGreekAxis axis) {
    const std::size_t groups = m_groups.size();
    for (int chart = kChartDelta; chart <= kChartVega; ++chart) ResetArrays(chart, groups, 0);
    std::vector<float> grid;
    double h = 1;
    double dayStep = 0;
    if (axis == EGreekAxis::Price) {
        CTable* positions = Table(kPositions);
        if (!positions || !Table(kOptionDesk) || Column(*positions, "I_STRIKE_CALCOPTION") < 0) return;
        const SRange range = PriceRange(GetPositionEmitent());
        grid = PriceGrid(range);
        // On the price axis the step for delta and gamma follows the grid spacing: a range of 100
        // to 300 with 200 points gives h = 1. The other axes pass 1 directly.
        h = (range.hi - range.lo) / kOptionCurvePoints;
    } else {
        if (!HasInstrumentColumns() || !HasQuotes()) return;
        if (axis == EGreekAxis::Volatility) {
            for (int i = 0; i < kOptionCurvePoints; ++i) grid.push_back(0.5f * static_cast<float>(i));
        } else {
            const double largest = LargestDays();
            dayStep = largest / kOptionCurvePoints;
            // Without days left the grid stays empty, and the loops below then run over no points.
            if (largest > 0)
                for (int i = 0; i < kOptionCurvePoints; ++i) grid.push_back(static_cast<float>(i * dayStep));
        }
    }
    for (int chart = kChartDelta; chart <= kChartVega; ++chart) {
        ResetArrays(chart, groups, grid.size());
        m_x[chart] = grid;
    }
    const std::size_t n = grid.size();
    for (std::size_t g = 0; g < groups; ++g) {
        const SOptionCurveGroup& group = m_groups[g];
        std::vector<float>& delta = m_values[kChartDelta][g];
        std::vector<float>& gamma = m_values[kChartGamma][g];
        std::vector<float>& theta = m_values[kChartTheta][g];
        std::vector<float>& vega = m_values[kChartVega][g];
        // Quotes are read just for the volatility and time axes. On the price axis they are not
        // needed, so unquoted instruments count there.
        for (const SInstrument& row : ReadInstruments(group.positionName, group, axis != EGreekAxis::Price)) {
            if (axis != EGreekAxis::Price && !row.hasPrice) continue;
            for (std::size_t j = 0; j < n; ++j) {
                SGreeks greeks;
                std::size_t at = j;
                switch (axis) {
                    case EGreekAxis::Price:
                        greeks = Greeks(row.days, row.strike, row.code, row.quantity, grid[j], group.rate,
                                        group.volatility, h);
                        break;
                    case EGreekAxis::Volatility:
                        greeks = Greeks(row.days, row.strike, row.code, row.quantity, row.price, group.rate,
                                        0.5 * static_cast<double>(j), 1);
                        break;
                    case EGreekAxis::Days:
                        // Stored mirrored like the P/L, under the label of its own day count.
                        at = n - 1 - j;
                        greeks = Greeks(static_cast<double>(j) * dayStep, row.strike, row.code, row.quantity,
                                        row.price, group.rate, group.volatility, 1);
                        break;
                }
                delta[at] += FiniteFloat(greeks.delta);
                gamma[at] += FiniteFloat(greeks.gamma);
                theta[at] += FiniteFloat(greeks.theta);
                vega[at] += FiniteFloat(greeks.vega);
            }
        }
    }
}

// ---- chart assembly ----

CGraph& COptionGraphPlot::NewChart(int index, bool days) {
    // The old chart is destroyed before the new one is constructed; assigning the new one directly
    // would have both alive on m_window for a moment. Pointers and references to the old chart end
    // here.
    m_charts[index].reset();
    m_charts[index] = std::make_unique<CGraph>(m_window, 0, 3, days);
    m_charts[index]->SetSettings(m_template.GetLook());
    return *m_charts[index];
}

void COptionGraphPlot::AddZone(CGraph& chart, const std::string& name, bool axisSwitch) {
    auto* zone = new CZone(&chart);
    zone->SetTitle(name);
    zone->SetLegend(m_legendEvents);
    // The axis type the zone takes is axisKind plus one. The smile and margin charts pass false,
    // because their horizontal axis is the price whatever axis is selected.
    if (axisSwitch) {
        zone->SetXAxisType(m_positions.axisKind + 1);
        zone->ShowLegendDeleteBoxes(true);
    }
    chart.AddZone(zone, true);
}

// Adds a series per group and copies its arrays from m_values. The size of curves is the stride
// through the arrays, so it must equal the number of arrays per group that the Calc method filled.
// A group whose series the chart refuses is removed from m_groups for good.
void COptionGraphPlot::AddGroupSeries(CGraph& chart, int index, const std::vector<SCurveSpec>& curves) {
    const std::vector<float>& xs = m_x[index];
    const std::vector<std::vector<float>>& values = m_values[index];
    // The arrays stay with the groups they were computed for even when a group is erased here.
    std::size_t computed = 0;
    // g is the place in the shrinking list and computed the place in the arrays. With groups A, B,
    // C and B refused, C moves to g = 1 but computed is 2, so C still reads its own array.
    for (std::size_t g = 0; g < m_groups.size(); ++computed) {
        const SOptionCurveGroup& group = m_groups[g];
        const std::string name = GetGroupSeriesName(group);
        if (!chart.AddSeries(name, group.positionName)) {
            // The reference group points into m_groups and must not be used after the erase, hence
            // the continue at once.
            m_groups.erase(m_groups.begin() + static_cast<std::ptrdiff_t>(g));
            continue;
        }
        CSeries* series = chart.FindSeries(name);
        for (const SCurveSpec& spec : curves) {
            series->AddCurve(new CCurve(series, spec.key, spec.title, false));
            SGraphDrawInfo info;
            info.side = 2;
            info.type = 2;
            info.colour = spec.firstPair ? group.firstColour : group.secondColour;
            // A forced width of 0 means none is forced, and the width then comes from the group,
            // by the pair the curve belongs to.
            info.penWidth = spec.forcedWidth ? spec.forcedWidth
                            : spec.firstPair ? group.firstWidth
                                             : group.secondWidth;
            info.penStyle = group.style;
            info.name = GetGroupLabel(group);
            info.operation = 1;
            info.decimals = spec.axisValue;
            // The curves of a group carry the same label, so the legend lists the first pair alone
            // and not the label twice.
            info.showInLegend = spec.firstPair;
            chart.AddGraphDraw(name, 0, spec.key, info);
        }
        // Turns the layout round: m_values holds one array per curve, while the chart takes one
        // row per point with a column per curve. 200 points and two curves give 200 rows of two.
        // Columns follow the order in which the curves were added; a missing array leaves its
        // column at 0.
        std::vector<std::vector<float>> rows(xs.size(), std::vector<float>(curves.size(), 0.0f));
        for (std::size_t c = 0; c < curves.size(); ++c) {
            const std::size_t array = computed * curves.size() + c;
            if (array >= values.size()) continue;
            for (std::size_t i = 0; i < xs.size() && i < values[array].size(); ++i)
                rows[i][c] = values[array][i];
        }
        if (!xs.empty()) chart.AddValues(series->GetKey(), xs, rows);
        ++g;
    }
}

// Marks the current futures price on the first zone. Old marks are cleared before the axis test,
// so none remain on a volatility or time axis, where a price would be meaningless. The first
// instrument of a group decides which futures is asked for.
void COptionGraphPlot::SetCurrentPriceMarks(CGraph& chart) {
    if (chart.GetZones().empty()) return;
    CZone& zone = *chart.GetZones().front();
    zone.ClearCurrentX();
    if (m_positions.axisKind != kAxisPrice) return;
    CTable* positions = Table(kPositions);
    if (!positions) return;
    const SPositionColumns c(*positions);
    for (const SOptionCurveGroup& group : m_groups) {
        const std::vector<CRow> rows = InstrumentRows(*positions, c, group.positionName);
        if (rows.empty()) continue;
        const CRow& first = rows.front();
        const bool futures = static_cast<long>(RowField(first, c.strike).GetDouble()) <= 0;
        const std::string code = RowText(first, futures ? c.code : c.root);
        if (const std::optional<double> last = m_sources.GetFuturesLast(code); last && std::isfinite(*last))
            zone.SetCurrentX(static_cast<float>(*last));
    }
}

void COptionGraphPlot::BuildPLGraph() {
    switch (m_positions.axisKind) {
        case kAxisVolatility:
            CalcPLByVolatility();
            break;
        case kAxisDays:
            CalcPLByTime();
            break;
        default:
            CalcPLByPrice();
            break;
    }
    CGraph& chart = NewChart(kChartPL, m_positions.axisKind == kAxisDays);
    AddZone(chart, "P/L", true);
    const std::string emitent = GetPositionEmitent();
    // On the price axis a missing futures desk or column ends the work here, leaving a chart that
    // has its zone but no curves.
    if (m_positions.axisKind == kAxisPrice) {
        CTable* futures = Table(kFuturesDesk);
        if (!futures || Column(*futures, "I_EMITENT") < 0 || Column(*futures, "I_SHORTNAME") < 0) return;
    }
    chart.GetXAxis()->SetFormat(AxisFormat(emitent));
    // The expiry curve is added for the price axis alone, because just CalcPLByPrice fills two
    // arrays per group. Adding it elsewhere would double the stride in AddGroupSeries and give
    // groups the wrong arrays.
    std::vector<SCurveSpec> curves{{"PL_NOW", "P/L на текущий момент", true, 1, 0}};
    if (m_positions.axisKind == kAxisPrice)
        curves.push_back({"PL_EXP", "P/L на день экспирации", false, 1, 0});
    AddGroupSeries(chart, kChartPL, curves);
    // Comes after AddGroupSeries, which may erase groups, so a refused group leaves no mark.
    SetCurrentPriceMarks(chart);
}

void COptionGraphPlot::BuildGreekGraphs() {
    switch (m_positions.axisKind) {
        case kAxisVolatility:
            CalcGreeksByVolatility();
            break;
        case kAxisDays:
            CalcGreeksByTime();
            break;
        default:
            CalcGreeksByPrice();
            break;
    }
    struct SGreekChart {
        int index;
        const char* zone;
        const char* key;
        const char* title;
    };
    static constexpr SGreekChart kCharts[] = {{kChartDelta, "Дельта", "DELTA", "Дельта"},
                                              {kChartGamma, "Гамма", "GAMMA", "Гамма"},
                                              {kChartTheta, "Тета", "THETA", "Тета"},
                                              {kChartVega, "Вега", "VEGA", "Вега"}};
    for (const SGreekChart& c : kCharts) m_charts[c.index].reset();
    // The charts are made anew even if CalcGreeks returned early; a missing table then gives four
    // charts without points in place of the former ones.
    for (const SGreekChart& c : kCharts) NewChart(c.index, m_positions.axisKind == kAxisDays);
    const std::string emitent = GetPositionEmitent();
    const std::string format = AxisFormat(emitent);
    for (const SGreekChart& c : kCharts) {
        CGraph& chart = *m_charts[c.index];
        AddZone(chart, c.zone, true);
        chart.GetXAxis()->SetFormat(format);
        AddGroupSeries(chart, c.index, {{c.key, c.title, true, 2, 2}});
    }
    for (const SGreekChart& c : kCharts) SetCurrentPriceMarks(*m_charts[c.index]);
}

// ---- volatility smile ----

namespace option_graph {

struct SSmileCurve {
    const char* key;
    const char* title;
    COLORREF colour;
    bool call;
    int quote;  // 0 last, 1 bid, 2 ask, 3 the exchange's volatility
};
// The order is fixed by CalcSmile, which stores a value at quote * 2 + side with 0 for calls and 1
// for puts. An entry moved or inserted here would draw the numbers of another curve.
constexpr SSmileCurve kSmileCurves[kSmileCurveCount] = {
    {"Call-Last", "Call последняя", 0x00FF00, true, 0}, {"Put-Last", "Put последняя", 0x0000FF, false, 0},
    {"Call-Bid", "Call покупка", 0xFF00FF, true, 1},    {"Put-Bid", "Put покупка", 0x00FFFF, false, 1},
    {"Call-Ask", "Call продажа", 0xFF0000, true, 2},    {"Put-Ask", "Put продажа", 0x0080FF, false, 2},
    {"Call-Forts", "Call Forts", 0x000000, true, 3},    {"Put-Forts", "Put Forts", 0x000000, false, 3},
};
// The smile has a single series under this fixed key, which lets UpdateSmilePriceCurves find it
// again without building the chart.
constexpr const char* kSmileSeries = "GROUPKEY";
constexpr const char* kSmileSeriesTitle = "Улыбка волатильности";

bool QuoteOn(const SVolatilityPanelFlags& flags, int quote) {
    switch (quote) {
        case 0:
            return flags.last;
        case 1:
            return flags.bid;
        case 2:
            return flags.ask;
        default:
            return flags.fortsVolatility;
    }
}

bool SideOn(const SVolatilityPanelFlags& flags, bool call) { return call ? flags.call : flags.put; }

// The look of a curve is the same on each call and just the operation differs: BuildSmileGraph
// passes 1 when it adds the curve, UpdateSmilePriceCurves 2 or 3 according to the flags.
SGraphDrawInfo SmileDrawInfo(const SSmileCurve& curve, int operation) {
    SGraphDrawInfo info;
    info.side = 2;
    info.type = 6;
    info.colour = curve.colour;
    info.penWidth = 1;
    info.penStyle = 0;
    info.name = curve.title;
    info.operation = operation;
    info.decimals = 0;
    info.showInLegend = true;
    return info;
}

}  // namespace option_graph

// Works in three steps: pick a futures of the underlying, pick an expiry among the options on it,
// then gather their volatilities by strike. The names of the chosen futures are stored as well,
// for the title.
void COptionGraphPlot::CalcSmile() {
    CTable* futures = Table(kFuturesDesk);
    CTable* options = Table(kOptionDesk);
    if (!futures || !options) return;
    const int fPdate = Column(*futures, "I_PDATE"), fName = Column(*futures, "I_NAME");
    const int fShort = Column(*futures, "I_SHORTNAME"), fFull = Column(*futures, "I_FULLNAME");
    const int fEmitent = Column(*futures, "I_EMITENT");
    const int oEmitent = Column(*options, "I_EMITENT"), oPdate = Column(*options, "I_PDATE");
    const int oStrike = Column(*options, "I_STRIKE"), oVol = Column(*options, "I_VOLATILITY");
    const int oCallPut = Column(*options, "I_CALLPUT"), oIv = Column(*options, "I_IV_CALCOPTION");
    const int oIvBid = Column(*options, "I_IV_BID_CALCOPTION"),
              oIvAsk = Column(*options, "I_IV_ASK_CALCOPTION");
    const int oType = Column(*options, "I_COLUMN_TYPE_CALCOPTION");
    if (fPdate < 0 || fName < 0 || fEmitent < 0) return;
    for (int column : {oEmitent, oPdate, oStrike, oVol, oCallPut, oIv, oIvBid, oIvAsk})
        if (column < 0) return;

    const std::string underlying = GetPositionEmitent();
    const CRow* chosen = nullptr;
    long chosenDate = 0;
    const std::vector<CRow> futuresRows = RowsInKeyOrder(*futures, [&](const CRow& row) {
        // A row named like the underlying itself is left out, so it cannot be taken for one of its
        // futures.
        return RowText(row, fEmitent) == underlying && RowText(row, fName) != underlying;
    });
    for (const CRow& row : futuresRows) {
        const std::optional<long> date = ParsePositionDate(RowText(row, fPdate));
        if (!date) continue;
        // The earliest date wins; on equal dates the strict comparison keeps the first row in key
        // order. chosen points into futuresRows, which is const and so never moves its rows.
        if (!chosen || *date < chosenDate) {
            chosen = &row;
            chosenDate = *date;
        }
    }
    if (!chosen) return;
    const std::string futuresName = RowText(*chosen, fName);
    m_smileShortName = fShort >= 0 ? RowText(*chosen, fShort) : std::string();
    m_smileFullName = fFull >= 0 ? RowText(*chosen, fFull) : std::string();

    const std::vector<CRow> optionRows = RowsInKeyOrder(*options, [&](const CRow& row) {
        // Options name the futures as their issuer. The type column is optional: without it rows
        // of any type pass.
        return RowText(row, oEmitent) == futuresName && (oType < 0 || RowField(row, oType).GetLong() == 1);
    });
    std::optional<long> expiry;
    std::string expiryText;
    for (const CRow& row : optionRows) {
        const std::string text = RowText(row, oPdate);
        const std::optional<long> date = ParsePositionDate(text);
        // Among the options the latest expiry wins. Its text is kept beside the number, because
        // rows are matched by that text below.
        if (date && (!expiry || *date > *expiry)) {
            expiry = date;
            expiryText = text;
        }
    }
    if (!expiry) return;

    // Calls and puts meet by strike; a strike quoted on one side only is a gap on the other.
    struct SPair {
        // Starts at zero, so a side without a row reads as 0, which is also the base value
        // BuildSmileGraph gives the curves.
        float values[kSmileCurveCount] = {};
    };
    std::map<float, SPair> byStrike;
    for (const CRow& row : optionRows) {
        if (RowText(row, oPdate) != expiryText) continue;
        const long kind = RowField(row, oCallPut).GetLong();
        if (kind != kOptionCall && kind != kOptionPut) continue;
        // The strike becomes a map key, and a NaN key would break the ordering std::map depends
        // on; FiniteFloat turns it into 0.
        const float strike = FiniteFloat(RowField(row, oStrike).GetDouble());
        SPair& pair = byStrike[strike];
        const int side = kind == kOptionCall ? 0 : 1;
        // Same order as the quote numbers in kSmileCurves. For a put, quote 2 (ask) goes to 2 * 2
        // + 1 = 5, the place of "Put-Ask". If a strike and side occur twice, the later row
        // overwrites the earlier.
        const int columns[] = {oIv, oIvBid, oIvAsk, oVol};
        for (int quote = 0; quote < 4; ++quote)
            pair.values[quote * 2 + side] = FiniteFloat(RowField(row, columns[quote]).GetDouble());
    }
    m_x[kChartSmile].clear();
    m_values[kChartSmile].assign(kSmileCurveCount, {});
    // The map yields strikes in ascending order, and each one adds a value to all the curve
    // arrays, so these stay as long as m_x.
    for (const auto& [strike, pair] : byStrike) {
        m_x[kChartSmile].push_back(strike);
        for (int c = 0; c < kSmileCurveCount; ++c) m_values[kChartSmile][c].push_back(pair.values[c]);
    }
}

void COptionGraphPlot::BuildSmileGraph() {
    // Has to run before the zone is made, since the title uses the short name it stores.
    CalcSmile();
    CGraph& chart = NewChart(kChartSmile, false);
    AddZone(chart, "Улыбка IV(" + m_smileShortName + ")", false);
    chart.GetXAxis()->SetFormat(PriceFormat(GetPositionEmitent()));
    chart.AddSeries(kSmileSeries, kSmileSeriesTitle);
    CSeries* series = chart.FindSeries(kSmileSeries);
    std::vector<int> shown;
    for (int c = 0; c < kSmileCurveCount; ++c) {
        const SSmileCurve& curve = kSmileCurves[c];
        // A curve is made if its side or its quote is on, and left out if both are off. With call
        // and last on, that makes the four call curves and "Put-Last"; the final update then
        // passes 2 for "Call-Last" alone and 3 for the other four.
        if (!SideOn(m_smileFlags, curve.call) && !QuoteOn(m_smileFlags, curve.quote)) continue;
        auto* made = new CCurve(series, curve.key, curve.title, true);
        made->SetBaseValue(0);
        series->AddCurve(made);
        chart.AddGraphDraw(kSmileSeries, 0, curve.key, SmileDrawInfo(curve, 1));
        shown.push_back(c);
    }
    const std::vector<float>& xs = m_x[kChartSmile];
    const std::vector<std::vector<float>>& values = m_values[kChartSmile];
    if (!xs.empty() && !shown.empty() && values.size() == kSmileCurveCount) {
        // Rows get columns for the curves just made, in the order of shown. Filling all eight
        // would shift values onto the wrong curves once one is left out.
        std::vector<std::vector<float>> rows(xs.size());
        for (std::size_t i = 0; i < xs.size(); ++i)
            for (int c : shown) rows[i].push_back(i < values[c].size() ? values[c][i] : 0.0f);
        chart.AddValues(kSmileSeries, xs, rows);
    }
    UpdateSmilePriceCurves();
}

// Applies the present flags to a smile chart that already exists, without computing anything. It
// does nothing before the chart is built.
void COptionGraphPlot::UpdateSmilePriceCurves() {
    CGraph* chart = m_charts[kChartSmile].get();
    if (!chart) return;
    chart->AddSeries(kSmileSeries, kSmileSeriesTitle);
    CSeries* series = chart->FindSeries(kSmileSeries);
    for (const SSmileCurve& curve : kSmileCurves) {
        // A curve that BuildSmileGraph left out is not created here; showing it takes a new build.
        if (series->FindCurveIndex(curve.key) < 0) continue;
        const bool on = SideOn(m_smileFlags, curve.call) && QuoteOn(m_smileFlags, curve.quote);
        chart->AddGraphDraw(kSmileSeries, 0, curve.key, SmileDrawInfo(curve, on ? 2 : 3));
    }
}

// ---- initial margin ----

namespace option_graph {

// Gives the margin library back what the curve borrowed, also when a step throws: the base
// contracts' prices and the part of its own.
class CMarginScope {
public:
    CMarginScope(IOptionGraphMarginClient& client, std::string firm)
        : m_client(client), m_firm(std::move(firm)) {
        // The result is remembered so that the destructor removes the part just when this object
        // added it.
        m_partAdded = m_client.AddPart(m_firm, kMarginCurveClient);
    }
    ~CMarginScope() {
        // Destructors are noexcept by default, so an exception leaving this one would end the
        // program, also while another is unwinding.
        try {
            if (m_positions) m_client.RestoreFuturesValues(*m_positions);
            if (m_partAdded) m_client.RemovePart(m_firm, kMarginCurveClient);
        } catch (...) {
        }
    }
    CMarginScope(const CMarginScope&) = delete;
    CMarginScope& operator=(const CMarginScope&) = delete;
    // Keeps the address and no copy, so the vector must outlive the scope object. In
    // CalcMarginByPrice it is declared earlier and therefore destroyed later.
    void Restore(const std::vector<SMarginPosition>& positions) { m_positions = &positions; }

private:
    IOptionGraphMarginClient& m_client;
    std::string m_firm;
    bool m_partAdded = false;
    const std::vector<SMarginPosition>* m_positions = nullptr;
};

}  // namespace option_graph

// Samples the margin of each group at a few prices across the range. The library is shared state:
// the group's positions are put under the curve's own client name, priced, and taken back by
// CMarginScope before the next group starts.
void COptionGraphPlot::CalcMarginByPrice() {
    IOptionGraphMarginClient* client = m_sources.GetMarginClient();
    if (!client || !client->IsCreated() || !client->IsOpened()) return;
    ResetArrays(kChartMargin, m_groups.size(), 0);
    CTable* positions = Table(kPositions);
    if (!positions || !Table(kOptionDesk) || Column(*positions, "I_STRIKE_CALCOPTION") < 0) return;
    const SPositionColumns c(*positions);
    const SRange range = PriceRange(GetPositionEmitent());
    if (!(range.lo < range.hi)) return;
    const double step = (range.hi - range.lo) * 0.25;
    int points = 0;
    // Counts the points before the arrays are sized. The step is a quarter of the range, so there
    // are at most five: 100 to 300 gives 100, 150, 200, 250 and 300, as far as kMarginCurvePoints
    // allows.
    for (int i = 0; i < kMarginCurvePoints && range.lo + i * step <= range.hi; ++i) ++points;
    ResetArrays(kChartMargin, m_groups.size(), static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) m_x[kChartMargin][i] = static_cast<float>(range.lo + i * step);
    const std::string firm = m_sources.GetMarginFirm();
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        // known holds the contracts whose prices could be read, with the values they had before
        // any pricing; these are what gets restored. records holds the whole position, known
        // contracts or not.
        std::vector<SMarginPosition> records, known;
        for (const CRow& row : InstrumentRows(*positions, c, m_groups[g].positionName)) {
            SMarginPosition record;
            record.futures = RowField(row, c.callPut).GetLong() == 0;
            record.quantity = static_cast<std::int32_t>(RowField(row, c.quantity).GetLong());
            record.shortName = RowText(row, c.shortName);
            record.emitent = RowText(row, c.emitent);
            // A futures is its own base contract, while an option refers to the futures it is
            // written on.
            record.baseContract = record.futures ? record.shortName : RowText(row, c.root);
            // A contract the library does not know gets no prices of ours back.
            if (client->GetFuturesValues(record.baseContract, record.secondPrice, record.firstPrice))
                known.push_back(record);
            records.push_back(std::move(record));
        }
        // Created inside the loop, so its destructor runs after each group, also when a call below
        // throws.
        CMarginScope scope(*client, firm);
        scope.Restore(known);
        client->AddPositions(kMarginCurveClient, records);
        for (int i = 0; i < points; ++i)
            m_values[kChartMargin][g][i] =
                FiniteFloat(client->GetMarginAtPrice(kMarginCurveClient, m_x[kChartMargin][i], records));
    }
}

void COptionGraphPlot::BuildMarginGraph() {
    IOptionGraphMarginClient* client = m_sources.GetMarginClient();
    // Tested here as well as in CalcMarginByPrice, because going on without a usable client would
    // replace the present chart by an empty one.
    if (!client || !client->IsCreated() || !client->IsOpened()) return;
    CalcMarginByPrice();
    CGraph& chart = NewChart(kChartMargin, false);
    AddZone(chart, "Initial Margin", false);
    chart.GetXAxis()->SetFormat(PriceFormat(GetPositionEmitent()));
    AddGroupSeries(chart, kChartMargin, {{"GO", "Гарантийное обеспечение", true, 2, 0}});
}

// Needs the groups loaded. The P/L chart comes first, and a group refused there is already gone
// from m_groups when the later charts are computed.
void COptionGraphPlot::BuildAll(bool withMargin) {
    BuildPLGraph();
    BuildGreekGraphs();
    BuildSmileGraph();
    if (withMargin) BuildMarginGraph();
}
