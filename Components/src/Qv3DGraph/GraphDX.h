#pragma once
// One surface view: the device of one window, its fonts, the vertex groups of everything drawn, the
// label lists, the view orientation and the two section planes.
//
// Scene coordinates: the box x, y in -0.15..0.15, height 0..0.3. Screen coordinates are normalised:
// x -1 (left) to 1 (right), y -1 (bottom) to 1 (top).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Qv3DGraph/Qv3DGraph.h"
#include "platform/d3d9/D3D9.h"

class Qv3dGraphDX {
public:
    struct SLitVertex {
        float x, y, z;
        float nx, ny, nz;
        D3DCOLOR colour;
    };
    struct SPointVertex {
        float x, y, z;
        float size;
        D3DCOLOR colour;
    };
    static constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;   // 0x52
    static constexpr DWORD kPointFvf = D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE;  // 0x62

    struct SPrimitiveGroup {
        std::vector<IDirect3DVertexBuffer9*> buffers;
        std::vector<UINT> counts;  // primitives per buffer
        int type = D3DPT_TRIANGLELIST;
        bool lit = true;  // lit vertices, else point vertices
        int depthFunc = D3DCMP_LESSEQUAL;
    };

    struct SLabel {
        float x = 0, y = 0, z = 0;  // scene point of an axis label
        float sx = 0, sy = 0;       // screen position
        std::string text;
        std::int16_t font = 1;  // 0 heavy, 1 normal, 2 underlined
        D3DCOLOR colour = 0;
    };
    struct SLegendItem : SLabel {
        std::int16_t id = -1;  // -1 for the title
    };

    struct SSection {
        int axis;        // 0: the plane of constant x, moving along x; 1: constant y
        int slot;        // group of the curve; the frame is in slot + 1
        float position;  // 0 at the axis minimum, 1 at its maximum
        bool dragging;
        float Scene() const { return position * 0.3f - 0.15f; }
    };

    // 2-D group slots and 3-D group slots.
    enum { kBackground = 0, kLegendBox = 1, kColorScale = 2 };
    enum { kSurface = 0, kTicks = 1, kGrid = 2, kWallX = 7, kWallY = 8, k3DSlots = 9 };

    static constexpr int kGridSize = 70;
    static constexpr std::size_t kMaxBufferVertices = 60000;
    // Device resets closer together than this are refused.
    static constexpr std::int64_t kResetMilliseconds = 10;

    explicit Qv3dGraphDX(Qv3DGraph::IGraph3DBuilder* builder);
    ~Qv3dGraphDX();
    Qv3dGraphDX(const Qv3dGraphDX&) = delete;
    Qv3dGraphDX& operator=(const Qv3dGraphDX&) = delete;

    // Throws Win32::CException when the device cannot be made.
    void Create(HWND window);
    bool Draw();
    bool ResetDevice();
    void SetSettings(const Qv3DGraph::SGraph3DSettings& settings);
    void Rebuild();

    void Project(float* x, float* y, float* z) const;
    void PixelToScreen(int px, int py, float* sx, float* sy) const;
    void ScreenToPixel(float sx, float sy, int* px, int* py) const;

    void FillGroup(SPrimitiveGroup& group, std::vector<SLitVertex>& vertices, int type, int depthFunc,
                   int perPrimitive);
    void FillPointGroup(SPrimitiveGroup& group, const std::vector<SPointVertex>& vertices, int type,
                        int depthFunc, int perPrimitive);
    void DrawLabel(float sx, float sy, D3DCOLOR colour, const std::string& text, int font);
    // Fills in the right and bottom of a rectangle whose top-left corner is set; false for a font
    // index that names no font.
    bool MeasureLabel(RECT* rect, int font, const std::string& text);
    void ReleaseGroups();
    void ReleaseFonts();

    // Scene construction.
    float ToSceneX(float v) const { return v * m_scaleX - m_offsetX; }
    float ToSceneY(float v) const { return v * m_scaleY - m_offsetY; }
    float ToSceneZ(float v) const { return v * m_scaleZ - m_offsetZ; }
    float FromSceneX(float p) const { return (p + m_offsetX) / m_scaleX; }
    float FromSceneY(float p) const { return (p + m_offsetY) / m_scaleY; }
    float FromSceneZ(float p) const { return (p + m_offsetZ) / m_scaleZ; }
    static int RoundHalfUp(double v);
    // A COLORREF (0x00BBGGRR) as an opaque device colour (0xFFRRGGBB).
    static D3DCOLOR ToD3D(COLORREF c) {
        return D3DCOLOR_ARGB(0xFF, GetRValue(c), GetGValue(c), GetBValue(c));
    }
    D3DCOLOR HeightColor(float height) const;
    void AddTriangle(const SLitVertex& a, const SLitVertex& b, const SLitVertex& c,
                     std::vector<SLitVertex>& list) const;
    void BuildGrid(int xStep, int yStep);
    void BuildWallProjection(int axis, int slot);
    void BuildBackground();
    // Axis ranges and the scales that map them into the box.
    void SetRanges(float xMin, float xMax, float yMin, float yMax, float zMin, float zMax);

