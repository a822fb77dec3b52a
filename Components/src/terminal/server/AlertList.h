#pragma once
// The alerts pending on one server connection: withdrawal and transfer requests and margin calls that
// the server's rows raise and withdraw again. Any thread may read the list; every operation holds the
// list's lock, which the thread holding it may take again. A window registered for notices gets its
// message posted (both parameters 0) after each change.

#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/foundation/Sync.h"
#include "terminal/tables/filters/TableFilter.h"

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

class CAlertController {
public:
    CAlertController() = default;
    virtual ~CAlertController() = default;
    CAlertController(const CAlertController&) = delete;
    CAlertController& operator=(const CAlertController&) = delete;

    // Appends a copy; then, outside the lock, OnAlert and the notice. The new alert's index.
    int Add(const SAlertInfo& alert);
    // False, and no notice, for an index not below the count; the later alerts move up.
    bool RemoveAt(int index);
    // The first alert of that table and row key; false when there is none.
    bool RemoveByKey(const std::string& tableName, LONG rowKey);
    bool RemoveAlert(const std::string& tableName, LONG rowKey) { return RemoveByKey(tableName, rowKey); }
    // The index, or -1 with `alert` untouched.
    int GetAt(int index, SAlertInfo& alert) const;
    int GetAlertInfo(int index, SAlertInfo& alert) const { return GetAt(index, alert); }
    void CopyAll(std::vector<SAlertInfo>& alerts) const;
    int GetCount() const;
    void Clear();

    // The window told of every change, and its message (0: none).
    void SetNotify(HWND window, UINT message);

protected:
    // Once per added alert, on the adding thread, outside the lock.
    virtual void OnAlert(const SAlertInfo& alert);

private:
    // With the lock held.
    void Notify() const;

    mutable Win32::CCriticalSection m_lock;
    std::vector<SAlertInfo> m_alerts;
    HWND m_window = nullptr;
    UINT m_message = 0;
};
