/*
 * Runs the dialogs that place, edit and remove stop-loss and take-profit orders. A common base
 * holds the order block (market, account, instrument, price, direction, quantity) and the sending
 * path; the two derived dialogs add their own controls, table fields and confirmation text.
 * Sending reads the controls into one form, checks it, lays its fields over the table's default
 * row and hands the row to the order gate. Editing a stored order replaces it in two steps: the
 * new order is confirmed and kept, the stored one is removed, and the new one leaves when the
 * table shows the removal. The current market and client belong to the application's model, so
 * changing them here reaches beyond the dialog. Lists are filled before an item is chosen in them,
 * and the choice is made before its instrument is read.
 */
#include "terminal/orders/ui/TabEditStoploss.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/controls/NumericText.h"
#include "terminal/foundation/Exception.h"
#include "terminal/orders/OrderSending.h"
#include "terminal/orders/OrderServices.h"
#include "terminal/orders/ui/AccountChoice.h"
#include "terminal/orders/ui/TabEditStoplossAlert.h"
#include "terminal/dialogs/ui/AskCommentDlg.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/res/orders/StopResource.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

namespace {

constexpr COLORREF kStopBuyColour = RGB(0, 255, 0);
constexpr COLORREF kStopSellColour = RGB(255, 0, 0);
constexpr const char* kStopUnknownTableError = "Unknown error accessing table";
// Marks this dialog's own timer: ProcessWindowMessage compares WM_TIMER's wParam with it, and each
// KillTimer must name the same value.
constexpr UINT_PTR kRemovalTimer = 10091;
// Milliseconds: 60000 / 1000 = 60 s. The text shown when the wait runs out says 60 as well, so the
// two have to change together.
constexpr UINT kRemovalTimeout = 60000;

// Without a main window or settings the answer is true, so the user is asked once too often rather
// than not at all.
bool StopWarningOn(const char* name) {
    app::IMainWindowServices* window = OrderServices().window;
    CSettings* settings = window ? window->GetSettings() : nullptr;
    return !settings || settings->IsWarningOn(name);
}

// Goes through the field's text, so an empty field and a missing number both end in the fallback.
// strtod reads the leading part only: "12abc" gives 12, "abc" gives the fallback.
double StopField(const QvDb2::CRow& row, const QvDb2::CTable& table, const char* field, double fallback) {
    const std::string text = QvOrder::RowFieldText(row, table, field);
    if (text.empty()) return fallback;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // end still at the start of the text means that no number was read; a real 0 moves it and is
    // returned as 0.
    return end == text.c_str() ? fallback : value;
}

// Looks for the whole text, ignoring case as the combo box message does, not for a prefix.
// CB_SETCURSEL sends no CBN_SELCHANGE, so OnCommand does not run: a caller that needs the
// accounts, steps or captions to follow has to refresh them itself.
bool SelectStopText(HWND combo, const std::string& text) {
    // -1 starts the search before the first item, so the whole list is looked through.
    const LRESULT index = ::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(text.c_str()));
    // The old selection stays when the text is not in the list. Most callers here ignore the
    // answer and live with that; FillOrderBlockFromRow uses it to show an empty item.
    if (index == CB_ERR) return false;
    ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    return true;
}

}  // namespace

// ---- the shared block ----

CStopOrderEditor::CStopOrderEditor(int serverIndex)
    : CDataConsumer([serverIndex]() -> QvController::CDataConsumerSupport* {
          // Runs at once, while the base class is still being built, so it may use only the
          // captured index: the members and the edit context are not there yet. Without route
          // services the base is given a null pointer.
          connectors::IRouteServices* services = connectors::GetRouteServices();
          return services ? services->GetServerController(serverIndex) : nullptr;
      }()) {}

// Looked up by the request's server index at each call instead of being kept, so no pointer
// outlives a call. The result can be null and callers test it.
CServerController* CStopOrderEditor::Server() const {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    return services ? services->GetServerController(GetEditContext().m_nServer) : nullptr;
}

std::string CStopOrderEditor::Text(int id) const {
    return platform::ui::WindowText(::GetDlgItem(m_hWnd, id));
}

void CStopOrderEditor::SetText(int id, const std::string& text) {
    ::SetDlgItemText(m_hWnd, id, text.c_str());
}

bool CStopOrderEditor::Checked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }

// Sets this one button only. It neither unticks the others of a radio group nor sends BN_CLICKED,
// so callers set each button of the group and then refresh the dependent controls themselves.
void CStopOrderEditor::Check(int id, bool on) {
    ::CheckDlgButton(m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// Price, level and quantity go through their wrapper objects once AttachControls has attached
// them. Before that, and for other ids, the window itself is enabled or disabled.
void CStopOrderEditor::Enable(int id, bool on) {
    if (id == IDC_STOP_PRICE && m_editPrice.m_hWnd)
        m_editPrice.EnableWindow(on);
    else if (id == IDC_STOP_LEVEL && m_editLevel.m_hWnd)
        m_editLevel.EnableWindow(on);
    else if (id == IDC_STOP_QUANTITY && m_editQuantity.m_hWnd)
        m_editQuantity.EnableWindow(on);
    else
        ::EnableWindow(::GetDlgItem(m_hWnd, id), on ? TRUE : FALSE);
}

void CStopOrderEditor::Show(int id, bool on) {
    ::ShowWindow(::GetDlgItem(m_hWnd, id), on ? SW_SHOW : SW_HIDE);
}

// Decides which lines a confirmation lists. IsWindowVisible also looks at the parents, so the
// answer is false for a shown control while the dialog itself is hidden.
bool CStopOrderEditor::IsEnabledAndVisible(int id) const {
    const HWND control = ::GetDlgItem(m_hWnd, id);
    return control && ::IsWindowEnabled(control) && ::IsWindowVisible(control);
}

std::string CStopOrderEditor::Load(unsigned id) const {
    app::IMessages* messages = OrderServices().messages;
    return messages ? messages->LoadString(id) : std::string();
}

void CStopOrderEditor::Refuse(const QvOrder::SFormRefusal& refusal) {
    if (app::IMessages* messages = OrderServices().messages)
        messages->MessageBoxByIdEx(refusal.ownedByEditor ? m_hWnd : nullptr, MB_ICONERROR | MB_OK,
                                   refusal.textId, IDS_ORDER_ERROR);
}

void CStopOrderEditor::EnableSend(bool enable) { ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), enable); }

// The model's current market is the one the stop's condition watches. The order it triggers may go
// to another market, which GetOrderMarketCode reads from the order block; the two are equal unless
// the other-instrument box is ticked.
std::string CStopOrderEditor::CurrentMarketCode() const {
    QvModel::CModel* model = GetModel();
    return model ? model->GetCurrentMarketCode() : std::string();
}

std::string CStopOrderEditor::CurrentMarketName() const {
    QvModel::CModel* model = GetModel();
    return model ? model->GetCurrentMarket().name : std::string();
}

// Has to run before the steps, colours and enabled states are set, because those go through the
// wrappers attached here. The level, unlike price and quantity, does not get the not-negative
// style.
void CStopOrderEditor::AttachControls() {
    m_editPrice.ModifyEditStyle(0, kEditNumeric | kEditNotNegative);
    m_editQuantity.ModifyEditStyle(0, kEditNumeric | kEditInteger | kEditNotNegative);
    m_editLevel.ModifyEditStyle(0, kEditNumeric);
    m_editPrice.SubclassWindow(GetDlgItem(IDC_STOP_PRICE));
    m_editQuantity.SubclassWindow(GetDlgItem(IDC_STOP_QUANTITY));
    m_editLevel.SubclassWindow(GetDlgItem(IDC_STOP_LEVEL));
    m_editPrice.SetToolTipText(Load(IDS_ORDER_PRICE_TIP).c_str());
    m_editQuantity.SetToolTipText(Load(IDS_ORDER_QUANTITY_TIP).c_str());
    m_editLevel.SetToolTipText("Ценовой уровень");
    // The limit of 15 characters holds for what the user types; text put in by SetText is not cut
    // by it.
    for (int id : {IDC_STOP_PRICE, IDC_STOP_QUANTITY, IDC_STOP_LEVEL})
        ::SendDlgItemMessage(m_hWnd, id, EM_LIMITTEXT, 15, 0);
    m_buttonBuy.SubclassWindow(GetDlgItem(IDC_STOP_BUY));
    m_buttonSell.SubclassWindow(GetDlgItem(IDC_STOP_SELL));
    m_buttonBuy.Init();
    m_buttonSell.Init();
}

// Lists the user's chosen markets when the model's filter is on and the available ones otherwise.
// Redrawing is off while the list is rebuilt, so it does not flicker.
void CStopOrderEditor::FillOrderMarkets() {
    QvModel::CModel* model = GetModel();
    const HWND combo = GetDlgItem(IDC_STOP_ORDER_MARKET);
    if (!model || !combo) return;
    QvModel::CMarketMap markets;
    if (model->IsMarketFilterOn())
        model->GetChosenMarkets(markets);
    else
        model->GetAvailableMarkets(markets);
    ::SendMessage(combo, WM_SETREDRAW, FALSE, 0);
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    // Only the name goes into the list. The code is found again from the name by
    // GetOrderMarketCode, so the item must carry exactly the market's name.
    for (const auto& [code, market] : markets)
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(market.name.c_str()));
    ::SendMessage(combo, WM_SETREDRAW, TRUE, 0);
    // Selecting in code sends no notification, so the instruments of the first market are filled
    // by the call that follows. With no markets nothing is selected.
    if (!markets.empty()) ::SendMessage(combo, CB_SETCURSEL, 0, 0);
    FillInstrumentCombo(GetOrderMarketCode(), IDC_STOP_ORDER_INSTRUMENT);
}

