/*
 * Shows the contact tree and the file list of the messaging window's pane and turns clicks, menus
 * and timer ticks into calls on the owner window or the file log. Table rows change only the
 * contact book, which is then marked dirty where the shown set may differ; the blink timer
 * rebuilds the tree from the book, so the tree is never edited row by row. Two maps, item to id
 * and id to item, are refilled together on each rebuild and link the two sides. The file list
 * stores no text: it holds a row count and asks for each cell when it draws.
 */
#include "terminal/messaging/ui/TSContactListDlg.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/Bitmaps.h"
#include "platform/kernel/Resource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/Tab.h"
#include "platform/ui/controls/TreeView.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/foundation/ui/WorkArea.h"
#include "terminal/messaging/FileLog.h"
#include "terminal/messaging/MessagingServices.h"
#include "terminal/messaging/ui/FilesPane.h"
#include "terminal/messaging/ui/ImageStrip.h"
#include "terminal/messaging/ui/ReportList.h"
#include "terminal/messaging/ui/TalkingSystemWindow.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/messaging/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"

namespace {

// The request came from the keys, which name no point.
bool IsFromKeys(POINT screen) { return screen.x == -1 && screen.y == -1; }

// Where the keys' menu of an item opens: at the middle of its left part, the control's corner when
// there is no item.
POINT MenuPointOfItem(HWND control, const RECT& item) {
    // An item with left 20, top 32 and bottom 48 gives the client point (28, 40). An all-zero
    // rectangle gives (8, 0), near the control's corner.
    POINT at{item.left + 8, (item.top + item.bottom) / 2};
    ClientToScreen(control, &at);
    return at;
}

// The normal and the selected image are set to the same index, so selecting an item does not
// change its picture. ItemImage relies on this, as it reads only the selected one.
void SetItemImage(HWND tree, HTREEITEM item, int image) {
    TVITEM change{};
    change.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    change.hItem = item;
    change.iImage = change.iSelectedImage = image;
    SendMessage(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&change));
}

// Reads back what SetItemImage stored. The blink needs this, since the phase of an item is kept
// nowhere but in its current image.
int ItemImage(HWND tree, HTREEITEM item) {
    TVITEM read{};
    read.mask = TVIF_SELECTEDIMAGE;
    read.hItem = item;
    SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&read));
    return read.iSelectedImage;
}

}  // namespace

TSContactListDlg::TSContactListDlg(CTalkingSystemWindow& owner, CServerController& server)
    : Dialog(IDD_TALK_CONTACTS), CDataConsumer(&server), m_owner(owner), m_server(server) {}

// The order matters: table updates stop first, then the file log forgets the window while its
// handle still exists, then the window goes. The image lists come last because the tree and tab
// controls use them but do not destroy them.
TSContactListDlg::~TSContactListDlg() {
    RemoveTable();
    if (m_listened && m_hWnd) m_listened->RemoveListener(m_hWnd);
    if (m_hWnd) DestroyWindow();
    if (m_images) ImageList_Destroy(m_images);
    if (m_tabImages) ImageList_Destroy(m_tabImages);
}

// Looked up anew on each call and null when there is no data source or no such table, so every
// caller has to test the result.
QvDb2::CTable* TSContactListDlg::Table(const char* name) const {
    QvDb2::CDataSource* source = m_server.GetDataSource();
    return source ? source->FindTable(name) : nullptr;
}

std::string TSContactListDlg::Dictionary(const char* dictionary, int key) const {
    return m_server.GetDictionaryText(dictionary, CVarType(key)).GetString();
}

