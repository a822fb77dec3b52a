// The menu paths the README and the user's guide tell a user to take, chosen on the menu bar by
// clicks as a user does, one after another in one run of the demo: each opens a window of its own
// (a dialog, a top-level window or a window of the desk), or has the effect the guide tells.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/UiInput.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/mainframe/ui/FramePrinting.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/program/ProgramTestSupport.h"

using program_test::CDemoRun;
using namespace std::chrono_literals;

// Named: the run tests build in unity sets, where anonymous namespaces meet.
namespace guide_menus {

// What a path does once chosen.
enum class EFinds {
    kWindow,       // a new dialog, top-level window or window of the desk
    kDisconnects,  // the connection goes down (and the same path brings it back)
    kFlipsCheck,   // its item's check flips (a pane or clock shown or hidden), and back when chosen again
    kPreview,      // the frame shows the print preview in place of the desk
    kRuns,         // it is there and chosen; what it does to the view in front its own tests check
};

struct SGuidePath {
    std::vector<std::string> path;  // the menu, then the items to its last one
    EFinds finds = EFinds::kWindow;
    UINT command = 0;  // the item's command, whose check kFlipsCheck reads
};

// The demo market as scripts/run serves it, with the boards the guide's paths need.
std::vector<std::string> ScriptsRunMarket() {
    using program_test::Scenario;
    return {"--catalog",      Scenario("options-catalog.xml"),
            "--catalog",      Scenario("demo-catalog.xml"),
            "--catalog",      Scenario("backoffice-catalog.xml"),
            "--catalog",      Scenario("negotiated-catalog.xml"),
            "--data",         Scenario("demo-market.txt"),
            "--data",         Scenario("bex-market.txt"),
            "--data",         Scenario("quik-market.txt"),
            "--data",         Scenario("negotiated-market.txt"),
            "--data",         Scenario("backoffice-market.txt"),
            "--data",         Scenario("options-market.txt"),
            "--scenario",     Scenario("demo-session.txt"),
            "--server-param", "QV_MARKETS=TQBR,TQOB,PSFU,PSOP,EQRP,PSRP,PTEQ,BEX,RPMX,RPEO,RPEU,FOB,FEV,ETFU",
            "--server-param", "RISK_CONTROL_PARAM=1",
            "--rate",         "20",
            "--book-depth",   "10",
            "--book-rate",    "20"};
}

bool Checked(mainframe::CMainFrame& frame, UINT command) {
    bool enabled = false;
    int check = 0;
    return frame.UIGetState(command, enabled, check) && check != 0;
}

std::set<IChildWindowConfiguration*> Children(mainframe::CMainFrame& frame) {
    const auto& children = frame.GetChildWindows();
    return {children.begin(), children.end()};
}

// The paths as the README and the guide write them; "Печать…", which needs a table in front, comes
// after the list of orders is opened and kept.
const std::vector<SGuidePath> kPaths = {
    {{"Котировки и новости", "Текущие котировки"}},
    {{"Котировки и новости", "Графики…"}},
    {{"Котировки и новости", "Новости"}},
    {{"Котировки и новости", "Запросить архив цен…"}},
    {{"Торговля", "Выставить заявку…"}},
    {{"Торговля", "Снять заявки…"}},
    {{"Торговля", "Пакеты заявок"}},
    {{"Торговля", "Список сделок"}},
    {{"Торговля", "Портфель"}},
    {{"Торговля", "Просмотреть архив операций…"}},
    {{"Неторговые операции", "Запросить вывод ден. средств…"}},
    {{"Неторговые операции", "Список запросов на вывод ден.средств"}},
    {{"Инструменты", "Отправить сообщение брокеру…"}},
    {{"Инструменты", "Экспорт КВП в Excel..."}},
    {{"Инструменты", "Экспорт в программу тех. анализа…"}},
    {{"Инструменты", "Экспорт во внешнюю базу данных…"}},
    {{"Инструменты", "Импорт заявок…"}},
    {{"Инструменты", "Доверительное управление…"}},
    {{"Инструменты", "Мастер стратегий"}},
    {{"Инструменты", "Сканер рынка"}},
    {{"Инструменты", "Робот маркет-мейкера"}},
    {{"Инструменты", "Данные из внешних адаптеров", "Свои заявки"}},
    {{"Вид", "Выбрать рынки"}},
    {{"Вид", "Бегущая строка"}},
    {{"Окна", "Новый рабочий стол…"}},
    {{"Окна", "Переименовать стол…"}},
    {{"Окна", "Удалить рабочий стол…"}},
    {{"Файл", "Настройки…"}},
    {{"Файл", "Настроить клавиши..."}},
    {{"Файл", "Регулировать трафик..."}},
    {{"Помощь", "Проверить обновления"}},
    {{"Торговля", "Выставить стоп-лосс…"}},
    {{"Торговля", "Выставить тейк-профит…"}},
    {{"Торговля", "Выставить алерт…"}},
    {{"Инструменты", "Менеджер опционов"}},
    {{"Параметры торговли", "Параметры рисков", "Контроль рисков клиентов"}},
    {{"Вид", "Журнал событий"}, EFinds::kFlipsCheck, 203},
    {{"Вид", "Информация о подключении"}, EFinds::kFlipsCheck, 202},
    {{"Вид", "Обмен файлами"}, EFinds::kFlipsCheck, 33083},
    {{"Вид", "Часы", "Время МБ"}, EFinds::kFlipsCheck, 33636},
    {{"Файл", "Отключиться", "Подключиться"}, EFinds::kDisconnects},
};

// The preview comes last: it stays until the run ends.
const std::vector<SGuidePath> kWithATable = {
    {{"Файл", "Печать…"}},
    {{"Инструменты", "Экспорт в Excel…"}},
    {{"Окна", "Сбросить все фильтры в окне"}, EFinds::kRuns},
    {{"Файл", "Предварительный просмотр"}, EFinds::kPreview},
};

std::string Joined(const std::vector<std::string>& path) {
    std::string text;
    for (const std::string& step : path) text += (text.empty() ? "\"" : " > \"") + step + "\"";
    return text;
}

// Chooses the path on the menu bar; what it opened, or why nothing, closed again before it returns.
std::string Choose(program::CProgram& program, CDemoRun& run, const SGuidePath& guide) {
    mainframe::CMainFrame& frame = *program.GetFrame();
    const std::set<IChildWindowConfiguration*> before = Children(frame);
    const size_t boxes = run.boxes.size();
    const bool checked = guide.command && Checked(frame, guide.command);
    program_test::CNewWindowCloser closer;
    std::string why;
    const std::vector<std::string> items(guide.path.begin() + 1, guide.finds == EFinds::kDisconnects
                                                                     ? guide.path.end() - 1
                                                                     : guide.path.end());
    if (!program_test::ChooseFromMenuBar(program, guide.path.front(), items, &why)) return why;
    switch (guide.finds) {
        case EFinds::kDisconnects: {
            if (!program.PumpUntil([&] { return !CDemoRun::LoggedInAndLoaded(program); }, 10s))
                return "stayed connected";
            if (!program_test::ChooseFromMenuBar(program, guide.path.front(), {guide.path.back()}, &why))
                return why;
            return program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s)
                       ? ""
                       : "did not connect again";
        }
        case EFinds::kFlipsCheck: {
            if (!program.PumpUntil([&] { return Checked(frame, guide.command) != checked; }, 5s))
                return "its check stayed";
            if (!program_test::ChooseFromMenuBar(program, guide.path.front(), items, &why)) return why;
            return program.PumpUntil([&] { return Checked(frame, guide.command) == checked; }, 5s)
                       ? ""
                       : "its check did not flip back";
        }
        case EFinds::kPreview:
            return program.PumpUntil([&] { return frame.GetPrinting()->GetPreviewWindow() != nullptr; }, 5s)
                       ? ""
                       : "no preview";
        case EFinds::kRuns:
            return "";
        case EFinds::kWindow:
            break;
    }
    std::vector<IChildWindowConfiguration*> opened;
    program.PumpUntil(
        [&] {
            opened.clear();
            for (IChildWindowConfiguration* child : Children(frame))
                if (!before.count(child)) opened.push_back(child);
            return closer.Seen() || !opened.empty() || run.boxes.size() > boxes;
        },
        5s);
    // A window of the desk may hold a dialog of its own: that one is closed first.
    program.PumpUntil([&] { return !closer.Seen() || closer.Closed(); }, 5s);
    program.Pump(300ms);
    // (A chart cancelled in its first dialog has gone already.)
    const std::set<IChildWindowConfiguration*> now = Children(frame);
    for (IChildWindowConfiguration* child : opened)
        if (now.count(child)) PostMessage(child->GetWindowHandle(), WM_CLOSE, 0, 0);
    program.Pump(300ms);
    if (closer.Seen() && !closer.Closed()) return "its window \"" + closer.Title() + "\" did not close";
    if (closer.Seen() || !opened.empty()) return "";
    if (run.boxes.size() > boxes) return "";
    return "nothing opened";
}

}  // namespace guide_menus

