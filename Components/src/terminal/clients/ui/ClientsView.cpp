/*
 * Keeps a tree control in step with the model's clients and turns clicks in it into a current
 * client or messages to the main window. Refresh copies the clients on the GUI thread, stops the
 * old worker and starts a new one; the worker filters the copy and posts a callback that rebuilds
 * the tree if its pass is still awaited. Row changes bypass this path and edit single nodes.
 * m_tree calls back into the view to change the control and to read clients. m_selecting is raised
 * around these updates so that their selection notices are not taken for the user's choice.
 */
#include "terminal/clients/ui/ClientsView.h"

#include <cstring>

#include "platform/gdi/Icons.h"
#include "platform/kernel/Resource.h"
#include "platform/text/Text.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/TreeView.h"
#include "platform/ui/frame/Frame.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/CallbackQueue.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/ui/ToolTipControls.h"
#include "terminal/foundation/ui/WorkArea.h"
#include "terminal/res/Resource.h"
#include "terminal/res/clients/Resource.h"
#include "terminal/res/mainframe/Resource.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"

namespace clients {
namespace {

using namespace res::clients;

constexpr int kToggleSize = 25;

// Null when the service is not set or has no server yet; the base class is then built with a null
// support.
QvController::CDataConsumerSupport* SupportOf(const SClientsViewServices& services) {
    return services.server ? services.server() : nullptr;
}

HTREEITEM Item(IClientTreeTarget::Node node) { return static_cast<HTREEITEM>(node); }

}  // namespace

// The search pass's result, run on the GUI thread: dropped when the pane is gone or a later pass
// replaced this one.
class CClientsView::CRebuildCallback : public CustomCallback {
public:
    // The view is held weakly through its m_alive cell, so a queued result does not keep that cell
    // in being.
    CRebuildCallback(std::weak_ptr<CClientsView*> view, unsigned pass)
        : m_view(std::move(view)), m_pass(pass) {}
    void Run() override {
        // The queue was given a bare pointer, so the callback takes itself over here and is freed
        // on each way out, dropped results included.
        std::unique_ptr<CRebuildCallback> self(this);
        const std::shared_ptr<CClientsView*> view = m_view.lock();
        // Say pass 4 is queued when the user types on: m_pendingPass becomes 5, and the result of
        // pass 4 ends here without touching the tree.
        if (!view || !*view || (*view)->m_pendingPass != m_pass) return;
        (*view)->m_pendingPass = 0;
        (*view)->Rebuild(clients);
    }
    // Filled by the worker before the callback is posted and read on the GUI thread after that, so
    // it needs no lock.
    QvModel::CClientMap clients;

private:
    std::weak_ptr<CClientsView*> m_view;
    unsigned m_pass;
};

// The base classes are built before the members, so SupportOf still sees the services before they
// are moved into m_services.
CClientsView::CClientsView(SClientsViewServices services)
    : Dialog(IDD_CLIENTS_VIEW),
      CDataConsumer(SupportOf(services)),
      m_services(std::move(services)),
      m_tree(*this, *this),
      m_alive(std::make_shared<CClientsView*>(this)) {
    res::RegisterAll();
    AddTable("CLIENTS");
    AddTable("ACTIVITY");
    // Slot 0 holds the "on" icon and slot 1 the "off" one. They are loaded without LR_SHARED, so
    // the view owns them and destroys them in its destructor.
    for (const UINT id : {IDI_ONLINE_ONLY_ON, IDI_ONLINE_ONLY_OFF})
        m_toggleIcons[id == IDI_ONLINE_ONLY_ON ? 0 : 1] = static_cast<HICON>(
            LoadImage(nullptr, MAKEINTRESOURCE(static_cast<WORD>(id)), IMAGE_ICON, 16, 16, 0));
}

CClientsView::~CClientsView() {
    // The worker reads m_copy, m_filter and m_alive, so it must have ended before anything is
    // taken down. Clearing the cell next turns results already queued into no-ops.
    Stop(INFINITE);
    *m_alive = nullptr;
    RemoveTable();
    if (m_searchTip && IsWindow(m_searchTip)) ::DestroyWindow(m_searchTip);
    // The windows go before the image list and the font: the tree uses both but owns neither.
    if (m_hWnd) ::DestroyWindow(m_hWnd);
    if (m_images) ImageList_Destroy(m_images);
    for (HICON icon : m_toggleIcons)
        if (icon) DestroyIcon(icon);
    if (m_font) DeleteObject(m_font);
}

HWND CClientsView::Create(HWND pane) {
    // Set before the window is made, because the Layout call in OnInitDialog sizes the view to the
    // pane.
    m_pane = pane;
    const HWND window = Dialog::Create(pane);
    Layout();
    return window;
}

BOOL CClientsView::OnInitDialog(HWND, LPARAM) {
    m_treeWindow = GetDlgItem(IDC_CLIENTS_TREE);
    m_search = GetDlgItem(IDC_CLIENTS_SEARCH);
    // Ten images offline, then the same ten with the online mark.
    m_images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 20, 0);
    for (const UINT id : {IDI_CLIENT_OFFLINE, IDI_CLIENT_ONLINE}) {
        const auto icon = static_cast<HICON>(
            LoadImage(nullptr, MAKEINTRESOURCE(static_cast<WORD>(id)), IMAGE_ICON, 16, 16, 0));
        // Node images 0 to 9 are offline and 10 to 19 online, so image 3 has its online twin at
        // 13. The list keeps its own copy of the bitmap, which is why the icon can be destroyed
        // right after.
        for (int i = 0; i < 10; ++i) ImageList_AddIcon(m_images, icon);
        if (icon) DestroyIcon(icon);
    }
    SendMessage(m_treeWindow, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_images));
    // EM_SETCUEBANNER takes UTF-16 text even in an ANSI window, hence the conversion from the
    // resource's code page.
    const std::u16string cue = platform::text::Cp1251ToUtf16(platform::ui::LoadStringText(IDS_CLIENTS_CUE));
    SendMessage(m_search, EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(cue.c_str()));
    RECT search{};
    GetWindowRect(m_search, &search);
    // A provisional place at the right edge of the search box; the Layout call below gives the
    // final one.
    POINT corner{search.right, search.top};
    ScreenToClient(m_hWnd, &corner);
    m_toggle =
        CreateWindowEx(0, "Button", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE,
                       corner.x - 1, 0, kToggleSize, kToggleSize, m_hWnd,
                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kOnlineOnlyCommand)), nullptr, nullptr);
    SendMessage(m_toggle, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(m_toggleIcons[1]));
    CreateSearchTip();
    ApplyLook();
    // Without a server there is nothing to show yet; the load of the CLIENTS table calls Refresh
    // later.
    if (m_services.server && m_services.server()) Refresh();
    Layout();
    // FALSE keeps the dialog manager from moving the focus to a control of this pane.
    return FALSE;
}

