/*
 * Owns the Direct3D 9 device of one window and draws a retained scene of vertex groups and text
 * labels. Create must come first, since fonts and buffers are made only once a device exists.
 * After that Draw does the work: m_dataChanged makes it rebuild the scene, m_sceneChanged makes it
 * render, and a lost device is reset instead of drawn to. Rendering paints the flat overlay first
 * and the rotated, zoomed box second. Project repeats the matrix arithmetic of the device, so that
 * labels land where the geometry does.
 */
#include "Qv3DGraph/GraphDX.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "terminal/foundation/Exception.h"

namespace {

std::int64_t MonotonicMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

Qv3dGraphDX::Qv3dGraphDX(Qv3DGraph::IGraph3DBuilder* builder)
    : m_builder(builder), m_clock(MonotonicMilliseconds) {
    // The opening view: the floor seen from above the front corner, the value axis up.
    const float rows[4][4] = {{0.25551215f, 0.07916037f, 0.9635576f, 0},
                              {0.9667716f, -0.028827459f, -0.25399637f, 0},
                              {0.007669598f, 0.99644053f, -0.0838968f, 0},
                              {0, 0, 0, 1}};
    // The matrix holds rotation only; the view offsets and the zoom are added in WorldMatrix. Rows
    // are copied as rows, which suits Direct3D's row vectors.
    std::memcpy(m_view.m, rows, sizeof rows);
}

// Buffers and fonts belong to the device and the device to the Direct3D object, so they are
// released in that order.
Qv3dGraphDX::~Qv3dGraphDX() {
    ReleaseGroups();
    ReleaseFonts();
    if (m_device) m_device->Release();
    if (m_d3d) m_d3d->Release();
}

// The display mode is read afresh because the desktop format may have changed since the last call.
// Back buffer width and height stay zero, which makes Direct3D take the window's client size; a
// reset therefore also picks up a resized window.
void Qv3dGraphDX::FillPresentParameters() {
    D3DDISPLAYMODE mode{};
    m_d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    m_present = D3DPRESENT_PARAMETERS{};
    m_present.Windowed = TRUE;
    m_present.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_present.BackBufferFormat = mode.Format;
    m_present.hDeviceWindow = m_window;
    m_present.EnableAutoDepthStencil = TRUE;
    m_present.AutoDepthStencilFormat = D3DFMT_D16;
}

void Qv3dGraphDX::Create(HWND window) {
    m_window = window;
    m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!m_d3d) throw Win32::CException("Qv3dGraphDX::Create", "Don't create directX");
    FillPresentParameters();
    m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                        &m_present, &m_device);
    // Success is judged by the pointer, not by the returned code. After a throw m_d3d stays set
    // and is left to the destructor.
    if (!m_device) throw Win32::CException("Qv3dGraphDX::Create", "Don't create device");
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    // Needs the device: without one FillGroup and FillPointGroup leave their groups empty.
    Rebuild();
    m_device->SetRenderState(D3DRS_CLIPPING, FALSE);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetRenderState(D3DRS_ZENABLE, TRUE);
    m_lastReset = m_clock();
}

// Returns true only after a successful reset; false also covers a missing device and a call that
// comes too soon. With the last reset at 1000 ms, a call at 1009 is refused and one at 1010 goes
// ahead. The time is noted before the attempt, so a failed reset delays the next one too.
bool Qv3dGraphDX::ResetDevice() {
    if (!m_device) return false;
    const std::int64_t now = m_clock();
    if (now - m_lastReset < kResetMilliseconds) return false;
    m_lastReset = now;
    FillPresentParameters();
    // Direct3D refuses a reset while default-pool resources, such as those inside fonts, are
    // alive. The vertex buffers are in the managed pool and survive it.
    ReleaseFonts();
    if (D3DFailed(m_device->Reset(&m_present))) return false;
    RestoreOverlay();
    // A reset puts render states back to their defaults, so those from Create are set again.
    m_device->SetRenderState(D3DRS_CLIPPING, FALSE);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetRenderState(D3DRS_ZENABLE, TRUE);
    return true;
}

void Qv3dGraphDX::RestoreOverlay() {
    // Fonts come first because the layout below measures text with them. The legend likewise
    // precedes its box, which is sized from the legend's items.
    CreateFonts();
    // Their layout follows the window's pixel size.
    if (m_dataValid) {
        BuildAxisLabels();
        BuildLegend();
        BuildLegendBox();
        BuildColorScale();
    }
    m_sceneChanged = true;
}

// Only stores a copy; the rebuild waits for the next Draw. Colours are baked into vertices and
// labels, so rendering again without a rebuild would show the old ones.
void Qv3dGraphDX::SetSettings(const Qv3DGraph::SGraph3DSettings& settings) {
    m_settings = settings;
    m_dataChanged = true;
    m_sceneChanged = true;
}

