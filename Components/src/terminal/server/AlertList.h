#pragma once
// The alerts pending on one server connection: withdrawal and transfer requests and margin calls that
// the server's rows raise and withdraw again, in the event list every log of the program uses. Any
// thread may read the list; every operation holds the list's lock, which the thread holding it may
// take again. A window registered for notices gets its message posted (both parameters 0) after each
// change. A new alert sounds the alarm named after its table.

#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/app/EventController.h"
#include "terminal/tables/filters/TableFilter.h"

class IServerHost;

struct SAlertInfo {
    std::string title = "Alert";
    std::string text;
    int serverIndex = 0;
    // The server table of the alert (also the name of the alarm that sounds for it) and its row key:
    // together they find the alert again when the row changes.
    std::string tableName;
    LONG rowKey = 0;
    // How the table view opened from the alert shows the table.
    int menuKind = 0;
    int drawerKind = 0;
    int sortColumn = 0;
    QvDb2::CTableFilter filter;
};

class CAlertController : public Win32::CEventController<SAlertInfo> {
public:
    // The reminder check gives up from this many pending alerts on.
    static constexpr int kReminderLimit = 500;

    // Not owned; the settings and the sound player come through it. Null: alerts are silent.
    explicit CAlertController(IServerHost* host = nullptr) : m_host(host) {}

    // The index of the first alert of that table and row key, or -1.
    int FindAlert(const std::string& tableName, LONG rowKey) const;
    // The first alert of that table and row key; false, and no notice, when there is none.
    bool RemoveByKey(const std::string& tableName, LONG rowKey);
    bool RemoveAlert(const std::string& tableName, LONG rowKey) { return RemoveByKey(tableName, rowKey); }
    int GetAlertInfo(int index, SAlertInfo& alert) const { return GetAt(index, alert); }

    // Posts the main window a view of the alert's table on its server, with its menu, drawer, sort and
    // a copy of its filter (none when empty), that brings forward a view of that table already open.
    // Nothing for an index with no alert, or when the post fails (the record is then freed here).
    int OpenAlertView(int index) const;
    int OpenView(int index) const { return OpenAlertView(index); }

    // With an alert: the alarm of its table, and whether that alarm is on. Without one (the main
    // window's reminder): the first table, in byte order, of the pending alerts whose alarm repeats;
    // false when there is none, when 500 or more alerts are pending, or when no alarm is set at all.
    bool FindAlarm(std::string& name, std::string& wavePath, const SAlertInfo* alert) const;

protected:
    void OnEvent(const SAlertInfo& alert) final { OnAlert(alert); }
    // Once per added alert, on the adding thread, outside the lock.
    virtual void OnAlert(const SAlertInfo& alert);

private:
    IServerHost* m_host;
};
