// The option desk in the running program, against the demo market with option quotes laid over it:
// the desk engine finds its tables at the end of the load, "Менеджер опционов" opens the chosen
// issuer's futures and options, the option model page edits the issuer's volatility, and the desk
// rows follow the moving quotes.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/program/OptionsMarketSupport.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/options/Resource.h"
#include "terminal/tables/Table.h"

using program_test::CDemoRun;
using program_test::OptionsMarket;
using program_test::Scenario;
using namespace std::chrono_literals;

namespace {

CCalculationOption* Desk(program::CProgram& program) {
    CServerControllerBinding* first = program.GetBinding(0);
    return first ? first->GetController().GetCalculationOption() : nullptr;
}

// A desk value of a code on a board; empty when the desk has no such row.
CVarType DeskValue(program::CProgram& program, const char* table, const char* code, const char* board,
                   const char* acronym) {
    QvDb2::CTable* index =
        program.GetBinding(0)->GetController().GetDataSource()->FindTable((std::string(table) + "*").c_str());
    if (!index) return {};
    const std::int32_t key = index->FindIndexedKey(code, board);
    if (key < 0) return {};
    try {
        const QvDb2::CRow row = index->GetRow(CVarType(static_cast<int>(key)));
        return row.GetField(*index, acronym);
    } catch (...) {
        return {};
    }
}

}  // namespace

TEST(OptionDeskRun, TheOptionManagerOpensTheIssuersDeskAndItsRowsFollowTheQuotes) {
    CDemoRun run(OptionsMarket());
    std::vector<std::string> issuers;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(program.PumpUntil([&] { return Desk(program) && Desk(program)->IsReady(); }, 20s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        // Idle time updates the command states; the test calls it as the loop would.
        frame.OnIdle();
        ASSERT_TRUE(frame.UIIsEnabled(33406));

        ASSERT_TRUE(program_test::OnModal(program, 33406, "Менеджер опционов", [&](HWND dialog) {
            const HWND list = GetDlgItem(dialog, IDC_EMITENT_LIST);
            for (LRESULT i = 0; i < ::SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
                char text[64] = {};
                ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                issuers.emplace_back(text);
            }
            ::SendMessage(list, LB_SETCURSEL, 0, 0);
            ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
        }));
        EXPECT_EQ(Desk(program)->GetEmitentCount("МануВо"), 1);
        EXPECT_EQ(DeskValue(program, "FUTURES_CALCOPTION", "WRIPH7", "PSFU", "I_STRIKES_COUNT_CALCOPTION")
                      .GetLong(),
                  18)
            << "nine strikes at each of two expiries";
        EXPECT_FALSE(DeskValue(program, "OPTION_CALCOPTION", "WR390000C1", "PSOP", "I_NAME").IsEmpty());
        EXPECT_TRUE(DeskValue(program, "OPTION_CALCOPTION", "ZW31000C1", "PSOP", "I_NAME").IsEmpty());
        // The views show the desk's rows of the issuer (the other issuer's come once it is chosen too).
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                CTableView* futures = program_test::FindTableView(frame, "FUTURES_CALCOPTION*");
                CTableView* options = program_test::FindTableView(frame, "OPTION_CALCOPTION*");
                return futures && options && futures->GetRepresentation()->GetCachedRowCount() == 1 &&
                       options->GetRepresentation()->GetCachedRowCount() >= 4;
            },
            10s));

        // The option model page: the issuer's own volatility, 40, re-prices the desk.
        const double before =
            DeskValue(program, "OPTION_CALCOPTION", "WR390000C1", "PSOP", "I_THEOR_DEPRICATION_CALCOPTION")
                .GetDouble();
        ASSERT_TRUE(program_test::EditSettings(program, -1, [&](HWND sheet, HWND) {
            // After the sheet's own four pages and the trade page.
            SendMessage(sheet, PSM_SETCURSEL, 5, 0);
            const HWND page = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            ASSERT_NE(GetDlgItem(page, IDC_OPTMODEL_VOLATILITY), nullptr);
            SetDlgItemText(page, IDC_OPTMODEL_VOLATILITY, "40");
            SendMessage(page, WM_COMMAND, MAKEWPARAM(IDC_OPTMODEL_VOLATILITY, CBN_EDITCHANGE),
                        reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_OPTMODEL_VOLATILITY)));
        }));
        EXPECT_EQ(program.GetController()->GetSettings()->m_optionsCalcItems.at("МануВо").volty, 40);
        const double after =
            DeskValue(program, "OPTION_CALCOPTION", "WR390000C1", "PSOP", "I_THEOR_DEPRICATION_CALCOPTION")
                .GetDouble();
        EXPECT_GT(after, before);

        // The walk moves the quotes; the desk's option rows move with them.
        const auto snapshot = [&] {
            std::vector<double> values;
            for (const char* code : {"WR390000C1", "WR400000C1", "WR390000P3", "WR400000P3"})
                for (const char* acronym : {"I_LAST", "I_DELTA_CALCOPTION", "I_IV_CALCOPTION"})
                    values.push_back(
                        DeskValue(program, "OPTION_CALCOPTION", code, "PSOP", acronym).GetDouble());
            return values;
        };
        const std::vector<double> first = snapshot();
        EXPECT_TRUE(program.PumpUntil([&] { return snapshot() != first; }, 90s));
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "option-desk");
    });
    EXPECT_EQ(issuers, (std::vector<std::string>{"МануВо", "СлобВо"}));
}
