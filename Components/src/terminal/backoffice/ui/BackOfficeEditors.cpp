#include "terminal/backoffice/ui/BackOfficeEditors.h"

#include <vector>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/ListBox.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/Model.h"
#include "terminal/backoffice/ui/ReferenceEditors.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/backoffice/Resource.h"
#include "terminal/tables/Table.h"

namespace {

// The flags of LIMIT_TYPES: 118 checked, 119 unchecked.
constexpr int kFlagOn = 118;
constexpr int kFlagOff = 119;

std::string Text(const CVarType& value) {
    const char* text = value.GetString();
    return text ? text : "";
}

bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void Check(HWND dialog, int id, bool on) { ::CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

bool IsFirstSelected(HWND combo) { return ::SendMessage(combo, CB_GETCURSEL, 0, 0) == 0; }

std::string CurrentMarketCode(QvModel::CModel* model) { return model ? model->GetCurrentMarketCode() : ""; }

}  // namespace

// ---- the black list ----

UINT CTabEdit_Blacklist::GetDialogId() const { return IDD_BLACKLIST; }

BOOL CTabEdit_Blacklist::OnInitDialog(HWND, LPARAM) {
    if (QvController::CBaseController* controller = GetController())
        if (QvDb2::CDataSource* source = controller->GetDataSource())
            for (const char* name : {"EDIT_MARKETS", "EDIT_INFO_MARKETS"}) {
                QvDb2::CTable* table = source->GetTable(name);
                if (!table) continue;
                const int board = table->GetColumnIndex("BOARDNAME", -1);
                const int code = table->GetColumnIndex("TRADEBOARD", -1);
                if (board < 0 || code < 0) continue;
                std::vector<QvDb2::CRow> rows;
                table->GetAllRows(rows);
                for (const QvDb2::CRow& row : rows)
                    m_boardCodes[Text(row.GetField(static_cast<unsigned>(board)))] =
                        Text(row.GetField(static_cast<unsigned>(code)));
            }
    m_boardList = GetDlgItem(IDC_BLACKLIST_BOARDS);
    for (const auto& [name, code] : m_boardCodes)
        ::SendMessage(m_boardList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    InitDialogControls();
    return TRUE;
}

BOOL CTabEdit_Blacklist::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDOK && code == 0) {
        OnOK();
        return TRUE;
    }
    return CQvDlgBase::OnCommand(id, code, control);
}

void CTabEdit_Blacklist::OnOK() {
    QvModel::CModel* model = GetModel();
    const std::string login = model ? model->GetCurrentClient().login : std::string();
    const int count = static_cast<int>(::SendMessage(m_boardList, LB_GETCOUNT, 0, 0));
    std::vector<std::string> codes;
    for (int i = 0; i < count; ++i) {
        if (::SendMessage(m_boardList, LB_GETSEL, static_cast<WPARAM>(i), 0) <= 0) continue;
        std::string name(
            static_cast<size_t>(::SendMessage(m_boardList, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)), '\0');
        ::SendMessage(m_boardList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name.data()));
        const auto board = m_boardCodes.find(name);
        if (board != m_boardCodes.end()) codes.push_back(board->second);
    }
    // Each board is a row of its own; a board whose row is refused keeps the dialog open.
    for (const std::string& board : codes) {
        const bool sent = SendRow([&](QvDb2::CRow& row, QvDb2::CTable& table) {
            row.TrySetField(table, "I_LOGIN", CVarType(login.c_str()));
            row.TrySetField(table, "I_TABLE_NAME", CVarType(board.c_str()));
        });
        if (!sent) return;
    }
    CloseDialog();
}

// ---- the limit types ----

UINT CTabEdit_LimitTypes::GetDialogId() const { return IDD_LIMIT_TYPES; }

void CTabEdit_LimitTypes::DefineGroups() {
    AddSection(IDC_LIMIT_CETS_LABEL, IDC_LIMIT_TYPE);
    for (int id : {IDC_LIMIT_TYPE, IDC_LIMIT_SETTLEMENT_LABEL, IDC_LIMIT_SETTLEMENT, IDC_LIMIT_DISCOUNT,
                   IDC_LIMIT_TYPE_200, IDC_LIMIT_TYPE_201})
        AddControl(id, true);
    AddSection(IDC_LIMIT_T0_POSITION, IDC_LIMIT_REPO);
    for (int id : {IDC_LIMIT_REPO, IDC_LIMIT_CHECK_T0, IDC_LIMIT_NO_T0_UNCOVERED, IDC_LIMIT_NO_UNCOVERED})
        AddControl(id, true);
    AddSection(IDOK, IDCANCEL);
    AddControl(IDCANCEL, true);
}