// What the search looks through, shown while the pointer rests on the box.
void CClientsView::CreateSearchTip() {
    m_searchTip = CreateControlTip(m_hWnd, m_search, platform::ui::LoadStringText(IDS_CLIENTS_SEARCH_TIP),
                                   300, TTS_ALWAYSTIP | TTS_NOPREFIX, 0, TTF_TRANSPARENT);
    if (m_searchTip) SendMessage(m_searchTip, TTM_ACTIVATE, TRUE, 0);
}

void CClientsView::Layout() {
    RECT client{};
    // WM_SIZE can come before OnInitDialog has found the controls.
    if (!m_hWnd || !m_treeWindow) return;
    if (m_pane) {
        GetClientRect(m_pane, &client);
        // A change of size here sends WM_SIZE, which enters Layout again. The nested call finds
        // the size already right, so it goes no deeper.
        MoveWindow(m_hWnd, 0, 0, client.right, client.bottom, FALSE);
    }
    GetClientRect(m_hWnd, &client);
    // Two unrelated heights in dialog units, packed in one rectangle so that one call converts
    // both: top is where the tree starts, bottom is the height of the search box.
    RECT rect{0, 16, 0, 14};
    ::MapDialogRect(m_hWnd, &rect);
    const int treeTop = rect.top;
    // In a client area 200 wide the toggle starts at 175 and the search box is 176 wide, so their
    // borders overlap by one pixel. In one narrower than the toggle it starts at 0.
    const int toggleLeft = std::max(0, static_cast<int>(client.right) - kToggleSize);
    MoveWindow(m_search, 0, 1, std::max(0, toggleLeft + 1), rect.bottom, TRUE);
    MoveWindow(m_toggle, toggleLeft, 0, kToggleSize, kToggleSize, TRUE);
    MoveWindow(m_treeWindow, 0, std::max(treeTop, kToggleSize), client.right,
               std::max(0, static_cast<int>(client.bottom) - std::max(treeTop, kToggleSize)), TRUE);
}

