/*
 * Edits a copy of a template's field settings through a grid with one row per series field and a
 * last row for all the others. FillGrid builds the rows from the captions, the chosen interval and
 * the working entries, and m_rows runs parallel to the grid so that a row index leads back to its
 * entry. A changed cell goes through OnItemChanged into the working copy, after which
 * RebuildPreview draws the sample again from the selected row's cells. The caller's settings
 * change only in CommitFieldSettings.
 */
#include "terminal/chartwindow/ui/GraphSettingsGraph.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/ui/Resource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/property/Property.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/charts/ui/DialogLayout.h"
#include "terminal/chartwindow/ChartWindowServices.h"
#include "terminal/chartwindow/ui/GraphColor.h"
#include "terminal/chartwindow/ui/GraphSettingsLook.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/Zone.h"
#include "terminal/controls/ChartFields.h"
#include "terminal/controls/NumericText.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/Resource.h"
#include "terminal/res/charts/DialogResource.h"
#include "terminal/res/charts/SettingsPageResource.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"

namespace {

constexpr unsigned kDepthStyle = kEditNumeric | kEditInteger | kEditNotNegative;
// Values of the working intervalType, also kept as item data in the interval combo. 0 is left free
// to mean that nothing is selected.
constexpr int kTicks = 1, kMinutes = 2, kDays = 3;

// The fields listed while the "all fields" box is off: this set for ticks, the next one for
// minutes and days.
const std::set<std::string> kTickFields = {"I_LAST",    "I_LASTVOLLOT", "I_BID",    "I_ASK",   "I_BIDSIZE",
                                           "I_ASKSIZE", "I_VOLLOT",     "I_VOLSHT", "I_VOLRUB"};
const std::set<std::string> kBarFields = {"I_LAST",    "I_LASTVOLLOT", "I_BID",    "I_ASK",
                                          "I_BIDSIZE", "I_ASKSIZE",    "I_VOLOPEN"};
const char* const kPeriods[] = {"1", "5", "10", "15", "20", "30", "60"};

// The preview's sample: 30 values repeated, a point every 10 s.
constexpr float kSample[30] = {1.4f, 1.5f, 2.7f, 9.4f, 6.1f, 8.5f, 7.0f, 6.0f, 9.2f, 8.2f,
                               8.4f, 7.4f, 9.2f, 6.7f, 6.6f, 9.5f, 8.0f, 8.0f, 8.1f, 9.6f,
                               3.8f, 8.9f, 4.4f, 3.0f, 2.2f, 9.1f, 9.0f, 9.1f, 9.4f, 9.6f};
constexpr TimeValue kSampleStart = 20000000;

bool IsNumericType(std::uint32_t type) {
    return type == VT_I4 || type == VT_R8 || type == VT_UI4 || type == VT_I8 || type == VT_UI8;
}

// A width the look keeps: 1 to 15, anything else 1.
int WidthOrOne(int width) { return width >= 1 && width <= 15 ? width : 1; }

// The interval's styles for an entry of that field: volumes stay points, lines or columns; open
// interest and every field on ticks points or lines; the rest bars or candles.
void ApplyStyleRules(SGraphFieldEntry& entry, int interval) {
    // A style the field may have is kept and only one that does not fit is replaced. A price field
    // in candles (4) turns to a line (2) on ticks, and back on minutes that line turns to candles.
    // The volume test comes first because those fields follow the same rule on every interval.
    int& style = entry.graphtype;
    if (IsLineOnlyField(entry.key.c_str())) {
        if (style != 1 && style != 2 && style != 5) style = 5;
    } else if (interval == kTicks || IsOpenInterestField(entry.key.c_str())) {
        if (style != 1 && style != 2) style = 2;
    } else if (style != 3 && style != 4) {
        style = 4;
    }
}

// A leading decimal number of the text; false when there is none.
bool ReadNumber(const std::string& text, int& value) { return std::sscanf(text.c_str(), "%d", &value) == 1; }

}  // namespace

