#include "QvUpdater/ui/Dialogs.h"

#include <QDesktopServices>
#include <QUrl>
#include <chrono>
#include <cstdio>
#include <mutex>

#include "QvUpdater/Archive.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Progress.h"
#include "platform/ui/controls/Static.h"

namespace QvUpdater {
namespace {

using platform::ui::DialogTemplate;

constexpr UINT_PTR kTransferTimer = 10;
// The transfer runs on its own thread; the timer only shows where it is.
constexpr UINT kTimerPeriod = 20;
constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr char kProductSite[] = "https://www.tessamar.ru";
constexpr char kFamilySite[] = "https://www.dalvyn.ru";

const DialogTemplate kDownloadDialog{
    IDD_UPDATE_DOWNLOAD,
    "Обновление",
    286,
    84,
    "Tahoma",
    8,
    kDialogStyle,
    {
        {"Static", IDC_DOWNLOAD_STATUS, "Проверка обновлений на сайте", 6, 6, 270, 18, SS_CENTER},
        {"Button", IDC_DOWNLOAD_DETAILS, "Подробно..", 6, 24, 60, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_DOWNLOAD_START, "Загрузить", 158, 24, 60, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_DOWNLOAD_CLOSE, "Отмена", 222, 24, 60, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Static", IDC_DOWNLOAD_PROGRESS_TEXT, "Static", 12, 38, 264, 10, 0},
        {"msctls_progress32", IDC_DOWNLOAD_PROGRESS, "", 6, 49, 270, 11, WS_BORDER},
        {"Button", IDC_DOWNLOAD_HIDE, "Скрыть", 158, 66, 60, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_DOWNLOAD_PAUSE, "Прервать", 222, 66, 60, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

const DialogTemplate kInstallDialog{
    IDD_UPDATE_INSTALL,
    "Обновление",
    226,
    49,
    "Tahoma",
    8,
    kDialogStyle,
    {
        {"Static", IDC_INSTALL_TEXT, "", 6, 6, 210, 24, 0},
        {"Button", IDOK, "Установить", 54, 30, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 120, 30, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

const DialogTemplate kSettingsDialog{
    IDD_UPDATE_SETTINGS,
    "Настройки обновления",
    235,
    90,
    "MS Shell Dlg",
    8,
    kDialogStyle,
    {
        {"Button", IDOK, "OK", 117, 72, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Cancel", 178, 72, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_SETTINGS_CHECK, "Автоматическое обновление", 14, 7, 110, 17,
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Static", -1, "Во время обновления:", 14, 26, 117, 11, 0},
        {"Button", IDC_SETTINGS_NOTIFY, "Выводить предупреждения", 24, 38, 173, 13,
         BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {"Button", IDC_SETTINGS_INSTALL, "Автоматически загрузить и установить", 24, 53, 173, 13,
         BS_AUTORADIOBUTTON},
    }};

struct STextPair {
    const char* russian;
    const char* english;
};

const STextPair kTexts[] = {
    {"Загрузить", "Download"},
    {"Скрыть", "Hide"},
    {"Отмена", "Cancel"},
    {"Продолжить", "Continue"},
    {"Подробно..", "Details.."},
    {"Текущая версия программного обеспечения не поддерживается сервером!\nДля продолжения работы необходимо "
     "произвести обновление программы.",
     "Current application version is not supported by the server.\nThe application must be updated."},
    {"Сервер с обновлениями недоступен. Попробуйте открыть страницу https://www.tessamar.ru в браузере. Если "
     "страница не открывается, обратитесь к администратору сети или в техническую поддержку Tessamar.",
     "The update server is not available. Please try to open the following link in your browser: "
     "https://www.tessamar.ru If the page cannot be displayed contact your system administrator or Tessamar "
     "technical support."},
    {"Сервер с обновлениями недоступен.\nПопробуйте проверить обновления позже.",
     "The update server is not available.\nPlease try later."},
    {"Производится поиск новых версий на сайте..", "An update is being checked.."},
    {"Производится загрузка обновления..", "An update is being downloaded.."},
    {"\tНа сервере появилось обновление программы.", "\tThere is a new version available."},
    {"Обновление", "Update"},
    {"Ошибка подключения", "Connection error"},
    {"\tВы используете последнюю версию программы.\n\tОбновление не требуется.",
     "\tYou are using the latest version of the software.\n\tUpdate is not required."},
    {"Загруженное обновление отклонено: его подпись или версия не подтверждены.",
     "The downloaded update was refused: its signature or version could not be confirmed."},
    {"Обновление успешно загружено. Для вступления изменений в силу требуется перезапустить программу.",
     "Update was downloaded succesfully. The application should be restarted to apply changes."},
    {"Установить", "Install"},
    {"Настройки обновления", "Update settings"},
    {"Автоматическое обновление", "Update automatically"},
    {"Во время обновления:", "During update:"},
    {"Выводить предупреждения", "Display notification"},
    {"Автоматически загрузить и установить", "Automatically download and install"},
    {"OK", "OK"},
    {"Загружено %0.1f кБ из %0.1f кБ", "%0.1f kB loaded. Total: %0.1f kB"},
};

long long Now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool Announces(UpdateMode mode) { return mode == ManualNotify || mode == AutoNotify; }
bool Manual(UpdateMode mode) { return mode == Critical || mode == ManualNotify || mode == ManualDownload; }

}  // namespace

void RegisterUpdaterTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::ui::RegisterDialogTemplate(kDownloadDialog);
        platform::ui::RegisterDialogTemplate(kInstallDialog);
        platform::ui::RegisterDialogTemplate(kSettingsDialog);
    });
}

const char* UpdaterText(int language, EText text) {
    const STextPair& pair = kTexts[static_cast<int>(text)];
    return language == 1 ? pair.english : pair.russian;
}

// ---- CUpdaterDialog ----

BOOL CUpdaterDialog::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          LRESULT& result) {
    if (message == WM_UPDATER_CLOSE) {
        OnCloseRequest();
        result = 0;
        return TRUE;
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

void CUpdaterDialog::End(int result) {
    if (m_ended) return;
    m_ended = true;
    m_result = result;
    if (m_modeless)
        DestroyWindow();
    else
        EndDialog(result);
}

void CUpdaterDialog::OnFinalMessage(HWND) {
    // The handler may drop this dialog: nothing of it is touched afterwards.
    if (m_modeless && onEnd) {
        const std::function<void(int)> handler = onEnd;
        handler(m_result);
    }
}

// ---- CDownLoadDlg ----

CDownLoadDlg::CDownLoadDlg(CUpdater& updater, bool background)
    : CUpdaterDialog(IDD_UPDATE_DOWNLOAD), m_updater(updater), m_background(background) {
    RegisterUpdaterTemplates();
}

CDownLoadDlg::~CDownLoadDlg() {
    if (m_worker) m_worker->Stop();
}

void CDownLoadDlg::DefineGroups() {
    AddSection(IDC_DOWNLOAD_PROGRESS, IDC_DOWNLOAD_PROGRESS);
    AddControl(IDC_DOWNLOAD_HIDE, true);
    AddControl(IDC_DOWNLOAD_PAUSE, true);
}

BOOL CDownLoadDlg::OnInitDialog(HWND, LPARAM) {
    CDialogHiders<CDownLoadDlg>::Init();
    platform::ui::CenterWindow(m_hWnd);
    SetDlgItemText(m_hWnd, IDC_DOWNLOAD_PROGRESS_TEXT, "");
    if (m_updater.GetLanguage() == 1) {
        SetDlgItemText(m_hWnd, IDC_DOWNLOAD_START, Text(EText::Download));
        SetDlgItemText(m_hWnd, IDC_DOWNLOAD_CLOSE, Text(EText::Cancel));
        SetDlgItemText(m_hWnd, IDC_DOWNLOAD_HIDE, Text(EText::Hide));
        SetDlgItemText(m_hWnd, IDC_DOWNLOAD_PAUSE, Text(EText::Cancel));
        SetDlgItemText(m_hWnd, IDC_DOWNLOAD_DETAILS, Text(EText::Details));
        SetWindowText(m_hWnd, Text(EText::Title));
    }
    if (m_background) {
        StartVersionCheck();
    } else {
        SetState(1);
        SetDlgItemText(m_hWnd, IDC_DOWNLOAD_STATUS, Text(EText::Critical));
    }
    SendDlgItemMessage(m_hWnd, IDC_DOWNLOAD_PROGRESS, PBM_SETPOS, 0, 0);
    return TRUE;
}

void CDownLoadDlg::SetState(int state) {
    struct SRow {
        bool download, close, hide, pause;
        int group;  // 1 collapsed, 0 expanded, -1 unchanged
    };
    static constexpr SRow kRows[] = {
        {true, true, false, false, 1},
        {false, false, true, true, 0},
        {false, true, false, true, -1},
        {false, true, false, false, -1},
    };
    if (state < 1 || state > 4) return;
    m_state = state;
    const SRow& row = kRows[state - 1];
    EnableWindow(GetDlgItem(IDC_DOWNLOAD_START), row.download);
    EnableWindow(GetDlgItem(IDC_DOWNLOAD_CLOSE), row.close);
    EnableWindow(GetDlgItem(IDC_DOWNLOAD_HIDE), row.hide);
    EnableWindow(GetDlgItem(IDC_DOWNLOAD_PAUSE), row.pause);
    if (row.group >= 0) SetGroupHidden(0, row.group == 1, true);
    switch (state) {
        case 1:
            SetDlgItemText(m_hWnd, IDC_DOWNLOAD_START, Text(EText::Download));
            break;
        case 2:
            SetDlgItemText(m_hWnd, IDC_DOWNLOAD_PAUSE, Text(EText::Cancel));
            break;
        case 3:
            SetDlgItemText(m_hWnd, IDC_DOWNLOAD_PAUSE, Text(EText::Continue));
            break;
        case 4:
            SetDlgItemText(m_hWnd, IDC_DOWNLOAD_CLOSE, Text(EText::Ok));
            break;
    }
    SetControlVisible(GetDlgItem(IDC_DOWNLOAD_HIDE), m_background);
}

bool CDownLoadDlg::StartTransfer(const std::vector<STransferFile>& files) {
    m_worker = std::make_unique<CDownloadWorker>();
    m_worker->SetTimeouts(m_networkSeconds, 1000, 5);
    for (const STransferFile& file : files) m_worker->AddFile(file.url, file.folder, file.maxBytes);
    m_deadline = Now() + m_checkLimit;
    m_worker->Start();
    SetTimer(m_hWnd, kTransferTimer, kTimerPeriod, nullptr);
    return true;
}

void CDownLoadDlg::StartVersionCheck() {
    ShowWindow(m_hWnd, Announces(m_updater.GetMode()) ? SW_SHOW : SW_HIDE);
    SetState(2);
    SetDlgItemText(m_hWnd, IDC_DOWNLOAD_STATUS, Text(EText::Checking));
    m_phase = 2;
    std::vector<STransferFile> files;
    const std::vector<std::string> lists = m_updater.GetVersionListUrls();
    const std::vector<std::string> targets = m_updater.GetDownloadFolders();
    for (size_t i = 0; i < lists.size(); ++i)
        if (!m_updater.GetBaseUrls()[i].empty())
            files.push_back({lists[i], targets[i], kMaxVersionListBytes});
    StartTransfer(files);
}

void CDownLoadDlg::StartDownload() {
    // The archives download in sight: the user follows their progress.
    ShowWindow(m_hWnd, SW_SHOW);
    SetDlgItemText(m_hWnd, IDC_DOWNLOAD_STATUS, Text(EText::Downloading));
    m_phase = 3;
    SetState(2);
    std::vector<STransferFile> files;
    const std::vector<std::string> archives = m_updater.GetArchiveUrls();
    const std::vector<std::string> signatures = m_updater.GetSignatureUrls();
    const std::vector<std::string> targets = m_updater.GetDownloadFolders();
    for (size_t i = 0; i < archives.size(); ++i) {
        if (m_updater.GetBaseUrls()[i].empty()) continue;
        files.push_back({archives[i], targets[i], kMaxArchiveBytes});
        files.push_back({signatures[i], targets[i], kMaxSignatureBytes});
    }
    StartTransfer(files);
}

void CDownLoadDlg::OnTimer() {
    if (!m_worker || m_paused) return;
    const CDownloadWorker::SState state = m_worker->Take();
    if (state.progressed) OnProgress(state);
    if (state.finished) {
        if (!state.success) m_updater.WriteLog("Download failed: " + state.error);
        OnComplete(state.success);
    } else if (m_phase == 2 && Now() > m_deadline) {
        m_updater.WriteLog("The version check took too long");
        OnComplete(false);
    }
}

void CDownLoadDlg::OnProgress(const CDownloadWorker::SState& state) {
    const int position =
        state.all > 0 ? static_cast<int>(static_cast<float>(state.done) / state.all * 100) : 0;
    SendDlgItemMessage(m_hWnd, IDC_DOWNLOAD_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    char text[128];
    std::snprintf(text, sizeof text, Text(EText::ProgressFormat), state.done / 1024.0, state.all / 1024.0);
    SetDlgItemText(m_hWnd, IDC_DOWNLOAD_PROGRESS_TEXT, text);
}

void CDownLoadDlg::OnComplete(bool success) {
    KillTimer(m_hWnd, kTransferTimer);
    if (m_worker) m_worker->Stop();
    m_worker.reset();
    SetDlgItemText(m_hWnd, IDC_DOWNLOAD_PROGRESS_TEXT, "");
    if (success && m_phase == 2) return OnVersionsDownloaded();
    if (!success) {
        const std::vector<std::string> archives = m_updater.GetArchiveUrls();
        const bool product = !archives.empty() && archives.front().find("tessamar") != std::string::npos;
        // The program may close while the box is up, and the run with it, which deletes this dialog.
        const HWND window = m_hWnd;
        ShowFailure(Text(product ? EText::UnreachableProduct : EText::UnreachableOther));
        if (!IsWindow(window)) return;
        return Close(0);
    }
    // Nothing is offered for installing unless it is the publisher's and the version it should be.
    const std::vector<std::string> folders = m_updater.GetDownloadFolders();
    const std::vector<std::string> names = m_updater.GetArchiveNames();
    for (size_t i = 0; i < folders.size(); ++i) {
        if (m_updater.GetBaseUrls()[i].empty()) continue;
        const bool critical = m_updater.GetMode() == Critical;
        const std::string expected = critical ? std::string() : m_updater.GetSiteVersions().at(i);
        // Never older than what is installed, which must be known, nor for the critical offer than
        // what the server needs.
        std::string floor = m_updater.GetInstalledVersions().at(i);
        const std::string& needed = m_updater.GetNeededVersions().at(i);
        if (critical && SVersion::Parse(floor).Compare(SVersion{}) != 0 &&
            SVersion::Parse(needed).Compare(SVersion::Parse(floor)) > 0)
            floor = needed;
        std::string error;
        if (!CheckUpdateArchive(folders[i] + names[i], m_updater.GetPublisherKeyPath(), expected, floor,
                                error)) {
            m_updater.WriteLog("Update refused: " + names[i] + ": " + error);
            const HWND window = m_hWnd;
            ShowFailure(Text(EText::Refused));
            if (!IsWindow(window)) return;
            return Close(0);
        }
        m_updater.WriteLog("Update checked: " + names[i]);
    }
    Close(1);
}

void CDownLoadDlg::OnVersionsDownloaded() {
    m_updater.ReadSiteVersions();
    if (m_updater.CompareVersionsWithSite() != 0) {
        if (Announces(m_updater.GetMode())) {
            ShowWindow(m_hWnd, SW_SHOW);
            SetState(1);
            SetDlgItemText(m_hWnd, IDC_DOWNLOAD_STATUS, Text(EText::NewerVersion));
        } else {
            StartDownload();
        }
        return;
    }
    if (m_updater.GetMode() == ManualNotify || m_updater.GetMode() == ManualDownload) {
        ShowWindow(m_hWnd, SW_SHOW);
        SetState(4);
        SetDlgItemText(m_hWnd, IDC_DOWNLOAD_STATUS, Text(EText::Latest));
        return;
    }
    Close(0);
}

void CDownLoadDlg::ShowFailure(const char* text) {
    if (!Manual(m_updater.GetMode())) return;
    ::MessageBox(m_hWnd, text, Text(EText::ErrorCaption), MB_OK | MB_ICONERROR);
}

void CDownLoadDlg::Close(int result) {
    KillTimer(m_hWnd, kTransferTimer);
    if (m_worker) m_worker->Stop();
    m_worker.reset();
    End(result);
}

BOOL CDownLoadDlg::OnCommand(WORD id, WORD code, HWND) {
    // Only clicks: the window layer tells a button's focus as commands too. A dialog that has ended
    // takes no more of them.
    if (m_ended || code != BN_CLICKED) return TRUE;
    switch (id) {
        case IDC_DOWNLOAD_START:
            if (m_paused) {
                m_paused = false;
                if (m_worker) m_worker->SetPaused(false);
            } else {
                StartDownload();
            }
            SetState(2);
            return TRUE;
        case IDC_DOWNLOAD_PAUSE:
            m_paused = !m_paused;
            if (m_worker) m_worker->SetPaused(m_paused);
            SetState(m_paused ? 3 : 2);
            return TRUE;
        case IDC_DOWNLOAD_HIDE:
            ShowWindow(m_hWnd, SW_HIDE);
            return TRUE;
        case IDC_DOWNLOAD_DETAILS: {
            const std::vector<std::string> archives = m_updater.GetArchiveUrls();
            const bool product = !archives.empty() && archives.front().find("tessamar") != std::string::npos;
            const std::string page = product ? std::string(kProductSite) + "/download/"
                                             : std::string(kFamilySite) + "/dalvyn_client_info.aspx";
            QDesktopServices::openUrl(QUrl(QString::fromLatin1(page.c_str())));
            return TRUE;
        }
        case IDC_DOWNLOAD_CLOSE:
        case IDCANCEL:
            // The close button is off while a transfer runs; the close box and Escape follow it.
            if (IsWindowEnabled(GetDlgItem(IDC_DOWNLOAD_CLOSE))) Close(0);
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CDownLoadDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        LRESULT& result) {
    if (message == WM_TIMER && wParam == kTransferTimer) {
        OnTimer();
        result = 0;
        return TRUE;
    }
    return CUpdaterDialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// ---- CInstalDlg ----

CInstalDlg::CInstalDlg(CUpdater& updater) : CUpdaterDialog(IDD_UPDATE_INSTALL), m_updater(updater) {
    RegisterUpdaterTemplates();
}

BOOL CInstalDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    const int language = m_updater.GetLanguage();
    SetDlgItemText(m_hWnd, IDC_INSTALL_TEXT, UpdaterText(language, EText::InstallMessage));
    SetDlgItemText(m_hWnd, IDOK, UpdaterText(language, EText::Install));
    SetDlgItemText(m_hWnd, IDCANCEL, UpdaterText(language, EText::Cancel));
    SetWindowText(m_hWnd, UpdaterText(language, EText::Title));
    return TRUE;
}

BOOL CInstalDlg::OnCommand(WORD id, WORD code, HWND) {
    if (m_ended || code != BN_CLICKED) return TRUE;
    if (id == IDOK) {
        m_updater.SetInstallPending(true);
        m_updater.WriteLog("Install accepted");
        CUpdater& updater = m_updater;
        End(1);
        // The terminal closes and, at its QvAU_Release, the runner installs.
        updater.CallCloseCallback();
        return TRUE;
    }
    if (id == IDCANCEL) {
        m_updater.WriteLog("Install declined");
        End(0);
        return TRUE;
    }
    return FALSE;
}

// ---- CSettingsDlg ----

CSettingsDlg::CSettingsDlg(CUpdater& updater) : CUpdaterDialog(IDD_UPDATE_SETTINGS), m_updater(updater) {
    RegisterUpdaterTemplates();
}

BOOL CSettingsDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    CheckDlgButton(m_hWnd, IDC_SETTINGS_CHECK,
                   m_updater.GetCheckAutomatically() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_SETTINGS_INSTALL,
                   m_updater.GetInstallAutomatically() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_SETTINGS_NOTIFY,
                   m_updater.GetInstallAutomatically() ? BST_UNCHECKED : BST_CHECKED);
    const int language = m_updater.GetLanguage();
    SetWindowText(m_hWnd, UpdaterText(language, EText::SettingsTitle));
    SetDlgItemText(m_hWnd, IDC_SETTINGS_CHECK, UpdaterText(language, EText::SettingsCheck));
    SetDlgItemText(m_hWnd, IDC_SETTINGS_NOTIFY, UpdaterText(language, EText::SettingsNotify));
    SetDlgItemText(m_hWnd, IDC_SETTINGS_INSTALL, UpdaterText(language, EText::SettingsInstall));
    SetDlgItemText(m_hWnd, IDOK, UpdaterText(language, EText::Ok));
    SetDlgItemText(m_hWnd, IDCANCEL, UpdaterText(language, EText::Cancel));
    return TRUE;
}

BOOL CSettingsDlg::OnCommand(WORD id, WORD code, HWND) {
    if (m_ended || code != BN_CLICKED) return TRUE;
    if (id == IDOK) {
        m_updater.SetCheckAutomatically(IsDlgButtonChecked(m_hWnd, IDC_SETTINGS_CHECK) == BST_CHECKED);
        m_updater.SetInstallAutomatically(IsDlgButtonChecked(m_hWnd, IDC_SETTINGS_INSTALL) == BST_CHECKED);
        End(0);
        return TRUE;
    }
    if (id == IDCANCEL) {
        End(0);
        return TRUE;
    }
    return FALSE;
}

}  // namespace QvUpdater
