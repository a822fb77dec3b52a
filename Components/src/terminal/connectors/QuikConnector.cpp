/*
 * Loads the TRANS2QUIK library at run time, sends orders and cancels through it to a QUIK terminal
 * and turns the terminal's reports into the program's orders and deals. Outbound, order_prepare
 * completes the order and attaches an action that ends in Deliver, which builds the text, sends it
 * and records a strategy's transaction. Inbound, the library's thread enters free functions that
 * copy the data and post it to the router's methods on the GUI thread. One lock guards the live
 * router and its generation, so late reports miss a router that has gone. The transaction table,
 * backed by a history file, ties replies to strategies.
 */
#include "terminal/connectors/QuikConnector.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/kernel/Module.h"
#include "terminal/connectors/ConnectorServices.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/connectors/RouterOrders.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"

using ConnectorsSettings::ConnectorSettings_Quik;

// The library's entry points, in the order they are bound.
struct CRouter_Quik::SEntries {
    using Int = std::int32_t;
    using Connection = void (*)(Int, Int, const char*);
    using Reply = void (*)(Int, Int, Int, std::uint32_t, double, const char*);
    using Orders = void (*)(Int, std::uint32_t, double, const char*, const char*, double, Int, double, Int,
                            Int, Int);
    using Trades = void (*)(Int, double, double, const char*, const char*, double, Int, double, Int, Int);

    void* sendSync = nullptr;
    // The calls that can fail share their last three parameters: an extended code, a message
    // buffer and the buffer's size. SQuikCallResult holds the storage for all three.
    Int (*sendAsync)(const char*, Int*, char*, std::uint32_t) = nullptr;
    Int (*connect)(const char*, Int*, char*, std::uint32_t) = nullptr;
    Int (*disconnect)(Int*, char*, std::uint32_t) = nullptr;
    Int (*setConnectionCallback)(Connection, Int*, char*, std::uint32_t) = nullptr;
    Int (*setReplyCallback)(Reply, Int*, char*, std::uint32_t) = nullptr;
    Int (*isQuikConnected)(Int*, char*, std::uint32_t) = nullptr;
    Int (*isDllConnected)(Int*, char*, std::uint32_t) = nullptr;
    // The Int argument of this and the other order and trade readers is the descriptor that the
    // library hands to the status callbacks.
    Int (*orderQty)(Int) = nullptr;
    Int (*tradeTime)(Int) = nullptr;
    Int (*tradeDate)(Int) = nullptr;
    Int (*subscribeOrders)(const char*, const char*) = nullptr;
    Int (*startOrders)(Orders) = nullptr;
    Int (*subscribeTrades)(const char*, const char*) = nullptr;
    Int (*startTrades)(Trades) = nullptr;
    Int (*orderDate)(Int) = nullptr;
    Int (*orderTime)(Int) = nullptr;
    const char* (*orderAccount)(Int) = nullptr;
    const char* (*orderClientCode)(Int) = nullptr;
    double (*tradeYield)(Int) = nullptr;
    const char* (*tradeAccount)(Int) = nullptr;
    const char* (*tradeClientCode)(Int) = nullptr;
};

namespace {

// Both the length of SQuikCallResult's buffer and the size told to the library, so the two can't
// drift apart.
constexpr std::uint32_t kMessageSize = 128;
// Message kinds for Show: this one for failures and refusals, the next for news of the connection
// and the texts of failed replies.
constexpr int kQuikError = 9;
constexpr int kQuikMessage = 10;
constexpr int kSuccess = 0;
// Answers of the two connection queries, so for them a non-zero result is no failure. The same 8
// and 10 also arrive as event numbers in connection_status_callback.
constexpr int kQuikConnected = 8;
constexpr int kDllConnected = 10;
// The largest unsigned 32-bit value, held as a double because order numbers arrive as doubles. A
// reply that carries it is taken to name no order.
constexpr double kNoOrderNumber = 4294967295.0;

// The live router and its generation: the library's thread holds the lock while it uses the router,
// and a report posted to the GUI thread finds its router only while the generation is the same.
std::mutex g_liveLock;
// Not an owner. The constructor sets it once the library is bound; detach or the destructor clears
// it, each only if it still points to that router.
CRouter_Quik* g_live = nullptr;
// Grows by one with each router. Without it, a report posted for an earlier router would be
// handled by its successor, as g_live alone can't tell them apart.
unsigned g_generation = 0;

// May be null, so the helpers below test it at each use and fall back to null, -1 or doing
// nothing.
connectors::IRouteServices* Services() { return connectors::GetRouteServices(); }

QvModel::CModel* Model0() {
    connectors::IRouteServices* services = Services();
    return services ? services->GetModel(0) : nullptr;
}

CServerController* Server0() {
    connectors::IRouteServices* services = Services();
    return services ? services->GetServerController(0) : nullptr;
}

// Null when there are no settings under that name or they are of another type; the callers have
// their own fallback for that.
ConnectorSettings_Quik* QuikSettings() {
    return dynamic_cast<ConnectorSettings_Quik*>(ConnectorsSettings::FindSettings("Quik"));
}

void Show(const std::string& text, int kind) {
    if (app::IMessages* messages = ConnectorServices().messages)
        messages->ShowPrefixedMessage(text, "QUIK", kind);
}

// -1 without a server, which IsSendingAllowed treats like any other non-positive id: no client to
// check.
long CurrentClient() {
    CServerController* server = Server0();
    return server ? server->GetCurrentClientId() : -1;
}

int UserType() { return ConnectorsSettings::GetCurrentTMUserType(); }

// A result of a call into the library; a reporting one shows a failure's message.
struct SQuikCallResult {
    std::int32_t extended = 0;
    char message[kMessageSize] = {};
    std::int32_t result = 0;
    // Cleared for a query such as isQuikConnected, whose good answer is 8 and would otherwise be
    // shown as an error.
    bool report = true;

    // The library call stands as the argument, so it has finished and filled extended and message
    // before this body reads them. A non-zero result is shown to the user and logged.
    void Store(CRouter_Quik& router, std::int32_t value) {
        result = value;
        if (!report || result == 0) return;
        Show(message, kQuikError);
        router.Log("event: ", connectors::FormatConnectorText("connector_message(%s)", message));
    }
    // The end of a logged call; the caller writes the name and its own arguments first. A connect
    // to "./" that gives 0 with no message logs as "TRANS2QUIK_CONNECT(./, 0, , 128) = 0".
    std::string Tail() const {
        return connectors::FormatConnectorText("%i, %s, %u) = %i", extended, message, kMessageSize, result);
    }
};

// Looks up one entry point and logs the outcome. A missing one throws, so a router exists only
// with the whole set bound and later calls need no null test.
template <class Entry>
void Bind(CRouter_Quik& router, void* module, Entry& slot, const char* name) {
    void* address = GetProcAddress(static_cast<HMODULE>(module), name);
    router.Log("event: ", connectors::FormatConnectorText("GetProcAddress(%s) - %s", name,
                                                          address ? "succeeded" : "failed"));
    if (!address) throw ConnectorsManager::wrongQuikFunc{};
    // The slot's own type sets the cast, so the signature declared in SEntries is the only
    // description of the entry; nothing checks it against the library.
    slot = reinterpret_cast<Entry>(address);
}

// A transaction is a row of NAME=value pairs closed by ";", so a value with either character would
// be read as further fields.
bool HoldsSeparator(const std::string& text) { return text.find_first_of(";=") != std::string::npos; }

// Blanks would split a history line's fields.
std::string Escape(const std::string& text) {
    // Doubling the backslash keeps the coding reversible: "a b" becomes "a\x20b", while a text
    // that already holds "\x20" becomes "\\x20" and isn't mistaken for a blank on reading.
    std::string out;
    for (char c : text)
        out += c == ' ' ? std::string("\\x20") : c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
}

// Reverses Escape in one pass from the left. On "\\x20" the four characters at the first backslash
// are "\\x2", so the pair gives one backslash and "x20" follows as plain text. A lone backslash is
// kept.
std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && text.compare(i, 4, "\\x20") == 0) {
            out += ' ';
            i += 3;
        } else if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// "Str12" gives "12". A source without the prefix gives an empty text, which stands for an order
