#include "terminal/messaging/TSMessage.h"

#include <algorithm>

void STSMessage::MergePart(const STSMessagePart& part, const TSNameResolver& names) {
    if (id == -1) id = part.id;
    if (messageNumber == -1) messageNumber = part.messageNumber;
    if (code1 == -1) {
        code1 = part.code1;
        name1 = names ? names(code1) : std::string();
    }
    if (code2 == -1) {
        code2 = part.code2;
        name2 = names ? names(code2) : std::string();
    }
    if (kind == kKindUnknown) kind = part.kind;
    if (time.empty()) time = part.time;
    if (date.empty()) date = part.date;
    if (blockCount == 0) blockCount = part.blockCount;
    blocks[part.blockNumber] = part.text;
    fileLink = part.fileLink;
    unread = part.unread;
}

std::string STSMessage::GetBody() const {
    const bool marksGaps = kind != STSMessagePart::kFileNotice;
    std::string body;
    int expected = 1;
    int last = 0;
    for (const auto& [number, text] : blocks) {
        if (number != expected && marksGaps) body += "(...)";
        body += text;
        last = number;
        ++expected;
    }
    if (last != blockCount && marksGaps) body += "(...)";
    return body;
}

std::string STSMessage::GetHeader() const {
    std::string header;
    if (!date.empty()) header += date + " ";
    header += time + " ";
    header += (kind == STSMessagePart::kReceived ? name1 : name2) + ":";
    return header;
}

std::string STSMessage::GetFullText() const { return GetHeader() + " " + GetBody(); }

void CTSMsgHolder::AddPart(const STSMessagePart& part) {
    Conversation& conversation = m_conversations[part.code1];
    // Each side numbers its messages by its own clock: a received message and a sent one of one
    // conversation may share a number.
    const auto held = std::find_if(conversation.begin(), conversation.end(), [&](const STSMessage& message) {
        return message.messageNumber == part.messageNumber && message.kind == part.kind;
    });
    if (held != conversation.end()) {
        // The id that orders the set is already set and stays.
        const_cast<STSMessage&>(*held).MergePart(part, m_names);
        return;
    }
    STSMessage message;
    message.MergePart(part, m_names);
    conversation.insert(std::move(message));
}

bool CTSMsgHolder::RemoveConversation(int key) { return m_conversations.erase(key) > 0; }

bool CTSMsgHolder::RemoveMessage(const STSMessage& message) {
    const auto conversation = m_conversations.find(message.code1);
    if (conversation == m_conversations.end()) return false;
    Conversation& messages = conversation->second;
    const auto held = std::find_if(messages.begin(), messages.end(), [&](const STSMessage& m) {
        return m.messageNumber == message.messageNumber && m.kind == message.kind;
    });
    if (held != messages.end()) messages.erase(held);
    if (messages.empty()) m_conversations.erase(conversation);
    return true;
}

const CTSMsgHolder::Conversation* CTSMsgHolder::FindConversation(int key) const {
    const auto conversation = m_conversations.find(key);
    return conversation == m_conversations.end() ? nullptr : &conversation->second;
}
