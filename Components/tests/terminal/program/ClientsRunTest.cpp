// The clients pane and the market scanners in the running program against the demo market: the
// trader's client tree with online marks and counts, the search, the online-only toggle, the
// current client; a scanner's alert window, its property dialog over the server's markets.
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/ToolTip.h"
#include "platform/ui/controls/TreeView.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/frame/Frame.h"
#include "terminal/clients/MarketScanners.h"
#include "terminal/clients/ui/ClientsView.h"
#include "terminal/clients/ui/ScannerAlertFrame.h"
#include "terminal/clients/ui/ScannerPropertyDlg.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

using namespace std::chrono_literals;
using program_test::CDemoRun;

// The buffer starts zeroed, so a window without text, or a failed call, gives an empty string.
// Text beyond 511 bytes is cut.
std::string PaneText(HWND window) {
    char text[512] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

// A copy of one tree item and its children. It holds no item handles, so it stays readable after
// the view rebuilds the tree.
struct SNode {
    std::string text;
    // The checks below read 10 and above as online.
    int image = 0;
    // The item's parameter, used as the client's id: it finds the client again after a rebuild,
    // when an item handle may no longer be valid.
    LONG id = 0;
    std::vector<SNode> kids;
};

// Walks the siblings from first in a loop and goes down to their children by recursion. A null
// handle yields an empty list, which is how the recursion ends at a leaf and how an empty tree is
// reported.
std::vector<SNode> Nodes(HWND tree, HTREEITEM first) {
    std::vector<SNode> nodes;
    for (HTREEITEM item = first; item;
         item = reinterpret_cast<HTREEITEM>(
             SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        char text[256] = {};
        TVITEM record{};
        // The control fills in just the members named in the mask. Without TVIF_PARAM or
        // TVIF_IMAGE, the id and the online mark would stay 0.
        record.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_HANDLE;
        record.hItem = item;
        record.pszText = text;
        record.cchTextMax = sizeof text;
        SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&record));
        nodes.push_back(
            {text, record.iImage, static_cast<LONG>(record.lParam),
             Nodes(tree, reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CHILD,
                                                                 reinterpret_cast<LPARAM>(item))))});
    }
    return nodes;
}

std::vector<SNode> Tree(HWND tree) {
    return Nodes(tree, reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)));
}

// "Name[child child[grandchild]]", each with "*" while online.
std::string Print(const std::vector<SNode>& nodes) {
    // The names are cut at the first space to keep the expected strings short; when there is no
    // space, find returns npos and substr keeps the whole name. An offline "A B" over an online "C
    // D" prints as "A[C*]".
    std::string out;
    for (const SNode& node : nodes) {
        if (!out.empty()) out += " ";
        out += node.text.substr(0, node.text.find(' '));
        if (node.image >= 10) out += "*";
        if (!node.kids.empty()) out += "[" + Print(node.kids) + "]";
    }
    return out;
}

// The tests' starting condition. The view may still be null, so it is checked before use, and a
// pending rebuild counts as not loaded because the tree would be read in its old state. The last
// check rejects a tree that is still empty.
bool Loaded(program::CProgram& p) {
    clients::CClientsView* view = p.GetClientsView();
    return CDemoRun::LoggedInAndLoaded(p) && view && !view->IsRebuildPending() &&
           !Tree(view->GetTree()).empty();
}

