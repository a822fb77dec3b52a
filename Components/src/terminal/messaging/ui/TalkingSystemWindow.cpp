/*
 * Runs a chat window of contacts, log and console panes, and sends texts and files by adding rows
 * to the server's tables. A file passes through three stages: RegisterUpload announces it and
 * remembers its path, UploadFileBlocks matches the server's acceptance to that memory and reads
 * the content, and SendUploadSlice sends it piece by piece, driven by messages the window posts to
 * itself. The read and hidden ids and the registered files are shared by all windows of the
 * process, while the queue of running uploads belongs to one window. The panes call back into this
 * window, which forwards each call to the pane that holds the data.
 */
#include "terminal/messaging/ui/TalkingSystemWindow.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/kernel/File.h"
#include "platform/kernel/Time.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Splitter.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/foundation/Base64.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/ui/DialogOwner.h"
#include "terminal/messaging/FileLog.h"
#include "terminal/messaging/MessagingServices.h"
#include "terminal/messaging/ui/TSConsoleDlg.h"
#include "terminal/messaging/ui/TSContactListDlg.h"
#include "terminal/messaging/ui/TSLogDlg.h"
#include "terminal/res/Resource.h"
#include "terminal/res/messaging/Resource.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"

namespace {

// The clip styles keep the window and its splitters from painting over their children and
// siblings.
constexpr DWORD kPaneStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// The query the main window sends its active child.
constexpr UINT kActiveChildQuery = 0x0400 + 62;

const FileFilter kAllFiles = {{"Все файлы (*.*)", "*.*"}};
// Filled in this order, one encoded chunk each. SendUploadSlice indexes the array up to
// kChunksPerRow, so the two must agree.
constexpr const char* kUploadSlots[] = {"I_TEXT", "I_TEXT2", "I_TEXT3", "I_TEXT4", "I_TEXT5"};
constexpr const char* kCannotOpen = "Невозможно открыть файл.";

// Read in this run, by I_RID, for every talking-system window.
std::set<int>& ReadIds() {
    // Ids are only added, so a message read in one window stays read after that window closes.
    static std::set<int> ids;
    return ids;
}

// Deleted by the user in this run, by I_RID.
std::set<int>& HiddenIds() {
    static std::set<int> ids;
    return ids;
}

// The accepted FILES_INFO rows whose upload started in this run, by server.
std::set<std::pair<const CServerController*, LONG>>& UploadedIds() {
    // The server is part of the key because two servers may give out the same id. An entry
    // outlives its upload, ended or failed.
    static std::set<std::pair<const CServerController*, LONG>> ids;
    return ids;
}

// A file registered for sending in this run, waiting for the server to accept it, then for its
// upload to end; the FILES_INFO id of its acceptance keeps a second window from sending it again.
struct SPickedFile {
    // Compared by address only, to tell servers apart.
    const CServerController* server;
    std::string path;
    std::string title;
    ULONG addressee;
    ULONG size;
    // Negative while the registration waits; UploadFileBlocks stores the accepted id, which takes
    // the entry out of later matching.
    LONG acceptedId = -1;
};

// For every talking-system window: a registration may be accepted while another window is open.
std::vector<SPickedFile>& PickedFiles() {
    // Adding or erasing an entry may move the others, so no iterator or reference into the list
    // may be kept across such a call.
    static std::vector<SPickedFile> files;
    return files;
}

// Gives PickedFiles().end() when no entry of this server carries the id.
std::vector<SPickedFile>::iterator FindAccepted(const CServerController& server, LONG id) {
    std::vector<SPickedFile>& picked = PickedFiles();
    return std::find_if(picked.begin(), picked.end(), [&](const SPickedFile& entry) {
        return entry.server == &server && entry.acceptedId == id;
    });
}

// A FILES table that can hold the content: its file id, block number and all five slots.
bool HasUploadColumns(const QvDb2::CTable* table) {
    // A null table is answered with false, so a lookup's result can be passed in untested.
    if (!table || table->GetColumnIndex("I_FILE", -1) < 0 || table->GetColumnIndex("I_BLOCK_NUMBER", -1) < 0)
        return false;
    return std::all_of(std::begin(kUploadSlots), std::end(kUploadSlots),
                       [table](const char* slot) { return table->GetColumnIndex(slot, -1) >= 0; });
}

// Does nothing for an unknown id, so a repeated call is harmless. UploadedIds keeps its entry.
void ForgetUpload(const CServerController& server, LONG id) {
    const auto found = FindAccepted(server, id);
    if (found != PickedFiles().end()) PickedFiles().erase(found);
}

std::string BaseName(const std::string& path) {
    // Both separators count: "C:\docs\a.txt" gives "a.txt", and a bare name comes back unchanged.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file's creation time as the user's clock showed it: "hh:mm:ss" and "dd.mm.yyyy".
void CreationTime(HANDLE file, std::string& time, std::string& date) {
    // If a step fails, both strings keep what the caller put in them.
    FILETIME created{}, local{};
    SYSTEMTIME parts{};
    if (!GetFileTime(file, &created, nullptr, nullptr) || !FileTimeToLocalFileTime(&created, &local) ||
        !FileTimeToSystemTime(&local, &parts))
        return;
    char text[24];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", parts.wHour, parts.wMinute, parts.wSecond);
    time = text;
    std::snprintf(text, sizeof text, "%02d.%02d.%02d", parts.wDay, parts.wMonth, parts.wYear);
    date = text;
}

// Exactly `size` bytes of the file, or false.
bool ReadWhole(const std::string& path, ULONG size, std::vector<BYTE>& bytes, bool& opened) {
    const HANDLE file = CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    // Tells the caller which error to show: a file that can't be opened or one that can't be read
    // as registered.
    opened = file != INVALID_HANDLE_VALUE;
    if (!opened) return false;
    // For a registered size of 100 the buffer takes 101 bytes. A file grown to 150 fills all 101
    // and one cut to 80 gives 80; both differ from 100 and fail. An empty file reads 0 of 1 byte
    // and passes.
    bytes.assign(size + std::size_t{1}, 0);
    std::size_t total = 0;
    DWORD read = 0;
    bool failed = false;
    // One byte past the size tells a file that grew since its registration.
    while (total < bytes.size()) {
        if (!ReadFile(file, bytes.data() + total, static_cast<DWORD>(bytes.size() - total), &read, nullptr)) {
            failed = true;
            break;
        }
        // A successful read of no bytes is the end of the file; a short read just goes round
        // again.
        if (read == 0) break;
        total += read;
    }
    CloseHandle(file);
    bytes.resize(std::min(total, bytes.size()));
    return !failed && total == size;
}

}  // namespace

CTalkingSystemWindow::CTalkingSystemWindow(CServerController& server, TSNameResolver names,
                                           std::function<std::time_t()> clock)
    : m_server(server), m_clock(std::move(clock)) {
    // Authors go by the names the contact list shows them with (the operator included, whom the
    // dictionary may not name); a code the list lacks by the program's resolver.
    m_names = [this, given = std::move(names)](int code) {
        // m_contacts is tested because this function exists before the contact list does and may
        // be called while the panes are being destroyed. It captures the window, so it must not
        // outlive it.
        std::string name;
        int flag = 0;
        if (m_contacts && m_contacts->GetContactInfo(code, name, flag) && !name.empty()) return name;
        return given ? given(code) : std::to_string(code);
    };
    // The resources are registered before the caption is loaded from them.
    res::RegisterAll();
    m_savedName = platform::ui::LoadStringText(IDS_TALKING_SYSTEM);
    m_title = m_savedName;
    // Only the pane objects are made here; their windows follow in CreateViewWindow.
    m_contacts = std::make_unique<TSContactListDlg>(*this, server);
    m_logDialog = std::make_unique<TSLogDlg>(*this, server);
    m_console = std::make_unique<TSConsoleDlg>(*this, server, m_names);
}

CTalkingSystemWindow::~CTalkingSystemWindow() {
    // Uploads still queued die with the window, so their entries in the shared list go too.
    // Registrations not yet accepted stay for another window to pick up.
    for (const SUpload& upload : m_uploads) ForgetUpload(m_server, upload.file.id);
    // The panes go before the window, whose calls they make.
    m_console.reset();
    m_logDialog.reset();
    m_contacts.reset();
    if (m_hWnd) DestroyWindow();
}

// Null without a data source, so the result is tested before use. The table is looked up anew each
// time and not kept between calls.
QvDb2::CTable* CTalkingSystemWindow::ServerTable(const char* name) const {
    QvDb2::CDataSource* source = m_server.GetDataSource();
    return source ? source->GetTable(name) : nullptr;
}

void CTalkingSystemWindow::StopNewMessageSound() {
    if (app::IMainWindowServices* window = MessagingServices().window)
        if (CContinuousSoundController* player = window->GetSoundPlayer()) player->StopSound(1, "");
}

void CTalkingSystemWindow::Repaint(HWND control) {
    // InvalidateRect with a null handle would repaint every window on the screen.
    if (!control) return;
    InvalidateRect(control, nullptr, TRUE);
    // Paints at once instead of waiting for the queue to run empty.
    UpdateWindow(control);
}

bool CTalkingSystemWindow::IsMessageRead(int id) { return ReadIds().count(id) > 0; }
bool CTalkingSystemWindow::IsMessageHidden(int id) { return HiddenIds().count(id) > 0; }
void CTalkingSystemWindow::HideMessage(int id) { HiddenIds().insert(id); }

// Cuts the text into MESSAGES rows that share one message number. A text two and a half blocks
// long gives three rows, numbered 1 to 3, each with a quantity of 3. An empty text sends nothing.
void CTalkingSystemWindow::SendTextMessage(int addressee, const std::string& text) {
    QvDb2::CTable* table = ServerTable("MESSAGES");
    if (!table || text.empty()) return;
    // Each contact gets a message of its own, with a number from that contact's own sequence.
    if (addressee == kEverybody) {
        std::vector<int> everybody;
        m_contacts->GetAllContactIds(everybody);
        for (int id : everybody) SendTextMessage(id, text);
        return;
    }
    const std::time_t now = m_clock ? m_clock() : std::time(nullptr);
    // Two messages to one addressee never share a number: the later one takes the next second.
    std::time_t& last = m_lastNumbers[addressee];
    // With 1000 used last, a clock at 1000 or set back to 990 gives 1001, and one at 1005 gives
    // 1005. An addressee without an entry starts from 0, so the clock decides.
    const std::time_t number = std::max(now, last + 1);
    last = number;
    // Rounds up, so a last, partly filled block is counted.
    const int count = static_cast<int>((text.size() + kBlockCharacters - 1) / kBlockCharacters);
    for (int block = 0; block < count; ++block) {
        QvDb2::CRow row(*table);
        // In an outgoing row this column holds the addressee; deletion in the log relies on that
        // to find the message's blocks.
        row.TrySetField(*table, "I_CLIENT_NAME", CVarType(static_cast<unsigned>(addressee)));
        row.TrySetField(*table, "I_MESSAGE", CVarType(static_cast<unsigned>(number)));
        row.TrySetField(*table, "I_BLOCK_NUMBER", CVarType(block + 1));
        row.TrySetField(*table, "I_BLOCK_QUANTITY", CVarType(count));
        const std::string piece =
            text.substr(static_cast<size_t>(block) * kBlockCharacters, kBlockCharacters);
        row.TrySetField(*table, "I_TEXT", CVarType(piece.c_str()));
        table->AddRow(row);
    }
}

void CTalkingSystemWindow::MarkMessageRead(STSMessage& message) {
    // Recorded before any check, so the message counts as read in every window even if the server
    // can't be told.
    ReadIds().insert(message.id);
    // A copy or notice the terminal made has a local id that names no row of the server.
    if (!message.unread || message.IsLocal()) return;
    QvDb2::CTable* table = ServerTable("MESSAGES");
    if (!table || table->GetColumnIndex("I_RID", -1) < 0 || table->GetColumnIndex("I_UNREAD", -1) < 0) return;
    // The row carries just the key and the changed flag.
    QvDb2::CRow row(*table);
    row.TrySetField(*table, "I_RID", CVarType(static_cast<unsigned>(message.id)));
    row.TrySetField(*table, "I_UNREAD", CVarType(0));
    table->UpdateRow(row);
    // Cleared only once the update has been made; without a usable table the message stays unread
    // and a later call tries again.
    message.unread = 0;
}

void CTalkingSystemWindow::SendFile(int addressee) {
    std::string path;
    const HWND owner = ActiveWindowOr(m_hWnd);
    if (!ChooseOpenFile(owner, kAllFiles, path, "Выбор файла для отправки...")) return;
    RegisterUpload(addressee, path);
}

// Announces the file in FILES_INFO and remembers where it lies. True means the row was added, not
// that any content was sent: that waits for the server's acceptance and UploadFileBlocks.
bool CTalkingSystemWindow::RegisterUpload(int addressee, const std::string& path) {
    const HANDLE file = CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        FailUpload(kCannotOpen);
        return false;
    }
    LARGE_INTEGER size{};
    const bool sized = GetFileSizeEx(file, &size);
    std::string time, date;
    CreationTime(file, time, date);
    // Closed before the results are judged, so no early return leaves the handle open.
    CloseHandle(file);
    if (!sized) {
        FailUpload(kCannotOpen);
        return false;
    }
    // Tested on the 64-bit size, before it is narrowed to ULONG below.
    if (size.QuadPart < 0 || size.QuadPart > static_cast<long long>(kLargestFile)) {
        FailUpload("Размер файла больше 5Мб. Отправка невозможна.");
        return false;
    }
    QvDb2::CTable* table = ServerTable("FILES_INFO");
    if (!table) return false;
    SPickedFile picked{&m_server, path, BaseName(path), static_cast<ULONG>(addressee),
                       static_cast<ULONG>(size.QuadPart)};
    QvDb2::CRow row(*table);
    // A registration carries the addressee in this column. The acceptance is matched by the same
    // number, as clientId, together with name and size.
    row.TrySetField(*table, "I_CODE_FROM", CVarType(static_cast<unsigned>(picked.addressee)));
    row.TrySetField(*table, "I_FULLNAME", CVarType(picked.title.c_str()));
    row.TrySetField(*table, "I_QUANTITY", CVarType(static_cast<unsigned>(picked.size)));
    row.TrySetField(*table, "I_TIME", CVarType(time.c_str()));
    row.TrySetField(*table, "I_DATE", CVarType(date.c_str()));
    row.TrySetField(*table, "I_STATUS", CVarType(static_cast<int>(kUploadRegistration)));
    // Remembered before the row goes out, so an acceptance can't arrive ahead of the entry it must
    // match. The move empties `picked`, so the row has to be filled first.
    PickedFiles().push_back(std::move(picked));
    table->AddRow(row);
    return true;
}

