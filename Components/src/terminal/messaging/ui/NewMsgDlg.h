#pragma once
// The notice of new messages (dialog 380): a small topmost window over the main frame that says how
// many messages wait and asks how to notify next time; OK hands the choice to the message log,
// Escape closes it without effect.

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/messaging/MessageLog.h"

class CNewMsgDlg : public platform::ui::Dialog, public INewMessageNotice {
public:
    CNewMsgDlg();
    ~CNewMsgDlg() override;

    // ---- INewMessageNotice ----
    void Create(int count, HWND owner, CMessageLogController* callback) override;
    bool IsOpen() const override;
    void SetCount(int count) override;
    void Destroy() override;
    int GetChoice() const override { return m_choice; }
    int GetMinutes() const override { return m_minutes; }
    bool GetOpenTalkingSystem() const override { return m_openTalkingSystem; }

    HWND GetWindow() const { return m_hWnd; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    void OnOK();
    void OnCancel();
    void ClearHandles();

    int m_choice = kNone;
    int m_minutes = 0;
    bool m_openTalkingSystem = true;
    int m_count = 0;
    CMessageLogController* m_callback = nullptr;
    HWND m_next = nullptr;
    HWND m_switchOff = nullptr;
    HWND m_stop = nullptr;
    HWND m_open = nullptr;
};
