// The market-maker robot in the running program against the demo market: "Инструменты" > "Робот
// маркет-мейкера" opens its window; set up on a TQBR share it puts a sell and a buy carrying its
// reference through the order gate, requotes only once the old pair's cancels have come back, stops a
// side at its cap, leaves the market when its period ends (on the test's clock), stops when the
// connection goes and reaches its orders again after the reconnect; two robots keep apart by their
// references and a fifth is refused; the journal and the configurations dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "common/UiInput.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/strategies/MarketMakerResource.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/strategies/MarketMakerRobot.h"
#include "terminal/strategies/MarketmakerFactory.h"
#include "terminal/strategies/ui/MarketMakerView.h"
#include "terminal/tables/Table.h"

// Named apart from the other run tests' helpers, which share a unity build with these.
namespace market_maker_run {

using namespace std::chrono_literals;
using program_test::CDemoRun;

constexpr UINT kRobotCommand = 33547;

// The robots' views in the order opened.
std::vector<CMarketMakerView*> Views(program::CProgram& program) {
    std::vector<CMarketMakerView*> views;
    for (IChildWindowConfiguration* child : program.GetFrame()->GetChildWindows())
        if (auto* frame = dynamic_cast<mainframe::CChildFrame*>(child))
            if (auto* view = dynamic_cast<CMarketMakerView*>(frame->GetView())) views.push_back(view);
    return views;
}

CMarketMakerView* OpenRobot(program::CProgram& program) {
    const std::size_t before = Views(program).size();
    program_test::ChooseCommand(program, kRobotCommand);
    const std::vector<CMarketMakerView*> views = Views(program);
    return views.size() > before ? views.back() : nullptr;
}

void Select(HWND dialog, int id, const std::string& text) {
    EXPECT_TRUE(program_test::ChooseInCombo(GetDlgItem(dialog, id), text));
}

// The field retyped and left with Tab, which the window takes the value on.
void Type(HWND dialog, int id, const std::string& text) {
    program_test::Retype(GetDlgItem(dialog, id), text);
    ui_input::Key(Qt::Key_Tab);
}

void Click(HWND dialog, int id) { program_test::ClickButton(dialog, id); }

std::string Shown(HWND dialog, int id) { return platform::ui::WindowText(GetDlgItem(dialog, id)); }

// The period's start typed into its picker as a user types it, "HHMM": each section's two digits
// selected with the keys and typed over.
void TypePeriodStart(HWND view, const char* digits) {
    const HWND picker = GetDlgItem(view, IDC_MMR_TIME_FROM);
    ui_input::Click(picker, ui_input::CentreOf(picker));
    for (int section = 0; section < 2; ++section) {
        ui_input::Key(Qt::Key_Home);
        for (int i = 0; i < 3 * section; ++i) ui_input::Key(Qt::Key_Right);
        ui_input::Key(Qt::Key_Right, Qt::ShiftModifier);
        ui_input::Key(Qt::Key_Right, Qt::ShiftModifier);
        ui_input::Type(std::string(digits + 2 * section, 2));
    }
}

// Source and destination the share, spread 10 in halves, threshold 3, one lot a side; the robot
// works from `periodStart` (the working period's default start is 10:00, and these runs go at any
// hour) to the end of the day.
void SetUpRobot(program::CProgram& program, HWND view, const std::string& code,
                const std::string& buyCap = "100", const std::string& sellCap = "100",
                const char* periodStart = "0000") {
    const std::string board = program.GetBinding(0)->GetModel().GetMarket("TQBR").name;
    Select(view, IDC_MMR_SRC_MARKET, board);
    Select(view, IDC_MMR_SRC_INSTRUMENT, code);
    Select(view, IDC_MMR_DEST_MARKET, board);
    Select(view, IDC_MMR_DEST_INSTRUMENT, code);
    Type(view, IDC_MMR_SPREAD, "10");
    Type(view, IDC_MMR_SELL_SHARE, "50");
    Type(view, IDC_MMR_THRESHOLD, "3");
    Click(view, IDC_MMR_COMPUTE);
    Type(view, IDC_MMR_ASK_SIZE, "1");
    Type(view, IDC_MMR_BID_SIZE, "1");
    Type(view, IDC_MMR_BUY_CAP, buyCap);
    Type(view, IDC_MMR_SELL_CAP, sellCap);
    TypePeriodStart(view, periodStart);
}

struct SOwnOrder {
    std::int64_t number;
    int direction;
    int condition;
    double price;
};

// The rows of the orders table that carry the reference.
std::vector<SOwnOrder> OwnOrders(program::CProgram& program, const std::string& reference) {
    QvDb2::CTable* orders =
        program.GetBinding(0)->GetController().GetServerDataSource()->FindTable("ORDERS_TQ");
    std::vector<QvDb2::CRow> rows;
    orders->GetAllRows(rows);
    std::vector<SOwnOrder> own;
    for (const QvDb2::CRow& row : rows) {
        const char* ref = row.GetField(*orders, "I_ORDERREF").GetString();
        if (!ref || reference != ref) continue;
        own.push_back({row.GetField(0).GetInt64(),
                       static_cast<int>(row.GetField(*orders, "I_DIRECTION").GetLong()),
                       static_cast<int>(row.GetField(*orders, "I_ORDER_CONDITION").GetLong()),
                       row.GetField(*orders, "I_PRICE").GetDouble()});
    }
    return own;
}

int Live(const std::vector<SOwnOrder>& orders) {
    return static_cast<int>(std::count_if(orders.begin(), orders.end(), [](const SOwnOrder& o) {
        return o.condition == 12 || o.condition == 13 || o.condition == 15;
    }));
}

long JournalCount(const MarketMakerRobot& robot, const std::string& prefix) {
    return std::count_if(robot.GetJournal().begin(), robot.GetJournal().end(),
                         [&](const SMMJournalEntry& e) { return e.text.rfind(prefix, 0) == 0; });
}

// Runs `trigger`, during which a modal dialog of that caption comes up: `act` gets it (from a timer of
// the test) and closes it. False when none showed.
bool OnDialog(program::CProgram& program, const std::string& caption, const std::function<void()>& trigger,
              const std::function<void(HWND)>& act) {
    bool seen = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The modal one: the demo's message windows may be the active ones.
        QWidget* modal = QApplication::activeModalWidget();
        const HWND window = modal ? platform::ui::WindowFromWidget(modal) : nullptr;
        if (!window || platform::ui::WindowText(window) != caption) return;
        timer.stop();
        seen = true;
        act(window);
    });
    timer.start(20);
    trigger();
    program.PumpUntil([&] { return seen; }, 5s);
    return seen;
}

