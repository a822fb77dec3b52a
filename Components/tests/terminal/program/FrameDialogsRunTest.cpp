// The frame's small dialogs in the running program: the password change against a demo market that
// names its users (the dialog's checks, the change sent, the connection dropped by the server, the
// new password stored once the next login with it is accepted), and the about box.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/UiDialog.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/TreeView.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/app/AdminController.h"
#include "terminal/controls/ui/ChoiceTrees.h"
#include "terminal/mainframe/ui/FrameTimers.h"
#include "terminal/foundation/System.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/backoffice/Resource.h"
#include "terminal/res/dialogs/Resource.h"
#include "terminal/server/DataOnDemand.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"

using program_test::CDemoRun;
using namespace std::chrono_literals;

namespace {

std::string ItemText(HWND dialog, int id) { return testing_support::WindowText(GetDlgItem(dialog, id)); }
bool Shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// The markets a tree shows: the children of groups and the markets standing alone.
std::vector<HTREEITEM> TreeMarkets(HWND tree) {
    std::vector<HTREEITEM> markets;
    for (HTREEITEM root = TreeRelative(tree, nullptr, TVGN_ROOT); root;
         root = TreeRelative(tree, root, TVGN_NEXT)) {
        HTREEITEM child = TreeRelative(tree, root, TVGN_CHILD);
        if (!child) markets.push_back(root);
        for (; child; child = TreeRelative(tree, child, TVGN_NEXT)) markets.push_back(child);
    }
    return markets;
}

const std::string& StoredPassword() {
    return GetAdminController()->GetSettings()->m_servers[0].Connection.Passwd;
}

}  // namespace

TEST(FrameDialogsRun, TheDialogChecksBothEntriesAndTheNextLoginStoresTheNewPassword) {
    CDemoRun run(program_test::DemoMarket({"--user", "trader:old-pass"}));
    run.Peers().demoPassword = "old-pass";
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        // Each entry typed, with the check it shows (null: hidden) and whether the new entries and OK
        // are open after it.
        struct SStep {
            int edit;
            const char* text;
            int check;
            const char* shows;
            bool newOpen;
            bool okOpen;
        };
        // The new entries take keys only once the current password is right.
        const SStep steps[] = {
            {IDC_PASSWORD_CURRENT, "old-pas", IDC_PASSWORD_CURRENT_CHECK, "Неверный пароль", false, false},
            {IDC_PASSWORD_CURRENT, "old-pass", IDC_PASSWORD_CURRENT_CHECK, "Верный пароль", true, false},
            {IDC_PASSWORD_NEW, "n3w-pass", IDC_PASSWORD_MATCH, nullptr, true, false},
            {IDC_PASSWORD_CONFIRM, "n3w-pass", IDC_PASSWORD_MATCH, "Значения совпадают", true, true},
            {IDC_PASSWORD_CONFIRM, "n3w-pasS", IDC_PASSWORD_MATCH, "Значения не совпадают", true, false},
            {IDC_PASSWORD_CONFIRM, "", IDC_PASSWORD_MATCH, nullptr, true, false},
            {IDC_PASSWORD_CONFIRM, "n3w-pass", IDC_PASSWORD_MATCH, "Значения совпадают", true, true},
            // A right password changed to a wrong one closes everything again: equal entries under a
            // wrong current password leave OK closed.
            {IDC_PASSWORD_CURRENT, "old-passs", IDC_PASSWORD_CURRENT_CHECK, "Неверный пароль", false, false},
            {IDC_PASSWORD_CURRENT, "", IDC_PASSWORD_CURRENT_CHECK, nullptr, false, false},
            {IDC_PASSWORD_CURRENT, "old-pass", IDC_PASSWORD_CURRENT_CHECK, "Верный пароль", true, true},
        };
        const bool shown = program_test::OnModal(program, 33079, "Изменение пароля", [&](HWND dialog) {
            EXPECT_FALSE(Shown(dialog, IDC_PASSWORD_CURRENT_CHECK));
            EXPECT_FALSE(Enabled(dialog, IDC_PASSWORD_NEW));
            EXPECT_FALSE(Enabled(dialog, IDOK));
            for (const SStep& step : steps) {
                SCOPED_TRACE(std::to_string(step.edit) + " \"" + step.text + "\"");
                program_test::Retype(GetDlgItem(dialog, step.edit), step.text);
                EXPECT_EQ(Shown(dialog, step.check), step.shows != nullptr);
                if (step.shows) {
                    EXPECT_EQ(ItemText(dialog, step.check), step.shows);
                }
                EXPECT_EQ(Enabled(dialog, IDC_PASSWORD_NEW), step.newOpen);
                EXPECT_EQ(Enabled(dialog, IDC_PASSWORD_CONFIRM), step.newOpen);
                EXPECT_EQ(Enabled(dialog, IDOK), step.okOpen);
                if (!step.okOpen) {
                    // Enter in the field presses the greyed OK, which does nothing.
                    ui_input::Key(Qt::Key_Return);
                    EXPECT_TRUE(IsWindowVisible(dialog)) << "OK acts only when it may";
                }
            }
            program_test::Grab(platform::ui::FindWindow(dialog)->widget, "change-password");
            program_test::ClickButton(dialog, IDOK);
        });
        ASSERT_TRUE(shown);
        // The server drops the connection; until a login takes the new password the old one is kept.
        ASSERT_TRUE(program.PumpUntil([&] { return !CDemoRun::LoggedInAndLoaded(program); }, 20s));
        EXPECT_EQ(StoredPassword(), "old-pass");
        // Connected again as the reconnection would.
        if (program.GetBinding(0)->GetConnectionState() == CServerController::kLostWaitingToReconnect)
            program.GetBinding(0)->Connect();
        ASSERT_TRUE(program.PumpUntil([&] { return StoredPassword() != "old-pass"; }, 60s));
        EXPECT_EQ(StoredPassword(), "n3w-pass");
        EXPECT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s))
            << "the reconnection logs in with the new password";
        for (const std::string& event : program_test::Events(program))
            EXPECT_EQ(event.find("n3w-pass"), std::string::npos) << event;
    });
}

