#pragma once
// Print preview inside the main window: the print job interface that the preview and the print loop
// call, the page state (one page rendered into a picture for the printer), and the window that shows
// that picture scaled into its client area, on a button-shadow background.

#include <string>

#include "platform/gdi/Metafile.h"
#include "platform/print/Printer.h"
#include "platform/ui/Window.h"

namespace WTL {

class IQvAdminPrintJobInfo {
public:
    virtual ~IQvAdminPrintJobInfo() = default;
    // The pages the job needs on that DC.
    virtual int GetPageCount(HDC dc) = 0;
    virtual void BeginPrintJob(HDC dc) = 0;
    virtual void EndPrintJob(HDC dc, bool aborted) = 0;
    virtual void PrePrintPage(int page, HDC dc) = 0;
    // False aborts a print job.
    virtual bool PrintPage(int page, HDC dc) = 0;
    virtual void PostPrintPage(int page, HDC dc) = 0;
    // A device mode for the page, null for the default.
    virtual const DEVMODE* GetDevModeForPage(int previousPage, int page) = 0;
    virtual bool IsValidPage(int page) = 0;
};

// Keeps the DC's state across a page; every page is valid and takes the default device mode.
class CQvAdminPrintJobInfo : public IQvAdminPrintJobInfo {
public:
    void BeginPrintJob(HDC) override {}
    void EndPrintJob(HDC, bool) override {}
    void PrePrintPage(int, HDC dc) override { m_savedState = SaveDC(dc); }
    void PostPrintPage(int, HDC dc) override { RestoreDC(dc, m_savedState); }
    const DEVMODE* GetDevModeForPage(int, int) override { return nullptr; }
    bool IsValidPage(int) override { return true; }

private:
    int m_savedState = 0;
};

class CQvAdminPrintPreview {
public:
    CQvAdminPrintPreview() = default;
    CQvAdminPrintPreview(const CQvAdminPrintPreview&) = delete;
    CQvAdminPrintPreview& operator=(const CQvAdminPrintPreview&) = delete;
    ~CQvAdminPrintPreview();

    // Renders the page into the page picture on a DC of the printer; with `recount` the last page
    // follows the job's page count. A page the job refuses changes nothing.
    void SetPage(int page, bool recount);
    // The page's place in the area, in the proportions of the printer's page, centred; left as it
    // was for an area of negative size or before a page was rendered.
    void GetPageRect(const RECT& area, RECT& page) const;
    // Plays the page picture into the page rectangle, moved by the printer's unprintable margins.
    void PaintPage(HDC dc, const RECT& page) const;

    int m_firstPage = 0;
    int m_lastPage = 0;
    IQvAdminPrintJobInfo* m_job = nullptr;
    std::string m_printer;  // the device name, the main window's
    HENHMETAFILE m_picture = nullptr;
    const DEVMODE* m_defaultDevMode = nullptr;
    const DEVMODE* m_currentDevMode = nullptr;
    POINT m_physicalOffset{};
    int m_currentPage = 0;
};

class CQvAdminPrintPreviewWindow : public platform::ui::WindowImpl, public CQvAdminPrintPreview {
public:
    // The margin kept around the page.
    static constexpr int kMargin = 10;

    HWND Create(HWND parent, const RECT& rect);
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    // Fills all but the page rectangle with the button-shadow colour and the page with white.
    void PaintBackground(HDC dc, RECT& page);

private:
    LRESULT OnPaint(HDC dc);
};

}  // namespace WTL