TEST(GuideMenusRun, EveryMenuPathTheGuideNamesOpensWhatItSays) {
    CDemoRun run(guide_menus::ScriptsRunMarket());
    std::vector<std::string> failures;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        program.Pump(500ms);
        for (const guide_menus::SGuidePath& guide : guide_menus::kPaths)
            if (const std::string why = guide_menus::Choose(program, run, guide); !why.empty())
                failures.push_back(guide_menus::Joined(guide.path) + ": " + why);
        // With the list of orders in front.
        mainframe::CMainFrame& frame = *program.GetFrame();
        std::string why;
        const size_t children = frame.GetChildWindows().size();
        ASSERT_TRUE(program_test::ChooseFromMenuBar(program, "Торговля", {"Список заявок"}, &why)) << why;
        ASSERT_TRUE(program.PumpUntil([&] { return frame.GetChildWindows().size() > children; }, 10s));
        program.Pump(300ms);
        for (const guide_menus::SGuidePath& guide : guide_menus::kWithATable)
            if (const std::string failure = guide_menus::Choose(program, run, guide); !failure.empty())
                failures.push_back(guide_menus::Joined(guide.path) + ": " + failure);
    });
    EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
}

// F1 opens the user's guide installed beside the program, offline, in the system's browser: its pages
// are HTML with the guide's pictures beside them.
TEST(GuideMenusRun, F1OpensTheGuideInstalledBesideTheProgram) {
    const std::string index = GetGuidePath();
    const std::string page = testing_support::ReadAll(index);
    EXPECT_NE(page.find("<a href=\"orders.html\">"), std::string::npos) << page.substr(0, 400);
    const std::string orders = testing_support::ReadAll(GetProgramFolder() + "guide/orders.html");
    EXPECT_NE(orders.find("<img src=\"images/ticket.png\""), std::string::npos);
    EXPECT_FALSE(testing_support::ReadAll(GetProgramFolder() + "guide/images/ticket.png").empty());

    CDemoRun run;
    std::vector<std::string> opened;
    run.Peers().openDocument = [&](const std::string& target) {
        opened.push_back(target);
        return true;
    };
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(program_test::DismissNotices(program));
        ui_input::BringForward(program.GetFrame()->m_hWnd);
        ui_input::Key(Qt::Key_F1);
        EXPECT_TRUE(program.PumpUntil([&] { return !opened.empty(); }, 5s));
        EXPECT_EQ(opened, std::vector<std::string>{index});
        EXPECT_TRUE(run.boxes.empty()) << run.boxes.front();
    });
}
