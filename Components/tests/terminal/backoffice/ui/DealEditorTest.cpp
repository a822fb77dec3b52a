// The deal entry's quantity, read exactly as typed.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>

#include "terminal/backoffice/ui/DealEditor.h"

TEST(DealQuantity, IsReadExactlyWithItsMultiplier) {
    // Python: int(Decimal("0.05") * 1000000), int(Decimal("2") * 1000), ...; 2**31 is beyond the column.
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
        {"0.05M", 50000},
        {"2t", 2000},
        {"1.5M", 1500000},
        {"250T", 250000},
        {"700", 700},
        {"0,1m", 100000},
        {"2147483647", 2147483647},
        {"abc", std::nullopt},
        {"2147483648", std::nullopt},
        {"2148M", std::nullopt},
        {"1.2.3", std::nullopt},
        {"-5", std::nullopt},
        {"M", std::nullopt},
        {"1 000", 1000},
        {"1 500T", 1500000},
        {"1.0000005M", std::nullopt},  // half a piece: refused, not rounded
        {"12abc", std::nullopt},
    };
    for (const auto& [text, pieces] : cases) EXPECT_EQ(ParseDealQuantity(text), pieces) << text;
}