    // Labels, legend and colour scale.
    void BuildAxisLabels();
    void AddAxisLabel(float x, float y, float z, const std::string& text, int font);
    void BuildLegend();
    void BuildLegendBox();
    void BuildColorScale();
    bool HitLabel(const SLabel& label, int px, int py);
    // A value in the builder's precision ("%.<p>f\n"), bounded however large the value.
    std::string FormatValue(float v) const;

    // Mouse and sections.
    void OnLButtonDown(int x, int y);
    void OnLButtonUp();
    void OnRButtonDown(int x, int y);
    void OnRButtonUp();
    void OnMouseMove(int x, int y, bool left, bool right);
    void BuildSection(SSection& section);
    void BuildSectionFrame(SSection& section);
    bool HitSectionFrame(const SSection& section, float tolerance, int x, int y) const;
    void MoveSection(SSection& section, int x, int y);
    void RotateX(int d);
    void RotateY(int d);
    void RotateZ(int d);

    // The state below is the graph's, read by its tests.
    HWND m_window = nullptr;
    Qv3DGraph::IGraph3DBuilder* m_builder;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    Qv3DGraph::SGraph3DSettings m_settings;
    int m_lastLeftX = 0, m_lastLeftY = 0;
    int m_lastRightX = 0, m_lastRightY = 0;
    std::vector<SPrimitiveGroup> m_groups2D;
    std::vector<SPrimitiveGroup> m_groups3D;
    bool m_sceneChanged = true;
    bool m_dataChanged = true;
    float m_perspective = 2.0f;
    float m_offsetViewZ = 0.5f, m_offsetViewY = -0.15f, m_offsetViewX = 0.01f;
    int m_colorBands = 5;
    float m_zoom = 6.5f;
    int m_gridSize = kGridSize;
    std::vector<SLabel> m_axisLabels;
    std::vector<SLabel> m_scaleLabels;
    std::vector<SLegendItem> m_legendItems;
    SSection m_section1{0, 3, 1.0f, false};
    SSection m_section2{1, 5, 1.0f, false};
    D3DXMATRIX m_view;
    bool m_rotating = false;
    bool m_rightDrag = false;
    float m_offsetX = 0, m_offsetY = 0, m_offsetZ = 0;
    float m_scaleX = 1, m_scaleY = 1, m_scaleZ = 1;
    ID3DXFont* m_fonts[3] = {nullptr, nullptr, nullptr};
    float m_xMin = 0, m_xMax = 1, m_yMin = 0, m_yMax = 1, m_zMin = 0, m_zMax = 1;
    int m_xStep = 1, m_yStep = 1;
    double m_tickDivisor = 8.0;
    // Monotonic milliseconds of the last device creation or reset: a wall clock set back would
    // refuse resets until it caught up.
    std::int64_t m_lastReset = 0;
    std::function<std::int64_t()> m_clock;
    D3DPRESENT_PARAMETERS m_present{};
    // Whether the builder's data passed the checks at the last rebuild; a bad grid is named once.
    bool m_dataValid = false;
    bool m_badDataReported = false;
    // How many times the scene was rendered (a Draw with nothing changed renders nothing).
    int m_renders = 0;

private:
    // A managed buffer holding a copy of the vertices; null (and named) when none can be made.
    IDirect3DVertexBuffer9* NewBuffer(const void* vertices, std::size_t bytes, DWORD fvf);
    void ResetGroup(SPrimitiveGroup& group, int type, bool lit, int depthFunc);
    // The screen width and height of a number of pixels from the view's centre.
    void PixelSpan(int pixels, float* dx, float* dy) const;
    void FillPresentParameters();
    void CreateFonts();
    void RestoreOverlay();
    void SetupLight();
    void Render();
    void RenderGroups(const std::vector<SPrimitiveGroup>& groups, bool sceneGroups);
    void WorldMatrix(D3DXMATRIX* out) const;
    // Whether the builder's grid and ranges can be drawn; what is wrong is named once per graph. The
    // caller frees the grid either way.
    bool CheckData(const Qv3DGraph::SSurfaceData* data);
    // To the standard error: the library has no log of its own.
    void Report(const char* what);
    void ClientSize(int* w, int* h) const;
};
