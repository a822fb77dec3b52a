/*
 * Turns the user's hot-key assignments into accelerator tables for window groups 1 to 7 and hands
 * registered handlers the table of their group. Loading and setting assignments end the same way:
 * the old tables are destroyed, new ones are built, and the handlers are updated. The manager owns
 * the tables and gives out bare handles, so a handle is good only until the next rebuild or the
 * manager's end.
 */
#include "terminal/mainframe/ui/HotKeysManager.h"

#include <algorithm>

namespace mainframe {

CHotKeysManager::CHotKeysManager(CHotKeys::TextSource texts, CHotKeys::SReports reports,
                                 std::function<bool()> reduced, std::string path)
    : m_keys(std::move(texts), std::move(reports)), m_reduced(std::move(reduced)), m_path(std::move(path)) {}

CHotKeysManager::~CHotKeysManager() { DestroyTables(); }

void CHotKeysManager::AddHandler(IKeyHookHandler* handler) {
    if (!handler) return;
    m_handlers.push_back(handler);
    const int group = handler->GetHotKeyGroup();
    // Before the first build there is no table to give; the handler then gets its own when
    // BuildAcceleratorTables calls UpdateHandlers.
    if (m_built && group >= 1 && group <= 7) handler->SetHotKeyTable(m_tables[static_cast<size_t>(group)]);
}

void CHotKeysManager::RemoveHandler(IKeyHookHandler* handler) {
    const auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (it != m_handlers.end()) m_handlers.erase(it);
}

void CHotKeysManager::LoadHotKeys() {
    m_keys.Load(m_path);
    DestroyTables();
    BuildAcceleratorTables();
}

void CHotKeysManager::GetHotKeys(HotKeyAssignments& out) const {
    if (&out != &m_keys.GetAssignments()) out = m_keys.GetAssignments();
}

void CHotKeysManager::SetHotKeys(const HotKeyAssignments& assignments) {
    if (&assignments != &m_keys.GetAssignments()) m_keys.SetAssignments(assignments);
    DestroyTables();
    BuildAcceleratorTables();
}

void CHotKeysManager::BuildAcceleratorTables() {
    const AccelLists lists = m_keys.BuildEntries(IsReduced());
    // Slot 0 of the eight stays null, so a group number indexes its table directly.
    for (size_t group = 1; group <= 7; ++group) {
        std::vector<ACCEL> entries;
        for (const SAccelEntry& entry : lists[group])
            entries.push_back(ACCEL{entry.flags, entry.key, entry.command});
        // CreateAcceleratorTable needs at least one entry, so a group without hot keys gets null,
        // and that null still goes to its handlers in place of the destroyed table.
        m_tables[group] = entries.empty()
                              ? nullptr
                              : CreateAcceleratorTable(entries.data(), static_cast<int>(entries.size()));
    }
    m_built = true;
    UpdateHandlers();
}

void CHotKeysManager::UpdateHandlers() {
    // A handler may register or leave while it takes its table.
    const std::vector<IKeyHookHandler*> handlers = m_handlers;
    for (IKeyHookHandler* handler : handlers) {
        const int group = handler->GetHotKeyGroup();
        if (group >= 1 && group <= 7) handler->SetHotKeyTable(m_tables[static_cast<size_t>(group)]);
    }
}

HACCEL CHotKeysManager::GetTable(int group) const {
    return group >= 1 && group <= 7 ? m_tables[static_cast<size_t>(group)] : nullptr;
}

void CHotKeysManager::DestroyTables() {
    for (HACCEL& table : m_tables) {
        if (table) DestroyAcceleratorTable(table);
        table = nullptr;
    }
    m_built = false;
}

}  // namespace mainframe
