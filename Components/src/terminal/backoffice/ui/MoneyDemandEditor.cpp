/*
 * Shows a money demand with a notice to the client composed from its row, and sends back either a
 * changed demand or its withdrawal. ComposeNotice gathers its figures from the demand's row, the
 * client's row of MAIN_MARGIN, the model and, for three boards, the table of positions, and picks
 * one of three texts. The helpers at the top turn missing tables, rows and fields into empty or
 * zero values, so a notice is composed even when data is incomplete. OnOK and Withdraw save the
 * same row and differ in the fields and the condition they set.
 */
#include "terminal/backoffice/ui/MoneyDemandEditor.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "terminal/app/Model.h"
#include "terminal/backoffice/ui/ReferenceEditors.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/backoffice/OperationResource.h"
#include "terminal/tables/Table.h"

using namespace res::backoffice;

namespace {

// The values this dialog writes to I_ORDER_CONDITION: OnOK sends the first along with the margin
// and the deadline, Withdraw sends the second with no other field.
constexpr int kSetCondition = 21;
constexpr int kWithdrawnCondition = 16;

std::string FieldText(const QvDb2::CRow& row, const QvDb2::CTable& table, const char* field) {
    return ReferenceText(row.GetFieldOrDefault(table, field, CVarType()));
}

// Reads a number whichever way the field stores it. Text goes through strtod, which takes the
// leading number and gives 0 when there is none; an empty field or a failed conversion gives 0
// too, so a caller cannot tell these from a real zero.
double FieldValue(const QvDb2::CRow& row, const QvDb2::CTable& table, const char* field) {
    CVarType value = row.GetFieldOrDefault(table, field, CVarType());
    if (!value.HasValue()) return 0;
    if (value.GetType() == VT_BSTR) return std::strtod(ReferenceText(value).c_str(), nullptr);
    return value.ChangeType(VT_R8) ? value.GetDouble() : 0;
}

// The rows of a table of the server that pass `keep`.
template <class F>
std::vector<QvDb2::CRow> RowsOf(QvDb2::CDataSource* source, const std::string& name, F keep,
                                const QvDb2::CTable** found) {
    // The table is handed back through `found` because a row's fields can only be read together
    // with it. It is null when the source or the table is missing, and the result is then empty,
    // so a caller may use the table once it has a row.
    std::vector<QvDb2::CRow> kept;
    *found = source ? source->GetTable(name.c_str()) : nullptr;
    if (!*found) return kept;
    std::vector<QvDb2::CRow> rows;
    (*found)->GetAllRows(rows);
    for (QvDb2::CRow& row : rows)
        if (keep(row, **found)) kept.push_back(std::move(row));
    return kept;
}

bool SameClient(const QvDb2::CRow& row, const QvDb2::CTable& table, unsigned client) {
    // Compared as numbers, so a client stored as the text "17" matches the number 17.
    return static_cast<unsigned>(FieldValue(row, table, "I_CLIENT_NAME")) == client;
}

}  // namespace

std::string FixedText(double value, int decimals) {
    // The 64 characters hold the sign, the digits, the point and the decimals. FixedText(12.5, 2)
    // gives "12.50", while 1e70 does not fit and gives an empty string.
    char text[64];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string(text, end) : std::string();
}

UINT CTabEdit_MoneyDemand::GetDialogId() const { return IDD_MONEY_DEMAND; }

BOOL CTabEdit_MoneyDemand::OnInitDialog(HWND, LPARAM) {
    InitDialogControls();
    return TRUE;
}

void CTabEdit_MoneyDemand::BindControls() {
    const std::string table = GetEditContext().m_strTable;
    BindControlToField(IDC_DEMAND_DEADLINE, table, "I_SROK");
    BindControlToField(IDC_DEMAND_MARGIN, table, "I_MARGIN_LIMIT");
    ApplyControlStates();
}

