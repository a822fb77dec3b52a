// Menus as the layer's own lists of items; a popup is built into Qt menus for the time it is shown.
// Owner-drawn items keep their place and size in the Qt menu; a proxy style asks the tracking window
// to measure and draw them.
#include "platform/ui/frame/Menu.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/QtBridge.h"
#include "platform/text/Text.h"
#include "platform/ui/Resource.h"
#include "platform/ui/core/WindowObject.h"

namespace {

using platform::gdi::ToQString;

// One menu entry. A non-null `sub` makes it a sub-menu item, whose `id` is then not searched for.
// The entry owns its text and its sub-menu, which DestroyMenu frees along with it; the bitmaps and
// `data` are only carried, so their owner must keep them alive.
struct Item {
    UINT type = MFT_STRING;
    UINT state = 0;
    UINT id = 0;
    HMENU sub = nullptr;
    HBITMAP checked = nullptr;
    HBITMAP unchecked = nullptr;
    HBITMAP picture = nullptr;
    ULONG_PTR data = 0;
    std::string text;
};

// The address of this object is the HMENU that callers hold. An item's index in `items` is its
// position, so an insertion or removal renumbers the items after it.
struct Menu {
    bool popup = false;
    std::vector<Item> items;
};

// The set of live menus, against which a handle is tested before it is used. It has no lock of its
// own.
std::set<Menu*>& Menus() {
    static std::set<Menu*> menus;
    return menus;
}

// The pointer is only compared with the registered ones, not followed, so a null handle, or one
// whose menu is destroyed and no longer registered, gives null.
Menu* AsMenu(HMENU h) {
    auto* m = reinterpret_cast<Menu*>(h);
    return h && Menus().count(m) ? m : nullptr;
}

HMENU NewMenu(bool popup) {
    auto* m = new Menu{popup, {}};
    Menus().insert(m);
    return reinterpret_cast<HMENU>(m);
}

// The item and the menu that holds it; by command the sub-menus are searched too.
struct Found {
    // Menu and index stay right only until that menu's items change. After an insert or erase,
    // item() may point at a neighbour or past the end, so callers read what they need first.
    Menu* menu = nullptr;
    size_t position = 0;
    Item* item() const { return menu ? &menu->items[position] : nullptr; }
};

// A position counts in this menu alone. A command is looked for among the menu's own items first
// and then depth first in the sub-menus, so an own item wins over one with the same id inside an
// earlier sub-menu.
Found Find(HMENU h, UINT item, bool byPosition) {
    Menu* m = AsMenu(h);
    if (!m) return {};
    if (byPosition) return item < m->items.size() ? Found{m, item} : Found{};
    for (size_t k = 0; k < m->items.size(); ++k) {
        const Item& it = m->items[k];
        // Sub-menu items and separators do not answer to a command: an item without an explicit id
        // has 0, and a search for 0 must not stop at a separator. A sub-menu item is therefore
        // reached by position only.
        if (!it.sub && !(it.type & MFT_SEPARATOR) && it.id == item) return {m, k};
    }
    for (const Item& it : m->items)
        if (it.sub)
            if (Found f = Find(it.sub, item, false); f.menu) return f;
    return {};
}

// Only the fields named in fMask change, which lets one routine both fill a new item and edit an
// existing one. Replacing `sub` does not destroy the sub-menu that was there.
void Apply(Item& item, const MENUITEMINFO& info) {
    if (info.fMask & MIIM_TYPE) {
        item.type = info.fType;
        // MIIM_TYPE sets type and text together. A string item with null dwTypeData ends with an
        // empty text, while an owner-drawn one with null keeps the text it had; a separator given
        // a pointer has its text cleared, since the pointer is not read as a string.
        if (!(info.fType & (MFT_SEPARATOR | MFT_OWNERDRAW)) || info.dwTypeData)
            item.text = info.dwTypeData && !(info.fType & MFT_SEPARATOR) ? info.dwTypeData : "";
    }
    if (info.fMask & MIIM_FTYPE) item.type = info.fType;
    // Comes after MIIM_TYPE, so when both bits are set this text wins, whatever the item's type.
    if ((info.fMask & MIIM_STRING)) item.text = info.dwTypeData ? info.dwTypeData : "";
    if (info.fMask & MIIM_STATE) item.state = info.fState;
    if (info.fMask & MIIM_ID) item.id = info.wID;
    if (info.fMask & MIIM_SUBMENU) item.sub = info.hSubMenu;
    if (info.fMask & MIIM_CHECKMARKS) {
        item.checked = info.hbmpChecked;
        item.unchecked = info.hbmpUnchecked;
    }
    if (info.fMask & MIIM_DATA) item.data = info.dwItemData;
    if (info.fMask & MIIM_BITMAP) item.picture = info.hbmpItem;
}

// Splits the single flags word of the older menu calls into type and state, relying on the MF_ and
// MFT_ or MFS_ bits having the same values. MF_BYPOSITION and MF_POPUP are not stored: the first
// only says how to find the place, the second shows as a non-null `sub`.
Item FromFlags(UINT flags, UINT_PTR idOrSub, const char* text) {
    Item item;
    item.type = flags & (MF_SEPARATOR | MF_OWNERDRAW);
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    if (flags & MF_POPUP)
        item.sub = reinterpret_cast<HMENU>(idOrSub);
    else
        item.id = static_cast<UINT>(idOrSub);
    // For an owner-drawn item the text argument is the caller's own value, passed back in
    // WM_MEASUREITEM and WM_DRAWITEM. It must not be read as a string, as it may be no pointer at
    // all.
    if (flags & MF_OWNERDRAW)
        item.data = reinterpret_cast<ULONG_PTR>(text);
    else if (text && !(flags & MF_SEPARATOR))
        item.text = text;
    return item;
}

// Shared by InsertMenu and InsertMenuItem. On false nothing was stored, so a sub-menu named by the
// item still belongs to the caller.
bool Insert(HMENU h, UINT position, bool byPosition, Item item) {
    Menu* m = AsMenu(h);
    if (!m) return false;
    if (byPosition) {
        // A position past the end appends: with three items, -1 arrives as 4294967295 and is cut
        // to 3.
        const size_t at = std::min<size_t>(position, m->items.size());
        m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
        return true;
    }
    // By command the new item goes before the one found, in the menu that holds it, which may be a
    // sub-menu of `h`. An unknown command appends to `h` itself.
    Found f = Find(h, position, false);
    if (!f.menu) {
        m->items.push_back(std::move(item));
        return true;
    }
    f.menu->items.insert(f.menu->items.begin() + static_cast<std::ptrdiff_t>(f.position), std::move(item));
    return true;
}

// --- showing -------------------------------------------------------------------------------------

const char* const kItemProperty = "platform.menuItem";

// What the Qt side needs to know of an item, copied when the popup is built, so a change to the
// menu while it is open does not reach the popup. `menu` is the menu that directly holds the item,
// not the root.
struct Shown {
    HMENU menu;
    UINT id;
    ULONG_PTR data;
    bool ownerDraw;
    bool sub;
    // The item's flags as WM_MENUSELECT tells them: greyed, checked, owner-drawn, a sub-menu.
    UINT flags;
};

// One style serves the popup and its sub-menus and owns their Shown records. QWidget::setStyle
// takes no ownership, so the style has to outlive the menus that use it.
class PopupStyle : public QProxyStyle {
public:
    explicit PopupStyle(HWND owner) : m_owner(owner) {}

