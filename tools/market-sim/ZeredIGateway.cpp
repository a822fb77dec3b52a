/*
 * Plays a trading gateway for one local client at a time, turning framed JSON requests into order
 * desk transactions and the desk's row changes back into framed JSON messages. A worker thread
 * accepts a client, greets it, cuts frames out of the byte stream and sends back what Answer
 * returns for a payload. Answer maps the market to a board, checks a new order, runs the desk and
 * then reads the changed rows from the shared tables. The last login is shared with other threads
 * under a mutex. The order marks and the refusal counter have no lock, so Answer counts on one
 * caller at a time.
 */
#include "ZeredIGateway.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "OrderDesk.h"
#include "common/StandInSupport.h"
#include "platform/text/Text.h"

namespace market_sim {

namespace {

using Json = nlohmann::ordered_json;

// Guards g_lastLogin, which session threads write while the gateway's thread reads it.
std::mutex g_gatewayLoginLock;
std::string g_lastLogin;

// A frame header that claims more than these 16777216 bytes is taken for a false start, which
// bounds how much Connection buffers while waiting for a payload.
constexpr std::size_t kGatewayMaxFrame = 16u * 1024 * 1024;

std::string GatewayUtf8(const std::string& cp1251) { return platform::text::Cp1251ToUtf8(cp1251); }

// A column the table lacks and a cell the row lacks both come back as an empty string. Callers
// that pass the result to atof therefore read 0 in either case.
std::string GatewayField(const STableInfo& info, const SFields& row,
                         std::initializer_list<const char*> acronyms) {
    const int number = info.Number(acronyms);
    const auto found = number >= 0 ? row.find(number) : row.end();
    return found == row.end() ? std::string() : found->second;
}

// Skips a field the transaction does not have, so Answer can offer the same fields to the share
// and futures transactions without asking which of them exist.
void PutGatewayField(const STableInfo& info, SFields& fields, const char* acronym, const std::string& value) {
    const int number = info.Number({acronym});
    if (number >= 0) fields[number] = value;
}

// The ordered JSON type keeps header, body and footer in the order they are set here. localtime_r
// fills a local tm, where localtime would share one buffer between threads.
Json GatewayEnvelope(int type, Json body) {
    char sent[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(sent, sizeof sent, "%Y.%m.%d %H:%M:%S", &local);
    Json message = Json::object();
    message["header"] = Json{{"Version", "1.0"}, {"MsgTime", sent}, {"MsgType", type}};
    message["body"] = std::move(body);
    message["footer"] = Json::object();
    return message;
}

// The text must be turned into UTF-8 first, because dump() throws on a string that is not valid
// UTF-8.
std::string GatewayError(const std::string& text) {
    return GatewayEnvelope(200, Json{{"code", 1}, {"text", GatewayUtf8(text)}}).dump();
}

// The board and code of the gateway's market and code; empty for a market the desk does not keep.
bool GatewayBoardOf(const std::string& exchange, const std::string& security, std::string& board,
                    std::string& code) {
    if (exchange == "EQ") {
        board = "TQBR";
        code = security;
        return !code.empty();
    }
    // "WRIPH7_FT" gives board PSFU and code WRIPH7. The length test refuses a bare "_FT", which
    // would leave an empty code.
    if (exchange == "RTS_FUT" && security.size() > 3 &&
        security.compare(security.size() - 3, 3, "_FT") == 0) {
        board = "PSFU";
        code = security.substr(0, security.size() - 3);
        return true;
    }
    return false;
}

// The way back from GatewayBoardOf: PSFU with WRIPH7 becomes RTS_FUT with WRIPH7_FT. A board other
// than PSFU goes out as EQ with its code unchanged.
void GatewayMarket(const std::string& board, const std::string& code, Json& body) {
    const bool futures = board == "PSFU";
    body["exchange"] = futures ? "RTS_FUT" : "EQ";
    body["security"] = GatewayUtf8(futures ? code + "_FT" : code);
}

// "dd.mm.yyyy" and "hh:mm:ss" of a row as the gateway writes them.
std::string GatewayDateTime(const std::string& date, const std::string& time) {
    int day = 0, month = 0, year = 0;
    // Reading with %d drops leading zeros and the format below puts them back. A date that does
    // not give three numbers is replaced by today's, while the time text is passed on as it
    // stands.
    if (std::sscanf(date.c_str(), "%d.%d.%d", &day, &month, &year) != 3) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        day = local.tm_mday;
        // tm counts months from 0 and years from 1900.
        month = local.tm_mon + 1;
        year = local.tm_year + 1900;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%s", year, month, day,
                  time.empty() ? "00:00:00" : time.c_str());
    return text;
}

// In the desk's rows 14 is an order with nothing left and 15 one with a rest after a partial fill.
// 129 gives 7, the state Refused reports. Conditions not listed, an empty one included, give 1, as
// does 13 for an order still resting.
int GatewayStateOf(const std::string& condition) {
    if (condition == "14") return 5;
    if (condition == "15") return 6;
    if (condition == "16") return 3;
    if (condition == "129") return 7;
    return 1;
}

// send may take only part of the bytes, so the loop goes on from where it stopped. MSG_NOSIGNAL
// makes a closed peer an error return instead of a SIGPIPE; main starts the gateway before it
// ignores that signal. False means the connection is to be dropped.
bool GatewayWriteAll(int handle, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(handle, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// The length counts UTF-8 bytes, not characters: "{}" goes out as 0x1D, "2", 0x1C, "{}". dump()
// escapes control characters, so neither marker byte occurs inside a payload.
std::string GatewayFramed(const std::string& payload) {
    return std::string(1, '\x1d') + std::to_string(payload.size()) + '\x1c' + payload;
}

}  // namespace

void NoteLogin(const std::string& login) {
    std::lock_guard<std::mutex> guard(g_gatewayLoginLock);
    g_lastLogin = login;
}

// Returns a copy made under the lock, so a later login cannot change the string while the caller
// uses it.
std::string LastLogin() {
    std::lock_guard<std::mutex> guard(g_gatewayLoginLock);
    return g_lastLogin;
}

// Keeps a reference to the tables, which must outlive the gateway; main declares them first, so
// they are destroyed after it.
CZeredIGateway::CZeredIGateway(CServerTables& tables, int port, std::map<std::string, std::string> steps)
    : m_tables(tables), m_steps(std::move(steps)) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // SO_REUSEADDR lets a restarted simulator take the port while connections of the previous run
    // linger in TIME_WAIT.
    const int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    // The terminal's gateway is a local program: the loopback only.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 4) != 0) {
        // errno is read before close, which may overwrite it. The socket is closed by hand because
        // the destructor does not run when a constructor throws.
        const std::string why = std::strerror(errno);
        ::close(m_listener);
        throw std::runtime_error("cannot listen for the ZeredI gateway on 127.0.0.1:" + std::to_string(port) +
                                 ": " + why);
    }
    // Asks for the port actually bound, so that Port() is right even when port 0 let the system
    // choose.
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Started last and in the body: the thread uses the listener, and the steps, marks and refusal
    // counter are declared after m_thread, so they are ready only once the initialisers have run.
    m_thread = std::thread([this] { Serve(); });
}

CZeredIGateway::~CZeredIGateway() {
    // The order matters: the flag ends both loops, the join waits for them, and only then is the
    // listener closed, so the thread never polls a closed or reused descriptor. An idle loop
    // notices the flag within about 100 ms.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    ::close(m_listener);
}

// One connection at a time, as the terminal holds one.
void CZeredIGateway::Serve() {
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        // The timeout exists so that m_stop is looked at again; a timeout and a poll error both
        // just go round.
        if (::poll(&p, 1, 100) <= 0) continue;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Sends small frames at once instead of letting the system hold them back to join them.
        const int on = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        Connection(client);
        ::close(client);
    }
}

