#pragma once
// The print and page-setup common dialogs with the Windows names and numbers, over Qt's. The printer
// is named by its device name (kPdfPrinter for printing to a file) with its device mode.

#include <string>

#include "platform/print/Printer.h"
#include "platform/ui/Window.h"

constexpr DWORD PD_ALLPAGES = 0x0;
constexpr DWORD PD_SELECTION = 0x1;
constexpr DWORD PD_PAGENUMS = 0x2;
constexpr DWORD PD_NOSELECTION = 0x4;
constexpr DWORD PD_NOPAGENUMS = 0x8;
constexpr DWORD PD_PRINTTOFILE = 0x20;

struct PRINTDLG {
    DWORD lStructSize;
    HWND hwndOwner;
    DEVMODE devMode;         // in and out
    std::string deviceName;  // in and out
    std::string outputFile;  // out with PD_PRINTTOFILE: the file chosen; in: the file offered
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
};

// Modal; TRUE on Print. Pages count from 1; nFromPage and nToPage matter with PD_PAGENUMS.
BOOL PrintDlg(PRINTDLG* dialog);

constexpr DWORD PSD_MARGINS = 0x2;
constexpr DWORD PSD_INHUNDREDTHSOFMILLIMETERS = 0x8;

struct PAGESETUPDLG {
    DWORD lStructSize;
    HWND hwndOwner;
    DEVMODE devMode;         // in and out
    std::string deviceName;  // in and out
    DWORD Flags;
    RECT rtMargin;  // with PSD_MARGINS, in hundredths of a millimetre: in and out
};

// Modal; TRUE on OK.
BOOL PageSetupDlg(PAGESETUPDLG* dialog);
