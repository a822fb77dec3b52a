#include "terminal/tableview/ui/TemplateDialogs.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/res/server/Resource.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/tableview/TableViewMessages.h"
#include "terminal/tableview/TableViewServer.h"
#include "terminal/tableview/ui/ColumnsDlg.h"
#include "terminal/tableview/ui/TableSettingsWindow.h"
#include "terminal/templates/TableViewTemplates.h"
#include "terminal/templates/TemplateStore.h"

using platform::ui::LoadStringText;

namespace {

// To the main window: hand the template in wParam to the windows of the kind in lParam.
constexpr UINT kNotifyViewsByKindMessage = WM_USER + 76;

std::string StoreDefaultName() {
    const CTemplateStore* store = GetTemplateStore();
    return store ? store->GetDefaultTemplateName() : std::string();
}

std::string DialogText(HWND dialog, int id) {
    char text[512] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// The kind's default name, written to the settings at once.
void StoreDefaultTemplateName(int kind, const std::string& name, int tableType) {
    if (CTemplateStore* store = GetTemplateStore()) {
        store->GetHost().SetDefaultTemplateName(kind, name, tableType);
        store->GetHost().SaveSettings();
    }
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The table types' names in the caption of the column templates' manager.
UINT TableTypeNameId(int tableType) {
    switch (tableType) {
        case 1:
            return IDS_CATEGORY_QUOTES;
        case 2:
            return IDS_CATEGORY_ALL_TRADES;
        case 4:
            return IDS_CATEGORY_INSTRUMENTS;
        case 6:
            return IDS_CATEGORY_NEWS;
        case 7:
        case 8:
        case 12:
            return IDS_CATEGORY_DEALS;
        case 10:
            return IDS_CATEGORY_PORTFOLIO;
        case 11:
            return IDS_CATEGORY_ORDERS;
        case 13:
            return IDS_CATEGORY_TOTALS;
        case 14:
            return IDS_CATEGORY_STOPLOSS;
        case 15:
            return IDS_CATEGORY_TAKEPROFIT;
        case 16:
            return IDS_CATEGORY_MARGIN;
        case 17:
            return IDS_CATEGORY_ACCOUNTS;
        case 18:
            return IDS_CATEGORY_REPO_PARTIES;
        case 19:
            return IDS_CATEGORY_WITHDRAWALS;
        case 20:
            return IDS_CATEGORY_ADDRESSED_ORDERS;
        case 21:
            return IDS_CATEGORY_TICKERS;
        case 22:
            return IDS_CATEGORY_PORTFOLIO_HISTORY;
        case 23:
            return IDS_CATEGORY_ORDERS_HISTORY;
        case 24:
            return IDS_CATEGORY_DEALS_HISTORY;
        case 25:
            return IDS_CATEGORY_NEGOTIATED_ORDERS;
        case 28:
            return IDS_CATEGORY_ORDER_MONITOR;
        case 29:
            return IDS_CATEGORY_REPO_REPORTS;
        case 31:
            return IDS_CATEGORY_PARTIES;
        default:
            return 0;
    }
}

}  // namespace

// ---- the saver ----

CTemplateSaverDlg::CTemplateSaverDlg(int kind, CTemplateData& data, int tableType)
    : Dialog(IDD_TEMPLATE_SAVER),
      m_kind(kind),
      m_data(data),
      m_tableType(kind == kTemplateTableColumns ? tableType : 0) {}

std::string CTemplateSaverDlg::ProposeName(const std::vector<std::string>& names) {
    const std::string base = LoadStringText(IDS_TM_NEW_TEMPLATE);
    std::string name = base;
    for (int n = 1; Contains(names, name); ++n) name = base + " " + std::to_string(n);
    return name;
}

BOOL CTemplateSaverDlg::OnInitDialog(HWND, LPARAM) {
    m_nameEdit.SubclassWindow(GetDlgItem(IDC_TS_SAVER_NAME));
    m_nameEdit.ModifyEditStyle(0, kEditNoPunctuation);
    GetTemplateNames(m_names, m_kind);
    const std::string defaultName = StoreDefaultName();
    for (const std::string& name : m_names)
        if (name != defaultName)
            SendDlgItemMessage(m_hWnd, IDC_TS_SAVER_LIST, LB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(name.c_str()));
    SetDlgItemText(m_hWnd, IDC_TS_SAVER_NAME, ProposeName(m_names).c_str());
    platform::ui::CenterWindow(m_hWnd, GetParent(m_hWnd));
    return TRUE;
}

int CTemplateSaverDlg::Ask(const std::string& text, UINT caption, UINT flags) {
    const std::string title = LoadStringText(caption);
    return m_messageBox ? m_messageBox(text, title, flags)
                        : MessageBox(m_hWnd, text.c_str(), title.c_str(), flags);
}

void CTemplateSaverDlg::OnOK() {
    const std::string name = DialogText(m_hWnd, IDC_TS_SAVER_NAME);
    const HWND edit = GetDlgItem(IDC_TS_SAVER_NAME);
    if (name.empty()) {
        Ask(LoadStringText(IDS_TM_ENTER_NAME), IDS_TM_ERROR, MB_OK | MB_ICONERROR);
        SetFocus(edit);
        return;
    }
    if (name == StoreDefaultName()) {
        Ask(LoadStringText(IDS_TM_NAME_NOT_ALLOWED), IDS_TM_ERROR, MB_OK | MB_ICONERROR);
        SetFocus(edit);
        return;
    }
    if (Contains(m_names, name)) {
        char question[512] = {};
        std::snprintf(question, sizeof question, LoadStringText(IDS_TM_REPLACE).c_str(), name.c_str());
        if (Ask(question, IDS_TM_ATTENTION, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            SetFocus(edit);
            return;
        }
    }
    m_name = name;
    m_data.SaveTemplate(m_kind, m_name);
    StoreDefaultTemplateName(m_kind, m_name, m_tableType);
    EndDialog(IDOK);
}

BOOL CTemplateSaverDlg::OnCommand(WORD id, WORD code, HWND) {
    switch (id) {
        case IDOK:
            OnOK();
            return TRUE;
        case IDCANCEL:
            EndDialog(IDCANCEL);
            return TRUE;
        case IDC_TS_SAVER_LIST:
            if (code == LBN_SELCHANGE) {
                const LRESULT index = SendDlgItemMessage(m_hWnd, IDC_TS_SAVER_LIST, LB_GETCURSEL, 0, 0);
                char text[512] = {};
                if (index >= 0 &&
                    SendDlgItemMessage(m_hWnd, IDC_TS_SAVER_LIST, LB_GETTEXT, static_cast<WPARAM>(index),
                                       reinterpret_cast<LPARAM>(text)) != LB_ERR)
                    SetDlgItemText(m_hWnd, IDC_TS_SAVER_NAME, text);
            }
            return TRUE;
        default:
            return FALSE;
    }
}

bool RunTemplateSaver(int kind, CTemplateData& data, int tableType, HWND owner, std::string& name) {
    CTemplateSaverDlg saver(kind, data, tableType);
    if (saver.DoModal(owner) != IDOK) return false;
    name = saver.GetName();
    return true;
}

// ---- the table views' manager ----

CTemplateManagerDlgTableView::CTemplateManagerDlgTableView(int tableType, int kind, ITableViewServer* server,
                                                           int serverIndex)
    : Dialog(IDD_TEMPLATE_MANAGER),
      m_tableType(tableType),
      m_kind(kind),
      m_server(server),
      m_serverIndex(serverIndex) {}

CTemplateManagerDlgTableView::~CTemplateManagerDlgTableView() = default;

void CTemplateManagerDlgTableView::SetCaption() {
    std::string caption;
    if (m_kind == kTemplateTableView) {
        caption = LoadStringText(IDS_TM_VIEW_TEMPLATES);
    } else {
        caption = LoadStringText(IDS_TM_COLUMN_TEMPLATES);
        if (const UINT name = TableTypeNameId(m_tableType))
            caption += " " + LoadStringText(IDS_TM_FOR_TABLES) + " \"" + LoadStringText(name) + "\"";
    }
    SetWindowText(m_hWnd, caption.c_str());
}

std::string CTemplateManagerDlgTableView::DefaultName() const { return StoreDefaultName(); }

void CTemplateManagerDlgTableView::FillNames() {
    std::vector<std::string> names;
    const CTemplateStore* store = GetTemplateStore();
    if (m_kind == kTemplateTableColumns && m_tableType != 0 && store)
        store->GetColumnTemplateNames(names, m_tableType, kTemplateTableColumns);
    else
        GetTemplateNames(names, m_kind);
    SendMessage(m_listBox, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : names)
        SendMessage(m_listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

BOOL CTemplateManagerDlgTableView::OnInitDialog(HWND, LPARAM) {
    SetCaption();
    m_listBox = GetDlgItem(IDC_TM_LIST);
    FillNames();
    const int count = static_cast<int>(SendMessage(m_listBox, LB_GETCOUNT, 0, 0));
    if (count > 0) SendMessage(m_listBox, LB_SETCURSEL, 0, 0);
    CTemplateStore* store = GetTemplateStore();
    const std::string shown =
        store ? store->GetHost().GetDefaultTemplateName(m_kind, m_tableType) : DefaultName();
    SetDlgItemText(m_hWnd, IDC_TM_DEFAULT_NAME, shown.c_str());
    EnableActions(count - 1);
    UpdateActions();
    platform::ui::CenterWindow(m_hWnd, GetParent(m_hWnd));
    return TRUE;
}

int CTemplateManagerDlgTableView::Selection() const {
    return static_cast<int>(SendMessage(m_listBox, LB_GETCURSEL, 0, 0));
}

std::string CTemplateManagerDlgTableView::ListText(int index) const {
    char text[512] = {};
    if (index < 0 || SendMessage(m_listBox, LB_GETTEXT, static_cast<WPARAM>(index),
                                 reinterpret_cast<LPARAM>(text)) == LB_ERR)
        return {};
    return text;
}

std::vector<std::string> CTemplateManagerDlgTableView::GetListNames() const {
    std::vector<std::string> names;
    const int count = static_cast<int>(SendMessage(m_listBox, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) names.push_back(ListText(i));
    return names;
}

void CTemplateManagerDlgTableView::EnableActions(int index) {
    for (const int id : {IDC_TM_CONFIGURE, IDC_TM_DELETE, IDC_TM_APPLY_TO_ALL, IDC_TM_SET_DEFAULT})
        EnableWindow(GetDlgItem(id), index != -1);
}

void CTemplateManagerDlgTableView::UpdateActions() {
    const int index = Selection();
    EnableActions(index);
    m_selected = ListText(index);
    if (index != -1 && m_selected == DefaultName()) {
        EnableWindow(GetDlgItem(IDC_TM_CONFIGURE), FALSE);
        EnableWindow(GetDlgItem(IDC_TM_DELETE), FALSE);
    }
}

std::vector<std::string> CTemplateManagerDlgTableView::CollectTableTypeColumns() const {
    std::vector<std::string> acronyms;
    const QvMeta::CCatalog* catalog = m_server ? m_server->GetCatalog() : nullptr;
    if (!catalog) return acronyms;
    std::vector<QvMeta::CCatalogObject*> tables;
    catalog->GetObjectsOfKind(QvMeta::kTable, tables);
    for (const QvMeta::CCatalogObject* object : tables) {
        const auto* table = dynamic_cast<const QvMeta::CTable*>(object);
        if (!table || (m_tableType != 0 && table->GetType() != m_tableType)) continue;
        const QvMeta::CStructure& fields = table->GetStructure();
        for (int i = 0; i < fields.GetFieldCount(); ++i) acronyms.push_back(fields.GetField(i)->GetName());
    }
    std::sort(acronyms.begin(), acronyms.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
    });
    acronyms.erase(std::unique(acronyms.begin(), acronyms.end()), acronyms.end());
    return acronyms;
}

bool CTemplateManagerDlgTableView::EditColumns(std::vector<SColumnEntry>& entries, bool& numbering,
                                               std::string& name, bool isNew) {
    if (m_editColumns) return m_editColumns(entries, numbering, name, isNew);
    CColumnsDlg chooser(entries, numbering, m_server, -1, std::string(),
                        isNew ? CColumnsDlg::kModeNewTemplate : CColumnsDlg::kModeEdit);
    if (chooser.DoModal(m_hWnd) != IDOK) return false;
    entries = chooser.GetColumnSet();
    numbering = chooser.GetRowNumbering();
    if (isNew) name = chooser.GetTemplateName();
    return true;
}

bool CTemplateManagerDlgTableView::EditLook(STableViewSettings& look, std::string& name, bool isNew) {
    if (m_editLook) return m_editLook(look, name, isNew);
    CTableSettingsWindow window(isNew ? 2 : 1, look, m_tableType, name);
    if (window.DoModal(m_hWnd) != IDOK) return false;
    if (isNew) name = window.GetTemplateName();
    return true;
}

void CTemplateManagerDlgTableView::OnNew() {
    std::string name;
    if (m_kind == kTemplateTableColumns) {
        std::vector<SColumnEntry> entries;
        for (const std::string& acronym : CollectTableTypeColumns()) entries.push_back({true, acronym});
        bool numbering = false;
        if (!EditColumns(entries, numbering, name, true) || name.empty()) return;
        int type = m_tableType;
        CTableViewTemplateColumns columns(&type, &entries, &numbering);
        if (!columns.SaveTemplate(kTemplateTableColumns, name)) return;
    } else {
        STableViewSettings look = m_defaults.viewSettings;
        name = LoadStringText(IDS_TM_NEW_TEMPLATE);
        if (!EditLook(look, name, true) || name.empty()) return;
        CTableViewTemplateView view(look);
        if (!view.SaveTemplate(kTemplateTableView, name)) return;
    }
    if (SendMessage(m_listBox, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                    reinterpret_cast<LPARAM>(name.c_str())) == LB_ERR)
        SendMessage(m_listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    m_toDelete.erase(name);
    const int count = static_cast<int>(SendMessage(m_listBox, LB_GETCOUNT, 0, 0));
    SendMessage(m_listBox, LB_SETCURSEL, static_cast<WPARAM>(count - 1), 0);
    UpdateActions();
}

void CTemplateManagerDlgTableView::OnConfigure() {
    const int index = Selection();
    if (index < 0) return;
    std::string name = ListText(index);
    if (m_kind == kTemplateTableColumns) {
        CTableViewTemplateColumns stored;
        std::vector<SColumnEntry> entries;
        bool numbering = false;
        int type = m_tableType;
        stored.LoadColumns(entries, numbering, type, name);
        if (!EditColumns(entries, numbering, name, false)) return;
        CTableViewTemplateColumns columns(&type, &entries, &numbering);
        columns.SaveTemplate(kTemplateTableColumns, name);
    } else {
        CTableViewTemplateView view(m_defaults.viewSettings);
        view.LoadTemplate(kTemplateTableView, name);
        if (!EditLook(view.GetLook(), name, false)) return;
        view.SaveTemplate(kTemplateTableView, name);
    }
}

void CTemplateManagerDlgTableView::OnDelete() {
    int index = Selection();
    if (index < 0) return;
    const std::string name = ListText(index);
    if (DialogText(m_hWnd, IDC_TM_DEFAULT_NAME) == name)
        SetDlgItemText(m_hWnd, IDC_TM_DEFAULT_NAME, DefaultName().c_str());
    m_toDelete.insert(name);
    SendMessage(m_listBox, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    const int count = static_cast<int>(SendMessage(m_listBox, LB_GETCOUNT, 0, 0));
    if (index >= count) index = count - 1;
    if (index >= 0) SendMessage(m_listBox, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    EnableActions(index);
    UpdateActions();
}

void CTemplateManagerDlgTableView::OnSetDefault() {
    const int index = Selection();
    if (index < 0) return;
    SetDlgItemText(m_hWnd, IDC_TM_DEFAULT_NAME, ListText(index).c_str());
}

void CTemplateManagerDlgTableView::OnApplyToAll() {
    const int index = Selection();
    if (index < 0) return;
    auto record = std::make_unique<STableViewTemplateApply>();
    record->name = ListText(index);
    record->tableType = m_tableType;
    if (m_applyToAll) {
        m_applyToAll(std::move(record), m_kind);
        return;
    }
    // The message owns the record: the main window frees it after handing it to every view.
    HWND main = GetParent(m_hWnd);
    while (main && GetParent(main)) main = GetParent(main);
    if (m_mainWindow) main = m_mainWindow;
    if (main && PostMessage(main, kNotifyViewsByKindMessage, reinterpret_cast<WPARAM>(record.get()), m_kind))
        record.release();
}

void CTemplateManagerDlgTableView::OnOK() {
    if (CTemplateStore* store = GetTemplateStore())
        for (const std::string& name : m_toDelete) store->Remove(m_kind, name);
    const std::string chosen = DialogText(m_hWnd, IDC_TM_DEFAULT_NAME);
    if (!chosen.empty())
        StoreDefaultTemplateName(m_kind, chosen, m_kind == kTemplateTableColumns ? m_tableType : 0);
    m_selected = ListText(Selection());
    EndDialog(IDOK);
}

BOOL CTemplateManagerDlgTableView::OnCommand(WORD id, WORD code, HWND) {
    switch (id) {
        case IDOK:
            OnOK();
            return TRUE;
        case IDCANCEL:
            EndDialog(IDCANCEL);
            return TRUE;
        case IDC_TM_NEW:
            OnNew();
            return TRUE;
        case IDC_TM_CONFIGURE:
            OnConfigure();
            return TRUE;
        case IDC_TM_DELETE:
            OnDelete();
            return TRUE;
        case IDC_TM_APPLY_TO_ALL:
            OnApplyToAll();
            return TRUE;
        case IDC_TM_SET_DEFAULT:
            OnSetDefault();
            return TRUE;
        case IDC_TM_LIST:
            if (code == LBN_SELCHANGE) UpdateActions();
            return TRUE;
        default:
            return FALSE;
    }
}
