/*
 * Turns vertex bytes into pixels of a QImage on the CPU and shows that image in a child widget
 * laid over the target window. Direct3DCreate9 gives the factory, whose CreateDevice sizes the
 * image and the depth buffer to the window's client. SetTransform, SetFVF, SetStreamSource and the
 * light and render states are only stored; DrawPrimitive checks the bytes against them, and one
 * drawer per list type sends its vertices through Transform and then writes pixels. Drawing,
 * clearing and text set m_frameChanged, which Present needs before it hands over a frame. Objects
 * count themselves in g_live and are deleted by their first Release.
 */
#include "platform/d3d9/D3D9.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/gdi/QtBridge.h"

namespace platform::d3d9 {
namespace {

// Goes up where a factory, device, vertex buffer or font is made and down in its Release. A new
// path that makes or deletes one of them must keep the pair, or LiveObjects reports a wrong
// number.
std::atomic<int> g_live{0};

// The window layer marks a window's widgets with its handle; the client is the deepest of them. The
// lookup goes through Qt, so that a library with its own copy of the layer finds its host's windows.
QWidget* ClientWidget(HWND window) {
    // allWidgets needs a QApplication; under a plain QCoreApplication, or with none at all, no
    // window can be found.
    if (!window || !qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    const auto handle = static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(window));
    QWidget* best = nullptr;
    for (QWidget* w : QApplication::allWidgets()) {
        const QVariant v = w->property("platform.hwnd");
        if (!v.isValid() || v.value<qulonglong>() != handle) continue;
        // The candidate is replaced only by one of its own descendants, so the order in which Qt
        // lists the widgets does not matter along one chain: a parent met after its child leaves
        // the child in place.
        if (!best || best->isAncestorOf(w)) best = w;
    }
    return best;
}

// Shows the presented frame over the client area; the window's mouse input goes past it.
class FrameView : public QWidget {
public:
    // The client is the Qt parent and deletes this view with itself, so the presenter may hold it
    // only through a QPointer.
    explicit FrameView(QWidget* client) : QWidget(client) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The frame covers the whole view, so Qt need not clear the background before each paint.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(client->rect());
        show();
    }
    // The assignment shares the pixels with the device's image. The device's next write detaches
    // its own copy, so a paint that comes later still shows the frame as it was presented.
    void SetFrame(const QImage& frame) {
        m_frame = frame;
        // The view has no resize handling of its own; it takes a new client size here, with the
        // next presented frame.
        if (parentWidget() && geometry() != parentWidget()->rect()) setGeometry(parentWidget()->rect());
        raise();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, m_frame);
    }

private:
    QImage m_frame;
};

}  // namespace

// Holds the widget side of a device: the view that shows its frames and the client found for its
// window. Both are QPointers, since Qt may destroy either widget while the device lives on.
class FramePresenter {
public:
    QPointer<FrameView> view;
    // The pointer is null when the client has already taken the view with it, and the delete then
    // does nothing.
    ~FramePresenter() { delete view.data(); }

    // The device window's client, looked up once: every Draw asks for it, and the search goes over
    // all the program's widgets.
    QWidget* Client(HWND window) {
        const auto handle = static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(window));
        // The property is compared again because Present may ask for another window than the
        // device's own. A failed search leaves null behind, so the next call searches again.
        if (!m_client || m_client->property("platform.hwnd").value<qulonglong>() != handle)
            m_client = ClientWidget(window);
        return m_client.data();
    }

private:
    QPointer<QWidget> m_client;
};

int LiveObjects() { return g_live.load(); }

// On failure the two outputs keep the values they had.
bool WindowClientSize(HWND window, int* width, int* height) {
    QWidget* client = ClientWidget(window);
    if (!client) return false;
    *width = client->width();
    *height = client->height();
    return true;
}

}  // namespace platform::d3d9

using platform::d3d9::FramePresenter;

// --- D3DX ------------------------------------------------------------------------------------------

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
    std::memset(out->m, 0, sizeof out->m);
    for (int i = 0; i < 4; ++i) out->m[i][i] = 1.0f;
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    // The product is gathered aside, since writing straight into out would change an operand still
    // being read when out is a or b.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a->m[i][k] * b->m[k][j];
            r.m[i][j] = s;
        }
    *out = r;
    return out;
}

