/*
 * Runs a chat console: a strip of conversation tabs, an edit for the text to send, and the owner's
 * log window showing the selected conversation. Table rows arrive through DoUpdate or the two
 * reload methods, become STSMessagePart records in the CTSMsgHolder base, and reach the log
 * through ShowConversation. m_current is the shown conversation, and a tab's tabIndex has to match
 * its place in the strip, since the strip knows tabs by position and m_tabs by conversation id.
 * Changes of tab go through SwitchConversation, which puts the unsent text away before m_current
 * changes. A conversation whose contact the owner does not know yet waits in m_pending until
 * SetContactFlags is called for it.
 */
#include "terminal/messaging/ui/TSConsoleDlg.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/gdi/Bitmaps.h"
#include "platform/kernel/Resource.h"
#include "platform/ui/controls/Notify.h"
#include "terminal/foundation/Exception.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Tab.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/foundation/ui/WorkArea.h"
#include "terminal/messaging/MessagingServices.h"
#include "terminal/messaging/ui/ImageStrip.h"
#include "terminal/messaging/ui/TalkingSystemWindow.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/messaging/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"

namespace {

constexpr UINT kPrintCommand = 1125;
// 0x0400 is WM_USER, so this and the next are private window messages: the dialog receives this
// one and opens its menu, and the other is posted to the main window when the menu command is
// chosen.
constexpr UINT kPrintPopup = 0x0400 + 66;
constexpr UINT kPrintRequest = 0x0400 + 67;

// For columns a table may lack: the caller's default stands in for the missing column, while
// Required throws in the same case.
long Number(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym, long absent) {
    const int column = table.GetColumnIndex(acronym, -1);
    return column >= 0 ? static_cast<long>(row.GetField(column).GetLong()) : absent;
}

std::string Text(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    const int column = table.GetColumnIndex(acronym, -1);
    return column >= 0 ? std::string(row.GetField(column).GetStringView()) : std::string();
}

// A column the row must have: its absence is the row's fault, logged by the caller.
long Required(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    const int column = table.GetColumnIndex(acronym, -1);
    if (column < 0) throw Win32::CException("TSConsoleDlg::OnMessageRow", (std::string("No column ") + acronym).c_str());
    return static_cast<long>(row.GetField(column).GetLong());
}

// An empty string counts as blank too, since the search then finds nothing and gives npos.
bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}


}  // namespace

TSConsoleDlg::TSConsoleDlg(CTalkingSystemWindow& owner, CServerController& server, TSNameResolver names)
    : Dialog(IDD_TALK_CONSOLE), CDataConsumer(&server), CTSMsgHolder(std::move(names)), m_owner(owner),
      m_server(server) {}

TSConsoleDlg::~TSConsoleDlg() {
    // The tables are let go first, so that no row update reaches the console while its window is
    // being taken down.
    RemoveTable();
    if (m_hWnd) DestroyWindow();
    // A tab control does not destroy the image list set on it, so the list is freed here, after
    // the window that used it has gone.
    if (m_images) ImageList_Destroy(m_images);
}

// Null means either no data source yet or no table of that name; the reload methods test for it
// and then add no rows.
QvDb2::CTable* TSConsoleDlg::Table(const char* name) const {
    QvDb2::CDataSource* source = m_server.GetDataSource();
    return source ? source->FindTable(name) : nullptr;
}

