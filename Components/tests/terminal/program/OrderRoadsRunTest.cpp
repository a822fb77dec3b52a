// The roads an order, a cancel or a removal leaves the running program by, driven as the user drives
// them (menus, clicks and typing into the windows, the outside library's form, a file), against the
// demo market's simulator that records what it receives: each holds what it sends to what the gate
// checks, asks once for the user's action, and tells what did not go.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "common/UiInput.h"
#include "platform/gdi/QtBridge.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"
#include "tavrimel/Tavrimel.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/QuikConnector.h"
#include "terminal/messaging/TrustManager.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/orders/ui/OrderPacksView.h"
#include "terminal/orders/ui/TabEditDelOrders.h"
#include "terminal/res/export/Resource.h"
#include "terminal/orders/ui/TabEditStoploss.h"
#include "terminal/orderbook/ui/FastOrderPanel.h"
#include "terminal/orderbook/ui/CommandPanels.h"
#include "terminal/orderbook/ui/OrderBookPanels.h"
#include "terminal/orderbook/ui/OrderBookViewEx.h"
#include "terminal/orderbook/ui/PanelStairs.h"
#include "terminal/program/BookTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/orderbook/Resource.h"
#include "terminal/res/orders/StopResource.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tableview/ui/TableView.h"

// Named, so that the helpers keep to this file when the test sources are compiled together.
namespace order_roads_run {
namespace {

using namespace std::chrono_literals;

// ---- the user's hand ----

QWidget* Widget(HWND window) { return platform::ui::WidgetOf(window); }

// A left click on the control: in its middle, or on the mark of a radio button or a check box.
void Click(HWND control) {
    QWidget* widget = Widget(control);
    const bool marked = qobject_cast<QRadioButton*>(widget) || qobject_cast<QCheckBox*>(widget);
    ui_input::Click(control, marked ? POINT{6, widget->height() / 2} : ui_input::CentreOf(control));
}

// A click into the control; true once it has the keyboard. A notice of the run that took the
// activation meanwhile gives it back as the window manager does for the click.
bool ClickInto(program::CProgram& program, HWND control) {
    return program.PumpUntil(
        [&] {
            ui_input::Click(control, ui_input::CentreOf(control));
            if (::GetFocus() == control) return true;
            if (QWidget* widget = Widget(control)) widget->window()->activateWindow();
            return false;
        },
        10s);
}

// The text typed over what the edit held, the edit clicked into first.
void Type(program::CProgram& program, HWND edit, const std::string& text) {
    ASSERT_TRUE(ClickInto(program, edit));
    ui_input::Key(Qt::Key_A, Qt::ControlModifier);
    if (text.empty())
        ui_input::Key(Qt::Key_Backspace);
    else
        ui_input::Type(text);
    ASSERT_EQ(platform::ui::WindowText(edit), text) << "typed as a user types it";
}

// The item of the combo box picked by the keys in the closed box, from the first down.
void Choose(program::CProgram& program, HWND combo, const std::string& text) {
    const auto index = static_cast<int>(::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                      reinterpret_cast<LPARAM>(text.c_str())));
    ASSERT_GE(index, 0) << text;
    ASSERT_TRUE(ClickInto(program, combo));
    // The click opened the list: it closes as it came.
    if (QApplication::activePopupWidget()) ui_input::Key(Qt::Key_Escape);
    ui_input::Key(Qt::Key_Home);
    for (int i = 0; i < index; ++i) ui_input::Key(Qt::Key_Down);
    ASSERT_EQ(platform::ui::WindowText(combo), text);
}

// The items along `path` chosen in the pop-up menus that `open` brings up; false when one never showed.
bool ChooseFromMenu(program::CProgram& program, const std::vector<std::string>& path,
                    const std::function<void()>& open) {
    ui_input::CMenuChoice choice(path);
    open();
    program.PumpUntil([&] { return choice.Done(); }, 10s);
    program.Pump(100ms);
    EXPECT_TRUE(choice.Chosen()) << choice.Failure();
    return choice.Chosen();
}

// The main menu's entry chosen from the menu bar, the failure told.
bool ChooseMainMenu(program::CProgram& program, const std::string& menu, const std::string& entry) {
    std::string why;
    const bool chosen = program_test::ChooseFromMenuBar(program, menu, std::vector<std::string>{entry}, &why);
    EXPECT_TRUE(chosen) << menu << " > " << entry << ": " << why;
    return chosen;
}

// The middle of the list's row.
POINT RowCentre(HWND list, int row) {
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    ::SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The row of the view's list that shows the row of that key; -1 when none does.
int RowOfKey(CTableView& view, std::int64_t key) {
    const auto count = static_cast<int>(::SendMessage(view.GetList(), LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row)
        if (view.FillEditRequest(row) && view.GetEditRequest().m_nRowKey == key) return row;
    return -1;
}

// The row of the list one of whose first columns shows the text; -1 when none does.
int RowShowing(HWND list, const std::string& text) {
    const auto count = static_cast<int>(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row)
        for (int column = 0; column < 4; ++column)
            if (program_test::ListCellText(list, row, column) == text) return row;
    return -1;
}

// ---- the run ----

// The demo market recording what it receives, and the program with its questions answered by
// `answer` and its other message boxes kept.
class CRoadRun {
public:
    explicit CRoadRun(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = program_test::DemoMarket({"--record", Recording()});
        args.insert(args.end(), extra.begin(), extra.end());
        m_run = std::make_unique<program_test::CDemoRun>(args);
        m_run->Peers().messageBox = [this](const std::string& text, const std::string& caption, UINT type) {
            if ((type & MB_TYPEMASK) != MB_YESNO) {
                shown.push_back(caption + ": " + text);
                return IDOK;
            }
            questions.push_back(text);
            return answer;
        };
    }

    std::string Recording() const { return m_folder.file("received.bin"); }
    program_test::CDemoRun& Run() { return *m_run; }

    // The row requests of that table the simulator received, as "code key number=value ...".
    std::vector<std::string> Sent(const std::string& table) const {
        std::vector<std::string> lines;
        for (const std::string& line : program_test::RowRequests(Recording())) {
            const size_t name = line.find(' ') + 1;
            if (line.compare(name, table.size() + 1, table + " ") != 0) continue;
            std::string request = line.substr(0, name) + line.substr(name + table.size() + 1);
            // The server time and date fields of ORDER.
            if (table == "ORDER") request = std::regex_replace(request, std::regex(" 1[45]=[^ ]*"), "");
            lines.push_back(request);
        }
        return lines;
    }

    int answer = IDYES;
    std::vector<std::string> questions;
    std::vector<std::string> shown;

private:
    testing_support::TempDir m_folder;
    std::unique_ptr<program_test::CDemoRun> m_run;
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

bool LogIn(program::CProgram& program) {
    if (!program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 60s))
        return false;
    return program_test::ChooseMarket(program, "TQBR");
}

template <class T>
T* OpenEditor(program::CProgram& program) {
    return dynamic_cast<T*>(program.GetController()->GetOpenEditor());
}

// ---- the stop editors ----

struct SStopCase {
    const char* what;
    const char* entry;  // of the "Торговля" menu
    const char* level;
    const char* quantity;
    const char* deflection;         // the take-profit's
    const char* told;               // part of the refusal; null: it goes
    std::vector<std::string> sent;  // fields it goes with
};

// The stop-loss and take-profit editors send what the gate holds a stop to: a level above 0 on the
// instrument's step and whole lots; nothing else reaches the server, and the editor stays with the
// reason.
TEST(OrderRoadsRun, TheStopEditorsSendOnlyLevelsAndQuantitiesThatAreAnOrder) {
    CRoadRun road;
    road.Run().Run([&](program::CProgram& program) {
        ASSERT_TRUE(LogIn(program));
        program.GetController()->GetSettings()->SetWarning("stoploss", false);
        program.GetController()->GetSettings()->SetWarning("takeprofit", false);
        const char* const stop = "Выставить стоп-лосс…";
        const char* const take = "Выставить тейк-профит…";
        const SStopCase cases[] = {
            {"a stop at level 0 of no lots",
             stop,
             "0",
             "0",
             nullptr,
             "«Количество» должно быть больше нуля",
             {}},
            {"a stop at level 0", stop, "0", "2", nullptr, "«Уровень» должно быть больше нуля", {}},
            {"a stop off the step", stop, "27.755", "2", nullptr, "не кратно шагу цены 0.01", {}},
            {"a take-profit activated at 0",
             take,
             "0",
             "1",
             "2.5",
             "«Цена активации» должно быть больше нуля",
             {}},
            {"a take-profit of no lots", take, "111", "0", "2.5", "«Количество» должно быть больше нуля", {}},
            {"a stop", stop, "27.75", "2", nullptr, nullptr, {"4=27.75", "8=2"}},
            {"a take-profit", take, "111", "1", "2.5", nullptr, {"4=111.00", "7=1", "13=2.5"}},
        };
        for (const SStopCase& c : cases) {
            SCOPED_TRACE(c.what);
            const bool takeProfit = c.deflection != nullptr;
            const std::string table = takeProfit ? "TAKEPROFIT_TQ" : "STOPLOSS_TQ";
            const size_t before = road.Sent(table).size();
            ASSERT_TRUE(ChooseMainMenu(program, "Торговля", c.entry));
            CStopOrderEditor* editor = OpenEditor<CStopOrderEditor>(program);
            ASSERT_NE(editor, nullptr);
            const HWND dialog = editor->GetEditorWindow();
            Choose(program, ::GetDlgItem(dialog, IDC_EDITOR_INSTRUMENT), "KPPM");
            Type(program, ::GetDlgItem(dialog, IDC_STOP_LEVEL), c.level);
            Type(program, ::GetDlgItem(dialog, IDC_STOP_QUANTITY), c.quantity);
            if (takeProfit) Type(program, ::GetDlgItem(dialog, IDC_STOP_DEFLECTION), c.deflection);
            Click(::GetDlgItem(dialog, IDOK));
            if (c.told) {
                program_test::PumpToShowNothingComes(program);
                EXPECT_EQ(road.Sent(table).size(), before);
                EXPECT_TRUE(program_test::Told(program, c.told)) << Joined(program_test::Events(program));
                EXPECT_EQ(OpenEditor<CStopOrderEditor>(program), editor) << "the editor stays";
                Click(::GetDlgItem(dialog, IDCANCEL));
            } else {
                ASSERT_TRUE(program.PumpUntil([&] { return road.Sent(table).size() == before + 1; }, 20s))
                    << Joined(program_test::Events(program));
                const std::string sent = road.Sent(table).back();
                for (const std::string& field : c.sent)
                    EXPECT_TRUE(program_test::Holds(sent, field)) << field << " in " << sent;
            }
            ASSERT_TRUE(
                program.PumpUntil([&] { return OpenEditor<CStopOrderEditor>(program) == nullptr; }, 5s));
        }
    });
}

// ---- removals and cancels ----

struct SCancelCondition {
    const char* what;
    std::vector<std::string> simulator;
    int answer;
    const char* told;  // part of the refusal when nothing goes; null: it goes
    const char* price = "55,5";  // what the condition's price field is left holding
};

// "Снять" on a stop's row of its view: the removal is a cancel of the gate, asked once, signed where the
// server wants it signed and never sent unsigned.
TEST(OrderRoadsRun, AStopRemovedFromItsViewIsAskedOnceAndSignedWhereTheServerWantsIt) {
    const SCancelCondition conditions[] = {
        {"asked and answered yes", {}, IDYES, nullptr},
        {"answered no", {}, IDNO, nullptr},
        {"the server wants it signed", {"--signed-orders", "STOPLOSS_TQ"}, IDYES, "поручение не подписано"},
    };
    for (const SCancelCondition& c : conditions) {
        SCOPED_TRACE(c.what);
        CRoadRun road(c.simulator);
        road.answer = c.answer;
        road.Run().Run([&](program::CProgram& program) {
            ASSERT_TRUE(LogIn(program));
            program.GetController()->GetSettings()->SetWarning("del_stoploss", true);
            ASSERT_TRUE(ChooseMainMenu(program, "Торговля", "Список стоп-лоссов/алертов"));
            CTableView* view = program_test::FindTableView(*program.GetFrame(), "STOPLOSS_TQ");
            ASSERT_NE(view, nullptr);
            int row = -1;
            ASSERT_TRUE(program.PumpUntil([&] { return (row = RowOfKey(*view, 401)) >= 0; }, 20s));
            const HWND list = view->GetList();
            ASSERT_TRUE(ChooseFromMenu(program, {"Снять"},
                                       [&] { ui_input::RightClick(list, RowCentre(list, row)); }));
            const bool goes = c.answer == IDYES && !c.told;
            if (goes)
                ASSERT_TRUE(program.PumpUntil([&] { return !road.Sent("STOPLOSS_TQ").empty(); }, 20s));
            else
                program_test::PumpToShowNothingComes(program);
            EXPECT_EQ(Joined(road.Sent("STOPLOSS_TQ")), goes ? "3 401 0=401 3=16\n" : "");
            // A removal that cannot go is refused before the question.
            ASSERT_EQ(road.questions.size(), c.told ? 0u : 1u) << Joined(road.questions);
            if (!c.told) {
                EXPECT_EQ(road.questions[0], "Вы уверены, что хотите снять стоплосс №401 ?");
            }
            if (c.told) {
                EXPECT_TRUE(program_test::Told(program, c.told)) << Joined(program_test::Events(program));
            }
        });
    }
}

// "Снять заявки…" with a price typed with a decimal comma: the conditions leave through the gate as a
// cancel, the price with the point, asked once and signed where the server wants it. A price condition
// whose price the user emptied is refused, naming the field: "at or below nothing" cancels nothing.
TEST(OrderRoadsRun, TheConditionalCancelSendsItsTypedPriceWithThePointAsACancelOfTheGate) {
    const SCancelCondition conditions[] = {
        {"asked and answered yes", {}, IDYES, nullptr},
        {"answered no", {}, IDNO, nullptr},
        {"the server wants it signed", {"--signed-orders", "DEL_ORDERS"}, IDYES, "поручение не подписано"},
        {"the price emptied", {}, IDYES, "Поле «Цена» не заполнено", ""},
    };
    for (const SCancelCondition& c : conditions) {
        SCOPED_TRACE(c.what);
        CRoadRun road(c.simulator);
        road.answer = c.answer;
        road.Run().Run([&](program::CProgram& program) {
            ASSERT_TRUE(LogIn(program));
            program.GetController()->GetSettings()->SetWarning("del_order", true);
            ASSERT_TRUE(ChooseMainMenu(program, "Торговля", "Снять заявки…"));
            CTabEdit_DelOrders* editor = OpenEditor<CTabEdit_DelOrders>(program);
            ASSERT_NE(editor, nullptr);
            const HWND dialog = editor->GetEditorWindow();
            for (int id : {IDC_DEL_ALL_CLIENTS, IDC_DEL_ONE_INSTRUMENT, IDC_DEL_SELL, IDC_DEL_BELOW})
                Click(::GetDlgItem(dialog, id));
            Choose(program, ::GetDlgItem(dialog, IDC_EDITOR_INSTRUMENT), "KPPM");
            Type(program, ::GetDlgItem(dialog, IDC_DEL_PRICE), "55,5");
            if (std::string(c.price) != "55,5") Type(program, ::GetDlgItem(dialog, IDC_DEL_PRICE), c.price);
            ASSERT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)));
            Click(::GetDlgItem(dialog, IDOK));
            const bool goes = c.answer == IDYES && !c.told;
            if (goes)
                ASSERT_TRUE(program.PumpUntil([&] { return !road.Sent("DEL_ORDERS").empty(); }, 20s));
            else
                program_test::PumpToShowNothingComes(program);
            EXPECT_EQ(Joined(road.Sent("DEL_ORDERS")), goes ? "2 - 1=TQBR 3=ПромУра 4=4 5=-1 6=55.5\n" : "");
            ASSERT_EQ(road.questions.size(), c.told ? 0u : 1u) << Joined(road.questions);
            if (!c.told) {
                EXPECT_EQ(road.questions[0], "Снять заявки по условию?\nTQBR ПромУра");
            }
            if (c.told) {
                EXPECT_TRUE(program_test::Told(program, c.told)) << Joined(program_test::Events(program));
            }
            // Sent, the editor closes; declined or refused, it stays with what was typed.
            EXPECT_EQ(
                program.PumpUntil([&] { return OpenEditor<CTabEdit_DelOrders>(program) == nullptr; }, 5s),
                goes);
        });
    }
}

