#pragma once
// The option graph's settings sheet: "Настройки" chooses the modelled positions, the X axis and the
// positions panel of a new window; "Вид окна" edits the charts' look with a preview in that look.
// Opened before a new window (mode 0 with the positions page), for a window's look (mode 0 without
// it) and by the template manager (1 edits a stored template, 2 makes a new one). The caller's
// records are written on OK only. GUI thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/controls/ui/ColoredButton.h"
#include "terminal/controls/ui/EditEx.h"
#include "terminal/options/OptionGraphRecords.h"
#include "terminal/options/OptionGraphTemplate.h"
#include "terminal/templates/ui/TemplateSettingsSheet.h"

namespace QvDb2 {
class CDataSource;
}
namespace QvOptionGraph {
class CGraph;
}

class COptionGraphSettings_MainPage : public platform::ui::PropertyPage {
public:
    // The positions are the type-0 rows of DIDEDEZ_CALCOPTION of the source (null: none).
    COptionGraphSettings_MainPage(int mode, SOptionGraphPositions& positions, QvDb2::CDataSource* source);

    // False, after telling the user, while no position is checked.
    bool Apply();

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;

private:
    int m_mode;
    SOptionGraphPositions& m_positions;
    QvDb2::CDataSource* m_source;
};

class COptionGraphSettingsSheet;

class COptionGraphSettings_WindowPage : public platform::ui::PropertyPage {
public:
    using ChooseFont = std::function<bool(HWND owner, LOGFONT& font, COLORREF& colour)>;

    COptionGraphSettings_WindowPage(COptionGraphSettingsSheet& sheet, int mode, SOptionGraphLook& look);
    ~COptionGraphSettings_WindowPage() override;

    void Apply();
    bool IsChanged() const { return m_changed; }
    // The look the preview shows.
    const SOptionGraphLook& GetWorkingLook() const { return m_working; }
    // The preview's rectangle in page coordinates.
    RECT GetPreviewRect() const;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void BuildPreview();
    void UpdatePreview();
    void ReadControls(SOptionGraphLook& look) const;
    void PaintPreview(HDC dc);
    void OnFont();

    COptionGraphSettingsSheet& m_sheet;
    int m_mode;
    SOptionGraphLook& m_look;
    SOptionGraphLook m_working;
    LOGFONT m_font{};
    COLORREF m_fontColour = 0;
    CColorSelectControl m_background, m_gradient, m_surround, m_horizontalAxis, m_verticalAxis,
        m_horizontalGrid, m_verticalGrid;
    CEditEx m_name;
    std::unique_ptr<QvOptionGraph::CGraph> m_preview;
    bool m_changed = false;
    ChooseFont m_chooseFont;
};

class COptionGraphSettingsSheet : public CTemplateSettingsSheet {
public:
    // The help topic of the sheet and of the window.
    static constexpr int kHelpTopic = 10012;

    // positions: the record of the positions page (null: no such page); names: those a stored or new
    // template must not take (null: the store's).
    COptionGraphSettingsSheet(int mode, const std::string& title, SOptionGraphPositions* positions,
                              QvDb2::CDataSource* source, COptionGraphTemplateData& look,
                              const std::vector<std::string>* names);
    ~COptionGraphSettingsSheet() override;

    COptionGraphSettings_MainPage* GetMainPage() { return m_main.get(); }
    COptionGraphSettings_WindowPage& GetWindowPage() { return *m_window; }
    // Who opens the manual (the program; nothing without it).
    static std::function<void(int topic)>& HelpOpener();

protected:
    bool BeforeApply() override;
    void OnOK() override;
    // Help and F1.
    void OnHelp() override;

private:
    std::unique_ptr<COptionGraphSettings_MainPage> m_main;
    std::unique_ptr<COptionGraphSettings_WindowPage> m_window;
};

// The sheet over the owner, modally; true after OK.
bool EditOptionGraphSettings(int mode, const std::string& title, SOptionGraphPositions* positions,
                             QvDb2::CDataSource* source, COptionGraphTemplateData& look,
                             const std::vector<std::string>* names, HWND owner);
// The sheet as the template manager's editor of the option graph templates.
void RegisterOptionGraphTemplateEditor();