BOOL TSConsoleDlg::OnInitDialog(HWND, LPARAM) {
    m_resize.Init(m_hWnd,
                  {{IDC_TALK_EDIT, DLSZ_SIZE_X | DLSZ_SIZE_Y},
                   {IDC_TALK_CONVERSATIONS, DLSZ_SIZE_X | DLSZ_MOVE_Y},
                   {IDC_TALK_SEND, DLSZ_MOVE_X | DLSZ_MOVE_Y},
                   {IDC_TALK_SEND_FILE, DLSZ_MOVE_X | DLSZ_MOVE_Y}},
                  false, false, true);
    m_send.SubclassWindow(GetDlgItem(IDC_TALK_SEND));
    m_send.Init();
    m_sendFile.SubclassWindow(GetDlgItem(IDC_TALK_SEND_FILE));
    m_sendFile.Init();
    m_edit.SubclassWindow(GetDlgItem(IDC_TALK_EDIT));
    m_edit.SetNextWindow(GetDlgItem(IDC_TALK_SEND));
    m_edit.SetPreviousWindow(m_edit.m_hWnd);
    m_strip = GetDlgItem(IDC_TALK_CONVERSATIONS);
    m_images = LoadImageStrip(IDB_TALK_CONTACTS);
    SendMessage(m_strip, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images));
    // Everybody's tab must be the first one added: it takes index 0, and the closing code treats
    // index 0 as the tab that cannot be closed. The strip handle and the images have to be set
    // before this.
    AddTab(kEverybody, platform::ui::LoadStringText(IDS_TALK_EVERYBODY), 0);
    SendMessage(m_strip, TCM_SETCURSEL, 0, 0);
    // Matches the selected Everybody tab; SwitchConversation turns the button on for other
    // conversations.
    EnableWindow(GetDlgItem(IDC_TALK_SEND_FILE), FALSE);
    // The rows come once the strip is there to show them.
    AddTable("MESSAGES");
    AddTable("FILES_INFO");
    if (m_server.GetDataSource()) {
        AddTable("CLIENTS");
        // Messages are loaded before files because ReloadMessages replaces the whole message store
        // and would wipe out file notices added earlier.
        ReloadMessages();
        ReloadFiles();
    }
    SetTimer(m_hWnd, kBlinkTimer, kBlinkPeriod, nullptr);
    return TRUE;
}

// The format must take two strings, the file name first and the finished size second. A result
// longer than 1023 bytes is cut off.
std::string TSConsoleDlg::SizeText(const char* format, const std::string& name, ULONG size) {
    // Bytes below a kilobyte, else kilobytes below a megabyte, else megabytes, to a tenth; the point is
    // written by hand, whatever the locale's.
    char figure[48];
    if (size < 1024) {
        std::snprintf(figure, sizeof figure, "%lu байт", static_cast<unsigned long>(size));
    } else {
        const bool mega = size >= 1048576;
        const unsigned long long unit = mega ? 1048576 : 1024;
        // Works in tenths of the unit, rounded to nearest: 1536 bytes give (15360 + 512) / 1024 =
        // 15, printed as 1.5. Just below a megabyte, 1048575 bytes give 10240 and print as 1024.0
        // kilobytes. The 64-bit type keeps size * 10 from overflowing for large files.
        const unsigned long long tenths = (static_cast<unsigned long long>(size) * 10 + unit / 2) / unit;
        std::snprintf(figure, sizeof figure, "%llu.%llu %s", tenths / 10, tenths % 10, mega ? "МБ" : "КБ");
    }
    char text[1024];
    std::snprintf(text, sizeof text, format, name.c_str(), figure);
    return text;
}

// ---- tabs ----

int TSConsoleDlg::RuleImage(const STSConversationTab& tab) const {
    // This is the image at rest. The unread flag plays no part here, because Tick does the
    // blinking by swapping images on top of this rule.
    if (tab.conversation == kEverybody) return kImageEverybody;
    return (tab.flags & STSConversationTab::kOnline) ? kImageOnline : kImageOffline;
}

void TSConsoleDlg::SetTabImage(const STSConversationTab& tab, int image) {
    // The image is remembered on our side, so that Tick can tell which blink phase a tab is in
    // without asking the control; this also works before the strip exists.
    m_imageOf[tab.conversation] = image;
    if (!m_strip) return;
    TCITEM item{};
    item.mask = TCIF_IMAGE;
    item.iImage = image;
    SendMessage(m_strip, TCM_SETITEM, static_cast<WPARAM>(tab.tabIndex), reinterpret_cast<LPARAM>(&item));
}

int TSConsoleDlg::GetTabImage(int id) const {
    const auto found = m_imageOf.find(id);
    // -1 when the tab or its remembered image is missing.
    return m_tabs.count(id) && found != m_imageOf.end() ? found->second : -1;
}

const STSConversationTab& TSConsoleDlg::AddTab(int id, const std::string& name, int flags) {
    // An existing tab is returned as it is: the name and flags passed in are ignored.
    if (const auto found = m_tabs.find(id); found != m_tabs.end()) return found->second;
    STSConversationTab& tab = m_tabs[id];
    tab.flags = flags;
    tab.conversation = id;
    // The new tab goes to the end. The map already holds the new entry here, hence the minus one
    // when there is no strip: with three tabs before, the size is 4 and the index 3.
    tab.tabIndex = m_strip ? static_cast<int>(SendMessage(m_strip, TCM_GETITEMCOUNT, 0, 0))
                           : static_cast<int>(m_tabs.size()) - 1;
    // A copy, because pszText is a pointer to writable characters.
    std::string text = name;
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = text.data();
    item.iImage = RuleImage(tab);
    m_imageOf[id] = item.iImage;
    if (m_strip) SendMessage(m_strip, TCM_INSERTITEM, static_cast<WPARAM>(tab.tabIndex), reinterpret_cast<LPARAM>(&item));
    return tab;
}