// ---- the trust manager ----

// The visible top-level widget of that object name, or a visible widget of it anywhere; null when none.
template <class T = QWidget>
T* Shown(const char* name) {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == name && widget->isVisible()) return qobject_cast<T*>(widget);
    return nullptr;
}

// The text typed over what a line of the outside library's form held.
void TypeLine(QLineEdit* line, const std::string& text) {
    ui_input::Click(ui_input::Spot(line, line->rect().center()));
    ui_input::Key(Qt::Key_A, Qt::ControlModifier);
    ui_input::Type(text);
}

struct STrustCase {
    const char* clients;
    const char* quantity;
    const char* price;
    const char* result;             // what the form says
    std::vector<std::string> sent;  // the orders that reached the server
    const char* told;               // part of a refusal told; null: none
};

// The trust manager's form sends its orders as texts: each goes as the order it names, through the
// gate, with its figures and client checked, asked and signed as any order, and the form hears which
// went. The quotes row gives the form WRYI by its short name, and the order goes as the form has it.
TEST(OrderRoadsRun, TheTrustManagersOrderTextsGoThroughTheGateAndTheFormHearsWhichWent) {
    const struct {
        const char* what;
        std::vector<std::string> simulator;
        std::vector<STrustCase> cases;
    } conditions[] = {
        {"the plain server",
         {},
         {
             {"2",
              "abc",
              "3820",
              "Отправлено: 0, не отправлено: 1",
              {},
              "«abc» поля «Количество» не является числом"},
             {"2", "3", "3820,5", "Отправлено: 0, не отправлено: 1", {}, "не кратно шагу цены 1"},
             {"2,77",
              "3",
              "3820",
              "Отправлено: 1, не отправлено: 1",
              {"2 - 1=МануВол 2=3 3=3820 5=B 8=TQBR 13=2"},
              "клиент «77» не из клиентов пользователя"},
         }},
        {"the server that wants orders signed",
         {"--signed-orders", "ORDER"},
         {{"2", "3", "3820", "Отправлено: 0, не отправлено: 1", {}, "поручение не подписано"}}},
    };
    for (const auto& condition : conditions) {
        SCOPED_TRACE(condition.what);
        CRoadRun road(condition.simulator);
        testing_support::TempDir folder;
        setenv(Tavrimel::kRecordVariable, folder.file("trust-calls.txt").c_str(), 1);
        road.Run().Run([&](program::CProgram& program) {
            ASSERT_TRUE(LogIn(program));
            program.GetController()->GetSettings()->SetWarning("order", true);
            ASSERT_TRUE(ChooseMainMenu(program, "Инструменты", "Доверительное управление…"));
            ASSERT_TRUE(program.PumpUntil(
                [] { return CTrustManagerDll::Current() && CTrustManagerDll::Current()->IsInited(); }, 20s));
            ASSERT_TRUE(ChooseMainMenu(program, "Котировки и новости", "Текущие котировки"));
            CTableView* quotes = program_test::FindTableView(*program.GetFrame(), "QUOTES_TQ*");
            ASSERT_NE(quotes, nullptr);
            const HWND list = quotes->GetList();
            int row = -1;
            ASSERT_TRUE(program.PumpUntil([&] { return (row = RowShowing(list, "WRYI")) >= 0; }, 20s));
            ASSERT_TRUE(ChooseFromMenu(program, {"Операции ДУ", "Выставить групповую заявку"},
                                       [&] { ui_input::RightClick(list, RowCentre(list, row)); }));
            ASSERT_TRUE(program.PumpUntil([] { return Shown("GroupForm0") != nullptr; }, 10s));
            QWidget* form = Shown("GroupForm0");
            size_t asked = 0;
            for (const STrustCase& c : condition.cases) {
                SCOPED_TRACE(std::string(c.clients) + " " + c.quantity + " @ " + c.price);
                const size_t before = road.Sent("ORDER").size();
                const size_t events = program_test::Events(program).size();
                TypeLine(form->findChild<QLineEdit*>("clients"), c.clients);
                TypeLine(form->findChild<QLineEdit*>("quantity"), c.quantity);
                TypeLine(form->findChild<QLineEdit*>("price"), c.price);
                QPushButton* send = form->findChild<QPushButton*>("send");
                ui_input::Click(ui_input::Spot(send, send->rect().center()));
                EXPECT_EQ(platform::gdi::FromQString(form->findChild<QLabel*>("result")->text()), c.result);
                if (!c.sent.empty())
                    EXPECT_TRUE(program.PumpUntil(
                        [&] { return road.Sent("ORDER").size() >= before + c.sent.size(); }, 20s));
                else
                    program_test::PumpToShowNothingComes(program);
                const std::vector<std::string> all = road.Sent("ORDER");
                EXPECT_EQ(Joined({all.begin() + static_cast<std::ptrdiff_t>(before), all.end()}),
                          Joined(c.sent));
                // Each order that went was asked of, by its name.
                asked += c.sent.size();
                EXPECT_EQ(road.questions.size(), asked) << Joined(road.questions);
                const std::vector<std::string> log = program_test::Events(program);
                bool told = false;
                for (size_t i = events; i < log.size(); ++i)
                    told = told || log[i].find(c.told) != std::string::npos;
                EXPECT_TRUE(told) << c.told << " in " << Joined(log);
            }
        });
        unsetenv(Tavrimel::kRecordVariable);
    }
}