// of no strategy.
std::string StrategyText(const std::string& source) {
    return source.compare(0, 3, "Str") == 0 ? source.substr(3) : std::string();
}

// 1 for derivatives, 2 for BEX, 0 for the rest. FindStrategyAccount takes the same numbers, and
// the dialog's choices are indexed in the same way.
int MarketKind(const std::string& board) {
    if (QvModel::CModel::IsDerivativesMarket(board)) return 1;
    return QvModel::CModel::IsBexMarket(board) ? 2 : 0;
}

// Text of a field of a row of server 0's table.
std::string Text(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    return row.GetField(table, acronym).GetString();
}

// Null when the services, the server, its data source or the table is missing, so each caller
// decides what an absent table means.
QvDb2::CTable* Table0(const char* name) {
    CServerController* server = Server0();
    auto* source = server ? server->GetServerDataSource() : nullptr;
    return source ? source->FindTable(name) : nullptr;
}

void StrategyLog(const char* prefix, const std::string& text) {
    connectors::IRouteServices* services = Services();
    if (Win32::CLogFile* log = services ? services->GetStrategies().GetLogFile() : nullptr)
        log->Write(prefix, text.c_str());
}

// The broker reference of the client's USERS row for the board's market, or the default.
std::string GetBrokerRef(const std::string& board, const std::string& account, std::int64_t client,
                         const std::string& fallback) {
    // Tries the rows of the given account first and those of "ALL" only if that left no text.
    // Without the table, or with no usable row, the fallback from the settings is returned.
    QvDb2::CTable* users = Table0("USERS");
    if (!users) return fallback;
    // USERS keeps one board name per market, so an order on an options board is looked up under
    // "PSFU" and one on any other stock board under "TQBR".
    const std::string filter = QvModel::CModel::IsDerivativesMarket(board) ? "PSFU"
                               : QvModel::CModel::IsBexMarket(board)       ? "BEX"
                                                                           : "TQBR";
    std::string result;
    for (const std::string& wanted : {account, std::string("ALL")}) {
        bool stop = false;
        users->ForEachRow([&](const QvDb2::CRow& row) {
            if (stop || Text(*users, row, "TRADEBOARD") != filter ||
                Text(*users, row, "I_ACCOUNT") != wanted ||
                row.GetField(*users, "I_CLIENT_NAME").GetLong() != static_cast<LONG>(client))
                return;
            const std::string ref = Text(*users, row, "I_BROKERREF");
            result = ref.find("Not assigned") != std::string::npos ? fallback : ref;
            // The last matching row wins, except that a row equal to the fallback ends the search.
            // With the fallback "B" and rows "A", "B", "C" the result is "B"; without the middle
            // row it is "C".
            stop = ref == fallback;
        });
        if (!result.empty()) break;
    }
    return result.empty() ? fallback : result;
}

// A broker's order for a client it may not send for: the strategy log says which row is missing, the
// user that the order did not go.
void RefuseClient(std::int64_t client, const std::string& why) {
    // Both texts come from here, so a caller only has to return false after it.
    StrategyLog("\n\nisSendingAllowed() ", why);
    Show(connectors::FormatConnectorText("Заявка клиента %d не отправлена: у брокера нет права подавать "
                                         "заявки этого клиента через QUIK",
                                         static_cast<int>(client)),
         kQuikError);
}

// Limits only a current client whose I_BROKER_STATUS is 2 or 3. Such a client needs a TRADERS row
// that pairs it with the order's client and has I_ALLOW_SIGNALS 33, and that client also needs a
// USERS row. Without CLIENTS or a current client the check doesn't apply.
bool IsSendingAllowed(std::int64_t client) {
    QvDb2::CTable* clients = Table0("CLIENTS");
    const long current = CurrentClient();
    if (!clients || current <= 0) return true;
    const QvDb2::CRow row = clients->GetRow(CVarType(static_cast<ULONG>(current)));
    const LONG status = row.GetField(*clients, "I_BROKER_STATUS").GetLong();
    if (status != 2 && status != 3) return true;
    // Stays false when TRADERS is missing, so for a restricted client a missing table refuses the
    // order just as a missing row does. USERS below works the same way.
    bool trader = false;
    if (QvDb2::CTable* traders = Table0("TRADERS"))
        traders->ForEachRow([&](const QvDb2::CRow& r) {
            trader =
                trader || (r.GetField(*traders, "I_BROKER_CODE").GetLong() == current &&
                           r.GetField(*traders, "I_CLIENT_NAME").GetLong() == static_cast<LONG>(client) &&
                           r.GetField(*traders, "I_ALLOW_SIGNALS").GetLong() == 33);
        });
    if (!trader) {
        RefuseClient(client, connectors::FormatConnectorText(
                                 "Rows not found in \"TRADERS\" with I_BROKER_CODE = %d, I_CLIENT_NAME = %d, "
                                 "I_ALLOW_SIGNALS = 33",
                                 static_cast<int>(current), static_cast<int>(client)));
        return false;
    }
    bool user = false;
    if (QvDb2::CTable* users = Table0("USERS"))
        users->ForEachRow([&](const QvDb2::CRow& r) {
            user = user || r.GetField(*users, "I_CLIENT_NAME").GetLong() == static_cast<LONG>(client);
        });
    if (!user) {
        RefuseClient(client,
                     connectors::FormatConnectorText("Row not found in \"USERS\" with I_CLIENT_NAME = %d",
                                                     static_cast<int>(client)));
        return false;
    }
    return true;
}

// The code by which QUIK knows the instrument. Only derivatives differ from the order's own code:
// the settings may ask for the short name, otherwise the short code from the quotes index is used.
std::string GetQuikSecCode(const ConnectorSettings_Quik& settings, const SOrderDescription& d) {
    if (!QvModel::CModel::IsDerivativesMarket(d.board)) return d.secCode;
    if (settings.send_shortname_f) return d.shortName;
    std::string shortIsin;
    // The quotes index is keyed by the instrument's code (I_NAME), which the order holds as secCode.
    if (CRouter::GetShortIsin(d.board, d.secCode, shortIsin) && !shortIsin.empty()) return shortIsin;
    // No short code was found, so the order goes with the code it came with instead of an empty
    // SECCODE.
    return d.secCode;
}

// The account and client code the order goes with.
void ChooseAccount(const ConnectorSettings_Quik& s, const SOrderDescription& d, std::string& account,
                   std::string& code) {
    // Two schemes. User type 1 takes the broker reference from the USERS table, with the settings
    // as the fallback; other types take the accounts set per strategy, then the general ones.
    const int kind = MarketKind(d.board);
    const std::string strategy = StrategyText(d.source);
    if (UserType() == 1) {
        if (kind == 1) {
            // On derivatives the reference is itself the account. On the other two markets the
            // account comes from the settings and the reference goes out as the client code.
            account = GetBrokerRef(d.board, strategy, d.clientId, s.acc_f);
            // An empty code makes MakeQuikOrderText leave CLIENT_CODE out altogether.
            code.clear();
        } else if (kind == 2) {
            account = s.acc_bex;
            code = GetBrokerRef(d.board, strategy, d.clientId, s.client_code_bex);
        } else {
            account = s.account;
            code = GetBrokerRef(d.board, strategy, d.clientId, s.code);
        }
        return;
    }
    // A match supplies both the account and the code, so the general values below must not be
    // applied after it.
    if (s.FindStrategyAccount(kind, strategy, account, code)) return;
    account = kind == 1 ? s.acc_f : kind == 2 ? s.acc_bex : s.account;
    code = kind == 0 ? s.code : std::string();
}