namespace {

// A turn in the plane of axes i and j, from i towards j (row vectors).
D3DXMATRIX* Rotation(D3DXMATRIX* out, float angle, int i, int j) {
    // With i = 0, j = 1 and a quarter turn, c is 0 and s is 1, so the row (1, 0, 0) becomes (0, 1,
    // 0): the first axis moves onto the second.
    D3DXMatrixIdentity(out);
    const float c = std::cos(angle), s = std::sin(angle);
    out->m[i][i] = c;
    out->m[i][j] = s;
    out->m[j][i] = -s;
    out->m[j][j] = c;
    return out;
}

}  // namespace

D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle) { return Rotation(out, angle, 1, 2); }
// The pair is z towards x, not x towards z, which keeps the cyclic order of the other two;
// swapping the indices would reverse the turn.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle) { return Rotation(out, angle, 2, 0); }
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle) { return Rotation(out, angle, 0, 1); }

D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    // Built in full before it is stored, so out may be one of the operands.
    const D3DXVECTOR3 r{a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
    *out = r;
    return out;
}

float D3DXVec3Length(const D3DXVECTOR3* v) { return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z); }

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) {
    // The length is taken before out is written, so out may be v itself, as in Transform.
    const float l = D3DXVec3Length(v);
    *out = l > 0 ? D3DXVECTOR3{v->x / l, v->y / l, v->z / l} : D3DXVECTOR3{0, 0, 0};
    return out;
}

// --- Direct3D object ------------------------------------------------------------------------------

IDirect3D9* Direct3DCreate9(UINT version) {
    if (version != D3D_SDK_VERSION) return nullptr;
    ++platform::d3d9::g_live;
    return new IDirect3D9;
}

// There is no reference count: one call ends the object. A device holds no pointer to its factory
// and goes on without it.
ULONG IDirect3D9::Release() {
    --platform::d3d9::g_live;
    delete this;
    return 0;
}

// The answer is a fixed mode, not a reading of the real screen.
D3DHRESULT IDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
    if (adapter != D3DADAPTER_DEFAULT || !mode) return D3DERR_INVALIDCALL;
    *mode = D3DDISPLAYMODE{1920, 1080, 60, D3DFMT_X8R8G8B8};
    return D3D_OK;
}

// Of the parameters only hDeviceWindow is read; the buffer size comes from the window's client.
// Once out itself is known to be valid it is set to null, so a refused call leaves no stale
// pointer.
D3DHRESULT IDirect3D9::CreateDevice(UINT adapter, int type, HWND focus, DWORD,
                                    D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL || !parameters) return D3DERR_INVALIDCALL;
    // The device window goes before the focus window, which serves only when the first is null.
    const HWND window = parameters->hDeviceWindow ? parameters->hDeviceWindow : focus;
    int w = 0, h = 0;
    if (!platform::d3d9::WindowClientSize(window, &w, &h)) return D3DERR_INVALIDCALL;
    auto* device = new IDirect3DDevice9(window);
    if (!device->SizeBuffers()) {
        // Release rather than a plain delete, so that the count raised by the constructor comes
        // down again.
        device->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *out = device;
    return D3D_OK;
}

// --- vertex buffers -------------------------------------------------------------------------------

D3DHRESULT IDirect3DVertexBuffer9::Lock(UINT offset, UINT size, void** data, DWORD) {
    // The size is compared with what remains after the offset, as offset + size could wrap around.
    // With 100 bytes and offset 60, a size of 50 is refused because only 40 are left. A second
    // lock before Unlock is refused too.
    if (!data || m_locked || offset > m_bytes.size() || size > m_bytes.size() - offset)
        return D3DERR_INVALIDCALL;
    m_locked = true;
    *data = m_bytes.data() + offset;
    return D3D_OK;
}

// DrawPrimitive refuses a locked buffer, so a filled buffer must be unlocked before it is drawn
// from.
D3DHRESULT IDirect3DVertexBuffer9::Unlock() {
    if (!m_locked) return D3DERR_INVALIDCALL;
    m_locked = false;
    return D3D_OK;
}

ULONG IDirect3DVertexBuffer9::Release() {
    --platform::d3d9::g_live;
    delete this;
    return 0;
}

// --- fonts ----------------------------------------------------------------------------------------

D3DHRESULT D3DXCreateFont(IDirect3DDevice9* device, HFONT font, ID3DXFont** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    LOGFONT lf{};
    // The font is read back as its description, from which a font of its own is made below; a
    // handle that does not give a whole LOGFONT is refused.
    if (!device || !font || GetObject(font, sizeof lf, &lf) != static_cast<int>(sizeof lf))
        return D3DERR_INVALIDCALL;
    HFONT copy = CreateFontIndirect(&lf);
    if (!copy) return D3DERR_INVALIDCALL;
    ++platform::d3d9::g_live;
    *out = new ID3DXFont(*device, copy);
    return D3D_OK;
}

