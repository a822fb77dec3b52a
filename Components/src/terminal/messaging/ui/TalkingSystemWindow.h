#pragma once
// The talking system of one server: a child view with the contact list on the left and, on the
// right, the log of messages above the console where the user writes. Until the contacts and the
// console of their own come, the left pane is empty, the log shows every message of the server's
// MESSAGES table as cards and the edit below sends to the operator (client code 0). The splitters'
// positions come back with the desktop ("talkingsystem" with "vsplitt" and "hsplitt").
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/ui/Window.h"
#include "terminal/controls/ChildFrameView.h"
#include "terminal/messaging/TSMessage.h"
#include "terminal/messaging/ui/SendEdit.h"
#include "terminal/messaging/ui/SmartListBox.h"
#include "terminal/protocol/controller/DataConsumer.h"

namespace Win32 {
class CConfigNode;
}
class CServerController;

// A pane of the window: a child window that lays one control over the whole of itself and hands the
// control's owner messages to a handler.
class CTalkingSystemPane : public platform::ui::WindowImpl {
public:
    using Handler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;
    void SetHandler(Handler handler) { m_handler = std::move(handler); }
    void SetFill(HWND control) { m_fill = control; }

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    Handler m_handler;
    HWND m_fill = nullptr;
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

    std::unique_ptr<Win32::CConfigNode> SaveState() const;
    void RestoreState(const Win32::CConfigNode& node);

    HWND GetVerticalSplitter() const { return m_vertical; }
    HWND GetHorizontalSplitter() const { return m_horizontal; }
    CSmartListBox& GetLog() { return m_log; }
    CSendEdit& GetEdit() { return m_edit; }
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

    CServerController& m_server;
    std::function<std::time_t()> m_clock;
    TSNameResolver m_names;
    CTSMsgHolder m_messages;
    CTalkingSystemPane m_contactsPane;
    CTalkingSystemPane m_logPane;
    CTalkingSystemPane m_consolePane;
    CSmartListBox m_log;
    CSendEdit m_edit;
    HWND m_vertical = nullptr;
    HWND m_horizontal = nullptr;
    bool m_open = true;
    std::string m_title;
    std::string m_savedName;
    // The message number given last, by addressee.
    std::map<int, std::time_t> m_lastNumbers;
};
