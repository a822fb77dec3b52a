#pragma once
// The classic order book's template (kind 1, "tob", root element "orderbook"): one of three layouts
// (0 diagonal, 1 vertical, 2 horizontal), the colours of its grid, rows, volumes and price cells with
// an optional gradient, which side shows on top, the direction a click gives an order, and per layout
// the list of columns with their order and visibility. The view keeps one as its working settings,
// the settings dialog edits a copy and the template store keeps them by name. GUI thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "terminal/templates/TemplateData.h"

// One column of a layout: its kind (from the catalogue), the place among the shown columns.
struct SOrderBookField {
    int id = 0;
    const char* caption = "";  // the catalogue's text of the id; not kept in files
    int orderIndex = 0;
    bool show = false;
};

// The catalogue's caption of a column kind; null for a kind outside it.
const char* GetOrderBookFieldCaption(int id);

class COrderBookViewSettings : public CTemplateData {
public:
    static constexpr int kDiagonal = 0;
    static constexpr int kVertical = 1;
    static constexpr int kHorizontal = 2;

    COrderBookViewSettings();

    void SetDefaults();
    std::unique_ptr<Win32::CConfigNode> Save() const override;
    // Null gives the defaults; a tree that IsValid refuses is logged as damaged and gives the
    // defaults too.
    void Load(const Win32::CConfigNode* tree);
    void Load(const Win32::CConfigNode& tree) override { Load(&tree); }
    // The layout is one of the three, every column of a layout is of that layout's kinds (0: 11-23,
    // 1: 2-8, 2: 26-39) and the order indexes of a layout's columns are its places 0 to n-1, each
    // once.
    bool IsValid() const;

    // The columns of the current layout; empty for a layout outside 0-2.
    const std::vector<SOrderBookField>& GetFields() const;
    const SOrderBookField& GetField(int index) const { return GetFields()[static_cast<size_t>(index)]; }
    // The kind of the n-th shown column (from 0, in list order); 0 for -1 or beyond the shown ones.
    int GetVisibleFieldId(int n) const;
    // False when either index is not below the column count.
    bool SetFieldShow(int index, int orderIndex, bool show);
    // Exchanges two columns; each position keeps its order index.
    bool SwapFields(int i, int j);
    // The shown columns ordered by their order index. An order index outside the columns or taken
    // twice places the column after the well-placed ones, in list order.
    void GetVisibleFields(std::vector<SOrderBookField>& fields) const;
    const std::map<int, std::vector<SOrderBookField>>& GetGroups() const { return m_groups; }

    int type = kDiagonal;
    bool revers = false;  // sell levels above the buy levels
    bool useColors = true;
    COLORREF gridHLineClr = 0xE6E6E6;
    COLORREF gridVLineClr = 0xE6E6E6;
    COLORREF buyBGClr = 0x87FF9E;
    COLORREF buyTextClr = 0;
    COLORREF sellBGClr = 0xA0AAFF;
    COLORREF sellTextClr = 0;
    COLORREF volumeClr = 0xE6E6E6;
    COLORREF volumTextClr = 0;
    COLORREF stringLine = 0xFFFFFF;
    COLORREF stringLineText = 0;
    bool useGradient = true;
    COLORREF gradientClr = 0x808080;
    bool orderBookOrder = false;  // a click takes the side opposite to the level's

private:
    std::map<int, std::vector<SOrderBookField>> m_groups;
};
