/*
 * Edits a server record: its address list, login, proxy and crypto system. Opening the page copies
 * the records and loads the first one into the controls; handlers then keep the visible and
 * enabled controls in step with the proxy and security choices. The address list itself holds the
 * edited addresses as text, and they are parsed back only on storing. Applying checks the
 * controls, writes the record into the page's copy, and hands that copy to the settings only if
 * some server is active. The certificate and configuration buttons load the chosen provider's
 * library for the length of one handler.
 */
#include "terminal/mainframe/settings/ui/SettingsServersPage.h"

#include <array>
#include <cstring>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/dialogs/ui/AddHostDlg.h"
#include "terminal/mainframe/settings/SettingsPages.h"
#include "terminal/controls/ui/PageControls.h"
#include "terminal/mainframe/settings/ui/SettingsSheet.h"
#include "terminal/protocol/security/SecLibrary.h"
#include "terminal/res/settings/Resource.h"

using namespace settings_ui;
using settings_pages::FormatHostItem;
using settings_pages::ParseHostItem;

namespace {

// The position in this list is the stored proxy type, so the order must not change.
constexpr const char* kProxyTypes[] = {"Не использовать прокси", "SOCKS v.4 Сервер", "SOCKS v.5 Сервер",
                                       "HTTPS"};
// The position is the stored security type, which the page's code also compares as a plain number
// from 0 to 4; reordering would change the meaning of saved records and of those tests.
constexpr const char* kSecurityTypes[] = {"отсутствует", "Криптосистема КЖХ", "MS Crypto API", "MessagePRO",
                                          "Верба-OW"};
// Must match both the list above and the rows of the captions below, as it is the bound checked
// before a caption row is indexed.
constexpr int kSecurityTypeCount = 5;

// The captions over the three security edits, by type.
constexpr std::array<const char*, 3> kSecurityCaptions[kSecurityTypeCount] = {
    {"", "", ""},
    {"Файл ключа", "Имя пользователя", "Имя сервера"},
    {"Хранилище", "ID cертификата пользователя", "ID cертификата сервера"},
    {"Хранилище", "ID cертификата пользователя", "ID cертификата сервера"},
    {"Открытые ключи", "Ключевой носитель", "Номер ключа сервера"},
};

// Shown or hidden together, depending on whether a proxy is in use.
constexpr int kProxyControls[] = {IDC_PROXY_ADDRESS_LABEL,  IDC_PROXY_PORT_LABEL, IDC_PROXY_USER_LABEL,
                                  IDC_PROXY_PASSWORD_LABEL, IDC_PROXY_ADDRESS,    IDC_PROXY_PORT,
                                  IDC_PROXY_AUTH,           IDC_PROXY_USER,       IDC_PROXY_PASSWORD};
// The three edits with their captions, hidden together when no crypto system is chosen.
constexpr int kSecurityFields[] = {IDC_SEC_BASE_LABEL, IDC_SEC_BASE,         IDC_SEC_PRIVATE_LABEL,
                                   IDC_SEC_PRIVATE,    IDC_SEC_PUBLIC_LABEL, IDC_SEC_PUBLIC};

// Text over these two limits is refused with the field pointed out, not cut: an address of 128
// characters passes, one of 129 does not.
constexpr std::size_t kProxyAddressLimit = 128;
constexpr std::size_t kProxyLoginLimit = 32;
constexpr std::size_t kProviderText = 260;

// The item's text as the list holds it, or empty.
std::string ListItem(HWND page, int index) { return ComboItem(page, IDC_SRV_ADDRESSES, index); }

}  // namespace

CSettingsServersPage::CSettingsServersPage(CSettingsSheet& sheet, bool compact)
    : PropertyPage(compact ? IDD_SETTINGS_SERVERS_COMPACT : IDD_SETTINGS_SERVERS), m_sheet(sheet) {}

// Setting an edit's text from code also sends EN_CHANGE, so without the loading flag merely
// filling the page would mark it as changed.
void CSettingsServersPage::Changed() {
    if (!m_loading) SetModified(true);
}

