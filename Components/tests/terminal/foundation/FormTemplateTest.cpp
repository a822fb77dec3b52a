// The templates of transaction forms and order documents: placeholders replaced once each, values
// escaped in HTML forms (read back by Python's HTML parser), and the market sections switched.
#include "terminal/foundation/FormTemplate.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/foundation/FileHandle.h"

namespace {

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

    const std::map<std::string, std::string> fields = {{"I_COMMENT", "<b>A & B</b>"},
                                                       {"I_NAME", "say \"hi\" & 'bye'"}};
    std::string text;
    ASSERT_TRUE(ShowMarketSectionsInHtml(path, text, fields, true));
    EXPECT_NE(text.find("span id=\"MICEX\" style=\"display: none;\""), std::string::npos);
    EXPECT_NE(text.find("<span id=\"FORTS\">derivatives"), std::string::npos);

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
    out.Close();
    const auto parsed = testing_support::Shell("python3 '" + parser + "' '" + filled + "' 2>&1");
    ASSERT_EQ(parsed.status, 0) << parsed.output;
    EXPECT_EQ(parsed.output,
              "data:<b>A & B</b>\nattr:say \"hi\" & 'bye'\ndata:x\ndata:stock\ndata:derivatives\n");

    std::string plain;
    ASSERT_TRUE(ShowMarketSectionsInHtml(path, plain, fields, false));
    EXPECT_NE(plain.find("<span id=\"MICEX\">stock"), std::string::npos);
    EXPECT_FALSE(ShowMarketSectionsInHtml(dir.file("missing.html"), plain, fields, false));
}

}  // namespace
