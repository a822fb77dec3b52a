// The dynamic orders in the running program against the demo market with its options: the view of them
// that a position's menu in the modulator opens, the editor "Новая динамическая заявка" its menu opens
// over the two derivatives markets, what it refuses with its window open, the row it stores for the
// server's manager, and the rows across a reconnect and a restart.
#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>
#include <string>

#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/TreeView.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/AdminController.h"
#include "terminal/dynamicorders/DynamicOrdersManager.h"
#include "terminal/dialogs/ui/QvDlgBase.h"
#include "terminal/dynamicorders/ui/TabEditDynamicOrder.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/mainframe/ui/SplitChildFrame.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/program/OptionTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/options/Resource.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tableview/ui/OptionCalculatorView.h"
#include "terminal/tableview/ui/TableView.h"
#include "common/UiInput.h"

// Named: in a unity build its helpers meet other files' own of the same names.
namespace dynamic_orders_run {

using namespace std::chrono_literals;

QvDb2::CTable& DynamicOrders(program::CProgram& program) {
    return *program.GetBinding(0)->GetController().GetServerDataSource()->FindTable("DYNAMIC_ORDERS");
}

using option_test::BelowRows;
using option_test::DynamicOrdersList;
using option_test::kDynamicPosition;

int ListCount(CTableView& list) {
    platform::ui::FindWindow(list.GetList())->Client()->grab();
    return static_cast<int>(::SendMessage(list.GetList(), LVM_GETITEMCOUNT, 0, 0));
}

// "Добавить..." of the view's menu, on its first row or below the rows of an empty list.
CTabEdit_DynamicOrder* OpenDynamicEditor(program::CProgram& program) {
    CTableView* list = DynamicOrdersList(program);
    if (!list) return nullptr;
    const HWND rows = list->GetList();
    std::string why;
    EXPECT_TRUE(ui_input::RightClickAndChoose(
        rows, ListCount(*list) > 0 ? program_test::ListCellPoint(rows, 0, 0) : BelowRows(rows),
        {"Добавить..."}, &why))
        << why;
    CTabEdit_DynamicOrder* editor = nullptr;
    program.PumpUntil(
        [&] {
            return (editor = dynamic_cast<CTabEdit_DynamicOrder*>(
                        program.GetController()->GetOpenEditor())) != nullptr;
        },
        5s);
    return editor;
}

void ChooseMarket(CTabEdit_DynamicOrder& editor, const char* code) {
    EXPECT_TRUE(
        program_test::ChooseInTreeCombo(editor.GetMarketSelector(), editor.GetModel()->GetMarket(code).name));
}

void TypeItem(HWND page, int id, const char* text) { program_test::Retype(::GetDlgItem(page, id), text); }

void ChooseInstrument(HWND dialog, const char* code) {
    EXPECT_TRUE(program_test::ChooseInCombo(::GetDlgItem(dialog, IDC_EDITOR_INSTRUMENT), code));
}

std::string ItemText(HWND window, int id) { return platform::ui::WindowText(::GetDlgItem(window, id)); }

std::string FieldText(QvDb2::CTable& table, std::int64_t key, const char* acronym) {
    CVarType value = table.GetRow(CVarType(static_cast<long long>(key))).GetField(table, acronym);
    return value.ChangeType(VT_BSTR) ? value.GetString() : "";
}

TEST(DynamicOrdersRun, TheEditorRefusesWithItsWindowOpenAndStoresTheRowTheManagerTrades) {
    program_test::CDemoRun run(program_test::OptionsMarket());
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_NE(program.GetBinding(0)
                      ->GetController()
                      .GetDynamicOrdersManager<CDynamicOrdersManager>()
                      .GetSupport(),
                  nullptr);
        CTabEdit_DynamicOrder* editor = OpenDynamicEditor(program);
        ASSERT_NE(editor, nullptr) << "DYNAMIC_ORDERS opens its editor";
        const HWND dialog = editor->m_hWnd;
        EXPECT_EQ(platform::ui::WindowText(dialog), "Новая динамическая заявка");
        EXPECT_EQ(::SendMessage(editor->GetMarketSelector().GetTree(), TVM_GETCOUNT, 0, 0), 2)
            << "only the futures and the options";
        EXPECT_EQ(editor->GetModel()->GetCurrentMarketCode(), "PSFU");
        EXPECT_EQ(editor->GetSelectedTab(), 0);
        EXPECT_TRUE(::IsWindowVisible(editor->VolatilityPage().m_hWnd));
        EXPECT_FALSE(::IsWindowVisible(editor->PositionPage().m_hWnd));

        // A client without an account on the options board: the list says so and nothing is stored.
        ChooseMarket(*editor, "PSOP");
        const HWND clients = ::GetDlgItem(dialog, IDC_EDITOR_CLIENT);
        const std::string trader = platform::ui::WindowText(clients);
        EXPECT_TRUE(program_test::ChooseInCombo(clients, editor->GetModel()->GetClient(3).fullName));
        EXPECT_EQ(ItemText(dialog, IDC_DYNAMIC_ACCOUNT), "У пользователя нет счета на данном рынке");
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_DYNAMIC_ACCOUNT)));
        program_test::ClickButton(dialog, IDOK);
        EXPECT_EQ(editor->GetRefusal(), "У пользователя нет счета на данном рынке");

        // The trader again, on the futures board: without a direction the order is refused, the window
        // stays.
        EXPECT_TRUE(program_test::ChooseInCombo(clients, trader));
        ChooseMarket(*editor, "PSFU");
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_DYNAMIC_ACCOUNT))) << "the trader's accounts";
        ChooseInstrument(dialog, "WRIPH7");
        const HWND volty = editor->VolatilityPage().m_hWnd;
        EXPECT_FALSE(ItemText(volty, IDC_DYNAMIC_INSTRUMENT_BOX).empty()) << "the box names the instrument";
        TypeItem(volty, IDC_DYNAMIC_VOLATILITY, "30");
        TypeItem(volty, IDC_DYNAMIC_QUANTITY, "0");
        TypeItem(volty, IDC_DYNAMIC_TOLERANCE, "5");
        program_test::ClickButton(dialog, IDOK);
        EXPECT_NE(editor->GetRefusal().find("количество"), std::string::npos) << editor->GetRefusal();
        TypeItem(volty, IDC_DYNAMIC_QUANTITY, "2");
        program_test::ClickButton(dialog, IDOK);
        EXPECT_NE(editor->GetRefusal().find("направление"), std::string::npos) << editor->GetRefusal();
        EXPECT_EQ(program.GetController()->GetOpenEditor(), editor);
        EXPECT_EQ(DynamicOrders(program).GetRowCount(), 0u);

        // The position page offers the modulator's position; without a target the order is refused.
        program_test::ClickTab(::GetDlgItem(dialog, IDC_DYNAMIC_TABS + 1), 1);
        EXPECT_TRUE(::IsWindowVisible(editor->PositionPage().m_hWnd));
        EXPECT_EQ(ItemText(editor->PositionPage().m_hWnd, IDC_DYNAMIC_POSITION), kDynamicPosition);
        program_test::ClickButton(dialog, IDOK);
        EXPECT_EQ(editor->GetRefusal(), "Укажите значение, к которому приводить");
        program_test::ClickTab(::GetDlgItem(dialog, IDC_DYNAMIC_TABS + 1), 0);

        if (QWidget* widget = platform::ui::WidgetOf(dialog))
            program_test::Grab(widget->window(), "dynamic-order");
        program_test::ClickButton(volty, IDC_DYNAMIC_BUY);
        EXPECT_EQ(editor->VolatilityPage().GetDirection(), 3);
        program_test::ClickButton(dialog, IDOK);
        ASSERT_TRUE(
            program.PumpUntil([&] { return program.GetController()->GetOpenEditor() == nullptr; }, 5s))
            << editor->GetRefusal();
        QvDb2::CTable& table = DynamicOrders(program);
        ASSERT_EQ(table.GetRowCount(), 1u);
        EXPECT_EQ(FieldText(table, 0, "TRADEBOARD"), "PSFU");
        EXPECT_EQ(FieldText(table, 0, "I_SHORTNAME"), "WRIPH7");
        EXPECT_EQ(FieldText(table, 0, "I_DIRECTION"), "3");
        EXPECT_EQ(FieldText(table, 0, "I_QUANTITY"), "2");
        EXPECT_EQ(FieldText(table, 0, "I_ORDER_CONDITION"), "20");
        EXPECT_EQ(FieldText(table, 0, "I_ORDER_CODE"), "-1");
        EXPECT_FALSE(FieldText(table, 0, "I_ACCOUNT").empty());
        // A futures has no theoretical price: the manager says so and sends nothing.
        CEventLogController& log = program.GetController()->GetEventLog();
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                SLogEvent event;
                for (int i = log.GetFirstIndex(); i < log.GetCount(); ++i)
                    if (log.GetEvent(i, event) &&
                        event.text.find("Динамическая заявка 0") != std::string::npos)
                        return true;
                return false;
            },
            10s));

        // The view shows the stored row; its menu's "Добавить..." opens a new dynamic order.
        CTableView* list = DynamicOrdersList(program);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(program.PumpUntil([&] { return ListCount(*list) == 1; }, 10s))
            << "the view shows the stored row";
        EXPECT_NE(OpenDynamicEditor(program), nullptr);
    });
}

