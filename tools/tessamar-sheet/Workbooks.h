#pragma once
// The spreadsheet stand-in's cells: books of sheets of texts, filled by pokes of R1C1 cells and
// ranges as the spreadsheet takes them over DDE, and written as .xlsx workbooks into one folder.
// Texts are code page 1251, as they come over the wire.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sheet {

struct SRange {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
};

// "R2C1" or "R2C1:R3C4" (either case); false for anything else or a cell outside the sheet.
bool ParseRange(const std::string& item, SRange& range);
// "[book]sheet"; false when either part is empty or the sheet name is not one a workbook takes.
bool ParseTopic(const std::string& topic, std::string& book, std::string& sheet);
// The book's file name: its name without an .xls or .xlsx ending, and ".xlsx".
std::string BookFileName(const std::string& book);
// A plain decimal number: an optional minus, digits and an optional point with digits.
bool IsPlainNumber(const std::string& text, double& value);
// What the cell holds when an entry is typed: the entry without the one leading space that keeps a
// text starting with = + - @, a TAB or a CR from being read as a formula or a signed entry.
std::string EnteredText(const std::string& entry);

class CWorkbooks {
public:
    explicit CWorkbooks(std::string folder) : m_folder(std::move(folder)) {}

    bool HasBook(const std::string& book) const { return m_books.count(book) != 0; }
    // Opens the book and sheet when they are new.
    void Open(const std::string& book, const std::string& sheet);
    // One cell takes the whole text; a range takes a block of rows split by LF (a CR before it
    // dropped), cells split by TAB, and every cell of the range that the block leaves out is
    // cleared. A trailing zero of the text is not part of it.
    bool Poke(const std::string& book, const std::string& sheet, const std::string& item, std::string text);
    // The cell's entry; empty when it holds none.
    std::string Cell(const std::string& book, const std::string& sheet, int row, int column) const;

    bool HasChanges() const;
    // Writes every changed book (a file beside and a rename, so a reader never sees half a book);
    // false with the reason when one could not be written.
    bool WriteChanged(std::string& error);
    std::string BookPath(const std::string& book) const { return m_folder + "/" + BookFileName(book); }

private:
    struct SSheet {
        std::map<std::pair<int, int>, std::string> cells;
    };
    struct SBook {
        std::vector<std::string> order;
        std::map<std::string, SSheet> sheets;
        bool changed = true;
    };
    bool Write(const std::string& name, const SBook& book, std::string& error) const;

    std::string m_folder;
    std::map<std::string, SBook> m_books;
};

}  // namespace sheet
