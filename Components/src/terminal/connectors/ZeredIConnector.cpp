/*
 * Turns gateway messages into order, deal and position records and terminal orders into gateway
 * messages. Incoming text reaches onMessage on the client thread, is parsed there by message type
 * and goes to the GUI thread through PostToGui, where instruments are resolved and records handed
 * on. Outgoing orders pass through order_prepare or order_drop into an action whose last step
 * finds the active router and calls Deliver. The two threads share little: the connected flag, the
 * log and the m_self slot that tells posted work whether its router still exists. The free mapping
 * functions keep both directions consistent, so a change to one code form usually needs its
 * counterpart changed too.
 */
#include "terminal/connectors/ZeredIConnector.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "terminal/connectors/ConnectorServices.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/connectors/RouterOrders.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"

namespace {

// Used for errors the gateway reports; the next constant marks failures raised while the router
// itself is being started.
constexpr int kSystemMessageKind = 9;
constexpr int kConnectorMessageKind = 10;
constexpr const char* kZeredICaption = "ZeredI";
constexpr const char* kConnectorMessageCaption = "Сообщение коннектора";

connectors::IRouteServices* GatewayServices() { return connectors::GetRouteServices(); }

// Null when the services are not there, so callers have to test the result before any look-up.
QvModel::CModel* GatewayModel() {
    connectors::IRouteServices* services = GatewayServices();
    return services ? services->GetModel(0) : nullptr;
}

// Walks services, controller, data source and table in turn. A null at any link ends the walk and
// comes back as null, so a caller needs only one test.
QvDb2::CTable* ServerTable(const char* name) {
    connectors::IRouteServices* services = GatewayServices();
    CServerController* server = services ? services->GetServerController(0) : nullptr;
    auto* source = server ? server->GetServerDataSource() : nullptr;
    return source ? source->GetTable(name) : nullptr;
}

void Tell(const std::string& text, int kind) {
    if (app::IMessages* messages = ConnectorServices().messages)
        messages->ShowPrefixedMessage(text, kZeredICaption, kind);
}

void TellConnector(const std::string& text) {
    if (app::IMessages* messages = ConnectorServices().messages)
        messages->ShowConnectorMessage(kConnectorMessageCaption, text);
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is
// never scanned.
bool BeginsWith(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

// The market of QUOTES_TQ or QUOTES_PSFU that lists an instrument of that name or code.
bool MarketListing(const char* table, const std::string& name, std::string& board) {
    QvModel::CModel* model = GatewayModel();
    // The look-ups need somewhere to put the instrument, but only the board leaves this function.
    // The name is tried first and the code only when the name is not found.
    SSecurityInfo instrument;
    // The gateway names instruments by their exchange code, which is most often the short name too.
    return model && (model->IsInstrumentOfTable(table, name, board, instrument) ||
                     model->FindInstrumentOfTableByCode(table, name, board, instrument));
}

// The gateway's numbers are 32-bit; the records hold 64.
std::int64_t Widen64(std::int32_t value) { return static_cast<std::int64_t>(value); }

}  // namespace

// ---- the mappings ----

SZeredIMarket ZeredIMarketOf(const std::string& board, const std::string& code,
                             const std::string& shortIsin) {
    // Code forms by board: "SBER" on a TQ board stays "SBER" under "EQ", while "SiH5" on PSFU
    // becomes "SiH5_FT". ResolveZeredIInstrument undoes this for incoming reports, so the suffix
    // and its length of three characters must stay in step there and in MakeZeredIPosition.
    if (board == "CETS") return {"CETS", code};
    if (BeginsWith(board, "EQ") || BeginsWith(board, "TQ")) return {"EQ", code};
    if (board == "PSFU") return {"RTS_FUT", code + "_FT"};
    if (board == "PSOP") {
        // Needed before the next line, since back() and size() - 1 have no meaning on an empty
        // string.
        if (shortIsin.empty()) return {"RTS_FUT", ""};
        // Puts "1" before the last character and "M" after it: "Si65000BC5" splits into
        // "Si65000BC" and "5" and gives "Si65000BC15M". ZeredIOptionShortIsin is the inverse.
        return {"RTS_FUT", shortIsin.substr(0, shortIsin.size() - 1) + "1" + shortIsin.back() + "M"};
    }
    return {};
}

bool ZeredIOptionShortIsin(const std::string& security, std::string& shortIsin) {
    if (security.size() <= 3) return false;
    // Without the "M" at the end and the "1" before the month's letter.
    std::string s = security.substr(0, security.size() - 1);
    // With the "M" already gone, the character to drop is the last but one: "Si65000BC15" loses
    // its "1" and becomes "Si65000BC5". The length check above guarantees at least three
    // characters here, so the index cannot wrap.
    s.erase(s.size() - 2, 1);
    shortIsin = s;
    return true;
}

// Several gateway states share one outside code, so the mapping cannot be reversed.
// MakeZeredIOrder takes 0 as a sign not to call SetState at all.
int ZeredIStateCode(int state) {
    switch (state) {
        case 1:
            return 20;
        case 2:
            return 13;
        case 3:
        case 4:
        case 8:
        case 9:
            return 16;
        case 5:
            return 14;
        case 6:
            return 15;
        case 7:
            return 19;
        default:
            return 0;
    }
}

bool ZeredIDateTime(const std::string& text, std::string& date, std::string& time) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int used = 0;
    // %n is not counted in the result, so a full match gives 6. Text after the seconds is not
    // looked at: "2024-03-05T10:15:30.250" reads the same as without the fraction.
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d%n", &year, &month, &day, &hour, &minute, &second,
                    &used) != 6 ||
        used == 0)
        return false;
    // Each field is checked on its own, and a second of 60 is let through for leap seconds. The
    // limits also bound the digits printed below, so both results fit their 16-byte buffers.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 60)
        return false;
    char d[16], t[16];
    std::snprintf(d, sizeof d, "%02d.%02d.%04d", day, month, year);
    std::snprintf(t, sizeof t, "%02d:%02d:%02d", hour, minute, second);
    // The outputs are written only after every check has passed, so a refused text leaves the
    // caller's strings as they were.
    date = d;
    time = t;
    return true;
}

