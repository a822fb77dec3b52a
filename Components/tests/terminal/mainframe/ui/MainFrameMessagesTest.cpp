// The main frame's creation in its two forms, its closing with active orders, its timers, and the
// messages and commands of its routing table, each to its handler.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "common/UiSupport.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Styles.h"
#include "platform/ui/frame/ToolBar.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/TestParts.h"
#include "terminal/mainframe/ui/ActiveOrders.h"
#include "terminal/mainframe/ui/FrameTimers.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/mainframe/ui/TableSourceServer.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/TableTestSupport.h"

namespace {

using namespace mainframe;

// A server controller that counts its drains; a drain may do what a message box inside it would.
class CCountingServer : public app_testing::CTestServerController {
public:
    CCountingServer() : CTestServerController(0, journal) {}

    app_testing::Journal journal;
    // A test could clear this to present a server that is not running.
    bool started = true;
    int drained = 0;
    std::function<void()> duringDrain;

    bool IsStarted() const override { return started; }
    void ProcessMessages(DWORD) override {
        // Counted before the callback runs, so a drain nested inside it would add to the count as
        // well.
        ++drained;
        if (duringDrain) duringDrain();
    }
};

// The table-view side of a server: a stop-loss table, empty until a test adds rows.
class COrdersServer : public mainframe_testing::CTableSourceServer {
public:
    // The key column comes first as an 8-byte integer, followed by the two state fields that the
    // check for active orders reads.
    COrdersServer() {
        auto columns = tables_test::MakeColumns(VT_I8, {{"I_ORDER_CONDITION", VT_I4}, {"I_SYSTEM", VT_I4}});
        stops = source.CreateTable("STOP_ORDERS", "", columns.data(), static_cast<int>(columns.size()), false,
                                   true, true, false);
        stops->Open();
    }
    // The values follow the column order: key, I_ORDER_CONDITION, I_SYSTEM. Condition 20 with
    // system 1, for example, is an active stop-loss.
    void AddStop(long long key, int condition, int system) {
        source.StoreNewRow(*stops,
                           tables_test::MakeRow({CVarType(key), CVarType(condition), CVarType(system)}),
                           false, false);
    }

    QvDb2::CTable* stops = nullptr;
};

// One message box the frame asked for, kept in place of showing it.
struct SBox {
    std::string text;
    std::string caption;
    UINT flags;
};

// A child frame's window in the MDI client: it records the messages it gets.
class CCommandChild : public platform::ui::WindowImpl {
public:
    // The numbers of all messages in order of arrival; commands holds only the ids carried by
    // WM_COMMAND.
    std::vector<UINT> messages;
    std::vector<WORD> commands;

    HWND Create(HWND client) {
        // The width is right minus left, so adding 300 to CW_USEDEFAULT leaves the position to the
        // system and still gives a width of 300; the height is 200 - 0.
        return WindowImpl::Create(client, RECT{CW_USEDEFAULT, 0, CW_USEDEFAULT + 300, 200}, "child",
                                  WS_CHILD | WS_VISIBLE | WS_CAPTION, WS_EX_MDICHILD);
    }

protected:
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) override {
        messages.push_back(message);
        if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
        result = 0;
        // Only commands count as handled; the other messages are recorded and left to the default
        // processing, so activation still works.
        return message == WM_COMMAND;
    }
};

// A window of the frame's list, of a view type.
class CListedWindow : public IChildWindowConfiguration {
public:
    CListedWindow(HWND window, int viewType) : m_window(window), m_viewType(viewType) {}
    // Of this interface the tests need just the window handle and the view type; the other methods
    // report that nothing was done.
    bool GetConfiguration(CViewConfig&, DWORD) override { return false; }
    int Close() override { return 0; }
    int Hide() override { return 0; }
    int Show() override { return 0; }
    LRESULT SendFrameMessage(UINT, WPARAM, LPARAM) override { return 0; }
    HWND GetWindowHandle() const override { return m_window; }
    int GetWorkspaceId() const override { return 0; }
    HMENU GetMenu() const override { return nullptr; }
    int GetViewType() const override { return m_viewType; }
    bool SetDragData(const SDragDropData&) override { return false; }
    bool Drop(DWORD, const SDragDropData&, POINT, DWORD&) override { return false; }

private:
    HWND m_window;
    int m_viewType;
};