// Turns the shown market name back into a code. It searches the available markets even when the
// list was filled with the chosen ones, then asks the server. No name, no model or no match with
// no server gives an empty code; if two markets share a name, the first in the map wins.
std::string CStopOrderEditor::GetOrderMarketCode() {
    const std::string name = Text(IDC_STOP_ORDER_MARKET);
    QvModel::CModel* model = GetModel();
    if (name.empty() || !model) return {};
    QvModel::CMarketMap markets;
    model->GetAvailableMarkets(markets);
    for (const auto& [code, market] : markets)
        if (market.name == name) return code;
    // Reached when the model's available markets do not contain the shown name.
    CServerController* server = Server();
    return server ? server->GetMarketCodeByText(name) : std::string();
}

// m_buy holds the side that ReadForm takes; the colours only show it. So the side has to be
// changed through here, or the buttons and the order would disagree.
void CStopOrderEditor::SetOrderDirection(bool buy) {
    m_buy = buy;
    // Normal and pressed colours are the same, so the chosen side stays coloured while a button is
    // held down. The side not chosen takes the system's button colour.
    m_buttonBuy.m_normalColor = m_buttonBuy.m_pressedColor =
        buy ? kStopBuyColour : ::GetSysColor(COLOR_BTNFACE);
    m_buttonSell.m_normalColor = m_buttonSell.m_pressedColor =
        buy ? ::GetSysColor(COLOR_BTNFACE) : kStopSellColour;
    // A button that is not attached yet has no handle. InvalidateRect with a null handle would
    // repaint all windows, hence the test.
    for (HWND button : {m_buttonBuy.m_hWnd, m_buttonSell.m_hWnd})
        if (button) ::InvalidateRect(button, nullptr, TRUE);
    // The stop-loss caption says above or below the level depending on the side, so it has to be
    // rewritten. The take-profit controls do not depend on the side. UpdateControls must not call
    // back into this method, or the two would call each other without end.
    if (!IsTakeProfit()) UpdateControls();
}

// Brings the order block in line with the market shown in its combo: first a client with an
// account there, then the accounts, the instruments and the state of the controls. The market must
// be selected before the call, since it is read from the combo.
void CStopOrderEditor::RefreshOrderMarket() {
    QvModel::CModel* model = GetModel();
    app::IServerAccess* servers = OrderServices().servers;
    if (!model) return;
    const std::string market = GetOrderMarketCode();
    const QvModel::SClientInfo client = QvOrder::ClientWithAccount(*model, market);
    const HWND accounts = GetDlgItem(IDC_STOP_ACCOUNT);
    // An id of -1 means that no client has an account on this market. The list then holds one line
    // saying so, and both account and client are disabled.
    if (client.id == -1) {
        ::SendMessage(accounts, CB_RESETCONTENT, 0, 0);
        const std::string none = Load(IDS_STOP_NO_CLIENTS);
        ::SendMessage(accounts, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none.c_str()));
        ::SendMessage(accounts, CB_SETCURSEL, 0, 0);
        Enable(IDC_STOP_ACCOUNT, false);
        Enable(IDC_EDITOR_CLIENT, false);
        // ReadForm copies this flag, so the check of the form does not take the placeholder line
        // for an account.
        m_hasAccounts = false;
    } else {
        Enable(IDC_STOP_ACCOUNT, true);
        Enable(IDC_EDITOR_CLIENT, true);
        m_hasAccounts = FillAccountCombo(market, client.id, IDC_STOP_ACCOUNT);
        if (m_hasAccounts) SelectDefaultAccount(client);
        // The model's client is changed only when another one was found, and after the accounts
        // were filled, so an unchanged client costs no switch.
        if (client.id != model->GetCurrentClient().id && servers) servers->SetCurrentClient(client.id);
    }
    // The instrument list comes before UpdateOrderInstrument, which reads the selected code from
    // it to set steps, lot size and caption.
    FillInstrumentCombo(market, IDC_STOP_ORDER_INSTRUMENT);
    UpdateOrderInstrument();
    UpdateControls();
}

// Needs the account list filled already. The leading :: in the call picks the free function;
// without it the name would resolve to this member, which takes other arguments.
void CStopOrderEditor::SelectDefaultAccount(const QvModel::SClientInfo& client) {
    app::IMainWindowServices* window = OrderServices().window;
    ::SelectDefaultAccount(GetDlgItem(IDC_STOP_ACCOUNT), window ? window->GetSettings() : nullptr,
                           CurrentMarketName(), client.fullName);
}

// Answers false while there is no window, since there is nothing to refresh. Otherwise it refills
// the accounts for the order's market, not for the condition's.
bool CStopOrderEditor::OnClientChanged(const QvModel::SClientInfo& client) {
    if (!m_hWnd) return false;
    // Enabled first, because an earlier client without accounts may have left the list disabled.
    Enable(IDC_STOP_ACCOUNT, true);
    m_hasAccounts = FillAccountCombo(GetOrderMarketCode(), client.id, IDC_STOP_ACCOUNT);
    if (m_hasAccounts) SelectDefaultAccount(client);
    if (!m_hasAccounts) {
        const HWND accounts = GetDlgItem(IDC_STOP_ACCOUNT);
        ::SendMessage(accounts, CB_RESETCONTENT, 0, 0);
        const std::string none = Load(IDS_STOP_NO_CLIENT_ACCOUNTS);
        ::SendMessage(accounts, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none.c_str()));
        // The stop-loss shows the no-accounts line as the selected item; the take-profit only puts
        // it into the list.
        if (!IsTakeProfit()) ::SendMessage(accounts, CB_SETCURSEL, 0, 0);
        Enable(IDC_STOP_ACCOUNT, false);
    }
    return true;
}

bool CStopOrderEditor::OnMarketChanged(const QvModel::CMarket& market) {
    if (!m_hWnd) return false;
    // With the box ticked the order has a market of its own, and a change of the condition's
    // market leaves it alone.
    if (!Checked(IDC_STOP_OTHER_INSTRUMENT)) {
        // The market is selected before the refresh, because RefreshOrderMarket works from the
        // combo's text.
        SelectStopText(GetDlgItem(IDC_STOP_ORDER_MARKET), market.name);
        RefreshOrderMarket();
    }
    if (IsTakeProfit()) FollowConditionInstrument();
    return true;
}

// Carries the selected instrument into the rest of the dialog: price steps, the caption with the
// lot, and the name and lot size kept for the row and the summary. It has to be called after each
// selection made in code.
void CStopOrderEditor::UpdateOrderInstrument() {
    QvModel::CModel* model = GetModel();
    const std::string code = Text(IDC_STOP_ORDER_INSTRUMENT);
    const SSecurityInfo info =
        model && !code.empty() ? model->GetInstrumentBySecCode(GetOrderMarketCode(), code) : SSecurityInfo();
    // A rowId of -1 means that the instrument was not found; price and level then keep the steps
    // they had.
    if (info.rowId != -1) {
        m_editPrice.SetStep(info.minStep);
        m_editLevel.SetStep(info.minStep);
    }
    m_editQuantity.SetStep(1);
    char caption[128];
    // A name ABC with lot size 10 gives "ABC(лот = 10 шт.)". The buffer takes 127 bytes and a
    // longer text is cut, not overrun.
    std::snprintf(caption, sizeof caption, "%s(лот = %d шт.)", info.name.c_str(),
                  static_cast<int>(info.lotSize));
    SetText(InstrumentBoxId(), caption);
    // Both members are set before FillQuantityFromPosition, which finds the position by
    // m_orderName and converts it with m_lotSize. In the other order it would work with the
    // previous instrument.
    m_orderName = info.name;
    m_lotSize = info.lotSize;
    FillQuantityFromPosition();
}

void CStopOrderEditor::FollowConditionInstrument() {
    const SEditRowRequest& context = GetEditContext();
    if (!context.m_values.empty()) {
        const std::string code = QvOrder::ValueText(context.m_values[0]);
        SelectStopText(GetDlgItem(IDC_EDITOR_INSTRUMENT), code);
        SelectStopText(GetDlgItem(IDC_STOP_ORDER_INSTRUMENT), code);
        UpdateOrderInstrument();
        return;
    }
    // The ticked box means that the order has an instrument of its own, so the condition's choice
    // is not copied over it.
    if (Checked(IDC_STOP_OTHER_INSTRUMENT)) return;
    SelectStopText(GetDlgItem(IDC_STOP_ORDER_INSTRUMENT), Text(IDC_EDITOR_INSTRUMENT));
    UpdateOrderInstrument();
}

// Applies the state of the box but does not tick it; callers do that separately. Switching off
// throws away the order's own choice and puts the condition's market and instrument back.
void CStopOrderEditor::SetOtherInstrument(bool on) {
    Enable(IDC_STOP_ORDER_MARKET, on);
    Enable(IDC_STOP_ORDER_INSTRUMENT, on);
    if (on) return;
    // The order of the steps matters: the market is selected, the refresh fills accounts and
    // instruments for it, and only then can the instrument be chosen in the new list.
    SelectStopText(GetDlgItem(IDC_STOP_ORDER_MARKET), CurrentMarketName());
    RefreshOrderMarket();
    SelectStopText(GetDlgItem(IDC_STOP_ORDER_INSTRUMENT), Text(IDC_EDITOR_INSTRUMENT));
    // The refresh has already updated the instrument once, but for whatever was selected then;
    // this second run takes the final choice.
    UpdateOrderInstrument();
}

// Compares the shown texts, both market and instrument, since one code may exist on two markets.
// Two empty instruments count as the same. The row loaders use it to decide whether the
// other-instrument box is ticked.
bool CStopOrderEditor::IsSameInstrument() {
    return CurrentMarketName() == Text(IDC_STOP_ORDER_MARKET) &&
           Text(IDC_EDITOR_INSTRUMENT) == Text(IDC_STOP_ORDER_INSTRUMENT);
}

