/*
 * Shows one deal in labels and, on OK, builds a new row for a different table, CANCEL_TRADE, from
 * the deal and the dialog's inputs. The deal is found by the row key in the edit context, once for
 * display and again on OK for its direction. The answer concerns CANCEL_TRADE, so OnRowAnswer
 * passes it to the base class under the name of the edited table.
 */
#include "terminal/backoffice/ui/RepoCancelEditor.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/app/Model.h"
#include "terminal/backoffice/ui/ReferenceEditors.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/backoffice/OperationResource.h"
#include "terminal/tables/Table.h"

using namespace res::backoffice;

namespace {

// Values for I_COMP_DIRECTION. They equal the numbers for buy and sell, but they belong to another
// column and follow the user's choice, not the deal's direction.
constexpr int kPay = 3, kReceive = 4;

}  // namespace

UINT CTabEdit_REPO_Cancel_Deal::GetDialogId() const { return IDD_REPO_CANCEL; }

BOOL CTabEdit_REPO_Cancel_Deal::OnInitDialog(HWND, LPARAM) {
    // With this preset, a report sent without touching the choice says that the compensation is
    // paid.
    Check(m_hWnd, IDC_CANCEL_PAY, true);
    InitDialogControls();
    ShowDeal();
    return TRUE;
}

// Keys the dialog does not take reach the compensation edit as usual; the dialog sees them first.
BOOL CTabEdit_REPO_Cancel_Deal::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                     LRESULT& result) {
    return CReferenceEditorBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// Answers for any table but CANCEL_TRADE are dropped, including those for the deals table itself.
// The key, the row and the refusal pass through unchanged.
void CTabEdit_REPO_Cancel_Deal::OnRowAnswer(int server, const std::string& table, std::int64_t key,
                                            const QvDb2::CRow* row, const std::string& refusal) {
    if (table == "CANCEL_TRADE")
        CReferenceEditorBase::OnRowAnswer(server, GetEditContext().m_strTable, key, row, refusal);
}

void CTabEdit_REPO_Cancel_Deal::ShowDeal() {
    try {
        QvDb2::CTable& table = FindEditedTable();
        const QvDb2::CRow row = table.GetRow(CVarType(static_cast<long long>(GetEditContext().m_nRowKey)));
        // A deal no longer in the table comes back as a row without fields, and the labels are
        // left as they are.
        if (!row.GetFieldCount()) return;
        const std::pair<int, const char*> shown[] = {
            {IDC_CANCEL_DEAL_NUMBER, "I_DEAL_NUMBER"},
            {IDC_CANCEL_FIRM, "I_FIRMID"},
            {IDC_CANCEL_PARTNER, "I_BANK"},
            {IDC_CANCEL_INSTRUMENT, "I_SHORTNAME"},
            {IDC_CANCEL_QUANTITY, "I_PRICESIZE"},
            {IDC_CANCEL_VOLUME, "I_PRICEVOL"},
            {IDC_CANCEL_COMPENSATION, "I_COMP_VALUE"},
        };
        for (const auto& [id, field] : shown) FieldToControl(GetDlgItem(id), row, table, field, nullptr);
        // The row stores the board's code; the label shows the market's name, taken from the
        // model, or nothing without a model.
        const std::string board = ReferenceText(row.GetFieldOrDefault(table, "TRADEBOARD", CVarType()));
        QvModel::CModel* model = GetModel();
        ::SetDlgItemText(m_hWnd, IDC_CANCEL_MARKET, model ? model->GetMarket(board).name.c_str() : "");
    } catch (const Win32::CException& e) {
        ReportError(e.GetMessage(), false);
    }
}

// Each check that fails ends the method before anything is sent: first the report table, then the
// deal's direction.
void CTabEdit_REPO_Cancel_Deal::OnOK() {
    if (IsAwaitingAnswer()) return;
    QvController::CBaseController* controller = GetController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    // Each step tolerates a null from the one before, so a missing controller or data source ends
    // in the same message as a missing table.
    QvDb2::CTable* report = source ? source->GetTable("CANCEL_TRADE") : nullptr;
    if (!report) {
        ShowAnswer("Сервер не знает таблицы CANCEL_TRADE: отчёт не отправлен.");
        return;
    }
    // Stays -1 when the deal is gone or its direction is empty or not a number. Since -1 is
    // neither direction, the check further down stops all these cases.
    long direction = -1;
    try {
        QvDb2::CTable& deals = FindEditedTable();
        const QvDb2::CRow deal = deals.GetRow(CVarType(static_cast<long long>(GetEditContext().m_nRowKey)));
        CVarType value =
            deal.GetFieldCount() ? deal.GetFieldOrDefault(deals, "I_DIRECTION", CVarType()) : CVarType();
        if (value.HasValue() && value.ChangeType(VT_I4)) direction = value.GetLong();
    } catch (const Win32::CException& e) {
        ReportError(e.GetMessage(), true);
        return;
    }
    // Only a buy or a sell has a side to report; anything else is not a deal to refuse.
    if (direction != kDirectionBuy && direction != kDirectionSell) {
        ShowAnswer("Направление сделки не покупка и не продажа: отчёт не отправлен.");
        return;
    }
    QvDb2::CRow row(*report);
    // Buy gives "B". The check above leaves sell as the only other case, so "S" needs no test of
    // its own.
    row.TrySetField(*report, "I_BUYSELL1", CVarType(direction == kDirectionBuy ? "B" : "S"));
    ControlToField(GetDlgItem(IDC_CANCEL_COMPENSATION), row, *report, "I_COMP_VALUE", nullptr, false);
    ControlToField(GetDlgItem(IDC_CANCEL_DEAL_NUMBER), row, *report, "I_DEAL_NUMBER", nullptr, false);
    row.TrySetField(*report, "I_CACTI", CVarType(1));
    // With neither box checked the compensation direction is left unset. With both checked, paying
    // wins: the value is 3.
    if (Checked(m_hWnd, IDC_CANCEL_PAY) || Checked(m_hWnd, IDC_CANCEL_RECEIVE))
        row.TrySetField(*report, "I_COMP_DIRECTION",
                        CVarType(Checked(m_hWnd, IDC_CANCEL_PAY) ? kPay : kReceive));
    SendTradingReport(*report, row);
}
