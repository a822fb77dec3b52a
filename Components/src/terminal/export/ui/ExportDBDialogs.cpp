/*
 * Lets the user describe database exports and an order import, from the connection string to the
 * pairing of source and destination columns. The list dialog works directly on a CExportDB and
 * opens the entry dialog with a copy of one entry, which goes back only after IDOK. The entry
 * dialog picks a source from the server's catalog and a destination through the connection dialog,
 * then pairs them in a grid. Its combo boxes and grid rows are tied by position to member vectors,
 * so each list and its vector must be refilled together.
 */
#include "terminal/export/ui/ExportDBDialogs.h"

#include <algorithm>
#include <cstdlib>

#include "platform/kernel/MessageBox.h"
#include "platform/text/Text.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "terminal/export/DBHelper.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/Resource.h"
#include "terminal/res/export/Resource.h"
#include "terminal/server/ServerController.h"

namespace {

constexpr char kError[] = "Ошибка";
constexpr char kWarning[] = "Предупреждение";
// Source labels of the key rows in the grid: row 0 shows the record number, and row 1 shows the
// table name only when the entry is composite.
constexpr char kRecordNumber[] = "<номер записи>";
constexpr char kTableName[] = "<имя таблицы>";
const char* const kDrivers[] = {"SQLite3", "PostgreSQL Unicode"};

// The wait cursor for the scope.
struct SWaitCursor {
    // The cursor changes as the object is built and returns when the scope ends, also when an
    // exception or an early return ends it.
    HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    ~SWaitCursor() { ::SetCursor(previous); }
};

std::string ComboText(HWND combo, int index) {
    // CB_GETCURSEL answers -1 when nothing is selected, so ComboSelection passes that straight
    // through and gets empty text.
    if (index < 0) return "";
    char text[1024] = {};
    if (SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)) < 0) return "";
    return text;
}

std::string ComboSelection(HWND combo) {
    return ComboText(combo, static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0)));
}

void ComboAdd(HWND combo, const std::string& text) {
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The entry equal to `text` in any letter case, or -1.
int ComboFindNoCase(HWND combo, const std::string& text) {
    const int count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
    // Both sides go through the same upper-casing, so a stored "sqlite3" finds the entry
    // "SQLite3".
    const std::string wanted = platform::text::ToUpperCp1251(text);
    for (int i = 0; i < count; ++i)
        if (platform::text::ToUpperCp1251(ComboText(combo, i)) == wanted) return i;
    return -1;
}

// F1 and the caption's question mark: the manual has no page of these dialogs, so they are taken
// and nothing is shown.
bool TakeHelp(UINT message, WPARAM wParam, LRESULT& result) {
    constexpr WPARAM kContextHelp = 0xF180;  // SC_CONTEXTHELP
    // The low four bits of a WM_SYSCOMMAND code belong to the system and have to be masked off
    // before the comparison.
    if (message != WM_HELP && !(message == WM_SYSCOMMAND && (wParam & 0xFFF0) == kContextHelp)) return false;
    result = TRUE;
    return true;
}

// Returns the table names without their schemas, so tables of the same name in two schemas give
// two equal entries. An empty connection string gives an empty list without trying to connect.
std::vector<std::string> OutsideTables(const std::string& connectionString) {
    std::vector<std::string> names;
    if (connectionString.empty()) return names;
    try {
        QvAdmin::CDbConnection db(connectionString, "CImportOrderDlg::FillTableList", "");
        for (const auto& [schema, name] : db.GetTables()) names.push_back(name);
    } catch (const Win32::CException&) {
        // The list stays as far as it got; the import tells the failure when it starts.
    }
    return names;
}

}  // namespace

// ---- the connection ----

CDbConnectionDlg::CDbConnectionDlg(std::string connectionString)
    : CFormDialog(IDD_DB_CONNECTION), m_connectionString(std::move(connectionString)) {
    res::RegisterAll();
}

// Opening the connection is the whole test: the object is dropped at once, and a failure arrives
// as an exception whose message becomes the result. Empty text means the connection worked.
std::string CDbConnectionDlg::TestConnection(const std::string& connectionString) {
    try {
        QvAdmin::CDbConnection db(connectionString, "CDbConnectionDlg::TestConnection",
                                  "Не удалось подключиться к базе данных");
        return "";
    } catch (const Win32::CException& e) {
        return e.GetMessage();
    }
}

BOOL CDbConnectionDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    const SDbConnectionFields fields = ParseConnectionString(m_connectionString);
    const HWND drivers = GetDlgItem(IDC_DB_DRIVER);
    for (const char* driver : kDrivers) ComboAdd(drivers, driver);
    // A driver the built-in list does not know is added, so opening the dialog on such a string
    // and pressing OK keeps its driver.
    if (!fields.driver.empty() && ComboFindNoCase(drivers, fields.driver) < 0) ComboAdd(drivers, fields.driver);
    // The position is looked up after the add, so it is right wherever the combo box put the new
    // entry. A string without a driver selects the first one.
    const int at = fields.driver.empty() ? 0 : ComboFindNoCase(drivers, fields.driver);
    SendMessage(drivers, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    SetDlgItemText(m_hWnd, IDC_DB_DATABASE, fields.database.c_str());
    SetDlgItemText(m_hWnd, IDC_DB_HOST, fields.host.c_str());
    SetDlgItemText(m_hWnd, IDC_DB_PORT, fields.port.c_str());
    SetDlgItemText(m_hWnd, IDC_DB_USER, fields.user.c_str());
    SetDlgItemText(m_hWnd, IDC_DB_PASSWORD, fields.password.c_str());
    return TRUE;
}

