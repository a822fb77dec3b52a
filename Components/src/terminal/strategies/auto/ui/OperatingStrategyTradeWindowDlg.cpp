/*
 * Lets the user compose a limit order for a chosen strategy and passes it to the active connector.
 * OnInitDialog fills the controls, then client, market and combo notifications keep the account,
 * the instrument, its quote and the strategy's position up to date. The state that matters most is
 * m_instrument, set by OnInstrumentChanged and used by Send, and m_outside, which decides whether
 * accounts come from the model or from the connector's settings. The two strategy lists are tied
 * together by the strategy id in their item data. Send takes the rest from the controls at the
 * moment of sending, so what is on screen is what it checks.
 */
#include "terminal/strategies/auto/ui/OperatingStrategyTradeWindowDlg.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/app/Model.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/app/StrategyInfo.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/OrderDescription.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/connectors/RouterOrders.h"
#include "terminal/controls/NumericText.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/Resource.h"
#include "terminal/res/autostrategies/Resource.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/foundation/Exception.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/strategies/auto/AutoStrategyServices.h"
#include "terminal/strategies/auto/AutoSupport.h"
#include "terminal/strategies/auto/ExtSystemsManager.h"
#include "terminal/tables/Table.h"

namespace {

using autotrading::RowField;
using autotrading::RowText;

// Fill colours of the chosen direction's button; SetDirection gives the button that is not chosen
// the dialog's face colour.
constexpr COLORREF kBuyColour = RGB(0, 255, 0);
constexpr COLORREF kSellColour = RGB(255, 0, 0);
// Text colours of the bid and ask labels, applied when those labels ask for colours in
// ProcessWindowMessage.
constexpr COLORREF kBidText = RGB(0, 180, 0);
constexpr COLORREF kAskText = RGB(255, 0, 0);
constexpr UINT IDS_QUANTITY_TIP = 40146;  // "Количество"
constexpr UINT IDS_PRICE_TIP = 40147;     // "Цена"

std::string Resource(UINT id) { return platform::ui::LoadStringText(id); }

// Follows controller, base controller and data source to the named table. A null at any of these
// steps gives a null table, so callers need one test instead of four.
QvDb2::CTable* ServerTable(app::IServerController* server, const char* name) {
    QvController::CBaseController* base = server ? server->GetBaseController() : nullptr;
    QvDb2::CDataSource* source = base ? base->GetDataSource() : nullptr;
    return source ? source->GetTable(name) : nullptr;
}

// The data of the selected item. With nothing selected it returns CB_ERR, which is -1, instead of
// asking the combo for the data of item -1.
LRESULT ItemData(HWND combo) {
    const LRESULT selected = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
    return selected == CB_ERR ? CB_ERR
                              : ::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0);
}

// Searches by item data and not by position, because the same strategy may stand at different
// positions in two lists. The first match is selected; without a match the selection stays as it
// was.
void SelectItemData(HWND combo, LRESULT data) {
    const LRESULT count = ::SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == data) {
            ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
}

}  // namespace

// The dialog owns the face brush: it is made once here, handed out for each bid or ask label that
// is painted, and freed in the destructor.
COperatingStrategyTradeWindowDlg::COperatingStrategyTradeWindowDlg(std::string strategyName)
    : m_strategyName(std::move(strategyName)), m_faceBrush(::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE))) {
    res::RegisterAll();
}

COperatingStrategyTradeWindowDlg::~COperatingStrategyTradeWindowDlg() {
    if (m_faceBrush) ::DeleteObject(m_faceBrush);
}

UINT COperatingStrategyTradeWindowDlg::GetDialogId() const { return IDD_STRATEGY_TRADE_WINDOW; }

// A control that does not exist reads as empty text, so callers treat it like a field left blank.
std::string COperatingStrategyTradeWindowDlg::Text(int id) const {
    const HWND control = GetDlgItem(id);
    return control ? platform::ui::WindowText(control) : std::string();
}