// The board of a QUIK class code.
std::string BoardOfClass(const std::string& classCode, const std::string& secCode) {
    // The way back from QuikClassCodePair: three classes have fixed boards and the other class
    // codes, QJSIM apart, are board names already.
    if (classCode == "SPBFUT") return "PSFU";
    if (classCode == "SPBOPT") return "PSOP";
    if (classCode == "SPBXM") return "BEX";
    // In demo mode the stock boards share this one class, so the board can't be told from it and
    // has to be found by the security code in the quote tables, QUOTES_TQ first.
    if (classCode != "QJSIM") return classCode;
    QvModel::CModel* model = Model0();
    if (!model) return {};
    for (const char* table : {"QUOTES_TQ", "QUOTES"}) {
        std::string board;
        SSecurityInfo instrument;
        // By its security code: a short name may be another text.
        if (model->FindInstrumentOfTableByCode(table, secCode, board, instrument)) return board;
    }
    // An empty board means the instrument is in neither table; the callers go on with it empty.
    return {};
}

// Undoes the short code that GetQuikSecCode may have sent, so a report names the instrument as the
// terminal does. Outside derivatives, or when the index has no such code, the text is returned as
// it came.
std::string TerminalSecCode(const std::string& board, const std::string& code) {
    std::string name;
    if (QvModel::CModel::IsDerivativesMarket(board) && CRouter::FindNameByShortIsin(board, code, name))
        return name;
    return code;
}

// The time is one decimal number, hhmmss: 93005 gives 9, then 930 % 100 = 30, then 5, written
// "09:30:05".
std::string TimeText(int time) {
    return connectors::FormatConnectorText("%02d:%02d:%02d", time / 10000, time / 100 % 100, time % 100);
}
// The number is read as yyyymmdd: the last two digits are the day, the two before them the month,
// and the rest the year.
std::string DateText(int date) {
    return connectors::FormatConnectorText("%02d.%02d.%04d", date % 100, date / 100 % 100, date / 10000);
}

// The common bits make 0x7D. Status 1 then gives 0x27D, status 2 gives 0x6047D, and any other
// value, not just one particular number, gives 0xC47D.
std::uint32_t OrderStatusBits(int status) {
    constexpr std::uint32_t kCommon = 0x1 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40;
    if (status == 1) return kCommon | 0x200;
    if (status == 2) return kCommon | 0x400 | 0x20000 | 0x40000;
    return kCommon | 0x400 | 0x4000 | 0x8000;
}

// Runs `use` with the live router, under the lock; nothing without one.
template <class Use>
void WithLive(Use use) {
    // Held for the whole of `use`, so the destructor, which takes the same lock, can't release the
    // log or the library meanwhile. The mutex isn't recursive: `use` must not call anything that
    // locks it again on this thread.
    std::lock_guard<std::mutex> guard(g_liveLock);
    if (g_live) use(*g_live, g_generation);
}

// Runs `work` on the GUI thread while the router of that generation is still live.
void PostToRouter(unsigned generation, std::function<void(CRouter_Quik&)> work) {
    // Without services there is no GUI queue to post to, and the report is dropped.
    connectors::IRouteServices* services = Services();
    if (!services) return;
    // Called from callbacks that hold g_liveLock, while the posted function takes that lock
    // itself. It therefore has to run later from the queue and not inside this call.
    services->PostToGui([generation, work = std::move(work)] {
        // The router is only looked up under the lock; the work runs after its release, so a long
        // handler doesn't hold up the library's thread.
        CRouter_Quik* router = nullptr;
        {
            std::lock_guard<std::mutex> guard(g_liveLock);
            if (g_live && g_generation == generation) router = g_live;
        }
        // The router is destroyed only on this thread.
        if (router) work(*router);
    });
}

// Turns a null into an empty text and copies the characters, so the posted work holds no pointer
// of the library's.
std::string Str(const char* text) { return text ? text : ""; }

// ---- the library's thread ----

void OnConnectionStatus(std::int32_t event, std::int32_t extended, const char* info) {
    // Copied into a string first, because the posted lambda captures by value and runs after this
    // callback has returned.
    const std::string text = Str(info);
    WithLive([&](CRouter_Quik& router, unsigned generation) {
        router.Log("event: ", connectors::FormatConnectorText("_connection_status_callback(%i, %i, %s)",
                                                              event, extended, text.c_str()));
        PostToRouter(generation,
                     [=](CRouter_Quik& r) { r.connection_status_callback(event, extended, text); });
    });
}

void OnTransactionReply(std::int32_t result, std::int32_t extended, std::int32_t code, std::uint32_t id,
                        double number, const char* reply) {
    // `id` is the TRANS_ID that Deliver put into the transaction text; the GUI side uses it to
    // find the strategy's entry.
    const std::string text = Str(reply);
    WithLive([&](CRouter_Quik& router, unsigned generation) {
        router.Log("event: ",
                   connectors::FormatConnectorText("_transaction_reply_callback(%i, %i, %i, %u, %.2f, %s)",
                                                   result, extended, code, id, number, text.c_str()));
        PostToRouter(generation, [=](CRouter_Quik& r) {
            r.transaction_reply_callback(result, extended, code, id, number, text);
        });
    });
}

void OnOrderStatus(std::int32_t mode, std::uint32_t id, double number, const char* classCode,
                   const char* secCode, double price, std::int32_t balance, double value, std::int32_t isSell,
                   std::int32_t status, std::int32_t descriptor) {
    // What arrives as arguments is gathered before the lock is taken; the fields that need a call
    // into the library are added under it.
    SQuikOrderReport report;
    report.mode = mode;
    report.transId = id;
    report.number = number;
    report.classCode = Str(classCode);
    report.secCode = Str(secCode);
    report.price = price;
    report.balance = balance;
    report.value = value;
    report.isSell = isSell;
    report.status = status;
    WithLive([&](CRouter_Quik& router, unsigned generation) {
        router.Log("event: ", connectors::FormatConnectorText(
                                  "_order_status_callback(%i, %u, %.2f, %s, %s, %.2f, %i, %.2f, %i, %i, %i)",
                                  mode, id, number, report.classCode.c_str(), report.secCode.c_str(), price,
                                  balance, value, isSell, status, descriptor));
        // The descriptor goes no further than this function, so what it leads to is read now, on
        // the library's thread. The lock keeps the library loaded through these calls.
        const CRouter_Quik::SEntries& e = router.Entries();
        report.account = Str(e.orderAccount(descriptor));
        router.Log("calling: ", connectors::FormatConnectorText("_TRANS2QUIK_ORDER_ACCOUNT(%i) = %s",
                                                                descriptor, report.account.c_str()));
        report.clientCode = Str(e.orderClientCode(descriptor));
        router.Log("calling: ", connectors::FormatConnectorText("_TRANS2QUIK_ORDER_CLIENT_CODE(%i) = %s",
                                                                descriptor, report.clientCode.c_str()));
        report.date = e.orderDate(descriptor);
        router.Log("calling: ", connectors::FormatConnectorText("TRANS2QUIK_ORDER_DATE(%i) = %i", descriptor,
                                                                report.date));
        report.time = e.orderTime(descriptor);
        router.Log("calling: ", connectors::FormatConnectorText("TRANS2QUIK_ORDER_TIME(%i) = %i", descriptor,
                                                                report.time));
        report.quantity = e.orderQty(descriptor);
        router.Log("calling: ", connectors::FormatConnectorText("_TRANS2QUIK_ORDER_QTY(%i) = %i", descriptor,
                                                                report.quantity));
        // Captures a complete copy, so the GUI thread needs neither the descriptor nor the library
        // to handle the report.
        PostToRouter(generation, [report](CRouter_Quik& r) { r.order_status_callback(report); });
    });
}