// The current I_ASK as a field's text. No server, no code or no quote gives an empty text, which
// leaves the price boxes empty instead of showing a zero.
std::string CStopOrderEditor::AskText(const std::string& market, const std::string& code) {
    CServerController* server = Server();
    std::vector<double> values;
    if (!server || code.empty() || !server->GetQuoteFields(market, code, {"I_ASK"}, values) || values.empty())
        return {};
    return QvOrder::ValueText(CVarType(values[0]));
}

// Sets the starting values of a new order and does nothing for other operations, so a stored
// order's values are not overwritten. Call it after the market and instrument lists are filled.
void CStopOrderEditor::StartNewOrder() {
    const SEditRowRequest& context = GetEditContext();
    if (context.m_nOperation == SEditRowRequest::kNew) {
        SetOrderDirection(true);
        Check(IDC_STOP_OTHER_INSTRUMENT, false);
        // Has to come before the ask is fetched: it copies the condition's instrument into the
        // order combo, whose text is the code looked up below.
        SetOtherInstrument(false);
        Check(IDC_STOP_USE_MARGIN, true);
        Check(IDC_STOP_EXPIRES, true);
        if (!IsTakeProfit()) Check(IDC_STOP_PRICE_LEVEL, true);
        // The market named in the request goes before the model's current one.
        const std::string ask =
            AskText(context.m_strMarket.empty() ? CurrentMarketCode() : context.m_strMarket,
                    Text(IDC_STOP_ORDER_INSTRUMENT));
        // Level and price start from the same ask, so the user moves them from the market's
        // present price.
        SetText(IDC_STOP_LEVEL, ask);
        SetText(IDC_STOP_PRICE, ask);
    }
}

// Loads the part of a stored order that both dialogs share. It works from the outside in: market,
// condition instrument, client, order market, account, order instrument, and then the plain
// values, because the earlier steps refill the lists or reset values that the later ones set.
void CStopOrderEditor::FillOrderBlockFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    QvModel::CModel* model = GetModel();
    app::IMessages* messages = OrderServices().messages;
    app::IServerAccess* servers = OrderServices().servers;
    if (!model || !messages || !servers) return;
    const std::string board = QvOrder::RowFieldText(row, table, "TRADEBOARD");
    const std::string name = QvOrder::RowFieldText(row, table, "I_NAME");
    // Done first, since the instrument map below is taken for the model's current market.
    if (!board.empty()) servers->SetCurrentMarket(0, board.c_str());
    QvModel::CInstrumentMap instruments;
    model->GetInstrumentMap(model->GetCurrentMarketCode(), instruments);
    // The instrument combos list the instruments' codes (what I_NAME holds).
    std::string code;
    // The row's name is compared with both the full and the short name, and the first match wins.
    // The code found here is also the fallback for the order's own instrument.
    for (const auto& [key, info] : instruments)
        if (info.name == name || info.shortName == name) {
            code = info.name;
            if (info.rowId != -1) {
                m_editPrice.SetStep(info.minStep);
                m_editLevel.SetStep(info.minStep);
            }
            break;
        }
    const HWND conditionInstrument = GetDlgItem(IDC_EDITOR_INSTRUMENT);
    // An instrument that cannot be found gets an empty item, so the combo does not go on showing
    // another instrument as if it belonged to this order.
    if (code.empty() || !SelectStopText(conditionInstrument, code)) {
        ::SendMessage(conditionInstrument, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(""));
        ::SendMessage(conditionInstrument, CB_SETCURSEL, 0, 0);
    }
    // I_CLIENT_NAME is read as a number, the client's id. A missing or unreadable one gives -1 and
    // the current client stays.
    const double client = StopField(row, table, "I_CLIENT_NAME", -1);
    if (client >= 0) servers->SetCurrentClient(static_cast<int>(client));
    m_editQuantity.SetStep(1);
    const std::string orderBoard = QvOrder::RowFieldText(row, table, "I_ORDER_TRADEBOARD");
    // A row without an order board belongs to the condition's own market, so that one is selected.
    SelectStopText(GetDlgItem(IDC_STOP_ORDER_MARKET),
                   model->GetMarket(orderBoard.empty() ? board : orderBoard).name);
    // Needs the market selected just above and must run before the account and instrument are
    // chosen: it refills both lists and picks a default account, which the row's account then
    // replaces.
    RefreshOrderMarket();
    // The text must equal the list item exactly, with two spaces on each side of the dash: account
    // A1 with reference B2 is searched as "A1  -  B2". If it is not there, the default account
    // stays.
    SelectStopText(GetDlgItem(IDC_STOP_ACCOUNT), QvOrder::RowFieldText(row, table, "I_ACCOUNT") + "  -  " +
                                                     QvOrder::RowFieldText(row, table, "I_BROKERREF"));
    std::string orderShort = QvOrder::RowFieldText(row, table, "I_ORDER_SHORTNAME");
    if (orderShort.empty()) orderShort = code;
    SelectStopText(GetDlgItem(IDC_STOP_ORDER_INSTRUMENT), orderShort);
    // Sets m_orderName from the model, so the name stored in the row is put over it only
    // afterwards.
    UpdateOrderInstrument();
    const std::string orderName = QvOrder::RowFieldText(row, table, "I_ORDER_NAME");
    if (!orderName.empty()) m_orderName = orderName;
    SetText(IDC_STOP_PRICE, QvOrder::RowFieldText(row, table, "I_PRICE"));
    const std::string expiry = QvOrder::RowFieldText(row, table, "I_SROK");
    // There is no separate flag for the expiry: an empty date in the row means that the order has
    // none.
    Check(IDC_STOP_EXPIRES, !expiry.empty());
    if (!expiry.empty()) FieldToControl(GetDlgItem(IDC_STOP_EXPIRY), row, table, "I_SROK", nullptr);
    // A row without a direction is shown as a buy.
    SetOrderDirection(StopField(row, table, "I_DIRECTION", QvOrder::kStopBuy) == QvOrder::kStopBuy);
    const std::string target = QvOrder::RowFieldText(row, table, "I_ORDER_TRADEBOARD");
    if (QvModel::CModel::IsDerivativesMarket(target)) {
        // On a derivatives market the box stands for the counter price and comes from a column of
        // its own. If the table lacks that column, the event log gets a line and the box is
        // unticked.
        if (table.GetColumnIndex("I_ORDER_REMAINDER_EXECUTION", -1) < 0) {
            messages->GetEventLog().AddEvent(
                0, IsTakeProfit() ? "Empty takeprofit order type" : "Empty stoploss order type", "");
            Check(IDC_STOP_MARKET_PRICE, false);
        } else {
            Check(IDC_STOP_MARKET_PRICE,
                  StopField(row, table, "I_ORDER_REMAINDER_EXECUTION", 0) == QvOrder::kCounterPrice);
        }
    } else {
        // On other markets a market order is known by its zero price. 0.00005 lies under the limit
        // of 0.0001 and ticks the box, 0.01 does not, and an empty price counts as 0.
        Check(IDC_STOP_MARKET_PRICE, std::fabs(StopField(row, table, "I_PRICE", 0)) < 0.0001);
    }
    Check(IDC_STOP_USE_MARGIN, StopField(row, table, "I_USE_MARGIN", 0) == QvOrder::kUseMarginCredit);
}

// Takes one snapshot of the controls, so the check, the row, the question and the figures for the
// gate are built from the same values. It judges nothing itself; OnSend passes the result to
// CheckForm.
QvOrder::SStopForm CStopOrderEditor::ReadForm() {
    QvOrder::SStopForm form;
    QvModel::CModel* model = GetModel();
    form.hasAccounts = m_hasAccounts;
    form.instrument = Text(IDC_EDITOR_INSTRUMENT);
    form.account = Text(IDC_STOP_ACCOUNT);
    form.price = Text(IDC_STOP_PRICE);
    form.quantity = Text(IDC_STOP_QUANTITY);
    form.level = Text(IDC_STOP_LEVEL);
    form.deflection = Text(IDC_STOP_DEFLECTION);
    form.marketPrice = Checked(IDC_STOP_MARKET_PRICE);
    // The enabled state kept by UpdateControls goes along with the text, so a greyed price or
    // level, which may still hold an old text, can be told from one in use.
    form.priceEnabled = ::IsWindowEnabled(GetDlgItem(IDC_STOP_PRICE)) != FALSE;
    form.levelEnabled = ::IsWindowEnabled(GetDlgItem(IDC_STOP_LEVEL)) != FALSE;
    form.buy = m_buy;
    // The first ticked button in this order wins; if neither of the first two is ticked, the term
    // is kTermMarginSet.
    form.term = Checked(IDC_STOP_PRICE_LEVEL)      ? QvOrder::kTermPriceLevel
                : Checked(IDC_STOP_MARGIN_ALLOWED) ? QvOrder::kTermMarginAllowed
                                                   : QvOrder::kTermMarginSet;
    form.useMargin = Checked(IDC_STOP_USE_MARGIN);
    form.cancelWithPosition = Checked(IDC_STOP_CANCEL_WITH_POSITION);
    // Read from the enabled state: InitEditor of the stop-loss disables the box whenever it hides
    // it, so the two go together.
    form.lockVisible = ::IsWindowEnabled(GetDlgItem(IDC_STOP_LOCK)) != FALSE;
    form.lockChecked = Checked(IDC_STOP_LOCK);
    // orderBoard is the market the order goes to and board the one whose price is watched. Whether
    // the order counts as derivatives depends on the first.
    form.orderBoard = GetOrderMarketCode();
    form.board = CurrentMarketCode();
    form.derivatives = QvModel::CModel::IsDerivativesMarket(form.orderBoard);
    form.expires = Checked(IDC_STOP_EXPIRES);
    if (form.expires) {
        SYSTEMTIME date{};
        // When the picker holds no valid date, expires stays true and expiry stays empty.
        if (::SendDlgItemMessage(m_hWnd, IDC_STOP_EXPIRY, DTM_GETSYSTEMTIME, 0,
                                 reinterpret_cast<LPARAM>(&date)) == GDT_VALID) {
            char text[24];
            // Day and month are padded to two digits: day 5 of month 3 begins the text with
            // "05.03.".
            std::snprintf(text, sizeof text, "%02d.%02d.%04d", date.wDay, date.wMonth, date.wYear);
            form.expiry = text;
        }
    }
    // The condition instrument's name, looked up on its own board; orderName below belongs to the
    // order's instrument, and the two can differ.
    if (model) form.instrumentName = model->GetInstrumentBySecCode(form.board, form.instrument).name;
    form.orderName = m_orderName;
    form.orderShortName = Text(IDC_STOP_ORDER_INSTRUMENT);
    return form;
}

