#include "QvUpdater/Worker.h"

namespace QvUpdater {

CDownloadWorker::~CDownloadWorker() { Stop(); }

void CDownloadWorker::Start() {
    m_thread = std::thread([this] { Work(); });
}

void CDownloadWorker::SetPaused(bool paused) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_paused = paused;
    m_resume.notify_all();
}

void CDownloadWorker::Stop() {
    CDownLoader::Stop();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_resume.notify_all();
    }
    if (m_thread.joinable()) m_thread.join();
}

CDownloadWorker::SState CDownloadWorker::Take() {
    std::lock_guard<std::mutex> lock(m_lock);
    SState state = m_state;
    m_state.progressed = false;
    return state;
}

void CDownloadWorker::OnProgress(std::string fileName, std::uint64_t done, std::uint64_t all) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_state.fileName = std::move(fileName);
    m_state.done = done;
    m_state.all = all;
    m_state.progressed = true;
}

void CDownloadWorker::OnComplete(bool success) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_state.finished = true;
    m_state.success = success;
    m_state.error = success ? std::string() : GetLastError();
}

void CDownloadWorker::Work() {
    if (!QuerySizes()) {
        OnComplete(false);
        return;
    }
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_resume.wait(lock, [this] { return !m_paused || IsStopped(); });
            if (m_state.finished) return;
        }
        if (!Download()) {
            Finish(false);
            return;
        }
    }
}

}  // namespace QvUpdater
