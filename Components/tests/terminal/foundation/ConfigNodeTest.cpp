/*
 * Builds configuration trees in memory, saves them as windows-1251 XML and reads them back,
 * checking the exact bytes, the reread tree and the error texts. Round trips compare two trees
 * through Shape, which turns a tree into one string, and ErrorOf turns a thrown exception into
 * text that can stand in a table beside the expected words. Tests that need files make their own
 * TempDir, so no test depends on a file left by another. The last two tests force failures: first
 * of depth and size, then of the disk, the values and the rename, after which the earlier file
 * must still be intact.
 */
#include "terminal/foundation/ConfigNode.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "terminal/foundation/Exception.h"

using testing_support::ReadAll;
using testing_support::Shell;
using testing_support::TempDir;
using testing_support::WriteAll;
using Win32::CConfigNode;

namespace {

// The expected start of a saved file, compared byte for byte, and also the header of the small
// documents built for the reader.
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n";

// Names, attributes and children; the texts are not saved, so they take no part.
std::string Shape(const CConfigNode& node) {
    std::string out = std::string("<") + node.GetName();
    CConfigNode::AttributeMap attributes;
    node.GetAttributes(attributes);
    for (const auto& [name, value] : attributes) out += " " + name + "=[" + value + "]";
    out += ">";
    // One stack frame is used per level, so this suits shallow trees and is not called on the
    // 400000-level tree below.
    for (int i = 0; i < node.GetChildCount(); ++i) out += Shape(*node.GetChild(i));
    // The end mark tells a child from a sibling: b inside a gives <a><b></></>, while b after a
    // gives <a></><b></>.
    return out + "</>";
}

// Returns the bytes of the saved file. Calls with the same directory reuse out.xml, so a result
// holds the latest tree alone.
std::string SaveToText(const CConfigNode& root, const TempDir& dir, const char* prologue = nullptr) {
    const std::string path = dir.file("out.xml");
    root.Save(path.c_str(), prologue);
    return ReadAll(path);
}

// Gives "where|message" for a Win32::CException. Any other exception type passes through and fails
// the test, so a wrong kind of error is not taken for an expected one.
template <typename F>
std::string ErrorOf(F&& call) {
    try {
        call();
    } catch (const Win32::CException& e) {
        return std::string(e.GetWhere()) + "|" + e.GetMessage();
    }
    return "no error";
}

}  // namespace