// The order block of a summary: from its heading to the order's kind.
void CStopOrderEditor::AppendOrderSummary(std::string& text, const QvOrder::SStopForm& form) {
    using QvOrder::AppendLine;
    // The heading is the caption of the order box in the dialog, so the summary uses the words the
    // user has just seen.
    text += "\n\n" + Text(IDC_STOP_ORDER_BOX);
    AppendLine(text, Load(IDS_STOP_MARKET), Text(IDC_STOP_ORDER_MARKET));
    AppendLine(text, Load(IDS_STOP_CLIENT), Text(IDC_EDITOR_CLIENT));
    AppendLine(text, Load(IDS_STOP_ACCOUNT), form.account);
    AppendLine(text, Load(IDS_STOP_INSTRUMENT), Text(IDC_STOP_ORDER_INSTRUMENT));
    AppendLine(text, Load(IDS_STOP_NAME), m_orderName);
    AppendLine(text, "Размер лота", std::to_string(m_lotSize));
    if (IsEnabledAndVisible(IDC_STOP_DIRECTION_BOX))
        AppendLine(text, Text(IDC_STOP_DIRECTION_BOX), m_buy ? "Покупка" : "Продажа");
    // The caption tells the kind of market, since UpdateControls writes it by market. Ticked gives
    // the caption itself; unticked gives a limit order where the caption is the market price, and
    // a quoted one where it is the counter price.
    const std::string marketPrice = Text(IDC_STOP_MARKET_PRICE);
    AppendLine(text, "Тип заявки",
               form.marketPrice
                   ? marketPrice
                   : (marketPrice == Load(IDS_ORDER_MARKET_PRICE) ? Load(IDS_ORDER_BEX_LIMIT)
                                                                  : std::string("Котировочная")));
}

// Checks, confirms and sends what the dialog shows. The dialog closes only when the gate took the
// order; after a refusal, a no or an error it stays open with the user's input. An edited order
// leaves by another way, through RemoveForReplacement, and is closed later by DoUpdate.
void CStopOrderEditor::OnSend() {
    app::IMessages* messages = OrderServices().messages;
    CServerController* server = Server();
    QvModel::CModel* model = GetModel();
    if (!messages || !server || !model) return;
    if (ConnectorsManager::IsExternalConnectorActive()) {
        messages->ShowStopOrdersUnavailable();
        return;
    }
    // A replacement is already under way. A second send now would ask for the removal again and
    // overwrite the order that is waiting.
    if (m_waitingForRemoval) return;
    const QvOrder::SStopForm form = ReadForm();
    if (const QvOrder::SFormRefusal refusal = CheckForm(form)) {
        Refuse(refusal);
        return;
    }
    const SEditRowRequest& context = GetEditContext();
    try {
        // The table belongs to the model's current market, the condition's, even when the order
        // itself goes to another one.
        const std::string name = server->GetTableNameForMarket(model->GetCurrentMarket(), TableKind());
        CServerDataSource* source = server->GetServerDataSource();
        QvDb2::CTable* table = &QvOrder::TransactionTable(source, name, "CStopOrderEditor::OnSend");
        QvDb2::CRow row(*table);
        // The defaults go in first, so the values from the form lie over them.
        server->FillDefaultValues(name, row);
        for (const auto& [acronym, value] : Fields(form)) row.TrySetField(*table, acronym, value);

        const char* what = IsTakeProfit() ? "тейк-профита" : "стоп-лосса";
        // Moving a stop that belongs to a group gets a question of its own, before the usual
        // confirmation. The group is read from the stored row, since the form does not hold it.
        if (StopWarningOn("group_warning") && context.m_nOperation == SEditRowRequest::kMove) {
            const QvDb2::CRow stored = table->GetRow(CVarType(static_cast<long long>(context.m_nRowKey)));
            const std::string group = QvOrder::RowFieldText(stored, *table, "I_GROUPREF");
            if (!group.empty()) {
                const std::string question =
                    std::string("Перемещение ") + what + " из группы.\nID группы " + group;
                if (messages->MessageBoxText(m_hWnd, question, Load(IDS_ORDER_CONFIRMATION),
                                             MB_ICONQUESTION | MB_YESNO) != IDYES)
                    return;
            }
        }
        QvOrder::SOrderAction action;
        action.server = server;
        action.owner = m_hWnd;
        action.caption = Load(IDS_ORDER_ERROR);
        action.warning = IsTakeProfit() ? "takeprofit" : "stoploss";
        // This function holds references to local variables of OnSend. It is good only until
        // OnSend returns, which is why RemoveForReplacement clears it before the action is kept.
        action.ask = [&] {
            return messages->MessageBoxText(m_hWnd, Confirmation(form), Load(IDS_ORDER_CONFIRMATION),
                                            MB_ICONQUESTION | MB_YESNO) == IDYES;
        };
        QvOrder::SGateOrder& order = action.orders.emplace_back();
        order.transaction = name;
        order.board = form.board;
        order.secCode = form.instrument;
        order.name = std::string(IsTakeProfit() ? "тейк-профит " : "стоп-лосс ") + form.instrument;
        order.figures = QvOrder::StopFigures(form, IsTakeProfit());
        // An edited order was removed first and goes again as a new one.
        if (context.m_nOperation != SEditRowRequest::kNew && context.m_nOperation != SEditRowRequest::kCopy &&
            context.m_nOperation != SEditRowRequest::kEdit) {
            // An operation that works on the stored row, such as a move, names it by key in field
            // 0 and in order.key. New, copied and edited orders leave the key out, so they create
            // a row.
            row.SetField(0, CVarType(static_cast<long long>(context.m_nRowKey)));
            order.operation = "3";
            order.key = context.m_nRowKey;
        }
        // The row is handed over here and must not be used below this line.
        order.row = std::move(row);
        if (context.m_nOperation == SEditRowRequest::kEdit && !m_storedRemoved) {
            // The new order is checked, signed and asked for while the stored one still stands; the
            // question's yes hands it over instead of sending it.
            if (!QvOrder::ReadyOrders(action)) return;
            // Stays false when the user says no or the gate stops earlier; the stored order is
            // then not touched and the editor stays open. Once the stored order has been removed,
            // m_storedRemoved skips this whole branch and a further try goes as a plain new order.
            bool asked = false;
            order.deliver = [&asked](QvOrder::SGateOrder&, std::string&) { return asked = true; };
            QvOrder::SendReadyOrders(action);
            if (asked) RemoveForReplacement(std::move(action));
            return;
        }
        // The editor stays open with what the user typed when the order did not go; the gate says why.
        if (!QvOrder::SendOrders(action)) return;
    } catch (const Win32::CException& e) {
        messages->ShowError(Load(IDS_ORDER_ERROR), e.GetMessage(), kEventError, 0, true, true);
        return;
    } catch (...) {
        messages->ShowError(Load(IDS_ORDER_ERROR), kStopUnknownTableError, kEventError, 0, true, true);
        return;
    }
    // Reached only after SendOrders reported success.
    CloseDialog();
}

