#include "Session.h"

#include "Books.h"
#include "History.h"
#include "OrderDesk.h"
#include "OrderDocuments.h"
#include "ZeredIGateway.h"

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/kernel/Sync.h"
#include "terminal/foundation/Base64.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/PackedData.h"
#include "terminal/protocol/comm/Client.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/comm/MessageReader.h"
#include "terminal/protocol/comm/RequestText.h"
#include "Market.h"
#include "Tls.h"

namespace market_sim {
namespace {

std::string Frame(CRequestText& text) { return text.Fs(nullptr).GetText(); }

// The boards' times, which the terminal's exchange clocks show.
constexpr const char* kServerTimeTable = "TESYSTIME";

// Only the first session of the process is cut by --drop-after.
std::atomic<bool> g_dropped{false};
// Likewise only the first session of the --drop-login user.
std::atomic<bool> g_loginDropped{false};

// The passwords users changed, for every later session of the process.
std::mutex g_passwordsLock;
std::map<std::string, std::string> g_changedPasswords;

std::string FieldOf(QvComm2::CMessage& message, int field) {
    return std::string(message.GetFieldText(field), static_cast<std::size_t>(message.GetFieldLength(field)));
}

std::string StatusFrame(int code, const std::string& detail = {}) {
    CRequestText text;
    text.Fs("200").GsNumber(code, true);
    if (!detail.empty()) text.Gs(detail);
    return Frame(text);
}

// A client's new request waits for the broker's answer in its table's own state: a ruble transfer's is
// 20, which the back office watches for, a withdrawal's 13.
constexpr const char* kTransferTable = "RUR_TRANSACTIONS";
constexpr const char* kTransferWaiting = "20";

std::string RequestWaitingState(const std::string& table) {
    return table == kTransferTable ? kTransferWaiting : "13";
}

// A file in blocks of five base64 chunks without their padding, each chunk small enough for the
// client's chunk buffer; the file's id after the chunks.
constexpr std::size_t kFileChunk = 150;
constexpr int kChunksPerBlock = 5;

void AppendFileBlocks(const CRequestText& head, const std::string& bytes, long long id,
                      std::vector<std::string>& frames) {
    int block = 1;
    for (std::size_t at = 0; at < bytes.size(); ++block) {
        CRequestText answer = head;
        answer.Gs(nullptr).Rs("3").UsNumber(block, true);
        for (int chunk = 0; chunk < kChunksPerBlock && at < bytes.size(); ++chunk, at += kFileChunk) {
            std::vector<BYTE> encoded;
            Win32::Base64Encode(bytes.data() + at, std::min(kFileChunk, bytes.size() - at), encoded);
            std::string text(encoded.begin(), encoded.end());
            while (!text.empty() && text.back() == '=') text.pop_back();
            answer.RsNumber(4 + chunk, true).Us(text);
        }
        answer.Rs("9").UsNumber64(id, true);
        frames.push_back(Frame(answer));
    }
}

}  // namespace

// What a session reads of its socket in the clear, handed on as read and recorded on the way.
class CRecordedStream : public QvComm2::CInputStream {
public:
    CRecordedStream(QvComm2::CInputStream& inner, CRecorder* recorder)
        : m_inner(inner), m_recorder(recorder) {}
    int Read(char* buffer, int capacity, HANDLE stopEvent) override {
        const int n = m_inner.Read(buffer, capacity, stopEvent);
        if (n > 0 && m_recorder) m_recorder->Append(buffer, n);
        return n;
    }

private:
    QvComm2::CInputStream& m_inner;
    CRecorder* m_recorder;
};

CSession::CSession(int handle, const SConfig& config, const CTlsContext* tls, HANDLE stopEvent)
    : m_config(config), m_tlsContext(tls), m_stopEvent(stopEvent) {
    m_socket.Attach(handle);
}

CSession::~CSession() {
    if (m_compressed) deflateEnd(&m_deflate);
}

void CSession::Log(const char* direction, const std::string& frame) const {
    if (m_config.verbose) std::fprintf(stderr, "%s %s\n", direction, EncodeFrame(frame).c_str());
}

// With the write lock held.
bool CSession::SendRaw(const std::string& bytes) {
    if (m_tls) return m_tls->Write(bytes.data(), static_cast<int>(bytes.size()));
    return m_socket.Send(bytes.data(), static_cast<int>(bytes.size()), 100) >= 0;
}

bool CSession::Write(const char* bytes, int length, bool) {
    const std::string frame(bytes, static_cast<std::size_t>(length < 0 ? std::strlen(bytes) : length));
    std::lock_guard<std::mutex> lock(m_writeLock);
    Log("out:", frame);
    if (!m_compressed) return SendRaw(frame);

    // What is written at once (a frame, or a batch of them) is one deflate with one sync flush and one
    // send, as blocks of a 16-bit big-endian length and the bytes.
    std::string out;
    unsigned char chunk[16384];
    m_deflate.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(frame.data()));
    m_deflate.avail_in = static_cast<uInt>(frame.size());
    do {
        m_deflate.next_out = chunk;
        m_deflate.avail_out = sizeof chunk;
        if (deflate(&m_deflate, Z_SYNC_FLUSH) == Z_STREAM_ERROR) return false;
        out.append(reinterpret_cast<char*>(chunk), sizeof chunk - m_deflate.avail_out);
    } while (m_deflate.avail_out == 0);
    std::string blocks;
    for (std::size_t i = 0; i < out.size(); i += 65535) {
        const std::size_t n = out.size() - i < 65535 ? out.size() - i : 65535;
        blocks += static_cast<char>(n >> 8);
        blocks += static_cast<char>(n & 0xFF);
        blocks.append(out, i, n);
    }
    return SendRaw(blocks);
}

