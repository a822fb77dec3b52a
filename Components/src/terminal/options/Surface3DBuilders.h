#pragma once
// The surfaces of the 3-D option graph: one quantity (P/L or a Greek) of one modelled position over
// price and time, price and volatility, or time and volatility, as the surface graph library asks
// for them. The position is read once, at construction; the three surfaces are built once.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Qv3DGraph/Qv3DGraph.h"

class IOptionGraphSources;

struct SSurfaceRanges {
    float priceFrom = 0, priceTo = 0;
    float timeFrom = 0, timeTo = 0;
    float volatilityFrom = 0, volatilityTo = 0;
    std::string positionName;
};

// One instrument row of the position.
struct SSurfacePosition {
    float days = 0;        // to expiry
    float strike = 0;      // the futures' last price for a row without a strike
    float underlying = 0;  // the underlying futures' last price; 0 when it is not quoted
    float quantity = 0;    // signed
    std::int32_t kind = 0;  // I_CALLPUT code; 0 for a row that is not an option
    float open = 0;
};

class Options3DLegend : public Qv3DGraph::I3DLegend {
public:
    void GetEntries(std::vector<Qv3DGraph::SLegendEntry>** out) override;
    void FreeEntries(std::vector<Qv3DGraph::SLegendEntry>** list) override;
    void GetTitle(std::string* out) override;

    void SetTitle(std::string title) { m_title = std::move(title); }

private:
    std::string m_title;
};

// The plain builder: a tilted plane over its constructed ranges, for the look preview. The option
// builders derive from it and give the quantity.
class Simple3DBuilder : public Qv3DGraph::IGraph3DBuilder {
public:
    // `calculator`: whether the first server has an option calculator; without one nothing is built.
    explicit Simple3DBuilder(const SSurfaceRanges& ranges, bool calculator = true);

    void Build(int n) override;
    void GetData(Qv3DGraph::SSurfaceData** out) override;
    void FreeData(Qv3DGraph::SSurfaceData** data) override;
    void GetRange(int axis, float* minimum, float* maximum) override;
    bool IsReady() override { return m_ready; }
    float GetValue(float x, float y) override;
    float GetGridValue(float x, float y) override;
    Qv3DGraph::I3DLegend* GetLegend() override { return &m_legend; }
    void SetMode(int mode) override { m_mode = static_cast<std::int16_t>(mode); }
    std::int16_t GetMode() override { return m_mode; }
    void GetAxisNames(std::string* x, std::string* y, std::string* z) override;
    int GetPrecision() override { return 1; }

    // The named position's rows, model and ranges from the sources (null: nothing to read).
    void LoadPositions(IOptionGraphSources* sources);

    const std::vector<SSurfacePosition>& GetPositions() const { return m_positions; }
    const SSurfaceRanges& GetRanges() const { return m_ranges; }
    float GetVolatility() const { return m_volatility; }
    float GetRate() const { return m_rate; }

protected:
    bool m_calculator;
    bool m_ready = false;
    std::array<float, 6> m_limits{};  // maximum and minimum of surfaces 0, 1, 2
    SSurfaceRanges m_ranges;
    std::array<Qv3DGraph::SSurfaceData, 3> m_grids;
    std::vector<SSurfacePosition> m_positions;
    Options3DLegend m_legend;
    std::int16_t m_mode = 0;
    float m_volatility = 25;
    float m_rate = 10;
    float m_priceStep = 0, m_timeStep = 0, m_volatilityStep = 0;
};

// What the five option builders share: the position read at construction, the three surfaces summed
// over its rows and the value at a point.
class Option3DBuilder : public Simple3DBuilder {
public:
    Option3DBuilder(const SSurfaceRanges& ranges, IOptionGraphSources* sources, bool calculator,
                    const char* title);
    void Build(int n) override;
    float GetValue(float x, float y) override;

protected:
    // One row's contribution at a point, through the pricing (0 for a row that is not an option).
    virtual double Contribution(const SSurfacePosition& p, double days, double underlying,
                                double volatility) const = 0;
    // What a row that is not an option adds to a grid point of `surface` at the grid price.
    virtual double OtherRow(const SSurfacePosition&, int /*surface*/, double /*price*/) const { return 0; }
};

// The five quantities of the 3-D window's tabs.
class PandL3DBuilder : public Option3DBuilder {
public:
    PandL3DBuilder(const SSurfaceRanges& ranges, IOptionGraphSources* sources, bool calculator);
    int GetPrecision() override { return 2; }

protected:
    double Contribution(const SSurfacePosition& p, double days, double underlying, double volatility) const override;
    double OtherRow(const SSurfacePosition& p, int surface, double price) const override;
};

class Delta3DBuilder : public Option3DBuilder {
public:
    Delta3DBuilder(const SSurfaceRanges& ranges, IOptionGraphSources* sources, bool calculator);
    int GetPrecision() override { return 2; }

protected:
    double Contribution(const SSurfacePosition& p, double days, double underlying, double volatility) const override;
    double OtherRow(const SSurfacePosition& p, int surface, double price) const override;
};

class Gamma3DBuilder : public Option3DBuilder {
public:
    Gamma3DBuilder(const SSurfaceRanges& ranges, IOptionGraphSources* sources, bool calculator);
    int GetPrecision() override { return 5; }

protected:
    double Contribution(const SSurfacePosition& p, double days, double underlying, double volatility) const override;
};

class Theta3DBuilder : public Option3DBuilder {
public:
    Theta3DBuilder(const SSurfaceRanges& ranges, IOptionGraphSources* sources, bool calculator);
    int GetPrecision() override { return 2; }

protected:
    double Contribution(const SSurfacePosition& p, double days, double underlying, double volatility) const override;
};

class Vega3DBuilder : public Option3DBuilder {
public:
    Vega3DBuilder(const SSurfaceRanges& ranges, IOptionGraphSources* sources, bool calculator);
    int GetPrecision() override { return 2; }

protected:
    double Contribution(const SSurfacePosition& p, double days, double underlying, double volatility) const override;
};
