#pragma once

#include <zlib.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Market.h"
#include "Scenario.h"
#include "Tables.h"
#include "platform/kernel/Types.h"
#include "terminal/protocol/comm/InputStream.h"
#include "terminal/protocol/comm/Socket.h"

namespace QvComm2 {
class CMessage;
}

namespace market_sim {

class CTlsContext;
class CTlsSession;
class CRecorder;

struct SConfig {
    // Name to password. Empty: every login is accepted.
    std::map<std::string, std::string> users;
    std::vector<SStep> scenario;
    // The sessions of a login (CP1251) play its own scenario in place of `scenario`; that scenario's
    // data lines are the login's own rows, sent to its sessions in place of the market's rows of the
    // same table and key and never stored in the market.
    std::map<std::string, std::vector<SStep>> scenarioFor;
    // Milliseconds of client silence after which the simulator pings; a second silent period ends
    // the session. 0: no pings of its own.
    int pingInterval = 0;
    bool verbose = false;
    // The status that asks for the login: 2004 the password, 2007 the certificate login.
    int greeting = 2004;

    // With a certificate and key every session starts with the SSL switch 200/2008 and the TLS
    // handshake; the greeting and all else follow encrypted.
    std::string tlsCertificate;
    std::string tlsKey;
    // Client certificates are asked for and checked against it; a certificate login is accepted
    // when its text is the common name of the client's certificate.
    std::string tlsClientAuthority;
    // TLS is configured but the switch never comes: the session greets in the clear.
    bool withholdTls = false;
    // The switch comes, the client's first handshake bytes are read, and nothing answers them.
    bool stallTls = false;
    // A frame (wire bytes) sent in the clear ahead of the SSL switch; empty for none.
    std::string clearBeforeTls;
    // Milliseconds the client has to complete the handshake.
    int handshakeTimeout = 10000;
    // Every byte taken from clients' sockets is appended to this file.
    std::string recordFile;

    // The server's tables, shared by the sessions; null: every subscription is answered with an
    // empty snapshot and row requests are not echoed.
    CServerTables* tables = nullptr;
    // Once a client's initial load has ended, `rate` row changes a second over the generated rows
    // of `feedTable`.
    std::string feedTable;
    int rate = 0;
    // The order books, shared by the sessions; null: no book moves. `bookRate` moves a second, each
    // over one of the instruments the client asked the book of (122) in a started book table.
    class CBookMarket* books = nullptr;
    int bookRate = 0;
    // The generated changes a session sends in all; 0: no end.
    int changes = 0;
    // Seconds after its login at which the first session's connection is cut; 0: never.
    double dropAfter = 0;
    // The first session of this login (CP1251) is cut that many seconds after its load ended; the
    // others go on. Empty: none.
    std::string dropLogin;
    double dropLoginAfter = 0;
    // The packed catalog text served in place of the packed document, whatever version the client has.
    std::string catalogBlob;
    // The folder of the files that "120 FILES" sends, by the FILES_INFO row's I_FULLNAME; ends in "/".
    std::string filesFolder;
    // Where an upload's content is written at its end, as "<id>.b64", a base64 slot a line; ends in
    // "/". Empty: uploads are taken and dropped.
    std::string uploadsFolder;
    // The transactions taken only with their signed order document, and the authority its
    // signature must verify against (empty: any signature is taken).
    std::set<std::string> signedOrders;
    // How long an answer to a transaction is held back; 0: none.
    int answerDelayMs = 0;
    // The tables whose inserts and changes the server takes and never answers: no row comes back and
    // no refusal, as when a server loses a request.
    std::set<std::string> unansweredTables;
    std::string orderSignerAuthority;

    bool UsesTls() const { return !tlsCertificate.empty(); }
};

// One client connection: greets, answers the login, pings and the compression request, and plays
// the scenario once the login is accepted.
class CSession : public QvComm2::IWriter {
public:
    CSession(int handle, const SConfig& config, const CTlsContext* tls, HANDLE stopEvent);
    ~CSession() override;
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

    // Returns when the client leaves, the session closes itself or the stop event is set.
    void Run();