    // A greyed item takes the highlight, by the pointer and by the arrows, as the system's menus do, so
    // that its prompt can say why it is greyed; it is still not chosen.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_Menu_AllowActiveAndDisabled) return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        if (type == CT_MenuItem)
            if (const Shown* item = OwnerDrawnOf(widget, option)) {
                // Width and height start at 0, and what the owner leaves there becomes the item's
                // size. Control id 0 goes with ODT_MENU; the owner tells items apart by id and
                // data.
                MEASUREITEMSTRUCT measure{ODT_MENU, 0, item->id, 0, 0, item->data};
                SendMessage(m_owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
                return QSize(static_cast<int>(measure.itemWidth), static_cast<int>(measure.itemHeight));
            }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        // Unlike measuring, drawing has the item's rectangle, so the action is found by place,
        // which also tells apart items of equal text.
        if (element == CE_MenuItem)
            if (const Shown* item = ActionItem(widget, option->rect.center()); item && item->ownerDraw) {
                const auto* o = static_cast<const QStyleOptionMenuItem*>(option);
                // The DC draws through Qt's painter and is deleted right after the message, so the
                // owner may use it only while handling WM_DRAWITEM.
                const HDC dc = platform::gdi::CreatePainterDC(*painter);
                DRAWITEMSTRUCT draw{};
                draw.CtlType = ODT_MENU;
                draw.itemID = item->id;
                draw.itemAction = ODA_DRAWENTIRE;
                if (o->state & State_Selected) draw.itemState |= ODS_SELECTED;
                if (!(o->state & State_Enabled)) draw.itemState |= ODS_GRAYED | ODS_DISABLED;
                if (o->checked) draw.itemState |= ODS_CHECKED;
                // For a menu item this field carries the menu handle, not a window.
                draw.hwndItem = reinterpret_cast<HWND>(item->menu);
                draw.hDC = dc;
                // A Windows RECT excludes its right and bottom edges, while QRect::right() is the
                // last pixel inside. Left 2 and width 100 must give 102, where right() would give
                // 101.
                draw.rcItem = {o->rect.left(), o->rect.top(), o->rect.left() + o->rect.width(),
                               o->rect.top() + o->rect.height()};
                draw.itemData = item->data;
                SendMessage(m_owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
                DeleteDC(dc);
                return;
            }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    // Held through pointers because the actions keep raw addresses of these records; growing the
    // vector moves the pointers but not the records.
    std::vector<std::unique_ptr<Shown>> items;

private:
    // A separator's action carries no such property and yields null, so callers must test the
    // result.
    static const Shown* Of(const QAction* action) {
        return action ? static_cast<const Shown*>(action->property(kItemProperty).value<void*>()) : nullptr;
    }
    static const Shown* ActionItem(const QWidget* widget, QPoint at) {
        const auto* menu = qobject_cast<const QMenu*>(widget);
        return menu ? Of(menu->actionAt(at)) : nullptr;
    }
    // Qt measures an item by its text alone: the first owner-drawn action with that text.
    static const Shown* OwnerDrawnOf(const QWidget* widget, const QStyleOption* option) {
        const auto* menu = qobject_cast<const QMenu*>(widget);
        const auto* o = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!menu || !o) return nullptr;
        for (const QAction* action : menu->actions()) {
            const Shown* item = Of(action);
            if (item && item->ownerDraw && action->text() == o->text) return item;
        }
        return nullptr;
    }

    HWND m_owner;
};

// A Windows text as Qt's: "&" marks the key letter in both; the part after a tab is the key text.
QString ActionText(const std::string& text) { return ToQString(text); }

// Fills `target` from the menu and calls itself for sub-menus with the same style, so records of
// the whole tree collect in one place. An unknown handle leaves the target as it is.
void Build(QMenu& target, HMENU h, PopupStyle& style) {
    Menu* m = AsMenu(h);
    if (!m) return;
    target.setStyle(&style);
    for (const Item& item : m->items) {
        // A separator that is also owner-drawn goes on as an ordinary action, because the owner
        // has to measure and paint it.
        if ((item.type & MFT_SEPARATOR) && !(item.type & MFT_OWNERDRAW)) {
            target.addSeparator();
            continue;
        }
        const UINT flags = (item.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)) |
                           (item.type & MFT_OWNERDRAW) | (item.sub ? MF_POPUP : 0);
        style.items.push_back(std::make_unique<Shown>(
            Shown{h, item.id, item.data, (item.type & MFT_OWNERDRAW) != 0, item.sub != nullptr, flags}));
        // Taken before the recursion below adds more records, after which back() would be another
        // item's.
        Shown* shown = style.items.back().get();
        // An owner-drawn item without text is measured by a text of its own.
        const QString text = item.text.empty() && shown->ownerDraw
                                 ? QStringLiteral("\u0001%1").arg(style.items.size())
                                 : ActionText(item.text);
        QAction* action = nullptr;
        if (item.sub) {
            QMenu* sub = target.addMenu(text);
            Build(*sub, item.sub, style);
            action = sub->menuAction();
        } else {
            action = target.addAction(text);
            // Qt ignores setChecked on an action that is not checkable, so this comes first. A
            // click may toggle the temporary action, but the item's own state changes only through
            // the menu calls.
            action->setCheckable((item.state & MFS_CHECKED) != 0);
            action->setChecked((item.state & MFS_CHECKED) != 0);
        }
        if (const QImage* picture = item.picture ? platform::gdi::BitmapImage(item.picture) : nullptr)
            action->setIcon(QIcon(QPixmap::fromImage(*picture)));
        // Either bit turns the item off, so a merely disabled item looks greyed too.
        action->setEnabled(!(item.state & (MF_GRAYED | MF_DISABLED)));
        action->setProperty(kItemProperty, QVariant::fromValue(static_cast<void*>(shown)));
    }
}

}  // namespace

