// The controller's queue and what the GUI thread makes of every item: row, table, snapshot, status
// and envelope messages.

#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/kernel/Sync.h"
#include "platform/kernel/Time.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/protocol/comm/StatusInfo.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/protocol/controller/CommMessage.h"
#include "terminal/protocol/controller/SecurityLog.h"
#include "terminal/protocol/controller/StoredSecrets.h"

namespace QvController {
namespace {

// What the feed tells: the connection's reading paused and resumed, and what escaped a dispatch.
// One log for each folder, which the controllers writing there share; kept to the end of the
// process, as controllers may go after every other static.
Win32::CLogFile& FeedLog(const std::string& folder) {
    static std::mutex lock;
    static auto& logs = *new std::map<std::string, std::unique_ptr<Win32::CLogFile>>;
    // Held across both the lookup and the creation, because Post writes from the connection thread
    // while dispatch writes from the GUI thread. The returned reference outlives the lock: entries
    // are never erased, and the map holds pointers to the logs.
    std::lock_guard<std::mutex> hold(lock);
    std::unique_ptr<Win32::CLogFile>& log = logs[folder];
    // The lookup has just inserted a null pointer for a folder seen for the first time. An empty
    // folder name reaches the log as null.
    if (!log)
        log = std::make_unique<Win32::CLogFile>("feed", true, folder.empty() ? nullptr : folder.c_str(), 0,
                                                nullptr);
    return *log;
}

// A message made here, released however the handling ends.
struct SOwnedMessage {
    // Null until a message is made, so an early return releases nothing.
    QvComm2::CMessage* message;
    ~SOwnedMessage() {
        if (message) message->Release();
    }
};

// I_FULLNAME is looked up in these two tables alone; elsewhere fullName stays -1 and no full name
// is translated.
bool IsTablePair(const std::string& name) { return name == "QUOTES_PSFU" || name == "QUOTES_PSOP"; }

// The columns that take English names, -1 where the table has none.
struct SNameColumns {
    int name = -1;
    int shortName = -1;
    int fullName = -1;
};

// Callers either test a column for >= 0 or compare it with a column already known to be >= 0, so
// the -1 of a missing column never selects a field.
SNameColumns NameColumns(const QvDb2::CTable& table) {
    SNameColumns columns;
    columns.name = table.GetColumnIndex("I_NAME", -1);
    columns.shortName = table.GetColumnIndex("I_SHORTNAME", -1);
    if (IsTablePair(table.GetName())) columns.fullName = table.GetColumnIndex("I_FULLNAME", -1);
    return columns;
}

}  // namespace

// ---- the queue ----

void CBaseController::SetQueueLimit(unsigned limit) {
    Win32::CLock lock(m_queueLock);
    // Zero means no limit: Post then never waits.
    m_queueLimit = limit;
}

// Counts items, so a batch of 50 messages is 1 here and 50 in GetQueuedMessages. The priority
// queue is left out.
std::size_t CBaseController::GetQueueSize() const {
    Win32::CLock lock(m_queueLock);
    return m_queue.size();
}

// A batch leaves this count whole when it is taken from the queue, so the entries still to be
// dispatched from the current batch are not in it.
std::size_t CBaseController::GetQueuedMessages() const {
    Win32::CLock lock(m_queueLock);
    return m_queuedMessages;
}

// Here every item goes to the ordinary queue. Post calls this with the queue lock held and before
// the item is pushed.
std::deque<std::unique_ptr<CCommMessage>>& CBaseController::QueueFor(CCommMessage&) { return m_queue; }

// The wait holds the connection thread away from the socket: the server's sending stalls in TCP's
// window, and nothing received is dropped.
void CBaseController::Post(std::unique_ptr<CCommMessage> item, HANDLE stopEvent) {
    // Taken while the item is still owned here. A batch counts its entries even when their items
    // have been moved out, so TakeNext later subtracts the same number.
    const std::size_t messages = EntriesOf(*item);
    bool drain;
    {
        m_queueLock.Enter();
        // The limit is tested before the item is added, not against the sum: with a limit of 1000
        // and 999 waiting, a batch of 50 goes in and leaves 1049. A wake-up does not prove there
        // is room, hence the loop.
        while (m_queueLimit != 0 && m_queuedMessages >= m_queueLimit) {
            // One log line for each pause, however many times the wait wakes and finds the queue
            // still full.
            if (!m_readingPaused) {
                m_readingPaused = true;
                WriteFeedLog("CBaseController::Post; ",
                             "reading paused: " + std::to_string(m_queuedMessages) + " messages wait");
            }
            // The wait must run without the lock: TakeNext needs it to make the room waited for.
            m_queueLock.Leave();
            HANDLE events[2] = {m_spaceFree.GetHandle(), stopEvent};
            const DWORD woke = ::WaitForMultipleObjects(stopEvent ? 2 : 1, events, FALSE, INFINITE);
            m_queueLock.Enter();
            // A stop ends the waiting but not the post: the item is still queued, over the limit.
            // If both events are set, the wait reports the lower index, so free space comes first
            // and the count is tested again.
            if (woke == WAIT_OBJECT_0 + 1) break;
        }
        // After a stop with the queue still full the pause stands, so the next Post does not log
        // it a second time.
        if (m_readingPaused && m_queuedMessages < m_queueLimit) {
            m_readingPaused = false;
            WriteFeedLog("CBaseController::Post; ",
                         "reading resumed: " + std::to_string(m_queuedMessages) + " messages wait");
        }
        // Items a subclass takes out of a batch for its priority queue are counted once more there.
        const std::size_t priority = m_priorityQueue.size();
        auto& queue = QueueFor(*item);
        // If a subclass moves 2 items out of a batch of 10, 12 are added: the 2 are subtracted as
        // they leave the priority queue, and the batch still subtracts 10. The sum precedes the
        // push, so an item that itself goes to the priority queue is counted once.
        m_queuedMessages += messages + (m_priorityQueue.size() - priority);
        queue.push_back(std::move(item));
        // The flag mirrors the event's state, so the event is set only when the queue goes from
        // empty to filled and not for every item.
        if (!m_queueSignalled) {
            m_queueNotEmpty.Set();
            m_queueSignalled = true;
        }
        // Only the first post since the last request asks for a drain; later ones rely on it. Test
        // and set share the lock with the push, so a drain that ends meanwhile either sees this
        // item or has already dropped the flag.
        drain = !m_drainRequested;
        m_drainRequested = true;
        m_queueLock.Leave();
    }
    // Called after the lock is left, so that nothing it does runs with the queue held.
    if (drain) RequestDrain();
}

// Priority items go first. `more` speaks of the ordinary queue alone; priority items left behind
// are noticed by ProcessMessages, which looks at both queues when it ends.
std::unique_ptr<CCommMessage> CBaseController::TakeNext(bool& more) {
    Win32::CLock lock(m_queueLock);
    if (m_priorityQueue.empty() && m_queue.empty()) {
        more = false;
        return nullptr;
    }
    auto& from = m_priorityQueue.empty() ? m_queue : m_priorityQueue;
    std::unique_ptr<CCommMessage> item = std::move(from.front());
    from.pop_front();
    const std::size_t messages = EntriesOf(*item);
    // The count is unsigned, so the subtraction stops at zero instead of wrapping to a huge number
    // that would pause the reader.
    m_queuedMessages = m_queuedMessages > messages ? m_queuedMessages - messages : 0;
    // Only a paused reader waits for room.
    if (m_readingPaused) m_spaceFree.Set();
    more = !m_queue.empty();
    if (!more && m_queueSignalled) {
        m_queueNotEmpty.Reset();
        m_queueSignalled = false;
    }
    return item;
}

// An exception from a handler ends here as a log line, and the drain goes on with the next entry.
// A batch entry whose item was taken out by TakeItems arrives with both pointers null and is
// passed over.
void CBaseController::DispatchGuarded(QvComm2::CMessage* message, CCommMessage* item) {
    std::string text;
    try {
        if (message)
            DispatchMessage(*message);
        else if (item)
            DispatchCommMessage(*item);
        return;
    } catch (...) {
        text = Win32::CurrentExceptionText("an unknown exception");
    }
    std::string frame;
    if (message) frame = message->GetFrame();
    if (item && item->GetKind() == CCommMessage::KindSingleMessage)
        frame = static_cast<CCommMessageSingleMessage&>(*item).GetMessage()->GetFrame();
    // Keeps the log line short and printable: at most 200 bytes of the frame, FS shown as '|' and
    // other control characters as '^'.
    if (frame.size() > 200) frame.resize(200);
    for (char& c : frame)
        if (static_cast<unsigned char>(c) < 0x20) c = c == QvComm2::FS ? '|' : '^';
    WriteFeedLog("CBaseController::ProcessMessage; ",
                 text + " escaped the dispatch of " + (frame.empty() ? "an event" : frame));
}

void CBaseController::WriteFeedLog(const char* prefix, const std::string& text) const {
    FeedLog(m_feedLogFolder).Write(prefix, text.c_str());
}

// Dispatches at most one message or event per call, so the caller can check its time budget
// between the messages of a large batch. True asks to be called again.
bool CBaseController::ProcessMessage() {
    if (!m_current) {
        std::unique_ptr<CCommMessage> item = TakeNext(m_moreQueued);
        if (!item) return false;
        if (item->GetKind() != CCommMessage::KindBatch) {
            DispatchGuarded(nullptr, item.get());
            return m_moreQueued;
        }
        // The batch is not dispatched as an item; it becomes the current one, and its entries are
        // taken from it over this and the following calls. The kind tested above makes the cast
        // valid.
        m_current.reset(static_cast<CCommMessageBatch*>(item.release()));
    }
    // Held here while it runs: a dispatch may clear the queue, and the batch with it.
    std::unique_ptr<CCommMessageBatch> batch = std::move(m_current);
    // A dispatch that calls ClearQueue changes this count, say from 4 to 5. The batch is then not
    // put back and its remaining entries die with it; otherwise messages from before the clear
    // would still be dispatched.
    const unsigned clears = m_clears;
    QvComm2::CMessage* message = nullptr;
    CCommMessage* item = nullptr;
    if (batch->Next(message, item)) DispatchGuarded(message, item);
    if (clears == m_clears && batch->GetRemaining() > 0) {
        m_current = std::move(batch);
        return true;
    }
    Win32::CLock lock(m_queueLock);
    // Read afresh, because the connection thread may have posted, or the dispatch cleared the
    // queue, since TakeNext answered.
    m_moreQueued = !m_queue.empty();
    return m_moreQueued;
}

// A drain inside a dispatch (a modal loop) would take messages ahead of the rest of the batch: it
// does nothing, and the outer drain asks for the next.
void CBaseController::ProcessMessages(DWORD budget) {
    if (m_draining) return;
    m_draining = true;
    const ULONGLONG start = ::GetTickCount64();
    // The budget is in milliseconds and is tested after each message, so even a budget of 0
    // handles one. A single slow dispatch can overrun it.
    while (ProcessMessage() && ::GetTickCount64() - start < budget) {
    }
    m_draining = false;
    bool drain;
    {
        // What came during the drain and is left goes to the next, which this drain asks for unless
        // one is asked for already. Empty queues end the request, so that one the window never got
        // holds nothing up.
        Win32::CLock lock(m_queueLock);
        const bool left = m_current || !m_queue.empty() || !m_priorityQueue.empty();
        drain = left && !m_drainRequested;
        m_drainRequested = left;
    }
    if (drain) RequestDrain();
}

void CBaseController::ProcessRequestedMessages(DWORD budget) {
    {
        Win32::CLock lock(m_queueLock);
        // Dropped before the drain starts, so a Post from now on may ask again. When this call
        // comes from inside another drain, ProcessMessages returns at once, and the outer one
        // finds the flag down and renews the request.
        m_drainRequested = false;
    }
    ProcessMessages(budget);
}

void CBaseController::ClearQueue() {
    Win32::CLock lock(m_queueLock);
    m_queue.clear();
    m_priorityQueue.clear();
    m_current.reset();
    // Tells a ProcessMessage further up the stack, which holds its batch outside m_current, to
    // drop the rest of it.
    ++m_clears;
    m_queuedMessages = 0;
    // Wakes a Post that waits for room; it tests the count again and finds zero.
    m_spaceFree.Set();
    m_queueNotEmpty.Reset();
    m_queueSignalled = false;
}

// ---- dispatch ----

void CBaseController::DispatchCommMessage(CCommMessage& item) {
    switch (item.GetKind()) {
        case CCommMessage::KindSingleMessage:
            DispatchMessage(*static_cast<CCommMessageSingleMessage&>(item).GetMessage());
            break;
        case CCommMessage::KindLoginComplete:
            OnLoginComplete(item);
            break;
        case CCommMessage::KindDisconnected:
            OnConnectionClosed();
            break;
        case CCommMessage::KindRecognizeLogin:
            OnRecognizeLogin(item);
            break;
        case CCommMessage::KindSecured:
            OnSecured();
            break;
        // Batches need no case here, as ProcessMessage opens them itself. Unknown kinds are
        // ignored.
        default:
            break;
    }
}

void CBaseController::DispatchMessage(QvComm2::CMessage& message) {
    switch (message.GetCode()) {
        case 1:
            OnDeleteRowMessage(message);
            break;
        // Both codes insert. OnRowMessage looks at the code again, and for 5 first fills the empty
        // fields from a second table.
        case 2:
        case 5:
            OnRowMessage(message, true);
            break;
        case 3:
            OnRowMessage(message, false);
            break;
        case 4:
            OnClearTableMessage(message);
            break;
        case 200: {
            const int sub = message.GetIntField(1);
            if (sub == 52) {
                // Field 3 comes before field 2: with "A" in field 2 and "B" in field 3 the result
                // is "B A".
                m_serverTime = std::string(message.GetFieldText(3)) + " " + message.GetFieldText(2);
                OnServerTime();
            } else if (sub == 50) {
                // The end of loading is announced once per login: the flag blocks repeats until
                // OnLoginComplete lowers it. Messages with this sub-code never reach OnStatus.
                if (!m_eodlReceived && message.GetFieldCount() >= 3 &&
                    std::strcmp(message.GetFieldText(2), "EODL") == 0) {
                    m_eodlReceived = true;
                    OnLoadComplete();
                }
            } else {
                // Some status messages also prompt the login. Without SSL, 2003 sends the
                // encrypted password when there is a security context, and if encryption fails no
                // login is sent. With SSL only 2007 starts one, by certificate. In every case the
                // status still goes on to OnStatus.
                const bool ssl = UsesSsl();
                if (m_connection) {
                    if (sub == 2004 && !ssl) {
                        m_connection->Login(nullptr);
                    } else if (sub == 2003 && !ssl) {
                        if (HasSecurity()) {
                            std::string encrypted;
                            if (EncryptDecrypt(m_connection->GetLoginInfo().password, encrypted, true,
                                               nullptr))
                                m_connection->Login(encrypted.c_str());
                        } else {
                            m_connection->Login(nullptr);
                        }
                    } else if (sub == 2007) {
                        if (ssl)
                            m_connection->LoginWithCertificate();
                        else
                            m_connection->Login(nullptr);
                    }
                }
                OnStatus(std::make_unique<QvComm2::CStatusInfo>(message, m_englishNames), &message);
            }
            break;
        }
        case 201:
        case 205:
            OnSnapshotMessage(message);
            break;
        case 203:
            OnCode203(message);
            break;
        case 220:
            OnCode220(message);
            break;
        case 224:
            OnCode224(message);
            break;
        case 230:
            OnCode230(message);
            break;
        case 500:
            OnEnvelope(message);
            break;
        default:
            break;
    }
}

void CBaseController::OnLoginComplete(CCommMessage& item) {
    // Lowered before the result is looked at, so the coming load can announce its own end.
    m_eodlReceived = false;
    if (static_cast<CCommMessageLoginComplete&>(item).GetResult() != 0) {
        Disconnect();
        return;
    }
    // Without SSL the subscription is requested right here; with SSL it waits for OnSecured. The
    // two tests are opposites, so a login does not request it from both places.
    if (!UsesSsl()) SendStartRequest();
}

void CBaseController::OnSecured() {
    if (UsesSsl()) SendStartRequest();
}

void CBaseController::SendStartRequest() {
    // The connection may be gone by the time the queued event is handled.
    if (!m_connection) return;
    CRequestText request(128);
    request.Fs("100").Gs("54").Fs(nullptr);
    BuildSubscription(request);
    m_connection->SendRequest(request.GetText(), false);
}

// Defaults for subclasses to replace. DispatchMessage does not use the results of the four OnCode
// handlers.
void CBaseController::OnRecognizeLogin(CCommMessage&) {}
void CBaseController::OnConnectionClosed() { NotifyDisconnected(); }
void CBaseController::OnLoadComplete() { NotifyDataLoadComplete(); }
void CBaseController::OnLoadProgress(int, int) {}
void CBaseController::OnServerTime() {}
void CBaseController::OnStatus(std::unique_ptr<QvComm2::CStatusInfo>, QvComm2::CMessage*) {}
bool CBaseController::OnCode220(QvComm2::CMessage&) { return false; }
bool CBaseController::OnCode230(QvComm2::CMessage&) { return false; }
bool CBaseController::OnCode203(QvComm2::CMessage&) { return false; }
bool CBaseController::OnCode224(QvComm2::CMessage&) { return false; }

void CBaseController::OnEnvelope(QvComm2::CMessage& message) {
    // Anything without a sixth field introduced by GS is not an envelope and is dropped silently.
    if (message.GetFieldCount() < 6 || message.GetByte(5) != QvComm2::GS) return;
    const bool encrypted = message.GetIntField(4) == 3;
    SOwnedMessage inner{nullptr};
    std::string plain;
    std::vector<BYTE> signature;
    if (!encrypted) {
        // A copy is unwrapped because the security log below still needs the envelope with its
        // header.
        inner.message = new QvComm2::CMessage(message);
        inner.message->DropEnvelopeHeader();
    } else if (HasSecurity()) {
        // A message the context refuses is dropped; the refusal has been shown where it was made.
        if (!EncryptDecrypt(
                std::string(message.GetFieldText(5), static_cast<std::size_t>(message.GetFieldLength(5))),
                plain, false, &signature))
            return;
        // The decrypted text is put between two FS so that it can be parsed like a frame from the
        // socket.
        const std::string frame = QvComm2::FS + plain + QvComm2::FS;
        inner.message = new QvComm2::CMessage(frame.data(), static_cast<int>(frame.size()));
    } else {
        Disconnect();
        OnStatus(std::make_unique<QvComm2::CStatusInfo>(
                     "Получено закодированное сообщение.",
                     "Для работы с системой Вам необходимо включить режим безопасности.",
                     "Соединение с сервером разорвано."),
                 nullptr);
        return;
    }
    const int code = inner.message->GetCode();
    const int sub = inner.message->GetIntField(1);
    // Load-end and server-time messages (200 with 50 or 52) stay out of the security log. The rest
    // are written before dispatch, so a handler that throws does not lose the record.
    if (m_securityLog && !(code == 200 && (sub == 50 || sub == 52))) {
        if (encrypted)
            m_securityLog->WriteIncoming(message, plain.data(), plain.size(),
                                         signature.empty() ? nullptr : &signature);
        else
            m_securityLog->WriteIncoming(message, nullptr, 0, nullptr);
    }
    // The content takes the same path as an unwrapped message, so an envelope inside an envelope
    // is opened in turn.
    DispatchMessage(*inner.message);
}

// ---- row and table messages ----

QvDb2::CTable* CBaseController::FindMessageTable(const QvComm2::CMessage& message,
                                                 const QvMeta::CTable** catalogTable) {
    // Remembers the last table found, so consecutive messages for one table skip both lookups. On
    // failure null is returned, `catalogTable` is left untouched and nothing is remembered, so the
    // next message searches again.
    if (!m_dataSource) return nullptr;
    SMessageTable& last = m_messageTable;
    const std::string_view text(message.GetFieldText(1), static_cast<std::size_t>(message.GetFieldLength(1)));
    // Both the schema version and the catalog revision must match, because a change of either may
    // leave the remembered pointers stale.
    if (last.table && last.text == text && last.schemaVersion == m_dataSource->GetSchemaVersion() &&
        last.catalogRevision == m_catalog.GetRevision()) {
        if (catalogTable) *catalogTable = last.object;
        return last.table;
    }
    const std::string name = QvComm2::GetTableName(message);
    QvDb2::CTable* table = m_dataSource->GetTable(name.c_str());
    if (!table) return nullptr;
    const auto* object = static_cast<const QvMeta::CTable*>(m_catalog.FindObject(name, QvMeta::kTable));
    if (!object) return nullptr;
    // The text is copied: the view points into the message, which may be gone by the next call.
    last = {std::string(text), m_dataSource->GetSchemaVersion(), m_catalog.GetRevision(), table, object};
    if (catalogTable) *catalogTable = object;
    return table;
}

void CBaseController::OnDeleteRowMessage(QvComm2::CMessage& message) {
    if (!m_dataSource) return;
    QvDb2::CTable* table = m_dataSource->GetTable(QvComm2::GetTableName(message).c_str());
    // Field 2 carries the 64-bit key of the row to delete. A table the data source does not have
    // is ignored.
    if (table) m_dataSource->StoreDelete(*table, static_cast<std::int64_t>(message.GetInt64Field(2)));
}

void CBaseController::OnClearTableMessage(QvComm2::CMessage& message) {
    if (!m_dataSource) return;
    QvDb2::CTable* table = m_dataSource->GetTable(QvComm2::GetTableName(message).c_str());
    if (table) m_dataSource->StoreClear(*table);
}

void CBaseController::SetFieldFromText(QvDb2::CTable& table, QvDb2::CRow& row, int column, const char* text,
                                       int length) {
    const VARTYPE type = table.GetColumnType(static_cast<unsigned>(column));
    CVarType& field = row.GetField(static_cast<unsigned>(column));
    // An empty text is a real value for a string column and null for the others: "" in a VT_I4
    // column becomes VT_NULL, in a VT_BSTR column an empty string.
    if (text[0] == 0 && type != VT_BSTR) {
        field.ChangeType(VT_NULL);
        return;
    }
    // Refers to the message's text until the conversion; a text is copied into the row.
    CVarType value(text, length, false);
    // A text that does not convert, such as "abc" for an integer, is stored as null and does not
    // stop the rest of the row.
    if (!value.ChangeType(type)) value.ChangeType(VT_NULL);
    field = std::move(value);
}

bool CBaseController::OnRowMessage(QvComm2::CMessage& message, bool add) {
    const QvMeta::CTable* catalogTable = nullptr;
    QvDb2::CTable* table = FindMessageTable(message, &catalogTable);
    if (!table) return false;
    const QvMeta::CStructure& structure = catalogTable->GetStructure();
    // Borrows the controller's row for decoding, so that a new one need not be built for each
    // message. On every exit, exceptions included, it is emptied and given back; the next message
    // must not inherit these values.
    struct SKept {
        SDecodeRow* kept;
        ~SKept() {
            if (!kept) return;
            kept->row.Empty();
            kept->inUse = false;
        }
    } kept{m_decodeRow.inUse ? nullptr : &m_decodeRow};
    // Used only when the shared row is taken, that is when a row message is dispatched while
    // another is still being stored.
    QvDb2::CRow own;
    QvDb2::CRow& row = kept.kept ? m_decodeRow.row : own;
    if (kept.kept) m_decodeRow.inUse = true;
    // A row of the wrong width is rebuilt: after a table of 9 columns, one of 12 gets a new row.
    // The local row starts without fields and so is built here too.
    if (static_cast<int>(row.GetFieldCount()) != table->GetColumnCount()) row = QvDb2::CRow(*table);
    const int fields = message.GetFieldCount();
    const int secret = StoredSecretColumn(*table);
    int column = -1;
    // Fields come in pairs: RS with a catalog column number, then US with the value. RS "7", US
    // "abc" puts "abc" into the table column that number 7 maps to.
    for (int i = 3; i < fields; ++i) {
        const char separator = message.GetByte(i);
        if (separator == QvComm2::RS) {
            column = GetColumnIndex(structure, message.GetIntField(i));
            // A column beyond the table, or the one holding a stored secret, is treated as
            // unknown, so the value after it is skipped and never reaches the row.
            if (column >= table->GetColumnCount() || column == secret) column = -1;
        } else if (separator == QvComm2::US && column >= 0) {
            SetFieldFromText(*table, row, column, message.GetFieldText(i), message.GetFieldLength(i));
            // A number serves one value; a second US without its own RS is ignored.
            column = -1;
        }
    }
    if (m_englishNames) {
        const SNameColumns names = NameColumns(*table);
        for (const int c : {names.name, names.shortName}) {
            if (c < 0) continue;
            CVarType& value = row.GetField(static_cast<unsigned>(c));
            // A name the message did not carry stays empty; converting it would turn a missing
            // field into a value.
            if (!value.IsEmpty()) value = CVarType(Transliterate(value.GetString()).c_str());
        }
        if (names.fullName >= 0) {
            CVarType& value = row.GetField(static_cast<unsigned>(names.fullName));
            if (!value.IsEmpty()) value = CVarType(TranslateFullName(value.GetString()).c_str());
        }
    }
    if (message.GetCode() == 5) {
        // The second table has the same name with an asterisk: "T" is completed from "T*". If that
        // table is missing or cannot fill the row, nothing is stored.
        QvDb2::CTable* index = m_dataSource->GetTable((table->GetName() + "*").c_str());
        if (!index || !index->FillEmptyFields(row)) return false;
    }
    return add ? m_dataSource->StoreInsert(*table, row) : m_dataSource->StoreUpdate(*table, row);
}

void CBaseController::ReadRows(QvComm2::CMessage& message, int from, QvDb2::CTable& table,
                               const QvMeta::CStructure& structure, std::vector<QvDb2::CRow>& rows,
                               std::vector<QvDb2::CRow>* marked, int markColumn) {
    const int fields = message.GetFieldCount();
    const int columnCount = table.GetColumnCount();
    const int secret = StoredSecretColumn(table);
    QvDb2::CRow row(table);
    SNameColumns names;
    if (m_englishNames) names = NameColumns(table);
    const auto close = [&] {
        // Rows whose mark column equals 1 go to `marked`, the rest to `rows`. Without a `marked`
        // list or a mark column all go to `rows`.
        const bool isMarked =
            marked && markColumn >= 0 && row.GetField(static_cast<unsigned>(markColumn)).GetLong() == 1;
        (isMarked ? *marked : rows).push_back(std::move(row));
        // The old row has been moved away, so the next one starts fresh from the table's layout.
        row = QvDb2::CRow(table);
    };
    bool opened = false;
    int column = -1;
    for (int i = from; i < fields; ++i) {
        const char separator = message.GetByte(i);
        if (separator == QvComm2::GS) {
            // GS begins a row and thereby ends the one before. The first GS has no row before it,
            // hence the flag.
            if (opened) close();
            opened = true;
        } else if (separator == QvComm2::RS) {
            column = GetColumnIndex(structure, message.GetIntField(i));
            if (column >= columnCount || column == secret) column = -1;
        } else if (separator == QvComm2::US && column >= 0) {
            const char* text = message.GetFieldText(i);
            // Names are translated as they are read, one by one, whereas OnRowMessage does it once
            // the row is complete.
            if (m_englishNames && (column == names.name || column == names.shortName)) {
                SetFieldFromText(table, row, column, Transliterate(text).c_str());
            } else if (m_englishNames && column == names.fullName) {
                SetFieldFromText(table, row, column, TranslateFullName(text).c_str());
            } else {
                SetFieldFromText(table, row, column, text, message.GetFieldLength(i));
            }
            column = -1;
        }
    }
    // The last row has no GS after it. This also means at least one row comes out, even if the
    // fields hold no GS at all.
    close();
}

bool CBaseController::OnSnapshotMessage(QvComm2::CMessage& message) { return LoadSnapshot(message, false); }

bool CBaseController::LoadSnapshot(QvComm2::CMessage& message, bool extraField) {
    const QvMeta::CTable* catalogTable = nullptr;
    QvDb2::CTable* table = FindMessageTable(message, &catalogTable);
    if (!table) return false;
    const bool type10 = catalogTable->GetType() == 10;
    // Stays raised over all the parts of the snapshot and falls only with the message that ends
    // the load.
    if (type10) m_type10Loading = true;
    const int fields = message.GetFieldCount();
    // A message too short to carry rows marks the end of the table's load. With the extra field,
    // rows start at field 3 instead of 2, so the threshold moves from 3 to 4.
    if (fields < (extraField ? 4 : 3)) {
        ++m_loadedCount;
        OnLoadProgress(m_subscribedCount, m_loadedCount);
        // Whoever is notified here still sees the type 10 flag raised; it falls before
        // EndTableLoad.
        NotifyTableLoaded(*table);
        if (type10) m_type10Loading = false;
        return m_dataSource->EndTableLoad(*table);
    }

    std::vector<QvDb2::CRow> rows;
    rows.reserve(256);
    ReadRows(message, extraField ? 3 : 2, *table, catalogTable->GetStructure(), rows);
    // Raised only while the rows are stored, after decoding, and lowered by the guard below even
    // if StoreRows throws.
    m_dispatchingUpdate = true;
    struct SClear {
        bool& flag;
        ~SClear() { flag = false; }
    } clear{m_dispatchingUpdate};
    return m_dataSource->StoreRows(*table, rows);
}

}  // namespace QvController
