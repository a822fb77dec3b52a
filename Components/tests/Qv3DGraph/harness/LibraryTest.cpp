// Qv3DGraph.so as a caller meets it: loaded with dlopen by a program that links nothing of ours,
// drawing into a plain Qt widget that carries a window handle as the window layer marks its windows.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstdio>
#include <set>
#include <string>

#include "Qv3DGraph/Qv3DGraph.h"

namespace {

// A builder for the plane x + y on a 70 by 70 grid. It allocates a new grid for each GetData and
// counts those not yet returned, so a test can see whether the library gave all of them back.
class Plane : public Qv3DGraph::IGraph3DBuilder {
public:
    int outstanding = 0;
    void Build(int) override {}
    void GetData(Qv3DGraph::SSurfaceData** out) override {
        auto* d = new Qv3DGraph::SSurfaceData;
        for (int i = 0; i < 70; ++i) {
            // The division by 69 makes the last of the 70 values exactly 10, the upper end that
            // GetRange reports.
            d->x.push_back(static_cast<float>(i) * 10 / 69);
            d->y.push_back(static_cast<float>(i) * 10 / 69);
        }
        // One row for each x, holding a value for each y.
        for (float x : d->x) {
            d->z.emplace_back();
            for (float y : d->y) d->z.back().push_back(x + y);
        }
        ++outstanding;
        *out = d;
    }
    // The caller's side deletes what it allocated, so the library does not have to free memory
    // that is not its own. The caller's pointer is cleared as well.
    void FreeData(Qv3DGraph::SSurfaceData** data) override {
        delete *data;
        *data = nullptr;
        --outstanding;
    }
    // Axis 2 is the value axis: x and y both end at 10, so their sum ends at 20.
    void GetRange(int axis, float* minimum, float* maximum) override {
        *minimum = 0;
        *maximum = axis == 2 ? 20 : 10;
    }
    bool IsReady() override { return true; }
    float GetValue(float x, float y) override { return x + y; }
    float GetGridValue(float x, float y) override { return x + y; }
    Qv3DGraph::I3DLegend* GetLegend() override { return nullptr; }
    void SetMode(int) override {}
    std::int16_t GetMode() override { return 0; }
    void GetAxisNames(std::string* x, std::string* y, std::string* value) override {
        *x = "x";
        *y = "y";
        *value = "z";
    }
    int GetPrecision() override { return 1; }
};

class LibraryTest : public testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW makes an unresolved symbol fail here and not at the first call that needs it.
        // RTLD_LOCAL keeps the library's symbols from serving later lookups of the program.
        m_library = dlopen(QV3DGRAPH_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
        m_create = reinterpret_cast<Qv3DGraph_CreateFn>(dlsym(m_library, "Qv3DGraph_Create"));
        m_destroy = reinterpret_cast<Qv3DGraph_NameFn>(dlsym(m_library, "Qv3DGraph_Destroy"));
        m_draw = reinterpret_cast<Qv3DGraph_NameFn>(dlsym(m_library, "Qv3DGraph_Draw"));
        m_reinit = reinterpret_cast<Qv3DGraph_NameFn>(dlsym(m_library, "Qv3DGraph_ReInit"));
        m_settings = reinterpret_cast<Qv3DGraph_SetSettingsFn>(dlsym(m_library, "Qv3DGraph_SetSettings"));
        m_move = reinterpret_cast<Qv3DGraph_MouseMoveFn>(dlsym(m_library, "Qv3DGraph_ProcessMouseMove"));
        m_down = reinterpret_cast<Qv3DGraph_PointFn>(dlsym(m_library, "Qv3DGraph_ProcessLButtonDown"));
        // A missing export stops the test here, before a null function pointer can be called.
        ASSERT_TRUE(m_create && m_destroy && m_draw && m_reinit && m_settings && m_move && m_down);
        // The property ties the handle to the widget, so the library can draw into it although the
        // program made no window through the window layer.
        m_widget.setProperty("platform.hwnd", QVariant::fromValue(static_cast<qulonglong>(kHandle)));
        m_widget.resize(320, 240);
        m_widget.show();
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp failed, so the library may not have been
        // loaded.
        if (m_library) dlclose(m_library);
    }
    static constexpr std::uintptr_t kHandle = 0x5000;
    HWND Window() const { return reinterpret_cast<HWND>(kHandle); }

