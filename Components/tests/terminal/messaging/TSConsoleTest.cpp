// The talking system's file notices: the size in bytes, kilobytes or megabytes, whichever fits.
#include "terminal/messaging/ui/TSConsoleDlg.h"

#include <gtest/gtest.h>

namespace {

TEST(TSConsole, FileNoticesGiveTheSizeInTheUnitThatFitsIt) {
    const struct {
        ULONG size;
        const char* text;
    } cases[] = {{0, "a.pdf 0 байт"},       {1023, "a.pdf 1023 байт"},       {1024, "a.pdf 1.0 КБ"},
                 {4523, "a.pdf 4.4 КБ"},    {1048575, "a.pdf 1024.0 КБ"},    {1048576, "a.pdf 1.0 МБ"},
                 {1500000, "a.pdf 1.4 МБ"}, {4294967295u, "a.pdf 4096.0 МБ"}};
    for (const auto& c : cases) EXPECT_EQ(TSConsoleDlg::SizeText("%s %s", "a.pdf", c.size), c.text) << c.size;
}

}  // namespace
