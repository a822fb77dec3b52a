// Our stand-in for the Transaq XML connector library: the five entry points the terminal binds,
// answering its commands as a connector would, with every document delivered from a thread of the
// library's own. What it reports is played by a script (StandIn.h). Texts are UTF-8, numbers in the C
// format.

#include "StandIn.h"

#include <dlfcn.h>
#include <expat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/StandInSupport.h"

// C linkage keeps the names unmangled, so a program that loads the library can look them up by
// plain name, and default visibility exports them even when the build hides other symbols.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Callback = bool (*)(char*);

// One element of a command: its attributes, its text and its child elements.
struct SNode {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
    std::vector<SNode> children;

    const SNode* Child(const std::string& n) const {
        for (const SNode& c : children)
            if (c.name == n) return &c;
        return nullptr;
    }
    std::string ChildText(const std::string& n) const {
        const SNode* c = Child(n);
        return c ? c->text : std::string();
    }
    std::string Attribute(const std::string& n) const {
        const auto found = attributes.find(n);
        return found == attributes.end() ? std::string() : found->second;
    }
};

// Parse state shared by the expat handlers. The stack holds the path from the root to the element
// being read. Its pointers reach into children vectors and stay valid because only the innermost
// open element gains children, and none of its earlier children is still open when its vector
// grows.
struct SReader {
    SNode root;
    std::vector<SNode*> open;
    bool started = false;
};

void OnStart(void* data, const char* name, const char** attributes) {
    auto* r = static_cast<SReader*>(data);
    SNode* node = nullptr;
    if (!r->started) {
        r->started = true;
        node = &r->root;
    } else if (!r->open.empty()) {
        r->open.back()->children.emplace_back();
        node = &r->open.back()->children.back();
    } else {
        return;
    }
    node->name = name;
    // expat passes attributes as a flat array of name and value pointers ended by a null, hence
    // the step of two.
    for (const char** a = attributes; a[0] && a[1]; a += 2) node->attributes[a[0]] = a[1];
    r->open.push_back(node);
}

void OnEnd(void* data, const char*) {
    auto* r = static_cast<SReader*>(data);
    if (!r->open.empty()) r->open.pop_back();
}

void OnText(void* data, const char* text, int length) {
    auto* r = static_cast<SReader*>(data);
    // expat may deliver one run of text in several calls, so each piece is appended. Text around
    // child elements collects in the same string.
    if (!r->open.empty()) r->open.back()->text.append(text, static_cast<std::size_t>(length));
}

// Builds the element tree of one command. On failure the output node is left untouched, so the
// caller must look at the result first.
bool ReadCommand(const std::string& text, SNode& out) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    SReader reader;
    XML_SetUserData(parser, &reader);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);
    // XML_TRUE marks this buffer as the whole document, so empty or cut-off text is an error and
    // not a wait for more.
    const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    if (!ok || !reader.started) return false;
    out = std::move(reader.root);
    return true;
}

// Works in a single pass, so the ampersand of an entity just written is not escaped again: a<b&c
// becomes a&lt;b&amp;c. Going byte by byte suits UTF-8, whose multi-byte sequences contain no
// ASCII bytes.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

// Only the value is escaped; the name goes out as given and must be a valid element name.
std::string Element(const char* name, const std::string& value) {
    return std::string("<") + name + ">" + Escaped(value) + "</" + name + ">";
}

std::string Refusal(const std::string& message) {
    return "<result success=\"false\"><message>" + Escaped(message) + "</message></result>";
}

constexpr const char* kAccepted = "<result success=\"true\"/>";

std::string Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The reentrant call is needed because localtime shares one static buffer between threads.
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &local);
    return text;
}

using standin::Number;

std::string NumberText(double value) {
    std::ostringstream out;
    // The classic locale keeps the decimal point and leaves out digit grouping whatever the
    // process locale is. With the default precision of 6, 1234567.5 would come out as 1.23457e+06;
    // with 15 it stays 1234567.5.
    out.imbue(std::locale::classic());
    out.precision(15);
    out << value;
    return out.str();
}

struct SSecurityInfo {
    std::string board;
    std::string price;
    std::string step;
};

// An order as it is kept for later cancelling, found by its transaction number. The texts stay as
// the command gave them, so documents repeat them unchanged; the status moves from active to
// matched or cancelled.
struct SOrder {
    long long transaction = 0, number = 0;
    std::string secid, client, price, quantity, brokerref, side, status;
    long long balance = 0;
};

