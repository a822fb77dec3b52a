/*
 * Runs the dialog in which a user sets up or changes one alert row, and sends that row through the
 * order gate. The base editor reports client, market and stored row; each report refills the
 * controls, which hold nearly all of the state. Whether a control is enabled counts as data here:
 * ApplyCondition and OnInitDialog switch fields off, and Confirmation and OnSend then leave those
 * fields out. Each change of the level's text passes through SnapLevelToStep before OnSend reads
 * the text back. Market, client and instrument have to be set in that order, as each one refills
 * or steers the next.
 */
#include "terminal/orders/ui/TabEditStoplossAlert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/controls/NumericText.h"
#include "terminal/foundation/Exception.h"
#include "terminal/orders/OrderSending.h"
#include "terminal/orders/OrderServices.h"
#include "terminal/orders/StopOrders.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/res/orders/StopResource.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"

namespace {

constexpr int kAlertHelpTopic = 10015;

// Without a main window or settings the answer is yes, so a question is asked rather than silently
// skipped.
bool AlertWarningOn(const char* name) {
    app::IMainWindowServices* window = OrderServices().window;
    CSettings* settings = window ? window->GetSettings() : nullptr;
    return !settings || settings->IsWarningOn(name);
}

// Gives an empty string when the message service is absent, so callers can join the result to
// other text without a check.
std::string AlertLoad(unsigned id) {
    app::IMessages* messages = OrderServices().messages;
    return messages ? messages->LoadString(id) : std::string();
}

// A number as every typed figure is read.
bool ParseLevel(const std::string& text, double& value) {
    // On failure value is left as it was. Infinity and NaN are refused too, since neither can be
    // put on a price grid.
    const std::optional<double> parsed = ReadTypedNumber(text);
    if (!parsed || !std::isfinite(*parsed)) return false;
    value = *parsed;
    return true;
}

}  // namespace

UINT CTabEdit_StoplossAlert::GetDialogId() const { return IDD_STOPLOSS_ALERT; }

std::string CTabEdit_StoplossAlert::Text(int id) const { return platform::ui::WindowText(GetDlgItem(id)); }

// A third, indeterminate state of a button would count as not checked.
bool CTabEdit_StoplossAlert::Checked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }

