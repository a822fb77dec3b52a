/*
 * Runs two editor dialogs of the back office: one assigns a client's markets to a trader or
 * trusted person, the other gives a client an account, an identifier and rights on a market. In
 * both, OnInitDialog fills the combos and lists, FillControlsFromRow lays an existing row over
 * them, and OnOK turns the controls back into table rows for StartBatch or SaveRowAs. The second
 * dialog depends on the market: OnMarketSelected stores its name, Board finds its code and Layout
 * shows the controls that code needs. For a broker, Layout also starts a chain from account to
 * reference to details, read from USERS_LIST. Because Layout and that chain reset controls, a
 * row's values have to be written after them.
 */
#include "terminal/backoffice/ui/AssignmentEditors.h"

#include <algorithm>
#include <set>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/ListBox.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/backoffice/ui/BackOfficeServices.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/backoffice/RejectListDiff.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"

namespace {

// Broker statuses of clients: a broker, a trusted person, a trader, and two kinds of users acting
// for their broker.
constexpr LONG kBroker = 1;
constexpr LONG kTrustedPerson = 2;
constexpr LONG kTrader = 3;
// CTabEdit_Traders replaces a user of either of these two statuses by its brokerCode. In
// CTabEdit_Users::Layout this first one, with a broker code of 0, also opens the account and the
// rights.
constexpr LONG kBrokersUser = 4;
constexpr LONG kBrokersOtherUser = 5;
// I_LOCKED: no rights for the client, rights.
constexpr int kLocked = 32;
// Written when the lock box is clear. On reading, a row is shown as locked on exactly kLocked, so
// a missing or different value leaves the box clear.
constexpr int kUnlocked = 33;

// The logged-in user of the editor's server.
LONG OwnClientId(QvController::CBaseController* controller) {
    // The cast of a null pointer or of another kind of controller gives null, so both cases end in
    // -1 instead of a client id.
    const auto* server = dynamic_cast<CServerController*>(controller);
    return server ? server->GetCurrentClientId() : -1;
}

// The combo's item of exactly that text (ignoring case) selected; false when there is none.
bool SelectExact(HWND combo, const std::string& text) {
    const LRESULT item = ::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(text.c_str()));
    // An empty text counts as no match, so a login that could not be read leaves the combo's
    // selection as it was.
    if (text.empty() || item == CB_ERR) return false;
    ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so a caller whose other controls depend on the
    // selection has to refresh them itself.
    return true;
}

}  // namespace

// ---- traders and trusted persons ----

UINT CTabEdit_Traders::GetDialogId() const { return IDD_TRADERS; }

// Each AddSection comes before the controls that go with it: the market and client of a row, then
// the two lists of markets with their move buttons, then the choice of person with the lock box,
// OK, Cancel and the answer line.
void CTabEdit_Traders::DefineGroups() {
    AddSection(IDC_ROW_MARKET, IDC_ROW_CLIENT);
    for (int id : {IDC_ROW_MARKET, IDC_ROW_CLIENT}) AddControl(id, true);
    AddSection(IDC_TRADERS_OFFERED_LABEL, IDC_TRADERS_CHOSEN_LABEL);
    for (int id : {IDC_TRADERS_OFFERED_LABEL, IDC_TRADERS_CHOSEN_LABEL, IDC_TRADERS_OFFERED, IDC_TRADERS_ADD,
                   IDC_TRADERS_REMOVE, IDC_TRADERS_CHOSEN})
        AddControl(id, true);
    AddSection(IDC_TRADERS_BLOCK, IDC_TRADERS_TRADER);
    for (int id : {IDC_TRADERS_BLOCK, IDC_TRADERS_TRADER, IDC_TRADERS_TRUSTED, IDC_TRADERS_IS_TRADER,
                   IDC_TRADERS_IS_TRUSTED, IDC_TRADERS_LOCKED, IDOK, IDCANCEL, IDC_EDITOR_ANSWER})
        AddControl(id, true);
    AddControl(IDC_TRADERS_HIDDEN, true);
}

// The person combos are filled here because FillControlsFromRow finds a row's person by searching
// them for the login; a person missing from them cannot be shown or edited.
BOOL CTabEdit_Traders::OnInitDialog(HWND, LPARAM) {
    Init();
    const SEditRowRequest& context = GetEditContext();
    const bool adds =
        context.m_nOperation == SEditRowRequest::kNew || context.m_nOperation == SEditRowRequest::kCopy;
    QvModel::CModel* model = GetModel();
    // An edited row's markets are its own: the lists fold away.
    SetSectionHidden(kMarketsSection, !adds);
    if (adds && model) {
        std::vector<std::string> names;
        // Markets without a name are left out, since the lists hold names and OnOK has to find the
        // code again from the name.
        for (const std::string& code : model->GetServerMarkets())
            if (const std::string name = model->GetMarket(code).name; !name.empty()) names.push_back(name);
        const HWND offered = GetDlgItem(IDC_TRADERS_OFFERED);
        AddMissingTexts(offered, names);
        const std::string current = model->GetCurrentMarket().name;
        // The current market starts out chosen, and it is moved, not copied, so a name stands in
        // one list at a time. With A, B and C offered and B current, the chosen list gets B and
        // the offered one keeps A and C. If the current market is not among the server's, nothing
        // is chosen beforehand.
        if (std::find(names.begin(), names.end(), current) != names.end()) {
            AddMissingTexts(GetDlgItem(IDC_TRADERS_CHOSEN), {current});
            RemoveTexts(offered, {current});
        }
    }
    ::SetDlgItemText(m_hWnd, IDC_TRADERS_HIDDEN, "Трейдеры");
    SetControlVisible(GetDlgItem(IDC_TRADERS_HIDDEN), false);
    // The owner of the traders: the logged-in user, or the broker it acts for.
    LONG owner = OwnClientId(GetController());
    if (model) {
        const QvModel::SClientInfo own = model->GetClient(owner);
        // A user of status 4 with broker code 17 sees the traders of client 17; a broker keeps its
        // own id as owner.
        if (own.brokerStatus == kBrokersUser || own.brokerStatus == kBrokersOtherUser) owner = own.brokerCode;
        QvModel::CClientMap clients;
        model->GetClients(clients);
        for (const auto& [id, client] : clients) {
            // The login is the text by which OnOK gets back to the client, so a client without one
            // could not be picked and is skipped.
            if (client.brokerCode != owner || client.login.empty()) continue;
            // Zero stands for the remaining statuses, which go into neither combo.
            const int combo = client.brokerStatus == kTrader          ? IDC_TRADERS_TRADER
                              : client.brokerStatus == kTrustedPerson ? IDC_TRADERS_TRUSTED
                                                                      : 0;
            if (combo)
                ::SendDlgItemMessage(m_hWnd, combo, CB_ADDSTRING, 0,
                                     reinterpret_cast<LPARAM>(client.login.c_str()));
        }
    }
    // The counts decide what can be chosen: a kind with no persons has its radio button disabled,
    // and with no persons at all both combos and OK are disabled too, as there is nobody to
    // assign.
    const bool trusted = ::SendDlgItemMessage(m_hWnd, IDC_TRADERS_TRUSTED, CB_GETCOUNT, 0, 0) > 0;
    const bool traders = ::SendDlgItemMessage(m_hWnd, IDC_TRADERS_TRADER, CB_GETCOUNT, 0, 0) > 0;
    for (int id : {IDC_TRADERS_TRADER, IDC_TRADERS_TRUSTED})
        ::SendDlgItemMessage(m_hWnd, id, CB_SETCURSEL, 0, 0);
    ::EnableWindow(GetDlgItem(IDC_TRADERS_IS_TRADER), traders ? TRUE : FALSE);
    ::EnableWindow(GetDlgItem(IDC_TRADERS_IS_TRUSTED), trusted ? TRUE : FALSE);
    // Traders come first where there are both.
    if (traders || trusted)
        ChooseTrader(traders);
    else
        for (int id : {IDC_TRADERS_TRADER, IDC_TRADERS_TRUSTED, IDOK}) ::EnableWindow(GetDlgItem(id), FALSE);
    InitDialogControls();
    return TRUE;
}