void CSession::SwitchCompressionOn() {
    std::lock_guard<std::mutex> lock(m_writeLock);
    if (m_compressed) return;
    const std::string on = StatusFrame(1000);
    Log("out:", on);
    SendRaw(on);
    // Everything after the switch frame is compressed; no frame can slip in between under the lock.
    if (deflateInit(&m_deflate, Z_DEFAULT_COMPRESSION) == Z_OK) m_compressed = true;
}

void CSession::Close() {
    m_closing = true;
    ::shutdown(m_socket.GetHandle(), SHUT_RDWR);
}

void CSession::Run() {
    if (!m_config.recordFile.empty()) {
        try {
            m_recorder = std::make_unique<CRecorder>(m_config.recordFile);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "market-sim: %s\n", e.what());
        }
    }
    QvComm2::CTcpInputStream tcp(m_socket, nullptr, m_config.pingInterval, this);
    if (!m_tlsContext || m_config.withholdTls) {
        CRecordedStream plain(tcp, m_recorder.get());
        Serve(plain);
        return;
    }
    if (!m_config.clearBeforeTls.empty())
        Write(m_config.clearBeforeTls.data(), static_cast<int>(m_config.clearBeforeTls.size()), true);
    const std::string on = StatusFrame(2008);
    Write(on.data(), static_cast<int>(on.size()), true);
    if (m_config.stallTls) {
        QvComm2::CTcpInputStream quiet(m_socket, nullptr, 0, nullptr);
        CRecordedStream stalled(quiet, m_recorder.get());
        Stall(stalled);
        return;
    }
    CTlsSession tls(*m_tlsContext, m_socket, tcp, m_recorder.get());
    std::string error;
    if (!tls.Handshake(m_config.handshakeTimeout, m_stopEvent, error)) {
        if (m_config.verbose) std::fprintf(stderr, "handshake failed: %s\n", error.c_str());
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_writeLock);
        m_tls = &tls;
    }
    Serve(tls);
    std::lock_guard<std::mutex> lock(m_writeLock);
    m_tls = nullptr;
}

// Takes what comes and answers nothing, until the client leaves or the simulator stops.
void CSession::Stall(QvComm2::CInputStream& raw) {
    char buffer[4096];
    try {
        while (!m_closing) raw.Read(buffer, sizeof buffer, m_stopEvent);
    } catch (const Win32::CException&) {
    }
}

void CSession::Serve(QvComm2::CInputStream& input) {
    std::thread scenario;
    const std::string greeting = StatusFrame(m_config.greeting);
    Write(greeting.data(), static_cast<int>(greeting.size()), true);

    QvComm2::CMessageReader reader(input, nullptr, nullptr, nullptr);
    try {
        while (!m_closing) {
            QvComm2::CMessage* message = reader.GetMessage(m_stopEvent, true);
            if (message->GetCode() == 100 && message->GetIntField(1) == 1) {
                // The login's password stays out of the log.
                Log("in: ",
                    std::string("\034100\0351\037") + message->GetFieldText(2) + "\x1f*password*\x1c");
            } else if (QvComm2::IsPasswordChange(message->GetFrame().data(), message->GetFrame().size())) {
                Log("in: ", "*password change*");
            } else {
                Log("in: ", message->GetFrame());
            }
            const bool wasLoggedIn = m_loggedIn;
            Handle(*message);
            message->Release();
            if (!wasLoggedIn && m_loggedIn && !Scenario().empty()) {
                const std::size_t from = PlayLeadingFrames();
                scenario = std::thread([this, from] { PlayScenario(from); });
            }
            double dropAfter = 0;
            if (!wasLoggedIn && m_loggedIn && m_config.dropAfter > 0 && !g_dropped.exchange(true))
                dropAfter = m_config.dropAfter;
            else if (!wasLoggedIn && m_loggedIn && !m_config.dropLogin.empty() &&
                     m_login == m_config.dropLogin && !g_loginDropped.exchange(true))
                dropAfter = m_config.dropLoginAfter;
            if (dropAfter > 0)
                m_dropper = std::thread([this, dropAfter] {
                    // Counted from the end of the load, so that a slow client still gets a whole load.
                    if (AwaitLoad() && Pause(static_cast<int>(dropAfter * 1000))) Close();
                });
        }
    } catch (const Win32::CException& e) {
        if (m_config.verbose && !m_closing) std::fprintf(stderr, "session ends: %s\n", e.GetMessage());
    }
    m_closing = true;
    m_loadDone.notify_all();
    if (scenario.joinable()) scenario.join();
    if (m_feed.joinable()) m_feed.join();
    if (m_bookFeed.joinable()) m_bookFeed.join();
    if (m_clock.joinable()) m_clock.join();
    if (m_dropper.joinable()) m_dropper.join();
    if (m_follower.joinable()) m_follower.join();
}