// One run goes through the whole pane in order: the full tree, the search, the online toggle, the
// selection. Each filter is taken off again before the next step, because the later steps need the
// complete tree.
TEST(ClientsRun, ThePaneShowsTheTradersClientsWithOnlineMarksSearchAndTheToggle) {
    CDemoRun run;
    run.Run([&](program::CProgram& p) {
        ASSERT_TRUE(p.PumpUntil([&] { return Loaded(p); }, 30s));
        mainframe::CMainFrame& frame = *p.GetFrame();
        ASSERT_TRUE(program_test::ShowClientsPane(p));
        clients::CClientsView& view = *p.GetClientsView();
        const HWND tree = view.GetTree();
        const HWND pane = frame.GetDockingPane(mainframe::kClientsPane);

        // The trader (a broker, status 1) over the clients of broker code 2; VST a sub-broker.
        std::vector<SNode> nodes = Tree(tree);
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(nodes[0].text, "Иванов Иван Петрович");
        std::vector<std::string> names;
        for (const SNode& kid : nodes[0].kids) names.push_back(kid.text.substr(0, kid.text.find(' ')));
        EXPECT_EQ(names, (std::vector<std::string>{"Сидоров", "Кузнецова", "Иванова", "ООО", "Морозова"}));
        // The list comparison above does not stop the test when it fails, so the size is asserted
        // before kids[3] is indexed.
        ASSERT_EQ(nodes[0].kids.size(), 5u);
        EXPECT_EQ(nodes[0].kids[3].kids.size(), 2u) << Print(nodes);
        // Smirnov (8) is on line from the start; the counts follow the ACTIVITY rows.
        EXPECT_GE(nodes[0].kids[3].kids[0].image, 10) << Print(nodes);
        // Clients come and go during the demo session, so the caption may show two, three or four
        // online at this moment. The wait also gives the caption time to follow the first activity
        // rows.
        ASSERT_TRUE(p.PumpUntil(
            [&] {
                const std::string caption = PaneText(pane);
                return caption == "Клиенты 3/10" || caption == "Клиенты 4/10" || caption == "Клиенты 2/10";
            },
            5s))
            << PaneText(pane);

        // The box's tip says what the search looks through.
        char tipText[256] = {};
        TOOLINFO tool{};
        tool.cbSize = sizeof tool;
        // The tooltip control finds a tool by the pair of owner window and id, here the pane and
        // the search box's handle. If the pair matched no tool, tipText would stay empty and the
        // comparison would fail.
        tool.hwnd = view.m_hWnd;
        tool.uId = reinterpret_cast<UINT_PTR>(view.GetSearchBox());
        tool.lpszText = tipText;
        SendMessage(view.GetSearchTip(), TTM_GETTEXT, sizeof tipText, reinterpret_cast<LPARAM>(&tool));
        EXPECT_STREQ(tipText, "Поиск осуществляется по именам, логинам и эл.почтам клиентов.");
        // The initial delay is in milliseconds: the time the pointer must rest on the box before
        // the tip appears.
        EXPECT_EQ(SendMessage(view.GetSearchTip(), TTM_GETDELAYTIME, TTDT_INITIAL, 0), 700);

        // Typed in capitals, the search finds the lower-case letters; the trader's node stays on top.
        const HWND search = view.GetSearchBox();
        // The click gives the box the focus, which the typed keys need to arrive there.
        ui_input::Click(search, ui_input::CentreOf(search));
        ui_input::Type("ИВАН");
        // The tree is rebuilt after the typing, not during it. Read before the rebuild is done, it
        // would still show the unfiltered clients.
        ASSERT_TRUE(p.PumpUntil([&] { return !view.IsRebuildPending(); }, 10s));
        // Position 0 means that the printed tree begins with the trader's node.
        EXPECT_EQ(Print(Tree(tree)).find("Иванов"), 0u);
        nodes = Tree(tree);
        ASSERT_EQ(nodes.size(), 1u);
        ASSERT_EQ(nodes[0].kids.size(), 1u) << Print(nodes);
        EXPECT_EQ(nodes[0].kids[0].text, "Иванова Ольга Викторовна");
        program_test::Retype(search, "");
        ASSERT_TRUE(p.PumpUntil([&] { return !view.IsRebuildPending(); }, 10s));

        // The menu's command flips the toggle: offline clients go, an offline broker stays over an
        // online client.
        const LONG trader = nodes[0].id;
        ASSERT_TRUE(program_test::ChooseOnClient(p, trader, {"Отображать клиентов на связи"}));
        ASSERT_TRUE(p.PumpUntil([&] { return view.IsOnlineOnly(); }, 5s));
        // The menu command must move the button as well as the view's flag, or the two would show
        // different states.
        EXPECT_EQ(SendMessage(view.GetToggle(), BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
        ASSERT_TRUE(p.PumpUntil([&] { return !view.IsRebuildPending(); }, 10s));
        nodes = Tree(tree);
        ASSERT_EQ(nodes.size(), 1u);
        // The rule of the filtered tree: a node directly under the trader is online itself or has
        // children to hold up.
        for (const SNode& kid : nodes[0].kids)
            EXPECT_TRUE(kid.image >= 10 || !kid.kids.empty()) << Print(nodes);
        // No star stands between "ООО" and the bracket, so this also checks that the broker is
        // offline and is shown for its online client.
        EXPECT_NE(Print(nodes).find("ООО[Смирнов*"), std::string::npos) << Print(nodes);
        // The same command a second time turns the toggle off. The full tree is needed below,
        // where the last client is picked whether online or not.
        ASSERT_TRUE(program_test::ChooseOnClient(p, trader, {"Отображать клиентов на связи"}));
        ASSERT_TRUE(p.PumpUntil([&] { return !view.IsRebuildPending(); }, 10s));

        // Selecting a client makes it current.
        const SNode morozova = Tree(tree)[0].kids.back();
        // The handle is looked up by id after the last rebuild, as a rebuild can replace the items
        // and their handles.
        const auto item = static_cast<HTREEITEM>(view.GetClientTree().Find(morozova.id));
        ASSERT_NE(item, nullptr);
        const std::optional<POINT> at = program_test::TreeItemPoint(tree, item);
        ASSERT_TRUE(at);
        ui_input::Click(tree, *at);
        // The selection comes from a real click, and the model is polled because it may take up
        // the new client a little later.
        EXPECT_TRUE(p.PumpUntil([&] { return p.GetModel(0)->GetCurrentClientId() == morozova.id; }, 5s));
    });
}

// The first evaluation alerts only below a threshold of 0: a scanner of -1 % alerts at the timer's
// next tick, over the running program's own quotes.
TEST(ClientsRun, AScannerAlertsInATranslucentWindowThatLeavesTheFocusAndCanBeMuted) {
    CDemoRun run;
    run.Run([&](program::CProgram& p) {
        ASSERT_TRUE(p.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(p); }, 30s));
        ASSERT_TRUE(program_test::ShowClientsPane(p));
        const HWND search = p.GetClientsView()->GetSearchBox();
        // The focus is put in a known place first, so that the alert's opening can be shown not to
        // move it.
        ui_input::Click(search, ui_input::CentreOf(search));
        ASSERT_TRUE(p.PumpUntil([&] { return GetFocus() == search; }, 5s));
        const HWND focus = GetFocus();
        clients::CMarketScanners& scanners = *p.GetScanners();
        std::unique_ptr<clients::CMarketScanner> scanner = scanners.MakeScanner();
        scanner->m_MarketCode = "TQBR";
        scanner->m_MarketName = "TQBR";
        scanner->m_Instrument = "WRYI";
        scanner->m_Field = 3;
        scanner->m_FieldName = "Последняя";
        scanner->m_Delta = -1;
        scanner->m_Period = 1;
        scanner->m_TableType = 1;
        // The collection takes ownership and the local pointer is null from here on. The scanner
        // is reached through scanners.Get(0), the order of adding giving the index.
        scanners.Add(std::move(scanner));
        // A bad scanner beside it is switched off with one message; the good one goes on.
        std::unique_ptr<clients::CMarketScanner> bad = scanners.MakeScanner();
        bad->m_MarketCode = "TQBR";
        bad->m_Instrument = "WRYI";
        // A column number of 99 instead of the good scanner's 3, over the same market and
        // instrument, is what this scanner is meant to fail on.
        bad->m_Field = 99;
        bad->m_Period = 1;
        bad->m_TableType = 1;
        scanners.Add(std::move(bad));

        // The cast to a reference throws std::bad_cast if the program made an alert of another
        // type, so the test fails here and not on a wrong window.
        auto& alert = dynamic_cast<clients::CScanerAlertFrame&>(scanners.Get(0)->GetAlert());
        ASSERT_TRUE(p.PumpUntil([&] { return alert.IsOpen(); }, 10s));
        EXPECT_EQ(PaneText(alert.m_hWnd), "Сканер рынка");
        EXPECT_NE(PaneText(GetDlgItem(alert.m_hWnd, 1781)).find("WRYI | Последняя"), std::string::npos);
        BYTE alpha = 0;
        DWORD flags = 0;
        EXPECT_TRUE(GetLayeredWindowAttributes(alert.m_hWnd, nullptr, &alpha, &flags));
        // An opacity of 200 out of 255 is about 78 %. The call above succeeds just for a layered
        // window with such attributes, so it is checked too.
        EXPECT_EQ(alpha, 200);
        // A stolen focus could arrive with a later message, so messages are pumped for a while
        // before the focus is compared.
        program_test::PumpToShowNothingComes(p);
        EXPECT_EQ(GetFocus(), focus);
        // Neither the alert nor one of its controls may hold the focus. The leading GetFocus test
        // keeps a null window away from IsChild.
        EXPECT_FALSE(GetFocus() && (GetFocus() == alert.m_hWnd || IsChild(alert.m_hWnd, GetFocus())));
        ASSERT_TRUE(p.PumpUntil([&] { return scanners.Get(1)->IsDisabled(); }, 5s));
        EXPECT_FALSE(scanners.Get(0)->IsDisabled());

        // "0" and "abc" are refused and the window stays; 5 minutes mute it.
        // The mute's radio button takes the choice from the next event's.
        program_test::CheckMark(alert.m_hWnd, 1428);
        // The two radio buttons exclude each other: checking 1428 must clear 1780.
        EXPECT_EQ(IsDlgButtonChecked(alert.m_hWnd, 1780), static_cast<UINT>(BST_UNCHECKED));
        // Clicked in the alert's first second, where the window system's activation is undone, the
        // alert keeps the focus the user gave it.
        p.Pump(1200ms);
        EXPECT_TRUE(GetFocus() && IsChild(alert.m_hWnd, GetFocus())) << "the click's focus was taken back";
        for (const char* minutes : {"0", "abc"}) {
            // The list is emptied for each attempt, so the comparison below proves exactly one
            // message for this input and not a leftover of the previous one.
            run.boxes.clear();
            program_test::Retype(GetDlgItem(alert.m_hWnd, 1431), minutes);
            program_test::ClickButton(alert.m_hWnd, IDOK);
            EXPECT_TRUE(alert.IsOpen()) << minutes;
            EXPECT_EQ(run.boxes, (std::vector<std::string>{"Ошибка: Число должно быть положительным"}))
                << minutes;
        }
        // An accepted number closes the window and is kept as the mute's length, which the checks
        // below read back from the alert itself.
        program_test::Retype(GetDlgItem(alert.m_hWnd, 1431), "5");
        program_test::ClickButton(alert.m_hWnd, IDOK);
        EXPECT_FALSE(alert.IsOpen());
        EXPECT_TRUE(alert.IsMuted());
        EXPECT_EQ(alert.GetMute().minutes, 5);
        // With its threshold of -1 % the scanner still meets its condition on an unmoved price, so
        // a window that stays closed through this wait is the mute's doing.
        p.Pump(2500ms);
        EXPECT_FALSE(alert.IsOpen()) << "a muted scanner raises no window";
    });
}

