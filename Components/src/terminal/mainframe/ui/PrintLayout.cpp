/*
 * Turns a print request into pages of measured cells and draws one page at a time on a device
 * context. SetRequest comes first and reduces the values to text; LayOutPages then measures that
 * text on the DC, divides the columns into groups and stores finished cells; PrintPage reads those
 * cells and the page rectangle without measuring again. All stored sizes are pixels of the DC that
 * was measured, so a page has to be drawn on a DC with the same metrics. A new request drops the
 * stored pages, and a table prints nothing until it is laid out again.
 */
#include "terminal/mainframe/ui/PrintLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/gdi/Draw.h"

namespace mainframe {
namespace {

// The value types whose columns are numbers, printed right-aligned: VT_I4, VT_R8, VT_UI4, VT_I8, VT_UI8.
constexpr int kNumericTypes[] = {3, 5, 19, 20, 21};
// The first value of row 1 of the news list's request.
constexpr LONG kNewsListMark = 74;
// No '&' of a cell marks a letter.
constexpr UINT kCellTextFormat = DT_NOPREFIX;

// Day 5, month 3, year 2024 give "05.03.2024". The padding keeps the text in the shape of the
// "00.00.0000" sample that LayOutPages measures for the header height.
std::string DateText(const SYSTEMTIME& utc) {
    char text[24];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", utc.wDay, utc.wMonth, utc.wYear);
    return text;
}

// DT_CALCRECT makes DrawText adjust the rectangle and draw nothing. The rectangle is a copy, so
// the caller's stays as it was; with DT_WORDBREAK its width is the wrapping width. The result
// holds for the font selected at the time of the call.
int MeasureHeight(HDC dc, const std::string& text, RECT rect, UINT format) {
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rect, format | DT_CALCRECT | kCellTextFormat);
    return static_cast<int>(rect.bottom - rect.top);
}

// The starting rectangle can be one pixel wide because a single-line DT_CALCRECT moves the right
// edge out to the end of the text.
int MeasureWidth(HDC dc, const std::string& text, UINT format) {
    RECT rect{0, 0, 1, 1};
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rect, format | DT_CALCRECT | kCellTextFormat);
    return static_cast<int>(rect.right - rect.left);
}

// The longest start of `text`, cut after a line or a blank, whose lines wrapped at `width` fit in
// `room`, and the rest; an empty start when not even the first word fits. Lines wrap greedily, so
// the start's lines are the first lines of the whole text.
std::pair<std::string, std::string> SplitToHeight(HDC dc, const std::string& text, int width, int room) {
    // A run of blanks gives one cut, behind its last blank: "ab  cd" can be cut at 4 or at its
    // end, 6. The rest therefore never starts with the blanks that separated the words.
    std::vector<size_t> cuts;
    for (size_t i = 0; i < text.size(); ++i)
        if ((text[i] == '\n' || text[i] == ' ') && (i + 1 == text.size() || text[i + 1] != ' '))
            cuts.push_back(i + 1);
    cuts.push_back(text.size());
    // Blanks and line feeds at the cut are trimmed before measuring, or a closing line feed could
    // count as one more line and push out a start that fits.
    const auto head = [&](size_t end) {
        std::string start = text.substr(0, end);
        while (!start.empty() && (start.back() == ' ' || start.back() == '\n')) start.pop_back();
        return start;
    };
    const auto fits = [&](size_t end) {
        return MeasureHeight(dc, head(end), {0, 0, width, 1}, DT_WORDBREAK) <= room;
    };
    // Binary search over the cuts, which works because a longer start is never lower than a
    // shorter one. The middle is rounded up so that the range shrinks each time: with last 1 and
    // high 2 it tries 2, while rounding down would try 1 for ever.
    int last = -1;  // the last cut known to fit
    int high = static_cast<int>(cuts.size()) - 1;
    while (last < high) {
        const int middle = (last + high + 1) / 2;
        if (fits(cuts[static_cast<size_t>(middle)]))
            last = middle;
        else
            high = middle - 1;
    }
    // The whole text goes back as the rest, so the caller can try again where there is more room.
    if (last < 0) return {std::string(), text};
    const size_t cut = cuts[static_cast<size_t>(last)];
    return {head(cut), text.substr(cut)};
}

// LineTo leaves out the end point itself, and the line takes whatever pen the DC has selected.
void PrintLine(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

}  // namespace