// A change that cannot be sent (the connection went while the dialog was open) is said, and the
// dialog stays with what was typed, for another try: it does not close as if cancelled.
TEST(FrameDialogsRun, AChangeThatCannotBeSentIsSaidAndTheDialogStays) {
    CDemoRun run(program_test::DemoMarket({"--user", "trader:old-pass"}));
    run.Peers().demoPassword = "old-pass";
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        bool stayed = false;
        const bool shown = program_test::OnModal(program, 33079, "Изменение пароля", [&](HWND dialog) {
            program_test::Retype(GetDlgItem(dialog, IDC_PASSWORD_CURRENT), "old-pass");
            program_test::Retype(GetDlgItem(dialog, IDC_PASSWORD_NEW), "n3w-pass");
            program_test::Retype(GetDlgItem(dialog, IDC_PASSWORD_CONFIRM), "n3w-pass");
            program.GetBinding(0)->Disconnect(false, true, true);
            const size_t boxes = run.boxes.size();
            program_test::ClickButton(dialog, IDOK);
            stayed = IsWindowVisible(dialog) != FALSE;
            EXPECT_EQ(run.boxes.size(), boxes + 1);
            if (run.boxes.size() > boxes) {
                EXPECT_EQ(run.boxes.back(),
                          "Изменение пароля: Пароль не изменен: запрос не удалось отправить на сервер.");
            }
            EXPECT_EQ(ItemText(dialog, IDC_PASSWORD_NEW), "n3w-pass");
            program_test::ClickButton(dialog, IDCANCEL);
        });
        ASSERT_TRUE(shown);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(StoredPassword(), "old-pass");
    });
}

TEST(FrameDialogsRun, TheAboutCommandShowsTheProgramsNameAndVersionOverTheMainWindow) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        std::string name;
        RECT box{}, main{};
        GetWindowRect(program.GetMainWindow(), &main);
        EXPECT_TRUE(program_test::OnModal(program, 57664, "О программе", [&](HWND about) {
            name = ItemText(about, IDC_ABOUT_PROGRAM);
            GetWindowRect(about, &box);
            program_test::Grab(platform::ui::WidgetOf(about), "about");
            program_test::ClickButton(about, IDOK);
        }));
        EXPECT_EQ(name, "Tessamar v" + Win32::GetFileVersionString(nullptr));
        EXPECT_NEAR((box.left + box.right) / 2, (main.left + main.right) / 2, 2);
        EXPECT_NEAR((box.top + box.bottom) / 2, (main.top + main.bottom) / 2, 2);
    });
}

