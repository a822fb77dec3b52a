#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "terminal/protocol/comm/Message.h"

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
        KindBatch = 7,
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

// What the connection thread received in one or more reads of the socket, in order: messages in an
// arena of the batch, and the events and envelopes between them as items of their own. The
// connection thread fills it and hands it over whole; the GUI thread takes its entries one by one.
class CCommMessageBatch : public CCommMessage {
public:
    CCommMessageBatch() : CCommMessage(KindBatch) {}
    ~CCommMessageBatch() override;

    QvComm2::CFrameArena& GetArena() { return m_arena; }
    // Takes a reference on a message of the arena, on the thread that placed it and before the batch
    // is handed over; one that lives elsewhere is copied into the arena. A message of a batch lives
    // as long as the batch, whatever references are taken on it.
    void Add(QvComm2::CMessage& message);
    void Add(std::unique_ptr<CCommMessage> item);
    std::size_t GetCount() const { return m_entries.size(); }
    std::size_t GetRemaining() const { return m_entries.size() - m_next; }
    // The next entry, a message or an item (the other null); false after the last.
    bool Next(QvComm2::CMessage*& message, CCommMessage*& item);
    // The items `take` picks go to `to` in order; their entries stay, empty.
    template <class F, class Queue>
    void TakeItems(F&& take, Queue& to) {
        for (std::size_t i = m_next; i < m_entries.size(); ++i)
            if (m_entries[i].item && take(*m_entries[i].item)) to.push_back(std::move(m_entries[i].item));
    }

private:
    struct SEntry {
        QvComm2::CMessage* message = nullptr;
        std::unique_ptr<CCommMessage> item;
    };
    // Goes after the messages, whose memory it holds.
    QvComm2::CFrameArena m_arena;
    std::vector<SEntry> m_entries;
    std::size_t m_next = 0;
};

// The entries an item carries: those of a batch, or itself.
inline std::size_t EntriesOf(const CCommMessage& item) {
    return item.GetKind() == CCommMessage::KindBatch ? static_cast<const CCommMessageBatch&>(item).GetCount()
                                                     : 1;
}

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
