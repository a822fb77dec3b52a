#include "terminal/orderbook/ui/OrderBookExViewPages.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/orderbook/ui/OrderBookExGrid.h"
#include "terminal/res/orderbook/BookSettingsResource.h"

namespace {

constexpr int kLayoutRadios[] = {IDC_OBEX_DIAGONAL, IDC_OBEX_VERTICAL, IDC_OBEX_HORIZONTAL};
constexpr UINT kFitNumberColumnMessage = WM_APP + 1;

const std::vector<SOrderBookExColumnCaption>& LayoutCaptions(int layout) {
    const COrderBookExColumnCatalog& catalog = GetOrderBookExColumnCatalog();
    return layout == 1 ? catalog.vertical : layout == 2 ? catalog.horizontal : catalog.diagonal;
}

struct SPanelCheck {
    int id;
    bool SOrderBookExPanels::*flag;
};
constexpr SPanelCheck kPanelChecks[] = {
    {IDC_OBEX_P_LASTPRICE, &SOrderBookExPanels::lastPrice},
    {IDC_OBEX_P_POSITION, &SOrderBookExPanels::position},
    {IDC_OBEX_P_COMMAND, &SOrderBookExPanels::commandPanel},
    {IDC_OBEX_P_USERS, &SOrderBookExPanels::usersPanel},
    {IDC_OBEX_P_BYMARKET, &SOrderBookExPanels::marketButtons},
    {IDC_OBEX_P_CANCEL, &SOrderBookExPanels::cancelButtons},
    {IDC_OBEX_P_BIDASK, &SOrderBookExPanels::bidAskButtons},
    {IDC_OBEX_P_STAIRS, &SOrderBookExPanels::stairButtons},
    {IDC_OBEX_P_MOVE, &SOrderBookExPanels::moveButtons},
    {IDC_OBEX_P_FAST, &SOrderBookExPanels::fastPanel},
};

}  // namespace

// ---- view and columns ----

CPropertyPage_OrderBookExSettingsViewColumn::CPropertyPage_OrderBookExSettingsViewColumn(
    CPropertySheet_OrderBookExSettings& sheet, int mode, SOrderBookExView& view)
    : COrderBookExSettingsPage(IDD_OBEX_VIEW, sheet, mode), m_view(view), m_working(view) {}

CPropertyPage_OrderBookExSettingsViewColumn::~CPropertyPage_OrderBookExSettingsViewColumn() = default;

void CPropertyPage_OrderBookExSettingsViewColumn::Apply() {
    m_working.rowsCount = OrderBookExRowLimit(OrderBookExItemText(m_hWnd, IDC_OBEX_ROWS));
    m_view = m_working;
}

void CPropertyPage_OrderBookExSettingsViewColumn::SetPair(int on, int off) {
    CheckDlgButton(m_hWnd, on, BST_CHECKED);
    CheckDlgButton(m_hWnd, off, BST_UNCHECKED);
}

BOOL CPropertyPage_OrderBookExSettingsViewColumn::OnInitDialog(HWND, LPARAM) {
    InitNameField();
    const HWND list = GetDlgItem(IDC_OBEX_COLUMNS);
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    std::string caption = platform::ui::LoadStringText(IDS_OBEX_NUMBER);
    LVCOLUMN column{LVCF_FMT | LVCF_WIDTH | LVCF_TEXT, LVCFMT_LEFT, 100, caption.data(), 0, 0, 0, 0};
    SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));

    m_rowsField.SubclassWindow(GetDlgItem(IDC_OBEX_ROWS));
    m_rowsField.SetEditStyle(0, kEditNumeric | kEditInteger | kEditNotNegative);
    m_rowsField.SetStep(1);
    m_rowsField.SetMaxValue(10000);
    SendDlgItemMessage(m_hWnd, IDC_OBEX_ROWS, EM_LIMITTEXT, 5, 0);
    m_rowsField.SetToolTipText(platform::ui::LoadStringText(IDS_OBEX_ROWS_TIP).c_str());
    m_rowsField.SetToolTipMaxWidth(200);
    m_rowsField.UpdateSpin();

    for (int layout = 0; layout < 3; ++layout)
        CheckDlgButton(m_hWnd, kLayoutRadios[layout],
                       m_working.layout == layout ? BST_CHECKED : BST_UNCHECKED);
    if (m_working.increasingPrices)
        SetPair(IDC_OBEX_INCREASING, IDC_OBEX_DECREASING);
    else
        SetPair(IDC_OBEX_DECREASING, IDC_OBEX_INCREASING);
    if (m_working.oppositePrice)
        SetPair(IDC_OBEX_OPPOSITE, IDC_OBEX_BYBOOK);
    else
        SetPair(IDC_OBEX_BYBOOK, IDC_OBEX_OPPOSITE);
    CheckDlgButton(m_hWnd, IDC_OBEX_HIDEROWS, m_working.hideEmptyRows ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_OBEX_ONECLICK, m_working.showOrderDialog ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(m_hWnd, IDC_OBEX_CENTER, m_working.centred ? BST_CHECKED : BST_UNCHECKED);
    const std::string rows = m_working.rowsCount > 0 ? std::to_string(m_working.rowsCount) : std::string();
    SetDlgItemText(m_hWnd, IDC_OBEX_ROWS, rows.c_str());
    FillColumnList(-1);
    return TRUE;
}

