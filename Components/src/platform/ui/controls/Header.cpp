// The header class: a window of its own that keeps the columns' items, paints them as push-button
// faces, and lets the user drag a divider to size a column (reporting each step to its parent). The
// cursor over a divider comes from WM_SETCURSOR, which the header sends itself on every mouse move,
// so an implementation in front of it can keep the divider cursor away.
#include "platform/ui/controls/Header.h"

#include <QCursor>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/Draw.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

constexpr int kDividerReach = 4;  // pixels either side of a column's right edge

// Items sit in index order, the numbering that messages use. Where a column appears on screen is
// kept apart in HeaderState::order, so moving a column never renumbers it.
struct Item {
    int width = 0;
    std::string text;
    int format = HDF_LEFT | HDF_STRING;
    LPARAM data = 0;
    int image = -1;
};

// The order list holds each index from 0 to items.size() - 1 exactly once. Painting and hit
// testing index items through it without a check, so any code that adds, removes or reorders items
// must keep it so. In tracking and pressed, -1 means none.
struct HeaderState : ClassState {
    std::vector<Item> items;
    std::vector<int> order;  // item indexes in display order
    HIMAGELIST images = nullptr;
    bool redraw = true;
    int tracking = -1;  // the item whose divider is being dragged
    int trackStart = 0;
    int pressed = -1;
};

HeaderState& State(WindowObject& w) { return StateOf<HeaderState>(w); }

// The left edge of each item in display order, and the right edge of the last one.
int LeftOf(const HeaderState& s, int item) {
    // With widths 50, 80 and 30 and order {2, 0, 1}, item 1 starts at 30 + 50 = 80. An index that
    // is not in the order gives the total width.
    int x = 0;
    for (int index : s.order) {
        if (index == item) return x;
        x += s.items[static_cast<size_t>(index)].width;
    }
    return x;
}

// Walks the columns in display order. With widths 100 and 50, x from 0 to 95 is the first header,
// 96 to 104 its divider, 105 to 145 the second header, 146 to 154 its divider, and 155 onwards
// lies to the right. When two dividers are in reach, the one displayed first wins.
HDHITTESTINFO HitTest(const HeaderState& s, POINT p, LONG height) {
    HDHITTESTINFO hit{p, HHT_NOWHERE, -1};
    if (p.y < 0 || p.y >= height) return hit;
    int x = 0;
    for (size_t k = 0; k < s.order.size(); ++k) {
        const int index = s.order[k];
        const int right = x + s.items[static_cast<size_t>(index)].width;
        if (std::abs(p.x - right) <= kDividerReach) {
            // The divider belongs to the column on its left.
            hit.flags = HHT_ONDIVIDER;
            hit.iItem = index;
            return hit;
        }
        // A header hit does not end the loop: a narrow column that follows may have its own
        // divider within reach, and a divider takes precedence.
        if (p.x >= x && p.x < right) {
            hit.flags = HHT_ONHEADER;
            hit.iItem = index;
        }
        x = right;
    }
    // Past the last column only if nothing was hit; a point left of the first column stays
    // HHT_NOWHERE.
    if (hit.iItem < 0 && p.x >= x) hit.flags = HHT_TORIGHT;
    return hit;
}

// Sends synchronously, so the parent's handler runs before this returns and may change the header
// or destroy it. Without a parent the answer is 0, which callers take as consent.
LRESULT Notify(WindowObject& w, UINT code, int item, HDITEM* info = nullptr) {
    if (!w.parent) return 0;
    NMHEADER header{{w.handle, static_cast<UINT_PTR>(w.id), code}, item, 0, info};
    return SendMessage(w.parent, WM_NOTIFY, static_cast<WPARAM>(w.id), reinterpret_cast<LPARAM>(&header));
}