std::string CTabEdit_MoneyDemand::ComposeNotice(const QvDb2::CRow& row, const QvDb2::CTable& table) const {
    QvModel::CModel* model = GetModel();
    QvController::CBaseController* controller = GetController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    const std::string board = FieldText(row, table, "TRADEBOARD");
    const auto client = static_cast<unsigned>(FieldValue(row, table, "I_CLIENT_NAME"));
    const QvDb2::CTable* margins = nullptr;
    const std::vector<QvDb2::CRow> margin = RowsOf(
        source, "MAIN_MARGIN",
        [&](const QvDb2::CRow& r, const QvDb2::CTable& t) { return SameClient(r, t, client); }, &margins);
    // Testing for an empty result first also guards `margins`, which may be null in that case.
    // Only the first row found for the client is used.
    const auto marginField = [&](const char* field) {
        return margin.empty() ? 0.0 : FieldValue(margin.front(), *margins, field);
    };

    // These three boards get the notice on reserved money at the end of the method; any other
    // board gets one of the two notices on the margin level.
    if (board != "PSFU" && board != "ETFU" && board != "UXFU") {
        const std::string current = FieldText(row, table, "I_CURRENT_MARGIN");
        const std::string limit = FieldText(row, table, "I_MARGIN_LIMIT");
        const std::string deadline = FieldText(row, table, "I_SROK");
        // The limit type chooses between the two margin notices. ALLM is looked up under the board
        // TQBR, and without a model the type is 0, which leads to the notice in percent.
        const ULONG limitType =
            model
                ? model->GetLimitTypes(static_cast<LONG>(client), board == "ALLM" ? "TQBR" : board).limitType
                : 0;
        if (limitType == 201) {
            // The shortfall against the starting margin: 1000 at the start and 850 now give a debt
            // of 150, printed as "150.000000".
            const double debt =
                FieldValue(row, table, "I_START_MARGIN") - FieldValue(row, table, "I_CURRENT_MARGIN");
            return "Уведомляем Вас о том, что стоимость портфеля " + current +
                   " опустилась ниже начальной маржи " + FieldText(row, table, "I_START_MARGIN") +
                   " и задолженность составляет " + FixedText(debt, 6) +
                   ". Рекомендуем довнести денежные средства в размере/ценные бумаги, либо закрыть позиции "
                   "для "
                   "того, чтобы увеличить долю собственных средств в портфеле. При уменьшение стоимости "
                   "портфеля ниже минимальной маржи " +
                   FieldText(row, table, "I_MIN_MARGIN") +
                   " мы будем вынуждены совершить сделки, направленные на уменьшение объема Ваших "
                   "обязательств.";
        }
        // The sum is mentioned only if the demand's table has the column at all; -1 is the answer
        // asked for when it does not.
        const std::string amount = table.GetColumnIndex("I_REQUIRED_MONEY", -1) >= 0
                                       ? " в размере " + FieldText(row, table, "I_REQUIRED_MONEY")
                                       : std::string();
        // No margin value leaves the share unsaid rather than dividing by zero.
        const double value = marginField("I_MARGIN_VALUE");
        // The share is the inverse of the margin value in percent: a value of 4 gives 1 / 4 * 100,
        // printed as "25.00".
        const std::string share = value == 0 ? std::string("—") : FixedText(1.0 / value * 100.0, 2);
        return "Добрый день. Уведомляем Вас о том, что уровень текущей фактической маржи опустился ниже "
               "допустимого значения в " +
               limit + " % и составляет " + current + " %. Рекомендуем Вам до " + deadline +
               " довнести денежные средства" + amount +
               " либо закрыть позиции для того, чтобы увеличить долю собственных средств в портфеле до " +
               share + " %. При падении уровня текущей маржи ниже " +
               FixedText(marginField("I_DISCOUNT"), 2) +
               " % мы будем вынуждены совершить сделки, направленные на уменьшение объема Ваших "
               "обязательств.";
    }

    const std::string account = FieldText(row, table, "I_ACCOUNT");
    const std::string brokerRef = FieldText(row, table, "I_BROKERREF");
    const QvModel::CMarket market = model ? model->GetMarket(board) : QvModel::CMarket();
    double reserved = 0;
    // The name of the board's table of positions comes from the model's owner. If it is empty, no
    // position is read and the reserved sum stays 0.
    const std::string positions =
        model && model->GetOwner() ? model->GetOwner()->GetMarketTableName(board, 10) : std::string();
    if (!positions.empty()) {
        // RowsOf sets this before the loop's first pass, so the body can read fields through it
        // whenever there is a position.
        const QvDb2::CTable* found = nullptr;
        for (const QvDb2::CRow& position : RowsOf(
                 source, positions,
                 [&](const QvDb2::CRow&r, const QvDb2::CTable&t) {
                     return SameClient(r, t, client) && FieldText(r, t, "I_ACCOUNT") == account &&
                            FieldText(r, t, "I_BROKERREF") == brokerRef;
                 },
                 &found)) {
            // The instrument type decides which field counts: I_FREE for types 0 and 1, I_VM for
            // type 2, and nothing for others. Rows with I_FREE 900 and 200 and one with I_VM -50
            // add up to 1050.
            const double type = FieldValue(position, *found, "I_INSTRUMENT_TYPE");
            if (type == 0 || type == 1) reserved += FieldValue(position, *found, "I_FREE");
            if (type == 2) reserved += FieldValue(position, *found, "I_VM");
        }
    }
    // With 1050 reserved and a limit of 1000 the text is "50.000000"; it appears twice, as the
    // excess and as the sum to pay in.
    const std::string excess = FixedText(std::fabs(reserved - marginField("I_MARGIN_LIMIT_PSFU")), 6);
    const std::string fullName = model ? model->GetClient(static_cast<LONG>(client)).fullName : std::string();
    return "Внимание! Сумма зарезервированных денежных средств на рынке " + market.name + " по клиенту " +
           fullName + ", счет: " + account + "-" + brokerRef + " по состоянию на " +
           FieldText(row, table, "I_DATE") + " " + FieldText(row, table, "I_TIME") +
           " превышает текущий лимит на " + excess + ". Необходимо внести денежные средства в сумме " +
           excess + ", или сократить позиции.";
}