BOOL CSettingsServersPage::OnInitDialog(HWND, LPARAM) {
    SetModified(false);
    // The parent is the property sheet, so the whole sheet is centred on its owner, not just this
    // page.
    platform::ui::CenterWindow(GetParent(m_hWnd), GetWindow(GetParent(m_hWnd), GW_OWNER));
    // The choice of system is hidden and its list gets a single entry, so the page works on record
    // 0; applying still takes the record's index from this list.
    for (int id : {IDC_SRV_SYSTEM_LABEL, IDC_SRV_SYSTEM, IDC_SRV_ACTIVE}) ShowItem(m_hWnd, id, false);
    ComboAdd(m_hWnd, IDC_SRV_SYSTEM, "Tessamar");
    ComboSelect(m_hWnd, IDC_SRV_SYSTEM, 0);
    // Edits go into this copy; the settings keep their own records until a successful apply.
    m_servers = m_sheet.GetSettings().m_servers;
    for (const char* type : kProxyTypes) ComboAdd(m_hWnd, IDC_PROXY_TYPE, type);
    for (const char* type : kSecurityTypes) ComboAdd(m_hWnd, IDC_SEC_TYPE, type);
    ComboSelect(m_hWnd, IDC_SEC_TYPE, 0);
    LoadServerRecord(0);
    return TRUE;
}

// Fills the controls from one record. An index outside the records, as with an empty list, shows
// default values instead of failing. The working members are set first, then the controls, and the
// two update calls come last because they read the lists and edits back.
void CSettingsServersPage::LoadServerRecord(int index) {
    m_loading = true;
    SendDlgItemMessage(m_hWnd, IDC_SRV_ADDRESSES, CB_RESETCONTENT, 0, 0);
    if (index >= 0 && static_cast<std::size_t>(index) < m_servers.size()) {
        const SServerSettings& server = m_servers[static_cast<std::size_t>(index)];
        m_connection = server.Connection;
        for (const SHostAddress& host : m_connection.hosts)
            ComboAdd(m_hWnd, IDC_SRV_ADDRESSES, FormatHostItem(host));
        // LastHost is a position in the list, so the addresses have to be added before it can be
        // selected.
        ComboSelect(m_hWnd, IDC_SRV_ADDRESSES, m_connection.LastHost);
        m_proxy = server.Proxy;
        m_security = server.Security;
    } else {
        m_connection = SConnectionSettings{};
        m_proxy = QvComm2::CProxySettings{};
        m_security = SSecuritySettings{};
    }
    SetCheck(m_hWnd, IDC_SRV_AUTO_CONNECT, m_connection.AutoConnection);
    SetCheck(m_hWnd, IDC_SRV_GO_THROUGH, m_connection.GoThroughList);
    SetItemText(m_hWnd, IDC_SRV_PERIOD, std::to_string(m_connection.Period));
    SetItemText(m_hWnd, IDC_SRV_USER, m_connection.User);
    SetItemText(m_hWnd, IDC_SRV_PASSWORD, m_connection.Passwd);
    SetCheck(m_hWnd, IDC_SRV_SAVE_PASSWORD, m_connection.SavePasswd);
    SetItemText(m_hWnd, IDC_PROXY_ADDRESS, m_proxy.host);
    SetItemText(m_hWnd, IDC_PROXY_PORT, std::to_string(m_proxy.port));
    SetCheck(m_hWnd, IDC_PROXY_AUTH, m_proxy.authenticate);
    SetItemText(m_hWnd, IDC_PROXY_USER, m_proxy.user);
    SetItemText(m_hWnd, IDC_PROXY_PASSWORD, m_proxy.password);
    SetItemText(m_hWnd, IDC_SEC_BASE, m_security.Base);
    SetItemText(m_hWnd, IDC_SEC_PRIVATE, m_security.Private);
    SetItemText(m_hWnd, IDC_SEC_PUBLIC, m_security.Public);
    SetCheck(m_hWnd, IDC_SEC_USE_SSL, m_security.UseSSL);
    ComboSelect(m_hWnd, IDC_PROXY_TYPE, m_proxy.type);
    ComboSelect(m_hWnd, IDC_SEC_TYPE, m_security.Type);
    // Selecting in a combo box from code sends no CBN_SELCHANGE, so the captions and buttons are
    // brought up to date by hand, after the type is selected and the user's edit is filled.
    OnSecurityTypeChanged();
    UpdateControls();
    m_loading = false;
}

