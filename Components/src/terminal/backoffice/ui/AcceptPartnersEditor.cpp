/*
 * Edits one row of a partner list; both derived classes share all behaviour and differ only in
 * dialog, list column and dictionary. The selected market gives the board, the board gives the
 * table whose firms fill the list, and the chosen firm gives the code label, so a change at one
 * step has to be carried through the steps after it. m_firms holds the name-to-code pairs between
 * those steps and is rebuilt together with the list. Saving resolves the board anew and reads the
 * remaining values back from the controls.
 */
#include "terminal/backoffice/ui/AcceptPartnersEditor.h"

#include <vector>

#include "platform/ui/controls/ComboBox.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"

namespace {

constexpr int kFirmsTableKind = 31;

}  // namespace

CTabEdit_AcceptPartners::CTabEdit_AcceptPartners()
    : CPartnerListEditor("CTabEdit_AcceptPartners", IDD_ACCEPT_PARTNERS, "I_ACCEPT_PARTNERS_LIST",
                         "accept_partners_dict") {}

CTabEdit_RejectPartners::CTabEdit_RejectPartners()
    : CPartnerListEditor("CTabEdit_RejectPartners", IDD_REJECT_PARTNERS, "I_REJECT_PARTNERS_LIST",
                         "reject_partners_dict") {}

BOOL CPartnerListEditor::OnInitDialog(HWND, LPARAM) {
    FillDictionaryCombo(GetDlgItem(IDC_PARTNER_LIST), m_lists, true);
    InitDialogControls();
    GetMarketSelector().KeepMarketGroups(
        {"MOEX_REPO", "MOEX_REPO_CCP", "MOEX_RPS", "MOEX_REPO_CB", "MOEX_RPS_CCP"});
    OnPartnersMarketChanged();
    // The refill just above leaves the first firm chosen, so a firm remembered by
    // FillControlsFromRow has to be selected again afterwards.
    if (!m_rowFirm.empty()) SelectFirm(m_rowFirm);
    return TRUE;
}

void CPartnerListEditor::BindControls() {
    const std::string& table = GetEditContext().m_strTable;
    BindControlToField(IDC_PARTNER_LIST, table, m_listColumn);
    BindControlToField(IDC_PARTNER_FIRM, table, "I_FIRMNAME");
    BindControlToField(IDC_PARTNER_CODE, table, "I_FIRMID");
    ApplyControlStates();
}

// Also empty while there is no controller, no selector window or no selected item, so callers need
// to test only the string.
std::string CPartnerListEditor::ChosenBoard() const {
    QvController::CBaseController* controller = GetController();
    CMarketsTreeCombo& selector = const_cast<CPartnerListEditor*>(this)->GetMarketSelector();
    if (!controller || !selector.m_hWnd || !selector.GetSelectedItem()) return {};
    const std::string text = selector.GetSelectedText();
    const std::string board = ReferenceText(controller->DictionaryCode("markets", CVarType(text.c_str())));
    // The dictionary answers an unknown text with its default code: a board of no such name.
    return ReferenceText(controller->DictionaryText("markets", CVarType(board.c_str()))) == text ? board : "";
}

bool CPartnerListEditor::OnMarketChanged(const QvModel::CMarket&) {
    OnPartnersMarketChanged();
    return true;
}

