/*
 * Runs the dialog that adds an instrument's series to a chart or edits the charts' existing zones.
 * It edits its own copy, m_zones, and OnOK writes that back to m_callerZones after its checks
 * pass; when adding, the caller's last zone is first moved out into m_work. The handlers read and
 * write the controls directly, so the controls hold the current dates, interval and hours until
 * ApplyToInstrument or BuildInstrumentEntry collects them. Setting a control from code does not
 * run its handler, so the filling methods call handlers themselves, in an order that matters.
 * GetNewZone and GetSplitZones are meant for after the dialog has closed.
 */
#include "terminal/chartwindow/ui/GraphDlg.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <map>
#include <set>

#include "platform/gdi/Gdi.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/property/Property.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/model/Records.h"
#include "terminal/chartwindow/ChartWindowServices.h"
#include "terminal/chartwindow/GraphConfigEdit.h"
#include "terminal/chartwindow/SeriesLists.h"
#include "terminal/chartwindow/SourceKeys.h"
#include "terminal/controls/ChartFields.h"
#include "terminal/controls/NumericText.h"
#include "terminal/controls/ui/PropertyCheckButton.h"
#include "terminal/formulas/columns/FormulaFields.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/Resource.h"
#include "terminal/res/charts/DialogResource.h"
#include "terminal/res/charts/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"

namespace {

// Minutes in one unit, indexed by interval type minus 1. Ticks and minutes count as 1, a day is
// 1440, a week 7 * 1440 = 10080 and a month is taken as 30 days, 43200.
constexpr int kMultiplierUnits[] = {1, 1, 1440, 10080, 43200};
constexpr const char* kMultipliers[] = {"1", "5", "10", "15", "20", "30", "60"};
// Must stay in the order of interval types 1 to 5, because OnInitDialog reads entry type - 1 and
// stores the type as the item's data.
constexpr UINT kIntervalTexts[] = {IDS_GD_TICKS, IDS_GD_MINUTES, IDS_GD_DAYS, IDS_GD_WEEKS, IDS_GD_MONTHS};

// A type outside 1 to 5 gives 1, so the result can be multiplied and divided by without a check.
// Type 3 gives 1440.
int UnitOf(int type) { return type >= 1 && type <= 5 ? kMultiplierUnits[type - 1] : 1; }

// The pickers hold local time.
SYSTEMTIME ToLocal(TimeValue t) {
    SYSTEMTIME s{};
    TimeToSystemTime(t, s);
    return s;
}

TimeValue FromLocal(const SYSTEMTIME& s) { return SystemTimeToTime(s); }

// Last second of the day that holds t, which makes the "to" end of a range inclusive.
TimeValue DayEnd(TimeValue t) { return GetNextDayStart(t) - 1; }

// True when at least one ticked series has a key whose table part equals the given table; hidden
// series do not count.
bool ShowsFrom(const SGraphConfigInstrument& entry, const char* table) {
    return std::any_of(entry.params.begin(), entry.params.end(), [table](const SGraphConfigParam& p) {
        return p.check && SplitSourceTableKey(p.key) == table;
    });
}

// A shown series that the interval cannot draw is hidden and marked changed.
void HideRefused(SGraphConfigInstrument& entry, int type) {
    // Touches only series that are ticked now, so calling it again with the same type marks
    // nothing more as changed.
    for (SGraphConfigParam& p : entry.params)
        if (p.check && !IsChartTypeAllowedForSource(p.key.c_str(), type)) {
            p.check = false;
            p.changed = true;
        }
}

// Starting values for a series before any earlier settings are laid over them. The sizes follow
// the price step: a step of 0.01 gives a box of 0.2 and a symbol of 0.01, and a step of 0 gives 0
// for both.
SGraphConfigParam SeriesDefaults(double priceStep, bool isDouble) {
    SGraphConfigParam s;
    s.style = s.startstyle = 4;
    s.color1 = 255;
    s.color2 = 65280;
    s.color3 = 0;
    s.linewidth = 1;
    s.axis = 2;
    s.precision = isDouble ? 2 : 0;
    s.legendvisible = true;
    s.boxsize = 20 * priceStep;
    s.reversal = 3;
    s.pricetype = 0;
    s.opencolor = 0xFFFFFF;
    s.closecolor = s.bordercolor = s.valueareacolor = 0;
    s.drawborder = false;
    s.drawvaluearea = true;
    s.groupsize = 30;
    s.symbolsize = priceStep;
    return s;
}

// Only these variant types count as drawable numbers; a column of another type, such as text, gets
// no series.
bool IsNumericColumnType(std::uint32_t type) {
    return type == VT_I4 || type == VT_R8 || type == VT_UI4 || type == VT_I8 || type == VT_UI8;
}

// Appends one series for each numeric column of one market table, then one for each usable formula
// on that table. The prefix plus the column's acronym forms the key, which is what ties a series
// to its earlier tick and settings in shown and previous.
void AppendMarketSeries(CServerController& server, const std::string& market, int kind, const char* prefix,
                        const SSecurityInfo* record, std::vector<SGraphConfigParam>& out,
                        const std::vector<SGraphConfigParam>& previous, const std::set<std::string>& shown,
                        bool pointFigure) {
    // An unknown instrument has no record; the step is then 0 and so are the box and symbol sizes.
    const double step = record ? record->minStep : 0.0;
    const std::string tableName = server.GetMarketTableName(market, kind);
    QvController::CBaseDataSrc* data = server.GetDataSource();
    const QvDb2::CTable* table = data ? data->GetTable(tableName.c_str()) : nullptr;
    const QvMeta::CTable* catalog = server.FindCatalogTable(tableName);
    // Both descriptions are needed: the data table gives the column types, the catalog gives the
    // field count and the names. Without a data source, table is null and nothing is added either.
    if (!table || !catalog) return;
    const bool minutes = kind == 7;
    const int fields = catalog->GetStructure().GetFieldCount();
    // Column 0 is skipped, and the loop stops at the shorter of the two descriptions so that
    // GetColumn is not asked for a column the table lacks.
    for (int i = 1; i < fields && i < table->GetColumnCount(); ++i) {
        const QvDb2::CColumn column = table->GetColumn(static_cast<unsigned>(i));
        const std::string& acronym = column.acronym;
        if (!IsNumericColumnType(column.type) || acronym == "I_NONE") continue;
        // In table kind 7 these four columns describe the bar itself and are not offered as
        // separate series.
        if (minutes &&
            (acronym == "I_PERIOD" || acronym == "I_MIN" || acronym == "I_MAX" || acronym == "I_OPEN"))
            continue;
        const bool isDouble = column.type == VT_R8;
        SGraphConfigParam s = SeriesDefaults(step, isDouble);
        s.key = prefix + acronym;
        const QvMeta::CField* field = catalog->GetStructure().FindField(acronym);
        // The acronym stands in for the name when the catalog has no such field.
        s.name = field ? field->GetNameEn() : acronym;
        // The tick follows the key, so it survives a rebuild only if the new table has a column
        // that gives the same key.
        s.check = shown.count(s.key) != 0;
        // Earlier settings are found by key. Colours, axis, width and the like carry over, while
        // name, precision, box size and symbol size are left as worked out for the new instrument.
        const auto old = std::find_if(previous.begin(), previous.end(),
                                      [&](const SGraphConfigParam& p) { return p.key == s.key; });
        if (old != previous.end()) {
            s.axis = old->axis;
            s.color1 = old->color1;
            s.color2 = old->color2;
            s.color3 = old->color3;
            // A width outside 0 to 15 is replaced by 1: -1 and 16 both become 1, and 0 is kept.
            s.linewidth = old->linewidth < 0 || old->linewidth > 15 ? 1 : old->linewidth;
            s.reversal = old->reversal;
            s.pricetype = old->pricetype;
            s.opencolor = old->opencolor;
            s.closecolor = old->closecolor;
            s.bordercolor = old->bordercolor;
            s.valueareacolor = old->valueareacolor;
            s.drawborder = old->drawborder;
            s.drawvaluearea = old->drawvaluearea;
            s.groupsize = old->groupsize;
        }
        // Prices get as many decimals as the price step needs; other floating columns keep 2 and
        // whole-number columns 0.
        if (isDouble && (acronym == "I_LAST" || acronym == "I_BID" || acronym == "I_ASK"))
            s.precision = GetDecimalPlaces(step);
        // Style 6 is also the mark by which OnInitDialog recognises a point and figure chart when
        // it opens for editing.
        if (pointFigure && acronym == "I_LAST") s.style = s.startstyle = 6;
        if (pointFigure && acronym == "I_LASTVOLLOT") s.style = s.startstyle = 8;
        out.push_back(std::move(s));
    }
    // Formula columns are looked up by table name. The cast drops columns of other kinds, and
    // formulas in state 2 are passed over. A formula named X on the quotes table gets the key
    // "tabQuotes.formula:X".
    std::vector<QvDb2::IColumn*> formulas;
    SFormulaFields::FindByName(tableName, formulas);
    for (QvDb2::IColumn* column : formulas) {
        const auto* formula = dynamic_cast<const SFormulaFields*>(column);
        if (!formula || formula->state == 2) continue;
        SGraphConfigParam s = SeriesDefaults(step, true);
        s.key = std::string(prefix) + "formula:" + formula->name;
        s.name = formula->name;
        out.push_back(std::move(s));
    }
}

}  // namespace