// Gathers the fields as they stand, unchecked; both the test button and OK pass the result to
// ConnectionFieldsRefusal before building a string from it. The driver is the selected list entry,
// or empty when there is none.
SDbConnectionFields CDbConnectionDlg::TypedFields() const {
    SDbConnectionFields fields;
    fields.driver = ComboSelection(GetDlgItem(IDC_DB_DRIVER));
    fields.database = ItemText(IDC_DB_DATABASE);
    fields.host = ItemText(IDC_DB_HOST);
    fields.port = ItemText(IDC_DB_PORT);
    fields.user = ItemText(IDC_DB_USER);
    fields.password = ItemText(IDC_DB_PASSWORD);
    return fields;
}

BOOL CDbConnectionDlg::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_DB_TEST && code == BN_CLICKED) {
        const SDbConnectionFields fields = TypedFields();
        std::string failure = ConnectionFieldsRefusal(fields);
        // Refused fields skip the connection attempt, and the refusal is shown in place of a
        // connection error.
        if (failure.empty()) {
            // The wait cursor lives in this block only, so it is gone before the message box
            // opens.
            SWaitCursor wait;
            failure = TestConnection(BuildConnectionString(fields));
        }
        ::MessageBox(m_hWnd, failure.empty() ? "Подключение установлено" : failure.c_str(),
                     failure.empty() ? "Подключение к базе данных" : kError,
                     MB_OK | (failure.empty() ? MB_ICONINFORMATION : MB_ICONERROR));
        return TRUE;
    }
    if (id == IDC_DB_BROWSE && code == BN_CLICKED) {
        std::string path = ItemText(IDC_DB_DATABASE);
        // The field changes only when a file was chosen, and it takes the full path, since this
        // text becomes the database of the connection string.
        if (ChooseOpenFile(m_hWnd, {{"Базы данных SQLite (*.db, *.sqlite)", "*.db;*.sqlite"}, {"Все файлы", "*"}},
                           path, "Файл базы данных"))
            SetDlgItemText(m_hWnd, IDC_DB_DATABASE, path.c_str());
        return TRUE;
    }
    return CFormDialog::OnCommand(id, code, control);
}

void CDbConnectionDlg::OnOK() {
    const SDbConnectionFields fields = TypedFields();
    const std::string refusal = ConnectionFieldsRefusal(fields);
    if (!refusal.empty()) {
        ::MessageBox(m_hWnd, refusal.c_str(), kError, MB_OK | MB_ICONERROR);
        return;
    }
    // The string is replaced only after the fields are accepted; until then GetConnectionString
    // would still give the one the dialog was opened with.
    m_connectionString = BuildConnectionString(fields);
    EndDialog(IDOK);
}

// connectionString is both the starting value and the result: it is overwritten only after IDOK,
// so a cancel leaves the caller's string intact.
bool ChooseConnectionByDialog(HWND owner, std::string& connectionString) {
    CDbConnectionDlg dialog(connectionString);
    if (dialog.DoModal(owner) != IDOK) return false;
    connectionString = dialog.GetConnectionString();
    return true;
}

// ---- the order import ----

CImportOrderDlg::CImportOrderDlg() : CFormDialog(IDD_IMPORT_ORDERS), m_choose(ChooseConnectionByDialog) {
    res::RegisterAll();
}

void CImportOrderDlg::SetSettings(const SImportOrdersSettings& settings) {
    m_settings = settings;
    // Before the window exists the settings are only stored, and OnInitDialog shows them later.
    if (m_hWnd) ShowSettings();
}

BOOL CImportOrderDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    // The list must be filled first, because ShowSettings looks TableName up in it and replaces a
    // name it does not find.
    FillTableList();
    ShowSettings();
    return TRUE;
}

void CImportOrderDlg::FillTableList() {
    SWaitCursor wait;
    const HWND list = GetDlgItem(IDC_IMPORT_TABLE);
    SendMessage(list, CB_RESETCONTENT, 0, 0);
    for (const std::string& name : OutsideTables(m_settings.ConnectionString)) ComboAdd(list, name);
    SendMessage(list, CB_SETCURSEL, 0, 0);
}

