#include "terminal/formulas/ui/FormulaMasterSheet.h"

#include "terminal/formulas/ui/FormulaMasterEditor.h"
#include "terminal/formulas/ui/FormulaMasterHighlight.h"
#include "terminal/formulas/ui/FormulaMasterServices.h"
#include "terminal/res/formulas/Resource.h"

CPropertySheet_FormulaMaster::CPropertySheet_FormulaMaster(IFormulaMasterServices& services)
    : PropertySheet(services.LoadString(IDS_FORMULA_MASTER).c_str()), m_services(services) {
    SetFlags(PSH_NOAPPLYNOW);
    m_highlight = std::make_unique<CPropertyPage_FormulaMasterHighlight>(*this);
    m_editor = std::make_unique<CPropertyPage_FormulaMasterEditor>(*this, *m_highlight);
    AddPage(m_editor.get());
    AddPage(m_highlight.get());
}

CPropertySheet_FormulaMaster::~CPropertySheet_FormulaMaster() {
    // The pages go before the sheet that lists them.
    while (GetPageCount() > 0) RemovePage(0);
}

HWND CPropertySheet_FormulaMaster::GetFormulaList() const {
    return m_editor->m_hWnd ? ::GetDlgItem(m_editor->m_hWnd, IDC_FORMULA_LIST) : nullptr;
}

void CPropertySheet_FormulaMaster::OnOK() {
    bool keepOpen = false;
    if (m_editor->m_hWnd) keepOpen = m_editor->QuerySave();
    if (m_highlight->m_hWnd && !m_highlight->ApplyOnClose()) keepOpen = true;
    if (!keepOpen) EndDialog(IDOK);
}

void CPropertySheet_FormulaMaster::OnCancel() { EndDialog(IDCANCEL); }

void CPropertySheet_FormulaMaster::OnHelp() { m_services.OpenManual(kFormulaMasterHelpTopic, false); }

BOOL CPropertySheet_FormulaMaster::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam,
                                                        LPARAM lParam, LRESULT& result) {
    if (message == WM_APP) {
        // Each page asks as it is made; the sheet centres itself over its parent once.
        if (!m_centred) platform::ui::CenterWindow(window, GetWindow(window, GW_OWNER));
        m_centred = true;
        result = 0;
        return TRUE;
    }
    return PropertySheet::ProcessWindowMessage(window, message, wParam, lParam, result);
}
