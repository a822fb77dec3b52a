// Our stand-in for the QUIK terminal's transaction library: the entry points the QUIK router binds,
// answering as a terminal would, with every report sent from a thread of the library's own. What it
// answers is played by a script (StandIn.h). Texts are CP1251, numbers in the C format.

#include "StandIn.h"

#include <algorithm>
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

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using ConnectionCallback = void (*)(std::int32_t, std::int32_t, const char*);
using ReplyCallback = void (*)(std::int32_t, std::int32_t, std::int32_t, std::uint32_t, double, const char*);
using OrderCallback = void (*)(std::int32_t, std::uint32_t, double, const char*, const char*, double,
                               std::int32_t, double, std::int32_t, std::int32_t, std::int32_t);
using TradeCallback = void (*)(std::int32_t, double, double, const char*, const char*, double, std::int32_t,
                               double, std::int32_t, std::int32_t);

constexpr std::int32_t kSuccess = 0;
constexpr std::int32_t kFailed = 1;
constexpr std::int32_t kQuikConnected = 8;
constexpr std::int32_t kQuikDisconnected = 9;
constexpr std::int32_t kDllConnected = 10;
constexpr std::int32_t kDllDisconnected = 11;
// A text the library cannot read as a transaction; its extended error code is the same.
constexpr std::int32_t kWrongSyntax = 5;
// The reply code of a transaction the terminal took and carried out, and of one it refused.
constexpr std::int32_t kReplyDone = 3;
constexpr std::int32_t kReplyRefused = 4;

using standin::Command;

// What a report's descriptor gives while its callback runs.
struct SReport {
    std::int32_t qty = 0, date = 0, time = 0;
    double yield = 0;
    std::string account, client;
};

struct SState {
    std::mutex lock;
    std::condition_variable wake, idle;
    std::deque<Command> queue;
    bool busy = false, stop = false;
    std::thread worker;

    ConnectionCallback connection = nullptr;
    ReplyCallback reply = nullptr;
    OrderCallback orders = nullptr;
    TradeCallback trades = nullptr;
    bool connected = false;
    std::int32_t quik = kQuikConnected, dll = kDllConnected;
    std::int32_t connectResult = kSuccess, sendResult = kSuccess, sendExtended = 0;
    std::string connectText, sendText;
    bool autofill = false;
    int slowMs = 0;
    std::uint32_t lastTransId = 0;
    long long nextOrder = 5000001, nextTrade = 7000001;
    std::vector<std::string> sent;
    std::map<std::int32_t, SReport> reports;
    std::int32_t nextDescriptor = 1;
    // The price step of each security the terminal trades, by class code; a class not listed takes any.
    std::map<std::string, std::map<std::string, std::string>> securities;

    ~SState() {
        {
            std::lock_guard<std::mutex> guard(lock);
            stop = true;
        }
        wake.notify_all();
        if (worker.joinable()) worker.join();
    }
};

SState& State() {
    static SState state;
    return state;
}

void Fill(std::int32_t* extended, char* message, std::uint32_t size, std::int32_t code,
          const std::string& text) {
    if (extended) *extended = code;
    if (message && size > 0) {
        std::strncpy(message, text.c_str(), size - 1);
        message[size - 1] = '\0';
    }
}

