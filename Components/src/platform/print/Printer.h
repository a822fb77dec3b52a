#pragma once
// Printers with the Windows calls' names and numbers: a printer's device mode (paper, orientation,
// resolution), the printer DC and its document (StartDoc to EndDoc, AbortDoc) over Qt's print
// support. A DC of a printer measures and draws as the printed page will, before StartDoc too.
// Printing to a file writes a PDF file; a printer of the system gets the pages through its queue.
// The device name kPdfPrinter stands for printing to a file, which needs an output file.

#include <string>

#include "platform/gdi/Gdi.h"

constexpr int CCHDEVICENAME = 32;

constexpr DWORD DM_ORIENTATION = 0x1;
constexpr DWORD DM_PAPERSIZE = 0x2;
constexpr DWORD DM_PAPERLENGTH = 0x4;
constexpr DWORD DM_PAPERWIDTH = 0x8;
constexpr DWORD DM_YRESOLUTION = 0x2000;

constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_A4 = 9;

// The part of a device mode the terminal keeps: lengths in tenths of a millimetre, the resolution in
// dots per inch.
struct DEVMODE {
    char dmDeviceName[CCHDEVICENAME];
    DWORD dmFields;
    short dmOrientation;
    short dmPaperSize;
    short dmPaperLength;
    short dmPaperWidth;
    short dmYResolution;
};

struct DOCINFO {
    int cbSize;
    const char* lpszDocName;
    const char* lpszOutput;  // a file to print into, or null for the printer itself
};

constexpr int SP_ERROR = -1;

inline constexpr const char* kPdfPrinter = "PDF";

namespace platform::print {

// The system's default printer, or kPdfPrinter when it has none.
std::string DefaultPrinterName();
// The printer's default device mode; false for an unknown printer.
bool GetDefaultDevMode(const std::string& device, DEVMODE& mode);

}  // namespace platform::print

// A printer DC (driver and output are ignored: the output comes with StartDoc). Null for an unknown
// printer. DeleteDC frees it; a document still open is aborted.
HDC CreateDC(const char* driver, const char* device, const char* output, const DEVMODE* mode);
// The job's id (> 0), or SP_ERROR when the document cannot start (no file for kPdfPrinter, a file
// that cannot be written, a DC that is not a printer's).
int StartDoc(HDC dc, const DOCINFO* info);
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
// Ends the document without printing: a file being written is removed.
int AbortDoc(HDC dc);
