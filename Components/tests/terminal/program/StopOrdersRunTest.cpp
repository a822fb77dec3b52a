// The conditional orders' editors in the running program against the demo market: the frame's
// commands open the stop-loss, take-profit and conditional cancellation editors over the current
// market; a refused form stays open with its message; a sent stop-loss and take-profit come back as
// rows of the board's tables; the cancellation needs every choice before it writes its row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/AdminController.h"
#include "terminal/orders/ui/TabEditDelOrders.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/orders/StopOrders.h"
#include "terminal/orders/ui/TabEditStoploss.h"
#include "terminal/orders/ui/TabEditStoplossAlert.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/orders/StopResource.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"

namespace {

using namespace std::chrono_literals;

// Ids that ChooseCommand sends to the frame. They have to match the frame's own commands, as each
// test reaches its editor through them.
constexpr UINT kNewStopLoss = 32952;
constexpr UINT kNewTakeProfit = 32953;
constexpr UINT kCancelOrders = 32978;

// Gives null in three cases: no controller, no open editor, or an open editor of another type. A
// wait for null therefore ends when no editor of type T is open, and a caller wanting no editor at
// all has to ask GetOpenEditor itself. The pointer is borrowed and must not be used once the
// editor closes.
template <class T>
T* OpenStopEditor(program::CProgram& program) {
    CQvAdminController* admin = program.GetController();
    return admin ? dynamic_cast<T*>(admin->GetOpenEditor()) : nullptr;
}

std::string StopItemText(HWND dialog, int id) { return platform::ui::WindowText(::GetDlgItem(dialog, id)); }

// The control with the keyboard focus, its window active; another top-level window of the run (a
// notice) can take the activation back: ask again.
bool FocusStop(program::CProgram& program, HWND control) {
    QWidget* widget = platform::ui::WidgetOf(control);
    // A control without a widget gives false at once. Otherwise both requests are repeated at each
    // poll until Windows' own GetFocus names the control, which is the same call the tests compare
    // with afterwards.
    return widget && program.PumpUntil(
                         [&] {
                             // The window is activated before the focus is set, since Qt gives
                             // keyboard focus to a widget of the active window.
                             widget->window()->activateWindow();
                             widget->setFocus();
                             return ::GetFocus() == control;
                         },
                         10s);
}

// Takes the whole top-level window the dialog belongs to. A dialog without a widget is passed over
// without failing the test, as the picture is not part of what is checked.
void GrabStop(HWND dialog, const std::string& name) {
    if (QWidget* widget = platform::ui::WidgetOf(dialog)) program_test::Grab(widget->window(), name);
}

// Matches by prefix, so "WRYI" is enough for an entry with a longer text. A failed choice is
// recorded but does not stop the test, and the checks after it may then fail as well.
void ChooseStop(HWND dialog, int id, const char* text) {
    EXPECT_TRUE(program_test::ChooseInComboByPrefix(::GetDlgItem(dialog, id), text)) << text;
}

// The binding has to exist and the name has to be one of its data source's tables, as both results
// are dereferenced directly.
QvDb2::CTable& StopTable(program::CProgram& program, const char* name) {
    return *program.GetBinding(0)->GetController().GetServerDataSource()->FindTable(name);
}

// Three outcomes are kept apart: "-" when the table has no such column, an empty text when the
// value has no text form, and the text itself otherwise. A mistyped acronym thus shows up as "-"
// in a failed comparison and is not taken for an empty field.
std::string StopFieldText(const QvDb2::CRow& row, QvDb2::CTable& table, const char* acronym) {
    if (table.GetColumnIndex(acronym, -1) < 0) return "-";
    CVarType value = row.GetField(table, acronym);
    // The conversion turns numbers into text, which is why the tests compare fields with strings
    // such as "123" or "2.5".
    if (!value.ChangeType(VT_BSTR) || !value.GetString()) return "";
    return value.GetString();
}

// The first row of the table whose field holds that text; empty when none.
std::vector<std::string> FindStopRow(program::CProgram& program, const char* name, const char* acronym,
                                     const std::string& text, std::initializer_list<const char*> fields) {
    QvDb2::CTable& table = StopTable(program, name);
    std::vector<QvDb2::CRow> rows;
    table.GetAllRows(rows);
    for (const QvDb2::CRow& row : rows) {
        // Whole texts are compared, so a search for "100" passes over a field reading "1000". The
        // tests pick levels and prices that single out their own row.
        if (StopFieldText(row, table, acronym) != text) continue;
        std::vector<std::string> values;
        // Values come back in the order the fields were asked for, so an expected list is read
        // against the field list position by position.
        for (const char* field : fields) values.push_back(StopFieldText(row, table, field));
        return values;
    }
    // The callers take an empty result to mean that no row matched. This works because each of
    // them asks for at least one field: a matching row with an empty field gives one empty string,
    // not an empty vector.
    return {};
}

// Logged in, on TQBR, with the stop-loss confirmation asked.
void LogInTqbr(program::CProgram& program) {
    // A failing ASSERT leaves this helper and not the test that called it.
    ASSERT_TRUE(program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
    // Switches on the question asked before a stop-loss is sent. The first test below counts on it
    // as its second message box.
    program.GetController()->GetSettings()->SetWarning("stoploss", true);
    ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
}

TEST(StopOrdersRun, TheStopLossCommandOpensItsEditorThatRefusesAnEmptyFormAndSendsAStop) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        LogInTqbr(program);
        // The command acts on the market LogInTqbr chose, which is why the editor is expected to
        // edit STOPLOSS_TQ.
        program_test::ChooseCommand(program, kNewStopLoss);
        CTabEdit_Stoploss* editor = OpenStopEditor<CTabEdit_Stoploss>(program);
        ASSERT_NE(editor, nullptr) << "the command opens the stop-loss editor";
        const HWND dialog = editor->GetEditorWindow();
        EXPECT_TRUE(::IsWindowVisible(dialog));
        EXPECT_EQ(platform::ui::WindowText(dialog), "Новый стоп-лосс");
        EXPECT_EQ(editor->GetEditContext().m_strTable, "STOPLOSS_TQ");
        EXPECT_EQ(StopItemText(dialog, IDC_STOP_ACCOUNT), "L01-00000F00  -  TR01");
        EXPECT_TRUE(editor->HasAccounts());
        EXPECT_EQ(StopItemText(dialog, IDC_STOP_ORDER_MARKET), "Акции Т+");
        EXPECT_EQ(StopItemText(dialog, IDC_STOP_KIND), "Стоп-лимит");
        // The form opens as a buy, and the level's caption goes with the side: "выше или равно"
        // for a buy, "ниже или равно" once sell is clicked below.
        EXPECT_TRUE(editor->IsBuy());
        EXPECT_EQ(StopItemText(dialog, IDC_STOP_PRICE_LEVEL),
                  "При достижении ценового уровня выше или равно");
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_STOP_PRICE)))
            << "the market price leaves no price on the stock market";

        ChooseStop(dialog, IDC_EDITOR_INSTRUMENT, "WRYI");
        EXPECT_EQ(StopItemText(dialog, IDC_STOP_ORDER_INSTRUMENT), "WRYI")
            << "the order follows the condition";
        EXPECT_NE(StopItemText(dialog, IDC_STOP_INSTRUMENT_BOX).find("лот ="), std::string::npos);
        program_test::ClickButton(dialog, IDC_STOP_SELL);
        EXPECT_FALSE(editor->IsBuy());
        EXPECT_EQ(StopItemText(dialog, IDC_STOP_PRICE_LEVEL),
                  "При достижении ценового уровня ниже или равно");
        // The margin and price level boxes exclude each other. Marking the margin clears the price
        // level, disables its edit and renames the group; marking the price level again undoes
        // this, which the typing of 123 below depends on.
        program_test::CheckMark(dialog, IDC_STOP_MARGIN_ALLOWED, true);
        EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_STOP_PRICE_LEVEL), BST_UNCHECKED);
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_STOP_LEVEL)));
        EXPECT_EQ(StopItemText(dialog, IDC_STOP_LEVEL_BOX), "Уровень маржи");
        program_test::CheckMark(dialog, IDC_STOP_PRICE_LEVEL, true);
        EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_STOP_MARGIN_ALLOWED), BST_UNCHECKED);
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_STOP_LEVEL)));

        // Without a quantity the editor says so and stays.
        program_test::Retype(dialog, IDC_STOP_LEVEL, "123");
        program_test::Retype(dialog, IDC_STOP_QUANTITY, "");
        // Boxes are counted from here, so those shown earlier in the run do not matter. The
        // refusal becomes run.boxes[boxes] and the confirmation run.boxes[boxes + 1].
        const size_t boxes = run.boxes.size();
        program_test::ClickButton(dialog, IDOK);
        ASSERT_EQ(run.boxes.size(), boxes + 1);
        EXPECT_EQ(run.boxes.back(), "Ошибка: Не задано количество");
        // The same editor object is still open, so the side, instrument and level chosen above
        // stand and the second attempt needs just the quantity.
        EXPECT_EQ(OpenStopEditor<CTabEdit_Stoploss>(program), editor);

        program_test::Retype(dialog, IDC_STOP_QUANTITY, "2");
        GrabStop(dialog, "stoploss-editor");
        program_test::ClickButton(dialog, IDOK);
        // At least two new boxes and not exactly two, so a later one does no harm. It has to be
        // fatal because the next lines index the second box.
        ASSERT_GE(run.boxes.size(), boxes + 2);
        // rfind with position 0 can match at the start alone, so a result of 0 means the box
        // begins with this text.
        EXPECT_EQ(run.boxes[boxes + 1].rfind("Подтверждение: Вы уверены, что хотите выставить стоплосс", 0),
                  0u)
            << run.boxes[boxes + 1];
        // The line break closes the number: a level of 1234 would not match.
        EXPECT_NE(run.boxes[boxes + 1].find("Уровень рынка: 123\n"), std::string::npos)
            << run.boxes[boxes + 1];
        EXPECT_TRUE(
            program.PumpUntil([&] { return OpenStopEditor<CTabEdit_Stoploss>(program) == nullptr; }, 5s))
            << "a sent stop closes its editor";

        // Declared outside the predicate, so the row found by the last poll is still there to
        // compare after the wait.
        std::vector<std::string> row;
        // The sent stop comes back through the server, so the table is polled. The typed level of
        // 123 is what identifies the row, its key being unknown here.
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                row =
                    FindStopRow(program, "STOPLOSS_TQ", "I_MARKET_LEVEL", "123",
                                {"I_DIRECTION", "I_SYSTEM", "I_ORDER_EXECUTION_TERM", "I_STOPKIND",
                                 "I_ACCOUNT", "I_BROKERREF", "I_PRICESIZE", "I_ORDER_TRADEBOARD",
                                 "TRADEBOARD", "I_PRICE", "I_ORDER_CONDITION", "I_QUANTITY", "I_SHORTNAME"});
                return !row.empty();
            },
            20s))
            << "the server's echo brings the stop into its table";
        // The server adds its waiting state, its quantity and its instrument's short name.
        const std::vector<std::string> expected = {
            "4", "1", "48", "135", "L01-00000F00", "TR01", "2", "TQBR", "TQBR", "", "20", "2", "МануВол"};
        // Read against the fields asked above: "4" is the direction after the click on sell, the
        // typed quantity 2 stands in both I_PRICESIZE and I_QUANTITY, and I_PRICE is empty because
        // the market price box was left as it was.
        EXPECT_EQ(row, expected);
    });
}