// "Выбрать рынки" over the first server's markets: a market moved to the right with the filter chosen
// becomes the only chosen one of the model, and the dialog opens with it the next time.
TEST(FrameDialogsRun, TheMarketsChoiceKeepsTheMarketsMovedToTheRight) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        QvModel::CModel& model = program.GetBinding(0)->GetModel();
        ASSERT_FALSE(model.IsMarketFilterOn());
        std::string name;
        size_t available = 0;
        EXPECT_TRUE(program_test::OnModal(program, 33473, "Настройка рынков", [&](HWND dialog) {
            const HWND left = GetDlgItem(dialog, IDC_MARKETS_AVAILABLE);
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_MARKETS_ALL), BST_CHECKED);
            EXPECT_FALSE(Enabled(dialog, IDC_MARKETS_AVAILABLE));
            const std::vector<HTREEITEM> markets = TreeMarkets(left);
            available = markets.size();
            if (markets.empty()) return;
            name = TreeItemText(left, markets.front());
            program_test::ClickControl(ui_input::ControlOf(dialog, IDC_MARKETS_CHOSEN_ONLY));
            EXPECT_TRUE(Enabled(dialog, IDC_MARKETS_AVAILABLE));
            EXPECT_TRUE(program_test::ClickTreeItem(left, markets.front()));
            program_test::ClickButton(dialog, IDC_MARKETS_ADD);
            program_test::Grab(platform::ui::FindWindow(dialog)->widget, "markets-choice");
            program_test::ClickButton(dialog, IDOK);
        }));
        ASSERT_GT(available, 1u) << "the demo offers several markets";
        const std::string code = program.GetBinding(0)->GetMarketCodeByText(name);
        ASSERT_FALSE(code.empty()) << name;
        EXPECT_TRUE(model.IsMarketFilterOn());
        EXPECT_TRUE(model.IsMarketChosen(code));
        QvModel::CMarketMap chosen;
        model.GetChosenMarkets(chosen);
        EXPECT_EQ(chosen.size(), 1u);

        std::vector<std::string> shown;
        EXPECT_TRUE(program_test::OnModal(program, 33473, "Настройка рынков", [&](HWND dialog) {
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_MARKETS_CHOSEN_ONLY), BST_CHECKED);
            const HWND right = GetDlgItem(dialog, IDC_MARKETS_CHOSEN);
            for (HTREEITEM market : TreeMarkets(right)) shown.push_back(TreeItemText(right, market));
            program_test::ClickButton(dialog, IDCANCEL);
        }));
        EXPECT_EQ(shown, std::vector<std::string>{name});
    });
}

