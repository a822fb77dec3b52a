/*
 * Turns the XML documents of the Transaq connector into the terminal's own orders, deals,
 * positions and messages. Dispatch picks a handler by the element's name, and the handlers that
 * keep state share the Parser that built them. The markets and securities documents fill lookup
 * tables that orders and trades read, so they must arrive first for an instrument to be found. The
 * server_status handler sets the router's connected flag, and the orders handler reads it to
 * recognise an order by transaction id while connected, or by its number from the kept history
 * otherwise. Finished records leave through WriteOrder, WriteDeal and WritePosition, while an
 * order that fails goes to the strategies.
 */
#include "terminal/connectors/TxmlAnswers.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/Model.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/connectors/TxmlOrderHistory.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/LogFile.h"

namespace TXML {

namespace {

// Message kinds handed to Parser::Tell: this one goes with order and connection messages, the next
// with the text of an error document.
constexpr int kConnectorMessage = 10;
constexpr int kSystemMessage = 9;

// A text of blanks alone gives an empty string. The early return is needed because substr with
// npos as its start would throw.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Reads the number at the start of the text and never throws. Empty, unreadable or overflowing
// text gives 0, so a caller cannot tell these from a real zero: "3000000000" read as int is 0.
// Whatever follows the number is ignored, so " 12.5 " read as int is 12.
template <class Number>
Number NumberOf(const std::string& text) {
    const std::string t = Trimmed(text);
    const char* begin = t.c_str();
    // std::from_chars accepts neither leading blanks nor a plus sign, hence the trimming and this
    // skip: "+7" gives 7. It also ignores the locale, so the decimal separator is always a point.
    if (*begin == '+') ++begin;
    Number value{};
    const auto read = std::from_chars(begin, t.c_str() + t.size(), value);
    return read.ec == std::errc() ? value : Number{};
}

std::int64_t Int64Of(const std::string& text) { return NumberOf<std::int64_t>(text); }
int IntOf(const std::string& text) { return NumberOf<int>(text); }
double DoubleOf(const std::string& text) { return NumberOf<double>(text); }

// The text of the child element of that name; empty without one.
std::string ChildText(const Win32::CConfigNode& element, const char* name) {
    const Win32::CConfigNode* child = element.FindChild(name);
    return child ? child->GetText() : std::string();
}

// Tells an absent element from an empty one, which ChildText cannot do since it returns an empty
// string for both.
bool HasChild(const Win32::CConfigNode& element, const char* name) {
    return element.FindChild(name) != nullptr;
}

std::string Attribute(const Win32::CConfigNode& element, const char* name, const char* fallback = "") {
    return element.GetAttribute(name, fallback);
}

// A "date time" text into its date and time; a time alone is today's.
void SplitTime(const std::string& text, std::string& date, std::string& time) {
    // The text is cut at the first blank: "03.04.2024 10:15:30" gives date "03.04.2024" and time
    // "10:15:30".
    const auto blank = text.find(' ');
    if (blank != std::string::npos) {
        date = text.substr(0, blank);
        time = text.substr(blank + 1);
        return;
    }
    // An empty text also ends here and gives an empty time with today's date.
    time = text;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // The date takes ten characters and the terminating zero, so 16 bytes are enough.
    char today[16];
    std::strftime(today, sizeof today, "%d.%m.%Y", &local);
    date = today;
}

// Asked for anew at each use and not kept; the callers test the result for null before they use
// it.
connectors::IRouteServices* Services() { return connectors::GetRouteServices(); }

// The board of the quote table that lists the instrument, by its short name or else its code.
bool FindBoard(const std::string& marketName, const SSecurity& security, std::string& board) {
    connectors::IRouteServices* services = Services();
    // Without the services or the model no board can be looked up, and the caller leaves the
    // record's board unset.
    QvModel::CModel* model = services ? services->GetModel(0) : nullptr;
    if (!model) return false;
    std::vector<const char*> tables;
    // The market name has to equal the connector's text exactly. For any other market the list
    // stays empty and the result is false.
    if (marketName == "ММВБ")
        tables = {"QUOTES_TQ", "QUOTES"};
    else if (marketName == "FORTS")
        tables = {"QUOTES_PSFU", "QUOTES_PSOP"};
    else if (marketName == "SPBEX")
        tables = {"QUOTES_BEX"};
    // The first table with a hit decides the board, so the order of the names above matters: for
    // "ММВБ" the table QUOTES is asked only when QUOTES_TQ knows neither the short name nor the
    // code.
    for (const char* table : tables) {
        SSecurityInfo found;
        if (model->IsInstrumentOfTable(table, security.shortname, board, found) ||
            model->FindInstrumentOfTableByCode(table, security.seccode, board, found))
            return true;
    }
    return false;
}

// The instrument part of a record from the connector's security, with the board when the terminal
// lists it.
void TakeSecurity(const Parser& parser, const SSecurity& security, SOrderInstrument& to, bool& marketKnown) {
    // Name, code and lot size are taken even when the market is unknown. The caller decides
    // through marketKnown what that means: an order is then not written, a deal still is.
    to.shortName = security.shortname;
    to.secCode = security.seccode;
    to.known |= SOrderInstrument::kShortNameKnown | SOrderInstrument::kSecCodeKnown;
    to.lotSize = security.lotsize;
    // The security holds its market as text, while the markets document keys its names by number,
    // so the text is converted before the lookup.
    const auto market = parser.markets.names.find(IntOf(security.market));
    marketKnown = market != parser.markets.names.end();
    std::string board;
    if (marketKnown && FindBoard(market->second, security, board)) {
        to.board = board;
        to.boardKnown = 1;
    }
}

template <class Vector>
void Drop(Vector& list, const TXML_data::Security& security) {
    // Securities are compared as shared pointers, by identity and not by contents, and the others
    // keep their order. The reference passed in must not point into this same list, because
    // std::remove moves elements while it compares; the callers pass the entry of the securities
    // map.
    list.erase(std::remove(list.begin(), list.end(), security), list.end());
}

// ---- the handlers ----

class InputNothing : public InputInterface {
public:
    void Handle(const Win32::CConfigNode&) override {}
};

// Keeps id to name and name to id in step, so both maps must be written together. Entries are
// added or overwritten, not removed.
class InputMarkets : public InputInterface {
public:
    explicit InputMarkets(Parser& p) : m_p(p) {}
    void Handle(const Win32::CConfigNode& e) override {
        for (int i = 0; i < e.GetChildCount(); ++i) {
            const Win32::CConfigNode& market = *e.GetChild(i);
            // A market without an id is filed under -1, which keeps it apart from a market whose
            // id is 0.
            const int id = market.HasAttribute("id") ? IntOf(Attribute(market, "id")) : -1;
            const std::string name = market.GetText();
            m_p.markets.names[id] = name;
            m_p.markets.ids[name] = id;
        }
    }

private:
    Parser& m_p;
};

class InputBoards : public InputInterface {
public:
    explicit InputBoards(Parser& p) : m_p(p) {}
    void Handle(const Win32::CConfigNode& e) override {
        for (int i = 0; i < e.GetChildCount(); ++i) {
            const Win32::CConfigNode& board = *e.GetChild(i);
            // A board without a name is skipped, since an empty name would become a key in the
            // reverse map.
            if (!HasChild(board, "name")) continue;
            const std::string id = Attribute(board, "id");
            const std::string name = ChildText(board, "name");
            m_p.boards.names[id] = name;
            m_p.boards.ids[name] = id;
        }
    }

private:
    Parser& m_p;
};

class InputPits : public InputInterface {
public:
    void Handle(const Win32::CConfigNode& e) override {
        for (int i = 0; i < e.GetChildCount(); ++i) (void)Attribute(*e.GetChild(i), "seccode");
    }
};

// This document and the others derived from InputNothing are registered but change nothing; for
// Dispatch the effect is the same as for a name it does not know.
class InputSecInfoUpd : public InputNothing {};

// The text stays in lastError after it has been told, until the next error document replaces it.
class InputError : public InputInterface {
public:
    explicit InputError(Parser& p) : m_p(p) {}
    void Handle(const Win32::CConfigNode& e) override {
        m_p.lastError = e.GetText();
        m_p.Tell(m_p.lastError, kSystemMessage);
    }

private:
    Parser& m_p;
};

// Titles are kept by news id, and a header without an id is ignored. A repeated id replaces the
// title.
class InputNewsHeader : public InputInterface {
public:
    explicit InputNewsHeader(Parser& p) : m_p(p) {}
    void Handle(const Win32::CConfigNode& e) override {
        const std::string id = ChildText(e, "id");
        if (!id.empty()) m_p.newsTitles[id] = ChildText(e, "title");
    }

private:
    Parser& m_p;
};

// Keeps one shared object per secid and four indexes to it: by secid, by market, by short name,
// and by market with code. An update changes the object in place, so whoever holds the pointer
// sees the new values, and the indexes must then follow any changed key.
class InputSecurities : public InputInterface {
public:
    explicit InputSecurities(Parser& p) : m_p(p) {}
    void Handle(const Win32::CConfigNode& e) override {
        TXML_data& d = m_p.data;
        for (int i = 0; i < e.GetChildCount(); ++i) {
            const Win32::CConfigNode& s = *e.GetChild(i);
            const int secid = IntOf(Attribute(s, "secid", "0"));
            // The map's operator[] makes an empty pointer for a new secid, so null here means the
            // security is seen for the first time.
            TXML_data::Security& held = d.securities[secid];
            const bool known = held != nullptr;
            if (!known) held = std::make_shared<SSecurity>();
            SSecurity& r = *held;
            // The old keys are copied before the fields are cleared, because they are the only way
            // back to the index entries that may have to go.
            const std::string oldMarket = r.market, oldName = r.shortname, oldCode = r.seccode;
            r.secid = secid;
            r.active = Attribute(s, "active") == "true";
            // One pass over the children: a security has a dozen, and there are thousands of them.
            std::string minstep, lotsize;
            // Cleared first so that a child missing from this report leaves an empty field and not
            // the value of an earlier one.
            r.seccode.clear(), r.market.clear(), r.shortname.clear(), r.sectype.clear();
            r.decimals = 0;
            for (int c = 0; c < s.GetChildCount(); ++c) {
                const Win32::CConfigNode& field = *s.GetChild(c);
                const char* name = field.GetName();
                if (std::strcmp(name, "seccode") == 0)
                    r.seccode = field.GetText();
                else if (std::strcmp(name, "market") == 0)
                    r.market = field.GetText();
                else if (std::strcmp(name, "shortname") == 0)
                    r.shortname = field.GetText();
                else if (std::strcmp(name, "decimals") == 0)
                    r.decimals = IntOf(field.GetText());
                else if (std::strcmp(name, "minstep") == 0)
                    minstep = field.GetText();
                else if (std::strcmp(name, "lotsize") == 0)
                    lotsize = field.GetText();
                else if (std::strcmp(name, "sectype") == 0)
                    r.sectype = field.GetText();
            }
            // An inactive security keeps the price step and lot size it had; with the two texts
            // empty, an assignment here would turn them to 0.
            if (r.active) {
                r.minstep = DoubleOf(minstep);
                r.lotsize = IntOf(lotsize);
            }
            // Reported again, the security keeps its place in each list; moved, it leaves the old one.
            const bool marketMoved = !known || oldMarket != r.market;
            const bool nameMoved = !known || oldName != r.shortname;
            // A security moving from market "1" to "4" is taken out of the list of "1" here and
            // appended to that of "4" below. With an unchanged market both steps are skipped,
            // which avoids a duplicate and a search through the list.
            if (known && marketMoved) Drop(d.byMarket[oldMarket], held);
            if (known && nameMoved) Drop(d.byShortName[oldName], held);
            if (known && (marketMoved || oldCode != r.seccode)) {
                auto& codes = d.byMarketCode[oldMarket];
                // The old code may meanwhile belong to another security, and then its entry must
                // stay. If secid 9 has taken over the market and code of secid 5, a later change
                // of 5 finds 9 there and erases nothing.
                if (const auto at = codes.find(oldCode); at != codes.end() && at->second == held)
                    codes.erase(at);
            }
            if (marketMoved) d.byMarket[r.market].push_back(held);
            if (nameMoved) d.byShortName[r.shortname].push_back(held);
            // Written on every report: of two securities with the same market and code, the one
            // reported last is found.
            d.byMarketCode[r.market][r.seccode] = held;
        }
    }

private:
    Parser& m_p;
};

// The order key's strategy, its signal key and the log line when an order could not be taken.
void TellStrategies(SExtOrder& r, const std::string& key, const std::string& result) {
    // Frees the strategy that waits for this order. The texts built here are keys for the
    // strategies object, so their format must match the one used there.
    connectors::IRouteServices* services = Services();
    if (!services) return;
    long strategy = 0;
    // A key that begins with "Str12" gives strategy 12; any other form, an empty key included,
    // gives 0.
    if (std::sscanf(key.c_str(), "Str%ld", &strategy) != 1) strategy = 0;
    // Client and short name must be settled before the text is built, since both are part of it:
    // strategy 12, "SBER" and client 3 give "12_SBER_3".
    if (r.clientId == -1) connectors::ResolveOrderClient(*services, r);
    if (!(r.known & SOrderInstrument::kShortNameKnown)) connectors::ResolveOrderInstrument(*services, r);
    char text[512];
    std::snprintf(text, sizeof text, "%ld_%s_%ld", strategy, r.shortName.c_str(),
                  static_cast<long>(r.clientId));
    connectors::IStrategyOrders& strategies = services->GetStrategies();
    // Only a portfolio reported as not ready is unlocked and loses its timer, whose key is put
    // together differently, as "Str12SBER". The log line below is written in either case.
    if (!strategies.IsPortfolioReady(text, 0)) {
        strategies.Unlock(text);
        char timer[512];
        std::snprintf(timer, sizeof timer, "Str%ld%s", strategy, r.shortName.c_str());
        strategies.CancelLimitedOrderTimerByKey(timer);
    }
    if (Win32::CLogFile* log = strategies.GetLogFile()) {
        const std::string line = std::string(text) + ". Processing order failed: " + result;
        log->Write("CRouter_Transaq.", line.c_str());
    }
}

class InputOrders : public InputInterface {
public:
    explicit InputOrders(Parser& p) : m_p(p) {}
    void Handle(const Win32::CConfigNode& e) override {
        // Read once, so all orders of one document are treated the same way.
        const bool connected = m_p.IsRouterConnected();
        // Orders that come before the connection is reported are matched by number, so the history
        // has to be loaded before the loop below looks numbers up. A document without orders
        // clears the history instead.
        if (!connected) {
            if (e.GetChildCount() > 0)
                LoadTxmlOrderHistory();
            else
                ClearTxmlOrderHistory();
        }
        for (int i = 0; i < e.GetChildCount(); ++i) {
            const Win32::CConfigNode& o = *e.GetChild(i);
            if (std::string(o.GetName()) == "order") Order(o, connected);
        }
    }

private:
    void Order(const Win32::CConfigNode& o, bool connected) {
        // Both maps are references to shared tables: transaction id to order key, and order number
        // to order key. What is stored here is found again when later documents are handled.
        auto& transactions = TxmlTransactionKeys();
        auto& numbers = TxmlOrderNumberKeys();
        const std::int64_t transaction = Int64Of(Attribute(o, "transactionid"));
        SExtOrder r;
        bool write = true;
        std::string key;
        if (connected) {
            // Only the orders this terminal sent are its own.
            const auto found = transactions.find(transaction);
            if (found == transactions.end()) return;
            key = found->second;
        }
        const std::string result = ChildText(o, "result");
        // A record without an order number element is dropped without a message; an element
        // holding 0 goes on, as the order may be refused or still on its way.
        if (!HasChild(o, "orderno")) return;
        const std::string numberText = ChildText(o, "orderno");
        const std::int64_t number = Int64Of(numberText);
        r.orderCode = number;
        // While connected, number 0 together with a result text means a refusal. The user is told,
        // and clearing the flag sends the order on to the strategies at the end.
        if (number == 0 && !result.empty() && connected) {
            m_p.Tell("Ошибка выставления заявки.\n" + result, kConnectorMessage);
            write = false;
        }
        if (connected && number > 0) {
            // Remembered by number as well, so the order can be recognised again when the
            // transaction id alone no longer leads to it. An empty key is not saved to the
            // history.
            numbers[number] = key;
            if (!key.empty())
                AppendTxmlOrderHistory(TxmlOrderHistoryLine(std::time(nullptr), numberText, key));
        }
        if (!connected && number > 0) {
            const auto found = numbers.find(number);
            if (found == numbers.end()) return;
            key = found->second;
            // Links the transaction id to the key found by number: if order 555 is kept under
            // "Str12", later reports with this transaction id pass the check for own orders made
            // while connected.
            transactions[transaction] = key;
        }
        r.extRef = key;
        // Without a transaction id the order's row is the one of its number.
        r.preferredId = transaction > 0 ? transaction : number;

        // An order with a missing status, or with "none", is never written but still reaches the
        // strategies, provided its security is known.
        if (!HasChild(o, "status")) {
            write = false;
        } else {
            const std::string status = ChildText(o, "status");
            std::uint32_t bits = 0;
            if (status == "none") {
                if (connected) m_p.Tell("Ошибка выставления заявки.\nstatus = none", kConnectorMessage);
                write = false;
            } else if (TxmlOrderStatusBits(status, bits)) {
                // Only the low 20 bits are replaced and the upper 12 kept. The largest value in
                // the table, 0x6047D, fits into those 20 bits.
                r.status = (r.status & 0xFFF00000u) | bits;
            }
        }

        if (!HasChild(o, "secid")) return;
        const std::string secidText = ChildText(o, "secid");
        const auto security = m_p.data.securities.find(IntOf(secidText));
        if (security == m_p.data.securities.end()) {
            m_p.Tell("Ошибка обработки заявки. Неизвестный код инструмента.\nsecid = " + secidText,
                     kConnectorMessage);
            return;
        }
        bool marketKnown = false;
        TakeSecurity(m_p, *security->second, r, marketKnown);
        // The record is filled further although it will not be written, because TellStrategies
        // builds its keys from the instrument and client fields.
        if (!marketKnown) {
            m_p.Tell("Ошибка обработки заявки. Неизвестный рынок.\nmarketid = " + security->second->market,
                     kConnectorMessage);
            write = false;
        }
        // Only the first letter counts: "B" gives 1, any other text 2. Without the element the
        // direction stays as the record was created.
        if (HasChild(o, "buysell")) r.direction = ChildText(o, "buysell").rfind('B', 0) == 0 ? 1 : 2;
        SplitTime(ChildText(o, "time"), r.date, r.time);
        r.price = DoubleOf(ChildText(o, "price"));
        r.orderType = 2;
        r.quantity = Int64Of(ChildText(o, "quantity"));
        r.quantityFlags |= STradeFigures::kLotsGiven;
        // A report without a balance counts the whole quantity as still open; a balance of 0 is
        // taken as given.
        r.remainder = HasChild(o, "balance") ? IntOf(ChildText(o, "balance")) : r.quantity;

        // Only an order with a real number becomes a row. With number 0 the code below decides
        // whether the strategies must hear of it.
        if (write && number > 0) {
            m_p.WriteOrder(r);
            return;
        }
        // An order still on its way (no number yet, nothing wrong with it) is not a failure: the
        // strategies hear only of one refused, ended or unreadable.
        const int condition = CRouter::OrderStatusToCondition(r.status);
        if (write && condition != 16 && condition != 129) return;
        TellStrategies(r, key, result);
    }