// Keeps the two buttons opposite and enables the combo that belongs to the checked one.
// ChosenLogin relies on this pairing. As it enables a combo, code that wants both disabled must do
// so after calling it.
void CTabEdit_Traders::ChooseTrader(bool trader) {
    Check(m_hWnd, IDC_TRADERS_IS_TRADER, trader);
    Check(m_hWnd, IDC_TRADERS_IS_TRUSTED, !trader);
    ::EnableWindow(GetDlgItem(IDC_TRADERS_TRADER), trader ? TRUE : FALSE);
    ::EnableWindow(GetDlgItem(IDC_TRADERS_TRUSTED), trader ? FALSE : TRUE);
}

// A new assignment's markets are the lists', not the current one.
bool CTabEdit_Traders::OnMarketChanged(const QvModel::CMarket&) { return true; }

void CTabEdit_Traders::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    ShowRowMarket(row, table);
    ShowRowClient(row, table);
    QvModel::CModel* model = GetModel();
    // I_BROKER_CODE holds the id of the trader or trusted person here, the same id OnOK writes
    // from person.id. A missing or non-numeric value, or no model, gives an empty login.
    CVarType person = row.GetFieldOrDefault(table, "I_BROKER_CODE", CVarType());
    const std::string login = model && person.HasValue() && person.ChangeType(VT_I8)
                                  ? model->GetClient(static_cast<LONG>(person.GetInt64())).login
                                  : std::string();
    // The traders are searched first and the trusted persons when that fails. A login found in
    // neither combo, an empty one included, is answered with the no-rights message, and the dialog
    // closes before the rest of the row is shown.
    const bool trader = SelectExact(GetDlgItem(IDC_TRADERS_TRADER), login);
    if (!trader && !SelectExact(GetDlgItem(IDC_TRADERS_TRUSTED), login)) {
        if (app::IMessages* messages = BackOfficeServices().messages)
            messages->MessageBoxText(m_hWnd, platform::ui::LoadStringText(IDS_NO_RIGHTS), "ошибка", MB_OK);
        CloseDialog();
        return;
    }
    ChooseTrader(trader);
    // The person of an existing row cannot be changed. This comes after ChooseTrader, which would
    // enable one of the combos again. OnOK still gets the login, because ChosenLogin reads check
    // marks and texts, which disabled controls keep.
    for (int id : {IDC_TRADERS_TRADER, IDC_TRADERS_TRUSTED, IDC_TRADERS_IS_TRADER, IDC_TRADERS_IS_TRUSTED})
        ::EnableWindow(GetDlgItem(id), FALSE);
    // ChangeType converts the value in place, hence the local copy that is not const.
    CVarType locked = row.GetFieldOrDefault(table, "I_LOCKED", CVarType());
    Check(m_hWnd, IDC_TRADERS_LOCKED,
          locked.HasValue() && locked.ChangeType(VT_I4) && locked.GetLong() == kLocked);
}

// Handles the radio buttons and the two move buttons. Other clicks, OK and Cancel among them,
// leave the switch by its break and go on to the base class.
BOOL CTabEdit_Traders::OnCommand(WORD id, WORD code, HWND control) {
    if (code == BN_CLICKED) switch (id) {
            case IDC_TRADERS_IS_TRADER:
            case IDC_TRADERS_IS_TRUSTED:
                ChooseTrader(id == IDC_TRADERS_IS_TRADER);
                return TRUE;
            case IDC_TRADERS_ADD:
                MoveSelectedTexts(GetDlgItem(IDC_TRADERS_OFFERED), GetDlgItem(IDC_TRADERS_CHOSEN));
                return TRUE;
            case IDC_TRADERS_REMOVE:
                MoveSelectedTexts(GetDlgItem(IDC_TRADERS_CHOSEN), GetDlgItem(IDC_TRADERS_OFFERED));
                return TRUE;
            default:
                break;
        }
    return CMarketRowEditor::OnCommand(id, code, control);
}

// Reads the combo of the checked button, so a login left selected in the other combo has no
// effect. With neither button checked the result is empty.
std::string CTabEdit_Traders::ChosenLogin() const {
    if (Checked(m_hWnd, IDC_TRADERS_IS_TRADER))
        return platform::ui::WindowText(GetDlgItem(IDC_TRADERS_TRADER));
    if (Checked(m_hWnd, IDC_TRADERS_IS_TRUSTED))
        return platform::ui::WindowText(GetDlgItem(IDC_TRADERS_TRUSTED));
    return {};
}