void CTabEdit_StoplossAlert::Check(int id, bool on) {
    ::CheckDlgButton(m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// m_editLevel is attached to its window early on, because the steps below set its step and enable
// or disable it. The defaults are set for a new alert alone; the other operations get their radio
// buttons and checks from FillControlsFromRow.
BOOL CTabEdit_StoplossAlert::OnInitDialog(HWND, LPARAM) {
    SetEditorIcon(IDI_STOPLOSS_ALERT);
    m_editLevel.ModifyEditStyle(0, kEditNumeric);
    m_editLevel.SubclassWindow(GetDlgItem(IDC_STOP_LEVEL));
    // The program chooses the account: the client's first on the market.
    ::ShowWindow(GetDlgItem(IDC_STOP_ACCOUNT), SW_HIDE);
    InitDialogControls();
    const SEditRowRequest& context = GetEditContext();
    app::IServerAccess* servers = OrderServices().servers;
    // CheckDlgButton sends no BN_CLICKED, so OnCommand does not run for these checks and
    // ApplyCondition has to be called by hand to bring the fields in line with the radio button.
    if (context.m_nOperation == SEditRowRequest::kNew) {
        Check(IDC_STOP_PRICE_LEVEL, true);
        ApplyCondition(IDC_STOP_PRICE_LEVEL);
        Check(IDC_ALERT_ABOVE, true);
        Check(IDC_STOP_EXPIRES, true);
    }
    ::EnableWindow(GetDlgItem(IDC_STOP_EXPIRY), Checked(IDC_STOP_EXPIRES));
    // A stored alert is changed in place when sent; until then it stays as it is.
    if (context.m_nOperation == SEditRowRequest::kEdit || context.m_nOperation == SEditRowRequest::kMove)
        ::SetWindowText(m_hWnd, (AlertLoad(IDS_STOP_EDIT_ALERT) + " " + std::to_string(context.m_nRowKey)).c_str());
    // The cast gives null when the editor's server is of another type; the lock box then stays as
    // the dialog template made it.
    CServerController* server = dynamic_cast<CServerController*>(GetServer());
    QvModel::CModel* model = GetModel();
    if (server && model && server->IsConnected()) {
        const QvModel::SClientInfo me = model->GetClient(server->GetCurrentClientId());
        // The lock box stays for brokerStatus -1, and for brokerStatus 4 with brokerCode 0. Status
        // 4 with code 7, or status 1 with code 0, hides it. Disabling it matters as much as
        // hiding: OnSend and FillControlsFromRow test the enabled state before they touch
        // I_ORDER_TYPE.
        if (me.brokerStatus != -1 && (me.brokerCode != 0 || me.brokerStatus != 4)) {
            ::EnableWindow(GetDlgItem(IDC_STOP_LOCK), FALSE);
            ::ShowWindow(GetDlgItem(IDC_STOP_LOCK), SW_HIDE);
        }
    }
    // A new alert may come with values to start from: the instrument's code, then the direction,
    // then the level. With one or two values only the instrument is selected, since the direction
    // and level are read together.
    if (context.m_nOperation == SEditRowRequest::kNew && !context.m_values.empty() && model) {
        const std::string market =
            context.m_strMarket.empty() ? model->GetCurrentMarketCode() : context.m_strMarket;
        const std::string code = QvOrder::ValueText(context.m_values[0]);
        const SSecurityInfo info = model->GetInstrumentBySecCode(market, code);
        // The market is switched before the instrument is looked for in the combo. OnClientChanged
        // refills that combo for the current market, and a later refill would lose the selection.
        if (servers && market != model->GetCurrentMarketCode()) servers->SetCurrentMarket(0, market.c_str());
        ::SendDlgItemMessage(m_hWnd, IDC_EDITOR_INSTRUMENT, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(code.c_str()));
        if (context.m_values.size() >= 3) {
            // Zero stands for "above"; any other number checks "below".
            const bool above = context.m_values[1].GetULong() == 0;
            Check(IDC_ALERT_ABOVE, above);
            Check(IDC_ALERT_BELOW, !above);
            // A rowId of -1 means the instrument was not found, and the edit then keeps the step
            // it had. The text written next raises EN_CHANGE, so a level given by the caller goes
            // through SnapLevelToStep just as a typed one does.
            if (info.rowId != -1) m_editLevel.SetStep(info.minStep);
            ::SetDlgItemText(m_hWnd, IDC_STOP_LEVEL, QvOrder::ValueText(context.m_values[2]).c_str());
        }
    }
    return TRUE;
}

BOOL CTabEdit_StoplossAlert::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                  LRESULT& result) {
    // Help requests are taken before the base class sees them; everything else goes on to it
    // unchanged.
    if (OpenHelpOnRequest(message, wParam, kAlertHelpTopic)) {
        result = TRUE;
        return TRUE;
    }
    return CQvDlgBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// False means the call was not handled: there is no window yet, or the client has neither login
// nor full name. A client without accounts still returns true, with the instrument combo turned
// into a disabled notice.
bool CTabEdit_StoplossAlert::OnClientChanged(const QvModel::SClientInfo& client) {
    if (!m_hWnd || (client.login.empty() && client.fullName.empty())) return false;
    QvModel::CModel* model = GetModel();
    const std::string market = model ? model->GetCurrentMarketCode() : std::string();
    ::EnableWindow(GetDlgItem(IDC_EDITOR_INSTRUMENT), TRUE);
    // The combo was enabled again just above because an earlier client without accounts may have
    // left it disabled. The result is kept for OnSend, which refuses to send without an account.
    m_hasAccounts = FillAccountCombo(market, client.id, IDC_STOP_ACCOUNT);
    const HWND instruments = GetDlgItem(IDC_EDITOR_INSTRUMENT);
    if (!m_hasAccounts) {
        ::SendMessage(instruments, CB_RESETCONTENT, 0, 0);
        const std::string none = AlertLoad(IDS_ORDER_NO_ACCOUNT_USER);
        ::SendMessage(instruments, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none.c_str()));
        ::SendMessage(instruments, CB_SETCURSEL, 0, 0);
        ::EnableWindow(instruments, FALSE);
        return true;
    }
    FillInstrumentCombo(market, IDC_EDITOR_INSTRUMENT);
    // Filling a combo by program sends no CBN_SELCHANGE, so the price step of the newly listed
    // instrument is fetched here.
    OnInstrumentSelected();
    return true;
}

// Looks for a client that has an account on the new market. If there is none, both the instrument
// and client combos are disabled and the instrument combo shows the notice; otherwise both are
// enabled again and that client is made current if it is not already.
bool CTabEdit_StoplossAlert::OnMarketChanged(const QvModel::CMarket& market) {
    if (!m_hWnd) return false;
    QvModel::CModel* model = GetModel();
    app::IServerAccess* servers = OrderServices().servers;
    if (!model) return true;
    const QvModel::SClientInfo client = QvOrder::ClientWithAccount(*model, market.code);
    const HWND instruments = GetDlgItem(IDC_EDITOR_INSTRUMENT);
    if (client.id == -1) {
        ::SendMessage(instruments, CB_RESETCONTENT, 0, 0);
        const std::string none = AlertLoad(IDS_STOP_NO_CLIENTS);
        ::SendMessage(instruments, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none.c_str()));
        ::SendMessage(instruments, CB_SETCURSEL, 0, 0);
        ::EnableWindow(instruments, FALSE);
        ::EnableWindow(GetDlgItem(IDC_EDITOR_CLIENT), FALSE);
        // OnSend tests this flag first, so the notice now standing in the combo is not taken for
        // an instrument's code.
        m_hasAccounts = false;
        return true;
    }
    ::EnableWindow(instruments, TRUE);
    ::EnableWindow(GetDlgItem(IDC_EDITOR_CLIENT), TRUE);
    // Set before the client is switched, so that a value OnClientChanged stores during the switch
    // is not overwritten afterwards.
    m_hasAccounts = true;
    OnInstrumentSelected();
    // A client who is already current needs no switch, so in that case the account combo is filled
    // here directly for the new market.
    if (client.id != model->GetCurrentClient().id && servers)
        servers->SetCurrentClient(client.id);
    else
        m_hasAccounts = FillAccountCombo(market.code, client.id, IDC_STOP_ACCOUNT);
    return true;
}

