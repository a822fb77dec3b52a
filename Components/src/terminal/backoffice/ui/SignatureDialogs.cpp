#include "terminal/backoffice/ui/SignatureDialogs.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/kernel/File.h"
#include "platform/viewers/PdfView.h"
#include "platform/viewers/WebBrowser.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/backoffice/ui/BackOfficeServices.h"
#include "terminal/backoffice/ui/TransactionForms.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/ui/DialogOwner.h"
#include "terminal/messaging/FileLog.h"
#include "terminal/protocol/controller/BaseSecurity.h"
#include "terminal/res/backoffice/FormResource.h"
#include "terminal/server/ServerController.h"

namespace backoffice {
namespace {

bool ReadWhole(const std::string& path, std::vector<BYTE>& content) {
    std::ifstream in(platform::OsPath(path.c_str()), std::ios::binary);
    if (!in) return false;
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The server controller whose FILES_INFO listed the document: its security signs, it gets the answer.
CServerController* ServerOf(const SLogFile& file) {
    app::IServerAccess* servers = BackOfficeServices().servers;
    app::IServerController* server = servers ? servers->GetServerController(file.serverIndex) : nullptr;
    return server ? dynamic_cast<CServerController*>(server->GetBaseController()) : nullptr;
}

// The signing dialogs wait their turn here: each runs once the message being handled is done, never
// inside a table's update.
std::deque<std::function<void()>>& Waiting() {
    static std::deque<std::function<void()>> waiting;
    return waiting;
}
UINT_PTR g_timer = 0;

void RunWaiting(HWND, UINT, UINT_PTR, DWORD) {
    KillTimer(nullptr, g_timer);
    g_timer = 0;
    while (!Waiting().empty()) {
        std::function<void()> next = std::move(Waiting().front());
        Waiting().pop_front();
        next();
    }
}

void RunSoon(std::function<void()> work) {
    Waiting().push_back(std::move(work));
    if (!g_timer) g_timer = SetTimer(nullptr, 0, 0, &RunWaiting);
}

}  // namespace

// ---- the common part ----

CSignatureDialogBase::CSignatureDialogBase(UINT templateId, const SLogFile& file, std::vector<BYTE> content)
    : Dialog(templateId), m_file(file), m_content(std::move(content)) {}

void CSignatureDialogBase::Tell(const std::string& text, UINT icon) {
    if (app::IMessages* messages = BackOfficeServices().messages)
        messages->MessageBoxText(m_hWnd, text, kErrorCaption, icon | MB_OK);
}

BOOL CSignatureDialogBase::OnCommand(WORD id, WORD code, HWND) {
    if (code != 0) return FALSE;
    switch (id) {
        case IDOK:
            Agree();
            return TRUE;
        case IDC_SIGNATURE_REFUSE:
            Refuse();
            return TRUE;
        case IDCANCEL:
            Close(IDCANCEL);
            return TRUE;
        default:
            return FALSE;
    }
}

void CSignatureDialogBase::Close(int button) {
    ::DeleteFile(m_file.localPath.c_str());
    if (onEnd) std::exchange(onEnd, nullptr)(button);
    Finish(button);
}

// The bytes signed are the bytes shown, read once as the dialog came up: the file on disk may have
// changed since.
void CSignatureDialogBase::Agree() {
    const std::vector<BYTE>& content = m_content;
    if (content.empty()) {
        Tell("Файл нулевой длины", MB_ICONERROR);
        Close(IDOK);
        return;
    }
    CServerController* server = ServerOf(m_file);
    QvController::CBaseSecurity* security = server ? server->GetSecurity() : nullptr;
    if (!security) {
        Tell("Библиотека безопасности не инициализирована", MB_ICONERROR);
        return;
    }
    std::vector<BYTE> signature;
    try {
        security->Sign(content.data(), static_cast<LONG>(content.size()), &signature);
    } catch (const Win32::CException& error) {
        Tell(std::string("Ошибка в получение подписи: ") + error.GetMessage(), MB_ICONERROR);
        return;
    }
    if (signature.empty()) {
        Tell("Ошибка в получение подписи", MB_ICONERROR);
        return;
    }
    // The provider's text as it gave it, whatever bytes it holds.
    const std::string text(signature.begin(), signature.end());
    if (!server->SendFileSignature(m_file.id, true, text)) {
        Tell("Подпись не отправлена на сервер", MB_ICONERROR);
        return;
    }
    Close(IDOK);
}

void CSignatureDialogBase::Refuse() {
    CServerController* server = ServerOf(m_file);
    if (!server || !server->SendFileSignature(m_file.id, false, {})) {
        Tell("Отказ не отправлен на сервер", MB_ICONERROR);
        return;
    }
    Close(IDC_SIGNATURE_REFUSE);
}

// ---- the document's dialog ----

CTabEdit_Signature::CTabEdit_Signature(const SLogFile& file) : CSignatureDialogBase(IDD_SIGNATURE, file) {
    platform::viewers::RegisterViewerClasses();
}

BOOL CTabEdit_Signature::OnInitDialog(HWND, LPARAM) {
    m_resize.Init(m_hWnd,
                  {{IDC_SIGNATURE_VIEW, DLSZ_SIZE_X | DLSZ_SIZE_Y},
                   {IDOK, DLSZ_MOVE_X | DLSZ_MOVE_Y},
                   {IDC_SIGNATURE_REFUSE, DLSZ_MOVE_X | DLSZ_MOVE_Y},
                   {IDCANCEL, DLSZ_MOVE_X | DLSZ_MOVE_Y}},
                  true, false);
    // Only the downloaded file is opened, read once: the view shows these bytes and "Согласен" signs
    // them. The server's name of it is a text of the caption.
    if (!ReadWhole(GetFile().localPath, Content()) ||
        !platform::viewers::LoadPdf(GetDlgItem(IDC_SIGNATURE_VIEW), Content())) {
        // Nothing shows it: it would only take room under the downloads' limit.
        ::DeleteFile(GetFile().localPath.c_str());
        if (app::IMessages* messages = BackOfficeServices().messages) {
            messages->GetEventLog().AddEvent(
                kEventWarning,
                "Документ \"" + GetFile().name + "\" не может быть открыт и удален: " + GetFile().localPath,
                "Подпись");
            messages->MessageBoxText(m_hWnd, "Документ не может быть открыт.", "Внимание, пользователь!",
                                     MB_ICONINFORMATION | MB_OK);
        }
        if (onEnd) std::exchange(onEnd, nullptr)(IDCANCEL);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    SetWindowText(m_hWnd, ("Подпись - " + GetFile().name).c_str());
    if (onShown) onShown(m_hWnd);
    return TRUE;
}

BOOL CTabEdit_Signature::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT& result) {
    if ((message == WM_SIZE || message == WM_GETMINMAXINFO) &&
        m_resize.OnMessage(message, wParam, lParam, result))
        return TRUE;
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// ---- the simple dialog ----

CTabEdit_SimpleSignature::CTabEdit_SimpleSignature(const SLogFile& file, std::vector<BYTE> content)
    : CSignatureDialogBase(IDD_SIMPLE_SIGNATURE, file, std::move(content)) {}

BOOL CTabEdit_SimpleSignature::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    const std::string& path = GetFile().localPath;
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    SetDlgItemText(m_hWnd, IDC_SIGNATURE_NAME, ("Документ на подпись : " + name).c_str());
    return TRUE;
}

void CTabEdit_SimpleSignature::Finish(int) { DestroyWindow(); }

void CTabEdit_SimpleSignature::OnFinalMessage(HWND) {
    if (onEnd) std::exchange(onEnd, nullptr)(IDCANCEL);
    delete this;
}

// ---- the file log's service ----

void DropWaitingSignings() {
    if (g_timer) KillTimer(nullptr, g_timer);
    g_timer = 0;
    Waiting().clear();
}

std::function<void(const SLogFile& file, std::function<void()> done)> MakeSigningService(
    std::function<void(HWND dialog)> onShown) {
    return [onShown](const SLogFile& file, std::function<void()> done) {
        RunSoon([file, done, onShown] {
            app::IMainWindowServices* window = BackOfficeServices().window;
            const HWND main = window ? window->GetMainWindow() : nullptr;
            if (CFileLogController::ChooseSigningDialog(file.localPath) ==
                CFileLogController::ESigningDialog::Document) {
                CTabEdit_Signature dialog(file);
                dialog.onShown = onShown;
                dialog.DoModal(ActiveWindowOr(main));
                if (done) done();
                return;
            }
            std::vector<BYTE> content;
            if (!ReadWhole(file.localPath, content)) {
                if (done) done();
                return;
            }
            auto* dialog = new CTabEdit_SimpleSignature(file, std::move(content));
            dialog->onEnd = [done](int) {
                if (done) done();
            };
            if (!dialog->Create(main)) {
                delete dialog;
                if (done) done();
                return;
            }
            ShowWindow(dialog->m_hWnd, SW_SHOW);
            if (onShown) onShown(dialog->m_hWnd);
        });
    };
}

}  // namespace backoffice
