// The option desk in the running program, against the demo market with option quotes laid over it:
// the desk engine finds its tables at the end of the load, "Менеджер опционов" opens the chosen
// issuer's futures and options, the option model page edits the issuer's volatility, the desk rows
// follow the moving quotes, and "Расчет ГО" logs in to our stand-in of the margin library.
#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>
#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/controls/ui/PageControls.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/options/Resource.h"
#include "terminal/tables/Table.h"
#include "terminal/app/ProgramFolders.h"
#include "platform/text/Text.h"
#include "terminal/tableview/ui/OptionCalculatorView.h"
#include "terminal/templates/TemplateStore.h"
#include "common/Shell.h"
#include "common/TempDir.h"

using program_test::CDemoRun;
using program_test::OptionsMarket;
using program_test::Scenario;
using namespace std::chrono_literals;

namespace {

// Null while the program has no binding yet, so the waits below test the pointer before they ask
// IsReady. Once such a wait has passed, the tests dereference the result without another check.
CCalculationOption* Desk(program::CProgram& program) {
    CServerControllerBinding* first = program.GetBinding(0);
    return first ? first->GetController().GetCalculationOption() : nullptr;
}

// A desk value of a code on a board; empty when the desk has no such row.
CVarType DeskValue(program::CProgram& program, const char* table, const char* code, const char* board,
                   const char* acronym) {
    // The asterisk is added here, so callers pass the bare table name, while the view lookups
    // below spell it out as "FUTURES_CALCOPTION*". Binding 0 is used unchecked: call this only
    // after the load has been waited for.
    QvDb2::CTable* index =
        program.GetBinding(0)->GetController().GetDataSource()->FindTable((std::string(table) + "*").c_str());
    if (!index) return {};
    // The index finds the row by code and board together, and a negative key means that no such
    // row exists. That is how a test proves an instrument is absent from the desk.
    const std::int32_t key = index->FindIndexedKey(code, board);
    if (key < 0) return {};
    // A throw while reading the row or the field also gives the empty value. A missing table, row
    // or column therefore all look alike to the caller.
    try {
        const QvDb2::CRow row = index->GetRow(CVarType(static_cast<int>(key)));
        return row.GetField(*index, acronym);
    } catch (...) {
        return {};
    }
}

// After the sheet's own four pages, the trade page and "Опционы".
constexpr int kGoLibraryPage = 6;

// The id is looked up on the page itself, so the caller has to pass the page's window and not the
// sheet's.
void TypeEdited(HWND page, int id, const char* text) { program_test::Retype(GetDlgItem(page, id), text); }

// Matches a part of any event that Events returns, not just the latest one. A wait on a text that
// an earlier step already logged would pass at once, so each step needs a text of its own.
bool Logged(program::CProgram& program, const std::string& text) {
    const std::vector<std::string> events = program_test::Events(program);
    return std::any_of(events.begin(), events.end(),
                       [&](const std::string& e) { return e.find(text) != std::string::npos; });
}

// A right click on the pane's first row and the choice of `path` in the menu it opens.
void ChooseOnPane(CTableView_OptionCalculator& pane, const std::vector<std::string>& path) {
    // Receives the reason when the click or the menu choice fails, and is printed with the
    // failure. The check is an EXPECT, so the caller goes on after a failed choice.
    std::string why;
    EXPECT_TRUE(ui_input::RightClickAndChoose(pane.GetList(),
                                              program_test::ListCellPoint(pane.GetList(), 0, 0), path, &why))
        << why;
}

}  // namespace