// Turns the chosen condition into enabled fields. The price level uses market, instrument,
// direction and level; IDC_STOP_MARGIN_SET leaves only the level of these; IDC_STOP_MARGIN_ALLOWED
// disables the level as well. It does not check the radio button, so callers that choose by
// program do that themselves.
void CTabEdit_StoplossAlert::ApplyCondition(int radio) {
    const bool price = radio == IDC_STOP_PRICE_LEVEL;
    for (int id : {IDC_EDITOR_MARKET, IDC_EDITOR_INSTRUMENT, IDC_ALERT_ABOVE, IDC_ALERT_BELOW})
        ::EnableWindow(GetDlgItem(id), price ? TRUE : FALSE);
    m_editLevel.EnableWindow(radio != IDC_STOP_MARGIN_ALLOWED);
    ::SetDlgItemText(m_hWnd, IDC_STOP_LEVEL_BOX,
                     AlertLoad(price ? IDS_STOP_MARKET_LEVEL : IDS_STOP_MARGIN_LEVEL).c_str());
}

void CTabEdit_StoplossAlert::OnInstrumentSelected() {
    QvModel::CModel* model = GetModel();
    if (!model) return;
    const SSecurityInfo info =
        model->GetInstrumentBySecCode(model->GetCurrentMarketCode(), Text(IDC_EDITOR_INSTRUMENT));
    // An unknown code, such as an empty combo gives, leaves the previous step in force.
    if (info.rowId == -1) return;
    m_editLevel.SetStep(info.minStep);
    m_editLevel.RefreshSpin();
}

