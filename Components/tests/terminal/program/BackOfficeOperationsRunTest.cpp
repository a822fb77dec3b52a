// The back office's operation editors in the running program against the demo market with its
// back-office tables: a margin call set and withdrawn with its notice, and a REPO deal's refusal
// report.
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
#include "terminal/res/backoffice/OperationResource.h"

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
        ::SetDlgItemText(dialog, IDC_DEMAND_MARGIN, "55");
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
        ::CheckDlgButton(dialog, IDC_CANCEL_PAY, BST_UNCHECKED);
        ::CheckDlgButton(dialog, IDC_CANCEL_RECEIVE, BST_CHECKED);
        ::SetDlgItemText(dialog, IDC_CANCEL_COMPENSATION, "250");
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