// Splits the request in two. The strategy's server and row key stay in this class for
// OnEditContextSet and OnRequestedRow, while the base gets a copy for a new row on server 0, so it
// does not take the strategy's row for the one being edited.
void COperatingStrategyTradeWindowDlg::SetEditContext(const SEditRowRequest& request) {
    m_strategyServer = request.m_nServer;
    m_strategyRow = request.m_nRowKey;
    SEditRowRequest own = request;
    own.m_nServer = 0;
    own.m_nOperation = SEditRowRequest::kNew;
    CQvDlgBase::SetEditContext(own);
}

// A request for another strategy's row while the window is up selects that strategy.
void COperatingStrategyTradeWindowDlg::OnEditContextSet() {
    // Before the window exists there are no lists to select in; FillStrategies makes the first
    // selection later from m_strategyName.
    if (!m_hWnd) return;
    app::IServerAccess* servers = AutoStrategyServices().servers;
    QvDb2::CTable* table =
        servers ? ServerTable(servers->GetServerController(m_strategyServer), "S_STRATEGIES") : nullptr;
    if (!table) return;
    // The row may be gone by now. Whatever is thrown while it is read leaves the current selection
    // in place.
    try {
        const QvDb2::CRow row = table->GetRow(CVarType(static_cast<long long>(m_strategyRow)));
        SelectStrategy(SStrategyInfo(*table, row).name);
    } catch (...) {
    }
}

// The order of the steps matters. The controls are subclassed before anything is filled, and
// m_outside is known before InitDialogControls, because OnClientChanged and OnMarketChanged depend
// on it. The outside connector's client and account go in after the base's setup, as they replace
// what the two lists hold.
BOOL COperatingStrategyTradeWindowDlg::OnInitDialog(HWND, LPARAM) {
    m_buyButton.SubclassWindow(GetDlgItem(IDC_STW_BUY));
    m_sellButton.SubclassWindow(GetDlgItem(IDC_STW_SELL));
    m_accounts.SubclassWindow(GetDlgItem(IDC_STW_ACCOUNT));
    m_names.SubclassWindow(GetDlgItem(IDC_STW_STRATEGY_NAME));
    m_codes.SubclassWindow(GetDlgItem(IDC_STW_STRATEGY_CODE));
    m_instruments.SubclassWindow(GetDlgItem(IDC_STW_INSTRUMENT));
    m_price.SubclassWindow(GetDlgItem(IDC_STW_PRICE));
    // Price takes a fraction, quantity below does not. These styles guide typing; Send still
    // checks both values itself.
    m_price.SetEditStyle(0, kEditNumeric | kEditNotNegative);
    m_price.SetToolTipText(Resource(IDS_PRICE_TIP).c_str());
    m_quantity.SubclassWindow(GetDlgItem(IDC_STW_QUANTITY));
    m_quantity.SetEditStyle(0, kEditNumeric | kEditInteger | kEditNotNegative);
    m_quantity.SetToolTipText(Resource(IDS_QUANTITY_TIP).c_str());
    // Fifteen characters also keep a typed quantity exact: 999999999999999 is below 2^53, so a
    // double holds it without rounding. EM_LIMITTEXT limits what the user enters, not text set by
    // the program.
    for (int id : {IDC_STW_PRICE, IDC_STW_QUANTITY}) ::SendDlgItemMessage(m_hWnd, id, EM_LIMITTEXT, 15, 0);
    // Read once, when the window opens, and kept for its lifetime. Both conditions are needed: the
    // router exists and an external connector is the active one.
    m_outside = ConnectorsManager::IsRouterCreated() && ConnectorsManager::IsExternalConnectorActive();
    FillStrategies();
    InitDialogControls();
    if (m_outside) FillOutsideConnectorSelectors();
    app::IMainWindowServices* window = AutoStrategyServices().window;
    platform::ui::CenterWindow(m_hWnd, window ? window->GetMainWindow() : nullptr);
    ::ShowWindow(m_hWnd, SW_SHOW);
    // Buy is the starting direction. The window is already visible here, so the UpdateWindow calls
    // inside paint the buttons at once.
    SetDirection(kBuy);
    ::SetFocus(m_buyButton.m_hWnd);
    // FALSE tells the dialog manager that the focus has been set by hand; TRUE would move it from
    // the Buy button to the first tab stop.
    return FALSE;
}

// ---- the strategies ----

