// The 3-D option graph in the running program, over a modelled position of the option board: the
// opener makes the window with its five surfaces from the real surface library, the shown one draws
// and turns with a drag, hidden ones stay idle, and closing the frame frees the graphs.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <string>

#include "platform/ui/controls/Tab.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/res/options/Resource.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/templates/TemplateStore.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/options/Qv3DGraphDll.h"
#include "terminal/options/ui/OptionGraph3DWindow.h"
#include "terminal/program/ProgramGraph3D.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"

using program_test::CDemoRun;
using program_test::Scenario;
using namespace std::chrono_literals;

namespace {

// A modelled instrument row of a position, as the modeller keeps them.
void ModelRow(QvDb2::CDataSource& source, QvDb2::CTable& table, int key,
              const std::map<std::string, CVarType>& values) {
    // The row is built at the table's full width and each column is filled. Column 0 takes the
    // key, a column whose acronym is in the map takes that value, and the rest take integer 0. A
    // map entry whose acronym matches no column is dropped silently, so a misspelt name shows up
    // as a 0 in the table.
    QvDb2::CRow row(static_cast<unsigned>(table.GetColumnCount()));
    for (int c = 0; c < table.GetColumnCount(); ++c) {
        const auto it = values.find(table.GetColumnRef(c).acronym);
        row.SetField(static_cast<unsigned>(c), c == 0               ? CVarType(key)
                                               : it != values.end() ? it->second
                                                                    : CVarType(0));
    }
    source.StoreRow(table, row, false, true);
}

// The position "Бабочка" of МануВо: a call bought twice and a put sold, as the modeller keeps them.
void ModelButterfly(CServerController& server) {
    QvDb2::CDataSource& source = *server.GetServerDataSource();
    QvDb2::CTable* model = source.GetTable("DIDEDEZ_CALCOPTION");
    // FAIL() returns from this function only. The calling test is marked failed but goes on to its
    // next statement.
    if (!model) FAIL() << "no DIDEDEZ_CALCOPTION";
    const auto text = [](const char* value) { return CVarType(value, -1, true); };
    // The sign of the quantity tells bought from sold: 2 is the call bought twice, -1 the put sold
    // once.
    struct SLeg {
        const char* name;
        int callPut;
        double strike;
        int quantity;
        double open;
    };
    // Keys run from 1, so the call is stored under 1 and the put under 2. Both rows carry the same
    // position name and issuer, which ties them into one position.
    int key = 1;
    for (const SLeg& leg :
         {SLeg{"WR390000C1", 121, 390000.0, 2, 9000.0}, SLeg{"WR400000P3", 122, 400000.0, -1, 7000.0}})
        ModelRow(source, *model, key++,
                 {{"I_POSITION_NAME_CALCOPTION", text("Бабочка")},
                  {"I_COLUMN_TYPE_CALCOPTION", CVarType(1)},
                  {"I_EMITENT_CALCOPTION", text("МануВо")},
                  {"I_ROOT_CALCOPTION", text("WRIPH7")},
                  {"I_SHORTNAME_CALCOPTION", text(leg.name)},
                  {"I_CALLPUT_CALCOPTION", CVarType(leg.callPut)},
                  {"I_STRIKE_CALCOPTION", CVarType(leg.strike)},
                  {"I_QUANTITY_CALCOPTION", CVarType(leg.quantity)},
                  {"I_OPEN_PRICE_CALCOPTION", CVarType(leg.open)},
                  {"I_DATE_EX_CALCOPTION", CVarType(40)}});
}

// Gives a null image when the handle belongs to no window object, so callers get an empty picture
// instead of a crash.
QImage Picture(HWND window) {
    platform::ui::WindowObject* object = platform::ui::FindWindow(window);
    return object ? object->Client()->grab().toImage() : QImage();
}

// Counts differing pixels on a grid of every second column and row, a quarter of the image: 400 by
// 300 gives 30000 comparisons. Pictures of unequal size give -1, which fails a "greater than"
// check just as too few differences do. Two null images count as equal and give 0.
int Differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int count = 0;
    for (int y = 0; y < a.height(); y += 2)
        for (int x = 0; x < a.width(); x += 2) count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// The 3-D window in that frame; null when it is no such frame.
COptionGraph3DWindow* Graph3DWindow(program::CProgram& program, HWND frame) {
    for (IChildWindowConfiguration* child : program.GetFrame()->GetChildWindows()) {
        auto* childFrame = dynamic_cast<mainframe::CChildFrame*>(child);
        // The frame is matched by handle first and its view cast afterwards, so a frame holding
        // another kind of view gives null at once.
        if (childFrame && childFrame->m_hWnd == frame)
            return dynamic_cast<COptionGraph3DWindow*>(childFrame->GetView());
    }
    return nullptr;
}

// The first server's binder once the demo is loaded and the option calculator ready; null, with the
// failure told, else.
CQv3DGraphDll* ReadyBinder(program::CProgram& program) {
    if (!program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s)) {
        // ADD_FAILURE is used because the ASSERT macros return without a value, which does not
        // compile in a function that returns a pointer.
        ADD_FAILURE() << "the demo did not load";
        return nullptr;
    }
    CServerController& server = program.GetBinding(0)->GetController();
    // The calculator is asked for again on each poll, and the null test comes first, so one that
    // does not exist yet counts as not ready.
    if (!program.PumpUntil(
            [&] { return server.GetCalculationOption() && server.GetCalculationOption()->IsReady(); }, 20s))
        ADD_FAILURE() << "the option calculator is not ready";
    return server.GetQv3DGraph();
}

}  // namespace