// Runs on each change of the level's text and keeps m_level equal to the number last understood.
// Text that does not parse brings a beep and leaves both m_level and the edit alone, so the user
// can go on typing.
void CTabEdit_StoplossAlert::SnapLevelToStep() {
    // Writing the grid's text back changes the edit again; that change finds the level on the grid.
    if (m_snapping) return;
    double value = 0;
    if (!ParseLevel(Text(IDC_STOP_LEVEL), value)) {
        ::MessageBeep(MB_OK);
        return;
    }
    // Stored before the grid is tried, so that m_level holds the typed number even when SnapToGrid
    // returns false and the method ends there.
    m_level = value;
    QvModel::CModel* model = GetModel();
    const SSecurityInfo info =
        model ? model->GetInstrumentBySecCode(model->GetCurrentMarketCode(), Text(IDC_EDITOR_INSTRUMENT))
              : SSecurityInfo();
    double snapped = value;
    if (!QvOrder::SnapToGrid(value, info.rowId == -1 ? 0 : info.minStep, snapped)) return;
    char text[40];
    // Fifteen significant digits drop the noise of binary fractions: 0.1 + 0.2 is held as
    // 0.30000000000000004 but is written as 0.3. The longest such text, with sign and exponent, is
    // far shorter than the buffer.
    std::snprintf(text, sizeof text, "%.*g", 15, snapped);
    m_level = snapped;
    // Text already on the grid is not written again, which would move the caret while the user
    // types and count as a rewrite.
    if (Text(IDC_STOP_LEVEL) == text) return;
    // EN_CHANGE arrives before SetDlgItemText returns, so the flag need only be up for the length
    // of that call.
    m_snapping = true;
    ++m_rewrites;
    if (!::SetDlgItemText(m_hWnd, IDC_STOP_LEVEL, text)) ::MessageBeep(MB_OK);
    m_snapping = false;
}

// Builds the question from the controls as they stand when it is asked. Level, market, instrument
// and lock appear only if visible and enabled: with IDC_STOP_MARGIN_ALLOWED chosen, the first
// three are left out because ApplyCondition disabled them.
std::string CTabEdit_StoplossAlert::Confirmation() {
    using QvOrder::AppendLine;
    std::string text = "Вы уверены, что хотите выставить алерт с параметрами:\n";
    AppendLine(text, Text(IDC_ALERT_BOX), Text(IDC_EDITOR_CLIENT));
    // The price level is the fallback when neither margin button is checked, the same fallback
    // that FillControlsFromRow uses.
    const int condition = Checked(IDC_STOP_MARGIN_ALLOWED) ? IDC_STOP_MARGIN_ALLOWED
                          : Checked(IDC_STOP_MARGIN_SET)   ? IDC_STOP_MARGIN_SET
                                                           : IDC_STOP_PRICE_LEVEL;
    text += "\n" + Text(condition) + " " + Text(Checked(IDC_ALERT_ABOVE) ? IDC_ALERT_ABOVE : IDC_ALERT_BELOW);
    const HWND level = GetDlgItem(IDC_STOP_LEVEL);
    if (::IsWindowVisible(level) && ::IsWindowEnabled(level)) text += ": " + Text(IDC_STOP_LEVEL);
    const HWND market = GetDlgItem(IDC_EDITOR_MARKET);
    if (::IsWindowVisible(market) && ::IsWindowEnabled(market))
        AppendLine(text, Text(IDC_ALERT_MARKET_LABEL), GetMarketSelector().GetSelectedText());
    const HWND instrument = GetDlgItem(IDC_EDITOR_INSTRUMENT);
    if (::IsWindowVisible(instrument) && ::IsWindowEnabled(instrument))
        AppendLine(text, Text(IDC_ALERT_INSTRUMENT_LABEL), Text(IDC_EDITOR_INSTRUMENT));
    if (Checked(IDC_STOP_EXPIRES)) AppendLine(text, Text(IDC_STOP_EXPIRES), Text(IDC_STOP_EXPIRY));
    const HWND lock = GetDlgItem(IDC_STOP_LOCK);
    if (::IsWindowVisible(lock) && ::IsWindowEnabled(lock))
        AppendLine(text, Text(IDC_STOP_LOCK), Checked(IDC_STOP_LOCK) ? "Да" : "Нет");
    return text;
}