// The normal font is the print font at the size it has on the screen, scaled from the screen's height
// to the printable height; the header font is its heavy italic.
struct CPrintLayout::SFonts {
    // A font 12 high on a screen of 1000 pixels becomes 72 on a printable height of 6000: 6000 *
    // 12 / 1000. The product is taken in 64 bits against overflow, and a screen height of 0 counts
    // as 1. The sign of lfHeight is dropped, so GDI reads the result as a cell height.
    SFonts(HDC dc, const LOGFONT& font, int printableHeight, int screenHeight) : m_dc(dc) {
        LOGFONT scaled = font;
        scaled.lfHeight = static_cast<LONG>(static_cast<long long>(printableHeight) *
                                            std::abs(font.lfHeight) / std::max(screenHeight, 1));
        normal = CreateFontIndirect(&scaled);
        scaled.lfWeight = 800;
        scaled.lfItalic = 1;
        header = CreateFontIndirect(&scaled);
        m_old = SelectObject(dc, normal);
    }
    ~SFonts() {
        // The DC's earlier font goes back first, since a font must not be deleted while a DC has
        // it selected. The DC must therefore outlive this object.
        SelectObject(m_dc, m_old);
        DeleteObject(normal);
        DeleteObject(header);
    }
    // A copy would delete the same two fonts a second time.
    SFonts(const SFonts&) = delete;
    SFonts& operator=(const SFonts&) = delete;

    void Use(bool bold) const { SelectObject(m_dc, bold ? header : normal); }

    HFONT normal = nullptr;
    HFONT header = nullptr;

private:
    HDC m_dc;
    HGDIOBJ m_old = nullptr;
};

// A missing value and a null string both become an empty text; building a std::string from null
// would be undefined.
std::string CPrintLayout::CellText(const CVarType& value) {
    if (!value.HasValue()) return {};
    const char* text = value.GetString();
    return text ? text : "";
}

// Keeps m_texts row for row in step with the request: rows 0 and 1 get empty entries, so one row
// index serves both. The request is moved in before the loop because IsNewsList reads it from the
// member.
void CPrintLayout::SetRequest(SPrintRequest request) {
    m_request = std::move(request);
    m_texts.clear();
    m_texts.reserve(m_request.rows.size());
    for (size_t r = 0; r < m_request.rows.size(); ++r) {
        std::vector<std::string>& texts = m_texts.emplace_back();
        // Row 0 holds the sender's widths and row 1 the types: neither is printed.
        if (r < 2) continue;
        texts.reserve(m_request.rows[r].size());
        for (const CVarType& value : m_request.rows[r]) texts.push_back(CellText(value));
        // A news text's lines are laid out by their line feeds alone.
        if (IsNewsList())
            for (std::string& text : texts)
                for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
                    text.erase(at, 1);
    }
    // The old pages describe the previous request; with none left, PrintPage draws no table until
    // the next layout.
    m_pages.clear();
    m_currentPage = 0;
}

// The column's type is the low 16 bits of its value in row 1. A column that row 1 does not reach
// counts as text and stays left-aligned.
bool CPrintLayout::IsNumericColumn(size_t column) const {
    if (m_request.rows.size() < 2 || column >= m_request.rows[1].size()) return false;
    const int type = static_cast<int>(static_cast<std::uint16_t>(m_request.rows[1][column].GetLong()));
    return std::find(std::begin(kNumericTypes), std::end(kNumericTypes), type) != std::end(kNumericTypes);
}

// Chooses between the two row layouts: one-line rows that move whole to the next page, and rows
// that wrap and are split between pages. It also leaves the header without a title.
bool CPrintLayout::IsNewsList() const {
    return m_request.rows.size() > 1 && !m_request.rows[1].empty() &&
           m_request.rows[1][0].GetLong() == kNewsListMark;
}

// Pages count from 0 inside and from 1 on paper, so page 0 prints as 1.
std::string CPrintLayout::HeaderText(int page) const {
    if (IsNewsList()) return {};
    char number[16];
    std::snprintf(number, sizeof number, "%d", page + 1);
    return "Таблица \"" + m_request.title + "\" страница " + number + " ";
}

