// The table view's templates and configuration: the look and column templates it applies by name, the
// defaults of its table type when it opens without a configuration, the old combined templates it
// converts, and the element it adds to the desktop configuration.
#include <algorithm>
#include <cstdint>

#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/tableview/ui/TableView.h"
#include "terminal/templates/TableViewTemplates.h"
#include "terminal/templates/TemplateStore.h"

namespace {

constexpr char kTemplateFailure[] = "Ошибка установления шаблона таблицы";
// A view of this title lists the instruments the server broadcasts; its columns are its own.
constexpr char kOperatingInstruments[] = "OPERATING_INSTRUMENTS";
// To the frame: the colour group of linked windows (wParam the address of an int), and setting it.
constexpr UINT kGetLinkColorGroup = WM_USER + 406;
constexpr UINT kSetLinkColorGroup = WM_USER + 407;

std::string DefaultTemplateName() {
    const CTemplateStore* store = GetTemplateStore();
    return store ? store->GetDefaultTemplateName() : std::string();
}

// "Исходный" and "Default" in a configuration stand for the configured default name, whatever the
// language it was written in.
std::string ConfiguredName(const char* name) {
    const std::string text = name;
    return text == "Исходный" || text == "Default" ? DefaultTemplateName() : text;
}

}  // namespace

// A representation that is not connected cannot say where a template's columns are: the failure is
// shown and the view keeps what it had.
void CTableView::ApplyTemplate(int kind, const std::string& name) {
    try {
        if (kind == kTemplateTableView)
            ApplyLookTemplate(name);
        else if (kind == kTemplateTableColumns && m_options.title != kOperatingInstruments)
            ApplyColumnTemplate(name);
    } catch (const Win32::CException& e) {
        m_server.ShowWarning(e.GetWhere(), e.GetMessage());
    }
    ApplyViewSettings();
}

void CTableView::ApplyLookTemplate(const std::string& name) {
    CTableViewTemplateView look(m_options.viewSettings);
    if (!look.LoadTemplate(kTemplateTableView, name)) {
        look.Reset();
        if (name != DefaultTemplateName()) m_server.LogError("", kTemplateFailure);
    }
    m_viewTemplateName = name;
    m_options.viewSettings = look.GetLook();
    m_viewDefault = false;
}

void CTableView::ApplyColumnTemplate(const std::string& name) {
    if (!m_representation) return;
    std::vector<int> columns = m_options.columns;
    const std::vector<int> kept = columns;
    CTableViewTemplateColumns tableColumns;
    bool numColumn = m_options.useNumColumn;
    int type = 0;
    if (tableColumns.LoadAndApply(*m_representation, columns, numColumn, type, name)) {
        // A named template the view took is written with the view again.
        m_columnsDefault = false;
    } else {
        columns = kept;
        CTableViewTemplateColumns().BuildFromCatalog(*m_representation, columns, GetBaseTableName());
        numColumn = false;
        m_options.sizeNumColumn = 0;
        if (name != DefaultTemplateName()) m_server.LogError("", kTemplateFailure);
    }
    m_columnTemplateName = name;
    m_options.columns = columns;
    m_options.useNumColumn = numColumn;
    ShowColumns();
    m_columnsChanged = true;
    RequeueLiveExport();
}

void CTableView::ShowColumns() {
    if (m_representation) m_representation->SetColumns(m_options.columns);
    SetListRedraw(false);
    RebuildColumns();
    if (DisplayedRowCount() > 0) UpdateWindow(m_list.m_hWnd);
    SetListRedraw(true);
    InvalidateList(true);
}

