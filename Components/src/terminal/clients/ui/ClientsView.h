#pragma once
// The clients pane's view: the search box, the online-only toggle and the tree of the user's clients,
// a child dialog of the main window's "Клиенты" docking pane, whose caption it keeps ("Клиенты 3/120").
// It follows the current server's CLIENTS and ACTIVITY tables; the search runs on a worker thread
// over a copy of the model's clients and hands its result back through the callback queue; selecting
// a client makes it the current one.

#include <functional>
#include <memory>
#include <string>

#include "platform/gdi/Icons.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/app/Model.h"
#include "terminal/clients/ClientTree.h"
#include "terminal/clients/ClientsLook.h"
#include "terminal/foundation/Sync.h"
#include "terminal/foundation/Thread.h"
#include "terminal/protocol/controller/DataConsumer.h"

class CServerController;

namespace clients {

// What the pane takes of the program.
struct SClientsViewServices {
    // The current server controller with its model; null while there is none.
    std::function<CServerController*()> server;
    std::function<QvModel::CModel*()> model;
    // The application controller's current client; true when it changed.
    std::function<bool(LONG id)> setCurrentClient;
    std::function<void(UINT message, WPARAM wParam, LPARAM lParam)> postToMainWindow;
    std::function<bool()> singleWindowMode;
    // Whether the first server controller is the current one (the users menu is only its).
    std::function<bool()> firstServerCurrent;
    // The window the users menu's commands go to.
    std::function<HWND()> mainWindow;
};

// Messages to the main window: the single-window view follows the pane, and the current client's
// CLIENTS row opens in its editor.
constexpr UINT kClientsSingleWindowMessage = WM_USER + 36;
constexpr UINT kClientsOpenEditorMessage = WM_USER + 39;
// The pane's "show online only" command, also sent by the main window's menu.
constexpr WORD kOnlineOnlyCommand = 2181;

class CClientsView : public platform::ui::Dialog,
                     public QvController::CDataConsumer,
                     public Win32::CThread,
                     private IClientTreeTarget,
                     private IClientSource {
public:
    explicit CClientsView(SClientsViewServices services);
    ~CClientsView() override;

    // Made as the child of the docking pane, which it fills.
    HWND Create(HWND pane);

    void Refresh();
    // The current client changed elsewhere: its node becomes the selected one.
    void SyncSelection();
    bool IsOnlineOnly() const { return m_tree.IsOnlineOnly(); }
    void UpdateCaption();

    // The look, as the desktop keeps it.
    std::unique_ptr<Win32::CConfigNode> SaveConfig() const { return m_look.Save(); }
    bool LoadConfig(const Win32::CConfigNode* node);
    SClientsLook& GetLook() { return m_look; }
    // Puts the look on the tree; the icons follow at the next rebuild.
    void ApplyLook();

    HWND GetTree() const { return m_treeWindow; }
    HWND GetSearchBox() const { return m_search; }
    HWND GetToggle() const { return m_toggle; }
    HWND GetSearchTip() const { return m_searchTip; }
    const CClientTree& GetClientTree() const { return m_tree; }
    // Whether a search pass is still to hand its tree over.
    bool IsRebuildPending() const { return m_pendingPass != 0; }

    // ---- CDataConsumer ----
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    bool TakesOldRow(const QvDb2::CTable& table) const override;
    void OnRowDeleted(QvDb2::CTable& table, const QvDb2::CRow& row) override;
    void OnTableCleared(QvDb2::CTable& table) override;
    void OnTableLoaded(QvDb2::CTable& table) override;

    // ---- CThread ----
    std::string GetName() const override { return "CClientsView"; }
    int Run() override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    class CRebuildCallback;

    void Rebuild(const QvModel::CClientMap& clients);
    void ToggleOnlineOnly();
    void OnSelChanged();
    void OnDblClick();
    void OnContextMenu(LPARAM position);
    void Layout();
    void CreateSearchTip();
    LONG SelectedClient() const;
    void SelectNode(Node node);

    // ---- IClientTreeTarget ----
    Node Insert(Node parent, const std::string& text, int image, LONG data) override;
    LONG GetData(Node node) override;
    void CollectSubtree(Node node, std::vector<Node>& nodes) override;
    void Delete(Node node) override;
    void DeleteAll() override;
    void Expand(Node node) override;
    Node GetParent(Node node) override;
    Node GetFirstRoot() override;
    bool HasChildren(Node node) override;
    void SetText(Node node, const std::string& text) override;
    int GetImage(Node node) override;
    void SetImage(Node node, int image) override;

    // ---- IClientSource ----
    bool HasClients() override;
    QvModel::SClientInfo GetClient(LONG id) override;
    bool IsOnline(LONG id) override;

    SClientsViewServices m_services;
    CClientTree m_tree;
    SClientsLook m_look;
    HWND m_pane = nullptr;
    HWND m_treeWindow = nullptr;
    HWND m_search = nullptr;
    HWND m_toggle = nullptr;
    HWND m_searchTip = nullptr;
    HIMAGELIST m_images = nullptr;
    HICON m_toggleIcons[2] = {};
    HFONT m_font = nullptr;
    bool m_selecting = false;

    // The worker's input, taken on the GUI thread before each start; the filter text under the lock.
    Win32::CCriticalSection m_lock;
    std::string m_filter;
    QvModel::CClientMap m_copy;
    // The pass whose result the pane waits for (0: none); a result of an older pass is dropped.
    unsigned m_pass = 0;
    unsigned m_pendingPass = 0;
    // Lets a queued result find out that the pane is gone.
    std::shared_ptr<CClientsView*> m_alive;
};

}  // namespace clients
