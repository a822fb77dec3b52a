/*
 * Keeps spreadsheet cells in memory and writes the changed books out as .xlsx workbooks. A topic
 * text is split into book and sheet, an item text into a cell range, and a poke then spreads its
 * text over that range and marks the book as changed. Writing goes through the changed books and
 * clears the mark only on success, so a failed book is tried again at the next call. Cells hold
 * the entries as they came, and whether one is a number or a text is decided only when it is
 * written. Rows and columns count from 1 until they reach the writer library.
 */
#include "Workbooks.h"

#include <xlsxwriter.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/text/Text.h"

namespace sheet {
namespace {

// The sheet size of the .xlsx format, 2^20 rows by 2^14 columns; both are the highest valid
// numbers, counted from 1.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// Reads one R1C1 cell from the given position and moves the position past it, so ParseRange can go
// on from there. After a failure the position and the outputs may be partly changed.
bool ReadCell(const std::string& text, std::size_t& at, int& row, int& column) {
    const auto number = [&](int& out, int limit) {
        std::size_t start = at;
        long value = 0;
        // Eight digits at most keep the value far from overflow and still exceed both limits. A
        // ninth digit is left unread and makes the cell fail.
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && at - start < 8)
            value = value * 10 + (text[at++] - '0');
        if (at == start || value < 1 || value > limit) return false;
        out = static_cast<int>(value);
        return true;
    };
    if (at >= text.size() || std::toupper(static_cast<unsigned char>(text[at])) != 'R') return false;
    ++at;
    if (!number(row, kMaxRows)) return false;
    if (at >= text.size() || std::toupper(static_cast<unsigned char>(text[at])) != 'C') return false;
    ++at;
    return number(column, kMaxColumns);
}

}  // namespace

// "R2C1" gives rows 2 to 2 and columns 1 to 1. "R3C4:R2C1" is refused because the corners must run
// from top left to bottom right. The range may have been written even when the result is false.
bool ParseRange(const std::string& item, SRange& range) {
    std::size_t at = 0;
    if (!ReadCell(item, at, range.firstRow, range.firstColumn)) return false;
    range.lastRow = range.firstRow;
    range.lastColumn = range.firstColumn;
    if (at == item.size()) return true;
    // The position is inside the text here, since the end was handled just above. Anything after
    // the second cell is refused.
    if (item[at++] != ':' || !ReadCell(item, at, range.lastRow, range.lastColumn) || at != item.size())
        return false;
    return range.lastRow >= range.firstRow && range.lastColumn >= range.firstColumn;
}

bool ParseTopic(const std::string& topic, std::string& book, std::string& sheet) {
    // Four characters are the shortest topic possible, as in "[a]b".
    if (topic.size() < 4 || topic[0] != '[') return false;
    const std::size_t close = topic.find(']');
    if (close == std::string::npos || close == 1 || close + 1 == topic.size()) return false;
    book = topic.substr(1, close - 1);
    sheet = topic.substr(close + 1);
    // The workbook format's own limits on sheet names. In code page 1251 a byte is a character, so
    // size() counts characters.
    if (sheet.size() > 31 || sheet.find_first_of("[]:*?/\\") != std::string::npos) return false;
    // The book becomes a file name under the folder, so path separators and the two dot names are
    // refused.
    return book.find_first_of("/\\") == std::string::npos && book != "." && book != "..";
}

// The lower-case copy serves only the comparison and the name keeps its case: "Deals.XLS" becomes
// "Deals.xlsx". A name that is nothing but an ending is not cut.
std::string BookFileName(const std::string& book) {
    const std::string lower = platform::text::ToLowerCp1251(book);
    for (const char* ending : {".xlsx", ".xls"}) {
        const std::size_t n = std::strlen(ending);
        if (lower.size() > n && lower.compare(lower.size() - n, n, ending) == 0)
            return book.substr(0, book.size() - n) + ".xlsx";
    }
    return book + ".xlsx";
}

// Strict by design of its checks: "-", "5.", ".5", "+5" and "1e5" all fail and so stay texts in
// the workbook. The value is set only on success.
bool IsPlainNumber(const std::string& text, double& value) {
    std::size_t at = text.size() > 0 && text[0] == '-' ? 1 : 0;
    const std::size_t digits = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    if (at == digits) return false;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fraction = ++at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
        if (at == fraction) return false;
    }
    if (at != text.size()) return false;
    // The text is digits and a point only, which every locale's strtod reads the same but for the
    // point: read it by hand.
    double whole = 0, scale = 1;
    bool inFraction = false;
    for (std::size_t i = digits; i < text.size(); ++i) {
        if (text[i] == '.') {
            inFraction = true;
            continue;
        }
        if (inFraction) {
            // For 12.5 the whole part reaches 12, the scale drops to 0.1 and 5 * 0.1 is added.
            scale /= 10;
            whole += (text[i] - '0') * scale;
        } else {
            whole = whole * 10 + (text[i] - '0');
        }
    }
    // The index of the first digit doubles as the sign: it is 1 only after a minus.
    value = digits ? -whole : whole;
    return true;
}