using Command = std::vector<std::string>;

// Everything the entry points and the worker share, guarded by the one lock. The worker sleeps on
// wake until a document or a stop arrives; idle is signalled when the queue has been worked off or
// thrown away.
struct SState {
    std::mutex lock;
    std::condition_variable wake, idle;
    std::deque<std::string> queue;
    // Busy covers the time when a document has left the queue but its callback has not returned,
    // so an empty queue alone does not mean that delivery is over.
    bool busy = false, stop = false;
    std::thread worker;

    Callback callback = nullptr;
    bool initialized = false, connected = false;
    std::string password;
    std::vector<std::string> connectDocs;
    std::string connectError;
    // Scripted answers by command id, used up in the order they were played.
    std::map<std::string, std::deque<std::string>> answers;
    std::map<std::string, SSecurityInfo> securities;
    bool fill = true, demo = true;
    std::string initFail;
    int slowMs = 0;
    long long nextTransaction = 100001, nextOrder = 5100001, nextTrade = 7100001;
    std::map<long long, SOrder> orders;
    std::vector<std::string> sent;

    // The worker must be joined before the members go, because destroying a std::thread that is
    // still joinable terminates the process.
    ~SState() { StopWorker(); }

    void StopWorker() {
        {
            // The lock is held only to set the flag. The worker needs it to wake and see the stop,
            // so joining with it held would deadlock.
            std::lock_guard<std::mutex> guard(lock);
            stop = true;
        }
        wake.notify_all();
        // A callback runs on the worker thread, and a thread cannot join itself, so a stop asked
        // for from there skips the join.
        if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) worker.join();
        std::lock_guard<std::mutex> guard(lock);
        // Clearing the flag lets Queue start a new worker later. Documents still waiting are
        // dropped, and whoever waits for idle is woken.
        stop = false;
        queue.clear();
        busy = false;
        idle.notify_all();
    }
};

SState& State() {
    static SState state;
    return state;
}

// Buffers given out and not yet returned. It is atomic because the worker's hand-outs and
// FreeMemory change it without the state lock.
std::atomic<int> g_outstanding{0};

// Copies a text into a malloc buffer that passes to the receiver, who gives it back through
// FreeMemory. Answers, error texts and delivered documents all leave this way, so the count covers
// them all.
char* Handed(const std::string& text) {
    char* buffer = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    ++g_outstanding;
    return buffer;
}

// The worker's loop: it takes one document at a time, in queue order, and delivers it with the
// lock released, so a callback may itself call SendCommand without deadlock.
void Work() {
    SState& s = State();
    std::unique_lock<std::mutex> guard(s.lock);
    for (;;) {
        s.wake.wait(guard, [&] { return s.stop || !s.queue.empty(); });
        if (s.stop) return;
        std::string doc = std::move(s.queue.front());
        s.queue.pop_front();
        s.busy = true;
        // Callback and delay are copied under the lock because both can be changed by other
        // threads once it is released.
        const Callback callback = s.callback;
        const int slow = s.slowMs;
        guard.unlock();
        if (slow > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(slow));
            guard.lock();
            const bool stopped = s.stop;
            guard.unlock();
            // UnInitialize came meanwhile: nothing is delivered after it.
            if (stopped) {
                guard.lock();
                s.busy = false;
                return;
            }
        }
        // With no callback set the document is dropped. The buffer is allocated only for a real
        // delivery, so nothing is counted as outstanding for it.
        if (callback) callback(Handed(doc));
        guard.lock();
        s.busy = false;
        if (s.queue.empty()) s.idle.notify_all();
    }
}

// Under the lock: documents go out only while initialised with a callback.
void Queue(SState& s, const std::string& doc) {
    if (!s.initialized) return;
    // The worker starts with the first document, and again with the first one after StopWorker has
    // joined the previous thread.
    if (!s.worker.joinable()) s.worker = std::thread(Work);
    s.queue.push_back(doc);
    s.wake.notify_all();
}

// The number of words per script command, the command word included: "security" has 5, the word
// and four values, which Apply reads as c[1] to c[4]. A new command needs an entry here and a
// branch there.
const std::map<std::string, std::size_t>& Arity() {
    static const std::map<std::string, std::size_t> arity = {
        {"doc", 2},  {"connect", 2},  {"security", 5}, {"connecterror", 2}, {"answer", 3},
        {"fill", 2}, {"initfail", 2}, {"slow", 2},     {"demo", 2},         {"reset", 1}};
    return arity;
}