// Replaces the list with the series of the market's three tables. Ticks and looks are matched by
// key, so a series that exists in both the old and the new market stays as the user set it.
void RebuildSeriesList(CServerController& server, std::vector<SGraphConfigParam>& series,
                       const std::string& market, const std::string& code, int intervalType,
                       bool pointFigure) {
    const SSecurityInfo found = server.GetModel().GetInstrumentBySecCode(market, code);
    // A rowId of -1 means the instrument was not found; null is passed on and the price step
    // becomes 0.
    const SSecurityInfo* record = found.rowId != -1 ? &found : nullptr;
    std::set<std::string> shown;
    // The ticked keys must be gathered before the list is moved away below.
    for (const SGraphConfigParam& s : series)
        if (s.check) shown.insert(s.key);
    // The old list is moved out to serve as the lookup. A moved-from vector has no defined
    // content, so it is cleared before the new series are appended.
    const std::vector<SGraphConfigParam> previous = std::move(series);
    series.clear();
    AppendMarketSeries(server, market, 1, "tabQuotes.", record, series, previous, shown, pointFigure);
    AppendMarketSeries(server, market, 2, "tabAllTrades.", record, series, previous, shown, pointFigure);
    AppendMarketSeries(server, market, 7, "tabTradesMin.", record, series, previous, shown, pointFigure);
    SortSeries(series, intervalType);
}

// m_zones is the list being edited, while m_copy keeps the state at opening, so that
// ApplyToInstrument can tell which series were hidden then. When adding, m_shownZone is -1 because
// the entry being edited lives in m_work and not in the list.
CGraphDlg::CGraphDlg(int mode, GraphConfig& zones, bool chooseInstrument, bool pointFigure,
                     bool intervalLocked, CServerController* server, std::string timeIntervalsPath)
    : CChartDialog(IDD_GRAPH_DIALOG),
      m_mode(mode),
      m_callerZones(zones),
      m_zones(zones),
      m_copy(zones),
      m_chooseInstrument(chooseInstrument),
      m_newZone(mode == kAdding),
      m_pointFigure(pointFigure),
      m_intervalLocked(intervalLocked),
      m_shownZone(mode == kAdding ? -1 : 0),
      m_timesPath(timeIntervalsPath.empty() ? GetTimeIntervalsFilePath() : std::move(timeIntervalsPath)),
      m_server(server),
      m_grid(ChartLanguage(), pointFigure, mode == kAdding) {
    res::RegisterAll();
    // The dates and picker limits below take the current time from m_clock, so replacing it shifts
    // all of them together.
    m_clock = [] { return static_cast<TimeValue>(std::time(nullptr)); };
    m_times.Load(m_timesPath);
    // The grid calls back into this object, so the captured pointer holds only while the dialog
    // object stays where it is.
    m_grid.uncheckZoneSeries = [this] { UncheckZoneSeries(); };
    m_grid.switchToPointFigure = [this](SGraphConfigParam&) { SwitchToPointAndFigure(); };
}

// The trading hours are saved here as well as on WM_DESTROY, so they are written even if the
// window was never opened.
CGraphDlg::~CGraphDlg() { SaveTimeIntervals(); }

INT_PTR CGraphDlg::DoModal(HWND owner) {
    const INT_PTR result = Dialog::DoModal(owner);
    // When adding, the caller's last zone is only the template for the new one. On cancel it is
    // removed, so the caller is left with the zones that came before it. Other results leave the
    // list alone.
    if (result == IDCANCEL && m_tookCallerZone && !m_callerZones.empty()) m_callerZones.pop_back();
    return result;
}

bool CGraphDlg::SaveTimeIntervals() const { return m_times.Save(m_timesPath); }

// ---- lookups ----

SGraphConfigZone* CGraphDlg::ZoneAt(int index) {
    // Index -1 stands for the last zone, and an index outside the list gives null. The pointer
    // goes into the vector, so it must not be kept across a push_back or pop_back on m_zones.
    if (m_zones.empty()) return nullptr;
    if (index == -1) return &m_zones.back();
    return index >= 0 && index < static_cast<int>(m_zones.size()) ? &m_zones[static_cast<size_t>(index)]
                                                                  : nullptr;
}

// The entry the controls and the grid are showing: the first one of m_work when adding, otherwise
// the shown instrument of the shown zone. The result is null when there is no entry, and the
// callers check for that.
SGraphConfigInstrument* CGraphDlg::WorkEntry() {
    if (Adding()) return m_work.instruments.empty() ? nullptr : &m_work.instruments.front();
    SGraphConfigZone* zone = ZoneAt(m_shownZone);
    if (!zone || zone->instruments.empty()) return nullptr;
    // A stale index is pulled into range: index 5 with three instruments gives the third one.
    const int index = std::clamp(m_shownInstrument, 0, static_cast<int>(zone->instruments.size()) - 1);
    return &zone->instruments[static_cast<size_t>(index)];
}

int CGraphDlg::SelectedType() const {
    // The type is read from the item's data and not from its position, because removing the ticks
    // row for point and figure shifts the positions. With nothing selected the answer is minutes.
    const HWND combo = ::GetDlgItem(m_hWnd, IDC_GD_INTERVAL);
    const auto index = SendMessage(combo, CB_GETCURSEL, 0, 0);
    if (index < 0) return kIntervalMinutes;
    return static_cast<int>(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

// Accepts one whole number with optional spaces around it: " 15 " gives 15, while "", "1.5", "5m"
// and "+5" are refused. On failure the argument is left untouched, which is why callers that
// ignore the result set it to 1 first.
bool CGraphDlg::ReadMultiplier(int& multiplier) const {
    const std::string text = chartdlg::ControlText(::GetDlgItem(m_hWnd, IDC_GD_MULTIPLIER));
    const char* first = text.data();
    const char* last = first + text.size();
    while (first != last && *first == ' ') ++first;
    while (last != first && last[-1] == ' ') --last;
    long long value = 0;
    // from_chars stops at the first character that is not part of the number, so end must equal
    // last for the whole text to count. A number too large for long long is reported as an error.
    const auto [end, error] = std::from_chars(first, last, value);
    if (first == last || error != std::errc() || end != last) return false;
    multiplier = static_cast<int>(std::clamp<long long>(value, -1000000, 1000000));
    return true;
}

// Minutes; a multiplier below 1 gives the unit, and minute bars stop at a day.
int CGraphDlg::PeriodOf(int type, int multiplier) const {
    // For days, 3 gives 3 * 1440 = 4320. For minutes, 2000 is cut to 1440 and 0 gives 1.
    int period = std::max(multiplier, 1) * UnitOf(type);
    if (type == kIntervalMinutes) period = std::min(period, 1440);
    return period;
}

int CGraphDlg::Depth() const {
    // Outside depth mode the answer is 0, which is also how a stored entry says that its range
    // comes from dates: ShowInstrument selects depth mode only for historyDays above 0.
    return DepthMode()
               ? static_cast<int>(ReadNumber(chartdlg::ControlText(::GetDlgItem(m_hWnd, IDC_GD_DEPTH))))
               : 0;
}

bool CGraphDlg::DepthMode() const { return Checked(IDC_GD_DEPTH_MODE); }
bool CGraphDlg::Checked(int id) const { return IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }
void CGraphDlg::Enable(int id, bool on) { ::EnableWindow(::GetDlgItem(m_hWnd, id), on ? TRUE : FALSE); }

std::string CGraphDlg::InstrumentText() const {
    return chartdlg::ControlText(::GetDlgItem(m_hWnd, IDC_GD_INSTRUMENT));
}

// Turns the text picked in the market list into the server's code; empty without a server or a
// selection.
std::string CGraphDlg::MarketCode() const {
    const std::string text = m_markets.GetSelectedText();
    return m_server && !text.empty() ? m_server->GetMarketCodeByText(text) : std::string();
}

// The result is 0 when there is no server or the instrument is unknown; sizes computed from it are
// then 0 too.
double CGraphDlg::PriceStep(const std::string& market, const std::string& code) const {
    if (!m_server) return 0.0;
    const SSecurityInfo record = m_server->GetModel().GetInstrumentBySecCode(market, code);
    return record.rowId != -1 ? record.minStep : 0.0;
}

// TextOf goes from the stored code to the short name shown in the combo, and CodeOf goes back.
// Both return their input when the lookup finds nothing, so an unknown instrument still keeps a
// usable text.
std::string CGraphDlg::TextOf(const std::string& market, const std::string& code) const {
    if (!m_server) return code;
    const SSecurityInfo record = m_server->GetModel().GetInstrumentBySecCode(market, code);
    return record.rowId != -1 && !record.shortName.empty() ? record.shortName : code;
}

std::string CGraphDlg::CodeOf(const std::string& market, const std::string& text) const {
    if (!m_server) return text;
    const SSecurityInfo record = m_server->GetModel().GetInstrument(market, text);
    return record.rowId != -1 && !record.name.empty() ? record.name : text;
}

// ---- dates ----

TimeValue CGraphDlg::PickerTime(int id) const {
    // A picker whose value is switched off does not answer GDT_VALID; the current time is used in
    // its place.
    SYSTEMTIME s{};
    if (SendMessage(::GetDlgItem(m_hWnd, id), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&s)) !=
        GDT_VALID)
        return m_clock();
    return FromLocal(s);
}

void CGraphDlg::SetPickerTime(int id, TimeValue t) {
    const SYSTEMTIME s = ToLocal(t);
    SendMessage(::GetDlgItem(m_hWnd, id), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&s));
}

