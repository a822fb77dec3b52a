/*
 * Converts property values to text and back, draws them, and implements the items that a property
 * control holds. Reading goes from the stored value through DisplayText to the cell or the
 * caller's buffer. Writing goes through the SetValue overloads: a plain item converts an editor's
 * text to the type it already holds, while a list item looks for an index among its choices. A
 * list item and its open editor window point at each other, so each has to tell the other when it
 * goes.
 */
#include "platform/ui/property/Property.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/text/Text.h"
#include "platform/ui/Window.h"
#include "platform/ui/property/PropertyEditors.h"

namespace {

constexpr int kTextIndent = 2;  // pixels between a cell's left edge and its text

// The whole text has to be a number: the end pointer must reach the terminator, so "12" passes
// while "12x" fails. errno is cleared first because strtoll sets it on overflow but never resets
// it. out may be overwritten even when the result is false.
bool ParseSigned(const std::string& text, LONGLONG& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

// A minus sign is refused up front because strtoull accepts it and wraps: "-1" would come back as
// 18446744073709551615 without an error.
bool ParseUnsigned(const std::string& text, ULONGLONG& out) {
    if (text.empty() || text.find('-') != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoull(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

// Taken by value because the comma is replaced in the copy. "1,234.5" turns into "1.234.5" and
// fails, since parsing stops at the second point.
bool ParseDouble(std::string text, double& out) {
    // A decimal comma typed by the user counts as a point.
    std::replace(text.begin(), text.end(), ',', '.');
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end && *end == '\0';
}

// Compares in 64 bits, so it has to run before the narrowing cast; for signed char 127 passes and
// 128 does not.
template <class T>
bool Fits(LONGLONG v) {
    return v >= static_cast<LONGLONG>(std::numeric_limits<T>::min()) &&
           v <= static_cast<LONGLONG>(std::numeric_limits<T>::max());
}

}  // namespace

namespace platform::ui {

// SetText reads these forms back. A type without a case here, VT_EMPTY included, gives an empty
// text.
std::string PropertyValueText(const VARIANT& v) {
    char buffer[64] = {};
    switch (v.vt) {
        case VT_BSTR:
            return platform::Cp1251FromBstr(v.bstrVal);
        case VT_I1:
            // bVal is unsigned, so the step through signed char restores the sign: the byte 0xFF
            // shows as -1, not 255.
            std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(static_cast<signed char>(v.bVal)));
            break;
        case VT_UI1:
            std::snprintf(buffer, sizeof buffer, "%u", static_cast<unsigned>(v.bVal));
            break;
        case VT_I2:
            std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(v.iVal));
            break;
        case VT_UI2:
            // iVal is signed; without the step through WORD the bits 0xFFFF would widen to
            // 4294967295 instead of 65535.
            std::snprintf(buffer, sizeof buffer, "%u", static_cast<unsigned>(static_cast<WORD>(v.iVal)));
            break;
        case VT_I4:
        case VT_INT:
            std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(v.lVal));
            break;
        case VT_UI4:
        case VT_UINT:
            std::snprintf(buffer, sizeof buffer, "%u", static_cast<unsigned>(v.ulVal));
            break;
        case VT_I8:
            std::snprintf(buffer, sizeof buffer, "%" PRId64, static_cast<std::int64_t>(v.llVal));
            break;
        case VT_UI8:
            std::snprintf(buffer, sizeof buffer, "%" PRIu64, static_cast<std::uint64_t>(v.ullVal));
            break;
        case VT_R4:
            // Six significant digits hide the noise of widening a float: 0.1f shows as 0.1, but
            // 1234567 shows as 1.23457e+06.
            std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v.fltVal));
            break;
        case VT_R8:
            // Fifteen digits show 0.1 as 0.1, where seventeen would show 0.10000000000000001.
            std::snprintf(buffer, sizeof buffer, "%.15g", v.dblVal);
            break;
        case VT_BOOL:
            return v.boolVal ? "True" : "False";
        default:
            return {};
    }
    return buffer;
}

}  // namespace platform::ui