// ---- order import ----

std::string Sqlite(const std::string& database, const std::string& statement) {
    return testing_support::Shell("sqlite3 '" + database + "' \"" + statement + "\" 2>&1").output;
}

// The rows of an outside orders table go only as the orders the gate passes: a side or an order kind
// of no code, a limit order without its price and an instrument the board does not list are refused
// with the reason and marked done, and only the sound row reaches the server.
TEST(OrderRoadsRun, ImportedRowsGoOnlyAsTheOrdersTheGatePasses) {
    testing_support::TempDir folder;
    const std::string database = folder.file("orders.db");
    Sqlite(database,
           "create table orders(record_id integer, status integer, transaction_name text, I_SECCODE text, "
           "I_SECBOARD text, I_PRICE text, I_QUANTITY text, I_DIRECTION text, I_MKTLIMIT text)");
    Sqlite(database,
           "insert into orders values (1, 0, 'ORDER', 'KPPM', 'TQBR', '55.5', '2', 'X', 'L'), "
           "(2, 0, 'ORDER', 'KPPM', 'TQBR', '55.5', '2', 'S;X=1', 'L'), "
           "(3, 0, 'ORDER', 'KPPM', 'TQBR', NULL, '2', 'B', 'L'), "
           "(4, 0, 'ORDER', 'NOSUCH', 'TQBR', '55.5', '2', 'B', 'L'), "
           "(5, 0, 'ORDER', 'KPPM', 'TQBR', '55.5', '2', 'B', 'Q'), "
           "(6, 0, 'ORDER', 'KPPM', 'TQBR', '55.5', '2', 'S', 'L')");
    CRoadRun road;
    road.Run().Run([&](program::CProgram& program) {
        ASSERT_TRUE(LogIn(program));
        program_test::WaitForLastPrice(program, "TQBR", "KPPM");
        ui_input::CWhenShown import("Импорт заявок", [&](HWND dialog) {
            ui_input::CWhenShown connection("Подключение к базе данных", [&](HWND connect) {
                char driver[256] = {};
                ::SendDlgItemMessage(connect, IDC_DB_DRIVER, CB_GETLBTEXT, 0,
                                     reinterpret_cast<LPARAM>(driver));
                Choose(program, ::GetDlgItem(connect, IDC_DB_DRIVER), driver);
                Type(program, ::GetDlgItem(connect, IDC_DB_DATABASE), database);
                Click(::GetDlgItem(connect, IDOK));
            });
            Click(::GetDlgItem(dialog, IDC_DB_CHOOSE));
            EXPECT_TRUE(connection.Seen());
            Click(::GetDlgItem(dialog, IDC_IMPORT_ENABLE));
            Type(program, ::GetDlgItem(dialog, IDC_IMPORT_INTERVAL), "1");
            Click(::GetDlgItem(dialog, IDOK));
        });
        ASSERT_TRUE(ChooseMainMenu(program, "Инструменты", "Импорт заявок…"));
        ASSERT_TRUE(program.PumpUntil([&] { return import.Seen(); }, 10s));
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                return Sqlite(database, "select status from orders order by record_id") ==
                       "1\n1\n1\n1\n1\n1\n";
            },
            30s))
            << Joined(program_test::Events(program));
        program_test::PumpToShowNothingComes(program);
        const std::vector<std::string> sent = road.Sent("ORDER");
        ASSERT_EQ(sent.size(), 1u) << Joined(sent);
        for (const char* field : {"1=KPPM", "2=2", "3=55.50", "5=S", "6=L", "8=TQBR"})
            EXPECT_TRUE(program_test::Holds(sent[0], field)) << field << " in " << sent[0];
        for (const char* told :
             {"запись '1' не отправлена: значение «X» поля «Направление» не из кодов рынка TQBR",
              "запись '2' не отправлена: значение «S;X=1» поля «Направление»",
              "запись '3' не отправлена: Поле «Цена» не заполнено",
              "запись '4' не отправлена: инструмент «NOSUCH» не найден на рынке TQBR",
              "запись '5' не отправлена: значение «Q» поля «Тип заявки»"})
            EXPECT_TRUE(program_test::Told(program, told))
                << told << " in " << Joined(program_test::Events(program));
    });
}