// Each test starts with a frame in its full form, made against two servers with index 0 and 1.
// What the frame asks of its services ends up in the members below, where the tests read it.
class MainFrameMessagesTest : public testing::Test {
protected:
    void SetUp() override { Make(); }
    // The frame goes while the members its callbacks use still exist.
    void TearDown() override {
        frame.reset();
        // Runs the deletions Qt has put off, since there may be no event loop after the test to do
        // it, and leftovers would reach into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Called again by tests that need other starting values: they reset the frame, change the
    // members and then make a new one.
    void Make() {
        SFrameServices services;
        services.servers = {&first, &second};
        // Records the box and returns the answer chosen by the test, so a question such as the one
        // on closing is settled without a dialog.
        services.messageBox = [this](const std::string& text, const std::string& caption, UINT flags) {
            boxes.push_back({text, caption, flags});
            return answer;
        };
        services.currentServerIndex = [this] { return current; };
        // Only the current server has a table view; the frame gets null for the other one.
        services.tableViewServer = [this](int index) -> ITableViewServer* {
            return index == current ? &orders : nullptr;
        };
        // Kind 14 has the stop-loss table and the other kinds have none. The recorded indexes show
        // which server was asked and how many times.
        services.catalogTables = [this](int index, int type) {
            catalogAsked.push_back(index);
            return type == 14 ? std::vector<std::string>{"STOP_ORDERS"} : std::vector<std::string>{};
        };
        services.requestServerTime = [this](int index) { timeRequests.push_back(index); };
        services.singleWindowMode = [this] { return singleWindow; };
        // A call that does not ask to show the manual is stored as a negative topic, so one list
        // tells the two apart.
        services.openManual = [this](int topic, bool show) { manuals.push_back(show ? topic : -topic); };
        services.closeRowEditors = [this] { ++editorsClosed; };
        services.connectRouter = [this] { ++routerChecks; };
        services.lastMessageText = [] { return std::string("Сервер недоступен"); };
        // Reports success without opening an editor; the tests look at the request itself.
        services.showRowEditor = [this](const SEditRowRequest& request, bool) {
            requests.push_back(request);
            return true;
        };
        // The board TQBR has orders, stop-losses and a portfolio, but no take-profits.
        services.marketTableName = [](int, const std::string& market, int kind) {
            // An unknown market has no tables at all, so tests of market commands must set TQBR as
            // the current market.
            if (market != "TQBR") return std::string();
            return kind == 11   ? std::string("ORDERS_TQ")
                   : kind == 14 ? std::string("STOP_ORDERS")
                   : kind == 10 ? std::string("PORTFOLIO_TQ")
                                : std::string();
        };
        // A space joins path and parameters, so a start without parameters is recorded with a
        // space at its end.
        services.startProgram = [this](const std::string& path, const std::string& parameters) {
            started.push_back(path + " " + parameters);
        };
        services.sendClientText = [this](int index, const std::string& text) {
            sent.push_back(std::to_string(index) + ":" + text);
        };
        frame = std::make_unique<CMainFrame>(std::move(services));
        ASSERT_TRUE(frame->Create(RECT{0, 0, 900, 600}));
        ShowWindow(frame->m_hWnd, SW_SHOW);
    }

    // Asks the frame's own record of command states and not a menu or a button. The outputs start
    // as off, so an id for which nothing is written counts as unchecked.
    bool Checked(UINT id) {
        bool enabled = false;
        int check = 0;
        frame->UIGetState(id, enabled, check);
        return check != 0;
    }
    bool Enabled(UINT id) {
        bool enabled = false;
        int check = 0;
        frame->UIGetState(id, enabled, check);
        return enabled;
    }
    // SendMessage returns after the handler has run, so a test can check the effect on the next
    // line.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessage(frame->m_hWnd, message, wParam, lParam);
    }
    // Notification code 0 and no control window, as for a menu command.
    void Command(UINT id) { Send(WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    CCountingServer first;
    CCountingServer second;
    COrdersServer orders;
    // Index of the current server; -1 means that no trading system is active.
    int current = 0;
    // Read when the frame is made, so a test sets it before calling Make again.
    bool singleWindow = true;
    // What the next message box returns.
    int answer = IDOK;
    std::vector<SBox> boxes;
    std::vector<int> catalogAsked;
    std::vector<int> timeRequests;
    std::vector<int> manuals;
    int editorsClosed = 0;
    int routerChecks = 0;
    std::vector<SEditRowRequest> requests;
    std::vector<std::string> started;
    std::vector<std::string> sent;
    std::unique_ptr<CMainFrame> frame;
};

// ---- creation ----

TEST_F(MainFrameMessagesTest, TheFullFormHasItsStatusBarPanesAndTimersAndTheInitialChecks) {
    EXPECT_FALSE(frame->IsReducedForm());
    EXPECT_TRUE(frame->IsCreated());
    // With a server in place, creation asks and reports nothing.
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(IsWindow(frame->GetStatusBar().m_hWnd));
    EXPECT_EQ(platform::ui::WindowText(frame->m_hWnd), SFrameServices::FrameTitle());

    const struct {
        EDockingPane pane;
        const char* caption;
    } panes[] = {
        {kClientsPane, "Клиенты"}, {kInfoPane, "Инфо"}, {kEventsPane, "Журнал"}, {kFilesPane, "Файлы"}};
    for (const auto& p : panes) {
        const HWND pane = frame->GetDockingPane(p.pane);
        ASSERT_TRUE(IsWindow(pane)) << p.caption;
        EXPECT_EQ(platform::ui::WindowText(pane), p.caption);
        EXPECT_FALSE(IsWindowVisible(pane)) << p.caption << " starts hidden";
    }

    // The trader's layout hides the administrator's and the clients' bars.
    for (UINT id : {33103u, 33265u, 33267u, 33269u, 33430u, 59393u, 33635u, 33164u, 32971u})
        EXPECT_TRUE(Checked(id)) << id;
    // These start unchecked, the administrator's and clients' bars among them; the list above
    // holds what starts checked.
    for (UINT id : {33271u, 33355u, 33404u, 33597u, 33636u, 33637u, 33478u, 33098u, 33165u, 33583u})
        EXPECT_FALSE(Checked(id)) << id;

    // Of the main window's jobs only the delayed posts are here; they go with the frame.
    EXPECT_NE(FindMainFrameTimer(CPostMessageTimer::kId), nullptr);
    // The timer objects are kept in a list outside the frame, so the check after this shows that
    // destroying the frame empties it.
    frame.reset();
    EXPECT_TRUE(MainFrameTimers.empty());
}

TEST_F(MainFrameMessagesTest, SingleWindowModeOffLeavesItsCommandUnchecked) {
    // SetUp has already made a frame with the mode on; it is replaced by one made with the mode
    // off.
    frame.reset();
    singleWindow = false;
    Make();
    EXPECT_FALSE(Checked(32971));
}

TEST_F(MainFrameMessagesTest, WithoutATradingSystemTheFrameHasOnlyTheSettingsAfterOneErrorBox) {
    frame.reset();
    // Drops what the first frame may have recorded, so that the count below belongs to the new one
    // alone.
    boxes.clear();
    current = -1;
    Make();
    // Stops here when the count differs, because the lines below read boxes[0].
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(
        boxes[0].text,
        "Хотя бы одна торговая система должна быть активна. Измените настройки и перезапустите приложение.");
    EXPECT_EQ(boxes[0].caption, "Ошибка");
    // The mask keeps the icon part of the flags, so the buttons do not matter for the comparison.
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, MB_ICONERROR);

    EXPECT_TRUE(frame->IsReducedForm());
    // The window exists, but the frame does not count itself as created in this form.
    EXPECT_FALSE(frame->IsCreated());
    EXPECT_EQ(frame->GetStatusBar().m_hWnd, nullptr);
    for (int pane = 0; pane < kDockingPaneCount; ++pane)
        EXPECT_EQ(frame->GetDockingPane(static_cast<EDockingPane>(pane)), nullptr);
    EXPECT_TRUE(MainFrameTimers.empty());
    // The MDI client is there in the reduced form too, unlike the status bar and the panes.
    EXPECT_TRUE(IsWindow(frame->GetMdiClient()));

    // The first bar inside the rebar; the checks below find one enabled button on it.
    const HWND bar = GetWindow(frame->GetReBar(), GW_CHILD);
    ASSERT_TRUE(IsWindow(bar));
    ASSERT_EQ(SendMessage(bar, TB_BUTTONCOUNT, 0, 0), 1);
    EXPECT_NE(SendMessage(bar, TB_ISBUTTONENABLED, ID_FILE_PARAMS, 0), 0) << "the settings button";

    // No drain runs in this form.
    testing_support::Pump(200);
    EXPECT_EQ(first.drained, 0);
}

// ---- closing ----

TEST_F(MainFrameMessagesTest, ClosingWithAnActiveStopLossAsksAndCancelKeepsTheFrame) {
    // Condition 20 of system 1 is one of the active states, as the table in the next test shows.
    orders.AddStop(1, 20, 1);
    answer = IDCANCEL;
    Send(WM_CLOSE);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Внимание! У вас остались активные заявки, стоплоссы и/или тейкпрофиты. Продолжить?");
    EXPECT_EQ(boxes[0].caption, "Предупреждение");
    // The mask leaves only the button set, so the icon does not matter here.
    EXPECT_EQ(boxes[0].flags & MB_TYPEMASK, MB_OKCANCEL);
    // Two lookups, both on server 0. The one for orders finds no tables; the one for kind 14 finds
    // STOP_ORDERS with its active row.
    EXPECT_EQ(catalogAsked, std::vector<int>({0, 0})) << "orders first, then stop-losses on server 0";
    EXPECT_TRUE(IsWindow(frame->m_hWnd));
    EXPECT_TRUE(frame->IsCreated());
    EXPECT_NE(FindMainFrameTimer(CPostMessageTimer::kId), nullptr) << "everything stays";

    // The row is still active, so the second attempt asks again; this time the answer lets the
    // close go on.
    answer = IDOK;
    Send(WM_CLOSE);
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(MainFrameMessagesTest, OnlyActiveStatesOfTheOwnSystemCountWhenClosing) {
    // A row counts when both fields fit: conditions 20, 22 and 26 do with system 1. Condition 20
    // with system 0 does not, nor do 21 and 13 with system 1.
    const struct {
        int condition;
        int system;
        bool asks;
    } cases[] = {{20, 1, true}, {26, 1, true}, {22, 1, true}, {20, 0, false}, {21, 1, false}, {13, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.condition) + "/" + std::to_string(c.system));
        // Leaves a single row for each case, so an active row from an earlier case cannot decide
        // the result.
        orders.source.Clear(*orders.stops);
        orders.AddStop(7, c.condition, c.system);
        // The method says that nothing is active, hence the negation.
        EXPECT_EQ(frame->HasNoActiveOrders(), !c.asks);
    }
    orders.source.Clear(*orders.stops);
    boxes.clear();
    Send(WM_CLOSE);
    EXPECT_TRUE(boxes.empty()) << "nothing active: no question";
}

TEST(ActiveOrders, ATableWithoutTheStateFieldsHasNoActiveRow) {
    tables_test::CRecordingDataSource source(nullptr);
    // A price column in place of the condition and system fields.
    auto columns = tables_test::MakeColumns(VT_I8, {{"I_PRICE", VT_R8}});
    QvDb2::CTable* table = source.CreateTable("ORDERS", "", columns.data(), static_cast<int>(columns.size()),
                                              false, true, true, false);
    table->Open();
    source.StoreNewRow(*table, tables_test::MakeRow({CVarType(1LL), CVarType(10.0)}), false, false);
    // Neither a table without the fields nor a name missing from the source is an error; both
    // simply give no active row.
    EXPECT_FALSE(HasRowsInState(source, {"ORDERS", "MISSING"}, ActiveOrderStates()[0]));
}

// ---- timers ----

TEST_F(MainFrameMessagesTest, ATickDuringAModalLoopOfAnotherTickIsSkipped) {
    const HWND h = frame->m_hWnd;
    int nested = 0;
    // Runs inside the drain, so the messages it sends arrive while the outer tick is still being
    // handled.
    first.duringDrain = [&] {
        // Only the first drain sends nested ticks. If nested ticks did drain, this would also stop
        // them from calling each other without end, and the test would fail on the count.
        if (nested++ > 0) return;
        // A message box inside the tick lets the next ticks of both timers through.
        SendMessage(h, WM_TIMER, kDrainTimer, 0);
        SendMessage(h, WM_TIMER, kStatusTimer, 0);
    };
    // Ticks since the creation may have drained already, so the test compares differences and not
    // totals.
    const int before = first.drained;
    Send(WM_TIMER, kDrainTimer);
    EXPECT_EQ(first.drained - before, 1) << "the nested ticks did not drain";
    // The mark that blocks nested ticks has to be cleared when the outer tick ends, or this one
    // would be skipped as well.
    Send(WM_TIMER, kDrainTimer);
    EXPECT_EQ(first.drained - before, 2) << "the next tick after it runs";
}

TEST_F(MainFrameMessagesTest, AnIdRunningWithItsPeriodKeepsItsObjectAndIdsWithoutAJobMakeNothing) {
    const HWND window = frame->m_hWnd;
    auto* posts = dynamic_cast<CPostMessageTimer*>(FindMainFrameTimer(CPostMessageTimer::kId));
    ASSERT_NE(posts, nullptr);
    // A queued post marks the object: after the second start the queue still holds 1 entry, so the
    // timer was not replaced and no post was lost.
    posts->Append({WM_USER, 0, 0, 0});
    StartMainFrameTimer(window, CPostMessageTimer::kId, 1000);
    EXPECT_EQ(FindMainFrameTimer(CPostMessageTimer::kId), posts);
    EXPECT_EQ(posts->GetQueueLength(), 1u);
    // Starting an id that has no job adds nothing to the list.
    for (UINT id : {0u, 2u, 4u, 12u, 19u}) {
        StartMainFrameTimer(window, id, 500);
        EXPECT_EQ(FindMainFrameTimer(id), nullptr) << id;
    }
    // Stopping tells whether the timer was there: false for 12, which was not started above, and
    // true for the delayed posts.
    EXPECT_FALSE(StopMainFrameTimer(window, 12));
    EXPECT_TRUE(StopMainFrameTimer(window, CPostMessageTimer::kId));
    EXPECT_EQ(FindMainFrameTimer(CPostMessageTimer::kId), nullptr);
}

// ---- messages ----

TEST_F(MainFrameMessagesTest, MessagesReachTheirHandlers) {
    // One message and the check to make right after it has been sent.
    struct SCase {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::function<void()> check;
    };
    // Makes server 1 the current one, so the time request shows that the index is taken from the
    // service and is not fixed at 0.
    current = 1;
    // The cases share one frame and its counters, so their order matters: the box count goes from
    // 1 after message 14 to 2 after message 16 and 3 after the notice. The strings made with new
    // pass to the frame with the message, so each may be sent only once.
    const SCase cases[] = {
        {"time change: the current server asks for the time", WM_TIMECHANGE, 0, 0,
         [&] { EXPECT_EQ(timeRequests, std::vector<int>{1}); }},
        {"help: the manual", WM_HELP, 0, 0, [&] { EXPECT_EQ(manuals, std::vector<int>{1}); }},
        {"row editors closed", kCloseRowEditorsMessage, 0, 0, [&] { EXPECT_EQ(editorsClosed, 1); }},
        {"the outside connector's router checks its connection", WM_USER + 100, 0, 0,
         [&] { EXPECT_EQ(routerChecks, 1); }},
        {"server message 14", kServerMessageMessage, 14, 0,
         [&] {
             // Stops this check when the count differs, because boxes[0] is read next.
             ASSERT_EQ(boxes.size(), 1u);
             EXPECT_EQ(boxes[0].text, "Сервер недоступен");
             EXPECT_EQ(boxes[0].caption, "Ошибка");
         }},
        {"server message 16", kServerMessageMessage, 16, 0, [&] { EXPECT_EQ(boxes.size(), 2u); }},
        {"server message 15: nothing", kServerMessageMessage, 15, 0, [&] { EXPECT_EQ(boxes.size(), 2u); }},
        {"server message 0: nothing", kServerMessageMessage, 0, 0, [&] { EXPECT_EQ(boxes.size(), 2u); }},
        {"notice", kShowNoticeMessage, reinterpret_cast<WPARAM>(new std::string("Плановое отключение")), 0,
         [&] {
             ASSERT_EQ(boxes.size(), 3u);
             EXPECT_EQ(boxes[2].text, "Плановое отключение");
             EXPECT_EQ(boxes[2].caption, "Оповещение");
         }},
        {"notice without text", kShowNoticeMessage, 0, 0, [&] { EXPECT_EQ(boxes.size(), 3u); }},
        {"a news text nobody shows is freed", kMessageTextMessage,
         reinterpret_cast<WPARAM>(new std::string("Новость")), 5, [&] { EXPECT_EQ(boxes.size(), 3u); }},
        {"delete record not allowed", kDeleteRecordAllowedMessage, 0, 0,
         [&] { EXPECT_FALSE(Enabled(ID_DELETE_RECORD)); }},
        {"delete record allowed", kDeleteRecordAllowedMessage, 0, 1,
         [&] { EXPECT_TRUE(Enabled(ID_DELETE_RECORD)); }},
        {"export on", kExcelExportStateMessage, 1, 0, [&] { EXPECT_TRUE(Checked(ID_TABLES_EXPORT_EXCEL)); }},
        {"export off", kExcelExportStateMessage, 0, 0,
         [&] { EXPECT_FALSE(Checked(ID_TABLES_EXPORT_EXCEL)); }},
        {"export of a view that goes, no active child", kExcelExportStateMessage, 2, 0,
         [&] { EXPECT_FALSE(Enabled(ID_TABLES_EXPORT_EXCEL)); }},
        {"servers not ready: no refresh", kServersReadyMessage, 1, 0,
         [&] { EXPECT_FALSE(Enabled(ID_TABLES_REFRESH)); }},
    };
    // The check follows its own message directly, before the next one can change the counters or
    // states.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Send(c.message, c.wParam, c.lParam);
        c.check();
    }
}