void Qv3dGraphDX::CreateFonts() {
    ReleaseFonts();
    if (!m_device) return;
    for (int i = 0; i < 3; ++i) {
        LOGFONT lf = m_settings.font;
        if (i == 0) lf.lfWeight = 900;
        if (i == 2) lf.lfUnderline = 1;
        HFONT font = CreateFontIndirect(&lf);
        // A font that cannot be made leaves its slot null, and MeasureLabel and DrawLabel then
        // skip it.
        if (!font) continue;
        D3DXCreateFont(m_device, font, &m_fonts[i]);
        DeleteObject(font);
    }
}

void Qv3dGraphDX::ReleaseFonts() {
    for (ID3DXFont*& font : m_fonts) {
        if (font) font->Release();
        // Clearing the pointer lets this run repeatedly: ResetDevice calls it, and CreateFonts
        // calls it again afterwards.
        font = nullptr;
    }
}

void Qv3dGraphDX::ReleaseGroups() {
    for (auto* list : {&m_groups2D, &m_groups3D}) {
        for (SPrimitiveGroup& group : *list)
            for (IDirect3DVertexBuffer9* buffer : group.buffers) buffer->Release();
        list->clear();
    }
}

bool Qv3dGraphDX::Draw() {
    if (m_dataChanged) {
        Rebuild();
        m_dataChanged = false;
    }
    if (!m_device) return false;
    // This frame is given up even if the reset works. RestoreOverlay has then set m_sceneChanged,
    // so the next Draw renders in full.
    if (D3DFailed(m_device->TestCooperativeLevel())) {
        ResetDevice();
        return false;
    }
    if (m_sceneChanged) {
        const COLORREF bg = m_settings.bgcolor;
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
                        D3DCOLOR_ARGB(0xFF, GetRValue(bg), GetGValue(bg), GetBValue(bg)), 1.0f, 0);
        m_device->BeginScene();
        SetupLight();
        Render();
        m_device->EndScene();
        m_sceneChanged = false;
        ++m_renders;
    }
    m_device->Present(nullptr, nullptr, nullptr, nullptr);
    return true;
}

// The material sources make the vertex colour serve as both diffuse and ambient colour. A channel
// of 0.5 becomes 0.5 * (1.2 + 0.4) = 0.8 where the normal faces the light squarely and 0.5 * 0.4 =
// 0.2 where it gets no direct light.
void Qv3dGraphDX::SetupLight() {
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.2f, 1.2f, 1.2f, 1.2f};
    light.Ambient = {0.4f, 0.4f, 0.4f, 0.0f};
    const D3DXVECTOR3 direction{0.0f, -0.3f, 0.5f};
    D3DXVec3Normalize(&light.Direction, &direction);
    light.Range = 1000.0f;
    m_device->SetLight(0, &light);
    m_device->LightEnable(0, TRUE);
    m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
    m_device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    m_device->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
}

void Qv3dGraphDX::WorldMatrix(D3DXMATRIX* out) const {
    // The first scene axis is mirrored; x and y outputs are zoomed.
    const float s = m_zoom;
    const auto& m = m_view.m;
    // Depth, the third column, is left unzoomed: the default offset of 0.5 then keeps the whole
    // box between 0 and 1 however it is turned.
    const float rows[4][4] = {{-s * m[0][0], -s * m[0][1], -m[0][2], m[0][3]},
                              {s * m[1][0], s * m[1][1], m[1][2], m[1][3]},
                              {s * m[2][0], s * m[2][1], m[2][2], m[2][3]},
                              {s * m_offsetViewX, s * m_offsetViewY, m_offsetViewZ, m[3][3]}};
    std::memcpy(out->m, rows, sizeof rows);
}

void Qv3dGraphDX::Project(float* x, float* y, float* z) const {
    D3DXMATRIX w;
    WorldMatrix(&w);
    const auto& m = w.m;
    const float px = *x * m[0][0] + *y * m[1][0] + *z * m[2][0] + m[3][0];
    const float py = *x * m[0][1] + *y * m[1][1] + *z * m[2][1] + m[3][1];
    const float pz = *x * m[0][2] + *y * m[1][2] + *z * m[2][2] + m[3][2];
    // The factor k / (k + pz) equals 1 / (1 + m_perspective * pz), the same divide that Render's
    // projection matrix causes. With a perspective of 2 and pz = 0.5 it is 0.5 / 1.0, so px = 0.8
    // shows at 0.4. The z handed back is the undivided depth.
    const float k = 1.0f / m_perspective;
    *x = px * k / (k + pz);
    *y = py * k / (k + pz);
    *z = pz;
}

