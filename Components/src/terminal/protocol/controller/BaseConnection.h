#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/protocol/comm/Client.h"

namespace QvController {

class CCommMessage;
class CCommMessageBatch;

// What the connection needs of its controller. The base controller implements it.
class IConnectionOwner {
public:
    virtual ~IConnectionOwner() = default;
    // On the connection thread: queues the item. While the queue is full it waits for room or for
    // the stop event; an item posted while stopping is still queued.
    virtual void Post(std::unique_ptr<CCommMessage> item, HANDLE stopEvent) = 0;
    // True while a security context is open.
    virtual bool HasSecurity() = 0;
    // Encrypts and signs (`encrypt`) or decrypts and verifies `input` through the security context;
    // the signature goes to `signature` when given. Throws the context's exceptions.
    virtual bool EncryptDecrypt(const std::string& input, std::string& output, bool encrypt,
                                std::vector<BYTE>* signature) = 0;
    // The security log's record of a sent envelope; `plain` and `signature` together or not at all.
    virtual void LogSentMessage(const std::string& envelope, const std::string* plain,
                                const std::vector<BYTE>* signature) = 0;
};

// The connection thread of one server controller: every message and event it raises becomes an
// item of the controller's queue, and the controller's requests leave through it, plain or in the
// "500" envelope.
class CBaseConnection : public QvComm2::CClient {
public:
    explicit CBaseConnection(IConnectionOwner& controller);
    ~CBaseConnection() override;

    std::string GetName() const override { return "QvController::CBaseConnection"; }

    // The first password login of a run; later calls send nothing. Null: the stored password.
    bool Login(const char* password);

    bool SendRequest(const std::string& text, bool envelope);
    // `text` is one whole request, FS to FS. With a security context its inside is sent encrypted;
    // provider output that is not field text (0x00 or a separator byte) is refused, never framed.
    virtual bool SendEnvelope(const std::string& text);
    // 1 the plain request, 2 the one with parameters, anything else nothing.
    virtual bool SendCompressionRequest(int mode);

    // 2 when the server's "UseBinary" setting is on, else 1; set before each connect.
    void SetCompressionMode(int mode) { m_compressionMode = mode; }
    int GetCompressionMode() const { return m_compressionMode; }

protected:
    bool OnMessage(QvComm2::CMessage& message) override;
    bool OnLoginResult(int result) override;
    void OnDisconnected() override;
    bool OnSecured() override;
    bool OnRecognizeLogin(const char* text) override;
    QvComm2::CFrameArena* GetFrameArena() override;
    void OnFramesRead(bool whole) override;

private:
    // A batch goes to the controller at the latest with this many messages.
    static constexpr std::size_t kBatchMessages = 4096;

    bool UsesSsl() const { return GetSecuritySettings().useSSL != 0; }
    // Into the batch being filled, behind its messages.
    void Post(std::unique_ptr<CCommMessage> item);
    // Hands the batch being filled to the controller. Never while a message is handled: the
    // connection thread still holds the message, in the batch's arena.
    void PostBatch();

    IConnectionOwner* m_controller;
    // Connection thread only.
    std::unique_ptr<CCommMessageBatch> m_batch;
    int m_compressionMode = 1;
    std::atomic<bool> m_loginSent{false};
};

}  // namespace QvController
