// The withdrawal request's HTML forms in the running program against the demo market: the menu's
// "Запросить вывод ден. средств…" opens the form filled from the trader's card, "Добавить" sends one
// row however often it is pressed and the row's echo ends the form; a double click on that row in the
// requests' view shows it as its filled form, which saves as a file and confirms the request; a ruble
// transfer's row shows as its own form, and a ruble transfer waits for the broker's one answer.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "common/UiDialog.h"
#include "platform/kernel/File.h"
#include "platform/text/Text.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/viewers/WebBrowser.h"
#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/TransactionForms.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/backoffice/ui/TransactionForms.h"
#include "terminal/dialogs/ui/QvDlgBase.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/tableview/TableViewOptions.h"
#include "terminal/res/backoffice/FormResource.h"
#include "terminal/tables/Table.h"

namespace {

using namespace program_test;
using platform::viewers::SElementWrite;
using platform::viewers::SHtmlElement;

constexpr UINT kRequestWithdrawal = 33437;
constexpr UINT kWithdrawalRequests = 32931;
constexpr UINT kTransferRequests = 32999;

// Drives the modal window of that caption, once it is the active one, a step at a time from a timer of
// the test: `step` is called again until it returns true, and the window is cancelled when the time is
// out. Runs until the window has gone; false when it never showed or had to be cancelled.
bool DriveModal(program::CProgram& program, const std::string& caption, const std::function<void()>& open,
                const std::function<bool(HWND window)>& step) {
    HWND shown = nullptr;
    bool finished = false;
    bool timedOut = false;
    bool stepping = false;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!shown) {
            const HWND active = GetActiveWindow();
            if (active && testing_support::WindowText(active) == caption) shown = active;
        }
        if (!shown || !IsWindow(shown)) return;
        if (std::chrono::steady_clock::now() > deadline) {
            timedOut = true;
            ClickButton(shown, IDCANCEL);
            return;
        }
        // A step may run a nested loop (a file dialog): the timer does not step again inside it.
        if (finished || stepping) return;
        stepping = true;
        finished = step(shown);
        stepping = false;
    });
    timer.start(50);
    open();
    program.PumpUntil([&] { return shown && !IsWindow(shown); }, 90s);
    timer.stop();
    return shown && !timedOut && !IsWindow(shown);
}

// The browser's elements of those ids once its page has loaded, read in turn: empty until they come.
class CPageReader {
public:
    // True once the elements of the last read have come; a new read starts on each call before that.
    bool Read(HWND browser, const std::vector<std::string>& ids) {
        if (m_answered) return true;
        if (!m_asked && platform::viewers::IsDocumentComplete(browser)) {
            m_asked = true;
            platform::viewers::ReadElements(browser, ids, [this](std::vector<SHtmlElement> page) {
                for (const SHtmlElement& element : page) m_values[element.id] = element;
                m_asked = false;
                m_answered = true;
            });
        }
        return false;
    }
    void Again() { m_answered = false; }
    const SHtmlElement& operator[](const std::string& id) { return m_values[id]; }

private:
    bool m_asked = false;
    bool m_answered = false;
    std::map<std::string, SHtmlElement> m_values;
};

// The TRANSACTIONS rows of the trader (client 2) with that amount.
std::vector<std::int64_t> RequestsOfAmount(program::CProgram& program, double amount) {
    std::vector<std::int64_t> keys;
    QvDb2::CTable* table = program.GetBinding(0)->GetController().GetDataSource()->FindTable("TRANSACTIONS");
    if (!table) return keys;
    table->ForEachRow([&](const QvDb2::CRow& row) {
        if (row.GetField(*table, "I_PRICESIZE").GetDouble() == amount &&
            row.GetField(*table, "I_CLIENT_NAME").GetULong() == 2)
            keys.push_back(row.GetField(0).GetInt64());
    });
    return keys;
}

// The view of that table opened with its command, once it shows a row; null when none did.
CTableView* OpenRequestsView(program::CProgram& program, const char* table, UINT command) {
    program_test::ChooseCommandLater(program, command);
    CTableView* view = nullptr;
    const bool shown = program.PumpUntil(
        [&] {
            view = FindTableView(*program.GetFrame(), table);
            if (!view) return false;
            Paint(view->GetList());
            return SendMessage(view->GetList(), LVM_GETITEMCOUNT, 0, 0) > 0;
        },
        30s);
    return shown ? view : nullptr;
}

// Opens a row's form with `open`, saves it into `file` and ends it with `end`; false when no form came
// up or it did not close.
bool SaveShownForm(program::CProgram& program, const std::function<void()>& open, const std::string& file,
                   const std::function<void(HWND viewer)>& end) {
    CFileDialogAnswer answer(file);
    CPageReader page;
    bool saved = false;
    return DriveModal(program, "Просмотр формы", open,
                      [&](HWND viewer) {
                          if (!page.Read(GetDlgItem(viewer, IDC_FORM_BROWSER), {"MICEX"})) return false;
                          if (!saved) {
                              saved = true;
                              ClickButton(viewer, IDC_FORM_SAVE);
                              return false;
                          }
                          end(viewer);
                          return true;
                      }) &&
           answer.answered;
}

