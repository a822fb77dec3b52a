// The table view's templates and configuration: the look and column templates it applies by name, the
// defaults of its table type when it opens without a configuration, the old combined templates it
// converts, and the element it adds to the desktop configuration.
#include <algorithm>
#include <cstdint>

#include "terminal/app/ui/ViewConfig.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tableview/ui/TableView.h"
#include "terminal/templates/TableViewLook.h"
#include "terminal/templates/TableViewTemplates.h"
#include "terminal/templates/TemplateStore.h"

namespace {

constexpr char kTemplateFailure[] = "Ошибка установления шаблона таблицы";
// A view of this title lists the instruments the server broadcasts; its columns are its own.
constexpr char kOperatingInstruments[] = "OPERATING_INSTRUMENTS";
// To the frame: the colour group of linked windows (wParam the address of an int), and setting it.
constexpr UINT kGetLinkColorGroup = WM_USER + 406;
constexpr UINT kSetLinkColorGroup = WM_USER + 407;
// The desktop's window kinds of a table view and of a view of a table kept on disk.
constexpr int kDescribedTableView = 0;
constexpr int kDescribedStoredTable = 9;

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
                m_convertedOldTemplate = true;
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

// What the view keeps of itself in the desktop, from its options and its representation.
bool CTableView::GetWindowDescription(CViewConfig& config, DWORD templateOnly) {
    const TableViewOptions& options = m_options;
    config.atype = options.type9 ? kDescribedStoredTable : kDescribedTableView;
    config.table = options.table.substr(0, CViewConfig::kMaxTable);
    config.title = options.title.substr(0, CViewConfig::kMaxTitle);
    config.market = options.market.substr(0, CViewConfig::kMaxMarket);
    config.sec = options.instrument.substr(0, CViewConfig::kMaxSec);
    config.srvtype = static_cast<DWORD>(std::max(options.serverIndex, 0));
    config.sort = options.sort;
    config.order = options.order ? 1 : 0;
    config.customsort = options.customSort;
    config.draw = options.draw;
    config.ctxmenu = options.ctxMenu;
    config.totals = options.totals;
    config.usedraw = options.draw != 0 ? 1 : 0;
    config.columnOrder = options.columns;
    config.columnSizes = options.sizes;
    config.useNumColumn = options.useNumColumn;
    config.numColumnSize = options.sizeNumColumn;
    config.viewSettings = SaveViewSettings(options.viewSettings);
    config.wkspid = options.workspace;
    // The export may have switched itself off since the dialog last changed it.
    const STableViewExcelExport exportExcel =
        m_excelExport ? m_excelExport->GetSettings() : options.exportExcel;
    config.exportOn = static_cast<DWORD>(exportExcel.exportOn);
    config.workbook = exportExcel.workbook;
    config.sheet = exportExcel.sheet;
    config.rowNum = static_cast<DWORD>(exportExcel.rowNum);
    config.columnNum = static_cast<DWORD>(exportExcel.columnNum);
    config.exportTitle = static_cast<DWORD>(exportExcel.title);
    config.filters.clear();
    if (QvDb2::CTableRepresentationBase* representation = m_representation.get()) {
        bool ascending = true;
        config.sort = representation->GetSortOrder(&ascending);
        config.order = ascending ? 1 : 0;
        QvDb2::ColumnFilterMap entries;
        representation->GetFilter().GetValues(entries);
        for (const auto& [column, entry] : entries)
            config.filters[column] = {entry.isAnd, entry.isNot, entry.values};
    }
    config.filtercon = !config.filters.empty();
    config.composite = options.composite;
    config.compositeName = options.compositeDefinition.name;
    config.compositeColumns.clear();
    config.compositeTables.clear();
    std::uint32_t index = 0;
    for (const STableViewCompositeColumn& column : options.compositeDefinition.columns)
        config.compositeColumns.push_back(CompositeColumnDescriptor(column, index++));
    for (const STableViewCompositeTable& table : options.compositeDefinition.tables) {
        SCompositeSource& source = config.compositeTables.emplace_back();
        source.name = table.name;
        for (const auto& [from, to] : table.columns) {
            if (from < 0 || from > 4096) continue;
            if (source.map.size() <= static_cast<size_t>(from))
                source.map.resize(static_cast<size_t>(from) + 1, -1);
            source.map[static_cast<size_t>(from)] = to;
        }
    }
    config.privateNode = CreateConfigDataNode(templateOnly != 0);
    return true;
}
