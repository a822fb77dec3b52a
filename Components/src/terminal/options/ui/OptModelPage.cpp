#include "terminal/options/ui/OptModelPage.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/controls/ui/PageControls.h"
#include "terminal/res/options/Resource.h"

using namespace settings_ui;

namespace {
constexpr const char* kExchangeVolatilityText = "RTS";
}

COptModelPage::COptModelPage(CSettings& settings, bool compact)
    : PropertyPage(compact ? IDD_SETTINGS_OPTMODEL_COMPACT : IDD_SETTINGS_OPTMODEL), m_settings(settings) {}

BOOL COptModelPage::OnInitDialog(HWND, LPARAM) {
    SetModified(false);
    m_state.Load(m_settings.m_optionsCalcItems);
    SetCheck(m_hWnd, IDC_OPTMODEL_DIALOG_SHOW, m_settings.m_optionsCalcDialogShow ? 1 : 0);
    ComboSelect(m_hWnd, IDC_OPTMODEL_MODEL, ComboAdd(m_hWnd, IDC_OPTMODEL_MODEL, "Black-Scholes"));
    for (const std::string& name : m_state.GetUnderlyings()) ComboAdd(m_hWnd, IDC_OPTMODEL_UNDERLYING, name);
    if (ComboCount(m_hWnd, IDC_OPTMODEL_UNDERLYING) > 0) {
        ComboSelect(m_hWnd, IDC_OPTMODEL_UNDERLYING, 0);
        m_state.SetCurrent(ComboItem(m_hWnd, IDC_OPTMODEL_UNDERLYING, 0));
    }
    ShowValues();
    return TRUE;
}

void COptModelPage::ShowValues() {
    m_showing = true;
    SetItemText(m_hWnd, IDC_OPTMODEL_RATE, m_state.GetRateText());
    ShowVolatility(m_state.GetVolatilityText(), m_state.GetVolatilitySource());
    m_showing = false;
}

// The user's value and the exchange's choice; without an item the list stays empty.
void COptModelPage::ShowVolatility(const std::string& value, int position) {
    SendDlgItemMessage(m_hWnd, IDC_OPTMODEL_VOLATILITY, CB_RESETCONTENT, 0, 0);
    if (!m_state.HasItem()) {
        SetItemText(m_hWnd, IDC_OPTMODEL_VOLATILITY, "");
        return;
    }
    ComboAdd(m_hWnd, IDC_OPTMODEL_VOLATILITY, value);
    ComboAdd(m_hWnd, IDC_OPTMODEL_VOLATILITY, kExchangeVolatilityText);
    ComboSelect(m_hWnd, IDC_OPTMODEL_VOLATILITY, position);
}

BOOL COptModelPage::OnCommand(WORD id, WORD code, HWND) {
    if (m_showing) return FALSE;
    switch (id) {
        case IDC_OPTMODEL_UNDERLYING:
            if (code != CBN_SELCHANGE) return FALSE;
            if (const int selected = ComboSelection(m_hWnd, id); selected >= 0)
                m_state.SetCurrent(ComboItem(m_hWnd, id, selected));
            ShowValues();
            SetModified(true);
            return TRUE;
        case IDC_OPTMODEL_MODEL:
            if (code != CBN_SELCHANGE) return FALSE;
            m_state.MarkModified();
            SetModified(true);
            return TRUE;
        case IDC_OPTMODEL_RATE:
            if (code != EN_CHANGE) return FALSE;
            m_state.SetRate(ItemText(m_hWnd, id));
            SetModified(true);
            return TRUE;
        case IDC_OPTMODEL_VOLATILITY:
            if (code == CBN_SELCHANGE) {
                const int position = ComboSelection(m_hWnd, id);
                if (position < 0) return TRUE;
                m_state.SetVolatilitySource(ComboItem(m_hWnd, id, position) == kExchangeVolatilityText
                                                ? CSettingsOptModel::kExchangeVolatility
                                                : CSettingsOptModel::kOwnVolatility);
            } else if (code == CBN_EDITCHANGE) {
                m_state.SetOwnVolatility(ItemText(m_hWnd, id));
            } else {
                return FALSE;
            }
            SetModified(true);
            return TRUE;
        case IDC_OPTMODEL_DIALOG_SHOW:
            if (code != BN_CLICKED) return FALSE;
            m_state.MarkModified();
            SetModified(true);
            return TRUE;
        default:
            return FALSE;
    }
}

LRESULT COptModelPage::OnApply() {
    if (m_state.IsModified()) {
        m_settings.SetOptionsCalcItems(m_state.GetItems(), true);
        m_settings.SetOptionsCalcDialogShow(IsChecked(m_hWnd, IDC_OPTMODEL_DIALOG_SHOW));
    }
    SetModified(false);
    return PSNRET_NOERROR;
}
