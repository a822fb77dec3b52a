/*
 * Turns a child window's configuration record into a tree of config nodes and back. Save writes
 * the plain fields as attributes and the lists, subtrees and grouped settings as child elements;
 * Load reads the same names, puts defaults where attributes are absent and reports bad entries
 * through an optional problem list. Records and split layouts contain each other: a record may own
 * a layout whose leaves are full records, so loading, saving and copying recurse through both
 * types. A depth counter handed along by the two Load methods bounds that recursion. The names
 * written and the names read must be changed together, or settings are lost on the next start.
 */
#include "terminal/app/ui/ViewConfig.h"

#include <bit>
#include <cstdint>
#include <cstdio>

#include "terminal/tables/storage/ColumnDescriptor.h"

using Win32::CConfigNode;

namespace {

// The kinds whose private subtree is written.
bool KeepsPrivateNode(int kind) {
    // Load takes a private subtree for any kind; this list matters only in Save. A kind left out
    // of it keeps its subtree in memory but loses it once the record is written and read again.
    switch (kind) {
        case 0:
        case 1:
        case 3:
        case 4:
        case 5:
        case 6:
        case 8:
        case 11:
        case 12:
        case 13:
            return true;
        default:
            return false;
    }
}

// Looked for in this order; the last one found is kept.
constexpr const char* kPrivateNodeNames[] = {"clientsview", "graph",         "optgraph",
                                             "news",        "talkingsystem", "orderbook",
                                             "graph_3D_template_data"};

// The list is optional: with a null pointer the text is dropped and loading goes on as it would
// with a list.
void Note(std::vector<std::string>* problems, const std::string& text) {
    if (problems) problems->push_back(text);
}

// A fixed-size text: false, with a note, when it does not fit.
bool ReadText(const CConfigNode& element, const char* name, size_t limit, std::string& field,
              std::vector<std::string>* problems) {
    std::string value = element.GetAttribute(name, "");
    // The limit itself still fits: with a limit of 7, a text of 7 chars is kept and one of 8 is
    // refused.
    if (value.size() > limit) {
        Note(problems, "\"" + std::string(name) + "\" длиннее " + std::to_string(limit) + " символов");
        return false;
    }
    // Reached only when the text fits, so a refused text leaves the field as it was.
    field = std::move(value);
    return true;
}

// An absent attribute is false and any nonzero number is true, so 2 counts as set just as 1 does.
bool Flag(const CConfigNode& element, const char* name) { return element.GetAttributeInt(name, 0) != 0; }

// A blank to read into: ReadColumnConfig fills an existing column and does not return a new one.
QvDb2::CColumn EmptyColumn() {
    return QvDb2::CColumn(0, "", 0, "I_NONE", 0, "", 0, 0, false, 0, false, false);
}

}  // namespace

// ---- placement and columns ----

bool ReadPlacementText(const CConfigNode& element, const char* attribute, WINDOWPLACEMENT& placement) {
    // The record is reset before anything can fail, so after a false result the caller holds zeros
    // with a valid length and no leftovers.
    placement = WINDOWPLACEMENT{};
    placement.length = sizeof placement;
    if (!element.HasAttribute(attribute)) return false;
    unsigned flags = 0, show = 0;
    int left = 0, top = 0, right = 0, bottom = 0, maxX = 0, maxY = 0, minX = 0, minY = 0;
    // The numbers go to locals first, so a text that breaks off halfway changes nothing in the
    // record. For example "(0:3)(10,20,810,620)(-1,-1)(-1,-1)" gives show command 3 and a normal
    // rectangle 800 wide and 600 high.
    const int read = std::sscanf(element.GetAttribute(attribute, ""), "(%u:%u)(%d,%d,%d,%d)(%d,%d)(%d,%d)",
                                 &flags, &show, &left, &top, &right, &bottom, &maxX, &maxY, &minX, &minY);
    // sscanf returns how many numbers it converted, so a text that ends after the rectangle gives
    // 6 and is refused.
    if (read != 10) return false;
    placement.flags = flags;
    placement.showCmd = show;
    placement.rcNormalPosition = {left, top, right, bottom};
    placement.ptMaxPosition = {maxX, maxY};
    placement.ptMinPosition = {minX, minY};
    return true;
}