// The look is applied first and the tree rebuilt after it, since Rebuild is what puts the icon
// setting into effect. Returns what the look's Load reported.
bool CClientsView::LoadConfig(const Win32::CConfigNode* node) {
    const bool defaults = m_look.Load(node);
    ApplyLook();
    Refresh();
    return defaults;
}

void CClientsView::ApplyLook() {
    // The look may be loaded before the window exists; OnInitDialog then applies it.
    if (!m_treeWindow) return;
    SendMessage(m_treeWindow, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(m_look.backColor));
    SendMessage(m_treeWindow, TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(m_look.textColor));
    // The old font is deleted only after the tree has been given the new one, because a control
    // goes on using the font it was last given and does not own it.
    const HFONT font = CreateFontIndirect(&m_look.font);
    SendMessage(m_treeWindow, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (m_font) DeleteObject(m_font);
    m_font = font;
}

// ---- the search and the rebuild ----

void CClientsView::Refresh() {
    QvModel::CModel* model = m_services.model ? m_services.model() : nullptr;
    QvModel::CClientMap copy;
    if (model) model->GetClients(copy);
    // Waits until the previous worker has ended. From here to Start no other thread reads m_copy
    // or m_pass, which is why both are written without the lock.
    Stop(INFINITE);
    if (copy.empty()) {
        // There is nothing to search, so the tree is emptied at once. Zero also makes a result
        // still in the queue fail its pass check, or it would fill the tree again.
        m_pendingPass = 0;
        m_selecting = true;
        SendMessage(m_treeWindow, WM_SETREDRAW, FALSE, 0);
        m_tree.Clear();
        SendMessage(m_treeWindow, WM_SETREDRAW, TRUE, 0);
        m_selecting = false;
        UpdateCaption();
        return;
    }
    m_copy = std::move(copy);
    // Numbered before Start, because Run reads m_pass to stamp its result.
    m_pendingPass = ++m_pass;
    try {
        Start();
    } catch (const Win32::CException&) {
        // No worker means no result to wait for; the tree keeps its present content.
        m_pendingPass = 0;
    }
}

// Runs on the worker thread and touches no window: it works on m_copy and a private copy of the
// filter, and leaves the tree to the posted callback.
int CClientsView::Run() {
    auto callback = std::make_unique<CRebuildCallback>(m_alive, m_pass);
    std::string filter;
    {
        Win32::CLock lock(m_lock);
        filter = m_filter;
    }
    // The stop event is polled with a zero wait, so the search can be given up midway and Stop
    // need not wait for a full pass. On false nothing is posted and the unique_ptr frees the
    // callback.
    if (!FilterClients(m_copy, filter, callback->clients, [this] { return GetStopEvent().Wait(0); }))
        return 0;
    // Ownership leaves the worker here; the callback deletes itself when it is run.
    CCustomCallbackQueue::Instance().Post(callback.release());
    return 0;
}

void CClientsView::Rebuild(const QvModel::CClientMap& clients) {
    if (!m_treeWindow) return;
    SendMessage(m_treeWindow, TVM_SETIMAGELIST, TVSIL_NORMAL,
                reinterpret_cast<LPARAM>(m_look.showClients ? m_images : nullptr));
    SendMessage(m_treeWindow, TVM_SETIMAGELIST, TVSIL_STATE,
                reinterpret_cast<LPARAM>(m_look.showClients ? nullptr : m_images));
    m_selecting = true;
    SendMessage(m_treeWindow, WM_SETREDRAW, FALSE, 0);
    // The catch lets a failed rebuild still reach the lines that switch drawing back on and lower
    // m_selecting. Without them the tree would stay frozen and deaf to clicks.
    try {
        std::string filter;
        {
            // Still the text this pass searched for: OnCommand calls Refresh right after changing
            // it, and that replaces the older pass.
            Win32::CLock lock(m_lock);
            filter = m_filter;
        }
        m_tree.SetSearching(!filter.empty());
        CServerController* server = m_services.server ? m_services.server() : nullptr;
        QvModel::CModel* model = m_services.model ? m_services.model() : nullptr;
        if (server && model && m_tree.Rebuild(clients, server->GetCurrentClientId())) {
            // The model's current client comes first, and 0 stands for none. With 0 in the model
            // and 57 from the server, the node of client 57 is selected.
            LONG current = model->GetCurrentClient().id;
            if (current == 0) current = server->GetCurrentClientId();
            // When the filter has left the client out, Find gives null and SelectNode clears the
            // selection.
            SelectNode(m_tree.Find(current));
        }
    } catch (const Win32::CException&) {
        // The tree stays as far as it got.
    }
    SendMessage(m_treeWindow, WM_SETREDRAW, TRUE, 0);
    m_selecting = false;
    UpdateCaption();
}

void CClientsView::SelectNode(Node node) {
    // The former value is put back instead of false, since Rebuild calls this with the flag
    // already raised and still needs it afterwards.
    const bool was = m_selecting;
    m_selecting = true;
    if (node) SendMessage(m_treeWindow, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(node));
    // TVN_SELCHANGED arrives inside this call, while the flag is up, so OnSelChanged ignores it.
    SendMessage(m_treeWindow, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node));
    m_selecting = was;
}