TEST(StopOrdersRun, TheTakeProfitCommandOpensItsEditorThatNeedsADeflection) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        LogInTqbr(program);
        program_test::ChooseCommand(program, kNewTakeProfit);
        CTabEdit_Takeprofit* editor = OpenStopEditor<CTabEdit_Takeprofit>(program);
        ASSERT_NE(editor, nullptr);
        const HWND dialog = editor->GetEditorWindow();
        EXPECT_EQ(platform::ui::WindowText(dialog), "Новый тейк-профит");
        // The take-profit has a table of its own, so the row is looked for in TAKEPROFIT_TQ below
        // and not among the stop-losses.
        EXPECT_EQ(editor->GetEditContext().m_strTable, "TAKEPROFIT_TQ");
        ChooseStop(dialog, IDC_EDITOR_INSTRUMENT, "WRYI");
        // This level comes back in I_ACTIVATION_PRICE, where the stop-loss editor's level comes
        // back in I_MARKET_LEVEL.
        program_test::Retype(dialog, IDC_STOP_LEVEL, "150");
        program_test::Retype(dialog, IDC_STOP_QUANTITY, "1");
        // The level and quantity are already filled in, so the one box expected next can only be
        // about the missing deflection.
        const size_t boxes = run.boxes.size();
        program_test::ClickButton(dialog, IDOK);
        ASSERT_EQ(run.boxes.size(), boxes + 1);
        EXPECT_EQ(run.boxes.back(), "Ошибка: Не задан откат");
        // Typed with a decimal comma; the row is expected to hold it as "2.5".
        program_test::Retype(dialog, IDC_STOP_DEFLECTION, "2,5");
        GrabStop(dialog, "takeprofit-editor");
        program_test::ClickButton(dialog, IDOK);
        std::vector<std::string> row;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                row = FindStopRow(program, "TAKEPROFIT_TQ", "I_ACTIVATION_PRICE", "150",
                                  {"I_DIRECTION", "I_DEFLECTION", "I_PRICESIZE", "I_ACCOUNT",
                                   "I_ORDER_CONDITION", "I_QUANTITY"});
                return !row.empty();
            },
            20s));
        // The side was left as the editor opened it and gives direction "3", where the sell in the
        // stop-loss test gives "4". The condition "20" is the same one a new stop-loss comes back
        // with.
        EXPECT_EQ(row, (std::vector<std::string>{"3", "2.5", "1", "L01-00000F00", "20", "1"}));
    });
}

