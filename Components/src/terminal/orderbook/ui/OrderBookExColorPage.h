#pragma once
// " Цвета": the colours and fonts of the extended order book's template on a working copy, with a
// sample book drawn in them that follows every colour, font and switch.

#include <array>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "terminal/controls/ui/ColoredButton.h"
#include "terminal/controls/ui/HeaderCtrlEx.h"
#include "terminal/orderbook/ui/OrderBookExSettingsSheet.h"

struct NMLVCUSTOMDRAW;

class CPropertyPage_OrderBookExSettingsColor : public COrderBookExSettingsPage {
public:
    static constexpr int kSwatchCount = 13;

    CPropertyPage_OrderBookExSettingsColor(CPropertySheet_OrderBookExSettings& sheet, int mode,
                                           SOrderBookExColors& colors);
    ~CPropertyPage_OrderBookExSettingsColor() override;

    void SetRepo(bool repo) { m_repo = repo; }
    const SOrderBookExColors& GetWorkingCopy() const { return m_working; }
    void Apply() override;
    // The font dialog of the font buttons; a test answers it.
    void SetFontChooser(OrderBookExFontChooser chooser) { m_chooseFont = std::move(chooser); }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void LoadControls();
    void ReadControls();
    void EnableDependents();
    void BuildPreview();
    void DeleteSampleObjects();
    LRESULT OnSampleCustomDraw(NMLVCUSTOMDRAW& draw);

    SOrderBookExColors& m_colors;
    SOrderBookExColors m_working;
    bool m_repo = false;
    std::array<CColorSelectControl, kSwatchCount> m_swatches;
    CHeaderCtrlEx m_header;
    HPEN m_hGridPen = nullptr;
    HPEN m_vGridPen = nullptr;
    std::array<HFONT, 9> m_fonts{};
    HFONT m_listFont = nullptr;
    std::vector<RECT> m_gridCells;
    OrderBookExFontChooser m_chooseFont;
};
