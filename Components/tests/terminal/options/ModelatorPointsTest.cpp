// The modelator's point files: which files of the folder become positions, what saving writes back,
// and how names that cannot be file names and files that cannot be read are reported.
#include "terminal/options/ModelatorPoints.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "terminal/foundation/ConfigNode.h"

namespace {

using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;

// An XML text with a placeholder for the name. The declared encoding is windows-1251, so a name
// put into it has to be in that code page. The one child, WR100P with quantity -2, gives the
// parser a nested element to read.
constexpr const char* kPosition = R"(<?xml version="1.0" encoding="windows-1251"?>
<Position posname="%s"><ChildPosition short="WR100P" quantity="-2"/></Position>
)";

// Plain text replacement of the first "%s", with no XML escaping: a name holding a quote, "<" or
// "&" would make the file malformed.
std::string PositionFile(const std::string& name) {
    std::string text = kPosition;
    text.replace(text.find("%s"), 2, name);
    return text;
}

struct SPointsBench {
    SPointsBench()
        : points([this](const std::string& caption,
                        const std::string& text) { reports.push_back(caption + "|" + text); },
                 dir.folder()) {}

    // The list starts with "stale" so that GetNames has to replace what it is given. If it
    // appended, the extra entry would break the comparisons made with this list, the empty ones
    // included.
    std::vector<std::string> Names() const {
        std::vector<std::string> names{"stale"};
        points.GetNames(names);
        return names;
    }
    COptionModelatorPoints::Tree Tree(const std::string& name) {
        COptionModelatorPoints::Tree tree = Win32::CConfigNode::Create("Position");
        tree->SetAttribute("posname", name.c_str());
        return tree;
    }

    // Declaration order matters: points is built from dir.folder(), so dir has to exist first. On
    // destruction points goes before reports, which its callback writes to, and before the folder.
    TempDir dir;
    std::vector<std::string> reports;
    COptionModelatorPoints points;
};

TEST(ModelatorPoints, LoadsFilesEndingInLowerCasePtUnderTheirNamesAndSkipsUnreadableOnes) {
    SPointsBench bench;
    // The cases differ in their ending. One ".pt" is cut off, so "x.pt.pt" becomes "x.pt"; "Y.PT"
    // fails on case and "notes.txt" on its extension. "b.pt" is written before "a.pt", while the
    // names are expected in sorted order.
    for (const char* file : {"b.pt", "a.pt", "x.pt.pt", "Y.PT", "notes.txt"})
        WriteAll(bench.dir.file(file), PositionFile(file));
    // The text breaks off inside an attribute, so the file has a fitting name but cannot be
    // parsed.
    WriteAll(bench.dir.file("broken.pt"), "<Position posname=");
    bench.points.Load();
    EXPECT_EQ(bench.Names(), (std::vector<std::string>{"a", "b", "x.pt"}));
    ASSERT_TRUE(bench.points.Find("a"));
    // The key comes from the file name and posname from the file's content. The loop put the whole
    // file name into posname, so key "a" holds "a.pt" and the two sources can be told apart.
    EXPECT_STREQ(bench.points.Find("a")->GetAttribute("posname", ""), "a.pt");
    EXPECT_FALSE(bench.points.Find("Y"));
    // One report, for the broken file: files passed over because of their ending are not reported.
    ASSERT_EQ(bench.reports.size(), 1u);
    EXPECT_NE(bench.reports[0].find("Error while loading option modelator points|"), std::string::npos);
    EXPECT_NE(bench.reports[0].find("broken.pt"), std::string::npos) << bench.reports[0];
}

TEST(ModelatorPoints, SavesEachPositionBackToItsOwnFileAndARestartReadsWhatWasSaved) {
    SPointsBench bench;
    WriteAll(bench.dir.file("x.pt.pt"), PositionFile("x.pt"));
    // A read-only file is replaced all the same: the new text goes to "_tmp" and is moved over it.
    WriteAll(bench.dir.file("ro.pt"), PositionFile("old"));
    chmod(bench.dir.file("ro.pt").c_str(), 0444);
    bench.points.Load();
    bench.points.Set("ro", bench.Tree("new"));
    bench.points.Set("unsaved", bench.Tree("unsaved"));
    bench.points.Save();
    EXPECT_TRUE(bench.reports.empty());
    EXPECT_NE(ReadAll(bench.dir.file("ro.pt")).find("posname=\"new\""), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(bench.dir.file("x.pt.pt")));
    // The stored name is "x.pt", so its file is "x.pt.pt". Saving under the bare name would leave
    // a second file here, and a restart would read that one as "x".
    EXPECT_FALSE(std::filesystem::exists(bench.dir.file("x.pt")));
    EXPECT_FALSE(std::filesystem::exists(bench.dir.file("ro.pt_tmp")));

    // An empty callback will do here, as this store just reads back the folder the first one
    // wrote. Finding "unsaved" in it shows that Save also creates files for names that had none.
    COptionModelatorPoints restarted({}, bench.dir.folder());
    restarted.Load();
    std::vector<std::string> names;
    restarted.GetNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"ro", "unsaved", "x.pt"}));
}