void OnTradeStatus(std::int32_t mode, double number, double order, const char* classCode, const char* secCode,
                   double price, std::int32_t quantity, double value, std::int32_t isSell,
                   std::int32_t descriptor) {
    // Follows OnOrderStatus: copy the arguments, read the rest through the descriptor under the
    // lock, then post the finished report.
    SQuikTradeReport report;
    report.mode = mode;
    report.number = number;
    report.order = order;
    report.classCode = Str(classCode);
    report.secCode = Str(secCode);
    report.price = price;
    report.quantity = quantity;
    report.value = value;
    report.isSell = isSell;
    WithLive([&](CRouter_Quik& router, unsigned generation) {
        router.Log("event: ", connectors::FormatConnectorText(
                                  "_trade_status_callback(%i, %.2f, %.2f, %s, %s, %.2f, %i, %.2f, %i, %i)",
                                  mode, number, order, report.classCode.c_str(), report.secCode.c_str(),
                                  price, quantity, value, isSell, descriptor));
        const CRouter_Quik::SEntries& e = router.Entries();
        report.date = e.tradeDate(descriptor);
        router.Log("calling: ", connectors::FormatConnectorText("TRANS2QUIK_TRADE_DATE(%i) = %i", descriptor,
                                                                report.date));
        report.time = e.tradeTime(descriptor);
        router.Log("calling: ", connectors::FormatConnectorText("TRANS2QUIK_TRADE_TIME(%i) = %i", descriptor,
                                                                report.time));
        // The library returns a double and the report keeps a whole number, so the fraction is cut
        // off, not rounded.
        report.yield = static_cast<int>(e.tradeYield(descriptor));
        router.Log("calling: ", connectors::FormatConnectorText("TRANS2QUIK_TRADE_YIELD(%i) = %i", descriptor,
                                                                report.yield));
        report.account = Str(e.tradeAccount(descriptor));
        router.Log("calling: ", connectors::FormatConnectorText("_TRANS2QUIK_TRADE_ACCOUNT(%i) = %s",
                                                                descriptor, report.account.c_str()));
        report.clientCode = Str(e.tradeClientCode(descriptor));
        router.Log("calling: ", connectors::FormatConnectorText("_TRANS2QUIK_TRADE_CLIENT_CODE(%i) = %s",
                                                                descriptor, report.clientCode.c_str()));
        PostToRouter(generation, [report](CRouter_Quik& r) { r.trade_status_callback(report); });
    });
}

}  // namespace

// ---- the history and the texts ----

std::map<std::uint32_t, SQuikTransaction>& QuikTransactions() {
    // One table for the whole run, keyed by transaction id. It outlives any single router, so
    // replies after a reconnect can still be matched to earlier orders.
    static std::map<std::uint32_t, SQuikTransaction> table;
    return table;
}

// Writes the fields that ReadQuikHistoryLine takes after the date and time. The stamp isn't part
// of this text and has to stand in front of it before the line can be read back.
std::string QuikHistoryLine(std::uint32_t id, const SQuikTransaction& entry) {
    return connectors::FormatConnectorText(
        "%d %s %s %lu", static_cast<int>(id), Escape(entry.key).c_str(), Escape(entry.reference).c_str(),
        static_cast<unsigned long>(static_cast<std::uint32_t>(entry.client)));
}

// Returns false, with both outputs untouched, unless the id, key, reference and client are all
// present.
bool ReadQuikHistoryLine(const std::string& line, std::uint32_t& id, SQuikTransaction& entry) {
    int number = 0;
    // One character longer than the 511 that the format allows, which leaves room for the closing
    // zero.
    char key[512], reference[512];
    unsigned long client = 0;
    // The starred fields skip the date and time and aren't counted by sscanf, so a full line gives
    // 4 and not 10.
    if (std::sscanf(line.c_str(), "%*d.%*d.%*d %*d:%*d:%*d %d %511s %511s %lu", &number, key, reference,
                    &client) != 4)
        return false;
    id = static_cast<std::uint32_t>(number);
    // The fields are decoded only after the split: their blanks were written as "\x20" so that %s
    // wouldn't stop at them.
    entry.key = Unescape(key);
    entry.reference = Unescape(reference);
    entry.client = static_cast<std::int64_t>(static_cast<std::uint32_t>(client));
    return true;
}

// An empty result means that QUIK takes no orders for the board. Futures and options are tested
// first, so the general derivatives test catches only the remaining derivatives boards.
std::string QuikClassCodePair(const std::string& board, bool demoClass) {
    if (board == "PSFU") return "CLASSCODE=SPBFUT";
    if (board == "PSOP") return "CLASSCODE=SPBOPT";
    if (QvModel::CModel::IsDerivativesMarket(board)) return {};
    if (QvModel::CModel::IsBexMarket(board)) return "CLASSCODE=SPBXM";
    // The demo class replaces only stock boards: "TQBR" gives "CLASSCODE=TQBR", or
    // "CLASSCODE=QJSIM" in demo mode, while "PSFU" gives SPBFUT either way.
    return demoClass ? "CLASSCODE=QJSIM" : "CLASSCODE=" + board;
}

// Returns false with a reason for the user in `refusal` and leaves `text` alone; on success
// `refusal` isn't touched.
bool MakeQuikOrderText(const SQuikOrderFields& f, std::string& text, std::string& refusal) {
    const std::string pair = QuikClassCodePair(f.board, f.demoClass);
    if (pair.empty()) {
        refusal = "QUIK не принимает заявки рынка " + f.board + ".";
        return false;
    }
    // These four values come from settings, tables or the order entry, so they are checked before
    // they are joined into the text. The numbers can't hold a separator.
    for (const std::string* value : {&f.secCode, &f.account, &f.clientCode, &f.price})
        if (HoldsSeparator(*value)) {
            refusal = "Недопустимые символы \";\" или \"=\" в значении \"" + *value + "\".";
            return false;
        }
    // Buying 3 lots of ABC at 10.5 on TQBR with id 7 and account L01 gives
    // "ACTION=NEW_ORDER;CLASSCODE=TQBR;SECCODE=ABC;OPERATION=B;TYPE=L;PRICE=10.5;QUANTITY=3;TRANS_ID=7;ACCOUNT=L01;"
    // when there is no client code. A market order sends PRICE=0 whatever f.price holds.
    text = "ACTION=NEW_ORDER;" + pair + ";SECCODE=" + f.secCode +
           (f.buy ? ";OPERATION=B;" : ";OPERATION=S;") +
           (f.market ? "TYPE=M;PRICE=0" : "TYPE=L;PRICE=" + f.price) +
           ";QUANTITY=" + std::to_string(f.quantity) + ";TRANS_ID=" + std::to_string(f.transId) +
           ";ACCOUNT=" + f.account;
    if (!f.clientCode.empty()) text += ";CLIENT_CODE=" + f.clientCode;
    // Closes the last pair, which is ACCOUNT or CLIENT_CODE, as neither is added with its own ";".
    text += ";";
    return true;
}

// TRANS_ID is the new id of the cancel itself; the order to be cancelled is named by ORDER_KEY,
// its number in the outside system.
bool MakeQuikCancelText(const std::string& board, bool demoClass, std::uint32_t transId,
                        std::int64_t orderNumber, std::string& text, std::string& refusal) {
    const std::string pair = QuikClassCodePair(board, demoClass);
    if (pair.empty()) {
        refusal = "QUIK не принимает заявки рынка " + board + ".";
        return false;
    }
    text = "ACTION=KILL_ORDER;" + pair + ";TRANS_ID=" + std::to_string(transId) +
           ";ORDER_KEY=" + std::to_string(orderNumber) + ";";
    return true;
}

// ---- the router ----

std::uint32_t CRouter_Quik::NewTransId() {
    // Starts from the clock, so a new run doesn't begin again at 1. The remainder plus 1 lies
    // between 1 and 0x7FFFFFFF: zero is kept out because order_status_callback takes it as no
    // transaction, and the upper end still fits the signed %d of the history line.
    static std::uint32_t next = static_cast<std::uint32_t>(std::time(nullptr)) % 0x7FFFFFFFu + 1;
    const auto& table = QuikTransactions();
    for (;;) {
        const std::uint32_t id = next;
        // Moves on even if the id is then not used, so a refused order's id isn't handed out again
        // before the counter wraps to 1.
        next = next >= 0x7FFFFFFFu ? 1 : next + 1;
        // Ids in the table, including those loaded from the history, are passed over; a second use
        // would overwrite the entry that an outstanding reply needs.
        if (!table.count(id)) return id;
    }
}