FieldCaptions BuildFieldCaptions(CServerController& server) {
    FieldCaptions captions;
    QvController::CBaseDataSrc* data = server.GetDataSource();
    // Without a data source the map is empty, and the page then shows just the row for the other
    // fields.
    if (!data) return captions;
    for (const int type : {1, 2, 7}) {
        std::vector<QvMeta::CCatalogObject*> tables;
        server.GetCatalog().GetObjectsOfKind(QvMeta::kTable, type, nullptr, tables, true);
        for (const QvMeta::CCatalogObject* object : tables) {
            const auto* catalog = dynamic_cast<const QvMeta::CTable*>(object);
            const QvDb2::CTable* table = data->GetTable(object->GetName().c_str());
            // A table counts only when both the catalog describes it and the data source holds it.
            if (!catalog || !table) continue;
            // The smaller of the two column counts keeps the index valid in the table even if the
            // two descriptions differ in length. Column 0 is skipped.
            const int fields = std::min(catalog->GetStructure().GetFieldCount(), table->GetColumnCount());
            for (int i = 1; i < fields; ++i) {
                const QvDb2::CColumn column = table->GetColumn(static_cast<unsigned>(i));
                const std::string& name = column.acronym;
                if (!IsNumericType(column.type) || name == "I_NONE") continue;
                if (type == 7 && (name == "I_MIN" || name == "I_MAX" || name == "I_OPEN")) continue;
                // emplace leaves a name that is already there alone, so the order of the types in
                // the outer loop decides whose caption wins.
                captions.emplace(name, column.displ);
            }
        }
    }
    return captions;
}

// Keeps a reference to the caller's settings as the target of the commit, so they must outlive the
// page. All editing happens in the copy.
CGraphSettingsGraph::CGraphSettingsGraph(std::string& templateName, int mode, SGraphFieldSettings& fields,
                                         LookSource look, FieldCaptions captions)
    : CChartPreviewPage(IDD_GRAPH_SETTINGS_GRAPH, IDC_GSG_PREVIEW, IDC_GSG_NAME, templateName, mode),
      m_target(fields),
      m_working(fields),
      m_look(std::move(look)),
      m_captions(std::move(captions)) {
    res::RegisterAll();
    const bool english = ChartLanguage() == 1;
    const auto list = [english](std::vector<std::string> en, std::vector<std::string> ru,
                                std::vector<int> codes) {
        // Texts and codes run in parallel: the position in the list is what the cell knows, the
        // code is what the settings store. Both languages must therefore keep the same order.
        return SChoices{english ? std::move(en) : std::move(ru), std::move(codes)};
    };
    // The first item of each style list is also the default FillGrid passes for it (5, 2 and 4).
    // AddRow depends on that when a stored style is not in the list.
    m_volumeStyles = list({"Columns", "Line", "Points"}, {"Столбцы", "Линия", "Точки"}, {5, 2, 1});
    m_lineStyles = list({"Line", "Points"}, {"Линия", "Точки"}, {2, 1});
    m_barStyles = list({"Candles", "Bars", "Line"}, {"Свечи", "Бары", "Линия"}, {4, 3, 2});
    m_axes = list({"Left", "Right"}, {"Левая", "Правая"}, {1, 2});
}

void CGraphSettingsGraph::CommitFieldSettings() { m_target = m_working; }

int CGraphSettingsGraph::GetPreviewPointCount() const {
    // The keys must be the ones RebuildPreview adds its sample under. If the preview, the model or
    // the curve is missing, the count is 0.
    QvGraph::CGraphModel* model = m_preview ? m_preview->FindGraphModel("GROUPKEY") : nullptr;
    QvGraph::CCalcFunData* sample = model ? model->FindCalcFunData("CURVEKEY") : nullptr;
    return sample ? sample->GetTimeCount() : 0;
}

