#include "terminal/extproto/ui/RenameDlg.h"

#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/extproto/InstrumentCode.h"
#include "terminal/res/Resource.h"
#include "terminal/res/extproto/Resource.h"

CRenameDlg::CRenameDlg(std::string name, int pieces, std::vector<std::string> usedCodes)
    : CFormDialog(IDD_RENAME), m_name(std::move(name)), m_pieces(pieces), m_usedCodes(std::move(usedCodes)) {
    res::RegisterAll();
}

BOOL CRenameDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    SetDlgItemText(m_hWnd, IDC_RENAME_CODE, extproto::ProposeInstrumentCode(m_name).c_str());
    CheckDlgButton(m_hWnd, IDC_RENAME_PIECES, m_pieces ? BST_CHECKED : BST_UNCHECKED);
    SetFocus(GetDlgItem(IDC_RENAME_CODE));
    return FALSE;
}

void CRenameDlg::OnOK() {
    m_accepted = true;
    std::string code = ItemText(IDC_RENAME_CODE);
    if (code.size() > 259) code.resize(259);
    const std::string refusal = extproto::InstrumentCodeRefusal(code, m_usedCodes);
    if (!refusal.empty()) {
        ::MessageBox(m_hWnd, refusal.c_str(), "Ошибка", MB_OK | MB_ICONERROR);
        return;
    }
    m_code = code;
    m_pieces = IsDlgButtonChecked(m_hWnd, IDC_RENAME_PIECES) == BST_CHECKED ? 1 : 0;
    EndDialog(IDOK);
}

void CRenameDlg::OnCancel() {
    m_accepted = false;
    m_code.clear();
    EndDialog(IDCANCEL);
}