// Empty when info.exe in that folder has no readable version record. Trailing separators are cut
// first, so the default "./" leads to "./info.exe" and not ".//info.exe".
std::string CRouter_Quik::ReadQuikVersion(const std::string& folder) {
    std::string path = folder;
    while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    const auto record = platform::ReadVersionRecord(path + "/info.exe");
    if (!record) return {};
    return connectors::FormatConnectorText("%d.%d.%d.%d", (*record)[0], (*record)[1], (*record)[2],
                                           (*record)[3]);
}

// Tolerates a missing log file, so callers don't have to check for one.
void CRouter_Quik::Log(const char* prefix, const std::string& text) {
    if (m_log) m_log->Write(prefix, text.c_str());
}

CRouter_Quik::CRouter_Quik(const std::string& library) : m_entries(std::make_unique<SEntries>()) {
    Win32::SLogHeader header;
    // Opened before the library is loaded, because Bind and the failure branches below already
    // write to it.
    m_log = std::make_unique<Win32::CLogFile>("TMQuikLog", false, connectors::ConnectorLogFolder().c_str(),
                                              connectors::ConnectorLogSizeLimit(), &header);
    Log("event:", "CRouter_Quik constructor");

    // From here on the constructor owns the module handle; a destructor doesn't run for an object
    // whose constructor throws.
    m_module = LoadLibrary(library.c_str());
    Log("event: ", connectors::FormatConnectorText("LoadLibrary(\"%s\") - %s", library.c_str(),
                                                   m_module ? "succeeded" : "failed"));
    if (!m_module) throw ConnectorsManager::wrongQuikFunc{};
    try {
        SEntries& e = *m_entries;
        // GetProcAddress needs the exact exported text, with its leading underscore and "@"
        // suffix. The first name that the library lacks ends the construction.
        Bind(*this, m_module, e.sendSync, "_TRANS2QUIK_SEND_SYNC_TRANSACTION@36");
        Bind(*this, m_module, e.sendAsync, "_TRANS2QUIK_SEND_ASYNC_TRANSACTION@16");
        Bind(*this, m_module, e.connect, "_TRANS2QUIK_CONNECT@16");
        Bind(*this, m_module, e.disconnect, "_TRANS2QUIK_DISCONNECT@12");
        Bind(*this, m_module, e.setConnectionCallback, "_TRANS2QUIK_SET_CONNECTION_STATUS_CALLBACK@16");
        Bind(*this, m_module, e.setReplyCallback, "_TRANS2QUIK_SET_TRANSACTIONS_REPLY_CALLBACK@16");
        Bind(*this, m_module, e.isQuikConnected, "_TRANS2QUIK_IS_QUIK_CONNECTED@12");
        Bind(*this, m_module, e.isDllConnected, "_TRANS2QUIK_IS_DLL_CONNECTED@12");
        Bind(*this, m_module, e.orderQty, "_TRANS2QUIK_ORDER_QTY@4");
        Bind(*this, m_module, e.tradeTime, "_TRANS2QUIK_TRADE_TIME@4");
        Bind(*this, m_module, e.tradeDate, "_TRANS2QUIK_TRADE_DATE@4");
        Bind(*this, m_module, e.subscribeOrders, "_TRANS2QUIK_SUBSCRIBE_ORDERS@8");
        Bind(*this, m_module, e.startOrders, "_TRANS2QUIK_START_ORDERS@4");
        Bind(*this, m_module, e.subscribeTrades, "_TRANS2QUIK_SUBSCRIBE_TRADES@8");
        Bind(*this, m_module, e.startTrades, "_TRANS2QUIK_START_TRADES@4");
        Bind(*this, m_module, e.orderDate, "_TRANS2QUIK_ORDER_DATE@4");
        Bind(*this, m_module, e.orderTime, "_TRANS2QUIK_ORDER_TIME@4");
        Bind(*this, m_module, e.orderAccount, "_TRANS2QUIK_ORDER_ACCOUNT@4");
        Bind(*this, m_module, e.orderClientCode, "_TRANS2QUIK_ORDER_CLIENT_CODE@4");
        Bind(*this, m_module, e.tradeYield, "_TRANS2QUIK_TRADE_YIELD@4");
        Bind(*this, m_module, e.tradeAccount, "_TRANS2QUIK_TRADE_ACCOUNT@4");
        Bind(*this, m_module, e.tradeClientCode, "_TRANS2QUIK_TRADE_CLIENT_CODE@4");
    } catch (...) {
        // Releases the library that the destructor won't get to release, then lets the same
        // exception go on to the creator.
        FreeLibrary(static_cast<HMODULE>(m_module));
        throw;
    }
    {
        // Published after the last Bind, since a callback reads m_entries, and before the
        // callbacks are registered, since a report that comes while g_live is null is dropped.
        std::lock_guard<std::mutex> guard(g_liveLock);
        g_live = this;
        ++g_generation;
    }

    // A failed registration is shown and logged but doesn't stop the constructor, which goes on to
    // connect.
    SQuikCallResult status;
    status.Store(*this, m_entries->setConnectionCallback(OnConnectionStatus, &status.extended, status.message,
                                                         kMessageSize));
    Log("calling: ",
        "TRANS2QUIK_SET_CONNECTION_STATUS_CALLBACK(_connecton_status_callback, " + status.Tail());
    SQuikCallResult reply;
    reply.Store(
        *this, m_entries->setReplyCallback(OnTransactionReply, &reply.extended, reply.message, kMessageSize));
    Log("calling: ",
        "TRANS2QUIK_SET_TRANSACTIONS_REPLY_CALLBACK(_transaction_reply_callback, " + reply.Tail());

    // Without settings the current folder is used, the same default as in
    // CQuikConnectorSettings::Load.
    const ConnectorSettings_Quik* quik = QuikSettings();
    const std::string dir = quik ? quik->dir : "./";
    m_version = ReadQuikVersion(dir);
    SQuikCallResult connect;
    connect.Store(*this, m_entries->connect(dir.c_str(), &connect.extended, connect.message, kMessageSize));
    // Only an empty table is filled from the file, so a reconnect within one run keeps the entries
    // in memory as they are.
    if (QuikTransactions().empty()) load_history(GetQuikOrdersFilePath());
    Log("calling:", "TRANS2QUIK_CONNECT(" + dir + ", " + connect.Tail());
    // A failed connect doesn't throw. The object remains, marked so that its destructor shows the
    // user what to check, and the loss is announced.
    if (connect.result != kSuccess) {
        m_connectFailed = true;
        notify_disconnect();
    }
}

CRouter_Quik::~CRouter_Quik() {
    if (m_connectFailed)
        Show(
            "Ошибка соединения с терминалом QUIK. Проверьте:\n "
            " - включен ли режим внешних транзакций в терминале QUIK (меню Торговля/Внешние транзакции);\n"
            " - правильно ли указан путь к директории, где установлен терминал QUIK, в программе TESSAMAR "
            "(меню Файл/Настройки/Торговля/Подключить внешний коннектор/Настроить);\n"
            " - находится ли библиотека TRANS2QUIK.dll в директории, где установлена программа TESSAMAR.",
            kQuikMessage);
    {
        // A callback of the library's thread that uses this router ends before it goes.
        std::lock_guard<std::mutex> guard(g_liveLock);
        // Another router may have been published since; clearing its pointer here would cut it off
        // from its reports.
        if (g_live == this) g_live = nullptr;
    }
    m_connected = false;
    // The log and the library go last: until g_live was cleared under the lock, a callback could
    // still be using both.
    m_log.reset();
    if (m_module) FreeLibrary(static_cast<HMODULE>(m_module));
}

// Disconnects first, because the library's message becomes part of the text that the strategies
// are given.
void CRouter_Quik::drop_connection() {
    SQuikCallResult call;
    call.Store(*this, m_entries->disconnect(&call.extended, call.message, kMessageSize));
    if (connectors::IRouteServices* services = Services())
        services->GetStrategies().OnConnectionLost(0,
                                                   std::string("Коннектор Quik отключен: ") + call.message);
    Log("calling: ", "TRANS2QUIK_DISCONNECT(" + call.Tail());
}