// ---- packs ----

// An order of a pack file as the program writes it: what its view shows and the fields it sends.
std::string PackOrder(int index, const std::string& user, const std::string& market, const std::string& board,
                      const std::string& client) {
    std::string order = "<order" + std::to_string(index) + " new_order_pack_save=\"1\" user=\"" + user +
                        "\" account=\"L01-00000F00\" market=\"" + market +
                        "\" instrument=\"KPPM\" direction=\"Покупка\" price=\"55.40\" volume=\"2\" "
                        "ServerType=\"0\" transactionName=\"ORDER\"><row>";
    const std::pair<const char*, std::string> fields[] = {
        {"I_SECCODE", "KPPM"}, {"I_QUANTITY", "2"},     {"I_PRICE", "55.40"},
        {"I_BUYSELL", "B"},    {"I_MKTLIMIT", "L"},     {"I_ACCOUNT", "L01-00000F00"},
        {"I_SECBOARD", board}, {"I_BROKERREF", "TR01"}, {"I_CLIENT_NAME", client}};
    for (const auto& [acronym, value] : fields)
        order += std::string("<field acronym=\"") + acronym + "\" value=\"" + value + "\"/>";
    return order + "</row></order" + std::to_string(index) + ">";
}

// A pack of the file shows the market and client the file names beside the fields it sends: one whose
// fields would send another board or another client's order sends nothing and says which; a pack whose
// view is what it sends goes.
TEST(OrderRoadsRun, APackSendsOnlyTheMarketAndClientItsViewShows) {
    CRoadRun road;
    testing_support::WriteAll(
        GetOrderPacksFilePath(),
        std::string("<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n<orderpacks>") +
            "<pack0 name=\"Подмена\" created=\"\" changed=\"\">" +
            PackOrder(0, "trader", "Акции Т+", "TQOB", "2") +
            PackOrder(1, "trader", "Акции Т+", "TQBR", "3") +
            "</pack0><pack1 name=\"Утро\" created=\"\" changed=\"\">" +
            PackOrder(0, "trader", "Акции Т+", "TQBR", "2") + "</pack1></orderpacks>\n");
    road.Run().Run([&](program::CProgram& program) {
        ASSERT_TRUE(LogIn(program));
        program.GetController()->GetSettings()->SetWarning("order", true);
        program_test::WaitForLastPrice(program, "TQBR", "KPPM");
        ASSERT_TRUE(ChooseMainMenu(program, "Торговля", "Пакеты заявок"));
        COrderPacksView* packs = program_test::FindView<COrderPacksView>(program);
        ASSERT_NE(packs, nullptr);
        const HWND list = packs->GetList();
        const struct {
            const char* pack;
            std::vector<std::string> told;
            std::vector<std::string> sent;
        } cases[] = {
            {"Подмена",
             {"в пакете указан рынок \"Акции Т+\", а заявка идёт на TQOB",
              "в пакете указан клиент \"trader\", а заявка идёт от клиента \"petrova\""},
             {}},
            {"Утро", {}, {"2 - 1=KPPM 2=2 3=55.40 5=B 6=L 7=L01-00000F00 8=TQBR 9=TR01 13=2"}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.pack);
            const size_t before = road.Sent("ORDER").size(), asked = road.questions.size();
            const int row = RowShowing(list, c.pack);
            ASSERT_GE(row, 0);
            ui_input::Click(list, RowCentre(list, row));
            Click(::GetDlgItem(packs->m_hWnd, COrderPacksView::kSend));
            if (!c.sent.empty())
                ASSERT_TRUE(program.PumpUntil(
                    [&] { return road.Sent("ORDER").size() >= before + c.sent.size(); }, 20s))
                    << Joined(program_test::Events(program));
            else
                program_test::PumpToShowNothingComes(program);
            const std::vector<std::string> all = road.Sent("ORDER");
            EXPECT_EQ(Joined({all.begin() + static_cast<std::ptrdiff_t>(before), all.end()}), Joined(c.sent));
            for (const std::string& told : c.told)
                EXPECT_TRUE(program_test::Told(program, told))
                    << told << " in " << Joined(program_test::Events(program));
            // A pack that cannot go whole asks nothing.
            EXPECT_EQ(road.questions.size() - asked, c.sent.empty() ? 0u : 1u) << Joined(road.questions);
        }
    });
}