bool Boxed(const CDemoRun& run, const std::string& part) {
    return std::any_of(run.boxes.begin(), run.boxes.end(),
                       [&](const std::string& box) { return box.find(part) != std::string::npos; });
}

// After the login the menus are built again for the user: the ruble transfer's item stays, and its
// form comes up filled from the trader's card; "Отмена" closes it.
TEST(TransactionFormsRun, TheRubleTransferFormStartsFromItsMenuAfterTheLogin) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CPageReader form;
        bool chosen = false;
        const bool shown = DriveModal(
            program, "Перечисление денежных средств",
            [&] {
                chosen = ChooseFromMenuBar(program, "Неторговые операции", "Перечислить денежные средства");
            },
            [&](HWND dialog) {
                if (!form.Read(GetDlgItem(dialog, IDC_FORM_BROWSER),
                               {"I_AGREEMENT", "I_CRYPTOKEY", "TRADEBOARD", "I_TOTRADEBOARD"}))
                    return false;
                if (form["I_AGREEMENT"].value.empty()) {  // read before the filling
                    form.Again();
                    return false;
                }
                Grab(platform::ui::FindWindow(dialog)->widget, "ruble-transfer-form");
                ClickButton(dialog, IDCANCEL);
                return true;
            });
        EXPECT_TRUE(chosen) << testing::PrintToString(MenuItemTexts(GetSubMenu(
            program.GetFrame()->GetWorkingMenu(),
            mainframe::FindMenuItemByText(program.GetFrame()->GetWorkingMenu(), "Неторговые операции"))));
        ASSERT_TRUE(shown) << testing::PrintToString(run.boxes);
        EXPECT_EQ(form["I_AGREEMENT"].value, "Д-2026/17");
        // The markets the trader has accounts on, to choose from: two different ones at first.
        EXPECT_EQ(form["TRADEBOARD"].value, "PSFU") << form["TRADEBOARD"].selectedIndex;
        EXPECT_EQ(form["I_TOTRADEBOARD"].value, "TQBR");
    });
}

// The form of that caption, opened with `open`: once filled from the card, `writes` go into its page (as
// typed) and "Добавить" is clicked with the mouse; then `after` sees the form at each step and says when
// it is done with it. `shown` gets the elements of `ids` as they were before the writes. False when the
// form never showed or had to be cancelled.
bool FillAndAdd(program::CProgram& program, const std::string& caption, const std::function<void()>& open,
                const std::vector<std::string>& ids, const std::vector<SElementWrite>& writes,
                std::map<std::string, SHtmlElement>& shown, const std::function<bool(HWND form)>& after) {
    CPageReader page;
    int stage = 0;
    return DriveModal(program, caption, open, [&](HWND dialog) {
        const HWND browser = GetDlgItem(dialog, IDC_FORM_BROWSER);
        if (stage == 0) {
            if (!page.Read(browser, ids) || page["I_AGREEMENT"].value.empty()) {  // read before the filling
                page.Again();
                return false;
            }
            for (const std::string& id : ids) shown[id] = page[id];
            platform::viewers::WriteElements(browser, writes, [&stage] { stage = 2; });
            stage = 1;
        } else if (stage == 2) {
            QTest::mouseClick(platform::ui::WidgetOf(GetDlgItem(dialog, IDOK)), Qt::LeftButton);
            stage = 3;
        } else if (stage == 3) {
            return after(dialog);
        }
        return false;
    });
}

// The ruble transfer form, as FillAndAdd does it, until the form ends.
bool SendRubleForm(program::CProgram& program, const std::function<void()>& open,
                   const std::vector<SElementWrite>& writes, std::map<std::string, SHtmlElement>& shown) {
    return FillAndAdd(program, "Перечисление денежных средств", open,
                      {"I_AGREEMENT", "TRADEBOARD", "I_TOTRADEBOARD", "I_PRICESIZE"}, writes, shown,
                      [](HWND) { return false; });
}

// The trader's RUR_TRANSACTIONS rows other than those of `known`.
std::vector<std::int64_t> NewRubleTransfers(QvDb2::CTable& table, const std::vector<std::int64_t>& known) {
    std::vector<std::int64_t> keys;
    table.ForEachRow([&](const QvDb2::CRow& row) {
        const std::int64_t key = row.GetField(0).GetInt64();
        if (std::find(known.begin(), known.end(), key) == known.end()) keys.push_back(key);
    });
    return keys;
}