void CClientsView::UpdateCaption() {
    QvModel::CModel* model = m_services.model ? m_services.model() : nullptr;
    if (!m_pane || !model) return;
    const std::string caption = FormatClientsCaption(platform::ui::LoadStringText(IDS_PANE_CLIENTS),
                                                     model->GetClientCount(), model->GetActiveClients());
    SetWindowText(m_pane, caption.c_str());
}

// ---- user actions ----

LONG CClientsView::SelectedClient() const {
    // Reads the id that Insert stored in the selected node. No selection and a failed read both
    // give 0.
    const auto item = reinterpret_cast<HTREEITEM>(SendMessage(m_treeWindow, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item) return 0;
    TVITEM record{};
    record.mask = TVIF_PARAM | TVIF_HANDLE;
    record.hItem = item;
    return SendMessage(m_treeWindow, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&record))
               ? static_cast<LONG>(record.lParam)
               : 0;
}

void CClientsView::OnSelChanged() {
    // The selection was moved by the program, not the user. Passing it on would let a rebuild or a
    // table update switch the current client.
    if (m_selecting) return;
    const LONG id = SelectedClient();
    QvModel::CModel* model = m_services.model ? m_services.model() : nullptr;
    // The model already has this client, so there is nothing to announce.
    if (model && model->GetCurrentClient().id == id) return;
    if (m_services.setCurrentClient) m_services.setCurrentClient(id);
}

void CClientsView::SyncSelection() {
    QvModel::CModel* model = m_services.model ? m_services.model() : nullptr;
    CServerController* server = m_services.server ? m_services.server() : nullptr;
    if (!model || !m_treeWindow) return;
    LONG current = model->GetCurrentClient().id;
    if (current == 0 && server) current = server->GetCurrentClientId();
    if (SelectedClient() == current) return;
    // A client hidden by the filter has no node; the old selection then stays, whereas Rebuild
    // clears it.
    if (Node node = m_tree.Find(current)) SelectNode(node);
}

// Reached from the button and from the menu command. The tree's own flag decides, and the icon and
// check mark are set from it, so the button is right even when the menu caused the change.
// BM_SETCHECK sends no click, so this does not loop.
void CClientsView::ToggleOnlineOnly() {
    m_tree.SetOnlineOnly(!m_tree.IsOnlineOnly());
    SendMessage(m_toggle, BM_SETIMAGE, IMAGE_ICON,
                reinterpret_cast<LPARAM>(m_toggleIcons[m_tree.IsOnlineOnly() ? 0 : 1]));
    SendMessage(m_toggle, BM_SETCHECK, m_tree.IsOnlineOnly() ? BST_CHECKED : BST_UNCHECKED, 0);
    Refresh();
}