TEST(OptionDeskRun, TheOptionManagerOpensTheIssuersDeskAndItsRowsFollowTheQuotes) {
    CDemoRun run(program_test::OptionsMarket("200"));
    // Filled inside the manager dialog but compared after the run, so it lives outside the lambda.
    // A failed ASSERT leaves only the lambda it stands in, and the comparison at the end still
    // runs.
    std::vector<std::string> issuers;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        // The desk gets a wait of its own after the load: being logged in and loaded does not by
        // itself mean that the desk is ready.
        ASSERT_TRUE(program.PumpUntil([&] { return Desk(program) && Desk(program)->IsReady(); }, 20s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        // The menu bar's item is chosen only when it is not greyed.

        ASSERT_TRUE(program_test::OnModal(program, 33406, "Менеджер опционов", [&](HWND dialog) {
            const HWND list = GetDlgItem(dialog, IDC_EMITENT_LIST);
            // Reads every entry before choosing, because the order matters too: entry 0 is the one
            // selected below, and the check after the run pins it to "МануВо".
            for (LRESULT i = 0; i < ::SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
                char text[64] = {};
                ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                issuers.emplace_back(text);
            }
            ::SendMessage(list, LB_SETCURSEL, 0, 0);
            program_test::ClickButton(dialog, IDOK);
        }));
        // One issuer counted for the one choice made in the manager.
        EXPECT_EQ(Desk(program)->GetEmitentCount("МануВо"), 1);
        EXPECT_EQ(DeskValue(program, "FUTURES_CALCOPTION", "WRIPH7", "PSFU", "I_STRIKES_COUNT_CALCOPTION")
                      .GetLong(),
                  18)
            << "nine strikes at each of two expiries";
        // The first check proves that the table and the I_NAME column can be read. The empty value
        // in the second can then only mean that ZW31000C1 has no row, because its issuer was not
        // chosen.
        EXPECT_FALSE(DeskValue(program, "OPTION_CALCOPTION", "WR390000C1", "PSOP", "I_NAME").IsEmpty());
        EXPECT_TRUE(DeskValue(program, "OPTION_CALCOPTION", "ZW31000C1", "PSOP", "I_NAME").IsEmpty());
        // The views show the desk's rows of the issuer (the other issuer's come once it is chosen too).
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                // Both views are looked up again at each poll and may still be null, so the row
                // counts are read only once both exist.
                CTableView* futures = program_test::FindTableView(frame, "FUTURES_CALCOPTION*");
                CTableView* options = program_test::FindTableView(frame, "OPTION_CALCOPTION*");
                return futures && options && futures->GetRepresentation()->GetCachedRowCount() == 1 &&
                       options->GetRepresentation()->GetCachedRowCount() >= 4;
            },
            10s));

        // Every column is headed by the catalog's caption, never by its acronym.
        for (const char* table : {"FUTURES_CALCOPTION*", "OPTION_CALCOPTION*"}) {
            // The header control belongs to the list and is asked from it. Its item count bounds
            // the loop, so each column the view shows is checked, whatever the set of columns is.
            const HWND list = program_test::FindTableView(frame, table)->GetList();
            const HWND header = reinterpret_cast<HWND>(::SendMessage(list, LVM_GETHEADER, 0, 0));
            for (int c = 0; c < ::SendMessage(header, HDM_GETITEMCOUNT, 0, 0); ++c)
                EXPECT_EQ(program_test::ListColumnCaption(list, c).find("I_"), std::string::npos)
                    << table << ": " << program_test::ListColumnCaption(list, c);
        }

        // The option model page: the issuer's own volatility, 40, re-prices the desk.
        const double before =
            DeskValue(program, "OPTION_CALCOPTION", "WR390000C1", "PSOP", "I_THEOR_DEPRICATION_CALCOPTION")
                .GetDouble();
        // Unlike the margin library tests, this one passes -1 and turns to the page itself. The
        // four own pages take indices 0 to 3 and the trade page 4, so the option model page is tab
        // 5.
        ASSERT_TRUE(program_test::EditSettings(program, -1, [&](HWND sheet, HWND) {
            // After the sheet's own four pages and the trade page.
            program_test::ClickSheetTab(sheet, 5);
            // The page's handle is asked from the sheet after the tab click; asked earlier, it
            // would be the handle of the page shown before.
            const HWND page = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            ASSERT_NE(GetDlgItem(page, IDC_OPTMODEL_VOLATILITY), nullptr);
            program_test::Retype(GetDlgItem(page, IDC_OPTMODEL_VOLATILITY), "40");
        }));
        // Read without any further wait: both the stored volatility and the re-priced desk have to
        // be in place when EditSettings returns.
        EXPECT_EQ(program.GetController()->GetSettings()->m_optionsCalcItems.at("МануВо").volty, 40);
        const double after =
            DeskValue(program, "OPTION_CALCOPTION", "WR390000C1", "PSOP", "I_THEOR_DEPRICATION_CALCOPTION")
                .GetDouble();
        // Only the direction is checked. The size of the change depends on quotes that move while
        // the test runs.
        EXPECT_GT(after, before);

        // The walk moves the quotes; the desk's option rows move with them.
        const auto snapshot = [&] {
            // Four options by three columns give twelve values in a fixed order, so two snapshots
            // can be compared as whole vectors, and a change in any one value makes them differ.
            std::vector<double> values;
            for (const char* code : {"WR390000C1", "WR400000C1", "WR390000P3", "WR400000P3"})
                for (const char* acronym : {"I_LAST", "I_DELTA_CALCOPTION", "I_IV_CALCOPTION"})
                    values.push_back(
                        DeskValue(program, "OPTION_CALCOPTION", code, "PSOP", acronym).GetDouble());
            return values;
        };
        // Taken after the volatility edit has been applied. A snapshot from before it would differ
        // because of the edit, and the wait would pass without any quote having moved.
        const std::vector<double> first = snapshot();
        EXPECT_TRUE(program.PumpUntil([&] { return snapshot() != first; }, 90s));
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "option-desk");
    });
    // Both issuers are offered, and in this order, which is what makes entry 0 in the dialog
    // "МануВо".
    EXPECT_EQ(issuers, (std::vector<std::string>{"МануВо", "СлобВо"}));
}

