// The registry of calculator windows: each window's views and the template they share, and the stores
// with which the views fold and unfold the desk's groups.
#include <exception>
#include <set>

#include "platform/ui/Messages.h"
#include "terminal/app/ProgramController.h"
#include "terminal/foundation/Exception.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/options/ModelatorPoints.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

namespace {

constexpr WPARAM kSizeRestored = 0;

}  // namespace

bool CCalculationOption::RegisterWindow(HWND window, const std::vector<IOptionDeskView*>& views) {
    if (m_windowViews.count(window)) return false;
    m_windowViews[window] = views;
    return m_windowTemplates.try_emplace(window, &m_controller.GetCatalog()).second;
}

bool CCalculationOption::UnregisterWindow(HWND window) {
    if (!m_windowViews.erase(window)) return false;
    m_windowTemplates.erase(window);
    return true;
}

bool CCalculationOption::FindWindowTemplate(HWND window, COptCalcTemplateData*& found) {
    const auto entry = m_windowTemplates.find(window);
    if (entry == m_windowTemplates.end()) return false;
    found = &entry->second;
    return true;
}

bool CCalculationOption::RefreshWindow(HWND window) {
    const auto entry = m_windowViews.find(window);
    if (entry == m_windowViews.end()) return false;
    const WindowPoster post = m_poster ? m_poster : [](HWND to, UINT message, WPARAM wParam, LPARAM lParam) {
        app::PostWindowMessage(to, message, wParam, lParam);
    };
    // A view may take the registry's list apart while it reloads: a copy is walked.
    const std::vector<IOptionDeskView*> views = entry->second;
    for (IOptionDeskView* view : views) {
        view->ReloadDeskView();
        post(view->GetDeskViewWindow(), WM_SIZE, kSizeRestored, 0);
    }
    post(window, kOptionDeskTemplateLoadedMessage, 0, 0);
    return true;
}

bool CCalculationOption::ApplyTemplateToWindow(HWND window, const std::string& name) {
    const auto entry = m_windowViews.find(window);
    if (entry == m_windowViews.end()) return false;
    const std::vector<IOptionDeskView*> views = entry->second;
    for (IOptionDeskView* view : views) view->ApplyTemplateByName(name);
    return true;
}

// Each row replaces the fields it holds of the stored row: by its key in the tables that keep their
// rows, by its code and board in the desk families, whose rows go through the base table into its index
// table (which refuses changes of its own). The views catch up once.
bool CCalculationOption::StoreDeskRows(const std::string& table, const std::vector<QvDb2::CRow>& rows) {
    if (!m_ready || !m_dataSource) return false;
    const struct {
        QvDb2::CTable* shown;
        QvDb2::CTable* stored;
    } desks[] = {{futuresDeskIndex, futuresDesk},
                 {optionDeskIndex, optionDesk},
                 {portfolioDesk, portfolioDesk},
                 {modelledDesk, modelledDesk}};
    for (const auto& desk : desks) {
        if (!desk.shown || desk.shown->GetName() != table) continue;
        const bool family = desk.shown != desk.stored;
        bool stored = true;
        for (const QvDb2::CRow& row : rows)
            stored = (family ? m_dataSource->StoreNewRowAndExport(desk.stored, &row, true, false)
                             : m_dataSource->StoreRowAndExport(desk.stored, &row, true, false)) &&
                     stored;
        m_dataSource->RefreshTable(desk.shown);
        return stored;
    }
    return false;
}

bool CCalculationOption::DeleteModulatorRows(const std::vector<std::int64_t>& keys,
                                             const std::string& position) {
    if (!m_ready || !m_modelledReady || !m_dataSource || !modelledDesk) return false;
    const int nameColumn = modelledColumns.positionName;
    bool removed = true;
    std::set<std::string> groups;
    for (const std::int64_t key : keys) {
        try {
            const QvDb2::CRow row = modelledDesk->GetRow(CVarType(static_cast<long long>(key)));
            if (nameColumn >= 0 && static_cast<unsigned>(nameColumn) < row.GetFieldCount())
                groups.insert(row.GetField(static_cast<unsigned>(nameColumn)).GetString());
            removed = m_dataSource->DeleteRowAndExport(modelledDesk, &row, true) && removed;
        } catch (const Win32::CException&) {
            removed = false;
        }
    }
    m_dataSource->RefreshTable(modelledDesk);
    // What is left of a position totals again; a position deleted whole has nothing left.
    if (position.empty())
        for (const std::string& group : groups) RecalcDidedezGroupMargin(group);
    else if (m_points)
        m_points->Delete(position);
    return removed;
}
