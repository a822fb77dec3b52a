#include "terminal/options/Surface3DBuilders.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "terminal/options/BlackScholes.h"
#include "terminal/options/OptionGraphRecords.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"

using QvDb2::CRow;
using QvDb2::CTable;

namespace {

constexpr float kLimitStart = 1000000.0f;

int SurfaceColumn(const CTable& table, const char* acronym) { return table.GetColumnIndex(acronym, -1); }

// A column the table lacks reads as empty.
CVarType SurfaceField(const CRow& row, int column) {
    return column >= 0 && static_cast<unsigned>(column) < row.GetFieldCount()
               ? row.GetField(static_cast<unsigned>(column))
               : CVarType();
}

float SurfaceFloat(double value) { return std::isfinite(value) ? static_cast<float>(value) : 0.0f; }

// A zero or reversed range would make the library and the grid lookup divide by zero.
void WidenRange(float& from, float& to) {
    if (to > from) return;
    to = from + std::max(std::fabs(from), 10.0f);
}

// The library scales the height to the reported range, so a surface that hardly changes (the Delta
// of a synthetic position, 1 wherever the futures stands but for the prices' rounding) would stand
// its noise full height. A range narrower than the labels' last digit, or than a ten-thousandth of
// its size, is widened about its middle by a tenth of its size, and at least by ten steps of that
// digit, so that the surface lies flat at its value and the scale's labels tell apart.
void WidenFlatRange(float& maximum, float& minimum, int precision) {
    const float size = std::max(std::fabs(maximum), std::fabs(minimum));
    const float digit = static_cast<float>(std::pow(10.0, -precision));
    if (maximum - minimum >= digit && maximum - minimum > size * 1e-4f) return;
    const float middle = (maximum + minimum) / 2;
    const float half = std::max(size * 0.1f, 10 * digit);
    maximum = middle + half;
    minimum = middle - half;
}

void SurfaceLimits(const Qv3DGraph::SSurfaceData& grid, float start, float& maximum, float& minimum) {
    maximum = -start;
    minimum = start;
    for (const std::vector<float>& row : grid.z)
        for (float z : row) {
            maximum = std::max(maximum, z);
            minimum = std::min(minimum, z);
        }
}

}  // namespace

// ---- legend ----

void Options3DLegend::GetEntries(std::vector<Qv3DGraph::SLegendEntry>** out) {
    *out = new std::vector<Qv3DGraph::SLegendEntry>{{"Price-Time", 0}, {"Price-Volty", 1}, {"Time-Volty", 2}};
}

void Options3DLegend::FreeEntries(std::vector<Qv3DGraph::SLegendEntry>** list) { delete *list; }

void Options3DLegend::GetTitle(std::string* out) { *out = m_title; }

// ---- the plain builder ----

Simple3DBuilder::Simple3DBuilder(const SSurfaceRanges& ranges, bool calculator)
    : m_calculator(calculator), m_ranges(ranges) {
    m_legend.SetTitle("График");
}

void Simple3DBuilder::Build(int n) {
    if (m_calculator && n > 1) {
        const float from = m_ranges.timeFrom, to = m_ranges.timeTo;
        const float d = (to - from) / static_cast<float>(n - 1);
        Qv3DGraph::SSurfaceData& grid = m_grids[0];
        grid = {};
        for (int i = 0; i < n; ++i) {
            grid.x.push_back(from + static_cast<float>(i) * d);
            grid.y.push_back(from + static_cast<float>(i) * d);
        }
        for (float x : grid.x) {
            grid.z.emplace_back();
            for (float y : grid.y) grid.z.back().push_back((to - y) + (to - x));
        }
    }
    SurfaceLimits(m_grids[0], 0, m_limits[0], m_limits[1]);
    m_limits[3] = m_limits[5] = 0;
    m_ready = true;
}

void Simple3DBuilder::GetData(Qv3DGraph::SSurfaceData** out) {
    *out = m_mode >= 0 && m_mode <= 2 ? new Qv3DGraph::SSurfaceData(m_grids[m_mode])
                                      : new Qv3DGraph::SSurfaceData;
}

void Simple3DBuilder::FreeData(Qv3DGraph::SSurfaceData** data) { delete *data; }

