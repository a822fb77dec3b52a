// Printer DCs over Qt's paged devices. Before StartDoc the DC draws into a scratch PDF writer of the
// same page and resolution, so that a layout measures text as the document will; the document itself
// is a PDF writer (a file) or a QPrinter (a printer of the system). The DC's origin is the corner of
// the printable area, as a printer's is.
#include "platform/print/Printer.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/gdi/QtBridge.h"

namespace {

using platform::gdi::DeviceCaps;
using platform::gdi::FromQString;
using platform::gdi::ToQString;

// Printing to a file has no printer of its own to ask.
constexpr int kPdfResolution = 600;

bool IsPdfPrinter(const std::string& device) { return device == kPdfPrinter; }

// Tries the Windows paper id first, then the explicit width and length, then falls back to A4. An
// id unknown to Qt also moves on to the width and length.
QPageSize PageSizeOf(const DEVMODE& mode) {
    if ((mode.dmFields & DM_PAPERSIZE) && mode.dmPaperSize > 0) {
        const QPageSize::PageSizeId id = QPageSize::id(mode.dmPaperSize);
        if (id != QPageSize::Custom) return QPageSize(id);
    }
    // Both dimensions must be flagged and positive. They are in tenths of a millimetre, so 1000 by
    // 1500 is a page of 100 by 150 mm.
    if ((mode.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH)) == (DM_PAPERWIDTH | DM_PAPERLENGTH) &&
        mode.dmPaperWidth > 0 && mode.dmPaperLength > 0)
        return QPageSize(QSizeF(mode.dmPaperWidth / 10.0, mode.dmPaperLength / 10.0), QPageSize::Millimeter);
    return QPageSize(QPageSize::A4);
}

QPageLayout::Orientation OrientationOf(const DEVMODE& mode) {
    return (mode.dmFields & DM_ORIENTATION) && mode.dmOrientation == DMORIENT_LANDSCAPE
               ? QPageLayout::Landscape
               : QPageLayout::Portrait;
}

// One painter serves the DC for its whole life and moves between two targets: the scratch writer
// outside a document, and the PDF or printer inside one. Every way out of a document, and a failed
// start, goes back through BeginScratch, so text can still be measured afterwards.
class PrinterDevice : public platform::gdi::DeviceOwner {
public:
    PrinterDevice(std::string device, const DEVMODE& mode) : m_device(std::move(device)) {
        if (IsPdfPrinter(m_device)) {
            m_dpi = mode.dmFields & DM_YRESOLUTION && mode.dmYResolution > 0 ? mode.dmYResolution
                                                                             : kPdfResolution;
            // With no margins the printable area of a PDF is the whole page, and its offset is
            // zero.
            m_layout = QPageLayout(PageSizeOf(mode), OrientationOf(mode), QMarginsF(0, 0, 0, 0));
        } else {
            m_printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(ToQString(m_device)),
                                                   QPrinter::HighResolution);
            m_printer->setPageSize(PageSizeOf(mode));
            m_printer->setPageOrientation(OrientationOf(mode));
            if (mode.dmFields & DM_YRESOLUTION && mode.dmYResolution > 0)
                m_printer->setResolution(mode.dmYResolution);
            // Read back after the settings above, because the printer has the last word on its
            // resolution and printable area.
            m_dpi = m_printer->resolution();
            m_layout = m_printer->pageLayout();
        }
        const QRect full = m_layout.fullRectPixels(m_dpi);
        const QRect paint = m_layout.paintRectPixels(m_dpi);
        // In order: printable size, full page size, offset of the printable area, then the
        // resolution for both axes.
        m_caps = {paint.width(), paint.height(), full.width(), full.height(),
                  paint.left(),  paint.top(),    m_dpi,        m_dpi};
        BeginScratch();
    }
    ~PrinterDevice() override {
        // Destroying the DC inside a document discards it, and an unfinished PDF file is deleted.
        // Abort starts a new scratch page, so the painter is active again and is ended below while
        // its device still exists.
        if (m_inDocument) Abort();
        if (m_painter.isActive()) m_painter.end();
    }

    QPainter& Painter() { return m_painter; }
    const DeviceCaps& Caps() const { return m_caps; }

    int StartDocument(const DOCINFO& info) {
        if (m_inDocument) return SP_ERROR;
        const bool toFile = info.lpszOutput && *info.lpszOutput;
        // The PDF device has no printer behind it, so it needs an output file name. A system
        // printer given a file name writes a PDF there instead of printing.
        if (!toFile && !m_printer) return SP_ERROR;
        // The painter has to let go of the scratch writer before the writer is destroyed.
        m_painter.end();
        m_scratch.reset();
        const QString title = info.lpszDocName ? ToQString(info.lpszDocName) : QString();
        QPagedPaintDevice* target = nullptr;
        if (toFile) {
            m_file = ToQString(info.lpszOutput);
            m_pdf = std::make_unique<QPdfWriter>(m_file);
            m_pdf->setTitle(title);
            m_pdf->setResolution(m_dpi);
            m_pdf->setPageLayout(m_layout);
            target = m_pdf.get();
        } else {
            m_printer->setDocName(title);
            // Clears the file name so that the output goes to the printer.
            m_printer->setOutputFileName(QString());
            target = m_printer.get();
        }
        // On failure the DC returns to scratch drawing and can start another document.
        if (!m_painter.begin(target)) {
            m_pdf.reset();
            BeginScratch();
            return SP_ERROR;
        }
        m_target = target;
        m_inDocument = true;
        m_pages = 0;
        return 1;
    }
    int StartPage() {
        if (!m_inDocument) return SP_ERROR;
        // The painter's start made the first page.
        if (m_pages > 0 && !m_target->newPage()) return SP_ERROR;
        // Counted only on success, so a failed first call to newPage does not alter the number of
        // pages.
        ++m_pages;
        return 1;
    }
    // Nothing is finished here: the next StartPage opens the new page, so the last EndPage leaves
    // no blank page behind.
    int EndPage() const { return m_inDocument ? 1 : SP_ERROR; }
    int EndDocument() {
        if (!m_inDocument) return SP_ERROR;
        // Ending the painter completes the output, so its result is kept before Finish drops the
        // writer. Finish runs even if this fails.
        const bool ended = m_painter.end();
        Finish();
        return ended ? 1 : SP_ERROR;
    }
    int Abort() {
        if (!m_inDocument) return SP_ERROR;
        // The printer may exist while the document goes to a file, so it is aborted only when it
        // is the target.
        if (m_printer && m_target == m_printer.get()) m_printer->abort();
        m_painter.end();
        // `m_pdf` is set only for a document written to a file; the painter has ended by now and
        // no longer writes to it.
        if (m_pdf) QFile::remove(m_file);
        Finish();
        return 1;
    }