TEST_F(MainFrameMessagesTest, TheRefreshCommandNeedsEveryServerReadyAndAnActiveChild) {
    CCommandChild child;
    first.ready = true;
    // Sent after each change so that the frame decides on the command anew.
    Send(kServersReadyMessage);
    EXPECT_FALSE(Enabled(ID_TABLES_REFRESH)) << "the second server has not loaded";
    second.ready = true;
    Send(kServersReadyMessage);
    EXPECT_FALSE(Enabled(ID_TABLES_REFRESH)) << "no child";
    ASSERT_TRUE(child.Create(frame->GetMdiClient()));
    // Makes the child active through the MDI client, without relying on its creation to do so.
    SendMessage(frame->GetMdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child.m_hWnd), 0);
    Send(kServersReadyMessage);
    EXPECT_TRUE(Enabled(ID_TABLES_REFRESH));
    // The window goes while both the frame and the child object still exist.
    child.DestroyWindow();
}

TEST_F(MainFrameMessagesTest, MessagesWithoutAHandlerHereAreTakenAndDoNothing) {
    for (UINT message :
         {WM_USER + 39, WM_USER + 53, WM_USER + 59, WM_USER + 60, WM_USER + 76, WM_USER + 85, WM_USER + 88,
          WM_USER + 99, WM_USER + 102, WM_USER + 402, WM_USER + 408, WM_USER + 700})
        // WM_USER+76 of kind 2 owns the record in wParam: none here.
        EXPECT_EQ(Send(message, message == WM_USER + 76 ? 0 : 1, 2), 0) << message;
    // Being taken shows as a result of 0; in addition no box appeared and the title did not
    // change.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(platform::ui::WindowText(frame->m_hWnd), SFrameServices::FrameTitle());
}

