/*
 * Shows two modal dialogs: one edits a store choice's settings, the other asks for a secret key's
 * passphrase. The settings dialog loads its fields from the registry when it opens. OK takes a
 * snapshot, writes the edits and opens a trial context from what was written, and a failure puts
 * the snapshot back and leaves the dialog open. That trial may itself bring up the passphrase
 * dialog through AskKeyPassword. Both entry functions refuse to run off the application's window
 * thread.
 */
#include "QvSecMP/ui/MpSettingsDialog.h"

#include <QApplication>
#include <QThread>

#include <cstdio>

#include "QvSecMP/Codes.h"
#include "QvSecMP/Context.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "QvSecMP/ui/Resource.h"
#include "platform/gost/KeySet.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/dialogs/MessageBox.h"

namespace {

// An edit's text is taken as at most this many characters.
constexpr int kEditLimit = 511;

const FileFilter kPemFilter = {{"Pem files (*.pem)", "*.pem"}, {"All Files (*.*)", "*.*"}};
const FileFilter kCrlFilter = {{"CRL files (*.crl)", "*.crl"}, {"All Files (*.*)", "*.*"}};

// Qt allows widgets only on the application's own thread. The instance is tested first because a
// host without a Qt application has none to compare with.
bool OnWindowThread() {
    return QApplication::instance() && QThread::currentThread() == QApplication::instance()->thread();
}

// The typed text is read from m_password after DoModal returns, so the object must outlive the
// modal loop.
class CKeyPasswordDialog : public platform::ui::Dialog {
public:
    explicit CKeyPasswordDialog(const std::string& keyFile) : Dialog(IDD_KEY_PASSWORD), m_keyFile(keyFile) {}
    ~CKeyPasswordDialog() override { std::fill(m_password.begin(), m_password.end(), '\0'); }
    std::string m_password;

protected:
    BOOL OnInitDialog(HWND, LPARAM) override {
        platform::ui::CenterWindow(m_hWnd);
        SetDlgItemText(m_hWnd, IDC_PASSWORD_KEY_FILE, m_keyFile.c_str());
        return TRUE;
    }
    BOOL OnCommand(WORD id, WORD code, HWND) override {
        if (code != BN_CLICKED) return FALSE;
        // The text is copied out before EndDialog, while the edit still exists. Cancel skips this
        // and leaves m_password empty.
        if (id == IDOK) {
            char text[kEditLimit + 1] = {};
            GetDlgItemText(m_hWnd, IDC_PASSWORD, text, sizeof text);
            m_password = text;
            std::fill(std::begin(text), std::end(text), '\0');
        }
        if (id == IDOK || id == IDCANCEL) EndDialog(id);
        return TRUE;
    }

private:
    std::string m_keyFile;
};

}  // namespace

CMpSettingsDialog::CMpSettingsDialog(std::string storeChoice, std::string identifier)
    : Dialog(IDD_MP_SETTINGS),
      m_storeChoice(std::move(storeChoice)),
      m_identifier(std::move(identifier)) {}

// The templates must be registered before DoModal, which needs the one for this dialog's id.
INT_PTR CMpSettingsDialog::Show(HWND owner) {
    RegisterMpTemplates();
    return DoModal(owner);
}

BOOL CMpSettingsDialog::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    SetWindowText(m_hWnd, (m_storeChoice + ", Serial " + m_identifier).c_str());
    // Cleared first because ReadSettings leaves a field alone when its value is missing, and a
    // second showing would otherwise keep old text.
    m_settings = MpSettings{};
    // Whatever could be read fills the fields; a fault shows when the settings are checked.
    ReadSettings(m_storeChoice, m_settings);
    SetDlgItemText(m_hWnd, IDC_KEY_DIR, m_settings.keyDir.c_str());
    SetDlgItemText(m_hWnd, IDC_CERT_FILE, m_settings.certFile.c_str());
    SetDlgItemText(m_hWnd, IDC_CERT_DIR, m_settings.certDir.c_str());
    SetDlgItemText(m_hWnd, IDC_CA_FILE, m_settings.caFile.c_str());
    SetDlgItemText(m_hWnd, IDC_CRL_FILE, m_settings.crlFile.c_str());
    return TRUE;
}

// Longer text is cut to 511 characters, which with the terminator makes the 512 bytes that reading
// a setting back allows.
std::string CMpSettingsDialog::Edit(int id) const {
    char text[kEditLimit + 1] = {};
    GetDlgItemText(m_hWnd, id, text, sizeof text);
    return text;
}

void CMpSettingsDialog::BrowseFolder(int edit, const char* title) {
    std::string folder;
    if (BrowseForFolder(m_hWnd, title, folder)) SetDlgItemText(m_hWnd, edit, folder.c_str());
}