void CClientsView::OnDblClick() {
    if (m_services.singleWindowMode && m_services.singleWindowMode() && m_services.postToMainWindow)
        m_services.postToMainWindow(kClientsSingleWindowMessage, 0, 0);
    const auto item = reinterpret_cast<HTREEITEM>(SendMessage(m_treeWindow, TVM_GETNEXTITEM, TVGN_CARET, 0));
    // A node with children is left to the control, which expands or collapses it on a double
    // click. The editor is for a leaf, or for when nothing is selected.
    if ((!item || !HasChildren(item)) && m_services.postToMainWindow)
        m_services.postToMainWindow(kClientsOpenEditorMessage, 0, 0);
}

void CClientsView::OnContextMenu(LPARAM position) {
    if (GetFocus() != m_treeWindow) return;
    POINT point{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    TVHITTESTINFO hit{};
    hit.pt = point;
    ScreenToClient(m_treeWindow, &hit.pt);
    const auto item = reinterpret_cast<HTREEITEM>(
        SendMessage(m_treeWindow, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (!item) return;
    // m_selecting is not raised here, so the node under the pointer also becomes the current
    // client before the menu opens.
    SendMessage(m_treeWindow, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    // Below the node's text, unless the cursor is on it.
    // TVM_GETITEMRECT takes the item in the rectangle's first bytes.
    RECT text{};
    std::memcpy(&text, &item, sizeof item);
    // TRUE asks for the rectangle of the text alone, not of the whole row. The message fails for a
    // node that is not visible, and the point of the click then stays in use.
    if (SendMessage(m_treeWindow, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text))) {
        POINT cursor{};
        GetCursorPos(&cursor);
        POINT inTree = cursor;
        ScreenToClient(m_treeWindow, &inTree);
        const bool onText =
            inTree.x >= text.left && inTree.x < text.right && inTree.y >= text.top && inTree.y < text.bottom;
        // For text with its left edge at 40 and bottom at 36, the menu opens at (40, 36) of the
        // tree, turned into screen coordinates.
        point = {text.left, text.bottom};
        ClientToScreen(m_treeWindow, &point);
        if (onText) point = cursor;
    }
    point.x = AdjustPointXToWorkArea(point.x, point.y);
    // Checked after the selection, so with another server current the right click still selects
    // the node but shows no menu.
    if (!m_services.firstServerCurrent || !m_services.firstServerCurrent()) return;
    const HMENU menu = LoadMenu(nullptr, MAKEINTRESOURCE(static_cast<WORD>(IDR_USERS_MENU)));
    if (!menu) return;
    const std::string title = platform::ui::LoadStringText(IDS_USERS_MENU);
    // Finds the popup by its caption, not its position. The buffer holds 50 characters and the
    // terminator, so a longer caption is cut and would not match.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[51] = {};
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        if (title != text) continue;
        const HWND owner = m_services.mainWindow ? m_services.mainWindow() : nullptr;
        // Returns once the menu is closed, so destroying it below is in time. The chosen command
        // is posted to the owner window.
        TrackPopupMenu(GetSubMenu(menu, i), TPM_RIGHTBUTTON, point.x, point.y, 0, owner ? owner : m_hWnd,
                       nullptr);
        break;
    }
    DestroyMenu(menu);
}

BOOL CClientsView::OnCommand(WORD id, WORD code, HWND control) {
    // Button clicks come with BN_CLICKED and the button's handle; a command from a menu or an
    // accelerator has no control.
    if (id == kOnlineOnlyCommand && (code == BN_CLICKED || !control)) {
        ToggleOnlineOnly();
        return TRUE;
    }
    if (id == IDC_CLIENTS_SEARCH && code == EN_CHANGE) {
        const int length = GetWindowTextLength(m_search);
        // One character more than the text, for the terminator that GetWindowText writes; the
        // resize below cuts it off again.
        std::string text(static_cast<size_t>(length) + 1, '\0');
        GetWindowText(m_search, text.data(), length + 1);
        text.resize(static_cast<size_t>(length));
        {
            // A worker of an earlier pass may be copying the filter at this moment; it is not
            // stopped until Refresh.
            Win32::CLock lock(m_lock);
            m_filter = text;
        }
        Refresh();
        return TRUE;
    }
    return Dialog::OnCommand(id, code, control);
}

BOOL CClientsView::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        LRESULT& result) {
    switch (message) {
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header && header->idFrom == IDC_CLIENTS_TREE) {
                if (header->code == TVN_SELCHANGED) OnSelChanged();
                if (header->code == NM_DBLCLK) OnDblClick();
            }
            // The notice still goes on to the base dialog, as WM_SIZE does below.
            break;
        }
        case WM_CONTEXTMENU:
            OnContextMenu(lParam);
            result = 0;
            return TRUE;
        case WM_SIZE:
            Layout();
            break;
        default:
            break;
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// ---- the server's tables ----

bool CClientsView::TakesOldRow(const QvDb2::CTable& table) const { return table.GetName() == "CLIENTS"; }

// Changes only the nodes a row concerns, without a search pass. An unchanged flag means a new row,
// otherwise an existing one was edited.
void CClientsView::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                            bool changed) {
    QvModel::CModel* model = m_services.model ? m_services.model() : nullptr;
    if (!model || !m_treeWindow) return;
    // Adding and removing nodes can move the selection, and an update from the server must not
    // change the current client.
    m_selecting = true;
    if (table.GetName() == "CLIENTS") {
        // Until the table is loaded its rows are skipped; OnTableLoaded then builds the tree in
        // one go.
        if (model->IsClientsLoaded()) {
            const LONG id = newRow.GetField(0u).GetLong();
            if (!changed) {
                m_tree.AddClient(id);
            } else if (oldRow.GetFieldCount() == 0 || newRow.GetField(table, "I_BROKER_CODE").GetLong() !=
                                                          oldRow.GetField(table, "I_BROKER_CODE").GetLong()) {
                // A broker code going from 3 to 5 takes the node out and adds it anew, as does an
                // empty old row, which leaves nothing to compare. Other edits update the node in
                // place.
                m_tree.RemoveClient(id);
                m_tree.AddClient(id);
            } else {
                m_tree.UpdateClient(id);
            }
        }
    } else if (table.GetName() == "ACTIVITY") {
        const LONG id = newRow.GetField(table, "I_CLIENT_NAME").GetLong();
        if (!changed) {
            // With the online-only view on, a client who was offline may have no node, so it is
            // added before being marked online.
            if (m_tree.IsOnlineOnly()) m_tree.AddClient(id);
            model->SetActiveClients(model->GetActiveClients() + 1);
            m_tree.SetClientOnline(id, true);
        } else {
            // An edited row is no new session, so the count of active clients stays as it is.
            m_tree.RemoveClient(id);
            m_tree.AddClient(id);
        }
    }
    m_selecting = false;
    UpdateCaption();
}

