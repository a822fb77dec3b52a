#pragma once
// TableViewOptions: the description of a table view to open, posted to the main frame (WM_USER+33,
// wParam the heap record) and copied by the view, which keeps and changes its copy for its whole
// life. STableViewSettings: the look of a view, copied by value.

#include <map>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace QvDb2 {
class CTableFilter;
}

struct WINDOWPLACEMENT;

// WM_USER+33: open the view that the record in wParam describes; the receiver frees the record.
constexpr UINT WM_OPEN_TABLE_VIEW = 0x0400 + 33;

// One highlight group ("userisehighlight", "risehighlightcolor", ...).
struct STableViewHighlight {
    bool use = false;
    COLORREF color = RGB(255, 255, 255);
    LOGFONT font{};
    COLORREF fontColor = RGB(0, 0, 0);
};

// A row style ("rowcolor", "rowfont", "rowfontcolor" and its kin).
struct STableViewRowStyle {
    COLORREF color = RGB(255, 255, 255);
    LOGFONT font{};
    COLORREF fontColor = RGB(0, 0, 0);
};

struct STableViewRowSettings {
    STableViewRowStyle row;
    bool useEvenMark = false;
    STableViewRowStyle even{RGB(240, 240, 240), {}, RGB(0, 0, 0)};
    STableViewRowStyle focus{RGB(0, 0, 128), {}, RGB(255, 255, 255)};
};

struct STableViewHighlights {
    STableViewHighlight rise{false, RGB(0, 160, 0), {}, RGB(255, 255, 255)};
    STableViewHighlight fall{false, RGB(200, 0, 0), {}, RGB(255, 255, 255)};
    STableViewHighlight stat{false, RGB(255, 255, 192), {}, RGB(0, 0, 0)};
    STableViewHighlight alert{false, RGB(255, 128, 0), {}, RGB(0, 0, 0)};
};

// The look of a table view; no pointers, copied as a whole.
struct STableViewSettings {
    STableViewSettings();

    STableViewHighlights highlights;
    STableViewRowSettings rows;
    bool useHeader = false;  // "usehdr"
    COLORREF headerColor = RGB(212, 208, 200);
    LOGFONT headerFont{};
    COLORREF headerFontColor = RGB(0, 0, 0);
    COLORREF bgColor = RGB(255, 255, 255);  // "bgcolor"
    bool useGrid = false;                   // "usegrid": the drawer paints its own grid
    COLORREF hGridColor = RGB(192, 192, 192);
    COLORREF vGridColor = RGB(192, 192, 192);
};

// "exportexcel": the live Excel export of a view.
struct STableViewExcelExport {
    int exportOn = 0;
    std::string workbook;
    std::string sheet;
    int rowNum = 1;
    int columnNum = 1;
    int title = 0;
};

// A member table of a composite view and its column mapping ("num" -> "to").
struct STableViewCompositeTable {
    int num = 0;
    std::string name;
    std::map<int, int> columns;
};

struct STableViewCompositeColumn {
    std::string acronym;
    std::string caption;
    int type = 0;
};

struct STableViewComposite {
    std::string name;
    std::vector<STableViewCompositeColumn> columns;
    std::vector<STableViewCompositeTable> tables;
};

class TableViewOptions {
public:
    TableViewOptions();
    // Member-wise; the filter pointer is shared, never copied or owned.
    TableViewOptions(const TableViewOptions& other) = default;
    TableViewOptions& operator=(const TableViewOptions& other) = default;
    virtual ~TableViewOptions();

    // Nothing opens without a table name or a composite.
    bool DescribesView() const { return !table.empty() || composite != 0; }

    int serverIndex = 0;  // "srvtype"
    std::string table;
    QvDb2::CTableFilter* filter = nullptr;  // not owned
    int sort = 0;
    bool order = true;
    int customSort = 0;
    int draw = 0;
    int ctxMenu = 0;
    std::string market;
    WINDOWPLACEMENT* savedPlacement = nullptr;  // not owned
    std::vector<int> columns;                   // empty: all; {-1}: the catalog's default ones
    std::map<int, int> sizes;
    STableViewSettings viewSettings;
    std::string title;
    bool reuse = false;
    std::string instrument;  // "sec"
    bool useNumColumn = false;
    int sizeNumColumn = 0;
    bool type9 = false;
    std::string furtherTexts[4];
    int workspace = -1;  // "wkspid"
    STableViewExcelExport exportExcel;
    int composite = 0;
    STableViewComposite compositeDefinition;
    int furtherInteger = 1;
    int totals = 0;
    int optionViewType = 0;
    std::string optionText;
};