// Deletes the copy made in D3DXCreateFont, not the caller's font. The device is held by reference
// and must be alive whenever text is drawn.
ID3DXFont::~ID3DXFont() { DeleteObject(m_font); }

ULONG ID3DXFont::Release() {
    --platform::d3d9::g_live;
    delete this;
    return 0;
}

int ID3DXFont::DrawTextA(const char* text, int count, RECT* rect, DWORD format, D3DCOLOR colour) {
    if (!text || !rect) return 0;
    // Measuring uses a memory DC and leaves the back buffer and m_frameChanged alone, so it does
    // not cause another Present.
    if (format & DT_CALCRECT) {
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, m_font);
        const int height = DrawText(dc, text, count, rect, format);
        DeleteDC(dc);
        return height;
    }
    QImage& target = m_device.m_target;
    if (target.isNull()) return 0;
    QPainter painter(&target);
    HDC dc = platform::gdi::CreatePainterDC(painter);
    SelectObject(dc, m_font);
    // Only the glyphs are painted; the scene behind the text stays visible.
    SetBkMode(dc, TRANSPARENT);
    // D3DCOLOR keeps red in bits 16 to 23 while a GDI colour keeps it lowest, hence the unpacking:
    // 0xFF112233 becomes RGB(0x11, 0x22, 0x33). The alpha byte is dropped, so text is opaque.
    SetTextColor(dc, RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
    const int height = DrawText(dc, text, count, rect, format);
    // The DC draws through the painter, so it goes first, while the painter still exists.
    DeleteDC(dc);
    m_device.m_frameChanged = true;
    return height;
}

// --- device ---------------------------------------------------------------------------------------

IDirect3DDevice9::IDirect3DDevice9(HWND window)
    : m_window(window), m_presenter(std::make_unique<FramePresenter>()) {
    // The constructor gives only the starting state: all matrices are identity, and the normal
    // matrix agrees with them. There are no buffers until SizeBuffers has run, which CreateDevice
    // does before it hands the device out.
    ++platform::d3d9::g_live;
    D3DXMatrixIdentity(&m_world);
    D3DXMatrixIdentity(&m_view);
    D3DXMatrixIdentity(&m_projection);
    D3DXMatrixIdentity(&m_transform);
    std::memset(m_normal, 0, sizeof m_normal);
    for (int i = 0; i < 3; ++i) m_normal[i][i] = 1.0f;
}

// Defined here because the header only declares FramePresenter, and the unique_ptr needs the whole
// type to delete it.
IDirect3DDevice9::~IDirect3DDevice9() = default;

ULONG IDirect3DDevice9::Release() {
    --platform::d3d9::g_live;
    delete this;
    return 0;
}

// Sets the width, height, image and depth buffer together; the drawers index both buffers by
// m_width and m_height, so these must change nowhere else. The old picture is lost: the new one
// starts black, with each depth at 1, the far end.
bool IDirect3DDevice9::SizeBuffers() {
    QWidget* client = m_presenter->Client(m_window);
    if (!client) return false;
    // A window not laid out yet still gets a frame to draw into.
    m_width = std::max(client->width(), 1);
    m_height = std::max(client->height(), 1);
    m_target = QImage(m_width, m_height, QImage::Format_RGB32);
    if (m_target.isNull()) return false;
    m_target.fill(0);
    m_depth.assign(static_cast<std::size_t>(m_width) * m_height, 1.0f);
    m_frameChanged = true;
    return true;
}

// Asks only whether a client widget still carries the window's handle.
D3DHRESULT IDirect3DDevice9::TestCooperativeLevel() {
    return m_presenter->Client(m_window) ? D3D_OK : D3DERR_DEVICELOST;
}

// Only the buffers start afresh; transforms, light, render states and the vertex stream stay as
// they were set.
D3DHRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* parameters) {
    if (!parameters) return D3DERR_INVALIDCALL;
    if (parameters->hDeviceWindow) m_window = parameters->hDeviceWindow;
    return SizeBuffers() ? D3D_OK : D3DERR_DEVICELOST;
}

D3DHRESULT IDirect3DDevice9::Clear(DWORD count, const void* rects, DWORD flags, D3DCOLOR colour, float z,
                                   DWORD) {
    // Clearing is for the whole buffer only, so a list of rectangles is refused rather than
    // ignored.
    if (count != 0 || rects) return D3DERR_INVALIDCALL;
    // The top byte is forced to 0xFF, as the image's RGB32 format expects, whatever alpha the
    // caller gives.
    if (flags & D3DCLEAR_TARGET) m_target.fill(colour | 0xFF000000u);
    if (flags & D3DCLEAR_ZBUFFER) std::fill(m_depth.begin(), m_depth.end(), z);
    m_frameChanged = true;
    return D3D_OK;
}

