#pragma once
// The settings dialog of a live spreadsheet export (343, "Параметры экспорта в Excel"): export on,
// workbook, sheet, start row and column, column titles. It edits the record it is given, on OK only.

#include <functional>

#include "terminal/controls/ui/FormDialog.h"
#include "terminal/export/ComExcelExport.h"

class CComExcelExportSettingsDlg : public CFormDialog {
public:
    explicit CComExcelExportSettingsDlg(SExcelExportSettings& settings);

    // Why OK refuses the texts (workbook, row or column, sheet checked in this order); empty when it
    // takes them.
    static std::string CheckInput(const std::string& workbook, const std::string& row,
                                  const std::string& column, const std::string& sheet);
    // The workbook field takes the chosen file's name without its folder; a path that names no file
    // empties it. Tests call it with the path the file dialog would answer.
    void TakeChosenWorkbook(const std::string& path);
    // What both settings dialogs do with the workbook field and their number fields.
    static void TakeChosenWorkbook(HWND dialog, const std::string& path);
    static void BrowseWorkbook(HWND dialog);
    static bool ReadNumber(HWND dialog, int id, int& value);
    // The help (F1, or the caption's question mark) opens this topic of the manual.
    static constexpr int kHelpTopic = 10009;
    void SetManual(std::function<void(int topic)> openManual) { m_openManual = std::move(openManual); }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void OnBrowse();
    // A signed decimal of the field, else a beep and the focus on it.
    bool ReadNumber(int id, int& value);

    SExcelExportSettings& m_settings;
    std::function<void(int)> m_openManual;
};
