// The market-maker order editor in the running program against the demo market: Shift+F2 opens it on
// TQBR with the spreads six price steps each side; "Отправить" asks once and sends a buy and a sell
// around the base price on its step, both echoed into the orders table; a refused question sends
// nothing; a pair that cannot go is told and leaves the editor open for another try.
#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/orders/MarketMakerOrder.h"
#include "terminal/orders/ui/TabEditMmorder.h"
#include "terminal/program/NewOrderRouter.h"
#include "terminal/program/ProgramRoutes.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/program/TicketTestSupport.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

namespace {

using namespace std::chrono_literals;

constexpr UINT kMarketMakerKey = 33089;  // Shift+F2

// The editor Shift+F2's command opens; null, with the failure told, when it opened none. A notice of
// the server's that took the keyboard first is closed, and the command given again.
CTabEdit_Mmorder* OpenEditor(program::CProgram& program) {
    const auto editor = [&] {
        return dynamic_cast<CTabEdit_Mmorder*>(program.GetController()->GetOpenEditor());
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!program_test::ChooseCommand(program, kMarketMakerKey)) return nullptr;
        if (program.PumpUntil([&] { return editor() != nullptr; }, 2s)) return editor();
        program_test::DismissNotices(program);
    }
    ADD_FAILURE() << "the market-maker command opened no editor";
    return nullptr;
}

// Once the demo run has loaded, the editor on TQBR, with the order question on; null without.
CTabEdit_Mmorder* OpenTqbrEditor(program::CProgram& program) {
    if (!program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s))
        return nullptr;
    if (!program_test::ChooseMarket(program, "TQBR")) return nullptr;
    program.GetController()->GetSettings()->SetWarning("order", true);
    return OpenEditor(program);
}

std::string DlgText(HWND dialog, int id) { return platform::ui::WindowText(::GetDlgItem(dialog, id)); }

// The orders of the instrument at that price in the orders table.
int OrdersAt(program::CProgram& program, const std::string& code, double price) {
    QvDb2::CTable* orders =
        program.GetBinding(0)->GetController().GetServerDataSource()->FindTable("ORDERS_TQ");
    std::vector<QvDb2::CRow> rows;
    orders->GetAllRows(rows);
    int found = 0;
    for (const QvDb2::CRow& row : rows) {
        const char* name = row.GetField(*orders, "I_SECCODE").GetString();
        found += name && name == code && row.GetField(*orders, "I_PRICE").GetDouble() == price;
    }
    return found;
}

// 100,5 with 0.1 under and 0.2 over it, 3 lots a leg. The price field turns a typed comma into a point:
// the price with its comma is given as the field's text, the rest is typed.
void TypePair(HWND dialog) {
    ::SetDlgItemText(dialog, IDC_MM_PRICE, "100,5");
    program_test::Retype(dialog, IDC_MM_BUY_SPREAD, "-0.1");
    program_test::Retype(dialog, IDC_MM_SELL_SPREAD, "0.2");
    program_test::Retype(dialog, IDC_MM_QUANTITY, "3");
}

// KPPM at 100,5 with 0.1 under and 0.2 over it, 3 lots a leg.
void TypeKppmPair(HWND dialog) {
    program_test::ChooseInComboByPrefix(::GetDlgItem(dialog, IDC_EDITOR_INSTRUMENT), "KPPM");
    TypePair(dialog);
}