// Plus and minus pressed in any numeric edit of the two order editors step the price, and leave the
// edit they were pressed in as it was, focus included.
TEST(StopOrdersRun, PlusAndMinusInTheNumericEditsStepThePriceOfTheOrder) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        LogInTqbr(program);
        // The step is read from the account model and not written into the test, so the expected
        // prices follow whatever step the demo market gives WRYI.
        const double step = program.GetController()
                                ->GetServerController(0)
                                ->GetAccountModel()
                                ->GetInstrumentBySecCode("TQBR", "WRYI")
                                .minStep;
        // A zero step would make the price before and after a key press equal and the tolerance
        // zero, so the checks below would mean nothing.
        ASSERT_GT(step, 0);
        // Both editors are driven through their common base CStopOrderEditor, so one body checks
        // the same behaviour for each.
        for (const UINT command : {kNewStopLoss, kNewTakeProfit}) {
            SCOPED_TRACE(command);
            program_test::ChooseCommand(program, command);
            CStopOrderEditor* editor = OpenStopEditor<CStopOrderEditor>(program);
            ASSERT_NE(editor, nullptr);
            const HWND dialog = editor->GetEditorWindow();
            ChooseStop(dialog, IDC_EDITOR_INSTRUMENT, "WRYI");
            // While the market price is chosen the price edit is disabled, so there would be no
            // price to step. The next line makes sure it has opened.
            program_test::CheckMark(dialog, IDC_STOP_MARKET_PRICE, false);
            ASSERT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_STOP_PRICE)));
            program_test::Retype(dialog, IDC_STOP_PRICE, "100");
            program_test::Retype(dialog, IDC_STOP_QUANTITY, "2");
            program_test::Retype(dialog, IDC_STOP_LEVEL, "99");
            // Read back from the edit after typing, so the later comparison is with the editor's
            // own form of the number.
            const std::string level = StopItemText(dialog, IDC_STOP_LEVEL);
            // Reads the control anew at each call, so it gives the price after the latest key
            // press.
            const auto price = [&] { return std::stod(StopItemText(dialog, IDC_STOP_PRICE)); };

            const HWND quantity = ::GetDlgItem(dialog, IDC_STOP_QUANTITY);
            // The focus is made certain first, because the check after the key press is that it
            // has returned to this edit.
            ASSERT_TRUE(FocusStop(program, quantity));
            QTest::keyClick(platform::ui::WidgetOf(quantity), Qt::Key_Plus, Qt::KeypadModifier);
            // The tolerance is a hundredth of a step. With a step of 0.5 the price must lie within
            // 0.005 of 100.5, so a missed or doubled step cannot pass.
            EXPECT_NEAR(price(), 100 + step, step / 100);
            EXPECT_EQ(StopItemText(dialog, IDC_STOP_QUANTITY), "2");
            EXPECT_EQ(::GetFocus(), quantity) << "the focus goes back";

            const HWND levelEdit = ::GetDlgItem(dialog, IDC_STOP_LEVEL);
            ASSERT_TRUE(FocusStop(program, levelEdit));
            // The price stands one step above 100 after the plus. Two presses take it to one step
            // below: with a step of 0.5, from 100.5 to 99.5. This plus and minus also differ in
            // kind, one from the keypad and one from the main keys.
            QTest::keyClick(platform::ui::WidgetOf(levelEdit), Qt::Key_Minus);
            QTest::keyClick(platform::ui::WidgetOf(levelEdit), Qt::Key_Minus);
            EXPECT_NEAR(price(), 100 - step, step / 100);
            EXPECT_EQ(StopItemText(dialog, IDC_STOP_LEVEL), level)
                << "the minus does not turn the level's sign";
            EXPECT_EQ(::GetFocus(), levelEdit);

            // Other keys are the edit's own.
            QTest::keyClick(platform::ui::WidgetOf(levelEdit), Qt::Key_Up);
            // The arrow changes the level it was pressed in while the price stays, which shows
            // that the price is not stepped by just any key.
            EXPECT_NE(StopItemText(dialog, IDC_STOP_LEVEL), level);
            EXPECT_NEAR(price(), 100 - step, step / 100);
            // The editor is closed and its closing awaited in each pass. Otherwise the next pass
            // could pick up this editor in place of the one its own command opens.
            program_test::ClickButton(dialog, IDCANCEL);
            ASSERT_TRUE(
                program.PumpUntil([&] { return OpenStopEditor<CStopOrderEditor>(program) == nullptr; }, 5s));
        }
    });
}

// Each editor wears its icon, and a help request is its own (the manual opens only from the frame).
TEST(StopOrdersRun, TheEditorsWearTheirIconsAndAnswerHelp) {
    program_test::CDemoRun run;
    std::vector<std::string> opened;
    // Stands in for opening a document: the target is recorded and success reported, so nothing
    // outside the test is launched. It is set before the run starts, and the list outlives the run
    // it is captured in.
    run.Peers().openDocument = [&](const std::string& target) {
        opened.push_back(target);
        return true;
    };
    run.Run([&](program::CProgram& program) {
        LogInTqbr(program);
        struct SEditorCase {
            UINT command;
            bool icon;
        };
        // The flag says whether the editor is expected to answer with a big icon. The cancellation
        // editor is the one expected to have none. 32984 is the command that opens the alert
        // editor.
        for (const SEditorCase& c : {SEditorCase{kNewStopLoss, true}, SEditorCase{kNewTakeProfit, true},
                                     SEditorCase{32984, true}, SEditorCase{kCancelOrders, false}}) {
            SCOPED_TRACE(c.command);
            ASSERT_TRUE(program_test::ChooseCommand(program, c.command));
            // CQvDlgBase is a base the four editors share, so the lookup works for each command.
            // The exact type does not matter to this test.
            CQvDlgBase* editor = OpenStopEditor<CQvDlgBase>(program);
            ASSERT_NE(editor, nullptr);
            const HWND dialog = editor->GetEditorWindow();
            // WM_GETICON answers with the icon's handle, or 0 when the window has none to give.
            EXPECT_EQ(::SendMessage(dialog, WM_GETICON, ICON_BIG, 0) != 0, c.icon);
            const size_t boxes = run.boxes.size();
            // The key is sent without naming a window, so it reaches whatever has the keyboard.
            // The short pump after it gives a wrongly opened manual or message box time to appear
            // before the check that neither came.
            ui_input::Key(Qt::Key_F1);
            program.Pump(100ms);
            EXPECT_TRUE(opened.empty() && run.boxes.size() == boxes) << "F1 asks the editor's own topic";
            // The help request must not close or replace the editor either.
            EXPECT_EQ(OpenStopEditor<CQvDlgBase>(program), editor);
            program_test::ClickButton(dialog, IDCANCEL);
            ASSERT_TRUE(
                program.PumpUntil([&] { return OpenStopEditor<CQvDlgBase>(program) == nullptr; }, 5s));
        }
    });
}