// The rows of ORDERS_PSOP that carry the reference, in key order: (key, condition).
std::vector<std::pair<std::int64_t, std::int64_t>> OptionOrders(program::CProgram& program,
                                                                const char* reference) {
    std::vector<std::pair<std::int64_t, std::int64_t>> found;
    QvDb2::CTable* orders =
        program.GetBinding(0)->GetController().GetServerDataSource()->FindTable("ORDERS_PSOP");
    if (!orders) return found;
    orders->ForEachRow([&](const QvDb2::CRow& row) {
        CVarType text = row.GetField(*orders, "I_ORDERREF");
        if (text.ChangeType(VT_BSTR) && std::string(text.GetString()) == reference)
            found.emplace_back(row.GetField(0).GetInt64(),
                               row.GetField(*orders, "I_ORDER_CONDITION").GetInt64());
    });
    std::sort(found.begin(), found.end());
    return found;
}

// Under the smile, the volatility buy of two WR390000C1 that the editor stores, the warnings off; false,
// with the refusal told, when the editor did not close.
bool PlaceVolatilityBuy(program::CProgram& program) {
    for (const char* name : {"order", "del_order"})
        program.GetController()->GetSettings()->SetWarning(name, false);
    CTabEdit_DynamicOrder* editor = OpenDynamicEditor(program);
    if (!editor) return false;
    const HWND dialog = editor->m_hWnd;
    ChooseMarket(*editor, "PSOP");
    ChooseInstrument(dialog, "WR390000C1");
    const HWND volty = editor->VolatilityPage().m_hWnd;
    TypeItem(volty, IDC_DYNAMIC_VOLATILITY, "15");
    TypeItem(volty, IDC_DYNAMIC_QUANTITY, "2");
    TypeItem(volty, IDC_DYNAMIC_TOLERANCE, "0.5");
    program_test::ClickButton(volty, IDC_DYNAMIC_BUY);
    program_test::ClickButton(dialog, IDOK);
    if (program.PumpUntil([&] { return program.GetController()->GetOpenEditor() == nullptr; }, 5s))
        return true;
    ADD_FAILURE() << editor->GetRefusal() << " [" << ItemText(dialog, IDC_EDITOR_INSTRUMENT) << "] "
                  << ::SendDlgItemMessage(dialog, IDC_EDITOR_INSTRUMENT, CB_GETCOUNT, 0, 0) << " "
                  << editor->GetModel()->GetCurrentMarketCode();
    return false;
}