// Returns when the peer leaves, a send or receive fails, or the gateway stops; Serve owns the
// handle and closes it.
void CZeredIGateway::Connection(int handle) {
    if (!GatewayWriteAll(handle, GatewayFramed(GatewayEnvelope(0, Json::object()).dump()))) return;
    std::string buffer;
    char chunk[4096];
    while (!m_stop) {
        pollfd p{handle, POLLIN, 0};
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0) return;
        if (ready == 0) continue;
        const ssize_t n = ::recv(handle, chunk, sizeof chunk, 0);
        if (n <= 0) return;
        buffer.append(chunk, static_cast<std::size_t>(n));
        // One read may bring several frames or only part of one, so whole frames are taken until
        // none is left and the remainder waits in the buffer.
        for (;;) {
            const std::size_t start = buffer.find('\x1d');
            const std::size_t end = start == std::string::npos ? start : buffer.find('\x1c', start + 1);
            if (end == std::string::npos) break;
            const std::string digits = buffer.substr(start + 1, end - start - 1);
            const std::size_t length = std::strtoul(digits.c_str(), nullptr, 10);
            // strtoul accepts blanks and signs and caps a number too large, so the digits are
            // checked apart from the value.
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
                length > kGatewayMaxFrame) {
                // Drops only up to the false start marker, so a real frame behind it is still
                // found. In 0x1D "5" 0x1D "2" 0x1C "{}" the first length reads as 5, 0x1D, 2 and
                // is rejected; the next round starts at the second 0x1D and yields "{}".
                buffer.erase(0, start + 1);
                continue;
            }
            // The payload is not complete yet; the header stays in the buffer and is read again
            // after the next receive.
            if (buffer.size() - end - 1 < length) break;
            const std::string payload = buffer.substr(end + 1, length);
            buffer.erase(0, end + 1 + length);
            for (const std::string& answer : Answer(payload))
                if (!GatewayWriteAll(handle, GatewayFramed(answer))) return;
        }
    }
}

