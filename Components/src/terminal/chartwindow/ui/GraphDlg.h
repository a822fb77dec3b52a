#pragma once
// "Добавление графиков" and "Редактирование графиков": what a chart shows of one instrument. The user
// picks the market and the instrument (adding), the interval and its multiplier, the history by a
// depth or a range of dates, the daily trading time, and in the series grid which series are drawn
// and how; the split and new-window choices say where the new series go. The dialog edits a working
// copy of the chart's zones and writes it back on OK, so that Cancel leaves the chart as it was.

#include <functional>
#include <memory>
#include <string>

#include "terminal/chartwindow/GraphConfig.h"
#include "terminal/chartwindow/GraphTemplate.h"
#include "terminal/chartwindow/TradingTimes.h"
#include "terminal/charts/ui/DialogLayout.h"
#include "terminal/chartwindow/ui/SeriesGrid.h"
#include "terminal/controls/ui/EditEx.h"
#include "terminal/dialogs/ui/MarketsTreeCombo.h"
#include "terminal/foundation/TimeHelpers.h"

class CServerController;

// The series of the market's quotes, all-trades and minute tables for the instrument, with the ticks
// and looks of the series the list held before, sorted for the interval.
void RebuildSeriesList(CServerController& server, std::vector<SGraphConfigParam>& series,
                       const std::string& market, const std::string& code, int intervalType,
                       bool pointFigure);

class CGraphDlg : public chartdlg::CChartDialog {
public:
    enum EMode { kAdding = 1, kEditing = 2 };
    // The run's end when the user chose the point-and-figure style while editing.
    static constexpr INT_PTR kPointFigureResult = 4;

    // `server` gives the markets, instruments and tables (null: none); the trading times are read
    // from and written to `timeIntervalsPath` (empty: the program's "timeintervals.xml").
    CGraphDlg(int mode, GraphConfig& zones, bool chooseInstrument, bool pointFigure, bool intervalLocked,
              CServerController* server = nullptr, std::string timeIntervalsPath = {});
    ~CGraphDlg() override;

    void SetFieldDefaults(const SGraphFieldSettings& fields) { m_fields = fields; }
    void SetZoneIndex(int index) { m_shownZone = index; }
    void SetInstrumentIndex(int index) { m_givenInstrument = index; }
    // The new-window choice the run starts with.
    void SetNewWindow(bool on) { m_newWindow = on; }
    // IDOK, IDCANCEL or kPointFigureResult. Only IDOK and kPointFigureResult change the caller's
    // list; after IDCANCEL in adding mode it has lost the zone the caller appended for the run.
    INT_PTR DoModal(HWND owner = GetActiveWindow());

    // -1: a new zone; else the zone that receives the new instrument.
    int GetZoneIndex() const { return m_chosenZone; }
    // The new-window flag; the zone for the new window, which lives in the dialog.
    bool GetNewZone(SGraphConfigZone*& zone);
    // The split flag; one zone per shown series of the new zone is appended to `out`.
    bool GetSplitZones(GraphConfig& out) const;
    bool IsPointAndFigure() const { return m_pointFigure; }
    bool SaveTimeIntervals() const;
    const CTradingTimes& GetTradingTimes() const { return m_times; }
    // The series grid, whose cells the user edits.
    CSeriesGrid& GetSeriesGrid() { return m_grid; }

    // The clock of the date limits and of "today"; the system's unless a test sets another.
    std::function<TimeValue()> m_clock;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    bool OnControl(WORD id, WORD code) override;
    void OnOK() override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    struct SDates {
        int from = -1, to = -1, timefrom = 0, timeto = 0, usetime = 0, historyDays = 0;
    };

    bool Adding() const { return m_mode == kAdding; }
    SGraphConfigZone* ZoneAt(int index);
    // The entry the controls show: the working zone's in adding mode, else the shown zone's.
    SGraphConfigInstrument* WorkEntry();
    int SelectedType() const;
    // The typed multiplier; false for a text that is not a whole number.
    bool ReadMultiplier(int& multiplier) const;
    int PeriodOf(int type, int multiplier) const;
    int Depth() const;
    bool DepthMode() const;
    bool Checked(int id) const;
    void Enable(int id, bool on);
    std::string InstrumentText() const;
    std::string MarketCode() const;
    double PriceStep(const std::string& market, const std::string& code) const;
    // The code the server knows the instrument of that text (its short name) by, and back.
    std::string CodeOf(const std::string& market, const std::string& text) const;
    std::string TextOf(const std::string& market, const std::string& code) const;

    TimeValue PickerTime(int id) const;
    void SetPickerTime(int id, TimeValue t);
    int PickerMinutes(int id) const;
    void SetTradingPickers(const STradingTime* time);
    void LimitPickers();
    bool CoversOneDay() const;
    void OrderTradingTime(bool endFollows);

    void FillGrid();
    void FillInstrumentsForMarket(const std::string& market);
    void ShowWorkingZone();
    void ShowZone();
    void ShowInstrument(const SGraphConfigInstrument& entry);
    void OnMarketChanged();
    void OnInstrumentChanged();
    void OnIntervalChanged();
    void OnAreaSelected();
    void OnAreaTyped();
    void OnAreaDropDown();
    void OnAllFields();
    void OnSplit();
    void OnNewWindow();
    void OnOpenDate();
    void OnUseTime();
    void OnRadio();
    void SwitchToPointAndFigure();
    void UncheckZoneSeries();

    void ApplyEdit();
    void ApplyToInstrument(SGraphConfigInstrument& entry);
    void ApplyNewChart();
    void BuildInstrumentEntry(int zone, bool append);

    int m_mode;
    GraphConfig& m_callerZones;
    // The list the dialog edits; written back to the caller's on OK.
    GraphConfig m_zones;
    // The list as it was when the dialog opened, for series shown since.
    GraphConfig m_copy;
    bool m_chooseInstrument;
    bool m_newZone;
    bool m_allFields = false, m_split = false, m_newWindow = false, m_keepChartDates = false;
    bool m_pointFigure, m_intervalLocked;
    SGraphConfigZone m_work;
    int m_shownZone, m_shownInstrument = -1, m_chosenZone = -1, m_givenInstrument = -1;
    SDates m_chartDates;
    std::string m_lastMarket;
    bool m_styleRules = true, m_single = false;
    int m_singleIndex = 0;
    SGraphFieldSettings m_fields;
    CTradingTimes m_times;
    std::string m_timesPath;
    CServerController* m_server;
    CSeriesGrid m_grid;
    CMarketsTreeCombo m_markets;
    CEditEx m_depth;
    bool m_ending = false;
    bool m_tookCallerZone = false;
};
