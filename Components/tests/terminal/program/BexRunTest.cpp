// The BEX board in the running program against the demo market with its BEX board: the frame's two
// commands open the order editor on its green and pink pages, the cascade of issuer, settlement code
// and term derives the instrument, OK sends the board's order and it shows in ORDERS_BEX; an edited
// order is cancelled first; the transfer request moves a balance; an incoming order's cancel asks for
// its match reference.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "security/Pki.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Tab.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/backoffice/ui/BexEditors.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/Model.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/orders/ui/TabOrderBex.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/foundation/Base64.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/program/SecurityTestSupport.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/orders/BexResource.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"

namespace {

using namespace std::chrono_literals;
using program_test::Holds;
using program_test::RequestsOf;

QvDb2::CTable* ServerTable(program::CProgram& program, const char* name) {
    QvController::CBaseDataSrc* source = program.GetBinding(0)->GetController().GetDataSource();
    return source ? source->GetTable(name) : nullptr;
}

std::string Field(program::CProgram& program, const char* table, std::int64_t key, const char* field) {
    QvDb2::CTable* t = ServerTable(program, table);
    if (!t) return {};
    std::vector<QvDb2::CRow> rows;
    t->GetAllRows(rows);
    for (const QvDb2::CRow& row : rows) {
        if (row.GetField(0).GetInt64() != key) continue;
        CVarType value = row.GetFieldOrDefault(*t, field, CVarType());
        return value.ChangeType(VT_BSTR) && value.GetString() ? value.GetString() : "";
    }
    return {};
}

std::string Text(HWND dialog, int id) { return platform::ui::WindowText(::GetDlgItem(dialog, id)); }

std::vector<std::string> Items(HWND dialog, int id) {
    const HWND combo = ::GetDlgItem(dialog, id);
    std::vector<std::string> items;
    const LRESULT count = ::SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::string text(
            static_cast<size_t>(::SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0)), '\0');
        ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        items.push_back(text);
    }
    return items;
}

void Choose(HWND dialog, int id, const std::string& text) {
    program_test::ChooseInCombo(::GetDlgItem(dialog, id), text);
}

void Type(HWND dialog, int id, const char* text) { program_test::Retype(::GetDlgItem(dialog, id), text); }

// The order documents' templates in the program's folder while the test runs; the build's own
// copies are put back after, as the other run tests sign with them.
class CAssignmentTemplates {
public:
    CAssignmentTemplates() {
        Keep(GetAssignmentTemplatePath(),
             "Поручение #I_BUYSELL# #I_SECCODE# #I_QUANTITY# по #I_PRICE#, счёт #I_ACCOUNT#.");
        Keep(GetDelOrderAssignmentTemplatePath(), "Снять заявку #I_ORDER_NUMBER#, счёт #I_ACCOUNT#.");
    }
    ~CAssignmentTemplates() {
        for (const auto& [path, text] : m_kept) {
            if (text)
                testing_support::WriteAll(path, *text);
            else
                std::remove(path.c_str());
        }
    }

private:
    void Keep(const std::string& path, const std::string& text) {
        std::optional<std::string> was;
        if (std::filesystem::exists(path)) was = testing_support::ReadAll(path);
        m_kept.emplace_back(path, std::move(was));
        testing_support::WriteAll(path, text);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> m_kept;
};

std::vector<std::string> BexMarket(const std::string& recording, const std::vector<std::string>& extra) {
    // As scripts/run serves it: the server names the board among its markets.
    std::vector<std::string> args = {"--data",         program_test::Scenario("bex-market.txt"),
                                     "--server-param", "QV_MARKETS=TQBR,PSFU,EQRP,PSRP,BEX",
                                     "--record",       recording};
    args.insert(args.end(), extra.begin(), extra.end());
    return program_test::DemoMarket(args);
}

class CBexRun;
std::string Shown(program::CProgram& program, CBexRun& bex);

class CBexRun {
public:
    explicit CBexRun(const std::vector<std::string>& extra = {})
        : run(BexMarket(m_folder.file("received.bin"), extra)) {}
    std::string Recording() const { return m_folder.file("received.bin"); }

