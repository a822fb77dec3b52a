/*
 * Shows a chart's series as rows of an editable property grid and writes each edit straight back
 * into the series. A row's check cell carries the address of its series, so the caller's series
 * must stay in place while the rows exist. Attach comes first, then Fill or FillSingle builds the
 * rows, and OnPropertyChanged moves the edited cell's value into the series. Style and axis lists
 * pair texts with numeric codes by position, so the logic never depends on the interface language.
 * Point and figure mode narrows the grid to last-price series and lets one of them be ticked at a
 * time.
 */
#include "terminal/chartwindow/ui/SeriesGrid.h"

#include <algorithm>

#include "platform/ui/Resource.h"
#include "terminal/chartwindow/SeriesLists.h"
#include "terminal/chartwindow/SourceKeys.h"
#include "terminal/chartwindow/ui/GraphColor.h"
#include "terminal/chartwindow/ui/SeriesParams.h"
#include "terminal/controls/ChartFields.h"
#include "terminal/controls/ui/PropertyCheckButton.h"
#include "terminal/res/Resource.h"
#include "terminal/res/charts/DialogResource.h"

namespace {

// Widths of the two parameter columns when visible. Hiding sets a column's width to 0 instead of
// deleting it, so column indexes stay the same.
constexpr int kMPWidth = 60, kXOWidth = 100;

// The values are matched by position, so their order must follow the field order of SSeriesColors.
SSeriesColors ColorsOf(const SGraphConfigParam& s) {
    return {s.color1,     s.color2,      s.color3,         s.linewidth,  s.opencolor,
            s.closecolor, s.bordercolor, s.valueareacolor, s.drawborder, s.drawvaluearea};
}

}  // namespace

// Prepares the choice lists that rows refer to later. The language picks the texts only; the codes
// are common to both, so "Line" and its Russian text in the first list both sit at index 1 and
// stand for style 2.
CSeriesGrid::CSeriesGrid(int language, bool pointFigureDialog, bool addingMode)
    : m_pointFigure(pointFigureDialog), m_adding(addingMode) {
    res::RegisterAll();
    const bool english = language == 1;
    auto list = [english](std::vector<std::string> en, std::vector<std::string> ru, std::vector<int> codes) {
        return SChoices{english ? std::move(en) : std::move(ru), std::move(codes)};
    };
    // Each list's texts and codes must have equal length and order, because a selection is turned
    // into a code by its index.
    m_listA = pointFigureDialog
                  ? list({"XO"}, {"XO"}, {6})
                  : list({"Columns", "Line", "Points"}, {"Столбцы", "Линия", "Точки"}, {5, 2, 1});
    m_listB = list({"Line", "Points"}, {"Линия", "Точки"}, {2, 1});
    m_listC = list({"Candles", "Bars", "Line"}, {"Свечи", "Бары", "Линия"}, {4, 3, 2});
    m_listD = list({"Candles", "Bars", "Line", "Market profile", "XO"},
                   {"Свечи", "Бары", "Линия", "Профиль рынка", "XO"}, {4, 3, 2, 7, 6});
    m_listE = list({"XO"}, {"XO"}, {6});
    m_axes = list({"Left", "Right"}, {"Левая", "Правая"}, {1, 2});
}

// Has to run before the fill methods, which send messages to the grid's window and insert rows
// into the columns made here.
void CSeriesGrid::Attach(HWND listView) {
    m_grid.SubclassWindow(listView);
    m_grid.InitGrid();
    m_grid.SetExtendedGridStyle(PGEX_CLICKEDIT);
    // The order of these entries sets the column indexes used by the kCol constants. A text id of
    // 0 gives an empty header, and the last two columns start hidden with width 0.
    static constexpr struct {
        UINT text;
        int width;
    } kColumnsOf[kColumns] = {
        {0, 30},         {IDS_COL_FIELD, 120}, {IDS_COL_COLOR, 60}, {IDS_COL_STYLE, 60}, {IDS_COL_AXIS, 60},
        {IDS_COL_XO, 0}, {IDS_COL_MP, 0}};
    for (int i = 0; i < kColumns; ++i)
        m_grid.InsertColumn(
            i, kColumnsOf[i].text ? platform::ui::LoadStringText(kColumnsOf[i].text).c_str() : "",
            kColumnsOf[i].width);
}

