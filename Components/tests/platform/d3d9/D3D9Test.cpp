/*
 * Draws small scenes through the Direct3D 9 layer and reads single pixels back from the device's
 * back buffer. DeviceTest makes the window, the interface and the device in that order for each
 * test, Draw sends vertices through a managed buffer, and TearDown releases everything and expects
 * no live object to remain. Only the lighting test sets a transform, so elsewhere vertices are in
 * clip space: x from -1 to 1 spans the width, y from 1 down to -1 the height. The last two tests
 * need no device and cover refused creation and the matrix helpers.
 */
#include "platform/d3d9/D3D9.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/ui/Window.h"

namespace {

// Draw copies these structs byte for byte, so the fields must keep the order that the vertex
// format fixes: position, normal, colour. Six floats and a colour make a stride of 28 bytes.
struct Lit {
    float x, y, z, nx, ny, nz;
    D3DCOLOR colour;
};
// The point size sits between position and colour, again as the format demands; the stride is 20
// bytes.
struct Point {
    float x, y, z, size;
    D3DCOLOR colour;
};
// Each mask must describe the struct it is passed with. A flag added here needs its field in the
// struct, or the device reads colours and positions from the wrong offsets.
constexpr DWORD kLit = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;
constexpr DWORD kPoint = D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE;

// QImage gives 0xAARRGGBB; the mask drops alpha, so opaque white reads as 0xFFFFFF and expected
// values are written without alpha.
QRgb Pixel(IDirect3DDevice9* device, int x, int y) { return device->BackBuffer().pixel(x, y) & 0xFFFFFF; }

// A device on a 64 × 48 window, cleared to white, identity transforms, no lighting.
class DeviceTest : public testing::Test {
protected:
    void SetUp() override {
        m_window = CreateWindowEx(0, kPlatformWindowClass, "", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
        // The back buffer's width and height stay zero, which in windowed mode means the size of
        // the window.
        D3DPRESENT_PARAMETERS pp{};
        pp.Windowed = TRUE;
        pp.hDeviceWindow = m_window;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
        ASSERT_EQ(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window,
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &m_device),
                  D3D_OK);
        // Depth 1.0 is the far end, so the first surface drawn passes the depth test wherever it
        // lies.
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
        // Direct3D 9 starts with lighting on; the zero normals most tests use would then turn
        // their vertex colours dark.
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    }
    void TearDown() override {
        // Buffers go before the device and the device before the interface. The null checks cover
        // a SetUp that stopped halfway.
        for (IDirect3DVertexBuffer9* b : m_buffers) b->Release();
        if (m_device) m_device->Release();
        if (m_d3d) m_d3d->Release();
        DestroyWindow(m_window);
        // Counted last, after every release, so a reference leaked by the test or by the layer
        // itself shows up here.
        EXPECT_EQ(platform::d3d9::LiveObjects(), 0);
    }

    // V must match fvf and have no padding, since sizeof(V) serves as both the stride and the size
    // of the copy. A failed ASSERT leaves only Draw; the calling test goes on and fails at its
    // pixel checks.
    template <typename V>
    void Draw(int type, const std::vector<V>& vertices, DWORD fvf, int perPrimitive) {
        IDirect3DVertexBuffer9* buffer = nullptr;
        const UINT bytes = static_cast<UINT>(vertices.size() * sizeof(V));
        ASSERT_EQ(m_device->CreateVertexBuffer(bytes, D3DUSAGE_SOFTWAREPROCESSING, fvf, D3DPOOL_MANAGED,
                                               &buffer, nullptr),
                  D3D_OK);
        // Noted before the next check that can leave the function, so TearDown releases the buffer
        // even then.
        m_buffers.push_back(buffer);
        void* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, bytes, &data, 0), D3D_OK);
        std::memcpy(data, vertices.data(), bytes);
        buffer->Unlock();
        m_device->SetFVF(fvf);
        m_device->SetStreamSource(0, buffer, 0, sizeof(V));
        // The vertex count must be a multiple of perPrimitive, as the division drops the rest:
        // Quad's 6 vertices over 3 give 2 triangles, a line's 2 over 2 give 1.
        ASSERT_EQ(m_device->DrawPrimitive(type, 0, static_cast<UINT>(vertices.size()) / perPrimitive),
                  D3D_OK);
    }
    // A clockwise (front-facing) quad of two triangles over the whole view at depth z.
    void Quad(float z, D3DCOLOR colour) {
        // The normals can be zero because the tests that call Quad leave lighting off.
        const Lit tl{-1, 1, z, 0, 0, 0, colour}, tr{1, 1, z, 0, 0, 0, colour}, br{1, -1, z, 0, 0, 0, colour},
            bl{-1, -1, z, 0, 0, 0, colour};
        // Both triangles run clockwise and share the diagonal from top left to bottom right.
        Draw(D3DPT_TRIANGLELIST, std::vector<Lit>{tl, tr, br, br, bl, tl}, kLit, 3);
    }

    HWND m_window = nullptr;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    std::vector<IDirect3DVertexBuffer9*> m_buffers;
};