// Builds the controls first, then fills the book, then starts the listener and the timer. The tree
// itself stays empty until the first tick finds the book dirty.
BOOL TSContactListDlg::OnInitDialog(HWND, LPARAM) {
    m_images = LoadImageStrip(IDB_TALK_CONTACTS);
    CheckDlgButton(m_hWnd, IDC_TALK_ONLINE_ONLY, BST_CHECKED);
    // The book is told by hand, since CheckDlgButton changes the box without sending a click to
    // OnCommand. Box and book must start out equal.
    m_book.SetOnlineOnly(true);
    const HWND tree = GetDlgItem(IDC_TALK_CONTACT_TREE);
    // Without this style the tree draws no selection while another control has the focus.
    SetWindowLong(tree, GWL_STYLE, GetWindowLong(tree, GWL_STYLE) & ~static_cast<LONG>(TVS_SHOWSELALWAYS));
    m_tree.SubclassWindow(tree);
    SendMessage(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_images));

    m_files = GetDlgItem(IDC_TALK_FILES);
    SendMessage(m_files, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT);
    AddReportColumns(m_files, kFileColumns);
    // Tree and file list take turns in the pane. The list starts hidden to match tab 0, which is
    // selected below.
    ShowWindow(m_files, SW_HIDE);

    m_tabs = GetDlgItem(IDC_TALK_CONTACT_TABS);
    m_tabImages = LoadImageStrip(IDB_TALK_TABS);
    SendMessage(m_tabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_tabImages));
    const std::pair<UINT, int> tabs[] = {{IDS_TALK_CLIENTS_TAB, 4}, {IDS_TALK_FILES_TAB, 7}};
    for (const auto& [text, image] : tabs) {
        std::string caption = platform::ui::LoadStringText(text);
        TCITEM item{};
        item.mask = TCIF_TEXT | TCIF_IMAGE;
        item.pszText = caption.data();
        item.iImage = image;
        // The current item count is used as the insert position, so each tab is appended: contacts
        // become tab 0 and files tab 1, the numbers SelectTab goes by.
        SendMessage(m_tabs, TCM_INSERTITEM, SendMessage(m_tabs, TCM_GETITEMCOUNT, 0, 0),
                    reinterpret_cast<LPARAM>(&item));
    }
    SendMessage(m_tabs, TCM_SETCURSEL, 0, 0);

    if (m_server.GetDataSource()) {
        AddTable("CLIENTS_LIST");
        AddTable("ACTIVITY");
        AddTable("MESSAGES");
        ReloadContacts();
        ReloadUnread();
    }
    CFileLogController& log = m_server.GetFileLog();
    // The log gets kFilesChanged as the message for this window, and ProcessWindowMessage answers
    // it with RefreshFileList. The log is remembered in m_listened so that the destructor
    // unregisters from the same object.
    log.AddListener(m_hWnd, kFilesChanged);
    m_listened = &log;
    m_resize.Init(m_hWnd,
                  {{IDC_TALK_CONTACT_TREE, DLSZ_SIZE_X | DLSZ_SIZE_Y},
                   {IDC_TALK_ONLINE_ONLY, DLSZ_MOVE_Y},
                   {IDC_TALK_CONTACT_TABS, DLSZ_SIZE_X},
                   {IDC_TALK_FILES, DLSZ_SIZE_X | DLSZ_SIZE_Y}},
                  false, false, true);
    RefreshFileList();
    SetTimer(m_hWnd, kBlinkTimer, kBlinkPeriod, nullptr);
    return TRUE;
}

// Replaces the contents of the vector with every id in the book, shown in the tree or not. The
// result is true even when there are no contacts.
bool TSContactListDlg::GetAllContactIds(std::vector<int>& ids) const {
    ids.assign(m_book.GetContacts().begin(), m_book.GetContacts().end());
    return true;
}

// Translates selected tree items into contact ids through m_items and skips items the map does not
// know. An empty result is the caller's sign to stop; the warning is shown here, and only if the
// message service is present.
void TSContactListDlg::GetSelectedContactIds(std::vector<int>& ids) {
    ids.clear();
    for (HTREEITEM item = m_tree.GetFirstSelectedItem(); item; item = m_tree.GetNextSelectedItem(item))
        if (const auto found = m_items.find(item); found != m_items.end()) ids.push_back(found->second);
    if (!ids.empty()) return;
    if (app::IMessages* messages = MessagingServices().messages)
        messages->MessageBoxById(MB_OK | MB_ICONWARNING, IDS_TALK_NO_ADDRESSEE, IDS_TALK_USER_ATTENTION);
}

