// The trust manager in the running program: "Доверительное управление…" starts the stand-in library
// for the logged-in client, which asks for its tables from a thread of its own and is pushed each with
// its rows, then their changes; a group operation opens its form, whose orders for two clients go to
// the server, and an unknown kind is only logged.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/frame/Frame.h"
#include "tavrimel/Tavrimel.h"
#include "terminal/app/TrustGroupOperation.h"
#include "terminal/messaging/TrustManager.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"

namespace {

using namespace program_test;

constexpr UINT kTrustManagerCommand = 33150;

std::vector<std::string> Recorded(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// The index of the first line from `from` on that starts so; -1 when none does.
int Find(const std::vector<std::string>& lines, const std::string& start, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind(start, 0) == 0) return static_cast<int>(i);
    return -1;
}

template <class T = QWidget>
T* TopLevel(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name && widget->isVisible()) return qobject_cast<T*>(widget);
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == name && widget->isVisible()) return qobject_cast<T*>(widget);
    return nullptr;
}

TEST(TrustManagerRun, TheLibraryGetsItsTablesAndChangesAndSendsTheGroupOrderForTwoClients) {
    CDemoRun run;
    const std::string record = run.Homes().Dir().file("trust-calls.txt");
    setenv(Tavrimel::kRecordVariable, record.c_str(), 1);
    setenv(Tavrimel::kTablesVariable, "CLIENTS,ORDERS_TQ,NO_SUCH_TABLE", 1);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CTrustManagerDll* trust = CTrustManagerDll::Current();
        ASSERT_NE(trust, nullptr);
        EXPECT_FALSE(trust->IsInited());
        const HWND frame = program.GetFrame()->m_hWnd;
        bool enabled = false;
        int check = 0;
        program.GetFrame()->UIGetState(kTrustManagerCommand, enabled, check);
        EXPECT_TRUE(enabled);

        SendMessage(frame, WM_COMMAND, kTrustManagerCommand, 0);
        ASSERT_TRUE(trust->IsInited());
        // Asked from the library's own thread, answered on the GUI thread.
        ASSERT_TRUE(
            program.PumpUntil([&] { return Find(Recorded(record), "asked NO_SUCH_TABLE ") >= 0; }, 20s));
        std::vector<std::string> lines = Recorded(record);
        EXPECT_EQ(lines.front().rfind("initEx 2 trader trader 127.0.0.1", 0), 0u) << lines.front();
        EXPECT_GE(Find(lines, "asked CLIENTS 1"), 0);
        EXPECT_GE(Find(lines, "asked ORDERS_TQ 1"), 0);
        EXPECT_GE(Find(lines, "asked NO_SUCH_TABLE 0"), 0);
        // The description with every row, then the end marker; an unknown table gets the marker alone.
        const int clients = Find(lines, "push CLIENTS ");
        ASSERT_GE(clients, 0);
        int fields = 0, rows = 0;
        ASSERT_EQ(
            std::sscanf(lines[static_cast<size_t>(clients)].c_str(), "push CLIENTS %d %d", &fields, &rows),
            2);
        EXPECT_GT(rows, 1);
        for (int row = 1; row <= rows; ++row)
            EXPECT_EQ(lines[static_cast<size_t>(clients + row)].rfind(" ", 0), 0u);
        EXPECT_GT(Find(lines, "end CLIENTS"), clients);
        EXPECT_EQ(Find(lines, "push NO_SUCH_TABLE"), -1);
        EXPECT_GE(Find(lines, "end NO_SUCH_TABLE"), 0);
        QWidget* window = TopLevel("TrustManager");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->findChild<QTabWidget*>()->count(), 2);

        // A group order while the library runs opens its form; its orders go for both clients.
        auto order = std::make_unique<STrustGroupOperation>();
        order->first = "TQBR:WRYI";
        order->second = "2,3";
        order->side = 'B';
        order->price = 3700;
        ASSERT_TRUE(PostMessage(frame, kTrustGroupOperationMessage, reinterpret_cast<WPARAM>(order.release()),
                                kTrustGroupOrder));
        ASSERT_TRUE(program.PumpUntil([] { return TopLevel("GroupForm0") != nullptr; }, 10s));
        QWidget* form = TopLevel("GroupForm0");
        form->findChild<QLineEdit*>("quantity")->setText("3");
        Grab(form, "trust-group-order");
        const size_t before = Recorded(record).size();
        form->findChild<QPushButton*>("send")->click();
        lines = Recorded(record);
        EXPECT_GE(Find(lines, "send 1 2", before), 0);
        EXPECT_GE(Find(lines, "send 1 3", before), 0);
        // The server takes both orders, and their new rows reach the library.
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                const std::vector<std::string> now = Recorded(record);
                int rows = 0;
                for (int at = Find(now, "push ORDERS_TQ ", before); at >= 0;
                     at = Find(now, "push ORDERS_TQ ", at + 1))
                    if (static_cast<size_t>(at) + 1 < now.size() &&
                        now[static_cast<size_t>(at) + 1].find("WRYI|3|3700") != std::string::npos)
                        ++rows;
                return rows >= 2;
            },
            30s));
        EXPECT_TRUE(Told(program, "Доверительное управление отправило: "));
        Grab(window, "trust-manager");

        // An unknown kind is logged and its record freed (the leak check holds the test to it).
        auto unknown = std::make_unique<STrustGroupOperation>();
        unknown->first.assign(64, 'x');
        ASSERT_TRUE(
            PostMessage(frame, kTrustGroupOperationMessage, reinterpret_cast<WPARAM>(unknown.release()), 7));
        ASSERT_TRUE(
            program.PumpUntil([&] { return Told(program, "Неизвестный вид групповой операции"); }, 10s));

        // A lost connection releases the library; the command starts it again.
        run.StopSimulator();
        ASSERT_TRUE(program.PumpUntil([&] { return !trust->IsInited(); }, 30s));
        EXPECT_GE(Find(Recorded(record), "release"), 0);
    });
    unsetenv(Tavrimel::kRecordVariable);
    unsetenv(Tavrimel::kTablesVariable);
}

}  // namespace
