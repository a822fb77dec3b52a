// A print request laid out on a PDF printer of A4 at 600 dots per inch and printed into a file that
// poppler's tools read back.
#include "terminal/mainframe/ui/PrintLayout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <numeric>

#include "common/TempDir.h"
#include "platform/gdi/Draw.h"
#include "platform/print/PrintSupport.h"
#include "platform/print/Printer.h"

namespace {

using namespace mainframe;

constexpr int kScreenHeight = 768;

class PrintLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        printer = CreateDC(nullptr, kPdfPrinter, nullptr, nullptr);
        ASSERT_TRUE(printer);
        // Margins are in thousandths of a centimetre, so 1000 is one centimetre on each side.
        setup.margins = {1000, 1000, 1000, 1000};
        // A negative height asks GDI for the height of the characters, without the internal
        // leading that a positive cell height includes.
        setup.font.lfHeight = -12;
        std::strcpy(setup.font.lfFaceName, "DejaVu Sans");
        setup.screenHeight = kScreenHeight;
        // The date is taken once and used both for printing and for the expected text, so a test
        // that runs over midnight still compares equal dates.
        GetSystemTime(&today);
    }
    void TearDown() override { DeleteDC(printer); }

    // Columns with these titles and types; `rows` data rows whose cells read "r<row>c<column>".
    static SPrintRequest Table(const std::string& title, const std::vector<std::string>& titles, int rows,
                               int type = 8) {
        SPrintRequest request;
        request.title = title;
        // Three service rows come before the data: a number for each column, the column types and
        // the titles. Data row r is therefore request.rows[3 + r], which tests that change a cell
        // rely on.
        request.rows.resize(3);
        for (const std::string& t : titles) {
            request.rows[0].emplace_back(100);
            request.rows[1].emplace_back(type);
            request.rows[2].emplace_back(t.c_str());
        }
        for (int r = 0; r < rows; ++r) {
            auto& row = request.rows.emplace_back();
            for (size_t c = 0; c < titles.size(); ++c)
                row.emplace_back(("r" + std::to_string(r) + "c" + std::to_string(c)).c_str());
        }
        return request;
    }

    // Has a meaning only after LayOutPages, which works out the page rectangle for the printer and
    // its margins.
    int PageWidth() const { return layout.GetPageRect().right - layout.GetPageRect().left; }

    // Prints every page into a file.
    std::string PrintAll(const std::string& name) {
        // The pages must have been laid out before. The checks are EXPECT because ASSERT cannot be
        // used in a function that returns a value; this also lets EndPage and EndDoc run after a
        // failed page.
        const std::string file = folder.file(name);
        const DOCINFO doc{sizeof(DOCINFO), "test", file.c_str()};
        EXPECT_GT(StartDoc(printer, &doc), 0);
        for (int page = 0; page < layout.GetPageCount(); ++page) {
            StartPage(printer);
            std::string counter;
            EXPECT_TRUE(layout.PrintPage(page, printer, setup, today, counter));
            counters.push_back(counter);
            EndPage(printer);
        }
        // The document has to be ended before the file is read back.
        EndDoc(printer);
        return file;
    }

    std::string Date() const {
        char text[24];
        std::snprintf(text, sizeof text, "%02d.%02d.%04d", today.wDay, today.wMonth, today.wYear);
        return text;
    }

    testing_support::TempDir folder;
    HDC printer = nullptr;
    SPrintSetup setup;
    SYSTEMTIME today{};
    CPrintLayout layout;
    std::vector<std::string> counters;
};

TEST_F(PrintLayoutTest, ThePageRectangleKeepsTheMarginsInsideThePrintableArea) {
    // The order is left, top, right, bottom. With 236 pixels a centimetre, 2000 gives 472, 1000
    // gives 236, 500 gives 118 and 3000 gives 708. The right and bottom margins are taken off the
    // physical sheet size, so they count from the paper's edge.
    setup.margins = {2000, 1000, 500, 3000};
    layout.SetRequest(Table("T", {"A"}, 1));
    layout.LayOutPages(printer, setup);
    // 236 pixels a centimetre at 600 dots per inch.
    const RECT page = layout.GetPageRect();
    EXPECT_EQ(page.left, 472);
    EXPECT_EQ(page.top, 236);
    EXPECT_EQ(page.right, GetDeviceCaps(printer, PHYSICALWIDTH) - 118);
    EXPECT_EQ(page.bottom, GetDeviceCaps(printer, PHYSICALHEIGHT) - 708);
}