// Primitives are drawn at once by DrawPrimitive, so there is nothing to open or close around a
// scene.
D3DHRESULT IDirect3DDevice9::BeginScene() { return D3D_OK; }
D3DHRESULT IDirect3DDevice9::EndScene() { return D3D_OK; }

D3DHRESULT IDirect3DDevice9::Present(const RECT*, const RECT*, HWND window, const void*) {
    // A frame already shown costs nothing more.
    if (!m_frameChanged) return D3D_OK;
    QWidget* client = m_presenter->Client(window ? window : m_window);
    if (!client) return D3DERR_DEVICELOST;
    // The view is null before the first frame and after its client was destroyed; a frame for
    // another window needs a new view under that client.
    if (!m_presenter->view || m_presenter->view->parentWidget() != client) {
        delete m_presenter->view.data();
        m_presenter->view = new platform::d3d9::FrameView(client);
    }
    m_presenter->view->SetFrame(m_target);
    // Cleared only after the hand-over, so a frame refused for want of a window is still pending
    // at the next call.
    m_frameChanged = false;
    ++m_presented;
    return D3D_OK;
}

D3DHRESULT IDirect3DDevice9::CreateVertexBuffer(UINT length, DWORD, DWORD fvf, int,
                                                IDirect3DVertexBuffer9** out, void*) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (length == 0) return D3DERR_INVALIDCALL;
    ++platform::d3d9::g_live;
    *out = new IDirect3DVertexBuffer9(length, fvf);
    return D3D_OK;
}

// The format decides how Transform reads a vertex. The stride given to SetStreamSource must cover
// it: position, normal and colour take 12 + 12 + 4 = 28 bytes.
D3DHRESULT IDirect3DDevice9::SetFVF(DWORD fvf) {
    m_fvf = fvf;
    return D3D_OK;
}

// Only the pointer is kept and the buffer's life is not prolonged, so it must outlive the draws
// that use it, or be replaced here first.
D3DHRESULT IDirect3DDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                                             UINT stride) {
    if (stream != 0) return D3DERR_INVALIDCALL;
    m_stream = buffer;
    m_streamOffset = offset;
    m_stride = stride;
    return D3D_OK;
}

// States that are not handled are accepted with D3D_OK, so a caller cannot tell from the result
// whether one has an effect.
D3DHRESULT IDirect3DDevice9::SetRenderState(int state, DWORD value) {
    switch (state) {
        case D3DRS_ZENABLE:
            m_zEnable = value != 0;
            break;
        case D3DRS_ZFUNC:
            m_zFunc = static_cast<int>(value);
            break;
        case D3DRS_LIGHTING:
            m_lighting = value != 0;
            break;
        // Both sources share one flag; the one set last decides for diffuse and ambient together.
        case D3DRS_DIFFUSEMATERIALSOURCE:
        case D3DRS_AMBIENTMATERIALSOURCE:
            m_colourMaterial = value == D3DMCS_COLOR1;
            break;
        default:
            break;  // clipping and the rest: everything is drawn clipped to the viewport
    }
    return D3D_OK;
}

// Each accepted call derives both the full transform and the normal matrix anew, so Transform can
// use them without checking for staleness.
D3DHRESULT IDirect3DDevice9::SetTransform(int state, const D3DXMATRIX* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    if (state == D3DTS_WORLD)
        m_world = *matrix;
    else if (state == D3DTS_VIEW)
        m_view = *matrix;
    else if (state == D3DTS_PROJECTION)
        m_projection = *matrix;
    else
        return D3DERR_INVALIDCALL;
    D3DXMATRIX wv;
    // Points are rows, so the matrix applied first stands on the left: world, then view, then
    // projection.
    D3DXMatrixMultiply(&wv, &m_world, &m_view);
    D3DXMatrixMultiply(&m_transform, &wv, &m_projection);
    // Normals go by the inverse transpose of world × view and are not normalised again, as the
    // fixed pipeline does without its normalising state.
    const auto& a = wv.m;
    const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1], c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2],
                c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    // A world-view matrix that flattens space has no inverse. The normals become zero, which
    // leaves lit vertices with the ambient part alone. The limit is absolute: a uniform scale of
    // 1e-7 gives a determinant of 1e-21 and counts as flat.
    if (std::fabs(det) < 1e-20f) {
        std::memset(m_normal, 0, sizeof m_normal);
        return D3D_OK;
    }
    // inverse = adjugate / det; its transpose is the cofactor matrix / det.
    const float cof[3][3] = {{c00, c01, c02},
                             {a[0][2] * a[2][1] - a[0][1] * a[2][2], a[0][0] * a[2][2] - a[0][2] * a[2][0],
                              a[0][1] * a[2][0] - a[0][0] * a[2][1]},
                             {a[0][1] * a[1][2] - a[0][2] * a[1][1], a[0][2] * a[1][0] - a[0][0] * a[1][2],
                              a[0][0] * a[1][1] - a[0][1] * a[1][0]}};
    // n' = n × (A⁻¹)ᵀ, so row i of that matrix is column i of A⁻¹ = row i of the cofactors / det.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m_normal[i][j] = cof[i][j] / det;
    return D3D_OK;
}