TEST(OptionDeskRun, TheMarginLibraryPageLogsInWithTheDemoLoginAndReportsARefusedOne) {
    CDemoRun run(OptionsMarket());
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(program_test::EditSettings(program, kGoLibraryPage, [&](HWND, HWND page) {
            ASSERT_NE(GetDlgItem(page, IDC_GOLIBRARY_USE), nullptr);
            // The login can be typed only after the use mark is set, so the click has to come
            // before the two edits.
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_GOLIBRARY_LOGIN)));
            program_test::ClickButton(page, IDC_GOLIBRARY_USE);
            TypeEdited(page, IDC_GOLIBRARY_LOGIN, "demo");
            TypeEdited(page, IDC_GOLIBRARY_PASSWORD, "p4ss-demo");
        }));
        // This event is the sign that the library accepted the login; the stored settings are
        // looked at after it.
        EXPECT_TRUE(program.PumpUntil([&] { return Logged(program, "Библиотека ГО запущена"); }, 5s));
        const SGoLibrarySettings& stored = program.GetController()->GetSettings()->m_goLibrary;
        EXPECT_TRUE(stored.Using);
        // Neither the firm code nor the client code was typed on the page, yet both have to be in
        // the settings by now.
        EXPECT_EQ(stored.firmcode, "Fm1");
        EXPECT_EQ(stored.clientcode, "1");

        // The use mark is left alone this time, since another click would switch the library off.
        // Only the login changes, and finding "demo" in it first shows that the page was filled
        // from the stored settings.
        ASSERT_TRUE(program_test::EditSettings(program, kGoLibraryPage, [&](HWND, HWND page) {
            EXPECT_EQ(settings_ui::ItemText(page, IDC_GOLIBRARY_LOGIN), "demo");
            TypeEdited(page, IDC_GOLIBRARY_LOGIN, "guest");
        }));
        // The expected text holds the refused login, so it cannot be matched by anything the
        // accepted login logged.
        EXPECT_TRUE(program.PumpUntil(
            [&] { return Logged(program, "Ошибка при запуске библиотеки ГО login guest is not accepted"); },
            5s));
        // Done last, so that the events of both the accepted and the refused login are searched.
        // The password must not show up in any of them.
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
        // The portfolio rows checked below need this, so the test stops here if the desk has none.
        ASSERT_TRUE(Desk(program)->HasPortfolio());
        // Only the mark and the login are set here; the password is left as the page has it.
        ASSERT_TRUE(program_test::EditSettings(program, kGoLibraryPage, [&](HWND, HWND page) {
            program_test::ClickButton(page, IDC_GOLIBRARY_USE);
            TypeEdited(page, IDC_GOLIBRARY_LOGIN, "demo");
        }));
        // The library is running before the issuer is chosen, so the margins checked below can
        // come from it.
        ASSERT_TRUE(program.PumpUntil([&] { return Logged(program, "Библиотека ГО запущена"); }, 5s));
        ASSERT_TRUE(program_test::OnModal(program, 33406, "Менеджер опционов", [&](HWND dialog) {
            program_test::ClickListBoxItem(GetDlgItem(dialog, IDC_EMITENT_LIST), 0);
            program_test::ClickButton(dialog, IDOK);
        }));
        // Looked up by its exact name, without the asterisk that DeskValue adds. The lambdas below
        // keep using this pointer until the run ends.
        QvDb2::CTable* desk =
            program.GetBinding(0)->GetController().GetDataSource()->FindTable("PORTFOLIO_CALCOPTION");
        ASSERT_NE(desk, nullptr);
        // Indexes the table's rows by instrument name so that the checks do not depend on row
        // order. Rows with the same name would fall on one key and hide each other; the view's row
        // count further down is what would show a duplicate.
        const auto rows = [&] {
            std::map<std::string, QvDb2::CRow> byName;
            desk->ForEachRow([&](const QvDb2::CRow& row) {
                // Column type 0 marks the group's header row. It gets a key of its own because its
                // title, "WRIPH7", is also the name of the futures member.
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
                // The counts are tested before the map is indexed, because operator[] would add an
                // empty row for a missing name. A planned position of -3 shows that the session's
                // sale is counted in: without it the put would be one contract less short.
                auto now = rows();
                return now.count("WR400000C3") && now.count("WR380000P1") &&
                       value(now["WR380000P1"], "I_PLANNED") == -3;
            },
            20s));
        std::map<std::string, QvDb2::CRow> now = rows();
        // On a map a count is 0 or 1, so this checks presence only.
        for (const char* member :
             {"header", "WRIPH7", "WR390000C1", "WR380000P1", "WR380000P3", "WR400000C3"})
            EXPECT_EQ(now.count(member), 1u) << member;
        EXPECT_STREQ(now["header"].GetField(*desk, "I_POSITION_NAME_CALCOPTION").GetString(), "WRIPH7");
        // Two contracts at 40000 each: 2 x 40000 = 80000. The position is short, but the margin is
        // counted on its size and stays positive.
        EXPECT_EQ(value(now["WRIPH7"], "I_GO_CALCOPTION"), 80000);
        // A futures contract has a delta of 1, so being short two contracts gives 2 x -1 = -2.
        EXPECT_EQ(value(now["WRIPH7"], "I_DELTA_CALCOPTION"), -2);
        // These are position Greeks, the option's Greek times the signed quantity. A put's delta
        // is negative and so is a short quantity, so the product is positive: a delta of -0.2 held
        // at -3 would give 0.6.
        EXPECT_GT(value(now["WR380000P1"], "I_DELTA_CALCOPTION"), 0) << "short puts";
        EXPECT_GT(value(now["WR390000C1"], "I_DELTA_CALCOPTION"), 0) << "a long call";
        // A lower bound only: the group's margin has to cover at least the 80000 of its futures.
        EXPECT_GE(value(now["header"], "I_GO_CALCOPTION"), 80000);
        CTableView* view = program_test::FindTableView(*program.GetFrame(), "PORTFOLIO_CALCOPTION");
        ASSERT_NE(view, nullptr);
        // The header and the five members.
        EXPECT_TRUE(
            program.PumpUntil([&] { return view->GetRepresentation()->GetCachedRowCount() == 6; }, 10s));

        // The futures walk: the options' position Greeks move with them.
        const auto greeks = [&] {
            // The rows are read anew on each call. Four members by three Greeks give twelve values
            // in a fixed order, and a change in any one ends the wait below.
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

// The desk as the user opens it: one window of seven panes with the issuer's rows, the calls green and
// the puts red; a series folds in the three lists; the desktop keeps it and brings it back.
TEST(OptionDeskRun, TheDeskOpensAsOneSplitWindowAndComesBackWithTheDesktop) {
    CDemoRun run(OptionsMarket());
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(program.PumpUntil([&] { return Desk(program) && Desk(program)->IsReady(); }, 20s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(program_test::OnModal(program, 33406, "Менеджер опционов", [&](HWND dialog) {
            program_test::ClickListBoxItem(GetDlgItem(dialog, IDC_EMITENT_LIST), 0);
            program_test::ClickButton(dialog, IDOK);
        }));
        // Searches the frame's children on every call instead of keeping a pointer. The desk
        // window is closed and restored later in this test, and a pointer to the first one would
        // be stale by then. Null when no split window is open.
        const auto desk = [&]() -> mainframe::CSplitChildFrame* {
            for (IChildWindowConfiguration* child : frame.GetChildWindows())
                if (auto* split = dynamic_cast<mainframe::CSplitChildFrame*>(child)) return split;
            return nullptr;
        };
        // Panes are found by their kind, so the checks do not depend on where a pane sits in the
        // split. Null when there is no desk or no such pane.
        const auto pane = [&](int kind) -> CTableView_OptionCalculator* {
            if (!desk()) return nullptr;
            for (CTableView_OptionCalculator* view : desk()->CollectPaneViews())
                if (view->GetViewKind() == kind) return view;
            return nullptr;
        };
        // A missing pane gives -1 and an empty one 0, so a wait can poll this while the desk is
        // still being built.
        const auto rows = [&](int kind) {
            CTableView_OptionCalculator* view = pane(kind);
            return view ? static_cast<int>(view->GetRepresentation()->GetCachedRowCount()) : -1;
        };
        ASSERT_NE(desk(), nullptr);
        EXPECT_EQ(desk()->CollectPaneViews().size(), 7u);
        char title[128] = {};
        GetWindowText(desk()->m_hWnd, title, sizeof title);
        EXPECT_STREQ(title, "Менеджер опционов МануВо");
        // Two expiries of nine strikes, each under its series' row; the trader's positions.
        ASSERT_TRUE(program.PumpUntil(
            [&] { return rows(kOptionViewCalls) == 20 && rows(kOptionViewPuts) == 20; }, 20s));
        // The same sum as for the calls and the puts: two series of nine strikes, each with a row
        // of its own, 2 x (9 + 1) = 20.
        EXPECT_EQ(rows(kOptionViewStrikes), 20);
        EXPECT_GE(rows(kOptionViewFutures), 1);
        EXPECT_GE(rows(kOptionViewQuotes), 1);
        // At least a group header and one position under it.
        EXPECT_TRUE(program.PumpUntil([&] { return rows(kOptionViewPortfolio) >= 2; }, 10s));
        program.Pump(300ms);
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "option-desk-window");

        // "Настройки окна" of the calls opens the desk's sheet on the options' look; its grid switched
        // off, every option list draws without it.
        const bool grid = pane(kOptionViewCalls)->FindTableSettings()->useGrid;
        ASSERT_TRUE(program_test::ActOnModal(
            program, "Настройки окна", [&] { ChooseOnPane(*pane(kOptionViewCalls), {"Настройки окна"}); },
            [&](HWND sheet) {
                const HWND look = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
                // The sheet was opened from the calls, and the area list has to come up already
                // set to entry 1 for them.
                EXPECT_EQ(SendDlgItemMessage(look, IDC_OPTCALC_AREA, CB_GETCURSEL, 0, 0), 1);
                program_test::ClickControl(GetDlgItem(look, IDC_OPTCALC_GRID));
                program_test::Grab(platform::ui::WidgetOf(sheet), "option-desk-settings");
                program_test::ClickButton(sheet, IDOK);
            }));
        // Changed from the calls but read from the puts: the two panes have to see the same
        // setting.
        EXPECT_EQ(pane(kOptionViewPuts)->FindTableSettings()->useGrid, !grid);
        for (const int kind : {kOptionViewCalls, kOptionViewPuts})
            EXPECT_EQ((SendMessage(pane(kind)->GetList(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) &
                       LVS_EX_GRIDLINES) != 0,
                      grid)
                << kind;

        // The template manager makes a calculator template in the same sheet, named after the first
        // free number.
        std::string proposed;
        ASSERT_TRUE(program_test::ActOnModal(
            program, "Управление шаблонами",
            [&] {
                ChooseOnPane(*pane(kOptionViewCalls), {"Применить шаблон", "Управление шаблонами..."});
            },
            [&](HWND manager) {
                // The click on 1459 below opens a second modal sheet and does not return until
                // that sheet is closed. The sheet therefore has to be answered from a timer that
                // is started before the click and keeps ticking while the sheet is open.
                QTimer sheet;
                QObject::connect(&sheet, &QTimer::timeout, [&] {
                    const HWND window = GetActiveWindow();
                    char caption[64] = {};
                    if (window) GetWindowText(window, caption, sizeof caption);
                    // Ticks that come before the sheet is the active window do nothing. The
                    // caption starts out empty, so having no active window counts as no match.
                    if (std::string(caption) != "Новый шаблон") return;
                    // Stopped before anything is pressed, so that a further tick cannot answer the
                    // same sheet twice.
                    sheet.stop();
                    const HWND look =
                        reinterpret_cast<HWND>(SendMessage(window, PSM_GETCURRENTPAGEHWND, 0, 0));
                    char name[64] = {};
                    GetDlgItemText(look, IDC_OPTCALC_NAME, name, sizeof name);
                    proposed = name;
                    program_test::ClickButton(window, IDOK);
                });
                sheet.start(20);
                program_test::ClickButton(manager, 1459);
                // Reached only after the inner sheet has closed, and it closes the manager in its
                // turn.
                program_test::ClickButton(manager, IDOK);
            }));
        EXPECT_EQ(proposed, "Новый шаблон 1");
        std::vector<std::string> names;
        // Asks the template store itself, so the name must have been saved and not merely
        // proposed.
        GetTemplateNames(names, kTemplateOptionCalc);
        EXPECT_NE(std::find(names.begin(), names.end(), "Новый шаблон 1"), names.end());

        // A series folds in all three lists.
        ASSERT_TRUE(pane(kOptionViewPuts)->ToggleGroup(0));
        EXPECT_TRUE(program.PumpUntil([&] { return rows(kOptionViewCalls) == 11; }, 5s));
        EXPECT_EQ(rows(kOptionViewStrikes), 11);
        EXPECT_EQ(rows(kOptionViewPuts), 11);

        testing_support::TempDir dir;
        const std::string file = dir.file("desktop.xml");
        // The file serves the XPath checks only; the desktop restored below comes from the
        // separate capture in memory.
        ASSERT_TRUE(frame.SaveDesktopToFile(file));
        const auto xpath = [&](const char* path) { return program_test::XPathOf(file, path); };
        EXPECT_EQ(xpath("count(//*[@atype=\"7\"])"), "1");
        // One table configuration for each of the seven panes, all inside the one desk's split.
        EXPECT_EQ(xpath("count(//*[@atype=\"7\"]/split//tableconfig)"), "7");
        // Nine strikes with a call and a put each make 18, the count for one series; two series
        // would make 36.
        EXPECT_EQ(xpath("count(//expandedgroups/group)"), "18") << "the series' calls and puts";
        SDesktopConfig saved;
        // Captured after the fold and before the windows are closed, so that the folded series is
        // part of what is restored.
        ASSERT_TRUE(frame.CaptureDesktop(saved));
        frame.CloseAllWindows();
        program.Pump(200ms);
        ASSERT_EQ(desk(), nullptr);
        // Closing the desk window gives up its issuer, and restoring the window below has to bring
        // the count back to 1.
        EXPECT_EQ(Desk(program)->GetEmitentCount("МануВо"), 0);
        frame.RestoreDesktop(saved);
        ASSERT_TRUE(program.PumpUntil([&] { return desk() != nullptr; }, 5s));
        ShowWindow(desk()->m_hWnd, SW_SHOW);
        EXPECT_EQ(desk()->CollectPaneViews().size(), 7u);
        // Each poll finds the restored window through the lambdas. 11 rows and not 20 show that
        // the fold came back as well.
        EXPECT_TRUE(program.PumpUntil(
            [&] { return rows(kOptionViewCalls) == 11 && rows(kOptionViewPuts) == 11; }, 20s))
            << "back with its series folded";
        EXPECT_EQ(Desk(program)->GetEmitentCount("МануВо"), 1);
        program.Pump(300ms);
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "option-desk-restored");
    });
}

