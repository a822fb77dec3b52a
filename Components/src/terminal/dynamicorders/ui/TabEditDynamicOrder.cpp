/*
 * Lets the user describe a volatility order or a position order and stores it as one new row of
 * DYNAMIC_ORDERS; the server's dynamic orders manager does the trading from that row. OnInitDialog
 * builds a tab strip with both pages as children, so the pages must exist before positions are
 * filled or a tab is selected. A change of market refills accounts and instruments and ends with
 * the caption, which is read from the instrument combo. OnSend trusts none of the earlier steps:
 * it reads the controls again, stops at the first bad value with the dialog still open, and closes
 * only after the row is stored. m_tab decides which page's figures are read, and m_hasAccounts
 * whether the account text counts.
 */
#include "terminal/dynamicorders/ui/TabEditDynamicOrder.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Tab.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/app/Model.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/dynamicorders/DynamicOrderServices.h"
#include "terminal/dynamicorders/DynamicOrdersManager.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/res/options/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

namespace {

constexpr char kTable[] = "DYNAMIC_ORDERS";
// Serves both as the sole entry of the disabled account list and as a refusal; OnSend compares the
// combo's text with it, so the two uses must keep the same string.
constexpr char kNoAccount[] = "У пользователя нет счета на данном рынке";
// The list position picks the text that goes into the row: position 2 stores "Vega". A change of
// length must also reach the count given to FillList and the upper bound in OnSend.
constexpr const char* kGreeks[] = {"Delta", "Gamma", "Vega", "Teta"};
// Here the position itself is stored, not the text: 0 for a change in value, 1 for a deviation in
// percent. Reordering the entries would change what a stored number means.
constexpr const char* kDriftTypes[] = {"Изменение, знач.", "Отклонение, %"};
// Equal to CDynamicOrdersManager::kNew, the condition a row starts with; the two must stay the
// same.
constexpr int kNew = 20;
// Stored as they are in I_DIRECTION. OnSend takes a direction of 0 as no side chosen, so neither
// constant may become 0.
constexpr int kBuy = 3;
constexpr int kSell = 4;

// A missing control reads as empty text, so OnSend refuses it the same way as a field left blank.
std::string ControlText(HWND window) { return window ? platform::ui::WindowText(window) : std::string(); }

// A typed number as every typed figure is read; false for an empty or unreadable text.
bool ReadNumber(const std::string& typed, double& value) {
    // The optional is tested before it is read, and `value` stays untouched on failure. Non-finite
    // numbers are dropped here because an infinity would pass the "greater than 0" checks in
    // OnSend.
    const std::optional<double> number = ReadTypedNumber(typed);
    if (!number || !std::isfinite(*number)) return false;
    value = *number;
    return true;
}

// Replaces the whole list and selects its first entry. The index read back later matches the array
// only while the combo keeps insertion order, so it must not have the CBS_SORT style. `count` must
// not exceed the array's length.
void FillList(HWND combo, const char* const* items, int count) {
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i) ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items[i]));
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

// CB_GETCURSEL gives CB_ERR, which is -1, when nothing is selected; callers must check before
// indexing with it.
int Selected(HWND combo) { return static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0)); }

}  // namespace

// ---- the volatility page ----

CTabEdit_DynamicOrderVolty::CTabEdit_DynamicOrderVolty() : platform::ui::Dialog(IDD_DYNAMIC_ORDER_VOLTY) {}

BOOL CTabEdit_DynamicOrderVolty::OnInitDialog(HWND, LPARAM) {
    // The edit styles do not replace the checks in OnSend, which still demands values above 0 and
    // a whole quantity.
    m_volatility.ModifyEditStyle(0, kEditNumeric | kEditNotNegative);
    m_quantity.ModifyEditStyle(0, kEditNumeric | kEditInteger | kEditNotNegative);
    m_tolerance.ModifyEditStyle(0, kEditNumeric | kEditNotNegative);
    m_volatility.SubclassWindow(GetDlgItem(IDC_DYNAMIC_VOLATILITY));
    m_quantity.SubclassWindow(GetDlgItem(IDC_DYNAMIC_QUANTITY));
    m_tolerance.SubclassWindow(GetDlgItem(IDC_DYNAMIC_TOLERANCE));
    m_volatility.SetStep(0.01);
    m_quantity.SetStep(1);
    m_volatility.SetToolTipText("Цена");
    m_quantity.SetToolTipText("Количество");
    m_tolerance.SetToolTipText("Расчитывается сумма по цене и количеству.");
    // Caps each figure at 15 characters.
    for (int id : {IDC_DYNAMIC_VOLATILITY, IDC_DYNAMIC_QUANTITY, IDC_DYNAMIC_TOLERANCE})
        ::SendDlgItemMessage(m_hWnd, id, EM_LIMITTEXT, 15, 0);
    m_buy.SubclassWindow(GetDlgItem(IDC_DYNAMIC_BUY));
    m_sell.SubclassWindow(GetDlgItem(IDC_DYNAMIC_SELL));
    m_buy.Init();
    m_sell.Init();
    return TRUE;
}