    bool Write(const char* bytes, int length, bool dump) override;

private:
    void Serve(QvComm2::CInputStream& input);
    bool SendRaw(const std::string& bytes);
    void Stall(QvComm2::CInputStream& raw);
    void Handle(QvComm2::CMessage& message);
    void Login(QvComm2::CMessage& message);
    void SwitchCompressionOn();
    // The scenario's leading frames and statuses, written before any later request is answered, as a
    // server greets a login; the number of steps written.
    std::size_t PlayLeadingFrames();
    void PlayScenario(std::size_t from);
    void PlayRow(const SStep& step);
    // The scenario of the session's login.
    const std::vector<SStep>& Scenario() const { return m_scenario ? *m_scenario : m_config.scenario; }
    // The table's rows as this session sees them: the login's own rows over the market's.
    std::vector<SFields> RowsOf(const std::string& table) const;
    // Twice a second, while the session lasts: each row of a following table takes the position of
    // the positions table's row of the same client and instrument, and the change goes out.
    void FollowPositions();
    void ValuePosition(const STableInfo& info, const SFields& row, double held, SFields& moved) const;
    // Sends a frame about `table`, inside the envelope when the catalog marks the table addressed.
    void SendAbout(const std::string& table, const std::string& frame);
    void SendFrame(const std::string& frame);
    // Frames that go out together, as a server sends what it has at once: appended to `batch`, which
    // is written (one deflate, one flush, one send) when it grows past kBatchBytes or at Flush.
    void Queue(std::string& batch, const std::string& table, const std::string& frame);
    void Flush(std::string& batch);
    void SendAllAbout(const std::string& table, const std::vector<std::string>& frames);
    static constexpr std::size_t kBatchBytes = 1 << 18;
    // 101 and 105 (124 as 105): the snapshot of the table; 101 also starts its changes.
    void Subscribe(int code, const std::string& table);
    // 106: the table's changes go out from now on; its rows first when the session has not had them.
    void StartServedTable(const std::string& table);
    void StartTable(const std::string& table);
    // 122: the snapshot of one instrument's rows, under the client's request number.
    void SendInstrumentRows(QvComm2::CMessage& message);
    // 130: the instrument joins the table's filter. 123: a request number (0: all) is released.
    void AddInstrumentFilter(QvComm2::CMessage& message);
    void ReleaseInstruments(QvComm2::CMessage& message);
    // Whether a change of the row goes out: the table is started and the row passes its filter.
    bool Wanted(const std::string& table, const SFields& row);
    void WatchStops(std::vector<SMarketChange>& changes);
    // The book levels the changed orders rest on join the changes.
    void FollowOrders(std::vector<SMarketChange>& changes);
    void StampMessage(const STableInfo& info, SFields& fields) const;
    void AnswerMessage(const STableInfo& info, const SFields& message);
    // A file registered for sending (I_STATUS 164) is accepted at once, as from the login's client.
    void AcceptUpload(const STableInfo& info, SFields& fields) const;
    // The content rows of FILES, kept by file and block until the upload ends.
    void KeepUploadRow(const STableInfo& info, const SFields& fields);
    // The end of an accepted upload (field 9 set to 0): its slots written out, the row's I_FLAG 2.
    void EndUpload(const STableInfo& info, std::int64_t key, SFields& fields);
    // The bytes of a file of the files folder by its plain name; false for a path or a file not there.
    bool ReadServedFile(const std::string& name, std::string& bytes) const;
    // With --order-signer-ca, a change of a document's row to I_STATUS 166 (the client agrees) must
    // carry an I_SIGNATURE that verifies for the document: empty when it may go, else why not.
    std::string CheckAgreement(const STableInfo& info, const SFields& stored, const SFields& fields) const;
    void Walk();
    void AnswerTableRequest(QvComm2::CMessage& message);
    void EchoRowRequest(QvComm2::CMessage& message);
    void Unwrap(QvComm2::CMessage& message);
    void EndLoad();
    bool AwaitLoad();
    void Feed();
    void WalkBooks();
    // Whether the instrument's changes go out: the table is started and a request (122) names it.
    bool WantedBook(const std::string& table, const std::string& code);
    // Once a second while the server time table is started: its rows of the boards asked for (122)
    // take the current time.
    void TickServerTime();
    bool Pause(int milliseconds);
    void Close();
    void Log(const char* direction, const std::string& frame) const;

    QvComm2::CSocket m_socket;
    const SConfig& m_config;
    const CTlsContext* m_tlsContext;
    std::unique_ptr<CRecorder> m_recorder;
    // Set once the handshake has completed; every write goes through it from then on.
    CTlsSession* m_tls = nullptr;
    HANDLE m_stopEvent;
    std::mutex m_writeLock;
    bool m_compressed = false;
    z_stream m_deflate{};
    std::atomic<bool> m_closing{false};
    bool m_loggedIn = false;
    std::string m_login;
    // Held over the walk's moves until their rows are written and over a history answer: a trade's
    // row goes out before any history that counts it.
    std::mutex m_marketLock;
    std::mutex m_loadLock;
    std::condition_variable m_loadDone;
    bool m_loaded = false;
    std::thread m_feed;
    std::thread m_bookFeed;
    std::thread m_clock;
    std::thread m_dropper;
    std::thread m_follower;
    const std::vector<SStep>* m_scenario = nullptr;
    std::map<std::string, std::map<std::int64_t, SFields>> m_ownRows;
    // The (following table, positions table) pairs of the scenario's follow steps.
    std::mutex m_followLock;
    std::vector<std::pair<std::string, std::string>> m_follows;
    // What the client asked of the tables: the started ones, those that had their rows, the
    // instrument filters, and the instrument requests by number.
    std::mutex m_requestsLock;
    std::set<std::string> m_started;
    std::set<std::string> m_served;
    std::map<std::string, std::pair<int, std::set<std::string>>> m_filters;
    std::map<std::string, std::map<std::string, std::string>> m_instrumentRequests;
    // The uploads under way, read on the session's own thread: by file id and block number, the
    // block's base64 slots.
    std::map<std::int64_t, std::map<long, std::vector<std::string>>> m_uploads;
};

}  // namespace market_sim