// ---- commands ----

TEST_F(MainFrameMessagesTest, CommandsGoToTheFrameOrTheActiveChildAsTheirsAre) {
    CCommandChild child;
    ASSERT_TRUE(child.Create(frame->GetMdiClient()));
    SendMessage(frame->GetMdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child.m_hWnd), 0);
    ASSERT_EQ(frame->GetActiveChild(), child.m_hWnd);

    // A drawing tool is checked alone and goes to every listed window but a split frame; a chart
    // command unchecks all of them and goes to the active child only.
    CCommandChild otherChart, split;
    ASSERT_TRUE(otherChart.Create(frame->GetMdiClient()));
    ASSERT_TRUE(split.Create(frame->GetMdiClient()));
    // Creating the two other children may have moved the activation, so the first child is made
    // active again.
    SendMessage(frame->GetMdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child.m_hWnd), 0);
    // View type 2 marks the two chart windows and 7 the split frame, which the drawing tool must
    // pass over.
    CListedWindow listed[] = {{child.m_hWnd, 2}, {otherChart.m_hWnd, 2}, {split.m_hWnd, 7}};
    // The frame is given the address of a local object, so each one is taken off the list again
    // before the test ends.
    for (CListedWindow& window : listed) frame->AddChildWindow(&window);
    Command(33169);
    EXPECT_TRUE(Checked(33169));
    // 33164 is checked on a new frame, so this shows that choosing one tool clears the one before
    // it.
    EXPECT_FALSE(Checked(33164));
    Command(33097);
    EXPECT_FALSE(Checked(33169));
    EXPECT_FALSE(Checked(33164));
    for (CListedWindow& window : listed) frame->RemoveChildWindow(&window);
    // The chart command is missing here because this window is listed but not active.
    EXPECT_EQ(otherChart.commands, std::vector<WORD>{33169});
    EXPECT_TRUE(split.commands.empty());

    // The refresh is greyed until the servers say again, and goes to the child like the filter drop.
    Command(ID_TABLES_REFRESH);
    // Even with an active child the command switches itself off, so it cannot be given twice
    // before the servers report again.
    EXPECT_FALSE(Enabled(ID_TABLES_REFRESH));
    Command(32969);
    Command(ID_DELETE_RECORD);
    Command(ID_TABLES_EXPORT_EXCEL);
    // In order: the drawing tool, the chart command, the refresh, 32969, the deletion and the
    // export. The tool arrives once, although the child is both listed and active.
    EXPECT_EQ(child.commands, std::vector<WORD>({33169, 33097, 32940, 32969, 33432, 33098}));

    // The frame's commands whose handlers are elsewhere never reach a child.
    for (UINT id : {32958u, 57607u, 33018u, 201u, 50000u}) Command(id);
    // A notification from a control: code 1 in the high word and a window in lParam, unlike the
    // menu commands above.
    Send(WM_COMMAND, MAKEWPARAM(10000, 1), reinterpret_cast<LPARAM>(frame->m_hWnd));
    // Still the six commands from before.
    EXPECT_EQ(child.commands.size(), 6u);

    // Deactivating the active child.
    child.messages.clear();
    // The record was cleared first, so the activation found below is the result of this message
    // and not of the earlier ones.
    Send(kDeactivateChildMessage);
    EXPECT_NE(std::find(child.messages.begin(), child.messages.end(), WM_MDIACTIVATE), child.messages.end());
    child.DestroyWindow();
}

