/*
 * Edits which instruments of one board belong to one reject list by comparing two list boxes with
 * the stored rows. The board comes from the model and the list from the combo's text, and both are
 * read afresh whenever rows are gathered, so there is no cached selection to keep in step. Button
 * clicks change nothing but the right box; the table is read to fill that box and again when OK is
 * pressed. OK turns the difference into a batch and hands it to the base class. A change of board
 * or list rebuilds the right box from the table, so moves not yet sent are lost.
 */
#include "terminal/backoffice/ui/RejectListEditor.h"

#include <map>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/ListBox.h"
#include "terminal/app/Model.h"
#include "terminal/backoffice/RejectListDiff.h"
#include "terminal/backoffice/ui/BackOfficeServices.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/tables/Table.h"

namespace {

// Field 0 holds the row's key. A row without fields, or with a key that does not convert to a
// 64-bit integer, gives -1. The conversion works on a local value, so the row itself stays
// unchanged.
std::int64_t RowKey(const QvDb2::CRow& row) {
    CVarType key = row.GetFieldCount() ? row.GetField(0) : CVarType();
    return key.HasValue() && key.ChangeType(VT_I8) ? key.GetInt64() : -1;
}

}  // namespace

UINT CTabEdit_RejectListContent::GetDialogId() const { return IDD_REJECT_LIST_CONTENT; }

BOOL CTabEdit_RejectListContent::OnInitDialog(HWND, LPARAM) {
    FillDictionaryCombo(GetDlgItem(IDC_REJECT_LIST), backoffice::kRejectLists, false);
    InitDialogControls();
    return TRUE;
}

void CTabEdit_RejectListContent::BindControls() {
    BindControlToField(IDC_REJECT_LIST, GetEditContext().m_strTable, "I_REJECT_LIST");
    ApplyControlStates();
}

// Asks the model each time, so after a switch of market the next call already gives the new board.
// Without a model the result is empty.
std::string CTabEdit_RejectListContent::Board() const {
    QvModel::CModel* model = GetModel();
    return model ? model->GetCurrentMarketCode() : std::string();
}

// Translates the combo's text to a key and the key back to text, and accepts the key only when the
// two texts agree. If "A" led to a key whose text is "B", the result would be empty, and OnOK
// would send nothing.
CVarType CTabEdit_RejectListContent::ChosenList() const {
    const std::string text = platform::ui::WindowText(GetDlgItem(IDC_REJECT_LIST));
    QvController::CBaseController* controller = GetController();
    if (text.empty() || !controller) return {};
    const CVarType key = controller->DictionaryCode(backoffice::kRejectLists, CVarType(text.c_str()));
    // The dictionary's fallback is no list of that name.
    return ReferenceText(controller->DictionaryText(backoffice::kRejectLists, key)) == text ? key : CVarType();
}

bool CTabEdit_RejectListContent::OnMarketChanged(const QvModel::CMarket& market) {
    const HWND instruments = GetDlgItem(IDC_REJECT_MARKET_INSTRUMENTS);
    ::SendMessage(instruments, LB_RESETCONTENT, 0, 0);
    // The map is ordered by code, so the left box receives each code once and in sorted order. The
    // short names are not needed here; OnOK asks for them again.
    std::map<std::string, std::string> names;
    if (QvModel::CModel* model = GetModel()) model->GetInstrumentNames(market.code, names);
    std::vector<std::string> codes;
    for (const auto& [code, shortName] : names) codes.push_back(code);
    AddMissingTexts(instruments, codes);
    RefreshListContent();
    return true;
}

// Returns copies of the rows that match both the board and the list. With no valid list chosen, or
// with either column absent from the table, it returns nothing.
std::vector<QvDb2::CRow> CTabEdit_RejectListContent::ListRows(const QvDb2::CTable& table) const {
    std::vector<QvDb2::CRow> rows, listed;
    const CVarType list = ChosenList();
    const std::string board = Board();
    const int listColumn = table.GetColumnIndex("I_REJECT_LIST", -1);
    const int boardColumn = table.GetColumnIndex("TRADEBOARD", -1);
    // The column check must come before the loop: -1 marks an absent column and would become a
    // huge index in the casts to unsigned below.
    if (!list.HasValue() || listColumn < 0 || boardColumn < 0) return listed;
    table.GetAllRows(rows);
    for (const QvDb2::CRow& row : rows)
        if (ReferenceText(row.GetField(static_cast<unsigned>(boardColumn))) == board &&
            SameKey(row.GetField(static_cast<unsigned>(listColumn)), list))
            listed.push_back(row);
    return listed;
}

// The box is cleared before the table is looked up, so when the lookup throws, the user sees the
// error and an empty box and not the content of an earlier list.
void CTabEdit_RejectListContent::RefreshListContent() {
    const HWND content = GetDlgItem(IDC_REJECT_LIST_INSTRUMENTS);
    ::SendMessage(content, LB_RESETCONTENT, 0, 0);
    try {
        const QvDb2::CTable& table = FindEditedTable();
        std::vector<std::string> codes;
        for (const QvDb2::CRow& row : ListRows(table))
            codes.push_back(ReferenceText(row.GetFieldOrDefault(table, "I_SHORTNAME", CVarType())));
        AddMissingTexts(content, codes);
    } catch (const Win32::CException& e) {
        ReportError(e.GetMessage(), false);
    }
}