    void* m_library = nullptr;
    Qv3DGraph_CreateFn m_create = nullptr;
    Qv3DGraph_NameFn m_destroy = nullptr, m_draw = nullptr, m_reinit = nullptr;
    Qv3DGraph_SetSettingsFn m_settings = nullptr;
    Qv3DGraph_MouseMoveFn m_move = nullptr;
    Qv3DGraph_PointFn m_down = nullptr;
    QWidget m_widget;
};

TEST_F(LibraryTest, ExportsTheTenNamesAndNothingElse) {
    FILE* nm = popen((std::string("nm -D --defined-only ") + QV3DGRAPH_PATH).c_str(), "r");
    ASSERT_NE(nm, nullptr);
    std::set<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof line, nm)) {
        std::string text(line);
        // A line of nm ends with the symbol's name, so the name is what follows the last space,
        // without the line break.
        const std::size_t space = text.find_last_of(' ');
        names.insert(text.substr(space + 1, text.find_last_not_of("\r\n") - space));
    }
    ASSERT_EQ(pclose(nm), 0);
    // Comparing whole sets catches an export too many as well as one that is missing.
    EXPECT_EQ(names,
              std::set<std::string>(std::begin(Qv3DGraph::kExportNames), std::end(Qv3DGraph::kExportNames)));
}

TEST_F(LibraryTest, UnknownNamesAnswerZeroAndABadWindowMakesNoGraph) {
    EXPECT_EQ(m_draw("nothing"), 0);
    EXPECT_EQ(m_reinit("nothing"), 0);
    EXPECT_EQ(m_destroy("nothing"), 0);
    EXPECT_EQ(m_move("nothing", 1, 1, 1, 0), 0);
    EXPECT_EQ(m_settings("nothing", nullptr), 0);
    Plane plane;
    // No widget carries this handle. The registry throws for an unknown window, but the exported
    // function answers 0 and lets no exception out to its caller.
    EXPECT_EQ(m_create("bad", reinterpret_cast<HWND>(0x6000), 0, 0, 0, 0, &plane), 0);
    EXPECT_EQ(m_create("null", Window(), 0, 0, 0, 0, nullptr), 0);
    // The failed Create left no graph under its name, and the check after it shows that no grid
    // was kept.
    EXPECT_EQ(m_draw("bad"), 0);
    EXPECT_EQ(plane.outstanding, 0);
}

TEST_F(LibraryTest, PlaneBuilderDrawsIntoTheWindowUntilDestroyed) {
    Plane plane;
    ASSERT_EQ(m_create("plane", Window(), 0, 0, 0, 0, &plane), 1);
    Qv3DGraph::SGraph3DSettings look;
    look.bgcolor = look.gradientcolor = 0x0000FF;  // red, as COLORREF
    EXPECT_EQ(m_settings("plane", &look), 1);
    EXPECT_EQ(m_draw("plane"), 1);
    EXPECT_EQ(m_reinit("plane"), 1);
    // Pressing at (20, 200) and moving to (60, 200) with the button flag set is a drag, so the
    // next draw has a changed view to show.
    EXPECT_EQ(m_down("plane", 20, 200), 1);
    EXPECT_EQ(m_move("plane", 60, 200, 1, 0), 1);
    EXPECT_EQ(m_draw("plane"), 1);
    // Lets the widget handle its pending paint events before its picture is taken.
    QApplication::processEvents();
    const QImage shown = m_widget.grab().toImage();
    EXPECT_EQ(shown.pixel(160, 1) & 0xFFFFFF, 0xFF0000u);
    int surface = 0;
    // Counts the pixels of the middle row that are not background. The bound of 20 out of 120 is
    // loose because the drag has changed the view.
    for (int x = 100; x < 220; ++x) surface += (shown.pixel(x, 120) & 0xFFFFFF) != 0xFF0000u;
    EXPECT_GT(surface, 20);
    EXPECT_EQ(m_destroy("plane"), 1);
    EXPECT_EQ(m_draw("plane"), 0);
    EXPECT_EQ(plane.outstanding, 0);
}

}  // namespace

int main(int argc, char** argv) {
    // QApplication reads the variable when it is constructed, so it has to be set before. A
    // platform chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