// Only the fields named in the mask are taken; the others keep Item's defaults. A position beyond
// the end appends, and so does -1, which is huge as an unsigned WPARAM.
LRESULT InsertHeaderItem(WindowObject& w, WPARAM position, const HDITEM* info) {
    if (!info) return -1;
    HeaderState& s = State(w);
    Item item;
    if (info->mask & HDI_WIDTH) item.width = std::max(0, info->cxy);
    if ((info->mask & HDI_TEXT) && info->pszText) item.text = info->pszText;
    if (info->mask & HDI_FORMAT) item.format = info->fmt;
    if (info->mask & HDI_LPARAM) item.data = info->lParam;
    if (info->mask & HDI_IMAGE) item.image = info->iImage;
    const int index = static_cast<int>(std::min<size_t>(position, s.items.size()));
    s.items.insert(s.items.begin() + index, item);
    // Indexes at or above the new one move up before it joins the order, otherwise it would appear
    // twice. With order {1, 0}, inserting at index 1 first gives {2, 0}, then {2, 1, 0}.
    for (int& o : s.order)
        if (o >= index) ++o;
    // Without HDI_ORDER the display place is the index itself, whatever order the user has
    // arranged.
    const int at = (info->mask & HDI_ORDER) ? std::clamp(info->iOrder, 0, static_cast<int>(s.order.size()))
                                            : std::min(index, static_cast<int>(s.order.size()));
    s.order.insert(s.order.begin() + at, index);
    InvalidateRect(w.handle, nullptr, FALSE);
    return index;
}

// The item leaves both lists, then the higher indexes close the gap: with order {2, 0, 1},
// deleting item 0 leaves {2, 1}, which becomes {1, 0}.
LRESULT DeleteItem(WindowObject& w, WPARAM position) {
    HeaderState& s = State(w);
    if (position >= s.items.size()) return FALSE;
    const int index = static_cast<int>(position);
    s.items.erase(s.items.begin() + index);
    std::erase(s.order, index);
    for (int& o : s.order)
        if (o > index) --o;
    InvalidateRect(w.handle, nullptr, FALSE);
    return TRUE;
}

LRESULT GetItem(WindowObject& w, WPARAM position, HDITEM* info) {
    HeaderState& s = State(w);
    if (!info || position >= s.items.size()) return FALSE;
    const Item& item = s.items[position];
    if (info->mask & HDI_WIDTH) info->cxy = item.width;
    // The text goes into the caller's own buffer and is cut to leave room for the terminator: with
    // cchTextMax 5, "Volume" comes back as "Volu". A null or zero-sized buffer is skipped, and the
    // call still succeeds.
    if ((info->mask & HDI_TEXT) && info->pszText && info->cchTextMax > 0) {
        const size_t n = std::min(item.text.size(), static_cast<size_t>(info->cchTextMax - 1));
        std::memcpy(info->pszText, item.text.data(), n);
        info->pszText[n] = 0;
    }
    if (info->mask & HDI_FORMAT) info->fmt = item.format;
    if (info->mask & HDI_LPARAM) info->lParam = item.data;
    if (info->mask & HDI_IMAGE) info->iImage = item.image;
    if (info->mask & HDI_ORDER) {
        // The search finds the item because the order holds every valid index.
        const auto it = std::find(s.order.begin(), s.order.end(), static_cast<int>(position));
        info->iOrder = static_cast<int>(it - s.order.begin());
    }
    return TRUE;
}

// Changes only what the mask names, and sends the parent no notification; those come from Track,
// when the user drags.
LRESULT SetItem(WindowObject& w, WPARAM position, const HDITEM* info) {
    HeaderState& s = State(w);
    if (!info || position >= s.items.size()) return FALSE;
    Item& item = s.items[position];
    if (info->mask & HDI_WIDTH) item.width = std::max(0, info->cxy);
    if ((info->mask & HDI_TEXT) && info->pszText) item.text = info->pszText;
    if (info->mask & HDI_FORMAT) item.format = info->fmt;
    if (info->mask & HDI_LPARAM) item.data = info->lParam;
    if (info->mask & HDI_IMAGE) item.image = info->iImage;
    if (info->mask & HDI_ORDER) {
        // The item is taken out before its new place is clamped, so the place counts among the
        // others. Moving item 0 of {0, 1, 2} to place 2 leaves {1, 2} and then gives {1, 2, 0}.
        std::erase(s.order, static_cast<int>(position));
        s.order.insert(s.order.begin() + std::clamp(info->iOrder, 0, static_cast<int>(s.order.size())),
                       static_cast<int>(position));
    }
    InvalidateRect(w.handle, nullptr, FALSE);
    return TRUE;
}