// A new ruble transfer goes with the boards and the amount the form showed, kopecks included, and the
// accounts its lists named; a copy of the demo's transfer shows the source's boards by their codes and
// goes as a new request with the amount typed, without the source's state or amount in words.
TEST(TransactionFormsRun, ARubleTransferAndItsCopyGoWithTheBoardsAndTheAmountShown) {
    testing_support::TempDir folder;
    const std::string recording = folder.file("received.bin");
    CDemoRun run(DemoMarket({"--record", recording}));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        QvDb2::CTable* table =
            program.GetBinding(0)->GetController().GetDataSource()->FindTable("RUR_TRANSACTIONS");
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(program.PumpUntil([&] { return table->GetRowCount() > 0; }, 60s));
        const auto text = [&](std::int64_t key, const char* acronym) {
            return std::string(table->GetField(key, acronym).GetString());
        };
        // The request's boards, accounts and references, from and to.
        const auto expectSides = [&](std::int64_t key, const std::vector<std::string>& sides) {
            const char* kColumns[] = {"TRADEBOARD",     "I_ACCOUNT",   "I_BROKERREF",
                                      "I_TOTRADEBOARD", "I_TOACCOUNT", "I_TOBROKERREF"};
            for (std::size_t i = 0; i < sides.size(); ++i)
                EXPECT_EQ(text(key, kColumns[i]), sides[i]) << "request " << key << ", " << kColumns[i];
        };

        std::map<std::string, SHtmlElement> shown;
        std::vector<std::int64_t> made;
        const bool sent = SendRubleForm(
            program,
            [&] { ChooseFromMenuBar(program, "Неторговые операции", "Перечислить денежные средства"); },
            {{"I_PRICESIZE", SElementWrite::EKind::Value, "1000,5"}}, shown);
        ASSERT_TRUE(sent) << "the form ends on its request's echo; " << testing::PrintToString(run.boxes);
        made = NewRubleTransfers(*table, {1});
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(shown["TRADEBOARD"].value, "PSFU");
        EXPECT_EQ(shown["I_TOTRADEBOARD"].value, "TQBR");
        const std::int64_t added = made.front();
        expectSides(added, {"PSFU", "SPBFUT00A01", "TR01F", "TQBR", "L01-00000F00", "TR01"});
        EXPECT_EQ(table->GetField(added, "I_PRICESIZE").GetDouble(), 1000.5);
        EXPECT_EQ(table->GetField(added, "I_TYPE").GetLong(), 185);

        // The copy of the demo's transfer of 120000 from the shares board to the futures board.
        CTableView* view = OpenRequestsView(program, "RUR_TRANSACTIONS", kTransferRequests);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(SelectRowOfKey(*view, 1));
        shown.clear();
        std::vector<std::int64_t> copied;
        std::string why;
        const bool copySent = SendRubleForm(
            program, [&] { EXPECT_TRUE(ChooseOnRow(*view, 1, {"Копировать..."}, &why)) << why; },
            {{"I_PRICESIZE", SElementWrite::EKind::Value, "5000"}}, shown);
        ASSERT_TRUE(copySent) << testing::PrintToString(run.boxes);
        copied = NewRubleTransfers(*table, {1, added});
        ASSERT_EQ(copied.size(), 1u);
        EXPECT_EQ(shown["TRADEBOARD"].value, "TQBR") << "the source's board by its code";
        EXPECT_EQ(shown["I_TOTRADEBOARD"].value, "PSFU");
        EXPECT_EQ(shown["I_PRICESIZE"].value, "120000");
        const std::int64_t copy = copied.front();
        expectSides(copy, {"TQBR", "L01-00000F00", "TR01", "PSFU", "SPBFUT00A01", "TR01F"});
        EXPECT_EQ(table->GetField(copy, "I_PRICESIZE").GetDouble(), 5000);
        EXPECT_EQ(text(copy, "I_TYPEDQUANTITY"), "") << "the source's amount in words stays behind";
    });
    const std::vector<std::string> sent = RequestsOf(recording, "RUR_TRANSACTIONS");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ((sent[1] + " ").find(" 1="), std::string::npos) << "nor its state: " << sent[1];
}

// The viewer of a ruble transfer's row, opened from its menu's "Просмотр", once its page has loaded:
// `answer` clicked with the mouse; then `after` sees the viewer at each step and says when it is done
// with it. False when the viewer never showed or had to be cancelled.
bool AnswerInViewer(program::CProgram& program, CTableView& view, std::int64_t key, int answer,
                    const std::function<bool(HWND viewer)>& after) {
    bool clicked = false;
    return DriveModal(
        program, "Просмотр формы",
        [&] {
            std::string why;
            EXPECT_TRUE(ChooseOnRow(view, key, {"Просмотр"}, &why)) << why;
        },
        [&](HWND viewer) {
            if (clicked) return after(viewer);
            if (!IsWindowEnabled(GetDlgItem(viewer, IDOK))) return false;  // the page is loading
            QTest::mouseClick(platform::ui::WidgetOf(GetDlgItem(viewer, answer)), Qt::LeftButton);
            clicked = true;
            return false;
        });
}

