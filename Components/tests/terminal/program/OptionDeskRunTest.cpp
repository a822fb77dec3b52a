// The option desk in the running program, against the demo market with option quotes laid over it:
// the desk engine finds its tables at the end of the load, "Менеджер опционов" opens the chosen
// issuer's futures and options, the option model page edits the issuer's volatility, the desk rows
// follow the moving quotes, and "Расчет ГО" logs in to our stand-in of the margin library.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>
#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/mainframe/settings/ui/PageControls.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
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

// After the sheet's own four pages, the trade page and "Опционы".
constexpr int kGoLibraryPage = 6;

void TypeEdited(HWND page, int id, const char* text) {
    SetDlgItemText(page, id, text);
    SendMessage(page, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

bool Logged(program::CProgram& program, const std::string& text) {
    const std::vector<std::string> events = program_test::Events(program);
    return std::any_of(events.begin(), events.end(),
                       [&](const std::string& e) { return e.find(text) != std::string::npos; });
}

}  // namespace

TEST(OptionDeskRun, TheOptionManagerOpensTheIssuersDeskAndItsRowsFollowTheQuotes) {
    CDemoRun run(program_test::OptionsMarket("200"));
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

TEST(OptionDeskRun, TheMarginLibraryPageLogsInWithTheDemoLoginAndReportsARefusedOne) {
    CDemoRun run(OptionsMarket());
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(program_test::EditSettings(program, kGoLibraryPage, [&](HWND, HWND page) {
            ASSERT_NE(GetDlgItem(page, IDC_GOLIBRARY_USE), nullptr);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_GOLIBRARY_LOGIN)));
            SendMessage(GetDlgItem(page, IDC_GOLIBRARY_USE), BM_CLICK, 0, 0);
            TypeEdited(page, IDC_GOLIBRARY_LOGIN, "demo");
            TypeEdited(page, IDC_GOLIBRARY_PASSWORD, "p4ss-demo");
        }));
        EXPECT_TRUE(program.PumpUntil([&] { return Logged(program, "Библиотека ГО запущена"); }, 5s));
        const SGoLibrarySettings& stored = program.GetController()->GetSettings()->m_goLibrary;
        EXPECT_TRUE(stored.Using);
        EXPECT_EQ(stored.firmcode, "Fm1");
        EXPECT_EQ(stored.clientcode, "1");

        ASSERT_TRUE(program_test::EditSettings(program, kGoLibraryPage, [&](HWND, HWND page) {
            EXPECT_EQ(settings_ui::ItemText(page, IDC_GOLIBRARY_LOGIN), "demo");
            TypeEdited(page, IDC_GOLIBRARY_LOGIN, "guest");
        }));
        EXPECT_TRUE(program.PumpUntil(
            [&] { return Logged(program, "Ошибка при запуске библиотеки ГО login guest is not accepted"); }, 5s));
        for (const std::string& event : program_test::Events(program))
            EXPECT_EQ(event.find("p4ss-demo"), std::string::npos) << event;
    });
}

// The trader's WRIPH7 positions with the margin library on: one group under its header, the futures'
// margin from the library's rule (two contracts at 40000), the session's change and new position in
// it, and the members re-priced as the futures move.
TEST(OptionDeskRun, TheClientsPositionsFormTheFuturesGroupWithMarginAndFollowTheFutures) {
    CDemoRun run(OptionsMarket("200"));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(program.PumpUntil([&] { return Desk(program) && Desk(program)->IsReady(); }, 20s));
        ASSERT_TRUE(Desk(program)->HasPortfolio());
        ASSERT_TRUE(program_test::EditSettings(program, kGoLibraryPage, [&](HWND, HWND page) {
            SendMessage(GetDlgItem(page, IDC_GOLIBRARY_USE), BM_CLICK, 0, 0);
            TypeEdited(page, IDC_GOLIBRARY_LOGIN, "demo");
        }));
        ASSERT_TRUE(program.PumpUntil([&] { return Logged(program, "Библиотека ГО запущена"); }, 5s));
        ASSERT_TRUE(program_test::OnModal(program, 33406, "Менеджер опционов", [&](HWND dialog) {
            ::SendMessage(GetDlgItem(dialog, IDC_EMITENT_LIST), LB_SETCURSEL, 0, 0);
            ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
        }));
        QvDb2::CTable* desk =
            program.GetBinding(0)->GetController().GetDataSource()->FindTable("PORTFOLIO_CALCOPTION");
        ASSERT_NE(desk, nullptr);
        const auto rows = [&] {
            std::map<std::string, QvDb2::CRow> byName;
            desk->ForEachRow([&](const QvDb2::CRow& row) {
                const bool header = row.GetField(*desk, "I_COLUMN_TYPE_CALCOPTION").GetLong() == 0;
                byName[header ? std::string("header") : row.GetField(*desk, "I_NAME").GetString()] = row;
            });
            return byName;
        };
        const auto value = [&](const QvDb2::CRow& row, const char* acronym) {
            return row.GetField(*desk, acronym).GetDouble();
        };
        // The session sells one more near put and buys the far call.
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                auto now = rows();
                return now.count("WR400000C3") && now.count("WR380000P1") &&
                       value(now["WR380000P1"], "I_PLANNED") == -3;
            },
            20s));
        std::map<std::string, QvDb2::CRow> now = rows();
        for (const char* member : {"header", "WRIPH7", "WR390000C1", "WR380000P1", "WR380000P3", "WR400000C3"})
            EXPECT_EQ(now.count(member), 1u) << member;
        EXPECT_STREQ(now["header"].GetField(*desk, "I_POSITION_NAME_CALCOPTION").GetString(), "WRIPH7");
        EXPECT_EQ(value(now["WRIPH7"], "I_GO_CALCOPTION"), 80000);
        EXPECT_EQ(value(now["WRIPH7"], "I_DELTA_CALCOPTION"), -2);
        EXPECT_GT(value(now["WR380000P1"], "I_DELTA_CALCOPTION"), 0) << "short puts";
        EXPECT_GT(value(now["WR390000C1"], "I_DELTA_CALCOPTION"), 0) << "a long call";
        EXPECT_GE(value(now["header"], "I_GO_CALCOPTION"), 80000);
        CTableView* view = program_test::FindTableView(*program.GetFrame(), "PORTFOLIO_CALCOPTION");
        ASSERT_NE(view, nullptr);
        // The header and the five members.
        EXPECT_TRUE(program.PumpUntil([&] { return view->GetRepresentation()->GetCachedRowCount() == 6; }, 10s));

        // The futures walk: the options' position Greeks move with them.
        const auto greeks = [&] {
            std::vector<double> values;
            auto members = rows();
            for (const char* code : {"WR390000C1", "WR380000P1", "WR380000P3", "WR400000C3"})
                for (const char* acronym : {"I_DELTA_CALCOPTION", "I_GAMMA_CALCOPTION", "I_VEGA_CALCOPTION"})
                    values.push_back(value(members[code], acronym));
            return values;
        };
        const std::vector<double> first = greeks();
        EXPECT_TRUE(program.PumpUntil([&] { return greeks() != first; }, 90s));
        program_test::Grab(platform::ui::WidgetOf(view->GetList()), "option-portfolio");
    });
}