// Uses the same conditions as the search in UploadFileBlocks; the two must change together, or a
// file reported as pending would find no entry there.
bool CTalkingSystemWindow::IsPendingUpload(const SLogFile& file) const {
    const std::vector<SPickedFile>& picked = PickedFiles();
    return std::any_of(picked.begin(), picked.end(), [&](const SPickedFile& entry) {
        return entry.server == &m_server && entry.acceptedId < 0 && entry.title == file.name &&
               entry.addressee == file.clientId && entry.size == file.size;
    });
}

// Stays true after the upload has ended or failed, until ForgetTalkingUploads empties the set.
bool CTalkingSystemWindow::WasUploaded(LONG id) const { return UploadedIds().count({&m_server, id}) > 0; }

// Clears the shared lists only. An upload already in a window's queue holds its own bytes and
// carries on.
void ForgetTalkingUploads() {
    PickedFiles().clear();
    UploadedIds().clear();
}

// Takes the accepted FILES_INFO record, finds the registration behind it, reads the whole file and
// queues it. A failure after the match drops the registration, so the user has to send the file
// again.
bool CTalkingSystemWindow::UploadFileBlocks(SLogFile file) {
    // The first registration that fits: two files of one title are told apart by their addressee
    // and size, and the same file sent twice is accepted twice.
    std::vector<SPickedFile>& picked = PickedFiles();
    const auto found = std::find_if(picked.begin(), picked.end(), [&](const SPickedFile& entry) {
        return entry.server == &m_server && entry.acceptedId < 0 && entry.title == file.name &&
               entry.addressee == file.clientId && entry.size == file.size;
    });
    if (found == picked.end()) {
        FailUpload(kCannotOpen);
        return false;
    }
    // From here the entry no longer counts as pending, so a second acceptance of the same file
    // takes the next entry.
    found->acceptedId = file.id;
    UploadedIds().insert({&m_server, file.id});
    // Copied because ForgetUpload erases the entry that `found` points to, while the error text
    // still needs the path.
    const std::string path = found->path;
    if (!HasUploadColumns(ServerTable("FILES"))) {
        ForgetUpload(m_server, file.id);
        FailUpload("Сервер не принимает содержимое файлов. Отправка файла " + file.name + " невозможна.");
        return false;
    }
    SUpload upload;
    bool opened = false;
    // The content is held in memory from now on, so later changes to the file don't reach the
    // upload.
    if (!ReadWhole(path, file.size, upload.bytes, opened)) {
        ForgetUpload(m_server, file.id);
        FailUpload(opened ? "Ошибка чтения файла " + path + ". Отправка невозможна." : kCannotOpen);
        return false;
    }
    upload.file = std::move(file);
    m_uploads.push_back(std::move(upload));
    // Without a window there is no one to post to, so everything is sent right here. With one, a
    // single slice message is under way at a time, however many files are queued.
    if (!m_hWnd) {
        while (!m_uploads.empty()) SendUploadSlice();
    } else if (!m_slicePosted) {
        m_slicePosted = PostMessage(m_hWnd, kUploadSliceMessage, 0, 0);
    }
    return true;
}

