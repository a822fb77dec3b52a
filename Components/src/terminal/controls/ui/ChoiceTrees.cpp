#include "terminal/controls/ui/ChoiceTrees.h"

#include "platform/ui/controls/Button.h"

void CChoiceTreesDlg::SetUp(bool chosenOnly) {
    SubclassChoiceTree(m_available, GetDlgItem(m_ids.available));
    SubclassChoiceTree(m_chosen, GetDlgItem(m_ids.chosen));
    CheckDlgButton(m_hWnd, chosenOnly ? m_ids.chosenOnly : m_ids.all, BST_CHECKED);
    OnModeChanged();
}

// Only clicks: a radio button also tells of its focus.
BOOL CChoiceTreesDlg::OnCommand(WORD id, WORD code, HWND control) {
    if (code == BN_CLICKED) {
        if (id == m_ids.add) {
            CopySelectedTreeItems(m_available, m_chosen);
            return TRUE;
        }
        if (id == m_ids.remove) {
            RemoveSelectedTreeItems(m_chosen);
            return TRUE;
        }
        if (id == m_ids.all || id == m_ids.chosenOnly) {
            OnModeChanged();
            return TRUE;
        }
    }
    return CFormDialog::OnCommand(id, code, control);
}

// The trees keep what they hold either way.
void CChoiceTreesDlg::OnModeChanged() {
    const bool chosenOnly = IsChosenOnly();
    for (int id : {m_ids.available, m_ids.chosen, m_ids.add, m_ids.remove})
        EnableWindow(GetDlgItem(id), chosenOnly);
}

bool CChoiceTreesDlg::IsChosenOnly() const {
    return IsDlgButtonChecked(m_hWnd, m_ids.chosenOnly) == BST_CHECKED;
}
