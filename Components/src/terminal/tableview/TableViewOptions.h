#pragma once
// TableViewOptions: the description of a table view to open, posted to the main frame (WM_USER+33,
// wParam the heap record) and copied by the view, which keeps and changes its copy for its whole
// life. Its look is an STableViewSettings (templates/TableViewLook.h), copied by value.

#include <map>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "terminal/templates/TableViewLook.h"

namespace QvDb2 {
class CColumn;
class CDataSource;
class CTableFilter;
struct SCompositeTableInfo;
}  // namespace QvDb2

struct WINDOWPLACEMENT;

// WM_USER+33: open the view that the record in wParam describes; the receiver frees the record.
constexpr UINT WM_OPEN_TABLE_VIEW = 0x0400 + 33;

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

// A column of a composite view; its first two carry the source row's key and its source table.
struct STableViewCompositeColumn {
    std::string acronym;
    std::string caption;
    int type = 0;        // the CVarType tag of its values
    int length = 0;      // of a text column
    int dictionary = 0;  // the view server's dictionary of its values; 0 none
    bool visible = true;
    std::string field;  // the field name; empty: the acronym
};

// The column's descriptor at that position in the composite, and back.
QvDb2::CColumn CompositeColumnDescriptor(const STableViewCompositeColumn& column, unsigned index);
STableViewCompositeColumn CompositeColumnOf(const QvDb2::CColumn& descriptor);

struct STableViewComposite {
    std::string name;
    std::vector<STableViewCompositeColumn> columns;
    std::vector<STableViewCompositeTable> tables;
};

// What a composite view shows: its own columns with each member's map onto them; a definition that
// names no columns takes the union of its members' columns.
QvDb2::SCompositeTableInfo CompositeTableInfo(QvDb2::CDataSource& source,
                                              const STableViewComposite& composite);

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