TEST(DynamicOrdersRun, AVolatilityOrderTradesAtItsPriceFollowsTheFuturesAndIsWithdrawn) {
    program_test::CDemoRun run(program_test::OptionsMarket("200"));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(PlaceVolatilityBuy(program));

        // The first order comes back under "do0" and the row follows it.
        QvDb2::CTable& table = DynamicOrders(program);
        ASSERT_TRUE(program.PumpUntil([&] { return OptionOrders(program, "do0").size() == 1; }, 20s));
        const std::int64_t first = OptionOrders(program, "do0")[0].first;
        // The option's step comes with its quote (its instruments row has none): the price lies on it.
        QvDb2::CTable& placed =
            *program.GetBinding(0)->GetController().GetServerDataSource()->FindTable("ORDERS_PSOP");
        const double price =
            placed.GetRow(CVarType(static_cast<long long>(first))).GetField(placed, "I_PRICE").GetDouble();
        EXPECT_GT(price, 0);
        EXPECT_EQ(price, std::floor(price)) << "off the step of 1: " << price;
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                return FieldText(table, 0, "I_ORDER_CODE") == std::to_string(first) &&
                       FieldText(table, 0, "I_ORDER_CONDITION") == "13";
            },
            10s))
            << first << " " << OptionOrders(program, "do0")[0].second << " "
            << FieldText(table, 0, "I_ORDER_CODE") << " " << FieldText(table, 0, "I_ORDER_CONDITION");

        // The futures moves: the order is cancelled and its replacement placed.
        const auto diagnose = [&] {
            std::string text;
            for (const auto& [key, condition] : OptionOrders(program, "do0"))
                text += std::to_string(key) + ":" + std::to_string(condition) + " ";
            CEventLogController& log = program.GetController()->GetEventLog();
            SLogEvent event;
            for (int i = std::max(log.GetFirstIndex(), log.GetCount() - 8); i < log.GetCount(); ++i)
                if (log.GetEvent(i, event)) text += "\n" + event.caption + ": " + event.text;
            return text + "\nrow " + FieldText(table, 0, "I_ORDER_CONDITION");
        };
        ASSERT_TRUE(program.PumpUntil([&] { return OptionOrders(program, "do0").size() >= 2; }, 60s))
            << diagnose();
        const auto orders = OptionOrders(program, "do0");
        EXPECT_NE(orders[0].second, 13) << "the replaced order is no longer active";

        // "Снять" of the view withdraws the order that is live now.
        CTableView* list = DynamicOrdersList(program);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(program.PumpUntil([&] { return FieldText(table, 0, "I_ORDER_CONDITION") == "13"; }, 30s));
        std::string why;
        EXPECT_TRUE(program_test::ChooseOnRow(*list, 0, {"Снять"}, &why)) << why;
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                const auto now = OptionOrders(program, "do0");
                const std::string condition = FieldText(table, 0, "I_ORDER_CONDITION");
                return !now.empty() && now.back().second != 13 && condition != "13" && condition != "20";
            },
            20s))
            << FieldText(table, 0, "I_ORDER_CONDITION");
        // The cancels went: none of them is told as one that could not be opened.
        EXPECT_FALSE(program_test::Told(program, "для снятия")) << diagnose();
    });
}