void WritePlacementText(const WINDOWPLACEMENT& placement, const char* attribute, CConfigNode& element) {
    // A window never comes back minimised.
    const unsigned show = placement.showCmd == 2 ? 1 : placement.showCmd;
    // Large enough for the longest text: two unsigned numbers of 10 digits, eight signed ones of
    // 11 characters and 14 punctuation marks make 122, plus the terminator.
    char text[160];
    std::snprintf(text, sizeof text, "(%u:%u)(%d,%d,%d,%d)(%d,%d)(%d,%d)", placement.flags, show,
                  static_cast<int>(placement.rcNormalPosition.left),
                  static_cast<int>(placement.rcNormalPosition.top),
                  static_cast<int>(placement.rcNormalPosition.right),
                  static_cast<int>(placement.rcNormalPosition.bottom),
                  static_cast<int>(placement.ptMaxPosition.x), static_cast<int>(placement.ptMaxPosition.y),
                  static_cast<int>(placement.ptMinPosition.x), static_cast<int>(placement.ptMinPosition.y));
    element.SetAttribute(attribute, text);
}

bool ReadColumnConfig(const CConfigNode& element, QvDb2::CColumn& column) {
    return ReadColumnDescriptor(element, column);
}

bool WriteColumnConfig(const QvDb2::CColumn& column, CConfigNode& element) {
    return WriteColumnDescriptor(column, element);
}

// Reinterprets the word's bits and converts no number: 50.0 is held as 0x42480000, that is
// 1112014848. The result has meaning only for a docked window, as the same word is the top edge of
// a floating one.
float SDockPosition::GetPctPos() const { return std::bit_cast<float>(words[1]); }

// Overwrites the top edge of a floating window, which shares this word.
void SDockPosition::SetPctPos(float percent) { words[1] = std::bit_cast<DWORD>(percent); }

// ---- the window record ----

CViewConfig::CViewConfig() = default;
// Defined here and not in the header because the unique_ptr to the split layout needs the complete
// SSplitLayoutNode to delete it, and the class there sees only a forward declaration.
CViewConfig::~CViewConfig() = default;

// The members first get their default initialisers, then the assignment fills them, so the list of
// copied fields exists in one place only.
CViewConfig::CViewConfig(const CViewConfig& other) { *this = other; }

// Copies field by field because the owning pointers rule out a default copy. A new member must be
// added here by hand, or copies silently keep its old or default value.
CViewConfig& CViewConfig::operator=(const CViewConfig& other) {
    // Assigning a record to itself ends here, before the owned subtrees would be cloned and
    // replaced for nothing.
    if (this == &other) return *this;
    timeColumn = other.timeColumn;
    messageColumn = other.messageColumn;
    atype = other.atype;
    placement = other.placement;
    table = other.table;
    market = other.market;
    title = other.title;
    srvtype = other.srvtype;
    sort = other.sort;
    order = other.order;
    customsort = other.customsort;
    draw = other.draw;
    ctxmenu = other.ctxmenu;
    totals = other.totals;
    usedraw = other.usedraw;
    filtercon = other.filtercon;
    filters = other.filters;
    columnOrder = other.columnOrder;
    columnSizes = other.columnSizes;
    useNumColumn = other.useNumColumn;
    numColumnSize = other.numColumnSize;
    viewSettings = other.viewSettings ? other.viewSettings->Clone() : nullptr;
    exportOn = other.exportOn;
    workbook = other.workbook;
    sheet = other.sheet;
    rowNum = other.rowNum;
    columnNum = other.columnNum;
    exportTitle = other.exportTitle;
    dockPos = other.dockPos;
    dockBar = other.dockBar;
    sec = other.sec;
    wkspid = other.wkspid;
    composite = other.composite;
    curSelected = other.curSelected;
    compositeName = other.compositeName;
    compositeColumns = other.compositeColumns;
    compositeTables = other.compositeTables;
    // Copying the root node copies the whole layout, leaf records included, which come back
    // through this operator. A null source clears the target's layout.
    split = other.split ? std::make_unique<SSplitLayoutNode>(*other.split) : nullptr;
    privateNode = other.privateNode ? other.privateNode->Clone() : nullptr;
    return *this;
}