    static CTabEdit_OrderBEX* Editor(program::CProgram& program) {
        return dynamic_cast<CTabEdit_OrderBEX*>(program.GetController()->GetOpenEditor());
    }
    // The board's order commands are offered while its market is the tool bar's.
    static CTabEdit_OrderBEX* OpenByCommand(program::CProgram& program, UINT command) {
        EXPECT_TRUE(program_test::ChooseMarket(program, "BEX"));
        program_test::ChooseCommand(program, command);
        return Editor(program);
    }
    static bool Loaded(program::CProgram& program) {
        return program.PumpUntil(
            [&] {
                QvDb2::CTable* quotes = program_test::CDemoRun::LoggedInAndLoaded(program)
                                            ? ServerTable(program, "QUOTES_BEX*")
                                            : nullptr;
                return quotes && quotes->GetRowCount() == 7u;
            },
            30s);
    }

private:
    testing_support::TempDir m_folder;

public:
    program_test::CDemoRun run;
};

// The edit of a row of the board's order tables, as the table views ask for it.
SEditRowRequest EditOf(const char* table, std::int64_t key, int kind) {
    SEditRowRequest request;
    request.m_nServer = 0;
    request.m_strTable = table;
    request.m_nRowKey = key;
    request.m_nOperation = SEditRowRequest::kEdit;
    request.m_nKind = kind;
    request.m_strMarket = "BEX";
    return request;
}

// What the run showed and asked, for a failure's message.
std::string Shown(program::CProgram& program, CBexRun& bex) {
    std::string text;
    for (const std::string& event : program_test::Events(program)) text += event + "\n";
    for (const std::string& box : bex.run.boxes) text += box + "\n";
    return text;
}

TEST(BexRun, TheAddressedOrderEditorDerivesTheInstrumentAndItsOrderShowsInTheBoardsOrders) {
    CBexRun bex;
    bex.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(CBexRun::Loaded(program));
        program.GetController()->GetSettings()->SetWarning("order", false);
        CTabEdit_OrderBEX* editor = CBexRun::OpenByCommand(program, 33680);
        ASSERT_NE(editor, nullptr);
        const HWND window = editor->GetEditorWindow();
        EXPECT_EQ(platform::ui::WindowText(window), "Новая адресная заявка");
        CTab_Order_BEX_BuySell& page = editor->GetPage(0);
        const HWND p = page.m_hWnd;
        EXPECT_TRUE(page.IsBuyFirst());
        EXPECT_EQ(page.GetPageColor(), 0xCAF9D3u);
        EXPECT_EQ(editor->GetPage(1).GetPageColor(), 0xCAD1F9u);
        EXPECT_TRUE(::IsWindowVisible(p));
        EXPECT_FALSE(::IsWindowVisible(editor->GetPage(1).m_hWnd));

        // The market in its tree, the board's, fixed.
        const CMarketsTreeCombo& market = page.GetMarketsCombo();
        const std::string board = program.GetModel(0)->GetMarket("BEX").name;
        EXPECT_EQ(market.GetSelectedText(), board);
        EXPECT_EQ(Text(p, IDC_BEX_MARKET), board);
        EXPECT_NE(market.FindItemByText("Акции Т+"), nullptr) << "the server's markets";
        EXPECT_FALSE(::IsWindowEnabled(market.m_hWnd));
        EXPECT_EQ(page.GetMarketCode(), "BEX");

        // The issuers of the board; an issuer narrows the codes, a code its terms (earliest first).
        EXPECT_EQ(Items(p, IDC_BEX_ISSUER), (std::vector<std::string>{"Волга-Фин", "ОФЗ-26207"}));
        Choose(p, IDC_BEX_ISSUER, "ОФЗ-26207");
        EXPECT_EQ(Items(p, IDC_BEX_SETTLE_CODE), (std::vector<std::string>{"Y0", "Y2"}));
        Choose(p, IDC_BEX_SETTLE_CODE, "Y0");
        const std::vector<std::string> terms = Items(p, IDC_BEX_TERM);
        ASSERT_EQ(terms.size(), 2u);
        EXPECT_LT(std::stoi(terms[0]), std::stoi(terms[1])) << terms[0] << " " << terms[1];
        EXPECT_EQ(Text(p, IDC_BEX_INSTRUMENT), "B207Y0A1");
        EXPECT_EQ(Text(p, IDC_BEX_SETTLE_PRICE), "98.5");
        EXPECT_EQ(Text(p, IDC_BEX_AMOUNT_LABEL), "Сумма РЕПО: RUB");
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(window, IDOK)));
        Choose(p, IDC_BEX_TERM, terms[1]);
        EXPECT_EQ(Text(p, IDC_BEX_INSTRUMENT), "B207Y0A2");
        // A code without an instrument of the kind: none found, OK off.
        Choose(p, IDC_BEX_ISSUER, "Волга-Фин");
        Choose(p, IDC_BEX_SETTLE_CODE, "Y1");
        EXPECT_EQ(Text(p, IDC_BEX_INSTRUMENT), "Инструмент не найден!");
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(window, IDOK)));

        // Lots fill the amount; a discount of 10 at 100 gives the price 90, and the amount follows.
        Choose(p, IDC_BEX_SETTLE_CODE, "Y0");
        EXPECT_EQ(Text(p, IDC_BEX_INSTRUMENT), "BVLGY0A1");
        Type(p, IDC_BEX_LOTS, "3");
        EXPECT_EQ(Text(p, IDC_BEX_VOLUME), "30");
        EXPECT_EQ(Text(p, IDC_BEX_AMOUNT), "3000.00");
        Type(p, IDC_BEX_DISCOUNT, "10");
        EXPECT_EQ(Text(p, IDC_BEX_PRICE), "90.00");
        EXPECT_EQ(Text(p, IDC_BEX_AMOUNT), "2700.00");
        EXPECT_EQ(Text(p, IDC_BEX_LOTS), "3");
        // An amount gives whole lots at the price.
        Type(p, IDC_BEX_AMOUNT, "1000");
        EXPECT_EQ(Text(p, IDC_BEX_LOTS), "1");
        EXPECT_EQ(Text(p, IDC_BEX_VOLUME), "10") << "the volume of the lots the amount gave";
        // A click on the page while the amount has the focus puts the amount of those lots back.
        Type(p, IDC_BEX_AMOUNT, "1500");
        EXPECT_EQ(Text(p, IDC_BEX_LOTS), "1");
        ASSERT_EQ(::GetFocus(), ::GetDlgItem(p, IDC_BEX_AMOUNT));
        ui_input::Click(p, POINT{5, 5});
        EXPECT_EQ(Text(p, IDC_BEX_AMOUNT), "900.00") << "one lot of 10 at 90";
        Type(p, IDC_BEX_LOTS, "2");

        // The firms of the board; the initiator the trader's firm (BEX_USERS_INFO), chosen.
        EXPECT_EQ(Items(p, IDC_BEX_PARTNER),
                  (std::vector<std::string>{"Брокер-Инвест", "Волга-Капитал", "Урал-Траст"}));
        EXPECT_EQ(Items(p, IDC_BEX_INITIATOR), std::vector<std::string>{"Брокер-Инвест"});
        EXPECT_EQ(page.GetInitiatorFirmId(), "MC0001");
        Choose(p, IDC_BEX_PARTNER, "Волга-Капитал");
        EXPECT_EQ(page.GetPartnerFirmId(), "MC0002");
        Type(p, IDC_BEX_RATE, "7.25");
        EXPECT_EQ(Text(window, IDC_BEX_ACCOUNT), "BEX-00000F00");
        program_test::Grab(platform::ui::WidgetOf(window), "bex-addressed");

        QvDb2::CTable* orders = ServerTable(program, "ORDERS_BEX");
        ASSERT_NE(orders, nullptr);
        ASSERT_EQ(orders->GetRowCount(), 1u);
        program_test::ClickButton(window, IDOK);
        EXPECT_EQ(CBexRun::Editor(program), nullptr) << "sent, the editor closes";
        ASSERT_TRUE(program.PumpUntil([&] { return orders->GetRowCount() == 2u; }, 20s));
        const std::vector<std::string> sent = RequestsOf(bex.Recording(), "ORDER_BEX");
        ASSERT_EQ(sent.size(), 1u);
        for (const char* field : {"1=2", "2=BEX-00000F00", "3=TR01X", "4=B", "5=A", "6=BEX", "7=BVLGY0A1",
                                  "8=90.00", "9=2", "10=7.25", "11=119", "12=MC0001", "13=MC0002", "16=119"})
            EXPECT_TRUE(Holds(sent[0], field)) << field << " in " << sent[0];
        EXPECT_EQ(Field(program, "ORDERS_BEX", 902, "I_SECCODE"), "BVLGY0A1");
        EXPECT_EQ(Field(program, "ORDERS_BEX", 902, "I_CPFIRMID"), "MC0002");
    });
}

