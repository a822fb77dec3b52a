#pragma once
// The transfer of one phase of a run (the version lists, then the archives) on a thread of its own,
// so that the dialogs stay on the GUI thread and only look at its state. The thread asks for the
// sizes and then reads block after block; Pause holds it between blocks, Stop ends it at the next
// block or network time-out and joins it.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "QvUpdater/DownLoader.h"

namespace QvUpdater {

class CDownloadWorker : private CDownLoader {
public:
    struct SState {
        std::string fileName;
        std::uint64_t done = 0;
        std::uint64_t all = 0;
        bool progressed = false;  // a block came since the last look
        bool finished = false;
        bool success = false;
        std::string error;
    };

    CDownloadWorker() = default;
    ~CDownloadWorker() override;

    using CDownLoader::AddFile;
    using CDownLoader::SetTimeouts;
    void Start();
    void SetPaused(bool paused);
    void Stop();
    // The state, and the progress flag cleared.
    SState Take();

private:
    void OnProgress(std::string fileName, std::uint64_t done, std::uint64_t all) override;
    void OnComplete(bool success) override;
    void Work();

    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_resume;
    bool m_paused = false;
    SState m_state;
};

}  // namespace QvUpdater