// Reads and checks the controls into local copies; the records and the working members change only
// after the last check. A refused field therefore returns false with nothing half stored.
bool CSettingsServersPage::StoreServerRecord(int index) {
    // Starting from the loaded values keeps the fields this method does not read, such as Active,
    // which applying depends on. The proxy and security copies below work the same way.
    SConnectionSettings connection = m_connection;
    connection.AutoConnection = IsChecked(m_hWnd, IDC_SRV_AUTO_CONNECT);
    connection.GoThroughList = IsChecked(m_hWnd, IDC_SRV_GO_THROUGH);
    // The period is greyed while there is no automatic connection: it is read only while it can be
    // mended, and otherwise kept.
    if (connection.AutoConnection &&
        !settings_pages::ReadNumber(ItemText(m_hWnd, IDC_SRV_PERIOD), 1, 99999, connection.Period)) {
        Refuse(m_hWnd, IDC_SRV_PERIOD);
        return false;
    }
    connection.User = ItemText(m_hWnd, IDC_SRV_USER);
    connection.Passwd = ItemText(m_hWnd, IDC_SRV_PASSWORD);
    connection.SavePasswd = IsChecked(m_hWnd, IDC_SRV_SAVE_PASSWORD);

    QvComm2::CProxySettings proxy = m_proxy;
    // A list without a selection gives a negative index, which is stored as 0, the first entry.
    proxy.type = std::max(0, ComboSelection(m_hWnd, IDC_PROXY_TYPE));
    proxy.host = ItemText(m_hWnd, IDC_PROXY_ADDRESS);
    if (proxy.host.size() > kProxyAddressLimit) {
        Refuse(m_hWnd, IDC_PROXY_ADDRESS);
        return false;
    }
    // The port is read only while the proxy is in use and its controls are shown; a proxy left off
    // keeps the port it had.
    if (proxy.type != QvComm2::CProxySettings::None &&
        !settings_pages::ReadNumber(ItemText(m_hWnd, IDC_PROXY_PORT), 1, 65535, proxy.port)) {
        Refuse(m_hWnd, IDC_PROXY_PORT);
        return false;
    }
    proxy.authenticate = IsChecked(m_hWnd, IDC_PROXY_AUTH);
    proxy.user = ItemText(m_hWnd, IDC_PROXY_USER);
    if (proxy.user.size() > kProxyLoginLimit) {
        Refuse(m_hWnd, IDC_PROXY_USER);
        return false;
    }
    proxy.password = ItemText(m_hWnd, IDC_PROXY_PASSWORD);
    if (proxy.password.size() > kProxyLoginLimit) {
        Refuse(m_hWnd, IDC_PROXY_PASSWORD);
        return false;
    }
    SSecuritySettings security = m_security;
    security.Type = std::max(0, ComboSelection(m_hWnd, IDC_SEC_TYPE));
    security.Base = ItemText(m_hWnd, IDC_SEC_BASE);
    security.Private = ItemText(m_hWnd, IDC_SEC_PRIVATE);
    security.Public = ItemText(m_hWnd, IDC_SEC_PUBLIC);
    // SSL goes with the MessagePRO provider only.
    security.UseSSL = security.Type == 3 && IsChecked(m_hWnd, IDC_SEC_USE_SSL);

    // Adding, editing and deleting change only the list on the page, so the addresses are rebuilt
    // from its texts. "host:4000 (main)" gives the address "host", port 4000 and the description
    // "main".
    connection.hosts.clear();
    const int count = ComboCount(m_hWnd, IDC_SRV_ADDRESSES);
    for (int i = 0; i < count; ++i) connection.hosts.push_back(ParseHostItem(ListItem(m_hWnd, i)));
    // The addresses were just read in list order, so the list's selection is also the index into
    // hosts. An empty list or no selection gives 0.
    connection.LastHost = std::max(0, ComboSelection(m_hWnd, IDC_SRV_ADDRESSES));

    while (m_servers.size() <= static_cast<std::size_t>(index)) m_servers.emplace_back();
    // Taken only after the vector has grown, since growing may move the records and leave an
    // earlier reference dangling.
    SServerSettings& server = m_servers[static_cast<std::size_t>(index)];
    server.Connection = connection;
    server.Proxy = proxy;
    server.Security = security;
    // The working members follow the stored record, so a second apply starts from these values.
    m_connection = connection;
    m_proxy = proxy;
    m_security = security;
    return true;
}

