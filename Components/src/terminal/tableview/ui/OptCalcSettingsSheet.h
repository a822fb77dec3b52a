#pragma once
// The option desk's settings sheet over a calculator template: "Вид окна", the look of the desk's five
// areas with a preview list painted in the look being edited, and "Столбцы", the column sets of the
// four calculator tables. Opened for a calculator window's own template (mode 0, or 3 on the columns
// page) or for a stored template to edit (1) or to make (2). The pages edit working copies; only OK
// writes them into the template. GUI thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "terminal/controls/ui/ColoredButton.h"
#include "terminal/controls/ui/EditEx.h"
#include "terminal/controls/ui/HeaderCtrlEx.h"
#include "terminal/templates/OptCalcTemplate.h"
#include "terminal/templates/ui/TemplateSettingsSheet.h"

struct NMLVCUSTOMDRAW;
namespace QvMeta {
class CCatalog;
}

// The window's own template opened on its columns page.
constexpr int kOptCalcSheetOwnColumns = 3;

// What the font buttons open: the system dialog, or a test's answer.
using OptCalcFontChooser = std::function<bool(HWND owner, LOGFONT& font, COLORREF& colour)>;

// The area a table name opens on: futures 0, options 1, "QUOTES" 2, portfolio 3, any other 4.
int OptCalcAreaOfTable(const std::string& table);

class COptCalcSettingsSheet;

class COptCalcSettingsWindow : public platform::ui::PropertyPage {
public:
    static constexpr int kColorCount = 11;

    // `records` are the template's five area records.
    COptCalcSettingsWindow(COptCalcSettingsSheet& sheet, int mode, std::vector<SOptCalcViewSettings>& records,
                           std::string table);
    ~COptCalcSettingsWindow() override;

    // Writes the edited fields into the owner's records and gives them their kinds.
    void Apply();
    const std::vector<SOptCalcViewSettings>& GetWorkingCopy() const { return m_working; }
    int GetArea() const { return m_area; }
    int GetSubSettings() const { return m_sub; }
    void SetFontChooser(OptCalcFontChooser chooser) { m_chooseFont = std::move(chooser); }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL OnNotify(int id, NMHDR* header, LRESULT& result) override;
    bool OnSetActive() override;

private:
    SOptCalcViewSettings& Record() { return m_working[static_cast<size_t>(m_area)]; }
    SOptCalcSubSettings& Sub();
    void SelectArea(int area);
    void ShowArea();
    void LoadSubControls();
    void ReadChecks();
    void ReadColors();
    void EnableDependents();
    void BuildPreview();
    void DeletePreviewObjects();
    LRESULT OnPreviewCustomDraw(NMLVCUSTOMDRAW& draw);

    COptCalcSettingsSheet& m_sheet;
    int m_mode;
    std::vector<SOptCalcViewSettings>& m_records;
    std::vector<SOptCalcViewSettings> m_working;
    std::string m_table;
    int m_area = 0;
    int m_sub = 0;
    CEditEx m_name;
    CColorSelectControl m_colors[kColorCount];
    CHeaderCtrlEx m_header;
    HFONT m_fonts[6] = {};  // row, even, rise, fall, unchanged, list
    HPEN m_hGridPen = nullptr;
    HPEN m_vGridPen = nullptr;
    OptCalcFontChooser m_chooseFont;
};

class COptCalcSettingsColumns : public platform::ui::PropertyPage {
public:
    // The four calculator tables in the table list's order.
    static const std::vector<std::string>& Tables();

    // The catalog (may be null) names the acronyms.
    COptCalcSettingsColumns(COptCalcSettingsSheet& sheet, int mode,
                            const std::map<std::string, SOptCalcColumnSet>& sets, std::string table,
                            const QvMeta::CCatalog* catalog);

    // The check boxes taken, the whole working map.
    std::map<std::string, SOptCalcColumnSet> GetColumns();
    const std::string& GetCurrentTable() const { return m_table; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    bool OnSetActive() override;

private:
    void FillList();
    void TakeChecks();
    void Move(int by);
    int SelectedItem() const;

    COptCalcSettingsSheet& m_sheet;
    int m_mode;
    std::map<std::string, SOptCalcColumnSet> m_working;
    std::string m_table;
    const QvMeta::CCatalog* m_catalog;
    CEditEx m_name;
};

class COptCalcSettingsSheet : public CTemplateSettingsSheet {
public:
    // `table` is the table of the window the sheet is opened for; in mode 2 the template is reset and
    // named "Новый шаблон N" with the first N from 1 that `names` (null: the store's) does not hold.
    COptCalcSettingsSheet(int mode, COptCalcTemplateData& data, const std::vector<std::string>* names,
                          const char* caption, const std::string& table, const QvMeta::CCatalog* catalog);
    ~COptCalcSettingsSheet() override;

    COptCalcSettingsWindow& GetWindowPage() { return *m_window; }
    // Null where the sheet shows no columns: the quotes' own settings.
    COptCalcSettingsColumns* GetColumnsPage() { return m_columns.get(); }
    // The area the look page showed last.
    int GetRememberedArea() const { return m_area; }
    void SetRememberedArea(int area) { m_area = area; }

    // The manual's topic of the sheet, and who opens the manual (the program; nothing without it).
    static constexpr int kHelpTopic = 10011;
    static std::function<void(int topic)>& HelpOpener();

protected:
    bool BeforeApply() override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnHelp() override;

private:
    std::unique_ptr<COptCalcSettingsWindow> m_window;
    std::unique_ptr<COptCalcSettingsColumns> m_columns;
    int m_area = 0;
};

// The sheet over `owner`, modally; true after OK, with the edits in `data`.
bool EditOptCalcSettings(COptCalcTemplateData& data, int mode, const std::vector<std::string>* names,
                         const std::string& table, const QvMeta::CCatalog* catalog, HWND owner);
// The sheet as the template manager's editor of the calculator templates ("Создать новый…",
// "Настроить…").
void RegisterOptCalcTemplateEditor();
