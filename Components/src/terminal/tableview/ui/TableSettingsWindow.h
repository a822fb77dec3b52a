#pragma once
// CTableSettingsWindow: the modal window "Вид окна" in which the user edits a table view's look, with a
// preview list painted in the look as it is being edited. The captions of the four highlight looks
// and the preview's sample rows follow the table type (prices, orders, stop orders). In template mode
// the window also asks for the template's name and refuses a blank one.

#include <functional>
#include <string>

#include "platform/ui/controls/ListView.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/controls/ui/ColoredButton.h"
#include "terminal/controls/ui/HeaderCtrlEx.h"
#include "terminal/templates/TableViewLook.h"

// The text of one cell of a list view, nothing else of the item.
void SetPreviewItemText(HWND list, int item, int subItem, const std::string& text);

class CTableSettingsWindow : public platform::ui::Dialog {
public:
    // The record is written on OK only; templateMode non-zero shows the name field.
    CTableSettingsWindow(int templateMode, STableViewSettings& record, int tableType,
                         std::string templateName);
    ~CTableSettingsWindow() override;

    // The trimmed name entered (after IDOK).
    const std::string& GetTemplateName() const { return m_templateName; }
    // The report of a refused name; a message box without one.
    void SetErrorReport(std::function<void(const std::string& caption, const std::string& text)> report) {
        m_showError = std::move(report);
    }
    // The look being edited, fonts and font colours included.
    const STableViewSettings& GetWorkingCopy() const { return m_working; }
    // The font dialog on a font of the working copy; replaced for tests.
    void SetFontChooser(std::function<bool(HWND owner, LOGFONT& font)> chooser) {
        m_chooseFont = std::move(chooser);
    }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    // Preview kinds: 0 prices, 1 orders, 2 stop orders.
    int PreviewMode() const;
    void SetCaptions();
    void LoadControls();
    void CollectSettings(STableViewSettings& target);
    void EnableGroups();
    void BuildPreview();
    void OnFontButton(WORD id);
    LRESULT OnPreviewCustomDraw(NMLVCUSTOMDRAW& record);
    void OnOK();
    void DeletePreviewObjects();

    int m_templateMode;
    STableViewSettings& m_record;
    STableViewSettings m_working;
    int m_tableType;
    std::string m_templateName;
    CColorSelectControl m_colors[11];
    CHeaderCtrlEx m_header;
    HFONT m_listFont = nullptr;
    HFONT m_fonts[7] = {};  // row, focus, even, rise, fall, static, alert
    HPEN m_hGridPen = nullptr;
    HPEN m_vGridPen = nullptr;
    std::function<void(const std::string&, const std::string&)> m_showError;
    std::function<bool(HWND, LOGFONT&)> m_chooseFont;
};
