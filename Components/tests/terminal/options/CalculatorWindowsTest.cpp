// The option calculator's registry of calculator windows (their views and their one template) and the
// stores with which the desk's views fold groups, over a loaded desk.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "terminal/options/CalculationOption.h"
#include "terminal/options/DeskBench.h"

namespace {

using options_test::SDeskBench;

// Every view writes to one shared journal, so a test sees not only what each view was asked but
// also in which order the views were asked. The journal is held by reference and must outlive the
// view.
struct CRecordingView : IOptionDeskView {
    explicit CRecordingView(std::vector<std::string>& journal, int id) : journal(journal), id(id) {}
    void ReloadDeskView() override { journal.push_back("reload " + std::to_string(id)); }
    bool ApplyTemplateByName(const std::string& name) override {
        journal.push_back("apply " + std::to_string(id) + " " + name);
        return true;
    }
    HWND GetDeskViewWindow() const override {
        // View 1 answers the made-up handle 101 and view 2 answers 102. Such a handle serves only
        // for comparison and must not reach a real window call.
        return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(100 + id));
    }
    std::vector<std::string>& journal;
    int id;
};

// A handle made from a number, kept below 100 in these tests so that it can't equal a view's own
// handle.
HWND Window(int n) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(n)); }

TEST(CalculatorWindows, AWindowRegistersOnceAndGetsAFreshTemplateAfterItLeft) {
    SDeskBench b;
    b.Load();
    std::vector<std::string> journal;
    CRecordingView first(journal, 1), second(journal, 2);
    ASSERT_TRUE(b.engine->RegisterWindow(Window(7), {&first}));
    // A handle that is already registered is refused and its views are not replaced. The apply
    // below proves it, since only view 1 writes to the journal.
    EXPECT_FALSE(b.engine->RegisterWindow(Window(7), {&second})) << "the first list stays";
    COptCalcTemplateData* kept = nullptr;
    ASSERT_TRUE(b.engine->FindWindowTemplate(Window(7), kept));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetName(), "Исходный");
    EXPECT_FALSE(kept->GetColumnSets().empty()) << "the server's calculator tables";
    // The lookup hands out the window's own template and not a copy, so this colour marks it. The
    // white found at the end of the test shows that the marked template went with its window.
    kept->GetTableSettings(kOptCalcFutures)->bgColor = RGB(1, 2, 3);
    ASSERT_TRUE(b.engine->ApplyTemplateToWindow(Window(7), "Свой"));
    EXPECT_EQ(journal, (std::vector<std::string>{"apply 1 Свой"}));

    // The made-up pointer shows that a failed lookup leaves the caller's variable as it was; a
    // lookup that wrote null first would fail the next check. It is compared but never followed.
    COptCalcTemplateData* unknown = reinterpret_cast<COptCalcTemplateData*>(0x1234);
    EXPECT_FALSE(b.engine->FindWindowTemplate(Window(8), unknown));
    EXPECT_EQ(unknown, reinterpret_cast<COptCalcTemplateData*>(0x1234));
    EXPECT_FALSE(b.engine->ApplyTemplateToWindow(Window(8), "Свой"));
    EXPECT_FALSE(b.engine->RefreshWindow(Window(8)));

    EXPECT_TRUE(b.engine->UnregisterWindow(Window(7)));
    EXPECT_FALSE(b.engine->UnregisterWindow(Window(7)));
    // After this failed lookup `kept` still points at the template of the window that left, so it
    // must not be followed until the next lookup fills it again.
    EXPECT_FALSE(b.engine->FindWindowTemplate(Window(7), kept));
    ASSERT_TRUE(b.engine->RegisterWindow(Window(7), {&second}));
    ASSERT_TRUE(b.engine->FindWindowTemplate(Window(7), kept));
    EXPECT_EQ(kept->GetTableSettings(kOptCalcFutures)->bgColor, RGB(255, 255, 255));
}

