/*
 * Turns an order book window's settings (colours, fonts, view, columns, panels, trade parameters)
 * into a configuration tree rooted at "orderbook" and back, and supplies their defaults. Constant
 * tables pair a file key with a pointer to member; Save and Load walk the same tables, so one new
 * row extends both directions. Construction goes through Reset, whereas Load writes over the state
 * already held, so what a tree leaves out can depend on what came before. Column entries carry a
 * number that is a position in the caption lists at the end, which ties those lists, the default
 * column sets and the saved files together.
 */
#include "terminal/templates/OrderBookExTemplate.h"

#include <algorithm>
#include <cstring>

#include "terminal/foundation/ConfigNode.h"
#include "terminal/templates/LogFontAttributes.h"
#include "terminal/templates/TemplateStore.h"

using Win32::CConfigNode;

namespace {

enum class EFace { SansSerif, ShellDlg };

// The negative height asks Windows for a character height instead of a cell height. Fields not set
// here stay zero from the value-initialisation.
LOGFONT BookFont(bool bold, EFace face) {
    LOGFONT font{};
    font.lfHeight = -11;
    font.lfWeight = bold ? 700 : 400;
    font.lfCharSet = 204;
    font.lfOutPrecision = 3;
    font.lfClipPrecision = face == EFace::SansSerif ? 2 : 0;
    font.lfQuality = 1;
    font.lfPitchAndFamily = 0x22;
    // Copies at most LF_FACESIZE - 1 characters; the last one is still zero from font{}, so the
    // name stays terminated even if it is cut.
    std::strncpy(font.lfFaceName, face == EFace::SansSerif ? "Microsoft Sans Serif" : "MS Shell Dlg",
                 LF_FACESIZE - 1);
    return font;
}

using Colors = SOrderBookExColors;

// The colour and flag attributes of "color_settings" in the order they are written, with what a
// missing one reads as.
struct SBookColorKey {
    const char* key;
    // Exactly one of color and flag is set in a row. Save and Load test color first and otherwise
    // go through flag, so a row with both null would use a null member pointer.
    COLORREF Colors::*color;
    bool Colors::*flag;
    unsigned missing;
};
// The last column is stored whenever the section exists but lacks the key, in place of the value
// held before. An absent "PBuy" therefore becomes 8454016, which is RGB(128, 255, 128) as 128 +
// 255 * 256 + 128 * 65536, while an absent "bgcolor" becomes 0, black.
constexpr SBookColorKey kBookColorKeys[] = {
    {"usegrid", nullptr, &Colors::useGrid, 0},
    {"bgcolor", &Colors::background, nullptr, 0},
    {"hgridcolor", &Colors::hGridColor, nullptr, 0},
    {"vgridcolor", &Colors::vGridColor, nullptr, 0},
    {"hdrcolor", &Colors::header, nullptr, 0},
    {"hdrfontcolor", &Colors::headerText, nullptr, 0},
    {"rowcolor", &Colors::row, nullptr, 0},
    {"rowfontcolor", &Colors::rowText, nullptr, 0},
    {"PBuy", &Colors::buyPrice, nullptr, RGB(128, 255, 128)},
    {"PSell", &Colors::sellPrice, nullptr, RGB(255, 170, 160)},
    {"PBuyFC", &Colors::buyPriceText, nullptr, 0},
    {"PSellFC", &Colors::sellPriceText, nullptr, 0},
    {"priceoutsidehighlowcolor", &Colors::outsideHighLow, nullptr, 0},
    {"priceoutsidehighlowfontcolor", &Colors::outsideHighLowText, nullptr, 0},
    {"pricelastcolor", &Colors::lastPrice, nullptr, 0},
    {"priceusegradientcolor", &Colors::gradient, nullptr, 0},
    {"showlast", nullptr, &Colors::showLast, 1},
    {"usegradient", nullptr, &Colors::useGradient, 0},
    {"pricelastfontcolor", &Colors::lastPriceText, nullptr, 0},
    {"orderbuyvolcolor", &Colors::buyVolume, nullptr, 0},
    {"orderbuyvolfontcolor", &Colors::buyVolumeText, nullptr, 0},
    {"ordersellvolcolor", &Colors::sellVolume, nullptr, 0},
    {"ordersellvolfontcolor", &Colors::sellVolumeText, nullptr, 0},
    {"dealvolcolor", &Colors::dealVolume, nullptr, 0},
    {"dealvolfontcolor", &Colors::dealVolumeText, nullptr, 0},
    {"usesoclr", nullptr, &Colors::useOwnOrdersColor, 0},
    {"soclr", &Colors::ownOrdersColor, nullptr, 0},
    {"sofontclr", &Colors::ownOrdersText, nullptr, 0},
};

// Fonts have a table of their own because each is stored as a child node of "color_settings", not
// as an attribute.
struct SBookFontKey {
    const char* key;
    LOGFONT Colors::*font;
};
constexpr SBookFontKey kBookFontKeys[] = {
    {"hdrfont", &Colors::headerFont},
    {"rowfont", &Colors::rowFont},
    {"PFBuy", &Colors::buyPriceFont},
    {"PFSell", &Colors::sellPriceFont},
    {"priceoutsidehighlowfont", &Colors::outsideHighLowFont},
    {"pricelastfont", &Colors::lastPriceFont},
    {"orderbuyvolfont", &Colors::buyVolumeFont},
    {"ordersellvolfont", &Colors::sellVolumeFont},
    {"dealvolfont", &Colors::dealVolumeFont},
    {"sofont", &Colors::ownOrdersFont},
};

struct SViewFlag {
    const char* key;
    bool SOrderBookExView::*flag;
    unsigned missing;
};
// With the key absent, "setopporder" reads as on and the others as off.
constexpr SViewFlag kViewFlags[] = {
    {"incprices", &SOrderBookExView::increasingPrices, 0},
    {"hiderows", &SOrderBookExView::hideEmptyRows, 0},
    {"setopporder", &SOrderBookExView::oppositePrice, 1},
    {"showorderdlg", &SOrderBookExView::showOrderDialog, 0},
    {"center", &SOrderBookExView::centred, 0},
};

// No fallback column here: Load reads a missing panel flag as off.
struct SPanelFlag {
    const char* key;
    bool SOrderBookExPanels::*flag;
};
constexpr SPanelFlag kPanelFlags[] = {
    {"lastprice", &SOrderBookExPanels::lastPrice},
    {"position", &SOrderBookExPanels::position},
    {"commandpanel", &SOrderBookExPanels::commandPanel},
    {"userspanel", &SOrderBookExPanels::usersPanel},
    {"commandbymarket", &SOrderBookExPanels::marketButtons},
    {"ordercancel", &SOrderBookExPanels::cancelButtons},
    {"orderbidask", &SOrderBookExPanels::bidAskButtons},
    {"orderstairs", &SOrderBookExPanels::stairButtons},
    {"ordermove", &SOrderBookExPanels::moveButtons},
    {"panelfast", &SOrderBookExPanels::fastPanel},
};

bool BookFlag(const CConfigNode& node, const char* key, unsigned missing) {
    return node.GetAttributeUInt(key, missing) != 0;
}

// Gives each entry its own position as type. The list names the shown columns when listShown is
// true and the hidden ones when it is false. With {4, 5, 6} and true, entry 4 gives true == true,
// shown, and entry 0 gives false == true, hidden; with false the two results swap.
template <size_t N>
void DefaultColumns(std::array<SOrderBookExColumn, N>& columns, std::initializer_list<int> hidden,
                    bool listShown) {
    for (size_t i = 0; i < N; ++i) {
        const bool listed = std::find(hidden.begin(), hidden.end(), static_cast<int>(i)) != hidden.end();
        columns[i] = {static_cast<int>(i), listed == listShown};
    }
}

// A column's place on screen is not written as a number: it is the order of the "field" children,
// which LoadColumns reads back by index.
template <size_t N>
void SaveColumns(const std::array<SOrderBookExColumn, N>& columns, CConfigNode& list) {
    for (const SOrderBookExColumn& column : columns) {
        CConfigNode& field = *list.AddChild("field");
        field.SetAttributeUInt("show", column.show ? 1 : 0);
        field.SetAttributeUInt("type", static_cast<unsigned>(column.type));
    }
}

// The list keeps its length; children past it are ignored, entries past the children take their
// position as type, hidden, and so does a type outside the layout's catalogue.
template <size_t N>
void LoadColumns(std::array<SOrderBookExColumn, N>& columns, const CConfigNode* list) {
    // Without the list node the columns stay as they were, unlike an empty node, which hides every
    // column.
    if (!list) return;
    for (size_t i = 0; i < N; ++i) {
        // The fallback is stored first, so both a missing child and a rejected type end with it.
        // With two children in the list, entry 2 becomes type 2, hidden.
        columns[i] = {static_cast<int>(i), false};
        if (static_cast<int>(i) >= list->GetChildCount()) continue;
        const CConfigNode& field = *list->GetChild(static_cast<int>(i));
        const unsigned type = field.GetAttributeUInt("type", 0);
        // The type is unsigned, so this single comparison bounds it before the cast to int. The
        // "show" flag is taken only along with a valid type.
        if (type < N) columns[i] = {static_cast<int>(type), BookFlag(field, "show", 0)};
    }
}

// Without a template store the name is empty.
std::string BookDefaultName() {
    const CTemplateStore* store = GetTemplateStore();
    return store ? store->GetDefaultTemplateName() : std::string();
}

}  // namespace