void CImportOrderDlg::ShowSettings() {
    const HWND list = GetDlgItem(IDC_IMPORT_TABLE);
    int at = static_cast<int>(
        SendMessage(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(m_settings.TableName.c_str())));
    // CB_FINDSTRINGEXACT ignores letter case, so the text is compared again exactly: a stored
    // "orders" does not accept an entry "Orders" and falls back to the first one.
    if (at < 0 || ComboText(list, at) != m_settings.TableName) at = 0;
    SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    // The record follows the combo box, so a name that was not found becomes the first entry's
    // name, or empty when the list is empty.
    m_settings.TableName = ComboSelection(list);
    // Only the masked text is displayed. The control is not read back, and the real string stays
    // in m_settings.
    SetDlgItemText(m_hWnd, IDC_DB_CONNECTION, QvAdmin::MaskConnectionString(m_settings.ConnectionString).c_str());
    SetDlgItemText(m_hWnd, IDC_IMPORT_INTERVAL, std::to_string(m_settings.Interval).c_str());
    SetDlgItemText(m_hWnd, IDC_IMPORT_ALLOWED, m_settings.AllowedTransactions.c_str());
    // In once-only mode the enable box is cleared and disabled and Active is forced to false,
    // whatever the settings said. Otherwise the once box is left as it stands.
    if (m_onceOnly) {
        m_settings.Active = false;
        CheckDlgButton(m_hWnd, IDC_IMPORT_ENABLE, BST_UNCHECKED);
        EnableWindow(GetDlgItem(IDC_IMPORT_ENABLE), FALSE);
        CheckDlgButton(m_hWnd, IDC_IMPORT_ONCE, BST_CHECKED);
    } else {
        CheckDlgButton(m_hWnd, IDC_IMPORT_ENABLE, m_settings.Active ? BST_CHECKED : BST_UNCHECKED);
        EnableWindow(GetDlgItem(IDC_IMPORT_ENABLE), TRUE);
    }
}

BOOL CImportOrderDlg::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_DB_CHOOSE && code == BN_CLICKED) {
        std::string connection = m_settings.ConnectionString;
        // The chooser works on a copy, so a cancel keeps the current connection. The list is
        // refilled and the settings are shown again in either case.
        if (m_choose && m_choose(m_hWnd, connection)) m_settings.ConnectionString = connection;
        FillTableList();
        ShowSettings();
        return TRUE;
    }
    if (id == IDC_IMPORT_TABLE && code == CBN_SELCHANGE) {
        m_settings.TableName = ComboSelection(GetDlgItem(IDC_IMPORT_TABLE));
        return TRUE;
    }
    if (id == IDC_IMPORT_ENABLE && code == BN_CLICKED) {
        m_settings.Active = IsDlgButtonChecked(m_hWnd, IDC_IMPORT_ENABLE) == BST_CHECKED;
        // ShowSettings writes the record over the controls, so the text typed so far has to be
        // taken into the record first.
        m_settings.AllowedTransactions = ItemText(IDC_IMPORT_ALLOWED);
        ShowSettings();
        // The enable and once boxes exclude each other, though both may be off. CheckDlgButton
        // sends no BN_CLICKED, so clearing one box here does not run the other box's handler.
        if (m_settings.Active) CheckDlgButton(m_hWnd, IDC_IMPORT_ONCE, BST_UNCHECKED);
        return TRUE;
    }
    if (id == IDC_IMPORT_ONCE && code == BN_CLICKED) {
        if (IsDlgButtonChecked(m_hWnd, IDC_IMPORT_ONCE) == BST_CHECKED) {
            CheckDlgButton(m_hWnd, IDC_IMPORT_ENABLE, BST_UNCHECKED);
            m_settings.Active = false;
        }
        return TRUE;
    }
    return CFormDialog::OnCommand(id, code, control);
}

void CImportOrderDlg::OnOK() {
    const long interval = std::strtol(ItemText(IDC_IMPORT_INTERVAL).c_str(), nullptr, 10);
    // Values from 1 to 86399 are kept and anything else becomes 1: "30" gives 30, "30s" also gives
    // 30, and "0", "abc" or "86400" give 1.
    m_settings.Interval = interval > 0 && interval < 86400 ? static_cast<int>(interval) : 1;
    m_settings.AllowedTransactions = ItemText(IDC_IMPORT_ALLOWED);
    // The once flag is kept beside the settings and is not part of the record.
    m_importOnce = IsDlgButtonChecked(m_hWnd, IDC_IMPORT_ONCE) == BST_CHECKED;
    EndDialog(IDOK);
}

// ---- one export entry ----

CExportDBDlg::CExportDBDlg(SExportDBDialogServices services, bool edit)
    : CFormDialog(IDD_EXPORT_DB), m_services(std::move(services)), m_edit(edit) {
    res::RegisterAll();
    // With this default in place OnCommand calls chooseConnection without testing it.
    // chooseComposite gets no default, so it is tested where it is used.
    if (!m_services.chooseConnection) m_services.chooseConnection = ChooseConnectionByDialog;
}

// The messages of this dialog go through here, so a messageBox service, when given, replaces the
// real box. The returned button id matters in OnValueChanged, which asks a question.
int CExportDBDlg::Message(const std::string& text, const std::string& caption, UINT type) {
    if (m_services.messageBox) return m_services.messageBox(m_hWnd, text, caption, type);
    return ::MessageBox(m_hWnd, text.c_str(), caption.c_str(), type);
}