// A ruble transfer waits for the broker's answer in its own state, which the staff's alert is raised
// for; the broker confirms one request and refuses another in their viewers, and the list shows each
// answer. A request is answered once: a second answer is refused with the server's reason, the viewer
// kept open.
TEST(TransactionFormsRun, ARubleTransferWaitsForTheBrokersAnswerWhichComesOnce) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CServerController& server = program.GetBinding(0)->GetController();
        QvDb2::CTable* table = server.GetDataSource()->FindTable("RUR_TRANSACTIONS");
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(program.PumpUntil([&] { return table->GetRowCount() > 0; }, 60s));
        const auto state = [&](std::int64_t key) {
            return table->GetField(key, "I_ORDER_CONDITION").GetLong();
        };

        std::map<std::string, SHtmlElement> shown;
        ASSERT_TRUE(SendRubleForm(
            program,
            [&] { ChooseFromMenuBar(program, "Неторговые операции", "Перечислить денежные средства"); },
            {{"TRADEBOARD", SElementWrite::EKind::Value, "TQBR"},
             {"I_TOTRADEBOARD", SElementWrite::EKind::Value, "PSFU"},
             {"I_PRICESIZE", SElementWrite::EKind::Value, "2500,75"}},
            shown))
            << testing::PrintToString(run.boxes);
        const std::vector<std::int64_t> made = NewRubleTransfers(*table, {1});
        ASSERT_EQ(made.size(), 1u);
        const std::int64_t transfer = made.front();
        EXPECT_EQ(std::string(table->GetField(transfer, "TRADEBOARD").GetString()), "TQBR");
        EXPECT_EQ(std::string(table->GetField(transfer, "I_TOTRADEBOARD").GetString()), "PSFU");
        EXPECT_EQ(table->GetField(transfer, "I_PRICESIZE").GetDouble(), 2500.75);
        EXPECT_EQ(state(transfer), 20) << "waits for the broker";
        EXPECT_TRUE(program.PumpUntil(
            [&] { return server.GetAlertList().FindAlert("RUR_TRANSACTIONS", transfer) >= 0; }, 10s))
            << "the staff's alert";

        CTableView* view = OpenRequestsView(program, "RUR_TRANSACTIONS", kTransferRequests);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(SelectRowOfKey(*view, 1));
        std::string why;
        ASSERT_TRUE(SendRubleForm(
            program, [&] { EXPECT_TRUE(ChooseOnRow(*view, 1, {"Копировать..."}, &why)) << why; },
            {{"I_PRICESIZE", SElementWrite::EKind::Value, "5000"}}, shown))
            << testing::PrintToString(run.boxes);
        const std::vector<std::int64_t> copied = NewRubleTransfers(*table, {1, transfer});
        ASSERT_EQ(copied.size(), 1u);
        const std::int64_t copy = copied.front();
        EXPECT_EQ(state(copy), 20);

        const auto closed = [](HWND viewer) { return !IsWindow(viewer); };
        EXPECT_TRUE(AnswerInViewer(program, *view, transfer, IDOK, closed))
            << testing::PrintToString(run.boxes);
        EXPECT_TRUE(AnswerInViewer(program, *view, copy, IDC_FORM_REJECT, closed))
            << testing::PrintToString(run.boxes);
        EXPECT_EQ(state(transfer), 14);
        EXPECT_EQ(state(copy), 27);
        EXPECT_TRUE(program.PumpUntil(
            [&] { return server.GetAlertList().FindAlert("RUR_TRANSACTIONS", transfer) < 0; }, 10s));
        // The state as the list shows it, in the dictionary's words.
        const auto shownState = [&](std::int64_t key, const std::string& words) {
            return program.PumpUntil(
                [&] {
                    Paint(view->GetList());
                    const int row = RowOfKey(*view, key);
                    const HWND header =
                        reinterpret_cast<HWND>(SendMessage(view->GetList(), LVM_GETHEADER, 0, 0));
                    const int columns = static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0));
                    for (int column = 0; row >= 0 && column < columns; ++column)
                        if (ListCellText(view->GetList(), row, column) == words) return true;
                    return false;
                },
                10s);
        };
        EXPECT_TRUE(shownState(transfer, "Исполнен"));
        EXPECT_TRUE(shownState(copy, "Отклонён"));

        run.boxes.clear();
        bool kept = false;
        AnswerInViewer(program, *view, transfer, IDC_FORM_REJECT, [&](HWND viewer) {
            if (!Boxed(run, "Запрос " + std::to_string(transfer) + " уже рассмотрен.")) return false;
            kept = IsWindow(viewer) && IsWindowEnabled(GetDlgItem(viewer, IDC_FORM_REJECT));
            ClickButton(viewer, IDCANCEL);
            return true;
        });
        EXPECT_TRUE(kept) << "the viewer stays open: " << testing::PrintToString(run.boxes);
        program.Pump(500ms);
        EXPECT_EQ(state(transfer), 14) << "the first answer stands";
    });
}

