#pragma once
// The surface graph library's contract with its callers: the builder and legend interfaces, the
// records that cross the boundary, the look record and the ten exports. Objects and standard strings
// and vectors are made on one side and read on the other, so both sides build with the same compiler
// and standard library.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"

namespace Qv3DGraph {

// A grid of the builder's current kind: z[i][j] is the value at (x[i], y[j]).
struct SSurfaceData {
    std::vector<float> x;
    std::vector<float> y;
    std::vector<std::vector<float>> z;
};

struct SLegendEntry {
    std::string name;
    std::int16_t id = 0;  // the surface kind the entry selects
};

// The virtual operations stand in this order; the library never deletes a legend.
class I3DLegend {
public:
    virtual void GetEntries(std::vector<SLegendEntry>** out) = 0;
    virtual void FreeEntries(std::vector<SLegendEntry>** list) = 0;
    virtual void GetTitle(std::string* out) = 0;
    virtual ~I3DLegend() = default;
};

// The caller's surface. Every GetData is followed by one FreeData of the same pointer within the same
// library call. The library never deletes a builder: the caller does, after destroying the graph.
class IGraph3DBuilder {
public:
    virtual void Build(int gridSize) = 0;
    virtual void GetData(SSurfaceData** out) = 0;
    virtual void FreeData(SSurfaceData** data) = 0;
    // axis 0 x, 1 y, 2 value.
    virtual void GetRange(int axis, float* minimum, float* maximum) = 0;
    virtual bool IsReady() = 0;
    virtual float GetValue(float x, float y) = 0;
    // Interpolated from the built grid; 0 outside it.
    virtual float GetGridValue(float x, float y) = 0;
    virtual I3DLegend* GetLegend() = 0;
    virtual void SetMode(int id) = 0;
    virtual std::int16_t GetMode() = 0;
    virtual void GetAxisNames(std::string* x, std::string* y, std::string* value) = 0;
    virtual int GetPrecision() = 0;  // decimals of value labels
    virtual ~IGraph3DBuilder() = default;
};

// The look of a graph, copied whole across the boundary: colours are COLORREF (0x00BBGGRR).
struct SGraph3DSettings {
    COLORREF bgcolor = 0xFFFFFF;  // top of the background, and what the scene is cleared to
    COLORREF gridcolor = 0x000000;
    COLORREF gradientcolor = 0xFFFFFF;  // bottom of the background
    COLORREF fontcolor = 0x000000;
    COLORREF legendcolor = 0xCC0000;
    COLORREF legendselectcolor = 0x000000;
    COLORREF topcolor = 0x0000FF;
    COLORREF bottomcolor = 0x00FF00;
    COLORREF sectioncolor = 0xFF0000;
    COLORREF sectionselectcolor = 0x0000FF;
    LOGFONT font = {-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, 204, 0, 0, 0, 0, "Tahoma"};
    COLORREF legendboxcolor = 0x969696;
    std::int32_t ceilvalue = 40;  // kept for the caller's template; the library does not read it
};

static_assert(sizeof(LOGFONT) == 60);
static_assert(sizeof(SGraph3DSettings) == 108);
static_assert(offsetof(SGraph3DSettings, gridcolor) == 4);
static_assert(offsetof(SGraph3DSettings, gradientcolor) == 8);
static_assert(offsetof(SGraph3DSettings, fontcolor) == 12);
static_assert(offsetof(SGraph3DSettings, legendcolor) == 16);
static_assert(offsetof(SGraph3DSettings, legendselectcolor) == 20);
static_assert(offsetof(SGraph3DSettings, topcolor) == 24);
static_assert(offsetof(SGraph3DSettings, bottomcolor) == 28);
static_assert(offsetof(SGraph3DSettings, sectioncolor) == 32);
static_assert(offsetof(SGraph3DSettings, sectionselectcolor) == 36);
static_assert(offsetof(SGraph3DSettings, font) == 40);
static_assert(offsetof(SGraph3DSettings, legendboxcolor) == 100);
static_assert(offsetof(SGraph3DSettings, ceilvalue) == 104);

}  // namespace Qv3DGraph

// The exports, each answering 1 when the name found a graph (Create: when it made one) and 0
// otherwise. Draw and ReInit answer 1 for a known graph even when nothing was drawn or the reset was
// refused. Names are case-sensitive; mouse coordinates are client pixels of the graph's window.
extern "C" {
using Qv3DGraph_CreateFn = int (*)(const char* name, HWND window, int x, int y, int width, int height,
                                   Qv3DGraph::IGraph3DBuilder* builder);
using Qv3DGraph_NameFn = int (*)(const char* name);
using Qv3DGraph_PointFn = int (*)(const char* name, int x, int y);
using Qv3DGraph_MouseMoveFn = int (*)(const char* name, int x, int y, unsigned char left,
                                      unsigned char right);
using Qv3DGraph_SetSettingsFn = int (*)(const char* name, const Qv3DGraph::SGraph3DSettings* settings);
}

namespace Qv3DGraph {

// The exports in the order of their ordinals 1 to 10.
inline constexpr const char* kExportNames[10] = {"Qv3DGraph_Create",
                                                 "Qv3DGraph_Destroy",
                                                 "Qv3DGraph_ReInit",
                                                 "Qv3DGraph_Draw",
                                                 "Qv3DGraph_ProcessLButtonDown",
                                                 "Qv3DGraph_ProcessLButtonUp",
                                                 "Qv3DGraph_ProcessRButtonDown",
                                                 "Qv3DGraph_ProcessRButtonUp",
                                                 "Qv3DGraph_ProcessMouseMove",
                                                 "Qv3DGraph_SetSettings"};

}  // namespace Qv3DGraph