// The structure is copied, so the caller may change or drop it; a later change needs another call.
// Transform reads only the direction and the ambient and diffuse colours.
D3DHRESULT IDirect3DDevice9::SetLight(DWORD index, const D3DLIGHT9* light) {
    if (index != 0 || !light) return D3DERR_INVALIDCALL;
    m_light = *light;
    return D3D_OK;
}

D3DHRESULT IDirect3DDevice9::LightEnable(DWORD index, BOOL enable) {
    if (index != 0) return D3DERR_INVALIDCALL;
    m_lightOn = enable != 0;
    return D3D_OK;
}

D3DHRESULT IDirect3DDevice9::GetViewport(D3DVIEWPORT9* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = D3DVIEWPORT9{0, 0, static_cast<DWORD>(m_width), static_cast<DWORD>(m_height), 0.0f, 1.0f};
    return D3D_OK;
}

// Takes one vertex from raw bytes to pixel position, depth and final colour. It rejects nothing:
// the drawers must look at w before they use the position.
IDirect3DDevice9::Vertex IDirect3DDevice9::Transform(const std::uint8_t* data, bool lit) const {
    float p[3];
    // Copied rather than cast, since an offset or stride may leave the floats unaligned.
    std::memcpy(p, data, sizeof p);
    const auto& t = m_transform.m;
    const float x = p[0] * t[0][0] + p[1] * t[1][0] + p[2] * t[2][0] + t[3][0];
    const float y = p[0] * t[0][1] + p[1] * t[1][1] + p[2] * t[2][1] + t[3][1];
    const float z = p[0] * t[0][2] + p[1] * t[1][2] + p[2] * t[2][2] + t[3][2];
    const float w = p[0] * t[0][3] + p[1] * t[1][3] + p[2] * t[2][3] + t[3][3];
    Vertex v{};
    v.w = w;
    // A zero w would divide by zero; the drawers drop such a vertex, so the substitute value does
    // not reach the screen.
    const float iw = w != 0 ? 1.0f / w : 0.0f;
    // Clip space -1 to 1 becomes 0 to the width: at 800 pixels, -1 gives 0, 0 gives 400 and 1
    // gives 800. The y axis is turned over because image rows run downwards.
    v.x = (x * iw + 1.0f) * 0.5f * static_cast<float>(m_width);
    v.y = (1.0f - y * iw) * 0.5f * static_cast<float>(m_height);
    v.z = z * iw;
    // The fields follow the position in a fixed order, and an absent one takes no room. With all
    // of them present the normal is at 12, the size at 24 and the colour at 28; without a normal
    // the size is at 12.
    std::size_t at = 12;
    float normal[3] = {0, 0, 0};
    if (m_fvf & D3DFVF_NORMAL) {
        std::memcpy(normal, data + at, sizeof normal);
        at += 12;
    }
    v.size = 1.0f;
    if (m_fvf & D3DFVF_PSIZE) {
        std::memcpy(&v.size, data + at, 4);
        at += 4;
    }
    // A vertex without a colour counts as white.
    D3DCOLOR colour = 0xFFFFFFFF;
    if (m_fvf & D3DFVF_DIFFUSE) std::memcpy(&colour, data + at, 4);
    float r = static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
          g = static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
          b = static_cast<float>(colour & 0xFF) / 255.0f;
    if (lit) {
        // Without a material of its own the colour comes from the vertex (the only source kept).
        const float mr = m_colourMaterial ? r : 0, mg = m_colourMaterial ? g : 0,
                    mb = m_colourMaterial ? b : 0;
        float cr = 0, cg = 0, cb = 0;
        // With the light off the sums stay zero, so a lit vertex turns black rather than keeping
        // its own colour.
        if (m_lightOn) {
            float n[3];
            for (int j = 0; j < 3; ++j)
                n[j] = normal[0] * m_normal[0][j] + normal[1] * m_normal[1][j] + normal[2] * m_normal[2][j];
            // The light's direction into eye space by the view matrix.
            const auto& vm = m_view.m;
            const D3DXVECTOR3& d = m_light.Direction;
            float l[3];
            // Only the upper 3 by 3 part is used, since a direction must not be moved by the
            // view's translation.
            for (int j = 0; j < 3; ++j) l[j] = d.x * vm[0][j] + d.y * vm[1][j] + d.z * vm[2][j];
            D3DXVECTOR3 ld{l[0], l[1], l[2]};
            D3DXVec3Normalize(&ld, &ld);
            // The direction points away from the light, hence the minus: a normal of (0, 0, -1)
            // against a direction of (0, 0, 1) gives full light, 1. Surfaces turned away are cut
            // to 0, or they would take away from the ambient part.
            const float dot = std::max(0.0f, -(n[0] * ld.x + n[1] * ld.y + n[2] * ld.z));
            // With ambient 0.2, diffuse 0.8, a vertex red of 1 and dot 0.5 the sum is 0.2 + 0.4 =
            // 0.6, stored as 153 of 255. Sums above 1 are clamped below.
            cr = m_light.Ambient.r * mr + m_light.Diffuse.r * mr * dot;
            cg = m_light.Ambient.g * mg + m_light.Diffuse.g * mg * dot;
            cb = m_light.Ambient.b * mb + m_light.Diffuse.b * mb * dot;
        }
        r = std::clamp(cr, 0.0f, 1.0f);
        g = std::clamp(cg, 0.0f, 1.0f);
        b = std::clamp(cb, 0.0f, 1.0f);
    }
    v.r = r * 255.0f;
    v.g = g * 255.0f;
    v.b = b * 255.0f;
    return v;
}

