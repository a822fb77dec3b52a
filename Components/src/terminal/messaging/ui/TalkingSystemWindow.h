#pragma once
// The talking system of one server: a child view with the contact list on the left and, on the
// right, the log of messages above the console where the user writes. Until the contacts and the
// console of their own come, the left pane is empty, the log shows every message of the server's
// MESSAGES table as cards and the edit below sends to the operator (client code 0), as does the
// button that sends a file. The splitters' positions come back with the desktop ("talkingsystem"
// with "vsplitt" and "hsplitt").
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
#include "terminal/controls/ChildFrameView.h"
#include "terminal/messaging/TSMessage.h"
#include "terminal/messaging/ui/SendEdit.h"
#include "terminal/messaging/ui/SmartListBox.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/server/ServerServices.h"

namespace Win32 {
class CConfigNode;
}
class CServerController;

// A pane of the window: a child window that lays one control over the whole of itself, less a strip
// at the bottom for a button in its right corner, and hands the controls' owner messages to a
// handler.
class CTalkingSystemPane : public platform::ui::WindowImpl {
public:
    using Handler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;
    void SetHandler(Handler handler) { m_handler = std::move(handler); }
    void SetFill(HWND control) { m_fill = control; }
    void SetButton(HWND button, int width, int height) {
        m_button = button;
        m_buttonWidth = width;
        m_buttonHeight = height;
    }

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    Handler m_handler;
    HWND m_fill = nullptr;
    HWND m_button = nullptr;
    int m_buttonWidth = 0;
    int m_buttonHeight = 0;
};

class CTalkingSystemWindow : public platform::ui::WindowImpl,
                             public IChildFrameView,
                             public QvController::CDataConsumer {
public:
    static constexpr int kViewKind = 6;
    static constexpr int kOperator = 0;
    static constexpr size_t kBlockCharacters = 255;
    static constexpr int kLogId = 100;
    static constexpr int kEditId = 101;
    static constexpr int kSendFileId = 102;
    // A file of 5 MiB or more is refused.
    static constexpr ULONG kLargestFile = 5242879;
    // Five base64 slots of 189 file bytes each make a FILES row.
    static constexpr std::size_t kFileChunk = 189;
    static constexpr int kChunksPerRow = 5;
    // The rows sent between two events of the window, so that a large file never stalls it.
    static constexpr std::size_t kRowsPerSlice = 128;
    static constexpr LONG kUploadRegistration = 164;
    static constexpr UINT kUploadSliceMessage = 0x8000 + 17;  // WM_APP + 17

    // `clock` gives the seconds since 1970 that number a message; null: the system clock.
    explicit CTalkingSystemWindow(CServerController& server, TSNameResolver names = {},
                                  std::function<std::time_t()> clock = {});
    ~CTalkingSystemWindow() override;

    bool IsOpen() const { return m_open; }
    // Every block of `text` (255 characters each) as a MESSAGES insert to the addressee, one message
    // number for them all; a second message to the addressee waits for the next second.
    void SendTextMessage(int addressee, const std::string& text);
    // Marks the message read here and, when the server flags it unread, on the server.
    void MarkMessageRead(STSMessage& message);
    // Messages marked read in this run, by any talking-system window.
    static bool IsMessageRead(int id);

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
    CSmartListBox& GetLog() { return m_log; }
    CSendEdit& GetEdit() { return m_edit; }
    HWND GetSendFileButton() const { return m_sendFile; }
    const CTSMsgHolder& GetMessages() const { return m_messages; }

    // ---- IChildFrameView ----
    std::string GetTitle() override { return m_title; }
    bool GetWindowDescription(CViewConfig& config, DWORD flags) override;
    bool LoadState(const Win32::CConfigNode* node) override;
    // wParam a "talkingsystem" node to apply.
    LRESULT OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    HWND CreateViewWindow(HWND parent, const RECT& rect, DWORD style) override;
    void Activate(bool active) override;
    int GetViewType() const override { return kViewTalkingSystem; }

    // ---- CDataConsumer ----
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    void OnTableCleared(QvDb2::CTable& table) override;

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    QvDb2::CTable* ServerTable(const char* name) const;
    void ShowMessages();
    void SendTyped();
    bool OnLogMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void OnFileInfoRow(QvDb2::CTable& table, const QvDb2::CRow& row);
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
    CTSMsgHolder m_messages;
    CTalkingSystemPane m_contactsPane;
    CTalkingSystemPane m_logPane;
    CTalkingSystemPane m_consolePane;
    CSmartListBox m_log;
    CSendEdit m_edit;
    HWND m_sendFile = nullptr;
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