TEST(OptionGraph3DRun, AModelledPositionOpensFiveSurfacesThatTurnWithADrag) {
    CDemoRun run(program_test::OptionsMarket());
    // An ASSERT inside this lambda leaves the lambda only; control then goes back to Run.
    run.Run([&](program::CProgram& program) {
        CQv3DGraphDll* graphs = ReadyBinder(program);
        CServerController& server = program.GetBinding(0)->GetController();
        ASSERT_NE(graphs, nullptr) << "the first server makes the binder";
        // The rows must be stored before the opener is called, since the opener is handed nothing
        // but the position's name.
        ModelButterfly(server);
        const HWND frame = program::OpenOptionGraph3DWindow(program, "Бабочка");
        ASSERT_NE(frame, nullptr);
        COptionGraph3DWindow* window = Graph3DWindow(program, frame);
        ASSERT_NE(window, nullptr);
        // The issuer in the title was never passed to the opener; it is the text stored in
        // I_EMITENT_CALCOPTION.
        EXPECT_EQ(window->GetTitle(), "3D График МануВо");
        EXPECT_EQ(graphs->GetGraphCount(), 5u);
        EXPECT_EQ(::SendMessage(window->GetTabControl(), TCM_GETITEMCOUNT, 0, 0), 5);
        ::ShowWindow(frame, SW_MAXIMIZE);

        // Only the shown surface draws.
        COptionGraph3DView& pl = window->GetView(0);
        ASSERT_TRUE(program.PumpUntil([&] { return pl.GetDrawCount() > 3; }, 10s));
        // Taken before the button goes down, because it serves twice: for the colour check below
        // and as the still picture the turned surface is compared with.
        const QImage before = Picture(pl.m_hWnd);
        program_test::Grab(platform::ui::FindWindow(frame)->Client(), "option-graph-3d");
        // This has to come before any tab is clicked, while views 1 to 4 have never been shown and
        // their counts are still 0.
        for (int i = 1; i < 5; ++i) EXPECT_EQ(window->GetView(i).GetDrawCount(), 0) << "tab " << i;
        // The middle row is sampled every 8 pixels against the top left pixel, which stands for
        // the background. At a width of 400 that is 50 samples, of which at least 6 must differ.
        int colours = 0;
        for (int x = 0; x < before.width(); x += 8)
            colours += before.pixel(x, before.height() / 2) != before.pixel(0, 0);
        EXPECT_GT(colours, 5) << "the surface is drawn over the background";

        // A drag with the left button turns it.
        ui_input::MousePress(pl.m_hWnd, POINT{100, 150});
        // Six moves, x from 110 to 260. The count is read before each move so that a draw the move
        // causes is noticed. The wait only paces the drag: its result is ignored, and the picture
        // comparison decides.
        for (int x = 110; x <= 260; x += 30) {
            const int shown = pl.GetDrawCount();
            ui_input::MouseMove(pl.m_hWnd, POINT{x, 160});
            program.PumpUntil([&] { return pl.GetDrawCount() > shown; }, 1s);
        }
        // Released at the point of the last move, so the release itself adds no distance to the
        // drag.
        ui_input::MouseRelease(pl.m_hWnd, POINT{260, 160});
        const int drawn = pl.GetDrawCount();
        // At least three further draws must follow the release, so the picture compared next was
        // drawn after the whole drag.
        ASSERT_TRUE(program.PumpUntil([&] { return pl.GetDrawCount() > drawn + 2; }, 5s));
        EXPECT_GT(Differing(before, Picture(pl.m_hWnd)), 100);

        // Another tab: its view draws, the first stops.
        program_test::ClickTab(window->GetTabControl(), 3);
        COptionGraph3DView& theta = window->GetView(3);
        ASSERT_TRUE(program.PumpUntil([&] { return theta.GetDrawCount() > 2; }, 5s));
        program_test::Grab(platform::ui::FindWindow(frame)->Client(), "option-graph-3d-theta");
        // Read only after the other view has drawn, so draws of the first view around the switch
        // are not held against it.
        const int stopped = pl.GetDrawCount();
        program_test::PumpToShowNothingComes(program);
        EXPECT_EQ(pl.GetDrawCount(), stopped);

        program_test::CloseWindowByTab(frame);
        // The graphs may be freed some messages after the tab closes, hence the wait instead of a
        // direct check.
        ASSERT_TRUE(program.PumpUntil([&] { return graphs->GetGraphCount() == 0; }, 5s));
        // A new window's graphs take new names.
        const HWND again = program::OpenOptionGraph3DWindow(program, "Бабочка");
        ASSERT_NE(again, nullptr);
        COptionGraph3DWindow* second = Graph3DWindow(program, again);
        ASSERT_NE(second, nullptr);
        // The suffix equals the five graphs the first window made, although the count is back at
        // 0. Numbering by the current count would give "PL0" and fail here.
        EXPECT_EQ(graphs->GetGraphName(second->GetView(0).m_hWnd), "PL5");
    });
}