// The list has its size only once the page is shown: its one column fills it then.
bool CPropertyPage_OrderBookExSettingsViewColumn::OnSetActive() {
    FitOnlyListColumnWhenShown(m_hWnd, GetDlgItem(IDC_OBEX_COLUMNS), kFitNumberColumnMessage);
    return COrderBookExSettingsPage::OnSetActive();
}

BOOL CPropertyPage_OrderBookExSettingsViewColumn::ProcessWindowMessage(HWND window, UINT message,
                                                                       WPARAM wParam, LPARAM lParam,
                                                                       LRESULT& result) {
    if (message == kFitNumberColumnMessage) {
        FitOnlyListColumnWhenShown(m_hWnd, GetDlgItem(IDC_OBEX_COLUMNS), kFitNumberColumnMessage, wParam);
        result = 0;
        return TRUE;
    }
    return COrderBookExSettingsPage::ProcessWindowMessage(window, message, wParam, lParam, result);
}

void CPropertyPage_OrderBookExSettingsViewColumn::FillColumnList(int index) {
    const HWND list = GetDlgItem(IDC_OBEX_COLUMNS);
    if (!list) return;
    m_filling = true;
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    const std::vector<SOrderBookExColumnCaption>& captions = LayoutCaptions(m_working.layout);
    const std::span<SOrderBookExColumn> columns = OrderBookExLayoutColumns(m_working, m_working.layout);
    for (size_t i = 0; i < columns.size(); ++i) {
        const int type = columns[i].type;
        std::string text = type >= 0 && static_cast<size_t>(type) < captions.size()
                               ? captions[static_cast<size_t>(type)].caption
                               : std::to_string(type);
        LVITEM item{LVIF_TEXT, static_cast<int>(i), 0, 0, 0, text.data(), 0, 0, 0, 0};
        const LRESULT at = SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        LVITEM check{};
        check.stateMask = LVIS_STATEIMAGEMASK;
        check.state = INDEXTOSTATEIMAGEMASK(columns[i].show ? 2 : 1);
        SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&check));
    }
    if (index >= 0) {
        SendMessage(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
        LVITEM state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = state.stateMask;
        SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
    }
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    m_filling = false;
    UpdateButtons(index);
}

