#pragma once
// The ZeredI connector: its router sends the terminal's orders and cancels through the one order gate
// as JSON messages to the ZeredI gateway on the loopback (ZeredIClient), and the gateway's order,
// trade, position, error and connection messages become rows of LOCAL_EXT_ORDERS, LOCAL_EXT_DEALS and
// LOCAL_EXT_PORTFOLIO and messages to the user.
//
// The client thread only parses and posts: every look-up in the terminal's tables and model (the
// instrument and board of a report, the S_DEALS check, the account list) runs on the GUI thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "terminal/app/ConnectorSettings.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/Router.h"
#include "terminal/connectors/ZeredIClient.h"

// What a message of the gateway means to the router; each answers true when it was taken.
class IZeredIEvents {
public:
    virtual ~IZeredIEvents() = default;
    virtual bool zeredi_processConnected() = 0;
    virtual bool zeredi_processDisconnected() = 0;
    virtual bool zeredi_processOrders(const std::string& text) = 0;
    virtual bool zeredi_processTrades(const std::string& text) = 0;
    virtual bool zeredi_processError(const std::string& text) = 0;
    virtual bool zeredi_processOpenPositions(const std::string& text) = 0;
};

// The gateway's market and code of a terminal's board and code: "EQ" for the EQ* and TQ* boards,
// "CETS", "RTS_FUT" with "_FT" for PSFU and the option's form (short ISIN Si65000BC5 -> Si65000BC15M)
// for PSOP; both empty for any other board, and the PSOP code empty without a short ISIN.
struct SZeredIMarket {
    std::string exchange, security;
};
SZeredIMarket ZeredIMarketOf(const std::string& board, const std::string& code, const std::string& shortIsin);
// The short ISIN a gateway's option code stands for (Si65000BC15M -> Si65000BC5); false for a code
// of three characters or fewer.
bool ZeredIOptionShortIsin(const std::string& security, std::string& shortIsin);
// The outside state code of an order report's "state"; 0 for none (the status stays empty).
int ZeredIStateCode(int state);
// "%d-%d-%dT%d:%d:%d" into "dd.mm.yyyy" and "hh:mm:ss"; false for any other text or an impossible
// date or time.
bool ZeredIDateTime(const std::string& text, std::string& date, std::string& time);
// The strategy number of a source text "Str<n>"; 0 for any other form.
int ZeredIStrategyOf(const std::string& source);

// The record of a report as the client thread parsed it, resolved on the GUI thread.
struct SZeredIReport {
    std::string exchange, security, dateTime;
    std::int32_t id = 0, number = 0, action = 0, type = 0, state = 0, mark = 0;
    double amount = 0, price = 0;
};
// The board and code of a report's market and code from server 0's model; false when the report is
// refused (an RTS_FUT code of three characters or fewer). No board is given when none is found.
bool ResolveZeredIInstrument(const std::string& exchange, const std::string& security, SOrderInstrument& to);
// The rows the reports make; false with the reason logged when the report is refused.
bool MakeZeredIOrder(const SZeredIReport& report, SExtOrder& order, std::string& refusal);
bool MakeZeredIDeal(const SZeredIReport& report, SExtDeal& deal, std::string& refusal);
// The position's board, code and amount; false for a market other than EQ and RTS_FUT or an RTS_FUT
// code of three characters or fewer.
bool MakeZeredIPosition(const ZeredIClient::OpenPositionsParser& parsed, SExtPosition& position,
                        std::string& board);
// With the stock market's send-all-deals flag on, a trade S_DEALS holds (or any trade, without that
// table) is not stored.
bool IsZeredIDealSentAlready(std::int64_t tradeNumber);

class CRouter_ZeredI : public CRouter, public ZeredIClient::CClient, public IZeredIEvents {
public:
    // Opens the log "TMZeredILog" and connects at once; a failure is told and the router stays.
    explicit CRouter_ZeredI(int port = ZeredIClient::kGatewayPort);
    ~CRouter_ZeredI() override;

    // ---- CRouter ----
    void drop_connection() override;
    void process_disconnected() override;
    int get_status() override { return m_connected ? 2 : 0; }
    bool order_prepare(COrder* order) override;
    bool order_send(COrder* order) override;
    bool order_cancel(COrder* order) override { return order_drop(order); }
    bool order_drop(COrder* order);

    // ---- ZeredIClient::CClient ----
    std::string GetName() const override { return "CRouter_ZeredI"; }

    // ---- IZeredIEvents (client thread) ----
    bool zeredi_processConnected() override;
    bool zeredi_processDisconnected() override;
    bool zeredi_processOrders(const std::string& text) override;
    bool zeredi_processTrades(const std::string& text) override;
    bool zeredi_processError(const std::string& text) override;
    bool zeredi_processOpenPositions(const std::string& text) override;

    // The gate's last step: the new order (MsgType 100) with the price as the gate wrote it, or the
    // cancel (101); false when the frame was not written.
    bool Deliver(const SOrderDescription& d, bool cancel, const std::string& price);
    // The account list (MsgType 102) of USERS' broker references, on the GUI thread.
    void SendAccounts();

protected:
    bool onMessage(const std::string& text) override;
    void onConnect() override;
    void onDisconnect() override;
    void onRefused(const std::string& why) override;

private:
    // Runs `work` on the GUI thread while this router lives.
    void PostToGui(std::function<void(CRouter_ZeredI&)> work);
    bool SendFramed(ZeredIClient::BaseMessage10& message);

    ZeredIClient::MessageFramer m_framer;
    // Shared with what this router posts: gone, the posted work finds no router.
    std::shared_ptr<CRouter_ZeredI*> m_self;
};

// The "ZeredI" element of "Connectors": the send-all-deals options of the two markets; no address.
class CZeredIConnectorSettings : public ConnectorsSettings::ConnectorSettings_ZeredI {
public:
    void Load(const Win32::CConfigNode& node) override;
    // Never a change that asks for a reconnect.
    bool Save(Win32::CConfigNode& node) override;
};

class ZeredI_connector_info : public ConnectorsManager::ConnectorInfo {
public:
    // `showDialog` runs the settings dialog (the window layer's part); null: none.
    explicit ZeredI_connector_info(std::function<void()> showDialog = {},
                                   int port = ZeredIClient::kGatewayPort)
        : ConnectorInfo("ZeredI", "ZeredI"), m_showDialog(std::move(showDialog)), m_port(port) {}
    void ShowSettingsDialog() override {
        if (m_showDialog) m_showDialog();
    }
    bool IsAvailable() override { return true; }
    std::unique_ptr<CRouter> CreateRouter() override { return std::make_unique<CRouter_ZeredI>(m_port); }
    // The gateway's port for the routers made from now on.
    void SetPort(int port) { m_port = port; }

private:
    std::function<void()> m_showDialog;
    int m_port;
};