// Chromium does not run as root inside its sandbox and ends the process that starts it: as root the
// browser of the forms starts without it, after the desktop was saved as at the exit, and the event
// log says so; the withdrawal form shows and fills.
TEST(TransactionFormsRun, AsRootTheFormsBrowserStartsWithoutItsSandboxAndTheEventLogSaysSo) {
    if (::geteuid() != 0) GTEST_SKIP() << "not root";
    ::unsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        program.GetController()->GetSettings()->m_general.ConfigAutoSave = 1;
        const std::string desktop = platform::OsPath(mainframe::CMainFrame::GetExitDesktopPath().c_str());
        std::filesystem::remove(desktop);
        CPageReader form;
        bool savedFirst = false;
        const bool shown = DriveModal(
            program, "Вывод средств",
            [&] { ChooseFromMenuBar(program, "Неторговые операции", "Запросить вывод ден. средств…"); },
            [&](HWND dialog) {
                savedFirst = std::filesystem::exists(desktop);
                if (!form.Read(GetDlgItem(dialog, IDC_FORM_BROWSER), {"I_AGREEMENT"})) return false;
                if (form["I_AGREEMENT"].value.empty()) {
                    form.Again();
                    return false;
                }
                ClickButton(dialog, IDCANCEL);
                return true;
            });
        ASSERT_TRUE(shown) << testing::PrintToString(run.boxes);
        EXPECT_EQ(form["I_AGREEMENT"].value, "Д-2026/17");
        EXPECT_TRUE(savedFirst) << "the desktop is saved before the browser starts";
        EXPECT_TRUE(Told(program, "без песочницы")) << testing::PrintToString(Events(program));
    });
}

// The page's process dies while the form is open: the form closes with a message, and the terminal
// goes on. What was typed is lost with the page: the next opening says so, the one after shows the
// form afresh.
TEST(TransactionFormsRun, AFormWhosePageDiesClosesWithAMessage) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        const auto open = [&] {
            ChooseFromMenuBar(program, "Неторговые операции", "Запросить вывод ден. средств…");
        };
        bool killed = false;
        const bool closed = DriveModal(program, "Вывод средств", open, [&](HWND dialog) {
            const HWND browser = GetDlgItem(dialog, IDC_FORM_BROWSER);
            if (killed || !platform::viewers::IsDocumentComplete(browser)) return false;
            auto* view = qobject_cast<QWebEngineView*>(platform::ui::WidgetOf(browser));
            const qint64 renderer = view ? view->page()->renderProcessPid() : 0;
            killed = renderer > 0 && ::kill(static_cast<pid_t>(renderer), SIGKILL) == 0;
            return killed;
        });
        EXPECT_TRUE(killed);
        EXPECT_TRUE(closed) << "the form closed by itself; " << testing::PrintToString(run.boxes);
        EXPECT_TRUE(std::any_of(run.boxes.begin(), run.boxes.end(), [](const std::string& box) {
            return box.find("Страница формы прекратила работу") != std::string::npos;
        })) << testing::PrintToString(run.boxes);
        run.boxes.clear();
        open();
        EXPECT_TRUE(std::any_of(run.boxes.begin(), run.boxes.end(), [](const std::string& box) {
            return box.find("Не удается восстановить последний набранный текст") != std::string::npos;
        })) << testing::PrintToString(run.boxes);
        CPageReader again;
        EXPECT_TRUE(DriveModal(program, "Вывод средств", open, [&](HWND dialog) {
            if (!again.Read(GetDlgItem(dialog, IDC_FORM_BROWSER), {"I_AGREEMENT"})) return false;
            ClickButton(dialog, IDCANCEL);
            return true;
        }));
    });
}

