// A table view's print job: its columns' widths, types and captions and the rows it shows, posted to
// the main window with the action the frame asked for.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ViewTestServer.h"
#include "common/UiSupport.h"
#include "platform/ui/controls/Host.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/TableTestSupport.h"
#include "terminal/tableview/ui/TableView.h"

namespace {

using tables_test::MakeColumns;
using tables_test::MakeRow;
using tables_test::Text;

// The directions' dictionary (1) has texts for 1 and 2 only.
class CDirectionsServer : public tableview_test::CQuotesTestServer {
public:
    void ReleaseTable(const std::string&) override {}
    void LogError(const std::string&, const std::string&) override {}
    // Replaces a direction's number with its text in place. A false return leaves the value
    // untouched, as for another dictionary or a translation back from text.
    bool TranslateValue(unsigned dictionary, CVarType& value, bool back) override {
        if (dictionary != 1 || back) return false;
        // The value is both input and output, so the number is read before the text overwrites it.
        const long direction = value.GetLong();
        // Direction 3 gets an empty text and the call still returns true. The view has to tell
        // this apart from a real text, which the job's last row checks.
        value = Text(direction == 1 ? "Покупка" : direction == 2 ? "Продажа" : "");
        return true;
    }
};

// Takes the print requests the view posts to it.
class CMainWindow : public platform::ui::WindowImpl {
public:
    // Handles the one message the tests wait for and returns FALSE for others, which leaves them
    // to the default handling.
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message != WM_TABLEVIEW_PRINT_JOB) return FALSE;
        // The message carries a raw pointer in wParam and the receiver owns it from here. The
        // unique_ptr frees the request with the window object.
        requests.emplace_back(reinterpret_cast<SPrintRequest*>(wParam));
        actions.push_back(lParam);
        result = 0;
        return TRUE;
    }
    std::vector<std::unique_ptr<SPrintRequest>> requests;
    std::vector<LPARAM> actions;
};

class TableViewPrintTest : public ::testing::Test {
protected:
    // The main window comes first because the view is given its handle when it is constructed.
    void SetUp() override {
        ASSERT_TRUE(mainWindow.Create(nullptr, RECT{0, 0, 10, 10}, "main", WS_POPUP));
        auto columns = MakeColumns(VT_I8, {{"I_NAME", VT_BSTR}, {"I_PRICE", VT_R8}, {"I_DIRECTION", VT_I4}});
        // Column 0 is the key, so index 3 is I_DIRECTION. The link to 1 sends its values through
        // TranslateValue with dictionary 1.
        columns[3].linked = 1;
        QvDb2::CTable* table = server.source.CreateTable(
            "ORDERS", "", columns.data(), static_cast<int>(columns.size()), false, true, true, false);
        table->Open();
        server.catalog["ORDERS"] = {3, false, {}};
        // Key 2, for example, gives the row 2, "A2", 21.0, 2.
        for (long long key = 1; key <= 3; ++key)
            ASSERT_TRUE(
                server.source.StoreNewRow(*table,
                                          MakeRow({CVarType(key), Text(("A" + std::to_string(key)).c_str()),
                                                   CVarType(10.5 * key), CVarType(static_cast<int>(key))}),
                                          false, false));
        TableViewOptions options;
        options.table = "ORDERS";
        view = std::make_unique<CTableView>(options, server, mainWindow.m_hWnd);
        view->Create(host.m_hWnd, RECT{0, 0, 500, 300});
        // Grabbing forces a paint, at which the list takes its row count.
        testing_support::ClientOf(view->GetList())->grab();
    }
    void TearDown() override {
        // The view goes before the main window, whose handle it was given.
        view.reset();
        mainWindow.DestroyWindow();
    }

    testing_support::Host host{520, 320};
    CDirectionsServer server;
    CMainWindow mainWindow;
    std::unique_ptr<CTableView> view;
};

TEST_F(TableViewPrintTest, TheJobHoldsTheShownColumnsAndRowsWithDictionaryTextsAsTexts) {
    const std::unique_ptr<SPrintRequest> request = view->MakePrintRequest();
    EXPECT_EQ(request->mode, SPrintRequest::kTable);
    EXPECT_EQ(request->title, view->GetTitle());
    // Row 0 holds widths, row 1 types and row 2 captions, so the table's rows start at index 3.
    // The check is an ASSERT because the lines below index up to row 5.
    ASSERT_EQ(request->rows.size(), 6u) << "widths, types, captions and three rows";
    const std::vector<CVarType>& captions = request->rows[2];
    // Finds a column by its caption, so the checks don't depend on the order in which the job
    // lists the columns. An unknown caption records a failure and gives 0, which lets the test run
    // on.
    const auto column = [&](const char* caption) {
        for (size_t c = 0; c < captions.size(); ++c)
            if (std::string(captions[c].GetString()) == caption) return c;
        ADD_FAILURE() << caption;
        return size_t{0};
    };
    const size_t name = column("I_NAME"), price = column("I_PRICE"), direction = column("I_DIRECTION");
    for (const CVarType& width : request->rows[0]) EXPECT_GT(width.GetLong(), 0) << "the header item's width";
    EXPECT_EQ(request->rows[1][price].GetLong(), VT_R8);
    EXPECT_EQ(request->rows[1][name].GetLong(), VT_BSTR);
    // The table declares this column as VT_I4. The link to the dictionary is what turns its
    // printed type into text.
    EXPECT_EQ(request->rows[1][direction].GetLong(), VT_BSTR) << "numbers the dictionary names print as text";
    EXPECT_EQ(std::string(request->rows[3][name].GetString()), "A1");
    // Row 4 is the table's second row, and 10.5 * 2 is exactly 21.0 in a double, so plain equality
    // works.
    EXPECT_EQ(request->rows[4][price].GetDouble(), 21.0);
    EXPECT_EQ(std::string(request->rows[4][direction].GetString()), "Продажа");
    EXPECT_EQ(request->rows[5][direction].GetLong(), 3) << "no text: the value itself";
}

TEST_F(TableViewPrintTest, TheJobGoesToTheMainWindowWithTheFramesAction) {
    // Sends the frame's print message with several parameter pairs and compares the actions that
    // reach the main window, in the order sent.
    const struct {
        WPARAM what;
        LPARAM refresh;
        LPARAM action;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 2, 2}, {1, 2, 1}, {5, 0, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(SendMessage(view->m_hWnd, WM_TABLEVIEW_PRINT, c.what, c.refresh), 1);
    // The jobs are posted, so they arrive after SendMessage has returned 1. The wait must succeed
    // before the loop below may index the actions.
    ASSERT_TRUE(testing_support::WaitUntil([&] { return mainWindow.actions.size() == std::size(cases); }));
    for (size_t k = 0; k < std::size(cases); ++k) EXPECT_EQ(mainWindow.actions[k], cases[k].action) << k;
    EXPECT_EQ(mainWindow.requests[0]->rows.size(), 6u);
}

}  // namespace