TEST(BexRun, TheNonAddressedEditorHasNoFirmsAndSendsItsRateAsThePrice) {
    CBexRun bex;
    bex.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(CBexRun::Loaded(program));
        CTabEdit_OrderBEX* editor = CBexRun::OpenByCommand(program, 33681);
        ASSERT_NE(editor, nullptr);
        const HWND window = editor->GetEditorWindow();
        EXPECT_EQ(platform::ui::WindowText(window), "Новая безадресная заявка");
        // The pink page, the sell-first one.
        program_test::ClickTab(::GetDlgItem(window, IDC_BEX_TABS), 1);
        ASSERT_EQ(editor->GetSelectedTab(), 1);
        const HWND p = editor->GetPage(1).m_hWnd;
        EXPECT_TRUE(::IsWindowVisible(p));
        for (int id : {IDC_BEX_PARTNER, IDC_BEX_INITIATOR, IDC_BEX_PRICE, IDC_BEX_DISCOUNT})
            EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(p, id))) << id;
        Choose(p, IDC_BEX_ISSUER, "ОФЗ-26207");
        Choose(p, IDC_BEX_SETTLE_CODE, "Y0");
        EXPECT_EQ(Text(p, IDC_BEX_INSTRUMENT), "B207Y0N1");
        // The lots of an amount at the settlement price.
        Type(p, IDC_BEX_AMOUNT, "500");
        EXPECT_EQ(Text(p, IDC_BEX_LOTS), "5");
        EXPECT_EQ(Text(p, IDC_BEX_VOLUME), "5") << "lots of one";
        Type(p, IDC_BEX_RATE, "98.2");
        program_test::Grab(platform::ui::WidgetOf(window), "bex-non-addressed");
        program_test::ClickButton(window, IDOK);
        ASSERT_TRUE(
            program.PumpUntil([&] { return ServerTable(program, "ORDERS_BEX")->GetRowCount() == 2u; }, 20s));
        const std::vector<std::string> sent = RequestsOf(bex.Recording(), "ORDER_BEX");
        ASSERT_EQ(sent.size(), 1u);
        for (const char* field : {"4=S", "5=L", "7=B207Y0N1", "8=98.20", "9=5"})
            EXPECT_TRUE(Holds(sent[0], field)) << field << " in " << sent[0];
        for (const char* absent : {" 10=", " 12=", " 13=", " 15="})
            EXPECT_EQ((" " + sent[0]).find(absent), std::string::npos) << absent << " in " << sent[0];
    });
}

