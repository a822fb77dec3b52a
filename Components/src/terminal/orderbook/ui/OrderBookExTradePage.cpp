#include "terminal/orderbook/ui/OrderBookExTradePage.h"

#include <cstdio>
#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ComboBox.h"
#include "terminal/res/orderbook/BookSettingsResource.h"

namespace {

void SetNumber(HWND dialog, int id, const char* format, double value) {
    char text[64] = {};
    std::snprintf(text, sizeof text, format, value);
    SetDlgItemText(dialog, id, text);
}

}  // namespace

CPropertyPage_OrderBookExSettingsTradeParams::CPropertyPage_OrderBookExSettingsTradeParams(
    CPropertySheet_OrderBookExSettings& sheet, int mode, SOrderBookExTradeParams& params)
    : COrderBookExSettingsPage(IDD_OBEX_TRADE, sheet, mode), m_params(params), m_fields(params) {}

BOOL CPropertyPage_OrderBookExSettingsTradeParams::OnInitDialog(HWND, LPARAM) {
    m_fields = m_params;
    for (CEditEx* field : {&m_limitValue, &m_pendingValue}) {
        const int id = field == &m_limitValue ? IDC_OBEX_LO_VALUE : IDC_OBEX_PO_VALUE;
        field->SubclassWindow(GetDlgItem(id));
        field->SetEditStyle(0, kEditNumeric | kEditNotNegative);
        field->SetStep(0.01);
        field->UpdateSpin();
        SendDlgItemMessage(m_hWnd, id, EM_LIMITTEXT, 4, 0);
    }
    // The template's own spins stay out of sight: the fields bring theirs.
    for (const int id : {IDC_OBEX_LO_SPIN, IDC_OBEX_PO_SPIN}) ShowWindow(GetDlgItem(id), SW_HIDE);
    InitNameField();
    ExchangeDays(false);
    const HWND sources = GetDlgItem(IDC_OBEX_SOURCE);
    for (const std::string& source : OrderBookExDeviationSources(m_fields.marketCode))
        SendMessage(sources, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(source.c_str()));
    // A source the board does not offer selects nothing and stays stored.
    SendMessage(sources, CB_SETCURSEL, static_cast<WPARAM>(m_fields.limitBase), 0);
    SetRadios();
    SetNumber(m_hWnd, IDC_OBEX_LO_VALUE, "%0.2f", m_fields.limitDeviation);
    SetNumber(m_hWnd, IDC_OBEX_PO_VALUE, "%0.2f", m_fields.pendingDeviation);
    return TRUE;
}

void CPropertyPage_OrderBookExSettingsTradeParams::SetRadios() {
    const auto pair = [&](int yes, int no, bool flag) {
        CheckDlgButton(m_hWnd, yes, flag ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(m_hWnd, no, flag ? BST_UNCHECKED : BST_CHECKED);
    };
    pair(IDC_OBEX_LO_PERCENT, IDC_OBEX_LO_POINTS, m_fields.limitInPercent);
    pair(IDC_OBEX_PO_PERCENT, IDC_OBEX_PO_POINTS, m_fields.pendingInPercent);
}

bool CPropertyPage_OrderBookExSettingsTradeParams::ReadDays() {
    if (ParseOrderBookExDays(OrderBookExItemText(m_hWnd, IDC_OBEX_PO_DAYS), m_fields.pendingDays))
        return true;
    MessageBeep(static_cast<UINT>(-1));
    SetFocus(GetDlgItem(IDC_OBEX_PO_DAYS));
    return false;
}

void CPropertyPage_OrderBookExSettingsTradeParams::ExchangeDays(bool fromDialog) {
    if (fromDialog) {
        if (ReadDays()) {
            m_fields.pendingOrdersActive = IsDlgButtonChecked(m_hWnd, IDC_OBEX_PO_ACTIVE) == BST_CHECKED;
            m_fields.limitOrdersActive = IsDlgButtonChecked(m_hWnd, IDC_OBEX_LO_ACTIVE) == BST_CHECKED;
        }
    } else {
        SetDlgItemText(m_hWnd, IDC_OBEX_PO_DAYS, std::to_string(m_fields.pendingDays).c_str());
        CheckDlgButton(m_hWnd, IDC_OBEX_PO_ACTIVE,
                       m_fields.pendingOrdersActive ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(m_hWnd, IDC_OBEX_LO_ACTIVE, m_fields.limitOrdersActive ? BST_CHECKED : BST_UNCHECKED);
    }
    for (const int id : {IDC_OBEX_SOURCE, IDC_OBEX_LO_PERCENT, IDC_OBEX_LO_POINTS, IDC_OBEX_LO_SPIN})
        EnableWindow(GetDlgItem(id), m_fields.limitOrdersActive);
    m_limitValue.EnableWindow(m_fields.limitOrdersActive);
    for (const int id : {IDC_OBEX_PO_PERCENT, IDC_OBEX_PO_POINTS, IDC_OBEX_PO_SPIN, IDC_OBEX_PO_DAYS})
        EnableWindow(GetDlgItem(id), m_fields.pendingOrdersActive);
    m_pendingValue.EnableWindow(m_fields.pendingOrdersActive);
    SetRadios();
}

BOOL CPropertyPage_OrderBookExSettingsTradeParams::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_OBEX_SOURCE && code == CBN_SELCHANGE) {
        const LRESULT chosen = SendMessage(GetDlgItem(IDC_OBEX_SOURCE), CB_GETCURSEL, 0, 0);
        if (chosen >= 0) m_fields.limitBase = static_cast<int>(chosen);
        return TRUE;
    }
    if (code != BN_CLICKED) return COrderBookExSettingsPage::OnCommand(id, code, control);
    switch (id) {
        case IDC_OBEX_LO_ACTIVE:
        case IDC_OBEX_PO_ACTIVE:
            ExchangeDays(true);
            return TRUE;
        case IDC_OBEX_LO_PERCENT:
        case IDC_OBEX_LO_POINTS:
            m_fields.limitInPercent = id == IDC_OBEX_LO_PERCENT;
            SetRadios();
            return TRUE;
        case IDC_OBEX_PO_PERCENT:
        case IDC_OBEX_PO_POINTS:
            m_fields.pendingInPercent = id == IDC_OBEX_PO_PERCENT;
            SetRadios();
            return TRUE;
        default:
            return COrderBookExSettingsPage::OnCommand(id, code, control);
    }
}

void CPropertyPage_OrderBookExSettingsTradeParams::Apply() {
    if (ReadDays()) {
        m_fields.pendingOrdersActive = IsDlgButtonChecked(m_hWnd, IDC_OBEX_PO_ACTIVE) == BST_CHECKED;
        m_fields.limitOrdersActive = IsDlgButtonChecked(m_hWnd, IDC_OBEX_LO_ACTIVE) == BST_CHECKED;
    } else {
        m_fields.pendingDays = 0;
        OrderBookExSettingsBox(MB_OK, IDS_OBEX_OUT_OF_RANGE, IDS_OBEX_ATTENTION);
    }
    m_fields.limitDeviation = ParseOrderBookExDeviation(OrderBookExItemText(m_hWnd, IDC_OBEX_LO_VALUE));
    m_fields.pendingDeviation = ParseOrderBookExDeviation(OrderBookExItemText(m_hWnd, IDC_OBEX_PO_VALUE));
    m_params = m_fields;
}
