#pragma once
// The part of Direct3D 9 and D3DX that the surface graph draws with, as a small software renderer
// into an image: no GPU and no OpenGL, so the pixels are the same under every Qt platform. The
// device draws point, line and triangle lists of two vertex formats with a z-buffer and one
// directional light, and its fonts draw through platform/gdi into the same image. Present hands the
// frame to the device window (a window of the window layer, found by its handle) as that window's
// content, shown at its next paint.

#include <QImage>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"

namespace platform::d3d9 {
class FramePresenter;
}

using D3DCOLOR = DWORD;
using D3DHRESULT = LONG;

constexpr D3DHRESULT D3D_OK = 0;
constexpr D3DHRESULT D3DERR_INVALIDCALL = static_cast<D3DHRESULT>(0x8876086C);
constexpr D3DHRESULT D3DERR_DEVICELOST = static_cast<D3DHRESULT>(0x88760868);
constexpr D3DHRESULT D3DERR_DEVICENOTRESET = static_cast<D3DHRESULT>(0x88760869);
constexpr D3DHRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<D3DHRESULT>(0x8876017C);
inline bool D3DFailed(D3DHRESULT hr) { return hr < 0; }

constexpr UINT D3D_SDK_VERSION = 31;
constexpr UINT D3DADAPTER_DEFAULT = 0;
constexpr int D3DDEVTYPE_HAL = 1;
constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;

constexpr int D3DFMT_UNKNOWN = 0;
constexpr int D3DFMT_X8R8G8B8 = 22;
constexpr int D3DFMT_D16 = 80;
constexpr int D3DSWAPEFFECT_DISCARD = 1;
constexpr int D3DPOOL_MANAGED = 1;
constexpr DWORD D3DUSAGE_SOFTWAREPROCESSING = 0x10;

// Flexible vertex formats: what a vertex holds, in this order.
constexpr DWORD D3DFVF_XYZ = 0x002;
constexpr DWORD D3DFVF_NORMAL = 0x010;
constexpr DWORD D3DFVF_PSIZE = 0x020;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;

constexpr int D3DPT_POINTLIST = 1;
constexpr int D3DPT_LINELIST = 2;
constexpr int D3DPT_TRIANGLELIST = 4;

constexpr int D3DCMP_LESSEQUAL = 4;
constexpr int D3DCMP_ALWAYS = 8;

constexpr int D3DRS_ZENABLE = 7;
constexpr int D3DRS_ZFUNC = 23;
constexpr int D3DRS_CLIPPING = 136;
constexpr int D3DRS_LIGHTING = 137;
constexpr int D3DRS_DIFFUSEMATERIALSOURCE = 145;
constexpr int D3DRS_AMBIENTMATERIALSOURCE = 147;
constexpr DWORD D3DMCS_MATERIAL = 0;
constexpr DWORD D3DMCS_COLOR1 = 1;

constexpr DWORD D3DCLEAR_TARGET = 1;
constexpr DWORD D3DCLEAR_ZBUFFER = 2;
constexpr DWORD D3DCLEAR_STENCIL = 4;

constexpr int D3DTS_VIEW = 2;
constexpr int D3DTS_PROJECTION = 3;
constexpr int D3DTS_WORLD = 256;

constexpr int D3DLIGHT_DIRECTIONAL = 3;

constexpr D3DCOLOR D3DCOLOR_ARGB(DWORD a, DWORD r, DWORD g, DWORD b) {
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

// Row-vector convention: a point is a row, transformed as p × M; m[3] is the translation row.
struct D3DXMATRIX {
    float m[4][4];
};
struct D3DXVECTOR3 {
    float x, y, z;
};
struct D3DCOLORVALUE {
    float r, g, b, a;
};
struct D3DLIGHT9 {
    int Type;
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Ambient;
    D3DXVECTOR3 Position;
    D3DXVECTOR3 Direction;
    float Range, Falloff, Attenuation0, Attenuation1, Attenuation2, Theta, Phi;
};
struct D3DVIEWPORT9 {
    DWORD X, Y, Width, Height;
    float MinZ, MaxZ;
};
struct D3DDISPLAYMODE {
    UINT Width, Height, RefreshRate;
    int Format;
};
struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    int BackBufferFormat;
    UINT BackBufferCount;
    int MultiSampleType;
    DWORD MultiSampleQuality;
    int SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    int AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
};

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
// out = a × b; out may be a or b.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle);
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle);
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle);
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b);
// A zero vector stays zero.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v);
float D3DXVec3Length(const D3DXVECTOR3* v);

class IDirect3DDevice9;

class IDirect3DVertexBuffer9 {
public:
    D3DHRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    D3DHRESULT Unlock();
    ULONG Release();

private:
    friend class IDirect3DDevice9;
    IDirect3DVertexBuffer9(UINT length, DWORD fvf) : m_bytes(length), m_fvf(fvf) {}
    ~IDirect3DVertexBuffer9() = default;
    std::vector<std::uint8_t> m_bytes;
    DWORD m_fvf;
    bool m_locked = false;
};