HTREEITEM TSContactListDlg::FindItem(int id) const {
    const auto found = m_itemOf.find(id);
    return found == m_itemOf.end() ? nullptr : found->second;
}

// Clearing the book alone is not enough: Tick may have left the item on the blink image, and once
// the contact is no longer unread no later tick would touch it. The steady image is therefore put
// back at once.
void TSContactListDlg::StopBlinking(int id) {
    m_book.StopBlinking(id);
    if (const HTREEITEM item = FindItem(id))
        SetItemImage(m_tree.m_hWnd, item, m_book.GetOnline().count(id) ? kImageOnline : kImageOffline);
}

namespace {

// Both columns are required of CLIENTS_LIST and of ACTIVITY alike, because TakeContactRow reads
// rows of either table.
bool HasContactColumns(const QvDb2::CTable& table) {
    return table.GetColumnIndex("I_CLIENT_NAME", -1) >= 0 &&
           table.GetColumnIndex("I_CLIENT_FULLNAME", -1) >= 0;
}

}  // namespace

// The column indexes are looked up in the table itself, so a catalog with other places reads right.
void TSContactListDlg::TakeContactRow(const QvDb2::CTable& table, const QvDb2::CRow& row, int self) {
    // Id 0 is the operator. Its row may supply the name but adds no contact here, since
    // ReloadContacts adds contact 0 itself. The name has to be taken before the skip below, which
    // drops both id 0 and the user's own id.
    const int client = static_cast<int>(row.GetField(table, "I_CLIENT_NAME").GetLong());
    const bool listed = table.GetName() == "CLIENTS_LIST";
    // A dictionary that does not name the operator leaves the list's name of 0.
    if (client == 0 && m_operatorName.empty() && listed)
        m_operatorName = std::string(row.GetField(table, "I_CLIENT_FULLNAME").GetStringView());
    if (client == self || client == 0) return;
    if (listed)
        m_book.AddContact(client, std::string(row.GetField(table, "I_CLIENT_FULLNAME").GetStringView()));
    else
        m_book.SetOnline(client);
}

// Rebuilds the contact sets from the tables and marks the book dirty, leaving the tree to the next
// tick. With no client id yet (-1) the sets stay cleared, because the user's own row could not be
// told from the others.
void TSContactListDlg::ReloadContacts() {
    m_book.ClearSets();
    const int self = m_server.GetCurrentClientId();
    if (self == -1) {
        m_book.SetDirty(true);
        return;
    }
    // A separate flag rather than a test for an empty name, so that a dictionary without the
    // operator is asked once and not on every reload.
    if (!m_operatorNamed) {
        m_operatorName = Dictionary("clients_list", 0);
        m_operatorNamed = true;
    }
    // Returns false when the table or one of its columns is absent, which lets the caller tell an
    // unusable table from an empty one.
    const auto walk = [&](const char* name) {
        QvDb2::CTable* table = Table(name);
        if (!table || !HasContactColumns(*table)) return false;
        table->ForEachRow([&](const QvDb2::CRow& row) { TakeContactRow(*table, row, self); });
        return true;
    };
    const bool listed = walk("CLIENTS_LIST");
    // The operator is added after the CLIENTS_LIST walk because that walk may be what supplies the
    // name. It is also marked on line regardless of ACTIVITY.
    m_book.AddContact(0, m_operatorName);
    m_book.SetOnline(0);
    // Activity is read only when the list of clients was usable, the same condition DoUpdate puts
    // on adding a single row.
    if (listed) walk("ACTIVITY");
    m_book.SetDirty(true);
}