HMENU CreateMenu() { return NewMenu(false); }

namespace {
// Child entries decide first, then a null text means a separator. A sub-menu passes to its parent
// through MF_POPUP, so destroying the root frees the whole tree.
void AppendTemplateItems(HMENU menu, const std::vector<platform::ui::MenuTemplateItem>& items) {
    for (const platform::ui::MenuTemplateItem& item : items) {
        if (!item.items.empty()) {
            const HMENU sub = NewMenu(true);
            AppendTemplateItems(sub, item.items);
            AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), item.text);
        } else if (!item.text) {
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenu(menu, MF_STRING, item.id, item.text);
        }
    }
}
}  // namespace

// `name` is a resource number in a pointer's place; a value above 0xFFFF is no such number and
// gives null. A success builds a new menu, which the caller changes freely and ends with
// DestroyMenu.
HMENU LoadMenu(HINSTANCE, const char* name) {
    const auto id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
    const platform::ui::MenuTemplate* found = id <= 0xFFFF ? platform::ui::FindMenuTemplate(id) : nullptr;
    if (!found) return nullptr;
    const HMENU menu = NewMenu(false);
    AppendTemplateItems(menu, found->items);
    return menu;
}
HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU h) {
    Menu* m = AsMenu(h);
    if (!m) return FALSE;
    // Leaving the set before the recursion means that a sub-menu met again on the way down is no
    // longer known, and its second DestroyMenu returns FALSE instead of deleting twice.
    Menus().erase(m);
    for (const Item& item : m->items)
        if (item.sub) DestroyMenu(item.sub);
    delete m;
    return TRUE;
}