// Asks for the removal of the stored order, both for a plain removal and as the first half of a
// replacement. True means that the gate took the request, not that the order is gone: that shows
// later in DoUpdate. A no from the user, a stop that is already over and an exception all give
// false.
bool CStopOrderEditor::RemoveStoredOrder() {
    app::IMessages* messages = OrderServices().messages;
    CServerController* server = Server();
    if (!messages || !server) return false;
    const SEditRowRequest& context = GetEditContext();
    try {
        QvDb2::CTable& table = FindEditedTable();
        const QvDb2::CRow stored = table.GetRow(CVarType(static_cast<long long>(context.m_nRowKey)));
        const int condition = static_cast<int>(StopField(stored, table, "I_ORDER_CONDITION", -1));
        // Only the stop-loss has this test. A stop whose condition says that it is over has
        // nothing left to remove, and no question is asked.
        if (!IsTakeProfit() && QvOrder::IsStopOver(condition)) return false;
        // A fresh row with the key, the new condition and perhaps a comment. The stored row is
        // only read, for the questions.
        QvDb2::CRow row(table);
        row.SetField(0, CVarType(static_cast<long long>(context.m_nRowKey)));
        row.TrySetField(table, "I_ORDER_CONDITION", CVarType(QvOrder::kStopRemoved));
        if (!context.m_values.empty() && table.GetColumnIndex("I_COMMENT", -1) >= 0) {
            CVarType owner(context.m_values[0]);
            // The first value of the request is read here as the owner's client id. Removing an
            // order of someone else needs a reason, and closing that question without OK stops the
            // removal.
            if (static_cast<LONG>(owner.GetULong()) != server->GetCurrentClientId()) {
                CAskCommentDlg reason(context.m_nServer);
                if (reason.DoModal(::GetActiveWindow()) != IDOK) return false;
                const std::string comment = reason.GetComment();
                row.TrySetField(table, "I_COMMENT", CVarType(comment.c_str()));
            }
        }
        // A system alert is kept like a stop-loss, so it is told apart here to be called an alert
        // in the question and in the order's name.
        const bool alert = StopField(stored, table, "I_SYSTEM", 0) == QvOrder::kSystemAlert;
        const std::string question = IsTakeProfit() ? QvOrder::TakeProfitRemovalQuestion(context.m_nRowKey)
                                                    : QvOrder::StopRemovalQuestion(alert, context.m_nRowKey);
        const std::string group = QvOrder::RowFieldText(stored, table, "I_GROUPREF");
        const std::string caption = Load(IDS_ORDER_CONFIRMATION);
        // The removal leaves as a cancel does: signed where the server wants it, to the stop's own server.
        QvOrder::SOrderAction action;
        action.server = server;
        action.owner = m_hWnd;
        action.caption = Load(IDS_ORDER_ERROR);
        // A stop in a group is asked about here, with the group's id, if that warning is switched
        // on. Otherwise the gate asks the ordinary question, under the warning name given in the
        // other branch.
        if (StopWarningOn("group_warning") && !group.empty()) {
            const std::string text = std::string("Снятие ") +
                                     (IsTakeProfit() ? "тейк-профита" : "стоп-лосса") +
                                     " из группы.\nID группы " + group;
            if (messages->MessageBoxText(m_hWnd, text, caption, MB_ICONQUESTION | MB_YESNO) != IDYES)
                return false;
            // The user has already said yes, so the gate is given neither a warning name nor a
            // question; with them the user would be asked twice.
            action.warning.clear();
        } else {
            action.warning = IsTakeProfit() ? "del_takeprofit" : "del_stoploss";
            // Refers to the local question and caption, which live until SendOrders returns at the
            // end of this block.
            action.ask = [&] {
                return messages->MessageBoxText(nullptr, question, caption, MB_ICONQUESTION | MB_YESNO) ==
                       IDYES;
            };
        }
        QvOrder::SGateOrder& order = action.orders.emplace_back();
        order.transaction = table.GetName();
        order.row = std::move(row);
        order.operation = "3";
        order.key = context.m_nRowKey;
        order.cancel = true;
        // The kind and the key make up the name: a stop-loss with key 1234 becomes "стоп-лосс
        // №1234".
        order.name = std::string(IsTakeProfit() ? "тейк-профит"
                                 : alert        ? "алерт"
                                                : "стоп-лосс") +
                     " №" + std::to_string(context.m_nRowKey);
        return QvOrder::SendOrders(action);
    } catch (...) {
        messages->ShowError(Load(IDS_ORDER_ERROR),
                            IsTakeProfit() ? "Невозможно снять тейкпрофит" : "Невозможно снять стоплосс",
                            kEventError, 0, true, true);
    }
    return false;
}

// Receives the table's changes and waits for one of them: the edited order turning up as removed.
// That is the moment when the kept replacement may leave, so the old and the new order do not
// stand together.
void CStopOrderEditor::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&, bool) {
    if (!m_hWnd || IsClosing() || !m_waitingForRemoval || table.GetName() != GetEditContext().m_strTable)
        return;
    CVarType key = newRow.GetFieldCount() ? newRow.GetField(0) : CVarType();
    // The same table reports other orders too, so the key, taken as a 64-bit integer, has to match
    // the edited one.
    if (!key.ChangeType(VT_I8) || key.GetInt64() != GetEditContext().m_nRowKey) return;
    // Other changes of the same order, such as a new price, do not end the wait.
    if (StopField(newRow, table, "I_ORDER_CONDITION", -1) != QvOrder::kStopRemoved) return;
    ::KillTimer(m_hWnd, kRemovalTimer);
    // The table has given the answer, so the wait for a refusal ends along with the timer.
    if (CServerController* server = Server()) server->CancelRowAnswer();
    // Cleared before anything is sent, so a repeated report of the same row stops at the first
    // test and cannot send the replacement twice.
    m_waitingForRemoval = false;
    // From here the form is a new order's: one that does not go stays for another try.
    m_storedRemoved = true;
    ::SetWindowText(m_hWnd, m_newCaption.c_str());
    // Moved into a local and the member reset before sending, so nothing is left in the dialog
    // that could be sent again.
    QvOrder::SOrderAction action = std::move(m_replacement);
    m_replacement = QvOrder::SOrderAction();
    if (QvOrder::SendReadyOrders(action)) {
        CloseDialog();
        return;
    }
    // The replacement did not go although the stored order is removed. The form stays open, and
    // since m_storedRemoved is set, the next send goes straight to the gate as a new order.
    EnableSend(true);
}

// Second half of an edit: takes over the order already confirmed, asks for the removal of the
// stored one and then waits. The wait ends in one of three ways: the removed row in DoUpdate, a
// refusal in OnRowAnswer, or the timer.
void CStopOrderEditor::RemoveForReplacement(QvOrder::SOrderAction action) {
    // Asked already: on the echo it goes as it is.
    for (QvOrder::SGateOrder& order : action.orders) {
        // The confirmation pass went through a deliver function that answered true without
        // sending, so the order must count as not sent for the real pass.
        order.sent = false;
        order.deliver = nullptr;
        order.figures.clear();
    }
    action.warning.clear();
    // Dropped for the same reason as deliver: it refers to OnSend's form and message service.
    action.ask = nullptr;
    // This step has its own questions, so the user can still say no here. The new order is then
    // dropped, no wait begins and the editor stays open.
    if (!RemoveStoredOrder()) {
        if (app::IMessages* messages = OrderServices().messages)
            messages->ShowError(Load(IDS_ORDER_ERROR), Load(IDS_STOP_REMOVE_REFUSED), kEventError, 0, true,
                                true);
        return;
    }
    m_replacement = std::move(action);
    m_waitingForRemoval = true;
    // Send stays off until DoUpdate or EndRemovalWait switches it on again, or the dialog closes.
    EnableSend(false);
    ::SetTimer(m_hWnd, kRemovalTimer, kRemovalTimeout, nullptr);
    const SEditRowRequest& context = GetEditContext();
    CServerController* server = Server();
    // The timer is already running, so even without a server the wait comes to an end.
    if (!server) return;
    // The server's refusal of the removal is its first error after it.
    try {
        // Describes the answer that is waited for: this key with the removed condition. If
        // anything here throws, the wait still stands on the table's change and on the timer.
        QvDb2::CTable& table = FindEditedTable();
        QvDb2::CRow removed(table);
        removed.TrySetField(table, "I_ORDER_CONDITION", CVarType(QvOrder::kStopRemoved));
        server->AwaitRowAnswer(context.m_strTable, context.m_nRowKey, removed);
    } catch (const Win32::CException&) {
    }
}

// Closes a replacement that failed, whether refused or timed out: the kept order is dropped and
// the user is told that the new one was not placed. m_storedRemoved stays false, so the next send
// begins with the removal again.
void CStopOrderEditor::EndRemovalWait(const std::string& told) {
    ::KillTimer(m_hWnd, kRemovalTimer);
    if (CServerController* server = Server()) server->CancelRowAnswer();
    m_waitingForRemoval = false;
    m_replacement = QvOrder::SOrderAction();
    // For key 1234 this gives "Стоп-лосс 1234 не снят: ", then the reason, then the sentence about
    // the new order. The reason should end with its own full stop.
    const std::string what = std::string(IsTakeProfit() ? "Тейк-профит " : "Стоп-лосс ") +
                             std::to_string(GetEditContext().m_nRowKey) + " не снят: " + told;
    if (app::IMessages* messages = OrderServices().messages)
        messages->ShowError(Load(IDS_ORDER_ERROR), what + " Новый не выставлен.", kEventError, 0, true, true);
    EnableSend(true);
}

void CStopOrderEditor::OnRowAnswer(int server, const std::string& table, std::int64_t key,
                                   const QvDb2::CRow* row, const std::string& refusal) {
    const SEditRowRequest& context = GetEditContext();
    // Server, table and key must all match the edited order while a removal is awaited; other
    // answers belong to the base class.
    if (!m_waitingForRemoval || server != context.m_nServer || table != context.m_strTable ||
        key != context.m_nRowKey) {
        CQvDlgBase::OnRowAnswer(server, table, key, row, refusal);
        return;
    }
    // The removed row itself sends the new order, by the table's change.
    if (row || !m_hWnd || IsClosing()) return;
    EndRemovalWait(refusal);
}

BOOL CStopOrderEditor::OnInitDialog(HWND, LPARAM) {
    SetEditorIcon(IconId());
    // A request of kind 2 only removes the order: the controls are not set up, the removal asks
    // its questions, and the dialog closes whatever came of it.
    if (GetEditContext().m_nKind == 2) {
        RemoveStoredOrder();
        CloseDialog();
        return TRUE;
    }
    InitEditor();
    return TRUE;
}

// Called after InitDialogControls. The title is saved before it is replaced, because DoUpdate puts
// it back once the stored order is gone and the form holds a new one. The table added here is the
// one whose name DoUpdate tests.
void CStopOrderEditor::BeginEdit() {
    m_newCaption = platform::ui::WindowText(m_hWnd);
    AddTable(GetEditContext().m_strTable.c_str());
    const std::string caption = Load(IsTakeProfit() ? IDS_STOP_EDIT_TAKEPROFIT : IDS_STOP_EDIT_STOPLOSS) + " " +
                                std::to_string(GetEditContext().m_nRowKey);
    ::SetWindowText(m_hWnd, caption.c_str());
}

// Called at the end of the set-up. OnSend makes the same test again, as the connector may become
// active while the dialog is open.
void CStopOrderEditor::CloseIfExternalConnector() {
    if (!ConnectorsManager::IsExternalConnectorActive()) return;
    if (app::IMessages* messages = OrderServices().messages) messages->ShowStopOrdersUnavailable();
    CloseDialog();
}

