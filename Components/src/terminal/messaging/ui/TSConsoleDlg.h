#pragma once
// The talking system's console: the conversations' tabs, the next message and its two buttons. It
// holds the messages of the talking system, decides which conversation the log shows, keeps each
// tab's unsent text, blinks the tabs that hold unread messages, and turns the rows of MESSAGES and
// FILES_INFO into messages, file records and notices.
#include <map>
#include <set>
#include <string>

#include "platform/gdi/Icons.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/DialogResize.h"
#include "terminal/controls/ui/ColoredButton.h"
#include "terminal/controls/ui/MsgGrabber.h"
#include "terminal/messaging/TSMessage.h"
#include "terminal/messaging/ui/SendEdit.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/server/ServerServices.h"

class CTalkingSystemWindow;
class CServerController;

struct STSConversationTab {
    static constexpr int kOnline = 1;
    static constexpr int kUnread = 2;
    int flags = 0;
    int tabIndex = -1;
    int conversation = 0;
    std::string unsentText;
};

class TSConsoleDlg : public platform::ui::Dialog, public QvController::CDataConsumer, public CTSMsgHolder {
public:
    static constexpr int kEverybody = -1;
    static constexpr int kMassMailing = -2;
    static constexpr UINT kBlinkTimer = 1;
    static constexpr UINT kBlinkPeriod = 600;
    enum EImage { kImageEverybody = 0, kImageOnline = 1, kImageOffline = 2, kImageBlink = 3 };

    // `format` with the name and the size (bytes, KB or MB, whichever fits) for its two %s.
    static std::string SizeText(const char* format, const std::string& name, ULONG size);

    TSConsoleDlg(CTalkingSystemWindow& owner, CServerController& server, TSNameResolver names);
    ~TSConsoleDlg() override;

    void OpenConversation(int id) { SelectConversation(id); }
    void SelectConversation(int id);
    bool SetContactFlags(int id, int clear, int set);
    void HighlightConversation(int id);
    void ShowConversation(int id, bool append);
    bool SetConversationFlags(int id, int clear, int set, bool create);
    const STSConversationTab& AddTab(int id, const std::string& name, int flags);
    void RemoveMessage(const STSMessage& message);
    void RemoveConversation(int id);
    void ReloadMessages();
    void ReloadFiles();
    void SendTyped();
    void SendFileToCurrent();
    void OnTabClose();
    void Tick();

    int GetCurrentConversation() const { return m_current; }
    const std::map<int, STSConversationTab>& GetTabs() const { return m_tabs; }
    // The image a tab shows now; -1 without the tab.
    int GetTabImage(int id) const;
    HWND GetStrip() const { return m_strip; }
    CSendEdit& GetEdit() { return m_edit; }
    const std::set<int>& GetPending() const { return m_pending; }

    // ---- CDataConsumer ----
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    void OnRowDeleted(QvDb2::CTable& table, const QvDb2::CRow& row) override;
    void OnTableCleared(QvDb2::CTable&) override {}

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    QvDb2::CTable* Table(const char* name) const;
    STSConversationTab* FindTab(int id, bool create);
    STSConversationTab* TabAt(int index);
    void SetTabImage(const STSConversationTab& tab, int image);
    int RuleImage(const STSConversationTab& tab) const;
    void SwitchConversation(int from, int to);
    void ShiftTabIndexes(int from);
    void DeleteTab(int id);
    void AddLocalCopy(int conversation, const std::string& text);
    void OnMessageRow(const QvDb2::CTable& table, const QvDb2::CRow& row, bool notify);
    void OnFileInfoRow(const QvDb2::CTable& table, const QvDb2::CRow& row, bool changed);
    void AddNotice(int id, int code1, int code2, int kind, const SLogFile& file, const std::string& text,
                   bool unread, int link);
    void HighlightUnread();
    std::string EditText() const;

    CTalkingSystemWindow& m_owner;
    CServerController& m_server;
    CSendEdit m_edit;
    // Keys pressed on the send button reach the console, and through it the editor, first.
    CMsgGrabber<CColoredButtonCtrl> m_send;
    CColoredButtonCtrl m_sendFile;
    HWND m_strip = nullptr;
    HIMAGELIST m_images = nullptr;
    platform::ui::DialogResize m_resize;
    std::map<int, STSConversationTab> m_tabs;
    std::map<int, int> m_imageOf;
    int m_current = kEverybody;
    std::set<int> m_pending;
    int m_lastBlockQuantity = 0;
};
