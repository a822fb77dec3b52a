// The back office's operation editors in the running program against the demo market with its
// back-office tables: a margin call set and withdrawn with its notice, a REPO deal's refusal
// report and the portfolio change of a board.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/kernel/Time.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "terminal/backoffice/ui/MoneyDemandEditor.h"
#include "terminal/program/BackOfficeTestSupport.h"
#include "terminal/tableview/ui/TableView.h"
#include "terminal/res/backoffice/OperationResource.h"
#include "terminal/res/backoffice/Resource.h"

namespace {

using namespace std::chrono_literals;
using namespace backoffice_test;
using namespace res::backoffice;

testing::AssertionResult OperationClosed(program::CProgram& program) {
    const HWND dialog = CBackOfficeRun::Editor(program);
    if (program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "still open: " << CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER);
}

constexpr UINT kChangePortfolio = 32791;
constexpr UINT kDealsList = 32959;

// "Изменить портфель…" on the board, for client 2 (the demo trader).
HWND OpenPortfolioChange(program::CProgram& program, const char* board) {
    if (!program_test::ChooseMarket(program, board)) {
        ADD_FAILURE() << board << " is not in the markets combo";
        return nullptr;
    }
    if (!program_test::ClickClient(program, 2)) return nullptr;
    program_test::ChooseCommandLater(program, kChangePortfolio);
    program.PumpUntil([&] { return CBackOfficeRun::Editor(program) != nullptr; }, 20s);
    return CBackOfficeRun::Editor(program);
}

// A click on the radio button of that kind of change, which clears the others.
void Choose(HWND dialog, int radio) {
    CBackOfficeRun::Click(dialog, radio);
    for (int id : {IDC_PORTFOLIO_MONEY, IDC_PORTFOLIO_PLEDGE, IDC_PORTFOLIO_SECURITY, IDC_PORTFOLIO_SPOT})
        EXPECT_EQ(Checked(dialog, id), id == radio) << id;
}

std::vector<std::string> RequestsOf(CBackOfficeRun& office, const std::string& table) {
    std::vector<std::string> lines;
    for (const std::string& line : office.Requests())
        if (line.find(" " + table + " ") != std::string::npos) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(FixedText, WritesAsPrintfWhateverTheLocale) {
    // Python: "%.6f" % 20.0, "%.2f" % (1.0 / 2 * 100.0), "%.2f" % (1.0 / 1.5 * 100.0)
    EXPECT_EQ(FixedText(20.0, 6), "20.000000");
    EXPECT_EQ(FixedText(1.0 / 2 * 100.0, 2), "50.00");
    EXPECT_EQ(FixedText(1.0 / 1.5 * 100.0, 2), "66.67");
    EXPECT_EQ(FixedText(2.0, 6), "2.000000");
}

// A margin call of a margin-limit client shows the notice of its figures (the target share of
// margin value 1.5 as 66.67); OK sets the required margin and the deadline as hours, minutes and
// seconds with condition 21, "Снять" sends condition 16 alone.
TEST(BackOfficeOperationsRun, AMarginCallIsSetAndWithdrawnWithItsNotice) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        QvDb2::CTable* demands =
            program.GetBinding(0)->GetController().GetDataSource()->GetTable("MONEY_DEMAND");
        ASSERT_NE(demands, nullptr);
        // The margin calls are asked for once the load is over.
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                std::vector<QvDb2::CRow> rows;
                demands->GetAllRows(rows);
                return rows.size() >= 2;
            },
            20s))
            << demands->GetRowCount();
        HWND dialog = CBackOfficeRun::Open(program, 802, SEditRowRequest::kEdit, "MONEY_DEMAND");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Список требований о довнесении средств");
        EXPECT_EQ(
            CBackOfficeRun::Text(dialog, IDC_DEMAND_NOTICE),
            "Добрый день. Уведомляем Вас о том, что уровень текущей фактической маржи опустился ниже "
            "допустимого значения в 40 % и составляет 31.5 %. Рекомендуем Вам до 17.12.2026 довнести "
            "денежные средства в размере 120000 либо закрыть позиции для того, чтобы увеличить долю "
            "собственных средств в портфеле до 66.67 %. При падении уровня текущей маржи ниже 30.00 % мы "
            "будем вынуждены совершить сделки, направленные на уменьшение объема Ваших обязательств.");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_DEMAND_MARGIN), "40");
        CBackOfficeRun::Type(dialog, IDC_DEMAND_MARGIN, "55");
        SYSTEMTIME time{};
        GetLocalTime(&time);
        time.wHour = 15;
        time.wMinute = 30;
        time.wSecond = 0;
        ::SendMessage(::GetDlgItem(dialog, IDC_DEMAND_DEADLINE), DTM_SETSYSTEMTIME, GDT_VALID,
                      reinterpret_cast<LPARAM>(&time));
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(OperationClosed(program));

        dialog = CBackOfficeRun::Open(program, 802, SEditRowRequest::kEdit, "MONEY_DEMAND");
        ASSERT_NE(dialog, nullptr);
        CBackOfficeRun::Click(dialog, IDC_DEMAND_WITHDRAW);
        ASSERT_TRUE(OperationClosed(program));
    });
    EXPECT_EQ(RequestsOf(office, "MONEY_DEMAND"),
              (std::vector<std::string>{"3 MONEY_DEMAND 802 0=802 1=21 5=55 6=15.30.00",
                                        "3 MONEY_DEMAND 802 0=802 1=16"}));
}

