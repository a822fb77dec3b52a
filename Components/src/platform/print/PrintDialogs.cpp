// The print and page-setup dialogs over Qt's, on a QPrinter set up from the device name and mode;
// what the user chose is read back from that printer.
#include "platform/print/PrintDialogs.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstring>
#include <memory>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/core/WindowObject.h"

namespace {

using platform::gdi::FromQString;
using platform::gdi::ToQString;

// Gives the top-level window that holds the owner's widget, as the parent for a dialog. An unknown
// handle or a window without a widget gives null, and the dialog then opens without a parent.
QWidget* OwnerWidget(HWND owner) {
    platform::ui::WindowObject* window = platform::ui::FindWindow(owner);
    return window && window->widget ? window->widget->window() : nullptr;
}

// The printer the dialogs start from; printing to a file goes into `file`.
std::unique_ptr<QPrinter> MakePrinter(const std::string& device, const DEVMODE& mode,
                                      const std::string& file) {
    std::unique_ptr<QPrinter> printer;
    // An empty device name counts as printing to a file, the same as kPdfPrinter.
    if (device.empty() || device == kPdfPrinter) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        if (!file.empty()) printer->setOutputFileName(ToQString(file));
    } else {
        printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(ToQString(device)),
                                             QPrinter::HighResolution);
    }
    if ((mode.dmFields & DM_PAPERSIZE) && mode.dmPaperSize > 0) {
        // The number is the Windows paper id, 9 for A4 for instance. Custom means Qt has no size
        // for it, and the printer then keeps the page size it already had.
        const QPageSize::PageSizeId id = QPageSize::id(mode.dmPaperSize);
        if (id != QPageSize::Custom) printer->setPageSize(QPageSize(id));
    }
    if (mode.dmFields & DM_ORIENTATION)
        printer->setPageOrientation(mode.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait);
    return printer;
}

// The device name and mode of what the dialog left in the printer.
void ReadPrinter(const QPrinter& printer, std::string& device, DEVMODE& mode) {
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    device = toFile ? std::string(kPdfPrinter) : FromQString(printer.printerName());
    // Saved before the mode is cleared below. Only a PDF printer keeps the resolution the caller
    // had set; for a system printer the mode comes back without DM_YRESOLUTION.
    const int resolution = toFile && (mode.dmFields & DM_YRESOLUTION) ? mode.dmYResolution : 0;
    mode = DEVMODE{};
    // Cut to leave room for the terminating zero in the fixed array; `device` itself keeps the
    // full name.
    const std::string name = device.substr(0, CCHDEVICENAME - 1);
    std::memcpy(mode.dmDeviceName, name.c_str(), name.size() + 1);
    const QPageLayout layout = printer.pageLayout();
    mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
    mode.dmOrientation =
        layout.orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    mode.dmPaperSize = static_cast<short>(layout.pageSize().windowsId());
    const QSizeF millimetres = layout.pageSize().size(QPageSize::Millimeter);
    // The mode holds tenths of a millimetre, so 210 mm becomes 2100. Adding 0.5 before the cast
    // rounds to nearest, as 215.9 * 10 may come out just under 2159.
    mode.dmPaperWidth = static_cast<short>(millimetres.width() * 10 + 0.5);
    mode.dmPaperLength = static_cast<short>(millimetres.height() * 10 + 0.5);
    if (resolution > 0) {
        mode.dmFields |= DM_YRESOLUTION;
        mode.dmYResolution = static_cast<short>(resolution);
    }
}

}  // namespace