void CClientsView::OnRowDeleted(QvDb2::CTable& table, const QvDb2::CRow& row) {
    QvModel::CModel* model = m_services.model ? m_services.model() : nullptr;
    if (!model || !m_treeWindow) return;
    m_selecting = true;
    if (table.GetName() == "CLIENTS") {
        m_tree.RemoveClient(row.GetField(0u).GetLong());
    } else if (table.GetName() == "ACTIVITY") {
        const LONG id = row.GetField(table, "I_CLIENT_NAME").GetLong();
        // Held at zero: a count already reset by OnTableCleared does not go negative when a row is
        // deleted after it.
        model->SetActiveClients(std::max(0, model->GetActiveClients() - 1));
        if (m_tree.IsOnlineOnly()) m_tree.RemoveClient(id);
        m_tree.SetClientOnline(id, false);
    }
    m_selecting = false;
    UpdateCaption();
}

void CClientsView::OnTableCleared(QvDb2::CTable&) {
    // The argument is not looked at: a clearing of either table resets the count and rebuilds the
    // tree.
    if (QvModel::CModel* model = m_services.model ? m_services.model() : nullptr) model->SetActiveClients(0);
    Refresh();
    UpdateCaption();
}

void CClientsView::OnTableLoaded(QvDb2::CTable& table) {
    if (table.GetName() == "CLIENTS") {
        Refresh();
        CServerController* server = m_services.server ? m_services.server() : nullptr;
        QvModel::CModel* model = m_services.model ? m_services.model() : nullptr;
        QvDb2::CDataSource* source = server ? server->GetDataSource() : nullptr;
        QvDb2::CTable* activity = source ? source->GetTable("ACTIVITY") : nullptr;
        if (!activity || !model) return;
        // The ACTIVITY rows already present are counted afresh, since rows that came earlier may
        // have been counted before a reset. Three rows give a count of 3.
        model->SetActiveClients(static_cast<int>(activity->GetRowCount()));
    }
    UpdateCaption();
}

