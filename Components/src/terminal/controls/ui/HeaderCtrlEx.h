#pragma once
// CHeaderCtrlEx: the column header of the table lists. It paints the whole header itself, into a
// memory bitmap first: gradient faces in the view's colours and font, and multi-line captions, where
// neighbouring columns whose captions start with the same lines share one cell (HeaderLayout.h). It
// is as tall as its captions need and can keep the widths from being dragged.

#include <utility>

#include "platform/ui/Window.h"
#include "platform/ui/controls/Header.h"

class CHeaderCtrlEx : public platform::ui::WindowImpl {
public:
    CHeaderCtrlEx();

    COLORREF SetBkColor(COLORREF colour) { return std::exchange(m_bkColor, colour); }
    COLORREF SetTextColor(COLORREF colour) { return std::exchange(m_textColor, colour); }
    // The font for that LOGFONT from the shared cache, which owns it.
    void SetHeaderFont(const LOGFONT* font);
    void EnableColumnResize(bool enable) { m_resize = enable; }
    bool IsColumnResizeEnabled() const { return m_resize; }
    void SetCenterCaptions(bool centre) { m_centreAll = centre; }

    // The height the captions need: lines x (text height + 2) + 5.
    int CalcHeight();

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

    // 0 never wraps words, 1 always, 2 while some caption has more than one line.
    int m_wordWrap = 0;

protected:
    void OnPaint();
    // `area`: the part being painted, which may reach past the client rectangle.
    void DrawHeader(HDC target, const RECT& area);
    void DrawCell(HDC dc, const char* text, int image, int format, RECT r);
    void DrawFace(HDC dc, const RECT& r, bool pushed);
    static COLORREF ShadeColor(COLORREF colour, int amount);
    bool OnDivider() const;

    COLORREF m_bkColor;
    HFONT m_font;
    COLORREF m_textColor;
    HIMAGELIST m_imageList = nullptr;
    bool m_resize = true;
    bool m_centreAll = false;
    int m_lines = 0;
};