void CSession::Handle(QvComm2::CMessage& message) {
    const int code = message.GetCode();
    const int sub = message.GetIntField(1);
    if (code == 100 && sub == 1) {
        Login(message);
    } else if (code == 100 && sub == 50 && std::string(message.GetFieldText(2)) == "EODL") {
        // The end-of-load marker closes the subscription: every snapshot asked for went out before.
        CRequestText eodl;
        eodl.Fs("200").Gs("50").Us("EODL");
        SendFrame(Frame(eodl));
        EndLoad();
    } else if (code == 100 && sub == 50) {
        // The ping answer is the ping with its code turned into 200.
        std::string answer = message.GetFrame();
        answer[1] = '2';
        Write(answer.data(), static_cast<int>(answer.size()), true);
    } else if (code == 100 && sub == 52) {
        char date[16], time[16];
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        std::strftime(date, sizeof date, "%d.%m.%Y", &local);
        std::strftime(time, sizeof time, "%H:%M:%S", &local);
        CRequestText text;
        text.Fs("200").Gs("52").Gs(time).Gs(date);
        const std::string frame = Frame(text);
        Write(frame.data(), static_cast<int>(frame.size()), true);
    } else if (code == 100 && sub == 1000) {
        SwitchCompressionOn();
    } else if (code == 100 && sub == 602 && m_loggedIn) {
        // FS "100" GS "602" US login FS: the administrator's request to disconnect a client; the demo
        // has no other sessions to drop and only answers it.
        const std::string answer = StatusFrame(602);
        Write(answer.data(), static_cast<int>(answer.size()), true);
    } else if (code == 100 && (sub == 54 || sub == 55)) {
        // The start request (the subscriptions follow) and the client's version.
    } else if (code == 101 || code == 105) {
        Subscribe(code, message.GetFieldText(1));
    } else if (code == 124) {
        Subscribe(105, message.GetFieldText(1));
    } else if (code == 106) {
        const std::string table = message.GetFieldText(1);
        StartTable(table);
        if (table == kServerTimeTable && !m_clock.joinable())
            m_clock = std::thread([this] { TickServerTime(); });
    } else if (code == 103) {
        std::lock_guard<std::mutex> lock(m_requestsLock);
        m_started.erase(message.GetFieldText(1));
    } else if (code == 122) {
        SendInstrumentRows(message);
    } else if (code == 123) {
        ReleaseInstruments(message);
    } else if (code == 130) {
        AddInstrumentFilter(message);
    } else if (code == 120) {
        AnswerTableRequest(message);
    } else if (code >= 1 && code <= 3) {
        EchoRowRequest(message);
    } else if (code == 500) {
        Unwrap(message);
    } else if (code == 2000 && m_loggedIn) {
        // FS "2000" GS password FS: the new password holds from the next login; the server closes
        // the connection.
        {
            std::lock_guard<std::mutex> lock(g_passwordsLock);
            g_changedPasswords[m_login] = FieldOf(message, 1);
        }
        Close();
    } else if (m_config.verbose && !(code == 200 && sub == 50)) {
        std::fprintf(stderr, "not handled: %s\n", EncodeFrame(message.GetFrame()).c_str());
    }
}

void CSession::SendFrame(const std::string& frame) {
    Write(frame.data(), static_cast<int>(frame.size()), true);
}

void CSession::SendAbout(const std::string& table, const std::string& frame) {
    const STableInfo* info = m_config.tables ? m_config.tables->Info(table) : nullptr;
    SendFrame(info && info->addressed ? Envelope(m_login, frame) : frame);
}

void CSession::Queue(std::string& batch, const std::string& table, const std::string& frame) {
    const STableInfo* info = m_config.tables ? m_config.tables->Info(table) : nullptr;
    batch += info && info->addressed ? Envelope(m_login, frame) : frame;
    if (batch.size() >= kBatchBytes) Flush(batch);
}

void CSession::SendAllAbout(const std::string& table, const std::vector<std::string>& frames) {
    std::string batch;
    for (const std::string& frame : frames) Queue(batch, table, frame);
    Flush(batch);
}

void CSession::Flush(std::string& batch) {
    if (batch.empty()) return;
    Write(batch.data(), static_cast<int>(batch.size()), true);
    batch.clear();
}

// 101 is answered with snapshot 201, 105 with 205.
void CSession::Subscribe(int code, const std::string& table) {
    {
        std::lock_guard<std::mutex> lock(m_requestsLock);
        m_served.insert(table);
        if (code == 101) m_started.insert(table);
    }
    const std::vector<SFields> rows = RowsOf(table);
    std::string batch;
    for (const std::string& frame : SnapshotFrames(code + 100, table, rows, CServerTables::kBatch)) {
        if (m_closing) return;
        Queue(batch, table, frame);
    }
    Flush(batch);
}

bool CSession::Wanted(const std::string& table, const SFields& row) {
    std::lock_guard<std::mutex> lock(m_requestsLock);
    if (!m_started.count(table)) return false;
    const auto filter = m_filters.find(table);
    if (filter == m_filters.end() || filter->second.second.empty()) return true;
    const auto value = row.find(filter->second.first);
    return value != row.end() && filter->second.second.count(value->second) != 0;
}

// A table the client loaded moves from now on, within the instruments it asked for; one it never
// asked for stays silent.
void CSession::StartServedTable(const std::string& table) {
    std::lock_guard<std::mutex> lock(m_requestsLock);
    if (m_served.count(table)) m_started.insert(table);
}

