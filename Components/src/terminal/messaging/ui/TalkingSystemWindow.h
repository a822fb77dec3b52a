#pragma once
// The talking system of one server: a child view with the contact list on the left and, on the
// right, the log of messages above the console where the user writes. The window owns the three
// panes, the list of files exchanged and the transfer operations, and carries the panes' calls to
// each other. The splitters' positions come back with the desktop ("talkingsystem" with "vsplitt"
// and "hsplitt").
#include <cstddef>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Window.h"
#include "terminal/app/EventController.h"
#include "terminal/controls/ChildFrameView.h"
#include "terminal/messaging/TSMessage.h"
#include "terminal/messaging/ui/SendEdit.h"
#include "terminal/messaging/ui/SmartListBox.h"
#include "terminal/server/ServerServices.h"

class TSContactListDlg;
class TSLogDlg;
class TSConsoleDlg;
namespace Win32 {
class CConfigNode;
}
class CServerController;

// Forgets the uploads registered and accepted in this run, by their server controllers: for the run's
// end, when those go (another controller may later take one's place in memory and its ids).
void ForgetTalkingUploads();

class CTalkingSystemWindow : public platform::ui::WindowImpl, public IChildFrameView {
public:
    static constexpr int kViewKind = 6;
    static constexpr int kOperator = 0;
    static constexpr size_t kBlockCharacters = 255;
    static constexpr int kEverybody = -1;
    // A file of 5 MiB or more is refused.
    static constexpr ULONG kLargestFile = 5242879;
    // Five base64 slots of 189 file bytes each make a FILES row.
    static constexpr std::size_t kFileChunk = 189;
    static constexpr int kChunksPerRow = 5;
    // The rows sent between two events of the window, so that a large file never stalls it.
    static constexpr std::size_t kRowsPerSlice = 128;
    static constexpr LONG kUploadRegistration = 164;
    static constexpr UINT kUploadSliceMessage = 0x8000 + 17;  // WM_APP + 17

    // `names` names the authors the contact list does not (null: by their codes); `clock` gives the
    // seconds since 1970 that number a message (null: the system clock).
    explicit CTalkingSystemWindow(CServerController& server, TSNameResolver names = {},
                                  std::function<std::time_t()> clock = {});
    ~CTalkingSystemWindow() override;

    bool IsOpen() const { return m_open; }
    // Every block of `text` (255 characters each) as a MESSAGES insert to the addressee, one message
    // number for them all; a second message to the addressee waits for the next second.
    // Addressee -1: every contact of the list.
    void SendTextMessage(int addressee, const std::string& text);
    // Marks the message read here and, when the server flags it unread, on the server.
    void MarkMessageRead(STSMessage& message);
    // Messages marked read in this run, by any talking-system window.
    static bool IsMessageRead(int id);
    // Silences the repeating new-message sound: any click in the talking system does.
    static void StopNewMessageSound();
    // Drawn again at once.
    static void Repaint(HWND control);
    // Messages the user deleted in this run: they stay away through every reload.
    static bool IsMessageHidden(int id);
    static void HideMessage(int id);

    // The file the user picks in the open-file dialog, registered for sending to the addressee.
    void SendFile(int addressee);
    // The file at `path` registered with the server (FILES_INFO, status 164) for sending to the
    // addressee and kept for its upload; false, the user told why, when it cannot be opened, is too
    // large or the server has no FILES_INFO.
    bool RegisterUpload(int addressee, const std::string& path);
    // The content of a file the server accepted (its FILES_INFO row with I_FLAG 1), matched to a
    // registered file by title, addressee and size: read whole, then sent as FILES rows a slice at a
    // time between the window's events, followed by the end-of-upload request. False, the user told
    // why, and nothing sent when the file is unknown, cannot be read whole or the server has no FILES.
    bool UploadFileBlocks(SLogFile file);
    // A registration of this run waiting for the server's acceptance that fits the record.
    bool IsPendingUpload(const SLogFile& file) const;
    // The accepted FILES_INFO row whose upload this run started already.
    bool WasUploaded(LONG id) const;
    // Uploads under way in this window.
    std::size_t GetUploadCount() const { return m_uploads.size(); }

