/*
 * Runs the in-place editing, the value changes and the shared messages of the property controls.
 * BeginEdit puts an item's editor over its value; the editor reports back by messages, which
 * HandleShared turns into ChangeValue and EndEdit. m_inplace and m_editing describe the current
 * edit, and an update or cancel that names another window is ignored.
 */
#include "platform/ui/property/PropertyControl.h"

#include <utility>

CPropertyControlBase::~CPropertyControlBase() {
    EndEdit();
    FreeFonts();
}

void CPropertyControlBase::FreeFonts() {
    if (m_boldFont) DeleteObject(m_boldFont);
    m_boldFont = nullptr;
}

void CPropertyControlBase::LoadFonts() {
    FreeFonts();
    // The window's font is only borrowed; the bold copy made from it below is what FreeFonts
    // deletes.
    m_font = reinterpret_cast<HFONT>(SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    if (!m_font) m_font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONT bold{};
    GetObject(m_font, sizeof bold, &bold);
    bold.lfWeight = FW_BOLD;
    m_boldFont = CreateFontIndirect(&bold);
}

PROPERTYDRAWINFO CPropertyControlBase::DrawInfo(HDC dc, const RECT& rect, bool selected) const {
    const bool focused = GetFocus() == m_hWnd;
    return {dc,
            rect,
            selected,
            m_font ? m_font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)),
            m_boldFont,
            GetSysColor(COLOR_WINDOWTEXT),
            GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT),
            GetSysColor(COLOR_GRAYTEXT)};
}

LRESULT CPropertyControlBase::NotifyParent(UINT code, IProperty* prop) {
    const int id = GetDlgCtrlID(m_hWnd);
    NMPROPERTY note{{m_hWnd, static_cast<UINT_PTR>(id), code}, prop};
    return SendMessage(GetParent(m_hWnd), WM_NOTIFY, static_cast<WPARAM>(id),
                       reinterpret_cast<LPARAM>(&note));
}

// The open editor closes first, even if the new item is then refused. True means the item was
// accepted, not that an editor opened: m_inplace may still be null.
bool CPropertyControlBase::BeginEdit(IProperty* prop, UINT action, LPARAM param, bool activateWithoutEditor) {
    EndEdit();
    if (!prop || !Owns(prop) || !prop->IsEnabled()) return false;
    RECT rect{};
    if (ValueRect(prop, rect)) m_inplace = prop->CreateInplaceControl(m_hWnd, rect);
    m_editing = prop;
    if (m_inplace || activateWithoutEditor) prop->Activate(action, param);
    return true;
}

// Both members are reset before DestroyWindow, since destroying the editor can send messages back
// into this control; a nested call then finds nothing left to close.
void CPropertyControlBase::EndEdit() {
    m_editing = nullptr;
    if (const HWND editor = std::exchange(m_inplace, nullptr); IsWindow(editor)) ::DestroyWindow(editor);
}

void CPropertyControlBase::ChangeValue(IProperty* prop, const VARIANT* value, HWND editor) {
    // The notifications are sent, so the parent's handler has finished by the time they return and
    // may have deleted the item. That is why Owns is asked again after each of them before the
    // item is touched.
    if (!prop || NotifyParent(PNM_ITEMCHANGING, prop)) return;
    if (!Owns(prop)) return;  // the parent dropped it meanwhile
    const BOOL taken = value ? prop->SetValue(*value) : prop->SetValue(editor);
    if (!taken) MessageBeep(0);
    NotifyParent(PNM_ITEMCHANGED, prop);
    if (Owns(prop)) InvalidateProperty(prop);
}

bool CPropertyControlBase::HandleShared(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const auto editor = reinterpret_cast<HWND>(lParam);
    result = 0;
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            if (const HDC dc = BeginPaint(m_hWnd, &paint)) {
                RECT client{};
                GetClientRect(m_hWnd, &client);
                FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
                Paint(dc, client);
                EndPaint(m_hWnd, &paint);
            }
            return true;
        }
        case WM_SETFONT:
            // The message goes through first, because LoadFonts reads the new font back with
            // WM_GETFONT.
            result = DefWindowProc(message, wParam, lParam);
            LoadFonts();
            return true;
        case WM_PROPERTY_UPDATE:
            // Editors post this message, so it can arrive after its editor was closed or replaced;
            // the comparison drops such late ones.
            if (editor && editor == m_inplace) {
                ChangeValue(m_editing, nullptr, editor);
                EndEdit();
            }
            return true;
        case WM_PROPERTY_CANCEL:
            if (editor && editor == m_inplace) EndEdit();
            return true;
        case WM_PROPERTY_CHANGED: {
            const auto* value = reinterpret_cast<const VARIANT*>(wParam);
            // lParam is either the editor or an item pointer, and only the comparison with
            // m_inplace tells which. An item has to bring a value, while an editor may leave it
            // null to have its text read.
            if (m_inplace && editor == m_inplace) {
                ChangeValue(m_editing, value, editor);
            } else if (auto* prop = reinterpret_cast<IProperty*>(lParam); prop && value && Owns(prop)) {
                ChangeValue(prop, value, nullptr);
            }
            return true;
        }
        case WM_PROPERTY_NAVIGATE:
            Navigate(wParam);
            return true;
        default:
            return false;
    }
}