// Reads the number from a source such as "Str12", giving 12. MakeZeredIOrder builds extRef in the
// same form, so the prefix has to match in both places.
int ZeredIStrategyOf(const std::string& source) {
    int strategy = 0;
    return std::sscanf(source.c_str(), "Str%d", &strategy) == 1 ? strategy : 0;
}

// Fills the instrument part common to order and deal records. It needs the terminal's model, so it
// belongs in work posted to the GUI thread. Exchanges are matched exactly, and an exchange not
// named here leaves the code empty.
bool ResolveZeredIInstrument(const std::string& exchange, const std::string& s, SOrderInstrument& to) {
    std::string code, board;
    if (exchange == "CETS") {
        code = s;
        board = "CETS";
    } else if (exchange == "EQ" || exchange == "TQ") {
        code = s;
        // A failed look-up may not leave a board behind, because a non-empty board is marked as
        // known below.
        if (!MarketListing("QUOTES_TQ", s, board)) board.clear();
    } else if (exchange == "RTS_FUT") {
        // A futures code of three characters or fewer has no "_FT" to take off.
        if (s.size() <= 3) return false;
        // Futures are tried first: "SiH5_FT" gives "SiH5". An option code loses three characters
        // here as well, "Si65000BC15M" becoming "Si65000BC", and goes on to the option branch when
        // no futures instrument is listed under that text.
        const std::string futures = s.substr(0, s.size() - 3);
        if (MarketListing("QUOTES_PSFU", futures, board)) {
            code = futures;
        } else {
            std::string shortIsin, name;
            // The result can be ignored, since codes of three characters or fewer have already
            // been turned away above.
            ZeredIOptionShortIsin(s, shortIsin);
            if (CRouter::FindNameByShortIsin("PSOP", shortIsin, name)) {
                code = name;
                board = "PSOP";
            } else {
                // The option is unknown to the terminal, so its short ISIN stands in for the code
                // and the record goes on without a board.
                code = shortIsin;
                board.clear();
            }
        }
    }
    to.secCode = code;
    to.known |= SOrderInstrument::kSecCodeKnown;
    if (!board.empty()) {
        to.board = board;
        to.boardKnown = 1;
    }
    return true;
}