void CTabEdit_Traders::OnOK() {
    // Pressing OK again while rows are on their way or an answer is due would send the same
    // assignment twice.
    if (IsBatchRunning() || IsAwaitingAnswer()) return;
    QvModel::CModel* model = GetModel();
    const std::string login = ChosenLogin();
    const QvModel::SClientInfo person = ClientOfLogin(model, login);
    // An id of -1 means that no client belongs to the login. The dialog stays open with a message,
    // so the user can choose again.
    if (person.id == -1) {
        ShowAnswer("Не выбран трейдер или доверенное лицо: ничего не отправлено.");
        return;
    }
    const unsigned client = ClientToSave();
    const CVarType locked(Checked(m_hWnd, IDC_TRADERS_LOCKED) ? kLocked : kUnlocked);
    // Shared by both ways of saving: the client, the person and the lock are the same for every
    // row of one OK, and just the board is passed in. I_CLIENT_NAME takes the client being
    // assigned, I_BROKER_CODE the person who gets it.
    const auto fill = [&](QvDb2::CRow& row, const QvDb2::CTable& table, const std::string& board) {
        row.TrySetField(table, "I_CLIENT_NAME", CVarType(client));
        row.TrySetField(table, "TRADEBOARD", CVarType(board.c_str()));
        row.TrySetField(table, "I_BROKER_CODE", CVarType(static_cast<unsigned>(person.id)));
        row.TrySetField(table, "I_LOCKED", locked);
    };
    const SEditRowRequest& context = GetEditContext();
    // An existing row is saved on its own with MarketToSave's market, since its market lists are
    // hidden. From here on, new and copied rows are built one for each chosen market.
    if (context.m_nOperation != SEditRowRequest::kNew && context.m_nOperation != SEditRowRequest::kCopy) {
        const std::string board = MarketToSave();
        SaveRowAs(ESave::Change, [&](QvDb2::CRow& row, QvDb2::CTable& table) { fill(row, table, board); });
        return;
    }
    QvModel::CMarketMap available;
    // Without a model the map stays empty, and every chosen market then ends up among the skipped
    // ones.
    if (model) model->GetAvailableMarkets(available);
    std::vector<SBatchRow> rows;
    std::vector<SBatchRefusal> skipped;
    try {
        QvDb2::CTable& table = FindEditedTable();
        for (const std::string& name : ListTexts(GetDlgItem(IDC_TRADERS_CHOSEN), false)) {
            // The list gives a name while the row needs the code, which is the map's key. For an
            // entry with code C and name N, choosing N gives a row with TRADEBOARD C and the label
            // N.
            const auto market = std::find_if(available.begin(), available.end(),
                                             [&](const auto& entry) { return entry.second.name == name; });
            if (market == available.end()) {
                // An unknown market does not stop the others: it is handed to StartBatch with its
                // reason, next to the rows that could be built.
                skipped.push_back({name, "рынок не найден среди доступных"});
                continue;
            }
            SBatchRow row{table.GetName(), EAwaited::Insert, QvDb2::CRow(table), name};
            fill(row.row, table, market->first);
            rows.push_back(std::move(row));
        }
    } catch (const Win32::CException& e) {
        // Rows are merely collected inside the try block and StartBatch comes after it, so a
        // failure halfway through the list sends none of them.
        ReportError(e.GetMessage(), true);
        return;
    }
    // Nothing was chosen, so the dialog closes without sending. If there are skipped markets but
    // no rows, StartBatch still gets them.
    if (rows.empty() && skipped.empty()) {
        CloseDialog();
        return;
    }
    StartBatch(std::move(rows), std::move(skipped));
}

// ---- markets and accounts ----