// The editor opens on the account the Trade settings remember, for its board and client only.
TEST(BexRun, TheEditorOpensOnTheAccountTheTradeSettingsRemember) {
    CBexRun bex;
    bex.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(CBexRun::Loaded(program));
        STradeSettings& trade = program.GetController()->GetSettings()->m_trade;
        const std::string board = program.GetModel(0)->GetMarket("BEX").name;
        const std::string client = program.GetModel(0)->GetCurrentClient().fullName;
        struct SCase {
            const char* what;
            bool on;
            std::string market;
            const char* account;
            const char* brokerRef;
        } cases[] = {
            {"as the settings say", true, board, "BEX-00000F02", "TR01Y"},
            {"the switch off", false, board, "BEX-00000F00", "TR01X"},
            {"remembered for another market", true, "Акции Т+", "BEX-00000F00", "TR01X"},
        };
        for (const SCase& c : cases) {
            trade.UseDefaultAccount = c.on;
            trade.DefaultAccount = "bex-00000f02";
            trade.DefaultMarket = c.market;
            trade.DefaultClient = client;
            CTabEdit_OrderBEX* editor = CBexRun::OpenByCommand(program, 33680);
            ASSERT_NE(editor, nullptr) << c.what;
            const HWND window = editor->GetEditorWindow();
            EXPECT_EQ(Items(window, IDC_BEX_ACCOUNT),
                      (std::vector<std::string>{"BEX-00000F00", "BEX-00000F02"}));
            EXPECT_EQ(Text(window, IDC_BEX_ACCOUNT), c.account) << c.what;
            EXPECT_EQ(Text(window, IDC_BEX_BROKERREF), c.brokerRef) << c.what;
            program_test::ClickButton(window, IDCANCEL);
            ASSERT_TRUE(program.PumpUntil([&] { return CBexRun::Editor(program) == nullptr; }, 10s))
                << c.what;
        }
    });
}

// Without partner, initiator, price and discount the non-addressed editor's pages are shorter: the
// additional parameters and the buttons stand as much higher, the window ends as much sooner, and the
// pages still hold their last controls.
TEST(BexRun, TheNonAddressedEditorIsShorterByWhatItsPagesLack) {
    CBexRun bex;
    bex.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(CBexRun::Loaded(program));
        struct SLayout {
            int window = 0, page = 0, ok = 0, extras = 0;
        };
        const auto rectOf = [](HWND window) {
            RECT rect{};
            ::GetWindowRect(window, &rect);
            return rect;
        };
        const auto measure = [&](UINT command, SLayout& layout) {
            CTabEdit_OrderBEX* editor = CBexRun::OpenByCommand(program, command);
            ASSERT_NE(editor, nullptr) << command;
            const HWND window = editor->GetEditorWindow();
            const HWND page = editor->GetPage(0).m_hWnd;
            const RECT frame = rectOf(window), pageRect = rectOf(page);
            layout.window = frame.bottom - frame.top;
            layout.page = pageRect.bottom - pageRect.top;
            layout.ok = rectOf(::GetDlgItem(window, IDOK)).top - frame.top;
            EXPECT_LE(rectOf(::GetDlgItem(page, IDC_BEX_RATE)).bottom, pageRect.bottom) << command;
            EXPECT_LE(pageRect.bottom, rectOf(::GetDlgItem(window, IDOK)).top) << command;
            program_test::ClickButton(window, IDC_BEX_MORE);
            program_test::Grab(platform::ui::WidgetOf(window), "bex-more-" + std::to_string(command));
            layout.extras = rectOf(::GetDlgItem(window, IDC_BEX_EXTRA_FRAME)).top - frame.top;
            EXPECT_LE(pageRect.bottom, rectOf(::GetDlgItem(window, IDC_BEX_EXTRA_FRAME)).top) << command;
            EXPECT_GT(rectOf(::GetDlgItem(window, IDOK)).top,
                      rectOf(::GetDlgItem(window, IDC_BEX_IGNORE_LIMITS)).bottom)
                << "the buttons below the additional parameters";
            EXPECT_EQ(rectOf(window).bottom, rectOf(::GetDlgItem(window, IDOK)).bottom + 10) << command;
            // Hidden again, the buttons come back to their first place; the window ends below them
            // and keeps its height however often the parameters are shown and hidden.
            program_test::ClickButton(window, IDC_BEX_MORE);
            EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(window, IDC_BEX_EXTRA_FRAME)));
            EXPECT_EQ(rectOf(::GetDlgItem(window, IDOK)).top - frame.top, layout.ok) << command;
            EXPECT_EQ(rectOf(window).bottom, rectOf(::GetDlgItem(window, IDOK)).bottom + 10) << command;
            const int height = rectOf(window).bottom - rectOf(window).top;
            for (int i = 0; i < 4; ++i) program_test::ClickButton(window, IDC_BEX_MORE);
            EXPECT_EQ(rectOf(window).bottom - rectOf(window).top, height) << command;
            program_test::ClickButton(window, IDCANCEL);
            ASSERT_TRUE(program.PumpUntil([&] { return CBexRun::Editor(program) == nullptr; }, 10s));
        };
        SLayout addressed, nonAddressed;
        measure(33680, addressed);
        measure(33681, nonAddressed);
        EXPECT_EQ(addressed.page - nonAddressed.page, 48);
        EXPECT_EQ(addressed.ok - nonAddressed.ok, 48);
        EXPECT_EQ(addressed.window - nonAddressed.window, 48);
        EXPECT_EQ(addressed.extras - nonAddressed.extras, 48);
    });
}

