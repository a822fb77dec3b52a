// Talking-system messages assembled from their blocks, and the conversations that hold them.
#include "terminal/messaging/TSMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SBlock {
    int number;
    const char* text;
};

STSMessagePart Part(int number, int count, const std::string& text, int kind = STSMessagePart::kReceived,
                    const char* date = "17.12.2026") {
    STSMessagePart part;
    part.id = 10;
    part.messageNumber = 500;
    part.code1 = 7;
    part.code2 = 3;
    part.kind = kind;
    part.time = "10:15:00";
    part.date = date;
    part.blockCount = count;
    part.blockNumber = number;
    part.text = text;
    return part;
}

std::string Name(int code) { return code == 7 ? "Клиент 7" : code == 3 ? "Оператор" : "?"; }

TEST(TSMessage, AssemblesBlocksIntoHeaderBodyAndFullText) {
    struct SCase {
        const char* name;
        std::vector<SBlock> blocks;
        int count;
        int kind;
        const char* date;
        const char* body;
        const char* header;
    };
    const SCase cases[] = {
        {"in order",
         {{1, "A"}, {2, "B"}, {3, "C"}},
         3,
         1,
         "17.12.2026",
         "ABC",
         "17.12.2026 10:15:00 Клиент 7:"},
        {"out of order",
         {{3, "C"}, {1, "A"}, {2, "B"}},
         3,
         1,
         "17.12.2026",
         "ABC",
         "17.12.2026 10:15:00 Клиент 7:"},
        {"first of three is the last one",
         {{3, "C"}},
         3,
         1,
         "17.12.2026",
         "(...)C",
         "17.12.2026 10:15:00 Клиент 7:"},
        {"gap in the middle", {{1, "A"}, {3, "C"}}, 3, 1, "", "A(...)C", "10:15:00 Клиент 7:"},
        {"missing end", {{1, "A"}, {2, "B"}}, 3, 2, "", "AB(...)", "10:15:00 Оператор:"},
        // The position counts blocks held, not block numbers: every later block is off by one too.
        {"missing start", {{2, "B"}, {3, "C"}}, 3, 2, "", "(...)B(...)C", "10:15:00 Оператор:"},
        {"repeat replaces", {{1, "A"}, {2, "x"}, {2, "B"}}, 2, 1, "", "AB", "10:15:00 Клиент 7:"},
        {"file notice shows no gaps", {{2, "B"}}, 3, 4, "", "B", "10:15:00 Оператор:"},
        {"no blocks yet", {}, 0, 1, "", "", ":"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        STSMessage message;
        if (c.blocks.empty()) {
            EXPECT_EQ(message.GetBody(), "");
            continue;
        }
        for (const SBlock& block : c.blocks)
            message.MergePart(Part(block.number, c.count, block.text, c.kind, c.date), Name);
        EXPECT_EQ(message.GetBody(), c.body);
        EXPECT_EQ(message.GetHeader(), c.header);
        EXPECT_EQ(message.GetFullText(), std::string(c.header) + " " + c.body);
    }
}

TEST(TSMessage, FirstBlockSetsIdentityAndLastSetsFlags) {
    STSMessage message;
    STSMessagePart first = Part(2, 2, "B");
    first.unread = 1;
    first.fileLink = 4;
    message.MergePart(first, Name);
    STSMessagePart second = Part(1, 5, "A", STSMessagePart::kSent, "01.01.2000");
    second.id = 99;
    second.code1 = 8;
    second.unread = 0;
    second.fileLink = 0;
    message.MergePart(second, Name);
    EXPECT_EQ(message.id, 10);
    EXPECT_EQ(message.code1, 7);
    EXPECT_EQ(message.name1, "Клиент 7");
    EXPECT_EQ(message.name2, "Оператор");
    EXPECT_EQ(message.kind, STSMessagePart::kReceived);
    EXPECT_EQ(message.blockCount, 2);
    EXPECT_EQ(message.date, "17.12.2026");
    EXPECT_EQ(message.unread, 0);
    EXPECT_EQ(message.fileLink, 0);
}

TEST(TSMsgHolder, FilesBlocksByConversationAndMessageNumber) {
    CTSMsgHolder holder(Name);
    holder.AddPart(Part(2, 2, "B"));
    STSMessagePart other = Part(1, 1, "other");
    other.id = 5;
    other.messageNumber = 501;
    holder.AddPart(other);
    STSMessagePart first = Part(1, 2, "A");
    first.id = 11;
    holder.AddPart(first);
    STSMessagePart elsewhere = Part(1, 1, "Z");
    elsewhere.code1 = 9;
    holder.AddPart(elsewhere);
    // The answer the user sent in the same second carries the same number: a message of its own.
    STSMessagePart answer = Part(1, 1, "reply");
    answer.id = 30;
    answer.kind = STSMessagePart::kSent;
    holder.AddPart(answer);

    ASSERT_EQ(holder.GetConversations().size(), 2u);
    const CTSMsgHolder::Conversation* conversation = holder.FindConversation(7);
    ASSERT_NE(conversation, nullptr);
    ASSERT_EQ(conversation->size(), 3u);
    // Ordered by id: the message of id 5 comes before the one of id 10, whose id its first block set.
    EXPECT_EQ(conversation->begin()->GetBody(), "other");
    EXPECT_EQ(std::next(conversation->begin())->id, 10);
    EXPECT_EQ(std::next(conversation->begin())->GetBody(), "AB");
    EXPECT_EQ(std::prev(conversation->end())->GetBody(), "reply");
    EXPECT_EQ(std::prev(conversation->end())->kind, STSMessagePart::kSent);
}

TEST(TSMsgHolder, RemovesMessagesAndEmptiedConversations) {
    CTSMsgHolder holder(Name);
    holder.AddPart(Part(1, 1, "A"));
    EXPECT_FALSE(holder.RemoveConversation(42));
    EXPECT_EQ(holder.GetConversations().size(), 1u);

    STSMessage unknown;
    unknown.code1 = 7;
    unknown.messageNumber = 12345;
    EXPECT_TRUE(holder.RemoveMessage(unknown));
    EXPECT_EQ(holder.FindConversation(7)->size(), 1u);

    STSMessage held = *holder.FindConversation(7)->begin();
    EXPECT_TRUE(holder.RemoveMessage(held));
    EXPECT_EQ(holder.FindConversation(7), nullptr);
    EXPECT_FALSE(holder.RemoveMessage(held));

    holder.AddPart(Part(1, 1, "A"));
    EXPECT_TRUE(holder.RemoveConversation(7));
    EXPECT_TRUE(holder.GetConversations().empty());
}

// A local copy numbered after a deletion must stay a message of its own.
TEST(TSMsgHolder, LocalIdsNeverRepeatAfterDeletions) {
    CTSMsgHolder holder(Name);
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) {
        STSMessagePart local = Part(1, 1, "local " + std::to_string(i), STSMessagePart::kSent);
        local.id = holder.NextLocalId();
        local.messageNumber = local.id;
        ids.push_back(local.id);
        holder.AddPart(local);
        if (i == 1) holder.RemoveMessage(*holder.FindConversation(7)->begin());
    }
    EXPECT_NE(ids[0], ids[2]);
    EXPECT_NE(ids[1], ids[2]);
    EXPECT_NE(ids[2], -1);
    const CTSMsgHolder::Conversation* conversation = holder.FindConversation(7);
    ASSERT_NE(conversation, nullptr);
    ASSERT_EQ(conversation->size(), 2u);
    EXPECT_EQ(conversation->begin()->GetBody(), "local 1");
    EXPECT_EQ(std::next(conversation->begin())->GetBody(), "local 2");
}