// The notice is built from the row and not from the controls, so typing a new margin or deadline
// does not change the text shown.
void CTabEdit_MoneyDemand::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    ::SetDlgItemText(m_hWnd, IDC_DEMAND_NOTICE, ComposeNotice(row, table).c_str());
    FieldToControl(GetDlgItem(IDC_DEMAND_MARGIN), row, table, "I_MARGIN_LIMIT", nullptr);
    FieldToControl(GetDlgItem(IDC_DEMAND_DEADLINE), row, table, "I_SROK", nullptr);
}

BOOL CTabEdit_MoneyDemand::OnCommand(WORD id, WORD code, HWND control) {
    // Only a click of the withdraw button is handled here; all other commands must reach the base
    // class.
    if (id == IDC_DEMAND_WITHDRAW && code == BN_CLICKED) {
        Withdraw();
        return TRUE;
    }
    return CReferenceEditorBase::OnCommand(id, code, control);
}

void CTabEdit_MoneyDemand::OnOK() {
    // While an answer to an earlier save is awaited, a further press is ignored, so one demand is
    // not sent twice. Withdraw keeps the same rule, which also stops a withdrawal from overtaking
    // a pending change.
    if (IsAwaitingAnswer()) return;
    SaveRowAs(ESave::Change, [this](QvDb2::CRow& row, QvDb2::CTable& table) {
        ControlToField(GetDlgItem(IDC_DEMAND_MARGIN), row, table, "I_MARGIN_LIMIT", nullptr, false);
        TimeToField(GetDlgItem(IDC_DEMAND_DEADLINE), row, table, "I_SROK");
        row.TrySetField(table, "I_ORDER_CONDITION", CVarType(kSetCondition));
    });
}

void CTabEdit_MoneyDemand::Withdraw() {
    if (IsAwaitingAnswer()) return;
    // The row is saved as a change, not deleted: the withdrawal is expressed by the condition
    // alone, and what was typed in the controls is not sent.
    SaveRowAs(ESave::Change, [](QvDb2::CRow& row, QvDb2::CTable& table) {
        row.TrySetField(table, "I_ORDER_CONDITION", CVarType(kWithdrawnCondition));
    });
}
