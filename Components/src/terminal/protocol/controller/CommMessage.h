#pragma once

#include <string>

namespace QvComm2 {
class CMessage;
}

namespace QvController {

// One item the connection thread hands to its controller's queue: a received message or an event of
// the connection. Whoever takes it from the queue deletes it through this base.
class CCommMessage {
public:
    enum Kind {
        KindSingleMessage = 0,
        KindLoginComplete = 1,
        KindDisconnected = 2,
        KindRecognizeLogin = 5,
        KindSecured = 6,
    };

    explicit CCommMessage(int kind) : m_kind(kind) {}
    virtual ~CCommMessage() = default;
    CCommMessage(const CCommMessage&) = delete;
    CCommMessage& operator=(const CCommMessage&) = delete;

    int GetKind() const { return m_kind; }

private:
    int m_kind;
};

// Holds one reference on the message from construction to destruction.
class CCommMessageSingleMessage : public CCommMessage {
public:
    explicit CCommMessageSingleMessage(QvComm2::CMessage* message);
    ~CCommMessageSingleMessage() override;
    QvComm2::CMessage* GetMessage() const { return m_message; }

private:
    QvComm2::CMessage* m_message;
};

class CCommMessageLoginComplete : public CCommMessage {
public:
    // 0 accepted, 1 refused.
    explicit CCommMessageLoginComplete(int result) : CCommMessage(KindLoginComplete), m_result(result) {}
    int GetResult() const { return m_result; }

private:
    int m_result;
};

class CCommMessageRecognizeLogin : public CCommMessage {
public:
    explicit CCommMessageRecognizeLogin(const char* text)
        : CCommMessage(KindRecognizeLogin), m_text(text ? text : "") {}
    std::string GetText() const { return m_text; }

private:
    std::string m_text;
};

}  // namespace QvController
