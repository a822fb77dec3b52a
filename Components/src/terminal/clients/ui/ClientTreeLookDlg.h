#pragma once
// "Настройка дерева клиентов": the clients tree's background colour, font with its text colour, and
// whether client icons are shown. Colours and font are previewed on the live tree at once; OK keeps
// them in the pane's look, Cancel puts the tree back as it was.

#include <functional>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/clients/ClientsLook.h"
#include "terminal/controls/ui/ColoredButton.h"

namespace clients {

class CSettingsClientTree : public platform::ui::Dialog {
public:
    // The font dialog over the owner; null: the window layer's. True when a font was chosen.
    using ChooseFontHook = std::function<bool(HWND owner, LOGFONT& font, COLORREF& color)>;

    CSettingsClientTree(HWND tree, SClientsLook& look, ChooseFontHook chooseFont = {});
    ~CSettingsClientTree() override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    void ApplyToTree();
    void OnFont();
    void OnOK();
    void OnCancel();

    HWND m_tree;
    SClientsLook& m_look;
    ChooseFontHook m_chooseFont;
    CColorSelectControl m_colorButton;
    LOGFONT m_workFont{};
    COLORREF m_workTextColor = 0;
    HFONT m_origFont = nullptr;  // the tree's, not ours
    COLORREF m_origTextColor = 0;
    COLORREF m_origBkColor = 0xFFFFFF;
    // The preview fonts, freed when the dialog goes: the tree has the pane's own font by then.
    std::vector<HFONT> m_fonts;
};

}  // namespace clients
