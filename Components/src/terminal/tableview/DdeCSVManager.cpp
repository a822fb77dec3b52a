#include "terminal/tableview/DdeCSVManager.h"

#include <cstdio>

#include "platform/kernel/Time.h"

CDdeCSVManager* CDdeCSVManager::s_manager = nullptr;
int CDdeCSVManager::s_useCount = 0;
bool CDdeCSVManager::s_registered = false;

CDdeCSVManager::CDdeCSVManager() {
    char name[32];
    std::snprintf(name, sizeof name, "TESSAMAR_%u", static_cast<unsigned>(GetTickCount()));
    m_instanceName = name;
}

CDdeCSVManager::~CDdeCSVManager() { StopDdeServer(); }

void CDdeCSVManager::StopDdeServer() {
    m_topics.clear();
    m_advises.clear();
    s_registered = false;
}

CDdeCSVManager* CDdeCSVManager::Acquire() {
    if (!s_manager) s_manager = new CDdeCSVManager();
    ++s_useCount;
    return s_manager;
}

void CDdeCSVManager::Release() {
    if (s_useCount <= 0) return;
    if (--s_useCount == 0) {
        delete s_manager;
        s_manager = nullptr;
    }
}