long long Integer(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

using standin::Number;

std::string Field(const Command& c, std::size_t i) { return i < c.size() ? c[i] : std::string(); }

std::uint32_t TransId(SState& s, const std::string& text) {
    return text == "last" ? s.lastTransId : static_cast<std::uint32_t>(Integer(text));
}

const std::map<std::string, std::size_t>& Arity() {
    static const std::map<std::string, std::size_t> arity = {
        {"event", 2},  {"quik", 2},   {"dll", 2},      {"connect", 2}, {"send", 3},  {"reply", 7},
        {"order", 16}, {"trade", 15}, {"autofill", 2}, {"slow", 2},    {"reset", 1}, {"security", 4}};
    return arity;
}

// The report's extension values stay readable through its descriptor while the callback runs.
std::int32_t Enter(SState& s, const SReport& report) {
    std::lock_guard<std::mutex> guard(s.lock);
    const std::int32_t descriptor = s.nextDescriptor++;
    s.reports[descriptor] = report;
    return descriptor;
}

void Leave(SState& s, std::int32_t descriptor) {
    std::lock_guard<std::mutex> guard(s.lock);
    s.reports.erase(descriptor);
}

// Runs on the library's thread, without the lock: the callbacks call back into the library.
void Deliver(SState& s, const Command& c) {
    const std::string& kind = c[0];
    if (kind == "event") {
        if (s.connection) s.connection(static_cast<std::int32_t>(Integer(c[1])), 0, Field(c, 2).c_str());
    } else if (kind == "reply") {
        if (s.reply)
            s.reply(static_cast<std::int32_t>(Integer(c[1])), static_cast<std::int32_t>(Integer(c[2])),
                    static_cast<std::int32_t>(Integer(c[3])), TransId(s, c[4]), Number(c[5]), c[6].c_str());
    } else if (kind == "order") {
        if (!s.orders) return;
        SReport report;
        report.qty = static_cast<std::int32_t>(Integer(c[11]));
        report.date = static_cast<std::int32_t>(Integer(c[12]));
        report.time = static_cast<std::int32_t>(Integer(c[13]));
        report.account = c[14];
        report.client = c[15];
        const std::int32_t d = Enter(s, report);
        s.orders(static_cast<std::int32_t>(Integer(c[1])), TransId(s, c[2]), Number(c[3]), c[4].c_str(),
                 c[5].c_str(), Number(c[6]), static_cast<std::int32_t>(Integer(c[7])), Number(c[8]),
                 static_cast<std::int32_t>(Integer(c[9])), static_cast<std::int32_t>(Integer(c[10])), d);
        Leave(s, d);
    } else if (kind == "trade") {
        if (!s.trades) return;
        SReport report;
        report.date = static_cast<std::int32_t>(Integer(c[10]));
        report.time = static_cast<std::int32_t>(Integer(c[11]));
        report.yield = Number(c[12]);
        report.account = c[13];
        report.client = c[14];
        const std::int32_t d = Enter(s, report);
        s.trades(static_cast<std::int32_t>(Integer(c[1])), Number(c[2]), Number(c[3]), c[4].c_str(),
                 c[5].c_str(), Number(c[6]), static_cast<std::int32_t>(Integer(c[7])), Number(c[8]),
                 static_cast<std::int32_t>(Integer(c[9])), d);
        Leave(s, d);
    }
}

// Settings take effect in script order; reports go to the thread.
void Apply(SState& s, const Command& c) {
    const std::string& kind = c[0];
    if (kind == "quik") {
        s.quik = static_cast<std::int32_t>(Integer(c[1]));
    } else if (kind == "dll") {
        s.dll = static_cast<std::int32_t>(Integer(c[1]));
    } else if (kind == "connect") {
        s.connectResult = static_cast<std::int32_t>(Integer(c[1]));
        s.connectText = Field(c, 2);
    } else if (kind == "send") {
        s.sendResult = static_cast<std::int32_t>(Integer(c[1]));
        s.sendExtended = static_cast<std::int32_t>(Integer(c[2]));
        s.sendText = Field(c, 3);
    } else if (kind == "autofill") {
        s.autofill = Integer(c[1]) != 0;
    } else if (kind == "slow") {
        s.slowMs = static_cast<int>(Integer(c[1]));
    } else if (kind == "security") {
        s.securities[c[1]][c[2]] = c[3];
    } else if (kind == "reset") {
        s.securities.clear();
        s.queue.clear();
        s.sent.clear();
        s.connected = false;
        s.quik = kQuikConnected;
        s.dll = kDllConnected;
        s.connectResult = s.sendResult = kSuccess;
        s.sendExtended = 0;
        s.connectText.clear();
        s.sendText.clear();
        s.autofill = false;
        s.slowMs = 0;
        s.lastTransId = 0;
    }
}

void Work() {
    SState& s = State();
    std::unique_lock<std::mutex> guard(s.lock);
    for (;;) {
        s.wake.wait(guard, [&] { return s.stop || !s.queue.empty(); });
        if (s.stop) return;
        Command c = std::move(s.queue.front());
        s.queue.pop_front();
        s.busy = true;
        const bool report = c[0] == "event" || c[0] == "reply" || c[0] == "order" || c[0] == "trade";
        if (report && !s.connected) {
            s.busy = false;
        } else if (report) {
            guard.unlock();
            Deliver(s, c);
            guard.lock();
        } else {
            Apply(s, c);
        }
        s.busy = false;
        if (s.queue.empty()) s.idle.notify_all();
    }
}

// Under the lock.
void Queue(SState& s, std::vector<Command> commands) {
    if (!s.worker.joinable()) s.worker = std::thread(Work);
    for (Command& c : commands) s.queue.push_back(std::move(c));
    s.wake.notify_all();
}

int Parse(const char* script, std::vector<Command>& commands) {
    return standin::ParseScript(script ? script : "", Arity(), commands);
}

std::map<std::string, std::string> Keys(const std::string& text) {
    std::map<std::string, std::string> keys;
    std::istringstream in(text);
    std::string pair;
    while (std::getline(in, pair, ';')) {
        const auto eq = pair.find('=');
        if (eq != std::string::npos) keys[pair.substr(0, eq)] = pair.substr(eq + 1);
    }
    return keys;
}

// The key the library cannot read a transaction text by; empty for a text it reads. Pairs "KEY=value"
// each ended by ";", no key twice, the action's keys present and their figures numbers.
std::string SyntaxFault(const std::string& text) {
    if (text.empty() || text.back() != ';') return "\";\" в конце";
    std::map<std::string, std::string> keys;
    std::istringstream in(text);
    std::string pair;
    while (std::getline(in, pair, ';')) {
        const auto eq = pair.find('=');
        if (eq == std::string::npos || eq == 0) return pair;
        if (!keys.emplace(pair.substr(0, eq), pair.substr(eq + 1)).second) return pair.substr(0, eq);
    }
    const auto has = [&](const char* key) { return keys.count(key) && !keys[key].empty(); };
    if (!standin::IsWhole(keys["TRANS_ID"]) || keys["TRANS_ID"][0] == '-') return "TRANS_ID";
    const std::string action = keys["ACTION"];
    if (action == "KILL_ORDER") return standin::IsWhole(keys["ORDER_KEY"]) ? "" : "ORDER_KEY";
    if (action != "NEW_ORDER") return "ACTION";
    if (!has("CLASSCODE")) return "CLASSCODE";
    if (!has("SECCODE")) return "SECCODE";
    if (keys["OPERATION"] != "B" && keys["OPERATION"] != "S") return "OPERATION";
    if (keys.count("TYPE") && keys["TYPE"] != "L" && keys["TYPE"] != "M") return "TYPE";
    if (!standin::IsDecimal(keys["PRICE"])) return "PRICE";
    if (!standin::IsWhole(keys["QUANTITY"])) return "QUANTITY";
    return {};
}

// Under the lock: why the terminal refuses a new order the library read; empty when it takes it.
std::string OrderFault(const SState& s, std::map<std::string, std::string> k) {
    if (k["ACTION"] != "NEW_ORDER") return {};
    const auto listed = s.securities.find(k["CLASSCODE"]);
    std::string step;
    if (listed != s.securities.end()) {
        const auto security = listed->second.find(k["SECCODE"]);
        if (security == listed->second.end())
            return "Инструмент " + k["SECCODE"] + " не найден в классе " + k["CLASSCODE"];
        step = security->second;
    }
    if (Integer(k["QUANTITY"]) <= 0) return "Количество должно быть больше нуля";
    if (k["TYPE"] != "M" && !standin::OnStep(k["PRICE"], step))
        return "Цена " + k["PRICE"] + " не кратна шагу цены " + step;
    return {};
}

// Under the lock: the terminal takes the order, fills it at once and reports both.
void Autofill(SState& s, const std::string& text) {
    auto k = Keys(text);
    const std::string id = k["TRANS_ID"];
    if (k["ACTION"] == "KILL_ORDER") {
        Queue(s, {{"reply", "0", "0", std::to_string(kReplyDone), id, k["ORDER_KEY"], "Заявка снята"}});
        return;
    }
    const std::string order = std::to_string(s.nextOrder++);
    const std::string trade = std::to_string(s.nextTrade++);
    const std::string price = k["PRICE"].empty() || k["PRICE"] == "0" ? "100" : k["PRICE"];
    const std::string qty = k["QUANTITY"];
    const std::string value = std::to_string(Number(price) * static_cast<double>(Integer(qty)));
    const std::string sell = k["OPERATION"] == "S" ? "1" : "0";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string date =
        std::to_string((local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday);
    const std::string time = std::to_string(local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec);
    const std::string cls = k["CLASSCODE"], sec = k["SECCODE"], acc = k["ACCOUNT"], client = k["CLIENT_CODE"];
    Queue(
        s,
        {{"reply", "0", "0", std::to_string(kReplyDone), id, order, "Заявка " + order + " зарегистрирована"},
         {"order", "0", id, order, cls, sec, k["PRICE"], "0", value, sell, "3", qty, date, time, acc, client},
         {"trade", "0", trade, order, cls, sec, price, qty, value, sell, date, time, "0", acc, client}});
}

std::int32_t Slow(SState& s) {
    int ms = 0;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        ms = s.slowMs;
    }
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return 0;
}

SReport Report(std::int32_t descriptor) {
    SState& s = State();
    Slow(s);
    std::lock_guard<std::mutex> guard(s.lock);
    const auto found = s.reports.find(descriptor);
    return found == s.reports.end() ? SReport{} : found->second;
}

// The texts a descriptor gives stay valid until the next lookup on the thread.
const char* Kept(std::string text) {
    thread_local std::string kept;
    kept = std::move(text);
    return kept.c_str();
}

}  // namespace

