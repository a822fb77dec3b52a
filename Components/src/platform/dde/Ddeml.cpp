/*
 * Carries DDE conversations between one user's programs over Unix domain stream sockets, with a
 * socket file for a service name. DdeInitializeA makes an instance around an epoll set, to which
 * DdeNameService adds listening sockets and DdeConnect client ones. No thread runs here: the owner
 * waits on the descriptor from DdeGetEventFd and calls DdeDispatch, which accepts clients, cuts
 * bytes into frames and runs the callback, while synchronous transactions wait for their reply
 * inside the call. The process-wide tables are under g_lock, but an instance's own members are
 * used without it, so calls on one instance must not overlap across threads.
 */
#include "platform/dde/Ddeml.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// Every message is a 12-byte header (payload size, kind, id; little-endian as the machine is) and
// its payload. A conversation opens with kConnect (the topic) and its kReply (1 accepted); each
// transaction is a kTransaction (type, format, item length, item, data) answered by a kReply with the
// same id (1 acknowledged, the format, the data of a request); a server sends kAdvise (format, item
// length, item, data) for an advise link whenever it posts one.
namespace {

enum : std::uint32_t { kConnect = 1, kTransaction = 2, kReply = 3, kAdvise = 4 };
constexpr std::size_t kHeaderSize = 12;
constexpr int kConnectTimeoutMs = 5000;
constexpr int kAsyncSendTimeoutMs = 3000;
// A server's owner is often a window thread: a client that does not read what it is sent within this
// time loses its conversation instead of holding the server up.
constexpr int kServerWriteTimeoutMs = 100;
// 64 MiB, or 67108864 bytes. TakeFrame accepts a payload of exactly this size and treats a larger
// claim as a broken stream, so a bad header cannot make the input grow without limit.
constexpr std::uint32_t kMaxPayload = 64u << 20;

struct Frame {
    std::uint32_t kind = 0;
    std::uint32_t id = 0;
    std::string payload;
};

// What an HDDEDATA above 1 points to. The item is stored as given, without a use being added, so
// this struct does not keep the string alive.
struct DataHandle {
    std::vector<BYTE> bytes;
    UINT format = 0;
    HSZ item = nullptr;
};

struct Instance;

// One end of a connection, client or server. Its address is the HCONV given to the owner, so it
// lives on the heap and stays put until CloseConversation destroys it.
struct Conversation {
    // Lets calls that receive just an HCONV, such as DdeDisconnect, reach the instance.
    Instance* owner = nullptr;
    int fd = -1;
    bool server = false;
    HSZ service = nullptr;
    // Null on the server side until the connect is accepted. ServeFrame reads it as the mark of an
    // open conversation, refusing a transaction before it is set and a second connect after.
    HSZ topic = nullptr;
    // Raw bytes not yet cut into frames: it can hold several frames, or the start of one whose
    // rest is still to come.
    std::string input;
    // Raised before use, so transactions count from 1; the connect and the advises carry 0.
    std::uint32_t nextId = 0;
    std::vector<std::pair<std::string, UINT>> links;  // the advised items (folded) and formats
};

struct Service {
    HSZ name = nullptr;
    std::string path;
    int fd = -1;
};

struct Instance {
    DWORD id = 0;
    PFNCALLBACK callback = nullptr;
    bool clientOnly = false;
    // Watches the wake counter, the listening sockets and the conversations. This is also the
    // descriptor handed to the owner, who thus has one thing to wait on.
    int epoll = -1;
    // An eventfd that makes the epoll set readable when work is waiting in memory and no socket
    // would report it.
    int wake = -1;
    UINT lastError = DMLERR_NO_ERROR;
    std::vector<Service> services;
    std::map<int, std::unique_ptr<Conversation>> conversations;
    std::deque<std::pair<int, Frame>> pending;  // frames read while a transaction waited
};

std::mutex g_lock;  // guards the string table and the instance table
std::map<DWORD, std::unique_ptr<Instance>> g_instances;
// Addresses of the live conversations. FindConversation looks a handle up here before using it as
// a pointer, so a closed handle is refused without touching freed memory.
std::set<const Conversation*> g_conversations;
// Starts at 1 because DdeInitializeA takes an id of 0 as a request for a new instance.
DWORD g_nextInstance = 1;

// The text in its first spelling, and the number of uses that FreeString has still to give back.
struct StringEntry {
    std::string text;
    int uses = 0;
};
std::map<std::uintptr_t, StringEntry> g_strings;
std::map<std::string, std::uintptr_t> g_stringIds;  // by folded text
// Grows and is not wound back, so a freed handle does not come to mean another string. It starts
// at 1 to keep the null handle free.
std::uintptr_t g_nextString = 1;

// String handles ignore case, as the library's atoms do: Latin and Cyrillic letters of code page 1251.
std::string Fold(const std::string& text) {
    std::string folded = text;
    for (char& c : folded) {
        // The cast matters where char is signed: 0xC0 would otherwise be negative and miss the
        // range tests. For instance 0x41 becomes 0x61 and 0xC0 becomes 0xE0, while 0xA8 lies
        // outside both ranges and has its own step to 0xB8.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 'A' && b <= 'Z')
            c = static_cast<char>(b + 32);
        else if (b >= 0xC0 && b <= 0xDF)
            c = static_cast<char>(b + 32);
        else if (b == 0xA8)
            c = static_cast<char>(0xB8);
    }
    return folded;
}

// Returns the handle of the text and adds one use, which a FreeString must return. The first
// spelling is kept: after "Prices", a call with "PRICES" gives the same handle with 2 uses, and
// its text still reads "Prices". The caller must not hold g_lock, which is not recursive.
HSZ MakeString(const std::string& text) {
    std::lock_guard lock(g_lock);
    const std::string folded = Fold(text);
    auto found = g_stringIds.find(folded);
    std::uintptr_t id;
    if (found != g_stringIds.end()) {
        id = found->second;
    } else {
        id = g_nextString++;
        g_stringIds.emplace(folded, id);
        g_strings[id].text = text;
    }
    ++g_strings[id].uses;
    return reinterpret_cast<HSZ>(id);
}

bool FreeString(HSZ handle) {
    std::lock_guard lock(g_lock);
    auto found = g_strings.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == g_strings.end()) return false;
    // The last use removes the entry from both tables. The id index goes first because its key is
    // computed from the text that the second erase destroys.
    if (--found->second.uses <= 0) {
        g_stringIds.erase(Fold(found->second.text));
        g_strings.erase(found);
    }
    return true;
}