// Sends part of the first upload in the queue; the next file starts only when this one has left
// it.
void CTalkingSystemWindow::SendUploadSlice() {
    if (m_uploads.empty()) return;
    SUpload& upload = m_uploads.front();
    QvDb2::CTable* table = ServerTable("FILES");
    // Checked for every slice, since the connection may drop between two of them. Only the first
    // upload is given up; those behind it get their own turn.
    if (!m_server.IsLoggedIn() || !HasUploadColumns(table)) {
        const std::string name = upload.file.name;
        ForgetUpload(m_server, upload.file.id);
        m_uploads.pop_front();
        FailUpload("Соединение с сервером прервано. Отправка файла " + name + " не завершена.");
    } else {
        // The columns once a slice, the slots moved into the row: the encoding is most of the work.
        const int client = table->GetColumnIndex("I_CLIENT_NAME", -1);
        const int file = table->GetColumnIndex("I_FILE", -1);
        const int block = table->GetColumnIndex("I_BLOCK_NUMBER", -1);
        int slots[kChunksPerRow];
        for (int k = 0; k < kChunksPerRow; ++k) slots[k] = table->GetColumnIndex(kUploadSlots[k], -1);
        std::vector<BYTE> encoded;
        // An upload with 12 chunks left and five slots a row fills rows of 5, 5 and 2, and the
        // unused slots of the last row stay unset. If the row limit comes first, `sent` and
        // `block` hold the place for the next slice.
        for (std::size_t rows = 0; rows < kRowsPerSlice && upload.sent < upload.bytes.size(); ++rows) {
            QvDb2::CRow row(*table);
            // The one column HasUploadColumns doesn't ask for, so it may be missing.
            if (client >= 0) row.GetField(client) = CVarType(static_cast<unsigned>(upload.file.clientId));
            row.GetField(file) = CVarType(static_cast<unsigned>(upload.file.id));
            row.GetField(block) = CVarType(static_cast<unsigned>(upload.block++));
            for (int k = 0; k < kChunksPerRow && upload.sent < upload.bytes.size(); ++k) {
                const std::size_t length = std::min(kFileChunk, upload.bytes.size() - upload.sent);
                // Each chunk is encoded by itself, so every slot holds a complete Base64 text. The
                // buffer is reused, hence the explicit length in the value.
                const std::size_t written =
                    Win32::Base64Encode(upload.bytes.data() + upload.sent, length, encoded);
                row.GetField(slots[k]) =
                    CVarType(reinterpret_cast<const char*>(encoded.data()), static_cast<int>(written));
                upload.sent += length;
            }
            table->AddRow(row);
        }
        // An empty file comes here at once, with no rows added, and is still reported as whole.
        if (upload.sent >= upload.bytes.size()) {
            // The update of the row's field 9 to 0 tells the server the content is whole.
            CRequestText end;
            end.Fs("3").Gs("FILES_INFO").UsNumber(upload.file.id, true).Rs("9").Us("0").Fs(nullptr);
            // Copied because the upload it belongs to is removed before the error text is built.
            const std::string name = upload.file.name;
            ForgetUpload(m_server, upload.file.id);
            m_uploads.pop_front();
            if (m_server.SendText(end.GetText(), true) != 0)
                FailUpload("Соединение с сервером прервано. Отправка файла " + name + " не завершена.");
        }
    }
    // Posting the next slice instead of looping lets the window handle its other messages in
    // between.
    if (!m_uploads.empty() && m_hWnd && !m_slicePosted)
        m_slicePosted = PostMessage(m_hWnd, kUploadSliceMessage, 0, 0);
}

