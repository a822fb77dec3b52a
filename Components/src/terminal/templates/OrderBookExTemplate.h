#pragma once
// The extended order book's template (kind 2, "tobex"): the colours and fonts of its grid, header,
// rows, price and volume cells and own orders; its layout (diagonal, vertical, horizontal) with the
// order and visibility of each layout's columns; its trading panels; and its parameters of limit
// orders at market and of pending orders. Its tree is "orderbook" with the four children
// "color_settings", "view_column_settings", "panel_settings" and "tradeparams_settings".

#include <array>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "terminal/templates/TemplateData.h"

struct SOrderBookExColors {
    SOrderBookExColors();

    bool useGrid = true;
    COLORREF hGridColor = RGB(230, 230, 230);
    COLORREF vGridColor = RGB(230, 230, 230);
    COLORREF buyPrice = RGB(128, 255, 128);
    COLORREF sellPrice = RGB(255, 170, 160);
    COLORREF outsideHighLow = RGB(218, 219, 221);
    COLORREF lastPrice = RGB(255, 255, 0);
    COLORREF gradient = RGB(128, 128, 128);
    LOGFONT buyPriceFont;
    LOGFONT sellPriceFont;
    LOGFONT outsideHighLowFont;
    bool showLast = true;
    bool useGradient = true;
    LOGFONT lastPriceFont;
    COLORREF buyPriceText = 0;
    COLORREF sellPriceText = 0;
    COLORREF outsideHighLowText = 0;
    COLORREF lastPriceText = 0;
    COLORREF buyVolume = RGB(230, 230, 230);
    COLORREF sellVolume = RGB(230, 230, 230);
    LOGFONT buyVolumeFont;
    LOGFONT sellVolumeFont;
    COLORREF buyVolumeText = 0;
    COLORREF sellVolumeText = 0;
    COLORREF dealVolume = RGB(192, 192, 192);
    LOGFONT dealVolumeFont;
    COLORREF dealVolumeText = RGB(255, 255, 255);
    COLORREF header = RGB(212, 208, 200);
    COLORREF background = RGB(255, 255, 255);
    COLORREF row = RGB(255, 255, 255);
    LOGFONT headerFont;
    LOGFONT rowFont;
    COLORREF headerText = 0;
    COLORREF rowText = 0;
    LOGFONT ownOrdersFont;
    COLORREF ownOrdersText = 0;
    bool useOwnOrdersColor = true;
    COLORREF ownOrdersColor = RGB(128, 255, 255);
};

// A column of a layout: its type (the index into the layout's caption catalogue) and whether it shows.
struct SOrderBookExColumn {
    int type = 0;
    bool show = false;
    bool operator==(const SOrderBookExColumn&) const = default;
};

// The row limit is kept within what a book can show.
constexpr int kMaxOrderBookExRows = 200;

struct SOrderBookExView {
    SOrderBookExView();

    int layout = 0;  // 0 diagonal, 1 vertical, 2 horizontal
    bool increasingPrices = true;
    bool hideEmptyRows = true;
    bool oppositePrice = true;
    bool showOrderDialog = true;
    bool centred = true;
    int rowsCount = 0;
    // In screen order.
    std::array<SOrderBookExColumn, 15> diagonal;
    std::array<SOrderBookExColumn, 10> vertical;
    std::array<SOrderBookExColumn, 18> horizontal;
};

struct SOrderBookExPanels {
    SOrderBookExPanels();

    bool lastPrice = false;
    bool position = false;
    bool commandPanel = false;
    bool usersPanel = false;
    bool marketButtons = false;
    bool cancelButtons = false;
    bool bidAskButtons = false;
    bool stairButtons = false;
    bool moveButtons = false;
    bool fastPanel = false;
    COLORREF fontColor = 0;
    LOGFONT font;
};

struct SOrderBookExTradeParams {
    bool limitOrdersActive = true;
    bool pendingOrdersActive = true;
    bool limitInPercent = true;
    bool pendingInPercent = true;
    int pendingDays = 0;
    int limitBase = 0;
    double limitDeviation = 0;
    double pendingDeviation = 0;
    std::string marketCode;
};

class CTemplateData_OrderBookEx : public CTemplateData {
public:
    // Every default, named with the default template name.
    CTemplateData_OrderBookEx();

    std::unique_ptr<Win32::CConfigNode> Save() const override;
    // Never fails: what the tree lacks takes the format's value for a missing entry, and a missing
    // child keeps its part as it was, except that without trade parameters both kinds of order are off.
    void Load(const Win32::CConfigNode& tree) override;
    // The defaults again, except the panel font and its colour.
    void Reset();

    SOrderBookExColors& GetColors() { return m_colors; }
    SOrderBookExView& GetView() { return m_view; }
    SOrderBookExPanels& GetPanels() { return m_panels; }
    SOrderBookExTradeParams& GetTradeParams() { return m_tradeParams; }
    const SOrderBookExColors& GetColors() const { return m_colors; }
    const SOrderBookExView& GetView() const { return m_view; }
    const SOrderBookExPanels& GetPanels() const { return m_panels; }
    const SOrderBookExTradeParams& GetTradeParams() const { return m_tradeParams; }
    void SetPanels(const SOrderBookExPanels& panels) { m_panels = panels; }

private:
    SOrderBookExColors m_colors;
    SOrderBookExView m_view;
    SOrderBookExPanels m_panels;
    SOrderBookExTradeParams m_tradeParams;
};

// The captions of the column types of the three layouts, built once.
struct SOrderBookExColumnCaption {
    std::string caption;
    int flag = 1;
};
struct COrderBookExColumnCatalog {
    std::vector<SOrderBookExColumnCaption> diagonal;
    std::vector<SOrderBookExColumnCaption> vertical;
    std::vector<SOrderBookExColumnCaption> horizontal;
};
const COrderBookExColumnCatalog& GetOrderBookExColumnCatalog();