// Once the server has loaded: the robots read the test's clock `now`, set to that hour of a working
// day, until the program has gone; a robot's window opened. Null when the load or the window did not
// come.
CMarketMakerView* OpenRobotOnClock(program::CProgram& program, const std::shared_ptr<SYSTEMTIME>& now,
                                   int hour) {
    if (!program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s)) return nullptr;
    MarketmakerFactoryImpl* factory = program.GetMarketMakerFactory();
    if (!factory) return nullptr;
    *now = SYSTEMTIME{};
    now->wYear = 2026, now->wMonth = 3, now->wDay = 2, now->wHour = static_cast<WORD>(hour);
    factory->SetClock([now] { return *now; });
    return OpenRobot(program);
}

// Once the server has loaded: a robot's window set up on the share, with a threshold the walk does
// not pass, so the first pair stays. Null when the load or the window did not come.
CMarketMakerView* OpenSteadyRobot(program::CProgram& program, const std::string& code) {
    if (!program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s)) return nullptr;
    CMarketMakerView* view = OpenRobot(program);
    if (!view) return nullptr;
    SetUpRobot(program, view->m_hWnd, code);
    Type(view->m_hWnd, IDC_MMR_THRESHOLD, "1000");
    return view;
}

// The simulator's arguments, with what it receives written into `recording`.
std::vector<std::string> Recorded(std::vector<std::string> args, const std::string& recording) {
    args.insert(args.end(), {"--record", recording});
    return args;
}