TEST_F(PrintLayoutTest, ATableThatFitsTheWidthFillsPagesDownwardsWithItsTitlesOnTheFirst) {
    layout.SetRequest(Table("Сделки", {"Время", "Цена", "Количество"}, 300));
    const int pages = layout.LayOutPages(printer, setup);
    ASSERT_GT(pages, 2);
    size_t rows = 0;
    for (int p = 0; p < pages; ++p) {
        const CPrintPage& page = layout.GetPages()[static_cast<size_t>(p)];
        // The page header takes its height above the rows, so the sum starts from it and not from
        // zero.
        int height = layout.GetHeaderHeight();
        for (size_t r = 0; r < page.size(); ++r) {
            ASSERT_EQ(page[r].size(), 3u);
            EXPECT_EQ(page[r][0].bold, p == 0 && r == 0) << "the titles head the first page only";
            // The sum must match to the pixel: a remainder lost in rounding while the columns are
            // stretched would fail here.
            EXPECT_EQ(std::accumulate(page[r].begin(), page[r].end(), 0,
                                      [](int sum, const SPrintCell& cell) { return sum + cell.width; }),
                      PageWidth())
                << "the group is stretched to the page";
            height += page[r][0].height;
        }
        EXPECT_LE(layout.GetPageRect().top + height, layout.GetPageRect().bottom) << "page " << p;
        rows += page.size();
    }
    // The 300 data rows and one row of titles: no row is dropped or repeated at a page break.
    EXPECT_EQ(rows, 301u);
    // The first page's count includes the titles. With 60 rows there, it holds r0 to r58, and the
    // second page must begin with r59.
    EXPECT_EQ(layout.GetPages()[1][0][0].text, "r" + std::to_string(layout.GetPages()[0].size() - 1) + "c0")
        << "the second page goes on where the first stopped";

    const std::string file = PrintAll("fits.pdf");
    ASSERT_EQ(print_test::PdfPageCount(file), pages);
    // The PDF tools count pages from 1, while the layout counts them from 0.
    for (int p = 1; p <= pages; ++p) {
        const std::string text = print_test::PdfPageText(file, p);
        EXPECT_NE(text.find(Date()), std::string::npos) << "page " << p;
        EXPECT_NE(text.find("Таблица \"Сделки\" страница " + std::to_string(p)), std::string::npos) << text;
        EXPECT_EQ(text.find("Количество") != std::string::npos, p == 1) << "page " << p;
    }
    EXPECT_EQ(counters.back(), "Страница " + std::to_string(pages) + " из " + std::to_string(pages));
}