// ---- the test side ----

extern "C" __attribute__((visibility("default"))) int StandIn_Play(const char* script) {
    std::vector<Command> commands;
    if (const int bad = Parse(script, commands)) return bad;
    SState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // A reset takes effect at once, also on what an earlier script still has queued.
    std::vector<Command> queued;
    for (Command& c : commands) {
        if (c[0] == "reset")
            Apply(s, c), queued.clear();
        else
            queued.push_back(std::move(c));
    }
    if (!queued.empty()) Queue(s, std::move(queued));
    return 0;
}

extern "C" __attribute__((visibility("default"))) int StandIn_Wait(int timeoutMs) {
    SState& s = State();
    std::unique_lock<std::mutex> guard(s.lock);
    return s.idle.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                           [&] { return s.queue.empty() && !s.busy; })
               ? 1
               : 0;
}

extern "C" __attribute__((visibility("default"))) int StandIn_Sent(char* buffer, int size) {
    SState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return standin::CopyLines(s.sent, buffer, size);
}

// ---- the library's entry points ----

// A library of an older version lacks it: the router must refuse to bind such a one.
#ifndef STANDIN_WITHOUT_SEND_SYNC
EXPORT std::int32_t TRANS2QUIK_SEND_SYNC_TRANSACTION(const char*, std::int32_t* replyCode,
                                                     std::uint32_t* transId, double* orderNumber,
                                                     char* result, std::uint32_t resultSize,
                                                     std::int32_t* extended, char* message,
                                                     std::uint32_t size) {
    if (replyCode) *replyCode = 0;
    if (transId) *transId = 0;
    if (orderNumber) *orderNumber = 0;
    Fill(nullptr, result, resultSize, 0, "");
    Fill(extended, message, size, 1, "Синхронные транзакции не поддерживаются");
    return kFailed;
}
#endif

