#pragma once
// The ZeredI gateway as the simulator plays it, on a port of the loopback: each connection is told
// MsgType 0 (connected) at once; a new order (100) and a cancel (101) become an order or cancel of
// the order desk for the client of the last login the server accepted; the desk's changes go back as
// order reports (2), trades (3) and positions (4) of that client, and a request the desk refuses as
// an error (200). Frames are 0x1D, the decimal length, 0x1C and the JSON payload.
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Tables.h"

namespace market_sim {

// The server sessions tell the gateway who logged in last (CP1251).
void NoteLogin(const std::string& login);
std::string LastLogin();

class CZeredIGateway {
public:
    // Listens at once; throws std::runtime_error when the port cannot be had.
    CZeredIGateway(CServerTables& tables, int port);
    ~CZeredIGateway();
    CZeredIGateway(const CZeredIGateway&) = delete;
    CZeredIGateway& operator=(const CZeredIGateway&) = delete;

    int Port() const { return m_port; }

    // What a request (the JSON text of a frame) makes: the payloads to send back.
    std::vector<std::string> Answer(const std::string& request);

private:
    void Serve();
    void Connection(int handle);

    CServerTables& m_tables;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    // The strategy number each order came with, by its order code.
    std::map<std::int64_t, int> m_marks;
};

}  // namespace market_sim
