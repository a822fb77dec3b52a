// What scripts/run shows: the program against the demo market as the script starts it; its main
// frame connects at start-up, shows the initial load's bar and then the connection state in its status
// bar, and opens a view of a server table from a posted view record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/ScopedVariable.h"
#include "common/TempDir.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/program/SecurityTestSupport.h"
#include "terminal/program/TicketTestSupport.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/tableview/TableViewOptions.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/protocol/catalog/CatalogObject.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/server/ServerBinding.h"

namespace {

using namespace std::chrono_literals;

// The pixels of a rectangle darker than mid-grey: the glyphs of a text drawn on a light pane.
int DarkPixels(const QImage& image, const RECT& r) {
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (image.valid(x, y) && qGray(image.pixel(x, y)) < 128) ++dark;
    return dark;
}

TEST(DemoRun, TheFrameConnectsAtStartUpShowsTheLoadAndThenTheConnectionState) {
    // Update failures of the program's consumers are appended to this file of the working folder, which
    // the other tests running beside this one share: the run works in a folder of its own.
    const testing_support::TempDir folder;
    const std::filesystem::path shared = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    struct SBack {
        std::filesystem::path to;
        ~SBack() { std::filesystem::current_path(to); }
    } back{shared};
    const auto errorLogSize = [] {
        std::error_code error;
        const auto size = std::filesystem::file_size("ErrorLog.txt", error);
        return error ? std::uintmax_t{0} : size;
    };
    const std::uintmax_t loggedBefore = errorLogSize();
    program_test::CDemoRun run;
    ASSERT_NE(run.Port(), 0);
    bool ran = false;
    run.Run([&](program::CProgram& program) {
        ran = true;
        mainframe::CMainFrame* frame = program.GetFrame();
        ASSERT_NE(frame, nullptr);
        CServerControllerBinding& binding = *program.GetBinding(0);
        const auto pane = [frame] {
            return frame->GetStatusBar().GetPaneText(mainframe::ID_PANE_CONNECTION);
        };

        bool barShown = false;
        program.PumpUntil(
            [&] {
                barShown = barShown || frame->GetLoadProgressBar();
                return binding.IsReady() && pane() != "Отключен" && !frame->GetLoadProgressBar();
            },
            30s);
        EXPECT_EQ(binding.GetConnectionState(), CServerController::kLoggedIn);
        EXPECT_TRUE(binding.IsReady()) << "the initial load ended";
        EXPECT_TRUE(barShown) << "the load's bar was in the status bar";
        EXPECT_EQ(frame->GetLoadProgressBar(), nullptr) << "and went at the end of the load";
        // The state, until the first second's refresh writes the traffic; the address is in the title.
        EXPECT_TRUE(pane() == "Подключен, без шифрования" || pane().rfind("In: ", 0) == 0) << pane();
        EXPECT_TRUE(program.PumpUntil([&] { return pane().rfind("In: ", 0) == 0; }, 10s)) << pane();
        // The own server's connector stands in, without its second connection: its name, no state icon
        // (written by the status refresh, which may come after the traffic's).
        EXPECT_TRUE(program.PumpUntil(
            [&] { return frame->GetStatusBar().GetPaneText(mainframe::ID_PANE_INFO) == "Tessamar"; }, 10s))
            << frame->GetStatusBar().GetPaneText(mainframe::ID_PANE_INFO);
        EXPECT_EQ(frame->GetStatusBar().GetPaneIcon(mainframe::ID_PANE_INFO), nullptr);
        EXPECT_NE(platform::ui::WindowText(frame->m_hWnd).find(run.Address()), std::string::npos);
        EXPECT_EQ(frame->GetStatusBar().GetPaneTipText(mainframe::ID_PANE_SECURITY),
                  "Используется открытое соединение");
        EXPECT_NE(frame->GetToolBar(mainframe::kMainToolBar), nullptr);
        EXPECT_TRUE(frame->IsBandVisible(mainframe::kChartsToolBar));
        EXPECT_FALSE(frame->IsBandVisible(mainframe::kPrintPreviewToolBar));

        // A view of the board's securities, from a record posted as the openers post it; the view takes
        // its row count when it paints.
        auto options = std::make_unique<TableViewOptions>();
        options->table = "SECURITIES_TQBR";
        ASSERT_TRUE(
            ::PostMessage(frame->m_hWnd, WM_OPEN_TABLE_VIEW, reinterpret_cast<WPARAM>(options.release()), 0));
        HWND list = nullptr;
        const auto rows = [&list] { return list ? ::SendMessage(list, LVM_GETITEMCOUNT, 0, 0) : 0; };
        program.PumpUntil(
            [&] {
                if (const HWND child = GetWindow(frame->GetMdiClient(), GW_CHILD))
                    if (const HWND view = GetWindow(child, GW_CHILD)) list = GetWindow(view, GW_CHILD);
                return rows() == 150;
            },
            10s);
        EXPECT_EQ(rows(), 150) << "the view shows the board's securities";

        // The catalog's captioned columns (the key, name, lot, currency and full name) are shown.
        const HWND header = reinterpret_cast<HWND>(::SendMessage(list, LVM_GETHEADER, 0, 0));
        EXPECT_EQ(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 5);

        // What the user sees: the connection pane's text is drawn in the window. With
        // TESSAMAR_GRAB_DIR set the grab is kept there to be looked at.
        QWidget* window = platform::ui::WidgetOf(frame->m_hWnd);
        ASSERT_NE(window, nullptr);
        const QImage image = window->grab().toImage();
        if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR")) {
            EXPECT_TRUE(image.save(QString::fromLocal8Bit(folder) + "/main-window.png"));
        }
        RECT paneRect{};
        ASSERT_TRUE(frame->GetStatusBar().GetPaneRect(mainframe::ID_PANE_CONNECTION, &paneRect));
        POINT origin{0, 0};
        MapWindowPoints(frame->GetStatusBar().m_hWnd, frame->m_hWnd, &origin, 1);
        OffsetRect(&paneRect, origin.x, origin.y);
        EXPECT_GT(DarkPixels(image, paneRect), 20) << "the connection state is drawn in its pane";
    });
    EXPECT_TRUE(ran) << "the main window came up";
    EXPECT_EQ(errorLogSize(), loggedBefore) << "the demo market has every field the program reads";
}