TEST_F(MainFrameMessagesTest, TheExportCommandWithoutAVisibleChildUnchecksItself) {
    // Sets the check mark by message first, since it starts off and the test has to see it go.
    Send(kExcelExportStateMessage, 1);
    ASSERT_TRUE(Checked(ID_TABLES_EXPORT_EXCEL));
    Command(ID_TABLES_EXPORT_EXCEL);
    EXPECT_FALSE(Checked(ID_TABLES_EXPORT_EXCEL));
}

TEST_F(MainFrameMessagesTest, ExitAsksAboutActiveOrdersThroughTheCloseOfTheFrame) {
    // Condition 26 of system 1 is active, so closing has something to ask about.
    orders.AddStop(3, 26, 1);
    answer = IDCANCEL;
    Command(ID_APP_EXIT);
    // The command only posts the close and returns, so no question has been asked yet.
    EXPECT_TRUE(boxes.empty()) << "the close is posted";
    // Lets the posted message be handled and gives up after a while if no box comes.
    ASSERT_TRUE(testing_support::WaitUntil([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes[0].caption, "Предупреждение");
    EXPECT_TRUE(IsWindow(frame->m_hWnd));
}

}  // namespace

// ---- row editors ----

// What each command hands the editor factory: the table, the server, the market and the variant, as
// "table server market kind operation"; nothing for a market without the table of the kind.
TEST_F(MainFrameMessagesTest, EditorCommandsHandTheFactoryTheirRequests) {
    // Both servers use the one market for which the fixture knows table names.
    first.currentMarket = "TQBR";
    second.currentMarket = "TQBR";
    // The first number is the row key that the client editor is expected to receive at the end.
    first.client = {17, 1};
    struct SCase {
        int server;
        UINT command;
        const char* request;  // null: no request
    };
    // "STOP_ORDERS 0 TQBR 6 0" is the stop-loss table on server 0, market TQBR, kind 6, operation
    // 0. Two spaces in a row mean an empty market, as in "REMITTANCE 0  0 0", and a leading space
    // means an empty table name. 33089 goes to server 0 even when server 1 is current.
    const SCase cases[] = {
        {0, 32952, "STOP_ORDERS 0 TQBR 0 0"},
        {0, 32953, nullptr},  // TQBR has no take-profits
        {0, 32984, "STOP_ORDERS 0 TQBR 6 0"},
        {1, 32984, "STOP_ORDERS 1 TQBR 6 0"},
        {1, 33089, "MARKET_MAKING 0  0 0"},
        {0, 33090, "MARKET_MAKING 0  0 0"},
        {0, 32978, "DEL_ORDERS 0 TQBR 0 0"},
        {0, 33092, "DEL_ORDERS 0 TQBR 0 0"},
        {1, 32978, nullptr},  // only on the first server
        {1, 33401, "TRANSACTIONS 1 TQBR 0 0"},
        {1, 32791, "PORTFOLIO_TQ 1  0 0"},
        {0, 32965, "REMITTANCE 0  0 0"},
        {0, 33244, "REMITTANCEVB 0  0 0"},
        {0, 32881, "USERS 0  0 0"},
        {1, 32881, " 1  0 0"},
        {1, 32793, "TRADERS 1  0 0"},
        {0, 33082, "REPORTS 0  0 0"},
        {1, 33680, "ORDER_BEX 1 TQBR 15 0"},
        {0, 33681, "ORDER_BEX 0 TQBR 16 0"},
        {0, 32786, "CLIENTS 0  0 1"},
        {0, 32785, "CLIENTS 0  0 4"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.command);
        current = c.server;
        // Each case looks at its own request alone.
        requests.clear();
        Command(c.command);
        // No request may reach the factory in these cases, so there is nothing to compare.
        if (!c.request) {
            EXPECT_TRUE(requests.empty());
            continue;
        }
        ASSERT_EQ(requests.size(), 1u);
        const SEditRowRequest& r = requests[0];
        // Joins the fields into one text, so a mismatch shows the whole request at once.
        EXPECT_EQ(r.m_strTable + " " + std::to_string(r.m_nServer) + " " + r.m_strMarket + " " +
                      std::to_string(r.m_nKind) + " " + std::to_string(r.m_nOperation),
                  c.request);
    }
    // The current client's editor, as the clients pane asks for it.
    current = 0;
    requests.clear();
    // Sent with no parameters; the row key 17 comes from the client set on server 0 above.
    Send(WM_USER + 39);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].m_strTable, "CLIENTS");
    EXPECT_EQ(requests[0].m_nRowKey, 17);
    EXPECT_EQ(requests[0].m_nOperation, SEditRowRequest::kEdit);
}

