#pragma once
// The configuration record of one child window (a table view, chart, order book, news or clients
// pane, a workspace...) and its XML form: which server table it shows, title, sorting, filters,
// column order and widths, a composite table, the Excel export, its docking and placement, a split
// layout of several panes, and a subtree private to its kind. The desktop configuration
// (DesktopConfig.h) keeps one per open window; element and attribute names are case-sensitive.
//
// What the file gives is checked before it is kept: a text longer than its field, an index outside
// the list it indexes, a split layout nested deeper than kMaxSplitDepth make the entry bad; a bad
// window record is left out, a bad index entry inside a record is skipped, and each is described in
// the load's problem list.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Window.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/tables/values/Row.h"
#include "terminal/tables/values/VarType.h"

// The placement as one attribute: "(%u:%u)(%d,%d,%d,%d)(%d,%d)(%d,%d)" with flags, show command, the
// normal rectangle, the maximised and the minimised position. A minimised window is written as
// shown normally. Reading zeroes the record, sets its length and is true only when all ten numbers
// were read (false for an absent attribute).
bool ReadPlacementText(const Win32::CConfigNode& element, const char* attribute, WINDOWPLACEMENT& placement);
void WritePlacementText(const WINDOWPLACEMENT& placement, const char* attribute, Win32::CConfigNode& element);

// One composite column as a "col" element (the column descriptors' reader and writer).
bool ReadColumnConfig(const Win32::CConfigNode& element, QvDb2::CColumn& column);
bool WriteColumnConfig(const QvDb2::CColumn& column, Win32::CConfigNode& element);

// The docking kit's extended dock position. The four words hold a docked window's bar, position in
// percent (a float's bits), width and height, or a floating window's left, top, right and bottom.
struct SDockPosition {
    int dockSide = 0;
    DWORD words[4] = {};
    DWORD index = 0;
    RECT rect{};  // the kit's floating rectangle
    int docking = 0;
    int visible = 0;

    DWORD GetBar() const { return words[0]; }
    float GetPctPos() const;
    void SetPctPos(float percent);
    DWORD GetWidth() const { return words[2]; }
    DWORD GetHeight() const { return words[3]; }
};

struct SViewFilter {
    bool con = false;
    bool isNot = false;
    std::set<CVarType> values;  // texts
};

// A source table of a composite table: for each of its columns, the column of the composite table.
struct SCompositeSource {
    std::string name;
    std::vector<int> map;
};

struct SSplitLayoutNode;

class CViewConfig {
public:
    // The lengths of the fixed-size fields.
    static constexpr size_t kMaxTable = 63;
    static constexpr size_t kMaxTitle = 63;
    static constexpr size_t kMaxMarket = 7;
    static constexpr size_t kMaxSec = 63;
    static constexpr int kMaxSplitDepth = 32;

    CViewConfig();
    ~CViewConfig();
    // Deep: the split layout and the private subtree are copied, never shared.
    CViewConfig(const CViewConfig& other);
    CViewConfig& operator=(const CViewConfig& other);

    // Fills a freshly built record from the element ("child" in the desktop file, "tableconfig" in a
    // split leaf); absent attributes give their defaults. False when the record is bad and must be
    // left out; what was wrong, and the index entries skipped, go to `problems`.
    bool Load(const Win32::CConfigNode& element, std::vector<std::string>* problems = nullptr);
    bool Save(Win32::CConfigNode& element) const;

    int timeColumn = -1;
    int messageColumn = -1;
    int atype = 0;  // the kind of child window
    WINDOWPLACEMENT placement{};
    std::string table;   // at most kMaxTable characters
    std::string market;  // at most kMaxMarket
    std::string title;   // at most kMaxTitle
    DWORD srvtype = 0;   // index of the server controller
    int sort = 0;
    int order = 0;
    int customsort = 0;
    int draw = 0;
    int ctxmenu = 0;
    int totals = 0;
    int usedraw = 0;
    bool filtercon = false;
    std::map<int, SViewFilter> filters;  // by column number
    std::vector<int> columnOrder;        // the column number at each position
    std::map<int, int> columnSizes;      // column number -> width
    bool useNumColumn = false;
    int numColumnSize = 0;
    // The table view's colours and fonts: its "view_settings" element as the view wrote it.
    std::unique_ptr<Win32::CConfigNode> viewSettings;
    DWORD exportOn = 0;
    std::string workbook;
    std::string sheet;
    DWORD rowNum = 1;
    DWORD columnNum = 1;
    DWORD exportTitle = 0;
    SDockPosition dockPos;
    DWORD dockBar = 0;
    std::string sec;  // at most kMaxSec
    int wkspid = -1;
    int composite = 0;
    int curSelected = -1;
    std::string compositeName;
    std::vector<QvDb2::CColumn> compositeColumns;
    std::vector<SCompositeSource> compositeTables;
    std::unique_ptr<SSplitLayoutNode> split;
    std::unique_ptr<Win32::CConfigNode> privateNode;

private:
    friend struct SSplitLayoutNode;
    bool Load(const Win32::CConfigNode& element, std::vector<std::string>* problems, int depth);
};

// One node of a split layout: a leaf pane with one view, or a split into two panes.
struct SSplitLayoutNode {
    SSplitLayoutNode() = default;
    SSplitLayoutNode(const SSplitLayoutNode& other);
    SSplitLayoutNode& operator=(const SSplitLayoutNode& other);

    // A leaf from a "tableconfig" child; otherwise a split, with panes only when both "pane1" and
    // "pane2" are there. False when the layout is bad (its leaf is, or it nests too deep).
    bool Load(const Win32::CConfigNode& element, std::vector<std::string>* problems = nullptr, int depth = 0);
    void Save(Win32::CConfigNode& element) const;

    std::unique_ptr<CViewConfig> leaf;  // the other fields mean nothing while it is set
    DWORD splitType = 0;
    DWORD splitExStyle = 0;
    DWORD splitPosPct = 50;
    std::unique_ptr<SSplitLayoutNode> pane1;
    std::unique_ptr<SSplitLayoutNode> pane2;
};