// The combo is set first because ListRows works from its text; refreshing earlier would show the
// instruments of the list chosen before.
void CTabEdit_RejectListContent::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    FieldToControl(GetDlgItem(IDC_REJECT_LIST), row, table, "I_REJECT_LIST", backoffice::kRejectLists);
    const std::string board = ReferenceText(row.GetFieldOrDefault(table, "TRADEBOARD", CVarType()));
    app::IServerAccess* servers = BackOfficeServices().servers;
    // A board that becomes current lists its instruments and the list's again.
    if (!board.empty() && board != Board() && servers)
        servers->SetCurrentMarket(GetEditContext().m_nServer, board.c_str());
    // Needed even when no switch was asked for: if the row's board is already current, nothing
    // above refreshes the right box for the new list.
    RefreshListContent();
}

BOOL CTabEdit_RejectListContent::OnCommand(WORD id, WORD code, HWND control) {
    const HWND market = GetDlgItem(IDC_REJECT_MARKET_INSTRUMENTS);
    const HWND content = GetDlgItem(IDC_REJECT_LIST_INSTRUMENTS);
    // Another list means another stored content, so moves made for the previous list are dropped
    // here.
    if (id == IDC_REJECT_LIST && code == CBN_SELCHANGE) {
        RefreshListContent();
        return TRUE;
    }
    if (code == BN_CLICKED) switch (id) {
            // Clearing first makes the right box a copy of the left one. With A, B, C on the left
            // and B, X on the right, the result is A, B, C, and X counts as taken out of the box.
            case IDC_REJECT_ADD_ALL:
                ::SendMessage(content, LB_RESETCONTENT, 0, 0);
                AddMissingTexts(content, ListTexts(market, false));
                return TRUE;
            case IDC_REJECT_ADD:
                AddMissingTexts(content, ListTexts(market, true));
                return TRUE;
            // The texts are gathered from the same box they are removed from, so the whole
            // selection is read before the first removal shifts any item.
            case IDC_REJECT_REMOVE:
                RemoveTexts(content, ListTexts(content, true));
                return TRUE;
            case IDC_REJECT_REMOVE_ALL:
                ::SendMessage(content, LB_RESETCONTENT, 0, 0);
                return TRUE;
            // Other buttons, OK among them, leave the switch and reach the base class.
            default:
                break;
        }
    return CBatchEditorBase::OnCommand(id, code, control);
}

// The whole batch is built before anything is sent, so an exception on the way reports the error
// and sends nothing. A call during a running batch or while an answer is awaited is ignored, which
// keeps a second press from sending the same changes twice.
void CTabEdit_RejectListContent::OnOK() {
    if (IsBatchRunning() || IsAwaitingAnswer()) return;
    const std::string board = Board();
    const CVarType list = ChosenList();
    if (!list.HasValue()) {
        ShowAnswer("Запрещенный список \"" + platform::ui::WindowText(GetDlgItem(IDC_REJECT_LIST)) +
                   "\" сервер не знает: ничего не отправлено.");
        return;
    }
    std::vector<SBatchRow> batch;
    try {
        QvDb2::CTable& table = FindEditedTable();
        const std::string name = table.GetName();
        std::vector<backoffice::SRejectListRow> rows;
        for (const QvDb2::CRow& row : ListRows(table))
            rows.push_back({RowKey(row),
                            ReferenceText(row.GetFieldOrDefault(table, "I_SHORTNAME", CVarType())),
                            ReferenceText(row.GetFieldOrDefault(table, "I_NAME", CVarType()))});
        // The names are those of the board read at the top of this method. They go into the
        // comparison with the stored rows and the box's texts, which needs them to tell what the
        // model knows.
        std::map<std::string, std::string> known;
        if (QvModel::CModel* model = GetModel()) model->GetInstrumentNames(board, known);
        const backoffice::SRejectListDiff diff = backoffice::DiffRejectList(
            rows, ListTexts(GetDlgItem(IDC_REJECT_LIST_INSTRUMENTS), false), known);
        // Deletes are queued ahead of inserts. A delete carries just the key: for key 17 stored
        // with code "ABC", field 0 becomes 17 and "ABC" is only the label.
        for (const std::int64_t key : diff.deleted) {
            SBatchRow deleted{name, EAwaited::Delete, QvDb2::CRow(table), {}};
            deleted.row.SetField(0, CVarType(static_cast<long long>(key)));
            for (const auto& row : rows)
                if (row.key == key) deleted.label = row.code;
            batch.push_back(std::move(deleted));
        }
        // An insert gets its board, list, code and short name but no key in field 0. Its label is
        // the code.
        for (const auto& [code, shortName] : diff.added) {
            SBatchRow added{name, EAwaited::Insert, QvDb2::CRow(table), code};
            added.row.TrySetField(table, "TRADEBOARD", CVarType(board.c_str()));
            added.row.TrySetField(table, "I_NAME", CVarType(shortName.c_str()));
            added.row.TrySetField(table, "I_REJECT_LIST", list);
            added.row.TrySetField(table, "I_SHORTNAME", CVarType(code.c_str()));
            batch.push_back(std::move(added));
        }
    } catch (const Win32::CException& e) {
        ReportError(e.GetMessage(), true);
        return;
    }
    // No difference means there is no answer to wait for, so the dialog closes at once.
    if (batch.empty()) {
        CloseDialog();
        return;
    }
    StartBatch(std::move(batch));
}