// Greys and hides controls to match the current choices. The proxy part looks at m_proxy, not at
// the controls, so a handler must update that member before calling; the period looks at its box
// directly.
void CSettingsServersPage::UpdateControls() {
    EnableItem(m_hWnd, IDC_SRV_PERIOD, IsChecked(m_hWnd, IDC_SRV_AUTO_CONNECT));
    const bool proxy = m_proxy.type != QvComm2::CProxySettings::None;
    for (int id : kProxyControls) ShowItem(m_hWnd, id, proxy);
    if (proxy) {
        const bool login = m_proxy.authenticate != 0;
        // The login fields stay visible without authentication, but greyed together with their
        // captions.
        for (int id : {IDC_PROXY_USER_LABEL, IDC_PROXY_USER, IDC_PROXY_PASSWORD_LABEL, IDC_PROXY_PASSWORD})
            EnableItem(m_hWnd, id, login);
    }
    // Choosing the server's certificate passes the user's certificate ID to the provider, so the
    // button waits until that edit has text.
    EnableItem(m_hWnd, IDC_SEC_CHOOSE_PUBLIC, !ItemText(m_hWnd, IDC_SEC_PRIVATE).empty());
}

// Copies the selected type into m_security and arranges the security controls for it. Types 1 and
// 4 get the browse button, 2 the two certificate buttons, 3 the configure button and the SSL box,
// and 0 none of these.
void CSettingsServersPage::OnSecurityTypeChanged() {
    const int type = ComboSelection(m_hWnd, IDC_SEC_TYPE);
    m_security.Type = std::max(0, type);
    // Guards the index into the captions. Without a valid selection the type is already 0 or more
    // in m_security, but the captions and visible controls stay as they were.
    if (type < 0 || type >= kSecurityTypeCount) return;
    const auto& captions = kSecurityCaptions[type];
    SetItemText(m_hWnd, IDC_SEC_BASE_LABEL, captions[0]);
    SetItemText(m_hWnd, IDC_SEC_PRIVATE_LABEL, captions[1]);
    SetItemText(m_hWnd, IDC_SEC_PUBLIC_LABEL, captions[2]);
    for (int id : kSecurityFields) ShowItem(m_hWnd, id, type != 0);
    ShowItem(m_hWnd, IDC_SEC_BROWSE_BASE, type == 1 || type == 4);
    ShowItem(m_hWnd, IDC_SEC_CHOOSE_PRIVATE, type == 2);
    ShowItem(m_hWnd, IDC_SEC_CHOOSE_PUBLIC, type == 2);
    ShowItem(m_hWnd, IDC_SEC_CONFIGURE, type == 3);
    ShowItem(m_hWnd, IDC_SEC_USE_SSL, type == 3);
    EnableItem(m_hWnd, IDC_SEC_CHOOSE_PUBLIC, !ItemText(m_hWnd, IDC_SEC_PRIVATE).empty());
}