// ---- the book ----

// The current client's active orders of the instrument on TQBR, as the server shows them.
int ActiveOrders(program::CProgram& program, const std::string& code) {
    QvDb2::CTable* orders =
        program.GetBinding(0)->GetController().GetServerDataSource()->GetTable("ORDERS_TQ");
    const LONG client = program.GetBinding(0)->GetCurrentClient().id;
    int active = 0;
    if (orders)
        orders->ForEachRow([&](const QvDb2::CRow& row) {
            active += row.GetField(*orders, "I_SECCODE").GetString() == code &&
                      row.GetField(*orders, "I_CLIENT_NAME").GetInt64() == client &&
                      row.GetField(*orders, "I_ORDER_CONDITION").GetInt64() == 13;
        });
    return active;
}

// The extended book of WRYI with its command, cancel, stairs and fast order panels, once its levels came.
COrderBookViewEx* OpenBook(program::CProgram& program) {
    mainframe::CMainFrame& frame = *program.GetFrame();
    COrderBookViewEx* book =
        frame.OpenOrderBookEx(0, "TQBR", "WRYI") ? book_test::FindBook(frame, "WRYI") : nullptr;
    if (!book || !program.PumpUntil(
                     [&] {
                         program_test::Paint(book->m_hWnd);
                         return book->GetRows().size() >= 10u;
                     },
                     60s))
        return nullptr;
    for (const int panel : {kPanelCommand, kPanelOrderCancel, kPanelStairs, kPanelFast})
        COrderBookPanels::Flag(book->GetTemplate().GetPanels(), panel) = true;
    book->ApplySettings();
    // Large enough to show every panel beside the levels, as the user sizes it.
    ::SetWindowPos(::GetParent(book->m_hWnd), nullptr, 0, 0, 520, 760, SWP_NOZORDER | SWP_NOMOVE);
    program.Pump(200ms);
    return book;
}

