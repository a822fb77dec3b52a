/*
 * Turns a table view's look into a "view_settings" element and back, and compares two looks.
 * Saving, loading, comparing and filling in the fonts share one helper, Keys, which lists pointers
 * to a record's fields in fixed order beside key arrays of the same order. A position in those
 * lists thus ties a field to its attribute or child name. A field added to the record takes part
 * in none of these until it is listed there.
 */
#include "terminal/templates/TableViewLook.h"

#include <cstring>

#include "terminal/foundation/ConfigNode.h"
#include "terminal/templates/LogFontAttributes.h"

using Win32::CConfigNode;

namespace {

// The fallback for a missing "focusrowcolor"; in a file it reads 12632256, which is 192 * 65536 +
// 192 * 256 + 192.
constexpr COLORREF kSilver = RGB(192, 192, 192);

// The structure is zeroed first, so a failing GetObject gives an all-zero font, not stack garbage.
LOGFONT DefaultGuiFont() {
    LOGFONT font{};
    GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    return font;
}

// The record's flags, colours and fonts under their keys.
constexpr const char* kFlagKeys[] = {"userisehighlight",  "usefallhighlight", "usestatichighlight",
                                     "usealerthighlight", "usegrid",          "useevenmark"};
// "usehdr" is a flag too, read and written apart: it sits among the header keys.
constexpr const char* kColorKeys[] = {"risehighlightcolor",
                                      "falllhighlightcolor",
                                      "statichighlightcolor",
                                      "alerthighlightcolor",
                                      "risehighlightfontcolor",
                                      "falllhighlightfontcolor",
                                      "statichighlightfontcolor",
                                      "alerthighlightfontcolor",
                                      "bgcolor",
                                      "hgridcolor",
                                      "vgridcolor",
                                      "hdrcolor",
                                      "hdrfontcolor",
                                      "rowcolor"};
// The order must match the fonts array in Keys, since writer and reader pair the two by index.
constexpr const char* kFontKeys[] = {"risehighlightfont",  "fallhighlightfont", "statichighlightfont",
                                     "alerthighlightfont", "hdrfont",           "rowfont",
                                     "focusrowfont",       "evenfont"};
// After the fourteen above.
constexpr const char* kRowColorKeys[] = {"rowfontcolor", "focusrowcolor", "focusrowfontcolor", "evencolor",
                                         "evenfontcolor"};

// Settings is deduced with its constness, so a const record gives pointers to const and the same
// list serves both writer and reader. The pointers lead into the record passed in, which must
// outlive the result.
template <typename Settings>
auto Keys(Settings& s) {
    auto& h = s.highlights;
    auto& r = s.rows;
    struct {
        decltype(&h.rise.use) flags[6];
        decltype(&s.bgColor) colors[19];
        decltype(&s.headerFont) fonts[8];
        decltype(&s.useHeader) header;
    } keys{{&h.rise.use, &h.fall.use, &h.stat.use, &h.alert.use, &s.useGrid, &r.useEvenMark},
           {&h.rise.color, &h.fall.color, &h.stat.color, &h.alert.color, &h.rise.fontColor, &h.fall.fontColor,
            &h.stat.fontColor, &h.alert.fontColor, &s.bgColor, &s.hGridColor, &s.vGridColor, &s.headerColor,
            &s.headerFontColor, &r.row.color, &r.row.fontColor, &r.focus.color, &r.focus.fontColor,
            &r.even.color, &r.even.fontColor},
           {&h.rise.font, &h.fall.font, &h.stat.font, &h.alert.font, &s.headerFont, &r.row.font,
            &r.focus.font, &r.even.font},
           &s.useHeader};
    return keys;
}

// An empty attribute reads as a missing one.
unsigned Number(const CConfigNode& node, const char* key, unsigned missing) {
    // A written "0" is not empty, so a black colour or a switched-off flag survives the reading.
    const char* text = node.GetAttribute(key, "");
    return *text ? node.GetAttributeUInt(key, missing) : missing;
}

// Indexes 0 to 13 pick from the first array and 14 to 18 from the second: 13 gives "rowcolor", 14
// gives "rowfontcolor". A key added to the first array shifts the 14 here.
const char* ColorKey(size_t i) { return i < std::size(kColorKeys) ? kColorKeys[i] : kRowColorKeys[i - 14]; }

}  // namespace