// Checks in a fixed order, listing, quantity, then price step, and returns the first fault found.
// If several rows match the code, the last one read gives the step.
std::string CZeredIGateway::OrderFault(const std::string& board, const std::string& code, double quantity,
                                       bool market, double price) const {
    std::string step;
    bool listed = false;
    for (const std::string& table : m_tables.TablesOfType(1)) {
        const STableInfo& quotes = *m_tables.Info(table);
        if (quotes.market != board) continue;
        for (const SFields& row : m_tables.RowsWhere(table, quotes.Number({"I_NAME", "I_SECCODE"}), code)) {
            listed = true;
            step = GatewayField(quotes, row, {"I_MINSTEP"});
        }
    }
    if (!listed) return "Инструмент " + code + " не найден";
    // A request without a numeric quantity reads as 0 and ends here too.
    if (quantity < 1) return "Количество должно быть больше нуля";
    // A step given to the constructor wins over the quoted one, but only for a code the board
    // lists.
    if (const auto traded = m_steps.find(code); traded != m_steps.end()) step = traded->second;
    char typed[32];
    // Ten significant digits hide the binary tail of a double: 0.1 is checked as "0.1", not as
    // 0.1000000000000000055.
    const auto end = std::to_chars(typed, typed + sizeof typed, price, std::chars_format::general, 10).ptr;
    const std::string priceText(typed, end);
    if (!market && !standin::OnStep(priceText, step))
        return "Цена " + priceText + " не кратна шагу цены " + step;
    return {};
}

// No desk row exists for a refused order, so the report is built from the request body itself. Its
// names are already UTF-8 and are echoed without conversion; a missing one becomes an empty
// string.
std::vector<std::string> CZeredIGateway::Refused(const Json& request, const std::string& why) {
    const auto number = [&](const char* name) {
        return request.contains(name) && request[name].is_number() ? request[name].get<double>() : 0.0;
    };
    const bool market = number("mktlimit") == 1;
    Json report = Json::object();
    report["id"] = m_nextRefused++;
    report["orderno"] = 0;
    report["action"] = number("action") == 1 ? 1 : 2;
    report["amount"] = number("quantity");
    report["price"] = market ? 0.0 : number("price");
    report["type"] = market ? 1 : 2;
    report["state"] = 7;
    for (const char* name : {"exchange", "security"})
        report[name] = request.contains(name) && request[name].is_string() ? request[name] : Json("");
    report["mark_order_id"] = static_cast<int>(number("mark_id"));
    report["dateTime"] = GatewayDateTime(NowText("%d.%m.%Y"), NowText("%H:%M:%S"));
    return {GatewayEnvelope(2, std::move(report)).dump(), GatewayError(why)};
}