void CSession::StartTable(const std::string& table) {
    bool served;
    {
        std::lock_guard<std::mutex> lock(m_requestsLock);
        served = !m_served.insert(table).second;
        m_started.insert(table);
    }
    if (served || !m_config.tables) return;
    // A table started without a snapshot (the orders tables, a continuation) gets its rows as new rows.
    std::string batch;
    for (const SFields& row : RowsOf(table)) {
        if (m_closing) return;
        if (!Wanted(table, row)) continue;
        const std::int64_t key = std::atoll(row.at(0).c_str());
        Queue(batch, table, RowFrame(2, table, key, row));
    }
    Flush(batch);
}

// FS "122" GS T US "0" US N US "OR" GS "=" RS field US code FS
void CSession::SendInstrumentRows(QvComm2::CMessage& message) {
    const std::string table = message.GetFieldText(1);
    const std::string number = FieldOf(message, 3);
    const int field = message.GetIntField(6);
    const std::string code = FieldOf(message, 7);
    {
        std::lock_guard<std::mutex> lock(m_requestsLock);
        m_served.insert(table);
        m_instrumentRequests[table][number] = code;
    }
    std::vector<SFields> rows;
    if (m_config.tables)
        for (SFields& row : m_config.tables->Rows(table)) {
            const auto value = row.find(field);
            if (value != row.end() && value->second == code) rows.push_back(std::move(row));
        }
    std::string batch;
    for (const std::string& frame : SnapshotFrames(205, table, rows, CServerTables::kBatch)) {
        if (m_closing) return;
        Queue(batch, table, frame);
    }
    Flush(batch);
}

// FS "130" GS T US "27417621" GS RS field US "=" code FS
void CSession::AddInstrumentFilter(QvComm2::CMessage& message) {
    const std::string condition = FieldOf(message, 5);
    if (condition.empty() || condition[0] != '=') return;
    std::lock_guard<std::mutex> lock(m_requestsLock);
    auto& filter = m_filters[message.GetFieldText(1)];
    filter.first = message.GetIntField(4);
    filter.second.insert(condition.substr(1));
}

// FS "123" GS T US N FS; N 0 releases every instrument of the table.
void CSession::ReleaseInstruments(QvComm2::CMessage& message) {
    const std::string table = message.GetFieldText(1);
    const std::string number = FieldOf(message, 2);
    std::lock_guard<std::mutex> lock(m_requestsLock);
    auto& requests = m_instrumentRequests[table];
    if (number == "0") {
        requests.clear();
        m_filters.erase(table);
        return;
    }
    const auto found = requests.find(number);
    if (found == requests.end()) return;
    const auto filter = m_filters.find(table);
    if (filter != m_filters.end()) filter->second.second.erase(found->second);
    requests.erase(found);
}

// FS "120" GS table US request RS ... FS: the table's rows in 220 answers, then the answer with the
// table and the request alone. The catalog's rows are its packed document in numbered blocks.
void CSession::AnswerTableRequest(QvComm2::CMessage& message) {
    const std::string table = message.GetFieldText(1);
    const std::string request = message.GetFieldText(2);
    CRequestText head;
    head.Fs("220").Gs(table).Us(request);
    std::vector<std::string> frames;
    // A file and the catalog are answered in blocks of their own, whatever their conditions look like.
    if (m_config.tables && table != "CATALOG" && table != "FILES") {
        std::lock_guard<std::mutex> lock(m_marketLock);
        if (AnswerHistoryRequest(*m_config.tables, message, frames)) {
            SendAllAbout(table, frames);
            return;
        }
    }
    // The condition after the request: RS field US operator and value ("!" a version, ">" a lower bound).
    std::string condition;
    for (int i = 3; i < message.GetFieldCount(); ++i)
        if (message.GetByte(i) == '\x1f') condition = FieldOf(message, i);
    if (table == "FILES") {
        const long long id =
            condition.size() > 1 && condition[0] == '=' ? std::atoll(condition.c_str() + 1) : -1;
        const STableInfo* info = m_config.tables ? m_config.tables->Info("FILES_INFO") : nullptr;
        const int nameField = info ? info->Number({"I_FULLNAME"}) : -1;
        const SFields row = m_config.tables ? m_config.tables->Row("FILES_INFO", id) : SFields();
        const auto name = nameField < 0 ? row.end() : row.find(nameField);
        std::string bytes;
        if (name != row.end() && ReadServedFile(name->second, bytes))
            AppendFileBlocks(head, bytes, id, frames);
    } else if (table == "CATALOG") {
        const std::string document = m_config.tables ? m_config.tables->GetCatalogDocument() : std::string();
        // A client that has the catalog's version gets the end of the answer alone.
        const bool current = m_config.catalogBlob.empty() && m_config.tables &&
                             condition == "!" + m_config.tables->GetCatalogVersion();
        if ((!document.empty() || !m_config.catalogBlob.empty()) && !current) {
            std::string text = m_config.catalogBlob;
            if (text.empty()) {
                std::vector<BYTE> packed;
                Win32::Pack(std::vector<BYTE>(document.begin(), document.end()), packed);
                text.assign(packed.begin(), packed.end());
            }
            // Two blocks an answer, so that a catalog takes several answers.
            constexpr std::size_t kBlock = 4096;
            int block = 0;
            for (std::size_t at = 0; at < text.size();) {
                CRequestText answer = head;
                for (int i = 0; i < 2 && at < text.size(); ++i, at += kBlock)
                    answer.Gs(nullptr).Rs("3").UsNumber(block++, true).Rs("4").Us(text.substr(at, kBlock));
                frames.push_back(Frame(answer));
            }
        }
    } else if (m_config.tables) {
        // "> number" asks for the rows past that transaction id; a date bound is taken as all rows.
        const STableInfo* info = m_config.tables->Info(table);
        const int txField = info ? info->Number({"I_TXID"}) : -1;
        const bool byTransaction =
            condition.size() > 1 && condition[0] == '>' && condition.find('.') == std::string::npos;
        const long long since = byTransaction ? std::atoll(condition.c_str() + 1) : 0;
        // "=" and "!" ask for the rows whose field of that number has, or has not, the value.
        std::vector<std::pair<int, std::string>> matches;
        for (int i = 4; i < message.GetFieldCount(); ++i) {
            const std::string text = FieldOf(message, i);
            if (message.GetByte(i) == '\x1f' && message.GetByte(i - 1) == '\x1e' && !text.empty() &&
                (text[0] == '=' || text[0] == '!'))
                matches.emplace_back(message.GetIntField(i - 1), text);
        }
        const auto matching = [&matches](const SFields& row) {
            for (const auto& [field, test] : matches) {
                const auto value = row.find(field);
                const bool equal = value != row.end() && value->second == test.substr(1);
                if (equal != (test[0] == '=')) return false;
            }
            return true;
        };
        for (const SFields& row : RowsOf(table)) {
            if (byTransaction && txField >= 0) {
                const auto tx = row.find(txField);
                if (tx == row.end() || std::atoll(tx->second.c_str()) <= since) continue;
            }
            if (!matching(row)) continue;
            CRequestText answer = head;
            answer.Gs(nullptr);
            for (const auto& [number, value] : row) answer.RsNumber(number, true).Us(value);
            frames.push_back(Frame(answer));
        }
    }
    CRequestText end = head;
    frames.push_back(Frame(end));
    SendAllAbout(table, frames);
}