// Sets the page geometry before it looks at the mode, since a chart is drawn into the same page
// rectangle as a table. Call it again whenever the device, the margins or the font change.
int CPrintLayout::LayOutPages(HDC dc, const SPrintSetup& setup) {
    m_pages.clear();
    const int offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    const int offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
    const int height = GetDeviceCaps(dc, PHYSICALHEIGHT);
    const int width = GetDeviceCaps(dc, PHYSICALWIDTH);
    m_physicalOffset = {offsetX, offsetY};
    // The offset is taken off twice, on the assumption that both sides have the same unprintable
    // strip: 5000 pixels with an offset of 100 leave 4800.
    m_printableWidth = width - 2 * offsetX;
    m_printableHeight = height - 2 * offsetY;
    // Pixels per centimetre; the margins are in hundredths of a millimetre.
    const int px = static_cast<int>(GetDeviceCaps(dc, LOGPIXELSX) / 2.54);
    const int py = static_cast<int>(GetDeviceCaps(dc, LOGPIXELSY) / 2.54);
    // At 300 dpi a centimetre is 118 whole pixels, so a margin of 2000 (20 mm) becomes 2000 * 118
    // / 1000 = 236. The margins count from the printable area's edges, not from the paper's.
    m_pageRect = {setup.margins.left * px / 1000, setup.margins.top * py / 1000,
                  m_printableWidth - setup.margins.right * px / 1000,
                  m_printableHeight - setup.margins.bottom * py / 1000};
    // One empty page stands for the chart, so the page count comes out as 1; PrintPage never looks
    // into it.
    if (m_request.mode == SPrintRequest::kChart) {
        m_pages.emplace_back();
        return 1;
    }
    if (m_request.mode != SPrintRequest::kTable || m_request.rows.size() < 3) return 0;

    const SFonts fonts(dc, setup.font, m_printableHeight, setup.screenHeight);
    const int inset = m_printableWidth / 200;
    // The title row fixes the number of columns: longer data rows lose their extra cells, and
    // shorter ones are filled with empty text by the lambda below.
    const size_t columns = m_request.rows[2].size();
    const auto text = [&](size_t row, size_t column) -> const std::string& {
        static const std::string empty;
        return column < m_texts[row].size() ? m_texts[row][column] : empty;
    };

    // Widths: the widest text of the column on one line, titles in the header font.
    std::vector<int> widths(columns, 0);
    for (size_t r = 2; r < m_texts.size(); ++r) {
        fonts.Use(r == 2);
        for (size_t c = 0; c < columns; ++c)
            widths[c] = std::max(widths[c], MeasureWidth(dc, text(r, c), DT_SINGLELINE));
    }
    for (int& w : widths) w += 2 * inset;

    // The header is measured on the header line the pages will have.
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    const RECT line{m_pageRect.left, m_pageRect.top, m_pageRect.right, m_pageRect.top + metrics.tmHeight};
    fonts.Use(true);
    const std::string widestHeader =
        IsNewsList() ? std::string() : "Таблица \"" + m_request.title + "\" страница № ";
    // Both texts are measured over the full page width, so a title long enough to wrap makes the
    // header higher and moves the first row down.
    m_headerHeight = std::max(MeasureHeight(dc, "00.00.0000", line, DT_WORDBREAK),
                              MeasureHeight(dc, widestHeader, line, DT_WORDBREAK | DT_RIGHT));

    // One line of a font is as high whatever its text: measured once for each font.
    int lineHeight[2] = {};
    int emptyHeight[2] = {};
    for (int bold = 0; bold < 2; ++bold) {
        fonts.Use(bold != 0);
        lineHeight[bold] = MeasureHeight(dc, "0", {0, 0, 1, 1}, DT_SINGLELINE);
        emptyHeight[bold] = MeasureHeight(dc, std::string(), {0, 0, 1, 1}, DT_SINGLELINE);
    }

    const int pageWidth = static_cast<int>(m_pageRect.right - m_pageRect.left);
    const int top = static_cast<int>(m_pageRect.top) + m_headerHeight;
    const int bottom = static_cast<int>(m_pageRect.bottom);
    // Each group starts on a new page. Taking the first column unconditionally is what moves the
    // loop on when a column is wider than the page.
    for (size_t first = 0; first < columns;) {
        // A group takes columns while they fit; its first column goes in whatever its width.
        size_t end = first;
        long long total = 0;
        while (end < columns && (end == first || total + widths[end] <= pageWidth)) total += widths[end++];
        // With a page of 1000 and columns of 300 and 200, the first gets 1000 / 500 * 300 = 600
        // and the last the remaining 400. Giving the last column the remainder absorbs the
        // rounding, so the widths add up to the page width exactly.
        std::vector<int> groupWidths;
        int used = 0;
        for (size_t c = first; c + 1 < end; ++c) {
            const int w =
                total > 0 ? static_cast<int>(static_cast<double>(pageWidth) / total * widths[c]) : 0;
            groupWidths.push_back(w);
            used += w;
        }
        groupWidths.push_back(pageWidth - used);

        CPrintPage page;
        int y = top;
        // Works on `page` and `y` by reference, and LayOutWrappedRow gets the same two variables,
        // so after the call both functions continue at the top of a new page. The clear is needed
        // because a moved-from vector has no guaranteed content.
        const auto closePage = [&] {
            m_pages.push_back(std::move(page));
            page.clear();
            y = top;
        };
        for (size_t r = 2; r < m_texts.size(); ++r) {
            const bool titles = r == 2;
            if (IsNewsList()) {
                std::vector<std::string> rest;
                for (size_t c = first; c < end; ++c) rest.push_back(text(r, c));
                fonts.Use(titles);
                LayOutWrappedRow(dc, rest, groupWidths, titles, inset, bottom, page, y, closePage);
                continue;
            }
            CPrintRow row;
            int rowHeight = 0;
            for (size_t c = first; c < end; ++c) {
                SPrintCell cell;
                cell.text = text(r, c);
                cell.width = groupWidths[c - first];
                cell.bold = titles;
                cell.rightAligned = !titles && IsNumericColumn(c);
                cell.height = cell.text.empty() ? emptyHeight[titles] : lineHeight[titles];
                rowHeight = std::max(rowHeight, cell.height);
                row.push_back(std::move(cell));
            }
            // With the bottom at 1000, a row of 30 at y 980 would end at 1010 and moves to the
            // next page; one ending exactly at 1000 stays. A row on an empty page is placed even
            // if too high, since another page would not help.
            if (y + rowHeight > bottom && !page.empty()) closePage();
            for (SPrintCell& cell : row) cell.height = rowHeight;
            page.push_back(std::move(row));
            y += rowHeight;
        }
        // Stores the last, partly filled page. It can be empty when a wrapped row closed its page
        // as it ended.
        if (!page.empty()) m_pages.push_back(std::move(page));
        first = end;
    }
    return GetPageCount();
}