namespace {

// Rights bits, their check boxes and the server release from which each is read from a row.
constexpr struct {
    // Distinct powers of two, which SetRights and Rights split and join as I_PERMISSIONS. The
    // value 5 is 1 + 4, the securities and orders boxes.
    LONG bit;
    int id;
    // Compared as a plain number with the server's version. With version 20100101 the transfers
    // box (20080226) is in use and the remittance box (20110331) is not. Zero also marks the three
    // rights that SetRights fills even when called with all set to false.
    int since;
} kRights[] = {{1, IDC_USERS_RIGHT_SECURITIES, 0},
               {2, IDC_USERS_RIGHT_MONEY, 0},
               {4, IDC_USERS_RIGHT_ORDERS, 0},
               {8, IDC_USERS_RIGHT_TRANSFERS, 20080226},
               {16, IDC_USERS_RIGHT_REMITTANCE, 20110331}};
// From this server version on, m_versionFlag is set, without which Layout hides the limit and
// settlement type controls.
constexpr int kLimitAndSettleRelease = 20120315;
// OnOK writes these four together, and just when the edited table has every one of them.
constexpr const char* kMarginColumns[] = {"I_AUTO_CLOSE", "I_MARGIN_CALL", "I_MARGIN_CALL_CLOSE",
                                          "I_PREVIEW_MARGIN_ORDERS"};

// Compared as whole codes, unlike the EQ and TQ prefixes that SavesTwoParts tests first.
constexpr const char* kTwoPartBoards[] = {
    "MAIN", "CETS", "SMAL", "RPMA", "RPMO", "RPGO", "RPCC", "RPEO", "RPEU", "RPUA", "RPUO", "PSCC", "PSQI",
    "PSOV", "PSDB", "PSNB", "PSEQ", "PSES", "PSIF", "PSEO", "PSEU", "PSNL", "PSLV", "PSNE", "PSLI", "PSOB",
    "PSOS", "PSNO", "PSDE", "PSTC", "PTSD", "PTTD", "PTOD", "PSSD", "PSGO", "PSYO", "PTOB"};

// Searching backwards from position 0 can match at the very start alone, so the rest of the text
// is not scanned.
bool Begins(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Boards whose client identifier is saved in two parts.
bool SavesTwoParts(const std::string& board) {
    // Decides how OnOK composes the identifier and whether Layout opens the first part and the
    // slash box. TQBR passes by its prefix, SMAL by the table, and other codes when the model
    // calls them negotiated or auction markets.
    return Begins(board, "EQ") || Begins(board, "TQ") ||
           std::find(std::begin(kTwoPartBoards), std::end(kTwoPartBoards), board) !=
               std::end(kTwoPartBoards) ||
           QvModel::CModel::IsNegotiatedMarket(board) || QvModel::CModel::IsAuctionMarket(board);
}

// Boards whose stored identifier is read as two parts.
bool ReadsTwoParts(const std::string& board) {
    // Used when a row is shown, with a rule of its own: PSEQ passes by its PS prefix, while PSFU
    // and PSOP are excepted and keep their identifier whole.
    return Begins(board, "EQ") || Begins(board, "TQ") || board == "MAIN" || board == "CETS" ||
           ((Begins(board, "PS") || Begins(board, "RP")) && board != "PSFU" && board != "PSOP");
}

// The -1 passed to GetColumnIndex is the answer for a missing column, so index 0 counts as
// present.
bool HasColumns(const QvDb2::CTable& table, std::initializer_list<const char*> columns) {
    return std::all_of(columns.begin(), columns.end(),
                       [&](const char* column) { return table.GetColumnIndex(column, -1) >= 0; });
}

}  // namespace

UINT CTabEdit_Users::GetDialogId() const { return IDD_USERS; }

// In this mode account and identifier are picked from the broker's own USERS_LIST rows instead of
// being typed. It depends on m_ownStatus, so OnInitDialog must set that before the first Layout.
// Kind 11, where the client itself is a broker, is excluded.
bool CTabEdit_Users::BrokerMode() const { return GetEditContext().m_nKind != 11 && m_ownStatus == kBroker; }

bool CTabEdit_Users::Viewing() const { return GetEditContext().m_nOperation == SEditRowRequest::kView; }

// While a row is merely viewed, requests to enable are dropped and requests to disable still work.
// Code that enables a control directly would get round this and make a viewed row editable.
void CTabEdit_Users::Enable(int id, bool on) {
    if (!Viewing() || !on) ::EnableWindow(GetDlgItem(id), on ? TRUE : FALSE);
}

void CTabEdit_Users::Show(int id, bool on) { ::ShowWindow(GetDlgItem(id), on ? SW_SHOW : SW_HIDE); }

// The order matters: the version and the user's own status come first because Layout and
// BrokerMode read them, the combos are filled before a row can be selected in them, and the market
// is laid out last.
BOOL CTabEdit_Users::OnInitDialog(HWND, LPARAM) {
    QvController::CBaseController* controller = GetController();
    if (auto* server = dynamic_cast<CServerController*>(controller)) m_version = server->GetServerVersion();
    m_versionFlag = m_version >= kLimitAndSettleRelease;
    FillDictionaryCombo(GetDlgItem(IDC_USERS_REJECT_LIST), backoffice::kRejectLists, true);
    AddDictionaryKeys(GetDlgItem(IDC_USERS_LIMIT_TYPE), controller, {24, 25});
    AddDictionaryKeys(GetDlgItem(IDC_USERS_SETTLE_TYPE), controller, {190, 191});
    // Presets item 1 of the limit types and item 0 of the settlement types. Layout disables both
    // combos on the boards where such a server decides them, so the user sees these values without
    // changing them.
    if (ServerAnnounces(*this, "QV_CETS") && m_versionFlag) {
        ::SendDlgItemMessage(m_hWnd, IDC_USERS_LIMIT_TYPE, CB_SETCURSEL, 1, 0);
        ::SendDlgItemMessage(m_hWnd, IDC_USERS_SETTLE_TYPE, CB_SETCURSEL, 0, 0);
    }
    m_ownId = OwnClientId(controller);
    QvModel::CModel* model = GetModel();
    if (model) {
        const QvModel::SClientInfo own = model->GetClient(m_ownId);
        m_ownStatus = own.brokerStatus;
        m_ownCode = own.brokerCode;
    }
    // Setting a check mark from code sends no click, so ApplyRejectSwitch has to be called by hand
    // to disable the list with it.
    Check(m_hWnd, IDC_USERS_HAS_REJECT_LIST, false);
    ApplyRejectSwitch();
    // For kind 11 a separate combo listing brokers takes the place of the ordinary client combo,
    // and OnOK reads the login from the same one.
    const bool brokers = GetEditContext().m_nKind == 11;
    if (brokers && model) {
        QvModel::CClientMap clients;
        model->GetClients(clients);
        for (const auto& [id, client] : clients)
            if (client.brokerStatus == kBroker && !client.login.empty())
                ::SendDlgItemMessage(m_hWnd, IDC_USERS_BROKER_CLIENT, CB_ADDSTRING, 0,
                                     reinterpret_cast<LPARAM>(client.login.c_str()));
        ::SendDlgItemMessage(m_hWnd, IDC_USERS_BROKER_CLIENT, CB_SETCURSEL, 0, 0);
    }
    Show(IDC_EDITOR_CLIENT, !brokers);
    Show(IDC_USERS_BROKER_CLIENT, brokers);
    // Disabling the reject box matters beyond the box itself: ApplyRejectSwitch also tests whether
    // it is enabled, so the reject list stays disabled for a broker even when a row checks the
    // box.
    if (m_ownStatus == kBroker)
        for (int id : {IDC_USERS_REJECT_LIST, IDC_USERS_ACCOUNT, IDC_USERS_SENDER, IDC_USERS_REFERENCE_FIRST,
                       IDC_USERS_REFERENCE_SECOND, IDC_USERS_REFERENCE_SLASH, IDC_USERS_HAS_REJECT_LIST})
            Enable(id, false);
    // Layout enables rights again just where the version reaches their release, so those disabled
    // here for an older server stay disabled through each change of market.
    for (const auto& right : kRights)
        if (m_ownStatus == kBroker || m_version < right.since) Enable(right.id, false);
    // The markets to copy to; the one chosen in the tree leaves them as it is chosen.
    if (model) {
        QvModel::CMarketMap markets;
        if (model->IsMarketFilterOn())
            model->GetChosenMarkets(markets);
        else
            model->GetAvailableMarkets(markets);
        std::vector<std::string> names;
        for (const auto& [code, market] : markets) names.push_back(market.name);
        AddMissingTexts(GetDlgItem(IDC_USERS_MARKETS), names);
    }
    Check(m_hWnd, IDC_USERS_COPY, false);
    ApplyCopySwitch();
    InitDialogControls();
    // Lays out the selected market if that has not happened yet. If showing a row has already done
    // it, OnMarketSelected returns early and the row's values stay.
    OnMarketSelected();
    return TRUE;
}

// A shown row's market and client stay the editor's when the terminal's change.
void CTabEdit_Users::SyncMarketSelection() {
    if (!m_keepsMarket) CBatchEditorBase::SyncMarketSelection();
}

void CTabEdit_Users::SyncClientSelection() {
    // For kind 12 the flag is false, so the client goes on following the terminal's while the
    // market stays put.
    if (!m_keepsClient) CBatchEditorBase::SyncClientSelection();
}

bool CTabEdit_Users::OnMarketChanged(const QvModel::CMarket&) {
    // The new market is read from the selector's text, not from the argument, so this and a
    // selection in the combo take the same path.
    OnMarketSelected();
    return false;
}

// Looks up the code of m_marketName and then the name of that code, and accepts the code when the
// name comes back unchanged. An empty result means no usable market, and OnOK then refuses to
// send. m_marketName must be set before the call, as OnMarketSelected does.
std::string CTabEdit_Users::Board() const {
    QvController::CBaseController* controller = GetController();
    if (m_marketName.empty() || !controller) return {};
    const std::string code =
        ReferenceText(controller->DictionaryCode("markets", CVarType(m_marketName.c_str())));
    // The dictionary's fallback is no market of that name.
    return ReferenceText(controller->DictionaryText("markets", CVarType(code.c_str()))) == m_marketName ? code
                                                                                                        : "";
}

void CTabEdit_Users::OnMarketSelected() {
    const std::string name = GetMarketSelector().GetSelectedText();
    // The layout of the market chosen already stands, with what a shown row put in it.
    if (name == m_marketName && m_laidOut) return;
    m_laidOut = true;
    // Keeps the dialog's own market out of both copy lists, so OnOK does not build a second row
    // for it.
    if (name != m_marketName) {
        const HWND offered = GetDlgItem(IDC_USERS_MARKETS);
        const HWND chosen = GetDlgItem(IDC_USERS_CHOSEN);
        // If the new market was itself chosen as a target, the whole chosen list goes back to the
        // offered one. With A selected and B and C chosen, selecting B returns B and C, adds A and
        // removes B: A and C are offered and nothing is chosen.
        if (::SendMessage(chosen, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(name.c_str())) != LB_ERR) {
            AddMissingTexts(offered, ListTexts(chosen, false));
            ::SendMessage(chosen, LB_RESETCONTENT, 0, 0);
        }
        // The market left behind becomes a possible target again. At the first selection there is
        // none, and the empty name must not get into the list.
        if (!m_marketName.empty()) AddMissingTexts(offered, {m_marketName});
        RemoveTexts(offered, {name});
        m_marketName = name;
    }
    Layout(Board());
}

// First puts the controls into a common state, then lets the board, the broker mode and the
// server's release override it. A block moved up would have its settings undone by the ones before
// which it now stands.
void CTabEdit_Users::Layout(const std::string& board) {
    for (int id : {IDC_USERS_REFERENCE_LABEL, IDC_USERS_REFERENCE_FIRST, IDC_USERS_REFERENCE_SECOND,
                   IDC_USERS_REFERENCE_SLASH})
        Show(id, true);
    // The account and the rights are the broker's own users' alone to give.
    const bool rights = m_ownId == 0 || (m_ownStatus == kBrokersUser && m_ownCode == 0);
    // Id 0 passes, and so does status 4 with broker code 0; status 4 with broker code 17 gets
    // these controls disabled.
    for (int id : {IDC_USERS_ACCOUNT_LABEL, IDC_USERS_ACCOUNT}) Enable(id, rights);
    for (const auto& right : kRights)
        if (m_version >= right.since) Enable(right.id, rights);
    ::SetDlgItemText(m_hWnd, IDC_USERS_ACCOUNT_LABEL,
                     platform::ui::LoadStringText(IDS_USERS_ACCOUNT).c_str());
    for (int id : {IDC_USERS_ACCOUNT_LIST, IDC_USERS_REFERENCE_LIST}) Show(id, false);
    for (int id : {IDC_USERS_ACCOUNT, IDC_USERS_SENDER_LABEL, IDC_USERS_SENDER}) Show(id, true);
    // The plain case is an identifier of one part, kept in the second box. Derivatives boards
    // close that box as well, and boards saving two parts open the first box and check the slash.
    Enable(IDC_USERS_REFERENCE_FIRST, false);
    Enable(IDC_USERS_REFERENCE_SECOND, true);
    Check(m_hWnd, IDC_USERS_REFERENCE_SLASH, false);
    Enable(IDC_USERS_REFERENCE_SLASH, false);
    for (int id : {IDC_USERS_LIMIT_TYPE_LABEL, IDC_USERS_SETTLE_TYPE_LABEL, IDC_USERS_LIMIT_TYPE,
                   IDC_USERS_SETTLE_TYPE, IDC_USERS_MARGIN_CALL_LABEL, IDC_USERS_MARGIN_CLOSE_LABEL,
                   IDC_USERS_MARGIN_CALL, IDC_USERS_MARGIN_CLOSE, IDC_USERS_AUTO_CLOSE, IDC_USERS_PREVIEW})
        Show(id, false);
    if (QvModel::CModel::IsEtDerivativesMarket(board)) Enable(IDC_USERS_REFERENCE_SECOND, false);
    if (SavesTwoParts(board)) {
        Enable(IDC_USERS_REFERENCE_FIRST, true);
        Enable(IDC_USERS_REFERENCE_SLASH, true);
        Check(m_hWnd, IDC_USERS_REFERENCE_SLASH, true);
    }
    // Swaps the typed account and identifier for combos holding the broker's own ones. The label
    // is enabled again because the rights test above may have disabled it.
    if (BrokerMode()) {
        Enable(IDC_USERS_ACCOUNT_LABEL, true);
        Show(IDC_USERS_ACCOUNT_LIST, true);
        Show(IDC_USERS_ACCOUNT, false);
        Show(IDC_USERS_REFERENCE_LIST, true);
        for (int id : {IDC_USERS_REFERENCE_FIRST, IDC_USERS_REFERENCE_SECOND, IDC_USERS_REFERENCE_SLASH})
            Show(id, false);
        const HWND accounts = GetDlgItem(IDC_USERS_ACCOUNT_LIST);
        ::SendMessage(accounts, WM_SETREDRAW, FALSE, 0);
        ::SendMessage(accounts, CB_RESETCONTENT, 0, 0);
        // Several rows can share an account, and insert reports whether it is new. Rows A/1, A/2
        // and B/3 list A and B once each.
        std::set<std::string> listed;
        for (const QvDb2::CRow& row : BrokerRows(board, nullptr, nullptr))
            if (const std::string account = ListField(row, "I_ACCOUNT"); listed.insert(account).second)
                ::SendMessage(accounts, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(account.c_str()));
        ::SendMessage(accounts, WM_SETREDRAW, TRUE, 0);
        ::SendMessage(accounts, CB_SETCURSEL, 0, 0);
        // Selecting an item from code sends no notification, so the references of the first
        // account have to be loaded by a direct call.
        OnAccountChosen();
    }
    const bool cetsTypes = board == "CETS" && m_versionFlag;
    // On a recent enough release, CETS shows the types on any server. CNGD and FUTS show them when
    // the server announces QV_CETS, and then the combos are disabled on all three boards.
    const bool serverCets = ServerAnnounces(*this, "QV_CETS") && m_versionFlag &&
                            (board == "CETS" || board == "CNGD" || board == "FUTS");
    for (int id : {IDC_USERS_LIMIT_TYPE_LABEL, IDC_USERS_SETTLE_TYPE_LABEL, IDC_USERS_LIMIT_TYPE,
                   IDC_USERS_SETTLE_TYPE})
        Show(id, cetsTypes || serverCets);
    // The server decides the currency board's types itself.
    Enable(IDC_USERS_LIMIT_TYPE, !serverCets);
    Enable(IDC_USERS_SETTLE_TYPE, !serverCets);
    if (board == "ETFU")
        for (int id : {IDC_USERS_MARGIN_CALL_LABEL, IDC_USERS_MARGIN_CLOSE_LABEL, IDC_USERS_MARGIN_CALL,
                       IDC_USERS_MARGIN_CLOSE, IDC_USERS_AUTO_CLOSE, IDC_USERS_PREVIEW})
            Show(id, true);
}

// Null when there is no controller, no data source or no such table; each caller tests for it.
QvDb2::CTable* CTabEdit_Users::UsersList() const {
    QvController::CBaseController* controller = GetController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    return source ? source->GetTable("USERS_LIST") : nullptr;
}

// The field is looked up by USERS_LIST's columns, so the row must come from that table, as those
// of BrokerRows do.
std::string CTabEdit_Users::ListField(const QvDb2::CRow& row, const char* field) const {
    const QvDb2::CTable* list = UsersList();
    return list ? ReferenceText(row.GetFieldOrDefault(*list, field, CVarType())) : std::string();
}

// Finds the user's own USERS_LIST rows on a board. A null account or reference means no filter,
// while an empty text is a filter that matches empty fields. Layout passes two nulls to get
// accounts, OnAccountChosen adds the account to get references, and OnReferenceChosen gives both
// to reach a single row.
std::vector<QvDb2::CRow> CTabEdit_Users::BrokerRows(const std::string& board, const char* account,
                                                    const char* reference) const {
    std::vector<QvDb2::CRow> rows, found;
    try {
        const QvDb2::CTable* table = UsersList();
        // Thrown so that a missing table is reported by the same handler as missing columns and
        // failed reads.
        if (!table) throw Win32::CException("CTabEdit_Users", "Сервер не знает таблицы USERS_LIST");
        const QvDb2::CTable& list = *table;
        const int client = list.GetColumnIndex("I_CLIENT_NAME", -1),
                  market = list.GetColumnIndex("TRADEBOARD", -1),
                  accounts = list.GetColumnIndex("I_ACCOUNT", -1),
                  references = list.GetColumnIndex("I_BROKERREF", -1);
        if (client < 0 || market < 0 || accounts < 0 || references < 0)
            throw Win32::CException("CTabEdit_Users",
                                    "USERS_LIST: нет столбцов клиента, рынка, счета и идентификатора");
        list.GetAllRows(rows);
        for (const QvDb2::CRow& row : rows) {
            if (!SameKey(row.GetField(static_cast<unsigned>(client)), CVarType(static_cast<int>(m_ownId))) ||
                ReferenceText(row.GetField(static_cast<unsigned>(market))) != board)
                continue;
            if (account && ReferenceText(row.GetField(static_cast<unsigned>(accounts))) != account) continue;
            if (reference && ReferenceText(row.GetField(static_cast<unsigned>(references))) != reference)
                continue;
            found.push_back(row);
        }
    } catch (const Win32::CException& e) {
        // The error is shown here and not passed on: the caller receives the rows matched before
        // it, possibly none, and carries on with shorter lists.
        if (app::IMessages* messages = BackOfficeServices().messages)
            messages->ShowError("CTabEdit_Users", e.GetMessage(), kEventError, 0, false, true);
    }
    return found;
}

// Refills the references of the selected account and passes on to the details. Outside broker mode
// it clears the first part of the identifier instead, so a row's identifier must be written after
// this call.
void CTabEdit_Users::OnAccountChosen() {
    if (!BrokerMode()) {
        ::SetDlgItemText(m_hWnd, IDC_USERS_REFERENCE_FIRST, "");
        return;
    }
    const std::string account = platform::ui::WindowText(GetDlgItem(IDC_USERS_ACCOUNT_LIST));
    const HWND references = GetDlgItem(IDC_USERS_REFERENCE_LIST);
    ::SendMessage(references, WM_SETREDRAW, FALSE, 0);
    ::SendMessage(references, CB_RESETCONTENT, 0, 0);
    for (const QvDb2::CRow& row : BrokerRows(Board(), account.c_str(), nullptr)) {
        const std::string reference = ListField(row, "I_BROKERREF");
        ::SendMessage(references, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(reference.c_str()));
    }
    ::SendMessage(references, WM_SETREDRAW, TRUE, 0);
    ::SendMessage(references, CB_SETCURSEL, 0, 0);
    OnReferenceChosen();
}

void CTabEdit_Users::OnReferenceChosen() {
    if (!BrokerMode()) return;
    const std::string account = platform::ui::WindowText(GetDlgItem(IDC_USERS_ACCOUNT_LIST));
    const std::string reference = platform::ui::WindowText(GetDlgItem(IDC_USERS_REFERENCE_LIST));
    const std::vector<QvDb2::CRow> rows = BrokerRows(Board(), account.c_str(), reference.c_str());
    QvDb2::CTable* list = UsersList();
    // With no match, or with several rows of the same account and reference, it is not clear whose
    // details to show, so the sender, the reject list and the rights stay as they are.
    if (rows.size() != 1 || !list) return;
    const QvDb2::CRow& row = rows.front();
    FieldToControl(GetDlgItem(IDC_USERS_SENDER), row, *list, "I_SENDER", nullptr);
    Check(m_hWnd, IDC_USERS_HAS_REJECT_LIST,
          FieldToControl(GetDlgItem(IDC_USERS_REJECT_LIST), row, *list, "I_REJECT_LIST", backoffice::kRejectLists));
    ApplyRejectSwitch();
    CVarType rights = row.GetFieldOrDefault(*list, "I_PERMISSIONS", CVarType());
    // With false, just the three first rights are replaced, and m_keptRights still holds what the
    // edited row brought.
    SetRights(rights.HasValue() && rights.ChangeType(VT_I4) ? rights.GetLong() : 0, false);
}

// The bits of the three first rights always, the others where the server's release reads them; a
// row's bits that no box shows go back as they were.
void CTabEdit_Users::SetRights(LONG permissions, bool all) {
    LONG shown = 0;
    for (const auto& right : kRights)
        if (right.since == 0 || (all && m_version >= right.since)) {
            Check(m_hWnd, right.id, (permissions & right.bit) != 0);
            shown |= right.bit;
        }
    // With version 20100101 the boxes cover 1 + 2 + 4 + 8 = 15. Permissions of 85 (64 + 16 + 4 +
    // 1) check the boxes of 1 and 4, and 80 is kept. Rights later joins 80 and 5 to 85 again, so
    // saving without a change loses no bit.
    if (all) m_keptRights = permissions & ~shown;
}

// Starts from the bits that have no box in use and adds the checked ones. Disabled boxes count as
// well, so a user who may not change rights still sends those that were shown.
LONG CTabEdit_Users::Rights() const {
    LONG permissions = m_keptRights;
    for (const auto& right : kRights)
        if (Checked(m_hWnd, right.id)) permissions |= right.bit;
    return permissions;
}

void CTabEdit_Users::ApplyRejectSwitch() {
    // The box must be both checked and enabled. Call this after every change of the box made in
    // code.
    Enable(IDC_USERS_REJECT_LIST, Checked(m_hWnd, IDC_USERS_HAS_REJECT_LIST) &&
                                      ::IsWindowEnabled(GetDlgItem(IDC_USERS_HAS_REJECT_LIST)));
}

void CTabEdit_Users::ApplyCopySwitch() {
    const bool copies = Checked(m_hWnd, IDC_USERS_COPY);
    for (int id : {IDC_USERS_ADD, IDC_USERS_REMOVE, IDC_USERS_MARKETS, IDC_USERS_CHOSEN}) Enable(id, copies);
}

// The steps build on each other: the market brings the layout, the account brings its references,
// and then the identifier and the rights go in. Writing a value before the step that resets its
// control would lose it.
void CTabEdit_Users::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    const int kind = GetEditContext().m_nKind;
    QvModel::CModel* model = GetModel();
    QvController::CBaseController* controller = GetController();
    // "Назначить..." assigns the broker's row to the current client.
    m_keepsMarket = true;
    m_keepsClient = kind != 12;
    const std::string board = ReferenceText(row.GetFieldOrDefault(table, "TRADEBOARD", CVarType()));
    const std::string boardName =
        controller ? ReferenceText(controller->DictionaryText("markets", CVarType(board.c_str()))) : "";
    // A board whose name cannot be found leaves the selector on its present market.
    if (!boardName.empty()) GetMarketSelector().SelectMarket(boardName.c_str());
    // Layout has to run now, before the fields are written: for a broker it fills the account
    // combo in which the row's account is then selected.
    OnMarketSelected();
    CVarType client = row.GetFieldOrDefault(table, "I_CLIENT_NAME", CVarType());
    const std::string login = model && client.HasValue() && client.ChangeType(VT_I8)
                                  ? model->GetClient(static_cast<LONG>(client.GetInt64())).login
                                  : "";
    if (kind == 11)
        SelectExact(GetDlgItem(IDC_USERS_BROKER_CLIENT), login);
    else if (kind != 12)
        SelectExact(GetDlgItem(IDC_EDITOR_CLIENT), login);
    // Both controls get the account, because the mode decides which of them is visible and read by
    // OnOK.
    for (int id : {IDC_USERS_ACCOUNT, IDC_USERS_ACCOUNT_LIST})
        FieldToControl(GetDlgItem(id), row, table, "I_ACCOUNT", nullptr);
    FieldToControl(GetDlgItem(IDC_USERS_SENDER), row, table, "I_SENDER", nullptr);
    FieldToControl(GetDlgItem(IDC_USERS_LIMIT_TYPE), row, table, "I_LIMIT_TYPE", kDictionaryValues);
    FieldToControl(GetDlgItem(IDC_USERS_SETTLE_TYPE), row, table, "I_SETTLETYPE", kDictionaryValues);
    OnAccountChosen();
    Check(m_hWnd, IDC_USERS_HAS_REJECT_LIST,
          FieldToControl(GetDlgItem(IDC_USERS_REJECT_LIST), row, table, "I_REJECT_LIST", backoffice::kRejectLists));
    ApplyRejectSwitch();
    const std::string reference = ReferenceText(row.GetFieldOrDefault(table, "I_BROKERREF", CVarType()));
    if (BrokerMode()) {
        FieldToControl(GetDlgItem(IDC_USERS_REFERENCE_LIST), row, table, "I_BROKERREF", nullptr);
        // When exactly one USERS_LIST row matches, its sender, reject list and three first rights
        // replace what was shown from the edited row. The SetRights call below then puts the
        // edited row's own rights back.
        OnReferenceChosen();
    } else {
        // On a board read in two parts, "AB/123" gives "AB" and "123", split at the first slash.
        // Without a slash, or on other boards, the whole text goes into the second box and the
        // first is emptied.
        const size_t slash = ReadsTwoParts(board) ? reference.find('/') : std::string::npos;
        ::SetDlgItemText(m_hWnd, IDC_USERS_REFERENCE_FIRST,
                         slash == std::string::npos ? "" : reference.substr(0, slash).c_str());
        ::SetDlgItemText(m_hWnd, IDC_USERS_REFERENCE_SECOND,
                         (slash == std::string::npos ? reference : reference.substr(slash + 1)).c_str());
    }
    CVarType rights = row.GetFieldOrDefault(table, "I_PERMISSIONS", CVarType());
    // True makes this the call that also stores the bits without a box, so it has to see the row's
    // full permissions. A missing value counts as 0.
    SetRights(rights.HasValue() && rights.ChangeType(VT_I4) ? rights.GetLong() : 0, true);
    // Here the broker's row is passed on as it stands, so its market, account and reference are
    // fixed and the client remains to be chosen.
    if (kind == 12)
        for (int id : {IDC_EDITOR_MARKET, IDC_USERS_ACCOUNT_LIST, IDC_USERS_REFERENCE_LIST})
            Enable(id, false);
    if (HasColumns(table,
                   {"I_AUTO_CLOSE", "I_MARGIN_CALL", "I_MARGIN_CALL_CLOSE", "I_PREVIEW_MARGIN_ORDERS"})) {
        // A missing or non-numeric value reads as not set; the box is checked for exactly
        // kFlagYes.
        const auto flag = [&](const char* field) {
            CVarType value = row.GetFieldOrDefault(table, field, CVarType());
            return value.HasValue() && value.ChangeType(VT_I4) && value.GetLong() == kFlagYes;
        };
        Check(m_hWnd, IDC_USERS_AUTO_CLOSE, flag("I_AUTO_CLOSE"));
        Check(m_hWnd, IDC_USERS_PREVIEW, flag("I_PREVIEW_MARGIN_ORDERS"));
        FieldToControl(GetDlgItem(IDC_USERS_MARGIN_CALL), row, table, "I_MARGIN_CALL", nullptr);
        FieldToControl(GetDlgItem(IDC_USERS_MARGIN_CLOSE), row, table, "I_MARGIN_CALL_CLOSE", nullptr);
    }
}