SOrderBookExColors::SOrderBookExColors()
    : buyPriceFont(BookFont(true, EFace::SansSerif)),
      sellPriceFont(BookFont(true, EFace::SansSerif)),
      outsideHighLowFont(BookFont(true, EFace::SansSerif)),
      lastPriceFont(BookFont(true, EFace::SansSerif)),
      buyVolumeFont(BookFont(false, EFace::SansSerif)),
      sellVolumeFont(BookFont(false, EFace::ShellDlg)),
      dealVolumeFont(BookFont(false, EFace::ShellDlg)),
      headerFont(BookFont(false, EFace::SansSerif)),
      rowFont(BookFont(true, EFace::SansSerif)),
      ownOrdersFont(BookFont(false, EFace::ShellDlg)) {}

SOrderBookExView::SOrderBookExView() {
    // In the caption list these are the buy, price and sell columns.
    DefaultColumns(diagonal, {4, 5, 6}, true);
    DefaultColumns(vertical, {0, 1}, true);
    // Here the list names the hidden columns: the buy and sell times (1 and 12) and the two ECN
    // columns (16 and 17); the other fourteen are shown.
    DefaultColumns(horizontal, {1, 12, 16, 17}, false);
}

SOrderBookExPanels::SOrderBookExPanels() : font(BookFont(false, EFace::ShellDlg)) {}

