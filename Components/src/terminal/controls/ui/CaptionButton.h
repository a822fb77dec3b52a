#pragma once
// CCaptionButton: the link button in a child frame's caption. It shows the frame's link colour and
// offers the colours (red, green, blue, none) as a menu of swatches, each with a tip beside it. The
// frame places it, draws it on every caption paint and runs its menu on a click; its own window is a
// hidden child of the frame, which owns the menu's drawing and the tip.

#include <string>

#include "platform/ui/Window.h"

class CCaptionButton : public platform::ui::WindowImpl {
public:
    // Link indexes 0 red, 1 green, 2 blue, 3 no link; entry n of the menu is index n - 1.
    static constexpr int kNoLink = 3;
    static constexpr int kEntryCount = 4;

    CCaptionButton();
    ~CCaptionButton() override;

    // The hidden window, a child of the frame; null when it could not be made.
    HWND Create(HWND frame);

    void SetButtonRect(const RECT& rect) { m_buttonRect = rect; }
    const RECT& GetButtonRect() const { return m_buttonRect; }
    void SetLinkIndex(int index) { m_linkIndex = index; }
    int GetLinkIndex() const { return m_linkIndex; }
    // The swatch of an entry (1 to 4) as COLORREF.
    static COLORREF SwatchColour(int entry);

    // Paints the button into its rectangle of the DC: an edge (sunken when pressed), the face, and
    // the image of the link index centred.
    void Draw(HDC dc, bool pressed) const;
    // Opens the colour menu at the cursor; the chosen entry (1 to 4), 0 when dismissed. A choice sets
    // the link index.
    int TrackMenu();

    // Where the tip of a hovered entry goes, beside the menu opened at the cursor: to the left of the
    // menu near the desktop's right edge, to the right of it with room to spare.
    static POINT TipPosition(int entry, POINT cursor, int desktopRight, int itemWidth, int itemHeight);
    static const char* TipText(int entry);
    HWND GetTipWindow() const { return m_tip; }
    int GetItemWidth() const { return m_itemWidth; }
    int GetItemHeight() const { return m_itemHeight; }

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void OnMenuSelect(UINT entry, UINT flags, HMENU menu);
    void HideTip();

    HMENU m_menu = nullptr;
    int m_itemWidth = 0;
    int m_itemHeight = 0;
    RECT m_buttonRect{};
    int m_linkIndex = kNoLink;
    HWND m_tip = nullptr;
    std::string m_tipText;
    POINT m_cursor{};
};