void COperatingStrategyTradeWindowDlg::FillStrategies() {
    // Reads the trading server's strategies into m_strategies and builds both lists from that map,
    // so the names and the codes always cover the same ids. Without a table the lists are emptied
    // and nothing is selected.
    m_strategies.clear();
    app::IServerAccess* servers = AutoStrategyServices().servers;
    QvDb2::CTable* table =
        servers ? ServerTable(servers->GetTradingServerController(), "S_STRATEGIES") : nullptr;
    if (table)
        table->ForEachRow([&](const QvDb2::CRow& row) {
            // Keyed by id, so several rows of one strategy give one entry, and the last row read
            // supplies its name and code.
            m_strategies[RowField(*table, row, "I_STRATEGYID").GetInt64()] = {
                RowField(*table, row, "I_STRATEGYNAME").GetString(),
                RowField(*table, row, "I_STRATEGYCODE").GetString()};
        });
    for (int id : {IDC_STW_STRATEGY_NAME, IDC_STW_STRATEGY_CODE}) {
        const HWND combo = GetDlgItem(id);
        ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
        for (const auto& [strategy, texts] : m_strategies) {
            const std::string& text = id == IDC_STW_STRATEGY_NAME ? texts.first : texts.second;
            // CB_ADDSTRING returns the position the text really got, which in a sorted combo need
            // not be the last. The id must be attached at that position, or it would land on
            // another strategy's line.
            const LRESULT at = ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            ::SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(strategy));
        }
    }
    if (!m_strategies.empty()) SelectStrategy(m_strategyName);
}

// Selects by exact name, the search starting at the top of the list (-1). A name that is not
// listed falls back to the first strategy, so a filled list is never left without a selection.
void COperatingStrategyTradeWindowDlg::SelectStrategy(const std::string& name) {
    const HWND names = GetDlgItem(IDC_STW_STRATEGY_NAME);
    if (::SendMessage(names, CB_GETCOUNT, 0, 0) <= 0) return;
    const LRESULT found = ::SendMessage(names, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(name.c_str()));
    ::SendMessage(names, CB_SETCURSEL, found == CB_ERR ? 0 : static_cast<WPARAM>(found), 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the code list and the position have to be brought up
    // to date by hand.
    FollowStrategy(IDC_STW_STRATEGY_NAME, IDC_STW_STRATEGY_CODE);
}

// Matches by id, so two strategies with the same name are not confused. The lists must agree
// before RefreshPosition runs, because GetSelectedStrategy reads the name list alone: after a pick
// in the code list, the name list would still give the previous strategy.
void COperatingStrategyTradeWindowDlg::FollowStrategy(int from, int to) {
    SelectItemData(GetDlgItem(to), ItemData(GetDlgItem(from)));
    RefreshPosition();
}

std::int64_t COperatingStrategyTradeWindowDlg::GetSelectedStrategy() const {
    const LRESULT data = ItemData(GetDlgItem(IDC_STW_STRATEGY_NAME));
    return data == CB_ERR ? -1 : static_cast<std::int64_t>(data);
}

// ---- client, account, market ----

void COperatingStrategyTradeWindowDlg::ShowOnly(int id, const std::string& text, bool enabled) {
    // Replaces the list by one selected line. The enabled flag carries meaning beyond looks: where
    // Send takes the account from this combo, it does so only while the combo is enabled, so a
    // notice such as "no account" must be shown disabled or it would be sent as the account.
    const HWND combo = GetDlgItem(id);
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
    ::EnableWindow(combo, enabled ? TRUE : FALSE);
}

// With an outside connector, client and account come from that connector's settings and not from
// the model's client list. A setting that is empty is shown as a dash.
void COperatingStrategyTradeWindowDlg::FillOutsideConnectorSelectors() {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    ConnectorsManager::ConnectorInfo* info = ConnectorsManager::GetActiveConnectorInfo();
    QvModel::CModel* model = GetModel();
    if (!services || !info || !model) return;
    const std::string id = info->GetId();
    const std::string market = model->GetCurrentMarketCode();
    const auto shown = [](const std::string& text) { return text.empty() ? std::string("-") : text; };
    std::string client, account;
    if (id == "Quik") {
        client = services->GetConnectorSetting(id, "code");
        // The settings hold one account for each kind of market. The tests run in order: bex gives
        // "acc_bex", else derivatives give "acc_f", and whatever is left uses "account".
        const char* key = QvModel::CModel::IsBexMarket(market)           ? "acc_bex"
                          : QvModel::CModel::IsDerivativesMarket(market) ? "acc_f"
                                                                         : "account";
        account = services->GetConnectorSetting(id, key);
    } else if (id == "Brevant") {
        client = services->GetConnectorSetting(id, "login");
        // The argument is true for market PSFU and false for the others, and picks which of the
        // connector's accounts is returned.
        account = services->GetBrevantAccount(market == "PSFU");
    } else if (id == "TXML") {
        // This connector supplies no account here, so its account list shows one blank line
        // further down, not a dash.
        client = services->GetConnectorSetting(id, "login");
    } else {
        // For a connector not named above both lists keep what they already hold.
        return;
    }
    ShowOnly(IDC_EDITOR_CLIENT, shown(client), true);
    ShowOnly(IDC_STW_ACCOUNT, id == "TXML" ? std::string() : shown(account), true);
}

void COperatingStrategyTradeWindowDlg::FillAccounts(LONG client) {
    // Refills the account list for one client on the current market. The combo is enabled first,
    // since an earlier notice may have left it disabled.
    QvModel::CModel* model = GetModel();
    const std::string market = model ? model->GetCurrentMarketCode() : std::string();
    const HWND combo = GetDlgItem(IDC_STW_ACCOUNT);
    ::EnableWindow(combo, TRUE);
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    // The model is tested first, so no fill is tried without one. The count catches a fill that
    // reports success but adds no line; both cases end in the disabled notice.
    if (!model || !FillAccountCombo(market, client, IDC_STW_ACCOUNT) ||
        ::SendMessage(combo, CB_GETCOUNT, 0, 0) == 0) {
        ShowOnly(IDC_STW_ACCOUNT, Resource(IDS_ORDER_NO_ACCOUNT_USER), false);
        return;
    }
    // The settings' default account when it is listed, else the first.
    app::IMainWindowServices* window = AutoStrategyServices().window;
    // Without a main window service there are no settings, and the first account is chosen.
    CSettings* settings = window ? window->GetSettings() : nullptr;
    LRESULT chosen = CB_ERR;
    if (settings && settings->m_trade.UseDefaultAccount && !settings->m_trade.DefaultAccount.empty())
        chosen = ::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(settings->m_trade.DefaultAccount.c_str()));
    ::SendMessage(combo, CB_SETCURSEL, chosen == CB_ERR ? 0 : static_cast<WPARAM>(chosen), 0);
}