EXPORT std::int32_t TRANS2QUIK_SEND_ASYNC_TRANSACTION(const char* text, std::int32_t* extended, char* message,
                                                      std::uint32_t size) {
    SState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    const std::string transaction = text ? text : "";
    if (!s.connected) {
        Fill(extended, message, size, 1, "Нет соединения с терминалом");
        return kDllDisconnected;
    }
    s.sent.push_back(transaction);
    const auto keys = Keys(transaction);
    const auto id = keys.find("TRANS_ID");
    if (id != keys.end()) s.lastTransId = static_cast<std::uint32_t>(Integer(id->second));
    const std::int32_t result = s.sendResult;
    Fill(extended, message, size, s.sendExtended, s.sendText);
    const bool accepted = result == kSuccess && s.sendExtended == 0;
    s.sendResult = kSuccess;
    s.sendExtended = 0;
    s.sendText.clear();
    if (!accepted) return result;
    if (const std::string fault = SyntaxFault(transaction); !fault.empty()) {
        Fill(extended, message, size, kWrongSyntax, "Ошибка в тексте транзакции: " + fault);
        return kWrongSyntax;
    }
    if (const std::string fault = OrderFault(s, keys); !fault.empty()) {
        Queue(s, {{"reply", "0", "0", std::to_string(kReplyRefused), id->second, "0", fault}});
        return kSuccess;
    }
    if (s.autofill) Autofill(s, transaction);
    return kSuccess;
}