// A ladder from the book's stairs panel is one action: one question for every stair, and a "Нет"
// sends none of them. The cancel panel's "all" likewise asks once and cancels all or none.
TEST(OrderRoadsRun, ALadderAndAGroupCancelFromTheBookAskOnceForAllTheirOrders) {
    CRoadRun road({"--book-depth", "5"});
    road.Run().Run([&](program::CProgram& program) {
        ASSERT_TRUE(LogIn(program));
        for (const char* warning : {"order", "del_order"})
            program.GetController()->GetSettings()->SetWarning(warning, true);
        COrderBookViewEx* book = OpenBook(program);
        ASSERT_NE(book, nullptr);
        COrderBookPanels& panels = book->GetPanels();
        Type(program, ::GetDlgItem(panels.Command().GetHwnd(), IDC_PANEL_QUANTITY), "1");
        Type(program, ::GetDlgItem(panels.Stairs().GetHwnd(), IDC_PANEL_STAIR_COUNT), "3");
        Type(program, ::GetDlgItem(panels.Stairs().GetHwnd(), IDC_PANEL_STAIR_STEP), "200");
        const struct {
            const char* what;
            HWND button;
            int answer;
            const char* table;
            size_t sent;
        } cases[] = {
            {"a ladder answered no", ::GetDlgItem(panels.Stairs().GetHwnd(), IDC_PANEL_BUY_STAIRS), IDNO,
             "ORDER", 0},
            {"a ladder answered yes", ::GetDlgItem(panels.Stairs().GetHwnd(), IDC_PANEL_BUY_STAIRS), IDYES,
             "ORDER", 3},
            {"cancel all answered no", ::GetDlgItem(panels.OrderCancel().GetHwnd(), IDC_PANEL_ALL), IDNO,
             "CANCEL_ORDER", 0},
            {"cancel all answered yes", ::GetDlgItem(panels.OrderCancel().GetHwnd(), IDC_PANEL_ALL), IDYES,
             "CANCEL_ORDER", 3},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            road.answer = c.answer;
            const size_t before = road.Sent(c.table).size(), asked = road.questions.size();
            Click(c.button);
            if (c.sent) {
                EXPECT_TRUE(
                    program.PumpUntil([&] { return road.Sent(c.table).size() >= before + c.sent; }, 20s))
                    << Joined(program_test::Events(program));
            }
            program_test::PumpToShowNothingComes(program);
            EXPECT_EQ(road.Sent(c.table).size() - before, c.sent) << Joined(road.Sent(c.table));
            ASSERT_EQ(road.questions.size() - asked, 1u) << Joined(road.questions);
            EXPECT_EQ(std::count(road.questions.back().begin(), road.questions.back().end(), '\n'), 3)
                << "the question names each order: " << road.questions.back();
            // The ladder's orders rest before they are cancelled.
            if (c.sent && std::string(c.table) == "ORDER") {
                ASSERT_TRUE(program.PumpUntil([&] { return ActiveOrders(program, "WRYI") >= 3; }, 20s));
            }
        }
    });
}

