// The print preview window over a job that draws its pages, and the frame's printing: a request
// previewed in place of the MDI client with the preview bar alone, paged, closed, and printed through
// the print dialog into a PDF file.
#include "terminal/mainframe/ui/PrintPreview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "common/TempDir.h"
#include "common/UiSupport.h"
#include "platform/gdi/Draw.h"
#include "platform/print/PrintSupport.h"
#include "platform/ui/frame/Frame.h"
#include "terminal/app/TestParts.h"
#include "terminal/mainframe/ui/FramePrinting.h"
#include "terminal/mainframe/ui/MainFrame.h"

namespace {

using namespace mainframe;

// Each page black in its top-left quarter.
class CQuarterJob : public WTL::CQvAdminPrintJobInfo {
public:
    // The device context is ignored: the count is the `pages` field, 3 unless a test changes it.
    // As the preview counts pages from 0, its last page is then 2.
    int GetPageCount(HDC) override { return pages; }
    // Notes the page number before drawing, so `printed` holds the order in which pages were
    // really rendered. The rectangle is taken from the resolution of the given context, so the
    // black part is a quarter of the page on whatever device the preview draws for.
    bool PrintPage(int page, HDC dc) override {
        printed.push_back(page);
        const RECT quarter{0, 0, GetDeviceCaps(dc, HORZRES) / 2, GetDeviceCaps(dc, VERTRES) / 2};
        FillRect(dc, &quarter, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return true;
    }
    // With `refused` at -1 no page from 0 upwards is turned down; setting it to 1 refuses just the
    // second page.
    bool IsValidPage(int page) override { return page != refused; }
    int pages = 3;
    int refused = -1;
    std::vector<int> printed;
};

// A drawing surface in memory that starts white, so a pixel the window did not touch can be told
// from the shadow colour. `dc` has to stay declared before `bitmap`: members are initialised in
// the order of declaration and the bitmap is made from the context.
struct MemoryDc {
    MemoryDc(int w, int h) : dc(CreateCompatibleDC(nullptr)), bitmap(CreateCompatibleBitmap(dc, w, h)) {
        old = SelectObject(dc, bitmap);
        const RECT all{0, 0, w, h};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // The first bitmap goes back into the context before ours is deleted, because a bitmap still
    // selected into a context must not be deleted.
    ~MemoryDc() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

class PrintPreviewTest : public testing::Test {
protected:
    // Job and printer are set before SetPage, which renders page 0 from them. No preview window
    // exists at this point: the tests of the picture and of the geometry work without one, and
    // those that paint call Show.
    void SetUp() override {
        parent =
            CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr, nullptr, nullptr);
        preview.m_job = &job;
        preview.m_printer = kPdfPrinter;
        preview.SetPage(0, true);
    }
    // The preview object is a member and outlives this call, so its window is destroyed
    // explicitly, and before the parent it belongs to.
    void TearDown() override {
        if (preview.m_hWnd) preview.DestroyWindow();
        DestroyWindow(parent);
    }
    // May be called again, as an earlier window is destroyed first. A failed ASSERT_TRUE leaves
    // this helper but not the test that called it.
    void Show(int width, int height) {
        if (preview.m_hWnd) preview.DestroyWindow();
        ASSERT_TRUE(preview.Create(parent, RECT{0, 0, width, height}));
    }
    HWND parent = nullptr;
    CQuarterJob job;
    WTL::CQvAdminPrintPreviewWindow preview;
};

TEST_F(PrintPreviewTest, APageIsRenderedWithTheJobsCountAndRefusedPagesChangeNothing) {
    EXPECT_EQ(preview.m_lastPage, 2);
    EXPECT_EQ(preview.m_currentPage, 0);
    ASSERT_TRUE(preview.m_picture);
    preview.SetPage(2, false);
    EXPECT_EQ(preview.m_currentPage, 2);
    // The handle is kept to show that a refused page leaves the very same picture in place, not an
    // equal one rendered again.
    const HENHMETAFILE shown = preview.m_picture;
    job.refused = 1;
    preview.SetPage(1, false);
    EXPECT_EQ(preview.m_currentPage, 2);
    EXPECT_EQ(preview.m_picture, shown);
    // Page 1 is missing from the list, so it was refused before the job was asked to draw it. Page
    // 0 comes from SetUp.
    EXPECT_EQ(job.printed, (std::vector<int>{0, 2}));
}

TEST_F(PrintPreviewTest, ThePageKeepsThePapersProportionsCentredInTheArea) {
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(preview.m_picture, sizeof header, &header);
    // The size is read from the picture itself, so the expected rectangles hold for whatever paper
    // the printer reports.
    const int W = header.szlDevice.cx, H = header.szlDevice.cy;
    // On a paper of 210 by 297 the first area, 300 by 200, gives a page MulDiv(200, 210, 297) =
    // 141 wide. Its left edge is 10 + (300 - 141) / 2 = 89 and its right edge 230. In the second
    // area, 100 by 400, the page is 141 high and runs from 129 to 270.
    const struct {
        RECT area;
        RECT page;
    } cases[] = {
        // Wider than the paper: full height, centred across.
        {{10, 10, 310, 210},
         {10 + (300 - MulDiv(200, W, H)) / 2, 10, 10 + (300 - MulDiv(200, W, H)) / 2 + MulDiv(200, W, H),
          210}},
        // Taller: full width, centred downwards.
        {{0, 0, 100, 400},
         {0, (400 - MulDiv(100, H, W)) / 2, 100, (400 - MulDiv(100, H, W)) / 2 + MulDiv(100, H, W)}},
        // No room: an empty page.
        {{10, 10, 10, 10}, {10, 10, 10, 10}},
    };
    for (const auto& c : cases) {
        RECT page{};
        preview.GetPageRect(c.area, page);
        EXPECT_EQ(page.left, c.page.left);
        EXPECT_EQ(page.top, c.page.top);
        EXPECT_EQ(page.right, c.page.right);
        EXPECT_EQ(page.bottom, c.page.bottom);
    }
    // The values are markers. An area from 10 to 0 has a width of -10 and must not be written,
    // unlike the area of zero size above, which yields an empty page.
    RECT untouched{1, 2, 3, 4};
    preview.GetPageRect(RECT{10, 10, 0, 0}, untouched);
    EXPECT_EQ(untouched.left, 1) << "a negative area leaves the rectangle";
}

TEST_F(PrintPreviewTest, PrintClientPaintsThePageOnTheShadowAndEraseLeavesTheWindow) {
    Show(320, 220);
    MemoryDc memory(320, 220);
    // The answer 1 tells the system that the background is dealt with, so it does no erasing of
    // its own; the pixel that stays white shows that the window drew nothing either.
    EXPECT_EQ(SendMessage(preview.m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory.dc), 0), 1);
    EXPECT_EQ(GetPixel(memory.dc, 2, 2), RGB(255, 255, 255)) << "nothing erased";
    SendMessage(preview.m_hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.dc), 0);
    RECT page{};
    // The page area is the 320 by 220 window less 10 pixels on each side.
    preview.GetPageRect(RECT{10, 10, 310, 210}, page);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(GetPixel(memory.dc, 2, 2), shadow);
    EXPECT_EQ(GetPixel(memory.dc, page.left - 2, 100), shadow) << "a bar at the left";
    EXPECT_EQ(GetPixel(memory.dc, page.right + 2, 100), shadow) << "and at the right";
    const int midX = (page.left + page.right) / 2, midY = (page.top + page.bottom) / 2;
    // The sample lies in the middle of the top-left quarter, which the job blackens; the next one
    // lies in the middle of the opposite quarter, which must stay paper white.
    EXPECT_EQ(GetPixel(memory.dc, (page.left + midX) / 2, (page.top + midY) / 2), RGB(0, 0, 0))
        << "the quarter";
    EXPECT_EQ(GetPixel(memory.dc, (midX + page.right) / 2, (midY + page.bottom) / 2), RGB(255, 255, 255));