STSConversationTab* TSConsoleDlg::FindTab(int id, bool create) {
    if (const auto found = m_tabs.find(id); found != m_tabs.end()) return &found->second;
    if (!create) return nullptr;
    std::string name;
    int flag = 0;
    // A tab can be created only for a contact the owner can name; otherwise the caller gets null,
    // just as for a tab that was not to be created.
    if (!m_owner.GetContactInfo(id, name, flag)) return nullptr;
    return &const_cast<STSConversationTab&>(AddTab(id, name, flag));
}

// Searches by strip position, as the map is keyed by conversation. An index that no tab has, such
// as -1 for no selection, gives null.
STSConversationTab* TSConsoleDlg::TabAt(int index) {
    for (auto& [id, tab] : m_tabs)
        if (tab.tabIndex == index) return &tab;
    return nullptr;
}

void TSConsoleDlg::SelectConversation(int id) {
    STSConversationTab* tab = FindTab(id, true);
    if (!tab) return;
    // The old selection is read before the strip is changed, because SwitchConversation needs it
    // to store the unsent text in the right tab.
    const int before = m_strip ? static_cast<int>(SendMessage(m_strip, TCM_GETCURSEL, 0, 0)) : -1;
    if (m_strip) SendMessage(m_strip, TCM_SETCURSEL, static_cast<WPARAM>(tab->tabIndex), 0);
    // Called directly because TCM_SETCURSEL does not send TCN_SELCHANGE.
    SwitchConversation(before, tab->tabIndex);
    m_owner.StopBlinking(id);
}

bool TSConsoleDlg::SetConversationFlags(int id, int clear, int set, bool create) {
    if (id == kEverybody) return true;
    // The conversation on screen counts as seen, so its flags are left alone and it does not
    // become unread.
    if (id == m_current) {
        m_owner.StopBlinking(id);
        return true;
    }
    STSConversationTab* tab = FindTab(id, create);
    // A missing tab is a failure only if the caller wanted it created. With create false there is
    // simply nothing to update and the answer is true.
    if (!tab) return !create;
    // Clearing comes before setting, so a bit given in both masks ends up set.
    tab->flags = set | (tab->flags & ~clear);
    SetTabImage(*tab, RuleImage(*tab));
    if (m_strip) CTalkingSystemWindow::Repaint(m_strip);
    return true;
}

void TSConsoleDlg::HighlightConversation(int id) {
    if (id == m_current) {
        if (const Conversation* held = FindConversation(id))
            for (const STSMessage& message : *held) m_owner.AddUnread(id, message.id);
        m_owner.StopBlinking(id);
    }
    // Failure here means the owner has no data for the contact, so the id is kept until
    // SetContactFlags is called for it.
    if (!SetConversationFlags(id, 0, STSConversationTab::kUnread, true)) m_pending.insert(id);
}

bool TSConsoleDlg::SetContactFlags(int id, int clear, int set) {
    // The id is taken out before the highlight is repeated, as HighlightConversation puts it back
    // itself if the contact is still unknown.
    if (m_pending.erase(id)) HighlightConversation(id);
    return SetConversationFlags(id, clear, set, false);
}

void TSConsoleDlg::SwitchConversation(int from, int to) {
    // With from equal to to, the stored text and the log stay untouched and only the focus and the
    // file button are set below.
    if (from != to) {
        // The edit is shared by the tabs, so its text must be saved before the new tab's text
        // overwrites it. A from of -1 means there is no tab to save to.
        if (STSConversationTab* old = from != -1 ? TabAt(from) : nullptr) old->unsentText = EditText();
        if (STSConversationTab* tab = TabAt(to)) {
            m_current = tab->conversation;
            if (m_current != kEverybody) {
                tab->flags &= ~STSConversationTab::kUnread;
                // Puts the resting image back at once instead of leaving a blink image until the
                // next tick.
                SetTabImage(*tab, RuleImage(*tab));
            }
            ShowConversation(m_current, false);
            m_owner.StopBlinking(m_current);
            if (m_edit.m_hWnd) {
                SetWindowText(m_edit.m_hWnd, tab->unsentText.c_str());
                const auto end = static_cast<WPARAM>(tab->unsentText.size());
                // An empty selection at the end of the text puts the caret where typing was broken
                // off.
                SendMessage(m_edit.m_hWnd, EM_SETSEL, end, static_cast<LPARAM>(end));
                SendMessage(m_edit.m_hWnd, EM_SCROLLCARET, 0, 0);
            }
        }
    }
    if (m_edit.m_hWnd) SetFocus(m_edit.m_hWnd);
    if (m_hWnd) EnableWindow(GetDlgItem(IDC_TALK_SEND_FILE), m_current != kEverybody);
}