// The members are already constructed when the body runs, so the panel font and colour that Reset
// carries over are the constructed defaults.
CTemplateData_OrderBookEx::CTemplateData_OrderBookEx() { Reset(); }

// Restores the defaults except for the panels' font and font colour, which survive a reset.
void CTemplateData_OrderBookEx::Reset() {
    m_colors = SOrderBookExColors();
    m_view = SOrderBookExView();
    // Must be a copy, since the next line overwrites m_panels.
    const SOrderBookExPanels kept = m_panels;
    m_panels = SOrderBookExPanels();
    m_panels.fontColor = kept.fontColor;
    m_panels.font = kept.font;
    m_tradeParams = SOrderBookExTradeParams();
    SetName(BookDefaultName());
}

// The caller owns the returned tree. The template's name is not written to it.
std::unique_ptr<CConfigNode> CTemplateData_OrderBookEx::Save() const {
    auto root = CConfigNode::Create("orderbook");
    CConfigNode& colors = *root->AddChild("color_settings");
    for (const SBookColorKey& key : kBookColorKeys)
        colors.SetAttributeUInt(key.key, key.color ? m_colors.*key.color : (m_colors.*key.flag ? 1u : 0u));
    for (const SBookFontKey& key : kBookFontKeys) WriteLogFont(m_colors.*key.font, colors.AddChild(key.key));

    CConfigNode& view = *root->AddChild("view_column_settings");
    view.SetAttributeUInt("type", static_cast<unsigned>(m_view.layout));
    for (const SViewFlag& flag : kViewFlags) view.SetAttributeUInt(flag.key, m_view.*flag.flag ? 1 : 0);
    view.SetAttributeUInt("rowscount", static_cast<unsigned>(m_view.rowsCount));
    // All three column lists are written whatever the current layout, so the columns of the other
    // two are not lost.
    SaveColumns(m_view.diagonal, *view.AddChild("fields_order_d"));
    SaveColumns(m_view.vertical, *view.AddChild("fields_order_v"));
    SaveColumns(m_view.horizontal, *view.AddChild("fields_order_h"));

    CConfigNode& panels = *root->AddChild("panel_settings");
    for (const SPanelFlag& flag : kPanelFlags) panels.SetAttributeUInt(flag.key, m_panels.*flag.flag ? 1 : 0);
    panels.SetAttributeUInt("clrFont", m_panels.fontColor);
    WriteLogFont(m_panels.font, panels.AddChild("panelfont"));

    CConfigNode& trade = *root->AddChild("tradeparams_settings");
    trade.SetAttributeUInt("lo_active", m_tradeParams.limitOrdersActive ? 1 : 0);
    trade.SetAttributeUInt("po_active", m_tradeParams.pendingOrdersActive ? 1 : 0);
    trade.SetAttribute("marketcode", m_tradeParams.marketCode.c_str());
    CConfigNode& limit = *trade.AddChild("limit_order_params");
    limit.SetAttributeUInt("type", static_cast<unsigned>(m_tradeParams.limitBase));
    limit.SetAttributeUInt("percent", m_tradeParams.limitInPercent ? 1 : 0);
    limit.SetAttributeDouble("value", m_tradeParams.limitDeviation);
    CConfigNode& pending = *trade.AddChild("pending_order_params");
    pending.SetAttributeUInt("percent", m_tradeParams.pendingInPercent ? 1 : 0);
    pending.SetAttributeDouble("value", m_tradeParams.pendingDeviation);
    pending.SetAttributeUInt("days", static_cast<unsigned>(m_tradeParams.pendingDays));
    return root;
}