// Writes into an element the caller has created and adds children to it without removing any, so
// it should be given an empty one. The result is always true.
bool CViewConfig::Save(CConfigNode& element) const {
    element.SetAttributeInt("atype", atype);
    WritePlacementText(placement, "wnd", element);
    element.SetAttribute("table", table.c_str());
    element.SetAttribute("title", title.c_str());
    element.SetAttribute("market", market.c_str());
    element.SetAttributeUInt("srvtype", srvtype);
    element.SetAttributeInt("sort", sort);
    element.SetAttributeInt("order", order);
    element.SetAttributeInt("customsort", customsort);
    element.SetAttributeInt("draw", draw);
    element.SetAttributeInt("usedraw", usedraw);
    element.SetAttributeInt("ctxmenu", ctxmenu);
    element.SetAttributeInt("totals", totals);
    element.SetAttribute("sec", sec.c_str());
    element.SetAttributeInt("wkspid", wkspid);
    element.SetAttributeInt("cur_selected", curSelected);
    element.SetAttributeInt("filtercon", filtercon ? 1 : 0);

    // An empty map writes no element, and Load reads the missing element as no filters. The same
    // holds for the column order and the column sizes.
    if (!filters.empty()) {
        CConfigNode& list = *element.AddChild("filters");
        for (const auto& [column, filter] : filters) {
            CConfigNode& entry = *list.AddChild("filter");
            // The map key becomes an attribute of the entry, so the order of the elements does not
            // matter when they are read back.
            entry.SetAttributeInt("col", column);
            entry.SetAttributeInt("not", filter.isNot ? 1 : 0);
            entry.SetAttributeInt("con", filter.con ? 1 : 0);
            for (const CVarType& value : filter.values)
                entry.AddChild("entry")->SetAttribute("value", value.GetString());
        }
    }
    if (!columnOrder.empty()) {
        // This child shares its name with the "order" attribute set above; the two are looked up
        // separately, one as an attribute and one as a child.
        CConfigNode& list = *element.AddChild("order");
        for (size_t i = 0; i < columnOrder.size(); ++i) {
            CConfigNode& column = *list.AddChild("col");
            // The position is written out because Load places columns by it and not by element
            // order. A columnOrder of {4, 2} gives pos 0 num 4 and pos 1 num 2.
            column.SetAttributeInt("pos", static_cast<int>(i));
            column.SetAttributeInt("num", columnOrder[i]);
        }
    }
    element.SetAttributeInt("usenumcolumn", useNumColumn ? 1 : 0);
    element.SetAttributeInt("sizenumcolumn", numColumnSize);
    if (!columnSizes.empty()) {
        CConfigNode& list = *element.AddChild("sizes");
        for (const auto& [column, width] : columnSizes) {
            CConfigNode& entry = *list.AddChild("col");
            entry.SetAttributeInt("num", column);
            entry.SetAttributeInt("len", width);
        }
    }
    // Load accepts these settings for any kind, but only kind 0 writes them. A clone is appended
    // because the record keeps its own copy and can be saved again.
    if (atype == 0 && viewSettings) element.AppendChild(viewSettings->Clone());

    element.SetAttributeInt("composite", composite);
    // The definition is written even with empty lists: Load turns a nonzero composite without this
    // child back into a plain view.
    if (composite != 0) {
        CConfigNode& node = *element.AddChild("composite");
        node.SetAttribute("name", compositeName.c_str());
        CConfigNode& columns = *node.AddChild("columns");
        for (const QvDb2::CColumn& column : compositeColumns)
            WriteColumnConfig(column, *columns.AddChild("col"));
        CConfigNode& tables = *node.AddChild("tables");
        for (size_t j = 0; j < compositeTables.size(); ++j) {
            CConfigNode& tab = *tables.AddChild("tab");
            // Load uses this number as the index into compositeTables, so it has to stay dense and
            // start from 0.
            tab.SetAttributeInt("num", static_cast<int>(j));
            tab.SetAttribute("name", compositeTables[j].name.c_str());
            for (size_t k = 0; k < compositeTables[j].map.size(); ++k) {
                CConfigNode& map = *tab.AddChild("map");
                // "num" is the column's index in the source table and "to" its column in the
                // composite one: num 2 with to 5 sends the source's third column to composite
                // column 5.
                map.SetAttributeInt("num", static_cast<int>(k));
                map.SetAttributeInt("to", compositeTables[j].map[k]);
            }
        }
    }
    if (privateNode && KeepsPrivateNode(atype)) element.AppendChild(privateNode->Clone());

    // Unlike the lists, the export, dock and news elements are written each time, so their values
    // come back exactly and not as defaults.
    CConfigNode& excel = *element.AddChild("exportexcel");
    excel.SetAttributeUInt("columnnum", columnNum);
    excel.SetAttributeUInt("exporton", exportOn);
    excel.SetAttributeUInt("rownum", rowNum);
    excel.SetAttribute("sheet", sheet.c_str());
    excel.SetAttributeUInt("title", exportTitle);
    excel.SetAttribute("workbook", workbook.c_str());

    // The four words are written twice, as the docked and as the floating values; "floattop" carries
    // the percent position's bits, so that it comes back exactly.
    CConfigNode& dock = *element.AddChild("dockplacement");
    dock.SetAttributeInt("dockside", dockPos.dockSide);
    dock.SetAttributeDouble("pctpos", dockPos.GetPctPos());
    dock.SetAttributeUInt("bar", dockPos.words[0]);
    dock.SetAttributeUInt("height", dockPos.words[3]);
    dock.SetAttributeUInt("index", dockPos.index);
    dock.SetAttributeUInt("width", dockPos.words[2]);
    // The signed form of the same word: a left edge of -8 is stored as 4294967288, written so in
    // "bar" and as -8 in "floatleft", and the cast in Load restores the same bits.
    dock.SetAttributeInt("floatbottom", static_cast<int>(dockPos.words[3]));
    dock.SetAttributeInt("floatleft", static_cast<int>(dockPos.words[0]));
    dock.SetAttributeInt("floatright", static_cast<int>(dockPos.words[2]));
    dock.SetAttributeInt("floattop", static_cast<int>(dockPos.words[1]));
    dock.SetAttributeInt("docking", dockPos.docking);
    dock.SetAttributeInt("visible", dockPos.visible);
    dock.SetAttributeInt("recttop", static_cast<int>(dockPos.rect.top));
    dock.SetAttributeInt("rectbottom", static_cast<int>(dockPos.rect.bottom));
    dock.SetAttributeInt("rectleft", static_cast<int>(dockPos.rect.left));
    dock.SetAttributeInt("rectright", static_cast<int>(dockPos.rect.right));
    // The 32-bit value sign-extended, as an unsigned 64-bit number: -1 is 18446744073709551615.
    dock.SetAttributeUInt64("dockbar",
                            static_cast<ULONGLONG>(static_cast<std::int64_t>(static_cast<int>(dockBar))));

    CConfigNode& news = *element.AddChild("newscolumn");
    news.SetAttributeInt("timecolumn", timeColumn);
    news.SetAttributeInt("messagecolumn", messageColumn);

    // The layout writes its leaves through this same method, so a nested record has the format of
    // a top-level one.
    if (split) split->Save(*element.AddChild("split"));
    return true;
}

