#pragma once
// The talking system's left pane: the contacts of its server in a tree, the on-line ones and those
// who wrote first, blinking while they hold unread messages, and under the second tab the files
// exchanged, from the window's own file list. It follows CLIENTS_LIST, ACTIVITY and MESSAGES.
#include <map>
#include <string>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/DialogResize.h"
#include "terminal/controls/ui/MultiSelectTreeCtrl.h"
#include "terminal/messaging/FileLog.h"
#include "terminal/messaging/TSContacts.h"
#include "terminal/protocol/controller/DataConsumer.h"

class CTalkingSystemWindow;
class CServerController;

class TSContactListDlg : public platform::ui::Dialog, public QvController::CDataConsumer {
public:
    static constexpr UINT kBlinkTimer = 1;
    static constexpr UINT kBlinkPeriod = 600;
    static constexpr UINT kFilesChanged = 0x0400 + 58;
    static constexpr UINT kPrintPopup = 0x0400 + 66;
    enum ECommand : UINT {
        kOnlineOnly = 5003,
        kSendMessage = 5004,
        kSendFile = 5005,
        kSendToSeveral = 5006,
        kSave = 33087,
        kDelete = 33085,
        kSign = 33395,
        kView = 33428,
        kViewAndSign = 33429,
    };
    enum EImage { kImageOnline = 1, kImageOffline = 2, kImageBlink = 3 };

    TSContactListDlg(CTalkingSystemWindow& owner, CServerController& server);
    ~TSContactListDlg() override;

    bool GetContactInfo(int id, std::string& name, int& flag) const {
        return m_book.GetContactInfo(id, name, flag);
    }
    bool GetAllContactIds(std::vector<int>& ids) const;
    // With none selected the user is told so and `ids` stays empty.
    void GetSelectedContactIds(std::vector<int>& ids);
    bool HasContact(int id) const { return m_book.HasContact(id); }
    void AddUnread(int contact, int message) { m_book.AddUnread(contact, message); }
    void RemoveUnread(int contact, int message) { m_book.RemoveUnread(contact, message); }
    void StopBlinking(int id);
    bool HideContact(int id) { return m_book.HideContact(id); }
    // The Files tab shown, the row selected.
    void ShowFile(int row);
    // False when hidden or the count did not change.
    bool RefreshFileList();

    void ReloadContacts();
    // A CLIENTS_LIST row's contact, or an ACTIVITY row's client on line; the user's own skipped.
    void TakeContactRow(const QvDb2::CTable& table, const QvDb2::CRow& row, int self);
    void ReloadUnread();
    void RebuildTree();
    // The blink timer's tick.
    void Tick();

    const CTSContactBook& GetBook() const { return m_book; }
    HWND GetTree() const { return m_tree.m_hWnd; }
    CMultiSelectTreeCtrl& GetTreeCtrl() { return m_tree; }
    HWND GetFiles() const { return m_files; }
    HWND GetTabs() const { return m_tabs; }
    HTREEITEM FindItem(int id) const;
    int GetCurrentContact() const { return m_current; }
    const SLogFile& GetCurrentFile() const { return m_currentFile; }
    // The contact menu's commands for the state it would open in (after the hit item is chosen).
    std::vector<UINT> ContactMenuCommands() const;
    // The Files menu's commands greyed for the row's record.
    std::vector<UINT> GreyedFileCommands(const SLogFile& file) const;
    // Chooses the row's record for the commands; false below the last row.
    bool ChooseFile(int row);
    void OnFileCommand(UINT command);

    // ---- CDataConsumer ----
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    void OnRowDeleted(QvDb2::CTable& table, const QvDb2::CRow& row) override;
    void OnTableCleared(QvDb2::CTable& table) override;
    void OnDataLoadComplete() override;
    void OnDisconnected() override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    QvDb2::CTable* Table(const char* name) const;
    // The unread test of one MESSAGES row; false when a column is missing.
    bool ApplyUnread(const QvDb2::CTable& table, const QvDb2::CRow& row);
    void SelectTab(int tab);
    void OnContextMenu(POINT screen);
    void OnFilesNotify(NMHDR& header);
    void ShowFileMenu(int row);
    void PlaceTabs();
    std::string Dictionary(const char* dictionary, int key) const;

    CTalkingSystemWindow& m_owner;
    CServerController& m_server;
    CTSContactBook m_book;
    CMultiSelectTreeCtrl m_tree;
    HWND m_files = nullptr;
    HWND m_tabs = nullptr;
    HIMAGELIST m_images = nullptr;
    HIMAGELIST m_tabImages = nullptr;
    platform::ui::DialogResize m_resize;
    std::map<HTREEITEM, int> m_items;
    std::map<int, HTREEITEM> m_itemOf;
    int m_current = -1;
    SLogFile m_display;
    SLogFile m_currentFile;
    CFileLogController* m_listened = nullptr;
    // The operator's name, looked up once.
    std::string m_operatorName;
    bool m_operatorNamed = false;
};