// A conversation reads in time order whatever came first: the server's history, the terminal's own
// notices (with the server's time of their file) and copies of what the user sent (no date: they
// are the latest), a late message of an earlier hour. Within one second the server's messages come
// by id before the terminal's own, those in the order they were made.
TEST(TSMsgHolder, KeepsEachConversationInTimeOrder) {
    struct SMessage {
        int id;  // negative: the terminal's own
        const char* date;
        const char* time;
        const char* text;
    };
    const SMessage arrivals[] = {
        {1, "15.12.2026", "09:00:00", "утро"},      {-2, "15.12.2026", "10:00:00", "Отправка файла"},
        {3, "15.12.2026", "09:01:40", "позже"},     {-3, "", "10:00:05", "копия"},
        {2, "14.12.2026", "18:30:00", "вчера"},     {4, "15.12.2026", "10:00:00", "в ту же секунду"},
        {5, "01.01.2027", "00:00:00", "новый год"}, {9, "не дата", "12:00:00", "без даты"},
    };
    CTSMsgHolder holder(Name);
    for (const SMessage& m : arrivals) {
        STSMessagePart part =
            Part(1, 1, m.text, m.id < 0 ? STSMessagePart::kSent : STSMessagePart::kReceived, m.date);
        part.id = m.id;
        part.messageNumber = 100 + m.id;
        part.time = m.time;
        holder.AddPart(part);
    }
    std::vector<std::string> shown;
    for (const STSMessage& message : *holder.FindConversation(7)) shown.push_back(message.GetBody());
    EXPECT_EQ(shown, (std::vector<std::string>{"вчера", "утро", "позже", "в ту же секунду", "Отправка файла",
                                               "копия", "новый год", "без даты"}));
}

}  // namespace