// A record that is not inside a split layout starts counting at depth 0.
bool CViewConfig::Load(const CConfigNode& element, std::vector<std::string>* problems) {
    return Load(element, problems, 0);
}

// Expects a fresh record: view settings, private subtree, split layout, export and dock values are
// only replaced when their element is present, so a reused record would keep old ones. After a
// false result the record is partly filled and must be dropped.
bool CViewConfig::Load(const CConfigNode& element, std::vector<std::string>* problems, int depth) {
    atype = element.GetAttributeInt("atype", 0);
    // The result is not needed: a missing or malformed placement leaves a zeroed one, which does
    // not make the record bad.
    ReadPlacementText(element, "wnd", placement);
    // The chain stops at the first text that is too long, so one note at most comes from these
    // four fields and nothing after them is read.
    if (!ReadText(element, "table", kMaxTable, table, problems) ||
        !ReadText(element, "title", kMaxTitle, title, problems) ||
        !ReadText(element, "market", kMaxMarket, market, problems) ||
        !ReadText(element, "sec", kMaxSec, sec, problems))
        return false;
    srvtype = element.GetAttributeUInt("srvtype", 0);
    sort = element.GetAttributeInt("sort", 0);
    order = element.GetAttributeInt("order", 0);
    customsort = element.GetAttributeInt("customsort", 0);
    draw = element.GetAttributeInt("draw", 0);
    usedraw = element.GetAttributeInt("usedraw", 0);
    ctxmenu = element.GetAttributeInt("ctxmenu", 0);
    totals = element.GetAttributeInt("totals", 0);
    // Absent, these two read 0, not the -1 of a new record.
    wkspid = element.GetAttributeInt("wkspid", 0);
    curSelected = element.GetAttributeInt("cur_selected", 0);
    filtercon = Flag(element, "filtercon");

    filters.clear();
    columnOrder.clear();
    columnSizes.clear();
    if (const CConfigNode* settings = element.FindChild("view_settings")) viewSettings = settings->Clone();

    if (const CConfigNode* list = element.FindChild("filters")) {
        for (int i = 0; i < list->GetChildCount(); ++i) {
            const CConfigNode& entry = *list->GetChild(i);
            SViewFilter filter;
            filter.isNot = Flag(entry, "not");
            filter.con = Flag(entry, "con");
            for (int j = 0; j < entry.GetChildCount(); ++j)
                filter.values.insert(CVarType(entry.GetChild(j)->GetAttribute("value", "")));
            // Two entries for the same column do not merge: the later one replaces the earlier.
            // Equal values within one entry collapse in the set.
            filters[entry.GetAttributeInt("col", 0)] = std::move(filter);
        }
    }
    if (const CConfigNode* list = element.FindChild("order")) {
        // Sized by the number of children before any is read, so the positions may come in any
        // order. A position that no entry names keeps column number 0.
        columnOrder.assign(static_cast<size_t>(list->GetChildCount()), 0);
        for (int i = 0; i < list->GetChildCount(); ++i) {
            const CConfigNode& column = *list->GetChild(i);
            const int position = column.GetAttributeInt("pos", 0);
            // With three entries the valid positions are 0 to 2. One at 5 is noted and skipped,
            // and the list still has three slots.
            if (position < 0 || position >= list->GetChildCount()) {
                Note(problems, "позиция столбца " + std::to_string(position) + " вне списка столбцов");
                continue;
            }
            columnOrder[static_cast<size_t>(position)] = column.GetAttributeInt("num", 0);
        }
    }
    useNumColumn = Flag(element, "usenumcolumn");
    numColumnSize = element.GetAttributeInt("sizenumcolumn", 0);
    if (const CConfigNode* list = element.FindChild("sizes")) {
        for (int i = 0; i < list->GetChildCount(); ++i) {
            const CConfigNode& column = *list->GetChild(i);
            // A column listed twice takes the width given last.
            columnSizes[column.GetAttributeInt("num", 0)] = column.GetAttributeInt("len", 0);
        }
    }

    compositeName.clear();
    compositeColumns.clear();
    compositeTables.clear();
    composite = element.GetAttributeInt("composite", 0);
    // With the attribute at 0 a "composite" child is ignored, even if there is one.
    if (composite != 0) {
        const CConfigNode* node = element.FindChild("composite");
        if (!node) {
            // A composite table without its definition shows nothing: the view opens as a plain one.
            Note(problems, "составная таблица без описания");
            composite = 0;
        } else {
            compositeName = node->GetAttribute("name", "");
            if (const CConfigNode* columns = node->FindChild("columns")) {
                for (int i = 0; i < columns->GetChildCount(); ++i) {
                    QvDb2::CColumn column = EmptyColumn();
                    ReadColumnConfig(*columns->GetChild(i), column);
                    // Added for each child in file order, since the source tables' maps refer to
                    // composite columns by number.
                    compositeColumns.push_back(std::move(column));
                }
            }
            if (const CConfigNode* tables = node->FindChild("tables")) {
                // The slots exist before they are filled, because each table goes to the slot its
                // own number names. A slot that no table claims stays without name or map.
                compositeTables.resize(static_cast<size_t>(tables->GetChildCount()));
                for (int j = 0; j < tables->GetChildCount(); ++j) {
                    const CConfigNode& tab = *tables->GetChild(j);
                    const int number = tab.GetAttributeInt("num", 0);
                    // A bad number costs this one table and its map; the other tables and the
                    // record are still loaded.
                    if (number < 0 || number >= tables->GetChildCount()) {
                        Note(problems, "номер таблицы " + std::to_string(number) + " вне списка таблиц");
                        continue;
                    }
                    SCompositeSource& source = compositeTables[static_cast<size_t>(number)];
                    source.name = tab.GetAttribute("name", "");
                    // Unmapped source columns point to composite column 0, as the map is filled
                    // with zeros to the number of children first.
                    source.map.assign(static_cast<size_t>(tab.GetChildCount()), 0);
                    for (int k = 0; k < tab.GetChildCount(); ++k) {
                        const CConfigNode& map = *tab.GetChild(k);
                        const int from = map.GetAttributeInt("num", 0);
                        if (from < 0 || from >= tab.GetChildCount()) {
                            Note(problems, "столбец " + std::to_string(from) + " таблицы \"" + source.name +
                                               "\" вне её списка столбцов");
                            continue;
                        }
                        source.map[static_cast<size_t>(from)] = map.GetAttributeInt("to", 0);
                    }
                }
            }
        }
    }

    // A record keeps one private subtree, so later matches override earlier ones: with both
    // "graph" and "news" present, "news" is kept. Only the winner is cloned, at the end.
    const CConfigNode* found = nullptr;
    for (const char* name : kPrivateNodeNames)
        if (const CConfigNode* node = element.FindChild(name)) found = node;
    // Either of these two beats the names in the list above; the second is tried only when the
    // first is absent.
    if (const CConfigNode* node = element.FindChild("table_view_config_data"))
        found = node;
    else if (const CConfigNode* node = element.FindChild("table_template_data"))
        found = node;
    // Overrides whatever was found so far and gives way only to "table_template_view", so the
    // order of these two checks matters.
    if (const CConfigNode* node = element.FindChild("table_template_columns")) found = node;
    if (const CConfigNode* node = element.FindChild("table_template_view")) found = node;
    if (found) privateNode = found->Clone();

    // Without this element the members stay as they were, which in a fresh record means export off
    // at row 1 and column 1.
    if (const CConfigNode* excel = element.FindChild("exportexcel")) {
        columnNum = excel->GetAttributeUInt("columnnum", 1);
        exportOn = excel->GetAttributeUInt("exporton", 0);
        rowNum = excel->GetAttributeUInt("rownum", 1);
        sheet = excel->GetAttribute("sheet", "");
        exportTitle = excel->GetAttributeUInt("title", 0);
        workbook = excel->GetAttribute("workbook", "");
    }

    // The floating values are read last and are the ones kept: a file without "floattop" gives a
    // percent position of 0 whatever its "pctpos".
    if (const CConfigNode* dock = element.FindChild("dockplacement")) {
        dockPos.dockSide = dock->GetAttributeInt("dockside", 0);
        dockPos.SetPctPos(static_cast<float>(dock->GetAttributeDouble("pctpos", 0)));
        dockPos.words[0] = dock->GetAttributeUInt("bar", 0);
        dockPos.words[3] = dock->GetAttributeUInt("height", 0);
        dockPos.index = dock->GetAttributeUInt("index", 0);
        dockPos.words[2] = dock->GetAttributeUInt("width", 0);
        dockPos.words[3] = static_cast<DWORD>(dock->GetAttributeInt("floatbottom", 0));
        dockPos.words[0] = static_cast<DWORD>(dock->GetAttributeInt("floatleft", 0));
        dockPos.words[2] = static_cast<DWORD>(dock->GetAttributeInt("floatright", 0));
        dockPos.words[1] = static_cast<DWORD>(dock->GetAttributeInt("floattop", 0));
        dockPos.docking = dock->GetAttributeInt("docking", 0);
        dockPos.visible = dock->GetAttributeInt("visible", 0);
        dockPos.rect.top = dock->GetAttributeInt("recttop", 0);
        dockPos.rect.bottom = dock->GetAttributeInt("rectbottom", 0);
        dockPos.rect.left = dock->GetAttributeInt("rectleft", 0);
        dockPos.rect.right = dock->GetAttributeInt("rectright", 0);
        // The cast keeps the low 32 bits, which undoes the sign extension made by Save:
        // 18446744073709551615 becomes 0xFFFFFFFF again.
        dockBar = static_cast<DWORD>(dock->GetAttributeUInt64("dockbar", 0));
    }

    // The two defaults differ: a missing element gives -1 for both columns, while an element that
    // lacks an attribute gives 0 for that one.
    if (const CConfigNode* news = element.FindChild("newscolumn")) {
        timeColumn = news->GetAttributeInt("timecolumn", 0);
        messageColumn = news->GetAttributeInt("messagecolumn", 0);
    } else {
        timeColumn = messageColumn = -1;
    }

    if (const CConfigNode* node = element.FindChild("split")) {
        auto root = std::make_unique<SSplitLayoutNode>();
        // A bad layout makes the whole window record bad, not only its panes. The node is loaded
        // aside and kept only on success.
        if (!root->Load(*node, problems, depth + 1)) return false;
        split = std::move(root);
    }
    return true;
}

