#pragma once
// Identifiers of the formula master's dialogs, controls, bitmaps and texts, and its palette.

// The editor page
constexpr int IDD_FORMULA_MASTER_EDITOR = 545;
constexpr int IDC_FORMULA_LIST = 1734;
constexpr int IDC_FORMULA_SECTION = 1736;
constexpr int IDC_FORMULA_FIELDS = 1737;
constexpr int IDC_FORMULA_TEXT = 1746;
constexpr int IDC_FORMULA_SAVE = 1643;
constexpr int IDC_FORMULA_UNUSED = 1644;
constexpr int IDC_FORMULA_DELETE = 1645;
constexpr int IDC_FORMULA_OPERATOR_FIRST = 1756;
constexpr int IDC_FORMULA_OPERATOR_LAST = 1779;
constexpr int IDC_FORMULA_FUNCTION_FIRST = 1789;
constexpr int IDC_FORMULA_FUNCTION_LAST = 1800;

// Bitmaps of Save and Delete: three 20-pixel images each (normal, pushed, disabled) on magenta.
constexpr int IDB_FORMULA_SAVE = 577;
constexpr int IDB_FORMULA_DELETE = 341;
constexpr int kFormulaButtonImageWidth = 20;

// The error list and the name dialog
constexpr int IDD_FORMULA_ERRORS = 547;
constexpr int IDC_FORMULA_ERROR_LIST = 1747;
constexpr int IDD_FORMULA_NAME = 576;
constexpr int IDC_FORMULA_NAME = 1735;

// The highlight page
constexpr int IDD_FORMULA_MASTER_HIGHLIGHT = 629;
constexpr int IDC_HIGHLIGHT_FORMULA = 1895;
constexpr int IDC_HIGHLIGHT_KIND = 1896;
constexpr int IDC_HIGHLIGHT_SIMPLE = 1426;
constexpr int IDC_HIGHLIGHT_CONDITION = 1897;
constexpr int IDC_HIGHLIGHT_VALUE = 1892;
constexpr int IDC_HIGHLIGHT_TRUE_BACK = 1887;
constexpr int IDC_HIGHLIGHT_TRUE_TEXT = 1888;
constexpr int IDC_HIGHLIGHT_FALSE_BACK = 1889;
constexpr int IDC_HIGHLIGHT_FALSE_TEXT = 1401;
constexpr int IDC_HIGHLIGHT_RANGE = 1428;
constexpr int IDC_HIGHLIGHT_LEFT_VALUE = 1893;
constexpr int IDC_HIGHLIGHT_LEFT_KIND = 1898;
constexpr int IDC_HIGHLIGHT_RIGHT_KIND = 1899;
constexpr int IDC_HIGHLIGHT_RIGHT_VALUE = 1894;
constexpr int IDC_HIGHLIGHT_LEFT_BACK = 1891;
constexpr int IDC_HIGHLIGHT_LEFT_TEXT = 1405;
constexpr int IDC_HIGHLIGHT_INSIDE_BACK = 1890;
constexpr int IDC_HIGHLIGHT_INSIDE_TEXT = 1403;
constexpr int IDC_HIGHLIGHT_RIGHT_BACK = 1406;
constexpr int IDC_HIGHLIGHT_RIGHT_TEXT = 1407;
constexpr int IDC_HIGHLIGHT_SAVE = 1901;
constexpr int IDC_HIGHLIGHT_RESET = 1902;
constexpr int IDC_HIGHLIGHT_SPIN = 1552;

// Texts
constexpr int IDS_FORMULA_ERROR = 40001;  // "Ошибка"
constexpr int IDS_FORMULA_NAME_EMPTY = 40013;  // "Название формулы не должно быть пустым"
constexpr int IDS_FORMULA_NAME_USED = 40014;  // "Название формулы должно быть уникальным"
constexpr int IDS_FORMULA_ATTENTION = 40015;      // "Внимание"
constexpr int IDS_HIGHLIGHT_NO_OPERATOR = 40020;  // "Не выбран оператор."
constexpr int IDS_HIGHLIGHT_BAD_RANGE = 40021;  // "Неверно задан диапазон значений."
constexpr int IDS_HIGHLIGHT_NO_CONDITION = 40022;  // "Выберите условие для подсветки результата."
constexpr int IDS_FORMULA_SAVE_CHANGES = 40035;  // "Сохранить изменения в формуле?"
constexpr int IDS_FORMULA_CONFIRMATION = 40036;  // "Подтверждение"
constexpr int IDS_FORMULAS_NOT_APPLIED = 40217;  // the table views' failure to take their formulas
constexpr int IDS_FORMULA_DELETE = 40247;        // "Удалить"
constexpr int IDS_FORMULA_MASTER = 40349;        // "Мастер формул"
constexpr int IDS_FORMULA_NEW = 40350;           // "<Создать новую формулу...>"
constexpr int IDS_FORMULA_CHOOSE = 40351;        // "Выберите формулу"

namespace res::formulas {

// A palette button of the editor page: its caption is what it inserts, or the name of the built-in
// function or operator it inserts.
struct SPaletteKey {
    int id;
    const char* caption;
    const char* text;
    short x;  // dialog units, in the "Операции" group
    short y;
};

inline constexpr SPaletteKey kPalette[] = {
    {1762, "7", "7", 0, 0},
    {1763, "8", "8", 1, 0},
    {1764, "9", "9", 2, 0},
    {1772, "/", "/", 3, 0},
    {1774, "(", "(", 4, 0},
    {1776, ")", ")", 5, 0},
    {1773, "PI", "PI()", 6, 0},
    {1777, "EXP", "EXP(1)", 7, 0},
    {1759, "4", "4", 0, 1},
    {1760, "5", "5", 1, 1},
    {1761, "6", "6", 2, 1},
    {1771, "*", "*", 3, 1},
    {1778, "ROUND", "ROUND( , )", 4, 1},
    {1779, "FLOOR", "FLOOR( )", 5, 1},
    {1793, "ABS", "ABS( )", 6, 1},
    {1794, "SQRT", "SQRT( )", 7, 1},
    {1756, "1", "1", 0, 2},
    {1757, "2", "2", 1, 2},
    {1758, "3", "3", 2, 2},
    {1770, "-", "-", 3, 2},
    {1789, "SIN", "SIN( )", 4, 2},
    {1790, "COS", "COS( )", 5, 2},
    {1791, "TAN", "TAN( )", 6, 2},
    {1792, "ATAN", "ATAN( )", 7, 2},
    {1767, "0", "0", 0, 3},
    {1768, ".", ".", 1, 3},
    {1769, "+", "+", 2, 3},
    {1797, "^", "^", 3, 3},
    {1795, "LOG", "LOG( )", 4, 3},
    {1796, "LOG10", "LOG10( )", 5, 3},
    {1798, "MOD", "MOD( , )", 6, 3},
    {1799, "DATE", "DATE()", 7, 3},
    {1800, "TIME", "TIME()", 0, 4},
};

}  // namespace res::formulas