// The member initialisers have already run, so Keys can safely point at the fields.
STableViewSettings::STableViewSettings() {
    const LOGFONT font = DefaultGuiFont();
    for (LOGFONT* each : Keys(*this).fonts) *each = font;
}

// Comparing field by field, with strncmp stopping at the terminator, ignores leftover characters
// behind the face name; a memory comparison would call such fonts different.
bool IsSameLogFont(const LOGFONT& a, const LOGFONT& b) {
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

// Fonts are compared by content, since the lists hold pointers that differ between any two
// records.
bool operator==(const STableViewSettings& a, const STableViewSettings& b) {
    const auto x = Keys(a);
    const auto y = Keys(b);
    for (size_t i = 0; i < std::size(x.flags); ++i)
        if (*x.flags[i] != *y.flags[i]) return false;
    for (size_t i = 0; i < std::size(x.colors); ++i)
        if (*x.colors[i] != *y.colors[i]) return false;
    for (size_t i = 0; i < std::size(x.fonts); ++i)
        if (!IsSameLogFont(*x.fonts[i], *y.fonts[i])) return false;
    return *x.header == *y.header;
}

std::unique_ptr<CConfigNode> SaveViewSettings(const STableViewSettings& settings) {
    auto node = CConfigNode::Create("view_settings");
    const auto keys = Keys(settings);
    for (size_t i = 0; i < std::size(keys.flags); ++i)
        node->SetAttributeUInt(kFlagKeys[i], *keys.flags[i] ? 1 : 0);
    node->SetAttributeUInt("usehdr", *keys.header ? 1 : 0);
    for (size_t i = 0; i < std::size(keys.colors); ++i) node->SetAttributeUInt(ColorKey(i), *keys.colors[i]);
    for (size_t i = 0; i < std::size(keys.fonts); ++i)
        WriteLogFont(*keys.fonts[i], node->AddChild(kFontKeys[i]));
    return node;
}

bool LoadViewSettings(const CConfigNode& parent, STableViewSettings& settings) {
    const CConfigNode* node = parent.FindChild("view_settings");
    if (!node) return false;
    // What a node written by an older or partial writer lacks takes the new record's value, so that a
    // missing key never turns a colour black or a highlight off; a missing focused-row colour is the
    // silver of the reset look, which stands out from the rows.
    const STableViewSettings defaults;
    // The pointers lead into the local record above, which has to live until the last fallback is
    // used.
    const auto fallback = Keys(defaults);
    const auto keys = Keys(settings);
    for (size_t i = 0; i < std::size(keys.flags); ++i)
        *keys.flags[i] = Number(*node, kFlagKeys[i], *fallback.flags[i] ? 1 : 0) != 0;
    *keys.header = Number(*node, "usehdr", *fallback.header ? 1 : 0) != 0;
    // A missing "hdrcolor" becomes RGB(236, 233, 216) as in a new record, whereas a missing
    // "focusrowcolor" becomes silver although a new record has white there.
    for (size_t i = 0; i < std::size(keys.colors); ++i) {
        const char* key = ColorKey(i);
        *keys.colors[i] =
            Number(*node, key, std::strcmp(key, "focusrowcolor") == 0 ? kSilver : *fallback.colors[i]);
    }
    // A font that can't be read is replaced as a whole, so no half-read mix of old and new
    // attributes remains.
    for (size_t i = 0; i < std::size(keys.fonts); ++i)
        if (!ReadLogFont(*keys.fonts[i], node->FindChild(kFontKeys[i]))) *keys.fonts[i] = *fallback.fonts[i];
    return true;
}