void Qv3dGraphDX::ClientSize(int* w, int* h) const {
    // The back buffer has the client size as of the last creation or reset; without a device the
    // window says.
    *w = *h = 0;
    if (m_device) {
        D3DVIEWPORT9 vp{};
        m_device->GetViewport(&vp);
        *w = static_cast<int>(vp.Width);
        *h = static_cast<int>(vp.Height);
    } else {
        platform::d3d9::WindowClientSize(m_window, w, h);
    }
}

// At a width of 800, pixel 0 gives -1, 400 gives 0 and 800 gives 1; y is negated because pixels
// count downwards. A zero-sized view gives 0 rather than a division by zero.
void Qv3dGraphDX::PixelToScreen(int px, int py, float* sx, float* sy) const {
    int w = 0, h = 0;
    ClientSize(&w, &h);
    const float hw = static_cast<float>(w) / 2.0f, hh = static_cast<float>(h) / 2.0f;
    *sx = hw > 0 ? (static_cast<float>(px) - hw) / hw : 0.0f;
    *sy = hh > 0 ? -(static_cast<float>(py) - hh) / hh : 0.0f;
}

// The cast drops the fraction: at a width of 801 the centre, 400.5, becomes 400. A round trip
// through PixelToScreen may thus come back one pixel lower.
void Qv3dGraphDX::ScreenToPixel(float sx, float sy, int* px, int* py) const {
    int w = 0, h = 0;
    ClientSize(&w, &h);
    const float hw = static_cast<float>(w) / 2.0f, hh = static_cast<float>(h) / 2.0f;
    *px = static_cast<int>(hw * sx + hw);
    *py = static_cast<int>(-sy * hh + hh);
}

// The caller owns the returned reference. If only the lock fails, the buffer already made is
// released here.
IDirect3DVertexBuffer9* Qv3dGraphDX::NewBuffer(const void* vertices, std::size_t bytes, DWORD fvf) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    void* data = nullptr;
    const auto size = static_cast<UINT>(bytes);
    if (D3DFailed(m_device->CreateVertexBuffer(size, D3DUSAGE_SOFTWAREPROCESSING, fvf, D3DPOOL_MANAGED,
                                               &buffer, nullptr)) ||
        !buffer || D3DFailed(buffer->Lock(0, size, &data, 0))) {
        if (buffer) buffer->Release();
        Report("a vertex buffer could not be made; its group is left out");
        return nullptr;
    }
    std::memcpy(data, vertices, bytes);
    buffer->Unlock();
    return buffer;
}

// The emptied group keeps its type and depth test, and RenderGroups passes over it.
void Qv3dGraphDX::ResetGroup(SPrimitiveGroup& group, int type, bool lit, int depthFunc) {
    for (IDirect3DVertexBuffer9* buffer : group.buffers) buffer->Release();
    group = SPrimitiveGroup{{}, {}, type, lit, depthFunc};
}

// Uses up the list, which is empty on success. The buffer limit of 60000 divides by 2 and 3, so
// whole lines and triangles are never split if the list holds whole primitives. 150000 triangle
// vertices are cut at 90000, 30000 and 0, giving buffers of 20000, 20000 and 10000 triangles.
void Qv3dGraphDX::FillGroup(SPrimitiveGroup& group, std::vector<SLitVertex>& vertices, int type,
                            int depthFunc, int perPrimitive) {
    ResetGroup(group, type, true, depthFunc);
    if (!m_device) return;
    // From the back, so that the list shrinks as it goes.
    while (!vertices.empty()) {
        const std::size_t n = std::min(vertices.size(), kMaxBufferVertices);
        const std::size_t from = vertices.size() - n;
        IDirect3DVertexBuffer9* buffer = NewBuffer(vertices.data() + from, n * sizeof(SLitVertex), kLitFvf);
        // Buffers made so far are dropped too, so a group is drawn whole or not at all.
        if (!buffer) return ResetGroup(group, type, true, depthFunc);
        group.buffers.push_back(buffer);
        group.counts.push_back(static_cast<UINT>(n / static_cast<std::size_t>(perPrimitive)));
        vertices.resize(from);
    }
}

void Qv3dGraphDX::FillPointGroup(SPrimitiveGroup& group, const std::vector<SPointVertex>& vertices, int type,
                                 int depthFunc, int perPrimitive) {
    ResetGroup(group, type, false, depthFunc);
    if (!m_device) return;
    // Unlike FillGroup, this leaves the list intact and cuts from the front, so buffers follow
    // list order.
    for (std::size_t from = 0; from < vertices.size(); from += kMaxBufferVertices) {
        const std::size_t n = std::min(vertices.size() - from, kMaxBufferVertices);
        IDirect3DVertexBuffer9* buffer =
            NewBuffer(vertices.data() + from, n * sizeof(SPointVertex), kPointFvf);
        if (!buffer) return ResetGroup(group, type, false, depthFunc);
        group.buffers.push_back(buffer);
        group.counts.push_back(static_cast<UINT>(n / static_cast<std::size_t>(perPrimitive)));
    }
}