int CPropertyPage_OrderBookExSettingsViewColumn::Selected() const {
    return static_cast<int>(
        SendMessage(GetDlgItem(IDC_OBEX_COLUMNS), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void CPropertyPage_OrderBookExSettingsViewColumn::UpdateButtons(int index) {
    const int count = static_cast<int>(OrderBookExLayoutColumns(m_working, m_working.layout).size());
    EnableWindow(GetDlgItem(IDC_OBEX_UP), index != 0 && index != -1);
    EnableWindow(GetDlgItem(IDC_OBEX_DOWN), index >= 0 && index + 1 < count);
}

void CPropertyPage_OrderBookExSettingsViewColumn::Move(int by) {
    const int index = Selected();
    if (MoveOrderBookExColumn(OrderBookExLayoutColumns(m_working, m_working.layout), index, by))
        FillColumnList(index + by);
    else
        UpdateButtons(index);
}

BOOL CPropertyPage_OrderBookExSettingsViewColumn::OnCommand(WORD id, WORD code, HWND control) {
    if (code != BN_CLICKED) return COrderBookExSettingsPage::OnCommand(id, code, control);
    const bool checked = IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED;
    switch (id) {
        case IDC_OBEX_DIAGONAL:
        case IDC_OBEX_VERTICAL:
        case IDC_OBEX_HORIZONTAL:
            m_working.layout = id == IDC_OBEX_DIAGONAL ? 0 : id == IDC_OBEX_VERTICAL ? 1 : 2;
            for (int layout = 0; layout < 3; ++layout)
                CheckDlgButton(m_hWnd, kLayoutRadios[layout],
                               m_working.layout == layout ? BST_CHECKED : BST_UNCHECKED);
            FillColumnList(-1);
            return TRUE;
        case IDC_OBEX_INCREASING:
        case IDC_OBEX_DECREASING:
            m_working.increasingPrices = id == IDC_OBEX_INCREASING;
            SetPair(id, id == IDC_OBEX_INCREASING ? IDC_OBEX_DECREASING : IDC_OBEX_INCREASING);
            return TRUE;
        case IDC_OBEX_OPPOSITE:
        case IDC_OBEX_BYBOOK:
            m_working.oppositePrice = id == IDC_OBEX_OPPOSITE;
            SetPair(id, id == IDC_OBEX_OPPOSITE ? IDC_OBEX_BYBOOK : IDC_OBEX_OPPOSITE);
            return TRUE;
        case IDC_OBEX_HIDEROWS:
            m_working.hideEmptyRows = checked;
            return TRUE;
        case IDC_OBEX_ONECLICK:
            m_working.showOrderDialog = !checked;
            return TRUE;
        case IDC_OBEX_CENTER:
            m_working.centred = checked;
            return TRUE;
        case IDC_OBEX_UP:
            Move(-1);
            return TRUE;
        case IDC_OBEX_DOWN:
            Move(1);
            return TRUE;
        default:
            return COrderBookExSettingsPage::OnCommand(id, code, control);
    }
}

BOOL CPropertyPage_OrderBookExSettingsViewColumn::OnNotify(int id, NMHDR* header, LRESULT& result) {
    if (id != IDC_OBEX_COLUMNS || header->code != LVN_ITEMCHANGED || m_filling)
        return COrderBookExSettingsPage::OnNotify(id, header, result);
    const auto& change = *reinterpret_cast<const NMLISTVIEW*>(header);
    if (!(change.uChanged & LVIF_STATE)) return FALSE;
    const std::span<SOrderBookExColumn> columns = OrderBookExLayoutColumns(m_working, m_working.layout);
    const UINT oldImage = change.uOldState & LVIS_STATEIMAGEMASK;
    // A toggle by the user, not the first setting of the mark.
    if ((oldImage == INDEXTOSTATEIMAGEMASK(1) || oldImage == INDEXTOSTATEIMAGEMASK(2)) && change.iItem >= 0 &&
        static_cast<size_t>(change.iItem) < columns.size())
        columns[static_cast<size_t>(change.iItem)].show =
            (change.uNewState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
    if (change.uNewState & LVIS_SELECTED) UpdateButtons(change.iItem);
    result = 0;
    return TRUE;
}

// ---- panels ----

CPropertyPage_OrderBookExSettingsPanel::CPropertyPage_OrderBookExSettingsPanel(
    CPropertySheet_OrderBookExSettings& sheet, int mode, SOrderBookExPanels& panels)
    : COrderBookExSettingsPage(IDD_OBEX_PANELS, sheet, mode),
      m_panels(panels),
      m_chooseFont(&ChooseTemplateFont) {}

BOOL CPropertyPage_OrderBookExSettingsPanel::OnInitDialog(HWND, LPARAM) {
    for (const SPanelCheck& check : kPanelChecks)
        CheckDlgButton(m_hWnd, check.id, m_panels.*check.flag ? BST_CHECKED : BST_UNCHECKED);
    InitNameField();
    return TRUE;
}

void CPropertyPage_OrderBookExSettingsPanel::Apply() {
    for (const SPanelCheck& check : kPanelChecks)
        m_panels.*check.flag = IsDlgButtonChecked(m_hWnd, check.id) == BST_CHECKED;
}

BOOL CPropertyPage_OrderBookExSettingsPanel::OnCommand(WORD id, WORD code, HWND control) {
    if (id != IDC_OBEX_P_FONT || code != BN_CLICKED)
        return COrderBookExSettingsPage::OnCommand(id, code, control);
    // The font goes into the template at once, whatever becomes of the sheet.
    LOGFONT font = m_panels.font;
    COLORREF colour = m_panels.fontColor;
    if (m_chooseFont && m_chooseFont(m_hWnd, font, colour)) {
        m_panels.font = font;
        m_panels.fontColor = colour;
    }
    return TRUE;
}