// Brings the book in line with one row, whether it is new or changed, so running it twice on a row
// is harmless. Only incoming rows count. For example, unread message 17 from contact 5 is added,
// but if conversation 5 is the current one, or 17 was already read or hidden, it is removed
// instead.
bool TSContactListDlg::ApplyUnread(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    const int unread = table.GetColumnIndex("I_UNREAD", -1);
    const int incoming = table.GetColumnIndex("I_INCOMING_FLAG", -1);
    const int rid = table.GetColumnIndex("I_RID", -1);
    const int from = table.GetColumnIndex("I_CODE_FROM", -1);
    if (unread < 0 || incoming < 0 || rid < 0 || from < 0) return false;
    if (row.GetField(incoming).GetLong() != 1) return true;
    const int contact = static_cast<int>(row.GetField(from).GetLong());
    const int id = static_cast<int>(row.GetField(rid).GetLong());
    if (row.GetField(unread).GetLong() != 0 && !CTalkingSystemWindow::IsMessageRead(id) &&
        !CTalkingSystemWindow::IsMessageHidden(id) && contact != m_owner.GetCurrentConversation())
        m_book.AddUnread(contact, id);
    else
        m_book.RemoveUnread(contact, id);
    return true;
}

// Counts from nothing, so messages whose rows are gone drop out. If the table is missing the
// unread set is left empty.
void TSContactListDlg::ReloadUnread() {
    m_book.ClearUnread();
    QvDb2::CTable* table = Table("MESSAGES");
    if (!table) return;
    table->ForEachRow([&](const QvDb2::CRow& row) { ApplyUnread(*table, row); });
}

// Deletes and reinserts all items while keeping the selection and scroll position. Both are saved
// as contact ids, because the item handles die with the items.
void TSContactListDlg::RebuildTree() {
    m_book.SetDirty(false);
    const std::vector<int> shown = m_book.CollectShownContacts();
    const HWND tree = m_tree.m_hWnd;
    if (!tree) return;
    // Drawing is off until all items are back, which avoids flicker. Each path after this line has
    // to reach the matching WM_SETREDRAW with TRUE, or the tree stays frozen.
    SendMessage(tree, WM_SETREDRAW, FALSE, 0);
    const HTREEITEM top =
        reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
    // The count test keeps operator[] from inserting an entry for an unknown handle. An empty tree
    // gives -1.
    const auto topId = m_items.count(top) ? m_items[top] : -1;
    std::set<int> selected;
    for (HTREEITEM item = m_tree.GetFirstSelectedItem(); item; item = m_tree.GetNextSelectedItem(item))
        if (const auto found = m_items.find(item); found != m_items.end()) selected.insert(found->second);
    // The selection is dropped while its items still exist; after the delete below the old handles
    // mean nothing.
    m_tree.DeselectAll(TVC_UNKNOWN);
    SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    // Both maps are emptied together with the tree. A stale handle left in either would send later
    // image or selection messages to a deleted item.
    m_items.clear();
    m_itemOf.clear();
    for (int id : shown) {
        const STSContact* record = m_book.Find(id);
        if (!record || record->hidden) continue;
        const bool online = m_book.GetOnline().count(id) > 0;
        TVINSERTSTRUCT insert{};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        insert.item.pszText = const_cast<char*>(record->name.c_str());
        // Items come back with their steady image, even those with unread messages; the same tick
        // that called for the rebuild goes on to blink them.
        insert.item.iImage = insert.item.iSelectedImage = online ? kImageOnline : kImageOffline;
        const auto item = reinterpret_cast<HTREEITEM>(
            SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
        m_items[item] = id;
        m_itemOf[id] = item;
        m_owner.SetContactFlags(id, 0, online ? 1 : 0);
        if (selected.count(id)) {
            m_tree.SelectItem(item, true, TVC_UNKNOWN);
            SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
        }
    }
    SendMessage(tree, WM_SETREDRAW, TRUE, 0);
    // The first visible contact stays at the top, as the scroll position did.
    if (const HTREEITEM again = FindItem(topId))
        SendMessage(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(again));
}

// The rebuild comes first so that the blinking below works on current items. Gathering changes
// under the dirty mark also means that a hundred rows arriving between two ticks cost one rebuild,
// at most about 600 ms late.
void TSContactListDlg::Tick() {
    if (m_book.IsDirty()) RebuildTree();
    // The exclusive or flips between the steady image and the blink image 3. On line: 1 ^ 2 = 3,
    // then 3 ^ 2 = 1. Off line: 2 ^ 1 = 3, then 3 ^ 1 = 2. Changing the image numbers breaks this
    // unless the masks change too.
    for (int id : m_book.GetUnreadContacts())
        if (const HTREEITEM item = FindItem(id))
            SetItemImage(m_tree.m_hWnd, item,
                         ItemImage(m_tree.m_hWnd, item) ^ (m_book.GetOnline().count(id) ? 2 : 1));
}

void TSContactListDlg::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&,
                                bool changed) {
    if (table.GetName() == "MESSAGES") {
        ApplyUnread(table, newRow);
        return;
    }
    // A new row adds its contact alone, as the whole list would: a load brings the rows one by one,
    // and walking the list for each would take the square of its length.
    const int self = m_server.GetCurrentClientId();
    // An ACTIVITY row counts only beside a usable CLIENTS_LIST, so the list is looked up when the
    // update is for another table. The quick path also needs the operator's name already asked for
    // and a known client id; a changed row, or any condition unmet, goes through the full reload.
    const QvDb2::CTable* list = table.GetName() == "CLIENTS_LIST" ? &table : Table("CLIENTS_LIST");
    if (!changed && m_operatorNamed && self != -1 && list && HasContactColumns(*list) &&
        HasContactColumns(table)) {
        TakeContactRow(table, newRow, self);
        m_book.SetDirty(true);
        return;
    }
    ReloadContacts();
}