BOOL CTabEdit_Users::OnCommand(WORD id, WORD code, HWND control) {
    // Selecting the same market again changes nothing, as OnMarketSelected compares the name with
    // the one already laid out.
    if (id == IDC_EDITOR_MARKET && code == CBN_SELCHANGE) {
        OnMarketSelected();
        return TRUE;
    }
    if (id == IDC_USERS_ACCOUNT_LIST && code == CBN_SELCHANGE) {
        OnAccountChosen();
        return TRUE;
    }
    if (id == IDC_USERS_REFERENCE_LIST && code == CBN_SELCHANGE) {
        OnReferenceChosen();
        return TRUE;
    }
    if (code == BN_CLICKED) switch (id) {
            case IDC_USERS_HAS_REJECT_LIST:
                ApplyRejectSwitch();
                return TRUE;
            case IDC_USERS_COPY:
                ApplyCopySwitch();
                return TRUE;
            case IDC_USERS_ADD:
                MoveSelectedTexts(GetDlgItem(IDC_USERS_MARKETS), GetDlgItem(IDC_USERS_CHOSEN));
                return TRUE;
            case IDC_USERS_REMOVE:
                MoveSelectedTexts(GetDlgItem(IDC_USERS_CHOSEN), GetDlgItem(IDC_USERS_MARKETS));
                return TRUE;
            default:
                break;
        }
    return CBatchEditorBase::OnCommand(id, code, control);
}