// An active window that takes command 32987 opens its own ticket; one that does not leaves the ticket
// to the current market's orders table. F2 and the menu's command look the same to the child.
TEST_F(MainFrameMessagesTest, ANewOrderGoesToTheActiveChildFirst) {
    first.currentMarket = "TQBR";
    class CTicketChild : public platform::ui::WindowImpl {
    public:
        // Switches between a window that opens its own ticket and one that declines.
        bool takes = true;
        std::vector<WORD> commands;
        HWND Create(HWND client) {
            return WindowImpl::Create(client, RECT{0, 0, 300, 200}, "book",
                                      WS_CHILD | WS_VISIBLE | WS_CAPTION, WS_EX_MDICHILD);
        }

    protected:
        BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) override {
            if (message != WM_COMMAND) return FALSE;
            commands.push_back(LOWORD(wParam));
            // The result tells the frame whether the order was taken. The message counts as
            // handled either way, so the frame has to go by this value.
            result = takes ? 1 : 0;
            return TRUE;
        }
    } child;
    ASSERT_TRUE(child.Create(frame->GetMdiClient()));
    SendMessage(frame->GetMdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child.m_hWnd), 0);
    Command(32951);
    Command(32987);
    // 32951 arrives as 32987, so the child sees the same id for both commands.
    EXPECT_EQ(child.commands, (std::vector<WORD>{32987, 32987}));
    EXPECT_TRUE(requests.empty());
    // The child still gets the command but answers 0, and the frame turns to the market's table.
    child.takes = false;
    Command(32951);
    ASSERT_EQ(requests.size(), 1u);
    // Kind 11 of TQBR, the orders table in the fixture's list.
    EXPECT_EQ(requests[0].m_strTable, "ORDERS_TQ");
    EXPECT_EQ(requests[0].m_strMarket, "TQBR");
    child.DestroyWindow();
    // Without a window the ticket is the market's.
    requests.clear();
    // With the child destroyed there is no active window to ask first.
    Command(32987);
    EXPECT_EQ(requests.size(), 1u);
}

// The messenger and the screen-capture program start only from the program folder, and only when
// there; without the messenger's service port nothing starts.
TEST_F(MainFrameMessagesTest, CompanionProgramsStartOnlyWhenTheyLieInTheProgramFolder) {
    Command(33666);
    Send(WM_USER + 59);
    Command(33053);
    // None of the three attempts starts anything, with the capture program's file not yet created.
    EXPECT_TRUE(started.empty());
    const std::string capture = GetScreenCapturePath();
    const std::filesystem::path folder = std::filesystem::path(capture).parent_path();
    // True only if the folder was made here, so the cleanup below does not remove one that was
    // there before.
    const bool made = std::filesystem::create_directories(folder);
    // An empty file is enough: its presence is what counts, and the start itself is only recorded.
    testing_support::WriteAll(capture, "");
    Command(33666);
    // Removed so that a later run finds the folder without the program again.
    std::remove(capture.c_str());
    if (made) std::filesystem::remove(folder);
    // The space at the end is the separator before empty parameters. The single entry also shows
    // that the earlier attempts were not made up for later.
    EXPECT_EQ(started, std::vector<std::string>{capture + " "});
}
