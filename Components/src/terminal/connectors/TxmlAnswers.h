#pragma once
// What the Transaq XML connector library reports: one document a callback, handed on the GUI thread
// to the parser, which passes it to the handler registered under the name of its root element. The
// handlers keep the connector's markets, boards and securities, and turn its orders, trades,
// positions, connection state and clients into rows of the outside-order tables, messages and
// account settings through the router they serve (the parser's hooks). Texts are CP1251; numbers are
// read in the C format, and a text that is no number reads as 0.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "terminal/connectors/OrderDescription.h"

namespace Win32 {
class CConfigNode;
}

namespace TXML {

struct SSecurity {
    int secid = 0;
    bool active = false;
    std::string seccode;
    std::string market;  // the market id as received
    std::string shortname;
    int decimals = 0;
    double minstep = 0;
    int lotsize = 0;
    std::string sectype;
};

struct STrade {
    int secid = 0;
    std::int64_t tradeno = 0, orderno = 0;
    std::string board, client;
    int direction = 2;  // 1 buy
    std::string time, brokerref;
    double value = 0, commission = 0, price = 0;
    int quantity = 0;
    double yield = 0, accruedint = 0;
    char tradetype = 0;
    std::string settlecode;
    bool hasCurrentPos = false;
    int currentpos = 0;
};

struct MarketsCodes {
    std::map<int, std::string> names;
    std::map<std::string, int> ids;
};

struct BoardsCodes {
    std::map<std::string, std::string> names;
    std::map<std::string, std::string> ids;
};

// The securities by id, by market (in order of arrival), by market and code, and by short name (in
// order of arrival); a security reported again keeps its one place in each list unless its market or
// short name changed. The trades by number.
struct TXML_data {
    using Security = std::shared_ptr<SSecurity>;
    std::map<int, Security> securities;
    std::map<std::string, std::vector<Security>> byMarket;
    std::map<std::string, std::map<std::string, Security>> byMarketCode;
    std::map<std::string, std::vector<Security>> byShortName;
    std::map<std::int64_t, STrade> trades;
};

struct SClient {
    std::string id, type, currency;
};

// The market number of a client's market text: 1 stock, 4 derivatives, 7 the SPB exchange, else 0.
int ClientMarketNumber(const std::string& text);

class InputInterface {
public:
    virtual ~InputInterface() = default;
    virtual void Handle(const Win32::CConfigNode& element) = 0;
};

class InputCommandsRegistry {
public:
    void Register(const std::string& name, InputInterface* handler);
    // An element whose name has no handler is ignored.
    void Dispatch(const Win32::CConfigNode& element) const;

private:
    std::map<std::string, InputInterface*> m_handlers;
};

class Parser : public InputCommandsRegistry {
public:
    // Connection states.
    enum : int { kInitial = 0, kConnected = 1, kDisconnected = 2, kError = 4, kConnecting = 5 };

    Parser();
    virtual ~Parser();
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    void Parse(const Win32::CConfigNode& tree) { Dispatch(tree); }

    // ---- what the handlers need of the router ----
    virtual bool IsRouterConnected() const = 0;
    virtual void SetRouterConnected(bool connected) = 0;
    // A message under the connector's caption, of kind 10 (connector) or 9 (system).
    virtual void Tell(const std::string& text, int kind) = 0;
    // The connection is up: the securities and the connector's version are asked for.
    virtual void OnTxmlConnected() = 0;
    // The connection went, or failed.
    virtual void OnTxmlDisconnected() = 0;
    virtual void OnTxmlError() = 0;
    virtual void WriteOrder(SExtOrder& order) = 0;
    virtual void WriteDeal(SExtDeal& deal) = 0;
    virtual void WritePosition(SExtPosition& position) = 0;

    // ---- the tables and the handlers' state ----
    MarketsCodes markets;
    BoardsCodes boards;
    TXML_data data;
    int connectionState = kInitial;
    std::string lastError;
    std::map<std::string, std::string> newsTitles;
    std::map<std::string, SClient> clients;
    std::string connectorVersion;

    // Held while an order goes out, so that two never overlap.
    std::recursive_mutex& OrdersLock() { return m_ordersLock; }

private:
    std::vector<std::unique_ptr<InputInterface>> m_handlers;
    std::recursive_mutex m_ordersLock;
};

// The status bits of an order's `status` text (the low 20 bits; the rest stays); false for "none" and
// any text outside the table.
bool TxmlOrderStatusBits(const std::string& status, std::uint32_t& lowBits);

}  // namespace TXML