TEST(OptionGraph3DRun, TheMenuOpensTheLookSheetAndTheManagersTemplateReachesTheWindow) {
    CDemoRun run(program_test::OptionsMarket());
    run.Run([&](program::CProgram& program) {
        CQv3DGraphDll* graphs = ReadyBinder(program);
        CServerController& server = program.GetBinding(0)->GetController();
        ASSERT_NE(graphs, nullptr);
        ModelButterfly(server);
        const HWND frame = program::OpenOptionGraph3DWindow(program, "Бабочка");
        COptionGraph3DWindow* window = Graph3DWindow(program, frame);
        ASSERT_NE(window, nullptr);
        ::ShowWindow(frame, SW_MAXIMIZE);
        COptionGraph3DView& pl = window->GetView(0);
        ASSERT_TRUE(program.PumpUntil([&] { return pl.GetDrawCount() > 2; }, 10s));

        // A right click on the surface opens the menu; its first item opens the look sheet, whose
        // preview is a sixth graph while it is open.
        bool chosen = false;
        QTimer menu;
        QObject::connect(&menu, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* popup = qobject_cast<QMenu*>(widget); popup && popup->isVisible()) {
                    // Stopped before the keys are sent: Return may run the sheet's modal loop
                    // inside this call, and a live timer would fire again there.
                    menu.stop();
                    chosen = true;
                    QTest::keyClick(popup, Qt::Key_Down);
                    QTest::keyClick(popup, Qt::Key_Return);
                    // Leaves the loop at once, as the list of widgets was taken before the keys
                    // and may name some that are gone by now.
                    return;
                }
        });
        // Stays 0 if the sheet never opens. It has to be read inside the sheet's handler, since
        // the preview is counted only while the sheet is open: 5 + 1 = 6, then 5 again afterwards.
        std::size_t previewGraphs = 0;
        ASSERT_TRUE(program_test::ActOnModal(
            program, "Настройки опционного 3D графика",
            [&] {
                // Started before the click, so that the timer is already polling if the popup's
                // own loop holds the click call.
                menu.start(20);
                ui_input::RightClick(pl.m_hWnd, POINT{80, 80});
            },
            [&](HWND sheet) {
                previewGraphs = graphs->GetGraphCount();
                // The look controls are children of the page, while OK belongs to the sheet around
                // it, so both handles are needed.
                const HWND page = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
                // The window's own look, under the name of the template it came from.
                char name[64] = {};
                GetDlgItemText(page, IDC_G3D_NAME, name, sizeof name);
                EXPECT_FALSE(std::string(name).empty());
                EXPECT_EQ(name, window->GetLookTemplate().GetName());
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_G3D_NAME)));
                program_test::ClickButton(page, IDC_G3D_GRADIENT);
                EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, IDC_G3D_GRADIENT_COLOR)));
                program_test::Grab(platform::ui::WidgetOf(sheet), "option-graph-3d-look");
                program_test::ClickButton(sheet, IDOK);
            }));
        EXPECT_TRUE(chosen);
        EXPECT_EQ(previewGraphs, 6u);
        EXPECT_EQ(graphs->GetGraphCount(), 5u);
        // Switching the gradient and pressing OK makes the look differ from its template. Applying
        // the new template further down clears this again.
        EXPECT_TRUE(window->IsLookChanged());

        // The manager makes a kind-9 template in the same sheet and applies it to every 3-D window.
        std::string proposed;
        ASSERT_TRUE(program_test::ActOnModal(
            program, "Управление шаблонами",
            [&] {
                std::string why;
                EXPECT_TRUE(ui_input::RightClickAndChoose(
                    pl.m_hWnd, POINT{80, 80}, {"Применить шаблон", "Управление шаблонами..."}, &why))
                    << why;
            },
            [&](HWND manager) {
                // The new-template sheet opens from within the click on the manager's button, so
                // the timer must run before that click. It ignores other active windows by their
                // caption; with no active window the caption stays empty and does not match.
                QTimer sheet;
                QObject::connect(&sheet, &QTimer::timeout, [&] {
                    const HWND active = GetActiveWindow();
                    char caption[64] = {};
                    if (active) GetWindowText(active, caption, sizeof caption);
                    if (std::string(caption) != "Новый шаблон") return;
                    sheet.stop();
                    const HWND page =
                        reinterpret_cast<HWND>(SendMessage(active, PSM_GETCURRENTPAGEHWND, 0, 0));
                    char name[64] = {};
                    GetDlgItemText(page, IDC_G3D_NAME, name, sizeof name);
                    proposed = name;
                    program_test::ClickButton(active, IDOK);
                });
                sheet.start(20);
                program_test::ClickButton(manager, IDC_TM_NEW);
                // Reached once the click above has returned, with the sheet answered by the timer
                // and the new template there to be applied.
                program_test::ClickButton(manager, IDC_TM_APPLY_TO_ALL);
                program_test::ClickButton(manager, IDOK);
            }));
        EXPECT_EQ(proposed, "Новый шаблон");
        std::vector<std::string> names;
        GetTemplateNames(names, kTemplateOption3DGraph);
        EXPECT_NE(std::find(names.begin(), names.end(), "Новый шаблон"), names.end());
        ASSERT_TRUE(
            program.PumpUntil([&] { return window->GetLookTemplate().GetName() == "Новый шаблон"; }, 5s));
        EXPECT_FALSE(window->IsLookChanged());
        // White has the same value whether red or blue is the low byte, so the check does not
        // depend on the colour order.
        EXPECT_EQ(window->GetLookTemplate().GetLook().bgcolor, 0xFFFFFFu);
    });
}
