#include "terminal/protocol/controller/CommMessage.h"

#include "terminal/protocol/comm/Message.h"

namespace QvController {

CCommMessageSingleMessage::CCommMessageSingleMessage(QvComm2::CMessage* message)
    : CCommMessage(KindSingleMessage), m_message(message) {
    m_message->AddRef();
}

CCommMessageSingleMessage::~CCommMessageSingleMessage() { m_message->Release(); }

}  // namespace QvController