TEST(StopOrdersRun, TheCancellationNeedsEveryChoiceThenWritesItsConditions) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        LogInTqbr(program);
        program_test::ChooseCommand(program, kCancelOrders);
        CTabEdit_DelOrders* editor = OpenStopEditor<CTabEdit_DelOrders>(program);
        ASSERT_NE(editor, nullptr);
        const HWND dialog = editor->GetEditorWindow();
        EXPECT_EQ(platform::ui::WindowText(dialog), "Снятие заявок");
        // OK depends on four choices: whose orders, which instruments, the side, and above or
        // below the price. It is checked with none made, then with two, then with all four.
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK))) << "no choice made yet";
        for (int id : {IDC_DEL_ALL_CLIENTS, IDC_DEL_ONE_INSTRUMENT})
            program_test::CheckMark(dialog, id, true);
        // With all clients chosen there is no single client to pick, so that list is disabled.
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_EDITOR_CLIENT)));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)));
        // A click on the label chooses its direction.
        const HWND sellLabel = ::GetDlgItem(dialog, IDC_DEL_SELL_LABEL);
        // A real mouse click on the label's centre and not a message to the radio button, since
        // the link between the two is what is tested.
        ui_input::Click(sellLabel, ui_input::CentreOf(sellLabel));
        EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_DEL_SELL), BST_CHECKED);
        program_test::CheckMark(dialog, IDC_DEL_BELOW, true);
        // The fourth choice enables OK, before the test has picked the instrument or typed a
        // price.
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)));
        ::SendDlgItemMessage(dialog, IDC_EDITOR_INSTRUMENT, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>("WRYI"));
        // The price is also what the row is found by in DEL_ORDERS below.
        program_test::Retype(dialog, IDC_DEL_PRICE, "99.5");
        GrabStop(dialog, "del-orders-editor");
        program_test::ClickButton(dialog, IDOK);
        EXPECT_TRUE(
            program.PumpUntil([&] { return OpenStopEditor<CTabEdit_DelOrders>(program) == nullptr; }, 5s));
        std::vector<std::string> row;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                row = FindStopRow(program, "DEL_ORDERS", "I_PRICE", "99.5",
                                  {"TRADEBOARD", "I_CLIENT_NAME", "I_NAME", "I_DIRECTION", "I_MARKET_LEVEL"});
                // The predicate stores the row and tells whether there is one, so the wait ends on
                // the poll that finds it.
                return !row.empty();
            },
            20s));
        // The instrument goes by its short name.
        const std::string shortName = program.GetController()
                                          ->GetServerController(0)
                                          ->GetAccountModel()
                                          ->GetInstrumentBySecCode("TQBR", "WRYI")
                                          .shortName;
        // The client's name is empty because all clients were chosen, and "4" is the sell picked
        // by its label. The other fields are the board, the instrument's short name and what the
        // choice of below gives.
        EXPECT_EQ(row, (std::vector<std::string>{"TQBR", "", shortName, "4", "-1"}));
    });
}

TEST(StopOrdersRun, TheCancellationsRowCancelsTheMatchingOrdersAtTheServer) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        LogInTqbr(program);
        // The order's price and the cancellation's level are both worked out from this price, so
        // the test does not depend on where the demo market stands.
        const std::vector<double> last = {program_test::WaitForLastPrice(program, "TQBR", "WRYI")};
        ASSERT_GT(last[0], 0);
        // A sell well above the last price rests; the demo's buy of WRYI (order 101) rests below it.
        const int client = program.GetBinding(0)->GetCurrentClient().id;
        // A whole number, so its "%.0f" text can equal the text of I_PRICE. A last price of 3801
        // gives 4561.2 and so an order at 4561, which is too far above the market to trade at
        // once.
        const double high = std::floor(last[0] * 1.2);
        ASSERT_TRUE(orderbook::PlaceOrder(client, "TQBR", "WRYI", false, high, "%.2lf", 1, false, "", -1, 0,
                                          true, nullptr));
        char price[32];
        std::snprintf(price, sizeof price, "%.0f", high);
        // The order has to be in the table before the cancellation is sent, or the conditions
        // could be applied with no such sell to match.
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                return !FindStopRow(program, "ORDERS_TQ", "I_PRICE", price, {"I_ORDER_CONDITION"}).empty();
            },
            20s));

        // Every client's sells of WRYI at or above the last price.
        program_test::ChooseCommand(program, kCancelOrders);
        CTabEdit_DelOrders* editor = OpenStopEditor<CTabEdit_DelOrders>(program);
        ASSERT_NE(editor, nullptr);
        const HWND dialog = editor->GetEditorWindow();
        // The four choices that enable OK, this time with sell and above.
        for (int id : {IDC_DEL_ALL_CLIENTS, IDC_DEL_ONE_INSTRUMENT, IDC_DEL_SELL, IDC_DEL_ABOVE})
            program_test::CheckMark(dialog, id, true);
        ChooseStop(dialog, IDC_EDITOR_INSTRUMENT, "WRYI");
        char level[32];
        // Rounded to a whole number. For a last price of 3801 the level is 3801 and the sell at
        // 4561 lies above it.
        std::snprintf(level, sizeof level, "%.0f", last[0]);
        program_test::Retype(dialog, IDC_DEL_PRICE, level);
        ASSERT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)));
        program_test::ClickButton(dialog, IDOK);

        std::vector<std::string> sell;
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                sell = FindStopRow(program, "ORDERS_TQ", "I_PRICE", price, {"I_ORDER_CONDITION"});
                // A cancelled order keeps its row and changes its condition, so the wait is for
                // "16" and not for the row to go.
                return !sell.empty() && sell[0] == "16";
            },
            20s))
            << "the server cancels the sell the conditions match";
        // This order is kept by two of the conditions, being a buy and lying below the level. It
        // is read after the sell has been cancelled, when the server has already applied the
        // conditions.
        EXPECT_EQ(FindStopRow(program, "ORDERS_TQ", "I_PRICE", "3790", {"I_ORDER_CONDITION"}),
                  (std::vector<std::string>{"12"}))
            << "a buy below the level stays";
    });
}

}  // namespace