// Cuts the router off without destroying it: later callbacks find no live router, reports already
// queued are dropped when their turn comes, and an order's action finds nothing to send through.
void CRouter_Quik::detach() {
    std::lock_guard<std::mutex> guard(g_liveLock);
    if (g_live == this) g_live = nullptr;
}

// 0 when the library has no link to the terminal, 1 when the terminal is linked but has no server,
// 2 when both links stand. The terminal's answer counts only after the library's own link is
// confirmed.
int CRouter_Quik::get_status() {
    SQuikCallResult dll, quik;
    dll.report = quik.report = false;
    const int library = m_entries->isDllConnected(&dll.extended, dll.message, kMessageSize);
    const int terminal = m_entries->isQuikConnected(&quik.extended, quik.message, kMessageSize);
    if (library != kDllConnected) return 0;
    return terminal == kQuikConnected ? 2 : 1;
}

// A missing file gives no lines and isn't an error. Lines that can't be parsed are skipped, and
// when an id occurs twice the later line replaces the earlier one.
void CRouter_Quik::load_history(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::uint32_t id = 0;
        SQuikTransaction entry;
        if (ReadQuikHistoryLine(line, id, entry)) QuikTransactions()[id] = entry;
    }
}

// Subscribes to and then starts each stream, trades before orders. The results are only logged, so
// a refused subscription doesn't change the connection's state.
void CRouter_Quik::Subscribe() {
    const int trades = m_entries->subscribeTrades("", "");
    Log("calling: ", connectors::FormatConnectorText("TRANS2QUIK_SUBSCRIBE_TRADES(\"\",\"\") = %i", trades));
    const int startTrades = m_entries->startTrades(OnTradeStatus);
    Log("calling: ",
        connectors::FormatConnectorText("TRANS2QUIK_START_TRADES(_trade_status_callback) = %i", startTrades));
    const int orders = m_entries->subscribeOrders("", "");
    Log("calling: ", connectors::FormatConnectorText("TRANS2QUIK_SUBSCRIBE_ORDERS(\"\",\"\") = %i", orders));
    const int startOrders = m_entries->startOrders(OnOrderStatus);
    Log("calling: ",
        connectors::FormatConnectorText("TRANS2QUIK_START_ORDERS(_order_status_callback) = %i", startOrders));
}

void CRouter_Quik::connection_status_callback(int event, int extended, const std::string& message) {
    Log("event: ", connectors::FormatConnectorText("connection_status_callback(%i, %i, %s)", event, extended,
                                                   message.c_str()));
    std::string text;
    bool connected = false;
    switch (event) {
        // The terminal has reached its server, so orders can go and the reports are subscribed to.
        case 8:
            text = "Соединение с сервером QUIK установлено";
            Subscribe();
            connected = true;
            break;
        case 9:
            text = "Соединение с сервером QUIK разорвано";
            break;
        // This event speaks only of the link between library and terminal, so the terminal is
        // asked for its server link before the state is decided.
        case 10: {
            SQuikCallResult quik;
            quik.report = false;
            quik.Store(*this, m_entries->isQuikConnected(&quik.extended, quik.message, kMessageSize));
            Log("calling: ", "TRANS2QUIK_IS_QUIK_CONNECTED(" + quik.Tail());
            connected = quik.result == kQuikConnected;
            text = connected
                       ? "Соединение с терминалом QUIK установлено, соединение с сервером активно."
                       : "Соединение с терминалом QUIK установлено. Соединение терминала QUIK с сервером "
                         "брокера отсутствует. Проверьте подключение терминала QUIK.";
            // Done with or without a server link, so this branch can subscribe and still leave the
            // connector marked as disconnected.
            Subscribe();
            break;
        }
        case 11:
            text =
                "Соединение с терминалом QUIK разорвано. Проверьте:\n"
                " - запущен ли терминал QUIK;\n"
                " - включен ли режим внешних транзакций в терминале QUIK (меню Торговля / Внешние "
                "транзакции).";
            break;
        default:
            text = "Неизвестно";
    }
    if (!message.empty()) text += ": " + message;
    Show(text, kQuikMessage);
    // Only event 8, or event 10 with an active server link, arrives here as connected. Every other
    // event, unknown ones included, is handled as a loss.
    if (connected) {
        m_connected = true;
        if (connectors::IRouteServices* services = Services())
            services->GetStrategies().SynchronizeOnConnect();
        if (!QuikTransactions().empty()) clear_history(GetQuikOrdersFilePath());
    } else {
        // Cleared before process_disconnected runs, so the flag already tells the new state during
        // that call.
        m_connected = false;
        process_disconnected();
    }
}

void CRouter_Quik::transaction_reply_callback(int result, int extended, int replyCode, std::uint32_t transId,
                                              double number, const std::string& text) {
    Log("event: ",
        connectors::FormatConnectorText("transaction_reply_callback(%i, %i, %i, %u, %.2f, %s)", result,
                                        extended, replyCode, transId, number, text.c_str()));
    // A transaction counts as done only with result 0 and reply code 3 together; any other pair is
    // shown to the user as a failure.
    const bool failed = result != 0 || replyCode != 3;
    if (failed) Show(text, kQuikMessage);
    // The number travels as a double, which holds whole numbers exactly up to 2^53.
    const std::int64_t order = static_cast<std::int64_t>(number);
    // An accepted transaction without an order number has nothing to tie to an order, so it ends
    // here without any change.
    if (!failed && (order == 0 || number == kNoOrderNumber)) return;
    const bool succeeded = !failed && order > 0 && number != kNoOrderNumber;
    connectors::IRouteServices* services = Services();
    if (UserType() == 1) {
        const auto& table = QuikTransactions();
        const auto found = table.find(transId);
        // Only strategy orders are entered in the table, so for user type 1 the reply to a manual
        // order ends here.
        if (found == table.end() || found->second.key.empty()) return;
        const SQuikTransaction& entry = found->second;
        if (succeeded) {
            process_transaction(order, entry.reference, static_cast<std::uint32_t>(entry.client));
            return;
        }
        // The order failed, so what the strategy holds for this key is released: first the lock,
        // then the timer of its limit order.
        if (services && !services->GetStrategies().IsPortfolioReady(entry.key, 0)) {
            services->GetStrategies().Unlock(entry.key);
            // Deliver builds the key as strategy_shortname_client. Cutting at the first and last
            // underscore keeps a name that has its own: "5_A_B_17" gives "A_B".
            const auto first = entry.key.find('_'), last = entry.key.rfind('_');
            const std::string shortName = first != std::string::npos && last > first
                                              ? entry.key.substr(first + 1, last - first - 1)
                                              : "";
            // The timer's key is the source and the short name joined: "Str5" and "ABC" give
            // "Str5ABC".
            services->GetStrategies().CancelLimitedOrderTimerByKey(entry.reference + shortName);
        }
        StrategyLog("CRouter_Quik.", connectors::FormatConnectorText("%s. Transaction failed: %s",
                                                                     entry.key.c_str(), text.c_str()));
        return;
    }
    // Other user types don't use the table here: the reference is "Str" and the transaction id.
    // order_status_callback builds the same text for them, so the two reports name the order
    // alike.
    if (succeeded)
        process_transaction(order, connectors::FormatConnectorText("Str%ld", static_cast<long>(transId)),
                            static_cast<std::uint32_t>(CurrentClient()));
}

// Decided by QUIK's class code, before any translation to a board. Derivatives are matched by
// account alone, the other markets by account and client code. Without settings no report counts
// as the user's own.
bool CRouter_Quik::IsOwnAccount(const std::string& classCode, const std::string& account,
                                const std::string& client) {
    const ConnectorSettings_Quik* s = QuikSettings();
    if (!s) return false;
    if (classCode == "SPBFUT" || classCode == "SPBOPT") return s->IsOwnDerivativesAccount(account);
    if (classCode == "SPBXM") return s->IsOwnBexAccount(account, client);
    return s->IsOwnStockAccount(account, client);
}