// A copy of a ruble transfer of the second connection, from its row's menu in that connection's view:
// the form works on that connection's tables (its consumer, the row it copies, the client it fills),
// not on the first one's.
TEST(TransactionFormsRun, AFormOfTheSecondConnectionWorksOnThatConnection) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        // The own-server connector opens the second connection on the next connect, for the trader too.
        ConnectorsSettings::ConnectorsEnabled() = true;
        ConnectorsSettings::NextConnector() = "QV";
        const_cast<ConnectorsSettings::ConnectorSettings_QV&>(
            *program.GetController()->FindQvConnectorSettings())
            .login = "trader";
        ASSERT_TRUE(ReconnectAndLoad(program));
        CServerControllerBinding& second = *program.GetBinding(1);
        ASSERT_TRUE(program.PumpUntil(
            [&] { return second.GetConnectionState() == CServerController::kLoggedIn && second.IsReady(); },
            30s));
        QvDb2::CTable* transfers = second.GetController().GetDataSource()->FindTable("RUR_TRANSACTIONS");
        ASSERT_NE(transfers, nullptr);
        ASSERT_TRUE(program.PumpUntil([&] { return transfers->GetRowCount() > 0; }, 30s));

        auto options = std::make_unique<TableViewOptions>();
        options->table = "RUR_TRANSACTIONS";
        options->serverIndex = 1;
        options->ctxMenu = 24;  // the transfer requests' row menu, as their command opens them
        const HWND list = program_test::OpenTableView(program, std::move(options), 1);
        ASSERT_NE(list, nullptr);
        CTableView* view = FindTableView(*program.GetFrame(), "RUR_TRANSACTIONS");
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->GetList(), list);
        Paint(list);
        int item = -1;
        for (int k = 0; item < 0 && k < static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0)); ++k)
            if (view->FillEditRequest(k) && view->GetEditRequest().m_nRowKey == 1) item = k;
        ASSERT_GE(item, 0) << "the session's transfer in the view";
        RECT row{};
        row.left = LVIR_BOUNDS;
        ASSERT_TRUE(
            SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&row)));
        const backoffice::CTransactionFormHost* host = nullptr;
        const void* consumed = nullptr;
        std::vector<std::string> menu;
        CPageReader form;
        const bool shown = DriveModal(
            program, "Перечисление денежных средств",
            [&] {
                ui_input::CMenuChoice choice({"Копировать..."});
                ui_input::RightClick(list, POINT{row.left + 20, (row.top + row.bottom) / 2});
                if (choice.Opened()) menu = choice.Shown().front();
            },
            [&](HWND dialog) {
                for (platform::ui::WindowImpl* impl : platform::ui::FindWindow(dialog)->chain)
                    if (auto* found = dynamic_cast<backoffice::CTransactionFormHost*>(impl)) host = found;
                if (host) consumed = host->GetSupport();
                if (!form.Read(GetDlgItem(dialog, IDC_FORM_BROWSER), {"I_AGREEMENT", "TRADEBOARD"}))
                    return false;
                if (form["I_AGREEMENT"].value.empty()) {
                    form.Again();
                    return false;
                }
                ClickButton(dialog, IDCANCEL);
                return true;
            });
        ConnectorsSettings::ConnectorsEnabled() = false;
        ASSERT_TRUE(shown) << testing::PrintToString(menu) << testing::PrintToString(run.boxes);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(consumed, static_cast<const void*>(
                                static_cast<QvController::CDataConsumerSupport*>(&second.GetController())))
            << "the second connection's tables";
        EXPECT_EQ(form["I_AGREEMENT"].value, "Д-2026/17") << "the copied row's";
    });
}

