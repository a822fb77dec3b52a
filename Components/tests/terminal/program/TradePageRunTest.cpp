// The settings sheet's page "Торговля" in the running program against the demo market: the trader's
// markets, clients and accounts, the stored cursor order shown and moved, the refused periods, the
// untouched page that stores nothing, and the connector group only where the server allows it.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/program/ProgramTestSupport.h"

using program_test::CDemoRun;
using namespace std::chrono_literals;

namespace {

constexpr int kTradePage = 4;

// Kept outside the test because RecordBox is a plain function and has no other way to hand over
// its texts. The list outlives a run, so its user must empty it.
std::vector<std::string>& Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
}

// Answers each box with OK at once, so no modal box waits for a user while a test drives the
// sheet.
int RecordBox(HWND, const char* text, const char* caption, UINT) {
    Boxes().push_back(std::string(caption) + ": " + text);
    return IDOK;
}

std::string ListItem(HWND page, int id, int index) {
    // LB_GETTEXT is given no buffer size, so an item must fit in 255 characters; with an index out
    // of range the zeroed buffer gives an empty string.
    char text[256] = {};
    SendDlgItemMessage(page, id, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

std::string ComboText(HWND page, int id) {
    // With nothing selected CB_GETCURSEL gives CB_ERR, which is -1, and the result is an empty
    // string.
    const auto index = SendDlgItemMessage(page, id, CB_GETCURSEL, 0, 0);
    char text[256] = {};
    if (index >= 0)
        SendDlgItemMessage(page, id, CB_GETLBTEXT, static_cast<WPARAM>(index),
                           reinterpret_cast<LPARAM>(text));
    return text;
}

TEST(TradePageRun, ThePageShowsTheTradersListsKeepsTheCursorOrderAndRefusesShortPeriods) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        // The window layer's boxes are the program's own: the test answers them while it runs.
        const platform::MessageBoxHandler before = platform::SetMessageBoxHandler(RecordBox);
        // A reference to the program's own settings, so the same name reads the values before the
        // sheet opens and after it has stored them.
        CSettings& settings = *program.GetController()->GetSettings();
        EXPECT_EQ(settings.m_trade.Controls.size(), 10u) << "the default order at start";
        EXPECT_EQ(settings.m_trade.Controls.at(0).name, "Количество");

        // Filled in the callback while the page's controls exist, and compared after EditSettings
        // has returned.
        std::string market, client, account, connector, first, second;
        bool groupShown = false;
        ASSERT_TRUE(program_test::EditSettings(program, kTradePage, [&](HWND sheet, HWND page) {
            program_test::Grab(platform::ui::FindWindow(sheet)->widget, "trade-page");
            // These three are read before anything is changed, so they show what the page opens
            // with; the account is read only after another client is chosen.
            market = ComboText(page, 10000);
            client = ComboText(page, 1465);
            connector = ComboText(page, 1994);
            // The first client has no account on the first market; the trader has. The box of "Клиент:"
            // lets the client be chosen.
            program_test::CheckMark(page, 1531);
            program_test::ChooseInComboByPrefix(GetDlgItem(page, 1465), "trader");
            account = ComboText(page, 1003);
            groupShown = IsWindowVisible(GetDlgItem(page, 1203));
            // "Цена" up to the top.
            program_test::ClickListBoxItem(GetDlgItem(page, 1233), 1);
            // Items count from 0: "Цена" starts at index 1 with "Количество" above it, so it can
            // go up once. After that it is at index 0 and the button is disabled.
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 1021)));
            program_test::ClickButton(page, 1021);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 1021))) << "the first cannot go up";
            first = ListItem(page, 1233, 0);
            second = ListItem(page, 1233, 1);
            program_test::ClickControl(GetDlgItem(page, 1071));
            // Each refused period leaves one recorded box, so two periods make the two expected
            // below. 9 is just under the accepted 10, and -5 covers a negative number. The sheet
            // has to survive the first refusal for the second period to be typed into it.
            for (const char* period : {"9", "-5"}) {
                program_test::Retype(page, 1412, period);
                program_test::ClickButton(sheet, IDOK);
                EXPECT_TRUE(IsWindow(sheet)) << period << " is refused";
            }
            // The callback ends with an accepted period in the field, since the checks below
            // expect 10 to be stored.
            program_test::Retype(page, 1412, "10");
        }));
        EXPECT_EQ(market.empty(), false);
        EXPECT_EQ(client, "broker") << "the first of the sorted logins";
        // rfind from position 0 can match only at the start, so this tests the prefix and leaves
        // the rest of the account free.
        EXPECT_EQ(account.rfind("L01-00000F00", 0), 0u) << account;
        EXPECT_TRUE(groupShown) << "the demo market allows connectors";
        EXPECT_EQ(connector, "Tessamar");
        EXPECT_EQ(first, "Цена");
        EXPECT_EQ(second, "Количество");
        std::string shown;
        for (const std::string& box : Boxes()) shown += box + "\n";
        // An ASSERT, because the next check reads the first element and must not run on an empty
        // list.
        ASSERT_EQ(Boxes().size(), 2u) << shown;
        EXPECT_NE(Boxes()[0].find("10 секунд"), std::string::npos) << Boxes()[0];
        EXPECT_EQ(settings.m_trade.TimerRubPortfolioEstimate, 10);
        EXPECT_TRUE(settings.m_trade.UsePortfolio);
        EXPECT_EQ(settings.m_trade.Controls.at(0).name, "Цена");
        EXPECT_EQ(settings.m_trade.DefaultMarket, "") << "a default is stored only when chosen";
        EXPECT_EQ(settings.m_trade.DefaultClient, "trader");

        // Opened again: the stored order shows; an untouched page stores nothing.
        settings.m_trade.DefaultAccount = "kept";
        std::string shownFirst;
        ASSERT_TRUE(program_test::EditSettings(
            program, kTradePage, [&](HWND, HWND page) { shownFirst = ListItem(page, 1233, 0); }));
        EXPECT_EQ(shownFirst, "Цена");
        // The marker was written straight into the settings, so it survives only if closing the
        // untouched page leaves this field alone.
        EXPECT_EQ(settings.m_trade.DefaultAccount, "kept");
        platform::SetMessageBoxHandler(before);
    });
    Boxes().clear();
}

