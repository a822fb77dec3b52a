#pragma once
// Edits that paint their text and background in colours of their own for each of their three states
// (editable, disabled, read-only), through the colour messages their parent reflects back to them;
// and the read-only edit of a news window, with the news font and colour, the edit commands and its
// Russian menu with the font, print and move-to-desk entries.

#include <functional>
#include <map>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/ui/Window.h"

// The font dialog for screen fonts with effects over the active window, starting from the font (when
// it has a height) and the colour; true on OK with both taken.
bool ChooseNewsFont(LOGFONT& font, COLORREF& color);

class CColoredEditCtrl : public platform::ui::WindowImpl {
public:
    // A colour of -1 takes the state's system colour (and, for a background, its system brush).
    static constexpr COLORREF kSystemColor = static_cast<COLORREF>(-1);
    enum EState { kEditable = 0, kDisabled = 1, kReadOnly = 2 };

    CColoredEditCtrl();
    ~CColoredEditCtrl() override;

    void SetNormalColors(COLORREF text, COLORREF background) { SetColors(kEditable, text, background); }
    void SetDisabledColors(COLORREF text, COLORREF background) { SetColors(kDisabled, text, background); }
    void SetReadOnlyColors(COLORREF text, COLORREF background) { SetColors(kReadOnly, text, background); }
    COLORREF GetTextColor(EState state) const { return m_states[state].text; }
    COLORREF GetBackgroundColor(EState state) const { return m_states[state].background; }

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    struct SState {
        COLORREF text = 0;
        COLORREF background = 0;
        HBRUSH owned = nullptr;
        HBRUSH current = nullptr;
    };
    void SetColors(EState state, COLORREF text, COLORREF background);
    LRESULT Answer(EState state, HDC dc) const;

    SState m_states[3];
};

// What the news edit takes of the program: the main window's messages and desks.
struct SNewsEditServices {
    std::function<void(UINT, WPARAM, LPARAM)> postToMainWindow;
    // The desks by number with their titles; the current desk's number.
    std::function<int(std::map<int, std::string>&)> workspaces;
    // The font and colour chosen in the font dialog, for the news windows opened later.
    std::function<void(const LOGFONT&, COLORREF)> keepTextFont;
};

class CNewsEdit : public CColoredEditCtrl {
public:
    static constexpr COLORREF kNoColor = static_cast<COLORREF>(-1);
    static constexpr UINT kSelectAllCommand = 0x7400;
    static constexpr UINT kPrintCommand = 29697;
    static constexpr UINT kFontCommand = 29698;
    // To the main window: print the active child.
    static constexpr UINT kPrintActiveMessage = 0x0400 + 67;

    explicit CNewsEdit(SNewsEditServices services = {});
    ~CNewsEdit() override;

    // A font of height 0 changes nothing.
    void SetFont(const LOGFONT& font);
    const LOGFONT& GetFont() const { return m_font; }
    // Black (0) changes nothing; kNoColor selects the system colours.
    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }
    // The control's own font becomes the stored one, with no colour and the system colours.
    void TakeCurrentFont();
    void ChooseFont();
    // The menu WM_CONTEXTMENU shows, built anew each time; the caller destroys it.
    HMENU BuildMenu();

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void Apply();
    bool OnCommand(UINT id);

    SNewsEditServices m_services;
    LOGFONT m_font{};
    COLORREF m_color = kNoColor;
    HFONT m_fontObject = nullptr;
};