EXPORT std::int32_t TRANS2QUIK_CONNECT(const char* folder, std::int32_t* extended, char* message,
                                       std::uint32_t size) {
    SState& s = State();
    std::string script;
    {
        const std::string path = std::string(folder ? folder : "") + "/trans2quik.txt";
        std::ifstream in(path, std::ios::binary);
        if (in) script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<Command> commands;
    Parse(script.c_str(), commands);
    std::lock_guard<std::mutex> guard(s.lock);
    const std::int32_t result = s.connectResult;
    Fill(extended, message, size, result == kSuccess ? 0 : 1, s.connectText);
    s.connectResult = kSuccess;
    s.connectText.clear();
    if (result != kSuccess) return result;
    s.connected = true;
    // What the terminal trades is the one's of this folder.
    s.securities.clear();
    commands.insert(commands.begin(), Command{"event", std::to_string(kDllConnected), ""});
    Queue(s, std::move(commands));
    return kSuccess;
}

EXPORT std::int32_t TRANS2QUIK_DISCONNECT(std::int32_t* extended, char* message, std::uint32_t size) {
    SState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.connected = false;
    s.orders = nullptr;
    s.trades = nullptr;
    Fill(extended, message, size, 0, "Соединение с терминалом завершено");
    return kSuccess;
}

EXPORT std::int32_t TRANS2QUIK_SET_CONNECTION_STATUS_CALLBACK(ConnectionCallback callback,
                                                              std::int32_t* extended, char* message,
                                                              std::uint32_t size) {
    SState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.connection = callback;
    Fill(extended, message, size, 0, "");
    return kSuccess;
}

EXPORT std::int32_t TRANS2QUIK_SET_TRANSACTIONS_REPLY_CALLBACK(ReplyCallback callback, std::int32_t* extended,
                                                               char* message, std::uint32_t size) {
    SState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.reply = callback;
    Fill(extended, message, size, 0, "");
    return kSuccess;
}

EXPORT std::int32_t TRANS2QUIK_IS_QUIK_CONNECTED(std::int32_t* extended, char* message, std::uint32_t size) {
    SState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    Fill(extended, message, size, 0, "");
    return s.connected ? s.quik : kQuikDisconnected;
}

EXPORT std::int32_t TRANS2QUIK_IS_DLL_CONNECTED(std::int32_t* extended, char* message, std::uint32_t size) {
    SState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    Fill(extended, message, size, 0, "");
    return s.connected ? s.dll : kDllDisconnected;
}

EXPORT std::int32_t TRANS2QUIK_SUBSCRIBE_ORDERS(const char*, const char*) { return kSuccess; }
EXPORT std::int32_t TRANS2QUIK_SUBSCRIBE_TRADES(const char*, const char*) { return kSuccess; }

EXPORT std::int32_t TRANS2QUIK_START_ORDERS(OrderCallback callback) {
    SState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.orders = callback;
    return kSuccess;
}

EXPORT std::int32_t TRANS2QUIK_START_TRADES(TradeCallback callback) {
    SState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.trades = callback;
    return kSuccess;
}

EXPORT std::int32_t TRANS2QUIK_ORDER_QTY(std::int32_t d) { return Report(d).qty; }
EXPORT std::int32_t TRANS2QUIK_ORDER_DATE(std::int32_t d) { return Report(d).date; }
EXPORT std::int32_t TRANS2QUIK_ORDER_TIME(std::int32_t d) { return Report(d).time; }
EXPORT const char* TRANS2QUIK_ORDER_ACCOUNT(std::int32_t d) { return Kept(Report(d).account); }
EXPORT const char* TRANS2QUIK_ORDER_CLIENT_CODE(std::int32_t d) { return Kept(Report(d).client); }
EXPORT std::int32_t TRANS2QUIK_TRADE_DATE(std::int32_t d) { return Report(d).date; }
EXPORT std::int32_t TRANS2QUIK_TRADE_TIME(std::int32_t d) { return Report(d).time; }
EXPORT double TRANS2QUIK_TRADE_YIELD(std::int32_t d) { return Report(d).yield; }
EXPORT const char* TRANS2QUIK_TRADE_ACCOUNT(std::int32_t d) { return Kept(Report(d).account); }
EXPORT const char* TRANS2QUIK_TRADE_CLIENT_CODE(std::int32_t d) { return Kept(Report(d).client); }