// Routes notifications to the handlers. A listed control returns TRUE even for a code it ignores;
// only unknown controls return FALSE.
BOOL CSettingsServersPage::OnCommand(WORD id, WORD code, HWND) {
    switch (id) {
        case IDC_SRV_ADD:
            if (code == BN_CLICKED) OnAddHost();
            return TRUE;
        case IDC_SRV_EDIT:
            if (code == BN_CLICKED) OnEditHost();
            return TRUE;
        case IDC_SRV_DELETE:
            if (code == BN_CLICKED) OnDeleteHost();
            return TRUE;
        case IDC_SRV_ADDRESSES:
            if (code == CBN_CLOSEUP) SetFocus(GetDlgItem(IDC_SRV_USER));
            return TRUE;
        case IDC_SRV_AUTO_CONNECT:
        case IDC_SRV_ACTIVE:
            if (code != BN_CLICKED) return TRUE;
            Changed();
            UpdateControls();
            return TRUE;
        case IDC_PROXY_AUTH:
            if (code != BN_CLICKED) return TRUE;
            Changed();
            // Stored before UpdateControls, which reads the member; in the opposite order the
            // login fields would lag one click behind. The proxy type below needs the same order.
            m_proxy.authenticate = IsChecked(m_hWnd, IDC_PROXY_AUTH);
            UpdateControls();
            return TRUE;
        case IDC_PROXY_TYPE:
            if (code != CBN_SELCHANGE) return TRUE;
            Changed();
            m_proxy.type = std::max(0, ComboSelection(m_hWnd, IDC_PROXY_TYPE));
            UpdateControls();
            return TRUE;
        case IDC_SEC_TYPE:
            if (code != CBN_SELCHANGE) return TRUE;
            Changed();
            OnSecurityTypeChanged();
            return TRUE;
        case IDC_SEC_PRIVATE:
            if (code != EN_CHANGE) return TRUE;
            Changed();
            // Runs on each change of the text, so the button follows typing as well as a name
            // filled in from a key file or a certificate.
            EnableItem(m_hWnd, IDC_SEC_CHOOSE_PUBLIC, !ItemText(m_hWnd, IDC_SEC_PRIVATE).empty());
            return TRUE;
        case IDC_SRV_SAVE_PASSWORD:
        case IDC_SEC_USE_SSL:
            if (code == BN_CLICKED) Changed();
            return TRUE;
        case IDC_SRV_PASSWORD:
        case IDC_PROXY_ADDRESS:
        case IDC_PROXY_PORT:
        case IDC_PROXY_PASSWORD:
        case IDC_PROXY_USER:
        case IDC_SEC_PUBLIC:
        case IDC_SEC_BASE:
        case IDC_SRV_PERIOD:
        case IDC_SRV_USER:
            if (code == EN_CHANGE) Changed();
            return TRUE;
        case IDC_SEC_BROWSE_BASE:
            if (code == BN_CLICKED) OnBrowseBase();
            return TRUE;
        case IDC_SEC_CHOOSE_PRIVATE:
        case IDC_SEC_CHOOSE_PUBLIC:
            if (code == BN_CLICKED) OnChooseCertificate(id == IDC_SEC_CHOOSE_PRIVATE);
            return TRUE;
        case IDC_SEC_CONFIGURE:
            if (code == BN_CLICKED) OnConfigure();
            return TRUE;
        default:
            return FALSE;
    }
}

void CSettingsServersPage::OnAddHost() {
    Changed();
    CAddHostDlg dialog;
    if (dialog.DoModal(GetActiveWindow()) != IDOK) return;
    // Blanks have to go because the port in an item ends at the first blank; the description keeps
    // its own.
    const std::string address = settings_pages::WithoutSpaces(dialog.m_address);
    const std::string port = settings_pages::WithoutSpaces(dialog.m_port);
    const int count = ComboCount(m_hWnd, IDC_SRV_ADDRESSES);
    // Only address and port decide: with "host:4000 (main)" in the list, a new host:4000 is
    // refused whatever its description.
    for (int i = 0; i < count; ++i)
        if (settings_pages::HostItemIs(ListItem(m_hWnd, i), address, port)) {
            MessageBox(m_hWnd, platform::ui::LoadStringText(IDS_SERVERS_DUPLICATE).c_str(),
                       platform::ui::LoadStringText(IDS_SETTINGS_ERROR).c_str(), MB_OK | MB_ICONERROR);
            return;
        }
    // The sorted list chooses the place, so the returned index is used for the selection instead
    // of assuming the end.
    const int added =
        ComboAdd(m_hWnd, IDC_SRV_ADDRESSES, address + ":" + port + " (" + dialog.m_description + ")");
    ComboSelect(m_hWnd, IDC_SRV_ADDRESSES, added);
    SetFocus(GetDlgItem(IDC_SRV_USER));
}

