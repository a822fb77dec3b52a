// The talking system's file notices: the size in bytes, kilobytes and megabytes, each rounded up.
#include "terminal/messaging/ui/TSConsoleDlg.h"

#include <gtest/gtest.h>

namespace {

TEST(TSConsole, FileNoticesRoundTheSizeUpToKilobytesAndMegabytes) {
    const struct {
        ULONG size;
        const char* text;
    } cases[] = {{0, "a.pdf 0/0/0"},          {1, "a.pdf 1/1/1"},       {1024, "a.pdf 1024/1/1"},
                 {1025, "a.pdf 1025/2/1"},    {1048576, "a.pdf 1048576/1024/1"},
                 {1500000, "a.pdf 1500000/1465/2"}, {5242879, "a.pdf 5242879/5120/5"}};
    for (const auto& c : cases)
        EXPECT_EQ(TSConsoleDlg::SizeText("%s %d/%d/%d", "a.pdf", c.size), c.text) << c.size;
}

}  // namespace