// Closes the gap a removed tab leaves: after index 2 goes, tabs 3 and 4 become 2 and 3. The
// removed tab must already be out of the map, or it would be shifted too and share an index with
// its neighbour.
void TSConsoleDlg::ShiftTabIndexes(int from) {
    for (auto& [id, tab] : m_tabs)
        if (tab.tabIndex >= from) --tab.tabIndex;
}

// Removes the tab together with its unsent text. The messages stay in the store, so a tab opened
// later for the same id shows them again.
void TSConsoleDlg::DeleteTab(int id) {
    const auto found = m_tabs.find(id);
    if (found == m_tabs.end() || id == kEverybody) return;
    const int index = found->second.tabIndex;
    // Has to be asked before TCM_DELETEITEM, which changes the selection.
    const bool wasCurrent = m_strip && SendMessage(m_strip, TCM_GETCURSEL, 0, 0) == index;
    m_tabs.erase(found);
    m_imageOf.erase(id);
    ShiftTabIndexes(index);
    if (!m_strip) return;
    SendMessage(m_strip, TCM_DELETEITEM, static_cast<WPARAM>(index), 0);
    // The strip selects its neighbour, and the console follows it.
    const int now = static_cast<int>(SendMessage(m_strip, TCM_GETCURSEL, 0, 0));
    if (wasCurrent) {
        m_current = -3;
        // A from of -1 keeps the closed tab's typed text from being saved into another tab, and
        // makes the switch run whatever index is now selected. With no selection left it goes to
        // index 0, Everybody's tab.
        SwitchConversation(-1, now < 0 ? 0 : now);
    }
    CTalkingSystemWindow::Repaint(m_strip);
}

void TSConsoleDlg::OnTabClose() {
    if (!m_strip) return;
    const int selected = static_cast<int>(SendMessage(m_strip, TCM_GETCURSEL, 0, 0));
    // Covers both -1, nothing selected, and 0, Everybody's tab.
    if (selected <= 0) return;
    if (const STSConversationTab* tab = TabAt(selected)) DeleteTab(tab->conversation);
}

void TSConsoleDlg::Tick() {
    for (auto& [id, tab] : m_tabs) {
        const int image = GetTabImage(id);
        // The second test lets a tab that is no longer unread finish its blink: without it, the
        // tab could keep the blink image.
        if ((tab.flags & STSConversationTab::kUnread) || image > kImageOffline) {
            const int normal = (tab.flags & STSConversationTab::kOnline) ? kImageOnline : kImageOffline;
            // Swaps two images without a separate phase flag: from the normal image the sum gives
            // kImageBlink, and from kImageBlink it gives the normal image again.
            SetTabImage(tab, normal - image + kImageBlink);
        }
    }
    if (m_strip) CTalkingSystemWindow::Repaint(m_strip);
}

// ---- the log ----

void TSConsoleDlg::ShowConversation(int id, bool append) {
    const HWND log = m_owner.GetLogWindow();
    // Redrawing is off while the log is cleared and filled, so that it does not flicker through
    // each added message.
    if (log) SendMessage(log, WM_SETREDRAW, FALSE, 0);
    if (!append) m_owner.ClearLog();
    if (const Conversation* held = FindConversation(id)) {
        for (const STSMessage& message : *held)
            // Marking changes nothing the set orders by.
            m_owner.MarkMessageRead(const_cast<STSMessage&>(message));
        if (append) {
            // Adds just the last message in the set's order, so append suits a log that already
            // shows the ones before it.
            if (!held->empty()) m_owner.AddToLog(*held->rbegin());
        } else {
            for (const STSMessage& message : *held) m_owner.AddToLog(message);
        }
        m_owner.EndLogUpdate();
    }
    if (log) SendMessage(log, WM_SETREDRAW, TRUE, 0);
}

void TSConsoleDlg::RemoveMessage(const STSMessage& message) {
    CTSMsgHolder::RemoveMessage(message);
    if (message.code1 == m_current) ShowConversation(m_current, false);
}