// Puts the script-driven state back to its defaults. Initialisation, the callback and the worker
// stay, and so do the three counters, so numbers are not used again after a reset.
void Reset(SState& s) {
    s.queue.clear();
    s.connected = false;
    s.password.clear();
    s.connectDocs.clear();
    s.connectError.clear();
    s.answers.clear();
    s.securities.clear();
    s.fill = true;
    s.demo = true;
    s.initFail.clear();
    s.slowMs = 0;
    s.orders.clear();
    s.sent.clear();
}

// Under the lock.
void Apply(SState& s, const Command& c) {
    const std::string& kind = c[0];
    if (kind == "doc")
        Queue(s, c[1]);
    else if (kind == "connect")
        s.connectDocs.push_back(c[1]);
    else if (kind == "security")
        s.securities[c[1]] = {c[2], c[3], c[4]};
    else if (kind == "connecterror")
        s.connectError = c[1];
    else if (kind == "answer")
        s.answers[c[1]].push_back(c[2]);
    else if (kind == "fill")
        s.fill = c[1] != "0";
    else if (kind == "initfail")
        s.initFail = c[1];
    else if (kind == "slow")
        s.slowMs = std::atoi(c[1].c_str());
    else if (kind == "demo")
        s.demo = c[1] != "0";
    else if (kind == "reset")
        Reset(s);
}

int Parse(const std::string& script, std::vector<Command>& commands) {
    return standin::ParseScript(script, Arity(), commands, true);
}