namespace {

// Removes stop 401 (the demo's stop of client 2) as a user of another client would: the reason
// dialog comes up; `answer` fills and ends it, and gets the reasons it lists.
void RemoveAsAnotherClient(program::CProgram& program,
                           const std::function<void(HWND, std::vector<std::string>&)>& answer,
                           std::vector<std::string>& reasons, bool& asked) {
    // The dialog is answered from a timer because timers fire wherever events are processed:
    // inside ShowRowEditor, should it hold on until the dialog ends, or in the pump after it. The
    // timer is local, so no tick can come after the captured references are gone.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        HWND window = nullptr;
        // The dialog is recognised by its caption among the visible top-level widgets, as nothing
        // hands its window to this helper.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible()) {
                const HWND candidate = platform::ui::WindowFromWidget(widget);
                if (candidate && platform::ui::WindowText(candidate) == "Причина снятия заявки")
                    window = candidate;
            }
        // Not up yet: the timer keeps running and the next tick looks again.
        if (!window) return;
        // Stopped before the answer is given, since clicking in the dialog can process events and
        // another tick would answer it a second time.
        timer.stop();
        // Stays as the caller set it when the dialog does not come up, so the caller can tell a
        // missing dialog from an empty list of reasons.
        asked = true;
        const HWND combo = ::GetDlgItem(window, IDC_ASK_COMMENT);
        // The reasons are read before the answer, because the answer closes the dialog and its
        // list with it.
        const int count = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // CB_GETLBTEXT is given no buffer size, so each reason has to fit in 127 bytes and its
            // terminator.
            char text[128] = {};
            ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            reasons.emplace_back(text);
        }
        answer(window, reasons);
    });
    // Started ahead of the request, so it is already ticking if ShowRowEditor does not return
    // until the dialog is closed.
    timer.start(20);
    SEditRowRequest request;
    request.m_strTable = "STOPLOSS_TQ";
    request.m_strMarket = "TQBR";
    request.m_nRowKey = 401;
    request.m_nKind = 2;
    request.m_values.emplace_back(999u);
    program.GetController()->ShowRowEditor(request, false);
    // Gives a dialog that is shown without holding up the call its time to appear and be answered.
    // The timer ends with this function, so a dialog coming later would be reported as not asked.
    program.Pump(300ms);
}

TEST(StopOrdersRun, RemovingAnotherClientsStopAsksItsReasonAndEscapeKeepsTheStop) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        LogInTqbr(program);
        // Stop 401 comes with the demo's data. It has to be in the table before its removal can be
        // asked for.
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                return !FindStopRow(program, "STOPLOSS_TQ", "I_RID", "401", {"I_ORDER_CONDITION"}).empty();
            },
            20s));
        std::vector<std::string> reasons;
        bool asked = false;
        // The first answer cancels the dialog without touching the reason. The helper has
        // collected the list by then, so it can still be checked.
        RemoveAsAnotherClient(
            program,
            [](HWND window, std::vector<std::string>&) { program_test::ClickButton(window, IDCANCEL); },
            reasons, asked);
        ASSERT_TRUE(asked);
        EXPECT_EQ(reasons, (std::vector<std::string>{"Неверная цена", "Нет средств"})) << "sorted";
        // That nothing was cancelled can be seen only after waiting: a removal sent by mistake
        // gets half a second to change the row.
        program.Pump(500ms);
        EXPECT_EQ(FindStopRow(program, "STOPLOSS_TQ", "I_RID", "401", {"I_ORDER_CONDITION"}),
                  std::vector<std::string>{"20"})
            << "an abandoned reason cancels nothing";

        // Both have to be reset. The helper appends to the list and sets the flag to true but
        // never to false, so a second dialog that failed to appear would otherwise go unnoticed.
        reasons.clear();
        asked = false;
        RemoveAsAnotherClient(
            program,
            [](HWND window, std::vector<std::string>&) {
                // This text is not among the two listed reasons, so it shows that the box takes
                // free text as well as a choice.
                program_test::Retype(window, IDC_ASK_COMMENT, "Просьба клиента");
                program_test::ClickButton(window, IDOK);
            },
            reasons, asked);
        ASSERT_TRUE(asked);
        std::vector<std::string> row;
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                row = FindStopRow(program, "STOPLOSS_TQ", "I_RID", "401", {"I_ORDER_CONDITION", "I_COMMENT"});
                // The condition and the comment are taken from one read of the row, so the comment
                // compared below belongs to the moment the stop turned to "16".
                return !row.empty() && row[0] == "16";
            },
            20s));
        EXPECT_EQ(row, (std::vector<std::string>{"16", "Просьба клиента"}))
            << "the typed reason goes as typed";
    });
}

}  // namespace

namespace {

TEST(StopOrdersRun, TheAlertCommandOpensItsEditorThatKeepsTheLevelOnTheGridAndSendsAnAlert) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        LogInTqbr(program);
        program_test::ChooseCommand(program, 32984);
        // The alert has its own editor class, so the cast also proves that the command opened the
        // alert form and not the stop-loss one.
        CTabEdit_StoplossAlert* editor = OpenStopEditor<CTabEdit_StoplossAlert>(program);
        ASSERT_NE(editor, nullptr);
        const HWND dialog = editor->GetEditorWindow();
        EXPECT_EQ(platform::ui::WindowText(dialog), "Новый Алерт");
        EXPECT_TRUE(editor->HasAccounts());
        EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_STOP_PRICE_LEVEL), BST_CHECKED);
        EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_ALERT_ABOVE), BST_CHECKED);
        ChooseStop(dialog, IDC_EDITOR_INSTRUMENT, "WRYI");
        // The step decides the grid the level is held to, so it is read for the instrument just
        // chosen.
        const double step = program.GetController()
                                ->GetServerController(0)
                                ->GetAccountModel()
                                ->GetInstrumentBySecCode("TQBR", "WRYI")
                                .minStep;
        // A level off the grid is written back once; one on it is left as typed.
        const double grid = QvOrder::GetDecimalStep(step);
        char typed[32];
        // Four tenths of a grid step over 100 is nearer to 100 than to the next point. With a grid
        // of 0.01 the text is "100.004" and the level has to become 100. Fifteen significant
        // digits keep the binary rounding of the sum out of the typed text.
        std::snprintf(typed, sizeof typed, "%.*g", 15, 100 + grid * 0.4);
        program_test::Retype(dialog, IDC_STOP_LEVEL, typed);
        // Writing the level back changes the edit again. The count shows that this does not set
        // off a further rewrite.
        EXPECT_LE(editor->GetLevelRewrites(), 1);
        EXPECT_NEAR(editor->GetLevel(), 100, grid * 1e-6) << typed;
        // The count so far, so the next check sees just what typing "100" adds, which must be
        // nothing.
        const int rewrites = editor->GetLevelRewrites();
        program_test::Retype(dialog, IDC_STOP_LEVEL, "100");
        EXPECT_EQ(editor->GetLevelRewrites(), rewrites);
        GrabStop(dialog, "alert-editor");
        program_test::ClickButton(dialog, IDOK);
        std::vector<std::string> row;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                // Alerts share STOPLOSS_TQ with the stop-losses but are found here by
                // I_ALERT_LEVEL, where a stop-loss is found by I_MARKET_LEVEL.
                row = FindStopRow(program, "STOPLOSS_TQ", "I_ALERT_LEVEL", "100",
                                  {"I_SYSTEM", "I_DIRECTION", "I_ORDER_EXECUTION_TERM", "I_ACCOUNT"});
                return !row.empty();
            },
            20s));
        // I_SYSTEM is "2" here and "1" for the stop-loss sent in the first test, which tells the
        // two kinds apart in their common table.
        EXPECT_EQ(row, (std::vector<std::string>{"2", "3", "48", "L01-00000F00"}));
    });
}

}  // namespace

