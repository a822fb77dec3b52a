#include "terminal/server/AlertList.h"

#include "terminal/app/ProgramController.h"

int CAlertController::Add(const SAlertInfo& alert) {
    int index;
    HWND window;
    UINT message;
    {
        Win32::CLock lock(m_lock);
        m_alerts.push_back(alert);
        index = static_cast<int>(m_alerts.size()) - 1;
        window = m_window;
        message = m_message;
    }
    OnAlert(alert);
    if (window && message) app::PostWindowMessage(window, message, 0, 0);
    return index;
}

bool CAlertController::RemoveAt(int index) {
    Win32::CLock lock(m_lock);
    if (index < 0 || index >= static_cast<int>(m_alerts.size())) return false;
    m_alerts.erase(m_alerts.begin() + index);
    Notify();
    return true;
}

bool CAlertController::RemoveByKey(const std::string& tableName, LONG rowKey) {
    Win32::CLock lock(m_lock);
    for (std::size_t i = 0; i < m_alerts.size(); ++i)
        if (m_alerts[i].rowKey == rowKey && m_alerts[i].tableName == tableName)
            return RemoveAt(static_cast<int>(i));
    return false;
}

int CAlertController::GetAt(int index, SAlertInfo& alert) const {
    Win32::CLock lock(m_lock);
    if (index < 0 || index >= static_cast<int>(m_alerts.size())) return -1;
    alert = m_alerts[static_cast<std::size_t>(index)];
    return index;
}

void CAlertController::CopyAll(std::vector<SAlertInfo>& alerts) const {
    Win32::CLock lock(m_lock);
    alerts = m_alerts;
}

int CAlertController::GetCount() const {
    Win32::CLock lock(m_lock);
    return static_cast<int>(m_alerts.size());
}

void CAlertController::Clear() {
    Win32::CLock lock(m_lock);
    m_alerts.clear();
    Notify();
}

void CAlertController::SetNotify(HWND window, UINT message) {
    Win32::CLock lock(m_lock);
    m_window = window;
    m_message = message;
}

void CAlertController::OnAlert(const SAlertInfo&) {}

void CAlertController::Notify() const {
    if (m_window && m_message) app::PostWindowMessage(m_window, m_message, 0, 0);
}
