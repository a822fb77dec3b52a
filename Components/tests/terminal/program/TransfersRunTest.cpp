// The back office's transfer editors in the running program against the demo market with its
// back-office tables: the session's money transfer request confirmed from its list, a securities
// transfer request answered, money transfers asked for and lots moved between two accounts.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/controls/ComboBox.h"
#include "terminal/program/BackOfficeTestSupport.h"
#include "terminal/res/backoffice/TransferResource.h"
#include "terminal/server/ServerController.h"
#include "terminal/tableview/ui/TableView.h"

namespace {

using namespace std::chrono_literals;
using namespace backoffice_test;
using namespace res::backoffice;

constexpr UINT kMoneyRequestsView = 32999;
constexpr UINT kRowEdit = 32774;

std::vector<std::string> RequestsOf(CBackOfficeRun& office, const std::string& table) {
    std::vector<std::string> lines;
    for (const std::string& line : office.Requests())
        if (line.find(" " + table + " ") != std::string::npos) lines.push_back(line);
    return lines;
}

testing::AssertionResult Closed(program::CProgram& program) {
    const HWND dialog = CBackOfficeRun::Editor(program);
    if (program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "still open: " << CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER);
}

bool HasRow(program::CProgram& program, const char* table, std::int64_t key) {
    QvDb2::CTable* found = program.GetBinding(0)->GetController().GetDataSource()->GetTable(table);
    return found && found->GetRow(CVarType(static_cast<long long>(key))).GetFieldCount() > 0;
}

std::string FieldOf(program::CProgram& program, const char* table, std::int64_t key, const char* field) {
    QvDb2::CTable* found = program.GetBinding(0)->GetController().GetDataSource()->GetTable(table);
    if (!found) return "no " + std::string(table);
    const QvDb2::CRow row = found->GetRow(CVarType(static_cast<long long>(key)));
    const char* text = row.GetFieldCount() ? row.GetField(*found, field).GetString() : nullptr;
    return text ? text : "";
}

}  // namespace

// The request the demo session files shows its markets, accounts and amount; "Подтвердить" sends
// the key and condition 14 alone, and the row's echo ends its alert.
TEST(TransfersRun, TheSessionsMoneyTransferRequestIsConfirmedFromItsList) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        CServerController& server = program.GetBinding(0)->GetController();
        ASSERT_TRUE(program.PumpUntil(
            [&] { return server.GetAlertList().FindAlert("RUR_TRANSACTIONS", 1) >= 0; }, 30s));
        CTableView* view = program_test::OpenTableView(program, kMoneyRequestsView, "RUR_TRANSACTIONS");
        ASSERT_NE(view, nullptr);
        SelectViewRow(view->GetList(), 0);
        ::SendMessage(view->m_hWnd, WM_COMMAND, kRowEdit, 0);
        const HWND dialog = CBackOfficeRun::Editor(program);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Запрос на перевод средств");
        const std::pair<int, const char*> shown[] = {{IDC_RUR_FROM_MARKET, "Акции Т+"},
                                                     {IDC_RUR_TO_MARKET, "Фьючерсы"},
                                                     {IDC_RUR_FROM_ACCOUNT, "L01-00000F00"},
                                                     {IDC_RUR_TO_ACCOUNT, "SPBFUT00017"},
                                                     {IDC_RUR_AMOUNT, "120000"}};
        for (const auto& [id, text] : shown) EXPECT_EQ(CBackOfficeRun::Text(dialog, id), text) << id;
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(Closed(program));
        EXPECT_TRUE(program.PumpUntil(
            [&] { return server.GetAlertList().FindAlert("RUR_TRANSACTIONS", 1) < 0; }, 20s));
    });
    EXPECT_EQ(RequestsOf(office, "RUR_TRANSACTIONS"), (std::vector<std::string>{"3 RUR_TRANSACTIONS 1 0=1 1=14"}));
}

// The depository's request is titled by its code and shows its order; "Отменить" sends nothing,
// "Отклонить" and "Подтвердить" send the key and the condition alone.
TEST(TransfersRun, ASecuritiesTransferRequestIsAnsweredByItsConditionAlone) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        ASSERT_TRUE(program.PumpUntil([&] { return HasRow(program, "EXT_SECURITY_TRANSACTIONS", 1); }, 20s));
        HWND dialog = CBackOfficeRun::Open(program, 1, SEditRowRequest::kEdit, "EXT_SECURITY_TRANSACTIONS");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Запрос на перевод ценных бумаг");
        const std::pair<int, const char*> shown[] = {{IDC_INQUIRY_OPERATION, "Ввод ценных бумаг из НДЦ"},
                                                     {IDC_INQUIRY_CODE, "35"},
                                                     {IDC_INQUIRY_MARKET, "Акции Т+"},
                                                     {IDC_INQUIRY_INSTRUMENT, "WRYI"},
                                                     {IDC_INQUIRY_VOLUME, "100"},
                                                     {IDC_INQUIRY_RECEIVER_ACCOUNT, "ДЕПО-0017"},
                                                     {IDC_INQUIRY_RECEIVER, "Иванов Иван Петрович"},
                                                     {IDC_INQUIRY_INITIATOR_ACCOUNT, "НДЦ-0001"},
                                                     {IDC_INQUIRY_INITIATOR, "Депозитарий Волга"}};
        for (const auto& [id, text] : shown) EXPECT_EQ(CBackOfficeRun::Text(dialog, id), text) << id;
        CBackOfficeRun::Click(dialog, IDCANCEL);
        ASSERT_TRUE(Closed(program));
        for (const int button : {IDC_INQUIRY_REJECT, IDOK}) {
            dialog = CBackOfficeRun::Open(program, 1, SEditRowRequest::kEdit, "EXT_SECURITY_TRANSACTIONS");
            ASSERT_NE(dialog, nullptr);
            CBackOfficeRun::Click(dialog, button);
            ASSERT_TRUE(Closed(program));
        }
        EXPECT_EQ(FieldOf(program, "EXT_SECURITY_TRANSACTIONS", 1, "I_ORDER_CONDITION"), "14");
    });
    EXPECT_EQ(RequestsOf(office, "EXT_SECURITY_TRANSACTIONS"),
              (std::vector<std::string>{"3 EXT_SECURITY_TRANSACTIONS 1 0=1 1=27",
                                        "3 EXT_SECURITY_TRANSACTIONS 1 0=1 1=14"}));
}