// An order that cannot go is refused with the reason shown; the editor stays open and the server
// hears nothing: one without an initiator, and one the server wants signed while there is no security
// context to sign it.
TEST(BexRun, ARefusedOrderIsToldAndTheEditorStaysOpen) {
    const struct {
        std::vector<std::string> server;
        bool initiator;
        const char* told;
    } cases[] = {
        {{}, false, "Внимание!: Невозможно выставить адресную заявку. Поле Инициатор не заполнено"},
        {{"--signed-orders", "ORDER_BEX"}, true, "не подписано"},
    };
    for (const auto& c : cases) {
        CBexRun bex(c.server);
        bex.run.Run([&](program::CProgram& program) {
            ASSERT_TRUE(CBexRun::Loaded(program));
            CTabEdit_OrderBEX* editor = CBexRun::OpenByCommand(program, 33680);
            ASSERT_NE(editor, nullptr);
            const HWND p = editor->GetPage(0).m_hWnd;
            Choose(p, IDC_BEX_ISSUER, "ОФЗ-26207");
            Type(p, IDC_BEX_LOTS, "1");
            if (!c.initiator)
                ::SendMessage(::GetDlgItem(p, IDC_BEX_INITIATOR), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            program_test::ClickButton(editor->GetEditorWindow(), IDOK);
            EXPECT_EQ(CBexRun::Editor(program), editor) << c.told;
            bool told = false;
            for (const std::string& event : program_test::Events(program))
                told = told || event.find(c.told) != std::string::npos;
            EXPECT_TRUE(told) << c.told;
            program_test::PumpToShowNothingComes(program);
            EXPECT_TRUE(RequestsOf(bex.Recording(), "ORDER_BEX").empty()) << c.told;
        });
    }
}

// An order's editor sends nothing until the user sends: left with Escape the order stays; sent, the
// order is cancelled and, once the server shows it cancelled, placed again as the form says.
TEST(BexRun, EditingAnOrderChangesNothingUntilSentThenCancelsAndPlacesItAgain) {
    // The server holds its answers a while, so that the editor is looked at before the cancel's echo.
    CBexRun bex({"--answer-delay", "1500"});
    bex.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(CBexRun::Loaded(program));
        CTableView* orders = program_test::ChooseOnOrdersList(program, "BEX", "ORDERS_BEX", 901);
        ASSERT_NE(orders, nullptr);
        CTabEdit_OrderBEX* editor = CBexRun::Editor(program);
        ASSERT_NE(editor, nullptr);
        const HWND p = editor->GetPage(0).m_hWnd;
        EXPECT_EQ(editor->GetSelectedTab(), 0) << "a buy";
        EXPECT_EQ(Text(p, IDC_BEX_INSTRUMENT), "B207Y0A1");
        EXPECT_EQ(Text(p, IDC_BEX_LOTS), "10");
        EXPECT_EQ(Text(p, IDC_BEX_RATE), "7.50");
        EXPECT_EQ(editor->GetPage(0).GetPartnerFirmId(), "MC0002");
        program_test::PumpToShowNothingComes(program);
        EXPECT_TRUE(RequestsOf(bex.Recording(), "CANCEL_ORDER_BEX").empty()) << "nothing on opening";
        ui_input::Key(Qt::Key_Escape);
        ASSERT_TRUE(program.PumpUntil([&] { return CBexRun::Editor(program) == nullptr; }, 10s));
        program_test::PumpToShowNothingComes(program);
        EXPECT_TRUE(RequestsOf(bex.Recording(), "CANCEL_ORDER_BEX").empty()) << "nor on Escape";
        EXPECT_NE(Field(program, "ORDERS_BEX", 901, "I_ORDER_CONDITION"), "16");

        std::string why;
        ASSERT_TRUE(program_test::ChooseOnRow(*orders, 901, {"Редактировать..."}, &why)) << why;
        ASSERT_TRUE(program.PumpUntil([&] { return CBexRun::Editor(program) != nullptr; }, 10s));
        editor = CBexRun::Editor(program);
        ASSERT_NE(editor, nullptr);
        const HWND ok = ::GetDlgItem(editor->GetEditorWindow(), IDOK);
        ASSERT_TRUE(::IsWindowEnabled(ok));
        Type(editor->GetPage(0).m_hWnd, IDC_BEX_LOTS, "3");
        ui_input::Click(ok, ui_input::CentreOf(ok));
        ASSERT_TRUE(program.PumpUntil(
            [&] { return Field(program, "ORDERS_BEX", 901, "I_ORDER_CONDITION") == "16"; }, 20s));
        const std::vector<std::string> cancels = RequestsOf(bex.Recording(), "CANCEL_ORDER_BEX");
        ASSERT_EQ(cancels.size(), 1u);
        for (const char* field : {"1=901", "2=BEX-00000F00", "3=BEX", "4=16"})
            EXPECT_TRUE(Holds(cancels[0], field)) << field << " in " << cancels[0];
        ASSERT_TRUE(program.PumpUntil([&] { return !RequestsOf(bex.Recording(), "ORDER_BEX").empty(); }, 20s))
            << "the new order once the cancel is seen";
        const std::vector<std::string> placed = RequestsOf(bex.Recording(), "ORDER_BEX");
        ASSERT_EQ(placed.size(), 1u);
        for (const char* field : {"4=B", "7=B207Y0A1", "9=3", "10=7.50"})
            EXPECT_TRUE(Holds(placed[0], field)) << field << " in " << placed[0];
    });
}

