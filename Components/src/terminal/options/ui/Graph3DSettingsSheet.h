#pragma once
// The look of the 3-D option graph: a sheet over a kind-9 template, opened for a window's own look
// (mode 0) or for a stored template to edit (1) or to make (2), with one page, "Вид окна". The page
// edits the background, gradient, grid and section colours and the label font on a working copy that
// a preview surface of the library shows live; only OK writes the page into the template. GUI thread
// only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Qv3DGraph/Qv3DGraph.h"
#include "terminal/controls/ui/ColoredButton.h"
#include "terminal/controls/ui/EditEx.h"
#include "terminal/templates/ui/TemplateSettingsSheet.h"

class CQv3DGraphDll;
class COption3DGraphTemplateData;
class CGraph3DSettingsSheet;

// What the font button opens: the system dialog, or a test's answer.
using Graph3DFontChooser = std::function<bool(HWND owner, LOGFONT& font, COLORREF& colour)>;

class CGraph3DSettings : public platform::ui::PropertyPage {
public:
    // `live` is the template's record: only Apply writes it. `graphs` (may be null) draws the preview.
    CGraph3DSettings(CGraph3DSettingsSheet& sheet, bool nameEditable, Qv3DGraph::SGraph3DSettings& live,
                     CQv3DGraphDll* graphs);
    ~CGraph3DSettings() override;

    // The page's colours, font and label colour into the live record; its other fields stay.
    void Apply();
    const Qv3DGraph::SGraph3DSettings& GetWorkingCopy() const { return m_working; }
    HWND GetPreview() const { return m_preview; }
    // The colour button of that control id (1721 to 1725).
    CColorSelectControl& GetColorButton(int id);
    void SetFontChooser(Graph3DFontChooser chooser) { m_chooseFont = std::move(chooser); }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    bool GradientOn() const;
    void ShowGradientColour(bool on);
    // The colours, font and label colour the page shows into the record; its other fields stay.
    void ReadControls(Qv3DGraph::SGraph3DSettings& into) const;
    void UpdatePreview();
    void UpdateSample();

    CGraph3DSettingsSheet& m_sheet;
    bool m_nameEditable;
    Qv3DGraph::SGraph3DSettings& m_live;
    Qv3DGraph::SGraph3DSettings m_working;
    CQv3DGraphDll* m_graphs;
    CEditEx m_name;
    CColorSelectControl m_colours[5];  // 1721 to 1725
    HWND m_gradient = nullptr;
    HWND m_sample = nullptr;
    HWND m_fontButton = nullptr;
    HWND m_preview = nullptr;
    LOGFONT m_font{};
    COLORREF m_fontColour = 0;
    HFONT m_sampleFont = nullptr;
    Graph3DFontChooser m_chooseFont;
};

class CGraph3DSettingsSheet : public CTemplateSettingsSheet {
public:
    // `names` (null: the store's names of kind 9) are those a new or renamed template must not take;
    // in mode 2 the template takes the first free "Новый шаблон N".
    CGraph3DSettingsSheet(int mode, const char* title, COption3DGraphTemplateData& data,
                          const std::vector<std::string>* names, CQv3DGraphDll* graphs);
    ~CGraph3DSettingsSheet() override;

    CGraph3DSettings& GetPage() { return *m_page; }

protected:
    bool BeforeApply() override;

private:
    std::unique_ptr<CGraph3DSettings> m_page;
};

// The sheet over the owner; true after OK. The caption says what is edited.
bool EditGraph3DLook(COption3DGraphTemplateData& data, int mode, const std::vector<std::string>* names,
                     CQv3DGraphDll* graphs, HWND owner);
// The template managers' editor of kind 9, its previews drawn by the binder `graphs` gives then.
void RegisterGraph3DTemplateEditor(std::function<CQv3DGraphDll*()> graphs);
