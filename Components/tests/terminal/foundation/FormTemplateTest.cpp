// The templates of transaction forms and order documents: placeholders replaced once each, values
// escaped in HTML forms (read back by Python's HTML parser), lists for the page's script (read back
// by a script engine), and the market sections switched.
#include "terminal/foundation/FormTemplate.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/foundation/FileHandle.h"

namespace {

// Replacement goes through the text once and does not look at inserted values again. A value that
// contains its own placeholder would otherwise never stop being replaced. A name without its
// closing "#" is ordinary text and stays.
TEST(FormTemplate, ReplacesEveryPlaceholderOnceAndLeavesOthersAsWritten) {
    const struct {
        const char* text;
        const char* name;
        const char* value;
        const char* expected;
    } cases[] = {
        {"#I_PRICE# и #I_PRICE#", "I_PRICE", "101.5", "101.5 и 101.5"},
        {"#I_PRICE#", "I_PRICE", "#I_PRICE#", "#I_PRICE#"},  // the value is not searched again
        {"#I_PRICE##I_PRICE#", "I_PRICE", "##", "####"},     // nor the value with what follows it
        {"#I_CONTRACT# #I_PRICE", "I_CONTRACT", "", " #I_PRICE"},
        {"#I_PRICE#", "I_QUANTITY", "5", "#I_PRICE#"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        // The result is true even when the placeholder does not occur, as in the last row, where
        // the text stays as it was.
        EXPECT_TRUE(ReplaceTemplateField(text, c.name, c.value));
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST(FormTemplate, HtmlFormsGetEscapedValuesThatTheParserReadsBackAsGiven) {
    testing_support::TempDir dir;
    const std::string path = dir.file("form.html");
    const std::string form =
        "<html><body><p id=\"a\">#I_COMMENT#</p><p title=\"#I_NAME#\">x</p>"
        "<span id=\"MICEX\">stock</span><span id=\"FORTS\" style=\"display: none;\">derivatives</span>"
        "</body></html>";
    CFileHandle file;
    ASSERT_TRUE(file.Create(path.c_str()));
    ASSERT_TRUE(file.WriteExact(form.data(), static_cast<DWORD>(form.size())));
    file.Close();

    // The values hold the characters that matter in text and in a quoted attribute: angle
    // brackets, an ampersand and both kinds of quotes.
    const std::map<std::string, std::string> fields = {{"I_COMMENT", "<b>A & B</b>"},
                                                       {"I_NAME", "say \"hi\" & 'bye'"}};
    std::string text;
    // With true the MICEX section gains a hiding style and the FORTS section loses its own, so
    // just one of the two is visible.
    ASSERT_TRUE(ShowMarketSectionsInHtml(path, text, fields, true));
    EXPECT_NE(text.find("span id=\"MICEX\" style=\"display: none;\""), std::string::npos);
    EXPECT_NE(text.find("<span id=\"FORTS\">derivatives"), std::string::npos);

    // Prints titles and text runs in document order after the parser has decoded the entities, so
    // the output shows the values as a reader of the page would get them.
    const std::string script =
        "import sys, html.parser\n"
        "class P(html.parser.HTMLParser):\n"
        "    def handle_starttag(self, tag, attrs):\n"
        "        [print('attr:' + v) for k, v in attrs if k == 'title']\n"
        "    def handle_data(self, data):\n"
        "        print('data:' + data)\n"
        "P(convert_charrefs=True).feed(open(sys.argv[1]).read())\n";
    CFileHandle out;
    const std::string filled = dir.file("filled.html"), parser = dir.file("parse.py");
    ASSERT_TRUE(out.Create(filled.c_str()));
    ASSERT_TRUE(out.WriteExact(text.data(), static_cast<DWORD>(text.size())));
    out.Close();
    ASSERT_TRUE(out.Create(parser.c_str()));
    ASSERT_TRUE(out.WriteExact(script.data(), static_cast<DWORD>(script.size())));
    // Each file is closed before the handle is used again and before Python opens it.
    out.Close();
    const auto parsed = testing_support::Shell("python3 '" + parser + "' '" + filled + "' 2>&1");
    ASSERT_EQ(parsed.status, 0) << parsed.output;
    EXPECT_EQ(parsed.output,
              "data:<b>A & B</b>\nattr:say \"hi\" & 'bye'\ndata:x\ndata:stock\ndata:derivatives\n");

    std::string plain;
    // With false the MICEX section stays visible, its tag unchanged.
    ASSERT_TRUE(ShowMarketSectionsInHtml(path, plain, fields, false));
    EXPECT_NE(plain.find("<span id=\"MICEX\">stock"), std::string::npos);
    EXPECT_FALSE(ShowMarketSectionsInHtml(dir.file("missing.html"), plain, fields, false));
}

// A form's script takes the lists as they are put into its text: every item comes back as given, one
// item each, however it is written, and nothing of it ends the script.
TEST(FormTemplate, ScriptListsReadBackInThePagesScriptAsGiven) {
    // Each item could break a careless list in its own way: quotes and backslashes end or alter a
    // string, a line break is not allowed inside one, the closing tag ends the script, and the
    // comma could split an item in two. The empty item must still count as one.
    const std::vector<std::string> items = {
        "PSFU", "say \"hi\"", "back\\slash", "</script><b>x", "it's & <that>", "line\nbreak\ttab",
        "",     "a, b"};
    // No items give empty text, so the brackets around the placeholder in a form make an empty
    // array.
    EXPECT_EQ(ScriptStringList({}), "");
    EXPECT_EQ(ScriptStringList({"EQBR", "MAIN"}), "\"EQBR\", \"MAIN\"");
    EXPECT_EQ(ScriptStringList({"Фьючерсы"}), "\"Фьючерсы\"") << "letters of the code page as they are";

    testing_support::TempDir dir;
    const std::string path = dir.file("form.html");
    const std::string form =
        "<html><body><script>var codes = [#MARKETCODES_STRING#];</script>#I_NAME#</body></html>";
    CFileHandle file;
    ASSERT_TRUE(file.Create(path.c_str()));
    ASSERT_TRUE(file.WriteExact(form.data(), static_cast<DWORD>(form.size())));
    file.Close();
    std::string text;
    // The last argument goes into the text without HTML escaping, since entities are not decoded
    // inside a script, while I_NAME in the same call is escaped. The form has no market sections
    // and the call still succeeds.
    ASSERT_TRUE(ShowMarketSectionsInHtml(path, text, {{"I_NAME", "<i>"}}, false,
                                         {{"MARKETCODES_STRING", ScriptStringList(items)}}));
    // Skips the 8 characters of the tag itself, so the text cut out below starts with the script's
    // code.
    const std::size_t start = text.find("<script>") + 8;
    // Finds the first closing tag. Had the item with "</script>" been inserted as it is, this
    // would stop inside the list and the comparison of the rest would fail.
    const std::size_t end = text.find("</script>");
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(text.substr(end), "</script>&lt;i&gt;</body></html>")
        << "the script ends where the form ends it";
    const std::string script = dir.file("read.js");
    ASSERT_TRUE(file.Create(script.c_str()));
    // The added line prints the array as JSON, which shows where each item starts and ends, so a
    // split or merged item would be seen.
    const std::string body =
        text.substr(start, end - start) + "\nprocess.stdout.write(JSON.stringify(codes));\n";
    ASSERT_TRUE(file.WriteExact(body.data(), static_cast<DWORD>(body.size())));
    file.Close();
    const auto read = testing_support::Shell("node '" + script + "' 2>&1");
    ASSERT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output,
              "[\"PSFU\",\"say \\\"hi\\\"\",\"back\\\\slash\",\"</script><b>x\",\"it's & <that>\","
              "\"line\\nbreak\\ttab\",\"\",\"a, b\"]");
}

}  // namespace
