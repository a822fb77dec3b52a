/*
 * Draws a hundred identities and checks their fixed bits, that no two are equal, and that a null
 * pointer is refused.
 */
#include "platform/kernel/Uuid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

TEST(Uuid, FreshIdentitiesAreRandomVersionFourWithTheStandardVariant) {
    static_assert(sizeof(UUID) == 16);
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        UUID uuid{};
        ASSERT_EQ(UuidCreate(&uuid), RPC_S_OK);
        EXPECT_EQ(uuid.Data3 >> 12, 4);
        // The top two bits are 10, so this byte lies between 0x80 and 0xBF.
        EXPECT_EQ(uuid.Data4[0] >> 6, 2);
        seen.insert(std::string(reinterpret_cast<const char*>(&uuid), sizeof uuid));
    }
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_EQ(UuidCreate(nullptr), RPC_S_UUID_NO_ADDRESS);
}