void Simple3DBuilder::GetRange(int axis, float* minimum, float* maximum) {
    *minimum = *maximum = 0;
    if (m_mode < 0 || m_mode > 2) return;
    const SSurfaceRanges& r = m_ranges;
    if (axis == 0) {
        *minimum = m_mode == 1 ? r.volatilityFrom : r.timeFrom;
        *maximum = m_mode == 1 ? r.volatilityTo : r.timeTo;
    } else if (axis == 1) {
        *minimum = m_mode == 2 ? r.volatilityFrom : r.priceFrom;
        *maximum = m_mode == 2 ? r.volatilityTo : r.priceTo;
    } else if (axis == 2) {
        *maximum = m_limits[2 * m_mode];
        *minimum = m_limits[2 * m_mode + 1];
    }
}

float Simple3DBuilder::GetValue(float x, float y) { return (m_ranges.timeTo - x) + (m_ranges.timeTo - y); }

float Simple3DBuilder::GetGridValue(float x, float y) {
    if (m_mode < 0 || m_mode > 2) return 0;
    const Qv3DGraph::SSurfaceData& g = m_grids[m_mode];
    const int nx = static_cast<int>(g.x.size()), ny = static_cast<int>(g.y.size());
    if (nx < 2 || ny < 2 || static_cast<int>(g.z.size()) != nx) return 0;
    const float spanX = g.x[nx - 1] - g.x[0], spanY = g.y[ny - 1] - g.y[0];
    if (!(spanX > 0) || !(spanY > 0)) return 0;
    const double fi = static_cast<double>(x - g.x[0]) * (nx - 1) / spanX;
    const double fj = static_cast<double>(y - g.y[0]) * (ny - 1) / spanY;
    if (!std::isfinite(fi) || !std::isfinite(fj)) return 0;
    const int i = static_cast<int>(fi), j = static_cast<int>(fj);  // toward zero
    if (i < 0 || i > nx - 1 || j < 0 || j > ny - 1) return 0;
    const float u = (x - g.x[i]) / (g.x[1] - g.x[0]);
    const float v = (y - g.y[j]) / (g.y[1] - g.y[0]);
    const float a = g.z[i][j];
    const float b = i == nx - 1 ? a : g.z[i + 1][j];
    const float c = j == ny - 1 ? a : g.z[i][j + 1];
    return (1 - u - v) * a + u * b + v * c;
}

void Simple3DBuilder::GetAxisNames(std::string* x, std::string* y, std::string* z) {
    m_legend.GetTitle(z);
    static constexpr const char* kNames[3][2] = {{"T", "P"}, {"V", "P"}, {"T", "V"}};
    if (m_mode < 0 || m_mode > 2) return;
    *x = kNames[m_mode][0];
    *y = kNames[m_mode][1];
}