// Seconds after local midnight, in whole minutes.
int CGraphDlg::PickerMinutes(int id) const {
    // 10:30:45 gives 10 * 3600 + 30 * 60 = 37800, with the seconds dropped. A picker with no value
    // gives 0, the same as midnight.
    SYSTEMTIME s{};
    if (SendMessage(::GetDlgItem(m_hWnd, id), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&s)) !=
        GDT_VALID)
        return 0;
    return s.wHour * 3600 + s.wMinute * 60;
}

// Shows the given hours, or sets both pickers to "no value" for null. The hours are seconds after
// midnight and are laid on today's date, so 36000 shows as 10:00; both pickers share a date and
// can be compared directly.
void CGraphDlg::SetTradingPickers(const STradingTime* time) {
    const TimeValue today = GetDayStart(m_clock());
    for (const auto& [id, seconds] : {std::pair{IDC_GD_TIME_FROM, time ? time->from : 0},
                                      std::pair{IDC_GD_TIME_TO, time ? time->to : 0}}) {
        if (time)
            SetPickerTime(id, today + seconds);
        else
            SendMessage(::GetDlgItem(m_hWnd, id), DTM_SETSYSTEMTIME, GDT_NONE, 0);
    }
}

// No date after the local now: at UTC+3 today is open before 03:00 too.
void CGraphDlg::LimitPickers() {
    // Only the second element counts here, since GDTR_MAX sets the upper limit alone.
    SYSTEMTIME limits[2] = {{}, ToLocal(m_clock())};
    for (int id : {IDC_GD_DATE, IDC_GD_DATE_FROM, IDC_GD_DATE_TO})
        SendMessage(::GetDlgItem(m_hWnd, id), DTM_SETRANGE, GDTR_MAX, reinterpret_cast<LPARAM>(limits));
}

// Tells OrderTradingTime whether the start and end hours fall on the same day. A depth of 0 or 1
// counts as one day, and so does an open-ended range that starts today.
bool CGraphDlg::CoversOneDay() const {
    if (DepthMode()) return Depth() <= 1;
    const TimeValue first = PickerTime(IDC_GD_DATE_FROM);
    return IsSameDay(first, PickerTime(IDC_GD_DATE_TO)) ||
           (Checked(IDC_GD_OPEN_DATE) && IsSameDay(first, m_clock()));
}

// Keeps the start hour from passing the end hour, but only while hours are in use and the range is
// one day. endFollows says which picker gives way: with 12:00 to 10:00, true moves the end to
// 12:00 and false moves the start to 10:00.
void CGraphDlg::OrderTradingTime(bool endFollows) {
    if (!Checked(IDC_GD_USE_TIME) || !CoversOneDay()) return;
    const TimeValue from = PickerTime(IDC_GD_TIME_FROM), to = PickerTime(IDC_GD_TIME_TO);
    if (to >= from) return;
    if (endFollows)
        SetPickerTime(IDC_GD_TIME_TO, from);
    else
        SetPickerTime(IDC_GD_TIME_FROM, to);
}

// ---- opening ----

BOOL CGraphDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    // The market list must be attached and given its tree before FillMarkets fills it further
    // down, and filled before a market can be selected in it.
    m_markets.SubclassWindow(GetDlgItem(IDC_GD_MARKET));
    m_markets.CreateTree();
    for (int id : {IDC_GD_TIME_FROM, IDC_GD_TIME_TO})
        SendMessage(GetDlgItem(id), DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>("HH:mm"));
    m_grid.Attach(GetDlgItem(IDC_GD_GRID));
    m_depth.ModifyEditStyle(0, kEditNumeric | kEditInteger | kEditNotNegative | kEditAtLeastOne);
    m_depth.SubclassWindow(GetDlgItem(IDC_GD_DEPTH));
    m_depth.SetStep(1);
    // Together with the four-character limit below, this keeps a typed depth between 1 and 9999
    // days.
    m_depth.SetMinValue(1);
    SendMessage(GetDlgItem(IDC_GD_DEPTH), EM_LIMITTEXT, 4, 0);
    m_depth.UpdateSpin();
    // A point and figure chart shows a single price series, so splitting, a separate window and
    // the full field list are not offered.
    if (m_pointFigure)
        for (int id : {IDC_GD_SPLIT, IDC_GD_NEW_WINDOW, IDC_GD_ALL_FIELDS}) Enable(id, false);

    SetWindowText(m_hWnd,
                  platform::ui::LoadStringText(Adding() ? IDS_GD_ADD_CAPTION : IDS_GD_EDIT_CAPTION).c_str());
    CheckDlgButton(m_hWnd, IDC_GD_NEW_WINDOW, m_newWindow ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_GD_ALL_FIELDS, m_allFields ? BST_CHECKED : BST_UNCHECKED);

    const HWND interval = GetDlgItem(IDC_GD_INTERVAL);
    for (int type = 1; type <= 5; ++type) {
        // The type is stored at the index the combo returns, since SelectedType relies on the item
        // data and not on the row number.
        const auto index = SendMessage(
            interval, CB_ADDSTRING, 0,
            reinterpret_cast<LPARAM>(platform::ui::LoadStringText(kIntervalTexts[type - 1]).c_str()));
        SendMessage(interval, CB_SETITEMDATA, static_cast<WPARAM>(index), type);
    }
    SendMessage(interval, CB_SETCURSEL, 0, 0);
    const HWND multiplier = GetDlgItem(IDC_GD_MULTIPLIER);
    for (const char* text : kMultipliers)
        SendMessage(multiplier, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessage(multiplier, CB_SETCURSEL, 0, 0);
    if (m_intervalLocked) {
        Enable(IDC_GD_INTERVAL, false);
        Enable(IDC_GD_MULTIPLIER, false);
    }
    // Removes the ticks row, which was added first. From here on row 0 is minutes, one more reason
    // to look types up by item data.
    if (m_pointFigure) SendMessage(interval, CB_DELETESTRING, 0, 0);

    const HWND area = GetDlgItem(IDC_GD_AREA);
    for (const SGraphConfigZone& zone : m_zones)
        if (!zone.instruments.empty())
            SendMessage(area, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(zone.name.c_str()));
    // When adding, the caller passes the new zone as the last of the list. It is taken out of
    // m_zones and m_copy into m_work, and its name is dropped from the area list so it does not
    // look like an existing area. m_tookCallerZone tells DoModal to undo this on the caller's side
    // after a cancel.
    if (Adding() && !m_zones.empty()) {
        const auto count = SendMessage(area, CB_GETCOUNT, 0, 0);
        if (count > 0) SendMessage(area, CB_DELETESTRING, static_cast<WPARAM>(count - 1), 0);
        m_work = std::move(m_zones.back());
        m_zones.pop_back();
        if (!m_copy.empty()) m_copy.pop_back();
        m_tookCallerZone = true;
    }
    m_markets.FillMarkets();

    if (Adding()) {
        ShowWorkingZone();
        Enable(IDC_GD_MARKET, true);
        Enable(IDC_GD_INSTRUMENT, true);
        // Each ticked series gets its own area by default, except in point and figure. Checking
        // the box from code sends no click, so OnSplit is called by hand to update the area field.
        CheckDlgButton(m_hWnd, IDC_GD_SPLIT, m_pointFigure ? BST_UNCHECKED : BST_CHECKED);
        OnSplit();
        // Remembers the dates and hours shown at opening. BuildInstrumentEntry gives the dates to
        // the new entry when it joins this chart, so that it covers the same range as the chart's
        // other series.
        if (!m_zones.empty()) {
            m_keepChartDates = true;
            m_chartDates.historyDays = Depth();
            m_chartDates.from = static_cast<int>(GetDayStart(PickerTime(IDC_GD_DATE_FROM)));
            m_chartDates.to = static_cast<int>(DayEnd(PickerTime(IDC_GD_DATE_TO)));
            m_chartDates.usetime = Checked(IDC_GD_USE_TIME) ? 1 : 0;
            m_chartDates.timefrom = m_chartDates.usetime ? PickerMinutes(IDC_GD_TIME_FROM) : 0;
            m_chartDates.timeto = m_chartDates.usetime ? PickerMinutes(IDC_GD_TIME_TO) : 0;
        }
    }
    m_singleIndex = 0;
    if (!Adding()) {
        // A style 6 series in the first entry marks a point and figure chart. The dialog then
        // edits just that series: m_single narrows the grid to it and lets the instrument be
        // swapped for another of the market.
        if (!m_zones.empty() && !m_zones.front().instruments.empty()) {
            const auto& params = m_zones.front().instruments.front().params;
            for (size_t i = 0; i < params.size(); ++i)
                if (params[i].style == 6) {
                    m_single = true;
                    m_singleIndex = static_cast<int>(i);
                    break;
                }
        }
        ShowZone();
        for (int id : {IDC_GD_MARKET, IDC_GD_SPLIT, IDC_GD_NEW_WINDOW}) Enable(id, false);
        Enable(IDC_GD_INSTRUMENT, true);
        // Must follow ShowZone: filling the controls runs OnIntervalChanged, which may mark series
        // as changed, and those marks are not the user's.
        ClearChangeFlags(m_zones);
    }

    m_chosenZone = m_shownZone;
    if (m_shownZone != -1) {
        if (m_shownZone >= SendMessage(area, CB_GETCOUNT, 0, 0)) return TRUE;
        // CB_SETCURSEL sends no selection message, so the handler is called directly.
        SendMessage(area, CB_SETCURSEL, static_cast<WPARAM>(m_shownZone), 0);
        OnAreaSelected();
    }
    // An index of -1 means that no instrument was asked for and the one already shown stays.
    if (m_givenInstrument != -1) {
        const HWND instruments = GetDlgItem(IDC_GD_INSTRUMENT);
        if (m_givenInstrument >= SendMessage(instruments, CB_GETCOUNT, 0, 0)) return TRUE;
        SendMessage(instruments, CB_SETCURSEL, static_cast<WPARAM>(m_givenInstrument), 0);
        OnInstrumentChanged();
    }
    LimitPickers();
    const int type = SelectedType();
    // The working list and the copy taken at opening are put in the same order for the interval.
    for (GraphConfig* list : {&m_zones, &m_copy})
        for (SGraphConfigZone& zone : *list)
            for (SGraphConfigInstrument& entry : zone.instruments) SortSeries(entry.params, type);
    return TRUE;
}