// Records the side and lights exactly one button of the pair. BM_SETSTATE changes only the pushed
// look and sends no BN_CLICKED, so this does not come back through OnCommand.
void CTabEdit_DynamicOrderVolty::OnBuy() {
    m_direction = kBuy;
    m_buy.m_normalColor = m_buy.m_pressedColor = RGB(0, 255, 0);
    // The other button goes back to the plain face colour, since an earlier click may have left it
    // coloured.
    m_sell.m_normalColor = m_sell.m_pressedColor = ::GetSysColor(COLOR_BTNFACE);
    ::SendMessage(m_buy.m_hWnd, BM_SETSTATE, TRUE, 0);
    ::SendMessage(m_sell.m_hWnd, BM_SETSTATE, FALSE, 0);
    // The colours are only fields of the button objects; the repaint makes them visible on both.
    for (HWND button : {m_buy.m_hWnd, m_sell.m_hWnd}) ::InvalidateRect(button, nullptr, TRUE);
}

// The mirror of OnBuy, with red for the chosen side.
void CTabEdit_DynamicOrderVolty::OnSell() {
    m_direction = kSell;
    m_sell.m_normalColor = m_sell.m_pressedColor = RGB(255, 0, 0);
    m_buy.m_normalColor = m_buy.m_pressedColor = ::GetSysColor(COLOR_BTNFACE);
    ::SendMessage(m_sell.m_hWnd, BM_SETSTATE, TRUE, 0);
    ::SendMessage(m_buy.m_hWnd, BM_SETSTATE, FALSE, 0);
    for (HWND button : {m_buy.m_hWnd, m_sell.m_hWnd}) ::InvalidateRect(button, nullptr, TRUE);
}

BOOL CTabEdit_DynamicOrderVolty::OnCommand(WORD id, WORD code, HWND control) {
    if (code == BN_CLICKED && id == IDC_DYNAMIC_BUY) {
        OnBuy();
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_DYNAMIC_SELL) {
        OnSell();
        return TRUE;
    }
    return platform::ui::Dialog::OnCommand(id, code, control);
}

// ---- the position page ----

CTabEdit_DynamicOrderByPos::CTabEdit_DynamicOrderByPos() : platform::ui::Dialog(IDD_DYNAMIC_ORDER_BYPOS) {}

BOOL CTabEdit_DynamicOrderByPos::OnInitDialog(HWND, LPARAM) {
    // The target alone may be negative, as a Greek can be brought to a value below zero; the
    // tolerance and the drift are sizes and may not.
    m_target.ModifyEditStyle(0, kEditNumeric);
    m_tolerance.ModifyEditStyle(0, kEditNumeric | kEditNotNegative);
    m_drift.ModifyEditStyle(0, kEditNumeric | kEditNotNegative);
    m_target.SubclassWindow(GetDlgItem(IDC_DYNAMIC_TARGET));
    m_tolerance.SubclassWindow(GetDlgItem(IDC_DYNAMIC_TOLERANCE));
    m_drift.SubclassWindow(GetDlgItem(IDC_DYNAMIC_DRIFT));
    for (CEditEx* edit : {&m_target, &m_tolerance, &m_drift}) edit->SetStep(0.01);
    FillList(GetDlgItem(IDC_DYNAMIC_GREEK), kGreeks, 4);
    FillList(GetDlgItem(IDC_DYNAMIC_DRIFT_TYPE), kDriftTypes, 2);
    return TRUE;
}

// ---- the editor ----

UINT CTabEdit_DynamicOrder::GetDialogId() const { return IDD_DYNAMIC_ORDER; }