// The row follows the newest live order of its reference: the one its I_ORDER_CODE names.
bool HoldsLiveOrder(program::CProgram& program) {
    const auto orders = OptionOrders(program, "do0");
    const std::string code = FieldText(DynamicOrders(program), 0, "I_ORDER_CODE");
    return !orders.empty() && orders.back().second == 13 && code == std::to_string(orders.back().first) &&
           FieldText(DynamicOrders(program), 0, "I_ORDER_CONDITION") == "13";
}

// The rows outlive the connection: after "Отключиться"/"Подключиться" and after a restart on the same
// profile the row is back in the list, holds its live order and replaces it when the futures moves;
// nothing is named as an order no dynamic order follows. Without the kept file, the live order is named.
TEST(DynamicOrdersRun, ARowComesBackAfterAReconnectAndARestartAndStillFollowsTheFutures) {
    program_test::CDemoRun run(program_test::OptionsMarket("200"));
    std::string kept;
    const auto backAndFollowing = [&](program::CProgram& program) {
        kept = program.GetBinding(0)
                   ->GetController()
                   .GetDynamicOrdersManager<CDynamicOrdersManager>()
                   .KeptRowsPath();
        CTableView* list = DynamicOrdersList(program);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(program.PumpUntil([&] { return ListCount(*list) == 1; }, 10s))
            << "the row is in the list";
        // The futures may have moved as the connection or the last run closed: the re-pricing's cancel
        // went and the replacement it would have placed did not, so the row holds its cancelled order
        // and nothing is live to follow (a re-pricing is not taken up again after a restart).
        const auto cancelledAsItClosed = [&] {
            const auto orders = OptionOrders(program, "do0");
            const std::string condition = FieldText(DynamicOrders(program), 0, "I_ORDER_CONDITION");
            return !orders.empty() && orders.back().second != 13 && condition != "13" && condition != "20";
        };
        ASSERT_TRUE(
            program.PumpUntil([&] { return HoldsLiveOrder(program) || cancelledAsItClosed(); }, 20s))
            << FieldText(DynamicOrders(program), 0, "I_ORDER_CODE") << " "
            << FieldText(DynamicOrders(program), 0, "I_ORDER_CONDITION");
        if (!HoldsLiveOrder(program)) return;
        const std::size_t placed = OptionOrders(program, "do0").size();
        EXPECT_TRUE(program.PumpUntil([&] { return OptionOrders(program, "do0").size() > placed; }, 60s))
            << "replaced after the futures moved";
        EXPECT_TRUE(program.PumpUntil([&] { return HoldsLiveOrder(program); }, 20s))
            << "and follows the new one";
        EXPECT_FALSE(program_test::Told(program, "ссылка do0")) << ::testing::PrintToString(run.boxes);
        EXPECT_FALSE(program_test::Told(program, "Динамическая заявка 0: завершена"));
    };
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(PlaceVolatilityBuy(program));
        ASSERT_TRUE(program.PumpUntil([&] { return HoldsLiveOrder(program); }, 20s));
        ASSERT_TRUE(program_test::ReconnectAndLoad(program));
        backAndFollowing(program);
    });
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 60s));
        backAndFollowing(program);
    });
    ASSERT_FALSE(kept.empty());
    ASSERT_TRUE(std::filesystem::remove(kept));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 60s));
        EXPECT_EQ(DynamicOrders(program).GetRowCount(), 0u);
        const auto live = OptionOrders(program, "do0");
        ASSERT_FALSE(live.empty());
        // The futures may have moved while the last run closed: its cancel went, and the replacement
        // it would have placed did not. Then the server holds nothing live, and nothing is to be named.
        if (live.back().second != 13) {
            EXPECT_FALSE(program_test::Told(program, "ссылка do0")) << ::testing::PrintToString(run.boxes);
            return;
        }
        EXPECT_TRUE(program.PumpUntil([&] { return program_test::Told(program, "ссылка do0"); }, 10s))
            << ::testing::PrintToString(run.boxes);
        EXPECT_TRUE(program_test::Told(program, "заявка " + std::to_string(live.back().first)));
    });
}

}  // namespace dynamic_orders_run
