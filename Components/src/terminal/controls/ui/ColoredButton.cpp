#include "terminal/controls/ui/ColoredButton.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/Draw.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/dialogs/ColorDialog.h"
#include "terminal/controls/Colors.h"

namespace {

constexpr COLORREF kSystem = static_cast<COLORREF>(-1);

HFONT ParentFont(HWND window) {
    const auto font = reinterpret_cast<HFONT>(SendMessage(GetParent(window), WM_GETFONT, 0, 0));
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void Bevel(HDC dc, const RECT& r, COLORREF light, COLORREF dark) {
    const HPEN lightPen = CreatePen(PS_SOLID, 1, light), darkPen = CreatePen(PS_SOLID, 1, dark);
    const HGDIOBJ old = SelectObject(dc, lightPen);
    MoveToEx(dc, r.right - 1, r.top, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.left, r.bottom - 1);
    SelectObject(dc, darkPen);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.right - 1, r.top);
    SelectObject(dc, old);
    DeleteObject(lightPen);
    DeleteObject(darkPen);
}

}  // namespace

// --- CColoredButton ------------------------------------------------------------------------------

CColoredButton::CColoredButton(COLORREF colour) : m_brush(CreateSolidBrush(colour)), m_colour(colour) {}

CColoredButton::~CColoredButton() {
    DeleteObject(m_brush);
    if (m_boldFont) DeleteObject(m_boldFont);
}

BOOL CColoredButton::SubclassWindow(HWND button) {
    if (!WindowImpl::SubclassWindow(button)) return FALSE;
    SetWindowText(button, "");
    SendMessage(button, BM_SETSTATE, TRUE, 0);
    return TRUE;
}

void CColoredButton::SetColor(COLORREF colour) {
    DeleteObject(m_brush);
    m_colour = colour;
    m_brush = CreateSolidBrush(colour);
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
}

BOOL CColoredButton::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (message != WM_PAINT) return FALSE;
    const bool pushed = (SendMessage(m_hWnd, BM_GETSTATE, 0, 0) & (BST_PUSHED | BST_CHECKED)) != 0;
    PAINTSTRUCT paint{};
    const HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(m_hWnd, &paint);
    if (dc) DoPaint(pushed, dc);
    if (!wParam) EndPaint(m_hWnd, &paint);
    if (pushed != m_lastPushed) {
        m_lastPushed = pushed;
        if (pushed)
            OnPushed();
        else
            OnReleased();
    }
    result = 0;
    return TRUE;
}

