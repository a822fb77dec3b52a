// The trust manager in the running program: "Доверительное управление…" starts the stand-in library
// for the logged-in client, which asks for its tables from a thread of its own and is pushed each with
// its rows, then their changes; a group operation opens its form, whose orders for two clients go to
// the server, and an unknown kind is only logged. The order books and the table rows start the group
// operations of their instrument.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>

#include <algorithm>
#include <charconv>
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
#include "terminal/orderbook/ui/OrderBookView.h"
#include "terminal/orderbook/ui/OrderBookViewEx.h"
#include "terminal/program/BookTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/tableview/ui/TableView.h"
#include "terminal/server/ServerBinding.h"

// Named, so that the helpers keep to this file when the test sources are compiled together.
namespace trust_manager_run {
namespace {

using namespace program_test;

constexpr UINT kTrustManagerCommand = 33150;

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

bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The form line the stand-in records for an operation of that kind, instrument, side and price.
std::string FormLine(int kind, const std::string& instrument, char side, double price) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, price);
    return "form " + std::to_string(kind) + " TQBR " + instrument + " " + side + " " +
           std::string(text, written.ptr);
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

        ASSERT_TRUE(program_test::ChooseCommand(program, kTrustManagerCommand));
        ASSERT_TRUE(trust->IsInited());
        // Asked from the library's own thread, answered on the GUI thread.
        ASSERT_TRUE(program.PumpUntil(
            [&] { return Find(program_test::FileLines(record), "asked NO_SUCH_TABLE ") >= 0; }, 20s));
        std::vector<std::string> lines = program_test::FileLines(record);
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
        auto* tabs = window->findChild<QTabWidget*>();
        EXPECT_EQ(tabs->count(), 2);
        // The trader reads the catalog's captions, not the tables' and fields' names.
        const QRegularExpression codeName("^[A-Z_0-9]+$");
        for (int t = 0; t < tabs->count(); ++t) {
            EXPECT_FALSE(codeName.match(tabs->tabText(t)).hasMatch()) << tabs->tabText(t).toStdString();
            auto* table = qobject_cast<QTableWidget*>(tabs->widget(t));
            ASSERT_NE(table, nullptr);
            for (int c = 0; c < table->columnCount(); ++c)
                EXPECT_FALSE(codeName.match(table->horizontalHeaderItem(c)->text()).hasMatch())
                    << table->horizontalHeaderItem(c)->text().toStdString();
        }

        // A group order while the library runs opens its form; the manager names two clients, and the
        // orders go for both.
        auto order = std::make_unique<STrustGroupOperation>();
        order->first = "TQBR";
        order->second = "WRYI";
        order->side = 'B';
        order->price = 3700;
        ASSERT_TRUE(PostMessage(frame, kTrustGroupOperationMessage, reinterpret_cast<WPARAM>(order.release()),
                                kTrustGroupOrder));
        ASSERT_TRUE(program.PumpUntil([] { return TopLevel("GroupForm0") != nullptr; }, 10s));
        QWidget* form = TopLevel("GroupForm0");
        form->findChild<QLineEdit*>("clients")->setText("2,3");
        form->findChild<QLineEdit*>("quantity")->setText("3");
        Grab(form, "trust-group-order");
        const size_t before = program_test::FileLines(record).size();
        form->findChild<QPushButton*>("send")->click();
        lines = program_test::FileLines(record);
        EXPECT_GE(Find(lines, "send 1 2", before), 0);
        EXPECT_GE(Find(lines, "send 1 3", before), 0);
        // The server takes both orders, and their new rows reach the library.
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                const std::vector<std::string> now = program_test::FileLines(record);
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
        EXPECT_GE(Find(program_test::FileLines(record), "release"), 0);
    });
    unsetenv(Tavrimel::kRecordVariable);
    unsetenv(Tavrimel::kTablesVariable);
}