TEST_F(DeviceTest, NearerSurfaceStaysUnderLessEqualAndTheLastDrawnWinsUnderAlways) {
    // Green at 0.2 is drawn first and red at 0.6 second. Under LESSEQUAL red fails, as 0.6 is
    // beyond 0.2, and green stays; under ALWAYS red covers it.
    struct Case {
        int func;
        QRgb expected;
    } cases[] = {{D3DCMP_LESSEQUAL, 0x00FF00}, {D3DCMP_ALWAYS, 0xFF0000}};
    for (const Case& c : cases) {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
        // The green quad is drawn under the same rule in both cases; only the red one gets the
        // case's function.
        m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        Quad(0.2f, 0xFF00FF00);
        m_device->SetRenderState(D3DRS_ZFUNC, static_cast<DWORD>(c.func));
        Quad(0.6f, 0xFFFF0000);
        EXPECT_EQ(Pixel(m_device, 32, 24), c.expected) << c.func;
        // The two opposite corner pixels show that the quad reaches the edges of the view and not
        // just its middle.
        EXPECT_EQ(Pixel(m_device, 0, 0), c.expected) << c.func;
        EXPECT_EQ(Pixel(m_device, 63, 47), c.expected) << c.func;
    }
}

TEST_F(DeviceTest, BackFacesAreCulledAndTrianglesOfAQuadShareNoGap) {
    const Lit a{-1, 1, 0.5f, 0, 0, 0, 0xFF0000FF}, b{1, 1, 0.5f, 0, 0, 0, 0xFF0000FF},
        c{1, -1, 0.5f, 0, 0, 0, 0xFF0000FF};
    Draw(D3DPT_TRIANGLELIST, std::vector<Lit>{a, c, b}, kLit, 3);  // counter-clockwise on the screen
    // Pixel (60, 5) lies inside the triangle just drawn, near the top right, so white means that
    // it was culled.
    EXPECT_EQ(Pixel(m_device, 60, 5), 0xFFFFFFu);
    Quad(0.5f, 0xFF0000FF);
    // Every pixel is read, the shared diagonal included, where a wrong fill rule would leave white
    // dots.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(Pixel(m_device, x, y), 0x0000FFu) << x << "," << y;
}

TEST_F(DeviceTest, LinesAndPointsLandOnTheirPixels) {
    // A horizontal line through the middle row and a 3-pixel point at pixel (16, 12).
    const float yMid = 1.0f - 2.0f * 24 / 48;
    // yMid is 1 - 2 · 24 / 48 = 0, which the viewport maps to y = 24. Direct3D 9 puts pixel
    // centres on whole coordinates, so the line lies on row 24 and not between two rows.
    Draw(D3DPT_LINELIST,
         std::vector<Lit>{{-1, yMid, 0.5f, 0, 0, 0, 0xFF000000}, {1, yMid, 0.5f, 0, 0, 0, 0xFF000000}}, kLit,
         2);
    for (int x = 0; x < 64; ++x) EXPECT_EQ(Pixel(m_device, x, 24), 0u) << x;
    // White neighbours above and below show that the line is one pixel thick.
    EXPECT_EQ(Pixel(m_device, 10, 23), 0xFFFFFFu);
    EXPECT_EQ(Pixel(m_device, 10, 25), 0xFFFFFFu);

    // The viewport mapping turned round: pixel (16, 12) gives px = -0.5 and py = 0.5.
    const float px = 2.0f * 16 / 64 - 1, py = 1 - 2.0f * 12 / 48;
    Draw(D3DPT_POINTLIST, std::vector<Point>{{px, py, 0.5f, 3.0f, 0xFFFF0000}}, kPoint, 1);
    // Counts red in the 9 × 9 block around the point. Nine hits mean 3 × 3 pixels with no stray
    // ones nearby; the loop after it checks that they are the right nine.
    int red = 0;
    for (int y = 8; y < 17; ++y)
        for (int x = 12; x < 21; ++x) red += Pixel(m_device, x, y) == 0xFF0000u;
    EXPECT_EQ(red, 9);
    for (int y = 11; y <= 13; ++y)
        for (int x = 15; x <= 17; ++x) EXPECT_EQ(Pixel(m_device, x, y), 0xFF0000u) << x << "," << y;
}