// The layout is compared as a whole string, so a changed space or line end fails here. A node
// without children ends in " />", and one with children keeps a space before ">" and indents its
// children one space per level: A has one space, B two, C three.
TEST(ConfigNode, WritesTheFixedLayout) {
    struct Case {
        const char* title;
        std::function<std::unique_ptr<CConfigNode>()> build;
        const char* prologue;
        std::string expected;
    } cases[] = {
        {"bare root", [] { return CConfigNode::Create("Root"); }, nullptr, "<Root />\n"},
        {"attributes sorted, entities once",
         [] {
             auto root = CConfigNode::Create("Root");
             root->SetAttribute("zeta", "1");
             // An ampersand is escaped even where the text already looks like an entity: "&amp;"
             // is saved as "&amp;amp;", so that reading it back gives "&amp;" and not "&".
             root->SetAttribute("Alpha", "&<>\"'&amp;");
             root->SetAttribute("beta", "Привет");
             return root;
         },
         nullptr, "<Root Alpha=\"&amp;&lt;&gt;&quot;&apos;&amp;amp;\" beta=\"Привет\" zeta=\"1\" />\n"},
        {"nested children indented by depth",
         [] {
             auto root = CConfigNode::Create("Окна");
             auto* a = root->AddChild("A");
             a->SetAttributeInt("n", -3);
             a->AddChild("B")->AddChild("C");
             // D has text but no children and is still written as the short "<D />", which shows
             // that the text is dropped on saving.
             root->AddChild("D")->AppendText("not written");
             return root;
         },
         "<!-- saved -->\n",
         "<!-- saved -->\n<Окна >\n <A n=\"-3\" >\n  <B >\n   <C />\n  </B>\n </A>\n <D />\n</Окна>\n"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const auto root = c.build();
        // The prologue belongs after the declaration and before the root; a null one adds nothing,
        // not even an empty line.
        EXPECT_EQ(SaveToText(*root, dir, c.prologue), kDeclaration + c.expected) << c.title;
    }
}

TEST(ConfigNode, SavedFileIsWellFormedForXmllintAndReadsBackEqual) {
    TempDir dir;
    auto root = CConfigNode::Create("Настройки");
    std::string everyByte;
    // The counter is an int because a char could not reach 0x100 and the loop would not end. It
    // gives the 224 values from 0x20 to 0xFF.
    for (int b = 0x20; b < 0x100; ++b) everyByte += static_cast<char>(b);
    // An XML reader turns a plain TAB, CR or LF inside an attribute into a space, so these come
    // back unchanged only if the writer stores them as character references.
    everyByte += "\t\r\n  two spaces";
    root->SetAttribute("all", everyByte.c_str());
    root->SetAttribute("имя", "Ёжик & «ёлка»");
    auto* child = root->AddChild("Row");
    // This is 2^64 - 1, the largest value of the type, which a signed conversion would write as
    // -1.
    child->SetAttributeUInt64("big", 18446744073709551615ULL);
    child->SetAttributeDouble("price", -1234.5);
    // The name differs from the earlier "Row" in case alone, so the FindChild checks below prove
    // that lookup respects case: "row" is the second child and "ROW" is nobody.
    root->AddChild("row")->AddChild("Ячейка");

    const std::string path = dir.file("settings.xml");
    root->Save(path.c_str());
    const auto lint = Shell("xmllint --noout '" + path + "' 2>&1");
    EXPECT_EQ(lint.status, 0) << lint.output;
    // The outside reader sees the same value (it prints UTF-8).
    const auto value = Shell("xmllint --xpath 'string(/*/@all)' '" + path + "' 2>&1");
    EXPECT_EQ(value.output, platform::text::Cp1251ToUtf8(everyByte) + "\n");

    const auto back = CConfigNode::Load(path.c_str());
    EXPECT_EQ(Shape(*back), Shape(*root));
    EXPECT_EQ(back->FindChild("row"), back->GetChild(1));
    EXPECT_EQ(back->FindChild("ROW"), nullptr);
    // The parent links are not part of Shape, so they need a check of their own after loading.
    EXPECT_EQ(back->GetChild(1)->GetParent(), back.get());
}

// Every byte, in a value and in a name, is either refused before anything is written or comes back
// from the file unchanged: the writer never leaves a file that the reader refuses.
TEST(ConfigNode, EveryByteIsRefusedOrReadBackUnchanged) {
    TempDir dir;
    const std::string path = dir.file("bytes.xml");
    int refusedValues = 0;
    // Byte 0 is left out because names and values are passed as C strings, which end there.
    for (int b = 1; b < 256; ++b) {
        const std::string text = std::string("a") + static_cast<char>(b) + "b";
        // The same text is tried in three places: 0 is the element name, 1 an attribute name and 2
        // an attribute value. A space, for example, is refused in a name but kept in a value.
        for (int where = 0; where < 3; ++where) {
            auto root = CConfigNode::Create(where == 0 ? text.c_str() : "r");
            if (where == 1) root->SetAttribute(text.c_str(), "v");
            if (where == 2) root->SetAttribute("v", text.c_str());
            const std::string before = Shape(*root);
            try {
                root->Save(path.c_str());
            } catch (const Win32::CException& e) {
                EXPECT_STREQ(e.GetWhere(), "CConfigNode::Save");
                if (where == 2) ++refusedValues;
                // After a refusal the path may still hold the file of an earlier byte, so loading
                // it would compare the wrong tree.
                continue;
            }
            std::unique_ptr<CConfigNode> back;
            // If Load throws, the failure is recorded and back stays null, which is why the
            // comparison below is guarded.
            EXPECT_NO_THROW(back = CConfigNode::Load(path.c_str())) << "byte " << b << " place " << where;
            if (back) {
                EXPECT_EQ(Shape(*back), before) << "byte " << b << " place " << where;
            }
        }
    }
    EXPECT_EQ(refusedValues, 0x1F - 3);  // the control bytes other than TAB, LF and CR
}

// And the other way: every name the reader takes, at its start or after it, element or attribute, the
// writer writes back, so that a file read can be saved.
TEST(ConfigNode, EveryNameTheReaderTakesIsWrittenBack) {
    TempDir dir;
    const std::string path = dir.file("names.xml");
    int taken = 0;
    for (int b = 1; b < 256; ++b) {
        const char c = static_cast<char>(b);
        // Both positions matter because XML allows some characters, such as digits and the hyphen,
        // inside a name but not at its start.
        for (const std::string& name : {std::string(1, c) + "a", std::string("a") + c}) {
            for (const std::string& body : {"<" + name + " />", "<r " + name + "=\"v\" />"}) {
                // The declared encoding makes a single byte above 0x7F a character of the code
                // page. Without it the reader would assume UTF-8, where such a byte alone is
                // malformed.
                const std::string document = kDeclaration + body;
                std::unique_ptr<CConfigNode> read;
                try {
                    read = CConfigNode::LoadFromMemory(document.data(), document.size());
                } catch (const Win32::CException&) {
                    // A name the reader refuses is no concern of this test, which asks about
                    // accepted names alone.
                    continue;
                }
                if (!read) continue;
                ++taken;
                EXPECT_EQ(ErrorOf([&] { read->Save(path.c_str()); }), "no error") << "byte " << b << " " << body;
                const auto back = CConfigNode::Load(path.c_str());
                ASSERT_NE(back, nullptr);
                EXPECT_EQ(Shape(*back), Shape(*read)) << "byte " << b;
            }
        }
    }
    // Guards against a test that passes because nearly everything was refused. There are four
    // forms per byte, two positions times element or attribute, so more than 240 accepted
    // documents are required.
    EXPECT_GT(taken, 4 * 60);
}

// Asked to, a save leaves out what cannot be written, names it, and writes the rest.
TEST(ConfigNode, ASaveLeavesOutAndNamesWhatCannotBeWritten) {
    TempDir dir;
    const std::string path = dir.file("config.xml");
    auto root = CConfigNode::Create("settings");
    CConfigNode& kept = *root->AddChild("kept");
    kept.SetAttribute("good", "1");
    kept.SetAttribute("bad name", "2");
    kept.SetAttribute("bell", "a\x07");
    // Refusing an element drops its whole subtree: "inner" has a valid name but is neither written
    // nor listed on its own.
    kept.AddChild("1child")->AddChild("inner");
    kept.AddChild("fine")->SetAttribute("x", "3");
    std::vector<std::string> dropped;
    root->Save(path.c_str(), nullptr, &dropped);
    // A dropped attribute is named by its element's path, a space and its name; a dropped element
    // by its path alone. The entries for a node's attributes come before those for its children.
    EXPECT_EQ(dropped, (std::vector<std::string>{"settings/kept bad name", "settings/kept bell", "settings/kept/1child"}));
    const auto back = CConfigNode::Load(path.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Shape(*back), "<settings><kept good=[1]><fine x=[3]></></></>");
    // The same tree without a list still throws, so the lenient save left the tree itself
    // unchanged. The error names the first item that cannot be written.
    EXPECT_EQ(ErrorOf([&] { root->Save(path.c_str()); }), "CConfigNode::Save|Invalid xml name bad name");
}

// The fallback is for an absent attribute, not for a bad one: "abc" reads as 0 although 5 is
// offered. Leading blanks are skipped and reading stops at the first foreign character, so " -12z"
// gives -12. Values out of range stop at the limit of the type, while "-1" read as unsigned wraps
// to the maximum.
TEST(ConfigNode, AttributeReadersFollowTheRunTimeConversions) {
    auto node = CConfigNode::Create("n");
    node->SetAttribute("abc", "abc");
    node->SetAttribute("neg", " -12z");
    node->SetAttribute("minus1", "-1");
    node->SetAttribute("huge", "99999999999999999999999");
    node->SetAttribute("plus", "+42");
    node->SetAttribute("d", " 2.5e3x");
    EXPECT_EQ(node->GetAttributeInt("absent", 5), 5);
    EXPECT_EQ(node->GetAttributeInt("abc", 5), 0);
    EXPECT_EQ(node->GetAttributeInt("neg", 5), -12);
    EXPECT_EQ(node->GetAttributeInt("huge", 5), INT_MAX);
    EXPECT_EQ(node->GetAttributeInt("plus", 5), 42);
    EXPECT_EQ(node->GetAttributeUInt(std::string("minus1"), 7), 4294967295u);
    EXPECT_EQ(node->GetAttributeUInt("huge", 7), 4294967295u);
    EXPECT_EQ(node->GetAttributeUInt64("minus1", 7), 18446744073709551615ULL);
    EXPECT_EQ(node->GetAttributeUInt64("huge", 7), 18446744073709551615ULL);
    EXPECT_EQ(node->GetAttributeDouble("d", 1), 2500.0);
    EXPECT_EQ(node->GetAttributeDouble("abc", 1), 0.0);
    EXPECT_EQ(node->GetAttributeDouble("absent", 1), 1.0);
    const char* fallback = "dflt";
    // This compares pointers, not characters: the caller's own fallback must be returned.
    EXPECT_EQ(node->GetAttribute("absent", fallback), fallback);
    EXPECT_FALSE(node->HasAttribute("absent"));

    node->SetAttributeDouble("x", 0.5);
    EXPECT_STREQ(node->GetAttribute("x", ""), "0.500000");
    // The value is above INT_MAX, so formatting it as a signed 32-bit number would give
    // -294967296.
    node->SetAttributeUInt("x", 4000000000u);
    EXPECT_STREQ(node->GetAttribute("x", ""), "4000000000");
}

TEST(ConfigNode, CloneCopiesStructureButNoTexts) {
    auto root = CConfigNode::Create("r");
    root->AppendText("root text");
    root->SetAttribute("a", "1");
    auto* child = root->AddChild("c");
    child->AppendText("child text");
    child->AddChild("g")->SetAttribute("b", "2");
    root->AppendText(" more");  // ignored: the node has a child now
    EXPECT_STREQ(root->GetText(), "root text");

    const auto copy = root->Clone();
    // Shape leaves out texts and parents, so the checks after this one cover them: the copy's
    // texts are empty and its links stay inside the copy.
    EXPECT_EQ(Shape(*copy), Shape(*root));
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_STREQ(copy->GetText(), "");
    EXPECT_STREQ(copy->GetChild(0)->GetText(), "");
    EXPECT_EQ(copy->GetChild(0)->GetParent(), copy.get());
    EXPECT_EQ(copy->GetChild(0)->GetChild(0)->GetParent(), copy->GetChild(0));
    EXPECT_EQ(root->GetChild(-1), nullptr);
    EXPECT_EQ(root->GetChild(1), nullptr);
}

TEST(ConfigNode, ReadsUtf8AndWindows1251IntoTheSameTexts) {
    // The bytes of this literal are windows-1251, so the first document uses them as they are and
    // the second converts them to match its own declaration. Both must give the same strings in
    // the code page.
    const std::string body = "<Корень имя='Ёжик №1'>\n  текст до<Ряд/>между<Ряд/>после</Корень>";
    const std::string cp1251 = "<?xml version='1.0' encoding='windows-1251'?>" + body;
    const std::string utf8 = "<?xml version='1.0' encoding='UTF-8'?>" + platform::text::Cp1251ToUtf8(body);
    for (const std::string* doc : {&cp1251, &utf8}) {
        const auto root = CConfigNode::LoadFromMemory(doc->data(), doc->size());
        EXPECT_STREQ(root->GetName(), "Корень");
        EXPECT_STREQ(root->GetAttribute("имя", ""), "Ёжик №1");
        EXPECT_STREQ(root->GetText(), "\n  текст до");  // text after the first child is dropped
        EXPECT_EQ(root->GetChildCount(), 2);
        EXPECT_STREQ(root->GetChild(1)->GetName(), "Ряд");
    }
    // A character the code page lacks becomes the default character.
    const std::string chinese = "<?xml version='1.0' encoding='UTF-8'?><r v='\xE4\xB8\xAD'/>";
    // The three UTF-8 bytes make one character, U+4E2D, so one question mark is expected and not
    // three.
    EXPECT_STREQ(CConfigNode::LoadFromMemory(chinese.data(), chinese.size())->GetAttribute("v", ""), "?");
}

// Failures to open and empty files are reported by CConfigNode with the path, and malformed text
// by the parser with a line number. A directory counts as a file that cannot be opened.
TEST(ConfigNode, LoadErrorsNameTheFileOrTheLine) {
    TempDir dir;
    const std::string empty = dir.file("empty.xml"), broken = dir.file("broken.xml"),
                      missing = dir.file("no.xml");
    WriteAll(empty, "");
    // The wrong closing tag stands on the third line, which is the number expected in the message.
    WriteAll(broken, "<?xml version='1.0'?>\n<a>\n<b></a>\n");
    const std::string unclosed = "<a><b/>";
    struct Case {
        std::function<void()> load;
        std::string expected;
    } cases[] = {
        {[&] { CConfigNode::Load(missing.c_str()); }, "CConfigNode::Load|Cannot open xml file " + missing},
        {[&] { CConfigNode::Load(dir.path().string().c_str()); },
         "CConfigNode::Load|Cannot open xml file " + dir.path().string()},
        {[&] { CConfigNode::Load(empty.c_str()); }, "CConfigNode::Load|Empty xml file " + empty},
        {[&] { CConfigNode::Load(broken.c_str()); }, "CConfigNodeExpatParser::Load|mismatched tag Line: 3"},
        {[&] { CConfigNode::LoadFromMemory(unclosed.data(), unclosed.size()); },
         "CConfigNodeExpatParser::Load|no element found Line: 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.load), c.expected);
}

// A crafted file nested far deeper than any of the program's is refused with its line, whatever the
// depth, and a file larger than the limit before it is read; a tree that deep made in memory is freed
// without a frame per level and is not written.
TEST(ConfigNode, DeepOrOversizedDocumentsAreRefusedAndADeepTreeIsFreed) {
    // All the tags stand on the second line, after the declaration, so the line in the error stays
    // 2 for each refused depth.
    const auto nested = [](int depth) {
        std::string text = "<?xml version=\"1.0\"?>\n";
        for (int i = 0; i < depth; ++i) text += "<a>";
        for (int i = 0; i < depth; ++i) text += "</a>";
        return text;
    };
    const std::string refused =
        "CConfigNodeExpatParser::Load|Xml elements nested deeper than 256 levels. Line: 2";
    // Depth 256 is the last one read and 257 the first refused; 400000 shows that far greater
    // depth gives the same error.
    struct Case {
        int depth;
        const char* expected;  // null: read
    } cases[] = {{CConfigNode::kMaxDepth, nullptr},
                 {CConfigNode::kMaxDepth + 1, refused.c_str()},
                 {400000, refused.c_str()}};
    for (const Case& c : cases) {
        const std::string text = nested(c.depth);
        EXPECT_EQ(ErrorOf([&] { CConfigNode::LoadFromMemory(text.data(), text.size()); }),
                  c.expected ? c.expected : "no error")
            << c.depth;
    }

    TempDir dir;
    const std::string huge = dir.file("huge.xml");
    WriteAll(huge, "<a/>");
    // Extending the file sets its size without writing the content, one byte past the limit. The
    // size error, and not a parse error, shows which check came first.
    std::filesystem::resize_file(huge, CConfigNode::kMaxFileSize + 1);
    EXPECT_EQ(ErrorOf([&] { CConfigNode::Load(huge.c_str()); }),
              "CConfigNode::Load|Xml file too large " + huge);

    auto root = CConfigNode::Create("a");
    CConfigNode* leaf = root.get();
    // Each new node becomes the parent of the next, giving a single chain with no siblings.
    for (int i = 0; i < 400000; ++i) leaf = leaf->AddChild("a");
    EXPECT_EQ(ErrorOf([&] { root->Save(dir.file("deep.xml").c_str()); }),
              "CConfigNode::Save|Xml elements nested too deep");
    EXPECT_FALSE(std::filesystem::exists(dir.file("deep.xml")));
    root.reset();
}

TEST(ConfigNode, FailedSavesLeaveThePreviousFile) {
    TempDir dir;
    const std::string path = dir.file("config.xml");
    auto small = CConfigNode::Create("Old");
    small->Save(path.c_str());
    const std::string previous = ReadAll(path);

    auto large = CConfigNode::Create("New");
    // The rows take about 35 KB when saved, well past the 8192-byte limit set below, so the write
    // must fail midway.
    for (int i = 0; i < 2000; ++i) large->AddChild("Row")->SetAttributeInt("i", i);

    // The disk fills up half way through the file.
    {
        struct rlimit saved;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit limited = saved;
        // Lowering the soft limit alone leaves the hard one as it was, so the process may raise it
        // again afterwards.
        limited.rlim_cur = 8192;
        // Passing the limit raises SIGXFSZ, which by default ends the process. With the signal
        // ignored, the write returns an error that Save can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const std::string error = ErrorOf([&] { large->Save(path.c_str()); });
        // The limit goes back before the signal handler, so no write can meet the low limit with
        // the default action in force. Both are restored before the checks, which may print.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(
            error,
            "CConfigNode::Save|Конфигурация не может быть сохранена. Предыдущая конфигурация останется без "
            "изменения.");
        EXPECT_EQ(ReadAll(path), previous);
        EXPECT_FALSE(std::filesystem::exists(path + "_tmp"));
    }
    // A refused value stops the save before any file is touched.
    {
        auto bad = CConfigNode::Create("New");
        bad->SetAttribute("v", "bell\x07");
        EXPECT_EQ(ErrorOf([&] { bad->Save(path.c_str()); }),
                  "CConfigNode::Save|Control character in xml attribute v");
        EXPECT_EQ(ReadAll(path), previous);
        EXPECT_FALSE(std::filesystem::exists(path + "_tmp"));
    }
    // The temporary file cannot be created.
    {
        // A directory under the temporary name keeps a file of that name from being created.
        std::filesystem::create_directory(path + "_tmp");
        EXPECT_EQ(ErrorOf([&] { large->Save(path.c_str()); }),
                  "CConfigNode::Save|Cannot create temp xml file");
        EXPECT_EQ(ReadAll(path), previous);
        // Needed for the saves that follow, which use the same temporary name.
        std::filesystem::remove(path + "_tmp");
    }
    // The target cannot be replaced.
    {
        const std::string folderTarget = dir.file("folder.xml");
        std::filesystem::create_directory(folderTarget);
        // The inner folder makes the target a non-empty directory, which a rename cannot replace,
        // and its survival is checked afterwards.
        std::filesystem::create_directory(folderTarget + "/inside");
        EXPECT_EQ(ErrorOf([&] { large->Save(folderTarget.c_str()); }),
                  "CConfigNode::Save|Cannot rename temp xml file");
        EXPECT_TRUE(std::filesystem::is_directory(folderTarget + "/inside"));
    }
    // The tree that failed before now saves, so the failures came from the surroundings and left
    // nothing behind that blocks a later save.
    large->Save(path.c_str());
    EXPECT_EQ(Shape(*CConfigNode::Load(path.c_str())), Shape(*large));
}