// Builds the order record in place and stops at the first refusal. A refused record is already
// partly filled, so the caller must drop it.
bool MakeZeredIOrder(const SZeredIReport& r, SExtOrder& o, std::string& refusal) {
    // Cleared first, because a state without an outside code never reaches SetState and the status
    // has to stay empty then.
    o.status = 0;
    o.preferredId = Widen64(r.id);
    o.orderCode = Widen64(r.number);
    o.firstId = o.secondId = -1;
    if (!ZeredIDateTime(r.dateTime, o.date, o.time)) {
        refusal = "\"dateTime\" " + r.dateTime + " is not year-month-dayThour:minute:second";
        return false;
    }
    if (const int code = ZeredIStateCode(r.state)) o.SetState(code);
    o.direction = r.action == 1 || r.action == 2 ? r.action : 0;
    if (!ResolveZeredIInstrument(r.exchange, r.security, o)) {
        refusal = "\"security\" " + r.security + " of " + r.exchange + " is too short";
        return false;
    }
    // Only type 2 keeps the reported price. Type 1 and unknown types get 0, and an unknown type is
    // stored as 0 too.
    if (r.type == 1 || r.type == 2) {
        o.orderType = r.type;
        o.price = r.type == 2 ? r.price : 0;
    } else {
        o.orderType = 0;
        o.price = 0;
    }
    // Cuts towards zero rather than rounding, so an amount of 10.9 becomes 10. The flag on the
    // next line says that the figure is in lots.
    o.quantity = static_cast<std::int64_t>(std::trunc(r.amount));
    o.quantityFlags = STradeFigures::kLotsGiven;
    o.remainder = 0;
    o.extRef = "Str" + std::to_string(r.mark);
    return true;
}

bool MakeZeredIDeal(const SZeredIReport& r, SExtDeal& d, std::string& refusal) {
    // For a trade the report's id holds the trade number and its number holds the order number;
    // ReportOfParsed sets them so.
    d.dealNumber = Widen64(r.id);
    d.orderCode = Widen64(r.number);
    if (!ZeredIDateTime(r.dateTime, d.date, d.time)) {
        refusal = "\"datetime\" " + r.dateTime + " is not year-month-dayThour:minute:second";
        return false;
    }
    if (!ResolveZeredIInstrument(r.exchange, r.security, d)) {
        refusal = "\"security\" " + r.security + " of " + r.exchange + " is too short";
        return false;
    }
    d.direction = r.action == 1 || r.action == 2 ? r.action : 0;
    // A fixed value, as the report made from a trade carries no type and would otherwise give 0.
    d.orderType = 2;
    d.price = r.price;
    d.quantity = static_cast<std::int64_t>(std::trunc(r.amount));
    d.quantityFlags = STradeFigures::kLotsGiven;
    d.dohpro = d.dohodn = d.commission = 0;
    return true;
}

// Unlike orders and deals, this looks nothing up in the model: the board follows from the exchange
// alone. That is why it can run on the client thread before anything is posted.
bool MakeZeredIPosition(const ZeredIClient::OpenPositionsParser& p, SExtPosition& position,
                        std::string& board) {
    position.client = p.portfolio;
    // The record keeps the amount as text without a fraction: -2.7 becomes "-2".
    position.currentPosition = std::to_string(static_cast<long long>(std::trunc(p.amount)));
    if (p.exchange == "EQ") {
        board = "TQBR";
        position.name = p.security;
    } else if (p.exchange == "RTS_FUT" && p.security.size() > 3) {
        board = "PSFU";
        position.name = p.security.substr(0, p.security.size() - 3);
    } else {
        return false;
    }
    return true;
}