// A position named in the modulator and filled by a drop from the calls keeps its instruments in its
// point file, from which the next run brings it back; deleted, it takes the file with it.
TEST(OptionDeskRun, APositionBuiltOnTheDeskComesBackAfterARestartThroughItsPointFile) {
    // One object serves both runs of this test, so what the first run leaves on disk is there for
    // the second.
    CDemoRun run(OptionsMarket());
    // The file is named after the position. The name is a Cp1251 literal and is converted to UTF-8
    // to give the path on disk.
    const std::string file = GetModelatorPointsFolder() + platform::text::Cp1251ToUtf8("Стрэддл.pt");
    // Flattens the position into text that can be compared whole: "group" for its own row, then
    // one line for each instrument. Without the table or the position the result is empty, which
    // the last step uses to see the deletion.
    const auto members = [](program::CProgram& program) {
        std::vector<std::string> found;
        QvDb2::CTable* table =
            program.GetBinding(0)->GetController().GetDataSource()->FindTable("DIDEDEZ_CALCOPTION");
        if (!table) return found;
        table->ForEachRow([&](const QvDb2::CRow& row) {
            if (std::string(row.GetField(*table, "I_POSITION_NAME_CALCOPTION").GetString()) != "Стрэддл")
                return;
            if (row.GetField(*table, "I_COLUMN_TYPE_CALCOPTION").GetLong() == 0) {
                // Put at the front wherever the row stands in the table, so the expected list can
                // always begin with "group".
                found.insert(found.begin(), "group");
                return;
            }
            char text[96];
            // Name, signed quantity and open price, for example "WR370000C1 -3 125.5". %g keeps
            // six significant digits, so the expected text has to be made with the same format.
            std::snprintf(text, sizeof text, "%s %ld %g",
                          row.GetField(*table, "I_NAME_CALCOPTION").GetString(),
                          static_cast<long>(row.GetField(*table, "I_QUANTITY_CALCOPTION").GetLong()),
                          row.GetField(*table, "I_OPEN_PRICE_CALCOPTION").GetDouble());
            found.emplace_back(text);
        });
        return found;
    };
    // Returns an open desk, or null when a wait runs out or no desk appears. Both runs call it,
    // and its first two waits pass at once if they have already been met.
    const auto openDesk = [](program::CProgram& program) -> mainframe::CSplitChildFrame* {
        if (!program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s)) return nullptr;
        if (!program.PumpUntil([&] { return Desk(program) && Desk(program)->IsReady(); }, 20s))
            return nullptr;
        mainframe::CMainFrame& frame = *program.GetFrame();
        const auto found = [&]() -> mainframe::CSplitChildFrame* {
            for (IChildWindowConfiguration* child : frame.GetChildWindows())
                if (auto* split = dynamic_cast<mainframe::CSplitChildFrame*>(child)) return split;
            return nullptr;
        };
        // The desktop of the last run brings its desk back.
        if (program.PumpUntil([&] { return found() != nullptr; }, 1s)) return found();
        program_test::OnModal(program, 33406, "Менеджер опционов", [&](HWND dialog) {
            program_test::ClickListBoxItem(GetDlgItem(dialog, IDC_EMITENT_LIST), 0);
            program_test::ClickButton(dialog, IDOK);
        });
        return found();
    };
    const auto pane = [](mainframe::CSplitChildFrame& desk, int kind) -> CTableView_OptionCalculator* {
        for (CTableView_OptionCalculator* view : desk.CollectPaneViews())
            if (view->GetViewKind() == kind) return view;
        return nullptr;
    };

    // The member as the first run sold it.
    std::string sold;
    run.Run([&](program::CProgram& program) {
        mainframe::CSplitChildFrame* desk = openDesk(program);
        ASSERT_NE(desk, nullptr);
        ShowWindow(desk->m_hWnd, SW_MAXIMIZE);
        CTableView_OptionCalculator& modulator = *pane(*desk, kOptionViewModulator);
        CTableView_OptionCalculator& calls = *pane(*desk, kOptionViewCalls);
        // With all 20 rows shown, row 0 is the first series' own row and row 1 its first call, the
        // one that is dragged below.
        ASSERT_TRUE(
            program.PumpUntil([&] { return calls.GetRepresentation()->GetCachedRowCount() == 20; }, 20s));

        // A double click in the empty modulator asks for the position's name.
        ASSERT_TRUE(program_test::ActOnModal(
            program, "Добавление позиции",
            [&] { ui_input::DoubleClick(modulator.GetList(), ui_input::CentreOf(modulator.GetList())); },
            [](HWND dialog) {
                program_test::Retype(dialog, IDC_POSITION_NAME, "Стрэддл");
                program_test::ClickButton(dialog, IDOK);
            }));
        // A new position has its group row and no instruments yet.
        ASSERT_TRUE(
            program.PumpUntil([&] { return members(program) == std::vector<std::string>{"group"}; }, 5s));

        // The first call dropped onto it, sold three at its bid.
        SDragDropData data;
        // Checks the drag's contents and the modulator's answer to them directly, before the mouse
        // repeats the same drop. A failure here is then told apart from one in the mouse handling.
        ASSERT_TRUE(calls.GetRowDragData(1, -1, data));
        ASSERT_TRUE(modulator.AcceptsDrop(data));
        // LVM_GETITEMRECT takes the wanted kind of rectangle in the left field and then overwrites
        // the structure with the result. Item 0 is the group row, the target of the drop.
        RECT group{LVIR_BOUNDS, 0, 0, 0};
        ASSERT_TRUE(SendMessage(modulator.GetList(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&group)));
        std::string asked;
        double bid = 0;
        ASSERT_TRUE(program_test::ActOnModal(
            program, "Добавление в позицию",
            [&] {
                // Ctrl and the pull start a row's drag.
                const ui_input::Spot onGroup(modulator.GetList(),
                                             POINT{group.left + 5, (group.top + group.bottom) / 2});
                EXPECT_TRUE(program_test::PullRow(calls.GetList(), 1, 0, {onGroup, onGroup})) << "a drag ran";
            },
            [&](HWND dialog) {
                char text[64] = {};
                // The caption of the sell mark names the instrument, which shows that the dialog
                // was opened for the row that was dragged.
                GetDlgItemText(dialog, IDC_POSITION_SELL, text, sizeof text);
                asked = text;
                program_test::CheckMark(dialog, IDC_POSITION_SELL);
                // The walk moves the bid: the one the sale is priced at is the dialog's.
                GetDlgItemText(dialog, IDC_POSITION_PRICE, text, sizeof text);
                // Text that is not a number gives 0 here, and the check that the bid is above 0
                // would then fail.
                bid = std::strtod(text, nullptr);
                // The quantity is typed without a sign; the sell mark makes the position -3.
                program_test::Retype(dialog, IDC_POSITION_QUANTITY, "3");
                program_test::ClickButton(dialog, IDOK);
            }));
        EXPECT_EQ(asked, "Продать WR370000C1");
        ASSERT_TRUE(program.PumpUntil([&] { return members(program).size() == 2; }, 5s));
        EXPECT_GT(bid, 0);
        char member[96];
        // Uses the format of the members lambda, and the result is compared again in the second
        // run.
        std::snprintf(member, sizeof member, "WR370000C1 -3 %g", bid);
        sold = member;
        EXPECT_EQ(members(program), (std::vector<std::string>{"group", sold}));

        // Its quantity typed in place.
        ASSERT_TRUE(
            program.PumpUntil([&] { return modulator.GetRepresentation()->GetCachedRowCount() == 2; }, 5s));
        QvDb2::CTableRepresentationBase& shown = *modulator.GetRepresentation();
        // Finds where the quantity column is displayed by mapping each displayed column to its
        // base column. A fixed number would break if the columns were arranged differently.
        int quantity = 0;
        while (quantity < shown.GetDisplayedColumnCount() &&
               shown.GetBaseColumnIndex(static_cast<unsigned>(quantity)) !=
                   shown.GetBaseAcronymIndex("I_QUANTITY_CALCOPTION"))
            ++quantity;
        ui_input::Click(modulator.GetList(), program_test::ListCellPoint(modulator.GetList(), 1, quantity));
        // The keys below go to the window that has the focus, so the editor must have it and not
        // merely exist.
        ASSERT_TRUE(program.PumpUntil(
            [&] { return modulator.GetCellEditor() && GetFocus() == modulator.GetCellEditor(); }, 5s));
        const HWND edit = modulator.GetCellEditor();
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "option-desk-position");
        // Ctrl+A selects the cell's whole text (not the desk's rows): what is typed replaces it.
        const std::string typed = platform::ui::WindowText(edit);
        // End first drops any selection the editor opened with, so the selection measured below
        // can only come from Ctrl+A.
        ui_input::Key(Qt::Key_End);
        ui_input::Key(Qt::Key_A, Qt::ControlModifier);
        // The starting values are the wrong way round on purpose: if EM_GETSEL filled in nothing,
        // the checks would fail.
        DWORD start = 1, end = 0;
        SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, typed.size()) << typed;
        // The same editor must still be open; had the key gone to the desk, the typing would not
        // land in the cell.
        ASSERT_EQ(modulator.GetCellEditor(), edit);
        ui_input::Type(typed);
        EXPECT_EQ(platform::ui::WindowText(edit), typed);
        ui_input::Key(Qt::Key_Return);
        EXPECT_TRUE(program.PumpUntil([&] { return modulator.GetCellEditor() == nullptr; }, 5s));
        program.Pump(200ms);
        // The same quantity was entered again, so the position must be exactly what it was before
        // the edit.
        EXPECT_EQ(members(program), (std::vector<std::string>{"group", sold}));
        // Closed before the run ends: a window still open when a program of this process ends is not
        // freed before the next one starts.
        program.GetFrame()->CloseAllWindows();
        program.Pump(300ms);
    });
    // test -f ends with status 0 when the file exists. It is checked between the runs, so the
    // position is known to be on disk before the second run looks for it.
    EXPECT_EQ(testing_support::Shell("test -f '" + file + "'").status, 0) << file;

    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        // Waits for the modelled positions and not for a window: the position has to be back in
        // the table before this run opens the desk.
        ASSERT_TRUE(program.PumpUntil([&] { return Desk(program) && Desk(program)->HasModelled(); }, 20s));
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                return members(program) == std::vector<std::string>{"group", sold};
            },
            20s));
        mainframe::CSplitChildFrame* desk = openDesk(program);
        ASSERT_NE(desk, nullptr);
        CTableView_OptionCalculator& modulator = *pane(*desk, kOptionViewModulator);
        ASSERT_TRUE(
            program.PumpUntil([&] { return modulator.GetRepresentation()->GetCachedRowCount() == 2; }, 10s))
            << "read back unfolded";
        // Row 0 is the group, so Delete acts on the whole position and not on one instrument in
        // it.
        ui_input::Click(modulator.GetList(), program_test::ListCellPoint(modulator.GetList(), 0, 0));
        // Emptied just before the key, so that the comparison sees only the boxes raised by the
        // deletion.
        run.boxes.clear();
        ui_input::Key(Qt::Key_Delete);
        EXPECT_EQ(run.boxes,
                  std::vector<std::string>{
                      "Удаление инструмента: Позиция Стрэддл будет удалена из моделятора позиций"});
        EXPECT_TRUE(program.PumpUntil([&] { return members(program).empty(); }, 5s));
        // A status other than 0 means that the file is gone, the opposite of the check between the
        // runs.
        EXPECT_NE(testing_support::Shell("test -f '" + file + "'").status, 0)
            << "the point file went with it";
    });
}
