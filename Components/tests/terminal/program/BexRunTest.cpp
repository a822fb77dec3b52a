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
#include <string>
#include <vector>

#include "common/TempDir.h"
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
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/orders/BexResource.h"
#include "terminal/server/ServerBinding.h"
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

// Chooses the item as the user does: the selection, then the combo's notice to its dialog.
void Choose(HWND dialog, int id, const std::string& text) {
    const HWND combo = ::GetDlgItem(dialog, id);
    ::SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

void Type(HWND dialog, int id, const char* text) { ::SetDlgItemText(dialog, id, text); }

class CBexRun {
public:
    CBexRun()
        : run(program_test::DemoMarket({"--data", program_test::Scenario("bex-market.txt"), "--record",
                                        m_folder.file("received.bin")})) {}
    std::string Recording() const { return m_folder.file("received.bin"); }

    static CTabEdit_OrderBEX* Editor(program::CProgram& program) {
        return dynamic_cast<CTabEdit_OrderBEX*>(program.GetController()->GetOpenEditor());
    }
    static CTabEdit_OrderBEX* OpenByCommand(program::CProgram& program, UINT command) {
        ::SendMessage(program.GetMainWindow(), WM_COMMAND, command, 0);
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
        ::SendMessage(::GetDlgItem(p, IDC_BEX_TERM), CB_SETCURSEL, 1, 0);
        ::SendMessage(p, WM_COMMAND, MAKEWPARAM(IDC_BEX_TERM, CBN_SELCHANGE), 0);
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
        ::SendMessage(window, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(CBexRun::Editor(program), nullptr) << "sent, the editor closes";
        ASSERT_TRUE(program.PumpUntil([&] { return orders->GetRowCount() == 2u; }, 20s));
        const std::vector<std::string> sent = RequestsOf(bex.Recording(), "ORDER_BEX");
        ASSERT_EQ(sent.size(), 1u);
        for (const char* field : {"1=2", "2=BEX-00000F00", "3=TR01X", "4=B", "5=A", "6=BEX", "7=BVLGY0A1",
                                  "8=90", "9=2", "10=7.25", "11=119", "12=MC0001", "13=MC0002", "16=119"})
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
        ::SendMessage(::GetDlgItem(window, IDC_BEX_TABS), TCM_SETCURSEL, 1, 0);
        NMHDR notice{::GetDlgItem(window, IDC_BEX_TABS), IDC_BEX_TABS, TCN_SELCHANGE};
        ::SendMessage(window, WM_NOTIFY, IDC_BEX_TABS, reinterpret_cast<LPARAM>(&notice));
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
        Type(p, IDC_BEX_RATE, "98.2");
        program_test::Grab(platform::ui::WidgetOf(window), "bex-non-addressed");
        ::SendMessage(window, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(
            program.PumpUntil([&] { return ServerTable(program, "ORDERS_BEX")->GetRowCount() == 2u; }, 20s));
        const std::vector<std::string> sent = RequestsOf(bex.Recording(), "ORDER_BEX");
        ASSERT_EQ(sent.size(), 1u);
        for (const char* field : {"4=S", "5=L", "7=B207Y0N1", "8=98.2", "9=5"})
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
            ::SendMessage(window, WM_COMMAND, IDCANCEL, 0);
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
            ::SendMessage(window, WM_COMMAND, IDC_BEX_MORE, 0);
            layout.extras = rectOf(::GetDlgItem(window, IDC_BEX_EXTRA_FRAME)).top - frame.top;
            EXPECT_LE(pageRect.bottom, rectOf(::GetDlgItem(window, IDC_BEX_EXTRA_FRAME)).top) << command;
            ::SendMessage(window, WM_COMMAND, IDCANCEL, 0);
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

TEST(BexRun, AnOrderWithoutAnInitiatorIsRefusedAndTheEditorStaysOpen) {
    CBexRun bex;
    bex.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(CBexRun::Loaded(program));
        CTabEdit_OrderBEX* editor = CBexRun::OpenByCommand(program, 33680);
        ASSERT_NE(editor, nullptr);
        const HWND p = editor->GetPage(0).m_hWnd;
        Choose(p, IDC_BEX_ISSUER, "ОФЗ-26207");
        Type(p, IDC_BEX_LOTS, "1");
        ::SendMessage(::GetDlgItem(p, IDC_BEX_INITIATOR), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        ::SendMessage(editor->GetEditorWindow(), WM_COMMAND, IDOK, 0);
        EXPECT_EQ(CBexRun::Editor(program), editor);
        bool shown = false;
        for (const std::string& event : program_test::Events(program))
            shown = shown ||
                    event == "Внимание!: Невозможно выставить адресную заявку. Поле Инициатор не заполнено";
        EXPECT_TRUE(shown);
        program.Pump(300ms);
        EXPECT_TRUE(RequestsOf(bex.Recording(), "ORDER_BEX").empty());
    });
}

TEST(BexRun, EditingAnOrderCancelsItAndOkWaitsForTheEcho) {
    CBexRun bex;
    bex.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(CBexRun::Loaded(program));
        SEditRowRequest request;
        request.m_nServer = 0;
        request.m_strTable = "ORDERS_BEX";
        request.m_nRowKey = 901;
        request.m_nOperation = SEditRowRequest::kEdit;
        request.m_nKind = 15;
        request.m_strMarket = "BEX";
        program.GetController()->ShowRowEditor(request);
        CTabEdit_OrderBEX* editor = CBexRun::Editor(program);
        ASSERT_NE(editor, nullptr);
        const HWND p = editor->GetPage(0).m_hWnd;
        EXPECT_EQ(editor->GetSelectedTab(), 0) << "a buy";
        EXPECT_EQ(Text(p, IDC_BEX_INSTRUMENT), "B207Y0A1");
        EXPECT_EQ(Text(p, IDC_BEX_LOTS), "10");
        EXPECT_EQ(Text(p, IDC_BEX_RATE), "7.50");
        EXPECT_EQ(editor->GetPage(0).GetPartnerFirmId(), "MC0002");
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(editor->GetEditorWindow(), IDOK)))
            << "not before the echo";
        ASSERT_TRUE(program.PumpUntil(
            [&] { return Field(program, "ORDERS_BEX", 901, "I_ORDER_CONDITION") == "16"; }, 20s));
        ASSERT_TRUE(program.PumpUntil([&] { return editor->GetReplaceGate().CanSend(); }, 20s))
            << editor->GetReplaceGate().GetState();
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(editor->GetEditorWindow(), IDOK)));
        const std::vector<std::string> cancels = RequestsOf(bex.Recording(), "CANCEL_ORDER_BEX");
        ASSERT_EQ(cancels.size(), 1u);
        for (const char* field : {"1=901", "2=BEX-00000F00", "3=BEX", "4=16"})
            EXPECT_TRUE(Holds(cancels[0], field)) << field << " in " << cancels[0];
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
        ::CheckDlgButton(d, IDC_LIMIT_REQUEST_RAISE, BST_UNCHECKED);
        ::CheckDlgButton(d, IDC_LIMIT_REQUEST_LOWER, BST_CHECKED);
        Type(d, IDC_LIMIT_REQUEST_QUANTITY, "2500");
        ::SendMessage(d, WM_COMMAND, IDOK, 0);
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
                    ::SetDlgItemText(dialog, IDC_BEX_MATCHREF, answer);
                    ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
                } else {
                    ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
                }
            });
            timer.start(20);
            SEditRowRequest request;
            request.m_nServer = 0;
            request.m_strTable = "INORDERS_BEX";
            request.m_nRowKey = 951;
            request.m_nOperation = SEditRowRequest::kEdit;
            request.m_nKind = 1;
            request.m_strMarket = "BEX";
            program.GetController()->ShowRowEditor(request);
            program.Pump(300ms);
            return caption;
        };
        EXPECT_EQ(cancel(nullptr), "Снять");
        program.Pump(300ms);
        EXPECT_TRUE(RequestsOf(bex.Recording(), "CANCEL_ORDER_BEX").empty()) << "Esc abandons the cancel";
        EXPECT_EQ(cancel("MR-0951"), "Снять");
        ASSERT_TRUE(
            program.PumpUntil([&] { return !RequestsOf(bex.Recording(), "CANCEL_ORDER_BEX").empty(); }, 20s));
        const std::string sent = RequestsOf(bex.Recording(), "CANCEL_ORDER_BEX")[0];
        EXPECT_TRUE(Holds(sent, "1=951")) << sent;
        EXPECT_TRUE(Holds(sent, "5=MR-0951")) << sent;
    });
}

}  // namespace