bool IsZeredIDealSentAlready(std::int64_t tradeNumber) {
    const auto* settings = ConnectorsSettings::FindSettings("ZeredI");
    if (!settings || !settings->send_all_deals) return false;
    const std::optional<bool> found = CRouter::IsServerDeal(tradeNumber);
    // An empty answer means the question could not be settled, and it counts as held, so the trade
    // is skipped.
    return !found || *found;
}

// ---- the router ----

CRouter_ZeredI::CRouter_ZeredI(int port)
    : ZeredIClient::CClient(port), m_self(std::make_shared<CRouter_ZeredI*>(this)) {
    // Becomes true only in zeredi_processConnected, once the gateway has sent its own message; a
    // started thread is not yet a connection.
    m_connected = false;
    try {
        OpenLog("TMZeredILog", connectors::ConnectorLogFolder(), connectors::ConnectorLogSizeLimit());
        // Comes after the log is open, because the thread started here may deliver messages at
        // once and onMessage writes each one to the log. The exceptions are caught below, so a
        // failed start leaves a router whose status is 0.
        if (!Connect()) throw Win32::CException("CRouter_ZeredI", "the client thread did not start");
    } catch (const Win32::CException& e) {
        Tell(e.GetMessage(), kConnectorMessageKind);
    } catch (...) {
        Tell("Неизвестное исключение.", kConnectorMessageKind);
    }
}

CRouter_ZeredI::~CRouter_ZeredI() {
    // The thread calls this object's operations: it ends before any of them goes.
    Disconnect();
    *m_self = nullptr;
    // By now the client thread has ended and the shared slot is null, so work still waiting in the
    // GUI queue will find no router and do nothing.
    m_connected = false;
    CloseLog();
}

// The way from the client thread to the terminal's data. The work gets the router as an argument
// instead of capturing `this`, which could be gone by the time it runs. Without the services the
// work is dropped.
void CRouter_ZeredI::PostToGui(std::function<void(CRouter_ZeredI&)> work) {
    connectors::IRouteServices* services = GatewayServices();
    if (!services) return;
    // A weak pointer, so queued work does not keep the slot alive after the router has gone.
    std::weak_ptr<CRouter_ZeredI*> self = m_self;
    services->PostToGui([self, work = std::move(work)] {
        const auto alive = self.lock();
        // The lock holds the slot, not the router, so this check is enough only as long as the
        // router is destroyed on the GUI thread and not while the work is running.
        if (alive && *alive && ConnectorsManager::IsRouterCreated()) work(**alive);
    });
}

bool CRouter_ZeredI::SendFramed(ZeredIClient::BaseMessage10& message) {
    std::string text;
    message.Write(text);
    // The frame is added to the text in place, so the length passed to Send must be taken after
    // this step.
    m_framer.AddFrame(text);
    return Send(text.c_str(), static_cast<int>(text.size()), true);
}

bool CRouter_ZeredI::onMessage(const std::string& text) {
    Log("\n\nIn: " + text);
    try {
        ZeredIClient::MessageFramer header;
        // Only the header is read here, to choose the handler; a handler that needs the body
        // parses the whole text again.
        header.ReadHeader(text);
        switch (header.GetMsgType()) {
            case 0:
                return zeredi_processConnected();
            case 1:
                return zeredi_processDisconnected();
            case 2:
                return zeredi_processOrders(text);
            case 3:
                return zeredi_processTrades(text);
            case 4:
                return zeredi_processOpenPositions(text);
            case 200:
                return zeredi_processError(text);
            default:
                Log("\nSKIPPED: MsgType " + std::to_string(header.GetMsgType()) + "\n");
                return false;
        }
    } catch (const std::exception& e) {
        // A message that cannot be parsed is logged and skipped, so the exception does not travel
        // up into the client thread. Work posted to the GUI thread runs later, outside this try.
        Log(std::string("\nSKIPPED: ") + e.what() + "\n");
        return false;
    }
}

void CRouter_ZeredI::onConnect() {
    // Posted because the account list is read from the USERS table. The connected flag is left
    // alone here and waits for message type 0.
    PostToGui([](CRouter_ZeredI& router) { router.SendAccounts(); });
}