TEST(MarketMakerRun, ARobotQuotesTheShareAndRequotesOnlyOnceTheOldPairIsGone) {
    testing_support::TempDir folder;
    const std::string recording = folder.file("received.bin");
    // Quotes move fast enough for a requote within seconds.
    CDemoRun run(Recorded(program_test::BusyMarket(), recording));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CMarketMakerView* view = OpenRobot(program);
        ASSERT_NE(view, nullptr) << "the menu command opens the robot's window";
        const HWND dialog = view->m_hWnd;
        EXPECT_EQ(platform::ui::WindowText(GetParent(dialog)), "Робот маркет-мейкера");
        EXPECT_EQ(Shown(dialog, IDC_MMR_START), "Старт");
        SetUpRobot(program, dialog, "IFRM");
        EXPECT_EQ(Shown(dialog, IDC_MMR_MULTIPLIER), "1.000000") << "the source is the destination";
        EXPECT_NE(Shown(dialog, IDC_MMR_SRC_ASK), "") << "the source's quote shows";
        MarketMakerRobot& robot = *view->GetRobot();

        Click(dialog, IDC_MMR_START);
        ASSERT_TRUE(robot.IsRunning());
        EXPECT_EQ(robot.GetSettings().time_from.wHour, 0) << "the period typed into its picker";
        EXPECT_EQ(robot.GetSettings().time_from.wMinute, 0);
        EXPECT_EQ(Shown(dialog, IDC_MMR_START), "Стоп");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_MMR_SPREAD)))
            << "the settings wait while it works";
        const std::string reference = robot.GetSettings().orderref;
        ASSERT_TRUE(program.PumpUntil([&] { return Live(OwnOrders(program, reference)) == 2; }, 20s))
            << "the pair is in the orders table";
        if (QWidget* widget = platform::ui::WidgetOf(GetParent(dialog)))
            program_test::Grab(widget, "market-maker-robot");
        // Sent through the order gate: on the step, with the reference, one lot each. A quick move of
        // the walk may have had the pair placed again already: the first two are the first pair.
        const std::vector<std::string> first = program_test::RequestsOf(recording, "ORDER");
        ASSERT_GE(first.size(), 2u);
        EXPECT_TRUE(program_test::Holds(first[0], "5=S")) << first[0];
        EXPECT_TRUE(program_test::Holds(first[1], "5=B")) << first[1];
        for (const std::string& line : first) {
            EXPECT_TRUE(program_test::Holds(line, "12=" + reference)) << line;
            EXPECT_TRUE(program_test::Holds(line, "2=1")) << line;
            EXPECT_TRUE(program_test::Holds(line, "1=IFRM")) << line;
        }
        std::vector<SOwnOrder> pair = OwnOrders(program, reference);
        pair.erase(std::remove_if(pair.begin(), pair.end(), [](const SOwnOrder& o) { return !Live({o}); }),
                   pair.end());
        ASSERT_EQ(pair.size(), 2u);
        EXPECT_EQ(std::abs(pair[0].price - pair[1].price), 10);
        EXPECT_EQ(Shown(dialog, IDC_MMR_TOTAL), "2 (2)");

        // The price passes the threshold: both are cancelled, and the next pair goes once they are gone.
        ASSERT_TRUE(program.PumpUntil(
            [&] { return JournalCount(robot, "Отправлен приказ на выставление") >= 4; }, 60s))
            << "a requote within a minute of the walk";
        const long waits = JournalCount(robot, "Сначала необходимо дождаться снятия всех старых заявок!");
        Click(dialog, IDC_MMR_START);
        EXPECT_FALSE(robot.IsRunning());
        EXPECT_GE(waits, 1);
        ASSERT_TRUE(program.PumpUntil([&] { return Live(OwnOrders(program, reference)) == 0; }, 20s))
            << "stopping cancels what it had";
        // In the order the server got them: every new pair after the cancels of the one before.
        std::vector<std::string> sent;
        for (const std::string& line : program_test::RowRequests(recording))
            if (line.rfind("2 ORDER ", 0) == 0 || line.rfind("2 CANCEL_ORDER ", 0) == 0) sent.push_back(line);
        int live = 0;
        for (const std::string& line : sent) {
            live += line.rfind("2 ORDER ", 0) == 0 ? 1 : -1;
            EXPECT_LE(live, 2) << "never a third order of the robot";
            EXPECT_GE(live, 0);
        }
        // Each requote's journal: the waiting, the new price once the last old order went, the new pair.
        bool waited = false, priced = false;
        for (const SMMJournalEntry& entry : robot.GetJournal()) {
            if (entry.text == "Сначала необходимо дождаться снятия всех старых заявок!")
                waited = true, priced = false;
            if (waited && entry.text.rfind("Цена изменилась до ", 0) == 0 && entry.text.back() == '!' &&
                entry.text.find("преодолен") == std::string::npos)
                priced = true;
            if (waited && entry.text.rfind("Отправлен приказ на выставление", 0) == 0) {
                EXPECT_TRUE(priced) << "a new order only after the old ones went";
                waited = false;
            }
        }
    });
}

