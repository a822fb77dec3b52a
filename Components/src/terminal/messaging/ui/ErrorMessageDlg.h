#pragma once
// The window of the errors and notices the application controller reports to be shown: one modeless,
// slightly transparent dialog over the main window that lists each one (its kind's picture, the
// caption in bold, the text, the local time and a rule) below the ones before while it stays open. An
// event of the log that it shows already is not added again: the caret only goes to it. Closing it (OK
// or the close box, never Escape) drops the list; the next report opens it afresh. It takes the user's
// input also while a modal dialog is up. GUI thread only.

#include <map>

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/app/EventLog.h"

class CErrorMessageDlg : public platform::ui::Dialog, public platform::ui::MessageFilter {
public:
    // The bitmap resource of an event kind's picture.
    static UINT KindPicture(int kind);

    // Appends the message (or moves the caret to its entry when its event is shown already); with
    // `flash` the window flashes once.
    void AddMessage(const SLastError& message, bool flash);

    // The open window, or null.
    static CErrorMessageDlg* Current();

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnFinalMessage(HWND window) override;
    BOOL PreTranslateMessage(MSG* message) override;

private:
    friend void ShowErrorWindow(const SLastError& message, HWND owner);
    CErrorMessageDlg();
    void FitToText();

    // Where each shown event's entry starts in the text, by event index.
    std::map<int, int> m_positions;
    HWND m_text = nullptr;
    HWND m_ok = nullptr;
    bool m_widened = false;
    const SLastError* m_first = nullptr;
};

// The message into the open window (flashing), or into a new one owned by `owner` and centred over it;
// without an owner nothing opens.
void ShowErrorWindow(const SLastError& message, HWND owner);
// The application controller's current message over its main window.
void ShowErrorWindow();

// The message windows' look over the main window: 80 percent opaque.
void MakeSlightlyTransparent(HWND window);
