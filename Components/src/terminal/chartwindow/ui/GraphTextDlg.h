#pragma once
// "Настройки текста": the text of a label on a chart and, in the form that takes a draw style, the
// label's font and text colour. The text also becomes the style's text.

#include <functional>
#include <string>

#include "terminal/charts/ui/DialogLayout.h"
#include "terminal/charts/Glyph.h"

class CGraphModelSettingsWindowText : public chartdlg::CChartDialog {
public:
    // The font dialog over the owner: true when a font was chosen. Null: the window layer's.
    using ChooseFontHook = std::function<bool(HWND owner, LOGFONT& font, COLORREF& color)>;

    // No font button, an empty text.
    CGraphModelSettingsWindowText();
    // No font button, the given text.
    explicit CGraphModelSettingsWindowText(std::string text);
    // The font button, an empty text and a copy of the style.
    explicit CGraphModelSettingsWindowText(const QvGraph::SFontInfo& style, ChooseFontHook chooseFont = {});

    INT_PTR DoModal(HWND owner = GetActiveWindow()) { return Dialog::DoModal(owner); }

    std::string GetText() const { return m_text; }
    QvGraph::SFontInfo GetStyle() const { return m_style; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    bool OnControl(WORD id, WORD code) override;
    void OnOK() override;

private:
    void OnTextChanged();
    void OnFont();

    bool m_fontButton;
    std::string m_text;
    QvGraph::SFontInfo m_style;
    ChooseFontHook m_chooseFont;
};