BOOL CTabEdit_DynamicOrder::OnInitDialog(HWND, LPARAM) {
    RECT place{};
    // The hidden placeholder only lends its rectangle. GetWindowRect answers in screen
    // coordinates, so both corners are mapped to the dialog's client area before the child window
    // is created there.
    const HWND placeholder = GetDlgItem(IDC_DYNAMIC_TABS);
    ::GetWindowRect(placeholder, &place);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
    ::ShowWindow(placeholder, SW_HIDE);
    // The id is one above the placeholder's, so that GetDlgItem can still tell the two windows
    // apart.
    m_tabs = ::CreateWindowEx(0, WC_TABCONTROL, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, place.left,
                              place.top, place.right - place.left, place.bottom - place.top, m_hWnd,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_DYNAMIC_TABS + 1)), nullptr,
                              nullptr);
    const char* captions[] = {"По волатильности", "По позиции"};
    // The insertion index is the tab number used by SelectTab and OnSend: 0 for volatility, 1 for
    // position.
    for (int i = 0; i < 2; ++i) {
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(captions[i]);
        ::SendMessage(m_tabs, TCM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    // The pages under the tab strip.
    const int top = place.top + 22;
    // The pages are children of the dialog, not of the tab control, so they are raised above it
    // and inset by hand. A strip area of 300 by 200 leaves a page of 292 by 174: 4 off each side,
    // 22 off the top for the captions and 4 off the bottom.
    for (platform::ui::Dialog* page :
         {static_cast<platform::ui::Dialog*>(&m_volty), static_cast<platform::ui::Dialog*>(&m_byPos)}) {
        page->Create(m_hWnd);
        ::SetWindowPos(page->m_hWnd, HWND_TOP, place.left + 4, top, place.right - place.left - 8,
                       place.bottom - top - 4, SWP_NOACTIVATE);
    }
    // Needs the position page's window, because the combo it fills lives there.
    FillPositions();
    InitDialogControls();

    // Only the derivatives markets, the futures first and current.
    if (QvModel::CModel* model = GetModel()) {
        // Redrawing is off while the tree is emptied and refilled, and must be turned on again
        // afterwards or the tree stays blank.
        const HWND tree = GetMarketSelector().GetTree();
        ::SendMessage(tree, WM_SETREDRAW, FALSE, 0);
        ::SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
        for (const char* code : {"PSFU", "PSOP"}) {
            std::string name = model->GetMarket(code).name;
            // A market without a name is listed by its code, and the selection below uses the same
            // fallback, so the text it looks for is the text inserted here.
            if (name.empty()) name = code;
            TVINSERTSTRUCT insert{};
            insert.hParent = TVI_ROOT;
            insert.hInsertAfter = TVI_LAST;
            insert.item.mask = TVIF_TEXT;
            insert.item.pszText = name.data();
            ::SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert));
        }
        ::SendMessage(tree, WM_SETREDRAW, TRUE, 0);
        const std::string futures = model->GetMarket("PSFU").name;
        GetMarketSelector().SelectMarket(futures.empty() ? "PSFU" : futures.c_str());
        if (app::IServerAccess* servers = DynamicOrderServices().servers)
            servers->SetCurrentMarket(GetEditContext().m_nServer, "PSFU");
    }
    // Both pages exist by now; this leaves just one of them visible.
    SelectTab(0);
    OnInstrumentChanged();
    return TRUE;
}

// Offers the position names found in the rows of DIDEDEZ_CALCOPTION whose column type is 0. When
// the server, its data source, the table or a column is missing, the list stays empty and OnSend
// later refuses for want of a position.
void CTabEdit_DynamicOrder::FillPositions() {
    const HWND combo = m_byPos.GetDlgItem(IDC_DYNAMIC_POSITION);
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    CServerController* server =
        connectors::GetRouteServices()
            ? connectors::GetRouteServices()->GetServerController(GetEditContext().m_nServer)
            : nullptr;
    CServerDataSource* source = server ? server->GetServerDataSource() : nullptr;
    QvDb2::CTable* modelled = source ? source->GetTable("DIDEDEZ_CALCOPTION") : nullptr;
    if (!modelled) return;
    const int type = modelled->GetColumnIndex("I_COLUMN_TYPE_CALCOPTION", -1);
    const int name = modelled->GetColumnIndex("I_POSITION_NAME_CALCOPTION", -1);
    if (type < 0 || name < 0) return;
    modelled->ForEachRow([&](const QvDb2::CRow& row) {
        // A row may hold fewer fields than the higher of the two column indexes needs: with
        // indexes 4 and 7 a row must have at least 8 fields to be read.
        if (static_cast<unsigned>(std::max(type, name)) >= row.GetFieldCount() ||
            row.GetField(static_cast<unsigned>(type)).GetLong() != 0)
            return;
        // The conversion to text works on a local copy, so the table's value keeps its type.
        // Values that don't convert and empty names are skipped.
        CVarType value = row.GetField(static_cast<unsigned>(name));
        if (value.ChangeType(VT_BSTR) && *value.GetString())
            ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(value.GetString()));
    });
    if (::SendMessage(combo, CB_GETCOUNT, 0, 0) > 0) ::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