// Reacts to the user's own clicks and choices only. Changes made in code by Check or
// SelectStopText do not arrive here, so the code that makes them repeats the same calls.
BOOL CStopOrderEditor::OnCommand(WORD id, WORD code, HWND control) {
    if (code == BN_CLICKED) {
        switch (id) {
            case IDC_STOP_BUY:
                SetOrderDirection(true);
                return TRUE;
            case IDC_STOP_SELL:
                SetOrderDirection(false);
                return TRUE;
            case IDC_STOP_EXPIRES:
                Enable(IDC_STOP_EXPIRY, Checked(IDC_STOP_EXPIRES));
                return TRUE;
            // These four decide which fields are in use and what their captions say, so one
            // refresh serves them all.
            case IDC_STOP_MARKET_PRICE:
            case IDC_STOP_MARGIN_ALLOWED:
            case IDC_STOP_MARGIN_SET:
            case IDC_STOP_PRICE_LEVEL:
                UpdateControls();
                return TRUE;
            case IDC_STOP_OTHER_INSTRUMENT:
                SetOtherInstrument(Checked(IDC_STOP_OTHER_INSTRUMENT));
                return TRUE;
            default:
                break;
        }
    }
    if (code == CBN_SELCHANGE) {
        switch (id) {
            case IDC_EDITOR_INSTRUMENT:
                FollowConditionInstrument();
                return TRUE;
            case IDC_STOP_ORDER_MARKET:
                RefreshOrderMarket();
                return TRUE;
            case IDC_STOP_ORDER_INSTRUMENT:
                UpdateOrderInstrument();
                return TRUE;
            default:
                break;
        }
    }
    // What is not handled above, the other buttons among it, goes to the base class.
    return CQvDlgBase::OnCommand(id, code, control);
}

