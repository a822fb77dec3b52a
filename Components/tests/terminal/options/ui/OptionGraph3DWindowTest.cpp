// The 3-D option graph window offscreen, in a plain parent window, with the real surface library:
// what a missing library leaves, a resize that gives the library an image of the new size, and the
// graphs a closed window frees.
#include "terminal/options/ui/OptionGraph3DWindow.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/ui/core/WindowObject.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/options/Qv3DGraphDll.h"

namespace {

// A top-level window to hold the view, as the frame does.
class CGraph3DHost : public platform::ui::WindowImpl {
public:
    CGraph3DHost() { Create(nullptr, RECT{0, 0, 640, 480}, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE); }
    ~CGraph3DHost() override {
        if (m_hWnd) DestroyWindow();
    }
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) override { return FALSE; }
};

void Pump(int rounds) {
    for (int i = 0; i < rounds; ++i) QTest::qWait(10);
}

QImage Picture(HWND window) {
    platform::ui::WindowObject* object = platform::ui::FindWindow(window);
    return object ? object->Client()->grab().toImage() : QImage();
}

struct SWindow {
    explicit SWindow(const char* library) : graphs({}, library) {
        SOptionGraph3DServices services;
        services.graphs = &graphs;
        services.underlying = [](const std::string&) { return std::string("Si"); };
        services.reportError = [this](const std::string& text) { errors.push_back(text); };
        services.closeFrame = [this](HWND frame) { closed.push_back(frame); };
        window = std::make_unique<COptionGraph3DWindow>(std::move(services), "A");
    }
    HWND Open() {
        RECT client{};
        GetClientRect(host.m_hWnd, &client);
        return window->CreateViewWindow(host.m_hWnd, client, 0);
    }
    CQv3DGraphDll graphs;
    CGraph3DHost host;
    std::unique_ptr<COptionGraph3DWindow> window;
    std::vector<std::string> errors;
    std::vector<HWND> closed;
};

TEST(OptionGraph3DWindow, WithoutTheLibraryOneEntryNamesItAndTheFrameCloses) {
    SWindow w("/nonexistent/Qv3DGraph.dll");
    ASSERT_NE(w.Open(), nullptr);
    EXPECT_EQ(w.window->GetTitle(), "3D График Si");
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_EQ(w.errors[0].rfind("Ошибка Qv3DGraph.so: ", 0), 0u) << w.errors[0];
    EXPECT_EQ(w.closed, std::vector<HWND>{w.host.m_hWnd});
    EXPECT_EQ(w.window->GetView(1).m_hWnd, nullptr) << "no view after the first failed";
}

TEST(OptionGraph3DWindow, AResizeGivesAnImageOfTheNewSizeAndClosingFreesTheGraphs) {
    SWindow w(QV3DGRAPH_PATH);
    const HWND window = w.Open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(w.errors.empty()) << w.errors.front();
    EXPECT_EQ(w.graphs.GetGraphCount(), 5u);
    COptionGraph3DView& view = w.window->GetView(0);
    for (int i = 0; i < 50 && view.GetDrawCount() < 2; ++i) Pump(2);
    ASSERT_GE(view.GetDrawCount(), 2);
    EXPECT_EQ(w.window->GetView(2).GetDrawCount(), 0) << "a hidden tab draws nothing";

    MoveWindow(window, 0, 0, 400, 300, TRUE);
    const int drawn = view.GetDrawCount();
    for (int i = 0; i < 50 && view.GetDrawCount() < drawn + 3; ++i) Pump(2);
    EXPECT_FALSE(view.IsReInitPending());
    const QImage after = Picture(view.m_hWnd);
    RECT client{};
    GetClientRect(view.m_hWnd, &client);
    ASSERT_EQ(after.width(), client.right);
    // The library's image fills the view at its new size: the colour bar on the right edge shows.
    int barPixels = 0;
    for (int y = client.bottom / 4; y < client.bottom * 3 / 4; ++y) {
        const QRgb p = after.pixel(client.right - 8, y);
        barPixels += qRed(p) > 150 || qGreen(p) > 150 ? (qBlue(p) < 100 ? 1 : 0) : 0;
    }
    EXPECT_GT(barPixels, client.bottom / 4);

    // A restore naming a template the store lacks falls back to the default look, with one entry.
    auto node = Win32::CConfigNode::Create("graph_3D_template_data");
    node->AddChild("graph_3D_settings")->SetAttributeUInt("bgcolor", 0);
    node->SetAttribute("TemplateName", "пропавший");
    w.window->GetLookTemplate().GetLook().bgcolor = 5;
    w.window->LoadState(node.get());
    EXPECT_EQ(w.window->GetLookTemplate().GetLook().bgcolor, 0xFFFFFFu);
    EXPECT_EQ(w.errors, std::vector<std::string>{"Ошибка установления шаблона таблицы"});

    DestroyWindow(window);
    EXPECT_EQ(w.graphs.GetGraphCount(), 0u);
}

}  // namespace