TEST(TransactionFormsRun, AWithdrawalTypedInItsFormIsSentOnceAndItsRowShowsAsItsFormAndIsConfirmed) {
    CDemoRun run;
    testing_support::TempDir folder;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));

        // The form comes filled from the trader's card; the trader types the amount and the bank
        // account, and presses "Добавить" twice.
        CPageReader form;
        int stage = 0;
        const bool sent = DriveModal(
            program, "Вывод средств", [&] { program_test::ChooseCommandLater(program, kRequestWithdrawal); },
            [&](HWND dialog) {
                const HWND browser = GetDlgItem(dialog, IDC_FORM_BROWSER);
                if (stage == 0) {
                    if (!form.Read(browser, {"I_AGREEMENT", "I_AGREEMENTDATE", "I_INN", "I_DATE",
                                             "I_CLIENT_FULLNAME", "I_FROMACCOUNT"}))
                        return false;
                    if (form["I_AGREEMENT"].value.empty()) {  // read before the filling
                        form.Again();
                        return false;
                    }
                    Grab(platform::ui::FindWindow(dialog)->widget, "transaction-form-filled");
                    platform::viewers::WriteElements(
                        browser,
                        {{"I_PRICESIZE", SElementWrite::EKind::Value, "1500"},
                         {"I_PARAM", SElementWrite::EKind::Checked, {}, true},
                         {"I_VALUTA", SElementWrite::EKind::Value, "RUB"},
                         {"I_TOACCOUNT", SElementWrite::EKind::Value, "40817810<&>"},
                         {"I_TOBANK", SElementWrite::EKind::Value, "Банк \"Восток\""}},
                        [&stage] { stage = 2; });
                    stage = 1;
                    return false;
                }
                if (stage != 2) return false;
                // The second click lands where the button was, whether the first greyed or ended it.
                const HWND add = ui_input::ControlOf(dialog, IDOK);
                const POINT centre = ui_input::CentreOf(add);
                ui_input::Click(add, centre);
                if (IsWindow(add) && IsWindowVisible(add)) ui_input::Click(add, centre);
                return true;
            });
        ASSERT_TRUE(sent) << "the form ends on its row's echo; " << testing::PrintToString(run.boxes);
        EXPECT_EQ(form["I_AGREEMENT"].value, "Д-2026/17");
        EXPECT_EQ(form["I_AGREEMENTDATE"].value, "01.02.2026");
        EXPECT_EQ(form["I_INN"].value, "770100000017");
        EXPECT_EQ(form["I_CLIENT_FULLNAME"].value, "Иванов Иван Петрович");
        EXPECT_EQ(form["I_FROMACCOUNT"].value, "L01-00000F00") << "the account on the current market";
        EXPECT_EQ(form["I_DATE"].value.size(), 10u) << form["I_DATE"].value;
        program.Pump(500ms);
        const std::vector<std::int64_t> keys = RequestsOfAmount(program, 1500);
        ASSERT_EQ(keys.size(), 1u) << "two presses send one row";
        EXPECT_FALSE(std::filesystem::exists(app::GetTransEditWorkingCopyPath()))
            << "a sent form is not kept";

        // The requests' view: a double click on the sent row shows its form.
        CTableView* view = OpenRequestsView(program, "TRANSACTIONS", kWithdrawalRequests);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(SelectRowOfKey(*view, keys[0]));
        const std::string saved = folder.file("request.htm");
        const auto doubleClick = [&] {
            ui_input::DoubleClick(view->GetList(),
                                  ListCellPoint(view->GetList(), RowOfKey(*view, keys[0]), 0));
        };
        const bool confirmed = SaveShownForm(program, doubleClick, saved, [](HWND viewer) {
            Grab(platform::ui::FindWindow(viewer)->widget, "transaction-form-view");
            ClickButton(viewer, IDOK);
        });
        EXPECT_TRUE(confirmed) << "the viewer ends on the changed row; " << testing::PrintToString(run.boxes);
        const std::string html = testing_support::ReadAll(saved);
        for (const char* shown : {"1500", "Д-2026/17", "40817810&lt;&amp;&gt;", "Банк &quot;Восток&quot;"})
            EXPECT_NE(html.find(shown), std::string::npos) << shown << " in " << html;
        EXPECT_EQ(html.find("<&>"), std::string::npos) << "every value is escaped";
        QvDb2::CTable* table =
            program.GetBinding(0)->GetController().GetDataSource()->FindTable("TRANSACTIONS");
        EXPECT_EQ(table->GetField(keys[0], "I_ORDER_CONDITION").GetLong(), 14);
    });
}

// The withdrawal form, opened from the main menu's command: the amount written into its page,
// "Добавить" pressed with the mouse; then `after` sees the form at each step and says when it is done
// with it. False when the form never showed or had to be cancelled.
bool Withdraw(program::CProgram& program, const char* amount, const std::function<bool(HWND form)>& after) {
    std::map<std::string, SHtmlElement> shown;
    return FillAndAdd(
        program, "Вывод средств", [&] { program_test::ChooseCommandLater(program, kRequestWithdrawal); },
        {"I_AGREEMENT"},
        {{"I_PRICESIZE", SElementWrite::EKind::Value, amount},
         {"I_PARAM", SElementWrite::EKind::Checked, {}, true},
         {"I_VALUTA", SElementWrite::EKind::Value, "RUB"},
         {"I_TOACCOUNT", SElementWrite::EKind::Value, "40817810"}},
        shown, after);
}

// A withdrawal's amount with a gap that parts no thousands is refused by the field's name before
// anything goes, the form kept; one typed on a Russian desktop, "1500,50", goes with the point and the
// form ends on the server's answer to its request.
TEST(TransactionFormsRun, AWithdrawalsAmountGoesWithThePointOrIsRefusedByTheFieldsName) {
    testing_support::TempDir folder;
    const std::string recording = folder.file("received.bin");
    CDemoRun run(DemoMarket({"--record", recording}));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        bool kept = false;
        Withdraw(program, "15 00", [&](HWND form) {
            if (!Boxed(run, "«15 00»")) return false;
            kept = IsWindowEnabled(GetDlgItem(form, IDOK)) != FALSE;
            ClickButton(form, IDCANCEL);
            return true;
        });
        EXPECT_TRUE(kept) << "refused by the field's name, the form open: "
                          << testing::PrintToString(run.boxes);

        EXPECT_TRUE(Withdraw(program, "1500,50", [](HWND) { return false; }))
            << testing::PrintToString(run.boxes);
        EXPECT_EQ(RequestsOfAmount(program, 1500.5).size(), 1u);
    });
    const std::vector<std::string> sent = RequestsOf(recording, "TRANSACTIONS");
    ASSERT_EQ(sent.size(), 1u) << "nothing went for the gap";
    EXPECT_TRUE(program_test::Holds(sent[0], "14=1500.50")) << sent[0];
}