    // The unprintable margins move the picture right and down in proportion.
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(preview.m_picture, sizeof header, &header);
    // A quarter of the device width moves the black part from 0..1/2 of the page to 1/4..3/4. The
    // samples below lie at 1/8, now white, and at 5/8, now black.
    preview.m_physicalOffset = {header.szlDevice.cx / 4, 0};
    MemoryDc shifted(320, 220);
    SendMessage(preview.m_hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(shifted.dc), 0);
    const int quarterWidth = (page.right - page.left) / 4;
    EXPECT_EQ(GetPixel(shifted.dc, page.left + quarterWidth / 2, (page.top + midY) / 2), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(shifted.dc, midX + quarterWidth / 2, (page.top + midY) / 2), RGB(0, 0, 0));
}

TEST_F(PrintPreviewTest, ATinyWindowShowsOnlyTheShadow) {
    // Taking 10 pixels from each side of 20 leaves an area of no size, hence an empty page with
    // nothing to draw over the shadow.
    Show(20, 20);
    MemoryDc memory(20, 20);
    SendMessage(preview.m_hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.dc), 0);
    for (int x = 0; x < 20; x += 3)
        for (int y = 0; y < 20; y += 3) EXPECT_EQ(GetPixel(memory.dc, x, y), GetSysColor(COLOR_BTNSHADOW));
}