// The demo market's tables in views of their kind's drawer, opened from records posted as the openers
// post them, with the look's highlight groups on: the orders and transactions take their states'
// colours and the short position is red. With TESSAMAR_GRAB_DIR set the views' grabs are kept there to be
// looked at.
TEST(DemoRun, TheDemoMarketsViewsAreColouredByTheirTablesRules) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        const auto open = [&](const char* table, int kind, int rows) -> HWND {
            auto options = std::make_unique<TableViewOptions>();
            options->table = table;
            options->draw = kind;
            STableViewHighlights& groups = options->viewSettings.highlights;
            groups.rise.use = groups.fall.use = groups.stat.use = groups.alert.use = true;
            const HWND list = program_test::OpenTableView(program, std::move(options), rows);
            // Nothing selected: every row shows its own colours.
            LVITEM none{};
            none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            if (list)
                ::SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(&none));
            EXPECT_GE(list ? ::SendMessage(list, LVM_GETITEMCOUNT, 0, 0) : 0, rows) << table;
            return list;
        };
        const auto grab = [](HWND list, const char* name) {
            const QImage image = platform::ui::FindWindow(list)->Client()->grab().toImage();
            if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR"))
                image.save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
            return image;
        };
        // The colour of a row, right of its first cell's text.
        const auto rowColour = [](const QImage& image, HWND list, int row) {
            RECT r{LVIR_BOUNDS, 1, 0, 0};
            ::SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
            return image.pixelColor(r.right - 3, r.top + 1);
        };
        const auto count = [](const QImage& image, const QColor& colour) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
            return n;
        };
        const QColor lightRed(255, 128, 128), lightGreen(128, 255, 128);

        // Rows in key order: 601 done, 602 refused, 603 sent.
        const HWND transactions = open("TRANSACTIONS", 2, 3);
        ASSERT_NE(transactions, nullptr) << "the demo market has transactions";
        QImage image = grab(transactions, "transactions");
        EXPECT_EQ(rowColour(image, transactions, 0), lightGreen);
        EXPECT_EQ(rowColour(image, transactions, 1), lightRed);
        EXPECT_EQ(rowColour(image, transactions, 2), QColor(255, 255, 255));

        // Order 107 (the seventh) is cancelled: the fall group.
        const HWND orders = open("ORDERS_TQ", 3, 12);
        ASSERT_NE(orders, nullptr);
        image = grab(orders, "orders");
        const STableViewHighlights groups;
        EXPECT_EQ(
            rowColour(image, orders, 6),
            QColor(GetRValue(groups.fall.color), GetGValue(groups.fall.color), GetBValue(groups.fall.color)));
        EXPECT_EQ(
            rowColour(image, orders, 4),
            QColor(GetRValue(groups.rise.color), GetGValue(groups.rise.color), GetBValue(groups.rise.color)))
            << "order 105 is done";

        const HWND portfolio = open("PORTFOLIO_TQ", 5, 6);
        ASSERT_NE(portfolio, nullptr);
        image = grab(portfolio, "portfolio");
        EXPECT_GT(count(image, QColor(255, 0, 0)), 0) << "the short position's quantity is red";
        EXPECT_GT(count(image, QColor(128, 128, 128)), 0) << "positions opened today are grey";
    });
}