namespace {

TEST(StopOrdersRun, ASellStopAboveTheLastPriceFiresAtTheNextMoveAndPlacesItsOrder) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        LogInTqbr(program);
        // The level is set relative to this price, so a price has to have arrived first.
        const std::vector<double> last = {program_test::WaitForLastPrice(program, "TQBR", "WRYI")};
        ASSERT_GT(last[0], 0);
        const double step = program.GetController()
                                ->GetServerController(0)
                                ->GetAccountModel()
                                ->GetInstrumentBySecCode("TQBR", "WRYI")
                                .minStep;
        // Well above the last price: the walk moves at most three steps at a time.
        char level[32];
        // A sell stop is reached at or below its level, and this level is ten steps above the
        // market. With a last price of 3800 and a step of 1 it is 3810, and the next price,
        // between 3797 and 3803, meets it whichever way it moves.
        std::snprintf(level, sizeof level, "%.*g", 15, last[0] + 10 * step);

        program_test::ChooseCommand(program, kNewStopLoss);
        CTabEdit_Stoploss* editor = OpenStopEditor<CTabEdit_Stoploss>(program);
        ASSERT_NE(editor, nullptr);
        const HWND dialog = editor->GetEditorWindow();
        ChooseStop(dialog, IDC_EDITOR_INSTRUMENT, "WRYI");
        program_test::ClickButton(dialog, IDC_STOP_SELL);
        program_test::Retype(dialog, IDC_STOP_LEVEL, level);
        // The row is searched by exact text, so the level is taken as the edit shows it and not as
        // it was typed.
        const std::string typed = StopItemText(dialog, IDC_STOP_LEVEL);
        program_test::Retype(dialog, IDC_STOP_QUANTITY, "1");
        program_test::ClickButton(dialog, IDOK);
        std::vector<std::string> row;
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                row = FindStopRow(program, "STOPLOSS_TQ", "I_MARKET_LEVEL", typed, {"I_ORDER_CONDITION"});
                // The row stays in the table and its condition turns to "21" once the stop has
                // fired, so both are asked for.
                return !row.empty() && row[0] == "21";
            },
            180s))
            << "the stop at " << typed << " is reached as soon as WRYI moves";
        // Its order: a sell of one WRYI in the orders table.
        QvDb2::CTable& orders = StopTable(program, "ORDERS_TQ");
        std::vector<QvDb2::CRow> rows;
        // Read once, without a wait: by the time the stop shows as fired, its order is expected to
        // be in the table.
        orders.GetAllRows(rows);
        bool placed = false;
        // The three fields have to match in one row. Three separate searches could be met by three
        // different orders.
        for (const QvDb2::CRow& order : rows)
            placed = placed || (StopFieldText(order, orders, "I_SECCODE") == "WRYI" &&
                                StopFieldText(order, orders, "I_DIRECTION") == "4" &&
                                StopFieldText(order, orders, "I_QUANTITY") == "1");
        EXPECT_TRUE(placed) << "the fired stop's order shows in the orders view's table";
    });
}

// "Редактировать" and "Копировать..." of a list's row open the row's own editor on its instrument and
// figures: an edit says so in its caption, a copy is a new one on the same instrument.
TEST(StopOrdersRun, ARowsEditAndCopyOpenItsOwnKindOnItsInstrumentAndFigures) {
    // One row to act on and what its editor must show: the menu text that opens the list, the
    // table and key of the row, the item chosen on it, then the expected caption, instrument and
    // level.
    struct SCase {
        const char* list;
        const char* table;
        std::int64_t key;
        const char* item;
        const char* caption;
        const char* instrument;
        const char* level;
    };
    // An edit's caption carries the row's key and a copy's does not, as a copy is a new order.
    // Stop 401 appears twice to show the difference on the same row.
    const SCase cases[] = {
        {"Список стоп-лоссов/алертов", "STOPLOSS_TQ", 401, "Редактировать", "Редактирование стоп-лосса 401", "WRYI",
         "3600"},
        {"Список стоп-лоссов/алертов", "STOPLOSS_TQ", 401, "Копировать...", "Новый стоп-лосс", "WRYI",
         "3600"},
        {"Список стоп-лоссов/алертов", "STOPLOSS_TQ", 402, "Редактировать", "Редактирование алерта 402", "CCIT",
         "1250"},
        {"Список тейк-профитов", "TAKEPROFIT_TQ", 502, "Копировать...", "Новый тейк-профит", "NFHH", "2100"},
    };
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        LogInTqbr(program);
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::string(c.table) + " " + c.item);
            // The cases run in one program, so a list opened by an earlier case is used again. The
            // first three share STOPLOSS_TQ, and the menu is needed once for it.
            CTableView* view = program_test::FindTableView(*program.GetFrame(), c.table);
            if (!view) {
                ASSERT_TRUE(program_test::ChooseFromMenuBar(program, "Торговля", c.list));
                view = program_test::FindTableView(*program.GetFrame(), c.table);
            }
            ASSERT_NE(view, nullptr);
            // RowOfKey is negative until the row is shown, and the list fills after it opens.
            ASSERT_TRUE(program.PumpUntil([&] { return program_test::RowOfKey(*view, c.key) >= 0; }, 20s));
            // The row's condition before the editor opens, compared with the one after it is
            // cancelled.
            const std::vector<std::string> before =
                FindStopRow(program, c.table, "I_RID", std::to_string(c.key), {"I_ORDER_CONDITION"});
            // The row clicked, then its menu, as the user picks a row.
            const int row = program_test::RowOfKey(*view, c.key);
            ui_input::Click(view->GetList(), program_test::ListCellPoint(view->GetList(), row, 0));
            std::string why;
            ASSERT_TRUE(program_test::ChooseOnRow(*view, c.key, {c.item}, &why)) << why;
            app::IRowEditor* editor = nullptr;
            // The assignment inside the predicate is intended: the wait ends at the first open
            // editor and leaves it in the variable.
            ASSERT_TRUE(
                program.PumpUntil([&] { return (editor = program.GetController()->GetOpenEditor()); }, 10s));
            const HWND dialog = editor->GetEditorWindow();
            GrabStop(dialog, std::string("row-") + c.table + "-" + std::to_string(c.key));
            EXPECT_EQ(platform::ui::WindowText(dialog), c.caption);
            EXPECT_EQ(StopItemText(dialog, IDC_EDITOR_INSTRUMENT), c.instrument);
            EXPECT_EQ(StopItemText(dialog, IDC_STOP_LEVEL), c.level);
            // GetDlgItem gives null for an editor without this box, and the two checks are then
            // skipped. Where the box exists it must be clear, with the order's instrument equal to
            // the condition's.
            if (const HWND other = ::GetDlgItem(dialog, IDC_STOP_OTHER_INSTRUMENT)) {
                EXPECT_EQ(::SendMessage(other, BM_GETCHECK, 0, 0), BST_UNCHECKED)
                    << "the order's instrument is the row's";
                EXPECT_EQ(StopItemText(dialog, IDC_STOP_ORDER_INSTRUMENT), c.instrument);
            }
            program_test::ClickButton(dialog, IDCANCEL);
            // Awaited so that the next case does not take this editor for its own, as it accepts
            // whichever editor is open.
            EXPECT_TRUE(
                program.PumpUntil([&] { return program.GetController()->GetOpenEditor() == nullptr; }, 10s));
            // Left with "Отмена", the row is as it was: an edit removes it only once its replacement goes.
            program_test::PumpToShowNothingComes(program);
            // Compared after the pump, so a removal sent when the editor opened or closed would
            // have reached the table.
            EXPECT_EQ(FindStopRow(program, c.table, "I_RID", std::to_string(c.key), {"I_ORDER_CONDITION"}),
                      before);
        }
    });
}

