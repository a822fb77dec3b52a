#pragma once
// The series of one instrument entry in the chart dialog's property grid: a row per series with its
// tick, title, colours, style, value axis and point-and-figure and market-profile numbers. Every
// change of a cell is written straight into the series entry its row carries.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/property/PropertyGrid.h"
#include "terminal/chartwindow/GraphConfig.h"

class CSeriesGrid {
public:
    // The grid's columns.
    enum { kColCheck, kColField, kColColor, kColStyle, kColAxis, kColXO, kColMP, kColumns };

    // A choice list of a cell: its texts and the code of each.
    struct SChoices {
        std::vector<std::string> texts;
        std::vector<int> codes;
    };

    // `language`: 1 English, any other Russian.
    CSeriesGrid(int language, bool pointFigureDialog, bool addingMode);

    // Takes over the dialog's list view and inserts the columns.
    void Attach(HWND listView);
    CPropertyGridCtrl& Grid() { return m_grid; }

    // Sorts the list for the interval and makes its rows; the price step goes to the parameter cells.
    void Fill(std::vector<SGraphConfigParam>& series, int intervalType, bool allFields, double priceStep);
    // The one row of a point-and-figure chart being edited when another instrument is picked.
    void FillSingle(SGraphConfigParam& series, double priceStep);

    // The grid's change notification for the current cell.
    void OnPropertyChanged();

    // In a point-and-figure dialog, a ticked row hides every series of the caller's zones first.
    std::function<void()> uncheckZoneSeries;
    // Style "XO" chosen for a series: the dialog switches to a point-and-figure chart.
    std::function<void(SGraphConfigParam&)> switchToPointFigure;

    // The texts of the lists, for the dialog and the tests.
    const SChoices& StyleChoices(const SGraphConfigParam& series, int intervalType) const;
    const SChoices& AxisChoices() const { return m_axes; }

private:
    IProperty* MakeColorItem(const SGraphConfigParam& series) const;
    IProperty* MakeXOItem(const SGraphConfigParam& series) const;
    IProperty* MakeMPCell(const SGraphConfigParam& series) const;
    IProperty* MakeList(const char* name, const SChoices& choices, int selectedCode) const;
    void AddRow(SGraphConfigParam& series, const std::string& title, const SChoices& styles, bool single);
    void ReplaceGridProperty(int row, int column, IProperty* item);
    SGraphConfigParam* SeriesOfRow(int row) const;
    // The code of the entry chosen in a list cell; 0 for none.
    int ChosenCode(int row, int column, const SChoices& choices) const;
    void SetMPWidth(bool wide);

    CPropertyGridCtrl m_grid;
    bool m_pointFigure;
    bool m_adding;
    SChoices m_listA, m_listB, m_listC, m_listD, m_listE, m_axes;
    // The style list each row offers, by row.
    std::vector<const SChoices*> m_rowStyles;
    int m_intervalType = kIntervalMinutes;
    double m_priceStep = 0;
};