// A row whose texts wrap at their cells' widths: what does not fit above the page's bottom goes on
// over the next pages, each cell's text cut between its lines.
void CPrintLayout::LayOutWrappedRow(HDC dc, std::vector<std::string> rest, const std::vector<int>& widths,
                                    bool titles, int inset, int bottom, CPrintPage& page, int& y,
                                    const std::function<void()>& closePage) const {
    // The text width, the cell less an inset on both sides, has to agree with the one given to
    // SplitToHeight and with the rectangle PrintPage draws in, or lines would break in different
    // places.
    const auto height = [&](const std::string& text, size_t cell) {
        return MeasureHeight(dc, text, {0, 0, std::max(widths[cell] - 2 * inset, 1), 1},
                             DT_WORDBREAK | (text.empty() ? DT_SINGLELINE : 0));
    };
    const auto place = [&](const std::vector<std::string>& texts) {
        CPrintRow row;
        int rowHeight = 0;
        for (size_t c = 0; c < texts.size(); ++c) {
            SPrintCell cell;
            cell.text = texts[c];
            cell.width = widths[c];
            cell.bold = titles;
            rowHeight = std::max(rowHeight, height(cell.text, c));
            row.push_back(std::move(cell));
        }
        for (SPrintCell& cell : row) cell.height = rowHeight;
        page.push_back(std::move(row));
        y += rowHeight;
    };
    // Each pass places the rest and returns, places the part that fits, or moves to an empty page.
    // With lines of 20, y at 900 and the bottom at 1000, a text of 12 lines leaves 5 here and
    // takes 7 to the next page.
    for (;;) {
        int whole = 0;
        for (size_t c = 0; c < rest.size(); ++c) whole = std::max(whole, height(rest[c], c));
        if (y + whole <= bottom) {
            place(rest);
            return;
        }
        std::vector<std::string> heads(rest.size());
        bool any = false;
        for (size_t c = 0; c < rest.size(); ++c) {
            // All cells share the same room. A cell whose text ends here has an empty rest and
            // goes on as an empty cell beside its longer neighbours.
            auto [head, tail] = SplitToHeight(dc, rest[c], std::max(widths[c] - 2 * inset, 1), bottom - y);
            any = any || !head.empty();
            heads[c] = std::move(head);
            rest[c] = std::move(tail);
        }
        if (!any) {
            // Not a line fits: the next page, unless this one is empty and no page would do.
            for (size_t c = 0; c < rest.size(); ++c) rest[c] = heads[c] + rest[c];
            if (page.empty()) {
                place(rest);
                return;
            }
            closePage();
            continue;
        }
        // The order matters: `place` appends to the current page, and closePage then moves that
        // page away.
        place(heads);
        closePage();
        // Line feeds at the end count in the whole height but are trimmed from a head, so
        // everything may already be placed. Without this check an empty row would open the next
        // page.
        if (std::all_of(rest.begin(), rest.end(), [](const std::string& t) { return t.empty(); })) return;
    }
}