// Returns a copy, so the text stays usable after the lock is released even if the handle is freed.
// An unknown or null handle reads as an empty text.
std::string StringText(HSZ handle) {
    std::lock_guard lock(g_lock);
    auto found = g_strings.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == g_strings.end() ? std::string() : found->second.text;
}

// A string handle that lives while the callback it is handed to runs.
class CTemporaryString {
public:
    explicit CTemporaryString(const std::string& text) : m_handle(MakeString(text)) {}
    ~CTemporaryString() { FreeString(m_handle); }
    // A copy would give back the same use twice. A callback that wants the handle for longer must
    // add its own use with DdeKeepStringHandle.
    CTemporaryString(const CTemporaryString&) = delete;
    CTemporaryString& operator=(const CTemporaryString&) = delete;
    HSZ Get() const { return m_handle; }

private:
    HSZ m_handle;
};

Instance* FindInstance(DWORD id) {
    std::lock_guard lock(g_lock);
    auto found = g_instances.find(id);
    return found == g_instances.end() ? nullptr : found->second.get();
}

Conversation* FindConversation(HCONV handle) {
    auto* conversation = reinterpret_cast<Conversation*>(handle);
    std::lock_guard lock(g_lock);
    return g_conversations.count(conversation) ? conversation : nullptr;
}

// Makes the instance the owner and the handle valid for FindConversation. The raw address is
// registered before the move, which leaves the local pointer empty.
void Adopt(Instance& instance, std::unique_ptr<Conversation> conversation) {
    {
        std::lock_guard lock(g_lock);
        g_conversations.insert(conversation.get());
    }
    const int fd = conversation->fd;
    instance.conversations[fd] = std::move(conversation);
}

// The handle owns a new DataHandle, which lives until DdeFreeDataHandle is called on it.
HDDEDATA NewData(std::vector<BYTE> bytes, UINT format, HSZ item) {
    auto* data = new DataHandle{std::move(bytes), format, item};
    return reinterpret_cast<HDDEDATA>(data);
}

bool IsData(HDDEDATA handle) {
    // Handles 0 and 1 are the plain answers of transactions without data.
    return reinterpret_cast<std::uintptr_t>(handle) > 1;
}

void Put32(std::string& out, std::uint32_t value) { out.append(reinterpret_cast<const char*>(&value), 4); }

// Reads 0 when fewer than 4 bytes are left at the offset, so a reply cut short counts as a
// refusal.
std::uint32_t Get32(const std::string& in, std::size_t at) {
    std::uint32_t value = 0;
    if (at + 4 <= in.size()) std::memcpy(&value, in.data() + at, 4);
    return value;
}

