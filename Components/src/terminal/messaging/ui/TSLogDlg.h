#pragma once
// The talking system's log: the messages of the conversation the console shows, with a menu to copy
// a message (in the OEM code page), delete it or the whole history, and save a received file.
#include <string>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/DialogResize.h"
#include "terminal/messaging/ui/SmartListBox.h"
#include "terminal/server/ServerServices.h"

class CTalkingSystemWindow;
class CServerController;

class TSLogDlg : public platform::ui::Dialog {
public:
    enum ECommand : UINT {
        kCopyText = 5003,
        kCopyMessage = 5004,
        kDeleteMessage = 5005,
        kDeleteHistory = 5006,
        kSaveFile = 5007,
    };

    TSLogDlg(CTalkingSystemWindow& owner, CServerController& server);
    ~TSLogDlg() override;

    void AddMessage(const STSMessage& message) { m_list.AddMessage(message); }
    void SelectLast();
    CSmartListBox& GetList() { return m_list; }
    // The menu for the selected item (none: -1 selected).
    std::vector<UINT> MenuCommands(bool hit) const;
    void OnMenuCommand(UINT command);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void OnContextMenu(POINT screen);
    void OnSelChange();
    void Copy(const std::string& text);
    void DeleteOnServer(const STSMessage& message);
    // The file a notice announces, when the window still lists it and it came from someone else.
    bool NoticeFile(const STSMessage& message, SLogFile& file) const;

    CTalkingSystemWindow& m_owner;
    CServerController& m_server;
    CSmartListBox m_list;
    platform::ui::DialogResize m_resize;
};
