#pragma once
// CIconedMenu: the context menu that the table views, order books and charts rebuild on every right
// click: CreatePopup, insert items, bind icons by command and text colours by item, TrackPopup. For
// the show the items are owner-drawn by the menu's own small window (a child of the owner, which also
// passes the chosen command on to it): icons in the check column, bound items in their colour. Copies
// of sub-menus and colour bindings hold for one show; icons until the next CreatePopup.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/Icons.h"
#include "platform/ui/Window.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/controls/MenuItemColorBinds.h"

class CIconedMenu : public platform::ui::WindowImpl {
public:
    CIconedMenu();
    ~CIconedMenu() override;

    // Makes a new empty popup menu (the window on the first call, a child of that owner, which keeps
    // getting the commands); 0 when no menu could be made.
    BOOL CreatePopup(HWND owner);
    HMENU GetMenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }

    // The icon of a command's items (copied; the caller keeps its icon).
    BOOL AddIcon(HICON icon, UINT command);
    // The program's icon resource for the command's item; nothing without the item or the icon.
    void SetItemIconFromResource(UINT icon, UINT command);
    // Pictures of a bitmap resource cut into 16-pixel images, its top-left pixel's colour showing
    // through, for the items of the commands present: (command, image index) pairs.
    void SetItemIconsFromBitmap(UINT bitmap, std::initializer_list<std::pair<UINT, int>> images);
    bool HasIcon(UINT command) const { return IconIndex(command) >= 0; }
    // Binds the text of the command's item (read as it is now) to a colour.
    void AddItemText(COLORREF colour, UINT command);
    void RemoveItemText(UINT command);
    // A pop-up item with the text at the position; with `copy` a copy of the sub-menu that lives
    // for the next show, otherwise the sub-menu becomes the menu's own.
    BOOL InsertSubMenu(UINT position, UINT flags, HMENU subMenu, const char* text, bool copy);
    // A copy (texts cut to 63 characters) that lives until the next TrackPopup returns.
    HMENU CopyMenu(HMENU source);
    // The popup at screen (x, y); with TPM_RETURNCMD the command chosen (0 for none), otherwise
    // non-zero and the command reaches the owner as WM_COMMAND.
    UINT TrackPopup(UINT flags, int x, int y, const TPMPARAMS* params = nullptr);

    // Paints an item's text: the part before a tab left, the rest right, in the bound colour or,
    // without one, in `colour` (what the menu chose for the item's state).
    virtual void DrawMenuText(HDC dc, const RECT& rect, const char* text, COLORREF colour);

    const CMenuItemColorBinds& GetBinds() const { return m_binds; }
    HWND GetOwner() const { return m_owner; }

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    struct SDrawnItem {
        HMENU menu;
        UINT position;
        UINT type;
        UINT state;
        UINT command;
        bool popup;
        std::string text;
    };

    void ToOwnerDraw(HMENU menu);
    void Restore();
    void MeasureItem(MEASUREITEMSTRUCT& item);
    void DrawItem(const DRAWITEMSTRUCT& item);
    int IconIndex(UINT command) const;
    void DestroyCopies();

    HMENU m_hMenu = nullptr;
    HWND m_owner = nullptr;
    std::vector<HMENU> m_copies;
    CMenuItemColorBinds m_binds;
    HIMAGELIST m_images = nullptr;
    std::vector<UINT> m_iconCommands;
    std::vector<SDrawnItem> m_drawn;
};

// A string item with the text and command at the position; the system's success flag.
BOOL InsertMenuString(HMENU& menu, UINT position, const char* text, UINT command);
