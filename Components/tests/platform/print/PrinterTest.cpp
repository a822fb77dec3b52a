/*
 * Prints to PDF files through the GDI-style calls and reads the results back with the PDF helpers,
 * so that the pages are judged by what reached the file. A document goes through StartDoc, then
 * StartPage and EndPage for each page, then EndDoc or AbortDoc; the DC can measure text outside a
 * document and take several in turn. Pictures are recorded against the printer and played into a
 * memory bitmap, where single pixels can be checked. The dialog tests queue their answer before
 * the dialog opens.
 */
#include "platform/print/Printer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <filesystem>

#include "common/TempDir.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/QtBridge.h"
#include "platform/print/PrintDialogs.h"
#include "platform/print/PrintSupport.h"

namespace {

struct PrinterDc {
    // Owns the DC for the length of a test, so it is deleted even when an ASSERT returns early.
    explicit PrinterDc(const DEVMODE* mode = nullptr) : dc(CreateDC(nullptr, kPdfPrinter, nullptr, mode)) {}
    ~PrinterDc() { DeleteDC(dc); }
    HDC dc;
};

DEVMODE A4(short orientation) {
    DEVMODE mode{};
    // EXPECT, not ASSERT: an ASSERT returns without a value, which a function with a result cannot
    // do.
    EXPECT_TRUE(platform::print::GetDefaultDevMode(kPdfPrinter, mode));
    mode.dmOrientation = orientation;
    return mode;
}

// A length of -1 stands for the whole null-terminated text.
void Text(HDC dc, int x, int y, const char* text) { TextOut(dc, x, y, text, -1); }

TEST(Printer, APdfPrinterReportsThePaperAtItsResolution) {
    struct {
        short orientation;
        int width, height;  // A4 at 600 dots per inch
    } const cases[] = {{DMORIENT_PORTRAIT, 4961, 7016}, {DMORIENT_LANDSCAPE, 7016, 4961}};
    for (const auto& c : cases) {
        const DEVMODE mode = A4(c.orientation);
        PrinterDc printer(&mode);
        ASSERT_TRUE(printer.dc);
        EXPECT_EQ(GetDeviceCaps(printer.dc, LOGPIXELSX), 600);
        EXPECT_EQ(GetDeviceCaps(printer.dc, LOGPIXELSY), 600);
        // A4 is 210 by 297 mm: 210 / 25.4 * 600 is about 4961 and 297 / 25.4 * 600 about 7016. The
        // tolerance of 5 allows for rounding of the paper size.
        EXPECT_NEAR(GetDeviceCaps(printer.dc, PHYSICALWIDTH), c.width, 5);
        EXPECT_NEAR(GetDeviceCaps(printer.dc, PHYSICALHEIGHT), c.height, 5);
        EXPECT_EQ(GetDeviceCaps(printer.dc, HORZRES), GetDeviceCaps(printer.dc, PHYSICALWIDTH));
        EXPECT_EQ(GetDeviceCaps(printer.dc, PHYSICALOFFSETX), 0) << "a file has no unprintable margin";
        EXPECT_EQ(GetDeviceCaps(printer.dc, PHYSICALOFFSETY), 0);
    }
    EXPECT_EQ(CreateDC(nullptr, "no such printer", nullptr, nullptr), nullptr);
}

TEST(Printer, TextIsMeasuredBeforeTheDocumentAsItPrints) {
    PrinterDc printer;
    LOGFONT font{};
    // A negative height asks for the height of the letters, without the extra leading of the line.
    font.lfHeight = -100;
    const HFONT made = CreateFontIndirect(&font);
    SelectObject(printer.dc, made);
    SIZE before{};
    // Measured with no document open; the same call after StartDoc must give the same size, or a
    // layout worked out beforehand would not fit the page.
    GetTextExtentPoint32(printer.dc, "Цена сделки", -1, &before);
    testing_support::TempDir folder;
    const std::string file = folder.file("measure.pdf");
    const DOCINFO doc{sizeof(DOCINFO), "measure", file.c_str()};
    ASSERT_GT(StartDoc(printer.dc, &doc), 0);
    SIZE during{};
    GetTextExtentPoint32(printer.dc, "Цена сделки", -1, &during);
    EXPECT_EQ(before.cx, during.cx);
    EXPECT_EQ(before.cy, during.cy);
    // A loose floor for eleven characters; without it, two equal sizes that are both zero or far
    // too small would pass.
    EXPECT_GT(before.cx, 300) << "100-pixel letters";
    EndDoc(printer.dc);
    DeleteObject(made);
}

TEST(Printer, ADocumentWritesItsPagesIntoTheFile) {
    testing_support::TempDir folder;
    const std::string file = folder.file("pages.pdf");
    PrinterDc printer;
    const DOCINFO doc{sizeof(DOCINFO), "Документ", file.c_str()};
    ASSERT_GT(StartDoc(printer.dc, &doc), 0);
    for (const char* text : {"Первая страница", "Вторая страница", "Третья страница"}) {
        ASSERT_GT(StartPage(printer.dc), 0);
        Text(printer.dc, 600, 600, text);
        ASSERT_GT(EndPage(printer.dc), 0);
    }
    ASSERT_GT(EndDoc(printer.dc), 0);
    // The helper gives -1 when there is no readable file, and reading page 2 below makes sense
    // only with the right count.
    ASSERT_EQ(print_test::PdfPageCount(file), 3);
    EXPECT_NE(print_test::PdfPageText(file, 2).find("Вторая страница"), std::string::npos);
    // Text of the first page here would mean that the pages were not kept apart.
    EXPECT_EQ(print_test::PdfPageText(file, 2).find("Первая"), std::string::npos);

    // The DC goes on measuring and takes another document.
    const std::string again = folder.file("again.pdf");
    const DOCINFO second{sizeof(DOCINFO), "again", again.c_str()};
    ASSERT_GT(StartDoc(printer.dc, &second), 0);
    StartPage(printer.dc);
    Text(printer.dc, 0, 0, "Снова");
    EndPage(printer.dc);
    EndDoc(printer.dc);
    EXPECT_EQ(print_test::PdfPageCount(again), 1);
}

TEST(Printer, AnAbortedOrImpossibleDocumentLeavesNoFile) {
    testing_support::TempDir folder;
    PrinterDc printer;
    const DOCINFO noFile{sizeof(DOCINFO), "none", nullptr};
    EXPECT_EQ(StartDoc(printer.dc, &noFile), SP_ERROR) << "printing to a file needs the file";
    const std::string unwritable = folder.file("no/such/folder/x.pdf");
    const DOCINFO badFile{sizeof(DOCINFO), "bad", unwritable.c_str()};
    EXPECT_EQ(StartDoc(printer.dc, &badFile), SP_ERROR);
    // The two refused StartDoc calls must not leave a document half open.
    EXPECT_EQ(StartPage(printer.dc), SP_ERROR) << "no document";

    const std::string file = folder.file("aborted.pdf");
    const DOCINFO doc{sizeof(DOCINFO), "aborted", file.c_str()};
    ASSERT_GT(StartDoc(printer.dc, &doc), 0);
    StartPage(printer.dc);
    Text(printer.dc, 0, 0, "x");
    EXPECT_GT(AbortDoc(printer.dc), 0);
    // One page had been started and drawn on, and still nothing may remain on the disk.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(Printer, APictureRecordsForThePrinterAndPlaysScaledIntoAnyRectangle) {
    PrinterDc printer;
    const int width = GetDeviceCaps(printer.dc, HORZRES);
    const int height = GetDeviceCaps(printer.dc, VERTRES);
    // The printer is the reference device: the recording takes over its size and resolution, so
    // drawing code can use the same coordinates for both.
    const HDC recording = CreateEnhMetaFile(printer.dc, nullptr, nullptr, nullptr);
    ASSERT_TRUE(recording);
    EXPECT_EQ(GetDeviceCaps(recording, PHYSICALWIDTH), GetDeviceCaps(printer.dc, PHYSICALWIDTH));
    EXPECT_EQ(GetDeviceCaps(recording, LOGPIXELSY), 600);
    // The left half of the page black.
    const RECT left{0, 0, width / 2, height};
    FillRect(recording, &left, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // A line one printer pixel wide across the lower half.
    MoveToEx(recording, 0, height * 3 / 4, nullptr);
    LineTo(recording, width, height * 3 / 4);
    const HENHMETAFILE picture = CloseEnhMetaFile(recording);
    ASSERT_TRUE(picture);
    ENHMETAHEADER header{};
    ASSERT_EQ(GetEnhMetaFileHeader(picture, sizeof header, &header), sizeof header);
    EXPECT_EQ(header.szlDevice.cx, width);
    EXPECT_EQ(header.szlDevice.cy, height);

    const HDC memory = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateCompatibleBitmap(memory, 120, 200);
    // The old bitmap is kept to be put back later, as a bitmap should not be deleted while it is
    // selected into a DC.
    const HGDIOBJ old = SelectObject(memory, bitmap);
    const RECT all{0, 0, 120, 200};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The target is 100 by 141 pixels, close to A4's proportions, with white space on all sides to
    // show any drawing outside it.
    const RECT target{10, 20, 110, 161};
    ASSERT_TRUE(PlayEnhMetaFile(memory, picture, &target));
    // The black half covers x from 10 to 60 of the target, so 15 is inside it and 105 is not.
    EXPECT_EQ(GetPixel(memory, 15, 90), RGB(0, 0, 0)) << "the left half of the target";
    EXPECT_EQ(GetPixel(memory, 105, 90), RGB(255, 255, 255)) << "the right half stays";
    EXPECT_EQ(GetPixel(memory, 5, 90), RGB(255, 255, 255)) << "nothing left of the target";
    EXPECT_EQ(GetPixel(memory, 15, 170), RGB(255, 255, 255)) << "nothing below it";
    bool line = false;
    // The line falls at 20 + 141 * 3/4, about y = 126, and the loop allows a few rows either way.
    // At x = 90 the page is otherwise white, so a black pixel can only be the line.
    for (int y = 120; y <= 130; ++y) line = line || GetPixel(memory, 90, y) == RGB(0, 0, 0);
    // Scaled plainly, from 4961 pixels to 100, its width would be about 0.02 of a pixel and it
    // would vanish.
    EXPECT_TRUE(line) << "a thin line stays a pixel wide however small the picture plays";
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    DeleteEnhMetaFile(picture);
    EXPECT_EQ(CloseEnhMetaFile(printer.dc), nullptr) << "not a recording";
}

TEST(PrintDialogs, ThePrintDialogGivesTheFileAndThePages) {
    testing_support::TempDir folder;
    const std::string file = folder.file("chosen.pdf");
    PRINTDLG dialog{};
    dialog.deviceName = kPdfPrinter;
    platform::print::GetDefaultDevMode(kPdfPrinter, dialog.devMode);
    dialog.Flags = PD_NOSELECTION;
    dialog.nMinPage = dialog.nFromPage = 1;
    dialog.nMaxPage = dialog.nToPage = 5;
    // PrintDlg does not return until the dialog closes, so the answer must be set up first; its
    // timer waits for the dialog to appear.
    print_test::AnswerPrintDialog(file);
    ASSERT_TRUE(PrintDlg(&dialog));
    EXPECT_TRUE(dialog.Flags & PD_PRINTTOFILE);
    EXPECT_EQ(dialog.outputFile, file);
    EXPECT_EQ(dialog.deviceName, kPdfPrinter);
    // No range was asked for, so the flag stays clear although the page fields are filled in.
    EXPECT_FALSE(dialog.Flags & PD_PAGENUMS);

    print_test::AnswerPrintDialog(folder.file("range.pdf"), 2, 3);
    // The same record goes in again with what the first call left in it, and the new range must
    // replace the old pages.
    ASSERT_TRUE(PrintDlg(&dialog));
    EXPECT_TRUE(dialog.Flags & PD_PAGENUMS);
    EXPECT_EQ(dialog.nFromPage, 2);
    EXPECT_EQ(dialog.nToPage, 3);

    print_test::WhenModal<QPrintDialog>([](QPrintDialog& d) { d.reject(); });
    // A cancelled dialog gives FALSE.
    EXPECT_FALSE(PrintDlg(&dialog));
}

}  // namespace