void Simple3DBuilder::LoadPositions(IOptionGraphSources* sources) {
    QvDb2::CDataSource* source = sources ? sources->GetDataSource() : nullptr;
    CTable* table = source ? source->GetTable("DIDEDEZ_CALCOPTION") : nullptr;
    if (!table) return;
    const int name = SurfaceColumn(*table, "I_POSITION_NAME_CALCOPTION"),
              type = SurfaceColumn(*table, "I_COLUMN_TYPE_CALCOPTION");
    const int strike = SurfaceColumn(*table, "I_STRIKE_CALCOPTION"),
              days = SurfaceColumn(*table, "I_DATE_EX_CALCOPTION");
    const int open = SurfaceColumn(*table, "I_OPEN_PRICE_CALCOPTION"),
              kind = SurfaceColumn(*table, "I_CALLPUT_CALCOPTION");
    const int last = SurfaceColumn(*table, "I_LAST_CALCOPTION"),
              quantity = SurfaceColumn(*table, "I_QUANTITY_CALCOPTION");
    const int root = SurfaceColumn(*table, "I_ROOT_CALCOPTION"),
              emitentColumn = SurfaceColumn(*table, "I_EMITENT_CALCOPTION");
    const int shortName = SurfaceColumn(*table, "I_SHORTNAME_CALCOPTION");
    if (name < 0 || type < 0) return;

    std::vector<CRow> rows;
    table->ForEachRow([&](const CRow& row) {
        if (SurfaceField(row, type).GetLong() == 1 &&
            SurfaceField(row, name).GetString() == m_ranges.positionName)
            rows.push_back(row);
    });
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CRow& a, const CRow& b) { return a.GetField(0) < b.GetField(0); });

    // Each row is priced from its own underlying; the code and emitent kept are those of the first
    // row whose underlying is quoted, else of the last row.
    std::string code, emitent;
    bool found = false;
    for (const CRow& row : rows) {
        SSurfacePosition p;
        p.kind = static_cast<std::int32_t>(SurfaceField(row, kind).GetLong());
        const std::string rowCode = SurfaceField(row, p.kind != 0 ? root : shortName).GetString();
        const std::optional<double> underlying = sources->GetFuturesLast(rowCode);
        if (!found) {
            code = rowCode;
            emitent = SurfaceField(row, emitentColumn).GetString();
        }
        if (underlying) {
            found = true;
            p.underlying = SurfaceFloat(*underlying);
        }
        p.days = SurfaceFloat(SurfaceField(row, days).GetDouble());
        p.open = SurfaceFloat(SurfaceField(row, open).GetDouble());
        p.strike = SurfaceFloat(SurfaceField(row, strike).GetDouble());
        if (!(p.strike > 0)) p.strike = SurfaceFloat(SurfaceField(row, last).GetDouble());
        p.quantity = SurfaceFloat(SurfaceField(row, quantity).GetDouble());
        m_positions.push_back(p);
    }

    m_ranges.volatilityFrom = 0.01f;
    m_ranges.volatilityTo = 300.0f;
    if (const auto model = sources->GetOptionModel(emitent)) {
        m_volatility = SurfaceFloat(model->volatility);
        m_rate = SurfaceFloat(model->rate);
    }
    if (m_positions.empty()) {
        m_ranges.priceFrom = m_ranges.priceTo = 0;
        m_ranges.timeTo = 0;
    } else {
        float highest = m_positions.front().strike, lowest = highest, longest = 0;
        for (const SSurfacePosition& p : m_positions) {
            highest = std::max(highest, p.strike);
            lowest = std::min(lowest, p.strike);
            longest = std::max(longest, p.days);
        }
        m_ranges.priceFrom = 0.5f * lowest;
        m_ranges.priceTo = 2 * highest;
        m_ranges.timeTo = longest;
    }
    m_ranges.timeFrom = 0.01f;

    // The listed option series of the underlying, when there are any, set the price range.
    if (CTable* listed = code.empty() ? nullptr : source->GetTable("QUOTES_PSOP*")) {
        const int listedEmitent = SurfaceColumn(*listed, "I_EMITENT"),
                  listedStrike = SurfaceColumn(*listed, "I_STRIKE");
        if (listedEmitent >= 0 && listedStrike >= 0) {
            float lowest = kLimitStart, highest = -kLimitStart;
            bool any = false;
            listed->ForEachRow([&](const CRow& row) {
                if (SurfaceField(row, listedEmitent).GetString() != code) return;
                const float value = SurfaceFloat(SurfaceField(row, listedStrike).GetDouble());
                lowest = std::min(lowest, value);
                highest = std::max(highest, value);
                any = true;
            });
            if (any) {
                m_ranges.priceFrom = lowest;
                m_ranges.priceTo = highest;
            }
        }
    }
    WidenRange(m_ranges.priceFrom, m_ranges.priceTo);
    WidenRange(m_ranges.timeFrom, m_ranges.timeTo);
}

// ---- the option builders ----

Option3DBuilder::Option3DBuilder(const SSurfaceRanges& ranges, IOptionGraphSources* sources, bool calculator,
                                 const char* title)
    : Simple3DBuilder(ranges, calculator) {
    LoadPositions(sources);
    m_legend.SetTitle(title);
}

void Option3DBuilder::Build(int n) {
    if (!m_calculator || n < 2) return;
    const SSurfaceRanges& r = m_ranges;
    m_priceStep = (r.priceTo - r.priceFrom) / static_cast<float>(n - 1);
    m_timeStep = (r.timeTo - r.timeFrom) / static_cast<float>(n - 1);
    m_volatilityStep = (r.volatilityTo - r.volatilityFrom) / static_cast<float>(n - 1);
    const auto size = static_cast<std::size_t>(n);
    for (Qv3DGraph::SSurfaceData& grid : m_grids) {
        grid.x.resize(size);
        grid.y.resize(size);
        grid.z.resize(size);
        for (std::vector<float>& row : grid.z) row.resize(size);
    }
    for (int i = 0; i < n; ++i) {
        const float t = r.timeFrom + static_cast<float>(i) * m_timeStep;
        const float price = r.priceFrom + static_cast<float>(i) * m_priceStep;
        const float vol = r.volatilityFrom + static_cast<float>(i) * m_volatilityStep;
        m_grids[0].x[i] = t;
        m_grids[0].y[i] = price;
        m_grids[1].x[i] = vol;
        m_grids[1].y[i] = price;
        m_grids[2].x[i] = t;
        m_grids[2].y[i] = vol;
        for (int j = 0; j < n; ++j) {
            const float pj = r.priceFrom + static_cast<float>(j) * m_priceStep;
            const float vj = r.volatilityFrom + static_cast<float>(j) * m_volatilityStep;
            for (const SSurfacePosition& p : m_positions) {
                if (p.kind != 0) {
                    m_grids[0].z[i][j] += SurfaceFloat(Contribution(p, t, pj, m_volatility));
                    m_grids[1].z[i][j] += SurfaceFloat(Contribution(p, p.days, pj, vol));
                    m_grids[2].z[i][j] += SurfaceFloat(Contribution(p, t, p.underlying, vj));
                } else {
                    m_grids[0].z[i][j] += SurfaceFloat(OtherRow(p, 0, pj));
                    m_grids[1].z[i][j] += SurfaceFloat(OtherRow(p, 1, pj));
                    m_grids[2].z[i][j] += SurfaceFloat(OtherRow(p, 2, pj));
                }
            }
        }
    }
    for (int s = 0; s < 3; ++s) {
        SurfaceLimits(m_grids[s], kLimitStart, m_limits[2 * s], m_limits[2 * s + 1]);
        WidenFlatRange(m_limits[2 * s], m_limits[2 * s + 1], GetPrecision());
    }
    m_ready = true;
}