void TSConsoleDlg::RemoveConversation(int id) {
    CTSMsgHolder::RemoveConversation(id);
    // Items of the log keep pointers into the message store (see CTSMessageView), so the log is
    // filled again once the shown conversation has been removed.
    if (id == m_current) ShowConversation(m_current, false);
}

// ---- sending ----

std::string TSConsoleDlg::EditText() const {
    if (!m_edit.m_hWnd) return {};
    const int length = GetWindowTextLength(m_edit.m_hWnd);
    // One character more for the terminating null. GetWindowTextLength may report more than is
    // really copied, so the string is then cut to the count GetWindowText returns.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowText(m_edit.m_hWnd, text.data(), length + 1)));
    return text;
}

// Records a text sent to several people at once under the group's own conversation, as
// OnMessageRow files sent rows under their single addressee.
void TSConsoleDlg::AddLocalCopy(int conversation, const std::string& text) {
    const Conversation* held = FindConversation(conversation);
    // Numbers run on from the count of held messages: with four held, the copy is number 5.
    const int number = static_cast<int>(held ? held->size() : 0) + 1;
    STSMessagePart part;
    // Local ids never meet the server's.
    part.id = NextLocalId();
    part.messageNumber = number;
    part.code1 = conversation;
    part.code2 = m_server.GetCurrentClientId();
    part.kind = STSMessagePart::kSent;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    part.time = time;
    // A single block out of one, so the message is complete as soon as it is added.
    part.blockCount = part.blockNumber = 1;
    part.text = text;
    AddPart(part);
    ShowConversation(conversation, false);
}

void TSConsoleDlg::SendTyped() {
    const std::string text = EditText();
    // Blank text is not sent and stays in the edit.
    if (IsBlank(text)) return;
    SetWindowText(m_edit.m_hWnd, "");
    SetFocus(m_edit.m_hWnd);
    if (m_current == kMassMailing) {
        std::vector<int> ids;
        m_owner.GetSelectedContactIds(ids);
        for (int id : ids) m_owner.SendTextMessage(id, text);
        // One copy stands for the whole mailing, however many contacts it went to, and none is
        // made if no contact was selected.
        if (!ids.empty()) AddLocalCopy(kMassMailing, text);
        return;
    }
    m_owner.SendTextMessage(m_current, text);
    if (m_current == kEverybody) AddLocalCopy(kEverybody, text);
}

void TSConsoleDlg::SendFileToCurrent() {
    if (m_current == kEverybody) {
        if (app::IMessages* messages = MessagingServices().messages)
            messages->MessageBoxById(MB_OK, IDS_TALK_NO_CLIENT, IDS_TALK_ATTENTION);
        return;
    }
    m_owner.SendFile(m_current);
}

// ---- incoming rows ----

void TSConsoleDlg::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&, bool changed) {
    // A changed MESSAGES row is ignored, whereas changes to FILES_INFO matter: they carry a file's
    // new status or its removal.
    if (table.GetName() == "MESSAGES" && !changed)
        OnMessageRow(table, newRow, true);
    else if (table.GetName() == "FILES_INFO")
        OnFileInfoRow(table, newRow, changed);
}