    // The file the user saves: its server record, copied in by whoever offers it.
    void SetSelectedFile(const SLogFile& file) { m_selected = file; }
    const SLogFile& GetSelectedFile() const { return m_selected; }
    // Asks where to save the selected file (the downloads folder and its name proposed), then asks
    // the server for it.
    void SaveSelectedFile();

    std::unique_ptr<Win32::CConfigNode> SaveState() const;
    void RestoreState(const Win32::CConfigNode& node);

    HWND GetVerticalSplitter() const { return m_vertical; }
    HWND GetHorizontalSplitter() const { return m_horizontal; }
    CSmartListBox& GetLog();
    HWND GetLogWindow();
    CSendEdit& GetEdit();
    HWND GetSendFileButton() const;
    const CTSMsgHolder& GetMessages() const;
    TSContactListDlg* GetContactList() { return m_contacts.get(); }
    TSLogDlg* GetLogDialog() { return m_logDialog.get(); }
    TSConsoleDlg* GetConsole() { return m_console.get(); }
    // The files exchanged, as the console lists them from FILES_INFO; the Files tab shows them.
    Win32::CEventController<SLogFile>& GetFileList() { return m_files; }
    CServerController& GetServer() { return m_server; }

    // ---- the panes' calls to each other ----
    int GetCurrentConversation() const;
    void OpenConversation(int id);
    bool SetContactFlags(int id, int clear, int set);
    bool GetContactInfo(int id, std::string& name, int& flag) const;
    void GetSelectedContactIds(std::vector<int>& ids);
    bool HasContact(int id) const;
    bool HideContact(int id);
    void AddUnread(int contact, int message);
    void StopBlinking(int id);
    // The message hidden for the run, its unread mark gone, and out of the store and the log.
    void DeleteMessage(const STSMessage& message);
    void DeleteConversation(int id);
    // The Files tab with the record of that link number selected.
    void ShowFile(int link);
    void ClearLog();
    void AddToLog(const STSMessage& message);
    void EndLogUpdate();

    // ---- IChildFrameView ----
    std::string GetTitle() override { return m_title; }
    bool GetWindowDescription(CViewConfig& config, DWORD flags) override;
    bool LoadState(const Win32::CConfigNode* node) override;
    // wParam a "talkingsystem" node to apply.
    LRESULT OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    HWND CreateViewWindow(HWND parent, const RECT& rect, DWORD style) override;
    void Activate(bool active) override;
    int GetViewType() const override { return kViewTalkingSystem; }

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    QvDb2::CTable* ServerTable(const char* name) const;
    // One slice of the first upload; the next is posted while rows or uploads remain.
    void SendUploadSlice();
    void FailUpload(const std::string& text);

    // An accepted file on its way: its bytes, read whole, and the next one to send.
    struct SUpload {
        SLogFile file;
        std::vector<BYTE> bytes;
        std::size_t sent = 0;
        ULONG block = 1;
    };

    CServerController& m_server;
    std::function<std::time_t()> m_clock;
    TSNameResolver m_names;
    Win32::CEventController<SLogFile> m_files;
    std::unique_ptr<TSContactListDlg> m_contacts;
    std::unique_ptr<TSLogDlg> m_logDialog;
    std::unique_ptr<TSConsoleDlg> m_console;
    HWND m_vertical = nullptr;
    HWND m_horizontal = nullptr;
    bool m_open = true;
    std::string m_title;
    std::string m_savedName;
    // The message number given last, by addressee.
    std::map<int, std::time_t> m_lastNumbers;
    SLogFile m_selected;
    std::deque<SUpload> m_uploads;
    bool m_slicePosted = false;
};