// The chooser starts from the path last loaded or last taken by OK, not from text typed into the
// edit since. Cancelling leaves the edit unchanged.
void CMpSettingsDialog::BrowseFile(int edit, const std::string& start, bool crl) {
    std::string file = start;
    if (ChooseOpenFile(m_hWnd, crl ? kCrlFilter : kPemFilter, file))
        SetDlgItemText(m_hWnd, edit, file.c_str());
}

BOOL CMpSettingsDialog::OnCommand(WORD id, WORD code, HWND) {
    // The buttons' focus notifications come with their ids too.
    if (code != BN_CLICKED) return FALSE;
    switch (id) {
        case IDOK:
            OnOk();
            return TRUE;
        case IDCANCEL:
            EndDialog(IDCANCEL);
            return TRUE;
        case IDC_KEY_DIR_BROWSE:
            BrowseFolder(IDC_KEY_DIR, kKeyFolderTitle);
            return TRUE;
        case IDC_CERT_DIR_BROWSE:
            BrowseFolder(IDC_CERT_DIR, kCertificateFolderTitle);
            return TRUE;
        case IDC_CERT_FILE_BROWSE:
            BrowseFile(IDC_CERT_FILE, m_settings.certFile, false);
            return TRUE;
        case IDC_CA_FILE_BROWSE:
            BrowseFile(IDC_CA_FILE, m_settings.caFile, false);
            return TRUE;
        case IDC_CRL_FILE_BROWSE:
            BrowseFile(IDC_CRL_FILE, m_settings.crlFile, true);
            return TRUE;
        default:
            return FALSE;
    }
}

// A missing revocation file is reported before anything is written. The CA folder and the
// revocation folder have no edits here, so m_settings carries the values read at opening and they
// are written back unchanged.
void CMpSettingsDialog::OnOk() {
    const std::string crl = Edit(IDC_CRL_FILE);
    if (!crl.empty() && !platform::gost::FileExists(crl)) {
        // 511 characters for the path plus 128 for the message around it; snprintf cuts whatever
        // would not fit.
        char text[kEditLimit + 128];
        std::snprintf(text, sizeof text, kCrlMissingText, crl.c_str());
        platform::ui::ShowMessageBox(m_hWnd, text, kCheckFailedCaption, MB_OK | MB_ICONERROR);
        return;
    }
    m_settings.keyDir = Edit(IDC_KEY_DIR);
    m_settings.certFile = Edit(IDC_CERT_FILE);
    m_settings.certDir = Edit(IDC_CERT_DIR);
    m_settings.caFile = Edit(IDC_CA_FILE);
    m_settings.crlFile = crl;
    CMpSettingsSnapshot previous;
    // Must come before WriteSettings, or the snapshot would hold the new values and Restore would
    // undo nothing.
    previous.Take(m_storeChoice);
    // A nonzero code covers both a failed write and settings that are incomplete; either skips the
    // trial, and the write is undone below.
    DWORD code = WriteSettings(m_storeChoice, m_settings);
    if (code == 0) {
        // A context of its own: the contexts that are open keep their keys.
        std::unique_ptr<MpContext> trial;
        // The trial is given the store choice, not m_settings, so it tests what the registry now
        // holds. It is released at the end of this block.
        code = OpenMpContext(m_storeChoice, m_identifier, trial);
    }
    if (code != 0) {
        // Only the registry goes back: the edits keep what the user typed, to be corrected and
        // tried again.
        previous.Restore();
        platform::ui::ShowMessageBox(m_hWnd, ErrorText(code).c_str(), kCheckFailedCaption,
                                     MB_OK | MB_ICONERROR);
        return;
    }
    platform::ui::ShowMessageBox(m_hWnd, kCheckPassedText, kCheckPassedCaption, MB_OK | MB_ICONINFORMATION);
    EndDialog(IDOK);
}

// Null texts become empty ones; an empty store choice has no known prefix, so OK then ends in an
// error message and not in success.
bool ConfigureSettings(const char* storeChoice, const char* identifier) {
    if (!OnWindowThread()) return false;
    CMpSettingsDialog dialog(storeChoice ? storeChoice : "", identifier ? identifier : "");
    return dialog.Show(GetActiveWindow()) == IDOK;
}

bool AskKeyPassword(const std::string& keyFile, std::string& password) {
    if (!OnWindowThread()) return false;
    RegisterMpTemplates();
    CKeyPasswordDialog dialog(keyFile);
    // On Cancel the caller's password string is left as it was.
    if (dialog.DoModal(GetActiveWindow()) != IDOK) return false;
    password = dialog.m_password;
    return true;
}
