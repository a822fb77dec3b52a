/*
 * Checks how a vector of command-line arguments becomes the simulator's options, and which message
 * comes back when it cannot. A case writes its input files into a temporary folder of its own,
 * passes their paths to ParseOptions, then reads either the returned options or, through ErrorOf,
 * the text of the exception. Catalog merging is exercised both through repeated --catalog
 * arguments and by direct MergeCatalogs calls on strings, with the result compared as text, so
 * spacing and attribute order count. No case leaves state for another, so their order does not
 * matter.
 */
#include "Options.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Scenario.h"
#include "common/TempDir.h"
#include "platform/text/Text.h"

namespace {

using market_sim::MergeCatalogs;
using market_sim::ParseOptions;
using platform::text::Cp1251ToUtf8;

// Turns a refusal into a string that a check can compare. Only std::runtime_error is caught: an
// exception of another kind escapes and fails the test by itself.
std::string ErrorOf(const std::vector<std::string>& args) {
    try {
        ParseOptions(args);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    // Reached when the arguments were accepted, so a case expecting a refusal fails with readable
    // text instead of an empty string.
    return "no error";
}

TEST(Options, TakesEveryOption) {
    testing_support::TempDir dir;
    // Three rules in one file: the blank line is skipped although it has no colon to split at, the
    // CR of a CRLF ending does not become part of the password, and the name ends at the first
    // colon, so "clerk:a:b" gives clerk the password "a:b".
    testing_support::WriteAll(dir.file("users.txt"), "# name:password\r\n\r\nclerk:a:b\r\n");
    testing_support::WriteAll(dir.file("play.txt"), "ping\nclose\n");
    // The port is at its upper bound and the ping interval at its lower one, so both limits count
    // as valid. --user and --users fill the same map.
    const auto options = ParseOptions({"--host", "localhost", "--port", "65535", "--user", "trader:s3cret",
                                       "--users", dir.file("users.txt"), "--scenario", dir.file("play.txt"),
                                       "--ping-interval", "0", "--verbose"});
    EXPECT_EQ(options.host, "localhost");
    EXPECT_EQ(options.port, 65535);
    EXPECT_EQ(options.config.users.at("trader"), "s3cret");
    EXPECT_EQ(options.config.users.at("clerk"), "a:b");
    EXPECT_EQ(options.config.scenario.size(), 2u);
    EXPECT_EQ(options.config.pingInterval, 0);
    EXPECT_TRUE(options.config.verbose);
    EXPECT_FALSE(options.help);
    EXPECT_TRUE(ParseOptions({"--help"}).help);
    // No arguments at all is a valid call, and the port is then 0.
    EXPECT_EQ(ParseOptions({}).port, 0);
}

TEST(Options, DataFilesAddTheirRowsInTheOrderGiven) {
    testing_support::TempDir dir;
    // The comment and the blank line yield no row: this file gives two and the next one gives one,
    // hence the three expected below.
    testing_support::WriteAll(dir.file("a.txt"), "# first\ndata T 1 1=a\n\ndata T 2 1=b\n");
    testing_support::WriteAll(dir.file("b.txt"), "data U 7 2=c\n");
    const auto options = ParseOptions({"--data", dir.file("a.txt"), "--data", dir.file("b.txt")});
    // ASSERT rather than EXPECT: a wrong count ends the test here, before the indexing below could
    // run past the vector.
    ASSERT_EQ(options.data.size(), 3u);
    EXPECT_EQ(options.data[0].key, 1);
    EXPECT_EQ(options.data[1].fields.at(1), "b");
    EXPECT_EQ(options.data[2].table, "U");
}

TEST(Options, ASecondCatalogAddsWhatTheFirstLacksAndRaisesTheVersion) {
    testing_support::TempDir dir;
    testing_support::WriteAll(dir.file("a.xml"),
                              "<catalog ver=\"7\">\n <markets>\n  <TQBR name=\"a\"/>\n </markets>\n"
                              " <tables>\n  <T type=\"1\"><struct><I_A num=\"1\"/></struct></T>\n </tables>\n"
                              "</catalog>\n");
    // Each element probes one rule: the commented-out XXXX must not be taken for a market, TQBR
    // and T exist in the first catalog already, CETS and U are new, and the first catalog has no
    // transactions section at all.
    testing_support::WriteAll(
        dir.file("b.xml"),
        "<catalog ver=\"107\">\n <markets>\n  <!-- <XXXX/> -->\n  <TQBR name=\"b\"/>\n"
        "  <CETS name=\"c\"/>\n </markets>\n <tables>\n  <T type=\"2\"/>\n"
        "  <U type=\"9\"><struct><I_B num=\"1\"/><I_C num=\"2\"/></struct></U>\n </tables>\n"
        " <transactions>\n  <ORDER_CETS type=\"1\"><struct/></ORDER_CETS>\n </transactions>\n"
        "</catalog>\n");
    const std::string merged =
        ParseOptions({"--catalog", dir.file("a.xml"), "--catalog", dir.file("b.xml")}).catalog;
    // The versions compare as numbers: as text "107" would sort before "7" and the merged catalog
    // would keep 7.
    EXPECT_NE(merged.find("<catalog ver=\"107\">"), std::string::npos) << merged;
    EXPECT_NE(merged.find("<TQBR name=\"a\"/>"), std::string::npos) << "the first keeps its own";
    EXPECT_EQ(merged.find("<TQBR name=\"b\"/>"), std::string::npos) << merged;
    EXPECT_EQ(merged.find("XXXX"), std::string::npos) << "a comment is no element";
    // One check for presence and place: find returns npos, the largest value, for a missing
    // element, so the comparison fails in that case too.
    EXPECT_LT(merged.find("<CETS name=\"c\"/>"), merged.find("</markets>"));
    EXPECT_EQ(merged.find("<T type=\"2\"/>"), std::string::npos);
    // The whole text of U is searched for, because it has children that close themselves and a
    // nested struct; a copy cut at the first closing mark would not match.
    const std::size_t table =
        merged.find("<U type=\"9\"><struct><I_B num=\"1\"/><I_C num=\"2\"/></struct></U>");
    EXPECT_LT(table, merged.find("</tables>")) << "a nested element comes whole";
    EXPECT_LT(merged.find("<ORDER_CETS"), merged.find("</transactions>")) << "a missing section is added";
    EXPECT_LT(merged.find("</transactions>"), merged.find("</catalog>"));
    // Had the version dropped to 3, the left side would be npos. That both sides are not npos
    // follows from the check of 107 above.
    EXPECT_EQ(MergeCatalogs(merged, "<catalog ver=\"3\"></catalog>").find("ver=\"107\""),
              merged.find("ver=\"107\""))
        << "a lower version leaves it";
    EXPECT_THROW(MergeCatalogs(merged, "<other/>"), std::runtime_error);
}

// A table or dictionary of both catalogs keeps its own; one the second extends gains the fields and
// entries it lacks, one it does not extend nothing.
TEST(Options, ATableOrDictionaryOfBothGainsWhatItLacks) {
    const std::string base =
        "<catalog ver=\"7\">\n <dictionaries>\n  <d><entry id=\"1\" name=\"a\"/></d>\n </dictionaries>\n"
        " <tables>\n  <T type=\"1\"><struct><I_A num=\"0\"/><I_B num=\"1\"/></struct></T>\n </tables>\n"
        "</catalog>\n";
    // Entry 1 and field I_B clash with the base and must lose, while entry 12 and field I_C are
    // new. The id "12" begins with "1", so matching ids by prefix would wrongly take it for the
    // entry already there.
    const std::string merged =
        MergeCatalogs(base,
                      "<catalog ver=\"8\">\n <dictionaries>\n  <d extend=\"1\"><entry id=\"1\" "
                      "name=\"b\"/><entry id=\"12\" "
                      "name=\"c\"/></d>\n </dictionaries>\n <tables>\n"
                      "  <T type=\"2\" extend=\"1\"><struct><I_B num=\"5\"/><I_C num=\"2\"/></struct></T>\n"
                      " </tables>\n</catalog>\n");
    // The extend attribute steers the merge and does not reach the result: the opening tag stays
    // that of the base.
    EXPECT_NE(merged.find("<d><entry id=\"1\" name=\"a\"/><entry id=\"12\" name=\"c\"/></d>"),
              std::string::npos)
        << merged;
    // Fields are matched by name, not by number: I_B keeps num 1 although the second catalog gives
    // it 5, and only I_C is appended. The table's type stays 1 as well.
    EXPECT_NE(
        merged.find("<T type=\"1\"><struct><I_A num=\"0\"/><I_B num=\"1\"/><I_C num=\"2\"/></struct></T>"),
        std::string::npos)
        << merged;
    EXPECT_LT(merged.find("</T>"), merged.find("</tables>"));
    // T is in both catalogs but carries no extend here, so its new field I_E is ignored.
    EXPECT_EQ(
        MergeCatalogs(merged, "<catalog><tables><T><struct><I_E num=\"3\"/></struct></T></tables></catalog>")
            .find("I_E"),
        std::string::npos);
}

// A reload that drops tables: the catalog loses them and their rows, and its version changes so that a
// terminal holding the whole catalog takes it again.
TEST(Options, DroppedTablesLeaveTheCatalogAndTheirRowsUnderAVersionOfTheirOwn) {
    testing_support::TempDir dir;
    testing_support::WriteAll(
        dir.file("a.xml"),
        "<catalog ver=\"7\">\n <tables>\n  <T type=\"1\"><struct><I_A num=\"1\"/></struct></T>\n"
        "  <TT type=\"9\"/>\n  <U type=\"9\"><struct><I_B num=\"1\"/></struct></U>\n </tables>\n"
        "</catalog>\n");
    testing_support::WriteAll(dir.file("rows.txt"), "data T 1 1=a\ndata U 1 1=b\ndata TT 2 1=c\n");
    // One --drop-table acts on both the catalog and the rows read from --data. Of the three rows
    // only that of TT is left.
    const auto options = ParseOptions({"--catalog", dir.file("a.xml"), "--data", dir.file("rows.txt"),
                                       "--drop-table", "T", "--drop-table", "U"});
    // The suffix ".1" on the 7 of the file makes the version differ from that of the undropped
    // catalog.
    EXPECT_NE(options.catalog.find("<catalog ver=\"7.1\">"), std::string::npos) << options.catalog;
    // The space after the name matters: "<T" alone would also match the TT element that has to
    // stay.
    EXPECT_EQ(options.catalog.find("<T "), std::string::npos) << options.catalog;
    EXPECT_EQ(options.catalog.find("<U "), std::string::npos) << options.catalog;
    EXPECT_NE(options.catalog.find("<TT type=\"9\"/>"), std::string::npos) << "a longer name stays";
    ASSERT_EQ(options.data.size(), 1u);
    EXPECT_EQ(options.data[0].table, "TT");
    // A name the catalog lacks is an error, not a silent no-op, so a mistyped table shows up at
    // once.
    EXPECT_EQ(ErrorOf({"--catalog", dir.file("a.xml"), "--drop-table", "V"}),
              "--drop-table: the catalog has no table \"V\"");
    EXPECT_EQ(ErrorOf({"--drop-table", "T"}), "--drop-table needs --catalog");
}

TEST(Options, KeepsUsersInTheCodePageOfTheWire) {
    // The command line and the users file are UTF-8; the login on the wire is CP1251, as the
    // literals here are.
    testing_support::TempDir dir;
    testing_support::WriteAll(dir.file("users.txt"), Cp1251ToUtf8("кассир:ключ\n"));
    const auto options =
        ParseOptions({"--user", Cp1251ToUtf8("трейдер:пароль"), "--users", dir.file("users.txt")});
    // The lookup uses the raw literal, so at() throws if the name was kept in UTF-8. Name and
    // password are both converted, whichever option they came from.
    EXPECT_EQ(options.config.users.at("трейдер"), "пароль");
    EXPECT_EQ(options.config.users.at("кассир"), "ключ");
}

TEST(Options, RefusesBadArgumentsWithAClearMessage) {
    testing_support::TempDir dir;
    testing_support::WriteAll(dir.file("users.txt"), "trader:x\nnocolon\n");
    testing_support::WriteAll(dir.file("play.txt"), "ping\nfly away\n");
    testing_support::WriteAll(dir.file("rows.txt"), "data T 1 1=a\ninsert T 2\n");
    const std::string folder = dir.path().string();
    // Two characters that CP1251 lacks. The u8 prefix fixes the bytes as UTF-8 whatever the
    // encoding of plain literals, and the cast is needed where such a literal has the type
    // char8_t.
    const std::string outsideCodePage = reinterpret_cast<const char*>(u8"名前:x");
    // The separator cases split their literal after \x1f because a hex escape takes every hex
    // digit that follows: "\x1fb" would be one escape, not the separator and a "b". Some rows fix
    // the order of checks too: "--rows x" is refused for its value although --catalog is missing
    // as well.
    const struct {
        std::vector<std::string> args;
        // The complete message, compared exactly, so a change of wording in the parser has to be
        // repeated here.
        std::string error;
    } cases[] = {
        {{"--port", "70000"}, "--port takes a port from 0 to 65535, not \"70000\""},
        {{"--port", "-1"}, "--port takes a port from 0 to 65535, not \"-1\""},
        {{"--port", "12abc"}, "--port takes a port from 0 to 65535, not \"12abc\""},
        {{"--port", ""}, "--port takes a port from 0 to 65535, not \"\""},
        {{"--port", "99999999999999999999"},
         "--port takes a port from 0 to 65535, not \"99999999999999999999\""},
        {{"--port"}, "--port needs a value"},
        {{"--ping-interval", "1e3"}, "--ping-interval takes milliseconds from 0 to 2147483647, not \"1e3\""},
        {{"--host", ""}, "--host needs an address or a host name"},
        {{"--listen"}, "unknown option \"--listen\""},
        {{"--user", "nocolon"}, "a user is NAME:PASSWORD, not \"nocolon\""},
        {{"--user", ":x"}, "a user is NAME:PASSWORD, not \":x\""},
        {{"--user",
          "a\x1f"
          "b:x"},
         "the user \"a\x1f"
         "b:x\" holds a frame separator"},
        {{"--user", outsideCodePage},
         "the user \"" + outsideCodePage + "\" is not UTF-8 text that code page 1251 can write"},
        {{"--users", dir.file("users.txt")},
         dir.file("users.txt") + ", line 2: a user is NAME:PASSWORD, not \"nocolon\""},
        {{"--users", dir.file("none.txt")}, "cannot read " + dir.file("none.txt")},
        {{"--users", folder}, folder + " is a folder, not a file"},
        {{"--scenario", folder}, folder + " is a folder, not a file"},
        {{"--scenario", dir.file("play.txt")}, dir.file("play.txt") + ", line 2: unknown step: fly"},
        {{"--rows", "5"}, "--rows and --rate need --catalog"},
        {{"--drop-after", "0"}, "--drop-after takes seconds above 0 up to 86400, not \"0\""},
        {{"--drop-after", "2s"}, "--drop-after takes seconds above 0 up to 86400, not \"2s\""},
        {{"--drop-login", "qv"}, "--drop-login is NAME:SECONDS, not \"qv\""},
        {{"--drop-login", ":5"}, "--drop-login is NAME:SECONDS, not \":5\""},
        {{"--drop-login", "qv:0"}, "--drop-login takes seconds above 0 up to 86400, not \"0\""},
        {{"--rows", "x"}, "--rows takes a row count from 0 to 10000000, not \"x\""},
        {{"--table", ""}, "--table needs a table name"},
        {{"--data", dir.file("play.txt")}, dir.file("play.txt") + ", line 2: unknown step: fly"},
        {{"--data", dir.file("rows.txt")}, dir.file("rows.txt") + ", only data lines belong in a data file"},
        {{"--scenario-for", "qv"}, "--scenario-for is LOGIN=FILE, not \"qv\""},
        {{"--scenario-for", "=" + dir.file("play.txt")},
         "--scenario-for is LOGIN=FILE, not \"=" + dir.file("play.txt") + "\""},
        {{"--scenario-for", "qv=" + dir.file("play.txt")},
         dir.file("play.txt") + ", line 2: unknown step: fly"},
        {{"--scenario-for", "qv=" + dir.file("rows.txt"), "--scenario-for", "qv=" + dir.file("rows.txt")},
         "--scenario-for names the login \"qv\" twice"},
        {{"--zeredi-gateway", "1", "--zeredi-step", "WRYI"},
         "--zeredi-step is CODE=STEP with a step above 0, not \"WRYI\""},
        {{"--zeredi-gateway", "1", "--zeredi-step", "WRYI=0"},
         "--zeredi-step is CODE=STEP with a step above 0, not \"WRYI=0\""},
        {{"--zeredi-gateway", "1", "--zeredi-step", "WRYI=0,5"},
         "--zeredi-step is CODE=STEP with a step above 0, not \"WRYI=0,5\""},
        {{"--zeredi-gateway", "1", "--zeredi-step", "=10"},
         "--zeredi-step is CODE=STEP with a step above 0, not \"=10\""},
        {{"--zeredi-step", "WRYI=10"}, "--zeredi-step needs --zeredi-gateway"},
    };
    // The option name labels a failure, so each case needs at least one argument.
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.args), c.error) << c.args[0];
}

}  // namespace