bool CTableView::LoadState(const Win32::CConfigNode* element) {
    try {
        if (!element) {
            const std::vector<int> kept = m_options.columns.size() == 1 && m_options.columns[0] == -1
                                              ? std::vector<int>()
                                              : m_options.columns;
            if (CTemplateStore* store = GetTemplateStore()) {
                ITemplateStoreHost& host = store->GetHost();
                ApplyTemplate(kTemplateTableColumns,
                              host.GetDefaultTemplateName(kTemplateTableColumns, m_tableType));
                ApplyTemplate(kTemplateTableView,
                              host.GetDefaultTemplateName(kTemplateTableView, m_tableType));
            }
            if (!kept.empty()) {
                m_options.columns = kept;
                ShowColumns();
            }
            return false;
        }
        if (element->HasAttribute("linkedw_colorgroup") && m_hWnd)
            SendMessage(GetParent(m_hWnd), kSetLinkColorGroup,
                        static_cast<WPARAM>(element->GetAttributeInt("linkedw_colorgroup", 0)), 0);
        std::string columnName;
        std::string viewName;
        const std::string old = element->GetAttribute("TemplateName", "");
        if (!old.empty()) {
            const std::string prefixed = GetTableTypePrefix(m_tableType) + old;
            std::vector<std::string> names;
            GetTemplateNames(names, kTemplateTableColumns);
            if (std::find(names.begin(), names.end(), prefixed) != names.end()) {
                columnName = prefixed;
                viewName = old;
            } else {
                ConvertOldTemplate(old);
            }
        } else {
            columnName = ConfiguredName(element->GetAttribute("TemplateColumnsName", ""));
            viewName = ConfiguredName(element->GetAttribute("TemplateViewName", ""));
        }
        if (!columnName.empty()) ApplyTemplate(kTemplateTableColumns, columnName);
        if (!viewName.empty()) ApplyTemplate(kTemplateTableView, viewName);
        ApplyViewSettings();
        LoadRowsOrder(*element);
    } catch (const Win32::CException& e) {
        m_server.ShowWarning(e.GetWhere(), e.GetMessage());
    }
    return false;
}

// The old template's look becomes a look template of its name and its column sets column templates
// named by table type; its file goes only once everything in it has a new home.
void CTableView::ConvertOldTemplate(const std::string& name) {
    CTemplateStore* store = GetTemplateStore();
    if (!store) return;
    CTableViewTemplateView look(m_options.viewSettings);
    bool lookKept = false;
    if (look.LoadTemplate(kTemplateTableViewOld, name)) {
        lookKept = look.SaveTemplate(kTemplateTableView, name);
        m_viewTemplateName = name;
        m_options.viewSettings = look.GetLook();
        m_viewDefault = false;
        ApplyViewSettings();
    }
    CTableViewTemplateColumns columns;
    std::vector<SLegacyColumnSet> sets;
    columns.ReadLegacyColumnSets(sets, name);
    std::vector<std::string> created;
    const bool setsKept = columns.ConvertLegacy(name, created);
    const std::string own = GetTableTypePrefix(m_tableType) + name;
    CTableViewTemplateColumns applied;
    if (m_representation && applied.LoadTemplate(kTemplateTableColumns, own)) {
        int type = 0;
        applied.ApplyTo(*m_representation, m_options.columns, m_options.useNumColumn, type);
        m_columnsDefault = false;
        ApplyTemplate(kTemplateTableColumns, own);
    }
    if (lookKept && (setsKept || sets.empty())) store->Remove(kTemplateTableViewOld, name);
}

std::unique_ptr<Win32::CConfigNode> CTableView::CreateConfigDataNode(bool templateOnly) {
    auto node = Win32::CConfigNode::Create("table_view_config_data");
    if (!templateOnly) {
        node->SetAttribute("TemplateColumnsName", GetColumnTemplateName().c_str());
        node->SetAttribute("TemplateViewName", GetViewTemplateName().c_str());
        SaveRowsOrder(*node);
    }
    int group = 0;
    if (m_hWnd) SendMessage(GetParent(m_hWnd), kGetLinkColorGroup, reinterpret_cast<WPARAM>(&group), 0);
    node->SetAttributeInt("linkedw_colorgroup", group);
    node->SetAttributeUInt64("clientwnd", static_cast<ULONGLONG>(reinterpret_cast<std::uintptr_t>(m_hWnd)));
    return node;
}
