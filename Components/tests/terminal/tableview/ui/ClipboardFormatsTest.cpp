/*
 * Checks the clipboard from inside the program and from another process. The first test puts text
 * and Csv links in one call, reads the formats back and then tries the open and close lock, so its
 * steps share one clipboard and depend on their order. The second needs the xcb platform; on
 * another one it runs its own executable again under xvfb-run and takes the exit code as the
 * result.
 */
#include "terminal/tableview/ui/ClipboardFormats.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/UiSupport.h"
#include "platform/text/Text.h"
#include "platform/ui/Clipboard.h"

namespace {

// The cell texts keep their terminating zero; the locale block is Russian.
TEST(ClipboardFormats, TextLinksAndLocaleArePutInOneGoAndReadBack) {
    const std::string text = "Газпром\t160\nСбербанк\t250.5";
    const std::string links = "= TESSAMAR_1|QUOTES!'I_LAST.TQBR.GAZP'";
    ASSERT_EQ(ClipboardPutTextAndCsv(text, links, nullptr), 1);
    // ClipboardGetText appends to the string and does not replace it, which the starting "x"
    // brings out.
    std::string read = "x";
    ASSERT_EQ(ClipboardGetText(read, nullptr), 1);
    EXPECT_EQ(read, "x" + text + std::string(1, '\0'));
    int size = 0;
    ASSERT_EQ(ClipboardGetTextSize(size, nullptr), 1);
    EXPECT_EQ(size, static_cast<int>(text.size()) + 1);
    std::string block;
    ASSERT_TRUE(GetClipboardBlock(RegisterClipboardFormatA("Csv"), block));
    EXPECT_EQ(block, links + std::string(1, '\0'));
    // The block still holds the links here. A size of 4 afterwards shows that GetClipboardBlock
    // replaces the old content.
    ASSERT_TRUE(GetClipboardBlock(CF_LOCALE, block));
    ASSERT_EQ(block.size(), 4u);
    DWORD locale = 0;
    std::memcpy(&locale, block.data(), 4);
    EXPECT_EQ(locale, 25u);

    // Registering a name again gives the same id, so writer and reader can each look the format up
    // by name.
    EXPECT_EQ(RegisterClipboardFormatA("Csv"), RegisterClipboardFormatA("Csv"));
    EXPECT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr)) << "one writer at a time";
    // The put fails with 0 while the clipboard is held open, even by the same program, so
    // CloseClipboard must come before the next put.
    EXPECT_EQ(ClipboardPutText("y", nullptr), 0);
    EXPECT_TRUE(CloseClipboard());
    ASSERT_EQ(ClipboardPutText("только текст", nullptr), 1);
    EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormatA("Csv")))
        << "a put empties the clipboard";
}

// Another X client (xclip) reads the text in UTF-8. Offscreen, the test runs itself again under a
// virtual X server.
TEST(ClipboardFormats, AnotherXClientReadsTheCopiedText) {
    if (QGuiApplication::platformName() != "xcb") {
        // The variable marks the child run. Without it, a child that again had another platform
        // would start a further copy of itself.
        if (std::getenv("TESSAMAR_CLIPBOARD_UNDER_X") ||
            std::system("command -v xclip >/dev/null 2>&1") != 0 ||
            std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no X server or no xclip";
        const std::string self = QCoreApplication::applicationFilePath().toStdString();
        // The filter limits the child to this one test, and the quotes keep a path with spaces in
        // one piece.
        const std::string command =
            "TESSAMAR_CLIPBOARD_UNDER_X=1 QT_QPA_PLATFORM=xcb xvfb-run -a '" + self +
            "' --gtest_filter=ClipboardFormats.AnotherXClientReadsTheCopiedText >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return;
    }
    const std::string text = "Газпром\t160\nСбербанк";
    ASSERT_EQ(ClipboardPutTextAndCsv(text, "= TESSAMAR_1|Q!'I_LAST.TQBR.GAZP'", nullptr), 1);
    // The program keeps serving the selection while xclip asks for it.
    const auto read = [](const QStringList& arguments) {
        QProcess xclip;
        xclip.start("xclip", arguments);
        // Blocking in QProcess::waitForFinished would stop this process from answering the request
        // that xclip waits on.
        testing_support::WaitUntil([&] { return xclip.state() == QProcess::NotRunning; }, 10000);
        return xclip.readAllStandardOutput().toStdString();
    };
    EXPECT_EQ(read({"-o", "-selection", "clipboard"}), platform::text::Cp1251ToUtf8(text));
    // TARGETS asks the owner of the selection which formats it offers, so the Csv block must be
    // announced next to the text.
    const std::string targets = read({"-o", "-selection", "clipboard", "-t", "TARGETS"});
    EXPECT_NE(targets.find("Csv"), std::string::npos) << targets;
}

}  // namespace