BOOL IsMenu(HMENU h) { return AsMenu(h) != nullptr; }

int GetMenuItemCount(HMENU h) {
    Menu* m = AsMenu(h);
    return m ? static_cast<int>(m->items.size()) : -1;
}

// -1 stands for a bad position and for a sub-menu item alike. A negative position becomes a huge
// unsigned one and already fails the range test in Find.
UINT GetMenuItemID(HMENU h, int position) {
    const Found f = Find(h, static_cast<UINT>(position), true);
    if (!f.menu || position < 0 || f.item()->sub) return static_cast<UINT>(-1);
    return f.item()->id;
}

HMENU GetSubMenu(HMENU h, int position) {
    const Found f = Find(h, static_cast<UINT>(position), true);
    return f.menu && position >= 0 ? f.item()->sub : nullptr;
}

// Starts from a default item, so what fMask leaves out stays a plain, enabled, unchecked string
// with id 0.
BOOL InsertMenuItem(HMENU h, UINT item, BOOL byPosition, const MENUITEMINFO* info) {
    if (!info) return FALSE;
    Item i;
    Apply(i, *info);
    return Insert(h, item, byPosition, std::move(i));
}

BOOL GetMenuItemInfo(HMENU h, UINT item, BOOL byPosition, MENUITEMINFO* info) {
    const Found f = Find(h, item, byPosition);
    if (!f.menu || !info) return FALSE;
    const Item& i = *f.item();
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = i.type;
    if (info->fMask & MIIM_STATE) info->fState = i.state;
    if (info->fMask & MIIM_ID) info->wID = i.id;
    if (info->fMask & MIIM_SUBMENU) info->hSubMenu = i.sub;
    if (info->fMask & MIIM_CHECKMARKS) {
        info->hbmpChecked = i.checked;
        info->hbmpUnchecked = i.unchecked;
    }
    if (info->fMask & MIIM_DATA) info->dwItemData = i.data;
    if (info->fMask & MIIM_BITMAP) info->hbmpItem = i.picture;
    if (info->fMask & (MIIM_TYPE | MIIM_STRING)) {
        // With MIIM_TYPE alone a separator or owner-drawn item reports length 0; MIIM_STRING asks
        // for the stored text whatever the type.
        const bool text = !(i.type & (MFT_SEPARATOR | MFT_OWNERDRAW)) || (info->fMask & MIIM_STRING);
        if (text && info->dwTypeData && info->cch > 0) {
            // On entry cch is the buffer's size with the ending zero, on return the length without
            // it. "Open" with cch 3 gives "Op" and cch 2; without a buffer cch becomes 4, and the
            // caller then needs room for 5.
            const size_t n = std::min<size_t>(i.text.size(), info->cch - 1);
            std::memcpy(info->dwTypeData, i.text.data(), n);
            info->dwTypeData[n] = 0;
            info->cch = static_cast<UINT>(n);
        } else {
            info->cch = text ? static_cast<UINT>(i.text.size()) : 0;
        }
    }
    return TRUE;
}