TEST(BexRun, TheTransferRequestMovesTheBalance) {
    CBexRun bex;
    bex.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(CBexRun::Loaded(program));
        ASSERT_TRUE(program.PumpUntil(
            [&] { return !Field(program, "ACCOUNT_BALANCE_BEX", 1, "I_QUANTITY").empty(); }, 20s));
        EXPECT_EQ(Field(program, "ACCOUNT_BALANCE_BEX", 1, "I_QUANTITY"), "1000000");
        SEditRowRequest request;
        request.m_nServer = 0;
        request.m_strTable = "ACCOUNT_BALANCE_BEX";
        request.m_nRowKey = 1;
        request.m_nOperation = SEditRowRequest::kCopy;
        program.GetController()->ShowRowEditor(request);
        app::IRowEditor* editor = program.GetController()->GetOpenEditor();
        ASSERT_NE(dynamic_cast<CTabEdit_LimitRequest*>(editor), nullptr);
        const HWND d = editor->GetEditorWindow();
        EXPECT_EQ(platform::ui::WindowText(d), "Ввод заявки на перевод");
        EXPECT_EQ(Text(d, IDC_LIMIT_REQUEST_ASSET), "Рубли");
        EXPECT_EQ(Text(d, IDC_LIMIT_REQUEST_FIRM), "MC0001");
        EXPECT_EQ(Text(d, IDC_LIMIT_REQUEST_SETTLE_CODE), "RK01");
        const HWND lower = ::GetDlgItem(d, IDC_LIMIT_REQUEST_LOWER);
        ui_input::Click(lower, ui_input::CentreOf(lower));
        EXPECT_EQ(::IsDlgButtonChecked(d, IDC_LIMIT_REQUEST_RAISE), BST_UNCHECKED);
        Type(d, IDC_LIMIT_REQUEST_QUANTITY, "2500");
        program_test::ClickButton(d, IDOK);
        ASSERT_TRUE(program.PumpUntil(
            [&] { return Field(program, "ACCOUNT_BALANCE_BEX", 1, "I_QUANTITY") == "997500"; }, 20s));
        const std::vector<std::string> sent = RequestsOf(bex.Recording(), "BALANCE_REQUEST_BEX");
        ASSERT_EQ(sent.size(), 1u);
        for (const char* field : {"1=1", "2=B", "3=2500", "4=MC0001", "5=RK01"})
            EXPECT_TRUE(Holds(sent[0], field)) << field << " in " << sent[0];
    });
}