void CTalkingSystemWindow::FailUpload(const std::string& text) {
    m_server.GetHost().ShowError("Ошибка", text, kEventError, true, true);
}

// The downloads folder, since the program's own may not be written, and the file's last name
// component, since the server's name of it may carry folders.
void CTalkingSystemWindow::SaveSelectedFile() {
    // A negative id means no file has been selected.
    if (m_selected.id < 0) return;
    std::string path = CFileLogController::ProposedSavePath(m_selected);
    const HWND owner = ActiveWindowOr(m_hWnd);
    if (!ChooseSaveFile(owner, kAllFiles, path)) return;
    // The chosen path travels with the request, so it must be stored before RequestFile gets the
    // record.
    m_selected.localPath = path;
    m_server.RequestFile(m_selected);
}

std::unique_ptr<Win32::CConfigNode> CTalkingSystemWindow::SaveState() const {
    auto node = std::make_unique<Win32::CConfigNode>("talkingsystem");
    node->SetAttribute("name", m_savedName.c_str());
    const auto position = [](HWND splitter) {
        // Before the window is created there are no splitters, and the position is saved as 0.
        return splitter ? static_cast<unsigned>(SendMessage(splitter, SPM_GETPOS, 0, 0)) : 0u;
    };
    // RestoreState looks the children up by these exact names, spelling included.
    node->AddChild("vsplitt")->SetAttributeUInt("pos", position(m_vertical));
    node->AddChild("hsplitt")->SetAttributeUInt("pos", position(m_horizontal));
    return node;
}