BOOL CTabEdit_LimitTypes::OnInitDialog(HWND, LPARAM) {
    Init();
    m_groupsReady = true;
    InitDialogControls();
    QvController::CBaseController* controller = GetController();
    const auto fill = [&](int id, std::initializer_list<int> codes) {
        const HWND combo = GetDlgItem(id);
        for (int code : codes) {
            const std::string text = DictionaryKeyText(controller, "dictionary_values", code);
            ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        ::SendMessage(combo, CB_SETCURSEL, 0, 0);
    };
    fill(IDC_LIMIT_TYPE, {24, 25});
    fill(IDC_LIMIT_SETTLEMENT, {190, 191});
    ::EnableWindow(GetDlgItem(IDC_LIMIT_SETTLEMENT), FALSE);
    ::EnableWindow(GetDlgItem(IDC_LIMIT_DISCOUNT), FALSE);
    if (CurrentMarketCode(GetModel()) == "CETS") Check(m_hWnd, IDC_LIMIT_DISCOUNT, true);
    if (!Checked(m_hWnd, IDC_LIMIT_TYPE_201)) Check(m_hWnd, IDC_LIMIT_TYPE_200, true);
    return TRUE;
}

BOOL CTabEdit_LimitTypes::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDOK && code == 0) {
        OnOK();
        return TRUE;
    }
    if (id == IDC_LIMIT_TYPE && code == CBN_SELCHANGE) {
        OnLimitTypeSelChange();
        return TRUE;
    }
    if (id == IDC_LIMIT_DISCOUNT && code == BN_CLICKED) {
        OnDiscountClicked();
        return TRUE;
    }
    return CQvDlgBase::OnCommand(id, code, control);
}

void CTabEdit_LimitTypes::OnLimitTypeSelChange() {
    const BOOL enable = IsFirstSelected(GetDlgItem(IDC_LIMIT_TYPE)) ? FALSE : TRUE;
    ::EnableWindow(GetDlgItem(IDC_LIMIT_SETTLEMENT), enable);
    ::EnableWindow(GetDlgItem(IDC_LIMIT_DISCOUNT), enable);
}

void CTabEdit_LimitTypes::OnDiscountClicked() {
    const bool discount = Checked(m_hWnd, IDC_LIMIT_DISCOUNT);
    ::EnableWindow(GetDlgItem(IDC_LIMIT_SETTLEMENT), discount ? FALSE : TRUE);
    if (discount) ::SendMessage(GetDlgItem(IDC_LIMIT_SETTLEMENT), CB_SETCURSEL, 0, 0);
}

bool CTabEdit_LimitTypes::OnMarketChanged(const QvModel::CMarket& market) {
    const bool cets = market.code == "CETS";
    if (m_groupsReady) {
        SetGroupHidden(kCetsSection, !cets, false);
        SetGroupHidden(kChecksSection, cets, false);
        Relayout(false);
    }
    if (cets) Check(m_hWnd, IDC_LIMIT_DISCOUNT, true);
    std::string value;
    app::IServerController* server = GetServer();
    if (server && server->GetServerParameter("QV_CETS", value) &&
        (market.code == "CETS" || market.code == "CNGD" || market.code == "FUTS")) {
        ::EnableWindow(GetDlgItem(IDC_LIMIT_NO_T0_UNCOVERED), FALSE);
        ::EnableWindow(GetDlgItem(IDC_LIMIT_NO_UNCOVERED), FALSE);
    }
    return true;
}