// The demo session's own price jump of WRYI, a partial quotes row, reaches the running program's
// quotes: a scanner of 0.5 % in a minute, started on the old price, opens its window. The session is
// the demo's up to the start of the quotes, then that jump after a pause, without the random walk.
TEST(ClientsRun, TheDemoSessionsPriceJumpRaisesTheScannersAlert) {
    const std::string demo = testing_support::ReadAll(program_test::Scenario("demo-session.txt"));
    const std::string start = "start QUOTES_PSFU\n";
    const std::size_t jump = demo.find("partial QUOTES_TQ 1 1=WRYI");
    // Both positions are asserted before the substr arithmetic, which would give meaningless
    // pieces with npos.
    ASSERT_NE(demo.find(start), std::string::npos);
    ASSERT_NE(jump, std::string::npos);
    // Declared before the run, the folder is destroyed after it, so the session file exists for as
    // long as the program may read it.
    testing_support::TempDir folder;
    // The file is the demo's beginning up to and including the start line, a pause, and the single
    // jump line. The length of that line counts its newline: a line from 100 with its newline at
    // 140 gives 41 characters. For a last line without a newline, npos + 1 wraps to 0 and the huge
    // length that results is clamped by substr to the end of the text.
    testing_support::WriteAll(folder.file("session.txt"),
                              demo.substr(0, demo.find(start) + start.size()) + "pause 8000\n" +
                                  demo.substr(jump, demo.find('\n', jump) + 1 - jump));
    std::vector<std::string> args = program_test::DemoMarket();
    // The value is the element after its option, so "--scenario", like "--rate" below, must be in
    // the demo's argument list.
    args[std::find(args.begin(), args.end(), "--scenario") - args.begin() + 1] = folder.file("session.txt");
    // The walk stands still: only the session's jump moves the price.
    args[std::find(args.begin(), args.end(), "--rate") - args.begin() + 1] = "0";
    CDemoRun run(args);
    run.Run([&](program::CProgram& p) {
        ASSERT_TRUE(p.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(p); }, 30s));
        clients::CMarketScanners& scanners = *p.GetScanners();
        std::unique_ptr<clients::CMarketScanner> scanner = scanners.MakeScanner();
        scanner->m_MarketCode = "TQBR";
        scanner->m_Instrument = "WRYI";
        scanner->m_Field = 3;
        scanner->m_FieldName = "Последняя";
        // From the old price of 3828, half a percent is a move of 19.14.
        scanner->m_Delta = 0.5;
        scanner->m_Period = 1;
        scanner->m_TableType = 1;
        scanners.Add(std::move(scanner));
        clients::CMarketScanner& watching = *scanners.Get(0);
        // The pause in the session leaves time for this: the scanner has to take its first price
        // before the jump, or it would see no change at all.
        ASSERT_TRUE(p.PumpUntil([&] { return watching.IsInitialised(); }, 5s));
        // The oldest price in the history must be the one from before the jump. If not, the
        // failure is reported here as a matter of timing and not later as a missing alert.
        ASSERT_EQ(watching.GetHistory().front(), 3828) << "the scanner started after the jump";
        EXPECT_FALSE(watching.GetAlert().IsOpen());

        auto& alert = dynamic_cast<clients::CScanerAlertFrame&>(watching.GetAlert());
        // Twenty seconds cover the rest of the session's 8-second pause and the scanner's next
        // evaluation. On failure the deviation it last computed is printed.
        ASSERT_TRUE(p.PumpUntil([&] { return alert.IsOpen(); }, 20s)) << watching.GetDeviation();
        EXPECT_NE(
            PaneText(GetDlgItem(alert.m_hWnd, 1781)).find("WRYI | Последняя\nОтклонение за период 1 минут"),
            std::string::npos);
    });
}