void CGraphDlg::ShowWorkingZone() {
    m_shownZone = -1;
    SetDlgItemText(m_hWnd, IDC_GD_AREA, m_work.name.c_str());
    // A zone without instruments shows only its name; the code below needs an entry.
    if (m_work.instruments.empty()) return;
    SGraphConfigInstrument& entry = m_work.instruments.front();
    if (m_server) {
        const std::string text = m_server->GetModel().GetMarket(entry.market).name;
        if (!text.empty()) m_markets.SelectMarket(text.c_str());
    }
    // Filling the dialog must not restyle the entry through OnMarketChanged. The rules are
    // switched on again right after, for markets the user picks.
    m_styleRules = false;
    OnMarketChanged();
    m_styleRules = true;
    // The combo lists short names while the entry holds the code, so it is translated first. The
    // list must already be filled by OnMarketChanged for the search to find it.
    const std::string text = TextOf(entry.market, entry.name);
    const HWND instruments = GetDlgItem(IDC_GD_INSTRUMENT);
    const auto index = SendMessage(instruments, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(text.c_str()));
    // If the text is not in the list the index is -1, which clears the selection.
    SendMessage(instruments, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    m_shownInstrument = static_cast<int>(index);
    OnInstrumentChanged();
    if (std::count_if(entry.params.begin(), entry.params.end(),
                      [](const SGraphConfigParam& p) { return p.check; }) >= 2)
        OnSplit();
    m_shownInstrument = 0;
    // An entry that comes with its own range (a data request's) keeps it on a chart without zones.
    if (entry.from < 0 || entry.to < 0) entry.from = entry.to = static_cast<int>(m_clock());
    // The first zone that has an instrument lends its dates, depth and hours, so the new entry
    // starts with the range already on the chart.
    for (const SGraphConfigZone& zone : m_zones)
        if (!zone.instruments.empty()) {
            const SGraphConfigInstrument& first = zone.instruments.front();
            entry.historyDays = first.historyDays;
            entry.from = first.from;
            entry.to = first.to;
            entry.timefrom = first.timefrom;
            entry.timeto = first.timeto;
            entry.opendate = first.opendate;
            break;
        }
    ShowInstrument(entry);
}

void CGraphDlg::ShowZone() {
    SGraphConfigZone* zone = ZoneAt(m_shownZone);
    if (!zone || zone->instruments.empty()) return;
    SendMessage(GetDlgItem(IDC_GD_AREA), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                reinterpret_cast<LPARAM>(zone->name.c_str()));
    SGraphConfigInstrument& first = zone->instruments.front();
    if (m_server) {
        const std::string text = m_server->GetModel().GetMarket(first.market).name;
        if (!text.empty()) m_markets.SelectMarket(text.c_str());
    }
    const HWND instruments = GetDlgItem(IDC_GD_INSTRUMENT);
    // A point and figure chart offers the market's whole instrument list, because its instrument
    // may be replaced. Otherwise only the zone's own entries are listed, and the selected row
    // serves as the index into zone->instruments.
    if (m_single) {
        FillInstrumentsForMarket(first.market);
        SendMessage(instruments, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                    reinterpret_cast<LPARAM>(TextOf(first.market, first.name).c_str()));
    } else {
        SendMessage(instruments, CB_RESETCONTENT, 0, 0);
        for (const SGraphConfigInstrument& entry : zone->instruments)
            SendMessage(instruments, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.name.c_str()));
        SendMessage(instruments, CB_SETCURSEL, 0, 0);
    }
    m_shownInstrument = 0;
    ShowInstrument(first);
}

void CGraphDlg::ShowInstrument(const SGraphConfigInstrument& entry) {
    // A ticked series outside the standard set would be missing from the short list, so the full
    // list is switched on for it. This method does not switch it off again.
    if (!m_allFields &&
        std::any_of(entry.params.begin(), entry.params.end(), [&](const SGraphConfigParam& p) {
            return p.check && !IsStandardSeries(p, entry.intervalType);
        }))
        m_allFields = true;
    const HWND interval = GetDlgItem(IDC_GD_INTERVAL);
    // Finds the row by its item data, because a removed ticks row shifts the positions.
    for (int i = 0, n = static_cast<int>(SendMessage(interval, CB_GETCOUNT, 0, 0)); i < n; ++i)
        if (SendMessage(interval, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == entry.intervalType)
            SendMessage(interval, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    // These are copied before OnIntervalChanged runs, because entry may lie inside m_zones and the
    // handler overwrites its interval type. The handler also resets the multiplier field, which is
    // put back at the end.
    const int period = entry.intervalPeriod, type = entry.intervalType;
    const int usetime = entry.usetime, historyDays = entry.historyDays, from = entry.from, to = entry.to,
              timefrom = entry.timefrom, timeto = entry.timeto, opendate = entry.opendate;
    const std::string name = entry.name;
    // The interval change restyles the entry; the values shown are those it had.
    OnIntervalChanged();
    CheckDlgButton(m_hWnd, IDC_GD_ALL_FIELDS, m_allFields ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_GD_USE_TIME, usetime ? BST_CHECKED : BST_UNCHECKED);
    OnUseTime();
    CheckDlgButton(m_hWnd, IDC_GD_DEPTH_MODE, historyDays > 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_GD_RANGE_MODE, historyDays > 0 ? BST_UNCHECKED : BST_CHECKED);
    OnRadio();
    SetDlgItemText(m_hWnd, IDC_GD_DEPTH, historyDays > 0 ? std::to_string(historyDays).c_str() : "");
    const TimeValue now = m_clock();
    // A stored -1 means that no date was set, and the current time is shown.
    SetPickerTime(IDC_GD_DATE_FROM, from == -1 ? now : from);
    SetPickerTime(IDC_GD_DATE, to == -1 ? now : to);
    SetPickerTime(IDC_GD_DATE_TO, to == -1 ? now : to);
    // The entry's own hours win; without them the pickers show the hours remembered for this
    // instrument, or no value if there are none.
    if (usetime) {
        STradingTime own{true, timefrom, timeto};
        SetTradingPickers(&own);
    } else {
        SetTradingPickers(m_times.Find(name));
    }
    if (opendate) {
        CheckDlgButton(m_hWnd, IDC_GD_OPEN_DATE, BST_CHECKED);
        OnOpenDate();
    }
    const int unit = UnitOf(type);
    // Reverses PeriodOf: 4320 minutes in days shows 4320 / 1440 = 3, while ticks and minutes show
    // the stored number as it is.
    SetDlgItemText(m_hWnd, IDC_GD_MULTIPLIER, std::to_string(type >= 3 ? period / unit : period).c_str());
}

void CGraphDlg::FillInstrumentsForMarket(const std::string& market) {
    const HWND instruments = GetDlgItem(IDC_GD_INSTRUMENT);
    // Redrawing is off while the list is refilled and is switched back on at the end, so a long
    // market does not repaint for each item.
    SendMessage(instruments, WM_SETREDRAW, FALSE, 0);
    SendMessage(instruments, CB_RESETCONTENT, 0, 0);
    std::map<std::string, SSecurityInfo> map;
    if (m_server) m_server->GetModel().GetInstrumentMap(market, map);
    // The list drops down as wide as its widest text, measured in the combo's font.
    int widest = 0;
    const HDC dc = GetDC(instruments);
    const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(instruments, WM_GETFONT, 0, 0));
    // The combo's font is selected into the device context for measuring, and the former font must
    // go back before the context is released.
    const HGDIOBJ old = dc && font ? SelectObject(dc, font) : nullptr;
    // The map is ordered by short name, so the items are added alphabetically by character code.
    for (const auto& [shortName, record] : map) {
        SendMessage(instruments, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shortName.c_str()));
        SIZE size{};
        if (dc && GetTextExtentPoint32(dc, shortName.c_str(), static_cast<int>(shortName.size()), &size))
            widest = std::max(widest, static_cast<int>(size.cx));
    }
    if (old) SelectObject(dc, old);
    if (dc) ReleaseDC(instruments, dc);
    SendMessage(instruments, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(widest), 0);
    SendMessage(instruments, WM_SETREDRAW, TRUE, 0);
}