// The match reference dialog over the running program: OK keeps the text, Esc abandons the cancel of
// an incoming order, which then sends nothing.
TEST(BexRun, AnIncomingOrdersCancelAsksItsMatchReference) {
    CBexRun bex;
    bex.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(CBexRun::Loaded(program));
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                return ServerTable(program, "INORDERS_BEX") &&
                       ServerTable(program, "INORDERS_BEX")->GetRowCount() == 1u;
            },
            20s));
        const auto cancel = [&](const char* answer) {
            std::string caption;
            QTimer timer;
            QObject::connect(&timer, &QTimer::timeout, [&] {
                HWND dialog = nullptr;
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    const HWND window = platform::ui::WindowFromWidget(widget);
                    if (window && widget->isVisible() && platform::ui::WindowText(window) == "Снять")
                        dialog = window;
                }
                if (!dialog || !::GetDlgItem(dialog, IDC_BEX_MATCHREF)) return;
                timer.stop();
                caption = platform::ui::WindowText(dialog);
                if (answer) {
                    Type(dialog, IDC_BEX_MATCHREF, answer);
                    program_test::ClickButton(dialog, IDOK);
                } else {
                    program_test::ClickButton(dialog, IDCANCEL);
                }
            });
            timer.start(20);
            program.GetController()->ShowRowEditor(EditOf("INORDERS_BEX", 951, 1));
            program.PumpUntil([&] { return !caption.empty() && !ui_input::ShownWindow("Снять"); }, 10s);
            return caption;
        };
        EXPECT_EQ(cancel(nullptr), "Снять");
        program_test::PumpToShowNothingComes(program);
        EXPECT_TRUE(RequestsOf(bex.Recording(), "CANCEL_ORDER_BEX").empty()) << "Esc abandons the cancel";
        EXPECT_EQ(cancel("MR-0951"), "Снять");
        ASSERT_TRUE(
            program.PumpUntil([&] { return !RequestsOf(bex.Recording(), "CANCEL_ORDER_BEX").empty(); }, 20s));
        const std::string sent = RequestsOf(bex.Recording(), "CANCEL_ORDER_BEX")[0];
        EXPECT_TRUE(Holds(sent, "1=951")) << sent;
        EXPECT_TRUE(Holds(sent, "5=MR-0951")) << sent;
    });
}

// The plain texts of the requests the program sent encrypted, as its security log keeps them, that
// are requests of the table: "2" GS table, then RS number US value for each field.
std::vector<std::string> SecuredRequestsOf(const std::string& folder, const std::string& table) {
    std::vector<std::string> requests;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string log = testing_support::ReadAll(entry.path().string());
        const auto number = [&](size_t at) {
            const auto* b = reinterpret_cast<const unsigned char*>(log.data() + at);
            return (size_t{b[0]} << 24) | (size_t{b[1]} << 16) | (size_t{b[2]} << 8) | b[3];
        };
        for (size_t at = 0; at + 552 <= log.size();) {
            const size_t envelope = number(at + 540), plain = number(at + 544), signature = number(at + 548);
            const std::string text = log.substr(at + 552 + envelope, plain);
            if (text.rfind("2\x1d" + table + "\x1e", 0) == 0 || text.rfind("2\x1d" + table + "\x1f", 0) == 0)
                requests.push_back(text);
            at += 552 + envelope + plain + signature;
        }
    }
    return requests;
}

std::string SecuredField(const std::string& request, int field) {
    const std::string key = "\x1e" + std::to_string(field) + "\x1f";
    const size_t at = request.find(key);
    if (at == std::string::npos) return {};
    const size_t from = at + key.size();
    const size_t to = request.find_first_of("\x1c\x1d\x1e\x1f", from);
    return request.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// The document of a signed request and whether the system's openssl finds its signature good for it,
// by a certificate under the authority.
std::string VerifiedDocument(const std::string& request, int textField, int signField,
                             const testing_support::TempDir& folder) {
    std::vector<BYTE> document;
    const std::string text = SecuredField(request, textField);
    Win32::Base64Decode(text.data(), text.size(), document);
    std::string signature = SecuredField(request, signField);
    if (!signature.empty() && signature[0] != '\x30') {
        std::vector<BYTE> der;
        Win32::Base64Decode(signature.data(), signature.size(), der);
        signature.assign(der.begin(), der.end());
    }
    testing_support::WriteAll(folder.file("document.txt"), std::string(document.begin(), document.end()));
    testing_support::WriteAll(folder.file("signature.der"), signature);
    const auto verified = testing_support::Shell(
        "cd '" + folder.folder() +
        "' && openssl cms -verify -binary -inform DER -in signature.der -content document.txt -CAfile ca.pem "
        "-purpose any -out verified.txt 2>&1");
    if (verified.status != 0) return "not verified: " + verified.output;
    return testing_support::ReadAll(folder.file("verified.txt"));
}

// A server that wants BEX orders and their cancels signed, over a session of security type 2: the
// trader's key signs each order document, and the signature verifies for the document's bytes under
// the trader's authority. The session is encrypted, so the requests are read from the program's own
// security log.
TEST(BexRun, OrdersAndCancelsTheServerWantsSignedGoSigned) {
    testing_support::TempDir keys;
    CBexRun bex({"--signed-orders", "ORDER_BEX,CANCEL_ORDER_BEX"});
    const testing_support::Issued ca = program_test::TypeTwoTrader();
    testing_support::WriteAll(keys.file("ca.pem"), testing_support::Pem(ca.cert.get()));
    CAssignmentTemplates templates;
    bex.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(CBexRun::Loaded(program));
        CServerController& server = program.GetBinding(0)->GetController();
        ASSERT_TRUE(server.HasSecurity());
        program.GetController()->GetSettings()->SetWarning("order", false);
        CTabEdit_OrderBEX* editor = CBexRun::OpenByCommand(program, 33680);
        ASSERT_NE(editor, nullptr);
        const HWND p = editor->GetPage(0).m_hWnd;
        Choose(p, IDC_BEX_ISSUER, "ОФЗ-26207");
        Choose(p, IDC_BEX_SETTLE_CODE, "Y0");
        Type(p, IDC_BEX_LOTS, "2");
        Choose(p, IDC_BEX_PARTNER, "Волга-Капитал");
        program_test::ClickButton(editor->GetEditorWindow(), IDOK);
        EXPECT_EQ(CBexRun::Editor(program), nullptr) << "sent, the editor closes\n" << Shown(program, bex);
        const std::vector<std::string> orders = SecuredRequestsOf(server.GetSecurityLogFolder(), "ORDER_BEX");
        ASSERT_EQ(orders.size(), 1u);
        // The document states the price as the order carries it, on the instrument's step.
        EXPECT_EQ(VerifiedDocument(orders[0], 19, 20, keys),
                  "Поручение Покупка B207Y0A1 2 по 98.50, счёт BEX-00000F00.");

        // The edited order's cancel, sent with its replacement, signed as well. The new order's row is
        // in the list first, so that the row chosen stays where it was found.
        ASSERT_TRUE(program.PumpUntil([&] { return !Field(program, "ORDERS_BEX", 902, "I_SECCODE").empty(); }, 20s));
        ASSERT_NE(program_test::ChooseOnOrdersList(program, "BEX", "ORDERS_BEX", 901), nullptr);
        CTabEdit_OrderBEX* edited = CBexRun::Editor(program);
        ASSERT_NE(edited, nullptr);
        const HWND send = ::GetDlgItem(edited->GetEditorWindow(), IDOK);
        ui_input::Click(send, ui_input::CentreOf(send));
        std::vector<std::string> cancels;
        ASSERT_TRUE(program.PumpUntil(
            [&] { return !(cancels = SecuredRequestsOf(server.GetSecurityLogFolder(), "CANCEL_ORDER_BEX")).empty(); },
            20s));
        ASSERT_EQ(cancels.size(), 1u) << Shown(program, bex);
        EXPECT_EQ(VerifiedDocument(cancels[0], 6, 7, keys), "Снять заявку 901, счёт BEX-00000F00.");
    });
}

