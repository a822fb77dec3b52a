/*
 * Assembles messages from numbered blocks and files them by conversation and time. AddPart looks
 * for a held message with the same number and kind: a match takes the block through MergePart,
 * otherwise a new message gets its stamp and enters the set. The set sorts by stamp and id, so
 * both have to be settled before the insert.
 */
#include "terminal/messaging/TSMessage.h"

#include <algorithm>
#include <cstdio>

void STSMessage::MergePart(const STSMessagePart& part, const TSNameResolver& names) {
    if (id == -1) id = part.id;
    if (messageNumber == -1) messageNumber = part.messageNumber;
    // The name is looked up together with the code, so later blocks do not look it up again.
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
    // The map sorts by block number, so blocks may arrive in any order.
    blocks[part.blockNumber] = part.text;
    // Unlike the fields above, these two follow the latest block merged.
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
    // Blocks 1 and 2 of 3 leave last at 2, so the text ends in "(...)".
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

namespace {

// "dd.mm.yyyy" and "hh:mm:ss" as yyyymmddhhmmss; false when the date does not read so.
bool ReadStamp(const std::string& date, const std::string& time, long long& stamp) {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    char end = 0;
    // The extra %c catches text after the year: it would make the count 4, and the date is
    // refused.
    if (std::sscanf(date.c_str(), "%2d.%2d.%4d%c", &day, &month, &year, &end) != 3 || day < 1 || day > 31 ||
        month < 1 || month > 12)
        return false;
    // An unreadable time counts as midnight; the date alone still gives a stamp.
    if (std::sscanf(time.c_str(), "%2d:%2d:%2d", &hour, &minute, &second) != 3) hour = minute = second = 0;
    // 05.03.2024 14:07:09 becomes 20240305140709. The 100LL makes the whole sum 64-bit, which a
    // value of this size needs.
    stamp = ((((year * 100LL + month) * 100 + day) * 100 + hour) * 100 + minute) * 100 + second;
    return true;
}

}  // namespace

void CTSMsgHolder::AddPart(const STSMessagePart& part) {
    Conversation& conversation = m_conversations[part.code1];
    // Each side numbers its messages by its own clock: a received message and a sent one of one
    // conversation may share a number.
    const auto held = std::find_if(conversation.begin(), conversation.end(), [&](const STSMessage& message) {
        return message.messageNumber == part.messageNumber && message.kind == part.kind;
    });
    if (held != conversation.end()) {
        // What orders the set (stamp and id) was set with the first block and stays.
        const_cast<STSMessage&>(*held).MergePart(part, m_names);
        return;
    }
    STSMessage message;
    message.MergePart(part, m_names);
    // Borrowing the latest stamp puts a message with a local id behind the server's messages of
    // that second.
    if (!ReadStamp(message.date, message.time, message.stamp))
        message.stamp = conversation.empty() ? 0 : conversation.rbegin()->stamp;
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
    // An emptied conversation goes too, so its key no longer shows up in GetConversations.
    if (messages.empty()) m_conversations.erase(conversation);
    return true;
}

const CTSMsgHolder::Conversation* CTSMsgHolder::FindConversation(int key) const {
    const auto conversation = m_conversations.find(key);
    return conversation == m_conversations.end() ? nullptr : &conversation->second;
}