// Shows the working entry's series. The grid is emptied when there is no entry, and a point and
// figure chart under edit shows just its one series, unless m_singleIndex lies beyond the list.
void CGraphDlg::FillGrid() {
    SGraphConfigInstrument* entry = WorkEntry();
    if (!entry) {
        m_grid.Grid().DeleteAllItems();
        return;
    }
    const double step = PriceStep(entry->market, entry->name);
    if (m_single && !Adding() && !m_zones.empty() && !m_zones.front().instruments.empty()) {
        auto& params = m_zones.front().instruments.front().params;
        if (m_singleIndex < static_cast<int>(params.size())) {
            m_grid.FillSingle(params[static_cast<size_t>(m_singleIndex)], step);
            return;
        }
    }
    m_grid.Fill(entry->params, entry->intervalType, m_allFields, step);
}

// ---- the controls' handlers ----

void CGraphDlg::OnMarketChanged() {
    // The market can be chosen only when the instrument can; while editing, the list merely
    // displays the entry's market.
    if (!m_chooseInstrument) return;
    const std::string code = MarketCode();
    // Picking the same market again only refills the instrument list. A new market rebuilds the
    // entry's series, since their keys and names come from that market's tables.
    if (code != m_lastMarket) {
        if (SGraphConfigInstrument* entry = WorkEntry()) {
            entry->market = code;
            if (m_server)
                RebuildSeriesList(*m_server, entry->params, code, entry->name, SelectedType(), m_pointFigure);
            // A point and figure entry keeps the styles RebuildSeriesList gave it, as the interval
            // rules would replace them.
            if (m_styleRules && !m_pointFigure) ApplyIntervalStyleRules(*entry, SelectedType(), m_fields);
            FillGrid();
        }
        m_lastMarket = code;
    }
    FillInstrumentsForMarket(code);
    const HWND instruments = GetDlgItem(IDC_GD_INSTRUMENT);
    // The first instrument is selected so that the combo does not keep one from the former market,
    // and its handler is then run by hand.
    if (SendMessage(instruments, CB_GETCOUNT, 0, 0) > 0) {
        SendMessage(instruments, CB_SETCURSEL, 0, 0);
        OnInstrumentChanged();
    }
}

void CGraphDlg::OnInstrumentChanged() {
    const std::string text = InstrumentText();
    // When choosing an instrument, only the sizes that depend on the price step change here, and
    // the entry keeps its old name. The chosen instrument is read from the combo by
    // BuildInstrumentEntry on OK.
    if (m_chooseInstrument) {
        SGraphConfigInstrument* entry = WorkEntry();
        const std::string market = entry ? entry->market : MarketCode();
        // The hours remembered for the instrument are shown only while the user has not switched
        // on hours of their own.
        if (!Checked(IDC_GD_USE_TIME)) SetTradingPickers(m_times.Find(CodeOf(market, text)));
        if (!entry) return;
        const double step = PriceStep(entry->market, CodeOf(entry->market, text));
        for (SGraphConfigParam& p : entry->params) {
            p.boxsize = 20 * step;
            p.symbolsize = step;
        }
        FillGrid();
        return;
    }
    // While editing, the controls still hold the values of the instrument being left. They are
    // written to it before m_shownInstrument moves on; afterwards ShowInstrument would overwrite
    // them.
    if (SGraphConfigInstrument* shown = WorkEntry()) ApplyToInstrument(*shown);
    const auto selection = SendMessage(GetDlgItem(IDC_GD_INSTRUMENT), CB_GETCURSEL, 0, 0);
    // In a point and figure chart the row is a position in the market's list and not in the zone,
    // so the index stays 0.
    m_shownInstrument = m_single ? 0 : static_cast<int>(std::max<LRESULT>(selection, 0));
    SGraphConfigInstrument* entry = WorkEntry();
    if (!entry) return;
    if (m_single && !m_zones.empty() && !m_zones.front().instruments.empty()) {
        // The point and figure box and symbol follow the price step of the newly picked
        // instrument: a step of 0.5 gives a box of 10.
        auto& params = m_zones.front().instruments.front().params;
        if (m_singleIndex < static_cast<int>(params.size())) {
            const double step = PriceStep(entry->market, CodeOf(entry->market, text));
            params[static_cast<size_t>(m_singleIndex)].boxsize = 20 * step;
            params[static_cast<size_t>(m_singleIndex)].symbolsize = step;
        }
    }
    if (m_server) {
        const std::string market = m_server->GetModel().GetMarket(entry->market).name;
        if (!market.empty()) m_markets.SelectMarket(market.c_str());
    }
    ShowInstrument(*entry);
}

// One interval type holds for the whole chart, so the change goes to every entry in every zone,
// and to m_work when adding. The period is not set here; it is read from the multiplier on OK or
// when another instrument is picked.
void CGraphDlg::OnIntervalChanged() {
    const int type = SelectedType();
    const HWND multiplier = GetDlgItem(IDC_GD_MULTIPLIER);
    // Ticks have no multiplier, so the field is hidden. For the other types it goes back to its
    // first entry, "1".
    ShowWindow(multiplier, type == kIntervalTicks ? SW_HIDE : SW_SHOW);
    if (type != kIntervalTicks) SendMessage(multiplier, CB_SETCURSEL, 0, 0);
    const SGraphConfigInstrument* shown = Adding() ? nullptr : WorkEntry();
    for (SGraphConfigZone& zone : m_zones)
        for (SGraphConfigInstrument& entry : zone.instruments) {
            // HideRefused comes after MoveTradesChecks, so it judges the ticks as they stand after
            // the move. The entry's own type is updated last, so the style rules are handed an
            // entry that still carries the old one.
            ApplyIntervalStyleRules(entry, type, m_fields);
            MoveTradesChecks(entry.params, type);
            HideRefused(entry, type);
            entry.intervalType = type;
        }
    if (Adding() && !m_work.instruments.empty()) {
        SGraphConfigInstrument& entry = m_work.instruments.front();
        if (!m_pointFigure) ApplyIntervalStyleRules(entry, type, m_fields);
        MoveTradesChecks(entry.params, type);
        HideRefused(entry, type);
        entry.intervalType = entry.startIntervalType = type;
    }
    if (Adding() || shown) FillGrid();
}

void CGraphDlg::OnAreaSelected() {
    // With a new window or with splitting, the series do not join an existing area, so the
    // selected text is treated as a name only.
    if (m_newWindow || m_split) {
        OnAreaTyped();
        return;
    }
    m_newZone = false;
    // The chosen row becomes the zone the new entry is appended to. While editing it also becomes
    // the zone on display.
    m_chosenZone = static_cast<int>(SendMessage(GetDlgItem(IDC_GD_AREA), CB_GETCURSEL, 0, 0));
    if (!m_chooseInstrument) {
        m_shownZone = m_chosenZone;
        m_shownInstrument = 0;
        ShowZone();
    }
}

// A typed name goes straight into the zone: m_work when adding, the shown zone when editing. When
// adding it also means a new zone, so ApplyNewChart will not append to an existing one.
void CGraphDlg::OnAreaTyped() {
    if (Adding()) m_newZone = true;
    SGraphConfigZone* zone = Adding() ? &m_work : ZoneAt(m_shownZone);
    if (zone) {
        zone->name = chartdlg::ControlText(GetDlgItem(IDC_GD_AREA));
        zone->changed = true;
    }
    if (m_chooseInstrument) m_chosenZone = -1;
}

void CGraphDlg::OnAreaDropDown() {
    // Only editing needs this: a renamed zone would still stand in the list under its old name, so
    // its row is replaced by the typed text just before the list opens.
    if (Adding()) return;
    const HWND area = GetDlgItem(IDC_GD_AREA);
    const std::string text = chartdlg::ControlText(area);
    if (text.empty() || m_shownZone < 0 || m_shownZone >= SendMessage(area, CB_GETCOUNT, 0, 0)) return;
    // The new text is inserted at the index just freed, so rows keep matching zone numbers, and
    // then selected again because deleting the row dropped the selection.
    SendMessage(area, CB_DELETESTRING, static_cast<WPARAM>(m_shownZone), 0);
    SendMessage(area, CB_INSERTSTRING, static_cast<WPARAM>(m_shownZone),
                reinterpret_cast<LPARAM>(text.c_str()));
    SendMessage(area, CB_SETCURSEL, static_cast<WPARAM>(m_shownZone), 0);
}