// The demo market sends the dictionaries of its codes: a user reads the orders' and stops' states,
// the requests' states and the trades' directions as words.
TEST(DemoRun, TheCodedColumnsOfTheDemosTablesReadAsWords) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        // The texts of the column of that caption, top to bottom.
        const auto column = [&](const char* table, int rows, const char* caption) {
            auto options = std::make_unique<TableViewOptions>();
            options->table = table;
            const HWND list = program_test::OpenTableView(program, std::move(options), rows);
            std::vector<std::string> texts;
            if (!list) return texts;
            // The list takes its row count when it paints.
            program.PumpUntil(
                [&] {
                    platform::ui::FindWindow(list)->Client()->grab();
                    return ::SendMessage(list, LVM_GETITEMCOUNT, 0, 0) >= rows;
                },
                10s);
            program_test::Grab(platform::ui::WidgetOf(list), table);
            const HWND header = reinterpret_cast<HWND>(::SendMessage(list, LVM_GETHEADER, 0, 0));
            const int columns = static_cast<int>(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0));
            for (int c = 0; c < columns; ++c) {
                if (program_test::ListColumnCaption(list, c) != caption) continue;
                const int count = static_cast<int>(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
                for (int row = 0; row < count; ++row)
                    texts.push_back(program_test::ListCellText(list, row, c));
            }
            return texts;
        };
        const auto has = [](const std::vector<std::string>& texts, const char* text) {
            return std::find(texts.begin(), texts.end(), text) != texts.end();
        };
        const auto noCodes = [](const std::vector<std::string>& texts) {
            for (const std::string& text : texts)
                if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0]))) return false;
            return true;
        };

        const std::vector<std::string> orders = column("ORDERS_TQ", 12, "Состояние");
        ASSERT_EQ(orders.size(), 13u);
        EXPECT_TRUE(noCodes(orders));
        for (const char* state :
             {"Принята", "Активна", "Исполнена", "Частично исполнена", "Снята", "Отклонена", "Заблокирована"})
            EXPECT_TRUE(has(orders, state)) << state;

        const std::vector<std::string> stops = column("STOPLOSS_TQ", 3, "Состояние");
        ASSERT_GE(stops.size(), 3u);
        EXPECT_TRUE(noCodes(stops));
        EXPECT_TRUE(has(stops, "Алерт сработал"));

        const std::vector<std::string> requests = column("TRANSACTIONS", 3, "Состояние");
        ASSERT_GE(requests.size(), 3u);
        EXPECT_TRUE(noCodes(requests));
        EXPECT_TRUE(has(requests, "Ожидает рассмотрения"));

        // The trades' and deals' sides, which the load does not fill: the fields' dictionaries name them.
        CServerController& server = program.GetBinding(0)->GetController();
        for (const auto& [table, field] :
             {std::pair{"ALL_TRADES_TQ", "I_BUYSELL"}, std::pair{"DEALS_TQ", "I_DIRECTION"},
              std::pair{"ORDERS_TQ", "I_DIRECTION"}}) {
            const QvMeta::CTable* catalog = server.FindCatalogTableByName(table);
            ASSERT_NE(catalog, nullptr) << table;
            const QvMeta::CField* linked = catalog->GetStructure().FindField(field);
            ASSERT_NE(linked, nullptr) << table;
            const std::string dictionary = linked->GetLinked();
            for (const auto& [code, side] : {std::pair{"B", "Купля"}, std::pair{"S", "Продажа"},
                                             std::pair{"3", "Купля"}, std::pair{"4", "Продажа"}})
                EXPECT_EQ(server.TranslateByDictionary(dictionary, CVarType(code)).GetString(),
                          std::string(side))
                    << table << " " << code;
        }

        // With TESSAMAR_GRAB_DIR set: the frame with its "Журнал" pane, to be looked at.
        mainframe::CMainFrame* frame = program.GetFrame();
        ASSERT_TRUE(program_test::ChooseCommand(program, mainframe::kPaneCommands[mainframe::kEventsPane]));
        program_test::Grab(platform::ui::WidgetOf(frame->m_hWnd), "frame-with-journal");
    });
}

