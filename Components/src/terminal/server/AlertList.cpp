/*
 * Keeps alerts findable by table and row key, decides which alarm sounds, and asks the main window
 * to show an alert's table. A new alert goes from OnAlert to FindAlarm, which reads the settings
 * through the host, and then back to the host to be played. The reminder uses the same FindAlarm
 * without an alert and gets a pending table whose alarm repeats.
 */
#include "terminal/server/AlertList.h"

#include <memory>
#include <set>

#include "terminal/app/ProgramController.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/server/ServerHost.h"
#include "terminal/tableview/TableViewOptions.h"

int CAlertController::FindAlert(const std::string& tableName, LONG rowKey) const {
    return FindFirst(
        [&](const SAlertInfo& alert) { return alert.rowKey == rowKey && alert.tableName == tableName; });
}

bool CAlertController::RemoveByKey(const std::string& tableName, LONG rowKey) {
    // Held over both steps, so that no other thread can shift the index between the search and the
    // removal.
    Win32::CLock lock(GetLock());
    const int index = FindAlert(tableName, rowKey);
    return index >= 0 && RemoveAt(index);
}

bool CAlertController::FindAlarm(std::string& name, std::string& wavePath, const SAlertInfo* alert) const {
    name.clear();
    wavePath.clear();
    CSettings* settings = m_host ? m_host->GetSettings() : nullptr;
    if (alert) {
        name = alert->tableName;
        if (!settings) return false;
        const SAlarmSetting alarm = settings->GetAlarm(name);
        wavePath = alarm.WavePath;
        return alarm.Value != 0;
    }
    const int count = GetCount() - GetFirstIndex();
    if (count == 0 || count >= kReminderLimit || !settings || !settings->HasAlarms()) return false;
    std::vector<SAlertInfo> alerts;
    CopyAll(alerts);
    std::set<std::string> tables;
    for (const SAlertInfo& pending : alerts) tables.insert(pending.tableName);
    for (const std::string& table : tables) {
        const SAlarmSetting alarm = settings->GetAlarm(table);
        name = table;
        wavePath = alarm.WavePath;
        // Only the value 2 counts for the reminder, while any nonzero value sounds a new alert.
        // After false, name and wavePath can still hold the last table tried.
        if (alarm.Value == 2) return true;
    }
    return false;
}

void CAlertController::OnAlert(const SAlertInfo& alert) {
    std::string name;
    std::string wavePath;
    if (!FindAlarm(name, wavePath, &alert)) return;
    // m_host can't be null here: without it FindAlarm has no settings and returns false.
    m_host->PlayAlarm(name, GetAlarmSoundKind(name), "");
}

int CAlertController::OpenAlertView(int index) const {
    SAlertInfo alert;
    if (GetAlertInfo(index, alert) < 0) return 0;
    const app::IProgramController* controller = app::GetProgramController();
    const HWND mainWindow = controller ? controller->GetMainWindow() : nullptr;
    if (!mainWindow) return 0;
    auto options = std::make_unique<TableViewOptions>();
    options->serverIndex = alert.serverIndex;
    options->table = alert.tableName;
    options->ctxMenu = alert.menuKind;
    options->draw = alert.drawerKind;
    options->sort = alert.sortColumn;
    options->reuse = true;
    std::unique_ptr<QvDb2::CTableFilter> filter;
    if (!alert.filter.IsEmpty()) filter = std::make_unique<QvDb2::CTableFilter>(alert.filter);
    options->filter = filter.get();
    if (!app::PostWindowMessage(mainWindow, WM_OPEN_TABLE_VIEW, reinterpret_cast<WPARAM>(options.get()), 0))
        return 0;
    // A failed post leaves both records to their pointers, which free them; from here they belong
    // to whoever handles the message.
    options.release();
    filter.release();
    return 0;
}