// The file beside this library.
std::string DemoScript() {
    Dl_info info{};
    // The address of a function in this library makes dladdr report the library's own path and not
    // the program's.
    if (!dladdr(reinterpret_cast<void*>(&DemoScript), &info) || !info.dli_fname) return {};
    std::string path = info.dli_fname;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the bare file name is looked
    // up in the current folder. A file that cannot be opened reads as an empty script.
    path = path.substr(0, path.rfind('/') + 1) + "txmlconnector.txt";
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The price is passed apart from the order because a market order is announced with price 0 while
// the order itself keeps the security's price for its trade.
std::string OrderDocument(const SOrder& o, const std::string& price) {
    return "<orders><order transactionid=\"" + std::to_string(o.transaction) + "\">" +
           Element("orderno", std::to_string(o.number)) + Element("secid", o.secid) +
           Element("client", o.client) + Element("status", o.status) + Element("buysell", o.side) +
           Element("time", Now()) + Element("brokerref", o.brokerref) +
           Element("balance", std::to_string(o.balance)) + Element("price", price) +
           Element("quantity", o.quantity) + "<result></result></order></orders>";
}

// Under the lock.
// Why the connector refuses a new order; empty when it takes it. A field it cannot read first, then
// what the server would refuse: a security it never listed (once it lists any), a quantity not above
// 0, a price off the security's step.
std::string OrderFault(const SState& s, const SNode& c) {
    const std::string secid = c.ChildText("secid"), quantity = c.ChildText("quantity");
    const std::string side = c.ChildText("buysell"), price = c.ChildText("price");
    // The mere presence of the element makes it a market order; its text is not read.
    const bool market = c.Child("bymarket") != nullptr;
    if (!standin::IsWhole(secid)) return "Неверное значение поля secid";
    if (side != "B" && side != "S") return "Неверное значение поля buysell";
    if (!standin::IsWhole(quantity)) return "Неверное значение поля quantity";
    if (!market && !standin::IsDecimal(price)) return "Неверное значение поля price";
    const auto security = s.securities.find(secid);
    if (!s.securities.empty() && security == s.securities.end())
        return "Инструмент с secid " + secid + " не найден";
    if (std::atoll(quantity.c_str()) <= 0) return "Количество должно быть больше нуля";
    // A security that is not listed gets an empty step; this line is reached with one only while
    // no securities are listed at all.
    const std::string step = security != s.securities.end() ? security->second.step : "";
    if (!market && !standin::OnStep(price, step)) return "Цена " + price + " не кратна шагу цены " + step;
    return {};
}

// Takes an order and queues what a server would report: the active order, then, when filling is
// on, the matched order and its trade. The worker needs the lock held by this call, so these
// documents start to go out only after the answer has been built.
std::string NewOrder(SState& s, const SNode& c) {
    if (!s.connected) return Refusal("Нет подключения к серверу");
    if (const std::string fault = OrderFault(s, c); !fault.empty()) return Refusal(fault);
    SOrder o;
    // Drawn after the checks, so refused orders use up no numbers: the first accepted order gets
    // transaction 100001 and order number 5100001.
    o.transaction = s.nextTransaction++;
    o.secid = c.ChildText("secid");
    o.client = c.ChildText("client");
    o.quantity = c.ChildText("quantity");
    o.brokerref = c.ChildText("brokerref");
    o.side = c.ChildText("buysell");
    const auto listed = s.securities.find(o.secid);
    const SSecurityInfo security = listed != s.securities.end() ? listed->second : SSecurityInfo{};
    // A market order trades at the listed price of its security, or at 0 when there is none.
    o.price = c.Child("bymarket") ? security.price : c.ChildText("price");
    if (o.price.empty()) o.price = "0";
    o.number = s.nextOrder++;
    o.balance = static_cast<long long>(Number(o.quantity));
    o.status = "active";
    Queue(s, OrderDocument(o, c.Child("bymarket") ? "0" : o.price));
    if (s.fill) {
        const std::string trade = std::to_string(s.nextTrade++);
        // A price of 250.5 and a quantity of 10 give a trade value of 2505.
        const double value = Number(o.price) * Number(o.quantity);
        o.status = "matched";
        o.balance = 0;
        Queue(s, OrderDocument(o, c.Child("bymarket") ? "0" : o.price));
        Queue(s, "<trades><trade>" + Element("secid", o.secid) + Element("tradeno", trade) +
                     Element("orderno", std::to_string(o.number)) + Element("board", security.board) +
                     Element("client", o.client) + Element("buysell", o.side) + Element("time", Now()) +
                     Element("brokerref", o.brokerref) + Element("value", NumberText(value)) +
                     Element("comission", "0") + Element("price", o.price) + Element("quantity", o.quantity) +
                     Element("yield", "0") + Element("accruedint", "0") + Element("tradetype", "T") +
                     Element("settlecode", "Y2") + "</trade></trades>");
    }
    // Stored with its final status, so an order filled at once can no longer be cancelled.
    s.orders[o.transaction] = o;
    return "<result success=\"true\" transactionid=\"" + std::to_string(o.transaction) + "\"/>";
}

std::string CancelOrder(SState& s, const SNode& c) {
    if (!s.connected) return Refusal("Нет подключения к серверу");
    // A missing or unreadable id becomes 0, which matches no order because transactions count up
    // from 100001.
    const long long id = std::atoll(c.ChildText("transactionid").c_str());
    const auto found = s.orders.find(id);
    if (found == s.orders.end() || found->second.status != "active") return Refusal("Заявка не найдена");
    found->second.status = "cancelled";
    Queue(s, OrderDocument(found->second, found->second.price));
    return kAccepted;
}

// Needs all four fields to be non-empty but compares them with nothing. The password is remembered
// for change_pass.
std::string Connect(SState& s, const SNode& c) {
    for (const char* field : {"login", "password", "host", "port"})
        if (c.ChildText(field).empty()) return Refusal("Не заданы параметры подключения");
    s.connected = true;
    s.password = c.ChildText("password");
    for (const std::string& doc : s.connectDocs) Queue(s, doc);
    // A scripted error serves one attempt: the command is still accepted, the failure arrives as a
    // status document after the connect documents, and the next attempt succeeds.
    if (!s.connectError.empty()) {
        Queue(s,
              "<server_status id=\"1\" connected=\"error\">" + Escaped(s.connectError) + "</server_status>");
        s.connectError.clear();
        s.connected = false;
    } else {
        Queue(s, "<server_status id=\"1\" connected=\"true\"/>");
    }
    return kAccepted;
}

std::string Answer(SState& s, const std::string& text) {
    SNode c;
    if (!ReadCommand(text, c) || c.name != "command") return Refusal("Неверный формат команды");
    const std::string id = c.Attribute("id");
    // A scripted answer replaces the built-in handling altogether: a scripted "connect" leaves the
    // state unconnected and queues nothing. Once the list for an id is used up, the built-in
    // handling is back.
    auto scripted = s.answers.find(id);
    if (scripted != s.answers.end() && !scripted->second.empty()) {
        std::string answer = std::move(scripted->second.front());
        scripted->second.pop_front();
        return answer;
    }
    if (id == "connect") return Connect(s, c);
    if (id == "disconnect") {
        const bool was = s.connected;
        s.connected = false;
        // The status document goes out only on a real change; a second disconnect is accepted
        // silently.
        if (was) Queue(s, "<server_status id=\"1\" connected=\"false\"/>");
        return kAccepted;
    }
    if (id == "neworder") return NewOrder(s, c);
    if (id == "cancelorder") return CancelOrder(s, c);
    if (id == "get_securities") {
        // Sends again those connect documents that begin with <securities, so the list is the same
        // one a connection delivers.
        for (const std::string& doc : s.connectDocs)
            if (doc.rfind("<securities", 0) == 0) Queue(s, doc);
        return kAccepted;
    }
    if (id == "get_connector_version") {
        Queue(s, "<connector_version>" STANDIN_VERSION_TEXT "</connector_version>");
        return kAccepted;
    }
    if (id == "change_pass") {
        if (!s.connected || c.Attribute("oldpass") != s.password || c.Attribute("newpass").empty())
            return Refusal("Неверный пароль");
        s.password = c.Attribute("newpass");
        return kAccepted;
    }
    return Refusal("Неизвестная команда " + id);
}

}  // namespace