TEST(MarketMakerRun, ASideStopsAtItsCapAndThePeriodsEndTakesTheOrdersOut) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        const auto now = std::make_shared<SYSTEMTIME>();
        CMarketMakerView* view = OpenRobotOnClock(program, now, 12);
        ASSERT_NE(view, nullptr);
        const HWND dialog = view->m_hWnd;
        // The trader holds no IFRM: a buy would reach the buy row's cap of 1.
        SetUpRobot(program, dialog, "IFRM", "1", "100", "1000");
        Click(dialog, IDC_MMR_START);
        MarketMakerRobot& robot = *view->GetRobot();
        ASSERT_TRUE(robot.IsRunning());
        EXPECT_EQ(robot.GetSettings().time_from.wHour, 10);
        EXPECT_EQ(robot.GetSettings().max_bid_pos, 1);
        EXPECT_EQ(robot.GetSettings().max_ask_pos, 100);
        const std::string reference = robot.GetSettings().orderref;
        ASSERT_TRUE(program.PumpUntil([&] { return Live(OwnOrders(program, reference)) == 1; }, 20s));
        // A quote move may have had the sell re-placed meanwhile: still never a buy.
        const std::vector<SOwnOrder> placed = OwnOrders(program, reference);
        ASSERT_FALSE(placed.empty());
        for (const SOwnOrder& order : placed) EXPECT_EQ(order.direction, 4) << "only the sell";

        // Midnight on the test's clock, no price move needed: the robot sleeps and its order goes.
        now->wHour = 0;
        ASSERT_TRUE(program.PumpUntil([&] { return robot.GetStatus() == "Приостановлен"; }, 10s));
        EXPECT_EQ(JournalCount(robot, "Робот засыпает. Все заявки снимаются."), 1);
        ASSERT_TRUE(program.PumpUntil([&] { return Live(OwnOrders(program, reference)) == 0; }, 20s));
        program_test::PumpToShowNothingComes(program);
        EXPECT_EQ(Live(OwnOrders(program, reference)), 0) << "asleep, nothing is placed";
        // The morning: it wakes and quotes again.
        now->wHour = 10;
        ASSERT_TRUE(program.PumpUntil([&] { return Live(OwnOrders(program, reference)) == 1; }, 20s));
        EXPECT_EQ(JournalCount(robot, "Робот проснулся"), 1);
    });
}

TEST(MarketMakerRun, ALostConnectionStopsTheRobotAndItsOrdersAreReachedAfterTheReconnect) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CMarketMakerView* view = OpenSteadyRobot(program, "KPPK");
        ASSERT_NE(view, nullptr);
        const HWND dialog = view->m_hWnd;
        Click(dialog, IDC_MMR_START);
        MarketMakerRobot& robot = *view->GetRobot();
        const std::string reference = robot.GetSettings().orderref;
        ASSERT_TRUE(program.PumpUntil([&] { return Live(OwnOrders(program, reference)) == 2; }, 20s));
        const std::size_t boxes = run.boxes.size();

        ASSERT_TRUE(program_test::ReconnectAndLoad(program));
        EXPECT_FALSE(robot.IsRunning());
        EXPECT_EQ(robot.GetStatus(), "Остановлен");
        ASSERT_GT(run.boxes.size(), boxes);
        EXPECT_NE(std::find(run.boxes.begin(), run.boxes.end(), "Ошибка!: Соединение утеряно!"),
                  run.boxes.end());
        // The server kept them, the robot lists them, "Снять все" reaches them.
        EXPECT_EQ(Live(OwnOrders(program, reference)), 2);
        ASSERT_TRUE(program.PumpUntil([&] { return robot.GetLiveOrders().size() == 2; }, 10s));
        Click(dialog, IDC_MMR_CANCEL_ALL);
        EXPECT_TRUE(program.PumpUntil([&] { return Live(OwnOrders(program, reference)) == 0; }, 20s));
        EXPECT_TRUE(robot.GetLiveOrders().empty());
    });
}