namespace {

std::uint32_t Pack(float r, float g, float b) {
    // Half is added so that the cast rounds instead of cutting off: 152.6 becomes 153. The clamp
    // catches interpolated values just outside 0 to 255, which would otherwise spill into the
    // neighbouring channel.
    const auto c = [](float v) { return static_cast<std::uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
    return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

}  // namespace

// Writes one pixel for points and lines. DrawTriangles does the same depth work inline, so a
// change to the rule here belongs there too.
void IDirect3DDevice9::Plot(int x, int y, float z, std::uint32_t colour) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    float& depth = m_depth[static_cast<std::size_t>(y) * m_width + x];
    if (m_zEnable) {
        // An equal depth passes, so of two things at the same depth the later one shows. Any
        // comparison other than D3DCMP_LESSEQUAL lets every pixel through, yet still writes its
        // depth while z is enabled.
        if (m_zFunc == D3DCMP_LESSEQUAL && !(z <= depth)) return;
        depth = z;
    }
    reinterpret_cast<std::uint32_t*>(m_target.scanLine(y))[x] = colour;
}

D3DHRESULT IDirect3DDevice9::DrawPrimitive(int type, UINT start, UINT count) {
    if (!m_stream || m_stride == 0 || m_stream->m_locked) return D3DERR_INVALIDCALL;
    const UINT perPrimitive = type == D3DPT_POINTLIST      ? 1
                              : type == D3DPT_LINELIST     ? 2
                              : type == D3DPT_TRIANGLELIST ? 3
                                                           : 0;
    if (perPrimitive == 0) return D3DERR_INVALIDCALL;
    // The start counts vertices, not primitives, and the products are widened before they are
    // multiplied. With stride 16, start 2, no offset and 3 triangles, first is 32 and need is 3 ×
    // 3 × 16 = 144, so the buffer must hold 176 bytes.
    const std::size_t first = m_streamOffset + static_cast<std::size_t>(start) * m_stride;
    const std::size_t need = static_cast<std::size_t>(count) * perPrimitive * m_stride;
    if (first > m_stream->m_bytes.size() || need > m_stream->m_bytes.size() - first)
        return D3DERR_INVALIDCALL;
    const std::uint8_t* data = m_stream->m_bytes.data() + first;
    if (type == D3DPT_POINTLIST)
        DrawPoints(data, m_stride, count);
    else if (type == D3DPT_LINELIST)
        DrawLines(data, m_stride, count);
    else
        DrawTriangles(data, m_stride, count);
    m_frameChanged = true;
    return D3D_OK;
}

void IDirect3DDevice9::DrawPoints(const std::uint8_t* data, UINT stride, UINT count) {
    // Lighting needs a normal; a format without one keeps its vertex colours even while lighting
    // is on.
    const bool lit = m_lighting && (m_fvf & D3DFVF_NORMAL);
    for (UINT i = 0; i < count; ++i) {
        const Vertex v = Transform(data + static_cast<std::size_t>(i) * stride, lit);
        // A point at or behind the eye is dropped. The negated form also drops a w that is not a
        // number.
        if (!(v.w > 0)) continue;
        // A square of the point's size centred on it.
        const float half = std::max(v.size, 1.0f) / 2.0f;
        // Pixel centres are at whole coordinates.
        const int x0 = static_cast<int>(std::ceil(v.x - half)), x1 = static_cast<int>(std::ceil(v.x + half));
        const int y0 = static_cast<int>(std::ceil(v.y - half)), y1 = static_cast<int>(std::ceil(v.y + half));
        const std::uint32_t c = Pack(v.r, v.g, v.b);
        // The range is cut to the buffer before the loops, so a huge point costs no more than the
        // pixels that can be seen.
        for (int y = std::max(y0, 0); y < std::min(y1, m_height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, m_width); ++x) Plot(x, y, v.z, c);
    }
}

void IDirect3DDevice9::DrawLines(const std::uint8_t* data, UINT stride, UINT count) {
    const bool lit = m_lighting && (m_fvf & D3DFVF_NORMAL);
    for (UINT i = 0; i < count; ++i) {
        const Vertex a = Transform(data + static_cast<std::size_t>(2 * i) * stride, lit);
        const Vertex b = Transform(data + static_cast<std::size_t>(2 * i + 1) * stride, lit);
        // There is no clipping at the eye: a line with one end behind it is left out whole.
        if (!(a.w > 0) || !(b.w > 0)) continue;
        // Clip the segment's parameter range to the viewport (Liang-Barsky), then step pixel by pixel.
        float t0 = 0, t1 = 1;
        const float dx = b.x - a.x, dy = b.y - a.y;
        // For each border the visible part satisfies t × p <= q. The borders lie one pixel outside
        // the buffer, and Plot refuses what falls there. From x = -101 to 99, the left border
        // gives -100 / -200 = 0.5, where x is -1.
        const float p[4] = {-dx, dx, -dy, dy};
        const float q[4] = {a.x + 1, static_cast<float>(m_width) - a.x, a.y + 1,
                            static_cast<float>(m_height) - a.y};
        bool visible = true;
        for (int k = 0; k < 4 && visible; ++k) {
            // The line runs parallel to this border and does not cross it, so it is either wholly
            // inside or wholly out; dividing would fail here.
            if (p[k] == 0) {
                visible = q[k] >= 0;
            } else {
                const float r = q[k] / p[k];
                if (p[k] < 0)
                    t0 = std::max(t0, r);
                else
                    t1 = std::min(t1, r);
                visible = t0 <= t1;
            }
        }
        if (!visible) continue;
        // Measured along the longer axis, so that one step moves at most one pixel and leaves no
        // gaps: dx = 10 and dy = 4 take 10 steps.
        const float len = std::max(std::fabs(dx), std::fabs(dy)) * (t1 - t0);
        // At least one step, since a line of no length would otherwise divide by zero below.
        const int steps = std::max(1, static_cast<int>(std::ceil(len)));
        for (int s = 0; s <= steps; ++s) {
            // The parameter still runs over the unclipped line, so clipping does not shift its
            // depth or colours.
            const float t = t0 + (t1 - t0) * static_cast<float>(s) / static_cast<float>(steps);
            const int x = static_cast<int>(std::floor(a.x + dx * t + 0.5f));
            const int y = static_cast<int>(std::floor(a.y + dy * t + 0.5f));
            Plot(x, y, a.z + (b.z - a.z) * t,
                 Pack(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t));
        }
    }
}

void IDirect3DDevice9::DrawTriangles(const std::uint8_t* data, UINT stride, UINT count) {
    const bool lit = m_lighting && (m_fvf & D3DFVF_NORMAL);
    // Asking for the bits once detaches the image from a frame still shown in the view, before the
    // first write, and spares a lookup per pixel.
    const auto* const pixels = reinterpret_cast<std::uint32_t*>(m_target.bits());
    const int pitch = m_target.bytesPerLine() / 4;
    for (UINT i = 0; i < count; ++i) {
        const Vertex v0 = Transform(data + static_cast<std::size_t>(3 * i) * stride, lit);
        const Vertex v1 = Transform(data + static_cast<std::size_t>(3 * i + 1) * stride, lit);
        const Vertex v2 = Transform(data + static_cast<std::size_t>(3 * i + 2) * stride, lit);
        // A triangle with any corner at or behind the eye is left out whole, as lines are.
        if (!(v0.w > 0) || !(v1.w > 0) || !(v2.w > 0)) continue;
        // Counter-clockwise on the screen (y down) is a back face, culled as the device's default does.
        const float area = (v1.x - v0.x) * (v2.y - v0.y) - (v1.y - v0.y) * (v2.x - v0.x);
        // The value is twice the area. Corners (0,0), (10,0), (0,10) give 100 and are drawn; the
        // reverse order gives -100. Dropping zero as well keeps the division below valid.
        if (!(area > 0)) continue;
        // The box holds the pixel centres that can lie inside, cut to the buffer; this is the only
        // clipping, and the row writes below rely on it.
        const int x0 = std::max(0, static_cast<int>(std::ceil(std::min({v0.x, v1.x, v2.x}))));
        const int x1 = std::min(m_width - 1, static_cast<int>(std::floor(std::max({v0.x, v1.x, v2.x}))));
        const int y0 = std::max(0, static_cast<int>(std::ceil(std::min({v0.y, v1.y, v2.y}))));
        const int y1 = std::min(m_height - 1, static_cast<int>(std::floor(std::max({v0.y, v1.y, v2.y}))));
        if (x0 > x1 || y0 > y1) continue;
        const float inv = 1.0f / area;
        // Edge functions at pixel centres (whole coordinates), stepped along each row; a centre
        // exactly on an edge belongs to the triangle only on a top or left edge, so neighbours share
        // no pixel. The steps are exact on whole coordinates, as a full-view quad's are.
        const auto edge = [](const Vertex& a, const Vertex& b, float x, float y) {
            return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        };
        const auto topLeft = [](const Vertex& a, const Vertex& b) {
            // With corners clockwise on the screen, a top edge runs level to the right and a left
            // edge runs upwards.
            return (a.y == b.y && b.x > a.x) || b.y < a.y;
        };
        const bool tl0 = topLeft(v1, v2), tl1 = topLeft(v2, v0), tl2 = topLeft(v0, v1);
        // Moving one pixel right changes an edge function by minus the edge's rise in y, so each
        // row needs only additions.
        const float d0 = -(v2.y - v1.y), d1 = -(v0.y - v2.y), d2 = -(v1.y - v0.y);
        const bool zTest = m_zEnable && m_zFunc == D3DCMP_LESSEQUAL, zWrite = m_zEnable;
        for (int y = y0; y <= y1; ++y) {
            const float fy = static_cast<float>(y);
            auto* row = const_cast<std::uint32_t*>(pixels) + static_cast<std::size_t>(y) * pitch;
            float* depthRow = m_depth.data() + static_cast<std::size_t>(y) * m_width;
            const float fx0 = static_cast<float>(x0);
            // Started anew on each row, so rounding from the steps does not pile up down the
            // triangle.
            float e0 = edge(v1, v2, fx0, fy), e1 = edge(v2, v0, fx0, fy), e2 = edge(v0, v1, fx0, fy);
            for (int x = x0; x <= x1; ++x, e0 += d0, e1 += d1, e2 += d2) {
                if (e0 < 0 || e1 < 0 || e2 < 0) continue;
                if ((e0 == 0 && !tl0) || (e1 == 0 && !tl1) || (e2 == 0 && !tl2)) continue;
                // Each edge function weighs the corner opposite it, and together the weights make
                // 1. In the triangle (0,0), (10,0), (0,10) the pixel (2,3) has 50, 20 and 30 of
                // 100, so weights 0.5, 0.2 and 0.3.
                const float b0 = e0 * inv, b1 = e1 * inv, b2 = e2 * inv;
                const float z = b0 * v0.z + b1 * v1.z + b2 * v2.z;
                // The test comes before both writes, so a hidden pixel changes neither depth nor
                // colour.
                if (zTest && !(z <= depthRow[x])) continue;
                if (zWrite) depthRow[x] = z;
                row[x] = Pack(b0 * v0.r + b1 * v1.r + b2 * v2.r, b0 * v0.g + b1 * v1.g + b2 * v2.g,
                              b0 * v0.b + b1 * v1.b + b2 * v2.b);
            }
        }
    }
}