// A font made from a GDI font; draws counted CP1251 text into a rectangle of the back buffer.
class ID3DXFont {
public:
    // DT_CALCRECT fills in the rectangle's right and bottom and draws nothing. Returns the height.
    int DrawTextA(const char* text, int count, RECT* rect, DWORD format, D3DCOLOR colour);
    ULONG Release();

private:
    friend D3DHRESULT D3DXCreateFont(IDirect3DDevice9* device, HFONT font, ID3DXFont** out);
    ID3DXFont(IDirect3DDevice9& device, HFONT font) : m_device(device), m_font(font) {}
    ~ID3DXFont();
    IDirect3DDevice9& m_device;
    HFONT m_font;
};

// A font of the same look as the GDI font, which the caller may delete at once.
D3DHRESULT D3DXCreateFont(IDirect3DDevice9* device, HFONT font, ID3DXFont** out);

class IDirect3DDevice9 {
public:
    // D3D_OK while the device window is there; D3DERR_DEVICENOTRESET once it has gone or changed size.
    D3DHRESULT TestCooperativeLevel();
    // The back buffer and depth buffer take the window's client size again.
    D3DHRESULT Reset(D3DPRESENT_PARAMETERS* parameters);
    D3DHRESULT Clear(DWORD count, const void* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil);
    D3DHRESULT BeginScene();
    D3DHRESULT EndScene();
    // Arguments as Direct3D's; only the whole back buffer to the device window is done.
    D3DHRESULT Present(const RECT* source, const RECT* destination, HWND window, const void* dirty);
    D3DHRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, int pool, IDirect3DVertexBuffer9** out,
                                  void* shared);
    D3DHRESULT SetFVF(DWORD fvf);
    D3DHRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
    D3DHRESULT DrawPrimitive(int type, UINT start, UINT count);
    D3DHRESULT SetRenderState(int state, DWORD value);
    D3DHRESULT SetTransform(int state, const D3DXMATRIX* matrix);
    D3DHRESULT SetLight(DWORD index, const D3DLIGHT9* light);
    D3DHRESULT LightEnable(DWORD index, BOOL enable);
    D3DHRESULT GetViewport(D3DVIEWPORT9* viewport);
    ULONG Release();

    // The frame as rendered so far (tests, and the fonts).
    QImage& BackBuffer() { return m_target; }
    // How many frames have been handed to the window since the device was made.
    int PresentedFrames() const { return m_presented; }

private:
    friend class IDirect3D9;
    friend class ID3DXFont;
    explicit IDirect3DDevice9(HWND window);
    ~IDirect3DDevice9();
    bool SizeBuffers();
    void DrawPoints(const std::uint8_t* data, UINT stride, UINT count);
    void DrawLines(const std::uint8_t* data, UINT stride, UINT count);
    void DrawTriangles(const std::uint8_t* data, UINT stride, UINT count);

    struct Vertex {
        float x, y, z;  // pixels and depth
        float w;        // clip w, positive in front of the eye
        float r, g, b;  // colour 0..255
        float size;
    };
    Vertex Transform(const std::uint8_t* vertex, bool lit) const;
    void Plot(int x, int y, float z, std::uint32_t colour);

    HWND m_window;
    int m_width = 0;
    int m_height = 0;
    QImage m_target;
    std::vector<float> m_depth;
    bool m_frameChanged = false;
    int m_presented = 0;
    DWORD m_fvf = 0;
    IDirect3DVertexBuffer9* m_stream = nullptr;
    UINT m_streamOffset = 0;
    UINT m_stride = 0;
    bool m_zEnable = true;
    int m_zFunc = D3DCMP_LESSEQUAL;
    bool m_lighting = true;
    bool m_colourMaterial = false;
    D3DXMATRIX m_world, m_view, m_projection;
    D3DXMATRIX m_transform;  // world × view × projection
    float m_normal[3][3];    // the world-view matrix's inverse transpose, for normals
    D3DLIGHT9 m_light{};
    bool m_lightOn = false;
    std::unique_ptr<platform::d3d9::FramePresenter> m_presenter;
};

class IDirect3D9 {
public:
    D3DHRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode);
    // Fails for a device window the window layer does not know.
    D3DHRESULT CreateDevice(UINT adapter, int type, HWND focus, DWORD behaviour,
                            D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** out);
    ULONG Release();

private:
    friend IDirect3D9* Direct3DCreate9(UINT version);
    IDirect3D9() = default;
    ~IDirect3D9() = default;
};

// Null for an SDK version other than this one's.
IDirect3D9* Direct3DCreate9(UINT version);

namespace platform::d3d9 {

// The objects alive now: tests check that a failed or destroyed graph leaves none behind.
int LiveObjects();

// The client size of a window of the window layer, found by its handle, and whether it was found.
bool WindowClientSize(HWND window, int* width, int* height);

}  // namespace platform::d3d9