    Parser& m_p;
};

class InputTrades : public InputInterface {
public:
    explicit InputTrades(Parser& p) : m_p(p) {}
    void Handle(const Win32::CConfigNode& e) override {
        for (int i = 0; i < e.GetChildCount(); ++i) Trade(*e.GetChild(i));
    }

private:
    void Trade(const Win32::CConfigNode& t) {
        const std::int64_t number = Int64Of(ChildText(t, "tradeno"));
        // Trades are kept by number, so a repeated report overwrites the stored one, and it is
        // also passed to WriteDeal again.
        STrade& r = m_p.data.trades[number];
        r.tradeno = number;
        r.orderno = Int64Of(ChildText(t, "orderno"));
        r.secid = IntOf(ChildText(t, "secid"));
        r.board = ChildText(t, "board");
        r.client = ChildText(t, "client");
        r.direction = ChildText(t, "buysell") == "B" ? 1 : 2;
        r.time = ChildText(t, "time");
        r.brokerref = ChildText(t, "brokerref");
        r.value = DoubleOf(ChildText(t, "value"));
        r.commission = DoubleOf(ChildText(t, "comission"));
        r.price = DoubleOf(ChildText(t, "price"));
        r.quantity = IntOf(ChildText(t, "quantity"));
        r.yield = DoubleOf(ChildText(t, "yield"));
        r.accruedint = DoubleOf(ChildText(t, "accruedint"));
        const std::string type = ChildText(t, "tradetype");
        // Only the first character of the type is kept, and 0 stands for a missing or empty one.
        r.tradetype = type.empty() ? 0 : type[0];
        r.settlecode = ChildText(t, "settlecode");
        // An absent current position leaves the number from an earlier report in place, so
        // currentpos may be read only when this flag is set.
        r.hasCurrentPos = HasChild(t, "currentpos");
        if (r.hasCurrentPos) r.currentpos = IntOf(ChildText(t, "currentpos"));

        SExtDeal deal;
        deal.dealNumber = r.tradeno;
        deal.orderCode = r.orderno;
        // A deal of an unknown security is still written, only without its instrument fields; an
        // order in the same case is dropped with a message.
        if (const auto security = m_p.data.securities.find(r.secid); security != m_p.data.securities.end()) {
            bool marketKnown = false;
            TakeSecurity(m_p, *security->second, deal, marketKnown);
        }
        deal.direction = r.direction;
        SplitTime(r.time, deal.date, deal.time);
        deal.brokerRef = r.brokerref;
        deal.price = r.price;
        deal.orderType = 2;
        deal.quantity = r.quantity;
        deal.quantityFlags |= STradeFigures::kLotsGiven;
        deal.dohpro = r.yield;
        deal.dohodn = r.accruedint;
        deal.commission = r.commission;
        m_p.WriteDeal(deal);
    }