// The demo session, but the server forbids the connectors.
std::string SessionWithoutConnectors(testing_support::TempDir& folder) {
    std::ifstream in(program_test::Scenario("demo-session.txt"));
    std::stringstream text;
    text << in.rdbuf();
    std::string session = text.str();
    const std::string on = "EXT_CONNECTOR=1";
    // The scenario must contain the setting: without it find gives npos and replace throws
    // std::out_of_range. Only the first occurrence is changed.
    session.replace(session.find(on), on.size(), "EXT_CONNECTOR=0");
    const std::string path = folder.file("session.txt");
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path) << session;
    return path;
}

TEST(TradePageRun, TheConnectorGroupIsHiddenWhereTheServerForbidsConnectors) {
    // Declared before the run and so destroyed after it: the session file's folder must last as
    // long as the program that is given its path.
    testing_support::TempDir folder;
    std::vector<std::string> args = program_test::DemoMarket();
    // The value follows its flag, so the loop stops one short of the end and args[i + 1] always
    // exists.
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--scenario") args[i + 1] = SessionWithoutConnectors(folder);
    CDemoRun run(args);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        // Starts as true so that the check below fails if the callback never reads the group's
        // state.
        bool shown = true;
        ASSERT_TRUE(program_test::EditSettings(
            program, kTradePage, [&](HWND, HWND page) { shown = IsWindowVisible(GetDlgItem(page, 1203)); }));
        EXPECT_FALSE(shown);
    });
}

}  // namespace
