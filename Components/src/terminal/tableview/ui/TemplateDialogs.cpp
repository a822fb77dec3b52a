/*
 * Runs the manager dialog for table view templates, in one of two modes chosen by m_kind: column
 * sets of a table type, or looks. FillList shows the stored names; OnNew and OnConfigure pass data
 * through EditColumns or EditLook and store it as soon as the user confirms. OnApplyToAll sends
 * out only a template's name and table type, and OnOK commits what the base dialog has held back.
 * Handlers set from outside replace the editors and the sending, and then the default windows are
 * not opened.
 */
#include "terminal/tableview/ui/TemplateDialogs.h"

#include <algorithm>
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

// The table types' names in the caption of the column templates' manager.
UINT TableTypeNameId(int tableType) {
    // Types 7, 8 and 12 share one name. A type without a name gives 0, which SetCaption takes as a
    // sign to leave the table type out of the caption.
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

// ---- the table views' manager ----

CTemplateManagerDlgTableView::CTemplateManagerDlgTableView(int tableType, int kind, ITableViewServer* server,
                                                           int serverIndex)
    : CTemplateManagerDlg(kind), m_tableType(tableType), m_server(server), m_serverIndex(serverIndex) {}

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

// Column templates are narrowed to the dialog's table type. With type 0, with no store or for
// looks, each name of the kind is listed.
void CTemplateManagerDlgTableView::FillList() {
    std::vector<std::string> names;
    const CTemplateStore* store = GetTemplateStore();
    if (m_kind == kTemplateTableColumns && m_tableType != 0 && store)
        store->GetColumnTemplateNames(names, m_tableType, kTemplateTableColumns);
    else
        GetTemplateNames(names, m_kind);
    // The list is emptied first, so that filling it again does not show names twice.
    SendMessage(m_listBox, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : names)
        SendMessage(m_listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

// Without a server or a catalog the list is empty, and a new column template then starts with no
// columns.
std::vector<std::string> CTemplateManagerDlgTableView::CollectTableTypeColumns() const {
    std::vector<std::string> acronyms;
    const QvMeta::CCatalog* catalog = m_server ? m_server->GetCatalog() : nullptr;
    if (!catalog) return acronyms;
    std::vector<QvMeta::CCatalogObject*> tables;
    catalog->GetObjectsOfKind(QvMeta::kTable, tables);
    for (const QvMeta::CCatalogObject* object : tables) {
        const auto* table = dynamic_cast<const QvMeta::CTable*>(object);
        // Several catalog tables may have the same type, and their fields are gathered together,
        // which is why names can repeat until the end of this method.
        if (!table || (m_tableType != 0 && table->GetType() != m_tableType)) continue;
        const QvMeta::CStructure& fields = table->GetStructure();
        for (int i = 0; i < fields.GetFieldCount(); ++i) acronyms.push_back(fields.GetField(i)->GetName());
    }
    // Equal names must be neighbours for std::unique below to drop them. Comparing as unsigned
    // puts bytes from 0x80 up after the ASCII letters, also where char is signed.
    std::sort(acronyms.begin(), acronyms.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
    });
    acronyms.erase(std::unique(acronyms.begin(), acronyms.end()), acronyms.end());
    return acronyms;
}

// With the default chooser the arguments change only after OK, so a cancelled edit leaves the
// caller's columns as they were. The name is read back for a new template only; an existing one
// keeps the name it was opened under.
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

// Nothing is copied back into the look here: the window is given it directly, and only a new
// template's name is fetched afterwards.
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
        // A new set starts from the columns of the type's catalog tables, in byte order and each
        // with its first member true, and the user edits from there.
        for (const std::string& acronym : CollectTableTypeColumns()) entries.push_back({true, acronym});
        bool numbering = false;
        // Cancelling and confirming with an empty name end the same way: nothing is stored and the
        // list does not change.
        if (!EditColumns(entries, numbering, name, true) || name.empty()) return;
        int type = m_tableType;
        CTableViewTemplateColumns columns(&type, &entries, &numbering);
        if (!columns.SaveTemplate(kTemplateTableColumns, name)) return;
    } else {
        STableViewSettings look = m_defaults.viewSettings;
        // The name from the resources is only a suggestion that the look editor may replace.
        name = LoadStringText(IDS_TM_NEW_TEMPLATE);
        if (!EditLook(look, name, true) || name.empty()) return;
        CTableViewTemplateView view(look);
        if (!view.SaveTemplate(kTemplateTableView, name)) return;
    }
    // Reached only after a successful save, so the list never gains a name here that was not
    // stored.
    AddAndSelect(name);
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
        // Cancelling leaves the stored template alone. After OK it is saved under the name it was
        // loaded by, unless a handler set with SetEditors changed the name.
        if (!EditColumns(entries, numbering, name, false)) return;
        CTableViewTemplateColumns columns(&type, &entries, &numbering);
        columns.SaveTemplate(kTemplateTableColumns, name);
    } else {
        // The view's look starts from the default settings and the stored template is loaded over
        // it. GetLook gives a reference, so the editor works on the look inside the view and the
        // save below needs no copying back.
        CTableViewTemplateView view(m_defaults.viewSettings);
        view.LoadTemplate(kTemplateTableView, name);
        if (!EditLook(view.GetLook(), name, false)) return;
        view.SaveTemplate(kTemplateTableView, name);
    }
}

void CTemplateManagerDlgTableView::OnApplyToAll() {
    const int index = Selection();
    if (index < 0) return;
    // The record carries a name and not the template's content, so it refers to what is stored,
    // including edits just made in this dialog.
    auto record = std::make_unique<STableViewTemplateApply>();
    record->name = ListText(index);
    record->tableType = m_tableType;
    // A handler takes the record over with the move, and the posting below must then not run.
    if (m_applyToAll) {
        m_applyToAll(std::move(record), m_kind);
        return;
    }
    // The message owns the record: the main window frees it after handing it to every view.
    PostToMainWindow(std::move(record));
}

// The editors stored new and edited templates at once.
void CTemplateManagerDlgTableView::OnOK() {
    // Pending deletions are carried out before the selection is read, and the selected name is
    // copied into m_selected before the dialog ends, so the caller can read it after the list box
    // is gone.
    CommitDeletionsAndDefault();
    m_selected = ListText(Selection());
    EndDialog(IDOK);
}
