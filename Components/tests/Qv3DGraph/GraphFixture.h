#pragma once
// A graph on an 800 × 600 window offscreen, over a builder the test shapes before Create.

#include <gtest/gtest.h>

#include <QColor>
#include <cstdlib>
#include <memory>

#include "Qv3DGraph/GraphDX.h"
#include "platform/ui/Window.h"
#include "Qv3DGraph/Builders.h"

namespace test3d {

class GraphTest : public testing::Test {
protected:
    void SetUp() override {
        m_window = CreateWindowEx(0, kPlatformWindowClass, "", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override {
        m_graph.reset();
        DestroyWindow(m_window);
        EXPECT_EQ(m_builder.outstanding, 0) << "a grid was not freed";
        EXPECT_EQ(m_legend.outstanding, 0) << "a legend list was not freed";
    }
    // As Qv3DGraph_Create does: Build, then the device and the first scene.
    Qv3dGraphDX& Make() {
        m_graph = std::make_unique<Qv3dGraphDX>(&m_builder);
        m_graph->m_clock = [this] { return m_now; };
        m_builder.Build(m_graph->m_gridSize);
        m_graph->Create(m_window);
        return *m_graph;
    }
    void UseLegend(int entries, std::int16_t mode) {
        m_legend.entries.clear();
        for (int i = 0; i < entries; ++i)
            m_legend.entries.push_back({"Вид " + std::to_string(i), static_cast<std::int16_t>(i)});
        m_builder.legend = &m_legend;
        m_builder.mode = mode;
    }
    QRgb Pixel(int x, int y) { return m_graph->m_device->BackBuffer().pixel(x, y) & 0xFFFFFF; }
    // Whether a pixel is the colour within a few steps per channel (gradients end within a pixel).
    bool Near(int x, int y, QRgb colour, int tolerance = 4) {
        const QRgb p = Pixel(x, y);
        return std::abs(qRed(p) - qRed(colour)) <= tolerance &&
               std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
               std::abs(qBlue(p) - qBlue(colour)) <= tolerance;
    }
    std::size_t Vertices(const Qv3dGraphDX::SPrimitiveGroup& group) const {
        const std::size_t per = group.type == D3DPT_TRIANGLELIST ? 3 : group.type == D3DPT_LINELIST ? 2 : 1;
        std::size_t n = 0;
        for (UINT c : group.counts) n += c * per;
        return n;
    }

    HWND m_window = nullptr;
    FunctionBuilder m_builder;
    Legend m_legend;
    std::unique_ptr<Qv3dGraphDX> m_graph;
    std::int64_t m_now = 1000;
};

}  // namespace test3d