TEST(MarketMakerOrderRun, OneQuestionSendsABuyAndASellAroundTheBasePrice) {
    testing_support::TempDir folder;
    const std::string recording = folder.file("received.bin");
    program_test::CDemoRun run(program_test::DemoMarket({"--record", recording}));
    int boxes = 0;
    int answer = IDYES;
    std::string question;
    run.Peers().messageBox = [&](const std::string& text, const std::string&, UINT type) {
        if ((type & MB_TYPEMASK) != MB_YESNO) return IDOK;
        ++boxes;
        question = text;
        return answer;
    };
    run.Run([&](program::CProgram& program) {
        CTabEdit_Mmorder* editor = OpenTqbrEditor(program);
        ASSERT_NE(editor, nullptr) << "Shift+F2 opens the market-maker editor";
        const HWND dialog = editor->GetEditorWindow();
        EXPECT_EQ(platform::ui::WindowText(dialog), "Новая маркетмейкерская заявка");
        EXPECT_TRUE(editor->HasAccount());
        ASSERT_TRUE(program_test::ChooseInComboByPrefix(::GetDlgItem(dialog, IDC_EDITOR_INSTRUMENT), "KPPM"));
        // Six price steps each side.
        EXPECT_EQ(DlgText(dialog, IDC_MM_CODE), "KPPM");
        EXPECT_EQ(DlgText(dialog, IDC_MM_LOT), "10");
        const double step = editor->GetPriceStep();
        ASSERT_GT(step, 0);
        EXPECT_EQ(DlgText(dialog, IDC_MM_BUY_SPREAD), QvOrder::SpreadText(-6 * step));
        EXPECT_EQ(DlgText(dialog, IDC_MM_SELL_SPREAD), QvOrder::SpreadText(6 * step));
        EXPECT_EQ(DlgText(dialog, IDC_MM_SPREAD), QvOrder::SpreadText(12 * step));

        TypePair(dialog);
        EXPECT_EQ(DlgText(dialog, IDC_MM_SPREAD), "0.3");
        if (QWidget* widget = platform::ui::WidgetOf(dialog))
            program_test::Grab(widget->window(), "mm-order");

        // Refused: nothing goes and the editor stays.
        answer = IDNO;
        program_test::ClickButton(dialog, IDOK);
        program_test::PumpToShowNothingComes(program);
        EXPECT_EQ(program.GetController()->GetOpenEditor(), editor) << "the refused pair did not go";
        EXPECT_EQ(boxes, 1);
        ASSERT_TRUE(::IsWindow(dialog));
        EXPECT_TRUE(program_test::RequestsOf(recording, "ORDER").empty());

        answer = IDYES;
        program_test::ClickButton(dialog, IDOK);
        EXPECT_TRUE(
            program.PumpUntil([&] { return program.GetController()->GetOpenEditor() == nullptr; }, 5s))
            << "the pair went";
        EXPECT_EQ(boxes, 2) << "one question for the pair";
        EXPECT_NE(question.find("Цена: 100,5"), std::string::npos) << question;
        EXPECT_TRUE(program.PumpUntil(
            [&] { return OrdersAt(program, "KPPM", 100.4) == 1 && OrdersAt(program, "KPPM", 100.7) == 1; },
            20s))
            << "both orders show in the orders table";
        const std::vector<std::string> sent = program_test::RequestsOf(recording, "ORDER");
        ASSERT_EQ(sent.size(), 2u);
        // The prices on the instrument's step.
        EXPECT_TRUE(program_test::Holds(sent[0], "3=100.40")) << sent[0];
        EXPECT_TRUE(program_test::Holds(sent[0], "5=B")) << sent[0];
        EXPECT_TRUE(program_test::Holds(sent[1], "3=100.70")) << sent[1];
        EXPECT_TRUE(program_test::Holds(sent[1], "5=S")) << sent[1];
        EXPECT_TRUE(program_test::Holds(sent[1], "2=3")) << sent[1];
        EXPECT_EQ(program.GetController()->GetOpenEditor(), nullptr) << "the editor closes once both went";
    });
}