void CSettingsServersPage::OnEditHost() {
    Changed();
    const int selected = ComboSelection(m_hWnd, IDC_SRV_ADDRESSES);
    if (selected < 0) return;
    const std::string item = ListItem(m_hWnd, selected);
    CAddHostDlg dialog;
    // The port is cut out as text, so the dialog shows it as the item has it, not as a converted
    // number. In "host:4000 (main)" the colon is at 4 and the blank at 9, so 9 - 4 - 1 = 4
    // characters, "4000", are taken. An item without a colon goes whole into the address and
    // leaves the port empty.
    const std::size_t colon = item.find(':');
    const std::size_t blank = item.find(' ');
    dialog.m_address = item.substr(0, colon);
    if (colon != std::string::npos)
        dialog.m_port = item.substr(
            colon + 1, blank == std::string::npos || blank < colon ? std::string::npos : blank - colon - 1);
    dialog.m_description = ParseHostItem(item).Desc;
    if (dialog.DoModal(GetActiveWindow()) != IDOK) return;
    const std::string text = settings_pages::WithoutSpaces(dialog.m_address) + ":" +
                             settings_pages::WithoutSpaces(dialog.m_port) + " (" + dialog.m_description + ")";
    // A combo box has no message for changing an item's text, so the item is removed and added
    // again, and only once the dialog was accepted.
    SendDlgItemMessage(m_hWnd, IDC_SRV_ADDRESSES, CB_DELETESTRING, static_cast<WPARAM>(selected), 0);
    // The list is sorted: the edited item takes its place by its text.
    const int placed = ComboAdd(m_hWnd, IDC_SRV_ADDRESSES, text);
    ComboSelect(m_hWnd, IDC_SRV_ADDRESSES, placed);
    SetFocus(GetDlgItem(IDC_SRV_USER));
}

void CSettingsServersPage::OnDeleteHost() {
    Changed();
    const int selected = ComboSelection(m_hWnd, IDC_SRV_ADDRESSES);
    if (selected >= 0)
        SendDlgItemMessage(m_hWnd, IDC_SRV_ADDRESSES, CB_DELETESTRING, static_cast<WPARAM>(selected), 0);
    // The first remaining address becomes the selection; an emptied list has nothing to select,
    // and storing then writes 0 as the last host.
    ComboSelect(m_hWnd, IDC_SRV_ADDRESSES, 0);
}

// Type 1 picks a key file and type 4 a folder; other types do nothing. Changed() is not called
// here, because the edits report their new text through EN_CHANGE.
void CSettingsServersPage::OnBrowseBase() {
    const int type = ComboSelection(m_hWnd, IDC_SEC_TYPE);
    std::string chosen;
    if (type == 1) {
        if (!ChooseOpenFile(m_hWnd, {{"Файл (*.bin;*.key)", "*.bin;*.key"}}, chosen)) return;
        std::string user, server;
        // The key file supplies the user's and server's names. If it cannot be read, both name
        // edits keep their text, but the path below is still filled in.
        if (settings_pages::ReadSecurityKeyFile(chosen, user, server)) {
            SetItemText(m_hWnd, IDC_SEC_PRIVATE, user);
            SetItemText(m_hWnd, IDC_SEC_PUBLIC, server);
        } else {
            MessageBox(m_hWnd, platform::ui::LoadStringText(IDS_SERVERS_BAD_KEY).c_str(),
                       platform::ui::LoadStringText(IDS_SETTINGS_ERROR).c_str(), MB_OK | MB_ICONERROR);
        }
        SetItemText(m_hWnd, IDC_SEC_BASE, chosen);
    } else if (type == 4) {
        if (BrowseForFolder(m_hWnd, "Выберите хранилище:", chosen)) SetItemText(m_hWnd, IDC_SEC_BASE, chosen);
    }
}