float Option3DBuilder::GetValue(float x, float y) {
    if (m_mode < 0 || m_mode > 2) return 0;
    double sum = 0;
    for (const SSurfacePosition& p : m_positions) {
        if (m_mode == 0)
            sum += Contribution(p, x, y, m_volatility);
        else if (m_mode == 1)
            sum += Contribution(p, p.days, y, x);
        else
            sum += Contribution(p, x, p.underlying, y);
    }
    return SurfaceFloat(sum);
}

PandL3DBuilder::PandL3DBuilder(const SSurfaceRanges& ranges, IOptionGraphSources* sources, bool calculator)
    : Option3DBuilder(ranges, sources, calculator, "P/L") {}

double PandL3DBuilder::Contribution(const SSurfacePosition& p, double days, double underlying,
                                    double volatility) const {
    return (CBlackScholes::CalcOptionPrice(days, p.strike, underlying, m_rate, volatility, p.kind, true) -
            p.open) *
           p.quantity;
}

double PandL3DBuilder::OtherRow(const SSurfacePosition& p, int surface, double price) const {
    return ((surface == 0 ? price : p.underlying) - p.open) * p.quantity;
}

Delta3DBuilder::Delta3DBuilder(const SSurfaceRanges& ranges, IOptionGraphSources* sources, bool calculator)
    : Option3DBuilder(ranges, sources, calculator, "Delta") {}

double Delta3DBuilder::Contribution(const SSurfacePosition& p, double days, double underlying,
                                    double volatility) const {
    return CBlackScholes::CalcOptionDelta(days, p.strike, underlying, m_rate, volatility, p.kind, true,
                                          m_priceStep) *
           p.quantity;
}

double Delta3DBuilder::OtherRow(const SSurfacePosition& p, int, double) const { return p.quantity; }

Gamma3DBuilder::Gamma3DBuilder(const SSurfaceRanges& ranges, IOptionGraphSources* sources, bool calculator)
    : Option3DBuilder(ranges, sources, calculator, "Gamma") {}

double Gamma3DBuilder::Contribution(const SSurfacePosition& p, double days, double underlying,
                                    double volatility) const {
    return CBlackScholes::CalcOptionGamma(days, p.strike, underlying, m_rate, volatility, p.kind, true,
                                          m_priceStep, 2 * m_priceStep) *
           p.quantity;
}

Theta3DBuilder::Theta3DBuilder(const SSurfaceRanges& ranges, IOptionGraphSources* sources, bool calculator)
    : Option3DBuilder(ranges, sources, calculator, "Theta") {}

double Theta3DBuilder::Contribution(const SSurfacePosition& p, double days, double underlying,
                                    double volatility) const {
    return -CBlackScholes::CalcOptionTheta(days, p.strike, underlying, m_rate, volatility, p.kind, true,
                                           m_timeStep) *
           p.quantity;
}

Vega3DBuilder::Vega3DBuilder(const SSurfaceRanges& ranges, IOptionGraphSources* sources, bool calculator)
    : Option3DBuilder(ranges, sources, calculator, "Vega") {}

double Vega3DBuilder::Contribution(const SSurfacePosition& p, double days, double underlying,
                                   double volatility) const {
    return CBlackScholes::CalcOptionVega(days, p.strike, underlying, m_rate, volatility, p.kind, true,
                                         m_volatilityStep) *
           p.quantity;
}
