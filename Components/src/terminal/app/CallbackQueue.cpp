#include "terminal/app/CallbackQueue.h"

#include <exception>
#include <string>

#include "platform/kernel/MessageBox.h"
#include "terminal/app/ProgramController.h"
#include "terminal/foundation/Exception.h"

CCustomCallbackQueue::~CCustomCallbackQueue() {
    for (CustomCallback* callback : m_pending) delete callback;
}

CCustomCallbackQueue& CCustomCallbackQueue::Instance() {
    static CCustomCallbackQueue queue;
    return queue;
}

void CCustomCallbackQueue::Post(CustomCallback* callback, bool noNotification) {
    if (!callback) return;
    bool turnedNonEmpty;
    {
        Win32::CLock lock(m_lock);
        turnedNonEmpty = m_pending.empty();
        m_pending.push_back(callback);
    }
    if (noNotification || !turnedNonEmpty) return;
    if (const app::IProgramController* controller = app::GetProgramController())
        if (HWND window = controller->GetMainWindow())
            app::PostWindowMessage(window, kCallbackQueueMessage, 0, 0);
}

bool CCustomCallbackQueue::Process() {
    if (m_processing) return false;
    m_processing = true;
    bool ranOne = false;
    for (;;) {
        std::vector<CustomCallback*> batch;
        {
            Win32::CLock lock(m_lock);
            batch.swap(m_pending);
        }
        if (batch.empty()) break;
        for (CustomCallback* callback : batch) {
            std::string report;
            try {
                callback->Run();
                ranOne = true;
                continue;
            } catch (const Win32::CException& e) {
                report = std::string("\"") + e.GetMessage() + "\" at " + e.GetWhere();
            } catch (...) {
                report = "Error while processing custom callback";
            }
            delete callback;
            ::MessageBox(nullptr, report.c_str(), "Ошибка", MB_OK);
        }
    }
    m_processing = false;
    return ranOne;
}