// The order of the tests decides: a line-only field gets its own list even on ticks, and ticks
// come before the point and figure mode. The result refers to a member list, which lets AddRow
// keep its address.
const CSeriesGrid::SChoices& CSeriesGrid::StyleChoices(const SGraphConfigParam& series,
                                                       int intervalType) const {
    const std::string field = SplitSourceFieldKey(series.key);
    if (IsLineOnlyField(series.key.c_str())) return m_listA;
    if (intervalType == kIntervalTicks) return m_listB;
    if (m_pointFigure) return m_listE;
    if (field == "I_LAST") return m_listD;
    if (field == "I_VOLOPEN") return m_listB;
    return m_listC;
}

// Turns a style or axis code into the selected entry. In the candles, bars and line list, code 3
// selects index 1; a code that is not in the list, such as 7, falls back to index 0, and an empty
// list selects nothing with -1.
IProperty* CSeriesGrid::MakeList(const char* name, const SChoices& choices, int selectedCode) const {
    std::vector<const char*> texts;
    for (const std::string& c : choices.texts) texts.push_back(c.c_str());
    // The property factory gets no count, so the null entry marks the end of the texts.
    texts.push_back(nullptr);
    int index = 0;
    for (size_t i = 0; i < choices.codes.size(); ++i)
        if (choices.codes[i] == selectedCode) index = static_cast<int>(i);
    return CreateListProperty(name, texts.data(), choices.texts.empty() ? -1 : index);
}

IProperty* CSeriesGrid::MakeColorItem(const SGraphConfigParam& s) const {
    return CreateGraphColorItem("Color", s.style, ColorsOf(s), 0);
}

IProperty* CSeriesGrid::MakeXOItem(const SGraphConfigParam& s) const {
    return CreateXOParamsItem("XOParams", s.color1, s.color2, s.color3, s.linewidth, s.boxsize, m_priceStep,
                              s.reversal, s.pricetype, 0);
}

// Rows that are not market profiles get an empty read-only cell; OnPropertyChanged's cast to the
// profile item then fails and leaves their group and symbol sizes alone.
IProperty* CSeriesGrid::MakeMPCell(const SGraphConfigParam& s) const {
    if (s.style == kStyleMarketProfile)
        return CreateMPParamsItem("MPParams", s.groupsize, s.symbolsize, m_priceStep, 0);
    return CreateReadOnlyProperty("Empty", "");
}

// Adds one row whose check cell remembers the address of s. The row also keeps the address of its
// style list, so both must outlive it. With single, the style cell shows the list's first entry
// whatever the series' style, and the profile cell is blank.
void CSeriesGrid::AddRow(SGraphConfigParam& s, const std::string& title, const SChoices& styles,
                         bool single) {
    const int row =
        m_grid.InsertItem(-1, CreatePropertyCheckButton("Check", s.check, reinterpret_cast<LPARAM>(&s)));
    if (row < 0) return;
    // Kept in step with the grid's rows, so that a chosen style index is later read against the
    // list that the row was built with.
    m_rowStyles.resize(static_cast<size_t>(row) + 1);
    m_rowStyles[static_cast<size_t>(row)] = &styles;
    // Entry 0 stays null because InsertItem has already created the check cell; the loop below
    // starts at column 1 for the same reason.
    IProperty* cells[kColumns] = {nullptr,
                                  CreateReadOnlyProperty("Field", title.c_str()),
                                  MakeColorItem(s),
                                  MakeList("Style", styles, single ? 0 : s.style),
                                  MakeList("Axis", m_axes, s.axis),
                                  MakeXOItem(s),
                                  single ? CreateReadOnlyProperty("Empty", "") : MakeMPCell(s)};
    // The grid owns the cells it accepts; one it refuses is deleted here, as nobody else holds it.
    for (int c = 1; c < kColumns; ++c)
        if (cells[c] && !m_grid.SetSubItem(row, c, cells[c])) delete cells[c];
}

