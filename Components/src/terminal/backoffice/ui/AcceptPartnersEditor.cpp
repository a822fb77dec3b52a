#include "terminal/backoffice/ui/AcceptPartnersEditor.h"

#include <vector>

#include "platform/ui/controls/ComboBox.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"

namespace {

constexpr const char* kPartnerLists = "accept_partners_dict";
constexpr int kFirmsTableKind = 31;

}  // namespace

UINT CTabEdit_AcceptPartners::GetDialogId() const { return IDD_ACCEPT_PARTNERS; }

BOOL CTabEdit_AcceptPartners::OnInitDialog(HWND, LPARAM) {
    FillDictionaryCombo(GetDlgItem(IDC_PARTNER_LIST), kPartnerLists, true);
    InitDialogControls();
    GetMarketSelector().KeepMarketGroups(
        {"MOEX_REPO", "MOEX_REPO_CCP", "MOEX_RPS", "MOEX_REPO_CB", "MOEX_RPS_CCP"});
    OnPartnersMarketChanged();
    if (!m_rowFirm.empty()) SelectFirm(m_rowFirm);
    return TRUE;
}

void CTabEdit_AcceptPartners::BindControls() {
    const std::string& table = GetEditContext().m_strTable;
    BindControlToField(IDC_PARTNER_LIST, table, "I_ACCEPT_PARTNERS_LIST");
    BindControlToField(IDC_PARTNER_FIRM, table, "I_FIRMNAME");
    BindControlToField(IDC_PARTNER_CODE, table, "I_FIRMID");
    ApplyControlStates();
}

std::string CTabEdit_AcceptPartners::ChosenBoard() const {
    QvController::CBaseController* controller = GetController();
    CMarketsTreeCombo& selector = const_cast<CTabEdit_AcceptPartners*>(this)->GetMarketSelector();
    if (!controller || !selector.m_hWnd || !selector.GetSelectedItem()) return {};
    return ReferenceText(controller->DictionaryCode("markets", CVarType(selector.GetSelectedText().c_str())));
}

bool CTabEdit_AcceptPartners::OnMarketChanged(const QvModel::CMarket&) {
    OnPartnersMarketChanged();
    return true;
}

void CTabEdit_AcceptPartners::OnPartnersMarketChanged() {
    const HWND list = GetDlgItem(IDC_PARTNER_FIRM);
    ::SendMessage(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessage(list, CB_RESETCONTENT, 0, 0);
    m_firms.clear();
    auto* server = dynamic_cast<CServerController*>(GetController());
    const std::string board = ChosenBoard();
    const std::string name =
        server && !board.empty() ? server->GetMarketTableName(board, kFirmsTableKind) : "";
    QvDb2::CTable* firms = name.empty() ? nullptr : server->GetDataSource()->GetTable(name.c_str());
    if (firms) {
        const int firmName = firms->GetColumnIndex("I_FIRMNAME", -1);
        const int firmCode = firms->GetColumnIndex("I_FIRMID", -1);
        std::vector<QvDb2::CRow> rows;
        firms->GetAllRows(rows);
        for (const QvDb2::CRow& row : rows) {
            if (firmName < 0) break;
            const std::string text = ReferenceText(row.GetField(static_cast<unsigned>(firmName)));
            m_firms[text] =
                firmCode < 0 ? std::string() : ReferenceText(row.GetField(static_cast<unsigned>(firmCode)));
            ::SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
    }
    ::SendMessage(list, WM_SETREDRAW, TRUE, 0);
    ::SendMessage(list, CB_SETCURSEL, 0, 0);
    OnFirmChanged();
}

void CTabEdit_AcceptPartners::OnFirmChanged() {
    const std::string text = platform::ui::WindowText(GetDlgItem(IDC_PARTNER_FIRM));
    const auto found = m_firms.try_emplace(text).first;
    ::SetDlgItemText(m_hWnd, IDC_PARTNER_CODE, found->second.c_str());
}

void CTabEdit_AcceptPartners::SelectFirm(const std::string& name) {
    ::SendDlgItemMessage(m_hWnd, IDC_PARTNER_FIRM, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(name.c_str()));
    OnFirmChanged();
}

void CTabEdit_AcceptPartners::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    FieldToControl(GetDlgItem(IDC_PARTNER_LIST), row, table, "I_ACCEPT_PARTNERS_LIST", kPartnerLists);
    QvController::CBaseController* controller = GetController();
    const CVarType board = row.GetFieldOrDefault(table, "TRADEBOARD", CVarType());
    if (controller && board.HasValue() && GetMarketSelector().m_hWnd)
        GetMarketSelector().SelectMarket(ReferenceText(controller->DictionaryText("markets", board)).c_str());
    OnPartnersMarketChanged();
    m_rowFirm = ReferenceText(row.GetFieldOrDefault(table, "I_FIRMNAME", CVarType()));
    SelectFirm(m_rowFirm);
}

BOOL CTabEdit_AcceptPartners::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_PARTNER_FIRM && code == CBN_SELCHANGE) {
        OnFirmChanged();
        return TRUE;
    }
    if (id == IDC_EDITOR_MARKET && code == CBN_SELCHANGE) {
        CReferenceEditorBase::OnCommand(id, code, control);
        OnPartnersMarketChanged();
        return TRUE;
    }
    return CReferenceEditorBase::OnCommand(id, code, control);
}

void CTabEdit_AcceptPartners::OnOK() {
    const std::string board = ChosenBoard();
    SaveRow([&](QvDb2::CRow& row, QvDb2::CTable& table) {
        ControlToField(GetDlgItem(IDC_PARTNER_LIST), row, table, "I_ACCEPT_PARTNERS_LIST", kPartnerLists,
                       false);
        row.TrySetField(table, "TRADEBOARD", CVarType(board.c_str()));
        ControlToField(GetDlgItem(IDC_PARTNER_FIRM), row, table, "I_FIRMNAME", nullptr, false);
        ControlToField(GetDlgItem(IDC_PARTNER_CODE), row, table, "I_FIRMID", nullptr, false);
    });
}
