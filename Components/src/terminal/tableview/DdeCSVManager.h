#pragma once
// The one DDE/CSV manager of the process, shared by the application controller, every table view
// and the CSV export tick through a use count. Its DDE server (service, topics, advise links) is
// started later by whoever needs it; making the manager never touches DDE. GUI thread only.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace QvDb2 {
class CTableRepresentationBase;
}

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
    void StopDdeServer();
    // Marks the DDE server as running (the link server registers its service through it).
    void SetServerRegistered(bool registered) { s_registered = registered; }

    // One link formula per (row, representation column) cell of the table's view, ";" between cells
    // of a row and a line feed between rows: = service|table!'item' with the item the field's acronym
    // ("###" and the 1-based row number for the row-number column, -1) and the row's name.
    std::string BuildLinkText(QvDb2::CTableRepresentationBase& representation, const std::string& table,
                              const std::vector<std::pair<int, int>>& cells) const;
    // The row's name: the board and I_NAME of an instrument row, else its key.
    static std::string RowName(QvDb2::CTableRepresentationBase& representation, int row);

private:
    std::string m_instanceName;
    std::map<std::string, unsigned long> m_topics;
    std::map<std::string, std::set<unsigned long>> m_advises;

    static CDdeCSVManager* s_manager;
    static int s_useCount;
    static bool s_registered;
};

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