TEST_F(PrintLayoutTest, ATableThreePagesWideIsPrintedGroupAfterGroup) {
    // Each title takes more than half the page's width, so each column is a group of its own.
    std::vector<std::string> titles;
    for (const char* name : {"Первая", "Вторая", "Третья"}) {
        std::string title = name;
        // Two columns of the same title are laid out, without data, and the title grows until they
        // no longer share a page. Each such column then takes more than half the width, so no two
        // of the three can stand side by side.
        do {
            title += " колонка";
            layout.SetRequest(Table("Т", {title, title}, 0));
        } while (layout.LayOutPages(printer, setup) == 1);
        titles.push_back(title);
    }
    layout.SetRequest(Table("Котировки", titles, 5));
    ASSERT_EQ(layout.LayOutPages(printer, setup), 3);
    for (size_t g = 0; g < 3; ++g) {
        const CPrintPage& page = layout.GetPages()[g];
        // Every group starts with the titles of its own columns, so here each page has them,
        // unlike the further pages of a long single group.
        ASSERT_EQ(page.size(), 6u) << "titles and the five rows";
        EXPECT_EQ(page[0][0].text, titles[g]);
        EXPECT_TRUE(page[0][0].bold);
        EXPECT_EQ(page[1][0].text, "r0c" + std::to_string(g));
    }
    const std::string file = PrintAll("wide.pdf");
    ASSERT_EQ(print_test::PdfPageCount(file), 3);
    for (int p = 1; p <= 3; ++p) {
        const std::string text = print_test::PdfPageText(file, p);
        EXPECT_NE(text.find(Date()), std::string::npos);
        EXPECT_NE(text.find("Таблица \"Котировки\" страница " + std::to_string(p)), std::string::npos)
            << text;
        // The last row tells the groups apart: page 1 must show r4c0 and not r4c1, page 2 r4c1 and
        // not r4c2, page 3 r4c2 and not r4c0.
        EXPECT_NE(text.find("r4c" + std::to_string(p - 1)), std::string::npos) << text;
        EXPECT_EQ(text.find("r4c" + std::to_string(p % 3)), std::string::npos) << "one group a page";
    }
    const QImage page = print_test::PdfPageImage(file, 1, 50);
    // A4 is 210 by 297 millimetres, which at 50 dots per inch makes about 413.4 by 584.6 pixels;
    // the tolerance covers rounding.
    EXPECT_NEAR(page.width(), 413, 2) << "A4 at 50 dots per inch";
    EXPECT_NEAR(page.height(), 585, 2);
}

TEST_F(PrintLayoutTest, AColumnWiderThanThePageStandsAloneClippedToIt) {
    std::string wide;
    for (int k = 0; k < 80; ++k) wide += "Широкая ";
    layout.SetRequest(Table("Т", {"Узкая", wide, "Ещё"}, 2));
    // The two narrow columns would fit on one page together, but the order of the columns is kept,
    // so the wide one between them makes three groups.
    ASSERT_EQ(layout.LayOutPages(printer, setup), 3);
    EXPECT_EQ(layout.GetPages()[1][0].size(), 1u);
    EXPECT_EQ(layout.GetPages()[1][0][0].width, PageWidth());
    EXPECT_EQ(layout.GetPages()[2][0][0].text, "Ещё");
    const std::string file = PrintAll("clipped.pdf");
    EXPECT_EQ(print_test::PdfPageCount(file), 3);
}

TEST_F(PrintLayoutTest, NumbersAreRightAlignedBelowTheirTitles) {
    SPrintRequest request = Table("Т", {"Текст", "Число"}, 1);
    // Row 1 of the request holds the types and row 3 is the first data row. On the page the titles
    // come first, so the number is found in page[1][1].
    request.rows[1][1] = CVarType(5);  // VT_R8
    request.rows[3][1] = CVarType(12.5);
    layout.SetRequest(std::move(request));
    layout.LayOutPages(printer, setup);
    const CPrintPage& page = layout.GetPages()[0];
    EXPECT_FALSE(page[0][1].rightAligned) << "titles";
    EXPECT_FALSE(page[1][0].rightAligned);
    EXPECT_TRUE(page[1][1].rightAligned);
    EXPECT_EQ(page[1][1].text, "12.5");
}

TEST_F(PrintLayoutTest, TheNewsListHeaderShowsTheDateAlone) {
    SPrintRequest request = Table("Новости", {"Заголовок"}, 2);
    // Only the column's type differs from an ordinary table's request, and that is enough to leave
    // the table's name and page number out of the header.
    request.rows[1][0] = CVarType(74);
    layout.SetRequest(std::move(request));
    ASSERT_EQ(layout.LayOutPages(printer, setup), 1);
    const std::string text = print_test::PdfPageText(PrintAll("news.pdf"), 1);
    EXPECT_NE(text.find(Date()), std::string::npos);
    EXPECT_EQ(text.find("Таблица"), std::string::npos) << text;
}