// A child the node lacks leaves its splitter where it is; a node without a name (a new window's)
// keeps the window's own, so that its frame is never without a caption.
void CTalkingSystemWindow::RestoreState(const Win32::CConfigNode& node) {
    // The title is used when the window is created, so a restored name reaches the caption only if
    // this runs earlier.
    m_title = node.GetAttribute("name", m_savedName.c_str());
    if (const Win32::CConfigNode* vertical = node.FindChild("vsplitt"); vertical && m_vertical)
        SendMessage(m_vertical, SPM_SETPOS, vertical->GetAttributeUInt("pos", 0), TRUE);
    if (const Win32::CConfigNode* horizontal = node.FindChild("hsplitt"); horizontal && m_horizontal)
        SendMessage(m_horizontal, SPM_SETPOS, horizontal->GetAttributeUInt("pos", 0), TRUE);
}

bool CTalkingSystemWindow::GetWindowDescription(CViewConfig& config, DWORD) {
    config.atype = kViewKind;
    config.privateNode = SaveState();
    return true;
}

bool CTalkingSystemWindow::LoadState(const Win32::CConfigNode* node) {
    if (node) RestoreState(*node);
    return false;
}

LRESULT CTalkingSystemWindow::OnFrameMessage(UINT, WPARAM wParam, LPARAM) {
    // wParam carries the address of a saved state, or zero for none.
    if (wParam) RestoreState(*reinterpret_cast<const Win32::CConfigNode*>(wParam));
    return 0;
}