BOOL SetMenuItemInfo(HMENU h, UINT item, BOOL byPosition, const MENUITEMINFO* info) {
    const Found f = Find(h, item, byPosition);
    if (!f.menu || !info) return FALSE;
    Apply(*f.item(), *info);
    return TRUE;
}

// Without MF_BYPOSITION `position` is a command id, and the item goes before that command.
BOOL InsertMenu(HMENU h, UINT position, UINT flags, UINT_PTR idOrSub, const char* text) {
    return Insert(h, position, (flags & MF_BYPOSITION) != 0, FromFlags(flags, idOrSub, text));
}

BOOL AppendMenu(HMENU h, UINT flags, UINT_PTR idOrSub, const char* text) {
    Menu* m = AsMenu(h);
    if (!m) return FALSE;
    m->items.push_back(FromFlags(flags, idOrSub, text));
    return TRUE;
}

// Only detaches the item: its sub-menu stays alive and becomes the caller's to destroy or attach
// elsewhere. DeleteMenu destroys it as well.
BOOL RemoveMenu(HMENU h, UINT item, UINT flags) {
    const Found f = Find(h, item, (flags & MF_BYPOSITION) != 0);
    if (!f.menu) return FALSE;
    f.menu->items.erase(f.menu->items.begin() + static_cast<std::ptrdiff_t>(f.position));
    return TRUE;
}