// The steady clock keeps deadlines right when the system time is changed.
long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Turns a deadline into a poll timeout: a negative deadline gives -1, which poll takes as no
// limit, and a passed one gives 0, which the callers treat as timed out without polling.
int RemainingMs(long long deadline) {
    if (deadline < 0) return -1;
    const long long left = deadline - NowMs();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Expects a non-blocking socket. The deadline is looked at only when the socket is full, so
// whatever fits at once goes out even if the time is already up.
bool WriteAll(int fd, const std::string& bytes, long long deadline) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE
        // would by default end the process.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd wait{fd, POLLOUT, 0};
            const int left = RemainingMs(deadline);
            if (left == 0 || ::poll(&wait, 1, left) <= 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

// Builds header and payload in one buffer. An answer without data has an 8-byte payload, so it
// goes out as 20 bytes: the size 8, the kind 3, the id, then the payload.
bool SendFrame(int fd, std::uint32_t kind, std::uint32_t id, const std::string& payload, long long deadline) {
    std::string bytes;
    bytes.reserve(kHeaderSize + payload.size());
    Put32(bytes, static_cast<std::uint32_t>(payload.size()));
    Put32(bytes, kind);
    Put32(bytes, id);
    bytes += payload;
    return WriteAll(fd, bytes, deadline);
}

// Reads what the socket holds; false when the peer has gone.
bool ReadAvailable(Conversation& conversation) {
    // The loop runs until the socket is empty, so the socket has to be non-blocking. Bytes read
    // before the end of the stream are kept, and a false result can therefore come with whole
    // frames still in the input, which callers take first.
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(conversation.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            conversation.input.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) return false;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

// One whole frame off the input; false when none is complete. A frame that claims more than any
// message holds ends the conversation (reported as taken with kind 0).
bool TakeFrame(Conversation& conversation, Frame& frame) {
    std::string& in = conversation.input;
    // With 30 bytes in the input and a size of 8, the frame takes 20 and leaves 10; that is less
    // than a header, so the next call returns false and the 10 bytes wait for more.
    if (in.size() < kHeaderSize) return false;
    const std::uint32_t size = Get32(in, 0);
    if (size > kMaxPayload) {
        frame = Frame{};
        // Once the size cannot be believed, the start of the next frame is unknown, so the rest of
        // the input is dropped too.
        in.clear();
        return true;
    }
    if (in.size() < kHeaderSize + size) return false;
    frame.kind = Get32(in, 4);
    frame.id = Get32(in, 8);
    frame.payload.assign(in, kHeaderSize, size);
    in.erase(0, kHeaderSize + size);
    return true;
}

// Client and server work this out separately, so they meet only if both see the same
// XDG_RUNTIME_DIR, or both lack it. The fallback has the user id in its name to keep users apart.
std::string SocketFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return std::string(runtime) + "/tessamar-dde";
    return "/tmp/tessamar-dde-" + std::to_string(::geteuid());
}

// The folder exists, is the user's own and no one else's to enter.
bool OwnFolder(const std::string& folder, bool create) {
    struct stat info {};
    // lstat does not follow a symbolic link, so a link placed under this name fails the directory
    // test below instead of leading elsewhere.
    if (::lstat(folder.c_str(), &info) != 0) {
        if (!create || ::mkdir(folder.c_str(), 0700) != 0) return false;
        // The checks below need the data of the folder just made.
        if (::lstat(folder.c_str(), &info) != 0) return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
    // Any permission bit for group or others counts. A server narrows its folder to 0700; a
    // client, with create false, changes nothing and refuses it.
    if ((info.st_mode & 0077) != 0) {
        if (!create || ::chmod(folder.c_str(), 0700) != 0) return false;
    }
    return true;
}

// The name is folded so that the file is found whatever the case: "A/B" becomes a_b. A slash would
// name a subfolder, and a zero byte would end the path early in the system calls.
std::string ServicePath(const std::string& service) {
    std::string name = Fold(service);
    for (char& c : name)
        if (c == '/' || c == '\0') c = '_';
    return SocketFolder() + "/" + name;
}

// Without EPOLLET the set is level-triggered: a socket with unread bytes is reported again at the
// next wait, so a dispatch may leave some behind.
void Watch(Instance& instance, int fd) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    ::epoll_ctl(instance.epoll, EPOLL_CTL_ADD, fd, &event);
}

void Signal(Instance& instance) {
    const std::uint64_t one = 1;
    if (::write(instance.wake, &one, sizeof one) < 0) {
        // A full counter already wakes the owner.
    }
}

// Ends a conversation without telling the callback; Drop does that when the peer has gone. The
// conversation is destroyed on return, so pointers and references to it must not be used
// afterwards. An fd that is not in the map is ignored.
void CloseConversation(Instance& instance, int fd) {
    auto found = instance.conversations.find(fd);
    if (found == instance.conversations.end()) return;
    // Ownership is moved out first, because erasing the entry would otherwise destroy the object
    // whose fields are still needed below.
    std::unique_ptr<Conversation> conversation = std::move(found->second);
    instance.conversations.erase(found);
    {
        std::lock_guard lock(g_lock);
        g_conversations.erase(conversation.get());
    }
    ::epoll_ctl(instance.epoll, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    // Returns the uses taken when the conversation was set up, which is why the code that fills
    // these fields adds one.
    if (conversation->service) FreeString(conversation->service);
    if (conversation->topic) FreeString(conversation->topic);
}

// The one way to the owner's callback. g_lock must not be held here, since the functions a
// callback is likely to call take it. Without a callback the result is null, which refuses a
// connect, a request or an advise link.
HDDEDATA Call(Instance& instance, UINT type, UINT format, Conversation* conversation, HSZ hsz1, HSZ hsz2,
              HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2) {
    if (!instance.callback) return nullptr;
    return instance.callback(type, format, reinterpret_cast<HCONV>(conversation), hsz1, hsz2, data, data1,
                             data2);
}

void Reply(Conversation& conversation, std::uint32_t id, bool ok, UINT format,
           const std::vector<BYTE>* data) {
    std::string payload;
    Put32(payload, ok ? 1 : 0);
    Put32(payload, format);
    if (data) payload.append(reinterpret_cast<const char*>(data->data()), data->size());
    // The next dispatch reads the end of a conversation whose reply could not go out.
    if (!SendFrame(conversation.fd, kReply, id, payload, NowMs() + kServerWriteTimeoutMs))
        ::shutdown(conversation.fd, SHUT_RDWR);
}

// A message to a server's conversation: the connect, or a client's transaction.
void ServeFrame(Instance& instance, int fd, const Frame& frame) {
    Conversation* conversation =
        instance.conversations.count(fd) ? instance.conversations[fd].get() : nullptr;
    // An earlier frame's callback may have closed the conversation.
    if (!conversation) return;
    if (frame.kind == kConnect) {
        CTemporaryString topic(frame.payload);
        // The callback gets no conversation handle yet, because the connect can still be refused.
        // A second connect on an open conversation is refused without asking it.
        const bool accepted = !conversation->topic && Call(instance, XTYP_CONNECT, 0, nullptr, topic.Get(),
                                                           conversation->service, nullptr, 0, 0) != nullptr;
        Reply(*conversation, frame.id, accepted, 0, nullptr);
        if (!accepted) {
            CloseConversation(instance, fd);
            return;
        }
        // The temporary handle ends with this block, so the conversation takes a use of its own.
        conversation->topic = MakeString(frame.payload);
        Call(instance, XTYP_CONNECT_CONFIRM, 0, conversation, conversation->topic, conversation->service,
             nullptr, 0, 0);
        return;
    }
    // A transaction needs at least its three 4-byte numbers. A client that sends less, or another
    // kind, or speaks before its connect, is cut off without a reply.
    if (frame.kind != kTransaction || !conversation->topic || frame.payload.size() < 12) {
        CloseConversation(instance, fd);
        return;
    }
    const UINT type = Get32(frame.payload, 0);
    const UINT format = Get32(frame.payload, 4);
    const std::uint32_t itemLength = Get32(frame.payload, 8);
    // The item length comes from the peer and is checked before the text is cut. In a payload of
    // 20 bytes with an item length of 5, the item is bytes 12 to 16 and the data bytes 17 to 19.
    // The cast makes the sum a size_t.
    if (12 + static_cast<std::size_t>(itemLength) > frame.payload.size()) {
        CloseConversation(instance, fd);
        return;
    }
    const std::string itemText = frame.payload.substr(12, itemLength);
    const std::string body = frame.payload.substr(12 + itemLength);
    CTemporaryString item(itemText);
    switch (type) {
        case XTYP_POKE:
        case XTYP_EXECUTE: {
            // The handle belongs to this function and is freed right after the callback, which may
            // read it but must neither free nor keep it.
            const HDDEDATA data = NewData(std::vector<BYTE>(body.begin(), body.end()), format, item.Get());
            const HDDEDATA answer = Call(instance, type, format, conversation, conversation->topic,
                                         type == XTYP_POKE ? item.Get() : nullptr, data, 0, 0);
            DdeFreeDataHandle(data);
            Reply(*conversation, frame.id, (reinterpret_cast<std::uintptr_t>(answer) & DDE_FACK) != 0, format,
                  nullptr);
            break;
        }
        case XTYP_REQUEST: {
            const HDDEDATA answer =
                Call(instance, type, format, conversation, conversation->topic, item.Get(), nullptr, 0, 0);
            // A real handle passes from the callback to this function, which frees it once the
            // bytes are in the reply. An answer of 0 or 1 carries no data and is sent as a
            // refusal.
            if (IsData(answer)) {
                Reply(*conversation, frame.id, true, format, &reinterpret_cast<DataHandle*>(answer)->bytes);
                DdeFreeDataHandle(answer);
            } else {
                Reply(*conversation, frame.id, false, format, nullptr);
            }
            break;
        }
        case XTYP_ADVSTART: {
            const bool accepted = Call(instance, type, format, conversation, conversation->topic, item.Get(),
                                       nullptr, 0, 0) != nullptr;
            // Stored folded, since DdePostAdvise compares folded text. The format is kept with it
            // because the data is asked for again in that format at each post.
            if (accepted) conversation->links.emplace_back(Fold(itemText), format);
            Reply(*conversation, frame.id, accepted, format, nullptr);
            break;
        }
        case XTYP_ADVSTOP: {
            // The format plays no part: stopping an item removes its links in all formats. The
            // callback is told afterwards and its answer is not used.
            std::erase_if(conversation->links,
                          [&](const auto& link) { return link.first == Fold(itemText); });
            Call(instance, type, format, conversation, conversation->topic, item.Get(), nullptr, 0, 0);
            Reply(*conversation, frame.id, true, format, nullptr);
            break;
        }
        default:
            // An unknown type still gets an answer, so the client sees DMLERR_NOTPROCESSED at once
            // instead of waiting for its timeout.
            Reply(*conversation, frame.id, false, format, nullptr);
    }
}

// A message to a client's conversation outside a transaction: an advise, or a late reply.
void ReceiveFrame(Instance& instance, int fd, const Frame& frame) {
    auto found = instance.conversations.find(fd);
    // Replies that come after their transaction gave up, and those to asynchronous transactions,
    // end here unused.
    if (found == instance.conversations.end() || frame.kind != kAdvise || frame.payload.size() < 8) return;
    Conversation& conversation = *found->second;
    const UINT format = Get32(frame.payload, 0);
    const std::uint32_t itemLength = Get32(frame.payload, 4);
    if (8 + static_cast<std::size_t>(itemLength) > frame.payload.size()) return;
    CTemporaryString item(frame.payload.substr(8, itemLength));
    const std::string body = frame.payload.substr(8 + itemLength);
    // Lives for the callback alone, as with a poke: the callback must copy what it wants to keep.
    const HDDEDATA data = NewData(std::vector<BYTE>(body.begin(), body.end()), format, item.Get());
    Call(instance, XTYP_ADVDATA, format, &conversation, conversation.topic, item.Get(), data, 0, 0);
    DdeFreeDataHandle(data);
}

void HandleFrame(Instance& instance, int fd, const Frame& frame) {
    auto found = instance.conversations.find(fd);
    if (found == instance.conversations.end()) return;
    if (found->second->server)
        ServeFrame(instance, fd, frame);
    else
        ReceiveFrame(instance, fd, frame);
}

// Peer gone: the owner hears of it as the library tells, with XTYP_DISCONNECT.
void Drop(Instance& instance, int fd) {
    auto found = instance.conversations.find(fd);
    if (found == instance.conversations.end()) return;
    // The callback runs before the close, so the handle it receives is still valid. If it calls
    // DdeDisconnect itself, the close below finds no entry and does nothing.
    Call(instance, XTYP_DISCONNECT, 0, found->second.get(), nullptr, nullptr, nullptr, 0, 0);
    CloseConversation(instance, fd);
}

void Accept(Instance& instance, const Service& service) {
    // Takes the waiting clients until accept4 fails, which on this non-blocking socket is also how
    // an empty queue shows.
    for (;;) {
        const int fd = ::accept4(service.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        ucred peer{};
        socklen_t length = sizeof peer;
        // Only the user's own programs talk to the user's services.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::geteuid()) {
            ::close(fd);
            continue;
        }
        auto conversation = std::make_unique<Conversation>();
        conversation->owner = &instance;
        conversation->fd = fd;
        conversation->server = true;
        // Each conversation holds its own use of the name, because CloseConversation gives one
        // back and the service may be unregistered first.
        DdeKeepStringHandle(instance.id, service.name);
        conversation->service = service.name;
        Adopt(instance, std::move(conversation));
        Watch(instance, fd);
    }
}

// Removing the file keeps new clients from finding the service; conversations already accepted
// have their own sockets and go on. The caller takes the entry out of the list.
void CloseService(Service& service) {
    ::close(service.fd);
    ::unlink(service.path.c_str());
    FreeString(service.name);
}

}  // namespace

UINT DdeInitializeA(DWORD* instance, PFNCALLBACK callback, DWORD commands, DWORD) {
    if (!instance) return DMLERR_INVALIDPARAMETER;
    if (*instance != 0) {
        // A second call on a live instance changes its flags only.
        Instance* existing = FindInstance(*instance);
        if (!existing) return DMLERR_INVALIDPARAMETER;
        existing->clientOnly = (commands & APPCMD_CLIENTONLY) != 0;
        return DMLERR_NO_ERROR;
    }
    auto created = std::make_unique<Instance>();
    created->callback = callback;
    created->clientOnly = (commands & APPCMD_CLIENTONLY) != 0;
    created->epoll = ::epoll_create1(EPOLL_CLOEXEC);
    created->wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Instance has no destructor that closes descriptors, so the one that did open is closed by
    // hand.
    if (created->epoll < 0 || created->wake < 0) {
        if (created->epoll >= 0) ::close(created->epoll);
        if (created->wake >= 0) ::close(created->wake);
        return DMLERR_SYS_ERROR;
    }
    Watch(*created, created->wake);
    std::lock_guard lock(g_lock);
    created->id = g_nextInstance++;
    *instance = created->id;
    // The std::move is only a cast; the pointer is taken inside the assignment, after the id has
    // been read for the key.
    g_instances[created->id] = std::move(created);
    return DMLERR_NO_ERROR;
}

BOOL DdeUninitialize(DWORD id) {
    Instance* instance = FindInstance(id);
    if (!instance) return FALSE;
    // Closing erases the entry, so the loop takes the first one again until none is left. Peers
    // see the end of the stream, but this instance's callback gets no XTYP_DISCONNECT.
    while (!instance->conversations.empty())
        CloseConversation(*instance, instance->conversations.begin()->first);
    for (Service& service : instance->services) CloseService(service);
    ::close(instance->epoll);
    ::close(instance->wake);
    // Locked this late because the close functions above take g_lock themselves, and locking it
    // twice in one thread would hang.
    std::lock_guard lock(g_lock);
    g_instances.erase(id);
    return TRUE;
}

UINT DdeGetLastError(DWORD id) {
    Instance* instance = FindInstance(id);
    if (!instance) return DMLERR_DLL_NOT_INITIALIZED;
    // Reading the error clears it, so a second call returns DMLERR_NO_ERROR unless something
    // failed in between.
    const UINT error = instance->lastError;
    instance->lastError = DMLERR_NO_ERROR;
    return error;
}

// Adds a use that the caller returns with DdeFreeStringHandle. The last argument is ignored: the
// bytes are stored as passed.
HSZ DdeCreateStringHandleA(DWORD id, const char* text, int) {
    if (!FindInstance(id) || !text) return nullptr;
    return MakeString(text);
}

// Strings belong to the whole process, so the instance id is not looked at.
BOOL DdeFreeStringHandle(DWORD, HSZ handle) { return handle && FreeString(handle) ? TRUE : FALSE; }

BOOL DdeKeepStringHandle(DWORD, HSZ handle) {
    std::lock_guard lock(g_lock);
    auto found = g_strings.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == g_strings.end()) return FALSE;
    ++found->second.uses;
    return TRUE;
}

// With no buffer, returns the length without the final zero, so a caller allocates one byte more.
// A short buffer gets a cut text: "PRICES" with a size of 4 gives "PRI" and returns 3.
DWORD DdeQueryStringA(DWORD, HSZ handle, char* buffer, DWORD size, int) {
    const std::string text = StringText(handle);
    if (!buffer) return static_cast<DWORD>(text.size());
    if (size == 0) return 0;
    const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// Texts that differ only in case share one handle, so two different live handles do not compare
// equal. The order is that of the folded bytes.
int DdeCmpStringHandles(HSZ first, HSZ second) {
    if (first == second) return 0;
    const std::string a = Fold(StringText(first));
    const std::string b = Fold(StringText(second));
    return a < b ? -1 : a > b ? 1 : 0;
}

// The data starts at the offset and the bytes before it are zero: 3 bytes at offset 2 make a block
// of 5. With null data the whole block stays zero, to be filled through DdeAccessData.
HDDEDATA DdeCreateDataHandle(DWORD id, const BYTE* data, DWORD size, DWORD offset, HSZ item, UINT format,
                             UINT) {
    if (!FindInstance(id)) return nullptr;
    std::vector<BYTE> bytes(offset + size);
    if (data && size) std::memcpy(bytes.data() + offset, data, size);
    return NewData(std::move(bytes), format, item);
}

// With no buffer, returns how much lies beyond the offset: 6 for a block of 10 and an offset of 4.
// With a buffer of 4 the same call copies and returns 4.
DWORD DdeGetData(HDDEDATA handle, BYTE* buffer, DWORD size, DWORD offset) {
    if (!IsData(handle)) return 0;
    const auto& bytes = reinterpret_cast<DataHandle*>(handle)->bytes;
    if (offset > bytes.size()) return 0;
    const std::size_t available = bytes.size() - offset;
    if (!buffer) return static_cast<DWORD>(available);
    const std::size_t n = std::min<std::size_t>(available, size);
    std::memcpy(buffer, bytes.data() + offset, n);
    return static_cast<DWORD>(n);
}

// Gives the handle's own storage rather than a copy, so the pointer ends with DdeFreeDataHandle.
// No access is counted, which leaves DdeUnaccessData nothing to undo.
BYTE* DdeAccessData(HDDEDATA handle, DWORD* size) {
    if (!IsData(handle)) return nullptr;
    auto& bytes = reinterpret_cast<DataHandle*>(handle)->bytes;
    if (size) *size = static_cast<DWORD>(bytes.size());
    return bytes.data();
}

BOOL DdeUnaccessData(HDDEDATA handle) { return IsData(handle) ? TRUE : FALSE; }

// Accepts the plain answers 0 and 1 and returns FALSE for them, so a callback result can be passed
// in unchecked.
BOOL DdeFreeDataHandle(HDDEDATA handle) {
    if (!IsData(handle)) return FALSE;
    delete reinterpret_cast<DataHandle*>(handle);
    return TRUE;
}

HDDEDATA DdeNameService(DWORD id, HSZ name, HSZ, UINT command) {
    Instance* instance = FindInstance(id);
    if (!instance) return nullptr;
    if (command & DNS_UNREGISTER) {
        std::erase_if(instance->services, [&](Service& service) {
            // A null name matches each service and so unregisters them all.
            if (name && DdeCmpStringHandles(service.name, name) != 0) return false;
            ::epoll_ctl(instance->epoll, EPOLL_CTL_DEL, service.fd, nullptr);
            CloseService(service);
            return true;
        });
        return reinterpret_cast<HDDEDATA>(1);
    }
    if (!(command & DNS_REGISTER) || !name || instance->clientOnly) {
        instance->lastError = DMLERR_INVALIDPARAMETER;
        return nullptr;
    }
    Service service;
    service.path = ServicePath(StringText(name));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its final zero in sun_path: with the 108 bytes of Linux, 107
    // characters is the longest that passes.
    if (!OwnFolder(SocketFolder(), true) || service.path.size() >= sizeof address.sun_path) {
        instance->lastError = DMLERR_SYS_ERROR;
        return nullptr;
    }
    std::memcpy(address.sun_path, service.path.c_str(), service.path.size() + 1);
    service.fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ::unlink(service.path.c_str());
    // bind fails on a path that exists, so a file left by an earlier run is removed just before.
    // The mode is set ahead of listen, and until listen no client can connect.
    if (service.fd < 0 || ::bind(service.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(service.path.c_str(), 0600) != 0 || ::listen(service.fd, 64) != 0) {
        if (service.fd >= 0) ::close(service.fd);
        instance->lastError = DMLERR_SYS_ERROR;
        return nullptr;
    }
    // The service keeps its own use of the name, returned in CloseService, so the caller may free
    // its handle straight after registering.
    DdeKeepStringHandle(id, name);
    service.name = name;
    Watch(*instance, service.fd);
    instance->services.push_back(service);
    return reinterpret_cast<HDDEDATA>(1);
}

// Blocks for up to five seconds for the server's answer. Nothing is dispatched meanwhile, so a
// service that is dispatched by the same thread cannot answer.
HCONV DdeConnect(DWORD id, HSZ service, HSZ topic, const CONVCONTEXT*) {
    Instance* instance = FindInstance(id);
    if (!instance) return nullptr;
    // Set in advance so that the early returns below report it; success clears it at the end.
    instance->lastError = DMLERR_NO_CONV_ESTABLISHED;
    if (!service || !topic) return nullptr;
    const std::string path = ServicePath(StringText(service));
    struct stat info {};
    // A socket that someone else made is not the user's service, whatever its name.
    if (!OwnFolder(SocketFolder(), false) || ::lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) ||
        info.st_uid != ::geteuid())
        return nullptr;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return nullptr;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    auto conversation = std::make_unique<Conversation>();
    conversation->owner = instance;
    conversation->fd = fd;
    // One limit covers both sending the connect and waiting for the reply. The descriptor was made
    // non-blocking before this, as WriteAll and ReadAvailable need.
    const long long deadline = NowMs() + kConnectTimeoutMs;
    if (!SendFrame(fd, kConnect, 0, StringText(topic), deadline)) {
        ::close(fd);
        return nullptr;
    }
    Frame frame;
    for (;;) {
        if (TakeFrame(*conversation, frame)) break;
        pollfd wait{fd, POLLIN, 0};
        const int left = RemainingMs(deadline);
        if (left == 0 || ::poll(&wait, 1, left) <= 0 || !ReadAvailable(*conversation)) {
            // A server that refuses sends its reply and closes, so the read can report the end
            // while the reply is already in the input.
            if (TakeFrame(*conversation, frame)) break;
            ::close(fd);
            return nullptr;
        }
    }
    if (frame.kind != kReply || Get32(frame.payload, 0) != 1) {
        ::close(fd);
        return nullptr;
    }
    // The conversation takes its uses only now. On the failure paths above there are none to
    // return, and closing the descriptor is enough.
    DdeKeepStringHandle(id, service);
    DdeKeepStringHandle(id, topic);
    conversation->service = service;
    conversation->topic = topic;
    Conversation* made = conversation.get();
    Adopt(*instance, std::move(conversation));
    Watch(*instance, fd);
    // Anything the server sent after its answer waits for the owner's dispatch.
    if (!made->input.empty()) Signal(*instance);
    instance->lastError = DMLERR_NO_ERROR;
    return reinterpret_cast<HCONV>(made);
}

BOOL DdeDisconnect(HCONV handle) {
    Conversation* conversation = FindConversation(handle);
    if (!conversation) return FALSE;
    CloseConversation(*conversation->owner, conversation->fd);
    return TRUE;
}

// Returns null on failure, with the reason in lastError once the conversation is found. Success
// gives 1, or for a request a data handle that the caller frees.
HDDEDATA DdeClientTransaction(const BYTE* data, DWORD size, HCONV handle, HSZ item, UINT format, UINT type,
                              DWORD timeout, DWORD* result) {
    std::vector<BYTE> body;
    // A size of -1 means that data is itself a data handle. It is used up here: its bytes are
    // copied and it is freed before the conversation is checked, so the caller must not use it
    // again even if the call fails. Its item serves when none is passed.
    if (size == static_cast<DWORD>(-1)) {
        auto source = reinterpret_cast<HDDEDATA>(const_cast<BYTE*>(data));
        if (IsData(source)) {
            body = reinterpret_cast<DataHandle*>(source)->bytes;
            if (!item) item = reinterpret_cast<DataHandle*>(source)->item;
            DdeFreeDataHandle(source);
        }
    } else if (data && size) {
        body.assign(data, data + size);
    }
    if (result) *result = 0;
    Conversation* conversation = FindConversation(handle);
    // Transactions start from the client end; a server's handle is refused.
    if (!conversation || conversation->server) return nullptr;
    Instance& instance = *conversation->owner;
    const int fd = conversation->fd;
    const std::string itemText = item ? StringText(item) : std::string();
    std::string payload;
    Put32(payload, type);
    Put32(payload, format);
    Put32(payload, static_cast<std::uint32_t>(itemText.size()));
    payload += itemText;
    payload.append(reinterpret_cast<const char*>(body.data()), body.size());
    const std::uint32_t id = ++conversation->nextId;
    const bool async = timeout == TIMEOUT_ASYNC;
    // For an asynchronous call the limit covers the sending alone. Otherwise sending and waiting
    // share the caller's timeout.
    const long long deadline = NowMs() + (async ? kAsyncSendTimeoutMs : static_cast<long long>(timeout));
    const UINT timeoutError = type == XTYP_POKE      ? DMLERR_POKEACKTIMEOUT
                              : type == XTYP_EXECUTE ? DMLERR_EXECACKTIMEOUT
                              : type == XTYP_REQUEST ? DMLERR_DATAACKTIMEOUT
                                                     : DMLERR_ADVACKTIMEOUT;
    if (!SendFrame(fd, kTransaction, id, payload, deadline)) {
        instance.lastError = timeoutError;
        return nullptr;
    }
    if (async) {
        // The caller gets the transaction number at once; the reply is read later by DdeDispatch.
        if (result) *result = id;
        return reinterpret_cast<HDDEDATA>(1);
    }
    Frame frame;
    for (;;) {
        // The input is searched before the wait, because the reply may have been read together
        // with an earlier frame, and then poll would have nothing to report.
        while (TakeFrame(*conversation, frame)) {
            if (frame.kind == kReply && frame.id == id) {
                const bool ok = Get32(frame.payload, 0) == 1;
                if (!ok) {
                    instance.lastError = DMLERR_NOTPROCESSED;
                    return nullptr;
                }
                if (result) *result = DDE_FACK;
                if (type != XTYP_REQUEST) return reinterpret_cast<HDDEDATA>(1);
                // The first 8 bytes are the result and the format, so a reply payload of 11 bytes
                // carries 3 bytes of data. An empty answer is still a success and gets a handle.
                const std::string reply = frame.payload.size() > 8 ? frame.payload.substr(8) : std::string();
                return NewData(std::vector<BYTE>(reply.begin(), reply.end()), Get32(frame.payload, 4), item);
            }
            // Replies of earlier transactions that gave up are of no use now; advises wait.
            if (frame.kind == kAdvise) {
                // The callback is not run in the middle of a transaction. The frame is queued and
                // the owner woken, so that DdeDispatch delivers it.
                instance.pending.emplace_back(fd, frame);
                Signal(instance);
            }
        }
        pollfd wait{fd, POLLIN, 0};
        const int left = RemainingMs(deadline);
        if (left == 0 || ::poll(&wait, 1, left) <= 0) {
            instance.lastError = timeoutError;
            return nullptr;
        }
        // A server may answer and then close. The end of the stream counts as its death only when
        // less than a header is left to read; otherwise the loop tries the input once more.
        if (!ReadAvailable(*conversation) && conversation->input.size() < kHeaderSize) {
            instance.lastError = DMLERR_SERVER_DIED;
            return nullptr;
        }
    }
}

// Asks the callback for fresh data for each matching link, in the link's own format, and sends it
// to that client. An answer without data sends nothing. TRUE means that the instance exists, not
// that a client was reached.
BOOL DdePostAdvise(DWORD id, HSZ topic, HSZ item) {
    Instance* instance = FindInstance(id);
    if (!instance) return FALSE;
    const std::string itemText = StringText(item);
    const std::string folded = Fold(itemText);
    std::vector<int> gone;
    for (auto& [fd, conversation] : instance->conversations) {
        if (!conversation->server || !conversation->topic ||
            DdeCmpStringHandles(conversation->topic, topic) != 0)
            continue;
        for (const auto& [linked, format] : conversation->links) {
            if (linked != folded) continue;
            const HDDEDATA answer = Call(*instance, XTYP_ADVREQ, format, conversation.get(),
                                         conversation->topic, item, nullptr, 1, 0);
            if (!IsData(answer)) continue;
            std::string payload;
            Put32(payload, format);
            Put32(payload, static_cast<std::uint32_t>(itemText.size()));
            payload += itemText;
            const auto& bytes = reinterpret_cast<DataHandle*>(answer)->bytes;
            payload.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            DdeFreeDataHandle(answer);
            // Drop erases from the map this loop walks, so lost clients are noted and dropped
            // afterwards. One with two failed links is listed twice, and its second Drop finds
            // nothing.
            if (!SendFrame(fd, kAdvise, 0, payload, NowMs() + kServerWriteTimeoutMs)) gone.push_back(fd);
        }
    }
    for (int fd : gone) Drop(*instance, fd);
    return TRUE;
}

// Readable when a dispatch has work to do. It stays the instance's own and is closed in
// DdeUninitialize, so the caller must only wait on it.
int DdeGetEventFd(DWORD id) {
    Instance* instance = FindInstance(id);
    return instance ? instance->epoll : -1;
}

// Does the waiting work without blocking and returns the number of frames handled; accepted
// clients and disconnects are not counted.
int DdeDispatch(DWORD id) {
    Instance* instance = FindInstance(id);
    if (!instance) return 0;
    int handled = 0;
    std::uint64_t count = 0;
    // The counter is emptied before the work, so a Signal raised by a callback further down stays
    // set and wakes the owner again.
    while (::read(instance->wake, &count, sizeof count) > 0) {
    }
    // Queued frames go first because they were read before whatever the sockets hold now. Each
    // leaves the queue before it is handled, as its callback may start a transaction that queues
    // more.
    while (!instance->pending.empty()) {
        auto [fd, frame] = std::move(instance->pending.front());
        instance->pending.pop_front();
        HandleFrame(*instance, fd, frame);
        ++handled;
    }
    epoll_event events[32];
    // The timeout of 0 returns at once. More than 32 ready descriptors wait for the next call, and
    // a failure gives -1, which skips the loop below.
    const int ready = ::epoll_wait(instance->epoll, events, 32, 0);
    // Descriptors are copied out because handling a frame can add or remove conversations. One may
    // be listed twice; its second turn finds the input taken or the conversation gone.
    std::vector<int> fds;
    for (int i = 0; i < ready; ++i) fds.push_back(events[i].data.fd);
    // Bytes a connect or a transaction read ahead are in the input already.
    for (auto& [fd, conversation] : instance->conversations)
        if (!conversation->input.empty()) fds.push_back(fd);
    for (int fd : fds) {
        if (fd == instance->wake) continue;
        bool listening = false;
        for (const Service& service : instance->services)
            if (service.fd == fd) {
                Accept(*instance, service);
                listening = true;
                break;
            }
        if (listening) continue;
        auto found = instance->conversations.find(fd);
        if (found == instance->conversations.end()) continue;
        // The end of the stream is noted but acted on last, so frames sent just before the peer
        // closed still reach the callback.
        const bool alive = ReadAvailable(*found->second);
        Frame frame;
        // The map is asked again before each frame, since the callback for the previous one may
        // have closed this conversation and destroyed it.
        while (instance->conversations.count(fd) && TakeFrame(*instance->conversations[fd], frame)) {
            if (frame.kind == 0) {
                Drop(*instance, fd);
                break;
            }
            HandleFrame(*instance, fd, frame);
            ++handled;
        }
        if (!alive && instance->conversations.count(fd)) Drop(*instance, fd);
    }
    return handled;
}

// Tells where the sockets are looked for, without creating the folder. The length excludes the
// final zero, and a short buffer receives a cut path.
DWORD DdeGetSocketFolder(char* buffer, DWORD size) {
    const std::string folder = SocketFolder();
    if (!buffer || size == 0) return static_cast<DWORD>(folder.size());
    const std::size_t n = std::min<std::size_t>(folder.size(), size - 1);
    std::memcpy(buffer, folder.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}