// An account with more broker references than the editor lists: none is listed, and from the second
// typed character on the worker looks the text up in either case of its Cyrillic letters.
TEST(BexRun, ALongBrokerReferenceListIsSearchedAsTheUserTypes) {
    testing_support::TempDir folder;
    {
        // The data file is UTF-8: "Бк" is spelt in its bytes.
        std::ofstream data(folder.file("refs.txt"));
        for (int i = 1; i <= 1001; ++i) {
            char row[96];
            std::snprintf(row, sizeof row, "data USERS %d 1=2 2=BEX 3=BEX-00000F03 4=BX%04d%s\n", 3000 + i, i,
                          i % 10 == 0 ? "\xD0\x91\xD0\xBA" : "");
            data << row;
        }
    }
    CBexRun bex({"--data", folder.file("refs.txt")});
    bex.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(CBexRun::Loaded(program));
        CTabEdit_OrderBEX* editor = CBexRun::OpenByCommand(program, 33680);
        ASSERT_NE(editor, nullptr);
        const HWND window = editor->GetEditorWindow();
        Choose(window, IDC_BEX_ACCOUNT, "BEX-00000F03");
        ASSERT_EQ(editor->GetBrokerRefs().size(), 1001u);
        EXPECT_TRUE(Items(window, IDC_BEX_BROKERREF).empty()) << "too many to list";
        const HWND refs = ::GetDlgItem(window, IDC_BEX_BROKERREF);
        // Typed into the box's field over what it held.
        const auto type = [&](const char* text) {
            RECT box{};
            ::GetClientRect(refs, &box);
            // A click while the list is dropped only closes it: the user clicks once more.
            const bool dropped = QApplication::activePopupWidget() != nullptr;
            ui_input::Click(refs, POINT{4, box.bottom / 2});
            if (dropped) ui_input::Click(refs, POINT{4, box.bottom / 2});
            ui_input::Key(Qt::Key_A, Qt::ControlModifier);
            ui_input::Type(text);
        };
        type("б");
        program_test::PumpToShowNothingComes(program);
        EXPECT_TRUE(Items(window, IDC_BEX_BROKERREF).empty()) << "one character starts no search";
        type("бК");
        ASSERT_TRUE(program.PumpUntil([&] { return Items(window, IDC_BEX_BROKERREF).size() == 100u; }, 10s));
        EXPECT_EQ(Items(window, IDC_BEX_BROKERREF).front(), "BX0010Бк");
        EXPECT_EQ(Items(window, IDC_BEX_BROKERREF).back(), "BX1000Бк");
        EXPECT_EQ(Text(window, IDC_BEX_BROKERREF), "бК") << "the typed text stays";
        type("bx");
        ASSERT_TRUE(program.PumpUntil([&] { return Items(window, IDC_BEX_BROKERREF).size() == 1000u; }, 10s))
            << "at most a thousand";
        program_test::ClickButton(window, IDCANCEL);
    });
}

}  // namespace