// The property dialog over the demo market: the quotes table's numeric fields; the period's checks.
TEST(ClientsRun, ThePropertyDialogOffersTheServersMarketsAndChecksThePeriod) {
    CDemoRun run;
    run.Run([&](program::CProgram& p) {
        ASSERT_TRUE(p.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(p); }, 30s));
        // The periods lie on both sides of the limits: 0 is too small, "abc" is no number, 1441 is
        // one above the highest value and 1440 is the highest one accepted.
        struct SCase {
            const char* period;
            const char* box;  // empty: accepted
        } const cases[] = {{"0", "Ошибка: В поле \"Период\" должно быть целое число."},
                           {"abc", "Ошибка: В поле \"Период\" должно быть целое число."},
                           {"1441", "Ошибка: Максимальный период 1440 минут"},
                           {"1440", ""}};
        for (const SCase& c : cases) {
            run.boxes.clear();
            // Filled by the lambda while the dialog is open and checked after it closes, so they
            // are declared outside it.
            std::vector<std::string> markets, fields;
            std::string periodAfter;
            clients::SScannerPropertyServices services;
            services.server = [&]() -> CServerController* { return &p.GetBinding(0)->GetController(); };
            services.model = [&] { return p.GetModel(0); };
            // The program's own message box hook is passed on, which is how the dialog's messages
            // end up in run.boxes.
            services.messageBox = p.GetPeers().messageBox;
            clients::CTabEdit_ScanerProperty property(services);
            // The timer is set before DoModal because DoModal does not return until the dialog is
            // closed. The lambda then runs inside the dialog's message loop and plays the user.
            QTimer::singleShot(0, [&] {
                const HWND dialog = property.m_hWnd;
                ASSERT_NE(dialog, nullptr);
                // A modal dialog's controls are worked once it is on screen, as a user would find
                // it.
                ASSERT_TRUE(ui_input::WaitUntil([&] { return IsWindowVisible(dialog) != FALSE; }, 5000));
                for (int i = 0; i < SendDlgItemMessage(dialog, 1715, CB_GETCOUNT, 0, 0); ++i) {
                    char text[128] = {};
                    SendDlgItemMessage(dialog, 1715, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                       reinterpret_cast<LPARAM>(text));
                    markets.push_back(text);
                }
                // The share board: the market whose instruments hold WRYI.
                for (int i = 0; i < static_cast<int>(markets.size()); ++i) {
                    // Choosing a market changes the list of instruments in 1714, so the instrument
                    // is searched for again after each choice.
                    program_test::ChooseInCombo(GetDlgItem(dialog, 1715), markets[static_cast<size_t>(i)]);
                    // A start index of -1 searches the list from its first entry. At the first hit
                    // the loop ends and leaves that market chosen.
                    if (SendDlgItemMessage(dialog, 1714, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>("WRYI")) != CB_ERR)
                        break;
                }
                program_test::ChooseInCombo(GetDlgItem(dialog, 1714), "WRYI");
                for (int i = 0; i < SendDlgItemMessage(dialog, 1716, CB_GETCOUNT, 0, 0); ++i) {
                    char text[128] = {};
                    SendDlgItemMessage(dialog, 1716, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                       reinterpret_cast<LPARAM>(text));
                    fields.push_back(text);
                }
                program_test::Retype(GetDlgItem(dialog, 1713), "0.5");
                program_test::Retype(GetDlgItem(dialog, 1712), c.period);
                program_test::ClickButton(dialog, IDOK);
                // Read between OK and Cancel, while the dialog still exists, to see whether it
                // corrected the number itself.
                periodAfter = PaneText(GetDlgItem(dialog, 1712));
                // A refused period leaves the dialog open, and without this Cancel DoModal would
                // not return.
                if (IsWindow(dialog)) program_test::ClickButton(dialog, IDCANCEL);
            });
            const INT_PTR result = property.DoModal(p.GetMainWindow());
            EXPECT_FALSE(markets.empty());
            EXPECT_NE(std::find(fields.begin(), fields.end(), "Последняя"), fields.end()) << fields.size();
            if (*c.box) {
                // The refused OK did not close the dialog, so the result is that of the Cancel
                // click.
                EXPECT_EQ(result, IDCANCEL) << c.period;
                EXPECT_EQ(run.boxes, (std::vector<std::string>{c.box})) << c.period;
                // A period above the limit is lowered to it in the box: 1441 becomes 1440, while
                // the dialog stays open for another OK.
                if (std::string(c.period) == "1441") {
                    EXPECT_EQ(periodAfter, "1440");
                }
            } else {
                EXPECT_EQ(result, IDOK);
                EXPECT_TRUE(run.boxes.empty());
                // The values are read from the dialog object after its window has closed. They go
                // into a fresh scanner, so what is compared comes from the dialog.
                clients::CMarketScanner scanner;
                property.GetScanner(scanner);
                EXPECT_EQ(scanner.m_Period, 1440);
                // 0.5 has an exact binary form, so plain equality is enough here.
                EXPECT_EQ(scanner.m_Delta, 0.5);
                EXPECT_EQ(scanner.m_TableType, 1);
                // This confirms that the search through the markets stopped at the share board and
                // that its code, not its caption, is handed over.
                EXPECT_EQ(scanner.m_MarketCode, "TQBR");
                EXPECT_EQ(scanner.m_Instrument, "WRYI");
            }
        }
    });
}

}  // namespace