// A row request comes back as the server's row message once it is stored; transactions and tables
// the catalog does not know are taken and not answered.
void CSession::EchoRowRequest(QvComm2::CMessage& message) {
    if (!m_config.tables) return;
    const std::string table = message.GetFieldText(1);
    const STableInfo* info = m_config.tables->Info(table);
    if (!info) return;
    const int code = message.GetCode();
    std::int64_t key = message.GetInt64Field(2);
    if ((code == 2 || code == 3) && m_config.unansweredTables.count(table)) return;
    // A slow server: the answer to a new row or a change, whatever it is, comes that much later.
    if ((code == 2 || code == 3) && m_config.answerDelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_config.answerDelayMs));
    if (code == 1) {
        if (m_config.tables->Remove(table, key)) SendAbout(table, RowFrame(1, table, key, {}));
        return;
    }
    SFields fields;
    int number = -1;
    for (int i = 3; i < message.GetFieldCount(); ++i) {
        if (message.GetByte(i) == '\x1e') {
            number = message.GetIntField(i);
        } else if (message.GetByte(i) == '\x1f' && number >= 0) {
            fields[number] = message.GetFieldText(i);
            number = -1;
        }
    }
    // A refusal of the scenario answers with its text, and nothing is stored.
    for (const SStep& step : Scenario())
        if ((code == 2 || code == 3) && Refuses(step, table, fields)) {
            SendFrame(StatusFrame(507, step.bytes));
            return;
        }
    if (info->transaction) {
        if (code != 2) return;
        // A refused request is told as a server message, which the terminal shows.
        const std::string refusal =
            CheckOrderDocument(table, *info, fields, m_config.signedOrders, m_config.orderSignerAuthority);
        if (!refusal.empty()) {
            SendFrame(StatusFrame(507, refusal));
            return;
        }
        // An order request: the desk makes its rows, which go out as the server's own.
        std::vector<SMarketChange> changes;
        COrderDesk desk(*m_config.tables);
        const bool accepted = table == "COMPLEX_TRANSFER" ? desk.TransferLots(*info, fields, changes)
                                                          : desk.Accept(table, fields, m_login, changes);
        if (accepted) {
            FollowOrders(changes);
            std::string batch;
            for (const SMarketChange& change : changes)
                Queue(batch, change.table, RowFrame(change.code, change.table, change.key, change.fields));
            Flush(batch);
        } else if (!desk.GetRefusal().empty()) {
            SendFrame(StatusFrame(507, desk.GetRefusal()));
        }
        return;
    }
    // Content rows stay with the upload they belong to until it ends; the server echoes none.
    if (code == 2 && table == "FILES") {
        KeepUploadRow(*info, fields);
        return;
    }
    if (code == 2 && std::string(message.GetFieldText(2)).empty()) key = m_config.tables->NextKey(table);
    fields.erase(0);
    if (code == 2 && table == "FILES_INFO") AcceptUpload(*info, fields);
    if (code == 3 && table == "FILES_INFO") EndUpload(*info, key, fields);
    // A signed document stays on the server: its deletion (I_FLAG 3) is refused, the row unchanged.
    if (code == 3 && table == "FILES_INFO") {
        const int flag = info->Number({"I_FLAG"});
        const int status = info->Number({"I_STATUS"});
        const SFields stored = m_config.tables->Row(table, key);
        const auto signedStatus = stored.find(status);
        if (flag >= 0 && fields.count(flag) && fields[flag] == "3" && signedStatus != stored.end() &&
            signedStatus->second == "166") {
            SendFrame(StatusFrame(507, "Подписанный документ не удаляется."));
            return;
        }
        // A client's agreement carries its signature of the document, which the authority checks.
        if (const std::string refusal = CheckAgreement(*info, stored, fields); !refusal.empty()) {
            SendFrame(StatusFrame(507, refusal));
            return;
        }
    }
    // A conditional order belongs to the client of the login that placed it, and waits.
    if (code == 2 && (info->type == 14 || info->type == 15)) {
        const COrderDesk desk(*m_config.tables);
        const int client = info->Number({"I_CLIENT_NAME"});
        if (client >= 0 && !fields.count(client)) fields[client] = desk.ClientOfLogin(m_login);
        desk.CompleteConditional(*info, fields);
    }
    // A client's new request that names no state waits for the broker's answer.
    if (code == 2 && info->type == 19)
        if (const int state = info->Number({"I_ORDER_CONDITION"}); state >= 0 && !fields.count(state))
            fields[state] = RequestWaitingState(table);
    // A ruble transfer is answered once, confirmed (14) or refused (27) while it waits; any later answer
    // is refused and the request stays as answered first.
    if (code == 3 && table == kTransferTable) {
        const int state = info->Number({"I_ORDER_CONDITION"});
        const auto answer = state >= 0 ? fields.find(state) : fields.end();
        if (answer != fields.end() && (answer->second == "14" || answer->second == "27")) {
            const SFields stored = m_config.tables->Row(table, key);
            const auto held = stored.find(state);
            if (held == stored.end() || held->second != kTransferWaiting) {
                SendFrame(StatusFrame(507, "Запрос " + std::to_string(key) +
                                               (stored.empty() ? " не найден." : " уже рассмотрен.")));
                return;
            }
        }
    }
    if (code == 2 && table == "MESSAGES") StampMessage(*info, fields);
    // A new liquidity list is numbered by its key, the number its coefficients name it by.
    if (code == 2 && table == "LIQUIDITY_LISTS")
        if (const int list = info->Number({"I_LIQUIDITY_LIST"}); list >= 0)
            fields[list] = std::to_string(key);
    m_config.tables->Set(table, key, fields);
    SendAbout(table, RowFrame(code, table, key, m_config.tables->Row(table, key)));
    if (code == 2 && table == "MESSAGES") AnswerMessage(*info, fields);
    if (code == 2 && table == "QV_CHANGEPORTFOLIO") {
        std::vector<SMarketChange> moved;
        COrderDesk(*m_config.tables).ChangePortfolio(m_config.tables->Row(table, key), moved);
        std::string batch;
        for (const SMarketChange& change : moved)
            Queue(batch, change.table, RowFrame(change.code, change.table, change.key, change.fields));
        Flush(batch);
    }
    if (code == 2 && (table == "DEL_ORDERS" || table == "QVORDER" || table == "QV_CLOSEPOSITIONS")) {
        std::vector<SMarketChange> cancelled;
        COrderDesk desk(*m_config.tables);
        const SFields request = m_config.tables->Row(table, key);
        if (table == "DEL_ORDERS")
            desk.CancelMatching(request, cancelled);
        else if (table == "QVORDER")
            desk.SetOrderCondition(request, cancelled);
        else
            desk.ClosePositions(request, cancelled);
        FollowOrders(cancelled);
        std::string batch;
        for (const SMarketChange& change : cancelled)
            Queue(batch, change.table, RowFrame(change.code, change.table, change.key, change.fields));
        Flush(batch);
    }
}