// The deleted row is not consulted; the sets are counted again from what the tables still hold.
void TSContactListDlg::OnRowDeleted(QvDb2::CTable& table, const QvDb2::CRow&) {
    if (table.GetName() == "MESSAGES")
        ReloadUnread();
    else
        ReloadContacts();
}

// An empty row will do here, because OnRowDeleted looks only at the table's name.
void TSContactListDlg::OnTableCleared(QvDb2::CTable& table) { OnRowDeleted(table, QvDb2::CRow()); }

// Reads everything again at the end of a load, when rows that depend on one another, such as
// clients and their activity, are all present.
void TSContactListDlg::OnDataLoadComplete() {
    ReloadContacts();
    ReloadUnread();
}

void TSContactListDlg::OnDisconnected() { m_book.SetAllOffline(); }

// ---- the Files tab ----

bool TSContactListDlg::RefreshFileList() {
    // A hidden pane is not refreshed; SelectTab and ShowFile call this again when the list is
    // about to be seen.
    if (!m_hWnd || !IsWindowVisible(m_hWnd) || !m_files) return false;
    const int count = m_owner.GetFileList().GetCount();
    const bool changed = count != static_cast<int>(SendMessage(m_files, LVM_GETITEMCOUNT, 0, 0));
    // With 3 rows in the control and 5 in the file list, the count becomes 5 and row 4, the newest
    // position, is scrolled into view. An equal count leaves the user's scroll position alone.
    if (changed) {
        SendMessage(m_files, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), 0);
        if (count > 0) SendMessage(m_files, LVM_ENSUREVISIBLE, static_cast<WPARAM>(count - 1), FALSE);
    }
    // Repainted even when the count is the same, since a record can change in place, its status
    // for instance, and the cells are fetched only while drawing.
    CTalkingSystemWindow::Repaint(m_files);
    return changed;
}

void TSContactListDlg::SelectTab(int tab) {
    // Tab 1 is the files; any other value, including -1 for no tab, shows the tree. The list is
    // refreshed before it appears so that it does not open with an old count.
    if (tab == 1) {
        ShowWindow(m_tree.m_hWnd, SW_HIDE);
        RefreshFileList();
        ShowWindow(m_files, SW_SHOW);
    } else {
        ShowWindow(m_files, SW_HIDE);
        ShowWindow(m_tree.m_hWnd, SW_SHOW);
    }
}