// An edited stop-loss stays until its replacement is sent: "Отправить" removes it, and the new one
// goes once the server shows it removed, with the figure the trader changed.
TEST(StopOrdersRun, AnEditedStopGoesOnlyWhenItsReplacementIsSent) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        LogInTqbr(program);
        ASSERT_TRUE(program_test::ChooseFromMenuBar(program, "Торговля", "Список стоп-лоссов/алертов"));
        CTableView* view = program_test::FindTableView(*program.GetFrame(), "STOPLOSS_TQ");
        ASSERT_NE(view, nullptr);
        // The row has to be shown before it can be clicked, and 401 is one of the demo's own
        // stops.
        ASSERT_TRUE(program.PumpUntil([&] { return program_test::RowOfKey(*view, 401) >= 0; }, 20s));
        ui_input::Click(view->GetList(),
                        program_test::ListCellPoint(view->GetList(), program_test::RowOfKey(*view, 401), 0));
        std::string why;
        ASSERT_TRUE(program_test::ChooseOnRow(*view, 401, {"Редактировать"}, &why)) << why;
        CTabEdit_Stoploss* editor = nullptr;
        ASSERT_TRUE(
            program.PumpUntil([&] { return (editor = OpenStopEditor<CTabEdit_Stoploss>(program)); }, 10s));
        const HWND dialog = editor->GetEditorWindow();
        program_test::PumpToShowNothingComes(program);
        // Choosing the edit must not remove the stop by itself, or a trader who then changed his
        // mind would lose it. The pump above gives such a removal time to show.
        EXPECT_EQ(FindStopRow(program, "STOPLOSS_TQ", "I_RID", "401", {"I_ORDER_CONDITION"}),
                  std::vector<std::string>{"20"})
            << "opening the editor leaves the stop waiting";

        // The level is the one figure changed, so anything else in the new row comes from the
        // stored stop.
        program_test::Retype(dialog, IDC_STOP_LEVEL, "3550");
        program_test::ClickButton(dialog, IDOK);
        // The removal is awaited first and the new row second, the order in which they are sent.
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                return FindStopRow(program, "STOPLOSS_TQ", "I_RID", "401", {"I_ORDER_CONDITION"}) ==
                       std::vector<std::string>{"16"};
            },
            20s))
            << "the edited stop is removed once sent";
        // The replacement gets a key the test does not know, so it is found by its new level.
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                return !FindStopRow(program, "STOPLOSS_TQ", "I_MARKET_LEVEL", "3550", {"I_NAME"}).empty();
            },
            20s))
            << "its replacement is placed";
        // The quantity was not typed in this test: "5" is carried over from the stop being edited,
        // as is the instrument.
        EXPECT_EQ(FindStopRow(program, "STOPLOSS_TQ", "I_MARKET_LEVEL", "3550", {"I_NAME", "I_PRICESIZE"}),
                  (std::vector<std::string>{"WRYI", "5"}));
        EXPECT_TRUE(
            program.PumpUntil([&] { return OpenStopEditor<CTabEdit_Stoploss>(program) == nullptr; }, 10s));
    });
}

}  // namespace