// Does not reset first. An absent colour, view or panel section leaves that part untouched, while
// a present one overwrites its table-driven values, using the fallbacks for missing keys. Loading
// a partial tree into a changed object therefore mixes old and new settings.
void CTemplateData_OrderBookEx::Load(const CConfigNode& tree) {
    if (const CConfigNode* colors = tree.FindChild("color_settings")) {
        for (const SBookColorKey& key : kBookColorKeys) {
            const unsigned value = colors->GetAttributeUInt(key.key, key.missing);
            if (key.color)
                m_colors.*key.color = value;
            else
                m_colors.*key.flag = value != 0;
        }
        for (const SBookFontKey& key : kBookFontKeys)
            ReadLogFont(m_colors.*key.font, colors->FindChild(key.key));
    }
    if (const CConfigNode* view = tree.FindChild("view_column_settings")) {
        m_view.layout = view->GetAttributeInt("type", 0);
        // A missing or negative count becomes 0 and one above the limit becomes
        // kMaxOrderBookExRows.
        m_view.rowsCount = std::clamp(view->GetAttributeInt("rowscount", 0), 0, kMaxOrderBookExRows);
        for (const SViewFlag& flag : kViewFlags) m_view.*flag.flag = BookFlag(*view, flag.key, flag.missing);
        LoadColumns(m_view.diagonal, view->FindChild("fields_order_d"));
        LoadColumns(m_view.vertical, view->FindChild("fields_order_v"));
        LoadColumns(m_view.horizontal, view->FindChild("fields_order_h"));
    }
    if (const CConfigNode* panels = tree.FindChild("panel_settings")) {
        for (const SPanelFlag& flag : kPanelFlags) m_panels.*flag.flag = BookFlag(*panels, flag.key, 0);
        // Unlike the colours in the table, an absent panel font colour keeps its current value
        // instead of turning black.
        if (panels->HasAttribute("clrFont")) m_panels.fontColor = panels->GetAttributeUInt("clrFont", 0);
        ReadLogFont(m_panels.font, panels->FindChild("panelfont"));
    }
    const CConfigNode* trade = tree.FindChild("tradeparams_settings");
    // Without trade parameters both order switches go off, but the market code and deviations keep
    // their values. The early return skips what follows, so a section added below this point would
    // not be read from such a tree.
    if (!trade) {
        m_tradeParams.limitOrdersActive = m_tradeParams.pendingOrdersActive = false;
        return;
    }
    m_tradeParams.limitOrdersActive = BookFlag(*trade, "lo_active", 0);
    m_tradeParams.pendingOrdersActive = BookFlag(*trade, "po_active", 0);
    m_tradeParams.marketCode = trade->GetAttribute("marketcode", "");
    if (const CConfigNode* limit = trade->FindChild("limit_order_params")) {
        m_tradeParams.limitBase = limit->GetAttributeInt("type", 0);
        // A missing "percent" reads as on, here and for pending orders. If the whole child node is
        // absent, its group keeps its previous values.
        m_tradeParams.limitInPercent = BookFlag(*limit, "percent", 1);
        m_tradeParams.limitDeviation = limit->GetAttributeDouble("value", 0);
    }
    if (const CConfigNode* pending = trade->FindChild("pending_order_params")) {
        m_tradeParams.pendingInPercent = BookFlag(*pending, "percent", 1);
        m_tradeParams.pendingDeviation = pending->GetAttributeDouble("value", 0);
        m_tradeParams.pendingDays = pending->GetAttributeInt("days", 0);
    }
}