void TSContactListDlg::ShowFile(int row) {
    if (!m_hWnd) return;
    // Setting the tab by message sends no TCN_SELCHANGE, so SelectTab has to be called directly.
    SendMessage(m_tabs, TCM_SETCURSEL, 1, 0);
    SelectTab(1);
    SetFocus(m_files);
    LVITEM none{};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // Index -1 addresses all rows: the old selection is cleared first, otherwise a list that
    // allows several would keep it beside the new row.
    SendMessage(m_files, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    LVITEM chosen{};
    chosen.state = chosen.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(m_files, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&chosen));
    SendMessage(m_files, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

// A negative row, as LVM_GETNEXTITEM returns with nothing selected, is refused before the file
// list is asked, and the earlier record stays in m_currentFile.
bool TSContactListDlg::ChooseFile(int row) {
    return row >= 0 && m_owner.GetFileList().GetAt(row, m_currentFile) >= 0;
}

std::vector<UINT> TSContactListDlg::GreyedFileCommands(const SLogFile& file) const {
    std::vector<UINT> greyed;
    // The user's own files can be neither saved nor viewed from here. Such a file awaiting no
    // signature also loses both signing commands, which leaves only deletion. kView may be listed
    // twice, which does no harm to either reader of the vector.
    if (static_cast<LONG>(file.clientId) == m_server.GetCurrentClientId()) greyed = {kSave, kView};
    // Viewing hands the file to another program: only the document types the file log allows.
    if (!CFileLogController::IsOpenableDocument(file.name)) greyed.push_back(kView);
    if (file.status != CFileLogController::kAwaitingSignature) {
        greyed.push_back(kSign);
        greyed.push_back(kViewAndSign);
    }
    return greyed;
}

void TSContactListDlg::ShowFileMenu(int row, POINT screen) {
    if (!ChooseFile(row)) return;
    if (IsFromKeys(screen)) {
        // The message reads the part wanted from the left field and then overwrites the rectangle,
        // so LVIR_BOUNDS has to be set before each call.
        RECT item{LVIR_BOUNDS, 0, 0, 0};
        SendMessage(m_files, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        screen = MenuPointOfItem(m_files, item);
    }
    const HMENU loaded = LoadMenu(nullptr, MAKEINTRESOURCE(static_cast<WORD>(IDR_FILES_MENU)));
    const HMENU menu = loaded ? GetSubMenu(loaded, 0) : nullptr;
    if (menu) {
        for (UINT command : GreyedFileCommands(m_currentFile))
            EnableMenuItem(menu, command, MF_BYCOMMAND | MF_GRAYED);
        TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, AdjustPointXToWorkArea(screen.x, screen.y),
                       screen.y, 0, m_hWnd, nullptr);
    }
    if (loaded) DestroyMenu(loaded);
    // The menu runs its own message loop, in which the record may change or another be chosen. The
    // picked command is posted and handled after this function returns, so the row's record is
    // read again for it.
    ChooseFile(row);
}

void TSContactListDlg::OnFileCommand(UINT command) {
    // A negative id means no record has been chosen. The greyed list is checked again as well,
    // because a double click comes here without a menu and the record may have changed since the
    // menu was built.
    if (m_currentFile.id < 0) return;
    const std::vector<UINT> greyed = GreyedFileCommands(m_currentFile);
    if (std::find(greyed.begin(), greyed.end(), command) != greyed.end()) return;
    switch (command) {
        case kSave:
            m_owner.SetSelectedFile(m_currentFile);
            m_owner.SaveSelectedFile();
            break;
        case kDelete:
            RequestFileDeletion(m_server, m_currentFile);
            break;
        case kView:
            m_server.GetFileLog().RequestDownload(m_currentFile, false, CFileLogController::kForViewing);
            break;
        case kSign:
        case kViewAndSign:
            m_server.GetFileLog().RequestSigning(m_currentFile, command == kViewAndSign);
            RefreshFileList();
            break;
        default:
            break;
    }
}

void TSContactListDlg::OnFilesNotify(NMHDR& header) {
    switch (header.code) {
        case LVN_GETDISPINFO: {
            auto& info = reinterpret_cast<NMLVDISPINFO&>(header);
            // m_display is a buffer reused for every cell. A row the file list can no longer
            // supply resets it, so the cell does not show the text of the row drawn before.
            if (m_owner.GetFileList().GetAt(info.item.iItem, m_display) < 0) m_display = SLogFile();
            if (m_display.clientId == static_cast<ULONG>(-1) || !(info.item.mask & LVIF_TEXT)) return;
            CopyListText(FileCellText(m_server, m_display, info.item.iSubItem), info.item.pszText,
                         info.item.cchTextMax);
            return;
        }
        case LVN_GETINFOTIP: {
            auto& tip = reinterpret_cast<NMLVGETINFOTIP&>(header);
            SLogFile file;
            m_owner.GetFileList().GetAt(tip.iItem, file);
            CopyInfoTip(tip, FileInfoTip(&m_server, file));
            return;
        }
        case NM_DBLCLK:
            // A double click means save. Below the last row iItem is -1 and ChooseFile refuses it;
            // for the user's own file OnFileCommand drops the command as greyed.
            if (ChooseFile(reinterpret_cast<NMITEMACTIVATE&>(header).iItem)) OnFileCommand(kSave);
            return;
        case NM_CLICK:
            CTalkingSystemWindow::StopNewMessageSound();
            return;
        default:
            return;
    }
}

// ---- the contact tree ----

std::vector<UINT> TSContactListDlg::ContactMenuCommands() const {
    std::vector<UINT> commands;
    if (m_current != -1) commands.push_back(kSendMessage);
    if (m_tree.GetSelectedCount() > 1) commands.push_back(kSendToSeveral);
    if (m_current != -1) commands.push_back(kSendFile);
    commands.push_back(kOnlineOnly);
    return commands;
}

void TSContactListDlg::OnContextMenu(POINT screen) {
    // Reset first, so that a click beside the items does not leave the sending commands aimed at
    // the contact of an earlier menu.
    m_current = -1;
    HTREEITEM item = nullptr;
    if (IsFromKeys(screen)) {
        // The keys ask for the contact that has the caret, the menu shown at it.
        item = reinterpret_cast<HTREEITEM>(SendMessage(m_tree.m_hWnd, TVM_GETNEXTITEM, TVGN_CARET, 0));
        RECT rect{};
        std::memcpy(&rect, &item, sizeof item);  // the message reads the item from the rectangle
        if (!item || !SendMessage(m_tree.m_hWnd, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect)))
            rect = {};
        screen = MenuPointOfItem(m_tree.m_hWnd, rect);
    } else {
        POINT client = screen;
        ScreenToClient(m_tree.m_hWnd, &client);
        TVHITTESTINFO hit{};
        hit.pt = client;
        item = reinterpret_cast<HTREEITEM>(
            SendMessage(m_tree.m_hWnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    }
    // The chosen item becomes selected and takes the caret before the menu is built, as the
    // selected count decides whether sending to several is offered.
    if (const auto found = item ? m_items.find(item) : m_items.end(); found != m_items.end()) {
        m_tree.SelectItem(item, true, TVC_BYMOUSE);
        SendMessage(m_tree.m_hWnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
        m_current = found->second;
    }
    const HMENU menu = CreatePopupMenu();
    const std::pair<UINT, const char*> texts[] = {
        {kSendMessage, "Отправить сообщение"},
        {kSendToSeveral, "Отправить сообщение нескольким пользователям"},
        {kSendFile, "Отправить файл"},
        {kOnlineOnly, "Только активные"}};
    for (UINT command : ContactMenuCommands())
        for (const auto& [id, text] : texts)
            if (id == command)
                AppendMenu(menu, MF_STRING | (id == kOnlineOnly && m_book.IsOnlineOnly() ? MF_CHECKED : 0),
                           id, text);
    // The choice arrives later as WM_COMMAND, and m_current keeps the contact for it. The menu
    // belongs to no window, so it has to be destroyed here.
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, AdjustPointXToWorkArea(screen.x, screen.y),
                   screen.y, 0, m_hWnd, nullptr);
    DestroyMenu(menu);
}

BOOL TSContactListDlg::OnCommand(WORD id, WORD code, HWND control) {
    switch (id) {
        case kOnlineOnly:
            // The menu command flips the check box itself and then shares the box's own branch,
            // which copies the state into the book. CheckDlgButton raises no BN_CLICKED, so the
            // tree is rebuilt once.
            CheckDlgButton(m_hWnd, IDC_TALK_ONLINE_ONLY,
                           IsDlgButtonChecked(m_hWnd, IDC_TALK_ONLINE_ONLY) ? BST_UNCHECKED : BST_CHECKED);
            [[fallthrough]];
        case IDC_TALK_ONLINE_ONLY:
            if (id == kOnlineOnly || code == BN_CLICKED) {
                m_book.SetOnlineOnly(IsDlgButtonChecked(m_hWnd, IDC_TALK_ONLINE_ONLY) == BST_CHECKED);
                RebuildTree();
            }
            return TRUE;
        case kSendMessage:
            if (m_current != -1) m_owner.OpenConversation(m_current);
            return TRUE;
        case kSendFile:
            if (m_current != -1) m_owner.SendFile(m_current);
            return TRUE;
        case kSendToSeveral:
            m_owner.OpenConversation(CTSContactBook::kMassMailing);
            return TRUE;
        case kSave:
        case kDelete:
        case kView:
        case kSign:
        case kViewAndSign:
            OnFileCommand(id);
            return TRUE;
        default:
            return Dialog::OnCommand(id, code, control);
    }
}

BOOL TSContactListDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT& result) {
    switch (message) {
        case WM_TIMER:
            if (wParam == kBlinkTimer) Tick();
            result = 0;
            return TRUE;
        case kFilesChanged:
            RefreshFileList();
            result = 0;
            return TRUE;
        case WM_CONTEXTMENU: {
            // A right click's request and the keys' (Shift+F10, the menu key) alike.
            const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            const auto from = reinterpret_cast<HWND>(wParam);
            if (from == m_tree.m_hWnd)
                OnContextMenu(at);
            else if (from == m_files)
                ShowFileMenu(static_cast<int>(SendMessage(m_files, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                                          LVNI_SELECTED)),
                             at);
            result = 0;
            return TRUE;
        }
        // The point comes in lParam in screen coordinates. OnCommand has no case for 1125, so the
        // choice goes on to the base Dialog.
        case kPrintPopup: {
            const HMENU menu = CreatePopupMenu();
            AppendMenu(menu, MF_STRING, 1125, "Печать");
            const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, AdjustPointXToWorkArea(at.x, at.y), at.y, 0,
                           m_hWnd, nullptr);
            DestroyMenu(menu);
            result = 0;
            return TRUE;
        }
        case WM_NOTIFY: {
            auto& header = *reinterpret_cast<NMHDR*>(lParam);
            if (header.hwndFrom == m_files) {
                OnFilesNotify(header);
                result = 0;
                return TRUE;
            }
            if (header.hwndFrom == m_tabs && header.code == TCN_SELCHANGE) {
                SelectTab(static_cast<int>(SendMessage(m_tabs, TCM_GETCURSEL, 0, 0)));
                result = 0;
                return TRUE;
            }
            if (header.hwndFrom == m_tree.m_hWnd) {
                if (header.code == NM_DBLCLK) {
                    // With nothing selected nothing opens: no contact is made up for the empty item.
                    const HTREEITEM first = m_tree.GetFirstSelectedItem();
                    if (const auto found = first ? m_items.find(first) : m_items.end();
                        found != m_items.end()) {
                        m_current = found->second;
                        m_owner.OpenConversation(m_current);
                    }
                    result = 0;
                    return TRUE;
                }
                if (header.code == NM_CLICK) CTalkingSystemWindow::StopNewMessageSound();
                if (header.code == TVN_SELCHANGED) {
                    result = 0;
                    return TRUE;
                }
            }
            break;
        }
        default:
            break;
    }
    // Reached by messages not answered above, WM_SIZE among them. The resizer sees each one before
    // the base dialog does.
    m_resize.OnMessage(message, wParam, lParam, result);
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}