namespace {

// The stops' list as the user opens it from the menu bar, once it shows the stop of that key.
CTableView* OpenStops(program::CProgram& program, std::int64_t key) {
    // Filled in by the menu helper when the choice fails, so the failure tells what went wrong and
    // not just that something did.
    std::string why;
    if (!program_test::ChooseFromMenuBar(program, "Торговля", {"Список стоп-лоссов/алертов"}, &why)) {
        ADD_FAILURE() << why;
        return nullptr;
    }
    CTableView* view = nullptr;
    // Waits for the view and the row together, looking the view up at each poll, so the pointer
    // returned is one whose list already shows the stop. On a timeout the failure is recorded here
    // and null returned, which EditStop accepts.
    if (!program.PumpUntil(
            [&] {
                view = program_test::FindTableView(*program.GetFrame(), "STOPLOSS_TQ");
                return view && program_test::RowOfKey(*view, key) >= 0;
            },
            20s)) {
        ADD_FAILURE() << "no row of stop " << key;
        return nullptr;
    }
    return view;
}

// The editor of a stored stop opened as the user opens it: "Редактировать" on its row of the stops'
// list; null, the failure told, when none opened.
app::IRowEditor* EditStop(program::CProgram& program, CTableView* view, std::int64_t key) {
    std::string why;
    // A null view is allowed, so the result of OpenStops can be passed straight in. The test for
    // it comes first because the next call dereferences the view.
    if (!view || !program_test::ChooseOnRow(*view, key, {"Редактировать"}, &why)) {
        ADD_FAILURE() << why;
        return nullptr;
    }
    app::IRowEditor* editor = nullptr;
    // The wait's result is not used, as the check below looks at the pointer itself. The test goes
    // on after that failure, so callers have to check for null.
    program.PumpUntil([&] { return (editor = program.GetController()->GetOpenEditor()) != nullptr; }, 5s);
    EXPECT_NE(editor, nullptr) << "no editor of stop " << key;
    return editor;
}

// The simulator's requests of the stops' table.
std::vector<std::string> StopRequests(const std::string& recording) {
    // The lines keep the order of the recording, which the tests need to tell that a removal went
    // before its replacement.
    std::vector<std::string> lines;
    // The spaces around the name make it match as a whole word, so a table whose name merely
    // contains it is left out.
    for (const std::string& line : program_test::RowRequests(recording))
        if (line.find(" STOPLOSS_TQ ") != std::string::npos) lines.push_back(line);
    return lines;
}

std::string StopCondition(program::CProgram& program, std::int64_t key) {
    const std::vector<std::string> row =
        FindStopRow(program, "STOPLOSS_TQ", "I_RID", std::to_string(key), {"I_ORDER_CONDITION"});
    // An empty text means the stop is not in the table. It can equal none of the conditions the
    // tests expect.
    return row.empty() ? std::string() : row[0];
}

// A buy stop-loss of WRYI at level 9000, far above the market, placed with the frame's command; its key, 0
// when none came back.
std::int64_t PlaceStop(program::CProgram& program) {
    program_test::ChooseCommand(program, kNewStopLoss);
    CTabEdit_Stoploss* editor = OpenStopEditor<CTabEdit_Stoploss>(program);
    if (!editor) return 0;
    const HWND dialog = editor->GetEditorWindow();
    ChooseStop(dialog, IDC_EDITOR_INSTRUMENT, "WRYI");
    // A buy stop is reached at or above its level, so one far above the market goes on waiting
    // while the test works on it. The level also identifies the row, so no other stop may stand at
    // 9000.
    program_test::Retype(dialog, IDC_STOP_LEVEL, "9000");
    program_test::Retype(dialog, IDC_STOP_QUANTITY, "2");
    program_test::ClickButton(dialog, IDOK);
    std::vector<std::string> row;
    program.PumpUntil(
        [&] {
            row = FindStopRow(program, "STOPLOSS_TQ", "I_MARKET_LEVEL", "9000", {"I_RID"});
            // Waits for the editor to close as well as for the row, because the caller goes on to
            // open another editor and looks for whichever is open.
            return !row.empty() && OpenStopEditor<CTabEdit_Stoploss>(program) == nullptr;
        },
        20s);
    return row.empty() ? 0 : std::atoll(row[0].c_str());
}

// A stop's editor left with Escape changes nothing; sent with a new level, the stop is removed and,
// once the server shows it removed, placed again at that level.
TEST(StopOrdersRun, AStopsEditorSendsNothingUntilSentThenReplacesTheStopAtTheNewLevel) {
    program_test::RecordedRun({}, [](program::CProgram& program, const std::string& recording) {
        LogInTqbr(program);
        const std::int64_t key = PlaceStop(program);
        ASSERT_GT(key, 0);
        // The placing itself sends requests. Counting them here lets the rest of the test speak of
        // what came after.
        const size_t placing = StopRequests(recording).size();
        const std::string id = std::to_string(key);
        // Kept as read and not compared with a fixed code, since what matters is that the
        // condition is the same after the editor is left.
        const std::string waiting = StopCondition(program, key);
        CTableView* stops = OpenStops(program, key);
        // The cast gives null both when no editor opened and when it is of another kind, so the
        // one check after it covers both.
        auto* editor = dynamic_cast<CTabEdit_Stoploss*>(EditStop(program, stops, key));
        ASSERT_NE(editor, nullptr);
        HWND dialog = editor->GetEditorWindow();
        EXPECT_EQ(platform::ui::WindowText(dialog), "Редактирование стоп-лосса " + id);
        program_test::PumpToShowNothingComes(program);
        const HWND level = ::GetDlgItem(dialog, IDC_STOP_LEVEL);
        // The click puts the keyboard in the level edit, so Escape is pressed as it would be in
        // the middle of typing.
        ui_input::Click(level, ui_input::CentreOf(level));
        ui_input::Key(Qt::Key_Escape);
        ASSERT_TRUE(
            program.PumpUntil([&] { return program.GetController()->GetOpenEditor() == nullptr; }, 5s));
        program_test::PumpToShowNothingComes(program);
        // The recording shows what was sent even where the table would not, such as a request the
        // server turned down.
        EXPECT_EQ(StopRequests(recording).size(), placing) << testing::PrintToString(StopRequests(recording));
        EXPECT_EQ(StopCondition(program, key), waiting) << "the stop waits as it did";

        // The first editor has closed, so its pointer and its window are both replaced. The list
        // stayed open and can be used again.
        editor = dynamic_cast<CTabEdit_Stoploss*>(EditStop(program, stops, key));
        ASSERT_NE(editor, nullptr);
        dialog = editor->GetEditorWindow();
        // The figures come from the stored stop: the 2 and the 9000 that PlaceStop typed.
        EXPECT_EQ(StopItemText(dialog, IDC_STOP_QUANTITY), "2");
        EXPECT_EQ(StopItemText(dialog, IDC_STOP_LEVEL), "9000");
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)));
        // The editor does not find the stored stop's instrument among the board's: the user picks it.
        ChooseStop(dialog, IDC_EDITOR_INSTRUMENT, "WRYI");
        program_test::Retype(dialog, IDC_STOP_LEVEL, "9100");
        program_test::ClickButton(dialog, IDOK);
        std::vector<std::string> placed;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                placed = FindStopRow(program, "STOPLOSS_TQ", "I_MARKET_LEVEL", "9100", {"I_QUANTITY"});
                return !placed.empty();
            },
            20s))
            << testing::PrintToString(StopRequests(recording));
        EXPECT_EQ(placed, std::vector<std::string>{"2"});
        // Needs no wait: the replacement goes after the server has shown the removal, so once the
        // new row is here the old one has to read "16".
        EXPECT_EQ(StopCondition(program, key), "16");
        EXPECT_TRUE(
            program.PumpUntil([&] { return program.GetController()->GetOpenEditor() == nullptr; }, 5s));
        const std::vector<std::string> sent = StopRequests(recording);
        // Exactly two requests more than after the placing. It is fatal because the next lines
        // index both of them.
        ASSERT_EQ(sent.size(), placing + 2) << testing::PrintToString(sent);
        // The spaces on both sides close the key, so stop 12 is not mistaken for stop 123. In the
        // recording a removal starts with 3 and a new row with 2.
        EXPECT_EQ(sent[placing].rfind("3 STOPLOSS_TQ " + id + " ", 0), 0u)
            << "the removal first: " << sent[placing];
        EXPECT_EQ(sent[placing + 1].rfind("2 STOPLOSS_TQ ", 0), 0u)
            << "then the new stop: " << sent[placing + 1];
    });
}

// An alert's editor is captioned so, and left with Escape sends nothing.
TEST(StopOrdersRun, AnAlertsEditorLeftWithEscapeSendsNothing) {
    program_test::RecordedRun({}, [](program::CProgram& program, const std::string& recording) {
        LogInTqbr(program);
        // OpenStops waits for row 402, and a null from it passes through EditStop and the cast to
        // the check below.
        auto* editor = dynamic_cast<CTabEdit_StoplossAlert*>(EditStop(program, OpenStops(program, 402), 402));
        ASSERT_NE(editor, nullptr);
        const HWND dialog = editor->GetEditorWindow();
        EXPECT_EQ(platform::ui::WindowText(dialog), "Редактирование алерта 402");
        program_test::PumpToShowNothingComes(program);
        ui_input::Key(Qt::Key_Escape);
        ASSERT_TRUE(
            program.PumpUntil([&] { return program.GetController()->GetOpenEditor() == nullptr; }, 5s));
        program_test::PumpToShowNothingComes(program);
        // No stop was placed in this run, so the list has to be empty, with no earlier count to
        // allow for.
        EXPECT_TRUE(StopRequests(recording).empty()) << testing::PrintToString(StopRequests(recording));
        EXPECT_EQ(StopCondition(program, 402), "22");
    });
}

}  // namespace
