// Printing in the running program: the frame's preview command shows the active table view's pages
// in place of the windows, and its print command prints them through the print dialog into a file.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "common/TempDir.h"
#include "platform/print/PrintSupport.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/mainframe/ui/FramePrinting.h"
#include "terminal/program/ChartTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

using namespace program_test;

// Takes the open view's row count and title first, then holds each later stage to them: the
// request the preview lays out, and the text of the PDF printed from the preview's bar. The
// preview and the PDF are compared with one and the same layout, so a page lost between the two
// shows up as a differing count.
TEST(PrintRun, TheActiveViewPreviewsPageByPageAndPrintsIntoAFile) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        // The board's instruments, from the trading parameters' menu.
        ASSERT_TRUE(ChooseMarket(program, "TQBR"));
        CTableView* view = OpenTableView(program, 32911, "SECURITIES_TQBR");
        ASSERT_NE(view, nullptr);
        const TableViewOptions& options = view->GetOptions();
        // Counted before the preview command, which hides the window area this list belongs to.
        const auto rows = static_cast<size_t>(SendMessage(view->GetList(), LVM_GETITEMCOUNT, 0, 0));
        const std::string title = view->GetTitle();
        mainframe::CFramePrinting& printing = *frame.GetPrinting();

        ASSERT_TRUE(ChooseCommand(program, mainframe::ID_FILE_PRINT_PREVIEW));
        ASSERT_TRUE(program.PumpUntil([&] { return printing.GetPreviewWindow() != nullptr; }, 10s));
        const SPrintRequest& request = printing.GetLayout().GetRequest();
        EXPECT_EQ(request.title, title);
        EXPECT_EQ(request.rows.size(), rows + 3) << "widths, types, titles and the rows shown";
        EXPECT_FALSE(IsWindowVisible(frame.GetMdiClient()));
        // The desktop as it was before the preview hid it, with the view.
        const auto viewed = [&] {
            // Exactly one match is wanted: 0 would mean the saved desktop lost the view, 2 that it
            // was saved twice.
            const std::vector<CViewConfig>& children = frame.GetPreviewDesktop().children;
            return std::count_if(children.begin(), children.end(),
                                 [&](const CViewConfig& child) { return child.table == options.table; });
        };
        EXPECT_EQ(viewed(), 1);
        // Zeroed, so that a missing counter control leaves an empty string and fails the
        // comparison instead of reading garbage. A text longer than 63 characters would be cut and
        // fail too.
        char counter[64] = {};
        GetWindowText(GetDlgItem(frame.GetToolBar(mainframe::kPrintPreviewToolBar), 1371), counter,
                      sizeof counter);
        EXPECT_EQ(std::string(counter),
                  "Страница 1 из " + std::to_string(printing.GetLayout().GetPageCount()));
        if (const char* grab = std::getenv("TESSAMAR_PREVIEW_PNG"))
            platform::ui::GrabWindowToPng(frame.m_hWnd, grab);

        // Printing from the preview's bar closes it: the preview holds the menu bar's place.
        testing_support::TempDir folder;
        const std::string file = folder.file("view.pdf");
        // Must come before the click, since the click is what brings the print dialog up.
        print_test::AnswerPrintDialog(file);
        ASSERT_TRUE(ui_input::ClickToolButton(frame.GetToolBar(mainframe::kPrintPreviewToolBar), "Печать"));
        EXPECT_TRUE(program.PumpUntil([&] { return !printing.GetPreviewWindow(); }, 10s));
        // The preview closing does not prove the file is written, so the wait is on the PDF
        // itself; a page count of 0 means not ready yet.
        ASSERT_TRUE(program.PumpUntil([&] { return print_test::PdfPageCount(file) > 0; }, 20s));
        EXPECT_TRUE(IsWindowVisible(frame.GetMdiClient()));
        // The layout is read after its preview window has gone, and so is `request` below, a
        // reference into it: both have to outlive the window.
        EXPECT_EQ(print_test::PdfPageCount(file), printing.GetLayout().GetPageCount());
        const std::string text = print_test::PdfPageText(file, 1);
        EXPECT_NE(text.find("Таблица \"" + title + "\" страница 1"), std::string::npos) << text;
        // Row 2 holds the titles: the request starts with widths at 0 and types at 1, and the
        // view's own rows begin at 3.
        EXPECT_NE(text.find(request.rows[2][0].GetString()), std::string::npos) << "the first column's title";
    });
}