// Rebuilds all rows from the series. The vector is sorted in place, so the caller sees the new
// order too, and it must not be resized or reordered afterwards while the rows point into it.
void CSeriesGrid::Fill(std::vector<SGraphConfigParam>& series, int intervalType, bool allFields,
                       double priceStep) {
    m_intervalType = intervalType;
    m_priceStep = priceStep;
    // Painting is off while rows are replaced, which avoids flicker; it must be turned on again at
    // the end, followed by an invalidation to show the result.
    SendMessage(m_grid.m_hWnd, WM_SETREDRAW, FALSE, 0);
    m_grid.DeleteAllItems();
    m_rowStyles.clear();
    // Sorting moves the series in memory, so it comes after the old rows are gone and before new
    // ones take addresses.
    SortSeries(series, intervalType);
    // Looks at every series, including those that get no row below, so one hidden profile is
    // enough to widen the column here.
    bool profile = false;
    for (const SGraphConfigParam& s : series) profile = profile || s.style == kStyleMarketProfile;
    SetMPWidth(profile);
    SendMessage(m_grid.m_hWnd, LVM_SETCOLUMNWIDTH, kColXO, m_pointFigure ? kXOWidth : 0);
    for (SGraphConfigParam& s : series) {
        if (m_pointFigure && SplitSourceFieldKey(s.key) != "I_LAST") continue;
        const bool standard = IsStandardSeries(s, intervalType);
        std::string title = s.name;
        // A series outside the standard set gets its source table as a suffix, to tell apart
        // fields of the same name; both trade tables share one suffix.
        if (!standard) {
            const std::string table = SplitSourceTableKey(s.key);
            if (table == "tabQuotes")
                title += platform::ui::LoadStringText(IDS_SUFFIX_QUOTES);
            else if (table == "tabAllTrades" || table == "tabTradesMin")
                title += platform::ui::LoadStringText(IDS_SUFFIX_TRADES);
            else if (table == "tabEquity")
                title += platform::ui::LoadStringText(IDS_SUFFIX_EQUITY);
        }
        // Formula series pass whatever the interval. Even a suitable series gets a row only if it
        // is standard or all fields were asked for.
        const bool suits = IsChartTypeAllowedForSource(s.key.c_str(), intervalType) ||
                           s.key.find("formula") != std::string::npos;
        if (!suits || !(allFields || standard)) continue;
        AddRow(s, title, StyleChoices(s, intervalType), false);
    }
    SendMessage(m_grid.m_hWnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_grid.m_hWnd, nullptr, TRUE);
}

// Shows one series with the point and figure list alone and ticks it, whatever its state was. The
// series must outlive the row, just as in Fill.
void CSeriesGrid::FillSingle(SGraphConfigParam& s, double priceStep) {
    m_priceStep = priceStep;
    m_grid.DeleteAllItems();
    m_rowStyles.clear();
    s.check = true;
    AddRow(s, s.name, m_listE, true);
}

// Reads back the address that AddRow stored; null when the row has no check cell.
SGraphConfigParam* CSeriesGrid::SeriesOfRow(int row) const {
    IProperty* tick = m_grid.GetProperty(row, kColCheck);
    return tick ? reinterpret_cast<SGraphConfigParam*>(tick->GetItemData()) : nullptr;
}

// Turns the selected entry into its code: index 1 in the axis list gives 2, the right axis. 0
// means no usable selection, which works because none of the lists contains the code 0.
int CSeriesGrid::ChosenCode(int row, int column, const SChoices& choices) const {
    auto* list = dynamic_cast<CPropertyListItem*>(m_grid.GetProperty(row, column));
    if (!list) return 0;
    const int index = list->GetIndex();
    return index >= 0 && static_cast<size_t>(index) < choices.codes.size()
               ? choices.codes[static_cast<size_t>(index)]
               : 0;
}

// Takes over the item in every case: a bad position or a refusal deletes it, and success passes it
// to the grid. The caller must not use the pointer afterwards.
void CSeriesGrid::ReplaceGridProperty(int row, int column, IProperty* item) {
    if (!item) return;
    if (row < 0 || row >= m_grid.GetItemCount() || column < 0 || column >= m_grid.GetColumnCount() ||
        !m_grid.SetSubItem(row, column, item)) {
        delete item;
        return;
    }
    item->SetOwner(m_grid.m_hWnd);
    InvalidateRect(m_grid.m_hWnd, nullptr, TRUE);
}

void CSeriesGrid::SetMPWidth(bool wide) {
    SendMessage(m_grid.m_hWnd, LVM_SETCOLUMNWIDTH, kColMP, wide ? kMPWidth : 0);
}

