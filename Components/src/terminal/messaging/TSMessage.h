#pragma once
// A talking-system message as its MESSAGES rows bring it: every row is one numbered block of the
// message that I_MESSAGE names. STSMessage assembles the blocks of one message; CTSMsgHolder keeps the
// conversations, keyed by the first client code, each a set of messages in time order.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>

// One block, as the console hands it in.
struct STSMessagePart {
    enum EKind { kReceived = 1, kSent = 2, kFileNotice = 4 };

    int id = -1;             // I_RID of the block
    int messageNumber = -1;  // I_MESSAGE
    int code1 = -1;          // conversation key: I_CODE_FROM, or -2 for a message to several contacts
    int code2 = -1;          // I_CLIENT_NAME
    int kind = kReceived;
    std::string time;
    std::string date;
    int blockCount = 0;
    int blockNumber = 0;  // from 1
    std::string text;
    int unread = 0;
    int fileLink = 0;  // link number of the announced file of a file notice
};

// The display name of a client code; the program gives the "clients_list" dictionary's text.
using TSNameResolver = std::function<std::string(int code)>;

struct STSMessage {
    static constexpr int kKindUnknown = 3;

    int id = -1;
    int messageNumber = -1;
    int code1 = -1;
    int code2 = -1;
    int kind = kKindUnknown;
    std::string name2;
    std::string name1;
    std::string time;
    std::string date;
    int blockCount = 0;
    std::map<int, std::string> blocks;
    int fileLink = 0;
    int unread = 0;
    // Its place in the conversation, set when it is filed: its date and time as yyyymmddhhmmss.
    long long stamp = 0;

    // Whether the terminal made it (a copy of a sent message, a notice): its id names no server row.
    bool IsLocal() const { return id < 0; }

    // Fills only what is still unset, so the first block gives the identity and later ones add text;
    // a repeated block number replaces the earlier text.
    void MergePart(const STSMessagePart& part, const TSNameResolver& names = {});

    // The blocks joined, with "(...)" where blocks are missing (never for a file notice).
    std::string GetBody() const;
    // "date time name:" (no date, no blank before the time); the author is name 1 of a received
    // message and name 2 of every other kind.
    std::string GetHeader() const;
    std::string GetFullText() const;
};

// The set orders by time; within one second the server's messages by id, then the terminal's own in
// the order it made them. A message of an id already there keeps the earlier record.
struct STSMessageInTimeOrder {
    bool operator()(const STSMessage& a, const STSMessage& b) const {
        const auto place = [](const STSMessage& m) {
            return std::tuple(m.stamp, m.IsLocal(), m.IsLocal() ? -m.id : m.id);
        };
        return place(a) < place(b);
    }
};

class CTSMsgHolder {
public:
    using Conversation = std::set<STSMessage, STSMessageInTimeOrder>;

    explicit CTSMsgHolder(TSNameResolver names = {}) : m_names(std::move(names)) {}

    // A new message takes its place by its date and time; one whose date and time do not read as
    // such (the terminal's copy of a sent message has no date) is the conversation's latest.
    void AddPart(const STSMessagePart& part);
    bool RemoveConversation(int key);
    // False only when the message's conversation does not exist.
    bool RemoveMessage(const STSMessage& message);

    const std::map<int, Conversation>& GetConversations() const { return m_conversations; }
    const TSNameResolver& GetNames() const { return m_names; }
    const Conversation* FindConversation(int key) const;

    // Ids for messages the terminal makes itself (a copy of a sent message, a notice): counted
    // apart from the server's, so one never takes the number of a held message.
    int NextLocalId() { return --m_lastLocalId; }

private:
    TSNameResolver m_names;
    std::map<int, Conversation> m_conversations;
    int m_lastLocalId = -1;
};
