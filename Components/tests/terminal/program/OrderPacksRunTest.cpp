// The order packs in the running program against the demo market: the ticket's "В пакет" puts its
// order into a new pack named in "Пакеты заявок" and then into that pack, the file is written at
// once, "Открыть" shows the pack, "Отправить все" sends its orders in order, once each, and the next
// run has the pack again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/orders/ui/OrderPacksView.h"
#include "terminal/orders/ui/TabEditOrder2.h"
#include "terminal/program/ProgramParts.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/program/TicketTestSupport.h"
#include "terminal/res/orders/Resource.h"

namespace {

using namespace std::chrono_literals;
using program_test::CDemoRun;
using program_test::FindView;
using program_test::Holds;
using program_test::RequestsOf;
using ticket_test::FillTicket;
using ticket_test::OpenTicket;

// The cast is to a reference, so a main frame of another type throws instead of yielding null. The
// packs belong to the program passed in, so each run fetches them anew.
program::CProgramPacks& Packs(program::CProgram& program) {
    return dynamic_cast<program::CProgramFrame&>(*program.GetController()->GetMainFrame()).GetPacks();
}

// A window with no widget behind it is passed over silently: a missing picture fails no test.
void GrabView(HWND window, const std::string& name) {
    if (QWidget* widget = platform::ui::WidgetOf(window)) program_test::Grab(widget, name);
}

// A click on the list's row, which selects it alone.
void ClickRow(HWND list, int row) { ui_input::Click(list, program_test::ListCellPoint(list, row, 0)); }

// The short form of a TQBR ticket has no "В пакет": " Больше..." shows it.
void ShowPackButton(HWND ticket) {
    if (!ticket_test::TicketVisible(ticket, IDC_TICKET_PACK))
        program_test::ClickButton(ticket, IDC_TICKET_MORE);
}

// "В пакет" on a ticket of that TQBR order, the menu item at that position chosen.
void OrderToPack(program::CProgram& program, const char* code, const char* price, const char* quantity,
                 int menuItem) {
    // FillTicket gives the dialog's window and OpenTicket the editor object. A failed ASSERT
    // leaves only this helper, and the test goes on, so the caller checks the pack's order count
    // itself.
    const HWND dialog = FillTicket(program, code, price, quantity);
    CTabEdit_Order2* ticket = OpenTicket(program);
    ASSERT_TRUE(dialog && ticket);
    EXPECT_TRUE(program.PumpUntil([&] { return ticket->IsReadyToSend(); }, 10s));
    ShowPackButton(dialog);
    bool chosen = false;
    // Declared after `chosen`, which its handler writes to, so it is destroyed first and cannot
    // tick into a dead variable when no menu ever came up.
    QTimer timer;
    // The picker runs from a timer started before the click, because the menu is handled by
    // whatever event loop runs while it is up.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QMenu* menu = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<QMenu*>(widget); shown && shown->isVisible()) menu = shown;
        // With no menu yet, or one too short for the position, the timer keeps running and looks
        // again 20 ms later. Position 1 needs at least two actions.
        if (!menu || menu->actions().size() <= menuItem) return;
        // Stopped before the keys go in, so that a tick during their handling does not pick a
        // second time.
        timer.stop();
        chosen = true;
        // A menu just shown has no current item: the first Down lands on position 0, so position 1
        // takes two presses.
        for (int k = 0; k <= menuItem; ++k) QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    timer.start(20);
    // On a loaded machine the offscreen menu may close before the picker sees it: the click is made
    // again, as a user would.
    for (int attempt = 0; attempt < 3 && !chosen && ::IsWindow(dialog); ++attempt)
        program_test::ClickButton(dialog, IDC_TICKET_PACK);
    EXPECT_TRUE(chosen) << "the pack menu came up";
    // The closed ticket also matters to the next call, which looks for the open ticket again.
    EXPECT_TRUE(program.PumpUntil([&] { return OpenTicket(program) == nullptr; }, 5s))
        << "the ticket closes once its order is in the pack";
}

TEST(OrderPacksRun, TheTicketsOrdersGoIntoANamedPackThatIsSentInOrderAndKeptForTheNextRun) {
    testing_support::TempDir folder;
    const std::string recording = folder.file("received.bin");
    // Both runs below go through this one object and its recording; the second starts from the
    // pack file the first one left.
    CDemoRun run(program_test::DemoMarket({"--record", recording}));
    run.Run([&](program::CProgram& program) {
        // An ASSERT in this lambda ends only the lambda: the second run starts even when the first
        // one stopped early.
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        // With the warning on, sending an order asks a question first, and "Отправить все" would
        // wait for an answer here.
        program.GetController()->GetSettings()->SetWarning("order", false);
        COrderPacksModel& model = Packs(program).GetModel();
        std::vector<std::string> reports;
        // A copy with only `report` replaced, so that sending still uses the program's own
        // services and refusals land in `reports` instead of being shown.
        SOrderPacksServices services = model.GetServices();
        services.report = [&](const std::string& caption, const std::string& text) {
            reports.push_back(caption + ": " + text);
        };
        model.SetServices(services);

        // "В новый пакет" brings up the packs view waiting for the name.
        OrderToPack(program, "ZWUW", "300.5", "3", 0);
        COrderPacksView* packs = FindView<COrderPacksView>(program);
        ASSERT_NE(packs, nullptr);
        // Mode 1 is the view waiting for a name with the ticket's order in hand; creating the pack
        // takes that order in and returns the view to mode 0.
        EXPECT_EQ(packs->GetMode(), 1);
        const HWND packsWindow = packs->m_hWnd;
        program_test::Retype(packsWindow, COrderPacksView::kNameEdit, "Утро");
        program_test::ClickButton(packsWindow, COrderPacksView::kCreate);
        ASSERT_EQ(model.GetPackCount(), 1);
        EXPECT_EQ(model.GetPack(0)->GetOrderCount(), 1);
        EXPECT_EQ(packs->GetMode(), 0);
        EXPECT_EQ(packs->CellText(0, 0), "Утро");
        // The pack is on disk before the program ends.
        EXPECT_NE(testing_support::ReadAll(GetOrderPacksFilePath()).find("Утро"), std::string::npos);

        // "В пакет Утро" twice.
        OrderToPack(program, "ZWUW", "301", "1", 1);
        // Position 0 of the menu is the new pack, so the first existing pack is at position 1.
        OrderToPack(program, "ZWUW", "302", "2", 1);
        ASSERT_EQ(model.GetPack(0)->GetOrderCount(), 3);
        // This refers to the order inside the model, so it is read here, before the edit below
        // changes the pack.
        const SOrderFormState& first = *model.GetPack(0)->GetOrder(0);
        EXPECT_EQ(first.transactionName, "ORDER");
        EXPECT_EQ(first.direction, "Покупка");
        EXPECT_EQ(first.price, "300.5");
        EXPECT_FALSE(first.IsEmpty());
        EXPECT_TRUE(RequestsOf(recording, "ORDER").empty()) << "nothing went while the pack was filled";

        // "Открыть" shows the pack.
        ClickRow(packs->GetList(), 0);
        // The button acts on the selected row, hence the click on the row before it.
        program_test::ClickButton(packsWindow, COrderPacksView::kOpen);
        CPackView* pack = FindView<CPackView>(program);
        ASSERT_NE(pack, nullptr);
        EXPECT_EQ(pack->GetTitle(), "Пакет заявок - Утро");
        // Rows count from 0: row 2 is the third order, 302 x 2, and column 6 holds its quantity.
        EXPECT_EQ(pack->CellText(2, 6), "2");
        EXPECT_EQ(pack->CellText(1, 3), "ZWUW");
        GrabView(packsWindow, "order-packs-view");
        GrabView(pack->m_hWnd, "order-pack-view");

        // "Изменить" on the second order: the ticket comes back as the order was, and its "В пакет"
        // puts the changed order back in its place, without the pack menu.
        ClickRow(pack->GetList(), 1);
        program_test::ClickButton(pack->m_hWnd, CPackView::kEdit);
        CTabEdit_Order2* edited = OpenTicket(program);
        ASSERT_NE(edited, nullptr);
        // The ticket itself carries where its order goes back to: pack mode 1 and index 1, the
        // second order.
        EXPECT_EQ(edited->GetPackMode(), 1);
        EXPECT_EQ(edited->GetPackIndex(), 1);
        const HWND form = edited->GetEditorWindow();
        EXPECT_EQ(platform::ui::WindowText(form), "Редактирование заявки пакета") << "captioned as an edit";
        const auto text = [&](int id) {
            // Zeroed, so a control that gives no text reads as an empty string; text beyond 63
            // characters would be cut.
            char buffer[64] = {};
            ::GetDlgItemText(form, id, buffer, sizeof buffer);
            return std::string(buffer);
        };
        EXPECT_EQ(text(IDC_EDITOR_INSTRUMENT), "ZWUW");
        // Compared as a number, because the ticket may write 301 with decimals.
        EXPECT_DOUBLE_EQ(std::stod(text(IDC_TICKET_PRICE)), 301) << "in the ticket's own format";
        EXPECT_EQ(text(IDC_TICKET_QUANTITY), "1");
        EXPECT_TRUE(edited->IsBuy());
        program_test::Retype(form, IDC_TICKET_QUANTITY, "4");
        EXPECT_TRUE(program.PumpUntil([&] { return edited->IsReadyToSend(); }, 10s));
        ShowPackButton(form);
        program_test::ClickButton(form, IDC_TICKET_PACK);
        // `edited` must not be used past this point, as its ticket has closed.
        EXPECT_TRUE(program.PumpUntil([&] { return OpenTicket(program) == nullptr; }, 5s));
        // Still three: the changed order replaced the second one and was not appended, and the
        // third kept its quantity.
        ASSERT_EQ(model.GetPack(0)->GetOrderCount(), 3);
        EXPECT_EQ(model.GetPack(0)->GetOrder(1)->volume, "4");
        EXPECT_DOUBLE_EQ(std::stod(model.GetPack(0)->GetOrder(1)->price), 301);
        EXPECT_EQ(model.GetPack(0)->GetOrder(2)->volume, "2");

        // "Отправить все": the three orders, in pack order, once each.
        program_test::ClickButton(pack->m_hWnd, CPackView::kSendAll);
        ASSERT_TRUE(program.PumpUntil([&] { return RequestsOf(recording, "ORDER").size() >= 3; }, 20s))
            << ::testing::PrintToString(reports);
        EXPECT_TRUE(reports.empty()) << ::testing::PrintToString(reports);
        // The condition is never true, so this pumps for the full 500 ms: a fourth, repeated order
        // would have time to reach the recording before the exact count is checked.
        program.PumpUntil([] { return false; }, 500ms);
        const std::vector<std::string> sent = RequestsOf(recording, "ORDER");
        ASSERT_EQ(sent.size(), 3u);
        // The recording keeps the order of arrival, so comparing by index proves the pack order.
        // The edited order still goes second, at 301.
        const char* prices[] = {"3=300.5", "3=301.0", "3=302.0"};
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_TRUE(Holds(sent[i], prices[i])) << sent[i];
            EXPECT_TRUE(Holds(sent[i], "1=ZWUW")) << sent[i];
        }
    });
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        COrderPacksModel& model = Packs(program).GetModel();
        ASSERT_EQ(model.GetPackCount(), 1);
        EXPECT_EQ(model.GetPack(0)->name, "Утро");
        // Sending does not empty a pack: all three orders are there again after the restart.
        EXPECT_EQ(model.GetPack(0)->GetOrderCount(), 3);
        program_test::ChooseCommand(program, 33441);
        COrderPacksView* packs = FindView<COrderPacksView>(program);
        ASSERT_NE(packs, nullptr);
        EXPECT_EQ(packs->CellText(0, 0), "Утро");
    });
}