// ---- the tree control ----

CClientsView::Node CClientsView::Insert(Node parent, const std::string& text, int image, LONG data) {
    TVINSERTSTRUCT insert{};
    insert.hParent = parent ? Item(parent) : TVI_ROOT;
    // Nodes go to the end of their level, so the order of the calls is the order on screen.
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    // The structure wants a non-const pointer, but the control only reads the text and keeps its
    // own copy.
    insert.item.pszText = const_cast<char*>(text.c_str());
    insert.item.iImage = image;
    insert.item.iSelectedImage = image;
    // What SelectedClient and GetData read back later.
    insert.item.lParam = data;
    return reinterpret_cast<Node>(
        SendMessage(m_treeWindow, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
}

// A failed read gives -1 here, while SelectedClient gives 0.
LONG CClientsView::GetData(Node node) {
    TVITEM item{};
    item.mask = TVIF_PARAM | TVIF_HANDLE;
    item.hItem = Item(node);
    return SendMessage(m_treeWindow, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item))
               ? static_cast<LONG>(item.lParam)
               : -1;
}

// Lists children before their parent: for A with children B and C, and D under B, the order is D,
// B, C, A. Nodes deleted in this order are never reached through a parent already gone.
void CClientsView::CollectSubtree(Node node, std::vector<Node>& nodes) {
    for (auto child = reinterpret_cast<HTREEITEM>(
             SendMessage(m_treeWindow, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(node)));
         child; child = reinterpret_cast<HTREEITEM>(
                    SendMessage(m_treeWindow, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child))))
        CollectSubtree(child, nodes);
    nodes.push_back(node);
}

// The control removes the whole subtree along with the node.
void CClientsView::Delete(Node node) {
    SendMessage(m_treeWindow, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(node));
}

void CClientsView::DeleteAll() {
    SendMessage(m_treeWindow, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

void CClientsView::Expand(Node node) {
    SendMessage(m_treeWindow, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node));
}

CClientsView::Node CClientsView::GetParent(Node node) {
    return reinterpret_cast<Node>(
        SendMessage(m_treeWindow, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(node)));
}

// Null for an empty tree.
CClientsView::Node CClientsView::GetFirstRoot() {
    return reinterpret_cast<Node>(SendMessage(m_treeWindow, TVM_GETNEXTITEM, TVGN_ROOT, 0));
}

bool CClientsView::HasChildren(Node node) {
    return SendMessage(m_treeWindow, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(node)) != 0;
}

void CClientsView::SetText(Node node, const std::string& text) {
    TVITEM item{};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = Item(node);
    item.pszText = const_cast<char*>(text.c_str());
    SendMessage(m_treeWindow, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));
}

int CClientsView::GetImage(Node node) {
    TVITEM item{};
    item.mask = TVIF_IMAGE | TVIF_HANDLE;
    item.hItem = Item(node);
    return SendMessage(m_treeWindow, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)) ? item.iImage : -1;
}

// Both images are set, or the node would change its icon when selected.
void CClientsView::SetImage(Node node, int image) {
    TVITEM item{};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    item.hItem = Item(node);
    item.iImage = image;
    item.iSelectedImage = image;
    SendMessage(m_treeWindow, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));
}

// ---- the model ----

bool CClientsView::HasClients() {
    QvModel::CModel* model = m_services.model ? m_services.model() : nullptr;
    // Counts all clients of the model, not those that passed the filter, so an empty search result
    // can be told from an empty model.
    return model && model->GetClientCount() > 0;
}

QvModel::SClientInfo CClientsView::GetClient(LONG id) {
    QvModel::CModel* model = m_services.model ? m_services.model() : nullptr;
    return model ? model->GetClient(id) : QvModel::SClientInfo{};
}

bool CClientsView::IsOnline(LONG id) {
    CServerController* server = m_services.server ? m_services.server() : nullptr;
    // Asks the server itself; without one the client counts as offline.
    return server && server->IsClientOnline(id);
}

}  // namespace clients