// Started at night, the robot says why nothing is placed, and its window's caption shows that it
// waits for its period until the morning comes.
TEST(MarketMakerRun, ARobotStartedOutsideItsPeriodShowsThatItWaitsUntilItBegins) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        const auto now = std::make_shared<SYSTEMTIME>();
        CMarketMakerView* view = OpenRobotOnClock(program, now, 3);
        ASSERT_NE(view, nullptr);
        const HWND dialog = view->m_hWnd;
        SetUpRobot(program, dialog, "IFRM", "100", "100", "1000");
        Click(dialog, IDC_MMR_START);
        MarketMakerRobot& robot = *view->GetRobot();
        ASSERT_TRUE(robot.IsRunning());
        EXPECT_EQ(JournalCount(robot, "Робот ждет начала периода работы: заявки выставляются с 10:00"), 1);
        const HWND frame = GetParent(dialog);
        const auto caption = [&] { return platform::ui::WindowText(frame); };
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                return caption().rfind("Робот маркет-мейкера Робот ждет начала периода работы (с 10:00 до",
                                       0) == 0;
            },
            5s))
            << caption();
        program_test::PumpToShowNothingComes(program);
        EXPECT_NE(caption().find("ждет начала периода работы"), std::string::npos) << "kept while it waits";

        now->wHour = 10;
        EXPECT_TRUE(program.PumpUntil([&] { return robot.GetStatus() == "Работает"; }, 20s));
        EXPECT_EQ(caption(), view->GetTitle()) << "the period began";
    });
}

TEST(MarketMakerRun, TwoRobotsKeepTheirOwnOrdersAndAFifthIsRefused) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CMarketMakerView* first = OpenRobot(program);
        CMarketMakerView* second = OpenRobot(program);
        ASSERT_TRUE(first && second);
        // Each window is brought forward by its tab before the user works in it.
        const auto forward = [](CMarketMakerView* view) {
            program_test::ClickWindowTab(GetParent(view->m_hWnd));
        };
        forward(first);
        SetUpRobot(program, first->m_hWnd, "IFRM");
        Type(first->m_hWnd, IDC_MMR_THRESHOLD, "1000");
        forward(second);
        SetUpRobot(program, second->m_hWnd, "IFRM");
        Type(second->m_hWnd, IDC_MMR_THRESHOLD, "1000");
        Type(second->m_hWnd, IDC_MMR_SPREAD, "20");
        forward(first);
        Click(first->m_hWnd, IDC_MMR_START);
        forward(second);
        Click(second->m_hWnd, IDC_MMR_START);
        MarketMakerRobot& one = *first->GetRobot();
        MarketMakerRobot& two = *second->GetRobot();
        ASSERT_NE(one.GetSettings().orderref, two.GetSettings().orderref);
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                return Live(OwnOrders(program, one.GetSettings().orderref)) == 2 &&
                       Live(OwnOrders(program, two.GetSettings().orderref)) == 2;
            },
            20s));
        ASSERT_TRUE(program.PumpUntil(
            [&] { return one.GetLiveOrders().size() == 2 && two.GetLiveOrders().size() == 2; }, 10s));
        EXPECT_EQ(Shown(first->m_hWnd, IDC_MMR_TOTAL), "2 (2)");
        // The second's pair is its own: stopping it leaves the first's.
        Click(second->m_hWnd, IDC_MMR_START);
        ASSERT_TRUE(program.PumpUntil(
            [&] { return Live(OwnOrders(program, two.GetSettings().orderref)) == 0; }, 20s));
        EXPECT_EQ(Live(OwnOrders(program, one.GetSettings().orderref)), 2);

        ASSERT_NE(OpenRobot(program), nullptr);
        ASSERT_NE(OpenRobot(program), nullptr);
        EXPECT_EQ(OpenRobot(program), nullptr) << "no fifth robot";
        EXPECT_NE(
            std::find(
                run.boxes.begin(), run.boxes.end(),
                "MarketmakerFactoryImpl::produce(: Нельзя запускать более 4-х роботов в одном терминале!"),
            run.boxes.end());
        // Closing a window stops its robot and lets another one open.
        program_test::CloseWindowByTab(GetParent(first->m_hWnd));
        ASSERT_TRUE(program.PumpUntil(
            [&] { return Live(OwnOrders(program, one.GetSettings().orderref)) == 0; }, 20s));
        EXPECT_NE(OpenRobot(program), nullptr);
    });
}