TEST(Options, ServerParametersChangeOrJoinTheParametersFrame) {
    testing_support::TempDir dir;
    // Two frames that differ in their second field: the one with 2006 takes the parameters, the
    // one with 2005 must pass through unchanged.
    testing_support::WriteAll(dir.file("play.txt"),
                              "frame |200^2006^QV_VERSION=27^DISK=0|\nframe |200^2005^X=1|\n");
    const auto options =
        ParseOptions({"--scenario", dir.file("play.txt"), "--scenario-for", "qv=" + dir.file("play.txt"),
                      "--server-param", "DISK=1", "--server-param", "TESSAMAR_DIR=http://127.0.0.1:8000/upd/",
                      "--server-param", "TESSAMAR_VERSION=0.2.0.0"});
    ASSERT_EQ(options.config.scenario.size(), 2u);
    // DISK is known to the frame and changes in place from 0 to 1; the two names it lacks are
    // appended in the order given.
    EXPECT_EQ(
        market_sim::EncodeFrame(options.config.scenario[0].bytes),
        "|200^2006^QV_VERSION=27^DISK=1^TESSAMAR_DIR=http://127.0.0.1:8000/upd/^TESSAMAR_VERSION=0.2.0.0|");
    EXPECT_EQ(market_sim::EncodeFrame(options.config.scenario[1].bytes), "|200^2005^X=1|");
    // A login's own scenario takes them too.
    EXPECT_EQ(market_sim::EncodeFrame(options.config.scenarioFor.at("qv")[0].bytes),
              market_sim::EncodeFrame(options.config.scenario[0].bytes));
    // An argument without "=" is refused. Only the expected form is looked for, not the whole
    // message.
    EXPECT_NE(ErrorOf({"--server-param", "NOVALUE"}).find("NAME=VALUE"), std::string::npos);
}