BOOL CGraphSettingsGraph::OnInitDialog(HWND, LPARAM) {
    InitNameField();
    m_depthEdit.ModifyEditStyle(0, kDepthStyle);
    m_depthEdit.SubclassWindow(GetDlgItem(IDC_GSG_DEPTH));
    m_depthEdit.SetStep(1);
    // Four characters at most, so a typed depth cannot exceed 9999.
    SendMessage(GetDlgItem(IDC_GSG_DEPTH), EM_LIMITTEXT, 4, 0);
    m_depthEdit.UpdateSpin();
    ShowWindow(GetDlgItem(IDC_GSG_PREVIEW), SW_HIDE);

    m_grid.SubclassWindow(GetDlgItem(IDC_GSG_GRID));
    m_grid.InitGrid();
    m_grid.SetExtendedGridStyle(PGEX_CLICKEDIT);
    const struct {
        UINT text;
        int width;
    } columns[] = {{IDS_COL_FIELD, 90}, {IDS_COL_COLOR, 45}, {IDS_COL_STYLE, 50}, {IDS_COL_AXIS, 45}};
    for (int c = 0; c < 4; ++c)
        m_grid.InsertColumn(c, platform::ui::LoadStringText(columns[c].text).c_str(), columns[c].width);

    const HWND interval = GetDlgItem(IDC_GSG_INTERVAL);
    const struct {
        UINT text;
        int kind;
    } kinds[] = {{IDS_GD_TICKS, kTicks}, {IDS_GD_MINUTES, kMinutes}, {IDS_GD_DAYS, kDays}};
    for (const auto& k : kinds) {
        const auto index =
            SendMessage(interval, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(platform::ui::LoadStringText(k.text).c_str()));
        // The item carries its kind, so SelectedInterval reads the code directly and does not
        // derive it from the position.
        SendMessage(interval, CB_SETITEMDATA, static_cast<WPARAM>(index), k.kind);
    }
    // A kind without an item here (weeks, months) shows ticks and stays as it is until changed.
    int shown = 0;
    for (int i = 0; i < 3; ++i)
        if (kinds[i].kind == m_working.intervalType) shown = i;
    SendMessage(interval, CB_SETCURSEL, static_cast<WPARAM>(shown), 0);

    const HWND period = GetDlgItem(IDC_GSG_PERIOD);
    for (const char* text : kPeriods) SendMessage(period, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    const std::string periodText = std::to_string(m_working.intervalPeriod);
    // An exact search, since a prefix search for "1" could also stop at "10" or "15". A period
    // that is not in the list, such as 7, goes into the combo's edit part as text.
    const auto exact = SendMessage(period, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(periodText.c_str()));
    if (exact >= 0)
        SendMessage(period, CB_SETCURSEL, static_cast<WPARAM>(exact), 0);
    else
        SetWindowText(period, periodText.c_str());
    ShowWindow(period, SelectedInterval() == kMinutes ? SW_SHOW : SW_HIDE);
    // Set before the page follows the edit's changes.
    SetDlgItemText(m_hWnd, IDC_GSG_DEPTH, std::to_string(m_working.histdays).c_str());

    // The grid needs the interval selected above to choose its fields and styles, and the preview
    // needs the row that FillGrid selects.
    FillGrid();
    RebuildPreview();
    return TRUE;
}

// The code of the chosen interval, or 0 when nothing is selected, in which case RebuildPreview
// draws no sample.
int CGraphSettingsGraph::SelectedInterval() const {
    const HWND combo = ::GetDlgItem(m_hWnd, IDC_GSG_INTERVAL);
    const auto index = SendMessage(combo, CB_GETCURSEL, 0, 0);
    return index < 0 ? 0
                     : static_cast<int>(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

// Rows hold an index and not a pointer because OnItemChanged appends to the entries, which may
// move them in memory. For the same reason the returned pointer is good only until the next entry
// is added. Null means the field has no entry yet.
SGraphFieldEntry* CGraphSettingsGraph::EntryOf(const SRow& row) {
    if (row.entry == kDefaultEntry) return &m_working.defaultEntry;
    if (row.entry >= 0 && row.entry < static_cast<int>(m_working.entries.size()))
        return &m_working.entries[static_cast<size_t>(row.entry)];
    return nullptr;
}

// Turns the position chosen in a list cell into its code: position 0 of the volume styles gives 5.
// No list or no choice gives 0, which no list uses as a code, so callers can test for it.
int CGraphSettingsGraph::ChosenCode(int row, int column, const SChoices& choices) const {
    const auto* list = dynamic_cast<const CPropertyListItem*>(m_grid.GetProperty(row, column));
    const int index = list ? list->GetIndex() : -1;
    return index >= 0 && static_cast<size_t>(index) < choices.codes.size()
               ? choices.codes[static_cast<size_t>(index)]
               : 0;
}

void CGraphSettingsGraph::AddRow(SRow row, const SGraphFieldEntry& look, const SChoices& styles,
                                 int defaultStyle) {
    const auto position = [](const SChoices& choices, int code) {
        const auto it = std::find(choices.codes.begin(), choices.codes.end(), code);
        return it == choices.codes.end() ? -1 : static_cast<int>(it - choices.codes.begin());
    };
    // A stored style may be missing from the row's list, for instance candles (4) on a volume
    // field. The style cell then shows the first item and the colour cell gets defaultStyle (5
    // here), so both show columns. The stored entry itself is not changed.
    const int styleIndex = position(styles, look.graphtype);
    const int graphType = styleIndex >= 0 ? look.graphtype : defaultStyle;
    const auto texts = [](const SChoices& choices) {
        std::vector<const char*> out;
        for (const std::string& text : choices.texts) out.push_back(text.c_str());
        // The call that takes this array passes no count, so a null pointer marks its end.
        out.push_back(nullptr);
        return out;
    };
    const SSeriesColors colors{look.color1,     look.color2,       look.color3,      look.linewidth,
                               look.opencolor,  look.closecolor,   look.bordercolor, look.valueareacolor,
                               look.drawborder, look.drawvaluearea};
    const int index = m_grid.InsertItem(-1, CreateReadOnlyProperty("Field", row.caption.c_str()));
    // Without a grid row nothing may be added to m_rows either, or the later indexes would no
    // longer match.
    if (index < 0) return;
    IProperty* cells[] = {CreateGraphColorItem("Color", graphType, colors, 0),
                          CreateListProperty("Style", texts(styles).data(), std::max(styleIndex, 0)),
                          CreateListProperty("Axis", texts(m_axes).data(), position(m_axes, look.axistype))};
    // Cell c - 1 goes into column c, as column 0 holds the caption. A cell the grid does not
    // accept still belongs to this method and is deleted here.
    for (int c = 1; c <= 3; ++c)
        if (cells[c - 1] && !m_grid.SetSubItem(index, c, cells[c - 1])) delete cells[c - 1];
    // Points at one of the page's own lists, which live as long as the rows do.
    row.styles = &styles;
    m_rows.push_back(std::move(row));
}

// Builds the grid and m_rows anew, in step with each other. Drawing is switched off meanwhile, and
// the invalidation at the end is needed because switching it on again does not repaint what was
// missed.
void CGraphSettingsGraph::FillGrid() {
    SendMessage(m_grid.m_hWnd, WM_SETREDRAW, FALSE, 0);
    m_grid.DeleteAllItems();
    m_rows.clear();
    const bool ticks = SelectedInterval() == kTicks;
    const std::set<std::string>& listed = ticks ? kTickFields : kBarFields;
    for (const auto& [name, caption] : m_captions) {
        if (!m_allFields && !listed.count(name)) continue;
        SRow row{name, caption, kNoEntry, nullptr};
        // Looks for an entry of the field's own. Without one the row keeps kNoEntry, and its first
        // edit creates the entry.
        for (size_t e = 0; e < m_working.entries.size(); ++e)
            if (m_working.entries[e].key == name) {
                row.entry = static_cast<int>(e);
                break;
            }
        const SChoices* styles = &m_lineStyles;
        int defaultStyle = 2;
        // Volume fields get columns, line or points on every interval. The rest get line or points
        // on ticks, and candles, bars or line otherwise, except I_VOLOPEN, which keeps line or
        // points.
        if (IsLineOnlyField(name.c_str())) {
            styles = &m_volumeStyles;
            defaultStyle = 5;
        } else if (!ticks && name != "I_VOLOPEN") {
            styles = &m_barStyles;
            defaultStyle = 4;
        }
        AddRow(std::move(row), m_working.Find(name), *styles, defaultStyle);
    }
    // Added whatever the filter leaves out, so the grid has a row to select even when no field is
    // listed.
    AddRow(SRow{"", "Остальные поля", kDefaultEntry, nullptr}, m_working.defaultEntry,
           ticks ? m_lineStyles : m_barStyles, ticks ? 2 : 4);
    m_grid.SelectItem(0, 0);
    SendMessage(m_grid.m_hWnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_grid.m_hWnd, nullptr, TRUE);
}

// Carries the edited cell of the selected row into the working copy. For a field that has an entry
// only the changed column is written, so a stored style that its list cannot show survives a
// change of colour or axis.
void CGraphSettingsGraph::OnItemChanged() {
    const int index = m_grid.GetSelectedIndex();
    if (index < 0 || index >= static_cast<int>(m_rows.size())) return;
    SRow& row = m_rows[static_cast<size_t>(index)];
    const int column = m_grid.GetSelectedColumn();
    auto* color = dynamic_cast<CPropertyGraphColorItem*>(m_grid.GetProperty(index, 1));
    if (!color) return;
    const int style = ChosenCode(index, 2, *row.styles);
    const int axis = ChosenCode(index, 3, m_axes);
    const auto takeColors = [&](SGraphFieldEntry& entry) {
        const SSeriesColors c = color->GetColors();
        TakeSeriesColors(entry, c);
        entry.linewidth = WidthOrOne(c.width);
    };
    // The colour cell has to learn the new style before its colours are read for a new entry
    // below.
    if (column == 2 && style != 0) color->SetGraphType(style);
    if (SGraphFieldEntry* entry = EntryOf(row)) {
        if (column == 1) takeColors(*entry);
        if (column == 2 && style != 0) entry->graphtype = style;
        if (column == 3 && axis != 0) entry->axistype = axis;
    } else {
        // The field's first change of look gives it an entry of its own.
        SGraphFieldEntry added;
        added.key = row.field;
        added.fieldname = row.caption;
        // A new entry takes over the whole row and not just the changed cell, because from now on
        // the field no longer follows the default look it was showing.
        takeColors(added);
        if (style != 0) added.graphtype = style;
        if (axis != 0) added.axistype = axis;
        m_working.entries.push_back(std::move(added));
        // Taken after the append: with two entries before, the new one has index 2. The next
        // change of this row then finds it and adds no second one.
        row.entry = static_cast<int>(m_working.entries.size()) - 1;
    }
    RebuildPreview();
}

void CGraphSettingsGraph::OnIntervalChanged() {
    const int interval = SelectedInterval();
    ShowWindow(GetDlgItem(IDC_GSG_PERIOD), interval == kMinutes ? SW_SHOW : SW_HIDE);
    // Styles are adapted before FillGrid, which reads them from the entries. All entries are
    // covered, including those of fields the grid does not list at the moment.
    for (SGraphFieldEntry& entry : m_working.entries) ApplyStyleRules(entry, interval);
    ApplyStyleRules(m_working.defaultEntry, interval);
    m_working.intervalType = interval;
    FillGrid();
    RebuildPreview();
}

// Empty or unreadable text keeps the last stored period, so clearing the field to type a new one
// loses nothing. The preview reads the combo itself and draws with 1 in that case.
void CGraphSettingsGraph::OnPeriodText(const std::string& text) {
    int period = 0;
    if (!text.empty() && ReadNumber(text, period)) m_working.intervalPeriod = period;
    RebuildPreview();
}

// Starts a new preview each time and fills it from the selected row's cells. With no valid row or
// interval it stays without a sample.
void CGraphSettingsGraph::RebuildPreview() {
    QvGraph::CGraphModel* model = NewPreview(3);
    const int index = m_grid.GetSelectedIndex();
    const int interval = SelectedInterval();
    if (index >= 0 && index < static_cast<int>(m_rows.size()) && interval != 0) {
        const SRow& row = m_rows[static_cast<size_t>(index)];
        const auto* color = dynamic_cast<const CPropertyGraphColorItem*>(m_grid.GetProperty(index, 1));
        const SSeriesColors colors = color ? color->GetColors() : SSeriesColors{};
        // The period as the combo shows it, typed or chosen.
        int period = 0;
        if (!ReadNumber(chartdlg::ControlText(GetDlgItem(IDC_GSG_PERIOD)), period) || period <= 0) period = 1;
        QvGraph::SGraphDrawParams look;
        look.axis = ChosenCode(index, 3, m_axes);
        look.style = ChosenCode(index, 2, *row.styles);
        // Length of an interval in seconds: 5 minutes give 300, a day 86400, and ticks 0 for no
        // grouping.
        look.interval = interval == kDays ? 86400 : interval == kMinutes ? period * 60 : 0;
        TakeSeriesColors(look, colors);
        look.linewidth = KeepSeriesWidth(colors.width);
        look.title = "Образец, " + row.caption;
        m_preview->AddGraphDraw("GROUPKEY", 0, "CURVEKEY", look);
        std::vector<TimeValue> times;
        std::vector<double> values;
        // Covers 240 seconds per unit of the period in steps of 10. A period of 5 gives 1200
        // seconds, so 120 points, which make four bars of 300 seconds; any other minute period
        // also gives four bars.
        for (TimeValue t = kSampleStart; t < kSampleStart + 240 * static_cast<TimeValue>(period); t += 10) {
            // The size of times serves as the index of the current point, so the value has to be
            // added before the time. The remainder repeats the sample after 30 points.
            values.push_back(static_cast<double>(kSample[times.size() % 30]));
            times.push_back(t);
        }
        if (const QvGraph::SGraphSettings* chartLook = m_look ? m_look() : nullptr)
            m_preview->SetSettings(*chartLook);
        m_preview->AddModelValues(model, times, {"CURVEKEY"}, {values});
        m_preview->SetIntervalType(interval);
        m_preview->InvalidateAll();
        m_preview->RefitTimeAxis();
    }
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

BOOL CGraphSettingsGraph::OnCommand(WORD id, WORD code, HWND control) {
    switch (id) {
        case IDC_GSG_INTERVAL:
            if (code == CBN_SELCHANGE) OnIntervalChanged();
            return TRUE;
        case IDC_GSG_PERIOD: {
            const HWND period = GetDlgItem(IDC_GSG_PERIOD);
            if (code == CBN_EDITCHANGE) {
                OnPeriodText(chartdlg::ControlText(period));
            } else if (code == CBN_SELCHANGE) {
                // CBN_SELCHANGE arrives before the combo's edit part shows the new choice. The
                // text is therefore fetched from the list and put into the edit part first,
                // because RebuildPreview reads the period from there.
                const auto index = SendMessage(period, CB_GETCURSEL, 0, 0);
                char text[32] = {};
                if (index >= 0)
                    SendMessage(period, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                reinterpret_cast<LPARAM>(text));
                SetWindowText(period, text);
                OnPeriodText(text);
            }
            return TRUE;
        }
        case IDC_GSG_DEPTH:
            if (code == EN_CHANGE) {
                const std::string text = chartdlg::ControlText(GetDlgItem(IDC_GSG_DEPTH));
                // Text without a number, an empty field included, counts as 0. The preview does
                // not depend on the depth and is not rebuilt.
                m_working.histdays = static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
            }
            return TRUE;
        case IDC_GSG_ALL_FIELDS:
            if (code == BN_CLICKED) {
                m_allFields = IsDlgButtonChecked(m_hWnd, IDC_GSG_ALL_FIELDS) == BST_CHECKED;
                FillGrid();
                RebuildPreview();
            }
            return TRUE;
        default:
            return CGraphSettingsPage::OnCommand(id, code, control);
    }
}

BOOL CGraphSettingsGraph::OnNotify(int, NMHDR* header, LRESULT& result) {
    if (!header || static_cast<int>(header->idFrom) != IDC_GSG_GRID) return FALSE;
    // A changed cell alters the settings and then the preview, while a move to another row only
    // needs the preview drawn in that row's look.
    if (header->code == PNM_ITEMCHANGED)
        OnItemChanged();
    else if (header->code == PNM_SELCHANGED)
        RebuildPreview();
    else
        return FALSE;
    result = 0;
    return TRUE;
}

bool CGraphSettingsGraph::OnSetActive() {
    CGraphSettingsPage::OnSetActive();
    // The chart look may have been edited on its own page while this one was hidden. Only the
    // settings are passed on, and the sample stays as it is.
    if (const QvGraph::SGraphSettings* look = m_look ? m_look() : nullptr)
        if (m_preview) {
            m_preview->SetSettings(*look);
            m_preview->InvalidateAll();
            InvalidateRect(m_hWnd, nullptr, FALSE);
        }
    return true;
}

LRESULT CGraphSettingsGraph::OnApply() {
    CommitFieldSettings();
    return PSNRET_NOERROR;
}

BOOL CGraphSettingsGraph::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT& result) {
    // A window gets WM_DESTROY before its children are destroyed, so the depth edit still exists
    // here and can be released before the base class handles the message.
    if (message == WM_DESTROY) m_depthEdit.UnsubclassWindow(true);
    return CChartPreviewPage::ProcessWindowMessage(window, message, wParam, lParam, result);
}