TEST(ModelatorPoints, ASetPositionReachesDiskOnlyAtSaveAndAnEmptyAssignDeletesNothing) {
    SPointsBench bench;
    WriteAll(bench.dir.file("a.pt"), PositionFile("a"));
    bench.points.Load();
    bench.points.Set("fresh", bench.Tree("fresh"));
    EXPECT_FALSE(std::filesystem::exists(bench.dir.file("fresh.pt")));
    // Assigning an empty map drops both "a" and "fresh" from memory. The Save that follows has
    // nothing to write and does not clear the folder, so a restart finds "a" again, while "fresh"
    // never had a file.
    bench.points.Assign({});
    EXPECT_TRUE(bench.Names().empty());
    bench.points.Save();
    COptionModelatorPoints restarted({}, bench.dir.folder());
    restarted.Load();
    std::vector<std::string> names;
    restarted.GetNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"a"});
}

TEST(ModelatorPoints, TreesAreSharedNotCopiedBetweenStoreAndCaller) {
    SPointsBench bench;
    COptionModelatorPoints::Tree tree = bench.Tree("p");
    bench.points.Assign({{"p", tree}});
    // The target map starts with an entry of its own, so a size of 1 after CopyTo shows that the
    // old content was replaced, not merged.
    COptionModelatorPoints::Map copy{{"other", nullptr}};
    bench.points.CopyTo(copy);
    ASSERT_EQ(copy.size(), 1u);
    // Pointers are compared, not content: a change made through one of these trees is seen by
    // whoever holds the same tree.
    EXPECT_EQ(copy["p"].get(), tree.get());
    EXPECT_EQ(bench.points.Find("p").get(), tree.get());
}

TEST(ModelatorPoints, DeleteRemovesTheFileEvenOfAnUnstoredNameAndNeverLeavesTheFolder) {
    SPointsBench bench;
    const TempDir outside;
    // Load is not called, so the store has no entry "gone" when the file is deleted.
    WriteAll(bench.dir.file("gone.pt"), PositionFile("gone"));
    bench.points.Delete("gone");
    EXPECT_FALSE(std::filesystem::exists(bench.dir.file("gone.pt")));

    // "../x" names a file beside the points folder: deleting it removes only the store's entry.
    const std::string beside = bench.dir.path().parent_path() / "x.pt";
    WriteAll(beside, PositionFile("x"));
    bench.points.Set("../x", bench.Tree("x"));
    bench.points.Delete("../x");
    EXPECT_TRUE(bench.Names().empty());
    EXPECT_TRUE(std::filesystem::exists(beside));
    // This file lies outside the bench's own folder, so the test removes it itself.
    std::filesystem::remove(beside);
}

TEST(ModelatorPoints, SavingGoesOnPastNamesThatCannotBeFileNamesAndReportsEachOfThem) {
    SPointsBench bench;
    const std::string tooLong(201, 'n');
    // In text order "../x" comes before "a", and the 201 letters "n" come before "z". A save that
    // stopped at a refused name would leave "a.pt" or "z.pt" missing.
    for (const std::string& name : {std::string("../x"), std::string("a"), tooLong, std::string("z")})
        bench.points.Set(name, bench.Tree(name));
    bench.points.Save();
    EXPECT_TRUE(std::filesystem::exists(bench.dir.file("a.pt")));
    EXPECT_TRUE(std::filesystem::exists(bench.dir.file("z.pt")));
    EXPECT_FALSE(std::filesystem::exists(bench.dir.path().parent_path() / "x.pt"));
    // Both refused names share one report. The rfind from position 0 tests that the report begins
    // with the caption.
    ASSERT_EQ(bench.reports.size(), 1u);
    const std::string& report = bench.reports[0];
    EXPECT_EQ(report.rfind("Error while saving option modelator points|", 0), 0u) << report;
    EXPECT_NE(report.find("../x: Invalid file name"), std::string::npos) << report;
    EXPECT_NE(report.find(tooLong + ": Invalid file name"), std::string::npos) << report;
}

TEST(ModelatorPoints, AMissingFolderLoadsEmptyAndSavingIntoItIsReported) {
    const TempDir dir;
    std::vector<std::string> reports;
    COptionModelatorPoints points(
        [&](const std::string& caption, const std::string& text) { reports.push_back(caption + "|" + text); },
        dir.folder() + "missing/");
    points.Load();
    std::vector<std::string> names;
    points.GetNames(names);
    EXPECT_TRUE(names.empty());
    // A folder that does not exist counts as having no positions, so loading says nothing; the
    // failure shows up when there is something to write.
    EXPECT_TRUE(reports.empty());
    points.Set("a", Win32::CConfigNode::Create("Position"));
    points.Save();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("a: Cannot create temp xml file"), std::string::npos) << reports[0];
    // Saving does not create the folder: the report is the whole effect.
    EXPECT_FALSE(std::filesystem::exists(dir.folder() + "missing"));
}

}  // namespace