void CRouter_Quik::order_status_callback(const SQuikOrderReport& r) {
    Log("event: ",
        connectors::FormatConnectorText(
            "order_status_callback(%i, %u, %.2f, %s, %s, %.2f, %i, %.2f, %i, %i, s_order_ext_info)", r.mode,
            r.transId, r.number, r.classCode.c_str(), r.secCode.c_str(), r.price, r.balance, r.value,
            r.isSell, r.status));
    // The settings may change while reports wait in the queue: they are read here, on this thread.
    const ConnectorSettings_Quik* s = QuikSettings();
    const bool typeOne = UserType() == 1;
    // With user type 1 an order is known by its transaction id, so one that arrives with id 0
    // can't be traced to a strategy.
    if (typeOne && r.transId == 0) return;
    // With send_all_deals set, other user types let only reports of mode 0 through.
    if (!typeOne && s && s->send_all_deals && r.mode != 0) return;
    if (!typeOne && !IsOwnAccount(r.classCode, r.account, r.clientCode)) return;

    std::string reference;
    if (typeOne) {
        const auto& table = QuikTransactions();
        const auto found = table.find(r.transId);
        // An id that isn't in the table still gets a reference, its own number as text, so the
        // order is passed on and not lost.
        reference = found != table.end()
                        ? found->second.reference
                        : connectors::FormatConnectorText("%ld", static_cast<long>(r.transId));
    } else {
        reference = connectors::FormatConnectorText("Str%ld", static_cast<long>(r.transId));
    }
    const std::int64_t number = static_cast<std::int64_t>(r.number);
    SExtOrder order;
    order.board = BoardOfClass(r.classCode, r.secCode);
    order.secCode = TerminalSecCode(order.board, r.secCode);
    if (QvModel::CModel* model = Model0()) {
        const SSecurityInfo instrument = model->GetInstrumentBySecCode(order.board, order.secCode);
        // An instrument that isn't found has rowId -1; the short name then stays empty and the
        // order is still reported.
        if (instrument.rowId != -1) order.shortName = instrument.shortName;
    }
    order.direction = r.isSell != 0 ? 2 : 1;
    // MakeQuikOrderText sends market orders with PRICE=0, so a price of zero marks one on the way
    // back. The margin avoids an exact comparison of doubles.
    const bool market = std::fabs(r.price) < 1e-9;
    order.orderType = market ? 1 : 2;
    order.price = market ? 0 : r.price;
    order.quantityFlags = STradeFigures::kLotsGiven;
    order.quantity = r.quantity;
    order.orderCode = number;
    order.preferredId = number;
    order.status = OrderStatusBits(r.status);
    order.time = TimeText(r.time);
    order.date = DateText(r.date);
    // The balance is in lots, like the quantity above, for which kLotsGiven is set.
    order.remainder = r.balance;
    order.extRef = reference;
    process_order(order);
}

void CRouter_Quik::trade_status_callback(const SQuikTradeReport& r) {
    Log("event: ", connectors::FormatConnectorText(
                       "trade_status_callback(%i, %.2f, %.2f, %s, %s, %.2f, %i, %.2f, %i, s_trade_ext_info)",
                       r.mode, r.number, r.order, r.classCode.c_str(), r.secCode.c_str(), r.price, r.quantity,
                       r.value, r.isSell));
    const bool typeOne = UserType() == 1;
    // User type 1 takes in deals of any account; for the other types a deal of a foreign account
    // ends here.
    if (!typeOne && !IsOwnAccount(r.classCode, r.account, r.clientCode)) return;
    SExtDeal deal;
    // For user type 1 the account and client code stay blank while accountGiven is still 1, so the
    // deal names no account of QUIK's.
    deal.account = typeOne ? std::string() : r.account;
    deal.accountGiven = 1;
    deal.useCurrentClient = true;
    deal.clientCode = typeOne ? std::string() : r.clientCode;
    deal.board = BoardOfClass(r.classCode, r.secCode);
    deal.secCode = TerminalSecCode(deal.board, r.secCode);
    deal.direction = r.isSell != 0 ? 2 : 1;
    // Deals are marked as limit ones whatever order they came from, as the report doesn't tell the
    // order's type.
    deal.orderType = 2;
    deal.price = r.price;
    deal.quantityFlags = STradeFigures::kLotsGiven;
    deal.quantity = r.quantity;
    deal.dealNumber = static_cast<std::int64_t>(r.number);
    deal.orderCode = static_cast<std::int64_t>(r.order);
    deal.date = DateText(r.date);
    deal.time = TimeText(r.time);
    process_deal(deal);
}

// ---- sending ----

bool CRouter_Quik::Deliver(const SOrderDescription& d, bool cancel, const std::string& price,
                           std::string& failure) {
    // Keeps sends one at a time, so drawing an id, sending and recording aren't interleaved with
    // another order's. Being recursive, it doesn't block a send nested on the same thread.
    std::lock_guard<std::recursive_mutex> guard(m_sendLock);
    // Stands in when there are no stored settings, so the code below can use one reference without
    // null tests.
    const CQuikConnectorSettings empty;
    const ConnectorSettings_Quik* found = QuikSettings();
    const ConnectorSettings_Quik& s = found ? *found : empty;
    const std::uint32_t id = NewTransId();
    std::string text;
    if (cancel) {
        if (!MakeQuikCancelText(d.board, s.use_eqbr_emulation != 0, id, d.orderNumber, text, failure))
            return false;
    } else {
        SQuikOrderFields f;
        f.board = d.board;
        f.secCode = GetQuikSecCode(s, d);
        // Any direction other than 1 goes out as a sale, and any order type other than 1 as a
        // limit order, so both must be set before the order gets here.
        f.buy = d.direction == 1;
        f.market = d.orderType == 1;
        f.price = price;
        f.quantity = d.quantity;
        f.transId = id;
        f.demoClass = s.use_eqbr_emulation != 0;
        ChooseAccount(s, d, f.account, f.clientCode);
        if (!MakeQuikOrderText(f, text, failure)) return false;
    }
    SQuikCallResult call;
    // Only hands the text over. The terminal's verdict comes later through OnTransactionReply with
    // the same id.
    call.Store(*this, m_entries->sendAsync(text.c_str(), &call.extended, call.message, kMessageSize));
    Log("calling:", "TRANS2QUIK_SEND_ASYNC_TRANSACTION(" + text + ", " + call.Tail());
    const bool ofStrategy = d.source.compare(0, 3, "Str") == 0;
    int strategy = 0;
    if (ofStrategy) std::sscanf(d.source.c_str(), "Str%d", &strategy);
    // Strategy 5, short name ABC and client 17 give "5_ABC_17". transaction_reply_callback takes
    // the short name back out of it, so the order of the parts and the underscores must stay. An
    // order without a strategy has 0 in front.
    const std::string key = connectors::FormatConnectorText(
        "%d_%s_%d", strategy, d.shortName.c_str(), static_cast<int>(static_cast<std::int32_t>(d.clientId)));
    // A refusal's message was shown with the call; a strategy's order is also written to its log, as a
    // refusal the terminal replies with is.
    if (call.result != kSuccess || call.extended != 0) {
        if (ofStrategy && !cancel)
            StrategyLog("CRouter_Quik.", connectors::FormatConnectorText("%s. Transaction failed: %s",
                                                                         key.c_str(), call.message));
        // Returns with `failure` still empty when the call itself was refused; unlike a refusal by
        // the text builders, it carries no reason for the caller.
        return false;
    }
    // Recorded only after an accepted call, so a refused one leaves no entry behind. A cancel with
    // a strategy source is entered as well, under its own id.
    if (ofStrategy) {
        SQuikTransaction entry;
        entry.key = key;
        entry.reference = d.source;
        entry.client = d.clientId;
        QuikTransactions()[id] = entry;
        // The copy in the file lets a later run's load_history match replies and reports to orders
        // sent before the restart.
        append_history(GetQuikOrdersFilePath(), QuikHistoryLine(id, entry));
    }
    return true;
}

