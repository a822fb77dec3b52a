// The dialogs a view opens over its columns and templates: the column chooser, the template saver and
// the template manager of its table type.
#include <algorithm>
#include <set>

#include "terminal/tableview/ui/ColumnsDlg.h"
#include "terminal/tableview/ui/TableView.h"
#include "terminal/tableview/ui/TemplateDialogs.h"
#include "terminal/templates/TemplateStore.h"

// Bridges the view's live columns and the dialogs that edit or name them. The column list becomes
// checkable entries keyed by acronym, and the accepted entries become base column indices again.
// Template names the user saves or picks are remembered on the view, or handed to ApplyTemplate.
// Nothing on the view changes unless the dialog or saver reports success.
std::vector<SColumnEntry> CTableView::GetColumnEntries() {
    std::vector<SColumnEntry> entries;
    if (!m_representation || !m_representation->IsConnected()) return entries;
    const std::vector<QvDb2::CColumn>& base = m_representation->GetBaseColumn();
    std::vector<int> shown;
    m_representation->GetDisplayedColumns(shown);
    // Acronyms already listed, shared by both loops, so a column appears once. With base A, B, C
    // and displayed indices 2, 0 the result is C and A ticked, then B unticked.
    std::set<std::string> listed;
    for (const int column : shown) {
        // An index outside the base columns, such as -1, is skipped because it would read past the
        // vector.
        if (column < 0 || column >= static_cast<int>(base.size())) continue;
        const std::string& acronym = base[static_cast<size_t>(column)].acronym;
        if (!acronym.empty() && listed.insert(acronym).second) entries.push_back({true, acronym});
    }
    for (const QvDb2::CColumn& column : base)
        if (!column.acronym.empty() && listed.insert(column.acronym).second)
            entries.push_back({false, column.acronym});
    return entries;
}

// Needs a non-null representation, which it dereferences unchecked. The order of the ticked
// entries becomes the display order.
void CTableView::ApplyColumnEntries(const std::vector<SColumnEntry>& entries, bool numbering) {
    const std::vector<QvDb2::CColumn>& base = m_representation->GetBaseColumn();
    std::vector<int> columns;
    for (const SColumnEntry& entry : entries) {
        if (!entry.visible) continue;
        const auto found = std::find_if(base.begin(), base.end(),
                                        [&](const QvDb2::CColumn& c) { return c.acronym == entry.acronym; });
        // An acronym no base column carries is dropped, so the result may be shorter than the
        // ticked entries.
        if (found != base.end()) columns.push_back(static_cast<int>(found - base.begin()));
    }
    // Compared before the option is overwritten. RequeueLiveExport reads the numbering from the
    // options, so the assignment must come before that call.
    const bool numberingChanged = numbering != m_options.useNumColumn;
    m_options.useNumColumn = numbering;
    ApplyColumns(columns);
    if (numberingChanged) RequeueLiveExport();
}

// A composite view's columns are no column template of a table type: it gets no "В шаблон".
void CTableView::ShowColumnsDialog() {
    if (!m_representation || !m_representation->IsConnected()) return;
    CColumnsDlg chooser(GetColumnEntries(), m_options.useNumColumn, &m_server, -1, m_baseTableName,
                        m_options.composite ? CColumnsDlg::kModeEdit : CColumnsDlg::kModeToTemplate);
    if (chooser.DoModal(m_mainWindow ? m_mainWindow : m_hWnd) != IDOK) return;
    ApplyColumnEntries(chooser.GetColumnSet(), chooser.GetRowNumbering());
    // An empty template name leaves the remembered template and its default flag as they were.
    if (!chooser.GetTemplateName().empty()) {
        m_columnTemplateName = chooser.GetTemplateName();
        m_columnsDefault = false;
    }
}

void CTableView::SaveAsTemplate(int kind) {
    const HWND owner = m_mainWindow ? m_mainWindow : m_hWnd;
    std::string name;
    if (kind == kTemplateTableView) {
        CTableViewTemplateView look(m_options.viewSettings);
        if (!RunTemplateSaver(kind, look, 0, owner, name)) return;
        m_viewTemplateName = name;
        m_viewDefault = false;
        return;
    }
    int type = m_tableType;
    bool numbering = m_options.useNumColumn;
    std::vector<SColumnEntry> entries = GetColumnEntries();
    // The template is given the addresses of these locals, so they are declared first and outlive
    // it.
    CTableViewTemplateColumns columns(&type, &entries, &numbering);
    if (!RunTemplateSaver(kind, columns, m_tableType, owner, name)) return;
    m_columnTemplateName = name;
    m_columnsDefault = false;
}

void CTableView::ManageTemplates(int kind) {
    CTemplateManagerDlgTableView manager(m_tableType, kind, &m_server, m_options.serverIndex);
    manager.SetMainWindow(m_mainWindow);
    if (manager.DoModal(m_mainWindow ? m_mainWindow : m_hWnd) != IDOK) return;
    // Accepting the manager without a selected name applies nothing.
    if (!manager.GetSelectedName().empty()) ApplyTemplate(kind, manager.GetSelectedName());
}