// Checks the input, fills a row and hands it to SendOrders. Each refusal returns before
// CloseDialog, so the dialog stays open with what was entered.
void CTabEdit_StoplossAlert::OnSend() {
    app::IMessages* messages = OrderServices().messages;
    QvModel::CModel* model = GetModel();
    if (!messages || !model) return;
    // This check has to come before the one for an empty instrument: without accounts the combo
    // holds the notice's text, which is not empty and would pass.
    if (!m_hasAccounts) {
        messages->MessageBoxByIdEx(m_hWnd, MB_ICONERROR | MB_OK, IDS_ORDER_NEED_ACCOUNT, IDS_ORDER_ERROR);
        return;
    }
    if (Text(IDC_EDITOR_INSTRUMENT).empty()) {
        messages->MessageBoxById(MB_ICONERROR | MB_OK, IDS_ORDER_NO_INSTRUMENT, IDS_ORDER_ERROR);
        ::SetFocus(GetDlgItem(IDC_EDITOR_INSTRUMENT));
        return;
    }
    // A disabled level is neither demanded here nor sent below, so IDC_STOP_MARGIN_ALLOWED goes
    // out without I_ALERT_LEVEL.
    const bool levelOn = ::IsWindowEnabled(GetDlgItem(IDC_STOP_LEVEL)) != FALSE;
    if (levelOn && Text(IDC_STOP_LEVEL).empty()) {
        messages->MessageBoxById(MB_ICONERROR | MB_OK, IDS_STOP_NO_LEVEL, IDS_ORDER_ERROR);
        ::SetFocus(GetDlgItem(IDC_STOP_LEVEL));
        return;
    }
    std::string account, brokerRef;
    // The account combo is hidden but still filled and selected by program; its text is split into
    // the code and the broker reference.
    SplitCodeAndName(Text(IDC_STOP_ACCOUNT), account, brokerRef);
    const std::string board = model->GetCurrentMarketCode();
    const std::string name = model->GetInstrumentBySecCode(board, Text(IDC_EDITOR_INSTRUMENT)).name;
    const SEditRowRequest& context = GetEditContext();
    try {
        QvDb2::CTable& table = FindEditedTable();
        QvDb2::CRow row(table);
        row.TrySetField(table, "I_DIRECTION",
                        CVarType(Checked(IDC_ALERT_ABOVE) ? QvOrder::kStopBuy : QvOrder::kStopSell));
        row.TrySetField(table, "I_NAME", CVarType(name.c_str()));
        row.TrySetField(table, "TRADEBOARD", CVarType(board.c_str()));
        row.TrySetField(table, "I_BROKERREF", CVarType(brokerRef.c_str()));
        row.TrySetField(table, "I_ACCOUNT", CVarType(account.c_str()));
        row.TrySetField(table, "I_SYSTEM", CVarType(QvOrder::kSystemAlert));
        QvOrder::SOrderAction action;
        connectors::IRouteServices* services = connectors::GetRouteServices();
        action.server = services ? services->GetServerController(context.m_nServer) : nullptr;
        action.owner = m_hWnd;
        action.caption = AlertLoad(IDS_ORDER_ERROR);
        // This is a reference into action.orders. Adding another order while it is in use could
        // leave it dangling.
        QvOrder::SGateOrder& alert = action.orders.emplace_back();
        alert.board = board;
        alert.secCode = Text(IDC_EDITOR_INSTRUMENT);
        alert.name = "алерт " + alert.secCode;
        if (levelOn)
            alert.figures.push_back(QvOrder::TypedFigure("I_ALERT_LEVEL", QvOrder::EFigure::kLevel, "Уровень",
                                                         Text(IDC_STOP_LEVEL)));
        // Written only if OnInitDialog left the lock box enabled; otherwise the row is sent
        // without an answer about who may remove the alert.
        if (::IsWindowEnabled(GetDlgItem(IDC_STOP_LOCK)))
            row.TrySetField(
                table, "I_ORDER_TYPE",
                CVarType(Checked(IDC_STOP_LOCK) ? QvOrder::kClientMayNotRemove : QvOrder::kClientMayRemove));
        // FillControlsFromRow maps these terms back to the radio buttons, so the two choices have
        // to be changed together.
        row.TrySetField(table, "I_ORDER_EXECUTION_TERM",
                        CVarType(Checked(IDC_STOP_PRICE_LEVEL)      ? QvOrder::kTermPriceLevel
                                 : Checked(IDC_STOP_MARGIN_ALLOWED) ? QvOrder::kTermMarginAllowed
                                                                    : QvOrder::kTermMarginSet));
        // Without the check I_SROK is not filled, and FillControlsFromRow takes an empty I_SROK as
        // "no expiry".
        if (Checked(IDC_STOP_EXPIRES)) DateToField(GetDlgItem(IDC_STOP_EXPIRY), row, table, "I_SROK");
        const std::string caption = AlertLoad(IDS_ORDER_CONFIRMATION);
        // The group is read from the stored row by its key, since the row built here does not
        // carry I_GROUPREF. Any answer but Yes leaves the method with nothing sent.
        if (AlertWarningOn("group_warning") && context.m_nOperation == SEditRowRequest::kMove) {
            const QvDb2::CRow stored = table.GetRow(CVarType(static_cast<long long>(context.m_nRowKey)));
            const std::string group = QvOrder::RowFieldText(stored, table, "I_GROUPREF");
            if (!group.empty() &&
                messages->MessageBoxText(m_hWnd, "Перемещение алерта из группы.\nID группы " + group, caption,
                                         MB_ICONQUESTION | MB_YESNO) != IDYES)
                return;
        }
        action.warning = "stoploss";
        // The lambda holds references to this method's locals, so it may be called only while
        // OnSend is running, as SendOrders does below.
        action.ask = [&] {
            return messages->MessageBoxText(m_hWnd, Confirmation(), caption, MB_ICONQUESTION | MB_YESNO) ==
                   IDYES;
        };
        alert.transaction = table.GetName();
        // Editing and moving carry the stored key, both in the row's first field and in the order.
        // New and copy carry none, so a copy does not point at the alert it was taken from.
        if (context.m_nOperation != SEditRowRequest::kNew && context.m_nOperation != SEditRowRequest::kCopy) {
            row.SetField(0, CVarType(static_cast<long long>(context.m_nRowKey)));
            alert.operation = "3";
            alert.key = context.m_nRowKey;
        }
        // Moved last, once all fields are in; row must not be read after this.
        alert.row = std::move(row);
        // What did not go is told, and the editor stays with what the user typed.
        if (!QvOrder::SendOrders(action)) return;
    } catch (const Win32::CException& e) {
        messages->ShowError(AlertLoad(IDS_ORDER_ERROR), e.GetMessage(), kEventError, 0, true, true);
        return;
    } catch (...) {
        messages->ShowError(AlertLoad(IDS_ORDER_ERROR), "Unknown error accessing table", kEventError, 0, true,
                            true);
        return;
    }
    // Reached only when SendOrders returned true.
    CloseDialog();
}

