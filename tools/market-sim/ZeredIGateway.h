#pragma once
// The ZeredI gateway as the simulator plays it, on a port of the loopback: each connection is told
// MsgType 0 (connected) at once; a new order (100) and a cancel (101) become an order or cancel of
// the order desk for the client of the last login the server accepted; the desk's changes go back as
// order reports (2), trades (3) and positions (4) of that client. A new order of a security its board
// does not list, of no lots or at a limit price off the security's step is refused as the exchange
// would: an order report of state 7 with the request's mark and no exchange number, then its reason
// as an error (200), since the report carries no text; so is one the desk refuses. A refused cancel
// is an error alone. Frames are 0x1D, the decimal length, 0x1C and the JSON payload.
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Tables.h"

namespace market_sim {

// The server sessions tell the gateway who logged in last (CP1251).
void NoteLogin(const std::string& login);
std::string LastLogin();

class CZeredIGateway {
public:
    // Listens at once; throws std::runtime_error when the port cannot be had. `steps` are the price
    // steps (decimal texts) the gateway trades codes on in place of those their quotes show.
    CZeredIGateway(CServerTables& tables, int port, std::map<std::string, std::string> steps = {});
    ~CZeredIGateway();
    CZeredIGateway(const CZeredIGateway&) = delete;
    CZeredIGateway& operator=(const CZeredIGateway&) = delete;

    int Port() const { return m_port; }

    // What a request (the JSON text of a frame) makes: the payloads to send back.
    std::vector<std::string> Answer(const std::string& request);

private:
    void Serve();
    void Connection(int handle);
    // Why the board refuses a new order; empty when it takes it.
    std::string OrderFault(const std::string& board, const std::string& code, double quantity, bool market,
                           double price) const;
    // The report of a new order refused, then its reason.
    std::vector<std::string> Refused(const nlohmann::ordered_json& request, const std::string& why);

    CServerTables& m_tables;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::map<std::string, std::string> m_steps;
    // The strategy number each order came with, by its order code.
    std::map<std::int64_t, int> m_marks;
    // Refused orders get ids of their own, apart from the desk's order codes and below 2^31, as the
    // terminal reads ids.
    std::int64_t m_nextRefused = 1900000001;
};

}  // namespace market_sim