void CColoredButton::DoPaint(bool pushed, HDC dc) {
    RECT r{};
    GetClientRect(m_hWnd, &r);
    const std::string caption = platform::ui::WindowText(m_hWnd);
    if (!m_boldFont) {
        LOGFONT font{};
        GetObject(ParentFont(m_hWnd), sizeof font, &font);
        font.lfWeight = FW_BOLD;
        m_boldFont = CreateFontIndirect(&font);
    }
    const HGDIOBJ oldFont = SelectObject(dc, pushed ? m_boldFont : ParentFont(m_hWnd));
    FillRect(dc, &r, pushed ? m_brush : GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    RECT text = r;
    DrawText(dc, caption.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (pushed)
        Bevel(dc, r, ScaleColor(m_colour, 1.3), ScaleColor(m_colour, 0.7));
    else
        Bevel(dc, r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    SelectObject(dc, oldFont);
}

// --- CColorSelectControl -------------------------------------------------------------------------

COLORREF* CColorSelectControl::CustomColours() {
    static COLORREF colours[16] = {
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    };
    return colours;
}

void CColorSelectControl::DoPaint(bool pushed, HDC dc) {
    CColoredButton::DoPaint(pushed, dc);
    SendMessage(m_hWnd, BM_SETSTATE, TRUE, 0);
}

BOOL CColorSelectControl::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT& result) {
    switch (message) {
        case WM_LBUTTONDOWN:
            if (IsWindowEnabled(m_hWnd)) m_mouseDown = true;
            result = 0;
            return TRUE;
        case WM_LBUTTONUP:
            if (std::exchange(m_mouseDown, false) && IsWindowEnabled(m_hWnd)) SelectColor();
            result = 0;
            return TRUE;
        case WM_KILLFOCUS:
            m_mouseDown = false;
            result = 0;
            return TRUE;
        default:
            return CColoredButton::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
}

namespace {

UINT_PTR AcceptEveryColour(HWND, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace

void CColorSelectControl::SelectColor() {
    const COLORREF c = m_colour;
    COLORREF* custom = CustomColours();
    CHOOSECOLOR choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = GetActiveWindow();
    choice.rgbResult = c;
    choice.lpCustColors = custom;
    choice.Flags = CC_ENABLEHOOK | (c != 0 ? CC_RGBINIT : 0);
    choice.lpfnHook = AcceptEveryColour;
    using platform::ui::kBasicColours;
    if (std::find(std::begin(kBasicColours), std::end(kBasicColours), c) == std::end(kBasicColours)) {
        COLORREF* slot =
            std::find_if(custom, custom + 16, [c](COLORREF x) { return x == RGB(255, 255, 255) || x == c; });
        *(slot == custom + 16 ? custom : slot) = c;
    }
    const HWND self = m_hWnd;
    const int id = GetDlgCtrlID(self);
    const HWND parent = GetParent(self);
    if (ChooseColor(&choice) && IsWindow(self)) {
        SetColor(choice.rgbResult);
        InvalidateRect(self, nullptr, TRUE);
        UpdateWindow(self);
    }
    if (parent)
        PostMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                    reinterpret_cast<LPARAM>(self));
}

// --- CColoredButtonImpl --------------------------------------------------------------------------

void CColoredButtonImpl::Init() {
    SetWindowLong(m_hWnd, GWL_STYLE,
                  (GetWindowLong(m_hWnd, GWL_STYLE) & ~static_cast<LONG>(BS_TYPEMASK)) |
                      static_cast<LONG>(BS_OWNERDRAW));
    m_textColor = GetSysColor(COLOR_BTNTEXT);
    m_normalColor = m_pressedColor = m_disabledColor = GetSysColor(COLOR_BTNFACE);
    m_normalImage = m_pressedImage = -1;
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

BOOL CColoredButtonImpl::SubclassWindow(HWND button) {
    if (!WindowImpl::SubclassWindow(button)) return FALSE;
    Init();
    return TRUE;
}

BOOL CColoredButtonImpl::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT& result) {
    switch (message) {
        case WM_CREATE:
            result = DefWindowProc(message, wParam, lParam);
            Init();
            return TRUE;
        case WM_ERASEBKGND:
            result = 1;
            return TRUE;
        case WM_CHAR:
            result = 0;
            if (GetFocus() != m_hWnd) return TRUE;
            if (wParam == VK_RETURN && GetKeyState(static_cast<int>(VK_CONTROL)) >= 0 &&
                GetKeyState(static_cast<int>(VK_MENU)) >= 0)
                SendMessage(m_hWnd, BM_CLICK, 0, 0);
            else
                result = DefWindowProc(message, wParam, lParam);
            return TRUE;
        case WM_LBUTTONDBLCLK:
            result = DefWindowProc(WM_LBUTTONDOWN, wParam, lParam);
            return TRUE;
        case OCM_DRAWITEM:
            if (lParam) DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            result = TRUE;
            return TRUE;
        default:
            return FALSE;
    }
}

void CColoredButtonImpl::DrawItem(const DRAWITEMSTRUCT& item) {
    const HDC dc = item.hDC;
    const bool pressed = item.itemState & ODS_SELECTED;
    const bool disabled = item.itemState & (ODS_GRAYED | ODS_DISABLED);
    RECT r = item.rcItem;
    const HBRUSH face = CreateSolidBrush(disabled  ? m_disabledColor
                                         : pressed ? m_pressedColor
                                                   : m_normalColor);
    FillRect(dc, &r, face);
    DeleteObject(face);
    const DWORD style = static_cast<DWORD>(GetWindowLong(m_hWnd, GWL_STYLE));
    if (style & BS_FLAT)
        DrawEdge(dc, &r, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    else
        DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    InflateRect(&r, -2 * GetSystemMetrics(SM_CXEDGE), -2 * GetSystemMetrics(SM_CYEDGE));
    if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
    InflateRect(&r, -1, -1);
    if (pressed) OffsetRect(&r, 1, 1);
    const int image = pressed && m_pressedImage != -1 ? m_pressedImage : m_normalImage;
    if (m_imageList && image != -1) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(m_imageList, &cx, &cy);
        if (disabled) {
            if (HICON icon = ImageList_GetIcon(m_imageList, image, 0)) {
                DrawState(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, r.left, r.top - 1, cx, cy,
                          DST_ICON | DSS_DISABLED);
                DestroyIcon(icon);
            }
        } else {
            ImageList_Draw(m_imageList, image, dc, r.left, r.top - 1, ILD_TRANSPARENT);
        }
        r.left += cx + 3;
    }
    UINT format = 0;
    if (style & BS_LEFT)
        format |= DT_LEFT;
    else if (style & BS_RIGHT)
        format |= DT_RIGHT;
    else
        format |= DT_CENTER;
    if (style & BS_TOP)
        format |= DT_TOP;
    else if (style & BS_BOTTOM)
        format |= DT_BOTTOM;
    else
        format |= DT_VCENTER;
    if (!(style & BS_MULTILINE)) format |= DT_SINGLELINE;
    SetTextColor(dc, disabled ? GetSysColor(COLOR_GRAYTEXT) : m_textColor);
    SetBkMode(dc, TRANSPARENT);
    const auto font = reinterpret_cast<HFONT>(SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    const HGDIOBJ oldFont = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    const std::string text = platform::ui::WindowText(m_hWnd);
    DrawText(dc, text.c_str(), -1, &r, format);
    SelectObject(dc, oldFont);
}

// --- CColoredStaticImpl --------------------------------------------------------------------------

CColoredStaticImpl::~CColoredStaticImpl() {
    for (HBRUSH brush : {m_dialogBrush, m_ownBackBrush, m_ownDisabledBrush})
        if (brush) DeleteObject(brush);
}

BOOL CColoredStaticImpl::SubclassWindow(HWND label) {
    if (!WindowImpl::SubclassWindow(label)) return FALSE;
    SetTextColors(kSystem, kSystem);
    SetDisabledColors(kSystem, kSystem);
    return TRUE;
}

namespace {

// The colour, or the system colour for -1, with the brush to fill it: an owned one replacing `owned`.
void Pick(COLORREF colour, int system, COLORREF& out, HBRUSH& owned, HBRUSH& current) {
    if (owned) DeleteObject(owned);
    owned = nullptr;
    if (colour == kSystem) {
        out = GetSysColor(system);
        current = GetSysColorBrush(system);
    } else {
        out = colour;
        owned = CreateSolidBrush(colour);
        current = owned;
    }
}

}  // namespace

void CColoredStaticImpl::SetTextColors(COLORREF text, COLORREF back) {
    m_textColor = text == kSystem ? GetSysColor(COLOR_BTNTEXT) : text;
    Pick(back, COLOR_BTNFACE, m_backColor, m_ownBackBrush, m_backBrush);
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CColoredStaticImpl::SetDisabledColors(COLORREF text, COLORREF back) {
    m_disabledTextColor = text == kSystem ? GetSysColor(COLOR_GRAYTEXT) : text;
    Pick(back, COLOR_BTNFACE, m_disabledBackColor, m_ownDisabledBrush, m_disabledBrush);
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CColoredStaticImpl::SetDialogBrush(COLORREF colour) {
    if (m_dialogBrush) DeleteObject(m_dialogBrush);
    m_dialogBrush = colour == kSystem ? nullptr : CreateSolidBrush(colour);
}

BOOL CColoredStaticImpl::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    switch (message) {
        case WM_CREATE:
            SetTextColors(kSystem, kSystem);
            SetDisabledColors(kSystem, kSystem);
            return FALSE;
        case OCM_CTLCOLORSTATIC: {
            const auto dc = reinterpret_cast<HDC>(wParam);
            const bool enabled = IsWindowEnabled(m_hWnd);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, enabled ? m_textColor : m_disabledTextColor);
            SetBkColor(dc, enabled ? m_backColor : m_disabledBackColor);
            result = reinterpret_cast<LRESULT>(enabled ? m_backBrush : m_disabledBrush);
            return TRUE;
        }
        case OCM_CTLCOLORDLG:
            if (!m_dialogBrush) return FALSE;
            result = reinterpret_cast<LRESULT>(m_dialogBrush);
            return TRUE;
        default:
            return FALSE;
    }
}
