/*
 * Checks CTradingTimes, a list of trading times by instrument name that is kept in an XML file.
 * Store adds or replaces an entry in memory, and Save and Load move the whole list to and from the
 * file. A Load that fails on an existing file also blocks a later Save on the same object, whereas
 * a file that does not exist yet blocks nothing. Results are checked through the class itself and
 * through outside XML readers.
 */
#include "terminal/chartwindow/TradingTimes.h"

#include <gtest/gtest.h>

#include <string>

#include "common/Shell.h"
#include "common/TempDir.h"

namespace {

using testing_support::ReadAll;
using testing_support::Shell;
using testing_support::WriteAll;

// A reader of the file other than ours: the entries in file order, the names in CP1251 again.
std::string PythonEntries(const std::string& path) {
    // Attributes print as quoted strings and an absent one as None, so the expected text also
    // shows that each was written. If Python fails, the output is empty and the comparison fails.
    return Shell(
               "python3 -c \"import xml.etree.ElementTree as E,sys; r=E.parse(sys.argv[1]).getroot(); "
               "print(r.tag, [(i.tag, i.get('name'), i.get('from'), i.get('to'), i.get('usetime')) for i in "
               "r])\" '" +
               path + "' | iconv -f UTF-8 -t CP1251")
        .output;
}

TEST(TradingTimes, RoundTripInNameOrderWithCyrillicNames) {
    testing_support::TempDir dir;
    const std::string path = dir.file("timeintervals.xml");
    CTradingTimes times;
    EXPECT_FALSE(times.Load(path)) << "no file yet";
    times.Store("Сбербанк", true, 36000, 67500);
    times.Store("GAZP", false, 0, 86340);
    // Storing a name again replaces its entry: the file below has a single one, with the values of
    // this call.
    times.Store("Сбербанк", false, 36000, 60000);
    ASSERT_TRUE(times.Save(path));

    EXPECT_EQ(Shell("xmllint --noout '" + path + "' 2>&1").status, 0);
    // Byte order: Latin before the CP1251 letters.
    EXPECT_EQ(PythonEntries(path),
              "timeintervals [('instrument', 'GAZP', '0', '86340', '0'), "
              "('instrument', 'Сбербанк', '36000', '60000', '0')]\n");

    CTradingTimes read;
    ASSERT_TRUE(read.Load(path));
    ASSERT_EQ(read.GetEntries().size(), 2u);
    const STradingTime* sber = read.Find("Сбербанк");
    ASSERT_NE(sber, nullptr);
    EXPECT_FALSE(sber->usetime);
    EXPECT_EQ(sber->from, 36000);
    EXPECT_EQ(sber->to, 60000);
    EXPECT_EQ(read.Find("SBER"), nullptr);

    // An object that was never loaded may save over an existing file, and an empty list still
    // writes the root element.
    CTradingTimes empty;
    ASSERT_TRUE(empty.Save(path));
    EXPECT_EQ(PythonEntries(path), "timeintervals []\n");
}

TEST(TradingTimes, TheFirstEntryOfANameWinsAndAbsentAttributesReadAsZero) {
    testing_support::TempDir dir;
    const std::string path = dir.file("timeintervals.xml");
    // Four elements give three entries, as the second GAZP is dropped. The element's own name does
    // not matter, so other is read too; a missing name becomes an empty one, and any nonzero
    // usetime such as 7 counts as true.
    WriteAll(path,
             "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<timeintervals>"
             "<instrument name=\"GAZP\" from=\"600\" to=\"1200\" usetime=\"1\"/>"
             "<instrument name=\"GAZP\" from=\"1\" to=\"2\" usetime=\"0\"/>"
             "<other name=\"LKOH\" from=\"60\"/><instrument from=\"120\" usetime=\"7\"/></timeintervals>");
    CTradingTimes times;
    ASSERT_TRUE(times.Load(path));
    const struct {
        const char* name;
        bool usetime;
        int from, to;
    } expected[] = {{"GAZP", true, 600, 1200}, {"LKOH", false, 60, 0}, {"", true, 120, 0}};
    ASSERT_EQ(times.GetEntries().size(), std::size(expected));
    for (const auto& e : expected) {
        const STradingTime* time = times.Find(e.name);
        ASSERT_NE(time, nullptr) << e.name;
        EXPECT_EQ(time->usetime, e.usetime) << e.name;
        EXPECT_EQ(time->from, e.from) << e.name;
        EXPECT_EQ(time->to, e.to) << e.name;
    }
}

TEST(TradingTimes, AFileThatCannotBeReadWholeIsNeverWrittenBack) {
    testing_support::TempDir dir;
    const std::string path = dir.file("timeintervals.xml");
    const std::string truncated =
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<timeintervals>"
        "<instrument name=\"GAZP\" from=\"600\" to=\"1200\" usetime=\"1\"/><instrument name=\"LK";
    for (const std::string& bytes : {truncated, std::string()}) {
        SCOPED_TRACE(bytes.empty() ? "empty" : "truncated");
        WriteAll(path, bytes);
        CTradingTimes times;
        EXPECT_FALSE(times.Load(path));
        // Gives the object something to write, so the refusal below comes from the failed Load and
        // not from an empty list. Writing here would replace the unread entries with this single
        // one.
        times.Store("SBER", true, 0, 60);
        EXPECT_FALSE(times.Save(path));
        // Compares the bytes, as a refused Save must not truncate or touch the file either.
        EXPECT_EQ(ReadAll(path), bytes);
    }
}

}  // namespace