BOOL CStopOrderEditor::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT& result) {
    // The edits hand their keys over: a non-zero answer takes the key. Plus and minus in any of them
    // step the price.
    if (message == WM_KEYDOWN) {
        // The price is stepped whichever of the edits had the key. The message counts as handled
        // either way; result tells the edit whether its key was used or should do its normal work.
        result = m_editPrice.StepByKey(wParam) ? 1 : 0;
        return TRUE;
    }
    if (message == WM_TIMER && wParam == kRemovalTimer) {
        // A WM_TIMER already in the queue is not taken back by KillTimer, so it can arrive after
        // the wait has ended; the flag keeps it from reporting a failure.
        if (m_waitingForRemoval) EndRemovalWait("сервер не ответил за 60 с.");
        result = 0;
        return TRUE;
    }
    if (OpenHelpOnRequest(message, wParam, HelpTopic())) {
        result = TRUE;
        return TRUE;
    }
    return CQvDlgBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// ---- the stop-loss ----

UINT CTabEdit_Stoploss::GetDialogId() const { return IDD_STOPLOSS; }

UINT CTabEdit_Stoploss::IconId() const { return IDI_STOPLOSS; }

int CTabEdit_Stoploss::InstrumentBoxId() const { return IDC_STOP_INSTRUMENT_BOX; }

// Item 0 is the plain stop and item 1 the position stop, in the order InitEditor adds them. No
// selection gives CB_ERR, which is negative and counts as plain.
bool CTabEdit_Stoploss::IsPositionKind() const {
    return ::SendDlgItemMessage(m_hWnd, IDC_STOP_KIND, CB_GETCURSEL, 0, 0) > 0;
}

// The order of the steps is what counts: controls attached, lists filled, base controls set up,
// defaults for a new order, then the values carried by the request. UpdateControls comes last but
// one, because the ticks set on the way trigger no refresh.
void CTabEdit_Stoploss::InitEditor() {
    const SEditRowRequest& context = GetEditContext();
    app::IServerAccess* servers = OrderServices().servers;
    AttachControls();
    // The plain kind has to be added first, since IsPositionKind and FillControlsFromRow go by the
    // item's place. Without a controller the list stays empty and the stop counts as plain.
    if (QvController::CBaseController* base = GetController())
        for (int code : {QvOrder::kStopKindPlain, QvOrder::kStopKindPosition}) {
            const std::string text =
                QvOrder::ValueText(base->DictionaryText("dictionary_values", CVarType(code)));
            ::SendDlgItemMessage(m_hWnd, IDC_STOP_KIND, CB_ADDSTRING, 0,
                                 reinterpret_cast<LPARAM>(text.c_str()));
        }
    ::SendDlgItemMessage(m_hWnd, IDC_STOP_KIND, CB_SETCURSEL, 0, 0);
    // The selection above was made in code, so its handler is called by hand.
    OnStopKindChanged();
    FillOrderMarkets();
    Check(IDC_STOP_MARKET_PRICE, true);
    InitDialogControls();
    StartNewOrder();
    if (context.m_nOperation == SEditRowRequest::kEdit) BeginEdit();
    // Ticking the expiry in code does not enable the date picker, so its state is set here once
    // the tick is final.
    Enable(IDC_STOP_EXPIRY, Checked(IDC_STOP_EXPIRES));
    CServerController* server = Server();
    QvModel::CModel* model = GetModel();
    if (server && model && server->IsConnected()) {
        const QvModel::SClientInfo me = model->GetClient(server->GetCurrentClientId());
        // The lock stays for a brokerStatus of -1, or for brokerCode 0 together with brokerStatus
        // 4. Code 7 with status 4 loses it, and so does code 0 with status 1. Disabling matters as
        // well as hiding, because ReadForm goes by the enabled state.
        if (me.brokerStatus != -1 && (me.brokerCode != 0 || me.brokerStatus != 4)) {
            Enable(IDC_STOP_LOCK, false);
            Show(IDC_STOP_LOCK, false);
        }
    }
    const bool sticky = servers && servers->HasStickyOrderValue();
    if (sticky) {
        // The remembered quantity is put in, selected and focused, so typing replaces it at once.
        SetText(IDC_STOP_QUANTITY, std::to_string(servers->GetStickyOrderValue()));
        ::SendDlgItemMessage(m_hWnd, IDC_STOP_QUANTITY, EM_SETSEL, 0, -1);
        ::SetFocus(GetDlgItem(IDC_STOP_QUANTITY));
    }
    if (context.m_nOperation == SEditRowRequest::kNew && context.m_nKind == 9 && !context.m_values.empty() &&
        model) {
        const std::string market = context.m_strMarket.empty() ? CurrentMarketCode() : context.m_strMarket;
        const std::string code = QvOrder::ValueText(context.m_values[0]);
        const SSecurityInfo info = model->GetInstrumentBySecCode(market, code);
        if (info.rowId != -1) {
            m_editPrice.SetStep(info.minStep);
            m_editLevel.SetStep(info.minStep);
        }
        m_editQuantity.SetStep(1);
        // The condition's market is switched before its instrument is chosen, and only if it
        // differs from the current one.
        if (servers && market != CurrentMarketCode()) servers->SetCurrentMarket(0, market.c_str());
        SelectStopText(GetDlgItem(IDC_EDITOR_INSTRUMENT), code);
        SelectStopText(GetDlgItem(IDC_STOP_ORDER_INSTRUMENT), code);
        UpdateOrderInstrument();
        // The sixth value, index 5, is read below, so a shorter request sets the instrument and
        // nothing more.
        if (context.m_values.size() >= 6) {
            const std::string level = QvOrder::ValueText(context.m_values[2]);
            SetText(IDC_STOP_LEVEL, level);
            CVarType price(context.m_values[5]);
            // A zero there means that no price was given, and the level serves as the price too.
            SetText(IDC_STOP_PRICE, price.GetULong() != 0 ? QvOrder::ValueText(context.m_values[5]) : level);
            const std::string ask = AskText(market, code);
            // A level above the ask makes a buy: level 105 with ask 100 buys, level 95 sells. An
            // equal level or a missing ask also gives a sell.
            SetOrderDirection(!ask.empty() && std::atof(level.c_str()) > std::atof(ask.c_str()));
            // The user's own quantity, never the level's volume.
            if (!sticky) {
                SetText(IDC_STOP_QUANTITY, "1");
                ::SendDlgItemMessage(m_hWnd, IDC_STOP_QUANTITY, EM_SETSEL, 0, -1);
                ::SetFocus(GetDlgItem(IDC_STOP_QUANTITY));
            }
        }
    }
    UpdateControls();
    CloseIfExternalConnector();
}

BOOL CTabEdit_Stoploss::OnCommand(WORD id, WORD code, HWND control) {
    if (code == CBN_SELCHANGE && id == IDC_STOP_KIND) {
        OnStopKindChanged();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == IDC_STOP_ACCOUNT) {
        // Only on a derivatives market is a position tied to the account; elsewhere
        // FillQuantityFromPosition does not look at it, so the quantity would not change.
        if (QvModel::CModel::IsDerivativesMarket(CurrentMarketCode())) FillQuantityFromPosition();
        return TRUE;
    }
    return CStopOrderEditor::OnCommand(id, code, control);
}

bool CTabEdit_Stoploss::OnClientChanged(const QvModel::SClientInfo& client) {
    // The base comes first, because it refills the account list that the position search reads on
    // a derivatives market.
    const bool changed = CStopOrderEditor::OnClientChanged(client);
    if (m_hWnd) {
        // Having accounts again switches sending on, but not during a replacement, where the
        // button must stay off.
        if (m_hasAccounts) EnableSend(!m_waitingForRemoval);
        FillQuantityFromPosition();
    }
    return changed;
}

// A position stop takes its side and quantity from the position, so those controls are closed to
// the user. Going back to plain clears the quantity, so code that sets one has to do it after this
// call.
void CTabEdit_Stoploss::OnStopKindChanged() {
    const bool position = IsPositionKind();
    Enable(IDC_STOP_QUANTITY, !position);
    Enable(IDC_STOP_BUY, !position);
    Enable(IDC_STOP_SELL, !position);
    Show(IDC_STOP_CANCEL_WITH_POSITION, position);
    if (position)
        FillQuantityFromPosition();
    else
        SetText(IDC_STOP_QUANTITY, "");
}

// Works out captions and enabled states from the ticks, the side and the order's market. It
// changes no ticks, so it can be called as often as needed.
void CTabEdit_Stoploss::UpdateControls() {
    if (!m_hWnd) return;
    const std::string market = GetOrderMarketCode();
    const bool derivatives = QvModel::CModel::IsDerivativesMarket(market);
    SetText(IDC_STOP_MARKET_PRICE, Load(derivatives ? IDS_ORDER_COUNTER : IDS_ORDER_MARKET_PRICE));
    // rfind with position 0 tests the beginning only: RTS and RTS1 are both caught, XRTS is not.
    // The box is closed on those markets and on MSEN.
    Enable(IDC_STOP_MARKET_PRICE, market.rfind("RTS", 0) != 0 && market != "MSEN");
    SetText(IDC_STOP_PRICE_LEVEL, Load(m_buy ? IDS_STOP_LEVEL_ABOVE : IDS_STOP_LEVEL_BELOW));
    SetText(IDC_STOP_LEVEL_BOX,
            Load(Checked(IDC_STOP_PRICE_LEVEL) ? IDS_STOP_MARKET_LEVEL : IDS_STOP_MARGIN_LEVEL));
    // This term has no level of its own to enter.
    Enable(IDC_STOP_LEVEL, !Checked(IDC_STOP_MARGIN_ALLOWED));
    // Off only for a market order outside the derivatives markets. With the counter price ticked
    // on a derivatives market the price stays open.
    Enable(IDC_STOP_PRICE, !(Checked(IDC_STOP_MARKET_PRICE) && !derivatives));
    Show(IDC_STOP_USE_MARGIN, !derivatives);
    Enable(IDC_STOP_USE_MARGIN, !derivatives);
}

// For a position stop, finds the client's position in the order's instrument and takes side and
// quantity from it. It does nothing for a plain stop, so callers need not test the kind.
// m_orderName, m_lotSize and, on derivatives, the selected account must be up to date.
void CTabEdit_Stoploss::FillQuantityFromPosition() {
    if (!m_hWnd || !IsPositionKind()) return;
    QvModel::CModel* model = GetModel();
    CServerController* server = Server();
    app::IMessages* messages = OrderServices().messages;
    if (!model || !server) return;
    const std::string market =
        Checked(IDC_STOP_OTHER_INSTRUMENT) ? GetOrderMarketCode() : CurrentMarketCode();
    const LONG client = model->GetCurrentClient().id;
    std::string account, brokerRef;
    const bool derivatives = QvModel::CModel::IsDerivativesMarket(market);
    // A derivatives position is found by account and broker reference. If the selected line does
    // not split into the two, as with the no-accounts text, the quantity is left alone.
    if (derivatives && !SplitCodeAndName(Text(IDC_STOP_ACCOUNT), account, brokerRef)) return;
    const std::string name = server->GetMarketTableName(market, 10);
    CServerDataSource* source = server->GetServerDataSource();
    QvDb2::CTable* table = source && !name.empty() ? source->GetTable(name.c_str()) : nullptr;
    // Without a positions table the quantity is left as it is.
    if (!table) return;
    std::vector<QvDb2::CRow> rows;
    table->GetAllRows(rows);
    const QvDb2::CRow* position = nullptr;
    for (const QvDb2::CRow& row : rows) {
        if (StopField(row, *table, "I_CLIENT_NAME", -1) != client) continue;
        if (QvOrder::RowFieldText(row, *table, "I_NAME") != m_orderName) continue;
        // The type is compared only if the table has that column; rows with a type other than 2
        // are then passed over.
        if (table->GetColumnIndex("I_INSTRUMENT_TYPE", -1) >= 0 &&
            StopField(row, *table, "I_INSTRUMENT_TYPE", 0) != 2)
            continue;
        if (derivatives && (QvOrder::RowFieldText(row, *table, "I_ACCOUNT") != account ||
                            QvOrder::RowFieldText(row, *table, "I_BROKERREF") != brokerRef))
            continue;
        // Points into rows, so that vector must stay unchanged until the last use of position
        // below.
        position = &row;
        break;
    }
    if (!position) {
        // No position gives 0; the side stays as it was.
        SetText(IDC_STOP_QUANTITY, "0");
        return;
    }
    const char* column = nullptr;
    // The first column that the table has is used, even if its value is 0. PORTFOLIO_TQ starts
    // with I_TOTAL, other tables with I_CURRENT_PORTFOLIO.
    for (const char* candidate :
         {name == "PORTFOLIO_TQ" ? "I_TOTAL" : "I_CURRENT_PORTFOLIO", "I_CURRENT", "I_PLANNED"})
        if (table->GetColumnIndex(candidate, -1) >= 0) {
            column = candidate;
            break;
        }
    if (!column) return;
    const QvOrder::SPositionQuantity quantity =
        QvOrder::QuantityFromPosition(StopField(*position, *table, column, 0), static_cast<int>(m_lotSize),
                                      model->GetMarket(market).orderLot == 134);
    // The position could not be converted, so the user is told about the missing lot and both side
    // and quantity stay.
    if (!quantity.known) {
        if (messages)
            messages->MessageBoxByIdEx(m_hWnd, MB_ICONERROR | MB_OK, IDS_STOP_NO_LOT, IDS_ORDER_ERROR);
        return;
    }
    // Refreshes the controls on the way, which does not lead back here, so there is no loop.
    SetOrderDirection(quantity.buy);
    SetText(IDC_STOP_QUANTITY, std::to_string(quantity.quantity));
}

// Works on a copy, because the kind of stop exists only in this dialog and the common ReadForm
// does not fill it.
QvOrder::SRowFields CTabEdit_Stoploss::Fields(const QvOrder::SStopForm& form) {
    QvOrder::SStopForm stop = form;
    stop.positionKind = IsPositionKind();
    return QvOrder::StopLossFields(stop,
                                   stop.positionKind ? QvOrder::kStopKindPosition : QvOrder::kStopKindPlain);
}

std::string CTabEdit_Stoploss::Confirmation(const QvOrder::SStopForm& form) {
    using QvOrder::AppendLine;
    std::string text = "Вы уверены, что хотите выставить стоплосс с параметрами:\n";
    // With neither of the margin buttons ticked the price level is named, the same default that
    // FillControlsFromRow uses.
    const int condition = Checked(IDC_STOP_MARGIN_ALLOWED) ? IDC_STOP_MARGIN_ALLOWED
                          : Checked(IDC_STOP_MARGIN_SET)   ? IDC_STOP_MARGIN_SET
                                                           : IDC_STOP_PRICE_LEVEL;
    AppendLine(text, Text(IDC_STOP_CONDITION_BOX), Text(condition));
    AppendLine(text, Load(IDS_STOP_MARKET), CurrentMarketName());
    AppendLine(text, Load(IDS_STOP_INSTRUMENT), form.instrument);
    // A level that is switched off may still hold an old number, so it is listed only when it
    // counts. The same test guards the price, the margin and the lock lines.
    if (IsEnabledAndVisible(IDC_STOP_LEVEL)) AppendLine(text, Text(IDC_STOP_LEVEL_BOX), form.level);
    AppendOrderSummary(text, form);
    if (IsEnabledAndVisible(IDC_STOP_PRICE)) text += "\n" + Text(IDC_STOP_PRICE_LABEL) + " " + form.price;
    text += "\n" + Text(IDC_STOP_QUANTITY_LABEL) + " " + form.quantity;
    if (IsEnabledAndVisible(IDC_STOP_USE_MARGIN))
        AppendLine(text, Text(IDC_STOP_USE_MARGIN), form.useMargin ? "Да" : "Нет");
    if (form.expires) AppendLine(text, Text(IDC_STOP_EXPIRES), form.expiry);
    if (IsEnabledAndVisible(IDC_STOP_LOCK))
        AppendLine(text, Text(IDC_STOP_LOCK), form.lockChecked ? "Да" : "Нет");
    return text;
}

void CTabEdit_Stoploss::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    if (!m_hWnd) return;
    // Comes first: it switches the market and refills the lists, and its refreshes can rewrite the
    // quantity set further down.
    FillOrderBlockFromRow(row, table);
    SetText(IDC_STOP_LEVEL, QvOrder::RowFieldText(row, table, "I_MARKET_LEVEL"));
    if (::IsWindowEnabled(GetDlgItem(IDC_STOP_LOCK)))
        Check(IDC_STOP_LOCK, StopField(row, table, "I_ORDER_TYPE", 0) == QvOrder::kClientMayNotRemove);
    const int term =
        static_cast<int>(StopField(row, table, "I_ORDER_EXECUTION_TERM", QvOrder::kTermPriceLevel));
    // Each button is set by itself, since Check does not clear the rest of the group. A missing or
    // unknown term ends as the price level, so one button is always ticked.
    Check(IDC_STOP_MARGIN_SET, term == QvOrder::kTermMarginSet);
    Check(IDC_STOP_MARGIN_ALLOWED, term == QvOrder::kTermMarginAllowed);
    Check(IDC_STOP_PRICE_LEVEL, term != QvOrder::kTermMarginSet && term != QvOrder::kTermMarginAllowed);
    // Both columns are needed; in a table without them the kind stays as it is.
    if (table.GetColumnIndex("I_STOPKIND", -1) >= 0 && table.GetColumnIndex("I_CANCELFLAG", -1) >= 0) {
        const bool position = StopField(row, table, "I_STOPKIND", 0) == QvOrder::kStopKindPosition;
        ::SendDlgItemMessage(m_hWnd, IDC_STOP_KIND, CB_SETCURSEL, position ? 1 : 0, 0);
        // Clears the quantity or takes it from the position, so the stored quantity is written
        // after it, not before.
        OnStopKindChanged();
        Check(IDC_STOP_CANCEL_WITH_POSITION,
              StopField(row, table, "I_CANCELFLAG", 0) == QvOrder::kCancelWithPosition);
    }
    SetText(IDC_STOP_QUANTITY, QvOrder::RowFieldText(row, table, "I_PRICESIZE"));
    // Both instruments have been set from the row by now, so comparing them tells whether the
    // order has its own.
    Check(IDC_STOP_OTHER_INSTRUMENT, !IsSameInstrument());
    // The combos are switched directly, not through SetOtherInstrument: its off branch refreshes
    // the market and would put the default account in place of the row's.
    Enable(IDC_STOP_ORDER_MARKET, Checked(IDC_STOP_OTHER_INSTRUMENT));
    Enable(IDC_STOP_ORDER_INSTRUMENT, Checked(IDC_STOP_OTHER_INSTRUMENT));
    UpdateControls();
}