namespace {

// The router is looked up when the order goes, so an action never reaches a router that has gone.
std::unique_ptr<QvOrder::SOrderAction> MakeAction(CServerController& server, const SOrderDescription& d,
                                                  bool cancel) {
    // The action carries the order, the cancel flag and a function without captures, so it holds
    // no pointer to a router and can outlive one.
    return MakeOutsideRouteAction(
        server, d, cancel, "Сообщение коннектора QUIK",
        [](const SOrderDescription& order, bool isCancel, const std::string& price, std::string& failure) {
            CRouter_Quik* router = nullptr;
            {
                std::lock_guard<std::mutex> guard(g_liveLock);
                router = g_live;
            }
            // The connection can go between preparing and sending; that ends as an ordinary
            // refusal with a text, not as an error of its own.
            if (!router) {
                failure = "нет соединения с терминалом QUIK.";
                return false;
            }
            return router->Deliver(order, isCancel, price, failure);
        });
}

}  // namespace

bool CRouter_Quik::order_prepare(COrder* order) {
    connectors::IRouteServices* services = Services();
    CServerController* server = Server0();
    if (!order || !services || !server) return false;
    // An order that already has its action is ready. Asking again neither repeats the checks nor
    // replaces the action.
    if (order->GetReadyAction()) return true;
    SOrderDescription& d = order->GetDescription();
    // Must come before IsSendingAllowed, which compares this id with the TRADERS and USERS rows.
    if (d.clientId == -1) d.ResolveClient(*services);
    // One missing part is enough for a look-up: the board selects the class and account, the code
    // goes into the text and the short name into the key.
    if (d.board.empty() || d.secCode.empty() || d.shortName.empty())
        connectors::ResolveOrderInstrument(*services, d);
    if (!IsSendingAllowed(d.clientId)) return false;
    auto action = MakeAction(*server, d, false);
    // If this declines, the local action is destroyed on return and the order stays unprepared.
    if (!QvOrder::ReadyOrders(*action)) return false;
    // Ownership passes to the order, which then answers GetReadyAction with it.
    order->SetReadyAction(std::move(action));
    return true;
}

bool CRouter_Quik::order_send(COrder* order) { return SendPreparedOrder(*this, order, "CRouter_Quik"); }

// Passes MakeAction itself, so the cancel's action is built within SendOutsideCancel and
// order_prepare isn't called for it here.
bool CRouter_Quik::order_cancel(COrder* order) { return SendOutsideCancel(order, MakeAction); }

// ---- the connector ----

SQuikDialogChoices GetQuikDialogChoices() {
    SQuikDialogChoices choices;
    CServerController* server = Server0();
    QvDb2::CTable* users = Table0("USERS");
    // The lists come from the server's USERS table and are meant for user type 1; in any other
    // state the texts are typed freely for all markets.
    if (!server || !server->IsConnected() || !users || UserType() != 1) {
        for (bool& free : choices.freeText) free = true;
        return choices;
    }
    // The same numbering as MarketKind, but matched by exact board name, as USERS keeps one name
    // per market. Rows of other boards give -1 and are skipped.
    const auto marketOf = [](const std::string& board) {
        return board == "TQBR" ? 0 : board == "PSFU" ? 1 : board == "BEX" ? 2 : -1;
    };
    users->ForEachRow([&](const QvDb2::CRow& row) {
        const std::string board = Text(*users, row, "TRADEBOARD");
        const int m = marketOf(board);
        if (m < 0) return;
        const std::string ref = Text(*users, row, "I_BROKERREF");
        const std::string account = Text(*users, row, "I_ACCOUNT");
        const bool unassigned = ref.find("Not assigned") != std::string::npos;
        if (unassigned || (!account.empty() && !ref.empty())) choices.freeText[m] = true;
        if (account != "ALL") return;
        // An "ALL" row turns the market's text from a free field into a list to pick from.
        choices.freeText[m] = false;
        users->ForEachRow([&](const QvDb2::CRow& other) {
            const std::string otherRef = Text(*users, other, "I_BROKERREF");
            if (Text(*users, other, "TRADEBOARD") != board || Text(*users, other, "I_ACCOUNT") != "ALL" ||
                otherRef.find("Not assigned") != std::string::npos)
                return;
            auto& list = choices.texts[m];
            // Each "ALL" row starts its own pass over the table and meets the same references
            // again, so without this test they would be listed once per such row.
            if (std::find(list.begin(), list.end(), otherRef) == list.end()) list.push_back(otherRef);
        });
    });
    return choices;
}

bool Quik_connector_info::IsAvailable() {
    // Loads the library only to see whether it can be found. Windows counts the loads, so freeing
    // it here doesn't unload it from a router that is using it.
    HMODULE module = LoadLibrary("trans2quik.dll");
    if (!module) return false;
    FreeLibrary(module);
    return true;
}

// ---- settings ----

void CQuikConnectorSettings::Load(const Win32::CConfigNode& node) {
    // A missing attribute gives the default named here. Save writes the same attribute names, so a
    // name changed in one must be changed in the other.
    dir = node.GetAttribute("dir", "./");
    code = node.GetAttribute("code", "");
    client_code_bex = node.GetAttribute("client_code_bex", "");
    use_eqbr_emulation = node.GetAttributeInt("use_eqbr_emulation", 0);
    account = node.GetAttribute("account", "");
    acc_f = node.GetAttribute("acc_f", "");
    acc_bex = node.GetAttribute("acc_bex", "");
    ConnectorsSettings::LoadMarketSwitches(*this, node);
    send_shortname_f = node.GetAttributeInt("send_shortname_f", 0);
    // Emptied first, so loading twice doesn't double the list; a node without "Accounts" leaves it
    // empty.
    accounts.clear();
    if (const Win32::CConfigNode* list = node.FindChild("Accounts")) {
        for (int i = 0; i < list->GetChildCount(); ++i) {
            const Win32::CConfigNode* child = list->GetChild(i);
            ConnectorsSettings::SQuikAccount entry;
            const int type = child->GetAttributeInt("type", 0);
            // Types other than 1 and 2 count as 0, so an unknown number in the file falls to the
            // stock market.
            entry.type = type == 1 || type == 2 ? type : 0;
            entry.code = child->GetAttribute("code", "");
            entry.account = child->GetAttribute("account", "");
            entry.strategyid = child->GetAttribute("strategyid", "");
            accounts.push_back(entry);
        }
    }
    // Runs after the loop because it works on the list as a whole, not on single entries.
    ConnectorsSettings::NormalizeQuikAccounts(accounts);
}

// Writes the settings into the node and returns whether the terminal's folder differs from the
// stored one. Only the folder counts, as it is used when connecting; Deliver and the report
// handlers look the settings up again each time.
bool CQuikConnectorSettings::Save(Win32::CConfigNode& node) {
    bool changed = false;
    try {
        const Win32::CConfigNode* quik = nullptr;
        // Reads what is stored before this call writes anything, as the comparison needs the old
        // folder.
        const auto root = ConnectorsSettings::LoadStoredSettings("Quik", quik);
        changed = quik->GetAttribute("dir", "./") != dir;
    } catch (...) {
        // Nothing stored yet: the folder counts as the default, so a profile without a settings file
        // does not ask for a reconnect that would change nothing.
        changed = dir != "./";
    }
    node.SetAttribute("dir", dir.c_str());
    node.SetAttribute("code", code.c_str());
    node.SetAttribute("client_code_bex", client_code_bex.c_str());
    node.SetAttributeInt("use_eqbr_emulation", use_eqbr_emulation);
    node.SetAttribute("account", account.c_str());
    node.SetAttribute("acc_f", acc_f.c_str());
    node.SetAttribute("acc_bex", acc_bex.c_str());
    ConnectorsSettings::SaveMarketSwitches(*this, node);
    node.SetAttributeInt("send_shortname_f", send_shortname_f);
    Win32::CConfigNode* list = node.AddChild("Accounts");
    for (const ConnectorsSettings::SQuikAccount& entry : accounts) {
        Win32::CConfigNode* child = list->AddChild("account");
        child->SetAttributeInt("type", entry.type);
        child->SetAttribute("code", entry.code.c_str());
        child->SetAttribute("account", entry.account.c_str());
        child->SetAttribute("strategyid", entry.strategyid.c_str());
    }
    return changed;
}