// Shows a stored row in the controls. The order is fixed: the market and client steer the
// instrument list, the instrument gives the price step, and only then may the level be written.
void CTabEdit_StoplossAlert::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    if (!m_hWnd) return;
    app::IServerAccess* servers = OrderServices().servers;
    QvModel::CModel* model = GetModel();
    if (!servers || !model) return;
    // A table without a TRADEBOARD column takes the market from the request that opened the
    // editor.
    const std::string board = table.GetColumnIndex("TRADEBOARD", -1) >= 0
                                  ? QvOrder::RowFieldText(row, table, "TRADEBOARD")
                                  : GetEditContext().m_strMarket;
    if (!board.empty()) servers->SetCurrentMarket(0, board.c_str());
    // The client's accounts fill the instrument combo again: the client first.
    const std::string client = QvOrder::RowFieldText(row, table, "I_CLIENT_NAME");
    if (!client.empty()) servers->SetCurrentClient(std::atoi(client.c_str()));
    // The instrument combo lists the instruments' codes, what I_NAME holds.
    const std::string name = QvOrder::RowFieldText(row, table, "I_NAME");
    // A start index of -1 searches the whole list. If the name is not listed, the combo keeps its
    // selection.
    const LRESULT listed =
        ::SendDlgItemMessage(m_hWnd, IDC_EDITOR_INSTRUMENT, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(name.c_str()));
    if (listed != CB_ERR) {
        ::SendDlgItemMessage(m_hWnd, IDC_EDITOR_INSTRUMENT, CB_SETCURSEL, static_cast<WPARAM>(listed), 0);
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the step is set by hand. It comes before the
        // level's text is written, because that write runs SnapLevelToStep for the instrument then
        // selected.
        OnInstrumentSelected();
    }
    const std::string expiry = QvOrder::RowFieldText(row, table, "I_SROK");
    Check(IDC_STOP_EXPIRES, !expiry.empty());
    if (!expiry.empty()) FieldToControl(GetDlgItem(IDC_STOP_EXPIRY), row, table, "I_SROK", nullptr);
    ::SetDlgItemText(m_hWnd, IDC_STOP_LEVEL, QvOrder::RowFieldText(row, table, "I_ALERT_LEVEL").c_str());
    // Any text other than "3", an empty one included, is shown as "below".
    const bool above = QvOrder::RowFieldText(row, table, "I_DIRECTION") == "3";
    Check(IDC_ALERT_ABOVE, above);
    Check(IDC_ALERT_BELOW, !above);
    if (::IsWindowEnabled(GetDlgItem(IDC_STOP_LOCK)))
        Check(IDC_STOP_LOCK, QvOrder::RowFieldText(row, table, "I_ORDER_TYPE") == "32");
    // An empty or unknown term ends as the price level: atoi gives 0 for text that is no number,
    // and the last branch takes whatever matches neither margin term.
    const int term = std::atoi(QvOrder::RowFieldText(row, table, "I_ORDER_EXECUTION_TERM").c_str());
    const int radio = term == QvOrder::kTermMarginSet       ? IDC_STOP_MARGIN_SET
                      : term == QvOrder::kTermMarginAllowed ? IDC_STOP_MARGIN_ALLOWED
                                                            : IDC_STOP_PRICE_LEVEL;
    for (int id : {IDC_STOP_MARGIN_ALLOWED, IDC_STOP_MARGIN_SET, IDC_STOP_PRICE_LEVEL})
        Check(id, id == radio);
    // Checks set by program send no BN_CLICKED, so the fields are enabled or disabled for the
    // stored condition here.
    ApplyCondition(radio);
}

// The expiry box, the condition buttons and the level's changes end here with TRUE. A change of
// instrument updates the step and then still goes to the base class.
BOOL CTabEdit_StoplossAlert::OnCommand(WORD id, WORD code, HWND control) {
    if (code == BN_CLICKED) {
        switch (id) {
            case IDC_STOP_EXPIRES:
                ::EnableWindow(GetDlgItem(IDC_STOP_EXPIRY), Checked(IDC_STOP_EXPIRES));
                return TRUE;
            case IDC_STOP_MARGIN_ALLOWED:
            case IDC_STOP_MARGIN_SET:
            case IDC_STOP_PRICE_LEVEL:
                ApplyCondition(id);
                return TRUE;
            default:
                break;
        }
    }
    if (code == EN_CHANGE && id == IDC_STOP_LEVEL) {
        SnapLevelToStep();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == IDC_EDITOR_INSTRUMENT) OnInstrumentSelected();
    return CQvDlgBase::OnCommand(id, code, control);
}