TEST(OrderPacksRun, APackOrderTheServerWantsSignedIsReportedAndNeverGoesUnsigned) {
    program_test::RecordedRun(
        {"--signed-orders", "ORDER"}, [](program::CProgram& program, const std::string& recording) {
            COrderPacksModel& model = Packs(program).GetModel();
            std::vector<std::string> reports;
            SOrderPacksServices services = model.GetServices();
            services.report = [&](const std::string&, const std::string& text) { reports.push_back(text); };
            model.SetServices(services);
            // Built by hand instead of through a ticket: only the transaction name and the fields
            // are filled, and the texts a pack view shows stay at their defaults.
            SOrderFormState order;
            order.transactionName = "ORDER";
            order.fields = {{"I_SECCODE", CVarType("WRYI")},
                            {"I_QUANTITY", CVarType("1")},
                            {"I_PRICE", CVarType("3000")},
                            {"I_BUYSELL", CVarType("B")},
                            {"I_SECBOARD", CVarType("TQBR")}};
            SOrderPack pack;
            pack.name = "Подпись";
            pack.AddOrder(order);
            // The same order twice makes two entries, since a pack does not merge equal orders.
            pack.AddOrder(order);
            model.AddPack(pack);
            // The added pack is the last one, so its index is the count less one, whatever packs
            // were there before.
            EXPECT_FALSE(model.SendPack(model.GetPackCount() - 1));
            // Two orders give two reports, so the first refusal does not keep the second from
            // being tried. ASSERT, because `reports[0]` is read next.
            ASSERT_EQ(reports.size(), 2u) << "each order that did not go is told";
            EXPECT_NE(reports[0].find("не подписано"), std::string::npos) << reports[0];
            // Gives an order sent by mistake time to arrive; checked at once, an empty recording
            // would prove nothing.
            program.Pump(500ms);
            EXPECT_TRUE(RequestsOf(recording, "ORDER").empty());
        });
}

}  // namespace