// The table rows offer the group operations while the connection has the bridge; the first one starts
// the library, which runs it once ready. Thereafter both books offer them too, with the level's side
// and price.
TEST(TrustManagerRun, TheBooksAndTheRowsHandTheirInstrumentsGroupOperationsToTheLibrarysForms) {
    CDemoRun run(DemoMarket({"--book-depth", "5", "--rate", "0"}));
    const std::string record = run.Homes().Dir().file("trust-calls.txt");
    setenv(Tavrimel::kRecordVariable, record.c_str(), 1);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 150s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_NE(frame.OpenOrderBook(0, "TQBR", "WRYI"), nullptr);
        COrderBookView* classic = book_test::FindBook<COrderBookView>(frame, "WRYI");
        ASSERT_NE(classic, nullptr);
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                Paint(classic->m_hWnd);
                return classic->GetRows().size() == 10u;
            },
            60s));
        const POINT level = ListCellPoint(classic->GetList(), 4, 1);
        const std::vector<std::string> before = MenuAt(classic->GetList(), level);
        ASSERT_FALSE(before.empty()) << "a right click on the level opens its menu";
        EXPECT_FALSE(Has(before, "Операции ДУ")) << "not started yet";

        CTableView* quotes = OpenBoardQuotes(program, "TQBR");
        ASSERT_NE(quotes, nullptr);
        ASSERT_TRUE(SelectRowOfKey(*quotes, 4));
        std::string why;
        ASSERT_TRUE(ChooseOnRow(*quotes, 4, {"Операции ДУ", "Выставить групповой стоп-лосс"}, &why)) << why;
        ASSERT_TRUE(program.PumpUntil(
            [&] { return Find(program_test::FileLines(record), "form 1 TQBR ") >= 0; }, 20s));
        const std::vector<std::string> started = program_test::FileLines(record);
        EXPECT_LT(Find(started, "initEx "), Find(started, "form 1 TQBR ")) << "started, then ran";
        const std::string row = started[static_cast<size_t>(Find(started, "form 1 TQBR "))];
        EXPECT_EQ(row.substr(row.size() - 4), " U 0") << row;

        // The classic book: the level's side for an order, the other one for a stop-loss. The quotes
        // view, opened over it, is closed first (a click back into it from the library's form, and
        // Ctrl+F4), as the user uncovers the book.
        ui_input::Click(quotes->GetList(), ListCellPoint(quotes->GetList(), 0, 0));
        ui_input::Key(Qt::Key_F4, Qt::ControlModifier);
        ASSERT_TRUE(program.PumpUntil([&] { return FindTableView(frame, "QUOTES_TQ*") == nullptr; }, 5s))
            << "the quotes view closed";
        const std::vector<std::string> menu = MenuAt(classic->GetList(), level);
        EXPECT_TRUE(Has(menu, "Операции ДУ"));
        ASSERT_EQ(classic->GetRows()[4].side, 0);
        const double bid = classic->GetRows()[4].price;
        for (const char* item : {"Выставить групповую заявку", "Выставить групповой стоп-лосс"}) {
            EXPECT_TRUE(ui_input::RightClickAndChoose(classic->GetList(), level, {"Операции ДУ", item}, &why))
                << item << ": " << why;
        }
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                const std::vector<std::string> lines = program_test::FileLines(record);
                return Find(lines, FormLine(0, "WRYI", 'B', bid)) >= 0 &&
                       Find(lines, FormLine(1, "WRYI", 'S', bid)) >= 0;
            },
            10s))
            << ::testing::PrintToString(program_test::FileLines(record));

        // The extended book: the side of the column; a stop-loss against the row, a take-profit with it.
        COrderBookViewEx* book =
            frame.OpenOrderBookEx(0, "TQBR", "CCIT") ? book_test::FindBook(frame, "CCIT") : nullptr;
        ASSERT_NE(book, nullptr);
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                Paint(book->m_hWnd);
                return book->GetRows().size() == 10u;
            },
            60s));
        const POINT cell = ListCellPoint(book->GetBookList(), 0, 1);
        const double lowest = book->GetRows()[0].price;
        // A bid's buy column buys, or sells at the opposite price when the template says so.
        const char order = book->GetTemplate().GetView().oppositePrice ? 'S' : 'B';
        for (const char* item : {"Выставить групповую заявку", "Выставить групповой стоп-лосс",
                                 "Выставить групповой тейк-профит"}) {
            EXPECT_TRUE(ui_input::RightClickAndChoose(book->GetBookList(), cell, {"Операции ДУ", item}, &why))
                << item << ": " << why;
        }
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                const std::vector<std::string> lines = program_test::FileLines(record);
                return Find(lines, FormLine(0, "CCIT", order, lowest)) >= 0 &&
                       Find(lines, FormLine(1, "CCIT", 'S', lowest)) >= 0 &&
                       Find(lines, FormLine(2, "CCIT", 'B', lowest)) >= 0;
            },
            10s))
            << ::testing::PrintToString(program_test::FileLines(record));
        frame.CloseAllWindows();
    });
    unsetenv(Tavrimel::kRecordVariable);
}

}  // namespace
}  // namespace trust_manager_run