void CRouter_ZeredI::onDisconnect() { zeredi_processDisconnected(); }

void CRouter_ZeredI::onRefused(const std::string& why) {
    PostToGui([why](CRouter_ZeredI&) { TellConnector("ZeredI: " + why); });
}

void CRouter_ZeredI::SendAccounts() {
    class MessageAcoounts : public ZeredIClient::BaseMessage10 {
    public:
        int GetMsgType() const override { return 102; }
    } message;
    try {
        QvDb2::CTable* users = ServerTable("USERS");
        if (!users) return;
        int position = 0;
        users->ForEachRow([&](const QvDb2::CRow& row) {
            // Keys are numbered from zero in row order: "account0", "account1" and so on. An empty
            // table still sends a message, with no accounts in it.
            message.Body()["account" + std::to_string(position++)] =
                std::string(row.GetField(*users, "I_BROKERREF").GetString());
        });
        SendFramed(message);
    } catch (...) {
        // No account list for this connection.
    }
}

bool CRouter_ZeredI::zeredi_processConnected() {
    PostToGui([](CRouter_ZeredI& router) {
        // Another connector may have become active while this work was queued; then neither the
        // flag nor the strategies are touched.
        if (ConnectorsManager::GetActiveRouter() != &router) return;
        // Set before the strategies synchronise, so get_status already answers 2 if it is asked
        // during that call.
        router.m_connected = true;
        if (connectors::IRouteServices* services = GatewayServices())
            services->GetStrategies().SynchronizeOnConnect();
        TellConnector("ZeredI подключился.");
    });
    return true;
}

bool CRouter_ZeredI::zeredi_processDisconnected() {
    // Cleared at once on the client thread, so get_status answers 0 before the GUI thread gets to
    // the posted work.
    m_connected = false;
    PostToGui([](CRouter_ZeredI& router) {
        TellConnector("ZeredI отключился.");
        // The user is told in either case, but the disconnect handling runs only while this router
        // is the active one.
        if (ConnectorsManager::GetActiveRouter() == &router) router.process_disconnected();
    });
    return true;
}

namespace {

SZeredIReport ReportOfParsed(const ZeredIClient::OrderParser& p) {
    SZeredIReport r;
    r.exchange = p.exchange;
    r.security = p.security;
    r.dateTime = p.dateTime;
    r.id = p.id;
    r.number = p.orderno;
    r.action = p.action;
    r.type = p.type;
    r.state = p.state;
    r.mark = p.mark_order_id;
    r.amount = p.amount;
    r.price = p.price;
    return r;
}

// Type, state and mark keep their zeros, since a trade has none of them and MakeZeredIDeal does
// not read them.
SZeredIReport ReportOfParsed(const ZeredIClient::TradeParser& p) {
    SZeredIReport r;
    r.exchange = p.exchange;
    r.security = p.security;
    r.dateTime = p.datetime;
    r.id = p.tradeno;
    r.number = p.orderno;
    r.action = p.action;
    r.amount = p.amount;
    r.price = p.price;
    return r;
}

}  // namespace

bool CRouter_ZeredI::zeredi_processOrders(const std::string& text) {
    ZeredIClient::OrderParser parsed;
    parsed.Read(text);
    // A plain copy of the parsed fields is what crosses to the GUI thread, so the posted work does
    // not depend on the parser or the message text.
    const SZeredIReport report = ReportOfParsed(parsed);
    PostToGui([report](CRouter_ZeredI& router) {
        SExtOrder order;
        std::string refusal;
        if (!MakeZeredIOrder(report, order, refusal)) {
            router.Log("\nREFUSED: " + refusal + "\n");
            return;
        }
        CRouter::process_order(order);
    });
    // True means parsed and posted. A refusal comes later on the GUI thread and shows only in the
    // log.
    return true;
}