// Without the server the pair cannot go: the editor says so for each leg before it asks, sends
// nothing (once the server is back nothing of the pair reaches it) and stays open; the next
// "Отправить" sends the pair.
TEST(MarketMakerOrderRun, AFailedBuySendsNoSellAndKeepsTheEditorOpen) {
    program_test::CDemoRun run;
    int questions = 0;
    run.Peers().messageBox = [&](const std::string&, const std::string&, UINT type) {
        if ((type & MB_TYPEMASK) != MB_YESNO) return IDOK;
        ++questions;
        return IDYES;
    };
    run.Run([&](program::CProgram& program) {
        CTabEdit_Mmorder* editor = OpenTqbrEditor(program);
        ASSERT_NE(editor, nullptr);
        const HWND dialog = editor->GetEditorWindow();
        TypeKppmPair(dialog);

        // The server goes away; once it is back the terminal reconnects five seconds later. It stays
        // away until the refusal is seen, so a reconnect cannot come first on a loaded machine.
        SConnectionSettings& connection = program.GetController()->GetSettings()->m_servers[0].Connection;
        connection.AutoConnection = 1;
        connection.Period = 5;
        run.StopSimulator();
        ASSERT_TRUE(
            program.PumpUntil([&] { return !program.GetBinding(0)->GetController().IsLoggedIn(); }, 30s));

        const auto events = [&](const std::string& part) {
            const std::vector<std::string> all = program_test::Events(program);
            return std::count_if(all.begin(), all.end(),
                                 [&](const std::string& e) { return e.find(part) != std::string::npos; });
        };
        // Refused before the question: each leg is told.
        program_test::ClickButton(dialog, IDOK);
        program_test::PumpToShowNothingComes(program);
        EXPECT_EQ(questions, 0);
        EXPECT_EQ(events("не отправлена: нет связи с сервером."), 2);
        EXPECT_EQ(events("Отправлены"), 0) << "the buy did not go";
        ASSERT_EQ(program.GetController()->GetOpenEditor(), editor) << "the editor stays open";
        ASSERT_TRUE(::IsWindow(dialog));

        run.StartSimulatorAgain();
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 60s));
        program.Pump(500ms);
        EXPECT_EQ(OrdersAt(program, "KPPM", 100.4) + OrdersAt(program, "KPPM", 100.7), 0)
            << "nothing of the pair went later";
        ASSERT_EQ(program.GetController()->GetOpenEditor(), editor);
        program_test::ClickButton(dialog, IDOK);
        EXPECT_TRUE(
            program.PumpUntil([&] { return program.GetController()->GetOpenEditor() == nullptr; }, 5s))
            << "the pair went";
        EXPECT_EQ(questions, 1);
        EXPECT_TRUE(program.PumpUntil(
            [&] { return OrdersAt(program, "KPPM", 100.4) == 1 && OrdersAt(program, "KPPM", 100.7) == 1; },
            20s));
    });
}

// An outside connector, selected; its orders go by the route the test sets.
class COutsideConnector : public ConnectorsManager::ConnectorInfo {
public:
    COutsideConnector() : ConnectorInfo("TXML", "Внешний") {}
    std::unique_ptr<CRouter> CreateRouter() override { return nullptr; }
};

// On an outside connector the pair is one question too: "Да" sends the buy and the sell, each
// without a question of its own; "Нет" sends neither.
TEST(MarketMakerOrderRun, OnAnOutsideConnectorThePairsOneQuestionSendsBothLegsOrNeither) {
    COutsideConnector connector;
    program_test::CDemoRun run;
    int questions = 0;
    int answer = IDYES;
    run.Peers().messageBox = [&](const std::string&, const std::string&, UINT type) {
        if ((type & MB_TYPEMASK) != MB_YESNO) return IDOK;
        ++questions;
        return answer;
    };
    run.Run([&](program::CProgram& program) {
        CTabEdit_Mmorder* editor = OpenTqbrEditor(program);
        ASSERT_NE(editor, nullptr);
        auto router = std::make_unique<program_test::CNewOrderRouter>(program.GetBinding(0)->GetController());
        program_test::CNewOrderRouter& route = *router;
        program.GetRoutes()->SetRouter(std::move(router));
        ConnectorsManager::RegisterConnector(&connector);
        ConnectorsSettings::DefaultConnector() = "TXML";
        ConnectorsSettings::ConnectorsEnabled() = true;
        ASSERT_TRUE(ConnectorsManager::IsExternalConnectorActive());
        const HWND dialog = editor->GetEditorWindow();
        TypeKppmPair(dialog);
        struct {
            int answer;
            int sent;
        } const cases[] = {{IDNO, 0}, {IDYES, 2}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.answer == IDYES ? "yes" : "no");
            const int asked = questions;
            answer = c.answer;
            program_test::ClickButton(dialog, IDOK);
            // A pair that went closes the editor; one that did not leaves it open.
            const bool went =
                program.PumpUntil([&] { return program.GetController()->GetOpenEditor() == nullptr; },
                                  c.sent == 2 ? 5s : 500ms);
            EXPECT_EQ(went, c.sent == 2);
            EXPECT_EQ(questions - asked, 1) << "one question for the pair";
            EXPECT_EQ(route.sent, c.sent);
        }
        ConnectorsSettings::ConnectorsEnabled() = false;
        ConnectorsSettings::DefaultConnector() = "QV";
        program.GetRoutes()->SetRouter(nullptr);
    });
}

}  // namespace
