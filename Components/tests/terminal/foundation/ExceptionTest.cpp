/*
 * Checks what the exception classes keep and show: their texts, the system message for an error
 * code, and the message box of the e-mail exception. The box is replaced by a handler that records
 * its arguments in globals, so nothing appears on the screen.
 */
#include "terminal/foundation/Exception.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/kernel/Error.h"
#include "platform/kernel/MessageBox.h"

using Win32::CException;
using Win32::CWin32Exception;

TEST(Exceptions, AbsentTextsReadAsNull) {
    // Null pointers read as the word "NULL", so callers can print the result without a check; an
    // empty string stays empty.
    CException e(nullptr, nullptr);
    EXPECT_STREQ(e.GetWhere(), "NULL");
    EXPECT_STREQ(e.GetMessage(), "NULL");
    CException empty("", "");
    EXPECT_STREQ(empty.GetWhere(), "");
}

TEST(Exceptions, CopyOutlivesTheOriginal) {
    auto original = std::make_unique<CException>("CEvent::Set()", "Ошибка");
    CException copy(*original);
    // The original is destroyed before the copy is read, so a copy that merely shared its texts
    // would now point to freed memory.
    original.reset();
    EXPECT_STREQ(copy.GetWhere(), "CEvent::Set()");
    EXPECT_STREQ(copy.GetMessage(), "Ошибка");
}

TEST(Exceptions, Win32ExceptionCarriesTheCodeAndTheSystemText) {
    CWin32Exception success("X::Y", ERROR_SUCCESS);
    EXPECT_EQ(success.GetErrorCode(), 0u);
    EXPECT_STREQ(success.GetMessage(), "The operation completed successfully.\r\n");
    CWin32Exception notFound("X::Y", ERROR_FILE_NOT_FOUND);
    EXPECT_STREQ(notFound.GetMessage(), "The system cannot find the file specified.\r\n");
    EXPECT_STREQ(notFound.GetWhere(), "X::Y");
}

TEST(Exceptions, UnknownCodeGivesTheTextOfTheFailedLookUp) {
    const std::string text = Win32::FormatErrorMessage(0x7654321);
    EXPECT_NE(text.find("cannot find message text"), std::string::npos);
}

namespace {
std::string g_text, g_caption;
UINT g_type;
// The handler is a plain function with no context argument, so it passes what it saw through the
// globals above. IDOK stands for the user's answer.
int Capture(HWND, const char* text, const char* caption, UINT type) {
    g_text = text, g_caption = caption, g_type = type;
    return IDOK;
}
}  // namespace

TEST(Exceptions, EmailSenderExceptionShowsAnEmptyCaption) {
    auto previous = platform::SetMessageBoxHandler(&Capture);
    CEmailSenderException e("535 Authentication failed");
    e.ShowMessageBox(nullptr);
    // Restored before the checks, so later tests in the process do not inherit the recorder.
    platform::SetMessageBoxHandler(previous);
    EXPECT_EQ(g_caption, "");
    EXPECT_EQ(g_text, "535 Authentication failed");
    EXPECT_EQ(g_type, MB_OK | MB_ICONERROR);
}