BOOL DeleteMenu(HMENU h, UINT item, UINT flags) {
    const Found f = Find(h, item, (flags & MF_BYPOSITION) != 0);
    if (!f.menu) return FALSE;
    // Read before the erase, after which the same index names the next item or none.
    const HMENU sub = f.item()->sub;
    f.menu->items.erase(f.menu->items.begin() + static_cast<std::ptrdiff_t>(f.position));
    if (sub) DestroyMenu(sub);
    return TRUE;
}

int GetMenuString(HMENU h, UINT item, char* buffer, int size, UINT flags) {
    const Found f = Find(h, item, (flags & MF_BYPOSITION) != 0);
    if (!f.menu) return 0;
    const std::string& text = f.item()->text;
    if (!buffer || size <= 0) return static_cast<int>(text.size());
    // `size` counts the ending zero: "Save as" into 5 bytes gives "Save" and returns 4. A null
    // buffer or a size of 0 or less asks for the full length.
    const size_t n = std::min<size_t>(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

UINT EnableMenuItem(HMENU h, UINT item, UINT flags) {
    const Found f = Find(h, item, (flags & MF_BYPOSITION) != 0);
    if (!f.menu) return static_cast<UINT>(-1);
    const UINT previous = f.item()->state & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together and the others kept. A greyed, checked item has state 9;
    // enabling it with flags 0 leaves 8 and returns the old bit 1.
    f.item()->state = (f.item()->state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

// Returns the previous check bit, or -1 when there is no such item, so a caller must compare with
// -1 before testing the bit.
DWORD CheckMenuItem(HMENU h, UINT item, UINT flags) {
    const Found f = Find(h, item, (flags & MF_BYPOSITION) != 0);
    if (!f.menu) return static_cast<DWORD>(-1);
    const DWORD previous = f.item()->state & MF_CHECKED;
    f.item()->state = (f.item()->state & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

UINT GetMenuState(HMENU h, UINT item, UINT flags) {
    const Found f = Find(h, item, (flags & MF_BYPOSITION) != 0);
    if (!f.menu) return static_cast<UINT>(-1);
    UINT state = f.item()->state | (f.item()->type & (MF_SEPARATOR | MF_OWNERDRAW));
    // A sub-menu's item count sits above the low byte: three items give 0x300, with MF_POPUP
    // 0x310.
    if (f.item()->sub) state |= MF_POPUP | (static_cast<UINT>(GetMenuItemCount(f.item()->sub)) << 8);
    return state;
}

// Runs the popup to its end before returning. QMenu is a widget, hence the GUI thread test. With
// TPM_RETURNCMD the result is the chosen id, otherwise TRUE even when nothing was chosen.
BOOL TrackPopupMenuEx(HMENU h, UINT flags, int x, int y, HWND window, const TPMPARAMS*) {
    if (!AsMenu(h) || !platform::ui::IsGuiThread()) return FALSE;
    // Declared before the menu so that it is destroyed after it; the menu and its actions point
    // into the style until then.
    PopupStyle style(window);
    QMenu menu(platform::ui::WidgetOf(window));
    Build(menu, h, style);
    QPoint at(x, y);
    // Asked after Build, so the owner-drawn sizes count. With x 500 and a width of 200, right
    // alignment starts the popup at 300 and centring at 400.
    const QSize size = menu.sizeHint();
    if (flags & TPM_RIGHTALIGN)
        at.rx() -= size.width();
    else if (flags & TPM_CENTERALIGN)
        at.rx() -= size.width() / 2;
    if (flags & TPM_BOTTOMALIGN)
        at.ry() -= size.height();
    else if (flags & TPM_VCENTERALIGN)
        at.ry() -= size.height() / 2;
    // The owner hears which item is highlighted, with its flags (WM_MENUSELECT), and 0xFFFF with no
    // menu once the menu closes.
    QObject::connect(&menu, &QMenu::hovered, &menu, [window](QAction* action) {
        const auto* item = static_cast<const Shown*>(action->property(kItemProperty).value<void*>());
        if (item && IsWindow(window))
            SendMessage(window, WM_MENUSELECT,
                        MAKEWPARAM(static_cast<WORD>(item->id), static_cast<WORD>(item->flags)),
                        reinterpret_cast<LPARAM>(item->menu));
    });
    // exec runs an event loop of its own, in which the owner window can be destroyed, so the
    // window is tested again before each later message. A dismissed menu gives null.
    QAction* chosen = menu.exec(at);
    if (IsWindow(window)) SendMessage(window, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    UINT id = 0;
    if (chosen)
        if (const auto* item = static_cast<const Shown*>(chosen->property(kItemProperty).value<void*>());
            item && !item->sub)
            id = item->id;
    // 0 means a cancelled menu, so a command with id 0 cannot be told from it. No WM_COMMAND goes
    // out on this path.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(id);
    if (id && !(flags & TPM_NONOTIFY) && IsWindow(window))
        PostMessage(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU h, UINT flags, int x, int y, int, HWND window, const RECT*) {
    return TrackPopupMenuEx(h, flags, x, y, window, nullptr);
}

namespace {

// The letter of the same key in the other of the two layouts a Russian keyboard has (Latin QWERTY and
// Cyrillic ЙЦУКЕН), or 0: a menu's Cyrillic key letter opens it with the Latin layout on too.
char SameKeyOtherLayout(char key) {
    static const char latin[] = "qwertyuiop[]asdfghjkl;'zxcvbnm,.`";
    static const char cyrillic[] = "йцукенгшщзхъфывапролджэячсмитьбюё";
    // The two rows are paired by index, so they must have equal length in bytes; this holds only
    // where a Cyrillic letter is one byte, as in CP1251.
    static_assert(sizeof latin == sizeof cyrillic);
    const char lower = platform::text::ToLowerCp1251(key);
    // Stops before the ending zero, so 0 does not count as a key. Latin "q" gives "й" and "й"
    // gives "q"; an upper-case key gives the lower-case letter.
    for (size_t k = 0; k + 1 < sizeof latin; ++k) {
        if (latin[k] == lower) return cyrillic[k];
        if (cyrillic[k] == lower) return latin[k];
    }
    return 0;
}

// The item's key letter: the one after a single "&" ("&&" is an ampersand of the text), 0 for none.
char MarkedLetter(const std::string& text) {
    // Stepping by two passes over a whole "&&": in "R&&D &View" the search finds 1, goes on from
    // 3, finds 5 and returns "V". A lone "&" at the end marks nothing.
    for (size_t at = text.find('&'); at != std::string::npos && at + 1 < text.size();
         at = text.find('&', at + 2))
        if (text[at + 1] != '&') return text[at + 1];
    return 0;
}

// An item without a marked letter answers to its first letter, as the system's menus do.
int FindMnemonicLetter(const Menu& m, char wanted) {
    for (size_t k = 0; k < m.items.size(); ++k)
        if (platform::text::ToLowerCp1251(MarkedLetter(m.items[k].text)) == wanted)
            return static_cast<int>(k);
    for (size_t k = 0; k < m.items.size(); ++k) {
        const std::string& text = m.items[k].text;
        // An item with a marked letter answers to that one alone, and a text that starts with a
        // digit or sign has no letter of its own.
        if (!text.empty() && !MarkedLetter(text) && platform::text::IsAlphaCp1251(text[0]) &&
            platform::text::ToLowerCp1251(text[0]) == wanted)
            return static_cast<int>(k);
    }
    return -1;
}

}  // namespace

// Gives a position in this menu, not looking into sub-menus, or -1. The typed letter goes through
// both passes before the same key's other letter is tried, so the current layout has precedence.
int platform::ui::FindMenuMnemonic(HMENU h, char key) {
    Menu* m = AsMenu(h);
    if (!m || !key) return -1;
    const int found = FindMnemonicLetter(*m, platform::text::ToLowerCp1251(key));
    if (found >= 0) return found;
    const char other = SameKeyOtherLayout(key);
    return other ? FindMnemonicLetter(*m, other) : -1;
}
