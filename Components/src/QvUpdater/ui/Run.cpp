/*
 * Runs the updater's dialogs in turn and keeps each one alive for as long as its window or
 * handlers may still use it. A background run is driven by end handlers: result 1 from the
 * download dialog leads to the install prompt, and a finished dialog moves to m_gone instead of
 * being deleted. The critical offer does the same with modal loops on the stack, so m_modal points
 * to a dialog only while its loop runs. Close reaches both kinds.
 */
#include "QvUpdater/ui/Run.h"

namespace QvUpdater {

CUpdateRun::~CUpdateRun() { Close(); }

void CUpdateRun::DropGone() { m_gone.clear(); }

void CUpdateRun::StartBackground() {
    DropGone();
    if (IsRunning()) return;
    m_download = std::make_unique<CDownLoadDlg>(m_updater, true);
    m_download->SetLimits(m_checkLimit, m_networkSeconds);
    m_download->onEnd = [this](int result) { OnDownloadEnded(result); };
    if (!m_download->CreateModeless(nullptr)) m_download.reset();
}

void CUpdateRun::OnDownloadEnded(int result) {
    // This runs inside a call from the dialog itself, so destroying it here would free the object
    // under its own handler.
    m_gone.push_back(std::move(m_download));
    if (result != 1) return;
    m_prompt = std::make_unique<CInstalDlg>(m_updater);
    m_prompt->onEnd = [this](int answer) { OnPromptEnded(answer); };
    if (m_prompt->CreateModeless(nullptr)) {
        ShowWindow(m_prompt->m_hWnd, SW_SHOW);
        m_updater.WriteLog("Install offered");
    } else {
        m_prompt.reset();
    }
}

void CUpdateRun::OnPromptEnded(int) { m_gone.push_back(std::move(m_prompt)); }

int CUpdateRun::RunCritical(HWND owner) {
    DropGone();
    if (IsRunning()) return 1;
    CDownLoadDlg download(m_updater, false);
    download.SetLimits(m_checkLimit, m_networkSeconds);
    m_modal = &download;
    const INT_PTR downloaded = download.DoModal(owner);
    m_modal = nullptr;
    if (downloaded != 1) return 0;
    CInstalDlg prompt(m_updater);
    m_modal = &prompt;
    const INT_PTR answer = prompt.DoModal(owner);
    m_modal = nullptr;
    return answer == 1 ? 1 : 0;
}

void CUpdateRun::ShowSettings(HWND owner) {
    CSettingsDlg settings(m_updater);
    // Settings may open over a critical offer, so the outer dialog is put back afterwards and
    // Close can still reach it.
    CUpdaterDialog* outer = m_modal;
    m_modal = &settings;
    settings.DoModal(owner);
    m_modal = outer;
}

void CUpdateRun::Close() {
    if (m_modal && m_modal->m_hWnd) SendMessage(m_modal->m_hWnd, WM_UPDATER_CLOSE, 0, 0);
    if (m_prompt && m_prompt->m_hWnd) SendMessage(m_prompt->m_hWnd, WM_UPDATER_CLOSE, 0, 0);
    if (m_download && m_download->m_hWnd) SendMessage(m_download->m_hWnd, WM_UPDATER_CLOSE, 0, 0);
    m_prompt.reset();
    m_download.reset();
    DropGone();
}

}  // namespace QvUpdater
