#include "terminal/controls/GDIManager.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/Resource.h"

bool LessLogFont(const LOGFONT& a, const LOGFONT& b) {
    const auto numbers = [](const LOGFONT& f) {
        return std::tie(f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight, f.lfItalic,
                        f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision, f.lfClipPrecision,
                        f.lfQuality, f.lfPitchAndFamily);
    };
    if (numbers(a) != numbers(b)) return numbers(a) < numbers(b);
    return std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) < 0;
}

CGDIManager::~CGDIManager() {
    for (auto& [key, font] : m_fonts) DeleteObject(font);
    for (auto& [key, icon] : m_icons) DestroyIcon(icon);
    for (auto& [key, pen] : m_pens) DeleteObject(pen);
}

HPEN CGDIManager::GetPen(int style, int width, COLORREF colour) {
    const std::tuple<int, int, COLORREF> key{style, width, colour};
    if (auto it = m_pens.find(key); it != m_pens.end()) return it->second;
    const HPEN made = CreatePen(style, width, colour);
    if (!made) return nullptr;
    m_pens.emplace(key, made);
    return made;
}

HFONT CGDIManager::CreateFont(const LOGFONT& font) {
    if (auto it = m_fonts.find(font); it != m_fonts.end()) return it->second;
    const HFONT made = CreateFontIndirect(&font);
    if (!made) return nullptr;
    m_fonts.emplace(font, made);
    return made;
}

HFONT CGDIManager::GetFont(const LOGFONT* font) { return font ? CreateFont(*font) : GetDefaultFont(); }

HFONT CGDIManager::GetDefaultFont() {
    if (!m_defaultFont) m_defaultFont = GetStockObject(DEFAULT_GUI_FONT);
    return m_defaultFont;
}

HICON CGDIManager::GetIcon(int id, int width, int height) {
    if (std::find(std::begin(kIconIds), std::end(kIconIds), id) == std::end(kIconIds)) return nullptr;
    const auto key = std::make_tuple(id, width, height);
    if (auto it = m_icons.find(key); it != m_icons.end()) return it->second;
    auto* icon = static_cast<HICON>(LoadImage(nullptr, MAKEINTRESOURCE(static_cast<WORD>(id)), IMAGE_ICON,
                                              width, height, LR_DEFAULTCOLOR));
    if (icon) m_icons.emplace(key, icon);
    return icon;
}

namespace {

CGDIManager* g_manager = nullptr;

}  // namespace

CGDIManager& GetGDIManager() {
    static CGDIManager shared;
    return g_manager ? *g_manager : shared;
}

void SetGDIManager(CGDIManager* manager) { g_manager = manager; }