bool CRouter_ZeredI::zeredi_processTrades(const std::string& text) {
    ZeredIClient::TradeParser parsed;
    parsed.Read(text);
    const SZeredIReport report = ReportOfParsed(parsed);
    PostToGui([report](CRouter_ZeredI& router) {
        // Asked before the record is built, so a trade that is already held costs no instrument
        // look-up and cannot add a refusal to the log.
        if (IsZeredIDealSentAlready(report.id)) return;
        SExtDeal deal;
        std::string refusal;
        if (!MakeZeredIDeal(report, deal, refusal)) {
            router.Log("\nREFUSED: " + refusal + "\n");
            return;
        }
        CRouter::process_deal(deal);
    });
    return true;
}

bool CRouter_ZeredI::zeredi_processError(const std::string& text) {
    ZeredIClient::ErrorParser parsed;
    parsed.Read(text);
    PostToGui([message = parsed.text](CRouter_ZeredI&) {
        // The error text is not examined, so every message of type 200 clears the signals,
        // whatever it reports.
        if (connectors::IRouteServices* services = GatewayServices())
            services->GetStrategies().ClearSignals();
        Tell(message, kSystemMessageKind);
    });
    return true;
}

bool CRouter_ZeredI::zeredi_processOpenPositions(const std::string& text) {
    ZeredIClient::OpenPositionsParser parsed;
    parsed.Read(text);
    SExtPosition position;
    std::string board;
    // A position that maps to no board is passed over without a log entry, and the message still
    // counts as taken.
    if (!MakeZeredIPosition(parsed, position, board)) return true;
    PostToGui([position, board](CRouter_ZeredI& router) mutable {
        if (ConnectorsManager::GetActiveRouter() != &router) return;
        router.position_update(position, board);
    });
    return true;
}

// Tells the strategies and clears the flag, but leaves the client thread running; Disconnect is
// called in the destructor.
void CRouter_ZeredI::drop_connection() {
    if (connectors::IRouteServices* services = GatewayServices())
        services->GetStrategies().OnConnectionLost(0, "Коннектор ZeredI отключен");
    m_connected = false;
}

void CRouter_ZeredI::process_disconnected() {
    m_connected = false;
    CRouter::process_disconnected();
}

// ---- sending ----

bool CRouter_ZeredI::Deliver(const SOrderDescription& d, bool cancel, const std::string& price) {
    std::string shortIsin;
    // Only options need the short ISIN; the other boards are mapped from the code alone.
    if (d.board == "PSOP") CRouter::GetShortIsin(d.board, d.secCode, shortIsin);
    const SZeredIMarket market = ZeredIMarketOf(d.board, d.secCode, shortIsin);
    // An order type of 1 is sent as 1 and any other as 0. It goes into cancels as well as new
    // orders, and for new orders it decides whether a price is read.
    const int mktlimit = d.orderType == 1 ? 1 : 0;
    if (cancel) {
        class MessageOrderDel : public ZeredIClient::BaseMessage10 {
        public:
            int GetMsgType() const override { return 101; }
        } message;
        ZeredIClient::Json& body = message.Body();
        body["exchange"] = market.exchange;
        body["security"] = market.security;
        body["mktlimit"] = mktlimit;
        // A cancel names its order by number and carries no price, quantity or strategy.
        body["orderid"] = static_cast<std::int64_t>(d.orderNumber);
        return SendFramed(message);
    }
    class MessageOrderSend : public ZeredIClient::BaseMessage10 {
    public:
        int GetMsgType() const override { return 100; }
    } message;
    // The gate wrote the price on the instrument's step in the C format.
    double value = 0;
    if (mktlimit == 0) {
        // from_chars ignores the locale, so "65250.5" reads the same where the decimal sign is a
        // comma. If the text does not start with a number, the price of the description is used
        // instead.
        const auto read = std::from_chars(price.data(), price.data() + price.size(), value);
        if (read.ec != std::errc() || price.empty()) value = d.price;
    }
    ZeredIClient::Json& body = message.Body();
    body["exchange"] = market.exchange;
    body["security"] = market.security;
    // Anything other than direction 1 goes out as 2, so the direction must be settled before the
    // order gets here.
    body["action"] = d.direction == 1 ? 1 : 2;
    body["quantity"] = static_cast<std::int32_t>(d.quantity);
    body["mktlimit"] = mktlimit;
    body["price"] = value;
    body["mark_id"] = ZeredIStrategyOf(d.source);
    return SendFramed(message);
}