std::string EnteredText(const std::string& entry) {
    // Only one space goes: " =A1" becomes "=A1", while a text with two leading spaces stays whole.
    if (entry.size() >= 2 && entry[0] == ' ' && std::strchr("=+-@\t\r", entry[1])) return entry.substr(1);
    return entry;
}

void CWorkbooks::Open(const std::string& book, const std::string& sheet) {
    SBook& entry = m_books[book];
    if (!entry.sheets.count(sheet)) {
        // The map sorts sheets by name, so the order of opening is kept apart for the file. Both
        // must be filled together, because Write looks up each ordered name with at().
        entry.order.push_back(sheet);
        entry.sheets[sheet];
        entry.changed = true;
    }
}

bool CWorkbooks::Poke(const std::string& book, const std::string& sheet, const std::string& item,
                      std::string text) {
    SRange range;
    // Checked before Open, so a refused item creates no book or sheet.
    if (!ParseRange(item, range)) return false;
    Open(book, sheet);
    SBook& entry = m_books[book];
    auto& cells = entry.sheets[sheet].cells;
    if (!text.empty() && text.back() == '\0') text.pop_back();
    // An empty value erases the cell, so the map holds only filled ones.
    const auto put = [&](int row, int column, const std::string& value) {
        if (value.empty())
            cells.erase({row, column});
        else
            cells[{row, column}] = value;
    };
    entry.changed = true;
    // A single cell keeps tabs and inner line ends as part of its text; only the line ends at the
    // back go.
    if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn) {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        put(range.firstRow, range.firstColumn, text);
        return true;
    }
    std::vector<std::vector<std::string>> rows;
    std::size_t start = 0;
    // "a\tb\r\nc" poked into R1C1:R2C2 gives the rows {a, b} and {c}, so R2C2 is cleared. The
    // condition allows start to equal the size, so an empty text still gives one empty row.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        std::size_t field = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', field);
            fields.push_back(line.substr(field, tab == std::string::npos ? std::string::npos : tab - field));
            if (tab == std::string::npos) break;
            field = tab + 1;
        }
        rows.push_back(std::move(fields));
        if (end == text.size()) break;
        start = end + 1;
    }
    // Walks the range and not the block, so block cells outside the range are ignored.
    for (int r = range.firstRow; r <= range.lastRow; ++r) {
        const std::size_t i = static_cast<std::size_t>(r - range.firstRow);
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            const std::size_t k = static_cast<std::size_t>(c - range.firstColumn);
            put(r, c, i < rows.size() && k < rows[i].size() ? rows[i][k] : std::string());
        }
    }
    return true;
}

std::string CWorkbooks::Cell(const std::string& book, const std::string& sheet, int row, int column) const {
    // Uses find throughout, as operator[] would create the missing entries.
    auto b = m_books.find(book);
    if (b == m_books.end()) return {};
    auto s = b->second.sheets.find(sheet);
    if (s == b->second.sheets.end()) return {};
    auto c = s->second.cells.find({row, column});
    return c == s->second.cells.end() ? std::string() : c->second;
}

bool CWorkbooks::HasChanges() const {
    for (const auto& [name, book] : m_books)
        if (book.changed) return true;
    return false;
}

// One failure does not stop the other books. When several fail, the error text is that of the
// last.
bool CWorkbooks::WriteChanged(std::string& error) {
    bool ok = true;
    for (auto& [name, book] : m_books) {
        if (!book.changed) continue;
        if (Write(name, book, error))
            book.changed = false;
        else
            ok = false;
    }
    return ok;
}

bool CWorkbooks::Write(const std::string& name, const SBook& book, std::string& error) const {
    const std::string path = platform::text::Cp1251ToUtf8(BookPath(name));
    const std::string partial = path + ".partial";
    lxw_workbook* workbook = workbook_new(partial.c_str());
    if (!workbook) {
        error = "cannot create " + partial;
        return false;
    }
    for (const std::string& sheetName : book.order) {
        lxw_worksheet* worksheet =
            workbook_add_worksheet(workbook, platform::text::Cp1251ToUtf8(sheetName).c_str());
        if (!worksheet) continue;
        for (const auto& [cell, entry] : book.sheets.at(sheetName).cells) {
            // The library counts rows and columns from 0, so R2C1 becomes row 1, column 0.
            const auto row = static_cast<lxw_row_t>(cell.first - 1);
            const auto column = static_cast<lxw_col_t>(cell.second - 1);
            double number = 0;
            // Everything that is not a plain number is written as a string, so an entry starting
            // with = remains text and does not become a formula.
            if (IsPlainNumber(entry, number))
                worksheet_write_number(worksheet, row, column, number, nullptr);
            else
                worksheet_write_string(worksheet, row, column,
                                       platform::text::Cp1251ToUtf8(EnteredText(entry)).c_str(), nullptr);
        }
    }
    // Closing is what writes the file, and it frees the workbook even on failure, so the handle
    // must not be used afterwards.
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        error = std::string("cannot write ") + partial + ": " + lxw_strerror(result);
        std::remove(partial.c_str());
        return false;
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path;
        return false;
    }
    return true;
}

}  // namespace sheet