void CGraphDlg::OnAllFields() {
    const bool state = Checked(IDC_GD_ALL_FIELDS);
    // Nothing to do when the box already agrees with the state, for example after ShowInstrument
    // has set both.
    if (state == m_allFields) return;
    m_allFields = state;
    SGraphConfigInstrument* entry = WorkEntry();
    if (!entry) return;
    // Going back to the short list unticks the series it does not show; otherwise they would stay
    // on the chart with no row to untick them.
    if (!state)
        for (SGraphConfigParam& p : entry->params)
            if (!IsStandardSeries(p, entry->intervalType) && p.check) {
                p.check = false;
                p.changed = true;
            }
    FillGrid();
}

void CGraphDlg::OnSplit() {
    m_split = Checked(IDC_GD_SPLIT);
    const HWND area = GetDlgItem(IDC_GD_AREA);
    // Split zones get generated names in GetSplitZones, so the area field is locked. OnAreaTyped
    // still runs, to mark the zone as new.
    if (m_split) {
        ::EnableWindow(area, FALSE);
        OnAreaTyped();
        return;
    }
    ::EnableWindow(area, TRUE);
    const std::string text = chartdlg::ControlText(area);
    // Once splitting is off, the text decides: an exact match with a listed area selects that
    // zone, and other text names a new one.
    const auto index = SendMessage(area, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(text.c_str()));
    if (index >= 0) {
        SendMessage(area, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        OnAreaSelected();
    } else {
        OnAreaTyped();
    }
}

void CGraphDlg::OnNewWindow() {
    m_newWindow = Checked(IDC_GD_NEW_WINDOW);
    if (!m_newWindow) {
        // A series joining an existing chart takes over that chart's dates, so the date fields are
        // locked. A chart without zones has no dates to follow, and its fields stay open.
        if (!m_zones.empty())
            for (int id : {IDC_GD_DATE_FROM, IDC_GD_DATE_TO, IDC_GD_OPEN_DATE}) Enable(id, false);
        return;
    }
    Enable(IDC_GD_DATE_FROM, true);
    Enable(IDC_GD_OPEN_DATE, true);
    // The end date is of no use while the range is open-ended.
    Enable(IDC_GD_DATE_TO, !Checked(IDC_GD_OPEN_DATE));
    if (!m_intervalLocked) {
        Enable(IDC_GD_INTERVAL, true);
        Enable(IDC_GD_MULTIPLIER, true);
    }
    OnAreaTyped();
}

void CGraphDlg::OnOpenDate() {
    // An open end makes both end-date pickers pointless. When it is switched off, only the one
    // that belongs to the current mode comes back: the range end in range mode, the single date in
    // depth mode.
    if (Checked(IDC_GD_OPEN_DATE)) {
        Enable(IDC_GD_DATE, false);
        Enable(IDC_GD_DATE_TO, false);
    } else {
        Enable(IDC_GD_DATE_TO, Checked(IDC_GD_RANGE_MODE));
        Enable(IDC_GD_DATE, DepthMode());
    }
    OrderTradingTime(true);
}

void CGraphDlg::OnUseTime() {
    const bool on = Checked(IDC_GD_USE_TIME);
    Enable(IDC_GD_TIME_FROM, on);
    Enable(IDC_GD_TIME_TO, on);
    // Switching hours on can bring a reversed pair into force, so the order is checked here too.
    OrderTradingTime(true);
}

// Depth mode uses the day count with the single date; range mode uses the from and to dates.
// Fields of the other mode are disabled, and end dates also stay disabled while the range is open.
void CGraphDlg::OnRadio() {
    const bool depth = DepthMode(), open = Checked(IDC_GD_OPEN_DATE);
    m_depth.EnableWindow(depth);
    Enable(IDC_GD_DATE_FROM, !depth);
    Enable(IDC_GD_DATE_TO, !depth && !open);
    Enable(IDC_GD_DATE, depth && !open);
    OrderTradingTime(true);
}

// Called by the grid. It clears the ticks in the chart's zones and leaves m_work, the entry being
// added, as it is.
void CGraphDlg::UncheckZoneSeries() {
    for (SGraphConfigZone& zone : m_zones)
        for (SGraphConfigInstrument& entry : zone.instruments)
            for (SGraphConfigParam& p : entry.params) p.check = false;
}

// Leaves only the last price of the minute table ticked everywhere. While editing, the dialog then
// closes with its own result code; while adding, it stays open and turns itself into a point and
// figure dialog for a new window.
void CGraphDlg::SwitchToPointAndFigure() {
    const auto only = [](SGraphConfigInstrument& entry) {
        for (SGraphConfigParam& p : entry.params) p.check = p.key == "tabTradesMin.I_LAST";
    };
    for (SGraphConfigZone& zone : m_zones)
        for (SGraphConfigInstrument& entry : zone.instruments) only(entry);
    for (SGraphConfigInstrument& entry : m_work.instruments) only(entry);
    if (!m_chooseInstrument) {
        // The grid's handler is still on the stack: the end waits for it.
        m_ending = true;
        // The result is stored now, while the closing command is posted and arrives after the
        // grid's handler has returned. Until then m_ending makes OnControl and the grid
        // notification ignore other input, so nothing can alter the state in between.
        m_callerZones = m_zones;
        PostMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_GD_END_POINT_FIGURE, 0), 0);
        return;
    }
    // The new chart gets its own window, so the dates of the present chart no longer apply.
    m_keepChartDates = false;
    CheckDlgButton(m_hWnd, IDC_GD_NEW_WINDOW, BST_CHECKED);
    OnNewWindow();
    // Must be set before OnIntervalChanged below, which otherwise would apply the interval style
    // rules to the new entry.
    m_pointFigure = true;
    const HWND interval = GetDlgItem(IDC_GD_INTERVAL);
    if (SelectedType() == kIntervalTicks)
        SendMessage(interval, CB_SETCURSEL, 1, 0);
    else
        OnIntervalChanged();
    // The row is checked before it is deleted, so that minutes are not removed when the ticks row
    // is already gone.
    if (SendMessage(interval, CB_GETITEMDATA, 0, 0) == kIntervalTicks)
        SendMessage(interval, CB_DELETESTRING, 0, 0);
    for (int id : {IDC_GD_SPLIT, IDC_GD_NEW_WINDOW, IDC_GD_ALL_FIELDS}) Enable(id, false);
}

// ---- OK ----

void CGraphDlg::OnOK() {
    // Reads the ticks from the grid rows. A row whose first cell is not a check button, such as a
    // heading, gives null from the cast and is skipped.
    bool ticked = false;
    for (int r = 0; r < m_grid.Grid().GetItemCount(); ++r)
        if (auto* tick =
                dynamic_cast<CPropertyCheckButtonItem*>(m_grid.Grid().GetProperty(r, CSeriesGrid::kColCheck)))
            ticked = ticked || tick->IsChecked();
    if (!ticked) {
        chartdlg::ShowErrorById(m_hWnd, IDS_GD_NO_SERIES);
        return;
    }
    if (InstrumentText().empty()) {
        chartdlg::ShowErrorById(m_hWnd, IDS_GD_NO_INSTRUMENT);
        return;
    }
    // Ticks have no multiplier, so the hidden field is not checked for them. Each failed check
    // shows its message and leaves the dialog open with nothing applied.
    int multiplier = 0;
    if (SelectedType() != kIntervalTicks && !ReadMultiplier(multiplier)) {
        chartdlg::ShowErrorById(m_hWnd, IDS_GD_BAD_MULTIPLIER);
        return;
    }
    const int type = SelectedType();
    // A last pass after the checks, so no ticked series that the final interval cannot draw is
    // handed back.
    for (SGraphConfigZone& zone : m_zones)
        for (SGraphConfigInstrument& entry : zone.instruments) HideRefused(entry, type);
    if (Adding())
        ApplyNewChart();
    else
        ApplyEdit();
    // The caller's list changes only at this point, once everything has been applied to m_zones.
    m_callerZones = m_zones;
    EndDialog(IDOK);
}

// Only the instrument on display needs applying: OnInstrumentChanged has already written the
// others as the user moved away from them.
void CGraphDlg::ApplyEdit() {
    if (SGraphConfigInstrument* entry = WorkEntry()) {
        entry->seriesChanged = true;
        ApplyToInstrument(*entry);
    }
}

