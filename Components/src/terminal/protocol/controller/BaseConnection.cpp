/*
 * Gathers the messages and events of the connection thread into one batch and hands it to the
 * controller as a whole, and sends the controller's requests plain or wrapped in a 500 envelope.
 * Events join the same batch as messages, so the controller sees both in the order they arose. The
 * batch is made on first use, handed over when a read is finished or the batch is full, and then
 * started anew. A disconnect hands over the rest at once.
 */
#include "terminal/protocol/controller/BaseConnection.h"

#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/protocol/controller/CommMessage.h"

namespace QvController {

CBaseConnection::CBaseConnection(IConnectionOwner& controller) : m_controller(&controller) {}

// The join stands in this class's own destructor because m_batch and the overrides that the
// connection thread uses are gone once it returns.
CBaseConnection::~CBaseConnection() { JoinInDestructor(); }

void CBaseConnection::Post(std::unique_ptr<CCommMessage> item) {
    // Called for its side effect: after a hand-over m_batch is null, and this makes the next one.
    GetFrameArena();
    m_batch->Add(std::move(item));
}

void CBaseConnection::PostBatch() {
    if (!m_batch || m_batch->GetCount() == 0) return;
    // The arena is handed over while this object still owns the batch; the move below leaves
    // m_batch null.
    m_batch->GetArena().HandOver();
    m_controller->Post(std::move(m_batch), GetStopEvent().GetHandle());
}

// A batch grows to the end of what the socket gave, or to its bound, which a batch's message only
// reaches once handled.
void CBaseConnection::OnFramesRead(bool whole) {
    if (whole || (m_batch && m_batch->GetCount() >= kBatchMessages)) PostBatch();
}

QvComm2::CFrameArena* CBaseConnection::GetFrameArena() {
    if (!m_batch) m_batch = std::make_unique<CCommMessageBatch>();
    return &m_batch->GetArena();
}

bool CBaseConnection::Login(const char* password) {
    // The exchange sets the flag and reads its old value in one step, so of two simultaneous
    // callers just one sends. The flag stays set if the login fails and is cleared by
    // OnDisconnected.
    if (m_loginSent.exchange(true)) return false;
    return LoginWithPassword(password);
}

bool CBaseConnection::SendRequest(const std::string& text, bool envelope) {
    if (envelope) return SendEnvelope(text);
    return Write(text.data(), static_cast<int>(text.size()), true);
}

bool CBaseConnection::SendEnvelope(const std::string& text) {
    // A lone FS is both front and back, so the size test is needed too; it also keeps size() - 2
    // below from wrapping around.
    if (text.size() < 2 || text.front() != CRequestText::FS || text.back() != CRequestText::FS) return false;
    const std::string& login = GetLoginInfo().user;
    std::string envelope;
    envelope.reserve(text.size() + 128);
    envelope += CRequestText::FS;
    envelope += "500";
    envelope += CRequestText::GS;
    envelope += "qv";
    envelope += CRequestText::US;
    // The user "ann" becomes "ann.ann.qv".
    envelope += login + "." + login + ".qv";
    envelope += CRequestText::US;
    envelope += "1";
    envelope += CRequestText::GS;
    if (m_controller->HasSecurity()) {
        // The framing FS bytes stay outside the encryption; the envelope supplies its own.
        const std::string inner = text.substr(1, text.size() - 2);
        std::string payload;
        std::vector<BYTE> signature;
        if (!m_controller->EncryptDecrypt(inner, payload, true, &signature)) return false;
        // The payload is one field: provider output that could end or split it goes nowhere.
        if (payload.empty() || !CRequestText::IsFieldText(payload.data(), payload.size())) return false;
        envelope += "3";
        envelope += CRequestText::GS;
        envelope += payload;
        envelope += CRequestText::FS;
        const std::string masked = "*password change*";
        // The record is made before the write, so it also exists for an envelope whose write
        // fails. A password change is logged with the mask in place of its text.
        m_controller->LogSentMessage(
            envelope, QvComm2::IsPasswordChange(text.data(), text.size()) ? &masked : &inner, &signature);
    } else {
        envelope += "1";
        envelope += CRequestText::GS;
        // Copies from behind the leading FS to the end, so the request's closing FS also closes
        // the envelope.
        envelope.append(text, 1, std::string::npos);
        if (!QvComm2::IsPasswordChange(text.data(), text.size()))
            m_controller->LogSentMessage(envelope, nullptr, nullptr);
    }
    return Write(envelope.data(), static_cast<int>(envelope.size()), true);
}

bool CBaseConnection::SendCompressionRequest(int mode) {
    if (mode == 1) return RequestCompression();
    if (mode == 2) return RequestCompressionWithParameters();
    return false;
}

bool CBaseConnection::OnMessage(QvComm2::CMessage& message) {
    // An envelope is an item of its own: the controller may serve it ahead of the rest.
    if (message.GetCode() == 500) {
        auto* own = new QvComm2::CMessage(message);
        auto item = std::make_unique<CCommMessageSingleMessage>(own);
        // Gives up the reference that came with new; from here the item keeps the copy alive.
        own->Release();
        Post(std::move(item));
        return true;
    }
    GetFrameArena();
    m_batch->Add(message);
    return true;
}

// Without SSL the compression request goes out here, after a login result of 0; with SSL it goes
// out in OnSecured. The two conditions exclude each other, so one connection does not ask in both
// places.
bool CBaseConnection::OnLoginResult(int result) {
    // On the wire before the controller hears of the login.
    if (result == 0 && !UsesSsl()) SendCompressionRequest(m_compressionMode);
    Post(std::make_unique<CCommMessageLoginComplete>(result));
    return true;
}

void CBaseConnection::OnDisconnected() {
    m_loginSent = false;
    Post(std::make_unique<CCommMessage>(CCommMessage::KindDisconnected));
    // The batch does not wait for another OnFramesRead, so the last messages and the disconnect
    // reach the controller together.
    PostBatch();
}

bool CBaseConnection::OnSecured() {
    if (UsesSsl()) SendCompressionRequest(m_compressionMode);
    Post(std::make_unique<CCommMessage>(CCommMessage::KindSecured));
    return true;
}

bool CBaseConnection::OnRecognizeLogin(const char* text) {
    Post(std::make_unique<CCommMessageRecognizeLogin>(text));
    return true;
}

}  // namespace QvController