TEST(MarketMakerRun, TheJournalFollowsTheRobotAndTheConfigurationsGoToTheSettingsFile) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CMarketMakerView* view = OpenSteadyRobot(program, "IFRM");
        ASSERT_NE(view, nullptr);
        const HWND dialog = view->m_hWnd;
        MarketMakerRobot& robot = *view->GetRobot();

        // The journal opened as the robot starts: its lines come into the open dialog.
        std::string text;
        std::size_t linesShown = 0;
        Click(dialog, IDC_MMR_START);
        ASSERT_TRUE(OnDialog(
            program, "Журнал", [&] { Click(dialog, IDC_MMR_JOURNAL); },
            [&](HWND journal) {
                program.PumpUntil(
                    [&] { return JournalCount(robot, "Отправлен приказ на выставление BUY") == 1; }, 20s);
                text = platform::ui::WindowText(GetDlgItem(journal, IDC_MMJ_TEXT));
                linesShown = robot.GetJournal().size();
                if (QWidget* widget = platform::ui::WidgetOf(journal))
                    program_test::Grab(widget, "market-maker-journal");
                Click(journal, IDC_MMJ_CLEAR);
                const std::string cleared = platform::ui::WindowText(GetDlgItem(journal, IDC_MMJ_TEXT));
                EXPECT_NE(cleared.find("[Работает] Журнал очищен."), std::string::npos) << cleared;
                EXPECT_EQ(std::count(cleared.begin(), cleared.end(), '\n'), 1) << cleared;
                Click(journal, IDOK);
            }));
        EXPECT_NE(text.find("[Работает] Робот запущен."), std::string::npos) << text;
        EXPECT_NE(text.find("Отправлен приказ на выставление SELL"), std::string::npos) << text;
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), linesShown)
            << "every line once";

        // Saved under a name: the settings file holds it; loading it again brings its reference back.
        const std::string reference = robot.GetSettings().orderref;
        ASSERT_TRUE(OnDialog(
            program, "Сохранение конфигурации", [&] { Click(dialog, IDC_MMR_CONFIGURATIONS); },
            [&](HWND configurations) {
                program_test::Retype(GetDlgItem(configurations, IDC_MMS_NAME), "Робот \"IFRM\" & 10");
                if (QWidget* widget = platform::ui::WidgetOf(configurations))
                    program_test::Grab(widget, "market-maker-configurations");
                Click(configurations, IDOK);
            }));
        EXPECT_EQ(robot.GetSettings().name, "Робот \"IFRM\" & 10");
        const auto& saved = program.GetController()->GetSettings()->GetMarketMakerConfigurations();
        ASSERT_EQ(saved.count("Робот \"IFRM\" & 10"), 1u);
        EXPECT_EQ(saved.at("Робот \"IFRM\" & 10").orderref, reference);
        const std::string file = testing_support::ReadAll(GetConfigFilePath());
        EXPECT_NE(file.find("<Save name=\"Робот &quot;IFRM&quot; &amp; 10\""), std::string::npos)
            << file.substr(std::min(file.size(), file.find("<MarketMaker")), 300);
        Click(dialog, IDC_MMR_START);
        EXPECT_FALSE(robot.IsRunning());
    });
}