// Writes the controls into e and spreads the chart-wide settings over all entries. e must be an
// element of m_zones, as the loops compare addresses to leave it out. Differences are judged
// against the old values, so each comparison must come before the assignment that overwrites them.
void CGraphDlg::ApplyToInstrument(SGraphConfigInstrument& e) {
    // In a point and figure chart the combo can name another instrument, and the entry takes its
    // code.
    if (m_single) e.name = e.seccode = CodeOf(e.market, InstrumentText());
    const int type = SelectedType();
    int multiplier = 1;
    ReadMultiplier(multiplier);
    const int period = PeriodOf(type, multiplier);
    // True when the interval crosses between ticks, type 1, and timed bars, type 2 and up. That,
    // or a different time grid step, marks the entries that show trades, since their data depends
    // on the interval.
    const bool classChanged = (e.intervalType >= 2 && type == 1) || (e.intervalType == 1 && type >= 2);
    if (classChanged || GetTimeGridStep(e.intervalPeriod) != GetTimeGridStep(period))
        for (SGraphConfigZone& zone : m_zones)
            for (SGraphConfigInstrument& x : zone.instruments)
                if (ShowsFrom(x, "tabTradesMin") || ShowsFrom(x, "tabAllTrades")) x.intervalChanged = true;
    const int depth = Depth();
    const int usetime = Checked(IDC_GD_USE_TIME) ? 1 : 0;
    const int timefrom = PickerMinutes(IDC_GD_TIME_FROM), timeto = PickerMinutes(IDC_GD_TIME_TO);
    // Remembered by instrument, so the same hours come up the next time it is shown.
    m_times.Store(e.name, usetime != 0, timefrom, timeto);
    const auto reload = [](SGraphConfigInstrument& x) {
        x.seriesChanged = x.intervalChanged = true;
        if (!x.params.empty()) x.params.front().changed = true;
    };
    // Interval and depth belong to the whole chart. Trading hours belong to an instrument, so they
    // go only to other entries of the same name; e is left out because its old hours are still
    // needed below.
    for (SGraphConfigZone& zone : m_zones)
        for (SGraphConfigInstrument& x : zone.instruments) {
            if (x.intervalType != type || x.intervalPeriod != period) x.seriesChanged = true;
            x.intervalType = type;
            x.intervalPeriod = period;
            if (x.historyDays != depth) {
                x.historyDays = depth;
                reload(x);
            }
            if (x.name == e.name && &x != &e) {
                if (x.usetime != usetime) reload(x);
                x.usetime = usetime;
                if (usetime) {
                    if (x.timefrom != timefrom || x.timeto != timeto) reload(x);
                    x.timefrom = timefrom;
                    x.timeto = timeto;
                }
            }
        }
    // A change of the hours matters only while they are in use, but switching them on or off
    // counts in either direction.
    if (e.usetime != usetime || (usetime && (e.timefrom != timefrom || e.timeto != timeto)))
        e.seriesChanged = true;
    e.intervalPeriod = period;
    e.intervalType = type;
    e.historyDays = depth;
    const bool open = Checked(IDC_GD_OPEN_DATE);
    TimeValue from = 0, to = 0;
    if (DepthMode()) {
        // With no open end, a depth of 5 ending on the 10th starts at midnight on the 6th, four
        // days back, and ends with the last second of the 10th. A depth of 0 or 1 covers just the
        // chosen day.
        from = open ? GetDayStart(PickerTime(IDC_GD_DATE_FROM))
                    : GetDayStart(PickerTime(IDC_GD_DATE) -
                                  static_cast<TimeValue>(std::max(depth - 1, 0)) * kSecondsPerDay);
        to = DayEnd(PickerTime(IDC_GD_DATE));
    } else {
        from = GetDayStart(PickerTime(IDC_GD_DATE_FROM));
        to = open ? DayEnd(PickerTime(IDC_GD_DATE)) : DayEnd(PickerTime(IDC_GD_DATE_TO));
    }
    e.opendate = open ? 1 : 0;
    e.usetime = usetime;
    // With hours switched off, the stored ones are left as they were.
    if (usetime) {
        e.timefrom = timefrom;
        e.timeto = timeto;
    }
    for (SGraphConfigZone& zone : m_zones)
        for (SGraphConfigInstrument& x : zone.instruments) {
            // Compared by day, so a stored time within the same day does not count as a change.
            // This loop also visits e, whose from and to still hold the old range at this point.
            if (GetDayStart(x.from) != GetDayStart(from) || GetDayStart(x.to) != GetDayStart(to) ||
                x.opendate != e.opendate)
                x.intervalChanged = true;
        }
    // A series shown now that was hidden when the dialog opened needs its history.
    for (const SGraphConfigZone& zone : m_copy)
        for (const SGraphConfigInstrument& old : zone.instruments) {
            // m_copy holds the ticks as they were at opening. A ticked series that was unticked
            // there, or absent, sets intervalChanged.
            if (old.ModelName() != e.ModelName()) continue;
            for (const SGraphConfigParam& p : e.params) {
                if (!p.check) continue;
                const auto before = std::find_if(old.params.begin(), old.params.end(),
                                                 [&](const SGraphConfigParam& o) { return o.key == p.key; });
                if (before == old.params.end() || !before->check) e.intervalChanged = true;
            }
        }
    e.from = static_cast<int>(from);
    e.to = static_cast<int>(to);
    for (SGraphConfigZone& zone : m_zones)
        for (SGraphConfigInstrument& x : zone.instruments) {
            // All entries get one common range, so the series on the chart stay on the same time
            // axis.
            x.opendate = e.opendate;
            x.from = e.from;
            x.to = e.to;
            x.seriesChanged = true;
        }
    const double step = PriceStep(e.market, e.name);
    for (SGraphConfigParam& p : e.params) {
        // The mark is cleared on each series first, because MarkVolumeCompanion goes over the
        // finished list afterwards.
        p.onlycreate = false;
        const std::string field = SplitSourceFieldKey(p.key);
        if (field == "I_LAST" || field == "I_BID" || field == "I_ASK") p.precision = GetDecimalPlaces(step);
    }
    MarkVolumeCompanion(e.params);
}

void CGraphDlg::ApplyNewChart() {
    // With splitting on, this ends in OnAreaTyped, which makes the zone a new one and takes its
    // name from the area field.
    if (m_split) OnSplit();
    // An existing area was chosen, so the new entry is appended to it and no zone is added.
    if (!m_newZone) {
        BuildInstrumentEntry(m_chosenZone, true);
        return;
    }
    // The new zone goes to the end of the list first, because BuildInstrumentEntry finds it there
    // through index -1.
    m_zones.push_back(m_work);
    BuildInstrumentEntry(-1, false);
    // For a separate window the finished zone is taken out of this chart again and kept in m_work,
    // from where GetNewZone hands it out.
    if (m_newWindow) {
        m_work = std::move(m_zones.back());
        m_zones.pop_back();
    }
}

// Builds the new entry from the controls. With append set it joins an existing zone beside the
// others; otherwise it replaces the template entry that came with the copy of m_work. The
// chart-wide settings are also pushed to the entries already there.
void CGraphDlg::BuildInstrumentEntry(int zoneIndex, bool append) {
    SGraphConfigZone* zone = ZoneAt(zoneIndex);
    if (!zone) return;
    const std::string text = InstrumentText(), market = MarketCode();
    SGraphConfigInstrument n;
    // If no market is selected, the template's market is used, so the code lookup still has one to
    // work with.
    n.market = market.empty() && !m_work.instruments.empty() ? m_work.instruments.front().market : market;
    // The entry names the instrument by its code, as the server's tables do; the combo shows its text.
    n.seccode = n.name = CodeOf(n.market, text);
    const std::string& code = n.name;
    n.seriesChanged = true;
    const int type = SelectedType();
    // Stays 1 if the field cannot be read, as with ticks when the hidden field is empty.
    int multiplier = 1;
    ReadMultiplier(multiplier);
    n.intervalType = n.startIntervalType = type;
    n.intervalPeriod = PeriodOf(type, multiplier);
    n.historyDays = Depth();
    n.usetime = Checked(IDC_GD_USE_TIME) ? 1 : 0;
    n.opendate = Checked(IDC_GD_OPEN_DATE) ? 1 : 0;
    n.timefrom = PickerMinutes(IDC_GD_TIME_FROM);
    n.timeto = PickerMinutes(IDC_GD_TIME_TO);
    m_times.Store(code, n.usetime != 0, n.timefrom, n.timeto);
    for (SGraphConfigZone& z : m_zones)
        for (SGraphConfigInstrument& x : z.instruments) {
            // Compared before the assignments below overwrite the old values. Hours count only for
            // entries of the same instrument, and their times only while hours are in use.
            const bool differs =
                x.opendate != n.opendate || x.intervalPeriod != n.intervalPeriod ||
                x.intervalType != n.intervalType || x.historyDays != n.historyDays ||
                (x.name == code && (x.usetime != n.usetime ||
                                    (n.usetime && (x.timefrom != n.timefrom || x.timeto != n.timeto))));
            x.opendate = n.opendate;
            x.intervalPeriod = n.intervalPeriod;
            x.intervalType = n.intervalType;
            x.historyDays = n.historyDays;
            if (x.name == code) {
                x.usetime = n.usetime;
                if (n.usetime) {
                    x.timefrom = n.timefrom;
                    x.timeto = n.timeto;
                }
            }
            if (differs) x.seriesChanged = true;
        }
    // An entry joining this chart takes the dates and depth it had when the dialog opened. A new
    // window follows the pickers instead.
    if (m_keepChartDates && !m_newWindow) {
        n.from = m_chartDates.from;
        n.to = m_chartDates.to;
        n.timefrom = m_chartDates.timefrom;
        n.timeto = m_chartDates.timeto;
        n.usetime = m_chartDates.usetime;
        n.historyDays = m_chartDates.historyDays;
    } else if (DepthMode()) {
        n.from = static_cast<int>(GetDayStart(PickerTime(IDC_GD_DATE)));
        n.to = static_cast<int>(DayEnd(PickerTime(IDC_GD_DATE)));
    } else {
        n.from = static_cast<int>(GetDayStart(PickerTime(IDC_GD_DATE_FROM)));
        n.to = static_cast<int>(DayEnd(PickerTime(IDC_GD_DATE_TO)));
    }
    n.opendate = Checked(IDC_GD_OPEN_DATE) ? 1 : 0;
    // The hours are read once more because the branch above may have replaced them with those from
    // opening; what the user has ticked now decides.
    n.usetime = Checked(IDC_GD_USE_TIME) ? 1 : 0;
    if (n.usetime) {
        n.timefrom = PickerMinutes(IDC_GD_TIME_FROM);
        n.timeto = PickerMinutes(IDC_GD_TIME_TO);
    }
    // An appended entry takes its series from the template in m_work. A new zone already holds a
    // copy of that template, so its first entry is the source.
    const std::vector<SGraphConfigParam>* source = nullptr;
    if (append && !m_work.instruments.empty())
        source = &m_work.instruments.front().params;
    else if (!append && !zone->instruments.empty())
        source = &zone->instruments.front().params;
    if (source) n.params = *source;
    const double step = PriceStep(n.market, code);
    for (SGraphConfigParam& p : n.params) {
        p.onlycreate = false;
        const std::string field = SplitSourceFieldKey(p.key);
        if (field == "I_LAST" || field == "I_BID" || field == "I_ASK") p.precision = GetDecimalPlaces(step);
    }
    MarkVolumeCompanion(n.params);
    if (append) {
        zone->instruments.push_back(std::move(n));
    } else if (zone->instruments.empty()) {
        // A template without instruments leaves the new zone empty, so there is nothing to replace
        // and the entry is added.
        zone->instruments.push_back(std::move(n));
    } else {
        n.intervalChanged = false;
        zone->instruments.front() = std::move(n);
    }
}