// Any number but 1 selects the first page, including the -1 a tab control returns without a
// selection. TCM_SETCURSEL sends no TCN_SELCHANGE, so calling this from the notification handler
// does not recurse.
void CTabEdit_DynamicOrder::SelectTab(int tab) {
    m_tab = tab == 1 ? 1 : 0;
    if (m_tabs) ::SendMessage(m_tabs, TCM_SETCURSEL, static_cast<WPARAM>(m_tab), 0);
    ::ShowWindow(m_volty.m_hWnd, m_tab == 0 ? SW_SHOW : SW_HIDE);
    ::ShowWindow(m_byPos.m_hWnd, m_tab == 1 ? SW_SHOW : SW_HIDE);
    ::SetFocus(m_tab == 0 ? m_volty.m_hWnd : m_byPos.m_hWnd);
}

// Refills the account list for the client on the model's current market. True means that an
// account was there to select; false means that the window doesn't exist yet or the client has no
// account on this market.
bool CTabEdit_DynamicOrder::OnClientChanged(const QvModel::SClientInfo& client) {
    if (!m_hWnd) return false;
    QvModel::CModel* model = GetModel();
    const std::string market = model ? model->GetCurrentMarketCode() : std::string();
    const HWND accounts = GetDlgItem(IDC_DYNAMIC_ACCOUNT);
    ::EnableWindow(accounts, TRUE);
    // Remembered for OnSend, which must not take the placeholder text for an account.
    m_hasAccounts = FillAccountCombo(market, client.id, IDC_DYNAMIC_ACCOUNT);
    if (!m_hasAccounts) {
        ::SendMessage(accounts, CB_RESETCONTENT, 0, 0);
        ::SendMessage(accounts, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kNoAccount));
        ::SendMessage(accounts, CB_SETCURSEL, 0, 0);
        ::EnableWindow(accounts, FALSE);
        return false;
    }
    // The first account stands unless the user's default account is switched on, filled in and
    // present in this list.
    int chosen = 0;
    app::IMainWindowServices* window = DynamicOrderServices().window;
    CSettings* settings = window ? window->GetSettings() : nullptr;
    if (settings && settings->m_trade.UseDefaultAccount && !settings->m_trade.DefaultAccount.empty()) {
        // Starting at -1 searches the list from its top. CB_FINDSTRING matches the beginning of an
        // entry, so the account's code is enough to find an entry that goes on with further text.
        const LRESULT found =
            ::SendMessage(accounts, CB_FINDSTRING, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(settings->m_trade.DefaultAccount.c_str()));
        if (found != CB_ERR) chosen = static_cast<int>(found);
    }
    ::SendMessage(accounts, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    return true;
}

// The argument is not used: the market is read from the model, which must already have switched to
// the new one when this runs.
bool CTabEdit_DynamicOrder::OnMarketChanged(const QvModel::CMarket&) {
    if (!m_hWnd) return false;
    // The accounts are the client's on the new market: an account of the other board is never stored.
    if (QvModel::CModel* model = GetModel()) {
        OnClientChanged(model->GetCurrentClient());
        FillInstrumentCombo(model->GetCurrentMarketCode(), IDC_EDITOR_INSTRUMENT);
    }
    // Comes last because it looks up the text of the instrument combo refilled above.
    OnInstrumentChanged();
    return true;
}

