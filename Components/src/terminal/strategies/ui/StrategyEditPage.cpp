/*
 * Keeps the name edit and the wizard's name in step: ShowName writes the wizard's name out, and
 * OnCommand copies a change back and then calls OnNameChanged. InitPage has to run first, because
 * both directions use the edit handle it stores.
 */
#include "terminal/strategies/ui/StrategyEditPage.h"

#include "platform/ui/controls/Edit.h"
#include "terminal/res/strategies/StrategyEditorResource.h"
#include "terminal/strategies/ui/StrategyEditWizard.h"

void CStrategyEditPage::InitPage() {
    m_nameEdit = GetDlgItem(IDC_SE_NAME);
    // Sent, not posted, so the wizard has handled it before the rest of the page's initialisation
    // goes on.
    SendMessage(GetParent(m_hWnd), WM_APP, 0, 0);
}

void CStrategyEditPage::ShowName() { SetWindowText(m_nameEdit, m_wizard.GetName().c_str()); }

BOOL CStrategyEditPage::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_SE_NAME && code == EN_CHANGE) {
        m_wizard.GetName() = platform::ui::WindowText(m_nameEdit);
        OnNameChanged();
        return TRUE;
    }
    return PropertyPage::OnCommand(id, code, control);
}

BOOL CStrategyEditPage::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT& result) {
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        SendMessage(GetParent(m_hWnd), WM_COMMAND, IDCANCEL, 0);
        result = 0;
        return TRUE;
    }
    return PropertyPage::ProcessWindowMessage(window, message, wParam, lParam, result);
}