TEST(MarketMakerRun, ExitingStopsAWorkingRobotAndCancelsItsOrders) {
    testing_support::TempDir folder;
    const std::string recording = folder.file("received.bin");
    CDemoRun run(Recorded(program_test::DemoMarket(), recording));
    run.Run([&](program::CProgram& program) {
        CMarketMakerView* view = OpenSteadyRobot(program, "KPPK");
        ASSERT_NE(view, nullptr);
        Click(view->m_hWnd, IDC_MMR_START);
        MarketMakerRobot& robot = *view->GetRobot();
        ASSERT_TRUE(program.PumpUntil([&] { return robot.GetLiveOrders().size() == 2; }, 20s));
        ASSERT_TRUE(program_test::RequestsOf(recording, "CANCEL_ORDER").empty());

        // The user exits and agrees to leave with active orders: the robot stops and takes them out.
        ASSERT_TRUE(program_test::ChooseCommand(program, 57665));
        EXPECT_TRUE(program.PumpUntil([&] { return !robot.IsRunning(); }, 10s));
        EXPECT_EQ(JournalCount(robot, "Робот остановлен"), 1);
        EXPECT_TRUE(program.PumpUntil(
            [&] { return program_test::RequestsOf(recording, "CANCEL_ORDER").size() == 2; }, 20s))
            << "both cancels reach the server";
    });
}

// A cancel of the robot's that the user declines has not gone: the robot does not count it as sent, so
// its next stop asks again and takes the old pair out.
TEST(MarketMakerRun, ACancelTheUserDeclinesIsNotCountedAsSentAndTheNextStopAsksAgain) {
    testing_support::TempDir folder;
    const std::string recording = folder.file("received.bin");
    CDemoRun run(Recorded(program_test::DemoMarket(), recording));
    int answer = IDYES;
    std::vector<std::string> questions;
    run.Peers().messageBox = [&](const std::string& text, const std::string&, UINT type) {
        if ((type & 0xF) != MB_YESNO) return IDOK;
        questions.push_back(text);
        return answer;
    };
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        program.GetController()->GetSettings()->SetWarning("del_order", true);
        // The test's clock, within the robot's working period.
        const auto now = std::make_shared<SYSTEMTIME>();
        now->wYear = 2026, now->wMonth = 3, now->wDay = 2, now->wHour = 12;
        program.GetMarketMakerFactory()->SetClock([now] { return *now; });
        CMarketMakerView* view = OpenSteadyRobot(program, "KPPK");
        ASSERT_NE(view, nullptr);
        MarketMakerRobot& robot = *view->GetRobot();
        // "Старт" and "Стоп" as the user presses them.
        const auto press = [&] {
            const HWND start = GetDlgItem(view->m_hWnd, IDC_MMR_START);
            ui_input::Click(start, ui_input::CentreOf(start));
        };
        press();
        ASSERT_TRUE(program.PumpUntil([&] { return robot.GetLiveOrders().size() == 2; }, 20s));

        // "Нет" to each cancel of the stop: nothing goes, and the robot says of no cancel sent.
        answer = IDNO;
        questions.clear();
        press();
        EXPECT_FALSE(robot.IsRunning());
        program.PumpUntil([&] { return questions.size() >= 2; }, 5s);
        program_test::PumpToShowNothingComes(program);
        EXPECT_EQ(questions.size(), 2u) << ::testing::PrintToString(questions);
        EXPECT_TRUE(program_test::RequestsOf(recording, "CANCEL_ORDER").empty());
        EXPECT_EQ(JournalCount(robot, "Отправлен приказ на снятие"), 0);
        EXPECT_EQ(robot.GetLiveOrders().size(), 2u);

        // Started and stopped again, it asks of the old pair again; agreed, both cancels reach the server.
        answer = IDYES;
        questions.clear();
        press();
        program.Pump(500ms);
        press();
        EXPECT_FALSE(robot.IsRunning());
        EXPECT_TRUE(program.PumpUntil(
            [&] { return program_test::RequestsOf(recording, "CANCEL_ORDER").size() == 2; }, 20s))
            << ::testing::PrintToString(questions);
        EXPECT_EQ(questions.size(), 2u);
    });
}

}  // namespace market_maker_run
