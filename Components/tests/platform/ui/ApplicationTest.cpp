#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/ScopedVariable.h"
#include "platform/kernel/Locale.h"

namespace {

// On a desktop with a decimal comma Qt puts the whole of the user's locale in force when it makes its
// application (here done by hand). From the window layer's application on, numbers read and write
// with a point, while the text's locale and the separators the user is shown stay the user's.
TEST(Application, NumbersKeepThePointWhileTheRestOfTheUsersLocaleStays) {
    const testing_support::ScopedVariable user("LC_ALL", "ru_RU.UTF-8");
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "ru_RU.UTF-8")) GTEST_SKIP() << "no ru_RU.UTF-8 locale here";
    std::string written, ctype;
    double read = 0;
    int scanned = 0;
    double scannedValue = 0;
    {
        int argc = 1;
        char name[] = "platform_ui_tests";
        char* argv[] = {name, nullptr};
        platform::ui::Application application(argc, argv);
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", 1234.5);
        written = text;
        read = std::strtod("0.25", nullptr);
        scanned = std::sscanf("55.55", "%lf", &scannedValue);
        ctype = std::setlocale(LC_CTYPE, nullptr);
    }
    char separator[8] = {};
    const int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator);
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(written, "1234.50");
    EXPECT_DOUBLE_EQ(read, 0.25);
    EXPECT_EQ(scanned, 1);
    EXPECT_DOUBLE_EQ(scannedValue, 55.55);
    EXPECT_EQ(ctype, "ru_RU.UTF-8");
    EXPECT_EQ(length, 2);
    EXPECT_STREQ(separator, ",") << "the user's own separator is still read";
}

}  // namespace