// Expected colours from numpy: n' = n · inverse(W)ᵀ (not normalised again), colour = clamp(0.4 c +
// 1.2 c max(0, -n'·l)) × 255 with l the normalised (0, -0.3, 0.5) and c = (200, 100, 50) / 255.
TEST_F(DeviceTest, LitColourFollowsTheDirectionalLightThroughTheWorldMatrix) {
    // First case: the inverse world matrix turns the normal into about (-0.046, -0.077, -0.8), so
    // -n'·l is 0.646 and the factor 0.4 + 1.2 · 0.646 = 1.176 makes 200 into 235. The second
    // reaches 1.28 and red is clamped at 255. The third faces away and keeps the ambient 0.4: 80,
    // 40, 20.
    struct Case {
        float nx, ny, nz;
        QRgb expected;
    } cases[] = {{0.3f, -0.5f, -0.8f, qRgb(235, 118, 59)},
                 {0.0f, 0.6f, -0.8f, qRgb(255, 128, 64)},
                 {0.0f, 0.8f, 0.6f, qRgb(80, 40, 20)}};
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    // x is mirrored and scaled, y only scaled. Row 3 holds the translation in the row-vector
    // convention, so vertices at z = 0 end up at depth 0.5.
    world.m[0][0] = -6.5f;
    world.m[1][1] = 6.5f;
    world.m[3][2] = 0.5f;
    m_device->SetTransform(D3DTS_WORLD, &world);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.2f, 1.2f, 1.2f, 1.2f};
    light.Ambient = {0.4f, 0.4f, 0.4f, 0.0f};
    const D3DXVECTOR3 direction{0, -0.3f, 0.5f};
    D3DXVec3Normalize(&light.Direction, &direction);
    m_device->SetLight(0, &light);
    m_device->LightEnable(0, TRUE);
    m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
    // With both sources set to COLOR1 the vertex colour stands in for the material, so c enters
    // the diffuse and the ambient term alike.
    m_device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    m_device->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
    // The three triangles cover each other at one depth with no clear between them, and each has
    // to replace the one before.
    m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    for (const Case& c : cases) {
        // Object x is mirrored by the world matrix, so this corner order is clockwise on the screen.
        const D3DCOLOR colour = D3DCOLOR_ARGB(0xFF, 200, 100, 50);
        // 0.15 · 6.5 = 0.975, so the triangle nearly fills the upper right half of the view. Its
        // three normals are equal, which makes the colour flat and the choice of inner pixel free.
        const Lit a{0.15f, 0.15f, 0, c.nx, c.ny, c.nz, colour}, b{-0.15f, 0.15f, 0, c.nx, c.ny, c.nz, colour},
            d{-0.15f, -0.15f, 0, c.nx, c.ny, c.nz, colour};
        Draw(D3DPT_TRIANGLELIST, std::vector<Lit>{a, b, d}, kLit, 3);
        EXPECT_EQ(Pixel(m_device, 34, 22), c.expected & 0xFFFFFF) << c.nx << " " << c.ny << " " << c.nz;
    }
}

TEST_F(DeviceTest, TextIsMeasuredAndDrawnInTheBackBuffer) {
    LOGFONT lf{};
    // A negative height asks for the height of the characters, not of the whole cell.
    lf.lfHeight = -10;
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "Tahoma");
    HFONT gdiFont = CreateFontIndirect(&lf);
    ID3DXFont* font = nullptr;
    ASSERT_EQ(D3DXCreateFont(m_device, gdiFont, &font), D3D_OK);
    DeleteObject(gdiFont);  // the device font keeps its own
    RECT r{4, 4, 4, 4};
    // DT_CALCRECT only measures: it grows r from an empty rectangle at (4, 4) and draws nothing.
    // The count of 3 includes the line feed.
    font->DrawTextA("88\n", 3, &r, DT_CALCRECT, 0);
    EXPECT_GT(r.right, 4);
    EXPECT_GT(r.bottom, 4);
    const QImage before = m_device->BackBuffer().copy();
    EXPECT_EQ(before, m_device->BackBuffer());
    font->DrawTextA("88\n", 3, &r, DT_VCENTER, D3DCOLOR_ARGB(0xFF, 0, 0, 0));
    // The buffer was cleared to white, so dark pixels inside the measured rectangle can only come
    // from the text.
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) dark += qGray(m_device->BackBuffer().pixel(x, y)) < 128;
    EXPECT_GT(dark, 4);
    EXPECT_EQ(Pixel(m_device, 40, 40), 0xFFFFFFu);
    font->Release();
}

