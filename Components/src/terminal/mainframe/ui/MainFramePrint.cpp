// The frame's side of printing: the print request and the print message reach the printing object,
// which the frame gives its MDI client, its active child, its bars and panes and the settings' print
// font.
#include <memory>

#include "platform/ui/frame/Frame.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/mainframe/ui/FramePrinting.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/mainframe/ui/MainFrameServices.h"

namespace mainframe {
namespace {

// The preview bar's page counter (MainFrameBars.cpp).
constexpr int kPageCounterId = 1371;

// Null when the window services are absent, so each caller has to check the result.
CSettings* PrintSettings() {
    app::IMainWindowServices* window = MainFrameServices().window;
    return window ? window->GetSettings() : nullptr;
}

}  // namespace

// The array is static because the returned span only points to it and would otherwise outlive its
// storage.
std::span<const CMainFrame::SRoute> CMainFrame::PrintRoutes() {
    static const SRoute routes[] = {
        {kPrintRequestToFrameMessage, &CMainFrame::OnPrintRequest},
        {kPrintMessage, &CMainFrame::OnPrintMessage},
    };
    return routes;
}

// The frame's window handle is copied here, so the window must exist first. The MDI client, active
// child and bars are reached through callbacks that read the frame at the time of the call. They
// capture this, so the printing object must not be used after the frame is gone.
void CMainFrame::CreatePrinting() {
    SFramePrintHost host;
    host.frame = m_hWnd;
    host.mdiClient = [this] { return m_mdiClient; };
    host.activeChild = [this] { return GetActiveChild(); };
    host.showPreviewBars = [this](bool preview) { ShowPreviewBars(preview); };
    host.layOut = [this] { UpdateLayout(); };
    host.pageCounter = [this] {
        const HWND bar = m_toolBars[kPrintPreviewToolBar];
        return bar ? GetDlgItem(bar, kPageCounterId) : nullptr;
    };
    // A height of 0 counts as no font chosen, which also covers missing settings; the stock GUI
    // font is then used.
    host.printFont = [] {
        const CSettings* settings = PrintSettings();
        LOGFONT font{};
        if (settings) font = settings->m_printFont;
        if (font.lfHeight == 0) GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
        return font;
    };
    host.snapshotDesktop = [this] { CaptureDesktop(m_previewDesktop); };
    host.setPrintFont = [](const LOGFONT& font) {
        if (CSettings* settings = PrintSettings()) {
            settings->m_printFont = font;
            settings->Save();
        }
    };
    m_printing = std::make_unique<CFramePrinting>(std::move(host));
}

// The message carries a heap-allocated request in wParam. Without a printing object to take it, it
// is deleted here so that it does not leak.
LRESULT CMainFrame::OnPrintRequest(WPARAM wParam, LPARAM lParam, BOOL&) {
    if (m_printing)
        m_printing->OnPrintRequest(reinterpret_cast<SPrintRequest*>(wParam), lParam);
    else
        delete reinterpret_cast<SPrintRequest*>(wParam);
    return 0;
}

LRESULT CMainFrame::OnPrintMessage(WPARAM, LPARAM, BOOL&) {
    if (m_printing) m_printing->OnCommand(ID_FILE_PRINT);
    return 0;
}

// Calls have to alternate. A second call with true would record the already hidden bars as their
// normal state, and a call with false without a saved state hides every band.
void CMainFrame::ShowPreviewBars(bool preview) {
    const int bands = m_reBar ? static_cast<int>(SendMessage(m_reBar, RB_GETBANDCOUNT, 0, 0)) : 0;
    const auto previewBand = static_cast<int>(BandIndex(kPrintPreviewToolBar));
    if (preview) {
        m_bandsBeforePreview.assign(static_cast<size_t>(bands), false);
        for (int k = 0; k < bands; ++k) {
            REBARBANDINFO band{};
            band.fMask = RBBIM_STYLE;
            SendMessage(m_reBar, RB_GETBANDINFO, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(&band));
            // The band's style is read before the band is shown or hidden on the next line;
            // reversed, the saved state would be that of the preview.
            m_bandsBeforePreview[static_cast<size_t>(k)] = !(band.fStyle & RBBS_HIDDEN);
            SendMessage(m_reBar, RB_SHOWBAND, static_cast<WPARAM>(k), k == previewBand);
        }
        m_panesBeforePreview.assign(kDockingPaneCount, false);
        for (int pane = 0; pane < kDockingPaneCount; ++pane) {
            // Recorded before the pane is hidden, for the same reason as with the bands.
            m_panesBeforePreview[static_cast<size_t>(pane)] = IsPaneVisible(static_cast<EDockingPane>(pane));
            if (m_panes[pane]) ShowWindow(m_panes[pane], SW_HIDE);
        }
        return;
    }
    for (int k = 0; k < bands; ++k) {
        // The preview's own band is hidden whatever was saved, and so is a band beyond the saved
        // list: with two saved states, a third band at index 2 stays hidden.
        const bool shown = k != previewBand && static_cast<size_t>(k) < m_bandsBeforePreview.size() &&
                           m_bandsBeforePreview[static_cast<size_t>(k)];
        SendMessage(m_reBar, RB_SHOWBAND, static_cast<WPARAM>(k), shown);
    }
    for (int pane = 0; pane < kDockingPaneCount; ++pane)
        if (m_panes[pane] && static_cast<size_t>(pane) < m_panesBeforePreview.size() &&
            m_panesBeforePreview[static_cast<size_t>(pane)])
            ShowWindow(m_panes[pane], SW_SHOW);
    m_bandsBeforePreview.clear();
    m_panesBeforePreview.clear();
}

}  // namespace mainframe
