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
    HWND window = nullptr;
    if (!noNotification)
        if (const app::IProgramController* controller = app::GetProgramController())
            window = controller->GetMainWindow();
    // Not "the post that turned the queue non-empty": that post may have found no window yet (the
    // frame runs the queue while it is made, before the controller knows it), and every later post
    // of the batch would then stay silent until the window closed.
    bool notify = false;
    {
        Win32::CLock lock(m_lock);
        m_pending.push_back(callback);
        notify = window && !m_notified;
        if (notify) m_notified = true;
    }
    if (notify) app::PostWindowMessage(window, kCallbackQueueMessage, 0, 0);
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
            m_notified = false;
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