// Tells whether the server is present, connected and done loading its tables; with tell false it
// answers silently. OnInitDialog ends the dialog when this fails, and FillTableNames relies on
// that, since it uses the server pointer without a test.
bool CExportDBDlg::ServerReady(bool tell) {
    CServerController* server = m_services.server;
    if (!server || !server->IsConnected()) {
        if (tell) Message("Требуется подключение к серверу", kError, MB_OK | MB_ICONERROR);
        return false;
    }
    if (!server->IsLoadComplete()) {
        if (tell) Message("Загрузка таблиц еще не завершена", kError, MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

BOOL CExportDBDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    m_grid.SubclassWindow(GetDlgItem(IDC_EXPORT_DB_GRID));
    m_grid.InitGrid();
    m_grid.InsertColumn(0, "Источник", 150);
    m_grid.InsertColumn(1, "Назначение", 150);
    m_grid.SetExtendedGridStyle(PGEX_CLICKEDIT);
    if (!ServerReady(true)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    const QvMeta::CCatalog& catalog = m_services.server->GetCatalog();
    const HWND types = GetDlgItem(IDC_EXPORT_DB_TYPE);
    for (int category = 0; category <= 41; ++category) {
        if (category == 32 || category == 33) continue;
        std::vector<QvMeta::CCatalogObject*> objects;
        catalog.GetObjectsOfKind(QvMeta::kTable, category, nullptr, objects, true);
        const std::string name = m_services.server->GetTableCategoryName(category);
        if (objects.empty() || name.empty()) continue;
        ComboAdd(types, name);
        // Position n of the type combo box stands for m_categories[n], so a skipped category goes
        // into neither. If category 0 has no tables while 1 and 2 do, position 0 means category 1.
        m_categories.push_back(category);
    }
    SetSourceMode(false);
    SendMessage(types, CB_SETCURSEL, 0, 0);
    FillTableNames();
    // A new entry starts from the first table of the first type, as if the user had picked it.
    if (!m_edit) {
        OnTableSelected();
        return TRUE;
    }
    // Column 0 is the record number and is not examined. The output entry of the same index goes
    // with the column to keep the pairs aligned, and j stays put after an erase because the next
    // column has moved into its place: removing index 2 of 4 brings the old index 3 to 2.
    for (size_t j = 1; j < m_settings.columns.size();) {
        if (m_settings.columns[j].acronym == "I_NONE") {
            m_settings.columns.erase(m_settings.columns.begin() + static_cast<std::ptrdiff_t>(j));
            if (j < m_settings.output.size()) m_settings.output.erase(m_settings.output.begin() + static_cast<std::ptrdiff_t>(j));
        } else {
            ++j;
        }
    }
    if (!CheckSettings(true)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    if (m_settings.Composite) {
        SetSourceMode(true);
        SetDlgItemText(m_hWnd, IDC_EXPORT_DB_COMPOSITE_NAME, m_settings.DisplayName.c_str());
    } else if (!m_settings.tables.empty()) {
        // OnTableSelected may have added a star to the stored name, and it is taken off again for
        // the catalog lookup.
        const std::string name = QvAdmin::StripTrailingStar(m_settings.tables[0].name);
        if (const QvMeta::CTable* table = m_services.server->FindCatalogTableByName(name.c_str())) {
            const std::string category = m_services.server->GetTableCategoryName(table->GetType());
            const int at = ComboFindNoCase(types, category);
            if (at >= 0) SendMessage(types, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
            FillTableNames();
            const HWND tables = GetDlgItem(IDC_EXPORT_DB_TABLE);
            const int row = ComboFindNoCase(tables, table->GetNameEn());
            if (row >= 0) SendMessage(tables, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
            // OnTableSelected puts the table's own name into DisplayName, and the RebuildGrid it
            // calls can rewrite output. Both are therefore saved and put back, and output is then
            // sized to the columns again.
            const std::string kept = m_settings.DisplayName;
            const std::vector<std::string> output = m_settings.output;
            OnTableSelected();
            m_settings.DisplayName = kept;
            m_settings.output = output;
            m_settings.output.resize(m_settings.columns.size());
        }
    }
    if (!m_settings.ConnectionString.empty()) {
        LoadDestinationTables();
        const HWND outputs = GetDlgItem(IDC_EXPORT_DB_OUTPUT);
        // LoadDestinationTables selects the first table and RebuildGrid stores the selected name
        // in OutputTableName, so the stored name has to be selected between the two calls.
        const int at = ComboFindNoCase(outputs, m_settings.OutputTableName);
        if (at >= 0) SendMessage(outputs, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
        RebuildGrid();
    }
    SetDlgItemText(m_hWnd, IDC_EXPORT_DB_NAME, m_settings.DisplayName.c_str());
    return TRUE;
}

// Sets the radio buttons and enables the controls of the chosen mode only. It does not touch
// m_settings.Composite, which the callers have to keep in step.
void CExportDBDlg::SetSourceMode(bool composite) {
    CheckDlgButton(m_hWnd, IDC_EXPORT_DB_SINGLE, composite ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(m_hWnd, IDC_EXPORT_DB_COMPOSITE, composite ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(IDC_EXPORT_DB_TYPE), !composite);
    EnableWindow(GetDlgItem(IDC_EXPORT_DB_TABLE), !composite);
    EnableWindow(GetDlgItem(IDC_EXPORT_DB_CHOOSE_COMPOSITE), composite);
    EnableWindow(GetDlgItem(IDC_EXPORT_DB_COMPOSITE_NAME), composite);
}

// Refills the table combo box for the selected type together with m_tables, where position n of
// the box is m_tables[n]; without a valid type both stay empty. Selecting the first entry by
// message raises no CBN_SELCHANGE, so callers that want the table taken must call OnTableSelected
// themselves.
void CExportDBDlg::FillTableNames() {
    const HWND tables = GetDlgItem(IDC_EXPORT_DB_TABLE);
    SendMessage(tables, CB_RESETCONTENT, 0, 0);
    m_tables.clear();
    const int type = static_cast<int>(SendMessage(GetDlgItem(IDC_EXPORT_DB_TYPE), CB_GETCURSEL, 0, 0));
    if (type < 0 || type >= static_cast<int>(m_categories.size())) return;
    std::vector<QvMeta::CCatalogObject*> objects;
    m_services.server->GetCatalog().GetObjectsOfKind(QvMeta::kTable, m_categories[type], nullptr, objects, true);
    for (const QvMeta::CCatalogObject* object : objects) {
        m_tables.push_back(object);
        ComboAdd(tables, object->GetNameEn());
    }
    SendMessage(tables, CB_SETCURSEL, 0, 0);
}

// Makes the selected table the only source of the entry. Its name replaces DisplayName, even one
// the user typed, so a caller that wants to keep the old name has to save it first.
void CExportDBDlg::OnTableSelected() {
    const int at = static_cast<int>(SendMessage(GetDlgItem(IDC_EXPORT_DB_TABLE), CB_GETCURSEL, 0, 0));
    if (at < 0 || at >= static_cast<int>(m_tables.size())) return;
    const QvMeta::CCatalogObject& table = *m_tables[at];
    m_settings.DisplayName = table.GetNameEn();
    SetDlgItemText(m_hWnd, IDC_EXPORT_DB_NAME, m_settings.DisplayName.c_str());
    const bool marked = table.GetType() == 1 || table.GetType() == 2;
    m_settings.tables = {{table.GetName() + (marked ? "*" : ""), {}}};
    // The grid gets one row for each entry of m_settings.columns, so the source check, which works
    // on m_settings, runs before the rebuild.
    CheckSettings(false);
    RebuildGrid();
}

// False means that the server is not ready or has no data source. What the check finds in the
// sources is only a warning: it is shown when interactive is set, and the result is still true.
bool CExportDBDlg::CheckSettings(bool interactive) {
    if (!ServerReady(interactive)) return false;
    QvDb2::CDataSource* source = m_services.server->GetDataSource();
    if (!source) return false;
    std::string report;
    if (CheckExportSources(*source, m_settings, report) && interactive && !report.empty())
        Message(report, kWarning, MB_OK | MB_ICONWARNING);
    return true;
}

void CExportDBDlg::LoadDestinationTables() {
    SetDlgItemText(m_hWnd, IDC_DB_CONNECTION, QvAdmin::MaskConnectionString(m_settings.ConnectionString).c_str());
    SWaitCursor wait;
    try {
        QvAdmin::CDbConnection db(m_settings.ConnectionString, "CExportDBDlg::LoadDestinationTables", "");
        // The map is built aside and moved in whole, so a failure halfway leaves the earlier
        // tables and columns in place instead of a mixture.
        std::map<std::string, std::vector<std::string>> destinations;
        for (const auto& [schema, name] : db.GetTables()) {
            std::vector<std::string>& columns = destinations[name];
            for (const QvAdmin::SDBColumnInfo& column : db.GetColumnInfo(name)) columns.push_back(column.name);
        }
        m_destinations = std::move(destinations);
    } catch (const Win32::CException&) {
        return;  // the list keeps what the last database gave
    }
    const HWND outputs = GetDlgItem(IDC_EXPORT_DB_OUTPUT);
    SendMessage(outputs, CB_RESETCONTENT, 0, 0);
    for (const auto& [name, columns] : m_destinations) ComboAdd(outputs, name);
    SendMessage(outputs, CB_SETCURSEL, 0, 0);
}

// Builds the grid anew from the source columns and the selected destination table. Without a known
// destination the grid stays empty, and OnOK then refuses the entry because no fields are
// assigned.
void CExportDBDlg::RebuildGrid() {
    m_grid.DeleteAllItems();
    const std::string table = ComboSelection(GetDlgItem(IDC_EXPORT_DB_OUTPUT));
    const auto it = m_destinations.find(table);
    if (table.empty() || it == m_destinations.end()) return;
    m_settings.OutputTableName = table;
    // Position 0 is the empty choice, meaning not assigned, and the destination columns follow it.
    // For columns id and price the choices are "", "id", "price", so price has index 2, and the
    // list cells hold these indexes.
    m_choices = {""};
    m_choices.insert(m_choices.end(), it->second.begin(), it->second.end());
    std::vector<const char*> texts;
    for (const std::string& choice : m_choices) texts.push_back(choice.c_str());
    // The list property takes an array of texts that ends with a null pointer.
    texts.push_back(nullptr);
    // output[i] belongs to columns[i]; columns added since the last build start with an empty
    // assignment.
    m_settings.output.resize(m_settings.columns.size());
    for (size_t i = 0; i < m_settings.columns.size(); ++i) {
        std::string name = m_settings.columns[i].displ;
        if (i == 0) name = kRecordNumber;
        if (i == 1 && m_settings.Composite) name = kTableName;
        // Rows are appended to an emptied grid, so the row number equals the column index, and
        // OnValueChanged uses it to index output.
        const int row = m_grid.InsertItem(-1, CreateReadOnlyProperty("", name.c_str()));
        const auto chosen = std::find(m_choices.begin(), m_choices.end(), m_settings.output[i]);
        // An assignment the new destination table does not have falls back to index 0, and output
        // is cleared to match below.
        const int index = chosen == m_choices.end() ? 0 : static_cast<int>(chosen - m_choices.begin());
        IProperty* cell = CreateListProperty("", texts.data(), index);
        // The grid owns the cell once it has accepted it; a refused one must be deleted here.
        if (!m_grid.SetSubItem(row, 1, cell)) delete cell;
        m_settings.output[i] = m_choices[static_cast<size_t>(index)];
    }
}

std::string CExportDBDlg::CellText(int row) const {
    IProperty* cell = m_grid.GetProperty(row, 1);
    if (!cell) return "";
    char text[260] = {};
    cell->GetDisplayValue(text, sizeof text);
    return text;
}

// Picks a destination column from code by its name. It then goes through OnValueChanged, so the
// assignment is stored and checked for duplicates as after an edit in the grid; a name that is not
// among the choices changes nothing.
void CExportDBDlg::ChooseOutput(int row, const std::string& column) {
    IProperty* cell = m_grid.GetProperty(row, 1);
    const auto chosen = std::find(m_choices.begin(), m_choices.end(), column);
    if (!cell || chosen == m_choices.end()) return;
    VARIANT index;
    VariantInit(&index);
    index.vt = VT_I4;
    index.lVal = static_cast<LONG>(chosen - m_choices.begin());
    m_grid.SetItemValue(cell, &index);
    OnValueChanged(row);
}

void CExportDBDlg::OnValueChanged(int row) {
    if (row < 0 || row >= m_grid.GetItemCount()) return;
    if (static_cast<size_t>(row) >= m_settings.output.size()) m_settings.output.resize(static_cast<size_t>(row) + 1);
    m_settings.output[row] = CellText(row);
    // An empty choice cannot clash, since several rows may be unassigned at once.
    if (m_settings.output[row].empty()) return;
    VARIANT none;
    VariantInit(&none);
    none.vt = VT_I4;
    // Index 0 is the empty entry of m_choices, so setting it removes an assignment.
    none.lVal = 0;
    for (int i = 0; i < m_grid.GetItemCount(); ++i) {
        if (i == row || CellText(i) != m_settings.output[row]) continue;
        if (Message("Поле уже назначено.\n\nПереназначить?", kWarning, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            // The cell and the stored output are cleared together: if row 4 held "price" and row 2
            // has just taken it, a Yes leaves row 4 empty in both places.
            m_grid.SetItemValue(m_grid.GetProperty(i, 1), &none);
            if (static_cast<size_t>(i) < m_settings.output.size()) m_settings.output[i].clear();
        } else {
            m_grid.SetItemValue(m_grid.GetProperty(row, 1), &none);
            m_settings.output[row].clear();
        }
    }
}

BOOL CExportDBDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        LRESULT& result) {
    if (TakeHelp(message, wParam, result)) return TRUE;
    if (message == WM_NOTIFY && lParam) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Column 1 holds the destinations, the only cells with a list to choose from, so changes
        // elsewhere go on to the base class.
        if (header->idFrom == IDC_EXPORT_DB_GRID && header->code == PNM_ITEMCHANGED &&
            m_grid.GetSelectedColumn() == 1) {
            OnValueChanged(m_grid.GetSelectedIndex());
            result = 0;
            return TRUE;
        }
    }
    return CFormDialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

BOOL CExportDBDlg::OnCommand(WORD id, WORD code, HWND control) {
    if (code == BN_CLICKED && id == IDC_EXPORT_DB_SINGLE) {
        // A click on the mode that is already active does nothing, so it cannot wipe the current
        // source and assignments.
        if (m_settings.Composite) {
            SetSourceMode(false);
            // The values go by position. The connection, the output table and the Active state
            // survive the change of mode, while the sources, columns and assignments are dropped.
            m_settings = SExportDBSettings{m_settings.DisplayName, {}, {}, m_settings.ConnectionString,
                                           m_settings.OutputTableName, {}, m_settings.Active, false};
            m_settings.DisplayName.clear();
            SetDlgItemText(m_hWnd, IDC_EXPORT_DB_COMPOSITE_NAME, "");
            OnTableSelected();
        }
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_EXPORT_DB_COMPOSITE) {
        if (!m_settings.Composite) {
            SetSourceMode(true);
            m_settings.Composite = true;
            m_settings.DisplayName.clear();
            m_settings.columns.clear();
            m_settings.tables.clear();
            m_settings.output.clear();
            SetDlgItemText(m_hWnd, IDC_EXPORT_DB_NAME, "");
            SetDlgItemText(m_hWnd, IDC_EXPORT_DB_COMPOSITE_NAME, "");
            // With the columns cleared the grid ends up without rows, and OnOK does nothing until
            // a composite source has been chosen.
            RebuildGrid();
        }
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_EXPORT_DB_CHOOSE_COMPOSITE) {
        // The chooser gets copies, so a cancel leaves the entry's name and tables alone.
        std::string name = m_settings.DisplayName;
        std::vector<SExportDBTable> tables = m_settings.tables;
        if (!m_services.chooseComposite) {
            Message("Выбор сводной таблицы для экспорта недоступен", kError, MB_OK | MB_ICONERROR);
            return TRUE;
        }
        if (!m_services.chooseComposite(m_hWnd, name, tables)) return TRUE;
        m_settings.DisplayName = name;
        m_settings.tables = tables;
        CheckSettings(true);
        RebuildGrid();
        SetDlgItemText(m_hWnd, IDC_EXPORT_DB_COMPOSITE_NAME, name.c_str());
        SetDlgItemText(m_hWnd, IDC_EXPORT_DB_NAME, name.c_str());
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_DB_CHOOSE) {
        std::string connection = m_settings.ConnectionString;
        if (m_services.chooseConnection(m_hWnd, connection)) {
            m_settings.ConnectionString = connection;
            // The new tables must be in the combo box before RebuildGrid, which reads the
            // destination from its selection.
            LoadDestinationTables();
            RebuildGrid();
        }
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == IDC_EXPORT_DB_TYPE) {
        FillTableNames();
        OnTableSelected();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == IDC_EXPORT_DB_TABLE) {
        OnTableSelected();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == IDC_EXPORT_DB_OUTPUT) {
        RebuildGrid();
        return TRUE;
    }
    return CFormDialog::OnCommand(id, code, control);
}

void CExportDBDlg::OnOK() {
    // Without a source there is nothing to accept, so the dialog just stays open with no message.
    if (m_settings.tables.empty() || m_settings.columns.empty()) return;
    m_settings.output.clear();
    // The assignments are read afresh from the grid, one per row, so output has exactly as many
    // entries as the grid has rows.
    for (int i = 0; i < m_grid.GetItemCount(); ++i) m_settings.output.push_back(CellText(i));
    if (m_settings.output.empty()) {
        Message("Не назначены поля для экспорта", kError, MB_OK | MB_ICONERROR);
        return;
    }
    if (m_settings.Composite &&
        (m_settings.output[0].empty() || m_settings.output.size() < 2 || m_settings.output[1].empty())) {
        Message("Необходим экспорт ключевых полей (<номер записи> и <имя таблицы>)", kError, MB_OK | MB_ICONERROR);
        return;
    }
    if (!m_settings.Composite && m_settings.output[0].empty()) {
        Message("Необходим экспорт ключевого поля (<номер записи>)", kError, MB_OK | MB_ICONERROR);
        return;
    }
    // The name field has the last word for both modes and replaces the name taken from the table
    // or the composite.
    const std::string name = ItemText(IDC_EXPORT_DB_NAME);
    if (name.empty()) {
        Message("Не введено название", kError, MB_OK | MB_ICONERROR);
        return;
    }
    m_settings.DisplayName = name;
    EndDialog(IDOK);
}

// ---- the list of entries ----

CExportDBListDlg::CExportDBListDlg(CExportDB& exportDB, SExportDBDialogServices services)
    : CFormDialog(IDD_EXPORT_DB_LIST), m_export(exportDB), m_services(std::move(services)) {
    res::RegisterAll();
}

BOOL CExportDBListDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    m_list = GetDlgItem(IDC_EXPORT_DB_LIST);
    SendMessage(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    const struct {
        const char* caption;
        int width;
    } columns[] = {{"Название", 160}, {"Статус", 100}};
    for (int c = 0; c < 2; ++c) {
        // LVCOLUMN has a non-const text pointer, though inserting a column only reads the caption.
        LVCOLUMN column{LVCF_TEXT | LVCF_WIDTH | LVCF_FMT, LVCFMT_LEFT, columns[c].width,
                        const_cast<char*>(columns[c].caption), 0, c, 0, 0};
        SendMessage(m_list, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
    FillList();
    Select(0);
    return TRUE;
}

// Rebuilds the rows from CExportDB in its own order, so a row number can serve as the export index
// in the calls on m_export. The selection is lost with the old rows, which is why callers follow
// with Select.
void CExportDBListDlg::FillList() {
    SendMessage(m_list, WM_SETREDRAW, FALSE, 0);
    SendMessage(m_list, LVM_DELETEALLITEMS, 0, 0);
    for (int i = 0; i < m_export.GetExportCount(); ++i) {
        SExportDBSettings settings;
        m_export.GetExport(i, settings);
        // The text pointer refers to the local settings, which is enough because the list copies
        // the text during SendMessage.
        LVITEM item{LVIF_TEXT, i, 0, 0, 0, settings.DisplayName.data(), 0, 0, 0, 0};
        SendMessage(m_list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        std::string status = settings.Active ? "Запущен" : "Остановлен";
        // LVM_INSERTITEM creates only the first column of a row, so the status is set as subitem 1
        // by a second message.
        LVITEM state{LVIF_TEXT, i, 1, 0, 0, status.data(), 0, 0, 0, 0};
        SendMessage(m_list, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&state));
    }
    SendMessage(m_list, WM_SETREDRAW, TRUE, 0);
}

int CExportDBListDlg::Selected() const {
    // The search starts before the first row, and -1 comes back when nothing is selected.
    return static_cast<int>(SendMessage(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void CExportDBListDlg::Select(int row) {
    // A row outside the list, such as 0 when there are no entries, selects nothing, but the
    // buttons are still brought up to date.
    if (row >= 0 && row < m_export.GetExportCount()) {
        LVITEM state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessage(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
        SendMessage(m_list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    }
    UpdateButtons();
}

void CExportDBListDlg::UpdateButtons() {
    const int row = Selected();
    SExportDBSettings settings;
    if (row < 0 || !m_export.GetExport(row, settings)) return;
    // Only one of start and stop is enabled, by the state of the selected entry.
    EnableWindow(GetDlgItem(IDC_EXPORT_DB_START), !settings.Active);
    EnableWindow(GetDlgItem(IDC_EXPORT_DB_STOP), settings.Active);
}

BOOL CExportDBListDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT& result) {
    if (TakeHelp(message, wParam, result)) return TRUE;
    if (message == WM_NOTIFY && lParam) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == IDC_EXPORT_DB_LIST && header->code == NM_DBLCLK) {
            const int row = Selected();
            SExportDBSettings settings;
            if (row >= 0 && m_export.GetExport(row, settings)) {
                // A double click switches the selected entry between running and stopped. The list
                // is then rebuilt to show the new status, and the row is selected again.
                m_export.SetActive(row, !settings.Active);
                FillList();
                Select(row);
            }
            result = 0;
            return TRUE;
        }
        // A selection made by Select arrives here too, not only a click by the user.
        if (header->idFrom == IDC_EXPORT_DB_LIST && header->code == LVN_ITEMCHANGED) {
            UpdateButtons();
            result = 0;
            return TRUE;
        }
    }
    return CFormDialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

BOOL CExportDBListDlg::OnCommand(WORD id, WORD code, HWND control) {
    if (code != BN_CLICKED) return CFormDialog::OnCommand(id, code, control);
    const int row = Selected();
    // The commands that change the exports set the row to select and break to the shared refresh
    // at the end; a cancelled dialog or a missing selection returns before it.
    int selectAfter = -1;
    switch (id) {
        case IDC_EXPORT_DB_ADD: {
            CExportDBDlg dialog(m_services, false);
            if (dialog.DoModal(m_hWnd) != IDOK) return TRUE;
            m_export.AddExport(dialog.GetSettings());
            // The list is selected at its last row to show the new entry: with three entries
            // before, this is row 3.
            selectAfter = m_export.GetExportCount() - 1;
            break;
        }
        case IDC_EXPORT_DB_EDIT: {
            SExportDBSettings settings;
            if (row < 0 || !m_export.GetExport(row, settings)) return TRUE;
            CExportDBDlg dialog(m_services, true);
            // The dialog edits a copy, so the stored entry keeps its values unless SetExport is
            // reached after IDOK.
            dialog.SetSettings(settings);
            if (dialog.DoModal(m_hWnd) != IDOK) return TRUE;
            m_export.SetExport(row, dialog.GetSettings());
            selectAfter = row;
            break;
        }
        case IDC_EXPORT_DB_REMOVE:
            if (row < 0) return TRUE;
            m_export.RemoveExport(row);
            selectAfter = 0;
            break;
        case IDC_EXPORT_DB_START:
        case IDC_EXPORT_DB_STOP: {
            if (row < 0) return TRUE;
            SWaitCursor wait;
            // Both buttons share this branch, and the command id tells the state to set.
            m_export.SetActive(row, id == IDC_EXPORT_DB_START);
            selectAfter = row;
            break;
        }
        case IDC_EXPORT_DB_START_ALL:
        case IDC_EXPORT_DB_STOP_ALL:
            for (int i = 0; i < m_export.GetExportCount(); ++i) m_export.SetActive(i, id == IDC_EXPORT_DB_START_ALL);
            selectAfter = 0;
            break;
        default:
            return CFormDialog::OnCommand(id, code, control);
    }
    // The rebuild comes first, because Select needs the new rows to exist and it also refreshes
    // the start and stop buttons.
    FillList();
    Select(selectAfter);
    return TRUE;
}