    Parser& m_p;
};

class InputCandles : public InputNothing {};
class InputCandlekinds : public InputNothing {};
class InputQuotations : public InputNothing {};
class InputAllTrades : public InputNothing {};
class InputQuotes : public InputNothing {};
class InputOvernight : public InputNothing {};
class InputMarketord : public InputNothing {};
class InputLeverageControl : public InputNothing {};

// Moves the router's connected flag and the parser's state together, then tells the user. The flag
// is set before the parser's own notifications run, and the strategies are synchronised last,
// after the message.
class InputServerStatus : public InputInterface {
public:
    explicit InputServerStatus(Parser& p) : m_p(p) {}
    void Handle(const Win32::CConfigNode& e) override {
        const std::string connected = Attribute(e, "connected");
        const std::string id = Attribute(e, "id", "unknown");
        const std::string reason = e.GetText();
        std::string head = "Состояние соединения с сервером TXML ID:";
        std::string state;
        bool synchronize = false;
        // Tested before the connected attribute, so a recovery counts as not connected whatever
        // that attribute says. connectionState keeps its value, and no disconnect notification is
        // sent.
        if (Attribute(e, "recover") == "true") {
            m_p.SetRouterConnected(false);
            state = "Попытка восстановить соединение";
        } else if (connected == "true") {
            m_p.SetRouterConnected(true);
            m_p.connectionState = Parser::kConnected;
            state = "Подключен";
            m_p.OnTxmlConnected();
            synchronize = true;
        } else if (connected == "false") {
            m_p.SetRouterConnected(false);
            // A "false" that comes before any connection or error is no news, so it ends without a
            // message or notification.
            if (m_p.connectionState == Parser::kInitial) return;
            m_p.connectionState = Parser::kDisconnected;
            head = "Отключен от сервера TXML ID";
            state = "Отключен";
            m_p.OnTxmlDisconnected();
        } else if (connected == "error") {
            m_p.SetRouterConnected(false);
            m_p.connectionState = Parser::kError;
            head = "Ошибка соединения с сервером TXML ID:";
            state = "Ошибка";
            m_p.OnTxmlError();
        } else {
            // A status with none of the known values changes no state; the strategies are
            // synchronised again only if the router already counts as connected.
            synchronize = m_p.IsRouterConnected();
        }
        if (!reason.empty()) state += ": " + reason;
        m_p.Tell(head + id + " " + state, kConnectorMessage);
        if (synchronize)
            if (connectors::IRouteServices* services = Services())
                services->GetStrategies().SynchronizeOnConnect();
    }

private:
    Parser& m_p;
};

class InputClient : public InputInterface {
public:
    explicit InputClient(Parser& p) : m_p(p) {}
    void Handle(const Win32::CConfigNode& e) override {
        const bool remove = Attribute(e, "remove") == "true";
        const std::string id = Attribute(e, "id");
        // An account is matched by id and market number together, so the same id may stand in the
        // settings list once per market.
        const std::pair<std::string, int> entry(id, ClientMarketNumber(ChildText(e, "market")));
        ConnectorsSettings::ConnectorSettings_TXML* settings = GetTxmlConnectorSettings();
        // Removal takes the account out of the parser's map and the settings list, but a default
        // account already chosen from it stays set.
        if (remove) {
            m_p.clients.erase(id);
            if (settings) {
                auto& list = settings->clients;
                list.erase(std::remove(list.begin(), list.end(), entry), list.end());
            }
            return;
        }
        m_p.clients[id] = {id, ChildText(e, "type"), ChildText(e, "currency")};
        if (!settings) return;
        // The first account reported for market 1, 4 or 7 becomes the default there; one that is
        // already set is never replaced.
        if (settings->account.empty() && entry.second == 1)
            settings->account = id;
        else if (settings->account_f.empty() && entry.second == 4)
            settings->account_f = id;
        else if (settings->account_bex.empty() && entry.second == 7)
            settings->account_bex = id;
        auto& list = settings->clients;
        // The connector may report the same account repeatedly, so it is added only when the pair
        // is not yet listed.
        if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
    }

private:
    Parser& m_p;
};

class InputPositions : public InputInterface {
public:
    explicit InputPositions(Parser& p) : m_p(p) {}
    void Handle(const Win32::CConfigNode& e) override {
        for (int i = 0; i < e.GetChildCount(); ++i) {
            const Win32::CConfigNode& row = *e.GetChild(i);
            const std::string kind = row.GetName();
            // The row's kind decides which children hold the quantity and the name, and which
            // fixed board the position gets. Rows of any other kind are skipped.
            const char* quantity = nullptr;
            const char* name = nullptr;
            const char* board = nullptr;
            if (kind == "sec_position") {
                quantity = "saldo", name = "shortname", board = "TQBR";
            } else if (kind == "forts_position") {
                quantity = "totalnet", name = "seccode", board = "PSFU";
            } else if (kind == "bex_position") {
                quantity = "totalnet", name = "seccode", board = "BEX";
            } else {
                continue;
            }
            SExtPosition p;
            p.client = ChildText(row, "client");
            p.name = ChildText(row, name);
            // The quantity is passed on as text, so a missing child gives an empty string and not
            // 0.
            p.currentPosition = ChildText(row, quantity);
            p.board = board;
            m_p.WritePosition(p);
        }
    }

private:
    Parser& m_p;
};

class InputGetConnectorVersion : public InputInterface {
public:
    explicit InputGetConnectorVersion(Parser& p) : m_p(p) {}
    void Handle(const Win32::CConfigNode& e) override { m_p.connectorVersion = e.GetText(); }

private:
    Parser& m_p;
};

}  // namespace

// Any text but these three gives 0, blanks around the digit included, and an account with 0 is
// never made a default.
int ClientMarketNumber(const std::string& text) {
    if (text == "1") return 1;
    if (text == "4") return 4;
    if (text == "7") return 7;
    return 0;
}

// Returns false for a word outside the table and then leaves low untouched, so the caller's status
// stays as it was. Several words share one value: "cancelled", "expired" and "refused" cannot be
// told apart afterwards.
bool TxmlOrderStatusBits(const std::string& status, std::uint32_t& low) {
    static const std::map<std::string, std::uint32_t> table = {
        {"active", 0x27D},    {"cancelled", 0x6047D}, {"denied", 0x6047D},  {"disabled", 0x6047D},
        {"expired", 0x6047D}, {"failed", 0x6047D},    {"refused", 0x6047D}, {"forwarding", 0x1027D},
        {"inactive", 0x7},    {"matched", 0xC47D},    {"rejected", 0x3F},   {"removed", 0x3F},
        {"wait", 0x17D},      {"watching", 0x17D},
    };
    const auto found = table.find(status);
    if (found == table.end()) return false;
    low = found->second;
    return true;
}

void InputCommandsRegistry::Register(const std::string& name, InputInterface* handler) {
    // The pointer is only borrowed, so the handler must outlive the registry's use of it. A second
    // handler under the same name replaces the first.
    m_handlers[name] = handler;
}

void InputCommandsRegistry::Dispatch(const Win32::CConfigNode& element) const {
    const auto found = m_handlers.find(element.GetName());
    // An element with an unregistered name is ignored without a message. Names must match exactly,
    // case included.
    if (found != m_handlers.end()) found->second->Handle(element);
}

Parser::Parser() {
    const auto add = [this](const char* name, std::unique_ptr<InputInterface> handler) {
        // The bare pointer is taken before the move. It stays valid afterwards, because moving a
        // unique_ptr leaves the object where it is and the parser then owns it.
        Register(name, handler.get());
        m_handlers.push_back(std::move(handler));
    };
    add("markets", std::make_unique<InputMarkets>(*this));
    add("boards", std::make_unique<InputBoards>(*this));
    add("pits", std::make_unique<InputPits>());
    add("sec_info_upd", std::make_unique<InputSecInfoUpd>());
    add("error", std::make_unique<InputError>(*this));
    add("news_header", std::make_unique<InputNewsHeader>(*this));
    add("orders", std::make_unique<InputOrders>(*this));
    add("securities", std::make_unique<InputSecurities>(*this));
    add("trades", std::make_unique<InputTrades>(*this));
    add("candles", std::make_unique<InputCandles>());
    add("server_status", std::make_unique<InputServerStatus>(*this));
    add("client", std::make_unique<InputClient>(*this));
    add("candlekinds", std::make_unique<InputCandlekinds>());
    add("quotations", std::make_unique<InputQuotations>());
    add("alltrades", std::make_unique<InputAllTrades>());
    add("quotes", std::make_unique<InputQuotes>());
    add("positions", std::make_unique<InputPositions>(*this));
    add("overnight", std::make_unique<InputOvernight>());
    add("marketord", std::make_unique<InputMarketord>());
    add("leverage_control", std::make_unique<InputLeverageControl>());
    add("connector_version", std::make_unique<InputGetConnectorVersion>(*this));
}

Parser::~Parser() = default;

}  // namespace TXML