// Built once, on the first call, and alive until the program ends, so callers may hold on to the
// reference.
const COrderBookExColumnCatalog& GetOrderBookExColumnCatalog() {
    static const COrderBookExColumnCatalog catalog = [] {
        const auto list = [](std::initializer_list<const char*> captions) {
            std::vector<SOrderBookExColumnCaption> entries;
            // Every entry gets the same second value, 1.
            for (const char* caption : captions) entries.push_back({caption, 1});
            return entries;
        };
        COrderBookExColumnCatalog c;
        // A caption's position is the column type stored in files and used by the default sets.
        // Inserting or reordering captions would change the meaning of saved columns, and a list's
        // length has to match the size of the column array for its layout.
        c.diagonal = list({"Время покупки", "Доходность покупки", "Своих покупок", "Сумма объёмов на покупку",
                           "Купля", "Цена", "Продажа", "Сумма объёмов на продажу", "Своих продаж",
                           "Доходность продажи", "Время продажи", "P/L", "SL", "TP", "ECN"});
        c.vertical = list({"Объем", "Цена", "Сумма объёмов", "Свой объем", "Время", "Доходность", "P/L", "SL",
                           "TP", "ECN"});
        c.horizontal = list({"P/L покупки", "Время покупки", "Доходность покупки", "Своих покупок",
                             "Сумма объёмов на покупку", "Покупка", "Цена покупки", "Цена продажи", "Продажа",
                             "Сумма объёмов на продажу", "Своих продаж", "Доходность продажи",
                             "Время продажи", "P/L продажи", "SL", "TP", "ECN", "ECN"});
        return c;
    }();
    return catalog;
}
