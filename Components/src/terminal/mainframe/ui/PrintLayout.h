#pragma once
// A print request laid out into pages on a printer's DC, and a page of it drawn. A table's columns
// are measured in the print font, gathered into groups that fit the page's width (a column wider
// than the page stands alone, clipped) and stretched to it; each group's rows then fill pages from
// the top, its column titles on its first page; a news item's title and text wrap at the page's
// width and go on over as many pages as they need. Every page has a header line: the date at the left,
// the table's title and the page number at the right.

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Time.h"
#include "terminal/controls/PrintRequest.h"

namespace mainframe {

struct SPrintCell {
    std::string text;
    int width = 0;
    int height = 0;
    bool bold = false;
    bool rightAligned = false;
};
using CPrintRow = std::vector<SPrintCell>;
using CPrintPage = std::vector<CPrintRow>;

// What the layout is made from besides the request and the device.
struct SPrintSetup {
    RECT margins{};        // hundredths of a millimetre
    LOGFONT font{};        // the print font
    int screenHeight = 0;  // the screen's VERTRES, which the print font's size is taken against
};

class CPrintLayout {
public:
    // The request's rows as the text of the cells; the request is kept.
    void SetRequest(SPrintRequest request);
    const SPrintRequest& GetRequest() const { return m_request; }

    // The number of pages on that DC: 1 for a chart, 0 for an unknown mode.
    int LayOutPages(HDC dc, const SPrintSetup& setup);
    // Draws a page of the last layout (fonts from `setup` as it is now); `counter` gets the page
    // counter's text. False only for a chart request without a chart.
    bool PrintPage(int page, HDC dc, const SPrintSetup& setup, const SYSTEMTIME& utc, std::string& counter);

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    const std::vector<CPrintPage>& GetPages() const { return m_pages; }
    const RECT& GetPageRect() const { return m_pageRect; }
    int GetCurrentPage() const { return m_currentPage; }
    int GetHeaderHeight() const { return m_headerHeight; }
    // The text of a cell value as the page shows it.
    static std::string CellText(const CVarType& value);

private:
    struct SFonts;
    bool IsNumericColumn(size_t column) const;
    bool IsNewsList() const;
    std::string HeaderText(int page) const;
    void LayOutWrappedRow(HDC dc, std::vector<std::string> rest, const std::vector<int>& widths, bool titles,
                          int inset, int bottom, CPrintPage& page, int& y,
                          const std::function<void()>& closePage) const;

    SPrintRequest m_request;
    std::vector<std::vector<std::string>> m_texts;  // the request's rows as text
    std::vector<CPrintPage> m_pages;
    int m_printableWidth = 0;
    int m_printableHeight = 0;
    POINT m_physicalOffset{};
    RECT m_pageRect{};
    int m_headerHeight = 0;
    int m_currentPage = 0;
};

}  // namespace mainframe
