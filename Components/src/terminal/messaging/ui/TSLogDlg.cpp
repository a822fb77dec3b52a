/*
 * Shows the messages of one conversation in a list box and turns clicks on it into copying,
 * deleting and saving. A right click first selects the item under the pointer, because the menu
 * commands work on the list's current selection and not on a position. Deleting has two halves:
 * the rows of the server's MESSAGES table are hidden and deleted here, then the owner window drops
 * the message or conversation from its panes. A file notice leads to a file through the link
 * number in the owner's file list, and the owner does the saving.
 */
#include "terminal/messaging/ui/TSLogDlg.h"

#include "platform/text/Text.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/foundation/ui/WorkArea.h"
#include "terminal/messaging/MessagingServices.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/messaging/ui/TalkingSystemWindow.h"
#include "terminal/res/messaging/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"

TSLogDlg::TSLogDlg(CTalkingSystemWindow& owner, CServerController& server)
    : Dialog(IDD_TALK_LOG), m_owner(owner), m_server(server) {}

// The window goes while m_list and m_resize still exist, since members are destroyed after this
// body and the messages of the destruction still pass through them.
TSLogDlg::~TSLogDlg() {
    if (m_hWnd) DestroyWindow();
}

BOOL TSLogDlg::OnInitDialog(HWND, LPARAM) {
    // Attaches m_list to the control from the dialog template. The owner window tests this handle
    // to learn whether the log can take messages yet.
    m_list.SubclassWindow(GetDlgItem(IDC_TALK_LOG));
    m_list.InitMetrics();
    m_resize.Init(m_hWnd, {{IDC_TALK_LOG, DLSZ_SIZE_X | DLSZ_SIZE_Y}}, false, false, true);
    return TRUE;
}

void TSLogDlg::SelectLast() {
    const int count = static_cast<int>(SendMessage(m_list.m_hWnd, LB_GETCOUNT, 0, 0));
    // An empty list (0) and a failed query (-1) both leave the selection alone; five items select
    // index 4.
    if (count > 0) m_list.SelectItem(count - 1);
}

// False for another kind of message, for a link the list no longer holds and for the user's own
// file. In that last case `file` is filled all the same, so callers must go by the result.
bool TSLogDlg::NoticeFile(const STSMessage& message, SLogFile& file) const {
    if (message.kind != STSMessagePart::kFileNotice) return false;
    std::vector<SLogFile> files;
    m_owner.GetFileList().CopyAll(files);
    for (const SLogFile& record : files)
        if (record.linkNumber == message.fileLink) {
            file = record;
            return static_cast<LONG>(record.clientId) != m_server.GetCurrentClientId();
        }
    return false;
}

// With `hit` set, the clicked item must already be selected, as OnContextMenu does. The order here
// is the order of the menu: a notice of someone else's file gives 5003, 5004, 5005, 5007, 5006,
// and a click beside the items gives 5006 alone.
std::vector<UINT> TSLogDlg::MenuCommands(bool hit) const {
    std::vector<UINT> commands;
    if (hit) {
        commands = {kCopyText, kCopyMessage, kDeleteMessage};
        SLogFile file;
        if (NoticeFile(m_list.GetSelectedMessage(), file)) commands.push_back(kSaveFile);
    }
    commands.push_back(kDeleteHistory);
    return commands;
}