// The demo as scripts/run starts it signs: scripts/demo-key makes its key in a folder that stands in
// for the machine's stores, the terminal signs with it the agreement the trader accepts and his share
// order, and the simulator takes both as signed by that certificate. The user's settings file keeps
// nothing of the demo's security.
TEST(DemoRun, TheDemosOwnKeySignsTheAgreementAndTheOrders) {
    testing_support::TempDir keys;
    const auto made =
        testing_support::Shell(std::string("'") + DEMO_KEY_SCRIPT + "' '" + keys.folder() + "'");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string identifier = made.output.substr(0, made.output.find('\n'));
    EXPECT_EQ(identifier, "01,Tessamar demo trader");
    const std::string certificate = keys.folder() + "tessamar/Security/Certificates/MY/demo-trader.cer";
    const testing_support::ScopedVariable machine("XDG_CONFIG_DIRS", keys.folder());
    program_test::CDemoRun run(
        program_test::DemoMarket({"--order-signer-ca", certificate, "--signed-orders", "ORDER"}));
    run.Peers().demoCertificate = identifier;
    program_test::CSigningClicks clicks(run);
    run.Run([&](program::CProgram& program) {
        clicks.Start();
        ASSERT_TRUE(program.PumpUntil([&] { return program_test::FileStatus(program, 0, 901) == 166; }, 60s))
            << ::testing::PrintToString(run.boxes) << ::testing::PrintToString(program_test::Events(program));

        program.GetController()->GetSettings()->SetWarning("order", false);
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        const HWND ticket = ticket_test::FillTicket(program, "KPPM", "55.70", "3");
        ASSERT_NE(ticket, nullptr);
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                return ticket_test::OpenTicket(program) && ticket_test::OpenTicket(program)->IsReadyToSend();
            },
            10s));
        QTest::mouseClick(platform::ui::WidgetOf(GetDlgItem(ticket, IDOK)), Qt::LeftButton);
        CServerController& server = program.GetBinding(0)->GetController();
        QvDb2::CTable* orders = server.GetDataSource()->GetTable("ORDERS_TQ");
        ASSERT_NE(orders, nullptr);
        const auto placed = [&] {
            bool found = false;
            orders->ForEachRow([&](const QvDb2::CRow& row) {
                found = found || (std::string(row.GetField(*orders, "I_SECCODE").GetString()) == "KPPM" &&
                                  row.GetField(*orders, "I_QUANTITY").GetLong() == 3);
            });
            return found;
        };
        EXPECT_TRUE(program.PumpUntil(placed, 30s))
            << ::testing::PrintToString(run.boxes) << ::testing::PrintToString(program_test::Events(program));
    });
    const std::string saved = testing_support::ReadAll(GetConfigFilePath());
    EXPECT_EQ(saved.find("Tessamar demo"), std::string::npos);
    EXPECT_EQ(saved.find("@System"), std::string::npos);
}

}  // namespace