bool Qv3dGraphDX::MeasureLabel(RECT* rect, int font, const std::string& text) {
    // The rectangle is untouched on failure, so one that began with zero size stays that way for
    // callers that ignore the result.
    if (font < 0 || font > 2 || !m_fonts[font]) return false;
    rect->right = rect->left;
    rect->bottom = rect->top;
    const COLORREF c = m_settings.fontcolor;
    m_fonts[font]->DrawTextA(text.c_str(), static_cast<int>(text.size()), rect, DT_CALCRECT,
                             D3DCOLOR_ARGB(0xFF, GetRValue(c), GetGValue(c), GetBValue(c)));
    return true;
}

void Qv3dGraphDX::DrawLabel(float sx, float sy, D3DCOLOR colour, const std::string& text, int font) {
    if (!m_device || font < 0 || font > 2 || !m_fonts[font]) return;
    D3DVIEWPORT9 vp{};
    m_device->GetViewport(&vp);
    const float w = static_cast<float>(vp.Width), h = static_cast<float>(vp.Height);
    RECT rect{};
    // The point is the text's top-left corner. In a viewport 800 wide starting at 0, sx = 0.5
    // gives 200 + 400 = 600.
    rect.left =
        static_cast<LONG>(static_cast<float>(vp.X) + w * sx / 2.0f + static_cast<float>(vp.Width / 2));
    rect.top =
        static_cast<LONG>(static_cast<float>(vp.Y) - h * sy / 2.0f + static_cast<float>(vp.Height / 2));
    // Text is clipped to its rectangle, so the rectangle must be grown to fit before drawing.
    MeasureLabel(&rect, font, text);
    m_fonts[font]->DrawTextA(text.c_str(), static_cast<int>(text.size()), &rect, DT_VCENTER, colour);
}

void Qv3dGraphDX::RenderGroups(const std::vector<SPrimitiveGroup>& groups, bool sceneGroups) {
    for (const SPrimitiveGroup& group : groups) {
        if (group.buffers.empty()) continue;
        m_device->SetFVF(group.lit ? kLitFvf : kPointFvf);
        // Only triangles of the 3-D scene are lit; lines, points and the overlay show their vertex
        // colours as they are.
        m_device->SetRenderState(D3DRS_LIGHTING, sceneGroups && group.type == D3DPT_TRIANGLELIST);
        m_device->SetRenderState(D3DRS_ZFUNC, static_cast<DWORD>(group.depthFunc));
        const UINT stride = group.lit ? sizeof(SLitVertex) : sizeof(SPointVertex);
        for (std::size_t i = 0; i < group.buffers.size(); ++i) {
            m_device->SetStreamSource(0, group.buffers[i], 0, stride);
            m_device->DrawPrimitive(group.type, 0, group.counts[i]);
        }
    }
}

void Qv3dGraphDX::Render() {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Overlay vertices are already in screen coordinates, so they need identity transforms.
    m_device->SetTransform(D3DTS_WORLD, &identity);
    m_device->SetTransform(D3DTS_PROJECTION, &identity);
    RenderGroups(m_groups2D, false);
    for (const SLegendItem& item : m_legendItems)
        DrawLabel(item.sx, item.sy, item.colour, item.text, item.font);
    for (const SLabel& label : m_scaleLabels)
        DrawLabel(label.sx, label.sy, label.colour, label.text, label.font);

    D3DXMATRIX world, projection;
    WorldMatrix(&world);
    D3DXMatrixIdentity(&projection);
    // Makes w = 1 + m_perspective * z, so farther points shrink towards the centre.
    projection.m[2][3] = m_perspective;
    m_device->SetTransform(D3DTS_WORLD, &world);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    // Projected anew on each render, since rotation or zoom moves the screen position while the
    // scene point stays.
    for (SLabel& label : m_axisLabels) {
        float x = label.x, y = label.y, z = label.z;
        Project(&x, &y, &z);
        label.sx = x;
        label.sy = y;
    }
    RenderGroups(m_groups3D, true);
    const COLORREF c = m_settings.fontcolor;
    const D3DCOLOR font = D3DCOLOR_ARGB(0xFF, GetRValue(c), GetGValue(c), GetBValue(c));
    // Drawn after the 3-D groups, so that no group paints over the text.
    for (const SLabel& label : m_axisLabels) DrawLabel(label.sx, label.sy, font, label.text, label.font);
}

void Qv3dGraphDX::Report(const char* what) { std::fprintf(stderr, "Qv3DGraph: %s\n", what); }