// The report of a buy pays its compensation by default and goes as "B"; a sell's received
// compensation goes as "S"; a deal of no direction is not reported.
TEST(BackOfficeOperationsRun, ARepoDealsRefusalIsReportedByItsDirection) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        SEditRowRequest request;
        request.m_strTable = "DEALS_RPEO";
        request.m_nKind = 8;
        request.m_nOperation = SEditRowRequest::kNew;
        const auto open = [&](std::int64_t key) {
            request.m_nRowKey = key;
            program.GetController()->ShowRowEditor(request);
            return CBackOfficeRun::Editor(program);
        };
        HWND dialog = open(1);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Ввод отчёта на отказ от исполнения сделки");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_CANCEL_DEAL_NUMBER), "7001");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_CANCEL_PARTNER), "MC0000000005");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_CANCEL_MARKET), "РЕПО с банками");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_CANCEL_COMPENSATION), "1500");
        EXPECT_TRUE(Checked(dialog, IDC_CANCEL_PAY));
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(OperationClosed(program));

        dialog = open(2);
        ASSERT_NE(dialog, nullptr);
        ChooseRadio(dialog, IDC_CANCEL_RECEIVE, IDC_CANCEL_PAY);
        CBackOfficeRun::Type(dialog, IDC_CANCEL_COMPENSATION, "250");
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(OperationClosed(program));

        dialog = open(3);
        ASSERT_NE(dialog, nullptr);
        CBackOfficeRun::Click(dialog, IDOK);
        program.Pump(300ms);
        EXPECT_EQ(CBackOfficeRun::Editor(program), dialog);
        EXPECT_NE(CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER).find("не отправлен"), std::string::npos);
        CBackOfficeRun::Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(RequestsOf(office, "CANCEL_TRADE"),
              (std::vector<std::string>{"2 CANCEL_TRADE - 1=7001 2=B 3=1500 4=1 5=3",
                                        "2 CANCEL_TRADE - 1=7002 2=S 3=250 4=1 5=4"}));
}