void TSLogDlg::OnContextMenu(POINT screen) {
    bool hit = false;
    const int count = static_cast<int>(SendMessage(m_list.m_hWnd, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count && !hit; ++i) {
        RECT item{};
        // The rectangle comes in the list's client coordinates while the click is in screen ones,
        // hence the conversion of both corners.
        SendMessage(m_list.m_hWnd, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        POINT corner{item.left, item.top}, end{item.right, item.bottom};
        ClientToScreen(m_list.m_hWnd, &corner);
        ClientToScreen(m_list.m_hWnd, &end);
        // The right and bottom edges are excluded, so a point on the border of two items belongs
        // to just one.
        if (screen.x >= corner.x && screen.x < end.x && screen.y >= corner.y && screen.y < end.y) {
            m_list.SelectItem(i);
            hit = true;
        }
    }
    const std::pair<UINT, const char*> texts[] = {{kCopyText, "Копировать текст"},
                                                  {kCopyMessage, "Копировать сообщение"},
                                                  {kDeleteMessage, "Удалить сообщение"},
                                                  {kSaveFile, "Сохранить файл"},
                                                  {kDeleteHistory, "Удалить всю историю"}};
    const HMENU menu = CreatePopupMenu();
    for (UINT command : MenuCommands(hit))
        for (const auto& [id, text] : texts)
            if (id == command) AppendMenu(menu, MF_STRING, id, text);
    // Without TPM_RETURNCMD the choice arrives as a WM_COMMAND to this dialog, where OnCommand
    // passes it to OnMenuCommand.
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, AdjustPointXToWorkArea(screen.x, screen.y),
                   screen.y, 0, m_hWnd, nullptr);
    DestroyMenu(menu);
}

// Only the OEM text goes to the clipboard; the platform hands it to the desktop as text too.
void TSLogDlg::Copy(const std::string& text) {
    const std::string oem = platform::text::Cp1251ToCp866(text);
    if (!OpenClipboard(m_hWnd)) return;
    // Emptying makes this window the clipboard's owner and must come before new data is set.
    EmptyClipboard();
    // The extra byte is the terminating null that clipboard text formats require.
    SetClipboardBlock(CF_OEMTEXT, oem.c_str(), oem.size() + 1);
    CloseClipboard();
}

// Every block of the message is a row of its own: all of them go, and all stay hidden, so that no
// block comes back alone with a reload. A copy the terminal made itself has no rows.
void TSLogDlg::DeleteOnServer(const STSMessage& message) {
    if (message.id < 0 || message.code1 == -1) return;
    // Hidden before the table is looked up, so the message stays away even when there is no table
    // to delete from.
    CTalkingSystemWindow::HideMessage(message.id);
    QvDb2::CDataSource* source = m_server.GetDataSource();
    QvDb2::CTable* table = source ? source->FindTable("MESSAGES") : nullptr;
    if (!table) return;
    // The two codes swap columns with the direction. With code1 7 and code2 3, a received message
    // matches I_CODE_FROM 7 and I_CLIENT_NAME 3, any other kind I_CODE_FROM 3 and I_CLIENT_NAME 7.
    const bool received = message.kind == STSMessagePart::kReceived;
    const int rid = table->GetColumnIndex("I_RID", -1);
    const int number = table->GetColumnIndex("I_MESSAGE", -1);
    const int from = table->GetColumnIndex("I_CODE_FROM", -1);
    const int client = table->GetColumnIndex("I_CLIENT_NAME", -1);
    // The message's own row is listed from the start, so it goes even if a column for finding its
    // other blocks is lacking; the search skips it to avoid a duplicate.
    std::vector<std::int64_t> keys{message.id};
    if (rid >= 0 && number >= 0 && from >= 0 && client >= 0)
        table->ForEachRow([&](const QvDb2::CRow& row) {
            const int rowFrom = static_cast<int>(row.GetField(from).GetLong());
            const int rowClient = static_cast<int>(row.GetField(client).GetLong());
            if (row.GetField(number).GetLong() == message.messageNumber &&
                (received ? rowFrom : rowClient) == message.code1 &&
                (received ? rowClient : rowFrom) == message.code2 &&
                row.GetField(rid).GetLong() != message.id)
                keys.push_back(row.GetField(rid).GetLong());
        });
    // Rows are deleted only after the walk has ended, so the table doesn't change under
    // ForEachRow.
    for (std::int64_t key : keys) {
        CTalkingSystemWindow::HideMessage(static_cast<int>(key));
        table->DeleteRowByKey(key);
    }
}

void TSLogDlg::OnMenuCommand(UINT command) {
    // LB_GETCURSEL gives -1 without a selection. Deleting the history is the one command that
    // needs none.
    const bool selected = m_list.m_hWnd && SendMessage(m_list.m_hWnd, LB_GETCURSEL, 0, 0) >= 0;
    switch (command) {
        case kCopyText:
            if (selected) Copy(m_list.GetSelectedText());
            break;
        case kCopyMessage:
            if (selected) {
                const std::string header = m_list.GetSelectedHeader();
                // A message without a header is copied as bare text, with no leading space.
                Copy(header.empty() ? m_list.GetSelectedText() : header + " " + m_list.GetSelectedText());
            }
            break;
        case kDeleteMessage:
            if (selected) {
                // Held by value, because it is still in use while the owner takes the message out
                // of its panes.
                const STSMessage message = m_list.GetSelectedMessage();
                DeleteOnServer(message);
                m_owner.DeleteMessage(message);
            }
            break;
        case kDeleteHistory: {
            const std::vector<CTSMessageView>& views = m_list.GetViews();
            if (views.empty()) break;
            app::IMessages* messages = MessagingServices().messages;
            // Without the message service the question can't be asked, and then nothing is
            // deleted.
            if (!messages || messages->MessageBoxText(
                                 m_hWnd, "Удалить всю историю переписки? Ее нельзя будет восстановить.",
                                 "Переговорная система", MB_YESNO | MB_ICONQUESTION) != IDYES)
                break;
            // Copies: deleting rows draws nothing, but the views point into the store.
            std::vector<STSMessage> held;
            for (const CTSMessageView& view : views)
                if (const STSMessage* message = view.GetMessage()) held.push_back(*message);
            // The log shows a single conversation, so the first message's code1 names it for all.
            const int conversation = held.empty() ? -1 : held.front().code1;
            for (const STSMessage& message : held) DeleteOnServer(message);
            m_owner.DeleteConversation(conversation);
            break;
        }
        case kSaveFile: {
            SLogFile file;
            // Looked up again, since the file list may have changed after the menu was built.
            if (selected && NoticeFile(m_list.GetSelectedMessage(), file)) {
                m_owner.SetSelectedFile(file);
                m_owner.SaveSelectedFile();
            }
            break;
        }
        default:
            break;
    }
}

void TSLogDlg::OnSelChange() {
    const int index = static_cast<int>(SendMessage(m_list.m_hWnd, LB_GETCURSEL, 0, 0));
    if (index < 0) return;
    m_list.SetHighlight(index);
    const STSMessage message = m_list.GetSelectedMessage();
    if (message.kind == STSMessagePart::kFileNotice) m_owner.ShowFile(message.fileLink);
}

BOOL TSLogDlg::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_TALK_LOG) {
        if (code == LBN_SELCHANGE) OnSelChange();
        return TRUE;
    }
    // The range is wider than the menu's 5003 to 5007; an id without a case does nothing but still
    // counts as handled.
    if (id >= 5000 && id <= 5100) {
        OnMenuCommand(id);
        return TRUE;
    }
    return Dialog::OnCommand(id, code, control);
}

BOOL TSLogDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    LRESULT& result) {
    // The list draws its own items, so its drawing messages are offered to it before anything
    // else.
    if (m_list.ForwardOwnerDraw(message, wParam, lParam, result)) return TRUE;
    switch (message) {
        case WM_CONTEXTMENU:
            // The signed casts keep positions on a monitor left of or above the primary one:
            // 0xFFF6 is -10, not 65526.
            OnContextMenu({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            result = 0;
            return TRUE;
        case WM_LBUTTONDOWN:
            CTalkingSystemWindow::StopNewMessageSound();
            result = 0;
            return TRUE;
        default:
            break;
    }
    // The resizer only looks on; whatever it does, the base class still gets the message.
    m_resize.OnMessage(message, wParam, lParam, result);
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}