// A received block belongs to the conversation with its sender, a sent one to the conversation with
// its addressee (the server stamps the user as the sender of what the user sent).
void TSConsoleDlg::OnMessageRow(const QvDb2::CTable& table, const QvDb2::CRow& row, bool notify) {
    // The required columns are read before AddPart, so a row that lacks one is logged and dropped
    // without leaving a partial message, and a reload goes on with the next row.
    try {
        const int id = static_cast<int>(Required(table, row, "I_RID"));
        if (CTalkingSystemWindow::IsMessageHidden(id)) return;
        const bool received = Required(table, row, "I_INCOMING_FLAG") == 1;
        const int client = static_cast<int>(Required(table, row, "I_CLIENT_NAME"));
        const int from = static_cast<int>(Required(table, row, "I_CODE_FROM"));
        STSMessagePart part;
        part.id = id;
        part.messageNumber = static_cast<int>(Required(table, row, "I_MESSAGE"));
        // Both directions end up under the other person. For user 7 and client 12, a received row
        // has from 12 and client 7, a sent one from 7 and client 12; both give code1 12 and code2
        // 7.
        part.code1 = received ? from : client;
        part.code2 = received ? client : from;
        part.kind = received ? STSMessagePart::kReceived : STSMessagePart::kSent;
        part.time = Text(table, row, "I_TIME");
        part.date = Text(table, row, "I_DATE");
        part.blockCount = static_cast<int>(Required(table, row, "I_BLOCK_QUANTITY"));
        part.blockNumber = static_cast<int>(Required(table, row, "I_BLOCK_NUMBER"));
        part.text = Text(table, row, "I_TEXT");
        // A table without this column counts its messages as unread.
        part.unread = Number(table, row, "I_UNREAD", 1) != 0;
        m_lastBlockQuantity = part.blockCount;
        m_owner.StopBlinking(m_current);
        AddPart(part);
        // Reloads pass notify as false and call HighlightUnread once at the end instead of
        // highlighting row by row.
        if (notify && received && part.unread) HighlightConversation(part.code1);
        if (part.code1 != m_current) return;
        // Shown once whole: blocks of several messages may arrive interleaved.
        if (const Conversation* held = FindConversation(part.code1))
            for (const STSMessage& message : *held)
                if (message.messageNumber == part.messageNumber && message.code2 == part.code2 &&
                    static_cast<int>(message.blocks.size()) >= message.blockCount) {
                    // For a message of three blocks, the log is left alone until three are held,
                    // and is then refilled.
                    ShowConversation(m_current, false);
                    break;
                }
    } catch (const Win32::CException& error) {
        m_server.GetHost().AddEvent(kEventError, error.GetMessage(), error.GetWhere());
    } catch (...) {
    }
}

// Turns a file event into a message of one block so that it appears in the conversation. The link
// is the number by which a notice is later matched to its entry in the file list.
void TSConsoleDlg::AddNotice(int id, int code1, int code2, int kind, const SLogFile& file, const std::string& text,
                             bool unread, int link) {
    STSMessagePart part;
    part.id = NextLocalId();
    part.messageNumber = id;
    part.code1 = code1;
    part.code2 = code2;
    part.kind = kind;
    part.time = file.time;
    part.date = file.date;
    part.blockCount = part.blockNumber = 1;
    part.text = text;
    part.unread = unread;
    part.fileLink = link;
    AddPart(part);
}

