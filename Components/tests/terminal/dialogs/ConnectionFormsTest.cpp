/*
 * Checks the helpers behind the connection dialogs against tables of inputs: the port text, the
 * caption built from the server's name and its last host, and the saved-password setting.
 */
#include "terminal/dialogs/ConnectionForms.h"

#include <gtest/gtest.h>

// The value and the length both count: 00080 passes as 80, 00000 fails as zero, and 65536 fails by
// one. Signs and blanks are refused, not skipped.
TEST(ConnectionForms, PortsAreOneTo65535InDigitsOnly) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {{"1", true},      {"2900", true},    {"65535", true},  {"00080", true},
                 {"", false},      {"0", false},      {"00000", false}, {"65536", false},
                 {"99999", false}, {"123456", false}, {" 80", false},   {"80 ", false},
                 {"+80", false},   {"-1", false},     {"8a", false},    {"0x50", false}};
    for (const auto& c : cases) EXPECT_EQ(IsValidPortText(c.text), c.valid) << "[" << c.text << "]";
}

TEST(ConnectionForms, CaptionNamesTheAddressOnlyWhileLastHostIndexesTheList) {
    SConnectionSettings connection;
    EXPECT_EQ(BuildConnectionCaption("Сервер", connection), "Сервер");
    connection.hosts = {{"a", 1, "Основной"}, {"b", 2, "Резервный"}};
    const struct {
        int lastHost;
        const char* caption;
    } cases[] = {{0, "Сервер Основной"}, {1, "Сервер Резервный"}, {2, "Сервер"}, {-1, "Сервер"}};
    // LastHost is a zero-based index, so with two hosts 2 is already past the end and leaves the
    // bare name.
    for (const auto& c : cases) {
        connection.LastHost = c.lastHost;
        EXPECT_EQ(BuildConnectionCaption("Сервер", connection), c.caption) << c.lastHost;
    }
    for (const int value : {-1, 3, 5}) EXPECT_EQ(NormalizeSavePasswd(value), 0) << value;
    for (const int value : {0, 1, 2}) EXPECT_EQ(NormalizeSavePasswd(value), value) << value;
}