bool CPrintLayout::PrintPage(int page, HDC dc, const SPrintSetup& setup, const SYSTEMTIME& utc,
                             std::string& counter) {
    char count[64];
    if (m_request.mode == SPrintRequest::kChart) {
        if (!m_request.chart) return false;
        const SFonts fonts(dc, setup.font, m_printableHeight, setup.screenHeight);
        fonts.Use(true);
        SetBkMode(dc, TRANSPARENT);
        RECT area = m_pageRect;
        const std::string date = DateText(utc);
        // DrawText returns the height of the date, which moves the chart's area below it.
        area.top +=
            DrawText(dc, date.c_str(), static_cast<int>(date.size()), &area, DT_WORDBREAK | kCellTextFormat);
        m_request.chart->PrintChart(dc, area,
                                    static_cast<double>(m_printableHeight) / std::max(setup.screenHeight, 1));
        counter = "Страница 1 из 1";
        return true;
    }
    // A page outside the layout draws nothing, leaves `counter` as it was and still returns true.
    if (page < 0 || page >= GetPageCount()) return true;
    m_currentPage = page;
    const SFonts fonts(dc, setup.font, m_printableHeight, setup.screenHeight);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    fonts.Use(true);
    // The date and the title share this rectangle, one aligned left and the other right.
    RECT line = m_pageRect;
    const std::string date = DateText(utc);
    DrawText(dc, date.c_str(), static_cast<int>(date.size()), &line, DT_WORDBREAK | kCellTextFormat);
    const std::string header = HeaderText(page);
    DrawText(dc, header.c_str(), static_cast<int>(header.size()), &line,
             DT_WORDBREAK | DT_RIGHT | kCellTextFormat);
    std::snprintf(count, sizeof count, "Страница %d из %d", page + 1, GetPageCount());
    counter = count;

    const int inset = m_printableWidth / 200;
    const int left = static_cast<int>(m_pageRect.left);
    const int right = static_cast<int>(m_pageRect.right);
    int y = static_cast<int>(m_pageRect.top) + m_headerHeight;
    for (const CPrintRow& row : m_pages[static_cast<size_t>(page)]) {
        // The layout gave all cells of a row the same height, so the first one speaks for the row.
        const int height = row.empty() ? 0 : row.front().height;
        PrintLine(dc, left, y, right, y);
        PrintLine(dc, left, y, left, y + height);
        int x = left;
        for (const SPrintCell& cell : row) {
            RECT text{x + inset, y, x + cell.width - inset, y + height};
            fonts.Use(cell.bold);
            DrawText(dc, cell.text.c_str(), static_cast<int>(cell.text.size()), &text,
                     DT_WORDBREAK | (cell.rightAligned ? DT_RIGHT : 0) | kCellTextFormat);
            x += cell.width;
            // Each cell's right edge is its own last pixel, so the page's last line stays on the page.
            PrintLine(dc, x - 1, y, x - 1, y + height);
        }
        y += height;
    }
    // Each row draws only its top edge, so the last row's bottom edge is still missing here.
    PrintLine(dc, left, y, right, y);
    return true;
}

}  // namespace mainframe
