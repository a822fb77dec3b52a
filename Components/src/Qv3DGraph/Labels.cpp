// Axis labels, the legend with its box, and the colour scale at the right edge. Every text ends with
// a newline and is measured with it.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Qv3DGraph/GraphDX.h"

namespace {

// printf into a string of whatever length the value needs.
template <typename... Args>
std::string Format(const char* format, Args... args) {
    const int n = std::snprintf(nullptr, 0, format, args...);
    if (n <= 0) return "\n";
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// Whole tick values; 64 bits, so that steps past the largest axis value cannot overflow.
std::string FormatInt(long long v) { return Format("%lld\n", v); }

// A builder asking for more decimals than a float carries gets what is there to show.
constexpr int kMaxPrecision = 40;

}  // namespace

void Qv3dGraphDX::PixelSpan(int pixels, float* dx, float* dy) const {
    int w = 0, h = 0;
    ClientSize(&w, &h);
    PixelToScreen(w / 2 + pixels, h / 2 + pixels, dx, dy);
    *dx = std::fabs(*dx);
    *dy = std::fabs(*dy);
}

std::string Qv3dGraphDX::FormatValue(float v) const {
    const int p = std::clamp(m_builder ? m_builder->GetPrecision() : 0, 0, kMaxPrecision);
    return Format("%.*f\n", p, static_cast<double>(v));
}

void Qv3dGraphDX::AddAxisLabel(float x, float y, float z, const std::string& text, int font) {
    SLabel label;
    label.x = x;
    label.y = y;
    label.z = z;
    label.text = text;
    label.font = static_cast<std::int16_t>(font);
    label.colour = ToD3D(m_settings.fontcolor);
    m_axisLabels.push_back(std::move(label));
}

void Qv3dGraphDX::BuildAxisLabels() {
    m_axisLabels.clear();
    if (!m_dataValid) return;
    // Tick values along a floor edge, as many as fit on the screen, on multiples of the tick step;
    // none at the minimum and none within a seventh of a step of the maximum.
    const auto ticks = [this](float ax, float ay, float bx, float by, float minimum, float maximum, int step,
                              auto&& place) {
        float x1 = ax, y1 = ay, z1 = 0, x2 = bx, y2 = by, z2 = 0;
        Project(&x1, &y1, &z1);
        Project(&x2, &y2, &z2);
        int px1 = 0, py1 = 0, px2 = 0, py2 = 0;
        ScreenToPixel(x1, y1, &px1, &py1);
        ScreenToPixel(x2, y2, &px2, &py2);
        RECT r{0, 0, 0, 0};
        MeasureLabel(&r, 1, FormatInt(static_cast<long long>(maximum)));
        const int w = std::max(1, std::abs(static_cast<int>(r.right - r.left)));
        const int h = std::max(1, std::abs(static_cast<int>(r.bottom - r.top)));
        const int n = std::max({std::abs((px1 - px2) / w) + 1, std::abs((py1 - py2) / h) + 1, 2});
        const long long span = static_cast<long long>(maximum - minimum) / (n - 1);
        const long long labelStep = (span / step + 1) * step;
        for (auto t = static_cast<long long>(static_cast<float>(step) + minimum);
             maximum - static_cast<float>(step) / 7.0f > static_cast<float>(t); t += labelStep)
            place(t);
    };
    ticks(-0.15f, 0.15f, 0.15f, 0.15f, m_xMin, m_xMax, m_xStep,
          [this](long long t) { AddAxisLabel(ToSceneX(static_cast<float>(t)), 0.15f, 0, FormatInt(t), 1); });
    ticks(0.15f, -0.15f, 0.15f, 0.15f, m_yMin, m_yMax, m_yStep,
          [this](long long t) { AddAxisLabel(0.15f, ToSceneY(static_cast<float>(t)), 0, FormatInt(t), 1); });
    for (int i = 1; i <= 4; ++i) {
        const float h = static_cast<float>(i) * 0.3f / 5;
        AddAxisLabel(0.15f, -0.15f, h, FormatValue(FromSceneZ(h)), 1);
    }
    BuildGrid(m_xStep, m_yStep);
    if (m_builder) {
        std::string x, y, value;
        m_builder->GetAxisNames(&x, &y, &value);
        AddAxisLabel(0, 0.18f, 0, x, 0);
        AddAxisLabel(0.18f, 0, 0, y, 0);
        AddAxisLabel(0.15f, -0.15f, 0.30600002f, value, 0);
    }
    // Where the section planes cross the axes and, above the surface, each other.
    const float p = m_section1.Scene(), q = m_section2.Scene();
    AddAxisLabel(p, 0.2f, 0, Format("%.0f\n", static_cast<double>(FromSceneX(p))), 1);
    AddAxisLabel(0.2f, q, 0, Format("%.0f\n", static_cast<double>(FromSceneY(q))), 1);
    if (m_builder) {
        const float v = m_builder->GetValue(FromSceneX(p), FromSceneY(q));
        AddAxisLabel(p, q, ToSceneZ(v) + 0.03f, FormatValue(v), 1);
    }

    // The colour scale's values, right-aligned 25 pixels from the right edge at the heights of the
    // strip's colours they name.
    m_scaleLabels.clear();
    float dx = 0, dy = 0;
    PixelSpan(10, &dx, &dy);
    for (float v = 0.99f; v < 14; v += 2) {
        const float y = v * 2 / 14 - 1;
        SLabel label;
        label.text = FormatValue(FromSceneZ((y + 1) * 0.3f / 2));
        RECT r{0, 0, 0, 0};
        MeasureLabel(&r, 1, label.text);
        const float tw = static_cast<float>(r.right - r.left);
        label.sx = 1 - (tw / 10 + 2.5f) * dx;
        label.sy = y;
        label.font = 1;
        label.colour = ToD3D(m_settings.fontcolor);
        m_scaleLabels.push_back(std::move(label));
    }
}

void Qv3dGraphDX::BuildLegend() {
    m_legendItems.clear();
    float dx = 0, dy = 0;
    PixelSpan(7, &dx, &dy);
    Qv3DGraph::I3DLegend* legend = m_builder && m_dataValid ? m_builder->GetLegend() : nullptr;
    if (!legend) return;
    std::vector<Qv3DGraph::SLegendEntry>* entries = nullptr;
    legend->GetEntries(&entries);
    std::string title;
    legend->GetTitle(&title);
    // The title 14 pixels from the left and top edges, the entries 14 pixels apart below it.
    SLegendItem item;
    item.text = title;
    item.font = 1;
    item.colour = ToD3D(m_settings.legendcolor);
    item.id = -1;
    item.sx = 2 * dx - 1;
    item.sy = 1 - 2 * dy;
    m_legendItems.push_back(item);
    const std::int16_t mode = m_builder->GetMode();
    if (entries) {
        for (std::size_t i = 0; i < entries->size(); ++i) {
            const Qv3DGraph::SLegendEntry& entry = (*entries)[i];
            const bool current = entry.id == mode;
            SLegendItem e;
            e.text = entry.name;
            e.font = current ? 1 : 2;  // the others underlined, offering a click
            e.colour = ToD3D(current ? m_settings.legendselectcolor : m_settings.legendcolor);
            e.id = entry.id;
            e.sx = 2 * dx - 1;
            e.sy = 1 - static_cast<float>(4 + 2 * i) * dy;
            m_legendItems.push_back(std::move(e));
        }
        legend->FreeEntries(&entries);
    }
}

void Qv3dGraphDX::BuildLegendBox() {
    // A title and at least three entries.
    if (m_legendItems.size() < 4) return;
    int left = 0, top = 0;
    ScreenToPixel(m_legendItems[0].sx, m_legendItems[0].sy, &left, &top);
    left -= 4;
    top -= 4;
    LONG right = left, bottom = top;
    for (const SLegendItem& item : m_legendItems) {
        int px = 0, py = 0;
        ScreenToPixel(item.sx, item.sy, &px, &py);
        RECT r{px, py, px, py};
        MeasureLabel(&r, item.font, item.text);
        right = std::max(right, r.right);
        bottom = r.bottom;
    }
    right += 4;
    bottom += 4;
    float l = 0, t = 0, r = 0, b = 0;
    PixelToScreen(left, top, &l, &t);
    PixelToScreen(right, bottom, &r, &b);
    const D3DCOLOR c = ToD3D(m_settings.legendboxcolor);
    const SLitVertex tl{l, t, 1, 0, 0, 0, c}, tr{r, t, 1, 0, 0, 0, c}, br{r, b, 1, 0, 0, 0, c},
        bl{l, b, 1, 0, 0, 0, c};
    std::vector<SLitVertex> box = {tl, tr, br, br, bl, tl};
    if (m_groups2D.size() < 3) m_groups2D.resize(3);
    FillGroup(m_groups2D[kLegendBox], box, D3DPT_TRIANGLELIST, D3DCMP_ALWAYS, 3);
}

void Qv3dGraphDX::BuildColorScale() {
    // Twenty steps up the whole height, 20 pixels wide at the right edge, from the bottom colour to
    // the top colour.
    float x0 = 0, x20 = 0, unused = 0;
    PixelToScreen(0, 0, &x0, &unused);
    PixelToScreen(20, 0, &x20, &unused);
    const float w20 = std::fabs(x0 - x20);
    std::vector<SLitVertex> strip;
    for (int i = 0; i < 20; ++i) {
        const float y0 = static_cast<float>(i) * 2 / 20 - 1, y1 = static_cast<float>(i + 1) * 2 / 20 - 1;
        const D3DCOLOR c0 = HeightColor((y0 + 1) * 0.3f / 2), c1 = HeightColor((y1 + 1) * 0.3f / 2);
        const SLitVertex p{1, y0, 1, 0, 0, 0, c0}, q{1 - w20, y0, 1, 0, 0, 0, c0},
            r{1 - w20, y1, 1, 0, 0, 0, c1}, s{1, y1, 1, 0, 0, 0, c1};
        strip.insert(strip.end(), {p, q, r, r, s, p});
    }
    if (m_groups2D.size() < 3) m_groups2D.resize(3);
    FillGroup(m_groups2D[kColorScale], strip, D3DPT_TRIANGLELIST, D3DCMP_ALWAYS, 3);
}

bool Qv3dGraphDX::HitLabel(const SLabel& label, int px, int py) {
    int left = 0, top = 0;
    ScreenToPixel(label.sx, label.sy, &left, &top);
    RECT r{left, top, left, top};
    if (!MeasureLabel(&r, label.font, label.text)) return false;
    return left <= px && px <= r.right && top <= py && py <= r.bottom;
}