void CSession::EndLoad() {
    {
        std::lock_guard<std::mutex> lock(m_loadLock);
        if (m_loaded) return;
        m_loaded = true;
    }
    m_loadDone.notify_all();
    if (m_config.bookRate > 0 && m_config.books && !m_bookFeed.joinable())
        m_bookFeed = std::thread([this] { WalkBooks(); });
    if (m_config.rate <= 0 || !m_config.tables || m_feed.joinable()) return;
    std::int64_t key = 0;
    SFields fields;
    const bool generated = m_config.tables->NextChange(m_config.feedTable, 0, key, fields);
    m_feed = std::thread([this, generated] { generated ? Feed() : Walk(); });
}

// The stops of the instruments whose last price moved; their changes join the moves.
void CSession::WatchStops(std::vector<SMarketChange>& changes) {
    std::vector<SMarketChange> fired;
    COrderDesk desk(*m_config.tables);
    for (const SMarketChange& change : changes) {
        const STableInfo* info = m_config.tables->Info(change.table);
        if (!info || info->type != 1) continue;
        const auto name = change.fields.find(info->Number({"I_NAME", "I_SECCODE"}));
        const auto last = change.fields.find(info->Number({"I_LAST"}));
        if (name == change.fields.end() || last == change.fields.end()) continue;
        desk.WatchStops(info->market, name->second, std::atof(last->second.c_str()), fired);
    }
    changes.insert(changes.end(), fired.begin(), fired.end());
    FollowOrders(changes);
}