// ---- the frame ----

class FramePrintingTest : public testing::Test {
protected:
    void SetUp() override {
        SFrameServices services;
        services.servers = {&server};
        // Message boxes are answered with OK at once, so none can block the run waiting for a
        // user.
        services.messageBox = [](const std::string&, const std::string&, UINT) { return IDOK; };
        services.menus.setting = [](const char* name) { return std::string(name) == "AdminView"; };
        frame = std::make_unique<CMainFrame>(std::move(services));
        ASSERT_TRUE(frame->Create(RECT{0, 0, 1000, 700}));
        ShowWindow(frame->m_hWnd, SW_SHOW);
        print_test::ForgetQuitRequest();
    }
    // Qt objects released with deleteLater die when their event is delivered. No event loop runs
    // between tests, so those events are sent here by hand and the widgets do not live on into the
    // next test.
    void TearDown() override {
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A request of `rows` rows of two columns, posted as a child posts it.
    void Post(int rows, LPARAM action) {
        // The request travels as a raw pointer in the message's WPARAM, so with release() its
        // ownership leaves the test.
        auto request = std::make_unique<SPrintRequest>();
        request->title = "Заявки";
        // Three rows come before the data, the third holding the column headings, so a request of
        // 400 rows has 403 entries.
        request->rows = {
            {CVarType(50), CVarType(50)}, {CVarType(8), CVarType(3)}, {CVarType("Код"), CVarType("Объём")}};
        for (int r = 0; r < rows; ++r)
            request->rows.push_back({CVarType(("код" + std::to_string(r)).c_str()), CVarType(r)});
        ASSERT_TRUE(PostMessage(frame->m_hWnd, kPrintRequestToFrameMessage,
                                reinterpret_cast<WPARAM>(request.release()), action));
        // The message is posted, not sent, so nothing has happened until the queue is pumped.
        testing_support::Pump(50);
    }
    std::string Counter() const {
        char text[64] = {};
        GetWindowText(GetDlgItem(frame->GetToolBar(kPrintPreviewToolBar), 1371), text, sizeof text);
        return text;
    }
    void Command(UINT id) { SendMessage(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    app_testing::Journal journal;
    // The frame gets a pointer to this server, and the server uses the journal. Declared in this
    // order, they are destroyed in the reverse one, users first.
    app_testing::CTestServerController server{0, journal};
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(FramePrintingTest, APreviewTakesTheClientsPlaceWithItsBarAloneAndGivesItBack) {
    CFramePrinting& printing = *frame->GetPrinting();
    Post(400, kPrintActionPreview);
    const HWND preview = printing.GetPreviewWindow();
    ASSERT_TRUE(preview);
    const int pages = printing.GetLayout().GetPageCount();
    // At least three pages are needed, so that stepping forward and back meets a page that is
    // neither first nor last.
    ASSERT_GT(pages, 2);
    EXPECT_TRUE(IsWindowVisible(preview));
    EXPECT_FALSE(IsWindowVisible(frame->GetMdiClient()));
    EXPECT_TRUE(frame->IsBandVisible(kPrintPreviewToolBar));
    for (EToolBar bar : {kMainToolBar, kOrdersToolBar, kChartsToolBar})
        EXPECT_FALSE(frame->IsBandVisible(bar)) << bar;
    RECT place{};
    GetWindowRect(preview, &place);
    EXPECT_GT(place.bottom - place.top, 400) << "laid out in the client's place";
    const std::string of = " из " + std::to_string(pages);
    EXPECT_EQ(Counter(), "Страница 1" + of);

    Command(ID_PREVIEW_PREV);
    EXPECT_EQ(Counter(), "Страница 1" + of) << "no page before the first";
    Command(ID_PREVIEW_NEXT);
    EXPECT_EQ(Counter(), "Страница 2" + of);
    EXPECT_EQ(printing.GetPreview()->m_currentPage, 1);
    // More steps than there are pages left. With 8 pages, six of the ten commands lead from page 2
    // to page 8 and the other four must change nothing.
    for (int k = 0; k < pages + 2; ++k) Command(ID_PREVIEW_NEXT);
    EXPECT_EQ(Counter(), "Страница " + std::to_string(pages) + of) << "no page after the last";
    Command(ID_PREVIEW_PREV);
    EXPECT_EQ(printing.GetPreview()->m_currentPage, pages - 2);

    Command(ID_PREVIEW_CLOSE);
    EXPECT_FALSE(printing.GetPreviewWindow());
    EXPECT_TRUE(IsWindowVisible(frame->GetMdiClient()));
    EXPECT_FALSE(frame->IsBandVisible(kPrintPreviewToolBar));
    for (EToolBar bar : {kMainToolBar, kOrdersToolBar, kChartsToolBar})
        EXPECT_TRUE(frame->IsBandVisible(bar)) << bar;
}

TEST_F(FramePrintingTest, PrintingGoesThroughTheDialogIntoTheFileAllPagesOrTheRangeAsked) {
    testing_support::TempDir folder;
    const std::string all = folder.file("all.pdf");
    // The answer is prepared before the request is posted, as the dialog comes up while that
    // message is being handled.
    print_test::AnswerPrintDialog(all);
    Post(400, kPrintActionPrint);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return print_test::PdfPageCount(all) > 0; }, 10000));
    const int pages = frame->GetPrinting()->GetLayout().GetPageCount();
    EXPECT_EQ(print_test::PdfPageCount(all), pages);
    EXPECT_NE(print_test::PdfPageText(all, 2).find("Таблица \"Заявки\" страница 2"), std::string::npos);
    EXPECT_EQ(frame->GetPrinting()->GetPrinter(), kPdfPrinter);

    const std::string range = folder.file("range.pdf");
    print_test::AnswerPrintDialog(range, 2, 3);
    Post(400, kPrintActionPrint);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return print_test::PdfPageCount(range) > 0; }, 10000));
    // The range is counted from 1 and includes both ends, so 2 to 3 gives two pages. They keep
    // their numbers from the whole job: the first page of the file reads "страница 2".
    EXPECT_EQ(print_test::PdfPageCount(range), 2);
    EXPECT_NE(print_test::PdfPageText(range, 1).find("страница 2"), std::string::npos);
    EXPECT_NE(print_test::PdfPageText(range, 2).find("страница 3"), std::string::npos);
}

}  // namespace
