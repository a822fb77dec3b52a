/*
 * Edits the look with the real tree as its preview. OnInitDialog remembers the tree's font and
 * colours, and each change is sent straight to the tree by ApplyToTree. OnOK reads the result back
 * from the tree into the caller's SClientsLook, while OnCancel puts the remembered values back and
 * leaves that struct untouched. The tree window and the look must therefore outlive the dialog.
 */
#include "terminal/clients/ui/ClientTreeLookDlg.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TreeView.h"
#include "platform/ui/dialogs/FontDialog.h"
#include "terminal/res/Resource.h"
#include "terminal/res/clients/Resource.h"

namespace clients {
namespace {

using namespace res::clients;

}  // namespace

CSettingsClientTree::CSettingsClientTree(HWND tree, SClientsLook& look, ChooseFontHook chooseFont)
    : Dialog(IDD_CLIENT_TREE_LOOK), m_tree(tree), m_look(look), m_chooseFont(std::move(chooseFont)) {
    res::RegisterAll();
}

CSettingsClientTree::~CSettingsClientTree() {
    // WM_SETFONT does not hand the font over to the control, so the handles made by ApplyToTree
    // are freed here. The tree's original font is not in this list.
    for (HFONT font : m_fonts) DeleteObject(font);
}

BOOL CSettingsClientTree::OnInitDialog(HWND, LPARAM) {
    m_colorButton.SubclassWindow(GetDlgItem(IDC_LOOK_COLOR));
    m_colorButton.SetColor(m_look.backColor);
    m_workFont = m_look.font;
    m_workTextColor = m_look.textColor;
    CheckDlgButton(m_hWnd, IDC_LOOK_ICONS, m_look.showClients ? BST_CHECKED : BST_UNCHECKED);
    // Taken from the tree and not from m_look, so that OnCancel restores what was really shown,
    // even if the two differ.
    m_origBkColor = static_cast<COLORREF>(SendMessage(m_tree, TVM_GETBKCOLOR, 0, 0));
    m_origTextColor = static_cast<COLORREF>(SendMessage(m_tree, TVM_GETTEXTCOLOR, 0, 0));
    m_origFont = reinterpret_cast<HFONT>(SendMessage(m_tree, WM_GETFONT, 0, 0));
    platform::ui::CenterWindow(m_hWnd);
    return TRUE;
}

void CSettingsClientTree::ApplyToTree() {
    // Each call makes a new font, even when only a colour has changed. The earlier handle is kept
    // in m_fonts and not deleted while the tree may still be using it.
    const HFONT font = CreateFontIndirect(&m_workFont);
    m_fonts.push_back(font);
    SendMessage(m_tree, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SendMessage(m_tree, TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(m_workTextColor));
    SendMessage(m_tree, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(m_colorButton.GetColor()));
}

void CSettingsClientTree::OnFont() {
    // Starts from the font the tree shows now. A null handle means the control uses the system
    // font, and then m_workFont keeps its previous value.
    if (const auto current = reinterpret_cast<HFONT>(SendMessage(m_tree, WM_GETFONT, 0, 0)))
        GetObject(current, sizeof m_workFont, &m_workFont);
    // The choice is made on copies, so a cancelled font dialog changes neither the working colour
    // nor the tree.
    LOGFONT font = m_workFont;
    COLORREF color = static_cast<COLORREF>(SendMessage(m_tree, TVM_GETTEXTCOLOR, 0, 0));
    bool chosen = false;
    if (m_chooseFont) {
        chosen = m_chooseFont(m_hWnd, font, color);
    } else {
        CHOOSEFONT choice{};
        choice.lStructSize = sizeof choice;
        choice.hwndOwner = GetActiveWindow();
        choice.lpLogFont = &font;
        // CF_INITTOLOGFONTSTRUCT preselects the font passed in, and CF_EFFECTS adds the colour
        // choice that comes back in rgbColors.
        choice.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
        choice.rgbColors = color;
        chosen = ChooseFont(&choice) != FALSE;
        color = choice.rgbColors;
    }
    if (!chosen) return;
    m_workFont = font;
    m_workTextColor = color;
    ApplyToTree();
}

void CSettingsClientTree::OnOK() {
    m_look.backColor = static_cast<COLORREF>(SendMessage(m_tree, TVM_GETBKCOLOR, 0, 0));
    m_look.textColor = static_cast<COLORREF>(SendMessage(m_tree, TVM_GETTEXTCOLOR, 0, 0));
    if (const auto font = reinterpret_cast<HFONT>(SendMessage(m_tree, WM_GETFONT, 0, 0)))
        GetObject(font, sizeof m_look.font, &m_look.font);
    // The icon setting has no preview on the tree, so it is taken from the check box itself.
    m_look.showClients = IsDlgButtonChecked(m_hWnd, IDC_LOOK_ICONS) == BST_CHECKED;
    EndDialog(IDOK);
}

void CSettingsClientTree::OnCancel() {
    // A remembered colour of -1, meaning the system colour, is valid here as well: setting it
    // returns the tree to that colour. In the same way a null font restores the system font.
    SendMessage(m_tree, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(m_origBkColor));
    SendMessage(m_tree, TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(m_origTextColor));
    SendMessage(m_tree, WM_SETFONT, reinterpret_cast<WPARAM>(m_origFont), TRUE);
    EndDialog(IDCANCEL);
}

BOOL CSettingsClientTree::OnCommand(WORD id, WORD code, HWND control) {
    switch (id) {
        case IDOK:
            OnOK();
            return TRUE;
        case IDCANCEL:
            OnCancel();
            return TRUE;
        case IDC_LOOK_COLOR:
        case IDC_LOOK_ICONS:
            // Other notifications from these controls are consumed without effect. The background
            // is taken from the colour button inside ApplyToTree.
            if (code == BN_CLICKED) ApplyToTree();
            return TRUE;
        case IDC_LOOK_FONT:
            if (code == BN_CLICKED) OnFont();
            return TRUE;
        default:
            return Dialog::OnCommand(id, code, control);
    }
}

}  // namespace clients
