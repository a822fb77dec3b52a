#include "terminal/options/ui/EmitentSelectionDlg.h"

#include <set>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListBox.h"
#include "terminal/res/options/Resource.h"
#include "terminal/tables/Table.h"

CEmitentSelectionDlg::CEmitentSelectionDlg(std::vector<std::string> issuers)
    : Dialog(IDD_EMITENT_SELECTION), m_issuers(std::move(issuers)) {}

BOOL CEmitentSelectionDlg::OnInitDialog(HWND, LPARAM) {
    for (const std::string& issuer : m_issuers)
        SendDlgItemMessage(m_hWnd, IDC_EMITENT_LIST, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(issuer.c_str()));
    if (!m_issuers.empty()) SendDlgItemMessage(m_hWnd, IDC_EMITENT_LIST, LB_SETCURSEL, 0, 0);
    return TRUE;
}

std::string CEmitentSelectionDlg::SelectedIssuer() const {
    const LRESULT index = SendDlgItemMessage(m_hWnd, IDC_EMITENT_LIST, LB_GETCURSEL, 0, 0);
    if (index < 0) return {};
    char text[256] = {};
    SendDlgItemMessage(m_hWnd, IDC_EMITENT_LIST, LB_GETTEXT, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(text));
    return text;
}

BOOL CEmitentSelectionDlg::OnCommand(WORD id, WORD code, HWND) {
    if (id == IDOK || (id == IDC_EMITENT_LIST && code == LBN_DBLCLK)) {
        m_issuer = SelectedIssuer();
        EndDialog(IDOK);
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

std::vector<std::string> OptionIssuers(const QvDb2::CTable& securities) {
    const int column = securities.GetColumnIndex("I_EMITENT", -1);
    std::set<std::string> issuers;
    if (column >= 0)
        securities.ForEachRow([&](const QvDb2::CRow& row) {
            if (static_cast<unsigned>(column) < row.GetFieldCount()) {
                const CVarType& value = row.GetField(static_cast<unsigned>(column));
                if (!value.IsEmpty() && !value.IsNull()) issuers.insert(value.GetString());
            }
        });
    issuers.erase("");
    return {issuers.begin(), issuers.end()};
}
