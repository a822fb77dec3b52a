#pragma once
// A formula column: a named expression over the fields of one server table, computed per row beside
// the table's own columns, with the colours its value gives the cell or the whole row. The formula
// store keeps the originals; representations work on clones, charts on copies.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "terminal/formulas/engine/FormulaParser.h"
#include "terminal/tables/representations/FormulaTableRepresentation.h"

class CFormulaSettings;

// How a field's value reaches the engine, in the catalog's fieldtype codes: 2 text, 9 and 11 real,
// 16 date; any other code gives the variable no value.
struct SFormulaAcronym {
    int columnIndex = -1;  // in the table last bound to; -1 unbound or absent
    int fieldType = 0;
};

// The colours of a formula's cells. Always copied whole; the formula file names each field.
struct SFormulaHighlight {
    int kind = 0;       // 0 none, 1 the cell, any other the whole row
    int mode = 0;       // 0 none, 1 simple condition, 2 range
    int condition = 0;  // 0 =, 1 >, 2 >=, 3 <, 4 <=, 5 <>
    double conditionValue = 0.0;
    COLORREF trueBackground = 255;
    COLORREF trueText = 16777215;
    COLORREF falseBackground = 65280;
    COLORREF falseText = 0;
    double leftValue = 0.0;
    double rightValue = 0.0;
    int leftKind = 0;   // 0: left < x, 1: left <= x
    int rightKind = 0;  // 0: x < right, 1: x <= right
    COLORREF insideBackground = 65535;
    COLORREF insideText = 16711680;
    COLORREF leftBackground = 16776960;
    COLORREF leftText = 16777215;
    COLORREF rightBackground = 32896;
    COLORREF rightText = 16777215;

    // True when the value is highlighted; the colours and the whole-row flag are set then. A condition
    // or bound kind that no editor makes (a damaged file) highlights nothing.
    bool Test(double value, COLORREF& text, COLORREF& background, bool& wholeRow) const;

    bool operator==(const SFormulaHighlight&) const = default;
};

// What a cell drawer needs of a computed cell; the default is a cell never computed.
struct SFormulaHighlightState {
    bool highlighted = false;
    COLORREF textColour = 0;
    COLORREF backgroundColour = 16777215;
    bool wholeRow = false;
};
using FormulaHighlight = SFormulaHighlightState;

struct SFormulaFields : QvDb2::IColumn {
    SFormulaFields() = default;
    // A copy shares the engine and the highlight record: it keeps them alive, so a stored formula
    // replaced or deleted meanwhile frees nothing the copy still uses.
    SFormulaFields(const SFormulaFields&) = default;
    SFormulaFields& operator=(const SFormulaFields&) = default;
    ~SFormulaFields() override = default;

    // ---- the column interface ----
    bool Bind(QvDb2::CTable& table) override;
    // The formula's value for the row: a real rounded to six decimals, a date, a text, 1 or 0 for a
    // logical result. Empty when the formula cannot be computed (no engine, a field the bound table
    // lacks, a run-time error), which is logged once per formula. Numbers and dates leave the cell's
    // highlight state in the store. A row shorter than the bound table throws.
    CVarType& Compute(CVarType& value, const QvDb2::CRow& row) override;
    const char* GetName() const override { return name.c_str(); }
    VARTYPE GetType() const override { return static_cast<VARTYPE>(formulaType); }
    bool IsShown() const override { return visible; }
    int GetStatus() const override { return state; }
    // Own engine (compiled anew) and highlight record; no previous name.
    IColumn* Clone() const override;
    void Release() override;
    bool IsSame(const IColumn* other) const override;
    void OnRowRemoved(const QvDb2::CRow& row) override;
    void OnRowsRemoved() override;
    // The columns its acronyms were bound to; every column when unbound or when it reads the clock.
    bool ReadsColumn(int column) const override;

    // ---- what the views and charts ask of the program's store (GetFormulaSettings) ----
    // Appends the live formulas of the table.
    static void FindByName(const std::string& tableCode, std::vector<QvDb2::IColumn*>& columns);
    // The state the cell of that formula and row was left in when last computed.
    static SFormulaHighlightState GetHighlight(const std::string& formulaName, std::int64_t rowKey);
    // Copies the live formula of that name in the table; `formula` stays as it was when there is none.
    static void FindForTable(const std::string& tableCode, const std::string& formulaName,
                             SFormulaFields& formula);
    bool AttachTable(QvDb2::CTable& table) { return Bind(table); }
    CVarType Calculate(const QvDb2::CRow& row);

    int state = 0;  // 0 as read or created, 1 changed, 2 deleted
    std::string name;
    std::string previousName;  // of the formula this one replaced
    int formulaType = VT_I4;   // the result's type as the master found it: 3 number, 7 date, 8 text
    bool visible = false;
    std::string formulaText;
    std::map<std::string, SFormulaAcronym> acronyms;
    std::shared_ptr<QVFP::CFormulaParser> engine;
    std::shared_ptr<SFormulaHighlight> highlight;
    std::string tableCode;  // set by the store
    // The store that takes the cells' highlight states and the formula's error reports; may be null.
    CFormulaSettings* settings = nullptr;

private:
    void ReportError(const std::string& text) const;
    bool m_bound = false;
};

// The value that declares a variable of a catalog field type to the engine (and tests a formula in
// the master): "unknown" for texts, 1.0 for integers and reals, the date 0 for dates, else empty. The
// caller clears it.
VARIANT MakeSampleValue(int fieldType);

// A new engine with one variable per acronym, compiled over the text. Throws QVFP::QvFPException*.
std::unique_ptr<QVFP::CFormulaParser> PrepareEngine(const std::map<std::string, SFormulaAcronym>& acronyms,
                                                    const std::string& formulaText);
