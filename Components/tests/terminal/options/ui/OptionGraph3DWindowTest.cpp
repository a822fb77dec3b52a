// The 3-D option graph window offscreen, in a plain parent window, with the real surface library:
// what a missing library leaves, a resize that gives the library an image of the new size, the graphs
// a closed window frees, and its menu: templates of kind 9 applied and checked, the look sheet, the
// desks, and the template message.
#include "terminal/options/ui/OptionGraph3DWindow.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include "platform/ui/core/WindowObject.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/options/Qv3DGraphDll.h"
#include "terminal/templates/TemplateApply.h"
#include "terminal/templates/TemplateTestSupport.h"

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

// A menu's items as text: "-" a separator, "[x]" a checked item, a popup's items in braces.
std::string MenuText(HMENU menu) {
    std::string text;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char item[128] = {};
        GetMenuString(menu, static_cast<UINT>(i), item, sizeof item, MF_BYPOSITION);
        if (!text.empty()) text += "|";
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (const HMENU popup = GetSubMenu(menu, i)) {
            text += std::string(item) + "{" + MenuText(popup) + "}";
        } else if (GetMenuItemID(menu, i) == 0) {
            text += "-";
        } else {
            text += std::string(state & MF_CHECKED ? "[x]" : "") + item;
        }
    }
    return text;
}

class OptionGraph3DWindowMenu : public templates_test::TemplateStoreFixture {};

TEST_F(OptionGraph3DWindowMenu, OffersTheLookTemplatesAndDesksAndAppliesWhatIsChosen) {
    COption3DGraphTemplateData dark;
    dark.GetLook().bgcolor = 0x202020;
    ASSERT_TRUE(dark.SaveTemplate(kTemplateOption3DGraph, "Тёмный"));

    SWindow w(QV3DGRAPH_PATH);
    std::vector<std::pair<HWND, int>> moves;
    int sheets = 0;
    {
        SOptionGraph3DServices services;
        services.graphs = &w.graphs;
        services.reportError = [&](const std::string& text) { w.errors.push_back(text); };
        services.desks = [](std::map<int, std::string>& desks) {
            desks = {{0, "Основной"}, {1, "Опционы"}};
            return 1;
        };
        services.moveToDesk = [&](HWND frame, int desk) { moves.emplace_back(frame, desk); };
        services.editLook = [&](COption3DGraphTemplateData& look, HWND) {
            ++sheets;
            look.GetLook().bgcolor = 0x0000FF;
            return true;
        };
        w.window = std::make_unique<COptionGraph3DWindow>(std::move(services), "A");
    }
    const HWND window = w.Open();
    ASSERT_NE(window, nullptr);
    w.window->LoadState(nullptr);
    EXPECT_TRUE(w.errors.empty()) << "the built-in default is no failure: " << w.errors.front();

    const auto menu = [&] {
        const HMENU built = w.window->BuildContextMenu();
        const std::string text = MenuText(built);
        DestroyMenu(built);
        return text;
    };
    EXPECT_EQ(menu(),
              "Настройки окна...|Применить шаблон{[x]Исходный|Тёмный|-|Сохранить как шаблон...|Управление "
              "шаблонами...}|-|Перенести на рабочий стол{Основной|[x]Опционы}");

    // A template by its command: the five graphs take its look, and it is the checked one.
    ::SendMessage(window, WM_COMMAND, COptionGraph3DWindow::kFirstTemplate + 1, 0);
    EXPECT_EQ(w.window->GetLookTemplate().GetName(), "Тёмный");
    EXPECT_EQ(w.window->GetLookTemplate().GetLook().bgcolor, 0x202020u);
    EXPECT_NE(menu().find("[x]Тёмный"), std::string::npos) << menu();
    // An index past the list does nothing.
    ::SendMessage(window, WM_COMMAND, COptionGraph3DWindow::kFirstTemplate + 7, 0);
    EXPECT_EQ(w.window->GetLookTemplate().GetName(), "Тёмный");

    // The window's own look after the sheet's OK: no template is checked any more.
    ::SendMessage(window, WM_COMMAND, COptionGraph3DWindow::kWindowSettings, 0);
    EXPECT_EQ(sheets, 1);
    EXPECT_TRUE(w.window->IsLookChanged());
    EXPECT_EQ(menu().find("[x]Тёмный"), std::string::npos) << menu();

    // The template message: a record's name, or none for the window's own name again.
    STemplateApply record;
    record.name = "Исходный";
    ::SendMessage(window, COptionGraph3DWindow::kApplyTemplateMessage, reinterpret_cast<WPARAM>(&record),
                  kTemplateOption3DGraph);
    EXPECT_EQ(w.window->GetLookTemplate().GetLook().bgcolor, 0xFFFFFFu);
    EXPECT_FALSE(w.window->IsLookChanged());
    ::SendMessage(window, WM_COMMAND, COptionGraph3DWindow::kWindowSettings, 0);
    w.window->OnFrameMessage(COptionGraph3DWindow::kApplyTemplateMessage, 0, kTemplateOption3DGraph);
    EXPECT_EQ(w.window->GetLookTemplate().GetLook().bgcolor, 0xFFFFFFu) << "applied again by name";
    EXPECT_TRUE(w.errors.empty());

    ::SendMessage(window, WM_COMMAND, 41000 + 1, 0);
    EXPECT_EQ(moves, (std::vector<std::pair<HWND, int>>{{w.host.m_hWnd, 1}}));

    // A right click on a surface opens the window's menu.
    std::vector<std::string> shown;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* popup = qobject_cast<QMenu*>(widget); popup && popup->isVisible()) {
                for (QAction* action : popup->actions()) shown.push_back(action->text().toStdString());
                popup->close();
                timer.stop();
            }
    });
    timer.start(20);
    const HWND view = w.window->GetView(0).m_hWnd;
    ::SendMessage(view, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 50));
    ::SendMessage(view, WM_RBUTTONUP, 0, MAKELPARAM(50, 50));
    timer.stop();
    ASSERT_FALSE(shown.empty()) << "no menu showed";
}

}  // namespace