// On TQBR the change raises the client's roubles by what was typed (with a decimal comma, sent with the
// point): the request names the board, the client, the direction (44 up, 45 down), the reason and the
// settlement type; the board's money row moves and the journal gains the change. An instrument is
// lowered by its short name; an amount that is no number is refused before anything is sent.
TEST(BackOfficeOperationsRun, APortfolioChangeMovesTheBoardsPortfolioAndJournalsIt) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        ASSERT_EQ(FieldOf(program, "PORTFOLIO_TQ", 300, "I_CURRENT_PORTFOLIO"), "1500000");
        HWND dialog = OpenPortfolioChange(program, "TQBR");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Изменение портфеля");
        // No account on a share board; the reason, the settlement types and the roubles are offered.
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, IDC_PORTFOLIO_ACCOUNT)));
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, IDC_PORTFOLIO_SETTLE)));
        EXPECT_EQ(::SendDlgItemMessage(dialog, IDC_PORTFOLIO_SETTLE, CB_GETCOUNT, 0, 0), 3);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PORTFOLIO_REASON), "Перевод между счетами");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PORTFOLIO_CURRENCY), "Рубль");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PORTFOLIO_CURRENCY_CODE), "RUB");
        EXPECT_TRUE(Checked(dialog, IDC_PORTFOLIO_INCREASE));
        EXPECT_TRUE(Checked(dialog, IDC_PORTFOLIO_MONEY));
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDC_EDITOR_INSTRUMENT));
        if (const char* grab = std::getenv("TESSAMAR_GRAB_DIR"))
            platform::ui::GrabWindowToPng(dialog, (std::string(grab) + "/portfolio-change-tqbr.png").c_str());

        // Typed as a Russian desktop types it; it goes with the point.
        CBackOfficeRun::Type(dialog, IDC_PORTFOLIO_AMOUNT, "1000,5");
        CBackOfficeRun::Press(dialog, IDOK);
        ASSERT_TRUE(OperationClosed(program));
        EXPECT_TRUE(program.PumpUntil(
            [&] { return FieldOf(program, "PORTFOLIO_TQ", 300, "I_CURRENT_PORTFOLIO") == "1501000.5"; }, 20s))
            << FieldOf(program, "PORTFOLIO_TQ", 300, "I_CURRENT_PORTFOLIO");

        dialog = OpenPortfolioChange(program, "TQBR");
        ASSERT_NE(dialog, nullptr);
        CBackOfficeRun::Type(dialog, IDC_PORTFOLIO_AMOUNT, "abc");
        CBackOfficeRun::Click(dialog, IDOK);
        program.Pump(300ms);
        EXPECT_EQ(CBackOfficeRun::Editor(program), dialog);
        EXPECT_NE(CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER).find("не число"), std::string::npos);

        Choose(dialog, IDC_PORTFOLIO_SECURITY);
        EXPECT_TRUE(CBackOfficeRun::Enabled(dialog, IDC_EDITOR_INSTRUMENT));
        backoffice_test::Choose(dialog, IDC_EDITOR_INSTRUMENT, "WRYI");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PORTFOLIO_SHORT_NAME), "МануВол");
        ChooseRadio(dialog, IDC_PORTFOLIO_DECREASE, IDC_PORTFOLIO_INCREASE);
        CBackOfficeRun::Type(dialog, IDC_PORTFOLIO_AMOUNT, "20");
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(OperationClosed(program));
        EXPECT_TRUE(program.PumpUntil(
            [&] { return FieldOf(program, "PORTFOLIO_TQ", 301, "I_CURRENT_PORTFOLIO") == "450"; }, 20s))
            << FieldOf(program, "PORTFOLIO_TQ", 301, "I_CURRENT_PORTFOLIO");
        QvDb2::CTable* journal =
            program.GetBinding(0)->GetController().GetDataSource()->GetTable("QV_CHANGEPORTFOLIO");
        ASSERT_NE(journal, nullptr);
        EXPECT_EQ(journal->GetRowCount(), 2u);
    });
    // Nothing went for "abc"; the average price and volume left empty are not sent.
    EXPECT_EQ(
        RequestsOf(office, "QV_CHANGEPORTFOLIO"),
        (std::vector<std::string>{
            "2 QV_CHANGEPORTFOLIO - 1=2 2=TQBR 3=1 4=44 5=1000.5 6=Перевод между счетами 8=1 12=206",
            "2 QV_CHANGEPORTFOLIO - 1=2 2=TQBR 3=1 4=45 5=20 6=Перевод между счетами 7=МануВол 8=2 12=206"}));
}