// I_FLAG decides the path. On a changed row, 3 removes the file and other values update it. On a
// new row, 2 and 3 are ignored, 1 starts the user's own upload, and the rest are listed as files
// with a notice in the conversation.
void TSConsoleDlg::OnFileInfoRow(const QvDb2::CTable& table, const QvDb2::CRow& row, bool changed) {
    const auto flag = static_cast<ULONG>(Number(table, row, "I_FLAG", 0));
    SLogFile file;
    file.id = Number(table, row, "I_RID", -1);
    file.size = static_cast<ULONG>(Number(table, row, "I_QUANTITY", 0));
    file.name = Text(table, row, "I_FULLNAME");
    file.status = Number(table, row, "I_STATUS", -1);
    file.fileType = Number(table, row, "I_FILETYPE", -1);
    const int from = static_cast<int>(Number(table, row, "I_CODE_FROM", -1));
    const int client = static_cast<int>(Number(table, row, "I_CLIENT_NAME", -1));
    const int self = m_server.GetCurrentClientId();
    Win32::CEventController<SLogFile>& files = m_owner.GetFileList();
    if (changed) {
        std::vector<SLogFile> copy;
        files.CopyAll(copy);
        // The copy counts from 0 but the list from its own first index: with a first index of 5,
        // copy element 2 is list entry 7.
        const int first = files.GetFirstIndex();
        for (std::size_t i = 0; i < copy.size(); ++i) {
            if (copy[i].id != file.id) continue;
            if (flag == 3) {
                files.RemoveAt(first + static_cast<int>(i));
                for (const auto& [key, conversation] : GetConversations())
                    for (const STSMessage& message : conversation)
                        if (message.kind == STSMessagePart::kFileNotice && message.fileLink == copy[i].linkNumber) {
                            // Returns straight after the deletion, because the loops are walking
                            // the very sets the message is deleted from.
                            m_owner.DeleteMessage(message);
                            return;
                        }
            } else {
                // Status and type are all that a change brings over; name, size and times stay as
                // first listed. A change to a file not in the list does nothing.
                copy[i].status = file.status;
                copy[i].fileType = file.fileType;
                files.ReplaceAt(first + static_cast<int>(i), copy[i]);
            }
            return;
        }
        return;
    }
    if (flag == 2 || flag == 3) return;
    if (flag == 1) {
        file.clientId = static_cast<ULONG>(from);
        file.flag = 1;
        file.time = Text(table, row, "I_TIME");
        file.date = Text(table, row, "I_DATE");
        // Only the user's own registration of this run goes; an acceptance seen again sends nothing.
        if (client != self || !m_owner.IsPendingUpload(file)) {
            // A file uploaded earlier is a mere repeat and passes silently; one the user never
            // sent is refused with an entry in the event log.
            if (!m_owner.WasUploaded(file.id))
                m_server.GetHost().AddEvent(kEventError,
                                            "Файл " + file.name + " не отправлялся пользователем: отправка отклонена.",
                                            "Переговорная система");
            return;
        }
        if (!m_owner.UploadFileBlocks(file)) return;
        // The client's own time was in place for the pending check and the upload; from here on
        // the notice shows the server's time.
        file.time = Text(table, row, "I_SERVER_TIME");
        file.date = Text(table, row, "I_SERVER_DATE");
        const Conversation* held = FindConversation(from);
        const int n = static_cast<int>(held ? held->size() : 0) + 1;
        AddNotice(n, from, client, STSMessagePart::kSent, file,
                  SizeText("Отправка файла %s. Размер %s.", file.name, file.size), false,
                  files.GetCount() - 1);
        HighlightConversation(from);
        ShowConversation(m_current, false);
        return;
    }
    // The record names its sender: the Files tab shows it and keeps the user from saving their own.
    file.clientId = static_cast<ULONG>(client == self ? from : self);
    file.flag = flag;
    file.time = Text(table, row, "I_SERVER_TIME");
    file.date = Text(table, row, "I_SERVER_DATE");
    // Taken before Add, so the number equals the count of files listed until now. The notice below
    // gets the same number as its link.
    file.linkNumber = files.GetCount();
    files.Add(file);
    const std::string text =
        SizeText(platform::ui::LoadStringText(IDS_TALK_FILE_RECEIVED).c_str(), file.name, file.size);
    const int conversation = client == self ? from : client;
    const Conversation* held = FindConversation(conversation);
    const int n = static_cast<int>(held ? held->size() : 0) + 1;
    if (client == self) {
        AddNotice(n, from, client, STSMessagePart::kFileNotice, file, text, true, file.linkNumber);
        if (SetConversationFlags(from, 0, STSConversationTab::kUnread, true)) {
            HighlightConversation(from);
            ShowConversation(m_current, false);
        } else {
            m_pending.insert(from);
            // The owner does not know this contact, so FindTab could not create the tab. It is
            // added here under its dictionary name, and this must come before SelectConversation,
            // which would otherwise find no tab and return.
            AddTab(from, m_server.GetDictionaryText("clients_list", CVarType(from)).GetString(),
                   STSConversationTab::kUnread);
            SelectConversation(from);
            ShowConversation(from, false);
        }
        return;
    }
    AddNotice(n, client, client, STSMessagePart::kFileNotice, file, text, false, file.linkNumber);
    if (!SetConversationFlags(client, 0, STSConversationTab::kUnread, true)) {
        AddTab(client, m_server.GetDictionaryText("clients_list", CVarType(client)).GetString(), 0);
        // Repeated now that the tab exists; the first attempt set no flag because there was no tab
        // to set it on.
        SetConversationFlags(client, 0, STSConversationTab::kUnread, false);
    }
    HighlightConversation(client);
    ShowConversation(m_current, false);
}

void TSConsoleDlg::OnRowDeleted(QvDb2::CTable& table, const QvDb2::CRow& row) {
    const int column = table.GetColumnIndex("I_CLIENT_NAME", -1);
    if (column < 0) return;
    const int id = static_cast<int>(row.GetField(column).GetLong());
    // A deleted client loses the contact entry and the tab; rows deleted from other tables have no
    // effect here.
    if (table.GetName() != "CLIENTS") return;
    if (m_owner.HasContact(id)) m_owner.HideContact(id);
    DeleteTab(id);
}

void TSConsoleDlg::HighlightUnread() {
    for (const auto& [key, conversation] : GetConversations())
        for (const STSMessage& message : conversation)
            if (message.kind == STSMessagePart::kReceived && message.unread &&
                !CTalkingSystemWindow::IsMessageRead(message.id)) {
                HighlightConversation(message.code1);
                m_owner.AddUnread(message.code1, message.id);
                // One unread message is enough to highlight a conversation, so the walk moves on
                // to the next.
                break;
            }
}

