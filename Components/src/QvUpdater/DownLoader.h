#pragma once
// CDownLoader fetches a queue of files over HTTP(S), one block per step, into folders of the user's.
// A file grows as "<name>.part" and takes its name only when it is whole. A transfer that breaks off
// goes on from the bytes held, asking with If-Range for the same version of the file; the bytes count
// only when the server answers 206 with a range that starts at them, and anything else starts the
// file again, so that two versions are never spliced. A part left by an earlier run is continued the
// same way, with the validator kept beside it. Only 200 and 206 are taken (no redirects); names are
// the URLs' base names; every network wait has a time-out. Each file has a cap: a server that
// announces more, or sends more, has the file refused and its part deleted. One thread at a time; Stop
// may come from any thread and ends the run at its next step.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace QvUpdater {

class CDownLoader {
public:
    CDownLoader();
    virtual ~CDownLoader();
    CDownLoader(const CDownLoader&) = delete;
    CDownLoader& operator=(const CDownLoader&) = delete;

    // After every block written: the current file's name and the bytes of the run (done, in all; in
    // all is 0 when no server gave a length).
    virtual void OnProgress(std::string fileName, std::uint64_t done, std::uint64_t all) = 0;
    // Once at the end of a run.
    virtual void OnComplete(bool success) = 0;

    // `folder` is absolute and ends with "/"; the file may have `maxBytes` at most.
    void AddFile(const std::string& url, const std::string& folder, std::uint64_t maxBytes);
    // Asks every queued URL for its length; false when the queue is empty or a server cannot be
    // reached.
    bool QuerySizes();
    // One step: a file begun, one block read or a broken transfer taken up again. False when the run
    // failed; when the queue is done it finishes the run itself.
    bool Download();
    void Finish(bool success);
    void Stop() { m_stopped = true; }
    bool IsStopped() const { return m_stopped; }

    // How long a connection, a request or a read may wait; how long to wait before taking up a
    // broken transfer again, and how often a file may break off without a byte coming in between.
    void SetTimeouts(int networkSeconds, int reconnectMilliseconds, int retries);
    const std::string& GetLastError() const { return m_lastError; }

    // The base name of a URL: after the last "/" or "?"; empty when that is no plain file name.
    static std::string BaseName(const std::string& url);

private:
    struct STransfer;

    bool Fail(const std::string& error);
    // Fails the current file for good: its part and validator go, so that no later run takes it up.
    bool Refuse(const std::string& error);
    std::string CapError() const;
    bool BeginFile();
    // A request for the current file from `offset` on; false when no usable answer came.
    bool Request(std::uint64_t offset);
    bool TakeUpAgain();
    // Empties the part file.
    bool Truncate();
    bool CompleteFile();
    void CloseTransfer();

    std::vector<std::string> m_urls;
    std::vector<std::string> m_folders;
    std::vector<std::uint64_t> m_caps;
    std::unique_ptr<STransfer> m_transfer;
    std::uint64_t m_bytesAll = 0;
    std::uint64_t m_bytesDone = 0;
    std::uint64_t m_bytesFile = 0;
    std::uint64_t m_fileCap = 0;
    // The file's length as the server gave it; -1 when it gave none.
    std::int64_t m_fileLength = -1;
    std::string m_url;
    std::string m_fileName;
    std::string m_folder;
    std::string m_validator;
    std::FILE* m_output = nullptr;
    int m_breaks = 0;
    int m_networkSeconds = 20;
    int m_reconnectMilliseconds = 1000;
    int m_retries = 5;
    std::atomic<bool> m_stopped{false};
    std::string m_lastError;
};

}  // namespace QvUpdater