// ---- the take-profit ----

UINT CTabEdit_Takeprofit::GetDialogId() const { return IDD_TAKEPROFIT; }

UINT CTabEdit_Takeprofit::IconId() const { return IDI_TAKEPROFIT; }

int CTabEdit_Takeprofit::InstrumentBoxId() const { return IDC_TAKEPROFIT_INSTRUMENT_BOX; }

// Follows the stop-loss set-up, without a kind of stop or a lock, and copies the condition's
// instrument into the order block before the defaults are set.
void CTabEdit_Takeprofit::InitEditor() {
    const SEditRowRequest& context = GetEditContext();
    app::IServerAccess* servers = OrderServices().servers;
    AttachControls();
    FillOrderMarkets();
    // Read right after the list was filled, so it is the first market there; InitDialogControls
    // may bring another one.
    const std::string firstMarket = GetOrderMarketCode();
    Check(IDC_STOP_MARKET_PRICE, true);
    InitDialogControls();
    FollowConditionInstrument();
    // On a derivatives market the box means the counter price, and there the order starts with it
    // unticked.
    if (QvModel::CModel::IsDerivativesMarket(firstMarket)) Check(IDC_STOP_MARKET_PRICE, false);
    StartNewOrder();
    if (context.m_nOperation == SEditRowRequest::kEdit) BeginEdit();
    Enable(IDC_STOP_EXPIRY, Checked(IDC_STOP_EXPIRES));
    const bool sticky = servers && servers->HasStickyOrderValue();
    if (sticky) {
        SetText(IDC_STOP_QUANTITY, std::to_string(servers->GetStickyOrderValue()));
        ::SetFocus(GetDlgItem(IDC_STOP_QUANTITY));
    }
    const size_t count = context.m_values.size();
    QvModel::CModel* model = GetModel();
    if (context.m_nOperation == SEditRowRequest::kNew && context.m_nKind == 9 && model) {
        if (count != 1 && count != 7) return;
        const std::string market = context.m_strMarket.empty() ? CurrentMarketCode() : context.m_strMarket;
        const std::string code = QvOrder::ValueText(context.m_values[0]);
        const SSecurityInfo info = model->GetInstrumentBySecCode(market, code);
        if (info.rowId != -1) {
            m_editPrice.SetStep(info.minStep);
            m_editLevel.SetStep(info.minStep);
        }
        if (servers && market != CurrentMarketCode()) servers->SetCurrentMarket(0, market.c_str());
        SelectStopText(GetDlgItem(IDC_EDITOR_INSTRUMENT), code);
        SelectStopText(GetDlgItem(IDC_STOP_ORDER_INSTRUMENT), code);
        UpdateOrderInstrument();
        // The long request: the second value is the side, the third the level, the sixth the price
        // and the seventh the deflection. With one value only the instrument is set.
        if (count == 7) {
            CVarType direction(context.m_values[1]);
            // Any number but zero is a buy. Unlike the stop-loss, the side is given and not worked
            // out from the ask.
            SetOrderDirection(direction.GetLong() != 0);
            const std::string level = QvOrder::ValueText(context.m_values[2]);
            SetText(IDC_STOP_LEVEL, level);
            CVarType price(context.m_values[5]);
            SetText(IDC_STOP_PRICE, price.GetULong() != 0 ? QvOrder::ValueText(context.m_values[5]) : level);
            if (!sticky) SetText(IDC_STOP_QUANTITY, "1");
            SetText(IDC_STOP_DEFLECTION, QvOrder::ValueText(context.m_values[6]));
            Check(IDC_STOP_OTHER_INSTRUMENT, !IsSameInstrument());
            // The tick above sends no click, so its effect is applied here: either the order
            // combos open, or the order returns to the condition's instrument.
            SetOtherInstrument(Checked(IDC_STOP_OTHER_INSTRUMENT));
        }
    }
    UpdateControls();
    CloseIfExternalConnector();
}

// Unlike the stop-loss version, this one also changes the market-price tick, and it does so before
// the price box is set from that tick.
void CTabEdit_Takeprofit::UpdateControls() {
    if (!m_hWnd) return;
    const std::string market = GetOrderMarketCode();
    const bool derivatives = QvModel::CModel::IsDerivativesMarket(market);
    if (derivatives) {
        SetText(IDC_STOP_MARKET_PRICE, Load(IDS_ORDER_COUNTER));
    } else {
        SetText(IDC_STOP_MARKET_PRICE, Load(IDS_ORDER_MARKET_PRICE));
        const bool enabled = market.rfind("RTS", 0) != 0 && market != "MSEN";
        Enable(IDC_STOP_MARKET_PRICE, enabled);
        // A closed box must not stay ticked: the user could not untick it, and the price would
        // stay closed with it.
        if (!enabled) Check(IDC_STOP_MARKET_PRICE, false);
        // A click that unticks the box comes through here again and is undone, so on this market
        // the order stays a market order and the price stays closed.
        if (market == "FEV") Check(IDC_STOP_MARKET_PRICE, true);
    }
    Enable(IDC_STOP_PRICE, !(Checked(IDC_STOP_MARKET_PRICE) && !derivatives));
    Show(IDC_STOP_USE_MARGIN, !derivatives);
    Enable(IDC_STOP_USE_MARGIN, !derivatives);
}

std::string CTabEdit_Takeprofit::Confirmation(const QvOrder::SStopForm& form) {
    using QvOrder::AppendLine;
    std::string text = "Вы уверены, что хотите выставить тейкпрофит с параметрами:\n";
    AppendLine(text, Load(IDS_STOP_MARKET), CurrentMarketName());
    AppendLine(text, Load(IDS_STOP_INSTRUMENT), form.instrument);
    // Level and deflection are listed only while their boxes are in use, so the question shows no
    // number that cannot be edited.
    if (IsEnabledAndVisible(IDC_STOP_LEVEL)) AppendLine(text, "Ценовой уровень", form.level);
    if (IsEnabledAndVisible(IDC_STOP_DEFLECTION)) AppendLine(text, "Откат(%)", form.deflection);
    AppendOrderSummary(text, form);
    if (IsEnabledAndVisible(IDC_STOP_PRICE)) AppendLine(text, Load(IDS_ORDER_PRICE_TIP), form.price);
    AppendLine(text, Load(IDS_ORDER_QUANTITY_TIP), form.quantity);
    if (IsEnabledAndVisible(IDC_STOP_USE_MARGIN))
        AppendLine(text, Text(IDC_STOP_USE_MARGIN), form.useMargin ? "Да" : "Нет");
    if (form.expires) AppendLine(text, Text(IDC_STOP_EXPIRES), form.expiry);
    return text;
}

// The common block goes first, because it sets the market and both instruments that
// IsSameInstrument compares. As in the stop-loss, the order combos are enabled directly to keep
// the account taken from the row.
void CTabEdit_Takeprofit::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    if (!m_hWnd) return;
    FillOrderBlockFromRow(row, table);
    SetText(IDC_STOP_QUANTITY, QvOrder::RowFieldText(row, table, "I_PRICESIZE"));
    SetText(IDC_STOP_LEVEL, QvOrder::RowFieldText(row, table, "I_ACTIVATION_PRICE"));
    SetText(IDC_STOP_DEFLECTION, QvOrder::RowFieldText(row, table, "I_DEFLECTION"));
    Check(IDC_STOP_OTHER_INSTRUMENT, !IsSameInstrument());
    Enable(IDC_STOP_ORDER_MARKET, Checked(IDC_STOP_OTHER_INSTRUMENT));
    Enable(IDC_STOP_ORDER_INSTRUMENT, Checked(IDC_STOP_OTHER_INSTRUMENT));
    UpdateControls();
}

// ---- registration ----

void RegisterStopEditors(app::IWindowOpeners& openers) {
    // The names are plain text that nothing ties to the classes, so renaming a class must leave
    // them as they are. Each request gets a new editor, owned by the caller through the
    // unique_ptr.
    openers.RegisterRowEditor("CTabEdit_Stoploss", [](const SEditRowRequest& request) {
        return std::unique_ptr<app::IRowEditor>(std::make_unique<CTabEdit_Stoploss>(request.m_nServer));
    });
    // The alert editor takes no server index when it is built, so the request is not used here.
    openers.RegisterRowEditor("CTabEdit_StoplossAlert", [](const SEditRowRequest&) {
        return std::unique_ptr<app::IRowEditor>(std::make_unique<CTabEdit_StoplossAlert>());
    });
    openers.RegisterRowEditor("CTabEdit_Takeprofit", [](const SEditRowRequest& request) {
        return std::unique_ptr<app::IRowEditor>(std::make_unique<CTabEdit_Takeprofit>(request.m_nServer));
    });
}