namespace {

// The provider of a crypto system, loaded for one call; null (the failure reported) when it does not
// load.
std::unique_ptr<QvSec::CSecLibrary> LoadProvider(HWND page, int type) {
    // An empty path and a library that fails to load end in the same message and a null result, so
    // callers must test the pointer.
    const std::string path = CSettings::GetSecurityLibraryPathForType(type);
    try {
        if (!path.empty()) return std::make_unique<QvSec::CSecLibrary>(path.c_str());
    } catch (const QvSec::Load_failed&) {
    }
    MessageBox(page, platform::ui::LoadStringText(IDS_SERVERS_SECURITY_INIT).c_str(),
               platform::ui::LoadStringText(IDS_SERVERS_SECURITY).c_str(), MB_OK | MB_ICONERROR);
    return nullptr;
}

// A control's text in a provider's buffer of 260 characters.
std::array<char, kProviderText + 1> ProviderText(HWND page, int id) {
    // Zero-filled and one character longer than the limit, so the text stays terminated: of 300
    // characters 260 are copied and the last element remains 0.
    std::array<char, kProviderText + 1> buffer{};
    const std::string text = ItemText(page, id);
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), kProviderText));
    return buffer;
}

}  // namespace

// Lets the provider pick a certificate from the store named in the base edit: the user's own, or
// the server's, for which the user's ID is passed along.
void CSettingsServersPage::OnChooseCertificate(bool user) {
    Changed();
    // The library object must outlive the calls below, since their function pointers belong to it;
    // it is released when the handler returns.
    const auto provider = LoadProvider(m_hWnd, ComboSelection(m_hWnd, IDC_SEC_TYPE));
    if (!provider) return;
    auto store = ProviderText(m_hWnd, IDC_SEC_BASE);
    // Starts as zeros, so it is a valid empty string even if the provider lacks the function or
    // writes nothing.
    std::array<char, kProviderText + 1> chosen{};
    if (user) {
        if (provider->QvSecConfigPrivate) provider->QvSecConfigPrivate(store.data(), chosen.data());
        SetItemText(m_hWnd, IDC_SEC_PRIVATE, chosen.data());
    } else {
        const auto own = ProviderText(m_hWnd, IDC_SEC_PRIVATE);
        if (provider->QvSecConfigPublic) provider->QvSecConfigPublic(store.data(), own.data(), chosen.data());
        SetItemText(m_hWnd, IDC_SEC_PUBLIC, chosen.data());
    }
}

// Opens the provider's own configuration for the current store and user ID. The SSL box decides
// which of its two functions is called, each only if present; nothing is read back into the page.
void CSettingsServersPage::OnConfigure() {
    Changed();
    const auto provider = LoadProvider(m_hWnd, ComboSelection(m_hWnd, IDC_SEC_TYPE));
    if (!provider) return;
    const auto base = ProviderText(m_hWnd, IDC_SEC_BASE);
    const auto own = ProviderText(m_hWnd, IDC_SEC_PRIVATE);
    if (IsChecked(m_hWnd, IDC_SEC_USE_SSL)) {
        if (provider->QvSecConfigureSSL) provider->QvSecConfigureSSL(base.data(), own.data());
    } else if (provider->QvSecConfigure) {
        provider->QvSecConfigure(base.data(), own.data());
    }
}

LRESULT CSettingsServersPage::OnApply() {
    // Kept for undoing the store below, which writes into m_servers before the active servers can
    // be counted.
    const std::vector<SServerSettings> before = m_servers;
    // The refusing field has already been reported, so the sheet is only told to stay open on this
    // page.
    if (!StoreServerRecord(std::max(0, ComboSelection(m_hWnd, IDC_SRV_SYSTEM))))
        return PSNRET_INVALID_NOCHANGEPAGE;
    // Counts the active servers among all the records, not just the one shown, so another active
    // record is enough to pass.
    int active = 0;
    for (const SServerSettings& server : m_servers) active += server.Connection.Active;
    if (m_servers.empty() || active == 0) {
        // Takes back the stored record in the page's copy; the controls still show what was typed,
        // and the settings have not been touched.
        m_servers = before;
        MessageBox(m_hWnd, platform::ui::LoadStringText(IDS_SERVERS_NONE_ACTIVE).c_str(),
                   platform::ui::LoadStringText(IDS_SETTINGS_ATTENTION).c_str(), MB_OK | MB_ICONINFORMATION);
        return PSNRET_INVALID_NOCHANGEPAGE;
    }
    // The only place where the page changes the settings' records, reached after both the field
    // checks and the active count.
    m_sheet.GetSettings().m_servers = m_servers;
    SetModified(false);
    return PSNRET_NOERROR;
}