// The fast order panel of the book sends the price as typed or says why not: its buttons stay off for
// no lots and a price of no number, and a typed price off the step is refused, never put on the step.
TEST(OrderRoadsRun, TheBooksFastPanelSendsThePriceAsTypedOrSaysWhyNot) {
    CRoadRun road({"--book-depth", "5"});
    road.Run().Run([&](program::CProgram& program) {
        ASSERT_TRUE(LogIn(program));
        program.GetController()->GetSettings()->SetWarning("order", false);
        COrderBookViewEx* book = OpenBook(program);
        ASSERT_NE(book, nullptr);
        const HWND fast = book->GetPanels().Fast().GetHwnd();
        const struct {
            const char* price;
            const char* quantity;
            bool offered;      // the buy button is on
            const char* told;  // part of the refusal; null: it goes
        } cases[] = {
            {"3700", "0", false, nullptr},
            {"3700", "", false, nullptr},
            {".", "1", false, nullptr},
            {"3700.5", "1", true, "«3700.5» поля «Цена» не кратно шагу цены 1"},
            {"3700", "1", true, nullptr},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.price) + " x " + c.quantity);
            const size_t before = road.Sent("ORDER").size(), events = program_test::Events(program).size();
            Type(program, ::GetDlgItem(fast, IDC_PANEL_PRICE), c.price);
            Type(program, ::GetDlgItem(fast, IDC_PANEL_QUANTITY), c.quantity);
            const HWND buy = ::GetDlgItem(fast, IDC_PANEL_BUY);
            ASSERT_EQ(::IsWindowEnabled(buy) != FALSE, c.offered);
            if (!c.offered) continue;
            Click(buy);
            if (!c.told) {
                ASSERT_TRUE(program.PumpUntil([&] { return road.Sent("ORDER").size() == before + 1; }, 20s))
                    << Joined(program_test::Events(program));
                EXPECT_TRUE(program_test::Holds(road.Sent("ORDER").back(), "3=3700"))
                    << road.Sent("ORDER").back();
                continue;
            }
            program_test::PumpToShowNothingComes(program);
            EXPECT_EQ(road.Sent("ORDER").size(), before) << Joined(road.Sent("ORDER"));
            const std::vector<std::string> log = program_test::Events(program);
            bool told = false;
            for (size_t i = events; i < log.size(); ++i)
                told = told || log[i].find(c.told) != std::string::npos;
            EXPECT_TRUE(told) << c.told << " in " << Joined(log);
        }
    });
}