bool COperatingStrategyTradeWindowDlg::OnClientChanged(const QvModel::SClientInfo& client) {
    // In outside mode the account list was filled from the connector's settings, and the model's
    // accounts must not overwrite it.
    if (!m_hWnd || m_outside) return true;
    ::EnableWindow(GetDlgItem(IDOK), TRUE);
    FillAccounts(client.id);
    RefreshPosition();
    return true;
}

// Answers false when the change was not carried out here: no window yet, or the board that is
// swapped for its first group. Otherwise the accounts are settled first and the instrument is
// looked up again on the new market.
bool COperatingStrategyTradeWindowDlg::OnMarketChanged(const QvModel::CMarket& market) {
    if (!m_hWnd) return false;
    QvModel::CModel* model = GetModel();
    app::IServerAccess* servers = AutoStrategyServices().servers;
    if (market.code == "FEV") {
        // The board itself is not traded: its first group becomes the market.
        const HWND tree = GetMarketSelector().GetTree();
        // Takes the first top-level item of the market tree and translates its caption into a code
        // through the "markets" dictionary. If no code is found the market stays as it is.
        const auto root = reinterpret_cast<HTREEITEM>(::SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        QvController::CBaseController* server = GetController();
        const std::string text = GetMarketSelector().GetItemText(root);
        const CVarType code = server ? server->DictionaryCode("markets", CVarType(text.c_str())) : CVarType();
        if (servers && !code.IsEmpty()) servers->SetCurrentMarket(0, code.GetString());
        return false;
    }
    // The account shown belongs to the connector, so only the instrument is looked up again.
    if (m_outside) {
        OnInstrumentChanged();
        return true;
    }
    // Accounts are listed only if the model has an id for this client on this market. Otherwise
    // the notice names the market as the reason, unlike the one from FillAccounts, which names the
    // user.
    if (model && model->HasIdForKey(market.code, model->GetCurrentClient().id))
        FillAccounts(model->GetCurrentClient().id);
    else
        ShowOnly(IDC_STW_ACCOUNT, Resource(IDS_ORDER_NO_ACCOUNT_MARKET), false);
    OnInstrumentChanged();
    return true;
}

// ---- the instrument ----

void COperatingStrategyTradeWindowDlg::OnInstrumentChanged() {
    QvModel::CModel* model = GetModel();
    if (!model || !m_hWnd) return;
    const std::string market = model->GetCurrentMarketCode();
    // m_instrument is replaced even when the lookup fails. Its rowId is then -1, and this is what
    // makes Send refuse the order.
    m_instrument = model->GetInstrumentBySecCode(market, Text(IDC_STW_INSTRUMENT));
    if (m_instrument.rowId == -1) return;
    m_price.SetStep(m_instrument.minStep);
    // A longer name is cut at the buffer's end. Name ABC with a lot of 10 gives "ABC(лот=10 шт.)".
    char text[200];
    std::snprintf(text, sizeof text, "%s(лот=%d шт.)", m_instrument.name.c_str(),
                  static_cast<int>(m_instrument.lotSize));
    ::SetDlgItemText(m_hWnd, IDC_STW_LOT_GROUP, text);
    ShowQuote();
    ::SetWindowText(m_hWnd, ("Стратегия управляющего " + m_instrument.shortName).c_str());
    // The position belongs to client, strategy and instrument together, so a new instrument needs
    // a new search.
    RefreshPosition();
}

// The instrument's row of the board's quotes: a table, row or field that is missing changes nothing.
void COperatingStrategyTradeWindowDlg::ShowQuote() {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    CServerController* server = services ? services->GetServerController(0) : nullptr;
    CServerDataSource* source = server ? server->GetServerDataSource() : nullptr;
    const std::string name = server ? server->GetMarketTableName(m_instrument.board, 1) : std::string();
    QvDb2::CTable* quotes = source && !name.empty() ? source->GetTable((name + "*").c_str()) : nullptr;
    if (!quotes) return;
    // The offer is the ask of a table that names it so.
    const char* ask = quotes->GetColumnIndex("I_ASK", -1) >= 0 ? "I_ASK" : "I_OFFER";
    // All three columns are checked before any label is written, so the labels never show values
    // of a new instrument beside those of the old one.
    for (const char* acronym : {"I_LAST", "I_BID", ask})
        if (quotes->GetColumnIndex(acronym, -1) < 0) return;
    // The key is found by name and board together; a negative key means the board has no such row.
    const std::int32_t key = quotes->FindIndexedKey(m_instrument.name.c_str(), m_instrument.board.c_str());
    if (key < 0) return;
    QvDb2::CRow row;
    // The row can be missing although its key was found. A Win32::CException then leaves the
    // labels untouched.
    try {
        row = quotes->GetRow(CVarType(static_cast<int>(key)));
    } catch (const Win32::CException&) {
        return;
    }
    char format[16];
    // Builds a format inside a format: the doubled percent sign prints as one. With 2 decimal
    // places the result is "%.2lf", and 101.5 is shown as 101.50, in line with the price step.
    std::snprintf(format, sizeof format, "%%.%dlf", GetDecimalPlaces(m_instrument.minStep));
    const auto show = [&](int id, const char* acronym) {
        char shown[64];
        std::snprintf(shown, sizeof shown, format, RowField(*quotes, row, acronym).GetDouble());
        ::SetDlgItemText(m_hWnd, id, shown);
    };
    show(IDC_STW_BID, "I_BID");
    show(IDC_STW_LAST, "I_LAST");
    show(IDC_STW_ASK, ask);
}

void COperatingStrategyTradeWindowDlg::RefreshPosition() {
    // Two servers take part. The route services' server knows the name of the positions table for
    // the current market, while the rows come from the trading server's controller. If either is
    // missing, the method stops without touching the screen.
    app::IServerAccess* servers = AutoStrategyServices().servers;
    QvModel::CModel* model = GetModel();
    app::IServerController* trading = servers ? servers->GetTradingServerController() : nullptr;
    connectors::IRouteServices* services = connectors::GetRouteServices();
    // Server 1 is used only when the Qv connector is active and that server really exists; in all
    // other cases server 0 names the table.
    const bool qv = ConnectorsManager::IsQvConnectorActive() && services && services->GetServerController(1);
    CServerController* server = services ? services->GetServerController(qv ? 1 : 0) : nullptr;
    if (!model || !trading || !server) return;
    const std::string name = server->GetMarketTableName(model->GetCurrentMarketCode(), 34);
    QvDb2::CTable* table = name.empty() ? nullptr : ServerTable(trading, name.c_str());
    if (!table) return;
    const std::string instrument = Text(IDC_STW_INSTRUMENT);
    // The selector shows the clients' logins (a client without one by its full name).
    const std::string chosen = Text(IDC_EDITOR_CLIENT);
    // The client is found by comparing texts, so this comparison must follow the same rule as the
    // selector: the login, or the full name when there is no login. If no client has the chosen
    // text, -1 remains.
    std::int64_t client = -1;
    QvModel::CClientMap clients;
    model->GetClients(clients);
    for (const auto& [id, info] : clients)
        if ((info.login.empty() ? info.fullName : info.login) == chosen) client = info.id;
    const std::int64_t strategy = GetSelectedStrategy();
    bool found = false;
    // The callback cannot stop the walk, so the flag makes later rows return at once and the first
    // matching row wins.
    table->ForEachRow([&](const QvDb2::CRow& row) {
        if (found || RowField(*table, row, "I_CLIENT_NAME").GetInt64() != client ||
            RowField(*table, row, "I_STRATEGYID").GetInt64() != strategy)
            return;
        // Not every positions table has I_NAME; those without it give the instrument code in
        // I_SHORTNAME.
        const std::string code = table->GetColumnIndex("I_NAME", -1) >= 0
                                     ? RowField(*table, row, "I_NAME").GetString()
                                     : RowField(*table, row, "I_SHORTNAME").GetString();
        if (code != instrument) return;
        found = true;
        ::SetDlgItemText(m_hWnd, IDC_STW_POSITION, RowText(*table, row, "I_CURRENT_PORTFOLIO").c_str());
    });
}

// ---- the direction ----

void COperatingStrategyTradeWindowDlg::SetDirection(int direction) {
    // The chosen button is coloured and held down, the other is released and gets the face colour;
    // kNone releases both. BM_SETSTATE changes the look without sending a click, so OnCommand is
    // not entered again.
    m_direction = direction;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const auto paint = [&](CColoredButtonCtrl& button, bool chosen, COLORREF colour) {
        button.m_normalColor = button.m_pressedColor = chosen ? colour : face;
        ::SendMessage(button.m_hWnd, BM_SETSTATE, chosen ? 1 : 0, 0);
        ::InvalidateRect(button.m_hWnd, nullptr, TRUE);
        ::UpdateWindow(button.m_hWnd);
    };
    paint(m_buyButton, direction == kBuy, kBuyColour);
    paint(m_sellButton, direction == kSell, kSellColour);
}

// ---- sending ----

bool COperatingStrategyTradeWindowDlg::Send() {
    // The form is checked in a fixed order, instrument, price, quantity, strategy, then the values
    // themselves, and the first failure is shown and ends the attempt. Nothing is written to an
    // order description until all checks have passed.
    app::IMessages* messages = AutoStrategyServices().messages;
    QvModel::CModel* model = GetModel();
    if (!messages || !model) return false;
    // Shows the error, moves the focus to the field at fault unless the id is 0, and always yields
    // false so that a check can return it directly.
    const auto refuse = [&](UINT text, int focus) {
        messages->MessageBoxById(MB_OK | MB_ICONERROR, text, IDS_ORDER_ERROR);
        if (focus) ::SetFocus(GetDlgItem(focus));
        return false;
    };
    // Both tests are needed: the text may have been cleared after a good lookup, or the lookup may
    // have failed for the text that is there.
    if (Text(IDC_STW_INSTRUMENT).empty() || m_instrument.rowId == -1)
        return refuse(IDS_ORDER_NO_INSTRUMENT, 0);
    std::string priceText = Text(IDC_STW_PRICE);
    const std::string quantityText = Text(IDC_STW_QUANTITY);
    // A decimal comma is accepted: "101,5" becomes "101.5". The changed text serves both as the
    // number and as d.priceText, so the two agree.
    for (char& c : priceText)
        if (c == ',') c = '.';
    if (priceText.empty()) return refuse(IDS_ORDER_NO_PRICE, IDC_STW_PRICE);
    if (quantityText.empty()) return refuse(IDS_ORDER_NO_QUANTITY, IDC_STW_QUANTITY);
    // Nothing goes for no strategy, and no limit order without a price above nothing.
    const std::int64_t strategy = GetSelectedStrategy();
    if (strategy < 0) {
        messages->MessageBoxText(m_hWnd, "Не выбрана стратегия", Resource(IDS_ORDER_ERROR),
                                 MB_OK | MB_ICONERROR);
        return false;
    }
    const double price = TypedNumberOr(priceText, 0);
    // Written as a negation so that a NaN is refused too. Text that is not a number arrives here
    // as 0 and gets the same answer.
    if (!(price > 0)) return refuse(IDS_ORDER_NO_PRICE, IDC_STW_PRICE);
    // Whole lots, at least one: "1,5" is no quantity.
    const double typedLots = TypedNumberOr(quantityText, 0);
    // 0.5 fails the first test, 1.5 the second because its floor is 1, and a NaN also fails the
    // second since it never equals itself. The upper limit lies just under 2^63, about 9.223e18,
    // beyond which the cast to long long below would be undefined.
    if (typedLots < 1 || typedLots != std::floor(typedLots) || typedLots > 9.2e18)
        return refuse(IDS_ORDER_NO_QUANTITY, IDC_STW_QUANTITY);
    const auto lots = static_cast<long long>(typedLots);

    SOrderDescription d;
    d.requestKind = 1;
    // The instrument's own board is preferred; the current market stands in when the instrument
    // carries none.
    const std::string board = m_instrument.board.empty() ? model->GetCurrentMarketCode() : m_instrument.board;
    if (ConnectorsManager::IsQvConnectorActive()) {
        d.clientId = model->GetCurrentClientId();
    } else {
        // An outside connector's client is a code: it is looked up, never read as a number.
        d.clientCode = Text(IDC_EDITOR_CLIENT);
        d.clientId = -1;
    }
    std::vector<QvModel::CAccount> accounts;
    if (model->GetAccounts(static_cast<LONG>(model->GetCurrentClientId()), board, accounts) == 0)
        d.account.clear();
    else if (ConnectorsManager::IsQvConnectorActive())
        d.account = accounts.front().GetDisplayText();
    else
        d.account = ::IsWindowEnabled(GetDlgItem(IDC_STW_ACCOUNT)) ? Text(IDC_STW_ACCOUNT) : std::string();
    d.accountGiven = d.account.empty() ? 0 : 1;
    connectors::FillOrderInstrument(d, &m_instrument);
    d.direction = (::SendMessage(m_buyButton.m_hWnd, BM_GETSTATE, 0, 0) & BST_PUSHED) ? 1 : 2;
    d.orderType = 2;
    d.price = price;
    d.priceText = priceText;
    d.quantity = lots;
    d.quantityFlags = STradeFigures::kLotsGiven;
    d.useMargin = 1;
    // Strategy 17 gives "Str17". The id is not negative here, so three letters, at most 19 digits
    // and the terminator fit the buffer.
    char reference[32];
    std::snprintf(reference, sizeof reference, "Str%lld", static_cast<long long>(strategy));
    d.source = reference;
    connectors::IRouteServices* services = connectors::GetRouteServices();
    // If the strategies service is the external systems manager, the order goes through it. A null
    // service or another implementation makes the cast give null, and the order is sent directly
    // as a simple order.
    if (auto* manager = services ? dynamic_cast<CExtSystemsManager*>(&services->GetStrategies()) : nullptr)
        return manager->SendExplorerOrder(d, IAutoTradingHost::kSimpleOrder);
    return SendLiveOrder(CreateTmSimpleOrder(d));
}

void COperatingStrategyTradeWindowDlg::OnRequestedRow(const std::string& table, DWORD keyLow, DWORD keyHigh,
                                                      const QvDb2::CRow* row) {
    // Joins the two halves of the row key: high 1 and low 5 give 4294967301. The high half is
    // widened before the shift, which would otherwise push its bits out of 32.
    const std::int64_t key = (static_cast<std::int64_t>(keyHigh) << 32) | keyLow;
    // Answers for other tables or other rows are ignored, as is one that comes while there is no
    // window.
    if (!m_hWnd || table != "S_STRATEGIES" || key != m_strategyRow) return;
    // An arrived row unlocks OK and the quantity; a null row means the strategy's data could not
    // be had, and the user is told.
    if (row) {
        ::EnableWindow(GetDlgItem(IDOK), TRUE);
        m_quantity.EnableWindow(true);
        return;
    }
    if (app::IMessages* messages = AutoStrategyServices().messages)
        messages->ShowError(Resource(IDS_ORDER_ERROR), Resource(IDS_ORDER_NO_DATA), 0, 0, true, true);
}

// ---- messages ----

BOOL COperatingStrategyTradeWindowDlg::OnCommand(WORD id, WORD code, HWND control) {
    if (code == BN_CLICKED && (id == IDC_STW_BUY || id == IDC_STW_SELL || id == IDC_STW_NO_DIRECTION)) {
        SetDirection(id == IDC_STW_BUY ? kBuy : id == IDC_STW_SELL ? kSell : kNone);
        return TRUE;
    }
    // Sent when the user picks a line, not when the program sets one, so following one list with
    // the other does not come back here as a loop.
    if (code == CBN_SELCHANGE) {
        if (id == IDC_STW_INSTRUMENT) {
            OnInstrumentChanged();
            return TRUE;
        }
        if (id == IDC_STW_STRATEGY_NAME || id == IDC_STW_STRATEGY_CODE) {
            // The list the user touched is the source and the other one is the target.
            FollowStrategy(id, id == IDC_STW_STRATEGY_NAME ? IDC_STW_STRATEGY_CODE : IDC_STW_STRATEGY_NAME);
            return TRUE;
        }
    }
    return CQvDlgBase::OnCommand(id, code, control);
}

BOOL COperatingStrategyTradeWindowDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam,
                                                            LPARAM lParam, LRESULT& result) {
    // A static control asks for its colours before it is drawn. Bid and ask get coloured text on a
    // transparent background, so the face brush shows behind the digits; the other statics go to
    // the base.
    if (message == WM_CTLCOLORSTATIC) {
        const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        if (id == IDC_STW_BID || id == IDC_STW_ASK) {
            const HDC dc = reinterpret_cast<HDC>(wParam);
            ::SetTextColor(dc, id == IDC_STW_BID ? kBidText : kAskText);
            ::SetBkMode(dc, TRANSPARENT);
            // The returned brush fills the background. Windows does not free it, so one brush can
            // serve every repaint.
            result = reinterpret_cast<LRESULT>(m_faceBrush);
            return TRUE;
        }
    }
    return CQvDlgBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// The factory is registered under the same string that GetEditorClass returns. It finds only the
// strategy's name; the server and the row key reach the dialog separately, through SetEditContext.
void RegisterStrategyTradeWindow(app::IWindowOpeners& openers) {
    openers.RegisterRowEditor("COperatingStrategyTradeWindowDlg", [](const SEditRowRequest& request) {
        // The strategy's name from its row; a row that cannot be read gives none.
        std::string name;
        app::IServerAccess* servers = AutoStrategyServices().servers;
        if (QvDb2::CTable* table =
                servers ? ServerTable(servers->GetServerController(request.m_nServer), "S_STRATEGIES")
                        : nullptr) {
            try {
                name =
                    SStrategyInfo(*table, table->GetRow(CVarType(static_cast<long long>(request.m_nRowKey))))
                        .name;
            } catch (...) {
            }
        }
        return std::unique_ptr<app::IRowEditor>(std::make_unique<COperatingStrategyTradeWindowDlg>(name));
    });
}