void CTabEdit_LimitTypes::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    CQvAdminController* controller = GetAdminController();
    const std::string board = Text(row.GetFieldOrDefault(table, "TRADEBOARD", CVarType()));
    if (controller && !board.empty()) controller->SetCurrentMarket(GetEditContext().m_nServer, board.c_str());
    CVarType client = row.GetFieldOrDefault(table, "I_CLIENT_NAME", CVarType());
    if (controller && client.HasValue() && client.ChangeType(VT_I4))
        controller->SetCurrentClient(client.GetLong());
    CVarType type = row.GetFieldOrDefault(table, "I_TYPE", CVarType());
    if (type.HasValue() && type.ChangeType(VT_I4)) {
        Check(m_hWnd, IDC_LIMIT_TYPE_200, type.GetLong() == 200);
        Check(m_hWnd, IDC_LIMIT_TYPE_201, type.GetLong() == 201);
    }
    const struct {
        const char* field;
        int id;
    } flags[] = {
        {"I_PARAM1", IDC_LIMIT_T0_POSITION}, {"I_PARAM2", IDC_LIMIT_REPO}, {"I_PARAM3", IDC_LIMIT_CHECK_T0}};
    for (const auto& flag : flags) {
        CVarType value = row.GetFieldOrDefault(table, flag.field, CVarType());
        if (value.HasValue() && value.ChangeType(VT_I4)) Check(m_hWnd, flag.id, value.GetLong() == kFlagOn);
    }
}

void CTabEdit_LimitTypes::OnOK() {
    QvModel::CModel* model = GetModel();
    const std::string market = CurrentMarketCode(model);
    const LONG client = model ? model->GetCurrentClientId() : -1;
    SaveRow([&](QvDb2::CRow& row, QvDb2::CTable& table) {
        row.TrySetField(table, "I_CLIENT_NAME", CVarType(static_cast<int>(client)));
        row.TrySetField(table, "TRADEBOARD", CVarType(market.c_str()));
        if (market == "CETS") {
            row.TrySetField(table, "I_TYPE", CVarType(Checked(m_hWnd, IDC_LIMIT_TYPE_201) ? 201 : 200));
        } else {
            row.TrySetField(table, "I_PARAM1",
                            CVarType(Checked(m_hWnd, IDC_LIMIT_T0_POSITION) ? kFlagOn : kFlagOff));
            row.TrySetField(table, "I_PARAM2",
                            CVarType(Checked(m_hWnd, IDC_LIMIT_REPO) ? kFlagOn : kFlagOff));
            row.TrySetField(table, "I_PARAM3",
                            CVarType(Checked(m_hWnd, IDC_LIMIT_CHECK_T0) ? kFlagOn : kFlagOff));
        }
    });
}

// ---- the portfolio change ----

UINT CTabEdit_QvChangePortfolio::GetDialogId() const { return IDD_CHANGE_PORTFOLIO; }

BOOL CTabEdit_QvChangePortfolio::OnInitDialog(HWND, LPARAM) {
    CQvAdminController* controller = GetAdminController();
    platform::ui::CenterWindow(m_hWnd, controller ? controller->GetMainWindow() : nullptr);
    ::ShowWindow(m_hWnd, SW_SHOW);
    InitDialogControls();
    return TRUE;
}

void CTabEdit_QvChangePortfolio::BindControls() {
    const std::string market = CurrentMarketCode(GetModel());
    app::IServerController* server = GetServer();
    std::string transaction = server ? server->GetCatalogTransactionName(11, market) : std::string();
    if (transaction.empty()) transaction = "QV_CHANGEPORTFOLIO";
    ClearControlStates();
    BindControlToField(IDC_PORTFOLIO_AVERAGE, transaction, "I_AVER");
    BindControlToField(IDC_PORTFOLIO_VOLUME, transaction, "I_POSITION_VOLUME");
    std::string money = "FUTCHANGECLIENTMONEY";
    std::string vcb = "FUTCHANGECLIENTVCB";
    if (QvModel::CModel::IsEtDerivativesMarket(market)) {
        money += "ETS";
        vcb += "ETS";
    } else if (market == "UXFU" || market == "UXOP") {
        money += "UX";
        vcb += "UX";
    }
    BindControlToField(IDC_PORTFOLIO_SPOT_MONEY, money, "I_SPOT_LIMIT");
    for (int id : {IDC_PORTFOLIO_SPOT_LIMIT, IDC_PORTFOLIO_SPOT, IDC_PORTFOLIO_SPOT_VALUE})
        BindControlToField(id, vcb, "I_SPOT_LIMIT");
    ApplyControlStates();
}
