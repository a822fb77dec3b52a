/*
 * Asks for one positive price level in a modal dialog. OnInitDialog puts the current level into a
 * numeric edit, OnOK stores what ReadLevel accepts, and DoModal hands back m_result instead of the
 * code given to EndDialog.
 */
#include "terminal/chartwindow/ui/SetCommandLevelDlg.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ui/controls/Edit.h"
#include "terminal/controls/NumericText.h"
#include "terminal/controls/ui/EditEx.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/res/Resource.h"
#include "terminal/res/charts/LevelResource.h"

namespace {
constexpr int kMaxLevelText = 15;
}  // namespace

CDlg_SetCommandLevel::CDlg_SetCommandLevel(double level, double step)
    : CChartDialog(IDD_SET_COMMAND_LEVEL), m_level(level), m_step(step) {
    res::RegisterAll();
}

CDlg_SetCommandLevel::~CDlg_SetCommandLevel() {
    // The edit exists once OnInitDialog has run, so a dialog never shown has nothing to release.
    if (m_edit) m_edit->UnsubclassWindow(true);
}

INT_PTR CDlg_SetCommandLevel::DoModal(HWND owner) {
    const INT_PTR ended = Dialog::DoModal(owner);
    // -1 means the dialog could not be run.
    return ended == -1 ? -1 : m_result;
}

bool CDlg_SetCommandLevel::ReadLevel(const std::string& text, double& level) {
    const double value = TypedNumberOr(text, 0);
    // Written as a negation so that NaN is refused too; the caller's level then stays untouched.
    if (!(value > 0)) return false;
    level = value;
    return true;
}

BOOL CDlg_SetCommandLevel::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    m_edit = std::make_unique<CEditEx>();
    m_edit->ModifyEditStyle(0, kEditNumeric | kEditNotNegative);
    const HWND edit = GetDlgItem(IDC_COMMAND_LEVEL);
    m_edit->SubclassWindow(edit);
    // Limits typing, not the text set below.
    SendMessage(edit, EM_LIMITTEXT, kMaxLevelText, 0);
    m_edit->SetStep(m_step);
    char text[64];
    std::snprintf(text, sizeof text, "%f", m_level);
    SetWindowText(edit, text);
    SetFocus(edit);
    // FALSE keeps the focus set here; TRUE would let Windows choose the control.
    return FALSE;
}

void CDlg_SetCommandLevel::OnOK() {
    double level = 0;
    if (!ReadLevel(chartdlg::ControlText(GetDlgItem(IDC_COMMAND_LEVEL)), level)) {
        chartdlg::ShowErrorById(m_hWnd, IDS_LEVEL_NOT_POSITIVE);
        SetFocus(GetDlgItem(IDC_COMMAND_LEVEL));
        return;
    }
    m_level = level;
    m_result = kResultOk;
    EndDialog(IDOK);
}
