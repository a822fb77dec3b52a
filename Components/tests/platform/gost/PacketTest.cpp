// The signed packet's layout, and lengths that do not fit the bytes.

#include "platform/gost/Packet.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<BYTE>;

TEST(SignedPacket, LaysOutBothLengthsLittleEndianBeforeThePayloadAndTheSignature) {
    const Bytes packet = platform::gost::BuildPacket("abc", 3, {0xEE, 0xFF});
    // Two four-byte lengths, 3 and 2, come first, so the payload starts at offset 8 and the
    // signature at 8 + 3 = 11.
    EXPECT_EQ(packet, (Bytes{3, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 'c', 0xEE, 0xFF}));
    Bytes payload, signature;
    ASSERT_TRUE(platform::gost::ParsePacket(packet, payload, signature));
    EXPECT_EQ(payload, (Bytes{'a', 'b', 'c'}));
    EXPECT_EQ(signature, (Bytes{0xEE, 0xFF}));
    // An empty payload still has its length field, so the signature starts directly at offset 8.
    EXPECT_EQ(platform::gost::BuildPacket("", 0, {7}), (Bytes{0, 0, 0, 0, 1, 0, 0, 0, 7}));
}

TEST(SignedPacket, RefusesLengthsTheBytesDoNotHold) {
    struct Case {
        const char* what;
        Bytes packet;
        bool parses;
    };
    // Spare bytes are accepted: 8 + 1 + 1 = 10 of 11 are used. With both lengths at their largest,
    // the 32-bit sum would wrap to 6, which nine bytes would seem to hold.
    const Case cases[] = {
        {"no room for the lengths", {1, 0, 0, 0, 0, 0, 0}, false},
        {"one byte short", {2, 0, 0, 0, 1, 0, 0, 0, 'a', 'b'}, false},
        {"bytes to spare", {1, 0, 0, 0, 1, 0, 0, 0, 'a', 'b', 'c'}, true},
        // 8 + 0xFFFFFFF8 + 0x10 is 0x10 in 32 bits, which these bytes would hold.
        {"lengths whose sum wraps in 32 bits",
         {0xF8, 0xFF, 0xFF, 0xFF, 0x10, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         false},
        {"both lengths at their largest", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1}, false},
    };
    for (const Case& c : cases) {
        // The outputs start non-empty, so a refusal that cleared the payload would be noticed.
        Bytes payload{9}, signature{9};
        EXPECT_EQ(platform::gost::ParsePacket(c.packet, payload, signature), c.parses) << c.what;
        if (!c.parses) {
            EXPECT_EQ(payload, Bytes{9}) << c.what << ": the parts are left as they were";
        }
    }
}

}  // namespace