// The structure is written only after the user accepts, so a cancelled dialog leaves the caller's
// printer, mode, flags and pages as they were.
BOOL PrintDlg(PRINTDLG* dialog) {
    if (!dialog || !platform::ui::IsGuiThread()) return FALSE;
    const std::unique_ptr<QPrinter> printer =
        MakePrinter(dialog->deviceName, dialog->devMode, dialog->outputFile);
    // Zero to zero is Qt's value for no page range; a range to offer is set on the dialog below.
    printer->setFromTo(0, 0);
    QPrintDialog qt(printer.get(), OwnerWidget(dialog->hwndOwner));
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile;
    // The PD_NO flags switch a choice off while Qt's options switch it on, hence the negation.
    if (!(dialog->Flags & PD_NOPAGENUMS)) options |= QAbstractPrintDialog::PrintPageRange;
    if (!(dialog->Flags & PD_NOSELECTION)) options |= QAbstractPrintDialog::PrintSelection;
    qt.setOptions(options);
    qt.setMinMax(dialog->nMinPage, dialog->nMaxPage);
    // A first page of 0 means the caller offers no range, as pages count from 1.
    if (dialog->nFromPage > 0) qt.setFromTo(dialog->nFromPage, dialog->nToPage);
    if (qt.exec() != QDialog::Accepted) return FALSE;
    ReadPrinter(*printer, dialog->deviceName, dialog->devMode);
    // The input flags may still carry the result of an earlier call. With PD_PAGENUMS and
    // PD_SELECTION both clear the answer is all pages, since PD_ALLPAGES is 0.
    dialog->Flags &= ~(PD_PAGENUMS | PD_SELECTION | PD_PRINTTOFILE);
    // The PDF format marks printing to a file. For a system printer `outputFile` stays as the
    // caller passed it.
    if (printer->outputFormat() == QPrinter::PdfFormat) {
        dialog->Flags |= PD_PRINTTOFILE;
        dialog->outputFile = FromQString(printer->outputFileName());
    }
    if (qt.printRange() == QAbstractPrintDialog::PageRange) {
        dialog->Flags |= PD_PAGENUMS;
        dialog->nFromPage = static_cast<WORD>(qt.fromPage());
        dialog->nToPage = static_cast<WORD>(qt.toPage());
    } else if (qt.printRange() == QAbstractPrintDialog::Selection) {
        dialog->Flags |= PD_SELECTION;
    }
    return TRUE;
}

BOOL PageSetupDlg(PAGESETUPDLG* dialog) {
    if (!dialog || !platform::ui::IsGuiThread()) return FALSE;
    const std::unique_ptr<QPrinter> printer = MakePrinter(dialog->deviceName, dialog->devMode, {});
    // Hundredths of a millimetre, or thousandths of an inch without PSD_INHUNDREDTHSOFMILLIMETERS.
    const double unit = dialog->Flags & PSD_INHUNDREDTHSOFMILLIMETERS ? 100.0 : 1000.0 / 25.4;
    if (dialog->Flags & PSD_MARGINS) {
        const RECT& m = dialog->rtMargin;
        // `unit` is the number of caller's units in a millimetre, so dividing gives millimetres:
        // 2000 / 100 is 20 mm in hundredths, and 1000 / 39.37 is 25.4 mm in thousandths of an
        // inch.
        printer->setPageMargins(QMarginsF(m.left / unit, m.top / unit, m.right / unit, m.bottom / unit),
                                QPageLayout::Millimeter);
    }
    QPageSetupDialog qt(printer.get(), OwnerWidget(dialog->hwndOwner));
    if (qt.exec() != QDialog::Accepted) return FALSE;
    ReadPrinter(*printer, dialog->deviceName, dialog->devMode);
    const QMarginsF margins = printer->pageLayout().margins(QPageLayout::Millimeter);
    // Multiplies by the same unit used on the way in, rounding to nearest: 12.7 mm gives 1270
    // hundredths of a millimetre or 500 thousandths of an inch. The margins are filled in even
    // when PSD_MARGINS was not set.
    dialog->rtMargin = {
        static_cast<LONG>(margins.left() * unit + 0.5), static_cast<LONG>(margins.top() * unit + 0.5),
        static_cast<LONG>(margins.right() * unit + 0.5), static_cast<LONG>(margins.bottom() * unit + 0.5)};
    return TRUE;
}
