#pragma once
// The one DDE/CSV manager of the process, shared by the application controller, every table view
// and the CSV export tick through a use count. Its DDE server (service, topics, advise links) is
// started later by whoever needs it; making the manager never touches DDE. GUI thread only.
//
// The server serves single cells of the current server's tables: the topic names a table, the item
// is the field's acronym (or "###" and the row number of a copy), "." and the row's name. Only the
// user's own programs reach it (the DDE library's sockets are the user's).

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/dde/Ddeml.h"

namespace QvDb2 {
class CTableRepresentationBase;
}
class ITableViewServer;

class CDdeCSVManager {
public:
    CDdeCSVManager();
    CDdeCSVManager(const CDdeCSVManager&) = delete;
    CDdeCSVManager& operator=(const CDdeCSVManager&) = delete;
    virtual ~CDdeCSVManager();

    // The manager, made when there is none; one more use.
    static CDdeCSVManager* Acquire();
    // One use less; the last one deletes the manager.
    static void Release();
    static CDdeCSVManager* GetInstance() { return s_manager; }
    static int GetUseCount() { return s_useCount; }

    // "TESSAMAR_%u" of the tick count at construction: two terminals get different services.
    const std::string& GetInstanceName() const { return m_instanceName; }
    bool IsServerRegistered() const { return s_registered; }
    bool IsDdeServerRegistered() const { return s_registered; }
    // The server whose tables are served (the program's current one); null serves nothing.
    void SetServer(ITableViewServer* server) { m_server = server; }
    // 1 when the service is registered; a failure is logged and answered 0.
    int StartDdeServer();
    // Unregisters the service and forgets every topic and item; 1.
    int StopDdeServer();
    // Readable while the server has work for DispatchDde (0 before the server starts: -1).
    int GetEventFd() const;
    DWORD GetDdeInstance() const { return s_instance; }
    void DispatchDde();

    bool OnConnect(HSZ service, HSZ topic);
    bool OnAdviseStart(HSZ topic, HSZ item);
    // The item's text; empty for anything that does not name a cell.
    std::string GetItemValue(HSZ topic, HSZ item);
    void OnDdeError(UINT code);
    // Every remembered item is advised, so that the clients holding links fetch it anew.
    void PostAdviseAll();
    void PostAdviseTopic(const std::string& topic);

    // A one-cell fast table of the text (at most 187 characters), as a DDE reply carries it.
    static std::string PackTableValue(const std::string& text);

    // One link formula per (row, representation column) cell of the table's view, ";" between cells
    // of a row and a line feed between rows: = service|table!'item' with the item the field's acronym
    // ("###" and the 1-based row number for the row-number column, -1) and the row's name.
    // While the server runs the items are remembered, so that a link to the row-number column is served.
    std::string BuildLinkText(QvDb2::CTableRepresentationBase& representation, const std::string& table,
                              const std::vector<std::pair<int, int>>& cells);
    // The row's name: the board and I_NAME of an instrument row, else its key.
    static std::string RowName(QvDb2::CTableRepresentationBase& representation, int row);

private:
    std::string QueryText(HSZ handle) const;
    // The handle kept for the topic, made (or kept from the callback's) when it is new.
    HSZ RememberTopic(const std::string& topic, HSZ given);
    HSZ RememberItem(const std::string& topic, const std::string& item, HSZ given);
    void FreeStringHandles();
    void ClearMaps();
    void LogDdeError(const std::string& text);

    std::string m_instanceName;
    ITableViewServer* m_server = nullptr;
    std::map<std::string, HSZ> m_topics;
    std::map<std::string, std::map<std::string, HSZ>> m_items;

    static DWORD s_instance;
    static HSZ s_serviceName;

    static CDdeCSVManager* s_manager;
    static int s_useCount;
    static bool s_registered;
};

// The DDE server callback of the manager: connections, advise starts and requests go to it; pokes,
// executes and wildcard connections are refused.
HDDEDATA DdeTableServerCallback(UINT type, UINT format, HCONV conversation, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                ULONG_PTR data1, ULONG_PTR data2);

// One use of the manager for as long as it lives.
class CDdeCSVManagerUse {
public:
    CDdeCSVManagerUse() : m_manager(CDdeCSVManager::Acquire()) {}
    ~CDdeCSVManagerUse() { CDdeCSVManager::Release(); }
    CDdeCSVManagerUse(const CDdeCSVManagerUse&) = delete;
    CDdeCSVManagerUse& operator=(const CDdeCSVManagerUse&) = delete;

    CDdeCSVManager* Get() const { return m_manager; }

private:
    CDdeCSVManager* m_manager;
};
