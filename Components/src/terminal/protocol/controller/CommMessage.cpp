#include "terminal/protocol/controller/CommMessage.h"

#include "terminal/protocol/comm/Message.h"

namespace QvController {

CCommMessageSingleMessage::CCommMessageSingleMessage(QvComm2::CMessage* message)
    : CCommMessage(KindSingleMessage), m_message(message) {
    m_message->AddRef();
}

CCommMessageSingleMessage::~CCommMessageSingleMessage() { m_message->Release(); }

// Every message of the batch lives in its arena and needs nothing done to it: its memory goes with
// the arena, and the batch's reference with the batch.
CCommMessageBatch::~CCommMessageBatch() = default;

void CCommMessageBatch::Add(QvComm2::CMessage& message) {
    // A message of the arena is the connection thread's alone until the batch is handed over.
    if (message.GetArena() == &m_arena) {
        message.AddRefUnshared();
        m_entries.push_back({&message, nullptr});
    } else {
        m_entries.push_back({m_arena.Place(message), nullptr});
    }
}

void CCommMessageBatch::Add(std::unique_ptr<CCommMessage> item) {
    m_entries.push_back({nullptr, std::move(item)});
}

bool CCommMessageBatch::Next(QvComm2::CMessage*& message, CCommMessage*& item) {
    if (m_next == m_entries.size()) return false;
    const SEntry& entry = m_entries[m_next++];
    message = entry.message;
    item = entry.item.get();
    return true;
}

}  // namespace QvController