// Builds one row from the controls, adds a copy for each further market when that is asked for,
// and sends them as one batch. The checks of market and client come first and leave the dialog
// open with a message.
void CTabEdit_Users::OnOK() {
    if (IsBatchRunning() || IsAwaitingAnswer()) return;
    const std::string board = Board();
    if (board.empty()) {
        ShowAnswer("Рынок \"" + m_marketName + "\" сервер не знает: запись не отправлена.");
        return;
    }
    const SEditRowRequest& context = GetEditContext();
    QvModel::CModel* model = GetModel();
    const std::string login = platform::ui::WindowText(
        GetDlgItem(context.m_nKind == 11 ? IDC_USERS_BROKER_CLIENT : IDC_EDITOR_CLIENT));
    const QvModel::SClientInfo client = ClientOfLogin(model, login);
    if (client.id == -1) {
        ShowAnswer("Не выбран клиент: запись не отправлена.");
        return;
    }
    // Decides three things below: whether an insert or a change is awaited, whether the row
    // carries an existing key, and whether copies to other markets are allowed.
    const bool adds =
        context.m_nOperation == SEditRowRequest::kNew || context.m_nOperation == SEditRowRequest::kCopy;
    std::vector<SBatchRow> rows;
    try {
        QvController::CBaseController* controller = GetController();
        QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
        if (!source) throw Win32::CException("CTabEdit_Users", "No server data source");
        // "Назначить..." makes the broker's USERS_LIST row the client's USERS row.
        QvDb2::CTable& table =
            *source->FindTable(context.m_nKind == 12 ? "USERS" : context.m_strTable.c_str());
        SBatchRow assigned{table.GetName(), adds ? EAwaited::Insert : EAwaited::Change, QvDb2::CRow(table),
                           m_marketName};
        QvDb2::CRow& row = assigned.row;
        row.TrySetField(table, "I_CLIENT_NAME", CVarType(static_cast<unsigned>(client.id)));
        row.TrySetField(table, "TRADEBOARD", CVarType(board.c_str()));
        const auto read = [&](int id, const char* field, const char* dictionary) {
            ControlToField(GetDlgItem(id), row, table, field, dictionary, false);
        };
        // Reads the controls that Layout made visible for this mode; the hidden ones may hold
        // other texts.
        if (BrokerMode()) {
            read(IDC_USERS_ACCOUNT_LIST, "I_ACCOUNT", nullptr);
            read(IDC_USERS_REFERENCE_LIST, "I_BROKERREF", nullptr);
        } else {
            read(IDC_USERS_ACCOUNT, "I_ACCOUNT", nullptr);
            if (SavesTwoParts(board)) {
                const std::string first = platform::ui::WindowText(GetDlgItem(IDC_USERS_REFERENCE_FIRST));
                const std::string second = platform::ui::WindowText(GetDlgItem(IDC_USERS_REFERENCE_SECOND));
                // "AB" and "123" give "AB/123" with the slash checked and "AB123" without it. An
                // empty first part gives "/123", which is read back as an empty first part and
                // "123". Two empty parts give an empty identifier and not a lone slash.
                const std::string reference =
                    first.empty() && second.empty()
                        ? std::string()
                        : first + (Checked(m_hWnd, IDC_USERS_REFERENCE_SLASH) ? "/" : "") + second;
                row.TrySetField(table, "I_BROKERREF", CVarType(reference.c_str()));
            } else {
                read(IDC_USERS_REFERENCE_SECOND, "I_BROKERREF", nullptr);
            }
        }
        row.TrySetField(table, "I_PERMISSIONS", CVarType(std::to_string(Rights()).c_str()));
        // With the box clear, the field is not written to the new row at all, whatever the list
        // has selected.
        if (Checked(m_hWnd, IDC_USERS_HAS_REJECT_LIST))
            read(IDC_USERS_REJECT_LIST, "I_REJECT_LIST", backoffice::kRejectLists);
        read(IDC_USERS_SENDER, "I_SENDER", nullptr);
        // Written for CETS when the table has both columns. On CNGD and FUTS the types are for
        // display and are not sent.
        if (board == "CETS" && HasColumns(table, {"I_LIMIT_TYPE", "I_SETTLETYPE"})) {
            read(IDC_USERS_LIMIT_TYPE, "I_LIMIT_TYPE", kDictionaryValues);
            read(IDC_USERS_SETTLE_TYPE, "I_SETTLETYPE", kDictionaryValues);
        }
        if (board == "ETFU" &&
            std::all_of(std::begin(kMarginColumns), std::end(kMarginColumns),
                        [&](const char* column) { return table.GetColumnIndex(column, -1) >= 0; })) {
            const auto flag = [&](int id) {
                return CVarType(std::to_string(Checked(m_hWnd, id) ? kFlagYes : kFlagNo).c_str());
            };
            row.TrySetField(table, "I_AUTO_CLOSE", flag(IDC_USERS_AUTO_CLOSE));
            row.TrySetField(table, "I_PREVIEW_MARGIN_ORDERS", flag(IDC_USERS_PREVIEW));
            read(IDC_USERS_MARGIN_CALL, "I_MARGIN_CALL", nullptr);
            read(IDC_USERS_MARGIN_CLOSE, "I_MARGIN_CALL_CLOSE", nullptr);
        }
        // The key in column 0 ties a change to the existing row; an added row goes without one.
        if (!adds) row.SetField(0, CVarType(static_cast<long long>(context.m_nRowKey)));
        // Pushed as a copy because assigned still serves as the pattern for the other markets.
        rows.push_back(assigned);
        // The same assignment once more for each market chosen to copy it to.
        if (adds && Checked(m_hWnd, IDC_USERS_COPY)) {
            const std::vector<std::string> chosen = ListTexts(GetDlgItem(IDC_USERS_CHOSEN), false);
            QvModel::CMarketMap available;
            if (model) model->GetAvailableMarkets(available);
            // Going through the available markets gives the code for each chosen name; a chosen
            // name that is not among them yields no row.
            for (const auto& [code, market] : available) {
                if (std::find(chosen.begin(), chosen.end(), market.name) == chosen.end()) continue;
                SBatchRow copy = assigned;
                // The board and the label are what differs. Account, identifier and rights go to
                // the other market just as they were composed for the dialog's own.
                copy.row.TrySetField(table, "TRADEBOARD", CVarType(code.c_str()));
                copy.label = market.name;
                rows.push_back(std::move(copy));
            }
        }
    } catch (const Win32::CException& e) {
        // Nothing has been sent at this point, since StartBatch runs after the try block; the user
        // can correct the input and press OK again.
        ReportError(e.GetMessage(), true);
        return;
    }
    StartBatch(std::move(rows));
}