void CTalkingSystemWindow::Activate(bool) { m_server.ClearMessageLog(); }

// Nests two splitters: the outer one holds the contacts in its first pane and the inner splitter
// in its second, and the inner one holds the log and the console. Returns null, with nothing
// further built, if the window itself can't be created.
HWND CTalkingSystemWindow::CreateViewWindow(HWND parent, const RECT& rect, DWORD style) {
    if (!style) style = kPaneStyle;
    if (!Create(parent, rect, m_title.c_str(), style)) return nullptr;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    m_vertical = CreateWindowEx(0, SPLITTER_CLASS, nullptr, kPaneStyle, 0, 0, client.right, client.bottom,
                                m_hWnd, nullptr, nullptr, nullptr);
    // A client width of 1400 puts the bar at 400. It is set before the pane's rectangle is asked
    // for, because that rectangle sizes the inner splitter.
    SendMessage(m_vertical, SPM_SETPOS, static_cast<WPARAM>(client.right / 3.5), TRUE);
    RECT right{};
    SendMessage(m_vertical, SPM_GETPANERECT, 1, reinterpret_cast<LPARAM>(&right));
    m_horizontal = CreateWindowEx(0, SPLITTER_CLASS, nullptr, kPaneStyle | SPS_HORIZONTAL, right.left,
                                  right.top, right.right - right.left, right.bottom - right.top, m_vertical,
                                  nullptr, nullptr, nullptr);
    SendMessage(m_horizontal, SPM_SETPOS, static_cast<WPARAM>(client.bottom / 2), TRUE);

    // The contacts first: the console's reloads ask them for names.
    m_contacts->Create(m_vertical);
    m_logDialog->Create(m_horizontal);
    m_console->Create(m_horizontal);
    // Panes are assigned by handle, so all the windows must exist by now.
    SendMessage(m_vertical, SPM_SETPANE, 0, reinterpret_cast<LPARAM>(m_contacts->m_hWnd));
    SendMessage(m_vertical, SPM_SETPANE, 1, reinterpret_cast<LPARAM>(m_horizontal));
    SendMessage(m_horizontal, SPM_SETPANE, 0, reinterpret_cast<LPARAM>(m_logDialog->m_hWnd));
    SendMessage(m_horizontal, SPM_SETPANE, 1, reinterpret_cast<LPARAM>(m_console->m_hWnd));
    return m_hWnd;
}