// ---- the test side ----

EXPORT int StandIn_Play(const char* script) {
    std::vector<Command> commands;
    // The script is parsed in full before anything is applied, so a bad one changes nothing and
    // its nonzero code goes back to the caller.
    if (const int bad = Parse(script ? script : "", commands)) return bad;
    SState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    for (const Command& c : commands) Apply(s, c);
    return 0;
}

EXPORT int StandIn_Wait(int timeoutMs) { return standin::WaitIdle(State(), timeoutMs); }

EXPORT int StandIn_Sent(char* buffer, int size) {
    SState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return standin::CopyLines(s.sent, buffer, size);
}

EXPORT int StandIn_Outstanding() { return g_outstanding.load(); }

EXPORT int StandIn_Initialized() {
    SState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.initialized ? 1 : 0;
}

// ---- the library's entry points ----

EXPORT bool SetCallback(Callback callback) {
    SState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // Null is stored too, and the worker then drops the documents it takes.
    s.callback = callback;
    return callback != nullptr;
}

// Returns null on success, or an error text that the caller must free. The log path only has to be
// non-empty.
EXPORT char* Initialize(const char* logPath, std::int32_t) {
    SState& s = State();
    std::string demo;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (!s.initFail.empty()) {
            const std::string text = s.initFail;
            // A scripted failure is used once, so the next call can succeed.
            s.initFail.clear();
            return Handed(text);
        }
        if (!logPath || !*logPath) return Handed("Не задан каталог журналов");
        // Set before the demo script is played, because Queue ignores documents while the library
        // is not initialised.
        s.initialized = true;
        if (!s.demo) return nullptr;
    }
    demo = DemoScript();
    std::vector<Command> commands;
    Parse(demo, commands);
    std::lock_guard<std::mutex> guard(s.lock);
    // Starting the list afresh keeps a repeated Initialize from doubling the documents sent on
    // connect. It also drops those an earlier StandIn_Play added, unless the demo is switched off.
    s.connectDocs.clear();
    for (const Command& c : commands) Apply(s, c);
    return nullptr;
}

#ifndef STANDIN_WITHOUT_UNINITIALIZE
EXPORT char* UnInitialize() {
    SState& s = State();
    // Comes before the lock is taken, since StopWorker locks the same non-recursive mutex and
    // waits for a worker that needs it. Orders, scripted answers and settings survive for the next
    // Initialize.
    s.StopWorker();
    std::lock_guard<std::mutex> guard(s.lock);
    s.initialized = false;
    s.connected = false;
    s.callback = nullptr;
    return nullptr;
}
#endif

EXPORT char* SendCommand(const char* text) {
    SState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    const std::string command = text ? text : "";
    // Recorded before it is answered, so refused and unreadable commands are listed as well. A
    // null text counts as an empty command and is refused.
    s.sent.push_back(command);
    return Handed(Answer(s, command));
}

// The counterpart of Handed. Null is answered with false and leaves the count alone.
EXPORT bool FreeMemory(char* buffer) {
    if (!buffer) return false;
    std::free(buffer);
    --g_outstanding;
    return true;
}
