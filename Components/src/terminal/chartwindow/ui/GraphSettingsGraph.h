#pragma once
// "Графики", the chart settings sheet's series page over a template: the default interval, period and
// history depth of new charts, and per series field of the server's quotes, all-trades and minute
// tables its colours, width, style and value axis, with one row for every other field. A preview
// draws a sample series in the selected row's look and the look page's chart look. The page edits a
// copy; the sheet's OK commits it into the template.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/property/PropertyGrid.h"
#include "terminal/chartwindow/GraphTemplate.h"
#include "terminal/chartwindow/ui/GraphSettingsLook.h"
#include "terminal/controls/ui/EditEx.h"

class CServerController;

// Field acronym → caption, in byte order of the acronyms.
using FieldCaptions = std::map<std::string, std::string>;

// The numeric fields of the server's quotes, all-trades and minute tables, in that order of tables (a
// name keeps its first caption); the minute tables' low, high and open are left out.
FieldCaptions BuildFieldCaptions(CServerController& server);

class CGraphSettingsGraph : public CChartPreviewPage {
public:
    // The chart look the preview takes (the look page's working one), or null.
    using LookSource = std::function<const QvGraph::SGraphSettings*()>;

    // `templateName` is the sheet's, edited here; `fields` are written only by CommitFieldSettings.
    CGraphSettingsGraph(std::string& templateName, int mode, SGraphFieldSettings& fields, LookSource look,
                        FieldCaptions captions);

    void CommitFieldSettings();

    const SGraphFieldSettings& GetWorkingSettings() const { return m_working; }
    CPropertyGridCtrl& GetGrid() { return m_grid; }
    // The sample points the preview holds.
    int GetPreviewPointCount() const;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    bool OnSetActive() override;
    LRESULT OnApply() override;
    BOOL OnNotify(int id, NMHDR* header, LRESULT& result) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    // A choice list of a cell: its texts and the code of each.
    struct SChoices {
        std::vector<std::string> texts;
        std::vector<int> codes;
    };
    // Which entry a grid row edits: one of the working entries by index, the default entry, or none
    // yet (the field shows the default look until a cell of it changes).
    static constexpr int kNoEntry = -2;
    static constexpr int kDefaultEntry = -1;
    struct SRow {
        std::string field;
        std::string caption;
        int entry = kNoEntry;
        const SChoices* styles = nullptr;
    };

    int SelectedInterval() const;
    SGraphFieldEntry* EntryOf(const SRow& row);
    int ChosenCode(int row, int column, const SChoices& choices) const;
    void FillGrid();
    void AddRow(SRow row, const SGraphFieldEntry& look, const SChoices& styles, int defaultStyle);
    void OnItemChanged();
    void OnIntervalChanged();
    void OnPeriodText(const std::string& text);
    void RebuildPreview();

    SGraphFieldSettings& m_target;
    SGraphFieldSettings m_working;
    LookSource m_look;
    FieldCaptions m_captions;
    bool m_allFields = false;
    SChoices m_volumeStyles, m_lineStyles, m_barStyles, m_axes;
    std::vector<SRow> m_rows;
    CEditEx m_depthEdit;
    CPropertyGridCtrl m_grid;
};