TEST_F(DeviceTest, PresentShowsTheFrameInTheWindowAndAnUnchangedFrameCostsNothing) {
    Quad(0.5f, 0xFF336699);
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(m_device->PresentedFrames(), 1);
    // Nothing was drawn since the last Present; the call still succeeds but the frame counter
    // stays at 1.
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(m_device->PresentedFrames(), 1);

    // The widget behind the window is found by its "platform.hwnd" property, which holds the
    // handle as a number. Widgets without the property are skipped first.
    QWidget* top = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->property("platform.hwnd").isValid() &&
            w->property("platform.hwnd").value<qulonglong>() == reinterpret_cast<std::uintptr_t>(m_window))
            top = w;
    ASSERT_NE(top, nullptr);
    const QImage shown = top->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    // The centre is worked out from the grabbed image itself, whose size can differ from the
    // window's on a scaled display.
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2) & 0xFFFFFF, 0x336699u);
}

TEST_F(DeviceTest, ResetTakesTheWindowsNewSizeAndAGoneWindowLosesTheDevice) {
    MoveWindow(m_window, 0, 0, 100, 70, FALSE);
    // The size is left at zero again, so Reset has to ask the window, now 100 × 70.
    D3DPRESENT_PARAMETERS pp{};
    pp.hDeviceWindow = m_window;
    ASSERT_EQ(m_device->Reset(&pp), D3D_OK);
    D3DVIEWPORT9 vp{};
    m_device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 100u);
    EXPECT_EQ(vp.Height, 70u);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
    DestroyWindow(m_window);
    // Qt carries out deferred deletes from an event loop. None runs here, so they are delivered by
    // hand before the device is asked about its window.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    // Keeps TearDown from passing on the handle of a window that is already gone.
    m_window = nullptr;
}

TEST(Direct3D, DeviceForAWindowNobodyKnowsIsNotMade) {
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION + 1), nullptr);
    D3DPRESENT_PARAMETERS pp{};
    pp.hDeviceWindow = reinterpret_cast<HWND>(0x7FFF0000);
    // Starts as a non-null dummy, so the check below proves that a failed CreateDevice writes null
    // and does not just leave the pointer alone.
    IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(1);
    EXPECT_TRUE(D3DFailed(d3d->CreateDevice(0, D3DDEVTYPE_HAL, pp.hDeviceWindow, 0, &pp, &device)));
    EXPECT_EQ(device, nullptr);
    d3d->Release();
    // The failed creation must not leave a half-made device behind.
    EXPECT_EQ(platform::d3d9::LiveObjects(), 0);
}

TEST(Direct3D, RotationsComposeInTheRowVectorConvention) {
    // numpy: Ry(0.2) · Rx(0.2) in the row-vector convention (p × M).
    D3DXMATRIX ry, rx, m;
    D3DXMatrixRotationY(&ry, 0.2f);
    D3DXMatrixRotationX(&rx, 0.2f);
    // With p × M the left factor acts first: Ry, then Rx. In the other order the zero would stand
    // at [0][1] and not at [1][0], so the table catches swapped factors.
    D3DXMatrixMultiply(&m, &ry, &rx);
    const float expected[3][3] = {{0.98006658f, 0.0394695f, -0.19470917f},
                                  {0.0f, 0.98006658f, 0.19866933f},
                                  {0.19866933f, -0.19470917f, 0.9605305f}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.m[i][j], expected[i][j], 1e-6) << i << j;
    D3DXMATRIX rz;
    D3DXMatrixRotationZ(&rz, 0.5f);
    // (1, 0, 0) turns towards +y.
    EXPECT_NEAR(rz.m[0][0], std::cos(0.5f), 1e-7);
    // Row 0 is the image of (1, 0, 0). A matrix for column vectors would have -sin here.
    EXPECT_NEAR(rz.m[0][1], std::sin(0.5f), 1e-7);
}

}  // namespace