// The router is looked up when the order goes, so an action never reaches a router that has gone.
static std::unique_ptr<QvOrder::SOrderAction> MakeZeredIAction(CServerController& server,
                                                               const SOrderDescription& d, bool cancel) {
    return MakeOutsideRouteAction(
        server, d, cancel, "Сообщение коннектора ZeredI",
        [](const SOrderDescription& order, bool isCancel, const std::string& price, std::string& failure) {
            // The cast gives null both when there is no active router and when the active one
            // belongs to another connector, so one test covers both.
            auto* router = dynamic_cast<CRouter_ZeredI*>(ConnectorsManager::GetActiveRouter());
            if (!router) {
                failure = "нет соединения со шлюзом ZeredI.";
                return false;
            }
            if (router->Deliver(order, isCancel, price)) return true;
            failure = "заявка не передана шлюзу ZeredI.";
            return false;
        });
}

bool CRouter_ZeredI::order_prepare(COrder* order) {
    connectors::IRouteServices* services = GatewayServices();
    CServerController* server = services ? services->GetServerController(0) : nullptr;
    if (!order || !services || !server) return false;
    // A second call keeps the action already made and does not build it again, so later changes to
    // the description are not picked up here.
    if (order->GetReadyAction()) return true;
    SOrderDescription& d = order->GetDescription();
    // The description is held by reference, so a board and code found here stay with the order for
    // its later steps.
    if (d.board.empty() || d.secCode.empty()) connectors::ResolveOrderInstrument(*services, d);
    auto action = MakeZeredIAction(*server, d, false);
    if (!QvOrder::ReadyOrders(*action)) return false;
    // Stored only after the action has been made ready; on failure it is discarded and the order
    // stays unprepared.
    order->SetReadyAction(std::move(action));
    return true;
}

bool CRouter_ZeredI::order_send(COrder* order) { return SendPreparedOrder(*this, order, "CRouter_ZeredI"); }

// A cancel has no separate preparation: the action is built and sent in one call and is not kept
// in the order. order_cancel comes here as well.
bool CRouter_ZeredI::order_drop(COrder* order) {
    connectors::IRouteServices* services = GatewayServices();
    CServerController* server = services ? services->GetServerController(0) : nullptr;
    if (!order || !services || !server) return false;
    SOrderDescription& d = order->GetDescription();
    if (d.board.empty() || d.secCode.empty()) connectors::ResolveOrderInstrument(*services, d);
    auto action = MakeZeredIAction(*server, d, true);
    return QvOrder::SendOrders(*action);
}

// ---- settings ----

void CZeredIConnectorSettings::Load(const Win32::CConfigNode& node) {
    // A missing attribute falls back to "0" or 0, so an element without them loads with every
    // option off. The names must match those in Save, or a stored value would be lost on the next
    // load.
    strategyid = node.GetAttribute("strategyid", "0");
    send_all_deals = node.GetAttributeInt("send_all_deals", 0);
    strategyid_f = node.GetAttribute("strategyid_f", "0");
    send_all_deals_f = node.GetAttributeInt("send_all_deals_f", 0);
    load_deals_on_connect = node.GetAttributeInt("load_deals_on_connect", 0);
    load_deals_on_connect_f = node.GetAttributeInt("load_deals_on_connect_f", 0);
}

bool CZeredIConnectorSettings::Save(Win32::CConfigNode& node) {
    node.SetAttribute("strategyid", strategyid.c_str());
    node.SetAttributeInt("send_all_deals", send_all_deals);
    node.SetAttribute("strategyid_f", strategyid_f.c_str());
    node.SetAttributeInt("send_all_deals_f", send_all_deals_f);
    node.SetAttributeInt("load_deals_on_connect", load_deals_on_connect);
    node.SetAttributeInt("load_deals_on_connect_f", load_deals_on_connect_f);
    return false;
}