private:
    void BeginScratch() {
        // QBuffer ignores setData while it is open, so it is closed first; otherwise old scratch
        // output would stay in memory.
        m_buffer.close();
        m_buffer.setData(QByteArray());
        m_buffer.open(QIODevice::WriteOnly);
        m_scratch = std::make_unique<QPdfWriter>(&m_buffer);
        m_scratch->setResolution(m_dpi);
        m_scratch->setPageLayout(m_layout);
        m_painter.begin(m_scratch.get());
    }
    // The painter must have ended before this call, as the PDF writer is destroyed here and the
    // painter begins again on a new scratch.
    void Finish() {
        m_inDocument = false;
        m_target = nullptr;
        m_pdf.reset();
        BeginScratch();
    }

    std::string m_device;
    int m_dpi = kPdfResolution;
    QPageLayout m_layout;
    DeviceCaps m_caps;
    std::unique_ptr<QPrinter> m_printer;
    // Declared before the scratch writer, so it outlives the writer that writes to it.
    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_scratch;
    std::unique_ptr<QPdfWriter> m_pdf;
    QString m_file;
    QPagedPaintDevice* m_target = nullptr;
    bool m_inDocument = false;
    int m_pages = 0;
    // Last: it ends before the devices it paints on go.
    QPainter m_painter;
};

// Null when the owner of the DC is not a printer; the functions below then return SP_ERROR.
PrinterDevice* Printer(HDC dc) { return dynamic_cast<PrinterDevice*>(platform::gdi::OwnerOf(dc)); }

}  // namespace

namespace platform::print {

std::string DefaultPrinterName() {
    const QString name = QPrinterInfo::defaultPrinterName();
    return name.isEmpty() ? std::string(kPdfPrinter) : FromQString(name);
}

// An unknown printer gives false, with `mode` already zeroed. The resolution is set only for the
// PDF printer; a system printer is left to use its own.
bool GetDefaultDevMode(const std::string& device, DEVMODE& mode) {
    mode = DEVMODE{};
    QPageSize size(QPageSize::A4);
    if (!IsPdfPrinter(device)) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(ToQString(device));
        if (info.isNull()) return false;
        size = info.defaultPageSize();
    } else {
        mode.dmFields |= DM_YRESOLUTION;
        mode.dmYResolution = kPdfResolution;
    }
    const std::string name = device.substr(0, CCHDEVICENAME - 1);
    std::memcpy(mode.dmDeviceName, name.c_str(), name.size() + 1);
    mode.dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
    mode.dmOrientation = DMORIENT_PORTRAIT;
    mode.dmPaperSize = static_cast<short>(size.windowsId());
    const QSizeF millimetres = size.size(QPageSize::Millimeter);
    mode.dmPaperWidth = static_cast<short>(millimetres.width() * 10 + 0.5);
    mode.dmPaperLength = static_cast<short>(millimetres.height() * 10 + 0.5);
    return true;
}

}  // namespace platform::print

HDC CreateDC(const char*, const char* device, const char*, const DEVMODE* mode) {
    const std::string name = device && *device ? device : platform::print::DefaultPrinterName();
    DEVMODE defaults{};
    if (!mode) {
        if (!platform::print::GetDefaultDevMode(name, defaults)) return nullptr;
        mode = &defaults;
    }
    // Repeats the check for a caller that brought its own mode, as only GetDefaultDevMode has
    // looked the name up so far.
    if (!IsPdfPrinter(name) && QPrinterInfo::printerInfo(ToQString(name)).isNull()) return nullptr;
    auto printer = std::make_unique<PrinterDevice>(name, *mode);
    QPainter& painter = printer->Painter();
    // Taken before the call because arguments are evaluated in no fixed order, and `printer` may
    // already be moved from. The painter reference stays valid, since moving the pointer does not
    // move the device.
    const DeviceCaps caps = printer->Caps();
    return platform::gdi::CreateDeviceDC(painter, caps, std::move(printer));
}

int StartDoc(HDC dc, const DOCINFO* info) {
    PrinterDevice* printer = Printer(dc);
    return printer && info ? printer->StartDocument(*info) : SP_ERROR;
}

int StartPage(HDC dc) {
    PrinterDevice* printer = Printer(dc);
    return printer ? printer->StartPage() : SP_ERROR;
}

int EndPage(HDC dc) {
    PrinterDevice* printer = Printer(dc);
    return printer ? printer->EndPage() : SP_ERROR;
}

int EndDoc(HDC dc) {
    PrinterDevice* printer = Printer(dc);
    return printer ? printer->EndDocument() : SP_ERROR;
}

int AbortDoc(HDC dc) {
    PrinterDevice* printer = Printer(dc);
    return printer ? printer->Abort() : SP_ERROR;
}
