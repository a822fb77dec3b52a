/*
 * Runs printing, print preview, page setup and the print font for the main frame. A menu command
 * asks a child window for its content, and OnPrintRequest takes a request into m_layout and either
 * prints it or shows it in the preview. The preview gets this object as its job, so preview and
 * paper share GetPageCount and PrintPage. The printer, its device mode and the margins are kept
 * here between jobs, and a change to them or to the font takes effect when the pages are next laid
 * out.
 */
#include "terminal/mainframe/ui/FramePrinting.h"

#include <algorithm>

#include "platform/gdi/Draw.h"
#include "platform/kernel/Time.h"
#include "platform/print/PrintDialogs.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/dialogs/FontDialog.h"
#include "terminal/foundation/ui/DialogOwner.h"

namespace mainframe {
namespace {

constexpr const char* kDocumentName = "VORor Document";

// Deletes the device context on whichever return ends the scope; copying is barred because two
// owners would delete it twice.
struct SPrinterDc {
    explicit SPrinterDc(HDC d) : dc(d) {}
    ~SPrinterDc() {
        if (dc) DeleteDC(dc);
    }
    SPrinterDc(const SPrinterDc&) = delete;
    SPrinterDc& operator=(const SPrinterDc&) = delete;
    HDC dc;
};

}  // namespace

CFramePrinting::CFramePrinting(SFramePrintHost host) : m_host(std::move(host)) {
    // The name has to come first, as the default device mode is asked for that printer.
    m_printer = platform::print::DefaultPrinterName();
    platform::print::GetDefaultDevMode(m_printer, m_devMode);
}

CFramePrinting::~CFramePrinting() {
    // The preview holds a pointer to this object as its job, so its window must be gone before the
    // members are.
    if (m_preview && m_preview->m_hWnd) m_preview->DestroyWindow();
}

// Built anew for each layout or page, so that the current font and margins are used without any
// notice of a change.
SPrintSetup CFramePrinting::Setup() const {
    SPrintSetup setup;
    setup.margins = m_margins;
    if (m_host.printFont) setup.font = m_host.printFont();
    setup.screenHeight = GetDeviceCaps(nullptr, VERTRES);
    return setup;
}

int CFramePrinting::GetPageCount(HDC dc) { return m_layout.LayOutPages(dc, Setup()); }

bool CFramePrinting::PrintPage(int page, HDC dc) {
    SYSTEMTIME utc{};
    GetSystemTime(&utc);
    std::string counter;
    const bool printed = m_layout.PrintPage(page, dc, Setup(), utc, counter);
    const HWND counterWindow = m_host.pageCounter ? m_host.pageCounter() : nullptr;
    // An empty counter text leaves the window showing what it had.
    if (counterWindow && !counter.empty()) SetWindowText(counterWindow, counter.c_str());
    return printed;
}

void CFramePrinting::OnPrintRequest(SPrintRequest* request, LPARAM action) {
    // Ownership is taken before anything can return, so the request must come from new and the
    // sender must not delete it.
    const std::unique_ptr<SPrintRequest> owned(request);
    if (!owned) return;
    m_layout.SetRequest(std::move(*owned));
    if (action == kPrintActionPrint) {
        Print();
        return;
    }
    // Taken while the windows show: a preview asked again (after a change, or while one is open) keeps
    // the first one's.
    if (action == 0 && !m_preview && m_host.snapshotDesktop) m_host.snapshotDesktop();
    OpenPreview();
}

// While the preview hides the MDI client no child is active there: the child that was asked for the
// preview is asked again.
LRESULT CFramePrinting::AskActiveChild(WPARAM what, LPARAM refresh) {
    // The remembered child counts only while a preview is open, and may have been closed since,
    // hence the IsWindow check. Otherwise the host's active child is asked, and without one the
    // result is 0.
    HWND child = m_preview && IsWindow(m_askedChild) ? m_askedChild : nullptr;
    if (!child && m_host.activeChild) child = m_host.activeChild();
    m_askedChild = child;
    return child ? ::SendMessage(child, kPrintChildMessage, what, refresh) : 0;
}

bool CFramePrinting::OnCommand(UINT id) {
    switch (id) {
        case ID_FILE_PRINT_PREVIEW:
            AskActiveChild(0, 0);
            return true;
        case ID_FILE_PRINT:
            // The preview closes only when the child answers with a non-zero result, so a refused
            // print leaves it open.
            if (AskActiveChild(1, 0) && m_preview) ClosePreview();
            return true;
        case ID_FILE_PAGE_SETUP:
            OnPageSetup();
            return true;
        case ID_PRINT_FONT:
            OnPrintFont();
            return true;
        case ID_PREVIEW_CLOSE:
            ClosePreview();
            return true;
        case ID_PREVIEW_NEXT:
            // At the last page nothing moves, but the command still counts as handled.
            if (m_preview && m_preview->m_currentPage < m_preview->m_lastPage)
                ShowPage(m_preview->m_currentPage + 1, false);
            return true;
        case ID_PREVIEW_PREV:
            if (m_preview && m_preview->m_currentPage > m_preview->m_firstPage &&
                m_preview->m_currentPage != 0)
                ShowPage(m_preview->m_currentPage - 1, false);
            return true;
        default:
            return false;
    }
}

// Needs an open preview; the callers check for one.
void CFramePrinting::ShowPage(int page, bool recount) {
    m_preview->SetPage(page, recount);
    InvalidateRect(m_preview->m_hWnd, nullptr, FALSE);
}

// The pages are laid out on the printer's picture of page 0, which also counts them; a preview
// already open shows the new request in place.
void CFramePrinting::OpenPreview() {
    const bool opening = !m_preview;
    if (opening) m_preview = std::make_unique<WTL::CQvAdminPrintPreviewWindow>();
    WTL::CQvAdminPrintPreview& state = *m_preview;
    // The job, printer and device mode have to be in place before SetPage, which needs them to
    // picture page 0.
    state.m_job = this;
    state.m_printer = m_printer;
    state.m_defaultDevMode = &m_devMode;
    state.m_currentDevMode = nullptr;
    state.m_firstPage = state.m_currentPage = 0;
    state.SetPage(0, true);
    if (!opening) {
        InvalidateRect(m_preview->m_hWnd, nullptr, FALSE);
        return;
    }
    RECT client{};
    GetClientRect(m_host.frame, &client);
    if (!m_preview->Create(m_host.frame, client)) {
        // Dropping the object keeps a non-null m_preview meaning an open preview. The MDI client
        // has not been hidden yet, so a failed creation leaves the frame as it was.
        m_preview.reset();
        return;
    }
    if (const HWND mdi = m_host.mdiClient ? m_host.mdiClient() : nullptr) ShowWindow(mdi, SW_HIDE);
    if (m_host.showPreviewBars) m_host.showPreviewBars(true);
    if (m_host.layOut) m_host.layOut();
}

void CFramePrinting::ClosePreview() {
    if (!m_preview) return;
    // The window goes before the object behind it, and the MDI client returns before the frame is
    // laid out again.
    if (m_preview->m_hWnd) m_preview->DestroyWindow();
    m_preview.reset();
    if (const HWND mdi = m_host.mdiClient ? m_host.mdiClient() : nullptr) ShowWindow(mdi, SW_SHOW);
    if (m_host.showPreviewBars) m_host.showPreviewBars(false);
    if (m_host.layOut) m_host.layOut();
}

// The dialog offers the pages of the layout on the current printer; the job lays them out again on
// the printer chosen, in the font of now, and prints all of them or the range asked for.
void CFramePrinting::Print() {
    int count = 0;
    {
        const SPrinterDc current(CreateDC(nullptr, m_printer.c_str(), nullptr, &m_devMode));
        if (!current.dc) return;
        count = GetPageCount(current.dc);
    }
    PRINTDLG dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = ActiveWindowOr(m_host.frame);
    dialog.devMode = m_devMode;
    dialog.deviceName = m_printer;
    dialog.Flags = PD_NOSELECTION;
    dialog.nMinPage = dialog.nFromPage = 1;
    // With no pages the dialog still gets a valid range of 1 to 1.
    dialog.nMaxPage = dialog.nToPage = static_cast<WORD>(std::max(count, 1));
    // Cancelling leaves the stored printer and device mode untouched.
    if (!PrintDlg(&dialog)) return;
    m_devMode = dialog.devMode;
    m_printer = dialog.deviceName;

    const SPrinterDc printer(CreateDC(nullptr, m_printer.c_str(), nullptr, &m_devMode));
    if (!printer.dc) return;
    count = GetPageCount(printer.dc);
    int first = 0;
    int last = count - 1;
    // The dialog counts from 1 and the layout from 0: pages 2 to 4 of 10 become 1 to 3, and an
    // upper page beyond the end is cut to 9. With no pages, last is -1 and the loop does not run.
    if (dialog.Flags & PD_PAGENUMS) {
        first = std::max(static_cast<int>(dialog.nFromPage) - 1, 0);
        last = std::min(static_cast<int>(dialog.nToPage) - 1, count - 1);
    }
    DOCINFO document{};
    document.cbSize = sizeof document;
    document.lpszDocName = kDocumentName;
    document.lpszOutput = dialog.Flags & PD_PRINTTOFILE ? dialog.outputFile.c_str() : nullptr;
    if (StartDoc(printer.dc, &document) <= 0) return;
    BeginPrintJob(printer.dc);
    bool aborted = false;
    for (int page = first; page <= last && !aborted; ++page) {
        StartPage(printer.dc);
        PrePrintPage(page, printer.dc);
        // A false result stops the loop; PostPrintPage still runs for that page, but EndPage is
        // skipped and AbortDoc ends the job.
        aborted = !PrintPage(page, printer.dc);
        PostPrintPage(page, printer.dc);
        if (!aborted) EndPage(printer.dc);
    }
    EndPrintJob(printer.dc, aborted);
    if (aborted)
        AbortDoc(printer.dc);
    else
        EndDoc(printer.dc);
}

void CFramePrinting::OnPageSetup() {
    PAGESETUPDLG dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_host.frame;
    dialog.devMode = m_devMode;
    dialog.deviceName = m_printer;
    // The flag fixes the unit of m_margins as hundredths of a millimetre, so 2000 is 20 mm.
    dialog.Flags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS;
    dialog.rtMargin = m_margins;
    if (!PageSetupDlg(&dialog)) return;
    m_devMode = dialog.devMode;
    m_printer = dialog.deviceName;
    m_margins = dialog.rtMargin;
    if (!m_preview) return;
    // Read before closing, because without a preview AskActiveChild would turn to the active child
    // instead. The child is asked again so that the new preview gets a fresh request for the new
    // paper and margins.
    const HWND asked = IsWindow(m_askedChild) ? m_askedChild : nullptr;
    ClosePreview();
    if (asked)
        ::SendMessage(asked, kPrintChildMessage, 0, kPrintActionPreviewAgain);
    else
        AskActiveChild(0, kPrintActionPreviewAgain);
}

// A new font lays the pages out again from page 0.
void CFramePrinting::OnPrintFont() {
    if (!m_host.printFont) return;
    // The dialog edits this local copy, so cancelling leaves the host's font as it was.
    LOGFONT font = m_host.printFont();
    CHOOSEFONT choice{};
    choice.hwndOwner = m_host.frame;
    choice.lpLogFont = &font;
    choice.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    if (!ChooseFont(&choice)) return;
    // The host must have the new font before SetPage below, since Setup reads it back from there.
    if (m_host.setPrintFont) m_host.setPrintFont(font);
    if (!m_preview) return;
    m_preview->SetPage(0, true);
    InvalidateRect(m_preview->m_hWnd, nullptr, FALSE);
    // Repaints at once instead of waiting for the next paint message.
    UpdateWindow(m_preview->m_hWnd);
}

}  // namespace mainframe