// Shows the chosen instrument's short name on both pages, so switching tabs needs no update. A
// code unknown on the current market has rowId -1 and clears the caption instead of leaving the
// previous name.
void CTabEdit_DynamicOrder::OnInstrumentChanged() {
    QvModel::CModel* model = GetModel();
    if (!model) return;
    const std::string code = ControlText(GetDlgItem(IDC_EDITOR_INSTRUMENT));
    const SSecurityInfo instrument = model->GetInstrumentBySecCode(model->GetCurrentMarketCode(), code);
    const std::string caption = instrument.rowId != -1 ? instrument.shortName : std::string();
    ::SetDlgItemText(m_volty.m_hWnd, IDC_DYNAMIC_INSTRUMENT_BOX, caption.c_str());
    ::SetDlgItemText(m_byPos.m_hWnd, IDC_DYNAMIC_INSTRUMENT_BOX, caption.c_str());
}

// Keeps the text in m_refusal as well as showing it. It returns nothing, which lets OnSend write
// `return Refuse(...)` and leave the dialog open for a correction.
void CTabEdit_DynamicOrder::Refuse(const std::string& text) {
    m_refusal = text;
    ShowAnswer(text);
}

// Checks market, account, instrument and then the visible page's figures, and touches the table
// only when all of them hold. Each refusal ends the attempt with nothing stored.
void CTabEdit_DynamicOrder::OnSend() {
    QvModel::CModel* model = GetModel();
    if (!model) return Refuse("Нет связи с сервером");
    const std::string market = model->GetCurrentMarketCode();
    if (market != "PSFU" && market != "PSOP") return Refuse("Выберите рынок фьючерсов или опционов");
    // The no-account text is no account.
    const std::string accountText = ControlText(GetDlgItem(IDC_DYNAMIC_ACCOUNT));
    std::string account, broker;
    // The entry is split into account and broker; only the account part goes into the row.
    if (!m_hasAccounts || accountText == kNoAccount || !SplitCodeAndName(accountText, account, broker))
        return Refuse(kNoAccount);
    const std::string typed = ControlText(GetDlgItem(IDC_EDITOR_INSTRUMENT));
    const SSecurityInfo instrument = model->GetInstrumentBySecCode(market, typed);
    if (typed.empty() || instrument.rowId == -1) return Refuse("Выберите инструмент");

    // The columns that differ between the two kinds of order, gathered before the table is looked
    // up. The names are string literals, so keeping bare pointers to them is enough.
    std::vector<std::pair<const char*, CVarType>> fields;
    const auto number = [](HWND page, int id, double& value) {
        return ReadNumber(ControlText(::GetDlgItem(page, id)), value);
    };
    if (m_tab == 0) {
        const HWND page = m_volty.m_hWnd;
        double quantity = 0, volatility = 0, tolerance = 0;
        // Comparing with the truncated value rejects fractions: 2.5 becomes 2 and is refused,
        // while 3 passes.
        if (!number(page, IDC_DYNAMIC_QUANTITY, quantity) || quantity < 1 ||
            quantity != static_cast<int>(quantity))
            return Refuse("Укажите количество: целое число больше 0");
        if (!number(page, IDC_DYNAMIC_VOLATILITY, volatility) || !(volatility > 0))
            return Refuse("Укажите волатильность больше 0");
        if (!number(page, IDC_DYNAMIC_TOLERANCE, tolerance) || !(tolerance > 0))
            return Refuse("Укажите порог больше 0");
        if (m_volty.GetDirection() == 0) return Refuse("Выберите направление: Покупка или Продажа");
        // I_MINSTEP carries the tolerance for both kinds of order.
        fields = {{"I_QUANTITY", CVarType(static_cast<int>(quantity))},
                  {"I_DIRECTION", CVarType(m_volty.GetDirection())},
                  {"I_MINSTEP", CVarType(tolerance)},
                  {"I_VOLATILITY", CVarType(volatility)}};
    } else {
        const HWND page = m_byPos.m_hWnd;
        const std::string position = ControlText(::GetDlgItem(page, IDC_DYNAMIC_POSITION));
        if (position.empty()) return Refuse("Выберите позицию");
        double target = 0, tolerance = 0, drift = 0;
        if (!number(page, IDC_DYNAMIC_TARGET, target))
            return Refuse("Укажите значение, к которому приводить");
        if (!number(page, IDC_DYNAMIC_TOLERANCE, tolerance) || !(tolerance > 0))
            return Refuse("Укажите чувствительность больше 0");
        if (!number(page, IDC_DYNAMIC_DRIFT, drift) || !(drift > 0))
            return Refuse("Укажите отклонение больше 0");
        const int greek = Selected(::GetDlgItem(page, IDC_DYNAMIC_GREEK));
        const int driftType = Selected(::GetDlgItem(page, IDC_DYNAMIC_DRIFT_TYPE));
        // Keeps the index inside kGreeks and catches the -1 of an empty selection.
        if (greek < 0 || greek > 3 || driftType < 0 || driftType > 1)
            return Refuse("Выберите грек и вид отклонения");
        // The Greek is stored as its text, the drift type as its list position.
        fields = {{"I_POSITION_NAME_CALCOPTION", CVarType(position.c_str())},
                  {"I_PARAM_VALUE", CVarType(target)},
                  {"I_MINSTEP", CVarType(tolerance)},
                  {"I_PARAM_TYPE_CALCOPTION", CVarType(kGreeks[greek])},
                  {"I_DIFFPARAM_TYPE", CVarType(driftType)},
                  {"I_DIFFPARAM", CVarType(drift)}};
    }

    // The editor's own server: its manager trades the row.
    connectors::IRouteServices* services = connectors::GetRouteServices();
    CServerController* server =
        services ? services->GetServerController(GetEditContext().m_nServer) : nullptr;
    CServerDataSource* source = server ? server->GetServerDataSource() : nullptr;
    QvDb2::CTable* table = source ? source->GetTable(kTable) : nullptr;
    if (!table) return Refuse("Нет таблицы динамических заявок");
    try {
        QvDb2::CRow row(*table);
        // Field 0 is the row's key. It is asked for right before the store, so on the GUI thread
        // no other new row gets in between and takes the same number.
        row.SetField(0, CVarType(static_cast<long long>(server->GetDynamicOrdersManager().NextKey())));
        row.TrySetField(*table, "TRADEBOARD", CVarType(market.c_str()));
        row.TrySetField(*table, "I_SHORTNAME", CVarType(instrument.name.c_str()));
        row.TrySetField(*table, "I_ACCOUNT", CVarType(account.c_str()));
        row.TrySetField(*table, "I_ORDER_CONDITION", CVarType(kNew));
        // -1 says that no server order belongs to the row yet, the same value an unlinked SLinked
        // starts with.
        row.TrySetField(*table, "I_ORDER_CODE", CVarType(static_cast<long long>(-1)));
        // A column the table lacks ends the attempt here. The row is still a local object at this
        // point, so dropping it leaves the table unchanged.
        for (const auto& [acronym, value] : fields)
            if (!row.TrySetField(*table, acronym, value)) return Refuse(std::string("Нет поля ") + acronym);
        if (!source->StoreNewRowAndExport(table, &row, false, true))
            return Refuse("Динамическая заявка не сохранена");
    } catch (const Win32::CException& e) {
        return Refuse(e.GetMessage());
    }
    // Reached only after a successful store, so an earlier refusal doesn't outlast it.
    m_refusal.clear();
    CloseDialog();
}

