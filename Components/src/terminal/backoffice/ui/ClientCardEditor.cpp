/*
 * Runs the two-page card in which a client's record is shown, changed and sent to the server.
 * OnInitDialog builds both pages, fills the lists and switches off what the edited table has no
 * columns for; FillControlsFromRow then puts a row into the controls, and OnOK checks the texts
 * and writes them back through SaveRow. Clicks and selections on either page come back to the card
 * through OnPageCommand, which keeps dependent controls in step. Enabled state matters beyond
 * looks, because OnOK leaves several fields out when their control is disabled. A few members
 * carry state between these steps: the shown row's key, whether the password was reset, and the
 * last transfer mode.
 */
#include "terminal/backoffice/ui/ClientCardEditor.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Time.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Tab.h"
#include "terminal/app/Model.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/backoffice/ui/BackOfficeServices.h"
#include "terminal/backoffice/ui/ReferenceEditors.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/res/backoffice/ClientCardResource.h"
#include "terminal/tables/Table.h"

using namespace res::backoffice;

namespace {

// The yes and no codes of the card's switches.
constexpr long kLockedYes = 32, kLockedNo = 33;
// The pair written to I_RURTYPE. On loading, just the first code checks the box; an empty or
// different value leaves it unchecked.
constexpr long kCommonRoubles = 139, kOwnRoubles = 140;
// The mode that means no transfer. It is also an item of kFortsModes, so the combo can show it,
// and it has to agree with the check box: choosing it unchecks the box, and unchecking the box
// selects it.
constexpr long kFortsNone = 119;
constexpr long kFortsModes[] = {177, 178, 179, 119};
// 179 is in both lists, once as a mode and once as a delivery. The two uses share a dictionary
// text but go to different columns, I_AUTOFORTS and I_SETTLETYPE.
constexpr long kFortsDeliveries[] = {180, 179};

// Falls back to `otherwise` both for an empty value and for one that doesn't convert to a number,
// so callers choose the fallback that means "not set" for their field: 0, -1, kLockedNo or
// kFortsNone.
long FieldNumber(const QvDb2::CRow& row, const QvDb2::CTable& table, const char* field, long otherwise) {
    CVarType value = row.GetFieldOrDefault(table, field, CVarType());
    return value.HasValue() && value.ChangeType(VT_I4) ? value.GetLong() : otherwise;
}

// Tables differ in their optional columns, so this test decides which controls are usable and
// which fields are written. Index 0 is a real column; only the -1 fallback means absent.
bool Has(const QvDb2::CTable& table, const char* field) { return table.GetColumnIndex(field, -1) >= 0; }

void Enable(HWND control, bool on) { ::EnableWindow(control, on ? TRUE : FALSE); }
void Show(HWND control, bool on) { ::ShowWindow(control, on ? SW_SHOW : SW_HIDE); }
bool IsOn(HWND button) { return ::SendMessage(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void SetOn(HWND button, bool on) { ::SendMessage(button, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }
bool Usable(HWND control) { return ::IsWindowEnabled(control) && ::IsWindowVisible(control); }

// The combo's items with their codes as item data; the item of `selected` chosen (else the first).
void FillCodes(HWND combo, QvController::CBaseController* controller, const long* keys, size_t count,
               long selected) {
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    // Item 0 stays chosen when no key equals `selected`, so an unknown code shows the first item
    // instead of an empty combo.
    int chosen = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::string text = DictionaryKeyText(controller, kDictionaryValues, static_cast<int>(keys[i]));
        const auto at =
            static_cast<int>(::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
        ::SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), keys[i]);
        // Keeps the index returned by CB_ADDSTRING and not `i`, since a sorted combo may insert
        // the text at another place.
        if (keys[i] == selected) chosen = at;
    }
    ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

// The code stored as item data, not the position. -1 means that nothing is selected, so a caller
// has to tell it apart from a real code.
long ChosenCode(HWND combo) {
    const auto at = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
    return at == CB_ERR ? -1
                        : static_cast<long>(::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}

// Finds a code by walking the item data, because positions need not follow the order of the key
// arrays. The -1 for a code that isn't there, passed on to CB_SETCURSEL, clears the selection.
int ItemOfCode(HWND combo, long code) {
    const auto count = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == code) return i;
    return -1;
}

std::string Text(HWND control) { return platform::ui::WindowText(control); }

// The card's switches of 118 and 119.
CVarType YesNo(bool on) { return CVarType(on ? kFlagYes : kFlagNo); }

// The second page's texts and the columns they show.
constexpr std::pair<int, const char*> kExtraFields[] = {
    {IDC_CARD_PERSONS, "I_CLIENT_PERSONS"},
    {IDC_CARD_PHONE, "I_CLIENT_PHONE"},
    {IDC_CARD_COMMENT, "I_COMMENT"},
    {IDC_CARD_NOTICE, "I_NOTICE"},
    {IDC_CARD_EMAIL, "I_EMAIL"},
    {IDC_CARD_ADDRESS, "I_ADDRESS"},
    {IDC_CARD_NATIONALITY, "I_NATIONALITY"},
    {IDC_CARD_DOC_NAME, "I_DOC_NAME"},
    {IDC_CARD_SERIE, "I_SERIE"},
    {IDC_CARD_DOC_NUMBER, "I_DOC_NUMBER"},
    {IDC_CARD_ORG, "I_ORG"},
    {IDC_CARD_DOC_DATE, "I_DOC_DATE"},
    {IDC_CARD_CONTRACT, "I_CONTRACT"},
    {IDC_CARD_CONTRACT_DATE, "I_CONTRACT_DATE"},
    {IDC_CARD_SIGNATURE_DATE, "I_SIGNATURE_DATE"},
    {IDC_CARD_BANK_ACCOUNT, "I_BANK_ACCOUNT"},
    {IDC_CARD_INN, "I_INN"},
    {IDC_CARD_TEXT, "I_TEXT"},
    {IDC_CARD_TEXT1, "I_TEXT1"},
    {IDC_CARD_TEXT2, "I_TEXT2"},
    {IDC_CARD_TEXT3, "I_TEXT3"},
    {IDC_CARD_VIEWER, "I_VIEWER"},
};

}  // namespace

// The controls are children of a page, so their commands arrive here and not at the card. The page
// keeps no logic of its own and passes them on without saying which page they came from, so
// control ids have to be distinct across both pages.
BOOL CClientCardPage::OnCommand(WORD id, WORD code, HWND) {
    m_card.OnPageCommand(id, code);
    return TRUE;
}

CTabEdit_Clients3::CTabEdit_Clients3() = default;
CTabEdit_Clients3::~CTabEdit_Clients3() = default;

UINT CTabEdit_Clients3::GetDialogId() const { return IDD_CLIENT_CARD; }

// Any index other than 0 means the second page. The result is null until OnInitDialog has made the
// pages, and Basic and Extra then find no control either.
HWND CTabEdit_Clients3::GetPage(int index) const {
    const CClientCardPage* page = index == 0 ? m_basic.get() : m_extra.get();
    return page ? page->m_hWnd : nullptr;
}
HWND CTabEdit_Clients3::Basic(int id) const { return ::GetDlgItem(GetPage(0), id); }
HWND CTabEdit_Clients3::Extra(int id) const { return ::GetDlgItem(GetPage(1), id); }

// The status of the logged-in user, not of the client on the card. Without a model or server it
// gives -2, which equals none of the values tested here (5, 1, 4, -1): the status list is pruned
// as for any user who isn't 5, but it isn't hidden on that account.
long CTabEdit_Clients3::UserStatus() const {
    QvModel::CModel* model = GetModel();
    app::IServerController* server = GetServer();
    if (!model || !server) return -2;
    return model->GetClient(model->GetCurrentClientId()).brokerStatus;
}

// Asks server 0, whichever server the edited row belongs to. A missing service, server or
// parameter counts as off, and so does any value that atoi doesn't read as 1.
bool CTabEdit_Clients3::ExternalSystemMode() const {
    app::IServerAccess* servers = BackOfficeServices().servers;
    app::IServerController* main = servers ? servers->GetServerController(0) : nullptr;
    std::string value;
    return main && main->GetServerParameter("QV_VELMORAN", value) && std::atoi(value.c_str()) == 1;
}

// The order matters: the pages must exist before Basic or Extra can find a control, the lists must
// be filled before statuses are pruned from them, and the default states are set before
// CheckColumns, which then disables what the table can't store.
BOOL CTabEdit_Clients3::OnInitDialog(HWND, LPARAM) {
    SetEditorIcon(463);
    // The pages sit in the tab control's body, under its row of tabs.
    const HWND tabs = GetDlgItem(IDC_CARD_TABS);
    for (const char* caption : {"Общая информация", "Дополнительные параметры"}) {
        // TCITEM takes a writable char pointer, hence the local copy of the literal. With
        // TCIF_TEXT as the mask, only pszText is read on insertion, so the other members may stay
        // unset.
        std::string text = caption;
        TCITEM item;
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        ::SendMessage(tabs, TCM_INSERTITEM, ::SendMessage(tabs, TCM_GETITEMCOUNT, 0, 0),
                      reinterpret_cast<LPARAM>(&item));
    }
    m_basic = std::make_unique<CClientCardPage>(IDD_CLIENT_BASIC, *this);
    m_extra = std::make_unique<CClientCardPage>(IDD_CLIENT_EXTRA, *this);
    RECT body{};
    ::GetWindowRect(tabs, &body);
    // GetWindowRect gives screen coordinates, while a child window is placed in its parent's
    // client coordinates, so both corners are converted before the pages are positioned.
    POINT corners[2] = {{body.left, body.top}, {body.right, body.bottom}};
    for (POINT& corner : corners) ::ScreenToClient(m_hWnd, &corner);
    body = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    // Both pages get the same rectangle and ShowPage decides which is seen. The margins are 4 at
    // the sides and bottom and 24 at the top for the tabs: a body of 400 by 300 gives a page of
    // 392 by 272.
    for (CClientCardPage* page : {m_basic.get(), m_extra.get()}) {
        page->Create(m_hWnd);
        ::SetWindowPos(page->m_hWnd, nullptr, body.left + 4, body.top + 24, body.right - body.left - 8,
                       body.bottom - body.top - 28, SWP_NOZORDER);
    }
    ShowPage(0);

    const std::pair<int, const char*> lists[] = {
        {IDC_CARD_STATUS, "broker_statuses"},
        {IDC_CARD_CRYPTO, "security_types"},
        {IDC_CARD_TARIFF, "tariff_dict"},
        {IDC_CARD_MARGIN_LIST, "margin_dict"},
        {IDC_CARD_ACCEPT_LIST, "accept_partners_dict"},
        {IDC_CARD_REJECT_PARTNERS, "reject_partners_dict"},
        {IDC_CARD_REJECT_LIST, "reject_dict"},
        {IDC_CARD_INTEREST_RATE, "interest_rate_dict"},
        {IDC_CARD_LIQUIDITY, "liquidity_dict"},
        {IDC_CARD_COMMON_LIMITS, "common_limits_dict"},
        {IDC_CARD_DISCOUNTS, "discount_dict"},
        {IDC_CARD_EXPIRE, "expire_tariff_dict"},
    };
    for (const auto& [id, dictionary] : lists) FillDictionaryCombo(Basic(id), dictionary, true);
    FillDictionaryCombo(Basic(IDC_CARD_AUTOREPO_TARIFF), "tariff_dict", false);

    // The brokers by login: clients of status 1 or 6.
    if (QvModel::CModel* model = GetModel()) {
        std::set<ULONG> ids;
        model->GetClientIds(ids);
        for (ULONG id : ids) {
            const QvModel::SClientInfo client = model->GetClient(static_cast<LONG>(id));
            // An id of -1 marks a client the model couldn't supply, so it is passed over before
            // its status counts.
            if (client.id != -1 && (client.brokerStatus == 1 || client.brokerStatus == 6))
                ::SendMessage(Basic(IDC_CARD_BROKER), CB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(client.login.c_str()));
        }
        const QvModel::SClientInfo current = model->GetCurrentClient();
        // For a new client, a user of status 6 finds their own login already entered as the
        // broker. Edits and copies take the broker from the row instead.
        if (current.brokerStatus == 6 && GetEditContext().m_nOperation == SEditRowRequest::kNew)
            ::SetWindowText(Basic(IDC_CARD_BROKER), current.login.c_str());
    }
    // Has to follow the filling of the status list above, because it deletes items from it by
    // their text.
    PruneBrokerStatuses();

    // The lock date no earlier than a day from now.
    SYSTEMTIME range[2]{};
    // The day is added in FILETIME form, where a plain addition carries over month and year ends:
    // 31 January becomes 1 February. FILETIME counts units of 100 nanoseconds, so a day is 86400 *
    // 10,000,000 of them. Local time goes in and comes out, with no time zone conversion between.
    GetLocalTime(&range[0]);
    FILETIME file{};
    SystemTimeToFileTime(&range[0], &file);
    const std::uint64_t tomorrow =
        ((static_cast<std::uint64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime) +
        86400ULL * 10000000ULL;
    file.dwLowDateTime = static_cast<DWORD>(tomorrow & 0xFFFFFFFFu);
    file.dwHighDateTime = static_cast<DWORD>(tomorrow >> 32);
    FileTimeToSystemTime(&file, &range[0]);
    ::SendMessage(Basic(IDC_CARD_ENTER_BLOCKED_DATE), DTM_SETRANGE, GDTR_MIN,
                  reinterpret_cast<LPARAM>(range));
    ::SendMessage(Extra(IDC_CARD_VIEWER), EM_LIMITTEXT, 10, 0);

    // Starting state for a card without a row: partners are chosen by rejection, the lock date
    // follows its check box, and the password is closed until the reset button opens it.
    SetOn(Basic(IDC_CARD_REJECT), true);
    OnCryptoSystemChanged();
    Enable(Basic(IDC_CARD_ENTER_BLOCKED_DATE), IsOn(Basic(IDC_CARD_ENTER_BLOCKED)));
    OnPartnerChoice(false);
    Show(Basic(IDC_CARD_CREDIT_LABEL), true);
    Show(Basic(IDC_CARD_CREDIT), true);
    Enable(Basic(IDC_CARD_PASSWORD), false);
    Enable(Basic(IDC_CARD_RESET), true);
    // Comes after the defaults because OnPartnerChoice has just enabled the reject list; run
    // earlier, its disabling of that list for a table without the column would be undone.
    CheckColumns();
    InitDialogControls();
    return TRUE;
}

// Fits the card to the columns the edited table has: a control without its column is disabled or
// hidden. If the table can't be found, the error is reported and the remaining checks are skipped,
// so the controls keep their default states.
void CTabEdit_Clients3::CheckColumns() {
    try {
        const QvDb2::CTable& table = FindEditedTable();
        if (!Has(table, "I_REJECT_PARTNERS_LIST")) {
            Enable(Basic(IDC_CARD_REJECT), false);
            Enable(Basic(IDC_CARD_REJECT_PARTNERS), false);
        }
        if (!Has(table, "I_EXPIRE_TARIFF_LIST")) {
            Show(Basic(IDC_CARD_EXPIRE_LABEL), false);
            Show(Basic(IDC_CARD_EXPIRE), false);
        }
        if (!Has(table, "I_ACCEPT_PARTNERS_LIST")) {
            Enable(Basic(IDC_CARD_ACCEPT), false);
            Enable(Basic(IDC_CARD_ACCEPT_LIST), false);
        }
        if (!Has(table, "I_AUTOREPO")) Enable(Basic(IDC_CARD_AUTOREPO), false);
        // Disabled even where the column exists, since the tariff depends on the auto-repo check
        // box. Clicking that box, or loading a row with it set, enables the list.
        Enable(Basic(IDC_CARD_AUTOREPO_TARIFF), false);
        if (!Has(table, "I_AUTOREPO") || !Has(table, "I_AUTOREPOTARIFFID")) {
            Show(Basic(IDC_CARD_AUTOREPO_TARIFF_LABEL), false);
            Show(Basic(IDC_CARD_AUTOREPO_TARIFF), false);
        }
        if (!Has(table, "I_COMMON_LIMITS_LIST")) Enable(Basic(IDC_CARD_COMMON_LIMITS), false);
        if (!Has(table, "I_DISCOUNT_LIST")) Enable(Basic(IDC_CARD_DISCOUNTS), false);
        if (!Has(table, "I_AUTODEMAND")) Enable(Basic(IDC_CARD_AUTODEMAND), false);
        // Needs both the server parameter and the column; FillControlsFromRow repeats the same
        // test when a row is loaded.
        Enable(Extra(IDC_CARD_EXT_TYPE), ExternalSystemMode() && Has(table, "I_EXT_TYPE"));
        // The transfer settings work as a set: if one of the four columns is missing, all the
        // controls are disabled and OnOK writes none of the fields.
        const bool forts = Has(table, "I_AUTOFORTS") && Has(table, "I_MODE") && Has(table, "I_SETTLETYPE") &&
                           Has(table, "I_AUTOFORTSTARIFFID");
        for (int id : {IDC_CARD_AUTOFORTS, IDC_CARD_FORTS_MODE, IDC_CARD_FORTS_DAYS, IDC_CARD_FORTS_DELIVERY})
            Enable(Basic(id), forts);
        // A new card has no stored mode to show, so it gets its lists here. Otherwise they are
        // filled by FillControlsFromRow from the row's own codes.
        if (forts && GetEditContext().m_nOperation == SEditRowRequest::kNew) SetFortsDefaults();
        // The optional fields of the second page where the server has them.
        for (const auto& [id, field] : kExtraFields)
            if (!Has(table, field)) Enable(Extra(id), false);
    } catch (const Win32::CException& e) {
        ReportError(e.GetMessage(), false);
    }
}

// Only a user of status 5 is offered the statuses 0 to 4; for everyone else they are taken out of
// the list. The items are found by their dictionary text, so a status without a text in the
// dictionary is passed over.
void CTabEdit_Clients3::PruneBrokerStatuses() {
    if (UserStatus() == 5) return;
    const HWND list = Basic(IDC_CARD_STATUS);
    for (int status = 0; status <= 4; ++status) {
        const std::string text = DictionaryKeyText(GetController(), "broker_statuses", status);
        if (text.empty()) continue;
        const auto at = ::SendMessage(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(text.c_str()));
        if (at != CB_ERR) ::SendMessage(list, CB_DELETESTRING, static_cast<WPARAM>(at), 0);
    }
    // Deleting the selected item leaves the combo with no selection, so the first remaining status
    // is chosen.
    if (::SendMessage(list, CB_GETCURSEL, 0, 0) == CB_ERR) ::SendMessage(list, CB_SETCURSEL, 0, 0);
}

// Rebuilds all three lists, which makes any index kept in m_rememberedMode stale. Both callers set
// that member again right after this call.
void CTabEdit_Clients3::FillFortsLists(long mode, long delivery, bool threeDays) {
    FillCodes(Basic(IDC_CARD_FORTS_MODE), GetController(), kFortsModes, std::size(kFortsModes), mode);
    const HWND days = Basic(IDC_CARD_FORTS_DAYS);
    ::SendMessage(days, CB_RESETCONTENT, 0, 0);
    for (const char* text : {"1", "3"}) ::SendMessage(days, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    ::SendMessage(days, CB_SETCURSEL, threeDays ? 1 : 0, 0);
    FillCodes(Basic(IDC_CARD_FORTS_DELIVERY), GetController(), kFortsDeliveries, std::size(kFortsDeliveries),
              delivery);
}

// The box is unchecked but the lists are left enabled, so the user can start from either side:
// picking a mode checks the box through OnFortsModeChanged, and checking the box picks a mode
// through OnAutoFortsClicked.
void CTabEdit_Clients3::SetFortsDefaults() {
    SetOn(Basic(IDC_CARD_AUTOFORTS), false);
    for (int id : {IDC_CARD_FORTS_MODE, IDC_CARD_FORTS_DAYS, IDC_CARD_FORTS_DELIVERY})
        Enable(Basic(id), true);
    FillFortsLists(kFortsNone, 179, false);
    // m_rememberedMode holds a position in the combo, not a code. Here it is the position of
    // kFortsNone, which OnAutoFortsClicked doesn't accept as a mode, so the first check of the box
    // selects 178.
    m_rememberedMode = static_cast<int>(::SendMessage(Basic(IDC_CARD_FORTS_MODE), CB_GETCURSEL, 0, 0));
}

// Sets the key and SSL controls by the dictionary code of the chosen text. An empty combo, a
// missing controller, an unknown text or a failed lookup all end as code 0, which closes the key
// field. Codes 10 and 12 change the key's label, and 12 alone offers SSL.
void CTabEdit_Clients3::OnCryptoSystemChanged() {
    long key = 0;
    try {
        const std::string text = Text(Basic(IDC_CARD_CRYPTO));
        QvController::CBaseController* controller = GetController();
        CVarType code = controller && !text.empty()
                            ? controller->DictionaryCode("security_types", CVarType(text.c_str()))
                            : CVarType();
        if (code.HasValue() && code.ChangeType(VT_I4)) key = code.GetLong();
    } catch (const Win32::CException&) {
        key = 0;
    }
    Enable(Basic(IDC_CARD_KEY), key != 0);
    ::SetWindowText(Basic(IDC_CARD_KEY_LABEL), key == 10 || key == 12 ? "ID сертификата" : "Имя ключа");
    const HWND ssl = Basic(IDC_CARD_SSL);
    // The check is cleared as well as hidden, so a user who leaves code 12 and comes back finds
    // SSL off and has to choose it again.
    if (key != 12) SetOn(ssl, false);
    Enable(ssl, key == 12);
    Show(ssl, key == 12);
}

// Accepting and rejecting exclude each other: both boxes are set here and just the matching list
// is enabled. OnOK looks at the boxes to decide which of the two lists to write.
void CTabEdit_Clients3::OnPartnerChoice(bool accept) {
    SetOn(Basic(IDC_CARD_ACCEPT), accept);
    SetOn(Basic(IDC_CARD_REJECT), !accept);
    Enable(Basic(IDC_CARD_ACCEPT_LIST), accept);
    Enable(Basic(IDC_CARD_REJECT_PARTNERS), !accept);
}

// Unchecking stores the current mode and shows "none"; checking brings the mode back. With 179
// selected, unchecking keeps its position and selects 119, and checking again finds 179 at that
// position and restores it. CB_SETCURSEL sends no CBN_SELCHANGE, so OnFortsModeChanged doesn't run
// in response.
void CTabEdit_Clients3::OnAutoFortsClicked() {
    const bool on = IsOn(Basic(IDC_CARD_AUTOFORTS));
    const HWND mode = Basic(IDC_CARD_FORTS_MODE);
    for (int id : {IDC_CARD_FORTS_MODE, IDC_CARD_FORTS_DAYS, IDC_CARD_FORTS_DELIVERY}) Enable(Basic(id), on);
    if (on) {
        // A remembered "none" is no mode: checking the transfer chooses the automatic one.
        const bool remembered =
            m_rememberedMode && ::SendMessage(mode, CB_GETITEMDATA, m_rememberedMode, 0) != kFortsNone;
        ::SendMessage(mode, CB_SETCURSEL,
                      static_cast<WPARAM>(remembered ? m_rememberedMode : ItemOfCode(mode, 178)), 0);
        return;
    }
    // Must be read before the next line moves the combo to "none", or the user's mode would be
    // lost.
    m_rememberedMode = static_cast<int>(::SendMessage(mode, CB_GETCURSEL, 0, 0));
    if (ChosenCode(mode) != kFortsNone) ::SendMessage(mode, CB_SETCURSEL, ItemOfCode(mode, kFortsNone), 0);
}

// The other direction of OnAutoFortsClicked: the mode sets the box. Choosing "none" here unchecks
// the box but leaves the lists enabled, so another mode can be picked at once, and the last real
// mode stays remembered.
void CTabEdit_Clients3::OnFortsModeChanged() {
    const HWND mode = Basic(IDC_CARD_FORTS_MODE);
    const bool none = ChosenCode(mode) == kFortsNone;
    SetOn(Basic(IDC_CARD_AUTOFORTS), !none);
    if (!none) m_rememberedMode = static_cast<int>(::SendMessage(mode, CB_GETCURSEL, 0, 0));
}

// Receives the commands of both pages. Clicks are handled entirely in the switch and the two
// combos below it; other notifications are ignored.
void CTabEdit_Clients3::OnPageCommand(WORD id, WORD code) {
    if (code == BN_CLICKED) {
        switch (id) {
            // Opens the password field and offers the initial password from the settings, which
            // the user may overwrite. m_passwordTouched makes OnOK send a password for an edit
            // too. Without settings the field is left empty, and OnOK then refuses it until
            // something is typed.
            case IDC_CARD_RESET: {
                app::IMainWindowServices* window = BackOfficeServices().window;
                CSettings* settings = window ? window->GetSettings() : nullptr;
                Enable(Basic(IDC_CARD_PASSWORD), true);
                ::SetWindowText(Basic(IDC_CARD_PASSWORD),
                                settings ? settings->m_clientInitialPassword.c_str() : "");
                m_passwordTouched = true;
                return;
            }
            case IDC_CARD_ENTER_BLOCKED:
                Enable(Basic(IDC_CARD_ENTER_BLOCKED_DATE), IsOn(Basic(IDC_CARD_ENTER_BLOCKED)));
                return;
            case IDC_CARD_ACCEPT:
                OnPartnerChoice(true);
                return;
            case IDC_CARD_REJECT:
                OnPartnerChoice(false);
                return;
            case IDC_CARD_AUTOREPO:
                Enable(Basic(IDC_CARD_AUTOREPO_TARIFF), IsOn(Basic(IDC_CARD_AUTOREPO)));
                return;
            // Preview is available only while the margin call box is checked; FillControlsFromRow
            // applies the same rule to a loaded row.
            case IDC_CARD_MARGIN_CALL_CLOSE:
                Enable(Basic(IDC_CARD_PREVIEW), IsOn(Basic(IDC_CARD_MARGIN_CALL_CLOSE)));
                return;
            case IDC_CARD_AUTOFORTS:
                OnAutoFortsClicked();
                return;
            default:
                return;
        }
    }
    if (code == CBN_SELCHANGE && id == IDC_CARD_CRYPTO) OnCryptoSystemChanged();
    if (code == CBN_SELCHANGE && id == IDC_CARD_FORTS_MODE) OnFortsModeChanged();
}

// Used both for the user's choice of a tab and for changes made in code. TCM_SETCURSEL doesn't
// send TCN_SELCHANGE, so selecting the tab here doesn't lead back into this method through
// ProcessWindowMessage.
void CTabEdit_Clients3::ShowPage(int index) {
    m_shown = index;
    ::SendMessage(GetDlgItem(IDC_CARD_TABS), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    Show(GetPage(0), index == 0);
    Show(GetPage(1), index == 1);
    ::SetFocus(GetPage(index));
}

BOOL CTabEdit_Clients3::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT& result) {
    // The tab control belongs to the card itself, so its notification arrives here and not at a
    // page. The tab has already changed by then; ShowPage brings the pages into line with it.
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == IDC_CARD_TABS && header->code == TCN_SELCHANGE) {
            ShowPage(static_cast<int>(::SendMessage(GetDlgItem(IDC_CARD_TABS), TCM_GETCURSEL, 0, 0)));
            result = 0;
            return TRUE;
        }
    }
    return CReferenceEditorBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// Makes two nested dialogs act as one for the keyboard. The page and the card each handle Tab
// among their own controls, so the steps between them are made by hand. Key presses with the focus
// outside the card are left alone.
BOOL CTabEdit_Clients3::PreTranslateMessage(MSG* message) {
    if (!m_hWnd || message->message != WM_KEYDOWN) return CReferenceEditorBase::PreTranslateMessage(message);
    const HWND focus = ::GetFocus();
    const bool inCard = focus == m_hWnd || ::IsChild(m_hWnd, focus);
    if (!inCard) return FALSE;
    const bool control = ::GetKeyState(VK_CONTROL) < 0, shift = ::GetKeyState(VK_SHIFT) < 0;
    if (message->wParam == VK_TAB && control && !shift) {
        // Ctrl+Tab switches between the two pages, and with only two of them no direction is
        // needed.
        ShowPage(m_shown == 0 ? 1 : 0);
        return TRUE;
    }
    if (message->wParam == VK_TAB && !control) {
        // One ring: the page's controls, OK, Cancel, back to the page's first control.
        const HWND page = GetPage(m_shown);
        const HWND first = ::GetDlgItem(page, m_shown == 0 ? IDC_CARD_FULLNAME : IDC_CARD_PERSONS);
        // A disabled control can't take the focus, so the second page ends at IDC_CARD_TEXT3 when
        // the external type box is disabled. Whoever adds a control at the start or end of a page
        // must change these two ends as well.
        const HWND last = m_shown == 0
                              ? Basic(IDC_CARD_EXPIRE)
                              : (::IsWindowEnabled(Extra(IDC_CARD_EXT_TYPE)) ? Extra(IDC_CARD_EXT_TYPE)
                                                                             : Extra(IDC_CARD_TEXT3));
        const HWND ok = GetDlgItem(IDOK), cancel = GetDlgItem(IDCANCEL);
        HWND next = nullptr;
        // The focus of an editable combo is in its inner edit window, so the children of an end
        // control count as the control itself. On the first page Tab goes from the expiry list to
        // OK, Cancel and the full name; Shift+Tab goes the same way back.
        if (!shift && (focus == last || ::IsChild(last, focus)))
            next = ok;
        else if (!shift && focus == ok)
            next = cancel;
        else if (!shift && focus == cancel)
            next = first;
        else if (shift && (focus == first || ::IsChild(first, focus)))
            next = cancel;
        else if (shift && focus == cancel)
            next = ok;
        else if (shift && focus == ok)
            next = last;
        if (next) {
            ::SetFocus(next);
            return TRUE;
        }
        // Between the two ends, the page's own dialog handling moves the focus.
        if (::IsChild(page, focus)) return ::IsDialogMessage(page, message);
    }
    // Escape is kept from the page because the Cancel button belongs to the card: the page would
    // turn the key into a command that OnPageCommand ignores.
    if (::IsChild(GetPage(m_shown), focus) && message->wParam != VK_ESCAPE)
        return ::IsDialogMessage(GetPage(m_shown), message);
    return ::IsDialogMessage(m_hWnd, message);
}

// Loads a row into both pages, passing over columns the table lacks. Within the method, list
// values come before the handlers that read them, and boxes before the controls that depend on
// them.
void CTabEdit_Clients3::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    m_rowShown = true;
    // The first field serves as the row's key, with 0 for an empty row or value. A key of 0 hides
    // the status list below and makes OnOK write status 1 for an edit.
    CVarType key = row.GetFieldCount() ? row.GetField(0) : CVarType();
    m_shownKey = key.HasValue() ? key.GetInt64() : 0;
    const int operation = GetEditContext().m_nOperation;
    FieldToControl(Basic(IDC_CARD_BROKER), row, table, "I_BROKER_CODE", "clients_list");
    FieldToControl(Basic(IDC_CARD_FULLNAME), row, table, "I_CLIENT_FULLNAME", nullptr);
    FieldToControl(Basic(IDC_CARD_LOGIN), row, table, "I_LOGIN", nullptr);
    // The stored password never comes into the card: an edit shows none, a copy the initial one.
    app::IMainWindowServices* window = BackOfficeServices().window;
    CSettings* settings = window ? window->GetSettings() : nullptr;
    ::SetWindowText(Basic(IDC_CARD_PASSWORD), operation == SEditRowRequest::kEdit || !settings
                                                  ? ""
                                                  : settings->m_clientInitialPassword.c_str());
    FieldToControl(Basic(IDC_CARD_KEY), row, table, "I_CRYPTOKEY", nullptr);
    FieldToControl(Basic(IDC_CARD_PASSWORD_DAYS), row, table, "I_PASSCHANGEEVERY", nullptr);
    FieldToControl(Basic(IDC_CARD_CREDIT), row, table, "I_MAX_CREDIT", nullptr);
    // Each entry is two pairs: the control with its column, then the dictionary that turns the
    // stored code into text. The 0 in the second pair is filler and isn't read.
    const std::pair<int, const char*> lists[][2] = {
        {{IDC_CARD_STATUS, "I_BROKER_STATUS"}, {0, "broker_statuses"}},
        {{IDC_CARD_TARIFF, "I_TARIFF"}, {0, "tariff_dict"}},
        {{IDC_CARD_MARGIN_LIST, "I_MARGIN_LIST"}, {0, "margin_dict"}},
        {{IDC_CARD_CRYPTO, "I_CRYPTO_TYPE"}, {0, "security_types"}},
        {{IDC_CARD_REJECT_LIST, "I_REJECT_LIST"}, {0, "reject_dict"}},
        {{IDC_CARD_INTEREST_RATE, "I_INTEREST_RATE_LIST"}, {0, "interest_rate_dict"}},
        {{IDC_CARD_LIQUIDITY, "I_LIQUIDITY_LIST"}, {0, "liquidity_dict"}},
        {{IDC_CARD_ACCEPT_LIST, "I_ACCEPT_PARTNERS_LIST"}, {0, "accept_partners_dict"}},
        {{IDC_CARD_REJECT_PARTNERS, "I_REJECT_PARTNERS_LIST"}, {0, "reject_partners_dict"}},
        {{IDC_CARD_AUTOREPO_TARIFF, "I_AUTOREPOTARIFFID"}, {0, "tariff_dict"}},
        {{IDC_CARD_EXPIRE, "I_EXPIRE_TARIFF_LIST"}, {0, "expire_tariff_dict"}},
        {{IDC_CARD_COMMON_LIMITS, "I_COMMON_LIMITS_LIST"}, {0, "common_limits_dict"}},
        {{IDC_CARD_DISCOUNTS, "I_DISCOUNT_LIST"}, {0, "discount_dict"}},
    };
    for (const auto& entry : lists)
        if (Has(table, entry[0].second))
            FieldToControl(Basic(entry[0].first), row, table, entry[0].second, entry[1].second);
    // Reads the crypto combo filled by the loop above, so it can't come earlier. The SSL box is
    // set after it, since this call would clear the box for any code but 12.
    OnCryptoSystemChanged();
    if (Has(table, "I_SSL"))
        SetOn(Basic(IDC_CARD_SSL), FieldNumber(row, table, "I_SSL", 0) == kFlagYes);
    else
        Enable(Basic(IDC_CARD_SSL), false);
    // A stored accept list selects accepting; an empty field or -1 selects rejecting. A list code
    // of 7, for instance, checks accept and opens its list.
    if (Has(table, "I_ACCEPT_PARTNERS_LIST") || Has(table, "I_REJECT_PARTNERS_LIST"))
        OnPartnerChoice(FieldNumber(row, table, "I_ACCEPT_PARTNERS_LIST", -1) != -1);
    // Two flags in one number, 1 for buying and 2 for selling: 3 checks both boxes, 2 just the
    // selling one. OnOK puts the number together in the same way.
    const long margin = FieldNumber(row, table, "I_MARGIN_TRADES", 0);
    SetOn(Basic(IDC_CARD_MARGIN_BUY), (margin & 1) != 0);
    SetOn(Basic(IDC_CARD_MARGIN_SELL), (margin & 2) != 0);
    if (Has(table, "I_AUTOREPO"))
        SetOn(Basic(IDC_CARD_AUTOREPO), FieldNumber(row, table, "I_AUTOREPO", 0) == kFlagYes);
    if (!Has(table, "I_MARGIN_CALL_CLOSE")) {
        SetOn(Basic(IDC_CARD_MARGIN_CALL_CLOSE), false);
        Enable(Basic(IDC_CARD_MARGIN_CALL_CLOSE), false);
    } else {
        SetOn(Basic(IDC_CARD_MARGIN_CALL_CLOSE),
              FieldNumber(row, table, "I_MARGIN_CALL_CLOSE", 0) == kFlagYes);
    }
    if (!Has(table, "I_PREVIEW_MARGIN_ORDERS")) {
        // Without the column, preview is shown as checked and can't be changed, unlike the margin
        // call box above, which is then shown as unchecked.
        SetOn(Basic(IDC_CARD_PREVIEW), true);
        Enable(Basic(IDC_CARD_PREVIEW), false);
    } else {
        SetOn(Basic(IDC_CARD_PREVIEW), FieldNumber(row, table, "I_PREVIEW_MARGIN_ORDERS", 0) == kFlagYes);
    }
    // Comes after both boxes are loaded, because the margin call box decides whether preview can
    // be changed. The loaded check mark stays as it is.
    if (!IsOn(Basic(IDC_CARD_MARGIN_CALL_CLOSE))) Enable(Basic(IDC_CARD_PREVIEW), false);
    if (Has(table, "I_AUTODEMAND"))
        SetOn(Basic(IDC_CARD_AUTODEMAND), FieldNumber(row, table, "I_AUTODEMAND", 0) == kFlagYes);
    // The two locks read unexpected values differently: here an empty field means unlocked and any
    // number other than 33 means locked, while I_ENTERLOCKED below is checked by 32 alone.
    if (Has(table, "I_LOCKED"))
        SetOn(Basic(IDC_CARD_LOCKED), FieldNumber(row, table, "I_LOCKED", kLockedNo) != kLockedNo);
    if (Has(table, "I_ENTERLOCKED"))
        SetOn(Basic(IDC_CARD_ENTER_LOCKED), FieldNumber(row, table, "I_ENTERLOCKED", 0) == kLockedYes);
    if (Has(table, "I_RURTYPE"))
        SetOn(Basic(IDC_CARD_RUR_TYPE), FieldNumber(row, table, "I_RURTYPE", 0) == kCommonRoubles);
    const long status = UserStatus();
    // Users of status 1, 4 or -1 don't get to see the client's status, and OnOK leaves the field
    // unwritten when they save an edit. The two conditions have to stay in agreement.
    if (m_shownKey == 0 || status == 1 || status == 4 || status == -1) {
        Show(Basic(IDC_CARD_STATUS_LABEL), false);
        Show(Basic(IDC_CARD_STATUS), false);
    }
    Enable(Basic(IDC_CARD_AUTOREPO_TARIFF), IsOn(Basic(IDC_CARD_AUTOREPO)));
    if (Has(table, "I_ENTERBLOCKED")) {
        // An empty value means no lock date. The picker is then not filled from the row, and the
        // line after this block disables it.
        const std::string blocked = ReferenceText(row.GetFieldOrDefault(table, "I_ENTERBLOCKED", CVarType()));
        SetOn(Basic(IDC_CARD_ENTER_BLOCKED), !blocked.empty());
        if (!blocked.empty())
            FieldToControl(Basic(IDC_CARD_ENTER_BLOCKED_DATE), row, table, "I_ENTERBLOCKED", nullptr);
    }
    Enable(Basic(IDC_CARD_ENTER_BLOCKED_DATE), IsOn(Basic(IDC_CARD_ENTER_BLOCKED)));
    for (const auto& [id, field] : kExtraFields) {
        if (Has(table, field))
            FieldToControl(Extra(id), row, table, field, nullptr);
        else
            Enable(Extra(id), false);
    }
    const bool forts = Has(table, "I_AUTOFORTS") && Has(table, "I_MODE") && Has(table, "I_SETTLETYPE") &&
                       Has(table, "I_AUTOFORTSTARIFFID");
    for (int id : {IDC_CARD_AUTOFORTS, IDC_CARD_FORTS_MODE, IDC_CARD_FORTS_DAYS, IDC_CARD_FORTS_DELIVERY})
        Enable(Basic(id), forts);
    if (forts) {
        const long mode = FieldNumber(row, table, "I_AUTOFORTS", kFortsNone);
        // 0 and 119 both count as no transfer. The controls enabled just above are then narrowed
        // down: the box stays usable, and the three lists follow it.
        const bool on = mode != 0 && mode != kFortsNone;
        SetOn(Basic(IDC_CARD_AUTOFORTS), on);
        for (int id : {IDC_CARD_FORTS_MODE, IDC_CARD_FORTS_DAYS, IDC_CARD_FORTS_DELIVERY})
            Enable(Basic(id), on);
        // A code outside the list is shown as 178. A stored 0 thus gives an unchecked box over
        // 178, and saving still writes 119 because the box decides; a stored 5 gives a checked
        // box, and saving turns it into 178.
        const bool known =
            std::find(std::begin(kFortsModes), std::end(kFortsModes), mode) != std::end(kFortsModes);
        FillFortsLists(known ? mode : 178, FieldNumber(row, table, "I_SETTLETYPE", 179),
                       ReferenceText(row.GetFieldOrDefault(table, "I_MODE", CVarType())) == "3");
        // When the transfer is off, 0 is kept as "nothing remembered", so checking the box later
        // selects 178.
        m_rememberedMode =
            on ? static_cast<int>(::SendMessage(Basic(IDC_CARD_FORTS_MODE), CB_GETCURSEL, 0, 0)) : 0;
    }
    const bool external = ExternalSystemMode() && Has(table, "I_EXT_TYPE");
    Enable(Extra(IDC_CARD_EXT_TYPE), external);
    if (external) SetOn(Extra(IDC_CARD_EXT_TYPE), FieldNumber(row, table, "I_EXT_TYPE", 0) == 1);
}

// Shows the message itself and returns false, so the caller only has to stop. A missing column or
// a size of 0 means no limit: with a size of 10, a text of 11 bytes is refused, while with 0 any
// length passes. A required text must not be empty even when there is no limit.
bool CTabEdit_Clients3::FitsColumn(const QvDb2::CTable& table, const char* field, const std::string& text,
                                   bool required, const char* name) {
    const int column = table.GetColumnIndex(field, -1);
    // The length counts the server's bytes: one a letter, Cyrillic too.
    const unsigned length =
        column < 0
            ? 0
            : table.GetColumnRef(static_cast<unsigned>(column)).GetProperty(QvDb2::COLUMN_SIZE).GetULong();
    if ((required && text.empty()) || (length > 0 && text.size() > length)) {
        const std::string message = std::string("Неверное значение поля \"") + name + "\"";
        MessageBox(m_hWnd, message.c_str(), "Ошибка", MB_OK);
        return false;
    }
    return true;
}

// Checks everything before writing anything: the first text that doesn't fit ends the method with
// a message, and the row is not touched. Only then does SaveRow get the function that fills the
// row.
void CTabEdit_Clients3::OnOK() {
    // Ignores OK while an earlier save is still waiting for its answer, so a second press doesn't
    // send the row again.
    if (IsAwaitingAnswer()) return;
    QvDb2::CTable* edited = nullptr;
    try {
        edited = &FindEditedTable();
    } catch (const Win32::CException& e) {
        ReportError(e.GetMessage(), true);
        return;
    }
    const QvDb2::CTable& table = *edited;
    const std::string password = Text(Basic(IDC_CARD_PASSWORD));
    // A null control stands for the password, which is read once above and checked only if it is
    // going to be sent.
    struct SCheck {
        HWND control;
        const char* field;
        bool required;
        const char* name;
    };
    const SCheck checks[] = {
        {Basic(IDC_CARD_FULLNAME), "I_CLIENT_FULLNAME", true, "Название организации"},
        {Extra(IDC_CARD_PERSONS), "I_CLIENT_PERSONS", false, "Контактные лица"},
        {Extra(IDC_CARD_PHONE), "I_CLIENT_PHONE", false, "Телефон, факс"},
        {Extra(IDC_CARD_COMMENT), "I_COMMENT", false, "Примечания"},
        {Basic(IDC_CARD_LOGIN), "I_LOGIN", true, "Логин"},
        {nullptr, "I_PASSWORD", true, "Пароль"},
        {Extra(IDC_CARD_NOTICE), "I_NOTICE", false, "Голосовой пароль"},
        {Basic(IDC_CARD_KEY), "I_CRYPTOKEY", false, "Криптоключ"},
        {Extra(IDC_CARD_EMAIL), "I_EMAIL", false, "EMail"},
    };
    const int operation = GetEditContext().m_nOperation;
    // A new or copied client needs a password; an edit sends one only after the reset button was
    // used. Otherwise the empty field of an edit would fail the required check below.
    const bool sendsPassword =
        operation == SEditRowRequest::kNew || operation == SEditRowRequest::kCopy || m_passwordTouched;
    for (const SCheck& check : checks) {
        if (!check.control && !sendsPassword) continue;
        if (!FitsColumn(table, check.field, check.control ? Text(check.control) : password, check.required,
                        check.name))
            return;
    }
    struct SOptional {
        int id;
        const char* field;
        const char* name;  // null: a date, written from its picker
    };
    // Second-page fields that a table may lack. Texts are checked against the column's size only
    // where the column exists; dates have no name here and skip that check.
    const SOptional optional[] = {
        {IDC_CARD_ADDRESS, "I_ADDRESS", "Адресс"},
        {IDC_CARD_NATIONALITY, "I_NATIONALITY", "Гражданство"},
        {IDC_CARD_DOC_NAME, "I_DOC_NAME", "Наименование"},
        {IDC_CARD_SERIE, "I_SERIE", "Серия"},
        {IDC_CARD_DOC_NUMBER, "I_DOC_NUMBER", "Номер документа"},
        {IDC_CARD_ORG, "I_ORG", "Кем выдан"},
        {IDC_CARD_DOC_DATE, "I_DOC_DATE", nullptr},
        {IDC_CARD_CONTRACT, "I_CONTRACT", "Договор"},
        {IDC_CARD_CONTRACT_DATE, "I_CONTRACT_DATE", nullptr},
        {IDC_CARD_SIGNATURE_DATE, "I_SIGNATURE_DATE", nullptr},
        {IDC_CARD_BANK_ACCOUNT, "I_BANK_ACCOUNT", "Лицевой счет"},
        {IDC_CARD_INN, "I_INN", "ИНН"},
        {IDC_CARD_TEXT, "I_TEXT", "Комментарий 1"},
        {IDC_CARD_TEXT1, "I_TEXT1", "Комментарий 2"},
        {IDC_CARD_TEXT2, "I_TEXT2", "Комментарий 3"},
        {IDC_CARD_TEXT3, "I_TEXT3", "Комментарий 4"},
    };
    for (const SOptional& field : optional)
        if (field.name && Has(table, field.field) &&
            !FitsColumn(table, field.field, Text(Extra(field.id)), false, field.name))
            return;

    const long status = UserStatus();
    const std::int64_t shownKey = m_shownKey;
    const bool passwordSent = sendsPassword;
    // The function captures this method's locals by reference, so it has to run inside SaveRow and
    // must not be stored for later.
    const bool sent = SaveRow([&](QvDb2::CRow& row, QvDb2::CTable& t) {
        const auto text = [&](HWND control, const char* field) {
            ControlToField(control, row, t, field, nullptr, false);
        };
        // For lists that hold a dictionary entry: an empty combo leaves the field as it is in the
        // row instead of writing a blank code.
        const auto coded = [&](HWND control, const char* field, const char* dictionary) {
            if (!Text(control).empty()) ControlToField(control, row, t, field, dictionary, false);
        };
        text(Basic(IDC_CARD_FULLNAME), "I_CLIENT_FULLNAME");
        text(Basic(IDC_CARD_LOGIN), "I_LOGIN");
        // One login control supplies two columns, so they can't differ after a save.
        text(Basic(IDC_CARD_LOGIN), "I_CLIENT_LOGIN");
        text(Basic(IDC_CARD_PASSWORD_DAYS), "I_PASSCHANGEEVERY");
        if (::IsWindowEnabled(Basic(IDC_CARD_SSL)))
            row.TrySetField(t, "I_SSL", YesNo(IsOn(Basic(IDC_CARD_SSL))));
        // An emptied broker is written as 0, unlike the lists below, where an empty combo leaves
        // the field unchanged. This is how a client's broker can be removed.
        const std::string broker = Text(Basic(IDC_CARD_BROKER));
        if (broker.empty())
            row.TrySetField(t, "I_BROKER_CODE", CVarType(0));
        else
            ControlToField(Basic(IDC_CARD_BROKER), row, t, "I_BROKER_CODE", "clients_list", false);
        coded(Basic(IDC_CARD_TARIFF), "I_TARIFF", "tariff_dict");
        coded(Basic(IDC_CARD_MARGIN_LIST), "I_MARGIN_LIST", "margin_dict");
        coded(Basic(IDC_CARD_CRYPTO), "I_CRYPTO_TYPE", "security_types");
        coded(Basic(IDC_CARD_REJECT_LIST), "I_REJECT_LIST", "reject_dict");
        coded(Basic(IDC_CARD_INTEREST_RATE), "I_INTEREST_RATE_LIST", "interest_rate_dict");
        if (IsOn(Basic(IDC_CARD_ACCEPT)))
            coded(Basic(IDC_CARD_ACCEPT_LIST), "I_ACCEPT_PARTNERS_LIST", "accept_partners_dict");
        if (IsOn(Basic(IDC_CARD_REJECT)))
            coded(Basic(IDC_CARD_REJECT_PARTNERS), "I_REJECT_PARTNERS_LIST", "reject_partners_dict");
        // An edit by a user of status 1, 4 or -1 leaves the status unwritten, matching the hidden
        // list. In other cases the chosen status is written, except for an edit of a row with key
        // 0, which gets 1. New and copied rows are tested by operation, so a key of 0 doesn't send
        // them to that branch.
        if (!(operation == SEditRowRequest::kEdit && (status == 1 || status == 4 || status == -1))) {
            if (shownKey != 0 || operation == SEditRowRequest::kNew || operation == SEditRowRequest::kCopy)
                coded(Basic(IDC_CARD_STATUS), "I_BROKER_STATUS", "broker_statuses");
            else
                row.TrySetField(t, "I_BROKER_STATUS", CVarType(1));
        }
        // The sum of the two flags read in FillControlsFromRow: buying alone gives 1, selling
        // alone 2, both 3, neither 0.
        row.TrySetField(t, "I_MARGIN_TRADES",
                        CVarType((IsOn(Basic(IDC_CARD_MARGIN_BUY)) ? 1 : 0) +
                                 (IsOn(Basic(IDC_CARD_MARGIN_SELL)) ? 2 : 0)));
        row.TrySetField(t, "I_LOCKED", CVarType(IsOn(Basic(IDC_CARD_LOCKED)) ? kLockedYes : kLockedNo));
        row.TrySetField(t, "I_ENTERLOCKED",
                        CVarType(IsOn(Basic(IDC_CARD_ENTER_LOCKED)) ? kLockedYes : kLockedNo));
        row.TrySetField(t, "I_RURTYPE",
                        CVarType(IsOn(Basic(IDC_CARD_RUR_TYPE)) ? kCommonRoubles : kOwnRoubles));
        if (::IsWindowEnabled(Basic(IDC_CARD_AUTOREPO)))
            row.TrySetField(t, "I_AUTOREPO", YesNo(IsOn(Basic(IDC_CARD_AUTOREPO))));
        if (Usable(Basic(IDC_CARD_AUTOREPO_TARIFF)))
            coded(Basic(IDC_CARD_AUTOREPO_TARIFF), "I_AUTOREPOTARIFFID", "tariff_dict");
        row.TrySetField(t, "I_MARGIN_CALL_CLOSE", YesNo(IsOn(Basic(IDC_CARD_MARGIN_CALL_CLOSE))));
        row.TrySetField(t, "I_PREVIEW_MARGIN_ORDERS", YesNo(IsOn(Basic(IDC_CARD_PREVIEW))));
        if (::IsWindowEnabled(Basic(IDC_CARD_AUTODEMAND)))
            row.TrySetField(t, "I_AUTODEMAND", YesNo(IsOn(Basic(IDC_CARD_AUTODEMAND))));
        // For an edit without a reset the password field isn't written, so the blank shown on the
        // card doesn't replace the stored password.
        if (passwordSent) text(Basic(IDC_CARD_PASSWORD), "I_PASSWORD");
        // The field is disabled when the crypto system's code is 0. An empty text is then written,
        // so a key typed for an earlier system doesn't stay in the row.
        if (::IsWindowEnabled(Basic(IDC_CARD_KEY)))
            text(Basic(IDC_CARD_KEY), "I_CRYPTOKEY");
        else
            row.TrySetField(t, "I_CRYPTOKEY", CVarType(""));
        text(Basic(IDC_CARD_CREDIT), "I_MAX_CREDIT");
        // An unchecked box writes an empty text, which FillControlsFromRow reads back as no lock
        // date.
        if (IsOn(Basic(IDC_CARD_ENTER_BLOCKED)))
            DateToField(Basic(IDC_CARD_ENTER_BLOCKED_DATE), row, t, "I_ENTERBLOCKED");
        else
            row.TrySetField(t, "I_ENTERBLOCKED", CVarType(""));
        if (::IsWindowVisible(Basic(IDC_CARD_LIQUIDITY)))
            coded(Basic(IDC_CARD_LIQUIDITY), "I_LIQUIDITY_LIST", "liquidity_dict");
        if (::IsWindowVisible(Basic(IDC_CARD_EXPIRE)))
            coded(Basic(IDC_CARD_EXPIRE), "I_EXPIRE_TARIFF_LIST", "expire_tariff_dict");
        coded(Basic(IDC_CARD_COMMON_LIMITS), "I_COMMON_LIMITS_LIST", "common_limits_dict");
        coded(Basic(IDC_CARD_DISCOUNTS), "I_DISCOUNT_LIST", "discount_dict");
        text(Extra(IDC_CARD_PERSONS), "I_CLIENT_PERSONS");
        text(Extra(IDC_CARD_PHONE), "I_CLIENT_PHONE");
        text(Extra(IDC_CARD_COMMENT), "I_COMMENT");
        text(Extra(IDC_CARD_NOTICE), "I_NOTICE");
        text(Extra(IDC_CARD_EMAIL), "I_EMAIL");
        // The same table that drove the size checks, so a field added to it is both checked and
        // written. An entry without a name goes through the date picker instead of as text.
        for (const SOptional& field : optional) {
            if (!Has(t, field.field)) continue;
            if (field.name)
                text(Extra(field.id), field.field);
            else
                DateToField(Extra(field.id), row, t, field.field);
        }
        if (Has(t, "I_VIEWER")) text(Extra(IDC_CARD_VIEWER), "I_VIEWER");
        if (Has(t, "I_EXT_TYPE") && ::IsWindowEnabled(Extra(IDC_CARD_EXT_TYPE)))
            row.TrySetField(t, "I_EXT_TYPE", CVarType(IsOn(Extra(IDC_CARD_EXT_TYPE)) ? 1 : 0));
        if (Has(t, "I_AUTOFORTS") && Has(t, "I_MODE") && Has(t, "I_SETTLETYPE") &&
            Has(t, "I_AUTOFORTSTARIFFID")) {
            // The check box has the last word: unchecked, it writes 119 whatever mode the combo
            // shows.
            row.TrySetField(t, "I_AUTOFORTS",
                            CVarType(IsOn(Basic(IDC_CARD_AUTOFORTS)) ? ChosenCode(Basic(IDC_CARD_FORTS_MODE))
                                                                     : kFortsNone));
            text(Basic(IDC_CARD_FORTS_DAYS), "I_MODE");
            row.TrySetField(t, "I_SETTLETYPE", CVarType(ChosenCode(Basic(IDC_CARD_FORTS_DELIVERY))));
        }
    });
    // Runs only if SaveRow reports the row as sent. An edit creates no client, so it has nothing
    // to announce; a new or copied one is handed over by full name and login.
    if (sent && (operation == SEditRowRequest::kNew || operation == SEditRowRequest::kCopy))
        if (app::IServerController* server = GetServer())
            server->AddPendingNewClient(Text(Basic(IDC_CARD_FULLNAME)), Text(Basic(IDC_CARD_LOGIN)));
}