std::vector<std::string> CZeredIGateway::Answer(const std::string& request) {
    // With exceptions turned off a bad text gives a discarded value; a throw here would leave the
    // thread's function and end the process.
    const Json message = Json::parse(request, nullptr, false);
    if (message.is_discarded() || !message.is_object() || !message.contains("header") ||
        !message.contains("body") || !message["body"].is_object())
        return {GatewayError("Сообщение не разобрано.")};
    const Json& header = message["header"];
    // contains is false for a header that is not an object, so that case and a missing or
    // non-integer type all become -1 and are answered as unknown.
    const int type = header.contains("MsgType") && header["MsgType"].is_number_integer()
                         ? header["MsgType"].get<int>()
                         : -1;
    const Json& body = message["body"];
    if (type == 102) return {};
    if (type != 100 && type != 101)
        return {GatewayError("Неизвестный тип сообщения " + std::to_string(type) + ".")};

    // The body is const, where operator[] must not be used on a missing key, so contains comes
    // first. A missing or wrongly typed value reads as empty here and as 0 in number below.
    const auto text = [&](const char* name) {
        return body.contains(name) && body[name].is_string()
                   ? platform::text::Utf8ToCp1251(body[name].get<std::string>())
                   : std::string();
    };
    const auto number = [&](const char* name) {
        return body.contains(name) && body[name].is_number() ? body[name].get<double>() : 0.0;
    };
    std::string board, code;
    if (!GatewayBoardOf(text("exchange"), text("security"), board, code)) {
        const std::string why = "Инструмент " + text("exchange") + " " + text("security") + " не торгуется.";
        return type == 100 ? Refused(body, why) : std::vector<std::string>{GatewayError(why)};
    }
    const bool futures = board == "PSFU";
    std::vector<SMarketChange> changes;
    COrderDesk desk(m_tables);
    // Taken once, so the transaction and the position filter below use the same client even if
    // another login arrives meanwhile.
    const std::string login = LastLogin();
    SFields fields;
    bool accepted;
    if (type == 100) {
        const std::string transaction = futures ? "FUTADDORDER" : "ORDER";
        const STableInfo* info = m_tables.Info(transaction);
        if (!info) return Refused(body, "Рынок " + board + " не принимает заявок.");
        const bool market = number("mktlimit") == 1;
        if (const std::string fault = OrderFault(board, code, number("quantity"), market, number("price"));
            !fault.empty())
            return Refused(body, fault);
        char price[64];
        std::snprintf(price, sizeof price, "%.6f", number("price"));
        PutGatewayField(*info, fields, "I_SECCODE", code);
        PutGatewayField(*info, fields, "I_QUANTITY",
                        std::to_string(static_cast<long long>(number("quantity"))));
        PutGatewayField(*info, fields, "I_PRICE", market ? std::string("0") : std::string(price));
        const std::string side = number("action") == 1 ? "B" : "S";
        PutGatewayField(*info, fields, futures ? "I_BUYSELL" : "I_DIRECTION", side);
        // The derivatives board reads the limit letters the other way round.
        PutGatewayField(*info, fields, "I_MKTLIMIT", market != futures ? "M" : "L");
        PutGatewayField(*info, fields, "I_SECBOARD", board);
        accepted = desk.Accept(transaction, fields, login, changes);
        // The desk puts the new order's row first among the changes. The mark is stored before the
        // reports are built, as the order's own report looks it up.
        if (accepted && !changes.empty()) m_marks[changes.front().key] = static_cast<int>(number("mark_id"));
    } else {
        const std::string transaction = futures ? "FUT_CANCEL_ORDER" : "CANCEL_ORDER";
        const STableInfo* info = m_tables.Info(transaction);
        if (!info) return {GatewayError("Рынок " + board + " не снимает заявок.")};
        PutGatewayField(*info, fields, "I_ORDER_NUMBER",
                        std::to_string(static_cast<long long>(number("orderid"))));
        PutGatewayField(*info, fields, "I_SECBOARD", board);
        accepted = desk.Accept(transaction, fields, login, changes);
    }
    // A refused order is answered with a report and an error, a refused cancel with the error
    // alone.
    if (!accepted) {
        const std::string why = desk.GetRefusal().empty() ? "Заявка отклонена." : desk.GetRefusal();
        return type == 100 ? Refused(body, why) : std::vector<std::string>{GatewayError(why)};
    }

    std::vector<std::string> answers;
    const std::string client = desk.ClientOfLogin(login);
    for (const SMarketChange& change : changes) {
        const STableInfo* info = m_tables.Info(change.table);
        if (!info) continue;
        // Reads the row as it stands now, not as it was at the change, so two changes of one row
        // give two reports with the same contents.
        const SFields row = m_tables.Row(change.table, change.key);
        const auto field = [&](std::initializer_list<const char*> acronyms) {
            return GatewayField(*info, row, acronyms);
        };
        if (info->type == 11) {
            // A row that names no board is taken to be on the board of the request.
            const std::string rowBoard = field({"TRADEBOARD"}).empty() ? board : field({"TRADEBOARD"});
            Json report = Json::object();
            report["id"] = change.key;
            report["orderno"] = change.key;
            report["action"] = field({"I_DIRECTION"}) == "4" ? 2 : 1;
            report["amount"] = std::atof(field({"I_QUANTITY"}).c_str());
            report["price"] = std::atof(field({"I_PRICE"}).c_str());
            report["type"] = 2;
            report["state"] = GatewayStateOf(field({"I_ORDER_CONDITION"}));
            GatewayMarket(rowBoard, field({"I_SECCODE", "I_NAME"}), report);
            // An order that did not come through this gateway has no mark and reports 0.
            const auto mark = m_marks.find(change.key);
            report["mark_order_id"] = mark == m_marks.end() ? 0 : mark->second;
            report["dateTime"] = GatewayDateTime(field({"I_DATE"}), field({"I_TIME"}));
            answers.push_back(GatewayEnvelope(2, std::move(report)).dump());
        } else if (info->type == 12 && change.code == 2) {
            // Only a change of code 2 reaches this branch; other changes of a deals row send
            // nothing.
            Json trade = Json::object();
            trade["tradeno"] = change.key;
            trade["orderno"] = std::atoll(field({"I_ORDER_CODE", "I_ORDER_NUMBER"}).c_str());
            GatewayMarket(field({"TRADEBOARD"}).empty() ? board : field({"TRADEBOARD"}),
                          field({"I_SECCODE", "I_NAME"}), trade);
            trade["action"] = field({"I_DIRECTION"}) == "4" ? 2 : 1;
            trade["amount"] = std::atof(field({"I_QUANTITY", "I_PRICESIZE"}).c_str());
            trade["price"] = std::atof(field({"I_PRICE"}).c_str());
            trade["datetime"] = GatewayDateTime(field({"I_DATE"}), field({"I_TIME"}));
            answers.push_back(GatewayEnvelope(3, std::move(trade)).dump());
        } else if (info->type == 10 && field({"I_CLIENT_NAME"}) == client) {
            // Position rows of other clients were filtered out by the condition above, so a
            // counterparty's holdings are not sent.
            Json position = Json::object();
            position["portfolio"] = GatewayUtf8(client);
            GatewayMarket(board, field({"I_SECCODE", "I_NAME", "I_SHORTNAME"}), position);
            position["amount"] = std::atof(field({"I_CURRENT_PORTFOLIO"}).c_str());
            position["type"] = 1;
            answers.push_back(GatewayEnvelope(4, std::move(position)).dump());
        }
    }
    return answers;
}

}  // namespace market_sim