// ---- the panes' calls ----

CSmartListBox& CTalkingSystemWindow::GetLog() { return m_logDialog->GetList(); }
HWND CTalkingSystemWindow::GetLogWindow() { return m_logDialog->GetList().m_hWnd; }
CSendEdit& CTalkingSystemWindow::GetEdit() { return m_console->GetEdit(); }
// Null until the console has its window. The leading :: picks the Windows function over the window
// class's own member.
HWND CTalkingSystemWindow::GetSendFileButton() const {
    return m_console->m_hWnd ? ::GetDlgItem(m_console->m_hWnd, IDC_TALK_SEND_FILE) : nullptr;
}
// The console itself is the holder of the messages.
const CTSMsgHolder& CTalkingSystemWindow::GetMessages() const { return *m_console; }
int CTalkingSystemWindow::GetCurrentConversation() const { return m_console->GetCurrentConversation(); }
void CTalkingSystemWindow::OpenConversation(int id) { m_console->OpenConversation(id); }
bool CTalkingSystemWindow::SetContactFlags(int id, int clear, int set) {
    return m_console->SetContactFlags(id, clear, set);
}
bool CTalkingSystemWindow::GetContactInfo(int id, std::string& name, int& flag) const {
    return m_contacts->GetContactInfo(id, name, flag);
}
void CTalkingSystemWindow::GetSelectedContactIds(std::vector<int>& ids) {
    m_contacts->GetSelectedContactIds(ids);
}
bool CTalkingSystemWindow::HasContact(int id) const { return m_contacts->HasContact(id); }
bool CTalkingSystemWindow::HideContact(int id) { return m_contacts->HideContact(id); }
void CTalkingSystemWindow::AddUnread(int contact, int message) { m_contacts->AddUnread(contact, message); }
void CTalkingSystemWindow::StopBlinking(int id) { m_contacts->StopBlinking(id); }