// "Регулировать трафик..." over the first server's blocks: one instrument of a block moved to the right
// in the chosen-instruments mode is stored as that block's list, and the data-on-demand manager asks
// the server for that instrument's rows.
TEST(FrameDialogsRun, TheTrafficChoiceAsksForTheInstrumentsMovedToTheRight) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CSettings& settings = *GetAdminController()->GetSettings();
        ASSERT_FALSE(settings.m_dataOnDemand.enabled);
        std::string block, instrument;
        EXPECT_TRUE(program_test::OnModal(program, 33373, "Настройка входящего трафика", [&](HWND dialog) {
            const HWND left = GetDlgItem(dialog, IDC_TRAFFIC_AVAILABLE);
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_TRAFFIC_ALL), BST_CHECKED);
            EXPECT_FALSE(Enabled(dialog, IDC_TRAFFIC_ADD));
            for (HTREEITEM root = TreeRelative(left, nullptr, TVGN_ROOT); root && block.empty();
                 root = TreeRelative(left, root, TVGN_NEXT)) {
                const HTREEITEM first = TreeRelative(left, root, TVGN_CHILD);
                if (!first || !TreeRelative(left, first, TVGN_NEXT)) continue;
                block = TreeItemText(left, root);
                instrument = TreeItemText(left, first);
                program_test::ClickControl(ui_input::ControlOf(dialog, IDC_TRAFFIC_CHOSEN_ONLY));
                EXPECT_TRUE(program_test::ClickTreeItem(left, first));
                program_test::ClickButton(dialog, IDC_TRAFFIC_ADD);
            }
            program_test::Grab(platform::ui::FindWindow(dialog)->widget, "traffic-control");
            program_test::ClickButton(dialog, IDOK);
        }));
        ASSERT_FALSE(block.empty()) << "the demo offers a block with several instruments";
        const SDataOnDemandSettings& stored = settings.m_dataOnDemand;
        EXPECT_TRUE(stored.enabled);
        ASSERT_EQ(stored.blocks.count(block), 1u) << block;
        EXPECT_TRUE(stored.blocks.at(block).enabled);
        EXPECT_EQ(stored.blocks.at(block).tickers, std::vector<std::string>{instrument});
        auto* manager = program.GetBinding(0)->GetController().FindService<CDataOnDemandManager>(
            EServerService::DataOnDemand);
        ASSERT_NE(manager, nullptr);
        const auto& requests = manager->GetInstrumentRequests();
        const auto table = requests.find(manager->GetQuotesTable(block));
        ASSERT_NE(table, requests.end()) << "no instrument of the block was asked for";
        EXPECT_EQ(table->second.size(), 1u);
        EXPECT_EQ(table->second.count(instrument), 1u);
    });
}

// The settings sheet's OK puts timer 5 (the ruble portfolio's valuation) in step with the trade
// settings: it runs only while the portfolio is valued with a period.
TEST(FrameDialogsRun, ThePortfolioTimerRunsOnlyWhileThePortfolioIsValuedWithAPeriod) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        const HWND frame = program.GetMainWindow();
        EXPECT_FALSE(mainframe::StopMainFrameTimer(frame, mainframe::kPortfolioTimer)) << "off by default";
        STradeSettings& trade = GetAdminController()->GetSettings()->m_trade;
        const struct {
            bool use;
            int seconds;
            bool runs;
        } cases[] = {{true, 30, true}, {true, 0, false}, {false, 30, false}};
        for (const auto& c : cases) {
            trade.UsePortfolio = c.use;
            trade.TimerRubPortfolioEstimate = c.seconds;
            ASSERT_TRUE(program_test::EditSettings(program, -1, [](HWND, HWND) {}));
            EXPECT_EQ(mainframe::StopMainFrameTimer(frame, mainframe::kPortfolioTimer), c.runs)
                << c.use << " " << c.seconds;
        }
    });
}

// With a period the timer has an open portfolio view value its positions in roubles: the demo trader's
// 30 shares of VWHY, which the server sends without their current value.
TEST(FrameDialogsRun, ThePortfolioTimerValuesTheOpenPortfolioViewsPositions) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        program_test::ChooseCommandLater(program, 32903);
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::FindTableView(frame, "PORTFOLIO_TQ"); }, 10s));
        QvDb2::CTable* portfolio =
            program.GetBinding(0)->GetController().GetDataSource()->GetTable("PORTFOLIO_TQ");
        ASSERT_NE(portfolio, nullptr);
        const int rub = portfolio->GetColumnIndex("I_CURRENT_PORTFOLIO_RUB", -1);
        ASSERT_GE(rub, 0);
        const auto value = [&]() -> double {
            return portfolio->GetField(std::int64_t{306}, static_cast<unsigned>(rub)).GetDouble();
        };
        program.Pump(1500ms);
        EXPECT_EQ(value(), 0.0) << "nothing values the positions while the timer is off";

        STradeSettings& trade = GetAdminController()->GetSettings()->m_trade;
        trade.UsePortfolio = true;
        trade.TimerRubPortfolioEstimate = 1;
        ASSERT_TRUE(program_test::EditSettings(program, -1, [](HWND, HWND) {}));
        ASSERT_TRUE(program.PumpUntil([&]() -> bool { return value() > 0; }, 10s));
        // At about the walking last price of 3259 a share.
        EXPECT_NEAR(value(), 30 * 3259.0, 30 * 3259.0 * 0.1);
    });
}