// Copies the edited cell into its series. It learns which cell that was from the grid's current
// selection, so it must be called while the edited cell is still selected.
void CSeriesGrid::OnPropertyChanged() {
    const int row = m_grid.GetSelectedIndex();
    if (row < 0 || row >= m_grid.GetItemCount()) return;
    SGraphConfigParam* s = SeriesOfRow(row);
    if (!s) return;
    switch (m_grid.GetSelectedColumn()) {
        case kColCheck: {
            auto* tick = dynamic_cast<CPropertyCheckButtonItem*>(m_grid.GetProperty(row, kColCheck));
            if (!tick) return;
            // Ticking a series in this mode unticks the other rows and, through the optional
            // callback, series beyond this grid.
            if (m_pointFigure && tick->IsChecked()) {
                if (uncheckZoneSeries) uncheckZoneSeries();
                VARIANT off{};
                off.vt = VT_BOOL;
                off.boolVal = VARIANT_FALSE;
                for (int r = 0; r < m_grid.GetItemCount(); ++r) {
                    if (r == row) continue;
                    // The cell and the series each hold their own tick, so both are cleared.
                    if (IProperty* other = m_grid.GetProperty(r, kColCheck)) other->SetValue(off);
                    if (SGraphConfigParam* p = SeriesOfRow(r)) p->check = false;
                }
                InvalidateRect(m_grid.m_hWnd, nullptr, TRUE);
            }
            // Set after the clearing above, so the callback cannot leave the newly ticked series
            // unticked.
            s->check = tick->IsChecked();
            s->changed = true;
            break;
        }
        case kColColor: {
            auto* color = dynamic_cast<CPropertyGraphColorItem*>(m_grid.GetProperty(row, kColColor));
            if (!color) return;
            const SSeriesColors c = color->GetColors();
            TakeSeriesColors(*s, c);
            // The width comes from the colour cell together with the colours, and the same values
            // are handed to the XO cell so that its parameters do not keep the old ones.
            s->linewidth = KeepSeriesWidth(c.width);
            if (auto* xo = dynamic_cast<CPropertyXOParamsItem*>(m_grid.GetProperty(row, kColXO)))
                xo->SetColors(s->color1, s->color2, s->color3, s->linewidth);
            // A colour edit alone leaves the changed flag as other edits of the row set it.
            break;
        }
        case kColStyle: {
            // By the chosen entry's position in the row's list, whatever language its texts are in.
            const size_t r = static_cast<size_t>(row);
            const int code =
                r < m_rowStyles.size() && m_rowStyles[r] ? ChosenCode(row, kColStyle, *m_rowStyles[r]) : 0;
            // With no usable choice or the same style again nothing is marked as changed, but the
            // dependent cells below are still refreshed.
            if (code != 0 && code != s->style) {
                const int old = s->style;
                s->style = code;
                if (m_adding) s->startstyle = code;
                s->changed = true;
                // The callback sees the series with the new style already set. Outside adding mode
                // the former style is then put back, and the early return skips the refresh of
                // this row's cells.
                if (code == kStylePointFigure) {
                    if (switchToPointFigure) switchToPointFigure(*s);
                    if (!m_adding) s->style = old;
                    return;
                }
            }
            if (auto* color = dynamic_cast<CPropertyGraphColorItem*>(m_grid.GetProperty(row, kColColor)))
                color->SetGraphType(s->style);
            // Whether this cell is editable depends on the style, so it is built anew after each
            // style edit.
            ReplaceGridProperty(row, kColMP, MakeMPCell(*s));
            // Wide while any row still shows a profile.
            bool profile = false;
            for (int r = 0; r < m_grid.GetItemCount(); ++r)
                if (const SGraphConfigParam* p = SeriesOfRow(r))
                    profile = profile || p->style == kStyleMarketProfile;
            SetMPWidth(profile);
            break;
        }
        case kColAxis:
            // A result of 0 means nothing was selected, and the series keeps its axis.
            if (const int code = ChosenCode(row, kColAxis, m_axes)) {
                s->axis = code;
                s->changed = true;
            }
            break;
        case kColXO:
            if (auto* xo = dynamic_cast<CPropertyXOParamsItem*>(m_grid.GetProperty(row, kColXO))) {
                s->boxsize = xo->m_boxSize;
                s->reversal = xo->m_reversal;
                s->pricetype = xo->m_priceType;
                s->changed = true;
            }
            break;
        case kColMP:
            if (auto* mp = dynamic_cast<CPropertyMPParamsItem*>(m_grid.GetProperty(row, kColMP))) {
                s->groupsize = mp->m_groupSize;
                s->symbolsize = mp->m_symbolSize;
                // Precision can only go down here: 4 with 2 decimals gives 2, while 1 with 2 stays
                // 1. The unsigned comparison turns a negative precision into a huge number, so -1
                // with 3 decimals gives 3.
                s->precision = static_cast<int>(
                    std::min(static_cast<unsigned>(s->precision), static_cast<unsigned>(mp->m_decimals)));
                s->changed = true;
            }
            break;
        default:
            break;
    }
}
