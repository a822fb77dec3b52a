/*
 * Asks the user for the name of a new option position, and for the side, price and quantity of an
 * instrument joining one. Both dialogs set up their edits in OnInitDialog, keep the answers in
 * members on OK and close with IDOK; the getters mean something only after that. The name is
 * checked again on OK and a bad one keeps the dialog open, while the price and quantity are
 * brought to usable numbers without a message.
 */
#include "terminal/backoffice/ui/OptionPositionDialogs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/controls/NumericText.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/res/Resource.h"
#include "terminal/res/options/Resource.h"
#include "terminal/tableview/OptionDesk.h"

namespace {

constexpr char kAttention[] = "Внимание, пользователь!";
constexpr char kEmptyName[] = "Наименование позиции не может быть пустым";
// Characters that can be typed into the quantity and price edits. Fifteen digits exceed an int,
// which is why OnOK caps the quantity.
constexpr int kNumberLimit = 15;
constexpr double kPriceStep = 0.01;

// A price as the edit first shows it: six decimals, whatever the locale.
std::string PriceText(double price) {
    // For example 1.5 becomes "1.500000". A number too long for the buffer in fixed notation makes
    // to_chars report an error, and "0" is shown.
    char text[64] = {};
    const auto written = std::to_chars(text, text + sizeof text - 1, price, std::chars_format::fixed, 6);
    return written.ec == std::errc() ? std::string(text, written.ptr) : std::string("0");
}

}  // namespace

// ---- "Добавление позиции" ----

CTabEdit_AddOptionPosition::CTabEdit_AddOptionPosition() : CFormDialog(IDD_ADD_OPTION_POSITION) {
    res::RegisterAll();
}

BOOL CTabEdit_AddOptionPosition::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    m_nameEdit.SubclassWindow(GetDlgItem(IDC_POSITION_NAME));
    m_nameEdit.SetEditStyle(0, kEditNoPunctuation);
    SetFocus(m_nameEdit.m_hWnd);
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
    // focus to its own default control.
    return FALSE;
}

// A pasted name escapes the typing filter: the name must still be able to name its point file.
void CTabEdit_AddOptionPosition::OnOK() {
    const std::string name = ItemText(IDC_POSITION_NAME);
    const EFileNameFault fault = CheckPositionName(name);
    if (fault != EFileNameFault::None) {
        MessageBox(nullptr, fault == EFileNameFault::Empty ? kEmptyName : DescribeFileNameFault(fault),
                   kAttention, MB_OK | MB_ICONWARNING);
        SetFocus(m_nameEdit.m_hWnd);
        return;
    }
    // Stored only once the name has passed, so a refused attempt leaves the former value.
    m_name = name;
    EndDialog(IDOK);
}

// ---- "Добавление в позицию" ----

CTabEdit_Add_Position_Record::CTabEdit_Add_Position_Record(std::string instrument, double bid, double offer,
                                                           std::function<void(bool show)> setDialogShow)
    : CFormDialog(IDD_ADD_POSITION_RECORD),
      m_instrument(std::move(instrument)),
      m_bid(bid),
      m_offer(offer),
      m_setDialogShow(std::move(setDialogShow)) {
    res::RegisterAll();
}

BOOL CTabEdit_Add_Position_Record::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    m_quantityEdit.SubclassWindow(GetDlgItem(IDC_POSITION_QUANTITY));
    m_quantityEdit.SetEditStyle(0, kEditNumeric | kEditInteger | kEditNotNegative);
    SendDlgItemMessage(m_hWnd, IDC_POSITION_QUANTITY, EM_SETLIMITTEXT, kNumberLimit, 0);
    SetDlgItemText(m_hWnd, IDC_POSITION_QUANTITY, "1");
    m_priceEdit.SubclassWindow(GetDlgItem(IDC_POSITION_PRICE));
    m_priceEdit.SetEditStyle(0, kEditNumeric | kEditNotNegative);
    m_priceEdit.SetStep(kPriceStep);
    SendDlgItemMessage(m_hWnd, IDC_POSITION_PRICE, EM_SETLIMITTEXT, kNumberLimit, 0);
    // The side must be checked before ShowSidePrice, which reads the button to choose the price.
    CheckDlgButton(m_hWnd, IDC_POSITION_BUY, BST_CHECKED);
    CheckDlgButton(m_hWnd, IDC_POSITION_SELL, BST_UNCHECKED);
    ShowSidePrice();
    SetDlgItemText(m_hWnd, IDC_POSITION_BUY, ("Купить " + m_instrument).c_str());
    SetDlgItemText(m_hWnd, IDC_POSITION_SELL, ("Продать " + m_instrument).c_str());
    return TRUE;
}

BOOL CTabEdit_Add_Position_Record::OnCommand(WORD id, WORD code, HWND control) {
    // Changing the side replaces the price in the edit, including one typed by hand.
    if ((id == IDC_POSITION_BUY || id == IDC_POSITION_SELL) && code == BN_CLICKED) {
        ShowSidePrice();
        return TRUE;
    }
    return CFormDialog::OnCommand(id, code, control);
}

// A buyer pays the offer, a seller gets the bid.
void CTabEdit_Add_Position_Record::ShowSidePrice() {
    const bool buy = IsDlgButtonChecked(m_hWnd, IDC_POSITION_BUY) == BST_CHECKED;
    SetDlgItemText(m_hWnd, IDC_POSITION_PRICE, PriceText(buy ? m_offer : m_bid).c_str());
}

void CTabEdit_Add_Position_Record::OnOK() {
    // Text that cannot be read as a number counts as 0, for the price and for the quantity alike.
    m_price = TypedNumberOr(ItemText(IDC_POSITION_PRICE), 0);
    // Fifteen digits are more than a quantity holds: it stops at the largest one.
    const double quantity = std::min(std::trunc(TypedNumberOr(ItemText(IDC_POSITION_QUANTITY), 0)),
                                     static_cast<double>(std::numeric_limits<int>::max()));
    // The cap comes before the cast, as converting a double beyond the range of int is undefined.
    // Typing 3000000000 gives 2147483647 for a purchase and -2147483647 for a sale.
    m_quantity =
        static_cast<int>(IsDlgButtonChecked(m_hWnd, IDC_POSITION_BUY) == BST_CHECKED ? quantity : -quantity);
    // An empty std::function would throw when called, hence the test. Leaving the dialog without
    // OK does not touch the setting.
    if (m_setDialogShow) m_setDialogShow(IsDlgButtonChecked(m_hWnd, IDC_POSITION_HIDE_DIALOG) != BST_CHECKED);
    EndDialog(IDOK);
}