// --- CProperty -----------------------------------------------------------------------------------

CProperty::CProperty(const char* name, LPARAM data) : m_name(name ? name : ""), m_data(data) {}

// The disabled colour wins over the selected one because m_enabled is tested first. The caller's
// DC gets its previous font back at the end, so the control's font does not stay selected in it.
void CProperty::DrawItemText(PROPERTYDRAWINFO& info, const std::string& text, HFONT font) const {
    const HGDIOBJ previous = SelectObject(info.hDC, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(info.hDC, TRANSPARENT);
    SetTextColor(info.hDC, !m_enabled ? info.clrDisabled : info.selected ? info.clrSelText : info.clrText);
    RECT r = info.rcItem;
    r.left += kTextIndent;
    // Without DT_NOPREFIX an ampersand in a name or value would vanish and underline the next
    // character.
    DrawText(info.hDC, text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(info.hDC, previous);
}

void CProperty::DrawName(PROPERTYDRAWINFO& info) { DrawItemText(info, m_name, info.textFont); }

void CProperty::DrawValue(PROPERTYDRAWINFO& info) { DrawItemText(info, DisplayText(), info.textFont); }

// Cuts the text to size - 1 bytes and terminates it, still returning TRUE: "Hello" with size 4
// gives "Hel". GetDisplayValueLength leaves out the terminator, so a buffer for the whole text
// needs one byte more than it returns.
BOOL CProperty::GetDisplayValue(char* buffer, UINT size) const {
    if (!buffer || size == 0) return FALSE;
    const std::string text = DisplayText();
    const size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return TRUE;
}

UINT CProperty::GetDisplayValueLength() const { return static_cast<UINT>(DisplayText().size()); }

// The bold font is null until the control has made one; the heading then uses the text font.
void CCategoryProperty::DrawName(PROPERTYDRAWINFO& info) {
    DrawItemText(info, m_name, info.categoryFont ? info.categoryFont : info.textFont);
}

// --- CPropertyItem -------------------------------------------------------------------------------

CPropertyItem::CPropertyItem(const char* name, LPARAM data) : CProperty(name, data) { VariantInit(&m_value); }

// m_value owns its string when it holds one.
CPropertyItem::~CPropertyItem() { VariantClear(&m_value); }

std::string CPropertyItem::DisplayText() const { return platform::ui::PropertyValueText(m_value); }

// The caller gets a copy of its own to clear. The target must be an initialised VARIANT, because
// VariantCopy clears it before writing. The const_cast only satisfies VariantCopy's signature.
BOOL CPropertyItem::GetValue(VARIANT* value) const {
    return value && VariantCopy(value, const_cast<VARIANT*>(&m_value)) == S_OK;
}

// Takes over the type along with the value, so this call also decides how SetText converts later
// texts.
BOOL CPropertyItem::SetValue(const VARIANT& value) {
    return VariantCopy(&m_value, const_cast<VARIANT*>(&value)) == S_OK;
}

BOOL CPropertyItem::SetValue(HWND editor) { return IsWindow(editor) && SetText(platform::ui::WindowText(editor)); }

// Builds the new value in v and replaces m_value only after the conversion succeeded, so a refused
// text such as "300" for VT_UI1 leaves the item as it was. The early returns have nothing to free,
// since only the text case allocates.
bool CPropertyItem::SetText(const std::string& text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = m_value.vt;
    LONGLONG s = 0;
    ULONGLONG u = 0;
    double d = 0;
    switch (m_value.vt) {
        // An item that holds nothing yet becomes a text item with its first text.
        case VT_EMPTY:
        case VT_BSTR:
            v.vt = VT_BSTR;
            v.bstrVal = platform::AllocBstrFromCp1251(text);
            break;
        case VT_I1:
            if (!ParseSigned(text, s) || !Fits<signed char>(s)) return false;
            v.bVal = static_cast<BYTE>(static_cast<signed char>(s));
            break;
        case VT_UI1:
            if (!ParseUnsigned(text, u) || u > 0xFF) return false;
            v.bVal = static_cast<BYTE>(u);
            break;
        case VT_I2:
            if (!ParseSigned(text, s) || !Fits<std::int16_t>(s)) return false;
            v.iVal = static_cast<std::int16_t>(s);
            break;
        case VT_UI2:
            if (!ParseUnsigned(text, u) || u > 0xFFFF) return false;
            // Values above 32767 are kept as the same 16 bits: 65535 is stored as -1, and
            // PropertyValueText turns it back through WORD.
            v.iVal = static_cast<std::int16_t>(static_cast<WORD>(u));
            break;
        case VT_I4:
        case VT_INT:
            if (!ParseSigned(text, s) || !Fits<LONG>(s)) return false;
            v.lVal = static_cast<LONG>(s);
            break;
        case VT_UI4:
        case VT_UINT:
            if (!ParseUnsigned(text, u) || u > 0xFFFFFFFFull) return false;
            v.ulVal = static_cast<ULONG>(u);
            break;
        case VT_I8:
            if (!ParseSigned(text, s)) return false;
            v.llVal = s;
            break;
        case VT_UI8:
            if (!ParseUnsigned(text, u)) return false;
            v.ullVal = u;
            break;
        case VT_R4:
            if (!ParseDouble(text, d)) return false;
            v.fltVal = static_cast<float>(d);
            break;
        case VT_R8:
            if (!ParseDouble(text, d)) return false;
            v.dblVal = d;
            break;
        case VT_BOOL: {
            // Case does not matter, so the "True" and "False" that PropertyValueText shows are
            // accepted again; a word such as "yes" is refused.
            const std::string lower = platform::text::ToLowerCp1251(text);
            if (lower != "true" && lower != "false" && lower != "1" && lower != "0") return false;
            v.boolVal = lower == "true" || lower == "1" ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        }
        default:
            return false;
    }
    // The assignment hands the string in v to m_value. The old value therefore has to be cleared
    // before it, and v must not be cleared after it.
    VariantClear(&m_value);
    m_value = v;
    return true;
}

// --- CPropertyListItem ---------------------------------------------------------------------------

CPropertyListItem::CPropertyListItem(const char* name, LPARAM data) : CPropertyItem(name, data) {}

// An editor may still be open when the item is deleted; it must learn this, or it would call
// EditorClosed on a dead item when it closes.
CPropertyListItem::~CPropertyListItem() {
    if (m_window) m_window->ItemGone();
}

// A null list just empties the choices. With index 4 and only three new choices the index becomes
// 0, or -1 if there are none. An index of -1 stays, thanks to the cast to int: compared as size_t
// it would count as past the end.
void CPropertyListItem::SetList(const char* const* choices) {
    m_choices.clear();
    for (; choices && *choices; ++choices) m_choices.emplace_back(*choices);
    if (m_index >= static_cast<int>(m_choices.size())) m_index = m_choices.empty() ? -1 : 0;
}

void CPropertyListItem::AddListItem(const char* text) { m_choices.emplace_back(text ? text : ""); }

std::string CPropertyListItem::DisplayText() const {
    return m_index >= 0 && m_index < static_cast<int>(m_choices.size())
               ? m_choices[static_cast<size_t>(m_index)]
               : std::string();
}

// Gives the index, not the text; the base's m_value plays no part in a list item. The target is
// cleared first, so it must be initialised.
BOOL CPropertyListItem::GetValue(VARIANT* value) const {
    if (!value) return FALSE;
    VariantClear(value);
    value->vt = VT_I4;
    value->lVal = m_index;
    return TRUE;
}

BOOL CPropertyListItem::SetValue(const VARIANT& value) {
    // The comparison is exact, and of two equal choices the first is taken. An unknown text
    // returns FALSE yet still moves the index to 0, or to -1 without choices.
    if (value.vt == VT_BSTR) {
        const std::string text = platform::Cp1251FromBstr(value.bstrVal);
        auto it = std::find(m_choices.begin(), m_choices.end(), text);
        m_index =
            it != m_choices.end() ? static_cast<int>(it - m_choices.begin()) : (m_choices.empty() ? -1 : 0);
        return it != m_choices.end();
    }
    LONGLONG index = 0;
    // Going through the text lets one path serve all the integer types. A double of 2.0 reads "2"
    // and passes; 2.5, a VT_BOOL and an empty value are refused and leave the index alone.
    if (!ParseSigned(platform::ui::PropertyValueText(value), index)) return FALSE;
    // Past the last choice starts again at the first; below the first is none.
    m_index = m_choices.empty() || index < 0                     ? -1
              : index >= static_cast<LONGLONG>(m_choices.size()) ? 0
                                                                 : static_cast<int>(index);
    return TRUE;
}

// Wraps the text in a BSTR so that editors and callers share the same matching. The string is
// freed here whether or not it was taken.
BOOL CPropertyListItem::SetValue(HWND editor) {
    if (!IsWindow(editor)) return FALSE;
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = platform::AllocBstrFromCp1251(platform::ui::WindowText(editor));
    const BOOL taken = SetValue(text);
    VariantClear(&text);
    return taken;
}

// One editor at a time: a second request gets null while the first is open. After a successful
// Create the window deletes itself in OnFinalMessage, so m_window is a borrowed pointer that
// EditorClosed resets.
HWND CPropertyListItem::CreateInplaceControl(HWND parent, const RECT& rect) {
    if (m_window) return nullptr;
    auto* window = new CPropertyListWindow(*this);
    const HWND h = window->Create(parent, rect, DisplayText().c_str());
    if (!h) {
        delete window;
        return nullptr;
    }
    m_window = window;
    return h;
}

BOOL CPropertyListItem::Activate(UINT action, LPARAM) {
    if (!m_enabled) return FALSE;
    // The item does not change its own index here: the owner asks its parent first and then calls
    // SetValue. With three choices and the last one chosen, next holds 3, which SetValue turns
    // into 0; from -1 it goes to 0.
    if (action == PACTION_DBLCLICK) {
        VARIANT next;
        VariantInit(&next);
        next.vt = VT_I4;
        next.lVal = m_index + 1;
        // Sent rather than posted, because next lives on this stack frame.
        SendMessage(m_owner, WM_PROPERTY_CHANGED, reinterpret_cast<WPARAM>(&next),
                    reinterpret_cast<LPARAM>(this));
        return TRUE;
    }
    // Needs the editor to exist already, so the control has to call CreateInplaceControl before
    // Activate.
    if (action == PACTION_EDITCHAR && m_window) {
        m_window->ShowDropDown(true);
        return TRUE;
    }
    return FALSE;
}

// The comparison keeps a report from some other window from dropping the pointer to the current
// one.
void CPropertyListItem::EditorClosed(CPropertyListWindow* window) {
    if (m_window == window) m_window = nullptr;
}

// --- factories -----------------------------------------------------------------------------------

IProperty* CreateCategoryProperty(const char* caption, LPARAM data) {
    return new CCategoryProperty(caption, data);
}

IProperty* CreateReadOnlyProperty(const char* name, const char* text, LPARAM data) {
    auto* item = new CPropertyReadOnlyItem(name, data);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = platform::AllocBstrFromCp1251(text ? text : "");
    // SetValue copies the string, so the local one is still freed below.
    item->SetValue(value);
    VariantClear(&value);
    return item;
}

IProperty* CreateListProperty(const char* name, const char* const* choices, int selected, LPARAM data) {
    auto* item = new CPropertyListItem(name, data);
    // The choices have to be in place before the index: against an empty list SetValue would turn
    // any index into -1. A selected index past the end picks the first choice, a negative one
    // picks none.
    item->SetList(choices);
    VARIANT index;
    VariantInit(&index);
    index.vt = VT_I4;
    index.lVal = selected;
    item->SetValue(index);
    return item;
}