BOOL CTabEdit_DynamicOrder::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_EDITOR_INSTRUMENT && code == CBN_SELCHANGE) {
        // The base class handles the selection first; the caption is then brought up to date.
        CQvDlgBase::OnCommand(id, code, control);
        OnInstrumentChanged();
        return TRUE;
    }
    return CQvDlgBase::OnCommand(id, code, control);
}

BOOL CTabEdit_DynamicOrder::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                 LRESULT& result) {
    if (message == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        // Other children, such as the market tree, send WM_NOTIFY too, so the sender is checked as
        // well as the code. The control has already moved its selection when TCN_SELCHANGE
        // arrives, so TCM_GETCURSEL gives the new tab.
        if (header && header->hwndFrom == m_tabs && header->code == TCN_SELCHANGE) {
            SelectTab(static_cast<int>(::SendMessage(m_tabs, TCM_GETCURSEL, 0, 0)));
            result = 0;
            return TRUE;
        }
    }
    return CQvDlgBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// Registers a factory under the editor's name. It makes a fresh editor for each request, ignores
// the request's contents and hands ownership to the caller.
void RegisterDynamicOrderEditor(app::IWindowOpeners& openers) {
    openers.RegisterRowEditor("CTabEdit_DynamicOrder", [](const SEditRowRequest&) {
        return std::unique_ptr<app::IRowEditor>(std::make_unique<CTabEdit_DynamicOrder>());
    });
}