// ---- the split layout ----

SSplitLayoutNode::SSplitLayoutNode(const SSplitLayoutNode& other) { *this = other; }

// Recursive deep copy. When the source is a leaf its panes are not copied and the target's are
// released, so a copied node never holds both.
SSplitLayoutNode& SSplitLayoutNode::operator=(const SSplitLayoutNode& other) {
    if (this == &other) return *this;
    splitType = other.splitType;
    splitExStyle = other.splitExStyle;
    splitPosPct = other.splitPosPct;
    leaf = other.leaf ? std::make_unique<CViewConfig>(*other.leaf) : nullptr;
    pane1 = !other.leaf && other.pane1 ? std::make_unique<SSplitLayoutNode>(*other.pane1) : nullptr;
    pane2 = !other.leaf && other.pane2 ? std::make_unique<SSplitLayoutNode>(*other.pane2) : nullptr;
    return *this;
}

bool SSplitLayoutNode::Load(const CConfigNode& element, std::vector<std::string>* problems, int depth) {
    // Tested before any child is read, which bounds the recursion. The root of a window's layout
    // is at depth 1 and its panes at 2; depth 32 is still accepted and 33 is refused.
    if (depth > CViewConfig::kMaxSplitDepth) {
        Note(problems,
             "панели окна вложены глубже " + std::to_string(CViewConfig::kMaxSplitDepth) + " уровней");
        return false;
    }
    // A leaf wins: when this child is there, split attributes and panes beside it are not read.
    if (const CConfigNode* config = element.FindChild("tableconfig")) {
        auto view = std::make_unique<CViewConfig>();
        // The depth is passed on and not restarted, so a leaf record with a split layout of its
        // own counts towards the same limit.
        if (!view->Load(*config, problems, depth)) return false;
        leaf = std::move(view);
        return true;
    }
    splitType = element.GetAttributeUInt("splittype", 0);
    splitExStyle = element.GetAttributeUInt("splitexstyle", 0);
    splitPosPct = element.GetAttributeUInt("splitpospct", 50);
    const CConfigNode* first = element.FindChild("pane1");
    const CConfigNode* second = element.FindChild("pane2");
    // A lone pane is not an error: the node stays a split with its style and position but without
    // panes.
    if (!first || !second) return true;
    auto one = std::make_unique<SSplitLayoutNode>();
    auto two = std::make_unique<SSplitLayoutNode>();
    // Both panes are loaded before either is kept, so loading never leaves a node with just one.
    // The second is not read once the first has failed.
    if (!one->Load(*first, problems, depth + 1) || !two->Load(*second, problems, depth + 1)) return false;
    pane1 = std::move(one);
    pane2 = std::move(two);
    return true;
}

void SSplitLayoutNode::Save(CConfigNode& element) const {
    if (leaf) {
        leaf->Save(*element.AddChild("tableconfig"));
        return;
    }
    // Panes are read only as a pair: a split of one pane is written as that pane, one of none as a
    // split without panes.
    if (!pane1 != !pane2) {
        (pane1 ? pane1 : pane2)->Save(element);
        return;
    }
    element.SetAttributeUInt("splittype", splitType);
    element.SetAttributeUInt("splitexstyle", splitExStyle);
    element.SetAttributeUInt("splitpospct", splitPosPct);
    // Past the check above the panes are both set or both null, so testing one is enough.
    if (!pane1) return;
    pane1->Save(*element.AddChild("pane1"));
    pane2->Save(*element.AddChild("pane2"));
}