void CPartnerListEditor::OnPartnersMarketChanged() {
    const HWND list = GetDlgItem(IDC_PARTNER_FIRM);
    ::SendMessage(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessage(list, CB_RESETCONTENT, 0, 0);
    // Cleared together with the list, otherwise OnFirmChanged could find a code that belongs to
    // the previous board.
    m_firms.clear();
    auto* server = dynamic_cast<CServerController*>(GetController());
    const std::string board = ChosenBoard();
    const std::string name =
        server && !board.empty() ? server->GetMarketTableName(board, kFirmsTableKind) : "";
    // A name that is not empty implies that server is not null, so the call through it is reached
    // only with a valid pointer. Without a table the list stays empty.
    QvDb2::CTable* firms = name.empty() ? nullptr : server->GetDataSource()->GetTable(name.c_str());
    if (firms) {
        const int firmName = firms->GetColumnIndex("I_FIRMNAME", -1);
        const int firmCode = firms->GetColumnIndex("I_FIRMID", -1);
        std::vector<QvDb2::CRow> rows;
        firms->GetAllRows(rows);
        for (const QvDb2::CRow& row : rows) {
            if (firmName < 0) break;
            const std::string text = ReferenceText(row.GetField(static_cast<unsigned>(firmName)));
            // A missing code column gives each firm an empty code instead of dropping it; a name
            // met twice keeps the code of the later row.
            m_firms[text] =
                firmCode < 0 ? std::string() : ReferenceText(row.GetField(static_cast<unsigned>(firmCode)));
            ::SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
    }
    ::SendMessage(list, WM_SETREDRAW, TRUE, 0);
    ::SendMessage(list, CB_SETCURSEL, 0, 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the code label has to be updated by hand.
    OnFirmChanged();
}

void CPartnerListEditor::OnFirmChanged() {
    const std::string text = platform::ui::WindowText(GetDlgItem(IDC_PARTNER_FIRM));
    // Finds the firm's code or adds the name with an empty one, so an unknown or empty text clears
    // the label and needs no separate branch.
    const auto found = m_firms.try_emplace(text).first;
    ::SetDlgItemText(m_hWnd, IDC_PARTNER_CODE, found->second.c_str());
}

// CB_SELECTSTRING compares the start of an entry, ignoring case, and leaves the selection alone
// when nothing matches. The label then follows whatever firm the list still shows.
void CPartnerListEditor::SelectFirm(const std::string& name) {
    ::SendDlgItemMessage(m_hWnd, IDC_PARTNER_FIRM, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(name.c_str()));
    OnFirmChanged();
}

void CPartnerListEditor::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    FieldToControl(GetDlgItem(IDC_PARTNER_LIST), row, table, m_listColumn, m_lists);
    QvController::CBaseController* controller = GetController();
    const CVarType board = row.GetFieldOrDefault(table, "TRADEBOARD", CVarType());
    if (controller && board.HasValue() && GetMarketSelector().m_hWnd)
        GetMarketSelector().SelectMarket(ReferenceText(controller->DictionaryText("markets", board)).c_str());
    // The order matters: the market is set first because it decides the firms, and the firm can be
    // selected only once they are listed. The name is kept in m_rowFirm because OnInitDialog fills
    // the list once more.
    OnPartnersMarketChanged();
    m_rowFirm = ReferenceText(row.GetFieldOrDefault(table, "I_FIRMNAME", CVarType()));
    SelectFirm(m_rowFirm);
}

BOOL CPartnerListEditor::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_PARTNER_FIRM && code == CBN_SELCHANGE) {
        OnFirmChanged();
        return TRUE;
    }
    if (id == IDC_EDITOR_MARKET && code == CBN_SELCHANGE) {
        // The base class handles the new selection before the firms are reloaded for it; its
        // result is not used.
        CReferenceEditorBase::OnCommand(id, code, control);
        OnPartnersMarketChanged();
        return TRUE;
    }
    return CReferenceEditorBase::OnCommand(id, code, control);
}

void CPartnerListEditor::OnOK() {
    const std::string board = ChosenBoard();
    if (board.empty()) {
        ReportError("Рынок не выбран или не известен серверу: запись не отправлена.", false);
        ShowAnswer("Рынок не выбран или не известен серверу: запись не отправлена.");
        return;
    }
    // The name and the code are taken from the controls as shown, the code being the one
    // OnFirmChanged wrote for that name, while the board is the code checked above.
    SaveRow([&](QvDb2::CRow& row, QvDb2::CTable& table) {
        ControlToField(GetDlgItem(IDC_PARTNER_LIST), row, table, m_listColumn, m_lists, false);
        row.TrySetField(table, "TRADEBOARD", CVarType(board.c_str()));
        ControlToField(GetDlgItem(IDC_PARTNER_FIRM), row, table, "I_FIRMNAME", nullptr, false);
        ControlToField(GetDlgItem(IDC_PARTNER_CODE), row, table, "I_FIRMID", nullptr, false);
    });
}
