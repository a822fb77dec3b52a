#pragma once
// The updater's dialogs, all on the GUI thread: the download dialog (102), which looks for a newer
// version, downloads the archives with their progress and checks them; the install prompt (103); the
// settings dialog (101). Message 1125 asks any of them to close: the download dialog and the settings
// dialog end with 0, the install prompt as Cancel. A dialog made modeless calls its end handler once
// its window is gone; a modal one ends its loop.

#include <functional>
#include <memory>
#include <string>

#include "QvUpdater/Updater.h"
#include "QvUpdater/Worker.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/DialogHiders.h"

namespace QvUpdater {

constexpr UINT WM_UPDATER_CLOSE = WM_USER + 101;
constexpr UINT IDD_UPDATE_SETTINGS = 101;
constexpr UINT IDD_UPDATE_DOWNLOAD = 102;
constexpr UINT IDD_UPDATE_INSTALL = 103;

constexpr int IDC_DOWNLOAD_STATUS = 1007;
constexpr int IDC_DOWNLOAD_DETAILS = 1011;
constexpr int IDC_DOWNLOAD_START = 1008;
constexpr int IDC_DOWNLOAD_CLOSE = 3;
constexpr int IDC_DOWNLOAD_PROGRESS_TEXT = 1009;
constexpr int IDC_DOWNLOAD_PROGRESS = 1004;
constexpr int IDC_DOWNLOAD_HIDE = 1005;
constexpr int IDC_DOWNLOAD_PAUSE = 1006;
constexpr int IDC_INSTALL_TEXT = 1010;
constexpr int IDC_SETTINGS_CHECK = 1001;
constexpr int IDC_SETTINGS_NOTIFY = 1003;
constexpr int IDC_SETTINGS_INSTALL = 1004;

void RegisterUpdaterTemplates();

// The texts of the two languages (0 Russian, 1 English; others read as Russian).
enum class EText {
    Download,
    Hide,
    Cancel,
    Continue,
    Details,
    Critical,
    UnreachableProduct,
    UnreachableOther,
    Checking,
    Downloading,
    NewerVersion,
    Title,
    ErrorCaption,
    Latest,
    Refused,
    InstallMessage,
    Install,
    SettingsTitle,
    SettingsCheck,
    SettingsDuring,
    SettingsNotify,
    SettingsInstall,
    Ok,
    ProgressFormat,
};
const char* UpdaterText(int language, EText text);

// A dialog that ends modally or, made modeless, through the end handler after its window is gone.
class CUpdaterDialog : public platform::ui::Dialog {
public:
    using Dialog::Dialog;
    std::function<void(int)> onEnd;
    // Made modeless: the end handler then gets the result once the window is gone.
    HWND CreateModeless(HWND owner) {
        m_modeless = true;
        return Create(owner);
    }

protected:
    void End(int result);
    // The library's request to close the dialog (WM_UPDATER_CLOSE): ended as a cancel.
    virtual void OnCloseRequest() { End(0); }
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnFinalMessage(HWND window) override;
    bool m_modeless = false;
    int m_result = 0;
    bool m_ended = false;
};

class CDownLoadDlg : public CUpdaterDialog, public CDialogHiders<CDownLoadDlg> {
public:
    // `background`: the run began on its own (not the critical offer).
    CDownLoadDlg(CUpdater& updater, bool background);
    ~CDownLoadDlg() override;

    void DefineGroups();
    int GetState() const { return m_state; }
    int GetPhase() const { return m_phase; }
    bool IsPaused() const { return m_paused; }
    // How long the version check may take, and the network time-outs of the transfers.
    void SetLimits(int checkMilliseconds, int networkSeconds) {
        m_checkLimit = checkMilliseconds;
        m_networkSeconds = networkSeconds;
    }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnCloseRequest() override { Close(0); }
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void SetState(int state);
    void StartVersionCheck();
    void StartDownload();
    struct STransferFile {
        std::string url;
        std::string folder;
        std::uint64_t maxBytes;
    };
    bool StartTransfer(const std::vector<STransferFile>& files);
    void OnTimer();
    void OnProgress(const CDownloadWorker::SState& state);
    void OnComplete(bool success);
    void OnVersionsDownloaded();
    void ShowFailure(const char* text);
    void Close(int result);
    const char* Text(EText text) const { return UpdaterText(m_updater.GetLanguage(), text); }

    CUpdater& m_updater;
    std::unique_ptr<CDownloadWorker> m_worker;
    bool m_paused = false;
    int m_phase = 1;
    bool m_background;
    int m_state = 0;
    long long m_deadline = 0;
    int m_checkLimit = 30000;
    int m_networkSeconds = 20;
};

class CInstalDlg : public CUpdaterDialog {
public:
    explicit CInstalDlg(CUpdater& updater);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    CUpdater& m_updater;
};

class CSettingsDlg : public CUpdaterDialog {
public:
    explicit CSettingsDlg(CUpdater& updater);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    CUpdater& m_updater;
};

}  // namespace QvUpdater