void TSConsoleDlg::ReloadMessages() {
    // Replaces only the message store base, keeping its name resolver. Tabs, their unsent texts
    // and m_current are left as they are.
    static_cast<CTSMsgHolder&>(*this) = CTSMsgHolder(GetNames());
    if (QvDb2::CTable* table = Table("MESSAGES"))
        table->ForEachRow([&](const QvDb2::CRow& row) { OnMessageRow(*table, row, false); });
    HighlightUnread();
}

// The notices of the files listed before go with them, so that a reload does not repeat them.
void TSConsoleDlg::ReloadFiles() {
    std::vector<STSMessage> notices;
    for (const auto& [key, conversation] : GetConversations())
        for (const STSMessage& message : conversation)
            if (message.kind == STSMessagePart::kFileNotice) notices.push_back(message);
    // The notices were copied first because removing them changes the sets being walked. The base
    // method is called on purpose: the override would refill the log after every notice of the
    // shown conversation.
    for (const STSMessage& notice : notices) CTSMsgHolder::RemoveMessage(notice);
    m_owner.GetFileList().Clear();
    if (QvDb2::CTable* table = Table("FILES_INFO"))
        table->ForEachRow([&](const QvDb2::CRow& row) { OnFileInfoRow(*table, row, false); });
    HighlightUnread();
}

// ---- messages ----

BOOL TSConsoleDlg::OnCommand(WORD id, WORD code, HWND control) {
    switch (id) {
        case IDC_TALK_SEND:
            if (code == BN_CLICKED) SendTyped();
            return TRUE;
        case IDC_TALK_SEND_FILE:
            if (code == BN_CLICKED) SendFileToCurrent();
            return TRUE;
        case kPrintCommand:
            // Printing is left to the main window; the console just posts the request, and does
            // nothing if the window service is absent.
            if (app::IMainWindowServices* window = MessagingServices().window)
                window->PostToMainWindow(kPrintRequest, 0, 0);
            return TRUE;
        default:
            return Dialog::OnCommand(id, code, control);
    }
}

BOOL TSConsoleDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        LRESULT& result) {
    switch (message) {
        case WM_NOTIFY: {
            auto& header = *reinterpret_cast<NMHDR*>(lParam);
            if (header.hwndFrom != m_strip) break;
            if (header.code == TCN_SELCHANGE) {
                const STSConversationTab* was = nullptr;
                // The strip has already moved its selection when TCN_SELCHANGE arrives, so the tab
                // being left is found through m_current.
                for (const auto& [id, tab] : m_tabs)
                    if (id == m_current) was = &tab;
                SwitchConversation(was ? was->tabIndex : -1,
                                   static_cast<int>(SendMessage(m_strip, TCM_GETCURSEL, 0, 0)));
            } else if (header.code == TCN_CLOSE) {
                const int asked = reinterpret_cast<NMTCITEMS&>(header).item;
                // Index 0 is Everybody's tab, which stays open.
                if (asked > 0)
                    if (const STSConversationTab* tab = TabAt(asked)) DeleteTab(tab->conversation);
            } else if (header.code == NM_DBLCLK) {
                OnTabClose();
            }
            result = 0;
            return TRUE;
        }
        case WM_TIMER:
            if (wParam == kBlinkTimer) Tick();
            result = 0;
            return TRUE;
        case WM_LBUTTONDOWN:
            CTalkingSystemWindow::StopNewMessageSound();
            result = 0;
            return TRUE;
        case WM_KEYDOWN:
            // Keys that land on the dialog itself are handed to the edit.
            if (m_edit.m_hWnd) SendMessage(m_edit.m_hWnd, WM_KEYDOWN, wParam, 0);
            result = 0;
            return TRUE;
        case CSendEdit::kSendMessage:
            SendTyped();
            result = 0;
            return TRUE;
        case kPrintPopup: {
            const HMENU menu = CreatePopupMenu();
            AppendMenu(menu, MF_STRING, kPrintCommand, "Печать");
            POINT at{};
            GetCursorPos(&at);
            // Without TPM_RETURNCMD the choice comes back as a WM_COMMAND to this window and is
            // handled in OnCommand. The call returns once the menu has closed, so the menu can be
            // destroyed right after it.
            TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON, AdjustPointXToWorkArea(at.x, at.y), at.y, 0,
                           m_hWnd, nullptr);
            DestroyMenu(menu);
            result = 0;
            return TRUE;
        }
        default:
            break;
    }
    // The resizer sees the messages not fully handled above, and the base class still gets them
    // afterwards.
    m_resize.OnMessage(message, wParam, lParam, result);
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}
