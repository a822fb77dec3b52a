#include "terminal/dialogs/ui/AskCommentDlg.h"

#include <vector>

#include "platform/ui/controls/ComboBox.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/dialogs/DialogServices.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/orders/StopResource.h"
#include "terminal/tables/Table.h"

CAskCommentDlg::CAskCommentDlg(int serverIndex) : CFormDialog(IDD_ASK_COMMENT), m_serverIndex(serverIndex) {}

BOOL CAskCommentDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd, ::GetParent(m_hWnd));
    m_combo = GetDlgItem(IDC_ASK_COMMENT);
    app::IServerAccess* servers = DialogServices().servers;
    app::IServerController* server = servers ? servers->GetServerController(m_serverIndex) : nullptr;
    QvController::CBaseController* base = server ? server->GetBaseController() : nullptr;
    QvDb2::CDataSource* source = base ? base->GetDataSource() : nullptr;
    QvDb2::CTable* reasons = source ? source->GetTable("DEL_ORDER_REASONS") : nullptr;
    // Without the table the user can still type a reason.
    if (!reasons) return FALSE;
    const int column = reasons->GetColumnIndex("I_COMMENT", -1);
    std::vector<QvDb2::CRow> rows;
    reasons->GetAllRows(rows);
    for (const QvDb2::CRow& row : rows) {
        if (column < 0 || static_cast<unsigned>(column) >= row.GetFieldCount()) continue;
        CVarType value(row.GetField(static_cast<unsigned>(column)));
        if (!value.ChangeType(VT_BSTR) || !value.GetString()) continue;
        ::SendMessage(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(value.GetString()));
    }
    return TRUE;
}

void CAskCommentDlg::OnOK() {
    m_comment = ItemText(IDC_ASK_COMMENT);
    EndDialog(IDOK);
}