TEST(CalculatorWindows, ARefreshReloadsEveryViewThenTellsTheWindowItsTemplateIsLoaded) {
    SDeskBench b;
    b.Load();
    std::vector<std::string> journal;
    std::vector<std::tuple<HWND, UINT>> posted;
    // The poster stands in for the window system: it notes the target and the message, in order,
    // and drops both parameters.
    b.engine->SetWindowPoster(
        [&](HWND window, UINT message, WPARAM, LPARAM) { posted.emplace_back(window, message); });
    CRecordingView first(journal, 1), second(journal, 2);
    ASSERT_TRUE(b.engine->RegisterWindow(Window(7), {&first, &second}));
    ASSERT_TRUE(b.engine->RefreshWindow(Window(7)));
    EXPECT_EQ(journal, (std::vector<std::string>{"reload 1", "reload 2"}));
    // Each view's window is told to lay itself out before the calculator window hears that its
    // template is loaded, so that last message must stay at the end.
    EXPECT_EQ(posted, (std::vector<std::tuple<HWND, UINT>>{{first.GetDeskViewWindow(), WM_SIZE},
                                                           {second.GetDeskViewWindow(), WM_SIZE},
                                                           {Window(7), kOptionDeskTemplateLoadedMessage}}));
}

// The option desk keeps its rows in the index table: a series' members stored with their flag flipped
// leave the unfolded rows, and storing them back unfolds them.
TEST(CalculatorWindows, StoredRowsOfTheOptionDeskFoldAndUnfoldItsMembers) {
    SDeskBench b;
    // Only this emitent is named, so of the four options the bench answers, the three of МануВо
    // become members and ZW50C stays out. The counts 3 and 5 below rest on that.
    b.engine->AddEmitent("МануВо");
    b.Load();
    QvDb2::CTable& desk = b.Table("OPTION_CALCOPTION*");
    const int extracted = desk.GetColumnIndex("I_EXTRACTED_CALCOPTION", -1);
    const int columnType = desk.GetColumnIndex("I_COLUMN_TYPE_CALCOPTION", -1);
    ASSERT_GE(extracted, 0);
    // Column type 1 picks the members and leaves the headers out. The rows are returned as copies,
    // so changing them does nothing to the table until they are stored.
    const auto members = [&](long flag) {
        std::vector<QvDb2::CRow> rows;
        desk.ForEachRow([&](const QvDb2::CRow& row) {
            if (row.GetField(columnType).GetLong() == 1 && row.GetField(extracted).GetLong() == flag)
                rows.push_back(row);
        });
        return rows;
    };
    const double last = b.Option("WR100C", "I_LAST").GetDouble();
    std::vector<QvDb2::CRow> folded;
    // Only the flag changes; each row goes back with its other fields as they were read, which is
    // what the later check of I_LAST relies on.
    for (QvDb2::CRow row : members(1)) {
        row.SetField(static_cast<unsigned>(extracted), CVarType(0));
        folded.push_back(row);
    }
    ASSERT_EQ(folded.size(), 3u);
    ASSERT_TRUE(b.engine->StoreDeskRows("OPTION_CALCOPTION*", folded));
    EXPECT_EQ(members(1).size(), 0u);
    EXPECT_EQ(members(0).size(), 3u);
    EXPECT_EQ(b.Option("WR100C", "I_LAST").GetDouble(), last) << "the other fields stay";
    EXPECT_EQ(b.Codes("OPTION_CALCOPTION").size(), 5u) << "three members and the two headers, no new rows";
    // The same three rows are stored a second time, so they must find their old places in the
    // table again and not be added beside them.
    for (QvDb2::CRow& row : folded) row.SetField(static_cast<unsigned>(extracted), CVarType(1));
    ASSERT_TRUE(b.engine->StoreDeskRows("OPTION_CALCOPTION*", folded));
    EXPECT_EQ(members(1).size(), 3u);
    EXPECT_FALSE(b.engine->StoreDeskRows("QUOTES_PSOP", folded)) << "not a desk table";
}

}  // namespace