// Only calculates: the caller has to apply the WINDOWPOS to move the header. The height is that of
// the header's font plus 8, so a text height of 16 gives a 24-pixel header, and a rectangle with
// top 0 then starts at 24.
LRESULT Layout(WindowObject& w, HDLAYOUT* layout) {
    if (!layout || !layout->prc || !layout->pwpos) return FALSE;
    const HDC dc = GetDC(w.handle);
    const HGDIOBJ old = SelectObject(dc, w.font ? w.font : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    // The previous font goes back before the device context is released, so the header's font is
    // not left selected in it.
    SelectObject(dc, old);
    ReleaseDC(w.handle, dc);
    RECT& r = *layout->prc;
    const int height = metrics.tmHeight + 8;
    *layout->pwpos = {w.handle, nullptr, r.left, r.top, r.right - r.left, height, SWP_NOZORDER};
    r.top += height;
    return TRUE;
}

void Paint(WindowObject& w) {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(w.handle, &paint);
    HeaderState& s = State(w);
    if (!dc || !s.redraw) return;
    RECT client{};
    GetClientRect(w.handle, &client);
    const HGDIOBJ oldFont = SelectObject(dc, w.font ? w.font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    int x = 0;
    for (int index : s.order) {
        const Item& item = s.items[static_cast<size_t>(index)];
        RECT r{x, client.top, x + item.width, client.bottom};
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (s.pressed == index ? DFCS_PUSHED : 0));
        RECT text{r.left + 4, r.top, r.right - 4, r.bottom};
        // An image needs a list, an index of 0 or more and HDF_IMAGE in the format; setting iImage
        // alone shows nothing.
        if (s.images && item.image >= 0 && (item.format & HDF_IMAGE)) {
            int cx = 0, cy = 0;
            ImageList_GetIconSize(s.images, &cx, &cy);
            ImageList_Draw(s.images, item.image, dc, text.left, (r.top + r.bottom - cy) / 2, ILD_TRANSPARENT);
            // The text area starts 2 pixels after the image, so the alignment below applies to the
            // space that remains.
            text.left += cx + 2;
        }
        // The format also carries flags such as HDF_STRING, so the alignment bits are masked out
        // before they are compared.
        const int justify = item.format & HDF_JUSTIFYMASK;
        DrawText(dc, item.text.c_str(), -1, &text,
                 DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS |
                     (justify == HDF_RIGHT    ? DT_RIGHT
                      : justify == HDF_CENTER ? DT_CENTER
                                              : DT_LEFT));
        x += item.width;
    }
    // The space right of the last column gets a blank button face, so the header looks continuous
    // when its columns are narrower than the window.
    if (x < client.right) {
        RECT rest{x, client.top, client.right, client.bottom};
        DrawFrameControl(dc, &rest, DFC_BUTTON, DFCS_BUTTONPUSH);
    }
    SelectObject(dc, oldFont);
    EndPaint(w.handle, &paint);
}

POINT PointOf(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

LONG Height(WindowObject& w) {
    RECT client{};
    GetClientRect(w.handle, &client);
    return client.bottom;
}

// During a drag the divider cursor stays even when the pointer has run off the divider, as it does
// when the width is held at 0. GetCursorPos answers in screen coordinates, hence the conversion
// before the hit test.
void SetCursorAt(WindowObject& w) {
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(w.handle, &p);
    const bool divider = State(w).tracking >= 0 || HitTest(State(w), p, Height(w)).flags == HHT_ONDIVIDER;
    if (QWidget* client = w.Client()) {
        if (divider)
            client->setCursor(Qt::SplitHCursor);
        else
            client->unsetCursor();
    }
}

// One step of a drag, or its end. The new width is the distance from the column's left edge, never
// below 0: with the edge at 80, x = 130 gives 50 and x = 60 gives 0. A non-zero answer to
// HDN_TRACK or HDN_ITEMCHANGING leaves the width as it was; the answer to HDN_ENDTRACK is ignored.
void Track(WindowObject& w, int x, UINT code) {
    HeaderState& s = State(w);
    HDITEM info{};
    info.mask = HDI_WIDTH;
    info.cxy = std::max(0, x - LeftOf(s, s.tracking));
    const int item = s.tracking;
    if (code == HDN_TRACK && Notify(w, HDN_TRACK, item, &info)) return;
    if (code == HDN_ENDTRACK) Notify(w, HDN_ENDTRACK, item, &info);
    if (Notify(w, HDN_ITEMCHANGING, item, &info)) return;
    // The handlers may have destroyed the header or deleted items, so both are checked before the
    // width is stored. The width is read back from info, so a parent that altered cxy while
    // handling a notification decides the result.
    if (WindowObject* again = FindWindow(w.handle); again && item < static_cast<int>(s.items.size())) {
        s.items[static_cast<size_t>(item)].width = info.cxy;
        InvalidateRect(w.handle, nullptr, FALSE);
        Notify(w, HDN_ITEMCHANGED, item, &info);
    }
}

// A double click on a divider is only reported, and fitting the column is up to the parent. A
// single press asks the parent first and starts the drag only if it answers 0.
LRESULT MouseDown(WindowObject& w, LPARAM lParam, bool twice) {
    HeaderState& s = State(w);
    const HDHITTESTINFO hit = HitTest(s, PointOf(lParam), Height(w));
    if (hit.flags == HHT_ONDIVIDER) {
        if (twice) {
            Notify(w, HDN_DIVIDERDBLCLICK, hit.iItem);
            return 0;
        }
        HDITEM info{};
        info.mask = HDI_WIDTH;
        info.cxy = s.items[static_cast<size_t>(hit.iItem)].width;
        if (Notify(w, HDN_BEGINTRACK, hit.iItem, &info)) return 0;
        // The parent may have destroyed the window while answering, so the state is written only
        // if the window can still be found.
        if (FindWindow(w.handle)) s.tracking = hit.iItem;
        return 0;
    }
    if (hit.flags == HHT_ONHEADER && (w.style & HDS_BUTTONS)) {
        s.pressed = hit.iItem;
        InvalidateRect(w.handle, nullptr, FALSE);
    }
    return 0;
}

LRESULT MouseUp(WindowObject& w, LPARAM lParam) {
    HeaderState& s = State(w);
    if (s.tracking >= 0) {
        // Track reads the dragged item from the state, so tracking is cleared only afterwards.
        Track(w, GET_X_LPARAM(lParam), HDN_ENDTRACK);
        s.tracking = -1;
        return 0;
    }
    // The press is cleared before the click is reported, so a repaint during the parent's handler
    // shows the button up.
    const int pressed = std::exchange(s.pressed, -1);
    if (pressed < 0) return 0;
    InvalidateRect(w.handle, nullptr, FALSE);
    // A click counts only if the button is released over the item it was pressed on. Only the item
    // is compared, so a release on that item's divider counts too.
    if (HitTest(s, PointOf(lParam), Height(w)).iItem == pressed) Notify(w, HDN_ITEMCLICK, pressed);
    return 0;
}

LRESULT HeaderProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    HeaderState& s = State(w);
    switch (message) {
        case WM_PAINT:
            Paint(w);
            return 0;
        case WM_SETREDRAW:
            s.redraw = wParam != 0;
            // Paint draws nothing while redraw is off, so turning it on asks for a full repaint to
            // catch up.
            if (s.redraw) InvalidateRect(w.handle, nullptr, FALSE);
            return 0;
        case WM_MOUSEMOVE: {
            const HWND h = w.handle;
            SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
            // The cursor message may run other code, so the window is looked up again by its
            // handle before the state is used.
            WindowObject* again = FindWindow(h);
            if (again && s.tracking >= 0) Track(*again, GET_X_LPARAM(lParam), HDN_TRACK);
            return 0;
        }
        case WM_SETCURSOR:
            SetCursorAt(w);
            return TRUE;
        case WM_LBUTTONDOWN:
            return MouseDown(w, lParam, false);
        case WM_LBUTTONDBLCLK:
            return MouseDown(w, lParam, true);
        case WM_LBUTTONUP:
            return MouseUp(w, lParam);
        case HDM_GETITEMCOUNT:
            return static_cast<LRESULT>(s.items.size());
        case HDM_INSERTITEM:
            return InsertHeaderItem(w, wParam, reinterpret_cast<const HDITEM*>(lParam));
        case HDM_DELETEITEM:
            return DeleteItem(w, wParam);
        case HDM_GETITEM:
            return GetItem(w, wParam, reinterpret_cast<HDITEM*>(lParam));
        case HDM_SETITEM:
            return SetItem(w, wParam, reinterpret_cast<const HDITEM*>(lParam));
        case HDM_LAYOUT:
            return Layout(w, reinterpret_cast<HDLAYOUT*>(lParam));
        case HDM_HITTEST: {
            auto* hit = reinterpret_cast<HDHITTESTINFO*>(lParam);
            if (!hit) return -1;
            *hit = HitTest(s, hit->pt, Height(w));
            return hit->iItem;
        }
        case HDM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r || wParam >= s.items.size()) return FALSE;
            const int left = LeftOf(s, static_cast<int>(wParam));
            *r = {left, 0, left + s.items[wParam].width, Height(w)};
            return TRUE;
        }
        case HDM_SETIMAGELIST:
            // Answers the previous list, so the caller can dispose of it; the header itself does
            // not destroy image lists.
            return reinterpret_cast<LRESULT>(std::exchange(s.images, reinterpret_cast<HIMAGELIST>(lParam)));
        case HDM_GETIMAGELIST:
            return reinterpret_cast<LRESULT>(s.images);
        case HDM_ORDERTOINDEX:
            // A place beyond the last column is answered with the same number.
            return wParam < s.order.size() ? s.order[wParam] : static_cast<LRESULT>(wParam);
        case HDM_GETORDERARRAY: {
            auto* out = reinterpret_cast<int*>(lParam);
            // The caller's array may be larger than needed but not smaller; HDM_SETORDERARRAY, in
            // contrast, wants exactly the number of items.
            if (!out || wParam < s.order.size()) return FALSE;
            std::copy(s.order.begin(), s.order.end(), out);
            return TRUE;
        }
        case HDM_SETORDERARRAY: {
            const auto* in = reinterpret_cast<const int*>(lParam);
            if (!in || wParam != s.order.size()) return FALSE;
            std::vector<int> order(in, in + wParam);
            std::vector<int> sorted = order;
            std::sort(sorted.begin(), sorted.end());
            // Sorted, a valid order reads 0, 1, 2 and so on. {2, 0, 1} passes, while {0, 0, 2} is
            // refused because its second sorted value is 0. A refused array leaves the current
            // order untouched.
            for (size_t k = 0; k < sorted.size(); ++k)
                if (sorted[k] != static_cast<int>(k)) return FALSE;
            s.order = std::move(order);
            InvalidateRect(w.handle, nullptr, FALSE);
            return TRUE;
        }
        default:
            return DefaultWindowProc(w, message, wParam, lParam);
    }
}

}  // namespace

void RegisterHeaderClass() { RegisterControlClass({WC_HEADER, CreatePlatformWidget, HeaderProc}); }

}  // namespace platform::ui
