#pragma once
// One run of the updater on the GUI thread: the download dialog and then the install prompt, modeless
// when the run began in the background and modal for the critical offer, and the settings dialog.
// Close asks every open dialog to close (message 1125), which stops the transfer.

#include <memory>
#include <vector>

#include "QvUpdater/ui/Dialogs.h"

namespace QvUpdater {

class CUpdateRun {
public:
    explicit CUpdateRun(CUpdater& updater) : m_updater(updater) {}
    ~CUpdateRun();
    CUpdateRun(const CUpdateRun&) = delete;
    CUpdateRun& operator=(const CUpdateRun&) = delete;

    bool IsRunning() const { return m_download || m_prompt || m_modal; }
    // Nothing when a run is under way.
    void StartBackground();
    // 1 when the user accepted the install, else 0.
    int RunCritical(HWND owner);
    void ShowSettings(HWND owner);
    void Close();

    CDownLoadDlg* GetDownloadDialog() const { return m_download.get(); }
    CInstalDlg* GetInstallPrompt() const { return m_prompt.get(); }
    // For the tests: the limits every download dialog gets.
    void SetLimits(int checkMilliseconds, int networkSeconds) {
        m_checkLimit = checkMilliseconds;
        m_networkSeconds = networkSeconds;
    }

private:
    void OnDownloadEnded(int result);
    void OnPromptEnded(int result);
    void DropGone();

    CUpdater& m_updater;
    std::unique_ptr<CDownLoadDlg> m_download;
    std::unique_ptr<CInstalDlg> m_prompt;
    // Dialogs whose windows are gone, kept until the run is out of their handlers.
    std::vector<std::unique_ptr<CUpdaterDialog>> m_gone;
    // The modal dialog on the stack (critical offer, its prompt, settings).
    CUpdaterDialog* m_modal = nullptr;
    int m_checkLimit = 30000;
    int m_networkSeconds = 20;
};

}  // namespace QvUpdater
