#pragma once
// The cache of the fonts and program icons that many windows share: each distinct font is made once a
// run, each icon once for each size it is asked in. Handles it gives out belong to it and live as long
// as it does; nobody else deletes them. GUI thread only.

#include <map>
#include <tuple>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icons.h"

namespace QvGraph {

// What the chart engine's font records ask for their fonts through.
class IGDIController {
public:
    virtual HFONT CreateFont(const LOGFONT& font) = 0;

protected:
    ~IGDIController() = default;
};

}  // namespace QvGraph

// Orders by the numbers in their order of declaration, signed then unsigned bytes, then the face
// names as zero-terminated texts: what follows a face name's terminator does not count.
bool LessLogFont(const LOGFONT& a, const LOGFONT& b);

class CGDIManager : public QvGraph::IGDIController {
public:
    CGDIManager() = default;
    CGDIManager(const CGDIManager&) = delete;
    CGDIManager& operator=(const CGDIManager&) = delete;
    virtual ~CGDIManager();

    // The font made for an equal LOGFONT before, or a new one; null when it cannot be made (it is
    // tried again the next time).
    HFONT CreateFont(const LOGFONT& font) override;
    // CreateFont for a LOGFONT, the default font for null.
    HFONT GetFont(const LOGFONT* font);
    // The stock GUI font, the same handle every time.
    HFONT GetDefaultFont();
    // One of the program's icons (the ids of kIconIds) at that size, loaded from the resources on its
    // first request; null for other ids and while the load fails.
    HICON GetIcon(int id, int width, int height);

    // The pen made for the same style, width and colour before, or a new one; null when it cannot be
    // made (nothing is kept then).
    HPEN GetPen(int style, int width, COLORREF colour);
    size_t GetPenCount() const { return m_pens.size(); }

    static constexpr int kIconIds[] = {129, 408, 409, 450, 452, 453, 454, 455, 456, 457,
                                       458, 487, 584, 586, 643, 644, 645, 646, 710};

    size_t GetFontCount() const { return m_fonts.size(); }

private:
    struct FontLess {
        bool operator()(const LOGFONT& a, const LOGFONT& b) const { return LessLogFont(a, b); }
    };

    std::map<LOGFONT, HFONT, FontLess> m_fonts;
    HFONT m_defaultFont = nullptr;
    std::map<std::tuple<int, int, int>, HICON> m_icons;
    std::map<std::tuple<int, int, COLORREF>, HPEN> m_pens;
};

// The process's cache; the application controller may put its own in place.
CGDIManager& GetGDIManager();
void SetGDIManager(CGDIManager* manager);
