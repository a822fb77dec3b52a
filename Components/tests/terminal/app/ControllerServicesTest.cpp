/*
 * Tests the controller's services: messages and logs, current market and client, table filters,
 * charts, progress, delayed posts, order confirmations, the manual and the choice of server. The
 * fixture builds a controller on stub parts, and a test sets the stub servers' data, calls the
 * controller and reads what the stubs recorded. Services that need the main frame are called
 * inside WithMainWindow, since the frame exists only while Run is working. Records of posted
 * messages and journal lines add up over a test, so the expected lists cover everything since its
 * start unless a test clears them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestParts.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "terminal/app/AdminController.h"
#include "terminal/res/app/Resource.h"
#include "terminal/tables/filters/TableFilter.h"

namespace {

using app_testing::ControllerTest;
using app_testing::kTestMainWindow;

// Services that need the main frame, with the frame up as it is while Run's loop runs.
class ServicesTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        MakeController();
    }
    // Runs `what` while the main window exists.
    void WithMainWindow(const std::function<void()>& what) {
        // The callback has to be in place before Run, which calls it while the window exists and
        // returns once the window is gone.
        windows.duringLoop = what;
        controller->Run();
    }
    // Keeps only the message numbers, in posting order; tests that care about the window or the
    // parameters read windows.posted themselves.
    std::vector<UINT> Posted() const {
        std::vector<UINT> messages;
        for (const auto& message : windows.posted) messages.push_back(message.message);
        return messages;
    }
};

// Kinds 9 and 10 put their own words before the caption, while kind 5 leaves it as given. The last
// error record and the event log must agree: eventIndex leads from the one to the entry in the
// other.
TEST_F(ServicesTest, PrefixedMessagesNameTheirKindInTheCaption) {
    const struct {
        int kind;
        const char* caption;
    } cases[] = {{9, "Системное сообщение Tessamar"}, {10, "Сообщение коннектора Tessamar"}, {5, "Tessamar"}};
    for (const auto& c : cases) {
        controller->ShowPrefixedMessage("текст", "Tessamar", c.kind);
        const SLastError& last = controller->GetLastErrorRecord();
        EXPECT_EQ(last.caption, c.caption);
        EXPECT_EQ(last.kind, c.kind);
        SLogEvent event;
        ASSERT_TRUE(controller->GetEventLog().GetEvent(last.eventIndex, event));
        EXPECT_EQ(event.caption, c.caption);
    }
    // Each of the three messages also left a report waiting.
    EXPECT_EQ(controller->GetPendingReports().size(), 3u);
}

TEST_F(ServicesTest, ErrorsByIdKeepTheirKindAndConnectorMessagesGoToTheConnectorLog) {
    controller->ShowErrorById(IDS_ATTENTION_USER, IDS_MARKET_NOT_CHOSEN, kEventWarning, 0, false, true);
    EXPECT_EQ(controller->GetLastErrorRecord().kind, kEventWarning);
    EXPECT_EQ(controller->GetLastErrorRecord().caption, "Внимание, пользователь!");

    controller->ShowConnectorMessage("Brevant", "нет связи");
    EXPECT_EQ(controller->GetLastErrorRecord().kind, kEventWarning);
    // The connector's name and the text reach the connector log on one line, after two line feeds
    // that set the entry apart.
    EXPECT_EQ(parts.connectors.log, (std::vector<std::string>{"\n\nShowConnectorMessage:Brevant нет связи"}));

    controller->WarnMarketNotChosen();
    EXPECT_EQ(controller->GetLastErrorRecord().caption, controller->LoadString(IDS_ATTENTION_USER));
    EXPECT_EQ(controller->GetLastErrorRecord().text, controller->LoadString(IDS_MARKET_NOT_CHOSEN));
}

TEST_F(ServicesTest, MessageBoxesCutTheirTextsTo254Characters) {
    static const std::string longText(300, 'x');
    // The entry holds a bare pointer into longText, so both are static and stay valid after the
    // test has returned.
    static const platform::ui::StringEntry kLong[] = {{48198, longText.c_str()}};
    platform::ui::RegisterStringTable(kLong);
    EXPECT_EQ(controller->MessageBoxById(MB_OK, 48198, IDS_ATTENTION_USER), IDOK);
    ASSERT_EQ(windows.boxes.size(), 1u);
    EXPECT_EQ(windows.boxes[0].text, std::string(254, 'x'));
    EXPECT_EQ(windows.boxes[0].caption, "Внимание, пользователь!");
    // Outside Run there is no main window to own the box.
    EXPECT_EQ(windows.boxes[0].owner, nullptr);

    windows.menuText = "Режим просмотра в одном окне\tCtrl+U";
    // The text comes back whole, with the tab and the shortcut after it.
    EXPECT_EQ(controller->GetMenuItemText(32971), windows.menuText);
    EXPECT_EQ(controller->GetMenuItemText(1), "");
}

TEST_F(ServicesTest, ChangingTheCurrentMarketPostsAndSelectsOnlyOnAChange) {
    WithMainWindow([&] {
        Server(0).currentMarket = "TQBR";
        // Server 0 is current and already has this code, so the call returns false and posts
        // nothing.
        EXPECT_FALSE(controller->SetCurrentMarket(0, "TQBR"));
        EXPECT_TRUE(windows.posted.empty());
        // Another server: 1058 goes out even for the same code.
        EXPECT_TRUE(controller->SetCurrentMarket(1, "TQBR"));
        EXPECT_EQ(controller->GetCurrentServerIndex(), 1);
        EXPECT_TRUE(controller->SetCurrentMarket(1, "PSFU"));
        // A null code throws and leaves no trace: the lists below hold just the two successful
        // changes, and the current market is still PSFU.
        EXPECT_THROW(controller->SetCurrentMarket(1, nullptr), Win32::CException);
    });
    EXPECT_EQ(Posted(), (std::vector<UINT>{kCurrentMarketChangedMessage, kCurrentMarketChangedMessage}));
    // For each change the server learns the code before the frame selects it.
    EXPECT_EQ(Only({"frame.SelectMarket", "server1.SetCurrentMarket"}),
              (std::vector<std::string>{"server1.SetCurrentMarket TQBR", "frame.SelectMarket TQBR",
                                        "server1.SetCurrentMarket PSFU", "frame.SelectMarket PSFU"}));
    EXPECT_EQ(controller->GetCurrentMarketCode(), "PSFU");
}

// An editor without a window that writes the calls it gets to a shared journal under its own name,
// so the order of calls across two editors can be compared. The row call is logged with its two
// numbers and whether a row came, as in "open.Row ORDERS 5:0 none".
class CTestEditor : public app::IRowEditor {
public:
    explicit CTestEditor(std::vector<std::string>& journal, std::string name)
        : m_journal(journal), m_name(name) {}
    const char* GetEditorClass() const override { return "CTestEditor"; }
    const SEditRowRequest& GetEditContext() const override { return m_request; }
    void SetEditContext(const SEditRowRequest& request) override { m_request = request; }
    HWND Create(HWND) override { return nullptr; }
    HWND GetEditorWindow() const override { return nullptr; }
    void CloseDialog() override { m_journal.push_back(m_name + ".CloseDialog"); }
    void RemoveMessageFilter() override { m_journal.push_back(m_name + ".RemoveMessageFilter"); }
    void SyncClientSelection() override { m_journal.push_back(m_name + ".SyncClient"); }
    void SyncMarketSelection() override { m_journal.push_back(m_name + ".SyncMarket"); }
    void OnRequestedRow(const std::string& table, DWORD low, DWORD high, const QvDb2::CRow* row) override {
        m_journal.push_back(m_name + ".Row " + table + " " + std::to_string(low) + ":" +
                            std::to_string(high) + (row ? " row" : " none"));
    }

private:
    std::vector<std::string>& m_journal;
    std::string m_name;
    SEditRowRequest m_request;
};

TEST_F(ServicesTest, TheCurrentClientChangesOnlyForANewIdAndTheEditorsFollow) {
    CTestEditor open(parts.journal, "open"), second(parts.journal, "second");
    controller->SetOpenEditor(&open);
    controller->SetSecondEditor(&second);
    Server(0).client.id = 12;
    WithMainWindow([&] {
        // Neither -1 nor 12, the id already current, counts as a change. Only 13 is passed to the
        // server, then to the frame and then to both editors.
        EXPECT_FALSE(controller->SetCurrentClient(-1));
        EXPECT_FALSE(controller->SetCurrentClient(12));
        EXPECT_TRUE(controller->SetCurrentClient(13));
        // A requested row goes to the open editor alone, whereas CloseRowEditors reaches both.
        controller->PassToOpenEditor("ORDERS", 5, 0, nullptr);
        controller->CloseRowEditors();
    });
    EXPECT_EQ(Only({"server0.SetCurrentClientId", "frame.OnCurrentClientChanged", "open.", "second."}),
              (std::vector<std::string>{"server0.SetCurrentClientId 13", "frame.OnCurrentClientChanged",
                                        "open.SyncClient", "second.SyncClient", "open.Row ORDERS 5:0 none",
                                        "open.CloseDialog", "second.CloseDialog"}));
    // Forgets only the editor that was destroyed; the second one stays registered.
    controller->OnRowEditorDestroyed(&open);
    EXPECT_EQ(controller->GetOpenEditor(), nullptr);
    EXPECT_EQ(controller->GetSecondEditor(), &second);
    // The editors live on this test's stack and the controller outlives them, so the remaining
    // pointer is cleared before they go.
    controller->SetSecondEditor(nullptr);
}

// Each case starts with the client column filtered by 7, so three outcomes can be told apart: an
// empty list means the filter was removed, "0" or "42" that it was replaced, and "7" that it was
// left alone. With client 42, REPORTS loses its filter at status 1 and gets 42 at status 0, while
// PORTFOLIO_TQ gets "0" at status 4 or -1.
TEST_F(ServicesTest, TheClientFilterFollowsTheClientsBrokerStatus) {
    Server(0).fields = {{"ORDERS_PSFU.I_CLIENT_NAME", 3}, {"PORTFOLIO_TQ.I_CLIENT_NAME", 4},
                        {"REPORTS.I_CLIENT_NAME", 2},     {"USERS.I_CLIENT_NAME", 1},
                        {"CLIENTS.I_CLIENT_NAME", 0},     {"DEALS_TQ.I_CLIENT_NAME", 6}};
    const struct {
        const char* table;
        int status;
        bool applied;
        std::vector<CVarType> values;  // of the client column afterwards
    } cases[] = {
        {"ORDERS_PSFU", 4, true, {}},
        {"PORTFOLIO_TQ", 4, true, {CVarType("0")}},
        {"PORTFOLIO_TQ", -1, true, {CVarType("0")}},
        {"REPORTS", 1, true, {}},
        {"REPORTS", 0, true, {CVarType("42")}},
        {"USERS", 0, true, {CVarType("42")}},
        {"DEALS_TQ", 0, true, {CVarType("42")}},
        {"CLIENTS", 0, false, {CVarType("7")}},
        {"NO_SUCH_TABLE", 0, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.status));
        Server(0).client = {42, c.status};
        QvDb2::CTableFilter filter;
        const int column = Server(0).GetFieldIndex(c.table, "I_CLIENT_NAME");
        if (column >= 0) filter.SetFilterValueAt(column, CVarType(7));
        // A value that no column index can have, which shows that the output is written only when
        // the filter is applied.
        int field = -5;
        EXPECT_EQ(controller->ApplyCurrentClientFilter(c.table, filter, &field), c.applied);
        // Without a client column there is no filter to look at, so only the false result is
        // checked.
        if (column < 0) continue;
        EXPECT_EQ(field, c.applied ? column : -5);
        std::vector<CVarType> values;
        filter.GetFilterValuesAt(column, values);
        EXPECT_EQ(values, c.values);
    }
    // With no current client, id -1, nothing is applied and the filter stays empty.
    Server(0).client = {-1, -2};
    QvDb2::CTableFilter filter;
    EXPECT_FALSE(controller->ApplyCurrentClientFilter("USERS", filter));
    EXPECT_TRUE(filter.IsEmpty());
}

TEST_F(ServicesTest, SingleWindowModeFiltersOnlyWhileOnAndTellsTheFrameWhenSwitchedOn) {
    Server(0).fields = {{"USERS.I_CLIENT_NAME", 1}};
    Server(0).client = {42, 0};
    WithMainWindow([&] {
        QvDb2::CTableFilter filter;
        // While the mode is off the call still returns true but adds nothing, so true does not
        // mean that the filter was set.
        EXPECT_TRUE(controller->ApplySingleWindowFilter("USERS", filter));
        EXPECT_TRUE(filter.IsEmpty());
        EXPECT_TRUE(controller->ToggleSingleWindowMode());
        EXPECT_TRUE(controller->ApplySingleWindowFilter("USERS", filter));
        EXPECT_TRUE(filter.HasFilter(1));
        // Toggling returns the new state. Switching off posts nothing, which is why one message is
        // expected for two toggles.
        EXPECT_FALSE(controller->ToggleSingleWindowMode());
    });
    EXPECT_EQ(Posted(), (std::vector<UINT>{kSingleWindowModeMessage}));
}

TEST_F(ServicesTest, DerivativeQuotesAreBidAndAskOnOptionsAndLimitsOnFutures) {
    Server(0).quotes = {{"PSOP.RI100.I_BID", 10},      {"PSOP.RI100.I_ASK", 11}, {"PSFU.RIH5.I_MINLIMIT", 90},
                        {"PSFU.RIH5.I_MAXLIMIT", 110}, {"TQBR.SBER.I_BID", 250}, {"TQBR.SBER.I_ASK", 251}};
    double first = -1, second = -1;
    EXPECT_TRUE(controller->GetDerivativeQuoteValues("PSOP", "RI100", first, second, 1));
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(10.0, 11.0));
    EXPECT_TRUE(controller->GetDerivativeQuoteValues("PSFU", "RIH5", first, second, 0));
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(90.0, 110.0));
    // This market has both bid and ask, yet the call refuses it, and the outputs keep the 90 and
    // 110 of the call before.
    EXPECT_FALSE(controller->GetDerivativeQuoteValues("TQBR", "SBER", first, second, 0));
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(90.0, 110.0));
}

// The frame is gone after Run: what it was asked is read while it exists.
TEST_F(ServicesTest, ChartsAndOrderBooksOpenOnlyForChosenMarketsWithTheOptionsGiven) {
    // CETS counts as not chosen, so its chart and its order book each end in a warning and are
    // missing from the list of opened windows.
    Server(0).notChosen = {"CETS"};
    Server(0).instruments = {{"TQBR.SBER", "Сбербанк"}};
    // Only slot 3 is filled. The request for slot 4 opens nothing, and the one for slot 3 shows
    // the instrument's name, looked up from its code, in place of the code.
    controller->GetSettings()->m_requestData[3] = {"TQBR", "SBER", "01.01.2024", "02.01.2024", 2};
    std::vector<std::string> opened;
    WithMainWindow([&] {
        controller->OpenChart("TQBR", "SBER", 1);
        controller->OpenOrderBookEx("TQBR", "SBER", 0);
        controller->OpenRequestDataChart(3);
        controller->OpenRequestDataChart(4);
        app::TableViewOptions options;
        options.table = "ORDERS";
        controller->OpenTableView(options, nullptr);
        controller->OpenChart("CETS", "USD000UTSTOM", 0);
        EXPECT_EQ(controller->GetLastErrorRecord().caption, "Внимание, пользователь!");
        controller->OpenOrderBook("CETS", "USD000UTSTOM", 0);
        opened = parts.frame->opened;
    });
    EXPECT_EQ(opened, (std::vector<std::string>{"chart 1//TQBR/SBER graph 11",
                                                "orderbook 0/Расширенные КВП/TQBR/SBER",
                                                "request 0//TQBR/Сбербанк graph 3", "table 0/ORDERS// 1"}));
    // The two warnings, shown at once.
    EXPECT_EQ(windows.sent.size(), 2u);
}

// The total comes first and the part done second: 50 of 200 gives 25, 1 of 3 gives 33, and 2 of 3
// gives 66 because the fraction is dropped, not rounded. In wParam, 0 marks the beginning, 1 a
// value and 2 the end.
TEST_F(ServicesTest, ProgressIsSentAsTruncatedPercents) {
    WithMainWindow([&] {
        controller->BeginProgress();
        controller->ReportProgress(200, 50);
        controller->SetProgress(3, 1);
        controller->ReportProgress(3, 2);
        controller->EndProgress();
    });
    std::vector<std::pair<WPARAM, LPARAM>> progress;
    // The frame may be sent other messages as well, so only the progress ones are compared.
    for (const auto& message : windows.sent)
        if (message.message == kProgressMessage) progress.emplace_back(message.wParam, message.lParam);
    EXPECT_EQ(progress, (std::vector<std::pair<WPARAM, LPARAM>>{{0, 0}, {1, 25}, {1, 33}, {1, 66}, {2, 0}}));
}

// The clock the timer reads in the next test, moved by hand so that ten seconds pass without
// waiting.
ULONGLONG g_now = 0;
ULONGLONG TestClock() { return g_now; }

TEST_F(ServicesTest, DelayedPostsReachTheMainWindowTenSecondsLaterOneATick) {
    SetTickSource(&TestClock);
    g_now = 1000;
    EXPECT_EQ(controller->PostDelayedMessage(1123, 0, 0), 0);  // no main window
    WithMainWindow([&] {
        EXPECT_EQ(CQvAdminController::GetPostMessageTimer(), nullptr);
        EXPECT_EQ(controller->PostDelayedMessage(1123, 0, 0), 0);  // its timer does not run

        auto timer = std::make_shared<CPostMessageTimer>();
        // The controller finds its timer through this map; until it is entered here, a delayed
        // post is refused with 0.
        MainFrameTimers[CPostMessageTimer::kId] = timer;
        EXPECT_EQ(controller->PostDelayedToMainWindow(1123, 0, 0), 1);
        // Queued at 2000, so it falls due at 12000, a second after the first message, which was
        // queued at 1000 and falls due at 11000.
        g_now = 2000;
        EXPECT_EQ(controller->PostToMainWindowLater(1124), 1);
        EXPECT_EQ(timer->GetQueueLength(), 2u);

        g_now = 11000;  // due, not past
        timer->OnTimer();
        EXPECT_TRUE(windows.posted.empty());
        g_now = 13000;  // both past due: one a tick
        timer->OnTimer();
        EXPECT_EQ(Posted(), (std::vector<UINT>{1123}));
        timer->OnTimer();
        // One tick more than there are messages, to show that a message leaves the queue once
        // posted.
        timer->OnTimer();
        EXPECT_EQ(Posted(), (std::vector<UINT>{1123, 1124}));
        // The map is not part of the fixture, so the timer is taken out before the next test.
        MainFrameTimers.clear();
    });
    for (const auto& message : windows.posted) {
        EXPECT_EQ(message.window, kTestMainWindow);
        EXPECT_EQ(message.wParam, 0u);
        EXPECT_EQ(message.lParam, 0);
    }
    // Takes the test clock out again, so that later tests do not read a time that stands still.
    SetTickSource(nullptr);
}

// Show returns at once instead of waiting for a user, so the dialog is still listed when the next
// confirmation comes.
class CTestConfirmDialog : public app::IOrderConfirmDialog {
public:
    CTestConfirmDialog(std::string key, std::vector<std::string>& journal)
        : m_key(std::move(key)), m_journal(journal) {}
    std::string GetOrderReference() const override { return m_key; }
    int Show() override {
        m_journal.push_back("show " + m_key);
        return 1;
    }
    void CloseAsCancelled() override {
        m_journal.push_back("cancel " + m_key);
        // The dialog reports its own closing, and that is how it leaves the controller's list;
        // without this call the counts in the test below would not go down.
        if (CQvAdminController* controller = GetAdminController())
            controller->OnOrderConfirmDialogClosed(this);
    }

private:
    std::string m_key;
    std::vector<std::string>& m_journal;
};

class CTestConfirmRequest : public app::IOrderConfirmRequest {
public:
    CTestConfirmRequest(std::string key, std::vector<std::string>& journal)
        : m_key(std::move(key)), m_journal(journal) {}
    std::shared_ptr<app::IOrderConfirmDialog> CreateConfirmDialog() override {
        // An empty key stands for a request that yields no dialog, for which the controller has to
        // return FALSE.
        if (m_key.empty()) return nullptr;
        return std::make_shared<CTestConfirmDialog>(m_key, m_journal);
    }

private:
    std::string m_key;
    std::vector<std::string>& m_journal;
};

TEST_F(ServicesTest, ASecondConfirmationOfAnOrderCancelsTheFirstAndClosedOnesLeaveTheList) {
    std::vector<std::string> journal;
    CTestConfirmRequest first("ref-1", journal), again("ref-1", journal), other("ref-2", journal),
        none("", journal);
    EXPECT_EQ(controller->ShowOrderConfirmDialog(first), 1);
    EXPECT_EQ(controller->ConfirmOrder(other), 1);
    EXPECT_EQ(controller->ShowOrderConfirmDialog(again), 1);
    EXPECT_EQ(controller->ShowOrderConfirmDialog(none), FALSE);
    // The old ref-1 dialog is cancelled before the new one is shown, so the two are never up
    // together. The list then holds the new ref-1 and ref-2.
    EXPECT_EQ(journal, (std::vector<std::string>{"show ref-1", "show ref-2", "cancel ref-1", "show ref-1"}));
    EXPECT_EQ(controller->GetOrderConfirmDialogCount(), 2u);
    EXPECT_FALSE(controller->CloseOrderConfirmDialog(""));
    EXPECT_TRUE(controller->CloseConfirmationWithKey("ref-2"));
    // No dialog has this key, yet the result is true and the count stays at 1. Only an empty key
    // gives false, so true does not prove that a dialog was closed.
    EXPECT_TRUE(controller->CloseOrderConfirmDialog("ref-9"));
    EXPECT_EQ(controller->GetOrderConfirmDialogCount(), 1u);
}

// The manual beside the program, else the guide installed with it, else the manual's site; with none of
// them a box says where the guide was looked for.
TEST_F(ServicesTest, TheManualOpensOnlyForTheManualCommand) {
    controller->OpenManual(10009, false);
    controller->OpenManual(1, false);
    EXPECT_TRUE(windows.documents.empty());

    // Both files must be absent, or the box expected below would not appear. The check also keeps
    // the test from overwriting and deleting a manual that was there before it.
    ASSERT_FALSE(std::filesystem::exists(GetManualPdfPath()));
    ASSERT_FALSE(std::filesystem::exists(GetGuidePath()));
    controller->OpenManual(1, true);
    EXPECT_TRUE(windows.documents.empty());
    ASSERT_EQ(windows.boxes.size(), 1u);
    EXPECT_EQ(windows.boxes[0].text, controller->LoadString(IDS_MANUAL_SITE_MISSING) + "\n" + GetGuidePath());
    EXPECT_EQ(windows.boxes[0].text.find("ManualSite"), std::string::npos) << "no setting's name";
    // The low four bits of a box type choose its buttons; the icon and other flags lie above them
    // and are masked off.
    EXPECT_EQ(windows.boxes[0].type & 0xF, static_cast<UINT>(MB_OK)) << "one button: Escape closes it";

    std::filesystem::create_directories(std::filesystem::path(GetGuidePath()).parent_path());
    testing_support::WriteAll(GetGuidePath(), "<html></html>");
    controller->OpenManual(1, true);
    // Cleaned up before the checks, so a failed assertion cannot leave the guide behind for later
    // tests.
    std::filesystem::remove_all(std::filesystem::path(GetGuidePath()).parent_path());
    ASSERT_EQ(windows.documents.size(), 1u);
    EXPECT_EQ(windows.documents.back(), GetGuidePath()) << "the guide, offline";
    windows.documents.clear();

    // From here on the site is set and neither file exists, so addresses are opened. User type 2
    // gets the manager's manual; type 1 and the state before any login data is set get the
    // subscriber's.
    controller->GetSettings()->m_general.ManualSite = "https://manuals.example/";
    controller->OpenManual(1, true);
    Server(0).statusFlag = true;
    Server(0).client.id = 8;
    parts.connectors.userType = 2;
    controller->OpenManual(1, true);
    parts.connectors.userType = 1;
    controller->OpenManual(1, true);
    EXPECT_EQ(windows.documents,
              (std::vector<std::string>{"https://manuals.example/documents/UserManualSubscriber.pdf",
                                        "https://manuals.example/documents/UserManualManager.pdf",
                                        "https://manuals.example/documents/UserManualSubscriber.pdf"}));

    // A local manual wins.
    testing_support::WriteAll(GetManualPdfPath(), "%PDF");
    // The site is still set, so opening the file proves that the local manual comes first.
    controller->OpenManual(1, true);
    std::filesystem::remove(GetManualPdfPath());
    EXPECT_EQ(windows.documents.back(), GetManualPdfPath());
}

TEST_F(ServicesTest, TradingGoesThroughTheSecondServerWhileTheOwnServerConnectorIsActive) {
    EXPECT_EQ(controller->GetTradingServerController(), &Server(0));
    parts.connectors.qvActive = true;
    // The same call now answers with the other server, so callers should ask again rather than
    // keep the pointer.
    EXPECT_EQ(controller->GetTradingServerController(), &Server(1));
    EXPECT_FALSE(controller->AreAllServersReady());
    Server(0).ready = Server(1).ready = true;
    EXPECT_TRUE(controller->AreAllServersReady());
    EXPECT_TRUE(controller->AllowConnectors());
    EXPECT_TRUE(parts.connectors.allowed);

    // The flag is kept per server and taking it clears it: server 1 gives true once and then
    // false. Index 5 is accepted without effect and reads back as false.
    controller->SetConnectWithoutLoginDialog(1, true);
    controller->SetConnectWithoutLoginDialog(5, true);
    EXPECT_FALSE(controller->TakeConnectWithoutLoginDialog(0));
    EXPECT_TRUE(controller->TakeConnectWithoutLoginDialog(1));
    EXPECT_FALSE(controller->TakeConnectWithoutLoginDialog(1));
    EXPECT_FALSE(controller->TakeConnectWithoutLoginDialog(5));
}

// With no external systems the result is empty. Afterwards the markets are tried in their listed
// order: EQBR does not know the security, TQBR does, and SMAL, which knows it too, comes too late.
// A security that none of them knows gives an empty string.
TEST_F(ServicesTest, TheMarketOfASecurityIsTheFirstExternalMarketThatKnowsIt) {
    std::string market = "old";
    EXPECT_EQ(controller->FindMarketForSecCode(market, "SBER"), "");
    parts.withExternalSystems = true;
    parts.externalMarkets = {"EQBR", "TQBR", "SMAL"};
    Server(0).instruments = {{"TQBR.SBER", "Сбербанк"}, {"SMAL.SBER", "Сбербанк"}};
    EXPECT_EQ(controller->FindBoardOfSecurity(market, "SBER"), "TQBR");
    EXPECT_EQ(controller->FindMarketForSecCode(market, "GAZP"), "");
}

// The settings hold display texts, which the server turns into the market code TQBR and the client
// id 31. Storing the trade settings is enough to make both current; neither Run nor a main window
// is needed.
TEST_F(ServicesTest, TheSettingsDefaultsMakeTheirMarketAndClientCurrent) {
    Server(0).marketTexts = {{"Т+ Акции", "TQBR"}};
    Server(0).clientsByName = {{"Иванов Иван", 31}};
    STradeSettings trade;
    trade.UseDefaultMarket = trade.UseDefaultClient = true;
    trade.DefaultMarket = "Т+ Акции";
    trade.DefaultClient = "Иванов Иван";
    controller->GetSettings()->SetTradeSettings(trade);
    EXPECT_EQ(controller->GetCurrentMarketCode(), "TQBR");
    EXPECT_EQ(Server(0).client.id, 31);
}

}  // namespace