// Hidden first, so that a reload can't bring the message back, then taken off the contact's unread
// ones and out of the console. The server's rows are left to the caller.
void CTalkingSystemWindow::DeleteMessage(const STSMessage& message) {
    HideMessage(message.id);
    m_contacts->RemoveUnread(message.code1, message.id);
    m_console->RemoveMessage(message);
}

void CTalkingSystemWindow::DeleteConversation(int id) { m_console->RemoveConversation(id); }

void CTalkingSystemWindow::ShowFile(int link) {
    const int row = m_files.FindFirst([link](const SLogFile& file) { return file.linkNumber == link; });
    // The found row counts from the list's first index, the pane from zero: row 43 with a first
    // index of 40 is shown as 3.
    if (row >= 0) m_contacts->ShowFile(row - m_files.GetFirstIndex());
}

void CTalkingSystemWindow::ClearLog() {
    // The handle is null until the log's window exists; calls before that are ignored here and in
    // the next two methods.
    if (m_logDialog->GetList().m_hWnd) m_logDialog->GetList().Clear();
}

void CTalkingSystemWindow::AddToLog(const STSMessage& message) {
    if (m_logDialog->GetList().m_hWnd) m_logDialog->AddMessage(message);
}

void CTalkingSystemWindow::EndLogUpdate() {
    // Selects the newest message once, after the whole batch and not after each addition.
    if (m_logDialog->GetList().m_hWnd) m_logDialog->SelectLast();
}

BOOL CTalkingSystemWindow::ProcessWindowMessage(HWND window, UINT message, WPARAM, LPARAM, LRESULT& result) {
    switch (message) {
        case WM_SIZE:
            // The first WM_SIZE comes while the window is being created, before there is a
            // splitter. Resizing the outer splitter is enough, as the other windows lie inside it.
            if (m_vertical) {
                RECT client{};
                GetClientRect(window, &client);
                MoveWindow(m_vertical, 0, 0, client.right, client.bottom, TRUE);
            }
            result = 0;
            return TRUE;
        case WM_CLOSE:
            // Marks the window closed and consumes the message, so the default handling, which
            // would destroy the window, isn't reached.
            m_open = false;
            result = 0;
            return TRUE;
        // The layer cleans up after it too.
        case WM_DESTROY:
            m_open = false;
            return FALSE;
        case WM_TIMER:
        case kActiveChildQuery:
            result = 0;
            return TRUE;
        case WM_LBUTTONDOWN:
            StopNewMessageSound();
            result = 0;
            return TRUE;
        case kUploadSliceMessage:
            // Cleared before the slice is sent: SendUploadSlice posts the next message only while
            // the flag is down, so the other order would stop the upload after one slice.
            m_slicePosted = false;
            SendUploadSlice();
            result = 0;
            return TRUE;
        default:
            return FALSE;
    }
}