// ---- results ----

bool CGraphDlg::GetNewZone(SGraphConfigZone*& zone) {
    // The pointer leads to a member, so it is good only while the dialog object lives. Without a
    // new window it is null and the result is false.
    zone = m_newWindow ? &m_work : nullptr;
    return m_newWindow;
}

// Turns the zone just built into one zone for each ticked series of its first instrument. True
// means that splitting was asked for, even when nothing was appended. It works on a copy, so
// neither m_work nor m_callerZones changes.
bool CGraphDlg::GetSplitZones(GraphConfig& out) const {
    if (!m_split) return false;
    if (!m_newWindow && m_callerZones.empty()) return true;
    SGraphConfigZone source = m_newWindow ? m_work : m_callerZones.back();
    // Numbers start at 0 in a new window, otherwise at the position of the last zone: with three
    // zones the first name gets 2.
    int number = m_newWindow ? 0 : static_cast<int>(m_callerZones.size()) - 1;
    if (source.instruments.empty()) return true;
    // Used as a snprintf format below, so the text must hold exactly one integer placeholder.
    const std::string format = platform::ui::LoadStringText(IDS_CHART_ZONE_NAME);
    for (size_t k = 0; k < source.instruments.front().params.size(); ++k) {
        if (!source.instruments.front().params[k].check) continue;
        SGraphConfigZone zone;
        zone.servertype = source.servertype;
        zone.instruments = source.instruments;
        zone.changed = source.changed;
        char name[128];
        std::snprintf(name, sizeof name, format.c_str(), number++);
        zone.name = name;
        auto& params = zone.instruments.front().params;
        // Together with the unticking of params[k] in source further down, this leaves one tick
        // for each zone. With series 0 and 2 ticked, the first zone clears 2; series 0 is then
        // cleared in source, so the second zone has only 2.
        for (size_t j = k + 1; j < params.size(); ++j) params[j].check = false;
        // A hidden I_LASTVOLLOT is marked onlycreate unless I_LAST of the same table was met
        // hidden before it. This relies on I_LAST standing ahead of I_LASTVOLLOT in the list.
        bool allLastHidden = false, minLastHidden = false;
        for (SGraphConfigParam& p : params) {
            if (p.check) continue;
            if (p.key == "tabAllTrades.I_LAST") allLastHidden = true;
            if (p.key == "tabTradesMin.I_LAST") minLastHidden = true;
            if (p.key == "tabAllTrades.I_LASTVOLLOT" && !allLastHidden) p.onlycreate = true;
            if (p.key == "tabTradesMin.I_LASTVOLLOT" && !minLastHidden) p.onlycreate = true;
        }
        source.instruments.front().params[k].check = false;
        out.push_back(std::move(zone));
    }
    return true;
}

// ---- messages ----

bool CGraphDlg::OnControl(WORD id, WORD code) {
    // While the dialog waits for its posted end, other commands, OK and Cancel included if they
    // arrive here, are swallowed.
    if (m_ending && id != IDC_GD_END_POINT_FIGURE) return true;
    switch (id) {
        case IDC_GD_END_POINT_FIGURE:
            EndDialog(kPointFigureResult);
            return true;
        case IDC_GD_AREA:
            if (code == CBN_SELCHANGE) OnAreaSelected();
            if (code == CBN_EDITCHANGE) OnAreaTyped();
            if (code == CBN_DROPDOWN) OnAreaDropDown();
            return true;
        case IDC_GD_MARKET:
            if (code == CBN_SELCHANGE) OnMarketChanged();
            return true;
        case IDC_GD_INSTRUMENT:
            if (code == CBN_SELCHANGE) OnInstrumentChanged();
            return true;
        case IDC_GD_INTERVAL:
            if (code == CBN_SELCHANGE) OnIntervalChanged();
            return true;
        case IDC_GD_MULTIPLIER:
            // Only marks the entry; the number itself is read and checked later. When choosing an
            // instrument the new entry is marked as changed anyway.
            if ((code == CBN_SELCHANGE || code == CBN_EDITCHANGE) && !m_chooseInstrument)
                if (SGraphConfigInstrument* entry = WorkEntry()) entry->seriesChanged = true;
            return true;
        case IDC_GD_DEPTH:
            // Changing the depth can turn a range of several days into one day, for which the
            // hours must be in order.
            if (code == EN_CHANGE) OrderTradingTime(true);
            return true;
        case IDC_GD_DEPTH_MODE:
        case IDC_GD_RANGE_MODE:
            if (code == BN_CLICKED) OnRadio();
            return true;
        case IDC_GD_OPEN_DATE:
            if (code == BN_CLICKED) OnOpenDate();
            return true;
        case IDC_GD_USE_TIME:
            if (code == BN_CLICKED) OnUseTime();
            return true;
        case IDC_GD_ALL_FIELDS:
            if (code == BN_CLICKED) OnAllFields();
            return true;
        case IDC_GD_SPLIT:
            if (code == BN_CLICKED) OnSplit();
            return true;
        case IDC_GD_NEW_WINDOW:
            if (code == BN_CLICKED) OnNewWindow();
            return true;
        default:
            return false;
    }
}

BOOL CGraphDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     LRESULT& result) {
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && static_cast<int>(header->idFrom) == IDC_GD_GRID && header->code == PNM_ITEMCHANGED) {
            // The switch to point and figure starts inside this call, so further grid changes are
            // ignored once the dialog is ending.
            if (!m_ending) m_grid.OnPropertyChanged();
            result = 0;
            return TRUE;
        }
        if (header && header->code == DTN_DATETIMECHANGE) {
            const int id = static_cast<int>(header->idFrom);
            if (id == IDC_GD_DATE_FROM) {
                // The chosen start becomes the earliest end date, so the range cannot be reversed;
                // now stays the latest.
                SYSTEMTIME limits[2] = {ToLocal(PickerTime(IDC_GD_DATE_FROM)), ToLocal(m_clock())};
                SendMessage(GetDlgItem(IDC_GD_DATE_TO), DTM_SETRANGE, GDTR_MIN | GDTR_MAX,
                            reinterpret_cast<LPARAM>(limits));
            } else if (id == IDC_GD_DATE_TO) {
                // The chosen end likewise becomes the latest start date. The first element is
                // ignored, as only the upper limit is set.
                SYSTEMTIME limits[2] = {{}, ToLocal(PickerTime(IDC_GD_DATE_TO))};
                SendMessage(GetDlgItem(IDC_GD_DATE_FROM), DTM_SETRANGE, GDTR_MAX,
                            reinterpret_cast<LPARAM>(limits));
            }
            // The picker the user has just moved keeps its value and the other one follows. A
            // changed date may also have made the range a single day, so the order is checked for
            // dates too.
            if (id == IDC_GD_TIME_FROM || id == IDC_GD_TIME_TO)
                OrderTradingTime(id == IDC_GD_TIME_FROM);
            else
                OrderTradingTime(true);
            result = 0;
            return TRUE;
        }
    }
    if (message == WM_DESTROY) {
        // The depth field is released while its window still exists; the destructor would be too
        // late for that.
        SaveTimeIntervals();
        m_depth.UnsubclassWindow(true);
    }
    return CChartDialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}