// The active chart previews as one page with the chart on it, and prints into a file as that page.
TEST(PrintRun, TheActiveChartPreviewsAndPrintsItsPicture) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CGraphWindow* chart = OpenRowChart(program);
        ASSERT_NE(chart, nullptr);
        // Without the history there would be no candles or volume columns for the pixel counts at
        // the end to find.
        ASSERT_TRUE(program.PumpUntil(
            [&] { return HistoryAnswered(*chart); },
            20s));
        Paint(chart->m_hWnd);
        mainframe::CMainFrame& frame = *program.GetFrame();
        mainframe::CFramePrinting& printing = *frame.GetPrinting();

        ASSERT_TRUE(ChooseCommand(program, mainframe::ID_FILE_PRINT_PREVIEW));
        ASSERT_TRUE(program.PumpUntil([&] { return printing.GetPreviewWindow() != nullptr; }, 10s));
        const SPrintRequest& request = printing.GetLayout().GetRequest();
        EXPECT_EQ(request.mode, SPrintRequest::kChart);
        EXPECT_EQ(request.chart, chart);
        EXPECT_EQ(printing.GetLayout().GetPageCount(), 1);
        EXPECT_FALSE(IsWindowVisible(frame.GetMdiClient()));
        // The picture is thrown away; grabbing makes the preview's client paint itself, so its
        // drawing runs even when no grab folder is set.
        platform::ui::FindWindow(printing.GetPreviewWindow())->Client()->grab();
        if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR"))
            platform::ui::GrabWindowToPng(frame.m_hWnd, (std::string(folder) + "/chart-preview.png").c_str());

        // Lives to the end of the run, as the PDF is opened again for its text and its image.
        testing_support::TempDir folder;
        const std::string file = folder.file("chart.pdf");
        print_test::AnswerPrintDialog(file);
        ASSERT_TRUE(ui_input::ClickToolButton(frame.GetToolBar(mainframe::kPrintPreviewToolBar), "Печать"));
        ASSERT_TRUE(program.PumpUntil([&] { return print_test::PdfPageCount(file) > 0; }, 20s));
        EXPECT_EQ(print_test::PdfPageCount(file), 1);
        EXPECT_TRUE(IsWindowVisible(frame.GetMdiClient()));
        // The page holds the date and, as a picture over the rest of it, the chart: its candles' black
        // and its volume columns' green.
        EXPECT_NE(print_test::PdfPageText(file, 1).find(".20"), std::string::npos) << "the date";
        const QImage page = print_test::PdfPageImage(file, 1, 50);
        ASSERT_FALSE(page.isNull());
        int dark = 0, green = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                // Each comparison adds 0 or 1. Lightness is the mean of the largest and smallest
                // channel, so black gives 0 and counts, while a green of (0, 200, 0) gives 100 and
                // does not. A pixel passing the green test has a lightness above 90, so none is
                // counted twice.
                dark += c.lightness() < 80;
                green += c.green() > 180 && c.red() < 100 && c.blue() < 100;
            }
        const int area = page.width() * page.height();
        // Shares of the page rather than fixed counts, so the page's size in pixels does not
        // matter: at 400 by 600 the area is 240000, which asks for more than 2400 dark pixels and
        // more than 4800 green ones.
        EXPECT_GT(dark, area / 100) << "the candles";
        EXPECT_GT(green, area / 50) << "the volume";
        if (const char* grabs = std::getenv("TESSAMAR_GRAB_DIR"))
            page.save(QString::fromStdString(std::string(grabs) + "/chart-page.png"));
    });
}

}  // namespace
