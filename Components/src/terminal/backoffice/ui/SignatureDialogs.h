#pragma once
// The dialogs of a document the server sent for the user's signature: "Согласен" signs the document's
// bytes, as the dialog took them when it came up, with the security provider of the server that
// listed the document and sends it the signature (FILES_INFO 166),
// "Не согласен" sends the refusal (167), "Отменить" sends nothing. The local copy goes when the
// dialog ends, except after a failure, which is told and leaves the dialog open for another try.
//
// CTabEdit_Signature shows a PDF document and runs modally; CTabEdit_SimpleSignature only names a
// spreadsheet or text document, is modeless and deletes itself.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/DialogResize.h"
#include "terminal/server/ServerServices.h"

class CServerController;

namespace backoffice {

// What the two dialogs share: the file, the answer and its sending.
class CSignatureDialogBase : public platform::ui::Dialog {
public:
    CSignatureDialogBase(UINT templateId, const SLogFile& file, std::vector<BYTE> content = {});

    const SLogFile& GetFile() const { return m_file; }
    // Called once when the dialog ends, with the button that ended it.
    std::function<void(int button)> onEnd;
    // Called as the dialog comes up showing its document, before the user sees it; what it does to
    // the dialog (a command sent) happens before the dialog shows.
    std::function<void(HWND dialog)> onShown;

protected:
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    // The document's bytes as the dialog shows them: what "Согласен" signs.
    std::vector<BYTE>& Content() { return m_content; }
    virtual void Finish(int button) = 0;
    void Tell(const std::string& text, UINT icon);

private:
    void Agree();
    void Refuse();
    void Close(int button);

    SLogFile m_file;
    std::vector<BYTE> m_content;
};

class CTabEdit_Signature : public CSignatureDialogBase {
public:
    explicit CTabEdit_Signature(const SLogFile& file);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void Finish(int button) override { EndDialog(button); }

private:
    platform::ui::DialogResize m_resize;
};

class CTabEdit_SimpleSignature : public CSignatureDialogBase {
public:
    CTabEdit_SimpleSignature(const SLogFile& file, std::vector<BYTE> content);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void Finish(int button) override;
    void OnFinalMessage(HWND window) override;
};

// The file log's signing: the document's dialog over the active window, shown once the current
// message is handled; `done` once it has ended. `onShown` as the dialog's own.
std::function<void(const SLogFile& file, std::function<void()> done)> MakeSigningService(
    std::function<void(HWND dialog)> onShown = {});
// Forgets the dialogs still waiting their turn: their program is ending, and what they would call
// with it.
void DropWaitingSignings();

}  // namespace backoffice
