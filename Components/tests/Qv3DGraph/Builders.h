#pragma once
// Builders and legends for the surface graph's tests: a function sampled on a grid, with counters of
// the library's calls.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Qv3DGraph/Qv3DGraph.h"

namespace test3d {

class Legend : public Qv3DGraph::I3DLegend {
public:
    std::string title = "Kinds";
    std::vector<Qv3DGraph::SLegendEntry> entries;
    int outstanding = 0;  // lists handed out and not freed

    void GetEntries(std::vector<Qv3DGraph::SLegendEntry>** out) override {
        *out = new std::vector<Qv3DGraph::SLegendEntry>(entries);
        ++outstanding;
    }
    void FreeEntries(std::vector<Qv3DGraph::SLegendEntry>** list) override {
        delete *list;
        *list = nullptr;
        --outstanding;
    }
    void GetTitle(std::string* out) override { *out = title; }
};

class FunctionBuilder : public Qv3DGraph::IGraph3DBuilder {
public:
    // z = f(x, y) on [x0, x1] × [y0, y1]; nx, ny of 0 take the grid size asked for by Build.
    std::function<float(float, float)> f = [](float x, float y) { return x + y; };
    float x0 = 0, x1 = 100, y0 = 0, y1 = 100;
    float z0 = 0, z1 = 200;  // the value range reported
    int nx = 0, ny = 0;
    int precision = 2;
    bool ready = true;
    Qv3DGraph::I3DLegend* legend = nullptr;
    std::int16_t mode = 0;
    std::vector<int> modesSet;
    int builds = 0, gridSize = 0;
    int outstanding = 0;  // grids handed out and not freed
    int gets = 0;
    // Mangles each grid handed out (a builder that breaks the contract).
    std::function<void(Qv3DGraph::SSurfaceData&)> spoil;

    void Build(int size) override {
        ++builds;
        gridSize = size;
    }
    void GetData(Qv3DGraph::SSurfaceData** out) override {
        ++gets;
        ++outstanding;
        auto* d = new Qv3DGraph::SSurfaceData;
        const int cx = nx ? nx : gridSize, cy = ny ? ny : gridSize;
        for (int i = 0; i < cx; ++i)
            d->x.push_back(x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(cx - 1));
        for (int j = 0; j < cy; ++j)
            d->y.push_back(y0 + (y1 - y0) * static_cast<float>(j) / static_cast<float>(cy - 1));
        for (int i = 0; i < cx; ++i) {
            d->z.emplace_back();
            for (int j = 0; j < cy; ++j) d->z.back().push_back(f(d->x[i], d->y[j]));
        }
        if (spoil) spoil(*d);
        *out = d;
    }
    void FreeData(Qv3DGraph::SSurfaceData** data) override {
        delete *data;
        *data = nullptr;
        --outstanding;
    }
    void GetRange(int axis, float* minimum, float* maximum) override {
        *minimum = axis == 0 ? x0 : axis == 1 ? y0 : z0;
        *maximum = axis == 0 ? x1 : axis == 1 ? y1 : z1;
    }
    bool IsReady() override { return ready; }
    float GetValue(float x, float y) override { return f(x, y); }
    float GetGridValue(float x, float y) override {
        if (x < x0 || x > x1 || y < y0 || y > y1) return 0;
        return f(x, y);
    }
    Qv3DGraph::I3DLegend* GetLegend() override { return legend; }
    void SetMode(int id) override {
        mode = static_cast<std::int16_t>(id);
        modesSet.push_back(id);
    }
    std::int16_t GetMode() override { return mode; }
    void GetAxisNames(std::string* x, std::string* y, std::string* value) override {
        *x = "Цена";
        *y = "Дни";
        *value = "P/L";
    }
    int GetPrecision() override { return precision; }
};

}  // namespace test3d
