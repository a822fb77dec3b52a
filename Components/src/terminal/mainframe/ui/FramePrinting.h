#pragma once
// The main window's printing: the printer with its device mode and the page margins, the last print
// request laid out into pages, the preview that takes the MDI client's place, and the print job that
// runs the pages through the print dialog's printer. The frame hands its print commands and
// messages here; what it must do with its own windows comes back through SFramePrintHost.

#include <functional>
#include <memory>
#include <string>

#include "platform/print/Printer.h"
#include "terminal/controls/PrintRequest.h"
#include "terminal/mainframe/ui/PrintLayout.h"
#include "terminal/mainframe/ui/PrintPreview.h"

namespace mainframe {

// The print commands of the frame and the preview bar.
constexpr UINT ID_FILE_PAGE_SETUP = 57605;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
constexpr UINT ID_PRINT_FONT = 33095;
constexpr UINT ID_PREVIEW_CLOSE = 134;
constexpr UINT ID_PREVIEW_PREV = 135;
constexpr UINT ID_PREVIEW_NEXT = 136;
// A child's request (the SPrintRequest in wParam, the action in lParam), and the print command as a
// message.
constexpr UINT kPrintRequestToFrameMessage = WM_USER + 61;
constexpr UINT kPrintMessage = WM_USER + 67;
// To the active child: wParam 0 preview, 1 print; lParam 2 a new preview after a change. Non-zero:
// the child sent its request.
constexpr UINT kPrintChildMessage = WM_USER + 62;

struct SFramePrintHost {
    HWND frame = nullptr;
    std::function<HWND()> mdiClient;
    std::function<HWND()> activeChild;
    // true: the preview bar's band alone, no panes; false: the bands and panes as they were.
    std::function<void(bool preview)> showPreviewBars;
    std::function<void()> layOut;
    // The preview bar's "Страница %d из %d".
    std::function<HWND()> pageCounter;
    std::function<LOGFONT()> printFont;
    // Keeps the font as the print font and saves the settings.
    std::function<void(const LOGFONT&)> setPrintFont;
    // The desktop as it is, kept before a first preview hides the windows.
    std::function<void()> snapshotDesktop;
};

class CFramePrinting : public WTL::CQvAdminPrintJobInfo {
public:
    explicit CFramePrinting(SFramePrintHost host);
    ~CFramePrinting() override;

    // WM_USER+61: takes the request over; action 0 or 2 previews, 1 prints.
    void OnPrintRequest(SPrintRequest* request, LPARAM action);
    // The print commands; false for any other command.
    bool OnCommand(UINT id);
    void ClosePreview();

    HWND GetPreviewWindow() const { return m_preview ? m_preview->m_hWnd : nullptr; }
    const WTL::CQvAdminPrintPreviewWindow* GetPreview() const { return m_preview.get(); }
    const CPrintLayout& GetLayout() const { return m_layout; }
    const std::string& GetPrinter() const { return m_printer; }
    const DEVMODE& GetDevMode() const { return m_devMode; }
    const RECT& GetMargins() const { return m_margins; }

    // The print job interface: the layout and the pages.
    int GetPageCount(HDC dc) override;
    bool PrintPage(int page, HDC dc) override;

private:
    void OpenPreview();
    void Print();
    void OnPageSetup();
    void OnPrintFont();
    void ShowPage(int page, bool recount);
    LRESULT AskActiveChild(WPARAM what, LPARAM refresh);
    SPrintSetup Setup() const;

    SFramePrintHost m_host;
    std::string m_printer;
    DEVMODE m_devMode{};
    RECT m_margins{};
    CPrintLayout m_layout;
    std::unique_ptr<WTL::CQvAdminPrintPreviewWindow> m_preview;
    HWND m_askedChild = nullptr;
};

}  // namespace mainframe