// A news window's document: its title and a text of many lines, some longer than the page is wide,
// go on over as many pages as they need, every line printed once, in order.
TEST_F(PrintLayoutTest, ANewsTextLongerThanThePageGoesOnOverTheNextPages) {
    SPrintRequest request;
    // One column throughout: the number, the type, the title, and below them the whole text as a
    // single cell, which the layout has to split over pages by itself.
    request.rows = {{CVarType(1)}, {CVarType(74)}, {CVarType("15.12.2026 11:15:00 Индекс вырос")}};
    std::string text;
    constexpr int kLines = 240;
    for (int line = 0; line < kLines; ++line) {
        text += "Строка " + std::to_string(line) + " новости";
        if (line % 20 == 7)
            for (int k = 0; k < 40; ++k) text += " слово" + std::to_string(line);
        text += "\r\n";
    }
    // The last line has no line break after it, so the end of the text is tested without one.
    text += "Последняя строка.";
    request.rows.push_back({CVarType(text.c_str())});
    layout.SetRequest(std::move(request));
    const int pages = layout.LayOutPages(printer, setup);
    ASSERT_GT(pages, 2);
    for (int p = 0; p < pages; ++p) {
        int height = layout.GetHeaderHeight();
        for (const CPrintRow& row : layout.GetPages()[static_cast<size_t>(p)]) height += row[0].height;
        EXPECT_LE(layout.GetPageRect().top + height, layout.GetPageRect().bottom) << "page " << p;
    }

    const std::string file = PrintAll("long-news.pdf");
    ASSERT_EQ(print_test::PdfPageCount(file), pages);
    std::string printed;
    // The pages are joined in order, so one search can follow the text across the page breaks.
    for (int p = 1; p <= pages; ++p) printed += print_test::PdfPageText(file, p);
    EXPECT_NE(printed.find("15.12.2026 11:15:00 Индекс вырос"), std::string::npos);
    size_t at = 0;
    for (int line = 0; line < kLines; ++line) {
        const std::string wanted = "Строка " + std::to_string(line) + " новости";
        // A short line must end right after its last word, while a long one goes on with its extra
        // words. The search starts at the previous line's position, which proves the order; the
        // second search from found + 1 shows that the line does not come again.
        const size_t found = printed.find(wanted + (line % 20 == 7 ? " слово" : "\n"), at);
        ASSERT_NE(found, std::string::npos) << wanted;
        EXPECT_EQ(printed.find(wanted + (line % 20 == 7 ? " слово" : "\n"), found + 1), std::string::npos)
            << wanted << " printed twice";
        at = found;
    }
    int words = 0;
    // 227 is the last of the long lines, and with 240 lines no longer number begins with these
    // digits, so the count takes in no other line's words. All 40 must survive the wrapping.
    for (size_t word = printed.find("слово227"); word != std::string::npos;
         word = printed.find("слово227", word + 1))
        ++words;
    EXPECT_EQ(words, 40) << "every wrapped word of a long line";
    EXPECT_NE(printed.find("Последняя строка.", at), std::string::npos);
}

TEST_F(PrintLayoutTest, AChartWithoutAChartAbortsAndAnUnknownModePrintsNothing) {
    SPrintRequest chart;
    chart.mode = SPrintRequest::kChart;
    layout.SetRequest(std::move(chart));
    // A chart request counts as one page even with no chart set; the failure shows only when that
    // page is printed.
    EXPECT_EQ(layout.LayOutPages(printer, setup), 1);
    std::string counter;
    EXPECT_FALSE(layout.PrintPage(0, printer, setup, today, counter));

    SPrintRequest other = Table("Т", {"A"}, 3);
    other.mode = 7;
    layout.SetRequest(std::move(other));
    // An unknown mode gives no pages. PrintPage for page 0 still returns true, since false is the
    // answer for a failed page, as in the chart case above.
    EXPECT_EQ(layout.LayOutPages(printer, setup), 0);
    EXPECT_TRUE(layout.PrintPage(0, printer, setup, today, counter)) << "nothing to print is no failure";
}

}  // namespace
