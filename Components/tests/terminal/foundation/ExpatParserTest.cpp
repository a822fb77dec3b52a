/*
 * Feeds documents to a parser subclass that records its callbacks as one UTF-16 string, then
 * compares that string. Parse may be called many times with successive blocks, and Finish ends the
 * document and reports one cut short. The tests cover block sizes, error texts and a handler that
 * throws.
 */
#include "terminal/foundation/ExpatParser.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "terminal/foundation/Exception.h"

namespace {

// Writes every event as it arrives, in UTF-16.
class Recorder : public Win32::CExpatParser {
public:
    std::u16string events;
    bool throwOnEnd = false;

protected:
    void OnStartElement(const char16_t* name, const char16_t** attributes) override {
        events += u"<" + std::u16string(name);
        // Attributes arrive as name and value pointers in turn, ended by a null, hence the step of
        // two.
        for (; *attributes; attributes += 2)
            events += u" " + std::u16string(attributes[0]) + u"=" + attributes[1];
        events += u">";
    }
    void OnEndElement(const char16_t* name) override {
        // Throws before recording, so the failed event leaves no trace in the string.
        if (throwOnEnd) throw std::runtime_error("handler failed");
        events += u"</" + std::u16string(name) + u">";
    }
    // The text comes with a length, and one run may arrive in several pieces; appending them makes
    // the result independent of the splitting.
    void OnCharacterData(const char16_t* text, int length) override { events.append(text, length); }
};

}  // namespace

TEST(ExpatParser, BlocksOfAnySizeGiveTheSameUtf16Events) {
    // "Ёж" in windows-1251, the euro sign and a character reference beyond the code page.
    const std::string doc =
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a \xC6=\"\xA8\x88\">x&#x4E2D;</a>";
    const std::u16string expected = u"<a Ж=Ё€>x\u4E2D</a>";
    // Whole, byte by byte and in sevens: the small blocks cut through tags and the character
    // reference, so the parser must carry its state between calls.
    for (size_t block : {doc.size(), size_t{1}, size_t{7}}) {
        Recorder parser;
        for (size_t pos = 0; pos < doc.size(); pos += block)
            ASSERT_TRUE(parser.Parse(doc.data() + pos, std::min(block, doc.size() - pos)));
        ASSERT_TRUE(parser.Finish());
        EXPECT_EQ(parser.events, expected) << block;
    }
}

TEST(ExpatParser, ErrorTextHasExpatsWordsAndTheLine) {
    Recorder parser;
    const std::string doc = "<a>\n\n<b>\n</a>";
    EXPECT_FALSE(parser.Parse(doc.data(), doc.size()));
    EXPECT_EQ(parser.GetErrorText(), "mismatched tag Line: 4");

    Recorder cut;
    // An open element is no error while more input may follow; Finish is what turns it into one.
    EXPECT_TRUE(cut.Parse("<a>", 3));
    EXPECT_FALSE(cut.Finish());
    EXPECT_EQ(cut.GetErrorText(), "no element found Line: 1");
}

TEST(ExpatParser, HandlerExceptionLeavesParseAndStopsTheDocument) {
    Recorder parser;
    parser.throwOnEnd = true;
    EXPECT_THROW(parser.Parse("<a><b/><c/></a>", 15), std::runtime_error);
    EXPECT_EQ(parser.events, u"<a><b>");  // nothing after the failed handler
    // The parser stays stopped after the exception, so even well-formed input is refused.
    EXPECT_FALSE(parser.Parse("<d/>", 4));
}