// On a futures board the change goes to the futures account: the money of the account chosen as
// I_LOP, signed for "Уменьшить", the pledged money as I_PRICESIZE; there is no instrument, reason or
// average price to give.
TEST(BackOfficeOperationsRun, AFuturesPortfolioChangeGoesToTheAccountsMoney) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        for (const int radio : {IDC_PORTFOLIO_MONEY, IDC_PORTFOLIO_PLEDGE}) {
            const HWND dialog = OpenPortfolioChange(program, "PSFU");
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, IDC_PORTFOLIO_ACCOUNT)));
            EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, IDC_EDITOR_INSTRUMENT)));
            EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, IDC_PORTFOLIO_REASON)));
            EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PORTFOLIO_MONEY), "Рубли:");
            EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDC_PORTFOLIO_AVERAGE));
            ASSERT_FALSE(CBackOfficeRun::Text(dialog, IDC_PORTFOLIO_ACCOUNT).empty());
            Choose(dialog, radio);
            ChooseRadio(dialog, IDC_PORTFOLIO_DECREASE, IDC_PORTFOLIO_INCREASE);
            CBackOfficeRun::Type(dialog, IDC_PORTFOLIO_AMOUNT, "1000");
            if (radio == IDC_PORTFOLIO_MONEY)
                if (const char* grab = std::getenv("TESSAMAR_GRAB_DIR"))
                    platform::ui::GrabWindowToPng(dialog,
                                                  (std::string(grab) + "/portfolio-change-psfu.png").c_str());
            CBackOfficeRun::Click(dialog, IDOK);
            ASSERT_TRUE(OperationClosed(program));
        }
    });
    const std::vector<std::string> sent = RequestsOf(office, "FUTCHANGECLIENTMONEY");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0].find(" 5=-1000"), std::string::npos) << sent[0];
    EXPECT_EQ(sent[0].find(" 6="), std::string::npos) << sent[0];
    EXPECT_NE(sent[1].find(" 6=-1000"), std::string::npos) << sent[1];
    EXPECT_EQ(sent[1].find(" 5="), std::string::npos) << sent[1];
    for (const std::string& line : sent)
        EXPECT_EQ(line.rfind("2 FUTCHANGECLIENTMONEY - 1=2 2=", 0), 0u) << line;
}

// "Ввод сделки" works on FEV, whatever the current market, and leaves that alone: a buy of the
// forex instrument at a price typed with a comma goes with its quantity in pieces and waits for its
// row; a quantity that is no number sends nothing; an edit loads its row and changes it under its key.
TEST(BackOfficeOperationsRun, AForexDealIsEnteredAndEditedOnItsBoard) {
    CBackOfficeRun office(true, nullptr, "TQBR,TQOB,PSFU,EQRP,PSRP,RPMX,FOB,FEV");
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        ASSERT_TRUE(program_test::ClickClient(program, 2));
        program.GetController()->GetSettings()->SetWarning("order", true);
        // The board's deals listed, then another board made the current one.
        ASSERT_TRUE(program_test::ChooseMarket(program, "FEV"));
        CTableView* deals = program_test::OpenTableView(program, kDealsList, "DEALS_FEV");
        ASSERT_NE(deals, nullptr);
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        ASSERT_TRUE(ChooseInRowMenu(deals->GetList(), 0, "Добавить..."));
        HWND dialog = nullptr;
        ASSERT_TRUE(
            program.PumpUntil([&] { return (dialog = CBackOfficeRun::Editor(program)) != nullptr; }, 10s));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Ввод сделки");
        EXPECT_EQ(program.GetModel(0)->GetCurrentMarketCode(), "TQBR");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_EDITOR_INSTRUMENT), "EURUSD");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_DEAL_NAME), "EUR/USD");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_DEAL_LOT), "100000");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_DEAL_ACCOUNT), "FX-00000F00  -  TR01X");
        EXPECT_EQ(::SendDlgItemMessage(dialog, IDC_DEAL_QUANTITY, CB_GETCOUNT, 0, 0), 19);
        CBackOfficeRun::Type(dialog, IDC_DEAL_PRICE, "1,0812");
        {
            CBoxes boxes(IDNO);
            CBackOfficeRun::Type(dialog, IDC_DEAL_QUANTITY, "abc");
            CBackOfficeRun::Click(dialog, IDOK);
            // No at the confirmation keeps the deal unsent and the dialog as it was.
            CBackOfficeRun::Type(dialog, IDC_DEAL_QUANTITY, "0.05M");
            CBackOfficeRun::Click(dialog, IDOK);
            ASSERT_EQ(boxes.texts.size(), 2u);
            EXPECT_EQ(boxes.texts[0], "Количество задано неверно");
            EXPECT_EQ(
                boxes.texts[1],
                "Вы уверены, что хотите выставить сделку с параметрами:\n\nРынок: Форекс\nИнструмент: "
                "EURUSD\nКлиент: " +
                    CBackOfficeRun::Text(dialog, IDC_EDITOR_CLIENT) +
                    "\nСчет: FX-00000F00  -  TR01X\nНазвание: EUR/USD\nРазмер лота: 100000\nНаправление: "
                    "Покупка\nЦена: 1,0812\nКоличество: 0.05M");
            EXPECT_EQ(CBackOfficeRun::Editor(program), dialog);
            EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_DEAL_PRICE), "1,0812");
        }
        {
            CBoxes boxes(IDYES);
            program_test::Grab(platform::ui::WidgetOf(dialog), "deal-entry");
            CBackOfficeRun::Click(dialog, IDOK);
            ASSERT_TRUE(OperationClosed(program));
        }
        EXPECT_EQ(program.GetModel(0)->GetCurrentMarketCode(), "TQBR");

        SEditRowRequest request;
        request.m_strTable = "DEALS_FEV";
        request.m_strMarket = "FEV";
        request.m_nOperation = SEditRowRequest::kEdit;
        request.m_nRowKey = 1;
        program.GetController()->ShowRowEditor(request);
        dialog = CBackOfficeRun::Editor(program);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_DEAL_PRICE), "1.0805");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_DEAL_QUANTITY), "100000");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_EDITOR_INSTRUMENT), "EURUSD");
        ChooseRadio(dialog, IDC_DEAL_SELL, IDC_DEAL_BUY);
        CBackOfficeRun::Type(dialog, IDC_DEAL_QUANTITY, "2t");
        // Without the warning nothing is asked.
        program.GetController()->GetSettings()->SetWarning("order", false);
        CBoxes boxes(IDNO);
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(OperationClosed(program));
        EXPECT_TRUE(boxes.texts.empty());
    });
    EXPECT_EQ(
        RequestsOf(office, "DEALS_FEV"),
        (std::vector<std::string>{"2 DEALS_FEV - 1=3 2=FX-00000F00 3=TR01X 4=1.0812 5=50000 6=EUR/USD",
                                  "3 DEALS_FEV 1 0=1 1=4 2=FX-00000F00 3=TR01X 4=1.0805 5=2000 6=EUR/USD"}));
}