// A server that never answers: the withdrawal form and the viewer's "Подтвердить" give up after their
// wait, say so and keep the window as it was, with its buttons open again.
TEST(TransactionFormsRun, AnUnansweredRequestIsGivenUpOnWithTheFormKept) {
    testing_support::TempDir folder;
    const std::string recording = folder.file("received.bin");
    CDemoRun run(DemoMarket({"--record", recording, "--unanswered", "TRANSACTIONS"}));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        const auto sentLines = [&] { return RowRequests(recording).size(); };
        // Once the request went, the wait's time is out (the timer of the window's wait).
        const auto timedOut = [&](HWND window, std::size_t before, bool& timed, int button) {
            if (!timed && sentLines() > before) {
                SendMessage(window, WM_TIMER, kAnswerTimer, 0);
                timed = true;
            }
            if (!timed || !Boxed(run, "Сервер не ответил")) return false;
            const bool open = IsWindowEnabled(GetDlgItem(window, button)) != FALSE;
            ClickButton(window, IDCANCEL);
            return open;
        };
        bool timed = false, reopened = false;
        std::size_t before = sentLines();
        Withdraw(program, "700", [&](HWND form) {
            reopened = timedOut(form, before, timed, IDOK);
            return reopened || !IsWindow(form);
        });
        EXPECT_TRUE(reopened) << "\"Добавить\" open again: " << testing::PrintToString(run.boxes);

        CTableView* view = OpenRequestsView(program, "TRANSACTIONS", kWithdrawalRequests);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(SelectRowOfKey(*view, 601));
        run.boxes.clear();
        timed = reopened = false;
        before = sentLines();
        bool confirmed = false;
        const bool shown = DriveModal(
            program, "Просмотр формы",
            [&] {
                // A double click on the selected row, where the user sees it.
                const HWND list = view->GetList();
                const auto row = static_cast<WPARAM>(
                    SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
                RECT item{LVIR_BOUNDS, 0, 0, 0};
                SendMessage(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&item));
                QTest::mouseDClick(platform::ui::FindWindow(list)->Client(), Qt::LeftButton, {},
                                   QPoint(item.left + 20, (item.top + item.bottom) / 2));
            },
            [&](HWND viewer) {
                if (!confirmed) {
                    if (!IsWindowEnabled(GetDlgItem(viewer, IDOK))) return false;  // the page is loading
                    QTest::mouseClick(platform::ui::WidgetOf(GetDlgItem(viewer, IDOK)), Qt::LeftButton);
                    confirmed = true;
                    return false;
                }
                reopened = timedOut(viewer, before, timed, IDOK);
                return reopened;
            });
        EXPECT_TRUE(shown);
        EXPECT_TRUE(reopened) << "\"Подтвердить\" open again: " << testing::PrintToString(run.boxes);
    });
}

// The demo's ruble transfer of the trader, from the shares board to the futures board, double-clicked
// in its view: its form names both accounts and boards and the amount; "Отмена" closes it.
TEST(TransactionFormsRun, ARubleTransfersRowShowsAsItsForm) {
    CDemoRun run;
    testing_support::TempDir folder;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        QvDb2::CTable* table =
            program.GetBinding(0)->GetController().GetDataSource()->FindTable("RUR_TRANSACTIONS");
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(program.PumpUntil([&] { return table->GetRowCount() > 0; }, 60s))
            << "the session's transfer";
        CTableView* view = OpenRequestsView(program, "RUR_TRANSACTIONS", kTransferRequests);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(SelectRowOfKey(*view, 1));
        const std::vector<std::string> menu = RowMenuOf(*view, 1);
        EXPECT_NE(std::find(menu.begin(), menu.end(), "Просмотр"), menu.end())
            << "a transfer of the HTML form: " << testing::PrintToString(menu);
        const std::string saved = folder.file("transfer.htm");
        std::string why;
        ASSERT_TRUE(SaveShownForm(
            program, [&] { EXPECT_TRUE(ChooseOnRow(*view, 1, {"Просмотр"}, &why)) << why; }, saved,
            [](HWND viewer) { ClickButton(viewer, IDCANCEL); }));
        const std::string html = testing_support::ReadAll(saved);
        for (const char* shown : {"Д-2026/17", "L01-00000F00", "TR01", "SPBFUT00017", "TR01F", "120000",
                                  "сто двадцать тысяч", "Иванов Иван Петрович"})
            EXPECT_NE(html.find(shown), std::string::npos) << shown;
        EXPECT_EQ(html.find('#'), std::string::npos) << "every mark filled";
    });
}

}  // namespace