// ---- the outside connectors ----

// QUIK knows its clients by text codes: with one such code in its settings, the book's order goes to
// the terminal with that code (client 0 on the program's side) instead of being dropped unsaid.
TEST(OrderRoadsRun, TheBooksOrderGoesToQuikWithATextClientCode) {
    testing_support::TempDir terminal;
    testing_support::WriteAll(terminal.folder() + "trans2quik.txt", "autofill|1\n");
    CRoadRun road({"--book-depth", "5"});
    road.Run().Run([&](program::CProgram& program) {
        ASSERT_TRUE(LogIn(program));
        auto* quik = dynamic_cast<CQuikConnectorSettings*>(ConnectorsSettings::FindSettings("Quik"));
        ASSERT_NE(quik, nullptr);
        quik->dir = terminal.folder();
        quik->code = "TR01";
        quik->account = "L01";
        program.GetController()->GetSettings()->SetWarning("order", false);
        ConnectorsSettings::ConnectorsEnabled() = true;
        ConnectorsSettings::NextConnector() = "Quik";
        ASSERT_TRUE(program_test::ReconnectAndLoad(program));
        auto* router = dynamic_cast<CRouter_Quik*>(ConnectorsManager::GetActiveRouter());
        ASSERT_NE(router, nullptr);
        ASSERT_TRUE(program.PumpUntil([&] { return router->IsConnected(); }, 10s));
        COrderBookViewEx* book = OpenBook(program);
        ASSERT_NE(book, nullptr);
        const HWND fast = book->GetPanels().Fast().GetHwnd();
        Type(program, ::GetDlgItem(fast, IDC_PANEL_PRICE), "3700");
        Type(program, ::GetDlgItem(fast, IDC_PANEL_QUANTITY), "2");
        Click(::GetDlgItem(fast, IDC_PANEL_BUY));
        std::string sent;
        EXPECT_TRUE(program.PumpUntil(
            [&] { return !(sent = program_test::StandInSent("trans2quik.dll")).empty(); }, 10s))
            << Joined(program_test::Events(program));
        for (const char* key :
             {"ACTION=NEW_ORDER", "SECCODE=WRYI", "PRICE=3700", "QUANTITY=2", "CLIENT_CODE=TR01"})
            EXPECT_NE((";" + sent).find(std::string(";") + key + ";"), std::string::npos)
                << key << " in " << sent;
        ConnectorsSettings::ConnectorsEnabled() = false;
    });
}

}  // namespace
}  // namespace order_roads_run