// A portfolio row opens the change of its own board and client, the terminal's current ones left
// alone: an instrument row chooses the instrument, the money row the roubles.
TEST(BackOfficeOperationsRun, APortfolioRowOpensTheChangeOfItsBoard) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        ASSERT_TRUE(program_test::ChooseMarket(program, "PSFU"));
        HWND dialog = CBackOfficeRun::Show(program, 301, SEditRowRequest::kEdit, "PORTFOLIO_TQ");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(program.GetModel(0)->GetCurrentMarketCode(), "PSFU");
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, IDC_PORTFOLIO_ACCOUNT))) << "laid out for TQBR";
        EXPECT_TRUE(Checked(dialog, IDC_PORTFOLIO_SECURITY));
        EXPECT_TRUE(CBackOfficeRun::Enabled(dialog, IDC_EDITOR_INSTRUMENT));
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_EDITOR_INSTRUMENT), "WRYI");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PORTFOLIO_SHORT_NAME), "МануВол");
        CBackOfficeRun::Click(dialog, IDCANCEL);

        dialog = CBackOfficeRun::Show(program, 300, SEditRowRequest::kEdit, "PORTFOLIO_TQ");
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(Checked(dialog, IDC_PORTFOLIO_MONEY));
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PORTFOLIO_CURRENCY_CODE), "RUB");
        CBackOfficeRun::Type(dialog, IDC_PORTFOLIO_AMOUNT, "5");
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(OperationClosed(program));
        EXPECT_EQ(program.GetModel(0)->GetCurrentMarketCode(), "PSFU");
    });
    const std::vector<std::string> sent = RequestsOf(office, "QV_CHANGEPORTFOLIO");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rfind("2 QV_CHANGEPORTFOLIO - 1=2 2=TQBR 3=1 4=44 5=5 ", 0), 0u) << sent[0];
}