void CSession::FollowOrders(std::vector<SMarketChange>& changes) {
    if (!m_config.books) return;
    m_config.books->FollowOrders(
        [this](const std::string& table, const std::string& code) { return WantedBook(table, code); },
        changes);
}

// The random walk of the demo market at the configured rate of quote moves, sent in steps of 10 ms.
void CSession::Walk() {
    CMarketWalk walk(*m_config.tables, static_cast<std::uint32_t>(std::time(nullptr)));
    m_config.tables->NoteWalkStart(std::time(nullptr));
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t moved = 0;
    std::vector<SMarketChange> changes;
    auto wanted = [this](const std::string& table, const SFields& row) { return Wanted(table, row); };
    std::string batch;
    while (!m_closing && ::WaitForSingleObject(m_stopEvent, 0) != WAIT_OBJECT_0) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto due = static_cast<std::uint64_t>(elapsed * m_config.rate);
        {
            std::lock_guard<std::mutex> lock(m_marketLock);
            for (; moved < due && !m_closing; ++moved) {
                changes.clear();
                if (!walk.Step(wanted, changes)) break;
                WatchStops(changes);
                for (const SMarketChange& change : changes)
                    if (change.code == 3 ||
                        Wanted(change.table, m_config.tables->Row(change.table, change.key)))
                        Queue(batch, change.table,
                              RowFrame(change.code, change.table, change.key, change.fields));
            }
            Flush(batch);
        }
        moved = std::max(moved, due);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool CSession::WantedBook(const std::string& table, const std::string& code) {
    std::lock_guard<std::mutex> lock(m_requestsLock);
    if (!m_started.count(table)) return false;
    const auto requests = m_instrumentRequests.find(table);
    if (requests == m_instrumentRequests.end()) return false;
    for (const auto& [number, requested] : requests->second)
        if (requested == code) return true;
    return false;
}

// The books' moves at the configured rate, sent in steps of 10 ms; a book nobody asked for stays still.
void CSession::WalkBooks() {
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t moved = 0;
    std::vector<SMarketChange> changes;
    auto wanted = [this](const std::string& table, const std::string& code) {
        return WantedBook(table, code);
    };
    while (!m_closing && ::WaitForSingleObject(m_stopEvent, 0) != WAIT_OBJECT_0) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto due = static_cast<std::uint64_t>(elapsed * m_config.bookRate);
        // A step's moves go out as one unit, as the quotes' walk sends them.
        std::string batch;
        for (; moved < due && !m_closing; ++moved) {
            changes.clear();
            if (!m_config.books->Step(wanted, changes)) break;
            for (const SMarketChange& change : changes)
                Queue(batch, change.table, RowFrame(change.code, change.table, change.key, change.fields));
        }
        Flush(batch);
        moved = std::max(moved, due);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void CSession::TickServerTime() {
    const STableInfo* info = m_config.tables ? m_config.tables->Info(kServerTimeTable) : nullptr;
    if (!info) return;
    const int boardField = info->Number({"TRADEBOARD"});
    const int timeField = info->Number({"I_DATETIME"});
    if (boardField < 0 || timeField < 0) return;
    do {
        char now[32];
        const std::time_t clock = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&clock, &local);
        std::strftime(now, sizeof now, "%d.%m.%Y %H:%M:%S", &local);
        std::string batch;
        for (const SFields& row : m_config.tables->Rows(kServerTimeTable)) {
            const auto board = row.find(boardField);
            if (board == row.end() || !WantedBook(kServerTimeTable, board->second)) continue;
            const std::int64_t key = std::atoll(row.at(0).c_str());
            const SFields fields = {{timeField, now}};
            m_config.tables->Set(kServerTimeTable, key, fields);
            Queue(batch, kServerTimeTable, RowFrame(3, kServerTimeTable, key, fields));
        }
        Flush(batch);
    } while (Pause(1000));
}

bool CSession::AwaitLoad() {
    std::unique_lock<std::mutex> lock(m_loadLock);
    while (!m_loaded && !m_closing) m_loadDone.wait_for(lock, std::chrono::milliseconds(50));
    return m_loaded && !m_closing;
}

// Changes of the generated rows at the configured rate, sent in steps of 10 ms.
void CSession::Feed() {
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t sent = 0;
    std::string batch;
    while (!m_closing && ::WaitForSingleObject(m_stopEvent, 0) != WAIT_OBJECT_0) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto due = static_cast<std::uint64_t>(elapsed * m_config.rate);
        for (; sent < due && !m_closing; ++sent) {
            std::int64_t key = 0;
            SFields fields;
            if ((m_config.changes > 0 && sent >= static_cast<std::uint64_t>(m_config.changes)) ||
                !m_config.tables->NextChange(m_config.feedTable, sent, key, fields)) {
                Flush(batch);
                return;
            }
            m_config.tables->Set(m_config.feedTable, key, fields);
            Queue(batch, m_config.feedTable, RowFrame(3, m_config.feedTable, key, fields));
        }
        Flush(batch);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void CSession::Login(QvComm2::CMessage& message) {
    bool accepted;
    if (message.GetFieldCount() == 3) {
        // FS "100" GS "1" US certificate text FS: the text must name the certificate the client
        // showed in the handshake.
        const std::string name = m_tls ? m_tls->PeerCommonName() : std::string();
        accepted = !name.empty() && name == message.GetFieldText(2);
    } else {
        // FS "100" GS "1" US user US password FS
        const std::string user = message.GetFieldText(2);
        const std::string password = message.GetFieldText(3);
        m_login = user;
        const auto found = m_config.users.find(user);
        std::lock_guard<std::mutex> lock(g_passwordsLock);
        const auto changed = g_changedPasswords.find(user);
        if (changed != g_changedPasswords.end())
            accepted = changed->second == password;
        else
            accepted = m_config.users.empty() || (found != m_config.users.end() && found->second == password);
    }
    const std::string answer = StatusFrame(accepted ? 1 : 2);
    Write(answer.data(), static_cast<int>(answer.size()), true);
    if (accepted) {
        const auto own = m_config.scenarioFor.find(m_login);
        if (own != m_config.scenarioFor.end()) {
            m_scenario = &own->second;
            for (const SStep& step : own->second)
                if (step.kind == SStep::Data) {
                    SFields& row = m_ownRows[step.table][step.key];
                    row = step.fields;
                    row[0] = std::to_string(step.key);
                }
        }
        m_loggedIn = true;
        NoteLogin(m_login);
    } else {
        Close();
    }
}

bool CSession::Pause(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (m_closing || ::WaitForSingleObject(m_stopEvent, 0) == WAIT_OBJECT_0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::size_t CSession::PlayLeadingFrames() {
    std::size_t played = 0;
    for (const SStep& step : Scenario()) {
        if (step.kind == SStep::Frame) {
            Write(step.bytes.data(), static_cast<int>(step.bytes.size()), true);
        } else if (step.kind == SStep::Status) {
            const std::string frame = StatusFrame(step.number, step.bytes);
            Write(frame.data(), static_cast<int>(frame.size()), true);
        } else if (step.kind != SStep::Data && step.kind != SStep::Refuse) {
            // Data rows are the tables' starting rows, in place before any session: they do not end
            // the frames that go out before the client's first request.
            break;
        }
        ++played;
    }
    return played;
}

void CSession::PlayScenario(std::size_t from) {
    const std::vector<SStep>& scenario = Scenario();
    std::size_t repeatFrom = scenario.size();
    for (std::size_t index = from;; ++index) {
        if (index >= scenario.size()) {
            if (repeatFrom >= scenario.size()) return;
            index = repeatFrom;
        }
        const SStep& step = scenario[index];
        if (m_closing) return;
        switch (step.kind) {
            case SStep::Frame:
                Write(step.bytes.data(), static_cast<int>(step.bytes.size()), true);
                break;
            case SStep::Pause:
                if (!Pause(step.number)) return;
                break;
            case SStep::Status: {
                const std::string frame = StatusFrame(step.number, step.bytes);
                Write(frame.data(), static_cast<int>(frame.size()), true);
                break;
            }
            case SStep::Ping: {
                CRequestText text;
                text.Fs("100").Gs("50");
                const std::string frame = Frame(text);
                Write(frame.data(), static_cast<int>(frame.size()), true);
                break;
            }
            case SStep::Compress:
                SwitchCompressionOn();
                break;
            case SStep::Close:
                Close();
                return;
            case SStep::AwaitLoad:
                if (!AwaitLoad()) return;
                break;
            case SStep::Start:
                StartServedTable(step.table);
                break;
            case SStep::Insert:
            case SStep::Change:
            case SStep::Partial:
            case SStep::Delete:
            case SStep::Clear:
                PlayRow(step);
                break;
            case SStep::Repeat:
                repeatFrom = index + 1;
                break;
            case SStep::Follow: {
                std::lock_guard<std::mutex> lock(m_followLock);
                m_follows.emplace_back(step.table, step.bytes);
                if (!m_follower.joinable() && m_config.tables)
                    m_follower = std::thread([this] { FollowPositions(); });
                break;
            }
            case SStep::Data:
            case SStep::Refuse:
                break;
        }
    }
}

void CSession::PlayRow(const SStep& step) {
    CServerTables* tables = m_config.tables;
    int code = 0;
    switch (step.kind) {
        case SStep::Insert:
            code = 2;
            break;
        case SStep::Change:
            code = 3;
            break;
        case SStep::Partial:
            code = 5;
            break;
        case SStep::Delete:
            code = 1;
            if (tables) tables->Remove(step.table, step.key);
            break;
        default:
            code = 4;
            if (tables) tables->Clear(step.table);
            break;
    }
    const std::int64_t key = step.key != SStep::kNextKey ? step.key
                             : tables                    ? tables->NextKey(step.table)
                                                         : 1;
    SFields fields = step.fields;
    for (auto& [number, value] : fields) value = ExpandTime(value);
    if (tables && (code == 2 || code == 3)) tables->Set(step.table, key, fields);
    SendAbout(step.table, RowFrame(code, step.table, key, fields));
}

std::vector<SFields> CSession::RowsOf(const std::string& table) const {
    std::vector<SFields> rows = m_config.tables ? m_config.tables->Rows(table) : std::vector<SFields>();
    const auto own = m_ownRows.find(table);
    if (own == m_ownRows.end()) return rows;
    std::map<std::int64_t, SFields> merged;
    for (SFields& row : rows) merged[std::atoll(row[0].c_str())] = std::move(row);
    for (const auto& [key, row] : own->second) merged[key] = row;
    rows.clear();
    for (auto& [key, row] : merged) rows.push_back(std::move(row));
    return rows;
}

}  // namespace market_sim
