#pragma once
// The cell cursor of the spreadsheet exports: a row and a column (1-based as the callers use them)
// that move by steps; a step of 0 moves by one. No bound is checked.

class CExcelSell {
public:
    CExcelSell(int row, int column) : m_row(row), m_column(column) {}
    virtual ~CExcelSell() = default;

    void NextRow(int n) { m_row += n ? n : 1; }
    void PrevRow(int n) { m_row -= n ? n : 1; }
    void NextColumn(int n) { m_column += n ? n : 1; }
    void PrevColumn(int n) { m_column -= n ? n : 1; }
    int GetRow() const { return m_row; }
    int GetColumn() const { return m_column; }

private:
    int m_row;
    int m_column;
};
